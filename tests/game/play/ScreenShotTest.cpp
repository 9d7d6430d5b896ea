// Screenshots: numbering from 00 with no upper bound, files that must be new, pictures that outside tools read,
// and a failed write reported as one.
#include "game/play/ScreenShot.h"

#include "engine/frames/Frame.h"
#include "tests/TestFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <unistd.h>

namespace {

// Builds a 20 x 10 frame at 32 bits per pixel in which the third byte of each pixel rises by 10
// per column, from 0 to 190, while Clear leaves the fourth byte 0.
std::unique_ptr<CFrame> MakeShot() {
    auto frame = std::make_unique<CFrame>();
    frame->AllocateAndBuildRows(20, 10, 32);
    frame->Clear();
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x)
            frame->GetRow(y)[x * 4 + 2] = static_cast<uint8_t>(x * 10); // red ramp, alpha 0
    return frame;
}

// Runs ImageMagick's identify on the file for its format, width and height. It returns an empty
// string if the pipe cannot open, and reads at most 127 bytes of output.
std::string Identify(const std::string& path) {
    std::string command = "identify -format '%m %w %h' '" + path + "' 2>/dev/null";
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return "";
    char text[128] = {};
    const size_t n = std::fread(text, 1, sizeof text - 1, pipe);
    pclose(pipe);
    return std::string(text, n);
}

} // namespace

TEST(ScreenShotTest, TheFirstShotIsNumberZeroAndOutsideToolsReadIt) {
    CTestFolder folder;
    std::unique_ptr<CFrame> frame = MakeShot();
    const CJString name =
        SaveFrameUnderFreeNumber("Caromble Screen Shot %02d.TGA", frame.get(), folder.GetPath().c_str());
    EXPECT_STREQ(name.GetText(), "Caromble Screen Shot 00.TGA");
    // The format checks run only where identify is installed, so the test still passes on a
    // machine without it.
    if (access("/usr/bin/identify", X_OK) == 0) {
        // "TGA 20 10" shows that the file has the frame's size and a header an outside reader
        // accepts.
        EXPECT_EQ(Identify(folder.Path("Caromble Screen Shot 00.TGA")), "TGA 20 10");
    }
    // The pattern's extension picks the format. The JPEG has its own name, so its numbering also
    // starts at 00 even though a TGA already has that number.
    const CJString jpeg =
        SaveFrameUnderFreeNumber("Caromble Screen Shot %02d.jpg", frame.get(), folder.GetPath().c_str());
    EXPECT_STREQ(jpeg.GetText(), "Caromble Screen Shot 00.jpg");
    if (access("/usr/bin/identify", X_OK) == 0) {
        EXPECT_EQ(Identify(folder.Path("Caromble Screen Shot 00.jpg")), "JPEG 20 10");
    }
}

TEST(ScreenShotTest, AfterZeroToNinetyNineComesOneHundred) {
    CTestFolder folder;
    // Numbers 00 to 99 are all taken. The width of %02d is only a minimum, so the next free name
    // is 100.
    for (int i = 0; i < 100; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "Caromble Screen Shot %02d.TGA", i);
        folder.WriteFile(name, "taken");
    }
    std::unique_ptr<CFrame> frame = MakeShot();
    const CJString name =
        SaveFrameUnderFreeNumber("Caromble Screen Shot %02d.TGA", frame.get(), folder.GetPath().c_str());
    EXPECT_STREQ(name.GetText(), "Caromble Screen Shot 100.TGA");
    // Taken names keep their contents; nothing is written over them.
    EXPECT_EQ(folder.ReadFile("Caromble Screen Shot 42.TGA"), "taken");
}

// One name is a link to a real file and the next is a dangling link. Both count as taken, and
// writing through either link must not happen.
TEST(ScreenShotTest, ALinkUnderTheNextNameIsNeverFollowed) {
    CTestFolder folder;
    folder.WriteFile("victim.txt", "keep me");
    std::filesystem::create_symlink(folder.Path("victim.txt"), folder.Path("Shot 00.TGA"));
    std::filesystem::create_symlink(folder.Path("nowhere.txt"), folder.Path("Shot 01.TGA"));
    std::unique_ptr<CFrame> frame = MakeShot();
    const CJString name = SaveFrameUnderFreeNumber("Shot %02d.TGA", frame.get(), folder.GetPath().c_str());
    EXPECT_STREQ(name.GetText(), "Shot 02.TGA");
    EXPECT_EQ(folder.ReadFile("victim.txt"), "keep me");
    // Writing through the dangling link would have created this file.
    EXPECT_FALSE(std::filesystem::exists(folder.Path("nowhere.txt")));
}

TEST(ScreenShotTest, AFailedWriteIsReportedAndLeavesNoFile) {
    CTestFolder folder;
    std::unique_ptr<CFrame> frame = MakeShot();
    // The folder does not exist and must not be created; the empty name is how the failure is
    // reported.
    const std::string missing = folder.Path("no such folder");
    EXPECT_TRUE(SaveFrameUnderFreeNumber("Shot %02d.TGA", frame.get(), missing.c_str()).IsEmpty());
    EXPECT_FALSE(std::filesystem::exists(missing));
    // A null frame is refused the same way, with an empty name.
    EXPECT_TRUE(SaveFrameUnderFreeNumber("Shot %02d.TGA", nullptr, folder.GetPath().c_str()).IsEmpty());
}

TEST(ScreenShotTest, ANameWithoutExtensionBecomesATGA) {
    CTestFolder folder;
    std::unique_ptr<CFrame> frame = MakeShot();
    // A pattern with no extension gets ".TGA" appended.
    EXPECT_STREQ(SaveFrameUnderFreeNumber("Shot %02d", frame.get(), folder.GetPath().c_str()).GetText(), "Shot 00.TGA");
}

// On the 32-bit frame the fourth byte of the last pixel becomes 255. The 16-bit frame keeps its
// first byte at 0 after Clear.
TEST(ScreenShotTest, OpaqueFramesHaveFullAlpha) {
    std::unique_ptr<CFrame> frame = MakeShot();
    MakeFrameOpaque(frame.get());
    EXPECT_EQ(frame->GetRow(9)[19 * 4 + 3], 255);
    CFrame small;
    small.AllocateAndBuildRows(4, 4, 16);
    small.Clear();
    MakeFrameOpaque(&small);
    EXPECT_EQ(small.GetRow(0)[0], 0);
}
