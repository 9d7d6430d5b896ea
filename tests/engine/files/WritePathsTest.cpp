// Where the game writes: its own folder while that can be written, else the user's data and cache folders, with
// the shipped files only read; the file layer reads what the game wrote before the shipped file.
#include "engine/files/WritePaths.h"

#include "engine/files/File.h"
#include "engine/files/Settings.h"
#include "engine/files/VirtualDirectory.h"
#include "tests/engine/files/DataFolderFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

// Each test gets a user folder beside the test root, ending in "-user", with "data" and "cache"
// inside it.
class WritePathsTest : public DataFolderTest {
protected:
    void SetUp() override {
        DataFolderTest::SetUp();
        m_User = m_Root.string() + "-user";
        // Removes whatever an earlier run left, so the folder checks start from nothing.
        std::filesystem::remove_all(m_User);
        // RedirectWrites creates both folders, as the first test checks.
        RedirectWrites((m_User + "/data").c_str(), (m_User + "/cache").c_str());
    }
    void TearDown() override {
        // Redirection is turned off before the folders are removed, so no later test writes into
        // them.
        RedirectWrites(nullptr, nullptr);
        std::filesystem::remove_all(m_User);
        DataFolderTest::TearDown();
    }
    std::string User(const std::string& name) const { return m_User + "/" + name; }
    static std::string Read(const char* path) {
        CFile file;
        if (!file.Open(path, FILE_READ))
            return "<none>";
        std::string text(static_cast<size_t>(file.GetSize()), 0);
        file.Read(text.data(), text.size());
        return text;
    }
    // FILE_WRITE is added to mode, so FILE_APPEND continues an existing file. The result of Close
    // is returned, so a write only counts when closing succeeds too.
    static bool Write(const char* path, const std::string& text, uint32_t mode = FILE_CREATE) {
        CFile file;
        if (!file.Open(path, FILE_WRITE | mode))
            return false;
        file.Write(text.data(), text.size());
        return file.Close();
    }

    std::string m_User;
};

TEST_F(WritePathsTest, PathsGoToTheUserDataFolderAndCachesToTheCacheFolder) {
    EXPECT_TRUE(AreWritesRedirected());
    EXPECT_TRUE(std::filesystem::is_directory(User("data")));
    EXPECT_TRUE(std::filesystem::is_directory(User("cache")));
    // Leading "." parts and doubled separators are dropped. A first folder "Cache", in any case
    // and with either separator, goes to the cache folder without that part, while "Cached.txt" is
    // only a name and stays in data. An absolute path is left alone.
    const struct {
        const char* path;
        std::string expected;
    } cases[] = {{"Stats.dat", User("data/Stats.dat")},
                 {".\\Caromble.CFG", User("data/Caromble.CFG")},
                 {".\\\\Caromble.CFG", User("data/Caromble.CFG")},
                 {".//./Levelsets.dat", User("data/Levelsets.dat")},
                 {"Rounds/My Set.CarombleZ", User("data/Rounds/My Set.CarombleZ")},
                 {"Cache/Seq/Spin.Sequence", User("cache/Seq/Spin.Sequence")},
                 {"cache\\Frames\\A.Frame", User("cache/Frames/A.Frame")},
                 {"Cached.txt", User("data/Cached.txt")},
                 {"/etc/hostname", "/etc/hostname"}};
    for (const auto& c : cases)
        EXPECT_EQ(GetWritePath(c.path), c.expected) << c.path;
    // The settings file under the name the start-up gives it.
    EXPECT_EQ(GetWritePath(MakeSettingsFileName("Caromble", true).GetText()), User("data/Caromble.CFG"));
    // With redirection off, paths come back unchanged and no written copy is found.
    RedirectWrites(nullptr, nullptr);
    EXPECT_FALSE(AreWritesRedirected());
    EXPECT_EQ(GetWritePath(".\\Caromble.CFG"), ".\\Caromble.CFG");
    EXPECT_EQ(FindWrittenCopy("Stats.dat"), "");
}

TEST_F(WritePathsTest, TheShippedFileIsReadUntilTheGameWritesItsOwnCopy) {
    Put("Levels/One.txt", "shipped");
    EXPECT_EQ(Read("Levels/One.txt"), "shipped");
    // The copy is written in lower case, and reads in any case find it.
    ASSERT_TRUE(Write("levels/one.txt", "mine"));
    EXPECT_EQ(Get("Levels/One.txt"), "shipped") << "the shipped file is never written";
    EXPECT_EQ(Read("Levels/One.txt"), "mine");
    EXPECT_TRUE(FileExists("LEVELS/ONE.TXT"));
    // A deletion removes only the game's own copy.
    EXPECT_TRUE(DeleteFileInDataFolder("Levels/One.txt", 0));
    EXPECT_EQ(Get("Levels/One.txt"), "shipped");
    EXPECT_EQ(Read("Levels/One.txt"), "shipped");
}

