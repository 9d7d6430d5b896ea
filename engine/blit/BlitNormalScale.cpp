// The scaling kernels: each destination pixel takes the source pixel its 16.16 position falls on. Samples are
// kept inside the source rectangle, also where the rectangle's own offset would push the last one past it.
#include "engine/blit/BlitNormalScale.h"

#include "engine/blit/BlitTrans.h"
#include "engine/blit/ColorTables.h"
#include "engine/blit/PixelArithmetic.h"
#include "engine/frames/Frame.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define CAROMBLE_SCALE_AVX2 1
#include <immintrin.h>
#endif

namespace {

// The lowest and highest byte a rectangle of a frame covers, over the rows the rectangle spans.
struct SByteSpan {
    uintptr_t m_First = UINTPTR_MAX, m_Last = 0;
};
SByteSpan RectangleSpan(CFrameInterface* frame, const CIntRect& rect, int size) {
    SByteSpan span;
    const int32_t* rows = frame->GetRowTable();
    const uintptr_t pixels = reinterpret_cast<uintptr_t>(frame->GetPixels());
    for (int y = rect.top; y < rect.bottom; ++y) {
        const uintptr_t row = pixels + static_cast<uintptr_t>(static_cast<ptrdiff_t>(rows[y]) * size);
        span.m_First = std::min(span.m_First, row + static_cast<uintptr_t>(rect.left * size));
        span.m_Last = std::max(span.m_Last, row + static_cast<uintptr_t>(rect.right * size) - 1);
    }
    return span;
}

// Calls pixel(destination pixel, source pixel) for every destination pixel of the rectangle, row by row and
// left to right. Where the destination cannot change the source under it (the two rectangles share no byte),
// two shortcuts give the same pixels: consecutive destination rows that sample the same source row are equal,
// so when the pixel rule writes whole destination pixels (WholePixels) such a row is copied from the one above;
// and Pack, when not void, is the unsigned type of a pixel that is copied as it is (8 or 16 bits), gathered
// eight bytes at a time into one store.
template <int SourceSize, int DestSize, bool WholePixels, typename Pack, typename Pixel>
void ScaleRows(CFrameInterface* source, const CIntRect& sourceRect, CFrameInterface* dest, const CIntRect& destRect,
               Pixel pixel) {
    const int dw = destRect.right - destRect.left;
    const int dh = destRect.bottom - destRect.top;
    const int sw = sourceRect.right - sourceRect.left;
    const int sh = sourceRect.bottom - sourceRect.top;
    if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0)
        return;
    const uint32_t stepX = ScaleStep(sw, dw);
    const uint32_t stepY = ScaleStep(sh, dh);
    const uint32_t left = static_cast<uint32_t>(sourceRect.left);
    const uint32_t top = static_cast<uint32_t>(sourceRect.top);
    // Byte offsets of each destination column's sample within the source row.
    std::vector<int32_t> columns(static_cast<size_t>(dw));
    for (int i = 0; i < dw; ++i)
        columns[static_cast<size_t>(i)] =
            std::min(static_cast<int>(left + ((left + static_cast<uint32_t>(i) * stepX) >> 16)), sourceRect.right - 1) *
            SourceSize;
    const SByteSpan from = RectangleSpan(source, sourceRect, SourceSize);
    const SByteSpan to = RectangleSpan(dest, destRect, DestSize);
    const bool apart = from.m_Last < to.m_First || to.m_Last < from.m_First;
    const bool reuseRows = WholePixels && apart;
    const int32_t* offsets = columns.data();
    const int32_t* sourceRows = source->GetRowTable();
    const int32_t* destRows = dest->GetRowTable();
    uint8_t* const sourcePixels = source->GetPixels();
    uint8_t* const destPixels = dest->GetPixels();
    int previousY = -1;
    const uint8_t* previousRow = nullptr;
    for (int j = 0; j < dh; ++j) {
        const int y =
            std::min(static_cast<int>(top + ((top + static_cast<uint32_t>(j) * stepY) >> 16)), sourceRect.bottom - 1);
        uint8_t* d = destPixels + (static_cast<ptrdiff_t>(destRows[destRect.top + j]) + destRect.left) * DestSize;
        if (reuseRows && y == previousY) {
            std::memmove(d, previousRow, static_cast<size_t>(dw) * DestSize);
            previousRow = d;
            continue;
        }
        previousY = y;
        previousRow = d;
        const uint8_t* s = sourcePixels + static_cast<ptrdiff_t>(sourceRows[y]) * SourceSize;
        int i = 0;
        if constexpr (!std::is_void_v<Pack> && std::endian::native == std::endian::little) {
            constexpr int perStore = 8 / sizeof(Pack);
            for (; apart && i + perStore <= dw; i += perStore) {
                uint64_t packed = 0;
                for (int k = 0; k < perStore; ++k) {
                    Pack value;
                    std::memcpy(&value, s + offsets[i + k], sizeof(Pack));
                    packed |= static_cast<uint64_t>(value) << (8 * sizeof(Pack) * k);
                }
                std::memcpy(d + i * DestSize, &packed, 8);
            }
        }
        for (; i < dw; ++i)
            pixel(d + i * DestSize, s + offsets[i]);
    }
}

