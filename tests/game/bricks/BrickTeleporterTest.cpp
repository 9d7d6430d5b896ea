// The teleporter: a ball entering an entrance leaves an exit of the same group at the same offset, in a forced
// direction when either teleporter sets one, the exit plays its activation, and nothing destroys a teleporter.
#include "game/bricks/BrickTeleporter.h"

#include "engine/frames/Frame.h"
#include "engine/object/Random.h"
#include "game/play/BallAI.h"
#include "tests/game/bricks/BrickFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>

namespace {

// Builds the text of a teleporter style file, with Pop Brick as the teleport sound and Flash as
// the activated sequence.
std::string TeleporterStyle(const char* name, const char* type, const char* group) {
    return std::string("CBrickStyleSheetTeleporter\r\n{\r\n\tName=") + name + "\r\n\tType=" + type +
           "\r\n\tTeleporter Group Name=" + group +
           "\r\n\tTeleport Sound=Pop Brick\r\n\tActivated Sequence=Flash\r\n}\r\n";
}

class BrickTeleporterTest : public BrickTest {
protected:
    void PutExtraStyleSheets() override {
        Put("Resources/Brick Style Sheets/Blue In.BrickStyleSheet", TeleporterStyle("Blue In", "Entrance", "Blue"));
        // The group is written in lower case; the first test expects it to pair with the "Blue"
        // entrance anyway.
        Put("Resources/Brick Style Sheets/Blue Out.BrickStyleSheet", TeleporterStyle("Blue Out", "Exit", "blue"));
        Put("Resources/Brick Style Sheets/Red In.BrickStyleSheet", TeleporterStyle("Red In", "Entrance", "Red"));
        Put("Resources/Brick Style Sheets/Red Out.BrickStyleSheet", TeleporterStyle("Red Out", "Exit", "Red"));
    }

    void SetUp() override {
        BrickTest::SetUp();
        if (GetSequenceList().Find("Flash") < 0)
            GetSequenceList().AddObject(new CSequence, CJString("Flash"));
        // The ball has its own sprite, owned by the fixture, with the ball AI attached; TearDown
        // frees it before the base teardown runs.
        m_BallSprite = std::make_unique<CLayeredSprite>();
        m_Ball = new CBallAI;
        m_Ball->AttachToSprite(m_BallSprite.get(), nullptr, false);
    }

    void TearDown() override {
        m_BallSprite.reset();
        BrickTest::TearDown();
    }

    CBrickTeleporter* Make(const char* style, float x, float y) {
        return dynamic_cast<CBrickTeleporter*>(MakeBrick(style, x, y));
    }

    // Puts the ball beside the entrance, moving up and to the right, and lets it fly in.
    void Enter(CBrickTeleporter* entrance) {
        const CFPoint at = entrance->GetSprite()->m_Position;
        // The ball sits at offset (-4, +3) from the entrance's centre and moves at (3, -4), a
        // speed of 5.
        m_BallSprite->SetPosition(at.x - 4.0f, at.y + 3.0f);
        m_BallSprite->m_Velocity = CFPoint(3.0f, -4.0f);
        // Every entry is expected to return false from OnHit.
        EXPECT_EQ(entrance->OnHit(m_Ball, CFPoint(-1.0f, 0.0f)), false);
    }

    std::unique_ptr<CLayeredSprite> m_BallSprite;
    CBallAI* m_Ball = nullptr;
};

} // namespace

TEST_F(BrickTeleporterTest, ABallLeavesAnExitOfItsGroupAtTheSameOffsetWhatTheCaseOfTheGroupName) {
    CBrickTeleporter* entrance = Make("Blue In", 100.0f, 300.0f);
    CBrickTeleporter* exit = Make("Blue Out", 400.0f, 100.0f);
    Make("Red Out", 500.0f, 500.0f);
    ASSERT_NE(entrance, nullptr);
    ASSERT_NE(exit, nullptr);
    const int plays = m_Pop->m_Plays;
    Enter(entrance);
    // The offset is kept: the exit at (400, 100) plus (-4, +3) gives (396, 103).
    EXPECT_FLOAT_EQ(m_BallSprite->m_Position.x, 396.0f);
    EXPECT_FLOAT_EQ(m_BallSprite->m_Position.y, 103.0f);
    // The speed leaving the exit is still about the entering speed of 5.
    EXPECT_GE(std::hypot(m_BallSprite->m_Velocity.x, m_BallSprite->m_Velocity.y), 4.99f);
    EXPECT_EQ(m_Pop->m_Plays, plays + 1);
    EXPECT_TRUE(exit->IsActivated());
    // The exit's activation plays once, then it idles again.
    for (int i = 0; i < 200 && exit->IsActivated(); ++i)
        exit->UpdateStyleAnimation();
    EXPECT_FALSE(exit->IsActivated());
}

TEST_F(BrickTeleporterTest, AnEntranceWithoutAnExitOfItsGroupDoesNothingAndAnExitIgnoresHits) {
    CBrickTeleporter* entrance = Make("Red In", 100.0f, 300.0f);
    CBrickTeleporter* blueExit = Make("Blue Out", 400.0f, 100.0f);
    Enter(entrance);
    // The Red entrance has no Red exit, so the ball stays where Enter put it: (100 - 4, 300 + 3).
    EXPECT_FLOAT_EQ(m_BallSprite->m_Position.x, 96.0f);
    EXPECT_FLOAT_EQ(m_BallSprite->m_Position.y, 303.0f);
    EXPECT_FALSE(blueExit->IsActivated());
    // Enter puts the ball at (396, 103), beside the Blue exit; hitting an exit leaves it there.
    Enter(blueExit);
    EXPECT_FLOAT_EQ(m_BallSprite->m_Position.x, 396.0f);
}

