// Tests of layered sprites and their layers: animation positions and looping, the quantised transformed frames,
// the cached transformed polygon, drawing and shadows, bounds and the previous position.
#include "game/play/LayeredSprite.h"

#include "engine/blit/BlitAsShadow.h"
#include "engine/frames/TransformedFrame.h"
#include "tests/game/play/PlayfieldFixture.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

namespace {

// Owns a solid test sequence for one test. The destructor releases the transformed-frame cache of
// each frame while the frame pointers are still valid, and only then frees the frames and deletes
// the sequence.
struct CSequenceOwner {
    explicit CSequenceOwner(int frames) : m_Sequence(MakeSolidSequence(frames)) {}
    ~CSequenceOwner() {
        for (uint32_t i = 0; i < m_Sequence->GetFrameCount(); ++i)
            ReleaseTransformedFrameCache(m_Sequence->GetFrame(i));
        m_Sequence->FreeFrames();
        delete m_Sequence;
    }
    CSequence* m_Sequence;
};

} // namespace

// The frame is the position times the frame count, rounded down and clamped to the last frame.
// With 8 frames, 0.5 gives 4, 0.9999 gives 7.99 and so 7, and both 1.0 (8) and 1.5 (12) clamp to
// 7.
TEST(SpriteLayer, AnimationPositionsPickFramesAndClampAtTheEnd) {
    CSequenceOwner owner(8);
    CLayeredSprite sprite;
    CSpriteLayer* layer = sprite.GetLayer(sprite.AddLayer(owner.m_Sequence));
    EXPECT_EQ(layer->m_Flags, 3u);
    const struct {
        float position;
        int32_t frame;
    } cases[] = {{0.0f, 0}, {0.5f, 4}, {0.9999f, 7}, {1.0f, 7}, {1.5f, 7}};
    for (const auto& c : cases) {
        layer->SetAnimationPosition(c.position);
        EXPECT_EQ(layer->m_FrameIndex, c.frame) << c.position;
        EXPECT_EQ(layer->GetSourceFrame(), owner.m_Sequence->GetFrame(static_cast<uint32_t>(c.frame)));
    }
    layer->SetAnimationPosition(0.9f);
    // AdvanceBy returns true once the end is reached. 0.9 + 0.3 = 1.2 clamps to 1.0 on frame 7;
    // below, 0.1 + 0.3 = 0.4 is 3.2 frames, so frame 3 and false.
    EXPECT_TRUE(layer->AdvanceBy(0.3f));
    EXPECT_FLOAT_EQ(layer->m_Position, 1.0f);
    EXPECT_EQ(layer->m_FrameIndex, 7);
    layer->SetAnimationPosition(0.1f);
    EXPECT_FALSE(layer->AdvanceBy(0.3f));
    EXPECT_EQ(layer->m_FrameIndex, 3);
    // 15 frames per second over 8 frames: one step moves 15 / (8 x 60) of the way.
    EXPECT_FLOAT_EQ(layer->GetStepPerTick(), 15.0f / 480.0f);
}

TEST(SpriteLayer, LoopingWrapsBothWaysAndAnExactOneShowsTheLastFrame) {
    CSequenceOwner owner(8);
    CLayeredSprite sprite;
    CSpriteLayer* layer = sprite.GetLayer(sprite.AddLayer(owner.m_Sequence));
    layer->SetAnimationPosition(0.0f);
    layer->AddLooping(-0.25f);
    EXPECT_FLOAT_EQ(layer->m_Position, 0.75f);
    layer->SetAnimationPosition(0.5f);
    layer->AddLooping(0.5f);
    EXPECT_FLOAT_EQ(layer->m_Position, 1.0f);
    EXPECT_EQ(layer->m_FrameIndex, 7);
    layer->AddLooping(0.25f);
    EXPECT_FLOAT_EQ(layer->m_Position, 0.25f);
    // A step that is not a number (a sequence with a broken rate) restarts the loop instead of spinning.
    layer->AddLooping(std::numeric_limits<float>::infinity());
    EXPECT_FLOAT_EQ(layer->m_Position, 0.0f);
}

