// Tests of the indexed collections: searches (linear, sorted, by file-name part), the views over constant
// tables, dynamic lists, the not-found report, list ids, the one-level tree and the remap list.
#include "engine/object/VirtualArray.h"

#include "engine/object/ClassInfo.h"
#include "engine/object/DynamicList.h"
#include "engine/object/ObjectFileArrayUsage.h"
#include "engine/object/RemapList.h"
#include "engine/object/VirtualTree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A list over fixed names that records which indexes its searches look at.
class CNamesArray : public CSimpleVirtualArray {
public:
    // m_Sorted belongs to the base class, so it is set in the body and not in the member
    // initializer list.
    CNamesArray(std::vector<std::string> names, bool sorted) : m_Names(std::move(names)) { m_Sorted = sorted; }

    // Every name read is recorded, so a test can see which indexes a search looked at.
    const char* GetItemName(int index) override {
        m_Probes.push_back(index);
        return m_Names[index].c_str();
    }
    CJString GetItemNameString(int index) override {
        m_Probes.push_back(index);
        return CJString(m_Names[index].c_str());
    }
    int GetCount() override { return static_cast<int>(m_Names.size()); }
    CJString GetListName() override { return m_ListName; }
    const char* GetFolder() override { return m_Folder; }

    std::vector<std::string> m_Names;
    std::vector<int> m_Probes;
    CJString m_ListName;
    const char* m_Folder = nullptr;
};

// In a sorted list, a name starting with '!' is checked at index 0 only. Case is ignored, and both
// overloads of BinarySearch behave this way.
TEST(VirtualArrayTest, BinarySearchProbesIndexZeroFirstForBangNames) {
    CNamesArray list({"!Default", "Alpha", "Beta", "Gamma", "Zeta"}, true);
    EXPECT_EQ(list.BinarySearch(CJString("!default"), -1), 0);
    EXPECT_EQ(list.m_Probes, std::vector<int>{0});
    list.m_Probes.clear();
    EXPECT_EQ(list.BinarySearch("!DEFAULT", -1), 0);
    EXPECT_EQ(list.m_Probes, std::vector<int>{0});
}

// The names are sorted without regard to case. A hint that holds the name ends the search after
// one probe. An out-of-range hint such as 99, or -1, makes no difference to the result.
TEST(VirtualArrayTest, BinarySearchStartsAtAValidHintAndFindsEveryName) {
    CNamesArray list({"Alpha", "beta", "Delta", "gamma", "Omega", "zeta"}, true);
    EXPECT_EQ(list.BinarySearch(CJString("Omega"), 4), 4);
    EXPECT_EQ(list.m_Probes, std::vector<int>{4});
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(list.BinarySearch(CJString(list.m_Names[i].c_str()), 99), i);
        EXPECT_EQ(list.BinarySearch(list.m_Names[i].c_str(), -1), i);
    }
    // A missing name, or any name in an empty list, gives -1.
    EXPECT_EQ(list.BinarySearch(CJString("Epsilon")), -1);
    EXPECT_EQ(CNamesArray({}, true).BinarySearch("x"), -1);
}

// A name with a folder is found by its file-name part. Both '/' and '\\' count as separators, and
// case is ignored. In the linear list, both the search name and the stored name are cut to their
// file-name parts.
TEST(VirtualArrayTest, NamesWithAFolderAreFoundByTheirFileNamePart) {
    CNamesArray sorted({"Alpha", "Name", "Zeta"}, true);
    EXPECT_EQ(sorted.FindSorted(CJString("Sub/Name")), 1);
    EXPECT_EQ(sorted.Find("Sub\\NAME"), 1);
    EXPECT_EQ(sorted.Find("Sub/Other"), -1);

    CNamesArray linear({"Old/Name.txt", "Other.txt"}, false);
    EXPECT_EQ(linear.Find("Sub/Name.txt"), 0);
    EXPECT_EQ(linear.Find(CJString("other.TXT")), 1);
    EXPECT_EQ(linear.FindByFileName("x/y/Other.txt"), 1);
}

