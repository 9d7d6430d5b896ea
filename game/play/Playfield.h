// CPlayfield, the play area of a running game: the ten sprite lists (six gameplay lists held by
// CPlayfieldSimulationData and four decoration layers), the state of the current round and its life from a new
// game to the next round, the fixed-step update with its collision passes, the drawing of the play area, and the
// small effects (effect sprites and spark bursts) that the whole game spawns on it. The game object owns the one
// playfield; everyone else reaches it through GetPlayfield().
#pragma once

#include "engine/frames/Color.h"
#include "engine/object/DynamicArray.h"
#include "engine/object/FPoint.h"
#include "engine/object/IntRect.h"
#include "engine/object/JString.h"
#include "engine/object/Object.h"
#include "game/play/SpriteList.h"

#include <cstdint>
#include <vector>

class CBackgroundDefinition;
class CBallAI;
class CBrickBase;
class CBrickLayer;
class CBrickLayout;
class CEndLevelXPCounter;
class CClassInfo;
class CFrame;
class CFrameInterface;
class CJWindow;
class CLayeredSprite;
class CMessage;
class CParticleGeneratorInfo;
class CParticleTypesList;
class CPowerUpBase;
class CSequence;
class CSpriteAI;
class CSprite;
class CViewOffset;

// Points as shown (already times the display factor), with thousands separators; beyond the 32-bit range too.
CJString FormatShownPoints(int64_t shown);

// The six gameplay sprite lists, in the order the step updates most of them.
class CPlayfieldSimulationData : public CObject {
public:
    CPlayfieldSimulationData();
    ~CPlayfieldSimulationData() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    CSpriteList m_Balls;
    // Balls put aside by other objects: they take part in the ball passes but never count as balls in play.
    CSpriteList m_SecondBalls;
    CSpriteList m_Shots;
    CSpriteList m_Ships;
    CSpriteList m_PowerUps;
    CSpriteList m_Bricks;
};

// The counters of the game being played that the playfield keeps up to date. They stand in for the current
// game's statistics record until the player statistics are part of the program; the property names of that
// record are given beside each field.
struct CCurrentGameRecord {
    int32_t m_PointsScored = 0;        // "Points Scored"
    int32_t m_PlayerPoints[3] = {};    // "MultiPlayer Points Scored 0" to "2"
    int32_t m_StartingRound = 0;       // "Starting Round Number"
    int32_t m_EndingRound = 0;         // "Ending Round Number"
    uint32_t m_BallsLost = 0;          // "Balls Lost"
    uint32_t m_GoldRingsThisLevel = 0; // "Gold Rings Collected This Level This Time"
    uint32_t m_CoinsCollected = 0;     // "Coins Collected"
    float m_SecondsPlayed = 0.0f;      // "Seconds Played"
    int32_t m_GameType = 0;            // "Game Type"
    int32_t m_Difficulty = 0;          // "Level Of Difficulty", 0 to 4
    bool m_UsedCheat = false;          // "Used Cheat"
    // What the game type allows ("Maximum Players", "Each Player Has Own Score", the tail-gunner kind).
    uint32_t m_MaxPlayers = 1;
    bool m_EachPlayerHasOwnScore = false;
    bool m_IsTailGunner = false;
    // The profile's "Frames Played" and "Frames Played Mouse Melee".
    uint32_t m_FramesPlayed = 0;
    uint32_t m_FramesPlayedMouseMelee = 0;
};

// The handlers the step gives to the collision passes. A test may put recording functions in their place.
struct CPlayfieldCollisionHandlers {
    SpriteContactHandler m_BallHitBrick;
    SpriteGroupHandler m_BallMeetsShips;
    SpritePairHandler m_BrickTouchesShip;
    SpritePairHandler m_PowerUpTouchesShip;
    SpritePairHandler m_PowerUpTouchesBall;
    SpritePairHandler m_ShotHitBrick;
    SpritePairHandler m_ShotHitBall;
};

// How the playfield makes the behaviours of new ships and balls. A test may put makers of fakes in their place.
class CPlayfield;
struct CPlayfieldMakers {
    // The ship's behaviour for the sprite, player and controller (which may be null); the playfield adds it.
    CSpriteAI* (*m_MakeShipAI)(CLayeredSprite* sprite, int player, class CPlayerController* controller);
    // A ball behaviour attached to the sprite.
    CBallAI* (*m_MakeBallAI)(CLayeredSprite* sprite);
    // The asset preload at the start of a round that is not special.
    void (*m_Preload)(CPlayfield& playfield);
};

