// Tests of round sets and their summary cache: rings, sources of user-made rounds, inserting rounds, the plain
// text decision, the renaming of old round-set files, "Levelsets.dat", and sets that share a file name.
#include "game/progress/RoundSet.h"

#include "engine/files/FileListList.h"
#include "engine/files/InflateLimit.h"
#include "game/progress/ProgressHooks.h"
#include "game/progress/Stats.h"
#include "tests/engine/files/PackedBombs.h"
#include "tests/game/progress/ProgressFixture.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Wraps property lines into one round block. Level("") gives a round with only defaults.
std::string Level(const std::string& lines) {
    return "\t\tRound=CTestLevel\r\n\t\t{\r\n" + lines + "\t\t}\r\n";
}

std::string UserMadeSet(const std::string& rounds) {
    return "CRoundSetUserMade\r\n{\r\n\tRound List=Array\r\n\t{\r\n" + rounds + "\t}\r\n}\r\n";
}

// An unknown name (index < 0) gives null instead of reaching the list.
CRoundSet* LoadSet(const char* name) {
    CRoundSetList& list = GetRoundSetList();
    const int index = list.Find(name);
    return index < 0 ? nullptr : list.GetObjectWithErrorMode(index, false);
}

// The new level files a test lets the game "write" (nothing reaches the disk): each one saved is noted.
std::vector<CObject*>& SavedNewRounds() {
    static std::vector<CObject*> s_Saved;
    return s_Saved;
}
// The hook stays added for the rest of the run once a test adds it. This flag makes it pass every
// save through except while the one test that watches is running.
bool g_WatchNewRounds = false;
// Returning true with result true reports the save as done, without writing. Returning false
// leaves the save to the normal path. Only test-level objects are noted.
bool SaveNewRound(CObject* object, bool& result) {
    if (!g_WatchNewRounds || object == nullptr || !object->IsKindOf(CTestLevel::SGetClassInfo()))
        return false;
    SavedNewRounds().push_back(object);
    result = true;
    return true;
}

} // namespace

// 20 rounds × 5 rings = 100. A first round noting "no rings in this set" drops its own five,
// giving 95. The note "No Ring" does not count as saying none, so that set keeps 100.
TEST_F(ProgressTest, RingsAreFivePerRoundUnlessTheFirstSaysNoRings) {
    PutUserMadeSet("Plain", 20, "Rings everywhere");
    PutUserMadeSet("Ringless", 20, "no rings in this set");
    PutUserMadeSet("Short", 20, "No Ring");
    PutUserMadeSet("Empty", 0);
    DeclareLists();
    ASSERT_NE(LoadSet("Plain"), nullptr);
    EXPECT_EQ(LoadSet("Plain")->GetTotalRings(), 100);
    EXPECT_EQ(LoadSet("Ringless")->GetTotalRings(), 95);
    EXPECT_EQ(LoadSet("Short")->GetTotalRings(), 100);
    EXPECT_EQ(LoadSet("Empty")->GetTotalRings(), 0);
}

// With the game's count of the rings a round holds, a set counts what its rounds hold: a new set of ten rounds with
// rings in its first only has five, not fifty; a first round said to hold none is still left out.
TEST_F(ProgressTest, WithTheGamesCountASetHasTheRingsItsRoundsHold) {
    // The hook gives 5 for a round with a "Note 1" and 0 otherwise.
    GetProgressHooks().m_CountRoundRings = [](CObject* round) {
        return static_cast<CTestLevel*>(round)->m_Note1[0].IsNotEmpty() ? 5 : 0;
    };
    PutUserMadeSet("First Only", 10, "Rings here");
    PutUserMadeSet("Said None", 10, "No Rings here");
    PutUserMadeSet("Empty", 0);
    DeclareLists();
    EXPECT_EQ(LoadSet("First Only")->GetTotalRings(), 5);
    // The hook alone would give this set's first round 5, but its note saying "No Rings" leaves it
    // out, so the total is 0.
    EXPECT_EQ(LoadSet("Said None")->GetTotalRings(), 0);
    EXPECT_EQ(LoadSet("Empty")->GetTotalRings(), 0);
}

