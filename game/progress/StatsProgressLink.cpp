// The statistics' progress link: the player's profile, round set and quest behind the playfield's questions, and
// the copy of the playfield's game record into the saved current game.
#include "game/progress/StatsProgressLink.h"

#include "engine/app/MouseMeleePlayerList.h"
#include "engine/app/ProductInfo.h"
#include "engine/frames/FrameOverlay.h"
#include "engine/object/ClassInfo.h"
#include "game/bricks/BrickLayer.h"
#include "game/bricks/BrickLayout.h"
#include "game/hud/GeneralObjectArray.h"
#include "game/hud/ScoreBoardNumber.h"
#include "game/play/Playfield.h"
#include "game/progress/Achievement.h"
#include "game/progress/GameType.h"
#include "game/progress/PlayerStats.h"
#include "game/progress/Quest.h"
#include "game/progress/RoundSet.h"
#include "game/progress/Stats.h"
#include "game/progress/Tutorial.h"

#include <algorithm>
#include <utility>

namespace {

// The playfield whose game the player is playing, or null (no playfield, a special round, or a test play from the
// level editor, which leaves the player's record alone).
CPlayfield* GetPlayersPlayfield() {
    // Returns the playfield only when all three tests pass. Callers treat null as "leave the
    // profile alone": CopyGameFromPlayfield copies nothing, and PlayersCounters gives no
    // achievement counters.
    CPlayfield* playfield = GetPlayfield();
    return playfield != nullptr && playfield->m_SpecialRoundIndex == -1 && playfield->RecordsPlayersProgress()
               ? playfield
               : nullptr;
}

// The playfield's frame counters of the current game already added to the profile's.
uint32_t g_FramesPlayedCopied = 0;
// The same mark for the several-mice frame counter. OnNewGame sets both marks back to 0 because
// the playfield's counters start over with each game.
uint32_t g_MouseMeleeFramesCopied = 0;

// Adds what the counter gained since the last copy; a counter that went back belongs to a game the link was not
// told of, and counts whole.
void AddGain(uint32_t counter, uint32_t& copied, uint32_t& total) {
    // A counter below the mark starts the mark over at 0. Without this, counter - copied would
    // wrap around as unsigned and add billions of frames. Example: mark 500, counter 120 gives a
    // mark of 0 and adds 120.
    if (counter < copied)
        copied = 0;
    // Example: mark 300, counter 500 adds 200 and leaves the mark at 500. A second call with the
    // counter still at 500 then adds 0, so copying repeatedly never counts a frame twice.
    total += counter - copied;
    copied = counter;
}

// Null for a null object or one that is not a brick layout, so callers never cast an object to the
// wrong type.
CBrickLayout* AsLevel(CObject* object) {
    return object != nullptr && object->IsKindOf(CBrickLayout::SGetClassInfo()) ? static_cast<CBrickLayout*>(object)
                                                                                : nullptr;
}

// The round set that holds the effect levels of a source other than the selected set's own list, or null.
CRoundSet* GetEffectRoundSet(int source) {
    // This source is looked up by name in the round set list on every call. The result is null
    // when the list has no such set.
    if (source == kEffectsRoundSet) {
        CRoundSetList& list = GetRoundSetList();
        const int index = list.Find("Brick Layer Effects");
        return index >= 0 ? list.GetAt(index) : nullptr;
    }
    if (source == kEffectsOfGeneralObject) {
        // Looked up once; the general objects do not change while the game runs.
        static const int s_Index = GetGeneralObjectArray().Find("Brick Layers");
        // The index is found once; if the name was missing, it stays -1 and this source always
        // gives null.
        CObject* object = s_Index >= 0 ? GetGeneralObjectArray().GetAt(s_Index) : nullptr;
        // The entry must really be a round set; any other kind of object gives null rather than a
        // wrong cast.
        return object != nullptr && object->IsKindOf(CRoundSet::SGetClassInfo()) ? static_cast<CRoundSet*>(object)
                                                                                 : nullptr;
    }
    // Any other source value has no round set of its own here, including the selected-set source,
    // which the callers handle before asking.
    return nullptr;
}

// Counts the same list that GetEffect indexes. For the selected set that is its brick layer
// effects list; for the other sources it is the rounds of the effect set. The count is 0 when
// there is no set.
int GetEffectCount(int source) {
    if (source == kEffectsOfSelectedRoundSet) {
        CRoundSet* set = CStatsProgressLink::GetPlayableRoundSet();
        return set != nullptr ? set->m_BrickLayerEffects.GetCount() : 0;
    }
    CRoundSet* set = GetEffectRoundSet(source);
    return set != nullptr ? set->GetRoundCount() : 0;
}

// A negative index, or one at or past the count GetEffectCount reports for the same source, gives
// null, as does an entry that is not a brick layout.
CBrickLayout* GetEffect(int source, int index) {
    if (index < 0)
        return nullptr;
    if (source == kEffectsOfSelectedRoundSet) {
        CRoundSet* set = CStatsProgressLink::GetPlayableRoundSet();
        return set != nullptr && index < set->m_BrickLayerEffects.GetCount()
                   ? AsLevel(set->m_BrickLayerEffects.m_Data[index])
                   : nullptr;
    }
    CRoundSet* set = GetEffectRoundSet(source);
    return set != nullptr && index < set->GetRoundCount() ? AsLevel(set->GetRound(index)) : nullptr;
}

// Converts the playfield's signed counters to the profile's unsigned ones: -25 becomes 0, and 40
// stays 40.
uint32_t NonNegative(int32_t value) {
    return value > 0 ? static_cast<uint32_t>(value) : 0u;
}

} // namespace

