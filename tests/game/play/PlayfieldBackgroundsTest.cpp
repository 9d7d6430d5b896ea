// The playfield's background, level music and preload: the play area a background gives, the music track that
// rotates with the round, the background's own music when there is nothing to rotate, the preload's report of a
// missing asset, and its reading of what the bricks' plug-ins will draw.
#include "engine/app/Audio.h"
#include "engine/app/MusicMixer.h"
#include "engine/app/SoundFileList.h"
#include "engine/files/File.h"
#include "engine/files/FileSearch.h"
#include "engine/frames/FrameList.h"
#include "game/bricks/BrickBase.h"
#include "game/bricks/BrickBasicDestructible.h"
#include "game/bricks/BrickLayout.h"
#include "game/bricks/BrickStyleSheet.h"
#include "game/bricks/LevelList.h"
#include "game/play/SpriteList.h"
#include "game/plugins/BrickPlugIn.h"
#include "game/scenery/BackgroundDefinition.h"
#include "game/scenery/ParticleGeneratorInfo.h"
#include "game/scenery/ParticleGeneratorInfoList.h"
#include "tests/game/play/BallTestWorld.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

// Fills the music list from a folder of empty files with the names given.
void ScanMusic(const std::vector<std::string>& names) {
    // The folder name carries the process id and the number of names, so scans of lists of
    // different lengths use different folders. remove_all first clears anything left in a folder
    // of that name.
    std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                   ("rules-music-" + std::to_string(::getpid()) + "-" + std::to_string(names.size()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    for (const std::string& name : names)
        std::ofstream(folder / name) << "x";
    CFileSearchSpec spec;
    spec.SetFolder((folder.string() + "/").c_str());
    spec.AddExtension("ogg");
    // The scan is ordered by name, so "!None.ogg" sorts ahead of the lettered names because '!'
    // comes before letters in ASCII.
    GetMusicList().Scan(spec, CFileList::kOrderByName, nullptr, FILE_ABSOLUTE);
    // The folder is removed once it has been scanned. The tests below use only the indices and
    // names the music list holds.
    std::filesystem::remove_all(folder);
}

// Each test gets a fresh ball test world. m_World is declared before the reference, so it exists
// by the time m_Playfield is bound to its playfield.
class PlayfieldBackgroundsTest : public ::testing::Test {
protected:
    CBallTestWorld m_World;
    CPlayfield& m_Playfield = m_World.m_Playfield;
};

} // namespace

TEST_F(PlayfieldBackgroundsTest, TheMusicRotatesThroughTheOrdinaryTracksByRound) {
    // Three special tracks and two ordinary ones. The tests read the indices of A.ogg and B.ogg
    // back with Find rather than fixing them.
    ScanMusic({"!None.ogg", "Ambient.ogg", "Theme.ogg", "A.ogg", "B.ogg"});
    CSoundFileList& music = GetMusicList();
    ASSERT_EQ(music.GetCount(), 5);
    std::vector<int> tracks;
    for (int round = 0; round < 3; ++round) {
        m_Playfield.m_RoundIndex = round;
        // Each round picks again. The caller owns the returned mixer data, hence the unique_ptr.
        std::unique_ptr<CMusicMixerData> data(m_Playfield.PickLevelMusic(7.0f));
        ASSERT_NE(data, nullptr);
        EXPECT_FLOAT_EQ(data->m_SecondsToSwitch, 7.0f);
        // Slots 0 and 1 hold the same rotated track, and slot 2 holds the ambient one.
        EXPECT_EQ(data->m_Songs[0], data->m_Songs[1]);
        EXPECT_EQ(data->m_Songs[2], music.Find("Ambient.ogg"));
        tracks.push_back(data->m_Songs[0]);
    }
    int a = music.Find("A.ogg");
    int b = music.Find("B.ogg");
    int first = std::min(a, b);
    int second = std::max(a, b);
    // Ordinary tracks rotate in index order by round: round 0 takes the lower index, round 1 the
    // higher, and round 2 wraps back to the lower.
    EXPECT_EQ(tracks, (std::vector<int>{first, second, first}));
}

TEST_F(PlayfieldBackgroundsTest, WithOnlyTheSpecialTracksNothingIsPicked) {
    ScanMusic({"!None.ogg", "Ambient.ogg", "Theme.ogg"});
    m_Playfield.m_RoundIndex = 4;
    // With only the three special names there is no ordinary track, so no mixer data is returned
    // whatever the round, here 4.
    EXPECT_EQ(m_Playfield.PickLevelMusic(3.0f), nullptr);
}

TEST_F(PlayfieldBackgroundsTest, ABackgroundWithoutScoreboardWidensThePlayAreaUntilTheNextOne) {
    CBackgroundDefinition wide;
    wide.m_ShowScoreboard = false;
    CBackgroundDefinition normal;
    // A definition with m_ShowScoreboard false widens the view to the full 0 to 800 width and
    // hides the score board.
    m_Playfield.SetBackground(CColor(1, 2, 3, 255), &wide, nullptr, false);
    EXPECT_EQ(m_Playfield.m_ViewBounds.right, 800);
    EXPECT_EQ(m_Playfield.m_ViewBounds.left, 0);
    EXPECT_FALSE(m_Playfield.m_ShowScoreboard);
    EXPECT_EQ(m_Playfield.m_pBackground, &wide);
    EXPECT_TRUE(m_Playfield.IsSpecialRoundOrNoScoreboard());
    // A default-constructed definition brings back the narrower bounds 11 to 626 and keeps the
    // colour passed in.
    m_Playfield.SetBackground(CColor(1, 2, 3, 255), &normal, nullptr, false);
    EXPECT_EQ(m_Playfield.m_ViewBounds.left, 11);
    EXPECT_EQ(m_Playfield.m_ViewBounds.right, 626);
    EXPECT_EQ(m_Playfield.m_BackgroundColor.m_Red, 1);
    // A null definition clears both the background pointer and the foreground image.
    m_Playfield.SetBackground(CColor(0, 0, 0, 255), nullptr, nullptr, false);
    EXPECT_EQ(m_Playfield.m_pBackground, nullptr);
    EXPECT_EQ(m_Playfield.m_pForegroundImage, nullptr);
}

TEST(PlayfieldPreloadDeathTest, AMissingAssetIsTheFatalReportNamingIt) {
    // The threadsafe style runs the death test in a re-executed copy of the test binary, so the
    // asset lists that other tests filled are empty there.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A bare playfield preloading with no assets must exit with code 255, and the output must name
    // "Score Board Frame".
    EXPECT_EXIT(
        {
            CPlayfield playfield;
            playfield.PreloadAssets();
        },
        ::testing::ExitedWithCode(255), "Score Board Frame");
}

TEST_F(PlayfieldBackgroundsTest, WithNothingToRotateTheBackgroundsOwnMusicPlays) {
    ScanMusic({"!None.ogg", "Ambient.ogg", "Theme.ogg"});
    // The round list is global and outlives each test, so the level is added once per process and
    // its index is kept.
    static int s_Level = -1;
    if (s_Level < 0)
        s_Level = GetRoundList().AddObject(new CBrickLayout, CJString("Background Music Test Level"));
    CBrickLayout* level = GetRoundList().GetAt(s_Level);
    // The level owns its music picker, so the old one is deleted before a default picker replaces
    // it.
    delete level->m_MusicToPlay;
    level->m_MusicToPlay = new CMusicPickerDefault;
    level->m_BackgroundType = 0;
    m_Playfield.SetRound(s_Level, false);
    CBackgroundDefinition background;
    background.m_MusicTracks.m_Songs[0] = 2;
    background.m_MusicTracks.m_Songs[1] = 2;
    background.m_MusicTracks.m_Songs[2] = 1;
    // Passing true lets the background start the music. With no ordinary track to rotate, the
    // mixer takes the background's own slots: 2 in slot 0 and 1 in slot 2.
    m_Playfield.SetBackground(CColor(0, 0, 0, 255), &background, nullptr, true);
    EXPECT_EQ(GetMusicMixer()->GetSongIndex(0), 2);
    EXPECT_EQ(GetMusicMixer()->GetSongIndex(2), 1);

    // With tracks to rotate the level plays the one of its round instead.
    ScanMusic({"!None.ogg", "Ambient.ogg", "Theme.ogg", "A.ogg"});
    // This is the same background again, now with A.ogg to rotate, so the round's track takes slot
    // 0 and Ambient.ogg takes slot 2 instead of the background's slots.
    m_Playfield.SetBackground(CColor(0, 0, 0, 255), &background, nullptr, true);
    EXPECT_EQ(GetMusicMixer()->GetSongIndex(0), GetMusicList().Find("A.ogg"));
    EXPECT_EQ(GetMusicMixer()->GetSongIndex(2), GetMusicList().Find("Ambient.ogg"));
}

namespace {

// Every asset the preload asks for by name, once, in its list.
void AddPreloadedAssets() {
    // The lists are global, so the assets are added once per process. Each name is also checked so
    // that entries other tests put there are not added twice.
    static bool s_Done = false;
    if (s_Done)
        return;
    s_Done = true;
    for (const char* name : {"Start Round",
                             "Ball In Play",
                             "Brick Placed",
                             "Level Ending Tune",
                             "Difficulty Bonus",
                             "Score",
                             "Game Over",
                             "Lost Ball",
                             "Rings Earn Ball",
                             "Button Switch",
                             "Timeout",
                             "Thrust",
                             "Multiply 8",
                             "Bounce",
                             "Ball Change Possession",
                             "Can Catch",
                             "Catch",
                             "Electric/Hold",
                             "Recall",
                             "Default Spark"})
        if (GetAudioArray().Find(name) < 0)
            GetAudioArray().AddObject(new CAudioSound, CJString(name));
    // Frames are 4 by 4 test frames; "Score Board Frame" is the one the death test finds missing.
    for (const char* name : {"Score Board Frame", "Game Over"})
        if (GetFrameList().Find(name) < 0)
            GetFrameList().AddObject(MakeTestBallFrame(4, 4), CJString(name));
    for (const char* name : {"Small Gore"})
        if (GetSequenceList().Find(name) < 0)
            CBallTestWorld::AddSequence(name, 8, 8);
    for (const char* name : {"Ship Thruster", "Ball Hit Ship Small", "Ball Hit Wall", "Ball Hit Wall Small",
                             "Ball Hit Brick Small", "Ball Hit Brick", "Recall Balll", "Ship Recall"})
        if (GetParticleGeneratorInfoList().Find(name) < 0)
            GetParticleGeneratorInfoList().AddObject(new CParticleGeneratorInfo, CJString(name));
    for (const char* name : {"ShipPolygon1", "ShipPolygon2", "ShipPolygon3", "ShipPolygon4", "ShipPolygon5"})
        if (GetBrickStyleSheetArray().Find(name) < 0)
            GetBrickStyleSheetArray().AddObject(new CBrickStyleSheetNormal, CJString(name));
}

} // namespace

TEST_F(PlayfieldBackgroundsTest, ThePreloadFetchesEveryNamedAssetOnce) {
    AddPreloadedAssets();
    // Usage is read after the first preload. A second preload must raise the totals, which shows
    // that each preload fetches the assets again.
    m_Playfield.PreloadAssets();
    CAudioArray& audio = GetAudioArray();
    const int bounce = audio.Find("Bounce.wav");
    ASSERT_GE(bounce, 0);
    const uint32_t before = audio.GetUsage(bounce)->m_TotalUses;
    CParticleGeneratorInfoList& sparks = GetParticleGeneratorInfoList();
    const int recall = sparks.Find("Recall Balll");
    ASSERT_GE(recall, 0);
    const uint32_t sparksBefore = sparks.GetUsage(recall)->m_TotalUses;
    m_Playfield.PreloadAssets();
    EXPECT_GT(audio.GetUsage(bounce)->m_TotalUses, before);
    EXPECT_GT(sparks.GetUsage(recall)->m_TotalUses, sparksBefore);
    // The score board frame counts as loaded after the preloads.
    EXPECT_TRUE(GetFrameList().IsItemLoaded(GetFrameList().Find("Score Board Frame")));
    // Clears the file-load callback before the next test.
    SetFileLoadCallback(nullptr);
}

namespace {

// A plug-in that draws the sequence it names.
class CNamingPlugIn : public CBrickPlugIn {
public:
    explicit CNamingPlugIn(int32_t sequence) : m_Sequence(sequence) {}
    // CollectArt reports m_Sequence as art the brick will draw, which the preload gathers through
    // the brick's plug-ins.
    void CollectArt(CPlugInArt* art) override { art->AddSequence(m_Sequence); }
    int32_t m_Sequence;
};

} // namespace

TEST_F(PlayfieldBackgroundsTest, ThePreloadReadsWhatTheBricksPlugInsWillDraw) {
    AddPreloadedAssets();
    if (GetSequenceList().Find("Preload Test Barrel") < 0)
        CBallTestWorld::AddSequence("Preload Test Barrel", 8, 8);
    const int32_t barrel = GetSequenceList().Find("Preload Test Barrel");
    // This is static, so the style sheet is added to the global array once per process, and later
    // runs reuse its index.
    static const int s_Style =
        GetBrickStyleSheetArray().AddObject(new CBrickStyleSheetNormal, CJString("Preload Test Brick"));
    const CFPoint centre(200.0f, 100.0f);
    // Creates a new brick of that style centred at (200, 100). The preload only sees it once it is
    // appended to the bricks list.
    CLayeredSprite* sprite = CreateBrickWithSprite(nullptr, s_Style, kNewBrick, nullptr, &centre);
    ASSERT_NE(sprite, nullptr);
    m_Playfield.GetBricks().Append(sprite);
    // The brick's AI is its CBrickBase, and the plug-in is attached there.
    auto* brick = dynamic_cast<CBrickBase*>(sprite->m_AI);
    ASSERT_NE(brick, nullptr);
    brick->GetPlugIns().AddPlugIn(new CNamingPlugIn(barrel));
    const uint32_t before = GetSequenceList().GetUsage(barrel)->m_TotalUses;
    m_Playfield.PreloadAssets();
    // Usage rising after the preload shows that the preload read the plug-in's art.
    EXPECT_GT(GetSequenceList().GetUsage(barrel)->m_TotalUses, before);
    SetFileLoadCallback(nullptr);
}
