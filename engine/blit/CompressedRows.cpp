// The compressed-row walkers, the plane drawers and the compressed kernels. No payload is read before it is
// known to lie inside its plane (checked against the end, or starting far enough before it), and every drawn
// run is cut to the destination rectangle.
#include "engine/blit/CompressedRows.h"

#include "engine/blit/BlitTrans.h"
#include "engine/blit/KernelRows.h"
#include "engine/blit/PixelArithmetic.h"
#include "engine/frames/Frame.h"
#include "engine/frames/RunLengthFrame.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define CAROMBLE_RLE_AVX2 1
#define CAROMBLE_AVX2_TARGET __attribute__((target("avx2")))
#include <immintrin.h>
#endif

namespace {

inline uint32_t ReadValue(const uint8_t* p, int size) {
    switch (size) {
    case 1:
        return p[0];
    case 2:
        return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8;
    case 3:
        return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16;
    default:
        return Load32(p);
    }
}

// The span kernels a walker hands its runs to. Plain copies (the copy and fill tables of one pixel size) are
// common enough, and their runs short enough, that a call per run costs more than the move itself: they are
// drawn by inline moves that write exactly the run's bytes. Every other operation goes through its table.
struct STableKernels {
    const SpanRunTable* m_Run;
    const SpanFillTable* m_Fill;

    explicit STableKernels(const SRleTables& tables) : m_Run(tables.m_Run), m_Fill(tables.m_Fill) {}
    void Run(uint8_t* d, const uint8_t* s, int m) const { (*m_Run)[static_cast<size_t>(m)](d, s, m); }
    void Fill(uint8_t* d, uint32_t v, int m) const { (*m_Fill)[static_cast<size_t>(m)](d, v, m); }
};

// Moves of 32 bytes in two SSE2 halves, and in one piece where the processor has AVX2. The AVX2 form is
// not forced inline: the walkers that use it are inlined into an AVX2 function (see DrawCopyRowsAvx2).
struct SHalfMoves {
    [[gnu::always_inline]] static void Move16(uint8_t* d, const uint8_t* s) {
#if defined(__SSE2__)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_loadu_si128(reinterpret_cast<const __m128i*>(s)));
#else
        std::memcpy(d, s, 16);
#endif
    }
    [[gnu::always_inline]] static void Move32(uint8_t* d, const uint8_t* s) {
        Move16(d, s);
        Move16(d + 16, s + 16);
    }
    // Two 32-byte pieces (at a and b) read before either is written.
    [[gnu::always_inline]] static void MovePair32(uint8_t* d, const uint8_t* s, size_t a, size_t b) {
#if defined(__SSE2__)
        const __m128i a0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + a));
        const __m128i a1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + a + 16));
        const __m128i b0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + b));
        const __m128i b1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + b + 16));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + a), a0);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + a + 16), a1);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + b), b0);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + b + 16), b1);
#else
        Move32(d + a, s + a);
        Move32(d + b, s + b);
#endif
    }
};
#if defined(CAROMBLE_RLE_AVX2)
struct SWholeMoves {
    CAROMBLE_AVX2_TARGET static void Move32(uint8_t* d, const uint8_t* s) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d), _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s)));
    }
    CAROMBLE_AVX2_TARGET static void MovePair32(uint8_t* d, const uint8_t* s, size_t a, size_t b) {
        const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + a));
        const __m256i y = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + b));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + a), x);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + b), y);
    }
};
#endif

