// The "Transparent Mask" blit type and its kernels for plain sources. The two alpha kernels (32 into 32 and
// 32 into 16 bits) run eight or four pixels at a time with SSE2; the plain forms below compute the same bytes.
#include "engine/blit/BlitTrans.h"

#include "engine/blit/ColorTables.h"
#include "engine/blit/CompressedRows.h"
#include "engine/blit/KernelRows.h"
#include "engine/blit/PixelArithmetic.h"
#include "engine/frames/Palette.h"
#include "engine/object/CpuFeatures.h"

#include <climits>
#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// Defined only for 64-bit x86 builds with GCC or Clang; it compiles the AVX2 kernels below with a
// per-function target attribute, and g_BlitUseAvx2 decides at run time whether they are called.
#define CAROMBLE_BLIT_AVX2 1
#include <immintrin.h>
#endif

namespace {

// 32-bit over 32-bit, all four bytes: weight below 4 keeps, 251 and above copies, otherwise every byte moves
// by floor((s - d) x (a >> 1) / 128).
[[maybe_unused]] inline void Trans32Pixel(uint8_t* d, const uint8_t* s, int a) {
    // Alpha 2 or 3 would give weight 1, which can still shift a byte by one or two (for s - d =
    // -255 the shift gives -2), so the early return is what keeps the pixel exact.
    if (a < 4)
        return;
    // The copy includes the alpha byte, so the destination takes the source's alpha as well.
    if (a >= 251) {
        std::memcpy(d, s, 4);
        return;
    }
    // Weight runs from 2 to 125 here. For example, a = 128 gives w = 64; with d = 0 and s = 200
    // the byte becomes (200 x 64) >> 7 = 100.
    const int w = a >> 1;
    for (int k = 0; k < 4; ++k)
        d[k] = static_cast<uint8_t>(d[k] + (((s[k] - d[k]) * w) >> 7));
}

// The quantisation of the colour tables, computed: round(x / 255 x 31) and round(x / 255 x 63).
inline int Quantise5(int x) {
    // Multiplying by 257 and shifting by 17 divides by about 510, since 131072 / 257 is just over
    // 510. x = 255 gives 16065 x 257 >> 17 = 31; x = 128 gives 8191 x 257 >> 17 = 16, and
    // round(128 x 31 / 255) is also 16.
    return ((62 * x + 255) * 257) >> 17;
}
inline int Quantise6(int x) {
    // Same scheme with 126 in place of 62: x = 255 gives 32385 x 257 >> 17 = 63.
    return ((126 * x + 255) * 257) >> 17;
}

// 32-bit over 565: the destination widened to 8 bits, moved by the rounded blend with weight
// (255 a + 255) >> 8 (which is a) and packed again; alpha 0 writes the destination back unchanged.
[[maybe_unused]] inline void Trans32To16Pixel(uint8_t* d, const uint8_t* s) {
    const uint16_t dv = Load16(d);
    // The three fields are taken from blue in the low 5 bits up to red in the top 5, and each is
    // widened through the lookup tables.
    const int db = g_Expand5To8[dv & 0x1F];
    const int dg = g_Expand6To8[(dv >> 5) & 0x3F];
    const int dr = g_Expand5To8[dv >> 11];
    const int w = (255 * s[3] + 255) >> 8;
    const int b = BlendChannel888Rounded(db, s[0], w);
    const int g = BlendChannel888Rounded(dg, s[1], w);
    const int r = BlendChannel888Rounded(dr, s[2], w);
    // Repacked in the same layout: red shifted to bit 11, green to bit 5, blue in the low bits.
    Store16(d, static_cast<uint16_t>(Quantise5(r) << 11 | Quantise6(g) << 5 | Quantise5(b)));
}

#if defined(__SSE2__)

// Each 16-bit lane widened from 5 bits to 8: round(x x 255 / 31), with the table's one exception at 11.
inline __m128i Expand5(__m128i x) {
    // 31 x 527 + 23 stays within 16 bits. For example, x = 16 gives 8455 >> 6 = 132. Subtracting
    // the compare mask, which is all ones where x is 11, adds one in that lane only.
    const __m128i e = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(x, _mm_set1_epi16(527)), _mm_set1_epi16(23)), 6);
    return _mm_sub_epi16(e, _mm_cmpeq_epi16(x, _mm_set1_epi16(11)));
}
inline __m128i Expand6(__m128i x) {
    // x = 63 gives (16317 + 33) >> 6 = 255, and x = 0 gives 0.
    return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(x, _mm_set1_epi16(259)), _mm_set1_epi16(33)), 6);
}
inline __m128i Pack5(__m128i x) {
    // n is at most 62 x 255 + 255 = 16065. The high half of n x 257 is (n x 257) >> 16, and the
    // extra shift by 1 makes it >> 17, which is the same as Quantise5.
    const __m128i n = _mm_add_epi16(_mm_mullo_epi16(x, _mm_set1_epi16(62)), _mm_set1_epi16(255));
    return _mm_srli_epi16(_mm_mulhi_epu16(n, _mm_set1_epi16(257)), 1);
}
inline __m128i Pack6(__m128i x) {
    // n is at most 126 x 255 + 255 = 32385, so it still fits an unsigned 16-bit lane before the
    // high multiply.
    const __m128i n = _mm_add_epi16(_mm_mullo_epi16(x, _mm_set1_epi16(126)), _mm_set1_epi16(255));
    return _mm_srli_epi16(_mm_mulhi_epu16(n, _mm_set1_epi16(257)), 1);
}

