// The masking blit types and their kernels. The overlay-and-alpha kernel composes the sprite, its overlay and the
// smaller of the sprite's and the mask's alpha in three work frames of the sprite-and-mask intersection, then
// blends the composition into the destination through that alpha.
#include "engine/blit/BlitNormalWithOverlayAndAlpha.h"

#include "engine/blit/BlitTrans.h"
#include "engine/blit/CompressedRows.h"
#include "engine/blit/PixelArithmetic.h"
#include "engine/frames/Frame.h"
#include "engine/frames/RunLengthFrame.h"
#include "engine/frames/Sequence.h"
#include "engine/frames/SequenceList.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// Alpha bytes below this leave the destination of the no-blend kernels untouched.
constexpr int kMinimumCopiedAlpha = 8;

// Row table entries count pixels, so the byte offset is (row start + x) times bytes per pixel: a
// row start of 100, x of 5 and 4 bytes per pixel give byte 420.
uint8_t* PixelAt(CFrameInterface* frame, int x, int y) {
    return frame->GetPixels() +
           (static_cast<ptrdiff_t>(frame->GetRowTable()[y]) + x) * static_cast<ptrdiff_t>(frame->GetBytesPerPixel());
}

// Calls pixel(destination pixel, source pixel, source x, source y) over two plain rectangles of equal size.
template <typename Pixel>
void ForEachPixel(CFrameInterface* source, const CIntRect& sourceRect, CFrameInterface* dest, const CIntRect& destRect,
                  Pixel pixel) {
    const int sb = source->GetBytesPerPixel();
    const int db = dest->GetBytesPerPixel();
    // The destination rectangle's size drives both loops, and the source rectangle is read only
    // from its top-left corner, so callers must pass rectangles of equal size.
    for (int j = 0; j < destRect.bottom - destRect.top; ++j) {
        const uint8_t* s = PixelAt(source, sourceRect.left, sourceRect.top + j);
        uint8_t* d = PixelAt(dest, destRect.left, destRect.top + j);
        for (int i = 0; i < destRect.right - destRect.left; ++i)
            pixel(d + i * db, s + i * sb, sourceRect.left + i, sourceRect.top + j);
    }
}

// Calls visit(column, payload, alpha) for every drawn pixel of row y of a compressed 16-bit frame with an alpha
// plane whose column lies in [left, right): the main plane's pixels with alpha 255, then plane 4's translucent
// pixels with their bytes of plane 3. Runs that would read past a plane end the walk of that plane.
template <typename Visit>
void ForEachAlphaPlanePixel(CFrameInterface* source, int y, int left, int right, Visit visit) {
    constexpr int kSize = 2;
    const int width = source->GetWidth();
    auto walk = [&](const SRlePlane& plane, const SRlePlane* alphas) {
        if (!plane.IsPresent())
            return;
        const uint8_t* p = plane.Row(y);
        if (p == nullptr)
            return;
        const uint8_t* alpha = nullptr;
        if (alphas != nullptr) {
            if (!alphas->IsPresent())
                return;
            int32_t offset;
            // The alpha plane's row table is read as raw bytes, 4 per row; an offset below 4 or
            // past the plane's data ends the translucent walk for this row before any pixel is
            // visited.
            std::memcpy(&offset, alphas->m_Rows + 4 * static_cast<ptrdiff_t>(y), 4);
            if (offset < 4 || offset > alphas->m_End - alphas->m_Data)
                return;
            alpha = alphas->m_Data + offset;
        }
        // Pixels of the opaque plane take 255; translucent pixels take the next alpha byte, and
        // running out of alpha bytes stops the walk.
        auto nextAlpha = [&](uint8_t& value) {
            if (alpha == nullptr) {
                value = 255;
                return true;
            }
            if (alpha >= alphas->m_End)
                return false;
            value = *alpha++;
            return true;
        };
        int x = 0;
        while (x < width && x < right && p < plane.m_End) {
            const uint8_t control = *p++;
            const int n = GetRunLength(control);
            // Skip runs move the column on without consuming payload or alpha bytes.
            if (IsSkipRun(control)) {
                x += n;
                continue;
            }
            if (IsLiteralRun(control)) {
                // A literal run consumes a payload and an alpha byte for every pixel, even those
                // left of the range, so the alphas stay in step with the colours.
                for (int i = 0; i < n; ++i, ++x, p += kSize) {
                    uint8_t a;
                    if (p + kSize > plane.m_End || !nextAlpha(a))
                        return;
                    if (x >= left && x < right)
                        visit(x, p, a);
                }
                continue;
            }
            // A repeat run holds one 2-byte payload and one alpha byte for all n of its pixels.
            uint8_t a;
            if (p + kSize > plane.m_End || !nextAlpha(a))
                return;
            for (int i = 0; i < n; ++i, ++x)
                if (x >= left && x < right)
                    visit(x, p, a);
            p += kSize;
        }
    };
    // The opaque plane is walked first and plane 4 second, so where both draw a column the
    // translucent pixel is visited last.
    walk(SRlePlane(source->GetPixels(), source->GetRowTable()), nullptr);
    const SRlePlane alphas(source->GetPlaneData3(), source->GetPlaneRows3());
    walk(SRlePlane(source->GetPlaneData4(), source->GetPlaneRows4()), &alphas);
}

