// The level editor window without a running round: it hosts the object editor and the script target picker while
// it exists, Enter opens the object editor on the selection, an open object editor follows the selection, a
// picker open over the editor hears of every selection change, and Delete is not offered for an empty selection
// or a round that may not be changed.
#include "engine/editors/ObjectEditor.h"
#include "engine/shapes/Font.h"
#include "engine/shapes/FontList.h"
#include "game/editor/BrickLayoutEditorWindow.h"
#include "game/editor/LevelEditorOptions.h"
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

} // namespace
