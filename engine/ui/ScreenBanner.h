// The screen banner: one timed text box that the game shows over its screen and fades out at the end, drawn in
// the UI layout's overlay text look. It is not a window of the tree; its owner updates and draws it.
#pragma once

#include "engine/object/IntRect.h"
#include "engine/object/JString.h"

class CFont;
class CFrameInterface;

// How the banner looks: font, skin theme (indexes into their lists), display and fade times in seconds.
struct CScreenBannerLook {
    CFont* m_Font = nullptr;
    int m_SkinTheme = 0;
    float m_DisplayTime = 4.0f;
    float m_FadeTime = 0.5f;
};
// The game installs where the look comes from (the UI layout); without it the banner has no font and draws
// nothing.
using ScreenBannerLookFunction = bool (*)(CScreenBannerLook& look);
void SetScreenBannerLookFunction(ScreenBannerLookFunction function);

class CScreenBanner {
public:
    // The most lines the banner shows: a longer text is cut short, so that it never covers the area.
    static constexpr int kMostLines = 3;

    // area: screen coordinates; empty = the whole target frame.
    void SetArea(const CIntRect& area) { m_Area = area; }
    // seconds -1 = the look's display time; y -1 = half the area's height. An empty or blank text hides it. The
    // text is wrapped to the area's width in at most kMostLines lines.
    void SetText(const CJString& text, float seconds = -1.0f, int y = -1);
    void Update(float seconds);
    void Draw(CFrameInterface* frame);

    const CJString& GetText() const { return m_Text; }
    float GetSecondsLeft() const { return m_SecondsLeft; }
    const CIntRect& GetBox() const { return m_Box; }
    const CIntRect& GetArea() const { return m_Area; }
    // The opacity the banner draws with now.
    float GetOpacity() const;

private:
    CJString m_Text;
    float m_SecondsLeft = 0.0f;
    CIntRect m_Area;
    CIntRect m_Box;
};

CScreenBanner& GetScreenBannerInstance();
