// The player select window: the list of players, choosing, adding, editing and deleting one.
#include "game/menus/PlayerSelectWindow.h"

#include "engine/files/Localization.h"
#include "engine/object/Command.h"
#include "engine/ui/JButton.h"
#include "engine/ui/JListBox.h"
#include "engine/ui/JMessageBox.h"
#include "engine/ui/ScreenWindow.h"
#include "game/menus/PlayerEditWindow.h"
#include "game/progress/Stats.h"

#include <utility>

namespace {

CLocalizedString s_Title("Change Player");
CLocalizedString s_NewPlayer("New Player");
CLocalizedString s_EditPlayer("Edit Player");
CLocalizedString s_Select("Select");
CLocalizedString s_Edit("Edit");
CLocalizedString s_Delete("Delete");
CLocalizedString s_Cancel("Cancel");
CLocalizedString s_DeleteTitle("Delete Player");
// OnDelete replaces all three %s[PlayerName] placeholders with the chosen player's name.
CLocalizedString s_DeleteText("Are you sure you want to permanently delete %s[PlayerName]?  All high scores for "
                              "%s[PlayerName] will be deleted and %s[PlayerName] will have to restart from level 1.");
CLocalizedString s_LastPlayerText("You must add a new player before deleting this one.");

} // namespace

// Item 0, the new-player row, comes before every other row whatever its text; if both items are 0
// the result is still -1. The column and tree are unused.
int CompareRowsNoCase(int, const CJString& textA, const CJString& textB, CVirtualTree*, int itemA, int itemB) {
    if (itemA == 0)
        return -1;
    if (itemB == 0)
        return 1;
    return textA.CompareNoCase(textB);
}

CPlayerSelectWindow::CPlayerSelectWindow(CJWindow* parent, CCommand* completion)
    : CMenuWindow(parent, s_Title), m_Completion(completion) {
    // The list box shows m_PlayerList through a pointer, which the destructor takes back.
    m_ListBox = new CJListBox(this, &m_PlayerList, nullptr, 0, 0);
    m_ListBox->SetSize(400, 300);
    AddChild(m_ListBox, kPlaceTopLeft);
    // RefreshList works on m_ListBox, so it must come after the list box is created.
    RefreshList();
    m_SelectButton = new CJButton(this, s_Select);
    m_SelectButton->SetCommand(new CObjectFunctionCommand<CPlayerSelectWindow>(this, &CPlayerSelectWindow::OnSelect));
    AddChild(m_SelectButton, kPlaceBelowPrev);
    m_EditButton = new CJButton(this, s_Edit);
    m_EditButton->SetCommand(new CObjectFunctionCommand<CPlayerSelectWindow>(this, &CPlayerSelectWindow::OnEdit));
    AddChild(m_EditButton, kPlaceRightOfPrev);
    m_DeleteButton = new CJButton(this, s_Delete);
    m_DeleteButton->SetCommand(new CObjectFunctionCommand<CPlayerSelectWindow>(this, &CPlayerSelectWindow::OnDelete));
    AddChild(m_DeleteButton, kPlaceRightOfPrev);
    // Cancel, and Esc with it, leaves the current player as it was.
    auto* cancel = new CJButton(this, s_Cancel);
    // Cancel also runs Complete, so the completion command runs even though the current player
    // stays as it was.
    cancel->SetCommand(new CObjectFunctionCommand<CPlayerSelectWindow>(this, &CPlayerSelectWindow::Complete));
    AddChild(cancel, kPlaceRightOfPrev);
    ArrangeRow(m_SelectButton, cancel, 0, true, false, -999, true);
    ActivateChild(m_SelectButton);
    SetDefaultButton(m_SelectButton);
    SetCancelButton(cancel);
}

CPlayerSelectWindow::~CPlayerSelectWindow() {
    delete m_Completion;
    // The list box goes with the children, after this window's own members: it must not keep the list.
    if (m_ListBox)
        m_ListBox->SetList(nullptr);
}

void CPlayerSelectWindow::RefreshList() {
    // The new-player row is added first, with the player count as its value. Each player follows
    // with its own index as value, and a null record appears as an empty name.
    m_PlayerList.RemoveAll();
    CStats* stats = GetStats();
    CJString newPlayer("(");
    newPlayer += s_NewPlayer;
    newPlayer += ")";
    m_PlayerList.Add(newPlayer, static_cast<unsigned>(stats->GetPlayerCount()));
    for (int i = 0; i < stats->GetPlayerCount(); ++i)
        m_PlayerList.Add(stats->GetPlayer(i) ? stats->GetPlayer(i)->m_Name : CJString(), static_cast<unsigned>(i));
    // The comparison is set again on each refresh, which keeps the new-player row at the top.
    m_ListBox->SetTextComparison(CompareRowsNoCase);
    m_ListBox->SetList(&m_PlayerList);
    m_ListBox->SelectByData(static_cast<int>(stats->m_CurrentPlayer) + 1, true);
}

