// Reads every object file of the bundled data with the registered classes and writes it back: each must parse
// without an error, name only items that exist, and come back byte for byte as it is stored. Files of classes that
// are not registered in this build are listed, not failed. With CAROMBLE_RESAVE_DATA=1 in the environment the
// re-saved text replaces a file that differs, which is how hand-written files are brought into the saved form.
#include "engine/app/Audio.h"
#include "engine/app/SoundFileList.h"
#include "engine/app/SoundList.h"
#include "engine/app/SoundReader.h"
#include "engine/files/File.h"
#include "engine/files/FileList.h"
#include "engine/files/FileListList.h"
#include "engine/files/FileSearch.h"
#include "engine/files/Localization.h"
#include "game/online/CatalogFilter.h"
#include "game/online/CatalogList.h"
#include "engine/files/ObjectFileArray.h"
#include "engine/files/ObjectStream.h"
#include "engine/frames/FrameList.h"
#include "engine/frames/FrameOverlay.h"
#include "engine/frames/FrameOverlayOptions.h"
#include "engine/frames/Sequence.h"
#include "engine/frames/SequenceList.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/Object.h"
#include "engine/object/VirtualArray.h"
#include "engine/shapes/Font.h"
#include "engine/shapes/FontList.h"
#include "engine/shapes/FontOverlayTextDrawer.h"
#include "engine/ui/AlphaSkinData.h"
#include "engine/ui/AlphaTheme.h"
#include "engine/ui/SkinBorder.h"
#include "engine/ui/SkinThemeList.h"
#include "game/bricks/BrickBase.h"
#include "game/bricks/BrickInformation.h"
#include "game/bricks/BrickLayout.h"
#include "game/bricks/BrickServices.h"
#include "game/bricks/BrickStyleSheet.h"
#include "game/bricks/LevelList.h"
#include "game/editor/RoundValidation.h"
#include "game/hud/GeneralObjectArray.h"
#include "game/hud/Mascot.h"
#include "game/hud/ScoreBoardLayout.h"
#include "game/hud/UILayout.h"
#include "game/play/LayeredSprite.h"
#include "game/play/PlayScreenTexts.h"
#include "game/play/Playfield.h"
#include "game/play/PowerUpBase.h"
#include "game/play/ship/PlayerShipStyleSheet.h"
#include "game/progress/Achievement.h"
#include "game/progress/GameType.h"
#include "game/progress/PlayerStats.h"
#include "game/progress/Quest.h"
#include "game/progress/RoundSet.h"
#include "game/progress/Stats.h"
#include "game/progress/Tutorial.h"
#include "game/scenery/BackgroundDefinition.h"
#include "game/scenery/ParticleGeneratorInfoList.h"

#include "tests/TestFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

// The game's lists that the game's libraries do not define yet, present once they do; the test declares each list
// over its folder as the game's start-up does. A getter is declared here returning the base class, which is all the
// test uses; once a library defines it, its own header replaces the declaration (a call through the wrong function
// type is undefined, and the sanitizer of clang builds stops it).
CSequenceList& GetSequenceList() __attribute__((weak));
// The lists that the progress records name their items in; the game installs them at start-up.
enum class EProgressList : int;
void SetProgressList(EProgressList which, CVirtualArray* list) __attribute__((weak));

namespace {

namespace fs = std::filesystem;

const fs::path kSourceData = fs::path(CAROMBLE_SOURCE_DIR) / "data";
const fs::path kRenderedData = fs::path(CAROMBLE_BINARY_DIR) / "game" / "Data";

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// An object file opens with its class name on the first line and "{" on the second.
std::string ObjectFileClass(const std::string& text) {
    const size_t end = text.find('\n');
    if (end == std::string::npos || end < 2 || text[0] != 'C')
        return {};
    std::string name = text.substr(0, end);
    if (!name.empty() && name.back() == '\r')
        name.pop_back();
    if (!std::all_of(name.begin(), name.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }))
        return {};
    const size_t open = end + 1;
    if (text.compare(open, 1, "{") != 0)
        return {};
    return name;
}

struct DataFile {
    fs::path m_Path;
    std::string m_Relative;
    std::string m_Text;
    std::string m_Class;
};

std::vector<DataFile> FindObjectFiles() {
    std::vector<DataFile> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(kSourceData)) {
        if (!entry.is_regular_file())
            continue;
        DataFile file;
        file.m_Path = entry.path();
        file.m_Text = ReadBytes(entry.path());
        file.m_Class = ObjectFileClass(file.m_Text);
        if (file.m_Class.empty())
            continue;
        file.m_Relative = fs::relative(entry.path(), kSourceData).generic_string();
        files.push_back(std::move(file));
    }
    std::sort(files.begin(), files.end(),
              [](const DataFile& a, const DataFile& b) { return a.m_Relative < b.m_Relative; });
    return files;
}

// The number of objects written inside a file: lines "Name=CClass" followed by a line "{".
int CountNestedObjects(const std::string& text) {
    int count = 0;
    size_t at = 0;
    while ((at = text.find("=C", at)) != std::string::npos) {
        size_t end = at + 2;
        while (end < text.size() && (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '_'))
            ++end;
        size_t next = text.find_first_not_of("\r\n\t", end);
        if (end < text.size() && text[end] == '\r' && next != std::string::npos && text[next] == '{')
            ++count;
        at = end;
    }
    return count;
}

std::string WriteToText(CObject& object) {
    CObjectStream stream;
    stream.OpenMemory(new CMemFileBuf(), FILE_CREATE | FILE_WRITE, true);
    object.WriteText(stream, true);
    stream.FinishReferences();
    auto* memory = static_cast<CMemFileBuf*>(stream.GetBuf());
    return std::string(reinterpret_cast<const char*>(memory->GetData()), memory->GetLength());
}

