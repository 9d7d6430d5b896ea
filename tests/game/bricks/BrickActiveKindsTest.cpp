// Tests of the brick kinds that react to hits by moving or switching: magnets and their pairing, N-hit-side
// bricks with partial and edge hits, nudge bricks, on/off detonators, rail bricks and their chains, the shredder
// and the brick slayer.
#include "game/bricks/BrickMagnetic.h"
#include "game/bricks/BrickNHitSide.h"
#include "game/bricks/BrickNudge.h"
#include "game/bricks/BrickRail.h"
#include "game/bricks/BrickShredder.h"

#include "engine/object/ClassInfo.h"
#include "engine/object/MathTables.h"
#include "tests/game/bricks/BrickFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A hitter whose hits carry a chosen strength.
class CWeakTestHitter : public CBrickTestHitter {
public:
    // A strength below 1 gives a partial hit; N-hit-side bricks add these up.
    float GetHitStrength() override { return m_Strength; }
    float m_Strength = 1.0f;
};

std::string Style(const char* cls, const char* body) {
    // Builds the text of a style sheet: the class name, then a braced block with CRLF line ends
    // holding Name=Test and the given body.
    return std::string(cls) + "\r\n{\r\n\tName=Test\r\n" + body + "}\r\n";
}

class BrickActiveKindsTest : public BrickTest {
protected:
    void PutExtraStyleSheets() override {
        // The group names of A and B differ only in case, which lets the pairing test check that
        // matching ignores case.
        Put("Resources/Brick Style Sheets/Magnet A.BrickStyleSheet",
            Style("CBrickStyleSheetMagnetic", "\tMagnetic Group Name=North\r\n\tActivated Sound=Clank\r\n"));
        Put("Resources/Brick Style Sheets/Magnet B.BrickStyleSheet",
            Style("CBrickStyleSheetMagnetic", "\tMagnetic Group Name=north\r\n"));
        Put("Resources/Brick Style Sheets/Magnet S.BrickStyleSheet",
            Style("CBrickStyleSheetMagnetic", "\tMagnetic Group Name=South\r\n"));
        // The sheet has two hit images, and the brick's name reports it as "3 Hit".
        Put("Resources/Brick Style Sheets/Three Hit.BrickStyleSheet",
            Style("CBrickStyleSheetNHitSide", "\tHit Image=Array\r\n\t{\r\n\t\tItem Count=2\r\n\t\tHit Image=!None\r\n"
                                              "\t\tHit Image=!None\r\n\t}\r\n\tDamaged Sound=Clank\r\n"));
        Put("Resources/Brick Style Sheets/Guarded.BrickStyleSheet",
            Style("CBrickStyleSheetNHitSide", "\tBottom=Nearly Indestructible Edge\r\n\tIndestructible Sound=Clank\r\n"));
        Put("Resources/Brick Style Sheets/Both Guarded.BrickStyleSheet",
            Style("CBrickStyleSheetNHitSide", "\tHit Image=Array\r\n\t{\r\n\t\tHit Image=!None\r\n\t}\r\n"
                                              "\tTop=Nearly Indestructible Edge\r\n\tBottom=Nearly Indestructible Edge\r\n"));
        // The sound is read from the key "Damaged Sound", and each hit moves the brick 12 pixels
        // along x.
        Put("Resources/Brick Style Sheets/Nudge.BrickStyleSheet",
            Style("CBrickStyleSheetNudge", "\tDamaged Sound=Clank\r\n\tMovement=12,0\r\n"));
        Put("Resources/Brick Style Sheets/Detonator.BrickStyleSheet", Style("CBrickStyleSheetOnOff", ""));
        // This detonator blasts a box of 48 by 27 pixels with no delay.
        Put("Resources/Brick Style Sheets/Blasting Detonator.BrickStyleSheet",
            Style("CBrickStyleSheetOnOff", "\tX Radius=48\r\n\tY Radius=27\r\n"
                                           "\tDelay=0\r\n"));
        Put("Resources/Brick Style Sheets/Rail.BrickStyleSheet",
            Style("CBrickStyleSheetRail", "\tMove Direction=Move By Side Hit\r\n\tStart Move Sound=Clank\r\n"));
        Put("Resources/Brick Style Sheets/Shoving Rail.BrickStyleSheet",
            Style("CBrickStyleSheetRail", "\tMove Direction=Move Right\r\n\tShove Bricks (Not Destroy)=1\r\n"));
        Put("Resources/Brick Style Sheets/Shredder.BrickStyleSheet",
            Style("CBrickStyleSheetShredder", "\tDamaged Sound=Clank\r\n"));
        Put("Resources/Brick Style Sheets/Slayer.BrickStyleSheet", Style("CBrickStyleSheetSlayer", ""));
    }

