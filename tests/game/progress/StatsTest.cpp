// Tests of the player statistics: the first start, both file forms and the old keys, the player list, ring bits
// and completion, finished games, the win percentage, and the safety of "Stats.dat": backups, failed saves,
// unreadable files kept aside and saves interrupted by a killed process.
#include "game/progress/Stats.h"
#include "game/progress/RoundSet.h"
#include "tests/game/progress/ProgressFixture.h"

#include "engine/files/File.h"
#include "engine/files/WritePaths.h"
#include "game/progress/ProgressHooks.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

// Serializes with compression off, so the bytes equal what an uncompressed save writes; the tests
// use it as the reference text that a reload must reproduce.
std::string Plain(CStats& stats) {
    std::vector<uint8_t> bytes;
    stats.Serialize(false, bytes);
    return std::string(bytes.begin(), bytes.end());
}

// Reads four bytes at `at` as a little-endian unsigned value, so the bytes 0x10 0x00 0x00 0x00
// give 16. The top byte is widened to uint32_t before its shift so that a byte above 127 is not
// shifted into the sign bit of a promoted int.
uint32_t Le32(const std::string& bytes, size_t at) {
    return static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8 |
           static_cast<uint8_t>(bytes[at + 2]) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 3])) << 24;
}

// Returned as a raw pointer with defaults set; the tests pass it straight to AddPlayer and never
// delete it themselves.
CPlayerStats* NamedPlayer(const char* name) {
    auto* player = new CPlayerStats();
    player->SetDefaults();
    player->m_Name = name;
    return player;
}

} // namespace

// With no Stats.dat present, the first GetInstance builds the default profile, and the hook
// decides which ship art that single player starts with.
TEST_F(ProgressTest, FirstStartGivesOneUnnamedPlayer) {
    GetProgressHooks().m_GetFirstPreUnlockedShip = [] { return int32_t{4}; };
    CStats& stats = CStats::GetInstance();
    ASSERT_EQ(stats.GetPlayerCount(), 1);
    EXPECT_TRUE(stats.GetPlayer(0)->m_Name.IsEmpty());
    EXPECT_EQ(stats.GetPlayer(0)->m_Difficulty, 2u);
    EXPECT_EQ(stats.GetPlayer(0)->m_ShipArt, 4);
    EXPECT_EQ(stats.m_CurrentPlayer, 0u);
    EXPECT_EQ(stats.m_ProgramLaunchesSinceVersionCheck, 3u);
    // The launch count since the version check starts at 3, yet after five starts it is expected
    // at 0, while the plain launch count climbs from 0 to 5.
    for (int start = 0; start < 5; ++start)
        stats.NoteProgramStart();
    EXPECT_EQ(stats.m_ProgramLaunches, 5u);
    EXPECT_EQ(stats.m_ProgramLaunchesSinceVersionCheck, 0u);
    // Noting program starts alone writes no file and tells the player nothing.
    EXPECT_FALSE(Exists("Stats.dat"));
    EXPECT_TRUE(m_Told.empty());
}

TEST_F(ProgressTest, AnInstalledCopyKeepsItsStatisticsAndRoundSetsInTheUsersFolder) {
    // A relative folder combined with redirected writes must put the profile under the redirected
    // data folder; the round-set extra folder follows the same redirection.
    CStats::SetFolder(".");
    RedirectWrites(Path("user/data").c_str(), Path("user/cache").c_str());
    EXPECT_STREQ(CStats::MakePath("Stats.dat").GetText(), Path("user/data/Stats.dat").c_str());
    EXPECT_STREQ(GetRoundSetList().GetExtraFolder(), Path("user/data/Rounds/").c_str());
    CStats& stats = CStats::GetInstance();
    stats.NoteProgramStart();
    EXPECT_TRUE(stats.Save());
    EXPECT_TRUE(Exists("user/data/Stats.dat"));
    // Clearing the redirection sends MakePath back to the folder given to SetFolder.
    RedirectWrites(nullptr, nullptr);
    EXPECT_STREQ(CStats::MakePath("Stats.dat").GetText(), "./Stats.dat") << "beside the program otherwise";
    // Puts back the fixture's own folder, because SetFolder keeps its value beyond this test.
    CStats::SetFolder(m_Root.c_str());
}

