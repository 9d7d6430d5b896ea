// Forwarding proxies: the base passes everything on; the kinds move, cut, fade or keep the destination's alpha
// on the way. Temporary changes to blit types and renderables are undone in place after the call.
#include "engine/frames/ProxyFrame.h"

#include "engine/blit/BlitNormal.h"
#include "engine/blit/BlitTrans.h"
#include "engine/blit/BlitType.h"
#include "engine/blit/BlitXParams.h"
#include "engine/blit/PixelArithmetic.h"
#include "engine/frames/RenderableObject.h"
#include "engine/object/ClassInfo.h"

#include <cmath>

// Each proxy kind registers its class info under a parent. COffsetClippedProxyFrame is registered
// directly under CProxyFrame, not under the clipped or offset kinds it is built from.
IMPLEMENT_CLASS_INFO(CProxyFrame, CFrameInterface::SGetClassInfo(), 1.0f, false, nullptr);
IMPLEMENT_CLASS_INFO(CClippedProxyFrame, CProxyFrame::SGetClassInfo(), 0.0f, false, nullptr);
IMPLEMENT_CLASS_INFO(COffsetProxyFrame, CProxyFrame::SGetClassInfo(), 0.0f, false, nullptr);
IMPLEMENT_CLASS_INFO(COffsetClippedProxyFrame, CProxyFrame::SGetClassInfo(), 1.0f, false, nullptr);
IMPLEMENT_CLASS_INFO(COpacityProxyFrame, CProxyFrame::SGetClassInfo(), 1.0f, false, nullptr);
IMPLEMENT_CLASS_INFO(CRespectDestAlphaProxyFrame, CProxyFrame::SGetClassInfo(), 0.0f, false, nullptr);

// ---- CProxyFrame ----

