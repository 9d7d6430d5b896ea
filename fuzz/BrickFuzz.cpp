// Reads arbitrary bytes as a brick (or a plug-in tree: composites, waits, triggers, state machines, displays and
// drops among them) through a silent stream, puts it on the playfield and runs it for a few frames with hits,
// pushes, messages and a blast: bricks and their plug-ins come with levels shared online,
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
#include "game/bricks/BrickMagnetic.h"
#include "game/bricks/BrickNHitSide.h"
#include "game/bricks/BrickNudge.h"
#include "game/bricks/BrickRail.h"
#include "game/bricks/BrickShredder.h"
#include "game/bricks/CanvasStyleSheet.h"
#include "game/bricks/BrickChangeArea.h"
#include "game/bricks/BrickFactory.h"
#include "game/bricks/BrickSplitN.h"
#include "game/bricks/BrickStyleSheet.h"
#include "game/play/HitterOfBricks.h"
#include "game/play/LayeredSprite.h"
#include "game/play/Playfield.h"
#include "engine/shapes/Font.h"
#include "engine/shapes/FontList.h"
#include "game/play/PowerUpBase.h"
#include "game/plugins/BrickPlugIn.h"
#include "game/plugins/BrickPlugInDestroySelf.h"
#include "game/plugins/BrickPlugInDisplay.h"
#include "game/plugins/BrickPlugInHide.h"
#include "game/plugins/BrickPlugInIf.h"
#include "game/plugins/BrickPlugInSequence.h"
#include "game/plugins/BrickPlugInTrigger.h"
#include "game/plugins/BrickPlugInWait.h"
#include "game/plugins/PrintPlugIn.h"
#include "game/script/ExpressionGameState.h"
#include "game/script/LocalVariables.h"
#include "game/script/ScriptPosition.h"
#include "game/plugins/BrickPlugInChangeBrick.h"
#include "game/plugins/BrickPlugInCreateBricks.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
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
    // The scripting plug-ins, with the printers, actions, positions and expressions they hold.
    CBrickPlugInSequence::SGetClassInfo(),
    CBrickPlugInRandomOrderSequence::SGetClassInfo(),
    CBrickPlugInWaitXSeconds::SGetClassInfo(),
    CBrickPlugInWaitForBrickToBeDestroyed::SGetClassInfo(),
    CBrickPlugInWaitForExpression::SGetClassInfo(),
    CBrickPlugInWaitForMultipleHits::SGetClassInfo(),
    CBrickPlugInWaitForMessage::SGetClassInfo(),
    CBrickPlugInIf::SGetClassInfo(),
    CBrickPlugInStateMachine::SGetClassInfo(),
    CState::SGetClassInfo(),
    CBrickPlugInTriggerActionWhenDestroyed::SGetClassInfo(),
    CBrickPlugInTriggerActionWhenHit::SGetClassInfo(),
    CBrickPlugInTriggerActionEveryXSeconds::SGetClassInfo(),
    CBrickPlugInDestroySelf::SGetClassInfo(),
    CBrickPlugInDestroySelfIfOffScreen::SGetClassInfo(),
    CBrickPlugInDeleteSelf::SGetClassInfo(),
    CBrickPlugInDestroyBricksNearPoint::SGetClassInfo(),
    CBrickPlugInHide::SGetClassInfo(),
    CBrickPlugInReveal::SGetClassInfo(),
    CBrickPlugInHideAndRevealAfterDelay::SGetClassInfo(),
    CBrickPlugInSpawnFloatingText::SGetClassInfo(),
    CBrickPlugInDisplayValue::SGetClassInfo(),
    CBrickPlugInDropPowerup::SGetClassInfo(),
    CBrickPlugInExpressionTester::SGetClassInfo(),
    CPrintPlugInNone::SGetClassInfo(),
    CPrintPlugInPrintFont::SGetClassInfo(),
    CPrintPlugInDrawDots::SGetClassInfo(),
    CAdvanceToNextItemInSequence::SGetClassInfo(),
    CActionSendMessage::SGetClassInfo(),
    CActionBroadcastMessage::SGetClassInfo(),
    CSetLocalVariable::SGetClassInfo(),
    CSetForeignVariable::SGetClassInfo(),
    CSetForeignVariableAction::SGetClassInfo(),
    CExpressionLocalVariable::SGetClassInfo(),
    CExpressionForeignVariable::SGetClassInfo(),
    CExpressionScore::SGetClassInfo(),
    CExpressionNumberOfRequiredBricksLeft::SGetClassInfo(),
    CExpressionBricksNearPosition::SGetClassInfo(),
    CExpressionDistanceBetweenPoints::SGetClassInfo(),
    CScriptPositionCalculatedPoint::SGetClassInfo(),
    CScriptPositionAbsolutePoint::SGetClassInfo(),
    // Bricks that hits move or switch, and the canvas.
    CBrickMagnetic::SGetClassInfo(),
    CBrickStyleSheetMagnetic::SGetClassInfo(),
    CBrickNHitSide::SGetClassInfo(),
    CBrickStyleSheetNHitSide::SGetClassInfo(),
    CBrickNudge::SGetClassInfo(),
    CBrickStyleSheetNudge::SGetClassInfo(),
    CBrickOnOff::SGetClassInfo(),
    CBrickStyleSheetOnOff::SGetClassInfo(),
    CBrickRail::SGetClassInfo(),
    CBrickStyleSheetRail::SGetClassInfo(),
    CBrickShredder::SGetClassInfo(),
    CBrickStyleSheetShredder::SGetClassInfo(),
    CBrickSlayer::SGetClassInfo(),
    CBrickStyleSheetSlayer::SGetClassInfo(),
    CCanvasStyleSheet::SGetClassInfo(),
    CCanvasInstanceData::SGetClassInfo(),
    // Bricks that change, create and blast.
    CBrickChangeArea::SGetClassInfo(),
    CBrickConcussion::SGetClassInfo(),
    CBrickExploder::SGetClassInfo(),
    CBrickFactory::SGetClassInfo(),
    CBrickFactoryShutdown::SGetClassInfo(),
    CBrickSplitN::SGetClassInfo(),
    CBrickPlugInChangeBrick::SGetClassInfo(),
    CBrickPlugInChangeNeighborsWhenDestroyed::SGetClassInfo(),
    CBrickPlugInChangeSelfAfterDelay::SGetClassInfo(),
    CBrickPlugInCreateBricks::SGetClassInfo(),
};

