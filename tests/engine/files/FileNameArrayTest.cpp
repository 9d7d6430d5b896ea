// Tests of the file-name array: names, sizes and write times from a scan of disk and archives, each name once.
#include "engine/files/FileNameArray.h"

#include "engine/files/File.h"
#include "engine/files/VirtualDirectory.h"
#include "engine/platform/FileSystem.h"
#include "tests/engine/files/DataFolderFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

class FileNameArrayTest : public DataFolderTest {
protected:
    // Unmounts the archive and clears the mounted flag before the base class removes the data
    // folder.
    void TearDown() override {
        GetVirtualDirectory().Clear();
        SetArchivesMounted(false);
        DataFolderTest::TearDown();
    }
    static CFileSearchSpec FontSpec() {
        CFileSearchSpec spec;
        spec.SetFolder("Fonts/");
        spec.AddExtension("ttf");
        return spec;
    }
};

// Only the two .ttf files are listed: readme.txt has the wrong extension, and "Mono.TTF" in the
// subfolder is kept. Unlike the file list, names keep their "Fonts/" prefix and are found without
// regard to case.
TEST_F(FileNameArrayTest, ScanKeepsNamesSizesAndWriteTimes) {
    Put("Fonts/Serif.ttf", "12345");
    Put("Fonts/Extra/Mono.TTF", "123");
    Put("Fonts/readme.txt", "x");
    // Sets a known write time with the shell's touch, so the stored time can be checked exactly.
    ASSERT_EQ(system(("touch -d '2001-02-03 04:05:06 UTC' '" + Disk("Fonts/Serif.ttf") + "'").c_str()), 0);

    const CFileSearchSpec spec = FontSpec();
    CFileNameArray array;
    ASSERT_EQ(array.Scan(spec, 0), 2);
    const int serif = array.Find("Fonts/Serif.ttf");
    const int mono = array.Find("fonts/extra/mono.ttf");
    ASSERT_GE(serif, 0);
    ASSERT_GE(mono, 0);
    EXPECT_STREQ(array.GetItemText(mono).GetText(), "Fonts/Extra/Mono.TTF");
    EXPECT_EQ(array.GetEntry(serif).m_Size, 5u);
    // 2001-02-03 04:05:06 UTC in 100-nanosecond intervals since 1601.
    const uint64_t expected = (981173106ull + 11644473600ull) * kFileTimeTicksPerSecond;
    EXPECT_EQ(array.GetEntry(serif).GetWriteTime(), expected);
    EXPECT_EQ(array.GetItemName(2), nullptr);

    // A second scan starts from nothing.
    Put("Fonts/Sans.ttf", "1");
    // Gives 3, not 2 + 3, so the earlier entries were dropped.
    EXPECT_EQ(array.Scan(spec, 0), 3);
}

TEST_F(FileNameArrayTest, NameInArchiveAndOnDiskIsListedOnceWithTheDiskInformation) {
    Put("src/Fonts/Serif.ttf", "archive copy");
    Put("src/Fonts/Packed.ttf", "p");
    ASSERT_EQ(system(("cd '" + Disk("src") + "' && zip -q -0 -r '" + Disk("Data.zip") + "' .").c_str()), 0);
    Put("Fonts/serif.TTF", "disk");
    ASSERT_TRUE(GetVirtualDirectory().Mount(Disk("Data.zip").c_str(), true, false, "/", false, FILE_ABSOLUTE));
    SetArchivesMounted(true);

    const CFileSearchSpec spec = FontSpec();
    CFileNameArray array;
    // Serif exists in both places, Packed only in the archive, so there are two names. The disk's
    // "serif.TTF" is matched to the archive's "Serif.ttf" without regard to case.
    ASSERT_EQ(array.Scan(spec, 0), 2);
    const int serif = array.Find("Fonts/Serif.ttf");
    ASSERT_GE(serif, 0);
    // Four bytes is the size of the disk copy ("disk"); the archive copy holds 12.
    EXPECT_EQ(array.GetEntry(serif).m_Size, 4u);
    EXPECT_TRUE(array.IsListed("FONTS/PACKED.TTF"));
    EXPECT_FALSE(array.IsListed("Fonts/Missing.ttf"));
}

} // namespace
