// Tests of the file list: scanning disk and archives into sorted names relative to the searched folder, the
// play orders (name order, preferred names, shuffles without repeats across rounds, caller's order) and full
// paths.
#include "engine/files/FileList.h"

#include "engine/files/DirectoryTree.h"
#include "engine/files/File.h"
#include "engine/files/VirtualDirectory.h"
#include "tests/engine/files/DataFolderFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

class FileListTest : public DataFolderTest {
protected:
    // Unmounts the archive and clears the mounted flag before the base class restores the data
    // folder and removes it, so no archive from this test is seen by the next one.
    void TearDown() override {
        GetVirtualDirectory().Clear();
        SetArchivesMounted(false);
        DataFolderTest::TearDown();
    }
    // Puts one file per name in a folder of its own ("L1/", "L2/"...) and scans it for any extension.
    void ScanNames(CFileList& list, const std::vector<std::string>& names, int mode,
                   FileListCompareFunction comparison = nullptr) {
        const std::string folder = "L" + std::to_string(++m_Folders) + "/";
        for (const std::string& name : names)
            Put(folder + name, name);
        CFileSearchSpec spec;
        spec.SetFolder(folder.c_str());
        spec.AddExtension("");
        ASSERT_EQ(list.Scan(spec, mode, comparison, 0), static_cast<int>(names.size()));
    }
    // Passes the preferred name only to the first GetNext call. A null result is recorded as
    // "<null>", so a shortfall shows up in the vector comparison instead of crashing.
    static std::vector<std::string> Take(CFileList& list, int n, const char* preferred = nullptr) {
        std::vector<std::string> names;
        for (int i = 0; i < n; ++i) {
            const char* name = list.GetNext(i == 0 ? preferred : nullptr);
            names.push_back(name ? name : "<null>");
        }
        return names;
    }
    int m_Folders = 0;
};

using Names = std::vector<std::string>;

// Three files match. Notes.txt is left out by its extension, and the file under "-Old" is left out
// too. "c.OGG" is found although the extensions were given in lower case. The names are sorted
// without regard to case, so "A.wav" comes before "b.ogg". Each item's value is its size: "12345"
// gives 5.
TEST_F(FileListTest, ScanListsMatchesSortedAndRelativeToTheFolder) {
    Put("Music/b.ogg", "12345");
    Put("Music/A.wav", "1");
    Put("Music/Sub/c.OGG", "123");
    Put("Music/-Old/x.ogg", "old");
    Put("Music/notes.txt", "not music");
    CFileSearchSpec spec;
    spec.SetFolder("Music/");
    spec.AddExtension("wav");
    spec.AddExtension("ogg");
    CFileList list;
    EXPECT_EQ(list.Scan(spec, CFileList::kOrderByName, nullptr, 0), 3);
    ASSERT_EQ(list.GetCount(), 3);
    EXPECT_STREQ(list.GetItemName(0), "A.wav");
    EXPECT_STREQ(list.GetItemName(1), "b.ogg");
    EXPECT_STREQ(list.GetItemName(2), "Sub/c.OGG");
    EXPECT_EQ(list.GetItemName(3), nullptr);
    EXPECT_EQ(list.GetItem(1)->m_Value, 5);
    EXPECT_TRUE(list.IsSorted());
    EXPECT_EQ(list.Find("B.OGG"), 1);
    // The full path is the searched folder joined to the relative name. An index past the end (7
    // of 3) gives null, as GetItemName(3) does.
    EXPECT_STREQ(list.GetFullPath(2), "Music/Sub/c.OGG");
    EXPECT_EQ(list.GetFullPath(7), nullptr);

    // The tree is rebuilt by the scan and shows the subfolder.
    CDirectoryTree* tree = list.GetTree();
    ASSERT_NE(tree, nullptr);
    // The root holds items 0 and 1, then the folder "Sub" third, because items come before
    // subfolders.
    EXPECT_EQ(tree->GetChildCount(tree->GetRoot()), 3);
    const int sub = tree->GetChild(tree->GetRoot(), 2);
    EXPECT_STREQ(tree->GetNodeName(sub).GetText(), "Sub");
    EXPECT_EQ(tree->GetChild(sub, 0), 2);
}

TEST_F(FileListTest, NameOrderStartsAgainAfterTheLastItem) {
    CFileList list;
    // An empty list hands out null and has no current item.
    EXPECT_EQ(list.GetNext(), nullptr);
    EXPECT_EQ(list.GetCurrent(), nullptr);
    ScanNames(list, {"c", "a", "b"}, CFileList::kOrderByName);
    // Four takes from three names: the fourth starts a new round.
    EXPECT_EQ(Take(list, 4), (Names{"a", "b", "c", "a"}));
    EXPECT_STREQ(list.GetCurrent(), "a");
}

