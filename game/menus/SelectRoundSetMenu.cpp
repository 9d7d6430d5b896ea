// The level-set selection menu, its name dialogs and the file work behind them. The names typed into the dialogs
// are checked again where they become paths, whatever the boxes let through, and a rename or creation never
// replaces a set that is there.
#include "game/menus/SelectRoundSetMenu.h"

#include "engine/files/File.h"
#include "engine/files/FileListList.h"
#include "engine/files/Localization.h"
#include "engine/files/Settings.h"
#include "engine/files/VirtualDirectory.h"
#include "engine/object/Command.h"
#include "engine/platform/DurableFile.h"
#include "engine/ui/JButton.h"
#include "engine/ui/JEdit.h"
#include "engine/ui/JHeader.h"
#include "engine/ui/JListBox.h"
#include "engine/ui/JMessageBox.h"
#include "engine/ui/ScreenWindow.h"
#include "engine/ui/JStatic.h"
#include "game/hud/CarombleServices.h"
#include "game/menus/NewGameMenu.h"
#include "game/online/Catalog.h"
#include "game/online/CatalogWebResponse.h"
#include "game/online/CatalogWindow.h"
#include "game/progress/PlayerStats.h"
#include "game/progress/RoundSet.h"
#include "game/progress/Stats.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <set>
#include <string>
#include <sys/stat.h>

namespace {

CLocalizedString s_Title("Select Level Set");
CLocalizedString s_Download("Download");
CLocalizedString s_Name("Name");
CLocalizedString s_Levels("Levels");
CLocalizedString s_Completed("Completed");
CLocalizedString s_Select("Select");
CLocalizedString s_New("New");
CLocalizedString s_NewTip("Create your own set of rounds");
CLocalizedString s_Rename("Rename");
CLocalizedString s_RenameTip("Rename an existing set of rounds");
CLocalizedString s_Delete("Delete");
CLocalizedString s_LoadErrorTitle("Error Loading Level Set");
// %s[ErrorCode] is replaced in OnSelect with the round-set list's last error text; the
// %s[FileName] strings below go through WithFileName.
CLocalizedString s_LoadErrorText("There was an error loading the selected level set. \n\nThe error was: %s[ErrorCode]");
CLocalizedString s_CannotRename("The %s[FileName] round set cannot be renamed.");
CLocalizedString s_CannotDelete("The %s[FileName] round set cannot be deleted.");
CLocalizedString s_DeleteTitle("Delete Confirmation");
CLocalizedString
    s_DeleteText("Are you sure you want to permanently delete the \"%s[FileName]\" round set?  There is no "
                 "way to undo this operation. All the rounds in %s[FileName] will be erased.");
CLocalizedString s_Cancel("Cancel");
CLocalizedString s_NewTitle("New Round Set");
CLocalizedString s_RenameTitle("Rename Level Set");
CLocalizedString s_NameLabel("Name:");
CLocalizedString s_Save("Save");
CLocalizedString s_Error("Error");
CLocalizedString s_FileExists("Can not create file.  File with same name already exists.");
CLocalizedString s_NoFileName("You must specify a file name.");
CLocalizedString s_NoNewName("You must enter a new name for the file.");
CLocalizedString s_RenameExists("Could not rename file.  A file with the same name already exists.");
CLocalizedString s_RenameInvalid("Could not rename file.  An invalid character was used in the name you typed.");
CLocalizedString s_RenameFailed("An error occurred while trying to rename the file.");
CLocalizedString s_CreateInvalid("Can not create file.  An invalid character was used in the name you typed.");
CLocalizedString s_CreateFailed("Can not create file.  The level set could not be saved.");

// Longest name CheckRoundSetName lets through: a trimmed name of 101 characters is refused as
// invalid, one of 100 passes.
constexpr size_t kMaxRoundSetNameLength = 100;

// The sets deleted in this run: the list keeps its entries (indexes stay valid) until the next scan.
std::set<std::string>& DeletedItems() {
    // Function-local static, built on first call and kept for the whole run; its keys are folded
    // item names, so a mark matches whatever the letter case.
    static std::set<std::string> items;
    return items;
}

// Lower-cases byte by byte, and the cast to unsigned char keeps bytes above 127 valid input for
// tolower. For example "Rounds/My Set" becomes "rounds/my set".
std::string Folded(const CJString& text) {
    std::string folded(text.GetText());
    for (char& c : folded)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return folded;
}

// Copies, then strips both ends, so "  Mine " is checked and saved as "Mine".
CJString Trimmed(const CJString& text) {
    CJString trimmed(text);
    trimmed.TrimLeft();
    trimmed.TrimRight();
    return trimmed;
}

CJString FileNamePart(const CJString& itemName) {
    return CJString(GetFileNameFromPath(itemName.GetText()));
}

// Replaces every occurrence, so s_DeleteText, which holds the placeholder twice, gets the name in
// both places.
CJString WithFileName(const CJString& text, const CJString& fileName) {
    CJString out(text);
    out.ReplaceAll(CJString("%s[FileName]"), fileName);
    return out;
}

// Centered and modal over the opener; each caller returns right after showing it, so its action
// stops there.
void ShowBox(CJWindow* opener, const CJString& title, const CJString& text) {
    auto* box = new CJMessageBox(opener, title, text);
    opener->ShowModal(box, kPlaceCentered);
}

// Both helpers do nothing when no game services object exists; the menu constructor calls them as
// a pair around its setup.
void BeginBusy() {
    if (CCarombleServices* game = GetCarombleServices())
        game->BeginBusy();
}

void EndBusy() {
    if (CCarombleServices* game = GetCarombleServices())
        game->EndBusy();
}

} // namespace

