// The nuclear beam's shot: the strip of destroyed bricks from its start height to the top widens by its speed
// until the full width, after which the shot is gone; bricks beside or below the strip stay.
#include "game/play/ShotNuclearBeam.h"

#include "engine/object/ClassInfo.h"
#include "engine/shapes/Polygon2D.h"
#include "game/bricks/BrickBase.h"
#include "game/bricks/BrickBasicDestructible.h"
#include "game/bricks/BrickStyleSheet.h"
#include "tests/game/play/BallTestWorld.h"

#include <gtest/gtest.h>

// Brick kind used only by these tests: it is not needed to finish a level, and its style sheet
// class is the base object's class.
class CBeamTestBrick : public CBrickBase {
public:
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    CJString GetKindDisplayName() const override { return CJString("Beam Test Brick"); }
    bool IsRequiredToFinishLevel() override { return false; }
    CClassInfo* GetStyleSheetClassInfo() const override { return CObject::SGetClassInfo(); }
};
IMPLEMENT_CLASS_INFO(CBeamTestBrick, CBrickBase::SGetClassInfo(), 1.0f, false, nullptr);

namespace {

CSprite* AddBrick(CPlayfield& playfield, float x, float y) {
    // Being a static local, the style sheet is added only on the first call, and every later brick
    // reuses its index.
    static const int s_Style =
        GetBrickStyleSheetArray().AddObject(new CBrickStyleSheetNormal, CJString("Beam Test Style"));
    auto* sprite = new CLayeredSprite;
    sprite->SetPosition(x, y);
    auto* brick = new CBeamTestBrick;
    sprite->AddAI(brick);
    brick->m_pSprite = sprite;
    brick->m_StyleSheetIndex = s_Style;
    // Bricks go into the playfield's brick list, which the beam looks through.
    playfield.GetBricks().Append(sprite);
    return sprite;
}

// A beam shot launched at a point, as the beam power-up launches it.
CSprite* Launch(CShotNuclearBeam* shot, float x, float y) {
    auto* sprite = new CLayeredSprite;
    sprite->SetPosition(x, y);
    // Only attaching sets the velocity and friction that the first test checks; positioning the
    // sprite does not.
    shot->AttachToSprite(sprite);
    return sprite;
}

} // namespace

TEST(ShotNuclearBeam, StripWidensUntilItsFullWidthThenTheShotIsGone) {
    CBallTestWorld world;
    CSpriteList& shots = world.m_Playfield.GetShots();
    // Centred on x 300 with a full width of 200, the strip reaches 100 to each side, so x 399
    // (nearEdge) lies just inside and x 401 (outside) just beyond.
    CSpritePointer centre(AddBrick(world.m_Playfield, 300.0f, 100.0f));
    CSpritePointer nearEdge(AddBrick(world.m_Playfield, 399.0f, 20.0f));
    CSpritePointer aboveTop(AddBrick(world.m_Playfield, 250.0f, -9.0f));
    CSpritePointer beyondTop(AddBrick(world.m_Playfield, 250.0f, -11.0f));
    CSpritePointer outside(AddBrick(world.m_Playfield, 401.0f, 100.0f));
    CSpritePointer below(AddBrick(world.m_Playfield, 300.0f, 501.0f));
    auto* shot = new CShotNuclearBeam;
    CSpritePointer sprite(Launch(shot, 300.0f, 500.0f));
    // 500 pixels per second at 60 updates per second gives about -8.33 per update, moving up.
    EXPECT_FLOAT_EQ(sprite->m_Velocity.y, -500.0f / 60.0f);
    EXPECT_EQ(sprite->m_Friction, 1.0f);

    // The first strip is 0 pixels wide.
    shots.UpdateAll();
    EXPECT_FALSE(centre->IsDead());
    shots.UpdateAll();
    EXPECT_TRUE(centre->IsDead());
    // The width grows by 200/60 ≈ 3.33 each update from 0, so after the 60th it is 59 × 3.33 ≈
    // 196.7. Half of that is 98.3, which still misses nearEdge, 99 from the centre.
    for (int update = 3; update <= 60; ++update)
        shots.UpdateAll();
    EXPECT_FALSE(nearEdge->IsDead());
    EXPECT_TRUE(aboveTop->IsDead());
    // The shot's sprite must still exist before the last update, or the null check below proves
    // nothing.
    ASSERT_NE(sprite.Get(), nullptr);
    // The 61st update reaches the full width and ends the shot.
    shots.UpdateAll();
    // The sprite pointer reads null once the shot's sprite is gone.
    EXPECT_EQ(sprite.Get(), nullptr);
    EXPECT_EQ(shots.GetCount(), 0u);
    EXPECT_TRUE(nearEdge->IsDead());
    EXPECT_FALSE(beyondTop->IsDead());
    EXPECT_FALSE(outside->IsDead());
    // y 501 is below the launch height of 500.
    EXPECT_FALSE(below->IsDead()) << "below the firing height";
}

TEST(ShotNuclearBeam, NoWidthDestroysNothingAndEndsAtOnce) {
    CBallTestWorld world;
    CSpritePointer brick(AddBrick(world.m_Playfield, 300.0f, 100.0f));
    auto* shot = new CShotNuclearBeam;
    // With a full width of zero, the first update already finds the strip at full width.
    shot->m_MaxExplodeWidth = 0.0f;
    Launch(shot, 300.0f, 500.0f);
    world.m_Playfield.GetShots().UpdateAll();
    EXPECT_EQ(world.m_Playfield.GetShots().GetCount(), 0u);
    EXPECT_FALSE(brick->IsDead());
}

TEST(ShotNuclearBeam, WithoutAPlayfieldTheShotGoesWithItsSprite) {
    // The test needs no global playfield. It passes if launching and tearing down do not crash.
    ASSERT_EQ(GetPlayfield(), nullptr);
    Launch(new CShotNuclearBeam, 300.0f, 500.0f);
}

TEST(ShotNuclearBeam, ReadsItsSettingsFromText) {
    // Created by class name, so the values checked below come from the class's text settings.
    CObject* object = GetClassInfoList()->CreateObject("CShotNuclearBeam");
    ASSERT_NE(object, nullptr);
    auto* shot = static_cast<CShotNuclearBeam*>(object);
    EXPECT_FLOAT_EQ(shot->m_MaxExplodeWidth, 200.0f);
    EXPECT_FLOAT_EQ(shot->m_ExplodeWidthVelocity, 200.0f);
    EXPECT_EQ(shot->m_DestroyPastTopOfPlayfield, 20u);
    EXPECT_FLOAT_EQ(shot->m_ShotSpeed, 500.0f);
    EXPECT_TRUE(shot->CountsTowardBrickShooter());
    const CPolygon2D* square = shot->GetCollisionPolygon(nullptr);
    EXPECT_TRUE(square->IsClosed());
    EXPECT_EQ(square->GetBounds().right - square->GetBounds().left, 2);
    delete object;
    // A class that is not creatable by name gives back null.
    EXPECT_EQ(GetClassInfoList()->CreateObject("CShotBasic", nullptr, -1, false), nullptr) << "not creatable";
}
