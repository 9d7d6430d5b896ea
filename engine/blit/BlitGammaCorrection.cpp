// The brightness-correcting and 555 screen blit types. Every pixel is corrected by the same one-pixel rule,
// whatever its address; compressed 16-bit sprites draw through all five (opaque runs corrected, translucent
// runs blended with the corrected colour by their alpha).
#include "engine/blit/BlitGammaCorrection.h"

#include "engine/blit/BlitNormal.h"
#include "engine/blit/BlitTransBlendColor.h"
#include "engine/blit/ColorTables.h"
#include "engine/blit/CompressedRows.h"
#include "engine/blit/KernelRows.h"
#include "engine/blit/PixelArithmetic.h"

#include <algorithm>
#include <array>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

using EKind = CBlitGammaCorrectionBase::EKind;

// A static cast with no check: blitType must be one of the correcting types, which is true of
// every blit type that registers these kernels.
const CBlitGammaCorrectionBase& Correction(CBlitType* blitType) {
    return *static_cast<const CBlitGammaCorrectionBase*>(blitType);
}

// The 555 form of the 565 blend: every channel moves by floor((s - d) x (w >> 3) / 32).
uint16_t Blend555(uint32_t d, uint32_t s, int w) {
    // w >> 3 brings 0..255 down to 0..31. Channel 10 towards 30 at w 255 moves by (20 × 31) >> 5 =
    // 19, to 29; 30 towards 10 moves by −620 >> 5 = −20, to 10.
    const int w5 = w >> 3;
    int result = 0;
    // Shifts 0, 5 and 10 cover the three five-bit fields; bit 15 is never set.
    for (int shift = 0; shift <= 10; shift += 5) {
        const int cd = static_cast<int>((d >> shift) & 0x1F);
        const int cs = static_cast<int>((s >> shift) & 0x1F);
        result |= (cd + (((cs - cd) * w5) >> 5)) << shift;
    }
    return static_cast<uint16_t>(result);
}

void Gamma16To16(CFrameInterface* source, const CIntRect& sourceRect, CFrameInterface* dest, const CIntRect& destRect,
                 CBlitType* blitType) {
    const CBlitGammaCorrectionBase& g = Correction(blitType);
    // Faded the way "Normal" fades 16-bit copies: the corrected colour blended by the opacity byte.
    const int w = SelectOpacityRow(blitType) ? blitType->GetOpacityByte() : -1;
    ForEachRow(source, sourceRect, dest, destRect, [&g, w](uint8_t* d, const uint8_t* s, int width) {
        for (int x = 0; x < width; ++x) {
            // The source is corrected before any blend; w −1 stores it as it is.
            const uint16_t pixel = g.Correct565(Load16(s + 2 * x));
            Store16(d + 2 * x, w < 0 ? pixel : BlendRGB565(Load16(d + 2 * x), pixel, w));
        }
    });
}

// 32 into 24 bits: when faded, as "Normal" does it (alpha 0 to 5 left alone, row[alpha] below 251 blended).
void Gamma32To24(CFrameInterface* source, const CIntRect& sourceRect, CFrameInterface* dest, const CIntRect& destRect,
                 CBlitType* blitType) {
    const CBlitGammaCorrectionBase& g = Correction(blitType);
    const uint8_t* row = SelectOpacityRow(blitType) ? g_CurrentOpacityRow : nullptr;
    ForEachRow(source, sourceRect, dest, destRect, [&g, row](uint8_t* d, const uint8_t* s, int width) {
        for (int x = 0; x < width; ++x, d += 3, s += 4) {
            // Unfaded, w is 256, so every pixel is copied corrected and alpha is ignored. Faded,
            // alpha 0 to 5 skips the pixel; otherwise row[alpha] is the weight, and 251 or more
            // still copies.
            const int w = row ? (s[3] <= 5 ? -1 : row[s[3]]) : 256;
            if (w < 0)
                continue;
            for (int k = 0; k < 3; ++k) {
                const int c = g.Correct8(s[k]);
                d[k] = static_cast<uint8_t>(w >= 251 ? c : BlendChannel888Rounded(d[k], c, w));
            }
        }
    });
}

