// The transformed-frame cache: keys, hits on position changes, age purges, the bound on entries per frame, and
// the proxy that routes transformed requests through the cache.
#include "engine/frames/TransformedFrame.h"

#include "engine/blit/BlitTrans.h"

#include <gtest/gtest.h>

namespace {

class TransformedFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_SavedDepth = GetGameBitDepth();
        SetGameBitDepth(32);
        m_Source.AllocateAndBuildRows(2, 1, 32);
        m_Source.SetPixel(0, 0, CColor(255, 0, 0, 255));
        m_Source.SetPixel(1, 0, CColor(0, 0, 255, 255));
    }
    void TearDown() override {
        ReleaseTransformedFrameCache(&m_Source);
        SetGameBitDepth(m_SavedDepth);
    }
    // Points the shared request at the source with the given rotation and position.
    CTransformRequest& Request(float angle, float x = 0, float y = 0) {
        m_Request.CopyRequest(CTransformRequest());
        m_Request.m_Frame = &m_Source;
        m_Request.m_Angle = angle;
        m_Request.m_X = x;
        m_Request.m_Y = y;
        return m_Request;
    }
    CTransformRequest m_Request;
    CFrame m_Source;
    int m_SavedDepth = 8;
};

TEST_F(TransformedFrameTest, QuarterTurnIsRenderedAndPlaced) {
    CFrame* turned = GetTransformedFrame(&m_Source, Request(90.0f));
    ASSERT_NE(turned, nullptr);
    EXPECT_EQ(turned->GetWidth(), 1);
    EXPECT_EQ(turned->GetHeight(), 2);
    EXPECT_EQ(turned->GetOffsetX(), -1);
    EXPECT_EQ(turned->GetOffsetY(), 0);
    CColor top, bottom;
    turned->GetPixelColor(-1, 0, top);
    turned->GetPixelColor(-1, 1, bottom);
    EXPECT_EQ(top.m_Red, 255);
    EXPECT_EQ(bottom.m_Blue, 255);
    EXPECT_EQ(bottom.m_Alpha, 255);
}

TEST_F(TransformedFrameTest, PositionIsNotPartOfTheKeyButRotationIs) {
    CFrame* a = GetTransformedFrame(&m_Source, Request(30.0f, 1, 2));
    ASSERT_NE(a, nullptr);
    CFrame* b = GetTransformedFrame(&m_Source, Request(30.0f, 50, 60));
    CFrame* c = GetTransformedFrame(&m_Source, Request(30.0001f));
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_EQ(FindTransformedFrameCache(&m_Source)->GetCount(), 2u);
    CTransformRequest& tinted = Request(30.0f);
    tinted.m_Color.SetRGBA(255, 255, 255, 128);
    EXPECT_NE(GetTransformedFrame(&m_Source, tinted), a);
}

TEST_F(TransformedFrameTest, RebuiltSourceDropsItsOldTransforms) {
    GetTransformedFrame(&m_Source, Request(90.0f));
    m_Source.AllocateAndBuildRows(3, 1, 32);
    m_Source.Fill(CColor(0, 255, 0, 255));
    CFrame* turned = GetTransformedFrame(&m_Source, Request(90.0f));
    EXPECT_EQ(turned->GetHeight(), 3);
    EXPECT_EQ(FindTransformedFrameCache(&m_Source)->GetCount(), 1u);
}

TEST_F(TransformedFrameTest, TransformCoveringNothingOrTooMuchGivesOnePixel) {
    CTransformRequest& flat = Request(0.0f);
    flat.m_ScaleY = 0.0f;
    CFrame* frame = GetTransformedFrame(&m_Source, flat);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetWidth(), 1);
    EXPECT_EQ(frame->GetHeight(), 1);
    EXPECT_EQ(GetTransformedFrame(&m_Source, flat), frame);
    // A scale far beyond any screen is refused instead of allocating a frame of that size.
    CTransformRequest& huge = Request(0.0f);
    for (float scale : {1e20f, 5000.0f}) {
        huge.m_ScaleX = scale;
        CFrame* refused = GetTransformedFrame(&m_Source, huge);
        EXPECT_EQ(refused->GetWidth(), 1) << scale;
    }
}

TEST_F(TransformedFrameTest, EntryIsPurgedAfterItsAge) {
    GetTransformedFrame(&m_Source, Request(45.0f));
    const uint32_t made = GetTransformedFrameCounters().stamp;
    const uint32_t entries = GetTransformedFrameCounters().entries;
    while (GetTransformedFrameCounters().stamp < made + 18000)
        TickTransformedFrameCaches();
    EXPECT_EQ(FindTransformedFrameCache(&m_Source)->GetCount(), 1u);
    TickTransformedFrameCaches();
    EXPECT_EQ(FindTransformedFrameCache(&m_Source)->GetCount(), 0u);
    EXPECT_EQ(GetTransformedFrameCounters().entries, entries - 1);
}

