// Tests of enumeration over disk and mounted archives, the virtual directory's prefixes, the start-up scan of
// the data folder's archives, and the path helpers (newer-than, free numbered names, confined names).
#include "engine/files/VirtualDirectory.h"

#include "engine/files/File.h"
#include "engine/files/FileSearch.h"
#include "engine/object/JString.h"
#include "tests/engine/files/DataFolderFixture.h"
#include "tests/engine/object/ConsoleCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <strings.h>

namespace fs = std::filesystem;

namespace {

// Collects every accepted name.
class CNameCollector : public CEnumerateFilesCallback {
public:
    // Reports the number of names accepted so far. Accept takes every name, so this equals the
    // number of names reported.
    int GetCount() override { return static_cast<int>(m_Names.size()); }
    // Accepts every name and stores its size at the same index, so m_Sizes[i] always belongs to
    // m_Names[i].
    bool Accept(const char* name, const CFileInformation& information) override {
        m_Names.emplace_back(name);
        m_Sizes.push_back(information.m_Size);
        return true;
    }
    // Compares without regard to case, so a name that another source already gave in other
    // capitals counts as listed.
    bool IsListed(const char* name) override {
        return std::any_of(m_Names.begin(), m_Names.end(),
                           [&](const std::string& n) { return strcasecmp(n.c_str(), name) == 0; });
    }
    // Sorts a copy by byte value, so capitals come first: "Levels/B.TXT" before "Levels/Sub/d.txt"
    // before "Levels/a.txt". The expected lists are written in that order.
    std::vector<std::string> Sorted() const {
        std::vector<std::string> names = m_Names;
        std::sort(names.begin(), names.end());
        return names;
    }
    std::vector<std::string> m_Names;
    std::vector<uint64_t> m_Sizes;
};

class VirtualDirectoryTest : public DataFolderTest {
protected:
    // Removes every mount and clears the mounted flag before the base tear-down, so no archive
    // from one test answers lookups in the next.
    void TearDown() override {
        GetVirtualDirectory().Clear();
        SetArchivesMounted(false);
        DataFolderTest::TearDown();
    }
    // Makes a stored archive with Info-ZIP from the files under source (relative to the test root).
    void Zip(const std::string& archive, const std::string& source) const {
        // -0 stores the entries without compression, and running -r on "." from inside the source
        // folder names each entry relative to that folder, with the folder entries included.
        std::string command = "cd '" + Disk(source) + "' && zip -q -0 -r '" + Disk(archive) + "' .";
        // Inside this helper a failed command records a fatal failure and returns from Zip, not
        // from the calling test.
        ASSERT_EQ(system(command.c_str()), 0);
    }
    // Opens through CFile, so the path goes through the same lookup as any other read. "<missing>"
    // marks a failed open, and no expected text is ever equal to it.
    std::string ReadAll(const char* path, uint32_t flags = 0) {
        CFile file;
        if (!file.Open(path, FILE_READ | flags)) {
            return "<missing>";
        }
        // Sizes the buffer from GetSize and fills it with a single Read; an empty file gives an
        // empty string.
        std::string bytes(static_cast<size_t>(file.GetSize()), 0);
        file.Read(bytes.data(), bytes.size());
        return bytes;
    }
};

// ".hidden.txt" starts with a dot and is in no expected list, "-Source" is a dash folder, and
// Cache/f.zip and g.zip separate the archive search from the others.
TEST_F(VirtualDirectoryTest, DiskEnumerationModes) {
    Put("Levels/a.txt", "1");
    Put("Levels/B.TXT", "22");
    Put("Levels/c.dat", "3");
    Put("Levels/Sub/d.txt", "4");
    Put("Levels/-Source/e.txt", "5");
    Put("Levels/.hidden.txt", "6");
    Put("Levels/Cache/f.zip", "7");
    Put("Levels/g.zip", "8");

    // The descent values used are 0, which enters every subfolder, 1, which enters subfolders but
    // not dash folders, and 2, which stays in the searched folder.
    struct Case {
        const char* what;
        int descent;
        int foldersOnly;
        int bare;
        std::vector<const char*> extensions;
        std::vector<std::string> expected;
    } cases[] = {
        {"descent 1 skips dash folders", 1, 0, 0, {"txt"}, {"Levels/B.TXT", "Levels/Sub/d.txt", "Levels/a.txt"}},
        {"descent 0 enters every folder",
         0,
         0,
         0,
         {".txt"},
         {"Levels/-Source/e.txt", "Levels/B.TXT", "Levels/Sub/d.txt", "Levels/a.txt"}},
        {"no descent", 2, 0, 0, {"txt", "dat"}, {"Levels/B.TXT", "Levels/a.txt", "Levels/c.dat"}},
        {"bare names", 2, 0, 1, {"dat"}, {"c.dat"}},
        {"no extension reports nothing", 1, 0, 0, {}, {}},
        {"archive search never enters Cache", 1, 0, 0, {"ZIP"}, {"Levels/g.zip"}},
        {"folders", 2, 1, 0, {""}, {"Levels/-Source", "Levels/Cache", "Levels/Sub"}},
    };
    // Each case builds a fresh spec and collector, so extensions and names from one case never
    // carry into the next.
    for (const Case& c : cases) {
        CFileSearchSpec spec;
        spec.SetFolder("Levels/");
        spec.m_DescentMode = c.descent;
        spec.m_FoldersOnly = c.foldersOnly;
        spec.m_BareNames = c.bare;
        // A leading dot is optional ("txt" and ".txt" match alike), and "ZIP" matches "g.zip"
        // without regard to case.
        for (const char* extension : c.extensions) {
            spec.AddExtension(extension);
        }
        CNameCollector names;
        // The returned count must equal the number of expected names, because the collector
        // accepts everything it is offered.
        EXPECT_EQ(EnumerateFiles(names, spec, 0), static_cast<int>(c.expected.size())) << c.what;
        EXPECT_EQ(names.Sorted(), c.expected) << c.what;
    }
}

// AddExtension strips one leading dot and keeps at most five extensions: ".a" becomes "a", "..c"
// becomes ".c", and the sixth, "f", is dropped, so index 4 holds "e".
TEST_F(VirtualDirectoryTest, SpecKeepsFiveExtensionsWithoutTheirDots) {
    CFileSearchSpec spec;
    for (const char* extension : {".a", "b", "..c", "d", "e", "f"}) {
        spec.AddExtension(extension);
    }
    EXPECT_EQ(spec.GetExtensionCount(), 5);
    EXPECT_STREQ(spec.GetExtension(0), "a");
    EXPECT_STREQ(spec.GetExtension(2), ".c");
    EXPECT_STREQ(spec.GetExtension(4), "e");
}

// Rows are 16 bytes with a limit of 15 characters, and each name gets a row of four words in
// values, whose first word the test reads as the file's size.
TEST_F(VirtualDirectoryTest, StaticArrayStoresNamesAndSizes) {
    Put("x/one.txt", "1");
    Put("x/two.txt", "22");
    Put("x/three.txt", "333");
    char names[2][16];
    uint32_t values[2][4];
    // There are three matching files but only two rows, so the enumeration stops at 2. Which two
    // come first is not fixed, so each row's expected size (1, 2 or 3) is chosen by the name
    // stored beside it.
    CEnumerateFilesToStaticArray array(&names[0][0], &values[0][0], 2, 15, 16);
    CFileSearchSpec spec;
    spec.SetFolder("x/");
    spec.AddExtension("txt");
    EXPECT_EQ(EnumerateFiles(array, spec, 0), 2);
    for (int i = 0; i < 2; ++i) {
        std::string name = names[i];
        EXPECT_EQ(values[i][0], name == "x/one.txt" ? 1u : name == "x/two.txt" ? 2u : 3u) << name;
    }
}

// "x/a-rather-long-name.txt" is 24 characters against a limit of 7, so the process must end with
// status 255 and the quoted message.
TEST_F(VirtualDirectoryTest, OverlongNameInStaticArrayIsFatal) {
    Put("x/a-rather-long-name.txt", "1");
    EXPECT_EXIT(
        {
            char names[4][8];
            CEnumerateFilesToStaticArray array(&names[0][0], nullptr, 4, 7, 8);
            CFileSearchSpec spec;
            spec.SetFolder("x/");
            spec.AddExtension("txt");
            EnumerateFiles(array, spec, 0);
        },
        ::testing::ExitedWithCode(255), "illegal file name because it is more than 7 characters long");
}

// "No limit" (0) and a limit at or past the row size are bounded by the row: the name and its NUL must fit.
TEST_F(VirtualDirectoryTest, StaticArrayRowsBoundNamesWhateverTheLimit) {
    Put("x/abcdefgh.txt", "1"); // 14 characters with the folder: one more than a 14-byte row holds
    // Each limit runs in its own death-test child, so one exit does not end the loop.
    for (size_t limit : {size_t{0}, size_t{14}, size_t{40}}) {
        EXPECT_EXIT(
            {
                char names[4][14];
                CEnumerateFilesToStaticArray array(&names[0][0], nullptr, 4, limit, 14);
                CFileSearchSpec spec;
                spec.SetFolder("x/");
                spec.AddExtension("txt");
                EnumerateFiles(array, spec, 0);
            },
            ::testing::ExitedWithCode(255), "illegal file name because it is more than 13 characters long")
            << limit;
    }
    // A 15-byte row holds the same 14 characters plus the NUL, so with no limit the name is stored
    // whole and one file is reported.
    char names[4][15];
    CEnumerateFilesToStaticArray array(&names[0][0], nullptr, 4, 0, 15);
    CFileSearchSpec spec;
    spec.SetFolder("x/");
    spec.AddExtension("txt");
    EXPECT_EQ(EnumerateFiles(array, spec, 0), 1);
    EXPECT_STREQ(names[0], "x/abcdefgh.txt");
}

// "Read Me.TXT" exists both in the archive and on disk, "Only.txt" (70000 bytes) only in the
// archive, and "Disk.txt" only on disk.
TEST_F(VirtualDirectoryTest, ArchivesMergeWithTheDiskAndReadBackExactly) {
    Put("src/Foo/Read Me.TXT", "archive copy");
    Put("src/Foo/Only.txt", std::string(70000, 'z'));
    Put("src/Foo/-Source/skip.txt", "s");
    Zip("Foo.zip", "src/Foo");
    Put("Foo/Read Me.TXT", "disk copy");
    Put("Foo/Disk.txt", "d");

    // FILE_ABSOLUTE takes the archive path as a disk path, while its entries appear under "Foo/".
    ASSERT_TRUE(GetVirtualDirectory().Mount(Disk("Foo.zip").c_str(), true, true, "Foo/", false, FILE_ABSOLUTE));
    SetArchivesMounted(true);

    // Neither case nor separator matters: "foo/only.TXT" finds the archive entry and
    // "Foo\\Disk.txt" finds the disk file.
    EXPECT_EQ(ReadAll("foo/only.TXT"), std::string(70000, 'z'));
    EXPECT_EQ(ReadAll("Foo\\Disk.txt"), "d");
    EXPECT_TRUE(FileExists("FOO/ONLY.TXT"));
    // FILE_NO_DISK skips the disk, so the archive's text comes back although a disk file of the
    // same name exists.
    EXPECT_EQ(ReadAll("Foo/Read Me.TXT", FILE_NO_DISK), "archive copy");

    CFileSearchSpec spec;
    spec.SetFolder("Foo/");
    spec.AddExtension("txt");
    CNameCollector names;
    // Disk and archive names come in one list with "Read Me.TXT" only once, and "-Source/skip.txt"
    // is left out by the spec's default descent.
    EnumerateFiles(names, spec, 0);
    EXPECT_EQ(names.Sorted(), (std::vector<std::string>{"Foo/Disk.txt", "Foo/Only.txt", "Foo/Read Me.TXT"}));

    // For an archived entry ResolvePath gives the archive file's own disk path, not a path under
    // "Foo/".
    CJString resolved = ResolvePath("Foo/Only.txt", 0);
    EXPECT_STREQ(resolved.GetText(), Disk("Foo.zip").c_str());
}

// Both archives mount at the root and both hold "Pack/Level", spelled in other capitals; "Old.txt"
// is only in the older one.
TEST_F(VirtualDirectoryTest, LaterArchivesWinAndDataPathsRewriteTheirEntries) {
    Put("old/Pack/Level.txt", "older copy");
    Put("old/Pack/Old.txt", "only old");
    Put("new/Pack/Level.TXT", "the newer copy");
    Zip("Old.zip", "old");
    Zip("New.zip", "new");
    CVirtualDirectory& directory = GetVirtualDirectory();
    ASSERT_TRUE(directory.Mount(Disk("Old.zip").c_str(), true, true, "/", false, FILE_ABSOLUTE));
    ASSERT_TRUE(directory.Mount(Disk("New.zip").c_str(), true, true, "/", false, FILE_ABSOLUTE));
    SetArchivesMounted(true);
    // The archive mounted last answers a name both hold, while a name that only the earlier
    // archive holds is still found there.
    EXPECT_EQ(ReadAll("pack/level.txt"), "the newer copy");
    EXPECT_EQ(ReadAll("Pack/Old.txt"), "only old");

    CFileSearchSpec spec;
    spec.SetFolder("Pack/");
    spec.AddExtension("txt");
    CNameCollector names;
    // Two names come back, not three: the newer "Level.TXT" hides "Level.txt", and it is reported
    // first with its 14 bytes, the length of "the newer copy".
    EXPECT_EQ(EnumerateFiles(names, spec, 0), 2);
    ASSERT_EQ(names.m_Names.size(), 2u);
    EXPECT_EQ(names.m_Names[0], "Pack/Level.TXT");
    EXPECT_EQ(names.m_Sizes[0], strlen("the newer copy"));
    // The folder entries that Info-ZIP stores are not reported as files.
    CFileSearchSpec any;
    any.SetFolder("Pack/");
    any.AddExtension("");
    any.m_BareNames = 1;
    CNameCollector anyNames;
    // With bare names the results lack the "Pack/" folder part.
    GetVirtualDirectory().Enumerate(anyNames, any);
    EXPECT_EQ(anyNames.Sorted(), (std::vector<std::string>{"Level.TXT", "Old.txt"}));

    // Creating a file that an archive holds rewrites the entry inside that archive.
    CFile file;
    // Creating a name that New.zip answers writes into that archive, so no "Pack" folder appears
    // on disk.
    ASSERT_TRUE(file.Open("Pack/Level.txt", FILE_CREATE | FILE_WRITE));
    file.WriteText("rewritten in place");
    EXPECT_TRUE(file.Close());
    EXPECT_FALSE(fs::exists(Disk("Pack")));
    EXPECT_EQ(ReadAll("Pack/Level.txt"), "rewritten in place");
    // Clearing and remounting New.zip under "Again/" makes the rewritten bytes come from the
    // archive file itself. unzip -tq then checks the whole file.
    directory.Clear();
    ASSERT_TRUE(directory.Mount(Disk("New.zip").c_str(), true, false, "Again/", false, FILE_ABSOLUTE));
    EXPECT_EQ(ReadAll("Again/Pack/Level.TXT"), "rewritten in place");
    EXPECT_EQ(system(("unzip -tq '" + Disk("New.zip") + "' >/dev/null").c_str()), 0);
}

// "Other" holds no level, so the filtered folder case can drop it.
TEST_F(VirtualDirectoryTest, DiskWalkStripsExtensionsAndFiltersFolders) {
    Put("Sets/Easy/a.lvl", "1");
    Put("Sets/Hard/b.txt", "2");
    Put("Sets/Hard/Deep/c.lvl", "3");
    Put("Sets/top.lvl", "4");
    Put("Sets/Other/d.txt", "5");
    struct Case {
        const char* what;
        int foldersOnly;
        bool strip;
        const char* filter;
        std::vector<std::string> expected;
    } cases[] = {
        {"stripped names", 0, true, nullptr, {"Sets/Easy/a", "Sets/Hard/Deep/c", "Sets/top"}},
        {"every folder", 1, false, nullptr, {"Sets/Easy", "Sets/Hard", "Sets/Hard/Deep", "Sets/Other"}},
        // A level anywhere below a folder counts for it.
        {"folders holding levels", 1, false, "lvl", {"Sets/Easy", "Sets/Hard", "Sets/Hard/Deep"}},
    };
    for (const Case& c : cases) {
        CFileSearchSpec spec;
        spec.SetFolder((m_Root.string() + "/Sets/").c_str());
        spec.m_FoldersOnly = c.foldersOnly;
        // Folder searches pass the empty extension and file searches pass "lvl", so "b.txt" and
        // "d.txt" are never reported.
        spec.AddExtension(c.foldersOnly ? "" : "lvl");
        CNameCollector names;
        // With strip set, "Sets/top.lvl" is reported as "Sets/top". The last argument cuts m_Root
        // and its slash off each name, leaving a path that starts at "Sets".
        EnumerateFilesOnDisk(names, spec, c.strip, c.filter, m_Root.string().size() + 1);
        EXPECT_EQ(names.Sorted(), c.expected) << c.what;
    }
}

// B.zip mounts at "Foo/Bar/", inside the "Foo/" of A.zip.
TEST_F(VirtualDirectoryTest, DeeperPrefixIsResponsibleForItsFolder) {
    Put("a/y.txt", "first");
    Put("b/x.txt", "second");
    Zip("A.zip", "a");
    Zip("B.zip", "b");
    CVirtualDirectory& directory = GetVirtualDirectory();
    ASSERT_TRUE(directory.Mount(Disk("A.zip").c_str(), true, true, "Foo/", false, FILE_ABSOLUTE));
    ASSERT_TRUE(directory.Mount(Disk("B.zip").c_str(), false, true, "Foo/Bar/", false, FILE_ABSOLUTE));
    // There is one root only, because "Foo/Bar/" lies within "Foo/".
    EXPECT_EQ(directory.GetRootCount(), 1u);
    SetArchivesMounted(true);
    EXPECT_EQ(ReadAll("Foo/Bar/x.txt"), "second");
    EXPECT_EQ(ReadAll("Foo/y.txt"), "first");
    // y.txt is in A.zip, yet "Foo/Bar/y.txt" finds no archive: names under "Foo/Bar/" are answered
    // by B.zip alone.
    EXPECT_STREQ(directory.ArchivePathOf("Foo/Bar/x.txt"), Disk("B.zip").c_str());
    EXPECT_EQ(directory.ArchivePathOf("Foo/Bar/y.txt"), nullptr);

    // Mounting a missing file fails and leaves no folder behind: a folder search at the top
    // afterwards lists "Foo" once and no "New".
    EXPECT_FALSE(directory.Mount(Disk("missing.zip").c_str(), false, true, "New/Path/", false, FILE_ABSOLUTE));
    CFileSearchSpec spec;
    spec.m_FoldersOnly = 1;
    spec.AddExtension("");
    CNameCollector names;
    directory.Enumerate(names, spec);
    EXPECT_EQ(std::count(names.m_Names.begin(), names.m_Names.end(), "New"), 0);
    EXPECT_EQ(std::count(names.m_Names.begin(), names.m_Names.end(), "Foo"), 1);

    // Mount folders are reported only below the folder searched, though the walk starts at the archive above it.
    ASSERT_TRUE(directory.Mount(Disk("A.zip").c_str(), false, true, "Foo/Other/", false, FILE_ABSOLUTE));
    // With A.zip mounted again at "Foo/Other/", "Foo/" lists two mount folders. "Foo/Bar/" lists
    // none, since no mount lies below it and B.zip holds only x.txt.
    const std::pair<const char*, std::vector<std::string>> folderCases[] = {
        {"Foo/", {"Foo/Bar", "Foo/Other"}},
        {"Foo/Bar/", {}},
    };
    for (const auto& [folder, expected] : folderCases) {
        CFileSearchSpec folders;
        folders.SetFolder(folder);
        folders.m_FoldersOnly = 1;
        folders.AddExtension("");
        CNameCollector found;
        directory.Enumerate(found, folders);
        EXPECT_EQ(found.Sorted(), expected) << folder;
    }
}

// Data/x exists only to create the Data folder, so Data/Packs.zip is the one archive the scan
// finds.
TEST_F(VirtualDirectoryTest, ScanMountsFolderArchivesAtTheirNames) {
    Put("src/Level.TXT", "level");
    Put("Data/x", "");
    Zip("Data/Packs.zip", "src");
    // The second scan exits with 255 before exit(3 or 4) is reached, so the first scan's result
    // reaches the parent only through the "read back" line the pattern matches.
    EXPECT_EXIT(
        {
            SetDataFolder(m_Root.c_str());
            fs::current_path(m_Root);
            {
                CConsoleCapture console;
                ScanZipArchives("Data", true, true, false);
                fprintf(stderr, "%s", console.m_Text.c_str());
            }
            bool ok = ReadAll("packs/level.txt") == "level" && !FileExists("Level.TXT");
            fprintf(stderr, "read back: %s\n", ok ? "yes" : "no");
            ScanZipArchives("Data", true, true, false); // a second scan ends the process
            exit(ok ? 3 : 4);
        },
        ::testing::ExitedWithCode(255), "Opening Zip Files and Retrieving File Lists(.|\n)*read back: yes");
}

// The message names "Broken/", the mount folder taken from the file name.
TEST_F(VirtualDirectoryTest, DamagedFolderArchiveIsFatal) {
    Put("Data/Broken.zip", "this is not an archive");
    EXPECT_EXIT(
        {
            fs::current_path(m_Root);
            ScanZipArchives("Data", true, true, false);
        },
        ::testing::ExitedWithCode(255), "Unable to open zip file Broken/ Broken.zip . May be damaged file.");
}

// The pattern is formatted with 0, 1 and so on, and the first name with no file is taken. So after
// "Shot 00.TGA" is removed the result is 00 again, although 01 exists. With FILE_ABSOLUTE the
// pattern holds the whole disk path.
TEST_F(VirtualDirectoryTest, FreeNumberedName) {
    CJString name;
    FindFreeNumberedName(name, "Shot %02d.TGA", 0);
    EXPECT_STREQ(name.GetText(), "Shot 00.TGA");
    Put("Shot 00.TGA", "");
    FindFreeNumberedName(name, "Shot %02d.TGA", 0);
    EXPECT_STREQ(name.GetText(), "Shot 01.TGA");
    fs::remove(Disk("Shot 00.TGA"));
    Put("Shot 01.TGA", "");
    FindFreeNumberedName(name, "Shot %02d.TGA", 0);
    EXPECT_STREQ(name.GetText(), "Shot 00.TGA");
    FindFreeNumberedName(name, (m_Root.string() + "/Shot %02d.TGA").c_str(), FILE_ABSOLUTE);
    EXPECT_EQ(std::string(name.GetText()), Disk("Shot 00.TGA"));
}

// touch -d sets each file's modification time. IsNewer(a, 0, b, 0) is true when a is newer than b,
// and also when b is missing, but false when a is missing; names match without regard to case.
TEST_F(VirtualDirectoryTest, NewerThanFilesStampedWithTouch) {
    Put("Images/Ball.tga", "");
    Put("Cache/Ball.Frame", "");
    auto touch = [&](const char* date, const char* name) {
        std::string command = std::string("touch -d '") + date + "' '" + Disk(name) + "'";
        ASSERT_EQ(system(command.c_str()), 0);
    };
    touch("2020-01-01 10:00:00", "Images/Ball.tga");
    touch("2021-01-01 10:00:00", "Cache/Ball.Frame");
    EXPECT_FALSE(IsNewer("Images/Ball.tga", 0, "Cache/Ball.Frame", 0));
    EXPECT_TRUE(IsNewer("Cache/Ball.Frame", 0, "Images/Ball.tga", 0));
    touch("2022-06-01 10:00:00", "Images/Ball.tga");
    EXPECT_TRUE(IsNewer("images/ball.TGA", 0, "Cache/Ball.Frame", 0));
    EXPECT_TRUE(IsNewer("Images/Ball.tga", 0, "Cache/Missing.Frame", 0));
    EXPECT_FALSE(IsNewer("Images/Missing.tga", 0, "Cache/Ball.Frame", 0));

    // An entry of a prefixed archive is as new as the archive file.
    Put("src/Sprite.tga", "");
    Zip("Pack.zip", "src");
    touch("2023-01-01 10:00:00", "Pack.zip");
    // Moving Pack.zip's time after and then before the frame's flips the answer for its entry.
    ASSERT_TRUE(GetVirtualDirectory().Mount(Disk("Pack.zip").c_str(), true, true, "Pack/", false, FILE_ABSOLUTE));
    SetArchivesMounted(true);
    EXPECT_TRUE(IsNewer("Pack/Sprite.tga", 0, "Cache/Ball.Frame", 0));
    touch("2019-01-01 10:00:00", "Pack.zip");
    EXPECT_FALSE(IsNewer("Pack/Sprite.tga", 0, "Cache/Ball.Frame", 0));
}

// Refused are ".." as a path part, a leading slash or backslash, a drive letter, ";" (the
// "archive;entry" form), control bytes and the empty name. Dots inside a part, as in "a..b.txt",
// are allowed.
TEST_F(VirtualDirectoryTest, OutsideNamesAreConfined) {
    struct Case {
        const char* name;
        bool accepted;
    } cases[] = {{"My Levels.lvl", true}, {"Sets/Set 1.txt", true},  {"a..b.txt", true},     {"../escape.txt", false},
                 {"Sets/../../x", false}, {"..\\x", false},          {"/etc/passwd", false}, {"\\root", false},
                 {"C:/x.txt", false},     {"Data.zip;x.txt", false}, {"bad\x01name", false}, {"", false}};
    for (const Case& c : cases) {
        EXPECT_EQ(IsConfinedName(c.name), c.accepted) << c.name;
        CJString out;
        // When accepted, the result is the folder, a slash and the name unchanged.
        EXPECT_EQ(ConfineNameToFolder(out, "Downloads", c.name), c.accepted) << c.name;
        if (c.accepted) {
            EXPECT_EQ(std::string(out.GetText()), std::string("Downloads/") + c.name);
        }
    }
}

// A trailing slash asks for a folder, and the second delete returns false because the file is
// already gone.
TEST_F(VirtualDirectoryTest, FileOrFolderExistsAndDelete) {
    Put("Folder/file.txt", "x");
    EXPECT_TRUE(FileOrFolderExists("Folder/", 0));
    EXPECT_TRUE(FileOrFolderExists("folder/FILE.txt", 0));
    EXPECT_TRUE(DeleteFileInDataFolder("Folder/file.txt", 0));
    EXPECT_FALSE(FileOrFolderExists("Folder/file.txt", 0));
    EXPECT_FALSE(DeleteFileInDataFolder("Folder/file.txt", 0));
}

} // namespace
