// Coins and rings: the numbering of a level's gold coins, silver coins, collection by a ball, the ring counters,
// the all-rings bonus and the coins that blasts leave in place.
#include "game/bricks/BrickCoin.h"

#include "game/bricks/BrickLayout.h"
#include "game/hud/ScoreBoardNumber.h"
#include "game/play/BallAI.h"
#include "tests/game/bricks/BrickFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A progress link that plays one round, the test's level.
class CCoinTestProgress : public CBrickTestProgress {
public:
    // Only index 0 yields a layout, and SetUp sets the playfield's round index to 0, so every
    // coin's ring records belong to m_Level; any other index gets null.
    int GetRoundCount() override { return 1; }
    CBrickLayout* GetRound(int index) override { return index == 0 ? &m_Level : nullptr; }

    CBrickLayout m_Level;
};

class BrickCoinTest : public BrickTest {
protected:
    void PutExtraStyleSheets() override {
        // BrickTest::SetUp calls this before the style sheet array is scanned, so the virtual
        // CoinsPerLevel below is read in time for a subclass to change the count written into the
        // Gold Coin sheet.
        Put("Resources/Brick Style Sheets/Gold Coin.BrickStyleSheet",
            "CBrickStyleSheetCoin\r\n{\r\n\tName=Gold Coin\r\n\tScore=10\r\n\tPickup Sound=Pop Brick\r\n"
            "\tCoins Per Level=" +
                std::to_string(CoinsPerLevel()) + "\r\n}\r\n");
        // IsSilver compares a coin's style index with this sheet's, so a coin counts as silver
        // exactly when it was switched to this style.
        Put("Resources/Brick Style Sheets/CoinSilver.BrickStyleSheet",
            "CBrickStyleSheetCoin\r\n{\r\n\tName=CoinSilver\r\n\tScore=10\r\n\tIs Gold=0\r\n}\r\n");
    }

    // With the default of 5, a row of 7 coins gives gold rings 1 to 5 and silver rings 6 and 7.
    virtual int CoinsPerLevel() const { return 5; }

    void SetUp() override {
        BrickTest::SetUp();
        // Replaces the m_Progress link that BrickTest::SetUp installed, so ring records,
        // experience and all-rings notices land in m_Rounds.
        SetProgressLink(&m_Rounds);
        m_Playfield->m_RoundIndex = 0;
        // Numbering starts at 1 for the first coin made; tests call this again to simulate a fresh
        // play of the same round.
        m_Rounds.m_Level.SetNextRingNumber(1);
    }

    // Coins in a row, in brick order.
    std::vector<CBrickCoin*> MakeCoins(int count) {
        std::vector<CBrickCoin*> coins;
        for (int i = 0; i < count; ++i)
            coins.push_back(dynamic_cast<CBrickCoin*>(MakeBrick("Gold Coin", 100.0f + 40.0f * i, 200.0f)));
        return coins;
    }

    bool IsSilver(CBrickCoin* coin) { return coin->GetStyleSheetIndex() == StyleIndex("CoinSilver"); }

    CCoinTestProgress m_Rounds;
    CBallAI m_Ball;
};

class BrickCoinFourPerLevelTest : public BrickCoinTest {
protected:
    int CoinsPerLevel() const override { return 4; }
};

} // namespace

TEST_F(BrickCoinTest, SevenGoldCoinsAreNumberedInBrickOrderAndTheSixthAndSeventhAreSilver) {
    const std::vector<CBrickCoin*> coins = MakeCoins(7);
    for (int i = 0; i < 7; ++i) {
        ASSERT_NE(coins[i], nullptr);
        EXPECT_EQ(coins[i]->GetRingNumber(), i + 1);
        // Zero-based i >= 5 means the sixth and seventh coins, beyond the 5 per level, are
        // expected silver.
        EXPECT_EQ(IsSilver(coins[i]), i >= 5) << "coin " << i + 1;
    }
    EXPECT_STREQ(coins[0]->GetKindDisplayName().GetText(), "Coin");
    EXPECT_FALSE(coins[0]->IsRequiredToFinishLevel());
    // A coin lets the ball pass and is not solid, so the ball collects it without bouncing.
    EXPECT_TRUE(coins[0]->LetsHitterPass(&m_Ball));
    EXPECT_FALSE(coins[0]->IsSolid());
    CAcidImmunityQuery acid;
    coins[0]->CheckAcidImmunity(&acid);
    EXPECT_TRUE(acid.m_Immune);
    // The style's own outlines.
    CBrickStyleSheet* style = coins[0]->GetStyleSheet();
    EXPECT_EQ(style->m_CollisionPoly.GetBoundsAt(CFPoint()).Width(), 24);
    EXPECT_EQ(style->m_GridPolygon.GetBoundsAt(CFPoint()).Height(), 40);
}