bool CProxyFrame::Blit(CFrameInterface* source, const CIntRect& sourceRect, const CIntRect& destRect,
                       CBlitType* blitType) {
    // With no target, every forwarder does nothing. Blit and the bool queries return false, sizes
    // and offsets return 0, and pointer getters return null. Callers can therefore use an
    // unattached proxy without checking it first.
    return m_Target ? m_Target->Blit(source, sourceRect, destRect, blitType) : false;
}
bool CProxyFrame::BlitTo(CRenderableObject* renderable) {
    return m_Target ? m_Target->BlitTo(renderable) : false;
}
void CProxyFrame::ClearRect(const CIntRect& rect) {
    if (m_Target)
        m_Target->ClearRect(rect);
}
void CProxyFrame::Clear() {
    if (m_Target)
        m_Target->Clear();
}
void CProxyFrame::Fill(const CColor& colour) {
    if (m_Target)
        m_Target->Fill(colour);
}
void CProxyFrame::FillBytes(uint8_t value) {
    if (m_Target)
        m_Target->FillBytes(value);
}
void CProxyFrame::FillRect(const CIntRect& rect, const CColor& colour) {
    if (m_Target)
        m_Target->FillRect(rect, colour);
}
int CProxyFrame::GetBitDepth() const {
    return m_Target ? m_Target->GetBitDepth() : 0;
}
int CProxyFrame::GetBytesPerPixel() const {
    return m_Target ? m_Target->GetBytesPerPixel() : 0;
}
uint8_t* CProxyFrame::GetPixels() const {
    return m_Target ? m_Target->GetPixels() : nullptr;
}
uint8_t* CProxyFrame::GetPixelsForRect(const CIntRect& rect) const {
    return m_Target ? m_Target->GetPixelsForRect(rect) : nullptr;
}
uint8_t* CProxyFrame::GetPlaneData1() const {
    return m_Target ? m_Target->GetPlaneData1() : nullptr;
}
uint8_t* CProxyFrame::GetPlaneData2() const {
    return m_Target ? m_Target->GetPlaneData2() : nullptr;
}
uint8_t* CProxyFrame::GetPlaneData3() const {
    return m_Target ? m_Target->GetPlaneData3() : nullptr;
}
uint8_t* CProxyFrame::GetPlaneData4() const {
    return m_Target ? m_Target->GetPlaneData4() : nullptr;
}
// An unattached proxy reports an empty rectangle at the origin, so anything intersected against it
// comes out empty.
void CProxyFrame::GetBounds(CIntRect& rect) const {
    if (m_Target)
        m_Target->GetBounds(rect);
    else
        rect.Set(0, 0, 0, 0);
}
CFrame* CProxyFrame::GetFrame() {
    return m_Target ? m_Target->GetFrame() : nullptr;
}
uint32_t CProxyFrame::GetFlags() const {
    return m_Target ? m_Target->GetFlags() : 0;
}
int CProxyFrame::GetHeight() const {
    return m_Target ? m_Target->GetHeight() : 0;
}
int CProxyFrame::GetPitch() const {
    return m_Target ? m_Target->GetPitch() : 0;
}
int CProxyFrame::GetLog2Width() const {
    return m_Target ? m_Target->GetLog2Width() : 0;
}
int CProxyFrame::GetLog2Height() const {
    return m_Target ? m_Target->GetLog2Height() : 0;
}
int CProxyFrame::GetOffsetX() const {
    return m_Target ? m_Target->GetOffsetX() : 0;
}
int CProxyFrame::GetOffsetY() const {
    return m_Target ? m_Target->GetOffsetY() : 0;
}
int CProxyFrame::GetWidth() const {
    return m_Target ? m_Target->GetWidth() : 0;
}
int32_t* CProxyFrame::GetRowTable() const {
    return m_Target ? m_Target->GetRowTable() : nullptr;
}
int32_t* CProxyFrame::GetPlaneRows1() const {
    return m_Target ? m_Target->GetPlaneRows1() : nullptr;
}
int32_t* CProxyFrame::GetPlaneRows2() const {
    return m_Target ? m_Target->GetPlaneRows2() : nullptr;
}
int32_t* CProxyFrame::GetPlaneRows3() const {
    return m_Target ? m_Target->GetPlaneRows3() : nullptr;
}
int32_t* CProxyFrame::GetPlaneRows4() const {
    return m_Target ? m_Target->GetPlaneRows4() : nullptr;
}
void CProxyFrame::DrawLine(int x0, int y0, int x1, int y1, const CColor& colour) {
    if (m_Target)
        m_Target->DrawLine(x0, y0, x1, y1, colour);
}
void CProxyFrame::DrawLineF(float x0, float y0, float x1, float y1, const CColor& colour, float width) {
    if (m_Target)
        m_Target->DrawLineF(x0, y0, x1, y1, colour, width);
}
bool CProxyFrame::GetPixelColor(int x, int y, CColor& colour) const {
    if (m_Target)
        return m_Target->GetPixelColor(x, y, colour);
    // The colour is reset even on failure, so a caller never reads a stale value out of its own
    // variable.
    colour = CColor();
    return false;
}
uint32_t CProxyFrame::GetPixelValue(int x, int y) const {
    return m_Target ? m_Target->GetPixelValue(x, y) : 0;
}
void CProxyFrame::SetPixel(int x, int y, const CColor& colour) {
    if (m_Target)
        m_Target->SetPixel(x, y, colour);
}
bool CProxyFrame::IsOpaqueAt(int x, int y) const {
    return m_Target ? m_Target->IsOpaqueAt(x, y) : false;
}
void CProxyFrame::RemapRect(const CIntRect& rect, const CPalette& table) {
    if (m_Target)
        m_Target->RemapRect(rect, table);
}
size_t CProxyFrame::GetMemorySize() const {
    // The result is 4 more than the target's size; with no target it is 4 alone.
    return (m_Target ? m_Target->GetMemorySize() : 0) + 4;
}
void CProxyFrame::SetTarget(CFrameInterface* target) {
    // Only the pointer is stored here. CClippedProxyFrame and COffsetClippedProxyFrame have their
    // own SetTarget that derives extra state from the target.
    m_Target = target;
}

