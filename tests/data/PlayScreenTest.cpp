// The game started over the bundled data, with what its rounds show and run checked on the play screen: the
// particle systems that bricks run reach the screen (the embers of the "Ember Fountain" bricks once stayed
// invisible); a round whose script makes the mascot cheer plays headless to the end of its time, the object editor
// offers that action and makes it with its default animation, and a round from outside that names an animation
// the game lacks is refused by name (the default animation was missing, and each of these ended the game). The
// performance monitors' table that "wdog" shows has its lines apart and on the screen, the longest name's too.
#include "engine/app/Keyboard.h"
#include "engine/editors/ObjectEditor.h"
#include "engine/editors/PObjectPropertyEditor.h"
#include "engine/frames/Frame.h"
#include "engine/frames/FrameOverlay.h"
#include "engine/frames/FrameOverlayOptions.h"
#include "engine/frames/ProxyFrame.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/PerformanceMonitor.h"
#include "engine/object/Random.h"
#include "engine/shapes/Font.h"
#include "engine/shapes/FontList.h"
#include "engine/ui/JComboBox.h"
#include "engine/ui/ScreenBanner.h"
#include "engine/ui/ScreenWindow.h"
#include "game/app/Autopilot.h"
#include "game/app/Caromble.h"
#include "game/app/HeadlessRun.h"
#include "game/app/TypedCodes.h"
#include "game/bricks/BrickBase.h"
#include "game/bricks/BrickLayer.h"
#include "game/bricks/LevelList.h"
#include "game/hud/Mascot.h"
#include "game/hud/ZuzEZivadoDisplay.h"
#include "game/menus/CarombleMainMenu.h"
#include "game/menus/MenuPage.h"
#include "game/menus/NewGameMenu.h"
#include "game/play/LayeredSprite.h"
#include "game/play/PlayScreenTexts.h"
#include "game/play/Playfield.h"
#include "game/plugins/BrickPlugInParticleSystem.h"
#include "game/plugins/BrickPlugInTrigger.h"
#include "game/progress/RoundSet.h"
#include "game/progress/Stats.h"
#include "game/scenery/ParticleSystem.h"
#include "game/script/ActionPlaySound.h"
#include "tests/data/InProcessGame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace in_process_game;

// Runs the body in a child process over a folder of its own (the game mounts its data once per process) and
// hands back what it recorded.
template <class Body>
std::map<std::string, long> RunInChild(const char* variable, const char* prefix, Body body, std::string& text) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string folder = ChildGameFolder(variable, prefix);
    EXPECT_FALSE(folder.empty());
    EXPECT_EXIT(body(folder), ::testing::ExitedWithCode(0), "");
    std::map<std::string, long> results = ReadResults(folder + "/" + kResultFile, text);
    EXPECT_EQ(text.find("failed"), std::string::npos) << text;
    EXPECT_EQ(TextsTheGameAppended(folder), "") << "data/Local.txt lacks these texts";
    unsetenv(variable);
    std::error_code error;
    fs::remove_all(folder, error);
    return results;
}

// An ember: a lit, orange pixel.
bool IsEmber(const CColor& colour) {
    return colour.m_Red >= 150 && colour.m_Green >= 40 && colour.m_Green + 30 <= colour.m_Red &&
           colour.m_Blue + 60 <= colour.m_Green + 40;
}