TEST_F(BrickCoinTest, RingsFoundBeforeAndRingsOfAGameTypeWithoutGoldRingsAreSilverButStillNumbered) {
    // Ring 2 of round 0 is marked found before the coins exist, so only the middle coin turns
    // silver.
    m_Rounds.SetRingFound(0, 2);
    std::vector<CBrickCoin*> coins = MakeCoins(3);
    EXPECT_FALSE(IsSilver(coins[0]));
    EXPECT_TRUE(IsSilver(coins[1]));
    EXPECT_FALSE(IsSilver(coins[2]));

    // With gold rings disabled every coin is silver, yet numbering still runs, so the second coin
    // is ring 2.
    m_Rounds.m_GoldRingsDisabled = true;
    m_Rounds.m_Level.SetNextRingNumber(1);
    coins = MakeCoins(2);
    EXPECT_TRUE(IsSilver(coins[0]));
    EXPECT_TRUE(IsSilver(coins[1]));
    EXPECT_EQ(coins[1]->GetRingNumber(), 2);
}

TEST_F(BrickCoinTest, CollectingARingRaisesTheRingCountersAndLightsTheScoreBoard) {
    CBrickCoin* coin = MakeCoins(1)[0];
    // The flash checks below then depend on the hit itself changing this number.
    GetScoreBoardNumber(EScoreBoardNumber::kRingsOnLevel).m_FramesSinceChange = -1;
    // Baseline for the Pop Brick pickup sound, which the hit should play exactly once.
    const int plays = m_Pop->m_Plays;
    EXPECT_EQ(coin->TakeHit(&m_Ball, CFPoint(0.0f, 1.0f)), kHitDestroy);
    EXPECT_TRUE(coin->IsCollected());
    EXPECT_TRUE(coin->IsDead());
    EXPECT_EQ(m_Pop->m_Plays, plays + 1);
    EXPECT_EQ(m_Playfield->CountRingsFound(), 1);
    EXPECT_TRUE(m_Rounds.WasRingFound(0, 1));
    EXPECT_EQ(m_Playfield->m_Game.m_CoinsCollected, 1u);
    EXPECT_EQ(m_Playfield->m_Game.m_GoldRingsThisLevel, 1u);
    EXPECT_EQ(m_Rounds.m_RingExperience, 1);
    // The 10 comes from the Gold Coin sheet's Score.
    EXPECT_EQ(m_Playfield->GetScore(), 10);
    EXPECT_TRUE(GetScoreBoardNumber(EScoreBoardNumber::kRingsOnLevel).IsFlashing());
    EXPECT_TRUE(GetScoreBoardNumber(EScoreBoardNumber::kExperience).IsFlashing());
    // The next play of the round shows the ring silver.
    m_Rounds.m_Level.SetNextRingNumber(1);
    EXPECT_TRUE(IsSilver(MakeCoins(1)[0]));
}

TEST_F(BrickCoinTest, TheAllRingsBonusIsPaidOnceWhenTheFifthRingIsCollected) {
    const std::vector<CBrickCoin*> coins = MakeCoins(7);
    std::vector<int> bonuses;
    for (CBrickCoin* coin : coins) {
        coin->TakeHit(&m_Ball, CFPoint(0.0f, 1.0f));
        // m_AllRingsNotices is sampled after each hit: it turns 1 on the fifth gold ring, and the
        // silver sixth and seventh do not raise it again.
        bonuses.push_back(m_Rounds.m_AllRingsNotices);
    }
    EXPECT_EQ(bonuses, (std::vector<int>{0, 0, 0, 0, 1, 1, 1}));
    // Seven coins of 10 points, and the bonus once.
    EXPECT_EQ(m_Playfield->GetScore(), 7 * 10 + 5000);
    EXPECT_EQ(m_Playfield->CountRingsFound(), 5);
}

