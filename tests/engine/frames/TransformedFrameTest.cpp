// The transformed-frame cache: keys, hits on position changes, age purges, the bound on entries per frame, and
// the proxy that routes transformed requests through the cache.
#include "engine/frames/TransformedFrame.h"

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

TEST_F(TransformedFrameTest, TransformCoveringNothingGivesOnePixel) {
    CTransformRequest& flat = Request(0.0f);
    flat.m_ScaleY = 0.0f;
    CFrame* frame = GetTransformedFrame(&m_Source, flat);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetWidth(), 1);
    EXPECT_EQ(frame->GetHeight(), 1);
    EXPECT_EQ(GetTransformedFrame(&m_Source, flat), frame);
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