// ---- names and files ----

CJString MakeUserRoundSetItemName(const CJString& name) {
    // Plain concatenation with no separator and no extension added; the extension is appended only
    // where a path is built, in rename and delete.
    CJString item(GetUserRoundSetFolder());
    item += name;
    return item;
}

// Empty gives s_NoFileName. Otherwise a leading dot (which also covers "." and ".."), more than
// the maximum length, a byte below 32, byte 127 or a forbidden character gives s_CreateInvalid,
// and bytes from 128 up pass. "My Set" yields an empty string; ".old" and "a/b" yield the invalid
// message.
CJString CheckRoundSetName(const CJString& trimmedName) {
    const std::string name(trimmedName.GetText());
    if (name.empty())
        return CJString(s_NoFileName);
    bool bad = name == "." || name == ".." || name.front() == '.' || name.size() > kMaxRoundSetNameLength;
    for (unsigned char c : name)
        bad = bad || c < 32 || c == 127 ||
              std::string(kForbiddenRoundSetNameCharacters).find(static_cast<char>(c)) != std::string::npos;
    return bad ? CJString(s_CreateInvalid) : CJString();
}

bool UserRoundSetFileExists(const CJString& name) {
    // The wanted entry is the folded name plus the folded extension, so "Mine" matches an entry
    // listed as "MINE.carombleZ".
    const std::string wanted = Folded(name) + Folded(CJString(kUserRoundSetExtension));
    const CJString folder = GetUserRoundSetFolder();
    DIR* listing = ::opendir(folder.GetText());
    // A folder that cannot be opened counts as holding no such file.
    if (listing == nullptr)
        return false;
    bool found = false;
    // Every entry is read before the listing is closed, even after a match.
    while (dirent* entry = ::readdir(listing))
        found = found || Folded(CJString(entry->d_name)) == wanted;
    ::closedir(listing);
    return found;
}

CJString CreateUserRoundSet(const CJString& typedName) {
    const CJString name = Trimmed(typedName);
    const CJString folder = GetUserRoundSetFolder();
    ::mkdir(folder.GetText(), 0755);
    // The existence check comes first, so a taken name reports s_FileExists before its characters
    // are checked; an empty name skips it and gets s_NoFileName.
    if (name.IsNotEmpty() && UserRoundSetFileExists(name))
        return CJString(s_FileExists);
    if (name.IsEmpty())
        return CJString(s_NoFileName);
    CJString problem = CheckRoundSetName(name);
    if (problem.IsNotEmpty())
        return problem;

    // The set is built and added to the round-set list only after every check has passed.
    auto* set = new CRoundSetUserMade();
    set->SetDefaults();
    set->AddInitialRounds();
    CRoundSetList& sets = GetRoundSetList();
    const CJString item = MakeUserRoundSetItemName(name);
    const int index = sets.AddObject(set, item);
    // A set made under a name deleted earlier in this run must show in the list again, so its
    // deletion mark is dropped.
    DeletedItems().erase(Folded(item));
    // A failed add (negative index) or a failed save gives s_CreateFailed, and the stats and
    // selection below are then left untouched.
    if (index < 0 || !SaveObject(set))
        return CJString(s_CreateFailed);
    CPlayerStatsForRoundSet* record = CStats::GetInstance().GetCurrentPlayer()->GetStatsForRoundSet(index);
    // Every round of the maker's new set is open at once; none is completed until it is played through.
    if (record != nullptr)
        record->m_AllRoundsOpen = true;
    // Stats are saved so the open-rounds flag lasts; then the new set becomes the selected one,
    // which OnRoundSetCreated uses to highlight its row.
    CStats::GetInstance().Save();
    SetSelectedRoundSetIndex(index);
    return CJString();
}

