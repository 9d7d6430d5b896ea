// The black-bias blit type: its own 16-bit blend in groups of four, the 8-bit mixes through the lookup table,
// and the kernels it borrows from "Normal" and "Transparent Mask".
#include "engine/blit/BlitBlackBias.h"

#include "engine/blit/BlitNormal.h"
#include "engine/blit/BlitTrans.h"
#include "engine/blit/ColorTables.h"
#include "engine/blit/CompressedRows.h"
#include "engine/blit/KernelRows.h"
#include "engine/blit/PixelArithmetic.h"
#include "engine/object/CpuFeatures.h"

#include <array>
#include <cstring>

namespace {

// Layers 2 to 5 start their lookup row at indexN[source]. Nothing gives these tables other values, so every
// entry is 0 and those layers map the destination index d to lookup[d].
constexpr std::array<int32_t, 256> kLayerIndex{};

// The lookup table is in force only while a kernel has pointed the current palette at a full 65536-byte table.
const uint8_t* g_LookupTable = nullptr;

// Layer 1 mixes source and destination indices through row s of the table: s 3 over d 10 reads
// table[3 × 256 + 10] = table[778]. Layers 2 to 5 read table[d], because every kLayerIndex entry
// is 0. With no table, nothing is written.
template <int Layer> void LayerRun(uint8_t* d, const uint8_t* s, int n) {
    const uint8_t* table = g_LookupTable;
    if (!table)
        return;
    for (int i = 0; i < n; ++i)
        d[i] = Layer == 1 ? table[s[i] * 256 + d[i]] : table[kLayerIndex[s[i]] + d[i]];
}

// The source index of a fill is the low byte of v.
template <int Layer> void LayerFill(uint8_t* d, uint32_t v, int n) {
    const uint8_t* table = g_LookupTable;
    if (!table)
        return;
    const unsigned index = v & 0xFF;
    for (int i = 0; i < n; ++i)
        d[i] = Layer == 1 ? table[index * 256 + d[i]] : table[kLayerIndex[index] + d[i]];
}

template <typename Fn> constexpr std::array<Fn, 64> Whole(Fn kernel) {
    std::array<Fn, 64> table{};
    for (auto& entry : table)
        entry = kernel;
    return table;
}

// Points the current palette (and the lookup table) at the blit type's table for the length of a call.
class CLookupScope {
public:
    // An empty palette leaves both globals null. A palette of 1 to 65535 bytes sets the current
    // palette but no lookup table, so the layer kernels draw nothing. The destructor clears both
    // on every way out of the blit function, early returns included, and copying is deleted so
    // that only one scope clears them.
    explicit CLookupScope(CBlitType* blitType) {
        const std::vector<uint8_t>& palette = blitType->GetPalette();
        g_CurrentPalette = palette.empty() ? nullptr : palette.data();
        g_LookupTable = palette.size() >= 65536 ? palette.data() : nullptr;
    }
    ~CLookupScope() {
        g_CurrentPalette = nullptr;
        g_LookupTable = nullptr;
    }
    CLookupScope(const CLookupScope&) = delete;
    CLookupScope& operator=(const CLookupScope&) = delete;
    bool HasTable() const { return g_LookupTable != nullptr; }
};

} // namespace

const SpanRunTable g_BlackBiasLayerRuns[5] = {Whole<SpanRun>(LayerRun<1>), Whole<SpanRun>(LayerRun<2>),
                                              Whole<SpanRun>(LayerRun<3>), Whole<SpanRun>(LayerRun<4>),
                                              Whole<SpanRun>(LayerRun<5>)};
const SpanFillTable g_BlackBiasLayerFills[5] = {Whole<SpanFill>(LayerFill<1>), Whole<SpanFill>(LayerFill<2>),
                                                Whole<SpanFill>(LayerFill<3>), Whole<SpanFill>(LayerFill<4>),
                                                Whole<SpanFill>(LayerFill<5>)};

void BlitBlackBias8To8(CFrameInterface* source, const CIntRect& sourceRect, CFrameInterface* dest,
                       const CIntRect& destRect, CBlitType* blitType) {
    CLookupScope scope(blitType);
    SelectOpacityRow(blitType);
    if (!scope.HasTable())
        return;
    // Copied into the lambda, so every row reads the same table.
    const uint8_t* table = g_LookupTable;
    ForEachRow(source, sourceRect, dest, destRect, [table](uint8_t* d, const uint8_t* s, int width) {
        // Each pixel becomes table[source × 256 + destination]; no opacity is applied to this mix.
        for (int x = 0; x < width; ++x)
            d[x] = table[s[x] * 256 + d[x]];
    });
}