class CPlayfield {
public:
    static constexpr int kLayerListCount = 4;
    // Effects go to this layer list unless told otherwise; it is drawn in front of everything.
    static constexpr int kForegroundLayer = 3;

    // The newest live playfield is the one GetPlayfield answers.
    CPlayfield();
    ~CPlayfield();
    CPlayfield(const CPlayfield&) = delete;
    CPlayfield& operator=(const CPlayfield&) = delete;

    // The sprite lists.
    CSpriteList& GetBalls() { return m_pSimulationData->m_Balls; }
    CSpriteList& GetSecondBalls() { return m_pSimulationData->m_SecondBalls; }
    CSpriteList& GetShips() { return m_pSimulationData->m_Ships; }
    CSpriteList& GetPowerUps() { return m_pSimulationData->m_PowerUps; }
    CSpriteList& GetShots() { return m_pSimulationData->m_Shots; }
    CSpriteList& GetBricks() { return m_pSimulationData->m_Bricks; }
    CSpriteList& GetLayerList(int index) { return m_LayerLists[index]; }

    // Game and round.
    void StartNewGame(int round, int difficulty, bool resuming, bool testingFromEditor, bool showEditorBricks,
                      bool special);
    void StartNewRound(int round, bool special);
    void SetRound(int index, bool special);
    // Called by the brick layer when it has laid the level.
    void PutBallInPlay();
    // Asks the current level to capture its thumbnail from the next picture drawn, which leaves out the
    // untested-level notice: the thumbnail is what the level grid, the catalog and downloaders see.
    void RequestThumbnailCapture(bool forced);
    void RestartAfterLostBall(bool lostLife);
    CBallAI* AddNewBall();
    void ClearAllLists();
    void ClearForMainMenu();
    void SaveSuspendedGame(bool advance);
    // Goes on with the selected round set's suspended game; false (and nothing started) when there is none.
    bool ResumeSuspendedGame();
    void RememberRoundStartStats();
    void PrepareResumeAfterPause();
    // Enter and space finish a running brick layer; true when the key was taken.
    bool SkipBrickLayerOnKey(uint32_t key);
    void PenalizeCheating(bool showMessage);
    void SetGameOver(bool reason);
    // The set's rating window is wanted when the game is left: it opens after the menus that leaving brings, in
    // front of them.
    void RateSetWhenLeft() { m_RateSetWhenLeft = true; }
    void FinishEndLevelXPTally();
    void SetSpareBalls(uint32_t count);
    static uint32_t GetStartingLives(int difficulty);

    // Queries.
    bool IsMultiplayer() const;
    bool IsSpecialRoundOrNoScoreboard() const;
    // True while the brick layer lays the level: no collision pass runs and the level clock stands still.
    bool GetLevelState() const;
    CBrickLayout* GetCurrentRound() const;
    int GetRoundCount() const;
    CObject* GetRoundDecorationSet(int which) const;
    int32_t GetScore() const { return m_Game.m_PointsScored; }
    int32_t GetDifficulty() const { return m_Game.m_Difficulty; }
    int32_t GetPlayerScore(int player) const;
    CJString FormatLevelNumber(int index) const;
    bool HasPowerUpOfClass(const CClassInfo* classInfo) const;
    // Sends the message to the plug-ins of every live brick, then deletes it.
    void SendMessageToBricks(CMessage* message);
    void RecordBallSpeed(float speed);
    void OnTrophyWindowClosed() { m_pTrophyWindow = nullptr; }
    // The new-trophy window shows the first of the newly earned achievements and takes it off when done.
    void PopNewlyEarnedAchievement() {
        if (!m_EarnedAchievements.IsEmpty())
            m_EarnedAchievements.RemoveAt(0);
    }
    // Between levels: the tally of the finished level is shown (with the between-levels window over it).
    bool IsBetweenLevels() const { return m_pShownXPCounter != nullptr; }
    void OnCompetitiveWindowClosed() {
        m_CompetitiveWindowDone = true;
        m_pCompetitiveWindow = nullptr;
    }
    void ForgetCompetitiveWindow() { m_pCompetitiveWindow = nullptr; }
    void NoteAchievementEarned(CObject* achievement);

    // The fixed step.
    void Update(float dt);
    // The collision passes of one step of play, in their order.
    void CollideSprites();
    void FastForwardBricks(float dt);
    bool IsActionOnScreen();
    CSprite* FindBrickRequiredToFinish();
    void CompleteLevel();

