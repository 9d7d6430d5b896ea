// Recording by mode, for the drawing operations (current: the current buffer's list; all: every buffer's list;
// pending: what the next Clear restores):
//   blits and rectangle fills: 0 draw, current and pending; 2 draw only inside pending's dirty areas; 3 draw,
//   all; 4 draw only; 5 record pending without drawing. Renderables the same, with the area they report as
//   drawn. A caller's direct pixel access: 0 current and pending; 3 all; 4 pending; otherwise nothing.
//   Lines, pixels, remaps and erases always record current and pending; a whole fill invalidates them.
// A surface receives what was drawn while it was current plus what it showed one cycle ago, which is what must
// now be overwritten there.
#include "engine/frames/DirtyRectFrame.h"

#include "engine/blit/BlitNormal.h"
#include "engine/frames/RenderableObject.h"
#include "engine/frames/ScreenFrame.h"
#include "engine/object/ClassInfo.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_CLASS_INFO(CDirtyRectFrame, CFrame::SGetClassInfo(), 0.0f, false, nullptr);

// Opaque black means a Clear without a background frame fills the restored areas instead of
// calling ClearRect. Three buffers are set up at once.
CDirtyRectFrame::CDirtyRectFrame() {
    m_BackgroundColour.SetRGBA(0, 0, 0, 255);
    SetBufferCount(3);
}

CDirtyRectFrame::~CDirtyRectFrame() = default;

// A count of zero is taken as one. ResizeLists leaves every list clean, the pending one included,
// and the current buffer restarts at 0. Each buffer's brightness starts at 1, so the first present
// to a screen at any other brightness copies that buffer whole.
void CDirtyRectFrame::SetBufferCount(unsigned count) {
    if (count == 0)
        count = 1;
    m_BufferCount = count;
    m_CurrentBuffer = 0;
    m_Lists.assign(count, CDirtyRects());
    m_PreviousLists.assign(count, CDirtyRects());
    m_BufferBrightness.assign(count, 1.0f);
    ResizeLists();
}

// All grids take the frame's size together, because CopyFrom and UnionWith do nothing when sizes
// differ, and the paired AddRect then marks each grid on its own.
void CDirtyRectFrame::ResizeLists() {
    for (CDirtyRects& list : m_Lists)
        list.SetSize(m_Width, m_Height);
    for (CDirtyRects& list : m_PreviousLists)
        list.SetSize(m_Width, m_Height);
    m_Pending.SetSize(m_Width, m_Height);
    m_Scratch.SetSize(m_Width, m_Height);
}

// The grids are invalidated after they are rebuilt, since SetSize leaves every cell clean.
void CDirtyRectFrame::Resize(int width, int height, int bitDepth) {
    AllocateAndBuildRows(width, height, bitDepth);
    ResizeLists();
    InvalidateAll();
}

void CDirtyRectFrame::NextBuffer() {
    if (++m_CurrentBuffer >= static_cast<int>(m_BufferCount))
        m_CurrentBuffer = 0;
}

// The previous lists are left alone, because the union PresentTo takes is whole anyway.
void CDirtyRectFrame::InvalidateAll() {
    for (CDirtyRects& list : m_Lists)
        list.InvalidateAll();
    m_Pending.InvalidateAll();
}

// Clear restores from the new background everywhere, so every surface and the whole pending area
// are redone. A null frame makes Clear fall back to the colour.
void CDirtyRectFrame::SetBackgroundFrame(CFrameInterface* frame) {
    m_BackgroundFrame = frame;
    InvalidateAll();
}

// This marks nothing, so the new colour shows only where Clear next restores.
void CDirtyRectFrame::SetBackgroundColour(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha) {
    m_BackgroundColour.SetRGBA(red, green, blue, alpha);
}

// The pending list goes in as the second grid, so the rectangle is clamped once and both grids'
// cells widen in one loop.
void CDirtyRectFrame::AddToCurrentAndPending(const CIntRect& rect) {
    m_Lists[static_cast<size_t>(m_CurrentBuffer)].AddRect(rect, &m_Pending);
}

