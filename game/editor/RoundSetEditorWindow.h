// CRoundSetEditorWindow is the level editor's list of the rounds of the selected round set ("Levels"): one row per
// round with its number, name, environment and warnings. The author opens a round in the editor, moves rounds up
// and down, inserts a copy of "Template", deletes a round, and copies or pastes rounds through the object
// clipboard. The set is saved once, when the window goes away.
#pragma once

#include "engine/object/DynamicList.h"
#include "engine/ui/JFrameWindow.h"

class CBrickLayout;
class CJButton;
class CJHeader;
class CJListBox;
class CRoundSet;

class CRoundSetEditorWindow : public CJFrameWindow {
public:
    static constexpr int kListIdentifier = 999999;

    explicit CRoundSetEditorWindow(CJWindow* parent);
    ~CRoundSetEditorWindow() override;

    bool KeyPressed(int key) override;
    int OnChildNotify(CJWindow* child, int code) override;

    void FillList();
    void OpenSelectedRound();
    void MoveUp();
    void MoveDown();
    void InsertRound();
    void ConfirmDeleteRound();
    void DeleteSelectedRound();
    void CopyRound();
    void CopyAllRounds();
    void PasteRounds();

    // The round index of the selected row, or -1.
    int GetSelectedRound() const;
    void SelectRound(int index);
    bool IsEditable() const { return m_Editable; }
    CJListBox* GetList() const { return m_List; }
    CJButton* GetInsertButton() const { return m_Insert; }
    const CDynamicList& GetRows() const { return m_Rows; }

private:
    void MoveRound(int a, int b);
    // Widens the "Environment" column to its title and to the widest environment's name.
    void FitEnvironmentColumn();
    // True when the set may not be changed: the change is refused as the editor refuses one to a level that may
    // not be changed ("Not here", once the mouse button is up), instead of doing nothing without a word.
    bool RefuseUnlessEditable();
    // Takes this window out of the editor, lets the editor open another round, and comes back on top of it.
    void SwitchRound(int index);

    CDynamicList m_Rows;
    CJHeader* m_Header = nullptr;
    CJListBox* m_List = nullptr;
    CJButton* m_MoveUp = nullptr;
    CJButton* m_MoveDown = nullptr;
    CJButton* m_Insert = nullptr;
    CJButton* m_Delete = nullptr;
    CJButton* m_Edit = nullptr;
    CJButton* m_Copy = nullptr;
    CJButton* m_CopyAll = nullptr;
    CJButton* m_Paste = nullptr;
    bool m_Editable = false;
    // The set as the window found it (owned; null unless editable): an unchanged set is not written again.
    CObject* m_OpenedSet = nullptr;
};

// The round set the editor edits (the player's selected one).
CRoundSet* GetEditedRoundSet();
// The "Warnings" column of a round: what is wrong with it, joined by ", ", or "none".
CJString ComposeRoundWarnings(CBrickLayout* round);
