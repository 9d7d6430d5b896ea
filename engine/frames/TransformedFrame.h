// Rotated, scaled and tinted drawing of a frame, and the cache that keeps such transformed copies per source
// frame so that drawing the same transform again is a plain blit. The copies are rendered once by the transformed
// blit (CBlitXParams) with its best filter. CTransformedFrameCacheProxyFrame sends every transformed request drawn
// through it to the cache; COffsetRotateScaleProxyFrame turns, scales and moves what is drawn through it.
#pragma once

#include "engine/blit/BlitXParams.h"
#include "engine/frames/ProxyFrame.h"
#include "engine/frames/RenderableObject.h"
#include "engine/object/FPoint.h"

#include <cstdint>
#include <vector>

class CTransformedFrame : public CObject {
public:
    CTransformedFrame() = default;
    ~CTransformedFrame() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    CBlitXParams m_Key;
    CFrame* m_Frame = nullptr;
    uint32_t m_LastUsed = 0;
    uint64_t m_UseOrder = 0; // ties of m_LastUsed within one game frame are broken by this
};

class CTransformedFrameCache : public CObject {
public:
    // A source frame keeps at most this many transforms; the least recently used one goes first, so a sprite
    // that turns through every angle can not grow its cache without end. A whole turn of a sprite's pictures, at
    // their angle step of 5.625 degrees, is 64 transforms: with fewer, many balls turning at once render the same
    // pictures again every frame.
    static constexpr size_t kMaxEntries = 64;

    CTransformedFrameCache();
    ~CTransformedFrameCache() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    // Removes entries not used during the last maxAge game frames.
    void Purge(uint32_t maxAge);
    CFrame* Find(const CBlitXParams& request);
    CFrame* Add(const CBlitXParams& request, CFrame* frame);
    size_t GetCount() const { return m_Cache.size(); }

    // Drops every entry when the source's pixels, size, offsets or format are no longer those the entries were
    // made from (the frame was rebuilt, or a new frame took the address of a destroyed one).
    void CheckSource(const CFrame* source);

    std::vector<CTransformedFrame*> m_Cache;
    const uint8_t* m_SourcePixels = nullptr;
    int m_SourceWidth = 0;
    int m_SourceHeight = 0;
    int m_SourceOffsetX = 0;
    int m_SourceOffsetY = 0;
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

// The request rendered as if it stood at (0, 0) into a new 32-bit frame (the caller's) that covers exactly the
// transformed image, its offsets placing it around the point where the hot spot lands: drawn over transparent
// pixels with the best filter and the destination's alpha kept, so that the copy holds the image's own alpha and a
// plain blit of it later blends as the transformed draw would. A 1 x 1 transparent frame when the transform covers
// nothing or more than 8192 pixels a side. The switches that turn transformed blits or their filtering off for the
// moment do not reach the copy.
CFrame* RenderTransformedCopy(CFrame* source, const CBlitXParams& request);
// The cached transform of the source for the request, made on a miss. The key is the rotation, the scales, the
// colour, the flags and the hot spot; position and clip play no part. The frame is rendered as if the request
// stood at (0, 0): its offsets place it around the point where the hot spot lands, so it is drawn with a plain
// blit at the request's position.
CFrame* GetTransformedFrame(CFrame* source, const CBlitXParams& request);
// The game calls this at the start of every drawn frame: advances the stamp and purges every cache.
void TickTransformedFrameCaches();
// The cache of a frame, or null. A frame owns its cache: it goes with the frame, or earlier on release.
CTransformedFrameCache* FindTransformedFrameCache(const CFrameInterface* source);
void ReleaseTransformedFrameCache(CFrameInterface* source);

class CTransformedFrameCacheProxyFrame : public CProxyFrame {
public:
    CTransformedFrameCacheProxyFrame() = default;
    explicit CTransformedFrameCacheProxyFrame(CFrameInterface* target) : CProxyFrame(target) {}
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    bool BlitTo(CRenderableObject* renderable) override;
};

// Rotates, scales and moves everything drawn through it (drawing onto rotated, scaled layered sprites): points
// are rotated by the angle, multiplied by the scales and moved by the offset. Blits become transformed blits;
// shapes are moved and scaled but not turned.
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