void CDirtyRectFrame::AddToAllBuffers(const CIntRect& rect) {
    for (CDirtyRects& list : m_Lists)
        list.AddRect(rect);
}

void CDirtyRectFrame::AddDirtyRect(const CIntRect& rect) {
    AddToAllBuffers(rect);
    m_Pending.AddRect(rect);
}

void CDirtyRectFrame::EraseRect(const CIntRect& rect) {
    AddToCurrentAndPending(rect);
    CFrame::ClearRect(rect);
}

// The cell range is clamped to the pending grid first. GetRun returns c as the run's last cell,
// and copying it into column resumes the loop after the run. For a blit to {40,10,100,50} with
// 32-pixel cells, columns 1 to 3 and rows 0 to 1 are scanned, and the limit of 3 keeps runs from
// merging past column 2.
template <class Draw>
void CDirtyRectFrame::ForPendingRuns(int firstColumn, int lastColumn, int firstRow, int lastRow, uint32_t columnLimit,
                                     Draw draw) {
    firstColumn = std::max(firstColumn, 0);
    firstRow = std::max(firstRow, 0);
    lastColumn = std::min(lastColumn, static_cast<int>(m_Pending.GetColumns()) - 1);
    lastRow = std::min(lastRow, static_cast<int>(m_Pending.GetRows()) - 1);
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int column = firstColumn; column <= lastColumn; ++column) {
            uint32_t c = static_cast<uint32_t>(column);
            if (!m_Pending.IsCellDirty(c, static_cast<uint32_t>(row)))
                continue;
            CIntRect run = m_Pending.GetRun(c, static_cast<uint32_t>(row), columnLimit);
            column = static_cast<int>(c);
            draw(run);
        }
    }
}

void CDirtyRectFrame::BlitWithKernel(CFrameInterface* source, const CIntRect& sourceRect, const CIntRect& destRect,
                                     CBlitType* blitType) {
    switch (m_RecordingMode) {
    case kRecordNormal:
        CFrame::BlitWithKernel(source, sourceRect, destRect, blitType);
        AddToCurrentAndPending(destRect);
        break;
    // This mode draws only inside pending runs, where the next Clear restores, and records
    // nothing. Each run is copied only when ClipBlitRects returns true for it.
    case kRecordRestoreOnly: {
        // Pixels become cells by shifting, so x 100 with a shift of 5 is column 3.
        int shift = m_Pending.GetXShift();
        int yShift = m_Pending.GetYShift();
        ForPendingRuns(destRect.left >> shift, destRect.right >> shift, destRect.top >> yShift,
                       destRect.bottom >> yShift, static_cast<uint32_t>(destRect.right >> shift),
                       [&](const CIntRect& run) {
                           CIntRect to = destRect;
                           CIntRect from = sourceRect;
                           if (ClipBlitRects(run, to, from))
                               CFrame::BlitWithKernel(source, from, to, blitType);
                       });
        break;
    }
    case kRecordAll:
        CFrame::BlitWithKernel(source, sourceRect, destRect, blitType);
        AddToAllBuffers(destRect);
        break;
    // Only the next Clear learns of this rectangle, and nothing is drawn.
    case kRecordAreaOnly:
        m_Pending.AddRect(destRect);
        break;
    default:
        CFrame::BlitWithKernel(source, sourceRect, destRect, blitType);
        break;
    }
}