// Each property of the object's class becomes one substitution. A property named Score, for
// example, gives the key "%s[Score]" with the property's formatted value. The object is
// dereferenced, so it must not be null.
void AddObjectPropertiesAsTextSubstitutions(CTextSubstitutionList& list, CObject* object) {
    CClassInfo* info = object->GetClassInfo();
    for (size_t i = 0; i < info->GetPropertyCount(); ++i) {
        CProperty* property = info->GetProperty(i);
        CJString key("%s[");
        key += property->GetName();
        key += "]";
        CJString value;
        property->FormatValue(object, value);
        list.AddString(key, value);
    }
}

// A null result makes most methods below fall back to the CProgressLink base answer. It comes from
// an empty round set list, or from a missing default set with no valid choice.
CRoundSet* CStatsProgressLink::GetPlayableRoundSet() {
    CRoundSetList& list = GetRoundSetList();
    if (list.GetCount() == 0)
        return nullptr;
    // Without a valid choice the statistics fall back to the product's default set, which must then exist:
    // asking for it otherwise is a fatal data error.
    const CPlayerStats* player = CStats::GetInstance().GetCurrentPlayer();
    // A choice counts only when the player has one, the selected flag is set, and the index lies
    // in [0, count).
    const bool chosen = player != nullptr && player->m_ARoundSetHasBeenSelected && player->m_SelectedRoundSet >= 0 &&
                        player->m_SelectedRoundSet < list.GetCount();
    const CProductInfo* product = GetProductInfo();
    const bool hasDefault = product != nullptr && list.Find(product->m_DefaultLevelName) >= 0;
    if (!hasDefault) {
        // A chosen set that cannot be loaded would fall back to the missing default set.
        return chosen ? list.GetObjectWithErrorMode(player->m_SelectedRoundSet, false) : nullptr;
    }
    // With the default set present, GetSelectedRoundSet decides, and its fallback to the default
    // set can succeed.
    return GetSelectedRoundSet();
}

// Overwrites the profile's current game with the playfield's record, so it can be called at every
// save point: each call repeats the same assignments, and only the frame counters accumulate,
// through AddGain. Bricks destroyed are not copied; OnBrickDestroyed counts them directly.
void CStatsProgressLink::CopyGameFromPlayfield() {
    CPlayfield* playfield = GetPlayersPlayfield();
    if (playfield == nullptr)
        return;
    const CCurrentGameRecord& game = playfield->m_Game;
    CGameStats& stats = CStats::GetInstance().GetCurrentGameStats();
    stats.m_PointsScored = NonNegative(game.m_PointsScored);
    // The record has three per-player scores, and all three are copied.
    for (int i = 0; i < 3; ++i)
        stats.m_MultiPlayerPointsScored[i] = NonNegative(game.m_PlayerPoints[i]);
    stats.m_StartingRoundNumber = NonNegative(game.m_StartingRound);
    // The later of the record's ending round and the round in play. For example, a record saying 4
    // while the playfield is on round 6 stores 6.
    stats.m_EndingRoundNumber = NonNegative(std::max(game.m_EndingRound, playfield->m_RoundIndex));
    stats.m_BallsLost = game.m_BallsLost;
    stats.m_GoldRingsCollectedThisLevelThisTime = game.m_GoldRingsThisLevel;
    stats.m_CoinsCollected = game.m_CoinsCollected;
    stats.m_SecondsPlayed = game.m_SecondsPlayed;
    stats.m_LevelOfDifficulty = NonNegative(game.m_Difficulty);
    stats.m_UsedCheat = game.m_UsedCheat;
    // Lives left are read from the playfield's spare balls, not from the game record.
    stats.m_NumLivesLeft = playfield->m_SpareBalls;
    CStats& profile = CStats::GetInstance();
    // Frames are added into the profile's running totals rather than assigned, so the copy marks
    // keep several copies within one game from adding the same frames again.
    AddGain(game.m_FramesPlayed, g_FramesPlayedCopied, profile.m_FramesPlayed);
    AddGain(game.m_FramesPlayedMouseMelee, g_MouseMeleeFramesCopied, profile.m_FramesPlayedMouseMelee);
}

