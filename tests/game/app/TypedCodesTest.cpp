// The game's typed codes typed into a registry of their own: the tokens and the order of registration, matching
// without regard to case, the crazy points display, the codes that move the first ball, the top-rank amount,
// rings on a short set, and slow motion's count of steps.
#include "game/app/TypedCodes.h"

#include "engine/app/Keyboard.h"
#include "engine/object/FunctionCommandRegistry.h"
#include "engine/object/PerformanceMonitor.h"
#include "game/hud/ZuzEZivadoDisplay.h"
#include "game/play/ProgressLink.h"
#include "game/play/ship/PlayerAI.h"
#include "game/progress/Stats.h"
#include "tests/TestFolder.h"
#include "tests/game/menus/FixedFont.h"
#include "tests/game/play/BallTestWorld.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

// The ball test world's stand-in for the UI layout; this program's one definition of its class.
static void RegisterTestUILayout() {
    // Binds the integer property "Kids/Kids Bumper Thickness" to m_KidsBumperThickness, so the
    // ball world can read it by name.
    CTestUILayout::SGetClassInfo()->AddProperty(new CIntProperty("Kids/Kids Bumper Thickness",
                                                                 PROPERTY_MEMBER(CTestUILayout, m_KidsBumperThickness),
                                                                 kPropertyNormal, 0, nullptr, 0, 0));
}
// Registers the class under CObject, with RegisterTestUILayout run to add its property.
IMPLEMENT_CLASS_INFO(CTestUILayout, CObject::SGetClassInfo(), 1.0f, false, RegisterTestUILayout);

namespace {

// The selected set as the codes see it: a number of rounds, and which of them were asked for.
class CCountingLink : public CProgressLink {
public:
    int GetRoundCount() override { return m_Rounds; }
    // Returns no layout and only records which index was asked for; the ring tests can then see
    // which rounds a code visits without building any.
    CBrickLayout* GetRound(int index) override {
        m_Asked.push_back(index);
        return nullptr;
    }
    int m_Rounds = 0;
    std::vector<int> m_Asked;
};

class TypedCodesTest : public ::testing::Test {
protected:
    // Each test gets a fresh registry with every code registered, and the display and progress
    // link are installed as globals. The game switches are reset so that toggles made by an
    // earlier test do not carry over.
    void SetUp() override {
        RegisterTypedCodes(m_Registry);
        SetZuzEZivado(&m_Display);
        m_Display.SetBox({0, 0}, {1000, 1000});
        SetProgressLink(&m_Link);
        GetGameSwitches() = CGameSwitches();
    }
    // The globals are cleared before the fixture members they point to are destroyed. The keys
    // pressed by the slow-motion test are released because the keyboard state outlives the test.
    void TearDown() override {
        SetZuzEZivado(nullptr);
        SetProgressLink(nullptr);
        GetGameSwitches() = CGameSwitches();
        for (int key : {29, 42, 56})
            GetKeyboard().OnKeyUp(key);
    }

    void Type(const std::string& text) {
        // Each character goes through unsigned char, so bytes above 127 reach OnTypedChar as
        // non-negative values.
        for (unsigned char c : text)
            m_Registry.OnTypedChar(c);
    }

    bool DisplayHas(const char* text) {
        // A line only counts when the whole of it compares equal; a prefix does not match.
        for (int i = 0; i < m_Display.GetLineCount(); ++i)
            if (m_Display.GetLine(i).Compare(CJString(text)) == 0)
                return true;
        return false;
    }

