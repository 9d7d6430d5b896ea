// The "Normal" blit type and its kernels for plain sources. Each format pair has its own row loop so that no
// pixel asks about formats; conversions go through the colour tables.
#include "engine/blit/BlitNormal.h"

#include "engine/blit/BlitTrans.h"
#include "engine/blit/ColorTables.h"
#include "engine/blit/CompressedRows.h"
#include "engine/blit/KernelRows.h"
#include "engine/blit/PixelArithmetic.h"
#include "engine/object/CpuFeatures.h"

#include <cstring>

namespace {

void BlitNormal8To8(CFrameInterface* source, const CIntRect& sourceRect, CFrameInterface* dest,
                    const CIntRect& destRect, CBlitType* blitType) {
    // When SelectOpacityRow reports no blending, rows are copied byte for byte; memmove keeps the
    // copy correct when source and destination rows overlap.
    if (!SelectOpacityRow(blitType)) {
        ForEachRow(source, sourceRect, dest, destRect,
                   [](uint8_t* d, const uint8_t* s, int width) { std::memmove(d, s, static_cast<size_t>(width)); });
        return;
    }
    const std::vector<uint8_t>& mix = GetMixTableA();
    // The mix table must hold one byte per destination and source index pair (256 x 256); if it
    // does not, nothing is drawn.
    if (mix.size() != 65536)
        return;
    const uint8_t* table = mix.data();
    ForEachRow(source, sourceRect, dest, destRect, [table](uint8_t* d, const uint8_t* s, int width) {
        for (int x = 0; x < width; ++x)
            d[x] = table[d[x] * 256 + s[x]];
    });
}

void BlitNormal8To16(CFrameInterface* source, const CIntRect& sourceRect, CFrameInterface* dest,
                     const CIntRect& destRect, CBlitType*) {
    ForEachRow(source, sourceRect, dest, destRect, [](uint8_t* d, const uint8_t* s, int width) {
        for (int x = 0; x < width; ++x)
            Store16(d + 2 * x, g_PaletteTo565[s[x]]);
    });
}

// The current palette is the blit type's for the length of the call.
class CCurrentPaletteScope {
public:
    explicit CCurrentPaletteScope(CBlitType* blitType) {
        const std::vector<uint8_t>& palette = blitType->GetPalette();
        // An empty palette leaves g_CurrentPalette null rather than pointing into an empty vector.
        g_CurrentPalette = palette.empty() ? nullptr : palette.data();
    }
    // The destructor sets the global back to null, not to what it held before the scope began.
    ~CCurrentPaletteScope() { g_CurrentPalette = nullptr; }
    // Copying is forbidden so that each scope clears the global exactly once.
    CCurrentPaletteScope(const CCurrentPaletteScope&) = delete;
    CCurrentPaletteScope& operator=(const CCurrentPaletteScope&) = delete;
};

void BlitNormal8To24(CFrameInterface* source, const CIntRect& sourceRect, CFrameInterface* dest,
                     const CIntRect& destRect, CBlitType* blitType) {
    // The result is not used here; the call only prepares opacity state for the call.
    SelectOpacityRow(blitType);
    // The scope is set up before the palette is chosen and lasts until every row is written.
    CCurrentPaletteScope scope(blitType);
    const uint8_t* palette = ChoosePaletteFor8BitSource(source, blitType);
    // With no palette to read from, no pixels are written.
    if (!palette)
        return;
    ForEachRow(source, sourceRect, dest, destRect, [palette](uint8_t* d, const uint8_t* s, int width) {
        for (int x = 0; x < width; ++x)
            std::memcpy(d + 3 * x, palette + 3 * s[x], 3);
    });
}

void BlitNormal8To32(CFrameInterface* source, const CIntRect& sourceRect, CFrameInterface* dest,
                     const CIntRect& destRect, CBlitType* blitType) {
    SelectOpacityRow(blitType);
    CCurrentPaletteScope scope(blitType);
    const uint8_t* palette = ChoosePaletteFor8BitSource(source, blitType);
    if (!palette)
        return;
    ForEachRow(source, sourceRect, dest, destRect, [palette](uint8_t* d, const uint8_t* s, int width) {
        for (int x = 0; x < width; ++x) {
            const uint8_t* entry = palette + 3 * s[x];
            // The entry's three bytes fill the low three bytes of the word and the top byte is
            // 255: entry (10, 20, 30) stores 0xFF1E140A.
            Store32(d + 4 * x, static_cast<uint32_t>(entry[0]) | static_cast<uint32_t>(entry[1]) << 8 |
                                   static_cast<uint32_t>(entry[2]) << 16 | 0xFF000000u);
        }
    });
}

void BlitNormal16To8(CFrameInterface* source, const CIntRect& sourceRect, CFrameInterface* dest,
                     const CIntRect& destRect, CBlitType*) {
    const std::vector<uint8_t>& index = Get565ToIndexTable();
    // The table needs one entry per 16-bit value; if it is not that size, nothing is drawn.
    if (index.size() != 65536)
        return;
    const uint8_t* table = index.data();
    ForEachRow(source, sourceRect, dest, destRect, [table](uint8_t* d, const uint8_t* s, int width) {
        for (int x = 0; x < width; ++x)
            d[x] = table[Load16(s + 2 * x)];
    });
}

void BlitNormal16To16(CFrameInterface* source, const CIntRect& sourceRect, CFrameInterface* dest,
                      const CIntRect& destRect, CBlitType* blitType) {
    if (!SelectOpacityRow(blitType)) {
        ForEachRow(source, sourceRect, dest, destRect,
                   [](uint8_t* d, const uint8_t* s, int width) { std::memmove(d, s, 2 * static_cast<size_t>(width)); });
        return;
    }
    // The blend weight for every pixel is the blit type's single opacity byte, taken once per
    // call.
    const int w = blitType->GetOpacityByte();
    ForEachRow(source, sourceRect, dest, destRect, [w](uint8_t* d, const uint8_t* s, int width) {
        for (int x = 0; x < width; ++x)
            Store16(d + 2 * x, BlendRGB565(Load16(d + 2 * x), Load16(s + 2 * x), w));
    });
}

void BlitNormal16To24(CFrameInterface* source, const CIntRect& sourceRect, CFrameInterface* dest,
                      const CIntRect& destRect, CBlitType*) {
    ForEachRow(source, sourceRect, dest, destRect, [](uint8_t* d, const uint8_t* s, int width) {
        for (int x = 0; x < width; ++x)
            Expand565(Load16(s + 2 * x), d + 3 * x);
    });
}

void BlitNormal24To8(CFrameInterface* source, const CIntRect& sourceRect, CFrameInterface* dest,
                     const CIntRect& destRect, CBlitType*) {
    const std::vector<uint8_t>& nearest = GetNearestIndexTable();
    // 32768 entries match a 15-bit key built from the three source bytes, which are passed last
    // byte first.
    if (nearest.size() != 32768)
        return;
    const uint8_t* table = nearest.data();
    ForEachRow(source, sourceRect, dest, destRect, [table](uint8_t* d, const uint8_t* s, int width) {
        for (int x = 0; x < width; ++x, s += 3)
            d[x] = table[TableRGB555(s[2], s[1], s[0])];
    });
}

void BlitNormal24To16(CFrameInterface* source, const CIntRect& sourceRect, CFrameInterface* dest,
                      const CIntRect& destRect, CBlitType*) {
    ForEachRow(source, sourceRect, dest, destRect, [](uint8_t* d, const uint8_t* s, int width) {
        for (int x = 0; x < width; ++x, s += 3)
            Store16(d + 2 * x, TableRGB565(s[2], s[1], s[0]));
    });
}

void BlitNormal32To16(CFrameInterface* source, const CIntRect& sourceRect, CFrameInterface* dest,
                      const CIntRect& destRect, CBlitType*) {
    ForEachRow(source, sourceRect, dest, destRect, [](uint8_t* d, const uint8_t* s, int width) {
        for (int x = 0; x < width; ++x, s += 4)
            Store16(d + 2 * x, static_cast<uint16_t>((s[2] >> 3) << 11 | (s[1] >> 2) << 5 | (s[0] >> 3)));
    });
}

void BlitNormal32To24(CFrameInterface* source, const CIntRect& sourceRect, CFrameInterface* dest,
                      const CIntRect& destRect, CBlitType* blitType) {
    if (!SelectOpacityRow(blitType)) {
        ForEachRow(source, sourceRect, dest, destRect, [](uint8_t* d, const uint8_t* s, int width) {
            for (int x = 0; x < width; ++x)
                std::memcpy(d + 3 * x, s + 4 * x, 3);
        });
        return;
    }
    // g_CurrentOpacityRow is read only after SelectOpacityRow has reported blending, and it is
    // captured once for every row.
    const uint8_t* row = g_CurrentOpacityRow;
    ForEachRow(source, sourceRect, dest, destRect, [row](uint8_t* d, const uint8_t* s, int width) {
        for (int x = 0; x < width; ++x, d += 3, s += 4) {
            const int a = s[3];
            // Pixels with alpha 5 or less leave the destination untouched.
            if (a <= 5)
                continue;
            // The opacity row turns the pixel's alpha into a blend weight; a weight of 251 or more
            // copies the colour bytes outright instead of blending them.
            const int w = row[a];
            if (w < 251)
                for (int k = 0; k < 3; ++k)
                    d[k] = static_cast<uint8_t>(BlendChannel888Rounded(d[k], s[k], w));
            else
                std::memcpy(d, s, 3);
        }
    });
}

void BlitNormal32To32(CFrameInterface* source, const CIntRect& sourceRect, CFrameInterface* dest,
                      const CIntRect& destRect, CBlitType*) {
    // The plain copy is used for every 32-bit to 32-bit blit, whatever the opacity.
    ForEachRow(source, sourceRect, dest, destRect, Normal32To32Row);
}

} // namespace

