// The options menu, opened from the main menu or the pause menu: sound, display and control settings, the help
// pages, the user manual, the credits.
#pragma once

#include "engine/ui/MenuWindow.h"

#include <string>

class CJButton;

class CCarombleOptionsMenu : public CMenuWindow {
public:
    explicit CCarombleOptionsMenu(CJWindow* parent);

    int OnChildNotify(CJWindow* child, int code) override;
    // Tells the player when the desktop's opener found no program for the user manual.
    void Update(float seconds) override;

    CJButton* GetSoundOptionsButton() const { return m_SoundOptions; }
    CJButton* GetDisplayOptionsButton() const { return m_DisplayOptions; }
    CJButton* GetControlOptionsButton() const { return m_ControlOptions; }
    CJButton* GetUserManualButton() const { return m_UserManual; }
    CJButton* GetCreditsButton() const { return m_Credits; }
    CJButton* GetCloseButton() const { return m_Close; }
    CJButton* GetHelpButton() const { return m_Help; }

private:
    void ShowManualNotOpened();

    CJButton* m_SoundOptions = nullptr;
    CJButton* m_DisplayOptions = nullptr;
    CJButton* m_ControlOptions = nullptr;
    CJButton* m_TrophyRoom = nullptr;
    CJButton* m_Help = nullptr;
    CJButton* m_UserManual = nullptr;
    CJButton* m_EditLevel = nullptr;
    CJButton* m_Credits = nullptr;
    CJButton* m_Close = nullptr;
};

// The user manual's file, handed to the desktop's opener as a fixed name (never through a shell).
inline constexpr const char* kUserManualFile = "readme.htm";
// Where the shipped user manual lies: the file of that name in the game's data folder.
std::string GetUserManualPath();