void Gamma16To32(CFrameInterface* source, const CIntRect& sourceRect, CFrameInterface* dest, const CIntRect& destRect,
                 CBlitType* blitType) {
    const CBlitGammaCorrectionBase& g = Correction(blitType);
    // No fade is applied on this pair; Expand565 writes four bytes per pixel.
    ForEachRow(source, sourceRect, dest, destRect, [&g](uint8_t* d, const uint8_t* s, int width) {
        for (int x = 0; x < width; ++x)
            Expand565(g.Correct565(Load16(s + 2 * x)), d + 4 * x);
    });
}

template <int SourceSize, bool To555Layout>
void GammaTo16(CFrameInterface* source, const CIntRect& sourceRect, CFrameInterface* dest, const CIntRect& destRect,
               CBlitType* blitType) {
    const CBlitGammaCorrectionBase& g = Correction(blitType);
    ForEachRow(source, sourceRect, dest, destRect, [&g](uint8_t* d, const uint8_t* s, int width) {
        // Bytes s[2], s[1] and s[0] are corrected one at a time and packed through the 555 or 565
        // table; a fourth source byte is skipped by the stride.
        for (int x = 0; x < width; ++x, s += SourceSize) {
            const int r = g.Correct8(s[2]), gr = g.Correct8(s[1]), b = g.Correct8(s[0]);
            Store16(d + 2 * x, To555Layout ? TableRGB555(r, gr, b) : TableRGB565(r, gr, b));
        }
    });
}

template <int SourceSize, int DestSize>
void Gamma8Bit(CFrameInterface* source, const CIntRect& sourceRect, CFrameInterface* dest, const CIntRect& destRect,
               CBlitType* blitType) {
    const CBlitGammaCorrectionBase& g = Correction(blitType);
    ForEachRow(source, sourceRect, dest, destRect, [&g](uint8_t* d, const uint8_t* s, int width) {
        // Every channel is corrected on its own; only the 24-into-32 case writes a fourth byte,
        // which is 0.
        for (int x = 0; x < width; ++x, d += DestSize, s += SourceSize) {
            for (int k = 0; k < 3; ++k)
                d[k] = static_cast<uint8_t>(g.Correct8(s[k]));
            if (SourceSize == 3 && DestSize == 4)
                d[3] = 0;
        }
    });
}

// 32 into 32 bits: every byte, the fourth included, is combined with the matching byte of the colour SetAmount
// wrote to BlendColor (taken from this type's own amount, so that another writer of BlendColor cannot change
// it): a saturating add when brightening, floor(byte x colour / 256) when darkening.
void Gamma32To32(CFrameInterface* source, const CIntRect& sourceRect, CFrameInterface* dest, const CIntRect& destRect,
                 CBlitType* blitType) {
    const CBlitGammaCorrectionBase& g = Correction(blitType);
    const bool increase = g.GetKind() == EKind::kIncrease;
    // Brightening adds the amount; darkening multiplies by 255 − amount. Amount 64 darkening gives
    // level 191, so a byte of 200 becomes 200 × 191 >> 8 = 149.
    const uint32_t level = static_cast<uint32_t>(increase ? g.GetAmount() : 255 - g.GetAmount());
    // The top byte is 0xFF, so the fourth byte of each pixel always saturates to 255 when
    // brightening and becomes s × 255 >> 8 when darkening (255 becomes 254).
    const uint32_t colour = 0xFF000000u | level << 16 | level << 8 | level;
    ForEachRow(source, sourceRect, dest, destRect, [increase, colour](uint8_t* d, const uint8_t* s, int width) {
        const int bytes = 4 * width;
        int x = 0;
#if defined(__SSE2__)
        // Sixteen bytes at a time: four pixels, each with the colour's four bytes. A whole screen goes through
        // here on every frame of a fade.
        const __m128i pattern = _mm_set1_epi32(static_cast<int>(colour));
        const __m128i zero = _mm_setzero_si128();
        // The colour repeats every four bytes, so the low eight bytes widened to 16-bit lanes line
        // up with the pixel bytes of both halves of v and serve as the factor for each.
        const __m128i factor = _mm_unpacklo_epi8(pattern, zero);
        for (; x + 16 <= bytes; x += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x));
            __m128i out;
            if (increase) {
                out = _mm_adds_epu8(v, pattern);
            } else {
                // Products are at most 255 × 255 = 65025, which fits an unsigned 16-bit lane; the
                // logical shift keeps them unsigned, and the results of 254 or less pack without
                // clamping.
                const __m128i low = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(v, zero), factor), 8);
                const __m128i high = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(v, zero), factor), 8);
                out = _mm_packus_epi16(low, high);
            }
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), out);
        }
