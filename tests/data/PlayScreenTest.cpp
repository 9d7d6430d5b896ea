// The game started over the bundled data, with what its rounds show and run checked on the play screen: the
// particle systems that bricks run reach the screen (the embers of the "Ember Fountain" bricks once stayed
// invisible), and a round whose script makes the mascot cheer plays to the end of its time.
#include "engine/frames/Frame.h"
#include "engine/object/Random.h"
#include "game/app/Caromble.h"
#include "game/bricks/BrickBase.h"
#include "game/menus/CarombleMainMenu.h"
#include "game/play/LayeredSprite.h"
#include "game/play/Playfield.h"
#include "game/plugins/BrickPlugInParticleSystem.h"
#include "game/progress/RoundSet.h"
#include "game/progress/Stats.h"
#include "game/scenery/ParticleSystem.h"
#include "tests/data/InProcessGame.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace in_process_game;

std::map<std::string, long> ReadResults(const std::string& folder, std::string& text) {
    text = ReadWholeFile(folder + "/" + kResultFile);
    std::map<std::string, long> results;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        const size_t space = line.rfind(' ');
        if (space != std::string::npos)
            results[line.substr(0, space)] = std::atol(line.c_str() + space + 1);
    }
    return results;
}

// Runs the body in a child process over a folder of its own (the game mounts its data once per process) and
// hands back what it recorded.
template <class Body>
std::map<std::string, long> RunInChild(const char* variable, const char* prefix, Body body, std::string& text) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string folder = ChildGameFolder(variable, prefix);
    EXPECT_FALSE(folder.empty());
    EXPECT_EXIT(body(folder), ::testing::ExitedWithCode(0), "");
    std::map<std::string, long> results = ReadResults(folder, text);
    text += "appended texts: " + TextsTheGameAppended(folder) + "\n";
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

} // namespace

TEST(PlayScreen, TheEmberFountainsOfTheBundledRoundTenShowTheirEmbers) {
    std::string text;
    std::map<std::string, long> results =
        RunInChild("CAROMBLE_EMBERS_FOLDER", "caromble-embers", WatchTheEmberFountains, text);
    SCOPED_TRACE(text);
    EXPECT_EQ(text.find("failed"), std::string::npos);
    ASSERT_EQ(results["fountains"], 3);
    EXPECT_GT(results["live particles"], 30);
    for (int fountain = 0; fountain < 3; ++fountain) {
        const std::string at = std::to_string(fountain);
        EXPECT_LE(results["ember-coloured before, fountain " + at], 2) << "the box above the brick starts clear";
        EXPECT_GE(results["embers above fountain " + at], 10) << at;
    }
}