namespace {

// The mode of play goes to the playfield; a game type the data lack leaves a game for one player.
void GiveGameTypeToPlayfield(int32_t gameType) {
    // Without a playfield there is nothing to set, and the mode fields are left as they were.
    CPlayfield* playfield = GetPlayfield();
    if (playfield == nullptr)
        return;
    CCurrentGameRecord& game = playfield->m_Game;
    const CCurrentGameRecord defaults;
    // The four mode fields first take a default record's values, so any return below leaves the
    // one-player defaults rather than the previous game's mode.
    game.m_GameType = defaults.m_GameType;
    game.m_MaxPlayers = defaults.m_MaxPlayers;
    game.m_EachPlayerHasOwnScore = defaults.m_EachPlayerHasOwnScore;
    game.m_IsTailGunner = defaults.m_IsTailGunner;
    CGameTypeArray& types = GetGameTypeArray();
    // An index out of range stops here with the defaults in place; this includes -1 from a failed
    // lookup.
    if (gameType < 0 || gameType >= types.GetCount())
        return;
    if (const CGameType* type = types.GetAt(gameType)) {
        game.m_GameType = gameType;
        // At least one player: a type declaring 0 players gives 1.
        game.m_MaxPlayers = std::max(type->m_MaximumPlayers, 1u);
        game.m_EachPlayerHasOwnScore = type->m_EachPlayerHasOwnScore;
        game.m_IsTailGunner = type->IsKindOf(CTailGunner::SGetClassInfo());
    }
}

} // namespace

// The order matters. The mode is chosen first, then the current game is cleared and stamped with
// that mode and the start time, and the frame marks are cleared. Only then are achievements told
// and the playfield given the mode.
void CStatsProgressLink::OnNewGame() {
    CStats& stats = CStats::GetInstance();
    // The mode is the player's choice, never the last game's: with fewer than two mice in play the game is the
    // quest, which also becomes the player's choice; with more, the mode the players chose last.
    CPlayerStats* player = stats.GetCurrentPlayer();
    int32_t gameType = -1;
    if (GetMouseMeleePlayerList().GetPlayerCount() < 2) {
        // When no type named "Quest" exists, gameType stays -1 and the player's last choice is
        // left untouched.
        gameType = GetGameTypeArray().Find("Quest");
        if (player != nullptr && gameType >= 0)
            player->m_LastSelectedGameType = gameType;
    } else if (player != nullptr) {
        gameType = player->m_LastSelectedGameType;
    }
    stats.ResetCurrentGame();
    CGameStats& current = stats.GetCurrentGameStats();
    // The record cannot hold -1, so it stores 0. The playfield still receives the unclamped value
    // and, for -1, keeps its defaults.
    current.m_GameType = std::max(gameType, 0);
    current.m_StartTime = GetCurrentFileTime();
    // Without this reset, a new game's first copy would subtract the old game's mark. For example,
    // with an old mark of 900 and a new counter of 1000, only 100 frames would be counted.
    g_FramesPlayedCopied = 0;
    g_MouseMeleeFramesCopied = 0;
    if (CAchievementWorkVariables* counters = GetCurrentPlayerAchievementWorkVariables())
        counters->OnNewGame();
    GiveGameTypeToPlayfield(gameType);
}

// The mode comes from the current game, which ResumeSuspendedGame has just replaced with the
// suspended one.
void CStatsProgressLink::OnGameResumed() {
    // A resumed game is played in the mode it was suspended in.
    GiveGameTypeToPlayfield(CStats::GetInstance().GetCurrentGameStats().m_GameType);
}

// False when the selected set has no suspended game, and then the game record and round are left
// unset. On success the saved scores and counters go back into the playfield's record as signed
// values. Difficulty, gold rings and frame counts are not restored here.
bool CStatsProgressLink::TakeSuspendedGame(CCurrentGameRecord& game, int32_t& round, uint32_t& balls) {
    CStats& stats = CStats::GetInstance();
    uint32_t resumeRound = 0;
    if (!stats.ResumeSuspendedGame(resumeRound, balls))
        return false;
    // The profile's current game is now the suspended one; the playfield counts on from it.
    const CGameStats& saved = stats.GetCurrentGameStats();
    game.m_PointsScored = static_cast<int32_t>(saved.m_PointsScored);
    for (int i = 0; i < 3; ++i)
        game.m_PlayerPoints[i] = static_cast<int32_t>(saved.m_MultiPlayerPointsScored[i]);
    game.m_StartingRound = static_cast<int32_t>(saved.m_StartingRoundNumber);
    // The ending round starts at the resume round, so the maximum taken in CopyGameFromPlayfield
    // never reports an earlier one.
    game.m_EndingRound = static_cast<int32_t>(resumeRound);
    game.m_BallsLost = saved.m_BallsLost;
    game.m_CoinsCollected = saved.m_CoinsCollected;
    game.m_SecondsPlayed = saved.m_SecondsPlayed;
    game.m_UsedCheat = saved.m_UsedCheat;
    round = static_cast<int32_t>(resumeRound);
    return true;
}

// The base handling runs before the player's achievement counters hear of the abandoned game.
void CStatsProgressLink::OnGameAbandoned() {
    CProgressLink::OnGameAbandoned();
    if (CAchievementWorkVariables* counters = GetCurrentPlayerAchievementWorkVariables())
        counters->OnGameAbandoned();
}