class DataFiles : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The lists that object files refer to by name, as the start-up declares them, over the data folder the
        // build renders (images, sounds and music are not in the sources).
        SetDataFolder(kRenderedData.c_str());
        GetFrameList().DeclareNamed("Frames", "Resources");
        RegisterFontList(0);
        InstallFontOverlayTextDrawer();
        GetSoundList().Load("Sounds", "Sounds", ".wav", ".ogg");
        GetAudioArray().DeclareNamed("Audio", "Resources");
        GetFileListList().ApplyFolders();
        CFileSearchSpec music;
        music.SetFolder("Music/");
        music.AddExtension("wav");
        music.AddExtension("ogg");
        GetMusicList().Scan(music, CFileList::kOrderShuffled);
        Sequences();
        struct GameList {
            CObjectFileArray* (*m_Getter)();
            const char* m_Name;
            const char* m_Folder;
        };
        const GameList lists[] = {
            {[]() -> CObjectFileArray* { return &GetFrameOverlayOptionsList(); }, "Frame Overlay Options", "Resources"},
            {[]() -> CObjectFileArray* { return &GetGeneralObjectArray(); }, "General Objects",
             "Resources/General Objects"},
            {[]() -> CObjectFileArray* { return &GetPowerUpTypeArray(); }, "PowerUp", "Resources/Power Ups"},
            {[]() -> CObjectFileArray* { return &GetBrickStyleSheetArray(); }, "BrickStyleSheet",
             "Resources/Brick Style Sheets"},
            {[]() -> CObjectFileArray* { return &GetBrickInfoList(); }, "Brick Info", "Resources"},
            {[]() -> CObjectFileArray* { return &GetBackgroundDefinitionList(); }, "Background Definition",
             "Resources"},
            {[]() -> CObjectFileArray* { return &GetRoundList(); }, "Rounds", "Resources"},
            {[]() -> CObjectFileArray* { return &GetRoundSetList(); }, "Round Sets", "Resources"},
            {[]() -> CObjectFileArray* { return &GetSkinThemeList(); }, "Skin Themes", "Resources"},
            {[]() -> CObjectFileArray* { return &GetPlayerShipStyleSheetArray(); }, "PlayerShipStyleSheet",
             "Resources"},
            {[]() -> CObjectFileArray* { return &GetParticleGeneratorInfoList(); }, "Particle Generators", "Resources"},
            {[]() -> CObjectFileArray* { return &GetTutorialArray(); }, "Tutorial", "Resources"},
            {[]() -> CObjectFileArray* { return &GetQuestArray(); }, "Quests", "Resources"},
            {[]() -> CObjectFileArray* { return &GetGameTypeArray(); }, "Game Type", "Resources"},
            {[]() -> CObjectFileArray* { return &GetMascotAnimationArray(); }, "Mascot Animation", "Resources"},
            {[]() -> CObjectFileArray* { return &GetAchievementArray(); }, "Achievement", "Resources"}};
        for (const GameList& entry : lists) {
            CObjectFileArray* list = entry.m_Getter();
            if (list == nullptr)
                continue;
            list->Declare(GetFileListList().IndexOfArray(list) >= 0 ? nullptr : entry.m_Name, entry.m_Folder, 0);
        }
        // Style sheets name their break generators through the bricks' hook, as in the game.
        GetBrickServices().m_GetParticleGeneratorList = []() -> CVirtualArray* {
            return &GetParticleGeneratorInfoList();
        };
        // Without them the rounds of a round set and a planet's pictures would read as no item and be re-saved
        // without their names. In the game's order: ship style sheets, sequences, rounds, backgrounds.
        if (SetProgressList != nullptr) {
            CVirtualArray* progressLists[] = {&GetPlayerShipStyleSheetArray(), &Sequences(), &GetRoundList(),
                                              &GetBackgroundDefinitionList()};
            for (int i = 0; i < 4; ++i)
                SetProgressList(static_cast<EProgressList>(i), progressLists[i]);
        }
    }
    static void TearDownTestSuite() { SetDataFolder("."); }

    // The game's sequence list, declared over the data folder as the start-up declares it: the game's own list
    // when the game's libraries provide one, else a list of the test's own.
    static CSequenceList& Sequences() {
        static CSequenceList* s_List = [] {
            CSequenceList* list = GetSequenceList != nullptr ? &GetSequenceList() : new CSequenceList;
            list->Declare(nullptr, "Resources", 0);
            return list;
        }();
        return *s_List;
    }
};

bool Exists(const fs::path& relative) {
    return fs::is_regular_file(kSourceData / relative);
}

TEST_F(DataFiles, TheRenderedDataFolderExists) {
    EXPECT_TRUE(fs::is_directory(kRenderedData / "Resources")) << kRenderedData << " is made by the build";
}

TEST_F(DataFiles, TheSoundsAndMusicThatTheGameAsksForByNameExist) {
    const char* const audio[] = {"Start Round.wav",
                                 "Ball In Play.wav",
                                 "Brick Placed.WAV",
                                 "Level Ending Tune.WAV",
                                 "Difficulty Bonus.ogg",
                                 "Score.WAV",
                                 "Game Over.WAV",
                                 "Lost Ball.WAV",
                                 "Rings Earn Ball.ogg",
                                 "Button Switch.wav",
                                 "Timeout.wav",
                                 "Thrust.wav",
                                 "Multiply 8.wav",
                                 "Bounce.wav",
                                 "Ball Change Possession.ogg",
                                 "Can Catch.wav",
                                 "Catch.wav",
                                 "Electric/Hold.wav",
                                 "Electric/Can Catch.wav",
                                 "Electric/Catch.wav",
                                 "Recall.wav",
                                 "Default Spark.wav",
                                 "Pop Brick.wav",
                                 "Brick Change.wav",
                                 "Completed Game.wav",
                                 "Multiplayer/Ball Change Possession.ogg"};
    for (const char* name : audio) {
        EXPECT_GE(GetAudioArray().Find(CJString(name), -1), 0) << name;
    }
    for (const char* name : {"!None.ogg", "Ambient.ogg", "Theme.ogg", "Alien.ogg"}) {
        EXPECT_GE(GetMusicList().Find(name), 0) << name;
    }
    EXPECT_TRUE(fs::is_regular_file(kRenderedData / "Music" / "Canvas" / "Canvas.ogg"));
}

