// The round-set editor of the level editor: the list of the set's rounds and the buttons and keys that reorder,
// insert, delete, copy and paste them. Whatever opens another round in the editor re-creates the editor window,
// so those steps wait until the input walk is over and carry this window across to the new editor.
#include "game/editor/RoundSetEditorWindow.h"
#include "game/editor/RoundValidation.h"

#include "engine/app/GameBase.h"
#include "engine/files/FileListList.h"
#include "engine/object/Command.h"
#include "engine/object/ObjectClipboard.h"
#include "engine/object/TextWalk.h"
#include "engine/object/TimedCommandList.h"
#include "engine/shapes/Font.h"
#include "engine/ui/JButton.h"
#include "engine/ui/JHeader.h"
#include "engine/ui/JListBox.h"
#include "engine/ui/JMessageBox.h"
#include "engine/ui/ScreenWindow.h"
#include "game/bricks/BrickBase.h"
#include "game/bricks/BrickChangeArea.h"
#include "game/bricks/BrickLayout.h"
#include "game/bricks/BrickServices.h"
#include "game/bricks/BrickStyleSheet.h"
#include "game/editor/BrickLayoutEditorWindow.h"
#include "game/play/Playfield.h"
#include "game/progress/RoundSet.h"
#include "game/scenery/BackgroundDefinition.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace {

// The live round-set window, or null. The constructor sets it, and the destructor clears it only
// if it still points to that window. WithWindowDetached compares against it to learn whether its
// window outlived a step, and OpenRoundSetEditor uses it to refuse a second window.
CRoundSetEditorWindow* g_RoundSetEditor = nullptr;

// Widens the text byte by byte into UTF-16, replacing each marker with the arrow character. The
// marker is "%s[UpArrow]" if the text contains "[UpArrow]" anywhere, and "%s[DownArrow]"
// otherwise, so one text carries only one kind. For example, "%s[UpArrow] Move Up %s[UpArrow]"
// with U+25B2 becomes "▲ Move Up ▲".
CJString Arrowed(const char* text, char16_t arrow) {
    std::u16string result;
    const std::string source(text);
    const std::string marker = source.find("[UpArrow]") != std::string::npos ? "%s[UpArrow]" : "%s[DownArrow]";
    size_t at = 0;
    for (;;) {
        const size_t found = source.find(marker, at);
        // Copies the text up to the next marker, or up to the end when none is left. Each byte
        // becomes one UTF-16 unit, so the text is read as single-byte characters.
        for (size_t i = at; i < (found == std::string::npos ? source.size() : found); ++i)
            result.push_back(static_cast<char16_t>(static_cast<unsigned char>(source[i])));
        if (found == std::string::npos)
            break;
        result.push_back(arrow);
        // Resumes the search just past the marker, so the marker's own characters are never
        // copied.
        at = found + marker.size();
    }
    return CJString(result.c_str());
}

// A step that must not run inside the window tree's input walk.
class CLaterCommand : public CCommand {
public:
    explicit CLaterCommand(std::function<void()> step) : m_Step(std::move(step)) {}
    void Execute() override { m_Step(); }

private:
    std::function<void()> m_Step;
};

// Queues the step on the timed command list with a zero delay. It then runs when that list is
// processed, not inside the caller's call chain.
void Later(std::function<void()> step) {
    GetTimedCommandList().Add(new CLaterCommand(std::move(step)), 0.0f, 1);
}

// Falls back to round 0 when there is no playfield.
int CurrentRoundIndex() {
    CPlayfield* playfield = GetPlayfield();
    return playfield != nullptr ? playfield->m_RoundIndex : 0;
}

// Does nothing without a playfield.
void SetCurrentRoundIndex(int index) {
    if (CPlayfield* playfield = GetPlayfield())
        playfield->m_RoundIndex = index;
}

// Gives null for a missing round and for an object that is not a brick layout. FillList leaves the
// name and environment of such rows blank.
CBrickLayout* RoundAt(CRoundSet* set, int index) {
    CObject* round = set != nullptr ? set->GetRound(index) : nullptr;
    return round != nullptr && round->IsKindOf(CBrickLayout::SGetClassInfo()) ? static_cast<CBrickLayout*>(round)
                                                                              : nullptr;
}

