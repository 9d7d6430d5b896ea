// A play window for the display test of the ship: the shell's window without a game, a playfield with a ship
// steered by the real pointer and a ball bouncing between two rows of bricks. It prints "ship X" whenever the
// ship moves and "hits N" as bricks are hit, and writes a picture of the play area to the folder given as its
// argument every 60 steps ("ship-NNN.tga"), so that a script driving the pointer with xdotool can check the ship
// and keep the pictures for review.
#include "engine/app/GameWindow.h"
#include "engine/app/Mouse.h"
#include "engine/frames/FrameImageIO.h"
#include "engine/platform/sdl/SdlGameWindow.h"
#include "game/bricks/BrickBase.h"
#include "game/bricks/BrickBasicDestructible.h"
#include "game/bricks/BrickStyleSheet.h"
#include "game/play/SpriteLayer.h"
#include "tests/game/play/BallTestWorld.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

namespace {

// A brick that nothing breaks, with a box outline, counting its hits.
class CProbeBrick : public CBrickBase {
public:
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    CJString GetKindDisplayName() const override { return CJString("Probe Brick"); }
    bool IsRequiredToFinishLevel() override { return true; }
    CClassInfo* GetStyleSheetClassInfo() const override { return CObject::SGetClassInfo(); }
    const CPolygon2D* GetCollisionPolygon(CSprite*) override { return &m_Box; }
    int32_t TakeHit(CHitterOfBricks*, const CFPoint&) override {
        ++s_Hits;
        return kHitNoEffect;
    }

    static int s_Hits;
    CPolygon2D m_Box;
};

int CProbeBrick::s_Hits = 0;

void AddBrickRow(CPlayfield& playfield, int style, float y) {
    for (int i = 0; i < 5; ++i) {
        auto* sprite = new CLayeredSprite;
        sprite->SetPosition(70.0f + 120.0f * static_cast<float>(i), y);
        sprite->AddLayerForSequence(GetSequenceList().GetAt(GetSequenceList().Find("Probe Brick")), 0);
        auto* brick = new CProbeBrick;
        const CFPoint corners[] = {
            {-55.0f, -10.0f}, {55.0f, -10.0f}, {55.0f, 10.0f}, {-55.0f, 10.0f}, {-55.0f, -10.0f}};
        brick->m_Box.SetPoints(corners, 5);
        brick->m_StyleSheetIndex = style;
        sprite->AddAI(brick);
        brick->m_pSprite = sprite;
        playfield.GetBricks().Append(sprite);
    }
}

} // namespace

IMPLEMENT_CLASS_INFO(CProbeBrick, CBrickBase::SGetClassInfo(), 1.0f, false, nullptr);

static void RegisterTestUILayout() {
    CTestUILayout::SGetClassInfo()->AddProperty(new CIntProperty("Kids/Kids Bumper Thickness",
                                                                 PROPERTY_MEMBER(CTestUILayout, m_KidsBumperThickness),
                                                                 kPropertyNormal, 0, nullptr, 0, 0));
}
IMPLEMENT_CLASS_INFO(CTestUILayout, CObject::SGetClassInfo(), 1.0f, false, RegisterTestUILayout);

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const std::string shots = argc > 1 ? argv[1] : ".";
    CSdlGameWindow::InstallPlatformHooks();
    CreateMainWindow();
    SetUseTransformedFrames(false);

    CBallTestWorld world;
    CBallTestWorld::AddSequence("Probe Brick", 110, 20);
    const int style = GetBrickStyleSheetArray().AddObject(new CBrickStyleSheetNormal, CJString("Probe"));
    AddBrickRow(world.m_Playfield, style, 80.0f);
    AddBrickRow(world.m_Playfield, style, 420.0f);
    CTestShipInput input;
    CLayeredSprite* ship = world.AddShip(300.0f, 540.0f, &input);
    world.AddBall(250.0f, 250.0f, 1.3f, 3.2f);
    std::printf("ready\n");

    CFrame picture;
    picture.AllocateAndBuildRows(800, 600, 32);
    CTGAFileIO writer;
    float lastX = -1.0f;
    int lastHits = 0;
    for (int step = 0; step < 60 * 120; ++step) {
        PumpMessages();
        world.m_Playfield.Update(0.016666668f);
        if (ship->m_Position.x != lastX) {
            lastX = ship->m_Position.x;
            std::printf("ship %d pointer %d\n", static_cast<int>(lastX), GetMouse().GetX());
        }
        if (CProbeBrick::s_Hits != lastHits) {
            lastHits = CProbeBrick::s_Hits;
            std::printf("hits %d\n", lastHits);
        }
        if (step % 60 == 59) {
            picture.Fill(CColor(20, 24, 40, 255));
            world.m_Playfield.GetBricks().DrawAll(&picture);
            world.m_Playfield.GetShips().DrawAll(&picture);
            world.m_Playfield.GetBalls().DrawAll(&picture);
            char name[32];
            std::snprintf(name, sizeof(name), "/ship-%03d.tga", step / 60);
            writer.Write(&picture, (shots + name).c_str(), 0);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    return 0;
}