// The preferred name is handed out next, wherever it stands in the round. The names after it
// follow in their usual order.
TEST_F(FileListTest, PreferredNameComesNextAndTheRestKeepsItsOrder) {
    struct Case {
        int before; // names handed out before the preferred one
        const char* preferred;
        Names expected;
    } cases[] = {
        {1, "b", {"b", "c", "d"}},       // already next
        {1, "d", {"d", "b", "c"}},       // from later in the round
        {2, "a", {"a", "c", "d"}},       // handed out already: again, then the rest of the round
        {1, "missing", {"b", "c", "d"}}, // not in the list: ignored
        {4, "c", {"c", "a", "b"}},       // at the end of a round the new round begins with it
    };
    for (const Case& c : cases) {
        CFileList list;
        ScanNames(list, {"a", "b", "c", "d"}, CFileList::kOrderByName);
        // Discards the first `before` names, so the preferred name is asked for from that point in
        // the round.
        Take(list, c.before);
        EXPECT_EQ(Take(list, 3, c.preferred), c.expected) << c.preferred << " after " << c.before;
    }
}

TEST_F(FileListTest, ShuffledRoundsArePermutationsThatNeverRepeatAcrossTheirBoundary) {
    CFileList list;
    ScanNames(list, {"a", "b", "c"}, CFileList::kOrderShuffled);
    std::string previousLast;
    // Two hundred rounds give many round boundaries, so a shuffle that could repeat a name across
    // one would very likely be caught. Sorting each round shows that it holds every name exactly
    // once.
    for (int round = 0; round < 200; ++round) {
        Names names = Take(list, 3);
        if (round > 0) {
            ASSERT_NE(names.front(), previousLast) << "round " << round;
        }
        previousLast = names.back();
        std::sort(names.begin(), names.end());
        ASSERT_EQ(names, (Names{"a", "b", "c"}));
    }

    CFileList single;
    // With a single name, a repeat across rounds cannot be avoided, so the same name comes every
    // time.
    ScanNames(single, {"only"}, CFileList::kOrderShuffled);
    EXPECT_EQ(Take(single, 3), (Names{"only", "only", "only"}));
}

// Orders items by value, largest first. The values are file sizes from ScanNames: x=1, yyy=3,
// zz=2, which gives yyy, zz, x.
int LargerFirst(const CFileListItem& a, const CFileListItem& b) {
    return b.m_Value - a.m_Value;
}

TEST_F(FileListTest, SortedAndCallerOrdersHandOutFromTheStart) {
    CFileList byName;
    ScanNames(byName, {"B", "a", "c"}, CFileList::kOrderSortedByName);
    // The sorted order compares without regard to case, so "B" falls between "a" and "c".
    EXPECT_EQ(Take(byName, 4), (Names{"a", "B", "c", "a"}));

    CFileList bySize;
    ScanNames(bySize, {"x", "yyy", "zz"}, CFileList::kOrderByComparison, &LargerFirst);
    EXPECT_EQ(Take(bySize, 3), (Names{"yyy", "zz", "x"}));
    // After three takes from three items, the next is the first again. It is "yyy" in the folder
    // "L2/", because this list was scanned second.
    EXPECT_STREQ(bySize.GetNextFullPath(), "L2/yyy");
}

TEST_F(FileListTest, ScanStartsAFreshOrder) {
    CFileList list;
    ScanNames(list, {"a", "b"}, CFileList::kOrderByName);
    Take(list, 1);
    // The rescan uses the next folder, "L2/", and forgets the name handed out before it.
    ScanNames(list, {"a", "b", "c"}, CFileList::kOrderByName);
    EXPECT_STREQ(list.GetRoot(), "L2/");
    EXPECT_EQ(list.GetCurrent(), nullptr);
    EXPECT_EQ(Take(list, 3), (Names{"a", "b", "c"}));
}

TEST_F(FileListTest, ArchiveAndDiskNamesAreListedOnce) {
    Put("src/Music/Theme.ogg", "archive theme");
    Put("src/Music/Packed.ogg", "packed");
    // The archive is zipped from inside "src", so its entries are named "Music/..." relative to
    // the archive root. "-0" stores them without compression.
    std::string command = "cd '" + Disk("src") + "' && zip -q -0 -r '" + Disk("Data.zip") + "' .";
    ASSERT_EQ(system(command.c_str()), 0);
    // Differs from the archive's "Theme.ogg" only in case, so the two must be merged into one
    // item.
    Put("Music/theme.ogg", "disk");
    ASSERT_TRUE(GetVirtualDirectory().Mount(Disk("Data.zip").c_str(), true, false, "/", false, FILE_ABSOLUTE));
    SetArchivesMounted(true);

    CFileSearchSpec spec;
    spec.SetFolder("Music/");
    spec.AddExtension("ogg");
    CFileList list;
    EXPECT_EQ(list.Scan(spec, CFileList::kOrderByName, nullptr, 0), 2);
    EXPECT_STREQ(list.GetItemName(0), "Packed.ogg");
    EXPECT_STREQ(list.GetItemName(1), "theme.ogg");
    EXPECT_EQ(list.GetItem(1)->m_Value, 4); // the disk is walked first

    CFile file;
    // The first item, "Packed.ogg", exists only in the archive, so this read goes through the
    // mounted archive.
    ASSERT_TRUE(file.Open(list.GetNextFullPath(), FILE_READ));
    std::string bytes(static_cast<size_t>(file.GetSize()), 0);
    file.Read(bytes.data(), bytes.size());
    EXPECT_EQ(bytes, "packed");
}

} // namespace
