// The last screens before play: the level select menu (CNewGameMenu), a scrolling grid of the selected round
// set's rounds with the difficulty choice, locked rounds marked and refused, completed rounds and rings shown, and
// the texts of the round under the pointer drawn by the page "Level Select"; and the resume menu
// (CResumeGameMenu), shown instead when the round set has a suspended game. CJButtonWithTextOnTop is the level
// button: its picture with the round number over its top-left corner.
#pragma once

#include "engine/ui/JButton.h"
#include "engine/ui/MenuWindow.h"

#include <vector>

class CFrameOverlayOptions;
class CJStatic;
class CTextSubstitutionList;

class CJButtonWithTextOnTop : public CJButton {
public:
    using CJButton::CJButton;
    void Draw(CFrameInterface* frame) override;
};

class CNewGameMenu : public CMenuWindow {
public:
    static constexpr int kColumns = 5;
    // The page's field for the round's name.
    static constexpr const char* kLevelNameKey = "%s[LevelName]";
    static constexpr int kHolderHeight = 312;

    explicit CNewGameMenu(CJWindow* parent);
    ~CNewGameMenu() override;

    void Update(float seconds) override;
    void Draw(CFrameInterface* frame) override;
    bool KeyPressed(int key) override;
    int OnChildNotify(CJWindow* child, int code) override;

    // The hover command of a level button.
    void SetStartingRound(unsigned round);
    unsigned GetStartingRound() const { return m_StartingRound; }
    // Stores the difficulty and the starting round in the profile, leaves every menu and starts the game (the
    // menus go and the game starts at this menu's next update, outside the input handling).
    void StartGame();
    // The difficulty the radio buttons give: 2, or the value of the last one that is on.
    int GetChosenDifficulty() const;

    CJButton* GetLevelButton(int round) const;
    int GetLevelButtonCount() const { return static_cast<int>(m_LevelButtons.size()); }
    CJButton* GetDifficultyButton(int value) const { return m_DifficultyButtons[value]; }
    CJButton* GetCloseButton() const { return m_CloseButton; }
    CJWindow* GetLevelHolder() const { return m_LevelHolder; }

    // The round's name as the page shows it: on its line about the round, after the text before it, what fits
    // there, cut short with "..." when the name goes on (a name from outside may be of any length, and the lines
    // under it tell the round's status and rings). before holds the substitutions filled in so far.
    CJString FitNameToPage(const CJString& name, const CTextSubstitutionList& before) const;

private:
    // The index of the level button that is the holder's active child, or -1.
    int GetActiveLevelButton() const;
    void MoveFocus(int by);
    void LeaveMenusAndStart();

    CJStatic* m_DifficultyLabel = nullptr;
    CJButton* m_DifficultyButtons[5] = {};
    CJButton* m_CloseButton = nullptr;
    std::vector<CJButton*> m_LevelButtons;
    // The rings each round holds, counted once as the menu is built.
    std::vector<int> m_RoundRings;
    CJWindow* m_LevelHolder = nullptr;
    CJStatic* m_LevelLabel = nullptr;
    unsigned m_StartingRound = 0;
    CFrameOverlayOptions* m_Page = nullptr;
    bool m_StartPending = false;
    int m_PendingDifficulty = 2;
};

class CResumeGameMenu : public CMenuWindow {
public:
    // mode 0: opened by the main menu; 1: by the planet, round-set or catalog screens (only the text differs).
    CResumeGameMenu(CJWindow* parent, int mode);

    void Update(float seconds) override;
    int OnChildNotify(CJWindow* child, int code) override;

    CJButton* GetCancelButtonWindow() const { return m_Cancel; }
    CJButton* GetResumeButton() const { return m_Resume; }
    CJButton* GetStartNewButton() const { return m_StartNew; }
    // Deletes the suspended game and hands this menu's place to the level select (this menu closes).
    void StartNewGameFromAnyLevel();

private:
    CJButton* m_Cancel = nullptr;
    CJButton* m_Resume = nullptr;
    CJButton* m_StartNew = nullptr;
    bool m_ResumePending = false;
    bool m_StartNewPending = false;
};

// The texts of the difficulty radio buttons (caption and tool tip), shared with the player edit window.
const CJString& GetDifficultyCaption(int value);
const CJString& GetDifficultyDescription(int value);
