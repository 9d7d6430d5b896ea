// The level editor's command table and the commands of the "Edit", "Select" and "Decorations" menus that work on
// the selection and the round as a whole: hiding and showing, selecting by a shared property, the plug-in and
// starfish resets, grouping decorations and moving them between the background and the canvas layer.
#include "game/editor/EditorMenuCommands.h"
#include "game/editor/LevelEditorBrowsers.h"

#include "engine/editors/ObjectEditor.h"
#include "engine/files/File.h"
#include "engine/object/Command.h"
#include "engine/object/Diagnostics.h"
#include "engine/object/TimedCommandList.h"
#include "engine/object/Undo.h"
#include "engine/ui/JMenu.h"
#include "engine/ui/ScreenWindow.h"
#include "game/bricks/BrickBase.h"
#include "game/bricks/BrickChangeArea.h"
#include "game/bricks/BrickLayout.h"
#include "game/bricks/LevelCaps.h"
#include "game/editor/BrickLayoutEditorWindow.h"
#include "game/editor/BrickLayoutEditorWindowServices.h"
#include "game/editor/EditingMenuActions.h"
#include "game/editor/EditorTool.h"
#include "game/editor/LayerList.h"
#include "game/play/Playfield.h"
#include "game/play/ProgressLink.h"
#include "game/play/Sprite.h"
#include "game/play/ViewOffset.h"
#include "game/plugins/BrickPlugInChangeBrick.h"
#include "game/scenery/Decal.h"
#include "game/scenery/Decoration.h"
#include "game/scenery/DecorationSet.h"
#include "game/scenery/DecorationShape.h"

#include <algorithm>
#include <cstring>

namespace {

// The playfield's current round, or null without a playfield.
CBrickLayout* Round() {
    CPlayfield* playfield = GetPlayfield();
    return playfield != nullptr ? playfield->GetCurrentRound() : nullptr;
}

// The background layer maps to the round's decoration set and the canvas art layer to its
// projected set. Any other layer, a missing set or an object that is not a decoration set gives
// null.
CDecorationSet* DecorationSet(int32_t layer) {
    CBrickLayout* round = Round();
    if (round == nullptr)
        return nullptr;
    CObject* set = layer == kBackgroundLayer ? round->m_DecorationSet
                                             : (layer == kCanvasArtLayer ? round->m_ProjectedDecorationSet : nullptr);
    return set != nullptr && set->IsKindOf(CDecorationSet::SGetClassInfo()) ? static_cast<CDecorationSet*>(set)
                                                                            : nullptr;
}

// The bricks of the playfield's brick sprites that are not hidden in the editor, in sprite order.
std::vector<CBrickBase*> VisibleBricks() {
    // Empty without a playfield.
    std::vector<CBrickBase*> bricks;
    CPlayfield* playfield = GetPlayfield();
    if (playfield == nullptr)
        return bricks;
    CSpriteList& sprites = playfield->GetBricks();
    for (size_t i = 0; i < sprites.GetCount(); ++i) {
        CSprite* sprite = sprites.GetAt(i);
        // Sprites that carry no brick are skipped.
        CBrickBase* brick = sprite != nullptr ? GetBrickOfSprite(sprite) : nullptr;
        if (brick != nullptr && !brick->m_EditorHidden)
            bricks.push_back(brick);
    }
    return bricks;
}

// Test play and leaving the editor destroy the editor window: they wait until the input walk is over.
void TestPlayNow() {
    // Looks up whichever editor is current when the queued command runs, not the one the menu
    // belonged to.
    if (CBrickLayoutEditorWindow* editor = GetCurrentLevelEditor())
        editor->TestPlay(false);
}

void TestPlayWithMarkersNow() {
    if (CBrickLayoutEditorWindow* editor = GetCurrentLevelEditor())
        editor->TestPlay(true);
}

void ExitEditorNow() {
    if (CBrickLayoutEditorWindow* editor = GetCurrentLevelEditor())
        editor->ExitEditor();
}

// Queues the function on the timed command list instead of calling it while the menu is still
// being handled.
void Later(void (*function)()) {
    GetTimedCommandList().Add(new CFunctionCommand(function), 0.0f, 1);
}

// The editor passed is ignored; the deferred function finds the current one itself.
void TestPlay(CBrickLayoutEditorWindow&) {
    Later(&TestPlayNow);
}

void TestPlayWithMarkers(CBrickLayoutEditorWindow&) {
    Later(&TestPlayWithMarkersNow);
}

void Exit(CBrickLayoutEditorWindow&) {
    Later(&ExitEditorNow);
}

// Any object editor already open is closed before the one for the selection opens.
void EditBrickProperties(CBrickLayoutEditorWindow& editor) {
    CloseCurrentObjectEditor();
    editor.EditSelectedObject();
}

void Undo(CBrickLayoutEditorWindow& editor) {
    editor.Undo();
}

void Redo(CBrickLayoutEditorWindow& editor) {
    editor.Redo();
}

// The clipboard commands go to the root screen window, which hands them to the window in front.
CJWindow* Root(CBrickLayoutEditorWindow& editor) {
    // Falls back to the editor window itself when it has no root.
    CJWindow* root = editor.GetRootWindow();
    return root != nullptr ? root : &editor;
}

// All four clipboard rows pass the perform flag and carry no enabling rule of their own.
void Cut(CBrickLayoutEditorWindow& editor) {
    Root(editor)->ClipboardCut(CJWindow::kClipboardPerform);
}

void Copy(CBrickLayoutEditorWindow& editor) {
    Root(editor)->ClipboardCopy(CJWindow::kClipboardPerform);
}

void Paste(CBrickLayoutEditorWindow& editor) {
    Root(editor)->ClipboardPaste(CJWindow::kClipboardPerform);
}

void Delete(CBrickLayoutEditorWindow& editor) {
    Root(editor)->ClipboardDelete(CJWindow::kClipboardPerform);
}

// Thin forwards to the editor's round-set, round and weight editors.
void EditLevelList(CBrickLayoutEditorWindow& editor) {
    editor.OpenRoundSetEditor();
}

void EditLevelSetProperties(CBrickLayoutEditorWindow& editor) {
    editor.EditRoundSetProperties();
}

void EditLevelProperties(CBrickLayoutEditorWindow& editor) {
    editor.EditCurrentRoundProperties();
}

void DisplayPowerUpWeights(CBrickLayoutEditorWindow& editor) {
    editor.OpenPowerUpWeightEditor();
}

// Only a tutorial index above 0 is displayed; 0 or a negative result does nothing.
void QuickStart(CBrickLayoutEditorWindow&) {
    CProgressLink& progress = GetProgressLink();
    const int index = progress.FindTutorial("Editor");
    if (index > 0)
        progress.DisplayTutorial(index, true);
}

// Our own pages of the game's data, handed to the desktop's opener as a path (never through a shell line).
void OpenDocumentBesideProgram(const char* name) {
    // On failure a line is logged and nothing more happens here.
    const std::string path = MakeShippedDataPath(name);
    if (!OpenWithShell(path.c_str())) {
        CJString problem;
        problem.Format("Could not open the document \"%s\".", path.c_str());
        LogProblem(problem.GetText());
    }
}

void SelectCreateLevelSet(CBrickLayoutEditorWindow& editor) {
    editor.SelectCreateLevelSet();
}

void ShareLevelSet(CBrickLayoutEditorWindow& editor) {
    editor.ShareLevelSet();
}

// Both documentation rows open a file by name through OpenDocumentBesideProgram.
void EditorDocumentation(CBrickLayoutEditorWindow&) {
    OpenDocumentBesideProgram("Editor_Documentation.htm");
}

void GameDocumentation(CBrickLayoutEditorWindow&) {
    OpenDocumentBesideProgram("readme.htm");
}

using Rules = CEditorMenuCommands;

// A menu entry's command: the table row's action on the editor, asked through the row's rule.
class CEditorMenuCommand : public CCommand {
public:
    CEditorMenuCommand(CBrickLayoutEditorWindow* editor, const CEditorMenuEntry* entry)
        : m_Editor(editor), m_Entry(entry) {}

