// Tests of the object lists and their registry over a temporary data folder with loose files and stored
// archives made by Info-ZIP: the folder scan and its naming rules, loading on demand, the guards against
// failed and self-referring files, new entries and their files, and the object-file hooks.
#define OBJECT_LIST_TEST_CLASSES_IMPLEMENTATION
#include "tests/engine/files/ObjectListTestClasses.h"

#include "DataFolderFixture.h"
#include "engine/files/DirectoryTree.h"
#include "engine/files/FileListList.h"
#include "engine/files/VirtualDirectory.h"
#include "engine/object/GamePlugIn.h"
#include "engine/object/Message.h"
#include "engine/object/NewFileOptions.h"
#include "tests/engine/object/ConsoleCapture.h"
#include "tests/engine/object/ObjectTestClasses.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Two extensions, so the test can show that files sharing a base name under both end up as one
// entry.
struct CFrameLikeExtensions {
    static const char* GetFileExtensions() { return "TGA,RLA"; }
};
// An empty extension list yields a list with no entries and no new-file options.
struct CNoExtensions {
    static const char* GetFileExtensions() { return ""; }
};

using CBoxList = CObjectArrayTemplate<CTestBox, CObjectFileExtension>;
using CLinkList = CObjectArrayTemplate<CTestLink, CObjectFileExtension>;

std::string Box(int width) {
    return "CTestBox\r\n{\r\n\tWidth=" + std::to_string(width) + "\r\n}\r\n";
}

// Joins the entry names in list order with commas, for comparing a whole scan result in one check.
std::string Names(CVirtualArray& list) {
    std::string names;
    for (int i = 0; i < list.GetCount(); ++i)
        names += std::string(i ? "," : "") + list.GetItemName(i);
    return names;
}

class ObjectListTest : public DataFolderTest {
protected:
    // Clears the state that outlives one test: the list CTestLink fetches through, the virtual
    // directory's mounts and the archive flag.
    void TearDown() override {
        CTestLink::s_List = nullptr;
        GetVirtualDirectory().Clear();
        SetArchivesMounted(false);
        DataFolderTest::TearDown();
    }
    // A stored archive of the files under source, mounted at the prefix.
    void ZipAndMount(const std::string& archive, const std::string& source, const char* prefix) {
        // zip -0 stores the files without compression, and running it inside source makes the
        // archive paths relative to that folder. The source is then removed, so the mounted
        // entries come only from the archive under the prefix; the shell command needs zip, and
        // system must return 0.
        const std::string command = "cd '" + Disk(source) + "' && zip -q -0 -r '" + Disk(archive) + "' .";
        ASSERT_EQ(system(command.c_str()), 0);
        std::filesystem::remove_all(Disk(source));
        ASSERT_TRUE(GetVirtualDirectory().Mount(Disk(archive).c_str(), true, true, prefix, false, FILE_ABSOLUTE));
        SetArchivesMounted(true);
    }
};

