// The "Transparent Mask" blit type and its kernels for plain sources. The two alpha kernels (32 into 32 and
// 32 into 16 bits) run eight or four pixels at a time with SSE2; the plain forms below compute the same bytes.
#include "engine/blit/BlitTrans.h"

#include "engine/blit/ColorTables.h"
#include "engine/blit/KernelRows.h"
#include "engine/blit/PixelArithmetic.h"
#include "engine/frames/Palette.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// 32-bit over 32-bit, all four bytes: weight below 4 keeps, 251 and above copies, otherwise every byte moves
// by floor((s - d) x (a >> 1) / 128).
inline void Trans32Pixel(uint8_t* d, const uint8_t* s, int a) {
    if (a < 4)
        return;
    if (a >= 251) {
        std::memcpy(d, s, 4);
        return;
    }
    const int w = a >> 1;
    for (int k = 0; k < 4; ++k)
        d[k] = static_cast<uint8_t>(d[k] + (((s[k] - d[k]) * w) >> 7));
}

// The quantisation of the colour tables, computed: round(x / 255 x 31) and round(x / 255 x 63).
inline int Quantise5(int x) {
    return ((62 * x + 255) * 257) >> 17;
}
inline int Quantise6(int x) {
    return ((126 * x + 255) * 257) >> 17;
}

// 32-bit over 565: the destination widened to 8 bits, moved by the rounded blend with weight
// (255 a + 255) >> 8 (which is a) and packed again; alpha 0 writes the destination back unchanged.
inline void Trans32To16Pixel(uint8_t* d, const uint8_t* s) {
    const uint16_t dv = Load16(d);
    const int db = g_Expand5To8[dv & 0x1F];
    const int dg = g_Expand6To8[(dv >> 5) & 0x3F];
    const int dr = g_Expand5To8[dv >> 11];
    const int w = (255 * s[3] + 255) >> 8;
    const int b = BlendChannel888Rounded(db, s[0], w);
    const int g = BlendChannel888Rounded(dg, s[1], w);
    const int r = BlendChannel888Rounded(dr, s[2], w);
    Store16(d, static_cast<uint16_t>(Quantise5(r) << 11 | Quantise6(g) << 5 | Quantise5(b)));
}

#if defined(__SSE2__)

// Each 16-bit lane widened from 5 bits to 8: round(x x 255 / 31), with the table's one exception at 11.
inline __m128i Expand5(__m128i x) {
    const __m128i e = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(x, _mm_set1_epi16(527)), _mm_set1_epi16(23)), 6);
    return _mm_sub_epi16(e, _mm_cmpeq_epi16(x, _mm_set1_epi16(11)));
}
inline __m128i Expand6(__m128i x) {
    return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(x, _mm_set1_epi16(259)), _mm_set1_epi16(33)), 6);
}
inline __m128i Pack5(__m128i x) {
    const __m128i n = _mm_add_epi16(_mm_mullo_epi16(x, _mm_set1_epi16(62)), _mm_set1_epi16(255));
    return _mm_srli_epi16(_mm_mulhi_epu16(n, _mm_set1_epi16(257)), 1);
}
inline __m128i Pack6(__m128i x) {
    const __m128i n = _mm_add_epi16(_mm_mullo_epi16(x, _mm_set1_epi16(126)), _mm_set1_epi16(255));
    return _mm_srli_epi16(_mm_mulhi_epu16(n, _mm_set1_epi16(257)), 1);
}

// d + trunc(((s - d) x w + 255) / 256) per 16-bit lane, with |s - d| x w computed unsigned so it never
// overflows: for s >= d that is (p + 255) >> 8, for s < d it is -((p - 255) >> 8) with p - 255 floored at 0.
inline __m128i BlendRounded(__m128i d, __m128i s, __m128i w) {
    const __m128i negative = _mm_cmpgt_epi16(d, s);
    const __m128i diff = _mm_sub_epi16(s, d);
    const __m128i magnitude = _mm_sub_epi16(_mm_xor_si128(diff, negative), negative);
    const __m128i p = _mm_mullo_epi16(magnitude, w);
    const __m128i up = _mm_srli_epi16(_mm_add_epi16(p, _mm_set1_epi16(255)), 8);
    const __m128i down = _mm_srli_epi16(_mm_subs_epu16(p, _mm_set1_epi16(255)), 8);
    const __m128i step =
        _mm_or_si128(_mm_andnot_si128(negative, up), _mm_and_si128(negative, _mm_sub_epi16(_mm_setzero_si128(), down)));
    return _mm_add_epi16(d, step);
}