    // Execute asks the rule again, so a shortcut on a disabled row, or on a row without an action,
    // does nothing.
    void Execute() override {
        if (CanExecute())
            m_Entry->m_Action(*m_Editor);
    }
    bool CanExecute() override { return CEditorMenuCommands::IsEnabled(*m_Entry, *m_Editor); }
    // True for a row without an action or with a rule, and false for a row with an action and no
    // rule. Example: Cut answers false and Undo answers true; a missing command also answers true,
    // and its CanExecute then says false.
    bool HasCanExecuteQuery() override { return m_Entry->m_Action == nullptr || m_Entry->m_Enabled != nullptr; }

private:
    CBrickLayoutEditorWindow* m_Editor;
    const CEditorMenuEntry* m_Entry;
};

// An entry whose command this build lacks says so when the pointer rests on it.
class CEditorMenuItem : public CJTextMenuItem {
public:
    // The row's text, a command bound to the row and the row's shortcut code make up the item; the
    // row pointer is kept for the hover check.
    CEditorMenuItem(CJWindow* menu, CBrickLayoutEditorWindow* editor, const CEditorMenuEntry* entry)
        : CJTextMenuItem(menu, CJString(entry->m_Text), new CEditorMenuCommand(editor, entry), entry->m_Shortcut),
          m_Entry(entry) {}

    // A row without an action shows the not-available tip and reports the hover as handled,
    // instead of the normal behaviour.
    bool OnMouseOver(const CIntPoint& point) override {
        if (m_Entry->m_Action != nullptr)
            return CJTextMenuItem::OnMouseOver(point);
        ShowToolTip(1, CJString(CEditorMenuCommands::kNotAvailableTip));
        return true;
    }

private:
    const CEditorMenuEntry* m_Entry;
};

} // namespace