// Round 10 of the bundled round set ("Heart") has three "Ember Fountain" bricks. With the ball held, the play screen
// is drawn before the fountains have emitted and a second later: above each fountain the later picture has
// embers where the first had none.
void WatchTheEmberFountains(const std::string& folder) {
    CCaromble* game = StartGame(folder);
    CPlayfield* playfield = game->GetPlayfield();
    if (GetCurrentMainMenu() != nullptr)
        GetCurrentMainMenu()->Close();
    const int set = GetRoundSetList().Find("Caromble Emberwastes Standard");
    Check(set >= 0, "the bundled round set");
    SetSelectedRoundSetIndex(set);
    // The particles draw from the game's generators: seeded, the picture is the same on every run.
    g_GameRandom.Seed(20261215);
    g_MiscRandom.Seed(1215);
    g_SceneryRandom.Seed(87);
    game->StartNewGame(0, 9, false);
    Check(playfield->m_RoundIndex == 9, "round 10 started", playfield->m_RoundIndex);
    // The round is laid on screen first; the fountains stand, with their own plug-ins, once it is laid.
    for (int step = 0; step < 700 && GetBrickLayer() != nullptr && GetBrickLayer()->IsActive(); ++step)
        game->Update(1.0f / 60.0f);
    Check(GetBrickLayer() == nullptr || !GetBrickLayer()->IsActive(), "round 10 laid");
    const auto draw = [&](CFrame& picture) {
        picture.AllocateAndBuildRows(800, 600, 32);
        picture.Fill(CColor(0, 0, 0, 255));
        playfield->Draw(&picture);
    };
    std::vector<CBrickBase*> fountains;
    CSpriteList& bricks = playfield->GetBricks();
    for (size_t i = 0; i < bricks.GetCount(); ++i)
        if (CBrickBase* brick = bricks.GetAt(i) != nullptr ? GetBrickOfSprite(bricks.GetAt(i)) : nullptr)
            if (brick->FindPlugInOfClass(CBrickPlugInParticleSystem::SGetClassInfo()) != nullptr)
                fountains.push_back(brick);
    Record("fountains", static_cast<long>(fountains.size()));
    CFrame before;
    draw(before);
    for (int step = 0; step < 60; ++step)
        game->Update(1.0f / 60.0f);
    CFrame after;
    draw(after);
    long live = 0;
    for (size_t f = 0; f < fountains.size(); ++f) {
        auto* plugIn = static_cast<CBrickPlugInParticleSystem*>(
            fountains[f]->FindPlugInOfClass(CBrickPlugInParticleSystem::SGetClassInfo()));
        if (CParticleSystem* running = plugIn->GetRunningCopy())
            live += running->GetLiveCount();
        // The embers rise from the brick: the box above it, clear of the brick itself.
        const CFPoint at = fountains[f]->GetSprite()->m_Position;
        long embers = 0, already = 0;
        for (int y = static_cast<int>(at.y) - 40; y < static_cast<int>(at.y) - 10; ++y)
            for (int x = static_cast<int>(at.x) - 20; x <= static_cast<int>(at.x) + 20; ++x) {
                CColor was, is;
                if (!before.GetPixelColor(x, y, was) || !after.GetPixelColor(x, y, is))
                    continue;
                already += IsEmber(was);
                embers += IsEmber(is) && !IsEmber(was);
            }
        Record(("embers above fountain " + std::to_string(f)).c_str(), embers);
        Record(("ember-coloured before, fountain " + std::to_string(f)).c_str(), already);
    }
    Record("live particles", live);
    std::_Exit(0);
}

// A round of a player's: a wall of bricks and a steel brick whose script makes the mascot cheer every second,
// with the animation it names (none: the action's default).
std::string CheerRound(const std::string& animationLine) {
    std::string bricks;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 14; ++column)
            bricks += "\t\tBrick=CBrickNormal\n\t\t{\n\t\t\tBrick Position=" + std::to_string(45 + 40 * column) + "," +
                      std::to_string(100 + 24 * row) + "\n\t\t\tStyle Sheet=Normal\n\t\t}\n";
    std::string text = "CBrickLayout\n{\n\tDisplay Name=Cheer\n\tBricks=Array\n\t{\n" + bricks +
                       "\t\tBrick=CBrickNearlyIndestructible\n\t\t{\n\t\t\tBrick Position=300,40\n"
                       "\t\t\tStyle Sheet=Indestructible\n\t\t\tPlugIns=CBrickPlugInSimultaneous\n\t\t\t{\n"
                       "\t\t\t\tSimultaneous PlugIns=Array\n\t\t\t\t{\n"
                       "\t\t\t\t\tSimultaneous PlugIn=CBrickPlugInTriggerActionEveryXSeconds\n\t\t\t\t\t{\n"
                       "\t\t\t\t\t\tTime To Wait=1\n"
                       "\t\t\t\t\t\tAction=CActionPlayMascotAnimationForAchieveLevelSpecificGoal\n"
                       "\t\t\t\t\t\t{\n" +
                       animationLine + "\t\t\t\t\t\t}\n\t\t\t\t\t}\n\t\t\t\t}\n\t\t\t}\n\t\t}\n\t}\n}\n";
    std::string lines;
    for (char c : text)
        lines += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return lines;
}

