// Coins and rings: the numbering of a level's rings as their looks are applied, collection by a ball, the ring
// records and experience, the all-rings bonus and the ring game's completion page; the style sheet's properties.
#include "game/bricks/BrickCoin.h"

#include "engine/app/Audio.h"
#include "engine/files/Localization.h"
#include "engine/frames/FrameOverlay.h"
#include "engine/frames/SequenceList.h"
#include "engine/frames/StandAloneFrame.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/JStringProperty.h"
#include "engine/object/ListProperty.h"
#include "engine/object/NumericProperties.h"
#include "engine/object/TimedCommandList.h"
#include "game/bricks/BrickLayout.h"
#include "game/bricks/BrickListProperties.h"
#include "game/hud/CarombleServices.h"
#include "game/hud/Mascot.h"
#include "game/hud/ScoreBoardNumber.h"
#include "game/hud/ZuzEZivadoDisplay.h"
#include "game/play/EndLevelXPCounter.h"
#include "game/play/HitterOfBricks.h"
#include "game/play/LayeredSprite.h"
#include "game/play/Playfield.h"
#include "game/play/PrintPowerUpTextAI.h"
#include "game/play/ProgressLink.h"
#include "game/play/Sprite.h"
#include "game/play/SpriteLayer.h"

namespace {

const CLocalizedString g_CoinName("Coin", "The name of the brick kind that balls collect");

// Binds each display name to a member of CBrickStyleSheetCoin through PROPERTY_MEMBER. The
// defaults given here (5 coins per level, 5 bonus coins, 5000 bonus points, 25 coins for an extra
// life, 1-second intervals) match the member initialisers in the header, so a sheet that never
// loads its properties acts the same.
void RegisterStyleSheetCoin() {
    using C = CBrickStyleSheetCoin;
    CClassInfo* info = C::SGetClassInfo();
    SetStylePolygonDefaults(info, 12.0f, 11.0f, 21.0f, 20.0f);
    CAudioArray* audio = &GetAudioArray();
    CSequenceList* sequences = &GetSequenceList();
    info->AddProperty(new CListProperty("Primary Sequence", PROPERTY_MEMBER(C, m_PrimarySequence), sequences));
    info->AddProperty(new CListProperty("Pickup Sound", PROPERTY_MEMBER(C, m_PickupSound), audio));
    info->AddProperty(
        new CListProperty("Pickup Seq", PROPERTY_MEMBER(C, m_PickupSeq), sequences, kPropertyNormal, "!None"));
    info->AddProperty(
        new CParticleGeneratorListProperty("Pickup Particle Gen", PROPERTY_MEMBER(C, m_PickupParticleGen)));
    info->AddProperty(new CBoolProperty("Is Gold", PROPERTY_MEMBER(C, m_IsGold), kPropertyNormal, true, nullptr));
    info->AddProperty(new CUintProperty("Got All On Level/Coins Per Level", "Coins",
                                        PROPERTY_MEMBER(C, m_CoinsPerLevel), kPropertyNormal, 5, nullptr, 0, 0));
    info->AddProperty(new CUintProperty("Got All On Level/Got All Coins Bonus Coins", "Coins",
                                        PROPERTY_MEMBER(C, m_GotAllCoinsBonusCoins), kPropertyNormal, 5, nullptr, 0,
                                        0));
    info->AddProperty(new CFloatProperty("Got All On Level/Time Between Bonus Coin Count Up", "Seconds",
                                         PROPERTY_MEMBER(C, m_TimeBetweenBonusCoinCountUp), kPropertyNormal, 1.0f,
                                         nullptr, 0.0f, 0.0f, 0.0));
    info->AddProperty(
        new CListProperty("Got All On Level/Bonus Count Up Sound", PROPERTY_MEMBER(C, m_BonusCountUpSound), audio));
    info->AddProperty(new CUintProperty("Got All On Level/Got All Coins Bonus Points", "Points",
                                        PROPERTY_MEMBER(C, m_GotAllCoinsBonusPoints), kPropertyNormal, 5000, nullptr, 0,
                                        0));
    info->AddProperty(
        new CJStringProperty(CJStringProperty::kLocalized, "Got All On Level/Got All Coins On Level Message 1",
                             PROPERTY_MEMBER(C, m_GotAllCoinsOnLevelMessage1), kPropertyNormal, "All Rings Collected"));
    info->AddProperty(new CJStringProperty(
        CJStringProperty::kLocalized, "Got All On Level/Got All Coins On Level Message 2",
        PROPERTY_MEMBER(C, m_GotAllCoinsOnLevelMessage2), kPropertyNormal, "%d[BonusAmount] bonus rings awarded"));
    info->AddProperty(new CListProperty("Got All On Level/Got All Coins On Level Sound",
                                        PROPERTY_MEMBER(C, m_GotAllCoinsOnLevelSound), audio));
    info->AddProperty(new CTutorialListProperty("Got All On Level/Got All Coins On Level Tutorial",
                                                PROPERTY_MEMBER(C, m_GotAllCoinsOnLevelTutorial)));
    info->AddProperty(new CUintProperty("Extra Life/Coins Needed For Extra Life", "Coins",
                                        PROPERTY_MEMBER(C, m_CoinsNeededForExtraLife), kPropertyNormal, 25, nullptr, 0,
                                        0));
    info->AddProperty(new CJStringProperty(CJStringProperty::kLocalized, "Extra Life/Extra Life Message 1",
                                           PROPERTY_MEMBER(C, m_ExtraLifeMessage1), kPropertyNormal, "Ion Sphere"));
    info->AddProperty(new CJStringProperty(CJStringProperty::kLocalized, "Extra Life/Extra Life Message 2",
                                           PROPERTY_MEMBER(C, m_ExtraLifeMessage2), kPropertyNormal,
                                           "%d[Quantity] Rings Redeemed for Additional Ion Sphere"));
    info->AddProperty(new CListProperty("Extra Life/Extra Life Sound", PROPERTY_MEMBER(C, m_ExtraLifeSound), audio));
    info->AddProperty(new CTutorialListProperty("Extra Life/Earned Extra Life Tutorial",
                                                PROPERTY_MEMBER(C, m_EarnedExtraLifeTutorial)));
    info->AddProperty(new CFloatProperty("Extra Life/Time Between Redeem Coins Count Down", "Seconds",
                                         PROPERTY_MEMBER(C, m_TimeBetweenRedeemCoinsCountDown), kPropertyNormal, 1.0f,
                                         nullptr, 0.0f, 0.0f, 0.0));
    info->AddProperty(new CListProperty("Extra Life/Redeem Coins Count Down Sound",
                                        PROPERTY_MEMBER(C, m_RedeemCoinsCountDownSound), audio));
    info->AddProperty(
        new CListProperty("Extra Life/Received Extra Life Sound", PROPERTY_MEMBER(C, m_ReceivedExtraLifeSound), audio));
}

// Coins that a plug-in turns into something else never count as rings.
bool CarriesBrickChange(CBrickBase* brick) {
    // Each plug-in class is looked up by name, and a name with no registered class is skipped. If
    // neither class exists, no coin counts as carrying a change. The loop returns true as soon as
    // the coin holds a plug-in of either class.
    for (const char* name : {"CBrickPlugInChangeBrick", "CBrickPlugInChangeSelfAfterDelay"}) {
        CClassInfo* info = GetClassInfoList()->FindClass(name);
        if (info != nullptr && brick->FindPlugInOfClass(info) != nullptr)
            return true;
    }
    return false;
}

// OnCoinCollected returns at once when this is false. So on special rounds, rounds without a
// scoreboard, or with no playfield, collecting a coin adds no experience, records or bonus.
bool CountsRings(CPlayfield* playfield) {
    return playfield != nullptr && !playfield->IsSpecialRoundOrNoScoreboard();
}

} // namespace