// SetSequence keeps the fraction, so 0.5 on the four-frame sequence is frame 2. SetFrame marks a
// still frame with position -1. A sequence change from a still frame has no fraction to keep, so
// it starts again at position 0 and frame 0.
TEST(SpriteLayer, StillFramesAndSequenceChangesKeepTheFraction) {
    CSequenceOwner eight(8);
    CSequenceOwner four(4);
    CLayeredSprite sprite;
    CSpriteLayer* layer = sprite.GetLayer(sprite.AddLayer(eight.m_Sequence));
    layer->SetAnimationPosition(0.5f);
    layer->SetSequence(four.m_Sequence);
    EXPECT_EQ(layer->m_FrameIndex, 2);
    layer->SetFrame(3);
    EXPECT_FLOAT_EQ(layer->m_Position, -1.0f);
    EXPECT_EQ(layer->GetSourceFrame(), four.m_Sequence->GetFrame(3));
    layer->SetSequence(eight.m_Sequence);
    EXPECT_FLOAT_EQ(layer->m_Position, 0.0f);
    EXPECT_EQ(layer->m_FrameIndex, 0);
    // The editor's rebuild starts every animation at the beginning.
    SetNoRandomAnimationStart(true);
    layer->RandomizeAnimationPosition();
    EXPECT_FLOAT_EQ(layer->m_Position, 0.0f);
    // The switch is global, so it is turned back off before the test ends and other sprites keep
    // their random starts.
    SetNoRandomAnimationStart(false);
}

// A sequence with no frames gives a null frame at every position. The sprite then has empty
// bounds, and Draw and DrawShadow record no blit.
TEST(SpriteLayer, EmptySequenceHasNoFrameNoBoundsAndDrawsNothing) {
    CSequenceOwner empty(0);
    CLayeredSprite sprite;
    sprite.SetPosition(50, 50);
    CSpriteLayer* layer = sprite.GetLayer(sprite.AddLayer(empty.m_Sequence));
    for (float position : {0.0f, 0.5f, 1.0f}) {
        layer->SetAnimationPosition(position);
        EXPECT_EQ(layer->GetFrame(), nullptr);
    }
    CIntRect bounds;
    sprite.GetBounds(bounds);
    EXPECT_TRUE(bounds.IsEmpty());
    CRecordingFrame target(100, 100);
    sprite.Draw(&target);
    sprite.DrawShadow(&target);
    EXPECT_TRUE(target.m_Blits.empty());
    // Playing an empty sequence once ends at once.
    EXPECT_TRUE(layer->AdvanceOnce());
}

// The quantised transform: which rotations and scales are drawn from the cache, and which copy they share.
TEST(SpriteLayer, TransformIsQuantisedToFixedSteps) {
    CSequenceOwner owner(1);
    CFrame* source = owner.m_Sequence->GetFrame(0);
    CLayeredSprite sprite;
    CSpriteLayer* layer = sprite.GetLayer(sprite.AddLayer(owner.m_Sequence));
    EXPECT_EQ(layer->GetFrame(), source);

    // Rotation is in radians; 0.017453292 is pi / 180. Angles snap to steps of 5.625 degrees: 1
    // degree is 0.18 of a step and rounds to 0, so the source frame itself comes back.
    sprite.m_Rotation = 1.0f * 0.017453292f;
    EXPECT_EQ(layer->GetFrame(), source); // 1 degree rounds to 0
    sprite.m_Rotation = 5.625f * 0.017453292f;
    // The first request at this step builds a copy. Any later angle that rounds to the same step
    // gets that same pointer back from the cache.
    CFrame* turned = layer->GetFrame();
    EXPECT_NE(turned, source);
    sprite.m_Rotation = 3.0f * 0.017453292f;
    EXPECT_EQ(layer->GetFrame(), turned); // 3 degrees is drawn from the 5.625-degree copy
    // -1.5 degrees is -0.27 of a step, which rounds to 0 and so to the source frame.
    sprite.m_Rotation = -1.5f * 0.017453292f;
    EXPECT_EQ(layer->GetFrame(), source);

    sprite.m_Rotation = 0.0f;
    // Scales snap to steps of 0.1. 0.96 rounds to 1.0, which needs no copy.
    sprite.m_ScaleX = 0.96f;
    EXPECT_EQ(layer->GetFrame(), source); // 0.96 rounds to 1.0
    sprite.m_ScaleX = 0.94f;
    CFrame* scaled = layer->GetFrame();
    ASSERT_NE(scaled, source); // 0.94 rounds to 0.9
    sprite.m_ScaleX = 0.9f;
    EXPECT_EQ(layer->GetFrame(), scaled);

    // A mirroring scale gets a copy of its own, apart from both the source and the 0.9 copy.
    sprite.m_ScaleX = -1.0f;
    CFrame* mirrored = layer->GetFrame();
    EXPECT_NE(mirrored, source);
    EXPECT_NE(mirrored, scaled);

    sprite.m_ScaleX = 1.0f;
    sprite.m_Tint.SetRGBA(255, 255, 255, 128); // alpha alone is no tint
    EXPECT_EQ(layer->GetFrame(), source);
    // Any colour other than white makes a tinted copy.
    sprite.m_Tint.SetRGBA(255, 0, 0, 255);
    EXPECT_NE(layer->GetFrame(), source);

    // 14.0625 is exactly 2.5 steps of 5.625, so the tie rounds to step 2, which is 11.25 degrees.
    // At 0.04, the scale rounds down to the 0.0 step.
    EXPECT_FLOAT_EQ(QuantizeSpriteAngleDegrees(14.0625f), 11.25f); // a tie goes to the even step
    EXPECT_FLOAT_EQ(QuantizeSpriteScale(0.04f), 0.0f);
}

