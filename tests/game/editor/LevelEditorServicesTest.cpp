// The level editor window without a running round: it hosts the object editor and the script target picker while
// it exists, Enter opens the object editor on the selection, an open object editor follows the selection, a
// picker open over the editor hears of every selection change, and Delete is not offered for an empty selection
// or a round that may not be changed.
#include "engine/editors/ObjectEditor.h"
#include "engine/object/Command.h"
#include "engine/object/FunctionCommandRegistry.h"
#include "engine/shapes/Font.h"
#include "engine/shapes/FontList.h"
#include "game/editor/BrickLayoutEditorWindow.h"
#include "game/editor/LevelEditorOptions.h"
#include "game/hud/ZuzEZivadoDisplay.h"
#include "game/play/ProgressLink.h"
#include "tests/game/menus/FixedFont.h"
#include "game/script/ScriptTargetPropertyEditor.h"
#include "tests/engine/ui/ScreenFixture.h"

#include <gtest/gtest.h>

namespace {

// Stands for the picker window: counts what the editor tells it.
class CFakePicker : public CJWindow {
public:
    explicit CFakePicker(CJWindow* parent) : CJWindow(parent, "Picker") {}
    int OnChildNotify(CJWindow* child, int code) override {
        m_Source = child;
        m_Codes.push_back(code);
        return code;
    }

    CJWindow* m_Source = nullptr;
    std::vector<int> m_Codes;
};

class LevelEditorServicesTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // The editor window reads its options, which name the editor's font.
        if (GetFontList().Find("Plain White 12") < 0)
            GetFontList().AddObject(new CFont, CJString("Plain White 12"));
        GetObjectEditorHistory().Clear();
        // The editor's options name the bundled data's editor font by default.
        if (GetFontList().Find("Plain White 12") < 0)
            GetFontList().AddObject(new CFont, CJString("Plain White 12"));
        m_Editor = new CBrickLayoutEditorWindow(m_Screen);
        m_Screen->AddChild(m_Editor, kPlaceNone);
        m_First.SetDefaults();
        m_Second.SetDefaults();
    }
    void TearDown() override {
        delete m_Editor;
        m_Editor = nullptr;
        GetObjectEditorHistory().Clear();
        ScreenTest::TearDown();
    }

    CObject* Shown() const {
        CObjectEditor* current = GetCurrentObjectEditor();
        return current != nullptr ? current->GetObject() : nullptr;
    }

    CBrickLayoutEditorWindow* m_Editor = nullptr;
    // Any objects with properties will do for the object editor.
    CLevelEditorOptions m_First;
    CLevelEditorOptions m_Second;
};

TEST_F(LevelEditorServicesTest, HostsTheObjectEditorAndThePickerWhileItExists) {
    EXPECT_EQ(GetObjectEditorHost(), m_Editor);
    ASSERT_NE(GetScriptTargetPickHost(), nullptr);
    EXPECT_EQ(GetScriptTargetPickHost()->GetPickSource(), m_Editor);

    m_Editor->SelectObject(kBrickLayer, &m_First, false);
    ASSERT_TRUE(m_Editor->KeyPressed(kKeyEnter));
    ASSERT_EQ(Shown(), &m_First);
    delete m_Editor;
    m_Editor = nullptr;
    EXPECT_EQ(GetCurrentObjectEditor(), nullptr);
    EXPECT_EQ(GetObjectEditorHost(), nullptr);
    EXPECT_EQ(GetScriptTargetPickHost(), nullptr);
}

TEST_F(LevelEditorServicesTest, EnterOpensTheObjectEditorWhichThenFollowsTheSelection) {
    EXPECT_FALSE(m_Editor->KeyPressed(kKeyEnter)) << "nothing selected";
    EXPECT_EQ(GetCurrentObjectEditor(), nullptr);
    // Selecting alone never opens one.
    m_Editor->SelectObject(kBrickLayer, &m_First, false);
    EXPECT_EQ(GetCurrentObjectEditor(), nullptr);

    ASSERT_TRUE(m_Editor->KeyPressed(kKeyEnter));
    EXPECT_EQ(Shown(), &m_First);
    m_Editor->SelectObject(kBrickLayer, &m_Second, false);
    EXPECT_EQ(Shown(), &m_Second);
    // Two objects: none is shown.
    m_Editor->SelectObject(kBrickLayer, &m_First, true);
    EXPECT_EQ(GetCurrentObjectEditor(), nullptr);
    m_Editor->SelectObject(kBrickLayer, &m_First, false);
    EXPECT_EQ(GetCurrentObjectEditor(), nullptr);
}

TEST_F(LevelEditorServicesTest, AnOpenPickerHearsOfSelectionChangesInsteadOfTheObjectEditor) {
    m_Editor->SelectObject(kBrickLayer, &m_First, false);
    ASSERT_TRUE(m_Editor->KeyPressed(kKeyEnter));
    auto* picker = new CFakePicker(m_Editor);
    m_Editor->AddChild(picker, kPlaceNone);
    GetScriptTargetPickHost()->BeginPickLayer(picker);
    EXPECT_EQ(m_Editor->GetPickWindow(), picker);

    m_Editor->SelectObject(kBrickLayer, &m_Second, false);
    ASSERT_EQ(picker->m_Codes.size(), 1u);
    EXPECT_EQ(picker->m_Codes[0], static_cast<int>(kNotifyChanged));
    EXPECT_EQ(picker->m_Source, m_Editor);
    EXPECT_EQ(Shown(), &m_First) << "the object editor waits for the pick";

    GetScriptTargetPickHost()->EndPickLayer();
    EXPECT_EQ(m_Editor->GetPickWindow(), nullptr);
    delete picker;
}