    // Gone: destroyed, or already removed from the list with its brick.
    static bool Gone(const CSpritePointer& sprite) { return !sprite || sprite->IsDead(); }

    void Step(int frames = 1) {
        // One frame is a single update of every brick.
        for (int i = 0; i < frames; ++i)
            m_Playfield->GetBricks().UpdateAll();
    }

    CWeakTestHitter m_Ball;
};

// ----- magnets

TEST_F(BrickActiveKindsTest, MagnetsOfOneGroupFlyTogetherAndTheLastMagnetDestroysItself) {
    auto* a = static_cast<CBrickMagnetic*>(MakeBrick("Magnet A", 100.0f, 100.0f));
    auto* b = static_cast<CBrickMagnetic*>(MakeBrick("Magnet B", 400.0f, 100.0f));
    auto* c = static_cast<CBrickMagnetic*>(MakeBrick("Magnet S", 300.0f, 300.0f));
    // The owners differ so that the test can see whose index the pair takes; it ends up with the
    // second hitter's 2.
    m_Ball.m_Owner = 1;
    EXPECT_TRUE(a->OnHit(&m_Ball, CFPoint(0.0f, 1.0f)));
    EXPECT_EQ(a->m_State, CBrickMagnetic::kOn);
    // A lone magnet switches on and plays its activated sound once.
    EXPECT_EQ(m_Clank->m_Plays, 1) << "switched on without a partner";
    m_Ball.m_Owner = 2;
    b->OnHit(&m_Ball, CFPoint(0.0f, 1.0f));
    EXPECT_EQ(a->m_State, CBrickMagnetic::kAttracting) << "group names compare without regard to case";
    EXPECT_EQ(b->m_State, CBrickMagnetic::kAttracting);
    EXPECT_EQ(a->m_PlayerIndex, 2);
    // A at x 100 flies right toward B at x 400, and B flies left at the same speed of 2.1.
    EXPECT_NEAR(a->m_FlyingVelocity.x, 2.1f, 1e-4f);
    EXPECT_NEAR(b->m_FlyingVelocity.x, -2.1f, 1e-4f);
    EXPECT_FALSE(a->CanPlugInsMove());
    EXPECT_EQ(a->TakeHit(&m_Ball, CFPoint(0.0f, 1.0f)), kHitNoEffect) << "hits on a flying magnet do nothing";
    c->OnHit(&m_Ball, CFPoint(0.0f, 1.0f));
    EXPECT_EQ(c->m_State, CBrickMagnetic::kOn) << "no waiting partner: C stays on";
    const CSpritePointer aSprite(a->GetSprite()), bSprite(b->GetSprite()), cSprite(c->GetSprite());
    int frames = 0;
    // The loop is capped at 100 frames, so a pair that never meets fails the test instead of
    // hanging it.
    while (!Gone(aSprite) && frames < 100) {
        Step();
        ++frames;
    }
    EXPECT_TRUE(Gone(aSprite));
    EXPECT_TRUE(Gone(bSprite));
    // C counted A and B as still present on the frame they were destroyed, so it does not act
    // until the next frame.
    EXPECT_FALSE(Gone(cSprite)) << "A and B were still in the list when C counted the magnets";
    Step();
    EXPECT_TRUE(Gone(cSprite)) << "the last magnet switched on destroys itself";
}

