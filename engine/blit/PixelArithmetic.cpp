// The shared blend formulas, the four-pixel 565 blends with SSE2 (eight 16-bit lanes give the same results as
// four) and their plain twins, line clipping and row-offset tables.
#include "engine/blit/PixelArithmetic.h"

#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Blends the three low bytes of d and s one channel at a time through BlendChannel888, all with
// the same weight w, and puts each result back at its own shift; the top byte of either input is
// never read.
uint32_t BlendRGB888(uint32_t d, uint32_t s, int w) {
    uint32_t result = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const int c = BlendChannel888(static_cast<int>((d >> shift) & 0xFF), static_cast<int>((s >> shift) & 0xFF), w);
        result |= static_cast<uint32_t>(c) << shift;
    }
    return result;
}

// Same channel walk as BlendRGB888, but each channel goes through BlendChannel888Rounded.
uint32_t BlendRGB888Rounded(uint32_t d, uint32_t s, int w) {
    uint32_t result = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const int c =
            BlendChannel888Rounded(static_cast<int>((d >> shift) & 0xFF), static_cast<int>((s >> shift) & 0xFF), w);
        result |= static_cast<uint32_t>(c) << shift;
    }
    return result;
}

// The weight is the source's alpha byte scaled by f, with 255 added before the shift: alpha 128
// and f 128 give (16384 + 255) >> 8 = 64, and alpha 0 gives 0 whatever f is. The alpha byte of the
// result is always forced to 0xFF.
uint32_t BlendARGB8888(uint32_t d, uint32_t s, int f) {
    const int w = (static_cast<int>(s >> 24) * f + 255) >> 8;
    return BlendRGB888Rounded(d & 0xFFFFFF, s & 0xFFFFFF, w) | 0xFF000000u;
}

// Plain twin of the SSE2 path: groups counts blocks of four, so 4 * groups 565 pixels, two bytes
// each, are blended in place with one shared weight.
void BlendRGB565x4Scalar(uint8_t* d, const uint8_t* s, int w, int groups) {
    for (int i = 0; i < 4 * groups; ++i)
        Store16(d + 2 * i, BlendRGB565Rounded(Load16(d + 2 * i), Load16(s + 2 * i), w));
}

void FillBlendRGB565x4Scalar(uint8_t* d, uint16_t colour, int w, int groups) {
    for (int i = 0; i < 4 * groups; ++i)
        Store16(d + 2 * i, BlendRGB565Rounded(Load16(d + 2 * i), colour, w));
}

// Each pixel takes its own weight from alphas, one byte per pixel.
void BlendRGB565x4AlphaScalar(uint8_t* d, const uint8_t* s, const uint8_t* alphas, int groups) {
    for (int i = 0; i < 4 * groups; ++i)
        Store16(d + 2 * i, BlendRGB565Rounded(Load16(d + 2 * i), Load16(s + 2 * i), alphas[i]));
}

// Each pixel's weight is its alpha scaled by opacity: alpha 200 with opacity 128 gives (200 * 128)
// >> 8 = 100.
void BlendRGB565x4AlphaOpacityScalar(uint8_t* d, const uint8_t* s, const uint8_t* alphas, int opacity, int groups) {
    for (int i = 0; i < 4 * groups; ++i)
        Store16(d + 2 * i, BlendRGB565Rounded(Load16(d + 2 * i), Load16(s + 2 * i), (alphas[i] * opacity) >> 8));
}