// A round without a Source is named "<author>/<set>/<1-based position>". Rounds 2 and 4 have no
// author of their own yet carry Ann's. Round 3 keeps the Source it has.
TEST_F(ProgressTest, UserMadeRoundsWithoutASourceAreNamedByAuthorSetAndPosition) {
    PutResource("My Set.CarombleZ", UserMadeSet(Level("\t\t\tAuthor=Ann\r\n") + Level("") +
                                                Level("\t\t\tSource=Elsewhere/7\r\n") + Level("")));
    DeclareLists();
    CRoundSet* set = LoadSet("My Set");
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(set->GetRoundCount(), 4);
    const char* expected[] = {"Ann/My Set/1", "Ann/My Set/2", "Elsewhere/7", "Ann/My Set/4"};
    for (int i = 0; i < 4; ++i)
        EXPECT_STREQ(static_cast<CTestLevel*>(set->GetRound(i))->m_Source.GetText(), expected[i]) << i;
    // In a user-made set the rounds live in the set's own file, so the set is the file holding
    // them.
    EXPECT_EQ(set->GetFileHoldingRound(2), set);
}

TEST_F(ProgressTest, InsertingPastTheEndAppendsAndEmptyInsertsCopyTheTemplate) {
    PutUserMadeSet("Twelve", 12);
    DeclareLists();
    CRoundSet* set = LoadSet("Twelve");
    ASSERT_NE(set, nullptr);
    auto* round = new CTestLevel();
    round->SetDefaults();
    // Index 50 is past the end of 12 rounds, so the round is appended at index 12.
    set->InsertRound(50, round);
    ASSERT_EQ(set->GetRoundCount(), 13);
    EXPECT_EQ(set->GetRound(12), round);
    // A null round inserts a copy of the template level, whose "Author" is "Nobody".
    set->InsertRound(0, nullptr);
    ASSERT_EQ(set->GetRoundCount(), 14);
    EXPECT_STREQ(static_cast<CTestLevel*>(set->GetRound(0))->m_Author[0].GetText(), "Nobody");
    set->SwapRounds(0, 13);
    EXPECT_EQ(set->GetRound(0), round);
    set->RemoveRound(0);
    // Out of range, this removal is a no-op, so the count only drops by the one removal above: 14
    // → 13.
    set->RemoveRound(99);
    EXPECT_EQ(set->GetRoundCount(), 13);

    // A fresh user-made set filled with AddInitialRounds starts with 10 rounds.
    CRoundSetUserMade fresh;
    fresh.SetDefaults();
    fresh.AddInitialRounds();
    EXPECT_EQ(fresh.GetRoundCount(), 10);
}

// Rounds of a separate-files set are the level objects in m_Levels, looked up by file name. Each
// such round is its own file holding it.
TEST_F(ProgressTest, BuiltInSetsReferToLevelFiles) {
    Put("Data/Levels/First.Caromble", "CTestLevel\r\n{\r\n\tNote 1=No Rings here\r\n}\r\n");
    PutResource("Built In.CarombleZ",
                "CRoundSetSeparateFiles\r\n{\r\n\tRound List=Array\r\n\t{\r\n\t\tRound=First\r\n\t\tRound=Template\r\n"
                "\t}\r\n}\r\n");
    DeclareLists();
    CRoundSet* set = LoadSet("Built In");
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(set->GetRoundCount(), 2);
    EXPECT_EQ(set->GetRound(0), m_Levels.GetAt(m_Levels.Find("First")));
    EXPECT_EQ(set->GetFileHoldingRound(1), set->GetRound(1));
    // First's note says "No Rings" and adds 0. Template adds 5.
    EXPECT_EQ(set->GetTotalRings(), 5);
    // Inserting a round object already in the set puts the same object at both positions.
    set->InsertRound(1, set->GetRound(0));
    EXPECT_EQ(set->GetRound(1), set->GetRound(0));
}