TEST_F(BrickActiveKindsTest, RepellingMagnetsFlyApartAndFlyingDestroysWhatTheyMeet) {
    auto* a = static_cast<CBrickMagnetic*>(MakeBrick("Magnet A", 200.0f, 100.0f));
    auto* s = static_cast<CBrickMagnetic*>(MakeBrick("Magnet S", 300.0f, 100.0f));
    CBrickBase* victim = MakeBrick("Normal", 120.0f, 100.0f);
    a->OnHit(&m_Ball, CFPoint(0.0f, 1.0f));
    s->OnHit(&m_Ball, CFPoint(0.0f, 1.0f));
    EXPECT_EQ(a->m_State, CBrickMagnetic::kRepelling);
    // The two magnets are in different groups, so A pushes away from S at 300 and flies left at 14
    // per frame.
    EXPECT_NEAR(a->m_FlyingVelocity.x, -14.0f, 1e-4f);
    const CSpritePointer aSprite(a->GetSprite()), sSprite(s->GetSprite()), victimSprite(victim->GetSprite());
    Step(5);
    // The plain brick at x 120 lies on A's path, and A destroys it within 5 frames.
    EXPECT_TRUE(Gone(victimSprite));
    ASSERT_FALSE(Gone(aSprite));
    EXPECT_NEAR(a->m_FlyingVelocity.x, -14.0f, 1e-4f) << "a repelling magnet keeps its speed";
    Step(40);
    // 40 more frames at 14 per frame carry A past the left edge.
    EXPECT_TRUE(Gone(aSprite)) << "the edge of the play area destroys it";
    EXPECT_TRUE(Gone(sSprite));
}

TEST_F(BrickActiveKindsTest, AnActivatedLoneMagnetDestroysItselfOnTheFirstFrame) {
    auto* a = static_cast<CBrickMagnetic*>(MakeBrick("Magnet A", 200.0f, 100.0f));
    a->m_Activated = true;
    // Applying the style image turns the activated flag into the on state.
    a->ApplyStyleImage();
    EXPECT_EQ(a->m_State, CBrickMagnetic::kOn);
    const CSpritePointer sprite(a->GetSprite());
    Step();
    EXPECT_TRUE(Gone(sprite));
}

// ----- N-hit-side bricks

TEST_F(BrickActiveKindsTest, AThreeHitBrickCountsFullHitsAndSumsPartialOnes) {
    auto* brick = static_cast<CBrickNHitSide*>(MakeBrick("Three Hit", 200.0f, 100.0f));
    EXPECT_STREQ(brick->GetKindDisplayName().GetText(), "3 Hit");
    m_Ball.m_Strength = 0.5f;
    // Half a hit does not count yet; the fraction is stored instead.
    EXPECT_FALSE(brick->OnHit(&m_Ball, CFPoint(0.0f, 1.0f)));
    EXPECT_EQ(brick->m_HitCount, 0u);
    EXPECT_FLOAT_EQ(brick->m_PartialHitAccumulation, 0.5f);
    // The second half brings the sum to 1, which counts as one hit and sets the sum back to 0.
    EXPECT_TRUE(brick->OnHit(&m_Ball, CFPoint(0.0f, 1.0f)));
    EXPECT_EQ(brick->m_HitCount, 1u);
    EXPECT_FLOAT_EQ(brick->m_PartialHitAccumulation, 0.0f);
    m_Ball.m_Strength = 1.0f;
    EXPECT_TRUE(brick->OnHit(&m_Ball, CFPoint(0.0f, -1.0f)));
    // Two counted hits have played the damaged sound twice; the third counted hit destroys the
    // brick.
    EXPECT_EQ(m_Clank->m_Plays, 2) << "each counted hit that does not break it";
    EXPECT_FALSE(brick->IsDead());
    brick->OnHit(&m_Ball, CFPoint(0.0f, -1.0f));
    EXPECT_TRUE(brick->IsDead());
}

