// The slot machine: where the reel starts, a spin to the next power-up, the match of a group (also when one of its
// machines is blown up), the drop from the machine that completed it, and the level's lottery lists in its file.
#include "game/bricks/BrickLottery.h"

#include "engine/files/ObjectStream.h"
#include "game/bricks/BrickLayout.h"
#include "game/play/PowerUpBase.h"
#include "tests/game/bricks/BrickFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The progress link's one round, whose lottery lists the slot machines use.
class CLotteryTestProgress : public CBrickTestProgress {
public:
    // GetRound ignores its index and always returns m_Round, so every round lookup from the
    // playfield or the machines lands on this one layout.
    int GetRoundCount() override { return 1; }
    CBrickLayout* GetRound(int) override { return &m_Round; }

    // The layout that the last test saves to memory and reloads, expecting the group's lottery
    // lists to come back with it as a dynamic value.
    CBrickLayout m_Round;
};

class BrickLotteryTest : public BrickTest {
protected:
    // Solo is a one-entry list that pops when it drops. Trio's group name "trio" differs in case
    // from its style name, and it clanks on hits that have no effect. Quick sets both the spin
    // delay and the match delay to zero.
    void PutExtraStyleSheets() override {
        Put("Resources/Brick Style Sheets/Solo.BrickStyleSheet",
            "CBrickStyleSheetLottery\r\n{\r\n\tName=Solo\r\n\tGroup Name=Solo\r\n\tDefault Lottery List=Array\r\n"
            "\t{\r\n\t\tPowerup=Extra Ball\r\n\t}\r\n\tDrop Powerup Sound Index=Pop Brick\r\n}\r\n");
        Put("Resources/Brick Style Sheets/Trio.BrickStyleSheet",
            "CBrickStyleSheetLottery\r\n{\r\n\tName=Trio\r\n\tGroup Name=trio\r\n\tDefault Lottery List=Array\r\n"
            "\t{\r\n\t\tItem Count=3\r\n\t\tPowerup=Extra Ball\r\n\t\tPowerup=Split Ball\r\n\t\tPowerup=Fire Ball\r\n"
            "\t}\r\n\tIndestructible Sound Index=Clank\r\n}\r\n");
        Put("Resources/Brick Style Sheets/Quick.BrickStyleSheet",
            "CBrickStyleSheetLottery\r\n{\r\n\tName=Quick\r\n\tGroup Name=Quick\r\n\tDefault Lottery List=Array\r\n"
            "\t{\r\n\t\tPowerup=Fire Ball\r\n\t}\r\n\tChange Powerup Delay For Effect=0\r\n"
            "\tMatch Made Delay For Effect=0\r\n}\r\n");
    }

    void SetUp() override {
        BrickTest::SetUp();
        // Tests look these definitions up by name through PowerUp, so they never rely on the
        // positions the order of AddObject gives them.
        for (const char* name : {"!None", "Extra Ball", "Fire Ball", "Split Ball"})
            GetPowerUpTypeArray().AddObject(new CPowerUpBase, CJString(name));
        // Set before any brick is made, so every machine made later belongs to round 0 of m_Rounds
        // and shares its lists.
        SetProgressLink(&m_Rounds);
        m_Playfield->m_RoundIndex = 0;
    }

    void TearDown() override {
        // The playfield goes first, while the power-up definitions its bricks and drops refer to
        // still exist.
        m_Playfield.reset();
        GetPowerUpTypeArray().RemoveAll();
        BrickTest::TearDown();
    }

    // Returns null when the style does not make a lottery brick. ApplyStyleImage runs again after
    // m_StartIndex is set, so GetCurrentIndex reflects the start at once, as the first test
    // checks.
    CBrickLottery* Make(const char* style, uint32_t start, float x) {
        auto* brick = dynamic_cast<CBrickLottery*>(MakeBrick(style, x, 100.0f));
        if (brick != nullptr) {
            brick->m_StartIndex = start;
            brick->ApplyStyleImage();
        }
        return brick;
    }

