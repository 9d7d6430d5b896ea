// Drawing run-length compressed sources: the row walkers that hand every run to a span kernel chosen by its
// length (plain copies are moved inline instead), the two plane drawers (opacity planes of 8-bit frames, the alpha
// plane of 16- and 24-bit frames) and the compressed kernels of "Transparent Mask" and "Normal". A walker reads no
// further than its plane and writes nothing outside the destination rectangle, whatever the rows hold.
#pragma once

#include "engine/blit/BlitType.h"
#include "engine/blit/SpanKernels.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

// One plane of a compressed source: its block (which starts with its length), its row table and its end.
struct SRlePlane {
    const uint8_t* m_Data = nullptr;
    const uint8_t* m_Rows = nullptr; // the row table, read entry by entry (it may be unaligned)
    const uint8_t* m_End = nullptr;

    SRlePlane() = default;
    SRlePlane(const uint8_t* data, const int32_t* rows);
    bool IsPresent() const { return m_Data != nullptr && m_Rows != nullptr; }
    // The first record of row y, or null when the row table points outside the plane.
    const uint8_t* Row(int y) const {
        int32_t offset;
        std::memcpy(&offset, m_Rows + 4 * static_cast<ptrdiff_t>(y), 4);
        if (offset < 4 || offset >= m_End - m_Data)
            return nullptr;
        return m_Data + offset;
    }
};

// The span tables one plane is drawn with.
struct SRleTables {
    const SpanRunTable* m_Run = nullptr;
    const SpanFillTable* m_Fill = nullptr;
};
struct SRleAlphaTables {
    const SpanAlphaRunTable* m_Run = nullptr;
    const SpanAlphaFillTable* m_Fill = nullptr;
};

// Walk one row from `record` (up to `end`) into the destination row that starts (column 0) at destRow,
// drawing columns left to right (exclusive) of the destination; sourceLeft is the source rectangle's left.
// sourceSize and destSize are the pixel sizes in bytes. The unclipped forms are for rows drawn over the
// source's whole width (sourceLeft 0); they still stop at `right`.
void WalkRleRow(const uint8_t* record, const uint8_t* end, int sourceLeft, uint8_t* destRow, int left, int right,
                const SRleTables& tables, int sourceSize, int destSize);
void WalkRleRowUnclipped(const uint8_t* record, const uint8_t* end, uint8_t* destRow, int left, int right,
                         const SRleTables& tables, int sourceSize, int destSize);
void WalkRleAlphaRow(const uint8_t* record, const uint8_t* end, const uint8_t* alpha, const uint8_t* alphaEnd,
                     int sourceLeft, uint8_t* destRow, int left, int right, const SRleAlphaTables& tables,
                     int sourceSize, int destSize);
void WalkRleAlphaRowUnclipped(const uint8_t* record, const uint8_t* end, const uint8_t* alpha, const uint8_t* alphaEnd,
                              uint8_t* destRow, int left, int right, const SRleAlphaTables& tables, int sourceSize,
                              int destSize);

// A frame with an alpha plane (flag 4): every row of the main plane with the main tables, then every row of
// plane 4 with plane 3 as its alpha stream and the alpha tables.
void DrawRleAlphaFrame(CFrameInterface* source, const CIntRect& sourceRect, CFrameInterface* dest,
                       const CIntRect& destRect, const SRleTables& main, const SRleAlphaTables& alpha, int sourceSize,
                       int destSize);
// A frame with opacity planes (flag 2): the main plane and planes 4, 3, 2, 1 drawn with steps level, level + 1,
// ... of the five table pairs; steps past 4 are not drawn.
void DrawRleOpacityPlanes(CFrameInterface* source, const CIntRect& sourceRect, CFrameInterface* dest,
                          const CIntRect& destRect, int level, const SRleTables steps[5], int sourceSize, int destSize);

void BlitTransRle8To8(CFrameInterface* source, const CIntRect& sourceRect, CFrameInterface* dest,
                      const CIntRect& destRect, CBlitType* blitType);
void BlitTransRle8To16(CFrameInterface* source, const CIntRect& sourceRect, CFrameInterface* dest,
                       const CIntRect& destRect, CBlitType* blitType);
// Frames with alpha bands into 24- and 32-bit frames (an 8-bit game on a deeper screen): each band blended at
// its opacity step.
void BlitTransRle8To24(CFrameInterface* source, const CIntRect& sourceRect, CFrameInterface* dest,
                       const CIntRect& destRect, CBlitType* blitType);
void BlitTransRle8To32(CFrameInterface* source, const CIntRect& sourceRect, CFrameInterface* dest,
                       const CIntRect& destRect, CBlitType* blitType);
void BlitTransRle16To16(CFrameInterface* source, const CIntRect& sourceRect, CFrameInterface* dest,
                        const CIntRect& destRect, CBlitType* blitType);
void BlitTransRle16To16Mmx(CFrameInterface* source, const CIntRect& sourceRect, CFrameInterface* dest,
                           const CIntRect& destRect, CBlitType* blitType);
void BlitTransRle16To32(CFrameInterface* source, const CIntRect& sourceRect, CFrameInterface* dest,
                        const CIntRect& destRect, CBlitType* blitType);
void BlitTransRle24To24(CFrameInterface* source, const CIntRect& sourceRect, CFrameInterface* dest,
                        const CIntRect& destRect, CBlitType* blitType);
void BlitTransRle24To32(CFrameInterface* source, const CIntRect& sourceRect, CFrameInterface* dest,
                        const CIntRect& destRect, CBlitType* blitType);
// "Normal"'s compressed 16-bit source into 24 bits: every run converted, alpha and opacity ignored.
void BlitNormalRle16To24(CFrameInterface* source, const CIntRect& sourceRect, CFrameInterface* dest,
                         const CIntRect& destRect, CBlitType* blitType);
