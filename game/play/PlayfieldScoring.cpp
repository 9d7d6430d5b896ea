// The playfield's book-keeping of points and balls: scores per player, extra balls, the lost-ball check, the
// cashing-in at the end of a level step by step, the move to the next round or the end of the round set, and
// leaving a finished game.
#include "game/play/Playfield.h"

#include "engine/app/MusicMixer.h"
#include "engine/app/SoundFileList.h"
#include "engine/files/File.h"
#include "engine/files/Localization.h"
#include "engine/frames/FrameOverlay.h"
#include "engine/frames/FrameOverlayOptions.h"
#include "engine/frames/SequenceList.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/Message.h"
#include "engine/object/TimedCommandList.h"
#include "game/bricks/BrickBase.h"
#include "game/bricks/BrickCoin.h"
#include "game/bricks/BrickLayout.h"
#include "game/bricks/LevelList.h"
#include "game/hud/CarombleServices.h"
#include "game/hud/Mascot.h"
#include "game/hud/ZuzEZivadoDisplay.h"
#include "game/play/BallAI.h"
#include "game/play/EndLevelXPCounter.h"
#include "game/play/GameSwitches.h"
#include "game/play/HitterOfBricks.h"
#include "game/play/LayeredSprite.h"
#include "game/play/PlayScreenTexts.h"
#include "game/play/ProgressLink.h"
#include "game/play/ship/PlayerAI.h"
#include "game/progress/Quest.h"
#include "game/progress/Stats.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <ctime>

namespace {

constexpr int32_t kFirstExtraBallScore = 30000;
constexpr int32_t kExtraBallScoreStep = 50000;
// AddScore treats this player value like -1: the points go to the shared score.
constexpr int kNoParticularPlayer = 42;

// -2 means "not looked up yet". Any other value, a failed lookup included, stops further searches.
CSequence* GetSmallGore() {
    static int s_Index = -2;
    if (s_Index == -2)
        s_Index = GetSequenceList().Find("Small Gore");
    return s_Index >= 0 ? GetSequenceList().GetAt(s_Index) : nullptr;
}

int32_t GetPointsDisplayMultiplier() {
    return GetGameSwitches().m_PointsDisplayMultiplier;
}

} // namespace

CJString FormatShownPoints(int64_t shown) {
    CJString text;
    if (shown >= INT32_MIN && shown <= INT32_MAX) {
        text.FormatThousands(static_cast<int>(shown));
        return text;
    }
    // Points times the display factor pass the 32-bit range: the billions, then the rest below them with its own
    // separators (formatted with a leading 1 so that its zeros and its first separator stay).
    constexpr int64_t kBillion = 1000000000;
    text.FormatThousands(static_cast<int>(shown / kBillion));
    CJString rest;
    // Example: 12,345,678,901 gives billions 12 and a rest of 1,345,678,901. That is formatted
    // with separators and its leading 1 dropped, so "12" plus ",345,678,901". For a negative value
    // the billions part carries the sign and the remainder is made positive.
    rest.FormatThousands(static_cast<int>(kBillion + (shown < 0 ? -(shown % kBillion) : shown % kBillion)));
    text += rest.Mid(1);
    return text;
}

namespace {

CBrickLayout* GetLevel(const CPlayfield& playfield) {
    return playfield.GetCurrentRound();
}

} // namespace

// The thresholds are 30000, 80000, 130000 and so on in steps of 50000, and the result is the first
// one strictly above current. Current 29999 gives 30000, 30000 gives 80000, 79999 gives 80000, and
// 80000 gives 130000. The sum is done in double so that scores near the top of the range don't
// overflow.
int32_t CPlayfield::GetNextExtraBallThreshold(int32_t current) {
    if (current < kFirstExtraBallScore)
        return kFirstExtraBallScore;
    double steps = std::ceil((static_cast<double>(current) - kFirstExtraBallScore + 1.0) / kExtraBallScoreStep);
    double threshold = kFirstExtraBallScore + steps * kExtraBallScoreStep;
    // Beyond the largest score there is no further extra ball.
    return threshold > INT32_MAX ? INT32_MAX : static_cast<int32_t>(threshold);
}