    static void OnBallHitBrick(CSprite* ball, CSprite* brick, int passThrough, CSpriteContact* contact);
    static void OnBallMeetsShips(CSprite* ball, CSpriteList* ships, int data);
    static void OnBrickTouchesShip(CSprite* brick, CSprite* ship, int data);
    static void OnPowerUpTouchesShip(CSprite* powerUp, CSprite* ship, int data);
    static void OnPowerUpTouchesBall(CSprite* powerUp, CSprite* ball, int data);
    static void OnShotHitBrick(CSprite* shot, CSprite* brick, int data);
    static void OnShotHitBall(CSprite* shot, CSprite* ball, int data);
    static CPlayfieldCollisionHandlers GetDefaultCollisionHandlers();

    // Drawing, each presented frame in this order (the game object draws its score board before the overlays).
    void DrawBackground(CFrameInterface* frame);
    void Draw(CFrameInterface* frame);
    void DrawOverlays(CFrameInterface* frame);
    void DrawMidLayer(CFrameInterface* frame);
    void DrawBrickList(CFrameInterface* frame);
    void DrawRespawnMessage(CFrameInterface* frame);
    void DrawUntestedNotice(CFrameInterface* frame);
    // Each ball's behaviour lets its plug-ins draw under the ships.
    void DrawBallUnderlays(CFrameInterface* frame);
    // The number shown over the balls with that much of the resume count-down left.
    static int GetCountDownNumber(float seconds);

    // Effects. A null list means layer list 3; velocity, acceleration and tint may be null; speed 0 plays no
    // animation.
    CLayeredSprite* SpawnEffectSprite(CSequence* sequence, const CFPoint& position, CSpriteList* list,
                                      const CFPoint* velocity, const CFPoint* acceleration, float speed,
                                      const CColor* tint, float tailFraction, float rotation, float scaleX,
                                      float scaleY);
    CLayeredSprite* SpawnEffectAtSprite(CSprite* sprite, CSequence* sequence, float rotation = 0.0f,
                                        float scaleX = 1.0f, float scaleY = 1.0f);
    // Mode 0 scatters over a box of half-sizes rangeX, rangeY; mode 1 over a disc of radius rangeX. Types, when
    // given, replace the generator's particle types. Answers the number of sparks spawned.
    int EmitSparks(const CFPoint& position, int mode, float rangeX, float rangeY, float direction,
                   CParticleGeneratorInfo* generator, const CColor* tint, const CParticleTypesList* types,
                   CSpriteList* list, float scaleX, float scaleY);
    void SpawnSparks(CSprite* sprite, float radius, bool withSound, float direction, CParticleGeneratorInfo* generator);
    void SpawnParticlesAtSprite(CSprite* sprite, CParticleGeneratorInfo* generator, const CColor* tint,
                                const CParticleTypesList* types, float scaleX, float scaleY);
    void EmitSparksAt(const CFPoint& position, float rangeX, float rangeY, float direction,
                      CParticleGeneratorInfo* generator, CSpriteList* list);
    void StartNuclearFlash();
    int GetNuclearFlashAlpha() const;
    // The "Seconds To Flash Beam" of the "Nuclear Beam" power-up; -1 without that definition.
    static float GetNuclearFlashSeconds();
    // The "Flash Color" of the "Nuclear Beam" power-up; false without that definition.
    static bool GetNuclearFlashColor(CColor& colour);
    // Made on first use.
    CViewOffset* GetViewOffset();

    // Scoring, lives, drops, script names, backgrounds
    // Points: player -1 (or 42) means no particular player. Every 100 points or more, and every loss, shows a
    // points line in the centre display.
    void AddScore(int player, int32_t points);
    void AddScoreForSprite(CSprite* sprite, int32_t points);
    void AddScoreForHitter(CObject* hitter, int32_t points);
    // -1 for null; a ship gives its player, a ball or shot its owner, a brick the player of its last hit.
    static int GetOwnerPlayerIndex(CObject* object);
    void AwardExtraBall();
    // The score an extra ball is next earned at, for a score of current.
    static int32_t GetNextExtraBallThreshold(int32_t current);
    // The end-of-step check of the frame step; loses a life or ends the game when no ball is left.
    void CheckLostBall();
    // Run when the end-level timer and the scoring timer run out.
    void EndLevel();
    void ScoreLevelEnd();
    // Moves the round past levels of the set that were refused; true when none is left to play (the game is
    // then over and the round is not started).
    bool SkipRefusedLevels(int& round);
    bool CashInOptionalBrick();
    void RecordRoundCompletion();
    void SuggestHarderSetting();
    // The rings of the current level that count as found (0..5): the current player's record of them, or in a test
    // play from the level editor the rings this play picked up, as such a play leaves the player's record alone.
    int CountRingsFound() const;
    // False in a test play from the level editor: it changes no statistic, ring, trophy or experience of the player.
    bool RecordsPlayersProgress() const { return !m_TestingFromEditor; }
    void ShowPlanetCompleted(bool playSound);
    void ShowGameCompleted(bool showNextQuest, CObject* quest, bool recordWin);
    void AddCommonTextSubstitutions(class CTextSubstitutionList& list);
    void AddPlanetCompletedSubstitutions(class CTextSubstitutionList& list);
    static CJString FormatCurrentDate();
    void LeaveFinishedGame();
    void ShowGameOverBox();
    void OpenLevelSelection();
    void RestartGameAtSameRound();
    // The last round of the set was scored: records the set, shows the completion and ends the game.
    void FinishRoundSet();