// ---- CClippedProxyFrame ----

CClippedProxyFrame::CClippedProxyFrame(CFrameInterface* target) {
    // Calling SetTarget from the constructor makes a new clipped proxy start with its clip equal
    // to the target's full bounds.
    SetTarget(target);
}

void CClippedProxyFrame::SetTarget(CFrameInterface* target) {
    CProxyFrame::SetTarget(target);
    // Every retarget resets the clip to the new target's bounds and replaces any narrower clip set
    // before. A custom clip must therefore be set after SetTarget.
    if (target)
        target->GetBounds(m_Clip);
    else
        m_Clip.Set(0, 0, 0, 0);
}

bool CClippedProxyFrame::Blit(CFrameInterface* source, const CIntRect& sourceRect, const CIntRect& destRect,
                              CBlitType* blitType) {
    // The rectangles arrive as const references. ClipBlitRects shrinks them in place, so it works
    // on copies.
    CIntRect from = sourceRect;
    CIntRect to = destRect;
    // ClipBlitRects takes the clip, then the destination, then the source. A false result means
    // nothing is left to draw, and the call reports failure without reaching the target.
    if (!m_Target || !ClipBlitRects(m_Clip, to, from))
        return false;
    return m_Target->Blit(source, from, to, blitType);
}

bool CClippedProxyFrame::BlitTo(CRenderableObject* renderable) {
    if (!m_Target || !renderable)
        return false;
    const CIntRect savedRect = renderable->m_ClipRect;
    const bool savedClip = renderable->m_Clip;
    // While the target draws, the renderable's clip is replaced (not intersected) by this proxy's
    // clip, and clipping is forced on. Both fields are put back afterwards, so the same renderable
    // can be reused unchanged.
    renderable->m_ClipRect = m_Clip;
    renderable->m_Clip = true;
    const bool result = m_Target->BlitTo(renderable);
    renderable->m_ClipRect = savedRect;
    renderable->m_Clip = savedClip;
    return result;
}

void CClippedProxyFrame::FillRect(const CIntRect& rect, const CColor& colour) {
    CIntRect cut;
    // Intersect returns false when the rectangle lies wholly outside the clip. In that case the
    // target is not called at all.
    if (m_Target && cut.Intersect(rect, m_Clip))
        m_Target->FillRect(cut, colour);
}

void CClippedProxyFrame::RemapRect(const CIntRect& rect, const CPalette& table) {
    CIntRect cut;
    if (m_Target && cut.Intersect(rect, m_Clip))
        m_Target->RemapRect(cut, table);
}

void CClippedProxyFrame::ClearRectMapped(const CIntRect& rect) {
    CIntRect cut;
    // The mapped clear reaches the target's plain ClearRect, limited to the part of the rectangle
    // inside the clip.
    if (m_Target && cut.Intersect(rect, m_Clip))
        m_Target->ClearRect(cut);
}

void CClippedProxyFrame::DrawLine(int x0, int y0, int x1, int y1, const CColor& colour) {
    // The ends are copied into int32_t because ClipLineToRectInt moves them in place to the clip's
    // edges.
    int32_t a = x0, b = y0, c = x1, d = y1;
    if (m_Target && ClipLineToRectInt(m_Clip, a, b, c, d))
        m_Target->DrawLine(a, b, c, d, colour);
}

static SFloatRect ToFloatRect(const CIntRect& rect) {
    SFloatRect r;
    r.left = float(rect.left);
    r.top = float(rect.top);
    r.right = float(rect.right);
    r.bottom = float(rect.bottom);
    return r;
}

void CClippedProxyFrame::DrawLineF(float x0, float y0, float x1, float y1, const CColor& colour, float width) {
    // The float parameters are by-value copies, so ClipLineToRect can move them to the clip's
    // edges before they are forwarded.
    if (m_Target && ClipLineToRect(ToFloatRect(m_Clip), x0, y0, x1, y1))
        m_Target->DrawLineF(x0, y0, x1, y1, colour, width);
}

