// Transform requests, the per-frame cache of transformed copies (bounded, least recently used first out, and
// purged by age) and the proxy that routes transformed requests through that cache.
#include "engine/frames/TransformedFrame.h"

#include "engine/blit/BlitTrans.h"
#include "engine/blit/BlitType.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/MathTables.h"
#include "engine/object/PerformanceMonitor.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

IMPLEMENT_CLASS_INFO(CTransformRequest, CRenderableObject::SGetClassInfo(), 1.0f, false, nullptr);
IMPLEMENT_CLASS_INFO(CTransformedFrame, CObject::SGetClassInfo(), 1.0f, false, nullptr);
IMPLEMENT_CLASS_INFO(CTransformedFrameCache, CObject::SGetClassInfo(), 1.0f, false, nullptr);
IMPLEMENT_CLASS_INFO(CTransformedFrameCacheProxyFrame, CProxyFrame::SGetClassInfo(), 1.0f, false, nullptr);

namespace {

constexpr uint32_t kPurgeAge = 18000; // five minutes at 60 frames per second
constexpr uint32_t kRenderIntoOwnBuffer = CRenderableObject::kOwnBuffer;

STransformedFrameCounters g_Counters;
uint64_t g_UseOrder = 0;
std::vector<CTransformedFrameCache*> g_Caches;
std::unordered_map<const CFrameInterface*, CTransformedFrameCache*> g_CacheOfFrame;

// The caches still held at exit go with the process's other objects (declared after the lists above, so it goes
// first).
struct CCachesAtExit {
    ~CCachesAtExit() {
        while (!g_Caches.empty())
            delete g_Caches.back();
        g_CacheOfFrame.clear();
    }
} g_CachesAtExit;

// The cache's monitors, made on first use so that they never depend on the order of global construction.
enum EMonitor { kMonitorGet, kMonitorHit, kMonitorMiss, kMonitorAdd, kMonitorPurge };
CPerformanceMonitor& Monitor(EMonitor which) {
    static CPerformanceMonitor get("TransformedFrameCache_Get"), hit("TransformedFrameCache_HIT"),
        miss("TransformedFrameCache_MISS"), add("TransformedFrameCache_Add"), purge("TransformedFrameCache_Purge");
    CPerformanceMonitor* monitors[] = {&get, &hit, &miss, &add, &purge};
    return *monitors[which];
}

bool IsOpaqueWhite(const CColor& c) {
    return c.m_Red == 255 && c.m_Green == 255 && c.m_Blue == 255 && c.m_Alpha == 255;
}

uint32_t FrameBytes(const CFrame* frame) {
    return frame ? uint32_t(frame->GetBitDepth() / 8) * uint32_t(frame->GetWidth()) * uint32_t(frame->GetHeight()) : 0;
}

} // namespace

// ---- requests ----

bool CTransformRequest::Render(CFrameInterface* frame) {
    return RenderTransformRequest(frame, *this);
}

bool CTransformRequest::IsIdentity() const {
    return m_Angle == 0.0f && m_ScaleX == 1.0f && m_ScaleY == 1.0f && IsOpaqueWhite(m_Color);
}

void CTransformRequest::CopyRequest(const CTransformRequest& other) {
    m_Flags = other.m_Flags;
    m_Color = other.m_Color;
    m_X = other.m_X;
    m_Y = other.m_Y;
    m_Draw = other.m_Draw;
    m_Clip = other.m_Clip;
    m_ClipRect = other.m_ClipRect;
    m_CoveredRect = other.m_CoveredRect;
    m_Frame = other.m_Frame;
    m_Angle = other.m_Angle;
    m_ScaleX = other.m_ScaleX;
    m_ScaleY = other.m_ScaleY;
}