// Runs the step with this window taken out of the editor, then puts it back on top of the editor there is then.
void WithWindowDetached(const std::function<void()>& step) {
    // Detaches the window before the step, so the window is no longer among the children of the
    // editor the step closes. If the window's destructor ran during the step, or another window
    // registered itself, the global no longer matches and this window is left alone.
    CRoundSetEditorWindow* window = g_RoundSetEditor;
    if (window == nullptr)
        return;
    if (CJWindow* parent = window->GetParent())
        parent->RemoveChild(window);
    step();
    if (g_RoundSetEditor != window)
        return;
    // Refills the list, because the step may have inserted, removed or reordered rounds.
    window->FillList();
    if (CBrickLayoutEditorWindow* editor = GetCurrentLevelEditor()) {
        editor->AddChildOnTop(window, kPlaceNone);
        editor->ActivateChild(window);
    } else {
        // With no editor to return to, the detached window has no parent and is deleted here. Its
        // destructor may still save the set.
        delete window;
    }
}

} // namespace

CRoundSet* GetEditedRoundSet() {
    return GetSelectedRoundSet();
}

// Gives "none" for a null round. Otherwise it runs both counters over the round and composes their
// findings.
CJString ComposeRoundWarnings(CBrickLayout* round) {
    if (round == nullptr)
        return CJString("none");
    CRingCounter rings;
    rings.Run(round);
    CBadBricksCounter bricks;
    bricks.Run(round);
    return ComposeRoundWarnings(rings, bricks);
}

// ---------- construction

CRoundSetEditorWindow::CRoundSetEditorWindow(CJWindow* parent) : CJFrameWindow(parent, CJString("Levels")) {
    CJFrameWindow::SetTransparent(this, false);
    // Registers the window first, so WithWindowDetached and OpenRoundSetEditor see it from here
    // on.
    g_RoundSetEditor = this;
    AddCloseButton();
    CRoundSet* set = GetEditedRoundSet();
    // Edits are allowed only for an existing set the level editor may write. The duplicate taken
    // then is the snapshot the destructor compares against, so an unchanged set is never saved.
    m_Editable = set != nullptr && MayLevelEditorWrite(set);
    if (m_Editable)
        m_OpenedSet = set->Duplicate();

    m_Header = new CJHeader(this, 500);
    // The four columns take 30 + 225 + 75 + 125 = 455 of the header's 500 pixels.
    // FitEnvironmentColumn spends the free 45 before taking anything from "Name".
    m_Header->AddColumn(CJString("#"), 30, nullptr, 2, 0, 0);
    m_Header->AddColumn(CJString("Name"), 225, nullptr, 0, 1, 0);
    m_Header->AddColumn(CJString("Environment"), 75, nullptr, 0, 1, 0);
    m_Header->AddColumn(CJString("Warnings"), 125, nullptr, 0, 1, 0);
    AddChild(m_Header, kPlaceTopLeft);
    // The list displays m_Rows, which FillList rebuilds. Each row's data is its 0-based round
    // index.
    m_List = new CJListBox(this, &m_Rows, nullptr, 0, 0);
    m_List->SetSize(500, 360);
    AddChild(m_List, kPlaceBelowPrev, nullptr, kDefaultGap, 1);
    m_List->SetHeader(m_Header);
    // The rows must exist before the column fitting and before SelectRound, which finds a row by
    // its data.
    FillList();
    FitEnvironmentColumn();
    SelectRound(CurrentRoundIndex());

    using Command = CObjectFunctionCommand<CRoundSetEditorWindow>;
    // Makes a button whose command calls the given member function on this window.
    auto button = [&](const CJString& caption, void (CRoundSetEditorWindow::*action)()) {
        auto* made = new CJButton(this, caption);
        made->SetCommand(new Command(this, action));
        return made;
    };
    m_Edit = button(CJString("Edit"), &CRoundSetEditorWindow::OpenSelectedRound);
    AddChild(m_Edit, kPlaceRightOfRef, m_List);
    m_MoveUp = button(Arrowed("%s[UpArrow] Move Up %s[UpArrow]", u'\u25B2'), &CRoundSetEditorWindow::MoveUp);
    m_MoveUp->SetToolTip(Arrowed("Keyboard Shortcut is SHIFT + %s[UpArrow]", u'\u25B2'));
    AddChild(m_MoveUp, kPlaceBelowPrev);
    m_MoveDown = button(Arrowed("%s[DownArrow] Move Down %s[DownArrow]", u'\u25BC'), &CRoundSetEditorWindow::MoveDown);
    m_MoveDown->SetToolTip(Arrowed("Keyboard Shortcut is SHIFT + %s[DownArrow]", u'\u25BC'));
    AddChild(m_MoveDown, kPlaceBelowPrev);
    m_Insert = button(CJString("Insert"), &CRoundSetEditorWindow::InsertRound);
    AddChild(m_Insert, kPlaceBelowPrev);
    m_Delete = button(CJString("Delete"), &CRoundSetEditorWindow::ConfirmDeleteRound);
    AddChild(m_Delete, kPlaceBelowPrev);
    m_Copy = button(CJString("Copy"), &CRoundSetEditorWindow::CopyRound);
    AddChild(m_Copy, kPlaceBelowPrev);
    m_CopyAll = button(CJString("Copy All"), &CRoundSetEditorWindow::CopyAllRounds);
    AddChild(m_CopyAll, kPlaceBelowPrev);
    m_Paste = button(CJString("Paste"), &CRoundSetEditorWindow::PasteRounds);
    AddChild(m_Paste, kPlaceBelowPrev);
    m_Edit->EqualizeWidths(m_Paste, 0);
    ActivateChild(m_List);
}