void CDirtyRectFrame::FillRect(const CIntRect& rect, const CColor& colour) {
    switch (m_RecordingMode) {
    case kRecordNormal:
        CFrame::FillRect(rect, colour);
        AddToCurrentAndPending(rect);
        break;
    case kRecordRestoreOnly: {
        int shift = m_Pending.GetXShift();
        int yShift = m_Pending.GetYShift();
        ForPendingRuns(rect.left >> shift, rect.right >> shift, rect.top >> yShift, rect.bottom >> yShift,
                       static_cast<uint32_t>(rect.right >> shift), [&](const CIntRect& run) {
                           // With no source to trim, the fill is intersected with each run
                           // directly, and an empty part is skipped.
                           CIntRect part{std::max(rect.left, run.left), std::max(rect.top, run.top),
                                         std::min(rect.right, run.right), std::min(rect.bottom, run.bottom)};
                           if (part.left < part.right && part.top < part.bottom)
                               CFrame::FillRect(part, colour);
                       });
        break;
    }
    case kRecordAll:
        CFrame::FillRect(rect, colour);
        AddToAllBuffers(rect);
        break;
    case kRecordAreaOnly:
        m_Pending.AddRect(rect);
        break;
    default:
        CFrame::FillRect(rect, colour);
        break;
    }
}

bool CDirtyRectFrame::BlitTo(CRenderableObject* renderable) {
    if (!renderable)
        return false;
    switch (m_RecordingMode) {
    case kRecordNormal:
    case kRecordAll: {
        bool drawn = renderable->Render(this);
        // The area is recorded as the renderable reports it after drawing, unless DrawLinesF has
        // marked it already, which it flags only in the normal mode.
        if (drawn && !m_LinesMarked) {
            if (m_RecordingMode == kRecordNormal)
                AddToCurrentAndPending(renderable->m_CoveredRect);
            else
                AddToAllBuffers(renderable->m_CoveredRect);
        }
        return drawn;
    }
    // A first Render with drawing off gives the covered area. The renderable is then rendered
    // again, clipped to each pending run inside that area. Its draw and clip settings are put back
    // afterwards, and false is returned whatever was drawn.
    case kRecordRestoreOnly: {
        bool draw = renderable->m_Draw;
        bool clip = renderable->m_Clip;
        CIntRect clipRect = renderable->m_ClipRect;
        renderable->m_Draw = false;
        if (renderable->Render(this)) {
            CIntRect area = renderable->m_CoveredRect;
            int shift = m_Pending.GetXShift();
            int yShift = m_Pending.GetYShift();
            // The caller's draw setting is restored before the clipped renders, and again below
            // for the case where nothing was covered.
            renderable->m_Draw = draw;
            renderable->m_Clip = true;
            ForPendingRuns(area.left >> shift, area.right >> shift, area.top >> yShift, area.bottom >> yShift,
                           m_Pending.GetColumns(), [&](const CIntRect& run) {
                               renderable->m_ClipRect = run;
                               renderable->Render(this);
                           });
        }
        renderable->m_Draw = draw;
        renderable->m_Clip = clip;
        renderable->m_ClipRect = clipRect;
        return false;
    }
    // The covered area is measured without drawing and marked in pending alone.
    case kRecordAreaOnly: {
        bool draw = renderable->m_Draw;
        renderable->m_Draw = false;
        bool drawn = renderable->Render(this);
        renderable->m_Draw = draw;
        if (drawn)
            m_Pending.AddRect(renderable->m_CoveredRect);
        return drawn;
    }
    default:
        return renderable->Render(this);
    }
}

// The caller may write anywhere in the rectangle, so it is recorded before the pixels are handed
// out, through a const cast. m_Pixels comes back as it is, not offset to the rectangle.
uint8_t* CDirtyRectFrame::GetPixelsForRect(const CIntRect& rect) const {
    auto* self = const_cast<CDirtyRectFrame*>(this);
    switch (m_RecordingMode) {
    case kRecordNormal:
        self->AddToCurrentAndPending(rect);
        break;
    case kRecordAll:
        self->AddToAllBuffers(rect);
        break;
    case kRecordNothing:
        self->m_Pending.AddRect(rect);
        break;
    default:
        break;
    }
    return m_Pixels;
}

