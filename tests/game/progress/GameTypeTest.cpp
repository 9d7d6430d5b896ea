// Tests of the game types and the tail gunner over a playfield stand-in: the gun pick-ups, the fan of laser
// shots, the fire action and cooldown, the choice of ball and the aim when the pointer sits on the ball.
#include "game/progress/GameType.h"
#include "engine/app/MouseMeleePlayerList.h"
#include "game/progress/Stats.h"
#include "tests/game/progress/ProgressFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// One degree in radians; the fan spacing below is written in multiples of it.
constexpr float kDegree = 0.017453292f;

// The gunner's world for these tests: queries answer from the fields below, and every shot, sound
// and drawing is recorded for the checks.
class CTestWorld : public CTailGunnerWorld {
public:
    int GetBallCount() override { return static_cast<int>(m_Balls.size()); }
    CBallAI* GetBall(int index) override { return m_Balls[static_cast<size_t>(index)]; }
    CFPoint GetBallPosition(CBallAI*) override { return m_BallPosition; }
    bool IsBallHeldByShip(CBallAI*) override { return m_Held; }
    // Action 0 is fire and 1 recall, as Step sets them; asking about the previous step lets the
    // gunner tell a fresh press from a held button.
    bool IsGunnerActionDown(int action, bool previousStep) override {
        return (previousStep ? m_Previous : m_Now)[action];
    }
    CFPoint GetGunnerMousePosition() override { return m_Mouse; }
    // Stores the position the gunner writes back, which is how TheMouseStaysInThePlayArea sees the
    // clamp.
    void SetGunnerMousePosition(const CFPoint& position) override { m_Mouse = position; }
    void LaunchShot(const CTailGunnerShot& shot) override { m_Shots.push_back(shot); }
    void PlayAudio(int32_t audioIndex) override { m_Sounds.push_back(audioIndex); }
    // Only the arguments are kept and nothing is drawn, so the frame may be null.
    void DrawSequenceFrame(CFrameInterface*, int32_t sequence, float fraction, float x, float y) override {
        m_Drawn.push_back({sequence, fraction, x, y});
    }

    // One playfield step: the game type's update, then the ball's, with the fire action as given.
    void Step(CTailGunner& gunner, bool fire, bool recall = false) {
        // The current state moves to previous before the new one is set; without this shift
        // previous would stay up, and fire held across steps would read as a new press each step.
        m_Previous[0] = m_Now[0];
        m_Previous[1] = m_Now[1];
        m_Now[0] = fire;
        m_Now[1] = recall;
        // The game type updates before each ball, in the order of one playfield step.
        gunner.Update();
        for (CBallAI* ball : m_Balls)
            gunner.OnBallUpdate(ball);
    }

    struct CDrawn {
        int32_t m_Sequence;
        float m_Fraction;
        float m_X;
        float m_Y;
    };
    // Every ball reports m_BallPosition and m_Held, whichever ball is asked about.
    std::vector<CBallAI*> m_Balls;
    CFPoint m_BallPosition{300.0f, 400.0f};
    // Straight above the ball at (300, 400), with y growing downward, so the default aim is up.
    CFPoint m_Mouse{300.0f, 100.0f};
    bool m_Held = false;
    bool m_Now[2] = {false, false};
    bool m_Previous[2] = {false, false};
    std::vector<CTailGunnerShot> m_Shots;
    std::vector<int32_t> m_Sounds;
    std::vector<CDrawn> m_Drawn;
};

class TailGunnerTest : public ::testing::Test {
protected:
    // Defaults, then Reset; shot sound 3 lets the tests check that every shot plays it.
    void SetUp() override {
        m_Gunner.SetDefaults();
        m_Gunner.Reset();
        m_Gunner.m_ShotSound = 3;
        m_World.m_Balls = {m_BallA, m_BallB};
        // The gunner finds its world through this global, cleared in TearDown so it is never left
        // pointing at a finished test's world.
        SetTailGunnerWorld(&m_World);
    }
    void TearDown() override { SetTailGunnerWorld(nullptr); }

    // Radians with y downward: straight up is -π/2 and straight right is 0.
    float ShotAngle(const CTailGunnerShot& shot) const { return std::atan2(shot.m_Velocity.y, shot.m_Velocity.x); }