void NoBlend32To8(CFrameInterface* s, const CIntRect& sr, CFrameInterface* d, const CIntRect& dr, CBlitType*) {
    ForEachPixel(s, sr, d, dr, [](uint8_t* dp, const uint8_t* sp, int, int) {
        // Only the alpha byte is written; below the threshold the 8-bit destination keeps its
        // value.
        if (sp[3] >= kMinimumCopiedAlpha)
            *dp = sp[3];
    });
}

void NoBlend32To32(CFrameInterface* s, const CIntRect& sr, CFrameInterface* d, const CIntRect& dr, CBlitType*) {
    ForEachPixel(s, sr, d, dr, [](uint8_t* dp, const uint8_t* sp, int, int) {
        if (sp[3] >= kMinimumCopiedAlpha)
            std::memcpy(dp, sp, 4);
    });
}

// Compressed 16-bit sources with an alpha plane: into 8 bits the alpha (255 for opaque pixels), into 16 bits the
// colour, never blended.
template <int DestSize>
void NoBlendRle16(CFrameInterface* s, const CIntRect& sr, CFrameInterface* d, const CIntRect& dr, CBlitType*) {
    for (int j = 0; j < dr.bottom - dr.top; ++j) {
        uint8_t* row = PixelAt(d, dr.left, dr.top + j);
        ForEachAlphaPlanePixel(s, sr.top + j, sr.left, sr.right, [&](int x, const uint8_t* payload, uint8_t alpha) {
            // Columns are made relative to the source rectangle; pixels the walk never visits
            // leave the destination as it was.
            uint8_t* dp = row + (x - sr.left) * DestSize;
            if constexpr (DestSize == 1)
                *dp = alpha;
            else
                std::memcpy(dp, payload, 2);
        });
    }
}

void MinAlpha8To8(CFrameInterface* s, const CIntRect& sr, CFrameInterface* d, const CIntRect& dr, CBlitType* type) {
    // At full opacity the smaller byte wins, which is how the mask lowers the sprite's alpha; at
    // any other opacity a nonzero source byte replaces the destination and a zero one leaves it.
    const bool opaque = type->GetOpacity() == 1.0f;
    ForEachPixel(s, sr, d, dr, [opaque](uint8_t* dp, const uint8_t* sp, int, int) {
        if (opaque)
            *dp = std::min(*dp, *sp);
        else if (*sp != 0)
            *dp = *sp;
    });
}

const uint8_t* AlphaBufferByte(CFrameInterface* source, int x, int y) {
    // The alpha buffer shares the source's row table with one byte per pixel, so its byte is row
    // start plus x, not scaled by the source's pixel size.
    return source->GetPlaneData4() + static_cast<ptrdiff_t>(source->GetRowTable()[y]) + x;
}

void UsingAlpha16To16(CFrameInterface* s, const CIntRect& sr, CFrameInterface* d, const CIntRect& dr, CBlitType*) {
    if (s->GetPlaneData4() == nullptr)
        return;
    ForEachPixel(s, sr, d, dr, [s](uint8_t* dp, const uint8_t* sp, int x, int y) {
        // The alpha byte is looked up at the source's coordinates, not the destination's.
        Store16(dp, BlendRGB565(Load16(dp), Load16(sp), *AlphaBufferByte(s, x, y)));
    });
}

