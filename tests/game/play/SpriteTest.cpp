// Tests of sprites: lifetime, integration with friction and acceleration, freezing, behaviours that delete their
// own sprite, the behaviour chain, and the circle and pixel overlap tests.
#include "game/play/Sprite.h"

#include "engine/blit/ColorTables.h"
#include "engine/frames/Frame.h"
#include "tests/game/play/SpriteTestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(Sprite, LifetimeOneIsDrawnOnceAndDeadAfterTheSecondUpdate) {
    CSpriteList list;
    auto* sprite = new CSprite;
    auto* ai = new CTestAI;
    sprite->AddAI(ai);
    sprite->AddToList(&list, 1);
    int draws = 0;
    // The sprite is updated and drawn in the first step, and the second update drops it from the
    // list, so the third step finds the list empty and the draw count read in the first step stays
    // at 1.
    for (int step = 0; step < 3; ++step) {
        list.UpdateAll();
        if (list.GetCount() == 1) {
            list.DrawAll(nullptr);
            draws = TestAIOf(list.GetAt(0))->m_Draws;
        }
    }
    EXPECT_EQ(draws, 1);
    EXPECT_EQ(list.GetCount(), 0u);

    // Without a list, a lifetime of 1 still survives one Update and reads as dead only after the
    // second.
    CSprite alone;
    alone.m_Lifetime = 1;
    alone.Update();
    EXPECT_FALSE(alone.IsDead());
    alone.Update();
    EXPECT_TRUE(alone.IsDead());
}

TEST(Sprite, FrictionAndAccelerationFollowTheFormula) {
    CSprite sprite;
    sprite.m_Acceleration = CFPoint(0.5f, -0.25f);
    sprite.m_Velocity = CFPoint(2.0f, 0.0f);
    sprite.m_Friction = 0.9f;
    sprite.Update();
    // Acceleration first, then friction, then the move; the integer position is rounded.
    EXPECT_FLOAT_EQ(sprite.m_Velocity.x, (2.0f + 0.5f) * 0.9f);
    // Worked: velocity x = (2 + 0.5) * 0.9 = 2.25, so the position moves from 0 to 2.25 and m_X
    // rounds it to 2; y = (0 - 0.25) * 0.9 = -0.225.
    EXPECT_FLOAT_EQ(sprite.m_Position.x, 2.25f);
    EXPECT_EQ(sprite.m_X, 2);
    EXPECT_FLOAT_EQ(sprite.m_Position.y, -0.225f);
    // After many steps the velocity settles where v = (v + a) * f, that is v = a * f / (1 - f):
    // 0.5 * 0.9 / 0.1 = 4.5 for x and -2.25 for y.
    for (int i = 0; i < 400; ++i)
        sprite.Update();
    EXPECT_NEAR(sprite.m_Velocity.x, 0.5f * 0.9f / (1 - 0.9f), 1e-4);
    EXPECT_NEAR(sprite.m_Velocity.y, -0.25f * 0.9f / (1 - 0.9f), 1e-4);
    // The integer position keeps following the rounded float position even after hundreds of
    // steps.
    EXPECT_EQ(sprite.m_X, static_cast<int>(std::lround(sprite.m_Position.x)));
}

TEST(Sprite, FrozenSpriteRunsItsBehavioursButDoesNotMove) {
    CSprite sprite;
    auto* ai = new CTestAI;
    sprite.AddAI(ai);
    sprite.SetPosition(10, 20);
    sprite.m_Velocity = CFPoint(3, 4);
    // A frozen sprite still runs its behaviour twice, but neither its position nor its velocity
    // changes.
    sprite.m_Flags |= kSpriteFrozen;
    sprite.Update();
    sprite.Update();
    EXPECT_EQ(ai->m_Updates, 2);
    EXPECT_FLOAT_EQ(sprite.m_Position.x, 10);
    EXPECT_FLOAT_EQ(sprite.m_Velocity.y, 4);
    // Once Update returns, no sprite is reported as current.
    EXPECT_EQ(CSprite::GetCurrentSprite(), nullptr);
}

TEST(Sprite, BehaviourDeletingItsOwnSpriteEndsTheUpdate) {
    CSpriteList list;
    auto* doomed = MakeBoxSprite(0, 0, 4, 4);
    // The behaviour deletes its own sprite during the update. CTestAI::Update sees that the
    // current sprite changed and stops, so nothing reaches the deleted chain, and the list goes on
    // to the next sprite.
    TestAIOf(doomed)->m_OnUpdate = [](CSprite* sprite) { delete sprite; };
    auto* after = MakeBoxSprite(50, 0, 4, 4);
    list.Append(doomed);
    list.Append(after);
    list.UpdateAll();
    // The deleted sprite has left the list, and the sprite after it was still updated exactly
    // once.
    ASSERT_EQ(list.GetCount(), 1u);
    EXPECT_EQ(list.GetAt(0), after);
    EXPECT_EQ(TestAIOf(after)->m_Updates, 1);
}