// The current game is copied and stamped with its end time first, so either path below records the
// final values.
void CStatsProgressLink::RecordFinishedGame() {
    CopyGameFromPlayfield();
    CStats& stats = CStats::GetInstance();
    stats.GetCurrentGameStats().m_EndTime = GetCurrentFileTime();
    // Only this path saves here; with a playable set, the recording is left to
    // CStats::RecordFinishedGame.
    if (GetPlayableRoundSet() == nullptr) {
        // Career records are kept per round set; without one only the totals over all players take the game.
        CGameStats& current = stats.GetCurrentGameStats();
        // Set to exactly 1, so AddTotals counts this game once in the totals over all players.
        current.m_GamesFinished = 1;
        stats.m_AllPlayersTotals.AddTotals(current);
        stats.m_AllPlayersBest.KeepBest(current);
        stats.Save();
        return;
    }
    stats.RecordFinishedGame();
}

int32_t CStatsProgressLink::GetPlayerDifficulty() {
    // Difficulty is capped at 4: a stored 7 is reported as 4.
    return static_cast<int32_t>(std::min(GetCurrentPlayerDifficulty(), 4u));
}

CJString CStatsProgressLink::GetPlayerName() {
    return GetCurrentPlayerName();
}

// An unknown type, or an index out of range, allows unlocking; only a known type with the flag
// cleared forbids it.
bool CStatsProgressLink::AllowedToUnlockLevels() {
    CGameTypeArray& types = GetGameTypeArray();
    const int32_t index = CStats::GetInstance().GetCurrentGameStats().m_GameType;
    const CGameType* type = index >= 0 && index < types.GetCount() ? types.GetAt(index) : nullptr;
    return type == nullptr || type->m_AllowedToUnlockLevels;
}

// The pattern of the methods below: answer from the playable round set when there is one,
// otherwise defer to the CProgressLink base.
int CStatsProgressLink::GetRoundCount() {
    CRoundSet* set = GetPlayableRoundSet();
    return set != nullptr ? set->GetRoundCount() : CProgressLink::GetRoundCount();
}

CBrickLayout* CStatsProgressLink::GetRound(int index) {
    CRoundSet* set = GetPlayableRoundSet();
    if (set == nullptr)
        return CProgressLink::GetRound(index);
    // With a set, an index out of range gives null rather than the base answer.
    if (index < 0 || index >= set->GetRoundCount())
        return nullptr;
    return AsLevel(set->GetRound(index));
}

CObject* CStatsProgressLink::GetObjectHoldingRound(int index) {
    CRoundSet* set = GetPlayableRoundSet();
    if (set == nullptr)
        return CProgressLink::GetObjectHoldingRound(index);
    if (index < 0 || index >= set->GetRoundCount())
        return nullptr;
    // The object holding the round comes from the set's own lookup of the file for that round.
    return set->GetFileHoldingRound(index);
}

// std::exchange returns the stored lives and leaves 0, so carried lives are used once. For
// example, 3 stored returns 3, and the next call returns 0. Without a quest record the result is
// 0.
uint32_t CStatsProgressLink::TakeQuestLivesLeft() {
    if (GetPlayableRoundSet() == nullptr)
        return CProgressLink::TakeQuestLivesLeft();
    CPlayerStatsForQuest* quest = CStats::GetInstance().GetCurrentQuestStats();
    return quest != nullptr ? std::exchange(quest->m_NumLivesLeft, 0u) : 0u;
}

// Stores the carried lives in the quest record; without a quest record the value is dropped.
void CStatsProgressLink::SetQuestLivesLeft(uint32_t lives) {
    if (GetPlayableRoundSet() == nullptr) {
        CProgressLink::SetQuestLivesLeft(lives);
        return;
    }
    if (CPlayerStatsForQuest* quest = CStats::GetInstance().GetCurrentQuestStats())
        quest->m_NumLivesLeft = lives;
}

// Negative rounds are never completed.
bool CStatsProgressLink::IsRoundCompleted(int round) {
    if (GetPlayableRoundSet() == nullptr)
        return CProgressLink::IsRoundCompleted(round);
    return round >= 0 && IsRoundCompletedInSelectedRoundSet(static_cast<uint32_t>(round));
}

// A negative round is ignored before either branch. The current game is copied before the save, so
// the saved profile holds the scores reached when the round was won.
void CStatsProgressLink::MarkRoundCompleted(int round) {
    if (round < 0)
        return;
    if (GetPlayableRoundSet() == nullptr) {
        CProgressLink::MarkRoundCompleted(round);
        return;
    }
    MarkRoundCompletedInSelectedRoundSet(static_cast<uint32_t>(round));
    // A completed round is progress the player must not lose to a crash.
    CopyGameFromPlayfield();
    CStats::GetInstance().Save();
}

// The completion test is the free function of the same name, applied to the current round set's
// record.
bool CStatsProgressLink::HasCompletedRoundSet() {
    if (GetPlayableRoundSet() == nullptr)
        return false;
    return ::HasCompletedRoundSet(CStats::GetInstance().GetCurrentRoundSetStats());
}

