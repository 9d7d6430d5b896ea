// The level-set selection menu's file work: which typed names may become a set's file name, and creating,
// renaming and deleting the player's own sets in the writable "Rounds" folder without ever replacing a file.
#include "game/menus/SelectRoundSetMenu.h"
#include "engine/ui/ScreenWindow.h"
#include "game/online/Catalog.h"
#include "game/online/CatalogFilter.h"
#include "game/progress/PlayerStats.h"
#include "game/progress/Quest.h"
#include "game/progress/RoundSet.h"
#include "game/progress/Stats.h"
#include "tests/engine/ui/UiFixture.h"
#include "tests/game/progress/ProgressFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using SelectRoundSetMenuTest = ProgressTest;

// CheckRoundSetName returns empty text for an accepted name and a message otherwise, so IsEmpty()
// must equal m_Allowed for each case; the refused cases are empty and dot names, path separators,
// a drive-style colon, reserved file-name characters and control characters.
TEST(RoundSetNameTest, ATypedNameMustBeOneFileNameComponent) {
    const struct {
        const char* m_Name;
        bool m_Allowed;
    } cases[] = {
        {"My Set", true},
        {"Level-Set_2 (final)", true},
        {"", false},
        {".", false},
        {"..", false},
        {".hidden", false},
        {"../Up", false},
        {"a/b", false},
        {"a\\b", false},
        {"C:thing", false},
        {"semi;colon", false},
        {"star*", false},
        {"what?", false},
        {"\"quoted\"", false},
        {"<less", false},
        {"more>", false},
        {"pipe|", false},
        {"tab\there", false},
        {"line\nbreak", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CheckRoundSetName(CJString(c.m_Name)).IsEmpty(), c.m_Allowed) << c.m_Name;
    // Length limit: 100 characters is accepted and 101 is refused.
    EXPECT_TRUE(CheckRoundSetName(CJString(std::string(100, 'x').c_str())).IsEmpty());
    EXPECT_FALSE(CheckRoundSetName(CJString(std::string(101, 'x').c_str())).IsEmpty());
}

// CreateUserRoundSet trims surrounding spaces, so "  My Set " becomes the file "Rounds/My
// Set.CarombleZ"; empty returned text means success.
TEST_F(SelectRoundSetMenuTest, ANewSetHasTenOpenRoundsAndIsSelected) {
    EXPECT_STREQ(CreateUserRoundSet(CJString("  My Set ")).GetText(), "");
    ASSERT_TRUE(Exists("Rounds/My Set.CarombleZ"));
    CRoundSetList& sets = GetRoundSetList();
    // Creating a set also selects it, so the selected index is the new entry in the round-set
    // list.
    const int index = GetSelectedRoundSetIndex();
    ASSERT_GE(index, 0);
    EXPECT_TRUE(IsUserRoundSetItem(sets.GetItemNameString(index)));
    CRoundSet* set = sets.GetObjectWithErrorMode(index, false);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->GetRoundCount(), 10);
    // Every round is open to its maker, and none is completed before it is played through.
    CPlayerStatsForRoundSet* record = GetStats()->GetCurrentPlayer()->GetStatsForRoundSet(index);
    EXPECT_TRUE(record->m_AllRoundsOpen);
    EXPECT_EQ(record->m_NumberOfRoundsCompleted, 0u);
    // This must be false, so the ten startable rounds below do not come from the last game type
    // allowing locked rounds.
    EXPECT_FALSE(LastGameTypeAllowsLocked());
    for (uint32_t round = 0; round < 10; ++round)
        EXPECT_TRUE(CanStartRound(round)) << round;
    // A set that came with the game opens round by round.
    const int shipped = sets.FindByFileName(CJString("Caromble Emberwastes Standard"));
    ASSERT_GE(shipped, 0);
    CPlayerStatsForRoundSet* shippedRecord = GetStats()->GetCurrentPlayer()->GetStatsForRoundSet(shipped);
    EXPECT_TRUE(shippedRecord->IsRoundOpen(0));
    EXPECT_FALSE(shippedRecord->IsRoundOpen(1));

    // An existing file, an empty name and one of spaces are refused; nothing is replaced.
    const std::string before = Get("Rounds/My Set.CarombleZ");
    // Names are compared without regard to letter case, so "my set" collides with "My Set".
    EXPECT_STREQ(CreateUserRoundSet(CJString("my set")).GetText(),
                 "Can not create file.  File with same name already exists.");
    // A name of spaces only trims to empty and gets its own message.
    EXPECT_STREQ(CreateUserRoundSet(CJString("   ")).GetText(), "You must specify a file name.");
    // A relative path is refused, and no file appears one folder above Rounds.
    EXPECT_FALSE(CreateUserRoundSet(CJString("../Escaped")).IsEmpty());
    EXPECT_FALSE(Exists("Escaped.CarombleZ"));
    EXPECT_EQ(Get("Rounds/My Set.CarombleZ"), before);
}

