// Round validation: the ring count and its breakdown, the pass rule, the starfish and change-self warnings and how
// the editor composes them, with the exact texts a level author reads.
#include "game/editor/RoundValidation.h"

#include "engine/frames/FrameSelector.h"
#include "engine/frames/Sequence.h"
#include "engine/frames/SequenceList.h"
#include "game/bricks/BrickBasicDestructible.h"
#include "game/bricks/BrickChangeArea.h"
#include "game/bricks/BrickFactory.h"
#include "game/bricks/BrickLayout.h"
#include "game/bricks/BrickStarfishGoal.h"
#include "game/bricks/BrickStyleSheet.h"
#include "game/plugins/BrickPlugInChangeBrick.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each test builds one round, m_Round, from bricks styled either m_Ring (the "Coin" sheet, counted
// as a ring) or m_Plain, and reads the counters' texts after running them on it.
class RoundValidationTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The style sheet array outlives the test, so each name is added only when missing; the
        // indices are looked up again every time rather than assumed.
        CBrickStyleSheetArray& styles = GetBrickStyleSheetArray();
        for (const char* name : {"Plain", "Coin"})
            if (styles.Find(name) < 0)
                styles.AddObject(new CBrickStyleSheetNormal, CJString(name));
        m_Ring = styles.Find("Coin");
        m_Plain = styles.Find("Plain");
        // The selectors name their sequences through the game's own lists.
        SetFrameSelectorLists(nullptr);
        CSequenceList& sequences = GetSequenceList();
        // Starfish() sets its look by one of these names, so they must already be in the game's
        // sequence list before any test calls it.
        for (const char* name : {"!None", "Effects/STARFISH Spin", "Effects/Plain Shell"})
            if (sequences.Find(name) < 0)
                sequences.AddObject(new CSequence, CJString(name));
    }

    // The style is set before the brick joins the round; the brick is returned so a caller can add
    // plug-ins in the same statement.
    CBrickBase* Add(CBrickBase* brick, int32_t style) {
        brick->m_StyleSheetIndex = style;
        m_Round.AddBrick(brick);
        return brick;
    }
    void AddRings(int count) {
        for (int i = 0; i < count; ++i)
            Add(new CBrickNormal, m_Ring);
    }
    CBrickFactory* AddFactory(uint32_t stock, int32_t style) {
        // The factory itself is Plain so it never counts as a placed ring; only m_GenerateStyle
        // decides whether its stock counts, e.g. AddFactory(4, m_Ring) adds 4 generated and
        // AddFactory(9, m_Plain) adds none.
        auto* factory = static_cast<CBrickFactory*>(Add(new CBrickFactory, m_Plain));
        factory->m_GenerateStyle = style;
        factory->m_Stock = stock;
        return factory;
    }
    static CBrickPlugInChangeSelfAfterDelay* ChangeSelf(int32_t style) {
        auto* plugIn = new CBrickPlugInChangeSelfAfterDelay;
        plugIn->m_ChangeToStyle = style;
        return plugIn;
    }
    static CBrickPlugInStarFish* Starfish(int32_t type, const char* sequence) {
        auto* plugIn = new CBrickPlugInStarFish;
        // SetDefaults has to come first because it gives the plug-in its animation; the null check
        // keeps a failed expectation from crashing the test.
        plugIn->SetDefaults();
        plugIn->m_Type = type;
        EXPECT_NE(plugIn->m_pAnimation, nullptr);
        if (plugIn->m_pAnimation != nullptr)
            plugIn->m_pAnimation->SetImageByName(CJString(sequence));
        return plugIn;
    }
    std::string Rings() {
        // The counter runs again on every call, so the text reflects every brick added up to that
        // point.
        m_Rings.Run(&m_Round);
        return m_Rings.GetResultText().GetText();
    }
    std::string BadBricks() {
        m_BadBricks.Run(&m_Round);
        return m_BadBricks.GetResultText().GetText();
    }
    std::string Warnings() {
        // Both counters run before composing, since ComposeRoundWarnings only reads the results
        // they hold.
        m_Rings.Run(&m_Round);
        m_BadBricks.Run(&m_Round);
        return ComposeRoundWarnings(m_Rings, m_BadBricks).GetText();
    }

    CBrickLayout m_Round;
    CRingCounter m_Rings;
    CBadBricksCounter m_BadBricks;
    // Both stay -1 until SetUp finds the sheets.
    int32_t m_Ring = -1;
    int32_t m_Plain = -1;
};

TEST_F(RoundValidationTest, FiveRingsPassAndFourMiss) {
    // Five is the threshold: four rings fail with "Missing Rings", five pass and the composed text
    // becomes "none".
    AddRings(4);
    EXPECT_EQ(Rings(), "4");
    EXPECT_FALSE(m_Rings.Passed());
    EXPECT_EQ(Warnings(), "Missing Rings");
    AddRings(1);
    EXPECT_EQ(Rings(), "5");
    EXPECT_TRUE(m_Rings.Passed());
    EXPECT_EQ(Warnings(), "none");
}

TEST_F(RoundValidationTest, TheBreakdownNamesGeneratedAndChangeSelfRings) {
    AddRings(3);
    AddFactory(4, m_Ring);
    AddFactory(9, m_Plain);
    // 3 placed + 4 generated = 7; the Plain factory's stock of 9 adds nothing.
    EXPECT_EQ(Rings(), "7(3 placed + 4 generated)");
    EXPECT_TRUE(m_Rings.Passed());
}

