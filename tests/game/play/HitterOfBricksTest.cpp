// Tests of the shot base and the control method: a shot's lifetime in the shot list, its owner, and the fixed
// steering and default description of a control method.
#include "game/play/HitterOfBricks.h"

#include "engine/object/ClassInfo.h"
#include "game/play/Playfield.h"
#include "game/play/ShipAccessory.h"
#include "game/play/SpriteList.h"

#include <gtest/gtest.h>

#include <memory>

namespace {
class CTestShot : public CShotAI {
public:
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    void HitBrick(CBrickBase*) override {}
    void HitBall(CSprite*) override {}
};
} // namespace

IMPLEMENT_CLASS_INFO(CTestShot, CShotAI::SGetClassInfo(), 0.0f, false, nullptr);

TEST(ShotAI, ShotIsDeadAfterEighteenHundredUpdates) {
    auto playfield = std::make_unique<CPlayfield>();
    CSpriteList& shots = playfield->GetShots();
    auto* shot = new CTestShot;
    EXPECT_EQ(shot->GetOwner(), -1);
    EXPECT_FLOAT_EQ(shot->GetHitStrength(), 1.0f);
    auto* sprite = new CSprite;
    shot->AttachToSprite(sprite);
    EXPECT_EQ(shot->GetSprite(), sprite);
    EXPECT_EQ(sprite->FindAI(CShotAI::SGetClassInfo()), shot);
    ASSERT_EQ(shots.GetCount(), 1u);
    for (int step = 0; step < 1800; ++step)
        shots.UpdateAll();
    ASSERT_EQ(shots.GetCount(), 1u);
    EXPECT_FALSE(sprite->IsDead());
    shots.UpdateAll();
    EXPECT_EQ(shots.GetCount(), 0u);
    playfield.reset();

    // Without a shot list the shot has nowhere to live.
    auto* orphan = new CTestShot;
    orphan->AttachToSprite(new CSprite);
}

TEST(ShipControlMethod, FixedSteeringAndDefaultDescription) {
    CObject* object = GetClassInfoList()->CreateObject("CShipControlMethod");
    ASSERT_NE(object, nullptr);
    auto* method = static_cast<CShipControlMethod*>(object);
    EXPECT_STREQ(method->m_Description.GetText(), "<please set a description>");
    CShipSteering steering;
    steering.m_Second = 7;
    method->GetSteering(steering);
    EXPECT_NEAR(steering.m_Position, 135.0f / 325.0f + 0.5f, 1e-5);
    EXPECT_EQ(steering.m_Second, 0.0f);
    delete object;
    EXPECT_EQ(GetClassInfoList()->CreateObject("CShipAccessory", nullptr, -1, false), nullptr);
}