// Moves `bytes` bytes (a run of at most 63 pixels of up to four bytes) in unaligned pieces. Each size class
// moves a fixed set of pieces from both ends that overlap in the middle, so that runs of similar lengths take
// the same branches; nothing is written past the end.
template <typename Moves> [[gnu::always_inline]] inline void MoveShort(uint8_t* d, const uint8_t* s, size_t bytes) {
    // Sprite rows are mostly long runs: 65 to 128 bytes is tested first.
    // The pieces of a pair are read before they are written: a write cannot then hold up the next read while the
    // processor works out whether the two overlap.
    if (bytes - 65 < 64) [[likely]] {
        Moves::MovePair32(d, s, 0, 32);
        Moves::MovePair32(d, s, bytes - 64, bytes - 32);
    } else if (bytes >= 32) {
        if (bytes > 128) {
            // Up to 252 bytes: whole blocks of 64 from the start, then the last 64 from the end.
            const size_t last = bytes - 64;
            for (size_t i = 0; i < last; i += 64) {
                Moves::Move32(d + i, s + i);
                Moves::Move32(d + i + 32, s + i + 32);
            }
            Moves::Move32(d + last, s + last);
            Moves::Move32(d + last + 32, s + last + 32);
        } else {
            Moves::MovePair32(d, s, 0, bytes - 32);
        }
    } else if (bytes >= 16) {
        SHalfMoves::Move16(d, s);
        SHalfMoves::Move16(d + bytes - 16, s + bytes - 16);
    } else if (bytes >= 8) {
        uint64_t first, last;
        std::memcpy(&first, s, 8);
        std::memcpy(&last, s + bytes - 8, 8);
        std::memcpy(d, &first, 8);
        std::memcpy(d + bytes - 8, &last, 8);
    } else if (bytes >= 4) {
        uint32_t first, last;
        std::memcpy(&first, s, 4);
        std::memcpy(&last, s + bytes - 4, 4);
        std::memcpy(d, &first, 4);
        std::memcpy(d + bytes - 4, &last, 4);
    } else if (bytes >= 2) {
        uint16_t first, last;
        std::memcpy(&first, s, 2);
        std::memcpy(&last, s + bytes - 2, 2);
        std::memcpy(d, &first, 2);
        std::memcpy(d + bytes - 2, &last, 2);
    } else if (bytes == 1) {
        *d = *s;
    }
}

// Writes `bytes` bytes of a pattern that repeats every one or two bytes (held in all 64 bits of `pattern`);
// pieces overlap as in MoveShort, at even offsets so that two-byte pixels stay whole.
[[gnu::always_inline]] inline void FillShort(uint8_t* d, uint64_t pattern, size_t bytes) {
    if (bytes >= 16) {
        uint8_t* const lastDest = d + bytes - 16;
#if defined(__SSE2__)
        const __m128i v = _mm_set1_epi64x(static_cast<long long>(pattern));
        while (d < lastDest) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d), v);
            d += 16;
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(lastDest), v);
#else
        while (d < lastDest) {
            std::memcpy(d, &pattern, 8);
            std::memcpy(d + 8, &pattern, 8);
            d += 16;
        }
        std::memcpy(lastDest, &pattern, 8);
        std::memcpy(lastDest + 8, &pattern, 8);
#endif
    } else if (bytes >= 8) {
        std::memcpy(d, &pattern, 8);
        std::memcpy(d + bytes - 8, &pattern, 8);
    } else if (bytes >= 4) {
        const uint32_t v = static_cast<uint32_t>(pattern);
        std::memcpy(d, &v, 4);
        std::memcpy(d + bytes - 4, &v, 4);
    } else if (bytes >= 2) {
        const uint16_t v = static_cast<uint16_t>(pattern);
        std::memcpy(d, &v, 2);
        std::memcpy(d + bytes - 2, &v, 2);
    } else if (bytes == 1) {
        *d = static_cast<uint8_t>(pattern);
    }
}

// The copy and fill of one pixel size drawn inline (24-bit fills, whose pattern does not repeat in whole
// pieces, keep their table kernel).
template <int size, typename Moves = SHalfMoves> struct SCopyKernels {
    const SpanFillTable* m_Fill;

    explicit SCopyKernels(const SRleTables& tables) : m_Fill(tables.m_Fill) {}
    explicit SCopyKernels(const SpanFillTable* fill) : m_Fill(fill) {}
    void Run(uint8_t* d, const uint8_t* s, int m) const { MoveShort<Moves>(d, s, static_cast<size_t>(m) * size); }
    void Fill(uint8_t* d, uint32_t v, int m) const {
        if constexpr (size == 1)
            FillShort(d, 0x0101010101010101ull * (v & 0xFF), static_cast<size_t>(m));
        else if constexpr (size == 2)
            FillShort(d, 0x0001000100010001ull * (v & 0xFFFF), 2 * static_cast<size_t>(m));
        else
            (*m_Fill)[static_cast<size_t>(m)](d, v, m);
    }
};

// True when the tables are the plain copy and fill of the walker's pixel size.
template <int sourceSize, int destSize> bool IsPlainCopy(const SRleTables& tables) {
    if constexpr (sourceSize != destSize)
        return false;
    else if constexpr (sourceSize == 1)
        return tables.m_Run == &CopyRun8 && tables.m_Fill == &FillRun8;
    else if constexpr (sourceSize == 2)
        return tables.m_Run == &CopyRun16 && tables.m_Fill == &FillRun16;
    else
        return tables.m_Run == &CopyRun24 && tables.m_Fill == &FillRun24;
}