// A test play from the level editor plays every ring gold, counts the rings of this play on the score board, and
// leaves the player's rings, experience and ring game as they were.
TEST_F(BrickCoinTest, ATestPlayFromTheEditorCountsItsRingsButLeavesThePlayersRecordAlone) {
    m_Rounds.SetRingFound(0, 2);
    m_Playfield->m_TestingFromEditor = true;
    const std::vector<CBrickCoin*> coins = MakeCoins(5);
    for (CBrickCoin* coin : coins)
        EXPECT_FALSE(IsSilver(coin)) << "ring " << coin->GetRingNumber();
    for (int i = 0; i < 5; ++i) {
        coins[i]->TakeHit(&m_Ball, CFPoint(0.0f, 1.0f));
        EXPECT_EQ(m_Playfield->CountRingsFound(), i + 1);
    }
    for (int ring = 1; ring <= 5; ++ring)
        EXPECT_EQ(m_Rounds.WasRingFound(0, ring), ring == 2) << "ring " << ring;
    EXPECT_EQ(m_Rounds.m_RingExperience, 0);
    EXPECT_EQ(m_Rounds.m_AllRingsNotices, 0);
    EXPECT_EQ(m_Playfield->m_Game.m_GoldRingsThisLevel, 5u);
    // The bonus is paid even though no all-rings notice was counted.
    EXPECT_EQ(m_Playfield->GetScore(), 5 * 10 + 5000) << "the play itself pays the all-rings bonus";
}

TEST_F(BrickCoinFourPerLevelTest, WithFourCoinsPerLevelTheBonusComesWithTheFourthAndNotAgain) {
    const std::vector<CBrickCoin*> coins = MakeCoins(5);
    std::vector<int> bonuses;
    for (CBrickCoin* coin : coins) {
        coin->TakeHit(&m_Ball, CFPoint(0.0f, 1.0f));
        bonuses.push_back(m_Rounds.m_AllRingsNotices);
    }
    // With 4 per level the notice arrives on the fourth hit, and the fifth, silver, coin does not
    // repeat it.
    EXPECT_EQ(bonuses, (std::vector<int>{0, 0, 0, 1, 1}));
}

TEST_F(BrickCoinTest, ExplosionsAndOtherDestructionLeaveAnUncollectedCoin) {
    CBrickCoin* coin = MakeCoins(1)[0];
    CBrickBase* neighbour = MakeBrick("Normal", 100.0f, 220.0f);
    ASSERT_NE(neighbour, nullptr);
    CBrickHitterRecord record;
    // Destroy on a coin returns false rather than killing it.
    EXPECT_FALSE(coin->Destroy(record));
    DestroyBricksInEllipse(neighbour->GetSprite(), 100.0f, 100.0f, 0.1f, false, 0.0f, nullptr);
    // A delay of 0.1 s gives the neighbour a nonzero countdown instead of killing it at once.
    EXPECT_GT(neighbour->GetDelayCountdown(), 0u);
    // The blast's delayed destruction comes due.
    coin->OnDelayExpired();
    EXPECT_FALSE(coin->IsDead());
    EXPECT_FALSE(coin->IsCollected());
    EXPECT_EQ(m_Playfield->CountRingsFound(), 0);
}

TEST_F(BrickCoinTest, InASpecialRoundCoinsAreCollectedButCountNoRings) {
    CBrickCoin* coin = MakeCoins(1)[0];
    // Marking round 0 as the special round; it is restored to -1 right after the hit.
    m_Playfield->m_SpecialRoundIndex = 0;
    coin->TakeHit(&m_Ball, CFPoint(0.0f, 1.0f));
    m_Playfield->m_SpecialRoundIndex = -1;
    EXPECT_TRUE(coin->IsDead());
    EXPECT_EQ(m_Rounds.CountRingsFound(0), 0);
    // The coin still dies, but neither ring records nor the collected-coin count change.
    EXPECT_EQ(m_Playfield->m_Game.m_CoinsCollected, 0u);
}