// CJString built from UTF-16 text goes through the same comparisons. A character outside ASCII
// simply fails to match.
TEST(VirtualArrayTest, WideNamesAreComparedByTheirCharacters) {
    // Names read from UTF-16 files are wide strings; their file-name part is found like that of narrow ones.
    CNamesArray list({"Old/Name.txt", "S"}, false);
    EXPECT_EQ(list.FindByFileName(CJString(u"Sub/name.TXT")), 0);
    EXPECT_EQ(list.Find(CJString(u"Other\\Name.txt")), 0);
    EXPECT_EQ(list.FindByFileName(CJString(u"Sub/Snow\u2603")), -1);
    CDynamicList dynamic;
    dynamic.Add("Dir/Three");
    EXPECT_EQ(dynamic.Find(CJString(u"x/three")), 0);
    // EXPECT_EXIT runs the call in a child process, which must exit with 255 and print a message
    // that quotes the missing name.
    EXPECT_EXIT(list.FindOrFatal(CJString(u"Missing")), testing::ExitedWithCode(255), "is \"Missing\"");
}

// Hint 3 holds "b", so the search finds it on the first probe. Hint 7 is out of range, and the
// search from the start finds the first "b", at index 1.
TEST(VirtualArrayTest, LinearSearchTriesTheHintFirst) {
    CNamesArray list({"a", "b", "c", "b"}, false);
    EXPECT_EQ(list.Find("B", 3), 3);
    EXPECT_EQ(list.m_Probes, std::vector<int>{3});
    EXPECT_EQ(list.Find("B", 7), 1);
    EXPECT_EQ(list.Find("B", -1), 1);
}

// The answers a plain named list gives when a subclass overrides none of the object operations.
TEST(VirtualArrayTest, BaseAnswersOfTheObjectOperations) {
    CNamesArray list({"a"}, false);
    EXPECT_EQ(list.GetObject(0), nullptr);
    EXPECT_EQ(list.GetObjectClass(0), nullptr);
    EXPECT_FALSE(list.HoldsObjects());
    EXPECT_FALSE(list.IsItemLoaded(0));
    EXPECT_TRUE(list.GetItemFlag(0));
    EXPECT_TRUE(list.GetItemText(0).IsEmpty());
    EXPECT_EQ(list.Add("b"), -1);
    EXPECT_EQ(list.Duplicate(nullptr), -1);
    EXPECT_STREQ(list.GetItemActionText(), "");
    EXPECT_FALSE(list.IsObjectFileList());
}

// Each row holds a code, a name and an optional second name. A row with a null name ends the table
// and is not counted.
const CCodeTableRow kKarma[] = {
    {0, "Neutral Effect", "Neutral"}, {1, "Good Effect", nullptr}, {2, "Bad Effect", "Bad"}, {0, nullptr, nullptr}};
const CCodeTableRow kUnordered[] = {
    {7, "Seven", nullptr}, {3, "Three", nullptr}, {7, "Again", nullptr}, {0, nullptr, nullptr}};

// Find matches the name without regard to case, then the second name ("Bad"), then the file-name
// part of a folder path.
TEST(StaticContentsListTest, FindsByNameThenAlternativeNameThenFileName) {
    CCodeTableList list(kKarma);
    EXPECT_EQ(list.GetCount(), 3);
    EXPECT_STREQ(list.GetItemName(2), "Bad Effect");
    EXPECT_STREQ(list.GetItemNameString(1).GetText(), "Good Effect");
    EXPECT_EQ(list.Find("good effect"), 1);
    EXPECT_EQ(list.Find("Bad"), 2);
    EXPECT_EQ(list.Find("Folder/Neutral Effect"), 0);
    EXPECT_EQ(list.Find("Missing"), -1);
    EXPECT_EQ(list.Find(CJString("Good Effect")), -1);
    EXPECT_EQ(list.GetTable()[2].m_Code, 2);
}

// GetIndexOfCode returns the first row with that code, so 7 gives 0. Code 0 appears only in the
// terminator, so it gives -1.
TEST(StaticContentsListTest, UnorderedTableLooksUpCodes) {
    CCodeTableListNotOrdered list(kUnordered);
    EXPECT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.GetIndexOfCode(7), 0);
    EXPECT_EQ(list.GetIndexOfCode(3), 1);
    EXPECT_EQ(list.GetIndexOfCode(0), -1);
    EXPECT_EQ(list.GetCodeOfIndex(2), 7);
    EXPECT_EQ(list.Find("again"), 2);
}