void Scale8To8(CFrameInterface* source, const CIntRect& sourceRect, CFrameInterface* dest, const CIntRect& destRect,
               CBlitType*) {
    ScaleRows<1, 1, true, uint8_t>(source, sourceRect, dest, destRect, [](uint8_t* d, const uint8_t* s) { *d = *s; });
}
void Scale8To16(CFrameInterface* source, const CIntRect& sourceRect, CFrameInterface* dest, const CIntRect& destRect,
                CBlitType*) {
    ScaleRows<1, 2, true, void>(source, sourceRect, dest, destRect,
                                [](uint8_t* d, const uint8_t* s) { Store16(d, g_PaletteTo565[*s]); });
}
void Scale16To16(CFrameInterface* source, const CIntRect& sourceRect, CFrameInterface* dest, const CIntRect& destRect,
                 CBlitType*) {
    ScaleRows<2, 2, true, uint16_t>(source, sourceRect, dest, destRect,
                                    [](uint8_t* d, const uint8_t* s) { std::memcpy(d, s, 2); });
}
void Scale24To24(CFrameInterface* source, const CIntRect& sourceRect, CFrameInterface* dest, const CIntRect& destRect,
                 CBlitType*) {
    ScaleRows<3, 3, true, void>(source, sourceRect, dest, destRect,
                                [](uint8_t* d, const uint8_t* s) { std::memcpy(d, s, 3); });
}
void Scale24To32(CFrameInterface* source, const CIntRect& sourceRect, CFrameInterface* dest, const CIntRect& destRect,
                 CBlitType*) {
    ScaleRows<3, 4, false, void>(source, sourceRect, dest, destRect,
                                 [](uint8_t* d, const uint8_t* s) { std::memcpy(d, s, 3); });
}
// Blue, green and red of the sample over the destination's fourth byte, as one 32-bit word.
inline void MergeColour(uint8_t* d, const uint8_t* s) {
    uint32_t colour, kept;
    std::memcpy(&colour, s, 4);
    std::memcpy(&kept, d, 4);
    const uint32_t merged = std::endian::native == std::endian::little ? (colour & 0x00FFFFFFu) | (kept & 0xFF000000u)
                                                                       : (colour & 0xFFFFFF00u) | (kept & 0x000000FFu);
    std::memcpy(d, &merged, 4);
}

// A destination row of width pixels, each source pixel from s on taken twice across, colours over the
// destination's own fourth bytes: the doubling of a picture to twice its size, the commonest scale of all.
void DoubleColoursPlain(uint8_t* d, const uint8_t* s, int width) {
    for (int i = 0; i < width; ++i)
        MergeColour(d + 4 * i, s + 4 * (i / 2));
}

#if defined(__SSE2__)
void DoubleColoursSse2(uint8_t* d, const uint8_t* s, int width) {
    const __m128i colour = _mm_set1_epi32(0x00FFFFFF);
    const __m128i kept = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    int i = 0;
    for (; i + 8 <= width; i += 8, s += 16, d += 32) {
        const __m128i v = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s)), colour);
        const __m128i d0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
        const __m128i d1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + 16));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d),
                         _mm_or_si128(_mm_unpacklo_epi32(v, v), _mm_and_si128(d0, kept)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 16),
                         _mm_or_si128(_mm_unpackhi_epi32(v, v), _mm_and_si128(d1, kept)));
    }
    DoubleColoursPlain(d, s, width - i);
}
#endif

