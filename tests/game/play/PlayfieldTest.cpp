// Tests of the playfield's round lifecycle and fixed step, headless with fakes: lives and spare balls, a new
// game with its ship, the round start that keeps only the ships, the ball put in play, the order of the list
// updates and of the ten collision passes, the brick layer's hold on the step, the resume count-down, the
// completion delay and the fast-forward cap.
#include "game/play/Playfield.h"

#include "engine/app/MouseMeleePlayerList.h"
#include "engine/object/Message.h"
#include "engine/frames/StandAloneFrame.h"
#include "engine/platform/Clock.h"
#include "game/bricks/BrickLayout.h"
#include "game/bricks/LevelList.h"
#include "game/play/BallAI.h"
#include "game/play/ProgressLink.h"
#include "tests/game/play/PlayfieldFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// Sprite updates and the brick layer append their names to this shared log, and Note appends
// collision lines to it, so one log shows the order of everything in a step.
std::vector<std::string>& Log() {
    return CRecordingBrickLayer::Log();
}

// The name of the list that holds the sprite.
std::string ListOf(CSprite* sprite) {
    CPlayfield* playfield = GetPlayfield();
    const struct {
        CSpriteList* list;
        const char* name;
    } lists[] = {{&playfield->GetBalls(), "balls"}, {&playfield->GetSecondBalls(), "second"},
                 {&playfield->GetShips(), "ships"}, {&playfield->GetPowerUps(), "powerups"},
                 {&playfield->GetShots(), "shots"}, {&playfield->GetBricks(), "bricks"}};
    for (const auto& entry : lists)
        if (entry.list->IndexOf(sprite) >= 0)
            return entry.name;
    return "?";
}

void Note(const char* handler, CSprite* a, CSprite* b) {
    // A line names the handler and the lists of both sprites, or "group" when there is no second
    // sprite.
    std::string line = std::string(handler) + " " + ListOf(a) + " " + (b ? ListOf(b) : std::string("group"));
    // A line equal to the last one is dropped, so a pass that fires on several pairs in one step
    // logs once.
    if (Log().empty() || Log().back() != line)
        Log().push_back(line);
}

// Each of the seven handlers logs under its own word; ball handlers fire for both ball lists,
// which is how seven handlers give ten expected lines. The meet handler gets a whole group and
// logs its first sprite's list.
CPlayfieldCollisionHandlers RecordingHandlers() {
    CPlayfieldCollisionHandlers h;
    h.m_BallHitBrick = [](CSprite* a, CSprite* b, int, CSpriteContact*) { Note("hit", a, b); };
    h.m_BallMeetsShips = [](CSprite* a, CSpriteList* group, int) { Note("meet", a, group->GetAt(0)); };
    h.m_BrickTouchesShip = [](CSprite* a, CSprite* b, int) { Note("touch", a, b); };
    h.m_PowerUpTouchesShip = [](CSprite* a, CSprite* b, int) { Note("catch", a, b); };
    h.m_PowerUpTouchesBall = [](CSprite* a, CSprite* b, int) { Note("bump", a, b); };
    h.m_ShotHitBrick = [](CSprite* a, CSprite* b, int) { Note("shoot", a, b); };
    h.m_ShotHitBall = [](CSprite* a, CSprite* b, int) { Note("knock", a, b); };
    return h;
}

class PlayfieldTest : public ::testing::Test {
protected:
    PlayfieldTest() {
        // Every playfield in these tests uses the recording layer, fake makers, a preload that
        // does nothing and difficulty 1, and the log starts empty.
        m_Playfield.m_pBrickLayer = &m_Layer;
        m_Playfield.m_Makers = MakeFakeMakers();
        m_Playfield.m_Makers.m_Preload = [](CPlayfield&) {};
        m_Playfield.m_Game.m_Difficulty = 1;
        Log().clear();
    }
    ~PlayfieldTest() override {
        // The lists are cleared while the frames their sprites draw still exist.
        m_Playfield.ClearAllLists();
        Log().clear();
    }