// Points go to the player's own score only when the game has two or more players, each player has
// their own score, and player is 0 to 2. Otherwise they go to the shared score. At most one extra
// ball is awarded per call: 25000 plus 60000 passes both 30000 and 80000, but only the 30000
// threshold is checked.
void CPlayfield::AddScore(int player, int32_t points) {
    bool ownScore = m_Game.m_MaxPlayers >= 2 && m_Game.m_EachPlayerHasOwnScore && player != -1 &&
                    player != kNoParticularPlayer && player >= 0 && player <= 2;
    int32_t& score = ownScore ? m_Game.m_PlayerPoints[player] : m_Game.m_PointsScored;
    int64_t reached = static_cast<int64_t>(score) + points;
    // The largest score stands for "no threshold left" (no threshold falls on it): a score stopped there earns
    // no ball with every further addition.
    const int32_t threshold = GetNextExtraBallThreshold(score);
    if (threshold != INT32_MAX && reached >= threshold)
        AwardExtraBall();
    // Summed in 64 bits and clamped, so a large or negative addition can't wrap.
    score = static_cast<int32_t>(std::clamp<int64_t>(reached, INT32_MIN, INT32_MAX));
    // Gains of 0 to 99 are added silently. Negative amounts and gains of 100 or more are shown.
    if (points < 100 && points >= 0)
        return;
    CZuzEZivadoDisplay* display = GetZuzEZivado();
    if (display == nullptr)
        return;
    // Multiplied in 64 bits because the display factor can push the value past the 32-bit range.
    // For example 500 at factor 10 shows as "5,000" followed by the points word.
    CJString line = FormatShownPoints(static_cast<int64_t>(points) * GetPointsDisplayMultiplier());
    line += " ";
    line += g_PointsText;
    display->AddText(line, 0);
    display->ExtendDisplayTime(4.0f);
}

void CPlayfield::AddScoreForSprite(CSprite* sprite, int32_t points) {
    // With no sprite the points go to the shared score.
    AddScore(sprite != nullptr ? GetOwnerPlayerIndex(sprite->m_AI) : -1, points);
}

void CPlayfield::AddScoreForHitter(CObject* hitter, int32_t points) {
    AddScore(GetOwnerPlayerIndex(hitter), points);
}

// Asks the object which player it belongs to, or returns -1 for a null or unrelated object. The
// checks run in order and a later match overwrites an earlier one, so for an object of several
// kinds the brick index wins over the hitter owner, and that over the player AI.
int CPlayfield::GetOwnerPlayerIndex(CObject* object) {
    if (object == nullptr)
        return -1;
    int player = -1;
    if (object->IsKindOf(CPlayerAI::SGetClassInfo()))
        player = static_cast<CPlayerAI*>(object)->GetPlayerIndex();
    if (object->IsKindOf(CHitterOfBricks::SGetClassInfo()))
        player = static_cast<CHitterOfBricks*>(object)->GetOwner();
    if (object->IsKindOf(CBrickBase::SGetClassInfo()))
        player = static_cast<CBrickBase*>(object)->m_PlayerIndex;
    return player;
}

void CPlayfield::AwardExtraBall() {
    SetSpareBalls(m_SpareBalls + 1);
    GetProgressLink().OnExtraBallAwarded();
    PlayGameSoundByName("Rings Earn Ball.ogg");
}

