// CBatchedProxyFrame records blits, fills, lines, pixels, remaps and mapped clears made on it, in order, and
// replays them onto its target later, once or several times (the window toolkit collects a window's drawing
// during a frame this way). Everything else goes to the target at once. Frames, blit types and remap tables are
// recorded by reference and must stay alive and unchanged until the recording has been replayed.
#pragma once

#include "engine/frames/ProxyFrame.h"

#include <cstdint>
#include <vector>

class CBatchedProxyFrame : public CProxyFrame {
public:
    CBatchedProxyFrame() = default;
    explicit CBatchedProxyFrame(CFrameInterface* target) : CProxyFrame(target) {}
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    bool Blit(CFrameInterface* source, const CIntRect& sourceRect, const CIntRect& destRect,
              CBlitType* blitType) override;
    void FillRect(const CIntRect& rect, const CColor& colour) override;
    void DrawLine(int x0, int y0, int x1, int y1, const CColor& colour) override;
    void DrawLineF(float x0, float y0, float x1, float y1, const CColor& colour, float width) override;
    void SetPixel(int x, int y, const CColor& colour) override;
    void RemapRect(const CIntRect& rect, const CPalette& table) override;
    // Records a clear of the rectangle, replayed as the target's ClearRect.
    virtual void ClearRectMapped(const CIntRect& rect);

    // Empties the recording, keeping its memory.
    void ResetRecording();
    // Appends the end mark; only a finished recording may be replayed.
    void FinishRecording();
    // Runs the recording from its start onto the target.
    void Replay();
    size_t GetRecordingSize() const { return m_Recording.size(); }

private:
    // Record kinds; the recording holds these numbers, never code addresses.
    enum ERecord : uint32_t {
        kEnd = 0,
        kBlit,
        kFillRect,
        kDrawLine,
        kDrawLineF,
        kSetPixel,
        kRemapRect,
        kClearRect,
    };
    void Put32(uint32_t value);
    void PutFloat(float value);
    void PutPointer(const void* pointer);
    void PutRect(const CIntRect& rect);
    uint32_t Get32();
    float GetFloat();
    void* GetPointer();
    CIntRect GetRect();
    const CColor& ReplayColour(uint32_t value);

    std::vector<uint8_t> m_Recording;
    size_t m_ReadPosition = 0;
    CColor m_ReplayColour;
    uint32_t m_ReplayValue = 0;
    bool m_HasReplayColour = false;
};
