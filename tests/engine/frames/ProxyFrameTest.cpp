// Proxy frames: clipping, offsets, fading and keeping the destination's alpha, checked on real 32-bit frames and
// on a recording target that shows what reaches it.
#include "engine/frames/ProxyFrame.h"

#include "engine/blit/BlitNormal.h"
#include "engine/blit/BlitTrans.h"
#include "engine/frames/RenderableObject.h"

#include <gtest/gtest.h>

namespace {

// Reads through GetPixelColor, so a proxy applies its own coordinate handling.
CColor At(const CFrameInterface& frame, int x, int y) {
    CColor colour;
    frame.GetPixelColor(x, y, colour);
    return colour;
}

// A 30 x 30 source whose pixel (x, y) has red x and green y, fully opaque.
void MakeGradient(CFrame& frame) {
    frame.AllocateAndBuildRows(30, 30, 32);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x)
            frame.SetPixel(x, y, CColor(uint8_t(x), uint8_t(y), 200, 255));
}

// Remembers the colour of the last fill and pixel it was asked for.
class CRecordingProxy : public CProxyFrame {
public:
    explicit CRecordingProxy(CFrameInterface* target) : CProxyFrame(target) {}
    void FillRect(const CIntRect& rect, const CColor& colour) override {
        m_LastColour = colour;
        CProxyFrame::FillRect(rect, colour);
    }
    void SetPixel(int x, int y, const CColor& colour) override {
        m_LastColour = colour;
        CProxyFrame::SetPixel(x, y, colour);
    }
    CColor m_LastColour;
};

// A renderable that records the colour it was drawn with and sets the pixel at its position.
class CProbeRenderable : public CRenderableObject {
public:
    // Render copies the colour, flags, x and clip it was handed. A test can then compare them with
    // the fields after BlitTo returns and see what the proxy changed for the call and set back.
    bool Render(CFrameInterface* frame) override {
        m_SeenColour = m_Color;
        m_SeenFlags = m_Flags;
        m_SeenX = m_X;
        m_SeenClip = m_Clip;
        m_SeenClipRect = m_ClipRect;
        frame->SetPixel(int(m_X), int(m_Y), m_Color);
        return true;
    }
    CColor m_SeenColour;
    uint32_t m_SeenFlags = 0;
    float m_SeenX = 0;
    bool m_SeenClip = false;
    CIntRect m_SeenClipRect;
};

// The clip leaves its right and bottom edges out, so it covers 10 to 19. Outside it the fresh
// target keeps zero alpha; inside, the source arrives unchanged, with red x and green y.
TEST(ProxyFrameTest, ClippedProxyDrawsOnlyInsideItsClip) {
    CFrame target, source;
    target.AllocateAndBuildRows(30, 30, 32);
    MakeGradient(source);
    CClippedProxyFrame proxy(&target);
    CIntRect clip;
    clip.Set(10, 10, 20, 20);
    proxy.SetClipRect(clip);
    proxy.BlitAt(&source, 0, 0, GetBlitNormal());
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x) {
            const bool inside = x >= 10 && x < 20 && y >= 10 && y < 20;
            const CColor c = At(target, x, y);
            ASSERT_EQ(c.m_Alpha, inside ? 255 : 0) << x << "," << y;
            if (inside) {
                EXPECT_EQ(c.m_Red, x);
                EXPECT_EQ(c.m_Green, y);
            }
        }
    // x = 20 lies just past the clip, so the write is dropped. GetWidth reports the clip's 10
    // columns, and reads outside the clip give 0.
    proxy.SetPixel(20, 15, CColor(1, 2, 3, 255));
    EXPECT_EQ(At(target, 20, 15).m_Alpha, 0);
    EXPECT_EQ(proxy.GetWidth(), 10);
    EXPECT_EQ(proxy.GetPixelValue(25, 25), 0u);
}

// A clip wholly beyond the 30 × 30 target is cut down to the target, which leaves empty bounds
// with zero width and height.
TEST(ProxyFrameTest, ClipOutsideTheTargetGivesEmptyBounds) {
    CFrame target;
    target.AllocateAndBuildRows(30, 30, 32);
    CClippedProxyFrame proxy(&target);
    CIntRect clip, bounds;
    clip.Set(40, 40, 50, 50);
    proxy.SetClipRect(clip);
    proxy.GetBounds(bounds);
    EXPECT_TRUE(bounds.IsEmpty());
    EXPECT_EQ(bounds.Width(), 0);
    EXPECT_EQ(bounds.Height(), 0);
}

// While rendering, the probe sees clipping on with the proxy's rectangle; afterwards its own
// m_Clip is false again.
TEST(ProxyFrameTest, ClippedProxySetsAndRestoresTheRenderableClip) {
    CFrame target;
    target.AllocateAndBuildRows(30, 30, 32);
    CClippedProxyFrame proxy(&target);
    CIntRect clip;
    clip.Set(1, 2, 3, 4);
    proxy.SetClipRect(clip);
    CProbeRenderable probe;
    proxy.BlitTo(&probe);
    EXPECT_TRUE(probe.m_SeenClip);
    EXPECT_EQ(probe.m_SeenClipRect.right, 3);
    EXPECT_FALSE(probe.m_Clip);
}

