// The level editor's side of a script target pick.
#include "game/editor/LevelEditorPickHost.h"

#include "game/bricks/BrickBase.h"
#include "game/editor/BrickLayoutEditorWindow.h"

#include <vector>

// The editor window is the window the picker works over.
CJWindow* CLevelEditorPickHost::GetPickSource() {
    return m_Editor;
}

void CLevelEditorPickHost::BeginPickLayer(CJWindow* picker) {
    m_Editor->BeginPickLayer(picker);
}

void CLevelEditorPickHost::EndPickLayer() {
    m_Editor->EndPickLayer();
}

// Copied into a std::vector for the editor's call; the bricks are always selected on the brick
// layer.
void CLevelEditorPickHost::SelectObjects(const CDynamicArray<CBrickBase*>& bricks) {
    std::vector<CBrickBase*> list;
    for (size_t i = 0; i < bricks.GetCount(); ++i)
        list.push_back(bricks[i]);
    m_Editor->SelectObjects(list, ::kBrickLayer);
}

// Appends without clearing out, and skips selected objects that are not bricks, such as
// decorations.
void CLevelEditorPickHost::GetSelectedBricks(CDynamicArray<CBrickBase*>& out) {
    const CSelectedObjects& selection = m_Editor->GetSelection();
    for (int32_t i = 0; i < selection.GetCount(); ++i) {
        CObject* object = selection.GetObjectAt(i);
        if (object != nullptr && object->IsKindOf(CBrickBase::SGetClassInfo()))
            out.Append(static_cast<CBrickBase*>(object));
    }
}

void CLevelEditorPickHost::MakeObjectNameUnique(CBrickBase* brick) {
    m_Editor->MakeObjectNameUnique(brick);
}
