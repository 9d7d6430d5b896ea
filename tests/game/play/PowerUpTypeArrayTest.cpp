// The list of power-up definitions read from a folder: items by file name with "!None" first, display names, and
// a file of another class refused with its class named.
#include "engine/files/FileListList.h"
#include "game/play/PowerUpBase.h"
#include "tests/engine/files/DataFolderFixture.h"

#include <gtest/gtest.h>

namespace {

// Before each test, writes four definition files into the test data folder: an empty-named
// "!None", a named and weighted "Grow", a nameless one in a subfolder, and one whose class line
// names a different class.
class PowerUpTypeArrayTest : public DataFolderTest {
protected:
    void SetUp() override {
        DataFolderTest::SetUp();
        // The first test expects this "!None" entry at index 0, ahead of every other file in the
        // folder.
        Put("Resources/Test Power Ups/!None.PowerUp", "CPowerUpBase\r\n{\r\n\tName=\r\n}\r\n");
        Put("Resources/Test Power Ups/Grow.PowerUp",
            "CPowerUpBase\r\n{\r\n\tName=Grow Ship\r\n\tOccurrence Frequency Weighting=3\r\n}\r\n");
        // It has no Name line, so the display name falls back to its path below the folder with
        // the extension dropped, "Kinds/Plain".
        Put("Resources/Test Power Ups/Kinds/Plain.PowerUp", "CPowerUpBase\r\n{\r\n}\r\n");
        // This file is only valid in its shape; loading it as a power-up must fail with a message
        // naming CScriptReferenceToTarget.
        Put("Resources/Test Power Ups/Wrong.PowerUp", "CScriptReferenceToTarget\r\n{\r\n\tName=x\r\n}\r\n");
        // Applied after the files are written so the file lists see them.
        GetFileListList().ApplyFolders();
    }

    CPowerUpTypeArray m_List{"Test PowerUp", "Resources/Test Power Ups"};
};

} // namespace

TEST_F(PowerUpTypeArrayTest, DefinitionsAreFoundByNameWithNoneFirst) {
    GetFileListList().ApplyFolders();
    // The count of four includes the file in the subfolder and the one of the wrong class.
    ASSERT_EQ(m_List.GetCount(), 4);
    EXPECT_EQ(m_List.Find("!None"), 0);
    int grow = m_List.Find("Grow");
    ASSERT_GT(grow, 0);
    ASSERT_NE(m_List.GetAt(grow), nullptr);
    EXPECT_EQ(m_List.GetAt(grow)->GetWeighting(), 3u);
    EXPECT_STREQ(m_List.GetDisplayName(grow).GetText(), "Grow Ship");
    int plain = m_List.Find("Plain");
    ASSERT_GT(plain, 0);
    EXPECT_STREQ(m_List.GetDisplayName(plain).GetText(), "Kinds/Plain");
}

TEST_F(PowerUpTypeArrayTest, AFileOfAnotherClassIsRefusedNamingTheClass) {
    GetFileListList().ApplyFolders();
    // With fatal load errors off, a failed load only leaves its message in GetLastError, where the
    // test can read it.
    m_List.SetFatalOnLoadError(false);
    int wrong = m_List.Find("Wrong");
    ASSERT_GE(wrong, 0);
    // The name is still found, but its slot holds no object.
    EXPECT_EQ(m_List.GetAt(wrong), nullptr);
    EXPECT_NE(m_List.GetLastError().Find("File contains invalid class type of CScriptReferenceToTarget"), -1)
        << m_List.GetLastError().GetText();
}