void UsingAlpha32To32(CFrameInterface* s, const CIntRect& sr, CFrameInterface* d, const CIntRect& dr, CBlitType*) {
    if (s->GetPlaneData4() == nullptr)
        return;
    ForEachPixel(s, sr, d, dr, [s](uint8_t* dp, const uint8_t* sp, int x, int y) {
        Store32(dp, BlendARGB8888(Load32(dp), Load32(sp), *AlphaBufferByte(s, x, y)));
    });
}

CFrame* FrameOfSequence(int32_t index, CBlitNormalWithOverlayAndAlpha* type) {
    CSequenceList& list = GetSequenceList();
    // Index 0 and anything outside the list give no frame, so a sequence index of 0 turns the mask
    // or overlay off.
    if (index <= 0 || index >= list.GetCount())
        return nullptr;
    CSequence* sequence = list.GetAt(index);
    if (sequence == nullptr || sequence->GetFrameCount() == 0)
        return nullptr;
    // The overlay and the mask are picked with the same play mode and elapsed time, so they
    // advance together.
    return sequence->GetFrame(static_cast<uint32_t>(type->SelectFrameIndex(type->m_PlayMode, sequence)));
}

// The work frames of one drawing: the same size and frame position, so one row table addresses all three.
std::unique_ptr<CFrame> WorkFrame(const CIntRect& area, int bitDepth) {
    auto frame = std::make_unique<CFrame>();
    frame->AllocateAndBuildRows(area.right - area.left, area.bottom - area.top, bitDepth);
    frame->SetOffset(area.left, area.top);
    return frame;
}

// The sprite S keeps its own place: its pixels land in the work frames at their frame positions, the mask and
// overlay at theirs, and the composition is blended back over the kernel's own destination rectangle.
void OverlayAndAlpha(CFrameInterface* source, const CIntRect& sourceRect, CFrameInterface* dest,
                     const CIntRect& destRect, CBlitType* blitType) {
    // The cast holds because this kernel sits in an unnamed namespace and only this class's
    // constructor registers it.
    auto* type = static_cast<CBlitNormalWithOverlayAndAlpha*>(blitType);
    CFrame* overlay = FrameOfSequence(type->m_OverlaySequence, type);
    CFrame* mask = FrameOfSequence(type->m_AlphaSequence, type);
    // Without a mask nothing is drawn, not even the sprite; a missing overlay only skips the
    // overlay step.
    if (mask == nullptr)
        return;
    CIntRect sourceBounds, maskBounds, area;
    source->GetBounds(sourceBounds);
    mask->GetBounds(maskBounds);
    // The mask's bounds are moved by the offset so they match where the mask is drawn into the
    // work frames below.
    maskBounds.Set(maskBounds.left + type->m_XOffset, maskBounds.top + type->m_YOffset,
                   maskBounds.right + type->m_XOffset, maskBounds.bottom + type->m_YOffset);
    // The work frames cover only where the sprite and the shifted mask overlap; with no overlap
    // nothing is drawn.
    if (!area.Intersect(sourceBounds, maskBounds) || area.right <= area.left || area.bottom <= area.top)
        return;
    const int depth = source->GetBitDepth();
    if (depth != 16 && depth != 32)
        return;

    CBlitNormalNoBlend noBlend;
    CBlitNormalMinAlpha minAlpha;
    CBlitNormalUsingAlphaChanel usingAlpha;
    std::unique_ptr<CFrame> work = WorkFrame(area, depth);
    std::unique_ptr<CFrame> alpha = WorkFrame(area, 8);
    std::unique_ptr<CFrame> maskAlpha = WorkFrame(area, 8);
    if (work->GetPixels() == nullptr || alpha->GetPixels() == nullptr || maskAlpha->GetPixels() == nullptr)
        return;
    // work receives the sprite's colours, then the overlay at the offset through the
    // transparent-mask type.
    work->BlitAt(source, 0, 0, &noBlend);
    if (overlay != nullptr)
        work->BlitAt(overlay, type->m_XOffset, type->m_YOffset, GetBlitTrans());
    // alpha receives the sprite's alpha bytes (255 for opaque compressed pixels) and maskAlpha the
    // mask's; minAlpha then lowers each sprite alpha byte to the mask's where the mask's is
    // smaller.
    alpha->BlitAt(source, 0, 0, &noBlend);
    maskAlpha->BlitAt(mask, type->m_XOffset, type->m_YOffset, &noBlend);
    alpha->BlitAt(maskAlpha.get(), 0, 0, &minAlpha);

    // Source buffer coordinates become work-frame coordinates by the intersection's corner.
    const int dx = area.left - sourceBounds.left;
    // Example: sprite bounds starting at column -10 and an overlap starting at -4 give dx 6, so a
    // source rectangle starting at column 8 starts at column 2 of the work frame.
    const int dy = area.top - sourceBounds.top;
    CIntRect from = sourceRect;
    from.Set(from.left - dx, from.top - dy, from.right - dx, from.bottom - dy);
    CIntRect to = destRect;
    CIntRect workBounds;
    workBounds.Set(0, 0, work->GetWidth(), work->GetHeight());
    // The rectangle is clipped to the work frame; if none of it lies in the overlap, nothing is
    // drawn.
    if (!ClipBlitRects(workBounds, from, to))
        return;
    // The alpha frame's pixels become the work frame's fourth plane, read by the using-alpha
    // kernels through the shared row table; the pointer is cleared afterwards because those pixels
    // are freed when this function returns.
    work->m_PlaneData[3] = alpha->GetPixels();
    // A work-frame and destination pairing with no registered kernel draws nothing.
    if (BlitKernel kernel = usingAlpha.GetBlitFunction(work.get(), dest))
        kernel(work.get(), from, dest, to, &usingAlpha);
    work->m_PlaneData[3] = nullptr;
}

} // namespace

