// The per-frame cache of transformed copies (bounded, least recently used first out, and purged by age), rendered
// through the transformed blit, the proxy that routes transformed blits through that cache and the proxy that
// turns, scales and moves what is drawn through it.
#include "engine/frames/TransformedFrame.h"

#include "engine/blit/BlitTrans.h"
#include "engine/blit/BlitType.h"
#include "engine/frames/FilterChangeBitDepth.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/MathTables.h"
#include "engine/object/PObjectProperty.h"
#include "engine/object/PerformanceMonitor.h"
#include "engine/shapes/Shape2DFillRenderer.h"
#include "engine/shapes/Shape2DOutlineRenderer.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_CLASS_INFO(CTransformedFrame, CObject::SGetClassInfo(), 1.0f, false, nullptr);
IMPLEMENT_CLASS_INFO(CTransformedFrameCache, CObject::SGetClassInfo(), 1.0f, false, nullptr);
IMPLEMENT_CLASS_INFO(CTransformedFrameCacheProxyFrame, CProxyFrame::SGetClassInfo(), 1.0f, false, nullptr);

namespace {

constexpr uint32_t kPurgeAge = 18000; // five minutes at 60 frames per second

STransformedFrameCounters g_Counters;
uint64_t g_UseOrder = 0;
// Every live cache, for the purge at each drawn frame. Never destroyed: frames held by other globals may release
// their caches during exit, in any order.
std::vector<CTransformedFrameCache*>& Caches() {
    static auto* s_Caches = new std::vector<CTransformedFrameCache*>;
    return *s_Caches;
}

// A frame's cache lives in this unsaved dynamic property of every frame class and dies with the frame.
CPObjectProperty* GetCacheProperty() {
    static CPObjectProperty* s_Property = [] {
        auto* property =
            new CPObjectProperty("", 0, sizeof(CObject*), 0, CTransformedFrameCache::SGetClassInfo(), kPropertyHidden);
        property->SetSavedInText(false);
        property->SetSavedInBinary(false);
        property->RegisterOn(CFrameInterface::SGetClassInfo(), 0);
        return property;
    }();
    return s_Property;
}

const CStartupCall s_RegisterCacheProperty([](CStartupCall*) { GetCacheProperty(); });

// The cache's monitors, made on first use so that they never depend on the order of global construction.
enum EMonitor { kMonitorGet, kMonitorHit, kMonitorMiss, kMonitorAdd, kMonitorPurge };
CPerformanceMonitor& Monitor(EMonitor which) {
    static CPerformanceMonitor get("TransformedFrameCache_Get"), hit("TransformedFrameCache_HIT"),
        miss("TransformedFrameCache_MISS"), add("TransformedFrameCache_Add"), purge("TransformedFrameCache_Purge");
    CPerformanceMonitor* monitors[] = {&get, &hit, &miss, &add, &purge};
    return *monitors[which];
}

uint32_t FrameBytes(const CFrame* frame) {
    return frame ? uint32_t(frame->GetBitDepth() / 8) * uint32_t(frame->GetWidth()) * uint32_t(frame->GetHeight()) : 0;
}

} // namespace

// ---- cache entries ----

CTransformedFrame::~CTransformedFrame() {
    delete m_Frame;
}

CTransformedFrameCache::CTransformedFrameCache() {
    Caches().push_back(this);
    ++g_Counters.caches;
}

CTransformedFrameCache::~CTransformedFrameCache() {
    while (!m_Cache.empty())
        RemoveAt(m_Cache.size() - 1);
    std::vector<CTransformedFrameCache*>& caches = Caches();
    caches.erase(std::remove(caches.begin(), caches.end(), this), caches.end());
}

void CTransformedFrameCache::RemoveAt(size_t index) {
    CTransformedFrame* entry = m_Cache[index];
    m_Cache.erase(m_Cache.begin() + std::ptrdiff_t(index));
    --g_Counters.entries;
    g_Counters.bytes -= FrameBytes(entry->m_Frame);
    delete entry;
}

void CTransformedFrameCache::Purge(uint32_t maxAge) {
    if (maxAge >= g_Counters.stamp)
        return;
    const uint32_t limit = g_Counters.stamp - maxAge;
    for (size_t i = m_Cache.size(); i-- > 0;)
        if (m_Cache[i]->m_LastUsed < limit) {
            CPerformanceMonitorSpan span(Monitor(kMonitorPurge));
            RemoveAt(i);
        }
}

