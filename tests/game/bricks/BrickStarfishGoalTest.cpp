// Starfish: a carrier brick gives its starfish to the nearest ball when it breaks, a goal takes only a starfish of
// its own kind (at once or after its unlock animation), blasts never break a goal, and a starfish whose ball falls
// out of play goes to another ball or to the first ship.
#include "game/bricks/BrickStarfishGoal.h"

#include "engine/frames/Frame.h"
#include "engine/frames/FrameSelector.h"
#include "engine/frames/Sequence.h"
#include "engine/object/ListProperty.h"
#include "game/play/BallAI.h"
#include "game/play/BallEffects.h"
#include "game/play/ship/PlayerAI.h"
#include "tests/game/bricks/BrickFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The tutorial list holds "Starfish".
class CStarfishTestProgress : public CBrickTestProgress {
public:
    // Every tutorial name maps to 7. The carrier test checks that 7 is shown once per starfish
    // given.
    int FindTutorialOrFatal(const char*) override { return 7; }
};

class BrickStarfishGoalTest : public BrickTest {
protected:
    void PutExtraStyleSheets() override {
        // Goal takes a normal starfish, clanks when hit without one and pops when completed. Space
        // Gate is a space goal with an indestructible clank and two unlock overlays.
        Put("Resources/Brick Style Sheets/Goal.BrickStyleSheet",
            "CBrickStyleSheetStarfishGoal\r\n{\r\n\tName=Goal\r\n\tDamaged Sound=Clank\r\n"
            "\tCompleted Sound=Pop Brick\r\n}\r\n");
        Put("Resources/Brick Style Sheets/Space Gate.BrickStyleSheet",
            "CBrickStyleSheetStarfishGoal\r\n{\r\n\tName=Space Gate\r\n\tIndestructible Sound=Clank\r\n"
            "\tUnlock Overlay Sequence=Unlock\r\n\tAdditional Unlock Overlay Sequence=Glow\r\n\tIs Space "
            "Goal=1\r\n}\r\n");
    }

    void SetUp() override {
        BrickTest::SetUp();
        // Each sequence name the goals, carriers and ball looks ask for gets four frames.
        for (const char* name : {"Energy Ball Overlay Small", "Glow", "Plain Shell", "Starfish Ball Overlay",
                                 "Starfish overlay small", "Starfish1", "Starfish4 Space", "Unlock", "Wave/Space Star"})
            AddSequence(name, 4);
        // Shown tutorials are recorded on m_Tutorials through this link.
        SetProgressLink(&m_Tutorials);
        // A single ship with a player AI, so a starfish whose ball is lost has a ship to go to.
        m_Ship = new CLayeredSprite;
        m_Ship->AddAI(new CPlayerAI(nullptr, 0, 0, static_cast<CShipInput*>(nullptr)));
        m_Playfield->GetShips().Append(m_Ship);
    }

    void AddSequence(const char* name, uint32_t frames) {
        auto* sequence = new CSequence;
        sequence->SetDefaults();
        for (uint32_t i = 0; i < frames; ++i) {
            auto* frame = new CFrame;
            // Each frame is a 4 by 4, 32-bit image.
            frame->AllocateAndBuildRows(4, 4, 32);
            sequence->AppendFrame(frame, false, true);
        }
        GetSequenceList().AddObject(sequence, CJString(name));
    }

    CBallAI* AddBall(float x, float y) {
        // The ball's sprite is positioned before it joins the playfield's ball list. The
        // nearest-ball tests rely on these positions.
        auto* sprite = new CLayeredSprite;
        sprite->SetPosition(x, y);
        auto* ball = new CBallAI;
        ball->AttachToSprite(sprite, nullptr, false);
        m_Playfield->GetBalls().Append(sprite);
        return ball;
    }

    static CBallPlugInStarFish* Starfish(CBallAI* ball, bool space) {
        // Returns the first starfish plug-in of the wanted kind, or null when the ball carries
        // none.
        for (CBallPlugIn* plugIn : ball->GetPlugIns())
            if (auto* starfish = dynamic_cast<CBallPlugInStarFish*>(plugIn); starfish && starfish->IsSpace() == space)
                return starfish;
        return nullptr;
    }

    // A normal brick carrying a starfish plug-in on the sequence.
    CBrickBase* Carrier(const char* sequence, int32_t type, float x) {
        // The carrier is a "Plain" brick at y 100. The plug-in's kind and animation decide what
        // starfish it gives.
        CBrickBase* brick = MakeBrick("Plain", x, 100.0f);
        auto* plugIn = new CBrickPlugInStarFish;
        plugIn->SetDefaults();
        plugIn->m_Type = type;
        plugIn->m_pAnimation->SetImageByName(CJString(sequence));
        brick->GetPlugIns().AddPlugIn(plugIn);
        return brick;
    }

    CPlayerAI* Ship() { return GetPlayerAI(m_Ship); }

    void TearDown() override {
        // The playfield is released before the base teardown runs.
        m_Playfield.reset();
        BrickTest::TearDown();
    }

    CStarfishTestProgress m_Tutorials;
    CLayeredSprite* m_Ship = nullptr;
};

} // namespace