#if defined(CAROMBLE_SCALE_AVX2)
// Four source pixels widened to 64 bits each and copied into their upper halves make eight destination pixels.
__attribute__((target("avx2"))) void DoubleColoursAvx2(uint8_t* d, const uint8_t* s, int width) {
    const __m256i colour = _mm256_set1_epi32(0x00FFFFFF);
    const __m256i kept = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    int i = 0;
    for (; i + 16 <= width; i += 16, s += 32, d += 64) {
        const __m256i a = _mm256_cvtepu32_epi64(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s)));
        const __m256i b = _mm256_cvtepu32_epi64(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 16)));
        const __m256i a2 = _mm256_and_si256(_mm256_or_si256(a, _mm256_slli_epi64(a, 32)), colour);
        const __m256i b2 = _mm256_and_si256(_mm256_or_si256(b, _mm256_slli_epi64(b, 32)), colour);
        const __m256i d0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d));
        const __m256i d1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + 32));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d), _mm256_or_si256(a2, _mm256_and_si256(d0, kept)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + 32), _mm256_or_si256(b2, _mm256_and_si256(d1, kept)));
    }
    DoubleColoursPlain(d, s, width - i);
}
#endif

void DoubleColours(uint8_t* d, const uint8_t* s, int width) {
    if constexpr (std::endian::native == std::endian::little) {
#if defined(CAROMBLE_SCALE_AVX2)
        if (g_BlitUseAvx2) {
            DoubleColoursAvx2(d, s, width);
            return;
        }
#endif
#if defined(__SSE2__)
        DoubleColoursSse2(d, s, width);
        return;
#endif
    }
    DoubleColoursPlain(d, s, width);
}

// A destination row of width pixels, each taking the colours of the source pixel at its byte offset from s, over
// its own fourth byte; and the same with the pixels of a row that already holds them (offsets null).
void MergeRowPlain(uint8_t* d, const uint8_t* s, const int32_t* offsets, int width) {
    if (offsets != nullptr)
        for (int i = 0; i < width; ++i)
            MergeColour(d + 4 * i, s + offsets[i]);
    else
        for (int i = 0; i < width; ++i)
            MergeColour(d + 4 * i, s + 4 * i);
}

#if defined(__SSE2__)
void MergeRowSse2(uint8_t* d, const uint8_t* s, const int32_t* offsets, int width) {
    const __m128i colour = _mm_set1_epi32(0x00FFFFFF);
    const __m128i kept = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    int i = 0;
    for (; i + 4 <= width; i += 4) {
        __m128i v;
        if (offsets != nullptr) {
            uint32_t p[4];
            for (int k = 0; k < 4; ++k)
                std::memcpy(&p[k], s + offsets[i + k], 4);
            v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        } else {
            v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 4 * i));
        }
        const __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + 4 * i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 4 * i),
                         _mm_or_si128(_mm_and_si128(v, colour), _mm_and_si128(old, kept)));
    }
    if (offsets != nullptr)
        MergeRowPlain(d + 4 * i, s, offsets + i, width - i);
    else
        MergeRowPlain(d + 4 * i, s + 4 * i, nullptr, width - i);
}
#endif

#if defined(CAROMBLE_SCALE_AVX2)
// The row above's colours, eight pixels at a time.
__attribute__((target("avx2"))) void MergeSameRowAvx2(uint8_t* d, const uint8_t* s, int width) {
    const __m256i colour = _mm256_set1_epi32(0x00FFFFFF);
    const __m256i kept = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    int i = 0;
    for (; i + 8 <= width; i += 8) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + 4 * i));
        const __m256i old = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + 4 * i));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + 4 * i),
                            _mm256_or_si256(_mm256_and_si256(v, colour), _mm256_and_si256(old, kept)));
    }
    MergeRowPlain(d + 4 * i, s + 4 * i, nullptr, width - i);
}
#endif

