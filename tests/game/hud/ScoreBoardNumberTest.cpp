// The score board's flashing numbers: how long a flash lasts, when the change effect starts again, and on which
// side of the number it plays.
#include "game/hud/ScoreBoardNumber.h"

#include "engine/frames/Frame.h"
#include "engine/frames/Sequence.h"
#include "engine/frames/SequenceList.h"
#include "game/hud/ScoreBoardLayout.h"

#include <gtest/gtest.h>

namespace {

// The fixture changes the shared score board layout that GetScoreBoardLayout returns, so SetUp
// saves the two fields it changes and TearDown puts them back, keeping each test's values out of
// the others.
class ScoreBoardNumberTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_Layout = GetScoreBoardLayout();
        m_SavedDuration = m_Layout->m_NumbersFlashDuration;
        m_SavedEffect = m_Layout->m_NumberChangedEffect;
        // With one draw per 1/60 second, 2.5 seconds is the 150 drawn frames that the first test
        // counts (2.5 × 60 = 150).
        m_Layout->m_NumbersFlashDuration = 2.5f;
        // -1 names no effect sequence, so by default a change only flashes the number.
        m_Layout->m_NumberChangedEffect = -1;
    }
    void TearDown() override {
        m_Layout->m_NumbersFlashDuration = m_SavedDuration;
        m_Layout->m_NumberChangedEffect = m_SavedEffect;
    }

    // An effect of `frames` white 2 by 2 frames that advances one frame per drawn frame.
    static int AddEffect(const char* name, int frames) {
        // The sequence list outlives each test, so a name already added is reused instead of being
        // added a second time.
        int index = GetSequenceList().Find(name);
        if (index >= 0)
            return index;
        auto* sequence = new CSequence;
        for (int i = 0; i < frames; ++i) {
            auto* frame = new CFrame;
            frame->AllocateAndBuildRows(2, 2, 32);
            frame->Fill(CColor(255, 255, 255, 255));
            sequence->AppendFrame(frame, false, false);
        }
        // At 60 frames per second the effect time grows by one frame per draw, which the tests
        // below read as whole numbers.
        sequence->m_FramesPerSecond = 60.0f;
        return GetSequenceList().AddObject(sequence, CJString(name));
    }

    CScoreBoardLayout* m_Layout = nullptr;
    float m_SavedDuration = 0.0f;
    int32_t m_SavedEffect = -1;
};

TEST_F(ScoreBoardNumberTest, TheDefaultFlashLastsOneHundredAndFiftyFrames) {
    CScoreBoardNumber number;
    EXPECT_FALSE(number.IsFlashing());
    EXPECT_FLOAT_EQ(number.m_EffectTime, -1.0f);
    number.NoteChange();
    // Without an effect sequence the effect ends on the first draw and the number only flashes.
    number.DrawInt(nullptr, CIntPoint{0, 0}, 5, 2);
    EXPECT_FLOAT_EQ(number.m_EffectTime, -1.0f);
    // Together with the draw above, this makes 150 draws, the last frame that still flashes.
    for (int drawn = 1; drawn < 150; ++drawn)
        number.DrawInt(nullptr, CIntPoint{0, 0}, 5, 2);
    EXPECT_TRUE(number.IsFlashing());
    EXPECT_EQ(number.m_FramesSinceChange, 150);
    // The 151st draw goes past the 2.5-second flash, so the number stops flashing.
    number.DrawInt(nullptr, CIntPoint{0, 0}, 5, 2);
    EXPECT_FALSE(number.IsFlashing());
}

TEST_F(ScoreBoardNumberTest, AChangeDuringTheEffectRestartsItOnceItHasEnded) {
    m_Layout->m_NumberChangedEffect = AddEffect("Number Test Effect Three", 3);
    CScoreBoardNumber number;
    number.NoteChange();
    EXPECT_FLOAT_EQ(number.m_EffectTime, 0.0f);
    number.DrawInt(nullptr, CIntPoint{0, 0}, 1, 2);
    EXPECT_FLOAT_EQ(number.m_EffectTime, 1.0f);
    // The effect is running at frame 1, so this change does not reset it; it only records a
    // restart, and the effect time stays at 1.
    number.NoteChange();
    EXPECT_EQ(number.m_RestartRequested, 1);
    EXPECT_FLOAT_EQ(number.m_EffectTime, 1.0f);
    number.DrawInt(nullptr, CIntPoint{0, 0}, 1, 2);
    number.DrawInt(nullptr, CIntPoint{0, 0}, 1, 2);
    EXPECT_FLOAT_EQ(number.m_EffectTime, 3.0f);
    // Past the last frame the running effect ends; the next draw starts it again from frame 0.
    number.DrawInt(nullptr, CIntPoint{0, 0}, 1, 2);
    EXPECT_FLOAT_EQ(number.m_EffectTime, -1.0f);
    number.DrawInt(nullptr, CIntPoint{0, 0}, 1, 2);
    EXPECT_FLOAT_EQ(number.m_EffectTime, 1.0f);
    EXPECT_EQ(number.m_RestartRequested, 0);
}

TEST_F(ScoreBoardNumberTest, LeftAlignedNumbersPlayTheEffectOnTheOtherSide) {
    m_Layout->m_NumberChangedEffect = AddEffect("Number Test Effect One", 1);
    // The number is drawn at (50, 50), so the effect's row is 50 + 8 = 58. It lands at x 50 − 15 =
    // 35 for justifications 1 and 2, and at the mirrored x 50 + 15 = 65 for justification 0.
    m_Layout->m_ChangedEffectOffset = CIntPoint{-15, 8};
    struct Case {
        int justification;
        int x;
    };
    for (const Case& c : {Case{0, 65}, Case{1, 35}, Case{2, 35}}) {
        CFrame target;
        target.AllocateAndBuildRows(100, 100, 32);
        target.Clear();
        CScoreBoardNumber number;
        number.NoteChange();
        // With empty text the only thing drawn is the effect.
        number.DrawText(&target, CIntPoint{50, 50}, CJString(), c.justification);
        // Each pixel takes 4 bytes at 32 bits, so x * 4 is the pixel's first byte in the row.
        EXPECT_NE(target.GetRow(58)[c.x * 4], 0) << "justification " << c.justification;
        // The column mirrored about x 50 must stay clear, so the effect plays on one side only.
        EXPECT_EQ(target.GetRow(58)[(100 - c.x) * 4], 0) << "justification " << c.justification;
    }
}

} // namespace