// Insert into a set of level files adds a level file of its own holding a copy of the template, never the shared
// "Template" round itself: an edit of the new round must not change the template every new round starts from.
TEST_F(ProgressTest, AnEmptyInsertIntoASetOfLevelFilesAddsACopyOfTheTemplateAsANewFile) {
    // The static initializer adds the save hook only once, however many times the test body runs.
    static const bool s_Hooked = (AddSaveObjectHook(&SaveNewRound), true);
    (void)s_Hooked;
    SavedNewRounds().clear();
    g_WatchNewRounds = true;
    Put("Data/Levels/First.Caromble", "CTestLevel\r\n{\r\n}\r\n");
    PutResource("Built In.CarombleZ",
                "CRoundSetSeparateFiles\r\n{\r\n\tRound List=Array\r\n\t{\r\n\t\tRound=First\r\n\t}\r\n}\r\n");
    DeclareLists();
    CRoundSet* set = LoadSet("Built In");
    ASSERT_NE(set, nullptr);
    CObject* shared = m_Levels.GetAt(m_Levels.Find("Template"));
    ASSERT_NE(shared, nullptr);
    // The first insert appends at the end. The second goes in front, which shifts the first new
    // round from index 1 to index 2.
    set->InsertRound(1, nullptr);
    set->InsertRound(0, nullptr);
    ASSERT_EQ(set->GetRoundCount(), 3);
    for (int i : {0, 2}) {
        CObject* inserted = set->GetRound(i);
        ASSERT_NE(inserted, nullptr);
        EXPECT_NE(inserted, shared) << i;
        EXPECT_STREQ(static_cast<CTestLevel*>(inserted)->m_Author[0].GetText(), "Nobody") << "a copy of the template";
    }
    // Each new round is declared in m_Levels under its own numbered name.
    EXPECT_GE(m_Levels.Find("New Round 1"), 0);
    EXPECT_GE(m_Levels.Find("New Round 2"), 0);
    ASSERT_EQ(SavedNewRounds().size(), 2u) << "each new round is written as its own file";
    // The first save noted is the first insert, which now sits at index 2.
    EXPECT_EQ(SavedNewRounds()[0], set->GetRound(2));
    // Editing a new round must leave the shared template's "Author" as it was.
    static_cast<CTestLevel*>(set->GetRound(2))->m_Author[0] = "Maker";
    EXPECT_STREQ(static_cast<CTestLevel*>(shared)->m_Author[0].GetText(), "Nobody");
    EXPECT_EQ(set->GetRound(1), m_Levels.GetAt(m_Levels.Find("First")));
    g_WatchNewRounds = false;
}

// The array is never closed, so the set cannot load.
TEST_F(ProgressTest, ASetThatCannotLoadIsCachedByItsFileNameWithZeroRounds) {
    Put("Data/Resources/Sub/Bad.CarombleZ", "CRoundSetUserMade\r\n{\r\n\tRound List=Array\r\n");
    DeclareLists();
    ASSERT_GE(GetRoundSetList().Find("Sub/Bad"), 0);
    // The cache keys the set by "Sub/Bad" but stores only the file name "Bad", with 0 rounds.
    CRoundSetInfoCacheItem* item = GetRoundSetInfoCache().FindOrAdd("Sub/Bad");
    EXPECT_STREQ(item->m_FileName.GetText(), "Bad");
    EXPECT_EQ(item->m_TotalRoundsInSet, 0u);
}

TEST_F(ProgressTest, TheCachedCountIsRefreshedWheneverTheSetLoads) {
    // Cached as unknown in an earlier run, when the set could not be loaded.
    Put("Levelsets.dat", "CRoundSetInfoCache\r\n{\r\n\tLevel Sets=Array\r\n\t{\r\n"
                         "\t\tLevel Set=CRoundSetInfoCacheItem\r\n\t\t{\r\n\t\t\tFile Name=Late\r\n"
                         "\t\t\tTotal Rounds In Set=0\r\n\t\t}\r\n\t}\r\n}\r\n");
    // Six rounds on disk, while the cache file read from an earlier run still says 0.
    PutUserMadeSet("Late", 6);
    DeclareLists();
    ASSERT_EQ(GetRoundSetInfoCache().GetCount(), 1);
    EXPECT_EQ(GetRoundSetInfoCache().GetAt(0)->m_TotalRoundsInSet, 0u);
    ASSERT_NE(LoadSet("Late"), nullptr);
    // Loading updates the existing item in place rather than adding a second one for the same
    // name.
    EXPECT_EQ(GetRoundSetInfoCache().GetCount(), 1);
    EXPECT_EQ(GetRoundSetInfoCache().FindOrAdd("Late")->m_TotalRoundsInSet, 6u);
}