// Each pending run over the full width is restored from the background frame at the same
// coordinates. Without a frame it is filled with the background colour when that colour's alpha is
// not zero, and otherwise cleared. No buffer list is marked here.
void CDirtyRectFrame::Clear() {
    CIntRect bounds;
    GetBounds(bounds);
    for (uint32_t row = 0; row < m_Pending.GetRows(); ++row) {
        for (uint32_t column = 0; column < m_Pending.GetColumns(); ++column) {
            if (!m_Pending.IsCellDirty(column, row))
                continue;
            CIntRect run = m_Pending.GetRun(column, row, m_Pending.GetColumns());
            if (m_BackgroundFrame) {
                CIntRect to = run;
                CIntRect from = run;
                CIntRect background;
                m_BackgroundFrame->GetBounds(background);
                // The run is clipped to this frame's bounds, then to the background's, with the
                // two rectangles passed in swapped order.
                if (ClipBlitRects(bounds, to, from) && ClipBlitRects(background, from, to))
                    CFrame::BlitWithKernel(m_BackgroundFrame, from, to, GetBlitNormal());
            } else if (m_BackgroundColour.m_Alpha != 0) {
                CFrame::FillRect(run, m_BackgroundColour);
            } else {
                CFrame::ClearRect(run);
            }
        }
    }
    // Only the flags are cleared, and a cell's old sub-rectangle is overwritten by WidenCell when
    // it is next dirtied.
    m_Pending.ClearFlags();
}

void CDirtyRectFrame::Fill(const CColor& colour) {
    // Each grid is marked whole in one pass, and the other buffers are left untouched.
    m_Lists[static_cast<size_t>(m_CurrentBuffer)].InvalidateAll();
    m_Pending.InvalidateAll();
    CFrame::Fill(colour);
}

void CDirtyRectFrame::DrawLine(int x0, int y0, int x1, int y1, const CColor& colour) {
    // The ends (5,9) and (2,3) mark {2,3,6,10}, with right and bottom exclusive.
    AddToCurrentAndPending(CIntRect{std::min(x0, x1), std::min(y0, y1), std::max(x0, x1) + 1, std::max(y0, y1) + 1});
    CFrame::DrawLine(x0, y0, x1, y1, colour);
}

namespace {

// The area a line of DrawLineF may change.
CIntRect LineArea(float x0, float y0, float x1, float y1) {
    // The area reaches a pixel beyond the end points' whole pixels on each side, so (10.5,4.2) to
    // (3.7,8.9) gives {2,3,13,11}. It is never under 3 wide or high, so its area is never zero.
    return CIntRect{
        static_cast<int>(std::floor(std::min(x0, x1))) - 1, static_cast<int>(std::floor(std::min(y0, y1))) - 1,
        static_cast<int>(std::ceil(std::max(x0, x1) + 1)) + 1, static_cast<int>(std::ceil(std::max(y0, y1) + 1)) + 1};
}

int64_t AreaOf(const CIntRect& rect) {
    // The width is widened to 64 bits before multiplying, so sides in the tens of thousands do not
    // overflow.
    return static_cast<int64_t>(rect.right - rect.left) * (rect.bottom - rect.top);
}

} // namespace

void CDirtyRectFrame::DrawLineF(float x0, float y0, float x1, float y1, const CColor& colour, float width) {
    AddToCurrentAndPending(LineArea(x0, y0, x1, y1));
    CFrame::DrawLineF(x0, y0, x1, y1, colour, width);
}