TEST_F(ProgressTest, BothFormsReadBackIdentical) {
    for (const bool compressed : {true, false}) {
        SCOPED_TRACE(compressed ? "compressed" : "plain");
        // Override 1 forces the compressed form and 0 forces the plain form, so one loop checks
        // both writers and both readers.
        CStats::SetCompressionOverride(compressed ? 1 : 0);
        CStats& stats = CStats::GetInstance();
        stats.GetCurrentPlayer()->m_Name = "Ann";
        stats.GetCurrentRoundSetStats()->SetRingFound(3, 2, true, 0xABCDEF);
        stats.GetCurrentRoundSetStats()->MarkRoundCompleted(1);
        stats.GetCurrentGameStats().m_SecondsPlayed = 12.5f;
        stats.GetCurrentGameStats().m_StartTime = 133000000000000000LL;
        stats.m_SessionID = "abc";
        // Captured before Save so that a reload from either form can be compared with the same
        // in-memory text.
        const std::string before = Plain(stats);
        ASSERT_TRUE(stats.Save());
        const std::string file = Get("Stats.dat");
        if (compressed) {
            // Compressed layout: one marker byte equal to 1, then the size of the data after the
            // 9-byte header, then the size of the plain text. For example, a 100-byte file must
            // record 91 at offset 1.
            ASSERT_GT(file.size(), 9u);
            EXPECT_EQ(file[0], 1);
            EXPECT_EQ(Le32(file, 1), file.size() - 9);
            EXPECT_EQ(Le32(file, 5), before.size());
        } else {
            EXPECT_EQ(file, before);
        }
        // Dropping the instance makes the next GetInstance load from disk, so the comparison below
        // really tests the reader.
        CStats::DiscardInstance();
        EXPECT_EQ(Plain(CStats::GetInstance()), before);
        // The ring is looked up with the same checksum it was stored under.
        EXPECT_TRUE(CStats::GetInstance().GetCurrentRoundSetStats()->WasRingFound(3, 2, 0xABCDEF));
        CStats::DiscardInstance();
        // Removing the file and its backup lets the second pass start as a first start and not
        // read the first pass's form.
        std::filesystem::remove(Path("Stats.dat"));
        std::filesystem::remove(Path("Stats.dat.bak"));
    }
}

TEST_F(ProgressTest, TheCompressedFileIsAZlibStreamAfterItsHeader) {
    // The check needs an outside zlib to inflate the file, so the test is skipped where none is
    // available.
    if (std::system("python3 -c 'import zlib' 2>/dev/null") != 0)
        GTEST_SKIP() << "python3 with zlib is not installed";
    CStats& stats = CStats::GetInstance();
    stats.GetCurrentPlayer()->m_Name = "Zed";
    const std::string plain = Plain(stats);
    ASSERT_TRUE(stats.Save());
    // Skips the 9-byte header and inflates the rest as a zlib stream; the result must equal the
    // plain serialization byte for byte.
    const std::string command = "python3 -c \"import sys,zlib; d=open(sys.argv[1],'rb').read(); "
                                "sys.stdout.buffer.write(zlib.decompress(d[9:]))\" '" +
                                Path("Stats.dat") + "' > '" + Path("inflated.txt") + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(Get("inflated.txt"), plain);
}

TEST_F(ProgressTest, OldKeysLoadIntoTheirNewProperties) {
    // The set has to exist in the list, or the loader would fall back to the default set and the
    // index check below would prove nothing.
    PutUserMadeSet("Old Set", 2);
    DeclareLists();
    // An older layout: "Round Set" names the chosen set and "Highest Round Completed" holds the
    // completed count. Both must load into their current properties without any message.
    Put("Stats.dat", "CStats\r\n{\r\n\tPlayers=Array\r\n\t{\r\n\t\tPlayer=CPlayerStats\r\n\t\t{\r\n"
                     "\t\t\tName=Bo\r\n\t\t\tRound Set=Old Set\r\n\t\t\tA RoundSet Has Been Selected=1\r\n"
                     "\t\t\tStats For Round Sets=Array\r\n\t\t\t{\r\n"
                     "\t\t\t\tRound Set=CPlayerStatsForRoundSet\r\n\t\t\t\t{\r\n"
                     "\t\t\t\t\tRound Set Name=Old Set\r\n\t\t\t\t\tHighest Round Completed=7\r\n"
                     "\t\t\t\t}\r\n\t\t\t}\r\n\t\t}\r\n\t}\r\n}\r\n");
    CStats& stats = CStats::GetInstance();
    // The streamed message runs only when the assertion fails, so front() is read only when m_Told
    // has an entry.
    ASSERT_TRUE(m_Told.empty()) << m_Told.front();
    EXPECT_EQ(stats.GetCurrentPlayer()->m_Name.GetText(), std::string("Bo"));
    EXPECT_EQ(stats.GetSelectedRoundSetIndex(), GetRoundSetList().Find("Old Set"));
    // The loaded count is 7 even though the set was made with a smaller second argument; the
    // loader keeps the value as stored.
    EXPECT_EQ(stats.GetCurrentRoundSetStats()->m_NumberOfRoundsCompleted, 7u);
}

