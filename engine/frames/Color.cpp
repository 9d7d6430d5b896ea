// The colour value's setters and the palette-index lookup, and the fixed tables that widen 5-6-5 channels.
#include "engine/frames/Color.h"

#include "engine/blit/ColorTables.h"
#include "engine/frames/Palette.h"

// m_Flags is left as it was, so a previous kPaletteIndexValid or kScreenColor mark stays set.
void CColor::SetOpaqueBlack() {
    m_Blue = m_Green = m_Red = 0;
    m_Alpha = 255;
    m_BlueCopy = m_GreenCopy = m_RedCopy = 0;
    m_Value16 = 0;
    m_PaletteIndex = 0;
}

void CColor::SetRGBANoCache(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha) {
    m_Red = m_RedCopy = red;
    m_Green = m_GreenCopy = green;
    m_Blue = m_BlueCopy = blue;
    m_Alpha = alpha;
    m_Value16 = PackRGB565(red, green, blue);
    // Only the screen-colour mark is cleared here; kPaletteIndexValid keeps its previous state.
    m_Flags &= ~kScreenColor;
}

void CColor::SetRGBA(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha) {
    SetRGBANoCache(red, green, blue, alpha);
    m_Flags |= kScreenColor;
}

void CColor::SetFromPaletteIndex(uint8_t index) {
    uint8_t red = 0, green = 0, blue = 0;
    GetGamePalette().GetEntry(index, red, green, blue);
    SetRGBA(red, green, blue, 255);
    m_PaletteIndex = index;
    m_Flags |= kPaletteIndexValid;
}

void CColor::SetFrom565(uint16_t value) {
    uint8_t bgr[3];
    Expand565(value, bgr);
    // Expand565 fills the array blue first, so bgr[2] holds red.
    SetRGBA(bgr[2], bgr[1], bgr[0], 255);
}

// Screen colours, and all colours while the game palette has no data, are matched against the
// screen palette with bounds 0 and 256. Other colours use the game palette with a first bound of
// 1.
uint8_t CColor::GetPaletteIndex() {
    CPalette& game = GetGamePalette();
    if ((m_Flags & kScreenColor) || !game.HasData())
        m_PaletteIndex = GetScreenPalette().FindNearest(m_Red, m_Green, m_Blue, 0, 256);
    else
        m_PaletteIndex = game.FindNearest(m_Red, m_Green, m_Blue, 1, 256);
    m_Flags |= kPaletteIndexValid;
    return m_PaletteIndex;
}

// Built on the first call as a function-local static, so it can be used during other static
// initialisation.
const CColor& GetDefaultWhiteColor() {
    static const CColor s_White(255, 255, 255, 255);
    return s_White;
}

const CColor& GetOpaqueBlackColor() {
    static const CColor s_Black(0, 0, 0, 255);
    return s_Black;
}
