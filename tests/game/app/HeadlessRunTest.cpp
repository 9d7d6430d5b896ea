// The headless run's options from the command line, with their defaults and the values out of range.
#include "game/app/HeadlessRun.h"

#include "engine/app/CommandLine.h"

#include <gtest/gtest.h>

#include <string>

TEST(HeadlessRunTest, OptionsComeFromTheCommandLineWithSafeDefaults) {
    // Saves the process-wide command line, so that the last step can restore it for the tests that
    // run after this one.
    const std::string kept = GetKeptCommandLine().GetText();
    KeepCommandLine("/Headless /Seed 7 /Difficulty 4 /GameSeconds 30 /LevelSeconds 12");
    EXPECT_TRUE(IsHeadlessRun());
    CHeadlessRunOptions options = CHeadlessRunOptions::FromCommandLine();
    EXPECT_EQ(options.m_Seed, 7u);
    EXPECT_EQ(options.m_Difficulty, 4);
    EXPECT_EQ(options.m_GameSeconds, 30.0);
    EXPECT_EQ(options.m_SecondsPerLevel, 12.0);

    // Every value here is out of range: difficulty 9 falls back to 2, -5 game seconds becomes 0,
    // and 0 seconds per level takes the default; the missing seed also takes the default.
    KeepCommandLine("/Headless /Difficulty 9 /GameSeconds -5 /LevelSeconds 0");
    options = CHeadlessRunOptions::FromCommandLine();
    EXPECT_EQ(options.m_Seed, CHeadlessRunOptions().m_Seed);
    EXPECT_EQ(options.m_Difficulty, 2);
    EXPECT_EQ(options.m_GameSeconds, 0.0) << "no limit: the whole set";
    EXPECT_EQ(options.m_SecondsPerLevel, CHeadlessRunOptions().m_SecondsPerLevel);

    // The switch has to match as a whole word, so a longer word that starts with it does not turn
    // the headless run on.
    KeepCommandLine("/HeadlessX");
    EXPECT_FALSE(IsHeadlessRun());
    KeepCommandLine(kept.c_str());
}

TEST(HeadlessRunTest, TheSpeedIsGameSecondsPerWallSecond) {
    CHeadlessRunResult result;
    // A fresh result, with no steps and no wall time, reports a speed of 0.
    EXPECT_EQ(result.GetSpeed(), 0.0);
    // 6000 steps give 100 game seconds, which is 60 steps to the second; spread over 2 wall
    // seconds that makes 100 / 2 = 50.
    result.m_Steps = 6000;
    result.m_WallSeconds = 2.0;
    EXPECT_EQ(result.GetGameSeconds(), 100.0);
    EXPECT_EQ(result.GetSpeed(), 50.0);
}