TEST_F(BrickActiveKindsTest, AProtectedEdgeBreaksOnlyOnThe25thHitAndTurnsWithTheBrick) {
    auto* brick = static_cast<CBrickNHitSide*>(MakeBrick("Guarded", 200.0f, 100.0f));
    EXPECT_STREQ(brick->GetKindDisplayName().GetText(), "Indestructible Bottom");
    // The 24 hits on the protected edge each play the indestructible sound.
    for (int hit = 1; hit <= 24; ++hit)
        brick->OnHit(&m_Ball, CFPoint(0.0f, 1.0f));
    EXPECT_FALSE(brick->IsDead());
    EXPECT_EQ(m_Clank->m_Plays, 24);
    brick->OnHit(&m_Ball, CFPoint(0.0f, 1.0f));
    EXPECT_TRUE(brick->IsDead());

    auto* turned = static_cast<CBrickNHitSide*>(MakeBrick("Guarded", 300.0f, 100.0f));
    // After a half turn the protected edge faces the other way, so the same hit direction now
    // destroys the brick at once.
    turned->m_Rotation = kPi;
    EXPECT_EQ(turned->TakeHit(&m_Ball, CFPoint(0.0f, 1.0f)), kHitDestroy)
        << "turned over, a ball from below meets the unprotected edge";
}

TEST_F(BrickActiveKindsTest, TheNameAndTheAttackRuleFollowTheProtectedEdges) {
    auto* both = static_cast<CBrickNHitSide*>(MakeBrick("Both Guarded", 200.0f, 100.0f));
    // A single hit image makes it "2 Hit", and both protected edges are named.
    EXPECT_STREQ(both->GetKindDisplayName().GetText(), "2 Hit Indestructible Top & Bottom");
    EXPECT_FALSE(both->CanBeDamagedFrom(CFPoint(200.0f, 400.0f)));
    EXPECT_FALSE(both->CanBeDamagedFrom(CFPoint(200.0f, -200.0f)));
    auto* bottom = static_cast<CBrickNHitSide*>(MakeBrick("Guarded", 300.0f, 100.0f));
    // The brick is centred at y 100; from 110 the attacker is below it and faces the protected
    // bottom edge.
    EXPECT_FALSE(bottom->CanBeDamagedFrom(CFPoint(300.0f, 110.0f)));
    EXPECT_TRUE(bottom->CanBeDamagedFrom(CFPoint(300.0f, 50.0f))) << "from 50 pixels above";
    // From y 80 the attacker is only 20 above, which is less than the 30 needed; y 50 is 50 above
    // and passes.
    EXPECT_FALSE(bottom->CanBeDamagedFrom(CFPoint(300.0f, 80.0f))) << "less than 30 pixels above";
}

// ----- nudge bricks and detonators

TEST_F(BrickActiveKindsTest, ANudgeSlidesFiveFiveAndTwoPixelsAndIgnoresHitsWhileSliding) {
    auto* nudge = static_cast<CBrickNudge*>(MakeBrick("Nudge", 200.0f, 100.0f));
    EXPECT_TRUE(nudge->CanPlugInsMove());
    // A counted hit starts the slide; while the brick slides, plug-ins may not move it.
    EXPECT_EQ(nudge->TakeHit(&m_Ball, CFPoint(0.0f, 1.0f)), kHitCounted);
    EXPECT_FALSE(nudge->CanPlugInsMove());
    // The 12-pixel move is split into 5, 5 and 2 over three frames, and the brick then stays at
    // 212.
    const float expected[] = {205.0f, 210.0f, 212.0f, 212.0f};
    for (int frame = 0; frame < 4; ++frame) {
        Step();
        EXPECT_FLOAT_EQ(nudge->GetSprite()->m_Position.x, expected[frame]) << "frame " << frame;
        if (frame == 0)
            nudge->TakeHit(&m_Ball, CFPoint(0.0f, 1.0f));
    }
    EXPECT_EQ(m_Clank->m_Plays, 2) << "read from the old name \"Damaged Sound\"";
    EXPECT_FALSE(nudge->IsDead());
    EXPECT_FALSE(nudge->IsRequiredToFinishLevel());
}

