// The main menu: the first screen of the game, a full-screen menu drawn by the page "Main Menu" over the attract
// round that keeps playing behind it. Its buttons lead into play (Start), the two-mice games, the options and out
// of the program; hovering a button changes the background pattern, a click on the background launches a ball
// from a teleporter brick, and hidden areas trigger power-ups on the background ship.
#pragma once

#include "engine/ui/JButton.h"
#include "engine/ui/MenuWindow.h"

#include <vector>

class CMainMenuPowerupButton;
class CMyStuffWindow;

// A button without caption that draws nothing and is no tab stop: it only reacts to hover and clicks.
class CInvisableButton : public CJButton {
public:
    explicit CInvisableButton(CJWindow* parent);
    void Draw(CFrameInterface*) override {}
    void DrawOutline(CFrameInterface*, const CColor&) override {}
};

class CCarombleMainMenu : public CMenuWindow {
public:
    // Built with the window whose theme it takes (the theme of "Main Menu Options"); no parent.
    explicit CCarombleMainMenu(CJWindow* themeSource);
    ~CCarombleMainMenu() override;

    void Update(float seconds) override;
    void Draw(CFrameInterface* frame) override;
    bool MouseDown(int button, const CIntPoint& point) override;
    // Shoots a ball from a random teleporter exit of the background round towards the point (325 pixels a second);
    // the oldest ball goes when eight are in play. Nothing without an exit.
    void LaunchBallAt(const CIntPoint& point);
    static constexpr size_t kMaxBackgroundBalls = 8;
    static constexpr float kLaunchSpeed = 5.4166665f;
    int OnChildNotify(CJWindow* child, int code) override;

    // Start: a new player is named first; then the quest select, or with one round set or none the resume menu or
    // the level select of the selected round set.
    void OnStart();
    // The command of a hidden power-up area.
    void OnPowerupButton(CMainMenuPowerupButton* button);

    CJButton* GetStartButton() const { return m_StartButton; }
    CJButton* GetOtherGamesButton() const { return m_OtherGamesButton; }
    CJButton* GetOptionsButton() const { return m_OptionsButton; }
    CJButton* GetExitButton() const { return m_ExitButton; }
    CInvisableButton* GetLogoButton() const { return m_LogoButton; }
    // The ship and ball panel over the whole menu, drawn after the buttons.
    CMyStuffWindow* GetMyStuff() const { return m_MyStuff; }
    const std::vector<CInvisableButton*>& GetPowerupAreas() const { return m_PowerupAreas; }
    float GetHoverTime() const { return m_HoverTime; }

    // The hover cue of one update: true when it asked for the next background pattern. under is the window
    // under the pointer (null for none).
    bool UpdateHoverCue(CJWindow* under, float seconds);

private:
    // The button under the pointer, else this menu when the pointer is over it, else null. Children that take
    // no hover (the ship and ball panel, which covers the menu) are looked through.
    CJWindow* FindWindowUnderPointer();

    CJButton* m_StartButton = nullptr;
    CJButton* m_OtherGamesButton = nullptr;
    CJButton* m_OptionsButton = nullptr;
    CJButton* m_ExitButton = nullptr;
    CInvisableButton* m_LogoButton = nullptr;
    CMyStuffWindow* m_MyStuff = nullptr;
    std::vector<CInvisableButton*> m_PowerupAreas;
    CJWindow* m_HoveredWindow = nullptr;
    float m_HoverTime = 0.0f;
    float m_OpeningDelay = 0.1f;
};

// A new main menu in the theme of "Main Menu Options", without parent (the caller puts it on the screen).
CCarombleMainMenu* CreateMainMenu();
// The main menu while it exists, else null.
CCarombleMainMenu* GetCurrentMainMenu();
// Whether the main menu exists and is the top window of its parent (no other menu or box over it).
bool IsMainMenuTopWindow();
// Closes the current main menu when one exists.
void CloseMainMenu();
// Whether the selected round set's record holds a suspended game.
bool HasSuspendedGameInSelectedRoundSet();
// Opens what Start leads to once a named player exists, in place of the menu: the resume menu when the selected
// round set has a suspended game, else its level select.
void OpenRoundSelection(CMenuWindow* from);