// Does nothing while a special round runs, while a background is shown without the scoreboard,
// after the level finished, while GetLevelState is set, or while any ball is still in play. Both
// the game-over branch and the lost-life branch end by telling progress a ball was lost.
void CPlayfield::CheckLostBall() {
    if (m_SpecialRoundIndex != -1 || (m_pBackground != nullptr && !m_ShowScoreboard) || m_LevelFinished ||
        GetLevelState() || GetBalls().GetCount() != 0)
        return;
    CZuzEZivadoDisplay* display = GetZuzEZivado();
    if (m_SpareBalls == 0) {
        // Pending timed commands postpone the game over. The check runs again on a later call.
        if (GetTimedCommandList().IsNotEmpty())
            return;
        // At difficulty 0 the last ball never ends the game. One spare ball is given back and the
        // function returns early, so the next call finds a spare ball and takes the lost-life
        // branch.
        if (m_Game.m_Difficulty == 0) {
            SetSpareBalls(1);
            return;
        }
        if (CMascot* mascot = GetMascot())
            mascot->OnLostLastLife();
        GetProgressLink().OnGameLost();
        PlayGameSoundByName("Game Over.WAV");
        if (display != nullptr)
            display->ShowText(g_GameOverText, 1, 0.0f, true);
        m_LostAllBalls = true;
        SetGameOver(true);
        if (CBrickLayout* level = GetLevel(*this))
            if (CPlayLogStats* log = level->GetPlayLogStats())
                ++log->m_LivesLost;
    } else {
        SendMessageToBricks(new CMessage("LostLife"));
        if (CMascot* mascot = GetMascot())
            mascot->OnLostBall();
        PlayGameSoundByName("Lost Ball.WAV");
        RestartAfterLostBall(true);
        if (display != nullptr)
            display->ShowText(g_OutOfBoundsPenaltyText, 1, 4.0f);
    }
    GetProgressLink().OnBallLost();
}

// Freezes every ball and marks it finished, then gives the level bonuses. These are 1000 shared
// points unless each player has their own score, and 3000 for each hidden ship whose player still
// owns a ball. Both are skipped at difficulty 0. It sets the bonus-line flag and a first timer of
// 120 for ScoreLevelEnd, which resets the timer at each of its steps.
void CPlayfield::EndLevel() {
    CSpriteList& balls = GetBalls();
    for (size_t i = 0; i < balls.GetCount(); ++i) {
        CSprite* ball = balls.GetAt(i);
        if (ball == nullptr)
            continue;
        ball->m_Velocity = CFPoint(0.0f, 0.0f);
        if (CBallAI* ai = GetBallAI(ball))
            ai->m_Finished = true;
    }
    CZuzEZivadoDisplay* display = GetZuzEZivado();
    if (display != nullptr)
        display->ShowText(g_LevelCompleteText, 1, 4.0f);
    int difficulty = GetProgressLink().GetPlayerDifficulty();
    if (!m_Game.m_EachPlayerHasOwnScore && difficulty != 0)
        AddScore(-1, 1000);
    PlayGameSoundByName("Level Ending Tune.WAV");
    CSpriteList& ships = GetShips();
    for (size_t i = 0; i < ships.GetCount(); ++i) {
        CSprite* ship = ships.GetAt(i);
        // Only ships that are not visible can earn the 3000.
        if (ship == nullptr || ship->IsVisible())
            continue;
        int player = GetOwnerPlayerIndex(ship->m_AI);
        bool hasBall = false;
        // Stops at the first ball owned by the ship's player.
        for (size_t j = 0; j < balls.GetCount() && !hasBall; ++j) {
            CBallAI* ai = balls.GetAt(j) != nullptr ? GetBallAI(balls.GetAt(j)) : nullptr;
            hasBall = ai != nullptr && ai->GetOwner() == player;
        }
        if (hasBall && difficulty != 0) {
            if (display != nullptr)
                display->AddText(g_NoShipBonusText, 1);
            AddScore(player, 3000);
        }
    }
    m_ShowBonusLine = true;
    m_ScoringTimer = 120;
}

