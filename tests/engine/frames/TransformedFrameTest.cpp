// The transformed-frame cache: keys, hits on position changes, age purges, the bound on entries per frame, copies
// that equal the transformed blit, and the proxies that route transformed blits through the cache or turn and
// scale what is drawn through them.
#include "engine/frames/TransformedFrame.h"

#include "engine/blit/BlitTrans.h"
#include "engine/blit/ColorTables.h"
#include "engine/frames/Palette.h"
#include "engine/frames/ScreenFrame.h"
#include "engine/shapes/Shape2DFillRenderer.h"
#include "engine/shapes/Shape2DOutlineRenderer.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <random>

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
    CBlitXParams& Request(float angle, float x = 0, float y = 0) {
        m_Request.CopyRequest(CBlitXParams());
        m_Request.m_Frame = &m_Source;
        m_Request.m_Angle = angle;
        m_Request.m_X = x;
        m_Request.m_Y = y;
        return m_Request;
    }
    CBlitXParams m_Request;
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
    // The copy is drawn with the Blackman filter, which reproduces a texel met at its centre within 1.
    CColor top, bottom;
    turned->GetPixelColor(-1, 0, top);
    turned->GetPixelColor(-1, 1, bottom);
    EXPECT_NEAR(top.m_Red, 255, 1);
    EXPECT_EQ(top.m_Blue, 0);
    EXPECT_NEAR(bottom.m_Blue, 255, 1);
    EXPECT_EQ(bottom.m_Red, 0);
    EXPECT_NEAR(bottom.m_Alpha, 255, 1);
}

// At the lower depths a turned copy keeps its transparent corners: it is drawn in 32 bits and changed to the
// game's depth as loaded frames are (an alpha plane at 16 bits, alpha bands at 8, 32 bits kept at 24).
TEST_F(TransformedFrameTest, TurnedCopiesKeepTheirTransparencyAtEveryDepth) {
    CFrame square;
    square.AllocateAndBuildRows(8, 8, 32);
    square.Fill(CColor(200, 100, 50, 255));
    EnsureDefaultPalettes(); // the colours an 8-bit game has
    struct Case {
        int depth, bits;
        uint32_t compression;
    };
    for (const Case& c : {Case{16, 16, kFrameAlphaPlane}, Case{8, 8, kFrameBanded}, Case{24, 32, 0}}) {
        SCOPED_TRACE(c.depth);
        SetGameBitDepth(c.depth);
        CBlitXParams& turn = Request(45.0f);
        turn.m_Frame = &square;
        CFrame* turned = GetTransformedFrame(&square, turn);
        ASSERT_NE(turned, nullptr);
        EXPECT_EQ(turned->GetBitDepth(), c.bits);
        EXPECT_EQ(turned->GetFlags() & kFrameCompressedMask, c.compression);
        CColor corner, centre;
        turned->GetPixelColor(turned->GetOffsetX(), turned->GetOffsetY(), corner);
        turned->GetPixelColor(0, 5, centre); // the square's middle, turned about its corner
        EXPECT_EQ(corner.m_Alpha, 0);
        EXPECT_EQ(centre.m_Alpha, 255);
        ReleaseTransformedFrameCache(&square);
    }
    GetGamePalette().SetKind(CPalette::kEmpty);
    GetScreenPalette().SetKind(CPalette::kEmpty);
    Build16BitPaletteTables(nullptr);
}

// A kept copy does not depend on the switches of the moment: made while filtering is off (as the particle pass
// draws), an additive request still gives a copy that holds the picture's alpha, and a translucent picture stays
// translucent instead of vanishing (without filtering the blit would not keep the destination's alpha).
TEST_F(TransformedFrameTest, CopiesMadeWhileFilteringIsOffKeepThePicturesAlpha) {
    CFrame soft;
    soft.AllocateAndBuildRows(8, 8, 32);
    soft.Fill(CColor(255, 255, 255, 160));
    const bool filtering[2] = {ImageFiltering[0], ImageFiltering[1]};
    constexpr uint32_t kAdditive = 0x1; // the renderers' additive bit
    for (const uint32_t flags : {0u, kAdditive}) {
        SCOPED_TRACE(flags);
        ImageFiltering[0] = ImageFiltering[1] = false;
        CBlitXParams& turn = Request(30.0f);
        turn.m_Frame = &soft;
        turn.m_Flags = flags;
        std::unique_ptr<CFrame> copy(RenderTransformedCopy(&soft, turn));
        EXPECT_FALSE(ImageFiltering[0] || ImageFiltering[1]) << "the switches are given back";
        CColor centre;
        ASSERT_TRUE(copy->GetPixelColor(0, 5, centre)); // the square's middle, turned about its corner
        EXPECT_NEAR(centre.m_Alpha, 160, 2);
        EXPECT_NEAR(centre.m_Red, 255, 2);
    }
    ImageFiltering[0] = filtering[0];
    ImageFiltering[1] = filtering[1];
}