// d + trunc(((s - d) x w + 255) / 256) per 16-bit lane. With p = d (256 - w) + s w (below 65536): where s >= d
// that is (p + 255) >> 8, which is at least d; where s < d it is min(d, (p + 510) >> 8), which is at most d and
// never below the first form; so the larger of the two is the answer either way.
inline __m128i BlendRounded(__m128i d, __m128i s, __m128i w) {
    // p is at most 255 x 256 = 65280, so the 16-bit low multiplies and the add lose nothing when
    // the lanes are read as unsigned.
    const __m128i p = _mm_add_epi16(_mm_mullo_epi16(d, _mm_sub_epi16(_mm_set1_epi16(256), w)), _mm_mullo_epi16(s, w));
    // p + 255 reaches at most 65535, so this add cannot wrap.
    const __m128i up = _mm_srli_epi16(_mm_add_epi16(p, _mm_set1_epi16(255)), 8);
    // A saturating add is used because p + 510 can pass 65535; the saturated 65535 shifts down to
    // 255. The signed min is exact because every value here is below 256.
    const __m128i down = _mm_min_epi16(d, _mm_srli_epi16(_mm_adds_epu16(p, _mm_set1_epi16(510)), 8));
    return _mm_max_epi16(up, down);
}

// Four 32-bit pixels over four: the weight a >> 1 becomes 0 below alpha 4 (the pixel stays) and 128 from 251
// (the pixel becomes the source exactly), so one multiply serves all three cases without a branch.
inline __m128i Trans32x4(__m128i sv, __m128i dv, __m128i a) {
    const __m128i zero = _mm_setzero_si128();
    // SSE2 has only a signed 32-bit compare. Alpha is shifted down to 0..255, so signed order is
    // correct.
    const __m128i keep = _mm_cmplt_epi32(a, _mm_set1_epi32(4));
    const __m128i copy = _mm_cmpgt_epi32(a, _mm_set1_epi32(250));
    __m128i w = _mm_or_si128(_mm_andnot_si128(_mm_or_si128(keep, copy), _mm_srli_epi32(a, 1)),
                             _mm_and_si128(copy, _mm_set1_epi32(128)));
    // Copying the weight into both 16-bit halves lets unpacklo/unpackhi_epi32 below spread each
    // pixel's weight over the four words that hold its widened bytes.
    w = _mm_or_si128(w, _mm_slli_epi32(w, 16));
    const __m128i dlo = _mm_unpacklo_epi8(dv, zero);
    const __m128i dhi = _mm_unpackhi_epi8(dv, zero);
    // (s - d) x w lies within ±255 x 128 = ±32640, so it fits a signed 16-bit lane. The arithmetic
    // shift floors as in Trans32Pixel, and w = 128 gives exactly s - d.
    const __m128i lo = _mm_add_epi16(
        dlo,
        _mm_srai_epi16(_mm_mullo_epi16(_mm_sub_epi16(_mm_unpacklo_epi8(sv, zero), dlo), _mm_unpacklo_epi32(w, w)), 7));
    const __m128i hi = _mm_add_epi16(
        dhi,
        _mm_srai_epi16(_mm_mullo_epi16(_mm_sub_epi16(_mm_unpackhi_epi8(sv, zero), dhi), _mm_unpackhi_epi32(w, w)), 7));
    // Every lane already lies in 0..255, so the saturating pack only narrows the values back to
    // bytes in pixel order.
    return _mm_packus_epi16(lo, hi);
}

inline __m128i Alpha32(__m128i sv, int opacity) {
    // Shifting each 32-bit pixel right by 24 leaves its alpha alone in the lane.
    const __m128i a = _mm_srli_epi32(sv, 24);
    // The 16-bit multiply forms alpha x opacity in each lane's low word (the high words are 0 x
    // 0), and >> 8 scales it. For example, alpha 200 at opacity 128 gives 25600 >> 8 = 100. A
    // negative opacity leaves alpha unscaled.
    return opacity >= 0 ? _mm_srli_epi32(_mm_mullo_epi16(a, _mm_set1_epi32(opacity)), 8) : a;
}