#if defined(__SSE2__)
namespace {

// The rounded 565 blend of eight pixels, each with its own weight in a 16-bit lane. Every intermediate value
// stays below 65536, so unsigned 16-bit lanes hold them.
inline __m128i Blend8(__m128i d, __m128i s, __m128i w) {
    // Weights are cut to 5 bits for red and blue (w >> 3) and to 6 bits for green (w >> 2), with
    // inverses 31 - wb and 63 - wg. A weight of 255 gives wb 31 and iwb 0, so the source is taken
    // whole, and a weight of 0 keeps the destination. The inverses stay non-negative only for
    // weights up to 255.
    const __m128i mask5 = _mm_set1_epi16(0x1F);
    const __m128i mask6 = _mm_set1_epi16(0x3F);
    const __m128i wb = _mm_srli_epi16(w, 3);
    const __m128i wg = _mm_srli_epi16(w, 2);
    const __m128i iwb = _mm_sub_epi16(_mm_set1_epi16(31), wb);
    const __m128i iwg = _mm_sub_epi16(_mm_set1_epi16(63), wg);
    const __m128i sixteen = _mm_set1_epi16(16);

    __m128i x = _mm_add_epi16(
        _mm_add_epi16(_mm_mullo_epi16(_mm_srli_epi16(s, 11), wb), _mm_mullo_epi16(_mm_srli_epi16(d, 11), iwb)),
        sixteen);
    // The added 16 and the step (x + (x >> 5)) >> 5 round a division by 31: a full red of 31 at
    // full weight gives x = 977, 977 >> 5 = 30, and (977 + 30) >> 5 = 31.
    const __m128i r = _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 5)), 5);
    x = _mm_add_epi16(
        _mm_add_epi16(_mm_mullo_epi16(_mm_and_si128(s, mask5), wb), _mm_mullo_epi16(_mm_and_si128(d, mask5), iwb)),
        sixteen);
    const __m128i b = _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 5)), 5);
    __m128i y = _mm_add_epi16(_mm_mullo_epi16(_mm_and_si128(_mm_srli_epi16(s, 5), mask6), wg),
                              _mm_mullo_epi16(_mm_and_si128(_mm_srli_epi16(d, 5), mask6), iwg));
    // Green is scaled by 16 and offset by 512 so that adding y >> 6 and shifting by 10 rounds a
    // division by 63: the largest value is 63 * 63 * 16 + 512 = 64016, and (64016 + 1000) >> 10 =
    // 63.
    y = _mm_add_epi16(_mm_slli_epi16(y, 4), _mm_set1_epi16(512));
    const __m128i g = _mm_srli_epi16(_mm_add_epi16(y, _mm_srli_epi16(y, 6)), 10);
    return _mm_or_si128(_mm_or_si128(_mm_slli_epi16(r, 11), _mm_slli_epi16(g, 5)), b);
}

// Load4 fills the low four lanes and zeroes the upper four; Store4 writes back only those four
// pixels, so whatever the upper lanes blend to is dropped.
inline __m128i Load4(const uint8_t* p) {
    return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
}
inline __m128i Load8(const uint8_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
inline void Store4(uint8_t* p, __m128i v) {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p), v);
}
inline void Store8(uint8_t* p, __m128i v) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}

// Eight alpha bytes (or four, in the low half) widened to 16-bit lanes.
inline __m128i LoadAlpha8(const uint8_t* a) {
    return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(a)), _mm_setzero_si128());
}
// Reads exactly four alpha bytes, so a final four-pixel step never reads past the alpha of its
// last pixel.
inline __m128i LoadAlpha4(const uint8_t* a) {
    int32_t v;
    std::memcpy(&v, a, 4);
    return _mm_unpacklo_epi8(_mm_cvtsi32_si128(v), _mm_setzero_si128());
}

} // namespace

// Eight pixels go per pass while at least eight remain; because the count is a multiple of four,
// at most one four-pixel step is left over. Three groups give one eight-pixel pass and then one
// Store4.
void BlendRGB565x4(uint8_t* d, const uint8_t* s, int w, int groups) {
    const __m128i weight = _mm_set1_epi16(static_cast<int16_t>(w));
    int n = 4 * groups;
    for (; n >= 8; n -= 8, d += 16, s += 16)
        Store8(d, Blend8(Load8(d), Load8(s), weight));
    if (n)
        Store4(d, Blend8(Load4(d), Load4(s), weight));
}

// Same split as BlendRGB565x4, with the colour copied into every lane as the source.
void FillBlendRGB565x4(uint8_t* d, uint16_t colour, int w, int groups) {
    const __m128i weight = _mm_set1_epi16(static_cast<int16_t>(w));
    const __m128i source = _mm_set1_epi16(static_cast<int16_t>(colour));
    int n = 4 * groups;
    for (; n >= 8; n -= 8, d += 16)
        Store8(d, Blend8(Load8(d), source, weight));
    if (n)
        Store4(d, Blend8(Load4(d), source, weight));
}