// Add returns the new index. A value that is not given is 0, and a name past the end is null.
TEST(DynamicListTest, AddFindRemoveAndSwap) {
    CDynamicList list;
    EXPECT_EQ(list.Add("One", 10u), 0);
    EXPECT_EQ(list.Add(CJString("Two"), 20u), 1);
    EXPECT_EQ(list.Add("Dir/Three"), 2);
    EXPECT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.Find("TWO"), 1);
    EXPECT_EQ(list.Find(CJString("three")), 2);
    EXPECT_EQ(list.Find("two", 0), 1);
    EXPECT_EQ(list.GetItemName(3), nullptr);
    EXPECT_EQ(list.GetItemValue(2), 0u);
    EXPECT_EQ(list.FindIndexByValue(20u), 1);
    EXPECT_EQ(list.FindIndexByValue(99u), -1);
    // A new item's flag starts as true.
    EXPECT_TRUE(list.GetItemFlag(0));
    list.SetItemFlag(0, false);
    EXPECT_FALSE(list.GetItem(0)->m_Flag);
    list.SetItemText(1, CJString("second"));
    EXPECT_STREQ(list.GetItemText(1).GetText(), "second");

    // After the swap, removing index 0 moves "Two" down to index 0.
    list.Swap(0, 2);
    EXPECT_STREQ(list.GetItemName(0), "Dir/Three");
    list.RemoveAt(0);
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_STREQ(list.GetItemName(0), "Two");
    list.RemoveAll();
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(CDynamicList().FindIndexByValue(0u), -1);
}

// The copy takes names and values only. Item text comes back empty, and the flag is reset to true.
TEST(DynamicListTest, CopyTakesNamesAndValuesOnly) {
    CDynamicList list;
    list.Add("a", 1u);
    list.Add("b", 2u);
    list.SetItemText(0, CJString("text"));
    list.SetItemFlag(1, false);
    CDynamicList copy(list);
    ASSERT_EQ(copy.GetCount(), 2);
    EXPECT_STREQ(copy.GetItemName(1), "b");
    EXPECT_EQ(copy.GetItemValue(1), 2u);
    EXPECT_TRUE(copy.GetItemText(0).IsEmpty());
    EXPECT_TRUE(copy.GetItemFlag(1));
}

// Sorting from index 5 sorts a tail of one item and changes nothing. Sorting from 2 sorts "d c b
// a" into "a b c d" and leaves "fe" in front.
TEST(DynamicListTest, SortFromSortsTheTailWithoutRegardToCase) {
    CDynamicList list;
    for (const char* name : {"f", "e", "d", "c", "b", "a"})
        list.Add(name);
    list.SortFrom(5);
    EXPECT_STREQ(list.GetItemName(0), "f");
    EXPECT_STREQ(list.GetItemName(5), "a");
    list.SortFrom(2);
    std::string order;
    for (int i = 0; i < list.GetCount(); ++i)
        order += list.GetItemName(i);
    EXPECT_EQ(order, "feabcd");
    // The typed list moves each value with its name. "alpha" sorts before "Zed", so 2.5 goes to
    // index 0.
    CTypedDynamicList<float> floats;
    floats.Add("Zed", 1.5f);
    floats.Add("alpha", 2.5f);
    floats.SortFrom(0);
    EXPECT_EQ(floats.GetItemValue(0), 2.5f);
}

