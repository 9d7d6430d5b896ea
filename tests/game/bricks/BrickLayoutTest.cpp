// The level object: its file (defaults left out, exact round trip, former names, repairs and bounds on load),
// the completion and ring records, untested parts, the capture rectangle, brick names, power-up weights and the
// thumbnail bytes.
#include "tests/game/bricks/LevelFixture.h"

#include "engine/frames/Frame.h"
#include "engine/platform/MessageBox.h"
#include "game/play/PowerUpBase.h"
#include "game/scenery/DecorationSet.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

// Splits text into lines and trims trailing CR, spaces and tabs and leading spaces and tabs,
// leaving out blank lines. For example, "\tA=1 \r\n\r\n}" gives "A=1" and "}".
std::vector<std::string> BodyLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
            line.pop_back();
        size_t first = line.find_first_not_of(" \t");
        if (first != std::string::npos)
            lines.push_back(line.substr(first));
        // A last line without '\n' ends at text.size(), which moves start past the end and stops
        // the loop.
        start = end + 1;
    }
    return lines;
}

} // namespace

TEST_F(LevelTest, DefaultLevelWritesOnlyWhatSavingStampsAndReadsBackEqual) {
    CBrickLayout level;
    const std::string text = Write(&level);
    const std::vector<std::string> lines = BodyLines(text);
    ASSERT_GE(lines.size(), 3u);
    // The written form is the class name, then the properties between braces, one per line.
    EXPECT_EQ(lines[0], "CBrickLayout");
    EXPECT_EQ(lines[1], "{");
    EXPECT_EQ(lines.back(), "}");
    // Saving stamps the editor's name and version and finds the empty level tested; every default-valued
    // property stays out of the file.
    for (size_t i = 2; i + 1 < lines.size(); ++i)
        EXPECT_TRUE(lines[i].rfind("Name Of Editor Used=", 0) == 0 || lines[i] == "Version Of Editor Used=62" ||
                    lines[i] == "Was Current Version Tested=1")
            << lines[i];
    // Reading the same text back gives a level equal to the default one.
    std::unique_ptr<CBrickLayout> back = Read(text);
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->IsEqual(level));
}

TEST_F(LevelTest, LevelWithBricksThumbnailAndEffectsRoundTripsByteForByte) {
    CBrickLayout level;
    level.m_DisplayName[0] = "Castle";
    level.m_Author = "Someone";
    level.m_Notes[2] = "third note";
    level.m_SkipBrickLayer = true;
    level.m_FramesBeforeBrickLayer = 120;
    level.m_CanvasColor.SetRGBA(10, 20, 30, 255);
    level.AddBrick(NewBrick(100, 50, "Gate"));
    level.AddBrick(NewBrick(168, 50));
    const uint8_t bytes[] = {0xFF, 0xD8, 0x00, 0x0A, 0x0D, 0x22, 0x5C, 0x7B, 0x7D, 0xFF};
    level.SetCompressedThumbnail(bytes, sizeof(bytes));
    auto* effect = new CBrickLayout;
    effect->m_DisplayName[0] = "Swirl";
    effect->AddBrick(NewBrick(11, 10, "Brick Layer 1"));
    level.AddBrickLayerEffect(effect);

    // Writing, reading and writing again must give the same text, with nothing lost or reordered.
    const std::string first = Write(&level);
    std::unique_ptr<CBrickLayout> back = Read(first);
    ASSERT_TRUE(back);
    EXPECT_EQ(Write(back.get()), first);
    // The second brick was made without a name; both are read back in order.
    ASSERT_EQ(back->GetBrickCount(), 2);
    EXPECT_STREQ(back->GetBrick(0)->m_Name.GetText(), "Gate");
    ASSERT_EQ(back->GetCompressedThumbnailSize(), static_cast<int32_t>(sizeof(bytes)));
    EXPECT_EQ(0, memcmp(back->GetCompressedThumbnail(), bytes, sizeof(bytes)));
    ASSERT_EQ(back->GetBrickLayerEffectCount(), 1);
    EXPECT_STREQ(back->GetBrickLayerEffect(0)->m_DisplayName[0].GetText(), "Swirl");
}

