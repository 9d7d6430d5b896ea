// The centre message display's lines, timing, blink and drawing. Until the window toolkit draws themed frames,
// the box behind timed content is a plain dark panel of the layout box's width.
#include "game/hud/ZuzEZivadoDisplay.h"

#include "engine/blit/BlitBlackBias.h"
#include "engine/blit/BlitNormal.h"
#include "engine/blit/BlitTrans.h"
#include "engine/blit/BlitType.h"
#include "engine/files/Localization.h"
#include "engine/frames/Color.h"
#include "engine/frames/Frame.h"
#include "engine/frames/ProxyFrame.h"
#include "engine/object/IntRect.h"
#include "engine/object/TextWalk.h"
#include "engine/shapes/Font.h"
#include "engine/ui/JFrameWindow.h"
#include "engine/ui/ThemeSpecifier.h"

#include <algorithm>

namespace {

CZuzEZivadoDisplay* g_Display = nullptr;

constexpr float kFrameStep = 0.016666668f;

bool IsBlank(unsigned int c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

CJString Trimmed(const CJString& text) {
    CJString copy = text;
    copy.TrimLeft();
    copy.TrimRight();
    return copy;
}

void SetSharedOpacity(float alpha) {
    GetBlitTrans()->SetOpacity(alpha);
    GetBlitNormal()->SetOpacity(alpha);
    GetBlitBlackBias()->SetOpacity(alpha);
}

} // namespace

CZuzEZivadoDisplay* GetZuzEZivado() {
    return g_Display;
}

void SetZuzEZivado(CZuzEZivadoDisplay* display) {
    g_Display = display;
}

CZuzEZivadoDisplay::CZuzEZivadoDisplay(CFont* style0, CFont* style1, CFont* style2) {
    m_StyleFonts[0] = style0;
    m_StyleFonts[1] = style1;
    m_StyleFonts[2] = style2;
    static CLocalizedString startup("Zuz-E-Zivado BIOS v4.31", "Zuz-E-Zivado startup message");
    AddText(startup, 1);
    m_DisplayTime = 4.0f;
}

CZuzEZivadoDisplay::~CZuzEZivadoDisplay() {
    if (g_Display == this)
        g_Display = nullptr;
}

CFont* CZuzEZivadoDisplay::GetStyleFont(int style) const {
    return style == 0 || style == 2 ? m_StyleFonts[style] : m_StyleFonts[1];
}

void CZuzEZivadoDisplay::ShowText(const CJString& text, int style, float seconds, bool blink) {
    m_BlinkPhase = 0.0f;
    m_Blink = blink;
    ClearContent();
    AddText(text, style);
    m_DisplayTime = seconds;
}

void CZuzEZivadoDisplay::AddText(const CJString& text, int style) {
    CFont* font = GetStyleFont(style);
    if (font == nullptr)
        return;
    const CJString copy = Trimmed(text);
    ForEachLine(copy, font, [&](int start, int count) { AddLine(copy, start, count, font); });
}

template <class Visit> void CZuzEZivadoDisplay::ForEachLine(const CJString& trimmed, CFont* font, Visit visit) const {
    const int length = trimmed.GetLength();
    // A box of no width (or a negative one from a broken layout) fits no character, rather than every one.
    const int width = m_Size.x > 0 ? m_Size.x : 1;
    int position = 0;
    while (position < length && trimmed.GetAtUnchecked(position) != 0) {
        while (position < length && IsBlank(trimmed.GetAtUnchecked(position)))
            ++position;
        if (position >= length)
            break;
        // Each line is measured where it starts in the whole text, never in a copy of the rest, so that a long
        // text takes time in proportion to its length.
        int count = font->BreakLine(trimmed, position, width, nullptr, true);
        // A box narrower than one character still takes one per line, so that adding always ends.
        if (count < 1)
            count = 1;
        visit(position, count);
        position += count;
    }
}

int CZuzEZivadoDisplay::CountLines(const CJString& text, int style) const {
    CFont* font = GetStyleFont(style);
    int lines = 0;
    if (font != nullptr)
        ForEachLine(Trimmed(text), font, [&lines](int, int) { ++lines; });
    return lines;
}

void CZuzEZivadoDisplay::AddTextInRoom(const CJString& text, int style, const std::vector<CText>& following) {
    CFont* font = GetStyleFont(style);
    if (font != nullptr) {
        // The room under the lines shown, less what the texts that follow take.
        int lines = static_cast<int>(m_LineCount);
        int64_t height = m_TextHeight;
        for (const CText& next : following) {
            const int count = CountLines(next.m_Text, next.m_Style);
            lines += count;
            if (CFont* nextFont = GetStyleFont(next.m_Style))
                height += static_cast<int64_t>(count) * nextFont->GetLineHeight();
        }
        int room = kMaxLines - lines;
        const int lineHeight = font->GetLineHeight();
        if (lineHeight > 0)
            room = static_cast<int>(std::min<int64_t>(room, (m_Size.y - height) / lineHeight));
        // A full box still shows the start of the text on one line, which scrolls the oldest line out as AddText
        // would.
        const int width = m_Size.x > 0 ? m_Size.x : 1;
        AddText(font->FitTextInLines(text, width, std::max(room, 1)), style);
    }
    for (const CText& next : following)
        AddText(next.m_Text, next.m_Style);
}

void CZuzEZivadoDisplay::AddLine(const CJString& text, int start, int count, CFont* font) {
    const auto height = static_cast<uint32_t>(font->GetLineHeight());
    const CJString line = Trimmed(TextPiece(text, start, count));
    if (m_LineCount >= static_cast<uint32_t>(kMaxLines) || height + m_TextHeight > static_cast<uint32_t>(m_Size.y)) {
        if (m_LineCount < 2)
            return;
        m_TextHeight -= static_cast<uint32_t>(m_LineFonts[0]->GetLineHeight());
        for (uint32_t i = 1; i < m_LineCount; ++i) {
            m_Lines[i - 1] = m_Lines[i];
            m_LineFonts[i - 1] = m_LineFonts[i];
        }
        m_Lines[m_LineCount - 1] = line;
        m_LineFonts[m_LineCount - 1] = font;
    } else {
        m_Lines[m_LineCount] = line;
        m_LineFonts[m_LineCount] = font;
        ++m_LineCount;
    }
    m_TextHeight += height;
}

void CZuzEZivadoDisplay::ShowFrame(CFrame* frame, float seconds, bool blink) {
    m_BlinkPhase = 0.0f;
    m_Blink = blink;
    m_DisplayTime = seconds;
    ClearContent();
    m_Frame = frame;
}

void CZuzEZivadoDisplay::ExtendDisplayTime(float seconds) {
    if (seconds > m_DisplayTime)
        m_DisplayTime = seconds;
}

void CZuzEZivadoDisplay::Clear() {
    ClearContent();
}

void CZuzEZivadoDisplay::ClearContent() {
    m_Frame = nullptr;
    m_LineCount = 0;
    m_TextHeight = 0;
}

void CZuzEZivadoDisplay::Update(float dt) {
    if (m_DisplayTime <= 0.0f)
        return;
    m_DisplayTime -= dt;
    if (m_DisplayTime < 0.0f) {
        m_DisplayTime = 0.0f;
        ClearContent();
    }
}

float CZuzEZivadoDisplay::GetFadeAlpha() const {
    if (m_DisplayTime > 0.0f && m_DisplayTime <= 0.5f)
        return 2.0f * m_DisplayTime;
    return 1.0f;
}

float CZuzEZivadoDisplay::AdvanceBlinkAlpha() {
    float alpha = GetFadeAlpha();
    if (!m_Blink)
        return alpha;
    m_BlinkPhase += kFrameStep;
    if (m_BlinkPhase > 1.5f)
        m_BlinkPhase -= 1.5f;
    if (m_BlinkPhase > 0.75f) {
        const float d = m_BlinkPhase - 0.75f;
        alpha = d > 0.25f ? 0.0f : (0.25f - d) * 4.0f;
    }
    return alpha;
}

void CZuzEZivadoDisplay::Draw(CFrameInterface* target) {
    const float fadeAlpha = GetFadeAlpha();
    const float alpha = AdvanceBlinkAlpha();
    SetSharedOpacity(alpha);
    const int centreX = m_Position.x + m_Size.x / 2;
    int y = m_Position.y + (m_Size.y - static_cast<int>(m_TextHeight)) / 2;
    if (m_DisplayTime > 0.0f && target != nullptr) {
        COpacityProxyFrame panel(target, alpha);
        const int boxHeight = static_cast<int>(m_TextHeight) + 4;
        if (m_SkinTheme >= 0) {
            // A temporary frame window in the layout's theme, its frame skin only.
            CThemeSpecifier theme(m_SkinTheme);
            CJFrameWindow window(&theme, CJString(""));
            window.SetPositionAndSize(m_Position.x, y - 2, m_Size.x, boxHeight);
            COffsetClippedProxyFrame proxy(&panel);
            proxy.SetOffset(window.GetScrollX() - window.GetScreenRect().left,
                            window.GetScrollY() - window.GetScreenRect().top);
            proxy.SetClipRect(window.GetClientClip());
            window.Draw(&proxy);
        } else {
            const CIntRect box{m_Position.x, y - 2, m_Position.x + m_Size.x, y - 2 + boxHeight};
            panel.FillRect(box, CColor(16, 24, 40, 255));
        }
    }
    if (m_Frame != nullptr && target != nullptr) {
        target->BlitAt(m_Frame, centreX - m_Frame->GetWidth() / 2, y - m_Frame->GetHeight() / 2, GetBlitTrans());
        y += m_Frame->GetHeight() / 2;
    }
    for (uint32_t i = 0; i < m_LineCount; ++i) {
        if (target != nullptr)
            m_LineFonts[i]->DrawText(target, centreX, y, m_Lines[i], kJustifyCenter);
        y += m_LineFonts[i]->GetLineHeight();
        // Only the box, the picture and the first line blink; later lines only fade.
        SetSharedOpacity(fadeAlpha);
    }
    SetSharedOpacity(1.0f);
}