// Shown by CEditorMenuItem while the pointer rests on a row without an action.
const char* const CEditorMenuCommands::kNotAvailableTip = "This command is not part of this version of the editor.";

// Build makes one title per name in this order; a row whose menu name is not listed never appears.
const std::vector<const char*>& CEditorMenuCommands::GetMenuNames() {
    static const std::vector<const char*> names = {"File", "Edit", "Select", "Align", "Decorations", "Help"};
    return names;
}

// A row whose action is null would belong to a command this build does not have: it would be shown greyed.
const std::vector<CEditorMenuEntry>& CEditorMenuCommands::GetTable() {
    // Fields in order: menu, text (null for a separator), shortcut code, action, enabling rule and
    // a browsers-only flag. The separator before the browser rows is flagged too, so it goes with
    // them when browsers are off. Menu items keep pointers into this function-local static, which
    // lives until the program ends.
    static const std::vector<CEditorMenuEntry> table = {
        {"File", "Select/Create Level Set", 0, &SelectCreateLevelSet},
        {"File", nullptr},
        {"File", "Share LevelSet", 0, &ShareLevelSet},
        {"File", nullptr},
        {"File", "Test Play Level (&F6&)", 0, &TestPlay},
        {"File", "Test Play Level with markers (&F7&)", 0, &TestPlayWithMarkers},
        {"File", nullptr, 0, nullptr, nullptr, true},
        {"File", "Asset Dependency Browser", 0, &OpenAssetDependencyBrowserFromEditor, nullptr, true},
        {"File", "List Browser", 'L', &OpenListBrowserFromEditor, nullptr, true},
        {"File", "Image Browser", 'B', &OpenImageBrowserFromEditor, nullptr, true},
        {"File", "Foo Editor", 0, &OpenFooEditorFromEditor, nullptr, true},
        {"File", nullptr},
        {"File", "Exit", 0, &Exit},

        {"Edit", "Edit Brick Properties", 13, &EditBrickProperties, &Rules::HasSelection},
        {"Edit", nullptr},
        {"Edit", "Undo &Ctrl+Z&", 0, &Undo, &Rules::CanUndo},
        {"Edit", "Redo &Ctrl+Y&", 0, &Redo, &Rules::CanRedo},
        {"Edit", nullptr},
        {"Edit", "Cut &Ctrl+X&", 0, &Cut},
        {"Edit", "Copy &Ctrl+C&", 0, &Copy},
        {"Edit", "Paste &Ctrl+V&", 0, &Paste},
        {"Edit", "Delete &Del&", 0, &Delete},
        {"Edit", "View Clipboard", 0, &CEditingMenuActions::ViewClipboard},
        {"Edit", "Open Scrap Book", 0, &CEditingMenuActions::OpenScrapBook},
        {"Edit", nullptr},
        {"Edit", "Hide Selected Bricks and Decorations", 'H', &Rules::HideSelected, &Rules::HasSelection},
        {"Edit", "Show All Hidden Bricks and Decorations", 'W', &Rules::ShowAllHidden},
        {"Edit", nullptr},
        {"Edit", "Paste Brick Name", 'V', &CEditingMenuActions::PasteBrickName, &CEditingMenuActions::CanPasteName},
        {"Edit", "Paste Brick Rotation", 0, &CEditingMenuActions::PasteBrickRotation,
         &CEditingMenuActions::CanPasteBrickValues},
        {"Edit", "Paste Brick Scale", 0, &CEditingMenuActions::PasteBrickScale,
         &CEditingMenuActions::CanPasteBrickValues},
        {"Edit", "Paste Tint", 'C', &CEditingMenuActions::PasteTint, &CEditingMenuActions::CanPasteBrickValues},
        {"Edit", "Paste Replacement Change To Style ", '=', &CEditingMenuActions::PasteChangeToStyle,
         &CEditingMenuActions::CanPasteChangeTo},
        {"Edit", "Paste Replacement Plug-Ins ", '+', &CEditingMenuActions::PasteReplacementPlugIns,
         &CEditingMenuActions::CanPastePlugIns},
        {"Edit", "Paste Append Plug-Ins ", 0, &CEditingMenuActions::PasteAppendPlugIns,
         &CEditingMenuActions::CanPastePlugIns},
        {"Edit", "Remove All Plug-Ins ", 0, &Rules::RemoveAllPlugIns, &Rules::CanModifyAndBrick},
        {"Edit", "Autoselect Starfish Type", 0, &Rules::AutoselectStarfishType, &Rules::HasBrick},
        {"Edit", nullptr},
        {"Edit", "Edit Level List", '`', &EditLevelList},
        {"Edit", "Edit Properties of Level Set", '1', &EditLevelSetProperties},
        {"Edit", nullptr},
        {"Edit", "Edit Level Properties", 'M', &EditLevelProperties},
        {"Edit", "Display Power-Up Weight", 0, &DisplayPowerUpWeights},

        {"Select", "All", 'A', &Rules::SelectAll},
        {"Select", "Invert Selection", 0, &Rules::InvertSelection},
        {"Select", nullptr},
        {"Select", "All With Same Name", 'N', &Rules::SelectSameName, &Rules::HasBrick},
        {"Select", "All With Same Brick Style", 'S', &Rules::SelectSameStyle, &Rules::HasBrick},
        {"Select", "All With Same Brick Type", 'T', &Rules::SelectSameType, &Rules::HasBrick},
        {"Select", "All With Same Plug-Ins", 'I', &Rules::SelectSamePlugIns, &Rules::HasBrick},
        {"Select", "All With Same Tint", 'O', &Rules::SelectSameTint, &Rules::HasBrick},
        {"Select", "All With Bad Change To", 0, &Rules::SelectBadChangeTo},
        {"Select", "All With Change Self To Invisible", 0, &Rules::SelectChangeSelfToInvisible},
        {"Select", nullptr},
        {"Select", "All With References to This", 'R', &CEditingMenuActions::SelectReferencesToThis, &Rules::HasBrick},

        {"Align", "Align Left", '4', &CEditingMenuActions::AlignLeft, &Rules::CanModifyAndSeveral},
        {"Align", "Align Right", '6', &CEditingMenuActions::AlignRight, &Rules::CanModifyAndSeveral},
        {"Align", "Align Center", 0, &CEditingMenuActions::AlignCenterHorizontally, &Rules::CanModifyAndSeveral},
        {"Align", nullptr},
        {"Align", "Align Top", '8', &CEditingMenuActions::AlignTop, &Rules::CanModifyAndSeveral},
        {"Align", "Align Bottom", '2', &CEditingMenuActions::AlignBottom, &Rules::CanModifyAndSeveral},
        {"Align", "Align Center", '5', &CEditingMenuActions::AlignCenterVertically, &Rules::CanModifyAndSeveral},
        {"Align", nullptr},
        {"Align", "Space Evenly", 'E', &CEditingMenuActions::SpaceEvenly, &Rules::CanModifyAndSeveralBricks},
        {"Align", nullptr},
        {"Align", "Bring Forward", 7, &CEditingMenuActions::BringForward, &Rules::HasSelection},
        {"Align", "Bring To Front", 5, &CEditingMenuActions::BringToFront, &Rules::HasSelection},
        {"Align", "Send To Back", 14, &CEditingMenuActions::SendToBack, &Rules::HasSelection},
        {"Align", "Send Backward", 15, &CEditingMenuActions::SendBackward, &Rules::HasSelection},
        {"Align", "Automatic Z sort", 'Z', &CEditingMenuActions::AutomaticZSort, &Rules::CanModifyAndBrick},
        {"Align", nullptr},
        {"Align", "Flip Horizontally (Mirror)", 'F', &CEditingMenuActions::FlipHorizontally, &Rules::HasSelection},
        {"Align", "Flip Vertically", 0, &CEditingMenuActions::FlipVertically, &Rules::HasSelection},

        {"Decorations", "New Shape", 'Q', &Rules::NewShape},
        {"Decorations", "New Decal", 'E', &Rules::NewDecal},
        {"Decorations", "Paste Shape Style", 0, &CEditingMenuActions::PasteShapeStyle,
         &CEditingMenuActions::CanPasteShapeStyle},
        {"Decorations", "Group Selected Decorations", 'G', &Rules::GroupSelectedDecorations},
        {"Decorations", "Ungroup Selected Group", 'U', &Rules::UngroupSelectedGroup},
        {"Decorations", "Move To Background Layer", 0, &Rules::MoveToBackgroundLayer},
        {"Decorations", "Move To Canvas Projection Layer", 0, &Rules::MoveToCanvasLayer},

        {"Help", "Quick Start - Editor Basics", 0, &QuickStart},
        {"Help", "Editor Documentation", 0, &EditorDocumentation},
        {"Help", "Game Documentation", 0, &GameDocumentation},
    };
    return table;
}