// The offset is subtracted from proxy coordinates, so proxy (0, 0) is target (5, 7). Target (4, 7)
// stays clear, (5, 7) gets source pixel (0, 0) and (6, 8) gets (1, 1). Reads map the same way, and
// the bounds put the target's corner at (−5, −7).
TEST(ProxyFrameTest, OffsetProxyMovesDrawingAndReads) {
    CFrame target, source;
    target.AllocateAndBuildRows(40, 40, 32);
    MakeGradient(source);
    COffsetProxyFrame proxy(&target, -5, -7);
    proxy.BlitAt(&source, 0, 0, GetBlitNormal());
    EXPECT_EQ(At(target, 4, 7).m_Alpha, 0);
    EXPECT_EQ(At(target, 5, 7).m_Alpha, 255);
    EXPECT_EQ(At(target, 5, 7).m_Red, 0);
    EXPECT_EQ(At(target, 6, 8).m_Red, 1);
    EXPECT_EQ(At(target, 6, 8).m_Green, 1);
    const CColor read = At(proxy, 0, 0);
    EXPECT_EQ(read.m_Alpha, 255);
    EXPECT_EQ(read.m_Blue, 200);
    CIntRect bounds;
    proxy.GetBounds(bounds);
    EXPECT_EQ(bounds.left, -5);
    EXPECT_EQ(bounds.top, -7);
    // A renderable at x = 3 is drawn at 3 − (−5) = 8, and its x is set back to 3 afterwards.
    CProbeRenderable probe;
    probe.m_X = 3;
    proxy.BlitTo(&probe);
    EXPECT_EQ(probe.m_SeenX, 8.0f);
    EXPECT_EQ(probe.m_X, 3.0f);
}

// The clip is in proxy coordinates, applied before the offset. The fill from −3 to 20 is cut to
// 0..5 and lands on target rows and columns 10 to 14. Bounds and width are the clip's.
TEST(ProxyFrameTest, OffsetClippedProxyClipsInItsOwnCoordinates) {
    CFrame target;
    target.AllocateAndBuildRows(40, 40, 32);
    COffsetClippedProxyFrame proxy(&target);
    proxy.SetOffset(-10, -10);
    CIntRect clip;
    clip.Set(0, 0, 5, 5);
    proxy.SetClipRect(clip);
    CIntRect fill;
    fill.Set(-3, -3, 20, 20);
    proxy.FillRect(fill, CColor(9, 9, 9, 255));
    EXPECT_EQ(At(target, 10, 10).m_Alpha, 255);
    EXPECT_EQ(At(target, 14, 14).m_Alpha, 255);
    EXPECT_EQ(At(target, 15, 14).m_Alpha, 0);
    EXPECT_EQ(At(target, 9, 10).m_Alpha, 0);
    CIntRect bounds;
    proxy.GetBounds(bounds);
    EXPECT_EQ(bounds.left, 0);
    EXPECT_EQ(bounds.right, 5);
    EXPECT_EQ(proxy.GetWidth(), 5);
}

// The recorder sits between the opacity proxy and the target, so it sees the colour passed on. A
// fill at 0.5 turns alpha 255 into 127.5, rounded to 128, and keeps red at 10. A renderable gets
// the truncated 127, and its own alpha 255 is restored after BlitTo.
TEST(ProxyFrameTest, OpacityRoundsFillsAndTruncatesRenderables) {
    CFrame target;
    target.AllocateAndBuildRows(8, 8, 32);
    CRecordingProxy recorder(&target);
    COpacityProxyFrame proxy(&recorder, 0.5f);
    CIntRect rect;
    rect.Set(0, 0, 2, 2);
    proxy.FillRect(rect, CColor(10, 20, 30, 255));
    EXPECT_EQ(recorder.m_LastColour.m_Alpha, 128);
    EXPECT_EQ(recorder.m_LastColour.m_Red, 10);
    CProbeRenderable probe;
    probe.m_Color.SetRGBA(1, 2, 3, 255);
    proxy.BlitTo(&probe);
    EXPECT_EQ(probe.m_SeenColour.m_Alpha, 127);
    EXPECT_EQ(probe.m_Color.m_Alpha, 255);
}