#endif

} // namespace

void Trans32To32Row(uint8_t* d, const uint8_t* s, int width, int opacity) {
    int x = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i o = _mm_set1_epi32(opacity);
    const __m128i four = _mm_set1_epi32(4);
    const __m128i high = _mm_set1_epi32(250);
    for (; x + 4 <= width; x += 4, d += 16, s += 16) {
        const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
        __m128i a = _mm_srli_epi32(sv, 24);
        if (opacity >= 0)
            a = _mm_srli_epi32(_mm_mullo_epi16(a, o), 8);
        const __m128i keep = _mm_cmplt_epi32(a, four);
        const int keepBits = _mm_movemask_epi8(keep);
        if (keepBits == 0xFFFF)
            continue;
        const __m128i copy = _mm_cmpgt_epi32(a, high);
        if (_mm_movemask_epi8(copy) == 0xFFFF) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d), sv);
            continue;
        }
        const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
        __m128i w = _mm_srli_epi32(a, 1);
        w = _mm_or_si128(w, _mm_slli_epi32(w, 16));
        const __m128i dlo = _mm_unpacklo_epi8(dv, zero);
        const __m128i dhi = _mm_unpackhi_epi8(dv, zero);
        const __m128i lo = _mm_add_epi16(
            dlo, _mm_srai_epi16(
                     _mm_mullo_epi16(_mm_sub_epi16(_mm_unpacklo_epi8(sv, zero), dlo), _mm_unpacklo_epi32(w, w)), 7));
        const __m128i hi = _mm_add_epi16(
            dhi, _mm_srai_epi16(
                     _mm_mullo_epi16(_mm_sub_epi16(_mm_unpackhi_epi8(sv, zero), dhi), _mm_unpackhi_epi32(w, w)), 7));
        __m128i result = _mm_packus_epi16(lo, hi);
        result = _mm_or_si128(_mm_and_si128(copy, sv), _mm_andnot_si128(copy, result));
        result = _mm_or_si128(_mm_and_si128(keep, dv), _mm_andnot_si128(keep, result));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d), result);
    }
#endif
    for (; x < width; ++x, d += 4, s += 4)
        Trans32Pixel(d, s, opacity >= 0 ? (s[3] * opacity) >> 8 : s[3]);
}

void Trans32To16Row(uint8_t* d, const uint8_t* s, int width) {
    int x = 0;
#if defined(__SSE2__)
    const __m128i byte = _mm_set1_epi32(0xFF);
    for (; x + 8 <= width; x += 8, d += 16, s += 32) {
        const __m128i s0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
        const __m128i s1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 16));
        const __m128i a = _mm_packs_epi32(_mm_srli_epi32(s0, 24), _mm_srli_epi32(s1, 24));
        // Alpha 0 writes every pixel back unchanged.
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(a, _mm_setzero_si128())) == 0xFFFF)
            continue;
        const __m128i sb = _mm_packs_epi32(_mm_and_si128(s0, byte), _mm_and_si128(s1, byte));
        const __m128i sg =
            _mm_packs_epi32(_mm_and_si128(_mm_srli_epi32(s0, 8), byte), _mm_and_si128(_mm_srli_epi32(s1, 8), byte));
        const __m128i sr =
            _mm_packs_epi32(_mm_and_si128(_mm_srli_epi32(s0, 16), byte), _mm_and_si128(_mm_srli_epi32(s1, 16), byte));
        const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
        const __m128i db = Expand5(_mm_and_si128(dv, _mm_set1_epi16(0x1F)));
        const __m128i dg = Expand6(_mm_and_si128(_mm_srli_epi16(dv, 5), _mm_set1_epi16(0x3F)));
        const __m128i dr = Expand5(_mm_srli_epi16(dv, 11));
        const __m128i b = Pack5(BlendRounded(db, sb, a));
        const __m128i g = Pack6(BlendRounded(dg, sg, a));
        const __m128i r = Pack5(BlendRounded(dr, sr, a));
        const __m128i out = _mm_or_si128(_mm_or_si128(_mm_slli_epi16(r, 11), _mm_slli_epi16(g, 5)), b);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d), out);
    }
