// The player select window ("Change Player"): the players of the profile in a list headed by a new-player entry;
// choosing one makes it the current player, and the window adds a player, edits one or asks before deleting one;
// Cancel and Esc close it with the current player unchanged.
#pragma once

#include "engine/object/DynamicList.h"
#include "engine/ui/MenuWindow.h"

class CCommand;
class CJListBox;
class CVirtualTree;

// The list's row order: the new-player row (item 0) first, then the players by name without regard to case.
int CompareRowsNoCase(int column, const CJString& textA, const CJString& textB, CVirtualTree* tree, int itemA,
                      int itemB);

class CPlayerSelectWindow : public CMenuWindow {
public:
    // The window owns the completion command, run once when a player is chosen.
    CPlayerSelectWindow(CJWindow* parent, CCommand* completion);
    ~CPlayerSelectWindow() override;

    int OnChildNotify(CJWindow* child, int code) override;

    // Rebuilds the list from the profile and selects the current player's row.
    void RefreshList();
    void OnSelect();
    void OnEdit();
    void OnNewPlayer();
    void OnDelete();
    void DeleteSelectedPlayer();
    void OnNewPlayerSaved();
    // Takes the completion command out, closes the window, runs the command once: after a choice, and after Cancel
    // (or Esc), which leaves the current player as it was while the caller still shows the players as edited here.
    void Complete();

    CJListBox* GetListBox() const { return m_ListBox; }
    CJButton* GetSelectButton() const { return m_SelectButton; }
    CJButton* GetEditButton() const { return m_EditButton; }
    CJButton* GetDeleteButton() const { return m_DeleteButton; }
    CDynamicList& GetPlayerList() { return m_PlayerList; }

private:
    // The selected item of the list (-1 none, 0 the new-player entry) and the player index it stands for.
    int GetSelectedItem();
    int GetSelectedPlayerIndex();

    CJListBox* m_ListBox = nullptr;
    CJButton* m_SelectButton = nullptr;
    CJButton* m_EditButton = nullptr;
    CJButton* m_DeleteButton = nullptr;
    CCommand* m_Completion = nullptr;
    CDynamicList m_PlayerList;
};
