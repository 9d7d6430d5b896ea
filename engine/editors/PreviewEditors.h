// The previews the object editor shows for frames, sequences and fonts: CFrameEditor shows the frame,
// CSequenceEditor plays the sequence with its own transport buttons (and "File > Save As AVI" in the editor's
// menu), CFontEditor draws all 256 character codes of the font above those of the reference font "Med Gold".
// None of them changes the object.
#pragma once

#include "engine/editors/ObjectEditor.h"

#include <memory>

class CFont;
class CFrame;
class CJButton;
class CJCheckBox;
class CJPictureWindow;
class CJRadioButton;
class CSequence;
class CSequenceBrowserItem;
class CWindowedBrowsableImage;

// The "Preview:" label every preview starts with: below the previous label, else at the pane's top left.
CJWindow* AddPreviewLabel(CJWindow* pane, CJWindow* previousLabel);

class CFrameEditor : public CCustomEditor {
public:
    CFrameEditor() : CCustomEditor("") {}

    void CreateControls(CJWindow* pane, CJWindow* previousLabel, CObject* object, CObject* owner) override;
    bool OnNotify(CJWindow*, int) override { return false; }

    CWindowedBrowsableImage* GetPreview() const { return m_Preview; }

private:
    CFrame* m_Frame = nullptr;
    CWindowedBrowsableImage* m_Preview = nullptr;
};

class CSequenceEditor : public CCustomEditor {
public:
    CSequenceEditor() : CCustomEditor("Image") {}

    void CreateControls(CJWindow* pane, CJWindow* previousLabel, CObject* object, CObject* owner) override;
    bool OnNotify(CJWindow* source, int code) override;

    CJCheckBox* GetShowHotSpotBox() const { return m_ShowHotSpot; }
    CJCheckBox* GetShowCoordinatesBox() const { return m_ShowCoordinates; }
    CJRadioButton* GetPlayButton() const { return m_Play; }
    CJRadioButton* GetPauseButton() const { return m_Pause; }
    CJButton* GetPreviousButton() const { return m_Previous; }
    CJButton* GetNextButton() const { return m_Next; }
    CWindowedBrowsableImage* GetPreview() const { return m_Preview; }
    CSequenceBrowserItem* GetItem() const { return m_Item; }

private:
    CJCheckBox* m_ShowHotSpot = nullptr;
    CJCheckBox* m_ShowCoordinates = nullptr;
    CJRadioButton* m_Play = nullptr;
    CJRadioButton* m_Pause = nullptr;
    CJButton* m_Previous = nullptr;
    CJButton* m_Next = nullptr;
    CWindowedBrowsableImage* m_Preview = nullptr;
    // Owned by the preview window.
    CSequenceBrowserItem* m_Item = nullptr;
};

class CFontEditor : public CCustomEditor {
public:
    CFontEditor() : CCustomEditor("Load") {}
    ~CFontEditor() override;

    void CreateControls(CJWindow* pane, CJWindow* previousLabel, CObject* object, CObject* owner) override;
    bool OnNotify(CJWindow*, int) override { return false; }

    CJPictureWindow* GetPictureWindow() const { return m_PictureWindow; }
    CFrame* GetTable() const { return m_Table.get(); }
    // The character table of a font beside a reference font; the caller owns it.
    static CFrame* BuildCharacterTable(CFont* font, CFont* reference);

private:
    CFont* m_Font = nullptr;
    CFont* m_Reference = nullptr;
    CJPictureWindow* m_PictureWindow = nullptr;
    // The picture window shows the table without owning it.
    std::unique_ptr<CFrame> m_Table;
};
