// Ship style sheets: the specialty slots that merge runs of equal power-ups, the fallback for a "Ship Art" that
// names no style sheet any more, the ship's style lookups, and the gun layers an accessory binds.
#include "game/play/ship/PlayerShipStyleSheet.h"

#include "engine/files/File.h"
#include "engine/frames/FrameOverlay.h"
#include "engine/object/ArrayProperties.h"
#include "engine/object/NumericProperties.h"
#include "game/play/PowerUpBase.h"
#include "game/play/ShipAccessory.h"
#include "tests/game/play/BallTestWorld.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// The style sheets every test here sees: "Alpha", "Default Player Ship" and "Zulu" (the list sorts by name).
void EnsureStyleSheets() {
    // The flag puts the sheets into the shared list only once, however many tests call this, since
    // the list lives for the whole program.
    static bool s_Done = false;
    if (s_Done)
        return;
    s_Done = true;
    CPlayerShipStyleSheetArray& list = GetPlayerShipStyleSheetArray();
    const char* const names[] = {"Alpha", "Default Player Ship", "Zulu", "!None"};
    for (int i = 0; i < 4; ++i) {
        auto* style = new CPlayerShipStyleSheet;
        // Every sheet shows the same "RS Small Guns" sequence, so GetShipSequenceIndex gives that
        // sequence's index for any valid style.
        style->m_ShipSequence = GetSequenceList().Find("RS Small Guns");
        // Only i == 2, "Zulu", gets larger engines; LargerEnginesMoveTheThrusters builds its ship
        // on that sheet.
        style->m_ShipHasLargerEngines = i == 2;
        list.AddObject(style, CJString(names[i]));
    }
}

// Runs of equal neighbours become (index, count) pairs in order: 10,10 | 11 | 12,12,12 | 13 | 14
// makes five runs, and only the first four fit, so 14 is dropped.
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

// A single run of three 7s fills slot 0 with count 3 and leaves the other three slots at count 0.
TEST(PlayerShipStyleSheetTest, ShortSpecialtyListsLeaveTheLastSlotsEmpty) {
    const int32_t list[] = {7, 7, 7};
    CSpecialtySlot slots[4];
    MergeSpecialtySlots(list, 3, slots);
    EXPECT_EQ(slots[0].m_PowerUpIndex, 7);
    EXPECT_EQ(slots[0].m_Count, 3);
    for (int k = 1; k < 4; ++k)
        EXPECT_EQ(slots[k].m_Count, 0) << k;
    // A null list of length 0 also zeroes the count that slot 0 held from the previous call.
    MergeSpecialtySlots(nullptr, 0, slots);
    EXPECT_EQ(slots[0].m_Count, 0);
}

// Valid indices pass through unchanged; out of range (57), negative (-1) and the "!None"
// placeholder all resolve to the "Default Player Ship" index, while GetShipSequenceIndex gives -1
// for 57 instead of falling back.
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
    // The "!" placeholder stands for no ship art.
    EXPECT_EQ(ResolveShipStyleIndex(list.Find("!None")), fallback);
    EXPECT_EQ(GetShipSequenceIndex(57), -1);
    EXPECT_EQ(GetShipSequenceIndex(1), GetSequenceList().Find("RS Small Guns"));

    CTestShipInput input;
    CLayeredSprite* ship = world.AddShip(300.0f, 560.0f, &input);
    CPlayerAI* ai = GetPlayerAI(ship);
    // Writing the index directly skips SetStyle, yet GetStyleSheet still resolves it, so an
    // out-of-range style reaches the default sheet.
    ai->m_StyleIndex = 57;
    EXPECT_EQ(ai->GetStyleSheet(), list.GetAt(fallback));
    // SetStyle also swaps the body layer to the new sheet's ship sequence.
    ai->SetStyle(2);
    EXPECT_EQ(ai->GetStyleSheet(), list.GetAt(2));
    EXPECT_EQ(ship->GetLayer(kShipLayerBody)->m_Sequence, GetSequenceList().GetAt(list.GetAt(2)->m_ShipSequence));
}