CFrame* CTransformedFrameCache::Find(const CBlitXParams& request) {
    for (CTransformedFrame* entry : m_Cache) {
        const CBlitXParams& key = entry->m_Key;
        // The hot spot is part of the key: the copy is placed around the point where it lands.
        if (key.m_Angle == request.m_Angle && key.m_ScaleX == request.m_ScaleX && key.m_ScaleY == request.m_ScaleY &&
            key.m_Color.Get32BitValue() == request.m_Color.Get32BitValue() && key.m_Flags == request.m_Flags &&
            key.m_HotSpotX == request.m_HotSpotX && key.m_HotSpotY == request.m_HotSpotY) {
            CPerformanceMonitorSpan span(Monitor(kMonitorHit));
            entry->m_LastUsed = g_Counters.stamp;
            entry->m_UseOrder = ++g_UseOrder;
            return entry->m_Frame;
        }
    }
    return nullptr;
}

CFrame* CTransformedFrameCache::Add(const CBlitXParams& request, CFrame* frame) {
    CPerformanceMonitorSpan span(Monitor(kMonitorAdd));
    if (m_Cache.size() >= kMaxEntries) {
        size_t oldest = 0;
        for (size_t i = 1; i < m_Cache.size(); ++i)
            if (m_Cache[i]->m_UseOrder < m_Cache[oldest]->m_UseOrder)
                oldest = i;
        RemoveAt(oldest);
    }
    auto* entry = new CTransformedFrame;
    entry->m_Key.CopyRequest(request);
    entry->m_Frame = frame;
    entry->m_LastUsed = g_Counters.stamp;
    entry->m_UseOrder = ++g_UseOrder;
    m_Cache.push_back(entry);
    ++g_Counters.entries;
    g_Counters.bytes += FrameBytes(frame);
    return frame;
}

void CTransformedFrameCache::CheckSource(const CFrame* source) {
    if (m_SourcePixels == source->GetPixels() && m_SourceWidth == source->GetWidth() &&
        m_SourceHeight == source->GetHeight() && m_SourceOffsetX == source->GetOffsetX() &&
        m_SourceOffsetY == source->GetOffsetY() && m_SourceFlags == source->GetFlags())
        return;
    while (!m_Cache.empty())
        RemoveAt(m_Cache.size() - 1);
    m_SourcePixels = source->GetPixels();
    m_SourceWidth = source->GetWidth();
    m_SourceHeight = source->GetHeight();
    m_SourceOffsetX = source->GetOffsetX();
    m_SourceOffsetY = source->GetOffsetY();
    m_SourceFlags = source->GetFlags();
}

const STransformedFrameCounters& GetTransformedFrameCounters() {
    return g_Counters;
}

CTransformedFrameCache* FindTransformedFrameCache(const CFrameInterface* source) {
    CObject* stored = source ? GetCacheProperty()->GetDynamicObject(source) : nullptr;
    return stored && stored->IsKindOf(CTransformedFrameCache::SGetClassInfo())
               ? static_cast<CTransformedFrameCache*>(stored)
               : nullptr;
}

void ReleaseTransformedFrameCache(CFrameInterface* source) {
    if (source && FindTransformedFrameCache(source))
        GetCacheProperty()->SetDynamicObject(source, nullptr);
}