TEST_F(ProgressTest, ASelectedSetThatIsGoneFallsBackToTheDefaultSet) {
    // A user-made set exists besides the default, so the fallback has to name the default set
    // rather than whatever set is present.
    PutUserMadeSet("A First Set", 1);
    DeclareLists();
    Put("Stats.dat", "CStats\r\n{\r\n\tPlayers=Array\r\n\t{\r\n\t\tPlayer=CPlayerStats\r\n\t\t{\r\n"
                     "\t\t\tSelected Round Set=Deleted Set\r\n\t\t\tA RoundSet Has Been Selected=1\r\n"
                     "\t\t\tQuest Selected=No Such Quest\r\n\t\t}\r\n\t}\r\n}\r\n");
    CStats& stats = CStats::GetInstance();
    EXPECT_TRUE(m_Told.empty());
    // The selected set no longer exists; loading chooses the default set by name and does not warn
    // the player.
    EXPECT_EQ(stats.GetSelectedRoundSetIndex(), GetRoundSetList().Find("Caromble Emberwastes Standard"));
    // An unknown quest name resolves to quest 0.
    EXPECT_EQ(stats.GetCurrentPlayer()->m_QuestSelected, 0);
}

TEST_F(ProgressTest, RecordsOutOfOrderAreSortedOnLoad) {
    // Three round-set records in mixed case and out of order, plus a current-player index of 9
    // when only one player exists.
    Put("Stats.dat", "CStats\r\n{\r\n\tPlayers=Array\r\n\t{\r\n\t\tPlayer=CPlayerStats\r\n\t\t{\r\n"
                     "\t\t\tStats For Round Sets=Array\r\n\t\t\t{\r\n"
                     "\t\t\t\tRound Set=CPlayerStatsForRoundSet\r\n\t\t\t\t{\r\n\t\t\t\t\tRound Set Name=zeta\r\n"
                     "\t\t\t\t\tNumber Of Rounds Completed=1\r\n\t\t\t\t}\r\n"
                     "\t\t\t\tRound Set=CPlayerStatsForRoundSet\r\n\t\t\t\t{\r\n\t\t\t\t\tRound Set Name=Alpha\r\n"
                     "\t\t\t\t\tNumber Of Rounds Completed=2\r\n\t\t\t\t}\r\n"
                     "\t\t\t\tRound Set=CPlayerStatsForRoundSet\r\n\t\t\t\t{\r\n\t\t\t\t\tRound Set Name=mid\r\n"
                     "\t\t\t\t\tNumber Of Rounds Completed=3\r\n\t\t\t\t}\r\n"
                     "\t\t\t}\r\n\t\t}\r\n\t}\r\n\tCurrent Player=9\r\n}\r\n");
    CStats& stats = CStats::GetInstance();
    // An out-of-range current player is brought back to 0.
    EXPECT_EQ(stats.m_CurrentPlayer, 0u);
    CPlayerStats* player = stats.GetCurrentPlayer();
    ASSERT_EQ(player->GetRoundSetStatsCount(), 3);
    // Lookups ignore case, and "Folder/Mid" finds the record stored as "mid", so only the part
    // after the folder is matched; an absent name gives nullptr.
    EXPECT_EQ(player->FindStatsForRoundSet("ZETA")->m_NumberOfRoundsCompleted, 1u);
    EXPECT_EQ(player->FindStatsForRoundSet("alpha")->m_NumberOfRoundsCompleted, 2u);
    EXPECT_EQ(player->FindStatsForRoundSet("Folder/Mid")->m_NumberOfRoundsCompleted, 3u);
    EXPECT_EQ(player->FindStatsForRoundSet("other"), nullptr);
}

TEST_F(ProgressTest, EmptyPlayerEntriesAreDropped) {
    // "Item Count" lines around a single player may not leave empty slots in the player list, and
    // a current index of 2 must end up inside the list.
    Put("Stats.dat", "CStats\r\n{\r\n\tPlayers=Array\r\n\t{\r\n\t\tItem Count=3\r\n\t\tPlayer=CPlayerStats\r\n"
                     "\t\t{\r\n\t\t\tName=Only\r\n\t\t}\r\n\t\tItem Count=4\r\n\t}\r\n\tCurrent Player=2\r\n}\r\n");
    CStats& stats = CStats::GetInstance();
    EXPECT_TRUE(m_Told.empty());
    for (int i = 0; i < stats.GetPlayerCount(); ++i)
        EXPECT_NE(stats.GetPlayer(i), nullptr) << i;
    ASSERT_NE(stats.GetCurrentPlayer(), nullptr);
    EXPECT_LT(stats.m_CurrentPlayer, static_cast<uint32_t>(stats.GetPlayerCount()));
}