TEST_F(LevelTest, FormerPropertyNamesAreRead) {
    // Older files used "Background Color" and "ProjectedToCanvesDecorationSet"; they load into the
    // blank background colour and the projected decoration set.
    std::unique_ptr<CBrickLayout> level = Read("CBrickLayout\r\n{\r\n\tBackground Color=1,2,3,255\r\n"
                                               "\tProjectedToCanvesDecorationSet=CDecorationSet\r\n\t{\r\n"
                                               "\t\tSize=900, 700\r\n\t}\r\n}\r\n");
    ASSERT_TRUE(level);
    EXPECT_EQ(level->m_BlankBackgroundColor.m_Red, 1);
    EXPECT_EQ(level->m_BlankBackgroundColor.m_Green, 2);
    EXPECT_EQ(level->m_BlankBackgroundColor.m_Blue, 3);
    ASSERT_NE(level->m_ProjectedDecorationSet, nullptr);
    ASSERT_TRUE(level->m_ProjectedDecorationSet->IsKindOf(CDecorationSet::SGetClassInfo()));
    EXPECT_EQ(static_cast<CDecorationSet*>(level->m_ProjectedDecorationSet)->m_Size.x, 900);
}

TEST_F(LevelTest, NearlyBlackCanvasColourIsRepairedOnLoad) {
    // In the first two cases no channel is above 3, and the colour becomes (3, 106, 251, 255)
    // whatever its alpha. With red at 4, the colour is kept as read.
    struct Case {
        const char* line;
        int red, green, blue, alpha;
    } cases[] = {{"Canvas Color=2,3,1,17", 3, 106, 251, 255},
                 {"Canvas Color=3,3,3,0", 3, 106, 251, 255},
                 {"Canvas Color=4,0,0,255", 4, 0, 0, 255}};
    for (const Case& c : cases) {
        std::unique_ptr<CBrickLayout> level = Read(std::string("CBrickLayout\r\n{\r\n\t") + c.line + "\r\n}\r\n");
        ASSERT_TRUE(level) << c.line;
        EXPECT_EQ(level->m_CanvasColor.m_Red, c.red) << c.line;
        EXPECT_EQ(level->m_CanvasColor.m_Green, c.green) << c.line;
        EXPECT_EQ(level->m_CanvasColor.m_Blue, c.blue) << c.line;
        EXPECT_EQ(level->m_CanvasColor.m_Alpha, c.alpha) << c.line;
    }
}

TEST_F(LevelTest, DownloadedLevelsCannotAskForEndlessPreRunsOrCaptures) {
    // A frame count above kMaxFramesBeforeBrickLayer is capped there, while 120 is kept. When the
    // line is absent the count is 6. A capture width of 99999 ends as 615, the full play-area
    // width and the default, and 3 is raised to 105.
    struct Case {
        const char* line;
        uint32_t frames, width;
    } cases[] = {
        {"Number Of Frames To Update Before Brick Layer=4000000000", CBrickLayout::kMaxFramesBeforeBrickLayer, 615},
        {"Number Of Frames To Update Before Brick Layer=120", 120, 615},
        {"Capture Width=99999", 6, 615},
        {"Capture Width=3", 6, 105},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CBrickLayout> level = Read(std::string("CBrickLayout\r\n{\r\n\t") + c.line + "\r\n}\r\n");
        ASSERT_TRUE(level) << c.line;
        EXPECT_EQ(level->m_FramesBeforeBrickLayer, c.frames) << c.line;
        EXPECT_EQ(level->m_CaptureWidth, c.width) << c.line;
    }
}

TEST_F(LevelTest, ShowCaptureRectIsOffAfterLoadAndBricksWithoutStyleAreDropped) {
    CBrickLayout level;
    level.AddBrick(NewBrick(100, 50, "Kept"));
    CBrickBase* orphan = NewBrick(200, 50, "Orphan");
    // With a style sheet index of 0 the brick has no style, and reading the level back drops it.
    orphan->m_StyleSheetIndex = 0;
    level.AddBrick(orphan);
    level.m_ShowCaptureRect = true;
    std::unique_ptr<CBrickLayout> back = Read(Write(&level));
    ASSERT_TRUE(back);
    // Show Capture Rect is off after a load, even when it was saved as on.
    EXPECT_FALSE(back->m_ShowCaptureRect);
    ASSERT_EQ(back->GetBrickCount(), 1);
    EXPECT_STREQ(back->GetBrick(0)->m_Name.GetText(), "Kept");
}

