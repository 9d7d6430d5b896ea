// The instant power-up brick: each ball crossing it gets the power-up once, the uses count down to the brick's
// end (or never, with 0), and hitters other than balls only make it sound.
#include "game/bricks/BrickInstantPowerUp.h"

#include "engine/object/ListFilter.h"
#include "engine/object/ListProperty.h"
#include "game/play/BallAI.h"
#include "game/play/PowerUpBase.h"
#include "tests/game/bricks/BrickFixture.h"

#include <gtest/gtest.h>

namespace {

// Counts the balls it was given to.
class CCountingBallPowerUp : public CPowerUpBase {
public:
    // Claiming to affect balls is what lets the editor's power-up filter accept this definition,
    // as the last test shows.
    bool AffectsBall() override { return true; }
    void Activate(CPowerUpActivation& record) override {
        // Only activations that carry a ball and no ships are counted.
        if (record.m_Ball != nullptr && record.m_Ships.IsEmpty())
            ++m_BallActivations;
    }
    int m_BallActivations = 0;
};

// Adds a style sheet for the instant brick and registers power-up definitions whose list indices
// the bricks store as their power-up.
class BrickInstantPowerUpTest : public BrickTest {
protected:
    void PutExtraStyleSheets() override {
        // The style sheet's indestructible sound is Clank, which the fixture's m_Clank counts when
        // a hitter other than a ball strikes.
        Put("Resources/Brick Style Sheets/Instant.BrickStyleSheet",
            "CBrickStyleSheetInstantPowerUp\r\n{\r\n\tName=Instant\r\n\tIndestructible Sound=Clank\r\n}\r\n");
    }

    void SetUp() override {
        BrickTest::SetUp();
        CPowerUpTypeArray& list = GetPowerUpTypeArray();
        // Added when missing so that "!None" holds index 0 of the list, which TearDown leaves
        // empty for the next test.
        if (list.Find("!None") < 0)
            list.AddObject(new CPowerUpBase, CJString("!None"));
        m_Definition = new CCountingBallPowerUp;
        // m_Index is the power-up that every brick made by MakeInstant is given.
        m_Index = list.AddObject(m_Definition, CJString("Counting"));
        // The brick's default power-up.
        m_FireBall = new CCountingBallPowerUp;
        // A brick built without a style sheet finds this entry by the name "Fire Ball" as its
        // default power-up.
        list.AddObject(m_FireBall, CJString("Fire Ball"));
    }

    // The definitions go with the test: other tests count on an empty list.
    void TearDown() override {
        GetPowerUpTypeArray().RemoveAll();
        BrickTest::TearDown();
    }

    // Makes an "Instant" brick at (200, 200) with the given number of uses and the counting
    // power-up; returns null if the style sheet made some other kind of brick.
    CBrickInstantPowerUp* MakeInstant(uint32_t uses) {
        auto* brick = dynamic_cast<CBrickInstantPowerUp*>(MakeBrick("Instant", 200.0f, 200.0f));
        if (brick != nullptr) {
            brick->m_MaximumUses = uses;
            brick->m_PowerUp = m_Index;
        }
        return brick;
    }

    CCountingBallPowerUp* m_Definition = nullptr;
    CCountingBallPowerUp* m_FireBall = nullptr;
    int m_Index = 0;
    CBallAI m_Ball1;
    CBallAI m_Ball2;
    // A hitter that is not a ball, used to check that it only makes the brick sound.
    CBrickTestHitter m_Shot;
};

} // namespace

TEST_F(BrickInstantPowerUpTest, ABallStayingInsideGetsThePowerUpOnce) {
    CBrickInstantPowerUp* brick = MakeInstant(5);
    ASSERT_NE(brick, nullptr);
    // The first hit is the ball entering: it activates the power-up and counts the uses down from
    // 5 to 4. The second hit, with the ball still inside, is counted but gives nothing.
    EXPECT_EQ(brick->TakeHit(&m_Ball1, CFPoint(0.0f, 1.0f)), kHitCounted);
    EXPECT_EQ(brick->TakeHit(&m_Ball1, CFPoint(0.0f, 1.0f)), kHitCounted);
    EXPECT_EQ(m_Definition->m_BallActivations, 1);
    EXPECT_EQ(brick->m_MaximumUses, 4u);
    EXPECT_TRUE(brick->IsBallInside(&m_Ball1));
    // The ball is not in play any more: it has left the brick and may enter again.
    brick->UpdateStyleAnimation();
    EXPECT_FALSE(brick->IsBallInside(&m_Ball1));
    // Entering again counts as a new crossing, so the power-up is activated a second time.
    brick->TakeHit(&m_Ball1, CFPoint(0.0f, 1.0f));
    EXPECT_EQ(m_Definition->m_BallActivations, 2);
}

TEST_F(BrickInstantPowerUpTest, ABallDeletedInsideTheBrickLeavesNoPointerBehind) {
    CBrickInstantPowerUp* brick = MakeInstant(5);
    ASSERT_NE(brick, nullptr);
    // Made on the heap so it can be deleted while the brick still records it as inside.
    auto* ball = new CBallAI;
    brick->TakeHit(ball, CFPoint(0.0f, 1.0f));
    EXPECT_TRUE(brick->IsBallInside(ball));
    // The brick registers its pointer to the ball so that deleting the ball nulls it; one
    // registration for the one brick that holds it.
    CBasePointerToBeNulledArray* pointers = FindPointerToBeNulledArray(ball);
    ASSERT_NE(pointers, nullptr);
    EXPECT_EQ(pointers->GetPointerCount(), 1u);
    delete ball;
    // The entry was nulled with the ball: no later ball, wherever it lives, counts as inside.
    auto* next = new CBallAI;
    EXPECT_FALSE(brick->IsBallInside(next));
    brick->UpdateStyleAnimation();
    // The nulled entry no longer matches any ball, so the new ball's hit is a fresh entry and a
    // second activation.
    EXPECT_EQ(brick->TakeHit(next, CFPoint(0.0f, 1.0f)), kHitCounted);
    EXPECT_EQ(m_Definition->m_BallActivations, 2);
    delete next;
}