void CClippedProxyFrame::SetPixel(int x, int y, const CColor& colour) {
    // Points for which Inside is false are dropped. Writes do nothing, and the reads below give 0,
    // false or a default colour.
    if (m_Target && Inside(x, y))
        m_Target->SetPixel(x, y, colour);
}

uint32_t CClippedProxyFrame::GetPixelValue(int x, int y) const {
    return (m_Target && Inside(x, y)) ? m_Target->GetPixelValue(x, y) : 0;
}

bool CClippedProxyFrame::GetPixelColor(int x, int y, CColor& colour) const {
    if (m_Target && Inside(x, y))
        return m_Target->GetPixelColor(x, y, colour);
    colour = CColor();
    return false;
}

bool CClippedProxyFrame::IsOpaqueAt(int x, int y) const {
    return m_Target && Inside(x, y) && m_Target->IsOpaqueAt(x, y);
}

void CClippedProxyFrame::GetBounds(CIntRect& rect) const {
    CIntRect target;
    CProxyFrame::GetBounds(target);
    // The bounds are the overlap of the clip and the target's bounds. With no overlap they become
    // an empty rectangle at whatever corner the failed Intersect left in rect.
    if (!rect.Intersect(m_Clip, target))
        rect.Set(rect.left, rect.top, rect.left, rect.top);
}

// ---- COffsetProxyFrame ----

bool COffsetProxyFrame::Blit(CFrameInterface* source, const CIntRect& sourceRect, const CIntRect& destRect,
                             CBlitType* blitType) {
    if (!m_Target)
        return false;
    CIntRect to = destRect;
    // Callers work in coordinates that are m_DX/m_DY ahead of the target's. For example, with m_DX
    // = 10, a destRect starting at x 15 lands at x 5 on the target. sourceRect is not moved
    // because it is in the source's own coordinates.
    to.Offset(-m_DX, -m_DY);
    return m_Target->Blit(source, sourceRect, to, blitType);
}

bool COffsetProxyFrame::BlitTo(CRenderableObject* renderable) {
    if (!m_Target || !renderable)
        return false;
    const float x = renderable->m_X, y = renderable->m_Y;
    // The renderable is shifted into target coordinates only for this call. Its position is
    // restored afterwards so the caller's object keeps its own placement.
    renderable->m_X = x - float(m_DX);
    renderable->m_Y = y - float(m_DY);
    const bool result = m_Target->BlitTo(renderable);
    renderable->m_X = x;
    renderable->m_Y = y;
    return result;
}

void COffsetProxyFrame::FillRect(const CIntRect& rect, const CColor& colour) {
    CIntRect moved = rect;
    moved.Offset(-m_DX, -m_DY);
    CProxyFrame::FillRect(moved, colour);
}

void COffsetProxyFrame::RemapRect(const CIntRect& rect, const CPalette& table) {
    CIntRect moved = rect;
    moved.Offset(-m_DX, -m_DY);
    CProxyFrame::RemapRect(moved, table);
}

void COffsetProxyFrame::ClearRectMapped(const CIntRect& rect) {
    CIntRect moved = rect;
    moved.Offset(-m_DX, -m_DY);
    CProxyFrame::ClearRect(moved);
}

void COffsetProxyFrame::DrawLine(int x0, int y0, int x1, int y1, const CColor& colour) {
    // Both ends are shifted by the same amounts. The base forwarder then handles a missing target.
    CProxyFrame::DrawLine(x0 - m_DX, y0 - m_DY, x1 - m_DX, y1 - m_DY, colour);
}

void COffsetProxyFrame::DrawLineF(float x0, float y0, float x1, float y1, const CColor& colour, float width) {
    const float dx = float(m_DX), dy = float(m_DY);
    CProxyFrame::DrawLineF(x0 - dx, y0 - dy, x1 - dx, y1 - dy, colour, width);
}

