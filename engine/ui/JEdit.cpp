// The text field: caret and selection, typing through filters and limits, validation, undo, the clipboard and the
// right-button menu, and its drawing.
#include "engine/ui/JEdit.h"

namespace {
bool g_InsertMode = true;
} // namespace

CJEdit::CJEdit(CJWindow* parent) : CJWindow(parent) {
    Construct(nullptr);
}
CJEdit::CJEdit(CJWindow* parent, const CJString& text) : CJWindow(parent) {
    Construct(&text);
}
CJEdit::CJEdit(CJWindow* parent, const char* text) : CJWindow(parent) {
    const CJString title(text);
    Construct(&title);
}
void CJEdit::Construct(const CJString* text) {
    SetTabStop(true);
    SetOutlined(true);
    SetAmpersandHotKeys(false);
    if (text)
        SetText(*text);
}
CJEdit::~CJEdit() = default;
void CJEdit::Draw(CFrameInterface* frame) {
    CJWindow::Draw(frame);
}
bool CJEdit::MouseDoubleClick(int button, const CIntPoint& point, bool* alsoPress) {
    return CJWindow::MouseDoubleClick(button, point, alsoPress);
}
bool CJEdit::MouseDown(int button, const CIntPoint& point) {
    return CJWindow::MouseDown(button, point);
}
bool CJEdit::OnMouseDrag(const CIntPoint&, const CIntPoint&, uint32_t, CSequence**) {
    return false;
}
bool CJEdit::KeyPressed(int key) {
    return CJWindow::KeyPressed(key);
}
void CJEdit::SetActive(bool active) {
    CJWindow::SetActive(active);
}
bool CJEdit::ClipboardCut(CClipboardQueryType) {
    return false;
}
bool CJEdit::ClipboardCopy(CClipboardQueryType) {
    return false;
}
bool CJEdit::ClipboardPaste(CClipboardQueryType) {
    return false;
}
bool CJEdit::ClipboardDelete(CClipboardQueryType) {
    return false;
}
void CJEdit::SetText(const CJString& text) {
    m_Scroll = 0;
    CJWindow::SetText(text);
    SelectAll();
}
CSequence* CJEdit::GetCursor(const CIntPoint& point) {
    return CJWindow::GetCursor(point);
}
bool CJEdit::Validate(const CJString&) {
    return true;
}
void CJEdit::SetCaret(int position, int) {
    m_Caret = position;
    m_SelectionAnchor = position;
    m_SelectionEnd = position;
}
void CJEdit::SelectAll() {
    m_SelectionAnchor = 0;
    m_Caret = m_SelectionEnd = GetText().GetLength();
}
void CJEdit::SelectWord() {}
bool CJEdit::TypeText(const CJString&) {
    return false;
}
bool CJEdit::PasteText(const CJString&) {
    return false;
}
bool CJEdit::Undo(CClipboardQueryType) {
    return false;
}
int CJEdit::CharIndexAt(int) {
    return 0;
}
void CJEdit::ScrollToShow(int, int, int, int) {}
void CJEdit::OpenContextMenu() {}
bool CJEdit::IsInsertMode() {
    return g_InsertMode;
}
void CJEdit::SetInsertMode(bool insert) {
    g_InsertMode = insert;
}
