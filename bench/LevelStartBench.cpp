// Loading and starting a 300-brick level: reading the ".Caromble" text, copying its bricks onto the playfield,
// and the brick layer's start (its seven passes behind the scenes and a level builder per brick). The style
// sheets are loaded beforehand, as they are once a game runs; the goal is under 20 ms for load and start.
#include "engine/app/Audio.h"
#include "engine/files/File.h"
#include "engine/files/FileListList.h"
#include "engine/frames/Sequence.h"
#include "engine/frames/SequenceList.h"
#include "engine/object/ClassInfo.h"
#include "game/bricks/BrickBasicDestructible.h"
#include "game/bricks/BrickLayer.h"
#include "game/bricks/BrickLayout.h"
#include "game/bricks/BrickStyleSheet.h"
#include "game/play/Playfield.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

class CLevelBenchSound : public CAudio {
public:
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    CSound* Play(const CAudioPlayParameters&) override { return nullptr; }
};

IMPLEMENT_CLASS_INFO(CLevelBenchSound, CAudio::SGetClassInfo(), 1.0f, false, nullptr);

namespace {

// 300 bricks at 18 per row fill 16 full rows and a 17th of 12 (16 × 18 + 12 = 300).
constexpr int kBrickCount = 300;

// Parent folders are made first so the stream can open. Binary mode keeps the "\r\n" line ends of
// the texts byte for byte.
void PutFile(const std::filesystem::path& path, const char* text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Returned by the brick layout services' current-round hook set in the world's constructor; the
// benchmarks point it at the loaded level only while it is being started.
CBrickLayout* g_Current = nullptr;

// A data folder with the styles, the lists they name, a playfield, and the text of a level of 300 bricks in rows
// over the play area with names and tints, and an effect level of three layer bricks.
struct CLevelBenchWorld {
    // The style sheet files are written before the data folder is set and the sheet array is asked
    // for. Otherwise the array would be built over a folder without them.
    CLevelBenchWorld() {
        // The process id in the folder name keeps two runs at once from sharing or removing each
        // other's files.
        m_Folder = std::filesystem::temp_directory_path() / ("level-bench-" + std::to_string(getpid()));
        PutFile(m_Folder / "Resources/Brick Style Sheets/!None.BrickStyleSheet",
                "CBrickStyleSheetNormal\r\n{\r\n}\r\n");
        PutFile(m_Folder / "Resources/Brick Style Sheets/Normal.BrickStyleSheet",
                "CBrickStyleSheetNormal\r\n{\r\n\tScore=50\r\n}\r\n");
        PutFile(m_Folder / "Resources/Brick Style Sheets/Steel.BrickStyleSheet",
                "CBrickStyleSheetNearlyIndestructible\r\n{\r\n}\r\n");
        SetDataFolder(m_Folder.c_str());
        GetBrickStyleSheetArray();
        GetFileListList().ApplyFolders();
        GetSequenceList().Declare("Sequences", "Sequences", 0);
        GetSequenceList().GetCount();
        GetSequenceList().AddObject(new CSequence, CJString("!None"));
        GetAudioArray().Declare("Audio", "Audio", 0);
        GetAudioArray().GetCount();
        GetAudioArray().AddObject(new CLevelBenchSound, CJString("Pop Brick"));
        // Touches the three sheets written above, one per index, so they are in place before any
        // timed code needs them.
        for (int i = 0; i < 3; ++i)
            GetBrickStyleSheetArray().GetAt(i);
        GetBrickLayoutServices().m_GetCurrentRound = [] { return g_Current; };
        m_Playfield = std::make_unique<CPlayfield>();

        CBrickLayout level;
        // Brick i sits at x = 11 + 34·(i % 18), y = 10 + 23·(i / 18): brick 19 is at column 1, row
        // 1, so (45, 33). Even indices use "Normal", odd ones "Steel".
        for (int i = 0; i < kBrickCount; ++i)
            level.AddBrick(MakeBrick(11.0f + 34.0f * static_cast<float>(i % 18),
                                     10.0f + 23.0f * static_cast<float>(i / 18), i % 2 == 0 ? "Normal" : "Steel", i));
        // Three extra bricks, all at (300, 300) and renamed "Brick Layer 1" to "Brick Layer 3",
        // are added to the level as its brick layer effect.
        auto* effect = new CBrickLayout;
        for (int i = 1; i <= 3; ++i) {
            CJString name("Brick Layer ");
            name.AppendInt(i);
            CBrickBase* layer = MakeBrick(300.0f, 300.0f, "Normal", i);
            layer->m_Name = name;
            effect->AddBrick(layer);
        }
        level.AddBrickLayerEffect(effect);
        size_t size = 0;
        // SaveToMemory reports the block's length through size. The bytes are copied into m_Text
        // and the block is freed, so every Load parses the same saved text.
        uint8_t* block = level.SaveToMemory(size);
        m_Text.assign(reinterpret_cast<const char*>(block), size);
        FreeMemoryBlock(block);
    }

    ~CLevelBenchWorld() {
        // The playfield is released before the folder is removed.
        m_Playfield.reset();
        std::error_code ignored;
        std::filesystem::remove_all(m_Folder, ignored);
    }

    // The name counts from 101: index 0 gives "Brick#101". The red tint is the index cast to
    // uint8_t, so it wraps past 255: index 299 gives 43.
    static CBrickBase* MakeBrick(float x, float y, const char* style, int index) {
        CBrickBase* brick =
            CreateBrickFromStyleSheet(nullptr, GetBrickStyleSheetArray().Find(style), kNewBrick, nullptr);
        brick->m_Position = CFPoint(x, y);
        brick->m_Name = "Brick#";
        brick->m_Name.AppendInt(101 + index);
        brick->m_Tint.SetRGBA(static_cast<uint8_t>(index), 200, 100, 255);
        return brick;
    }

    // Parses the saved text into a new object. The cast assumes the text holds a brick layout, and
    // the returned pointer takes ownership of it.
    std::unique_ptr<CBrickLayout> Load() const {
        CMemFileBuf memory(const_cast<char*>(m_Text.data()), m_Text.size(), false);
        CObject* object = CreateObjectFromBuffer(&memory, 0, nullptr, false, false, true, nullptr);
        return std::unique_ptr<CBrickLayout>(static_cast<CBrickLayout*>(object));
    }

    std::filesystem::path m_Folder;
    std::unique_ptr<CPlayfield> m_Playfield;
    std::string m_Text;
};

// A function-local static, so the world is built on the first benchmark's first call and torn down
// at process exit.
CLevelBenchWorld& GetWorld() {
    static CLevelBenchWorld world;
    return world;
}

// Sprites with no brick behind them are skipped; a brick counts only when its level builder
// pointer is set.
size_t CountBuilders(CSpriteList& bricks) {
    size_t count = 0;
    for (size_t i = 0; i < bricks.GetCount(); ++i)
        if (CBrickBase* brick = GetBrickOfSprite(bricks.GetAt(i)); brick != nullptr && brick->m_pLevelBuilder)
            ++count;
    return count;
}

// Times parsing alone, with no start; the label reports the size of the text parsed.
void BM_LoadLevel300(benchmark::State& state) {
    CLevelBenchWorld& world = GetWorld();
    for (auto _ : state) {
        std::unique_ptr<CBrickLayout> level = world.Load();
        benchmark::DoNotOptimize(level.get());
    }
    state.SetLabel(std::to_string(world.m_Text.size()) + " bytes");
}
BENCHMARK(BM_LoadLevel300)->Unit(benchmark::kMillisecond);

void BM_LoadAndStartLevel300(benchmark::State& state) {
    CLevelBenchWorld& world = GetWorld();
    for (auto _ : state) {
        std::unique_ptr<CBrickLayout> level = world.Load();
        // Set before StartLevel so the current-round hook returns this level during the start. It
        // is cleared afterwards, before the level is destroyed at the end of the iteration.
        g_Current = level.get();
        level->StartLevel(false);
        // Read before DeleteAll, which empties the playfield so the next start begins with no
        // bricks.
        state.counters["bricks"] = static_cast<double>(world.m_Playfield->GetBricks().GetCount());
        world.m_Playfield->GetBricks().DeleteAll();
        g_Current = nullptr;
    }
}
BENCHMARK(BM_LoadAndStartLevel300)->Unit(benchmark::kMillisecond);

void BM_LoadStartAndBeginLaying300(benchmark::State& state) {
    CLevelBenchWorld& world = GetWorld();
    for (auto _ : state) {
        std::unique_ptr<CBrickLayout> level = world.Load();
        g_Current = level.get();
        // A brick layer started on the level; builders are counted after Start, then the layer is
        // stopped and every playfield list is cleared.
        CBrickLayerArms layer;
        layer.Start(level.get(), false);
        state.counters["builders"] = static_cast<double>(CountBuilders(world.m_Playfield->GetBricks()));
        layer.Stop();
        world.m_Playfield->ClearAllLists();
        g_Current = nullptr;
    }
}
BENCHMARK(BM_LoadStartAndBeginLaying300)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
