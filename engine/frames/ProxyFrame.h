// Proxy frames own no pixels: they pass every frame operation on to a target frame interface and change it on
// the way (shifted, clipped, faded, keeping the destination's alpha). They are cheap, usually live on the stack
// around one drawing call, and chain, since a target may itself be a proxy. A proxy never deletes its target.
#pragma once

#include "engine/frames/Frame.h"

class CProxyFrame : public CFrameInterface {
public:
    CProxyFrame() = default;
    explicit CProxyFrame(CFrameInterface* target) : m_Target(target) {}
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    bool Blit(CFrameInterface* source, const CIntRect& sourceRect, const CIntRect& destRect,
              CBlitType* blitType) override;
    bool BlitTo(CRenderableObject* renderable) override;
    void ClearRect(const CIntRect& rect) override;
    void Clear() override;
    void Fill(const CColor& colour) override;
    void FillBytes(uint8_t value) override;
    void FillRect(const CIntRect& rect, const CColor& colour) override;
    int GetBitDepth() const override;
    int GetBytesPerPixel() const override;
    uint8_t* GetPixels() const override;
    uint8_t* GetPixelsForRect(const CIntRect& rect) const override;
    uint8_t* GetPlaneData1() const override;
    uint8_t* GetPlaneData2() const override;
    uint8_t* GetPlaneData3() const override;
    uint8_t* GetPlaneData4() const override;
    void GetBounds(CIntRect& rect) const override;
    CFrame* GetFrame() override;
    uint32_t GetFlags() const override;
    int GetHeight() const override;
    int GetPitch() const override;
    int GetLog2Width() const override;
    int GetLog2Height() const override;
    int GetOffsetX() const override;
    int GetOffsetY() const override;
    int GetWidth() const override;
    int32_t* GetRowTable() const override;
    int32_t* GetPlaneRows1() const override;
    int32_t* GetPlaneRows2() const override;
    int32_t* GetPlaneRows3() const override;
    int32_t* GetPlaneRows4() const override;
    void DrawLine(int x0, int y0, int x1, int y1, const CColor& colour) override;
    void DrawLineF(float x0, float y0, float x1, float y1, const CColor& colour, float width) override;
    bool GetPixelColor(int x, int y, CColor& colour) const override;
    uint32_t GetPixelValue(int x, int y) const override;
    void SetPixel(int x, int y, const CColor& colour) override;
    bool IsOpaqueAt(int x, int y) const override;
    void RemapRect(const CIntRect& rect, const CPalette& table) override;
    size_t GetMemorySize() const override;

    virtual void SetTarget(CFrameInterface* target);
    CFrameInterface* GetTarget() const { return m_Target; }

protected:
    CFrameInterface* m_Target = nullptr;
};

// Limits drawing to a clip rectangle (right and bottom exclusive), which becomes the target's bounds whenever
// the target is set.
class CClippedProxyFrame : public CProxyFrame {
public:
    CClippedProxyFrame() = default;
    explicit CClippedProxyFrame(CFrameInterface* target);
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    bool Blit(CFrameInterface* source, const CIntRect& sourceRect, const CIntRect& destRect,
              CBlitType* blitType) override;
    bool BlitTo(CRenderableObject* renderable) override;
    void FillRect(const CIntRect& rect, const CColor& colour) override;
    void RemapRect(const CIntRect& rect, const CPalette& table) override;
    void DrawLine(int x0, int y0, int x1, int y1, const CColor& colour) override;
    void DrawLineF(float x0, float y0, float x1, float y1, const CColor& colour, float width) override;
    void SetPixel(int x, int y, const CColor& colour) override;
    uint32_t GetPixelValue(int x, int y) const override;
    bool GetPixelColor(int x, int y, CColor& colour) const override;
    bool IsOpaqueAt(int x, int y) const override;
    void GetBounds(CIntRect& rect) const override;
    int GetWidth() const override { return m_Clip.right - m_Clip.left; }
    int GetHeight() const override { return m_Clip.bottom - m_Clip.top; }
    void SetTarget(CFrameInterface* target) override;
    // Clears a rectangle of the proxy's coordinates after cutting it to the clip.
    virtual void ClearRectMapped(const CIntRect& rect);

    void SetClipRect(const CIntRect& rect) { m_Clip = rect; }
    const CIntRect& GetClipRect() const { return m_Clip; }

private:
    bool Inside(int x, int y) const {
        return x >= m_Clip.left && x < m_Clip.right && y >= m_Clip.top && y < m_Clip.bottom;
    }
    CIntRect m_Clip;
};