// At opacity 0, Blit reports false and fills leave the target clear. The shared normal blit type
// must still read opacity 1 afterwards.
TEST(ProxyFrameTest, OpacityZeroDrawsNothing) {
    CFrame target, source;
    target.AllocateAndBuildRows(30, 30, 32);
    MakeGradient(source);
    COpacityProxyFrame proxy(&target, 0.0f);
    CIntRect all;
    source.GetBounds(all);
    EXPECT_FALSE(proxy.Blit(&source, all, all, GetBlitNormal()));
    proxy.FillRect(all, CColor(1, 1, 1, 255));
    EXPECT_EQ(At(target, 3, 3).m_Alpha, 0);
    EXPECT_EQ(GetBlitNormal()->GetOpacity(), 1.0f);
}

// Blue 200 at half opacity over opaque black comes out near 100, and the shared translucent blit
// type is back at opacity 1.
TEST(ProxyFrameTest, OpacityBlitFadesAndRestoresTheBlitTypesOpacity) {
    CFrame target, source;
    target.AllocateAndBuildRows(30, 30, 32);
    target.Fill(CColor(0, 0, 0, 255));
    MakeGradient(source);
    COpacityProxyFrame proxy(&target, 0.5f);
    proxy.BlitAt(&source, 0, 0, GetBlitTrans());
    EXPECT_EQ(GetBlitTrans()->GetOpacity(), 1.0f);
    EXPECT_NEAR(At(target, 0, 0).m_Blue, 100, 2);
    // Without a blit type the frame's default one is faded for the call and set back.
    proxy.BlitAt(&source, 0, 0, nullptr);
    EXPECT_EQ(GetBlitNormal()->GetOpacity(), 1.0f);
}

// GetFrame follows each proxy's target down to the real frame. Together the three proxies add 12
// to the target's memory size.
TEST(ProxyFrameTest, GetFrameThroughAChainIsTheFrameAtTheEnd) {
    CFrame target;
    target.AllocateAndBuildRows(4, 4, 32);
    CClippedProxyFrame a(&target);
    COffsetProxyFrame b(&a, 1, 1);
    COpacityProxyFrame c(&b, 0.5f);
    EXPECT_EQ(c.GetFrame(), &target);
    EXPECT_EQ(c.GetMemorySize(), target.GetMemorySize() + 12);
}

TEST(ProxyFrameTest, RespectDestAlphaLaysTheSourceOverTheDestinationsAlpha) {
    CFrame target, source;
    target.AllocateAndBuildRows(30, 30, 32);
    target.Fill(CColor(0, 0, 0, 77));
    source.AllocateAndBuildRows(30, 30, 32);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x)
            source.SetPixel(x, y, CColor(uint8_t(x), uint8_t(y), 200, 128));
    CRespectDestAlphaProxyFrame proxy(&target);
    CIntRect from, to;
    from.Set(0, 0, 5, 5);
    to.Set(0, 0, 5, 5);
    EXPECT_TRUE(proxy.Blit(&source, from, to, GetBlitNormal()));
    // The whole source is drawn, not only the source rectangle, over the destination's coverage: alpha
    // a + (1 - a) d, colour weighted by the two.
    const double a = 128 / 255.0, d = 77 / 255.0, over = a + (1 - a) * d;
    // Here a ≈ 0.502 and d ≈ 0.302, so over ≈ 0.502 + 0.498 × 0.302 ≈ 0.652. That gives alpha
    // about 166 and red 20 × 0.502 / 0.652 ≈ 15.4.
    EXPECT_NEAR(At(target, 20, 20).m_Alpha, over * 255, 2.0);
    EXPECT_NEAR(At(target, 20, 20).m_Red, 20 * a / over, 1.0);
    // On a clear destination the source is taken as it is; the shared masked blit type lends its opacity.
    CFrame clear;
    clear.AllocateAndBuildRows(30, 30, 32);
    CRespectDestAlphaProxyFrame onClear(&clear);
    EXPECT_TRUE(onClear.Blit(&source, from, to, GetBlitNormal()));
    EXPECT_EQ(At(clear, 20, 5).m_Red, 20);
    EXPECT_EQ(At(clear, 20, 5).m_Alpha, 128);
    clear.Clear();
    MakeGradient(source);
    CBlitType* trans = GetBlitTrans();
    // At opacity 0.5 over a clear frame, the opaque source's alpha halves to about 128 while blue
    // stays 200. The shared type's opacity is set back to 1 by hand.
    trans->SetOpacity(0.5f);
    EXPECT_TRUE(onClear.Blit(&source, from, to, trans));
    trans->SetOpacity(1.0f);
    EXPECT_NEAR(At(clear, 3, 3).m_Alpha, 128, 1);
    EXPECT_EQ(At(clear, 3, 3).m_Blue, 200);
    // During Render the probe sees kKeepDestinationAlpha added to its flags; afterwards its flags
    // are 0 again.
    CProbeRenderable probe;
    proxy.BlitTo(&probe);
    EXPECT_EQ(probe.m_SeenFlags & CRenderableObject::kKeepDestinationAlpha, CRenderableObject::kKeepDestinationAlpha);
    EXPECT_EQ(probe.m_Flags, 0u);
}

} // namespace