    // Drops a falling power-up at the source sprite: index 0 picks one at random by the level's weights
    // (rejecting level breakers when asked and the excluded indices); the new sprite is in the power-up list.
    CLayeredSprite* DropPowerUp(CSprite* sourceSprite, int index, bool noLevelBreakers,
                                const CDynamicArray<int32_t>& excluded);
    // One random pick of the drop: the first definition from 1 whose cumulative weight exceeds r; 0 when none.
    static int PickWeightedPowerUp(const uint32_t* weights, size_t count, uint32_t r);
    // The random pick of a drop by the weights of definitions 0 .. count - 1, with up to 20 tries that reject
    // level breakers (when asked), the excluded indices and, with limitExtraBalls, an "Extra Ball" while one
    // falls or 3 balls are spare; the last try is taken anyway. tries, when given, receives the tries made.
    int PickRandomPowerUp(const uint32_t* weights, size_t count, bool noLevelBreakers,
                          const CDynamicArray<int32_t>& excluded, bool limitExtraBalls, int* tries = nullptr);
    // The drop's x for a source at x with a power-up image w pixels wide.
    static float ClampDropX(float x, int width);

    // Script names: a brick's "Name", "this", "PlayerShipN", "NearestBall", "NearestPlayerShip", "BallN".
    // Brick names are looked up through the script-target cache, which the brick code empties when it places
    // bricks. "Early" (the first 0.05 s of a round) answers fixed positions for ships and balls.
    bool ResolveScriptObjectName(class CScriptReferenceToTarget* target, CFPoint& outPosition, CBrickBase* thisBrick,
                                 int* outPlayer);
    CObject* LookUpScriptTarget(class CScriptReferenceToTarget* target);
    void FindBricksMatching(class CScriptReferenceToTarget* target, CDynamicArray<CBrickBase*>& outList,
                            uint32_t flags);
    void FindBricksWithName(const CJString& name, CDynamicArray<CBrickBase*>& outList, bool stripReserved);
    int CountBricksWithName(const CJString& name, bool stripReserved);

    // Backgrounds, music and preload.
    void SetBackground(const CColor& color, CBackgroundDefinition* background, class CMusicMixerData* musicData,
                       bool playMusic);
    // New data (owned by the caller) for the current round: the music-list track at the round index among all
    // tracks but "!None.ogg", "Ambient.ogg" and "Theme.ogg".
    class CMusicMixerData* PickLevelMusic(float secondsToSwitch);
    void PreloadAssets();
    static void ShowAssetLoadMessage(const char* fileName);
    void ReleaseOtherRoundDecorations();