TEST_F(DataFiles, TheFramesFontsAndSequencesThatTheGameAsksForByNameExist) {
    for (const char* name : {"Splash", "Score Board Frame", "Game Over", "Large Folder", "Parent Folder",
                             "Main Menu Background", "CompanyLogo"}) {
        EXPECT_GE(GetFrameList().Find(name), 0) << name;
    }
    for (const char* name :
         {"Small Blue", "Zuzezivado", "OCR Monospaced Numbers", "Big White", "Catalog Rated", "Catalog Prerelease"}) {
        EXPECT_GE(GetFontList().Find(name), 0) << name;
    }
    const char* const sequences[] = {"Ball",
                                     "Small Ball",
                                     "RS Small Shield",
                                     "RS Small Shield 2",
                                     "RS Normal Shield",
                                     "RS Long Shield",
                                     "RS Biggest Shield",
                                     "Small Gore",
                                     "Player Parts/Thrust Left",
                                     "Player Parts/Thrust Right",
                                     "RS Small Guns Recoil Left",
                                     "RS Small Guns",
                                     "Starfish1",
                                     "Falcon",
                                     "Big Falcon",
                                     "Icon Falcon",
                                     "Viper",
                                     "Big Viper",
                                     "Icon Viper",
                                     "MouseCursor",
                                     "Text Cursor",
                                     "Set X Cursor",
                                     "Set Y Cursor",
                                     "Set XY Cursor",
                                     "Can Move Cursor",
                                     "Moving Cursor",
                                     "Can Move X Cursor",
                                     "Moving X Cursor",
                                     "Can Move Y Cursor",
                                     "Moving Y Cursor",
                                     "Can Resize Cursor",
                                     "Resizing Cursor",
                                     "Can Resize Other Cursor",
                                     "Resizing Other Cursor",
                                     "Page Up Cursor",
                                     "Page Down Cursor",
                                     "Page Left Cursor",
                                     "Page Right Cursor",
                                     "IconZenthari",
                                     "IconEmberwastes"};
    for (const char* name : sequences) {
        EXPECT_GE(Sequences().Find(name), 0) << name;
    }
    // Item 0 of a list stands for none.
    EXPECT_STREQ(Sequences().GetItemName(0), "!None");
    EXPECT_STREQ(GetFrameList().GetItemName(0), "!None");
}

TEST_F(DataFiles, RenderedPicturesLoadAtTheirDrawnSizes) {
    const int ball = Sequences().Find("Ball");
    ASSERT_GE(ball, 0);
    CSequence* sequence = Sequences().GetAt(ball);
    ASSERT_NE(sequence, nullptr);
    EXPECT_EQ(sequence->GetFrameCount(), 8u);
    const int splash = GetFrameList().Find("Splash");
    ASSERT_GE(splash, 0);
    CFrame* frame = GetFrameList().GetAt(splash);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetWidth(), 800);
    EXPECT_EQ(frame->GetHeight(), 600);
}

TEST_F(DataFiles, EachShieldSizeIsNarrowerThanTheOneAboveInArtAndOutline) {
    const char* const shields[] = {"RS Small Shield", "RS Small Shield 2", "RS Normal Shield", "RS Long Shield",
                                   "RS Biggest Shield"};
    int art = 0;
    int outline = 0;
    for (int size = 0; size < 5; ++size) {
        SCOPED_TRACE(shields[size]);
        const int index = Sequences().Find(shields[size]);
        ASSERT_GE(index, 0);
        CSequence* sequence = Sequences().GetAt(index);
        ASSERT_NE(sequence, nullptr);
        ASSERT_GT(sequence->GetFrameCount(), 0u);
        const int width = sequence->GetFrame(0)->GetWidth();
        EXPECT_GT(width, art);
        art = width;
        const std::string name = "ShipPolygon" + std::to_string(size + 1);
        const int style = GetBrickStyleSheetArray().Find(name.c_str());
        ASSERT_GE(style, 0);
        const CBrickStyleSheet* sheet = GetBrickStyleSheetArray().GetAt(style);
        ASSERT_NE(sheet, nullptr);
        const int outlineWidth = sheet->m_CollisionPoly.GetBounds().Width();
        EXPECT_GT(outlineWidth, outline);
        outline = outlineWidth;
    }
}

TEST_F(DataFiles, EveryMusicTrackHasItsTwoChannelsInPhase) {
    // Channels out of phase cancel on a mono speaker or a laptop's summed output: the left and right samples of
    // every stereo track must correlate positively.
    int tracks = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(kRenderedData / "Music")) {
        const fs::path& path = entry.path();
        if (!entry.is_regular_file() || path.extension() != ".ogg" || path.stem() == "!None")
            continue;
        SCOPED_TRACE(path.string());
        std::unique_ptr<CSoundReader> reader(OpenSoundReader(path.c_str(), 0));
        ASSERT_NE(reader, nullptr);
        if (reader->GetFormatRef().m_Channels != 2 || reader->GetFormatRef().m_BitsPerSample != 16)
            continue;
        double left = 0.0, right = 0.0, both = 0.0;
        std::vector<int16_t> samples(32768);
        for (;;) {
            const int32_t bytes = reader->Read(samples.data(), static_cast<int32_t>(samples.size() * 2));
            if (bytes <= 0)
                break;
            for (int32_t i = 0; i + 1 < bytes / 2; i += 2) {
                left += double(samples[i]) * samples[i];
                right += double(samples[i + 1]) * samples[i + 1];
                both += double(samples[i]) * samples[i + 1];
            }
        }
        ASSERT_GT(left * right, 0.0);
        EXPECT_GT(both / std::sqrt(left * right), 0.2);
        ++tracks;
    }
    EXPECT_GE(tracks, 7);
}

