// The player edit and select windows: the checks of a name (blank, too long, another player's in any case), saving
// a named player into "Stats.dat", a new record that is cancelled leaving the profile as it was, and the list of
// players with its new-player row, choosing one, adding one in place of the list and deleting one.
#include "game/menus/PlayerEditWindow.h"
#include "engine/object/Command.h"
#include "engine/ui/JButton.h"
#include "engine/ui/JEdit.h"
#include "engine/ui/JListBox.h"
#include "engine/ui/JMessageBox.h"
#include "engine/ui/ScreenWindow.h"
#include "game/menus/PlayerSelectWindow.h"
#include "game/progress/ProgressHooks.h"
#include "game/progress/Stats.h"
#include "tests/engine/ui/UiFixture.h"

#include <filesystem>

namespace {

// Each Execute adds one to an int the test owns, so a test can check that a completion ran exactly
// once or not at all; the int must outlive every call.
class CCountingCommand : public CCommand {
public:
    explicit CCountingCommand(int* runs) : m_Runs(runs) {}
    void Execute() override { ++*m_Runs; }

private:
    int* m_Runs;
};

class PlayerEditWindowTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // mkdtemp rewrites the XXXXXX in place, so the array then holds the new folder's name;
        // each test gets a fresh folder, and StatsFileExists sees only what this test wrote.
        char pattern[] = "/tmp/player-edit-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Folder = pattern;
        // The stats singleton is dropped before it is pointed at the new folder, so the profile
        // this test reads is not carried over from an earlier test.
        CStats::DiscardInstance();
        CStats::SetFolder(m_Folder.c_str());
        GetProgressHooks() = CProgressHooks();
        // The hooks start from their defaults, and telling the player anything becomes a no-op
        // that takes the two texts and ignores them.
        GetProgressHooks().m_TellPlayer = [](const char*, const char*) {};
        m_Screen = new CScreenWindow(&m_Frame, GetUiTestFont());
    }
    void TearDown() override {
        // The screen and the windows it still holds go first, while the stats their records belong
        // to still exist.
        delete m_Screen;
        CStats::DiscardInstance();
        CStats::SetFolder(".");
        GetProgressHooks() = CProgressHooks();
        std::error_code ignored;
        // The error_code overload reports a failure to remove the folder through ignored and does
        // not throw, so teardown always goes on to the base class.
        std::filesystem::remove_all(m_Folder, ignored);
        UiTest::TearDown();
    }
    // Gives the record default values and the name, then adds it to the profile; the pointer is
    // returned so that a test can pass it as the record being edited.
    CPlayerStats* AddNamedPlayer(const char* name) {
        auto* player = new CPlayerStats;
        player->SetDefaults();
        player->m_Name = name;
        GetStats()->AddPlayer(player);
        return player;
    }
    // A null player opens the window on a new record that the window holds until it is saved
    // (OwnsPlayer is true), while a profile record is edited in place; the completion counts into
    // runs.
    CPlayerEditWindow* Open(CPlayerStats* player, int* runs) {
        auto* window = new CPlayerEditWindow(m_Screen, CJString("New Player"), player, new CCountingCommand(runs));
        m_Screen->ShowModal(window, kPlaceCentered);
        return window;
    }
    // The title of the message box on top of the screen, or empty.
    CJString TopBoxTitle() const {
        // The cast gives null when the front child is not a message box, and the result is then an
        // empty string.
        auto* box = dynamic_cast<CJMessageBox*>(m_Screen->GetFrontChild());
        return box ? box->GetText() : CJString();
    }
    bool StatsFileExists() const { return std::filesystem::exists(m_Folder + "/Stats.dat"); }

    std::string m_Folder;
    CScreenWindow* m_Screen = nullptr;
};

TEST_F(PlayerEditWindowTest, NamesAreCheckedForBlanksLengthAndOtherPlayersInAnyCase) {
    CPlayerStats* alice = AddNamedPlayer("Alice");
    AddNamedPlayer("bob");
    // A record that is not in the profile, so every stored name counts as another player's.
    CPlayerStats edited;
    const struct {
        const char* m_Name;
        EPlayerNameProblem m_Problem;
    } cases[] = {
        {"", EPlayerNameProblem::kEmpty},
        {"   ", EPlayerNameProblem::kEmpty},
        {" \t ", EPlayerNameProblem::kEmpty},
        {"alice", EPlayerNameProblem::kDuplicate},
        {"BOB", EPlayerNameProblem::kDuplicate},
        {" Alice", EPlayerNameProblem::kNone},
        {"Carol", EPlayerNameProblem::kNone},
        {"Thirteen char", EPlayerNameProblem::kNone},
        {"Fourteen chars", EPlayerNameProblem::kTooLong},
    };
    // The cases put the limit at 13 characters: "Thirteen char" is 8 + 1 + 4 = 13 and passes,
    // while "Fourteen chars" is 14 and is refused. " Alice" passes because spaces are not stripped
    // before the comparison, but a name made only of blanks is empty.
    for (const auto& c : cases)
        EXPECT_EQ(CheckPlayerName(CJString(c.m_Name), &edited), c.m_Problem) << "\"" << c.m_Name << "\"";
    // A record keeps its own name.
    EXPECT_EQ(CheckPlayerName(CJString("ALICE"), alice), EPlayerNameProblem::kNone);
}

