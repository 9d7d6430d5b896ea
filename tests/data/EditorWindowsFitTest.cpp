// Every window a level maker opens from the level editor and the object editor, over the bundled data in the
// game's own fonts and themes on its 800 by 600 screen: the tool palette, the object editor on one brick of each
// class the bundled round sets hold (each of its pages, and the pages of the objects the brick owns, two levels
// deep), the round's, the level set's and the editor's own properties, the colour picker, the asset browsers, the
// scrap book, the clipboard view, the level list and its box, the level-set selector and its dialogs, the power-up
// weights and the rating window (with long tags of the player's); the new-file dialog and the target picker where a
// property of the bundled data offers them. Each lies inside the screen, no control is cut by its window, no two
// controls stand over each other, nothing runs under a scroll bar and no label, caption, choice or column title is
// wider than the control that shows it.
#include "engine/editors/ObjectEditor.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/Property.h"
#include "engine/editors/PObjectPropertyEditor.h"
#include "engine/editors/PointPropertyEditor.h"
#include "engine/editors/ListPropertyEditor.h"
#include "engine/ui/JButton.h"
#include "engine/ui/JFrameWindow.h"
#include "engine/ui/JMenu.h"
#include "engine/ui/JTabControl.h"
#include "engine/ui/ScreenWindow.h"
#include "game/bricks/BrickBase.h"
#include "game/bricks/BrickLayout.h"
#include "game/plugins/BrickPlugIn.h"
#include "game/plugins/BrickPlugInMoveAlongPath.h"
#include "game/editor/BrickLayoutEditorWindow.h"
#include "game/editor/BrickToolPalette.h"
#include "game/editor/EditorMenuCommands.h"
#include "game/editor/RoundSetEditorWindow.h"
#include "game/menus/CarombleMainMenu.h"
#include "game/menus/SelectRoundSetMenu.h"
#include "game/online/RateSetWindow.h"
#include "game/online/RatingData.h"
#include "game/play/Playfield.h"
#include "game/progress/RoundSet.h"
#include "game/progress/Stats.h"
#include "game/script/ScriptTargetPropertyEditor.h"
#include "tests/data/InProcessGame.h"
#include "tests/engine/ui/Misfits.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace in_process_game;

const char kMisfitsFile[] = "misfits.txt";

// What the game's process found: each window's name, then what does not fit in it.
void Report(const std::string& text) {
    AppendToFile(kMisfitsFile, text);
}

class CFitRun {
public:
    explicit CFitRun(CCaromble* game) : m_Game(game), m_Screen(game->GetScreenWindow()) {}

    void Step(int steps = 2) {
        for (int i = 0; i < steps; ++i)
            m_Game->Update(1.0f / 60.0f);
    }
    CBrickLayoutEditorWindow* Editor() const { return GetCurrentLevelEditor(); }
    CScreenWindow* Screen() const { return m_Screen; }

    // The window and everything in it; a window that did not open is reported too.
    void Check(const std::string& what, CJWindow* window) {
        ++m_Checked;
        Record(("checked " + what).c_str(), 1);
        if (window == nullptr) {
            Report(what + ": did not open\n");
            return;
        }
        const std::string problems = DescribeMisfitsThroughout(window);
        if (!problems.empty())
            Report(what + ":\n" + problems);
    }