    CTailGunner m_Gunner;
    CTestWorld m_World;
    // Balls are only names to the gunner: any two distinct addresses serve.
    int m_BallStorage[2] = {0, 0};
    CBallAI* const m_BallA = reinterpret_cast<CBallAI*>(&m_BallStorage[0]);
    CBallAI* const m_BallB = reinterpret_cast<CBallAI*>(&m_BallStorage[1]);
};

} // namespace

TEST_F(TailGunnerTest, SevenLaserGunsFanThirteenShotsAndNoMore) {
    // Ten pick-ups of gun 0 stop at seven lasers; a single pick-up already gives two, so the
    // gunner starts from one.
    for (int i = 0; i < 10; ++i)
        m_Gunner.CollectGun(0);
    EXPECT_EQ(m_Gunner.GetLaserCount(), 7u);
    // A step with fire up first, so the next step sees a press.
    m_World.Step(m_Gunner, false);
    m_World.Step(m_Gunner, true);
    // Seven lasers fan 13 shots and two lasers 3, all from the one ball the gunner uses even with
    // two balls in the world.
    ASSERT_EQ(m_World.m_Shots.size(), 13u);
    EXPECT_EQ(m_World.m_Sounds, std::vector<int32_t>(13, 3));
    const float up = std::atan2(-1.0f, 0.0f);
    for (size_t i = 0; i < 13; ++i) {
        const CTailGunnerShot& shot = m_World.m_Shots[i];
        EXPECT_EQ(shot.m_Kind, CTailGunnerShot::kLaser);
        // Spaced 10 degrees and centred on the aim: shot 0 is 60 degrees left of up, shot 6
        // straight up, shot 12 60 degrees right.
        EXPECT_NEAR(ShotAngle(shot), up + (static_cast<float>(i) - 6.0f) * 10.0f * kDegree, 1e-4f);
        // The speed is the default 500 per second, taken per 1/60 s step.
        EXPECT_NEAR(std::hypot(shot.m_Velocity.x, shot.m_Velocity.y), 500.0f / 60.0f, 1e-4f);
        // The rotation is the shot's angle turned a quarter turn and wrapped into one turn by
        // fmod.
        EXPECT_NEAR(shot.m_Rotation, std::fmod(ShotAngle(shot) + 2.0f * 3.14159265f + 1.5707964f, 6.2831855f), 1e-4f);
    }
}

TEST_F(TailGunnerTest, TwoLasersShootThreeShotsTenDegreesApart) {
    m_Gunner.CollectGun(0);
    ASSERT_EQ(m_Gunner.GetLaserCount(), 2u);
    m_World.m_Mouse = CFPoint(400.0f, 400.0f); // straight to the right of the ball
    m_World.Step(m_Gunner, true);
    ASSERT_EQ(m_World.m_Shots.size(), 3u);
    // Mouse (400, 400) less ball (300, 400) gives (100, 0), angle 0, so the three shots sit at
    // -10, 0 and 10 degrees.
    EXPECT_NEAR(ShotAngle(m_World.m_Shots[0]), -10.0f * kDegree, 1e-4f);
    EXPECT_NEAR(ShotAngle(m_World.m_Shots[1]), 0.0f, 1e-4f);
    EXPECT_NEAR(ShotAngle(m_World.m_Shots[2]), 10.0f * kDegree, 1e-4f);
}