TEST_F(BrickStarfishGoalTest, ASpaceStarfishDoesNotOpenANormalGoal) {
    CBrickBase* goal = MakeBrick("Goal", 300.0f, 100.0f);
    ASSERT_NE(goal, nullptr);
    CBallAI* ball = AddBall(300.0f, 140.0f);
    // The space starfish goes to the only ball, at the award point.
    AwardStarfish(CFPoint(300.0f, 140.0f), true);
    ASSERT_NE(Starfish(ball, true), nullptr);
    // A starfish of the wrong kind leaves the goal immune to the ball. The hit returns false,
    // clanks once, and the ball keeps its starfish.
    EXPECT_TRUE(goal->IsImmuneTo(ball));
    const int clanks = m_Clank->m_Plays;
    EXPECT_FALSE(goal->OnHit(ball, CFPoint(0.0f, 1.0f)));
    EXPECT_FALSE(goal->IsDead());
    EXPECT_EQ(m_Clank->m_Plays, clanks + 1);
    EXPECT_NE(Starfish(ball, true), nullptr);
}

TEST_F(BrickStarfishGoalTest, AStarfishOfItsKindOpensAGoalWithoutAnimationAtOnce) {
    CBrickBase* goal = MakeBrick("Goal", 300.0f, 100.0f);
    CBallAI* ball = AddBall(300.0f, 140.0f);
    // The normal starfish matches Goal, which names no unlock overlay.
    AwardStarfish(CFPoint(300.0f, 140.0f), false);
    EXPECT_FALSE(goal->IsImmuneTo(ball));
    const int pops = m_Pop->m_Plays;
    // The hit breaks the goal at once, plays its completed sound and removes the starfish from the
    // ball.
    EXPECT_TRUE(goal->OnHit(ball, CFPoint(0.0f, 1.0f)));
    EXPECT_TRUE(goal->IsDead());
    EXPECT_GT(m_Pop->m_Plays, pops);
    EXPECT_EQ(Starfish(ball, false), nullptr);
}

TEST_F(BrickStarfishGoalTest, AnUnlockingGoalBreaksWhenItsAnimationEndsAndCountsNoMoreHits) {
    auto* goal = dynamic_cast<CBrickStarfishGoal*>(MakeBrick("Space Gate", 300.0f, 100.0f));
    ASSERT_NE(goal, nullptr);
    CBallAI* ball = AddBall(300.0f, 140.0f);
    AwardStarfish(CFPoint(300.0f, 140.0f), true);
    // The first hit returns false but unlocks the gate. It adds both overlay sequences, giving
    // three layers.
    EXPECT_FALSE(goal->OnHit(ball, CFPoint(0.0f, 1.0f)));
    EXPECT_TRUE(goal->IsUnlocked());
    EXPECT_EQ(goal->GetLayeredSprite()->GetLayerCount(), 3);
    const int hits = goal->GetHitCount();
    const int clanks = m_Clank->m_Plays;
    // While unlocking, a further hit leaves the hit count unchanged but still clanks.
    goal->OnHit(ball, CFPoint(0.0f, 1.0f));
    EXPECT_EQ(goal->GetHitCount(), hits);
    EXPECT_EQ(m_Clank->m_Plays, clanks + 1);
    // Blasts and delayed destruction never break it.
    DestroyBricksInEllipse(goal->GetSprite(), 20.0f, 20.0f, 0.0f, false, 0.0f, nullptr);
    goal->DestroyAfterDelay(0.1f);
    EXPECT_FALSE(goal->IsDead());
    // The gate breaks only when its unlock animation ends. The 600-update cap keeps the loop
    // finite should it never die.
    for (int frame = 0; frame < 600 && !goal->IsDead(); ++frame)
        goal->UpdateStyleAnimation();
    EXPECT_TRUE(goal->IsDead());
}

TEST_F(BrickStarfishGoalTest, ABrokenCarrierGivesItsKindOfStarfishToTheNearestBall) {
    const struct {
        const char* sequence;
        int32_t type;
        bool normal;
        bool space;
    } rows[] = {{"Starfish1", CBrickPlugInStarFish::kAutomatic, true, false},
                {"Wave/Space Star", CBrickPlugInStarFish::kAutomatic, false, false},
                {"Wave/Space Star", CBrickPlugInStarFish::kActualStarfish, false, true},
                {"Plain Shell", CBrickPlugInStarFish::kAutomatic, false, false},
                {"Starfish1", CBrickPlugInStarFish::kJustAnEffect, false, false}};
    for (const auto& row : rows) {
        // The near ball at (210, 150) is closest to the carrier at (200, 100). The far ball must
        // stay without plug-ins.
        CBallAI* far = AddBall(500.0f, 400.0f);
        CBallAI* near = AddBall(210.0f, 150.0f);
        CBrickBase* carrier = Carrier(row.sequence, row.type, 200.0f);
        carrier->Destroy(CBrickHitterRecord());
        EXPECT_EQ(Starfish(near, false) != nullptr, row.normal) << row.sequence << " " << row.type;
        EXPECT_EQ(Starfish(near, true) != nullptr, row.space) << row.sequence << " " << row.type;
        EXPECT_TRUE(far->GetPlugIns().IsEmpty());
        // Balls are cleared after each row so the next row starts with just its two balls.
        m_Playfield->GetBalls().DeleteAll();
    }
    // Two rows give a starfish, so the tutorial is shown twice.
    EXPECT_EQ(m_Tutorials.m_Shown, std::vector<int>({7, 7}));
}

