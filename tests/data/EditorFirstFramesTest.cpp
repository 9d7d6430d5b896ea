// The level editor's first frames over the bundled data, in the game's own process: the handles' pictures are read
// while the editor opens, and its first frame does not leave the whole screen to be drawn again by the next one.
#include "engine/frames/SequenceList.h"
#include "game/editor/BrickLayoutEditorWindow.h"
#include "game/editor/RotateAndScaleTool.h"
#include "game/editor/RotateAndScaleToolOptions.h"
#include "game/menus/CarombleMainMenu.h"
#include "game/play/Playfield.h"
#include "tests/data/InProcessGame.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

using namespace in_process_game;

namespace {

// The game's process: the editor opened over a game that has drawn, as from the options.
void OpenTheEditor(const std::string& folder) {
    CCaromble* game = StartGame(folder);
    Check(GetCurrentMainMenu() != nullptr, "the main menu");
    GetCurrentMainMenu()->Close();
    game->Update(1.0f / 60.0f);
    game->Present();
    game->GetPlayfield()->m_RoundIndex = 0;
    OpenLevelEditor();
    Check(GetCurrentLevelEditor() != nullptr, "the level editor opens");
    CRotateAndScaleToolOptions* options = GetRotateAndScaleToolOptions();
    Check(options != nullptr, "the rotate-and-scale tool's options");
    int pictures = 0;
    for (int i = 0; i < kRotateAndScaleHandleCount; ++i) {
        CRotateAndScaleToolHandleOptions* handle = options->GetHandle(i);
        if (handle == nullptr || handle->m_Image <= 0)
            continue;
        Check(GetSequenceList().IsItemLoaded(handle->m_Image), "a handle's picture is read as the editor opens", i);
        ++pictures;
    }
    Check(pictures > 0, "the handles have pictures");
    // The opening leaves the whole screen to be drawn; the first frame draws it and leaves nothing more.
    Check(game->GetPendingInvalidation().Width() > 0, "the opening leaves the screen to be drawn");
    game->Update(1.0f / 60.0f);
    game->Present();
    const CIntRect& left = game->GetPendingInvalidation();
    Record("left to draw after the first frame", static_cast<long>(left.Width()) * left.Height());
    game->Update(1.0f / 60.0f);
    game->Present();
    std::_Exit(0);
}

} // namespace

TEST(EditorFirstFrames, HandlePicturesAreReadAsTheEditorOpensAndTheFirstFrameLeavesNothingToRedraw) {
    const CChildGameRun run =
        RunGameInChild("CAROMBLE_EDITOR_FIRST_FRAMES_FOLDER", "caromble-editor-first-frames", OpenTheEditor);
    EXPECT_NE(run.m_Results.find("left to draw after the first frame 0\n"), std::string::npos) << run.m_Results;
}
