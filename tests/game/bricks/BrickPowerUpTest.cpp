// The power-up brick: its forced and refused power-ups as level files store them (and as older files name the
// one power-up), one drop when it is destroyed or dissolved by acid, and a random pick that keeps to its limits.
#include "game/bricks/BrickPowerUp.h"

#include "engine/files/ObjectStream.h"
#include "engine/frames/Frame.h"
#include "game/play/PowerUpBase.h"
#include "tests/game/bricks/BrickFixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

class BrickPowerUpTest : public BrickTest {
protected:
    void PutExtraStyleSheets() override {
        // The only style sheet this fixture adds: a power-up brick scoring 15.
        Put("Resources/Brick Style Sheets/Power Up.BrickStyleSheet",
            "CBrickStyleSheetPowerup\r\n{\r\n\tName=Power-Up Brick\r\n\tScore=15\r\n}\r\n");
    }

    void SetUp() override {
        BrickTest::SetUp();
        // Four definitions are made per test. Bomb Ball is the only level breaker, with weight
        // 1000 against 10 for the two ball power-ups; "!None" has weight 0.
        m_None = Define("!None", false, 0);
        m_ExtraBall = Define("Extra Ball", false, 10);
        m_SplitBall = Define("Split Ball", false, 10);
        m_BombBall = Define("Bomb Ball", true, 1000);
    }

    // The definitions go with the test: other tests count on an empty list.
    void TearDown() override {
        GetPowerUpTypeArray().RemoveAll();
        BrickTest::TearDown();
    }

    // A definition in the power-up list.
    static int Define(const char* name, bool levelBreaker, uint32_t weight) {
        // An existing entry of the same name is reused, so Define returns that index rather than
        // adding a second definition. Both name slots get the same string.
        CPowerUpTypeArray& list = GetPowerUpTypeArray();
        int index = list.Find(name);
        if (index < 0) {
            auto* definition = new CPowerUpBase;
            definition->m_Name[0] = definition->m_Name[1] = CJString(name);
            definition->m_IsALevelBreaker = levelBreaker;
            definition->m_OccurrenceFrequencyWeighting = weight;
            index = list.AddObject(definition, CJString(name));
        }
        return index;
    }

    static std::unique_ptr<CBrickPowerup> ReadFixture(const char* name) {
        // The fixture is read whole in binary from the source tree. A missing file gives empty
        // text.
        std::ifstream in(std::string(CAROMBLE_SOURCE_DIR) + "/tests/game/bricks/fixtures/" + name, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        std::unique_ptr<CObject> object(CreateObjectFromMemory(text.data(), text.size()));
        // The object is released from its owner only when the cast succeeds, so ownership passes
        // to the returned pointer. Any other object is deleted when the local owner goes out of
        // scope, and null is returned.
        auto* brick = dynamic_cast<CBrickPowerup*>(object.get());
        if (brick != nullptr)
            object.release();
        return std::unique_ptr<CBrickPowerup>(brick);
    }

    // A power-up brick in the playfield whose forced power-ups are the named ones.
    CBrickPowerup* MakePowerUpBrick(std::initializer_list<const char*> forced, float x = 200.0f, float y = 100.0f) {
        // Returns null when the "Power Up" style does not make a CBrickPowerup. Each forced name
        // is looked up at call time, so it must already be defined by SetUp.
        auto* brick = dynamic_cast<CBrickPowerup*>(MakeBrick("Power Up", x, y));
        if (brick == nullptr)
            return nullptr;
        for (const char* name : forced)
            brick->AddForcedPowerUp(GetPowerUpTypeArray().Find(name));
        return brick;
    }

    // The definition indices of the falling power-ups.
    std::vector<int32_t> Dropped() {
        // Walks the playfield's power-up sprites in list order and keeps only those whose AI is a
        // CPowerUpBase, recording its definition index.
        std::vector<int32_t> indices;
        CSpriteList& list = m_Playfield->GetPowerUps();
        for (size_t i = 0; i < list.GetCount(); ++i)
            if (auto* powerUp = dynamic_cast<CPowerUpBase*>(list.GetAt(i)->m_AI))
                indices.push_back(powerUp->m_DefinitionIndex);
        return indices;
    }

    // Indices returned by Define, compared against the dropped definition indices.
    int m_None = 0, m_ExtraBall = 0, m_SplitBall = 0, m_BombBall = 0;
};

} // namespace

TEST_F(BrickPowerUpTest, ALevelsPowerUpBrickReadsItsForcedPowerUp) {
    std::unique_ptr<CBrickPowerup> brick = ReadFixture("PowerUpBrick.txt");
    ASSERT_NE(brick, nullptr);
    // The current file format stores one forced power-up, Extra Ball, and leaves level breakers
    // allowed.
    ASSERT_EQ(brick->m_PowerUpWhiteList.GetCount(), 1);
    EXPECT_EQ(brick->m_PowerUpWhiteList[0], m_ExtraBall);
    EXPECT_FALSE(brick->m_DisallowedLevelBreakers);
    EXPECT_STREQ(brick->GetKindDisplayName().GetText(), "Power-Up");
    EXPECT_TRUE(brick->IsRequiredToFinishLevel());
}

TEST_F(BrickPowerUpTest, AnOlderFileNamesItsPowerUpInWhichPowerUp) {
    // The older file's single named power-up is read into the forced list as Split Ball. It also
    // sets disallowed level breakers with Bomb Ball in the refused list.
    std::unique_ptr<CBrickPowerup> brick = ReadFixture("OldPowerUpBrick.txt");
    ASSERT_NE(brick, nullptr);
    ASSERT_EQ(brick->m_PowerUpWhiteList.GetCount(), 1);
    EXPECT_EQ(brick->m_PowerUpWhiteList[0], m_SplitBall);
    EXPECT_TRUE(brick->m_DisallowedLevelBreakers);
    ASSERT_EQ(brick->m_PowerUpBlackList.GetCount(), 1);
    EXPECT_EQ(brick->m_PowerUpBlackList[0], m_BombBall);
}

