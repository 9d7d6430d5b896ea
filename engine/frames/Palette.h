// CPalette is a byte table of one of several kinds: a 256-colour palette (blue, green, red per entry), a 256-byte
// remap table, or a colour-to-index lookup. The process has a game palette and a fixed screen palette; frames
// carry their own palette through a CPaletteHolder. Also here: the nearest-colour search, HSL conversion,
// brightness remaps and the median-cut quantiser.
#pragma once

#include "engine/object/Object.h"

#include <cstddef>
#include <cstdint>

class CPalette {
public:
    enum EKind : int32_t {
        kEmpty = 0,
        kColors256 = 1,
        kRemapTable = 2,
        kTable1024 = 3,
        kTable65536 = 4,
        kLookup555 = 5,
        kCache555 = 6,
        kLookup565 = 7,
    };

    CPalette() = default;
    CPalette(const CPalette& other) { CopyFrom(other); }
    CPalette& operator=(const CPalette& other) {
        CopyFrom(other);
        return *this;
    }
    ~CPalette();

    // Frees the data when the kind changes (or becomes 0), stores it and, without data, allocates the kind's
    // size with byte i = i & 0xFF (a remap table starts as the identity).
    void SetKind(int32_t kind);
    int32_t GetKind() const { return m_Kind; }
    uint8_t* GetData() { return m_Data; }
    const uint8_t* GetData() const { return m_Data; }
    bool HasData() const { return m_Data != nullptr; }
    void SetParent(CPalette* parent) { m_Parent = parent; }

    void GetEntry(int index, uint8_t& red, uint8_t& green, uint8_t& blue) const;
    void SetEntry(int index, uint8_t red, uint8_t green, uint8_t blue);
    // Nothing when the source has no data or is this palette.
    void CopyFrom(const CPalette& source);
    // The nearest entry in [first, end) for a 256-colour palette, or the table lookup of the other kinds; 0 for
    // a palette without data. Not const: a kind-6 cache fills itself.
    uint8_t FindNearest(int red, int green, int blue, int first, int end);
    // Median cut over a 64x64x64 histogram (blue/4 * 4096 + green/4 * 64 + red/4) into colourCount entries from
    // firstEntry; 0 on success, 1 when working memory was not available.
    int BuildBestPalette(const int32_t* histogram, int firstEntry, int colourCount);
    // The number of boxes the last BuildBestPalette made.
    int GetLastColorCount() const { return m_LastColorCount; }

private:
    uint8_t* m_Data = nullptr;
    int32_t m_Kind = kEmpty;
    CPalette* m_Parent = nullptr;
    int m_LastColorCount = 0;
};

// Bytes of a palette of the kind (0 for unknown kinds).
size_t GetPaletteSize(int32_t kind);

// The process-wide game palette and the fixed screen palette, both empty until someone fills them.
CPalette& GetGamePalette();
CPalette& GetScreenPalette();

// remap becomes a kind-2 table that scales each palette entry's lightness in [first, end) by factor / 128 and
// maps it to the nearest entry of targetPalette (palette when null) in [searchFirst, searchEnd).
void BuildBrightnessRemap(CPalette& remap, CPalette& palette, int factor, int first, int end, int searchFirst,
                          int searchEnd, CPalette* targetPalette);

// Channels 0..1, hue in degrees.
void RGBToHSL(float r, float g, float b, float& h, float& s, float& l);
void HSLToRGB(float h, float s, float l, float& r, float& g, float& b);
float HueToChannel(float m1, float m2, float h);

// The object through which a frame carries its own palette (the dynamic property "Palette" of CFrame).
class CPaletteHolder : public CObject {
public:
    CPaletteHolder();
    ~CPaletteHolder() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    CPalette m_Palette;
};
