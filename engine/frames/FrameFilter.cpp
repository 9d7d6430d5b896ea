// The filter chain operations and the small clean-up filters; the run-length and bit-depth filters have files
// of their own.
#include "engine/frames/FrameFilter.h"

#include "engine/blit/BlitNormal.h"
#include "engine/blit/ColorTables.h"
#include "engine/frames/FilterChangeBitDepth.h"
#include "engine/frames/FilterRLEColor0.h"
#include "engine/frames/Frame.h"
#include "engine/frames/Palette.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// While this switch is off, a filter's destructor leaves its successors alive and ClearChain does
// nothing; RemoveFilter turns it off for the moment it deletes one unlinked filter.
bool g_ChainDelete = true;

// Filters that work on B, G, R, A bytes directly need pixels, no run-length form and 32 bits; they
// report failure for any other frame.
bool IsPlain32(const CFrame* frame) {
    return frame->GetPixels() && !frame->IsCompressed() && frame->GetBitDepth() == 32;
}

// Calls f(pixel) for every 32-bit pixel of a plain frame.
template <class F> void ForEachPixel32(CFrame* frame, F f) {
    // Rows are reached through GetRow, so padding past the width is never touched; p steps four
    // bytes per pixel.
    for (int y = 0; y < frame->GetHeight(); ++y) {
        uint8_t* p = frame->GetRow(y);
        for (int x = 0; x < frame->GetWidth(); ++x, p += 4)
            f(p);
    }
}

} // namespace

void SetFilterChainDelete(bool on) {
    g_ChainDelete = on;
}
bool GetFilterChainDelete() {
    return g_ChainDelete;
}

// After the swap, wide holds the old storage.
void RedrawAs32Bit(CFrame& frame) {
    CFrame wide;
    wide.AllocateAndBuildRows(frame.GetWidth(), frame.GetHeight(), 32);
    wide.BlitAt(&frame, -frame.GetOffsetX(), -frame.GetOffsetY(), GetBlitNormal());
    frame.SwapStorage(wide);
}

bool CopyAs32BitWithAlpha(const CFrame& source, CFrame& copy) {
    const int width = source.GetWidth(), height = source.GetHeight();
    // On failure here, copy is left untouched.
    if (!source.GetPixels() || width <= 0 || height <= 0)
        return false;
    copy.AllocateAndBuildRows(width, height, 32);
    copy.SetOffset(source.GetOffsetX(), source.GetOffsetY());
    // If allocation gave no pixels, copy keeps its size and offsets but the call fails.
    if (!copy.GetPixels())
        return false;
    const int depth = source.GetBitDepth();
    const bool compressed = source.IsCompressed();
    const CPalette& palette = GetGamePalette();
    for (int y = 0; y < height; ++y) {
        uint8_t* out = copy.GetRow(y);
        // Run-length frames have no directly addressable rows, so each pixel is read through
        // GetPixelColor at its offset position.
        const uint8_t* in = compressed ? nullptr : source.GetRow(y);
        for (int x = 0; x < width; ++x, out += 4) {
            uint8_t bgra[4] = {0, 0, 0, 0};
            if (compressed) {
                CColor colour;
                source.GetPixelColor(x + source.GetOffsetX(), y + source.GetOffsetY(), colour);
                // A pixel with alpha 0 keeps all four bytes at zero rather than whatever colour it
                // had.
                if (colour.m_Alpha != 0)
                    bgra[0] = colour.m_Blue, bgra[1] = colour.m_Green, bgra[2] = colour.m_Red,
                    bgra[3] = colour.m_Alpha;
            } else if (depth == 32) {
                // 32-bit pixels are copied whole, alpha included.
                std::memcpy(bgra, in + 4 * x, 4);
            } else if (depth == 24) {
                const uint8_t* p = in + 3 * x;
                // Only the all-zero pixel is transparent: (0, 0, 1) already becomes opaque with
                // alpha 255.
                if (p[0] | p[1] | p[2])
                    bgra[0] = p[0], bgra[1] = p[1], bgra[2] = p[2], bgra[3] = 255;
            } else if (depth == 16) {
                uint16_t value;
                std::memcpy(&value, in + 2 * x, 2);
                // The 16-bit value 0 is the transparent one; any other value is expanded to colour
                // bytes at full alpha.
                if (value != 0) {
                    Expand565(value, bgra);
                    bgra[3] = 255;
                }
            } else if (depth == 8 && in[x] != 0) {
                // Index 0 is transparent; other indices take their colour from the game palette,
                // written in B, G, R byte order.
                palette.GetEntry(in[x], bgra[2], bgra[1], bgra[0]);
                bgra[3] = 255;
            }
            std::memcpy(out, bgra, 4);
        }
    }
    // Filtered drawing blends colours of neighbouring pixels before their alphas weigh them: a transparent pixel
    // next to a coloured one takes that colour (still at alpha 0), so that edges do not darken toward black.
    for (int y = 0; y < height; ++y) {
        uint8_t* row = copy.GetRow(y);
        for (int x = 0; x < width; ++x) {
            uint8_t* p = row + 4 * x;
            // Pixels coloured in this pass keep alpha 0, so they never pass colour on: the spread
            // is one pixel deep.
            if (p[3] != 0)
                continue;
            // Left, right, above, below: the first neighbour with non-zero alpha gives the colour.
            const uint8_t* neighbours[4] = {x > 0 ? p - 4 : nullptr, x + 1 < width ? p + 4 : nullptr,
                                            y > 0 ? copy.GetRow(y - 1) + 4 * x : nullptr,
                                            y + 1 < height ? copy.GetRow(y + 1) + 4 * x : nullptr};
            for (const uint8_t* n : neighbours)
                if (n && n[3] != 0) {
                    // Only the three colour bytes; the alpha stays 0.
                    std::memcpy(p, n, 3);
                    break;
                }
        }
    }
    return true;
}