TEST_F(BrickActiveKindsTest, ANudgeTurnedAQuarterSlidesAlongItsOwnAxis) {
    auto* nudge = static_cast<CBrickNudge*>(MakeBrick("Nudge", 200.0f, 200.0f));
    // Turned a quarter, the brick moves along y instead of x. Only the distance is checked, not
    // which way it goes.
    nudge->m_Rotation = kPi / 2.0f;
    nudge->TakeHit(&m_Ball, CFPoint(0.0f, 1.0f));
    Step(4);
    const CFPoint at = nudge->GetSprite()->m_Position;
    EXPECT_NEAR(std::fabs(at.y - 200.0f), 12.0f, 0.01f);
    EXPECT_NEAR(at.x, 200.0f, 0.01f);
}

TEST_F(BrickActiveKindsTest, DetonatorsGoOffTogetherWhenTheLastIsSwitchedOn) {
    CBrickBase* first = MakeBrick("Detonator", 100.0f, 100.0f);
    CBrickBase* second = MakeBrick("Detonator", 200.0f, 100.0f);
    CBrickBase* third = MakeBrick("Detonator", 300.0f, 100.0f);
    first->OnHit(&m_Ball, CFPoint(0.0f, 1.0f));
    first->OnHit(&m_Ball, CFPoint(0.0f, 1.0f));
    // Each hit flips a detonator, so the second hit switches the first one off again.
    EXPECT_FALSE(static_cast<CBrickOnOff*>(first)->m_Activated) << "on and off again";
    first->OnHit(&m_Ball, CFPoint(0.0f, 1.0f));
    second->OnHit(&m_Ball, CFPoint(0.0f, 1.0f));
    EXPECT_FALSE(first->IsDead());
    // The third detonator to switch on makes all of them on, and every detonator goes off
    // together.
    third->OnHit(&m_Ball, CFPoint(0.0f, 1.0f));
    EXPECT_TRUE(first->IsDead());
    EXPECT_TRUE(second->IsDead());
    EXPECT_TRUE(third->IsDead());
    EXPECT_EQ(BricksDestroyed(), 3u) << "each detonator is destroyed once";
}

TEST_F(BrickActiveKindsTest, DestroyingADetonatorCountsAsOnAndItsBlastSkipsTheBrickScale) {
    CBrickBase* blaster = MakeBrick("Blasting Detonator", 200.0f, 100.0f);
    CBrickBase* near = MakeBrick("Normal", 240.0f, 110.0f);
    CBrickBase* far = MakeBrick("Normal", 200.0f, 140.0f);
    CBrickBase* other = MakeBrick("Detonator", 400.0f, 300.0f);
    // A scale of 3 is set to show that the blast ignores it and keeps its 48 by 27 radii.
    blaster->m_ScaleX = 3.0f;
    other->OnHit(&m_Ball, CFPoint(0.0f, 1.0f));
    CBrickHitterRecord record;
    // Destroying the blaster counts it as on, so together with the detonator already on, every
    // detonator is on.
    blaster->Destroy(record);
    EXPECT_TRUE(blaster->IsDead());
    EXPECT_TRUE(other->IsDead()) << "the destroyed detonator counted as on";
    // The near brick is 40 across (within 48) and 10 down (within 27); the far brick is 40 down,
    // past 27.
    EXPECT_TRUE(near->IsDead());
    EXPECT_FALSE(far->IsDead()) << "27 pixels down only";
}

TEST_F(BrickActiveKindsTest, DetonatorsAllOnAtTheStartGoOffForTheCommonScore) {
    auto* only = static_cast<CBrickOnOff*>(MakeBrick("Detonator", 200.0f, 100.0f));
    only->m_Activated = true;
    // When the only detonator is already on as the ball is put in play, it goes off straight away.
    only->OnBallPutInPlay();
    EXPECT_TRUE(only->IsDead());
    EXPECT_EQ(only->m_PlayerIndex, 42);
}