CFrame* RenderTransformedCopy(CFrame* source, const CBlitXParams& request) {
    const bool blitsWereOff = TransformedBlitsOff;
    const bool filtering[2] = {ImageFiltering[0], ImageFiltering[1]};
    // The switches of the moment must not change a copy that is kept: with blits switched off it would stay
    // empty, and without filtering the blit would not keep the destination's alpha, leaving the copy transparent.
    TransformedBlitsOff = false;
    ImageFiltering[0] = ImageFiltering[1] = true;
    CBlitXParams r;
    r.CopyRequest(request);
    r.m_Frame = source;
    r.m_X = 0.0f;
    r.m_Y = 0.0f;
    r.m_Clip = false;
    // Measured with the flags it is drawn with: those never take the whole-pixel path, which reports no
    // rectangle when it is not drawing, and the covered rectangle is then exactly the one drawn.
    r.m_Flags |= CRenderableObject::kBestQuality | CRenderableObject::kKeepDestinationAlpha;
    auto* frame = new CFrame;
    r.m_Draw = false;
    const bool measured = source != nullptr && r.Render(frame);
    r.m_Draw = true;
    const CIntRect covered = r.m_CoveredRect;
    // A transform larger than any screen would only exhaust memory; it is kept as the 1 x 1 frame.
    constexpr int kMaxSide = 8192;
    if (measured && covered.Width() > 0 && covered.Height() > 0 && covered.Width() <= kMaxSide &&
        covered.Height() <= kMaxSide) {
        // Allocated frames start transparent (all four bytes 0).
        frame->AllocateAndBuildRows(covered.Width(), covered.Height(), 32);
        frame->SetOffset(covered.left, covered.top);
        r.Render(frame);
    } else {
        frame->AllocateAndBuildRows(1, 1, 32);
    }
    TransformedBlitsOff = blitsWereOff;
    ImageFiltering[0] = filtering[0];
    ImageFiltering[1] = filtering[1];
    return frame;
}

// The copy changed to the game's depth as loaded frames are, so that lower depths keep the alpha in their own
// form.
static CFrame* MakeTransformedFrame(CFrame* source, const CBlitXParams& request) {
    CFrame* frame = RenderTransformedCopy(source, request);
    ChangeFrameBitDepth(*frame, GetGameBitDepth(), false);
    return frame;
}

CFrame* GetTransformedFrame(CFrame* source, const CBlitXParams& request) {
    if (!source)
        return nullptr;
    CPerformanceMonitorSpan span(Monitor(kMonitorGet));
    CTransformedFrameCache* cache = FindTransformedFrameCache(source);
    if (!cache) {
        cache = new CTransformedFrameCache;
        GetCacheProperty()->SetDynamicObject(source, cache);
    }
    cache->CheckSource(source);
    if (CFrame* hit = cache->Find(request))
        return hit;
    CFrame* made;
    {
        CPerformanceMonitorSpan miss(Monitor(kMonitorMiss));
        made = MakeTransformedFrame(source, request);
    }
    return cache->Add(request, made);
}

void TickTransformedFrameCaches() {
    ++g_Counters.stamp;
    std::vector<CTransformedFrameCache*>& caches = Caches();
    for (size_t i = caches.size(); i-- > 0;)
        caches[i]->Purge(kPurgeAge);
}

// ---- the caching proxy ----

bool CTransformedFrameCacheProxyFrame::BlitTo(CRenderableObject* renderable) {
    auto* request = dynamic_cast<CBlitXParams*>(renderable);
    if (!request || !m_Target)
        return CProxyFrame::BlitTo(renderable);
    CBlitXParams q;
    q.CopyRequest(*request);
    const float x = q.m_X, y = q.m_Y;
    if (!q.IsUntransformed() && q.m_Frame) {
        CFrame* transformed = GetTransformedFrame(q.m_Frame, q);
        q.m_Angle = 0.0f;
        q.m_ScaleX = 1.0f;
        q.m_ScaleY = 1.0f;
        q.m_Color = GetDefaultWhiteColor();
        q.m_Frame = transformed;
        // The copy already holds the mirroring and the filtering and is placed around the hot spot.
        q.m_Flags &=
            ~uint32_t(CRenderableObject::kMirrorX | CRenderableObject::kMirrorY | CRenderableObject::kBestQuality);
        q.m_HotSpotX = 0.0f;
        q.m_HotSpotY = 0.0f;
    }
    q.m_X = std::round(x);
    q.m_Y = std::round(y);
    return m_Target->BlitTo(&q);
}

// ---- the rotating, scaling proxy ----

IMPLEMENT_CLASS_INFO(COffsetRotateScaleProxyFrame, CProxyFrame::SGetClassInfo(), 1.0f, false, nullptr);

CFPoint COffsetRotateScaleProxyFrame::TransformPoint(const CFPoint& point) const {
    float sine = 0.0f, cosine = 1.0f;
    if (m_Angle != 0.0f)
        FastSinCos(m_Angle, sine, cosine);
    const float x = point.x * cosine - point.y * sine;
    const float y = point.x * sine + point.y * cosine;
    return CFPoint(x * m_ScaleX + m_Offset.x, y * m_ScaleY + m_Offset.y);
}

