// The autopilot's aim and its step clock.
#include "game/app/Autopilot.h"

#include "engine/app/GameBase.h"
#include "engine/app/Mouse.h"
#include "engine/frames/ScreenFrame.h"
#include "engine/object/Random.h"
#include "engine/ui/JWindow.h"
#include "engine/ui/ScreenWindow.h"
#include "game/app/Caromble.h"
#include "game/bricks/BrickBase.h"
#include "game/play/EndLevelXPCounter.h"
#include "game/play/Playfield.h"
#include "game/play/ship/PlayerAI.h"
#include "game/progress/Tutorial.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

uint64_t g_StepClock = 100000;

uint64_t StepClock() {
    return g_StepClock;
}

// CAROMBLE_REPLAY_TRACE names a file that gets one line per step: both generators' draw counts, the ship and
// every ball, floats as their bit patterns so that traces from two machines compare exactly. The first line that
// differs between two machines names the step where something of the machine reached play.
std::FILE* TraceFile() {
    static std::FILE* s_File = [] {
        const char* path = std::getenv("CAROMBLE_REPLAY_TRACE");
        return path != nullptr && *path != '\0' ? std::fopen(path, "w") : nullptr;
    }();
    return s_File;
}

uint32_t Bits(float value) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

void TracePoint(std::FILE* file, const char* name, const CFPoint& point) {
    std::fprintf(file, " %s %08x %08x", name, Bits(point.x), Bits(point.y));
}

void TraceStep(std::FILE* file, long step, CPlayfield* playfield) {
    std::fprintf(file, "%ld game %u misc %u", step, g_GameRandom.GetDraws(), g_MiscRandom.GetDraws());
    if (CSprite* ship = playfield->GetShips().GetFirst())
        TracePoint(file, "ship", ship->m_Position);
    CSpriteList& balls = playfield->GetBalls();
    for (size_t i = 0; i < balls.GetCount(); ++i) {
        CSprite* ball = balls.GetAt(i);
        if (ball == nullptr || ball->IsDead())
            continue;
        TracePoint(file, "ball", ball->m_Position);
        TracePoint(file, "v", ball->m_Velocity);
    }
    std::fputc('\n', file);
    std::fflush(file);
}

} // namespace

void InstallAutopilotClock(uint64_t start) {
    g_StepClock = start;
    SetGameClock(StepClock);
    // Steps, not the real clock, make the time: the screen's fades and splashes must not wait on it.
    SetScreenWaitsInRealTime(false);
}

CAutopilot::CAutopilot(CCaromble* game) : m_Game(game), m_Playfield(game->GetPlayfield()) {}

void CAutopilot::Step(int pointerX, bool button) {
    GetMouse().OnMove(pointerX, 450);
    if (button)
        GetMouse().SetButtonBits(CMouse::kLeft);
    else
        GetMouse().ClearButtonBits(CMouse::kLeft);
    m_Game->Update(1.0f / 60.0f);
    // The new-trophy window is done with at once; between levels it goes on as a player pressing Continue once
    // the tally has been shown.
    if (m_Playfield->m_pTrophyWindow != nullptr)
        m_Playfield->m_pTrophyWindow->RequestClose();
    // A tutorial page is read and then closed with a key, once it takes one, wherever it stands among the windows.
    CJWindow* child = m_Game->GetScreenWindow() != nullptr ? m_Game->GetScreenWindow()->GetFrontChild() : nullptr;
    for (; child != nullptr; child = child->GetNextSibling())
        if (auto* tutorial = dynamic_cast<CTutorialWindow*>(child); tutorial != nullptr && tutorial->IsReady())
            tutorial->KeyPressed(' ');
    CEndLevelXPCounter* tally = m_Playfield->m_pShownXPCounter;
    if (tally != nullptr && tally->m_Window != nullptr && tally->HasHeldAfterCount())
        m_Playfield->FinishEndLevelXPTally();
    g_StepClock += 17;
    ++m_Steps;
    m_Pressed = button;
    if (std::FILE* trace = TraceFile())
        TraceStep(trace, m_Steps, m_Playfield);
}

CSprite* CAutopilot::HeldBall() {
    CPlayerAI* ai = GetPlayerAI(m_Playfield->GetShips().GetFirst());
    return ai != nullptr ? ai->GetHeldBall() : nullptr;
}

int CAutopilot::PointerFor(float x) {
    return static_cast<int>(std::lround((x - 35.0f) * 800.0f / 567.0f));
}

bool CAutopilot::LaunchPress() {
    return HeldBall() != nullptr && !m_Pressed;
}

CSprite* CAutopilot::BallToFollow() {
    CSpriteList& balls = m_Playfield->GetBalls();
    CSprite* best = nullptr;
    bool bestFalling = false;
    for (size_t i = 0; i < balls.GetCount(); ++i) {
        CSprite* ball = balls.GetAt(i);
        if (ball == nullptr || ball->IsDead())
            continue;
        const bool falling = ball->m_Velocity.y > 0.0f;
        if (best == nullptr || (falling && !bestFalling) ||
            (falling == bestFalling && ball->m_Position.y > best->m_Position.y)) {
            best = ball;
            bestFalling = falling;
        }
    }
    return best;
}

float CAutopilot::TargetX(const CSprite* ball) {
    CSpriteList& bricks = m_Playfield->GetBricks();
    float best = ball->m_Position.x;
    float bestDistance = -1.0f;
    for (size_t i = 0; i < bricks.GetCount(); ++i) {
        CSprite* sprite = bricks.GetAt(i);
        CBrickBase* brick = sprite != nullptr && !sprite->IsDead() ? GetBrickOfSprite(sprite) : nullptr;
        if (brick == nullptr || !brick->IsRequiredToFinishLevel())
            continue;
        const float distance = std::fabs(sprite->m_Position.x - ball->m_Position.x);
        if (bestDistance < 0.0f || distance < bestDistance) {
            best = sprite->m_Position.x;
            bestDistance = distance;
        }
    }
    return best;
}

int CAutopilot::AimPointer() {
    // The bounce turns the ball from straight up by its distance from the shield's centre / 62 x 45 degrees.
    CSprite* ball = BallToFollow();
    if (ball == nullptr)
        return PointerFor(318.0f);
    const float angle = std::atan2(TargetX(ball) - ball->m_Position.x, std::max(ball->m_Position.y - 150.0f, 50.0f));
    const float offset = std::clamp(angle / 0.7853982f * 62.0f, -22.0f, 22.0f);
    return PointerFor(ball->m_Position.x - offset);
}
