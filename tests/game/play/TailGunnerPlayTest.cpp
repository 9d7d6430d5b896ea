// A tail-gunner game played headless on the playfield: the gunner rides the ball, fires its fan of laser shots
// through the playfield's own step, takes gun power-ups as the ship catches them, and draws its cursor.
#include "game/play/PlayfieldTailGunner.h"

#include "game/play/AccessoryGunBasicDual.h"
#include "game/play/BallPowers.h"
#include "game/play/PowerUpKinds.h"
#include "game/play/SpriteList.h"
#include "game/progress/Stats.h"
#include "tests/game/play/BallTestWorld.h"
#include "tests/game/progress/StatsFolderScope.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class TailGunnerPlayTest : public ::testing::Test {
protected:
    TailGunnerPlayTest() {
        // The gunner is registered in the global game-type array only once per process, and later
        // fixtures reuse its index. One second between shots is the base interval that the tests
        // check.
        static const int s_Index = [] {
            auto* gunner = new CTailGunner;
            gunner->m_SecondsBetweenShots = 1.0f;
            gunner->AfterLoad(nullptr);
            return GetGameTypeArray().AddObject(gunner, CJString("Play Test Tail Gunner"));
        }();
        // The current game type is saved here and restored by the destructor, so other tests keep
        // their own game type.
        m_SavedGameType = CStats::GetInstance().GetCurrentGameStats().m_GameType;
        CStats::GetInstance().GetCurrentGameStats().m_GameType = s_Index;
        m_Gunner = dynamic_cast<CTailGunner*>(GetGameTypeArray().GetAt(s_Index));
        // The gunner object is shared between tests, so it is reset for each one.
        m_Gunner->Reset();
        Field().m_Game.m_IsTailGunner = true;
        // The playfield's tail-gunner world reads this input. The destructor unhooks it before
        // m_Input is destroyed.
        GetPlayfieldTailGunnerWorld().m_Input = &m_Input;
    }
    ~TailGunnerPlayTest() override {
        GetPlayfieldTailGunnerWorld().m_Input = nullptr;
        CStats::GetInstance().GetCurrentGameStats().m_GameType = m_SavedGameType;
    }
    CPlayfield& Field() { return m_World.m_Playfield; }

    // One playfield step with the fire action held or not.
    void Step(bool fire) {
        m_Input.m_Held[0] = fire;
        // One sixtieth of a second.
        Field().Update(0.016666668f);
    }
    size_t CountShotsOf(CClassInfo* kind) {
        size_t count = 0;
        CSpriteList& shots = Field().GetShots();
        for (size_t i = 0; i < shots.GetCount(); ++i)
            count += shots.GetAt(i)->FindAI(kind) != nullptr ? 1 : 0;
        return count;
    }
    template <class Gun> void Collect() {
        // Activating an add-accessory power-up with a new gun stands for the ship catching that
        // gun.
        CPowerUpAddAccessoryToShip powerUp;
        powerUp.m_ShipAccessory = new Gun;
        CPowerUpActivation record;
        powerUp.Activate(record);
    }

    CStatsFolderScope m_Stats;
    CBallTestWorld m_World;
    CTestShipInput m_Input;
    CTailGunner* m_Gunner = nullptr;
    int32_t m_SavedGameType = 0;
};

} // namespace

TEST_F(TailGunnerPlayTest, TheGunnerFiresItsFanOfThirteenAndABigGunHalvesItsInterval) {
    m_World.AddBall(300.0f, 300.0f, 0.0f, -2.0f);
    m_World.AddBall(400.0f, 300.0f, 0.0f, -2.0f);
    // The gunner takes its ball during this step with fire released, so no shot is fired yet.
    Step(false);
    ASSERT_NE(m_Gunner->GetGunnerBall(), nullptr) << "the first ball is taken in the game type's step";

    for (int i = 0; i < 8; ++i)
        Collect<CAccessoryGunLaser>();
    // Eight laser power-ups on top of the one laser after a reset still leave seven, so the count
    // stops there. Seven lasers fire a fan of thirteen shots.
    EXPECT_EQ(m_Gunner->GetLaserCount(), 7u);
    Step(true);
    EXPECT_EQ(CountShotsOf(CShotBallLaser::SGetClassInfo()), 13u);
    Step(true);
    EXPECT_EQ(CountShotsOf(CShotBallLaser::SGetClassInfo()), 13u) << "holding fire fires once";
    // The second held step fires nothing: the cooldown is 1.0 minus one step, about 0.983.
    EXPECT_GT(m_Gunner->GetCooldown(), 0.9f);

    Collect<CAccessoryBigGun>();
    // The big gun halves the interval from 1.0 to 0.5 and clears the lasers.
    EXPECT_FLOAT_EQ(m_Gunner->GetCurrentInterval(), 0.5f);
    EXPECT_EQ(m_Gunner->GetLaserCount(), 0u);
    // The loop waits for the cooldown to reach zero, giving up after 60 steps (one second).
    for (int i = 0; i < 60 && m_Gunner->GetCooldown() > 0.0f; ++i)
        Step(false);
    // The laser shots are removed so that only the missile is counted.
    Field().GetShots().DeleteAll();
    Step(true);
    EXPECT_EQ(CountShotsOf(CShotBigGunMissile::SGetClassInfo()), 1u);
    // The missile sets the cooldown to 0.5, and the same step already counts it down once.
    EXPECT_FLOAT_EQ(m_Gunner->GetCooldown(), 0.5f - 0.016666668f);
}

TEST_F(TailGunnerPlayTest, TheSecondActionMovesTheGunToTheNextBall) {
    m_World.AddBall(300.0f, 300.0f, 0.0f, -2.0f);
    CLayeredSprite* second = m_World.AddBall(400.0f, 300.0f, 0.0f, -2.0f);
    Step(false);
    // Holding the second action for one step moves the gunner to the other ball.
    m_Input.m_Held[1] = true;
    Step(false);
    EXPECT_EQ(m_Gunner->GetGunnerBall(), GetBallAI(second));
    m_Input.m_Held[1] = false;
}

TEST_F(TailGunnerPlayTest, AnOrdinaryGameLeavesTheGunnerAlone) {
    // Outside a tail-gunner game no gunner plays and held fire shoots nothing.
    Field().m_Game.m_IsTailGunner = false;
    m_World.AddBall(300.0f, 300.0f, 0.0f, -2.0f);
    Step(true);
    EXPECT_EQ(GetPlayingTailGunner(), nullptr);
    EXPECT_EQ(Field().GetShots().GetCount(), 0u);
}

TEST_F(TailGunnerPlayTest, AShipResetPutsTheGunBackToOneLaser) {
    CTestShipInput shipInput;
    CLayeredSprite* ship = m_World.AddShip(300.0f, 550.0f, &shipInput, 0);
    Collect<CAccessoryBigGun>();
    EXPECT_EQ(m_Gunner->GetGunKind(), CTailGunner::kGunBigGun);
    // The round reset brings the gun back to lasers: one laser and the 1.0 interval set at
    // registration.
    GetPlayerAI(ship)->ResetForRound(ship, false);
    EXPECT_EQ(m_Gunner->GetGunKind(), CTailGunner::kGunLasers);
    EXPECT_EQ(m_Gunner->GetLaserCount(), 1u);
    EXPECT_FLOAT_EQ(m_Gunner->GetCurrentInterval(), 1.0f);
}