TEST_F(LevelTest, CompletionIsRecordedUpToFiveMinutesWithoutCheatsAboveDifficultyZero) {
    // Five minutes, 300 s, still counts and 300.01 s does not. Cheating, or difficulty 0, keeps a
    // completion from being recorded.
    struct Case {
        float seconds;
        bool cheat;
        int difficulty;
        bool recorded;
    } cases[] = {{300.0f, false, 2, true},
                 {300.01f, false, 2, false},
                 {120.0f, true, 2, false},
                 {120.0f, false, 0, false},
                 {120.0f, false, 4, true}};
    for (const Case& c : cases) {
        CBrickLayout level;
        level.m_EditedInThisEdition = true;
        level.AddBrick(NewBrick(100, 50));
        // RecordCompletion reads the fixture's current level, cheat flag and difficulty, and
        // s_Saves counts the saves it makes.
        s_Current = &level;
        s_Cheat = c.cheat;
        s_Difficulty = c.difficulty;
        s_Saves = 0;
        EXPECT_EQ(level.RecordCompletion(c.seconds), c.recorded) << c.seconds;
        // A recorded completion stores the layout's checksum, marking the level as completed in
        // its present form.
        EXPECT_EQ(level.m_CompletedChecksum == level.ComputeLayoutChecksum(false), c.recorded) << c.seconds;
        EXPECT_EQ(s_Saves, c.recorded ? 1 : 0);
    }
    s_Current = nullptr;
}

TEST_F(LevelTest, FailedSaveIsNotReportedAsSavedAndTheRecordStaysInMemory) {
    CBrickLayout level;
    level.m_EditedInThisEdition = true;
    level.AddBrick(NewBrick(100, 50));
    s_Current = &level;
    // Saving now fails, so the record calls report false even though their checksums and best
    // count are set in memory.
    s_SaveResult = false;
    EXPECT_FALSE(level.RecordCompletion(10.0f));
    EXPECT_EQ(level.m_CompletedChecksum, level.ComputeLayoutChecksum(false));
    EXPECT_FALSE(level.RecordRingsFound(5));
    EXPECT_EQ(level.m_RingsChecksum, level.ComputeLayoutChecksum(false));
    EXPECT_EQ(level.m_BestNumberOfRings, 5u);
    // The thumbnail capture saves nothing either: it reports that, and keeps the new picture.
    EXPECT_FALSE(level.CaptureThumbnail(true));
    s_Current = nullptr;
}

TEST_F(LevelTest, RingsAgainOnAnUnchangedLevelOnlyRaiseTheBest) {
    CBrickLayout level;
    level.m_EditedInThisEdition = true;
    level.AddBrick(NewBrick(100, 50));
    s_Current = &level;
    // The first ring count on this layout is saved and reported as recorded.
    EXPECT_TRUE(level.RecordRingsFound(3));
    EXPECT_EQ(level.m_BestNumberOfRings, 3u);
    s_Saves = 0;
    // On the same layout a higher count raises the best and saves once, but the call returns
    // false; only the first record on the layout returned true.
    EXPECT_FALSE(level.RecordRingsFound(5));
    EXPECT_EQ(level.m_BestNumberOfRings, 5u);
    EXPECT_EQ(s_Saves, 1);
    // A lower count changes nothing.
    EXPECT_FALSE(level.RecordRingsFound(4));
    EXPECT_EQ(level.m_BestNumberOfRings, 5u);
    s_Current = nullptr;
}

TEST_F(LevelTest, TintKeepsALevelTestedWhileMovingMakesItUntested) {
    CBrickLayout level;
    CBrickBase* brick = NewBrick(100, 50);
    level.AddBrick(brick);
    // Marks the layout as saved, completed and rings-verified at its present checksum.
    level.m_SavedChecksum = level.m_CompletedChecksum = level.m_RingsChecksum = level.ComputeLayoutChecksum(false);
    CJString text;
    // True with empty text means that nothing is untested.
    EXPECT_TRUE(level.GetUntestedParts(&text));
    EXPECT_TRUE(text.IsEmpty());

    // After a tint change and a save the level is still tested, so the tint does not enter the
    // layout checksum.
    brick->m_Tint.SetRGBA(10, 200, 30, 255);
    Write(&level);
    EXPECT_TRUE(level.GetUntestedParts(nullptr));
    EXPECT_TRUE(level.m_CurrentVersionTested);

    // Moving the brick and saving changes the checksum, so both the completion and the rings
    // become untested.
    brick->m_Position = CFPoint(120, 50);
    Write(&level);
    EXPECT_FALSE(level.GetUntestedParts(&text));
    EXPECT_STREQ(text.GetText(), "Level and Rings");
    EXPECT_FALSE(level.AreRingsVerified());
    EXPECT_FALSE(level.m_CurrentVersionTested);
}

