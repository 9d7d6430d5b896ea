// The frame the game draws each picture into: an ordinary frame of the screen's size that records which areas
// each drawing touched, per surface of the display's chain, so that presenting copies only what a surface
// lacks; and that restores last picture's drawings from a background frame or colour when it is cleared.
#pragma once

#include "engine/frames/DirtyRects.h"
#include "engine/frames/Frame.h"

#include <vector>

class CDirtyRectFrame : public CFrame {
public:
    // How drawing operations are recorded (see the class notes in the source).
    enum ERecordingMode {
        kRecordNormal = 0,
        kRecordRestoreOnly = 2,
        kRecordAll = 3,
        kRecordNothing = 4,
        kRecordAreaOnly = 5
    };

    CDirtyRectFrame();
    ~CDirtyRectFrame() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    void SetBufferCount(unsigned count);
    unsigned GetBufferCount() const { return m_BufferCount; }
    int GetCurrentBuffer() const { return m_CurrentBuffer; }
    void Resize(int width, int height, int bitDepth);
    void NextBuffer();
    void InvalidateAll();
    void SetRecordingMode(int mode) { m_RecordingMode = mode; }
    int GetRecordingMode() const { return m_RecordingMode; }
    void SetBackgroundFrame(CFrameInterface* frame);
    void SetBackgroundColour(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha);
    virtual void AddDirtyRect(const CIntRect& rect);
    virtual void EraseRect(const CIntRect& rect);
    // Copies what the current buffer lacks into the target with the blit type.
    void PresentTo(CFrameInterface* target, CBlitType* blitType);

    const CDirtyRects& GetBufferList(int buffer) const { return m_Lists[static_cast<size_t>(buffer)]; }
    const CDirtyRects& GetPendingList() const { return m_Pending; }

    bool BlitTo(CRenderableObject* renderable) override;
    void Clear() override;
    void Fill(const CColor& colour) override;
    void FillRect(const CIntRect& rect, const CColor& colour) override;
    uint8_t* GetPixelsForRect(const CIntRect& rect) const override;
    void DrawLine(int x0, int y0, int x1, int y1, const CColor& colour) override;
    void DrawLineF(float x0, float y0, float x1, float y1, const CColor& colour, float width) override;
    void DrawLinesF(const float* ends, size_t lines, const CColor& colour, float width) override;
    void SetPixel(int x, int y, const CColor& colour) override;
    void RemapRect(const CIntRect& rect, const CPalette& table) override;
    void BlitWithKernel(CFrameInterface* source, const CIntRect& sourceRect, const CIntRect& destRect,
                        CBlitType* blitType) override;

private:
    void AddToCurrentAndPending(const CIntRect& rect);
    void AddToAllBuffers(const CIntRect& rect);
    void ResizeLists();
    // Calls draw(run) for every dirty run of the pending list in the cell range (inclusive).
    template <class Draw>
    void ForPendingRuns(int firstColumn, int lastColumn, int firstRow, int lastRow, uint32_t columnLimit, Draw draw);

    CColor m_BackgroundColour;
    CFrameInterface* m_BackgroundFrame = nullptr;
    int m_CurrentBuffer = 0;
    unsigned m_BufferCount = 0;
    std::vector<CDirtyRects> m_Lists;
    std::vector<CDirtyRects> m_PreviousLists;
    std::vector<float> m_BufferBrightness;
    CDirtyRects m_Pending;
    CDirtyRects m_Scratch;
    int m_RecordingMode = kRecordNormal;
    // While DrawLinesF draws lines whose areas it has marked already: the line's own stroke marks nothing more.
    bool m_LinesMarked = false;
};