TEST_F(DataFiles, TheLevelLineOfTheBundledSetsFitsTheCentreDisplayOnOneLine) {
    const CZuzEZivadoLayout* box = GetZuzEZivadoLayout();
    ASSERT_NE(box, nullptr);
    const int font = GetFontList().Find("Zuzezivado");
    ASSERT_GE(font, 0);
    CFont* zuzezivado = GetFontList().GetAt(font);
    ASSERT_NE(zuzezivado, nullptr);
    // The widest line of a set of up to 99 levels.
    const CJString line = FormatLevelLine(88, 88);
    EXPECT_LE(zuzezivado->GetTextWidth(line), box->m_Size.x) << line.GetText();
    EXPECT_EQ(zuzezivado->BreakLine(line, 0, box->m_Size.x, nullptr, true), line.GetLength()) << line.GetText();
}

TEST_F(DataFiles, TheMainMenuRoundsBricksStayAboveTheTitle) {
    // The title of the "Main Menu" background: capitals 44 pixels high on the baseline y 292, and their glow of
    // some 12 pixels above them.
    constexpr float kTitleTop = 230.0f;
    const int round = GetRoundList().Find("Main Menu Start");
    ASSERT_GE(round, 0);
    CBrickLayout* level = GetRoundList().GetAt(round);
    ASSERT_NE(level, nullptr);
    const int red = Sequences().Find("Bricks/Red Brick");
    ASSERT_GE(red, 0);
    const float height = static_cast<float>(Sequences().GetAt(red)->GetFrame(0)->GetHeight());
    ASSERT_GT(level->GetBrickCount(), 0);
    for (int i = 0; i < level->GetBrickCount(); ++i)
        EXPECT_LE(level->GetBrick(i)->m_Position.y + height, kTitleTop) << i;
}

TEST_F(DataFiles, TheItemsOfTheGameListsThatAreLookedUpByNameExist) {
    const char* const files[] = {"Resources/Power Ups/!None.PowerUp",
                                 "Resources/Power Ups/Extra Ball.PowerUp",
                                 "Resources/Power Ups/Freeze.PowerUp",
                                 "Resources/Power Ups/Nuclear Beam.PowerUp",
                                 "Resources/Power Ups/Ship Specialty.PowerUp",
                                 "Resources/Power Ups/Ship Helper.PowerUp",
                                 "Resources/Brick Style Sheets/Normal.BrickStyleSheet",
                                 "Resources/Brick Style Sheets/Indestructible.BrickStyleSheet",
                                 "Resources/Default Player Ship.PlayerShipStyleSheet.txt",
                                 "Resources/Canvas.Background",
                                 "Resources/Main Menu.Background",
                                 "Resources/Common.Background",
                                 "Resources/Alien.Background",
                                 "Resources/Rounds/Main Menu Start.Caromble",
                                 "Resources/Caromble.JWindowSkin",
                                 "Resources/Splash.FOO",
                                 "Resources/Caromble Emberwastes Standard.CarombleZ",
                                 "Resources/Game Types/Quest.GameType.txt",
                                 "Resources/Quests/Caromble Zenthari.Quest.txt",
                                 "Resources/Rounds/Template.Caromble"};
    for (const char* file : files) {
        EXPECT_TRUE(Exists(file)) << file;
    }
    for (const char* name : {"Achievement Display Options", "Ball Count Down Display Options", "Brick Layer",
                             "Brick Layers", "Help Menu Options", "Loading Feedback Display Options",
                             "Main Menu Options", "Mascot Options", "Power Up Text Display Options", "Product Info",
                             "Ranks", "Rotate And Scale Tool Options", "Tutorial Display Options", "UI Layout"}) {
        EXPECT_TRUE(Exists(fs::path("Resources/General Objects") / (std::string(name) + ".Object.txt"))) << name;
    }
    for (const char* name :
         {"Ship Thruster", "Ball Hit Ship Small", "Ball Hit Wall", "Ball Hit Wall Small", "Ball Hit Brick Small",
          "Ball Hit Brick", "Recall Balll", "Ship Recall", "Brick Change Type"}) {
        EXPECT_TRUE(Exists(fs::path("Resources/Particle Generators") / (std::string(name) + ".PGen"))) << name;
    }
    // The ship's five collision outlines follow one another in the style-sheet list.
    std::vector<std::string> styles;
    for (const fs::directory_entry& entry : fs::directory_iterator(kSourceData / "Resources/Brick Style Sheets"))
        styles.push_back(entry.path().stem().string());
    std::sort(styles.begin(), styles.end(), [](const std::string& a, const std::string& b) {
        return CVirtualArray::CompareItemNames(CJString(a.c_str()), CJString(b.c_str())) < 0;
    });
    const auto first = std::find(styles.begin(), styles.end(), "ShipPolygon1");
    ASSERT_NE(first, styles.end());
    ASSERT_LE(first + 5, styles.end());
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(first[i], "ShipPolygon" + std::to_string(i + 1));
}

