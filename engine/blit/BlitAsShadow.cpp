// The shadow kernels. Colours of the source are never read: only where it covers and, for translucent pixels,
// how much. The strongest shadow weighs 100 on the 0..255 scale of the 565 blend.
#include "engine/blit/BlitAsShadow.h"

#include "engine/blit/ColorTables.h"
#include "engine/blit/CompressedRows.h"
#include "engine/blit/KernelRows.h"
#include "engine/blit/PixelArithmetic.h"
#include "engine/object/CpuFeatures.h"

#include <array>
#include <vector>

namespace {

constexpr int kShadowStrength = 100;
// Black source pixels for the four-pixel blends (a run has at most 63 pixels).
constexpr uint8_t kBlackRow[2 * 64] = {};

// Blends each of n pixels towards black (source colour 0) by weight w.
void Darken(uint8_t* d, int w, int n) {
    for (int i = 0; i < n; ++i)
        Store16(d + 2 * i, BlendRGB565(Load16(d + 2 * i), 0, w));
}

// Opaque runs and fills: the source is not read.
void ShadowRun(uint8_t* d, const uint8_t*, int n) {
    Darken(d, kShadowStrength, n);
}
void ShadowFill(uint8_t* d, uint32_t, int n) {
    Darken(d, kShadowStrength, n);
}
void ShadowRunMmx(uint8_t* d, const uint8_t*, int n) {
    // n rounded down to a multiple of four: n 7 gives one four-pixel group and 3 pixels left for
    // Darken; n 3 gives 0, and the check skips the group call entirely.
    const int grouped = n & ~3;
    if (grouped)
        FillBlendRGB565x4(d, 0, kShadowStrength, grouped / 4);
    Darken(d + 2 * grouped, kShadowStrength, n - grouped);
}
void ShadowFillMmx(uint8_t* d, uint32_t, int n) {
    // The source is never read, so an opaque fill is the same as an opaque run.
    ShadowRunMmx(d, nullptr, n);
}

// Translucent runs: the weight of alpha a is floor(a x 100 / 255), in four-pixel groups (a x 100) >> 8; a fill
// run weighs (a x 100) >> 8 throughout.
void ShadowAlphaRun(uint8_t* d, const uint8_t*, const uint8_t* a, int n) {
    // Each pixel takes its own weight from the multiply table: alpha 255 gives 100, alpha 128
    // gives 50.
    for (int i = 0; i < n; ++i)
        Store16(d + 2 * i, BlendRGB565(Load16(d + 2 * i), 0, g_MultiplyTable[kShadowStrength][a[i]]));
}
void ShadowAlphaFill(uint8_t* d, uint32_t, uint8_t a, int n) {
    // One weight serves the whole fill, computed by a shift: alpha 255 gives 25500 >> 8 = 99,
    // where the per-pixel table gives 100.
    Darken(d, (a * kShadowStrength) >> 8, n);
}
void ShadowAlphaRunMmx(uint8_t* d, const uint8_t*, const uint8_t* a, int n) {
    const int grouped = n & ~3;
    // kBlackRow supplies zero source pixels to the four-pixel blend; the leftover pixels are
    // passed with alphas offset by grouped, so each pixel stays matched with its own alpha.
    if (grouped)
        BlendRGB565x4AlphaOpacity(d, kBlackRow, a, kShadowStrength, grouped / 4);
    ShadowAlphaRun(d + 2 * grouped, nullptr, a + grouped, n - grouped);
}
void ShadowAlphaFillMmx(uint8_t* d, uint32_t, uint8_t a, int n) {
    // Computed once, because every pixel of a fill shares one alpha.
    const int w = (a * kShadowStrength) >> 8;
    const int grouped = n & ~3;
    if (grouped)
        FillBlendRGB565x4(d, 0, w, grouped / 4);
    Darken(d + 2 * grouped, w, n - grouped);
}

// Faded shadows follow the 32-bit rule: every alpha is first scaled by the opacity (row[a]), an opaque pixel
// counts as alpha 255, and the weight is floor(alpha x 100 / 255).
void FadedShadowRun(uint8_t* d, const uint8_t*, int n) {
    // These kernels are chosen only after SelectOpacityRow has reported a fade, so the opacity row
    // is in force. An opaque pixel reads it at 255, and the result is then scaled by 100/255.
    Darken(d, g_MultiplyTable[kShadowStrength][g_CurrentOpacityRow[255]], n);
}
void FadedShadowFill(uint8_t* d, uint32_t, int n) {
    // The source colour is ignored, so a fill is the same as a run.
    FadedShadowRun(d, nullptr, n);
}
void FadedShadowAlphaRun(uint8_t* d, const uint8_t*, const uint8_t* a, int n) {
    for (int i = 0; i < n; ++i)
        Store16(d + 2 * i,
                BlendRGB565(Load16(d + 2 * i), 0, g_MultiplyTable[kShadowStrength][g_CurrentOpacityRow[a[i]]]));
}
// Same as FadedShadowAlphaRun, with one alpha for the whole fill.
void FadedShadowAlphaFill(uint8_t* d, uint32_t, uint8_t a, int n) {
    Darken(d, g_MultiplyTable[kShadowStrength][g_CurrentOpacityRow[a]], n);
}

template <typename Fn> constexpr std::array<Fn, 64> Whole(Fn kernel) {
    std::array<Fn, 64> table{};
    for (auto& entry : table)
        entry = kernel;
    return table;
}

// Three sets of four tables, for the scalar, MMX and faded kernels; within each table every slot
// holds one kernel.
const SpanRunTable kRuns = Whole<SpanRun>(ShadowRun);
const SpanFillTable kFills = Whole<SpanFill>(ShadowFill);
const SpanAlphaRunTable kAlphaRuns = Whole<SpanAlphaRun>(ShadowAlphaRun);
const SpanAlphaFillTable kAlphaFills = Whole<SpanAlphaFill>(ShadowAlphaFill);
const SpanRunTable kRunsMmx = Whole<SpanRun>(ShadowRunMmx);
const SpanFillTable kFillsMmx = Whole<SpanFill>(ShadowFillMmx);
const SpanAlphaRunTable kAlphaRunsMmx = Whole<SpanAlphaRun>(ShadowAlphaRunMmx);
const SpanAlphaFillTable kAlphaFillsMmx = Whole<SpanAlphaFill>(ShadowAlphaFillMmx);
const SpanRunTable kFadedRuns = Whole<SpanRun>(FadedShadowRun);
const SpanFillTable kFadedFills = Whole<SpanFill>(FadedShadowFill);
const SpanAlphaRunTable kFadedAlphaRuns = Whole<SpanAlphaRun>(FadedShadowAlphaRun);
const SpanAlphaFillTable kFadedAlphaFills = Whole<SpanAlphaFill>(FadedShadowAlphaFill);

// The fade is checked first, so faded shadows use the scalar faded kernels even on MMX processors.
// Spans with alpha bytes go to the second pair of tables.
void DrawShadow(CFrameInterface* source, const CIntRect& sourceRect, CFrameInterface* dest, const CIntRect& destRect,
                CBlitType* blitType, bool mmx) {
    if (SelectOpacityRow(blitType))
        DrawRleAlphaFrame(source, sourceRect, dest, destRect, {&kFadedRuns, &kFadedFills},
                          {&kFadedAlphaRuns, &kFadedAlphaFills}, 2, 2);
    else if (mmx)
        DrawRleAlphaFrame(source, sourceRect, dest, destRect, {&kRunsMmx, &kFillsMmx},
                          {&kAlphaRunsMmx, &kAlphaFillsMmx}, 2, 2);
    else
        DrawRleAlphaFrame(source, sourceRect, dest, destRect, {&kRuns, &kFills}, {&kAlphaRuns, &kAlphaFills}, 2, 2);
}

// Frames with alpha bands (8 bits) darken under every band by the band's alpha (a fifth less per step) as the
// 32-bit rule weighs an alpha; 8-bit destinations take the palette entry nearest to the darkened colour.
template <int Step, int DestSize> void ShadowBand(uint8_t* d, int n) {
    // Step 0 to 4 gives alpha 255, 204, 153, 102 and 51. keep is 255 minus the shadow weight: step
    // 0 gives 255 − 99 = 156, step 2 gives 255 − 59 = 196, and step 4 gives 255 − 19 = 236.
    constexpr int alpha = (5 - Step) * 51;
    constexpr int keep = 255 - ((alpha * kShadowStrength) >> 8);
    for (int i = 0; i < n; ++i, d += DestSize) {
        // An 8-bit pixel is an index: its palette colour is scaled by keep and mapped back to the
        // nearest index. The pixel is left alone when there is no palette, when the 565 table does
        // not hold 65536 entries, or when the index is 0.
        if constexpr (DestSize == 1) {
            const uint8_t* palette = GetBlitGamePalette();
            const std::vector<uint8_t>& nearest = Get565ToIndexTable();
            if (!palette || nearest.size() != 65536 || *d == 0)
                continue;
            // Palette entries are three bytes, so index i starts at byte 3 * i; the bytes go into
            // PackRGB565 in the order c[2], c[1], c[0].
            const uint8_t* c = palette + 3 * *d;
            *d = nearest[PackRGB565((c[2] * keep) >> 8, (c[1] * keep) >> 8, (c[0] * keep) >> 8)];
        } else {
            // Deeper destinations scale their first three bytes directly, and a four-byte pixel
            // also gets its fourth byte cleared.
            for (int k = 0; k < 3; ++k)
                d[k] = static_cast<uint8_t>((d[k] * keep) >> 8);
            if constexpr (DestSize == 4)
                d[3] = 0;
        }
    }
}
template <int Step, int DestSize> void ShadowBandRun(uint8_t* d, const uint8_t*, int n) {
    ShadowBand<Step, DestSize>(d, n);
}
template <int Step, int DestSize> void ShadowBandFill(uint8_t* d, uint32_t, int n) {
    ShadowBand<Step, DestSize>(d, n);
}
// One run table and one fill table per step, each holding that step's kernel in every slot.
template <int DestSize> struct SBandTables {
    SpanRunTable m_Runs[5] = {Whole<SpanRun>(ShadowBandRun<0, DestSize>), Whole<SpanRun>(ShadowBandRun<1, DestSize>),
                              Whole<SpanRun>(ShadowBandRun<2, DestSize>), Whole<SpanRun>(ShadowBandRun<3, DestSize>),
                              Whole<SpanRun>(ShadowBandRun<4, DestSize>)};
    SpanFillTable m_Fills[5] = {
        Whole<SpanFill>(ShadowBandFill<0, DestSize>), Whole<SpanFill>(ShadowBandFill<1, DestSize>),
        Whole<SpanFill>(ShadowBandFill<2, DestSize>), Whole<SpanFill>(ShadowBandFill<3, DestSize>),
        Whole<SpanFill>(ShadowBandFill<4, DestSize>)};
};
template <int DestSize>
void DrawBandShadow(CFrameInterface* source, const CIntRect& sourceRect, CFrameInterface* dest,
                    const CIntRect& destRect, CBlitType* blitType) {
    // Built on the first call, one per destination size, and reused afterwards.
    static const SBandTables<DestSize> tables;
    SRleTables steps[5];
    for (int i = 0; i < 5; ++i)
        steps[i] = {&tables.m_Runs[i], &tables.m_Fills[i]};
    // The planes drawer gets the blit type's opacity level and the five step tables; sources are 1
    // byte per pixel, destinations DestSize.
    DrawRleOpacityPlanes(source, sourceRect, dest, destRect, blitType->GetOpacityLevel(), steps, 1, DestSize);
}

} // namespace