#endif
    for (; x < width; ++x, d += 2, s += 4)
        Trans32To16Pixel(d, s);
}

const uint8_t* ChoosePaletteFor8BitSource(CFrameInterface* source, CBlitType* blitType) {
    const std::vector<uint8_t>& own = blitType->GetPalette();
    if (own.size() >= 768)
        return own.data();
    if (const CPalette* palette = source->GetPalette())
        if (palette->GetKind() == CPalette::kColors256 && palette->HasData())
            return palette->GetData();
    return GetBlitGamePalette();
}

void BlitTrans8To8(CFrameInterface* source, const CIntRect& sourceRect, CFrameInterface* dest, const CIntRect& destRect,
                   CBlitType*) {
    ForEachRow(source, sourceRect, dest, destRect, [](uint8_t* d, const uint8_t* s, int width) {
        for (int x = 0; x < width; ++x)
            if (s[x])
                d[x] = s[x];
    });
}

void BlitTrans8To16(CFrameInterface* source, const CIntRect& sourceRect, CFrameInterface* dest,
                    const CIntRect& destRect, CBlitType*) {
    ForEachRow(source, sourceRect, dest, destRect, [](uint8_t* d, const uint8_t* s, int width) {
        for (int x = 0; x < width; ++x)
            if (s[x])
                Store16(d + 2 * x, g_PaletteTo565[s[x]]);
    });
}

void BlitTrans8To24(CFrameInterface* source, const CIntRect& sourceRect, CFrameInterface* dest,
                    const CIntRect& destRect, CBlitType* blitType) {
    const uint8_t* palette = ChoosePaletteFor8BitSource(source, blitType);
    if (!palette)
        return;
    ForEachRow(source, sourceRect, dest, destRect, [palette](uint8_t* d, const uint8_t* s, int width) {
        for (int x = 0; x < width; ++x)
            if (s[x])
                std::memcpy(d + 3 * x, palette + 3 * s[x], 3);
    });
}

void BlitTrans8To32(CFrameInterface* source, const CIntRect& sourceRect, CFrameInterface* dest,
                    const CIntRect& destRect, CBlitType* blitType) {
    const uint8_t* palette = ChoosePaletteFor8BitSource(source, blitType);
    if (!palette)
        return;
    ForEachRow(source, sourceRect, dest, destRect, [palette](uint8_t* d, const uint8_t* s, int width) {
        for (int x = 0; x < width; ++x)
            if (s[x]) {
                std::memcpy(d + 4 * x, palette + 3 * s[x], 3);
                d[4 * x + 3] = 255;
            }
    });
}

void BlitTrans16To16(CFrameInterface* source, const CIntRect& sourceRect, CFrameInterface* dest,
                     const CIntRect& destRect, CBlitType*) {
    ForEachRow(source, sourceRect, dest, destRect, [](uint8_t* d, const uint8_t* s, int width) {
        for (int x = 0; x < width; ++x) {
            const uint16_t v = Load16(s + 2 * x);
            if (v)
                Store16(d + 2 * x, v);
        }
    });
}

void BlitTrans16To24(CFrameInterface* source, const CIntRect& sourceRect, CFrameInterface* dest,
                     const CIntRect& destRect, CBlitType*) {
    ForEachRow(source, sourceRect, dest, destRect, [](uint8_t* d, const uint8_t* s, int width) {
        for (int x = 0; x < width; ++x) {
            const uint16_t v = Load16(s + 2 * x);
            if (v)
                Expand565(v, d + 3 * x);
        }
    });
}

void BlitTrans16To32(CFrameInterface* source, const CIntRect& sourceRect, CFrameInterface* dest,
                     const CIntRect& destRect, CBlitType*) {
    ForEachRow(source, sourceRect, dest, destRect, [](uint8_t* d, const uint8_t* s, int width) {
        for (int x = 0; x < width; ++x) {
            Expand565(Load16(s + 2 * x), d + 4 * x);
            d[4 * x + 3] = 255;
        }
    });
}

