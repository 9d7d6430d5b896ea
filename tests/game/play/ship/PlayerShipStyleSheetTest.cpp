// Ship style sheets: the specialty slots that merge runs of equal power-ups, the fallback for a "Ship Art" that
// names no style sheet any more, the ship's style lookups, and the gun layers an accessory binds.
#include "game/play/ship/PlayerShipStyleSheet.h"

#include "engine/frames/FrameOverlay.h"
#include "game/play/ShipAccessory.h"
#include "tests/game/play/BallTestWorld.h"

#include <gtest/gtest.h>

namespace {

// The style sheets every test here sees: "Alpha", "Default Player Ship" and "Zulu" (the list sorts by name).
void EnsureStyleSheets() {
    static bool s_Done = false;
    if (s_Done)
        return;
    s_Done = true;
    CPlayerShipStyleSheetArray& list = GetPlayerShipStyleSheetArray();
    const char* const names[] = {"Alpha", "Default Player Ship", "Zulu"};
    for (int i = 0; i < 3; ++i) {
        auto* style = new CPlayerShipStyleSheet;
        style->m_ShipSequence = GetSequenceList().Find("RS Small Guns");
        style->m_ShipHasLargerEngines = i == 2;
        list.AddObject(style, CJString(names[i]));
    }
}

TEST(PlayerShipStyleSheetTest, SpecialtyRunsMergeIntoFourSlots) {
    const int32_t list[] = {10, 10, 11, 12, 12, 12, 13, 14};
    CSpecialtySlot slots[4];
    MergeSpecialtySlots(list, 8, slots);
    const CSpecialtySlot expected[4] = {{10, 2}, {11, 1}, {12, 3}, {13, 1}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(slots[k].m_PowerUpIndex, expected[k].m_PowerUpIndex) << k;
        EXPECT_EQ(slots[k].m_Count, expected[k].m_Count) << k;
    }
}

TEST(PlayerShipStyleSheetTest, ShortSpecialtyListsLeaveTheLastSlotsEmpty) {
    const int32_t list[] = {7, 7, 7};
    CSpecialtySlot slots[4];
    MergeSpecialtySlots(list, 3, slots);
    EXPECT_EQ(slots[0].m_PowerUpIndex, 7);
    EXPECT_EQ(slots[0].m_Count, 3);
    for (int k = 1; k < 4; ++k)
        EXPECT_EQ(slots[k].m_Count, 0) << k;
    MergeSpecialtySlots(nullptr, 0, slots);
    EXPECT_EQ(slots[0].m_Count, 0);
}

TEST(PlayerShipStyleSheetTest, VanishedShipArtFallsBackToTheDefaultShip) {
    CBallTestWorld world;
    EnsureStyleSheets();
    CPlayerShipStyleSheetArray& list = GetPlayerShipStyleSheetArray();
    const int fallback = list.Find("Default Player Ship");
    ASSERT_GE(fallback, 0);
    EXPECT_EQ(ResolveShipStyleIndex(0), 0);
    EXPECT_EQ(ResolveShipStyleIndex(2), 2);
    EXPECT_EQ(ResolveShipStyleIndex(57), fallback);
    EXPECT_EQ(ResolveShipStyleIndex(-1), fallback);
    EXPECT_EQ(GetShipSequenceIndex(57), -1);
    EXPECT_EQ(GetShipSequenceIndex(1), GetSequenceList().Find("RS Small Guns"));

    CTestShipInput input;
    CLayeredSprite* ship = world.AddShip(300.0f, 560.0f, &input);
    CPlayerAI* ai = GetPlayerAI(ship);
    ai->m_StyleIndex = 57;
    EXPECT_EQ(ai->GetStyleSheet(), list.GetAt(fallback));
    ai->SetStyle(2);
    EXPECT_EQ(ai->GetStyleSheet(), list.GetAt(2));
    EXPECT_EQ(ship->GetLayer(kShipLayerBody)->m_Sequence, GetSequenceList().GetAt(list.GetAt(2)->m_ShipSequence));
}

TEST(PlayerShipStyleSheetTest, LargerEnginesMoveTheThrusters) {
    CBallTestWorld world;
    EnsureStyleSheets();
    CTestShipInput input;
    auto* sprite = new CLayeredSprite;
    sprite->SetPosition(300.0f, 560.0f);
    auto* ai = new CPlayerAI(sprite, 2, 0, &input);
    sprite->AddAI(ai);
    world.m_Playfield.GetShips().Append(sprite);
    EXPECT_EQ(sprite->GetLayer(kShipLayerLeftThrust)->m_OffsetX, -4);
    EXPECT_EQ(sprite->GetLayer(kShipLayerRightThrust)->m_OffsetY, 5);
}

TEST(PlayerShipStyleSheetTest, StyleIndexZeroShowsNoShipAndNoSpecialty) {
    CTextSubstitutionList substitutions;
    SetUpPlayerHudItems(0, 3, nullptr, &substitutions, 1, nullptr);
    EXPECT_STREQ(substitutions.Apply(CJString("[%s[P1Item1]|%s[P1X1]|%s[P1Item4]]")).GetText(), "[||]");
}

class CTestAccessory : public CShipAccessory {
public:
    void AttachToShip(CSprite*) override {}
    void Update(float) override {}
    void Fire() override {}
    void AddAnother() override {}
};

TEST(PlayerShipStyleSheetTest, AccessoryBindsTheThreeGunLayers) {
    CBallTestWorld world;
    CTestShipInput input;
    CLayeredSprite* ship = world.AddShip(300.0f, 560.0f, &input);
    CTestAccessory accessory;
    accessory.BindShipLayers(ship);
    EXPECT_EQ(accessory.m_Ship, ship);
    EXPECT_EQ(accessory.m_LeftGunLayer, ship->GetLayer(4));
    EXPECT_EQ(accessory.m_RightGunLayer, ship->GetLayer(5));
    EXPECT_EQ(accessory.m_TopGunLayer, ship->GetLayer(6));
    CLayeredSprite bare;
    accessory.BindShipLayers(&bare);
    EXPECT_EQ(accessory.m_LeftGunLayer, nullptr);
}

} // namespace