TEST_F(SelectRoundSetMenuTest, ARenameNeverReplacesAndStaysInTheFolder) {
    ASSERT_TRUE(CreateUserRoundSet(CJString("First")).IsEmpty());
    // The first set's index is kept because creating Second moves the selection.
    const int first = GetSelectedRoundSetIndex();
    ASSERT_TRUE(CreateUserRoundSet(CJString("Second")).IsEmpty());
    const std::string second = Get("Rounds/Second.CarombleZ");

    // "second" differs from "Second" only in case and still counts as taken, so both files stay as
    // they were.
    EXPECT_STREQ(RenameUserRoundSet(first, CJString("second")).GetText(),
                 "Could not rename file.  A file with the same name already exists.");
    EXPECT_EQ(Get("Rounds/Second.CarombleZ"), second);
    EXPECT_TRUE(Exists("Rounds/First.CarombleZ"));
    EXPECT_STREQ(RenameUserRoundSet(first, CJString(" ")).GetText(), "You must enter a new name for the file.");
    EXPECT_STREQ(RenameUserRoundSet(first, CJString("../Out")).GetText(),
                 "Could not rename file.  An invalid character was used in the name you typed.");

    // A successful rename moves the file, and the list entry at the same index now holds the item
    // name MakeUserRoundSetItemName builds, so the index stays valid across the rename.
    EXPECT_STREQ(RenameUserRoundSet(first, CJString("Third")).GetText(), "");
    EXPECT_FALSE(Exists("Rounds/First.CarombleZ"));
    EXPECT_TRUE(Exists("Rounds/Third.CarombleZ"));
    EXPECT_EQ(std::string(GetRoundSetList().GetItemNameString(first).GetText()),
              std::string(MakeUserRoundSetItemName(CJString("Third")).GetText()));
}

