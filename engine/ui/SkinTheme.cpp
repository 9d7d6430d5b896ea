// The theme base and the built-in classic theme, which every window falls back to until the game installs its
// own skin theme.
#include "engine/ui/SkinTheme.h"

#include "engine/object/ClassInfo.h"
#include "engine/ui/JWindow.h"
#include "engine/ui/WindowSkin.h"

IMPLEMENT_CLASS_INFO(CSkinTheme, CObject::SGetClassInfo(), 0.0f, true, nullptr);
IMPLEMENT_CLASS_INFO(CJWindowClassicTheme, CSkinTheme::SGetClassInfo(), 0.0f, false, nullptr);

CFrame* CSkinTheme::GetWindowTexture(CJWindow*) {
    return nullptr;
}

CColor CSkinTheme::GetWindowFill(CJWindow* window) {
    return window->GetBackgroundColor();
}

void CJWindowClassicTheme::ApplyTo(CJWindow* window, CJWindow* parent) {
    // Only the font is inherited, and only when there is a parent; colours and other settings keep
    // the window's own values.
    if (parent)
        window->SetFont(parent->GetFont());
}

CButtonSkin* CJWindowClassicTheme::CreateButtonSkin(CJButton* button) {
    // The skin keeps this theme and the window it draws.
    return new CJWindowClassicButtonSkin(this, button);
}

CStaticTextSkin* CJWindowClassicTheme::CreateStaticTextSkin(CJStatic* text) {
    return new CJWindowClassicStaticSkin(this, text);
}

CFrameWindowSkin* CJWindowClassicTheme::CreateFrameWindowSkin(CJFrameWindow* window) {
    return new CJWindowClassicFrameWindowSkin(this, window);
}

CJWindowClassicTheme* GetClassicTheme() {
    // A function-local static, built on the first call and shared by every window that falls back
    // to the classic theme.
    static CJWindowClassicTheme theme;
    return &theme;
}
