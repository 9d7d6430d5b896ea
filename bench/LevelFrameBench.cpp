// Frame times of the heaviest levels: each showcase round, and a stress level that holds every cap of what a
// level may keep alive (bricks, live shots, falling power-ups, balls), each played by the autopilot over the
// rendered data with a whole frame (update and draw) per step. The goal: no frame over 4 ms. The counters give
// the mean and the longest frame in milliseconds and how many frames took longer than 4, and the processor time
// of the mean frame's update and draw (which a busy machine does not stretch, as it stretches the clock's), of
// the longest frame by processor time, and how many frames took more than 4 ms of it (a frame the machine took
// the processor away from counts by the clock, not here).
#include "bench/BenchGame.h"
#include "engine/app/GameBase.h"
#include "engine/app/GameWindow.h"
#include "engine/app/HostStartupInfo.h"
#include "engine/app/StandInGame.h"
#include "engine/files/File.h"
#include "engine/object/Random.h"
#include "game/app/Autopilot.h"
#include "game/app/Caromble.h"
#include "game/bricks/BrickBase.h"
#include "game/bricks/BrickLayout.h"
#include "game/bricks/LevelCaps.h"
#include "game/menus/CarombleMainMenu.h"
#include "game/play/BallAI.h"
#include "game/play/Playfield.h"
#include "game/play/Sprite.h"
#include "game/play/SpriteList.h"
#include "game/progress/RoundSet.h"
#include "game/progress/Stats.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr int kFrames = 600;
constexpr double kGoalMilliseconds = 4.0;

// The processor time this thread has used, in milliseconds.
double ThreadMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

// The game in a folder of its own over the rendered data, started once per process.
CCaromble* StartGameOnce() {
    static CCaromble* s_Game = [] {
        CCaromble* game = CBenchGame::StartOnce("caromble-level-frame-bench");
        // The game draws its menu before any round is played, so that no round's first frame is the first draw
        // of the process (which touches the screen's buffers for the first time).
        game->Present();
        return game;
    }();
    return s_Game;
}