TEST_F(SelectRoundSetMenuTest, ARenamedSetKeepsEveryPlayersProgressAndAFailedRenameMovesNothing) {
    ASSERT_TRUE(CreateUserRoundSet(CJString("First")).IsEmpty());
    const int first = GetSelectedRoundSetIndex();
    ASSERT_TRUE(CreateUserRoundSet(CJString("Second")).IsEmpty());
    CStats& stats = CStats::GetInstance();
    CPlayerStats* player = stats.GetCurrentPlayer();
    CPlayerStatsForRoundSet* record = player->GetStatsForRoundSet(first);
    // The ring is read back with the same arguments through WasRingFound after the rename, which
    // shows the record object was carried over.
    record->SetRingFound(0, 1, true, 7);
    auto* other = new CPlayerStats();
    other->SetDefaults();
    stats.AddPlayer(other);
    // Whatever AddPlayer did to the current choice, this loop makes the original player current
    // again.
    for (int i = 0; i < stats.GetPlayerCount(); ++i)
        if (stats.GetPlayer(i) == player)
            stats.SetCurrentPlayer(static_cast<uint32_t>(i));
    // Marking round 2 gives a completed count of 3, which is the count asserted under the new name
    // later.
    other->GetStatsForRoundSetNamed(CJString("First"))->MarkRoundCompleted(2);
    // Left by a set of the new name deleted earlier: not the renamed set's progress.
    player->GetStatsForRoundSetNamed(CJString("Third"))->MarkRoundCompleted(5);
    // The count is kept so the refused renames can be shown to drop nothing and the successful one
    // to drop exactly one record.
    const int records = player->GetRoundSetStatsCount();

    // Refused renames leave every record where it was.
    EXPECT_FALSE(RenameUserRoundSet(first, CJString("Second")).IsEmpty());
    EXPECT_FALSE(RenameUserRoundSet(first, CJString("../Out")).IsEmpty());
    EXPECT_FALSE(RenameUserRoundSet(first, CJString("")).IsEmpty());
    EXPECT_EQ(player->FindStatsForRoundSet(CJString("First")), record);
    // The stray Third record still counts 6 completed rounds, from round 5 marked.
    EXPECT_EQ(player->FindStatsForRoundSet(CJString("Third"))->m_NumberOfRoundsCompleted, 6u);
    EXPECT_EQ(player->GetRoundSetStatsCount(), records);
    ASSERT_NE(other->FindStatsForRoundSet(CJString("First")), nullptr);

    // The rename merges the stray Third entry away: First vanishes for both players, the index
    // still maps to the original record with its open flag and ring, the count falls by one, and
    // the other player's record moves to Third with its 3 rounds.
    EXPECT_TRUE(RenameUserRoundSet(first, CJString("Third")).IsEmpty());
    EXPECT_EQ(player->FindStatsForRoundSet(CJString("First")), nullptr);
    EXPECT_EQ(other->FindStatsForRoundSet(CJString("First")), nullptr);
    EXPECT_EQ(player->GetStatsForRoundSet(first), record);
    EXPECT_TRUE(record->m_AllRoundsOpen);
    EXPECT_TRUE(record->WasRingFound(0, 1, 7));
    EXPECT_EQ(player->GetRoundSetStatsCount(), records - 1);
    ASSERT_NE(other->FindStatsForRoundSet(CJString("Third")), nullptr);
    EXPECT_EQ(other->FindStatsForRoundSet(CJString("Third"))->m_NumberOfRoundsCompleted, 3u);

    // The move is saved: the profile read again finds the progress under the new name.
    CStats::DiscardInstance();
    CPlayerStatsForRoundSet* reread = CStats::GetInstance().GetCurrentPlayer()->FindStatsForRoundSet(CJString("Third"));
    ASSERT_NE(reread, nullptr);
    EXPECT_TRUE(reread->m_AllRoundsOpen);
    EXPECT_EQ(reread->m_NumberOfRoundsCompleted, 0u);

    // A change of letter case only keeps the one record.
    EXPECT_TRUE(RenameUserRoundSet(first, CJString("THIRD")).IsEmpty());
    CPlayerStats* again = CStats::GetInstance().GetCurrentPlayer();
    ASSERT_NE(again->FindStatsForRoundSet(CJString("third")), nullptr);
    EXPECT_STREQ(again->FindStatsForRoundSet(CJString("third"))->m_RoundSetName.GetText(), "THIRD");
    EXPECT_TRUE(again->FindStatsForRoundSet(CJString("third"))->m_AllRoundsOpen);
}

TEST_F(SelectRoundSetMenuTest, OnlyUserSetsAreDeletedAndTheSelectionFallsBack) {
    ASSERT_TRUE(CreateUserRoundSet(CJString("Doomed")).IsEmpty());
    const int index = GetSelectedRoundSetIndex();
    // Deleting removes the file and moves the selection off the deleted index.
    EXPECT_TRUE(DeleteUserRoundSet(index));
    EXPECT_FALSE(Exists("Rounds/Doomed.CarombleZ"));
    EXPECT_NE(GetSelectedRoundSetIndex(), index);

    CRoundSetList& sets = GetRoundSetList();
    const int builtIn = sets.Find("Caromble Emberwastes Standard");
    ASSERT_GE(builtIn, 0);
    // A set from Data/Resources is refused, and its file stays.
    EXPECT_FALSE(DeleteUserRoundSet(builtIn));
    EXPECT_TRUE(Exists("Data/Resources/Caromble Emberwastes Standard.CarombleZ"));
}

