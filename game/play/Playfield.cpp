// The playfield's model and round lifecycle: construction, the game and round starts, balls put in play and
// replaced, suspended games and the small queries the rest of the game asks of the playfield.
#include "game/play/Playfield.h"

#include "engine/app/Audio.h"
#include "engine/app/Keyboard.h"
#include "engine/app/MouseMeleePlayerList.h"
#include "engine/files/File.h"
#include "engine/frames/StandAloneFrame.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/Message.h"
#include "engine/platform/Clock.h"
#include "engine/ui/ScreenBanner.h"
#include "game/bricks/BrickLayer.h"
#include "game/bricks/BrickLayout.h"
#include "game/bricks/BrickPoisonousSpaceship.h"
#include "game/bricks/LevelList.h"
#include "game/hud/CarombleServices.h"
#include "game/hud/Mascot.h"
#include "game/hud/ZuzEZivadoDisplay.h"
#include "game/play/BallAI.h"
#include "game/play/EndLevelXPCounter.h"
#include "game/play/GameSwitches.h"
#include "game/play/LayeredSprite.h"
#include "game/play/PlayScreenTexts.h"
#include "game/play/PlayerController.h"
#include "game/play/ProgressLink.h"
#include "game/play/ViewOffset.h"
#include "game/play/ship/PlayerAI.h"
#include "game/play/ship/PlayerShipStyleSheet.h"
#include "game/progress/Achievement.h"
#include "game/scenery/BackgroundDefinition.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Every playfield alive, oldest first (the game has one; tests may briefly have more).
std::vector<CPlayfield*>& LivePlayfields() {
    // Created on the first call, so start-up code such as the view installer at the end of this
    // file can register or look up playfields before any other static in this file is initialized.
    static std::vector<CPlayfield*> s_Live;
    return s_Live;
}

// A pause at least this long (seconds) since the last step slows the balls down and shows the count-down.
constexpr float kPauseSeconds = 2.1f;
// The count-down length in seconds, set by PrepareResumeAfterPause only when at least one ball is
// found moving after a long enough pause.
constexpr float kResumeCountDownSeconds = 2.5f;

// Null when the game services are not there, so every caller checks the result before drawing on
// it.
CZuzEZivadoDisplay* GetCentreDisplay() {
    CCarombleServices* game = GetCarombleServices();
    return game ? game->GetCentreDisplay() : nullptr;
}

// While the brick-layer names are shown (a typed code switches them), the lines that name the effect the round is
// laid with.
std::vector<CZuzEZivadoDisplay::CText> BrickLayerEffectLines() {
    // Returns an empty list when the switch is off, so callers that append these lines add
    // nothing.
    if (!GetGameSwitches().m_BrickLayerNameDisplay)
        return {};
    // Both lines use style 1, the same style ShowLevelLines gives the level line.
    return {{CJString(g_BrickLayerEffectText), 1}, {GetBrickLayerEffectName(), 1}};
}

// The level's number, then its name in the room the lines that follow leave (a name from outside may be of any
// length), then those lines.
void ShowLevelLines(CZuzEZivadoDisplay* display, const CJString& levelLine, float seconds, const CBrickLayout* level,
                    std::vector<CZuzEZivadoDisplay::CText> following) {
    // StartNewRound passes 0 seconds here and PutBallInPlay passes 4, with the word from
    // g_BeginText among the following lines.
    display->ShowText(levelLine, 1, seconds);
    // The list is a temporary that lives until the loop ends, so its lines can be moved into the
    // caller's list one by one.
    for (CZuzEZivadoDisplay::CText& line : BrickLayerEffectLines())
        following.push_back(std::move(line));
    // Without a level an empty name is placed, and the following lines are still shown.
    display->AddTextInRoom(level != nullptr ? level->m_DisplayName[1] : CJString(), 0, following);
}

} // namespace

IMPLEMENT_CLASS_INFO(CPlayfieldSimulationData, CObject::SGetClassInfo(), 1.0f, false, nullptr);

// Builds the property members this class info declares; the destructor destroys them with the same
// class info.
CPlayfieldSimulationData::CPlayfieldSimulationData() {
    ConstructPropertyMembers(SGetClassInfo());
}

// Every sprite list deletes its sprites before the property members are torn down.
CPlayfieldSimulationData::~CPlayfieldSimulationData() {
    m_Balls.DeleteAll();
    m_SecondBalls.DeleteAll();
    m_Shots.DeleteAll();
    m_Ships.DeleteAll();
    m_PowerUps.DeleteAll();
    m_Bricks.DeleteAll();
    DestroyPropertyMembers(SGetClassInfo());
}