IMPLEMENT_CLASS_INFO(CBrickCoin, CBrickBase::SGetClassInfo(), 0.0f, false, nullptr);
// Only the style sheet has a registration function. The coin brick itself adds no properties to
// its class info.
IMPLEMENT_CLASS_INFO(CBrickStyleSheetCoin, CBrickStyleSheet::SGetClassInfo(), 0.0f, false, RegisterStyleSheetCoin);

// The destructor undoes this with the same class info, so the members built here from
// SGetClassInfo are torn down with that same list.
CBrickCoin::CBrickCoin() {
    ConstructPropertyMembers(SGetClassInfo());
    SetDefaults();
}

CBrickCoin::~CBrickCoin() {
    DestroyPropertyMembers(SGetClassInfo());
}

CJString CBrickCoin::GetKindDisplayName() const {
    return g_CoinName;
}

CClassInfo* CBrickCoin::GetStyleSheetClassInfo() const {
    return CBrickStyleSheetCoin::SGetClassInfo();
}

// Coins ignore acid. A null query is skipped instead of dereferenced.
void CBrickCoin::CheckAcidImmunity(CAcidImmunityQuery* query) {
    if (query != nullptr)
        query->m_Immune = true;
}

void CBrickCoin::MakeSilver() {
    // Find gives a negative index when no style sheet has that name. The coin then keeps its
    // current style.
    const int silver = GetBrickStyleSheetArray().Find("CoinSilver");
    if (silver >= 0)
        SetStyleSheetIndex(silver);
}