// Zero to four pixels of Size bytes, with copies of constant size.
template <int Size> inline void CopyFewPixels(uint8_t* to, const uint8_t* from, int count) {
    // Counts above four fall into the default case and copy only four pixels.
    switch (count) {
    case 0:
        break;
    case 1:
        std::memcpy(to, from, Size);
        break;
    case 2:
        std::memcpy(to, from, 2 * Size);
        break;
    case 3:
        std::memcpy(to, from, 3 * Size);
        break;
    default:
        std::memcpy(to, from, 4 * Size);
        break;
    }
}

// Eight 32-bit pixels over eight 565 pixels. Three rounds of byte interleaving sort the channels into blue,
// green, red and alpha rows of eight.
inline __m128i Trans32To16x8(__m128i s0, __m128i s1, __m128i dv) {
    const __m128i zero = _mm_setzero_si128();
    // s0 holds pixels 0 to 3 and s1 holds pixels 4 to 7. After the three interleaves, lane k of
    // each channel row belongs to pixel k, matching lane k of dv.
    const __m128i u0 = _mm_unpacklo_epi8(s0, s1);
    const __m128i u1 = _mm_unpackhi_epi8(s0, s1);
    const __m128i v0 = _mm_unpacklo_epi8(u0, u1);
    const __m128i v1 = _mm_unpackhi_epi8(u0, u1);
    const __m128i bg = _mm_unpacklo_epi8(v0, v1);
    const __m128i ra = _mm_unpackhi_epi8(v0, v1);
    const __m128i sb = _mm_unpacklo_epi8(bg, zero);
    const __m128i sg = _mm_unpackhi_epi8(bg, zero);
    const __m128i sr = _mm_unpacklo_epi8(ra, zero);
    const __m128i a = _mm_unpackhi_epi8(ra, zero);
    // dv holds eight 565 pixels, one per 16-bit lane, in the same order as the source pixels.
    const __m128i db = Expand5(_mm_and_si128(dv, _mm_set1_epi16(0x1F)));
    const __m128i dg = Expand6(_mm_and_si128(_mm_srli_epi16(dv, 5), _mm_set1_epi16(0x3F)));
    const __m128i dr = Expand5(_mm_srli_epi16(dv, 11));
    // The raw alpha serves as the blend weight, because (255 a + 255) >> 8 equals a.
    const __m128i b = Pack5(BlendRounded(db, sb, a));
    const __m128i g = Pack6(BlendRounded(dg, sg, a));
    const __m128i r = Pack5(BlendRounded(dr, sr, a));
    return _mm_or_si128(_mm_or_si128(_mm_slli_epi16(r, 11), _mm_slli_epi16(g, 5)), b);
}

#endif

} // namespace

namespace {

// With Translucent set, every source alpha is first scaled by opacity; otherwise the raw alpha is
// used and the shortcuts for whole groups apply.
template <bool Translucent> void Trans32To32Pixels(uint8_t* d, const uint8_t* s, int width, int opacity) {
#if defined(__SSE2__)
    // -1 tells Alpha32 to leave alpha unscaled.
    const int o = Translucent ? opacity : -1;
    if (width < 4) {
        // Fewer than four pixels go through the same arithmetic in scratch space.
        alignas(16) uint8_t source[16] = {};
        // The zero padding gives the unused lanes alpha 0, so they keep their destination, and
        // only width pixels are copied back in any case. A width of 0 writes nothing.
        alignas(16) uint8_t dest[16] = {};
        CopyFewPixels<4>(source, s, width);
        CopyFewPixels<4>(dest, d, width);
        const __m128i sv = _mm_load_si128(reinterpret_cast<const __m128i*>(source));
        const __m128i dv = _mm_load_si128(reinterpret_cast<const __m128i*>(dest));
        _mm_store_si128(reinterpret_cast<__m128i*>(dest), Trans32x4(sv, dv, Alpha32(sv, o)));
        CopyFewPixels<4>(d, dest, width);
        return;
    }
    // The last four pixels are computed first, from the destination as it was, and stored last: where they
    // overlap the groups before them they give the same bytes again, so no pixel is left for a narrower step.
    uint8_t* const lastDest = d + 4 * (width - 4);
    const __m128i lastSource = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 4 * (width - 4)));
    const __m128i last =
        Trans32x4(lastSource, _mm_loadu_si128(reinterpret_cast<const __m128i*>(lastDest)), Alpha32(lastSource, o));
    int x = 0;
    // Each pass takes 32 bytes, which is eight pixels, from both rows.
    for (; x + 8 <= width; x += 8, d += 32, s += 32) {
        const __m128i s0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
        const __m128i s1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 16));
        if (!Translucent) {
            // Wholly transparent and wholly opaque groups of eight are common in sprites and cost no arithmetic.
            const __m128i alphas = _mm_packs_epi32(_mm_srli_epi32(s0, 24), _mm_srli_epi32(s1, 24));
            // These thresholds match Trans32x4's keep and copy cases, so the skipped groups
            // produce the same bytes the arithmetic would.
            if (_mm_movemask_epi8(_mm_cmplt_epi16(alphas, _mm_set1_epi16(4))) == 0xFFFF)
                continue;
            if (_mm_movemask_epi8(_mm_cmpgt_epi16(alphas, _mm_set1_epi16(250))) == 0xFFFF) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(d), s0);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 16), s1);
                continue;
            }
        }
        const __m128i d0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
        const __m128i d1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + 16));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d), Trans32x4(s0, d0, Alpha32(s0, o)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 16), Trans32x4(s1, d1, Alpha32(s1, o)));
    }
    // Fewer than eight pixels remain after the loop, so at most one group of four fits. For
    // example, width 13 runs 8 to 11 here, and the last group covers 9 to 12.
    if (x + 4 <= width) {
        const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
        const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d), Trans32x4(sv, dv, Alpha32(sv, o)));
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(lastDest), last);
#else
    for (int x = 0; x < width; ++x, d += 4, s += 4)
        Trans32Pixel(d, s, Translucent ? (s[3] * opacity) >> 8 : s[3]);