CJString RenameUserRoundSet(int index, const CJString& typedName) {
    CRoundSetList& sets = GetRoundSetList();
    if (index < 0 || index >= sets.GetCount())
        return CJString(s_RenameFailed);
    const CJString itemName = sets.GetItemNameString(index);
    if (!IsUserRoundSetItem(itemName))
        return CJString(s_RenameFailed);
    const CJString name = Trimmed(typedName);
    if (name.IsEmpty())
        return CJString(s_NoNewName);
    // Rename reports its own invalid-name message, whatever text CheckRoundSetName returned.
    if (CheckRoundSetName(name).IsNotEmpty())
        return CJString(s_RenameInvalid);
    // Both paths are an item name plus the extension; the new item is built the same way
    // CreateUserRoundSet builds one.
    CJString oldPath(itemName);
    oldPath += kUserRoundSetExtension;
    const CJString newItem = MakeUserRoundSetItemName(name);
    CJString newPath(newItem);
    newPath += kUserRoundSetExtension;
    // A name that differs from the old one only in letter case is the same set's file on this system's data paths.
    const bool sameFile = FileNamePart(itemName).CompareNoCase(name) == 0;
    if (!sameFile && UserRoundSetFileExists(name))
        return CJString(s_RenameExists);
    // errno picks the message when the rename fails: EEXIST means a file of the new name is there,
    // anything else gives the generic failure.
    if (!RenameFileNoReplace(oldPath.GetText(), newPath.GetText()))
        return errno == EEXIST ? CJString(s_RenameExists) : CJString(s_RenameFailed);
    // The list entry and records change only after the file has moved, so a failed rename leaves
    // list, file and records as they were.
    sets.RenameItem(index, newItem);
    // The progress records are keyed by the set's name: they follow the file, or the renamed set would start over.
    CStats& stats = CStats::GetInstance();
    stats.RenameRoundSetRecords(itemName, newItem);
    stats.Save();
    return CJString();
}

bool DeleteUserRoundSet(int index) {
    CRoundSetList& sets = GetRoundSetList();
    if (index < 0 || index >= sets.GetCount())
        return false;
    const CJString itemName = sets.GetItemNameString(index);
    if (!IsUserRoundSetItem(itemName))
        return false;
    CJString path(itemName);
    path += kUserRoundSetExtension;
    // Marked before the file goes, so RefreshList hides the row while the list keeps its entry and
    // every index stays valid.
    DeletedItems().insert(Folded(itemName));
    // The read-only attribute is the file's write permission here: a protected file is made deletable first.
    struct stat information {};
    // Only a file stat can read and that lacks the owner's write bit gets it added; a failed stat
    // skips this and the removal is still tried.
    if (::stat(path.GetText(), &information) == 0 && (information.st_mode & S_IWUSR) == 0)
        ::chmod(path.GetText(), information.st_mode | S_IWUSR);
    ::remove(path.GetText());
    // The selection falls back only when the deleted set was the selected one.
    if (GetSelectedRoundSetIndex() == index)
        CStats::GetInstance().SelectDefaultRoundSet();
    // The catalog lists it as a set to download again, not as one installed.
    if (CCatalogLineFromServer* line = CCatalog::GetInstance().FindLevelSetByName(FileNamePart(itemName)))
        line->m_Installed = false;
    return true;
}