// In the level editor no ring number is taken, so the editor shows every gold coin as gold. The
// plug-in check comes first, so a coin that will change is made silver without using up a ring
// number, and the numbers of the later rings do not shift. If the playfield has no current round,
// the coin stays gold with ring number 0.
void CBrickCoin::ApplyStyleImage() {
    auto* style = dynamic_cast<CBrickStyleSheetCoin*>(GetStyleSheet());
    if (style == nullptr)
        return;
    if (!IsLevelEditorOpen() && style->m_IsGold) {
        if (CarriesBrickChange(this)) {
            MakeSilver();
        } else {
            CPlayfield* playfield = GetPlayfield();
            CBrickLayout* round = playfield != nullptr ? playfield->GetCurrentRound() : nullptr;
            if (round != nullptr) {
                // Numbers are handed out in the order coins apply their images. Counting from 1,
                // the sixth gold coin gets 6, which is above kRingsPerLevel (5), so it turns
                // silver. A ring the player recorded as found on this round also turns silver.
                m_RingNumber = round->TakeNextRingNumber();
                CProgressLink& progress = GetProgressLink();
                // A test play from the level editor plays every ring, whatever the player found before.
                if (progress.AreGoldRingsDisabled() || m_RingNumber > kRingsPerLevel ||
                    (playfield->RecordsPlayersProgress() &&
                     progress.WasRingFound(playfield->m_RoundIndex, m_RingNumber)))
                    MakeSilver();
            }
        }
        // MakeSilver may have switched style sheets, so the pointer is fetched again. The looping
        // layer then uses the silver sheet's primary sequence. If the new sheet is not a coin
        // sheet, the cast gives null and no layer is added.
        style = dynamic_cast<CBrickStyleSheetCoin*>(GetStyleSheet());
    }
    if (style != nullptr)
        AddLoopingStyleLayer(style->m_PrimarySequence);
}

void CBrickCoin::UpdateStyleAnimation() {
    AdvanceLoopingStyleLayer();
}

