// The frame and sequence lists: items found as source images, dashed sources and sequence folders, loaded through
// the list's filter chain (or the default chain), items of lists that ship only caches, and sequence item paths.
#include "engine/frames/FrameList.h"
#include "engine/frames/SequenceList.h"

#include "engine/blit/ColorTables.h"
#include "engine/files/File.h"
#include "engine/frames/FrameImageIO.h"
#include "engine/frames/RunLengthFrame.h"
#include "engine/frames/StandAloneFrame.h"
#include "tests/engine/files/DataFolderFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

// Fixture that writes TGA sources into a data folder and sets the global frame settings that the
// lists read when they load items.
class FrameListTest : public DataFolderTest {
protected:
    void SetUp() override {
        DataFolderTest::SetUp();
        InitColorTables();
        // Game depth 32 is what the default chain converts to; the depth and run-length encoding
        // are global and TearDown sets them to 8 and true.
        SetGameBitDepth(32);
        SetFrameCompression(true);
        SetRunLengthEncodingEnabled(false);
    }
    void TearDown() override {
        SetGameBitDepth(8);
        SetRunLengthEncodingEnabled(true);
        DataFolderTest::TearDown();
    }
    // An opaque 24-bit TGA of the given width with a transparent (black) border column on the left.
    void MakeImage(const std::string& path, int width) {
        CFrame frame;
        frame.AllocateAndBuildRows(width, 4, 24);
        // Column 0 stays zero, black, on all 4 rows; the others get blue 10, green 20 * x and red
        // 200 in blue, green, red byte order.
        for (int y = 0; y < 4; ++y) {
            for (int x = 1; x < width; ++x) {
                uint8_t* p = frame.GetRow(y) + x * 3;
                p[0] = 10;
                p[1] = static_cast<uint8_t>(20 * x);
                p[2] = 200;
            }
        }
        // Nested paths need their folders before the writer creates the file.
        std::filesystem::create_directories(std::filesystem::path(Disk(path)).parent_path());
        CTGAFileIO writer;
        // ASSERT in a void helper only returns from MakeImage; the calling test goes on.
        ASSERT_TRUE(writer.Write(&frame, path.c_str(), 0));
    }
};

TEST_F(FrameListTest, ItemsLoadThroughTheDefaultChain) {
    MakeImage("Art/Ship.TGA", 6);
    // A leading dash is dropped from the item name: -Hidden.TGA is listed as "Hidden".
    MakeImage("Art/-Hidden.TGA", 5);
    // Items are built as CStandAloneFrame, the class passed here.
    CFrameList list(CStandAloneFrame::SGetClassInfo());
    list.Declare(nullptr, "Art", 0);
    ASSERT_EQ(list.GetCount(), 2);
    const int ship = list.Find("Ship");
    const int hidden = list.Find("Hidden");
    ASSERT_GE(ship, 0);
    ASSERT_GE(hidden, 0);
    // GetAt loads the item on first use, through the default chain since the test sets none.
    CFrame* frame = list.GetAt(ship);
    ASSERT_TRUE(frame);
    EXPECT_TRUE(frame->IsKindOf(CStandAloneFrame::SGetClassInfo()));
    // The default chain crops the black column away and converts to the game depth.
    EXPECT_EQ(frame->GetWidth(), 5);
    // Width 6 less the black column gives 5, and the offset of 1 keeps the pixels where they were
    // in the source.
    EXPECT_EQ(frame->GetOffsetX(), 1);
    EXPECT_EQ(frame->GetBitDepth(), 32);
    // IsFilterChainSet is true after the load although the test never set a chain.
    EXPECT_TRUE(list.IsFilterChainSet());
    // The load writes a cache under Cache/ by folder and item name, and a .txt beside the source.
    EXPECT_TRUE(FileExists("Cache/Art/Ship.Frame"));
    EXPECT_TRUE(FileExists("Art/Ship.txt"));
    ASSERT_TRUE(list.GetAt(hidden));
    // The hidden source was 5 wide, so cropping leaves 4.
    EXPECT_EQ(list.GetAt(hidden)->GetWidth(), 4);
    EXPECT_TRUE(FileExists("Cache/Art/Hidden.Frame"));
}

TEST_F(FrameListTest, ListChainDecides) {
    MakeImage("Art/Ship.TGA", 6);
    // With a nullptr class the items come out as plain CFrame, checked below.
    CFrameList list(nullptr);
    list.Declare(nullptr, "Art", 0);
    // A chain that only changes the depth to 16 replaces the default one.
    CFrameFilter chain;
    chain.SetTargetBitDepth(16);
    chain.AddFilter(CFrameFilter::kChangeBitDepth);
    list.SetFilterChain(&chain);
    CFrame* frame = list.GetAt(0);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->GetBitDepth(), 16);
    // No crop in this chain: the black column stays.
    EXPECT_EQ(frame->GetWidth(), 6);
    EXPECT_EQ(frame->GetClassInfo(), CFrame::SGetClassInfo());
    // With this chain no .txt is written beside the source, unlike the default-chain load.
    EXPECT_FALSE(FileExists("Art/Ship.txt"));
}