void COffsetProxyFrame::SetPixel(int x, int y, const CColor& colour) {
    CProxyFrame::SetPixel(x - m_DX, y - m_DY, colour);
}
uint32_t COffsetProxyFrame::GetPixelValue(int x, int y) const {
    return CProxyFrame::GetPixelValue(x - m_DX, y - m_DY);
}
bool COffsetProxyFrame::GetPixelColor(int x, int y, CColor& colour) const {
    return CProxyFrame::GetPixelColor(x - m_DX, y - m_DY, colour);
}
bool COffsetProxyFrame::IsOpaqueAt(int x, int y) const {
    return CProxyFrame::IsOpaqueAt(x - m_DX, y - m_DY);
}

void COffsetProxyFrame::GetBounds(CIntRect& rect) const {
    CProxyFrame::GetBounds(rect);
    // This is the reverse of the input mapping. Target bounds (0,0,100,50) with m_DX = 10 and m_DY
    // = 5 are reported as (10,5,110,55).
    rect.Offset(m_DX, m_DY);
}

// ---- COffsetClippedProxyFrame ----

void COffsetClippedProxyFrame::SetTarget(CFrameInterface* target) {
    // This builds a chain of m_Offset to m_Clipped to target. m_Clipped gets the target, which
    // resets its clip to the target's bounds. Most calls below do the offset arithmetic here and
    // call m_Target directly; m_Offset is only read for its offsets.
    m_Offset.SetTarget(&m_Clipped);
    m_Clipped.SetTarget(target);
    CProxyFrame::SetTarget(target);
}

void COffsetClippedProxyFrame::SetClipRect(const CIntRect& rect) {
    CIntRect moved = rect;
    // The clip is given in outer coordinates and stored in target coordinates. With offset (10,5),
    // a clip of (10,5,60,45) is stored as (0,0,50,40). GetClipRect adds the offset back.
    moved.Offset(-m_Offset.GetOffsetX(), -m_Offset.GetOffsetY());
    m_Clipped.SetClipRect(moved);
}

CIntRect COffsetClippedProxyFrame::GetClipRect() const {
    CIntRect rect = m_Clipped.GetClipRect();
    rect.Offset(m_Offset.GetOffsetX(), m_Offset.GetOffsetY());
    return rect;
}

CIntRect COffsetClippedProxyFrame::ClipBounds() const {
    CIntRect bounds;
    // This is the overlap of the stored clip with the target's bounds, in target coordinates.
    // Every call below tests against it after removing the offset.
    m_Clipped.GetBounds(bounds);
    return bounds;
}

bool COffsetClippedProxyFrame::Blit(CFrameInterface* source, const CIntRect& sourceRect, const CIntRect& destRect,
                                    CBlitType* blitType) {
    if (!m_Target)
        return false;
    CIntRect to = destRect;
    // The offset is removed before clipping because ClipBounds is expressed in target coordinates.
    // Clipping first would cut at the wrong place.
    to.Offset(-m_Offset.GetOffsetX(), -m_Offset.GetOffsetY());
    CIntRect from = sourceRect;
    if (!ClipBlitRects(ClipBounds(), to, from))
        return false;
    return m_Target->Blit(source, from, to, blitType);
}

bool COffsetClippedProxyFrame::BlitTo(CRenderableObject* renderable) {
    if (!m_Target || !renderable)
        return false;
    const float x = renderable->m_X, y = renderable->m_Y;
    renderable->m_X = x - float(m_Offset.GetOffsetX());
    renderable->m_Y = y - float(m_Offset.GetOffsetY());
    // The call goes through m_Clipped, which installs its target-space clip on the renderable.
    // This matches the position already shifted into target space.
    const bool result = m_Clipped.BlitTo(renderable);
    renderable->m_X = x;
    renderable->m_Y = y;
    return result;
}