TEST_F(ProgressTest, AddingAndRemovingPlayersKeepsTheRightOneCurrent) {
    CStats& stats = CStats::GetInstance();
    stats.GetPlayer(0)->m_Name = "A";
    // Each new player is inserted before the last one and becomes current: A; B,A; B,C,A; then D
    // gives B,C,D,A with D at index 2.
    stats.AddPlayer(NamedPlayer("B"));
    stats.AddPlayer(NamedPlayer("C"));
    // B, C, A: each new player goes in before the last one.
    ASSERT_EQ(stats.GetPlayerCount(), 3);
    stats.AddPlayer(NamedPlayer("D"));
    ASSERT_EQ(stats.GetPlayerCount(), 4);
    EXPECT_EQ(stats.m_CurrentPlayer, 2u);
    EXPECT_STREQ(stats.GetPlayer(2)->m_Name.GetText(), "D");
    EXPECT_STREQ(stats.GetPlayer(3)->m_Name.GetText(), "A");

    struct Case {
        uint32_t current;
        int removed;
        uint32_t expectedCurrent;
        const char* expectedName;
    };
    // Traced on B,C,D,A. Removing the current D at 2 leaves B,C,A with B current. Removing C at 1
    // while A at 3 is current moves A to 2. Removing A at 3 while C at 1 is current leaves 1.
    const Case cases[] = {{2, 2, 0, "B"}, {3, 1, 2, "A"}, {1, 3, 1, "C"}};
    for (const Case& c : cases) {
        // Each case rebuilds the same four players from a new instance, so earlier removals do not
        // carry over.
        CStats::DiscardInstance();
        CStats& fresh = CStats::GetInstance();
        fresh.GetPlayer(0)->m_Name = "A";
        fresh.AddPlayer(NamedPlayer("B"));
        fresh.AddPlayer(NamedPlayer("C"));
        fresh.AddPlayer(NamedPlayer("D")); // B, C, D, A
        fresh.SetCurrentPlayer(c.current);
        fresh.RemovePlayer(c.removed);
        EXPECT_EQ(fresh.GetPlayerCount(), 3);
        EXPECT_EQ(fresh.m_CurrentPlayer, c.expectedCurrent) << "removing " << c.removed;
        EXPECT_STREQ(fresh.GetCurrentPlayer()->m_Name.GetText(), c.expectedName) << "removing " << c.removed;
    }
}

TEST_F(ProgressTest, RemovingEveryPlayerLeavesAFreshOne) {
    CStats& stats = CStats::GetInstance();
    // Removing the only player must not leave the list empty; a new player takes its place.
    stats.RemovePlayer(0);
    ASSERT_NE(stats.GetCurrentPlayer(), nullptr);
    EXPECT_EQ(stats.GetPlayerCount(), 1);
}

TEST_F(ProgressTest, RingBitsFollowTheRoundChecksum) {
    CPlayerStatsForRoundSet record;
    record.SetDefaults();
    // Ring 1 in round 1 grows the per-round word array to two entries, one for round 0 and one for
    // round 1.
    record.SetRingFound(1, 1, true, 5);
    ASSERT_EQ(record.m_WhichRingsFoundEachRound.GetCount(), 2);
    // Round 4 grows both the word array and the checksum array to five entries together.
    record.SetRingFound(4, 3, true, 0xC);
    EXPECT_EQ(record.m_WhichRingsFoundEachRound.GetCount(), 5);
    EXPECT_EQ(record.m_CRCForRingFoundEachRound.GetCount(), 5);
    // A second ring under the same checksum adds its bit, so round 4 then counts two rings.
    record.SetRingFound(4, 2, true, 0xC);
    EXPECT_EQ(record.CountRingsFoundInRound(4), 2);
    // A different checksum means the round changed, so its old bits are dropped. Only ring 1
    // remains, and ring n is bit n, so the word is 2.
    record.SetRingFound(4, 1, true, 0xD);
    EXPECT_EQ(record.m_WhichRingsFoundEachRound[4], 1u << 1);
    EXPECT_TRUE(record.WasRingFound(4, 1, 0xD));
    EXPECT_FALSE(record.WasRingFound(4, 1, 0xC));
    // Asking with checksum 0 skips the checksum comparison.
    EXPECT_TRUE(record.WasRingFound(4, 1, 0));
    EXPECT_FALSE(record.WasRingFound(4, 3, 0));
    // Rounds past the end of the array read as not found.
    EXPECT_FALSE(record.WasRingFound(9, 1, 0));
    record.SetRingFound(4, 1, false, 0xD);
    EXPECT_EQ(record.CountRingsFoundInRound(4), 0);
    // Rings 1 to 5 all found in round 0 complete that round. The career count is then 6: those
    // five plus ring 1 of round 1, since round 4 was cleared.
    for (uint32_t ring = 1; ring <= 5; ++ring)
        record.SetRingFound(0, ring, true, 7);
    EXPECT_TRUE(record.AllRingsFoundInRound(0));
    EXPECT_EQ(record.CountRingsFound(), 6);
    // Bits past the word are refused rather than shifted out of range.
    record.SetRingFound(0, 40, true, 7);
    EXPECT_FALSE(record.WasRingFound(0, 40, 0));
}