#endif
}

void Trans32To16RowSse2(uint8_t* d, const uint8_t* s, int width) {
#if defined(__SSE2__)
    // Short rows are staged in two halves: up to four pixels at the front of each scratch buffer,
    // and the remaining zero to three at offset 16 (source) or 8 (destination). For example, width
    // 6 splits into 4 and 2. The zero-alpha padding is blended but never copied back.
    if (width < 8) {
        alignas(16) uint8_t source[32] = {};
        alignas(16) uint8_t dest[16] = {};
        const int head = width < 4 ? width : 4;
        CopyFewPixels<4>(source, s, head);
        CopyFewPixels<4>(source + 16, s + 16, width - head);
        CopyFewPixels<2>(dest, d, head);
        CopyFewPixels<2>(dest + 8, d + 8, width - head);
        const __m128i s0 = _mm_load_si128(reinterpret_cast<const __m128i*>(source));
        const __m128i s1 = _mm_load_si128(reinterpret_cast<const __m128i*>(source + 16));
        const __m128i dv = _mm_load_si128(reinterpret_cast<const __m128i*>(dest));
        _mm_store_si128(reinterpret_cast<__m128i*>(dest), Trans32To16x8(s0, s1, dv));
        CopyFewPixels<2>(d, dest, head);
        CopyFewPixels<2>(d + 8, dest + 8, width - head);
        return;
    }
    // As in the 32-bit row: the last eight pixels are computed from the destination as it was and stored last.
    uint8_t* const lastDest = d + 2 * (width - 8);
    const uint8_t* const lastSource = s + 4 * (width - 8);
    const __m128i last = Trans32To16x8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(lastSource)),
                                       _mm_loadu_si128(reinterpret_cast<const __m128i*>(lastSource + 16)),
                                       _mm_loadu_si128(reinterpret_cast<const __m128i*>(lastDest)));
    for (int x = 0; x + 8 <= width; x += 8, d += 16, s += 32) {
        const __m128i s0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
        const __m128i s1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 16));
        // Alpha 0 writes the destination back unchanged, so wholly transparent groups are skipped.
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_srli_epi32(_mm_or_si128(s0, s1), 24), _mm_setzero_si128())) == 0xFFFF)
            continue;
        const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d), Trans32To16x8(s0, s1, dv));
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(lastDest), last);
#else
    for (int x = 0; x < width; ++x, d += 2, s += 4)
        Trans32To16Pixel(d, s);
#endif
}

#if defined(CAROMBLE_BLIT_AVX2)

// The same arithmetic sixteen bytes wider. Byte unpacks and packs work within each 128-bit half, so the 32-bit
// source halves are regrouped first to keep the pixels in order.
#define AVX2_TARGET __attribute__((target("avx2")))