#if defined(CAROMBLE_SCALE_AVX2)
// Every row of a scale samples the same columns, so each run of eight destination pixels is planned once: the first
// source pixel it reads and where each of the eight lies from there. Where the eight lie within 8 (or 16) source
// pixels that the source row holds (every enlargement, and reductions to half), one (or two) plain loads and a
// permutation give them; otherwise they are gathered.
struct SEightSamples {
    int32_t m_First;    // byte offset of the first sample in the row
    int32_t m_Loads;    // 1 or 2 vectors loaded from there, 0 gathered
    int32_t m_Lanes[8]; // source pixel of each, counted from the first (byte offsets when gathered)
};

std::vector<SEightSamples> PlanEights(const int32_t* offsets, int width, int sourceWidth) {
    std::vector<SEightSamples> plan(static_cast<size_t>(width / 8));
    for (size_t g = 0; g < plan.size(); ++g) {
        const int32_t* o = offsets + 8 * g;
        SEightSamples& eight = plan[g];
        eight.m_First = o[0];
        // The samples never run backwards; a plan that would is gathered all the same.
        bool forward = true;
        int32_t span = 0;
        for (int k = 0; k < 8; ++k) {
            forward = forward && o[k] >= o[0];
            span = std::max(span, (o[k] - o[0]) / 4);
        }
        const int first = o[0] / 4;
        eight.m_Loads = !forward                                 ? 0
                        : span < 8 && first + 8 <= sourceWidth   ? 1
                        : span < 16 && first + 16 <= sourceWidth ? 2
                                                                 : 0;
        for (int k = 0; k < 8; ++k)
            eight.m_Lanes[k] = eight.m_Loads != 0 ? (o[k] - o[0]) / 4 : o[k];
    }
    return plan;
}

__attribute__((target("avx2"))) void MergePlannedRowAvx2(uint8_t* d, const uint8_t* s,
                                                         const std::vector<SEightSamples>& plan, const int32_t* offsets,
                                                         int width) {
    const __m256i colour = _mm256_set1_epi32(0x00FFFFFF);
    const __m256i kept = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    const __m256i seven = _mm256_set1_epi32(7);
    for (const SEightSamples& eight : plan) {
        const __m256i lanes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(eight.m_Lanes));
        const uint8_t* from = s + eight.m_First;
        __m256i v;
        if (eight.m_Loads == 1) {
            v = _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(from)), lanes);
        } else if (eight.m_Loads == 2) {
            const __m256i low =
                _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(from)), lanes);
            const __m256i high =
                _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + 32)), lanes);
            v = _mm256_blendv_epi8(low, high, _mm256_cmpgt_epi32(lanes, seven));
        } else {
            v = _mm256_i32gather_epi32(reinterpret_cast<const int*>(s), lanes, 1);
        }
        const __m256i old = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d),
                            _mm256_or_si256(_mm256_and_si256(v, colour), _mm256_and_si256(old, kept)));
        d += 32;
    }
    const int done = static_cast<int>(plan.size()) * 8;
    MergeRowPlain(d, s, offsets + done, width - done);
}
#endif

// Only where the row does not overlap what it reads: a vector reads its samples before it writes.
void MergeRow(uint8_t* d, const uint8_t* s, const int32_t* offsets, int width) {
    if constexpr (std::endian::native == std::endian::little) {
#if defined(CAROMBLE_SCALE_AVX2)
        if (g_BlitUseAvx2 && offsets == nullptr) {
            MergeSameRowAvx2(d, s, width);
            return;
        }
#endif
#if defined(__SSE2__)
        MergeRowSse2(d, s, offsets, width);
        return;
#endif
    }
    MergeRowPlain(d, s, offsets, width);
}