TEST_F(FrameListTest, ListsThatShipOnlyCachesStillListTheirItems) {
    MakeImage("Art/Ship.TGA", 6);
    {
        // The first list, in its own scope, loads the item so its cache exists, and is destroyed
        // before the source is removed.
        CFrameList list(nullptr);
        list.Declare(nullptr, "Art", 0);
        ASSERT_TRUE(list.GetAt(0));
    }
    std::filesystem::remove(Disk("Art/Ship.TGA"));
    CFrameList cacheOnly(nullptr);
    // With no source left, Declare still lists the item from its cache under its name.
    cacheOnly.Declare(nullptr, "Art", 0);
    ASSERT_EQ(cacheOnly.GetCount(), 1);
    EXPECT_STREQ(cacheOnly.GetItemName(0), "Ship");
    ASSERT_TRUE(cacheOnly.GetAt(0));
    // The cached frame is the cropped one: 5 wide from the 6-wide source.
    EXPECT_EQ(cacheOnly.GetAt(0)->GetWidth(), 5);
}

TEST_F(FrameListTest, SequenceItemsAreDashedFolders) {
    // Spin's frames are 4, 5 and 6 wide; Blink sits in Group, a folder without a dash, so its item
    // name keeps the group.
    for (int i = 1; i <= 3; ++i) {
        MakeImage("Seq/-Spin/s" + std::to_string(i) + ".TGA", 3 + i);
        MakeImage("Seq/Group/-Blink/b" + std::to_string(i) + ".TGA", 4);
    }
    // A loose TGA is not an item of a sequence list, so only two are found.
    MakeImage("Seq/Loose.TGA", 4);
    CSequenceList list;
    list.Declare(nullptr, "Seq", 0);
    ASSERT_EQ(list.GetCount(), 2);
    const int spin = list.Find("Spin");
    const int blink = list.Find("Group/Blink");
    ASSERT_GE(spin, 0);
    ASSERT_GE(blink, 0);
    CSequence* sequence = list.GetAt(spin);
    ASSERT_TRUE(sequence);
    EXPECT_EQ(sequence->GetFrameCount(), 3u);
    EXPECT_TRUE(FileExists("Cache/Seq/Spin.Sequence"));
    // Properties.txt is written in the dashed folder, and GetPathOfObject returns that path, not
    // the cache.
    EXPECT_TRUE(FileExists("Seq/-Spin/Properties.txt"));
    CJString path;
    ASSERT_TRUE(list.GetPathOfObject(sequence, path));
    EXPECT_STREQ(path.GetText(), "Seq/-Spin/Properties.txt");
    CSequence* nested = list.GetAt(blink);
    ASSERT_TRUE(nested);
    EXPECT_EQ(nested->GetFrameCount(), 3u);
    ASSERT_TRUE(list.GetPathOfObject(nested, path));
    EXPECT_STREQ(path.GetText(), "Seq/Group/-Blink/Properties.txt");
}

} // namespace

namespace {

TEST_F(FrameListTest, SaveAsAVIExportsNumberedTGAs) {
    for (int i = 1; i <= 3; ++i) {
        MakeImage("Seq/-Spin/s" + std::to_string(i) + ".TGA", 3 + i);
    }
    CSequenceList list;
    list.Declare("Test Sequences", "Seq", 0);
    CSequence* sequence = list.GetAt(0);
    ASSERT_TRUE(sequence);
    ASSERT_EQ(sequence->GetFrameCount(), 3u);
    CJString report;
    // SaveAsAVI returns whether the .avi was made and fills report either way.
    const bool saved = sequence->SaveAsAVI(report);
    EXPECT_EQ(saved, FileExists("AVIs/Seq/-Spin.avi")) << report.GetText();
    // Without an encoder the numbered frames are the export, and the report says the encoder is missing; with
    // one they became "AVIs/Seq/-Spin.avi".
    if (!saved) {
        EXPECT_NE(CJString(report).Find("\"ffmpeg\" is not installed"), -1) << report.GetText();
        for (int i = 0; i < 3; ++i) {
            // Frames are numbered from 0000 in a folder named after the dashed source folder.
            const std::string name = "AVIs/Seq/-Spin/000" + std::to_string(i) + ".TGA";
            ASSERT_TRUE(FileExists(name.c_str())) << name;
            CFrame frame;
            // The path less its ".TGA" is the name FindSourceImage takes, with a nullptr folder.
            std::unique_ptr<CFrameImageIO> io(FindSourceImage(nullptr, name.substr(0, name.size() - 4).c_str(), 0));
            ASSERT_TRUE(io);
            CFrameFilter chain;
            ASSERT_TRUE(io->ReadInto(&frame, &chain, 0));
            const CIntRect bounds = sequence->GetBounds();
            // Each exported frame is as wide as the sequence bounds, though the sources were 4, 5
            // and 6 wide.
            EXPECT_EQ(frame.GetWidth(), bounds.right - bounds.left);
        }
    }
}

} // namespace