// Separators are passed over. The first row whose menu and text match exactly, case included, is
// returned; null when none does.
const CEditorMenuEntry* CEditorMenuCommands::Find(const char* menu, const char* text) {
    for (const CEditorMenuEntry& entry : GetTable())
        if (entry.m_Text != nullptr && std::strcmp(entry.m_Menu, menu) == 0 && std::strcmp(entry.m_Text, text) == 0)
            return &entry;
    return nullptr;
}

// A row without an action is disabled whatever its rule says; a row without a rule is enabled
// whenever it has an action.
bool CEditorMenuCommands::IsEnabled(const CEditorMenuEntry& entry, CBrickLayoutEditorWindow& editor) {
    return entry.m_Action != nullptr && (entry.m_Enabled == nullptr || entry.m_Enabled(editor));
}

// The whole table is walked once per menu, so each pull-down holds its rows in table order. When
// browsers is false, rows flagged browsers-only, separators included, are left out.
void CEditorMenuCommands::Build(CJMenuBar* bar, CBrickLayoutEditorWindow* editor, bool browsers) {
    for (const char* name : GetMenuNames()) {
        auto* title = new CJTextMenuItem(bar, CJString(name));
        bar->AddItem(title);
        auto* menu = new CJPullDownMenu(bar);
        for (const CEditorMenuEntry& entry : GetTable()) {
            if (std::strcmp(entry.m_Menu, name) != 0 || (entry.m_BrowsersOnly && !browsers))
                continue;
            if (entry.m_Text == nullptr) {
                menu->AddSeparator();
                continue;
            }
            menu->AddItem(new CEditorMenuItem(menu, editor, &entry));
        }
        title->SetSubMenu(menu, false);
    }
}