    // Steps every brick of the playfield, as its update would.
    void Step(int frames) {
        // Each frame calls UpdateStyleAnimation on every live brick in the playfield list and
        // skips dead ones, so a machine that died on an earlier frame is not stepped again.
        for (int frame = 0; frame < frames; ++frame) {
            CSpriteList& bricks = m_Playfield->GetBricks();
            for (size_t i = 0; i < bricks.GetCount(); ++i)
                if (CBrickBase* brick = GetBrickOfSprite(bricks.GetAt(i)); brick != nullptr && !brick->IsDead())
                    brick->UpdateStyleAnimation();
        }
    }

    // Counts only sprites whose AI is a CPowerUpBase with the given definition index; sprites with
    // any other AI are skipped.
    int Dropped(int powerUp) {
        int count = 0;
        CSpriteList& list = m_Playfield->GetPowerUps();
        for (size_t i = 0; i < list.GetCount(); ++i)
            if (auto* dropped = dynamic_cast<CPowerUpBase*>(list.GetAt(i)->m_AI))
                count += dropped->m_DefinitionIndex == powerUp ? 1 : 0;
        return count;
    }

    static int PowerUp(const char* name) { return GetPowerUpTypeArray().Find(name); }

    CLotteryTestProgress m_Rounds;
    CBrickTestHitter m_Ball;
};

// The two sentinels pass through ResolveStartIndex unchanged, as the last two rows of the first
// test expect.
constexpr uint32_t kRandomStart = static_cast<uint32_t>(CBrickLottery::kRandom);
constexpr uint32_t kStartOff = static_cast<uint32_t>(CBrickLottery::kStartOff);
// Frames of the default half-second spin and one-second match delay.
constexpr int kSpinFrames = 31;
constexpr int kMatchFrames = 61;

} // namespace

// Worked rows for the three-entry Trio list: 0 and 1 both give index 0, 2 gives 1, and 5 and 99
// are held at the last index, 2.
TEST_F(BrickLotteryTest, TheStartIndexCountsFromOneAndStaysWithinTheList) {
    const struct {
        uint32_t start;
        int32_t index;
    } rows[] = {{0, 0},
                {1, 0},
                {2, 1},
                {5, 2},
                {99, 2},
                {kRandomStart, CBrickLottery::kRandom},
                {kStartOff, CBrickLottery::kStartOff}};
    for (const auto& row : rows) {
        CBrickLottery* brick = Make("Trio", row.start, 100.0f);
        ASSERT_NE(brick, nullptr);
        EXPECT_EQ(brick->ResolveStartIndex(), row.index) << row.start;
        EXPECT_EQ(brick->GetCurrentIndex(), row.index) << row.start;
    }
    // The group's list was made once, from the style sheet's default list.
    CLotteryLists* lists = CBrickLottery::GetLevelLotteryLists();
    ASSERT_NE(lists, nullptr);
    ASSERT_EQ(lists->m_LotteryLists.GetCount(), 1);
    EXPECT_STREQ(lists->m_LotteryLists[0]->m_GroupName.GetText(), "trio");
    EXPECT_EQ(lists->m_LotteryLists[0]->GetEntry(2), PowerUp("Fire Ball"));
}

