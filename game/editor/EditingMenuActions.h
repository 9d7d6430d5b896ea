// The editing commands as the level editor's menu rows call them: each action and enabling rule takes the editor
// window, so that the command table can name them directly.
#pragma once

// A forward declaration is enough, since every function takes the editor by reference.
class CBrickLayoutEditorWindow;

// Holds only static functions taking the editor by reference, so each converts to the plain
// function pointer a table row holds: void for actions, bool for enabling rules.
struct CEditingMenuActions {
    // Open the clipboard view and the scrap book for the editor.
    static void ViewClipboard(CBrickLayoutEditorWindow& editor);
    static void OpenScrapBook(CBrickLayoutEditorWindow& editor);

    // The paste actions. Each Can function below is the enabling rule of one or more of them, as
    // paired in the menu table.
    static void PasteBrickName(CBrickLayoutEditorWindow& editor);
    static void PasteBrickRotation(CBrickLayoutEditorWindow& editor);
    static void PasteBrickScale(CBrickLayoutEditorWindow& editor);
    static void PasteTint(CBrickLayoutEditorWindow& editor);
    static void PasteChangeToStyle(CBrickLayoutEditorWindow& editor);
    static void PasteReplacementPlugIns(CBrickLayoutEditorWindow& editor);
    static void PasteAppendPlugIns(CBrickLayoutEditorWindow& editor);
    static void PasteShapeStyle(CBrickLayoutEditorWindow& editor);
    static bool CanPasteName(CBrickLayoutEditorWindow& editor);
    static bool CanPasteBrickValues(CBrickLayoutEditorWindow& editor);
    static bool CanPasteChangeTo(CBrickLayoutEditorWindow& editor);
    static bool CanPastePlugIns(CBrickLayoutEditorWindow& editor);
    static bool CanPasteShapeStyle(CBrickLayoutEditorWindow& editor);

    // Its row is enabled only while a brick is selected.
    static void SelectReferencesToThis(CBrickLayoutEditorWindow& editor);

    // Alignment, spacing, order and flips of the selection; their rows' rules decide which of them
    // need several selected objects.
    static void AlignLeft(CBrickLayoutEditorWindow& editor);
    static void AlignRight(CBrickLayoutEditorWindow& editor);
    static void AlignCenterHorizontally(CBrickLayoutEditorWindow& editor);
    static void AlignTop(CBrickLayoutEditorWindow& editor);
    static void AlignBottom(CBrickLayoutEditorWindow& editor);
    static void AlignCenterVertically(CBrickLayoutEditorWindow& editor);
    static void SpaceEvenly(CBrickLayoutEditorWindow& editor);
    static void BringForward(CBrickLayoutEditorWindow& editor);
    static void BringToFront(CBrickLayoutEditorWindow& editor);
    static void SendToBack(CBrickLayoutEditorWindow& editor);
    static void SendBackward(CBrickLayoutEditorWindow& editor);
    static void AutomaticZSort(CBrickLayoutEditorWindow& editor);
    static void FlipHorizontally(CBrickLayoutEditorWindow& editor);
    static void FlipVertically(CBrickLayoutEditorWindow& editor);
};