TEST_F(ProgressTest, CompletingARoundNeverLowersTheCount) {
    CPlayerStatsForRoundSet record;
    record.SetDefaults();
    record.m_NumberOfRoundsCompleted = 3;
    // Completing round 7 sets the count to 8, that is the round index plus one, and returns it.
    EXPECT_EQ(record.MarkRoundCompleted(7), 8u);
    EXPECT_EQ(record.m_NumberOfRoundsCompleted, 8u);
    // Completing an earlier round keeps the higher count.
    record.MarkRoundCompleted(2);
    EXPECT_EQ(record.m_NumberOfRoundsCompleted, 8u);
    // A round counts as completed when its index is below the count: 7 is, 8 is not.
    EXPECT_TRUE(record.IsRoundCompleted(7));
    EXPECT_FALSE(record.IsRoundCompleted(8));
}

TEST_F(ProgressTest, CompletionCountsAgainstTheCachedRoundTotal) {
    PutUserMadeSet("Twelve", 12);
    DeclareLists();
    CPlayerStatsForRoundSet record;
    record.SetDefaults();
    record.m_RoundSetName = "Twelve";
    record.m_NumberOfRoundsCompleted = 11;
    // With a cached total of 12 rounds, 11 completed is short and 12 completes the set.
    EXPECT_FALSE(HasCompletedRoundSet(&record));
    record.m_NumberOfRoundsCompleted = 12;
    EXPECT_TRUE(HasCompletedRoundSet(&record));
    // A name with no matching set is never counted as complete.
    record.m_RoundSetName = "Gone";
    EXPECT_FALSE(HasCompletedRoundSet(&record));
}

TEST_F(ProgressTest, AnUnknownRoundTotalIsNotCompletion) {
    // The round list is cut off, so the set's round total cannot be read.
    Put("Data/Resources/Broken.CarombleZ", "CRoundSetUserMade\r\n{\r\n\tRound List=Array\r\n");
    DeclareLists();
    CPlayerStatsForRoundSet record;
    record.SetDefaults();
    record.m_RoundSetName = "Broken";
    record.m_NumberOfRoundsCompleted = 1;
    // The total is cached as 0, and a count of 1 still does not count as completion even though 1
    // is at least 0.
    EXPECT_FALSE(HasCompletedRoundSet(&record));
    EXPECT_EQ(GetRoundSetInfoCache().FindOrAdd("Broken")->m_TotalRoundsInSet, 0u);
}

TEST_F(ProgressTest, AFinishedGameAddsToTotalsAndBestsAndSaves) {
    CStats& stats = CStats::GetInstance();
    CGameStats& game = stats.GetCurrentGameStats();
    // The same current-game object is recorded twice; its difficulty of 3 carries over into the
    // second game.
    game.m_PointsScored = 500;
    game.m_BricksDestroyed = 40;
    game.m_LevelOfDifficulty = 3;
    stats.RecordFinishedGame();
    game.m_PointsScored = 200;
    game.m_BricksDestroyed = 90;
    game.m_UsedCheat = true;
    stats.RecordFinishedGame();
    const CPlayerStatsForRoundSet* record = stats.GetCurrentRoundSetStats();
    // Totals add points (500 + 200) and count games, keep the cheat flag once any game used one,
    // and leave difficulty at 0 because it is not summed.
    EXPECT_EQ(record->m_CareerTotals.m_PointsScored, 700u);
    EXPECT_EQ(record->m_CareerTotals.m_GamesFinished, 2u);
    EXPECT_EQ(record->m_CareerTotals.m_LevelOfDifficulty, 0u);
    EXPECT_TRUE(record->m_CareerTotals.m_UsedCheat);
    // Bests keep each field's highest value across games: points 500 from the first game and
    // bricks 90 from the second.
    EXPECT_EQ(record->m_CareerBest.m_PointsScored, 500u);
    EXPECT_EQ(record->m_CareerBest.m_BricksDestroyed, 90u);
    EXPECT_EQ(record->m_CareerBest.m_LevelOfDifficulty, 3u);
    EXPECT_EQ(record->m_CareerBest.m_GamesFinished, 2u);
    // The all-players totals add bricks as well: 40 + 90 = 130.
    EXPECT_EQ(stats.m_AllPlayersTotals.m_BricksDestroyed, 130u);
    // Recording a finished game also saves the profile.
    EXPECT_TRUE(Exists("Stats.dat"));
}