bool IsRoundSetDeletedInThisRun(int index) {
    CRoundSetList& sets = GetRoundSetList();
    // Bounds come first, so an out-of-range index never counts as deleted.
    return index >= 0 && index < sets.GetCount() && DeletedItems().count(Folded(sets.GetItemNameString(index))) != 0;
}

void ForgetRoundSetDeletion(int index) {
    CRoundSetList& sets = GetRoundSetList();
    // An out-of-range index is ignored.
    if (index >= 0 && index < sets.GetCount())
        DeletedItems().erase(Folded(sets.GetItemNameString(index)));
}

// ---- the menu ----

CSelectRoundSetMenu::CSelectRoundSetMenu(CJWindow* parent, bool editorMode)
    : CMenuWindow(parent, s_Title), m_EditorMode(editorMode) {
    // Opened from the level editor, it would take the editor's see-through look and show its list over the level.
    CJFrameWindow::SetTransparent(this, false);
    // Everything between here and EndBusy runs without an early return, so the busy calls always
    // pair.
    BeginBusy();
    AddCloseButton();
    // A channel setting may rename the download button; an empty value falls back to "Download".
    m_AdditionalLevelsCaption = ReadChannelString("Additional Levels Button Name", "");
    if (m_AdditionalLevelsCaption.IsEmpty())
        m_AdditionalLevelsCaption = s_Download;

    m_Header = new CJHeader(this, 500);
    AddChild(m_Header, kPlaceTopLeft);
    // Three columns, the name, the level count and the completed count, which RefreshList fills as
    // tab-separated fields in that order.
    m_Header->AddColumn(s_Name, 300, nullptr, 0, 1, 0);
    m_Header->AddColumn(s_Levels, 80, nullptr, 2, 0, 1);
    m_Header->AddColumn(s_Completed, 100, nullptr, 2, 0, 1);
    m_Header->SetFixedTotalWidth(m_Header->GetWidth() - 18);
    m_Header->UpdateColumnPositions();
    m_Header->SetColumnFlag(2, false);

    // The list shows m_Rows directly; RefreshList refills those rows and binds them again.
    m_List = new CJListBox(this, &m_Rows, nullptr, 0, 0);
    m_List->SetHeader(m_Header);
    RefreshList();
    m_List->SetSize(500, 200);
    AddChild(m_List, kPlaceBelowPrev, nullptr, 0, 1);
    // Highlights the row of the set currently selected in the player's progress, if that set has a
    // row.
    SelectRoundSetRow(GetSelectedRoundSetIndex());

    m_Select = new CJButton(this, s_Select);
    m_Select->SetCommand(new CObjectFunctionCommand<CSelectRoundSetMenu>(this, &CSelectRoundSetMenu::OnSelect));
    AddChild(m_Select, kPlaceBelowPrev);
    // Creating and renaming exist only in editor mode; Delete and the download button are always
    // there.
    if (m_EditorMode) {
        m_New = new CJButton(this, s_New);
        m_New->SetToolTip(s_NewTip);
        m_New->SetCommand(new CObjectFunctionCommand<CSelectRoundSetMenu>(this, &CSelectRoundSetMenu::OnNew));
        AddChild(m_New, kPlaceRightOfPrev);
        m_Rename = new CJButton(this, s_Rename);
        m_Rename->SetToolTip(s_RenameTip);
        m_Rename->SetCommand(new CObjectFunctionCommand<CSelectRoundSetMenu>(this, &CSelectRoundSetMenu::OnRename));
        m_Rename->SetHotKey(static_cast<char>(kKeyF2));
        AddChild(m_Rename, kPlaceRightOfPrev);
    }
    m_Delete = new CJButton(this, s_Delete);
    m_Delete->SetCommand(new CObjectFunctionCommand<CSelectRoundSetMenu>(this, &CSelectRoundSetMenu::OnDelete));
    AddChild(m_Delete, kPlaceRightOfPrev);
    m_AdditionalLevels = new CJButton(this, m_AdditionalLevelsCaption);
    m_AdditionalLevels->SetCommand(
        new CObjectFunctionCommand<CSelectRoundSetMenu>(this, &CSelectRoundSetMenu::OnAdditionalLevels));
    AddChild(m_AdditionalLevels, kPlaceRightOfPrev);
    // Lines up the whole button row from Select to the download button, whichever buttons lie
    // between.
    ArrangeRow(m_Select, m_AdditionalLevels, 0, true, false, -999, true);
    SetDefaultButton(m_Select);
    SetCancelButton(GetCloseButton());
    ActivateChild(m_List);
    EndBusy();
}

