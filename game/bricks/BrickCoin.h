// Coins: bricks that a ball collects instead of breaking. A coin of a gold style is a ring: each level numbers its
// rings from 1, rings beyond the fifth and rings the player found before turn silver, and collecting them raises
// the player's ring records, pays the all-rings bonus and may complete the ring game. With its style sheet.
#pragma once

#include "engine/object/JString.h"
#include "game/bricks/BrickBase.h"
#include "game/bricks/BrickStyleSheet.h"

#include <cstdint>

class CBrickCoin : public CBrickBase {
public:
    // A level has this many rings that count; later gold coins are silver.
    static constexpr int kRingsPerLevel = 5;

    CBrickCoin();
    ~CBrickCoin() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    CJString GetKindDisplayName() const override;
    CClassInfo* GetStyleSheetClassInfo() const override;
    void CheckAcidImmunity(CAcidImmunityQuery* query) override;
    bool LetsHitterPass(CHitterOfBricks*) override { return true; }
    bool IsRequiredToFinishLevel() override { return false; }
    bool CanBeDamagedFrom(const CFPoint&) override { return false; }
    bool IsSolid() override { return false; }
    // In play: the ring number and the choice between gold and silver; always: the looping animation.
    void ApplyStyleImage() override;
    void UpdateStyleAnimation() override;
    // Collects the coin; always destroys it.
    int32_t TakeHit(CHitterOfBricks* hitter, const CFPoint& contactNormal) override;
    // Only a collected coin goes: blasts and other destruction leave it in place.
    int32_t OnDestroyed(const CBrickHitterRecord& record) override;

    bool IsCollected() const { return m_Collected; }
    int32_t GetRingNumber() const { return m_RingNumber; }

private:
    // Turns the coin into the style sheet "CoinSilver" when there is one that fits.
    void MakeSilver();

    bool m_Collected = false;
    int32_t m_RingNumber = 0;
};

class CBrickStyleSheetCoin : public CBrickStyleSheet {
public:
    CBrickStyleSheetCoin();
    ~CBrickStyleSheetCoin() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    CClassInfo* GetBrickClassInfo() const override;
    int32_t GetPrimarySequence() const override { return m_PrimarySequence; }

    // A ring was collected: the ring records, experience, the score board and the all-rings bonus.
    void OnCoinCollected(const CFPoint& position, CHitterOfBricks* hitter, CBrickCoin* coin);
    // Paid when the rings found on the round reach "Coins Per Level" exactly.
    void AwardAllRingsBonus(const CFPoint& position, CHitterOfBricks* hitter);
    void CheckRingGameCompletion();
    void ShowRingGameCompleted(bool allQuests);

    int32_t m_PrimarySequence = 0;
    int32_t m_PickupSound = 0;
    int32_t m_PickupSeq = 0;
    int32_t m_PickupParticleGen = 0;
    bool m_IsGold = true;
    uint32_t m_CoinsPerLevel = 5;
    uint32_t m_GotAllCoinsBonusCoins = 5;
    float m_TimeBetweenBonusCoinCountUp = 1.0f;
    int32_t m_BonusCountUpSound = 0;
    uint32_t m_GotAllCoinsBonusPoints = 5000;
    CJString m_GotAllCoinsOnLevelMessage1[2];
    CJString m_GotAllCoinsOnLevelMessage2[2];
    int32_t m_GotAllCoinsOnLevelSound = 0;
    int32_t m_GotAllCoinsOnLevelTutorial = 0;
    uint32_t m_CoinsNeededForExtraLife = 25;
    CJString m_ExtraLifeMessage1[2];
    CJString m_ExtraLifeMessage2[2];
    int32_t m_ExtraLifeSound = 0;
    int32_t m_EarnedExtraLifeTutorial = 0;
    float m_TimeBetweenRedeemCoinsCountDown = 1.0f;
    int32_t m_RedeemCoinsCountDownSound = 0;
    int32_t m_ReceivedExtraLifeSound = 0;
};