TEST_F(ProgressTest, ExperiencePointsNeverWrapBelowZero) {
    CStats::GetInstance();
    AddExperiencePoints(30);
    // Taking 50 from 30 stops at 0 instead of wrapping to a huge unsigned value.
    AddExperiencePoints(-50);
    EXPECT_EQ(GetCurrentPlayerExperiencePoints(), 0u);
}

TEST(WinPercentage, RoundsButNeverClaimsNoneOrAll) {
    const struct {
        uint32_t found, total;
        int expected;
    } cases[] = {{1, 300, 1}, {299, 300, 99}, {0, 0, 0},   {0, 10, 0},    {10, 10, 100},
                 {1, 8, 12},  {3, 8, 38},     {1, 200, 1}, {150, 300, 50}};
    for (const auto& c : cases)
        EXPECT_EQ(ComputeWinPercentage(c.found, c.total), c.expected) << c.found << " of " << c.total;
}

TEST(DifficultyName, UnknownLevelsAreMedium) {
    EXPECT_STREQ(GetDifficultyName(0).GetText(), "Kids");
    EXPECT_STREQ(GetDifficultyName(4).GetText(), "Insane");
    // Level 9 is outside the named range and is named Medium.
    EXPECT_STREQ(GetDifficultyName(9).GetText(), "Medium");
}

TEST_F(ProgressTest, EverySaveKeepsThePreviousFileAsBackup) {
    CStats::SetCompressionOverride(0);
    CStats& stats = CStats::GetInstance();
    stats.m_ProgramLaunches = 1;
    ASSERT_TRUE(stats.Save());
    const std::string first = Get("Stats.dat");
    stats.m_ProgramLaunches = 2;
    ASSERT_TRUE(stats.Save());
    // The backup holds the file exactly as it was before the second save.
    EXPECT_EQ(Get("Stats.dat.bak"), first);
    EXPECT_NE(Get("Stats.dat"), first);
}

TEST_F(ProgressTest, AFailedSaveIsReportedOnceAndRetriedLater) {
    const std::string folder = Path("profile");
    // The folder is created only later, so a Save before that fails.
    CStats::SetFolder(folder.c_str()); // not made yet: every write fails
    CStats& stats = CStats::GetInstance();
    stats.GetCurrentPlayer()->m_Name = "Kept";
    EXPECT_FALSE(stats.Save());
    EXPECT_TRUE(stats.IsSavePending());
    // A second failure while the save is still pending adds no second message.
    EXPECT_FALSE(stats.Save());
    ASSERT_EQ(m_Told.size(), 1u);
    EXPECT_NE(m_Told[0].find("could not be saved"), std::string::npos);
    // A failed save leaves the data in memory untouched.
    EXPECT_STREQ(stats.GetCurrentPlayer()->m_Name.GetText(), "Kept");

    std::filesystem::create_directories(folder);
    // Once the folder exists, the pending save goes through and the pending state clears; the
    // reload proves the data reached the disk.
    EXPECT_TRUE(stats.Save());
    EXPECT_FALSE(stats.IsSavePending());
    CStats::DiscardInstance();
    EXPECT_STREQ(CStats::GetInstance().GetCurrentPlayer()->m_Name.GetText(), "Kept");
}