// Coordinates given to the proxy are moved by minus the offset before they reach the target.
class COffsetProxyFrame : public CProxyFrame {
public:
    COffsetProxyFrame() = default;
    COffsetProxyFrame(CFrameInterface* target, int x, int y) : CProxyFrame(target), m_DX(x), m_DY(y) {}
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    bool Blit(CFrameInterface* source, const CIntRect& sourceRect, const CIntRect& destRect,
              CBlitType* blitType) override;
    bool BlitTo(CRenderableObject* renderable) override;
    void FillRect(const CIntRect& rect, const CColor& colour) override;
    void RemapRect(const CIntRect& rect, const CPalette& table) override;
    void DrawLine(int x0, int y0, int x1, int y1, const CColor& colour) override;
    void DrawLineF(float x0, float y0, float x1, float y1, const CColor& colour, float width) override;
    void SetPixel(int x, int y, const CColor& colour) override;
    uint32_t GetPixelValue(int x, int y) const override;
    bool GetPixelColor(int x, int y, CColor& colour) const override;
    bool IsOpaqueAt(int x, int y) const override;
    // The target's area as the proxy's callers address it: its bounds moved by plus the offset, so that
    // drawing at a point of these bounds lands inside the target (the same way the offset-and-clip proxy
    // reports its bounds).
    void GetBounds(CIntRect& rect) const override;
    int GetOffsetX() const override { return m_DX; }
    int GetOffsetY() const override { return m_DY; }
    virtual void ClearRectMapped(const CIntRect& rect);

    void SetOffset(int x, int y) {
        m_DX = x;
        m_DY = y;
    }

private:
    int m_DX = 0;
    int m_DY = 0;
};

// An offset proxy in front of a clipped proxy in front of the target, done in one step: points are moved by
// minus the offset, cut to the clip (itself cut to the target's bounds) and handed to the target directly.
class COffsetClippedProxyFrame : public CProxyFrame {
public:
    COffsetClippedProxyFrame() = default;
    explicit COffsetClippedProxyFrame(CFrameInterface* target) { SetTarget(target); }
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    bool Blit(CFrameInterface* source, const CIntRect& sourceRect, const CIntRect& destRect,
              CBlitType* blitType) override;
    bool BlitTo(CRenderableObject* renderable) override;
    void FillRect(const CIntRect& rect, const CColor& colour) override;
    void RemapRect(const CIntRect& rect, const CPalette& table) override;
    void DrawLine(int x0, int y0, int x1, int y1, const CColor& colour) override;
    void DrawLineF(float x0, float y0, float x1, float y1, const CColor& colour, float width) override;
    void DrawLinesF(const float* ends, size_t lines, const CColor& colour, float width) override;
    void SetPixel(int x, int y, const CColor& colour) override;
    uint32_t GetPixelValue(int x, int y) const override;
    bool GetPixelColor(int x, int y, CColor& colour) const override;
    bool IsOpaqueAt(int x, int y) const override;
    void GetBounds(CIntRect& rect) const override;
    int GetOffsetX() const override;
    int GetOffsetY() const override;
    int GetWidth() const override { return m_Clipped.GetWidth(); }
    int GetHeight() const override { return m_Clipped.GetHeight(); }
    void SetTarget(CFrameInterface* target) override;
    virtual void ClearRectMapped(const CIntRect& rect);

    void SetOffset(int x, int y) { m_Offset.SetOffset(x, y); }
    // The rectangle in the proxy's own coordinates.
    void SetClipRect(const CIntRect& rect);
    // The clip as SetClipRect takes it, in the proxy's own coordinates (so that a caller can widen it for a while
    // and put it back).
    CIntRect GetClipRect() const;

private:
    CIntRect ClipBounds() const;
    COffsetProxyFrame m_Offset;
    CClippedProxyFrame m_Clipped;
};

// Fades everything drawn through it; an opacity of 0 or less draws nothing.
class COpacityProxyFrame : public CProxyFrame {
public:
    COpacityProxyFrame() = default;
    COpacityProxyFrame(CFrameInterface* target, float opacity) : CProxyFrame(target), m_Opacity(opacity) {}
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    bool Blit(CFrameInterface* source, const CIntRect& sourceRect, const CIntRect& destRect,
              CBlitType* blitType) override;
    bool BlitTo(CRenderableObject* renderable) override;
    void Fill(const CColor& colour) override;
    void FillRect(const CIntRect& rect, const CColor& colour) override;
    void DrawLine(int x0, int y0, int x1, int y1, const CColor& colour) override;
    void DrawLineF(float x0, float y0, float x1, float y1, const CColor& colour, float width) override;
    void SetPixel(int x, int y, const CColor& colour) override;

    void SetOpacity(float opacity) { m_Opacity = opacity; }
    float GetOpacity() const { return m_Opacity; }

private:
    CColor Faded(const CColor& colour) const;
    float m_Opacity = 1.0f;
};

// Blits and renderables drawn through it respect the destination's alpha: they are laid over it as a
// transformed blit with the keep-alpha flag, so drawing onto the clear parts of a frame leaves the right colour
// and coverage there.
class CRespectDestAlphaProxyFrame : public CProxyFrame {
public:
    CRespectDestAlphaProxyFrame() = default;
    explicit CRespectDestAlphaProxyFrame(CFrameInterface* target) : CProxyFrame(target) {}
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    bool Blit(CFrameInterface* source, const CIntRect& sourceRect, const CIntRect& destRect,
              CBlitType* blitType) override;
    bool BlitTo(CRenderableObject* renderable) override;
};
