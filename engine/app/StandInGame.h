// The game object the program runs until the game's own top class exists: a game base whose update and
// drawing do only the engine's part, so that start-up, the splash, the main loop, input and closing the window
// all run for real. The game's top class takes its place through the game factory.
#pragma once

#include "engine/app/GameBase.h"

class CStandInGame : public CGameBase {
public:
    explicit CStandInGame(CLogoSplash* splash);
    ~CStandInGame() override;

    void Initialize(CLogoSplash* splash) override;
    void Update(float step) override;
    void Present() override;

private:
    CLogoSplash* m_Splash;
};

// Builds the game object (start-up included) and returns it; ends the process with code 0 on "/exit". The game
// installs its own factory when its library is part of the program; without one the stand-in is built.
CGameBase* CreateGame();
using GameFactory = CGameBase* (*)();
void SetGameFactory(GameFactory factory);