// The 32-bit pair as the rows above, in whole words; a destination row that samples the same source row as the
// one above takes that row's colours (its own fourth bytes kept) where the rectangles share no byte.
void Scale32To32(CFrameInterface* source, const CIntRect& sourceRect, CFrameInterface* dest, const CIntRect& destRect,
                 CBlitType*) {
    const int dw = destRect.right - destRect.left, dh = destRect.bottom - destRect.top;
    const int sw = sourceRect.right - sourceRect.left, sh = sourceRect.bottom - sourceRect.top;
    if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0)
        return;
    const uint32_t stepX = ScaleStep(sw, dw), stepY = ScaleStep(sh, dh);
    const uint32_t left = static_cast<uint32_t>(sourceRect.left), top = static_cast<uint32_t>(sourceRect.top);
    std::vector<int32_t> columns(static_cast<size_t>(dw));
    for (int i = 0; i < dw; ++i)
        columns[static_cast<size_t>(i)] =
            std::min(static_cast<int>(left + ((left + static_cast<uint32_t>(i) * stepX) >> 16)), sourceRect.right - 1) *
            4;
    const SByteSpan from = RectangleSpan(source, sourceRect, 4);
    const SByteSpan to = RectangleSpan(dest, destRect, 4);
    const bool apart = from.m_Last < to.m_First || to.m_Last < from.m_First;
    const int32_t* offsets = columns.data();
    // Every source pixel taken twice across, from the first sample on: each row is doubled in whole vectors.
    bool doubling = apart;
    for (int i = 0; doubling && i < dw; ++i)
        doubling = offsets[i] == offsets[0] + 4 * (i / 2);
#if defined(CAROMBLE_SCALE_AVX2)
    const bool planned = apart && !doubling && g_BlitUseAvx2 && std::endian::native == std::endian::little;
    const std::vector<SEightSamples> plan =
        planned ? PlanEights(offsets, dw, source->GetWidth()) : std::vector<SEightSamples>();
#endif
    const int32_t* sourceRows = source->GetRowTable();
    const int32_t* destRows = dest->GetRowTable();
    uint8_t* const sourcePixels = source->GetPixels();
    uint8_t* const destPixels = dest->GetPixels();
    int previousY = -1;
    const uint8_t* previousRow = nullptr;
    for (int j = 0; j < dh; ++j) {
        const int y =
            std::min(static_cast<int>(top + ((top + static_cast<uint32_t>(j) * stepY) >> 16)), sourceRect.bottom - 1);
        uint8_t* d = destPixels + (static_cast<ptrdiff_t>(destRows[destRect.top + j]) + destRect.left) * 4;
        if (doubling) {
            // Half as many bytes read from the source row as from the destination row above.
            DoubleColours(d, sourcePixels + static_cast<ptrdiff_t>(sourceRows[y]) * 4 + offsets[0], dw);
            continue;
        }
        if (apart && y == previousY) {
            MergeRow(d, previousRow, nullptr, dw);
            previousRow = d;
            continue;
        }
        previousY = y;
        previousRow = d;
        const uint8_t* s = sourcePixels + static_cast<ptrdiff_t>(sourceRows[y]) * 4;
#if defined(CAROMBLE_SCALE_AVX2)
        if (planned) {
            MergePlannedRowAvx2(d, s, plan, offsets, dw);
            continue;
        }
#endif
        if (apart)
            MergeRow(d, s, offsets, dw);
        else
            MergeRowPlain(d, s, offsets, dw);
    }
}

} // namespace

uint32_t ScaleStep(int sourceLength, int destLength) {
    if (destLength <= 0)
        return 0;
    const uint32_t length = static_cast<uint32_t>(sourceLength);
    uint32_t step = (length << 16) / static_cast<uint32_t>(destLength);
    while (step >= 2 && ((static_cast<uint32_t>(destLength) * step) >> 16) > length)
        step -= 2;
    return step;
}

CBlitNormalScale::CBlitNormalScale() {
    RegisterBlitFunction(8, 0, 8, 0, Scale8To8);
    RegisterBlitFunction(8, 0, 16, 0, Scale8To16);
    RegisterBlitFunction(16, 0, 16, 0, Scale16To16);
    RegisterBlitFunction(24, 0, 24, 0, Scale24To24);
    RegisterBlitFunction(24, 0, 32, 0, Scale24To32);
    RegisterBlitFunction(32, 0, 32, 0, Scale32To32);
}

CBlitNormalScale::~CBlitNormalScale() = default;

CBlitType* GetBlitNormalScale() {
    static CBlitNormalScale blitType;
    return &blitType;
}