bool CStatsProgressLink::AreAllRoundsOpen() {
    // The round set record is consulted only after a playable set is found.
    return GetPlayableRoundSet() != nullptr && CStats::GetInstance().GetCurrentRoundSetStats()->m_AllRoundsOpen;
}

bool CStatsProgressLink::IsRoundSetInQuest() {
    return GetPlayableRoundSet() != nullptr && IsSelectedRoundSetInSelectedQuest();
}

// Each achievement and tutorial is fetched once through GetAt and the result discarded. The call
// is made for the fetch itself, so it happens during preload rather than during play.
void CStatsProgressLink::PreloadAssets() {
    CProgressLink::PreloadAssets();
    CAchievementArray& achievements = GetAchievementArray();
    for (int i = 0; i < achievements.GetCount(); ++i)
        achievements.GetAt(i);
    CTutorialArray& tutorials = GetTutorialArray();
    for (int i = 0; i < tutorials.GetCount(); ++i)
        tutorials.GetAt(i);
}

CVirtualArray* CStatsProgressLink::GetTutorialList() {
    return &GetTutorialArray();
}

int CStatsProgressLink::FindTutorial(const char* name) {
    return GetTutorialArray().Find(name);
}

// The base display runs first, then the game's own tutorial display of the same index.
void CStatsProgressLink::DisplayTutorial(int index, bool forced) {
    CProgressLink::DisplayTutorial(index, forced);
    ::DisplayTutorial(index, forced);
}

// The copy runs first and does nothing outside the player's playfield. A playfield that does not
// record progress ends here. With no playfield at all, the achievement counters still hear of the
// round.
void CStatsProgressLink::OnNewRound() {
    CopyGameFromPlayfield();
    CPlayfield* playfield = GetPlayfield();
    if (playfield != nullptr && !playfield->RecordsPlayersProgress())
        return;
    if (CAchievementWorkVariables* counters = GetCurrentPlayerAchievementWorkVariables())
        counters->OnRoundStarted();
    // The suspended-game buffer is refreshed only on the player's playfield, which also excludes
    // special rounds. GetPlayfield is then known to be non-null.
    if (GetPlayersPlayfield() != nullptr)
        CStats::GetInstance().RefreshWorkingSuspendedGame(GetPlayfield()->m_SpareBalls);
}

// Unlike the hooks below, the level-completed counters are told even outside the player's
// playfield, since GetCurrentPlayerAchievementWorkVariables is used here without the playfield
// check.
void CStatsProgressLink::OnLevelCompleted() {
    CopyGameFromPlayfield();
    if (CAchievementWorkVariables* counters = GetCurrentPlayerAchievementWorkVariables())
        counters->OnLevelCompleted();
}

namespace {

// Counters only while the player's own game is in play, so special rounds and test plays from the
// editor feed no achievements.
CAchievementWorkVariables* PlayersCounters() {
    return GetPlayersPlayfield() != nullptr ? GetCurrentPlayerAchievementWorkVariables() : nullptr;
}

} // namespace

// Each hook below runs the base handling first, then tells the player's counters, if any.
void CStatsProgressLink::OnBallLost() {
    CProgressLink::OnBallLost();
    if (CAchievementWorkVariables* counters = PlayersCounters())
        counters->OnLifeLost();
}

void CStatsProgressLink::OnGameLost() {
    CProgressLink::OnGameLost();
    if (CAchievementWorkVariables* counters = PlayersCounters())
        counters->OnGameOver();
}

void CStatsProgressLink::OnPowerUpCaught() {
    CProgressLink::OnPowerUpCaught();
    if (CAchievementWorkVariables* counters = PlayersCounters())
        counters->OnPowerUpCaught();
}

void CStatsProgressLink::OnRoundSetFinished() {
    CProgressLink::OnRoundSetFinished();
    if (CAchievementWorkVariables* counters = PlayersCounters())
        counters->OnRoundSetFinished();
}

void CStatsProgressLink::OnRoundSetCompletedFirstTime() {
    CProgressLink::OnRoundSetCompletedFirstTime();
    if (CAchievementWorkVariables* counters = PlayersCounters())
        counters->OnRoundSetBeaten();
}

// The same seconds reach the base and the achievement timers.
void CStatsProgressLink::OnTimePlayed(float seconds) {
    CProgressLink::OnTimePlayed(seconds);
    if (CAchievementWorkVariables* counters = PlayersCounters())
        counters->UpdateTimers(seconds);
}

// The counters receive the speed as a percentage from BallSpeedPercent, not the raw speed.
void CStatsProgressLink::OnBallMeetsShip(float ballSpeed) {
    CProgressLink::OnBallMeetsShip(ballSpeed);
    if (CAchievementWorkVariables* counters = PlayersCounters())
        counters->OnBallHitShip(BallSpeedPercent(ballSpeed));
}

void CStatsProgressLink::OnBrickDestroyedByShot() {
    CProgressLink::OnBrickDestroyedByShot();
    if (CAchievementWorkVariables* counters = PlayersCounters())
        counters->OnBrickShotDestroyed();
}