    CFunctionCommandRegistry m_Registry;
    CBallTestWorld m_World;
    CCountingLink m_Link;
    CFixedFont m_Font{10, 10};
    CZuzEZivadoDisplay m_Display{&m_Font, &m_Font, &m_Font};
};

TEST_F(TypedCodesTest, TwentyNineCodesNewestFirstWithTheCursorKeyInPlaceOfItsToken) {
    std::vector<std::string> codes;
    // The registry keeps its codes newest first, so the front of this list is the last code
    // registered.
    for (const CTypedCodeEntry* entry = m_Registry.GetFirstEntry(); entry != nullptr; entry = entry->m_Next)
        codes.emplace_back(entry->m_CodeText.GetText());
    ASSERT_EQ(codes.size(), 29u);
    EXPECT_EQ(codes.front(), "ProbeClearDistinctions");
    EXPECT_EQ(codes.back(), "TrickUpended");
    EXPECT_EQ(codes[14], "tracetype");
    // The code list stores the cursor key as a single byte where the typed token would be.
    EXPECT_EQ(codes[10], "LBAY\x0BXA");
    // Six of the registered codes contain a token that was replaced in this way.
    EXPECT_EQ(m_Registry.GetSubstitutionCount(), 6u);
    EXPECT_TRUE(m_Registry.IsEnabled());
}

TEST_F(TypedCodesTest, CrazyPointsShowFiftySevenTimesThePointsInAnyCaseAndTypedAgainNormal) {
    Type("trickolmo");
    EXPECT_TRUE(DisplayHas("Crazy points display"));
    // 100 points are shown as 57 × 100 = 5,700, while the score itself stays at 100.
    m_World.m_Playfield.AddScore(-1, 100);
    EXPECT_TRUE(DisplayHas("5,700 Points"));
    EXPECT_EQ(m_World.m_Playfield.GetScore(), 100);
    // Typing the same code in capitals matches too, and it turns the display back off.
    Type("TRICKOLMO");
    EXPECT_TRUE(DisplayHas("Normal points display"));
    EXPECT_EQ(GetGameSwitches().m_PointsDisplayMultiplier, 1);
}

TEST_F(TypedCodesTest, TheLeftTokenIsTheCursorKeyNotItsLetters) {
    // Typing the letters of the token does not match the code; only the single byte does.
    Type("LBAY[LEFT]XA");
    EXPECT_FALSE(DisplayHas("All assets loaded"));
    Type("lbay\x0bxa");
    EXPECT_TRUE(DisplayHas("All assets loaded"));
}

TEST_F(TypedCodesTest, ControlsReversedOnTheFirstShipInMixedCase) {
    CTestShipInput input;
    CSprite* ship = m_World.AddShip(320.0f, 500.0f, &input);
    // The effect lands on the AI of the first ship added.
    Type("trickUPENDED");
    EXPECT_TRUE(GetPlayerAI(ship)->m_Mirror);
    EXPECT_TRUE(DisplayHas("Controls reversed"));
    Type("TrickUpended");
    EXPECT_FALSE(GetPlayerAI(ship)->m_Mirror);
}

TEST_F(TypedCodesTest, TheFirstBallLeavesSidewaysAtItsSpeed) {
    struct Case {
        const char* code;
        float vx;
    };
    for (const Case& c : {Case{"probenextx", 5.0f}, Case{"probeprev", -5.0f}}) {
        // The ball starts at (3, -4), a speed of sqrt(9 + 16) = 5. The code sends it along x at
        // that speed, with y set to 0.02.
        CSprite* ball = m_World.AddBall(300.0f, 300.0f, 3.0f, -4.0f);
        Type(c.code);
        EXPECT_FLOAT_EQ(ball->m_Velocity.x, c.vx) << c.code;
        EXPECT_FLOAT_EQ(ball->m_Velocity.y, 0.02f) << c.code;
        // The balls are removed so that the next case's ball is the first ball again.
        m_World.m_Playfield.GetBalls().DeleteAll();
    }
    // Without a ball nothing happens to balls.
    Type("probenextx");
}

TEST_F(TypedCodesTest, EndUsFastPutsTheFirstBallAtTheBottomEdge) {
    CSprite* ball = m_World.AddBall(300.0f, 300.0f, 3.0f, -4.0f);
    Type("endusfast");
    // Both the float position and the integer coordinates are set.
    EXPECT_FLOAT_EQ(ball->m_Position.x, 320.0f);
    EXPECT_FLOAT_EQ(ball->m_Position.y, 600.0f);
    EXPECT_EQ(ball->m_X, 320);
    EXPECT_EQ(ball->m_Y, 600);
}

TEST(TypedCodesRankTest, TheTopRankIsElevenHundredPoints) {
    struct Case {
        uint32_t points;
        int32_t added;
    };
    // 0 points need 1100, 1099 need 1, and anything at or above 1100 needs 0, never a negative
    // amount.
    for (const Case& c : {Case{0, 1100}, Case{1099, 1}, Case{1100, 0}, Case{5000, 0}})
        EXPECT_EQ(GetExperienceToTopRank(c.points), c.added) << c.points;
}

// The current player's experience points, in a child process whose statistics live in a folder of their own.
void RunRankChecks(CFunctionCommandRegistry& registry, CZuzEZivadoDisplay& display, const std::string& folder) {
    // The child process cannot report gtest assertions to the parent, so a failure prints its name
    // and exits with 3 instead of 0. _Exit skips destructors and atexit handlers.
    auto check = [](bool condition, const char* what) {
        if (!condition) {
            std::fprintf(stderr, "FAILED: %s\n", what);
            std::_Exit(3);
        }
    };
    auto has = [&display](const char* text) {
        for (int i = 0; i < display.GetLineCount(); ++i)
            if (display.GetLine(i).Compare(CJString(text)) == 0)
                return true;
        return false;
    };
    auto type = [&registry](const char* text) {
        for (const char* c = text; *c; ++c)
            registry.OnTypedChar(static_cast<unsigned char>(*c));
    };
    // Moves into the test folder, so the statistics this child writes stay out of the parent's
    // working folder.
    check(chdir(folder.c_str()) == 0, "chdir");
    // Adds the difference to 1099, whatever the stored points were, so the start is exactly 1099.
    AddExperiencePoints(1099 - static_cast<int32_t>(GetCurrentPlayerExperiencePoints()));
    check(GetCurrentPlayerExperiencePoints() == 1099, "1099 points to start with");
    type("probetopstep");
    check(GetCurrentPlayerExperiencePoints() == 1100, "one point added");
    check(has("Rank Increased"), "Rank Increased");
    type("ProbeTopStep");
    check(GetCurrentPlayerExperiencePoints() == 1100, "nothing added at 1100");
    check(has("Rank Already High"), "Rank Already High");
    type("probelowstep");
    check(GetCurrentPlayerExperiencePoints() == 0, "points back to 0");
    check(has("Rank Minimized"), "Rank Minimized");
    std::_Exit(0);
}

TEST_F(TypedCodesTest, TheTopRankCodeAddsWhatIsMissingUpToElevenHundredAndTheLowOneTakesAll) {
    CTestFolder folder;
    // Runs the checks in a child process, which leaves the statistics of this process untouched;
    // only exit code 0 passes.
    EXPECT_EXIT(RunRankChecks(m_Registry, m_Display, folder.GetPath()), ::testing::ExitedWithCode(0), "");
}

TEST_F(TypedCodesTest, RingsOfTwoRoundsFromTheThirdOnRecordNothingButStillSay) {
    m_Link.m_Rounds = 2;
    // With 2 rounds there is no third round for the code to visit, so it asks for none, yet the
    // message still appears.
    Type("ProbeHasLoops");
    EXPECT_TRUE(m_Link.m_Asked.empty());
    EXPECT_TRUE(DisplayHas("All but 2 levels ring collected"));
    m_Link.m_Rounds = 1;
    Type("probefreeuptail");
    EXPECT_TRUE(DisplayHas("Last Checkpoints Unlocked"));
}

TEST_F(TypedCodesTest, SlowMotionRunsEveryFifthStepAndWithCtrlEveryTenth) {
    float step = 1.0f / 60.0f;
    // With slow motion off, every call lets the step run.
    EXPECT_TRUE(RunSlowMotion(step));
    GetKeyboard().OnKeyDown(42);
    GetKeyboard().OnKeyDown(56);
    // Switched off, the keys change nothing.
    EXPECT_TRUE(RunSlowMotion(step));
    // From here on, a run of N calls returns false N-1 times and then true. After the true call
    // the step is back at 1/60 and the stored time is reset to 0.
    Type("creepspeed");
    EXPECT_TRUE(GetGameSwitches().m_SlowMotion);
    for (int run : {5, 10}) {
        // Key 29 is held only for the ten-call run.
        if (run == 10)
            GetKeyboard().OnKeyDown(29);
        for (int call = 1; call < run; ++call) {
            // The step is passed by reference, so it is reset before each call.
            step = 1.0f / 60.0f;
            EXPECT_FALSE(RunSlowMotion(step)) << run << " " << call;
        }
        step = 1.0f / 60.0f;
        EXPECT_TRUE(RunSlowMotion(step)) << run;
        EXPECT_FLOAT_EQ(step, 1.0f / 60.0f);
        EXPECT_EQ(GetGameSwitches().m_SlowMotionTime, 0.0f);
    }
}

TEST_F(TypedCodesTest, SwitchesThatToggleAndSwitchesThatOnlyTurnOn) {
    // This code toggles, so typing it a second time in capitals turns the names off and also
    // removes the last-layer line.
    Type("tilesetterlabl");
    EXPECT_TRUE(GetGameSwitches().m_BrickLayerNameDisplay);
    EXPECT_TRUE(DisplayHas("Display Brick Layer Names Enabled"));
    EXPECT_TRUE(DisplayHas("Last Brick Layer Was"));
    Type("TILESETTERLABL");
    EXPECT_FALSE(GetGameSwitches().m_BrickLayerNameDisplay);
    EXPECT_TRUE(DisplayHas("Display Brick Layer Names Disabled"));
    EXPECT_FALSE(DisplayHas("Last Brick Layer Was"));
    // These two codes only ever turn their switch on, so typing them twice leaves both set.
    for (int i = 0; i < 2; ++i) {
        Type("smudgebox");
        Type("creepspeed");
        EXPECT_TRUE(GetGameSwitches().m_DirtyRectDisplay);
        EXPECT_TRUE(GetGameSwitches().m_SlowMotion);
    }
}

} // namespace