// 256-bit unpacks and packs act within each 128-bit half. The low unpacks take pixels 0, 1 and 4,
// 5, the high ones take 2, 3 and 6, 7, and the pack reassembles them in order, so only the compare
// direction changes from Trans32x4.
AVX2_TARGET inline __m256i Trans32x8(__m256i sv, __m256i dv, __m256i a) {
    const __m256i zero = _mm256_setzero_si256();
    // AVX2 lacks a less-than compare, so a < 4 is written as 4 > a.
    const __m256i keep = _mm256_cmpgt_epi32(_mm256_set1_epi32(4), a);
    const __m256i copy = _mm256_cmpgt_epi32(a, _mm256_set1_epi32(250));
    __m256i w = _mm256_or_si256(_mm256_andnot_si256(_mm256_or_si256(keep, copy), _mm256_srli_epi32(a, 1)),
                                _mm256_and_si256(copy, _mm256_set1_epi32(128)));
    w = _mm256_or_si256(w, _mm256_slli_epi32(w, 16));
    const __m256i dlo = _mm256_unpacklo_epi8(dv, zero);
    const __m256i dhi = _mm256_unpackhi_epi8(dv, zero);
    const __m256i lo = _mm256_add_epi16(
        dlo,
        _mm256_srai_epi16(
            _mm256_mullo_epi16(_mm256_sub_epi16(_mm256_unpacklo_epi8(sv, zero), dlo), _mm256_unpacklo_epi32(w, w)), 7));
    const __m256i hi = _mm256_add_epi16(
        dhi,
        _mm256_srai_epi16(
            _mm256_mullo_epi16(_mm256_sub_epi16(_mm256_unpackhi_epi8(sv, zero), dhi), _mm256_unpackhi_epi32(w, w)), 7));
    return _mm256_packus_epi16(lo, hi);
}

AVX2_TARGET inline __m256i Alpha32x8(__m256i sv, int opacity) {
    const __m256i a = _mm256_srli_epi32(sv, 24);
    return opacity >= 0 ? _mm256_srli_epi32(_mm256_mullo_epi16(a, _mm256_set1_epi32(opacity)), 8) : a;
}

// Eight pixels, with the whole groups that need no arithmetic done without it: all but invisible leaves the
// destination, all but opaque takes the source.
// With the sign bit flipped, a signed comparison of whole pixels orders them by alpha: alpha 251 and above lies
// above 0x7AFFFFFF, alpha below 4 below (int)0x84000000.
template <bool Translucent> AVX2_TARGET inline void Trans32x8Store(uint8_t* d, __m256i sv, int opacity) {
    if (!Translucent) {
        // Flipping the top bit makes signed order match the unsigned order of whole pixels, whose
        // top byte is alpha.
        const __m256i x = _mm256_xor_si256(sv, _mm256_set1_epi32(INT32_MIN));
        // movemask_ps gathers the eight lane sign bits, so 0xFF means every pixel passed the
        // compare.
        if (_mm256_movemask_ps(
                _mm256_castsi256_ps(_mm256_cmpgt_epi32(_mm256_set1_epi32(static_cast<int>(0x84000000u)), x))) == 0xFF)
            return;
        if (_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpgt_epi32(x, _mm256_set1_epi32(0x7AFFFFFF)))) == 0xFF) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(d), sv);
            return;
        }
    }
    // Only groups that mix alphas, or any group when Translucent is set, pay for loading the
    // destination.
    const __m256i dv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d), Trans32x8(sv, dv, Alpha32x8(sv, opacity)));
}

// One row of at least eight pixels.
template <bool Translucent>
AVX2_TARGET __attribute__((always_inline)) inline void Trans32To32RowAvx2(uint8_t* d, const uint8_t* s, int width,
                                                                          int o) {
    // The width rounded down to a multiple of eight. For example, width 13 gives 8, so pixels 8 to
    // 12 are covered only by the last group, which spans 5 to 12.
    const int whole = width & ~7;
    if (whole == width) {
        for (int x = 0; x < width; x += 8, d += 32, s += 32)
            Trans32x8Store<Translucent>(d, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s)), o);
        return;
    }
    // A row that does not end on a whole group: its last eight pixels are blended from the destination as it was,
    // before the groups overlapping them wrote it, and stored last.
    uint8_t* const lastDest = d + 4 * (width - 8);
    const __m256i lastSource = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + 4 * (width - 8)));
    // The last group works on a local copy of the destination. If Trans32x8Store returns early,
    // the copy keeps the original bytes, and they are stored back unchanged.
    alignas(32) uint8_t last[32];
    _mm256_store_si256(reinterpret_cast<__m256i*>(last),
                       _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lastDest)));
    Trans32x8Store<Translucent>(last, lastSource, o);
    for (int x = 0; x < whole; x += 8, d += 32, s += 32)
        Trans32x8Store<Translucent>(d, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s)), o);
    // The store comes after the loop so that the overlapping pixels end with the value blended
    // from the original destination. The loop computed the same value for them.
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(lastDest),
                        _mm256_load_si256(reinterpret_cast<const __m256i*>(last)));
}