// ---------- enabling rules

bool CEditorMenuCommands::HasSelection(CBrickLayoutEditorWindow& editor) {
    return editor.HasSelection();
}

// A current tool's own undo step counts first, so Undo is offered while the tool has one even if
// the round's undo list is empty; CanRedo asks the same question with true.
bool CEditorMenuCommands::CanUndo(CBrickLayoutEditorWindow& editor) {
    if (editor.GetCurrentTool() != nullptr && editor.GetCurrentTool()->CanUndoStep(false))
        return true;
    CBrickLayout* round = Round();
    // Without a round, only the tool's step can enable it.
    return round != nullptr && round->GetUndoList()->CanUndo();
}

bool CEditorMenuCommands::CanRedo(CBrickLayoutEditorWindow& editor) {
    if (editor.GetCurrentTool() != nullptr && editor.GetCurrentTool()->CanUndoStep(true))
        return true;
    CBrickLayout* round = Round();
    return round != nullptr && round->GetUndoList()->CanRedo();
}

// A selection of decorations only has no first brick, so the brick rows are disabled.
bool CEditorMenuCommands::HasBrick(CBrickLayoutEditorWindow& editor) {
    return editor.GetFirstSelectedBrick() != nullptr;
}

bool CEditorMenuCommands::CanModifyAndBrick(CBrickLayoutEditorWindow& editor) {
    return editor.CanModify() && HasBrick(editor);
}

// Counts objects of any kind, so one brick and one decoration are enough.
bool CEditorMenuCommands::CanModifyAndSeveral(CBrickLayoutEditorWindow& editor) {
    return editor.CanModify() && editor.GetSelection().GetCount() > 1;
}

// Counting stops at two bricks. Example: decoration, brick, brick gives 2 and enables Space
// Evenly; decoration, brick gives 1 and does not.
bool CEditorMenuCommands::CanModifyAndSeveralBricks(CBrickLayoutEditorWindow& editor) {
    if (!editor.CanModify())
        return false;
    int bricks = 0;
    const CSelectedObjects& selection = editor.GetSelection();
    for (int32_t i = 0; i < selection.GetCount() && bricks < 2; ++i) {
        CObject* object = selection.GetObjectAt(i);
        if (object != nullptr && object->IsKindOf(CBrickBase::SGetClassInfo()))
            ++bricks;
    }
    return bricks > 1;
}

// ---------- hiding and showing

void CEditorMenuCommands::HideSelected(CBrickLayoutEditorWindow& editor) {
    // Bricks are hidden through their editor flag and decorations through m_Shown; other selected
    // objects are left as they are. The selection is then cleared, so no hidden object stays
    // selected.
    const CSelectedObjects& selection = editor.GetSelection();
    for (int32_t i = 0; i < selection.GetCount(); ++i) {
        CObject* object = selection.GetObjectAt(i);
        if (object == nullptr)
            continue;
        if (object->IsKindOf(CBrickBase::SGetClassInfo()))
            static_cast<CBrickBase*>(object)->m_EditorHidden = true;
        else if (object->IsKindOf(CDecoration::SGetClassInfo()))
            static_cast<CDecoration*>(object)->m_Shown = false;
    }
    editor.ClearSelection();
    editor.RefreshAfterChange(false);
    editor.OnSelectionChanged();
}

void CEditorMenuCommands::ShowAllHidden(CBrickLayoutEditorWindow& editor) {
    // Afterwards exactly the objects that were hidden are selected. Bricks are read from the round
    // itself, because VisibleBricks leaves hidden ones out.
    editor.ClearSelection();
    CSelectedObjects shown;
    if (CBrickLayout* round = Round())
        for (int i = 0; i < round->GetBrickCount(); ++i)
            if (CBrickBase* brick = round->GetBrick(i); brick != nullptr && brick->m_EditorHidden) {
                brick->m_EditorHidden = false;
                editor.SelectObject(kBrickLayer, brick, true);
            }
    // Decorations of both layers are unhidden and selected under their own layer.
    for (int32_t layer : {kBackgroundLayer, kCanvasArtLayer})
        if (CDecorationSet* set = DecorationSet(layer))
            for (int32_t i = 0; i < set->GetCount(); ++i)
                if (CDecoration* decoration = set->GetAt(i); decoration != nullptr && !decoration->m_Shown) {
                    decoration->m_Shown = true;
                    editor.SelectObject(layer, decoration, true);
                }
    editor.RefreshAfterChange(true);
    editor.OnSelectionChanged();
}

