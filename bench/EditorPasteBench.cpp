// Pasting a copied group of 500 named bricks, one in ten a switch that refers to another, into a round of 300
// bricks whose names the group's all take, and taking the paste back with the round's undo list: what the level
// editor's paste does to the round (renaming the group with its references, copying each brick into the round)
// and what its undo restores. The goal is under 50 ms for each.
#include "engine/files/File.h"
#include "engine/files/FileListList.h"
#include "engine/frames/Sequence.h"
#include "engine/frames/SequenceList.h"
#include "engine/object/Undo.h"
#include "game/bricks/BrickBasicDestructible.h"
#include "game/bricks/BrickLayout.h"
#include "game/bricks/BrickStyleSheet.h"
#include "game/editor/FindReferencesToBrick.h"
#include "game/editor/SelectedObjects.h"
#include "game/plugins/BrickPlugInWait.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <unordered_set>

namespace {

constexpr int kRoundBricks = 300;
// Pasted brick i takes the name of round brick i % 300, so every pasted name is taken, and bricks
// 300 to 499 also repeat names within the group.
constexpr int kPastedBricks = 500;

void PutFile(const std::filesystem::path& path, const char* text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Names are folded to lower case, so the name set matches them without regard to case.
std::string Lower(const CJString& name) {
    std::string text(name.GetText());
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

CBrickBase* MakeBrick(int index) {
    CBrickBase* brick =
        CreateBrickFromStyleSheet(nullptr, GetBrickStyleSheetArray().Find("Normal"), kNewBrick, nullptr);
    // Bricks go on a grid of 18 per row, 34 units apart across and 23 down; index 20 lands at (79,
    // 33).
    brick->m_Position = CFPoint(11.0f + 34.0f * static_cast<float>(index % 18), 10.0f + 23.0f * (index / 18));
    brick->m_Name = "Brick ";
    brick->m_Name.AppendInt(index);
    return brick;
}

struct CPasteBenchWorld {
    CPasteBenchWorld() {
        // The process id keeps concurrent runs out of each other's folders.
        m_Folder = std::filesystem::temp_directory_path() / ("paste-bench-" + std::to_string(getpid()));
        PutFile(m_Folder / "Resources/Brick Style Sheets/!None.BrickStyleSheet",
                "CBrickStyleSheetNormal\r\n{\r\n}\r\n");
        PutFile(m_Folder / "Resources/Brick Style Sheets/Normal.BrickStyleSheet",
                "CBrickStyleSheetNormal\r\n{\r\n\tScore=50\r\n}\r\n");
        SetDataFolder(m_Folder.c_str());
        // These lookups all run before the first MakeBrick below, which finds "Normal" in the
        // style sheet array.
        GetBrickStyleSheetArray();
        GetFileListList().ApplyFolders();
        GetSequenceList().Declare("Sequences", "Sequences", 0);
        GetSequenceList().GetCount();
        GetSequenceList().AddObject(new CSequence, CJString("!None"));
        for (int i = 0; i < 2; ++i)
            GetBrickStyleSheetArray().GetAt(i);
        for (int i = 0; i < kRoundBricks; ++i)
            m_Round.AddBrick(MakeBrick(i));
        for (int i = 0; i < kPastedBricks; ++i) {
            CBrickBase* brick = MakeBrick(i % kRoundBricks);
            // This gives 50 switches (i = 0, 10, ... 490); each waits on brick (i + 1) % 300, so i
            // = 490 refers to "Brick 191".
            if (i % 10 == 0) {
                auto* wait = new CBrickPlugInWaitForBrickToBeDestroyed;
                wait->m_TriggerBrick.m_Name = "Brick ";
                wait->m_TriggerBrick.m_Name.AppendInt((i + 1) % kRoundBricks);
                brick->GetPlugIns().AddPlugIn(wait);
            }
            m_Group.AddObject(kBrickLayer, brick);
        }
        size_t size = 0;
        // The group is saved once, and each paste parses a new copy from this text.
        uint8_t* block = m_Group.SaveToMemory(size);
        m_GroupText.assign(reinterpret_cast<const char*>(block), size);
        FreeMemoryBlock(block);
    }
    ~CPasteBenchWorld() {
        std::error_code ignored;
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::filesystem::remove_all(m_Folder, ignored);
    }

    // What the clipboard gives a paste: a fresh copy of the group.
    std::unique_ptr<CSelectedObjects> ReadGroup() const {
        return std::unique_ptr<CSelectedObjects>(
            static_cast<CSelectedObjects*>(CreateObjectFromMemory(m_GroupText.data(), m_GroupText.size())));
    }

    // The round's names, as the playfield counts them.
    CBrickNameTakenQuery RoundNames() {
        // The set is rebuilt on every call, so it reflects the round as it stands, including
        // earlier pastes that have not yet been trimmed.
        m_Names.clear();
        for (int i = 0; i < m_Round.GetBrickCount(); ++i)
            m_Names.insert(Lower(m_Round.GetBrick(i)->m_Name));
        // The query captures this and reads m_Names when it is called, so it is valid only while
        // the world lives; its bool argument is ignored.
        return [this](const CJString& name, bool) { return m_Names.count(Lower(name)) != 0; };
    }

    void Paste(CSelectedObjects& group) {
        // Names are adjusted before copying, so each duplicate carries the renamed name and the
        // renamed references; the group keeps its originals.
        AdjustPastedBrickNames(group, RoundNames());
        for (int32_t i = 0; i < group.GetCount(); ++i)
            m_Round.AddBrick(static_cast<CBrickBase*>(group.GetObjectAt(i)->Duplicate()));
    }

    void TrimRound() {
        // Bricks are removed from the end, so the first 300 (the original round) remain.
        while (m_Round.GetBrickCount() > kRoundBricks)
            m_Round.RemoveBrickAt(m_Round.GetBrickCount() - 1);
    }

    std::filesystem::path m_Folder;
    CBrickLayout m_Round;
    CSelectedObjects m_Group;
    std::string m_GroupText;
    std::unordered_set<std::string> m_Names;
};

CPasteBenchWorld& GetWorld() {
    // The world is built on first use, shared by both benchmarks, and destroyed at exit, which
    // removes its folder.
    static CPasteBenchWorld world;
    return world;
}

void BM_PasteBricks500(benchmark::State& state) {
    CPasteBenchWorld& world = GetWorld();
    for (auto _ : state) {
        // Parsing the group is timed as part of the paste.
        std::unique_ptr<CSelectedObjects> group = world.ReadGroup();
        world.Paste(*group);
        state.PauseTiming();
        world.TrimRound();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PasteBricks500)->Unit(benchmark::kMillisecond);

void BM_UndoPaste500(benchmark::State& state) {
    CPasteBenchWorld& world = GetWorld();
    for (auto _ : state) {
        state.PauseTiming();
        CUndoList undo;
        // The undo list takes the round as its reference before the paste, and the change is
        // recorded after it, so one undo spans all 500 bricks.
        undo.SetReference(&world.m_Round);
        std::unique_ptr<CSelectedObjects> group = world.ReadGroup();
        world.Paste(*group);
        // The editor's per-frame recording notes the paste as one step.
        undo.RecordChange(&world.m_Round);
        state.ResumeTiming();
        // Only the undo itself is timed.
        undo.Undo(&world.m_Round);
        state.PauseTiming();
        // TrimRound removes nothing when the undo has already brought the round back to 300
        // bricks.
        world.TrimRound();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_UndoPaste500)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
