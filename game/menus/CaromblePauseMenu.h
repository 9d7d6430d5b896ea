// The pause menu: opened by the game when the player pauses, it holds the game still while it (or a screen that
// replaced it) is open. It leads to the options screen, restarts the level, ends the game or saves it for later.
#pragma once

#include "engine/ui/MenuWindow.h"

class CJButton;
class CJImageCheckBox;
class CJMessageBox;

class CCaromblePauseMenu : public CMenuWindow {
public:
    explicit CCaromblePauseMenu(CJWindow* parent);
    ~CCaromblePauseMenu() override;

    int OnChildNotify(CJWindow* child, int code) override;

    // The actions of the buttons and of the confirmation boxes.
    void Abort();
    void SaveAndExit();
    void Restart();
    void Continue();

    CJButton* GetOptionsButton() const { return m_Options; }
    CJButton* GetRestartButton() const { return m_RestartLevel; }
    CJButton* GetAbortButton() const { return m_AbortGame; }
    CJButton* GetSaveAndExitButton() const { return m_SaveAndExit; }
    CJButton* GetContinueButton() const { return m_Continue; }
    CJButton* GetHelpButton() const { return m_Help; }

    // The confirmation boxes of Abort Game and Save and Exit, shown over the menu; for a user level set each
    // holds the rate check box.
    CJMessageBox* OpenEndGameBox();
    CJMessageBox* OpenSaveBox();
    // The rate check box's command: the player may ask to rate the set on exit once its first level is finished;
    // before that the box is unticked again and the player told why.
    void ToggleRateOnExit();
    CJImageCheckBox* GetRateCheckBox() const { return m_RateCheckBox; }
    // The rate check box tells the menu when its box closes.
    void ForgetRateCheckBox(const CJImageCheckBox* box) {
        if (m_RateCheckBox == box)
            m_RateCheckBox = nullptr;
    }
    bool GetRateOnExit() const { return m_RateOnExit; }

private:
    void OnRestartClicked();
    void OnAbortClicked();
    void OnSaveAndExitClicked();
    // Closes this menu (and a screen that replaced it) once the current event is over.
    void CloseMenu();
    // Adds the rate check box to a confirmation box when the selected round set is a user level set.
    void AddRateCheckBox(CJMessageBox* box, bool checked);

    CJButton* m_Options = nullptr;
    CJButton* m_TrophyRoom = nullptr;
    CJButton* m_Help = nullptr;
    CJButton* m_RestartLevel = nullptr;
    CJButton* m_AbortGame = nullptr;
    CJButton* m_SaveAndExit = nullptr;
    CJButton* m_Continue = nullptr;
    // The rate check box of the open confirmation box (the box owns it); the flag says whether to rate on exit.
    CJImageCheckBox* m_RateCheckBox = nullptr;
    bool m_RateOnExit = false;
};

// True while a pause menu exists (shown, or hidden behind a screen it opened): the game stands still.
bool IsGamePaused();
// Builds the pause menu over the game's screen and adds it there, not modal.
void OpenPauseMenuWindow();
// The open pause menu, or none.
CCaromblePauseMenu* GetPauseMenu();
// Stores the running game as the suspended game of the selected round set (resumed at the start of the current
// level) and saves the statistics.
void SuspendRunningGame();