// The most recently constructed playfield still alive, or null when none is; every lookup in this
// file goes through it, so with two alive the newer one wins.
CPlayfield* GetPlayfield() {
    const std::vector<CPlayfield*>& live = LivePlayfields();
    return live.empty() ? nullptr : live.back();
}

// One hooks object shared by every caller; its function members may be left empty, and each user
// here checks for that.
CLevelEditorHooks& GetLevelEditorHooks() {
    static CLevelEditorHooks s_Hooks;
    return s_Hooks;
}

// Consults the editor's callback only while the editor is open and a callback is set; otherwise
// every layer counts as shown.
bool IsEditorLayerShown(int layer) {
    const CLevelEditorHooks& hooks = GetLevelEditorHooks();
    return !IsLevelEditorOpen() || hooks.m_IsLayerVisible == nullptr || hooks.m_IsLayerVisible(layer);
}

// Opens nothing and returns false unless the newest playfield is a test play started from the
// editor and the open hook is set; true means the hook was called.
bool ReturnToLevelEditor() {
    CPlayfield* playfield = GetPlayfield();
    CLevelEditorHooks& hooks = GetLevelEditorHooks();
    if (playfield == nullptr || !playfield->m_TestingFromEditor || hooks.m_Open == nullptr)
        return false;
    hooks.m_Open();
    return true;
}

CPlayfield::CPlayfield()
    : m_pSimulationData(new CPlayfieldSimulationData), m_BackgroundColor(0, 0, 0, 255),
      m_CollisionHandlers(GetDefaultCollisionHandlers()), m_Makers(GetDefaultMakers()) {
    // Registering here makes this playfield the one GetPlayfield returns until it is destroyed or
    // a newer one is made.
    LivePlayfields().push_back(this);
    // A new playfield starts with the whole allowance of sounds for its first step.
    ResetGameSoundStarts();
}