namespace {

// Cashes one ball in at the end of a level.
void CashInBall(CPlayfield& playfield, CSprite* ball, bool playSound) {
    // A ship still holding this ball releases it first, so no ship keeps a pointer to the killed
    // ball.
    CSpriteList& ships = playfield.GetShips();
    for (size_t i = 0; i < ships.GetCount(); ++i) {
        CSprite* ship = ships.GetAt(i);
        CPlayerAI* player = ship != nullptr ? GetPlayerAI(ship) : nullptr;
        if (player != nullptr && player->GetHeldBall() == ball)
            player->ReleaseHeldBall(ship);
    }
    CBallAI* ai = GetBallAI(ball);
    // Worth (powers + 1) × 500: a ball with two powers gives 1500. Nothing is given at difficulty
    // 0.
    if (GetProgressLink().GetPlayerDifficulty() != 0 && ai != nullptr)
        playfield.AddScore(ai->GetOwner(), (ai->CountPowers() + 1) * 500);
    if (CSequence* gore = GetSmallGore())
        playfield.SpawnEffectAtSprite(ball, gore);
    if (playSound)
        PlayGameSoundByName("Score.WAV");
    ball->Kill();
    ++playfield.m_BallsScored;
}

// The balls of the list that are still alive, in list order.
CDynamicArray<CSprite*> LiveSprites(CSpriteList& list) {
    // Skips null entries and dead sprites.
    CDynamicArray<CSprite*> live;
    for (size_t i = 0; i < list.GetCount(); ++i)
        if (CSprite* sprite = list.GetAt(i); sprite != nullptr && !sprite->IsDead())
            live.Append(sprite);
    return live;
}

} // namespace