// The game is copied before the counters hear of it, so the profile already holds the round's
// rings and scores.
void CStatsProgressLink::OnAllRingsCollected() {
    CProgressLink::OnAllRingsCollected();
    CopyGameFromPlayfield();
    if (CAchievementWorkVariables* counters = PlayersCounters())
        counters->OnAllRingsCollected();
}

// Counts straight into the current game. This is the only place bricks destroyed grow, since
// CopyGameFromPlayfield does not copy them. Only a playfield that does not record progress skips
// the count; special rounds and a missing playfield still count.
void CStatsProgressLink::OnBrickDestroyed() {
    CPlayfield* playfield = GetPlayfield();
    if (playfield == nullptr || playfield->RecordsPlayersProgress())
        ++CStats::GetInstance().GetCurrentGameStats().m_BricksDestroyed;
}

// Without a current player the art is 0.
int32_t CStatsProgressLink::GetShipArt() {
    const CPlayerStats* player = CStats::GetInstance().GetCurrentPlayer();
    return player != nullptr ? player->m_ShipArt : 0;
}

int32_t CStatsProgressLink::GetPlayerShipArt(int player) {
    return GetPlayerShipForMouse(player);
}

int32_t CStatsProgressLink::GetPlayerBallArt(int player) {
    // In a game of several mice each player plays the ball they chose; where only the second player chooses a
    // ball, that one is everybody's. Otherwise only the profile's player has a ball art of their own.
    const CGameType* type = GetCurrentGameType();
    // Per-mouse balls apply only when the game type allows two players or more and at least two
    // mice are in the list.
    if (type != nullptr && type->m_MaximumPlayers >= 2 && GetMouseMeleePlayerList().GetPlayerCount() >= 2) {
        // When players do not each have a ball, mouse 1 is asked for every player. For example,
        // player 0 gets mouse 1's ball.
        const CMouseMeleePlayer* chooser = GetMouseMeleePlayerList().GetAt(type->m_EachPlayerHasOwnBall ? player : 1);
        return chooser != nullptr ? chooser->m_Ball : 0;
    }
    const CPlayerStats* record = CStats::GetInstance().GetCurrentPlayer();
    // Outside that case, only player 0 gets the profile's ball art; every other player gets 0.
    return player == 0 && record != nullptr ? record->m_BallArt : 0;
}

int CStatsProgressLink::CountRingsFound(int round) {
    if (round < 0 || GetPlayableRoundSet() == nullptr)
        return 0;
    return CountRingsFoundInRound(static_cast<uint32_t>(round));
}

void CStatsProgressLink::SetRingFound(int round, int ring) {
    // Rings are numbered 1 to kRingsPerRound, so 0 and anything above are ignored, as are negative
    // rounds and a missing set.
    if (round < 0 || ring < 1 || ring > CPlayerStatsForRoundSet::kRingsPerRound || GetPlayableRoundSet() == nullptr)
        return;
    // Rings are remembered for this exact layout: a changed round forgets the rings of its earlier version.
    CBrickLayout* level = GetRound(round);
    // Without a level the checksum is 0. WasRingFound computes it the same way, so the two agree.
    const uint32_t checksum = level != nullptr ? level->ComputeLayoutChecksum(false) : 0u;
    SetRingFoundInSelectedRoundSet(static_cast<uint32_t>(round), static_cast<uint32_t>(ring), true, checksum);
    // Both the rings-on-level and experience numbers are marked changed, so the score board
    // redraws them.
    GetScoreBoardNumber(EScoreBoardNumber::kRingsOnLevel).NoteChange();
    GetScoreBoardNumber(EScoreBoardNumber::kExperience).NoteChange();
}

// The same bounds and checksum as SetRingFound; anything out of range reads as not found.
bool CStatsProgressLink::WasRingFound(int round, int ring) {
    if (round < 0 || ring < 1 || ring > CPlayerStatsForRoundSet::kRingsPerRound || GetPlayableRoundSet() == nullptr)
        return false;
    CBrickLayout* level = GetRound(round);
    const uint32_t checksum = level != nullptr ? level->ComputeLayoutChecksum(false) : 0u;
    return WasRingFoundInSelectedRoundSet(static_cast<uint32_t>(round), static_cast<uint32_t>(ring), checksum);
}

// Without a current game type, gold rings stay enabled.
bool CStatsProgressLink::AreGoldRingsDisabled() {
    const CGameType* type = GetCurrentGameType();
    return type != nullptr && type->m_DisableGoldRings;
}

// One experience point per ring, on top of the base handling.
void CStatsProgressLink::AddRingExperience() {
    CProgressLink::AddRingExperience();
    AddExperiencePoints(1);
}

// The free function of the same name does the check, and only when a playable set exists.
bool CStatsProgressLink::AreAllRingsFoundInSelectedRoundSet() {
    return GetPlayableRoundSet() != nullptr && ::AreAllRingsFoundInSelectedRoundSet();
}