TEST(Sprite, BehaviourChain) {
    CSprite sprite;
    // With no behaviours there is no outline to return.
    EXPECT_EQ(sprite.GetCollisionPolygon(), nullptr);
    auto* first = new CTestOtherAI;
    auto* second = new CTestAI;
    second->m_Outline = MakeTestBox(0, 0, 1, 1);
    sprite.AddAI(first);
    sprite.AddAI(second);
    // The first behaviour has no outline: the second one answers.
    EXPECT_EQ(sprite.GetCollisionPolygon(), &second->m_Outline);
    CMovementSegment segment;
    // Sprites are collidable by default, so contact is not ignored. Clearing kSpriteCollidable
    // makes the sprite ignore contact even with a null other sprite.
    EXPECT_FALSE(sprite.IgnoresContactWith(nullptr, segment));
    sprite.m_Flags &= ~uint32_t(kSpriteCollidable);
    EXPECT_TRUE(sprite.IgnoresContactWith(nullptr, segment));

    EXPECT_EQ(sprite.FindAI(CTestAI::SGetClassInfo()), first); // a subclass matches
    EXPECT_EQ(sprite.FindAI(CTestOtherAI::SGetClassInfo()), first);
    EXPECT_EQ(sprite.RemoveAI(CFrame::SGetClassInfo()), nullptr); // no behaviour of that class
    EXPECT_EQ(sprite.m_AI, first);
    // RemoveAI unlinks the first matching behaviour, clears its m_Next and moves the head to
    // second. The sprite no longer holds it, so the test deletes it.
    CSpriteAI* removed = sprite.RemoveAI(CTestOtherAI::SGetClassInfo());
    EXPECT_EQ(removed, first);
    EXPECT_EQ(removed->m_Next, nullptr);
    EXPECT_EQ(sprite.m_AI, second);
    delete removed;
    // Only the remaining behaviour is updated.
    sprite.Update();
    EXPECT_EQ(second->m_Updates, 1);
}

TEST(Sprite, SettersAndDirections) {
    CSprite sprite;
    // Alpha 0.5 becomes 128 (0.5 * 255 = 127.5 rounded up), and the colour channels of the tint
    // stay 255.
    sprite.SetAlpha(0.5f);
    EXPECT_EQ(sprite.m_Tint.m_Alpha, 128);
    EXPECT_EQ(sprite.m_Tint.m_Red, 255);
    sprite.m_Velocity = CFPoint(3, 4);
    // SetDirection keeps the speed of 5 from (3, 4) and turns it to the given angle, giving (0,
    // 5).
    sprite.SetDirection(1.5707964f); // down on screen
    EXPECT_NEAR(sprite.m_Velocity.x, 0.0f, 0.01f);
    EXPECT_NEAR(sprite.m_Velocity.y, 5.0f, 0.01f);
    // Angle 0 with magnitude 2 gives an acceleration of (2, 0).
    sprite.SetAccelerationFromAngle(0.0f, 2.0f);
    EXPECT_FLOAT_EQ(sprite.m_Acceleration.x, 2.0f);
    // Halves round away from zero: 1.5 becomes 2 and -2.5 becomes -3.
    sprite.SetPosition(1.5f, -2.5f);
    EXPECT_EQ(sprite.m_X, 2);
    EXPECT_EQ(sprite.m_Y, -3);
}

TEST(Sprite, CircleOverlapsBoxTreatsTheCircleAsItsSquare) {
    CSprite ball;
    CSprite ship;
    ship.SetPosition(100, 100);
    CSprite::SetCircleRadius(8.0f);
    struct Case {
        float x, y;
        bool overlaps;
    } cases[] = {
        {100, 100, true}, {124, 100, true}, {124.5f, 100, false}, {124, 117, true},
        {76, 83, true},   {75, 83, false},  {100, 117.5f, false},
    };
    // The cases put the limits at 24 horizontally and 17 vertically from the ship, both inclusive,
    // since 124.5 and 117.5 fall outside. The corner (76, 83) still counts, which only a box
    // against a box allows.
    for (const Case& c : cases) {
        ball.SetPosition(c.x, c.y);
        EXPECT_EQ(ball.CircleOverlapsBox(&ship), c.overlaps) << c.x << ", " << c.y;
    }
    ball.SetPosition(100, 100);
    // A killed ship never overlaps.
    ship.Kill();
    EXPECT_FALSE(ball.CircleOverlapsBox(&ship));
}

namespace {
// Overrides GetCurrentFrame so that overlap and drawing use whatever frame the test assigns. The
// frame is null until then.
class CFrameSprite : public CSprite {
public:
    CFrame* GetCurrentFrame() const override { return m_Frame; }
    CFrame* m_Frame = nullptr;
};

// A 32-bit frame with an opaque square of the given size in its top-left corner.
void MakeSquareFrame(CFrame& frame, int size, int opaque) {
    frame.AllocateAndBuildRows(size, size, 32);
    // Only the alpha byte, offset 3 of each 4-byte pixel, is written. It marks pixels
    // (0..opaque-1, 0..opaque-1) as opaque.
    for (int y = 0; y < opaque; ++y)
        for (int x = 0; x < opaque; ++x)
            frame.GetRow(y)[x * 4 + 3] = 255;
}
} // namespace