TEST_F(ProgressTest, AnUnreadableFileIsKeptAsideAndNeverOverwritten) {
    // The text stops inside the first player entry, so the reader cannot finish it.
    const std::string damaged = "CStats\r\n{\r\n\tPlayers=Array\r\n\t{\r\n\t\tPlayer=CPlayerStats\r\n";
    Put("Stats.dat", damaged);
    CStats& stats = CStats::GetInstance();
    // The one message names the file under which the damaged profile was kept aside.
    ASSERT_EQ(m_Told.size(), 1u);
    EXPECT_NE(m_Told[0].find("Stats.dat.unreadable"), std::string::npos) << m_Told[0];
    EXPECT_EQ(Get("Stats.dat.unreadable"), damaged);
    // The damaged file is moved aside rather than copied, so Stats.dat is gone and a fresh
    // one-player profile is used.
    EXPECT_FALSE(Exists("Stats.dat"));
    EXPECT_EQ(stats.GetPlayerCount(), 1);
    // Saving the fresh profile writes Stats.dat and leaves the kept-aside copy untouched.
    ASSERT_TRUE(stats.Save());
    EXPECT_EQ(Get("Stats.dat.unreadable"), damaged);

    // A second damaged file does not replace the first one kept aside.
    CStats::DiscardInstance();
    Put("Stats.dat", "garbage");
    // With no backup, this load has nothing to fall back to and must keep the garbage aside as
    // well.
    std::filesystem::remove(Path("Stats.dat.bak"));
    CStats::GetInstance();
    EXPECT_EQ(Get("Stats.dat.unreadable"), damaged);
    // The name already in use is kept, and the new file gets the suffix "-2".
    EXPECT_EQ(Get("Stats.dat.unreadable-2"), "garbage");
}

TEST_F(ProgressTest, AnUnreadableFileFallsBackToTheBackup) {
    CStats::SetCompressionOverride(1);
    CStats& stats = CStats::GetInstance();
    stats.GetCurrentPlayer()->m_Name = "Backed Up";
    ASSERT_TRUE(stats.Save());
    // Two saves leave a backup that holds the same profile.
    ASSERT_TRUE(stats.Save());
    CStats::DiscardInstance();
    // Cut short, as a copy that stopped half-way would leave it.
    const std::string whole = Get("Stats.dat");
    // Half of a compressed file cannot be inflated, so the load falls back to the backup and says
    // it restored the profile.
    Put("Stats.dat", whole.substr(0, whole.size() / 2));
    EXPECT_STREQ(CStats::GetInstance().GetCurrentPlayer()->m_Name.GetText(), "Backed Up");
    ASSERT_EQ(m_Told.size(), 1u);
    EXPECT_NE(m_Told[0].find("restored"), std::string::npos) << m_Told[0];
}

TEST_F(ProgressTest, ARestoredProfileIsWrittenBackAtOnceAndSurvivesAKill) {
    CStats& stats = CStats::GetInstance();
    stats.GetCurrentPlayer()->m_Name = "Restored";
    AddExperiencePoints(1234);
    ASSERT_TRUE(stats.Save());
    // Two saves again, so the backup holds the named profile with its points.
    ASSERT_TRUE(stats.Save());
    CStats::DiscardInstance();
    Put("Stats.dat", "damaged");
    // The first call after discarding loads the instance; it must get the 1234 points from the
    // backup.
    EXPECT_EQ(GetCurrentPlayerExperiencePoints(), 1234u);
    ASSERT_EQ(m_Told.size(), 1u);
    EXPECT_TRUE(Exists("Stats.dat")) << "the restored profile is saved before play goes on";
    // The game is killed before any save point of its own: the next start reads the restored profile.
    CStats::DiscardInstance();
    EXPECT_EQ(GetCurrentPlayerExperiencePoints(), 1234u);
    EXPECT_STREQ(GetStats()->GetCurrentPlayer()->m_Name.GetText(), "Restored");
    EXPECT_EQ(m_Told.size(), 1u) << m_Told.back();
    // Saving again keeps a good backup: the one made from the restored profile.
    ASSERT_TRUE(GetStats()->Save());
    CStats::DiscardInstance();
    std::filesystem::remove(Path("Stats.dat"));
    EXPECT_EQ(GetCurrentPlayerExperiencePoints(), 1234u);
    EXPECT_EQ(Get("Stats.dat.unreadable"), "damaged");
}

TEST_F(ProgressTest, AStartWithOnlyTheBackupLoadsItAndSaysSo) {
    CStats& stats = CStats::GetInstance();
    stats.GetCurrentPlayer()->m_Name = "Only Backup";
    AddExperiencePoints(77);
    ASSERT_TRUE(stats.Save());
    ASSERT_TRUE(stats.Save());
    CStats::DiscardInstance();
    // Kept to show that loading from the backup rewrites Stats.dat without changing the backup
    // itself.
    const std::string backup = Get("Stats.dat.bak");
    std::filesystem::remove(Path("Stats.dat"));
    EXPECT_STREQ(GetStats()->GetCurrentPlayer()->m_Name.GetText(), "Only Backup");
    EXPECT_EQ(GetCurrentPlayerExperiencePoints(), 77u);
    ASSERT_EQ(m_Told.size(), 1u);
    EXPECT_NE(m_Told[0].find("Stats.dat.bak"), std::string::npos) << m_Told[0];
    EXPECT_NE(m_Told[0].find("loaded"), std::string::npos) << m_Told[0];
    EXPECT_TRUE(Exists("Stats.dat"));
    EXPECT_EQ(Get("Stats.dat.bak"), backup);
}