// Inside the selected quest, the trophy is earned when defined, the ring master record is shown,
// and the "Completed Ring Game" splash appears. Otherwise a generic splash shows the set's name
// and its total rings.
void CStatsProgressLink::ShowRingGameCompleted(bool allQuests, CTextSubstitutionList& substitutions) {
    CProgressLink::ShowRingGameCompleted(allQuests, substitutions);
    CPlayerStats* player = CStats::GetInstance().GetCurrentPlayer();
    if (IsSelectedRoundSetInSelectedQuest() && player != nullptr) {
        // A trophy is recorded silently: no announcement, nothing queued for the new-trophy window.
        if (CAchievementHistory* history = GetCurrentPlayerAchievementHistory();
            history != nullptr && GetAchievementArray().Find("Ring Trophy") >= 0)
            history->EarnByName("Ring Trophy");
        // Only completing every quest rebuilds the ring master record; otherwise the stored record
        // is shown as it was.
        if (allQuests)
            MakeRingMasterWinStats(player->m_RingMasterWinStats);
        AddObjectPropertiesAsTextSubstitutions(substitutions, &player->m_RingMasterWinStats);
        ShowCompletionSplash("Completed Ring Game", "Completed Ring Game", substitutions);
        return;
    }
    // Without a selected set, the generic splash appears without these two substitutions.
    if (CRoundSet* set = GetSelectedRoundSet()) {
        substitutions.AddString("%s[roundPack]", set->GetDisplayName());
        substitutions.AddInt("%s[TotalRings]", set->GetTotalRings());
    }
    ShowCompletionSplash("Completed Ring Generic", "Completed Ring Generic", substitutions);
}

// The spare balls number is marked changed so the score board shows the new ball.
void CStatsProgressLink::OnExtraBallAwarded() {
    CProgressLink::OnExtraBallAwarded();
    GetScoreBoardNumber(EScoreBoardNumber::kSpareBalls).NoteChange();
}

// The ball speed number is marked changed after the base handling.
void CStatsProgressLink::OnBallSpeedChanged() {
    CProgressLink::OnBallSpeedChanged();
    GetScoreBoardNumber(EScoreBoardNumber::kBallSpeed).NoteChange();
}

// The base records first, then the profile's copy of the game so far.
void CStatsProgressLink::RecordLastGamePlayed(uint32_t spareBalls) {
    CProgressLink::RecordLastGamePlayed(spareBalls);
    RecordGameSoFar();
}

// The copy always runs, so the current game is up to date even when no playable set lets CStats
// record it.
void CStatsProgressLink::RecordGameSoFar() {
    CopyGameFromPlayfield();
    if (GetPlayableRoundSet() != nullptr)
        CStats::GetInstance().RecordLastGamePlayed();
}

namespace {

// What completing a quest earns and shows: its cup, its win record in the player's statistics and its page.
struct CQuestWin {
    // The name of the achievement the quest earns; null means the quest earns and shows nothing.
    const char* m_Cup = nullptr;
    // The frame passed to ShowCompletionSplash.
    const char* m_Frame = nullptr;
    // The page passed to ShowCompletionSplash.
    const char* m_Page = nullptr;
    // The player's win record that MakeQuestWinStats fills and the splash displays.
    CWinStats* m_Record = nullptr;
};

// Quests are matched by identity against the two named quests, and only when their lookup
// succeeded. Any other quest, a null quest or a null player gives all nulls.
CQuestWin QuestWinOf(const CQuest* quest, CPlayerStats* player) {
    CQuestArray& quests = GetQuestArray();
    const int main = quests.Find(kMainQuestName);
    const int second = quests.Find(kSecondEpisodeQuestName);
    CQuestWin win;
    if (quest == nullptr || player == nullptr)
        return win;
    if (main >= 0 && quests.GetAt(main) == quest)
        win = {"World Cup", "Completed Game", "Completed Game", &player->m_StandardQuestWinStats};
    else if (second >= 0 && quests.GetAt(second) == quest)
        win = {"Delta Cup", "Completed Delta", "Completed Game Delta", &player->m_Episode2QuestWinStats};
    return win;
}

} // namespace

// True only for a recognized quest that is complete and whose cup exists but is not yet earned.
// Because ShowGameCompleted earns that cup, the splash is offered once.
bool CStatsProgressLink::ShouldShowGameCompleted() {
    const CQuest* quest = GetSelectedQuest();
    CPlayerStats* player = CStats::GetInstance().GetCurrentPlayer();
    const CQuestWin win = QuestWinOf(quest, player);
    // A non-null cup implies the quest is non-null, because QuestWinOf returns nulls for a null
    // quest.
    if (win.m_Cup == nullptr || !quest->IsCompleted())
        return false;
    const int cup = GetAchievementArray().Find(win.m_Cup);
    CAchievementHistory* history = GetCurrentPlayerAchievementHistory();
    return cup >= 0 && history != nullptr && !history->HasEarned(cup);
}