// Both a listed set and a name only in the cache ("Downloaded") are written out, then read back
// after the discard.
TEST_F(ProgressTest, TheSummaryCacheIsWrittenAndReadBack) {
    PutUserMadeSet("Seven", 7);
    DeclareLists();
    GetRoundSetInfoCache().GetItemForRoundSet(GetRoundSetList().Find("Seven"));
    GetRoundSetInfoCache().SetEntry("Downloaded", 42);
    SaveAndDiscardRoundSetInfoCache();
    ASSERT_TRUE(Exists("Levelsets.dat"));
    EXPECT_EQ(Get("Levelsets.dat")[0], 1) << "compressed";

    CRoundSetInfoCache& cache = GetRoundSetInfoCache();
    // Looking up "seven" finds the item written for "Seven".
    EXPECT_EQ(cache.FindOrAdd("seven")->m_TotalRoundsInSet, 7u);
    EXPECT_EQ(cache.FindOrAdd("Downloaded")->m_TotalRoundsInSet, 42u);

    // The set grows: the next load updates its summary, and the next save writes it.
    PutUserMadeSet("Seven", 9);
    DeclareLists();
    ASSERT_NE(LoadSet("Seven"), nullptr);
    // With the override at 0 the file is written as text, so the test can search it for the new
    // count.
    CStats::SetCompressionOverride(0);
    SaveAndDiscardRoundSetInfoCache();
    EXPECT_NE(Get("Levelsets.dat").find("Total Rounds In Set=9"), std::string::npos);
    EXPECT_EQ(GetRoundSetInfoCache().FindOrAdd("Seven")->m_TotalRoundsInSet, 9u);
}

// Case 1: the array ends with the file and yields 0 items. Case 2: a damaged line must be skipped
// rather than retried forever, and it still yields 1 item.
TEST_F(ProgressTest, ADamagedSummaryCacheLoadsWhatItCanAndNeverHangs) {
    const struct {
        const char* file;
        int items;
    } cases[] = {
        {"CRoundSetInfoCache\r\n{\r\n\tLevel Sets=Array\r\n\t{\r\n", 0},
        // A line that the array's element is asked to take and does not: it is passed over, not read for ever.
        {"CRoundSetInfoCache\r\n{\r\n\tLevel Sets=Array\xff\xff\r\n\t2\r\n\t\t}\r\n\t}\r\n}\r\n", 1},
    };
    for (const auto& c : cases) {
        // Each case starts from a discarded cache, so the count comes from that case's file alone.
        DiscardRoundSetInfoCache();
        Put("Levelsets.dat", c.file);
        EXPECT_EQ(GetRoundSetInfoCache().GetCount(), c.items) << c.file;
    }
}

// With the marker file present at the first save, sets are written as plain text starting with the
// class name.
TEST_F(ProgressTest, ThePlainTextDecisionIsMadeOnceAtTheFirstSave) {
    Put("Plain Text Roundsets.txt", "");
    CRoundSetUserMade set;
    set.SetDefaults();
    set.m_Author[0] = "Me";
    ASSERT_TRUE(set.SaveToFile(Path("One.CarombleZ").c_str(), 0));
    EXPECT_EQ(Get("One.CarombleZ").rfind("CRoundSetUserMade", 0), 0u);
    std::filesystem::remove(Path("Plain Text Roundsets.txt"));
    // The marker is gone, but the decision was already made, so this save is still plain text.
    ASSERT_TRUE(set.SaveToFile(Path("Two.CarombleZ").c_str(), 0));
    EXPECT_EQ(Get("Two.CarombleZ").rfind("CRoundSetUserMade", 0), 0u);

    ResetPlainTextRoundSetDecision();
    ASSERT_TRUE(set.SaveToFile(Path("Three.CarombleZ").c_str(), 0));
    // After a reset with no marker, the first byte is 1, which the test treats as compressed.
    EXPECT_EQ(Get("Three.CarombleZ")[0], 1) << "compressed without the marker file";
    // A marker named with a doubled ".txt" also counts as asking for plain text.
    Put("Plain Text Roundsets.txt.txt", "");
    ResetPlainTextRoundSetDecision();
    EXPECT_TRUE(IsPlainTextRoundSetsWanted());
}

