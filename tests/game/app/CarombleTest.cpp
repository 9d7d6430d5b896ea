// The game object in a whole start-up, headless on SDL's dummy drivers: the lists it registers, what each menu
// state steps, the detail-level and screenshot keys, the shipped-installation switch, the busy brackets and the
// depth of the picture a 16-bit game draws in a true-colour window.
// Each run is a child process, since the start-up mounts the archives once per process.
#include "game/app/Caromble.h"

#include "engine/app/GameWindow.h"
#include "engine/app/Keyboard.h"
#include "engine/app/StandInGame.h"
#include "engine/blit/BlitNormal.h"
#include "engine/blit/BlitTrans.h"
#include "engine/files/FileListList.h"
#include "engine/files/Localization.h"
#include "engine/frames/DirtyRectFrame.h"
#include "engine/frames/FilterChangeBitDepth.h"
#include "engine/frames/Frame.h"
#include "engine/frames/ScreenFrame.h"
#include "engine/object/PerformanceMonitor.h"
#include "engine/ui/JMessageBox.h"
#include "engine/ui/ScreenBanner.h"
#include "game/menus/CarombleMainMenu.h"
#include "game/play/Playfield.h"
#include "tests/TestFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace {

uint64_t g_FakeClock = 5000;
uint64_t FakeClock() {
    return g_FakeClock;
}

[[noreturn]] void Fail(const char* what, long value) {
    std::fprintf(stderr, "FAILED: %s (%ld)\n", what, value);
    std::_Exit(3);
}

void Check(bool condition, const char* what, long value = 0) {
    if (!condition)
        Fail(what, value);
}

CCaromble* StartGameIn(const std::string& folder, bool withCredits, const char* title = "Caromble Test",
                       const char* moreSettings = "") {
    if (chdir(folder.c_str()) != 0)
        Fail("chdir", 0);
    // The bundled fonts, so that the score board has something to draw with.
    std::error_code error;
    std::filesystem::create_directories("Data/Resources", error);
    std::filesystem::copy(std::string(CAROMBLE_SOURCE_DIR) + "/data/Resources/Fonts", "Data/Resources/Fonts",
                          std::filesystem::copy_options::recursive, error);
    // The game's window theme, which the start-up requires.
    std::filesystem::copy_file(std::string(CAROMBLE_SOURCE_DIR) + "/data/Resources/Caromble.JWindowSkin",
                               "Data/Resources/Caromble.JWindowSkin", error);
    // The main menu that the start-up opens: its settings object and its page, both plain.
    std::filesystem::create_directories("Data/Resources/General Objects", error);
    std::FILE* options = std::fopen("Data/Resources/General Objects/Main Menu Options.Object.txt", "wb");
    std::fputs("CMainMenuOptions\r\n{\r\n}\r\n", options);
    std::fclose(options);
    // The main menu's ship and ball panel: its page and the ladder of ranks, both plain.
    for (const char* name : {"Data/Resources/Main Menu.FOO", "Data/Resources/MyStuff.FOO"}) {
        std::FILE* page = std::fopen(name, "wb");
        std::fputs("CFrameOverlayOptions\r\n{\r\n}\r\n", page);
        std::fclose(page);
    }
    std::FILE* ranks = std::fopen("Data/Resources/General Objects/Ranks.Object.txt", "wb");
    std::fputs("CRanks\r\n{\r\n}\r\n", ranks);
    std::fclose(ranks);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::filesystem::create_directories("Data");
    if (withCredits) {
        std::FILE* credits = std::fopen("Data/Credits.txt", "wb");
        std::fputs("Thanks\r\n", credits);
        std::fclose(credits);
    }
    std::FILE* settings = std::fopen((std::string(title) + ".CFG").c_str(), "wb");
    std::fputs("[Options]\r\nFull Screen=0\r\nBackground Detail Level=2\r\nMascot View Option=1\r\n", settings);
    std::fputs(moreSettings, settings);
    std::fclose(settings);
    static CHostStartupInfo info{nullptr, kHostStartupInfoTag, ""};
    info.m_ApplicationTitle = title;
    SetHostStartupInfo(&info);
    SetGameClock(FakeClock);
    CreateMainWindow();
    CGameBase* game = CreateGame();
    Check(game != nullptr && game == GetCaromble(), "the game object is the game's own");
    return GetCaromble();
}

