// The batched proxy: nothing reaches the target before the replay, replays repeat identically, fills replay
// opaque, blits replay with the blit type's opacity of the moment they were recorded, and renderables pass
// straight through.
#include "engine/frames/BatchedProxyFrame.h"

#include "engine/blit/BlitNormal.h"
#include "engine/frames/RenderableObject.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Reads one pixel through GetPixelColor into a default colour, so a test can check single channels
// after a replay.
CColor At(const CFrame& frame, int x, int y) {
    CColor colour;
    frame.GetPixelColor(x, y, colour);
    return colour;
}

// Counts how often each kind of call arrives.
class CCountingProxy : public CProxyFrame {
public:
    explicit CCountingProxy(CFrameInterface* target) : CProxyFrame(target) {}
    // Counts the fill and keeps its colour as the batched proxy sends it, then forwards it so the
    // real target is still drawn; the tests read the alpha kept here.
    void FillRect(const CIntRect& rect, const CColor& colour) override {
        ++m_Fills;
        m_LastFill = colour;
        CProxyFrame::FillRect(rect, colour);
    }
    bool Blit(CFrameInterface* source, const CIntRect& from, const CIntRect& to, CBlitType* blitType) override {
        ++m_Blits;
        // Keeps the opacity the blit type holds when the call arrives, which is during the replay,
        // and -1 when no blit type is given.
        m_BlitOpacity = blitType ? blitType->GetOpacity() : -1.0f;
        return CProxyFrame::Blit(source, from, to, blitType);
    }
    void ClearRect(const CIntRect& rect) override {
        ++m_Clears;
        CProxyFrame::ClearRect(rect);
    }
    // Only fills, blits and clears are counted; lines and pixels pass through the base class
    // uncounted.
    int m_Fills = 0, m_Blits = 0, m_Clears = 0;
    float m_BlitOpacity = 0;
    CColor m_LastFill;
};

class CDotRenderable : public CRenderableObject {
public:
    // Draws one pixel of blue 3 at its position truncated to whole pixels; the renderable test
    // reads that blue back.
    bool Render(CFrameInterface* frame) override {
        frame->SetPixel(int(m_X), int(m_Y), CColor(1, 2, 3, 255));
        return true;
    }
};

// Records one call of each kind in a fixed order: a fill of 0..4 with alpha 60, the sprite at 5,5,
// two lines, a pixel, and last a mapped clear from 1,1 to 2,2 inside the fill, so the order of
// fill and clear shows in the result.
void Draw(CBatchedProxyFrame& proxy, CFrame& sprite) {
    CIntRect rect;
    rect.Set(0, 0, 4, 4);
    proxy.FillRect(rect, CColor(200, 100, 50, 60));
    proxy.BlitAt(&sprite, 5, 5, GetBlitNormal());
    proxy.DrawLine(0, 9, 9, 9, CColor(9, 8, 7, 10));
    proxy.DrawLineF(0.5f, 8.5f, 9.5f, 8.5f, CColor(1, 1, 1, 200), 1.0f);
    proxy.SetPixel(9, 0, CColor(5, 6, 7, 1));
    CIntRect clear;
    clear.Set(1, 1, 2, 2);
    proxy.ClearRectMapped(clear);
}

TEST(BatchedProxyFrameTest, FinishedEmptyRecordingReplaysNothing) {
    CFrame target;
    target.AllocateAndBuildRows(4, 4, 32);
    CCountingProxy counter(&target);
    CBatchedProxyFrame proxy(&counter);
    proxy.FinishRecording();
    proxy.Replay();
    EXPECT_EQ(counter.m_Fills + counter.m_Blits + counter.m_Clears, 0);
}