// ---------- selecting

void CEditorMenuCommands::SelectAll(CBrickLayoutEditorWindow& editor) {
    // Hidden bricks and decorations are left out, so Select All never reaches hidden objects.
    editor.ClearSelection();
    for (CBrickBase* brick : VisibleBricks())
        editor.SelectObject(kBrickLayer, brick, true);
    for (int32_t layer : {kBackgroundLayer, kCanvasArtLayer})
        if (CDecorationSet* set = DecorationSet(layer))
            for (int32_t i = 0; i < set->GetCount(); ++i)
                if (CDecoration* decoration = set->GetAt(i); decoration != nullptr && decoration->m_Shown)
                    editor.SelectObject(layer, decoration, true);
    editor.OnSelectionChanged();
}

void CEditorMenuCommands::InvertSelection(CBrickLayoutEditorWindow& editor) {
    // Toggles each visible brick and shown decoration; hidden objects keep whatever selection
    // state they had.
    for (CBrickBase* brick : VisibleBricks()) {
        if (editor.IsSelected(brick))
            editor.DeselectObject(brick);
        else
            editor.SelectObject(kBrickLayer, brick, true);
    }
    for (int32_t layer : {kBackgroundLayer, kCanvasArtLayer})
        if (CDecorationSet* set = DecorationSet(layer))
            for (int32_t i = 0; i < set->GetCount(); ++i) {
                CDecoration* decoration = set->GetAt(i);
                if (decoration == nullptr || !decoration->m_Shown)
                    continue;
                if (editor.IsSelected(decoration))
                    editor.DeselectObject(decoration);
                else
                    editor.SelectObject(layer, decoration, true);
            }
    editor.OnSelectionChanged();
}

namespace {

// Collects the visible bricks that pass the test, in sprite order, and hands them to the editor as
// one brick-layer selection.
template <typename Match> void SelectMatching(CBrickLayoutEditorWindow& editor, Match match) {
    std::vector<CBrickBase*> found;
    for (CBrickBase* brick : VisibleBricks())
        if (match(*brick))
            found.push_back(brick);
    editor.SelectObjects(found, kBrickLayer);
}

// Looks only at the direct children of the brick's plug-in set; a change-self-after-delay plug-in
// with change-to style 0 makes the brick match.
bool HasChangeSelfToInvisible(CBrickBase& brick) {
    CBrickPlugInSimultaneous& plugIns = brick.GetPlugIns();
    for (uint32_t i = 0; i < plugIns.GetChildCount(); ++i) {
        CBrickPlugIn* plugIn = plugIns.GetChild(i);
        if (plugIn != nullptr && plugIn->IsKindOf(CBrickPlugInChangeSelfAfterDelay::SGetClassInfo()) &&
            static_cast<CBrickPlugInChangeSelfAfterDelay*>(plugIn)->m_ChangeToStyle == 0)
            return true;
    }
    return false;
}

} // namespace

void CEditorMenuCommands::SelectSameName(CBrickLayoutEditorWindow& editor) {
    // The first selected brick is the reference; with none the command does nothing, and the
    // reference always matches itself.
    const CBrickBase* reference = editor.GetFirstSelectedBrick();
    if (reference == nullptr)
        return;
    const CJString name = reference->m_Name;
    SelectMatching(editor, [&](CBrickBase& brick) { return brick.m_Name.Compare(name) == 0; });
}

void CEditorMenuCommands::SelectSameStyle(CBrickLayoutEditorWindow& editor) {
    const CBrickBase* reference = editor.GetFirstSelectedBrick();
    if (reference == nullptr)
        return;
    const int32_t style = reference->GetStyleSheetIndex();
    SelectMatching(editor, [&](CBrickBase& brick) { return brick.GetStyleSheetIndex() == style; });
}

void CEditorMenuCommands::SelectSameType(CBrickLayoutEditorWindow& editor) {
    const CBrickBase* reference = editor.GetFirstSelectedBrick();
    if (reference == nullptr)
        return;
    // The class must be the same exactly, so a brick of a derived class does not match its base.
    CClassInfo* type = reference->GetClassInfo();
    SelectMatching(editor, [&](CBrickBase& brick) { return brick.GetClassInfo() == type; });
}

void CEditorMenuCommands::SelectSamePlugIns(CBrickLayoutEditorWindow& editor) {
    CBrickBase* reference = editor.GetFirstSelectedBrick();
    if (reference == nullptr)
        return;
    // Plug-in sets are compared with IsEqual against the reference's own set.
    CBrickPlugInSimultaneous* plugIns = &reference->GetPlugIns();
    SelectMatching(editor, [&](CBrickBase& brick) { return brick.GetPlugIns().IsEqual(*plugIns); });
}