#endif
        // Finishes the bytes after the last full 16 bytes, or every byte without SSE2. x starts at
        // a multiple of 16, so x & 3 still picks the colour byte for that position in the pixel,
        // giving the same results as the vector path.
        for (; x < bytes; ++x) {
            const int c = static_cast<int>((colour >> (8 * (x & 3))) & 0xFF);
            d[x] = static_cast<uint8_t>(increase ? std::min(255, s[x] + c) : (s[x] * c) >> 8);
        }
    });
}

void Palette8To555(CFrameInterface* source, const CIntRect& sourceRect, CFrameInterface* dest, const CIntRect& destRect,
                   CBlitType*) {
    // The index is mapped straight through g_PaletteTo555, with no correction.
    ForEachRow(source, sourceRect, dest, destRect, [](uint8_t* d, const uint8_t* s, int width) {
        for (int x = 0; x < width; ++x)
            Store16(d + 2 * x, g_PaletteTo555[s[x]]);
    });
}

void Gamma16To555(CFrameInterface* source, const CIntRect& sourceRect, CFrameInterface* dest, const CIntRect& destRect,
                  CBlitType* blitType) {
    const CBlitGammaCorrectionBase& g = Correction(blitType);
    // Same fade rule as Gamma16To16, with the blend done in the 555 layout.
    const int w = SelectOpacityRow(blitType) ? blitType->GetOpacityByte() : -1;
    ForEachRow(source, sourceRect, dest, destRect, [&g, w](uint8_t* d, const uint8_t* s, int width) {
        for (int x = 0; x < width; ++x) {
            const uint16_t pixel = g.Correct565To555(Load16(s + 2 * x));
            Store16(d + 2 * x, w < 0 ? pixel : Blend555(Load16(d + 2 * x), pixel, w));
        }
    });
}

void Truncate32To555(CFrameInterface* source, const CIntRect& sourceRect, CFrameInterface* dest,
                     const CIntRect& destRect, CBlitType*) {
    ForEachRow(source, sourceRect, dest, destRect, [](uint8_t* d, const uint8_t* s, int width) {
        // Keeps the top five bits of each byte: 64, 128, 255 in s[2], s[1], s[0] give 8 × 1024 +
        // 16 × 32 + 31 = 8735.
        for (int x = 0; x < width; ++x, s += 4)
            Store16(d + 2 * x, static_cast<uint16_t>((s[2] >> 3) * 1024 + (s[1] >> 3) * 32 + (s[0] >> 3)));
    });
}

// The compressed kernels' span tables read the correction of the blit type being drawn.
const CBlitGammaCorrectionBase* g_RunCorrection = nullptr;

// Reads g_RunCorrection, which is set only while GammaRle16To16 is running.
template <bool To555Layout> uint16_t CorrectRun(uint32_t pixel) {
    return To555Layout ? g_RunCorrection->Correct565To555(pixel) : g_RunCorrection->Correct565(pixel);
}
// g_RunOpacity is -1 for an opaque blit, else the opacity byte: opaque runs then blend by it and translucent
// runs by row[alpha], as "Normal" fades compressed sprites.
int g_RunOpacity = -1;