TEST_F(ObjectListTest, FindsLooseAndArchivedEntriesLoadsOnDemandAndReloadsAfterDisposal) {
    Put("Objects/Ship.Object.txt", Box(1));
    Put("src/Sub/-Boat.Object.txt", Box(2));
    // The archived -Boat lands at Objects/Sub/-Boat next to the loose Ship.
    ZipAndMount("Objects.zip", "src", "Objects/");

    CBoxList list("Vessels", "Objects");
    GetFileListList().ApplyFolders();
    // The list is not scanned until something asks for its entries.
    EXPECT_FALSE(list.IsReady());
    // The leading dash of -Boat is dropped from the entry name, but the path below keeps it.
    EXPECT_EQ(Names(list), "Ship,Sub/Boat");
    EXPECT_TRUE(list.IsReady());
    EXPECT_STREQ(list.GetFolder(), "Objects");
    EXPECT_EQ(list.Find("ship"), 0);
    EXPECT_EQ(list.Find("SUB/BOAT"), 1);
    // Find ignores case, and a name that is no whole entry name matches by its file-name part.
    EXPECT_EQ(list.Find("Boat"), 1);
    EXPECT_EQ(list.Find("Raft"), -1);
    EXPECT_FALSE(list.IsItemLoaded(0));
    EXPECT_FALSE(list.IsItemLoaded(1));

    CTestBox* boat = list.GetAt(1);
    ASSERT_NE(boat, nullptr);
    EXPECT_EQ(boat->m_Width, 2);
    EXPECT_FALSE(list.IsItemLoaded(0));
    // Only the entry asked for is loaded; a second GetAt returns the same object, which counts one
    // load and two uses.
    EXPECT_EQ(list.GetAt(1), boat);
    EXPECT_EQ(list.GetUsage(1)->m_Loads, 1u);
    EXPECT_EQ(list.GetUsage(1)->m_TotalUses, 2u);
    EXPECT_EQ(list.GetAt(0)->m_Width, 1);

    CJString path;
    ASSERT_TRUE(list.GetItemPath(1, path));
    EXPECT_STREQ(path.GetText(), "Objects/Sub/-Boat.Object.txt");
    ASSERT_TRUE(GetObjectFileName(boat, path));
    EXPECT_STREQ(path.GetText(), "Objects/Sub/-Boat.Object.txt");

    ASSERT_NE(list.GetTree(), nullptr);
    EXPECT_EQ(list.GetTree()->GetChildCount(-1), 2); // Ship and the folder Sub

    GetFileListList().DisposeAll();
    EXPECT_FALSE(list.IsItemLoaded(0));
    EXPECT_FALSE(list.IsItemLoaded(1));
    EXPECT_EQ(list.GetUsage(1)->m_Unloads, 1u);
    EXPECT_EQ(list.GetAt(1)->m_Width, 2);
    // After disposal the entry reloads on demand, so loads go from 1 to 2.
    EXPECT_EQ(list.GetUsage(1)->m_Loads, 2u);

    GetFileListList().LoadAll(false);
    EXPECT_TRUE(list.IsItemLoaded(0));
}

TEST_F(ObjectListTest, GeneralObjectsOfAnyClassLoadByName) {
    Put("Resources/General Objects/Layer.Object.txt", Box(5));
    Put("Resources/General Objects/Other.Object.txt", "CTestOther\r\n{\r\n}\r\n");
    // Holds a box's text but does not have the general-object extension, so the scan skips it.
    Put("Resources/General Objects/Picture.TGA", Box(6)); // not a general object file
    // The general list loads whatever class a file names, as the checks on Layer and Other show.
    CGeneralObjectArray list("General Objects", "Resources/General Objects");
    GetFileListList().ApplyFolders();
    EXPECT_EQ(Names(list), "Layer,Other");
    CObject* layer = list.GetAt(list.Find("layer"));
    ASSERT_NE(layer, nullptr);
    ASSERT_TRUE(layer->IsKindOf(CTestBox::SGetClassInfo()));
    EXPECT_EQ(static_cast<CTestBox*>(layer)->m_Width, 5);
    CObject* other = list.GetAt(list.Find("Other"));
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->GetClassInfo(), CTestOther::SGetClassInfo());
}

TEST_F(ObjectListTest, FileNamePartsAreFoundThroughAnIndexThatFollowsChanges) {
    Put("Fleet/Ship.Object.txt", Box(1));
    Put("Fleet/Sub/Boat.Object.txt", Box(2));
    Put("Fleet/Other/Boat.Object.txt", Box(3)); // the first of two equal file names answers
    CBoxList list("Fleet", "Fleet");
    GetFileListList().ApplyFolders();
    // The sorted order puts Other/Boat first, so a search by the file-name part "boat" answers 0.
    ASSERT_EQ(Names(list), "Other/Boat,Ship,Sub/Boat");
    EXPECT_EQ(list.Find("boat"), 0);
    // "Deep/SHIP" is no whole name, so its file-name part "SHIP" is used and finds Ship.
    EXPECT_EQ(list.Find("Deep/SHIP"), 1);
    EXPECT_EQ(list.Find("Raft"), -1);
    // The index follows the rename: Raft is found at 1 and Ship no longer.
    list.RenameItem(1, "Sub/Raft");
    EXPECT_EQ(list.Find("Raft"), 1);
    EXPECT_EQ(list.Find("Ship"), -1);
    // Additions go after the three scanned entries at 3 to 302, so Item299 is at 302 and Item300
    // exists nowhere.
    for (int i = 0; i < 300; ++i)
        list.AddObject(new CTestBox, CJString(("Added/Item" + std::to_string(i)).c_str()));
    EXPECT_EQ(list.Find("item299"), 302);
    EXPECT_EQ(list.Find("Item300"), -1);
}

