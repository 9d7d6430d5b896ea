// The level editor's openers of the asset browsers.
#include "game/editor/LevelEditorBrowsers.h"

#include "engine/editors/AssetDependencyBrowserWindow.h"
#include "engine/editors/FooEditFrame.h"
#include "engine/editors/ImageBrowserFrameWindow.h"
#include "engine/editors/ListBrowserWindow.h"
#include "engine/object/Property.h"
#include "game/editor/BrickLayoutEditorWindow.h"

// Every opener below does nothing when the game answers false for the "Browsers" feature.
bool AreEditorBrowsersOffered() {
    return QueryGameFeature("Browsers");
}

// Each opener passes the editor window to the browser's open call; with browsers not offered the
// call is skipped entirely and nothing is shown.
void OpenAssetDependencyBrowserFromEditor(CBrickLayoutEditorWindow& editor) {
    if (AreEditorBrowsersOffered())
        OpenAssetDependencyBrowser(&editor);
}

void OpenListBrowserFromEditor(CBrickLayoutEditorWindow& editor) {
    if (AreEditorBrowsersOffered())
        OpenListBrowser(&editor);
}

void OpenImageBrowserFromEditor(CBrickLayoutEditorWindow& editor) {
    if (AreEditorBrowsersOffered())
        OpenImageBrowser(&editor);
}

void OpenFooEditorFromEditor(CBrickLayoutEditorWindow& editor) {
    if (AreEditorBrowsersOffered())
        OpenFooEditor(&editor);
}