void COffsetClippedProxyFrame::FillRect(const CIntRect& rect, const CColor& colour) {
    CIntRect moved = rect;
    moved.Offset(-m_Offset.GetOffsetX(), -m_Offset.GetOffsetY());
    CIntRect cut;
    if (m_Target && cut.Intersect(moved, ClipBounds()))
        m_Target->FillRect(cut, colour);
}

void COffsetClippedProxyFrame::RemapRect(const CIntRect& rect, const CPalette& table) {
    CIntRect moved = rect;
    moved.Offset(-m_Offset.GetOffsetX(), -m_Offset.GetOffsetY());
    CIntRect cut;
    if (m_Target && cut.Intersect(moved, ClipBounds()))
        m_Target->RemapRect(cut, table);
}

void COffsetClippedProxyFrame::ClearRectMapped(const CIntRect& rect) {
    CIntRect moved = rect;
    moved.Offset(-m_Offset.GetOffsetX(), -m_Offset.GetOffsetY());
    // The offset is removed first, and the result is then cut to the clip bounds. An area wholly
    // outside the clip never reaches the target.
    CIntRect cut;
    if (m_Target && cut.Intersect(moved, ClipBounds()))
        m_Target->ClearRect(cut);
}

void COffsetClippedProxyFrame::DrawLine(int x0, int y0, int x1, int y1, const CColor& colour) {
    const int dx = m_Offset.GetOffsetX(), dy = m_Offset.GetOffsetY();
    // The ends are shifted into target coordinates and held in int32_t so that ClipLineToRectInt
    // can move them in place.
    int32_t a = x0 - dx, b = y0 - dy, c = x1 - dx, d = y1 - dy;
    if (m_Target && ClipLineToRectInt(ClipBounds(), a, b, c, d))
        m_Target->DrawLine(a, b, c, d, colour);
}

void COffsetClippedProxyFrame::DrawLineF(float x0, float y0, float x1, float y1, const CColor& colour, float width) {
    const float dx = float(m_Offset.GetOffsetX()), dy = float(m_Offset.GetOffsetY());
    float a = x0 - dx, b = y0 - dy, c = x1 - dx, d = y1 - dy;
    if (m_Target && ClipLineToRect(ToFloatRect(ClipBounds()), a, b, c, d))
        m_Target->DrawLineF(a, b, c, d, colour, width);
}

// Each line moved and cut as DrawLineF does it, and what is left handed on together (in groups of up to 64).
void COffsetClippedProxyFrame::DrawLinesF(const float* ends, size_t lines, const CColor& colour, float width) {
    if (!m_Target)
        return;
    // The offset and clip are read once, outside the loop, for the whole batch of lines.
    const float dx = float(m_Offset.GetOffsetX()), dy = float(m_Offset.GetOffsetY());
    const SFloatRect clip = ToFloatRect(ClipBounds());
    constexpr size_t kGroup = 64;
    float kept[kGroup * 4];
    size_t count = 0;
    // ends holds four floats per line: x0, y0, x1, y1. The pointer steps by four per line, whether
    // or not the line is kept.
    for (size_t i = 0; i < lines; ++i, ends += 4) {
        float a = ends[0] - dx, b = ends[1] - dy, c = ends[2] - dx, d = ends[3] - dy;
        // Lines wholly outside the clip are skipped. Kept lines keep their original order.
        if (!ClipLineToRect(clip, a, b, c, d))
            continue;
        float* line = kept + count * 4;
        line[0] = a;
        line[1] = b;
        line[2] = c;
        line[3] = d;
        // A full group is handed on at once, and the buffer restarts from the beginning. For
        // example, 150 kept lines reach the target as calls of 64, 64 and 22.
        if (++count == kGroup) {
            m_Target->DrawLinesF(kept, count, colour, width);
            count = 0;
        }
    }
    // The remainder goes out in one last call. If no line survived, the target is never called.
    if (count > 0)
        m_Target->DrawLinesF(kept, count, colour, width);
}