TEST_F(TransformedFrameTest, PositionIsNotPartOfTheKeyButRotationIs) {
    CFrame* a = GetTransformedFrame(&m_Source, Request(30.0f, 1, 2));
    ASSERT_NE(a, nullptr);
    CFrame* b = GetTransformedFrame(&m_Source, Request(30.0f, 50, 60));
    CFrame* c = GetTransformedFrame(&m_Source, Request(30.0001f));
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_EQ(FindTransformedFrameCache(&m_Source)->GetCount(), 2u);
    CBlitXParams& tinted = Request(30.0f);
    tinted.m_Color.SetRGBA(255, 255, 255, 128);
    EXPECT_NE(GetTransformedFrame(&m_Source, tinted), a);
    // The copy is placed around the hot spot, so another hot spot needs another copy.
    CBlitXParams& pinned = Request(30.0f);
    pinned.m_HotSpotX = 1.0f;
    CFrame* d = GetTransformedFrame(&m_Source, pinned);
    EXPECT_NE(d, a);
    EXPECT_EQ(GetTransformedFrame(&m_Source, pinned), d);
}

TEST_F(TransformedFrameTest, RebuiltSourceDropsItsOldTransforms) {
    GetTransformedFrame(&m_Source, Request(90.0f));
    m_Source.AllocateAndBuildRows(3, 1, 32);
    m_Source.Fill(CColor(0, 255, 0, 255));
    CFrame* turned = GetTransformedFrame(&m_Source, Request(90.0f));
    EXPECT_EQ(turned->GetHeight(), 3);
    EXPECT_EQ(FindTransformedFrameCache(&m_Source)->GetCount(), 1u);
    m_Source.SetOffset(0, 4);
    EXPECT_EQ(GetTransformedFrame(&m_Source, Request(90.0f))->GetOffsetX(), -5);
    EXPECT_EQ(FindTransformedFrameCache(&m_Source)->GetCount(), 1u);
}

TEST_F(TransformedFrameTest, CacheGoesWithItsFrame) {
    const STransformedFrameCounters before = GetTransformedFrameCounters();
    auto* frame = new CFrame;
    frame->AllocateAndBuildRows(8, 8, 32);
    frame->Fill(CColor(10, 20, 30, 255));
    GetTransformedFrame(frame, Request(45.0f));
    ASSERT_NE(FindTransformedFrameCache(frame), nullptr);
    EXPECT_EQ(GetTransformedFrameCounters().entries, before.entries + 1);
    EXPECT_GT(GetTransformedFrameCounters().bytes, before.bytes);
    delete frame;
    EXPECT_EQ(GetTransformedFrameCounters().entries, before.entries);
    EXPECT_EQ(GetTransformedFrameCounters().bytes, before.bytes);
    TickTransformedFrameCaches(); // no cache of the destroyed frame is left to purge
}

TEST_F(TransformedFrameTest, TintOnlyCopyCoversItsSource) {
    // Unturned and unscaled: the copy must still be measured as the whole source, placed by the hot spot.
    CBlitXParams& r = Request(0.0f);
    r.m_Color.SetRGBA(255, 128, 255, 255);
    r.m_HotSpotX = 1.0f;
    CFrame* tinted = GetTransformedFrame(&m_Source, r);
    ASSERT_EQ(tinted->GetWidth(), 2);
    EXPECT_EQ(tinted->GetHeight(), 1);
    EXPECT_EQ(tinted->GetOffsetX(), -1);
    // Tinting the premultiplied texel and filtering it each round down by a step.
    CColor left, right;
    tinted->GetPixelColor(-1, 0, left);
    tinted->GetPixelColor(0, 0, right);
    EXPECT_NEAR(left.m_Red, 255, 2);
    EXPECT_EQ(left.m_Alpha, 255);
    EXPECT_NEAR(right.m_Blue, 255, 2);
    EXPECT_EQ(right.m_Green, 0);
}