TEST_F(ProgressTest, ADamagedProfileIsToldInPlainWordsWithoutWhatTheReaderFound) {
    for (const std::string& damaged :
         {std::string("CStats\r\n{\r\n\tPlayers=Array\r\n\t{\r\n\t\tPlayer=CNoSuchStats\x01\x7f\xfe\r\n"),
          std::string("CStats\r\n{\r\n\tSelected Round Set=\x02\x03")}) {
        CStats::DiscardInstance();
        m_Told.clear();
        // Removes the previous pass's kept-aside copy so that each pass starts the same way.
        std::filesystem::remove(Path("Stats.dat.unreadable"));
        Put("Stats.dat", damaged);
        GetStats();
        ASSERT_EQ(m_Told.size(), 1u);
        const std::string& told = m_Told[0];
        // The message says the profile is damaged but repeats no class names from the file and
        // contains only printable ASCII characters.
        EXPECT_NE(told.find("is damaged"), std::string::npos) << told;
        EXPECT_EQ(told.find("CNoSuchStats"), std::string::npos) << told;
        EXPECT_EQ(told.find("CStats"), std::string::npos) << told;
        for (char c : told)
            EXPECT_TRUE(static_cast<unsigned char>(c) >= 32 && static_cast<unsigned char>(c) < 127) << told;
    }
}

TEST_F(ProgressTest, AnUnreadableBackupAloneStartsAFreshProfileAndKeepsIt) {
    // Only a backup exists, and it cannot be read.
    Put("Stats.dat.bak", "garbage");
    EXPECT_TRUE(GetStats()->GetCurrentPlayer()->m_Name.IsEmpty());
    ASSERT_EQ(m_Told.size(), 1u);
    EXPECT_NE(m_Told[0].find("could not be read"), std::string::npos) << m_Told[0];
    EXPECT_NE(m_Told[0].find("damaged"), std::string::npos) << m_Told[0];
    // The player is told the profile could not be read, but nothing is written: no Stats.dat is
    // created and the backup keeps its bytes.
    EXPECT_FALSE(Exists("Stats.dat"));
    EXPECT_EQ(Get("Stats.dat.bak"), "garbage");
}

TEST_F(ProgressTest, TheProfileAndItsBackupAreReadableByTheirOwnerOnly) {
    namespace fs = std::filesystem;
    Put("Stats.dat", "CStats\r\n{\r\n}\r\n");
    // The existing file is readable by others at first; after the saves, both the profile and its
    // backup must be 0600, whatever mode the file had before.
    fs::permissions(Path("Stats.dat"), fs::perms(0644));
    CStats& stats = CStats::GetInstance();
    stats.m_SessionID = "secret";
    ASSERT_TRUE(stats.Save());
    ASSERT_TRUE(stats.Save());
    for (const char* name : {"Stats.dat", "Stats.dat.bak"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(fs::status(Path(name)).permissions() & fs::perms::all, fs::perms(0600));
    }
}

TEST_F(ProgressTest, AFailedSaveAtClosingSaysTheProgressIsLost) {
    const std::string folder = Path("profile");
    CStats::SetFolder(folder.c_str()); // not made: every write fails
    CStats& stats = CStats::GetInstance();
    EXPECT_FALSE(stats.Save());
    ASSERT_EQ(m_Told.size(), 1u);
    // While the program is running, the failure message promises a later attempt.
    EXPECT_NE(m_Told[0].find("next opportunity"), std::string::npos);
    // At exit no later attempt exists, so a second message says the progress is lost on closing
    // and drops the promise.
    CStats::SaveAtExit();
    ASSERT_EQ(m_Told.size(), 2u) << "closing tells the player again, with what is true now";
    EXPECT_EQ(m_Told[1].find("next opportunity"), std::string::npos) << m_Told[1];
    EXPECT_NE(m_Told[1].find("closing"), std::string::npos) << m_Told[1];
}

TEST_F(ProgressTest, AReadOnlyRunSavesNothing) {
    CStats& stats = CStats::GetInstance();
    stats.GetCurrentPlayer()->m_Name = "Autopilot";
    // In read-only mode Save reports success without writing anything, and so does SaveAtExit; no
    // message is told either.
    CStats::SetReadOnly(true);
    EXPECT_TRUE(stats.Save());
    CStats::SaveAtExit();
    CStats::SetReadOnly(false);
    EXPECT_FALSE(Exists("Stats.dat"));
    EXPECT_TRUE(m_Told.empty());
}