TEST_F(TailGunnerTest, ABigGunHalvesTheIntervalAndALaserGunKeepsIt) {
    // Reset follows the change; the halved interval of 1 s below shows the gunner started from 2
    // s.
    m_Gunner.m_SecondsBetweenShots = 2.0f;
    m_Gunner.Reset();
    m_Gunner.CollectGun(1);
    EXPECT_EQ(m_Gunner.GetLaserCount(), 0u);
    // One big-gun pick-up gives level 2 and clears the lasers to 0.
    EXPECT_EQ(m_Gunner.GetBigGunLevel(), 2u);
    EXPECT_EQ(m_Gunner.GetGunKind(), CTailGunner::kGunBigGun);
    EXPECT_FLOAT_EQ(m_Gunner.GetCurrentInterval(), 1.0f);
    m_Gunner.CollectGun(1);
    // A second big gun does not halve the interval again.
    EXPECT_FLOAT_EQ(m_Gunner.GetCurrentInterval(), 1.0f);
    m_World.Step(m_Gunner, true);
    ASSERT_EQ(m_World.m_Shots.size(), 1u);
    EXPECT_EQ(m_World.m_Shots[0].m_Kind, CTailGunnerShot::kBigGunMissile);
    // A laser pick-up switches back to lasers, one of them, drops the big gun to 0 and keeps the 1
    // s interval.
    m_Gunner.CollectGun(0);
    EXPECT_EQ(m_Gunner.GetLaserCount(), 1u);
    EXPECT_EQ(m_Gunner.GetBigGunLevel(), 0u);
    EXPECT_EQ(m_Gunner.GetGunKind(), CTailGunner::kGunLasers);
    EXPECT_FLOAT_EQ(m_Gunner.GetCurrentInterval(), 1.0f);
    // A stinger pick-up also lands at level 2 and leaves the interval alone.
    m_Gunner.CollectGun(2);
    EXPECT_EQ(m_Gunner.GetStingerLevel(), 2u);
    EXPECT_EQ(m_Gunner.GetGunKind(), CTailGunner::kGunStinger);
    EXPECT_FLOAT_EQ(m_Gunner.GetCurrentInterval(), 1.0f);
    m_Gunner.CollectGun(7); // another accessory
    EXPECT_EQ(m_Gunner.GetGunKind(), CTailGunner::kGunStinger);
}

TEST_F(TailGunnerTest, HoldingFireShootsOnceAndTheNextPressWaitsForTheCooldown) {
    m_Gunner.m_SecondsBetweenShots = 0.5f; // 30 steps
    m_Gunner.Reset();
    // One ball, so each shot fired is a single shot.
    m_World.m_Balls = {m_BallA};
    m_World.Step(m_Gunner, true);
    EXPECT_EQ(m_World.m_Shots.size(), 1u);
    // Forty held steps, longer than the cooldown, still fire nothing: a shot needs a new press.
    for (int i = 0; i < 40; ++i)
        m_World.Step(m_Gunner, true);
    EXPECT_EQ(m_World.m_Shots.size(), 1u) << "held";
    m_World.Step(m_Gunner, false);
    // Release then press, 42 steps after the first shot and so past the 30-step cooldown.
    m_World.Step(m_Gunner, true);
    EXPECT_EQ(m_World.m_Shots.size(), 2u) << "pressed again after the cooldown";
    // Five presses within ten steps, all inside the new cooldown, add nothing.
    for (int i = 0; i < 5; ++i) {
        m_World.Step(m_Gunner, false);
        m_World.Step(m_Gunner, true);
    }
    EXPECT_EQ(m_World.m_Shots.size(), 2u) << "pressed during the cooldown";
    EXPECT_GT(m_Gunner.GetCooldown(), 0.0f);
    // With the ball held, a press long after the cooldown still fires nothing.
    m_World.m_Held = true;
    for (int i = 0; i < 40; ++i)
        m_World.Step(m_Gunner, false);
    m_World.Step(m_Gunner, true);
    EXPECT_EQ(m_World.m_Shots.size(), 2u) << "the ball is held by a ship";
}

TEST_F(TailGunnerTest, WithoutABallTheGunWaitsForOne) {
    // With no ball the press is lost; the gunner takes ball B on the next step without any input.
    m_World.m_Balls.clear();
    m_World.Step(m_Gunner, true);
    EXPECT_EQ(m_Gunner.GetGunnerBall(), nullptr);
    EXPECT_TRUE(m_World.m_Shots.empty());
    m_World.m_Balls = {m_BallB};
    m_World.Step(m_Gunner, false);
    EXPECT_EQ(m_Gunner.GetGunnerBall(), m_BallB);
    m_World.m_Balls = {m_BallA, m_BallB};
    // Recall moves from B, the last of the list, to A at its start.
    m_World.Step(m_Gunner, false, true);
    EXPECT_EQ(m_Gunner.GetGunnerBall(), m_BallA) << "the recall action moves on, wrapping round";
    // Recall still down on the next step counts as held and does not move again.
    m_World.Step(m_Gunner, false, true);
    EXPECT_EQ(m_Gunner.GetGunnerBall(), m_BallA) << "held, not pressed again";
}

