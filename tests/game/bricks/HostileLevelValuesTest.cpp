// Levels from outside that carry extreme values bricks read: hit counts at the top of their range, a blast of
// range 0, a curved path millions of pixels long. Each level here crashed or stalled the game once; it must now
// play (or draw) and end.
#include "game/bricks/BrickNHitSide.h"
#include "game/bricks/BrickPathPolygon.h"

#include "engine/frames/Frame.h"
#include "tests/game/bricks/LevelFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace {

// Adds two named style sheets and two helpers: Start reads a level's bricks from text and lays
// them on the playfield, and BrickAt fetches what was laid. m_Ball is the hitter every hit in
// these tests uses.
class HostileLevelValuesTest : public LevelTest {
protected:
    void PutExtraStyleSheets() override {
        LevelTest::PutExtraStyleSheets();
        // An N-hit-side brick style with two hit images and a bottom edge of "Nearly
        // Indestructible Edge". The first test's bricks ask for it by its name "Three Hit".
        Put("Resources/Brick Style Sheets/Three Hit.BrickStyleSheet",
            "CBrickStyleSheetNHitSide\r\n{\r\n\tName=Three Hit\r\n\tHit Image=Array\r\n\t{\r\n\t\tItem Count=2\r\n"
            "\t\tHit Image=!None\r\n\t\tHit Image=!None\r\n\t}\r\n\tBottom=Nearly Indestructible Edge\r\n}\r\n");
        // Gives the path brick of the last test a style sheet to name, so its "Style Sheet=Path"
        // line resolves when the level is read.
        Put("Resources/Brick Style Sheets/Path.BrickStyleSheet",
            "CBrickStyleSheetPathPolygon\r\n{\r\n\tName=Path\r\n}\r\n");
    }

    // The level of the bricks' text, laid on the playfield as a round starts.
    std::unique_ptr<CBrickLayout> Start(const std::string& bricks, int count) {
        // The declared Item Count must match the number of Brick entries in `bricks`; each caller
        // passes both.
        const std::string text =
            "CBrickLayout\r\n{\r\n\tBricks=Array\r\n\t{\r\n\t\tItem Count=" + std::to_string(count) + "\r\n" + bricks +
            "\t}\r\n}\r\n";
        CJString error;
        std::unique_ptr<CBrickLayout> level = Read(text, &error);
        // EXPECT rather than ASSERT, because the helper must return a value. On a failed read the
        // reader's message and the whole text are logged, null comes back, and the caller's ASSERT
        // on BrickAt(0) stops the test.
        EXPECT_NE(level, nullptr) << error.GetText() << "\n" << text;
        // StartLevel(false) lays copies of the level's bricks on the playfield. BrickAt reads
        // those copies, not the level's own bricks.
        if (level != nullptr)
            level->StartLevel(false);
        return level;
    }

    CBrickBase* BrickAt(size_t index) {
        CSpriteList& bricks = m_Playfield->GetBricks();
        // An index past the end gives null rather than reading outside the list, so a brick that
        // was never laid shows as a failed ASSERT_NE.
        return index < bricks.GetCount() ? GetBrickOfSprite(bricks.GetAt(index)) : nullptr;
    }

    CBrickTestHitter m_Ball;
};

} // namespace

// Each case must be destroyed by its first hit. 4294967295 is the largest 32-bit unsigned value. 7
// is more than the two hit images the style sheet gives. The third case hits with the opposite
// normal from the first two.
TEST_F(HostileLevelValuesTest, HitCountsAtTheTopOfTheirRangeBreakTheBrickInsteadOfWrapping) {
    const struct {
        const char* debugLine;
        CFPoint normal;
    } cases[] = {
        {"\t\t\tHit Count=4294967295\r\n", CFPoint(0.0f, -1.0f)},
        {"\t\t\tHit Count=7\r\n", CFPoint(0.0f, -1.0f)},
        {"\t\t\tIndestructible Hit Count=4294967295\r\n", CFPoint(0.0f, 1.0f)},
    };
    for (const auto& c : cases) {
        auto level = Start(std::string("\t\tBrick=CBrickNHitSide\r\n\t\t{\r\n\t\t\tBrick Position=200,100\r\n"
                                       "\t\t\tStyle Sheet=Three Hit\r\n") +
                               c.debugLine + "\t\t}\r\n",
                           1);
        // The cast is null both when the level failed to read and when the laid brick is not an
        // N-hit-side brick.
        auto* brick = dynamic_cast<CBrickNHitSide*>(BrickAt(0));
        ASSERT_NE(brick, nullptr) << c.debugLine;
        EXPECT_EQ(brick->TakeHit(&m_Ball, c.normal), kHitDestroy) << c.debugLine;
        // Emptying the playfield makes the next case's brick index 0 again.
        m_Playfield->GetBricks().DeleteAll();
    }
}

// Two normal bricks 60 pixels apart on one row; the blast is centred on the first.
TEST_F(HostileLevelValuesTest, ABlastOfRangeZeroStillTakesTheBrickAtItsCentre) {
    auto level = Start("\t\tBrick=CBrickNormal\r\n\t\t{\r\n\t\t\tBrick Position=200,100\r\n\t\t\tStyle Sheet=Normal\r\n"
                       "\t\t}\r\n"
                       "\t\tBrick=CBrickNormal\r\n\t\t{\r\n\t\t\tBrick Position=260,100\r\n\t\t\tStyle Sheet=Normal\r\n"
                       "\t\t}\r\n",
                       2);
    ASSERT_EQ(m_Playfield->GetBricks().GetCount(), 2u);
    CBrickBase* centre = BrickAt(0);
    CBrickBase* aside = BrickAt(1);
    ASSERT_NE(centre, nullptr);
    // Every size argument is zero. The brick under the centre must still die, and the one 60
    // pixels to the right must not.
    DestroyBricksInEllipse(centre->GetSprite(), 0.0f, 0.0f, 0.0f, true, 0.0f, nullptr);
    EXPECT_TRUE(centre->IsDead());
    EXPECT_FALSE(aside->IsDead());
}

// The polygon is a square 900,000,000 pixels on a side, drawn as a curved path.
TEST_F(HostileLevelValuesTest, ACurvedPathMillionsOfPixelsLongIsDrawnWithBoundedDots) {
    auto level = Start("\t\tBrick=CBrickPathPolygon\r\n\t\t{\r\n\t\t\tName=Far\r\n\t\t\tBrick Position=300,300\r\n"
                       "\t\t\tStyle Sheet=Path\r\n"
                       "\t\t\tm_Polygon=0, 0, 900000000, 0, 900000000, 900000000, 0, 900000000, 0, 0\r\n"
                       "\t\t\tCurved Path=1\r\n\t\t}\r\n",
                       1);
    auto* path = dynamic_cast<CBrickPathPolygon*>(BrickAt(0));
    ASSERT_NE(path, nullptr);
    // Asserted so that the drawing below takes the curved branch and not the straight one.
    ASSERT_TRUE(path->m_CurvedPath);
    CFrame target;
    // A 640 by 480 target of 32 bits per pixel; the path lies far outside it.
    target.AllocateAndBuildRows(640, 480, 32);
    // Unbounded, the float fraction stops growing and the loop never ends; the test runner's time-out would fail it.
    path->DrawPath(&target, false, CColor(255, 255, 255, 255), true);
    // Reaching this line is the test: DrawPath returned.
    SUCCEED();
}
