// The script target editor in the object editor: the count of bricks carrying the name, the "Pick" button that
// needs the level editor, and the picker window whose Enter copies its text into the property and Escape not.
#include "game/script/ScriptTargetPropertyEditor.h"

#include "engine/editors/ObjectEditor.h"
#include "engine/object/ClassInfo.h"
#include "engine/ui/JButton.h"
#include "engine/ui/JEdit.h"
#include "game/script/ScriptReferenceToTarget.h"
#include "tests/engine/ui/ScreenFixture.h"

// Holder with a single string field, registered as a script target property so that the object
// editor builds a CScriptTargetPropertyEditor for it.
class CTargetTestHolder : public CObject {
public:
    // Property members are constructed and destroyed against the same class info that registers
    // the Target property.
    CTargetTestHolder() { ConstructPropertyMembers(SGetClassInfo()); }
    ~CTargetTestHolder() override { DestroyPropertyMembers(SGetClassInfo()); }
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    CJString m_Target;
};

namespace {

// Binds the "Target" property to m_Target; Editor() later finds it by that name.
void RegisterTargetTestHolder() {
    CTargetTestHolder::SGetClassInfo()->AddProperty(
        new CScriptTargetProperty("Target", PROPERTY_MEMBER(CTargetTestHolder, m_Target)));
}

} // namespace

// Hands RegisterTargetTestHolder to the holder's class info, so the Target property is added
// there.
IMPLEMENT_CLASS_INFO(CTargetTestHolder, nullptr, 0.0f, false, RegisterTargetTestHolder);

namespace {

// The level editor's side, recorded.
class CTestPickHost : public CScriptTargetPickHost {
public:
    // Picks open over the window returned here; OpenPicker sets it to the screen.
    CJWindow* GetPickSource() override { return m_Source; }
    void BeginPickLayer(CJWindow*) override { ++m_Begun; }
    void EndPickLayer() override { ++m_Ended; }
    // Counts selections and keeps the size of the last one; m_LastSelectionSize starts at the
    // sentinel 99 so that an untouched value shows.
    void SelectObjects(const CDynamicArray<CBrickBase*>& bricks) override {
        ++m_Selections;
        m_LastSelectionSize = bricks.GetCount();
    }
    void GetSelectedBricks(CDynamicArray<CBrickBase*>&) override {}
    void MakeObjectNameUnique(CBrickBase*) override {}

    CJWindow* m_Source = nullptr;
    int m_Begun = 0;
    int m_Ended = 0;
    int m_Selections = 0;
    size_t m_LastSelectionSize = 99;
};

class ScriptTargetEditorTest : public ScreenTest {
protected:
    // The editor is closed and the pick host is cleared before the screen is torn down, so no
    // global setting keeps pointing at this fixture's m_Host.
    void TearDown() override {
        CloseCurrentObjectEditor();
        SetScriptTargetPickHost(nullptr);
        ScreenTest::TearDown();
    }
    // Returns null if the editor built for Target is not a CScriptTargetPropertyEditor.
    CScriptTargetPropertyEditor* Editor() {
        return dynamic_cast<CScriptTargetPropertyEditor*>(
            FindPropertyEditor(&m_Holder, CTargetTestHolder::SGetClassInfo()->FindProperty("Target")));
    }
    // Opens the picker through the editor's button and returns it.
    CJPickLayerPartWindow* OpenPicker() {
        // The host is installed before the object editor opens; without a host, the Pick button is
        // disabled, as the first test shows.
        m_Host.m_Source = m_Screen;
        SetScriptTargetPickHost(&m_Host);
        OpenObjectEditor(m_Screen, &m_Holder, nullptr, false);
        Editor()->GetPickButton()->Click();
        // The picker is expected as the screen's front child; the cast yields null otherwise.
        return dynamic_cast<CJPickLayerPartWindow*>(m_Screen->GetFrontChild());
    }

    CTargetTestHolder m_Holder;
    CTestPickHost m_Host;
};

// Without a host, Pick is disabled, and the count button reads "(Qty 0)" and is disabled too.
TEST_F(ScriptTargetEditorTest, WithoutTheLevelEditorPickIsGreyAndNothingIsCounted) {
    m_Holder.m_Target = "Gate";
    OpenObjectEditor(m_Screen, &m_Holder, nullptr, false);
    CScriptTargetPropertyEditor* editor = Editor();
    ASSERT_NE(editor, nullptr);
    EXPECT_STREQ(editor->GetEdit()->GetTextChars(), "Gate");
    EXPECT_FALSE(editor->GetPickButton()->IsEnabled());
    EXPECT_STREQ(editor->GetCountButton()->GetTextChars(), "(Qty 0)");
    EXPECT_FALSE(editor->GetCountButton()->IsEnabled());
    editor->GetEdit()->SetText(CJString("Door"));
    // The edited text reaches m_Holder only after the edit notifies its parent with
    // kNotifyChanged.
    editor->GetEdit()->NotifyParent(kNotifyChanged);
    EXPECT_STREQ(m_Holder.m_Target.GetText(), "Door");
}

TEST_F(ScriptTargetEditorTest, EnterInThePickerSetsTheTargetAndEscapeLeavesIt) {
    CJPickLayerPartWindow* picker = OpenPicker();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(m_Host.m_Begun, 1);
    EXPECT_FALSE(GetCurrentObjectEditor()->IsVisible()) << "the property window hides while picking";
    picker->GetEdit()->SetText(CJString("Gate, Door"));
    // Key 27 is Escape. Step lets the picker close, which ends the pick layer, shows the object
    // editor again and leaves the target empty.
    picker->KeyPressed(27);
    Step();
    EXPECT_EQ(m_Host.m_Ended, 1);
    EXPECT_TRUE(GetCurrentObjectEditor()->IsVisible());
    EXPECT_TRUE(m_Holder.m_Target.IsEmpty());

    // The comma expression clicks Pick first and then takes the new front child as the second
    // picker.
    picker = dynamic_cast<CJPickLayerPartWindow*>((Editor()->GetPickButton()->Click(), m_Screen->GetFrontChild()));
    ASSERT_NE(picker, nullptr);
    picker->GetEdit()->SetText(CJString("Gate, Door"));
    // Key 13 is Enter, which copies the text unchanged, comma and all, into the property and ends
    // the second pick layer.
    picker->KeyPressed(13);
    Step();
    EXPECT_STREQ(m_Holder.m_Target.GetText(), "Gate, Door");
    EXPECT_EQ(m_Host.m_Ended, 2);
}

TEST_F(ScriptTargetEditorTest, TheObjectEditorComesBackInFrontOfTheWindowsThatTookItsPlace) {
    // A tool palette beside the property window, as the level editor has.
    auto* palette = AddToScreen<CJWindow>(500, 20, 200, 300);
    CJPickLayerPartWindow* picker = OpenPicker();
    ASSERT_NE(picker, nullptr);
    CObjectEditor* editor = GetCurrentObjectEditor();
    // While the property window is hidden, the palette is clicked, which brings it to the front.
    m_Screen->ActivateChild(palette);
    picker->KeyPressed(27);
    Step();
    ASSERT_TRUE(editor->IsVisible());
    EXPECT_EQ(m_Screen->GetFrontChild(), editor) << "the property window and its close button are in front";
    EXPECT_TRUE(editor->IsActive());
}

} // namespace