// Appending to a shipped file writes a copy that starts with the shipped bytes, while the shipped
// file keeps only "first\n".
TEST_F(WritePathsTest, ChangingAShippedFileInPlaceChangesACopy) {
    Put("Local.txt", "first\n");
    ASSERT_TRUE(Write("Local.txt", "second\n", FILE_APPEND));
    EXPECT_EQ(Get("Local.txt"), "first\n");
    EXPECT_EQ(Read("Local.txt"), "first\nsecond\n");
    // Missing folders on the way are created under the cache folder, and nothing appears in the
    // game's folder.
    ASSERT_TRUE(Write("Cache/Deep/Folder/Made.bin", "cached"));
    EXPECT_TRUE(std::filesystem::exists(User("cache/Deep/Folder/Made.bin")));
    EXPECT_FALSE(std::filesystem::exists(Disk("Cache")));
    EXPECT_TRUE(IsPathWritable("Cache/Other/New.bin"));
    EXPECT_TRUE(CreateFolder("Rounds/Mine"));
    EXPECT_TRUE(std::filesystem::is_directory(User("data/Rounds/Mine")));
    EXPECT_FALSE(std::filesystem::exists(Disk("Rounds")));
}

// The start-up keeps writes in the game's folder while it can be written, and follows the XDG rules otherwise.
TEST_F(WritePathsTest, StartUpChoosesTheUserFoldersOnlyForAnUnwritableGameFolder) {
    // The working folder and HOME are saved because the test changes both for the whole process
    // and restores them at the end.
    const std::string before = std::filesystem::current_path();
    const char* home = std::getenv("HOME");
    const std::string savedHome = home ? home : "";
    // Redirection is turned off first, so SetUpWritePaths decides from scratch.
    RedirectWrites(nullptr, nullptr);
    std::filesystem::create_directories(User("game"));
    std::filesystem::create_directories(User("home"));
    ASSERT_EQ(chdir(User("game").c_str()), 0);
    setenv("HOME", User("home").c_str(), 1);
    // A relative XDG_DATA_HOME is ignored, so data falls back to HOME/.local/share, while the
    // absolute XDG_CACHE_HOME is used.
    setenv("XDG_DATA_HOME", "relative/is/ignored", 1);
    setenv("XDG_CACHE_HOME", User("xdg-cache").c_str(), 1);
    // The game folder can be written, so writes stay there, and the probe file written to find
    // this out must be gone again.
    EXPECT_TRUE(SetUpWritePaths());
    EXPECT_FALSE(AreWritesRedirected());
    EXPECT_FALSE(std::filesystem::exists(User("game/TestDestinationReadibility.txt")));
    // Only read and enter rights remain for the owner, so an ordinary user can no longer write the
    // folder.
    std::filesystem::permissions(User("game"), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    // access decides which case applies to the user running the tests.
    if (access(".", W_OK) == 0) {
        // The superuser writes anywhere: the game's folder stays writable for it.
        EXPECT_TRUE(SetUpWritePaths());
        EXPECT_FALSE(AreWritesRedirected());
    } else {
        EXPECT_TRUE(SetUpWritePaths());
        EXPECT_TRUE(AreWritesRedirected());
        // Both user folders get the program's own subfolder.
        EXPECT_EQ(GetWritePath("Stats.dat"), User("home/.local/share/caromble/Stats.dat"));
        EXPECT_EQ(GetWritePath("Cache/A"), User("xdg-cache/caromble/A"));
        // With neither HOME nor XDG_CACHE_HOME set, no user folder can be made.
        unsetenv("HOME");
        unsetenv("XDG_CACHE_HOME");
        EXPECT_FALSE(SetUpWritePaths()) << "no user folder to go to";
    }
    // The working folder and write permission are restored before the fixture's tear-down removes
    // the folders.
    ASSERT_EQ(chdir(before.c_str()), 0);
    std::filesystem::permissions(User("game"), std::filesystem::perms::owner_all);
    unsetenv("XDG_DATA_HOME");
    unsetenv("XDG_CACHE_HOME");
    if (home)
        setenv("HOME", savedHome.c_str(), 1);
    else
        unsetenv("HOME");
}

} // namespace