void CEditorMenuCommands::SelectSameTint(CBrickLayoutEditorWindow& editor) {
    const CBrickBase* reference = editor.GetFirstSelectedBrick();
    if (reference == nullptr)
        return;
    const CColor tint = reference->m_Tint;
    // All four channels must be exactly equal.
    SelectMatching(editor, [&](CBrickBase& brick) {
        return brick.m_Tint.m_Red == tint.m_Red && brick.m_Tint.m_Green == tint.m_Green &&
               brick.m_Tint.m_Blue == tint.m_Blue && brick.m_Tint.m_Alpha == tint.m_Alpha;
    });
}

void CEditorMenuCommands::SelectBadChangeTo(CBrickLayoutEditorWindow& editor) {
    // The selection is cleared first, so afterwards only change-area bricks with change-to style 0
    // are selected.
    editor.ClearSelection();
    SelectMatching(editor, [](CBrickBase& brick) {
        return brick.IsKindOf(CBrickChangeArea::SGetClassInfo()) &&
               static_cast<CBrickChangeArea&>(brick).m_ChangeToStyle == 0;
    });
}

void CEditorMenuCommands::SelectChangeSelfToInvisible(CBrickLayoutEditorWindow& editor) {
    editor.ClearSelection();
    SelectMatching(editor, [](CBrickBase& brick) { return HasChangeSelfToInvisible(brick); });
}

// ---------- plug-ins

void CEditorMenuCommands::RemoveAllPlugIns(CBrickLayoutEditorWindow& editor) {
    // Checked here as well as by the row. The undo checkpoint is taken before any plug-in set is
    // cleared and the snapshot after the refresh, so one undo step restores all of them.
    if (!CanModifyAndBrick(editor))
        return;
    AddUndoCheckpoint("RemoveAllPlugInsCheckpoint", "");
    for (CBrickBase* brick : editor.GetSelectedBricks()->m_pSelectedBrickArray)
        brick->SetPlugIns(nullptr);
    editor.RefreshAfterChange(true);
    TakeUndoSnapshot();
}

void CEditorMenuCommands::AutoselectStarfishType(CBrickLayoutEditorWindow& editor) {
    // Each selected brick's whole property tree is walked, so nested starfish plug-ins change as
    // well.
    for (CBrickBase* brick : editor.GetSelectedBricks()->m_pSelectedBrickArray)
        SetStarfishTypeAutomaticInTree(brick);
    editor.RefreshAfterChange(true);
}

// ---------- decoration groups and layers

void CEditorMenuCommands::GroupSelectedDecorations(CBrickLayoutEditorWindow& editor) {
    // When the round may not be modified, the editor's refusal is shown and nothing changes.
    if (!editor.CanModify()) {
        editor.RefuseEdit();
        return;
    }
    // Each layer with a selected decoration gains a group, one decoration more for the level's cap.
    CLevelCounts added;
    // One pass counts before anything moves. A layer counts once however many of its decorations
    // are selected, so selections in both layers ask the cap for 2.
    for (int32_t layer : {kBackgroundLayer, kCanvasArtLayer}) {
        const CDecorationSet* set = DecorationSet(layer);
        if (set == nullptr)
            continue;
        for (int32_t i = 0; i < set->GetCount(); ++i)
            if (set->GetAt(i) != nullptr && editor.IsSelected(set->GetAt(i))) {
                ++added.m_Decorations;
                break;
            }
    }
    // When the cap refuses, nothing is grouped and the selection stays as it was.
    if (editor.RefuseOverLevelCap(added, "The decorations were not grouped."))
        return;
    for (int32_t layer : {kBackgroundLayer, kCanvasArtLayer}) {
        CDecorationSet* set = DecorationSet(layer);
        if (set == nullptr)
            continue;
        auto* group = new CDecorationGroup;
        // Walking backwards keeps the indices still to visit valid while decorations are removed,
        // and InsertFront restores their original order inside the group: a then b in the set stay
        // a then b in the group.
        for (int32_t i = set->GetCount() - 1; i >= 0; --i) {
            CDecoration* decoration = set->GetAt(i);
            if (decoration == nullptr || !editor.IsSelected(decoration))
                continue;
            editor.DeselectObject(decoration);
            set->Remove(decoration);
            group->InsertFront(decoration);
        }
        // A layer without selected decorations gets no group.
        if (group->GetCount() == 0) {
            delete group;
            continue;
        }
        // The group goes to the end of the set, on top of the layer's others, and is selected in
        // place of its members.
        set->Add(group);
        editor.SelectObject(layer, group, true);
    }
    editor.RefreshAfterChange(true);
    editor.OnSelectionChanged();
}

