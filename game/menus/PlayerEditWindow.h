// The player edit window: a player's name and default difficulty. It fills a brand-new player record and adds it
// to the profile, or changes an existing one, and always writes "Stats.dat". The main menu's Start opens it
// titled "New Player" while the current player has no name.
#pragma once

#include "engine/ui/MenuWindow.h"

class CCommand;
class CJEdit;
class CJStatic;
class CPlayerStats;

// What is wrong with a player name: nothing, empty or only white space, longer than the 13 characters a name may
// have, or the name (without regard to case) of another player of the profile.
enum class EPlayerNameProblem { kNone, kEmpty, kTooLong, kDuplicate };
inline constexpr int kMaximumPlayerNameLength = 13;
// edited: the record being named (its own name is no duplicate); may be a record not yet in the profile.
EPlayerNameProblem CheckPlayerName(const CJString& name, const CPlayerStats* edited);

class CPlayerEditWindow : public CMenuWindow {
public:
    // A null player creates a new record; the window owns the completion command, run once after a save.
    CPlayerEditWindow(CJWindow* parent, const CJString& title, CPlayerStats* player, CCommand* completion);
    ~CPlayerEditWindow() override;

    int OnChildNotify(CJWindow* child, int code) override;

    // Checks the name again, stores name and difficulty, adds a new record to the profile, writes "Stats.dat",
    // closes and runs the completion command. False (nothing stored, the player told why) when the name is
    // refused.
    bool Save();

    CJEdit* GetNameEdit() const { return m_NameEdit; }
    CJButton* GetSaveButton() const { return m_SaveButton; }
    CJButton* GetCancelButtonWindow() const { return m_CancelButtonWindow; }
    CJButton* GetDifficultyButton(int value) const { return m_DifficultyButtons[value]; }
    CPlayerStats* GetPlayer() const { return m_Player; }
    bool OwnsPlayer() const { return m_OwnsPlayer; }
    // Lets go of the menu this window replaced, without showing or deleting it (the menu closes on its own).
    void ForgetPreviousMenu() { m_PreviousMenu = nullptr; }

private:
    // Shows the box for the problem with the edit active; false when there is one.
    bool AcceptName(const CJString& name);

    CJStatic* m_NameLabel = nullptr;
    CJEdit* m_NameEdit = nullptr;
    CJStatic* m_DifficultyLabel = nullptr;
    CJButton* m_DifficultyButtons[5] = {};
    CJButton* m_SaveButton = nullptr;
    CJButton* m_CancelButtonWindow = nullptr;
    CCommand* m_Completion = nullptr;
    CPlayerStats* m_Player = nullptr;
    bool m_OwnsPlayer = false;
};