TEST_F(BrickTeleporterTest, AForcedAngleSendsTheBallFromTheExitsCentreAndTheExitsOwnAngleWins) {
    struct Row {
        float entranceAngle;
        float exitAngle;
        float expectedDegrees; // -1: the ball keeps its offset
    };
    // -1 means no forced angle; the rows show that the entrance's angle is used when the exit has
    // none, and that the exit's own angle wins over it.
    const Row rows[] = {{-1.0f, -1.0f, -1.0f}, {90.0f, -1.0f, 90.0f}, {90.0f, 180.0f, 180.0f}, {-1.0f, 0.0f, 0.0f}};
    for (const Row& row : rows) {
        // The bricks are cleared for each row, so only one Blue exit exists and the exit is never
        // picked at random.
        m_Playfield->GetBricks().DeleteAll();
        CBrickTeleporter* entrance = Make("Blue In", 100.0f, 300.0f);
        CBrickTeleporter* exit = Make("Blue Out", 400.0f, 100.0f);
        entrance->m_ForceLaunchAngle = row.entranceAngle;
        exit->m_ForceLaunchAngle = row.exitAngle;
        Enter(entrance);
        SCOPED_TRACE(row.expectedDegrees);
        if (row.expectedDegrees < 0.0f) {
            EXPECT_FLOAT_EQ(m_BallSprite->m_Position.x, 396.0f);
            continue;
        }
        // With a forced angle the ball leaves from the exit's centre instead of from its offset.
        EXPECT_FLOAT_EQ(m_BallSprite->m_Position.x, 400.0f);
        EXPECT_FLOAT_EQ(m_BallSprite->m_Position.y, 100.0f);
        const CFPoint v = m_BallSprite->m_Velocity;
        const float speed = std::hypot(v.x, v.y);
        // 0.017453292 is π/180; at 90 degrees the whole speed lies in y and x is near 0.
        const float radians = row.expectedDegrees * 0.017453292f;
        EXPECT_NEAR(v.x, speed * std::cos(radians), 0.01f);
        EXPECT_NEAR(v.y, speed * std::sin(radians), 0.01f);
    }
}

TEST_F(BrickTeleporterTest, EachTeleportPicksOneOfSeveralExitsAtRandom) {
    CBrickTeleporter* entrance = Make("Blue In", 100.0f, 300.0f);
    for (int i = 0; i < 3; ++i)
        Make("Blue Out", 200.0f + 100.0f * i, 100.0f);
    std::set<int> seen;
    for (int i = 0; i < 60; ++i) {
        Enter(entrance);
        seen.insert(static_cast<int>(std::lround(m_BallSprite->m_Position.x)));
    }
    EXPECT_EQ(seen, (std::set<int>{196, 296, 396}));
    // FindAnyExit returns an exit whenever one exists in the playfield.
    EXPECT_NE(CBrickTeleporter::FindAnyExit(), nullptr);
}

TEST_F(BrickTeleporterTest, TeleportersSurviveEveryDestructionAndNeverHoldUpTheRound) {
    CBrickTeleporter* entrance = Make("Blue In", 100.0f, 300.0f);
    EXPECT_FALSE(entrance->Destroy(CBrickHitterRecord()));
    EXPECT_FALSE(entrance->IsDead());
    EXPECT_FALSE(entrance->IsRequiredToFinishLevel());
    EXPECT_FALSE(entrance->IsSolid());
    EXPECT_FALSE(entrance->CanBePoisoned());
    EXPECT_TRUE(entrance->LetsHitterPass(m_Ball));
    EXPECT_STREQ(entrance->GetKindDisplayName().GetText(), "Teleporter");
    CJString text;
    // An unset angle is shown as "none" in the property's text.
    CBrickTeleporter::SGetClassInfo()->FindProperty("Force Launch Angle")->FormatValue(entrance, text);
    EXPECT_STREQ(text.GetText(), "none");
}

TEST_F(BrickTeleporterTest, TheEditorOverlayShowsAForcedDirectionAsAGreenArrow) {
    CBrickTeleporter* exit = Make("Blue Out", 100.0f, 100.0f);
    // Draws the overlay on a cleared 200×200 32-bit frame and counts the clearly green pixels:
    // green above 100 and at least 40 above blue.
    auto greenPixels = [exit](float angle) {
        exit->m_ForceLaunchAngle = angle;
        CFrame frame;
        frame.AllocateAndBuildRows(200, 200, 32);
        frame.Clear();
        CBrickEditorDrawInfo info;
        info.m_pTarget = &frame;
        info.m_pBrickSprite = exit->GetSprite();
        exit->DrawEditorOverlay(&info);
        int count = 0;
        for (int y = 0; y < frame.GetHeight(); ++y)
            for (int x = 0; x < frame.GetWidth(); ++x) {
                CColor colour;
                if (frame.GetPixelColor(x, y, colour) && colour.m_Green > 100 && colour.m_Green > colour.m_Blue + 40)
                    ++count;
            }
        return count;
    };
    // No forced angle draws no arrow; an angle of 90 must draw more than 20 green pixels.
    EXPECT_EQ(greenPixels(CBrickTeleporter::kNoForcedAngle), 0);
    EXPECT_GT(greenPixels(90.0f), 20);
}