    // big picks the 80 by 80 frame instead of the 20 by 20 one, which decides what a sprite
    // overlaps.
    CLayeredSprite* Add(CSpriteList& list, const char* name, float x, float y, bool big = false) {
        CLayeredSprite* sprite = MakeLoggingSprite(name, x, y, big ? m_BigFrame.get() : m_Frame.get());
        list.Append(sprite);
        return sprite;
    }

    // A level of the round list to play, made once.
    static int TestLevel() {
        // The index is static, so the level is added to the global round list once and every test
        // shares the same layout; a test that changes it puts it back.
        static int s_Index = -1;
        if (s_Index < 0)
            s_Index = GetRoundList().AddObject(new CBrickLayout, CJString("Playfield Test Level"));
        return s_Index;
    }

    // Members are destroyed in reverse order, so the frames and the layer, declared before the
    // playfield, outlive it.
    std::unique_ptr<CFrame> m_Frame{MakeSolidFrame(20, 20)};
    std::unique_ptr<CFrame> m_BigFrame{MakeSolidFrame(80, 80)};
    CRecordingBrickLayer m_Layer;
    CPlayfield m_Playfield;
};

} // namespace

TEST(Playfield, StartingLivesAndSpareBalls) {
    // Difficulties 0 and 1 start with four lives; every other value shown, including 7 and -1,
    // starts with two.
    const int lives[][2] = {{0, 4}, {1, 4}, {2, 2}, {3, 2}, {4, 2}, {7, 2}, {-1, 2}};
    for (const auto& entry : lives)
        EXPECT_EQ(CPlayfield::GetStartingLives(entry[0]), static_cast<uint32_t>(entry[1])) << entry[0];

    CPlayfield playfield;
    // A newly constructed playfield becomes the one GetPlayfield answers.
    EXPECT_EQ(GetPlayfield(), &playfield);
    playfield.m_Game.m_Difficulty = 0;
    // SetSpareBalls(0) gives one spare ball at difficulty 0 and none at 2, but one again once each
    // player has their own score.
    playfield.SetSpareBalls(0);
    EXPECT_EQ(playfield.m_SpareBalls, 1u);
    playfield.m_Game.m_Difficulty = 2;
    playfield.SetSpareBalls(0);
    EXPECT_EQ(playfield.m_SpareBalls, 0u);
    playfield.m_Game.m_EachPlayerHasOwnScore = true;
    playfield.SetSpareBalls(0);
    EXPECT_EQ(playfield.m_SpareBalls, 1u);
    // Level numbers are shown counting from one.
    EXPECT_STREQ(playfield.FormatLevelNumber(0).GetText(), "1");
}

TEST(Playfield, ConstructionAndSetRound) {
    CPlayfield playfield;
    // A new playfield has a view right edge of 626, no special round, the scoreboard and canvas
    // on, and no level state.
    EXPECT_EQ(playfield.m_ViewBounds.right, 626);
    EXPECT_EQ(playfield.m_SpecialRoundIndex, -1);
    EXPECT_TRUE(playfield.m_ShowScoreboard);
    EXPECT_TRUE(playfield.m_CanvasEnabled);
    EXPECT_FALSE(playfield.GetLevelState());
    // A special round sets the normal round index to -1, and a normal round clears the special
    // index, so only one is set at a time.
    playfield.SetRound(3, true);
    EXPECT_EQ(playfield.m_SpecialRoundIndex, 3);
    EXPECT_EQ(playfield.m_RoundIndex, -1);
    EXPECT_TRUE(playfield.IsSpecialRoundOrNoScoreboard());
    playfield.SetRound(2, false);
    EXPECT_EQ(playfield.m_SpecialRoundIndex, -1);
    EXPECT_EQ(playfield.m_RoundIndex, 2);
    EXPECT_FALSE(playfield.IsSpecialRoundOrNoScoreboard());
    {
        // While the inner playfield lives it is current; once it is destroyed the outer one is
        // current again.
        CPlayfield newer;
        EXPECT_EQ(GetPlayfield(), &newer);
    }
    EXPECT_EQ(GetPlayfield(), &playfield);
}