    // Each page of the object editor, then the pages of each object the shown one owns (to the given depth).
    void CheckObjectEditor(const std::string& what, int depth) {
        CObjectEditor* editor = GetCurrentObjectEditor();
        if (editor == nullptr) {
            Report(what + ": no object editor\n");
            return;
        }
        CJTabControl* tabs = editor->GetTabControl();
        const int pages = tabs != nullptr ? tabs->GetPageCount() : 0;
        for (int i = 0; i < pages; ++i) {
            tabs->SelectPage(i);
            Step(1);
            editor = GetCurrentObjectEditor();
            tabs = editor->GetTabControl();
            CJWindow* page = tabs->GetPage(i);
            Check(what + ", page \"" + (page->GetTextChars() ? page->GetTextChars() : "") + "\"", editor);
        }
        if (pages == 0)
            Check(what, editor);
        // The first list that makes new files opens the new-file dialog, the first script target its picker, and
        // each list with a browser (pictures, sounds, brick styles) its browser.
        for (CPropertyEditor* property : editor->GetPropertyEditors()) {
            auto* list = dynamic_cast<CListPropertyEditor*>(property);
            if (list != nullptr && list->GetBrowseButton() != nullptr && list->GetBrowseButton()->IsEnabled() &&
                list->GetComboBox() != nullptr && m_Browsed.insert(list->GetComboBox()->GetTree()).second) {
                const std::string label = list->GetLabel() != nullptr && list->GetLabel()->GetTextChars() != nullptr
                                              ? list->GetLabel()->GetTextChars()
                                              : "";
                CheckWhatOpens("the browser of \"" + label + "\"", [list] { list->GetBrowseButton()->Click(); });
                break;
            }
            if (!m_NewFileChecked && list != nullptr && list->GetNewButton() != nullptr &&
                list->GetNewButton()->IsEnabled() && list->GetNewButton()->IsVisible()) {
                m_NewFileChecked = true;
                CheckWhatOpens("the new-file dialog", [list] { list->GetNewButton()->Click(); });
                break;
            }
            auto* target = dynamic_cast<CScriptTargetPropertyEditor*>(property);
            if (!m_PickerChecked && target != nullptr && target->GetPickButton() != nullptr &&
                target->GetPickButton()->IsEnabled()) {
                m_PickerChecked = true;
                CheckWhatOpens("the target picker", [target] { target->GetPickButton()->Click(); });
                break;
            }
        }
        editor = GetCurrentObjectEditor();
        if (editor == nullptr)
            return;
        if (depth <= 0)
            return;
        // The owned objects, each opened by its button as a person would, and Back.
        std::vector<std::string> owned;
        for (CPropertyEditor* property : editor->GetPropertyEditors())
            if (auto* pointer = dynamic_cast<CPObjectPropertyEditor*>(property))
                if (pointer->GetOpenButton() != nullptr && pointer->GetOpenButton()->IsEnabled())
                    owned.push_back(pointer->GetOpenButton()->GetTextChars() ? pointer->GetOpenButton()->GetTextChars()
                                                                             : "");
        for (size_t n = 0; n < owned.size(); ++n) {
            CObjectEditor* current = GetCurrentObjectEditor();
            CJButton* button = nullptr;
            size_t seen = 0;
            for (CPropertyEditor* property : current->GetPropertyEditors())
                if (auto* pointer = dynamic_cast<CPObjectPropertyEditor*>(property))
                    if (pointer->GetOpenButton() != nullptr && pointer->GetOpenButton()->IsEnabled() && seen++ == n)
                        button = pointer->GetOpenButton();
            if (button == nullptr)
                break;
            const CObject* before = current->GetObject();
            button->Click();
            Step();
            if (GetCurrentObjectEditor() == nullptr || GetCurrentObjectEditor()->GetObject() == before)
                continue;
            CheckObjectEditor(what + " > \"" + owned[n] + "\"", depth - 1);
            GetCurrentObjectEditor()->Back();
            Step();
        }
    }

    // The pull-down of a menu entry as a click opens it, then each pull-down that opens from one of its entries.
    void CheckMenu(const std::string& what, CJMenuItem* item) {
        item->Invoke();
        Step(1);
        CJPullDownMenu* menu = item->GetOpenSubMenu();
        if (menu == nullptr) {
            Report(what + ": did not open\n");
            return;
        }
        Check(what, menu);
        std::vector<CJMenuItem*> nested;
        for (CJWindow* child = menu->GetFrontChild(); child != nullptr; child = child->GetNextSibling())
            if (auto* entry = dynamic_cast<CJMenuItem*>(child); entry != nullptr && entry->GetStoredSubMenu() != nullptr)
                nested.push_back(entry);
        for (CJMenuItem* entry : nested)
            CheckMenu(what + " > \"" + (entry->GetTextChars() ? entry->GetTextChars() : "") + "\"", entry);
        menu->Close();
        Step(1);
    }
    void CheckMenuBar(const std::string& what, CJMenuBar* bar) {
        if (bar == nullptr) {
            Report(what + ": no menu bar\n");
            return;
        }
        std::vector<CJMenuItem*> items;
        for (CJWindow* child = bar->GetFrontChild(); child != nullptr; child = child->GetNextSibling())
            if (auto* item = dynamic_cast<CJMenuItem*>(child); item != nullptr && item->GetStoredSubMenu() != nullptr)
                items.push_back(item);
        for (CJMenuItem* item : items)
            CheckMenu(what + " \"" + (item->GetTextChars() ? item->GetTextChars() : "") + "\"", item);
    }