TEST_F(LevelEditorServicesTest, DeleteIsOfferedOnlyForASelectionThatMayBeChanged) {
    EXPECT_FALSE(m_Editor->ClipboardDelete(CJWindow::kClipboardQuery));
    m_Editor->SelectObject(kBrickLayer, &m_First, false);
    // Without a running round nothing may be changed.
    ASSERT_FALSE(m_Editor->CanModify());
    EXPECT_FALSE(m_Editor->ClipboardDelete(CJWindow::kClipboardQuery));
}

TEST_F(LevelEditorServicesTest, EnterInAnOwnedObjectsPageStaysOnThatPage) {
    m_Editor->SelectObject(kBrickLayer, &m_First, false);
    ASSERT_TRUE(m_Editor->KeyPressed(kKeyEnter));
    ASSERT_EQ(Shown(), &m_First);
    // A button of the brick's page opens the page of an object the brick owns, with Back to the brick.
    OpenObjectEditor(m_Editor, &m_Second, &m_First, true);
    CObjectEditor* nested = GetCurrentObjectEditor();
    ASSERT_NE(nested, nullptr);
    ASSERT_EQ(Shown(), &m_Second);
    ASSERT_NE(nested->GetBackButton(), nullptr);
    m_Editor->ActivateChild(nested);
    ASSERT_TRUE(nested->IsActive());

    // Enter typed in one of its fields ends the typing there; the page stays, so the next typing lands in it.
    EXPECT_TRUE(m_Editor->KeyPressed(kKeyEnter));
    ASSERT_EQ(Shown(), &m_Second) << "Enter went back to the brick's page";
    EXPECT_EQ(GetObjectEditorHistory().GetCount(), 2);

    // With the level in front again (a click on it activates the editor's tool), Enter opens the selection.
    ASSERT_NE(m_Editor->GetRotateAndScaleTool(), nullptr);
    m_Editor->ActivateChild(m_Editor->GetRotateAndScaleTool());
    ASSERT_FALSE(nested->IsActive());
    EXPECT_TRUE(m_Editor->KeyPressed(kKeyEnter));
    EXPECT_EQ(Shown(), &m_First);
}

namespace {

class CKidsProgressLink : public CProgressLink {
public:
    int32_t GetPlayerDifficulty() override { return m_Difficulty; }
    int32_t m_Difficulty = 0;
};

} // namespace

TEST_F(LevelEditorServicesTest, TestPlaySaysAtWhichDifficultyItPlays) {
    CFixedFont font(8, 10);
    CZuzEZivadoDisplay display(&font, &font, &font);
    display.SetBox({0, 0}, {400, 200});
    CZuzEZivadoDisplay* previous = GetZuzEZivado();
    SetZuzEZivado(&display);
    CKidsProgressLink link;
    SetProgressLink(&link);
    // F6: the editor closes and the round is played at the player's difficulty, Kids here.
    m_Editor->TestPlay(false);
    m_Editor = nullptr;
    ASSERT_GE(display.GetLineCount(), 1);
    EXPECT_STREQ(display.GetLine(0).GetText(), "Test Play At Kids Difficulty");
    EXPECT_GT(display.GetDisplayTime(), 0.0f);

    link.m_Difficulty = 3;
    m_Editor = new CBrickLayoutEditorWindow(m_Screen);
    m_Screen->AddChild(m_Editor, kPlaceNone);
    m_Editor->TestPlay(true);
    m_Editor = nullptr;
    ASSERT_GE(display.GetLineCount(), 1);
    EXPECT_STREQ(display.GetLine(0).GetText(), "Test Play At Hard Difficulty");
    SetProgressLink(nullptr);
    SetZuzEZivado(previous);
}

TEST_F(LevelEditorServicesTest, TypedCodesAreNotRecognisedWhileTheEditorIsOpen) {
    CFunctionCommandRegistry& registry = GetFunctionCommandRegistry();
    static int s_Runs = 0;
    s_Runs = 0;
    registry.RegisterFunctionCommand("qxzqxz", [] { ++s_Runs; });
    auto type = [&registry] {
        for (char c : std::string("qxzqxz"))
            registry.OnTypedChar(static_cast<uint32_t>(c));
    };
    // The game switches the registry on at start-up; the editor then opens over the running game.
    delete m_Editor;
    registry.Enable();
    m_Editor = new CBrickLayoutEditorWindow(m_Screen);
    m_Screen->AddChild(m_Editor, kPlaceNone);
    EXPECT_FALSE(registry.IsEnabled());
    type();
    EXPECT_EQ(s_Runs, 0) << "a code typed into the editor ran";

    delete m_Editor;
    m_Editor = nullptr;
    EXPECT_TRUE(registry.IsEnabled()) << "codes are recognised again once the editor is gone";
    type();
    EXPECT_EQ(s_Runs, 1);
    registry.Disable();
}

} // namespace