TEST_F(RoundValidationTest, AChangeSelfRingCountsOncePerBrick) {
    AddRings(2);
    CBrickBase* brick = Add(new CBrickNormal, m_Plain);
    brick->GetPlugIns().AddPlugIn(ChangeSelf(m_Ring));
    brick->GetPlugIns().AddPlugIn(ChangeSelf(m_Ring));
    // Two Change Self plug-ins on one brick still count once: 2 + 1 = 3, below five, so it fails.
    EXPECT_EQ(Rings(), "3(2 placed + 1 Change Self)");
    EXPECT_FALSE(m_Rings.Passed());
}

TEST_F(RoundValidationTest, BothKindsShareOneBracket) {
    AddRings(3);
    AddFactory(2, m_Ring);
    Add(new CBrickNormal, m_Plain)->GetPlugIns().AddPlugIn(ChangeSelf(m_Ring));
    EXPECT_EQ(Rings(), "6(3 placed + 2 generated + 1 Change Self)");
}

TEST_F(RoundValidationTest, ARingChangerPassesWithoutRings) {
    auto* changer = static_cast<CBrickChangeArea*>(Add(new CBrickChangeArea, m_Plain));
    changer->m_ChangeToStyle = m_Ring;
    // A changer makes the ring count unknown, and the test passes even with zero placed rings.
    EXPECT_EQ(Rings(), "0 + ??? made by 1 changers");
    EXPECT_TRUE(m_Rings.Passed());
}

// What a round offers a player's ring total: its rings, those its factories make and those that change into rings,
// at most five; a brick that changes others into rings makes all five.
TEST_F(RoundValidationTest, ARoundOffersTheRingsItHoldsAtMostFive) {
    EXPECT_EQ(CountRingsOffered(&m_Round), 0);
    AddRings(2);
    EXPECT_EQ(CountRingsOffered(&m_Round), 2);
    AddFactory(2, m_Ring);
    AddFactory(9, m_Plain);
    // 2 placed + 2 generated = 4; three more rings would make 7, which is capped at 5, and a round
    // holding only a changer offers all 5.
    EXPECT_EQ(CountRingsOffered(&m_Round), 4);
    AddRings(3);
    EXPECT_EQ(CountRingsOffered(&m_Round), 5);
    CBrickLayout changed;
    auto* changer = new CBrickChangeArea;
    changer->m_StyleSheetIndex = m_Plain;
    changer->m_ChangeToStyle = m_Ring;
    changed.AddBrick(changer);
    EXPECT_EQ(CountRingsOffered(&changed), 5);
}

TEST_F(RoundValidationTest, AnEmptyRoundHasNoRingsAndNoBadBricks) {
    EXPECT_EQ(Rings(), "0");
    EXPECT_FALSE(m_Rings.Passed());
    // An empty round fails the ring test but has no bad-brick text and passes that one.
    EXPECT_EQ(BadBricks(), "");
    EXPECT_TRUE(m_BadBricks.Passed());
}

TEST_F(RoundValidationTest, StarfishMustMatchTheirGoalsAndTheirLooks) {
    Add(new CBrickStarfishGoal, m_Plain);
    Add(new CBrickStarfishGoal, m_Plain);
    Add(new CBrickNormal, m_Plain)
        ->GetPlugIns()
        .AddPlugIn(Starfish(CBrickPlugInStarFish::kAutomatic, "Effects/STARFISH Spin"));
    // The automatic plug-in counts as one starfish against two goals.
    EXPECT_EQ(BadBricks(), "Only 1 starfish for 2 goals");
    EXPECT_FALSE(m_BadBricks.Passed());
    EXPECT_EQ(m_BadBricks.m_AppearanceMismatches, 0);
    // A starfish look that plays only an effect, and a real starfish that does not look like one.
    Add(new CBrickNormal, m_Plain)
        ->GetPlugIns()
        .AddPlugIn(Starfish(CBrickPlugInStarFish::kJustAnEffect, "Effects/STARFISH Spin"));
    Add(new CBrickNormal, m_Plain)
        ->GetPlugIns()
        .AddPlugIn(Starfish(CBrickPlugInStarFish::kActualStarfish, "Effects/Plain Shell"));
    // After these two, the goals are matched, so only the two look mismatches are reported;
    // m_Starfish is 2, so the effect-only plug-in is not counted as a starfish.
    EXPECT_EQ(BadBricks(), "Starfish Appearance Not Matching Behavior:2");
    EXPECT_EQ(m_BadBricks.m_Starfish, 2);
}

TEST_F(RoundValidationTest, ChangeSelfBelongsDirectlyOnABrick) {
    AddRings(5);
    Add(new CBrickNormal, m_Plain)->GetPlugIns().AddPlugIn(ChangeSelf(m_Plain));
    // A Change Self placed directly on a brick raises no warning.
    EXPECT_EQ(BadBricks(), "");
    // Inside another plug-in of the brick it can never work.
    auto* nested = new CBrickPlugInSimultaneous;
    nested->AddPlugIn(ChangeSelf(m_Plain));
    nested->AddPlugIn(ChangeSelf(m_Plain));
    Add(new CBrickNormal, m_Plain)->GetPlugIns().AddPlugIn(nested);
    Add(new CBrickStarfishGoal, m_Plain);
    // Each of the two nested Change Self plug-ins counts, and the new goal has no starfish; the
    // rings still pass, so the composed warnings read the same.
    EXPECT_EQ(BadBricks(), "Only 0 starfish for 1 goals, Illegal change self:2");
    EXPECT_EQ(Warnings(), "Only 0 starfish for 1 goals, Illegal change self:2");
    // Failing both tests: the ring warning first.
    for (int i = 0; i < m_Round.GetBrickCount(); ++i)
        if (m_Round.GetBrick(i)->GetStyleSheetIndex() == m_Ring)
            m_Round.GetBrick(i)->m_StyleSheetIndex = m_Plain;
    EXPECT_EQ(Warnings(), "Missing Rings, Only 0 starfish for 1 goals, Illegal change self:2");
}

} // namespace
