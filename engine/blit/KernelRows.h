// What the plain kernels share: the walk over the rows of a source and a destination rectangle, and the
// switch to the current opacity row for translucent blits.
#pragma once

#include "engine/blit/BlitType.h"
#include "engine/blit/ColorTables.h"
#include "engine/frames/Frame.h"

#include <cstddef>
#include <cstdint>

// The first pixel of a plain frame's rectangle and the byte distance between its rows.
struct SRowCursor {
    uint8_t* m_Row;
    ptrdiff_t m_Stride;

    SRowCursor(CFrameInterface* frame, const CIntRect& rect) {
        const ptrdiff_t bytes = frame->GetBytesPerPixel();
        m_Row = frame->GetPixels() + (static_cast<ptrdiff_t>(frame->GetRowTable()[rect.top]) + rect.left) * bytes;
        m_Stride = static_cast<ptrdiff_t>(frame->GetPitch()) * bytes;
    }
};

// Calls rowKernel(destination row, source row, width) for every row of the destination rectangle.
template <typename RowKernel>
inline void ForEachRow(CFrameInterface* source, const CIntRect& sourceRect, CFrameInterface* dest,
                       const CIntRect& destRect, RowKernel&& rowKernel) {
    SRowCursor s(source, sourceRect);
    SRowCursor d(dest, destRect);
    const int width = destRect.right - destRect.left;
    for (int y = destRect.top; y < destRect.bottom; ++y) {
        rowKernel(d.m_Row, static_cast<const uint8_t*>(s.m_Row), width);
        d.m_Row += d.m_Stride;
        s.m_Row += s.m_Stride;
    }
}

// True when the blit type is translucent; the current opacity row then is its opacity byte's row.
inline bool SelectOpacityRow(CBlitType* blitType) {
    if (blitType->GetOpacity() == 1.0f)
        return false;
    g_CurrentOpacityRow = g_MultiplyTable[blitType->GetOpacityByte()];
    return true;
}
