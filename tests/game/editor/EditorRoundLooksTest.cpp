// The level editor over a round on the playfield follows what changes the round's looks without an edit of its own:
// a background colour changed in the round's properties is painted on the next frame, and a changed canvas
// decoration rebuilds the playfield on the next frame. Nothing of the game beneath (a falling power-up, a shot)
// stays under the editor.
#include "engine/shapes/Font.h"
#include "engine/shapes/FontList.h"
#include "engine/ui/JStatic.h"
#include "game/bricks/BrickLayout.h"
#include "game/editor/BrickLayoutEditorWindow.h"
#include "game/editor/BrickToolPalette.h"
#include "game/play/LayeredSprite.h"
#include "game/play/Playfield.h"
#include "game/play/ProgressLink.h"
#include "game/scenery/DecorationSet.h"
#include "game/scenery/DecorationShape.h"
#include "tests/engine/ui/ScreenFixture.h"

#include <gtest/gtest.h>

namespace {

// The selected set of one round, the one being edited.
class CLooksRoundLink : public CProgressLink {
public:
    int GetRoundCount() override { return 1; }
    CBrickLayout* GetRound(int index) override { return index == 0 ? &m_Round : nullptr; }
    CBrickLayout m_Round;
};

class EditorRoundLooksTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        if (GetFontList().Find("Plain White 12") < 0)
            GetFontList().AddObject(new CFont, CJString("Plain White 12"));
        m_Link.m_Round.SetDefaults();
        m_Link.m_Round.m_BlankBackgroundColor.SetRGBA(10, 20, 30, 255);
        SetProgressLink(&m_Link);
        m_Playfield = std::make_unique<CPlayfield>();
        m_Playfield->m_RoundIndex = 0;
        ASSERT_EQ(GetPlayfield(), m_Playfield.get());
        m_Editor = new CBrickLayoutEditorWindow(m_Screen);
        m_Screen->AddChild(m_Editor, kPlaceNone);
        Step();
    }
    void TearDown() override {
        delete m_Editor;
        m_Editor = nullptr;
        m_Playfield->ClearAllLists();
        m_Playfield.reset();
        SetProgressLink(nullptr);
        ScreenTest::TearDown();
    }
    const CColor& Painted() const { return m_Playfield->m_BackgroundColor; }

    CLooksRoundLink m_Link;
    std::unique_ptr<CPlayfield> m_Playfield;
    CBrickLayoutEditorWindow* m_Editor = nullptr;
};

} // namespace

TEST_F(EditorRoundLooksTest, ABackgroundColourChangedInTheRoundsPropertiesIsPaintedOnTheNextFrame) {
    EXPECT_EQ(Painted().m_Red, 10);
    EXPECT_EQ(Painted().m_Green, 20);
    EXPECT_EQ(Painted().m_Blue, 30);
    // The object editor stores the colour in the round; no rebuild of the playfield follows.
    m_Link.m_Round.m_BlankBackgroundColor.SetRGBA(200, 100, 50, 255);
    Step();
    EXPECT_EQ(Painted().m_Red, 200);
    EXPECT_EQ(Painted().m_Green, 100);
    EXPECT_EQ(Painted().m_Blue, 50);
    // Alpha alone is a change too.
    m_Link.m_Round.m_BlankBackgroundColor.SetRGBA(200, 100, 50, 128);
    Step();
    EXPECT_EQ(Painted().m_Alpha, 128);
}

TEST_F(EditorRoundLooksTest, AChangedCanvasDecorationRebuildsThePlayfieldOnTheNextFrame) {
    auto* canvas = static_cast<CDecorationSet*>(m_Link.m_Round.m_ProjectedDecorationSet);
    ASSERT_NE(canvas, nullptr);
    // A rebuild makes the playfield's layer sprites again: one put there stands for what the round's last rebuild
    // left, and goes with the next one.
    m_Playfield->GetLayerList(0).Append(new CLayeredSprite);
    Step();
    ASSERT_EQ(m_Playfield->GetLayerList(0).GetCount(), 1u) << "nothing changed: no rebuild";
    auto* shape = new CDecorationShape;
    shape->SetDefaults();
    shape->SetPosition(100, 100);
    canvas->Add(shape);
    Step();
    EXPECT_EQ(m_Playfield->GetLayerList(0).GetCount(), 0u) << "an added canvas decoration did not rebuild";

    m_Playfield->GetLayerList(0).Append(new CLayeredSprite);
    shape->Move(30, 0);
    Step();
    EXPECT_EQ(m_Playfield->GetLayerList(0).GetCount(), 0u) << "a moved canvas decoration did not rebuild";
}

TEST_F(EditorRoundLooksTest, NoFallingPowerUpOrShotOfTheGameBeneathStaysUnderTheEditor) {
    // A test game's "+1" capsule still falling, and a shot, when the editor opens again over the round.
    delete m_Editor;
    m_Editor = nullptr;
    m_Playfield->GetPowerUps().Append(new CLayeredSprite);
    m_Playfield->GetShots().Append(new CLayeredSprite);
    m_Editor = new CBrickLayoutEditorWindow(m_Screen);
    m_Screen->AddChild(m_Editor, kPlaceNone);
    Step();
    EXPECT_EQ(m_Playfield->GetPowerUps().GetCount(), 0u);
    EXPECT_EQ(m_Playfield->GetShots().GetCount(), 0u);
}

// The opening of the editor rebuilds the round and sums up its checks: its first frame does neither again (over a
// round of many bricks each was a frame's worth of work). A sprite put on a layer stands for what the last rebuild
// left; the validation line's text is written over to see whether it was summed up again.
TEST_F(EditorRoundLooksTest, TheFirstFrameAfterOpeningNeitherRebuildsTheRoundNorChecksItAgain) {
    delete m_Editor;
    m_Editor = new CBrickLayoutEditorWindow(m_Screen);
    m_Screen->AddChild(m_Editor, kPlaceNone);
    m_Playfield->GetLayerList(0).Append(new CLayeredSprite);
    CJBrickToolPalette* palette = m_Editor->GetToolPalette();
    ASSERT_NE(palette, nullptr);
    ASSERT_NE(palette->GetValidationText(), nullptr);
    palette->GetValidationText()->SetTextNoFit(CJString("not summed up again"));
    Step();
    EXPECT_EQ(m_Playfield->GetLayerList(0).GetCount(), 1u) << "the first frame rebuilt the round again";
    EXPECT_STREQ(palette->GetValidationText()->GetText().GetText(), "not summed up again");
    // The summary keeps being refreshed once a second.
    Step(1000);
    EXPECT_STRNE(palette->GetValidationText()->GetText().GetText(), "not summed up again");
}
