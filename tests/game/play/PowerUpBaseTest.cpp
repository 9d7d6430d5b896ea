// The power-up: its definition's defaults, the fall and the catch, one activation three steps after the first
// catch for every catcher, the call-out and the collection score, and the cheat codes of the definition list.
#include "game/play/PowerUpBase.h"

#include "engine/files/File.h"
#include "engine/object/NumericProperties.h"
#include "game/hud/ZuzEZivadoDisplay.h"
#include "game/play/ProgressLink.h"
#include "tests/game/menus/FixedFont.h"
#include "tests/game/play/BallTestWorld.h"
#include "tests/game/play/PlayfieldFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Counts the ships it was applied to.
class CCountingPowerUp : public CPowerUpBase {
public:
    // Appends every ship the activation reaches, in the order it reaches them. Tests then check
    // both which ships got the effect and in what order.
    void ApplyToShip(CSprite* ship) override { m_Applied.push_back(ship); }
    std::vector<CSprite*> m_Applied;
};

// Two ships share one input and player 0. They sit at x 200 and x 400 on y 560, so tests can check
// that activation reaches more than one catcher.
class PowerUpBaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Installs m_Display as the global display so that activations write their call-out lines
        // into it, where tests read them back. TearDown clears it again before the member is
        // destroyed.
        SetZuzEZivado(&m_Display);
        m_Display.SetBox({0, 0}, {1000, 1000});
        m_Ship1 = m_World.AddShip(200.0f, 560.0f, &m_Input, 0);
        m_Ship2 = m_World.AddShip(400.0f, 560.0f, &m_Input, 0);
    }
    void TearDown() override { SetZuzEZivado(nullptr); }

    // A falling copy of the definition at (x, y), in the power-up list.
    CCountingPowerUp* Drop(float x, float y, int32_t score = 100, bool callOut = true) {
        // Only the sprite goes into the playfield's power-up list. Launch ties this definition to
        // that sprite, and the sprite's updates then drive the fall, the catch and the activation.
        auto* powerUp = new CCountingPowerUp;
        // Both name slots get the same text, so the call-out reads "Grow" whichever slot it takes.
        powerUp->m_Name[0] = powerUp->m_Name[1] = CJString("Grow");
        powerUp->m_CollectionScore = score;
        powerUp->m_CallAPowerUpInHUD = callOut;
        m_Sprite = new CLayeredSprite;
        m_Sprite->SetPosition(x, y);
        m_World.m_Playfield.GetPowerUps().Append(m_Sprite);
        powerUp->Launch(m_Sprite);
        return powerUp;
    }

    // Counts every sprite in the foreground layer. This equals the number of rising score texts
    // only while nothing else is put in that layer, which holds in these tests.
    size_t RisingTexts() { return m_World.m_Playfield.GetLayerList(CPlayfield::kForegroundLayer).GetCount(); }

    CBallTestWorld m_World;
    CTestShipInput m_Input;
    // A 10 by 10 fixed font gives the display predictable text sizes inside the 1000 by 1000 box
    // set in SetUp.
    CFixedFont m_Font{10, 10};
    CZuzEZivadoDisplay m_Display{&m_Font, &m_Font, &m_Font};
    CLayeredSprite* m_Ship1 = nullptr;
    CLayeredSprite* m_Ship2 = nullptr;
    // Holds the sprite of the most recent Drop, which tests update and inspect.
    CLayeredSprite* m_Sprite = nullptr;
};

} // namespace

TEST(PowerUpDefinitionTest, DefaultsAreThoseOfANewDefinition) {
    CPowerUpBase definition;
    EXPECT_EQ(definition.m_CollectionScore, 100);
    EXPECT_FLOAT_EQ(definition.m_DropSpeed, 100.0f);
    EXPECT_EQ(definition.GetWeighting(), 10u);
    EXPECT_TRUE(definition.m_CallAPowerUpInHUD);
    EXPECT_EQ(definition.GetKarmaType(), kKarmaNeutral);
    EXPECT_STREQ(definition.m_ForceFeedbackEffectName.GetText(), "PowerUp");
    EXPECT_FALSE(definition.IsLevelBreaker());
    EXPECT_EQ(definition.m_DefinitionIndex, -1);
    // The property is looked up by the same key that a definition file uses, as in
    // ADefinitionFileReadsEverySetting. The test only checks that its description contains the
    // quoted phrase exactly as written.
    CProperty* breaker = CPowerUpBase::SGetClassInfo()->FindProperty("Is A Level Breaker");
    ASSERT_NE(breaker, nullptr);
    EXPECT_NE(breaker->GetDescription().Find("suck as Big Missiles"), -1);
}

