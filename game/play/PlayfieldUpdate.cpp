// The playfield's fixed step: timers and clocks, the list updates in their fixed order, fast-forwarding of an
// idle level, the collision passes between the lists and the completion test; and the few places where the
// playfield reaches into the bricks.
#include "game/play/Playfield.h"

#include "engine/app/Keyboard.h"
#include "engine/app/MusicMixer.h"
#include "engine/app/SoundFileList.h"
#include "engine/frames/StandAloneFrame.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/Message.h"
#include "engine/object/Random.h"
#include "engine/platform/Clock.h"
#include "game/bricks/BrickBase.h"
#include "game/bricks/BrickLayer.h"
#include "game/bricks/BrickLayout.h"
#include "game/bricks/BrickPoisonousSpaceship.h"
#include "game/hud/CarombleServices.h"
#include "game/hud/Mascot.h"
#include "game/play/BallAI.h"
#include "game/play/EndLevelXPCounter.h"
#include "game/play/HitterOfBricks.h"
#include "game/play/LayeredSprite.h"
#include "game/play/PlayerController.h"
#include "game/play/PlayfieldTailGunner.h"
#include "game/play/PowerUpBase.h"
#include "game/play/PowerUpLaserSight.h"
#include "game/play/ProgressLink.h"
#include "game/play/ship/PlayerAI.h"
#include "game/progress/Tutorial.h"

#include <algorithm>
#include <cmath>

namespace {

// Tick count read at the start of the latest Update; the two accessors below let other code read
// or overwrite it.
uint32_t g_LastStepTick = 0;

// The fixed amount added to the play clocks and the XP tally on every Update, whatever dt is; dt
// itself only drives the resume countdown, the nuclear flash and the idle seconds of
// fast-forwarding.
constexpr float kStep = 0.016666668f;
// The level can not complete in its first seconds, so that a level that starts empty still shows itself.
constexpr float kMinimumLevelSeconds = 3.0f;
// Cap on the extra brick updates per step; FastForwardBricks clamps the level's own speed to it
// and writes the clamped value back into the level.
constexpr uint32_t kMaxFastForwardSpeed = 300;
// Steps between CompleteLevel and EndLevel: the timer is set to 45 during one step and reaches
// zero on the 45th Update after it.
constexpr int kEndLevelFrames = 45;

// A class name that is not registered gives false, so the brick simply counts as not being of that
// kind.
bool IsBrickOfClass(CBrickBase* brick, const char* className) {
    CClassInfo* info = GetClassInfoList()->FindClass(className);
    return info && brick->IsKindOf(info);
}

// Null-safe: a null sprite yields a null brick instead of a lookup.
CBrickBase* BrickOf(CSprite* sprite) {
    return sprite ? GetBrickOfSprite(sprite) : nullptr;
}

} // namespace

uint32_t GetPlayfieldLastStepTick() {
    return g_LastStepTick;
}

void SetPlayfieldLastStepTick(uint32_t tick) {
    g_LastStepTick = tick;
}