// The switch is global and overrides the rotation of 1 radian, about 57 degrees. It is turned back
// on before the test ends.
TEST(SpriteLayer, TheSwitchOffGivesUntransformedFrames) {
    CSequenceOwner owner(1);
    CLayeredSprite sprite;
    CSpriteLayer* layer = sprite.GetLayer(sprite.AddLayer(owner.m_Sequence));
    sprite.m_Rotation = 1.0f;
    SetUseTransformedFrames(false);
    EXPECT_EQ(layer->GetFrame(), owner.m_Sequence->GetFrame(0));
    SetUseTransformedFrames(true);
    EXPECT_NE(layer->GetFrame(), owner.m_Sequence->GetFrame(0));
}

// With no transform, the AI's own outline is returned by address. A scale of 2 doubles only x, so
// the corner (-10, -5) becomes (-20, -5).
TEST(LayeredSprite, CollisionPolygonIsScaledTurnedAndCachedUntilCleared) {
    auto sprite = std::make_unique<CLayeredSprite>();
    auto* ai = new CTestAI;
    ai->m_Outline = MakeTestBox(-10, -5, 10, 5);
    sprite->AddAI(ai);
    EXPECT_EQ(sprite->GetCollisionPolygon(), &ai->m_Outline);

    sprite->m_ScaleX = 2.0f;
    const CPolygon2D* scaled = sprite->GetCollisionPolygon();
    ASSERT_NE(scaled, &ai->m_Outline);
    EXPECT_FLOAT_EQ(scaled->GetPoint(0).x, -20.0f);
    EXPECT_FLOAT_EQ(scaled->GetPoint(0).y, -5.0f);

    sprite->m_ScaleX = 1.0f;
    sprite->m_Rotation = 1.5707964f;
    // The scaled polygon stays cached after the scale and rotation change, until
    // ClearPolygonCache. After the clear, a quarter turn maps (-10, -5) to (5, -10).
    EXPECT_FLOAT_EQ(sprite->GetCollisionPolygon()->GetPoint(0).x, -20.0f); // the old polygon is kept
    sprite->ClearPolygonCache();
    const CPolygon2D* turned = sprite->GetCollisionPolygon();
    EXPECT_NEAR(turned->GetPoint(0).x, 5.0f, 1e-4f);
    EXPECT_NEAR(turned->GetPoint(0).y, -10.0f, 1e-4f);

    // A mirrored sprite collides with the smallest scale on x.
    sprite->m_Rotation = 0.0f;
    sprite->m_ScaleX = -1.0f;
    sprite->ClearPolygonCache();
    // A scale of -1 is treated as 0.01, so x = -10 becomes -0.1.
    EXPECT_NEAR(sprite->GetCollisionPolygon()->GetPoint(0).x, -0.1f, 1e-5f);

    // Without a polygon of its behaviours, none.
    CLayeredSprite bare;
    bare.m_ScaleX = 2.0f;
    // The scale does not matter when no AI gives an outline.
    EXPECT_EQ(bare.GetCollisionPolygon(), nullptr);
}

