// A set of the maker's own in a copy that players play, made and shared through the level editor as a maker does it.
// From it, the level-set selector's Select on a bundled set opens the bundled set's first round, which is then
// test-played and left: no file of the build's data is written on the way, thumbnails and checksums included (the
// build's data carries them), and nothing of the maker's set is lost. "Share LevelSet" refuses a set whose levels
// lack their rings, naming them, and keeps Submit greyed. After a menu command or Escape, Enter on the selection
// opens the object editor instead of dropping the menu down again. The level select over the maker's set counts the
// rings each round holds, and names none for a round that holds none.
#include "engine/app/Keyboard.h"
#include "engine/app/Mouse.h"
#include "engine/editors/NumberSpinPropertyEditor.h"
#include "engine/editors/ObjectEditor.h"
#include "engine/files/File.h"
#include "engine/object/Property.h"
#include "engine/ui/JButton.h"
#include "engine/ui/JEdit.h"
#include "engine/ui/JListBox.h"
#include "engine/ui/JMenu.h"
#include "engine/ui/JSpin.h"
#include "engine/ui/ScreenWindow.h"
#include "game/bricks/BrickBase.h"
#include "game/bricks/BrickLayout.h"
#include "game/bricks/BrickStyleSheet.h"
#include "game/editor/BrickLayoutEditorWindow.h"
#include "game/editor/EditorMenuCommands.h"
#include "game/editor/LayerList.h"
#include "game/editor/RoundSetEditorWindow.h"
#include "game/menus/CarombleMainMenu.h"
#include "game/menus/NewGameMenu.h"
#include "game/menus/SelectRoundSetMenu.h"
#include "game/online/SubmitLevelSetWindow.h"
#include "game/play/Playfield.h"
#include "game/progress/PlayerStats.h"
#include "game/progress/RoundSet.h"
#include "game/progress/Stats.h"
#include "game/progress/Tutorial.h"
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