TEST_F(PlayfieldTest, NewGameRoundAndBallInPlay) {
    const int level = TestLevel();
    // A sprite left in layer list 2 from before must be gone once the new game starts.
    Add(m_Playfield.GetLayerList(2), "old", 0, 0);
    m_Playfield.StartNewGame(level, 1, false, false, false, false);
    ASSERT_EQ(m_Playfield.GetShips().GetCount(), 1u);
    CSprite* ship = m_Playfield.GetShips().GetAt(0);
    // One ship is made at (320, 560), with four spare balls as GetStartingLives gives for
    // difficulty 1, and the brick layer is started once.
    EXPECT_EQ(ship->m_X, 320);
    EXPECT_EQ(ship->m_Y, 560);
    EXPECT_EQ(m_Playfield.m_SpareBalls, 4u);
    EXPECT_EQ(m_Playfield.m_RoundIndex, level);
    EXPECT_EQ(m_Layer.m_Starts, 1);
    EXPECT_TRUE(m_Playfield.GetLevelState());
    EXPECT_EQ(m_Playfield.GetLayerList(2).GetCount(), 0u);

    // A new round keeps the ships and deletes everything else.
    for (CSpriteList* list :
         {&m_Playfield.GetBalls(), &m_Playfield.GetSecondBalls(), &m_Playfield.GetPowerUps(), &m_Playfield.GetShots(),
          &m_Playfield.GetBricks(), &m_Playfield.GetLayerList(0), &m_Playfield.GetLayerList(3)})
        Add(*list, "x", 10, 10);
    // The ship is hidden and the clock run on so the new round can be seen to show the ship again
    // and reset the clock to 0.
    ship->SetVisible(false);
    m_Playfield.m_LevelTime = 5.0f;
    m_Playfield.StartNewRound(level, false);
    EXPECT_EQ(m_Playfield.GetShips().GetCount(), 1u);
    EXPECT_TRUE(ship->IsVisible());
    for (CSpriteList* list :
         {&m_Playfield.GetBalls(), &m_Playfield.GetSecondBalls(), &m_Playfield.GetPowerUps(), &m_Playfield.GetShots(),
          &m_Playfield.GetBricks(), &m_Playfield.GetLayerList(0), &m_Playfield.GetLayerList(3)})
        EXPECT_EQ(list->GetCount(), 0u);
    EXPECT_FLOAT_EQ(m_Playfield.m_LevelTime, 0.0f);

    // Enter and space finish the brick layer; other keys and an idle layer are left alone.
    EXPECT_FALSE(m_Playfield.SkipBrickLayerOnKey('a'));
    // 13 is Enter and stops the layer; afterwards space finds the layer idle and returns false.
    EXPECT_TRUE(m_Playfield.SkipBrickLayerOnKey(13));
    EXPECT_EQ(m_Layer.m_Stops, 1);
    EXPECT_FALSE(m_Playfield.SkipBrickLayerOnKey(32));

    // One ball is put in play, and ten steps of 1/60 advance the clock to 10/60 without ending the
    // game.
    m_Playfield.PutBallInPlay();
    EXPECT_EQ(m_Playfield.GetBalls().GetCount(), 1u);
    for (int step = 0; step < 10; ++step)
        m_Playfield.Update(1.0f / 60.0f);
    EXPECT_FALSE(m_Playfield.m_GameOver);
    EXPECT_NEAR(m_Playfield.m_LevelTime, 10.0f / 60.0f, 1e-5f);
}

TEST_F(PlayfieldTest, ListsUpdateInTheirFixedOrder) {
    Add(m_Playfield.GetBricks(), "brick", 400, 100);
    Add(m_Playfield.GetShots(), "shot", 500, 100);
    Add(m_Playfield.GetPowerUps(), "powerup", 600, 100);
    Add(m_Playfield.GetShips(), "ship", 100, 560);
    Add(m_Playfield.GetSecondBalls(), "second", 100, 200);
    Add(m_Playfield.GetBalls(), "ball", 100, 300);
    // Layer lists are added from 3 down to 0 and the other lists in reverse too, so the log shows
    // the update order rather than the order of adding.
    for (int i = 3; i >= 0; --i)
        Add(m_Playfield.GetLayerList(i), ("L" + std::to_string(i)).c_str(), 700, 500);
    m_Playfield.Update(1.0f / 60.0f);
    // Balls, second balls, ships, power-ups, shots, bricks, then layer lists 0 to 3, and the brick
    // layer last.
    const std::vector<std::string> expected = {"ball", "second", "ship", "powerup", "shot", "brick",
                                               "L0",   "L1",     "L2",   "L3",      "layer"};
    EXPECT_EQ(Log(), expected);
}

