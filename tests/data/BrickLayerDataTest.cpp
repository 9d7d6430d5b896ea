// The brick layer over the bundled data, in the game's own process. Every round of both bundled round sets is laid
// on screen by one of the effects of the general object "Brick Layers": its bricks are hidden as the round starts,
// come into view over the next steps and all stand as the round left them (the same as with "Skip Brick Layer")
// when laying ends, which puts the ball on the ship. Enter, space and the launch button stop the laying, the typed
// code names the last effect, and the level editor shows its round without laying it. A data object may choose the
// plotter as the "Brick Layer": its four pictures are in the data, and it lays the round's hidden bricks one by one,
// or shows all it had still to lay at once when it is stopped or skipped.
#include "engine/frames/Frame.h"
#include "engine/frames/Sequence.h"
#include "engine/frames/SequenceList.h"
#include "engine/object/ArrayProperties.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/FunctionCommandRegistry.h"
#include "engine/object/Random.h"
#include "game/bricks/BrickBase.h"
#include "game/bricks/BrickLayer.h"
#include "game/bricks/BrickLayout.h"
#include "game/editor/BrickLayoutEditorWindow.h"
#include "game/hud/ZuzEZivadoDisplay.h"
#include "game/menus/CarombleMainMenu.h"
#include "game/play/Playfield.h"
#include "game/progress/RoundSet.h"
#include "game/progress/Stats.h"
#include "game/scenery/BackgroundDefinition.h"
#include "tests/data/InProcessGame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

using namespace in_process_game;

