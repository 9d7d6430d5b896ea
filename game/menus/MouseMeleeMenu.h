// The setup screen of the game for two players with a mouse each: each player picks a ship and a ball with their
// own mouse, the mode is chosen with the page's mode buttons ("MODE_" and the game type's name), and "Play" goes on
// to the choice of rounds. While the screen is active it passes every separately read mouse through the window
// tree itself, one after the other, and draws a pointer for each: player 1's, player 2's, or that of a mouse no
// player has claimed yet. Where no mouse can be read separately, the one shared mouse works the screen as usual.
#pragma once

#include "engine/object/JString.h"
#include "engine/ui/MenuWindow.h"

#include <cstdint>
#include <vector>

class CGameType;
class CMyStuffWindow;
class CScreenWindow;

class CMouseMeleeMenu : public CMenuWindow {
public:
    explicit CMouseMeleeMenu(CJWindow* parent);
    ~CMouseMeleeMenu() override;

    void Update(float seconds) override;
    void Draw(CFrameInterface* frame) override;
    void SetActive(bool active) override;

    // The commands of the buttons and of the chooser.
    void SelectMode(unsigned mode);
    void HoverMode(unsigned mode);
    void UnhoverMode(unsigned mode);
    void OnShipChosen();
    void OnBallChosen();
    void OnPlay();
    void OnCancel();

    int GetSelectedMode() const { return m_SelectedMode; }
    int GetHoveredMode() const { return m_HoveredMode; }
    bool IsShowingMiceNotice() const { return m_ShowMiceNotice; }
    const CJString& GetErrorText() const { return m_ErrorText; }
    // The text the page shows as "%s[HoverText]".
    CJString GetHoverText() const;
    // Whether the selected mode gives each player a ship and a ball; a page without the "Competitive" button
    // leaves no mode selected, which counts as such a mode.
    bool EachPlayerHasOwnBall() const;
    CJButton* GetPlayButton() const { return m_PlayButton; }
    CJButton* GetCancelButtonWindow() const { return m_Cancel; }
    CJButton* GetModeButton(int mode) const;
    CMyStuffWindow* GetChooser() const { return m_Chooser; }

    // The index in the several-mice list of the mouse whose input is being passed on, -1 outside that.
    static int GetCurrentMouse() { return s_CurrentMouse; }

private:
    struct CModeButton {
        int m_Mode;
        CJButton* m_Button;
    };
    struct CMouseState {
        int m_X = 0;
        int m_Y = 0;
        uint32_t m_Buttons = 0;
    };

    CGameType* GetSelectedGameType() const;
    // The player of the mouse being passed on (bound on its first choice), moved to the first two places so that
    // it may hold a ship (or a ball) in the selected mode. -1 outside the passing on.
    int FindChoosingPlayer(bool ship);
    void PassMiceOn();
    void DrawPointers(CFrameInterface* frame);
    // The screen window's own pointer handling: off while this menu is active and mice are read separately.
    void UpdatePointerDispatch();
    CScreenWindow* FindScreen();

    CMyStuffWindow* m_Chooser = nullptr;
    CJButton* m_Cancel = nullptr;
    CJButton* m_PlayButton = nullptr;
    int m_SelectedMode = -1;
    int m_HoveredMode = -1;
    bool m_ShowMiceNotice = true;
    CJString m_ErrorText;
    std::vector<CModeButton> m_ModeButtons;

    static std::vector<CMouseState> s_Mice;
    static int s_CurrentMouse;
};

// Where "Play" leads: the choice of rounds that Start of the main menu leads to, opened in place of the menu.
void OpenRoundChoiceAfterMouseMelee(CMenuWindow* from);