TEST_F(LevelTest, CaptureRectangleStaysInsideThePlayArea) {
    CBrickLayout level;
    CIntRect rect;
    // The default rectangle runs from (11, 10) to (626, 478): 615 wide and 468 high, 615 * 80 /
    // 105 rounded down.
    level.GetThumbnailCaptureRect(rect);
    EXPECT_EQ(rect.left, 11);
    EXPECT_EQ(rect.top, 10);
    EXPECT_EQ(rect.right, 626);
    EXPECT_EQ(rect.bottom, 478);
    // A width of 105 gives a height of 80. The centre near the corner is pushed in so the
    // rectangle ends at 626 and at 600, spanning 521 to 626 and 520 to 600.
    level.m_CaptureWidth = 105;
    level.m_CaptureCenter = CIntPoint{620, 598};
    level.GetThumbnailCaptureRect(rect);
    EXPECT_EQ(rect.right, 626);
    EXPECT_EQ(rect.bottom, 600);
    EXPECT_EQ(rect.right - rect.left, 105);
    EXPECT_EQ(rect.bottom - rect.top, 80);
    // Extreme centres from a level file land at the edges.
    for (const CIntPoint centre : {CIntPoint{INT32_MIN, INT32_MIN}, CIntPoint{INT32_MAX, INT32_MAX}}) {
        level.m_CaptureCenter = centre;
        level.GetThumbnailCaptureRect(rect);
        EXPECT_EQ(rect.right - rect.left, 105);
        EXPECT_EQ(rect.left, centre.x < 0 ? 11 : 626 - 105);
        EXPECT_EQ(rect.top, centre.y < 0 ? 10 : 600 - 80);
    }
}

TEST_F(LevelTest, UniqueBrickNameSkipsNamesInUseWithoutRegardToCase) {
    CBrickLayout level;
    level.AddBrick(NewBrick(100, 50, "brick#101"));
    // With no base name, "Brick" is used. The id counter moves past the 101 already in use, which
    // is matched without regard to case.
    EXPECT_STREQ(level.MakeUniqueBrickName(CJString()).GetText(), "Brick#102");
    EXPECT_EQ(level.m_LastBrickIdAssigned, 102u);
    // A given base name gets the next id, 103, appended.
    EXPECT_STREQ(level.MakeUniqueBrickName(CJString("Gate")).GetText(), "Gate#103");
    // The lookup finds the brick whatever the case of the name.
    EXPECT_EQ(level.FindBrickByName(CJString("BRICK#101"), false), level.GetBrick(0));
}

TEST_F(LevelTest, PowerUpWeightsFollowTheKarmaShares) {
    // Karma 0 holds 60 of 100; with two of its three types disallowed, the third takes the whole 60.
    std::vector<CPowerUpWeightInput> types = {
        {0, 0, false}, {10, 0, false}, {20, 0, true}, {30, 0, false}, {40, 1, true}};
    // Each input gives a weight, a karma type and whether the type is allowed. Karma 0 holds 0 +
    // 10 + 20 + 30 = 60 of the total of 100, and karma 1 holds 40.
    std::vector<uint32_t> weights;
    ComputeKarmaShares(types, weights);
    EXPECT_EQ(weights, (std::vector<uint32_t>{0, 0, 60, 0, 40}));
    // Shared in proportion when several stay allowed: 20 and 30 share 60 as 24 and 36.
    types[3].m_Allowed = true;
    ComputeKarmaShares(types, weights);
    // 20 / 50 * 60 = 24 and 30 / 50 * 60 = 36.
    EXPECT_EQ(weights, (std::vector<uint32_t>{0, 0, 24, 36, 40}));
}

