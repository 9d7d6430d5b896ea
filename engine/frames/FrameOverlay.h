// Frame overlays are the elements of data-defined screen pages (menus, the HUD, splashes): texts, texts made of
// letter pictures, frames, sequences, position markers, buttons, conditional elements and one picture out of an
// array. Texts carry substitution fields such as "%s[playerName]" that the caller fills from a
// CTextSubstitutionList when drawing; the fields are replaced literally, never used as format strings.
// Frames and sequences are named by their index in the game's "Frames" and "Sequences" lists (or the lists a test
// installs with SetFrameSelectorLists); fonts by their index in the font list, drawn by the text drawer the font code
// installs.
#pragma once

#include "engine/object/ArrayProperties.h"
#include "engine/object/IntPoint.h"
#include "engine/object/JString.h"
#include "engine/object/Object.h"

#include <cstdint>
#include <vector>

class CFrame;
class CFrameInterface;
class CFrameOverlayOptions;

class CTextSubstitutionList {
public:
    struct CTextSubstitution {
        CJString key;
        CJString value;
        uint32_t data = 0;
    };
    void Add(const CJString& key, const CJString& value, uint32_t data);
    void AddString(const CJString& key, const CJString& value) { Add(key, value, 0); }
    void AddInt(const CJString& key, int value);
    // The text with every occurrence of each key (in insertion order, ignoring case) replaced by its value as
    // it stands.
    CJString Apply(const CJString& text) const;
    // The data of the first entry whose key equals the given one ignoring case; false when there is none.
    bool FindData(const CJString& key, uint32_t& data) const;
    size_t GetCount() const { return m_Entries.size(); }

private:
    std::vector<CTextSubstitution> m_Entries;
};

enum EOverlayJustification : int32_t { kOverlayJustifyLeft = 0, kOverlayJustifyCenter = 1, kOverlayJustifyRight = 2 };

// Draws and measures text in a font of the font list; installed by the font code at start-up.
class CFrameOverlayTextDrawer {
public:
    virtual ~CFrameOverlayTextDrawer() = default;
    virtual int GetAscent(int32_t font) = 0;
    virtual int GetLineHeight(int32_t font) = 0;
    virtual int MeasureWrapped(int32_t font, const CJString& text, int width, int lineGap) = 0;
    virtual int GetTextWidth(int32_t font, const CJString& text) = 0;
    virtual void DrawWrapped(CFrameInterface* target, int32_t font, int x, int y, const CJString& text, int width,
                             int lineGap, int32_t justification) = 0;
};
// List properties whose empty value is none (-1): over the font list that SetFrameOverlayFontList installed, and
// over any list.
class CProperty;
class CVirtualArray;
CProperty* MakeFrameOverlayFontProperty(const char* name, size_t offset, size_t size, size_t ignored);
CProperty* MakeFrameOverlayListProperty(const char* name, size_t offset, size_t size, size_t ignored,
                                        CVirtualArray* list);

void SetFrameOverlayTextDrawer(CFrameOverlayTextDrawer* drawer);
CFrameOverlayTextDrawer* GetFrameOverlayTextDrawer();

struct CFrameOverlayDrawParams {
    CFrameInterface* target = nullptr;
    const CTextSubstitutionList* substitutions = nullptr;
    CFrameOverlayOptions* page = nullptr;
    bool guides = false;
    CIntPoint pointer{-1, -1};
    float opacity = 1.0f;
    CJString toolTip;

    CJString Substitute(const CJString& text) const { return substitutions ? substitutions->Apply(text) : text; }
    bool HasPointer() const { return !(pointer.x == -1 && pointer.y == -1); }
};

class CFrameOverlay : public CObject {
public:
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    virtual void Draw(CFrameOverlayDrawParams& params) = 0;
    virtual void Move(int dx, int dy) = 0;
    // For the editor's lists: the class's display name, a blank and what the kind shows of itself.
    void Describe(CJString& out, const char* word) const override;
    virtual CJString GetDescription() const = 0;

    CJString m_ID;
    float m_Opacity = 1.0f;
};

class CFrameOverlayTextOverlay : public CFrameOverlay {
public:
    CFrameOverlayTextOverlay();
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    void Draw(CFrameOverlayDrawParams& params) override;
    void Move(int dx, int dy) override;
    CJString GetDescription() const override;

    int32_t m_Font = -1;
    CIntPoint m_BoundsLeft{0, 0};
    uint32_t m_Width = 350;
    uint32_t m_Height = 0; // 0: unlimited
    uint32_t m_LineGap = 2;
    int32_t m_Justification = kOverlayJustifyLeft;
    CJString m_Text;
    bool m_CenterVertically = false;
};

class CFrameOverlayTextMadeOfImagesOverlay : public CFrameOverlay {
public:
    CFrameOverlayTextMadeOfImagesOverlay();
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    void Draw(CFrameOverlayDrawParams& params) override;
    void Move(int dx, int dy) override;
    CJString GetDescription() const override;

    int32_t m_PictureOfA = -1; // letter L uses the frame L - 'A' places after it
    int32_t m_Spacing = 2;
    CIntPoint m_BoundsLeft{0, 0};
    uint32_t m_Width = 350;
    int32_t m_Justification = kOverlayJustifyLeft;
    CJString m_Text;
};

class CFrameOverlayFrameOverlay : public CFrameOverlay {
public:
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    void Draw(CFrameOverlayDrawParams& params) override;
    void Move(int dx, int dy) override;
    CJString GetDescription() const override;

    int32_t m_Image = -1;
    CIntPoint m_Position{0, 0};
};