// Every row of a rectangle in one call, so that a sprite's short rows do not each pay for a call and a dispatch.
template <bool Translucent>
AVX2_TARGET void Trans32To32RowsAvx2(uint8_t* d, ptrdiff_t dStride, const uint8_t* s, ptrdiff_t sStride, int width,
                                     int height, int opacity) {
    // Rows narrower than one 256-bit group go through the 128-bit kernels one row at a time.
    if (width < 8) {
        for (int y = 0; y < height; ++y, d += dStride, s += sStride)
            Trans32To32Pixels<Translucent>(d, s, width, opacity);
        return;
    }
    // -1 makes Alpha32x8 use the raw alpha, as in the opaque instantiation.
    const int o = Translucent ? opacity : -1;
    for (int y = 0; y < height; ++y, d += dStride, s += sStride)
        Trans32To32RowAvx2<Translucent>(d, s, width, o);
}

// The 256-bit twins of Expand5 to BlendRounded below use the same constants and bounds, with each
// 16-bit lane computed independently.
AVX2_TARGET inline __m256i Expand5x16(__m256i x) {
    const __m256i e =
        _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(x, _mm256_set1_epi16(527)), _mm256_set1_epi16(23)), 6);
    return _mm256_sub_epi16(e, _mm256_cmpeq_epi16(x, _mm256_set1_epi16(11)));
}
AVX2_TARGET inline __m256i Expand6x16(__m256i x) {
    return _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(x, _mm256_set1_epi16(259)), _mm256_set1_epi16(33)), 6);
}
AVX2_TARGET inline __m256i Pack5x16(__m256i x) {
    const __m256i n = _mm256_add_epi16(_mm256_mullo_epi16(x, _mm256_set1_epi16(62)), _mm256_set1_epi16(255));
    return _mm256_srli_epi16(_mm256_mulhi_epu16(n, _mm256_set1_epi16(257)), 1);
}
AVX2_TARGET inline __m256i Pack6x16(__m256i x) {
    const __m256i n = _mm256_add_epi16(_mm256_mullo_epi16(x, _mm256_set1_epi16(126)), _mm256_set1_epi16(255));
    return _mm256_srli_epi16(_mm256_mulhi_epu16(n, _mm256_set1_epi16(257)), 1);
}
AVX2_TARGET inline __m256i BlendRoundedx16(__m256i d, __m256i s, __m256i w) {
    const __m256i p =
        _mm256_add_epi16(_mm256_mullo_epi16(d, _mm256_sub_epi16(_mm256_set1_epi16(256), w)), _mm256_mullo_epi16(s, w));
    const __m256i up = _mm256_srli_epi16(_mm256_add_epi16(p, _mm256_set1_epi16(255)), 8);
    const __m256i down = _mm256_min_epi16(d, _mm256_srli_epi16(_mm256_adds_epu16(p, _mm256_set1_epi16(510)), 8));
    return _mm256_max_epi16(up, down);
}

AVX2_TARGET inline __m256i Trans32To16x16(__m256i first, __m256i second, __m256i dv) {
    const __m256i zero = _mm256_setzero_si256();
    // Selector 0x20 joins the low halves of both registers (pixels 0 to 3 and 8 to 11), and 0x31
    // joins the high halves (4 to 7 and 12 to 15). The in-half transposes then leave pixels 0 to 7
    // in the low half and 8 to 15 in the high half, matching dv's lanes.
    const __m256i s0 = _mm256_permute2x128_si256(first, second, 0x20);
    const __m256i s1 = _mm256_permute2x128_si256(first, second, 0x31);
    const __m256i u0 = _mm256_unpacklo_epi8(s0, s1);
    const __m256i u1 = _mm256_unpackhi_epi8(s0, s1);
    const __m256i v0 = _mm256_unpacklo_epi8(u0, u1);
    const __m256i v1 = _mm256_unpackhi_epi8(u0, u1);
    const __m256i bg = _mm256_unpacklo_epi8(v0, v1);
    const __m256i ra = _mm256_unpackhi_epi8(v0, v1);
    const __m256i sb = _mm256_unpacklo_epi8(bg, zero);
    const __m256i sg = _mm256_unpackhi_epi8(bg, zero);
    const __m256i sr = _mm256_unpacklo_epi8(ra, zero);
    const __m256i a = _mm256_unpackhi_epi8(ra, zero);
    const __m256i db = Expand5x16(_mm256_and_si256(dv, _mm256_set1_epi16(0x1F)));
    const __m256i dg = Expand6x16(_mm256_and_si256(_mm256_srli_epi16(dv, 5), _mm256_set1_epi16(0x3F)));
    const __m256i dr = Expand5x16(_mm256_srli_epi16(dv, 11));
    const __m256i b = Pack5x16(BlendRoundedx16(db, sb, a));
    const __m256i g = Pack6x16(BlendRoundedx16(dg, sg, a));
    const __m256i r = Pack5x16(BlendRoundedx16(dr, sr, a));
    return _mm256_or_si256(_mm256_or_si256(_mm256_slli_epi16(r, 11), _mm256_slli_epi16(g, 5)), b);
}