TEST_F(TailGunnerTest, ThePointerOnTheBallKeepsTheLastAim) {
    m_World.m_Balls = {m_BallA};
    // Mouse 100 below the ball gives the aim (0, 1), of length one.
    m_World.m_Mouse = CFPoint(300.0f, 500.0f);
    m_World.Step(m_Gunner, false);
    EXPECT_FLOAT_EQ(m_Gunner.GetAim().y, 1.0f);
    // The pointer on the ball gives a zero offset, so the aim stays (0, 1) and the shot goes down
    // at full speed with no NaN.
    m_World.m_Mouse = m_World.m_BallPosition;
    m_World.Step(m_Gunner, true);
    EXPECT_FLOAT_EQ(m_Gunner.GetAim().x, 0.0f);
    EXPECT_FLOAT_EQ(m_Gunner.GetAim().y, 1.0f);
    ASSERT_EQ(m_World.m_Shots.size(), 1u);
    EXPECT_TRUE(std::isfinite(m_World.m_Shots[0].m_Velocity.x));
    EXPECT_NEAR(m_World.m_Shots[0].m_Velocity.y, 500.0f / 60.0f, 1e-4f);
}

TEST_F(TailGunnerTest, TheMouseStaysInThePlayArea) {
    // From these two cases: x is held between 11 and 626 and y is raised to at least 10, while a y
    // of 700 is left as it is.
    m_World.m_Mouse = CFPoint(2.0f, -30.0f);
    m_World.Step(m_Gunner, false);
    EXPECT_FLOAT_EQ(m_World.m_Mouse.x, 11.0f);
    EXPECT_FLOAT_EQ(m_World.m_Mouse.y, 10.0f);
    m_World.m_Mouse = CFPoint(900.0f, 700.0f);
    m_World.Step(m_Gunner, false);
    EXPECT_FLOAT_EQ(m_World.m_Mouse.x, 626.0f);
    EXPECT_FLOAT_EQ(m_World.m_Mouse.y, 700.0f);
}

TEST_F(TailGunnerTest, TheOverlayShowsReloadAndAim) {
    // Sequences 5 and 6 tell the cursor and the ball overlay apart in the recorded draws.
    m_Gunner.m_Cursor = 5;
    m_Gunner.m_BallOverlaySequence = 6;
    m_World.m_Balls = {m_BallA};
    m_World.m_BallPosition = CFPoint(100.4f, 200.6f);
    m_World.m_Mouse = CFPoint(100.4f, 300.6f); // straight down: a quarter turn
    m_World.Step(m_Gunner, true);
    // A null frame is enough, since the world only records the call.
    m_Gunner.DrawOverlay(nullptr);
    ASSERT_EQ(m_World.m_Drawn.size(), 2u);
    EXPECT_EQ(m_World.m_Drawn[0].m_Sequence, 5);
    // The cursor's fraction is 1/60 after the step that fired.
    EXPECT_NEAR(m_World.m_Drawn[0].m_Fraction, 1.0f - (1.0f - 1.0f / 60.0f), 1e-4f);
    EXPECT_EQ(m_World.m_Drawn[1].m_Sequence, 6);
    // Straight down is a quarter turn, so the aim fraction is 0.25.
    EXPECT_NEAR(m_World.m_Drawn[1].m_Fraction, 0.25f, 1e-4f);
    // The overlay is placed at the ball's position rounded: 100.4 to 100 and 200.6 to 201.
    EXPECT_FLOAT_EQ(m_World.m_Drawn[1].m_X, 100.0f);
    EXPECT_FLOAT_EQ(m_World.m_Drawn[1].m_Y, 201.0f);
    m_World.m_Balls.clear();
    m_World.m_Drawn.clear();
    m_Gunner.DrawOverlay(nullptr);
    EXPECT_EQ(m_World.m_Drawn.size(), 1u) << "only the cursor without a ball";
}