// '_' lies between the upper- and the lower-case letters, so two foldings would order it apart.
TEST(DynamicListTest, WideNamesSortInTheOrderTheSortedLookupSearches) {
    CDynamicList list;
    for (const char16_t* name : {u"Zeta", u"_under", u"alpha", u"\u00e9t\u00e9", u"Mid_", u"mid"})
        list.Add(CJString(name));
    // The sorted order must agree with CompareItemNames for every adjacent pair, so that
    // BinarySearch finds each name at its own index.
    list.SortFrom(0);
    for (int i = 1; i < list.GetCount(); ++i)
        EXPECT_LT(CVirtualArray::CompareItemNames(list.GetItemNameString(i - 1), list.GetItemNameString(i)), 0) << i;
    for (int i = 0; i < list.GetCount(); ++i)
        EXPECT_EQ(list.BinarySearch(list.GetItemNameString(i)), i) << i;
    EXPECT_EQ(list.BinarySearch(CJString(u"ZETA")), list.BinarySearch(CJString(u"zeta")));
    EXPECT_NE(list.BinarySearch(CJString(u"ZETA")), -1);
}

// With an empty list, the report names the item, the list and the folder, marks the list as empty,
// and names the load source in both explanations.
TEST(NotFoundReportTest, EmptyListNamesListAndFolder) {
    CNamesArray list({}, false);
    list.m_ListName = "Sounds";
    list.m_Folder = "Data/Sounds";
    CurrentLoadSource = "Levels/One.txt";
    const CJString text = list.MakeNotFoundReport("Boom.wav", false);
    const std::string expected =
        "The game is looking for some data or a file but can not find it.  The item we are looking for is "
        "\"Boom.wav\" which should be in the \"Sounds\" list located in the \"Data/Sounds\" folder"
        "\r\n\r\n***List contains no items*** "
        "\r\n\r\nThe item was referenced by \"Levels/One.txt\""
        "\r\n\r\nThis could mean:"
        "\r\n\r\n   A) You recently got a new file, some art or a new program EXE, possible \"Levels/One.txt\", and "
        "the new file requires some other new file, \"Boom.wav\", to make them work.  You should be able to get "
        "these other files by doing a get.  It is also passable that someone else did not check these files in "
        "yet.  If doing a get doesn't fix the problem them find out who changed \"Levels/One.txt\" and ask them to "
        "add the new \"Boom.wav\" files."
        "\r\n\r\n or"
        "\r\n\r\n   B) You (or someone else) deleted \"Boom.wav\" but it is being used by \"Levels/One.txt\".  You "
        "need to un-delete \"Boom.wav\" or manually edit the text for \"Levels/One.txt\" to make it no longer "
        "reference \"Boom.wav\"";
    EXPECT_EQ(std::string(text.GetText()), expected);
    // The source is set back to "Program.EXE" so later tests see that value.
    CurrentLoadSource = "Program.EXE";
}

// Twelve items are listed only as far as item 9, followed by " ...". There is no list name, so
// only the folder is named, and an empty source is reported as unknown.
TEST(NotFoundReportTest, ListsTenItemsThenAnEllipsis) {
    std::vector<std::string> names;
    for (int i = 0; i < 12; ++i)
        names.push_back("Item" + std::to_string(i));
    CNamesArray list(names, false);
    list.m_Folder = "Things";
    const CJString saved = CurrentLoadSource;
    CurrentLoadSource = "";
    const std::string text = list.MakeNotFoundReport("Gone", true).GetText();
    CurrentLoadSource = saved;
    EXPECT_NE(text.find("\"Gone\" which should be in the \"Things\" folder\r\n\r\nThat list does contain the "
                        "following items but \"Gone\" is missing:\r\n 0) Item0\r\n 1) Item1"),
              std::string::npos);
    EXPECT_NE(text.find("\r\n 9) Item9\r\n ...\r\n\r\nThe item was referenced by an unknown source"),
              std::string::npos);
    EXPECT_EQ(text.find("Item10"), std::string::npos);
    EXPECT_NE(text.find("new proram EXE"), std::string::npos);
    EXPECT_NE(text.find("It is also possable"), std::string::npos);

    // With exactly ten items, no ellipsis follows the list.
    CNamesArray ten(std::vector<std::string>(names.begin(), names.begin() + 10), false);
    const std::string tenText = ten.MakeNotFoundReport("Gone", true).GetText();
    EXPECT_EQ(tenText.find("\r\n ..."), std::string::npos);
}