// A scanned list is sorted with no two equal names, so whole names are found through an index: each entry by its
// own name in any case, a missing one not at all, and once the entries change the sorted search is left alone.
TEST_F(ObjectListTest, WholeNamesOfAScannedListAreFoundInAnyCase) {
    std::vector<std::string> names;
    for (int i = 0; i < 40; ++i) {
        // Even i give top-level names and odd i names under Sub, spaced by 7; sorted, the 20
        // top-level names come first (indices 0 to 19) and the Sub ones follow (20 to 39).
        names.push_back((i % 2 ? "Sub/Item" : "Item") + std::to_string(1000 + i * 7));
        Put("Fleet/" + names.back() + ".Object.txt", Box(i));
    }
    CBoxList list("Fleet", "Fleet");
    GetFileListList().ApplyFolders();
    ASSERT_EQ(list.GetCount(), 40);
    for (int i = 0; i < list.GetCount(); ++i) {
        std::string upper = list.GetItemName(i);
        std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
        EXPECT_EQ(list.Find(upper.c_str()), i) << upper;
        // The second argument runs from 39 down to 0 and the whole name is still found at i.
        EXPECT_EQ(list.Find(CJString(list.GetItemName(i)), 39 - i), i);
    }
    // Item1000 lies at the top level, so "Sub/Item1000" only matches by its file-name part, at 0.
    EXPECT_EQ(list.Find("Sub/Item1000"), 0) << "a missing whole name falls back to the file-name part";
    EXPECT_EQ(list.Find("Sub/Item999"), -1);
    const int added = list.AddObject(new CTestBox, CJString("Aaa"));
    EXPECT_EQ(list.Find("AAA"), added);
    // Sub/Item1007 is the first Sub entry, index 20, and is still found once the added Aaa has
    // changed the entries.
    EXPECT_EQ(list.Find("SUB/ITEM1007"), 20);
}

TEST_F(ObjectListTest, EntryNamesFollowTheScanRules) {
    Put("Art/a.TGA", Box(1));
    Put("Art/a.RLA", Box(1));
    Put("Art/B.tga", Box(1));
    Put("Art/-Source/c.TGA", Box(1)); // a dash folder is not entered
    Put("Art/Deep/Er/-d.rla", Box(1));
    Put("Art/e.bmp", Box(1));
    CObjectArrayTemplate<CTestBox, CFrameLikeExtensions> frames;
    // Extensions match in any case, a.TGA and a.RLA make one entry, the dash folder -Source is
    // skipped, the leading dash of -d is dropped, and e.bmp is not of the kind.
    frames.Declare("Frames", "Art", 0);
    EXPECT_EQ(Names(frames), "a,B,Deep/Er/d");

    Put("Resources/Fonts/Small.FONT.TXT", Box(1));
    Put("Resources/Other/Big.FONT.TXT", Box(1));
    struct CFontExtensions {
        static const char* GetFileExtensions() { return "FONT.TXT"; }
    };
    CObjectArrayTemplate<CTestBox, CFontExtensions> fonts;
    // The part before the bar is the folder and the part after it the subfolder scanned, so names
    // keep the Fonts prefix and Resources/Other is never read.
    fonts.Declare(nullptr, "Resources|Fonts", 0);
    EXPECT_EQ(Names(fonts), "Fonts/Small");
    EXPECT_STREQ(fonts.GetFolder(), "Resources");
    CJString path;
    ASSERT_TRUE(fonts.GetItemPath(0, path));
    EXPECT_STREQ(path.GetText(), "Resources/Fonts/Small.FONT.TXT");
    EXPECT_EQ(fonts.GetAt(0)->m_Width, 1);

    // A folder without files of the kind falls back on the cache.
    Put("Cache/Levels/One.property", Box(1));
    CBoxList cached;
    cached.Declare(nullptr, "Levels", 0);
    EXPECT_EQ(Names(cached), "One");
    EXPECT_STREQ(cached.GetFolder(), "Cache/Levels");

    CObjectArrayTemplate<CTestBox, CNoExtensions> bare;
    bare.Declare(nullptr, "Nothing", 0);
    EXPECT_EQ(bare.GetCount(), 0);
    EXPECT_EQ(bare.GetAt(0), nullptr);
    EXPECT_EQ(bare.CreateNewFileOptions(), nullptr);
}