// The lines' areas are marked as one rectangle while it stays small next to them (the edges of a small outline), so
// that marking costs once per outline rather than once per line; a long path is marked in pieces, so that little is
// redrawn that no line touched.
void CDirtyRectFrame::DrawLinesF(const float* ends, size_t lines, const CColor& colour, float width) {
    CIntRect marked{0, 0, 0, 0};
    int64_t linesArea = 0;
    for (size_t i = 0; i < lines; ++i) {
        const float* line = ends + i * 4;
        const CIntRect area = LineArea(line[0], line[1], line[2], line[3]);
        // linesArea is zero only before the first line, since no LineArea is empty.
        if (linesArea == 0) {
            marked = area;
            linesArea = AreaOf(area);
            continue;
        }
        const CIntRect both{std::min(marked.left, area.left), std::min(marked.top, area.top),
                            std::max(marked.right, area.right), std::max(marked.bottom, area.bottom)};
        const int64_t sum = linesArea + AreaOf(area);
        // Areas merge while the union is at most three times their summed area, with overlaps
        // counted twice, and at most 4096 pixels. {0,0,5,5} and {3,0,8,5} sum to 50 and unite to
        // 40, so they merge. {0,0,5,5} and {100,0,105,5} unite to 525, over 150, so the first is
        // marked and the second starts a new group.
        if (AreaOf(both) <= sum * 3 && AreaOf(both) <= 64 * 64) {
            marked = both;
            linesArea = sum;
        } else {
            AddToCurrentAndPending(marked);
            marked = area;
            linesArea = AreaOf(area);
        }
    }
    if (linesArea != 0)
        AddToCurrentAndPending(marked);
    // A stroke of up to a pixel stays inside its line's area as marked above (its own covered rectangle is the end
    // points' whole pixels widened by one), so in the normal recording it need not mark it again.
    m_LinesMarked = m_RecordingMode == kRecordNormal && width > 0.0f && width <= 1.0f;
    // This calls CFrame's DrawLineF rather than this class's, so no line is marked a second time.
    for (size_t i = 0; i < lines; ++i, ends += 4)
        CFrame::DrawLineF(ends[0], ends[1], ends[2], ends[3], colour, width);
    // Renderables drawn after this point are recorded again.
    m_LinesMarked = false;
}

void CDirtyRectFrame::SetPixel(int x, int y, const CColor& colour) {
    AddToCurrentAndPending(CIntRect{x, y, x + 1, y + 1});
    CFrame::SetPixel(x, y, colour);
}

void CDirtyRectFrame::RemapRect(const CIntRect& rect, const CPalette& table) {
    AddToCurrentAndPending(rect);
    CFrame::RemapRect(rect, table);
}

void CDirtyRectFrame::PresentTo(CFrameInterface* target, CBlitType* blitType) {
    if (!target)
        return;
    size_t current = static_cast<size_t>(m_CurrentBuffer);
    // A brightness change alters every pixel the screen shows. So when it differs from the value
    // last presented from this buffer, the buffer's whole list is invalidated.
    if (target == &GetScreenFrame()) {
        float brightness = GetScreenFrame().GetEffectiveBrightness();
        if (brightness != m_BufferBrightness[current]) {
            m_Lists[current].InvalidateAll();
            m_BufferBrightness[current] = brightness;
        }
    }
    // A size mismatch would make these calls do nothing, and ResizeLists keeps all the grids
    // equal.
    m_Scratch.CopyFrom(m_Lists[current]);
    m_Scratch.UnionWith(m_PreviousLists[current]);
    int targetWidth = target->GetWidth();
    int targetHeight = target->GetHeight();
    for (uint32_t row = 0; row < m_Scratch.GetRows(); ++row) {
        for (uint32_t column = 0; column < m_Scratch.GetColumns(); ++column) {
            if (!m_Scratch.IsCellDirty(column, row))
                continue;
            CIntRect run = m_Scratch.GetRun(column, row, m_Scratch.GetColumns());
            // Runs never start below zero, so only the right and bottom are clipped to a smaller
            // target.
            run.right = std::min(run.right, targetWidth);
            run.bottom = std::min(run.bottom, targetHeight);
            if (run.left < run.right && run.top < run.bottom)
                target->Blit(this, run, run, blitType);
        }
    }
    // This picture becomes what the surface shows, ready for the union at its next present.
    m_PreviousLists[current].CopyFrom(m_Lists[current]);
    m_Lists[current].ClearFlags();
}