AVX2_TARGET void Trans32To16RowAvx2(uint8_t* d, const uint8_t* s, int width) {
    // Rows of fewer than sixteen pixels use the SSE2 row, which handles any width.
    if (width < 16) {
        Trans32To16RowSse2(d, s, width);
        return;
    }
    // width >= 16 here, so the last sixteen pixels start inside the row. Their 64 source bytes are
    // read in two 32-byte loads.
    uint8_t* const lastDest = d + 2 * (width - 16);
    const uint8_t* const lastSource = s + 4 * (width - 16);
    const __m256i last = Trans32To16x16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(lastSource)),
                                        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lastSource + 32)),
                                        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lastDest)));
    for (int x = 0; x + 16 <= width; x += 16, d += 32, s += 64) {
        const __m256i s0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s));
        const __m256i s1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + 32));
        // movemask_epi8 sets all 32 bits when every byte compares equal, which is -1 as an int.
        if (_mm256_movemask_epi8(
                _mm256_cmpeq_epi32(_mm256_srli_epi32(_mm256_or_si256(s0, s1), 24), _mm256_setzero_si256())) == -1)
            continue;
        const __m256i dv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d), Trans32To16x16(s0, s1, dv));
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(lastDest), last);
}

#endif

} // namespace

// Evaluated once during static initialisation. Every run-time choice between the AVX2 and SSE2
// kernels in this file reads it.
bool g_BlitUseAvx2 = [] {
#if defined(CAROMBLE_BLIT_AVX2)
    // Static initialisers may run before the compiler's own processor probe.
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
#else
    return false;
#endif
}();

namespace {

// The rows of a rectangle, the strides apart, with the wider registers where the processor has them.
void Trans32To32Rows(uint8_t* d, ptrdiff_t dStride, const uint8_t* s, ptrdiff_t sStride, int width, int height,
                     int opacity) {
#if defined(CAROMBLE_BLIT_AVX2)
    // A non-negative opacity selects the instantiation that scales alpha, so the per-pixel code
    // never tests opacity.
    if (g_BlitUseAvx2) {
        if (opacity >= 0)
            Trans32To32RowsAvx2<true>(d, dStride, s, sStride, width, height, opacity);
        else
            Trans32To32RowsAvx2<false>(d, dStride, s, sStride, width, height, opacity);
        return;
    }
#endif
    // Without AVX2, the same choice is made for each row.
    for (int y = 0; y < height; ++y, d += dStride, s += sStride)
        if (opacity >= 0)
            Trans32To32Pixels<true>(d, s, width, opacity);
        else
            Trans32To32Pixels<false>(d, s, width, opacity);
}

} // namespace

void Trans32To32Row(uint8_t* d, const uint8_t* s, int width, int opacity) {
    // A stride of 0 with a height of 1 runs exactly this one row.
    Trans32To32Rows(d, 0, s, 0, width, 1, opacity);
}

// Dispatches on the processor flag for each call. Below sixteen pixels the AVX2 row itself falls
// back to the SSE2 row.
void Trans32To16Row(uint8_t* d, const uint8_t* s, int width) {
#if defined(CAROMBLE_BLIT_AVX2)
    if (g_BlitUseAvx2) {
        Trans32To16RowAvx2(d, s, width);
        return;
    }
#endif
    Trans32To16RowSse2(d, s, width);
}

// Order of preference: the blit type's own palette when it holds at least 768 bytes (256
// three-byte entries), then the source's 256-colour palette when it has data, then the game
// palette. Callers still test the result for null.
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
    // Index 0 is transparent and leaves the destination byte; every other index is copied as it
    // stands, with no palette lookup.
    ForEachRow(source, sourceRect, dest, destRect, [](uint8_t* d, const uint8_t* s, int width) {
        for (int x = 0; x < width; ++x)
            if (s[x])
                d[x] = s[x];
    });
}

void BlitTrans8To16(CFrameInterface* source, const CIntRect& sourceRect, CFrameInterface* dest,
                    const CIntRect& destRect, CBlitType*) {
    // Nonzero indices go through the 565 lookup table; index 0 leaves the destination pixel.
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
        // Each palette entry is three bytes at palette + 3 x index, copied in the order they are
        // stored.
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
                // The three palette bytes fill the colour and the fourth byte is set to fully
                // opaque.
                std::memcpy(d + 4 * x, palette + 3 * s[x], 3);
                d[4 * x + 3] = 255;
            }
    });
}