template <bool To555Layout> uint16_t BlendRun(uint32_t d, uint32_t s, int a) {
    return To555Layout ? Blend555(d, s, a) : BlendRGB565(d, s, a);
}

// The source is corrected, then stored as it is or blended by the opacity byte.
template <bool To555Layout> void OpaqueRun(uint8_t* d, const uint8_t* s, int n) {
    for (int i = 0; i < n; ++i) {
        const uint16_t pixel = CorrectRun<To555Layout>(Load16(s + 2 * i));
        Store16(d + 2 * i, g_RunOpacity < 0 ? pixel : BlendRun<To555Layout>(Load16(d + 2 * i), pixel, g_RunOpacity));
    }
}
// One colour per fill, so it is corrected once, before the loop.
template <bool To555Layout> void OpaqueFill(uint8_t* d, uint32_t v, int n) {
    const uint16_t pixel = CorrectRun<To555Layout>(v & 0xFFFF);
    for (int i = 0; i < n; ++i)
        Store16(d + 2 * i, g_RunOpacity < 0 ? pixel : BlendRun<To555Layout>(Load16(d + 2 * i), pixel, g_RunOpacity));
}
// Unfaded, the alpha is used as it stands; faded, it goes through the opacity row chosen by
// SelectOpacityRow.
template <bool To555Layout> int RunWeight(int alpha) {
    return g_RunOpacity < 0 ? alpha : g_CurrentOpacityRow[alpha];
}
template <bool To555Layout> void AlphaRun(uint8_t* d, const uint8_t* s, const uint8_t* a, int n) {
    for (int i = 0; i < n; ++i)
        Store16(d + 2 * i, BlendRun<To555Layout>(Load16(d + 2 * i), CorrectRun<To555Layout>(Load16(s + 2 * i)),
                                                 RunWeight<To555Layout>(a[i])));
}
// Every pixel blends with the same corrected colour and the same weight.
template <bool To555Layout> void AlphaFill(uint8_t* d, uint32_t v, uint8_t a, int n) {
    const uint16_t pixel = CorrectRun<To555Layout>(v & 0xFFFF);
    for (int i = 0; i < n; ++i)
        Store16(d + 2 * i, BlendRun<To555Layout>(Load16(d + 2 * i), pixel, RunWeight<To555Layout>(a)));
}

template <typename Fn> constexpr std::array<Fn, 64> Whole(Fn kernel) {
    std::array<Fn, 64> table{};
    for (auto& entry : table)
        entry = kernel;
    return table;
}

// Static inline members, so each layout's four tables are built once and shared by every call.
template <bool To555Layout> struct SRunTables {
    static inline const SpanRunTable kRuns = Whole<SpanRun>(OpaqueRun<To555Layout>);
    static inline const SpanFillTable kFills = Whole<SpanFill>(OpaqueFill<To555Layout>);
    static inline const SpanAlphaRunTable kAlphaRuns = Whole<SpanAlphaRun>(AlphaRun<To555Layout>);
    static inline const SpanAlphaFillTable kAlphaFills = Whole<SpanAlphaFill>(AlphaFill<To555Layout>);
};

template <bool To555Layout>
void GammaRle16To16(CFrameInterface* source, const CIntRect& sourceRect, CFrameInterface* dest,
                    const CIntRect& destRect, CBlitType* blitType) {
    // Both globals must be set before the span kernels run. Only g_RunCorrection is cleared
    // afterwards; g_RunOpacity is set again on the next call.
    g_RunCorrection = &Correction(blitType);
    g_RunOpacity = SelectOpacityRow(blitType) ? blitType->GetOpacityByte() : -1;
    using Tables = SRunTables<To555Layout>;
    DrawRleAlphaFrame(source, sourceRect, dest, destRect, {&Tables::kRuns, &Tables::kFills},
                      {&Tables::kAlphaRuns, &Tables::kAlphaFills}, 2, 2);
    g_RunCorrection = nullptr;
}