// A level that reaches every cap (at the brick count given; the brick cap by default): 2,000 bricks, guns of 9,999
// shots without delay in repeating sequences, bricks that drop 999 power-ups again and again, and (split from the first
// ball once it is in play) 100 balls; paths of as many points as a level may hold, with 100 bricks moving along them,
// and as many decorations and decoration points as a level may hold.
std::string StressLevel(int brickCount = static_cast<int>(kMaxLevelBricks)) {
    std::ostringstream bricks;
    int count = 0;
    auto brick = [&](const char* kind, const char* style, int x, int y, const std::string& plugIns) {
        bricks << "\t\tBrick=" << kind << "\r\n\t\t{\r\n\t\t\tBrick Position=" << x << "," << y
               << "\r\n\t\t\tStyle Sheet=" << style << "\r\n"
               << plugIns << "\t\t}\r\n";
        ++count;
    };
    // A step in a repeating sequence, inside the container that level files put plug-ins in.
    auto repeating = [](const std::string& step) {
        return "\t\t\tPlugIns=CBrickPlugInSimultaneous\r\n\t\t\t{\r\n\t\t\t\tSimultaneous PlugIns=Array\r\n"
               "\t\t\t\t{\r\n\t\t\t\t\tSimultaneous PlugIn=CBrickPlugInSequence\r\n\t\t\t\t\t{\r\n"
               "\t\t\t\t\t\tSteps=Array\r\n\t\t\t\t\t\t{\r\n\t\t\t\t\t\t\tItem Count=1\r\n\t\t\t\t\t\t\tStep=" +
               step +
               "\t\t\t\t\t\t}\r\n\t\t\t\t\t\tWhen Done=Repeat Sequence\r\n\t\t\t\t\t}\r\n\t\t\t\t}\r\n\t\t\t}\r\n";
    };
    const std::string gun = repeating("CBrickPlugInFireProjectile\r\n{\r\nNumber Of Projectiles To Fire=9999\r\n"
                                      "Delay Before First Fire=0\r\nDelay Between Each Fire=0\r\nShots Per Burst=0\r\n"
                                      "Direction=CProjectileAngleCurrentAngle\r\n{\r\n}\r\n}\r\n");
    const std::string drops = repeating("CBrickPlugInDropPowerup\r\n{\r\nNumber Of Power-ups To Drop=999\r\n}\r\n");
    auto repeatingMove = [](int path) {
        return "\t\t\tPlugIns=CBrickPlugInSimultaneous\r\n\t\t\t{\r\n\t\t\t\tSimultaneous PlugIns=Array\r\n"
               "\t\t\t\t{\r\n\t\t\t\t\tSimultaneous PlugIn=CBrickPlugInMoveAlongPath\r\n\t\t\t\t\t{\r\n"
               "\t\t\t\t\t\tPath=CScriptReferenceToTarget\r\n\t\t\t\t\t\t{\r\n\t\t\t\t\t\t\tName=Path " +
               std::to_string(path) +
               "\r\n\t\t\t\t\t\t}\r\n\t\t\t\t\t\tTime To Complete One Loop=10\r\n\t\t\t\t\t}\r\n\t\t\t\t}\r\n"
               "\t\t\t}\r\n";
    };
    for (int i = 0; i < 10; ++i)
        brick("CBrickGun", "Gun", 40 + i * 60, 40, gun);
    for (int i = 0; i < 10; ++i)
        brick("CBrickNormal", "Indestructible", 40 + i * 60, 70, drops);
    // Two paths of half the path points each, zig-zagging across the upper half, and 50 bricks moving along each.
    const int pathPoints = static_cast<int>(kMaxLevelPathPoints) / 2;
    for (int path = 0; path < 2; ++path) {
        std::ostringstream points;
        for (int i = 0; i < pathPoints; ++i)
            points << (i > 0 ? ", " : "") << (i * 560 / pathPoints - 280) << ", " << ((i % 2) * 30 - 15);
        brick("CBrickPathPolygon", "Path", 320, 130 + path * 120,
              "\t\t\tName=Path " + std::to_string(path) + "\r\n\t\t\tm_Polygon=" + points.str() + "\r\n");
    }
    for (int i = 0; i < 100; ++i)
        brick("CBrickNormal", i % 2 != 0 ? "Cyan" : "Orange", 25 + (i % 15) * 40, 100, repeatingMove(i % 2));
    // The rest fill the upper half, many on top of one another.
    // brick() counts each brick it adds.
    for (int i = 0;; ++i) {
        if (count >= brickCount)
            break;
        brick("CBrickNormal", i % 2 != 0 ? "Cyan" : "Orange", 25 + (i % 15) * 40, 100 + ((i / 15) % 12) * 20, "");
    }
    // Decorations to the cap, their shapes holding every decoration point a level may hold.
    std::ostringstream decorations;
    const int decorationCount = static_cast<int>(kMaxLevelDecorations);
    const int pointsEach = static_cast<int>(kMaxLevelShapePoints / kMaxLevelDecorations);
    for (int i = 0; i < decorationCount; ++i) {
        decorations << "\t\t\tDecoration=CDecorationShape\r\n\t\t\t{\r\n\t\t\t\tPosition=" << (i % 40) * 16 << ","
                    << (i / 40) * 24 << "\r\n\t\t\t\tShape=[ ] :M 0, 0";
        for (int p = 1; p < pointsEach; ++p)
            decorations << " :L " << (p * 7) % 12 << ", " << (p * 5) % 12;
        decorations << "\r\n\t\t\t\tFill Color=" << 60 + i % 150 << ",90,160,255\r\n\t\t\t}\r\n";
    }
    std::ostringstream level;
    level << "CBrickLayout\r\n{\r\n\tDisplay Name=Stress\r\n\tBackground Type=Nebula\r\n\tBricks=Array\r\n\t{\r\n"
          << "\t\tItem Count=" << count << "\r\n"
          << bricks.str() << "\t}\r\n"
          << "\tProjectedToCanvasDecorationSet=CDecorationSet\r\n\t{\r\n\t\tDecorations=Array\r\n\t\t{\r\n"
          << "\t\t\tItem Count=" << decorationCount << "\r\n"
          << decorations.str() << "\t\t}\r\n\t}\r\n}\r\n";
    return level.str();
}

// The stress level of so many bricks as the one round of a user-made set in the program's "Rounds" folder.
int InstallStressSet(int brickCount) {
    return CBenchGame::InstallOneRoundSet("Stress", StressLevel(brickCount));
}

struct CFrameFigures {
    double m_Total = 0.0;
    double m_Longest = 0.0;
    double m_LongestAfterFirst = 0.0;
    double m_UpdateProcessor = 0.0;
    double m_DrawProcessor = 0.0;
    double m_LongestProcessor = 0.0;
    long m_Frames = 0;
    long m_OverGoal = 0;
    long m_OverGoalProcessor = 0;
    size_t m_PeakShots = 0;
    size_t m_PeakDrops = 0;
    size_t m_PeakBalls = 0;
    size_t m_PeakBricks = 0;