namespace {

// A fake clock that the test advances by hand, which makes the timings exact.
uint64_t g_Clock = 1000;
uint64_t TestClock() {
    return g_Clock;
}

TEST(PerformanceTableTest, OneLinePerCalledMonitorWithItsShareOfTheFrame) {
    static CPerformanceMonitor s_Monitor("Typed Codes Test Monitor");
    SetPerformanceClock(TestClock);
    // No table lines are produced before profiling has been requested.
    EXPECT_TRUE(MakePerformanceTableLines(10).empty());
    RequestProfiling(true);
    UpdatePerformanceMonitors();
    BeginFrameTiming();
    s_Monitor.Begin();
    // The monitor takes 30 ticks of a 40-tick frame, which is the 75.0% share checked below.
    g_Clock += 30;
    s_Monitor.End();
    g_Clock += 10;
    EndFrameTiming();
    const std::vector<CPerformanceTableLine> lines = MakePerformanceTableLines(10);
    // Profiling and the clock are reset before the checks run, so an expectation that fails cannot
    // leave them set.
    RequestProfiling(false);
    UpdatePerformanceMonitors();
    SetPerformanceClock(nullptr);

    bool found = false;
    // Each line sits 10 below the one before it, so the first is at 40.
    int y = 30;
    for (const CPerformanceTableLine& line : lines) {
        y += 10;
        EXPECT_EQ(line.m_Y, y);
        // rfind from position 0 tests whether the name starts with this text; the full name is
        // padded with two spaces.
        if (std::string(line.m_Name.GetText()).rfind("Typed Codes Test Monitor", 0) == 0) {
            found = true;
            EXPECT_STREQ(line.m_Name.GetText(), "Typed Codes Test Monitor  ");
            EXPECT_STREQ(line.m_Times.GetText(), "  1.0,  75.0%,  75.0%");
        }
    }
    EXPECT_TRUE(found);
}

} // namespace