// Any index outside the entries fetches entry 0, so only that entry loads; Box('A') writes the
// character's code as the width.
TEST_F(ObjectListTest, AnIndexOutOfRangeFetchesTheFirstEntry) {
    for (const char* name : {"A", "B", "C"})
        Put(std::string("Objects/") + name + ".Object.txt", Box(name[0]));
    CBoxList list;
    list.Declare(nullptr, "Objects", 0);
    EXPECT_EQ(list.GetAt(5), list.GetAt(0));
    EXPECT_EQ(list.GetAt(-1), list.GetAt(0));
    EXPECT_EQ(list.GetAt(0)->m_Width, 'A');
    EXPECT_FALSE(list.IsItemLoaded(1));
}

TEST_F(ObjectListTest, AFileNameSearchScansAFolderDeclaredSinceFirst) {
    Put("Objects/Sub/Boat.Object.txt", Box(1));
    CBoxList list;
    list.Declare(nullptr, "Objects", 0);
    // The file-name search scans the declared folder itself, and "Other/boat" matches by its
    // file-name part Boat.
    EXPECT_EQ(list.FindByFileName("Boat"), 0);
    EXPECT_EQ(list.FindByFileName("Other/boat"), 0);
}

TEST_F(ObjectListTest, ALenientListKeepsTheErrorOfAFailedEntry) {
    struct Case {
        const char* file;
        const char* message;
    } cases[] = {
        {"CTestOther\r\n{\r\n\tValue=3\r\n}\r\n", "File contains invalid class type of CTestOther"},
        {"CTestBox\r\n{\r\n\tWidth=3\r\n",
         "Corrupt file missing closing '}' in CTestBox (in \"Objects/Bad.Object.txt\" at line 4)"},
        {"CNoSuchClass\r\n{\r\n}\r\n", "Corrupt file (no class name) (in \"Objects/Bad.Object.txt\" at line 2)"},
    };
    // Each case is a wrong class, a missing closing brace and an unknown class; a second GetAt
    // fails the same way and keeps the same message without loading.
    for (const Case& c : cases) {
        Put("Objects/Bad.Object.txt", c.file);
        CBoxList list;
        list.SetFatalOnLoadError(false);
        list.Declare(nullptr, "Objects", 0);
        EXPECT_EQ(list.GetAt(0), nullptr) << c.message;
        EXPECT_STREQ(list.GetLastError().GetText(), c.message);
        EXPECT_EQ(list.GetAt(0), nullptr);
        EXPECT_STREQ(list.GetLastError().GetText(), c.message);
        EXPECT_FALSE(list.IsItemLoaded(0));
    }
}

TEST_F(ObjectListTest, AFatalListStopsAtAFailedEntry) {
    Put("Objects/Wrong.Object.txt", "CTestOther\r\n{\r\n}\r\n");
    Put("Objects/Gone.Object.txt", Box(1));
    CBoxList list;
    // Without SetFatalOnLoadError(false) a failed entry ends the process with exit code 255.
    list.Declare(nullptr, "Objects", 0);
    EXPECT_EXIT(list.GetAt(list.Find("Wrong")), testing::ExitedWithCode(255),
                "Fatal Error.*File contains invalid class type of CTestOther");
    const int gone = list.Find("Gone");
    // Gone was found by the scan, but its file is deleted before the load.
    std::filesystem::remove(Disk("Objects/Gone.Object.txt"));
    EXPECT_EXIT(list.GetAt(gone), testing::ExitedWithCode(255), "Error loading file");
    Put("Objects/Broken.Object.txt", "CTestBox\r\n{\r\n");
    // Declaring again rescans, so the Broken file added after the first scan becomes an entry.
    list.Declare(nullptr, "Objects", 0);
    EXPECT_EXIT(list.GetAt(list.Find("Broken")), testing::ExitedWithCode(255), "missing closing");
}

TEST_F(ObjectListTest, AFileThatFetchesItselfWhileLoadingIsReported) {
    Put("Objects/Loop.Object.txt", "CTestLink\r\n{\r\n\tFetch=Other\r\n}\r\n");
    Put("Objects/Other.Object.txt", "CTestLink\r\n{\r\n\tFetch=Loop\r\n}\r\n");
    CLinkList list;
    list.Declare(nullptr, "Objects", 0);
    // CTestLink fetches through this list, so Loop loads Other, which asks for Loop while Loop is
    // still loading, and the process ends with the loop message.
    CTestLink::s_List = &list;
    EXPECT_EXIT(list.GetAt(list.Find("Loop")), testing::ExitedWithCode(255),
                "Got stuck in an infinite loop while trying to load \"Loop\"\\.  This is usually caused by that file "
                "refering to itself\\.");
}