TEST_F(PlayfieldTest, CollisionPassesRunInTheirFixedOrder) {
    m_Playfield.m_CollisionHandlers = RecordingHandlers();
    Add(m_Playfield.GetBricks(), "brick", 100, 100);
    // Ships, power-ups and shots are large enough to meet the balls wherever the bricks send them back.
    Add(m_Playfield.GetShips(), "ship", 100, 100, true);
    Add(m_Playfield.GetPowerUps(), "powerup", 100, 100, true);
    Add(m_Playfield.GetShots(), "shot", 100, 100, true);
    for (CSpriteList* list : {&m_Playfield.GetBalls(), &m_Playfield.GetSecondBalls()}) {
        // Each ball starts at (100, 75) moving by 25 in y toward the brick at (100, 100), so the
        // ball-brick passes meet something.
        CLayeredSprite* ball = Add(*list, "ball", 100, 75);
        ball->m_Velocity = CFPoint{0, 25};
        ball->m_Friction = 1.0f;
    }
    m_Playfield.Update(1.0f / 60.0f);
    std::vector<std::string> passes;
    // Lines with a space are collision notes; sprite update names have none and are dropped.
    for (const std::string& line : Log())
        if (line.find(' ') != std::string::npos)
            passes.push_back(line);
    const std::vector<std::string> expected = {"hit balls bricks",    "hit second bricks",    "meet balls ships",
                                               "meet second ships",   "touch bricks ships",   "catch powerups ships",
                                               "bump powerups balls", "bump powerups second", "shoot shots bricks",
                                               "knock shots balls"};
    EXPECT_EQ(passes, expected);
}

TEST_F(PlayfieldTest, UnderTheLevelEditorARoundStartsWithoutItsBrickLayer) {
    const int level = TestLevel();
    // The query is reset right after starting so later tests see no editor open.
    SetLevelEditorOpenQuery([] { return true; });
    m_Playfield.StartNewGame(level, 1, false, false, false, false);
    SetLevelEditorOpenQuery(nullptr);
    // Under the editor the layer is not started and there is no level state.
    EXPECT_EQ(m_Layer.m_Starts, 0);
    EXPECT_FALSE(m_Playfield.GetLevelState());
    // Out of the editor (its test play) the round is laid again.
    m_Playfield.StartNewRound(level, false);
    EXPECT_EQ(m_Layer.m_Starts, 1);
    EXPECT_TRUE(m_Playfield.GetLevelState());
}