// The brightening type keeps "Normal"'s kernel for 24 into 16 bits, so that pair is not
// brightened; the darkening type corrects it. 8-bit sources always draw through "Normal".
void RegisterNative(CBlitType& type, bool increase) {
    CBlitType* normal = GetBlitNormal();
    type.RegisterBlitFunction(8, 0, 16, 0, normal->FindBlitFunction(8, 0, 16, 0));
    type.RegisterBlitFunction(16, 0, 16, 0, Gamma16To16);
    type.RegisterBlitFunction(16, 0, 32, 0, Gamma16To32);
    type.RegisterBlitFunction(24, 0, 16, 0, increase ? normal->FindBlitFunction(24, 0, 16, 0) : GammaTo16<3, false>);
    type.RegisterBlitFunction(24, 0, 24, 0, Gamma8Bit<3, 3>);
    type.RegisterBlitFunction(24, 0, 32, 0, Gamma8Bit<3, 4>);
    type.RegisterBlitFunction(32, 0, 16, 0, GammaTo16<4, false>);
    type.RegisterBlitFunction(32, 0, 24, 0, Gamma32To24);
    type.RegisterBlitFunction(32, 0, 32, 0, Gamma32To32);
    type.RegisterBlitFunction(16, 4, 16, 0, GammaRle16To16<false>);
}

// The plain 555 type truncates 32-bit sources; the correcting ones correct them. With no
// correction, GammaTo16<3, true> stores each channel unchanged.
void Register555(CBlitType& type, bool correcting) {
    type.RegisterBlitFunction(8, 0, 16, 0, Palette8To555);
    type.RegisterBlitFunction(16, 0, 16, 0, Gamma16To555);
    type.RegisterBlitFunction(24, 0, 16, 0, GammaTo16<3, true>);
    type.RegisterBlitFunction(32, 0, 16, 0, correcting ? GammaTo16<4, true> : Truncate32To555);
    type.RegisterBlitFunction(16, 4, 16, 0, GammaRle16To16<true>);
}

} // namespace

CBlitGammaCorrectionBase::~CBlitGammaCorrectionBase() = default;

void CBlitGammaCorrectionBase::SetAmount(int amount) {
    // Negative amounts become 0, and anything above 254 becomes 255. Amount 100 gives a five-bit
    // offset of 12 and a six-bit green offset of 25, and when darkening BlendColor becomes
    // 0xFF9B9B9B (255 − 100 = 155 in each low byte).
    m_Amount = amount < 0 ? 0 : amount > 254 ? 255 : amount;
    m_Offset5 = m_Amount >> 3;
    m_Offset6 = m_Amount >> 2;
    const uint32_t c = static_cast<uint32_t>(m_Kind == EKind::kDecrease ? 255 - m_Amount : m_Amount);
    BlendColor = 0xFF000000u | c << 16 | c << 8 | c;
}

uint16_t CBlitGammaCorrectionBase::Correct565(uint32_t pixel) const {
    int r = static_cast<int>(pixel >> 11), g = static_cast<int>((pixel >> 5) & 0x3F),
        b = static_cast<int>(pixel & 0x1F);
    // Each channel moves by its offset and is clamped to its field: with offset5 12, red 25
    // brightens to 31 and darkens to 13. With no correction the pixel is repacked unchanged.
    if (m_Kind == EKind::kIncrease) {
        r = std::min(31, r + m_Offset5);
        g = std::min(63, g + m_Offset6);
        b = std::min(31, b + m_Offset5);
    } else if (m_Kind == EKind::kDecrease) {
        r = std::max(0, r - m_Offset5);
        g = std::max(0, g - m_Offset6);
        b = std::max(0, b - m_Offset5);
    }
    return static_cast<uint16_t>(r << 11 | g << 5 | b);
}

int CBlitGammaCorrectionBase::Correct8(int channel) const {
    if (m_Kind == EKind::kIncrease)
        return std::min(255, channel + m_Amount);
    if (m_Kind == EKind::kDecrease)
        return channel * (255 - m_Amount) / 256;
    return channel;
}