class CFrameOverlaySequenceOverlay : public CFrameOverlay {
public:
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    void Draw(CFrameOverlayDrawParams& params) override;
    void Move(int dx, int dy) override;
    CJString GetDescription() const override;

    int32_t m_Sequence = -1;
    CIntPoint m_Position{0, 0};
    float m_Scale = 1.0f;
    float m_Rotate = 0.0f;
    CJString m_ToolTip;
    // Set by the last Draw: whether the frame came from the transformed-frame cache.
    bool m_DrewTransformed = false;
};

class CFrameOverlayPositionMarker : public CFrameOverlay {
public:
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    void Draw(CFrameOverlayDrawParams& params) override;
    void Move(int dx, int dy) override;
    CJString GetDescription() const override;

    // The grey rectangle and the label shown while editing.
    void DrawGuides(CFrameOverlayDrawParams& params);

    CJString m_Title;
    CIntPoint m_Position{300, 300};
    CIntPoint m_Size{10, 10};
    CJString m_ToolTip;
};

class CJButton;

// A button of the window toolkit laid out on a page; the menu code turns it into a real button. On the page it
// draws only with guides: as the button itself when the toolkit is there, else as its marker.
class CFrameOverlayButton : public CFrameOverlayPositionMarker {
public:
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    void Draw(CFrameOverlayDrawParams& params) override;

    // A new toolkit button (a check box bound to checkValue when the overlay is a toggleable check box) placed
    // and sized as the overlay says; the caller owns it. Null while the toolkit is not there.
    CJButton* CreateJButton(const CTextSubstitutionList* substitutions, bool* checkValue = nullptr) const;

    bool m_SizeAutomatically = false;
    CIntPoint m_MaximumSize{0, 0};
    int32_t m_SkinTheme = -1; // index in the skin-theme list
    int32_t m_NormalImage = -1;
    int32_t m_HoverImage = -1;
    int32_t m_PressedImage = -1;
    bool m_GetPositionFromImages = false;
    bool m_IsToggleableCheckBox = false;
    int32_t m_CheckedImage = -1;
    int32_t m_UncheckedImage = -1;
    int32_t m_HotSpotJustification = kOverlayJustifyLeft;
    int32_t m_TextJustification = kOverlayJustifyCenter;
};

// A framed toolkit window drawn into the page as a picture.
class CFrameOverlayJWindowOverlay : public CFrameOverlay {
public:
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    void Draw(CFrameOverlayDrawParams& params) override;
    void Move(int dx, int dy) override;
    CJString GetDescription() const override;

    int32_t m_SkinTheme = -1;
    CIntPoint m_Position{0, 0};
    CIntPoint m_Size{100, 100};
    bool m_TransparentBackground = false;
    CJString m_Title;
};

// A toolkit button drawn into the page as a picture.
class CFrameOverlayJButtonOverlay : public CFrameOverlay {
public:
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    void Draw(CFrameOverlayDrawParams& params) override;
    void Move(int dx, int dy) override;
    CJString GetDescription() const override;

    int32_t m_SkinTheme = -1;
    CIntPoint m_Position{0, 0};
    CJString m_Title;
};

// What the overlays need of the window toolkit, which sits above the frames: the toolkit installs it at start-up.
// Without it, button overlays show as their markers and window overlays draw nothing.
class CFrameOverlayToolkit {
public:
    virtual ~CFrameOverlayToolkit() = default;
    virtual CJButton* CreateButton(const CFrameOverlayButton& overlay, const CTextSubstitutionList* substitutions,
                                   bool* checkValue) = 0;
    // Each builds a temporary window, draws it into the parameters' target at its place and deletes it.
    virtual void DrawButton(const CFrameOverlayButton& overlay, CFrameOverlayDrawParams& params) = 0;
    virtual void DrawJButton(const CFrameOverlayJButtonOverlay& overlay, CFrameOverlayDrawParams& params) = 0;
    virtual void DrawJWindow(const CFrameOverlayJWindowOverlay& overlay, CFrameOverlayDrawParams& params) = 0;
    // The list that the overlays' "Skin Theme" properties index.
    virtual CVirtualArray* GetSkinThemeList() = 0;
};
void SetFrameOverlayToolkit(CFrameOverlayToolkit* toolkit);
CFrameOverlayToolkit* GetFrameOverlayToolkit();
// The frame of the frame list (or the lists a test installed) at an overlay's index; null for none.
CFrame* GetFrameOverlayFrame(int32_t index);

class CConditionalFrameOverlay : public CFrameOverlay {
public:
    CConditionalFrameOverlay();
    ~CConditionalFrameOverlay() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    void Draw(CFrameOverlayDrawParams& params) override;
    void Move(int dx, int dy) override;
    CJString GetDescription() const override;

    CFrameOverlay* m_WhenEmpty = nullptr;    // owned
    CFrameOverlay* m_WhenNotEmpty = nullptr; // owned
    CJString m_StringToCheck;
};

class CArrayOfImagesFrameOverlayOverlay : public CFrameOverlay {
public:
    CArrayOfImagesFrameOverlayOverlay();
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    void Draw(CFrameOverlayDrawParams& params) override;
    void Move(int dx, int dy) override;
    CJString GetDescription() const override;

    ~CArrayOfImagesFrameOverlayOverlay() override;
    // Appends a sequence (its index in the sequence list) to the array.
    void AddSequence(int32_t sequence);

    CPropertyArray<int32_t> m_SequenceIndexArray;
    CJString m_Index;
    CIntPoint m_Position{0, 0};
};
