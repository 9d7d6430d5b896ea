// The level editor's level-set commands: choosing, creating, renaming or deleting the player's own level sets,
// and sharing the selected one with the catalog service. Both first save the round being edited when it changed,
// since the windows they open may switch to another set or send this one's file.
#include "engine/object/Command.h"
#include "game/editor/BrickLayoutEditorWindow.h"
#include "game/menus/SelectRoundSetMenu.h"
#include "game/online/SubmitLevelSetWindow.h"

void CBrickLayoutEditorWindow::SelectCreateLevelSet() {
    SaveRoundIfChanged();
    ClearSelection();
    // The editor reopens on the first round of whichever set is chosen (or made).
    OpenSelectRoundSetMenuForEditor(GetParent(), new CFunctionLParamCommand<unsigned>(&SwitchEditorToRound, 0u));
}

void CBrickLayoutEditorWindow::ShareLevelSet() {
    SaveRoundIfChanged();
    ClearSelection();
    OpenSubmitLevelSetWindow(GetParent());
}