CPlayfield::~CPlayfield() {
    // The brick layer is only forgotten here, not deleted, before the sprite lists are emptied.
    m_pBrickLayer = nullptr;
    ClearAllLists();
    m_pForegroundImage = nullptr;
    m_pMidgroundImage = nullptr;
    m_pBackgroundImage = nullptr;
    delete m_pViewOffset;
    m_pViewOffset = nullptr;
    // The simulation data and view offset are owned and deleted here, which deletes every sprite
    // in its lists a second way as well.
    delete m_pSimulationData;
    m_pSimulationData = nullptr;
    m_pTrophyWindow = nullptr;
    m_pCompetitiveWindow = nullptr;
    m_EarnedAchievements.FreeStorage();
    // Either counter may be null; whatever XP a counter had not yet handed out is granted before
    // it is deleted, so closing mid-tally loses none.
    for (CEndLevelXPCounter* counter : {m_pXPCounter, m_pShownXPCounter})
        if (counter != nullptr) {
            counter->GrantRemainingXP();
            delete counter;
        }
    m_pXPCounter = nullptr;
    m_pShownXPCounter = nullptr;
    std::vector<CPlayfield*>& live = LivePlayfields();
    // Removes every occurrence of this playfield, so GetPlayfield falls back to the next newest
    // one or to null.
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

// Unlike StartNewRound and ClearForMainMenu, this deletes the ships too, leaving every list empty.
void CPlayfield::ClearAllLists() {
    CPlayfieldSimulationData& data = *m_pSimulationData;
    data.m_Balls.DeleteAll();
    data.m_SecondBalls.DeleteAll();
    data.m_Ships.DeleteAll();
    data.m_PowerUps.DeleteAll();
    data.m_Shots.DeleteAll();
    data.m_Bricks.DeleteAll();
    for (CSpriteList& list : m_LayerLists)
        list.DeleteAll();
}

void CPlayfield::StartNewGame(int round, int difficulty, bool resuming, bool testingFromEditor, bool showEditorBricks,
                              bool special) {
    CMouseMeleePlayerList& mice = GetMouseMeleePlayerList();
    // A count of 0 or 1 becomes 1, so a game always has at least one mouse player.
    if (mice.GetPlayerCount() <= 1)
        mice.SetPlayerCount(1);
    m_TestingFromEditor = testingFromEditor;
    m_ShowRespawnMessage = false;
    m_ShowEditorBricks = showEditorBricks;
    m_ShowDebugValues = false;

    // Difficulty 0 or 1 starts with 4 lives, any other with 2; a quest's carried-over lives can
    // only raise that.
    uint32_t lives = GetStartingLives(difficulty);
    // Lives left over from the previous planet of the quest carry over.
    if (!resuming && !special && !testingFromEditor && GetProgressLink().IsRoundSetInQuest())
        lives = std::max(lives, GetProgressLink().TakeQuestLivesLeft());
    SetSpareBalls(lives);
    m_GameOver = false;
    m_RateSetWhenLeft = false;
    m_LostAllBalls = false;
    if (CMascot* mascot = GetMascot())
        mascot->ClearQueue();
    m_Player1Wins = 0;
    m_Player2Wins = 0;
    m_Draws = 0;
    // A resumed game keeps m_Game as ResumeSuspendedGame set it; a new one starts from a default
    // record.
    if (!resuming) {
        // For example, after a two-player game a new normal game still has 2 as m_MaxPlayers,
        // while a special round gets the defaults, game type 0 and starting round 0.
        const CCurrentGameRecord defaults;
        const uint32_t maxPlayers = m_Game.m_MaxPlayers;
        const bool ownScore = m_Game.m_EachPlayerHasOwnScore;
        const bool tailGunner = m_Game.m_IsTailGunner;
        const int32_t gameType = m_Game.m_GameType;
        m_Game = defaults;
        // The round behind the menus is a game for one, whatever was played before it.
        if (!special) {
            m_Game.m_MaxPlayers = maxPlayers;
            m_Game.m_EachPlayerHasOwnScore = ownScore;
            m_Game.m_IsTailGunner = tailGunner;
        }
        m_Game.m_GameType = special ? 0 : gameType;
        m_Game.m_StartingRound = special ? 0 : round;
    }
    m_Game.m_Difficulty = difficulty;
    // The spare balls' floor depends on the difficulty, which is only now the game's.
    SetSpareBalls(lives);

    // Ships are rebuilt every new game, as the player count or tail-gunner mode may have changed.
    GetShips().DeleteAll();
    if (!m_pBrickLayer)
        m_pBrickLayer = GetBrickLayer();

    int players = 1;
    // For example, m_MaxPlayers 3 with only two mice gives 2 players; m_MaxPlayers 1 gives 1
    // whatever the mouse count.
    if (m_Game.m_MaxPlayers >= 2 && mice.GetPlayerCount() >= 2)
        players = 2;
    if (m_Game.m_MaxPlayers >= 3 && mice.GetPlayerCount() >= 3)
        players = 3;
    // In tail-gunner mode one player has no ship: 2 players give 1 ship, and a lone player gives
    // none.
    const int ships = m_Game.m_IsTailGunner ? players - 1 : players;

    CCarombleServices* game = GetCarombleServices();
    for (int i = 0; i < players; ++i) {
        CPlayerController* controller = game ? game->GetPlayerController(i) : nullptr;
        if (!controller)
            continue;
        CMouseMeleePlayer* player = mice.GetAt(i);
        // With one player, or no mouse player at that slot, the controller gets device -1;
        // otherwise it gets that mouse player's device.
        controller->SetMouseDevice(players == 1 || !player ? -1 : static_cast<int>(player->m_Device));
    }
    for (int i = 0; i < ships; ++i) {
        auto* sprite = new CLayeredSprite;
        sprite->SetPosition(320.0f, 560.0f);
        const int32_t shipArt = GetProgressLink().GetPlayerShipArt(i);
        CPlayerController* controller = game ? game->GetPlayerController(i) : nullptr;
        // Stored before the maker runs because the default ship maker reads m_ShipArt back from
        // the newest playfield.
        m_ShipArt = shipArt;
        sprite->AddAI(m_Makers.m_MakeShipAI(sprite, i, controller));
        GetShips().Append(sprite);
    }
    StartNewRound(round, special);
}

void CPlayfield::StartNewRound(int round, bool special) {
    // A refused-level skip may end the game instead; returning here comes before the file-load
    // suspension, so that pair stays balanced.
    if (!special && SkipRefusedLevels(round))
        return;
    SuspendFileLoadCallback("StartNewRound");
    CCarombleServices* game = GetCarombleServices();
    // Paired with EndBusy below, and both happen only in a non-special round.
    if (!special && game)
        game->BeginBusy();

    GetViewOffset()->Reset();
    m_ResumeCountDown = 0.0f;
    m_BallSpeedSamples = 0;
    m_BallSpeedSum = 0.0f;
    m_LastBallSpeed = 0.0f;
    m_DifficultyBonusGiven = false;
    m_UpdateThumbnail = false;
    m_ForcedThumbnail = false;
    m_LevelTime = 0.0f;
    m_SecondsWithoutAction = 0.0f;
    m_EndLevelTimer = 0;
    m_ScoringTimer = 0;
    m_BallsScored = 0;
    m_LevelFinished = false;
    m_FirstCompletion = false;
    m_SpaceshipCounter = 0;
    m_ShipHits = 0;
    m_CompetitiveWindowDone = false;
    // The score at round start; PenalizeCheating sets it to 0.
    m_ScoreAtRoundStart = m_Game.m_PointsScored;
    // Set before GetCurrentRound below, so the lookup sees the new round.
    SetRound(round, special);

    CBrickLayout* level = GetCurrentRound();
    if (level) {
        level->DeletePlayLogStats();
        // The level's gold coins are numbered from 1 as the brick layer gives them their looks.
        level->SetNextRingNumber(1);
    }
    if (!special)
        m_Game.m_GoldRingsThisLevel = 0;

    CPlayfieldSimulationData& data = *m_pSimulationData;
    // The ship list is kept, unlike the others; its ships are only made visible again.
    data.m_Balls.DeleteAll();
    data.m_SecondBalls.DeleteAll();
    data.m_PowerUps.DeleteAll();
    data.m_Shots.DeleteAll();
    data.m_Bricks.DeleteAll();
    for (CSpriteList& list : m_LayerLists)
        list.DeleteAll();
    for (size_t i = 0; i < data.m_Ships.GetCount(); ++i)
        if (CSprite* ship = data.m_Ships.GetAt(i))
            ship->SetVisible(true);

    // Under the level editor play stands still: the editor shows the round's own bricks, laid by nobody.
    if (m_pBrickLayer && level && !IsLevelEditorOpen())
        m_pBrickLayer->Start(level, !special);

    // Ships are hidden in special rounds and where a background is shown without the score board.
    const bool hideShips = IsSpecialRoundOrNoScoreboard();
    for (size_t i = 0; i < data.m_Ships.GetCount(); ++i) {
        CSprite* ship = data.m_Ships.GetAt(i);
        if (!ship)
            continue;
        CPlayerAI* ai = GetPlayerAI(ship);
        if (hideShips) {
            ship->SetVisible(false);
        } else if (ai) {
            ai->ResetForRound(ship, false);
            ai->m_NuclearBeamTimer = 0.0f;
        }
        if (ai)
            ai->ClearPendingStarfish();
    }

    // The level number is 1-based: round index 0 shows as 1; in a special round the index is -1,
    // so 0 is passed.
    if (CZuzEZivadoDisplay* display = GetCentreDisplay())
        ShowLevelLines(display, FormatLevelLine(m_RoundIndex + 1, GetRoundCount()), 0.0f, level, {});
    // The enemy spaceships' clock starts anew in every round that lets them in.
    if (level && level->m_AllowPoisonousSpaceship)
        if (CBrickStyleSheetPoisonousSpaceship* spawner = GetPoisonousSpaceshipStyleSheet())
            spawner->ResetSpawnTimer();
    GetProgressLink().OnNewRound();
    // The XP counter is made once and reused; each round it is reset and told which round it is
    // counting.
    if (m_pXPCounter == nullptr)
        m_pXPCounter = new CEndLevelXPCounter();
    m_pXPCounter->Reset();
    m_pXPCounter->RememberStateBeforeRound(m_RoundIndex);
    // This snapshot is what SaveSuspendedGame later stores.
    RememberRoundStartStats();
    if (!special) {
        m_Makers.m_Preload(*this);
        if (game)
            game->EndBusy();
    }
    // The same test PutBallInPlay uses for a scored round: not special, and either the score board
    // is shown or there is no background.
    if (m_SpecialRoundIndex == -1 && (m_ShowScoreboard || !m_pBackground))
        GetAudioArray().PlayByName("Start Round.wav");
    if (game)
        game->SetLevelTitle();
    ResumeFileLoadCallback();
}

bool CPlayfield::SkipRefusedLevels(int& round) {
    // A level of the set that could not be had (refused as it names a class this build does not know, or
    // cannot be read; the player was told) is passed over, so that the game goes on with the next one.
    const int count = GetRoundCount();
    const int first = round;
    // The round is advanced in place, so the caller goes on with the first level that can be had;
    // for example, with 5 levels, start 2 and levels 2 and 3 missing, round becomes 4 and false is
    // returned.
    while (round >= 0 && round < count && GetProgressLink().GetRound(round) == nullptr)
        ++round;
    // A start out of range leaves the loop at once and returns false; only running off the end,
    // such as start 3 with levels 3 and 4 missing, leads on to game over.
    if (round == first || round < count)
        return false;
    // No level after it can be played: the game ends as a finished set does, back to the level selection.
    SetRound(count - 1, false);
    SetGameOver(false);
    return true;
}

// After this call exactly one of the two indices is -1, and GetCurrentRound picks the list by
// which one is set.
void CPlayfield::SetRound(int index, bool special) {
    if (special) {
        m_SpecialRoundIndex = index;
        m_RoundIndex = -1;
    } else {
        m_RoundIndex = index;
        m_SpecialRoundIndex = -1;
    }
}

void CPlayfield::RequestThumbnailCapture(bool forced) {
    // Without the score board no notice is drawn, and the overlays that capture are not drawn either.
    if (!m_ShowScoreboard) {
        // Without the score board only a forced request captures, and at once; an unforced one
        // does nothing.
        if (forced)
            if (CBrickLayout* level = GetCurrentRound())
                level->CaptureThumbnail(true);
        return;
    }
    m_UpdateThumbnail = true;
    // Forced stays set once asked for, even if later requests are unforced; StartNewRound clears
    // both flags.
    m_ForcedThumbnail = m_ForcedThumbnail || forced;
    // The back frame holds the notice: it is drawn again without it.
    if (CCarombleServices* game = GetCarombleServices())
        game->InvalidateScreen();
}

void CPlayfield::PutBallInPlay() {
    // A round counts as scored under the same test StartNewRound uses to play the start sound.
    const bool scored = m_SpecialRoundIndex == -1 && (m_ShowScoreboard || !m_pBackground);
    CBrickLayout* level = GetCurrentRound();
    if (scored) {
        // false: putting the first ball in play costs no life; it only places a fresh ball on each
        // ship.
        RestartAfterLostBall(false);
        GetAudioArray().PlayByName("Ball In Play.wav");
        if (level && level->m_EditedInThisEdition)
            RequestThumbnailCapture(false);
    }
    // Every brick hears of the round start, scored round or not.
    CSpriteList& bricks = GetBricks();
    for (size_t i = 0; i < bricks.GetCount(); ++i)
        if (CSprite* brick = bricks.GetAt(i))
            NotifyBrickOfRoundStart(brick);
    CZuzEZivadoDisplay* display = GetCentreDisplay();
    if (scored) {
        if (display != nullptr)
            ShowLevelLines(display, FormatLevelLine(m_RoundIndex + 1, GetRoundCount()), 4.0f, level,
                           {{CJString(g_BeginText), 1}});
        if (level)
            GetScreenBannerInstance().SetText(level->m_DisplayName[1]);
    } else if (display != nullptr) {
        for (const CZuzEZivadoDisplay::CText& line : BrickLayerEffectLines())
            display->AddText(line.m_Text, line.m_Style);
    }
}

void CPlayfield::RestartAfterLostBall(bool lostLife) {
    if (CMascot* mascot = GetMascot())
        mascot->PlayTrackBall();
    if (lostLife) {
        if (CBrickLayout* level = GetCurrentRound())
            if (CPlayLogStats* log = level->GetPlayLogStats())
                ++log->m_LivesLost;
        ++m_Game.m_BallsLost;
        // Guards against going below zero; SetSpareBalls may then raise 0 back to 1, for example
        // on difficulty 0.
        SetSpareBalls(m_SpareBalls > 0 ? m_SpareBalls - 1 : 0);
    }
    // Every ball is removed, and each ship then gets exactly one new ball.
    GetBalls().DeleteAll();
    CSpriteList& ships = GetShips();
    for (size_t i = 0; i < ships.GetCount(); ++i) {
        CSprite* ship = ships.GetAt(i);
        if (!ship)
            continue;
        // The ball is made even for a ship without a player AI; it then stays in the ball list
        // without being handed to a ship.
        CBallAI* ball = AddNewBall();
        ship->SetVisible(true);
        if (CPlayerAI* ai = GetPlayerAI(ship)) {
            ai->ResetForRound(ship, false);
            if (ball)
                ai->GiveBall(ship, ball->GetSprite(), true);
        }
    }
    // Each ball put in play, at the level's start and after every lost life, comes with the level's automatic
    // power-ups.
    if (CBrickLayout* level = GetCurrentRound())
        level->ApplyAutomaticPowerUps();
}

// The makers are copied into m_Makers at construction, and ship AIs, balls and preloading all go
// through that copy.
CPlayfieldMakers CPlayfield::GetDefaultMakers() {
    CPlayfieldMakers makers;
    makers.m_MakeShipAI = [](CLayeredSprite* sprite, int player, CPlayerController* controller) -> CSpriteAI* {
        const CPlayfield* playfield = GetPlayfield();
        // With no playfield alive the ship art is 0.
        const int32_t art = playfield ? playfield->m_ShipArt : 0;
        return new CPlayerAI(sprite, static_cast<uint32_t>(ResolveShipStyleIndex(art)), player, controller);
    };
    makers.m_MakeBallAI = [](CLayeredSprite* sprite) {
        auto* ai = new CBallAI;
        ai->AttachToSprite(sprite, nullptr, false);
        return ai;
    };
    makers.m_Preload = [](CPlayfield& playfield) { playfield.PreloadAssets(); };
    return makers;
}

CBallAI* CPlayfield::AddNewBall() {
    auto* sprite = new CLayeredSprite;
    CBallAI* ai = m_Makers.m_MakeBallAI(sprite);
    // On difficulty 4 every new ball is made small.
    if (m_Game.m_Difficulty == 4)
        ai->MakeSmall();
    // The ball list takes the sprite; its DeleteAll frees it.
    GetBalls().Append(sprite);
    return ai;
}

// Ships are kept but hidden and reset with true; every other list is emptied, and the background
// named "Main Menu" is applied.
void CPlayfield::ClearForMainMenu() {
    CSpriteList& ships = GetShips();
    for (size_t i = 0; i < ships.GetCount(); ++i) {
        CSprite* ship = ships.GetAt(i);
        if (!ship)
            continue;
        ship->SetVisible(false);
        if (CPlayerAI* ai = GetPlayerAI(ship))
            ai->ResetForRound(ship, true);
    }
    m_NuclearFlashTime = 0.0f;
    CPlayfieldSimulationData& data = *m_pSimulationData;
    data.m_Bricks.DeleteAll();
    data.m_Balls.DeleteAll();
    data.m_SecondBalls.DeleteAll();
    data.m_Shots.DeleteAll();
    data.m_PowerUps.DeleteAll();
    for (CSpriteList& list : m_LayerLists)
        list.DeleteAll();
    const int background = GetBackgroundDefinitionList().FindOrFatal("Main Menu");
    CBrickLayout::ApplyBackground(nullptr, CColor(0, 0, 0, 255), background, false, false);
}

void CPlayfield::SaveSuspendedGame(bool advance) {
    // Advances only when there is a next round, and re-takes the round-start snapshot so the saved
    // record begins that round.
    if (advance && m_RoundIndex + 1 < GetRoundCount()) {
        ++m_RoundIndex;
        RememberRoundStartStats();
    }
    m_RoundStartGame.m_EndingRound = m_RoundIndex;
    // The saved record is the round-start snapshot, so what was earned during the current round is
    // not kept, apart from the gold rings copied below.
    m_SuspendedGame = m_RoundStartGame;
    // For example, 3 balls at round start and 1 now saves 1; 3 at start and 5 now saves 3.
    m_SuspendedBallsLeft = std::min(m_SpareBalls, m_RoundStartBallsLeft);
    m_SuspendedGame.m_GoldRingsThisLevel = m_Game.m_GoldRingsThisLevel;
    m_HasSuspendedGame = true;
}

bool CPlayfield::ResumeSuspendedGame() {
    CProgressLink& progress = GetProgressLink();
    CCurrentGameRecord game = m_Game;
    int32_t round = 0;
    uint32_t balls = 0;
    // When nothing is taken, nothing on the playfield changes and false is returned.
    if (!progress.TakeSuspendedGame(game, round, balls))
        return false;
    // Set before StartNewGame, which with resuming true keeps this record instead of starting from
    // defaults.
    m_Game = game;
    progress.OnGameResumed();
    StartNewGame(round, progress.GetPlayerDifficulty(), true, false, false, false);
    // Overrides the starting lives StartNewGame set, bypassing SetSpareBalls' floor; the snapshot
    // is then re-taken so a later suspend saves these balls.
    m_SpareBalls = balls;
    RememberRoundStartStats();
    m_HasSuspendedGame = false;
    return true;
}

void CPlayfield::RememberRoundStartStats() {
    m_RoundStartGame = m_Game;
    m_RoundStartBallsLeft = m_SpareBalls;
}

void CPlayfield::PrepareResumeAfterPause() {
    const uint32_t last = GetPlayfieldLastStepTick();
    // For example, a last step 1500 ms ago gives 1.5 s, under 2.1, so nothing changes; a last tick
    // of 0 always goes on.
    if (last != 0 && static_cast<float>(PlatformGetTickCount() - last) / 1000.0f < kPauseSeconds)
        return;
    bool moving = false;
    CSpriteList& balls = GetBalls();
    for (size_t i = 0; i < balls.GetCount(); ++i) {
        CSprite* ball = balls.GetAt(i);
        if (!ball)
            continue;
        const float speed =
            std::sqrt(ball->m_Velocity.x * ball->m_Velocity.x + ball->m_Velocity.y * ball->m_Velocity.y);
        // Balls at 0.01 or slower count as still and are not touched.
        if (speed <= 0.01f)
            continue;
        moving = true;
        // A slow-down starts only when no count-down is running yet, so a second call during one
        // does not restart it.
        if (m_ResumeCountDown == 0.0f)
            if (CBallAI* ai = GetBallAI(ball))
                ai->StartSpeedChange(0.01f, 75);
    }
    if (moving)
        m_ResumeCountDown = kResumeCountDownSeconds;
}

bool CPlayfield::SkipBrickLayerOnKey(uint32_t key) {
    // Only these two key codes skip, and only while the brick layer is active; true tells the
    // caller the key was used.
    if (key != 13 && key != 32)
        return false;
    if (!GetLevelState())
        return false;
    m_pBrickLayer->Stop();
    // The keyboard state is reset right after the layer stops.
    GetKeyboard().Reset();
    return true;
}

void CPlayfield::PenalizeCheating(bool showMessage) {
    // Outside a game, or after game over, nothing changes, but the message is still shown when asked for.
    CCarombleServices* game = GetCarombleServices();
    // The total points scored are taken off through AddScore, the round-start score is zeroed and
    // the cheat flag set.
    if (game && game->IsPlaying() && !m_GameOver) {
        AddScore(0, -m_Game.m_PointsScored);
        m_ScoreAtRoundStart = 0;
        m_Game.m_UsedCheat = true;
    }
    if (showMessage)
        if (CZuzEZivadoDisplay* display = GetCentreDisplay())
            display->ShowText(CJString(g_YouAreCheatingText), 1, 4.0f);
}

void CPlayfield::SetGameOver(bool reason) {
    m_GameOver = true;
    m_GameOverReason = reason;
}

// Does nothing when no tally is shown; otherwise it stops counting, grants the rest at once and
// deletes the shown counter.
void CPlayfield::FinishEndLevelXPTally() {
    if (m_pShownXPCounter == nullptr)
        return;
    m_pShownXPCounter->StopCounting();
    m_pShownXPCounter->GrantRemainingXP();
    delete m_pShownXPCounter;
    m_pShownXPCounter = nullptr;
}

void CPlayfield::SetSpareBalls(uint32_t count) {
    // On difficulty 0, or when each player has their own score, the count never drops below 1;
    // otherwise 0 is kept as given.
    if ((m_Game.m_Difficulty == 0 || m_Game.m_EachPlayerHasOwnScore) && count < 1)
        count = 1;
    m_SpareBalls = count;
}

uint32_t CPlayfield::GetStartingLives(int difficulty) {
    // Any difficulty other than 0 or 1, including values outside the known ones, gives 2.
    return difficulty == 0 || difficulty == 1 ? 4 : 2;
}

bool CPlayfield::IsMultiplayer() const {
    return m_Game.m_MaxPlayers > 1;
}

bool CPlayfield::IsSpecialRoundOrNoScoreboard() const {
    return m_SpecialRoundIndex != -1 || (m_pBackground != nullptr && !m_ShowScoreboard);
}

// True only while a brick layer exists and is active.
bool CPlayfield::GetLevelState() const {
    return m_pBrickLayer != nullptr && m_pBrickLayer->IsActive();
}

CBrickLayout* CPlayfield::GetCurrentRound() const {
    if (m_SpecialRoundIndex != -1)
        return GetRoundList().GetCount() > 0 ? GetRoundList().GetAt(m_SpecialRoundIndex) : nullptr;
    // A normal round index outside the progress link's range gives null, as -1 does in a special
    // round.
    if (m_RoundIndex < 0 || m_RoundIndex >= GetRoundCount())
        return nullptr;
    return GetProgressLink().GetRound(m_RoundIndex);
}

int CPlayfield::GetRoundCount() const {
    return GetProgressLink().GetRoundCount();
}

CObject* CPlayfield::GetRoundDecorationSet(int which) const {
    CBrickLayout* level = GetCurrentRound();
    if (!level)
        return nullptr;
    // Only 0 and 2 name a set; any other value gives null.
    if (which == 0)
        return level->m_DecorationSet;
    if (which == 2)
        return level->m_ProjectedDecorationSet;
    return nullptr;
}

int32_t CPlayfield::GetPlayerScore(int player) const {
    // Players outside 0 to 2 score 0.
    return player >= 0 && player < 3 ? m_Game.m_PlayerPoints[player] : 0;
}

CJString CPlayfield::FormatLevelNumber(int index) const {
    CJString text;
    // 1-based: index 0 gives "1".
    text.AppendInt(index + 1);
    return text;
}

bool CPlayfield::HasPowerUpOfClass(const CClassInfo* classInfo) const {
    const CSpriteList& list = m_pSimulationData->m_PowerUps;
    for (size_t i = 0; i < list.GetCount(); ++i)
        if (CSprite* sprite = list.GetAt(i))
            if (sprite->FindAI(classInfo))
                return true;
    return false;
}

void CPlayfield::RecordBallSpeed(float speed) {
    // After the level is finished, and for speeds of 1 or less, nothing is recorded; otherwise the
    // sample count and the sum are kept together, and dividing them gives the mean speed.
    if (m_LevelFinished || speed <= 1.0f)
        return;
    ++m_BallSpeedSamples;
    m_BallSpeedSum += speed;
    m_LastBallSpeed = speed;
}

void CPlayfield::NoteAchievementEarned(CObject* achievement) {
    // Duplicates are ignored by a linear scan, so each achievement is queued once per playfield.
    for (CObject* earned : m_EarnedAchievements)
        if (earned == achievement)
            return;
    m_EarnedAchievements.Append(achievement);
}

void InstallAchievementGameView(bool install) {
    CAchievementGameView& view = GetAchievementGameView();
    // false resets the view to a default-constructed one.
    if (!install) {
        view = CAchievementGameView();
        return;
    }
    // Each function looks up the newest playfield when called, so the view follows whichever
    // playfield is alive, and answers 0 or false when none is.
    view.m_CountBalls = []() {
        CPlayfield* playfield = GetPlayfield();
        return playfield != nullptr ? static_cast<int>(playfield->GetBalls().GetCount()) : 0;
    };
    view.m_IsFirstShipVisible = []() {
        CPlayfield* playfield = GetPlayfield();
        if (playfield == nullptr || playfield->GetShips().GetCount() == 0)
            return false;
        CSprite* ship = playfield->GetShips().GetAt(0);
        return ship != nullptr && ship->IsVisible();
    };
    view.m_IsTestPlay = []() {
        CPlayfield* playfield = GetPlayfield();
        return playfield != nullptr && playfield->m_TestingFromEditor;
    };
    view.m_IsMultiplayer = []() {
        CPlayfield* playfield = GetPlayfield();
        return playfield != nullptr && playfield->m_Game.m_MaxPlayers > 1;
    };
    view.m_QueueEarned = [](CAchievement* achievement) {
        if (CPlayfield* playfield = GetPlayfield())
            playfield->NoteAchievementEarned(achievement);
    };
}

namespace {

// The award rules and the mascot read the running round through views the playfield installs at start-up, so
// that neither reaches up to the playfield.
const CStartupCall s_InstallRoundViews([](CStartupCall*) {
    // Both the achievement and the mascot views are filled once, at start-up, before any playfield
    // exists.
    InstallAchievementGameView(true);
    CMascotRoundView& mascot = GetMascotRoundView();
    mascot.m_IsRoundIdle = [] {
        CPlayfield* playfield = GetPlayfield();
        // True with no playfield, and while the brick layer is active.
        return playfield == nullptr || playfield->GetLevelState();
    };
    mascot.m_GetFirstBallPosition = [](float& x, float& y) {
        CPlayfield* playfield = GetPlayfield();
        // Returns false, leaving x and y untouched, when there is no playfield, no ball, or a null
        // first entry.
        if (playfield == nullptr)
            return false;
        CSpriteList& balls = playfield->GetBalls();
        if (balls.GetCount() == 0 || balls.GetAt(0) == nullptr)
            return false;
        x = balls.GetAt(0)->m_Position.x;
        y = balls.GetAt(0)->m_Position.y;
        return true;
    };
});

} // namespace