// In "Rounds", an old-extension file becomes ".CarombleZ" with its bytes unchanged. Where a
// ".CarombleZ" already exists (Both), neither file is touched. The return value counts the
// renames: here 1.
TEST_F(ProgressTest, OldRoundSetFilesAreRenamedButNeverOverAnExistingOne) {
    const std::string old = UserMadeSet(Level("\t\t\tAuthor=Old\r\n"));
    const std::string current = UserMadeSet(Level("\t\t\tAuthor=New\r\n") + Level(""));
    Put("Rounds/Legacy.CarombleEW", old);
    Put("Rounds/Both.CarombleEW", old);
    Put("Rounds/Both.CarombleZ", current);
    EXPECT_EQ(RenameOldRoundSetFiles(), 1);
    EXPECT_FALSE(Exists("Rounds/Legacy.CarombleEW"));
    EXPECT_EQ(Get("Rounds/Legacy.CarombleZ"), old);
    EXPECT_EQ(Get("Rounds/Both.CarombleZ"), current);
    EXPECT_EQ(Get("Rounds/Both.CarombleEW"), old);

    // After declaring, "Both" loads from its existing ".CarombleZ", which has two rounds, not from
    // the old one-round file.
    DeclareLists();
    CRoundSetList& list = GetRoundSetList();
    EXPECT_GE(list.FindByFileName("Legacy"), 0);
    CRoundSet* both = list.GetObjectWithErrorMode(list.FindByFileName("Both"), false);
    ASSERT_NE(both, nullptr);
    EXPECT_EQ(both->GetRoundCount(), 2);
}

// "Pack/Twin" in Resources and "Twin" in Rounds share the file name "Twin". The list reports one
// collision naming it, and both sets share the progress key "Twin", so they share one stats
// record.
TEST_F(ProgressTest, SetsSharingAFileNameKeepTheirKeysAndAreReported) {
    PutUserMadeSet("Pack/Twin", 2);
    Put("Rounds/Twin.CarombleZ", UserMadeSet(Level("") + Level("") + Level("")));
    DeclareLists();
    CRoundSetList& list = GetRoundSetList();
    const std::vector<CJString>& collisions = list.GetKeyCollisions();
    ASSERT_EQ(collisions.size(), 1u);
    EXPECT_NE(std::string(collisions[0].GetText()).find("Twin"), std::string::npos);

    CPlayerStats* player = CStats::GetInstance().GetCurrentPlayer();
    int first = -1;
    int second = -1;
    // The conditional gives an lvalue: the first set keyed "Twin" fills `first`, and a later one
    // fills `second`.
    for (int i = 0; i < list.GetCount(); ++i) {
        if (MakeProgressKey(list.GetItemNameString(i)).CompareNoCase("Twin") != 0)
            continue;
        (first < 0 ? first : second) = i;
    }
    ASSERT_GE(second, 0);
    EXPECT_EQ(player->GetStatsForRoundSet(first), player->GetStatsForRoundSet(second));
    EXPECT_STREQ(player->GetStatsForRoundSet(first)->m_RoundSetName.GetText(), "Twin");
}

// A set played by a planet takes the planet's display name. Any other set takes its file name.
// Index -1 gives an empty name.
TEST_F(ProgressTest, DisplayNamesComeFromPlanetsOrTheFileName) {
    PutUserMadeSet("Alone", 1);
    PutUserMadeSet("Planet Set", 1);
    PutResource("Main.Quest.txt",
                "CQuest\r\n{\r\n\tPlanets=Array\r\n\t{\r\n\t\tPlanet=CPlanetInfo\r\n\t\t{\r\n"
                "\t\t\tDisplay Name=Red World\r\n\t\t\tRound Set=Planet Set\r\n\t\t}\r\n\t}\r\n}\r\n");
    DeclareLists();
    CJString name;
    GetRoundSetDisplayName(name, GetRoundSetList().Find("Planet Set"));
    EXPECT_STREQ(name.GetText(), "Red World");
    GetRoundSetDisplayName(name, GetRoundSetList().Find("Alone"));
    EXPECT_STREQ(name.GetText(), "Alone");
    GetRoundSetDisplayName(name, -1);
    EXPECT_TRUE(name.IsEmpty());
    // With the edition hook returning true, the default set's display name starts with a different
    // first word.
    GetProgressHooks().m_IsVorpellEdition = [] { return true; };
    GetRoundSetDisplayName(name, GetRoundSetList().Find("Caromble Emberwastes Standard"));
    EXPECT_STREQ(name.GetText(), "Vorpell Emberwastes Standard");
}