TEST_F(LevelTest, ZeroWeightsGiveZeroNotNaN) {
    // Every karma total is zero here, so every share is 0.
    std::vector<CPowerUpWeightInput> allZero = {{0, 0, true}, {0, 1, true}, {0, 2, true}};
    std::vector<uint32_t> weights;
    ComputeKarmaShares(allZero, weights);
    EXPECT_EQ(weights, (std::vector<uint32_t>{0, 0, 0}));
    // A karma type whose allowed types weigh nothing gives them 0.
    std::vector<CPowerUpWeightInput> emptyKarma = {{0, 0, true}, {50, 0, false}, {50, 1, true}};
    // Karma 0 holds 50, but its only allowed type weighs 0, so that 50 goes to nobody. Karma 1's
    // allowed type keeps its 50.
    ComputeKarmaShares(emptyKarma, weights);
    EXPECT_EQ(weights, (std::vector<uint32_t>{0, 0, 50}));
}

TEST_F(LevelTest, PowerUpPicksWalkTheWeightsFromTypeOne) {
    CBrickLayout level;
    // An empty power-up list gives a total of 0, and picking 0 returns type 0.
    level.ComputePowerUpWeights();
    EXPECT_EQ(level.GetPowerUpWeightTotal(), 0);
    EXPECT_EQ(level.PickPowerUpByWeight(0), 0);
}

TEST_F(LevelTest, BrokenOrOversizedThumbnailsLeaveTheDefaultPicture) {
    CBrickLayout level;
    // A frame header claiming 60000 x 60000 pixels, and nothing after it.
    const uint8_t garbage[] = {0xFF, 0xD8, 0xFF, 0xC0, 0x00, 0x11, 0x08, 0xEA, 0x60, 0xEA, 0x60, 0x03,
                               0x01, 0x22, 0x00, 0x02, 0x11, 0x01, 0x03, 0x11, 0x01, 0x00, 0x00};
    level.SetCompressedThumbnail(garbage, sizeof(garbage));
    int width = 0;
    int height = 0;
    // The header reader reports the size the header claims, yet GetThumbnail keeps the
    // default-size picture instead of decoding such a stream.
    ASSERT_TRUE(ReadJPEGDimensions(garbage, sizeof(garbage), width, height));
    EXPECT_EQ(width, 60000);
    CFrame* thumbnail = level.GetThumbnail();
    ASSERT_NE(thumbnail, nullptr);
    EXPECT_EQ(thumbnail->GetWidth(), CBrickLayout::kThumbnailWidth);
    EXPECT_EQ(thumbnail->GetHeight(), CBrickLayout::kThumbnailHeight);

    // A stream cut off within its first segment also leaves the default picture.
    const uint8_t truncated[] = {0xFF, 0xD8, 0xFF, 0xE0, 0x00};
    level.SetCompressedThumbnail(truncated, sizeof(truncated));
    thumbnail = level.GetThumbnail();
    EXPECT_EQ(thumbnail->GetWidth(), CBrickLayout::kThumbnailWidth);
}

TEST_F(LevelTest, ThumbnailMadeByImageMagickIsDecoded) {
    const std::string path = Disk("thumb.jpg");
    const std::string command = "convert -size 105x80 gradient:red-blue " + path + " 2>/dev/null";
    // The test is skipped when the converter cannot be run.
    if (std::system(command.c_str()) != 0)
        GTEST_SKIP() << "ImageMagick convert is not installed";
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    ASSERT_FALSE(bytes.empty());
    // The bit depth is set to 32 for decoding and put back at the end.
    const int depth = GetGameBitDepth();
    SetGameBitDepth(32);
    CBrickLayout level;
    level.SetCompressedThumbnail(bytes.data(), static_cast<int32_t>(bytes.size()));
    level.DecompressThumbnail();
    CFrame* thumbnail = level.GetThumbnail();
    ASSERT_NE(thumbnail, nullptr);
    EXPECT_EQ(thumbnail->GetWidth(), 105);
    EXPECT_EQ(thumbnail->GetHeight(), 80);
    CColor top;
    CColor bottom;
    ASSERT_TRUE(thumbnail->GetPixelColor(50, 2, top));
    ASSERT_TRUE(thumbnail->GetPixelColor(50, 77, bottom));
    // The gradient runs from red at the top to blue at the bottom, so red dominates near the top
    // and blue near the bottom.
    EXPECT_GT(top.m_Red, top.m_Blue);
    EXPECT_GT(bottom.m_Blue, bottom.m_Red);
    SetGameBitDepth(depth);
}

// The number of message boxes asked for through the platform hook.
int g_BoxesShown = 0;

// Counts each box instead of showing it, and answers true.
bool CountBox(const char*, const char*) {
    ++g_BoxesShown;
    return true;
}