void BlendRGB565x4Alpha(uint8_t* d, const uint8_t* s, const uint8_t* alphas, int groups) {
    int n = 4 * groups;
    for (; n >= 8; n -= 8, d += 16, s += 16, alphas += 8)
        Store8(d, Blend8(Load8(d), Load8(s), LoadAlpha8(alphas)));
    if (n)
        Store4(d, Blend8(Load4(d), Load4(s), LoadAlpha4(alphas)));
}

// Each lane product keeps only its low 16 bits before the logical shift, so it matches the plain
// twin's (alpha * opacity) >> 8 while alpha * opacity stays below 65536, for example with opacity
// up to 256.
void BlendRGB565x4AlphaOpacity(uint8_t* d, const uint8_t* s, const uint8_t* alphas, int opacity, int groups) {
    const __m128i o = _mm_set1_epi16(static_cast<int16_t>(opacity));
    int n = 4 * groups;
    for (; n >= 8; n -= 8, d += 16, s += 16, alphas += 8)
        Store8(d, Blend8(Load8(d), Load8(s), _mm_srli_epi16(_mm_mullo_epi16(LoadAlpha8(alphas), o), 8)));
    if (n)
        Store4(d, Blend8(Load4(d), Load4(s), _mm_srli_epi16(_mm_mullo_epi16(LoadAlpha4(alphas), o), 8)));
}

#else

// Without SSE2, each four-pixel entry passes its arguments unchanged to its plain twin.
void BlendRGB565x4(uint8_t* d, const uint8_t* s, int w, int groups) {
    BlendRGB565x4Scalar(d, s, w, groups);
}
void FillBlendRGB565x4(uint8_t* d, uint16_t colour, int w, int groups) {
    FillBlendRGB565x4Scalar(d, colour, w, groups);
}
void BlendRGB565x4Alpha(uint8_t* d, const uint8_t* s, const uint8_t* alphas, int groups) {
    BlendRGB565x4AlphaScalar(d, s, alphas, groups);
}
void BlendRGB565x4AlphaOpacity(uint8_t* d, const uint8_t* s, const uint8_t* alphas, int opacity, int groups) {
    BlendRGB565x4AlphaOpacityScalar(d, s, alphas, opacity, groups);
}

#endif

// Unvectorised fill: each of the count pixels is blended toward colour with BlendRGB565.
void FillBlendRGB565(uint16_t* pixels, uint16_t colour, int w, int count) {
    for (int i = 0; i < count; ++i)
        pixels[i] = BlendRGB565(pixels[i], colour, w);
}

// When count is above three, the largest multiple of four goes to the four-pixel fill and the rest
// are blended one at a time. For count 11, two groups (8 pixels) go to the fill and pixels 8 to 10
// are done singly; a count of 3 or less is blended one pixel at a time.
void FillBlendRGB565Fast(uint16_t* pixels, uint16_t colour, int w, int count) {
    int done = 0;
    if (count > 3) {
        done = count - count % 4;
        FillBlendRGB565x4(reinterpret_cast<uint8_t*>(pixels), colour, w, done / 4);
    }
    for (int i = done; i < count; ++i)
        pixels[i] = BlendRGB565(pixels[i], colour, w);
}