// ----- rail bricks

TEST_F(BrickActiveKindsTest, ASideHitSendsARailBrickAwayFromTheHit) {
    struct Case {
        CFPoint normal;
        CFPoint direction;
    };
    // The brick moves away from the hit, along the larger axis of the normal: (1, 0.2) has more x
    // than y, so it sends the brick along -x.
    const Case cases[] = {{CFPoint(0.0f, -1.0f), CFPoint(0.0f, 1.0f)},
                          {CFPoint(-1.0f, 0.0f), CFPoint(1.0f, 0.0f)},
                          {CFPoint(1.0f, 0.2f), CFPoint(-1.0f, 0.0f)}};
    for (const Case& c : cases) {
        auto* rail = static_cast<CBrickRail*>(MakeBrick("Rail", 300.0f, 200.0f));
        EXPECT_EQ(rail->OnHit(&m_Ball, c.normal), false);
        EXPECT_TRUE(rail->m_MovingOnRail);
        // The rail speed is 0.35 times 39.5 along x and 0.35 times 22 along y, multiplied by the
        // direction.
        EXPECT_FLOAT_EQ(rail->m_RailVelocity.x, 0.35f * 39.5f * c.direction.x);
        EXPECT_FLOAT_EQ(rail->m_RailVelocity.y, 0.35f * 22.0f * c.direction.y);
        EXPECT_FALSE(rail->CanPlugInsMove());
        // The brick is destroyed and a frame is stepped, so the next case builds its brick on an
        // empty spot.
        rail->Destroy(CBrickHitterRecord());
        Step();
    }
}

TEST_F(BrickActiveKindsTest, ASlidingRailBrickPassesItsMotionOnAndIgnoresDelayedDestruction) {
    auto* first = static_cast<CBrickRail*>(MakeBrick("Rail", 200.0f, 200.0f));
    CBrickBase* victim = MakeBrick("Normal", 250.0f, 200.0f);
    auto* second = static_cast<CBrickRail*>(MakeBrick("Rail", 330.0f, 200.0f));
    first->OnHit(&m_Ball, CFPoint(-1.0f, 0.0f));
    // The delayed destruction is asked for while the brick slides, and it must not fire before the
    // brick stops.
    first->DestroyAfterDelay(0.05f);
    const CSpritePointer firstSprite(first->GetSprite()), victimSprite(victim->GetSprite()),
        secondSprite(second->GetSprite());
    int frames = 0;
    // Capped at 60 frames, so a brick that never stops fails the test instead of hanging it.
    while (!Gone(firstSprite) && frames < 60) {
        Step();
        ++frames;
    }
    EXPECT_TRUE(Gone(victimSprite));
    EXPECT_TRUE(Gone(firstSprite)) << "destroyed by the rail brick it ran into";
    EXPECT_GT(frames, 3) << "a pending delayed destruction did not fire while sliding";
    ASSERT_FALSE(Gone(secondSprite));
    // The second rail brick, once struck, takes up the motion and slides on along +x.
    EXPECT_TRUE(second->m_MovingOnRail);
    EXPECT_GT(second->m_RailVelocity.x, 0.0f) << "it slides on in the same direction";
    Step(60);
    EXPECT_TRUE(Gone(secondSprite)) << "leaving the play area";
}

TEST_F(BrickActiveKindsTest, AShovingRailBrickPushesBricksAlong) {
    auto* rail = static_cast<CBrickRail*>(MakeBrick("Shoving Rail", 200.0f, 200.0f));
    CBrickBase* pushed = MakeBrick("Normal", 240.0f, 200.0f);
    rail->OnHit(&m_Ball, CFPoint(0.0f, 1.0f));
    // This rail brick shoves the plain brick ahead of it instead of destroying it.
    Step(3);
    EXPECT_FALSE(pushed->IsDead());
    EXPECT_GT(pushed->GetSprite()->m_Position.x, 240.0f);
}

// ----- shredder and slayer

