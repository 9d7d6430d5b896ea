// The screen banner: lays its text out in the look's font, counts its time down and draws a temporary frame
// window of the look's skin theme behind the text, fading both out at the end.
#include "engine/ui/ScreenBanner.h"

#include "engine/app/GameBase.h"
#include "engine/blit/BlitType.h"
#include "engine/frames/Frame.h"
#include "engine/frames/ProxyFrame.h"
#include "engine/shapes/Font.h"
#include "engine/ui/JFrameWindow.h"
#include "engine/ui/ThemeSpecifier.h"

#include <algorithm>

namespace {

ScreenBannerLookFunction g_LookFunction = nullptr;

CScreenBannerLook GetLook() {
    CScreenBannerLook look;
    if (g_LookFunction)
        g_LookFunction(look);
    return look;
}

} // namespace

void SetScreenBannerLookFunction(ScreenBannerLookFunction function) {
    g_LookFunction = function;
}

CScreenBanner& GetScreenBannerInstance() {
    static CScreenBanner banner;
    return banner;
}

void CScreenBanner::SetText(const CJString& text, float seconds, int y) {
    if (text.IsEmpty() || text.IsAllWhitespace()) {
        m_SecondsLeft = 0.0f;
        m_Text = CJString();
        return;
    }
    const CScreenBannerLook look = GetLook();
    if (seconds == -1.0f)
        seconds = look.m_DisplayTime;
    m_SecondsLeft = seconds;
    CIntRect area = m_Area;
    if (area.IsEmpty())
        area.Set(0, 0, GetGameWidth(), GetGameHeight());
    CFont* font = look.m_Font;
    if (!font) {
        m_Text = text;
        m_Box = CIntRect();
        return;
    }
    // A level's name may be of any length: the banner keeps to a band of the area, at most kMostLines lines and
    // no more than the area holds, the last cut short with "..." when the text goes on. The fitting looks at no
    // more of the text than those lines can show.
    const int pitch = font->GetAscent() + 2;
    const int most = std::min(kMostLines, pitch > 0 ? std::max(1, area.Height() / pitch) : 1);
    m_Text = font->FitTextInLines(text, area.Width(), most);
    const int lines = m_Text.CountLines();
    const int blockHeight = lines * pitch;
    const int blockWidth = font->WrapText(m_Text);
    if (y == -1)
        y = area.Height() / 2;
    const int left = area.left + (area.Width() - blockWidth) / 2;
    const int top = area.top + y - blockHeight / 2;
    m_Box.Set(left, top, left + blockWidth, top + blockHeight);
}

void CScreenBanner::Update(float seconds) {
    m_SecondsLeft -= seconds;
    if (m_SecondsLeft < 0.0f) {
        m_Text = CJString();
        m_SecondsLeft = 0.0f;
    }
}

float CScreenBanner::GetOpacity() const {
    const CScreenBannerLook look = GetLook();
    if (m_SecondsLeft < look.m_FadeTime && look.m_FadeTime > 0.0f)
        return m_SecondsLeft / look.m_FadeTime;
    return 1.0f;
}

void CScreenBanner::Draw(CFrameInterface* frame) {
    if (m_SecondsLeft <= 0.0f)
        return;
    const CScreenBannerLook look = GetLook();
    CFont* font = look.m_Font;
    if (!font || m_SecondsLeft <= 0.0f || !frame)
        return;
    if (m_Area.IsEmpty())
        frame->GetBounds(m_Area);
    const float opacity = GetOpacity();
    CBlitType* fontBlit = font->GetBlitType();
    if (fontBlit)
        fontBlit->SetOpacity(opacity);
    {
        CThemeSpecifier specifier(look.m_SkinTheme);
        CJFrameWindow window(&specifier);
        CIntRect rect = m_Box;
        rect.Inflate(window.GetMargin(), window.GetMargin());
        window.SetRect(rect);
        COpacityProxyFrame faded(frame, opacity);
        COffsetClippedProxyFrame placed(&faded);
        placed.SetOffset(-rect.left, -rect.top);
        CIntRect clip;
        clip.Set(0, 0, rect.Width(), rect.Height());
        placed.SetClipRect(clip);
        window.Draw(&placed);
    }
    font->DrawWrappedText(frame, m_Box.left + m_Box.Width() / 2, m_Box.top, m_Text, 2, kJustifyCenter);
    if (fontBlit)
        fontBlit->SetOpacity(1.0f);
}