namespace {

enum : int { kAbove = 1, kRight = 2, kBelow = 4, kLeft = 8 };

// Right and bottom are exclusive: with right 10, an x of 10 already sets kRight.
template <typename T, typename Rect> int OutCode(const Rect& r, T x, T y) {
    int code = 0;
    if (y < r.top)
        code |= kAbove;
    if (x >= r.right)
        code |= kRight;
    if (y >= r.bottom)
        code |= kBelow;
    if (x < r.left)
        code |= kLeft;
    return code;
}

template <typename T, typename Rect> bool Inside(const Rect& r, T x, T y) {
    return OutCode(r, x, y) == 0;
}

// Integer lines truncate the moved coordinate and stop one pixel inside the right and bottom edges; float
// lines keep the exact crossing.
template <typename T> T Cut(float v) {
    if constexpr (std::is_same_v<T, float>)
        return v;
    else
        return static_cast<T>(v);
}

// Takes the line through the outside point p and its anchor a as y = m x + c. MoveEndpoint calls
// this only when px differs from ax and py differs from ay, so m is finite and non-zero. The edges
// are tried in the order top, right, bottom, left, stopping at the first crossing that lies
// inside; the left crossing is not checked here but by ClipLine. The right and bottom edges use
// their last inside pixel, right - 1 and bottom - 1.
template <typename T, typename Rect> void EdgeStep(const Rect& r, T& px, T& py, T ax, T ay, int code) {
    const float m = static_cast<float>(py - ay) / static_cast<float>(px - ax);
    const float c = static_cast<float>(py) - static_cast<float>(px) * m;
    const T rightEdge = r.right - T(1);
    const T bottomEdge = r.bottom - T(1);
    if (code & kAbove) {
        px = Cut<T>((static_cast<float>(r.top) - c) / m);
        py = r.top;
        if (Inside(r, px, py))
            return;
    }
    if (code & kRight) {
        px = rightEdge;
        py = Cut<T>(c + m * static_cast<float>(rightEdge));
        if (Inside(r, px, py))
            return;
    }
    if (code & kBelow) {
        px = Cut<T>((static_cast<float>(bottomEdge) - c) / m);
        py = bottomEdge;
        if (Inside(r, px, py))
            return;
    }
    if (code & kLeft) {
        px = r.left;
        py = Cut<T>(c + m * static_cast<float>(r.left));
    }
}

template <typename T, typename Rect> void MoveEndpoint(const Rect& r, T& px, T& py, T ax, T ay, int code) {
    if (code == 0)
        return;
    // A vertical or horizontal line is moved straight along its own axis onto the edge on p's
    // side. Such a line that lies outside on the other axis never gets here, because both its ends
    // share an outcode bit and ClipLine rejects it first.
    if (px == ax)
        py = py < r.top ? r.top : r.bottom - T(1);
    else if (py == ay)
        px = px < r.left ? r.left : r.right - T(1);
    else
        EdgeStep(r, px, py, ax, ay, code);
}

// Accepts when both ends are inside, rejects when both lie beyond the same edge, and otherwise
// moves copies of each end toward the other end's original position. The inputs are written only
// on success, so a false return leaves them unchanged. With integer coordinates and a rectangle
// 0..10 by 0..10, the line (-5, 5) to (5, 0) gives m -0.5 and c 2.5, and the first end becomes (0,
// 2) after truncation.
template <typename T, typename Rect> bool ClipLine(const Rect& r, T& x1, T& y1, T& x2, T& y2) {
    const int code1 = OutCode(r, x1, y1);
    const int code2 = OutCode(r, x2, y2);
    if ((code1 | code2) == 0)
        return true;
    if (code1 & code2)
        return false;
    T nx1 = x1, ny1 = y1, nx2 = x2, ny2 = y2;
    MoveEndpoint(r, nx1, ny1, x2, y2, code1);
    MoveEndpoint(r, nx2, ny2, x1, y1, code2);
    // If either moved end is still outside, the line is taken to pass beside the rectangle without
    // entering it.
    if (!Inside(r, nx1, ny1) || !Inside(r, nx2, ny2))
        return false;
    x1 = nx1;
    y1 = ny1;
    x2 = nx2;
    y2 = ny2;
    return true;
}

} // namespace

bool ClipLineToRectInt(const CIntRect& rect, int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2) {
    return ClipLine(rect, x1, y1, x2, y2);
}

bool ClipLineToRect(const SFloatRect& rect, float& x1, float& y1, float& x2, float& y2) {
    return ClipLine(rect, x1, y1, x2, y2);
}

// Entry i holds i * step, and the table has at least two entries even when count is 0 or 1: step
// 640 and count 3 give 0, 640, 1280. The caller owns the array and releases it with
// FreeRowOffsetTable.
int32_t* BuildRowOffsetTable(int32_t step, int32_t count) {
    const int32_t n = count > 2 ? count : 2;
    int32_t* table = new int32_t[static_cast<size_t>(n)];
    for (int32_t i = 0; i < n; ++i)
        table[i] = i * step;
    return table;
}

// Setting the holder to null after delete[] means a repeated call deletes a null pointer, which
// does nothing.
void FreeRowOffsetTable(int32_t*& holder) {
    delete[] holder;
    holder = nullptr;
}