// The quest is taken from the object when it is a quest, else from the selection. The cup is
// earned only for a completed quest. The splash shows even when the quest is incomplete or
// recordWin is false, with the record as stored.
void CStatsProgressLink::ShowGameCompleted(CObject* questObject, bool recordWin, CTextSubstitutionList& substitutions) {
    const CQuest* quest = questObject != nullptr && questObject->IsKindOf(CQuest::SGetClassInfo())
                              ? static_cast<const CQuest*>(questObject)
                              : GetSelectedQuest();
    CPlayerStats* player = CStats::GetInstance().GetCurrentPlayer();
    const CQuestWin win = QuestWinOf(quest, player);
    if (win.m_Cup == nullptr)
        return;
    if (quest->IsCompleted()) {
        const int cup = GetAchievementArray().Find(win.m_Cup);
        CAchievementHistory* history = GetCurrentPlayerAchievementHistory();
        if (cup >= 0 && history != nullptr)
            history->Earn(cup);
    }
    if (recordWin) {
        // The current game is copied first, so the rebuilt win record includes the latest scores.
        CopyGameFromPlayfield();
        MakeQuestWinStats(GetQuestArray().FindIndexOfObject(quest), *win.m_Record);
    }
    AddObjectPropertiesAsTextSubstitutions(substitutions, win.m_Record);
    ShowCompletionSplash(win.m_Frame, win.m_Page, substitutions);
}

// The base always hears the round; the profile stores it only for a non-negative round in a
// playable set.
void CStatsProgressLink::SetLastSelectedStartingRound(int round) {
    CProgressLink::SetLastSelectedStartingRound(round);
    if (round >= 0 && GetPlayableRoundSet() != nullptr)
        ::SetLastSelectedStartingRound(static_cast<uint32_t>(round));
}

// Answered from the base when there is no playable set.
int CStatsProgressLink::GetLastSelectedStartingRound() {
    if (GetPlayableRoundSet() == nullptr)
        return CProgressLink::GetLastSelectedStartingRound();
    return static_cast<int>(::GetLastSelectedStartingRound());
}

// Starts from a fresh default value set, so fields left unfilled keep their defaults. Score,
// difficulty and lives come from the freshly copied current game. The planet, ring and career
// fields need a playable set.
void CStatsProgressLink::GetPlanetCompletedValues(CPlanetCompletedValues& values) {
    values = CPlanetCompletedValues();
    CopyGameFromPlayfield();
    CStats& stats = CStats::GetInstance();
    const CGameStats& game = stats.GetCurrentGameStats();
    values.m_Score = static_cast<int32_t>(game.m_PointsScored);
    values.m_DifficultyName = GetDifficultyName(game.m_LevelOfDifficulty);
    values.m_NumLivesLeft = static_cast<int32_t>(game.m_NumLivesLeft);
    CRoundSet* set = GetPlayableRoundSet();
    if (set == nullptr)
        return;
    const int setIndex = stats.GetSelectedRoundSetIndex();
    GetRoundSetDisplayName(values.m_PlanetName, setIndex);
    if (const CQuest* quest = GetSelectedQuest()) {
        values.m_QuestName = quest->GetDisplayName();
        // Every planet using the selected set overwrites the index, so the last match wins.
        for (int i = 0; i < quest->GetPlanetCount(); ++i)
            if (quest->GetPlanet(i) != nullptr && quest->GetPlanet(i)->m_RoundSet == setIndex)
                values.m_PlanetIndex = i;
    }
    const CPlayerStatsForRoundSet* record = stats.GetCurrentRoundSetStats();
    values.m_RingsFound = record->CountRingsFound();
    values.m_TotalRings = set->GetTotalRings();
    values.m_CareerBestScore = static_cast<int32_t>(record->m_CareerBest.m_PointsScored);
    // The current game is not yet in the career totals, so it is added here. For example, totals
    // of 12000 and a game of 3500 give 15500. The total games count adds 1 for this game in the
    // same way.
    values.m_CareerScore = static_cast<int32_t>(record->m_CareerTotals.m_PointsScored + game.m_PointsScored);
    values.m_BricksDestroyed = static_cast<int32_t>(record->m_CareerTotals.m_BricksDestroyed + game.m_BricksDestroyed);
    values.m_BallsLost = static_cast<int32_t>(record->m_CareerTotals.m_BallsLost + game.m_BallsLost);
    // The longest game is the longer of the career best and this game.
    values.m_LongestGameSeconds = std::max(record->m_CareerBest.m_SecondsPlayed, game.m_SecondsPlayed);
    values.m_TotalGames = static_cast<int32_t>(record->m_CareerTotals.m_GamesFinished + 1);
    values.m_TimePlayedSeconds = record->m_CareerTotals.m_SecondsPlayed + game.m_SecondsPlayed;
}

// Answered by IsRingGameComplete.
bool CStatsProgressLink::HasFoundAllRings() {
    return IsRingGameComplete();
}

// One link object lives for the whole process; installing passes it to SetProgressLink, and
// uninstalling passes null.
void InstallStatsProgressLink(bool install) {
    static CStatsProgressLink s_Link;
    SetProgressLink(install ? &s_Link : nullptr);
}

// Installing sets both function pointers and uninstalling clears both, so the count and the lookup
// are always present together.
void InstallBrickLayerEffectSources(bool install) {
    CBrickLayerServices& services = GetBrickLayerServices();
    services.m_GetEffectCount = install ? &GetEffectCount : nullptr;
    services.m_GetEffect = install ? &GetEffect : nullptr;
}