TEST_F(ProgressTest, GameTypesLoadFromTheirList) {
    // Spread angle and seconds between shots come from the file; the shot speed, not in the file,
    // stays at 500.
    PutResource("Tail.GameType.txt", "CTailGunner\r\n{\r\n\tMaximum Players=2\r\n\tSpread Angle=0.2\r\n"
                                     "\tSeconds Between Shots=3\r\n}\r\n");
    PutResource("Wrong.GameType.txt", "CWinStats\r\n{\r\n}\r\n");
    DeclareLists();
    CGameTypeArray& types = GetGameTypeArray();
    ASSERT_EQ(types.GetCount(), 3);
    const CGameType* quest = types.GetAt(types.Find("Quest"));
    ASSERT_NE(quest, nullptr);
    // "Quest" is found though this test writes no file for it, and it gives each player an own
    // score and may unlock levels.
    EXPECT_TRUE(quest->m_EachPlayerHasOwnScore);
    EXPECT_TRUE(quest->m_AllowedToUnlockLevels);
    auto* tail = dynamic_cast<CTailGunner*>(types.GetAt(types.Find("Tail")));
    ASSERT_NE(tail, nullptr);
    EXPECT_EQ(tail->m_MaximumPlayers, 2u);
    EXPECT_FLOAT_EQ(tail->m_SpreadAngle, 0.2f);
    EXPECT_FLOAT_EQ(tail->m_ShotSpeed, 500.0f);
    EXPECT_FLOAT_EQ(tail->GetCurrentInterval(), 3.0f) << "the interval in force is the file's from the start";
    tail->Reset();
    EXPECT_FLOAT_EQ(tail->GetCurrentInterval(), 3.0f);
    // Load errors are reported instead of fatal only between these two calls, so looking up
    // "Wrong" gives null and a message naming CWinStats.
    types.SetFatalOnLoadError(false);
    EXPECT_EQ(types.GetAt(types.Find("Wrong")), nullptr);
    EXPECT_STREQ(types.GetLastError().GetText(), "File contains invalid class type of CWinStats");
    types.SetFatalOnLoadError(true);
    // With no game type chosen in this test, the current one is "Quest".
    EXPECT_EQ(GetCurrentGameType(), quest);
}

// Which ship each mouse flies: the profile's in a game type for one player; with several players the ship its
// own player chose when every player has a ship and a ball, else the first player's (the other aims the ball).
TEST_F(ProgressTest, EachMouseFliesTheShipOfItsPlayerOrOfTheOnlyPilot) {
    PutResource("Competitive.GameType.txt", "CGameType\r\n{\r\n\tMaximum Players=2\r\n"
                                            "\tEach Player Has Own Ball=1\r\n}\r\n");
    PutResource("Tail.GameType.txt", "CTailGunner\r\n{\r\n\tMaximum Players=2\r\n}\r\n");
    DeclareLists();
    // A profile with ship art 7, made current, so a type for one player flies 7.
    auto* profile = new CPlayerStats;
    profile->SetDefaults();
    profile->m_ShipArt = 7;
    GetStats()->AddPlayer(profile);
    GetStats()->SetCurrentPlayer(0);
    CMouseMeleePlayerList& players = GetMouseMeleePlayerList();
    // Two mouse players choosing ships 3 and 5; the cases below read which ship each mouse gets.
    players.SetPlayerCount(2);
    players.GetAt(0)->m_Ship = 3;
    players.GetAt(1)->m_Ship = 5;
    // Quest gives the profile's 7 to both mice; Competitive, with a ball per player, gives each
    // mouse its own player's ship and mouse 2, which has no player, 0; Tail gives both mice the
    // first player's 3.
    const struct {
        const char* m_Type;
        int m_Mouse;
        int32_t m_Ship;
    } cases[] = {
        {"Quest", 0, 7},       {"Quest", 1, 7}, {"Competitive", 0, 3}, {"Competitive", 1, 5},
        {"Competitive", 2, 0}, {"Tail", 0, 3},  {"Tail", 1, 3},
    };
    for (const auto& c : cases) {
        // Only the game type changes between cases; the players and the profile stay as set.
        CStats::GetInstance().GetCurrentGameStats().m_GameType = GetGameTypeArray().Find(c.m_Type);
        EXPECT_EQ(GetPlayerShipForMouse(c.m_Mouse), c.m_Ship) << c.m_Type << " mouse " << c.m_Mouse;
    }
    // The mouse player list outlives the test, so its ships and player count are put back.
    players.GetAt(0)->m_Ship = 0;
    players.GetAt(1)->m_Ship = 0;
    players.SetPlayerCount(1);
}