// A folder that equals the list name apart from case is not named a second time.
TEST(NotFoundReportTest, SameFolderAsListNameIsNotRepeated) {
    CNamesArray list({"a"}, false);
    list.m_ListName = "Fonts";
    list.m_Folder = "FONTS";
    const std::string text = list.MakeNotFoundReport("x", false).GetText();
    EXPECT_NE(text.find("\"x\" which should be in the \"Fonts\" list\r\n\r\n"), std::string::npos);
    EXPECT_EQ(text.find("located"), std::string::npos);
}

// An exit code of -1 reads back as 255 in eight bits. Both overloads stop the process when the
// name is missing, and a name found without regard to case returns its index.
TEST(NotFoundReportDeathTest, FindOrFatalStopsWithExitCodeMinusOne) {
    CNamesArray list({"Here"}, false);
    EXPECT_EQ(list.FindOrFatal("here"), 0);
    EXPECT_EXIT(list.FindOrFatal("Missing"), testing::ExitedWithCode(255), "Fatal Not Found Error");
    EXPECT_EXIT(list.FindOrFatal(CJString("Missing")), testing::ExitedWithCode(255), "can not find it");
}

// The short summary joins the folder and the item name, and names the file that needed it.
TEST(NotFoundReportTest, ThePlayersBoxIsShortAndNamesTheFile) {
    CNamesArray list({"a"}, false);
    list.m_ListName = "Fonts";
    list.m_Folder = "Fonts";
    const CJString saved = CurrentLoadSource;
    CurrentLoadSource = "Menus/Title.FOO";
    const std::string text = list.MakeNotFoundSummary("Big White").GetText();
    CurrentLoadSource = saved;
    EXPECT_EQ(text, "The game cannot go on without \"Fonts/Big White\", which is missing or damaged.\r\n\r\nIt was "
                    "needed by \"Menus/Title.FOO\".\r\n\r\nInstalling the game again restores its files.");
}

// A list that can do without its items answers -1 instead of stopping. Each failed lookup writes
// one line to stderr.
TEST(NotFoundReportTest, AListTheGameCanDoWithoutAnswersMinusOneWithOneLogLine) {
    struct CDecorations : CNamesArray {
        using CNamesArray::CNamesArray;
        bool CanDoWithoutItems() override { return true; }
    } list({"Here"}, false);
    list.m_ListName = "Sounds";
    testing::internal::CaptureStderr();
    EXPECT_EQ(list.FindOrFatal("Gone.wav"), -1);
    EXPECT_EQ(list.FindOrFatal(CJString("Gone.wav")), -1);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(log, "Missing \"Gone.wav\" (list \"Sounds\"): the game goes on without it\n"
                   "Missing \"Gone.wav\" (list \"Sounds\"): the game goes on without it\n");
}

// An id is handed out the first time it is asked for, not at construction. Deleting c and then b
// stacks c's id under b's, so d is given first + 1 and e is given first + 2.
TEST(ListIdTest, IdsAreReusedLastInFirstOut) {
    auto* a = new CNamesArray({}, false);
    auto* b = new CNamesArray({}, false);
    auto* c = new CNamesArray({}, false);
    const int first = a->GetArrayId();
    EXPECT_EQ(a->GetArrayId(), first);
    EXPECT_EQ(b->GetArrayId(), first + 1);
    EXPECT_EQ(c->GetArrayId(), first + 2);
    delete c;
    delete b;
    CNamesArray d({}, false), e({}, false);
    EXPECT_EQ(d.GetArrayId(), first + 1);
    EXPECT_EQ(e.GetArrayId(), first + 2);

    // A released id that is not the newest waits on the stack and is taken before new ones.
    auto* f = new CNamesArray({}, false);
    EXPECT_EQ(f->GetArrayId(), first + 3);
    delete a;
    CNamesArray g({}, false), h({}, false);
    EXPECT_EQ(g.GetArrayId(), first);
    delete f;
    // h asked for no id until after f was deleted, so it takes f's released id and not a new one.
    EXPECT_EQ(h.GetArrayId(), first + 3);
}