    // The windows an action opens on the screen or in the level editor, each checked, then closed.
    void CheckWhatOpens(const std::string& what, const std::function<void()>& open) {
        const std::vector<CJWindow*> before = Windows();
        open();
        Step();
        int opened = 0;
        for (CJWindow* window : Windows())
            if (std::find(before.begin(), before.end(), window) == before.end()) {
                Check(what, window);
                ++opened;
            }
        if (opened == 0)
            Report(what + ": opened no window\n");
        CloseAllBut(before);
    }

    void CloseAllBut(const std::vector<CJWindow*>& keep) {
        for (int pass = 0; pass < 4; ++pass) {
            bool any = false;
            for (CJWindow* window : Windows())
                if (std::find(keep.begin(), keep.end(), window) == keep.end() && !window->IsCloseRequested()) {
                    window->RequestClose();
                    any = true;
                }
            Step();
            if (!any)
                break;
        }
    }

    // The screen's windows and the level editor's.
    std::vector<CJWindow*> Windows() const {
        std::vector<CJWindow*> windows;
        for (CJWindow* w = m_Screen->GetFrontChild(); w != nullptr; w = w->GetNextSibling())
            windows.push_back(w);
        if (CBrickLayoutEditorWindow* editor = Editor())
            for (CJWindow* w = editor->GetFrontChild(); w != nullptr; w = w->GetNextSibling())
                windows.push_back(w);
        return windows;
    }

    int Checked() const { return m_Checked; }
    bool PickerChecked() const { return m_PickerChecked; }
    bool NewFileChecked() const { return m_NewFileChecked; }

private:
    CCaromble* m_Game;
    CScreenWindow* m_Screen;
    int m_Checked = 0;
    bool m_NewFileChecked = false;
    bool m_PickerChecked = false;
    std::set<const void*> m_Browsed;
};

