// CAutopilot, a player made of code: it moves the pointer and presses the left button one game step at a time,
// keeping the ship under the ball and turning the bounce towards the bricks still standing. The headless run of
// the game and the scripted game of the data test play with it, on a step clock of their own so that every run
// of the same seed plays the same.
#pragma once

#include <cstdint>

class CCaromble;
class CPlayfield;
class CSprite;

// Makes the game's clock a step clock that stands at start and moves 17 milliseconds with every autopilot step.
void InstallAutopilotClock(uint64_t start = 100000);

class CAutopilot {
public:
    explicit CAutopilot(CCaromble* game);

    // One update of the game with the pointer at x and the left button as given; the step clock moves on. A
    // new-trophy window is closed at once, and a between-levels window is left (past any suggestion screen) once
    // its tally has been shown for 3 seconds; a tutorial page is closed once it takes a key.
    void Step(int pointerX, bool button);
    // One step played: the pointer where AimPointer puts it, the button pressed to launch a held ball.
    void Play() { Step(AimPointer(), LaunchPress()); }

    CSprite* HeldBall();
    // The pointer x that puts the ship at x (the ship spans 35..602 over the 800 pixels of the picture).
    static int PointerFor(float x);
    // A held ball is launched by a press; the button goes up in between, so that each press is a new one.
    bool LaunchPress();
    // The ball to keep in play: the lowest one coming down, else the lowest.
    CSprite* BallToFollow();
    // The x of the brick nearest to the ball, across, among those the level still needs destroyed.
    float TargetX(const CSprite* ball);
    // The ship stands under the ball, off its centre by as much as turns the bounce towards the nearest brick.
    int AimPointer();

    CCaromble* m_Game;
    CPlayfield* m_Playfield;
    long m_Steps = 0;
    bool m_Pressed = false;
};
