// A set of the maker's own in a copy that players play, made and shared through the level editor as a maker does it.
// From it, the level-set selector's Select on a bundled set opens the bundled set's first round, which is then
// test-played and left: no file of the build's data is written on the way, thumbnails and checksums included (the
// build's data carries them), and nothing of the maker's set is lost. "Share LevelSet" refuses a set whose levels
// lack their rings, naming them, and keeps Submit greyed.
#include "engine/app/Keyboard.h"
#include "engine/editors/NumberSpinPropertyEditor.h"
#include "engine/editors/ObjectEditor.h"
#include "engine/files/File.h"
#include "engine/object/Property.h"
#include "engine/ui/JButton.h"
#include "engine/ui/JEdit.h"
#include "engine/ui/JListBox.h"
#include "engine/ui/JSpin.h"
#include "engine/ui/ScreenWindow.h"
#include "game/bricks/BrickBase.h"
#include "game/bricks/BrickLayout.h"
#include "game/bricks/BrickStyleSheet.h"
#include "game/editor/BrickLayoutEditorWindow.h"
#include "game/editor/EditorMenuCommands.h"
#include "game/editor/RoundSetEditorWindow.h"
#include "game/menus/CarombleMainMenu.h"
#include "game/menus/SelectRoundSetMenu.h"
#include "game/online/SubmitLevelSetWindow.h"
#include "game/play/Playfield.h"
#include "game/progress/PlayerStats.h"
#include "game/progress/RoundSet.h"
#include "game/progress/Tutorial.h"
#include "game/progress/Stats.h"
#include "tests/data/InProcessGame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

using namespace in_process_game;