void CPlayfield::Update(float dt) {
    // Stamped before any early return, so even editor, game-over and countdown steps count as
    // steps.
    g_LastStepTick = PlatformGetTickCount();
    ResetGameSoundStarts();
    // Under the level editor the bricks are the edited round's own objects, which only the editor may change (a
    // brick that changed or destroyed itself would leave the round pointing at nothing): the background goes on,
    // play stands still.
    if (IsLevelEditorOpen()) {
        // Only the layer lists run here; no clocks, ships, balls or collisions advance.
        for (CSpriteList& list : m_LayerLists)
            list.UpdateAll();
        return;
    }
    // Nothing else runs once the game is over; leaving happens on the first step that sees the
    // flag.
    if (m_GameOver) {
        LeaveFinishedGame();
        return;
    }
    if (m_ResumeCountDown > 0.0f) {
        // Clamped at zero: with 0.01 left and dt 0.0167 the countdown becomes 0 rather than
        // negative. Only the ships update meanwhile, so they can move while everything else is
        // frozen.
        m_ResumeCountDown = m_ResumeCountDown - dt <= 0.0f ? 0.0f : m_ResumeCountDown - dt;
        GetShips().UpdateAll();
        return;
    }
    // Zero means the timer is idle; the pre-decrement fires the action exactly once, on the step
    // that brings it to zero.
    if (m_EndLevelTimer != 0 && --m_EndLevelTimer == 0)
        EndLevel();
    if (m_ScoringTimer != 0 && --m_ScoringTimer == 0)
        ScoreLevelEnd();
    if (m_pShownXPCounter != nullptr) {
        // The tally ends when the player leaves the between-levels window. Without one it ends a while after its
        // last point, or at once (granting the rest) when the player presses on.
        m_pShownXPCounter->Update(kStep);
        // While the window is open the loop below never runs and leave stays false, so only
        // closing the window ends the tally.
        const bool windowOpen = m_pShownXPCounter->m_Window != nullptr;
        bool leave = m_pShownXPCounter->HoldAfterCount(kStep) && !windowOpen;
        CSpriteList& ships = GetShips();
        for (size_t i = 0; i < ships.GetCount() && !leave && !windowOpen; ++i) {
            CPlayerAI* ai = ships.GetAt(i) ? GetPlayerAI(ships.GetAt(i)) : nullptr;
            // A press only ends the tally while it is still counting; the loop stops at the first
            // ship that presses.
            leave = ai != nullptr && m_pShownXPCounter->IsCounting() && ai->IsActionDown(0);
        }
        if (leave)
            FinishEndLevelXPTally();
    }
    if (m_NuclearFlashTime > 0.0f)
        m_NuclearFlashTime = std::max(0.0f, m_NuclearFlashTime - dt);

    // Held in a local for the clock test only; GetLevelState is asked again further down because
    // the updates in between may change it.
    const bool layerBusy = GetLevelState();
    // The clock waits while a tutorial page is up: the player is reading, not playing.
    if (!m_LevelFinished && !layerBusy && !CTutorialWindow::IsAnyShowing()) {
        m_Game.m_SecondsPlayed += kStep;
        m_LevelTime += kStep;
        GetProgressLink().OnTimePlayed(kStep);
        // The poisonous-spaceship spawn timer runs only with the play clock and only in rounds
        // that allow the ship.
        if (CBrickLayout* level = GetCurrentRound(); level != nullptr && level->m_AllowPoisonousSpaceship)
            if (CBrickStyleSheetPoisonousSpaceship* spawner = GetPoisonousSpaceshipStyleSheet())
                spawner->UpdateSpawnTimer();
    }
    // The game type's own step: only the tail gunner has one.
    if (CTailGunner* gunner = GetPlayingTailGunner()) {
        CPlayfieldTailGunnerWorld& world = GetPlayfieldTailGunnerWorld();
        // The world is installed before every gunner step, then BeginStep shifts this step's
        // actions to the previous ones before the game type reads them.
        SetTailGunnerWorld(&world);
        world.BeginStep();
        gunner->Update();
    }

    // Fixed update order: balls, second balls, ships, power-ups, shots, bricks. The fast-forward
    // passes come after the bricks' normal update, as extra updates on top of it.
    CPlayfieldSimulationData& data = *m_pSimulationData;
    data.m_Balls.UpdateAll();
    data.m_SecondBalls.UpdateAll();
    data.m_Ships.UpdateAll();
    data.m_PowerUps.UpdateAll();
    data.m_Shots.UpdateAll();
    data.m_Bricks.UpdateAll();
    FastForwardBricks(dt);
    for (CSpriteList& list : m_LayerLists)
        list.UpdateAll();
    // Reset only after every list has updated this step.
    CPowerUpLaserSight::StartNewFrame();
    if (m_pBrickLayer)
        m_pBrickLayer->Update();

    // No collisions at all while the level state is set.
    if (!GetLevelState())
        CollideSprites();

    const bool idle = !GetLevelState();
    // Frames count only in regular rounds (no special round) that show a scoreboard or have no
    // background.
    const bool scored = m_SpecialRoundIndex == -1 && (m_ShowScoreboard || !m_pBackground);
    if (!m_LevelFinished && idle && scored) {
        ++m_Game.m_FramesPlayed;
        if (m_Game.m_MaxPlayers >= 2)
            ++m_Game.m_FramesPlayedMouseMelee;
    }

    // Completes once no live visible required brick remains and more than 3 seconds of level time
    // have passed; CompleteLevel sets m_LevelFinished, so this runs at most once per level.
    if (!m_LevelFinished && idle && !FindBrickRequiredToFinish() && m_LevelTime > kMinimumLevelSeconds) {
        if (IsSpecialRoundOrNoScoreboard()) {
            // In a special round or one without a scoreboard, nothing completes; only the main
            // menu's attract mode moves on to another round.
            if (CCarombleServices* game = GetCarombleServices())
                if (game->IsInMainMenu())
                    game->PickNextAttractRound();
        } else {
            CompleteLevel();
        }
    }

    if (GetLevelState()) {
        CBrickLayout* level = GetCurrentRound();
        if (level && level->m_SkipBrickLayer) {
            // The keyboard is reset along with stopping the brick layer, so the same press is not
            // read again on a later step.
            GetKeyboard().Reset();
            m_pBrickLayer->Stop();
        }
        CSpriteList& ships = data.m_Ships;
        for (size_t i = 0; i < ships.GetCount(); ++i) {
            CPlayerAI* ai = ships.GetAt(i) ? GetPlayerAI(ships.GetAt(i)) : nullptr;
            // Any ship pressing action 0 stops the brick layer and ends the XP tally; this repeats
            // for each ship that presses.
            if (ai && ai->IsActionDown(0)) {
                GetKeyboard().Reset();
                m_pBrickLayer->Stop();
                FinishEndLevelXPTally();
            }
        }
    }
    // Runs last, after the lists and collisions have moved and removed the balls.
    CheckLostBall();
}