// Calls f(kernels) with the inline copy kernels when the tables are plain copies, else with the tables.
template <int sourceSize, int destSize, typename F> inline void WithKernels(const SRleTables& tables, F&& f) {
    if constexpr (sourceSize == destSize) {
        if (IsPlainCopy<sourceSize, destSize>(tables)) {
            f(SCopyKernels<sourceSize>(tables));
            return;
        }
    }
    f(STableKernels(tables));
}

// Where the rows of the destination rectangle start (column 0) and how far apart they are.
struct SDestRows {
    uint8_t* m_First;
    ptrdiff_t m_Stride;

    SDestRows(CFrameInterface* dest, const CIntRect& destRect, int destSize) {
        m_First = dest->GetPixels() + static_cast<ptrdiff_t>(dest->GetRowTable()[destRect.top]) * destSize;
        m_Stride = static_cast<ptrdiff_t>(dest->GetPitch()) * destSize;
    }
    uint8_t* Row(int index) const { return m_First + index * m_Stride; }
};

// Calls f.operator()<source size, destination size>() for the pixel sizes the kernels use, so that the walkers
// are compiled for each pair with constant sizes.
template <typename F> void WithSizes(int sourceSize, int destSize, F&& f) {
    switch (sourceSize * 8 + destSize) {
    case 1 * 8 + 1:
        f.template operator()<1, 1>();
        break;
    case 1 * 8 + 2:
        f.template operator()<1, 2>();
        break;
    case 1 * 8 + 3:
        f.template operator()<1, 3>();
        break;
    case 1 * 8 + 4:
        f.template operator()<1, 4>();
        break;
    case 2 * 8 + 2:
        f.template operator()<2, 2>();
        break;
    case 2 * 8 + 3:
        f.template operator()<2, 3>();
        break;
    case 2 * 8 + 4:
        f.template operator()<2, 4>();
        break;
    case 3 * 8 + 3:
        f.template operator()<3, 3>();
        break;
    case 3 * 8 + 4:
        f.template operator()<3, 4>();
        break;
    default:
        break;
    }
}

template <int sourceSize, int destSize, typename Kernels>
inline void WalkRleRowImpl(const uint8_t* p, const uint8_t* end, int sourceLeft, uint8_t* destRow, int left, int right,
                           const Kernels& kernels) {
    int x = left - sourceLeft;
    while (x < right && p < end) {
        const uint8_t control = *p++;
        if (control & 0x80) {
            x += control & 0x7F;
            continue;
        }
        int n = control & 0x3F;
        if (control & 0x40) {
            if (end - p < static_cast<ptrdiff_t>(n) * sourceSize)
                return;
            const uint8_t* values = p;
            p += n * sourceSize;
            if (x + n <= left) {
                x += n;
                continue;
            }
            if (x < left) {
                values += (left - x) * sourceSize;
                n -= left - x;
                x = left;
            }
            const int m = std::min(n, right - x);
            kernels.Run(destRow + x * destSize, values, m);
            x += n;
        } else {
            if (end - p < sourceSize)
                return;
            const uint32_t value = ReadValue(p, sourceSize);
            p += sourceSize;
            if (x + n <= left) {
                x += n;
                continue;
            }
            if (x < left) {
                n -= left - x;
                x = left;
            }
            const int m = std::min(n, right - x);
            kernels.Fill(destRow + x * destSize, value, m);
            x += n;
        }
    }
}

template <int sourceSize, int destSize, typename Kernels>
inline void WalkRleRowUnclippedImpl(const uint8_t* p, const uint8_t* end, uint8_t* destRow, int left, int right,
                                    const Kernels& kernels) {
    // x and the run lengths are pointer-sized so that they index the row without widening.
    ptrdiff_t x = left;
    const ptrdiff_t stop = right;
    while (x < stop && p < end) {
        const unsigned control = *p++;
        if (control & 0x80) {
            x += control & 0x7F;
            continue;
        }
        const ptrdiff_t n = control & 0x3F;
        const int m = static_cast<int>(std::min(n, stop - x));
        if (control & 0x40) {
            if (end - p < n * sourceSize)
                return;
            kernels.Run(destRow + x * destSize, p, m);
            p += n * sourceSize;
        } else {
            if (end - p < sourceSize)
                return;
            kernels.Fill(destRow + x * destSize, ReadValue(p, sourceSize), m);
            p += sourceSize;
        }
        x += n;
    }
}

