// What the tail-gunner game type reaches of a running game: the playfield's balls, the second player's controller
// and mouse, its shots, sounds and drawing. One world serves every playfield; it reads the current one.
#pragma once

#include "game/progress/GameType.h"

class CBallAI;
class CShipInput;

class CPlayfieldTailGunnerWorld : public CTailGunnerWorld {
public:
    int GetBallCount() override;
    CBallAI* GetBall(int index) override;
    CFPoint GetBallPosition(CBallAI* ball) override;
    bool IsBallHeldByShip(CBallAI* ball) override;
    bool IsGunnerActionDown(int action, bool previousStep) override;
    CFPoint GetGunnerMousePosition() override;
    void SetGunnerMousePosition(const CFPoint& position) override;
    void LaunchShot(const CTailGunnerShot& shot) override;
    void PlayAudio(int32_t audioIndex) override;
    void DrawSequenceFrame(CFrameInterface* frame, int32_t sequence, float fraction, float x, float y) override;

    // Once per playfield step, before the game type's step: this step's actions become the previous ones.
    void BeginStep();

    // The gunner's input; null reads the game's controller of the second player and its mouse.
    CShipInput* m_Input = nullptr;

private:
    bool m_Down[2] = {false, false};
    bool m_WasDown[2] = {false, false};
};

CPlayfieldTailGunnerWorld& GetPlayfieldTailGunnerWorld();
// The current game type when the playfield plays a tail-gunner game, else null.
CTailGunner* GetPlayingTailGunner();
// The game type's per-ball step (the ball's update calls it first).
void RunGameTypeBallUpdate(CBallAI* ball);
