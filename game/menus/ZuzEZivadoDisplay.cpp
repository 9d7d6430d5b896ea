// The centre message display's lines, timing, blink and drawing.
#include "game/menus/ZuzEZivadoDisplay.h"

namespace {
// The display GetZuzEZivado hands out; SetZuzEZivado only stores the pointer and never deletes the
// one it replaces.
CZuzEZivadoDisplay* g_Display = nullptr;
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
}

CZuzEZivadoDisplay::~CZuzEZivadoDisplay() = default;

CFont* CZuzEZivadoDisplay::GetStyleFont(int style) const {
    // Styles 0 and 2 have their own fonts; every other value, out-of-range ones included, falls
    // back to style 1's font, so style 7 draws with m_StyleFonts[1].
    return style == 0 || style == 2 ? m_StyleFonts[style] : m_StyleFonts[1];
}

void CZuzEZivadoDisplay::ShowText(const CJString&, int, float seconds, bool blink) {
    ClearContent();
    m_Blink = blink;
    m_DisplayTime = seconds;
}

void CZuzEZivadoDisplay::AddText(const CJString&, int) {}

void CZuzEZivadoDisplay::ShowFrame(CFrame* frame, float seconds, bool blink) {
    ClearContent();
    m_Blink = blink;
    m_DisplayTime = seconds;
    m_Frame = frame;
}

// This can only lengthen the time: with 3 seconds set, a call with 2 leaves 3 and a call with 5
// makes it 5.
void CZuzEZivadoDisplay::ExtendDisplayTime(float seconds) {
    if (seconds > m_DisplayTime)
        m_DisplayTime = seconds;
}

void CZuzEZivadoDisplay::Clear() {
    ClearContent();
}

void CZuzEZivadoDisplay::Update(float) {}

void CZuzEZivadoDisplay::Draw(CFrameInterface*) {}

float CZuzEZivadoDisplay::AdvanceBlinkAlpha() {
    return 1.0f;
}

void CZuzEZivadoDisplay::AddLine(const CJString&, int, CFont*) {}

// This drops the frame and the lines but leaves the blink flag and the display time, which
// ShowText and ShowFrame set right after calling it.
void CZuzEZivadoDisplay::ClearContent() {
    m_Frame = nullptr;
    m_LineCount = 0;
    m_TextHeight = 0;
}