template <int sourceSize, int destSize>
inline void WalkRleAlphaRowImpl(const uint8_t* p, const uint8_t* end, const uint8_t* alpha, const uint8_t* alphaEnd,
                                int sourceLeft, uint8_t* destRow, int left, int right, const SRleAlphaTables& tables) {
    int x = left - sourceLeft;
    while (x < right && p < end) {
        const uint8_t control = *p++;
        if (control & 0x80) {
            x += control & 0x7F;
            continue;
        }
        int n = control & 0x3F;
        if (control & 0x40) {
            if (end - p < static_cast<ptrdiff_t>(n) * sourceSize || alphaEnd - alpha < n)
                return;
            const uint8_t* values = p;
            const uint8_t* alphas = alpha;
            p += n * sourceSize;
            alpha += n;
            if (x + n <= left) {
                x += n;
                continue;
            }
            if (x < left) {
                values += (left - x) * sourceSize;
                alphas += left - x;
                n -= left - x;
                x = left;
            }
            const int m = std::min(n, right - x);
            (*tables.m_Run)[static_cast<size_t>(m)](destRow + x * destSize, values, alphas, m);
            x += n;
        } else {
            if (end - p < sourceSize || alpha >= alphaEnd)
                return;
            const uint32_t value = ReadValue(p, sourceSize);
            const uint8_t weight = *alpha++;
            p += sourceSize;
            if (x + n <= left) {
                x += n;
                continue;
            }
            if (x < left) {
                n -= left - x;
                x = left;
            }
            const int m = std::min(n, right - x);
            (*tables.m_Fill)[static_cast<size_t>(m)](destRow + x * destSize, value, weight, m);
            x += n;
        }
    }
}

template <int sourceSize, int destSize>
inline void WalkRleAlphaRowUnclippedImpl(const uint8_t* p, const uint8_t* end, const uint8_t* alpha,
                                         const uint8_t* alphaEnd, uint8_t* destRow, int left, int right,
                                         const SRleAlphaTables& tables) {
    int x = left;
    while (x < right && p < end) {
        const uint8_t control = *p++;
        if (control & 0x80) {
            x += control & 0x7F;
            continue;
        }
        const int n = control & 0x3F;
        const int m = std::min(n, right - x);
        if (control & 0x40) {
            if (end - p < static_cast<ptrdiff_t>(n) * sourceSize || alphaEnd - alpha < n)
                return;
            (*tables.m_Run)[static_cast<size_t>(m)](destRow + x * destSize, p, alpha, m);
            p += n * sourceSize;
            alpha += n;
        } else {
            if (end - p < sourceSize || alpha >= alphaEnd)
                return;
            (*tables.m_Fill)[static_cast<size_t>(m)](destRow + x * destSize, ReadValue(p, sourceSize), *alpha, m);
            p += sourceSize;
            ++alpha;
        }
        x += n;
    }
}

bool DrawsWholeWidth(CFrameInterface* source, const CIntRect& sourceRect) {
    return sourceRect.left == 0 && sourceRect.right == source->GetWidth();
}

// One plane's rows and where they go; copied into locals by the row loop, since the kernels write through
// byte pointers and would otherwise make the compiler reload every field for every row.
struct SPlaneRows {
    SRlePlane m_Plane;
    int m_Top, m_Bottom, m_SourceLeft, m_Left, m_Right;
    bool m_Whole;
    uint8_t* m_DestRow;
    ptrdiff_t m_Stride;
};

template <int sourceSize, int destSize, typename Kernels>
inline void DrawRows(const SPlaneRows& job, const Kernels& kernels) {
    const SRlePlane plane = job.m_Plane;
    const uint8_t* const end = plane.m_End;
    const int top = job.m_Top, bottom = job.m_Bottom, sourceLeft = job.m_SourceLeft;
    const int left = job.m_Left, right = job.m_Right;
    uint8_t* destRow = job.m_DestRow;
    const ptrdiff_t stride = job.m_Stride;
    if (job.m_Whole) {
        for (int y = top; y < bottom; ++y, destRow += stride)
            if (const uint8_t* record = plane.Row(y))
                WalkRleRowUnclippedImpl<sourceSize, destSize>(record, end, destRow, left, right, kernels);
    } else {
        for (int y = top; y < bottom; ++y, destRow += stride)
            if (const uint8_t* record = plane.Row(y))
                WalkRleRowImpl<sourceSize, destSize>(record, end, sourceLeft, destRow, left, right, kernels);
    }
}