TEST_F(LevelTest, ADamagedThumbnailIsLoggedOnceAndShowsNoPictureOrBox) {
    const std::string path = Disk("thumb.jpg");
    const std::string command = "convert -size 105x80 gradient:red-blue -quality 90 " + path + " 2>/dev/null";
    if (std::system(command.c_str()) != 0)
        GTEST_SKIP() << "ImageMagick convert is not installed";
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    ASSERT_GT(bytes.size(), 600u);
    // Cut in the middle of the scan: libjpeg decodes around it with a warning for each missing part.
    bytes.resize(bytes.size() * 2 / 3);
    PlatformMessageBoxHooks hooks;
    // Any message box the damaged thumbnail asked for would be counted here; the test expects
    // none.
    hooks.showMessageBox = CountBox;
    SetPlatformMessageBoxHooks(hooks);
    g_BoxesShown = 0;
    const int depth = GetGameBitDepth();
    SetGameBitDepth(32);
    CBrickLayout level;
    level.m_DisplayName[0] = "Downloaded";
    level.SetCompressedThumbnail(bytes.data(), static_cast<int32_t>(bytes.size()));
    testing::internal::CaptureStderr();
    CFrame* thumbnail = level.GetThumbnail();
    // A second call must not log again: the damage is reported once.
    level.GetThumbnail();
    const std::string log = testing::internal::GetCapturedStderr();
    // The default hooks and bit depth are restored before the checks, so a failing expectation
    // leaves neither changed.
    SetPlatformMessageBoxHooks(PlatformMessageBoxHooks());
    SetGameBitDepth(depth);
    EXPECT_EQ(g_BoxesShown, 0);
    EXPECT_NE(log.find("The thumbnail of the level \"Downloaded\" is damaged"), std::string::npos) << log;
    const size_t first = log.find("is damaged");
    EXPECT_EQ(log.find("is damaged", first + 1), std::string::npos) << "reported once: " << log;
    ASSERT_NE(thumbnail, nullptr);
    CColor top;
    ASSERT_TRUE(thumbnail->GetPixelColor(50, 2, top));
    // A red value under 128 at the top, where the gradient is red, shows that the partly decoded
    // picture is not used.
    EXPECT_LT(top.m_Red, 128) << "no part of the damaged picture is shown";
}

TEST_F(LevelTest, StoredThumbnailSurvivesCompressAndDecompress) {
    CBrickLayout level;
    level.m_EditedInThisEdition = true;
    s_Current = &level;
    // A capture asked for by hand stores a compressed picture and clears the automatic flag.
    EXPECT_TRUE(level.CaptureThumbnail(true));
    EXPECT_FALSE(level.m_AutomaticThumbnail);
    EXPECT_GT(level.GetCompressedThumbnailSize(), 0);
    CFrame* thumbnail = level.GetThumbnail();
    EXPECT_EQ(thumbnail->GetWidth(), 105);
    // Unchanged since the last capture: an automatic capture does nothing.
    level.m_AutomaticThumbnail = true;
    // With the flag set again and the level unchanged since the capture, a capture that is not
    // forced returns false.
    EXPECT_FALSE(level.CaptureThumbnail(false));
    s_Current = nullptr;
}

TEST_F(LevelTest, CaptureScalesTheScreenRectangleIntoTheThumbnail) {
    const int depth = GetGameBitDepth();
    SetGameBitDepth(32);
    // Static so that the lambda, which captures nothing, can return it.
    static CFrame* s_Screen = nullptr;
    CFrame screen;
    screen.AllocateAndBuildRows(800, 600, 32);
    screen.Fill(CColor(0, 0, 255, 255));
    // Only the default capture rectangle is red; the rest of the screen is blue.
    screen.FillRect(CIntRect{11, 10, 626, 478}, CColor(255, 0, 0, 255));
    s_Screen = &screen;
    GetBrickLayoutServices().m_GetScreenFrame = [] { return s_Screen; };
    CBrickLayout level;
    level.m_EditedInThisEdition = true;
    s_Current = &level;
    ASSERT_TRUE(level.CaptureThumbnail(true));
    CFrame* thumbnail = level.GetThumbnail();
    ASSERT_EQ(thumbnail->GetWidth(), 105);
    CColor middle;
    // The centre of the 105 by 80 thumbnail comes from inside the red rectangle.
    ASSERT_TRUE(thumbnail->GetPixelColor(52, 40, middle));
    EXPECT_GT(middle.m_Red, 200);
    EXPECT_LT(middle.m_Blue, 60);
    s_Current = nullptr;
    SetGameBitDepth(depth);
}

