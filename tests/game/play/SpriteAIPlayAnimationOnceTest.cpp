// Tests of the play-once and play-for-a-time behaviours: when they end the sprite and how they fade it out.
#include "game/play/SpriteAIPlayAnimationOnce.h"

#include "tests/game/play/PlayfieldFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

struct CAnimatedSprite {
    explicit CAnimatedSprite(CSpriteAI* ai) {
        m_Sprite.AddLayer(m_Sequence.get());
        m_Sprite.SetPosition(10, 10);
        m_Sprite.AddAI(ai);
    }
    ~CAnimatedSprite() { m_Sequence->FreeFrames(); }

    std::unique_ptr<CSequence> m_Sequence{MakeSolidSequence(4)};
    CLayeredSprite m_Sprite;
};

} // namespace

TEST(SpriteAIPlayAnimationOnce, FadesOverTheLastQuarterAndEndsTheSprite) {
    // One frame of four per step: a quarter of the animation each step.
    CAnimatedSprite animated(new CSpriteAIPlayAnimationOnce(1.0f, 0.25f));
    CLayeredSprite& sprite = animated.m_Sprite;
    sprite.Update();
    sprite.Update();
    EXPECT_EQ(sprite.m_Tint.m_Alpha, 255);
    sprite.Update(); // three quarters through: the fade begins
    EXPECT_EQ(sprite.m_Tint.m_Alpha, 255);
    EXPECT_FALSE(sprite.IsDead());
    sprite.Update();
    EXPECT_TRUE(sprite.IsDead());
    EXPECT_EQ(sprite.m_Tint.m_Alpha, 0);
}

TEST(SpriteAIPlayAnimationOnce, AnEmptySequenceEndsAtOnce) {
    CLayeredSprite sprite;
    CSequence empty;
    sprite.AddLayer(&empty);
    sprite.SetPosition(1, 1);
    sprite.AddAI(new CSpriteAIPlayAnimationOnce(1.0f, 0.5f));
    sprite.Update();
    EXPECT_TRUE(sprite.IsDead());
}

TEST(SpriteAIPlayAnimationOnce, TimedAnimationsLoopAndEndAfterTheirTime) {
    CAnimatedSprite zero(new CSpriteAIPlayAnimationForSpecifiedTime(1.0f, 0.5f, 0.0f));
    zero.m_Sprite.Update();
    EXPECT_TRUE(zero.m_Sprite.IsDead());

    CAnimatedSprite timed(new CSpriteAIPlayAnimationForSpecifiedTime(1.0f, 0.5f, 1.0f));
    for (int step = 0; step < 30; ++step)
        timed.m_Sprite.Update();
    EXPECT_FALSE(timed.m_Sprite.IsDead());
    EXPECT_EQ(timed.m_Sprite.m_Tint.m_Alpha, 255);
    for (int step = 0; step < 15; ++step)
        timed.m_Sprite.Update();
    EXPECT_NEAR(timed.m_Sprite.m_Tint.m_Alpha, 128, 2); // a quarter left of the half that fades
    // The time adds up in steps of 1/60 s, so the end falls on the 61st or 62nd update.
    for (int step = 0; step < 15; ++step)
        timed.m_Sprite.Update();
    EXPECT_FALSE(timed.m_Sprite.IsDead());
    timed.m_Sprite.Update();
    timed.m_Sprite.Update();
    EXPECT_TRUE(timed.m_Sprite.IsDead());
}