// Runs one step of the end-of-level scoring per call and sets m_ScoringTimer as the wait before
// the next step. The order is: the bonus line once, optional bricks one per step, balls, waiting
// for power-ups to die, the difficulty bonus once, the trophy window, then the competitive or
// experience window. After that it goes back to the editor, starts the next round, or finishes the
// set. A step that must wait sets the timer to 1 and checks again.
void CPlayfield::ScoreLevelEnd() {
    CZuzEZivadoDisplay* display = GetZuzEZivado();
    if (m_ShowBonusLine) {
        if (display != nullptr)
            display->AddText(g_BonusPointsText, 1);
        m_ShowBonusLine = false;
    }
    if (CashInOptionalBrick()) {
        m_ScoringTimer = 19;
        return;
    }
    CDynamicArray<CSprite*> balls = LiveSprites(GetBalls());
    if (!balls.IsEmpty()) {
        // Balls are cashed one per step with a wait that shrinks as more are scored: 19 after the
        // first, then 18, and so on. When no balls remain the wait is 60. After 19 balls, all the
        // remaining ones go at once, with sound only on the last.
        int left = 19 - m_BallsScored;
        if (left >= 1) {
            CashInBall(*this, balls[0], true);
            m_ScoringTimer = balls.GetCount() > 1 ? left : 60;
        } else {
            for (size_t i = 0; i < balls.GetCount(); ++i)
                CashInBall(*this, balls[i], i + 1 == balls.GetCount());
            m_ScoringTimer = 60;
        }
        return;
    }
    if (!LiveSprites(GetPowerUps()).IsEmpty()) {
        m_ScoringTimer = 1;
        return;
    }
    CProgressLink& progress = GetProgressLink();
    int difficulty = progress.GetPlayerDifficulty();
    // Given once per level, on the shared score, from difficulty 2 up, and only when the score has
    // not fallen below its value at the round start. The bonus is 10% at difficulty 2, 20% at 3
    // and 30% from 4: a gain of 12345 at 20% adds 2469.
    if (difficulty >= 2 && !m_Game.m_EachPlayerHasOwnScore && !m_DifficultyBonusGiven &&
        m_Game.m_PointsScored >= m_ScoreAtRoundStart) {
        int32_t gain = m_Game.m_PointsScored - m_ScoreAtRoundStart;
        const CJString* line = &g_MediumDifficultyBonusText;
        float factor = 0.1f;
        if (difficulty == 3) {
            line = &g_HardDifficultyBonusText;
            factor = 0.2f;
        } else if (difficulty >= 4) {
            line = &g_InsaneDifficultyBonusText;
            factor = 0.3f;
        }
        if (display != nullptr)
            display->AddText(*line, 1);
        // Single precision, rounded to the nearest integer with ties to even: a gain of 5 at 30% gives 2.
        float bonus = static_cast<float>(gain) * factor;
        AddScore(-1, static_cast<int32_t>(std::nearbyint(bonus)));
        PlayGameSoundByName("Difficulty Bonus.ogg");
        m_DifficultyBonusGiven = true;
        m_ScoringTimer = 120;
        return;
    }
    if (!m_EarnedAchievements.IsEmpty() && m_pTrophyWindow == nullptr) {
        // The window takes the achievements off the list one by one; without a window they are not shown twice.
        m_pTrophyWindow = progress.OpenTrophyWindow();
        if (m_pTrophyWindow == nullptr)
            m_EarnedAchievements.RemoveAll();
    }
    if (m_pTrophyWindow == nullptr) {
        bool mayGoOn = true;
        if (m_Game.m_EachPlayerHasOwnScore) {
            if (!m_CompetitiveWindowDone) {
                if (m_pCompetitiveWindow == nullptr) {
                    int32_t first = GetPlayerScore(0);
                    int32_t second = GetPlayerScore(1);
                    if (first > second)
                        ++m_Player1Wins;
                    else if (second > first)
                        ++m_Player2Wins;
                    else
                        ++m_Draws;
                    // The result window comes in through a dimmed screen, as it goes out and as the single
                    // player's tally comes in.
                    CEndLevelXPCounter::FadeScreenThroughBlack();
                    m_pCompetitiveWindow = progress.OpenCompetitiveWindow();
                }
                // Opening may return no window, in which case this stage is finished at once. An
                // open window holds later steps at timer 1 until the pointer is cleared.
                mayGoOn = m_pCompetitiveWindow == nullptr;
                if (mayGoOn)
                    m_CompetitiveWindowDone = true;
            }
        } else {
            // Once the current counter reports the level completed, its tally is finished and it
            // becomes the shown counter, and a fresh counter takes its place. Steps wait while a
            // shown counter exists.
            if (m_pXPCounter != nullptr && m_pXPCounter->m_LevelCompleted) {
                FinishEndLevelXPTally();
                m_pShownXPCounter = m_pXPCounter;
                m_pShownXPCounter->StartDisplay();
                m_pXPCounter = new CEndLevelXPCounter();
            }
            mayGoOn = m_pShownXPCounter == nullptr;
        }
        if (mayGoOn && ReturnToLevelEditor())
            return;
        if (mayGoOn) {
            // Every finished level, the last of the set too, leaves the game so far in the profile.
            progress.RecordLastGamePlayed(m_SpareBalls);
            // If another round follows it starts, otherwise the set is finished.
            if (m_RoundIndex + 1 < GetRoundCount()) {
                StartNewRound(m_RoundIndex + 1, false);
                return;
            }
            FinishRoundSet();
            return;
        }
    }
    m_ScoringTimer = 1;
}

// Records the finished set in progress. Inside a quest it stores the lives left, but only when
// they exceed the starting lives for the difficulty, and shows the planet splash and possibly the
// game-completed screen. Outside a quest it only marks the rate window for LeaveFinishedGame. Each
// case ends by setting game over with false as its argument.
void CPlayfield::FinishRoundSet() {
    SetFileLoadCallback(nullptr);
    CProgressLink& progress = GetProgressLink();
    progress.OnRoundSetFinished();
    progress.RecordRoundSetFinished(m_SpareBalls);
    if (progress.IsRoundSetInQuest()) {
        if (m_SpareBalls > GetStartingLives(m_Game.m_Difficulty))
            progress.SetQuestLivesLeft(m_SpareBalls);
        ShowPlanetCompleted(true);
        if (progress.ShouldShowGameCompleted())
            ShowGameCompleted(true, nullptr, true);
    } else {
        PlayGameSoundByName("Completed Planet");
        // Opened now, the window would lie under the main menu and the catalog that leaving the game opens next:
        // out of reach, never closed and still drawn under every screen after.
        RateSetWhenLeft();
    }
    SetGameOver(false);
}