TEST_F(ObjectListTest, LoadingWithReferencesFollowsLinksOnce) {
    Put("Objects/A.Object.txt", "CTestLink\r\n{\r\n\tLink=B\r\n}\r\n");
    Put("Objects/B.Object.txt", "CTestLink\r\n{\r\n\tLink=C\r\n}\r\n");
    Put("Objects/C.Object.txt", "CTestLink\r\n{\r\n\tLink=A\r\n}\r\n");
    Put("Objects/D.Object.txt", "CTestLink\r\n{\r\n}\r\n");
    CLinkList list("Links", "Objects");
    GetFileListList().ApplyFolders();
    CTestLink::s_List = &list;
    // A, B and C link in a ring, and each is loaded and marked wanted once without a loop error;
    // D, linked by none, stays untouched.
    list.LoadWithReferences(0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(list.IsItemLoaded(i));
        EXPECT_TRUE(list.IsWanted(i));
    }
    EXPECT_FALSE(list.IsItemLoaded(3));
    EXPECT_FALSE(list.IsWanted(3));
    // An index of -1 loads nothing more, so D stays unloaded.
    list.LoadWithReferences(-1);
    EXPECT_FALSE(list.IsItemLoaded(3));
    GetFileListList().ClearAllWantedFlags();
    EXPECT_FALSE(list.IsWanted(0));
}

TEST_F(ObjectListTest, NewEntriesWriteTheirFilesAndAreFoundAfterwards) {
    Put("Objects/Ship.Object.txt", Box(1));
    CBoxList list("Boxes", "Objects");
    GetFileListList().ApplyFolders();

    // A new entry goes after Ship and writes a default CTestBox, with the properties in
    // alphabetical order.
    const int index = list.AddNew("Foo.Object.txt");
    EXPECT_EQ(index, 1);
    EXPECT_STREQ(list.GetItemName(index), "Foo");
    EXPECT_EQ(Get("Objects/Foo.Object.txt"),
              "CTestBox\r\n{\r\n\tCount=3\r\n\tSpeed=1.5\r\n\tVisible=1\r\n\tWidth=10\r\n}\r\n");
    EXPECT_EQ(list.Find("Foo"), index);

    // Gathers the indices of added-item messages. Created after AddNew, so it sees only the
    // Duplicate below.
    struct CListener : CGamePlugIn {
        bool OnMessage(CMessage& message) override {
            if (auto* added = dynamic_cast<CItemAddedToVirtualArrayMessage*>(&message))
                m_Added.push_back(added->m_Index);
            return false;
        }
        std::vector<int> m_Added;
    } listener;

    CNewFileOptionsCObject* options = list.CreateNewFileOptions();
    ASSERT_NE(options, nullptr);
    EXPECT_STREQ(options->m_Extension.GetText(), ".Object.txt");
    EXPECT_STREQ(options->m_RootFolder.GetText(), "Objects");
    EXPECT_STREQ(options->m_KindName.GetText(), "TestBox");
    EXPECT_EQ(options->m_ClassToCreate, CTestBox::SGetClassInfo());
    CObject* source = list.GetAt(list.Find("Ship"));
    // The template is a duplicate of Ship, so the copy is written with Ship's width of 1 rather
    // than the default 10.
    options->SetTemplate(source->Duplicate());
    options->m_ResultPath = "Sub/Copy.Object.txt";
    // The Sub folder is made first so the copy's file can be written under it.
    std::filesystem::create_directories(Disk("Objects/Sub"));
    const int copy = list.Duplicate(options);
    delete options;
    EXPECT_EQ(copy, 2);
    EXPECT_EQ(listener.m_Added, std::vector<int>{copy});
    EXPECT_EQ(Get("Objects/Sub/Copy.Object.txt"),
              "CTestBox\r\n{\r\n\tCount=3\r\n\tSpeed=1.5\r\n\tVisible=1\r\n\tWidth=1\r\n}\r\n");

    // A rescan finds both written files, sorted with Ship.
    list.Declare(nullptr, "Objects", 0);
    EXPECT_EQ(Names(list), "Foo,Ship,Sub/Copy");
    EXPECT_EQ(list.GetAt(list.Find("Sub/Copy"))->m_Width, 1);
    EXPECT_EQ(list.GetAt(list.Find("Foo"))->m_Width, 10);
}