// Effects need both a coin style sheet and a sprite. The coin is marked collected and destroyed
// either way, and the hitter may be null. m_Collected must be set before Destroy, because
// OnDestroyed refuses destruction of any coin not yet collected.
int32_t CBrickCoin::TakeHit(CHitterOfBricks* hitter, const CFPoint&) {
    auto* style = dynamic_cast<CBrickStyleSheetCoin*>(GetStyleSheet());
    CSprite* sprite = GetSprite();
    if (style != nullptr && sprite != nullptr) {
        // Collection is counted before the pickup sound and effects play and before the coin is
        // destroyed.
        style->OnCoinCollected(sprite->m_Position, hitter, this);
        PlayGameSound(style->m_PickupSound);
        if (CPlayfield* playfield = GetPlayfield()) {
            if (CSequence* sequence = SequenceAt(style->m_PickupSeq))
                playfield->SpawnEffectAtSprite(sprite, sequence);
            if (CParticleGeneratorInfo* generator = GetParticleGeneratorAt(style->m_PickupParticleGen))
                playfield->SpawnParticlesAtSprite(sprite, generator, nullptr, nullptr, 1.0f, 1.0f);
        }
    }
    // TakeHit is the only place that sets this flag. That is why blasts and other destruction
    // paths, which go through OnDestroyed without it, leave coins in place.
    m_Collected = true;
    CBrickHitterRecord record;
    record.m_pHitter = hitter;
    record.m_pHitterSprite = hitter != nullptr ? hitter->GetSprite() : nullptr;
    Destroy(record);
    return kHitDestroy;
}

int32_t CBrickCoin::OnDestroyed(const CBrickHitterRecord&) {
    return m_Collected ? kDestroyGoOn : kDestroyRefuse;
}

// ---------------------------------------------------------------------------------------------------------------

CBrickStyleSheetCoin::CBrickStyleSheetCoin() {
    ConstructPropertyMembers(SGetClassInfo());
    SetDefaults();
}

CBrickStyleSheetCoin::~CBrickStyleSheetCoin() {
    DestroyPropertyMembers(SGetClassInfo());
}

CClassInfo* CBrickStyleSheetCoin::GetBrickClassInfo() const {
    return CBrickCoin::SGetClassInfo();
}

// Silver coins (m_IsGold false) return here, so they change no counters at all. Experience and the
// player's ring record are written only when the playfield records progress. The coin counters and
// score board notices are updated on every counted collection.
void CBrickStyleSheetCoin::OnCoinCollected(const CFPoint& position, CHitterOfBricks* hitter, CBrickCoin* coin) {
    CPlayfield* playfield = GetPlayfield();
    if (!m_IsGold || !CountsRings(playfield))
        return;
    CProgressLink& progress = GetProgressLink();
    CBrickLayout* round = playfield->GetCurrentRound();
    // A test play from the level editor counts the rings of this play only: the player's record, experience and
    // ring game stay as they were, and the level still learns that all its rings can be collected.
    const bool records = playfield->RecordsPlayersProgress();
    // Rings of a level edited in this edition count for experience only once the level's rings were verified.
    if (records && (round == nullptr || !round->m_EditedInThisEdition || round->AreRingsVerified())) {
        progress.AddRingExperience();
        if (playfield->m_pXPCounter != nullptr)
            ++playfield->m_pXPCounter->m_RingsCollected;
    }
    // The count is read before the counters and SetRingFound change. This lets the test below fire
    // only on the collection that crosses five. For example, before 4 and after 5 runs the
    // completion check, while a later collection with before 5 does not.
    const int before = playfield->CountRingsFound();
    ++playfield->m_Game.m_CoinsCollected;
    ++playfield->m_Game.m_GoldRingsThisLevel;
    GetScoreBoardNumber(EScoreBoardNumber::kExperience).NoteChange();
    if (coin != nullptr && records)
        progress.SetRingFound(playfield->m_RoundIndex, coin->GetRingNumber());
    const int after = playfield->CountRingsFound();
    // A count is handed to the round only once it reaches m_CoinsPerLevel, which is 5 by default.
    // The screen is redrawn only when RecordRingsFound reports true.
    if (after >= static_cast<int>(m_CoinsPerLevel) && round != nullptr &&
        round->RecordRingsFound(static_cast<uint32_t>(after)))
        if (CCarombleServices* game = GetCarombleServices())
            game->InvalidateScreen();
    if (records && before < CBrickCoin::kRingsPerLevel && after >= CBrickCoin::kRingsPerLevel)
        CheckRingGameCompletion();
    GetScoreBoardNumber(EScoreBoardNumber::kRingsOnLevel).NoteChange();
    // Queued timed commands are run here, after the counters and score board notices and before
    // the all-rings bonus is checked.
    GetTimedCommandList().RunAll();
    AwardAllRingsBonus(position, hitter);
}

