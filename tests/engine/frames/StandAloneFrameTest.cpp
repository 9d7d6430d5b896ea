// Stand-alone frames: the chain their defaults load through, the options that change the cache settings only
// for their own load, option changes that rebuild at once only in the level editor (deleting the real cache),
// and the property file written for a new item.
#include "engine/frames/StandAloneFrame.h"

#include "engine/blit/BlitType.h"
#include "engine/blit/ColorTables.h"
#include "engine/files/File.h"
#include "engine/files/FileListList.h"
#include "engine/frames/FrameCache.h"
#include "engine/frames/FrameImageIO.h"
#include "engine/frames/FrameList.h"
#include "engine/frames/RunLengthFrame.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/Property.h"
#include "engine/platform/DiskFile.h"
#include "tests/engine/files/DataFolderFixture.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

bool g_EditorOpen = false;

class StandAloneFrameTest : public DataFolderTest {
protected:
    void SetUp() override {
        DataFolderTest::SetUp();
        InitColorTables();
        SetGameBitDepth(32);
        SetFrameCompression(true);
        SetRunLengthEncodingEnabled(false);
        SetLevelEditorOpenQuery([] { return g_EditorOpen; });
    }
    void TearDown() override {
        SetLevelEditorOpenQuery(nullptr);
        g_EditorOpen = false;
        SetGameBitDepth(8);
        SetRunLengthEncodingEnabled(true);
        DataFolderTest::TearDown();
    }
    void MakeImage(const std::string& path) {
        CFrame frame;
        frame.AllocateAndBuildRows(6, 4, 24);
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 6; ++x) {
                uint8_t* p = frame.GetRow(y) + x * 3;
                p[0] = static_cast<uint8_t>(x * 40 + 1);
                p[1] = static_cast<uint8_t>(y * 50 + 1);
                p[2] = 90;
            }
        }
        std::filesystem::create_directories(std::filesystem::path(Disk(path)).parent_path());
        CTGAFileIO writer;
        ASSERT_TRUE(writer.Write(&frame, path.c_str(), 0));
    }
};

TEST_F(StandAloneFrameTest, DefaultsAndTheCacheSettingsOfOneLoad) {
    CStandAloneFrame frame;
    frame.SetDefaults();
    EXPECT_EQ(frame.m_Options, kStandAloneRunLengthEncode | kStandAloneCropColor0 | kStandAloneDoDither |
                                   kStandAloneChangeBitDepth | kStandAloneBlendedWithBlack);
    EXPECT_EQ(frame.m_JPEGQuality, 80u);
    EXPECT_EQ(frame.m_BlitTypeIndex, GetBlitTypeList().Find("Transparent Mask"));
    MakeImage("Art/Ship.TGA");
    frame.m_Options |= kStandAloneLossLess | kStandAloneRLEAllCopy;
    SetMinimumFillRun(8);
    ASSERT_TRUE(frame.LoadFromAsset("Art", "Ship", nullptr, 0, 0));
    // Loss-less was asked for: the cache holds the loss-less kind; the settings are back afterwards.
    EXPECT_EQ(static_cast<uint8_t>(Get("Cache/Art/Ship.Frame")[8]), 1);
    EXPECT_FALSE(GetLosslessRequest());
    EXPECT_EQ(GetJPEGQuality(), 65);
    EXPECT_EQ(GetMinimumFillRun(), 8u);
    EXPECT_EQ(frame.GetBitDepth(), 32);
    EXPECT_EQ(frame.GetWidth(), 6);
}

TEST_F(StandAloneFrameTest, OptionChangesRebuildOnlyInTheLevelEditor) {
    MakeImage("Art/Ship.TGA");
    CFrameList list(CStandAloneFrame::SGetClassInfo());
    list.Declare("Test Frames", "Art", 0);
    // The first load writes the cache and the property file of the defaults: both are rebuilt when missing, so
    // neither waits for the disk.
    const int forced = GetForcedDiskFlushCount();
    auto* frame = static_cast<CStandAloneFrame*>(list.GetAt(0));
    EXPECT_EQ(GetForcedDiskFlushCount(), forced);
    EXPECT_TRUE(std::filesystem::exists(Disk("Art/Ship.txt")));
    EXPECT_TRUE(std::filesystem::exists(Disk("Cache/Art/Ship.Frame")));
    ASSERT_TRUE(frame);
    ASSERT_TRUE(frame->IsKindOf(CStandAloneFrame::SGetClassInfo()));
    EXPECT_EQ(frame->GetOffsetX(), 0);
    CJString path;
    ASSERT_TRUE(GetObjectFileName(frame, path));
    EXPECT_STREQ(path.GetText(), "Art/Ship.txt");

    CProperty* center = CStandAloneFrame::SGetClassInfo()->FindProperty("Center Hot Spot");
    ASSERT_TRUE(center);
    // Outside the editor only the member changes.
    center->SetFromText(frame, nullptr, "1", nullptr, 0);
    EXPECT_TRUE(frame->m_Options & kStandAloneCenterHotSpot);
    EXPECT_EQ(frame->GetOffsetX(), 0);
    center->SetFromText(frame, nullptr, "0", nullptr, 0);

    g_EditorOpen = true;
    const int beforeEdit = GetForcedDiskFlushCount();
    center->SetFromText(frame, nullptr, "1", nullptr, 0);
    EXPECT_EQ(frame->GetOffsetX(), -3);
    EXPECT_NE(Get("Art/Ship.txt").find("Center Hot Spot"), std::string::npos);
    // The author's change is saved durably.
    EXPECT_EQ(GetForcedDiskFlushCount() - beforeEdit, 1);
    // The same value again changes nothing.
    const std::string cache = Get("Cache/Art/Ship.Frame");
    center->SetFromText(frame, nullptr, "1", nullptr, 0);
    EXPECT_EQ(Get("Cache/Art/Ship.Frame"), cache);
}

} // namespace

namespace {

TEST_F(StandAloneFrameTest, BlackBiasOptionAndBlitTypeFollowEachOther) {
    const int blackBias = GetBlitTypeList().Find("Blend Black Bias");
    const int mask = GetBlitTypeList().Find("Transparent Mask");
    ASSERT_GE(blackBias, 0);
    CStandAloneFrame frame;
    frame.SetDefaults();
    CClassInfo* info = CStandAloneFrame::SGetClassInfo();
    info->FindProperty("Load Black Biased")->SetFromText(&frame, nullptr, "1", nullptr, 0);
    EXPECT_EQ(frame.m_BlitTypeIndex, blackBias);
    info->FindProperty("Load Black Biased")->SetFromText(&frame, nullptr, "0", nullptr, 0);
    EXPECT_EQ(frame.m_BlitTypeIndex, mask);
    info->FindProperty("Blit Type")->SetFromText(&frame, nullptr, "Blend Black Bias", nullptr, 0);
    EXPECT_EQ(frame.m_BlitTypeIndex, blackBias);
    EXPECT_TRUE(frame.m_Options & kStandAloneLoadBlackBiased);
    EXPECT_EQ(frame.GetBlitType(), GetBlitTypeList().GetBlitType(blackBias));
}

} // namespace