void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// The mascot's animation now, or -1.
int32_t ShownAnimation() {
    CMascot* mascot = GetMascot();
    return mascot != nullptr && mascot->GetQueueLength() > 0 ? mascot->GetQueue().front() : -1;
}

void PlayTheCheerRound(const std::string& folder) {
    // The player's files lie in the game's data folder, beside the bundled ones.
    std::error_code error;
    fs::create_directories(folder + "/Data/Resources", error);
    WriteFile(folder + "/Data/Resources/Cheer.Caromble", CheerRound(""));
    WriteFile(folder + "/Data/Resources/Strange Cheer.Caromble",
              CheerRound("\t\t\t\t\t\t\tAnimation=Dancing On The Moon\n"));
    WriteFile(folder + "/Data/Resources/Cheers.CarombleZ",
              "CRoundSetSeparateFiles\r\n{\r\n\tItem Count=1\r\n\tRound=Cheer\r\n}\r\n");
    CCaromble* game = StartGame(folder);
    CPlayfield* playfield = game->GetPlayfield();
    const int goal = GetMascotAnimationArray().Find("Achieve Level Specific Goal");
    Record("goal animation found", goal >= 0);

    // A round naming an animation the game lacks is refused with the file, the property and the name.
    CRoundList& rounds = GetRoundList();
    const int strange = rounds.Find("Strange Cheer");
    Check(strange >= 0, "the strange round is listed");
    Record("strange round refused", rounds.GetAt(strange) == nullptr);
    const std::string refusal = rounds.GetLastError().GetText();
    Record(("refusal: " + refusal + " |").c_str(), 0);
    Record("refusal names the file", refusal.find("Strange Cheer.Caromble") != std::string::npos);
    Record("refusal names the property", refusal.find("Animation") != std::string::npos);
    Record("refusal names the animation", refusal.find("Dancing On The Moon") != std::string::npos);

    // The round plays headless to the end of its time.
    const int set = GetRoundSetList().Find("Cheers");
    Check(set >= 0, "the round set of the cheer");
    SetSelectedRoundSetIndex(set);
    CHeadlessRunOptions options;
    options.m_GameSeconds = 20.0;
    options.m_SecondsPerLevel = 40.0;
    const CHeadlessRunResult result = RunHeadlessGame(game, options);
    Record("headless steps", result.m_Steps);
    Record("headless rounds", result.m_Rounds);
    // Played step by step, the mascot shows the cheer once the script's second has passed.
    game->StartNewGame(0, 0, false);
    CAutopilot pilot(game);
    long cheered = 0;
    for (int step = 0; step < 240 && !playfield->m_GameOver; ++step) {
        pilot.Play();
        cheered += ShownAnimation() == goal ? 1 : 0;
    }
    Record("steps with the cheer shown", cheered);

    // In the object editor, the action list of a "Trigger Action Every X Seconds" plug-in offers the action, and
    // choosing it makes it with the cheer.
    CBrickPlugInTriggerActionEveryXSeconds trigger;
    trigger.SetDefaults();
    CScreenWindow* screen = game->GetScreenWindow();
    CObjectEditor* editor = OpenObjectEditor(screen, &trigger, nullptr, false);
    Check(editor != nullptr, "the object editor opens");
    game->Update(1.0f / 60.0f);
    auto* actions = dynamic_cast<CPObjectPropertyEditor*>(
        FindPropertyEditor(&trigger, CBrickPlugInTriggerActionEveryXSeconds::SGetClassInfo()->FindProperty("Action")));
    Check(actions != nullptr && actions->GetComboBox() != nullptr, "the action list");
    const int offered =
        actions->GetClassList().IndexOfClass(CActionPlayMascotAnimationForAchieveLevelSpecificGoal::SGetClassInfo());
    Record("mascot action offered", offered >= 0);
    if (offered >= 0)
        actions->GetComboBox()->SelectByData(offered, false);
    for (int step = 0; step < 3; ++step)
        game->Update(1.0f / 60.0f);
    auto* chosen = dynamic_cast<CActionPlayMascotAnimationForAchieveLevelSpecificGoal*>(trigger.m_pAction);
    Record("mascot action chosen", chosen != nullptr);
    Record("chosen with the cheer", chosen != nullptr && chosen->m_AnimationIndex == goal);
    if (chosen != nullptr) {
        OpenObjectEditor(screen, chosen, &trigger, true);
        for (int step = 0; step < 3; ++step)
            game->Update(1.0f / 60.0f);
        Record("the action's own page shown", GetCurrentObjectEditor() != nullptr);
    }
    CloseCurrentObjectEditor();
    game->Update(1.0f / 60.0f);
    std::_Exit(0);
}