void RunStartupChecks(const std::string& folder) {
    CCaromble* game = StartGameIn(folder, false);

    // The lists in their registration order.
    const char* order[] = {"General Objects",       "PowerUp", "BrickStyleSheet",    "Sequences", "Brick Info",
                           "Background Definition", "Rounds",  "Particle Generators"};
    CFileListList& lists = GetFileListList();
    int last = -1;
    for (const char* name : order) {
        int found = -1;
        for (int i = 0; i < lists.GetCount(); ++i) {
            if (CJString(lists.GetItemName(i)).Compare(CJString(name)) == 0) {
                found = i;
                break;
            }
        }
        if (found <= last) {
            std::fprintf(stderr, "list %s at %d after %d\n", name, found, last);
            Fail("list order", found);
        }
        last = found;
    }

    Check(game->IsFeatureEnabled("Browsers"), "features on without the credits file");
    Check(!IsVorpellEdition(), "this edition");
    // The start-up ends in the main menu (without rounds there is no attract round behind it).
    Check(game->IsInMainMenu() && GetCurrentMainMenu() != nullptr, "the start-up opens the main menu");
    Check(game->IsWindowShowing(0), "the main menu is on the screen");
    GetCurrentMainMenu()->Close();
    game->SetMenuStateForTesting(CCaromble::kOtherMenu);

    // Menu state 2 leaves the playfield alone; playing steps it.
    CPlayfield* playfield = game->GetPlayfield();
    Check(playfield != nullptr && GetPlayfield() == playfield, "the game owns the playfield");
    const float clock = playfield->m_LevelTime;
    for (int i = 0; i < 10; ++i)
        game->Update(1.0f / 60.0f);
    Check(playfield->m_LevelTime == clock, "menu state 2 stepped the playfield");
    game->SetMenuStateForTesting(CCaromble::kPlaying);
    game->Update(1.0f / 60.0f);
    Check(playfield->m_LevelTime > clock || playfield->m_GameOver, "playing did not step the playfield");
    game->SetMenuStateForTesting(CCaromble::kOtherMenu);

    // The level title: two copies of the text, entering 99 pixels right of its print position, one pixel a step
    // while playing.
    game->SetLevelTitle();
    const CJString once(" Level 1 of 0: Round with no name - ");
    CJString twice = once;
    twice.Append(once);
    Check(game->GetLevelTitle().Compare(twice) == 0, "level title text");
    Check(game->GetLevelTitlePosition() == -99, "level title start", game->GetLevelTitlePosition());
    Check(game->GetLevelTitleWidth() > 0, "level title width");

    // The numbers go right-aligned to x 780 and the title stays inside its box (661, 360, 119 by 60).
    playfield->m_LevelTime = 125.5f;
    CFrame board;
    board.AllocateAndBuildRows(800, 600, 32);
    board.Clear();
    game->DrawScoreBoard(&board);
    auto inked = [&board](int left, int top, int right, int bottom) {
        int count = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                count += board.GetRow(y)[x * 4] | board.GetRow(y)[x * 4 + 1] | board.GetRow(y)[x * 4 + 2] ? 1 : 0;
        return count;
    };
    Check(inked(600, 195, 781, 235) > 0, "the time and score are drawn");
    Check(inked(781, 195, 800, 360) == 0, "numbers end at their right edge");
    Check(inked(661, 360, 780, 420) > 0, "the title is drawn in its box");
    // The title enters at the right, 99 pixels past its print position, so the box's right edge cuts it.
    Check(inked(781, 380, 800, 418) == 0, "the title is clipped to its box", inked(781, 380, 800, 418));
    Check(inked(0, 360, 640, 418) == 0, "nothing of the title left of its box");
    game->SetMenuStateForTesting(CCaromble::kPlaying);
    game->Update(1.0f / 60.0f);
    Check(game->GetLevelTitlePosition() == -98, "level title scroll", game->GetLevelTitlePosition());
    game->SetMenuStateForTesting(CCaromble::kOtherMenu);
    game->Update(1.0f / 60.0f);
    Check(game->GetLevelTitlePosition() == -98, "the title stands still outside play");

    // F5 alone does nothing; with Shift the detail level runs 2, 1, 0, 2 and is written to the settings.
    Check(game->GetBackgroundDetailLevel() == 2, "detail level from the settings", game->GetBackgroundDetailLevel());
    game->OnCharacterTyped(2);
    Check(game->GetBackgroundDetailLevel() == 2, "F5 without Shift");
    GetKeyboard().OnKeyDown(42);
    const int expected[] = {1, 0, 2};
    for (int level : expected) {
        game->OnCharacterTyped(2);
        Check(game->GetBackgroundDetailLevel() == level, "F5 with Shift", game->GetBackgroundDetailLevel());
    }
    GetKeyboard().OnKeyUp(42);

    // Typed keys reach the game through the window toolkit's root screen window, which the start-up made.
    Check(game->GetScreenWindow() != nullptr, "the start-up made the root screen window");
    const CIntRect& bannerArea = GetScreenBannerInstance().GetArea();
    Check(bannerArea.left == playfield->m_ViewBounds.left && bannerArea.right == playfield->m_ViewBounds.right &&
              bannerArea.bottom == playfield->m_ViewBounds.bottom,
          "the screen banner covers the playfield's area");
    GetKeyboard().OnKeyDown(42);
    GetKeyboard().PutTypedChar(2);
    game->Update(1.0f / 60.0f);
    GetKeyboard().OnKeyUp(42);
    Check(game->GetBackgroundDetailLevel() == 1, "typed F5 with Shift", game->GetBackgroundDetailLevel());

    // The start-up registered the typed codes on the keyboard: "wdog" switches performance monitoring on, and
    // then the table's keys are the game's.
    Check(!game->OnCharacterTyped(15), "Page Down is nobody's while monitoring is off");
    for (char c : std::string("WDog"))
        GetKeyboard().PutTypedChar(c);
    UpdatePerformanceMonitors();
    Check(IsProfilingOn(), "typing wdog switches performance monitoring on");
    Check(game->OnCharacterTyped(15), "Page Down moves the table's cursor");
    for (char c : std::string("wdog"))
        GetKeyboard().PutTypedChar(c);
    UpdatePerformanceMonitors();
    Check(!IsProfilingOn(), "typing wdog again switches it off");

    // F10 writes numbered screenshots into the working folder; 100 follows 00 to 99.
    game->Present();
    game->OnCharacterTyped(25);
    Check(std::filesystem::exists("Caromble Screen Shot 00.TGA"), "first screenshot");
    for (int i = 1; i < 100; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "Caromble Screen Shot %02d.TGA", i);
        std::fclose(std::fopen(name, "wb"));
    }
    game->OnCharacterTyped(25);
    Check(std::filesystem::exists("Caromble Screen Shot 100.TGA"), "screenshot after 99");
    Check(std::filesystem::file_size("Caromble Screen Shot 00.TGA") > 18, "screenshot has a picture");

    // A window opened on the game is drawn into the play screen over what the game drew there.
    Check(!game->IsWindowShowing(0), "no window at start-up");
    auto* box = new CJMessageBox(nullptr, CJString("Title"), CJString("A message"));
    game->OpenWindow(box, true);
    Check(game->IsWindowShowing(0), "the opened window shows");
    CFrame* screen = game->GetScreenFrame();
    const CIntRect& boxRect = box->GetScreenRect();
    Check(boxRect.left == (screen->GetWidth() - box->GetWidth()) / 2, "a modal window opens centred", boxRect.left);
    screen->FillRect(boxRect, CColor(0, 0, 0, 255));
    game->DrawWindows();
    int drawn = 0;
    for (int y = boxRect.top; y < boxRect.bottom; ++y)
        for (int x = boxRect.left; x < boxRect.right; ++x)
            drawn += (screen->GetPixelValue(x, y) & 0xFFFFFF) != 0 ? 1 : 0;
    Check(drawn > boxRect.Width() * boxRect.Height() / 4, "the window is drawn", drawn);
    box->Close();
    Check(!game->IsWindowShowing(0), "the closed window is gone");

    // Unpaired ends leave the busy depth at zero.
    game->EndBusy();
    Check(game->GetBusyDepth() == 0, "busy depth after an unpaired end", game->GetBusyDepth());
    game->BeginBusy();
    game->BeginBusy();
    game->EndBusy();
    Check(game->GetBusyDepth() == 1, "nested busy");
    game->EndBusy();
    Check(game->GetBusyDepth() == 0, "busy closed");
    std::_Exit(0);
}