// Exact equality means the bonus is paid once. A count of 6 with m_CoinsPerLevel 5 pays nothing
// more. Unlike OnCoinCollected, this does not recheck for special rounds itself; that check is
// made only for the tutorial below.
void CBrickStyleSheetCoin::AwardAllRingsBonus(const CFPoint& position, CHitterOfBricks* hitter) {
    CPlayfield* playfield = GetPlayfield();
    if (playfield == nullptr || playfield->CountRingsFound() != static_cast<int>(m_CoinsPerLevel))
        return;
    if (playfield->m_pXPCounter != nullptr)
        playfield->m_pXPCounter->m_AllRingsNow = true;
    if (CMascot* mascot = GetMascot()) {
        mascot->PlayNamedAnimation("Got All Rings On Level", true);
        mascot->PlayTrackBall();
    }
    CTextSubstitutionList substitutions;
    // The placeholder becomes the bonus coin count, for example "5". The same substituted text is
    // shown on the display and spawned as power-up text at the coin's position.
    substitutions.AddInt("%d[BonusAmount]", static_cast<int>(m_GotAllCoinsBonusCoins));
    const CJString text = substitutions.Apply(m_GotAllCoinsOnLevelMessage1[1]);
    if (CZuzEZivadoDisplay* display = GetZuzEZivado())
        display->ShowText(text, 1, 4.0f);
    PlayGameSound(m_GotAllCoinsOnLevelSound);
    CProgressLink& progress = GetProgressLink();
    // A tutorial value of 0 means none is shown. The round must also have a scoreboard and not be
    // special.
    if (!playfield->IsSpecialRoundOrNoScoreboard() && m_GotAllCoinsOnLevelTutorial > 0)
        progress.DisplayTutorial(m_GotAllCoinsOnLevelTutorial, false);
    // The bonus points go to the player who owns the hitter. The hitter passed down from TakeHit
    // may be null.
    playfield->AddScore(CPlayfield::GetOwnerPlayerIndex(hitter), static_cast<int32_t>(m_GotAllCoinsBonusPoints));
    if (playfield->RecordsPlayersProgress())
        progress.OnAllRingsCollected();
    SpawnPowerUpText(position, text);
}

// If the round set is in a quest, the completion page needs every ring found overall and is shown
// with allQuests true. Otherwise it needs all rings of the selected round set and is shown with
// false.
void CBrickStyleSheetCoin::CheckRingGameCompletion() {
    CProgressLink& progress = GetProgressLink();
    if (progress.IsRoundSetInQuest()) {
        if (progress.HasFoundAllRings())
            ShowRingGameCompleted(true);
    } else if (progress.AreAllRingsFoundInSelectedRoundSet()) {
        ShowRingGameCompleted(false);
    }
}

// The sound plays first. The substitution list is filled with the playfield's common entries only
// when a playfield exists; otherwise the page is shown with an empty list.
void CBrickStyleSheetCoin::ShowRingGameCompleted(bool allQuests) {
    PlayGameSoundByName("Completed Ring Game.wav");
    CTextSubstitutionList substitutions;
    if (CPlayfield* playfield = GetPlayfield())
        playfield->AddCommonTextSubstitutions(substitutions);
    GetProgressLink().ShowRingGameCompleted(allQuests, substitutions);
}