TEST(PlayerShipStyleSheetTest, LargerEnginesMoveTheThrusters) {
    CBallTestWorld world;
    EnsureStyleSheets();
    CTestShipInput input;
    // The ship is built by hand so that the CPlayerAI constructor gets Zulu's index from the
    // start; the thruster offsets -4 and 5 follow from its larger engines.
    auto* sprite = new CLayeredSprite;
    sprite->SetPosition(300.0f, 560.0f);
    const int zulu = GetPlayerShipStyleSheetArray().Find("Zulu");
    ASSERT_GT(zulu, 0);
    auto* ai = new CPlayerAI(sprite, static_cast<uint32_t>(zulu), 0, &input);
    sprite->AddAI(ai);
    world.m_Playfield.GetShips().Append(sprite);
    EXPECT_EQ(sprite->GetLayer(kShipLayerLeftThrust)->m_OffsetX, -4);
    EXPECT_EQ(sprite->GetLayer(kShipLayerRightThrust)->m_OffsetY, 5);
}

// With style index 0, the player-1 item names and counts all expand to empty text, leaving only
// the brackets and bars.
TEST(PlayerShipStyleSheetTest, StyleIndexZeroShowsNoShipAndNoSpecialty) {
    CTextSubstitutionList substitutions;
    SetUpPlayerHudItems(0, 3, nullptr, &substitutions, 1, nullptr);
    EXPECT_STREQ(substitutions.Apply(CJString("[%s[P1Item1]|%s[P1X1]|%s[P1Item4]]")).GetText(), "[||]");
}

// Parses one object from the text in memory; a result of another class is deleted and null is
// returned, so the caller gets either a style sheet or null.
CPlayerShipStyleSheet* ReadStyleSheet(const std::string& text) {
    CMemFileBuf memory(const_cast<char*>(text.data()), text.size(), false);
    CObject* object = CreateObjectFromBuffer(&memory, 0, nullptr, false, false, false, nullptr);
    if (object != nullptr && !object->IsKindOf(CPlayerShipStyleSheet::SGetClassInfo())) {
        delete object;
        return nullptr;
    }
    return static_cast<CPlayerShipStyleSheet*>(object);
}

// Registers four power-up definitions once for the program, with both m_Name entries set to the
// same text so the HUD shows that name whichever entry it reads.
void EnsurePowerUps() {
    static bool s_Done = false;
    if (s_Done)
        return;
    s_Done = true;
    const char* const names[] = {"Grow", "Laser", "Slow", "Split"};
    for (const char* name : names) {
        auto* definition = new CPowerUpBase;
        definition->m_Name[0] = name;
        definition->m_Name[1] = name;
        GetPowerUpTypeArray().AddObject(definition, CJString(name));
    }
}

// The six entries Grow, Grow, Laser, Slow, Slow, Slow stay six in the sheet; only the HUD merges
// them into runs.
TEST(PlayerShipStyleSheetTest, StyleSheetFileFillsTheSpecialtySlots) {
    CBallTestWorld world;
    EnsurePowerUps();
    std::unique_ptr<CPlayerShipStyleSheet> style(
        ReadStyleSheet("CPlayerShipStyleSheet\r\n{\r\n\tShip Sequence=RS Small Guns\r\n\tShip Has Larger Engines=1\r\n"
                       "\tShip Specialty Power-Ups=Array\r\n\t{\r\n\tItem Count=6\r\n"
                       "\tShip Specialty Power-Up=Grow\r\n\tShip Specialty Power-Up=Grow\r\n"
                       "\tShip Specialty Power-Up=Laser\r\n\tShip Specialty Power-Up=Slow\r\n"
                       "\tShip Specialty Power-Up=Slow\r\n\tShip Specialty Power-Up=Slow\r\n\t}\r\n"
                       "\tShip Specialty Description=Quick hands\r\n}\r\n"));
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(style->m_ShipSequence, GetSequenceList().Find("RS Small Guns"));
    EXPECT_TRUE(style->m_ShipHasLargerEngines);
    ASSERT_EQ(style->m_ShipSpecialtyPowerUpIndex.GetCount(), 6);
    EXPECT_STREQ(style->m_ShipSpecialtyDescription[1].GetText(), "Quick hands");

    // Index 0 shows no ship, so the sheet goes in behind the others (the list keeps its items sorted by name).
    EnsureStyleSheets();
    // release passes the sheet to the list, so the unique_ptr no longer deletes it.
    GetPlayerShipStyleSheetArray().AddObject(style.release(), CJString("Quick"));
    const int index = GetPlayerShipStyleSheetArray().Find("Quick");
    ASSERT_GT(index, 0);
    CTextSubstitutionList substitutions;
    SetUpPlayerHudItems(index, 3, nullptr, &substitutions, 1, nullptr);
    // The runs are Grow×2, Laser×1 and Slow×3; a count of one prints no "x" text, hence "Laser ",
    // and the unused fourth slot prints nothing.
    EXPECT_STREQ(substitutions
                     .Apply(CJString("%s[P1Item1] %s[P1X1]|%s[P1Item2] %s[P1X2]|%s[P1Item3] %s[P1X3]|"
                                     "%s[P1Item4]%s[P1X4]"))
                     .GetText(),
                 "Grow x2|Laser |Slow x3|");
}