void RunShippedChecks(const std::string& folder) {
    CCaromble* game = StartGameIn(folder, true, "Vorpell Test");
    // Out of the main menu, whose background picture the test data lack.
    if (GetCurrentMainMenu())
        GetCurrentMainMenu()->Close();
    game->SetMenuStateForTesting(CCaromble::kOtherMenu);
    Check(!game->IsFeatureEnabled("Browsers"), "features off with the credits file");
    Check(!game->IsFeatureEnabled("Edit Asset"), "every feature off with the credits file");
    // The other edition names its screenshots after itself.
    Check(IsVorpellEdition(), "edition from the application name");
    Check(GetDistributionChannelName().Compare(CJString("UNKNOWN")) == 0, "no distribution channel");
    game->Present();
    game->OnCharacterTyped(25);
    Check(std::filesystem::exists("Vorpell Screen Shot 00.TGA"), "edition's screenshot name");
    std::_Exit(0);
}

// The localisation table of a developer's copy (no credits file) grows by the texts it lacks: those the start-up
// translates before the game is built (the options menu's "&Sound Options") and those met afterwards. A player's
// copy keeps its table as it is.
void RunLocalisationTableChecks(const std::string& folder, bool developer) {
    const std::string original = "ENGLISH: Options[END]\r\nLOCALIZED: Options[END]\r\n\r\n";
    std::error_code error;
    std::filesystem::create_directories(folder + "/Data", error);
    std::FILE* table = std::fopen((folder + "/Data/Local.txt").c_str(), "wb");
    Check(table != nullptr, "writing the table");
    std::fputs(original.c_str(), table);
    std::fclose(table);
    CCaromble* game = StartGameIn(folder, !developer);
    Check(game->IsFeatureEnabled("Edit Asset") == developer, "the copy is the kind the test made");
    CJString later("A Text Met After The Start");
    LocalizeString(later);
    std::ifstream in("Data/Local.txt", std::ios::binary);
    const std::string grown((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!developer) {
        Check(grown == original, "a player's copy keeps its table", static_cast<long>(grown.size()));
        std::_Exit(0);
    }
    Check(grown.compare(0, original.size(), original) == 0, "the table is appended to, not changed");
    Check(grown.find("ENGLISH: &Sound Options[END]\r\nLOCALIZED: &Sound Options[END]\r\n\r\n") != std::string::npos,
          "a text the start-up translated is appended");
    Check(grown.find("ENGLISH: A Text Met After The Start[END]\r\n") != std::string::npos,
          "a text met after the start is appended");
    std::_Exit(0);
}

// A 16-bit game in a window on a 32-bit desktop draws its picture at 16 bits, as a 16-bit screen would, and
// widens it as it presents it: a translucent sprite converted to 16 bits is blended there, not pasted solid.
void RunSixteenBitWindowChecks(const std::string& folder) {
    CCaromble* game = StartGameIn(folder, false, "Caromble Test", "Screen Bit Depth=16\r\n");
    CScreenFrame& screen = ::GetScreenFrame();
    Check(GetGameBitDepth() == 16, "the game's depth", GetGameBitDepth());
    Check(screen.GetBitDepth() == 32, "the window keeps the desktop's depth", screen.GetBitDepth());
    CDirtyRectFrame* picture = game->GetScreenFrame();
    Check(picture->GetBitDepth() == 16, "the picture is drawn at the game's depth", picture->GetBitDepth());

    // A strip of a flyer's halo: its colour at alpha 100.
    CFrame halo;
    halo.AllocateAndBuildRows(8, 1, 32);
    for (int x = 0; x < 8; ++x) {
        uint8_t* p = halo.GetRow(0) + 4 * x;
        p[0] = 255;
        p[1] = 200;
        p[2] = 150;
        p[3] = 100;
    }
    ChangeFrameBitDepth(halo, 16, false);
    CIntRect place;
    place.Set(40, 40, 48, 41);
    picture->FillRect(place, CColor(22, 12, 49, 255));
    picture->BlitAt(&halo, 40, 40, GetBlitTrans());
    screen.Lock();
    picture->PresentTo(&screen, GetBlitNormal());
    screen.Unlock();
    for (int x = 40; x < 48; ++x) {
        const int red = static_cast<int>((screen.GetPixelValue(x, 40) >> 16) & 0xFF);
        Check(red > 50 && red < 100, "the halo is blended over the picture", red);
    }
    std::_Exit(0);
}

} // namespace