TEST_F(TransformedFrameTest, ContinuousRotationStaysBounded) {
    const uint32_t bytesBefore = GetTransformedFrameCounters().bytes;
    CFrame* kept = nullptr;
    for (int degrees = 0; degrees < 720; ++degrees) {
        GetTransformedFrame(&m_Source, Request(float(degrees) + 0.5f));
        kept = GetTransformedFrame(&m_Source, Request(7.25f)); // used every frame, so never the oldest
    }
    CTransformedFrameCache* cache = FindTransformedFrameCache(&m_Source);
    EXPECT_EQ(cache->GetCount(), CTransformedFrameCache::kMaxEntries);
    EXPECT_EQ(GetTransformedFrame(&m_Source, Request(7.25f)), kept);
    ReleaseTransformedFrameCache(&m_Source);
    EXPECT_EQ(GetTransformedFrameCounters().bytes, bytesBefore);
}

TEST_F(TransformedFrameTest, ProxyDrawsUntransformedRequestsWithoutTheCache) {
    CFrame target;
    target.AllocateAndBuildRows(10, 10, 32);
    CTransformedFrameCacheProxyFrame proxy(&target);
    CTransformRequest& r = Request(0.0f, 3.4f, 4.6f);
    EXPECT_TRUE(proxy.BlitTo(&r));
    EXPECT_EQ(FindTransformedFrameCache(&m_Source), nullptr);
    CColor c;
    target.GetPixelColor(3, 5, c);
    EXPECT_EQ(c.m_Red, 255);
    target.GetPixelColor(4, 5, c);
    EXPECT_EQ(c.m_Blue, 255);
    EXPECT_EQ(r.m_X, 3.4f);
}

TEST_F(TransformedFrameTest, ProxyDrawsRotatedRequestsFromTheCache) {
    CFrame target;
    target.AllocateAndBuildRows(10, 10, 32);
    CTransformedFrameCacheProxyFrame proxy(&target);
    CTransformRequest& r = Request(90.0f, 5, 5);
    proxy.BlitTo(&r);
    r.m_X = 7;
    proxy.BlitTo(&r);
    EXPECT_EQ(FindTransformedFrameCache(&m_Source)->GetCount(), 1u);
    CColor c;
    target.GetPixelColor(4, 5, c);
    EXPECT_EQ(c.m_Red, 255);
    target.GetPixelColor(6, 6, c);
    EXPECT_EQ(c.m_Blue, 255);
}

} // namespace

namespace {

// Receives what the rotating proxy passes on.
class CRequestCatcher : public CProxyFrame {
public:
    bool BlitTo(CRenderableObject* renderable) override {
        if (auto* r = dynamic_cast<CTransformRequest*>(renderable)) {
            m_Seen.CopyRequest(*r);
            ++m_Count;
        }
        return true;
    }
    void SetPixel(int x, int y, const CColor&) override {
        m_PixelX = x;
        m_PixelY = y;
    }
    CTransformRequest m_Seen;
    int m_Count = 0;
    int m_PixelX = 0, m_PixelY = 0;
};

TEST(OffsetRotateScaleProxyFrameTest, AnglesAddAndWrap) {
    CRequestCatcher catcher;
    COffsetRotateScaleProxyFrame proxy(&catcher);
    proxy.SetRotationDegrees(350.0f);
    CTransformRequest request;
    request.m_Angle = 20.0f;
    request.m_ScaleX = 2.0f;
    proxy.SetScale(CFPoint(1.5f, 3.0f));
    proxy.BlitTo(&request);
    ASSERT_EQ(catcher.m_Count, 1);
    EXPECT_NEAR(catcher.m_Seen.m_Angle, 10.0f, 1e-3f);
    EXPECT_EQ(catcher.m_Seen.m_ScaleX, 3.0f);
    EXPECT_EQ(catcher.m_Seen.m_ScaleY, 3.0f);
    EXPECT_EQ(request.m_Angle, 20.0f);
}

TEST(OffsetRotateScaleProxyFrameTest, ScalesThenOffsetsPoints) {
    CRequestCatcher catcher;
    COffsetRotateScaleProxyFrame proxy(&catcher);
    proxy.SetScale(CFPoint(2.0f, 1.0f));
    proxy.SetOffset(CFPoint(10.0f, 20.0f));
    const CFPoint p = proxy.TransformPoint(CFPoint(3.0f, 4.0f));
    EXPECT_EQ(p.x, 16.0f);
    EXPECT_EQ(p.y, 24.0f);
    proxy.SetPixel(3, 4, CColor(1, 1, 1, 255));
    EXPECT_EQ(catcher.m_PixelX, 16);
    EXPECT_EQ(catcher.m_PixelY, 24);
}

TEST(OffsetRotateScaleProxyFrameTest, BlitsBecomeRequestsAtTheHotSpot) {
    CFrame target, sprite;
    target.AllocateAndBuildRows(20, 20, 32);
    sprite.AllocateAndBuildRows(2, 2, 32);
    sprite.Fill(CColor(0, 200, 0, 255));
    COffsetRotateScaleProxyFrame proxy(&target);
    proxy.SetOffset(CFPoint(5.0f, 6.0f));
    proxy.BlitAt(&sprite, 1, 1, GetBlitTrans());
    CColor c;
    target.GetPixelColor(6, 7, c);
    EXPECT_EQ(c.m_Green, 200);
    target.GetPixelColor(5, 6, c);
    EXPECT_EQ(c.m_Alpha, 0);
}

} // namespace