void BlitShadow32To24(CFrameInterface* source, const CIntRect& sourceRect, CFrameInterface* dest,
                      const CIntRect& destRect, CBlitType* blitType) {
    // With no fade, row stays null and the alpha byte is used as it stands.
    const uint8_t* row = SelectOpacityRow(blitType) ? g_CurrentOpacityRow : nullptr;
    ForEachRow(source, sourceRect, dest, destRect, [row](uint8_t* d, const uint8_t* s, int width) {
        for (int x = 0; x < width; ++x, d += 3, s += 4) {
            const int a = row ? row[s[3]] : s[3];
            // Alphas below 8 leave the pixel untouched. Alpha 255 gives c = 255 − 99 = 156, so a
            // channel of 200 becomes 200 × 156 >> 8 = 121.
            if (a < 8)
                continue;
            const int c = 255 - ((a * kShadowStrength) >> 8);
            for (int k = 0; k < 3; ++k)
                d[k] = static_cast<uint8_t>((d[k] * c) >> 8);
        }
    });
}

void BlitShadowRle8To8(CFrameInterface* source, const CIntRect& sourceRect, CFrameInterface* dest,
                       const CIntRect& destRect, CBlitType* blitType) {
    // Band-coded 8-bit sources into 8, 24 and 32-bit destinations differ only in the destination
    // pixel size.
    DrawBandShadow<1>(source, sourceRect, dest, destRect, blitType);
}
void BlitShadowRle8To24(CFrameInterface* source, const CIntRect& sourceRect, CFrameInterface* dest,
                        const CIntRect& destRect, CBlitType* blitType) {
    DrawBandShadow<3>(source, sourceRect, dest, destRect, blitType);
}
void BlitShadowRle8To32(CFrameInterface* source, const CIntRect& sourceRect, CFrameInterface* dest,
                        const CIntRect& destRect, CBlitType* blitType) {
    DrawBandShadow<4>(source, sourceRect, dest, destRect, blitType);
}

