// The score board's numbers and the level title.
#include "game/play/ScoreBoardText.h"

#include "game/hud/ScoreBoardLayout.h"

#include <gtest/gtest.h>

#include <string>

TEST(ScoreBoardTextTest, LevelClock) {
    EXPECT_STREQ(FormatLevelClock(125.5f).GetText(), "2:05:50");
    EXPECT_STREQ(FormatLevelClock(59.999f).GetText(), "0:59:99");
    EXPECT_STREQ(FormatLevelClock(0.0f).GetText(), "0:00:00");
}

TEST(ScoreBoardTextTest, BallSpeedIsATruncatedPercentageOf408) {
    EXPECT_EQ(GetBallSpeedPercent(408.0f), 100);
    EXPECT_EQ(GetBallSpeedPercent(407.0f), 99);
    EXPECT_EQ(GetBallSpeedPercent(612.0f), 150);
    EXPECT_EQ(GetBallSpeedPercent(0.0f), 0);
}

TEST(ScoreBoardTextTest, TheTitleRunsFromMinus99ToTheWidthThenWrapsToOne) {
    int position = -99;
    int steps = 0;
    while (position != 500) {
        position = ScrollLevelTitlePosition(position, 500);
        ++steps;
    }
    EXPECT_EQ(steps, 599);
    EXPECT_EQ(ScrollLevelTitlePosition(500, 500), 1);
    // A title narrower than one step's wrap goes back to the start.
    EXPECT_EQ(ScrollLevelTitlePosition(5, 2), 0);
}

TEST(ScoreBoardTextTest, TitleOfANamelessRound) {
    EXPECT_STREQ(BuildLevelTitle(CJString("Mars"), 3, 12, CJString()).GetText(),
                 "Mars Level 3 of 12: Round with no name - ");
    // A name holding a marker or a format stays as it is.
    EXPECT_STREQ(BuildLevelTitle(CJString("%d[Level]"), 1, 2, CJString("100% %s[PlanetName]")).GetText(),
                 "%d[Level] Level 1 of 2: 100% %s[PlanetName] - ");
}

// Names come with levels and round sets from outside: the title, drawn whole in every frame, keeps the start of
// a long one.
TEST(ScoreBoardTextTest, TitleCutsALongNameShort) {
    const std::string longName(1000000, 'n');
    const std::string kept = std::string(static_cast<size_t>(kMaxLevelTitleNameLength), 'n') + "...";
    EXPECT_EQ(std::string(BuildLevelTitle(CJString("Mars"), 1, 2, CJString(longName.c_str())).GetText()),
              "Mars Level 1 of 2: " + kept + " - ");
    EXPECT_EQ(std::string(BuildLevelTitle(CJString(longName.c_str()), 1, 2, CJString("Round")).GetText()),
              kept + " Level 1 of 2: Round - ");
    const std::string longest(static_cast<size_t>(kMaxLevelTitleNameLength), 'n');
    EXPECT_EQ(std::string(BuildLevelTitle(CJString(), 1, 2, CJString(longest.c_str())).GetText()),
              " Level 1 of 2: " + longest + " - ");
}

TEST(ScoreBoardLayoutTest, DefaultsAreTheBoardOnTheRight) {
    CScoreBoardLayout* layout = GetScoreBoardLayout();
    EXPECT_STREQ(layout->m_BallsLabel.GetText(), "Ion Spheres");
    EXPECT_EQ(layout->m_ScorePosition, (CIntPoint{780, 240}));
    EXPECT_EQ(layout->m_RoundNameBoxSize, (CIntPoint{119, 60}));
    EXPECT_STREQ(layout->m_CoinsOnLevelFormat.GetText(), "%d[PickedUpCount]/5");
}