TEST_F(BrickLotteryTest, ALoneMachineMatchesOnItsFirstSpin) {
    CBrickLottery* brick = Make("Solo", kStartOff, 300.0f);
    ASSERT_NE(brick, nullptr);
    // The first hit on a machine that starts off is counted and starts the spin; the second hit
    // lands during the spin and only sounds.
    EXPECT_EQ(brick->TakeHit(&m_Ball, CFPoint(0.0f, 1.0f)), kHitCounted);
    EXPECT_TRUE(brick->IsSpinning());
    // Hits during the spin only sound.
    EXPECT_EQ(brick->TakeHit(&m_Ball, CFPoint(0.0f, 1.0f)), kHitNoEffect);
    Step(kSpinFrames);
    // Solo's list has one entry, so the spin can only land on index 0. With no other machine in
    // the group, that alone is a match.
    EXPECT_EQ(brick->GetCurrentIndex(), 0);
    EXPECT_TRUE(brick->IsMatched());
    EXPECT_FALSE(brick->Destroy(CBrickHitterRecord()));
    // Plays are counted from the moment of the match, so the rise checked at the end comes from
    // the drop sound, Pop Brick.
    const int plays = m_Pop->m_Plays;
    // 56 frames leaves the machine alive; 5 more reach the 61 frames of the match delay and end it
    // with the drop.
    Step(kMatchFrames - 5);
    EXPECT_FALSE(brick->IsDead());
    Step(5);
    EXPECT_TRUE(brick->IsDead());
    EXPECT_EQ(Dropped(PowerUp("Extra Ball")), 1);
    EXPECT_GT(m_Pop->m_Plays, plays);
}

TEST_F(BrickLotteryTest, TheMachineThatCompletesTheMatchDropsThePowerUp) {
    // Start 2 shows index 1 and start 3 shows index 2, so one spin of the first machine moves it
    // on to index 2 and makes the match. Only that machine carries match time, and only it drops
    // Fire Ball.
    CBrickLottery* first = Make("Trio", 2, 100.0f);
    CBrickLottery* second = Make("Trio", 3, 300.0f);
    ASSERT_NE(second, nullptr);
    first->TakeHit(&m_Ball, CFPoint(0.0f, 1.0f));
    Step(kSpinFrames);
    EXPECT_EQ(first->GetCurrentIndex(), 2);
    EXPECT_TRUE(first->IsMatched());
    EXPECT_TRUE(second->IsMatched());
    EXPECT_GT(first->GetMatchTimeLeft(), 0.0f);
    EXPECT_EQ(second->GetMatchTimeLeft(), 0.0f);
    Step(kMatchFrames);
    EXPECT_TRUE(first->IsDead());
    EXPECT_TRUE(second->IsDead());
    EXPECT_TRUE(first->HasDropped());
    EXPECT_FALSE(second->HasDropped());
    EXPECT_EQ(Dropped(PowerUp("Fire Ball")), 1);
}

TEST_F(BrickLotteryTest, AMachineBlownUpLeavesTheOthersToCompleteTheirMatch) {
    // The blown machine shows index 0 and the other two show index 1. Once it is gone the two
    // remaining faces agree, so they match. The right one comes later in the brick list, completes
    // the match and drops Split Ball, entry 1.
    CBrickLottery* blown = Make("Trio", 1, 100.0f);
    CBrickLottery* left = Make("Trio", 2, 300.0f);
    CBrickLottery* right = Make("Trio", 2, 500.0f);
    ASSERT_NE(right, nullptr);
    EXPECT_FALSE(left->IsMatched());
    DestroyBricksInEllipse(blown->GetSprite(), 10.0f, 10.0f, 0.0f, false, 0.0f, nullptr);
    EXPECT_TRUE(blown->IsDead());
    EXPECT_TRUE(left->IsMatched());
    EXPECT_TRUE(right->IsMatched());
    // The last of them in the brick list completes it.
    EXPECT_GT(right->GetMatchTimeLeft(), 0.0f);
    Step(kMatchFrames);
    EXPECT_TRUE(left->IsDead());
    EXPECT_TRUE(right->HasDropped());
    EXPECT_EQ(Dropped(PowerUp("Split Ball")), 1);
}