CRoundSetEditorWindow::~CRoundSetEditorWindow() {
    if (g_RoundSetEditor == this)
        g_RoundSetEditor = nullptr;
    // Takes the snapshot into a unique_ptr, so it is freed on every path out of the destructor.
    CObject* opened = std::exchange(m_OpenedSet, nullptr);
    const std::unique_ptr<CObject> owned(opened);
    // Saves only when the game is not quitting, the set is editable and still exists, and the set
    // differs from the snapshot (or there is no snapshot). A failed save shows the file's path in
    // a message box on the main screen.
    if (!IsQuitting() && m_Editable)
        if (CRoundSet* set = GetEditedRoundSet())
            if ((opened == nullptr || !set->IsEqual(*opened)) && !SaveObject(set))
                if (CScreenWindow* screen = GetMainScreenWindow()) {
                    CJString path;
                    GetObjectFileName(set, path);
                    CJString text;
                    text.Format("The level set could not be saved to \"%s\".", path.GetText());
                    screen->MessageBox(CJString("Levels"), text);
                }
}

// ---------- the rows

void CRoundSetEditorWindow::FillList() {
    // Rebuilds every row from the set, so rows always match the set's current order.
    m_Rows.RemoveAll();
    CRoundSet* set = GetEditedRoundSet();
    const int count = set != nullptr ? set->GetRoundCount() : 0;
    CBackgroundDefinitionList& backgrounds = GetBackgroundDefinitionList();
    for (int i = 0; i < count; ++i) {
        CBrickLayout* round = RoundAt(set, i);
        CJString row;
        // Each row is tab-separated: the 1-based number, the name, the environment and the
        // warnings. Round index 0 shows as "1".
        row.Format("%d", i + 1);
        row += "\t";
        if (round != nullptr)
            row += TextStartUpTo(round->m_DisplayName[1], kMostNameCharactersShown);
        row += "\t";
        // An environment index outside the background list leaves the column blank.
        if (round != nullptr && round->m_BackgroundType >= 0 && round->m_BackgroundType < backgrounds.GetCount()) {
            const std::string name = backgrounds.GetItemNameString(round->m_BackgroundType).GetText();
            // Shows only the part after the last slash or backslash. For example, "scenery/forest"
            // shows as "forest".
            const size_t slash = name.find_last_of("/\\");
            row += (slash == std::string::npos ? name : name.substr(slash + 1)).c_str();
        }
        row += "\t";
        row += ComposeRoundWarnings(round);
        m_Rows.Add(row, static_cast<unsigned>(i));
    }
    // Keeps the selection from before SetList and reapplies it, clamped to the last row. With 5
    // rows and row 4 selected, deleting a round leaves 4 rows and selects row 3. An empty set
    // gives -1, which SelectRound ignores.
    const int selected = m_List != nullptr ? GetSelectedRound() : -1;
    if (m_List != nullptr) {
        m_List->SetList(&m_Rows);
        if (selected >= 0)
            SelectRound(std::min(selected, count - 1));
    }
}