// The menu owns the completion command; the list is unhooked from m_Rows, which is destroyed with
// this menu.
CSelectRoundSetMenu::~CSelectRoundSetMenu() {
    delete m_Completion;
    if (m_List != nullptr)
        m_List->SetList(nullptr);
}

// An earlier command is deleted first, and the menu then owns the new one; nullptr clears it.
void CSelectRoundSetMenu::SetCompletionCommand(CCommand* command) {
    delete m_Completion;
    m_Completion = command;
}

void CSelectRoundSetMenu::RefreshList() {
    // Rebuilt from scratch on each call, so the rows follow the current list, deletion marks and
    // progress.
    m_Rows.RemoveAll();
    CRoundSetList& sets = GetRoundSetList();
    CRoundSetInfoCache& cache = GetRoundSetInfoCache();
    CPlayerStats* player = CStats::GetInstance().GetCurrentPlayer();
    for (int i = 0; i < sets.GetCount(); ++i) {
        const CJString item = sets.GetItemNameString(i);
        // Outside editor mode, items starting with "Rounds/Planet" (13 characters, compared
        // without case) and the Brick Layers item get no row.
        if (!m_EditorMode &&
            (item.CompareNoCaseN("Rounds/Planet", 13) == 0 || item.CompareNoCase("./Rounds/Brick Layers") == 0))
            continue;
        if (DeletedItems().count(Folded(item)) != 0)
            continue;
        CJString name;
        GetRoundSetDisplayName(name, i);
        CRoundSetInfoCacheItem* summary = cache.GetItemForRoundSet(i);
        // A set without a cached summary shows 0 levels and 0 completed.
        const uint32_t total = summary != nullptr ? summary->m_TotalRoundsInSet : 0;
        uint32_t completed = 0;
        if (total > 0) {
            CPlayerStatsForRoundSet* record = player != nullptr ? player->FindStatsForRoundSet(item) : nullptr;
            // Rounds played through only: a set nobody played shows 0, also the maker's own with every round open.
            completed = std::min(record != nullptr ? record->m_NumberOfRoundsCompleted : 0u, total);
        }
        CJString row(name);
        row.AppendFormat("\t%u\t%u", total, completed);
        // Row data is the round-set index, not the row position; once rows are skipped the two
        // differ, so callers go through GetSelectedRoundSet.
        m_Rows.Add(row, static_cast<unsigned>(i));
    }
    if (m_List != nullptr)
        m_List->SetList(&m_Rows);
}

int CSelectRoundSetMenu::GetSelectedRoundSet() const {
    // The list's selected data is a row position; it is checked against the row count and mapped
    // to the set index stored in that row, giving -1 with no list or no valid row.
    const int row = m_List != nullptr ? m_List->GetSelectedData() : -1;
    if (row < 0 || row >= const_cast<CDynamicList&>(m_Rows).GetCount())
        return -1;
    return static_cast<int>(const_cast<CDynamicList&>(m_Rows).GetItem(row)->m_Value);
}

void CSelectRoundSetMenu::SelectRoundSetRow(int roundSetIndex) {
    // Selects each row whose data matches; when none does, no selection call is made.
    for (int row = 0; row < m_Rows.GetCount(); ++row)
        if (static_cast<int>(m_Rows.GetItem(row)->m_Value) == roundSetIndex)
            m_List->SelectByData(row, true);
}