TEST_F(TransformedFrameTest, TransformCoveringNothingOrTooMuchGivesOnePixel) {
    CBlitXParams& flat = Request(0.0f);
    flat.m_ScaleY = 0.0f;
    CFrame* frame = GetTransformedFrame(&m_Source, flat);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetWidth(), 1);
    EXPECT_EQ(frame->GetHeight(), 1);
    EXPECT_EQ(GetTransformedFrame(&m_Source, flat), frame);
    // A scale far beyond any screen is refused instead of allocating a frame of that size.
    CBlitXParams& huge = Request(0.0f);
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
    CBlitXParams& r = Request(0.0f, 3.4f, 4.6f);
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
    CBlitXParams& r = Request(90.0f, 5, 5);
    proxy.BlitTo(&r);
    r.m_X = 7;
    proxy.BlitTo(&r);
    EXPECT_EQ(FindTransformedFrameCache(&m_Source)->GetCount(), 1u);
    CColor c;
    target.GetPixelColor(4, 5, c);
    EXPECT_NEAR(c.m_Red, 255, 1);
    target.GetPixelColor(6, 6, c);
    EXPECT_NEAR(c.m_Blue, 255, 1);
}

// A sprite with opaque, clear and half-clear texels, so that filtered edges and blending are both exercised.
void FillTestSprite(CFrame& sprite) {
    std::mt19937 random(7);
    sprite.AllocateAndBuildRows(24, 18, 32);
    for (int y = 0; y < 18; ++y)
        for (int x = 0; x < 24; ++x) {
            const uint32_t r = random();
            const uint8_t alpha = x < 4 ? 0 : y < 5 ? uint8_t(60 + (r >> 24) % 150) : 255;
            sprite.SetPixel(x, y, CColor(uint8_t(r), uint8_t(r >> 8), uint8_t(r >> 16), alpha));
        }
}

struct SCacheCase {
    const char* name;
    float angle, scaleX, scaleY;
    CColor colour;
    uint32_t flags;
    float hotSpotX, hotSpotY;
};

const SCacheCase kCacheCases[] = {
    {"turned30", 30.0f, 1.0f, 1.0f, CColor(255, 255, 255, 255), 0, 0.0f, 0.0f},
    {"turned200Scaled", 200.0f, 1.3f, 0.8f, CColor(255, 255, 255, 255), 0, 0.0f, 0.0f},
    {"tintedAndFaded", 0.0f, 1.0f, 1.0f, CColor(200, 255, 90, 160), 0, 0.0f, 0.0f},
    {"mirroredAboutHotSpot", 75.0f, 1.0f, 1.0f, CColor(255, 255, 255, 255), CRenderableObject::kMirrorX, 12.0f, 9.0f},
    {"halved", 10.0f, 0.5f, 0.5f, CColor(255, 255, 255, 255), CRenderableObject::kMirrorY, 3.0f, 0.0f},
};

class TransformedFrameCopyTest : public ::testing::TestWithParam<SCacheCase> {
protected:
    void SetUp() override {
        m_SavedDepth = GetGameBitDepth();
        SetGameBitDepth(32);
        FillTestSprite(m_Sprite);
        const SCacheCase& c = GetParam();
        m_Request.m_Frame = &m_Sprite;
        m_Request.m_X = 50.0f;
        m_Request.m_Y = 40.0f;
        m_Request.m_Angle = c.angle;
        m_Request.m_ScaleX = c.scaleX;
        m_Request.m_ScaleY = c.scaleY;
        m_Request.m_Color = c.colour;
        m_Request.m_Flags = c.flags;
        m_Request.m_HotSpotX = c.hotSpotX;
        m_Request.m_HotSpotY = c.hotSpotY;
    }
    void TearDown() override {
        ReleaseTransformedFrameCache(&m_Sprite);
        SetGameBitDepth(m_SavedDepth);
    }
    CFrame m_Sprite;
    CBlitXParams m_Request;
    int m_SavedDepth = 8;
};

TEST_P(TransformedFrameCopyTest, CopyEqualsTheTransformedBlitIntoAClearFrame) {
    CFrame* copy = GetTransformedFrame(&m_Sprite, m_Request);
    CFrame direct;
    direct.AllocateAndBuildRows(100, 80, 32);
    CBlitXParams blit;
    blit.CopyRequest(m_Request);
    blit.m_Flags |= CRenderableObject::kBestQuality | CRenderableObject::kKeepDestinationAlpha;
    ASSERT_TRUE(direct.BlitTo(&blit));
    CIntRect bounds;
    copy->GetBounds(bounds);
    ASSERT_GT(bounds.Width(), 1);
    int drawn = 0;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 100; ++x) {
            CColor want(0, 0, 0, 0), got(0, 0, 0, 0);
            direct.GetPixelColor(x, y, want);
            copy->GetPixelColor(x - 50, y - 40, got);
            ASSERT_EQ(got.Get32BitValue(), want.Get32BitValue()) << x << "," << y;
            drawn += want.m_Alpha != 0;
        }
    EXPECT_GT(drawn, 50);
}