void CRoundSetEditorWindow::FitEnvironmentColumn() {
    // In the game's fonts "Environment" and the longer environments' names are wider than the column's 75 pixels:
    // the column grows to its title and its widest name, into the header's free room first, then out of "Name".
    constexpr int kName = 1;
    constexpr int kEnvironment = 2;
    const CJHeaderColumn* column = m_Header->GetColumn(kEnvironment);
    if (column == nullptr)
        return;
    int wanted = column->m_Width;
    if (column->m_Font != nullptr)
        wanted = std::max(wanted, column->m_Font->GetTextWidth(column->m_Title) + 2 * m_Header->GetTextMargin() + 1);
    if (CFont* font = m_List->GetFont()) {
        CBackgroundDefinitionList& backgrounds = GetBackgroundDefinitionList();
        for (int i = 0; i < backgrounds.GetCount(); ++i) {
            const std::string name = backgrounds.GetItemNameString(i).GetText();
            const size_t slash = name.find_last_of("/\\");
            const CJString shown((slash == std::string::npos ? name : name.substr(slash + 1)).c_str());
            // Measures each environment's shown name the same way FillList cuts it, with the
            // list's cell margin on both sides.
            wanted = std::max(wanted, font->GetTextWidth(shown) + 2 * m_List->GetCellMargin() + 1);
        }
    }
    const int grow = wanted - column->m_Width;
    if (grow <= 0)
        return;
    int used = 0;
    for (int i = 0; i < m_Header->GetColumnCount(); ++i)
        used += m_Header->GetColumnWidth(i);
    // Takes from "Name" only what the header's free room cannot cover. With 45 pixels free, a
    // wanted width of 100 grows the column by 25 and takes nothing. A wanted width of 140 grows it
    // by 65 and takes 20, leaving "Name" at 205.
    const int fromName = std::max(0, grow - std::max(0, m_Header->GetWidth() - used));
    m_Header->SetColumnWidth(kName, m_Header->GetColumnWidth(kName) - fromName, false);
    m_Header->SetColumnWidth(kEnvironment, wanted, false);
}

// Gives the selected row's data, which is the round index, or -1 when nothing is selected.
int CRoundSetEditorWindow::GetSelectedRound() const {
    if (m_List == nullptr || m_List->GetSelectedRow() < 0)
        return -1;
    return m_List->GetSelectedData();
}

void CRoundSetEditorWindow::SelectRound(int index) {
    if (m_List != nullptr && index >= 0)
        m_List->SelectByData(index, true);
}

// ---------- operations

void CRoundSetEditorWindow::SwitchRound(int index) {
    // Deferred and detached, so this window survives the switch and reappears on the new editor.
    Later([index] { WithWindowDetached([index] { SwitchEditorToRound(static_cast<unsigned>(index)); }); });
}

void CRoundSetEditorWindow::OpenSelectedRound() {
    const int selected = GetSelectedRound();
    if (selected < 0)
        return;
    // Closes this window first. The deferred switch is not detached, since the window is already
    // closing, and it is skipped when the selected round is already the current one.
    RequestClose();
    if (selected != CurrentRoundIndex())
        Later([selected] { SwitchEditorToRound(static_cast<unsigned>(selected)); });
}

void CRoundSetEditorWindow::MoveRound(int a, int b) {
    CRoundSet* set = GetEditedRoundSet();
    if (set == nullptr)
        return;
    set->SwapRounds(a, b);
    const int current = CurrentRoundIndex();
    // The current round index follows its round across the swap. For example, with current 2,
    // swapping 2 and 1 makes current 1.
    if (current == a)
        SetCurrentRoundIndex(b);
    else if (current == b)
        SetCurrentRoundIndex(a);
    FillList();
}

// Returns true when the edit is refused, after letting the editor signal the refusal.
bool CRoundSetEditorWindow::RefuseUnlessEditable() {
    if (m_Editable)
        return false;
    if (CBrickLayoutEditorWindow* editor = GetCurrentLevelEditor())
        editor->RefuseEdit();
    return true;
}

void CRoundSetEditorWindow::MoveUp() {
    const int selected = GetSelectedRound();
    // Round 0 cannot move up. The selection follows the moved round.
    if (RefuseUnlessEditable() || selected <= 0)
        return;
    MoveRound(selected, selected - 1);
    SelectRound(selected - 1);
}