// The menus' lists write their lines in the theme's general font over the list's fill, and the selected line
// over the selection colour: both must read (the contrast ratio of the web's accessibility rules, 4.5 for text).
TEST_F(DataFiles, TheGameThemesListLinesReadOnTheirFillAndOnTheSelection) {
    const auto luminance = [](const CColor& colour) {
        const auto linear = [](uint8_t channel) {
            const double c = channel / 255.0;
            return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(colour.m_Red) + 0.7152 * linear(colour.m_Green) + 0.0722 * linear(colour.m_Blue);
    };
    const auto contrast = [&](const CColor& a, const CColor& b) {
        const double x = luminance(a), y = luminance(b);
        return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
    };
    const int index = GetSkinThemeList().Find("Caromble");
    ASSERT_GE(index, 0);
    auto* theme = dynamic_cast<CJWindowAlphaTheme*>(GetSkinThemeList().GetAt(index));
    ASSERT_NE(theme, nullptr);
    CAlphaSkinData* data = theme->GetData();
    CFont* font = data->GetGeneralFont();
    ASSERT_NE(font, nullptr);
    ASSERT_NE(data->m_ListBoxBorder, nullptr);
    EXPECT_GE(contrast(font->m_GeneratedColor, data->m_ListBoxBorder->m_BackgroundColor), 4.5);
    EXPECT_GE(contrast(font->m_GeneratedColor, data->m_SelectColor), 4.5);
}

// Every theme's windows (and the menus, which take the same fill) are solid, and the texts written on them in the
// theme's fonts read on that fill with the contrast of the web's accessibility rules for text (4.5).
TEST_F(DataFiles, EveryThemesWindowsAreSolidAndTheirTextsReadOnThem) {
    const auto luminance = [](const CColor& colour) {
        const auto linear = [](uint8_t channel) {
            const double c = channel / 255.0;
            return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(colour.m_Red) + 0.7152 * linear(colour.m_Green) + 0.0722 * linear(colour.m_Blue);
    };
    const auto contrast = [&](const CColor& a, const CColor& b) {
        const double x = luminance(a), y = luminance(b);
        return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
    };
    CSkinThemeList& themes = GetSkinThemeList();
    ASSERT_GE(themes.GetCount(), 1);
    for (int i = 0; i < themes.GetCount(); ++i) {
        auto* theme = dynamic_cast<CJWindowAlphaTheme*>(themes.GetAt(i));
        if (theme == nullptr)
            continue;
        SCOPED_TRACE(themes.GetItemNameString(i).GetText());
        CAlphaSkinData* data = theme->GetData();
        ASSERT_NE(data->m_WindowBorder, nullptr);
        const CColor fill = data->m_WindowBorder->m_BackgroundColor;
        EXPECT_EQ(fill.m_Alpha, 255) << "the level shows through the windows";
        ASSERT_NE(data->GetGeneralFont(), nullptr);
        for (CFont* font : {data->GetGeneralFont(), data->GetStaticTextFont(), data->GetHeadingFont()})
            if (font != nullptr)
                EXPECT_GE(contrast(font->m_GeneratedColor, fill), 4.5) << font->m_GeneratedColor.m_Red << ","
                                                                        << font->m_GeneratedColor.m_Green << ","
                                                                        << font->m_GeneratedColor.m_Blue;
    }
}

// A page saved while its fonts were not found keeps empty font names and draws no text at all (the planet-completed
// card once showed only its picture).
TEST_F(DataFiles, EveryTextOfEveryPageHasAFont) {
    for (const DataFile& file : FindObjectFiles()) {
        if (file.m_Class != "CFrameOverlayOptions")
            continue;
        std::istringstream lines(file.m_Text);
        std::string line;
        int number = 0;
        while (std::getline(lines, line)) {
            ++number;
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            const size_t start = line.find_first_not_of('\t');
            EXPECT_NE(start == std::string::npos ? line : line.substr(start), "Text Font=")
                << file.m_Relative << " line " << number;
        }
    }
}

TEST_F(DataFiles, EveryObjectFileParsesAndResavesByteForByte) {
    const std::vector<DataFile> files = FindObjectFiles();
    ASSERT_FALSE(files.empty());
    const bool resave = std::getenv("CAROMBLE_RESAVE_DATA") != nullptr;
    std::vector<std::string> pending;
    for (const DataFile& file : files) {
        SCOPED_TRACE(file.m_Relative);
        CClassInfo* info = GetClassInfoList()->FindClass(file.m_Class.c_str());
        std::unique_ptr<CObject> object(info != nullptr ? info->CreateObject() : nullptr);
        if (object == nullptr) {
            pending.push_back(file.m_Class + "  " + file.m_Relative);
            continue;
        }
        object->SetDefaults();
        CObjectStream stream;
        stream.OpenMemory(new CMemFileBuf(const_cast<char*>(file.m_Text.data()), file.m_Text.size(), false), FILE_READ,
                          true);
        stream.SetSilent(true);
        const bool read = object->LoadFromStream(stream);
        EXPECT_TRUE(read && !stream.HasError()) << stream.GetErrorMessage().GetText();
        if (!read || stream.HasError())
            continue;
        const std::string saved = WriteToText(*object);
        if (saved == file.m_Text)
            continue;
        // An object that reads back fewer of its parts than the file holds (a brick whose style is not found, say)
        // is a fault of the data, never something to re-save.
        if (CountNestedObjects(saved) < CountNestedObjects(file.m_Text)) {
            ADD_FAILURE() << "objects were lost reading it: " << CountNestedObjects(file.m_Text) << " written, "
                          << CountNestedObjects(saved) << " read back";
            continue;
        }
        if (resave) {
            std::ofstream(file.m_Path, std::ios::binary) << saved;
            continue;
        }
        ADD_FAILURE() << "re-saved differently; expected:\n" << saved;
    }
    if (!pending.empty()) {
        std::string list;
        for (const std::string& line : pending)
            list += "  " + line + "\n";
        std::printf("Object files whose class is not registered in this build (%zu):\n%s", pending.size(),
                    list.c_str());
    }
}

// The localisation table that the game reads at start-up lists every text of the program and of the bundled
// object files, each translated as itself: translators start from the whole list, and the game appends nothing
// (the replays check what their games ask for as they run). With CAROMBLE_RESAVE_DATA=1 the texts it lacks are added to data/Local.txt.
TEST_F(DataFiles, TheLocalisationTableListsEveryTextOfTheProgramAndOfTheObjectFiles) {
    const fs::path source = kSourceData / "Local.txt";
    ASSERT_TRUE(fs::is_regular_file(source));
    const std::string original = ReadBytes(source);
    CTestFolder folder;
    const std::string table = folder.Path("Local.txt");
    std::ofstream(table, std::ios::binary) << original;
    // Loading translates the program's own texts; reading an object file translates its texts.
    ASSERT_TRUE(GetLocalizationTable().Load(table.c_str(), false));
    for (const DataFile& file : FindObjectFiles()) {
        CClassInfo* info = GetClassInfoList()->FindClass(file.m_Class.c_str());
        std::unique_ptr<CObject> object(info != nullptr ? info->CreateObject() : nullptr);
        if (object == nullptr)
            continue;
        object->SetDefaults();
        CObjectStream stream;
        stream.OpenMemory(new CMemFileBuf(const_cast<char*>(file.m_Text.data()), file.m_Text.size(), false), FILE_READ,
                          true);
        stream.SetSilent(true);
        object->LoadFromStream(stream);
    }
    // The texts the program asks for only as it runs: the clock's and the figures' separators, the catalog's
    // filter, column and sort titles.
    CJString clock;
    clock.FormatHoursMinutesSeconds(3723.0f);
    CJString figure;
    figure.FormatThousands(1234567);
    for (const auto* table : {&GetGameVersionChoices(), &GetDateRangeChoices(), &GetRatingChoices(),
                              &GetPlayedChoices(), &GetColumnChoices()})
        for (const CCatalogChoice& choice : *table) {
            CJString text(choice.m_Name);
            LocalizeString(text);
        }
    for (const CCatalogSortChoice& choice : GetCatalogSortTable()) {
        CJString text(choice.m_Name);
        LocalizeString(text);
    }
    for (int32_t id = 0; id < 64; ++id)
        if (const CCatalogColumn* column = FindCatalogColumn(id)) {
            CJString text(column->m_Title);
            LocalizeString(text);
        }
    const std::string completed = ReadBytes(table);
    if (completed == original)
        return;
    ASSERT_EQ(completed.compare(0, original.size(), original), 0) << "the table was changed, not appended to";
    if (std::getenv("CAROMBLE_RESAVE_DATA") != nullptr) {
        std::ofstream(source, std::ios::binary) << completed;
        return;
    }
    ADD_FAILURE() << "data/Local.txt lacks these texts:\n" << completed.substr(original.size());
}

// A showcase round by its title, whatever number the set gives it ("Showcase/Round NN Title"); -1 when missing.
int FindShowcaseRound(const char* title) {
    CRoundList& rounds = GetRoundList();
    const std::string suffix = std::string(" ") + title;
    for (int i = 0; i < rounds.GetCount(); ++i) {
        const std::string name = rounds.GetItemNameString(i).GetText();
        if (name.rfind("Showcase/Round ", 0) == 0 && name.size() > suffix.size() &&
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            return i;
    }
    return -1;
}

// The chain-reaction round of the showcase, played with its own data: one exploder sets off the whole row of
// them, and breaking the brick that carries the neighbour change turns its orange row yellow, ring after ring.
TEST_F(DataFiles, TheChainReactionRoundSetsOffItsExplodersAndItsNeighbourWave) {
    const int round = FindShowcaseRound("Chain Blast");
    ASSERT_GE(round, 0);
    CBrickLayout* layout = GetRoundList().GetAt(round);
    ASSERT_NE(layout, nullptr);
    CPlayfield playfield;
    CSpriteList& bricks = playfield.GetBricks();
    for (int i = 0; i < layout->GetBrickCount(); ++i) {
        auto* copy = static_cast<CBrickBase*>(layout->GetBrick(i)->Duplicate());
        auto* sprite = new CLayeredSprite;
        copy->AttachSprite(sprite);
        copy->m_RunsWhileHalted = true;
        bricks.Append(sprite);
    }
    const int exploderStyle = GetBrickStyleSheetArray().Find("Exploder");
    const int orange = GetBrickStyleSheetArray().Find("Orange");
    const int yellow = GetBrickStyleSheetArray().Find("Yellow");
    auto count = [&](int style, float y) {
        int n = 0;
        for (size_t i = 0; i < bricks.GetCount(); ++i) {
            CSprite* sprite = bricks.GetAt(i);
            CBrickBase* brick = GetBrickOfSprite(sprite);
            if (brick != nullptr && !brick->IsDead() && brick->GetStyleSheetIndex() == style &&
                (y < 0.0f || sprite->m_Position.y == y))
                ++n;
        }
        return n;
    };
    auto first = [&](int style) -> CBrickBase* {
        for (size_t i = 0; i < bricks.GetCount(); ++i) {
            CBrickBase* brick = GetBrickOfSprite(bricks.GetAt(i));
            if (brick != nullptr && !brick->IsDead() && brick->GetStyleSheetIndex() == style)
                return brick;
        }
        return static_cast<CBrickBase*>(nullptr);
    };
    bricks.UpdateAll();
    EXPECT_EQ(count(exploderStyle, -1.0f), 8);
    first(exploderStyle)->Destroy(CBrickHitterRecord{});
    for (int frame = 0; frame < 60; ++frame)
        bricks.UpdateAll();
    EXPECT_EQ(count(exploderStyle, -1.0f), 0) << "one exploder set off every other";

    const float waveRow = 72.0f + 24.0f * 12.0f;
    EXPECT_EQ(count(orange, waveRow), 11);
    CBrickBase* trigger = first(GetBrickStyleSheetArray().Find("Cyan"));
    ASSERT_NE(trigger, nullptr);
    trigger->Destroy(CBrickHitterRecord{});
    for (int frame = 0; frame < 60; ++frame)
        bricks.UpdateAll();
    EXPECT_EQ(count(orange, waveRow), 0);
    EXPECT_EQ(count(yellow, waveRow), 11) << "the wave went both ways along the row";
    bricks.DeleteAll();
}

// The factory round of the showcase with its own data: a hit makes a factory produce a brick that slides out
// below it, the shutdown switch destroys both factories, a splitter falls apart into its four fragments and the
// spawner makes its first brick two seconds in.
TEST_F(DataFiles, TheFactoryRoundProducesShutsDownSplitsAndSpawns) {
    const int round = FindShowcaseRound("Factory Floor");
    ASSERT_GE(round, 0);
    CBrickLayout* layout = GetRoundList().GetAt(round);
    ASSERT_NE(layout, nullptr);
    CPlayfield playfield;
    CSpriteList& bricks = playfield.GetBricks();
    for (int i = 0; i < layout->GetBrickCount(); ++i) {
        auto* copy = static_cast<CBrickBase*>(layout->GetBrick(i)->Duplicate());
        auto* sprite = new CLayeredSprite;
        copy->AttachSprite(sprite);
        copy->m_RunsWhileHalted = true;
        bricks.Append(sprite);
    }
    auto all = [&](int style) {
        std::vector<CBrickBase*> found;
        for (size_t i = 0; i < bricks.GetCount(); ++i) {
            CBrickBase* brick = GetBrickOfSprite(bricks.GetAt(i));
            if (brick != nullptr && !brick->IsDead() && brick->GetStyleSheetIndex() == style)
                found.push_back(brick);
        }
        return found;
    };
    CBrickStyleSheetArray& styles = GetBrickStyleSheetArray();
    const std::vector<CBrickBase*> factories = all(styles.Find("Factory"));
    ASSERT_EQ(factories.size(), 2u);
    const size_t greens = all(styles.Find("Green")).size();
    const float factoryY = factories[0]->GetSprite()->m_Position.y;
    EXPECT_EQ(factories[0]->TakeHit(nullptr, CFPoint(0.0f, 1.0f)), kHitCounted);
    for (int frame = 0; frame < 10; ++frame)
        bricks.UpdateAll();
    const std::vector<CBrickBase*> products = all(styles.Find("Green"));
    ASSERT_EQ(products.size(), greens + 1);
    EXPECT_FLOAT_EQ(products[0]->GetSprite()->m_Position.y, factoryY + 24.0f) << "slid out below its factory";

    const std::vector<CBrickBase*> splitters = all(styles.Find("Splitter"));
    ASSERT_EQ(splitters.size(), 3u);
    splitters[0]->Destroy(CBrickHitterRecord{});
    for (int frame = 0; frame < 30; ++frame)
        bricks.UpdateAll();
    EXPECT_EQ(all(styles.Find("Splitter")).size(), 2u);
    EXPECT_EQ(all(styles.Find("Fragment")).size(), 4u);

    all(styles.Find("Factory Shutdown"))[0]->Destroy(CBrickHitterRecord{});
    for (int frame = 0; frame < 120; ++frame)
        bricks.UpdateAll();
    EXPECT_TRUE(all(styles.Find("Factory")).empty());
    EXPECT_TRUE(all(styles.Find("Factory Shutdown")).empty());
    std::vector<CBrickBase*> spawned = all(styles.Find("Yellow"));
    ASSERT_EQ(spawned.size(), 1u) << "the spawner's first brick, two seconds in";
    EXPECT_STREQ(spawned[0]->m_Name.GetText(), "Spawn1");
    bricks.DeleteAll();
}

} // namespace

namespace {

// The committed Properties.txt of each sequence is what the art script writes: without it a fresh clone draws the
// sequence with the engine's defaults (hot spot, speed, blending) instead of those the art asks for.
TEST(DataSources, EverySequenceOfTheArtScriptHasItsPropertiesCommitted) {
    CTestFolder folder;
    const fs::path script = fs::path(CAROMBLE_SOURCE_DIR) / "tools" / "make-art.py";
    const std::string command = "python3 '" + script.string() + "' --properties '" + folder.GetPath() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    int sequences = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder.GetPath())) {
        if (!entry.is_regular_file() || entry.path().filename() != "Properties.txt")
            continue;
        ++sequences;
        const fs::path relative = fs::relative(entry.path(), folder.GetPath());
        const fs::path committed = kSourceData / relative;
        ASSERT_TRUE(fs::exists(committed))
            << relative.generic_string() << " is missing: run tools/make-art.py --properties data and commit it";
        EXPECT_EQ(ReadBytes(committed), ReadBytes(entry.path()))
            << relative.generic_string() << " differs from what tools/make-art.py --properties writes";
    }
    EXPECT_GT(sequences, 0);
}

} // namespace