uint16_t CBlitGammaCorrectionBase::Correct565To555(uint32_t pixel) const {
    // The pixel is converted to 555 first, so all three five-bit channels, green included, move by
    // the five-bit offset.
    const uint16_t plain = To555(pixel);
    if (m_Kind == EKind::kNone)
        return plain;
    int result = 0;
    for (int shift = 0; shift <= 10; shift += 5) {
        const int c = (plain >> shift) & 0x1F;
        result |= (m_Kind == EKind::kIncrease ? std::min(31, c + m_Offset5) : std::max(0, c - m_Offset5)) << shift;
    }
    return static_cast<uint16_t>(result);
}

CBlitNormalWithIncreasedGammaCorrection::CBlitNormalWithIncreasedGammaCorrection()
    : CBlitGammaCorrectionBase(EKind::kIncrease) {
    RegisterNative(*this, true);
}
CBlitNormalWithDecreasedGammaCorrection::CBlitNormalWithDecreasedGammaCorrection()
    : CBlitGammaCorrectionBase(EKind::kDecrease) {
    RegisterNative(*this, false);
}
CBlitNormalTo555::CBlitNormalTo555() : CBlitGammaCorrectionBase(EKind::kNone) {
    Register555(*this, false);
}
CBlitNormalWithIncreasedGammaCorrectionTo555::CBlitNormalWithIncreasedGammaCorrectionTo555()
    : CBlitGammaCorrectionBase(EKind::kIncrease) {
    Register555(*this, true);
}
CBlitNormalWithDecreasedGammaCorrectionTo555::CBlitNormalWithDecreasedGammaCorrectionTo555()
    : CBlitGammaCorrectionBase(EKind::kDecrease) {
    Register555(*this, true);
}

// Each getter builds its object on first use; SelectScreenBlitType changes the amount and opacity
// of these shared objects on every call.
CBlitGammaCorrectionBase* GetBlitIncreasedGamma() {
    static CBlitNormalWithIncreasedGammaCorrection blitType;
    return &blitType;
}
CBlitGammaCorrectionBase* GetBlitDecreasedGamma() {
    static CBlitNormalWithDecreasedGammaCorrection blitType;
    return &blitType;
}
CBlitGammaCorrectionBase* GetBlitNormalTo555() {
    static CBlitNormalTo555 blitType;
    return &blitType;
}
CBlitGammaCorrectionBase* GetBlitIncreasedGammaTo555() {
    static CBlitNormalWithIncreasedGammaCorrectionTo555 blitType;
    return &blitType;
}
CBlitGammaCorrectionBase* GetBlitDecreasedGammaTo555() {
    static CBlitNormalWithDecreasedGammaCorrectionTo555 blitType;
    return &blitType;
}

CBlitType* SelectScreenBlitType(CBlitType* requested, float brightness, bool display555) {
    // Only "Normal" is ever replaced; every other blit type is returned unchanged.
    if (requested != GetBlitNormal())
        return requested;
    // Brightening scales by 128 and darkening by 255: brightness 1.5 gives 64, while 0.5 first
    // gives −64, then −127.5, which truncates to −127.
    int a = static_cast<int>((brightness - 1.0f) * 128.0f);
    if (a < 0)
        a = static_cast<int>((brightness - 1.0f) * 255.0f);
    // Below 8 the 555 offset (amount >> 3) would be 0; in 565, green's offset (amount >> 2) is
    // already 1 at 4.
    const int threshold = display555 ? 8 : 4;
    CBlitGammaCorrectionBase* chosen = nullptr;
    if (a >= threshold) {
        chosen = display555 ? GetBlitIncreasedGammaTo555() : GetBlitIncreasedGamma();
        chosen->SetAmount(a);
    } else if (a <= -threshold) {
        chosen = display555 ? GetBlitDecreasedGammaTo555() : GetBlitDecreasedGamma();
        chosen->SetAmount(-a);
    } else if (display555) {
        chosen = GetBlitNormalTo555();
    } else {
        return requested;
    }
    // The substitute draws with the opacity "Normal" was given.
    chosen->SetOpacity(requested->GetOpacity());
    return chosen;
}