// ---- the chain ----

CFrameFilter::~CFrameFilter() {
    // Each destructor deletes its successor, so deleting one filter deletes the whole tail behind
    // it.
    if (g_ChainDelete)
        delete m_Next;
}

// The clone copies kind and target depth only: it is unlinked and unlocked.
CFrameFilter* CFrameFilter::Clone() const {
    auto* copy = new CFrameFilter(m_Kind);
    copy->m_TargetBitDepth = m_TargetBitDepth;
    return copy;
}

bool CFrameFilter::Apply(CFrame*, const CIntRect&) {
    return true;
}

// The search starts after this filter, so a filter never finds itself; GetOutputBitDepth relies on
// this to look only further down the chain.
CFrameFilter* CFrameFilter::FindFilter(int32_t kind) const {
    for (CFrameFilter* filter = m_Next; filter; filter = filter->m_Next)
        if (filter->m_Kind == kind)
            return filter;
    return nullptr;
}

bool CFrameFilter::InsertSorted(CFrameFilter* filter) {
    // The check uses the kind stored in the new filter, which is how kinds 9 and 12, stored as 8
    // and 11, are refused when their stored kind is present.
    if (m_Locked || !filter || HasFilter(filter->m_Kind))
        return false;
    CFrameFilter* previous = this;
    // Stops before the first greater kind: inserting 7 into 3, 6, 11 gives 3, 6, 7, 11.
    while (previous->m_Next && previous->m_Next->m_Kind <= filter->m_Kind)
        previous = previous->m_Next;
    filter->m_Next = previous->m_Next;
    previous->m_Next = filter;
    return true;
}

bool CFrameFilter::AddFilter(int32_t kind) {
    // This check is on the requested kind; for 9 and 12 a duplicate is caught only by InsertSorted
    // below.
    if (m_Locked || HasFilter(kind))
        return false;
    CFrameFilter* filter = nullptr;
    switch (kind) {
    case kCenterHotSpot:
        filter = new CFilterCenterHotSpot();
        break;
    case kRemoveDeadAlpha:
        filter = new CFilterRemoveDeadAlpha();
        break;
    case kBlackBias:
        filter = new CFilterBlackBias();
        break;
    case kZeroAlphaOnBlack:
        filter = new CFilterZeroAlphaOnBlack();
        break;
    case kCropColor0:
        filter = new CFilterCropColor0();
        break;
    case kRemoveBlackBlending:
        filter = new CFilterRemoveBlackBlending();
        break;
    case kRunLength:
        // Variant 0 when the chain's output is 8-bit, variant 1 otherwise.
        filter = new CFilterRLEColor0(GetOutputBitDepth() == 8 ? 0 : 1);
        break;
    case kRunLengthAlphaPlanes:
        filter = new CFilterRLEColor0(1);
        break;
    case kBestPalette:
        filter = new CFilterCreateBestPalette();
        break;
    case kChangeBitDepth:
    case kChangeBitDepthDithered:
        filter = new CFilterChangeBitDepth(GetGameBitDepth(), kind == kChangeBitDepthDithered);
        break;
    default:
        return false;
    }
    // Ownership passes only on success, so a refused filter is deleted here.
    if (!InsertSorted(filter)) {
        delete filter;
        return false;
    }
    // Its result is ignored, so a kind 7 already present does not make this call fail.
    if (kind == kBlackBias && GetOutputBitDepth() != 8)
        AddFilter(kRemoveBlackBlending);
    return true;
}