void CRoundSetEditorWindow::MoveDown() {
    CRoundSet* set = GetEditedRoundSet();
    const int selected = GetSelectedRound();
    // The last round cannot move down.
    if (RefuseUnlessEditable() || set == nullptr || selected < 0 || selected + 1 >= set->GetRoundCount())
        return;
    MoveRound(selected, selected + 1);
    SelectRound(selected + 1);
}

void CRoundSetEditorWindow::InsertRound() {
    CRoundSet* set = GetEditedRoundSet();
    if (RefuseUnlessEditable() || set == nullptr)
        return;
    const int selected = GetSelectedRound();
    // Inserts at the selected row, or at the end when nothing is selected. Only the position is
    // captured, because this window may be gone by the time the step runs.
    const int position = selected >= 0 ? selected : set->GetRoundCount();
    Later([position] {
        WithWindowDetached([position] {
            CRoundSet* rounds = GetEditedRoundSet();
            if (rounds == nullptr)
                return;
            // The editor goes before the rounds after it move: it saves its round by its place in the set.
            CloseLevelEditor();
            rounds->InsertRound(position, nullptr);
            if (CPlayfield* playfield = GetPlayfield())
                playfield->m_RoundIndex = position;
            OpenLevelEditor();
        });
        // Selects the new round in whichever window is registered once the step is over.
        if (g_RoundSetEditor != nullptr)
            g_RoundSetEditor->SelectRound(position);
    });
}

// Copying leaves the set unchanged, so it needs no editability check.
void CRoundSetEditorWindow::CopyRound() {
    CRoundSet* set = GetEditedRoundSet();
    const int selected = GetSelectedRound();
    if (set == nullptr || selected < 0 || selected >= set->GetRoundCount())
        return;
    if (CObject* round = set->GetRound(selected))
        if (CObjectClipboard* clipboard = GetObjectClipboard())
            clipboard->CopyObject(round);
}

void CRoundSetEditorWindow::CopyAllRounds() {
    CRoundSet* set = GetEditedRoundSet();
    if (set != nullptr)
        if (CObjectClipboard* clipboard = GetObjectClipboard())
            clipboard->CopyObject(set);
}

void CRoundSetEditorWindow::PasteRounds() {
    CRoundSet* set = GetEditedRoundSet();
    CObjectClipboard* clipboard = GetObjectClipboard();
    if (RefuseUnlessEditable() || set == nullptr || clipboard == nullptr)
        return;
    // Only a single round or a whole set can be pasted. Anything else stops here, before any
    // deferred work.
    const bool round = clipboard->CanPaste(CBrickLayout::SGetClassInfo());
    const bool rounds = clipboard->CanPaste(CRoundSet::SGetClassInfo());
    if (!round && !rounds)
        return;
    const int selected = GetSelectedRound();
    const int position = selected >= 0 ? selected : set->GetRoundCount();
    Later([position] {
        WithWindowDetached([position] {
            // The set and the clipboard are fetched again, since either may have changed before
            // the deferred step runs.
            CRoundSet* target = GetEditedRoundSet();
            CObjectClipboard* board = GetObjectClipboard();
            if (target == nullptr || board == nullptr)
                return;
            CObject* pasted = board->PasteObject(false);
            if (pasted == nullptr)
                return;
            CloseLevelEditor();
            int count = 0;
            if (pasted->IsKindOf(CBrickLayout::SGetClassInfo())) {
                // A single pasted round goes into the set as it is.
                target->InsertRound(position, pasted);
                count = 1;
            } else if (pasted->IsKindOf(CRoundSet::SGetClassInfo())) {
                auto* source = static_cast<CRoundSet*>(pasted);
                // Each round of a pasted set is duplicated and inserted in order. Pasting 3 rounds
                // at position 2 places them at 2, 3 and 4. The pasted set itself is then deleted.
                for (int i = 0; i < source->GetRoundCount(); ++i)
                    if (CObject* copy = source->GetRound(i) != nullptr ? source->GetRound(i)->Duplicate() : nullptr) {
                        target->InsertRound(position + count, copy);
                        ++count;
                    }
                delete pasted;
            } else {
                delete pasted;
            }
            CPlayfield* playfield = GetPlayfield();
            // The editor opens at the first pasted round only when something was inserted.
            if (playfield != nullptr && count > 0)
                playfield->m_RoundIndex = position;
            OpenLevelEditor();
        });
        if (g_RoundSetEditor != nullptr)
            g_RoundSetEditor->SelectRound(position);
    });
}