// A style sheet of each brick kind above, so that a brick read from the input finds one of its own class.
const char* const kKindStyleSheets[][2] = {
    {"Magnet", "CBrickStyleSheetMagnetic\r\n{\r\n\tMagnetic Group Name=North\r\n}\r\n"},
    {"Three Hit", "CBrickStyleSheetNHitSide\r\n{\r\n\tHit Image=Array\r\n\t{\r\n\t\tItem Count=2\r\n"
                  "\t\tHit Image=!None\r\n\t\tHit Image=!None\r\n\t}\r\n"
                  "\tTop=Nearly Indestructible Edge\r\n}\r\n"},
    {"Nudge", "CBrickStyleSheetNudge\r\n{\r\n\tMovement=12,-7\r\n}\r\n"},
    {"Detonator", "CBrickStyleSheetOnOff\r\n{\r\n\tX Radius=48\r\n\tY Radius=27\r\n\tDelay=0\r\n}\r\n"},
    {"Rail", "CBrickStyleSheetRail\r\n{\r\n\tMove Direction=Move By Side Hit\r\n}\r\n"},
    {"Shredder", "CBrickStyleSheetShredder\r\n{\r\n}\r\n"},
    {"Slayer", "CBrickStyleSheetSlayer\r\n{\r\n}\r\n"},
    {"Canvas", "CBrickStyleSheetNormal\r\n{\r\n\tPlug Ins List=Array\r\n\t{\r\n"
               "\t\tPlug Ins=CCanvasStyleSheet\r\n\t\t{\r\n\t\t\tTransparent Canvas=1\r\n\t\t}\r\n"
               "\t}\r\n}\r\n"},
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
        for (const auto& style : kKindStyleSheets)
            PutFile(m_Folder / (std::string("Resources/Brick Style Sheets/") + style[0] + ".BrickStyleSheet"),
                    style[1]);
        SetDataFolder(m_Folder.c_str());
        GetBrickStyleSheetArray();
        GetFileListList().ApplyFolders();
        GetSequenceList().Declare("Sequences", "Sequences", 0);
        GetSequenceList().GetCount();
        GetSequenceList().AddObject(new CSequence, CJString("!None"));
        GetAudioArray().Declare("Audio", "Audio", 0);
        GetAudioArray().GetCount();
        GetAudioArray().AddObject(new CFuzzSilentSound, CJString("Damage"));
        GetAudioArray().AddObject(new CFuzzSilentSound, CJString("Brick Change"));
        GetAudioArray().AddObject(new CFuzzSilentSound, CJString("Pop Brick"));
        // What the scripting plug-ins name by default: the printers' font and power-ups to drop.
        GetFontList().AddObject(new CFont, CJString("Fonts/Big White"));
        GetPowerUpTypeArray().AddObject(new CPowerUpBase, CJString("Fuzz Placeholder"));
        auto* extraBall = new CPowerUpBase;
        extraBall->m_Name[0] = extraBall->m_Name[1] = CJString("Extra Ball");
        GetPowerUpTypeArray().AddObject(extraBall, CJString("Extra Ball"));
        GetBrickStyleSheetArray().GetAt(0);
        GetBrickStyleSheetArray().GetAt(1);
        m_Playfield = std::make_unique<CPlayfield>();
    }

    // Removed with its files when the program ends.
    CFuzzScratchFile m_Scratch{"brick-fuzz-data"};
    std::filesystem::path m_Folder = m_Scratch.GetPath();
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
        case 2: {
            brick->MoveBy(CFPoint(5.0f, 0.0f), false, true, nullptr, false);
            CMessage triggered(GetTriggeredMessageId());
            brick->SendMessageToPlugIns(&triggered);
            CMessage advance(GetAdvanceToNextItemInSequenceMessageId());
            brick->SendMessageToPlugIns(&advance);
            break;
        }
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
