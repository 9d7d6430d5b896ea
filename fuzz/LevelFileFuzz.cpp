// Reads arbitrary bytes as a ".Caromble" level through a silent stream and starts it headless: the level is laid
// by the arms brick layer with its own effect levels, played for a few steps, its thumbnail decoded, written
// again and its records taken. Levels are shared online, so whatever they hold must read, start and play
// without a crash and within bounded time and memory.
#include "engine/app/Audio.h"
#include "engine/files/File.h"
#include "engine/files/FileListList.h"
#include "engine/files/ObjectStream.h"
#include "engine/frames/Sequence.h"
#include "engine/frames/SequenceList.h"
#include "engine/object/ClassInfo.h"
#include "fuzz/ScratchFolder.h"
#include "game/bricks/BrickBasicDestructible.h"
#include "game/bricks/BrickLayer.h"
#include "game/bricks/BrickLayout.h"
#include "game/bricks/BrickStyleSheet.h"
#include "game/bricks/LevelBuilder.h"
#include "game/bricks/LevelList.h"
#include "game/play/Playfield.h"
#include "game/plugins/BrickPlugIn.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

class CLevelFuzzSound : public CAudio {
public:
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    CSound* Play(const CAudioPlayParameters&) override { return nullptr; }
};

IMPLEMENT_CLASS_INFO(CLevelFuzzSound, CAudio::SGetClassInfo(), 1.0f, false, nullptr);

namespace {

// Naming every class links its registration into the program.
CClassInfo* const kLevelClasses[] = {
    CBrickLayout::SGetClassInfo(),
    CFloatingBrick::SGetClassInfo(),
    CPlayLogStats::SGetClassInfo(),
    CBrickLayerArms::SGetClassInfo(),
    CLevelBuilder::SGetClassInfo(),
    CBrickNormal::SGetClassInfo(),
    CBrickNearlyIndestructible::SGetClassInfo(),
    CBrickStyleSheetNormal::SGetClassInfo(),
    CBrickPlugInSimultaneous::SGetClassInfo(),
    CBrickPlugInFastForward::SGetClassInfo(),
};

void PutFile(const std::filesystem::path& path, const char* text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

CBrickLayout* g_Current = nullptr;

// The data folder with a placeholder style at index 0 and two real styles, the lists they name, the playfield.
struct CLevelFuzzWorld {
    CLevelFuzzWorld() {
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
        GetAudioArray().AddObject(new CLevelFuzzSound, CJString("Pop Brick"));
        for (int i = 0; i < 3; ++i)
            GetBrickStyleSheetArray().GetAt(i);
        CBrickLayoutServices& services = GetBrickLayoutServices();
        services.m_GetCurrentRound = [] { return g_Current; };
        services.m_HasUsedCheat = [] { return false; };
        services.m_GetDifficulty = [] { return 2; };
        // Records are taken but never written to disk.
        services.m_SaveObject = [](CObject*) { return false; };
        services.m_CanSaveObject = [](CObject*) { return false; };
        services.m_GetTitleAndVersion = [] { return CJString("Fuzz"); };
        m_Playfield = std::make_unique<CPlayfield>();
    }

    // A folder of this run's own: fuzz runs of other checkouts on the machine write their own styles.
    CFuzzScratchFile m_Scratch{"level-fuzz-data-" + std::to_string(std::random_device{}())};
    std::filesystem::path m_Folder = std::filesystem::path(m_Scratch.GetPath());
    std::unique_ptr<CPlayfield> m_Playfield;
};

CLevelFuzzWorld& GetWorld() {
    static CLevelFuzzWorld world;
    return world;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    (void)kLevelClasses;
    CLevelFuzzWorld& world = GetWorld();
    CMemFileBuf memory(const_cast<uint8_t*>(data), size, false);
    CObject* object = CreateObjectFromBuffer(&memory, 0, nullptr, false, false, false, nullptr);
    if (object == nullptr)
        return 0;
    if (!object->IsKindOf(CBrickLayout::SGetClassInfo())) {
        delete object;
        return 0;
    }
    std::unique_ptr<CBrickLayout> level(static_cast<CBrickLayout*>(object));
    g_Current = level.get();
    CBrickLayerArms layer;
    layer.Start(level.get(), false);
    CSpriteList& bricks = world.m_Playfield->GetBricks();
    for (int step = 0; step < 8 && layer.IsActive(); ++step) {
        bricks.UpdateAll();
        layer.Update();
    }
    layer.Stop();
    bricks.UpdateAll();
    // The plotter lays the same level once more, hiding nothing itself: the every-level bricks are its work.
    CBrickLayerXtremePloter ploter;
    ploter.m_SequencesFound = true;
    ploter.Start(level.get(), false);
    for (int step = 0; step < 8 && ploter.IsActive(); ++step) {
        bricks.UpdateAll();
        ploter.Update();
    }
    ploter.Stop();
    (void)level->GetThumbnail();
    (void)level->RecordCompletion(10.0f);
    (void)level->RecordRingsFound(5);
    (void)level->MakeUniqueBrickName(CJString());
    size_t written = 0;
    FreeMemoryBlock(level->SaveToMemory(written));
    world.m_Playfield->ClearAllLists();
    g_Current = nullptr;
    return 0;
}