// The rest of a row whose records may run past the end of the plane: every payload is checked.
template <int size, typename Moves>
[[gnu::always_inline]] inline void WalkCopyRowTail(const uint8_t* p, const uint8_t* end, uint8_t* d, ptrdiff_t room,
                                                   const SCopyKernels<size, Moves>& kernels) {
    while (p < end) {
        const unsigned control = *p++;
        ptrdiff_t n;
        if (control & 0x80) {
            n = control & 0x7F;
        } else {
            n = control & 0x3F;
            const int m = static_cast<int>(std::min(n, room));
            if (control & 0x40) {
                if (end - p < n * size)
                    return;
                kernels.Run(d, p, m);
                p += n * size;
            } else {
                if (end - p < size)
                    return;
                kernels.Fill(d, ReadValue(p, size), m);
                p += size;
            }
        }
        room -= n;
        if (room <= 0)
            return;
        d += n * size;
    }
}

// Plain copies over the source's whole width, the common way sprites are drawn. Rows are walked with the
// columns still to draw (room) and the destination pointer rather than a column index, and while a record
// starts far enough from the end of the plane to hold the longest record, its payload needs no check of its
// own; near the end the rest of the row is walked by WalkCopyRowTail. Opaque runs and long runs are
// the likely branches, which keeps them on the straight path.
template <int size, typename Moves>
[[gnu::always_inline]] inline void WalkCopyRowWhole(const uint8_t* p, const uint8_t* end, const uint8_t* safeEnd,
                                                    uint8_t* d, ptrdiff_t room,
                                                    const SCopyKernels<size, Moves>& kernels) {
    // The row loop only starts a row here when its first record lies before safeEnd.
    do {
        const unsigned control = *p;
        if (control & 0x80) {
            const ptrdiff_t n = control & 0x7F;
            if (n >= room)
                return;
            ++p;
            room -= n;
            d += n * size;
            continue;
        }
        if (control >= 0x40) [[likely]] {
            const ptrdiff_t n = control - 0x40;
            if (n >= room) [[unlikely]] {
                // The row's last run, or one that runs past the width.
                kernels.Run(d, p + 1, static_cast<int>(room));
                return;
            }
            kernels.Run(d, p + 1, static_cast<int>(n));
            p += 1 + n * size;
            room -= n;
            d += n * size;
        } else {
            const ptrdiff_t n = control;
            if (n >= room) {
                kernels.Fill(d, ReadValue(p + 1, size), static_cast<int>(room));
                return;
            }
            kernels.Fill(d, ReadValue(p + 1, size), static_cast<int>(n));
            p += 1 + size;
            room -= n;
            d += n * size;
        }
    } while (p < safeEnd);
    WalkCopyRowTail<size, Moves>(p, end, d, room, kernels);
}

template <int size, typename Moves>
[[gnu::always_inline]] inline void DrawCopyRows(const SPlaneRows& job, const SRleTables& tables) {
    const SCopyKernels<size, Moves> kernels(tables);
    if (!job.m_Whole) {
        DrawRows<size, size>(job, kernels);
        return;
    }
    const ptrdiff_t width = job.m_Right - job.m_Left;
    if (width <= 0 || job.m_Top >= job.m_Bottom)
        return;
    const uint8_t* const data = job.m_Plane.m_Data;
    const uint8_t* const end = job.m_Plane.m_End;
    const uint32_t length = static_cast<uint32_t>(end - data);
    if (length <= 4)
        return;
    constexpr uint32_t longestRecord = 1 + kMaxPixelRun * size;
    // Rows that start before safeOffset have room for the longest record.
    const uint32_t safeOffset = length > longestRecord + 4 ? length - longestRecord : 4;
    const uint8_t* const safeEnd = data + safeOffset;
    uint8_t* destRow = job.m_DestRow + static_cast<ptrdiff_t>(job.m_Left) * size;
    const ptrdiff_t stride = job.m_Stride;
    const uint8_t* entry = job.m_Plane.m_Rows + 4 * static_cast<ptrdiff_t>(job.m_Top);
    const uint8_t* const lastEntry = job.m_Plane.m_Rows + 4 * static_cast<ptrdiff_t>(job.m_Bottom);
    for (; entry != lastEntry; entry += 4, destRow += stride) {
        uint32_t offset;
        std::memcpy(&offset, entry, 4);
        // Offsets from 4 to the plane's length (exclusive) are inside the plane; all others are skipped.
        if (offset - 4 < safeOffset - 4) [[likely]]
            WalkCopyRowWhole<size, Moves>(data + offset, end, safeEnd, destRow, width, kernels);
        else if (offset - 4 < length - 4)
            WalkCopyRowTail<size, Moves>(data + offset, end, destRow, width, kernels);
    }
}