CSelectRoundSetMenu* OpenLevelSetSelector(CCaromble* game) {
    return OpenFromEditorMenu<CSelectRoundSetMenu>(game, "File", "Select/Create Level Set");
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

// The game started, the editor opened over the main quest's first round, and a set of the maker's own made there
// with New: the editor stands on its first round.
CCaromble* StartOnANewSet(const std::string& folder) {
    CCaromble* game = StartGameInTheEditor(folder);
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

// The first round of the maker's set as its file holds it.
CBrickLayout* ReadBackFirstRound(CRoundSetUserMade& written) {
    CJString path = GetUserRoundSetFolder();
    path += "Mine.CarombleZ";
    Check(written.LoadFromFile(path.GetText(), FILE_ABSOLUTE), "the maker's set is read back");
    auto* first = dynamic_cast<CBrickLayout*>(written.GetRound(0));
    Check(first != nullptr, "its first round");
    return first;
}

// The game's process: a set of the maker's own made with New, a brick placed in its first round; then the bundled
// set given by its file's name chosen in the level-set selector, its first round in the editor for some seconds,
// test-played, and the editor again.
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
    CBrickLayout* first = ReadBackFirstRound(written);
    Check(first->GetBrickCount() == bricks, "the maker's set keeps its brick", first->GetBrickCount());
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
    auto* share = OpenFromEditorMenu<CSubmitLevelSetWindow>(game, "File", "Share LevelSet");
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
    CBrickLayout* first = ReadBackFirstRound(written);
    Check(first->GetBrickCount() == 1, "the set's file holds the brick");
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
    CCaromble* game = StartGameInTheEditor(folder);
    Check(!GetCurrentLevelEditor()->CanModify(), "the editor stands on the bundled round, which may not be changed");
    Check(!CTutorialWindow::IsAnyShowing(), "no page shows");
    const int rounds = GetSelectedRoundSet()->GetRoundCount();
    auto* levels = OpenFromEditorMenu<CRoundSetEditorWindow>(game, "Edit", "Edit Level List");
    Check(!levels->IsEditable(), "the level list opens on a set that may not be changed");
    levels->GetInsertButton()->Click();
    StepAndPresent(game, 10);
    Record("rounds added", GetSelectedRoundSet()->GetRoundCount() - rounds);
    Record("page shown", CTutorialWindow::IsAnyShowing() ? 1 : 0);
    std::_Exit(0);
}

// A left click at the middle of a window as the message pump hands it to the game: the pointer moved there, the
// button pressed and released, the game stepping between.
void ClickOn(CCaromble* game, CJWindow* window) {
    const CIntRect& rect = window->GetScreenRect();
    GetMouse().OnMove((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    StepAndPresent(game, 1);
    GetMouse().PressButtons(CMouse::kLeft);
    StepAndPresent(game, 1);
    GetMouse().MarkButtonsSeen();
    GetMouse().ReleaseButtons(CMouse::kLeft);
    StepAndPresent(game, 2);
}

// The entry of the menu whose title begins with the text, or null.
CJMenuItem* FindEntry(CJWindow* menu, const char* title) {
    for (CJWindow* w = menu != nullptr ? menu->GetFrontChild() : nullptr; w != nullptr; w = w->GetNextSibling())
        if (auto* entry = dynamic_cast<CJMenuItem*>(w);
            entry != nullptr && std::strncmp(entry->GetTextChars(), title, std::strlen(title)) == 0)
            return entry;
    return nullptr;
}

CJPullDownMenu* OpenPullDown(CCaromble* game) {
    return FindWindow<CJPullDownMenu>(game->GetScreenWindow());
}

// The game's process: in the new set's first round, Decorations > New Decal chosen with the pointer, then Enter;
// the object editor closed, Decorations dropped down and closed with Escape, then Enter again.
void PressEnterAfterAMenu(const std::string& folder) {
    CCaromble* game = StartOnANewSet(folder);
    CBrickLayoutEditorWindow* editor = GetCurrentLevelEditor();
    // The background layer made editable, as its Edit box in the layer list makes it.
    SetLayerEditable(kBackgroundLayer, true);
    CJMenuItem* decorations = FindEntry(FindWindow<CJMenuBar>(editor), "Decorations");
    Check(decorations != nullptr, "the editor's Decorations menu");
    ClickOn(game, decorations);
    CJMenuItem* newDecal = FindEntry(OpenPullDown(game), "New Decal");
    Check(newDecal != nullptr, "Decorations drops down with New Decal");
    ClickOn(game, newDecal);
    Check(OpenPullDown(game) == nullptr, "the menu closes after its command");
    Check(editor->HasSelection(), "the new decal is selected");
    Type(game, kKeyEnter);
    Record("pull-down after the command and Enter", OpenPullDown(game) != nullptr ? 1 : 0);
    Record("object editor after the command and Enter", GetCurrentObjectEditor() != nullptr ? 1 : 0);

    if (OpenPullDown(game) != nullptr)
        Type(game, kKeyEscape);
    CloseCurrentObjectEditor();
    StepAndPresent(game, 2);
    ClickOn(game, decorations);
    Check(OpenPullDown(game) != nullptr, "Decorations drops down again");
    Type(game, kKeyEscape);
    Check(OpenPullDown(game) == nullptr, "Escape closes it");
    Type(game, kKeyEnter);
    Record("pull-down after Escape and Enter", OpenPullDown(game) != nullptr ? 1 : 0);
    Record("object editor after Escape and Enter", GetCurrentObjectEditor() != nullptr ? 1 : 0);
    std::_Exit(0);
}

// The game's process: a ring (the "Coin" brick) placed in the first round of the maker's new set; the level select
// over the set, with the pointer on its first round, then on its second, which holds no ring.
void LookAtTheLevelSelectOfANewSet(const std::string& folder) {
    CCaromble* game = StartOnANewSet(folder);
    const int coin = GetBrickStyleSheetArray().Find("Coin");
    Check(coin > 0, "the ring's style");
    GetCurrentLevelEditor()->SetChosenStyle(coin);
    PlaceBrick(game);
    CRoundSet* set = GetSelectedRoundSet();
    Check(set != nullptr && set->GetRoundCount() >= 2, "the new set's rounds");
    auto* menu = new CNewGameMenu(game->GetScreenWindow());
    game->GetScreenWindow()->AddChild(menu, kPlaceCentered);
    CTextsDrawn drawn;
    for (unsigned round : {0u, 1u}) {
        menu->SetStartingRound(round);
        drawn.Take();
        StepAndPresent(game, 2);
        int lines = 0;
        int ofOne = 0;
        for (const CJString& text : drawn.Take()) {
            lines += text.Find("Golden rings found") >= 0 ? 1 : 0;
            ofOne += text.Compare(CJString("Golden rings found: 0 of 1")) == 0 ? 1 : 0;
        }
        Record(round == 0 ? "ring line of the round with a ring" : "ring line of the round without", lines > 0);
        Record(round == 0 ? "0 of 1 of the round with a ring" : "0 of 1 of the round without", ofOne > 0);
    }
    std::_Exit(0);
}

void RunChoice(const char* variable, const char* setName) {
    const auto started = std::filesystem::file_time_type::clock::now();
    const CChildGameRun run = RunGameInChild(variable, "caromble-editor-bundled", [setName](const std::string& folder) {
        ChooseBundledSetInTheEditor(folder, setName);
    });
    EXPECT_EQ(DataFilesWrittenSince(started), "") << "files of the build's data written through the editor";
    EXPECT_NE(run.m_Results.find("done 1"), std::string::npos) << run.m_Results;
}

} // namespace

TEST(EditorBundledRounds, ChoosingTheShowcaseSetInTheEditorWritesNoFileOfTheBundledData) {
    RunChoice("CAROMBLE_EDITOR_BUNDLED_SHOWCASE_FOLDER", "Caromble Showcase");
}

TEST(EditorBundledRounds, ChoosingTheMainSetInTheEditorWritesNoFileOfTheBundledData) {
    RunChoice("CAROMBLE_EDITOR_BUNDLED_MAIN_FOLDER", "Caromble Emberwastes Standard");
}

TEST(EditorShare, ASetWhoseLevelsLackTheirRingsIsRefusedNamingThem) {
    const CChildGameRun run = RunGameInChild("CAROMBLE_EDITOR_SHARE_FOLDER", "caromble-editor-share",
                                             ShareASetWithoutRings, {kShareStatusFile});
    const std::string& status = run.m_Files.at(kShareStatusFile);
    EXPECT_NE(run.m_Results.find("submit enabled 0"), std::string::npos) << run.m_Results << status;
    EXPECT_EQ(status.find("Ready"), std::string::npos) << status;
    for (const char* level :
         {"Level 1 has 0 of the 5 rings", "Level 2 has 0 of the 5 rings", "Level 10 has 0 of the 5 rings"})
        EXPECT_NE(status.find(level), std::string::npos) << level << "\n" << status;
}

TEST(EditorShare, APlayThroughFromTheEditorIsKeptInTheSetsFile) {
    const CChildGameRun run =
        RunGameInChild("CAROMBLE_EDITOR_PLAYED_FOLDER", "caromble-editor-played", PlayALevelThroughFromTheEditor);
    EXPECT_NE(run.m_Results.find("record kept 1"), std::string::npos) << run.m_Results;
}

TEST(EditorObjectEditor, AScaleBeyondTheLimitIsShownAsTheLimitThatIsUsed) {
    const CChildGameRun run =
        RunGameInChild("CAROMBLE_EDITOR_SCALE_FOLDER", "caromble-editor-scale", TypeAScaleBeyondItsLimit);
    // A brick's scale goes up to 3.
    for (const char* line :
         {"titled after the set 1\n", "shown 300\n", "shown after Tab 300\n", "used 300\n", "used after closing 300\n"})
        EXPECT_NE(run.m_Results.find(line), std::string::npos) << line << run.m_Results;
}

TEST(EditorLevelList, InsertInTheBundledSetSaysItCannotBeDone) {
    const CChildGameRun run = RunGameInChild("CAROMBLE_EDITOR_LEVEL_LIST_FOLDER", "caromble-editor-level-list",
                                             InsertInTheBundledSetsLevelList);
    EXPECT_NE(run.m_Results.find("rounds added 0\n"), std::string::npos) << run.m_Results;
    EXPECT_NE(run.m_Results.find("page shown 1\n"), std::string::npos) << "\"Not here\", as a right click says\n"
                                                                       << run.m_Results;
}

TEST(EditorMenuKeys, EnterAfterAMenuCommandOrEscapeOpensTheObjectEditorOnTheSelection) {
    const CChildGameRun run =
        RunGameInChild("CAROMBLE_EDITOR_MENU_KEYS_FOLDER", "caromble-editor-menu-keys", PressEnterAfterAMenu);
    for (const char* line :
         {"pull-down after the command and Enter 0\n", "object editor after the command and Enter 1\n",
          "pull-down after Escape and Enter 0\n", "object editor after Escape and Enter 1\n"})
        EXPECT_NE(run.m_Results.find(line), std::string::npos) << line << run.m_Results;
}

TEST(LevelSelect, ARoundWithoutRingsHasNoRingLineAndOneWithRingsCountsThem) {
    const CChildGameRun run = RunGameInChild("CAROMBLE_LEVEL_SELECT_RINGS_FOLDER", "caromble-level-select-rings",
                                             LookAtTheLevelSelectOfANewSet);
    for (const char* line : {"ring line of the round with a ring 1\n", "0 of 1 of the round with a ring 1\n",
                             "ring line of the round without 0\n"})
        EXPECT_NE(run.m_Results.find(line), std::string::npos) << line << run.m_Results;
}