// Looks the class up by name once, at the first call. If it is not found, there are never optional
// bricks to cash. Each call kills the first live optional brick and returns true, so ScoreLevelEnd
// waits 19 and calls again until none are left.
bool CPlayfield::CashInOptionalBrick() {
    static CClassInfo* s_Optional = GetClassInfoList()->FindClass("CBrickOptional");
    if (s_Optional == nullptr)
        return false;
    CSpriteList& bricks = GetBricks();
    for (size_t i = 0; i < bricks.GetCount(); ++i) {
        CSprite* brick = bricks.GetAt(i);
        if (brick == nullptr || brick->IsDead() || brick->m_AI == nullptr || !brick->m_AI->IsKindOf(s_Optional))
            continue;
        // Each brick is worth 500 shared points, but only when players don't score separately.
        if (!m_Game.m_EachPlayerHasOwnScore)
            AddScore(-1, 500);
        if (CSequence* gore = GetSmallGore())
            SpawnEffectAtSprite(brick, gore);
        PlayGameSoundByName("Score.WAV");
        brick->Kill();
        return true;
    }
    return false;
}

void CPlayfield::RecordRoundCompletion() {
    CProgressLink& progress = GetProgressLink();
    // Nothing is recorded after a cheat, when progress is not recorded, or when levels may not be
    // unlocked.
    if (m_Game.m_UsedCheat || !RecordsPlayersProgress() || !progress.AllowedToUnlockLevels())
        return;
    if (m_RoundIndex + 1 >= GetRoundCount() && !progress.HasCompletedRoundSet() && !progress.AreAllRoundsOpen())
        progress.OnRoundSetCompletedFirstTime();
    // m_FirstCompletion tells whether this call was the one that marked the round completed.
    if (progress.IsRoundCompleted(m_RoundIndex)) {
        m_FirstCompletion = false;
    } else {
        m_FirstCompletion = true;
        progress.MarkRoundCompleted(m_RoundIndex);
    }
}

void CPlayfield::SuggestHarderSetting() {
    CProgressLink& progress = GetProgressLink();
    if (progress.GetPlayerDifficulty() > 2)
        return;
    // Counts rounds played since the starting round. Starting at 0, round 25 with three spare
    // balls suggests it, and round 31 always does. Nothing is suggested above difficulty 2.
    int played = m_RoundIndex - m_Game.m_StartingRound;
    if (played > 30 || (played > 21 && m_SpareBalls > 2))
        progress.DisplayTutorial(progress.FindTutorialOrFatal("Suggest Harder Setting"), false);
}

int CPlayfield::CountRingsFound() const {
    if (GetCurrentRound() == nullptr)
        return 0;
    // Without recorded progress the level's own ring count is shown, capped at the rings per
    // level.
    if (!RecordsPlayersProgress())
        return static_cast<int>(std::min<uint32_t>(m_Game.m_GoldRingsThisLevel, CBrickCoin::kRingsPerLevel));
    return GetProgressLink().CountRingsFound(m_RoundIndex);
}

void CPlayfield::LeaveFinishedGame() {
    // Cleared before the editor check, so a return to the editor drops the pending rate window.
    const bool rate = m_RateSetWhenLeft;
    m_RateSetWhenLeft = false;
    // A game started from the level editor goes back to it, scoring nothing.
    if (ReturnToLevelEditor())
        return;
    CProgressLink& progress = GetProgressLink();
    CCarombleServices* game = GetCarombleServices();
    // A game with a shared score and some points is recorded before the game-over box or the level
    // selection opens. Otherwise the game-over box is shown if a reason exists, and failing that
    // the main menu.
    if (m_Game.m_PointsScored > 0 && !m_Game.m_EachPlayerHasOwnScore) {
        m_Game.m_EndingRound = m_RoundIndex;
        progress.RecordFinishedGame();
        if (game != nullptr)
            game->EnterOtherMenu();
        if (m_GameOverReason) {
            ShowGameOverBox();
        } else {
            OpenLevelSelection();
        }
    } else if (m_GameOverReason) {
        // The box stands in front of a game that no longer steps, as after a scored game.
        if (game != nullptr)
            game->EnterOtherMenu();
        ShowGameOverBox();
    } else if (game != nullptr) {
        game->ShowMainMenu();
    }
    // Last, so that it stands in front of what was opened above until its Continue closes it.
    if (rate)
        progress.OpenRateSetWindow();
}