void CEditorMenuCommands::UngroupSelectedGroup(CBrickLayoutEditorWindow& editor) {
    if (!editor.CanModify()) {
        editor.RefuseEdit();
        return;
    }
    const CSelectedObjects& selection = editor.GetSelection();
    // The selection changes inside the loop as children are selected and groups deselected; a
    // record past its current end is skipped.
    for (int32_t record = selection.GetCount() - 1; record >= 0; --record) {
        if (record >= selection.GetCount())
            continue;
        CObject* object = selection.GetObjectAt(record);
        if (object == nullptr || !object->IsKindOf(CDecorationGroup::SGetClassInfo()))
            continue;
        auto* group = static_cast<CDecorationGroup*>(object);
        // The record's layer tells which set holds the group.
        const int32_t layer = selection.GetInfo(record)->m_Layer;
        CDecorationSet* set = DecorationSet(layer);
        if (set == nullptr)
            continue;
        // The group's index in its set; a group not found there is left alone.
        int32_t index = -1;
        for (int32_t i = 0; i < set->GetCount(); ++i)
            if (set->GetAt(i) == group)
                index = i;
        if (index < 0)
            continue;
        // Each child, taken from the end, is appended and rotated into the group's index, so the
        // children end up in their own order where the group was. Example: set [A, G, B] with
        // children [x, y]: y gives [A, y, G, B], x gives [A, x, y, G, B], and removing G leaves
        // [A, x, y, B].
        while (CDecoration* child = group->TakeLast()) {
            set->Add(child);
            std::rotate(set->m_Decorations.begin() + index, set->m_Decorations.end() - 1, set->m_Decorations.end());
            editor.SelectObject(layer, child, true);
        }
        editor.DeselectObject(group);
        set->Remove(group);
        delete group;
    }
    editor.RefreshAfterChange(true);
    editor.OnSelectionChanged();
}

namespace {

// A new decoration with its default values goes to the layer the decoration-layer rule names, at the centre of the
// screen as the level is scrolled, on top of the layer's others, and becomes the only selected object.
void AddNewDecoration(CBrickLayoutEditorWindow& editor, CDecoration* (*make)()) {
    if (!editor.CanModify()) {
        editor.RefuseEdit();
        return;
    }
    // A negative layer from the rule, or a layer without a set, adds nothing.
    const int32_t layer = GetNewDecorationLayer(&editor);
    CDecorationSet* set = layer >= 0 ? DecorationSet(layer) : nullptr;
    if (set == nullptr)
        return;
    CJWindow* screen = editor.GetRootWindow();
    // Half the root window's size, or the editor's when there is no root, shifted by the
    // playfield's view offset: 800 by 600 gives (400, 300) before the offset.
    CIntPoint centre{(screen != nullptr ? screen->GetWidth() : editor.GetWidth()) / 2,
                     (screen != nullptr ? screen->GetHeight() : editor.GetHeight()) / 2};
    if (CPlayfield* playfield = GetPlayfield())
        playfield->GetViewOffset()->ApplyTo(centre);
    CDecoration* decoration = make();
    // Defaults are set before counting, so the cap sees the decoration as it will be added; a
    // refused one is deleted.
    decoration->SetDefaults();
    CLevelCounts added;
    CountDecoration(decoration, added);
    if (editor.RefuseOverLevelCap(added, "The decoration was not added.")) {
        delete decoration;
        return;
    }
    decoration->m_Position = CFPoint(static_cast<float>(centre.x), static_cast<float>(centre.y));
    set->Add(decoration);
    editor.SelectObject(layer, decoration, false);
    editor.RefreshAfterChange(true);
}

// Selected decorations not found in the source layer are passed over, so those already in the
// target stay where they are; moved ones go to the end of the target.
void MoveSelectedDecorations(CBrickLayoutEditorWindow& editor, int32_t from, int32_t to) {
    if (!editor.CanModify()) {
        editor.RefuseEdit();
        return;
    }
    CDecorationSet* source = DecorationSet(from);
    CDecorationSet* target = DecorationSet(to);
    if (source == nullptr || target == nullptr)
        return;
    const CSelectedObjects& selection = editor.GetSelection();
    for (int32_t i = 0; i < selection.GetCount(); ++i) {
        CObject* object = selection.GetObjectAt(i);
        if (object == nullptr || !object->IsKindOf(CDecoration::SGetClassInfo()))
            continue;
        auto* decoration = static_cast<CDecoration*>(object);
        // Remove's result tells whether the decoration was in the source.
        if (!source->Remove(decoration))
            continue;
        target->Add(decoration);
        // Later commands look for the decoration in the layer its record names.
        selection.GetInfo(i)->m_Layer = to;
    }
    editor.RefreshAfterChange(true);
}

} // namespace

// New Shape and New Decal differ only in the decoration the factory makes.
void CEditorMenuCommands::NewShape(CBrickLayoutEditorWindow& editor) {
    AddNewDecoration(editor, []() -> CDecoration* { return new CDecorationShape; });
}

void CEditorMenuCommands::NewDecal(CBrickLayoutEditorWindow& editor) {
    AddNewDecoration(editor, []() -> CDecoration* { return new CDecal; });
}

// The layer pairs are fixed: canvas art to background here, background to canvas art below.
void CEditorMenuCommands::MoveToBackgroundLayer(CBrickLayoutEditorWindow& editor) {
    MoveSelectedDecorations(editor, kCanvasArtLayer, kBackgroundLayer);
}

void CEditorMenuCommands::MoveToCanvasLayer(CBrickLayoutEditorWindow& editor) {
    MoveSelectedDecorations(editor, kBackgroundLayer, kCanvasArtLayer);
}