// The game's process: the level editor opened on the bundled set's first round, then the table of windows; with
// the developer's tools or as the game ships.
void CheckEditorWindows(const std::string& folder, bool developer) {
    CCaromble* game = StartGame(folder);
    if (developer)
        SetGameFeatureQuery(DeveloperFeatures);
    CPlayfield* playfield = game->GetPlayfield();
    Check(GetCurrentMainMenu() != nullptr, "the main menu");
    GetCurrentMainMenu()->Close();
    game->StartNewGame(2, 0, false);
    CFitRun run(game);
    for (int i = 0; i < 600 && !game->IsPlaying(); ++i)
        run.Step(1);
    run.Step(30);
    OpenLevelEditor();
    run.Step(10);
    CBrickLayoutEditorWindow* editor = GetCurrentLevelEditor();
    Check(editor != nullptr, "the level editor opens");
    // The welcome page goes.
    for (int i = 0; i < 5 && run.Screen()->GetFrontChild() != editor; ++i) {
        run.Screen()->GetFrontChild()->RequestClose();
        run.Step();
    }
    const std::vector<CJWindow*> base = run.Windows();

    run.Check("the tool palette", editor->GetToolPalette());
    run.CheckMenuBar("the palette's menu", editor->GetToolPalette()->GetMenuBar());

    // The object editor on one brick of each class of the bundled rounds, and what each brick owns.
    std::set<std::string> classes;
    CRoundSetList& sets = GetRoundSetList();
    for (int s = 0; s < sets.GetCount(); ++s) {
      auto* set = dynamic_cast<CRoundSet*>(sets.GetObjectWithErrorMode(s, false));
      for (int r = 0; set != nullptr && r < set->GetRoundCount(); ++r) {
        CObject* object = set->GetRound(r);
        if (object == nullptr || !object->IsKindOf(CBrickLayout::SGetClassInfo()))
            continue;
        auto* round = static_cast<CBrickLayout*>(object);
        for (int b = 0; b < round->GetBrickCount(); ++b) {
            CBrickBase* brick = round->GetBrick(b);
            if (brick == nullptr)
                continue;
            // One brick of each class with each set of plug-ins.
            std::string kind = brick->GetClassInfo()->GetName();
            CBrickPlugInSimultaneous& plugIns = brick->GetPlugIns();
            for (uint32_t p = 0; p < plugIns.GetChildCount(); ++p)
                if (CBrickPlugIn* plugIn = plugIns.GetChild(p))
                    kind += std::string(" ") + plugIn->GetClassInfo()->GetName();
            if (!classes.insert(kind).second)
                continue;
            OpenObjectEditor(editor, brick, round, false);
            run.Step();
            run.CheckObjectEditor("the object editor on a " + kind, 3);
            CloseCurrentObjectEditor();
            run.Step();
        }
      }
    }
    // The target picker of the first plug-in with a script target, and with the developer's tools the new-file
    // dialog of the first list that makes files. Opened with its round the bundled data is read-only in the editor,
    // which greys Pick and New: here the object is opened alone, editable and with nothing to save.
    auto stillNeeded = [&] { return !run.PickerChecked() || (developer && !run.NewFileChecked()); };
    auto openAlone = [&](CObject* object) {
        OpenObjectEditor(editor, object, nullptr, false);
        run.Step();
        run.CheckObjectEditor(std::string("the object editor on a lone ") + object->GetClassInfo()->GetName(), 1);
        CloseCurrentObjectEditor();
        run.Step();
    };
    for (int s = 0; s < sets.GetCount() && stillNeeded(); ++s) {
        auto* set = dynamic_cast<CRoundSet*>(sets.GetObjectWithErrorMode(s, false));
        for (int r = 0; set != nullptr && r < set->GetRoundCount() && stillNeeded(); ++r) {
            auto* round = dynamic_cast<CBrickLayout*>(set->GetRound(r));
            for (int b = 0; round != nullptr && b < round->GetBrickCount() && stillNeeded(); ++b) {
                CBrickBase* brick = round->GetBrick(b);
                if (developer && !run.NewFileChecked())
                    openAlone(brick);
                CBrickPlugInSimultaneous& plugIns = brick->GetPlugIns();
                for (uint32_t p = 0; p < plugIns.GetChildCount() && !run.PickerChecked(); ++p)
                    if (CBrickPlugIn* plugIn = plugIns.GetChild(p);
                        plugIn != nullptr && plugIn->GetClassInfo() == CBrickPlugInMoveAlongPath::SGetClassInfo())
                        openAlone(plugIn);
            }
        }
    }
    Check(classes.size() >= 3, "bricks of several classes", static_cast<long>(classes.size()));

    // The round's, the level set's and the editor's own properties, and the editors they open.
    editor->ClearSelection();
    RunMenuEntry(editor, "Edit", "Edit Level Properties");
    run.Step();
    run.CheckObjectEditor("the round's properties", 1);
    run.CheckMenuBar("the object editor's menu", GetCurrentObjectEditor()->GetMenuBar());
    // The colour picker of the first colour.
    CObjectEditor* roundEditor = GetCurrentObjectEditor();
    Check(roundEditor != nullptr, "the round's properties open");
    for (CPropertyEditor* property : roundEditor->GetPropertyEditors())
        if (auto* colour = dynamic_cast<CColorPropertyEditor*>(property)) {
            run.CheckWhatOpens("the colour picker", [colour] { colour->OpenPicker(); });
            break;
        }
    CloseCurrentObjectEditor();
    run.Step();
    RunMenuEntry(editor, "Edit", "Edit Properties of Level Set");
    run.Step();
    run.CheckObjectEditor("the level set's properties", 1);
    CloseCurrentObjectEditor();
    run.Step();
    for (CJWindow* w = editor->GetToolPalette()->GetFrontChild(); w != nullptr; w = w->GetNextSibling())
        if (auto* button = dynamic_cast<CJButton*>(w); button != nullptr && button->GetText().Compare(CJString("Options")) == 0) {
            button->Click();
            run.Step();
            run.CheckObjectEditor("the level editor's options", 1);
            CloseCurrentObjectEditor();
            run.Step();
        }

    // The windows of the menus.
    struct CMenuCase {
        const char* m_Menu;
        const char* m_Entry;
    };
    const CMenuCase menuCases[] = {
        {"Edit", "View Clipboard"},  {"Edit", "Open Scrap Book"},         {"Edit", "Edit Level List"},
        {"Edit", "Display Power-Up Weight"}, {"File", "Select/Create Level Set"},
    };
    for (const CMenuCase& c : menuCases)
        run.CheckWhatOpens(std::string(c.m_Menu) + " > " + c.m_Entry,
                           [editor, c] { RunMenuEntry(editor, c.m_Menu, c.m_Entry); });
    // The asset browsers of the "File" menu, offered with the developer's tools.
    if (developer)
        for (const char* entry : {"Asset Dependency Browser", "List Browser", "Image Browser", "Foo Editor"})
            run.CheckWhatOpens(std::string("File > ") + entry, [editor, entry] { RunMenuEntry(editor, "File", entry); });

    // The level list's refusal box, and the level-set selector's dialogs.
    run.CheckWhatOpens("the level list's box on Delete", [&run, editor] {
        RunMenuEntry(editor, "Edit", "Edit Level List");
        run.Step();
        for (CJWindow* w : run.Windows())
            if (auto* levels = dynamic_cast<CRoundSetEditorWindow*>(w))
                levels->ConfirmDeleteRound();
    });
    for (const char* dialog : {"New", "Rename"})
        run.CheckWhatOpens(std::string("the level-set selector's ") + dialog + " dialog", [&run, editor, dialog] {
            RunMenuEntry(editor, "File", "Select/Create Level Set");
            run.Step();
            for (CJWindow* w : run.Windows())
                if (auto* selector = dynamic_cast<CSelectRoundSetMenu*>(w)) {
                    if (std::string(dialog) == "New")
                        selector->OnNew();
                    else
                        selector->OnRename();
                }
        });

    // The rating window of the bundled set, with tags of the player's and long ones.
    if (CPlayerStatsForRoundSet* record = CStats::GetInstance().GetCurrentRoundSetStats())
        if (auto* rating = dynamic_cast<CRatingData*>(record->GetRatingData()))
            rating->SetTags(CJString("easy;casual;challenging puzzles for experts;"
                                     "a tag far longer than any row of the tags could ever hold whole"));
    run.CheckWhatOpens("the rating window", [game] {
        game->OpenWindow(new CRateSetWindow(nullptr, false, nullptr), true);
    });

    run.CloseAllBut(base);
    Record("windows checked", run.Checked());
    (void)playfield;
    std::_Exit(0);
}