#if defined(CAROMBLE_RLE_AVX2)
// The plain copies with 32-byte moves: everything the row loop calls is inlined into this AVX2 function.
template <int size>
[[gnu::flatten]] CAROMBLE_AVX2_TARGET void DrawCopyRowsAvx2(const SPlaneRows& job, const SRleTables& tables) {
    DrawCopyRows<size, SWholeMoves>(job, tables);
}
#endif
template <int size> void DrawCopyRowsSse2(const SPlaneRows& job, const SRleTables& tables) {
    DrawCopyRows<size, SHalfMoves>(job, tables);
}

void DrawPlane(const SRlePlane& plane, CFrameInterface* source, const CIntRect& sourceRect, const SDestRows& rows,
               const CIntRect& destRect, const SRleTables& tables, int sourceSize, int destSize) {
    if (!plane.IsPresent())
        return;
    const SPlaneRows job{plane,
                         sourceRect.top,
                         sourceRect.bottom,
                         sourceRect.left,
                         destRect.left,
                         destRect.right,
                         DrawsWholeWidth(source, sourceRect),
                         rows.m_First,
                         rows.m_Stride};
    WithSizes(sourceSize, destSize, [&]<int PS, int PD>() {
        if constexpr (PS == PD) {
            if (IsPlainCopy<PS, PD>(tables)) {
#if defined(CAROMBLE_RLE_AVX2)
                if (g_BlitUseAvx2) {
                    DrawCopyRowsAvx2<PS>(job, tables);
                    return;
                }
#endif
                DrawCopyRowsSse2<PS>(job, tables);
                return;
            }
        }
        DrawRows<PS, PD>(job, STableKernels(tables));
    });
}

} // namespace

SRlePlane::SRlePlane(const uint8_t* data, const int32_t* rows)
    : m_Data(data), m_Rows(reinterpret_cast<const uint8_t*>(rows)) {
    if (m_Data)
        m_End = m_Data + GetPlaneLength(m_Data);
}

void WalkRleRow(const uint8_t* p, const uint8_t* end, int sourceLeft, uint8_t* destRow, int left, int right,
                const SRleTables& tables, int sourceSize, int destSize) {
    WithSizes(sourceSize, destSize, [&]<int PS, int PD>() {
        WithKernels<PS, PD>(tables, [&](const auto& kernels) {
            WalkRleRowImpl<PS, PD>(p, end, sourceLeft, destRow, left, right, kernels);
        });
    });
}

void WalkRleRowUnclipped(const uint8_t* p, const uint8_t* end, uint8_t* destRow, int left, int right,
                         const SRleTables& tables, int sourceSize, int destSize) {
    WithSizes(sourceSize, destSize, [&]<int PS, int PD>() {
        WithKernels<PS, PD>(tables, [&](const auto& kernels) {
            WalkRleRowUnclippedImpl<PS, PD>(p, end, destRow, left, right, kernels);
        });
    });
}

void WalkRleAlphaRow(const uint8_t* p, const uint8_t* end, const uint8_t* alpha, const uint8_t* alphaEnd,
                     int sourceLeft, uint8_t* destRow, int left, int right, const SRleAlphaTables& tables,
                     int sourceSize, int destSize) {
    WithSizes(sourceSize, destSize, [&]<int PS, int PD>() {
        WalkRleAlphaRowImpl<PS, PD>(p, end, alpha, alphaEnd, sourceLeft, destRow, left, right, tables);
    });
}

void WalkRleAlphaRowUnclipped(const uint8_t* p, const uint8_t* end, const uint8_t* alpha, const uint8_t* alphaEnd,
                              uint8_t* destRow, int left, int right, const SRleAlphaTables& tables, int sourceSize,
                              int destSize) {
    WithSizes(sourceSize, destSize, [&]<int PS, int PD>() {
        WalkRleAlphaRowUnclippedImpl<PS, PD>(p, end, alpha, alphaEnd, destRow, left, right, tables);
    });
}

