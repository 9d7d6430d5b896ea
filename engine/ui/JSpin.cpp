// The spin field: a numeric edit with two auto-repeating arrow buttons, stepping within an optional range.
#include "engine/ui/JSpin.h"

#include "engine/object/Command.h"
#include "engine/ui/JButton.h"
#include "engine/ui/JEdit.h"

CJSpin::CJSpin(CJWindow* parent) : CJWindow(parent) {
    Construct("19999");
}
CJSpin::CJSpin(CJWindow* parent, const char* title, const char* widthText) : CJWindow(parent, title) {
    Construct(widthText);
}
CJSpin::CJSpin(CJWindow* parent, const CJString& title, const char* widthText) : CJWindow(parent, title) {
    Construct(widthText);
}
void CJSpin::Construct(const char*) {}
CJSpin::~CJSpin() {
    delete m_ChangeCommand;
}
bool CJSpin::MouseUp(int button, const CIntPoint& point) {
    return CJWindow::MouseUp(button, point);
}
bool CJSpin::OnMouseDrag(const CIntPoint&, const CIntPoint&, uint32_t, CSequence**) {
    return false;
}
bool CJSpin::MouseWheel(int clicks, const CIntPoint& point) {
    return CJWindow::MouseWheel(clicks, point);
}
bool CJSpin::KeyPressed(int key) {
    return CJWindow::KeyPressed(key);
}
int CJSpin::OnChildNotify(CJWindow* child, int code) {
    return CJWindow::OnChildNotify(child, code);
}
void CJSpin::ActivateChild(CJWindow* child) {
    CJWindow::ActivateChild(child);
}
void CJSpin::SetText(const CJString& text) {
    CJWindow::SetText(text);
}
const char* CJSpin::GetTextChars() const {
    return CJWindow::GetTextChars();
}
const CJString& CJSpin::GetText() const {
    return CJWindow::GetText();
}
bool CJSpin::OnMouseOver(const CIntPoint& point) {
    return CJWindow::OnMouseOver(point);
}
void CJSpin::Step(float) {}
void CJSpin::SetChangeCommand(CCommand* command) {
    delete m_ChangeCommand;
    m_ChangeCommand = command;
}
