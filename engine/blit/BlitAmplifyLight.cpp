// The amplify-light blit type: three lookup tables replace the multiply of every channel.
#include "engine/blit/BlitAmplifyLight.h"

#include "engine/blit/BlitBlackBias.h"
#include "engine/blit/BlitNormal.h"
#include "engine/blit/BlitTrans.h"
#include "engine/blit/CompressedRows.h"
#include "engine/blit/KernelRows.h"
#include "engine/blit/PixelArithmetic.h"
#include "engine/object/CpuFeatures.h"

#include <algorithm>
#include <array>
#include <cmath>

// Filled by the CBlitAmplifyLight constructor before it registers the kernels that read them
// through AmplifyRGB565; until then these arrays hold zeros, as static storage starts zeroed.
uint16_t AmplifyRedTable[32][32];
uint16_t AmplifyGreenTable[32][32];
uint16_t AmplifyBlueTable[32][32];

namespace {

// Replaces each of the n destination pixels with itself amplified by the matching source pixel;
// the pointers are bytes, so pixel i sits at offset 2 * i on both sides.
void AmplifyRun(uint8_t* d, const uint8_t* s, int n) {
    for (int i = 0; i < n; ++i)
        Store16(d + 2 * i, AmplifyRGB565(Load16(d + 2 * i), Load16(s + 2 * i)));
}
// Like AmplifyRun, but every pixel is amplified by one colour, the low 16 bits of v.
void AmplifyFill(uint8_t* d, uint32_t v, int n) {
    for (int i = 0; i < n; ++i)
        Store16(d + 2 * i, AmplifyRGB565(Load16(d + 2 * i), v & 0xFFFF));
}
// Kernel for translucent spans: it writes 0xFFFF to all n pixels and never reads the source or the
// alpha bytes, which is why WhiteFill may pass null for both.
void WhiteRun(uint8_t* d, const uint8_t*, const uint8_t*, int n) {
    for (int i = 0; i < n; ++i)
        Store16(d + 2 * i, 0xFFFF);
}
void WhiteFill(uint8_t* d, uint32_t, uint8_t, int n) {
    WhiteRun(d, nullptr, nullptr, n);
}

// Puts the same kernel in all 64 slots, so whichever slot a caller picks runs this one kernel.
template <typename Fn> constexpr std::array<Fn, 64> Whole(Fn kernel) {
    std::array<Fn, 64> table{};
    for (auto& entry : table)
        entry = kernel;
    return table;
}

const SpanRunTable kAmplifyRuns = Whole<SpanRun>(AmplifyRun);
const SpanFillTable kAmplifyFills = Whole<SpanFill>(AmplifyFill);
const SpanAlphaRunTable kWhiteRuns = Whole<SpanAlphaRun>(WhiteRun);
const SpanAlphaFillTable kWhiteFills = Whole<SpanAlphaFill>(WhiteFill);

// Opaque spans amplify, but when SelectOpacityRow reports a fade they switch to the shared opacity
// kernels, so a faded amplify draws as a plain opacity blend; translucent spans always turn white.
// The closing 2, 2 are the bytes per source and destination pixel.
void DrawAmplified(CFrameInterface* source, const CIntRect& sourceRect, CFrameInterface* dest, const CIntRect& destRect,
                   CBlitType* blitType, bool mmx) {
    SRleTables main{&kAmplifyRuns, &kAmplifyFills};
    if (SelectOpacityRow(blitType))
        main = mmx ? SRleTables{&OpacityRun16Mmx, &OpacityFill16Mmx} : SRleTables{&OpacityRun16, &OpacityFill16};
    DrawRleAlphaFrame(source, sourceRect, dest, destRect, main, {&kWhiteRuns, &kWhiteFills}, 2, 2);
}

} // namespace

// Both entry points use the same amplify and white kernels; the flag only picks which opacity
// kernels a faded blit uses.
void BlitAmplifyRle16To16(CFrameInterface* source, const CIntRect& sourceRect, CFrameInterface* dest,
                          const CIntRect& destRect, CBlitType* blitType) {
    DrawAmplified(source, sourceRect, dest, destRect, blitType, false);
}

void BlitAmplifyRle16To16Mmx(CFrameInterface* source, const CIntRect& sourceRect, CFrameInterface* dest,
                             const CIntRect& destRect, CBlitType* blitType) {
    DrawAmplified(source, sourceRect, dest, destRect, blitType, true);
}

CBlitAmplifyLight::CBlitAmplifyLight() {
    for (int d = 0; d < 32; ++d)
        for (int s = 0; s < 32; ++s) {
            // v = d + d * s / 31, rounded and capped at 31: d 10 with s 15 gives floor(25.34) = 25
            // → wait, 10 + 4.84 + 0.5 = 15.34, so 15; d 10 with s 31 gives 20; d 20 with s 31
            // gives 40, capped to 31; s 0 leaves d unchanged.
            const int v = std::min(31, static_cast<int>(std::floor(d + d * s / 31.0 + 0.5)));
            // Each entry is pre-shifted into its 565 field, so AmplifyRGB565 only has to OR three
            // lookups; green shifted by 6 fills the top five bits of its six-bit field.
            AmplifyRedTable[d][s] = static_cast<uint16_t>(v << 11);
            AmplifyGreenTable[d][s] = static_cast<uint16_t>(v << 6);
            AmplifyBlueTable[d][s] = static_cast<uint16_t>(v);
        }
    CBlitType* normal = GetBlitNormal();
    const bool mmx = GetCpuFeatures().HasMmx();
    RegisterBlitFunction(8, 0, 8, 0, BlitBlackBias8To8);
    // Without MMX the plain 16-bit pair copies through the kernel "Normal" already registered.
    RegisterBlitFunction(16, 0, 16, 0, mmx ? BlitBlackBias16To16Mmx : normal->FindBlitFunction(16, 0, 16, 0));
    RegisterBlitFunction(24, 0, 24, 0, BlitTrans24To24);
    RegisterBlitFunction(32, 0, 24, 0, BlitTrans32To24);
    RegisterBlitFunction(32, 0, 32, 0, normal->FindBlitFunction(32, 0, 32, 0));
    RegisterBlitFunction(8, 2, 8, 0, BlitBlackBiasRle8To8);
    // The amplify kernels are registered only for this pair; the other pairs use black-bias or
    // "Transparent Mask" kernels.
    RegisterBlitFunction(16, 4, 16, 0, mmx ? BlitAmplifyRle16To16Mmx : BlitAmplifyRle16To16);
    RegisterBlitFunction(24, 4, 24, 0, BlitTransRle24To24);
}

CBlitAmplifyLight::~CBlitAmplifyLight() = default;

CBlitType* GetBlitAmplifyLight() {
    static CBlitAmplifyLight blitType;
    return &blitType;
}