TEST(CarombleTest, StartUpKeysAndMenuStates) {
    CTestFolder folder;
    EXPECT_EXIT(RunStartupChecks(folder.GetPath()), ::testing::ExitedWithCode(0), "");
}

TEST(CarombleTest, AShippedInstallationTurnsTheFeaturesOffAndTheOtherEditionNamesItsShots) {
    CTestFolder folder;
    EXPECT_EXIT(RunShippedChecks(folder.GetPath()), ::testing::ExitedWithCode(0), "");
}

TEST(CarombleTest, ADevelopersCopyAppendsTheTextsItsTableLacksAndAPlayersCopyKeepsItsTable) {
    for (const bool developer : {true, false}) {
        SCOPED_TRACE(developer ? "a developer's copy" : "a player's copy");
        CTestFolder folder;
        EXPECT_EXIT(RunLocalisationTableChecks(folder.GetPath(), developer), ::testing::ExitedWithCode(0), "");
    }
}

TEST(CarombleTest, ASixteenBitGameInATrueColourWindowBlendsItsSoftEdges) {
    CTestFolder folder;
    EXPECT_EXIT(RunSixteenBitWindowChecks(folder.GetPath()), ::testing::ExitedWithCode(0), "");
}

TEST(CarombleTest, DetailLevelsCycleDownwardsAndWrap) {
    EXPECT_EQ(NextBackgroundDetailLevel(2), 1);
    EXPECT_EQ(NextBackgroundDetailLevel(1), 0);
    EXPECT_EQ(NextBackgroundDetailLevel(0), 2);
}