TEST(Sprite, PixelOverlap) {
    CFrame a;
    CFrame b;
    MakeSquareFrame(a, 10, 5);
    MakeSquareFrame(b, 10, 5);
    CFrameSprite one;
    CFrameSprite two;
    one.m_Frame = &a;
    two.m_Frame = &b;
    one.SetPosition(0, 0);
    two.SetPosition(4, 4);
    EXPECT_TRUE(one.Overlaps(&two)); // the opaque corners share the pixel (4, 4)
    two.SetPosition(5, 0);
    EXPECT_FALSE(one.Overlaps(&two)); // frames overlap, opaque pixels do not
    two.SetPosition(2, 2);
    struct Case {
        uint32_t clear;
        bool overlaps;
    } cases[] = {{kSpriteVisible, false}, {kSpriteCollidable, false}, {0, true}};
    for (const Case& c : cases) {
        two.m_Flags = (kSpriteVisible | kSpriteCollidable) & ~c.clear;
        EXPECT_EQ(one.Overlaps(&two), c.overlaps);
    }
    two.Kill();
    EXPECT_FALSE(one.Overlaps(&two));
    // (4, 4) is an opaque pixel of one. (6, 6) lies inside the 10-pixel frame but is transparent.
    EXPECT_TRUE(one.ContainsPoint(4, 4));
    EXPECT_FALSE(one.ContainsPoint(6, 6));
    CIntRect rect;
    // one's frame covers pixels 0..9, so a rect starting at 9 touches it and one starting at 10
    // does not.
    rect.Set(9, 9, 20, 20);
    EXPECT_TRUE(one.LayerRectsIntersect(rect));
    rect.Set(10, 10, 20, 20);
    EXPECT_FALSE(one.LayerRectsIntersect(rect));
}

namespace {
// Counts the calls made through the tinted blit function that the test installs.
int g_TintedDraws = 0;
void CountTintedDraw(CFrameInterface*, CFrame*, int, int, const CColor&, CBlitType*) {
    ++g_TintedDraws;
}
} // namespace

TEST(Sprite, OnlyOpaqueWhiteSkipsTheTintedDraw) {
    CFrame picture;
    MakeSquareFrame(picture, 4, 4);
    CFrame target;
    target.AllocateAndBuildRows(20, 20, 32);
    CFrameSprite sprite;
    sprite.m_Frame = &picture;
    auto* ai = new CTestAI;
    sprite.AddAI(ai);
    sprite.SetPosition(5, 5);
    SetSpriteTintedBlitFunction(CountTintedDraw);
    g_TintedDraws = 0;
    // The default tint is opaque white, so the sprite draws through its own blit type and the
    // counter stays 0. Pixel (6, 6) lies inside the frame drawn at 5..8.
    sprite.Draw(&target);
    EXPECT_EQ(g_TintedDraws, 0);
    EXPECT_NE(target.GetRow(6)[6 * 4 + 3], 0); // drawn with the sprite's own blit type
    // One step below full alpha is already enough to send the draw through the tinted function.
    sprite.SetAlpha(254.0f / 255.0f);
    sprite.Draw(&target);
    EXPECT_EQ(g_TintedDraws, 1);
    EXPECT_EQ(ai->m_Draws, 2); // behaviours draw either way
    // An invisible sprite skips its behaviours' drawing too.
    sprite.SetVisible(false);
    sprite.Draw(&target);
    EXPECT_EQ(ai->m_Draws, 2);
    // Removes the counter so that later draws use the default tinted path.
    SetSpriteTintedBlitFunction(nullptr);
}

// Without a replacement a sprite with a tint draws through the transformed blit: the frame's colours are
// multiplied by the tint at the sprite's position.
TEST(Sprite, ATintedSpriteDrawsTinted) {
    // The transformed blit multiplies through these tables, so they must be built before drawing.
    InitColorTables();
    CFrame picture;
    picture.AllocateAndBuildRows(4, 4, 32);
    picture.Fill(CColor(200, 200, 200, 255));
    CFrame target;
    target.AllocateAndBuildRows(20, 20, 32);
    CFrameSprite sprite;
    sprite.m_Frame = &picture;
    sprite.SetPosition(5, 5);
    sprite.m_Tint = CColor(255, 128, 0, 255);
    SetSpriteTintedBlitFunction(nullptr);
    sprite.Draw(&target);
    CColor drawn;
    target.GetPixelColor(6, 6, drawn);
    // Worked: 200 with full red gives 199, one below the exact product; 200 * 128 / 255 = 100.4
    // gives 100; the blue channel of the tint is 0.
    EXPECT_EQ(drawn.m_Red, 199);
    EXPECT_EQ(drawn.m_Green, 100);
    EXPECT_EQ(drawn.m_Blue, 0);
    // The frame starts at (5, 5), so (4, 4) stays zero.
    target.GetPixelColor(4, 4, drawn);
    EXPECT_EQ(drawn.Get32BitValue(), 0u) << "nothing outside the frame";
}