CBlitNormalNoBlend::CBlitNormalNoBlend() {
    // The 16-bit entries take compressed sources with an alpha plane, which NoBlendRle16 walks;
    // into 8 bits they write alpha, into 16 bits colour.
    RegisterBlitFunction(16, 4, 8, 0, NoBlendRle16<1>);
    RegisterBlitFunction(16, 4, 16, 0, NoBlendRle16<2>);
    RegisterBlitFunction(32, 0, 8, 0, NoBlend32To8);
    RegisterBlitFunction(32, 0, 32, 0, NoBlend32To32);
}

CBlitNormalNoBlend::~CBlitNormalNoBlend() = default;

CBlitNormalMinAlpha::CBlitNormalMinAlpha() {
    RegisterBlitFunction(8, 0, 8, 0, MinAlpha8To8);
}

CBlitNormalMinAlpha::~CBlitNormalMinAlpha() = default;

CBlitNormalUsingAlphaChanel::CBlitNormalUsingAlphaChanel() {
    RegisterBlitFunction(16, 0, 16, 0, UsingAlpha16To16);
    RegisterBlitFunction(32, 0, 32, 0, UsingAlpha32To32);
}

CBlitNormalUsingAlphaChanel::~CBlitNormalUsingAlphaChanel() = default;

CBlitNormalWithOverlayAndAlpha::CBlitNormalWithOverlayAndAlpha(int32_t alphaSequence, int32_t overlaySequence,
                                                               int32_t xOffset, int32_t yOffset)
    : m_AlphaSequence(alphaSequence), m_OverlaySequence(overlaySequence), m_XOffset(xOffset), m_YOffset(yOffset) {
    // Both entries use the same kernel, which builds a 16- or 32-bit work frame from the source's
    // depth.
    RegisterBlitFunction(16, 4, 16, 0, OverlayAndAlpha);
    RegisterBlitFunction(32, 0, 32, 0, OverlayAndAlpha);
}

CBlitNormalWithOverlayAndAlpha::~CBlitNormalWithOverlayAndAlpha() = default;

int CBlitNormalWithOverlayAndAlpha::SelectFrameIndex(int32_t playMode, CSequence* sequence) {
    if (sequence == nullptr)
        return 0;
    const int count = static_cast<int>(sequence->GetFrameCount());
    // n is the number of whole frames elapsed, truncated toward zero.
    const int n = static_cast<int>(std::trunc(sequence->GetEffectiveFramesPerSecond() * m_ElapsedTime));
    if (playMode == kLoop)
        return count > 0 ? ((n % count) + count) % count : 0;
    if (playMode != kPlayOnce)
        return 0;
    // With the same numbers in play-once mode, 12 is past frame 4, so the finished flag is set and
    // 4 is returned; an empty sequence returns 0.
    if (n > count - 1) {
        m_Finished = true;
        return std::max(count - 1, 0);
    }
    return std::max(n, 0);
}