namespace {

// Where the ship waits while nothing is played.
constexpr int kAside = 0;
// A round is laid in a couple of seconds: far fewer steps than this.
constexpr long kLayingStepLimit = 180;
const char* const kEffects[] = {"Rain", "Ripple", "Pincer", "Burst", "Whirl"};

bool IsLaying(CPlayfield* playfield) {
    return playfield->GetLevelState();
}

// How much of the bricks shows: the sum of the visible sprites' opacities.
float ShownAmount(CPlayfield* playfield) {
    float shown = 0.0f;
    CSpriteList& bricks = playfield->GetBricks();
    for (size_t i = 0; i < bricks.GetCount(); ++i)
        if (CSprite* sprite = bricks.GetAt(i); sprite != nullptr && !sprite->IsDead() && sprite->IsVisible())
            shown += sprite->GetAlpha();
    return shown;
}

// Which bricks show, and where, in the order of the bricks list.
std::vector<std::string> Standing(CPlayfield* playfield) {
    std::vector<std::string> standing;
    CSpriteList& bricks = playfield->GetBricks();
    for (size_t i = 0; i < bricks.GetCount(); ++i) {
        CSprite* sprite = bricks.GetAt(i);
        if (sprite == nullptr || sprite->IsDead())
            continue;
        char text[96];
        std::snprintf(text, sizeof text, "%d %.0f %.0f %.2f", sprite->IsVisible() ? 1 : 0,
                      static_cast<double>(sprite->m_Position.x), static_cast<double>(sprite->m_Position.y),
                      sprite->IsVisible() ? static_cast<double>(sprite->GetAlpha()) : 0.0);
        standing.push_back(text);
    }
    return standing;
}

void Type(const char* text) {
    for (const char* c = text; *c != '\0'; ++c)
        GetFunctionCommandRegistry().OnTypedChar(static_cast<unsigned char>(*c));
}

// Whether the centre display shows the text, which it may have wrapped over several lines.
bool CentreDisplayShows(const CJString& text) {
    CZuzEZivadoDisplay* display = GetZuzEZivado();
    std::string shown;
    for (int i = 0; display != nullptr && i < display->GetLineCount(); ++i)
        shown += std::string(" ") + display->GetLine(i).GetText();
    return !text.IsEmpty() && (shown + " ").find(std::string(" ") + text.GetText() + " ") != std::string::npos;
}

// The effect named last, without its number ("3: Rain" gives "Rain"); empty unless it came from "Brick Layers".
std::string EffectOfGeneralObject() {
    const std::string name = GetBrickLayerEffectName().GetText();
    const size_t colon = name.find(": ");
    if (colon == std::string::npos || colon == 0 || name.find_first_not_of("0123456789") != colon)
        return "";
    return name.substr(colon + 2);
}

// A new game at the round; the seed makes the round's own random plays the same every time.
void StartRound(CCaromble* game, int round) {
    g_GameRandom.Seed(4711 + static_cast<uint32_t>(round));
    g_MiscRandom.Seed(1147);
    game->StartNewGame(1, round, false);
}

// Every round of the round set, once shown at once ("Skip Brick Layer") and once laid.
void LayEveryRound(CCaromble* game, CAutopilot& player, const char* setName, std::set<std::string>& effectsSeen) {
    CPlayfield* playfield = game->GetPlayfield();
    const int set = GetRoundSetList().Find(setName);
    Check(set >= 0, setName);
    SetSelectedRoundSetIndex(set);
    const int rounds = GetRoundSetList().GetAt(set)->GetRoundCount();
    Check(rounds > 0, "the round set has rounds", set);
    long longest = 0;
    for (int round = 0; round < rounds; ++round) {
        StartRound(game, round);
        CBrickLayout* level = playfield->GetCurrentRound();
        Check(level != nullptr && playfield->m_RoundIndex == round, "the round starts", round);
        Check(IsLaying(playfield), "the round is laid", round);
        Check(!EffectOfGeneralObject().empty(), "the effect comes from the general object \"Brick Layers\"", round);
        // "Skip Brick Layer": the whole round shows after the first step, with the ball on the ship.
        level->m_SkipBrickLayer = true;
        StartRound(game, round);
        player.Step(kAside, false);
        level->m_SkipBrickLayer = false;
        Check(!IsLaying(playfield) && player.HeldBall() != nullptr, "a skipped round shows at once", round);
        const std::vector<std::string> whole = Standing(playfield);
        const auto shownWhole = static_cast<float>(
            std::count_if(whole.begin(), whole.end(), [](const std::string& each) { return each[0] == '1'; }));

        StartRound(game, round);
        const std::string effect = EffectOfGeneralObject();
        Check(std::find(std::begin(kEffects), std::end(kEffects), effect) != std::end(kEffects),
              "the effect is one of the five", round);
        effectsSeen.insert(effect);
        Check(ShownAmount(playfield) == 0.0f, "every brick is hidden as the round starts", round);
        Check(player.HeldBall() == nullptr && playfield->GetBalls().GetCount() == 0, "no ball while laying", round);
        long steps = 0;
        bool partly = false;
        float before = 0.0f;
        bool grew = false;
        while (IsLaying(playfield) && steps < kLayingStepLimit) {
            player.Step(kAside, false);
            ++steps;
            const float shown = ShownAmount(playfield);
            grew = grew || shown > before;
            before = shown;
            if (IsLaying(playfield) && shown > 0.0f && shown < shownWhole - 0.5f)
                partly = true;
        }
        Check(!IsLaying(playfield), "laying ends within the step limit", round);
        Check(grew && partly, "the bricks come into view over several steps", round);
        Check(player.HeldBall() != nullptr, "the ball is put on the ship when laying ends", round);
        Check(Standing(playfield) == whole, "the laid round stands as the skipped one", round);
        longest = std::max(longest, steps);
    }
    Record((std::string("longest laying in steps, ") + setName).c_str(), longest);
}

// The game's process for the arms kind, the data's own "Brick Layer".
void LayTheBundledRounds(const std::string& folder) {
    CCaromble* game = StartGame(folder);
    CPlayfield* playfield = game->GetPlayfield();
    Check(dynamic_cast<CBrickLayerArms*>(GetBrickLayer()) != nullptr, "the data's brick layer lays with arms");
    if (GetCurrentMainMenu() != nullptr)
        GetCurrentMainMenu()->Close();
    GetStats()->GetCurrentPlayer()->m_Name = "Tester";
    CAutopilot player(game);
    std::set<std::string> effectsSeen;
    for (const char* set : {"Caromble Emberwastes Standard", "Caromble Showcase"})
        LayEveryRound(game, player, set, effectsSeen);
    Record("effects seen", static_cast<long>(effectsSeen.size()));

    // The typed code names the effect the last round was laid with; while its display is on, a round's start and
    // its ball put into play name their effect too.
    Type("tilesetterlabl");
    Check(CentreDisplayShows(CJString("Last Brick Layer Was")) && CentreDisplayShows(GetBrickLayerEffectName()),
          "the typed code shows the last effect");
    SetSelectedRoundSetIndex(GetRoundSetList().Find("Caromble Emberwastes Standard"));
    StartRound(game, 0);
    Check(CentreDisplayShows(CJString("Brick Layer Effect")) && CentreDisplayShows(GetBrickLayerEffectName()),
          "the round's start names its effect");
    while (IsLaying(playfield) && player.m_Steps < 100000)
        player.Step(kAside, false);
    Check(CentreDisplayShows(CJString("Begin")) && CentreDisplayShows(GetBrickLayerEffectName()),
          "the ball put into play names the effect");
    Type("tilesetterlabl");

    // Enter and space stop the laying: the round shows whole, the ball waits on the ship.
    for (int key : {13, 32}) {
        StartRound(game, 0);
        for (int i = 0; i < 10; ++i)
            player.Step(kAside, false);
        Check(IsLaying(playfield), "the round is being laid", key);
        game->OnCharacterTyped(key);
        Check(!IsLaying(playfield) && player.HeldBall() != nullptr, "the key stops the laying", key);
        Check(ShownAmount(playfield) == static_cast<float>(Standing(playfield).size()), "the whole round shows", key);
    }
    // So does a press of the launch button; the ball then waits for the next.
    StartRound(game, 0);
    for (int i = 0; i < 10; ++i)
        player.Step(kAside, false);
    player.Step(kAside, true);
    Check(!IsLaying(playfield) && player.HeldBall() != nullptr, "the launch button stops the laying");
    player.Step(kAside, false);
    Record("ball still held after the press that stopped the laying", player.HeldBall() != nullptr);

    // The level editor shows its round at once; its test play lays the round and ends with the ball in play.
    OpenLevelEditor();
    Check(GetCurrentLevelEditor() != nullptr, "the level editor opens");
    for (int i = 0; i < 5; ++i)
        game->Update(1.0f / 60.0f);
    Check(!IsLaying(playfield), "nothing is laid under the editor");
    Check(ShownAmount(playfield) == static_cast<float>(Standing(playfield).size()) && ShownAmount(playfield) > 0.0f,
          "the editor shows every brick of its round");
    Check(playfield->GetBalls().GetCount() == 0, "no ball is put into play under the editor");
    GetCurrentLevelEditor()->TestPlay(false);
    Check(GetCurrentLevelEditor() == nullptr && IsLaying(playfield), "test play lays the round");
    long steps = 0;
    while (IsLaying(playfield) && steps < kLayingStepLimit) {
        player.Step(kAside, false);
        ++steps;
    }
    Check(!IsLaying(playfield) && player.HeldBall() != nullptr, "test play ends the laying with the ball on the ship");
    std::_Exit(0);
}

// The game's process with the plotter chosen as the data's "Brick Layer". Levels show their own bricks at once under
// the plotter, which lays the bricks that stand hidden as the round starts: the every-level bricks that a
// background adds hidden. The first round's background gets three such bricks in an empty row.
void PlotTheFirstRound(const std::string& folder) {
    CCaromble* game = StartGame(folder, ECopy::kPlayers, 2,
                                {{"General Objects/Brick Layer.Object.txt", "CBrickLayerXtremePloter\r\n{\r\n}\r\n"}});
    CPlayfield* playfield = game->GetPlayfield();
    auto* ploter = dynamic_cast<CBrickLayerXtremePloter*>(GetBrickLayer());
    Check(ploter != nullptr, "the data object chooses the plotter");
    // The main menu's round was laid by it already: its pictures were found.
    for (CSequence* sequence : {ploter->m_LeftGears, ploter->m_RightGears, ploter->m_Bar, ploter->m_Carriage})
        Check(sequence != nullptr && sequence->GetFrameCount() > 0, "the plotter's pictures have frames");
    if (GetCurrentMainMenu() != nullptr)
        GetCurrentMainMenu()->Close();
    GetStats()->GetCurrentPlayer()->m_Name = "Tester";
    SetSelectedRoundSetIndex(GetRoundSetList().Find("Caromble Emberwastes Standard"));
    CAutopilot player(game);

    StartRound(game, 0);
    CBrickLayout* level = playfield->GetCurrentRound();
    Check(level != nullptr && level->GetBrickCount() > 0, "the first round");
    CBackgroundDefinition* background = GetBackgroundDefinitionList().GetAt(level->m_BackgroundType);
    Check(background != nullptr, "the first round's background");
    auto* everyLevel =
        dynamic_cast<CPropertyArrayProperty*>(background->GetClassInfo()->FindProperty("Every Level Brick"));
    Check(everyLevel != nullptr, "the background's every-level bricks");
    for (float x : {140.0f, 320.0f, 500.0f}) {
        auto* brick = static_cast<CBrickBase*>(level->GetBrick(0)->Duplicate());
        brick->SetCenter(CFPoint(x, 216.0f));
        *static_cast<CBrickBase**>(everyLevel->AppendElement(background)) = brick;
    }
    StartRound(game, 0);
    const size_t count = playfield->GetBricks().GetCount();
    Check(count == static_cast<size_t>(level->GetBrickCount()) + 3, "the level's bricks and the background's three");
    auto hiddenShown = [&] {
        long shown = 0;
        for (size_t i = count - 3; i < count; ++i)
            shown += playfield->GetBricks().GetAt(i)->IsVisible() ? 1 : 0;
        return shown;
    };
    Check(IsLaying(playfield) && hiddenShown() == 0, "the background's bricks are hidden as the round starts");
    Check(ShownAmount(playfield) == static_cast<float>(count - 3), "the level's own bricks show at once");
    CFrame picture;
    picture.AllocateAndBuildRows(800, 600, 32);
    long steps = 0;
    long drawnCarriage = 0;
    std::vector<long> placedAt;
    while (IsLaying(playfield) && steps < 6000) {
        player.Step(kAside, false);
        ++steps;
        if (static_cast<long>(placedAt.size()) < hiddenShown())
            placedAt.push_back(steps);
        if (!IsLaying(playfield))
            break;
        // The gears, the bar and the carriage are drawn at the bar's height, over the playfield, which shows
        // through their transparent parts.
        picture.FillRectCoords(0, 0, 800, 600, CColor(10, 20, 30, 255));
        const std::vector<uint8_t> playfieldPixel(picture.GetRow(0), picture.GetRow(0) + 4);
        ploter->Draw(&picture);
        const int y = static_cast<int>(std::lround(ploter->m_Y));
        const int x = static_cast<int>(std::lround(ploter->m_X));
        const auto drawn = [&](int px, int py) {
            return py >= 0 && py < 600 && px >= 0 && px < 800 &&
                   std::vector<uint8_t>(picture.GetRow(py) + px * 4, picture.GetRow(py) + px * 4 + 4) != playfieldPixel;
        };
        if (y >= 20 && y < 600) {
            Check(drawn(15, y) && drawn(625, y), "the gears are drawn at the bar's height", steps);
            Check(drawn(200, y) || drawn(440, y), "the bar is drawn", steps);
            Check(!drawn(700, y) && !(drawn(200, y - 18) && drawn(440, y - 18)), "the playfield shows round the bar",
                  steps);
            // The carriage's jaws ride the bar on either side of the carriage's centre.
            bool jaws = false;
            for (int dx = 20; dx <= 30; ++dx)
                jaws = jaws || (drawn(x - dx, y - 5) && drawn(x + dx, y - 5));
            drawnCarriage += jaws ? 1 : 0;
        }
    }
    Check(!IsLaying(playfield), "the plotter finishes", steps);
    Check(placedAt.size() == 3 && placedAt[0] < placedAt[1] && placedAt[1] < placedAt[2],
          "the hidden bricks are placed one at a time", static_cast<long>(placedAt.size()));
    Check(drawnCarriage > 0, "the carriage is drawn");
    Check(hiddenShown() == 3 && ShownAmount(playfield) == static_cast<float>(count), "every brick shows at the end");
    Check(player.HeldBall() != nullptr, "the ball is put on the ship when the plotter is done");
    Record("plotter steps", steps);

    // Stopped early, by a key or the launch button while the carriage is on its way, or at the first step by the
    // round's "Skip Brick Layer", the plotter shows at once every brick it had still to lay: ten of them here.
    for (float x : {60.0f, 230.0f, 410.0f, 580.0f}) {
        for (float y : {120.0f, 300.0f}) {
            if (x == 60.0f && y == 300.0f)
                continue;
            auto* brick = static_cast<CBrickBase*>(level->GetBrick(0)->Duplicate());
            brick->SetCenter(CFPoint(x, y));
            *static_cast<CBrickBase**>(everyLevel->AppendElement(background)) = brick;
        }
    }
    enum EStop { kEnter = 13, kSpace = 32, kLaunch, kSkip };
    for (EStop stop : {kEnter, kSpace, kLaunch, kSkip}) {
        level->m_SkipBrickLayer = stop == kSkip;
        StartRound(game, 0);
        const size_t all = playfield->GetBricks().GetCount();
        Check(all == static_cast<size_t>(level->GetBrickCount()) + 10, "the level's bricks and the background's ten",
              stop);
        if (stop == kSkip) {
            player.Step(kAside, false);
        } else {
            // Until the carriage has placed its first brick and is on its way to the next.
            long placing = 0;
            while (ploter->m_Placed < 1 && placing < 6000) {
                player.Step(kAside, false);
                ++placing;
            }
            for (int i = 0; i < 5; ++i)
                player.Step(kAside, false);
            Check(IsLaying(playfield) && ploter->m_Placed == 1 && ploter->m_State == 1,
                  "the carriage moves after its first brick", stop);
            if (stop == kLaunch)
                player.Step(kAside, true);
            else
                game->OnCharacterTyped(stop);
        }
        Check(!IsLaying(playfield), "the plotter stops at once", stop);
        Check(ShownAmount(playfield) == static_cast<float>(all), "every brick the plotter was to lay shows", stop);
        Check(player.HeldBall() != nullptr, "the ball waits on the ship", stop);
        for (int i = 0; i < 60; ++i)
            player.Step(kAside, false);
        Check(ShownAmount(playfield) == static_cast<float>(all), "and they stay shown", stop);
    }
    level->m_SkipBrickLayer = false;
    std::_Exit(0);
}

std::string RunInChild(const char* variable, const char* prefix, void (*play)(const std::string&)) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string folder = ChildGameFolder(variable, prefix);
    EXPECT_FALSE(folder.empty());
    EXPECT_EXIT(play(folder), ::testing::ExitedWithCode(0), "");
    unsetenv(variable);
    const std::string results = ReadWholeFile(folder + "/" + kResultFile);
    EXPECT_EQ(TextsTheGameAppended(folder), "") << "data/Local.txt lacks these texts";
    std::error_code error;
    std::filesystem::remove_all(folder, error);
    return results;
}

} // namespace

TEST(BrickLayerData, EveryRoundOfBothBundledSetsIsLaidOnScreenAndEndsWithTheBallInPlay) {
    const std::string results = RunInChild("CAROMBLE_BRICK_LAYER_FOLDER", "caromble-brick-layer", &LayTheBundledRounds);
    std::printf("%s", results.c_str());
    EXPECT_EQ(results.find("failed"), std::string::npos) << results;
    // All five effects come up over the bundled rounds.
    EXPECT_NE(results.find("effects seen 5\n"), std::string::npos) << results;
}

TEST(BrickLayerData, ADataObjectMayChooseThePlotterWhichPlacesTheHiddenBricksOneByOneOrAllAtOnceWhenStopped) {
    const std::string results = RunInChild("CAROMBLE_PLOTTER_FOLDER", "caromble-plotter", &PlotTheFirstRound);
    std::printf("%s", results.c_str());
    EXPECT_EQ(results.find("failed"), std::string::npos) << results;
    EXPECT_NE(results.find("plotter steps"), std::string::npos) << results;
}