// GetDisplayName returns m_SpecialtyName[1] once it is set and m_Name[1] otherwise. Slot 0 is not
// touched here.
TEST(PowerUpDefinitionTest, TheSpecialtyNameStandsForTheNameWhenGiven) {
    CPowerUpBase definition;
    definition.m_Name[1] = CJString("Laser");
    EXPECT_STREQ(definition.GetDisplayName().GetText(), "Laser");
    definition.m_SpecialtyName[1] = CJString("Twin Laser");
    EXPECT_STREQ(definition.GetDisplayName().GetText(), "Twin Laser");
}

TEST_F(PowerUpBaseTest, LaunchFallsStraightDownAtTheDropSpeed) {
    Drop(300.0f, 100.0f);
    EXPECT_FLOAT_EQ(m_Sprite->m_Velocity.x, 0.0f);
    EXPECT_FLOAT_EQ(m_Sprite->m_Velocity.y, 100.0f / 60.0f);
    EXPECT_FLOAT_EQ(m_Sprite->m_Friction, 1.0f);
    EXPECT_EQ(m_Sprite->GetLayerCount(), 1);
}

// Traces the steps. Ship 1 catches before step 1, and ship 2 catches twice before step 2; after
// step 2 nothing has been applied and the sprite is alive. Step 3 applies the effect to ship 1 and
// then ship 2, with the duplicate catch not repeated. It scores 2 × 100 = 200 and kills the
// sprite, and a fourth step applies nothing more.
TEST_F(PowerUpBaseTest, TwoShipsCatchingInConsecutiveStepsActivateItOnceForBoth) {
    CCountingPowerUp* powerUp = Drop(300.0f, 500.0f);
    powerUp->AddCatcher(m_Ship1);
    m_Sprite->Update();
    powerUp->AddCatcher(m_Ship2);
    powerUp->AddCatcher(m_Ship2);
    m_Sprite->Update();
    EXPECT_TRUE(powerUp->m_Applied.empty());
    EXPECT_FALSE(m_Sprite->IsDead());
    m_Sprite->Update();
    ASSERT_EQ(powerUp->m_Applied.size(), 2u);
    EXPECT_EQ(powerUp->m_Applied[0], m_Ship1);
    EXPECT_EQ(powerUp->m_Applied[1], m_Ship2);
    EXPECT_EQ(m_World.m_Playfield.GetScore(), 200);
    EXPECT_TRUE(m_Sprite->IsDead());
    m_Sprite->Update();
    EXPECT_EQ(powerUp->m_Applied.size(), 2u);
}

// Traces the fall from y 597 at about 1.667 per step: 598.67 after step 1 and 600.33 after step 2.
// The sprite is already past 600 there but is not killed, because the pending catch holds it until
// step 3 activates it once and then kills it.
TEST_F(PowerUpBaseTest, ACatchJustAboveTheBottomStillActivatesWhenItFallsOutInThatStep) {
    CCountingPowerUp* powerUp = Drop(300.0f, 597.0f);
    powerUp->AddCatcher(m_Ship1);
    m_Sprite->Update();
    m_Sprite->Update();
    EXPECT_FALSE(m_Sprite->IsDead());
    m_Sprite->Update();
    EXPECT_TRUE(m_Sprite->IsDead());
    EXPECT_EQ(powerUp->m_Applied.size(), 1u);
}

// Starting at y 600.5, already below the bottom, a single step kills an uncaught power-up with no
// effect and no score.
TEST_F(PowerUpBaseTest, AnUntouchedPowerUpIsKilledBelowTheBottomWithoutEffect) {
    CCountingPowerUp* powerUp = Drop(300.0f, 600.5f);
    m_Sprite->Update();
    EXPECT_TRUE(m_Sprite->IsDead());
    EXPECT_TRUE(powerUp->m_Applied.empty());
    EXPECT_EQ(m_World.m_Playfield.GetScore(), 0);
}

// A collection score of 0 keeps the score out of the check. With the call-out on, the display gets
// the name line and then "Power Up", and one rising text appears.
TEST_F(PowerUpBaseTest, TheCallOutShowsTheNameAndPowerUpAndARisingText) {
    CCountingPowerUp* powerUp = Drop(300.0f, 500.0f, 0, true);
    CPowerUpActivation record;
    record.m_Ships.Append(m_Ship1);
    powerUp->Activate(record);
    ASSERT_EQ(m_Display.GetLineCount(), 2);
    EXPECT_STREQ(m_Display.GetLine(0).GetText(), "Grow");
    EXPECT_STREQ(m_Display.GetLine(1).GetText(), "Power Up");
    EXPECT_EQ(RisingTexts(), 1u);
}