namespace {

TEST_F(SelectRoundSetMenuTest, AnOldProfilesOpeningCountOfAnOwnSetIsReadAsEveryRoundOpenAndNoneCompleted) {
    // Two own sets are given old-style records, saved, and read back, so the conversion happens
    // while the profile is loaded.
    ASSERT_TRUE(CreateUserRoundSet(CJString("Old Own")).IsEmpty());
    ASSERT_TRUE(CreateUserRoundSet(CJString("Played Own")).IsEmpty());
    CPlayerStats* player = CStats::GetInstance().GetCurrentPlayer();
    // As profiles written before the open flag hold them: the new set's rounds opened by 1000 completed rounds.
    for (const char* name : {"Old Own", "Caromble Emberwastes Standard"}) {
        CPlayerStatsForRoundSet* record = player->GetStatsForRoundSetNamed(CJString(name));
        record->m_AllRoundsOpen = false;
        record->m_NumberOfRoundsCompleted = CPlayerStatsForRoundSet::kOldAllRoundsOpenCount;
    }
    CPlayerStatsForRoundSet* played = player->GetStatsForRoundSetNamed(CJString("Played Own"));
    played->m_AllRoundsOpen = false;
    played->m_NumberOfRoundsCompleted = 7;
    // Save must succeed, or the reread after DiscardInstance would not see these edited records.
    ASSERT_TRUE(CStats::GetInstance().Save());
    CStats::DiscardInstance();

    CPlayerStats* reread = CStats::GetInstance().GetCurrentPlayer();
    CPlayerStatsForRoundSet* own = reread->FindStatsForRoundSet(CJString("Old Own"));
    ASSERT_NE(own, nullptr);
    EXPECT_TRUE(own->m_AllRoundsOpen);
    EXPECT_EQ(own->m_NumberOfRoundsCompleted, 0u);
    // The converted own set does not count as completed, while the shipped set with the same count
    // does.
    EXPECT_FALSE(HasCompletedRoundSet(own));
    // Real progress of an own set stays what it is.
    CPlayerStatsForRoundSet* progress = reread->FindStatsForRoundSet(CJString("Played Own"));
    ASSERT_NE(progress, nullptr);
    EXPECT_FALSE(progress->m_AllRoundsOpen);
    EXPECT_EQ(progress->m_NumberOfRoundsCompleted, 7u);
    // A set that came with the game keeps the count: the codes that unlock planets write it as completion.
    CPlayerStatsForRoundSet* shipped = reread->FindStatsForRoundSet(CJString("Caromble Emberwastes Standard"));
    ASSERT_NE(shipped, nullptr);
    EXPECT_FALSE(shipped->m_AllRoundsOpen);
    EXPECT_EQ(shipped->m_NumberOfRoundsCompleted, CPlayerStatsForRoundSet::kOldAllRoundsOpenCount);
    EXPECT_TRUE(HasCompletedRoundSet(shipped));
}

// The progress tests' program folder, kept for the length of one test of the menu on the toolkit's root window.
class CMenuProgressFolder : public ProgressTest {
public:
    // The body is empty because this object never runs as a test; Begin and End only expose
    // ProgressTest's protected SetUp and TearDown so the UI fixture can own one.
    void TestBody() override {}
    void Begin() { SetUp(); }
    void End() { TearDown(); }
};

class SelectRoundSetMenuWindowTest : public UiTest {
protected:
    // The UI comes up first and the progress folder second; TearDown undoes them in reverse, after
    // deleting the menu.
    void SetUp() override {
        UiTest::SetUp();
        m_Progress.Begin();
    }
    void TearDown() override {
        delete m_Menu;
        m_Menu = nullptr;
        m_Progress.End();
        UiTest::TearDown();
    }
    // A key as the screen hands it on: to the active windows first, then as a hot key.
    void Press(int key) {
        if (!m_Root->KeyPressed(key))
            m_Root->HotKeyPressed(key);
    }

    CMenuProgressFolder m_Progress;
    CSelectRoundSetMenu* m_Menu = nullptr;
};

} // namespace

TEST_F(SelectRoundSetMenuWindowTest, F2RenamesTheSelectedSetInEditorMode) {
    ASSERT_TRUE(CreateUserRoundSet(CJString("Mine")).IsEmpty());
    // The second argument true builds the menu in editor mode; before F2 no "Rename Level Set"
    // window exists.
    m_Menu = new CSelectRoundSetMenu(m_Root, true);
    m_Root->AddChild(m_Menu, kPlaceCentered);
    m_Root->ActivateChild(m_Menu);
    ASSERT_EQ(m_Root->FindChildByTitle(CJString("Rename Level Set")), nullptr);
    Press(kKeyF2);
    CJWindow* dialog = m_Root->FindChildByTitle(CJString("Rename Level Set"));
    ASSERT_NE(dialog, nullptr) << "F2 opens the rename dialog";
    // The test deletes the dialog itself.
    delete dialog;
}