TEST_F(PlayerEditWindowTest, SavingNamesTheCurrentPlayerWritesTheProfileAndRunsTheCompletionOnce) {
    // The fresh profile already has a current player with no name, and that record is the one
    // edited here.
    CPlayerStats* player = GetStats()->GetCurrentPlayer();
    ASSERT_NE(player, nullptr);
    ASSERT_TRUE(player->m_Name.IsEmpty());
    int runs = 0;
    CPlayerEditWindow* window = Open(player, &runs);
    // The record belongs to the profile, not to the window.
    EXPECT_FALSE(window->OwnsPlayer());
    EXPECT_TRUE(window->GetNameEdit()->IsActive());
    // IsChecked returns an int, so the test compares it with 1; button 2 starts checked because it
    // matches the record's difficulty.
    EXPECT_EQ(window->GetDifficultyButton(2)->IsChecked(), 1) << "the player's difficulty is on";
    window->GetNameEdit()->TypeText(CJString("Tester"));
    window->GetDifficultyButton(3)->Click();
    window->GetSaveButton()->Click();
    EXPECT_EQ(runs, 1);
    EXPECT_STREQ(player->m_Name.GetText(), "Tester");
    EXPECT_EQ(player->m_Difficulty, 3u);
    EXPECT_TRUE(StatsFileExists());
    EXPECT_TRUE(window->IsCloseRequested());
    // The window has only asked to close, and the screen removes it on its next Update.
    m_Screen->Update(0.0f);
    EXPECT_EQ(m_Screen->GetFrontChild(), nullptr);
}

TEST_F(PlayerEditWindowTest, RefusedNamesKeepTheWindowOpenAndWriteNothing) {
    AddNamedPlayer("Alice");
    int runs = 0;
    CPlayerEditWindow* window = Open(nullptr, &runs);
    const struct {
        const char* m_Name;
        const char* m_Title;
    } cases[] = {{"", "Incomplete Player"}, {"    ", "Incomplete Player"}, {"ALICE", "Name Already Used"}};
    for (const auto& c : cases) {
        // SetText fills the field directly rather than typing into it, so Save is the only check
        // that runs.
        window->GetNameEdit()->SetText(CJString(c.m_Name));
        EXPECT_FALSE(window->Save()) << c.m_Name;
        EXPECT_STREQ(TopBoxTitle().GetText(), c.m_Title);
        // After each refusal the name field is the window's front child again.
        EXPECT_EQ(window->GetFrontChild(), window->GetNameEdit()) << "the name field is the active child";
        // The box is closed before the next case, so TopBoxTitle reads the next refusal's title
        // and not the previous one.
        m_Screen->GetFrontChild()->Close();
    }
    EXPECT_EQ(runs, 0);
    EXPECT_FALSE(StatsFileExists());
    // The unsaved new record is still the window's.
    EXPECT_TRUE(window->OwnsPlayer());
    EXPECT_FALSE(window->IsCloseRequested());
}

TEST_F(PlayerEditWindowTest, TheNameIsCheckedAgainWhenSavedWhateverTheFieldHolds) {
    int runs = 0;
    CPlayerEditWindow* window = Open(nullptr, &runs);
    // Typing stops at the limit.
    window->GetNameEdit()->TypeText(CJString("ABCDEFGHIJKLMNOP"));
    // Typing stops after kMaximumPlayerNameLength of the 16 letters.
    EXPECT_EQ(window->GetNameEdit()->GetText().GetLength(), kMaximumPlayerNameLength);
    // A longer text put into the field another way is refused by the save itself.
    window->GetNameEdit()->m_Title = CJString("Fourteen chars");
    EXPECT_FALSE(window->Save());
    EXPECT_STREQ(TopBoxTitle().GetText(), "Name Too Long");
    EXPECT_EQ(runs, 0);
    EXPECT_FALSE(StatsFileExists());
}

