// Rotated, scaled and tinted drawing of a frame, and the cache that keeps such transformed copies per source
// frame so that drawing the same transform again is a plain blit. CTransformRequest carries the request;
// RenderTransformRequest is the one place that renders it (nearest-pixel sampling here; the filtered transformed
// blit replaces that function). CTransformedFrameCacheProxyFrame sends every transformed request drawn through it
// to the cache.
#pragma once

#include "engine/frames/ProxyFrame.h"
#include "engine/frames/RenderableObject.h"
#include "engine/object/FPoint.h"

#include <cstdint>
#include <vector>

// A request to draw m_Frame at (m_X, m_Y) rotated by m_Angle degrees, scaled and modulated by m_Color; the
// renderable's flags, draw and clip switches apply as usual.
class CTransformRequest : public CRenderableObject {
public:
    CTransformRequest() = default;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    bool Render(CFrameInterface* frame) override;
    bool IsIdentity() const;
    void CopyRequest(const CTransformRequest& other);

    CFrame* m_Frame = nullptr;
    float m_Angle = 0.0f;
    float m_ScaleX = 1.0f;
    float m_ScaleY = 1.0f;
};

// Renders the request into the frame; with the draw switch off only the covered rectangle is filled in. False
// when the request covers nothing.
bool RenderTransformRequest(CFrameInterface* dest, CTransformRequest& request);

class CTransformedFrame : public CObject {
public:
    CTransformedFrame() = default;
    ~CTransformedFrame() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    CTransformRequest m_Key;
    CFrame* m_Frame = nullptr;
    uint32_t m_LastUsed = 0;
    uint64_t m_UseOrder = 0; // ties of m_LastUsed within one game frame are broken by this
};

class CTransformedFrameCache : public CObject {
public:
    // A source frame keeps at most this many transforms; the least recently used one goes first, so a sprite
    // that turns through every angle can not grow its cache without end.
    static constexpr size_t kMaxEntries = 32;

    CTransformedFrameCache();
    ~CTransformedFrameCache() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    // Removes entries not used during the last maxAge game frames.
    void Purge(uint32_t maxAge);
    CFrame* Find(const CTransformRequest& request);
    CFrame* Add(const CTransformRequest& request, CFrame* frame);
    size_t GetCount() const { return m_Cache.size(); }

    // Drops every entry when the source's pixels, size or format are no longer those the entries were made
    // from (the frame was rebuilt, or a new frame took the address of a destroyed one).
    void CheckSource(const CFrame* source);

    std::vector<CTransformedFrame*> m_Cache;
    const CFrameInterface* m_Source = nullptr;
    const uint8_t* m_SourcePixels = nullptr;
    int m_SourceWidth = 0;
    int m_SourceHeight = 0;
    uint32_t m_SourceFlags = 0;

private:
    void RemoveAt(size_t index);
};

struct STransformedFrameCounters {
    uint32_t stamp = 0;
    uint32_t caches = 0;
    uint32_t entries = 0;
    uint32_t bytes = 0;
};
const STransformedFrameCounters& GetTransformedFrameCounters();

// The cached transform of the source for the request, made on a miss. Position and clip of the request play no
// part in the key.
CFrame* GetTransformedFrame(CFrame* source, const CTransformRequest& request);
// The game calls this at the start of every drawn frame: advances the stamp and purges every cache.
void TickTransformedFrameCaches();
// The cache of a frame, or null; ReleaseTransformedFrameCache must be called before a source frame with a cache
// is destroyed.
CTransformedFrameCache* FindTransformedFrameCache(const CFrameInterface* source);
void ReleaseTransformedFrameCache(const CFrameInterface* source);

class CTransformedFrameCacheProxyFrame : public CProxyFrame {
public:
    CTransformedFrameCacheProxyFrame() = default;
    explicit CTransformedFrameCacheProxyFrame(CFrameInterface* target) : CProxyFrame(target) {}
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    bool BlitTo(CRenderableObject* renderable) override;
};

// Rotates, scales and moves everything drawn through it (drawing onto rotated, scaled layered sprites): points
// are rotated by the angle, multiplied by the scales and moved by the offset. Blits become transform requests.
class COffsetRotateScaleProxyFrame : public CProxyFrame {
public:
    COffsetRotateScaleProxyFrame() = default;
    explicit COffsetRotateScaleProxyFrame(CFrameInterface* target) : CProxyFrame(target) {}
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    bool Blit(CFrameInterface* source, const CIntRect& sourceRect, const CIntRect& destRect,
              CBlitType* blitType) override;
    bool BlitTo(CRenderableObject* renderable) override;
    void FillRect(const CIntRect& rect, const CColor& colour) override;
    void DrawLine(int x0, int y0, int x1, int y1, const CColor& colour) override;
    void DrawLineF(float x0, float y0, float x1, float y1, const CColor& colour, float width) override;
    void SetPixel(int x, int y, const CColor& colour) override;

    void SetRotationDegrees(float degrees) { m_Angle = degrees * 0.017453292f; }
    void SetOffset(const CFPoint& offset) { m_Offset = offset; }
    void SetScale(const CFPoint& scale) {
        m_ScaleX = scale.x;
        m_ScaleY = scale.y;
    }
    CFPoint TransformPoint(const CFPoint& point) const;

private:
    float m_Angle = 0.0f; // radians
    CFPoint m_Offset;
    float m_ScaleX = 1.0f;
    float m_ScaleY = 1.0f;
};