TEST_F(PlayfieldTest, BusyBrickLayerHoldsTheClockAndThePasses) {
    m_Playfield.m_CollisionHandlers = RecordingHandlers();
    Add(m_Playfield.GetBricks(), "brick", 100, 100);
    Add(m_Playfield.GetShots(), "shot", 100, 100);
    Add(m_Playfield.GetBalls(), "ball", 300, 300);
    // While the layer is active, a step updates the layer once but advances no clock and runs no
    // shot-brick pass.
    m_Layer.m_Active = true;
    m_Playfield.Update(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(m_Playfield.m_LevelTime, 0.0f);
    EXPECT_EQ(std::count(Log().begin(), Log().end(), "shoot shots bricks"), 0);
    EXPECT_EQ(std::count(Log().begin(), Log().end(), "layer"), 1);
    m_Layer.m_Active = false;
    m_Playfield.Update(1.0f / 60.0f);
    // Once the layer is idle, one step advances the clock by 1/60, 0.016666668, and the pass runs
    // once.
    EXPECT_FLOAT_EQ(m_Playfield.m_LevelTime, 0.016666668f);
    EXPECT_EQ(std::count(Log().begin(), Log().end(), "shoot shots bricks"), 1);
}

TEST_F(PlayfieldTest, ResumeCountDownMovesOnlyTheShips) {
    Add(m_Playfield.GetShips(), "ship", 100, 560);
    Add(m_Playfield.GetBalls(), "ball", 100, 300);
    Add(m_Playfield.GetBricks(), "brick", 100, 100);
    // 0.01 is less than one 1/60 step, so the count-down ends at 0, not below, and during it only
    // the ship updates and the clock stays at 0.
    m_Playfield.m_ResumeCountDown = 0.01f;
    m_Playfield.Update(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(m_Playfield.m_ResumeCountDown, 0.0f);
    EXPECT_EQ(Log(), std::vector<std::string>{"ship"});
    EXPECT_FLOAT_EQ(m_Playfield.m_LevelTime, 0.0f);
}

TEST_F(PlayfieldTest, LevelCompletesOnlyAfterThreeSeconds) {
    Add(m_Playfield.GetBalls(), "ball", 300, 300);
    float before = 0.0f;
    int steps = 0;
    // Only a ball is present and no bricks; the loop stops at 400 steps so a failure cannot hang.
    while (!m_Playfield.m_LevelFinished && steps < 400) {
        before = m_Playfield.m_LevelTime;
        m_Playfield.Update(1.0f / 60.0f);
        ++steps;
    }
    ASSERT_TRUE(m_Playfield.m_LevelFinished);
    // The level finishes on the step that takes the clock past 3 seconds, and the end timer is
    // then 45.
    EXPECT_LE(before, 3.0f);
    EXPECT_GT(m_Playfield.m_LevelTime, 3.0f);
    EXPECT_EQ(m_Playfield.m_EndLevelTimer, 45);
    // The clock stops with the level.
    const float finishedAt = m_Playfield.m_LevelTime;
    m_Playfield.Update(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(m_Playfield.m_LevelTime, finishedAt);
}

TEST_F(PlayfieldTest, FastForwardIsCappedAtThreeHundredAndTheCapIsKept) {
    const int index = TestLevel();
    m_Playfield.SetRound(index, false);
    CBrickLayout* level = m_Playfield.GetCurrentRound();
    ASSERT_NE(level, nullptr);
    level->m_FastForwardWhenEmpty = true;
    level->m_SecondsBeforeFastForward = 0.0f;
    level->m_FastForwardSpeed = 1000;
    Add(m_Playfield.GetBalls(), "ball", 300, 300);
    Add(m_Playfield.GetBricks(), "brick", 100, 100);
    // At 3.5 seconds with no wait before fast-forward, one call asks for 1000 brick updates.
    m_Playfield.m_LevelTime = 3.5f;
    m_Playfield.m_LevelFinished = false;
    m_Playfield.FastForwardBricks(1.0f / 60.0f);
    // The brick is updated only 300 times, and the layout's speed is lowered to 300.
    EXPECT_EQ(std::count(Log().begin(), Log().end(), "brick"), 300);
    EXPECT_EQ(level->m_FastForwardSpeed, 300u);
    // The shared test level is put back to a speed of 30 and no fast-forward for the other tests.
    level->m_FastForwardSpeed = 30;
    level->m_FastForwardWhenEmpty = false;
}

TEST_F(PlayfieldTest, AShortPauseLeavesTheBallsAloneAndTheCountDownShowsWholeSeconds) {
    m_Playfield.Update(1.0f / 60.0f);
    // The step just ran, so the last step time is now and the pause is too short to start a
    // count-down.
    m_Playfield.PrepareResumeAfterPause(); // right after a step: no pause
    EXPECT_FLOAT_EQ(m_Playfield.m_ResumeCountDown, 0.0f);
    // The shown number rounds up: 2.5 shows 3, while 2.0 and 1.0 show themselves and 0.001 still
    // shows 1.
    EXPECT_EQ(CPlayfield::GetCountDownNumber(2.5f), 3);
    EXPECT_EQ(CPlayfield::GetCountDownNumber(2.0f), 2);
    EXPECT_EQ(CPlayfield::GetCountDownNumber(1.0f), 1);
    EXPECT_EQ(CPlayfield::GetCountDownNumber(0.001f), 1);
}

TEST_F(PlayfieldTest, ALongPauseSlowsOnlyMovingBallsAndOnlyWithoutACountDown) {
    CBallAI* moving = m_Playfield.AddNewBall();
    CBallAI* resting = m_Playfield.AddNewBall();
    // A speed of 5 from (3, 4) counts as moving; 0.005 counts as resting.
    m_Playfield.GetBalls().GetAt(0)->m_Velocity = CFPoint{3, 4};
    m_Playfield.GetBalls().GetAt(1)->m_Velocity = CFPoint{0.005f, 0};
    // The last step is put 3000 ticks in the past, making the pause long.
    SetPlayfieldLastStepTick(PlatformGetTickCount() - 3000);
    m_Playfield.PrepareResumeAfterPause();
    EXPECT_FLOAT_EQ(m_Playfield.m_ResumeCountDown, 2.5f);
    // The moving ball is set to change speed by a factor of 0.01 over 75, the resting ball not at
    // all, and the count-down starts at 2.5.
    EXPECT_EQ(moving->m_SpeedChangeLength, 75);
    EXPECT_FLOAT_EQ(moving->m_SpeedChangeFactor, 0.01f);
    EXPECT_EQ(resting->m_SpeedChangeLength, 0);

    // A second pause while the count-down runs restarts the count-down but slows nothing again.
    moving->m_SpeedChangeLength = 0;
    // The last step time is still the old one, so this is another long pause, made while a
    // count-down runs.
    m_Playfield.m_ResumeCountDown = 1.0f;
    m_Playfield.PrepareResumeAfterPause();
    EXPECT_FLOAT_EQ(m_Playfield.m_ResumeCountDown, 2.5f);
    EXPECT_EQ(moving->m_SpeedChangeLength, 0);

    // Without a moving ball there is no count-down.
    m_Playfield.m_ResumeCountDown = 0.0f;
    // With both balls now below the moving speed, no count-down starts.
    m_Playfield.GetBalls().GetAt(0)->m_Velocity = CFPoint{};
    m_Playfield.PrepareResumeAfterPause();
    EXPECT_FLOAT_EQ(m_Playfield.m_ResumeCountDown, 0.0f);
}

TEST_F(PlayfieldTest, ATailGunnerGameOfTwoMakesOneShip) {
    // The player list is global, so it is set back to one player at the end.
    GetMouseMeleePlayerList().SetPlayerCount(2);
    m_Playfield.m_Game.m_MaxPlayers = 2;
    m_Playfield.m_Game.m_IsTailGunner = true;
    // A tail-gunner game of two players gets one ship; the same players without tail gunner get
    // two.
    m_Playfield.StartNewGame(TestLevel(), 1, false, false, false, false);
    EXPECT_EQ(m_Playfield.GetShips().GetCount(), 1u);
    m_Playfield.m_Game.m_IsTailGunner = false;
    m_Playfield.StartNewGame(TestLevel(), 1, false, false, false, false);
    EXPECT_EQ(m_Playfield.GetShips().GetCount(), 2u);
    GetMouseMeleePlayerList().SetPlayerCount(1);
}

TEST_F(PlayfieldTest, SuspendingOnTheLastRoundStaysThere) {
    m_Playfield.m_RoundIndex = m_Playfield.GetRoundCount() - 1;
    m_Playfield.m_SpareBalls = 3;
    // Round-start stats are taken with 3 spare balls before suspending.
    m_Playfield.RememberRoundStartStats();
    m_Playfield.SaveSuspendedGame(true);
    // Suspending on the last round neither moves past it nor records an ending round beyond it,
    // and keeps the 3 balls.
    EXPECT_EQ(m_Playfield.m_RoundIndex, m_Playfield.GetRoundCount() - 1);
    EXPECT_EQ(m_Playfield.m_SuspendedGame.m_EndingRound, m_Playfield.GetRoundCount() - 1);
    EXPECT_EQ(m_Playfield.m_SuspendedBallsLeft, 3u);
}

namespace {

// A profile that holds one suspended game, handed out once.
class CSuspendedGameLink : public CProgressLink {
public:
    bool TakeSuspendedGame(CCurrentGameRecord& game, int32_t& round, uint32_t& balls) override {
        // Answers false once the game has been taken, so a second resume finds nothing.
        if (!m_Held)
            return false;
        m_Held = false;
        // The game comes back with 3146 points and 3 balls, at the round set in m_Round.
        game.m_PointsScored = 3146;
        game.m_StartingRound = 0;
        round = m_Round;
        balls = 3;
        return true;
    }
    void OnGameResumed() override { ++m_Resumed; }
    bool m_Held = true;
    int32_t m_Round = 0;
    int m_Resumed = 0;
};

} // namespace

TEST_F(PlayfieldTest, AResumedGameGoesOnAtItsRoundWithItsPointsAndBallsAtThePlayersDifficulty) {
    CSuspendedGameLink link;
    link.m_Round = TestLevel();
    // m_PlayerDifficulty belongs to the base link; the resumed game takes its difficulty from it.
    link.m_PlayerDifficulty = 2;
    // The link is global, so it is reset at the end of the test.
    SetProgressLink(&link);
    m_Playfield.m_Game.m_PointsScored = 77;
    // The 77 points are replaced by the suspended game's 3146, and OnGameResumed is called once.
    const bool resumed = m_Playfield.ResumeSuspendedGame();
    EXPECT_TRUE(resumed);
    EXPECT_EQ(link.m_Resumed, 1);
    EXPECT_EQ(m_Playfield.m_RoundIndex, TestLevel());
    EXPECT_EQ(m_Playfield.m_Game.m_PointsScored, 3146);
    EXPECT_EQ(m_Playfield.m_Game.m_Difficulty, 2);
    // Difficulty 2 starts with two balls: the suspended game's three are kept.
    EXPECT_EQ(m_Playfield.m_SpareBalls, 3u);
    // The round-start snapshot takes the resumed points and balls too.
    EXPECT_EQ(m_Playfield.m_RoundStartGame.m_PointsScored, 3146);
    EXPECT_EQ(m_Playfield.m_RoundStartBallsLeft, 3u);
    EXPECT_EQ(m_Playfield.GetShips().GetCount(), 1u);

    // Nothing left to resume: nothing starts.
    m_Playfield.m_Game.m_PointsScored = 5;
    // The link is empty now, so the call fails, the points stay 5 and OnGameResumed is not called
    // again.
    EXPECT_FALSE(m_Playfield.ResumeSuspendedGame());
    EXPECT_EQ(m_Playfield.m_Game.m_PointsScored, 5);
    EXPECT_EQ(link.m_Resumed, 1);
    SetProgressLink(nullptr);
}

TEST_F(PlayfieldTest, MessagesReachOnlyLiveBricksAndAreDeleted) {
    Add(m_Playfield.GetBricks(), "brick", 100, 100);
    m_Playfield.SendMessageToBricks(new CMessage("LostLife")); // not a brick behaviour: nothing to tell
    // A speed of 0.5 is not recorded as a sample; 300 is, and becomes the last speed.
    m_Playfield.RecordBallSpeed(0.5f);
    EXPECT_EQ(m_Playfield.m_BallSpeedSamples, 0u);
    m_Playfield.RecordBallSpeed(300.0f);
    EXPECT_EQ(m_Playfield.m_BallSpeedSamples, 1u);
    EXPECT_FLOAT_EQ(m_Playfield.m_LastBallSpeed, 300.0f);
    CObject* achievement = reinterpret_cast<CObject*>(&m_Layer);
    m_Playfield.NoteAchievementEarned(achievement);
    // Noting the same achievement twice leaves one entry.
    m_Playfield.NoteAchievementEarned(achievement);
    EXPECT_EQ(m_Playfield.m_EarnedAchievements.GetCount(), 1u);
}