TEST_F(BrickInstantPowerUpTest, TheLastUseDestroysTheBrickAndZeroNeverRunsOut) {
    CBrickInstantPowerUp* once = MakeInstant(1);
    ASSERT_NE(once, nullptr);
    // While uses remain, the brick refuses to be destroyed.
    EXPECT_EQ(once->OnDestroyed(CBrickHitterRecord()), kDestroyRefuse);
    // With one use, the activating hit takes the count to zero and asks for the brick's
    // destruction; after that, OnDestroyed lets it go.
    EXPECT_EQ(once->TakeHit(&m_Ball1, CFPoint(0.0f, 1.0f)), kHitDestroy);
    EXPECT_EQ(once->OnDestroyed(CBrickHitterRecord()), kDestroyGoOn);

    CBrickInstantPowerUp* forever = MakeInstant(0);
    ASSERT_NE(forever, nullptr);
    // Fifty different balls each get the power-up. With 0 uses the count never changes, and the
    // brick never asks to be destroyed.
    for (int i = 0; i < 50; ++i) {
        CBallAI ball;
        EXPECT_EQ(forever->TakeHit(&ball, CFPoint(0.0f, 1.0f)), kHitCounted);
        // The update clears the inside record before this ball goes out of scope at the end of the
        // iteration.
        forever->UpdateStyleAnimation();
    }
    EXPECT_EQ(forever->m_MaximumUses, 0u);
    EXPECT_EQ(forever->OnDestroyed(CBrickHitterRecord()), kDestroyRefuse);
}

TEST_F(BrickInstantPowerUpTest, OtherHittersOnlySound) {
    CBrickInstantPowerUp* brick = MakeInstant(5);
    ASSERT_NE(brick, nullptr);
    const int before = m_Clank->m_Plays;
    // A hit from anything but a ball has no effect on play. It plays the indestructible sound once
    // and leaves the uses and the power-up untouched.
    EXPECT_EQ(brick->TakeHit(&m_Shot, CFPoint(0.0f, 1.0f)), kHitNoEffect);
    EXPECT_EQ(m_Clank->m_Plays, before + 1);
    EXPECT_EQ(m_Definition->m_BallActivations, 0);
    EXPECT_EQ(brick->m_MaximumUses, 5u);
    // The brick is not needed to finish a level, and such hitters pass through it.
    EXPECT_FALSE(brick->IsRequiredToFinishLevel());
    EXPECT_TRUE(brick->LetsHitterPass(&m_Shot));
    EXPECT_STREQ(brick->GetKindDisplayName().GetText(), "InstantPowerUp");
}

TEST_F(BrickInstantPowerUpTest, ANewBrickGivesAFireBallAndZeroUsesReadAndWriteAsUnlimited) {
    CBrickInstantPowerUp* brick = MakeInstant(5);
    ASSERT_NE(brick, nullptr);
    // Built directly, without a style sheet, the brick takes Fire Ball and five uses as its
    // defaults.
    CBrickInstantPowerUp fresh;
    EXPECT_EQ(fresh.m_PowerUp, GetPowerUpTypeArray().Find("Fire Ball"));
    EXPECT_EQ(fresh.m_MaximumUses, 5u);
    // The "Maximum Uses" property reads and writes 0 as the word "Unlimited".
    CProperty* uses = CBrickInstantPowerUp::SGetClassInfo()->FindProperty("Maximum Uses");
    struct Row {
        const char* text;
        uint32_t value;
        const char* written;
    };
    // Each row gives the text parsed, the value stored and the text written back. "99999999" is
    // stored as 9999999, so larger inputs are capped there.
    for (const Row& row : {Row{"Unlimited", 0, "Unlimited"}, Row{"0", 0, "Unlimited"}, Row{"3", 3, "3"},
                           Row{"99999999", 9999999, "9999999"}}) {
        uses->ParseValue(brick, CJString(row.text), nullptr);
        EXPECT_EQ(brick->m_MaximumUses, row.value) << row.text;
        CJString text;
        uses->FormatValue(brick, text);
        EXPECT_STREQ(text.GetText(), row.written);
    }
}

TEST_F(BrickInstantPowerUpTest, TheEditorOffersOnlyPowerUpsThatAffectABall) {
    // The "Power-Up" property is a list property whose item filter decides which power-up types
    // the editor offers.
    auto* property = static_cast<CListPropertyABC*>(CBrickInstantPowerUp::SGetClassInfo()->FindProperty("Power-Up"));
    ASSERT_NE(property->GetItemFilter(), nullptr);
    CPowerUpTypeArray& list = GetPowerUpTypeArray();
    // A plain CPowerUpBase does not claim to affect balls, so the filter rejects it, just as it
    // rejects "!None" at index 0.
    const int shipOnly = list.AddObject(new CPowerUpBase, CJString("Ship Only"));
    EXPECT_TRUE(property->GetItemFilter()->Accept(&list, m_Index));
    EXPECT_FALSE(property->GetItemFilter()->Accept(&list, shipOnly));
    EXPECT_FALSE(property->GetItemFilter()->Accept(&list, 0));
}