void CSelectRoundSetMenu::OnSelect() {
    const int index = GetSelectedRoundSet();
    CRoundSetList& sets = GetRoundSetList();
    if (index < 0 || index >= sets.GetCount())
        return;
    // Loads the set with error mode false; on failure the menu stays open, shows the list's last
    // error and changes no selection.
    if (sets.GetObjectWithErrorMode(index, false) == nullptr) {
        CJString text(s_LoadErrorText);
        text.ReplaceAll(CJString("%s[ErrorCode]"), sets.GetLastError());
        ShowBox(this, s_LoadErrorTitle, text);
        return;
    }
    // The selection is stored before branching, so each path below works on the chosen set.
    SetSelectedRoundSetIndex(index);
    // With a completion command, as from the editor, the menu closes first and then the command
    // runs.
    if (m_Completion != nullptr) {
        RequestClose();
        m_Completion->Execute();
        return;
    }
    CPlayerStatsForRoundSet* record = CStats::GetInstance().GetCurrentPlayer()->GetStatsForRoundSet(index);
    // A suspended game in this set leads to the resume menu; with fewer than two sets the menu
    // just closes; otherwise the new-game menu follows.
    if (record != nullptr && record->m_SuspendedGame != nullptr) {
        SwitchToMenu(new CResumeGameMenu(this, 1), true);
    } else if (sets.GetCount() < 2) {
        RequestClose();
    } else {
        SwitchToMenu(new CNewGameMenu(this), true);
    }
}

void CSelectRoundSetMenu::OnNew() {
    // The dialog owns this command and runs it only after a successful creation.
    auto* dialog = new CNewRoundSetDialog(
        this, new CObjectFunctionCommand<CSelectRoundSetMenu>(this, &CSelectRoundSetMenu::OnRoundSetCreated));
    ShowModal(dialog, kPlaceCentered);
}

void CSelectRoundSetMenu::OnRoundSetCreated() {
    // Without a completion command the list is rebuilt and the new set's row highlighted, since
    // CreateUserRoundSet made it the selected set; with one, the menu closes and runs it with the
    // new set selected.
    if (m_Completion == nullptr) {
        RefreshList();
        SelectRoundSetRow(GetSelectedRoundSetIndex());
        return;
    }
    RequestClose();
    m_Completion->Execute();
}

void CSelectRoundSetMenu::OnRename() {
    const int index = GetSelectedRoundSet();
    if (index < 0)
        return;
    const CJString item = GetRoundSetList().GetItemNameString(index);
    // Only sets in the user folder may be renamed; any other gets a message naming its file.
    if (!IsUserRoundSetItem(item)) {
        ShowBox(this, s_Rename, WithFileName(s_CannotRename, FileNamePart(item)));
        return;
    }
    auto* dialog = new CRenameRoundSetDialog(
        this, new CObjectFunctionCommand<CSelectRoundSetMenu>(this, &CSelectRoundSetMenu::RefreshList), index);
    ShowModal(dialog, kPlaceCentered);
}

void CSelectRoundSetMenu::OnDelete() {
    const int index = GetSelectedRoundSet();
    if (index < 0)
        return;
    const CJString item = GetRoundSetList().GetItemNameString(index);
    const CJString fileName = FileNamePart(item);
    if (!IsUserRoundSetItem(item)) {
        ShowBox(this, s_Delete, WithFileName(s_CannotDelete, fileName));
        return;
    }
    // Cancel is the box's own button with no command; the Delete button added next runs
    // DeleteSelectedRoundSet.
    auto* box = new CJMessageBox(this, s_DeleteTitle, WithFileName(s_DeleteText, fileName), nullptr, s_Cancel);
    box->AddButton(s_Delete,
                   new CObjectFunctionCommand<CSelectRoundSetMenu>(this, &CSelectRoundSetMenu::DeleteSelectedRoundSet));
    ShowModal(box, kPlaceCentered);
}

void CSelectRoundSetMenu::DeleteSelectedRoundSet() {
    // The selection is read again when the confirmation is pressed.
    const int index = GetSelectedRoundSet();
    if (index < 0)
        return;
    DeleteUserRoundSet(index);
    RefreshList();
    // DeleteUserRoundSet may have moved the selection to the default set, so the row highlighted
    // is whatever is selected now.
    SelectRoundSetRow(GetSelectedRoundSetIndex());
}

void CSelectRoundSetMenu::OnAdditionalLevels() {
    // The catalog takes this menu's place and its way back; the completion command is not run.
    ReplaceWithMenu(new CCatalogWindow(this), true);
}

int CSelectRoundSetMenu::OnChildNotify(CJWindow* child, int code) {
    // A used notification from the list acts like pressing Select; every other notification goes
    // to the base class.
    if (child != nullptr && child == m_List && code == kNotifyUsed) {
        OnSelect();
        return 0;
    }
    return CMenuWindow::OnChildNotify(child, code);
}