void BlitBlackBias16To16Mmx(CFrameInterface* source, const CIntRect& sourceRect, CFrameInterface* dest,
                            const CIntRect& destRect, CBlitType* blitType) {
    // Without a fade the rows are copied as they are, 2 bytes per pixel.
    if (!SelectOpacityRow(blitType)) {
        ForEachRow(source, sourceRect, dest, destRect,
                   [](uint8_t* d, const uint8_t* s, int width) { std::memmove(d, s, 2 * static_cast<size_t>(width)); });
        return;
    }
    // A faded plain source has no alpha, so every pixel uses the opacity row's value for 255.
    // Width 10 gives two four-pixel groups and 2 single pixels.
    const int o = g_CurrentOpacityRow[255];
    ForEachRow(source, sourceRect, dest, destRect, [o](uint8_t* d, const uint8_t* s, int width) {
        const int grouped = width & ~3;
        if (grouped)
            BlendRGB565x4(d, s, o, grouped / 4);
        for (int x = grouped; x < width; ++x)
            Store16(d + 2 * x, BlendRGB565(Load16(d + 2 * x), Load16(s + 2 * x), o));
    });
}

void BlitBlackBiasRle8To8(CFrameInterface* source, const CIntRect& sourceRect, CFrameInterface* dest,
                          const CIntRect& destRect, CBlitType* blitType) {
    // Returns before any span is drawn when the palette cannot serve as the 256 × 256 table.
    CLookupScope scope(blitType);
    if (!scope.HasTable())
        return;
    const SRleTables steps[5] = {{&g_BlackBiasLayerRuns[0], &g_BlackBiasLayerFills[0]},
                                 {&g_BlackBiasLayerRuns[1], &g_BlackBiasLayerFills[1]},
                                 {&g_BlackBiasLayerRuns[2], &g_BlackBiasLayerFills[2]},
                                 {&g_BlackBiasLayerRuns[3], &g_BlackBiasLayerFills[3]},
                                 {&g_BlackBiasLayerRuns[4], &g_BlackBiasLayerFills[4]}};
    // The five layers' tables go to the planes drawer in order, with 1 byte per pixel on both
    // sides.
    DrawRleOpacityPlanes(source, sourceRect, dest, destRect, blitType->GetOpacityLevel(), steps, 1, 1);
}

CBlitBlackBias::CBlitBlackBias() {
    CBlitType* normal = GetBlitNormal();
    const bool mmx = GetCpuFeatures().HasMmx();
    RegisterBlitFunction(8, 0, 8, 0, BlitBlackBias8To8);
    // Without MMX the plain 16-bit pair uses "Normal"'s copy kernel, which applies no fade.
    RegisterBlitFunction(16, 0, 16, 0, mmx ? BlitBlackBias16To16Mmx : normal->FindBlitFunction(16, 0, 16, 0));
    RegisterBlitFunction(32, 0, 16, 0, BlitTrans32To16);
    RegisterBlitFunction(24, 0, 24, 0, BlitTrans24To24);
    RegisterBlitFunction(32, 0, 24, 0, BlitTrans32To24);
    RegisterBlitFunction(32, 0, 32, 0, normal->FindBlitFunction(32, 0, 32, 0));
    RegisterBlitFunction(8, 2, 8, 0, BlitBlackBiasRle8To8);
    // Compressed 16-bit sprites draw with the "Transparent Mask" kernels.
    RegisterBlitFunction(16, 4, 16, 0, mmx ? BlitTransRle16To16Mmx : BlitTransRle16To16);
    RegisterBlitFunction(24, 4, 24, 0, BlitTransRle24To24);
}

CBlitBlackBias::~CBlitBlackBias() = default;

CBlitType* GetBlitBlackBias() {
    static CBlitBlackBias blitType;
    return &blitType;
}

// A second, separate object of the same class, with the same kernels registered.
CBlitType* GetBlitTestLight() {
    static CBlitBlackBias blitType;
    return &blitType;
}
