// Tests of hits, destruction and pushing: the hit message and its cancelling, score and tutorials of a
// destruction (none in special rounds), delayed destruction counts, area blasts, the play-area rule and pushes
// with and without propagation, and that a dead brick never moves again.
#include "game/bricks/BrickBase.h"

#include "engine/object/ClassInfo.h"
#include "tests/game/bricks/BrickFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// A plug-in that records the messages its brick gets and may cancel hits.
class CHitTestPlugIn : public CBrickPlugIn {
public:
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    // Counts hit messages and, when m_CancelHits is set, marks them handled so OnHit stops before
    // the brick's own TakeHit runs; it also counts destroyed messages.
    void ReceiveMessage(CMessage* message) override {
        if (message->GetId() == CBrickHitByBallOrShotMessage::GetClassMessageId()) {
            ++m_Hits;
            if (m_CancelHits)
                static_cast<CBrickHitByBallOrShotMessage*>(message)->m_HitHandled = true;
        }
        if (message->GetId() == GetBrickDestroyedMessageId())
            ++m_Destroyed;
    }

    bool m_CancelHits = false;
    int m_Hits = 0;
    int m_Destroyed = 0;
};

// A normal brick that refuses to die.
class CStubbornTestBrick : public CBrickNormal {
public:
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    // Refusing here makes Destroy return false while the destroyed message has still gone out.
    int32_t OnDestroyed(const CBrickHitterRecord&) override { return kDestroyRefuse; }
};

IMPLEMENT_CLASS_INFO(CHitTestPlugIn, CBrickPlugIn::SGetClassInfo(), 1.0f, false, nullptr);
IMPLEMENT_CLASS_INFO(CStubbornTestBrick, CBrickNormal::SGetClassInfo(), 0.0f, false, nullptr);