TEST(BatchedProxyFrameTest, ReplayDrawsTheSameTwiceAndFillsOpaque) {
    CFrame sprite, once, twice;
    sprite.AllocateAndBuildRows(3, 3, 32);
    sprite.Fill(CColor(10, 220, 30, 255));
    once.AllocateAndBuildRows(10, 10, 32);
    twice.AllocateAndBuildRows(10, 10, 32);
    CBatchedProxyFrame proxy;
    // The proxy starts without a target; SetTarget below moves the same recording on to the second
    // frame.
    proxy.SetTarget(&once);
    Draw(proxy, sprite);
    proxy.FinishRecording();
    EXPECT_EQ(At(once, 6, 6).m_Alpha, 0); // nothing drawn before the replay
    proxy.Replay();
    // Pixel 6,6 lies in the 3 by 3 sprite blitted at 5,5, so it takes the sprite's green.
    EXPECT_EQ(At(once, 6, 6).m_Green, 220);
    const CColor fill = At(once, 0, 0);
    EXPECT_EQ(fill.m_Red, 200);
    EXPECT_EQ(fill.m_Green, 100);
    // The fill was recorded with alpha 60 but lands with alpha 255.
    EXPECT_EQ(fill.m_Alpha, 255);
    EXPECT_EQ(At(once, 1, 1).m_Alpha, 0); // the recorded clear ran after the fill
    proxy.SetTarget(&twice);
    // Two replays into the second frame must give the same bytes as one replay into the first.
    proxy.Replay();
    proxy.Replay();
    ASSERT_EQ(once.GetPitch(), twice.GetPitch());
    EXPECT_EQ(std::memcmp(once.GetPixels(), twice.GetPixels(), size_t(once.GetPitch()) * 10 * 4), 0);
}

TEST(BatchedProxyFrameTest, EachReplayCallsTheTargetAgain) {
    CFrame target, sprite;
    target.AllocateAndBuildRows(10, 10, 32);
    sprite.AllocateAndBuildRows(2, 2, 32);
    CCountingProxy counter(&target);
    CBatchedProxyFrame proxy(&counter);
    Draw(proxy, sprite);
    proxy.FinishRecording();
    proxy.Replay();
    proxy.Replay();
    // Two replays forward each recorded fill, blit and clear twice; the ClearRectMapped call
    // reaches the counter as a ClearRect.
    EXPECT_EQ(counter.m_Fills, 2);
    EXPECT_EQ(counter.m_Blits, 2);
    EXPECT_EQ(counter.m_Clears, 2);
    // The opaque alpha is already on the call the target receives, not only in its pixels.
    EXPECT_EQ(counter.m_LastFill.m_Alpha, 255);
}

TEST(BatchedProxyFrameTest, BlitReplaysWithTheRecordedOpacity) {
    CFrame target, sprite;
    target.AllocateAndBuildRows(10, 10, 32);
    sprite.AllocateAndBuildRows(2, 2, 32);
    CCountingProxy counter(&target);
    CBatchedProxyFrame proxy(&counter);
    CBlitType* normal = GetBlitNormal();
    // The object GetBlitNormal returns is changed in place: half opacity while the blit is
    // recorded, full again before the replay.
    normal->SetOpacity(0.5f);
    proxy.BlitAt(&sprite, 0, 0, normal);
    normal->SetOpacity(1.0f);
    proxy.FinishRecording();
    proxy.Replay();
    // The replayed blit sees 0.5, and afterwards the blit type is back at 1.0.
    EXPECT_EQ(counter.m_BlitOpacity, 0.5f);
    EXPECT_EQ(normal->GetOpacity(), 1.0f);
}

TEST(BatchedProxyFrameTest, RenderablesDrawAtOnceAndResetEmpties) {
    CFrame target;
    target.AllocateAndBuildRows(4, 4, 32);
    CBatchedProxyFrame proxy(&target);
    CDotRenderable dot;
    dot.m_X = 2;
    dot.m_Y = 3;
    // The renderable draws straight away, with no FinishRecording or Replay, while the SetPixel
    // below only grows the recording.
    proxy.BlitTo(&dot);
    EXPECT_EQ(At(target, 2, 3).m_Blue, 3);
    proxy.SetPixel(0, 0, CColor(1, 1, 1, 255));
    EXPECT_GT(proxy.GetRecordingSize(), 0u);
    proxy.ResetRecording();
    EXPECT_EQ(proxy.GetRecordingSize(), 0u);
}

} // namespace