TEST_F(ObjectListTest, NewItemNamesMustStayInsideTheListFolder) {
    Put("Objects/Ship.Object.txt", Box(1));
    CBoxList list("Boxes", "Objects");
    GetFileListList().ApplyFolders();
    // Parent steps, absolute paths, a backslash, a drive prefix, ".." alone and an empty name are
    // each refused by AddNew and by Duplicate with -1, and no file is written outside Objects.
    const char* refused[] = {"../Escaped", "Sub/../../Escaped", "/tmp/Escaped", "\\Escaped", "C:Escaped", "..", ""};
    for (const char* name : refused) {
        EXPECT_EQ(list.AddNew(name), -1) << name;
        CNewFileOptionsCObject* options = list.CreateNewFileOptions();
        ASSERT_NE(options, nullptr);
        options->m_ResultPath = name;
        EXPECT_EQ(list.Duplicate(options), -1) << name;
        delete options;
    }
    EXPECT_FALSE(std::filesystem::exists(Disk("Escaped.Object.txt")));
    EXPECT_EQ(Names(list), "Ship");
    // Two dots inside a name are not a parent step, so this name is accepted.
    EXPECT_TRUE(IsSafeItemName(CJString("Sub/Box..1")));
}

TEST_F(ObjectListTest, HooksFindSaveAndCheckObjectFiles) {
    Put("Objects/Ship.Object.txt", Box(1));
    CBoxList list("Hooked Boxes", "Objects");
    GetFileListList().ApplyFolders();
    CTestBox* ship = list.GetAt(0);

    int listIndex = -1, entryIndex = -1;
    ASSERT_TRUE(GetFileListList().FindObject(ship, listIndex, entryIndex));
    EXPECT_EQ(GetFileListList().GetEntry(listIndex)->m_List, &list);
    EXPECT_EQ(entryIndex, 0);
    CTestBox stray;
    // An object that belongs to no list has no file name and cannot be saved, while its check
    // still answers true.
    EXPECT_FALSE(GetFileListList().FindObject(&stray, listIndex, entryIndex));
    CJString path;
    EXPECT_FALSE(GetObjectFileName(&stray, path));
    EXPECT_FALSE(SaveObject(&stray));
    EXPECT_TRUE(CheckObjectFile(&stray));

    ship->m_Width = 77;
    EXPECT_TRUE(SaveObject(ship));
    EXPECT_NE(Get("Objects/Ship.Object.txt").find("Width=77"), std::string::npos);
    EXPECT_TRUE(CheckObjectFile(ship));
    std::filesystem::remove(Disk("Objects/Ship.Object.txt"));
    // The check fails once the object's file is gone.
    EXPECT_FALSE(CheckObjectFile(ship));

    // A hook that decides for one object comes before the lists.
    static CObject* s_Refused = nullptr;
    s_Refused = ship;
    AddSaveObjectHook([](CObject* object, bool& result) {
        result = false;
        return object == s_Refused;
    });
    AddCheckObjectFileHook([](CObject* object, bool& result) {
        result = false;
        return object == s_Refused;
    });
    EXPECT_FALSE(SaveObject(ship));
    EXPECT_FALSE(std::filesystem::exists(Disk("Objects/Ship.Object.txt")));
    Put("Objects/Ship.Object.txt", Box(1));
    EXPECT_FALSE(CheckObjectFile(ship));
    s_Refused = nullptr;
    // With s_Refused cleared the hooks return false and the list answers, and the file has been
    // put back.
    EXPECT_TRUE(CheckObjectFile(ship));
}