// A player's round whose name is a million characters long, alone in a round set of its own. The level select
// shows what fits of the name on its line about the round, clear of the status line under it; putting the ball in
// play keeps "Level 1 of 1" at the top of the centre display and "Begin" at its bottom, and the start banner keeps
// to three lines of the play area (the name covered the area, pushed the level line out and ran over the status).
void PlayTheRoundWithTheLongName(const std::string& folder) {
    std::error_code error;
    fs::create_directories(folder + "/Data/Resources", error);
    std::string name;
    name.reserve(1000000 + 16);
    while (name.size() < 1000000)
        name += "Outside Round ";
    name.resize(1000000);
    std::string bricks;
    for (int column = 0; column < 10; ++column)
        bricks += "\t\tBrick=CBrickNormal\r\n\t\t{\r\n\t\t\tBrick Position=" + std::to_string(80 + 50 * column) +
                  ",120\r\n\t\t\tStyle Sheet=Normal\r\n\t\t}\r\n";
    WriteFile(folder + "/Data/Resources/Long Name.Caromble", "CBrickLayout\r\n{\r\n\tDisplay Name=" + name +
                                                                 "\r\n\tBricks=Array\r\n\t{\r\n" + bricks +
                                                                 "\t}\r\n}\r\n");
    WriteFile(folder + "/Data/Resources/Long Names.CarombleZ",
              "CRoundSetSeparateFiles\r\n{\r\n\tItem Count=1\r\n\tRound=Long Name\r\n}\r\n");
    CCaromble* game = StartGame(folder);
    CPlayfield* playfield = game->GetPlayfield();
    const int set = GetRoundSetList().Find("Long Names");
    Check(set >= 0, "the round set of the long name");
    SetSelectedRoundSetIndex(set);
    Check(GetSelectedRoundSet() != nullptr && GetSelectedRoundSet()->GetRoundCount() == 1, "the round loads");

    // The level select, drawn over a few frames: its line about the round holds the name's start on one line.
    Check(GetCurrentMainMenu() != nullptr, "the main menu");
    GetCurrentMainMenu()->SwitchToMenu(new CNewGameMenu(nullptr), true);
    StepAndPresent(game, 3);
    auto* levels = FindWindow<CNewGameMenu>(game->GetScreenWindow());
    Check(levels != nullptr, "the level select opens");
    CFrameOverlayOptions* page = CMenuPage::Get("Level Select");
    auto* line =
        page != nullptr ? dynamic_cast<CFrameOverlayTextOverlay*>(page->FindOverlay(CJString("Level"))) : nullptr;
    auto* status =
        page != nullptr ? dynamic_cast<CFrameOverlayTextOverlay*>(page->FindOverlay(CJString("Status"))) : nullptr;
    Check(line != nullptr && status != nullptr, "the level select's lines about the round");
    CFont* font = GetFontList().GetAt(line->m_Font >= 0 ? line->m_Font : page->m_TextFont);
    Check(font != nullptr, "the font of the line about the round");
    CTextSubstitutionList substitutions;
    substitutions.AddInt(CJString("%s[LevelNumber]"), 1);
    const CJString shownName = levels->FitNameToPage(CJString(name.c_str()), substitutions);
    substitutions.AddString(CJString("%s[LevelName]"), shownName);
    const CJString shown = substitutions.Apply(line->m_Text);
    const int pitch = font->GetAscent() + static_cast<int>(line->m_LineGap);
    const int height = font->DrawTextInWidth(nullptr, 0, 0, shown, static_cast<int>(line->m_Width),
                                             static_cast<int>(line->m_LineGap), kJustifyLeft);
    Record("level select: lines about the round", pitch > 0 ? height / pitch : -1);
    Record("level select: clear of the status line", line->m_BoundsLeft.y + height <= status->m_BoundsLeft.y + 2);
    Record("level select: the name's start shown",
           shownName.GetLength() > 10 && name.compare(0, 10, shownName.Left(10).GetText()) == 0);
    levels->Close();
    StepAndPresent(game, 2);
    if (GetCurrentMainMenu() != nullptr)
        GetCurrentMainMenu()->Close();

    // The round, up to the ball held on the ship.
    game->StartNewGame(0, 0, false);
    CAutopilot player(game);
    for (int step = 0; step < 3000 && player.HeldBall() == nullptr; ++step)
        player.Step(400, false);
    Check(player.HeldBall() != nullptr && playfield->m_RoundIndex == 0, "the ball waits on the ship");
    CZuzEZivadoDisplay* display = GetZuzEZivado();
    Check(display != nullptr && display->GetLineCount() > 0, "the centre display shows the level");
    const int lines = display->GetLineCount();
    const CJString levelLine = FormatLevelLine(1, 1);
    Record("centre display: the level line first", levelLine.Find(display->GetLine(0)) == 0);
    Record("centre display: Begin last", display->GetLine(lines - 1).Compare(g_BeginText) == 0);
    Record("centre display: the name's start second",
           std::string(display->GetLine(1).GetText()).rfind("Outside", 0) == 0 ||
               std::string(display->GetLine(2).GetText()).rfind("Outside", 0) == 0);
    Record("centre display: within its box",
           display->GetTextHeight() <= static_cast<uint32_t>(display->GetBoxSize().y));
    CScreenBanner& banner = GetScreenBannerInstance();
    Record("banner: shown", banner.GetSecondsLeft() > 0.0f);
    Record("banner: lines", banner.GetText().CountLines());
    Record("banner: within a third of the area", banner.GetBox().Height() * 3 <= banner.GetArea().Height());
    Record("banner: cut short", std::string(banner.GetText().GetText()).find("...") != std::string::npos);
    std::_Exit(0);
}