namespace {

const char kShareStatusFile[] = "status.txt";


void CloseWindowsOverTheEditor(CCaromble* game) {
    CBrickLayoutEditorWindow* editor = GetCurrentLevelEditor();
    for (int i = 0; i < 5 && editor != nullptr && game->GetScreenWindow()->GetFrontChild() != editor; ++i) {
        game->GetScreenWindow()->GetFrontChild()->RequestClose();
        StepAndPresent(game, 2);
    }
}

// The window of that class over the screen (the modal ones stand on the screen or on its front window), or null.
template <class T> T* FindWindow(CJWindow* within) {
    for (CJWindow* w = within->GetFrontChild(); w != nullptr; w = w->GetNextSibling()) {
        if (auto* found = dynamic_cast<T*>(w))
            return found;
        if (T* found = FindWindow<T>(w))
            return found;
    }
    return nullptr;
}

CSelectRoundSetMenu* OpenLevelSetSelector(CCaromble* game) {
    const CEditorMenuEntry* entry = CEditorMenuCommands::Find("File", "Select/Create Level Set");
    Check(entry != nullptr && entry->m_Action != nullptr, "File > Select/Create Level Set");
    entry->m_Action(*GetCurrentLevelEditor());
    StepAndPresent(game, 2);
    CSelectRoundSetMenu* selector = FindWindow<CSelectRoundSetMenu>(game->GetScreenWindow());
    Check(selector != nullptr, "the level-set selector opens");
    return selector;
}

// A brick placed with the right button in the middle of the round, as a maker places one.
void PlaceBrick(CCaromble* game) {
    CBrickLayout* round = game->GetPlayfield()->GetCurrentRound();
    Check(round != nullptr, "a round under the editor");
    const int before = round->GetBrickCount();
    CScreenWindow* screen = game->GetScreenWindow();
    CSequence* cursor = nullptr;
    const CIntPoint point{300, 300};
    screen->MouseMove(point, CIntPoint{1, 1}, &cursor);
    screen->MouseDown(1, point);
    StepAndPresent(game, 1);
    screen->MouseUp(1, point);
    StepAndPresent(game, 2);
    Check(round->GetBrickCount() == before + 1, "the right button places a brick", round->GetBrickCount());
}

// The game's process: the editor over the main quest's first round; a set of the maker's own made with New, a brick
// placed in its first round; then the bundled set given by its file's name chosen in the level-set selector, its
// first round in the editor for some seconds, test-played, and the editor again.
// The game started, the editor opened over the main quest's first round, and a set of the maker's own made there
// with New: the editor stands on its first round.
CCaromble* StartOnANewSet(const std::string& folder) {
    CCaromble* game = StartGame(folder);
    Check(GetCurrentMainMenu() != nullptr, "the main menu");
    GetCurrentMainMenu()->Close();
    game->StartNewGame(2, 0, false);
    for (int i = 0; i < 600 && !game->IsPlaying(); ++i)
        StepAndPresent(game, 1);
    StepAndPresent(game, 30);
    OpenLevelEditor();
    StepAndPresent(game, 10);
    Check(GetCurrentLevelEditor() != nullptr, "the level editor opens");
    CloseWindowsOverTheEditor(game);
    OpenLevelSetSelector(game)->OnNew();
    StepAndPresent(game, 2);
    CNewRoundSetDialog* dialog = FindWindow<CNewRoundSetDialog>(game->GetScreenWindow());
    Check(dialog != nullptr, "New opens the name dialog");
    dialog->GetEdit()->SetText(CJString("Mine"));
    dialog->TryCreate();
    StepAndPresent(game, 10);
    Check(GetCurrentLevelEditor() != nullptr && GetCurrentLevelEditor()->CanModify(),
          "the editor opens on the new set's first round, which may be changed");
    CloseWindowsOverTheEditor(game);
    return game;
}

void ChooseBundledSetInTheEditor(const std::string& folder, const char* setName) {
    CCaromble* game = StartOnANewSet(folder);
    PlaceBrick(game);
    const int bricks = game->GetPlayfield()->GetCurrentRound()->GetBrickCount();

    // The bundled set chosen.
    CSelectRoundSetMenu* selector = OpenLevelSetSelector(game);
    CRoundSetList& sets = GetRoundSetList();
    int wanted = -1;
    for (int i = 0; i < sets.GetCount(); ++i)
        if (sets.GetItemNameString(i).Find(setName) >= 0)
            wanted = i;
    Check(wanted >= 0, "the bundled set is listed");
    selector->SelectRoundSetRow(wanted);
    Check(selector->GetSelectedRoundSet() == wanted, "its row is selected");
    selector->OnSelect();
    StepAndPresent(game, 10);
    Check(GetCurrentLevelEditor() != nullptr, "the editor opens on the chosen set");
    Check(GetSelectedRoundSetIndex() == wanted, "the chosen set is the selected one");
    // Nothing of the maker's is lost on the way: the set's file holds the brick placed before the other set was
    // chosen.
    CRoundSetUserMade written;
    CJString path = GetUserRoundSetFolder();
    path += "Mine.CarombleZ";
    Check(written.LoadFromFile(path.GetText(), FILE_ABSOLUTE), "the maker's set is read back");
    auto* first = dynamic_cast<CBrickLayout*>(written.GetRound(0));
    Check(first != nullptr && first->GetBrickCount() == bricks, "the maker's set keeps its brick",
          first != nullptr ? first->GetBrickCount() : -1);
    CloseWindowsOverTheEditor(game);
    // Some seconds over its first round.
    StepAndPresent(game, 300);
    // F6 and back, as after a test play.
    GetCurrentLevelEditor()->TestPlay(false);
    StepAndPresent(game, 600);
    if (GetCurrentLevelEditor() == nullptr)
        OpenLevelEditor();
    StepAndPresent(game, 60);
    CloseLevelEditor();
    StepAndPresent(game, 10);
    Record("done", 1);
    std::_Exit(0);
}

// The game's process: a new set of ten empty levels, its author and description given; File > Share LevelSet.
void ShareASetWithoutRings(const std::string& folder) {
    CCaromble* game = StartOnANewSet(folder);
    CRoundSet* set = GetSelectedRoundSet();
    Check(set != nullptr && set->GetRoundCount() == 10, "the new set has ten levels");
    set->m_Author[1] = "Ada";
    set->m_Description[1] = "Caves";
    const CEditorMenuEntry* entry = CEditorMenuCommands::Find("File", "Share LevelSet");
    Check(entry != nullptr && entry->m_Action != nullptr, "File > Share LevelSet");
    entry->m_Action(*GetCurrentLevelEditor());
    StepAndPresent(game, 2);
    CSubmitLevelSetWindow* share = FindWindow<CSubmitLevelSetWindow>(game->GetScreenWindow());
    Check(share != nullptr, "the sharing window opens");
    share->UpdateStatus();
    std::FILE* file = std::fopen(kShareStatusFile, "wb");
    Check(file != nullptr, "writing the status");
    std::fputs(share->GetStatus().GetText(), file);
    std::fclose(file);
    Record("submit enabled", share->GetSubmitButton()->IsEnabled() ? 1 : 0);
    std::_Exit(0);
}

// The game's process: a brick placed in the new set's first round, F6, the level played through (the playfield's own
// completion, as when its last brick goes), back in the editor and out of it; the set's file read back keeps the
// record that this layout was played through.
void PlayALevelThroughFromTheEditor(const std::string& folder) {
    CCaromble* game = StartOnANewSet(folder);
    PlaceBrick(game);
    GetCurrentLevelEditor()->TestPlay(false);
    StepAndPresent(game, 120);
    CPlayfield* playfield = game->GetPlayfield();
    Check(GetCurrentLevelEditor() == nullptr && game->IsPlaying(), "F6 plays the level");
    playfield->CompleteLevel();
    for (int i = 0; i < 1200 && GetCurrentLevelEditor() == nullptr; ++i)
        StepAndPresent(game, 1);
    Check(GetCurrentLevelEditor() != nullptr, "the end of the test play comes back to the editor");
    CloseWindowsOverTheEditor(game);
    const uint32_t layout = playfield->GetCurrentRound()->ComputeLayoutChecksum(false);
    Check(playfield->GetCurrentRound()->m_CompletedChecksum == layout, "the play through is recorded");
    CloseLevelEditor();
    StepAndPresent(game, 10);
    CRoundSetUserMade written;
    CJString path = GetUserRoundSetFolder();
    path += "Mine.CarombleZ";
    Check(written.LoadFromFile(path.GetText(), FILE_ABSOLUTE), "the maker's set is read back");
    auto* first = dynamic_cast<CBrickLayout*>(written.GetRound(0));
    Check(first != nullptr && first->GetBrickCount() == 1, "the set's file holds the brick");
    Record("record kept", first->m_CompletedChecksum == layout ? 1 : 0);
    std::_Exit(0);
}

// A typed character or editing key, as the keyboard hands it to the focused control.
void Type(CCaromble* game, int key) {
    GetKeyboard().PutTypedChar(key);
    StepAndPresent(game, 2);
}

// A left click at a point of the screen.
void Click(CCaromble* game, const CIntPoint& point) {
    CScreenWindow* screen = game->GetScreenWindow();
    CSequence* cursor = nullptr;
    screen->MouseMove(point, CIntPoint{1, 1}, &cursor);
    screen->MouseDown(0, point);
    StepAndPresent(game, 1);
    screen->MouseUp(0, point);
    StepAndPresent(game, 2);
}

// The game's process: an "Indestructible" brick placed in the new set's first round, selected, Enter; in its object
// editor "Scale X" cleared and 16 typed, Tab, and the object editor closed.
void TypeAScaleBeyondItsLimit(const std::string& folder) {
    CCaromble* game = StartOnANewSet(folder);
    const int style = GetBrickStyleSheetArray().Find("Indestructible");
    Check(style > 0, "the Indestructible style");
    GetCurrentLevelEditor()->SetChosenStyle(style);
    PlaceBrick(game);
    CBrickLayout* round = game->GetPlayfield()->GetCurrentRound();
    CBrickBase* brick = round->GetBrick(round->GetBrickCount() - 1);
    Click(game, CIntPoint{300, 300});
    Type(game, 13);
    CObjectEditor* editor = GetCurrentObjectEditor();
    Check(editor != nullptr && editor->GetObject() == brick, "Enter opens the object editor on the brick");
    // The title names the file that holds the brick's round: the set's.
    Record("titled after the set", std::strncmp(editor->GetTextChars(), "Mine : ", 7) == 0 ? 1 : 0);
    CNumberSpinPropertyEditorBase* scale = nullptr;
    for (CPropertyEditor* property : editor->GetPropertyEditors())
        if (property->GetProperty()->GetName().Compare(CJString("Scale X")) == 0)
            scale = dynamic_cast<CNumberSpinPropertyEditorBase*>(property);
    Check(scale != nullptr && scale->GetSpin() != nullptr, "the brick's Scale X field");
    const CIntRect& field = scale->GetSpin()->GetField()->GetScreenRect();
    Click(game, CIntPoint{(field.left + field.right) / 2, (field.top + field.bottom) / 2});
    // The field's text ("1") erased, then the new scale.
    Check(std::strcmp(scale->GetSpin()->GetTextChars(), "1") == 0, "the field shows the brick's scale");
    Type(game, 8);
    Type(game, 8);
    Type(game, '1');
    Type(game, '6');
    Record("shown", std::lround(std::atof(scale->GetSpin()->GetTextChars()) * 100));
    Type(game, 9);
    Record("shown after Tab", std::lround(std::atof(scale->GetSpin()->GetTextChars()) * 100));
    Record("used", std::lround(brick->m_ScaleX * 100));
    CloseCurrentObjectEditor();
    StepAndPresent(game, 2);
    Record("used after closing", std::lround(brick->m_ScaleX * 100));
    std::_Exit(0);
}

// The game's process: the editor over the main quest's first round (bundled, not to be changed), Edit Level List,
// Insert.
void InsertInTheBundledSetsLevelList(const std::string& folder) {
    CCaromble* game = StartGame(folder);
    Check(GetCurrentMainMenu() != nullptr, "the main menu");
    GetCurrentMainMenu()->Close();
    game->StartNewGame(2, 0, false);
    for (int i = 0; i < 600 && !game->IsPlaying(); ++i)
        StepAndPresent(game, 1);
    StepAndPresent(game, 30);
    OpenLevelEditor();
    StepAndPresent(game, 10);
    Check(GetCurrentLevelEditor() != nullptr && !GetCurrentLevelEditor()->CanModify(),
          "the editor opens on the bundled round, which may not be changed");
    CloseWindowsOverTheEditor(game);
    Check(!CTutorialWindow::IsAnyShowing(), "no page shows");
    const int rounds = GetSelectedRoundSet()->GetRoundCount();
    const CEditorMenuEntry* entry = CEditorMenuCommands::Find("Edit", "Edit Level List");
    Check(entry != nullptr && entry->m_Action != nullptr, "Edit > Edit Level List");
    entry->m_Action(*GetCurrentLevelEditor());
    StepAndPresent(game, 2);
    CRoundSetEditorWindow* levels = FindWindow<CRoundSetEditorWindow>(game->GetScreenWindow());
    Check(levels != nullptr && !levels->IsEditable(), "the level list opens on a set that may not be changed");
    levels->GetInsertButton()->Click();
    StepAndPresent(game, 10);
    Record("rounds added", GetSelectedRoundSet()->GetRoundCount() - rounds);
    Record("page shown", CTutorialWindow::IsAnyShowing() ? 1 : 0);
    std::_Exit(0);
}

// The files of the build's data written since the time.
std::string DataFilesWrittenSince(std::filesystem::file_time_type since) {
    std::string written;
    std::error_code walkError;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(kRenderedData / "Resources", walkError))
        if (entry.is_regular_file() && entry.last_write_time() > since)
            written += entry.path().string() + "\n";
    return written;
}