    void Count(CPlayfield* playfield) {
        m_PeakShots = std::max(m_PeakShots, playfield->GetShots().GetCount());
        m_PeakDrops = std::max(m_PeakDrops, playfield->GetPowerUps().GetCount());
        m_PeakBalls = std::max(m_PeakBalls, playfield->GetBalls().GetCount());
        m_PeakBricks = std::max(m_PeakBricks, playfield->GetBricks().GetCount());
    }
    void Add(int frame, std::chrono::steady_clock::time_point start, double milliseconds, double update, double draw) {
        m_Total += milliseconds;
        m_Longest = std::max(m_Longest, milliseconds);
        if (frame > 0)
            m_LongestAfterFirst = std::max(m_LongestAfterFirst, milliseconds);
        // Which frames are long, for a profile of them: CAROMBLE_BENCH_LONG_FRAMES=1 lists them.
        if (milliseconds > kGoalMilliseconds && std::getenv("CAROMBLE_BENCH_LONG_FRAMES") != nullptr)
            std::fprintf(stderr, "frame %d: %.2f ms (processor: update %.2f, draw %.2f), from %.6f s\n", frame,
                         milliseconds, update, draw, std::chrono::duration<double>(start.time_since_epoch()).count());
        ++m_Frames;
        if (milliseconds > kGoalMilliseconds)
            ++m_OverGoal;
        m_UpdateProcessor += update;
        m_DrawProcessor += draw;
        m_LongestProcessor = std::max(m_LongestProcessor, update + draw);
        if (update + draw > kGoalMilliseconds)
            ++m_OverGoalProcessor;
    }
    void Report(benchmark::State& state) const {
        state.counters["mean_ms"] = m_Frames > 0 ? m_Total / static_cast<double>(m_Frames) : 0.0;
        state.counters["longest_ms"] = m_Longest;
        state.counters["longest_after_first_ms"] = m_LongestAfterFirst;
        state.counters["update_cpu_ms"] = m_Frames > 0 ? m_UpdateProcessor / static_cast<double>(m_Frames) : 0.0;
        state.counters["draw_cpu_ms"] = m_Frames > 0 ? m_DrawProcessor / static_cast<double>(m_Frames) : 0.0;
        state.counters["mean_cpu_ms"] =
            m_Frames > 0 ? (m_UpdateProcessor + m_DrawProcessor) / static_cast<double>(m_Frames) : 0.0;
        state.counters["frames_over_4ms"] = static_cast<double>(m_OverGoal);
        state.counters["longest_cpu_ms"] = m_LongestProcessor;
        state.counters["frames_over_4ms_cpu"] = static_cast<double>(m_OverGoalProcessor);
        state.counters["peak_shots"] = static_cast<double>(m_PeakShots);
        state.counters["peak_drops"] = static_cast<double>(m_PeakDrops);
        state.counters["peak_balls"] = static_cast<double>(m_PeakBalls);
        state.counters["peak_bricks"] = static_cast<double>(m_PeakBricks);
    }
};

// Why the game is not playing the set's round as it was read, or null: a round that did not load (a class missing
// from the program, say) leaves the game on another round, whose frames must not be reported as this one's.
const char* RoundNotLoaded(CCaromble* game, int round, size_t leastBricks) {
    CPlayfield* playfield = game->GetPlayfield();
    CRoundSet* set = GetSelectedRoundSet();
    CObject* read = set != nullptr ? set->GetRound(round) : nullptr;
    if (read == nullptr || !read->IsKindOf(CBrickLayout::SGetClassInfo()))
        return "the round was not read";
    if (!game->IsPlaying() || playfield->m_RoundIndex != round || playfield->GetCurrentRound() != read)
        return "the game does not play the round";
    if (static_cast<CBrickLayout*>(read)->GetBrickCount() < static_cast<int>(leastBricks) ||
        playfield->GetBricks().GetCount() < leastBricks)
        return "the round was laid without its bricks";
    return nullptr;
}

