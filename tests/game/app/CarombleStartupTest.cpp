// The game's start-up checks: the start-up record, old level files, the shipped-installation test and the
// channel picture's folder.
#include "game/app/CarombleStartup.h"

#include "engine/app/GameWindow.h"
#include "engine/app/HostStartupInfo.h"
#include "engine/files/File.h"
#include "engine/frames/Frame.h"
#include "tests/TestFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <unistd.h>

// The tag must match exactly: a changed letter, a cut-short tag, an empty tag or a longer one all
// give "EXE/DLL Mismatch". The title is compared with the product case by case, so "caromble"
// fails with "EXE/DATA Mismatch". A null product passes on a correct tag. A null record is a DLL
// mismatch.
TEST(CarombleStartupTest, StartupRecords) {
    // Tags live in buffers of their exact size, so that reading past a short tag is caught.
    auto tag = [](const char* text) {
        auto buffer = std::make_unique<char[]>(std::strlen(text) + 1);
        std::memcpy(buffer.get(), text, std::strlen(text) + 1);
        return buffer;
    };
    struct Case {
        const char* title;
        const char* tag;
        const char* product;
        const char* expected;
    };
    const Case cases[] = {
        {"Caromble", "CarombleStartupInfo", "Caromble", nullptr},
        {"Caromble", "CarombleStartupInfo", nullptr, nullptr},
        {"Caromble", "CarombleStartupInfX", "Caromble", "EXE/DLL Mismatch"},
        {"Caromble", "Carom", "Caromble", "EXE/DLL Mismatch"},
        {"Caromble", "", "Caromble", "EXE/DLL Mismatch"},
        {"Caromble", "CarombleStartupInfoAndMore", "Caromble", "EXE/DLL Mismatch"},
        {"caromble", "CarombleStartupInfo", "Caromble", "EXE/DATA Mismatch"},
        {"Other Game", "CarombleStartupInfo", "Caromble", "EXE/DATA Mismatch"},
    };
    for (const Case& c : cases) {
        // Each case gets its own buffer, freed when the loop turn ends, after the check has read
        // it.
        std::unique_ptr<char[]> ownTag = tag(c.tag);
        const CHostStartupInfo info{c.title, ownTag.get(), ""};
        const char* result = CheckStartupRecord(&info, c.product);
        if (c.expected == nullptr)
            EXPECT_EQ(result, nullptr) << c.tag;
        else
            EXPECT_STREQ(result, c.expected) << c.tag << " " << c.title;
    }
    EXPECT_STREQ(CheckStartupRecord(nullptr, "Caromble"), "EXE/DLL Mismatch");
}

// The records are static, so the pointers handed to SetHostStartupInfo stay valid for the whole
// child process. The exit code 255 is the low byte of -1. EXPECT_EXIT also requires the matching
// message on the child's stderr.
TEST(CarombleStartupDeathTest, AWrongRecordEndsWithMinusOneAfterTheBox) {
    static const char shortTag[] = "Caromble";
    static const CHostStartupInfo wrongTag{"Caromble", shortTag, ""};
    static const CHostStartupInfo wrongProduct{"Caromble", kHostStartupInfoTag, ""};
    EXPECT_EXIT(
        {
            SetHostStartupInfo(&wrongTag);
            CheckStartupInfoOrExit("Caromble");
        },
        ::testing::ExitedWithCode(255), "EXE/DLL Mismatch");
    EXPECT_EXIT(
        {
            SetHostStartupInfo(&wrongProduct);
            CheckStartupInfoOrExit("Caromble Emberwastes");
        },
        ::testing::ExitedWithCode(255), "EXE/DATA Mismatch");
}

// The old suffix is matched without regard to case ("Venus.carombleew") and only at the end of the
// name. So "My.CarombleEW.Notes.CarombleEW" keeps its inner part. The count is 3: Mars, My and
// Venus. Kept is left alone because its new name exists, and Other.txt has no old suffix.
TEST(CarombleStartupTest, OldLevelFilesGetTheNewSuffixOnly) {
    CTestFolder folder;
    folder.WriteFile("Mars.CarombleEW", "old mars");
    folder.WriteFile("My.CarombleEW.Notes.CarombleEW", "notes");
    folder.WriteFile("Venus.carombleew", "old venus");
    folder.WriteFile("Kept.CarombleEW", "old kept");
    folder.WriteFile("Kept.CarombleZ", "new kept");
    folder.WriteFile("Other.txt", "other");
    EXPECT_EQ(RenameOldLevelFiles(folder.GetPath().c_str()), 3);
    EXPECT_EQ(folder.ReadFile("Mars.CarombleZ"), "old mars");
    EXPECT_EQ(folder.ReadFile("My.CarombleEW.Notes.CarombleZ"), "notes");
    EXPECT_EQ(folder.ReadFile("Venus.CarombleZ"), "old venus");
    // An existing level under the new name is never replaced; the old file stays for the player to sort out.
    EXPECT_EQ(folder.ReadFile("Kept.CarombleZ"), "new kept");
    EXPECT_EQ(folder.ReadFile("Kept.CarombleEW"), "old kept");
    EXPECT_FALSE(std::filesystem::exists(folder.Path("Mars.CarombleEW")));
    EXPECT_EQ(folder.ReadFile("Other.txt"), "other");
}

// Works in a separate working folder and data folder, so a file found in the wrong one shows up.
// The previous folder and data folder are saved first and restored at the end.
TEST(CarombleStartupTest, CreditsAndChannelPictureComeFromTheDataFolderOnly) {
    CTestFolder work;
    CTestFolder data;
    char oldDirectory[4096];
    ASSERT_NE(getcwd(oldDirectory, sizeof oldDirectory), nullptr);
    const std::string oldData = GetDataFolder();
    ASSERT_EQ(chdir(work.GetPath().c_str()), 0);
    SetDataFolder(data.GetPath().c_str());

    work.WriteFile("Credits.txt", "not here");
    EXPECT_FALSE(IsCreditsFilePresent());
    data.WriteFile("Credits.txt", "thanks");
    EXPECT_TRUE(IsCreditsFilePresent());

    // A picture in the working folder is not taken.
    const std::string make = "convert -size 8x6 xc:red '" + work.Path("Channel.jpg") + "' 2>/dev/null";
    // The picture checks run only when the ImageMagick "convert" command exists and succeeds.
    // Otherwise only the broken-file case below is tested.
    if (std::system(make.c_str()) == 0) {
        EXPECT_EQ(LoadChannelImage(), nullptr);
        std::filesystem::copy_file(work.Path("Channel.jpg"), data.Path("Channel.jpg"));
        std::unique_ptr<CFrame> picture = LoadChannelImage();
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->GetWidth(), 8);
    }
    // A file with the right name but content that is not a picture loads as nullptr rather than as
    // a frame.
    data.WriteFile("Channel.jpg", "not a picture");
    EXPECT_EQ(LoadChannelImage(), nullptr);

    SetDataFolder(oldData.c_str());
    ASSERT_EQ(chdir(oldDirectory), 0);
}