// The rows and columns of a frame that hold ink (a pixel that is not fully transparent).
CIntRect InkOf(CFrame& frame) {
    CIntRect ink{frame.GetWidth(), frame.GetHeight(), 0, 0};
    for (int y = 0; y < frame.GetHeight(); ++y)
        for (int x = 0; x < frame.GetWidth(); ++x)
            if ((frame.GetPixelValue(x, y) >> 24) != 0) {
                ink.left = std::min(ink.left, x);
                ink.top = std::min(ink.top, y);
                ink.right = std::max(ink.right, x + 1);
                ink.bottom = std::max(ink.bottom, y + 1);
            }
    return ink;
}

// The game's process: "wdog" typed on the main menu, the monitors measure some frames, then each line of their
// table is drawn alone, as the game draws it, into a clear frame with room beside the screen, and where its ink
// lies is kept; so is a last line for the monitor with the longest name.
void DrawTheMonitorTable(const std::string& folder) {
    CCaromble* game = StartGame(folder);
    for (char c : std::string("wdog"))
        GetKeyboard().PutTypedChar(c);
    // Frames timed as the main loop times them.
    for (int i = 0; i < 30; ++i) {
        BeginFrameTiming();
        StepAndPresent(game, 1);
        EndFrameTiming();
    }
    Check(IsProfilingOn(), "wdog shows the monitors");
    CFont* font = game->GetReadoutFont();
    const std::vector<CPerformanceTableLine> lines = MakePerformanceTableLines(GetPerformanceTableLineHeight(font));
    Record("lines", static_cast<long>(lines.size()));
    // Drawn with room on either side of the screen, so that what runs off it is seen.
    auto inkOf = [font](const CPerformanceTableLine& line) {
        constexpr int kAside = 400;
        CFrame frame;
        frame.AllocateAndBuildRows(800 + 2 * kAside, 600, 32);
        frame.Fill(CColor(0, 0, 0, 0));
        COffsetClippedProxyFrame screen(&frame);
        screen.SetOffset(-kAside, 0);
        screen.SetClipRect(CIntRect{-kAside, 0, 800 + kAside, 600});
        DrawPerformanceTableLine(&screen, font, line);
        CIntRect ink = InkOf(frame);
        ink.left -= kAside;
        ink.right -= kAside;
        return ink;
    };
    CIntRect previous{0, 0, 0, 0};
    int overlaps = 0;
    int outside = 0;
    for (const CPerformanceTableLine& line : lines) {
        const CIntRect ink = inkOf(line);
        Check(ink.right > ink.left, "a line shows");
        overlaps += ink.top < previous.bottom ? 1 : 0;
        outside += ink.left < 0 || ink.right > 800 || ink.top < 0 || ink.bottom > 600 ? 1 : 0;
        previous = ink;
    }
    Record("overlapping lines", overlaps);
    Record("lines off the screen", outside);
    // The longest name of all the monitors, marked isolated and selected, with the widest times.
    CPerformanceMonitorList& monitors = GetPerformanceMonitorList();
    CJString longest;
    for (int i = 0; i < monitors.GetCount(); ++i)
        if (std::strlen(monitors.GetAt(i)->GetName()) > static_cast<size_t>(longest.GetLength()))
            longest = monitors.GetAt(i)->GetName();
    Record("longest name's length", longest.GetLength());
    longest += "*=";
    const CIntRect ink = inkOf(CPerformanceTableLine{570, longest, CJString("999.9, 100.0%, 100.0%")});
    Record("longest line on the screen", ink.left >= 0 && ink.right <= 800 && ink.bottom <= 600 ? 1 : 0);
    std::_Exit(0);
}

} // namespace

