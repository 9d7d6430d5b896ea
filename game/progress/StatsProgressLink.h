// CStatsProgressLink, the progress link of the running game: the playfield's questions about the player, the
// round set and the quest are answered from the saved statistics (CStats, "Stats.dat"), and what the playfield
// counts in its game record is copied into the statistics' current game at each round boundary (its frames played
// added to the profile's totals), so that points, completed rounds and rings are saved with the profile. Where no round
// set can be played (the data bundle none) the rounds come from the shared round list, as with the in-memory link.
#pragma once

#include "game/play/ProgressLink.h"

class CObject;
class CRoundSet;
class CTextSubstitutionList;

class CStatsProgressLink : public CProgressLink {
public:
    void OnNewGame() override;
    void OnGameResumed() override;
    bool TakeSuspendedGame(CCurrentGameRecord& game, int32_t& round, uint32_t& balls) override;
    void OnGameAbandoned() override;
    void RecordFinishedGame() override;

    int32_t GetPlayerDifficulty() override;
    CJString GetPlayerName() override;
    bool AllowedToUnlockLevels() override;

    int GetRoundCount() override;
    CBrickLayout* GetRound(int index) override;
    CObject* GetObjectHoldingRound(int index) override;
    uint32_t TakeQuestLivesLeft() override;
    void SetQuestLivesLeft(uint32_t lives) override;

    bool IsRoundCompleted(int round) override;
    void MarkRoundCompleted(int round) override;
    bool HasCompletedRoundSet() override;
    bool AreAllRoundsOpen() override;
    bool IsRoundSetInQuest() override;

    // The tutorial pages, each shown once per player.
    CVirtualArray* GetTutorialList() override;
    int FindTutorial(const char* name) override;
    void DisplayTutorial(int index, bool forced) override;
    // Loads every achievement and tutorial page, so that play reads no file for them.
    void PreloadAssets() override;
    void OnNewRound() override;
    void OnLevelCompleted() override;
    void OnBrickDestroyed() override;

    // The game's events, passed on to the current player's achievement counters.
    void OnBallLost() override;
    void OnGameLost() override;
    void OnPowerUpCaught() override;
    void OnRoundSetFinished() override;
    void OnRoundSetCompletedFirstTime() override;
    void OnTimePlayed(float seconds) override;
    void OnBallMeetsShip(float ballSpeed) override;
    void OnBrickDestroyedByShot() override;
    void OnAllRingsCollected() override;

    int32_t GetShipArt() override;
    int32_t GetPlayerShipArt(int player) override;
    int32_t GetPlayerBallArt(int player) override;

    int CountRingsFound(int round) override;
    // Also lights up the score board's ring and experience readouts.
    void SetRingFound(int round, int ring) override;
    bool WasRingFound(int round, int ring) override;
    bool AreGoldRingsDisabled() override;
    // One more "Experience Points" for the current player.
    void AddRingExperience() override;
    bool AreAllRingsFoundInSelectedRoundSet() override;
    // In the quest: "Ring Trophy", the player's "Ring Master Win Stats" (made afresh when allQuests) as
    // substitutions and the page "Completed Ring Game"; otherwise the round set's name and ring total and the page
    // "Completed Ring Generic".
    void ShowRingGameCompleted(bool allQuests, CTextSubstitutionList& substitutions) override;
    // The score board's spare-ball and ball-speed readouts light up.
    void OnExtraBallAwarded() override;
    void OnBallSpeedChanged() override;
    void RecordLastGamePlayed(uint32_t spareBalls) override;
    // The selected quest is the main quest or the second episode, completed, and its cup not yet earned.
    bool ShouldShowGameCompleted() override;
    // The main quest earns "World Cup" (page "Completed Game"), the second episode "Delta Cup" (frame "Completed
    // Delta", page "Completed Game Delta"), each only when completed; with recordWin the player's win record of
    // that quest is made afresh. The player's win record is added to the substitutions and the page shown.
    void ShowGameCompleted(CObject* quest, bool recordWin, CTextSubstitutionList& substitutions) override;
    void SetLastSelectedStartingRound(int round) override;
    int GetLastSelectedStartingRound() override;

    // The completed planet's page: the selected set and quest, the game just played and the player's records of
    // the set (career values include the game just played).
    void GetPlanetCompletedValues(CPlanetCompletedValues& values) override;
    bool HasFoundAllRings() override;

    // Copies the playfield's record of the game in play into the statistics' current game (nothing while no
    // game of the player is being played: no playfield, or an attract or other special round).
    static void CopyGameFromPlayfield();
    // The game so far, copied from the playfield, becomes the selected round set's "Last Game Played": after every
    // finished level, whether play goes on or stops there for the menus.
    static void RecordGameSoFar();
    // The selected round set when one can be played, else null (the shared round list is played instead).
    static CRoundSet* GetPlayableRoundSet();
};

// Installs the statistics' link (the one instance) in place of the in-memory one, or puts the in-memory one back.
void InstallStatsProgressLink(bool install);

// The brick layer's effect levels beyond the current round's: the selected round set's "Brick Layer Effects", the
// rounds of the round set named "Brick Layer Effects" and those of the general object "Brick Layers" (a round
// set). Uninstalling leaves the brick layer with the current round's effects only.
void InstallBrickLayerEffectSources(bool install);

// Every property of the object as the substitution "%s[" + name + "]" with its text value.
void AddObjectPropertiesAsTextSubstitutions(CTextSubstitutionList& list, CObject* object);