TEST_F(BrickLotteryTest, AnEmptyListOnlySoundsAndOthersShowingDifferentIndexesMakeNoMatch) {
    // Indexes 0, 1 and 2. After the first machine is destroyed, the two remaining ones still
    // differ, so there is no match.
    CBrickLottery* blown = Make("Trio", 1, 100.0f);
    CBrickLottery* left = Make("Trio", 2, 300.0f);
    CBrickLottery* right = Make("Trio", 3, 500.0f);
    ASSERT_NE(right, nullptr);
    blown->Destroy(CBrickHitterRecord());
    EXPECT_FALSE(left->IsMatched());
    CLotteryList* list = left->GetList();
    ASSERT_NE(list, nullptr);
    // The list is emptied through its reflected array property. A hit on a machine with no entries
    // has no effect and plays Trio's indestructible sound, Clank, once.
    auto* entries =
        static_cast<CArrayPropertyBase*>(CLotteryList::SGetClassInfo()->FindProperty("Powerup Indexes List"));
    entries->SetCount(list, 0);
    const int plays = m_Clank->m_Plays;
    EXPECT_EQ(left->TakeHit(&m_Ball, CFPoint(0.0f, 1.0f)), kHitNoEffect);
    EXPECT_EQ(m_Clank->m_Plays, plays + 1);
}

TEST_F(BrickLotteryTest, TheLevelKeepsItsListsInItsFile) {
    CBrickLottery* brick = Make("Trio", 1, 100.0f);
    ASSERT_NE(brick, nullptr);
    // The three-entry list grows to four. After the save and reload, entry 3 must be the appended
    // Extra Ball.
    brick->GetList()->Append(PowerUp("Extra Ball"));
    size_t size = 0;
    uint8_t* text = m_Rounds.m_Round.SaveToMemory(size);
    ASSERT_NE(text, nullptr);
    std::unique_ptr<CObject> copy(CreateObjectFromMemory(text, size));
    // CreateObjectFromMemory has returned by this point; the reloaded copy is owned by unique_ptr.
    FreeMemoryBlock(text);
    ASSERT_NE(copy, nullptr);
    auto* slot = static_cast<CObject**>(copy->FindDynamicValue(GetLotteryListsProperty()));
    ASSERT_NE(slot, nullptr);
    auto* lists = dynamic_cast<CLotteryLists*>(*slot);
    ASSERT_NE(lists, nullptr);
    ASSERT_EQ(lists->m_LotteryLists.GetCount(), 1);
    EXPECT_EQ(lists->m_LotteryLists[0]->GetCount(), 4);
    EXPECT_EQ(lists->m_LotteryLists[0]->GetEntry(3), PowerUp("Extra Ball"));
}

TEST_F(BrickLotteryTest, SpinsAndMatchesOfNoTimeStillEnd) {
    // With both delays at zero, the hit finishes the spin inside TakeHit, so the machine is never
    // seen spinning. One Step then ends the match and drops Fire Ball.
    CBrickLottery* brick = Make("Quick", kStartOff, 300.0f);
    ASSERT_NE(brick, nullptr);
    EXPECT_EQ(brick->TakeHit(&m_Ball, CFPoint(0.0f, 1.0f)), kHitCounted);
    EXPECT_FALSE(brick->IsSpinning());
    EXPECT_EQ(brick->GetCurrentIndex(), 0);
    EXPECT_TRUE(brick->IsMatched());
    Step(1);
    EXPECT_TRUE(brick->IsDead());
    EXPECT_EQ(Dropped(PowerUp("Fire Ball")), 1);
}

TEST_F(BrickLotteryTest, RandomStartsOfAGroupShowDifferentPowerUps) {
    // Three random starts over three entries must come out as distinct indexes 0, 1 and 2 after
    // one frame, which is what the seen flags check.
    CBrickLottery* machines[] = {Make("Trio", kRandomStart, 100.0f), Make("Trio", kRandomStart, 300.0f),
                                 Make("Trio", kRandomStart, 500.0f)};
    Step(1);
    bool seen[3] = {};
    for (CBrickLottery* machine : machines) {
        ASSERT_NE(machine, nullptr);
        const int32_t index = machine->GetCurrentIndex();
        ASSERT_GE(index, 0);
        ASSERT_LT(index, 3);
        EXPECT_FALSE(seen[index]) << index;
        seen[index] = true;
    }
}