void DrawRleAlphaFrame(CFrameInterface* source, const CIntRect& sourceRect, CFrameInterface* dest,
                       const CIntRect& destRect, const SRleTables& main, const SRleAlphaTables& alpha, int sourceSize,
                       int destSize) {
    const SDestRows rows(dest, destRect, destSize);
    DrawPlane(SRlePlane(source->GetPixels(), source->GetRowTable()), source, sourceRect, rows, destRect, main,
              sourceSize, destSize);

    const SRlePlane colours(source->GetPlaneData4(), source->GetPlaneRows4());
    const SRlePlane alphas(source->GetPlaneData3(), source->GetPlaneRows3());
    if (!colours.IsPresent() || !alphas.IsPresent())
        return;
    const bool whole = DrawsWholeWidth(source, sourceRect);
    WithSizes(sourceSize, destSize, [&]<int PS, int PD>() {
        for (int y = sourceRect.top; y < sourceRect.bottom; ++y) {
            const uint8_t* record = colours.Row(y);
            const uint8_t* alphaRow = alphas.Row(y);
            if (!record || !alphaRow)
                continue;
            uint8_t* destRow = rows.Row(y - sourceRect.top);
            if (whole)
                WalkRleAlphaRowUnclippedImpl<PS, PD>(record, colours.m_End, alphaRow, alphas.m_End, destRow,
                                                     destRect.left, destRect.right, alpha);
            else
                WalkRleAlphaRowImpl<PS, PD>(record, colours.m_End, alphaRow, alphas.m_End, sourceRect.left, destRow,
                                            destRect.left, destRect.right, alpha);
        }
    });
}

void DrawRleOpacityPlanes(CFrameInterface* source, const CIntRect& sourceRect, CFrameInterface* dest,
                          const CIntRect& destRect, int level, const SRleTables steps[5], int sourceSize,
                          int destSize) {
    const SDestRows rows(dest, destRect, destSize);
    const SRlePlane planes[5] = {SRlePlane(source->GetPixels(), source->GetRowTable()),
                                 SRlePlane(source->GetPlaneData4(), source->GetPlaneRows4()),
                                 SRlePlane(source->GetPlaneData3(), source->GetPlaneRows3()),
                                 SRlePlane(source->GetPlaneData2(), source->GetPlaneRows2()),
                                 SRlePlane(source->GetPlaneData1(), source->GetPlaneRows1())};
    for (int i = 0; i < 5; ++i) {
        const int step = level + i;
        if (step < 0 || step > 4)
            continue;
        DrawPlane(planes[i], source, sourceRect, rows, destRect, steps[step], sourceSize, destSize);
    }
}

void BlitTransRle8To8(CFrameInterface* source, const CIntRect& sourceRect, CFrameInterface* dest,
                      const CIntRect& destRect, CBlitType* blitType) {
    const SRleTables steps[5] = {{&CopyRun8, &FillRun8},
                                 {&MixDstSrcARun8, &MixDstSrcAFill8},
                                 {&MixDstSrcBRun8, &MixDstSrcBFill8},
                                 {&MixSrcDstBRun8, &MixSrcDstBFill8},
                                 {&MixSrcDstARun8, &MixSrcDstAFill8}};
    DrawRleOpacityPlanes(source, sourceRect, dest, destRect, blitType->GetOpacityLevel(), steps, 1, 1);
}

void BlitTransRle8To16(CFrameInterface* source, const CIntRect& sourceRect, CFrameInterface* dest,
                       const CIntRect& destRect, CBlitType* blitType) {
    const SRleTables palette{&PaletteRun8To16, &PaletteFill8To16};
    const SRleTables steps[5] = {palette, palette, palette, palette, palette};
    DrawRleOpacityPlanes(source, sourceRect, dest, destRect, blitType->GetOpacityLevel(), steps, 1, 2);
}

void BlitTransRle8To24(CFrameInterface* source, const CIntRect& sourceRect, CFrameInterface* dest,
                       const CIntRect& destRect, CBlitType* blitType) {
    const SRleTables steps[5] = {{&PaletteRun8To24[0], &PaletteFill8To24[0]},
                                 {&PaletteRun8To24[1], &PaletteFill8To24[1]},
                                 {&PaletteRun8To24[2], &PaletteFill8To24[2]},
                                 {&PaletteRun8To24[3], &PaletteFill8To24[3]},
                                 {&PaletteRun8To24[4], &PaletteFill8To24[4]}};
    DrawRleOpacityPlanes(source, sourceRect, dest, destRect, blitType->GetOpacityLevel(), steps, 1, 3);
}