// kFrames whole frames of the selected set's round, each timed; the first ball is split to the cap when asked. The
// round must have loaded with at least the bricks given; else why not.
const char* PlayRound(CCaromble* game, int set, int round, bool splitBalls, size_t leastBricks,
                      CFrameFigures& figures) {
    CPlayfield* playfield = game->GetPlayfield();
    SetSelectedRoundSetIndex(set);
    g_GameRandom.Seed(20261215);
    g_MiscRandom.Seed(1215);
    game->StartNewGame(0, round, false);
    if (const char* why = RoundNotLoaded(game, round, leastBricks)) {
        playfield->ClearAllLists();
        return why;
    }
    CAutopilot pilot(game);
    bool split = false;
    for (int frame = 0; frame < kFrames && game->IsPlaying(); ++frame) {
        const auto start = std::chrono::steady_clock::now();
        const double begun = ThreadMilliseconds();
        pilot.Step(pilot.AimPointer(), !playfield->m_LevelFinished && pilot.LaunchPress());
        const double updated = ThreadMilliseconds();
        game->Present();
        const double drawn = ThreadMilliseconds();
        figures.Add(frame, start,
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count(),
                    updated - begun, drawn - updated);
        figures.Count(playfield);
        if (splitBalls && !split && pilot.HeldBall() == nullptr && playfield->GetBalls().GetCount() > 0) {
            CSprite* ball = playfield->GetBalls().GetAt(0);
            if (auto* ai = ball != nullptr ? dynamic_cast<CBallAI*>(ball->m_AI) : nullptr) {
                ai->Split(100, 0, 0, 1.0f, 0.0f);
                split = true;
            }
        }
    }
    playfield->ClearAllLists();
    return nullptr;
}

void BM_ShowcaseRoundFrames(benchmark::State& state) {
    CCaromble* game = StartGameOnce();
    const int set = GetRoundSetList().Find("Caromble Showcase");
    if (set < 0) {
        state.SkipWithError("no showcase set in the data");
        return;
    }
    CFrameFigures figures;
    const char* why = nullptr;
    for (auto _ : state)
        if ((why = PlayRound(game, set, static_cast<int>(state.range(0)), false, 1, figures)) != nullptr) {
            state.SkipWithError(why);
            break;
        }
    if (why == nullptr)
        figures.Report(state);
}
BENCHMARK(BM_ShowcaseRoundFrames)->DenseRange(0, 21)->Unit(benchmark::kMillisecond)->Iterations(1);

// The stress level at 500, 1,000 and 2,000 bricks (the cap), everything else the same: the frame grows by the
// same time for each brick added at any count.
void BM_StressLevelAtEveryCapFrames(benchmark::State& state) {
    CCaromble* game = StartGameOnce();
    const int bricks = static_cast<int>(state.range(0));
    const int set = InstallStressSet(bricks);
    if (set < 0) {
        state.SkipWithError("the stress set was not read");
        return;
    }
    CFrameFigures figures;
    // Every brick of the level is laid: a level read without its plug-in classes is not the stress level.
    const char* why = nullptr;
    for (auto _ : state)
        if ((why = PlayRound(game, set, 0, true, static_cast<size_t>(bricks), figures)) != nullptr) {
            state.SkipWithError(why);
            break;
        }
    if (why == nullptr)
        figures.Report(state);
}
BENCHMARK(BM_StressLevelAtEveryCapFrames)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(static_cast<int64_t>(kMaxLevelBricks))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// A level of 9.5 MB whose one path has a million points, read as the game reads a level from outside (it is refused
// for its path once read): the read is linear in the file's size, well under a second.
void BM_ReadMillionPointLevel(benchmark::State& state) {
    StartGameOnce();
    std::string text =
        "CBrickLayout\r\n{\r\n\tBricks=Array\r\n\t{\r\n\t\tItem Count=1\r\n\t\tBrick=CBrickPathPolygon\r\n"
        "\t\t{\r\n\t\t\tBrick Position=300,300\r\n\t\t\tStyle Sheet=Path\r\n\t\t\tm_Polygon=";
    char point[32];
    for (int i = 0; i < 1000000; ++i)
        text.append(point, static_cast<size_t>(std::snprintf(point, sizeof point, i > 0 ? ", %d.5, %d" : "%d.5, %d",
                                                             i % 600, i / 600)));
    text += "\r\n\t\t}\r\n\t}\r\n}\r\n";
    bool refused = false;
    for (auto _ : state) {
        CMemFileBuf memory(text.data(), text.size(), false);
        CJString error;
        CObject* level = CreateObjectFromBuffer(&memory, 0, nullptr, false, false, false, &error);
        refused = level == nullptr && error.Find("points in its paths") >= 0;
        delete level;
    }
    state.counters["megabytes"] = static_cast<double>(text.size()) / 1e6;
    state.counters["refused_for_its_path"] = refused ? 1.0 : 0.0;
}
BENCHMARK(BM_ReadMillionPointLevel)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