// The catalog is rebuilt from the local sets so the new set has a line to watch.
TEST_F(SelectRoundSetMenuWindowTest, ADeletedSetIsNoLongerInstalledInTheCatalog) {
    ASSERT_TRUE(CreateUserRoundSet(CJString("Crystal Caves")).IsEmpty());
    CCatalog& catalog = CCatalog::GetInstance();
    catalog.RemoveAllLines();
    catalog.AddLocalLevelSets();
    CCatalogLineFromServer* line = catalog.FindLevelSetByName(CJString("Crystal Caves"));
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->m_Installed);
    const int index = GetSelectedRoundSetIndex();
    ASSERT_TRUE(DeleteUserRoundSet(index));
    // Deleting marks the index as deleted in this run and clears m_Installed on the line that is
    // already listed.
    EXPECT_TRUE(IsRoundSetDeletedInThisRun(index));
    EXPECT_FALSE(line->m_Installed);
    // Listed again from what the round-set list still holds: the deleted set is not there.
    catalog.RemoveAllLines();
    catalog.AddLocalLevelSets();
    EXPECT_EQ(catalog.FindLevelSetByName(CJString("Crystal Caves")), nullptr);
    catalog.RemoveAllLines();
    // The per-run mark is cleared so it does not outlast this test.
    ForgetRoundSetDeletion(index);
    EXPECT_FALSE(IsRoundSetDeletedInThisRun(index));
}

TEST_F(SelectRoundSetMenuWindowTest, AMakersNewSetShowsNoProgressUntilARoundIsPlayedThrough) {
    ASSERT_TRUE(CreateUserRoundSet(CJString("Fresh")).IsEmpty());
    const int index = GetSelectedRoundSetIndex();
    CPlayerStatsForRoundSet* record = CStats::GetInstance().GetCurrentPlayer()->GetStatsForRoundSet(index);
    CCatalog& catalog = CCatalog::GetInstance();
    catalog.RemoveAllLines();
    catalog.AddLocalLevelSets();
    CCatalogLineFromServer* line = catalog.FindLevelSetByName(CJString("Fresh"));
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(line->m_Rounds, 10u);
    // Each call rebuilds the menu outside editor mode so its rows show the record's current state,
    // and returns the row that starts with "Fresh\t"; when there is none it returns every row in
    // brackets so the failure shows them.
    auto rowOfFresh = [this]() {
        delete m_Menu;
        m_Menu = new CSelectRoundSetMenu(m_Root, false);
        CDynamicList& rows = m_Menu->GetRows();
        for (int i = 0; i < rows.GetCount(); ++i) {
            const std::string row = rows.GetItem(i)->m_Name.GetText();
            if (row.rfind("Fresh\t", 0) == 0)
                return row;
        }
        std::string all;
        for (int i = 0; i < rows.GetCount(); ++i)
            all += std::string("[") + rows.GetItem(i)->m_Name.GetText() + "]";
        return "no row in " + all;
    };
    // What one moment should show: the row text, the played percent, how many rounds are ticked,
    // and whether the set counts as complete.
    struct Shown {
        const char* m_Row;
        int32_t m_PlayedPercent;
        int m_Ticks;
        bool m_Complete;
    };
    // Besides the row and the percent, all ten rounds must stay startable at every step while
    // ticks are counted.
    auto expectShown = [&](const Shown& wanted, const char* when) {
        EXPECT_EQ(rowOfFresh(), wanted.m_Row) << when;
        UpdateLineForPlayer(*line);
        EXPECT_EQ(line->m_PlayedPercent, wanted.m_PlayedPercent) << when;
        int ticks = 0;
        for (uint32_t round = 0; round < 10; ++round) {
            ticks += IsRoundCompletedInSelectedRoundSet(round) ? 1 : 0;
            EXPECT_TRUE(CanStartRound(round)) << when << ", round " << round;
        }
        EXPECT_EQ(ticks, wanted.m_Ticks) << when;
        EXPECT_EQ(HasCompletedRoundSet(record), wanted.m_Complete) << when;
    };
    // Before anyone played: every round open, "0" of 10 completed, played 0%, no round ticked, not complete.
    expectShown({"Fresh\t10\t0", 0, 0, false}, "new");
    // The first round played through: 1 of 10.
    record->MarkRoundCompleted(0);
    // One of 10 rounds gives 10 percent: the row's last column becomes 1 and one round is ticked.
    expectShown({"Fresh\t10\t1", 10, 1, false}, "after round 1");
    // The catalog lines are removed so none stay behind for other tests.
    catalog.RemoveAllLines();
}
