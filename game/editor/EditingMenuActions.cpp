// The editing commands' menu actions: thin calls into the editor window's commands and the clipboard windows.
#include "game/editor/EditingMenuActions.h"

#include "game/editor/BrickLayoutEditorWindow.h"
#include "game/editor/ScrapBookWindow.h"

using E = CBrickLayoutEditorWindow;

// Each action forwards to one editor method or clipboard window; the rule for when it may run sits
// in the menu table, not here.
void CEditingMenuActions::ViewClipboard(E& editor) {
    OpenClipboardView(&editor);
}

// The global-scope qualifier is needed because, unqualified, the name would find this member
// itself.
void CEditingMenuActions::OpenScrapBook(E& editor) {
    ::OpenScrapBook(&editor);
}

void CEditingMenuActions::PasteBrickName(E& editor) {
    editor.PasteBrickName();
}

// Rotation, scale and tint share one paste method, chosen by the value kind passed.
void CEditingMenuActions::PasteBrickRotation(E& editor) {
    editor.PasteBrickValue(kPasteRotation);
}

void CEditingMenuActions::PasteBrickScale(E& editor) {
    editor.PasteBrickValue(kPasteScale);
}

void CEditingMenuActions::PasteTint(E& editor) {
    editor.PasteBrickValue(kPasteTint);
}

void CEditingMenuActions::PasteChangeToStyle(E& editor) {
    editor.PasteChangeToStyle();
}

// false here and true in PasteAppendPlugIns choose replacing or appending.
void CEditingMenuActions::PasteReplacementPlugIns(E& editor) {
    editor.PastePlugIns(false);
}

void CEditingMenuActions::PasteAppendPlugIns(E& editor) {
    editor.PastePlugIns(true);
}

void CEditingMenuActions::PasteShapeStyle(E& editor) {
    editor.PasteShapeStyle();
}

// These Can functions are the enabling rules the menu table pairs with the paste rows.
bool CEditingMenuActions::CanPasteName(E& editor) {
    return editor.CanPasteBrickName();
}

bool CEditingMenuActions::CanPasteBrickValues(E& editor) {
    return editor.CanPasteBrickValues();
}

bool CEditingMenuActions::CanPasteChangeTo(E& editor) {
    return editor.CanPasteChangeToStyle();
}

bool CEditingMenuActions::CanPastePlugIns(E& editor) {
    return editor.CanPastePlugIns();
}

bool CEditingMenuActions::CanPasteShapeStyle(E& editor) {
    return editor.CanPasteShapeStyle();
}

void CEditingMenuActions::SelectReferencesToThis(E& editor) {
    editor.SelectAllWithReferencesToThis();
}

// The six alignments share AlignSelection and differ only in the edge or centre passed.
void CEditingMenuActions::AlignLeft(E& editor) {
    editor.AlignSelection(kAlignLeft);
}

void CEditingMenuActions::AlignRight(E& editor) {
    editor.AlignSelection(kAlignRight);
}

void CEditingMenuActions::AlignCenterHorizontally(E& editor) {
    editor.AlignSelection(kAlignCenterHorizontal);
}

void CEditingMenuActions::AlignTop(E& editor) {
    editor.AlignSelection(kAlignTop);
}

void CEditingMenuActions::AlignBottom(E& editor) {
    editor.AlignSelection(kAlignBottom);
}

void CEditingMenuActions::AlignCenterVertically(E& editor) {
    editor.AlignSelection(kAlignCenterVertical);
}

void CEditingMenuActions::SpaceEvenly(E& editor) {
    editor.SpaceEvenly();
}

// The four order changes share ChangeOrder and are told apart by the step passed.
void CEditingMenuActions::BringForward(E& editor) {
    editor.ChangeOrder(kBringForward);
}

void CEditingMenuActions::BringToFront(E& editor) {
    editor.ChangeOrder(kBringToFront);
}

void CEditingMenuActions::SendToBack(E& editor) {
    editor.ChangeOrder(kSendToBack);
}

void CEditingMenuActions::SendBackward(E& editor) {
    editor.ChangeOrder(kSendBackward);
}

void CEditingMenuActions::AutomaticZSort(E& editor) {
    editor.AutomaticZSort();
}

// The flips check nothing here; their rows' rule asks for a selection.
void CEditingMenuActions::FlipHorizontally(E& editor) {
    editor.FlipHorizontally();
}

void CEditingMenuActions::FlipVertically(E& editor) {
    editor.FlipVertically();
}