// Every round of every planet of the bundled quests holds the rings that the score board counts ("This Level 3/5")
// and the ring records keep, and the level editor's ring check counts the same and finds none missing.
TEST_F(DataFiles, EveryBundledRoundHoldsTheRingsTheScoreBoardCounts) {
    // The round sets keep their summary cache in the statistics' folder, and write it there when the program ends:
    // this test's folder takes it, and the cache goes with the folder.
    CTestFolder folder;
    CStats::SetFolder(folder.GetPath().c_str());
    struct CFolderBack {
        ~CFolderBack() {
            DiscardRoundSetInfoCache();
            CStats::SetFolder(".");
        }
    } back;
    const CScoreBoardLayout* board = GetScoreBoardLayout();
    ASSERT_NE(board, nullptr);
    const std::string format = board->m_CoinsOnLevelFormat.GetText();
    const size_t slash = format.rfind('/');
    ASSERT_NE(slash, std::string::npos) << format;
    const int counted = std::atoi(format.c_str() + slash + 1);
    EXPECT_EQ(counted, CPlayerStatsForRoundSet::kRingsPerRound) << format;
    int rounds = 0;
    CQuestArray& quests = GetQuestArray();
    for (int q = 0; q < quests.GetCount(); ++q) {
        CQuest* quest = quests.GetAt(q);
        ASSERT_NE(quest, nullptr);
        for (int p = 0; p < quest->GetPlanetCount(); ++p) {
            CPlanetInfo* planet = quest->GetPlanet(p);
            if (planet == nullptr || planet->m_RoundSet < 0)
                continue;
            CRoundSet* set = GetRoundSetList().GetAt(planet->m_RoundSet);
            ASSERT_NE(set, nullptr) << quest->GetDisplayName().GetText() << " planet " << p;
            int rings = 0;
            for (int r = 0; r < set->GetRoundCount(); ++r) {
                auto* round = static_cast<CBrickLayout*>(set->GetRound(r));
                ASSERT_NE(round, nullptr) << set->GetDisplayName().GetText() << " round " << r;
                CRingCounter counter;
                counter.Run(round);
                const int total = counter.m_PlacedRings + counter.m_GeneratedRings + counter.m_ChangeSelfRings;
                EXPECT_EQ(total, counted) << set->GetDisplayName().GetText() << " round " << r + 1 << ": "
                                          << ComputeRoundValidationSummary(round).GetText();
                EXPECT_EQ(ComputeRoundValidationSummary(round).Find("Missing Rings"), -1)
                    << set->GetDisplayName().GetText() << " round " << r + 1;
                rings += total;
                ++rounds;
            }
            EXPECT_EQ(set->GetTotalRings(), rings) << set->GetDisplayName().GetText();
        }
    }
    EXPECT_GT(rounds, 20);
}