// Selecting a set that cannot load falls back to the default set. Both the selected index and the
// file path then point at the default set.
TEST_F(ProgressTest, TheSelectedSetFallsBackToTheDefault) {
    Put("Data/Resources/Broken.CarombleZ", "CRoundSetUserMade\r\n{\r\n");
    DeclareLists();
    SetSelectedRoundSetIndex(GetRoundSetList().Find("Broken"));
    CRoundSet* set = GetSelectedRoundSet();
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(GetSelectedRoundSetIndex(), GetRoundSetList().Find("Caromble Emberwastes Standard"));
    CJString path;
    GetSelectedRoundSetFilePath(path);
    EXPECT_NE(std::string(path.GetText()).find("Caromble Emberwastes Standard.CarombleZ"), std::string::npos);
}

// A packed set that would unpack to more than a set may hold is refused for its size, in a player's words, naming
// the file: whether its header says so, claims more than any stream could give, or claims less over a stream that
// goes on past the cap (the last two were told as "Corrupt file (no class name)", the packed bytes having been
// read as text).
TEST_F(ProgressTest, APackedSetTooLargeToUnpackIsRefusedForItsSize) {
    // Each packed bomb from MakePackedBombs is built against the cap kMaxInflatedOutsideFile and
    // rewrites the same file, so the lists are declared again each time. m_Told is cleared first
    // so exactly one message can be counted.
    for (const CPackedBomb& bomb : MakePackedBombs(kMaxInflatedOutsideFile)) {
        Put("Rounds/Huge.CarombleZ", bomb.m_Bytes);
        m_Told.clear();
        DeclareLists();
        const int index = GetRoundSetList().Find("Huge");
        ASSERT_GE(index, 0) << bomb.m_Kind;
        SetSelectedRoundSetIndex(index);
        ASSERT_NE(GetSelectedRoundSet(), nullptr) << bomb.m_Kind;
        EXPECT_EQ(GetSelectedRoundSetIndex(), GetRoundSetList().Find("Caromble Emberwastes Standard")) << bomb.m_Kind;
        ASSERT_EQ(m_Told.size(), 1u) << bomb.m_Kind;
        const std::string& told = m_Told[0];
        EXPECT_NE(told.find("Huge.CarombleZ"), std::string::npos) << told;
        EXPECT_NE(told.find(bomb.m_Told), std::string::npos) << bomb.m_Kind << ": " << told;
        // The message must not fall back to the "class name" wording; it names the file and the
        // bomb's own reason.
        EXPECT_EQ(told.find("class name"), std::string::npos) << told;
        // Refusing the set leaves its file byte for byte as it was.
        EXPECT_EQ(Get("Rounds/Huge.CarombleZ"), bomb.m_Bytes) << bomb.m_Kind;
    }
}

// The second round names a class no code registers. The whole set is refused, the default set is
// played, and one message names both the file and the class.
TEST_F(ProgressTest, ASetNamingAnUnknownClassIsRefusedByNameAndTheDefaultSetIsPlayed) {
    const std::string text =
        "CRoundSetUserMade\r\n{\r\n\tRound List=Array\r\n\t{\r\n\t\tRound=CTestLevel\r\n\t\t{\r\n"
        "\t\t}\r\n\t\tRound=CBrickFromTheFuture\r\n\t\t{\r\n\t\t\tBricks=3\r\n\t\t}\r\n\t}\r\n}\r\n";
    Put("Rounds/From A Friend.CarombleZ", text);
    DeclareLists();
    // Saved first so there is a "Stats.dat" to compare against after the refusal.
    CStats::GetInstance().Save();
    const std::string saved = Get("Stats.dat");
    const int index = GetRoundSetList().Find("From A Friend");
    ASSERT_GE(index, 0);
    SetSelectedRoundSetIndex(index);
    CRoundSet* set = GetSelectedRoundSet();
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(GetSelectedRoundSetIndex(), GetRoundSetList().Find("Caromble Emberwastes Standard"));
    ASSERT_EQ(m_Told.size(), 1u);
    EXPECT_NE(m_Told[0].find("From A Friend.CarombleZ"), std::string::npos) << m_Told[0];
    EXPECT_NE(m_Told[0].find("CBrickFromTheFuture"), std::string::npos) << m_Told[0];
    // Asked again, the refused set is not read or told again; nothing saved has changed.
    EXPECT_EQ(GetRoundSetList().GetAt(index), nullptr);
    EXPECT_EQ(m_Told.size(), 1u);
    EXPECT_EQ(Get("Rounds/From A Friend.CarombleZ"), text);
    EXPECT_EQ(Get("Stats.dat"), saved);
}