void CRoundSetEditorWindow::ConfirmDeleteRound() {
    CRoundSet* set = GetEditedRoundSet();
    if (RefuseUnlessEditable() || set == nullptr || GetSelectedRound() < 0)
        return;
    // A set always keeps at least one round, so deleting the only round is refused with a message.
    if (set->GetRoundCount() < 2) {
        auto* box = new CJMessageBox(this, CJString("Cannot Delete"),
                                     CJString("You must add at least one other level before you can delete this one."));
        CJFrameWindow::SetTransparent(box, false);
        ShowModal(box, kPlaceCentered);
        return;
    }
    CJWindow* screen = GetMainScreenWindow();
    auto* box = new CJMessageBox(
        screen != nullptr ? screen : this, CJString("Delete Round"),
        CJString("Are you sure you want to permanently delete this round?  Deleting a round can not be undone."),
        nullptr, CJString("Cancel"));
    CJFrameWindow::SetTransparent(box, false);
    box->AddButton(CJString("Delete Permanently"), new CObjectFunctionCommand<CRoundSetEditorWindow>(
                                                       this, &CRoundSetEditorWindow::DeleteSelectedRound));
    // The confirmation goes on top of the main screen as a modal box when there is one, otherwise
    // it is shown modally over this window.
    if (screen != nullptr) {
        box->SetModal(true);
        screen->AddChildOnTop(box, kPlaceCentered);
    } else {
        ShowModal(box, kPlaceCentered);
    }
}

void CRoundSetEditorWindow::DeleteSelectedRound() {
    CRoundSet* set = GetEditedRoundSet();
    const int selected = GetSelectedRound();
    // Checked here and again inside the deferred step, because the set may change in between.
    if (!m_Editable || set == nullptr || selected < 0 || selected >= set->GetRoundCount() || set->GetRoundCount() < 2)
        return;
    Later([selected] {
        WithWindowDetached([selected] {
            CRoundSet* rounds = GetEditedRoundSet();
            if (rounds == nullptr || selected >= rounds->GetRoundCount() || rounds->GetRoundCount() < 2)
                return;
            const int current = CurrentRoundIndex();
            // The editor lets go of its round before any round goes.
            CloseLevelEditor();
            rounds->RemoveRound(selected);
            // Keeps the editor on a valid round. With current 3, deleting round 1 gives 2. With
            // current 4 as the last of 5, deleting it leaves 4 rounds, so selected equals the
            // count and the editor moves to 3.
            int next = current;
            if (selected < current)
                next = current - 1;
            else if (selected == current)
                next = selected == rounds->GetRoundCount() ? current - 1 : current;
            SetCurrentRoundIndex(std::max(next, 0));
            OpenLevelEditor();
        });
    });
}

// ---------- input

bool CRoundSetEditorWindow::KeyPressed(int key) {
    const bool shift = IsShiftDown();
    // Shift+Up and Shift+Down reorder, Enter opens the selected round, and Escape closes the
    // window. Every other key goes to the frame window.
    if (key == kKeyUp && shift) {
        MoveUp();
        return true;
    }
    if (key == kKeyDown && shift) {
        MoveDown();
        return true;
    }
    if (key == kKeyEnter) {
        OpenSelectedRound();
        return true;
    }
    if (key == kKeyEscape) {
        RequestClose();
        return true;
    }
    return CJFrameWindow::KeyPressed(key);
}

int CRoundSetEditorWindow::OnChildNotify(CJWindow* child, int code) {
    // Using a list row opens that round, the same as the Edit button.
    if (child == m_List && code == kNotifyUsed) {
        OpenSelectedRound();
        return 0;
    }
    return CJFrameWindow::OnChildNotify(child, code);
}

// ---------- the editor's command

void CBrickLayoutEditorWindow::OpenRoundSetEditor() {
    // Only one round-set window can exist at a time.
    if (g_RoundSetEditor != nullptr)
        return;
    // Saves the editor's round before the new window takes its snapshot of the set.
    SaveRoundIfChanged();
    auto* window = new CRoundSetEditorWindow(this);
    window->SetModal(true);
    AddChildOnTop(window, kPlaceCentered);
}
