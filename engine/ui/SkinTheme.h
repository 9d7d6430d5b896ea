// CSkinTheme is the look every toolkit window holds: it styles a window while it is built, gives its background
// texture and makes the per-window skins that draw buttons, static texts and frame windows. The classic theme is
// the built-in one without settings; it is the toolkit default until the game installs its own skin theme.
#pragma once

#include "engine/frames/Color.h"
#include "engine/object/Object.h"

class CButtonSkin;
class CStaticTextSkin;
class CFrameWindowSkin;
class CFrame;
class CJButton;
class CJStatic;
class CJFrameWindow;
class CJWindow;

class CSkinTheme : public CObject {
public:
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    // Styles a window under construction (font, colours, margins, gaps); parent may be null.
    virtual void ApplyTo(CJWindow* window, CJWindow* parent) = 0;
    // The colour lists fill their background with, when the theme has one of its own (its text colour is chosen
    // to be read on it); false keeps the toolkit's grey.
    virtual bool GetListBackgroundColor(CColor&) { return false; }
    // The window's background texture, or null for the toolkit's global window textures.
    virtual CFrame* GetWindowTexture(CJWindow* window);
    // The colour a window without a texture is filled with (the window's own background colour here).
    virtual CColor GetWindowFill(CJWindow* window);
    // Each call makes a new skin that the asking window owns and deletes with itself.
    virtual CButtonSkin* CreateButtonSkin(CJButton* button) = 0;
    virtual CStaticTextSkin* CreateStaticTextSkin(CJStatic* text) = 0;
    virtual CFrameWindowSkin* CreateFrameWindowSkin(CJFrameWindow* window) = 0;
};

// The built-in theme: windows take their parent's font and keep the toolkit's default colours; its skins draw
// bevels over the global window textures.
class CJWindowClassicTheme : public CSkinTheme {
public:
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    void ApplyTo(CJWindow* window, CJWindow* parent) override;
    CButtonSkin* CreateButtonSkin(CJButton* button) override;
    CStaticTextSkin* CreateStaticTextSkin(CJStatic* text) override;
    CFrameWindowSkin* CreateFrameWindowSkin(CJFrameWindow* window) override;
};

// The one classic theme of the program, made on first use.
CJWindowClassicTheme* GetClassicTheme();