void CPlayfield::FastForwardBricks(float dt) {
    CBrickLayout* level = GetCurrentRound();
    // No fast-forward before the 3-second minimum, after the level finishes, while the level state
    // is set, or in levels that do not ask for it.
    if (!level || !level->m_FastForwardWhenEmpty || m_LevelFinished || GetLevelState() ||
        m_LevelTime <= kMinimumLevelSeconds)
        return;
    if (IsActionOnScreen())
        m_SecondsWithoutAction = 0.0f;
    else
        m_SecondsWithoutAction += dt;
    level->m_FastForwardSpeed = std::min(level->m_FastForwardSpeed, kMaxFastForwardSpeed);
    // Both tests must hold. With SecondsBeforeFastForward 2, fast-forwarding starts only once idle
    // time exceeds 2 seconds; with -1 it still needs some idle time, because idle 0 fails the
    // second test.
    if (!(level->m_SecondsBeforeFastForward < m_SecondsWithoutAction && m_SecondsWithoutAction > 0.0f))
        return;
    // Up to m_FastForwardSpeed extra brick updates this step, stopping and resetting the idle time
    // as soon as anything counted as action shows up.
    for (uint32_t i = 0; i < level->m_FastForwardSpeed; ++i) {
        GetBricks().UpdateAll();
        if (IsActionOnScreen()) {
            m_SecondsWithoutAction = 0.0f;
            break;
        }
    }
}

// Action means a live, visible, real brick inside the play area that is required to finish,
// carries plug-ins, or is a poisonous spaceship or a coin.
bool CPlayfield::IsActionOnScreen() {
    CSpriteList& bricks = GetBricks();
    for (size_t i = 0; i < bricks.GetCount(); ++i) {
        CSprite* sprite = bricks.GetAt(i);
        if (!sprite || sprite->IsDead() || !sprite->IsVisible())
            continue;
        CBrickBase* brick = BrickOf(sprite);
        if (!brick || !brick->IsRealBrick())
            continue;
        const bool busy = brick->IsRequiredToFinishLevel() || brick->GetPlugIns().GetCount() > 0 ||
                          IsBrickOfClass(brick, "CBrickPoisonousSpaceship") || IsBrickOfClass(brick, "CBrickCoin");
        if (busy && brick->IsInsidePlayArea())
            return true;
    }
    return false;
}

// Returns the first live visible required brick; null tells Update the level may complete.
CSprite* CPlayfield::FindBrickRequiredToFinish() {
    CSpriteList& bricks = GetBricks();
    for (size_t i = 0; i < bricks.GetCount(); ++i) {
        CSprite* sprite = bricks.GetAt(i);
        if (!sprite || sprite->IsDead() || !sprite->IsVisible())
            continue;
        CBrickBase* brick = BrickOf(sprite);
        if (brick && brick->IsRequiredToFinishLevel())
            return sprite;
    }
    return nullptr;
}

