// The level editor's small services: the object editor over the editor window (opening it on the right object and
// owner, keeping it on the selected object, keeping it after an undo), the hosts the object editor and the script
// target picker call back into, and unique brick names.
#include "engine/editors/ObjectEditor.h"
#include "game/bricks/BrickBase.h"
#include "game/bricks/BrickLayout.h"
#include "game/bricks/BrickStyleSheet.h"
#include "game/editor/BrickLayoutEditorWindow.h"
#include "game/editor/LevelEditorPickHost.h"
#include "game/play/Playfield.h"
#include "game/progress/RoundSet.h"

namespace {

CBrickLayout* EditedRound() {
    CPlayfield* playfield = GetPlayfield();
    return playfield != nullptr ? playfield->GetCurrentRound() : nullptr;
}

} // namespace

void CBrickLayoutEditorWindow::InstallEditorHosts(bool install) {
    if (install) {
        SetObjectEditorHost(this);
        if (m_PickHost == nullptr)
            m_PickHost = new CLevelEditorPickHost(this);
        SetScriptTargetPickHost(m_PickHost);
        return;
    }
    // The picker and the object editor call back into this window while they close.
    if (m_PickWindow != nullptr) {
        CJWindow* picker = m_PickWindow;
        m_PickWindow = nullptr;
        picker->Close();
    }
    CloseCurrentObjectEditor();
    if (GetScriptTargetPickHost() == m_PickHost)
        SetScriptTargetPickHost(nullptr);
    if (GetObjectEditorHost() == this)
        SetObjectEditorHost(nullptr);
    delete m_PickHost;
    m_PickHost = nullptr;
}

void CBrickLayoutEditorWindow::OpenObjectEditor(CObject* object, CObject* owner) {
    ::OpenObjectEditor(this, object, owner, true);
}

void CBrickLayoutEditorWindow::FollowSelectionWithObjectEditor() {
    CObjectEditor* current = GetCurrentObjectEditor();
    if (current == nullptr)
        return;
    CObject* object = m_Selection.GetCount() == 1 ? GetFirstSelectedObject() : nullptr;
    if (object != nullptr && object == current->GetObject())
        return;
    CloseCurrentObjectEditor();
    if (object == nullptr)
        return;
    auto* editor = new CObjectEditor(this, object, EditedRound(), false);
    AddChild(editor, kPlaceNone);
}

void CBrickLayoutEditorWindow::EditSelectedObject() {
    if (!HasSelection())
        return;
    OpenObjectEditor(GetFirstSelectedObject(), EditedRound());
}

void CBrickLayoutEditorWindow::EditCurrentRoundProperties() {
    CBrickLayout* round = EditedRound();
    CPlayfield* playfield = GetPlayfield();
    if (round == nullptr || playfield == nullptr)
        return;
    CObject* owner = nullptr;
    if (CRoundSet* set = GetSelectedRoundSet())
        if (playfield->m_RoundIndex >= 0 && playfield->m_RoundIndex < set->GetRoundCount())
            owner = set->GetFileHoldingRound(playfield->m_RoundIndex);
    OpenObjectEditor(round, owner != nullptr ? owner : round);
}

void CBrickLayoutEditorWindow::EditBrickStyleSheet(int32_t style) {
    CBrickStyleSheetArray& styles = GetBrickStyleSheetArray();
    if (style < 0 || style >= styles.GetCount())
        return;
    CObject* sheet = styles.GetObject(style);
    OpenObjectEditor(sheet, sheet);
}

void CBrickLayoutEditorWindow::EditRoundSetProperties() {
    if (CRoundSet* set = GetSelectedRoundSet())
        OpenObjectEditor(set, set);
}

void CBrickLayoutEditorWindow::MakeObjectNameUnique(CBrickBase* brick) {
    CBrickLayout* round = EditedRound();
    if (brick == nullptr || round == nullptr)
        return;
    brick->m_Name = round->MakeUniqueBrickName(brick->m_Name);
}

int CBrickLayoutEditorWindow::GetObjectEditorBrickIndex() const {
    CObjectEditor* current = GetCurrentObjectEditor();
    CBrickLayout* round = EditedRound();
    if (current == nullptr || round == nullptr || current->GetObject() == nullptr)
        return -1;
    if (current->GetObject() == round)
        return -2;
    for (int i = 0; i < round->GetBrickCount(); ++i)
        if (round->GetBrick(i) == current->GetObject())
            return i;
    return -1;
}

void CBrickLayoutEditorWindow::FollowUndoWithObjectEditor(int brickIndex) {
    CBrickLayout* round = EditedRound();
    // The step cleared the selection, which closed the object editor: the round itself is shown again.
    if (brickIndex == -2) {
        EditCurrentRoundProperties();
        return;
    }
    if (brickIndex < 0 || round == nullptr)
        return;
    // The step replaced the round's bricks: the shown one is gone, its copy stands at the same index.
    CloseCurrentObjectEditor();
    if (brickIndex >= round->GetBrickCount())
        return;
    CBrickBase* brick = round->GetBrick(brickIndex);
    if (brick == nullptr)
        return;
    SelectObject(::kBrickLayer, brick, false);
    OpenObjectEditor(brick, round);
}
