// What the floors below the game object use of it: the playfield, screen frame, centre display and player
// controls it owns, the options it keeps, and the menu switches the screens and the playfield call. The game
// object (game/app/Caromble.h) implements it and installs itself while it exists.
#pragma once

#include "engine/app/GameBase.h"

class CDirtyRectFrame;
class CFrameInterface;
class CPlayerController;
class CPlayfield;
class CZuzEZivadoDisplay;

class CCarombleServices : public CGameBase {
public:
    using CGameBase::CGameBase;
    ~CCarombleServices() override;

    virtual bool IsInMainMenu() const = 0;
    virtual bool IsPlaying() const = 0;
    // The playfield calls this when a game ends before it opens the planet selection or the catalog.
    virtual void EnterOtherMenu() = 0;
    // Redraws the whole screen on the next frame.
    virtual void InvalidateScreen() = 0;

    virtual CPlayfield* GetPlayfield() const = 0;
    virtual CDirtyRectFrame* GetScreenFrame() const = 0;
    virtual CZuzEZivadoDisplay* GetCentreDisplay() const = 0;
    // The controller of player 0 to 2 (null before the initialisation made them, or out of range).
    virtual CPlayerController* GetPlayerController(int index) const = 0;

    virtual int GetBackgroundDetailLevel() const = 0;
    virtual void SetBackgroundDetailLevel(int level) = 0;
    virtual int GetMascotViewOption() const = 0;
    virtual void SetMascotViewOption(int option) = 0;
    virtual int GetInternetConnectWindowOption() const = 0;
    virtual void SetInternetConnectWindowOption(int option) = 0;

    virtual void ShowMainMenu() = 0;
    virtual void StartNewGame(int difficulty, int round, bool testing) = 0;
    virtual void StartNewGameFromMenu() = 0;
    virtual void PickNextAttractRound() = 0;
    // Builds the scrolling title of the playfield's current round.
    virtual void SetLevelTitle() = 0;
    // The main menu's channel logo, drawn over the attract round's background.
    virtual void DrawChannelLogo(CFrameInterface* target) = 0;

    // Long operations: nested brackets around the loading animation.
    using CGameBase::BeginBusy;
    using CGameBase::EndBusy;
    virtual void BeginBusy() = 0;
    virtual void EndBusy() = 0;

protected:
    // The game object installs itself once it is made and takes itself away when it goes.
    static void Install(CCarombleServices* game);
    static void Uninstall(CCarombleServices* game);
};

// The running game object, or null before it exists and after it is gone.
CCarombleServices* GetCarombleServices();

// True when the application name of the start-up record begins with "Vorpell" (any case).
bool IsVorpellEdition();