TEST_F(BrickPowerUpTest, TheStyleMakesAPowerUpBrick) {
    CBrickPowerup* brick = MakePowerUpBrick({});
    ASSERT_NE(brick, nullptr);
    EXPECT_EQ(brick->GetStyleSheetClassInfo(), CBrickStyleSheetPowerup::SGetClassInfo());
}

TEST_F(BrickPowerUpTest, DestructionDropsTheForcedPowerUpOnce) {
    CBrickPowerup* brick = MakePowerUpBrick({"Split Ball"});
    ASSERT_NE(brick, nullptr);
    // Destroy succeeds and drops the one forced power-up. A later explicit DropPowerUp adds
    // nothing, so a brick drops at most once.
    EXPECT_TRUE(brick->Destroy(CBrickHitterRecord()));
    EXPECT_EQ(Dropped(), std::vector<int32_t>{m_SplitBall});
    brick->DropPowerUp();
    EXPECT_EQ(Dropped().size(), 1u);
}

TEST_F(BrickPowerUpTest, AForcedListOverridesTheFlags) {
    // Twenty bricks are laid at x = 100, 120 … 280, twice over, each dropping once. Level breakers
    // are disallowed on every one, yet Bomb Ball still comes from the forced list.
    for (int i = 0; i < 20; ++i) {
        CBrickPowerup* brick =
            MakePowerUpBrick({"Bomb Ball", "Extra Ball"}, 100.0f + 20.0f * static_cast<float>(i % 10));
        ASSERT_NE(brick, nullptr);
        brick->m_DisallowedLevelBreakers = true;
        brick->DropPowerUp();
    }
    const std::vector<int32_t> dropped = Dropped();
    ASSERT_EQ(dropped.size(), 20u);
    int bombs = 0;
    for (int32_t index : dropped) {
        EXPECT_TRUE(index == m_BombBall || index == m_ExtraBall) << index;
        bombs += index == m_BombBall ? 1 : 0;
    }
    // Both forced power-ups must appear among the 20 drops: at least one bomb and fewer than 20.
    EXPECT_GT(bombs, 0);
    EXPECT_LT(bombs, 20);
}

TEST_F(BrickPowerUpTest, AcidDropsThePowerUpTwentyFramesLaterAndOnlyOnce) {
    CBrickPowerup* brick = MakePowerUpBrick({"Extra Ball"});
    ASSERT_NE(brick, nullptr);
    CAcidImmunityQuery query;
    // The query starts immune. The brick clears m_Immune, so acid can dissolve it.
    query.m_Immune = true;
    brick->CheckAcidImmunity(&query);
    EXPECT_FALSE(query.m_Immune);
    // After the two queries, the drop comes on the kAcidDropFrames-th animation update, not one
    // update earlier.
    brick->CheckAcidImmunity(&query);
    for (int i = 1; i < CBrickPowerup::kAcidDropFrames; ++i)
        brick->UpdateStyleAnimation();
    EXPECT_TRUE(Dropped().empty());
    brick->UpdateStyleAnimation();
    EXPECT_EQ(Dropped().size(), 1u);
    // Destroying the brick after its acid drop adds no second power-up.
    brick->Destroy(CBrickHitterRecord());
    EXPECT_EQ(Dropped().size(), 1u);
}

// Dark pixels of a white frame: the cross over a brick whose random pick is narrowed.
static int CountDarkPixels(const CFrame& frame) {
    int count = 0;
    for (int y = 0; y < frame.GetHeight(); ++y)
        for (int x = 0; x < frame.GetWidth(); ++x) {
            CColor colour;
            if (frame.GetPixelColor(x, y, colour) && colour.m_Red + colour.m_Green + colour.m_Blue < 600)
                ++count;
        }
    return count;
}

TEST_F(BrickPowerUpTest, TheEditorOverlayCrossesABrickWhoseRandomPickIsNarrowed) {
    struct Row {
        bool noLevelBreakers;
        bool blackList;
        bool crossed;
    };
    // A brick with neither narrowing is left uncrossed. Disallowing level breakers alone, or
    // refusing one power-up alone, each draws the cross.
    for (const Row& row : {Row{false, false, false}, Row{true, false, true}, Row{false, true, true}}) {
        auto* brick = dynamic_cast<CBrickPowerup*>(MakeBrick("Power Up", 100.0f, 100.0f));
        ASSERT_NE(brick, nullptr);
        brick->m_DisallowedLevelBreakers = row.noLevelBreakers;
        if (row.blackList) {
            // The refused list is grown through the class's "Disallowed Power-Ups" array property
            // so that slot 0 exists before it is written.
            auto* list =
                static_cast<CArrayPropertyBase*>(CBrickPowerup::SGetClassInfo()->FindProperty("Disallowed Power-Ups"));
            list->SetCount(brick, 1);
            brick->m_PowerUpBlackList[0] = m_BombBall;
        }
        CFrame frame;
        // A 200 by 200 32-bit frame filled white. More than 60 dark pixels after the overlay
        // counts as crossed.
        frame.AllocateAndBuildRows(200, 200, 32);
        frame.Fill(CColor(255, 255, 255, 255));
        CBrickEditorDrawInfo info;
        info.m_pTarget = &frame;
        info.m_pBrickSprite = brick->GetSprite();
        brick->DrawEditorOverlay(&info);
        EXPECT_EQ(CountDarkPixels(frame) > 60, row.crossed) << row.noLevelBreakers << row.blackList;
    }
}