void Normal32To32Row(uint8_t* dest, const uint8_t* source, int width) {
    // memmove copies four bytes per pixel and stays correct when the rows overlap; a width of zero
    // copies nothing.
    std::memmove(dest, source, 4 * static_cast<size_t>(width));
}

CBlitNormal::CBlitNormal() {
    // Each kernel is registered under its pair of source and destination depths. Several pairs
    // reuse the kernels from BlitTrans, and no kernel is registered for a 32-bit source into an
    // 8-bit destination.
    RegisterBlitFunction(8, 0, 8, 0, BlitNormal8To8);
    RegisterBlitFunction(8, 0, 16, 0, BlitNormal8To16);
    RegisterBlitFunction(8, 0, 24, 0, BlitNormal8To24);
    RegisterBlitFunction(8, 0, 32, 0, BlitNormal8To32);
    RegisterBlitFunction(16, 0, 8, 0, BlitNormal16To8);
    RegisterBlitFunction(16, 0, 16, 0, BlitNormal16To16);
    RegisterBlitFunction(16, 0, 24, 0, BlitNormal16To24);
    RegisterBlitFunction(16, 0, 32, 0, BlitTrans16To32);
    RegisterBlitFunction(24, 0, 8, 0, BlitNormal24To8);
    RegisterBlitFunction(24, 0, 16, 0, BlitNormal24To16);
    RegisterBlitFunction(24, 0, 24, 0, BlitTrans24To24);
    RegisterBlitFunction(24, 0, 32, 0, BlitTrans24To32);
    RegisterBlitFunction(32, 0, 16, 0, BlitNormal32To16);
    RegisterBlitFunction(32, 0, 24, 0, BlitNormal32To24);
    RegisterBlitFunction(32, 0, 32, 0, BlitNormal32To32);
    RegisterBlitFunction(8, 2, 8, 0, BlitTransRle8To8);
    RegisterBlitFunction(8, 2, 16, 0, BlitTransRle8To16);
    RegisterBlitFunction(8, 2, 24, 0, BlitTransRle8To24);
    RegisterBlitFunction(8, 2, 32, 0, BlitTransRle8To32);
    // Whether the CPU has MMX is checked once, when the object is built, and the kernel chosen
    // then is kept for every later blit.
    RegisterBlitFunction(16, 4, 16, 0, GetCpuFeatures().HasMmx() ? BlitTransRle16To16Mmx : BlitTransRle16To16);
    RegisterBlitFunction(16, 4, 24, 0, BlitNormalRle16To24);
    RegisterBlitFunction(16, 4, 32, 0, BlitTransRle16To32);
}

CBlitNormal::~CBlitNormal() = default;

CBlitType* GetBlitNormal() {
    // The same object is returned on every call, so the registrations in the constructor run only
    // once.
    static CBlitNormal blitNormal;
    return &blitNormal;
}