bool CFrameFilter::RemoveFilter(int32_t kind) {
    if (m_Locked)
        return false;
    // Only the first filter of that kind is removed.
    for (CFrameFilter* previous = this; previous->m_Next; previous = previous->m_Next) {
        CFrameFilter* filter = previous->m_Next;
        if (filter->m_Kind != kind)
            continue;
        previous->m_Next = filter->m_Next;
        // With the switch off, the deleted filter leaves its former successors, now linked to
        // previous, alive; the old setting is restored after.
        bool chainDelete = g_ChainDelete;
        g_ChainDelete = false;
        delete filter;
        g_ChainDelete = chainDelete;
        return true;
    }
    return false;
}

void CFrameFilter::CopyChainInto(CFrameFilter* destinationHead) const {
    for (CFrameFilter* filter = m_Next; filter; filter = filter->m_Next) {
        // Clones go in sorted; a clone the destination refuses (kind present, or destination
        // locked) is deleted. The source head itself is not copied.
        CFrameFilter* copy = filter->Clone();
        if (!destinationHead->InsertSorted(copy))
            delete copy;
    }
}

void CFrameFilter::ClearChain() {
    // While the switch is off the chain stays linked and m_Next is kept.
    if (!g_ChainDelete)
        return;
    delete m_Next;
    m_Next = nullptr;
}

int CFrameFilter::GetTargetBitDepth() const {
    return m_TargetBitDepth > 0 ? m_TargetBitDepth : GetGameBitDepth();
}

int CFrameFilter::GetOutputBitDepth() const {
    // The cast makes sure a filter of kind 11 is really a bit-depth filter before its target is
    // read; otherwise the fallback applies.
    if (auto* change = dynamic_cast<CFilterChangeBitDepth*>(FindFilter(kChangeBitDepth)))
        return change->m_TargetDepth;
    return GetTargetBitDepth();
}

bool CFrameFilter::IsOutputDithered() const {
    auto* change = dynamic_cast<CFilterChangeBitDepth*>(FindFilter(kChangeBitDepth));
    return change && change->m_Dither;
}

// The rectangle is taken once, so every filter sees the size from before any cropping.
bool CFrameFilter::ApplyChain(CFrameFilter* head, CFrame* frame) {
    CIntRect rect;
    rect.Set(0, 0, frame->GetWidth(), frame->GetHeight());
    bool result = true;
    for (CFrameFilter* filter = head; filter; filter = filter->m_Next)
        result = filter->Apply(frame, rect) && result;
    frame->CompactStorage();
    return result;
}

// ---- the small filters ----

bool CFilterCenterHotSpot::Apply(CFrame* frame, const CIntRect& rect) {
    // The offset moves by half the size, rounded down: a 101 by 50 image moves by (-50, -25).
    frame->MoveOffset(-int(uint32_t(rect.right - rect.left) / 2), -int(uint32_t(rect.bottom - rect.top) / 2));
    return true;
}

CFrameFilter* CFilterRemoveDeadAlpha::Clone() const {
    auto* copy = new CFilterRemoveDeadAlpha();
    copy->m_Threshold = m_Threshold;
    return copy;
}

bool CFilterRemoveDeadAlpha::Apply(CFrame* frame, const CIntRect&) {
    if (!IsPlain32(frame))
        return false;
    ForEachPixel32(frame, [&](uint8_t* p) {
        if (p[3] < m_Threshold)
            p[3] = 0;
    });
    return true;
}

bool CFilterBlackBias::Apply(CFrame* frame, const CIntRect&) {
    // A zero width counts as failure; a frame without plain pixels passes unchanged.
    if (frame->GetWidth() == 0)
        return false;
    if (!frame->GetPixels() || frame->IsCompressed())
        return true;
    const int depth = frame->GetBitDepth();
    // For 8-bit output, pixels whose brightest channel is below 40 become transparent: palette
    // colour (30, 39, 10) turns index 0, a 24- or 32-bit pixel turns all zero bytes.
    if (GetOutputBitDepth() == 8) {
        CPalette& game = GetGamePalette();
        for (int y = 0; y < frame->GetHeight(); ++y) {
            uint8_t* p = frame->GetRow(y);
            for (int x = 0; x < frame->GetWidth(); ++x) {
                if (depth == 8) {
                    uint8_t r, g, b;
                    game.GetEntry(p[x], r, g, b);
                    if (p[x] != 0 && std::max({r, g, b}) < 40)
                        p[x] = 0;
                } else if (depth == 24 || depth == 32) {
                    uint8_t* px = p + size_t(x) * (depth / 8);
                    if (std::max({px[0], px[1], px[2]}) < 40)
                        std::fill(px, px + depth / 8, uint8_t(0));
                }
            }
        }
        return true;
    }
    // Otherwise 24-bit frames become 32-bit, and alpha above 5 is replaced by the brightest
    // channel: B 20, G 200, R 90, A 255 gets A 200. Other depths stay unchanged.
    if (depth == 24)
        RedrawAs32Bit(*frame);
    if (frame->GetBitDepth() == 32)
        ForEachPixel32(frame, [](uint8_t* p) {
            if (p[3] > 5)
                p[3] = std::max({p[0], p[1], p[2]});
        });
    return true;
}

