// CColor is the colour value every drawing call takes: blue, green, red and alpha bytes plus the forms each pixel
// format needs (a blue-green-red copy for 24-bit fills, the 5-6-5 value, a palette index found on demand).
#pragma once

#include <cstdint>

class CColor {
public:
    enum : uint32_t {
        kPaletteIndexValid = 0x1,
        // Palette lookups use the fixed screen palette instead of the game palette.
        kScreenColor = 0x2,
    };

    // Zero in every channel, in every cached form and in the flags.
    CColor() = default;
    // The four-channel constructor: flags cleared, then SetRGBA.
    CColor(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha) { SetRGBA(red, green, blue, alpha); }

    void SetOpaqueBlack();
    // Stores the channels, the copy and the 16-bit value, and marks the colour as a screen colour.
    void SetRGBA(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha);
    // The same without the screen-colour mark.
    void SetRGBANoCache(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha);
    // The game palette's entry, opaque, with the index cached.
    void SetFromPaletteIndex(uint8_t index);
    // Expands a 5-6-5 pixel to 8-bit channels, opaque.
    void SetFrom565(uint16_t value);
    // The nearest palette entry (cached after the first call).
    uint8_t GetPaletteIndex();
    // The cached index when valid, else GetPaletteIndex.
    uint8_t GetCachedPaletteIndex() { return (m_Flags & kPaletteIndexValid) ? m_PaletteIndex : GetPaletteIndex(); }

    // The four channels read as one little-endian 32-bit pixel, 0xAARRGGBB.
    uint32_t Get32BitValue() const {
        return uint32_t(m_Blue) | (uint32_t(m_Green) << 8) | (uint32_t(m_Red) << 16) | (uint32_t(m_Alpha) << 24);
    }
    uint16_t Get16BitValue() const { return m_Value16; }

    // Equal when the four channel bytes are equal.
    bool operator==(const CColor& other) const {
        return m_Blue == other.m_Blue && m_Green == other.m_Green && m_Red == other.m_Red && m_Alpha == other.m_Alpha;
    }

    uint8_t m_Blue = 0;
    uint8_t m_Green = 0;
    uint8_t m_Red = 0;
    uint8_t m_Alpha = 0;
    uint8_t m_BlueCopy = 0;
    uint8_t m_GreenCopy = 0;
    uint8_t m_RedCopy = 0;
    uint16_t m_Value16 = 0;
    uint8_t m_PaletteIndex = 0;
    uint32_t m_Flags = 0;
};

// The renderers' default colour, opaque white, and a shared opaque black.
const CColor& GetDefaultWhiteColor();
const CColor& GetOpaqueBlackColor();
