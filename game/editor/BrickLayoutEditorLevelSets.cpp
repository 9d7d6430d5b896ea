// The level editor's level-set commands: choosing, creating, renaming or deleting the player's own level sets,
// and sharing the selected one with the catalog service. Both first save the round being edited, since the
// windows they open may switch to another set or send this one's file.
#include "engine/files/FileListList.h"
#include "engine/object/Command.h"
#include "game/editor/BrickLayoutEditorWindow.h"
#include "game/menus/SelectRoundSetMenu.h"
#include "game/online/SubmitLevelSetWindow.h"
#include "game/play/Playfield.h"
#include "game/progress/RoundSet.h"

namespace {

void SaveEditedRound(bool canModify) {
    CPlayfield* playfield = GetPlayfield();
    CRoundSet* set = GetSelectedRoundSet();
    if (!canModify || playfield == nullptr || set == nullptr || playfield->m_RoundIndex < 0 ||
        playfield->m_RoundIndex >= set->GetRoundCount())
        return;
    if (CObject* holder = set->GetFileHoldingRound(playfield->m_RoundIndex))
        SaveObject(holder);
}

} // namespace

void CBrickLayoutEditorWindow::SelectCreateLevelSet() {
    SaveEditedRound(CanModify());
    ClearSelection();
    // The editor reopens on the first round of whichever set is chosen (or made).
    OpenSelectRoundSetMenuForEditor(GetParent(), new CFunctionLParamCommand<unsigned>(&SwitchEditorToRound, 0u));
}

void CBrickLayoutEditorWindow::ShareLevelSet() {
    SaveEditedRound(CanModify());
    ClearSelection();
    OpenSubmitLevelSetWindow(GetParent());
}