CSelectRoundSetMenu* OpenSelectRoundSetMenuForEditor(CJWindow* screen, CCommand* completion) {
    // The caller hands over the completion command, so without a screen it is deleted here and
    // nullptr returned.
    if (screen == nullptr) {
        delete completion;
        return nullptr;
    }
    auto* menu = new CSelectRoundSetMenu(screen, true);
    menu->SetCompletionCommand(completion);
    screen->ShowModal(menu, kPlaceCentered);
    return menu;
}

// ---- the name dialogs ----

CRoundSetNameDialog::CRoundSetNameDialog(CJWindow* parent, const CJString& title, const CJString& confirm,
                                         const CJString& text, CCommand* completion)
    : CJFrameWindow(parent, title), m_Completion(completion) {
    CJFrameWindow::SetTransparent(this, false);
    AddCloseButton();
    auto* label = new CJStatic(this, s_NameLabel);
    AddChild(label, kPlaceTopLeft);
    // Thirty characters wide, then given its text.
    m_Edit = new CJEdit(this, "123456789012345678901234567890");
    m_Edit->SetText(text);
    // Characters are refused as typed, and CheckRoundSetName checks the whole name again when the
    // dialog performs.
    m_Edit->SetForbiddenCharacters(CJString(kForbiddenRoundSetNameCharacters));
    AddChild(m_Edit, kPlaceRightOfPrev);
    m_Confirm = new CJButton(this, confirm);
    AddChild(m_Confirm, kPlaceBelowRef, label);
    m_Cancel = new CJButton(this, s_Cancel);
    AddChild(m_Cancel, kPlaceRightOfPrev);
    ArrangeRow(m_Confirm, m_Cancel, 0, true, false, -999, true);
    ActivateChild(m_Edit);
}

CRoundSetNameDialog::~CRoundSetNameDialog() {
    // The dialog owns its completion command whether or not it ran.
    delete m_Completion;
}

bool CRoundSetNameDialog::KeyPressed(int key) {
    // Children see the key first; only an unhandled key reaches the checks, where 13 (Enter)
    // performs and 27 (Escape) closes.
    if (CJWindow::KeyPressed(key))
        return true;
    if (key == 13) {
        Perform();
        return true;
    }
    if (key == 27) {
        RequestClose();
        return true;
    }
    return false;
}

int CRoundSetNameDialog::OnChildNotify(CJWindow* child, int code) {
    if (code == kNotifyUsed && child != nullptr) {
        if (child == m_Cancel) {
            RequestClose();
            return 0;
        }
        // A used notification from the name box performs too, just like the confirm button.
        if (child == m_Confirm || child == m_Edit) {
            Perform();
            return 0;
        }
    }
    return CJFrameWindow::OnChildNotify(child, code);
}

void CRoundSetNameDialog::Succeed() {
    // Closes first, then runs the command; a failed attempt never gets here, so the command runs
    // only after success.
    RequestClose();
    if (m_Completion != nullptr)
        m_Completion->Execute();
}

CNewRoundSetDialog::CNewRoundSetDialog(CJWindow* parent, CCommand* completion)
    : CRoundSetNameDialog(parent, s_NewTitle, s_Save, CJString(), completion) {}

void CNewRoundSetDialog::TryCreate() {
    // On failure the message opens over the dialog, which stays open so the name can be corrected.
    const CJString problem = CreateUserRoundSet(m_Edit->GetText());
    if (problem.IsNotEmpty()) {
        ShowBox(this, s_Error, problem);
        return;
    }
    Succeed();
}

CRenameRoundSetDialog::CRenameRoundSetDialog(CJWindow* parent, CCommand* completion, int roundSetIndex)
    : CRoundSetNameDialog(parent, s_RenameTitle, s_Rename,
                          FileNamePart(GetRoundSetList().GetItemNameString(roundSetIndex)), completion),
      m_RoundSetIndex(roundSetIndex) {}

void CRenameRoundSetDialog::TryRename() {
    // As with creation, a failure shows its message and keeps the dialog open.
    const CJString problem = RenameUserRoundSet(m_RoundSetIndex, m_Edit->GetText());
    if (problem.IsNotEmpty()) {
        ShowBox(this, s_Error, problem);
        return;
    }
    Succeed();
}