// The three layers have no sequence and draw a fixed frame each. The third layer is hidden, so
// only two frames are expected to blit.
TEST(LayeredSprite, DrawsVisibleLayersAtTheirOffsetsOnlyOncePlaced) {
    std::unique_ptr<CFrame> bottom(MakeSolidFrame(4, 4));
    std::unique_ptr<CFrame> top(MakeSolidFrame(2, 2));
    std::unique_ptr<CFrame> hidden(MakeSolidFrame(2, 2));
    CLayeredSprite sprite;
    for (CFrame* frame : {bottom.get(), top.get(), hidden.get()})
        sprite.GetLayer(sprite.AddLayer(nullptr))->m_FixedFrame = frame;
    sprite.GetLayer(1)->SetOffset(3.0f, -2.0f);
    sprite.GetLayer(2)->SetVisible(false);

    CRecordingFrame target(100, 100);
    sprite.Draw(&target);
    sprite.DrawShadow(&target); // a shadow at the most negative position would only overflow
    EXPECT_TRUE(target.m_Blits.empty());

    // Once the sprite is placed, the shadow draws the two visible layers.
    sprite.SetPosition(40, 50);
    sprite.DrawShadow(&target);
    EXPECT_EQ(target.m_Blits.size(), 2u);
    target.m_Blits.clear();
    target.m_BlitRects.clear();
    sprite.Draw(&target);
    ASSERT_EQ(target.m_Blits.size(), 2u);
    EXPECT_EQ(target.m_Blits[0], bottom.get());
    EXPECT_EQ(target.m_Blits[1], top.get());
    // Frames are centred on the position plus the layer offset. The 4-pixel bottom frame starts at
    // 40 - 2. The 2-pixel top frame starts at x 40 + 3 - 1 and y 50 - 2 - 1.
    EXPECT_EQ(target.m_BlitRects[0].left, 40 - 2);
    EXPECT_EQ(target.m_BlitRects[1].left, 40 + 3 - 1);
    EXPECT_EQ(target.m_BlitRects[1].top, 50 - 2 - 1);

    // A hidden sprite draws neither itself nor its shadow.
    sprite.SetVisible(false);
    target.m_Blits.clear();
    sprite.Draw(&target);
    sprite.DrawShadow(&target);
    EXPECT_TRUE(target.m_Blits.empty());

    CIntRect bounds;
    sprite.GetBounds(bounds);
    // The bounds come out from -2 to 2, around zero, even though the sprite stands at x 40.
    EXPECT_EQ(bounds.left, -2);
    EXPECT_EQ(bounds.right, 2);
}

// A white frame with tint alpha 128 over a cleared target lands at about half brightness. Yet the
// blit type's opacity reads 1 again after Draw, so the alpha served that one blit only.
TEST(LayeredSprite, TintAlphaIsTheOpacityOfOneBlitOnly) {
    std::unique_ptr<CFrame> frame(MakeSolidFrame(2, 2, 255, 255, 255));
    CLayeredSprite sprite;
    sprite.GetLayer(sprite.AddLayer(nullptr))->m_FixedFrame = frame.get();
    sprite.SetPosition(5, 5);
    sprite.m_Tint.SetRGBA(255, 255, 255, 128);
    CFrame target;
    target.AllocateAndBuildRows(10, 10, 32);
    sprite.Draw(&target);
    EXPECT_FLOAT_EQ(sprite.m_BlitType->GetOpacity(), 1.0f);
    // Row 5, pixel 5, at 4 bytes per pixel of the 32-bit target.
    const uint8_t* pixel = target.GetRow(5) + 5 * 4;
    EXPECT_GT(pixel[0], 100);
    EXPECT_LT(pixel[0], 160); // about half of white over black
}

// The previous position starts at -9999 on both axes as it is read here. Update stores the
// position before it moves, then adds the velocity: 10 + 2 = 12. A friction of 1 leaves the
// velocity as it was. SetPreviousPosition overwrites the stored value directly.
TEST(LayeredSprite, UpdateKeepsThePreviousPosition) {
    CLayeredSprite sprite;
    EXPECT_FLOAT_EQ(sprite.GetPreviousPosition().x, -9999.0f);
    sprite.SetPosition(10, 20);
    sprite.m_Velocity = CFPoint{2, 0};
    sprite.m_Friction = 1.0f;
    sprite.Update();
    EXPECT_FLOAT_EQ(sprite.GetPreviousPosition().x, 10.0f);
    EXPECT_FLOAT_EQ(sprite.m_Position.x, 12.0f);
    sprite.SetPreviousPosition(CFPoint{1, 2});
    EXPECT_FLOAT_EQ(sprite.GetPreviousPosition().y, 2.0f);
}