namespace {

// A line of text of a page as the game lays it out with the substitutions: its bounds' width and its wrapped height.
struct PageLine {
    std::string id, text;
    int left, right, top, bottom;
};

std::vector<PageLine> PageTextLines(const char* name, const CTextSubstitutionList& values) {
    std::vector<PageLine> lines;
    CFrameOverlayTextDrawer* drawer = GetFrameOverlayTextDrawer();
    const int index = GetFrameOverlayOptionsList().Find(name);
    CFrameOverlayOptions* page = index >= 0 ? GetFrameOverlayOptionsList().GetAt(index) : nullptr;
    if (drawer == nullptr || page == nullptr) {
        ADD_FAILURE() << "no page " << name << " or no text drawer";
        return lines;
    }
    for (CFrameOverlay* overlay : page->m_ListOfOverlays) {
        if (overlay == nullptr || !overlay->IsKindOf(CFrameOverlayTextOverlay::SGetClassInfo()))
            continue;
        auto* text = static_cast<CFrameOverlayTextOverlay*>(overlay);
        const CJString shown = values.Apply(text->m_Text);
        if (shown.IsEmpty())
            continue;
        const int font = text->m_Font >= 0 ? text->m_Font : page->m_TextFont;
        int height =
            drawer->MeasureWrapped(font, shown, static_cast<int>(text->m_Width), static_cast<int>(text->m_LineGap));
        if (text->m_Height != 0)
            height = std::min(height, static_cast<int>(text->m_Height));
        lines.push_back({text->m_ID.GetText(), shown.GetText(), text->m_BoundsLeft.x,
                         text->m_BoundsLeft.x + static_cast<int>(text->m_Width), text->m_BoundsLeft.y,
                         text->m_BoundsLeft.y + height});
    }
    return lines;
}

bool PrintOverEachOther(const PageLine& a, const PageLine& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

std::string Describe(const PageLine& line) {
    return "\"" + line.text + "\" (" + std::to_string(line.top) + " to " + std::to_string(line.bottom) + ")";
}

} // namespace

// The page of a won quest: with a long player name in the title and every substitution the game fills in, no two
// lines of text print over each other, and only the main quest's page sends the player on to the second episode.
TEST_F(DataFiles, TheWonQuestPagesLinesStandApartAndOnlyTheMainQuestPointsOn) {
    CTextSubstitutionList values;
    values.AddString("%s[playerName]", "Commander Wolfgang");
    values.AddString("%s[NowPlayDelta]", g_NowPlayDeltaText);
    values.AddString("%s[NeedMoreRings]", g_NeedMoreRingsText);
    values.AddString("%s[TournamentScore]", "1,234,567");
    values.AddString("%s[RingsFound]", "120");
    values.AddString("%s[TotalRings]", "170");
    values.AddString("%s[RingPercent]", "70");
    values.AddString("%s[BricksDestroyed]", "12345");
    values.AddString("%s[BallsLost]", "123");
    values.AddString("%s[BallsRemaining]", "12");
    values.AddString("%s[TotalTimePlayed]", "12:34:56");
    values.AddString("%s[DateAwarded]", "Wednesday, 16 December 2026");
    for (const char* name : {"Completed Game", "Completed Game Delta"}) {
        const std::vector<PageLine> lines = PageTextLines(name, values);
        EXPECT_GE(lines.size(), 5u) << name;
        for (size_t a = 0; a < lines.size(); ++a)
            for (size_t b = a + 1; b < lines.size(); ++b)
                EXPECT_FALSE(PrintOverEachOther(lines[a], lines[b]))
                    << name << ": " << Describe(lines[a]) << " and " << Describe(lines[b]);
        const bool pointsOn = std::any_of(lines.begin(), lines.end(), [](const PageLine& line) {
            return line.text.find("Delta Quadrant or the Other") != std::string::npos;
        });
        EXPECT_EQ(pointsOn, std::string(name) == "Completed Game") << name;
    }
}

// Between levels, when the tally reaches a new rank, its note ("BallShip Unlock tutorial") is drawn with the tally,
// the ship and ball panel and the level's side page: every line of the note stands apart from theirs.
TEST_F(DataFiles, BetweenLevelsTheNewRankNoteStandsApartFromTheTallyThePanelAndTheSidePage) {
    CTextSubstitutionList values;
    values.AddString("%s[PlayerName]", "Commander Wolfgang");
    values.AddString("%d[RankNumber]", "2");
    values.AddString("%s[RankName]", "Lieutenant Commander");
    values.AddString("%s[LevelSetName]", "Caromble Emberwastes Standard");
    values.AddString("%s[LevelCompleted]", "2");
    values.AddString("%s[TotalLevels]", "12");
    values.AddString("%d[GoldRingsCollected]", "15");
    values.AddString("%d[GoldRingsAwardedSoFar]", "15");
    values.AddString("%d[TotalGoldRingsEverCollected]", "30");
    values.AddString("%d[GoldRingsNeededForNextRank]", "45");
    const std::vector<PageLine> note = PageTextLines("BallShip Unlock tutorial", values);
    ASSERT_FALSE(note.empty());
    for (const char* name : {"End Of Level Xp", "End Of Level Right Side Diplay", "MyStuff"})
        for (const PageLine& other : PageTextLines(name, values))
            for (const PageLine& line : note)
                EXPECT_FALSE(PrintOverEachOther(line, other))
                    << "the note " << Describe(line) << " and " << name << "'s " << Describe(other);
}