TEST_F(PlayerEditWindowTest, ANewPlayerIsAddedAsTheCurrentOne) {
    AddNamedPlayer("Alice");
    const int before = GetStats()->GetPlayerCount();
    int runs = 0;
    CPlayerEditWindow* window = Open(nullptr, &runs);
    ASSERT_TRUE(window->OwnsPlayer());
    // The pointer is taken before Save, which hands the record to the profile, so that it can be
    // compared with the current player afterwards.
    CPlayerStats* record = window->GetPlayer();
    window->GetNameEdit()->SetText(CJString(" Zed"));
    EXPECT_TRUE(window->Save());
    EXPECT_FALSE(window->OwnsPlayer());
    EXPECT_EQ(GetStats()->GetPlayerCount(), before + 1);
    EXPECT_EQ(GetStats()->GetCurrentPlayer(), record);
    EXPECT_STREQ(record->m_Name.GetText(), " Zed") << "stored exactly as typed";
    EXPECT_EQ(runs, 1);
}

TEST_F(PlayerEditWindowTest, CancellingANewPlayerLeavesTheProfileAsItWas) {
    const int before = GetStats()->GetPlayerCount();
    int runs = 0;
    CPlayerEditWindow* window = Open(nullptr, &runs);
    window->GetNameEdit()->SetText(CJString("Nobody"));
    // Cancel drops the unsaved record, and the Update removes the window from the screen.
    window->GetCancelButtonWindow()->Click();
    m_Screen->Update(0.0f);
    EXPECT_EQ(m_Screen->GetFrontChild(), nullptr);
    EXPECT_EQ(GetStats()->GetPlayerCount(), before);
    EXPECT_EQ(runs, 0);
    EXPECT_FALSE(StatsFileExists());
}

TEST_F(PlayerEditWindowTest, TheSelectListHeadsThePlayersWithTheNewPlayerRowAndSortsThemByName) {
    CPlayerStats* first = GetStats()->GetCurrentPlayer();
    first->m_Name = "zoe";
    AddNamedPlayer("Adam");
    AddNamedPlayer("bella");
    // Linear search for an exact name, giving -1 when no player has it.
    auto indexOf = [](const char* name) {
        for (int i = 0; i < GetStats()->GetPlayerCount(); ++i)
            if (GetStats()->GetPlayer(i)->m_Name.Compare(CJString(name)) == 0)
                return i;
        return -1;
    };
    GetStats()->SetCurrentPlayer(static_cast<uint32_t>(indexOf("zoe")));
    int runs = 0;
    auto* window = new CPlayerSelectWindow(m_Screen, new CCountingCommand(&runs));
    m_Screen->ShowModal(window, kPlaceCentered);
    CDynamicList& list = window->GetPlayerList();
    // Three players plus the new-player entry.
    ASSERT_EQ(list.GetCount(), 4);
    EXPECT_STREQ(list.GetItemName(0), "(New Player)");
    // The entry's value is the player count (3 here), while player i is item i + 1.
    EXPECT_EQ(list.GetItem(0)->m_Value, 3u) << "the new-player entry carries the number of players";
    CJListBox* box = window->GetListBox();
    const char* const order[] = {"(New Player)", "Adam", "bella", "zoe"};
    for (int row = 0; row < 4; ++row)
        EXPECT_STREQ(list.GetItemName(box->GetRowData(row)), order[row]) << row;
    EXPECT_STREQ(box->GetSelectedText().GetText(), "zoe") << "the current player's row is selected";
    // Row data 0 is the new-player entry, and it sorts first whatever the texts: "b" after "A"
    // would put it second, yet the result is below zero, and with the data the other way round it
    // is above zero.
    EXPECT_LT(CompareRowsNoCase(0, CJString("b"), CJString("A"), nullptr, 0, 2), 0);
    EXPECT_GT(CompareRowsNoCase(0, CJString("A"), CJString("b"), nullptr, 2, 0), 0);

    // Choosing a player makes it current and runs the completion once; the profile is not written.
    // Item i + 1 of the list stands for player i.
    box->Select(box->FindRowOfData(indexOf("Adam") + 1), true);
    window->GetSelectButton()->Click();
    EXPECT_EQ(runs, 1);
    EXPECT_STREQ(GetStats()->GetCurrentPlayer()->m_Name.GetText(), "Adam");
    // Choosing a player does not write the profile.
    EXPECT_FALSE(StatsFileExists());
}