void RunTable(const char* folderVariable, bool developer) {
    const auto started = std::filesystem::file_time_type::clock::now();
    const CChildGameRun run = RunGameInChild(
        folderVariable, "caromble-editor-fit",
        [developer](const std::string& folder) { CheckEditorWindows(folder, developer); }, {kMisfitsFile});
    // The game sees the build's data through links: opening and closing editors over it writes nothing there.
    EXPECT_EQ(DataFilesWrittenSince(started), "") << "files of the build's data written by the editors";
    const std::string& results = run.m_Results;
    const std::string& misfits = run.m_Files.at(kMisfitsFile);
    EXPECT_NE(results.find("windows checked"), std::string::npos) << results;
    // The table reached every kind of window.
    std::vector<std::string> kinds = {"the tool palette", "the palette's menu \"Align\"",
                                      "the object editor's menu \"Edit\" > \"Insert Property   \"", "the object editor on a CBrickNormal", "the round's properties",
                                      "the colour picker", "the level set's properties", "the level editor's options",
                                      "Edit > View Clipboard", "Edit > Open Scrap Book", "Edit > Edit Level List",
                                      "Edit > Display Power-Up Weight", "File > Select/Create Level Set",
                                      "the level list's box on Delete", "the level-set selector's New dialog",
                                      "the level-set selector's Rename dialog", "the rating window",
                                      "the target picker"};
    if (developer)
        for (const char* more : {"File > Asset Dependency Browser", "File > List Browser", "File > Image Browser",
                                 "File > Foo Editor", "the new-file dialog", "the browser of"})
            kinds.push_back(more);
    for (const std::string& what : kinds)
        EXPECT_NE(results.find("checked " + what), std::string::npos) << what << "\n" << results;
    EXPECT_EQ(misfits, "");
}

} // namespace

TEST(EditorWindowsFit, EveryEditorWindowFitsTheScreenUncutOverTheBundledData) {
    RunTable("CAROMBLE_EDITOR_FIT_FOLDER", false);
}

TEST(EditorWindowsFit, WithTheDevelopersToolsTooEveryWindowFits) {
    RunTable("CAROMBLE_EDITOR_FIT_TOOLS_FOLDER", true);
}