void COffsetRotateScaleProxyFrame::SetPixel(int x, int y, const CColor& colour) {
    const CFPoint p = TransformPoint(CFPoint(float(x), float(y)));
    CProxyFrame::SetPixel(int(std::lround(p.x)), int(std::lround(p.y)), colour);
}

void COffsetRotateScaleProxyFrame::DrawLine(int x0, int y0, int x1, int y1, const CColor& colour) {
    const CFPoint a = TransformPoint(CFPoint(float(x0), float(y0)));
    const CFPoint b = TransformPoint(CFPoint(float(x1), float(y1)));
    CProxyFrame::DrawLineF(a.x, a.y, b.x, b.y, colour, 1.0f);
}

void COffsetRotateScaleProxyFrame::DrawLineF(float x0, float y0, float x1, float y1, const CColor& colour,
                                             float width) {
    const CFPoint a = TransformPoint(CFPoint(x0, y0));
    const CFPoint b = TransformPoint(CFPoint(x1, y1));
    CProxyFrame::DrawLineF(a.x, a.y, b.x, b.y, colour, width);
}

void COffsetRotateScaleProxyFrame::FillRect(const CIntRect& rect, const CColor& colour) {
    const CFPoint a = TransformPoint(CFPoint(float(rect.left), float(rect.top)));
    const CFPoint b = TransformPoint(CFPoint(float(rect.right), float(rect.bottom)));
    CIntRect moved;
    moved.Set(int(a.x), int(a.y), int(b.x), int(b.y));
    CProxyFrame::FillRect(moved, colour);
}

bool COffsetRotateScaleProxyFrame::Blit(CFrameInterface* source, const CIntRect& sourceRect, const CIntRect& destRect,
                                        CBlitType* blitType) {
    CFrame* frame = source ? source->GetFrame() : nullptr;
    if (!frame)
        return false;
    CBlitXParams request(frame, float(destRect.left - sourceRect.left), float(destRect.top - sourceRect.top), 0.0f,
                         1.0f, 1.0f, GetDefaultWhiteColor(), 0, 0.0f, 0.0f, true);
    if (blitType && blitType == GetBlitTrans())
        request.m_Color.SetRGBA(255, 255, 255, uint8_t(blitType->GetOpacityByte()));
    GetBounds(request.m_ClipRect);
    request.m_Clip = true;
    return BlitTo(&request);
}

bool COffsetRotateScaleProxyFrame::BlitTo(CRenderableObject* renderable) {
    if (!renderable || !m_Target)
        return false;
    if (auto* request = dynamic_cast<CBlitXParams*>(renderable)) {
        CBlitXParams q;
        q.CopyRequest(*request);
        const CFPoint p = TransformPoint(CFPoint(q.m_X, q.m_Y));
        q.m_X = p.x;
        q.m_Y = p.y;
        constexpr float kTurn = 6.2831855f;
        float angle = q.m_Angle * 0.017453292f + m_Angle;
        if (angle >= kTurn)
            angle -= kTurn;
        else if (angle < 0.0f)
            angle += kTurn;
        q.m_Angle = angle * 57.295776f;
        q.m_ScaleX *= m_ScaleX;
        q.m_ScaleY *= m_ScaleY;
        return m_Target->BlitTo(&q);
    }
    // Shapes are moved and sized with the proxy (a fill by its scale, an outline by its line width), not turned;
    // the caller's object is left as it was.
    auto* fill = dynamic_cast<CShape2DFillRenderer*>(renderable);
    auto* outline = dynamic_cast<CShape2DOutlineRenderer*>(renderable);
    const float x = renderable->m_X, y = renderable->m_Y;
    const float fillScale = fill ? fill->m_Scale : 0.0f;
    const float lineWidth = outline ? outline->m_Width : 0.0f;
    const CFPoint p = TransformPoint(CFPoint(x, y));
    renderable->m_X = p.x;
    renderable->m_Y = p.y;
    if (fill)
        fill->m_Scale *= m_ScaleX;
    if (outline)
        outline->m_Width *= m_ScaleX;
    const bool result = m_Target->BlitTo(renderable);
    renderable->m_X = x;
    renderable->m_Y = y;
    if (fill)
        fill->m_Scale = fillScale;
    if (outline)
        outline->m_Width = lineWidth;
    return result;
}