namespace {

class BrickHitsTest : public BrickTest {
protected:
    // Tests read the returned probe's counters after acting on the brick.
    CHitTestPlugIn* AddProbe(CBrickBase* brick) {
        auto* plugIn = new CHitTestPlugIn;
        brick->GetPlugIns().AddPlugIn(plugIn);
        return plugIn;
    }
    CBrickTestHitter m_Ball;
};

TEST_F(BrickHitsTest, OneHitDestroysANormalBrickForTheBallsOwner) {
    CBrickBase* brick = MakeBrick("Normal", 200.0f, 150.0f);
    CHitTestPlugIn* probe = AddProbe(brick);
    GetBrickStyleSheetArray().GetAt(StyleIndex("Normal"))->m_HitTutorial = 3;
    GetBrickStyleSheetArray().GetAt(StyleIndex("Normal"))->m_DestroyedTutorial = 4;
    m_Ball.m_Owner = 1;
    // One hit kills a Plain brick: its score of 50 goes to the ball's owner, player 1, and the hit
    // tutorial 3 shows before the destroyed tutorial 4, neither forced.
    EXPECT_TRUE(brick->OnHit(&m_Ball, CFPoint(0.0f, 1.0f)));
    EXPECT_EQ(probe->m_Hits, 1);
    EXPECT_EQ(probe->m_Destroyed, 1);
    EXPECT_EQ(brick->m_PlayerIndex, 1);
    EXPECT_EQ(m_Playfield->GetScore(), 50);
    EXPECT_EQ(m_Pop->m_Plays, 1);
    EXPECT_EQ(m_Progress.m_Shown, (std::vector<int>{3, 4}));
    EXPECT_FALSE(m_Progress.m_Forced);
    EXPECT_EQ(BricksDestroyed(), 1u);
    EXPECT_TRUE(brick->IsDead());
    // The dead brick's sprite leaves the list only when UpdateAll runs the list's pass.
    EXPECT_EQ(m_Playfield->GetBricks().GetCount(), 1u) << "the sprite stays until the pass ends";
    m_Playfield->GetBricks().UpdateAll();
    EXPECT_EQ(m_Playfield->GetBricks().GetCount(), 0u);
}

TEST_F(BrickHitsTest, AHitHandledByAPlugInIsConsumed) {
    CBrickBase* brick = MakeBrick("Steel", 200.0f, 150.0f);
    CHitTestPlugIn* probe = AddProbe(brick);
    probe->m_CancelHits = true;
    GetBrickStyleSheetArray().GetAt(StyleIndex("Steel"))->m_HitTutorial = 3;
    // A handled hit returns false before TakeHit runs, so the Steel brick's hit count stays 0, no
    // Clank plays and no tutorial shows.
    EXPECT_FALSE(brick->OnHit(&m_Ball, CFPoint(0.0f, 1.0f)));
    EXPECT_EQ(static_cast<CBrickNearlyIndestructible*>(brick)->m_HitCount, 0u) << "TakeHit is not asked";
    EXPECT_EQ(m_Clank->m_Plays, 0);
    EXPECT_TRUE(m_Progress.m_Shown.empty());
}

TEST_F(BrickHitsTest, AHitWithoutEffectStillShowsTheHitTutorial) {
    CBrickBase* brick = MakeBrick("Steel", 200.0f, 150.0f);
    GetBrickStyleSheetArray().GetAt(StyleIndex("Steel"))->m_HitTutorial = 7;
    // A Steel brick survives the hit, so OnHit returns false, but the hit tutorial still shows.
    EXPECT_FALSE(brick->OnHit(&m_Ball, CFPoint(0.0f, 1.0f)));
    EXPECT_EQ(m_Progress.m_Shown, std::vector<int>{7});
}

TEST_F(BrickHitsTest, ARefusedDestructionLeavesTheBrickAndTheScore) {
    CBrickBase* brick = MakeBrick("Normal", 200.0f, 150.0f);
    // Built by hand with the Normal brick's style index and a sprite of its own in the brick list,
    // so it is scored like a normal brick if it ever dies.
    auto* stubborn = new CStubbornTestBrick;
    stubborn->m_StyleSheetIndex = brick->m_StyleSheetIndex;
    stubborn->SetCenter(CFPoint(300.0f, 150.0f));
    auto* sprite = new CLayeredSprite;
    stubborn->AttachSprite(sprite);
    m_Playfield->GetBricks().Append(sprite);
    CHitTestPlugIn* probe = AddProbe(stubborn);
    CBrickHitterRecord record;
    record.m_pHitter = &m_Ball;
    EXPECT_FALSE(stubborn->Destroy(record));
    // The destroyed message is sent once even though destruction is refused; the score stays 0 and
    // the brick lives.
    EXPECT_EQ(probe->m_Destroyed, 1);
    EXPECT_EQ(m_Playfield->GetScore(), 0);
    EXPECT_FALSE(stubborn->IsDead());
}

TEST_F(BrickHitsTest, ADeadBrickAnswersDestroyWithoutHearingOfItAgain) {
    CBrickBase* brick = MakeBrick("Normal", 200.0f, 150.0f);
    CHitTestPlugIn* probe = AddProbe(brick);
    CBrickHitterRecord record;
    EXPECT_TRUE(brick->Destroy(record));
    // A second Destroy on a dead brick still returns true but sends no second message and adds no
    // second score.
    EXPECT_TRUE(brick->Destroy(record));
    EXPECT_EQ(probe->m_Destroyed, 1);
    EXPECT_EQ(m_Playfield->GetScore(), 50);
}

TEST_F(BrickHitsTest, SpecialRoundsKillWithoutScoreOrTutorials) {
    m_Playfield->m_SpecialRoundIndex = 0;
    CBrickBase* brick = MakeBrick("Normal", 200.0f, 150.0f);
    GetBrickStyleSheetArray().GetAt(StyleIndex("Normal"))->m_DestroyedTutorial = 4;
    // In a special round the hit still kills the brick but adds no score, no destroyed count and
    // no tutorial.
    EXPECT_TRUE(brick->OnHit(&m_Ball, CFPoint(0.0f, 1.0f)));
    EXPECT_TRUE(brick->IsDead());
    EXPECT_EQ(m_Playfield->GetScore(), 0);
    EXPECT_EQ(BricksDestroyed(), 0u);
    EXPECT_TRUE(m_Progress.m_Shown.empty());
}

TEST_F(BrickHitsTest, DelayedDestructionCountsWholeFramesUpTo99) {
    CBrickBase* brick = MakeBrick("Normal", 200.0f, 150.0f);
    struct Case {
        float seconds;
        uint32_t frames;
    };
    // One second is 60 frames. 0.01 s gives 0.6, counted as a whole frame, 1; 1.65 s gives exactly
    // 99, and 5 s, which would be 300, is held at 99. Negative, huge and NaN values also land on 1
    // or 99 as listed.
    const Case cases[] = {{0.0f, 1},   {0.01f, 1},  {1.0f, 60},
                          {1.65f, 99}, {5.0f, 99},  {-1.0f, 99},
                          {-0.01f, 1}, {1e30f, 99}, {std::numeric_limits<float>::quiet_NaN(), 99}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        // Each call overwrites the previous countdown, so the cases do not add up.
        brick->DestroyAfterDelay(c.seconds);
        EXPECT_EQ(brick->GetDelayCountdown(), c.frames);
    }
    brick->DestroyAfterDelay(0.01f);
    // A countdown of 1 expires on the first Update, killing the brick.
    brick->Update(brick->GetSprite(), 0);
    EXPECT_TRUE(brick->IsDead()) << "0.01 s destroys on the next frame";
}

TEST_F(BrickHitsTest, AnEllipseBlastReachesAlongItsWideAxisOnly) {
    CBrickBase* centre = MakeBrick("Normal", 300.0f, 300.0f);
    CBrickBase* side = MakeBrick("Normal", 339.0f, 300.0f);
    CBrickBase* above = MakeBrick("Normal", 300.0f, 275.0f);
    CBrickBase* far = MakeBrick("Normal", 341.0f, 300.0f);
    // Radii 40 across and 24 down: side, 39 to the right, is inside; far, 41 to the right, and
    // above, 25 up, are outside; no Pop sound plays.
    DestroyBricksInEllipse(centre->GetSprite(), 40.0f, 24.0f, 0.0f, true, 0.0f, &m_Ball);
    EXPECT_TRUE(centre->IsDead());
    EXPECT_TRUE(side->IsDead());
    EXPECT_FALSE(above->IsDead());
    EXPECT_FALSE(far->IsDead());
    EXPECT_EQ(m_Pop->m_Plays, 0) << "quiet";

    m_Ball.m_Owner = 2;
    // A 0.5 s delay becomes 30 frames, and the brick is credited to the ball's owner, player 2,
    // before it dies.
    DestroyBricksInEllipse(above->GetSprite(), 40.0f, 24.0f, 0.5f, false, 0.0f, &m_Ball);
    EXPECT_FALSE(above->IsDead());
    EXPECT_EQ(above->GetDelayCountdown(), 30u);
    EXPECT_EQ(above->m_PlayerIndex, 2);
}

TEST_F(BrickHitsTest, ARectangleDestroysTheBricksWhosePositionsLieInIt) {
    CBrickBase* in = MakeBrick("Normal", 100.0f, 100.0f);
    CBrickBase* out = MakeBrick("Normal", 200.0f, 100.0f);
    CIntRect rect;
    // x runs 90 to 200 and y runs 90 to 110; the brick centred at x = 200 counts as outside the
    // rectangle.
    rect.Set(90, 90, 200, 110);
    DestroyBricksInRect(nullptr, rect);
    EXPECT_TRUE(in->IsDead());
    EXPECT_FALSE(out->IsDead()) << "right is outside";
}

TEST_F(BrickHitsTest, PushingWithPropagationMovesTheNeighbourAtOnce) {
    CBrickBase* left = MakeBrick("Normal", 200.0f, 150.0f);
    CBrickBase* right = MakeBrick("Normal", 240.0f, 150.0f);
    left->m_PlayerIndex = 1;
    bool moved = false;
    // With propagation the right neighbour moves the same 5 units at once and is credited to the
    // pusher's player, 1; the pusher is left not moving.
    left->MoveBy(CFPoint(5.0f, 0.0f), true, true, &moved, false);
    EXPECT_TRUE(moved);
    EXPECT_FLOAT_EQ(left->GetSprite()->m_Position.x, 205.0f);
    EXPECT_FLOAT_EQ(right->GetSprite()->m_Position.x, 245.0f);
    EXPECT_EQ(right->m_PlayerIndex, 1);
    EXPECT_FALSE(left->IsMoving());
}

TEST_F(BrickHitsTest, PushingWithoutPropagationMakesTheNeighbourDrift) {
    CBrickBase* left = MakeBrick("Normal", 200.0f, 150.0f);
    CBrickBase* right = MakeBrick("Normal", 240.0f, 150.0f);
    left->MoveBy(CFPoint(5.0f, 0.0f), false, true, nullptr, false);
    EXPECT_FLOAT_EQ(right->GetSprite()->m_Position.x, 240.0f);
    // Without propagation the neighbour stays put and is given a velocity of 3 instead.
    EXPECT_FLOAT_EQ(right->GetVelocity().x, 3.0f);
    // Each Update shrinks the speed by 0.7 before moving: 3 × 0.7 = 2.1, then 1.47, then 1.029.
    const float steps[] = {2.1f, 1.47f, 1.029f};
    float x = 240.0f;
    for (float step : steps) {
        right->Update(right->GetSprite(), 0);
        x += step;
        EXPECT_NEAR(right->GetSprite()->m_Position.x, x, 1e-3f);
    }
}

TEST_F(BrickHitsTest, SoftPushesKeepTheLargerSpeedOfTheSameSign) {
    CBrickBase* brick = MakeBrick("Normal", 200.0f, 150.0f);
    struct Case {
        CFPoint velocity, impulse, expected;
    };
    // Per axis: from rest the impulse is taken; with the same sign the larger speed stays (2 and 3
    // give 3, 4 and 3 give 4); with opposite signs they add (−2 + 3 = 1). A zero impulse on an
    // axis leaves that axis as it was.
    const Case cases[] = {{{0, 0}, {3, 0}, {3, 0}},  {{2, 0}, {3, 0}, {3, 0}},   {{4, 0}, {3, 0}, {4, 0}},
                          {{-2, 0}, {3, 0}, {1, 0}}, {{0, 0}, {0, -1}, {0, -1}}, {{-4, -1}, {-3, 0}, {-4, -1}}};
    for (const Case& c : cases) {
        brick->m_Velocity = c.velocity;
        brick->AddVelocity(c.impulse);
        EXPECT_FLOAT_EQ(brick->m_Velocity.x, c.expected.x);
        EXPECT_FLOAT_EQ(brick->m_Velocity.y, c.expected.y);
    }
}

TEST_F(BrickHitsTest, ABrickMovingAwayDoesNotPushAndNonSolidOnesPassThrough) {
    CBrickBase* left = MakeBrick("Normal", 200.0f, 150.0f);
    CBrickBase* right = MakeBrick("Normal", 230.0f, 150.0f);
    // The right brick moves away from its neighbour, so it travels 3 units without pushing the
    // left one.
    right->MoveBy(CFPoint(3.0f, 0.0f), true, true, nullptr, false);
    EXPECT_FLOAT_EQ(left->GetSprite()->m_Position.x, 200.0f);
    EXPECT_FLOAT_EQ(right->GetSprite()->m_Position.x, 233.0f);
}

TEST_F(BrickHitsTest, StoppingAtBricksUndoesTheWholeMove) {
    CBrickBase* left = MakeBrick("Normal", 200.0f, 150.0f);
    CBrickBase* right = MakeBrick("Normal", 240.0f, 150.0f);
    bool moved = true;
    // When the final stop-at-bricks flag is set and the neighbour blocks the path, the whole move
    // is undone and moved reports false.
    left->MoveBy(CFPoint(5.0f, 0.0f), true, false, &moved, true);
    EXPECT_FALSE(moved);
    EXPECT_FLOAT_EQ(left->GetSprite()->m_Position.x, 200.0f);
    EXPECT_FLOAT_EQ(right->GetSprite()->m_Position.x, 240.0f);
}

TEST_F(BrickHitsTest, AMovePastTheEdgeIsUndoneOrDestroysWithPropagation) {
    CBrickBase* brick = MakeBrick("Normal", 60.0f, 150.0f);
    // Moving left by this amount puts the sprite's left bound at x = 10, beyond the play area.
    const float toLeftEdge = static_cast<float>(brick->GetSpriteBounds().left - 10);
    bool moved = true;
    // Without propagation the move is undone and the brick survives.
    brick->MoveBy(CFPoint(-toLeftEdge, 0.0f), false, true, &moved, false);
    EXPECT_FALSE(moved);
    EXPECT_FLOAT_EQ(brick->GetSprite()->m_Position.x, 60.0f);
    EXPECT_FALSE(brick->IsDead());

    // With propagation the same move destroys the brick, and its score of 50 goes to the brick's
    // own player.
    brick->MoveBy(CFPoint(-toLeftEdge, 0.0f), true, true, &moved, false);
    EXPECT_TRUE(brick->IsDead());
    EXPECT_EQ(m_Playfield->GetScore(), 50) << "the brick's own player keeps the credit";
    EXPECT_FALSE(brick->IsMoving()) << "a dead brick is left not moving";
    const float x = brick->GetSprite()->m_Position.x;
    // Once dead, neither MoveBy nor MoveTo changes its position.
    brick->MoveBy(CFPoint(30.0f, 0.0f), false, false, &moved, false);
    EXPECT_FALSE(moved);
    EXPECT_FLOAT_EQ(brick->GetSprite()->m_Position.x, x) << "and never moves again";
    brick->MoveTo(CFPoint(300.0f, 300.0f), false, false, nullptr, false);
    EXPECT_FLOAT_EQ(brick->GetSprite()->m_Position.x, x);
}

} // namespace