void CPlayfield::CompleteLevel() {
    // A level tested from the editor skips progress and XP; everything after this block runs in
    // either case.
    if (!m_TestingFromEditor) {
        GetProgressLink().OnLevelCompleted();
        if (m_pXPCounter != nullptr && CEndLevelXPCounter::IsAvailable()) {
            m_pXPCounter->m_LevelCompleted = true;
            const CBrickLayout* level = GetCurrentRound();
            m_pXPCounter->m_RoundHoldsRings = level != nullptr && level->HoldsRingsInPlay();
            m_pXPCounter->ComputeXP();
        }
    }
    RecordRoundCompletion();
    SuggestHarderSetting();
    if (CMascot* mascot = GetMascot())
        mascot->OnFinishedLevel();
    m_LevelFinished = true;
    m_EndLevelTimer = kEndLevelFrames;
    // The music switches to the ambient track in mixer slot 2 only when that file is in the music
    // list.
    const int track = GetMusicList().Find("Ambient.ogg");
    if (track >= 0)
        if (CMusicMixer* mixer = GetMusicMixer()) {
            mixer->SetSongIndex(2, track);
            mixer->SwitchTo(2);
        }
    // The screen is redrawn only when the round reports that recording this completion time
    // changed something.
    if (CBrickLayout* level = GetCurrentRound())
        if (level->RecordCompletion(m_LevelTime))
            if (CCarombleServices* game = GetCarombleServices())
                game->InvalidateScreen();
}

// Takes ownership: the message is deleted here after every live brick's plug-ins have seen it, so
// callers pass a new object and must not use it afterwards.
void CPlayfield::SendMessageToBricks(CMessage* message) {
    CSpriteList& bricks = GetBricks();
    for (size_t i = 0; i < bricks.GetCount(); ++i) {
        CSprite* sprite = bricks.GetAt(i);
        if (!sprite || sprite->IsDead())
            continue;
        if (CBrickBase* brick = BrickOf(sprite))
            brick->SendMessageToPlugIns(message);
    }
    delete message;
}

void CPlayfield::NotifyBrickOfRoundStart(CSprite* sprite) {
    if (CBrickBase* brick = BrickOf(sprite))
        brick->OnBallPutInPlay();
}

// A missing contact gives the hit a default-constructed normal.
void CPlayfield::OnBallHitBrick(CSprite* ball, CSprite* brick, int passThrough, CSpriteContact* contact) {
    if (CBallAI* ai = GetBallAI(ball))
        ai->HitBrick(ball, brick, passThrough != 0, contact ? contact->m_Normal : CFPoint());
}

void CPlayfield::CollideSprites() {
    CPlayfieldSimulationData& data = *m_pSimulationData;
    const CPlayfieldCollisionHandlers& h = m_CollisionHandlers;
    // Order matters: the brick sweeps run before the ship tests, so a ball's hits on bricks are
    // settled first. Shots come last, after power-ups.
    data.m_Bricks.SweepEachAgainst(h.m_BallHitBrick, &data.m_Balls);
    data.m_Bricks.SweepEachAgainst(h.m_BallHitBrick, &data.m_SecondBalls);
    // A ball that came down onto a ship during the step meets it where it first touched it, as it meets bricks:
    // the overlap test at the end of the step alone lets a fast ball through, or meets it by the ship's side. One
    // that touches the ship from below the top of its side is left where it touches, to the overlap test.
    data.m_Balls.SweepDownOnto(h.m_BallMeetsShips, 0, &data.m_Ships, kShipSideY);
    data.m_SecondBalls.SweepDownOnto(h.m_BallMeetsShips, 0, &data.m_Ships, kShipSideY);
    data.m_Balls.CollideGrouped(h.m_BallMeetsShips, 0, &data.m_Ships);
    data.m_SecondBalls.CollideGrouped(h.m_BallMeetsShips, 0, &data.m_Ships);
    data.m_Bricks.CollidePolygonsWithList(h.m_BrickTouchesShip, &data.m_Ships);
    data.m_PowerUps.CollideWith(h.m_PowerUpTouchesShip, 0, &data.m_Ships, nullptr, 0);
    data.m_PowerUps.CollideWith(h.m_PowerUpTouchesBall, 0, &data.m_Balls, nullptr, 0);
    data.m_PowerUps.CollideWith(h.m_PowerUpTouchesBall, 0, &data.m_SecondBalls, nullptr, 0);
    data.m_Shots.CollideWith(h.m_ShotHitBrick, 0, &data.m_Bricks, nullptr, 0);
    data.m_Shots.CollideWith(h.m_ShotHitBall, 0, &data.m_Balls, nullptr, 0);
}