TEST_F(ObjectListTest, RegistryDisposesInReverseOrderAndLeavesUnscannedListsAlone) {
    Put("First/One.Object.txt", Box(1));
    Put("Second/Two.Object.txt", Box(2));
    const int before = GetFileListList().GetCount();
    {
        CBoxList first("First List", "First");
        CBoxList second("Second List", "Second");
        CBoxList idle("Idle List", "Second");
        // Each list joins the registry when it is built, in building order, so second sits one
        // past first.
        EXPECT_EQ(GetFileListList().GetCount(), before + 3);
        EXPECT_EQ(GetFileListList().IndexOfArray(&second), before + 1);
        GetFileListList().ApplyFolders();
        first.GetAt(0);
        second.GetAt(0);

        std::string log;
        {
            CConsoleCapture console;
            // DisposeAll logs each list in reverse registry order, idle before second before
            // first, and ends with a final line after first's.
            GetFileListList().DisposeAll();
            log = console.m_Text;
        }
        EXPECT_FALSE(first.IsItemLoaded(0));
        EXPECT_FALSE(second.IsItemLoaded(0));
        // Idle shares second's folder but was never scanned, and disposal leaves it unscanned.
        EXPECT_FALSE(idle.IsReady());
        const size_t idleAt = log.find("Disposing of all items in the \"Idle List\" list...");
        const size_t secondAt = log.find("Disposing of all items in the \"Second List\" list...");
        const size_t firstAt = log.find("Disposing of all items in the \"First List\" list...");
        ASSERT_NE(firstAt, std::string::npos);
        EXPECT_LT(idleAt, secondAt);
        EXPECT_LT(secondAt, firstAt);
        EXPECT_NE(log.find("Finished disposing of all items in all lists.", firstAt), std::string::npos);
    }
    // Lists leave the registry when they are destroyed.
    EXPECT_EQ(GetFileListList().GetCount(), before);
}

TEST_F(ObjectListTest, SortedLookupsMeetTheSortOrderForNarrowAndWideNames) {
    // "_" lies between the upper- and the lower-case letters, so folding the other way would reorder it.
    const char* names[] = {"A/Ab", "Q_/Ab", "Qa/Ab", "Qb/Ab", "Qc/Ab"};
    for (const char* name : names)
        Put(std::string("Objects/") + name + ".Object.txt", Box(1));
    CBoxList list;
    list.Declare(nullptr, "Objects", 0);
    EXPECT_EQ(Names(list), "A/Ab,Q_/Ab,Qa/Ab,Qb/Ab,Qc/Ab");
    ASSERT_TRUE(list.IsSorted());
    for (int i = 0; i < 5; ++i) {
        std::u16string wide;
        for (const char* c = names[i]; *c; ++c)
            wide += static_cast<char16_t>(*c == 'A' ? 'a' : *c);
        const CJString wideName(wide.c_str());
        ASSERT_TRUE(wideName.IsWide());
        EXPECT_EQ(list.Find(wideName), i) << names[i];
        EXPECT_EQ(list.Find(names[i]), i) << names[i];
        EXPECT_EQ(list.Find(CJString(names[i])), i) << names[i];
    }
}

TEST_F(ObjectListTest, OldNamesResolveThroughTheRemapList) {
    Put("Objects/Ball Accelerator.Object.txt", Box(1));
    CBoxList list;
    list.Declare(nullptr, "Objects", 0);
    // The old name leads to the entry Ball Accelerator, in any case; naming an entry that does not
    // exist is fatal.
    list.AddOldName("Programmer/AcceleratorExample", "Ball Accelerator");
    EXPECT_EQ(list.Find("Programmer/AcceleratorExample"), 0);
    EXPECT_EQ(list.Find(CJString("programmer/acceleratorexample")), 0);
    EXPECT_EXIT(list.AddOldName("Old", "Missing"), testing::ExitedWithCode(255), "Fatal Not Found Error");
}

TEST_F(ObjectListTest, UnloadingAndRenamingAnEntry) {
    Put("Objects/Ship.Object.txt", Box(4));
    CBoxList list;
    list.Declare(nullptr, "Objects", 0);
    // A null object is never in the list.
    EXPECT_EQ(list.FindIndexOfObject(nullptr), -1);
    CTestBox* ship = list.GetAt(0);
    EXPECT_EQ(list.FindIndexOfObject(ship), 0);
    EXPECT_EQ(list.GetObjectClass(0), CTestBox::SGetClassInfo());
    list.Unload(0);
    // An unloaded entry reports no class, and the unload is counted.
    EXPECT_EQ(list.GetObjectClass(0), nullptr);
    EXPECT_EQ(list.GetUsage(0)->m_Unloads, 1u);
    list.RenameItem(0, "Boat");
    // Renaming leaves the list unsorted; the entry keeps its index, but its new name leads to no
    // file, so a lenient load gives null.
    EXPECT_FALSE(list.IsSorted());
    EXPECT_EQ(list.Find("Boat"), 0);
    list.SetFatalOnLoadError(false);
    EXPECT_EQ(list.GetAt(0), nullptr); // Boat.Object.txt does not exist
}

} // namespace