void BlitTransRle8To32(CFrameInterface* source, const CIntRect& sourceRect, CFrameInterface* dest,
                       const CIntRect& destRect, CBlitType* blitType) {
    const SRleTables steps[5] = {{&PaletteRun8To32[0], &PaletteFill8To32[0]},
                                 {&PaletteRun8To32[1], &PaletteFill8To32[1]},
                                 {&PaletteRun8To32[2], &PaletteFill8To32[2]},
                                 {&PaletteRun8To32[3], &PaletteFill8To32[3]},
                                 {&PaletteRun8To32[4], &PaletteFill8To32[4]}};
    DrawRleOpacityPlanes(source, sourceRect, dest, destRect, blitType->GetOpacityLevel(), steps, 1, 4);
}

void BlitTransRle16To16(CFrameInterface* source, const CIntRect& sourceRect, CFrameInterface* dest,
                        const CIntRect& destRect, CBlitType* blitType) {
    if (SelectOpacityRow(blitType))
        DrawRleAlphaFrame(source, sourceRect, dest, destRect, {&OpacityRun16, &OpacityFill16},
                          {&AlphaOpacityRun16, &AlphaOpacityFill16}, 2, 2);
    else
        DrawRleAlphaFrame(source, sourceRect, dest, destRect, {&CopyRun16, &FillRun16}, {&AlphaRun16, &AlphaFill16}, 2,
                          2);
}

void BlitTransRle16To16Mmx(CFrameInterface* source, const CIntRect& sourceRect, CFrameInterface* dest,
                           const CIntRect& destRect, CBlitType* blitType) {
    if (SelectOpacityRow(blitType))
        DrawRleAlphaFrame(source, sourceRect, dest, destRect, {&OpacityRun16Mmx, &OpacityFill16Mmx},
                          {&AlphaOpacityRun16Mmx, &AlphaOpacityFill16Mmx}, 2, 2);
    else
        DrawRleAlphaFrame(source, sourceRect, dest, destRect, {&CopyRun16, &FillRun16},
                          {&AlphaRun16Mmx, &AlphaFill16Mmx}, 2, 2);
}

void BlitTransRle16To32(CFrameInterface* source, const CIntRect& sourceRect, CFrameInterface* dest,
                        const CIntRect& destRect, CBlitType*) {
    DrawRleAlphaFrame(source, sourceRect, dest, destRect, {&ConvertRun16To32, &ConvertFill16To32},
                      {&AlphaConvertRun16To32, &AlphaConvertFill16To32}, 2, 4);
}

void BlitTransRle24To24(CFrameInterface* source, const CIntRect& sourceRect, CFrameInterface* dest,
                        const CIntRect& destRect, CBlitType* blitType) {
    if (SelectOpacityRow(blitType))
        DrawRleAlphaFrame(source, sourceRect, dest, destRect, {&OpacityRun24, &OpacityFill24},
                          {&AlphaOpacityRun24, &AlphaOpacityFill24}, 3, 3);
    else
        DrawRleAlphaFrame(source, sourceRect, dest, destRect, {&CopyRun24, &FillRun24}, {&AlphaRun24, &AlphaFill24}, 3,
                          3);
}

void BlitTransRle24To32(CFrameInterface* source, const CIntRect& sourceRect, CFrameInterface* dest,
                        const CIntRect& destRect, CBlitType* blitType) {
    if (SelectOpacityRow(blitType))
        DrawRleAlphaFrame(source, sourceRect, dest, destRect, {&OpacityRun24To32, &OpacityFill24To32},
                          {&AlphaOpacityRun24To32, &AlphaOpacityFill24To32}, 3, 4);
    else
        DrawRleAlphaFrame(source, sourceRect, dest, destRect, {&CopyRun24To32, &FillRun24To32},
                          {&AlphaRun24To32, &AlphaFill24To32}, 3, 4);
}

void BlitNormalRle16To24(CFrameInterface* source, const CIntRect& sourceRect, CFrameInterface* dest,
                         const CIntRect& destRect, CBlitType*) {
    DrawRleAlphaFrame(source, sourceRect, dest, destRect, {&ConvertRun16To24, &ConvertFill16To24},
                      {&AlphaConvertRun16To24, &AlphaConvertFill16To24}, 2, 3);
}