TEST(CarombleTest, TheVersionLineNamesTheChannelOnlyWhenThereIsOne) {
    EXPECT_STREQ(ComposeVersionLine(CJString("1.2"), CJString("Retail")).GetText(), "Version 1.2 - Retail");
    EXPECT_STREQ(ComposeVersionLine(CJString("1.2"), CJString()).GetText(), "Version 1.2");
}

TEST(CarombleTest, TheDistributionChannelIsTheStartUpRecordsFourthField) {
    const CHostStartupInfo* previous = GetHostStartupInfo();
    static const CHostStartupInfo named{"Caromble", kHostStartupInfoTag, "", "Retail Box"};
    static const CHostStartupInfo empty{"Caromble", kHostStartupInfoTag, "", ""};
    static const CHostStartupInfo none{"Caromble", kHostStartupInfoTag, ""};
    SetHostStartupInfo(&named);
    EXPECT_STREQ(GetDistributionChannelName().GetText(), "Retail Box");
    for (const CHostStartupInfo* info : {&empty, &none, static_cast<const CHostStartupInfo*>(nullptr)}) {
        SetHostStartupInfo(info);
        EXPECT_STREQ(GetDistributionChannelName().GetText(), "UNKNOWN");
    }
    SetHostStartupInfo(previous);
}