// With the call-out off, only the name line is shown and no rising text is made.
TEST_F(PowerUpBaseTest, WithoutTheHudCallOutOnlyTheNameShows) {
    CCountingPowerUp* powerUp = Drop(300.0f, 500.0f, 0, false);
    CPowerUpActivation record;
    record.m_Ships.Append(m_Ship1);
    powerUp->Activate(record);
    ASSERT_EQ(m_Display.GetLineCount(), 1);
    EXPECT_STREQ(m_Display.GetLine(0).GetText(), "Grow");
    EXPECT_EQ(RisingTexts(), 0u);
}

TEST_F(PowerUpBaseTest, ARecordNamingABallGivesNoCallOutScoreOrTextButStillActs) {
    CCountingPowerUp* powerUp = Drop(300.0f, 500.0f);
    m_Display.ShowText(CJString("before"), 0, 0.0f);
    CBallAI ball;
    CPowerUpActivation record;
    record.m_Ships.Append(m_Ship1);
    record.m_Ball = &ball;
    // When the record names a ball, the call-out, the score and the rising text are all skipped.
    // ApplyToShip is still called for the one listed ship.
    powerUp->Activate(record);
    EXPECT_STREQ(m_Display.GetLine(0).GetText(), "before");
    EXPECT_EQ(m_World.m_Playfield.GetScore(), 0);
    EXPECT_EQ(RisingTexts(), 0u);
    EXPECT_EQ(powerUp->m_Applied.size(), 1u);
}

TEST_F(PowerUpBaseTest, AllShipsReplacesTheCatchersAndSilentShowsNothing) {
    CCountingPowerUp* powerUp = Drop(300.0f, 500.0f);
    CPowerUpActivation record;
    record.m_AllShips = true;
    record.m_Silent = true;
    // With m_AllShips set, Activate fills the record's ship list with both playfield ships.
    // m_Silent then suppresses the 100-point collection score and the rising text.
    powerUp->Activate(record);
    EXPECT_EQ(record.m_Ships.GetCount(), 2u);
    EXPECT_EQ(powerUp->m_Applied.size(), 2u);
    EXPECT_EQ(m_World.m_Playfield.GetScore(), 0);
    EXPECT_EQ(RisingTexts(), 0u);
}

TEST_F(PowerUpBaseTest, CatchingTellsTheAchievementsOnce) {
    int before = GetProgressLink().m_PowerUpsCaughtNotices;
    CCountingPowerUp* powerUp = Drop(300.0f, 500.0f);
    powerUp->AddCatcher(m_Ship1);
    // Five steps are more than the three needed to activate, yet the counter rises by only one.
    // The count is taken relative to the value before, because the progress link is shared by all
    // tests.
    for (int i = 0; i < 5; ++i)
        m_Sprite->Update();
    EXPECT_EQ(GetProgressLink().m_PowerUpsCaughtNotices, before + 1);
}

namespace {

// typed is the key sequence sent one character at a time; given is how many times the effect must
// be applied.
struct CheatCase {
    const char* typed;
    size_t given;
};

class PowerUpCheatTest : public PowerUpBaseTest, public ::testing::WithParamInterface<CheatCase> {};

} // namespace

TEST_P(PowerUpCheatTest, TypedLettersGiveThePowerUp) {
    // The definition is added to the global type array only once, on the first case, and every
    // later case reuses it. Clearing m_Applied and m_CheatProgress keeps one case's keys from
    // carrying into the next.
    static CCountingPowerUp* s_Definition = nullptr;
    if (s_Definition == nullptr) {
        s_Definition = new CCountingPowerUp;
        s_Definition->m_CheatCode = CJString("grow");
        GetPowerUpTypeArray().AddObject(s_Definition, CJString("Cheat Grow"));
    }
    s_Definition->m_Applied.clear();
    s_Definition->m_CheatProgress = 0;
    for (const char* c = GetParam().typed; *c; ++c)
        GetPowerUpTypeArray().OnKeyTyped(*c);
    EXPECT_EQ(s_Definition->m_Applied.size(), GetParam().given);
    if (GetParam().given > 0) {
        // A cheat gives the power-up to the first ship, m_Ship1.
        EXPECT_EQ(s_Definition->m_Applied[0], m_Ship1);
    }
}