void CPlayfield::ShowGameOverBox() {
    // Only a game that ended with a reason shows the box. Music channel 2 switches to the ambient
    // song when the music list has it.
    if (!m_GameOverReason)
        return;
    if (CMusicMixer* mixer = GetMusicMixer()) {
        int ambient = GetMusicList().Find("Ambient.ogg");
        if (ambient >= 0) {
            mixer->SetSongIndex(2, ambient);
            mixer->SwitchTo(2);
        }
    }
    GetProgressLink().ShowGameOverBox();
}

void CPlayfield::OpenLevelSelection() {
    // The main menu opens first and the level selection after it, over it.
    if (CCarombleServices* game = GetCarombleServices())
        game->ShowMainMenu();
    GetProgressLink().OpenLevelSelection();
}

void CPlayfield::RestartGameAtSameRound() {
    CProgressLink& progress = GetProgressLink();
    // Remembers the round as the last chosen start, then starts a new game at the player's
    // difficulty from that round.
    progress.SetLastSelectedStartingRound(m_RoundIndex);
    if (CCarombleServices* game = GetCarombleServices())
        game->StartNewGame(progress.GetPlayerDifficulty(), m_RoundIndex, false);
}

// The local date with the full month name, a two-digit day and the year. The result is empty if
// strftime fails.
CJString CPlayfield::FormatCurrentDate() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[200];
    size_t length = std::strftime(text, sizeof text, "%B %d, %Y", &local);
    return CJString(length > 0 ? text : "");
}

namespace {

CJString IntText(int32_t value) {
    CJString text;
    text.AppendInt(value);
    return text;
}

CJString TimeText(float seconds) {
    CJString text;
    text.FormatHoursMinutesSeconds(seconds);
    return text;
}

// Found / total in percent, rounded; 1 instead of 0 when some were found, 99 instead of 100 when not all were.
int32_t RingPercent(int32_t found, int32_t total) {
    // 1 found of 300 is 0.33%, which rounds to 0 and is shown as 1. 299 of 300 rounds to 100 and
    // is shown as 99. A total of 0 or less gives 0.
    if (total <= 0)
        return 0;
    auto percent = static_cast<int32_t>(std::lround(static_cast<double>(found) / total * 100.0));
    if (percent == 0 && found > 0)
        percent = 1;
    if (percent == 100 && found < total)
        percent = 99;
    return percent;
}

// The planet card is one page for every planet: its picture becomes the large picture of the planet that holds
// the selected round set (the page's own picture stays for a set outside the selected quest).
void ShowClearedPlanetOnCard() {
    CFrameOverlayOptionsList& pages = GetFrameOverlayOptionsList();
    const int index = pages.Find("Completed Planet");
    CFrameOverlayOptions* page = index >= 0 ? pages.GetAt(index) : nullptr;
    auto* picture =
        page != nullptr ? dynamic_cast<CFrameOverlaySequenceOverlay*>(page->FindOverlay(CJString("Planet"))) : nullptr;
    const CQuest* quest = GetSelectedQuest();
    const CPlanetInfo* planet = quest != nullptr ? quest->FindPlanetForRoundSet(GetSelectedRoundSetIndex()) : nullptr;
    // An image value of 0 or less also leaves the page's own picture.
    if (picture != nullptr && planet != nullptr && planet->m_LargePlanetImage > 0)
        picture->m_Sequence = planet->m_LargePlanetImage;
}

} // namespace