TEST_F(BrickActiveKindsTest, AShredderDestroysBricksPushedIntoItAndFallsOnThe25thHit) {
    CBrickBase* shredder = MakeBrick("Shredder", 240.0f, 200.0f);
    CBrickBase* pusher = MakeBrick("Normal", 200.0f, 200.0f);
    // Moving a brick into the shredder destroys the moved brick, and the shredder is not harmed.
    pusher->MoveBy(CFPoint(5.0f, 0.0f), true, true, nullptr, false);
    EXPECT_TRUE(pusher->IsDead());
    EXPECT_FALSE(shredder->IsDead());
    // The 24 ball hits play the damaged sound each time; the 25th destroys the shredder.
    for (int hit = 1; hit <= 24; ++hit)
        shredder->OnHit(&m_Ball, CFPoint(0.0f, 1.0f));
    EXPECT_EQ(m_Clank->m_Plays, 24);
    EXPECT_FALSE(shredder->IsDead());
    shredder->OnHit(&m_Ball, CFPoint(0.0f, 1.0f));
    EXPECT_TRUE(shredder->IsDead());
    EXPECT_FALSE(shredder->IsRequiredToFinishLevel());
}

TEST_F(BrickActiveKindsTest, ASlayerHitByABallRollsOnWithDragAboveTheBounceLine) {
    auto* slayer = static_cast<CBrickSlayer*>(MakeBrick("Slayer", 300.0f, 300.0f));
    slayer->m_DestructionEnabled = false;
    // A ball that bounced back up-left off the slayer.
    m_Ball.m_Sprite.m_Velocity = CFPoint(-2.0f, -3.0f);
    // The first hit has no effect on the hit result but enables destruction.
    EXPECT_EQ(slayer->TakeHit(&m_Ball, CFPoint(0.0f, -1.0f)), kHitNoEffect);
    EXPECT_TRUE(slayer->m_DestructionEnabled) << "the first hit enables it";
    // The push is twice the ball's velocity: 2 × -2 = -4 along x.
    EXPECT_FLOAT_EQ(slayer->m_SlayerVelocity.x, -4.0f) << "a plain hitter pushes the way it moves";
    slayer->Push(CFPoint(0.0f, 12.0f));
    float lowest = 0.0f;
    for (int frame = 0; frame < 200; ++frame) {
        Step();
        // The lowest bottom edge over 200 frames must stay within 525 plus 12, since the slayer
        // turns back at the bounce line.
        lowest = std::fmax(lowest, static_cast<float>(slayer->GetSpriteBounds().bottom));
    }
    EXPECT_LE(lowest, 525.0f + 12.0f) << "it turns back at the bounce line";
    EXPECT_LT(std::fabs(slayer->m_SlayerVelocity.y), 0.5f) << "drag slows it down";
    EXPECT_FALSE(slayer->IsDead());
}

TEST_F(BrickActiveKindsTest, BlastsPushTheSlayerAwayAndItDestroysWhatItTouches) {
    auto* slayer = static_cast<CBrickSlayer*>(MakeBrick("Slayer", 300.0f, 300.0f));
    CBrickBase* bomb = MakeBrick("Normal", 250.0f, 300.0f);
    CBrickBase* target = MakeBrick("Normal", 380.0f, 300.0f);
    CBrickHitterRecord record;
    record.m_pHitterSprite = bomb->GetSprite();
    // A blast from the bomb to its left pushes the slayer right at 45 and never destroys it.
    EXPECT_FALSE(slayer->Destroy(record)) << "a slayer is never destroyed";
    EXPECT_FALSE(slayer->IsDead());
    EXPECT_NEAR(slayer->m_SlayerVelocity.x, 45.0f, 1e-3f);
    const CSpritePointer targetSprite(target->GetSprite());
    // Moving right from 300, the slayer reaches the brick at 380 within 3 frames and destroys it.
    Step(3);
    EXPECT_TRUE(Gone(targetSprite));
    EXPECT_TRUE(slayer->IsImmuneTo(nullptr));
    EXPECT_FALSE(slayer->IsRequiredToFinishLevel());
}

} // namespace
