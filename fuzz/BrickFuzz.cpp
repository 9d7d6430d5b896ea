// Reads arbitrary bytes as a brick (or a plug-in tree) through a silent stream, puts it on the playfield and runs
// it for a few frames with hits, pushes and a blast: bricks and their plug-ins come with levels shared online,
// so whatever they hold must read and play without a crash.
#include "engine/app/Audio.h"
#include "engine/files/File.h"
#include "engine/files/FileListList.h"
#include "engine/files/ObjectStream.h"
#include "engine/frames/Sequence.h"
#include "engine/frames/SequenceList.h"
#include "engine/object/ClassInfo.h"
#include "fuzz/ScratchFolder.h"
#include "game/bricks/BrickBasicDestructible.h"
#include "game/bricks/BrickStyleSheet.h"
#include "game/play/HitterOfBricks.h"
#include "game/play/LayeredSprite.h"
#include "game/play/Playfield.h"
#include "game/plugins/BrickPlugIn.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

// A sound that plays nothing.
class CFuzzSilentSound : public CAudio {
public:
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    CSound* Play(const CAudioPlayParameters&) override { return nullptr; }
};

// A ball of player 0 with a sprite of its own.
class CFuzzBall : public CHitterOfBricks {
public:
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    void Update(CSprite* sprite, int argument) override { UpdateNext(sprite, argument); }
    CSprite* GetSprite() override { return &m_Sprite; }
    int32_t GetOwner() override { return 0; }
    CSprite m_Sprite;
};

IMPLEMENT_CLASS_INFO(CFuzzSilentSound, CAudio::SGetClassInfo(), 1.0f, false, nullptr);
IMPLEMENT_CLASS_INFO(CFuzzBall, CHitterOfBricks::SGetClassInfo(), 1.0f, false, nullptr);

namespace {

// Naming every class links its registration into the program.
CClassInfo* const kBrickClasses[] = {
    CBrickNormal::SGetClassInfo(),
    CBrickNearlyIndestructible::SGetClassInfo(),
    CBrickStyleSheetNormal::SGetClassInfo(),
    CBrickStyleSheetNearlyIndestructible::SGetClassInfo(),
    CBrickPlugInSimultaneous::SGetClassInfo(),
    CBrickPlugInFastForward::SGetClassInfo(),
};

void PutFile(const std::filesystem::path& path, const char* text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// The data folder with two styles, the lists the styles name by default, and the playfield.
struct CFuzzWorld {
    CFuzzWorld() {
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
        GetAudioArray().AddObject(new CFuzzSilentSound, CJString("Pop Brick"));
        GetBrickStyleSheetArray().GetAt(0);
        GetBrickStyleSheetArray().GetAt(1);
        m_Playfield = std::make_unique<CPlayfield>();
    }

    // The process's own folder: fuzzing in another checkout at the same time must not add style sheets to it.
    std::filesystem::path m_Folder = std::filesystem::path(
        CFuzzScratchFile("brick-fuzz-data-" + std::to_string(std::random_device{}())).GetPath());
    std::unique_ptr<CPlayfield> m_Playfield;
};

CFuzzWorld& GetWorld() {
    static CFuzzWorld world;
    return world;
}

// A brick on a new sprite in the brick list, beside a neighbour it can push.
void Play(CBrickBase* brick, CPlayfield& playfield) {
    CSpriteList& bricks = playfield.GetBricks();
    auto* sprite = new CLayeredSprite;
    brick->AttachSprite(sprite);
    bricks.Append(sprite);
    // The brick goes with its sprite when the list deletes it.
    const CSpritePointer alive(sprite);
    const CFPoint beside(brick->GetCenter().x + 40.0f, brick->GetCenter().y);
    if (CLayeredSprite* neighbour = CreateBrickWithSprite(nullptr, 0, kNewBrick, nullptr, &beside))
        bricks.Append(neighbour);
    CFuzzBall ball;
    for (int frame = 0; frame < 6; ++frame) {
        bricks.UpdateAll();
        if (alive.Get() == nullptr)
            break;
        switch (frame) {
        case 1:
            brick->OnHit(&ball, CFPoint(0.0f, 1.0f));
            break;
        case 2:
            brick->MoveBy(CFPoint(5.0f, 0.0f), false, true, nullptr, false);
            break;
        case 3:
            brick->MoveBy(CFPoint(-3.0f, 1.0f), true, true, nullptr, true);
            break;
        case 4:
            if (brick->IsKindOf(CBrickBasicDestructible::SGetClassInfo()))
                static_cast<CBrickBasicDestructible*>(brick)->Explode(1.25f, 0.0f, &ball.m_Sprite);
            else
                brick->DestroyAfterDelay(0.01f);
            break;
        default:
            break;
        }
        (void)brick->GetTransformedCollisionPolygon();
        (void)brick->IsInsidePlayArea();
        (void)brick->AddToChecksum(0xFFFFFFFFu, false);
    }
    bricks.DeleteAll();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    (void)kBrickClasses;
    CFuzzWorld& world = GetWorld();
    CObjectStream stream;
    stream.OpenMemory(new CMemFileBuf(const_cast<uint8_t*>(data), size, false), FILE_READ, true);
    stream.SetSilent(true);
    CObject* object = ReadObjectFromStream(stream);
    if (object == nullptr)
        return 0;
    if (object->IsKindOf(CBrickBase::SGetClassInfo())) {
        Play(static_cast<CBrickBase*>(object), *world.m_Playfield);
    } else if (object->IsKindOf(CBrickPlugIn::SGetClassInfo())) {
        CBrickBase* brick = CreateBrickFromStyleSheet(nullptr, 0, kNewBrick, nullptr);
        brick->SetPlugIns(static_cast<CBrickPlugIn*>(object));
        Play(brick, *world.m_Playfield);
    } else {
        delete object;
    }
    return 0;
}
