// Registry values in our own files: the user's string wins, the installation's number wins, writes go to the
// installation first.
#include "engine/app/Registry.h"

#include "tests/TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Each test runs with a temporary "program" folder as the working directory and XDG_CONFIG_HOME
// pointing into the temporary folder, so the installation file is program/LocalMachine.ini and the
// user file is config/caromble/CurrentUser.ini.
class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_Previous = std::filesystem::current_path();
        std::filesystem::create_directories(m_Folder.Path("program"));
        std::filesystem::current_path(m_Folder.Path("program"));
        setenv("XDG_CONFIG_HOME", m_Folder.Path("config").c_str(), 1);
    }
    void TearDown() override {
        // The old working directory is restored here, before m_Folder is destroyed with the
        // fixture.
        std::filesystem::current_path(m_Previous);
        unsetenv("XDG_CONFIG_HOME");
    }
    CTestFolder m_Folder;
    std::filesystem::path m_Previous;
};

TEST_F(RegistryTest, StringsPreferTheUsersValueAndNumbersTheInstallations) {
    bool found = true;
    EXPECT_STREQ(ReadRegistryString("Software\\Game", "Name", &found).GetText(), "");
    EXPECT_FALSE(found);
    // No user file exists yet, so this write lands in the installation file.
    ASSERT_TRUE(WriteRegistryString("Software\\Game", "Name", "machine"));
    EXPECT_STREQ(ReadRegistryString("Software\\Game", "Name", &found).GetText(), "machine");
    EXPECT_TRUE(found);
    m_Folder.WriteFile("config/caromble/CurrentUser.ini", "[Software\\Game]\r\nName=user\r\nCount=5\r\n");
    // The user file now holds Name=user, and for strings it wins over the installation's
    // "machine".
    EXPECT_STREQ(ReadRegistryString("Software\\Game", "Name", &found).GetText(), "user");
    // Only the user file holds Count, so its 5 is returned.
    EXPECT_EQ(ReadRegistryDword("Software\\Game", "Count", &found), 5u);
    // 4000000000 is above the signed 32-bit range, so this checks that the full unsigned range is
    // kept; once the installation holds it, it wins over the user's 5.
    ASSERT_TRUE(WriteRegistryDword("Software\\Game", "Count", 4000000000u));
    EXPECT_EQ(ReadRegistryDword("Software\\Game", "Count", &found), 4000000000u);
    EXPECT_TRUE(found);
    EXPECT_EQ(ReadRegistryDword("Software\\Game", "Missing", &found), 0u);
    EXPECT_FALSE(found);
}

TEST_F(RegistryTest, WritesFallBackToTheUserWhenTheProgramFolderIsReadOnly) {
    m_Folder.WriteFile("program/LocalMachine.ini", "[Other]\r\n");
    // Only the owner may read the installation file, so a write to it fails.
    std::filesystem::permissions(m_Folder.Path("program/LocalMachine.ini"), std::filesystem::perms::owner_read);
    // The profile writer clears nothing itself: a read-only file refuses the write.
    ASSERT_TRUE(WriteRegistryString("Key", "Value", "text"));
    bool found = false;
    EXPECT_STREQ(ReadRegistryString("Key", "Value", &found).GetText(), "text");
}

} // namespace