bool RenderTransformRequest(CFrameInterface* dest, CTransformRequest& request) {
    CFrame* source = request.m_Frame;
    if (!dest || !source || !source->GetPixels())
        return false;
    CIntRect sb;
    source->GetBounds(sb);
    const double radians = double(request.m_Angle) * 0.017453292519943295;
    const double c = std::cos(radians), s = std::sin(radians);
    const double sx = request.m_ScaleX, sy = request.m_ScaleY;
    const double px = request.m_X, py = request.m_Y;
    double minX = 1e30, minY = 1e30, maxX = -1e30, maxY = -1e30;
    for (int corner = 0; corner < 4; ++corner) {
        const double u = ((corner & 1) ? sb.right : sb.left) * sx;
        const double v = ((corner & 2) ? sb.bottom : sb.top) * sy;
        const double x = px + u * c - v * s, y = py + u * s + v * c;
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
    constexpr double kLimit = 1 << 24;
    if (!(maxX - minX < kLimit && maxY - minY < kLimit && std::fabs(minX) < kLimit && std::fabs(minY) < kLimit))
        return false;
    CIntRect covered;
    covered.Set(int(std::floor(minX + 1e-6)), int(std::floor(minY + 1e-6)), int(std::ceil(maxX - 1e-6)),
                int(std::ceil(maxY - 1e-6)));
    if (covered.IsEmpty())
        return false;
    request.m_CoveredRect = covered;
    if (!request.m_Draw)
        return true;

    CIntRect area, bounds;
    dest->GetBounds(bounds);
    if (!area.Intersect(covered, bounds))
        return true;
    if (request.m_Clip && !area.Intersect(area, request.m_ClipRect))
        return true;
    const bool own = (request.m_Flags & kRenderIntoOwnBuffer) != 0;
    // The whole-pixel path: an untransformed request at a whole position is an ordinary masked blit.
    if (!own && !(request.m_Flags & CRenderableObject::kKeepDestinationAlpha) && request.IsIdentity() &&
        px == std::floor(px) && py == std::floor(py)) {
        CClippedProxyFrame clipped(dest);
        clipped.SetClipRect(area);
        clipped.BlitAt(source, int(px), int(py), GetBlitTrans());
        return true;
    }
    const bool keepAlpha = (request.m_Flags & CRenderableObject::kKeepDestinationAlpha) != 0;
    const CColor tint = request.m_Color;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x) {
            const double dx = x + 0.5 - px, dy = y + 0.5 - py;
            const double u = (dx * c + dy * s) / sx, v = (-dx * s + dy * c) / sy;
            const int ux = int(std::floor(u)), vy = int(std::floor(v));
            if (ux < sb.left || ux >= sb.right || vy < sb.top || vy >= sb.bottom)
                continue;
            CColor texel;
            if (!source->GetPixelColor(ux, vy, texel))
                continue;
            const int alpha = source->GetBitDepth() == 32 ? texel.m_Alpha * tint.m_Alpha / 255 : tint.m_Alpha;
            if (alpha == 0)
                continue;
            const int r = texel.m_Red * tint.m_Red / 255, g = texel.m_Green * tint.m_Green / 255,
                      b = texel.m_Blue * tint.m_Blue / 255;
            CColor under;
            dest->GetPixelColor(x, y, under);
            if (own) {
                dest->SetPixel(x, y, CColor(uint8_t(r), uint8_t(g), uint8_t(b), uint8_t(alpha)));
                continue;
            }
            const int inv = 255 - alpha;
            const int outAlpha = keepAlpha ? under.m_Alpha : alpha + under.m_Alpha * inv / 255;
            dest->SetPixel(x, y,
                           CColor(uint8_t((r * alpha + under.m_Red * inv) / 255),
                                  uint8_t((g * alpha + under.m_Green * inv) / 255),
                                  uint8_t((b * alpha + under.m_Blue * inv) / 255), uint8_t(outAlpha)));
        }
    return true;
}

// ---- cache entries ----

CTransformedFrame::~CTransformedFrame() {
    delete m_Frame;
}

CTransformedFrameCache::CTransformedFrameCache() {
    g_Caches.push_back(this);
    ++g_Counters.caches;
}

CTransformedFrameCache::~CTransformedFrameCache() {
    while (!m_Cache.empty())
        RemoveAt(m_Cache.size() - 1);
    g_Caches.erase(std::remove(g_Caches.begin(), g_Caches.end(), this), g_Caches.end());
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

CFrame* CTransformedFrameCache::Find(const CTransformRequest& request) {
    for (CTransformedFrame* entry : m_Cache) {
        const CTransformRequest& key = entry->m_Key;
        if (key.m_Angle == request.m_Angle && key.m_ScaleX == request.m_ScaleX && key.m_ScaleY == request.m_ScaleY &&
            key.m_Color.Get32BitValue() == request.m_Color.Get32BitValue() && key.m_Flags == request.m_Flags) {
            CPerformanceMonitorSpan span(Monitor(kMonitorHit));
            entry->m_LastUsed = g_Counters.stamp;
            entry->m_UseOrder = ++g_UseOrder;
            return entry->m_Frame;
        }
    }
    return nullptr;
}

CFrame* CTransformedFrameCache::Add(const CTransformRequest& request, CFrame* frame) {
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
        m_SourceHeight == source->GetHeight() && m_SourceFlags == source->GetFlags())
        return;
    while (!m_Cache.empty())
        RemoveAt(m_Cache.size() - 1);
    m_SourcePixels = source->GetPixels();
    m_SourceWidth = source->GetWidth();
    m_SourceHeight = source->GetHeight();
    m_SourceFlags = source->GetFlags();
}