// A static handler, so it looks up the playfield instead of using this. A ball that any ship is
// holding is ignored entirely.
void CPlayfield::OnBallMeetsShips(CSprite* ball, CSpriteList* ships, int) {
    CPlayfield* playfield = GetPlayfield();
    if (!playfield || !ships || ships->GetCount() == 0)
        return;
    CSpriteList& all = playfield->GetShips();
    for (size_t i = 0; i < all.GetCount(); ++i) {
        CPlayerAI* ai = all.GetAt(i) ? GetPlayerAI(all.GetAt(i)) : nullptr;
        if (ai && ai->GetHeldBall() == ball)
            return;
    }
    CSprite* ship = nullptr;
    // With several ships, the first one not belonging to the ball's owner wins: owner 0 against
    // ships of players 0 and 1 picks player 1's ship. If the ball has no owner, or none qualifies,
    // a random ship is picked.
    if (ships->GetCount() == 1) {
        ship = ships->GetAt(0);
    } else {
        CBallAI* ballAI = GetBallAI(ball);
        const int owner = ballAI ? ballAI->GetOwner() : -1;
        if (owner != -1) {
            for (size_t i = 0; i < ships->GetCount() && !ship; ++i) {
                CPlayerAI* ai = ships->GetAt(i) ? GetPlayerAI(ships->GetAt(i)) : nullptr;
                if (ai && ai->GetPlayerIndex() != owner)
                    ship = ships->GetAt(i);
            }
        }
        if (!ship)
            ship = ships->GetAt(g_GameRandom.GetInt(static_cast<uint32_t>(ships->GetCount())));
    }
    if (!ship)
        return;
    CPlayerAI* shipAI = GetPlayerAI(ship);
    // A caught ball is neither bounced nor reported to progress.
    if (shipAI && shipAI->TryCatchBall(ship, ball))
        return;
    if (CBallAI* ballAI = GetBallAI(ball))
        ballAI->HitShip(ball, ship);
    // Reports the ball's speed: a velocity of (3, 4) gives 5.
    GetProgressLink().OnBallMeetsShip(std::hypot(ball->m_Velocity.x, ball->m_Velocity.y));
}

void CPlayfield::OnBrickTouchesShip(CSprite* brick, CSprite* ship, int) {
    if (CBrickBase* b = BrickOf(brick))
        b->OnTouchedByShip(ship);
}

void CPlayfield::OnPowerUpTouchesShip(CSprite* powerUp, CSprite* ship, int) {
    // Power-ups only collect catchers here; activation follows later in CPowerUpBase::Update.
    if (auto* ai = static_cast<CPowerUpBase*>(powerUp->FindAI(CPowerUpBase::SGetClassInfo())))
        ai->AddCatcher(ship);
}

void CPlayfield::OnPowerUpTouchesBall(CSprite* powerUp, CSprite* ball, int) {
    if (auto* ai = static_cast<CPowerUpBase*>(powerUp->FindAI(CPowerUpBase::SGetClassInfo())))
        ai->OnHitByBall(GetBallAI(ball));
}

void CPlayfield::OnShotHitBrick(CSprite* shot, CSprite* brick, int) {
    auto* ai = static_cast<CShotAI*>(shot->FindAI(CShotAI::SGetClassInfo()));
    CBrickBase* b = BrickOf(brick);
    if (!ai || !b)
        return;
    ai->HitBrick(b);
    // Counts only when this hit left the brick dead and the shot's kind counts toward that
    // statistic.
    if (brick->IsDead() && ai->CountsTowardBrickShooter())
        GetProgressLink().OnBrickDestroyedByShot();
}

void CPlayfield::OnShotHitBall(CSprite* shot, CSprite* ball, int) {
    if (auto* ai = static_cast<CShotAI*>(shot->FindAI(CShotAI::SGetClassInfo())))
        ai->HitBall(ball);
}

CPlayfieldCollisionHandlers CPlayfield::GetDefaultCollisionHandlers() {
    // Positional: the handlers must stay in the field order of CPlayfieldCollisionHandlers.
    return {&OnBallHitBrick,       &OnBallMeetsShips, &OnBrickTouchesShip, &OnPowerUpTouchesShip,
            &OnPowerUpTouchesBall, &OnShotHitBrick,   &OnShotHitBall};
}
