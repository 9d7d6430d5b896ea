// The overlay page editor ("Foo Edit"): CFooEditFrame shows one frame-overlay page at its real size in a
// CFooEditControl, where its items are picked by their visible pixels, moved with the mouse or the arrow keys
// (the page is saved after every move) and opened in the object editor.
#pragma once

#include "engine/ui/JFrameWindow.h"

#include <vector>

class CFrameOverlay;
class CFrameOverlayOptions;
class CJButton;
class CJCheckBox;
class CJComboBox;

class CFooEditControl : public CJWindow {
public:
    explicit CFooEditControl(CJWindow* parent);

    void Update(float seconds) override;
    void Draw(CFrameInterface* frame) override;
    bool MouseDown(int button, const CIntPoint& point) override;
    bool MouseDoubleClick(int button, const CIntPoint& point, bool* alsoPress) override;
    bool OnMouseDrag(const CIntPoint& point, const CIntPoint& delta, uint32_t buttons, CSequence** cursor) override;
    bool KeyPressed(int key) override;

    // The shown page (null when the list has none).
    CFrameOverlayOptions* GetPage() const;
    // The topmost item with a visible pixel at the point of the view, or null.
    CFrameOverlay* ItemAt(int x, int y) const;
    // Moves the selected items (every item when none is selected) and saves the page.
    void MoveSelection(int dx, int dy);
    const std::vector<CFrameOverlay*>& GetSelection() const { return m_Selection; }
    void ClearSelection() { m_Selection.clear(); }

    int32_t m_PageIndex = 0;
    bool m_ShowBackground = true;
    bool m_Preview = false;

private:
    bool IsSelected(const CFrameOverlay* item) const;

    CFrameOverlay* m_ItemToOpen = nullptr;
    std::vector<CFrameOverlay*> m_Selection;
    bool m_Dragging = false;
};

class CFooEditFrame : public CJFrameWindow {
public:
    explicit CFooEditFrame(CJWindow* parent);

    int OnChildNotify(CJWindow* child, int code) override;
    void SetRect(const CIntRect& rect) override;

    CJComboBox* GetPageChooser() const { return m_PageChooser; }
    CFooEditControl* GetView() const { return m_View; }

private:
    void LayOut();

    CJComboBox* m_PageChooser = nullptr;
    CJButton* m_Properties = nullptr;
    CJCheckBox* m_ShowBackground = nullptr;
    CJCheckBox* m_Preview = nullptr;
    CFooEditControl* m_View = nullptr;
    bool m_LayoutReady = false;
};

// Opens the overlay page editor on top of the parent (the level editor's "Foo Editor").
CFooEditFrame* OpenFooEditor(CJWindow* parent);