void RunChoice(const char* variable, const char* setName) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string folder = ChildGameFolder(variable, "caromble-editor-bundled");
    ASSERT_FALSE(folder.empty());
    const auto started = std::filesystem::file_time_type::clock::now();
    EXPECT_EXIT(ChooseBundledSetInTheEditor(folder, setName), ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(DataFilesWrittenSince(started), "") << "files of the build's data written through the editor";
    const std::string results = ReadWholeFile(folder + "/" + kResultFile);
    unsetenv(variable);
    std::error_code error;
    std::filesystem::remove_all(folder, error);
    EXPECT_EQ(results.find("failed"), std::string::npos) << results;
    EXPECT_NE(results.find("done 1"), std::string::npos) << results;
}

} // namespace

TEST(EditorBundledRounds, ChoosingTheShowcaseSetInTheEditorWritesNoFileOfTheBundledData) {
    RunChoice("CAROMBLE_EDITOR_BUNDLED_SHOWCASE_FOLDER", "Caromble Showcase");
}

TEST(EditorBundledRounds, ChoosingTheMainSetInTheEditorWritesNoFileOfTheBundledData) {
    RunChoice("CAROMBLE_EDITOR_BUNDLED_MAIN_FOLDER", "Caromble Emberwastes Standard");
}

TEST(EditorShare, ASetWhoseLevelsLackTheirRingsIsRefusedNamingThem) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    constexpr char kFolderVariable[] = "CAROMBLE_EDITOR_SHARE_FOLDER";
    const std::string folder = ChildGameFolder(kFolderVariable, "caromble-editor-share");
    ASSERT_FALSE(folder.empty());
    EXPECT_EXIT(ShareASetWithoutRings(folder), ::testing::ExitedWithCode(0), "");
    const std::string results = ReadWholeFile(folder + "/" + kResultFile);
    const std::string status = ReadWholeFile(folder + "/" + kShareStatusFile);
    unsetenv(kFolderVariable);
    std::error_code error;
    std::filesystem::remove_all(folder, error);
    EXPECT_EQ(results.find("failed"), std::string::npos) << results;
    EXPECT_NE(results.find("submit enabled 0"), std::string::npos) << results << status;
    EXPECT_EQ(status.find("Ready"), std::string::npos) << status;
    for (const char* level : {"Level 1 has 0 of the 5 rings", "Level 2 has 0 of the 5 rings",
                              "Level 10 has 0 of the 5 rings"})
        EXPECT_NE(status.find(level), std::string::npos) << level << "\n" << status;
}