const STransformedFrameCounters& GetTransformedFrameCounters() {
    return g_Counters;
}

CTransformedFrameCache* FindTransformedFrameCache(const CFrameInterface* source) {
    auto it = g_CacheOfFrame.find(source);
    return it == g_CacheOfFrame.end() ? nullptr : it->second;
}

void ReleaseTransformedFrameCache(const CFrameInterface* source) {
    auto it = g_CacheOfFrame.find(source);
    if (it == g_CacheOfFrame.end())
        return;
    delete it->second;
    g_CacheOfFrame.erase(it);
}

// Renders the request into a new frame at the game depth, placed where the transform lands relative to the
// request's position, or a 1 x 1 frame when the transform covers nothing.
static CFrame* MakeTransformedFrame(CFrame* source, const CTransformRequest& request) {
    CTransformRequest r;
    r.CopyRequest(request);
    r.m_Frame = source;
    auto* frame = new CFrame;
    r.m_Draw = false;
    const bool covers = RenderTransformRequest(frame, r);
    r.m_Draw = true;
    const CIntRect covered = r.m_CoveredRect;
    // A transform larger than any screen would only exhaust memory; it is kept as the 1 x 1 frame.
    constexpr int kMaxSide = 8192;
    if (covers && covered.Width() > 0 && covered.Height() > 0 && covered.Width() <= kMaxSide &&
        covered.Height() <= kMaxSide) {
        frame->AllocateAndBuildRows(covered.Width(), covered.Height(), GetGameBitDepth());
        frame->SetOffset(covered.left, covered.top);
        r.m_Flags |= kRenderIntoOwnBuffer | CRenderableObject::kKeepDestinationAlpha;
        RenderTransformRequest(frame, r);
    } else {
        frame->AllocateAndBuildRows(1, 1, GetGameBitDepth());
    }
    return frame;
}

CFrame* GetTransformedFrame(CFrame* source, const CTransformRequest& request) {
    if (!source)
        return nullptr;
    CPerformanceMonitorSpan span(Monitor(kMonitorGet));
    CTransformedFrameCache*& cache = g_CacheOfFrame[source];
    if (!cache) {
        cache = new CTransformedFrameCache;
        cache->m_Source = source;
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
    for (size_t i = g_Caches.size(); i-- > 0;)
        g_Caches[i]->Purge(kPurgeAge);
}

// ---- the caching proxy ----

bool CTransformedFrameCacheProxyFrame::BlitTo(CRenderableObject* renderable) {
    auto* request = dynamic_cast<CTransformRequest*>(renderable);
    if (!request || !m_Target)
        return CProxyFrame::BlitTo(renderable);
    CTransformRequest q;
    q.CopyRequest(*request);
    const float x = q.m_X, y = q.m_Y;
    if (!q.IsIdentity() && q.m_Frame) {
        q.m_X = 0.0f;
        q.m_Y = 0.0f;
        q.m_Clip = false;
        CFrame* transformed = GetTransformedFrame(q.m_Frame, q);
        q.m_Clip = request->m_Clip;
        q.m_Angle = 0.0f;
        q.m_ScaleX = 1.0f;
        q.m_ScaleY = 1.0f;
        q.m_Color = GetDefaultWhiteColor();
        q.m_Frame = transformed;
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
    CTransformRequest request;
    request.m_Frame = frame;
    request.m_X = float(destRect.left - sourceRect.left);
    request.m_Y = float(destRect.top - sourceRect.top);
    if (blitType && blitType == GetBlitTrans())
        request.m_Color.SetRGBA(255, 255, 255, uint8_t(blitType->GetOpacityByte()));
    GetBounds(request.m_ClipRect);
    request.m_Clip = true;
    return BlitTo(&request);
}

bool COffsetRotateScaleProxyFrame::BlitTo(CRenderableObject* renderable) {
    if (!renderable || !m_Target)
        return false;
    if (auto* request = dynamic_cast<CTransformRequest*>(renderable)) {
        CTransformRequest q;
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
    const float x = renderable->m_X, y = renderable->m_Y;
    const CFPoint p = TransformPoint(CFPoint(x, y));
    renderable->m_X = p.x;
    renderable->m_Y = p.y;
    const bool result = m_Target->BlitTo(renderable);
    renderable->m_X = x;
    renderable->m_Y = y;
    return result;
}
