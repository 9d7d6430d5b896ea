// A set of the maker's own in a copy that players play, made and shared through the level editor as a maker does it.
// From it, the level-set selector's Select on a bundled set opens the bundled set's first round, which is then
// test-played and left: no file of the build's data is written on the way, thumbnails and checksums included (the
// build's data carries them), and nothing of the maker's set is lost. "Share LevelSet" refuses a set whose levels
// lack their rings, naming them, and keeps Submit greyed. Numbers typed into the object editor past their limits end
// at the limit, and the selection's handles follow; a level's name typed in a developer's copy adds at most the
// finished name to its localisation table, in a player's copy nothing. After a menu command or Escape, Enter on
// the selection opens the object editor instead of dropping the menu down again. The level select over the maker's
// set counts the rings each round holds, and names none for a round that holds none.
#include "engine/app/Keyboard.h"
#include "engine/app/Mouse.h"
#include "engine/editors/NumberSpinPropertyEditor.h"
#include "engine/editors/ObjectEditor.h"
#include "engine/editors/TextPropertyEditor.h"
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
#include "game/editor/RotateAndScaleTool.h"
#include "game/editor/RoundSetEditorWindow.h"
#include "game/editor/SelectedObjects.h"
#include "game/menus/CarombleMainMenu.h"
#include "game/menus/NewGameMenu.h"
#include "game/menus/SelectRoundSetMenu.h"
#include "game/online/SubmitLevelSetWindow.h"
#include "game/play/Playfield.h"
#include "game/play/Sprite.h"
#include "game/progress/PlayerStats.h"
#include "game/progress/RoundSet.h"
#include "game/progress/Stats.h"
#include "game/progress/Tutorial.h"
#include "game/scenery/Decal.h"
#include "tests/data/InProcessGame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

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
CCaromble* StartOnANewSet(const std::string& folder, ECopy copy = ECopy::kPlayers) {
    CCaromble* game = StartGameInTheEditor(folder, copy);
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

// Whether the rotate-and-scale handles frame the rectangle of the playfield.
bool HandlesFrame(const CIntRect& bounds) {
    const CRotateAndScaleTool* tool = GetCurrentLevelEditor()->GetRotateAndScaleTool();
    if (tool == nullptr)
        return false;
    const CRotateAndScaleFrame& frame = tool->GetFrame();
    return frame.m_Left == static_cast<float>(bounds.left) && frame.m_Right == static_cast<float>(bounds.right) &&
           frame.m_Top == static_cast<float>(bounds.top) && frame.m_Bottom == static_cast<float>(bounds.bottom);
}

// Whether they frame the brick's sprite, or the decoration, as it now stands.
bool HandlesFrameTheBrick(CBrickBase* brick) {
    CSprite* sprite = brick->GetSprite();
    if (sprite == nullptr)
        return false;
    CIntRect bounds;
    sprite->GetBounds(bounds);
    bounds.Offset(static_cast<int32_t>(sprite->m_Position.x), static_cast<int32_t>(sprite->m_Position.y));
    return HandlesFrame(bounds);
}

bool HandlesFrameTheDecoration(CDecoration* decoration) {
    CIntRect bounds;
    decoration->GetBounds(bounds);
    return HandlesFrame(bounds);
}

// The number spin of the object editor's property of that name, or null.
CNumberSpinPropertyEditorBase* FindNumberField(CObjectEditor* editor, const char* name) {
    for (CPropertyEditor* property : editor->GetPropertyEditors())
        if (property->GetProperty()->GetName().Compare(CJString(name)) == 0)
            return dynamic_cast<CNumberSpinPropertyEditorBase*>(property);
    return nullptr;
}

// The number field of the object editor taken with a click, emptied with End and Backspace, then the text typed key
// by key.
void TypeIntoNumberField(CCaromble* game, CObjectEditor* editor, CNumberSpinPropertyEditorBase* field,
                         const char* text) {
    CJSpin* spin = field->GetSpin();
    editor->ShowPropertyEditor(field);
    StepAndPresent(game, 2);
    const CIntRect& box = spin->GetField()->GetScreenRect();
    Click(game, CIntPoint{(box.left + box.right) / 2, (box.top + box.bottom) / 2});
    Check(spin->GetField()->IsActive(), "the field takes the keys");
    Type(game, 14);
    for (int i = spin->GetText().GetLength(); i > 0; --i)
        Type(game, 8);
    Check(spin->GetText().IsEmpty(), "the field emptied");
    for (const char* key = text; *key != 0; ++key)
        Type(game, *key);
}

// The game's process: an "Indestructible" brick placed in the new set's first round, selected, Enter; in its object
// editor a number typed key by key into fields cleared with Backspace, each past its limit: "16" and then "5000" in
// "Scale X", "50" in "Scale Y" (both up to 3), "7000" in "Rotate" (up to 360); Tab, and the object editor closed.
// Records for each what the field shows and the brick uses (times 100; the turn in degrees) and whether the
// selection's handles frame the brick as it now stands. Then a new decal, its "Scale X" typed as "5000": what it uses
// and whether the handles frame it.
void TypeNumbersBeyondTheirLimits(const std::string& folder) {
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
    Check(HandlesFrameTheBrick(brick), "the handles frame the selected brick");
    struct CTyped {
        const char* m_Property;
        const char* m_Typed;
        float* m_Member;
        float m_Shown;
    } const typed[] = {{"Scale X", "16", &brick->m_ScaleX, 1.0f},
                       {"Scale Y", "50", &brick->m_ScaleY, 1.0f},
                       {"Scale X", "5000", &brick->m_ScaleX, 1.0f},
                       {"Rotate", "7000", &brick->m_Rotation, 57.29578f}};
    CJSpin* spin = nullptr;
    for (const CTyped& entry : typed) {
        CNumberSpinPropertyEditorBase* field = FindNumberField(editor, entry.m_Property);
        Check(field != nullptr && field->GetSpin() != nullptr, entry.m_Property);
        spin = field->GetSpin();
        TypeIntoNumberField(game, editor, field, entry.m_Typed);
        const std::string name = std::string(entry.m_Property) + " " + entry.m_Typed;
        Record((name + " shown").c_str(), std::lround(std::atof(spin->GetTextChars()) * 100));
        Record((name + " used").c_str(), std::lround(*entry.m_Member * entry.m_Shown * 100));
        Record((name + " framed").c_str(), HandlesFrameTheBrick(brick) ? 1 : 0);
    }
    Type(game, 9);
    Record("shown after Tab", std::lround(std::atof(spin->GetTextChars()) * 100));
    CloseCurrentObjectEditor();
    StepAndPresent(game, 2);
    Record("used after closing", std::lround(brick->m_ScaleX * 100));

    // The canvas layer made visible and editable (its boxes in the layer list), a new decal, Enter, its "Scale X"
    // typed past its limit too.
    SetLayerVisible(kCanvasArtLayer, true);
    SetLayerEditable(kCanvasArtLayer, true);
    RunMenuEntry(GetCurrentLevelEditor(), "Decorations", "New Decal");
    StepAndPresent(game, 2);
    auto* decal = dynamic_cast<CDecal*>(GetCurrentLevelEditor()->GetFirstSelectedDecoration());
    Check(decal != nullptr, "New Decal selects the new decal");
    Type(game, 13);
    editor = GetCurrentObjectEditor();
    Check(editor != nullptr && editor->GetObject() == decal, "Enter opens the object editor on the decal");
    CNumberSpinPropertyEditorBase* field = FindNumberField(editor, "Scale X");
    Check(field != nullptr && field->GetSpin() != nullptr, "the decal's Scale X");
    TypeIntoNumberField(game, editor, field, "5000");
    Record("decal Scale X 5000 used", std::lround(decal->m_ScaleX * 100));
    Record("decal Scale X 5000 framed", HandlesFrameTheDecoration(decal) ? 1 : 0);
    std::_Exit(0);
}

// The entries of the game's copy of the localisation table, in file order.
std::vector<std::string> TableEntries() {
    std::vector<std::string> entries;
    std::istringstream lines(ReadWholeFile("Data/Local.txt"));
    const std::string prefix = "ENGLISH: ";
    for (std::string line; std::getline(lines, line);) {
        if (line.compare(0, prefix.size(), prefix) != 0)
            continue;
        std::string text = line.substr(prefix.size());
        const size_t end = text.find("[END]");
        entries.push_back(end != std::string::npos ? text.substr(0, end) : text);
    }
    return entries;
}

// The game's process, as a player's or a developer's copy: the new set's first round, Edit Level Properties, its
// "Display Name" emptied and a name typed key by key, the object editor closed and so the round saved. Records how
// many entries the typing added to the table, how many of them are not the finished name, and whether the table is
// still the one the game came with.
void TypeALevelsName(const std::string& folder, ECopy copy, const std::string& name) {
    CCaromble* game = StartOnANewSet(folder, copy);
    RunMenuEntry(GetCurrentLevelEditor(), "Edit", "Edit Level Properties");
    StepAndPresent(game, 2);
    CObjectEditor* editor = GetCurrentObjectEditor();
    Check(editor != nullptr && editor->GetObject() == game->GetPlayfield()->GetCurrentRound(),
          "the object editor on the round");
    CTextPropertyEditor* field = nullptr;
    for (CPropertyEditor* property : editor->GetPropertyEditors())
        if (property->GetProperty()->GetName().Compare(CJString("Display Name")) == 0)
            field = dynamic_cast<CTextPropertyEditor*>(property);
    Check(field != nullptr && field->GetEdit() != nullptr, "the round's Display Name field");
    editor->ShowPropertyEditor(field);
    StepAndPresent(game, 2);
    const CIntRect& box = field->GetEdit()->GetScreenRect();
    Click(game, CIntPoint{(box.left + box.right) / 2, (box.top + box.bottom) / 2});
    Check(field->GetEdit()->IsActive(), "the field takes the keys");
    Type(game, 14); // End
    for (int i = field->GetEdit()->GetText().GetLength(); i > 0; --i)
        Type(game, 8); // Backspace
    Check(field->GetEdit()->GetText().IsEmpty(), "the field emptied");
    const size_t before = TableEntries().size();
    for (const char c : name)
        Type(game, static_cast<unsigned char>(c));
    Check(field->GetEdit()->GetText().Compare(CJString(name.c_str())) == 0, "the name typed");
    CloseCurrentObjectEditor();
    StepAndPresent(game, 10);
    const std::vector<std::string> entries = TableEntries();
    Record("entries added", static_cast<long>(entries.size() - before));
    Record("entries added that are not the finished name",
           static_cast<long>(std::count_if(entries.begin() + static_cast<long>(before), entries.end(),
                                           [&](const std::string& entry) { return entry != name; })));
    Record("table as it came", TextsTheGameAppended(folder).empty() ? 1 : 0);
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

// Whatever a maker types past a number's limit ends at the limit, in the field and in the brick, and the selection's
// handles follow the size the brick now has.
TEST(EditorObjectEditor, NumbersTypedBeyondTheirLimitsEndAtTheLimitThatIsUsed) {
    const CChildGameRun run =
        RunGameInChild("CAROMBLE_EDITOR_SCALE_FOLDER", "caromble-editor-scale", TypeNumbersBeyondTheirLimits);
    // A brick's scale goes up to 3, its turn to 360 degrees.
    for (const char* line :
         {"titled after the set 1\n", "Scale X 16 shown 300\n", "Scale X 16 used 300\n", "Scale X 16 framed 1\n",
          "Scale Y 50 shown 300\n", "Scale Y 50 used 300\n", "Scale Y 50 framed 1\n", "Scale X 5000 shown 300\n",
          "Scale X 5000 used 300\n", "Scale X 5000 framed 1\n", "Rotate 7000 shown 36000\n", "Rotate 7000 used 36000\n",
          "Rotate 7000 framed 1\n", "shown after Tab 36000\n", "used after closing 300\n",
          "decal Scale X 5000 used 300\n", "decal Scale X 5000 framed 1\n"})
        EXPECT_NE(run.m_Results.find(line), std::string::npos) << line << run.m_Results;
}

// A developer's copy collects the texts the game shows into its table, but not every keystroke of a name being
// typed: at most the finished name. A player's copy leaves its table as it is.
namespace {

void ExpectAtMostTheFinishedName(const std::string& name) {
    const CChildGameRun run =
        RunGameInChild("CAROMBLE_EDITOR_TYPED_NAME_FOLDER", "caromble-editor-typed-name",
                       [&](const std::string& folder) { TypeALevelsName(folder, ECopy::kDevelopers, name); });
    EXPECT_NE(run.m_Results.find("entries added that are not the finished name 0\n"), std::string::npos)
        << run.m_Results;
    const size_t at = run.m_Results.find("entries added ");
    ASSERT_NE(at, std::string::npos) << run.m_Results;
    EXPECT_LE(std::atoi(run.m_Results.c_str() + at + std::strlen("entries added ")), 1) << run.m_Results;
}

} // namespace

TEST(EditorTexts, TypingALevelsNameAddsAtMostTheFinishedNameToADevelopersTable) {
    ExpectAtMostTheFinishedName("Zq Probe");
}

TEST(EditorTexts, TypingALongNameAddsAtMostTheFinishedNameToADevelopersTable) {
    ExpectAtMostTheFinishedName("Zq " + std::string(272, 'w'));
}

TEST(EditorTexts, TypingALevelsNameLeavesAPlayersTableAsItIs) {
    const CChildGameRun run =
        RunGameInChild("CAROMBLE_EDITOR_PLAYER_NAME_FOLDER", "caromble-editor-player-name",
                       [](const std::string& folder) { TypeALevelsName(folder, ECopy::kPlayers, "Zq Probe"); });
    EXPECT_NE(run.m_Results.find("entries added 0\n"), std::string::npos) << run.m_Results;
    EXPECT_NE(run.m_Results.find("table as it came 1\n"), std::string::npos) << run.m_Results;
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