void BlitShadow32To32(CFrameInterface* source, const CIntRect& sourceRect, CFrameInterface* dest,
                      const CIntRect& destRect, CBlitType* blitType) {
    const uint8_t* row = SelectOpacityRow(blitType) ? g_CurrentOpacityRow : nullptr;
    ForEachRow(source, sourceRect, dest, destRect, [row](uint8_t* d, const uint8_t* s, int width) {
        for (int x = 0; x < width; ++x, d += 4, s += 4) {
            const int a = row ? row[s[3]] : s[3];
            if (a < 8)
                continue;
            const int c = 255 - ((a * kShadowStrength) >> 8);
            for (int k = 0; k < 3; ++k)
                d[k] = static_cast<uint8_t>((d[k] * c) >> 8);
            // Only darkened pixels get their fourth byte cleared; skipped pixels keep theirs.
            d[3] = 0;
        }
    });
}

void BlitShadowRle16To16(CFrameInterface* source, const CIntRect& sourceRect, CFrameInterface* dest,
                         const CIntRect& destRect, CBlitType* blitType) {
    DrawShadow(source, sourceRect, dest, destRect, blitType, false);
}

void BlitShadowRle16To16Mmx(CFrameInterface* source, const CIntRect& sourceRect, CFrameInterface* dest,
                            const CIntRect& destRect, CBlitType* blitType) {
    DrawShadow(source, sourceRect, dest, destRect, blitType, true);
}

CBlitAsShadow::CBlitAsShadow() {
    // The MMX choice is made once, when the global object is built.
    RegisterBlitFunction(16, 4, 16, 0, GetCpuFeatures().HasMmx() ? BlitShadowRle16To16Mmx : BlitShadowRle16To16);
    RegisterBlitFunction(32, 0, 32, 0, BlitShadow32To32);
    // The other depths' translucent frames: 32 bits kept at 24, alpha bands at 8 (also on deeper screens).
    RegisterBlitFunction(32, 0, 24, 0, BlitShadow32To24);
    RegisterBlitFunction(8, 2, 8, 0, BlitShadowRle8To8);
    RegisterBlitFunction(8, 2, 24, 0, BlitShadowRle8To24);
    RegisterBlitFunction(8, 2, 32, 0, BlitShadowRle8To32);
}

CBlitAsShadow::~CBlitAsShadow() = default;

CBlitType* GetBlitAsShadow() {
    // A function-local static, so it is built on the first call and shared afterwards.
    static CBlitAsShadow blitType;
    return &blitType;
}
