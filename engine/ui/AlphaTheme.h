// CJWindowAlphaTheme draws every window from one CAlphaSkinData kept in its theme file: it styles windows with the
// data's font, colours and spacing, gives them the window border's texture, makes the alpha skins and renders
// the data's borders (tiled backgrounds shaped by corner images, edge highlights and decals) for them.
#pragma once

#include "engine/object/IntRect.h"
#include "engine/ui/SkinTheme.h"

class CAlphaSkinData;
class CFrameInterface;
class CSkinBorder;

class CJWindowAlphaTheme : public CSkinTheme {
public:
    CJWindowAlphaTheme();
    ~CJWindowAlphaTheme() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    void ApplyTo(CJWindow* window, CJWindow* parent) override;
    // The list box border's background colour.
    bool GetListBackgroundColor(CColor& colour) override;
    // The window border's fill.
    CColor GetWindowFill(CJWindow* window) override;
    CFrame* GetWindowTexture(CJWindow* window) override;
    CButtonSkin* CreateButtonSkin(CJButton* button) override;
    CStaticTextSkin* CreateStaticTextSkin(CJStatic* text) override;
    CFrameWindowSkin* CreateFrameWindowSkin(CJFrameWindow* window) override;

    // The background (then the window's hook after it) and/or the frame of a border around rect, which callers
    // give with its top-left at (0, 0). state 1 asks for the special top-right highlight (a close button).
    void DrawBorder(CJWindow* window, CFrameInterface* frame, const CIntRect& rect, CSkinBorder* border,
                    bool drawBackground, int state, bool drawFrame);
    void DrawBorderBackground(CJWindow* window, CFrameInterface* frame, const CIntRect& rect, CSkinBorder* border);
    void DrawBorderFrame(CJWindow* window, CFrameInterface* frame, const CIntRect& rect, CSkinBorder* border,
                         int state);

    // The theme's data; never null (a theme file that stores none gets a default one).
    CAlphaSkinData* GetData();

    CAlphaSkinData* m_Options = nullptr;
};