// A 16-bit value of 0 counts as transparent; every other value is copied unchanged.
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
            // Every pixel is widened here, including value 0, and the alpha byte is set to 255.
            Expand565(Load16(s + 2 * x), d + 4 * x);
            d[4 * x + 3] = 255;
        }
    });
}

void BlitTrans24To24(CFrameInterface* source, const CIntRect& sourceRect, CFrameInterface* dest,
                     const CIntRect& destRect, CBlitType*) {
    // Each row is moved byte for byte. memmove allows the source and destination rows to overlap.
    ForEachRow(source, sourceRect, dest, destRect,
               [](uint8_t* d, const uint8_t* s, int width) { std::memmove(d, s, 3 * static_cast<size_t>(width)); });
}

void BlitTrans24To32(CFrameInterface* source, const CIntRect& sourceRect, CFrameInterface* dest,
                     const CIntRect& destRect, CBlitType*) {
    ForEachRow(source, sourceRect, dest, destRect, [](uint8_t* d, const uint8_t* s, int width) {
        for (int x = 0; x < width; ++x) {
            // Three colour bytes per pixel are copied and the added alpha byte is set to 255.
            std::memcpy(d + 4 * x, s + 3 * x, 3);
            d[4 * x + 3] = 255;
        }
    });
}

void BlitTrans32To24(CFrameInterface* source, const CIntRect& sourceRect, CFrameInterface* dest,
                     const CIntRect& destRect, CBlitType* blitType) {
    // Without an opacity row: alpha 0 keeps the pixel, 253 and above copies the colour, and any
    // other value blends by the raw alpha. The destination has no alpha byte to update.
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
    // The global row is read once into the capture, before any row runs. It is indexed by source
    // alpha, so it must hold 256 entries.
    const uint8_t* row = g_CurrentOpacityRow;
    ForEachRow(source, sourceRect, dest, destRect, [row](uint8_t* d, const uint8_t* s, int width) {
        for (int x = 0; x < width; ++x, d += 3, s += 4) {
            const int a = s[3];
            // Alpha up to 5 leaves the pixel. Above that, the row maps alpha to a weight, and a
            // weight of 251 or more copies the colour.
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
    // -1 selects the unscaled path in Trans32To32Rows; otherwise the blit type's opacity byte
    // scales every alpha.
    const int opacity = SelectOpacityRow(blitType) ? blitType->GetOpacityByte() : -1;
    const SRowCursor s(source, sourceRect);
    const SRowCursor d(dest, destRect);
    // Width and height come from destRect alone. The source cursor supplies only its first row and
    // its stride.
    Trans32To32Rows(d.m_Row, d.m_Stride, s.m_Row, s.m_Stride, destRect.right - destRect.left,
                    destRect.bottom - destRect.top, opacity);
}

void BlitTrans32To16(CFrameInterface* source, const CIntRect& sourceRect, CFrameInterface* dest,
                     const CIntRect& destRect, CBlitType*) {
    // Trans32To16Row already has the (d, s, width) row signature, so it is passed as the row
    // callback directly.
    ForEachRow(source, sourceRect, dest, destRect, Trans32To16Row);
}

CBlitTrans::CBlitTrans() {
    // Plain sources are registered with 0 in the second argument. The Rle functions further down
    // are registered with 2 or 4 there.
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
    RegisterBlitFunction(8, 2, 8, 0, BlitTransRle8To8);
    RegisterBlitFunction(8, 2, 16, 0, BlitTransRle8To16);
    RegisterBlitFunction(8, 2, 24, 0, BlitTransRle8To24);
    RegisterBlitFunction(8, 2, 32, 0, BlitTransRle8To32);
    // The MMX variant is chosen once, when the object is built, from the processor feature probe.
    RegisterBlitFunction(16, 4, 16, 0, GetCpuFeatures().HasMmx() ? BlitTransRle16To16Mmx : BlitTransRle16To16);
    RegisterBlitFunction(16, 4, 32, 0, BlitTransRle16To32);
    RegisterBlitFunction(24, 4, 24, 0, BlitTransRle24To24);
    RegisterBlitFunction(24, 4, 32, 0, BlitTransRle24To32);
}

CBlitTrans::~CBlitTrans() = default;

CBlitType* GetBlitTrans() {
    // A function-local static, constructed on the first call; C++11 makes that construction happen
    // once even when callers race.
    static CBlitTrans blitTrans;
    return &blitTrans;
}