// A game type as far as the HUD items read it.
class CHudTestGameType : public CObject {
public:
    // Builds the registered property members, then SetDefaults applies their defaults; the
    // destructor tears down the same members through the class info.
    CHudTestGameType() {
        ConstructPropertyMembers(SGetClassInfo());
        SetDefaults();
    }
    ~CHudTestGameType() override { DestroyPropertyMembers(SGetClassInfo()); }
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    // Read by the HUD through the "Each Player Has Own Ball" property registered below, whose
    // default is also true.
    bool m_EachPlayerHasOwnBall = true;
};

// Zulu's specialty becomes a single "Split"; player 2 sees it only when the game type gives each
// player its own ball.
TEST(PlayerShipStyleSheetTest, SecondPlayerWithoutOwnBallShowsNoSpecialty) {
    CBallTestWorld world;
    EnsurePowerUps();
    EnsureStyleSheets();
    CPlayerShipStyleSheetArray& list = GetPlayerShipStyleSheetArray();
    const int index = list.Find("Zulu");
    ASSERT_GT(index, 0);
    CPlayerShipStyleSheet* style = list.GetAt(index);
    CProperty* array = CPlayerShipStyleSheet::SGetClassInfo()->FindProperty("Ship Specialty Power-Ups");
    ASSERT_NE(array, nullptr);
    // SetCount through the array property resizes the list before entry 0 is written.
    static_cast<CPropertyArrayProperty*>(array)->SetCount(style, 1);
    style->m_ShipSpecialtyPowerUpIndex[0] = GetPowerUpTypeArray().Find("Split");

    CHudTestGameType shared;
    shared.m_EachPlayerHasOwnBall = false;
    CTextSubstitutionList hidden;
    SetUpPlayerHudItems(index, 3, nullptr, &hidden, 2, &shared);
    EXPECT_STREQ(hidden.Apply(CJString("[%s[P2Item1]|%s[P2x1]]")).GetText(), "[|]");

    CHudTestGameType own;
    CTextSubstitutionList shown;
    SetUpPlayerHudItems(index, 3, nullptr, &shown, 2, &own);
    EXPECT_STREQ(shown.Apply(CJString("[%s[P2Item1]]")).GetText(), "[Split]");
}

// Empty overrides leave only the inherited BindShipLayers doing anything in this accessory.
class CTestAccessory : public CShipAccessory {
public:
    void AttachToShip(CSprite*) override {}
    void Update(float) override {}
    void Fire() override {}
    void AddAnother() override {}
};

// BindShipLayers keeps the ship and takes its layers 4, 5 and 6 as the left, right and top guns;
// on a sprite with no layers the left gun layer comes out null.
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

// Adds the bool property with default true; this function is handed to IMPLEMENT_CLASS_INFO below
// as the class's registration function.
static void RegisterHudTestGameType() {
    CHudTestGameType::SGetClassInfo()->AddProperty(
        new CBoolProperty("Each Player Has Own Ball", PROPERTY_MEMBER(CHudTestGameType, m_EachPlayerHasOwnBall),
                          kPropertyNormal, true, nullptr));
}
IMPLEMENT_CLASS_INFO(CHudTestGameType, CObject::SGetClassInfo(), 1.0f, false, RegisterHudTestGameType);