void BlitTrans24To24(CFrameInterface* source, const CIntRect& sourceRect, CFrameInterface* dest,
                     const CIntRect& destRect, CBlitType*) {
    ForEachRow(source, sourceRect, dest, destRect,
               [](uint8_t* d, const uint8_t* s, int width) { std::memmove(d, s, 3 * static_cast<size_t>(width)); });
}

void BlitTrans24To32(CFrameInterface* source, const CIntRect& sourceRect, CFrameInterface* dest,
                     const CIntRect& destRect, CBlitType*) {
    ForEachRow(source, sourceRect, dest, destRect, [](uint8_t* d, const uint8_t* s, int width) {
        for (int x = 0; x < width; ++x) {
            std::memcpy(d + 4 * x, s + 3 * x, 3);
            d[4 * x + 3] = 255;
        }
    });
}

void BlitTrans32To24(CFrameInterface* source, const CIntRect& sourceRect, CFrameInterface* dest,
                     const CIntRect& destRect, CBlitType* blitType) {
    if (!SelectOpacityRow(blitType)) {
        ForEachRow(source, sourceRect, dest, destRect, [](uint8_t* d, const uint8_t* s, int width) {
            for (int x = 0; x < width; ++x, d += 3, s += 4) {
                const int a = s[3];
                if (a >= 253)
                    std::memcpy(d, s, 3);
                else if (a != 0)
                    for (int k = 0; k < 3; ++k)
                        d[k] = static_cast<uint8_t>(BlendChannel888Rounded(d[k], s[k], a));
            }
        });
        return;
    }
    const uint8_t* row = g_CurrentOpacityRow;
    ForEachRow(source, sourceRect, dest, destRect, [row](uint8_t* d, const uint8_t* s, int width) {
        for (int x = 0; x < width; ++x, d += 3, s += 4) {
            const int a = s[3];
            if (a <= 5)
                continue;
            const int w = row[a];
            if (w >= 251)
                std::memcpy(d, s, 3);
            else
                for (int k = 0; k < 3; ++k)
                    d[k] = static_cast<uint8_t>(BlendChannel888Rounded(d[k], s[k], w));
        }
    });
}

void BlitTrans32To32(CFrameInterface* source, const CIntRect& sourceRect, CFrameInterface* dest,
                     const CIntRect& destRect, CBlitType* blitType) {
    const int opacity = SelectOpacityRow(blitType) ? blitType->GetOpacityByte() : -1;
    ForEachRow(source, sourceRect, dest, destRect,
               [opacity](uint8_t* d, const uint8_t* s, int width) { Trans32To32Row(d, s, width, opacity); });
}

void BlitTrans32To16(CFrameInterface* source, const CIntRect& sourceRect, CFrameInterface* dest,
                     const CIntRect& destRect, CBlitType*) {
    ForEachRow(source, sourceRect, dest, destRect, Trans32To16Row);
}

CBlitTrans::CBlitTrans() {
    RegisterBlitFunction(8, 0, 8, 0, BlitTrans8To8);
    RegisterBlitFunction(8, 0, 16, 0, BlitTrans8To16);
    RegisterBlitFunction(8, 0, 24, 0, BlitTrans8To24);
    RegisterBlitFunction(8, 0, 32, 0, BlitTrans8To32);
    RegisterBlitFunction(16, 0, 16, 0, BlitTrans16To16);
    RegisterBlitFunction(16, 0, 24, 0, BlitTrans16To24);
    RegisterBlitFunction(16, 0, 32, 0, BlitTrans16To32);
    RegisterBlitFunction(24, 0, 24, 0, BlitTrans24To24);
    RegisterBlitFunction(24, 0, 32, 0, BlitTrans24To32);
    RegisterBlitFunction(32, 0, 24, 0, BlitTrans32To24);
    RegisterBlitFunction(32, 0, 32, 0, BlitTrans32To32);
    RegisterBlitFunction(32, 0, 16, 0, BlitTrans32To16);
}

CBlitTrans::~CBlitTrans() = default;

CBlitType* GetBlitTrans() {
    static CBlitTrans blitTrans;
    return &blitTrans;
}