void CPlayfield::AddCommonTextSubstitutions(CTextSubstitutionList& list) {
    CProgressLink& progress = GetProgressLink();
    // Names go in as they stand: the list replaces keys in one pass, so a name holding a key or a format
    // directive is shown literally.
    list.AddString("%s[playerName]", progress.GetPlayerName());
    // An edition check adds a replacement of one name with another in every text.
    if (IsVorpellEdition())
        list.AddString("Caromble", "Vorpell");
    // Empty once all rings are found, so the key disappears from the text.
    list.AddString("%s[NeedMoreRings]", progress.HasFoundAllRings() ? CJString() : CJString(g_NeedMoreRingsText));
}

void CPlayfield::AddPlanetCompletedSubstitutions(CTextSubstitutionList& list) {
    CProgressLink& progress = GetProgressLink();
    CPlanetCompletedValues values;
    progress.GetPlanetCompletedValues(values);
    if (IsVorpellEdition())
        list.AddString("Caromble", "Vorpell");
    // Added with its number as well as its text, unlike the string-only keys below.
    list.Add("planetID", IntText(values.m_PlanetIndex), static_cast<uint32_t>(values.m_PlanetIndex));
    list.AddString("%s[playerName]", progress.GetPlayerName());
    list.AddString("%s[planetName]", values.m_PlanetName);
    list.AddString("%s[questName]", values.m_QuestName);
    list.AddString("%s[difficulty]", values.m_DifficultyName);
    list.AddString("%s[score]", IntText(values.m_Score));
    // Never shows a best score lower than this game's score.
    list.AddString("%s[bestScore]", IntText(std::max(values.m_Score, values.m_CareerBestScore)));
    // Inverted: 0 when the quest was completed, 1 when it was not.
    list.AddString("%s[showCompletingQuestMessage]", IntText(values.m_QuestCompleted ? 0 : 1));
    list.AddString("%s[NumLivesLeft]", IntText(values.m_NumLivesLeft));
    list.AddString("%s[Rings]", IntText(values.m_RingsFound));
    list.AddString("%s[TotalRings]", IntText(values.m_TotalRings));
    list.AddString("%s[PercentGoldRingsFound]", IntText(RingPercent(values.m_RingsFound, values.m_TotalRings)));
    list.AddString("%s[careerScore]", IntText(values.m_CareerScore));
    list.AddString("%s[bricksDestroyed]", IntText(values.m_BricksDestroyed));
    list.AddString("%s[ballsLost]", IntText(values.m_BallsLost));
    list.AddString("%s[longestGame]", TimeText(values.m_LongestGameSeconds));
    list.AddString("%s[totalGames]", IntText(values.m_TotalGames));
    list.AddString("%s[timePlayed]", TimeText(values.m_TimePlayedSeconds));
    list.AddString("%s[currentDate]", FormatCurrentDate());
}

void CPlayfield::ShowPlanetCompleted(bool playSound) {
    if (playSound)
        PlayGameSoundByName("Completed Planet");
    CTextSubstitutionList list;
    // The substitutions and the planet picture are prepared before the splash, so it shows them.
    AddPlanetCompletedSubstitutions(list);
    ShowClearedPlanetOnCard();
    GetProgressLink().ShowCompletionSplash("Completed Planet", "Completed Planet", list);
}

void CPlayfield::ShowGameCompleted(bool showNextQuest, CObject* quest, bool recordWin) {
    CTextSubstitutionList list;
    // Without the next quest the key is still added, as empty text, so it is replaced by nothing.
    if (showNextQuest) {
        list.AddString("%s[NowPlayDelta]", g_NowPlayDeltaText);
        PlayGameSoundByName("Completed Game.wav");
    } else {
        list.AddString("%s[NowPlayDelta]", CJString());
    }
    AddCommonTextSubstitutions(list);
    GetProgressLink().ShowGameCompleted(quest, recordWin, list);
}