static bool InRect(const CIntRect& r, int x, int y) {
    // The test is half-open. With rect (0,0,100,50), x 99 is inside and x 100 is outside.
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

void COffsetClippedProxyFrame::SetPixel(int x, int y, const CColor& colour) {
    // The coordinates are moved into target space before the clip test, because ClipBounds is
    // expressed there.
    x -= m_Offset.GetOffsetX();
    y -= m_Offset.GetOffsetY();
    if (m_Target && InRect(ClipBounds(), x, y))
        m_Target->SetPixel(x, y, colour);
}

uint32_t COffsetClippedProxyFrame::GetPixelValue(int x, int y) const {
    x -= m_Offset.GetOffsetX();
    y -= m_Offset.GetOffsetY();
    return (m_Target && InRect(ClipBounds(), x, y)) ? m_Target->GetPixelValue(x, y) : 0;
}

bool COffsetClippedProxyFrame::GetPixelColor(int x, int y, CColor& colour) const {
    x -= m_Offset.GetOffsetX();
    y -= m_Offset.GetOffsetY();
    if (m_Target && InRect(ClipBounds(), x, y))
        return m_Target->GetPixelColor(x, y, colour);
    colour = CColor();
    return false;
}

bool COffsetClippedProxyFrame::IsOpaqueAt(int x, int y) const {
    x -= m_Offset.GetOffsetX();
    y -= m_Offset.GetOffsetY();
    return m_Target && InRect(ClipBounds(), x, y) && m_Target->IsOpaqueAt(x, y);
}

void COffsetClippedProxyFrame::GetBounds(CIntRect& rect) const {
    // These are the clip bounds shifted back out by the offset, so callers see them in their own
    // coordinates.
    rect = ClipBounds();
    rect.Offset(m_Offset.GetOffsetX(), m_Offset.GetOffsetY());
}

int COffsetClippedProxyFrame::GetOffsetX() const {
    // The reported offset is the target's own offset plus this proxy's offset.
    return CProxyFrame::GetOffsetX() + m_Offset.GetOffsetX();
}
int COffsetClippedProxyFrame::GetOffsetY() const {
    return CProxyFrame::GetOffsetY() + m_Offset.GetOffsetY();
}

// ---- COpacityProxyFrame ----

CColor COpacityProxyFrame::Faded(const CColor& colour) const {
    CColor faded = colour;
    // Only alpha is scaled by m_Opacity. It is rounded to nearest and clamped to 0..255, while
    // red, green and blue pass through unchanged. For example, opacity 0.5 and alpha 255 give
    // 127.5, which rounds to 128.
    const long alpha = std::lround(double(m_Opacity) * colour.m_Alpha);
    faded.SetRGBA(colour.m_Red, colour.m_Green, colour.m_Blue, uint8_t(alpha < 0 ? 0 : alpha > 255 ? 255 : alpha));
    return faded;
}

bool COpacityProxyFrame::Blit(CFrameInterface* source, const CIntRect& sourceRect, const CIntRect& destRect,
                              CBlitType* blitType) {
    // An opacity of zero or less draws nothing and reports failure without calling the target.
    if (m_Opacity <= 0.0f || !m_Target)
        return false;
    if (!blitType)
        blitType = GetBlitNormal(); // what a frame draws with when no blit type is given
    const float saved = blitType->GetOpacity();
    // The opacity is changed on the blit type object itself and restored after the call, so the
    // caller's blit type is left as it was. For example, a saved opacity of 0.8 and m_Opacity 0.5
    // draw at 0.4.
    blitType->SetOpacity(saved * m_Opacity);
    const bool result = m_Target->Blit(source, sourceRect, destRect, blitType);
    blitType->SetOpacity(saved);
    return result;
}

bool COpacityProxyFrame::BlitTo(CRenderableObject* renderable) {
    if (m_Opacity <= 0.0f || !m_Target || !renderable)
        return false;
    const CColor saved = renderable->m_Color;
    // Here alpha is only clamped above and is truncated rather than rounded, unlike Faded. Opacity
    // 0.5 and alpha 255 give 127 here but 128 through Faded.
    const double alpha = double(m_Opacity) * saved.m_Alpha;
    renderable->m_Color.SetRGBA(saved.m_Red, saved.m_Green, saved.m_Blue, uint8_t(alpha > 255.0 ? 255.0 : alpha));
    const bool result = m_Target->BlitTo(renderable);
    // The whole colour is restored, not only its alpha.
    renderable->m_Color = saved;
    return result;
}

void COpacityProxyFrame::Fill(const CColor& colour) {
    // The fill colour's alpha is scaled by Faded. ClearRect, FillBytes and RemapRect are not
    // overridden, so they pass through at full strength.
    if (m_Opacity > 0.0f)
        CProxyFrame::Fill(Faded(colour));
}
void COpacityProxyFrame::FillRect(const CIntRect& rect, const CColor& colour) {
    if (m_Opacity > 0.0f)
        CProxyFrame::FillRect(rect, Faded(colour));
}
void COpacityProxyFrame::DrawLine(int x0, int y0, int x1, int y1, const CColor& colour) {
    if (m_Opacity > 0.0f)
        CProxyFrame::DrawLine(x0, y0, x1, y1, Faded(colour));
}
void COpacityProxyFrame::DrawLineF(float x0, float y0, float x1, float y1, const CColor& colour, float width) {
    if (m_Opacity > 0.0f)
        CProxyFrame::DrawLineF(x0, y0, x1, y1, Faded(colour), width);
}
void COpacityProxyFrame::SetPixel(int x, int y, const CColor& colour) {
    if (m_Opacity > 0.0f)
        CProxyFrame::SetPixel(x, y, Faded(colour));
}

// ---- CRespectDestAlphaProxyFrame ----

bool CRespectDestAlphaProxyFrame::BlitTo(CRenderableObject* renderable) {
    if (!m_Target || !renderable)
        return false;
    const uint32_t saved = renderable->m_Flags;
    // The flag is added on top of the renderable's own flags. The previous flag word is then
    // restored exactly, so a flag that was already set stays set.
    renderable->m_Flags |= CRenderableObject::kKeepDestinationAlpha;
    const bool result = m_Target->BlitTo(renderable);
    renderable->m_Flags = saved;
    return result;
}

// The whole source is drawn as a transformed blit with the destination's alpha respected, placed as the
// rectangles say and limited only by this proxy's bounds. The shared masked blit type lends its opacity; other
// blit types draw as the source's alpha says.
bool CRespectDestAlphaProxyFrame::Blit(CFrameInterface* source, const CIntRect& sourceRect, const CIntRect& destRect,
                                       CBlitType* blitType) {
    CFrame* frame = source ? source->GetFrame() : nullptr;
    if (!m_Target || !frame)
        return false;
    // The frame is placed so that sourceRect's corner lands on destRect's corner. For example, a
    // source left of 4 and a dest left of 20 put the frame at x 16. The sizes of both rectangles
    // are not passed on.
    CBlitXParams request(frame, float(destRect.left - sourceRect.left), float(destRect.top - sourceRect.top), 0.0f,
                         1.0f, 1.0f, GetDefaultWhiteColor(), CRenderableObject::kKeepDestinationAlpha, 0.0f, 0.0f,
                         true);
    // Only when the given blit type is the shared masked one does its opacity byte become the
    // alpha of the white colour. Otherwise the colour stays the default white.
    if (blitType && blitType == GetBlitTrans())
        request.m_Color.SetRGBA(255, 255, 255, uint8_t(blitType->GetOpacityByte()));
    // The clip is this proxy's own GetBounds, not sourceRect or destRect, which is why the whole
    // source can spill across the target.
    GetBounds(request.m_ClipRect);
    request.m_Clip = true;
    // request lives on the stack, and the target draws it during this call.
    return m_Target->BlitTo(&request);
}