TEST_F(LevelTest, UntestedPartsNameWhatIsMissing) {
    // Each case says whether the completion and the rings match the saved checksum, and gives the
    // text expected.
    struct Case {
        bool completed, rings;
        const char* text;
    } cases[] = {{true, true, ""}, {false, true, "Level"}, {true, false, "Rings"}, {false, false, "Level and Rings"}};
    for (const Case& c : cases) {
        CBrickLayout level;
        level.AddBrick(NewBrick(100, 50));
        Write(&level);
        // A checksum that does not match is set as 1, which here differs from the saved one.
        level.m_CompletedChecksum = c.completed ? level.m_SavedChecksum : 1;
        level.m_RingsChecksum = c.rings ? level.m_SavedChecksum : 1;
        CJString text;
        EXPECT_EQ(level.GetUntestedParts(&text), c.completed && c.rings);
        EXPECT_STREQ(text.GetText(), c.text);
        EXPECT_EQ(level.AreRingsVerified(), c.rings);
    }
}

TEST_F(LevelTest, WhileTheEditorIsOpenTheBricksAsTheyAreNowCount) {
    CBrickLayout level;
    CBrickBase* brick = NewBrick(100, 50);
    level.AddBrick(brick);
    Write(&level);
    level.m_CompletedChecksum = level.m_RingsChecksum = level.m_SavedChecksum;
    brick->m_Position = CFPoint(300, 50);
    // With the editor closed the saved checksum counts, so the move made since saving does not
    // matter.
    EXPECT_TRUE(level.GetUntestedParts(nullptr));
    GetBrickLayoutServices().m_IsLevelEditorOpen = [] { return true; };
    // With the editor open, the bricks as they are now are checksummed, and the moved brick no
    // longer matches.
    EXPECT_FALSE(level.GetUntestedParts(nullptr));
}

TEST_F(LevelTest, WeightsOfThePowerUpListHonourTheLevelsRules) {
    CPowerUpTypeArray& list = GetPowerUpTypeArray();
    // Starts from an empty list so each type's index is its place in the array below.
    list.DeleteAllEntries();
    struct Type {
        const char* name;
        uint32_t weight;
        int32_t karma;
        bool breaker;
    } types[] = {{"!None", 0, 0, false},
                 {"Extra Ball", 10, 1, false},
                 {"Fire Ball", 30, 1, true},
                 {"Shrink", 20, 2, false},
                 {"Grow", 40, 1, false}};
    for (const Type& t : types) {
        auto* powerUp = new CPowerUpBase;
        powerUp->m_OccurrenceFrequencyWeighting = t.weight;
        powerUp->m_KarmaType = t.karma;
        powerUp->m_IsALevelBreaker = t.breaker;
        list.AddObject(powerUp, CJString(t.name));
    }
    CBrickLayout level;
    // Disallowing every level breaker rules out Fire Ball at index 2, and an extra-life chance of
    // 5 is added to Extra Ball.
    level.m_DisallowAllLevelBreakers = true;
    level.m_AdditionalExtraLifeChance = 5;
    level.ComputePowerUpWeights();
    EXPECT_FALSE(level.IsPowerUpAllowed(2));
    // Karma 1 keeps its 80 of 100 among Extra Ball (10) and Grow (40): 16 and 64, and Extra Ball gains 5.
    EXPECT_EQ(level.GetPowerUpWeights(), (std::vector<uint32_t>{0, 21, 0, 20, 64}));
    // The total is 21 + 20 + 64 = 105, the range that picks are drawn from.
    EXPECT_EQ(level.GetPowerUpWeightTotal(), 105);
    // Picks walk the running sum from type 1. Values 0 to 20 give Extra Ball, 21 to 40 give Shrink
    // and 41 to 104 give Grow; 105 or more falls back to 0.
    EXPECT_EQ(level.PickPowerUpByWeight(0), 1);
    EXPECT_EQ(level.PickPowerUpByWeight(20), 1);
    EXPECT_EQ(level.PickPowerUpByWeight(21), 3);
    EXPECT_EQ(level.PickPowerUpByWeight(104), 4);
    EXPECT_EQ(level.PickPowerUpByWeight(105), 0);
    // Emptied again so later tests start from an empty list.
    list.DeleteAllEntries();
}