// Matching ignores case, and extra letters around the code do no harm. Typing the code twice gives
// it twice, and an unfinished code gives nothing. In "grgrow", the second 'g' resets the progress
// without starting a new match. The following "row" then cannot start the code, so the result is
// 0.
INSTANTIATE_TEST_SUITE_P(Codes, PowerUpCheatTest,
                         ::testing::Values(CheatCase{"grow", 1}, CheatCase{"GrOw", 1}, CheatCase{"xxGROWxx", 1},
                                           CheatCase{"growgrow", 2}, CheatCase{"gro", 0},
                                           // The wrong letter restarts the code and is not taken as its start.
                                           CheatCase{"grgrow", 0}, CheatCase{"grxgrow", 1}));

// With every ship deleted, a completed code applies nothing, and the definition's progress is back
// at 0.
TEST_F(PowerUpBaseTest, NoShipsNoCheats) {
    m_World.m_Playfield.GetShips().DeleteAll();
    auto* definition = new CCountingPowerUp;
    definition->m_CheatCode = CJString("zz");
    GetPowerUpTypeArray().AddObject(definition, CJString("Cheat Zz"));
    GetPowerUpTypeArray().OnKeyTyped('z');
    GetPowerUpTypeArray().OnKeyTyped('z');
    EXPECT_TRUE(definition->m_Applied.empty());
    EXPECT_EQ(definition->m_CheatProgress, 0);
}

TEST(PowerUpDefinitionTest, ADefinitionFileReadsEverySetting) {
    // A CRLF definition file: the class name on its own line, then one tab-indented "Key=Value"
    // line per setting inside braces. Every value differs from the defaults checked in
    // DefaultsAreThoseOfANewDefinition.
    const std::string text = "CPowerUpBase\r\n{\r\n\tName=Grow\r\n\tCollection Score=250\r\n\tDrop Speed=120\r\n"
                             "\tCheat Code=grow\r\n\tOccurrence Frequency Weighting=7\r\n\tIs A Level Breaker=1\r\n"
                             "\tKarma Type=Bad Effect\r\n\tCall a Power-up in HUD=0\r\n}\r\n";
    CMemFileBuf memory(const_cast<char*>(text.data()), text.size(), false);
    // The unique_ptr owns whatever object the buffer creates. IsKindOf is checked before the
    // static_cast below relies on the type.
    std::unique_ptr<CObject> object(CreateObjectFromBuffer(&memory, 0, nullptr, false, false, false, nullptr));
    ASSERT_NE(object, nullptr);
    ASSERT_TRUE(object->IsKindOf(CPowerUpBase::SGetClassInfo()));
    auto* definition = static_cast<CPowerUpBase*>(object.get());
    EXPECT_STREQ(definition->GetName().GetText(), "Grow");
    EXPECT_STREQ(definition->GetTranslatedName().GetText(), "Grow");
    EXPECT_EQ(definition->m_CollectionScore, 250);
    EXPECT_FLOAT_EQ(definition->m_DropSpeed, 120.0f);
    EXPECT_STREQ(definition->m_CheatCode.GetText(), "grow");
    EXPECT_EQ(definition->GetWeighting(), 7u);
    EXPECT_TRUE(definition->IsLevelBreaker());
    EXPECT_EQ(definition->GetKarmaType(), kKarmaBad);
    EXPECT_FALSE(definition->m_CallAPowerUpInHUD);
}

// Before a primary sequence is set, DrawIcon draws nothing. Afterwards it makes exactly one blit,
// and that blit must be frame 2 of the added sequence.
TEST_F(PowerUpBaseTest, TheIconIsTheLastFrameOfThePrimarySequenceOrNothing) {
    CCountingPowerUp definition;
    CRecordingFrame target;
    CPowerUpIconDraw icon;
    icon.m_X = 40;
    icon.m_Y = 50;
    icon.m_Frame = &target;
    definition.DrawIcon(icon);
    EXPECT_TRUE(target.m_Blits.empty());
    definition.m_PrimarySequence = AddTestSequence("Power Up Icon Test", 3, 10, 6);
    definition.DrawIcon(icon);
    ASSERT_EQ(target.m_Blits.size(), 1u);
    CSequence* sequence = GetSequenceList().GetAt(definition.m_PrimarySequence);
    EXPECT_EQ(target.m_Blits[0], sequence->GetFrame(2));
}