    // The model.
    CPlayfieldSimulationData* m_pSimulationData;
    CSpriteList m_LayerLists[kLayerListCount];
    CFrame* m_pForegroundImage = nullptr;
    CSequence* m_pMidgroundImage = nullptr;
    CFrame* m_pBackgroundImage = nullptr;
    CColor m_BackgroundColor;
    bool m_ShowScoreboard = true;
    CBackgroundDefinition* m_pBackground = nullptr;
    int m_RoundIndex = 0;
    int m_SpecialRoundIndex = -1;
    CBrickLayer* m_pBrickLayer = nullptr;
    uint32_t m_SpareBalls = 0;
    bool m_GameOver = false;
    bool m_LostAllBalls = false;
    float m_LevelTime = 0.0f;
    float m_SecondsWithoutAction = 0.0f;
    uint32_t m_SpaceshipCounter = 0;
    uint32_t m_ShipHits = 0;
    int m_EndLevelTimer = 0;
    int m_ScoringTimer = 0;
    int m_BallsScored = 0;
    bool m_ShowBonusLine = false;
    bool m_LevelFinished = false;
    bool m_FirstCompletion = false;
    uint32_t m_BallSpeedSamples = 0;
    float m_BallSpeedSum = 0.0f;
    float m_LastBallSpeed = 0.0f;
    CIntRect m_ViewBounds{11, 10, 626, 600};
    float m_ResumeCountDown = 0.0f;
    bool m_TestingFromEditor = false;
    bool m_ShowEditorBricks = false;
    // Set for the level editor's test game that shows the values of the bricks' expression testers.
    bool m_ShowDebugValues = false;
    bool m_CanvasEnabled = true;
    // A thumbnail capture waits for the next picture drawn without the untested-level notice; a forced one turns
    // automatic capturing off (the maker's own, F9).
    bool m_UpdateThumbnail = false;
    bool m_ForcedThumbnail = false;
    bool m_ShowRespawnMessage = false;
    // The experience tally of the round in play, and the one being shown after its level.
    CEndLevelXPCounter* m_pXPCounter = nullptr;
    CEndLevelXPCounter* m_pShownXPCounter = nullptr;
    CViewOffset* m_pViewOffset = nullptr;
    float m_NuclearFlashTime = 0.0f;
    CDynamicArray<CObject*> m_EarnedAchievements;
    CJWindow* m_pTrophyWindow = nullptr;
    CJWindow* m_pCompetitiveWindow = nullptr;
    bool m_CompetitiveWindowDone = false;
    int32_t m_ScoreAtRoundStart = 0;
    bool m_DifficultyBonusGiven = false;
    uint32_t m_Player1Wins = 0;
    uint32_t m_Player2Wins = 0;
    uint32_t m_Draws = 0;
    bool m_GameOverReason = false;
    bool m_RateSetWhenLeft = false;

    // The current game's counters (see CCurrentGameRecord) and the snapshot taken at the start of the round,
    // with the spare balls of that moment.
    CCurrentGameRecord m_Game;
    CCurrentGameRecord m_RoundStartGame;
    uint32_t m_RoundStartBallsLeft = 0;
    // A game the player left in the middle, kept until it is resumed.
    CCurrentGameRecord m_SuspendedGame;
    uint32_t m_SuspendedBallsLeft = 0;
    bool m_HasSuspendedGame = false;
    // The ship art of the ship being made (the several-mice player's choice; 0 is the player's own ship).
    int32_t m_ShipArt = 0;
    CPlayfieldCollisionHandlers m_CollisionHandlers;
    CPlayfieldMakers m_Makers;
    static CPlayfieldMakers GetDefaultMakers();

private:
    void NotifyBrickOfRoundStart(CSprite* brick);
    void DrawDecorationSet(CObject* decorations, CFrameInterface* frame);
};

// How many sparks a burst of the given size emits while that many effects are alive: all of them up to 1000,
// then fewer and fewer, none from 2000 on; never more than would take the live effects past 2000.
int ComputeSparkCount(uint32_t particles, int liveEffects);
// The type of each of count particles, by weight and in list order, so that every type gets its share.
void PickStratifiedTypes(const CParticleTypesList& types, int count, std::vector<int>& out);
// The nuclear flash's alpha (0..255) with that much of the flash time left.
int ComputeNuclearFlashAlpha(float remaining, float secondsToFlash);

// The most shots alive at once for shots that data fires (brick guns): none is fired beyond it, so that a gun with
// thousands of shots and no delay is slowed, not the frame loop.
constexpr size_t kMaxPlayfieldShots = 500;
// The most power-ups falling at once; a drop beyond it does not fall.
constexpr size_t kMaxPlayfieldDrops = 200;
// The level editor's entry points: the editor installs them when it loads, and each is null without it.
struct CLevelEditorHooks {
    // Opens the editor on the current round (a game started from the editor returns there when it ends).
    void (*m_Open)() = nullptr;
    // Options -> Edit Level: leaves the menus, then opens the editor.
    void (*m_OpenFromMenus)() = nullptr;
    // Closes the editor, saving the round when it may be modified.
    void (*m_Close)() = nullptr;
    // Whether the editor shows a layer (0 background decorations, 1 bricks, 2 canvas decorations).
    bool (*m_IsLayerVisible)(int layer) = nullptr;
};
// False only while the level editor is open and hides the layer.
bool IsEditorLayerShown(int layer);
CLevelEditorHooks& GetLevelEditorHooks();
// A game started from the editor goes back to it (through the hook); false when there is no such game or editor.
bool ReturnToLevelEditor();

// The playfield of the running game; null while there is none.
CPlayfield* GetPlayfield();
// The millisecond tick count of the latest step (0 before the first); a pause is measured from it.
uint32_t GetPlayfieldLastStepTick();
// Tests put the last step back in time to stand for a pause.
void SetPlayfieldLastStepTick(uint32_t tick);
