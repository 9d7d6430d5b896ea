// CEditorMenuCommands is the level editor's command table: every entry of the menu bar at the top of the tool
// palette, in menu order, with its shortcut key, its enabling rule and its action on the editor window. The bar is
// built from the table, so a command that lands later fills in its row's action and nothing else changes; a row
// without an action stays greyed.
#pragma once

#include <cstdint>
#include <vector>

class CBrickLayoutEditorWindow;
class CJMenuBar;

using EditorMenuAction = void (*)(CBrickLayoutEditorWindow& editor);
using EditorMenuQuery = bool (*)(CBrickLayoutEditorWindow& editor);

struct CEditorMenuEntry {
    const char* m_Menu = nullptr;
    // Null: a separator.
    const char* m_Text = nullptr;
    // The toolkit's shortcut key code: a character, or 13 Enter, 7 PgUp, 5 Home, 14 End, 15 PgDn.
    int m_Shortcut = 0;
    // Null: the command is not available in this build and its entry stays greyed.
    EditorMenuAction m_Action = nullptr;
    // Null: always enabled (given an action).
    EditorMenuQuery m_Enabled = nullptr;
    // Shown only while the game's "Browsers" feature is on.
    bool m_BrowsersOnly = false;
};

class CEditorMenuCommands {
public:
    // The tip of an entry whose command this build does not have.
    static const char* const kNotAvailableTip;

    // The menus, left to right.
    static const std::vector<const char*>& GetMenuNames();
    static const std::vector<CEditorMenuEntry>& GetTable();
    static const CEditorMenuEntry* Find(const char* menu, const char* text);
    // Whether the entry is enabled on the editor now (the menu greys it otherwise, and its shortcut does nothing).
    static bool IsEnabled(const CEditorMenuEntry& entry, CBrickLayoutEditorWindow& editor);
    // Fills the bar with the pull-down menus of the table, each entry's command bound to the editor.
    static void Build(CJMenuBar* bar, CBrickLayoutEditorWindow* editor, bool browsers);

    // ---- enabling rules ----
    static bool HasSelection(CBrickLayoutEditorWindow& editor);
    static bool CanUndo(CBrickLayoutEditorWindow& editor);
    static bool CanRedo(CBrickLayoutEditorWindow& editor);
    static bool HasBrick(CBrickLayoutEditorWindow& editor);
    static bool CanModifyAndBrick(CBrickLayoutEditorWindow& editor);
    static bool CanModifyAndSeveral(CBrickLayoutEditorWindow& editor);
    static bool CanModifyAndSeveralBricks(CBrickLayoutEditorWindow& editor);

    // ---- actions of this file ----
    static void HideSelected(CBrickLayoutEditorWindow& editor);
    static void ShowAllHidden(CBrickLayoutEditorWindow& editor);
    static void SelectAll(CBrickLayoutEditorWindow& editor);
    static void InvertSelection(CBrickLayoutEditorWindow& editor);
    static void SelectSameName(CBrickLayoutEditorWindow& editor);
    static void SelectSameStyle(CBrickLayoutEditorWindow& editor);
    static void SelectSameType(CBrickLayoutEditorWindow& editor);
    static void SelectSamePlugIns(CBrickLayoutEditorWindow& editor);
    static void SelectSameTint(CBrickLayoutEditorWindow& editor);
    static void SelectBadChangeTo(CBrickLayoutEditorWindow& editor);
    static void SelectChangeSelfToInvisible(CBrickLayoutEditorWindow& editor);
    static void RemoveAllPlugIns(CBrickLayoutEditorWindow& editor);
    static void AutoselectStarfishType(CBrickLayoutEditorWindow& editor);
    static void GroupSelectedDecorations(CBrickLayoutEditorWindow& editor);
    static void UngroupSelectedGroup(CBrickLayoutEditorWindow& editor);
    // "New Shape" and "New Decal": refused (and noted) when the round may not be modified; without an active
    // decoration layer the user is told and nothing is made.
    static void NewShape(CBrickLayoutEditorWindow& editor);
    static void NewDecal(CBrickLayoutEditorWindow& editor);
    static void MoveToBackgroundLayer(CBrickLayoutEditorWindow& editor);
    static void MoveToCanvasLayer(CBrickLayoutEditorWindow& editor);
};
