// The level-set selection menu: the round sets with their levels and the player's progress, where a set is chosen
// and, from the level editor, the player's own sets are created, renamed and deleted; and its two small dialogs
// for the name of a new set and the new name of a set. A typed name becomes exactly one file name in the writable
// "Rounds" folder, and never replaces a file that is there.
#pragma once

#include "engine/object/DynamicList.h"
#include "engine/ui/JFrameWindow.h"
#include "engine/ui/MenuWindow.h"
#include "game/progress/PlayerStats.h"

class CCommand;
class CJEdit;
class CJHeader;
class CJListBox;

// The file-name extension of user round sets.
inline constexpr const char* kUserRoundSetExtension = ".CarombleZ";
// The characters the name boxes refuse as they are typed.
inline constexpr const char* kForbiddenRoundSetNameCharacters = "/\\:;*?\"><|";

// The item name a set of that name has in the writable "Rounds" folder (IsUserRoundSetItem and
// GetUserRoundSetFolder are the records' own, game/progress/PlayerStats.h).
CJString MakeUserRoundSetItemName(const CJString& name);
// The typed name checked again where it is used: trimmed, then it must be one file-name component (not empty, no
// folder separator or other refused character, not "." or "..", no leading dot, no control character, not too
// long). Empty when it may be used; else why not, as the dialogs show it.
CJString CheckRoundSetName(const CJString& trimmedName);
// Whether a file of that name (compared without regard to case, as data paths are) is in the folder.
bool UserRoundSetFileExists(const CJString& name);

// Renames the user set at that index of the round-set list to the new name without ever replacing a file; empty
// on success, else the message for the player.
CJString RenameUserRoundSet(int index, const CJString& typedName);
// Makes a new user set of ten template rounds under the name, open to the current player and selected; empty on
// success, else the message for the player.
CJString CreateUserRoundSet(const CJString& typedName);
// Deletes the user set's file and forgets it; the player's selection falls back to the default set when it was
// this one. False when the item is not a user set.
bool DeleteUserRoundSet(int index);
// Whether the list's entry is a set deleted in this run (the list keeps its entries until the next scan), and the
// end of that when a set of the name is there again (downloaded anew).
bool IsRoundSetDeletedInThisRun(int index);
void ForgetRoundSetDeletion(int index);

class CSelectRoundSetMenu : public CMenuWindow {
public:
    CSelectRoundSetMenu(CJWindow* parent, bool editorMode);
    ~CSelectRoundSetMenu() override;

    int OnChildNotify(CJWindow* child, int code) override;
    // Replaces (deleting) the command run after a selection; the menu owns it.
    void SetCompletionCommand(CCommand* command);

    void RefreshList();
    void OnSelect();
    void OnNew();
    void OnRoundSetCreated();
    void OnRename();
    void OnDelete();
    void DeleteSelectedRoundSet();
    void OnAdditionalLevels();

    CJListBox* GetList() const { return m_List; }
    CDynamicList& GetRows() { return m_Rows; }
    // The round-set index of the selected row, -1 for none.
    int GetSelectedRoundSet() const;
    void SelectRoundSetRow(int roundSetIndex);

private:
    CDynamicList m_Rows;
    CJString m_AdditionalLevelsCaption;
    CJHeader* m_Header = nullptr;
    CJListBox* m_List = nullptr;
    CJButton* m_Select = nullptr;
    CJButton* m_New = nullptr;
    CJButton* m_Rename = nullptr;
    CJButton* m_Delete = nullptr;
    CJButton* m_AdditionalLevels = nullptr;
    CCommand* m_Completion = nullptr;
    bool m_EditorMode = false;
};

// The name dialogs: a name box that refuses the characters no file name may hold, the confirm button and Cancel.
class CRoundSetNameDialog : public CJFrameWindow {
public:
    ~CRoundSetNameDialog() override;
    bool KeyPressed(int key) override;
    int OnChildNotify(CJWindow* child, int code) override;
    // Creates or renames; on success closes and runs the completion command.
    virtual void Perform() = 0;
    CJEdit* GetEdit() const { return m_Edit; }
    CJButton* GetConfirmButton() const { return m_Confirm; }

protected:
    CRoundSetNameDialog(CJWindow* parent, const CJString& title, const CJString& confirm, const CJString& text,
                        CCommand* completion);
    void Succeed();

    CJEdit* m_Edit = nullptr;
    CJButton* m_Confirm = nullptr;
    CJButton* m_Cancel = nullptr;
    CCommand* m_Completion = nullptr;
};

class CNewRoundSetDialog : public CRoundSetNameDialog {
public:
    CNewRoundSetDialog(CJWindow* parent, CCommand* completion);
    void Perform() override { TryCreate(); }
    void TryCreate();
};

class CRenameRoundSetDialog : public CRoundSetNameDialog {
public:
    CRenameRoundSetDialog(CJWindow* parent, CCommand* completion, int roundSetIndex);
    void Perform() override { TryRename(); }
    void TryRename();

private:
    int m_RoundSetIndex;
};

// The level editor's "Select/Create Level Set": the menu in editor mode, modal over the screen, whose selection
// reopens the editor on the chosen set.
CSelectRoundSetMenu* OpenSelectRoundSetMenuForEditor(CJWindow* screen, CCommand* completion);