int CPlayerSelectWindow::GetSelectedItem() {
    // -1 when there is no list box.
    return m_ListBox ? m_ListBox->GetSelectedData() : -1;
}

int CPlayerSelectWindow::GetSelectedPlayerIndex() {
    const int item = GetSelectedItem();
    // An item below 1 (no selection or the new-player entry) or past the list's end gives -1;
    // otherwise the value stored with that item.
    return item >= 1 && item < m_PlayerList.GetCount() ? static_cast<int>(m_PlayerList.GetItem(item)->m_Value) : -1;
}

void CPlayerSelectWindow::Complete() {
    // The command is taken out before closing, so the destructor cannot delete it and a second
    // call runs nothing.
    CCommand* completion = std::exchange(m_Completion, nullptr);
    RequestClose();
    if (completion) {
        completion->Execute();
        delete completion;
    }
}

void CPlayerSelectWindow::OnSelect() {
    const int item = GetSelectedItem();
    if (item < 0)
        return;
    // Choosing the new-player entry opens the new-player window instead of changing the player.
    if (item == 0) {
        OnNewPlayer();
        return;
    }
    const int player = GetSelectedPlayerIndex();
    if (player < 0)
        return;
    GetStats()->SetCurrentPlayer(static_cast<uint32_t>(player));
    Complete();
}

void CPlayerSelectWindow::OnEdit() {
    const int player = GetSelectedPlayerIndex();
    if (player < 0)
        return;
    // The edit window is modal over this one and changes the profile's own record. After a save
    // its completion rebuilds the list, so the new name shows.
    ShowModal(
        new CPlayerEditWindow(this, s_EditPlayer, GetStats()->GetPlayer(player),
                              new CObjectFunctionCommand<CPlayerSelectWindow>(this, &CPlayerSelectWindow::RefreshList)),
        kPlaceCentered);
}

void CPlayerSelectWindow::OnNewPlayer() {
    // A null record makes the edit window create a new player. SwitchToMenu puts it in this
    // window's place, and this window waits hidden behind it.
    auto* edit = new CPlayerEditWindow(
        this, s_NewPlayer, nullptr,
        new CObjectFunctionCommand<CPlayerSelectWindow>(this, &CPlayerSelectWindow::OnNewPlayerSaved));
    edit->SetModal(true);
    SwitchToMenu(edit, true);
}

void CPlayerSelectWindow::OnNewPlayerSaved() {
    // This window waits hidden behind the new player's window, which closes at its next update: it lets go of
    // this window first, so that this window can close now.
    if (CScreenWindow* screen = GetMainScreenWindow())
        for (CJWindow* child = screen->GetFrontChild(); child; child = child->GetNextSibling())
            if (auto* menu = dynamic_cast<CPlayerEditWindow*>(child); menu && menu->GetPreviousMenu() == this)
                menu->ForgetPreviousMenu();
    CCommand* completion = std::exchange(m_Completion, nullptr);
    // Close instead of RequestClose: the edit window no longer points back here, so this window
    // can go at once.
    Close();
    if (completion) {
        completion->Execute();
        delete completion;
    }
}

void CPlayerSelectWindow::OnDelete() {
    const int player = GetSelectedPlayerIndex();
    if (player < 0)
        return;
    CStats* stats = GetStats();
    // With one player or fewer, deletion is refused, so the profile keeps at least one player.
    if (stats->GetPlayerCount() <= 1) {
        MessageBox(CJString(), s_LastPlayerText);
        return;
    }
    CJString text = s_DeleteText;
    text.ReplaceAll(CJString("%s[PlayerName]"), stats->GetPlayer(player)->m_Name);
    // The box's Cancel carries no command. Only Delete runs DeleteSelectedPlayer, which reads the
    // selection again when it runs.
    auto* box = new CJMessageBox(this, s_DeleteTitle, text, nullptr, s_Cancel);
    box->AddButton(s_Delete,
                   new CObjectFunctionCommand<CPlayerSelectWindow>(this, &CPlayerSelectWindow::DeleteSelectedPlayer));
    ShowModal(box, kPlaceCentered);
}

void CPlayerSelectWindow::DeleteSelectedPlayer() {
    const int player = GetSelectedPlayerIndex();
    if (player < 0)
        return;
    // The list is rebuilt after the removal, so the stored indexes match the profile's new order.
    GetStats()->RemovePlayer(player);
    RefreshList();
}

int CPlayerSelectWindow::OnChildNotify(CJWindow* child, int code) {
    if (child && child == m_ListBox) {
        if (code == kNotifyUsed) {
            OnSelect();
            return 0;
        }
        // Just moving the selection onto the new-player row opens the new-player window; a row
        // does not have to be used.
        if (code == kNotifyChanged && GetSelectedItem() == 0) {
            OnNewPlayer();
            return 0;
        }
    }
    return CJFrameWindow::OnChildNotify(child, code);
}
