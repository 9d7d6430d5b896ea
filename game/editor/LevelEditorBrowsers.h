// The asset browsers as the level editor opens them: the list browser, the image browser over the frame list, the
// asset-dependency browser and the overlay page editor, each on top of the editor and only while the game offers
// its browsers.
#pragma once

class CBrickLayoutEditorWindow;

void OpenAssetDependencyBrowserFromEditor(CBrickLayoutEditorWindow& editor);
void OpenListBrowserFromEditor(CBrickLayoutEditorWindow& editor);
void OpenImageBrowserFromEditor(CBrickLayoutEditorWindow& editor);
void OpenFooEditorFromEditor(CBrickLayoutEditorWindow& editor);
// The game's answer for "Browsers".
bool AreEditorBrowsersOffered();