// The bridge shows the list under root -1. Each item is a childless node at its own index, and the
// root takes the list's name.
TEST(VirtualTreeTest, BridgeShowsAListAsOneLevel) {
    CNamesArray list({"a", "b/c"}, false);
    list.m_ListName = "Things";
    CVirtualTreeToVirtualArrayBridge tree(&list);
    EXPECT_EQ(tree.GetRoot(), -1);
    EXPECT_EQ(tree.GetChildCount(-1), 2);
    EXPECT_EQ(tree.GetChildCount(1), 0);
    EXPECT_EQ(tree.GetChild(-1, 1), 1);
    EXPECT_EQ(tree.GetChild(0, 0), -1);
    EXPECT_EQ(tree.GetParent(1), -1);
    EXPECT_STREQ(tree.GetNodeName(-1).GetText(), "Things");
    EXPECT_STREQ(tree.GetNodeDisplayName(1).GetText(), "b/c");
    EXPECT_TRUE(tree.GetNodePath(-1).IsEmpty());
    EXPECT_STREQ(tree.GetNodePath(1).GetText(), "b/c");
    EXPECT_TRUE(tree.IsNodeFlagged(0));
    EXPECT_TRUE(tree.GetNodeHook(0));
    EXPECT_EQ(tree.GetArray(), &list);
}

// A name already present, compared without regard to case, keeps its first index, so "oldname"
// still resolves to 4. The list can be filled again after DeleteAll.
TEST(RemapListTest, OldNamesResolveToTheirIndexes) {
    CRemapList remap;
    remap.Add(CJString("OldName"), 4);
    remap.Add(CJString("oldname"), 9);
    remap.Add(CJString("Other"), 2);
    EXPECT_EQ(remap.IndexOf(CJString("OLDNAME")), 4);
    EXPECT_EQ(remap.IndexOf(CJString("Other")), 2);
    EXPECT_EQ(remap.IndexOf(CJString("None")), -1);
    remap.DeleteAll();
    EXPECT_EQ(remap.GetCount(), 0u);
    remap.Add(CJString("Again"), 1);
}

// The slots the list-wide passes use, recording the calls.
struct CFakeObjectList {
    bool m_Ready = true;
    std::vector<bool> m_Loaded = {true, false, true};
    std::string m_Calls;
    bool IsReady() { return m_Ready; }
    int GetCount() { return static_cast<int>(m_Loaded.size()); }
    bool IsItemLoaded(int i) { return m_Loaded[i]; }
    void Unload(int i) { m_Calls += "U" + std::to_string(i); }
    void Load(int i) { m_Calls += "L" + std::to_string(i); }
    void LoadWithReferences(int i) { m_Calls += "R" + std::to_string(i); }
};

// NoteUse raises both the use count and the total. NoteLoad sets the use count back to 0, so 2
// uses, a load and 1 use give 1 use and a total of 3.
TEST(ObjectFileArrayUsageTest, CountersAndListPasses) {
    CObjectFileArrayUsage usage;
    usage.NoteUse();
    usage.NoteUse();
    EXPECT_EQ(usage.m_Uses, 2u);
    usage.NoteLoad();
    usage.NoteUse();
    EXPECT_EQ(usage.m_Uses, 1u);
    EXPECT_EQ(usage.m_TotalUses, 3u);
    EXPECT_EQ(usage.m_Loads, 1u);
    usage.m_Wanted = usage.m_StateA = usage.m_ReferencesVisited = 1;
    // NoteUnload counts the unload and clears all three state fields.
    usage.NoteUnload();
    EXPECT_EQ(usage.m_Unloads, 1u);
    EXPECT_EQ(usage.m_Wanted + usage.m_StateA + usage.m_ReferencesVisited, 0);
    usage.Clear();
    EXPECT_EQ(usage.m_TotalUses + usage.m_LastUse + usage.m_Loads, 0u);

    CFakeObjectList list;
    // Only loaded items 0 and 2 are unloaded. VisitAll loads every item, and with references it
    // also loads each item with its references straight after it.
    UnloadAllLoaded(list);
    VisitAll(list, false);
    VisitAll(list, true);
    EXPECT_EQ(list.m_Calls, "U0U2L0L1L2L0R0L1R1L2R2");
    // A list that is not ready is not unloaded at all.
    list.m_Ready = false;
    list.m_Calls.clear();
    UnloadAllLoaded(list);
    EXPECT_EQ(list.m_Calls, "");
}

} // namespace