// Level start loads what the carriers name: their own animation, and the starfish of their kind that a ball will
// carry turned with it, so that neither is read in the frame the brick breaks.
TEST_F(BrickStarfishGoalTest, ACarrierNamesItsAnimationAndTheStarfishItWillGiveABall) {
    // Sequence list indices, resolved once per row when the table is built.
    auto index = [](const char* name) { return GetSequenceList().Find(name); };
    const struct {
        const char* sequence;
        int32_t type;
        std::vector<int32_t> looks;
    } rows[] = {{"Starfish1",
                 CBrickPlugInStarFish::kAutomatic,
                 {index("Starfish Ball Overlay"), index("Starfish overlay small")}},
                {"Wave/Space Star",
                 CBrickPlugInStarFish::kActualStarfish,
                 {index("Starfish4 Space"), index("Energy Ball Overlay Small")}},
                {"Plain Shell", CBrickPlugInStarFish::kAutomatic, {}},
                {"Starfish1", CBrickPlugInStarFish::kJustAnEffect, {}}};
    for (const auto& row : rows) {
        CPlugInArt art;
        Carrier(row.sequence, row.type, 200.0f)->GetPlugIns().CollectArt(&art);
        EXPECT_EQ(art.m_Sequences, std::vector<int32_t>{index(row.sequence)}) << row.sequence << " " << row.type;
        EXPECT_EQ(art.m_BallLooks, row.looks) << row.sequence << " " << row.type;
    }
}

TEST_F(BrickStarfishGoalTest, AStarfishWhoseBallIsLostGoesToAnotherBallOrToTheShip) {
    // Both balls share y 300. The first sits exactly at the award point.
    CBallAI* first = AddBall(100.0f, 300.0f);
    CBallAI* second = AddBall(400.0f, 300.0f);
    AwardStarfish(CFPoint(100.0f, 300.0f), false);
    ASSERT_NE(Starfish(first, false), nullptr);
    // A second starfish of the kind goes to the other ball.
    AwardStarfish(CFPoint(100.0f, 300.0f), false);
    ASSERT_NE(Starfish(second, false), nullptr);
    first->GetSprite()->Kill();
    CMessage lost("BallOutOfPlay");
    // The lost ball's starfish is sent the out-of-play message after its sprite is killed. With
    // the other ball already holding one, it becomes a pending starfish of kind 0 on the ship.
    Starfish(first, false)->OnMessage(lost);
    EXPECT_EQ(Ship()->m_PendingStarfish[0], 1);
    // The ship hands it to the next ball that can take it.
    m_Playfield->GetBalls().DeleteAll();
    CBallAI* next = AddBall(300.0f, 500.0f);
    // The ship hands its pending starfish to the only ball now in play and reports success.
    EXPECT_TRUE(AttachStarfishToBall(nullptr, 0));
    EXPECT_NE(Starfish(next, false), nullptr);
}

TEST_F(BrickStarfishGoalTest, ABallThatLeftPlayThisStepTakesNoStarfish) {
    CBallAI* leaving = AddBall(100.0f, 300.0f);
    CBallAI* staying = AddBall(500.0f, 300.0f);
    // The ball is killed though it sits at the award point. The starfish skips it and goes to the
    // ball at 500.
    leaving->GetSprite()->Kill();
    AwardStarfish(CFPoint(100.0f, 300.0f), true);
    EXPECT_EQ(Starfish(leaving, true), nullptr);
    EXPECT_NE(Starfish(staying, true), nullptr);
}

TEST_F(BrickStarfishGoalTest, AnOlderCarrierNamingItsImageGetsItAsItsAnimation) {
    const char text[] = "CBrickPlugInStarFish\r\n{\r\n\tType=Automatic\r\n\tImage=Wave/Space Star\r\n}\r\n";
    // The length excludes the array's terminating null.
    std::unique_ptr<CObject> object(CreateObjectFromMemory(text, sizeof text - 1));
    auto* plugIn = dynamic_cast<CBrickPlugInStarFish*>(object.get());
    ASSERT_NE(plugIn, nullptr);
    // Reading "Automatic" with an older Image field naming the space star gives an actual space
    // starfish. The image becomes the animation, and the old image property is not kept.
    EXPECT_EQ(plugIn->m_Type, CBrickPlugInStarFish::kActualStarfish);
    ASSERT_NE(plugIn->m_pAnimation, nullptr);
    EXPECT_STREQ(plugIn->m_pAnimation->GetImageName().GetText(), "Wave/Space Star");
    EXPECT_FALSE(plugIn->HasDynamicValue(GetStarfishOldImageProperty()));
    EXPECT_TRUE(plugIn->GivesStarfish());
    EXPECT_TRUE(plugIn->IsSpaceStarfish());
}