TEST_F(PlayerEditWindowTest, TheLastPlayerIsNotDeletedAndDeletingKeepsACurrentPlayer) {
    int runs = 0;
    auto* window = new CPlayerSelectWindow(m_Screen, new CCountingCommand(&runs));
    m_Screen->ShowModal(window, kPlaceCentered);
    CJListBox* box = window->GetListBox();
    // Data 1 is player 0, the only player.
    box->Select(box->FindRowOfData(1), true);
    window->GetDeleteButton()->Click();
    auto* refusal = dynamic_cast<CJMessageBox*>(m_Screen->GetFrontChild());
    ASSERT_NE(refusal, nullptr);
    // The refusal is a message box whose title is empty.
    EXPECT_TRUE(refusal->GetText().IsEmpty()) << "the refusal has no title";
    refusal->Close();
    EXPECT_EQ(GetStats()->GetPlayerCount(), 1);

    AddNamedPlayer("Bob");
    // Bob is player 1 and is made current, so the delete below removes the current player.
    GetStats()->SetCurrentPlayer(1);
    window->RefreshList();
    // Data 2 is player 1, Bob.
    box->Select(box->FindRowOfData(2), true);
    window->GetDeleteButton()->Click();
    auto* question = dynamic_cast<CJMessageBox*>(m_Screen->GetFrontChild());
    ASSERT_NE(question, nullptr);
    EXPECT_STREQ(question->GetText().GetText(), "Delete Player");
    // Called directly, as answering yes to the question would, while the question box stays open.
    window->DeleteSelectedPlayer();
    EXPECT_EQ(GetStats()->GetPlayerCount(), 1);
    // With Bob gone only player 0 is left, and the current index moves to it.
    EXPECT_EQ(GetStats()->m_CurrentPlayer, 0u);
    // One player plus the new-player entry.
    EXPECT_EQ(window->GetPlayerList().GetCount(), 2);
    EXPECT_EQ(runs, 0);
}

TEST_F(PlayerEditWindowTest, TheNewPlayerRowOpensTheNewPlayerWindowInPlaceOfTheList) {
    AddNamedPlayer("Alice");
    int runs = 0;
    auto* window = new CPlayerSelectWindow(m_Screen, new CCountingCommand(&runs));
    m_Screen->ShowModal(window, kPlaceCentered);
    CJListBox* box = window->GetListBox();
    // Data 0 is the new-player entry; the second argument is false here, unlike the other
    // selections.
    box->Select(box->FindRowOfData(0), false);
    auto* edit = dynamic_cast<CPlayerEditWindow*>(m_Screen->GetFrontChild());
    ASSERT_NE(edit, nullptr) << "selecting the row opens the window without Select";
    // The edit window replaces the list on screen, and the list is kept as the menu to go back to.
    EXPECT_EQ(edit->GetPreviousMenu(), window);
    EXPECT_TRUE(edit->IsModal());
    edit->GetNameEdit()->SetText(CJString("Newcomer"));
    EXPECT_TRUE(edit->Save());
    EXPECT_EQ(runs, 1) << "the list's completion runs once the new player is saved";
    EXPECT_STREQ(GetStats()->GetCurrentPlayer()->m_Name.GetText(), "Newcomer");
    m_Screen->Update(0.0f);
    EXPECT_EQ(m_Screen->GetFrontChild(), nullptr) << "both windows are gone";
}

// Cancel and Esc close the list with the current player as it was, also when another row was picked in it.
TEST_F(PlayerEditWindowTest, CancelAndEscapeLeaveTheCurrentPlayerAsItWas) {
    AddNamedPlayer("Adam");
    GetStats()->SetCurrentPlayer(0);
    const CJString current = GetStats()->GetCurrentPlayer()->m_Name;
    for (const bool escape : {false, true}) {
        int runs = 0;
        auto* window = new CPlayerSelectWindow(m_Screen, new CCountingCommand(&runs));
        m_Screen->ShowModal(window, kPlaceCentered);
        ASSERT_NE(window->GetCancelButton(), nullptr);
        EXPECT_STREQ(window->GetCancelButton()->GetText().GetText(), "Cancel");
        CJListBox* box = window->GetListBox();
        // Data 2 is Adam (player 1). The row is picked, but Select is never pressed.
        box->Select(box->FindRowOfData(2), true);
        if (escape)
            EXPECT_TRUE(window->KeyPressed(kKeyEscape));
        else
            window->GetCancelButton()->Click();
        m_Screen->Update(0.0f);
        EXPECT_EQ(m_Screen->GetFrontChild(), nullptr) << (escape ? "Esc" : "Cancel") << " closes the list";
        EXPECT_EQ(GetStats()->m_CurrentPlayer, 0u) << (escape ? "Esc" : "Cancel");
        EXPECT_STREQ(GetStats()->GetCurrentPlayer()->m_Name.GetText(), current.GetText());
        EXPECT_EQ(runs, 1) << "the caller shows the players again";
        EXPECT_FALSE(StatsFileExists());
    }
}

} // namespace