TEST(EditorShare, APlayThroughFromTheEditorIsKeptInTheSetsFile) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    constexpr char kFolderVariable[] = "CAROMBLE_EDITOR_PLAYED_FOLDER";
    const std::string folder = ChildGameFolder(kFolderVariable, "caromble-editor-played");
    ASSERT_FALSE(folder.empty());
    EXPECT_EXIT(PlayALevelThroughFromTheEditor(folder), ::testing::ExitedWithCode(0), "");
    const std::string results = ReadWholeFile(folder + "/" + kResultFile);
    unsetenv(kFolderVariable);
    std::error_code error;
    std::filesystem::remove_all(folder, error);
    EXPECT_EQ(results.find("failed"), std::string::npos) << results;
    EXPECT_NE(results.find("record kept 1"), std::string::npos) << results;
}

TEST(EditorObjectEditor, AScaleBeyondTheLimitIsShownAsTheLimitThatIsUsed) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    constexpr char kFolderVariable[] = "CAROMBLE_EDITOR_SCALE_FOLDER";
    const std::string folder = ChildGameFolder(kFolderVariable, "caromble-editor-scale");
    ASSERT_FALSE(folder.empty());
    EXPECT_EXIT(TypeAScaleBeyondItsLimit(folder), ::testing::ExitedWithCode(0), "");
    const std::string results = ReadWholeFile(folder + "/" + kResultFile);
    unsetenv(kFolderVariable);
    std::error_code error;
    std::filesystem::remove_all(folder, error);
    EXPECT_EQ(results.find("failed"), std::string::npos) << results;
    // A brick's scale goes up to 3.
    for (const char* line : {"titled after the set 1\n", "shown 300\n", "shown after Tab 300\n", "used 300\n",
                             "used after closing 300\n"})
        EXPECT_NE(results.find(line), std::string::npos) << line << results;
}

TEST(EditorLevelList, InsertInTheBundledSetSaysItCannotBeDone) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    constexpr char kFolderVariable[] = "CAROMBLE_EDITOR_LEVEL_LIST_FOLDER";
    const std::string folder = ChildGameFolder(kFolderVariable, "caromble-editor-level-list");
    ASSERT_FALSE(folder.empty());
    EXPECT_EXIT(InsertInTheBundledSetsLevelList(folder), ::testing::ExitedWithCode(0), "");
    const std::string results = ReadWholeFile(folder + "/" + kResultFile);
    unsetenv(kFolderVariable);
    std::error_code error;
    std::filesystem::remove_all(folder, error);
    EXPECT_EQ(results.find("failed"), std::string::npos) << results;
    EXPECT_NE(results.find("rounds added 0\n"), std::string::npos) << results;
    EXPECT_NE(results.find("page shown 1\n"), std::string::npos) << "\"Not here\", as a right click says\n" << results;
}
