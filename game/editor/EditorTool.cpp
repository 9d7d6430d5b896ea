// The editor tool base: a transparent window laid over the whole level editor.
#include "game/editor/EditorTool.h"

#include "game/editor/BrickLayoutEditorWindow.h"

CEditorTool::CEditorTool(CBrickLayoutEditorWindow* editor, const char* name)
    : CJWindow(editor, name), m_pEditor(editor) {
    SetTransparent(true);
    SetPositionAndSize(0, 0, kToolExtent, kToolExtent);
}

CEditorTool::~CEditorTool() = default;

bool CEditorTool::Activate() {
    OnSelectionChanged();
    return true;
}

void CEditorTool::Deactivate() {}

void CEditorTool::OnSelectionChanged() {}

bool CEditorTool::EditsSelection() const {
    return false;
}

bool CEditorTool::CanUndoStep(bool) const {
    return false;
}

bool CEditorTool::UndoStep(bool) {
    return false;
}

bool CEditorTool::MouseDown(int button, const CIntPoint& point) {
    const bool handled = CJWindow::MouseDown(button, point);
    // A press the tool keeps holds the mouse until its release (going back now would drop the capture).
    if (GetCaptureMask() == 0)
        GoBehindPanels();
    return handled;
}

bool CEditorTool::MouseUp(int button, const CIntPoint& point) {
    const bool handled = CJWindow::MouseUp(button, point);
    if (GetCaptureMask() == 0)
        GoBehindPanels();
    return handled;
}

void CEditorTool::GoBehindPanels() {
    if (CJWindow* parent = GetParent(); parent != nullptr && parent->GetBackChild() != this)
        parent->SendChildToBack(this);
}