CFrameFilter* CFilterZeroAlphaOnBlack::Clone() const {
    auto* copy = new CFilterZeroAlphaOnBlack();
    copy->m_Threshold = m_Threshold;
    return copy;
}

bool CFilterZeroAlphaOnBlack::Apply(CFrame* frame, const CIntRect&) {
    if (!IsPlain32(frame))
        return false;
    ForEachPixel32(frame, [&](uint8_t* p) {
        if (std::max({p[0], p[1], p[2]}) < m_Threshold)
            std::fill(p, p + 4, uint8_t(0));
    });
    return true;
}

bool CFilterCropColor0::Apply(CFrame* frame, const CIntRect&) {
    if (!frame->GetPixels() || frame->IsCompressed())
        return true;
    const int oldX = frame->GetOffsetX(), oldY = frame->GetOffsetY();
    // The content bounds are measured with the offset at zero, so they are pixel positions in the
    // buffer.
    frame->SetOffset(0, 0);
    CIntRect content;
    frame->GetContentBounds(content);
    // When everything is used, nothing is copied and the old offset comes back.
    if (content.left == 0 && content.top == 0 && content.right == frame->GetWidth() &&
        content.bottom == frame->GetHeight()) {
        frame->SetOffset(oldX, oldY);
        return true;
    }
    // No used columns: the frame loses its storage.
    if (content.right == content.left) {
        frame->FreeStorage();
        return true;
    }
    CFrame cropped;
    cropped.CopyRectFrom(frame, content);
    frame->SwapStorage(cropped);
    // Adding the crop's corner keeps pixels in place: offset (-10, -4) with content at (3, 2)
    // becomes (-7, -2).
    frame->SetOffset(oldX + content.left, oldY + content.top);
    return true;
}

bool CFilterRemoveBlackBlending::Apply(CFrame* frame, const CIntRect&) {
    if (!IsPlain32(frame))
        return false;
    ForEachPixel32(frame, [](uint8_t* p) {
        // Opaque and fully transparent pixels stay as they are.
        if (p[3] == 0 || p[3] == 255)
            return;
        // The divisor starts at the alpha fraction and is raised whenever a channel would pass
        // 255: alpha 128 turns R 100 into 199, but R 200 raises f to 200/255, so R becomes 255 and
        // the others scale by the same f.
        float f = p[3] / 255.0f;
        if (p[2] / f > 255)
            f = p[2] / 255.0f;
        if (p[1] / f > 255)
            f = p[1] / 255.0f;
        if (p[0] / f > 255)
            f = p[0] / 255.0f;
        for (int k = 0; k < 3; ++k)
            p[k] = static_cast<uint8_t>(std::min(255, int(p[k] / f + 0.5f)));
    });
    return true;
}

bool CFilterCreateBestPalette::Apply(CFrame* frame, const CIntRect&) {
    // Only plain 24-bit frames are counted; any other frame passes unchanged.
    if (!frame->GetPixels() || frame->IsCompressed() || frame->GetBitDepth() != 24)
        return true;
    // Each channel is cut to 64 levels: bytes (255, 0, 8) land at 63 * 4096 + 0 * 64 + 2 = 258050.
    std::vector<int32_t> histogram(64 * 64 * 64, 0);
    for (int y = 0; y < frame->GetHeight(); ++y) {
        const uint8_t* p = frame->GetRow(y);
        for (int x = 0; x < frame->GetWidth(); ++x, p += 3)
            ++histogram[size_t((p[0] / 4) * 4096 + (p[1] / 4) * 64 + p[2] / 4)];
    }
    // The frame gets a palette holder if it has none, and its palette is rebuilt from the counts.
    frame->EnsurePaletteHolder()->m_Palette.BuildBestPalette(histogram.data(), 1, 254);
    return true;
}