TEST_P(TransformedFrameCopyTest, SpriteFromTheCacheEqualsTheTransformedBlit) {
    CFrame viaCache, direct;
    for (CFrame* frame : {&viaCache, &direct}) {
        frame->AllocateAndBuildRows(100, 80, 32);
        frame->Fill(CColor(40, 90, 140, 255));
    }
    CTransformedFrameCacheProxyFrame proxy(&viaCache);
    ASSERT_TRUE(proxy.BlitTo(&m_Request));
    CBlitXParams blit;
    blit.CopyRequest(m_Request);
    blit.m_Flags |= CRenderableObject::kBestQuality;
    ASSERT_TRUE(direct.BlitTo(&blit));
    // Laying the kept copy on differs from blending the filtered texel at once only by rounding (the copy keeps
    // colours divided by their alpha, and the two blends divide by 255 and 256), and where the copy is nearly
    // clear: the masked blit passes over alphas below 4. Colours are compared: an opaque target's alpha byte follows
    // the blit types' own rule.
    int differing = 0, changed = 0;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 100; ++x) {
            CColor a, b;
            viaCache.GetPixelColor(x, y, a);
            direct.GetPixelColor(x, y, b);
            const int d =
                std::max({std::abs(a.m_Red - b.m_Red), std::abs(a.m_Green - b.m_Green), std::abs(a.m_Blue - b.m_Blue)});
            EXPECT_LE(d, 5) << x << "," << y;
            differing += d > 1;
            changed += b.Get32BitValue() != CColor(40, 90, 140, 255).Get32BitValue();
        }
    EXPECT_GT(changed, 50);
    EXPECT_LT(differing, changed / 10) << changed;
}

INSTANTIATE_TEST_SUITE_P(Cases, TransformedFrameCopyTest, ::testing::ValuesIn(kCacheCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace {

// Receives what the rotating proxy passes on.
class CRequestCatcher : public CProxyFrame {
public:
    bool BlitTo(CRenderableObject* renderable) override {
        if (auto* r = dynamic_cast<CBlitXParams*>(renderable)) {
            m_Seen.CopyRequest(*r);
            ++m_Count;
        }
        if (auto* fill = dynamic_cast<CShape2DFillRenderer*>(renderable))
            m_SeenShapeScale = fill->m_Scale;
        if (auto* outline = dynamic_cast<CShape2DOutlineRenderer*>(renderable))
            m_SeenLineWidth = outline->m_Width;
        m_SeenAt = CFPoint(renderable->m_X, renderable->m_Y);
        return true;
    }
    void SetPixel(int x, int y, const CColor&) override {
        m_PixelX = x;
        m_PixelY = y;
    }
    CBlitXParams m_Seen;
    float m_SeenShapeScale = 0.0f;
    float m_SeenLineWidth = 0.0f;
    CFPoint m_SeenAt;
    int m_Count = 0;
    int m_PixelX = 0, m_PixelY = 0;
};

TEST(OffsetRotateScaleProxyFrameTest, AnglesAddAndWrap) {
    CRequestCatcher catcher;
    COffsetRotateScaleProxyFrame proxy(&catcher);
    proxy.SetRotationDegrees(350.0f);
    CBlitXParams request;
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

TEST(OffsetRotateScaleProxyFrameTest, ShapesAreMovedAndSizedByTheHorizontalScale) {
    CRequestCatcher catcher;
    COffsetRotateScaleProxyFrame proxy(&catcher);
    proxy.SetScale(CFPoint(2.0f, 3.0f));
    proxy.SetOffset(CFPoint(10.0f, 20.0f));
    CShape2DFillRenderer fill;
    fill.m_Scale = 1.5f;
    fill.m_X = 1.0f;
    fill.m_Y = 2.0f;
    proxy.BlitTo(&fill);
    EXPECT_EQ(catcher.m_SeenShapeScale, 3.0f);
    EXPECT_EQ(catcher.m_SeenAt.x, 12.0f);
    EXPECT_EQ(catcher.m_SeenAt.y, 26.0f);
    EXPECT_EQ(fill.m_Scale, 1.5f);
    EXPECT_EQ(fill.m_X, 1.0f);
    CShape2DOutlineRenderer outline;
    outline.m_Width = 4.0f;
    proxy.BlitTo(&outline);
    EXPECT_EQ(catcher.m_SeenLineWidth, 8.0f);
    EXPECT_EQ(outline.m_Width, 4.0f);
}

} // namespace