TEST(PlayScreen, TheMonitorTableOfWdogHasItsLinesApartAndOnTheScreen) {
    std::string text;
    const std::map<std::string, long> results =
        RunInChild("CAROMBLE_MONITOR_TABLE_FOLDER", "caromble-monitor-table", DrawTheMonitorTable, text);
    EXPECT_GT(results.count("lines") ? results.at("lines") : 0, 10) << text;
    EXPECT_EQ(results.count("overlapping lines") ? results.at("overlapping lines") : -1, 0) << text;
    EXPECT_EQ(results.count("lines off the screen") ? results.at("lines off the screen") : -1, 0) << text;
    EXPECT_GT(results.count("longest name's length") ? results.at("longest name's length") : 0, 40) << text;
    EXPECT_EQ(results.count("longest line on the screen") ? results.at("longest line on the screen") : 0, 1) << text;
}

TEST(PlayScreen, TheEmberFountainsOfTheBundledRoundTenShowTheirEmbers) {
    std::string text;
    std::map<std::string, long> results =
        RunInChild("CAROMBLE_EMBERS_FOLDER", "caromble-embers", WatchTheEmberFountains, text);
    SCOPED_TRACE(text);
    ASSERT_EQ(results["fountains"], 3);
    EXPECT_GT(results["live particles"], 30);
    for (int fountain = 0; fountain < 3; ++fountain) {
        const std::string at = std::to_string(fountain);
        // The fountains started as the round was laid: a few embers may already stand in the box.
        EXPECT_LE(results["ember-coloured before, fountain " + at], 5) << "the box above the brick starts nearly clear";
        EXPECT_GE(results["embers above fountain " + at], 10) << at;
    }
}

TEST(PlayScreen, ARoundWhoseScriptMakesTheMascotCheerPlaysAndTheEditorOffersTheAction) {
    std::string text;
    std::map<std::string, long> results =
        RunInChild("CAROMBLE_CHEER_FOLDER", "caromble-cheer", PlayTheCheerRound, text);
    SCOPED_TRACE(text);
    for (const char* yes :
         {"goal animation found", "strange round refused", "refusal names the file", "refusal names the property",
          "refusal names the animation", "headless rounds", "mascot action offered", "mascot action chosen",
          "chosen with the cheer", "the action's own page shown"})
        EXPECT_EQ(results[yes], 1) << yes;
    EXPECT_EQ(results["headless steps"], 20 * 60) << "the whole game time played";
    EXPECT_GT(results["steps with the cheer shown"], 0);
}

TEST(PlayScreen, AnOutsideRoundsNameOfAMillionCharactersShowsWhatFitsAndKeepsTheLinesAroundIt) {
    std::string text;
    std::map<std::string, long> results =
        RunInChild("CAROMBLE_LONG_NAME_FOLDER", "caromble-long-name", PlayTheRoundWithTheLongName, text);
    SCOPED_TRACE(text);
    EXPECT_EQ(results["level select: lines about the round"], 1);
    for (const char* yes : {"level select: clear of the status line", "level select: the name's start shown",
                            "centre display: the level line first", "centre display: Begin last",
                            "centre display: the name's start second", "centre display: within its box",
                            "banner: shown", "banner: within a third of the area", "banner: cut short"})
        EXPECT_EQ(results[yes], 1) << yes;
    EXPECT_GE(results["banner: lines"], 1);
    EXPECT_LE(results["banner: lines"], 3);
}
