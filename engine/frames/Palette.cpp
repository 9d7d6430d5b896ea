// Palette records and their kinds, the nearest-colour search, HSL conversion, brightness remap tables, the two
// process-wide palettes and the palette holder that frames carry.
#include "engine/frames/Palette.h"

#include "engine/blit/ColorTables.h"
#include "engine/object/ClassInfo.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

int Square(int value) {
    return value * value;
}

} // namespace

size_t GetPaletteSize(int32_t kind) {
    switch (kind) {
    case CPalette::kColors256:
        return 768;
    case CPalette::kRemapTable:
        return 256;
    case CPalette::kTable1024:
        return 1024;
    case CPalette::kTable65536:
    case CPalette::kLookup565:
        return 65536;
    case CPalette::kLookup555:
    case CPalette::kCache555:
        return 32768;
    default:
        return 0;
    }
}

CPalette::~CPalette() {
    std::free(m_Data);
}

void CPalette::SetKind(int32_t kind) {
    if (kind != m_Kind || kind == kEmpty) {
        std::free(m_Data);
        m_Data = nullptr;
    }
    m_Kind = kind;
    size_t size = GetPaletteSize(kind);
    if (!m_Data && size > 0) {
        m_Data = static_cast<uint8_t*>(std::malloc(size));
        for (size_t i = 0; i < size; ++i)
            m_Data[i] = static_cast<uint8_t>(i & 0xFF);
    }
}

void CPalette::GetEntry(int index, uint8_t& red, uint8_t& green, uint8_t& blue) const {
    if (!m_Data || m_Kind != kColors256 || index < 0 || index > 255) {
        red = green = blue = 0;
        return;
    }
    red = m_Data[3 * index + 2];
    green = m_Data[3 * index + 1];
    blue = m_Data[3 * index];
}

void CPalette::SetEntry(int index, uint8_t red, uint8_t green, uint8_t blue) {
    if (!m_Data || m_Kind != kColors256 || index < 0 || index > 255)
        return;
    m_Data[3 * index + 2] = red;
    m_Data[3 * index + 1] = green;
    m_Data[3 * index] = blue;
}

void CPalette::CopyFrom(const CPalette& source) {
    if (!source.m_Data || &source == this)
        return;
    SetKind(source.m_Kind);
    if (m_Data)
        std::memcpy(m_Data, source.m_Data, GetPaletteSize(m_Kind));
    m_Parent = source.m_Parent;
}

uint8_t CPalette::FindNearest(int red, int green, int blue, int first, int end) {
    if (!m_Data)
        return 0;
    switch (m_Kind) {
    case kColors256: {
        first = std::max(first, 0);
        end = std::min(end, 256);
        int best = 0;
        int bestDistance = -1;
        for (int i = first; i < end; ++i) {
            const uint8_t* entry = m_Data + 3 * i;
            int distance = 30 * Square(red - entry[2]) + 59 * Square(green - entry[1]) + 11 * Square(blue - entry[0]);
            if (bestDistance < 0 || distance < bestDistance) {
                best = i;
                bestDistance = distance;
                if (distance == 0)
                    break;
            }
        }
        return static_cast<uint8_t>(best);
    }
    case kLookup555:
        return m_Data[PackRGB555(red, green, blue)];
    case kCache555: {
        uint8_t& cached = m_Data[PackRGB555(red, green, blue)];
        if (cached == 0 && m_Parent)
            cached = m_Parent->FindNearest(red, green, blue, 1, 255);
        return cached;
    }
    case kLookup565:
        return m_Data[PackRGB565(red, green, blue)];
    default:
        return 0;
    }
}

CPalette& GetGamePalette() {
    static CPalette s_GamePalette;
    return s_GamePalette;
}

CPalette& GetScreenPalette() {
    static CPalette s_ScreenPalette;
    return s_ScreenPalette;
}

void RGBToHSL(float r, float g, float b, float& h, float& s, float& l) {
    float maximum = std::max({r, g, b});
    float minimum = std::min({r, g, b});
    l = (maximum + minimum) / 2;
    if (maximum == minimum) {
        s = 0;
        h = 0;
        return;
    }
    float delta = maximum - minimum;
    s = l <= 0.5f ? delta / (maximum + minimum) : delta / (2 - maximum - minimum);
    if (r == maximum)
        h = (g - b) / delta;
    else if (g == maximum)
        h = 2 + (b - r) / delta;
    else
        h = 4 + (r - g) / delta;
    h *= 60;
    if (h < 0)
        h += 360;
}

float HueToChannel(float m1, float m2, float h) {
    if (h > 360)
        h -= 360;
    if (h < 0)
        h += 360;
    if (h < 60)
        return m1 + (m2 - m1) * h / 60;
    if (h < 180)
        return m2;
    if (h < 240)
        return m1 + (m2 - m1) * (240 - h) / 60;
    return m1;
}

void HSLToRGB(float h, float s, float l, float& r, float& g, float& b) {
    if (s == 0) {
        r = g = b = l;
        return;
    }
    float m2 = l <= 0.5f ? l * (1 + s) : l + s - l * s;
    float m1 = 2 * l - m2;
    r = HueToChannel(m1, m2, h + 120);
    g = HueToChannel(m1, m2, h);
    b = HueToChannel(m1, m2, h - 120);
}

void BuildBrightnessRemap(CPalette& remap, CPalette& palette, int factor, int first, int end, int searchFirst,
                          int searchEnd, CPalette* targetPalette) {
    remap.SetKind(CPalette::kRemapTable);
    uint8_t* table = remap.GetData();
    for (int i = 0; i < 256; ++i)
        table[i] = static_cast<uint8_t>(i);
    CPalette& search = targetPalette ? *targetPalette : palette;
    first = std::max(first, 0);
    end = std::min(end, 256);
    for (int i = first; i < end; ++i) {
        if (factor == 128)
            continue;
        uint8_t red, green, blue;
        palette.GetEntry(i, red, green, blue);
        float h, s, l;
        RGBToHSL(red / 255.0f, green / 255.0f, blue / 255.0f, h, s, l);
        l *= factor * 0.0078125f;
        float r, g, b;
        HSLToRGB(h, s, l, r, g, b);
        auto toByte = [](float v) { return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * 255 + 0.5f); };
        table[i] = search.FindNearest(toByte(r), toByte(g), toByte(b), searchFirst, searchEnd);
    }
}

CPaletteHolder::CPaletteHolder() {
    ConstructPropertyMembers(SGetClassInfo());
}

CPaletteHolder::~CPaletteHolder() {
    DestroyPropertyMembers(SGetClassInfo());
}

IMPLEMENT_CLASS_INFO(CPaletteHolder, CObject::SGetClassInfo(), 1.0f, false, nullptr);
