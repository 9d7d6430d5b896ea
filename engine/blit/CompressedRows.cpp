// The compressed-row walkers, the plane drawers and the compressed kernels. Each record is checked against the
// end of its plane before its payload is read, and every drawn run is cut to the destination rectangle.
#include "engine/blit/CompressedRows.h"

#include "engine/blit/KernelRows.h"
#include "engine/blit/PixelArithmetic.h"
#include "engine/frames/Frame.h"
#include "engine/frames/RunLengthFrame.h"

#include <algorithm>
#include <cstring>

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

template <int sourceSize, int destSize>
inline void WalkRleRowImpl(const uint8_t* p, const uint8_t* end, int sourceLeft, uint8_t* destRow, int left, int right,
                           const SRleTables& tables) {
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
            (*tables.m_Run)[static_cast<size_t>(m)](destRow + x * destSize, values, m);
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
            (*tables.m_Fill)[static_cast<size_t>(m)](destRow + x * destSize, value, m);
            x += n;
        }
    }
}

template <int sourceSize, int destSize>
inline void WalkRleRowUnclippedImpl(const uint8_t* p, const uint8_t* end, uint8_t* destRow, int left, int right,
                                    const SRleTables& tables) {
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
            if (end - p < static_cast<ptrdiff_t>(n) * sourceSize)
                return;
            (*tables.m_Run)[static_cast<size_t>(m)](destRow + x * destSize, p, m);
            p += n * sourceSize;
        } else {
            if (end - p < sourceSize)
                return;
            (*tables.m_Fill)[static_cast<size_t>(m)](destRow + x * destSize, ReadValue(p, sourceSize), m);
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

void DrawPlane(const SRlePlane& plane, CFrameInterface* source, const CIntRect& sourceRect, const SDestRows& rows,
               const CIntRect& destRect, const SRleTables& tables, int sourceSize, int destSize) {
    if (!plane.IsPresent())
        return;
    const bool whole = DrawsWholeWidth(source, sourceRect);
    WithSizes(sourceSize, destSize, [&]<int PS, int PD>() {
        for (int y = sourceRect.top; y < sourceRect.bottom; ++y) {
            const uint8_t* record = plane.Row(y);
            if (!record)
                continue;
            uint8_t* destRow = rows.Row(y - sourceRect.top);
            if (whole)
                WalkRleRowUnclippedImpl<PS, PD>(record, plane.m_End, destRow, destRect.left, destRect.right, tables);
            else
                WalkRleRowImpl<PS, PD>(record, plane.m_End, sourceRect.left, destRow, destRect.left, destRect.right,
                                       tables);
        }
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
    WithSizes(sourceSize, destSize,
              [&]<int PS, int PD>() { WalkRleRowImpl<PS, PD>(p, end, sourceLeft, destRow, left, right, tables); });
}

void WalkRleRowUnclipped(const uint8_t* p, const uint8_t* end, uint8_t* destRow, int left, int right,
                         const SRleTables& tables, int sourceSize, int destSize) {
    WithSizes(sourceSize, destSize,
              [&]<int PS, int PD>() { WalkRleRowUnclippedImpl<PS, PD>(p, end, destRow, left, right, tables); });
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
