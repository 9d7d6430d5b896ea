// The colour picker: the packed colour against the hue, saturation and lightness read-outs over a table of
// points, its start, a pick with the mouse, the gradient rebuilt only for a new lightness, and the picker opened
// from the object editor's colour swatch, whose picks are one undoable edit of the member.
#include "engine/editors/ColorPickerWindow.h"

#include "engine/editors/ObjectEditor.h"
#include "engine/editors/PointPropertyEditor.h"
#include "engine/frames/ColorProperty.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/Undo.h"
#include "engine/ui/JSlider.h"
#include "engine/ui/JSpin.h"
#include "engine/ui/JStatic.h"
#include "tests/engine/ui/ScreenFixture.h"

#include <memory>
#include <string>

class CPickerTestThing : public CObject {
public:
    CPickerTestThing() { ConstructPropertyMembers(SGetClassInfo()); }
    ~CPickerTestThing() override { DestroyPropertyMembers(SGetClassInfo()); }
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    CColor m_Tint;
};

namespace {

void RegisterPickerThing() {
    auto* tint = new CColorProperty("Tint", PROPERTY_MEMBER(CPickerTestThing, m_Tint), kPropertyNormal, 10, 20, 30, 200,
                                    nullptr);
    tint->SetUseAlpha(1);
    CPickerTestThing::SGetClassInfo()->AddProperty(tint);
}

} // namespace

IMPLEMENT_CLASS_INFO(CPickerTestThing, nullptr, 0.0f, false, RegisterPickerThing);

namespace {

CUndoList* g_PickerUndo = nullptr;
CObject* g_PickerObject = nullptr;

class ColorPickerTest : public ScreenTest {
protected:
    void TearDown() override {
        CloseCurrentObjectEditor();
        Step();
        SetUndoListHook(nullptr);
        SetUndoObjectHook(nullptr);
        ScreenTest::TearDown();
    }
    CColorPickerWindow* AddPicker() {
        auto* picker = new CColorPickerWindow(m_Screen);
        m_Screen->AddChildOnTop(picker, kPlaceNone);
        return picker;
    }
    static std::string Text(CJStatic* readOut) { return readOut->GetTextChars(); }
};

// A point of the field, the lightness (a slider position, or with position -1 the lightness given), what the
// read-outs show and the colour they stand for.
struct CPickCase {
    float m_Hue;
    float m_Saturation;
    int m_Slider;
    float m_Lightness;
    const char* m_HueText;
    const char* m_SaturationText;
    const char* m_LightnessText;
    uint32_t m_Color;
};

TEST_F(ColorPickerTest, ThePackedColourIsTheOneTheReadOutsShow) {
    const CPickCase cases[] = {
        {0, 0, 63, 0, "0", "0", "126", 0xFF7E7E7Eu},          // grey at the slider's start
        {0, 0.5f, 127, 0, "0", "127", "255", 0xFFFFFFFFu},    // full lightness is white whatever the hue
        {0, 1, 128, 0, "0", "255", "255", 0xFFFFFFFFu},       // the last position is full lightness too
        {200, 1, 0, 0, "200", "255", "0", 0xFF000000u},       // no lightness is black whatever the hue
        {0, 1, -1, 0.5f, "0", "255", "127", 0xFFFF0000u},     // red in bits 16-23
        {120, 1, -1, 0.5f, "120", "255", "127", 0xFF00FF00u}, // green in bits 8-15
        {240, 1, -1, 0.5f, "240", "255", "127", 0xFF0000FFu}, // blue in bits 0-7
        {60, 1, -1, 0.5f, "60", "255", "127", 0xFFFFFF00u},
        {30, 0.5f, -1, 0.25f, "30", "127", "63", 0xFF5F3F1Fu}, // below half lightness, half saturated
    };
    CColorPickerWindow* picker = AddPicker();
    for (const CPickCase& test : cases) {
        SCOPED_TRACE(std::to_string(test.m_Hue) + " " + std::to_string(test.m_Saturation));
        if (test.m_Slider >= 0)
            picker->GetLightnessSlider()->SetValue(test.m_Slider);
        else
            picker->SetLightness(test.m_Lightness);
        picker->GetField()->SetHueSaturation(test.m_Hue, test.m_Saturation);
        picker->GetField()->NotifyParent(kNotifyChanged);
        EXPECT_EQ(Text(picker->GetHueReadOut()), test.m_HueText);
        EXPECT_EQ(Text(picker->GetSaturationReadOut()), test.m_SaturationText);
        EXPECT_EQ(Text(picker->GetLightnessReadOut()), test.m_LightnessText);
        EXPECT_EQ(picker->GetColor(), test.m_Color);
        EXPECT_EQ(PackHlsColor(test.m_Hue, picker->GetField()->GetLightness(), test.m_Saturation), test.m_Color);
        const CColor& swatch = picker->GetSwatch()->GetColor();
        EXPECT_EQ((0xFFu << 24) | (uint32_t(swatch.m_Red) << 16) | (uint32_t(swatch.m_Green) << 8) | swatch.m_Blue,
                  test.m_Color);
    }
}

TEST_F(ColorPickerTest, StartsGreyWithUnknownReadOutsAndPicksWithTheMouse) {
    CColorPickerWindow* picker = AddPicker();
    EXPECT_STREQ(picker->GetTextChars(), "Color");
    EXPECT_EQ(Text(picker->GetHueReadOut()), "??");
    EXPECT_EQ(Text(picker->GetSaturationReadOut()), "??");
    EXPECT_EQ(Text(picker->GetLightnessReadOut()), "??");
    EXPECT_EQ(picker->GetColor(), 0xFF7F7F7Fu);
    EXPECT_EQ(picker->GetSwatch()->GetColor().m_Red, 127);
    EXPECT_EQ(picker->GetLightnessSlider()->GetValue(), 64);
    EXPECT_EQ(picker->GetField()->GetWidth(), 256);
    EXPECT_EQ(picker->GetField()->GetHeight(), 128);

    int changes = 0;
    struct CCount : CCommand {
        explicit CCount(int* count) : m_Count(count) {}
        void Execute() override { ++*m_Count; }
        int* m_Count;
    };
    picker->SetChangeCommand(new CCount(&changes));
    picker->GetLightnessSlider()->SetValue(127);
    EXPECT_EQ(changes, 1) << "the slider";
    const int builds = picker->GetField()->GetBuildCount();
    Step();
    // The field's left edge, halfway down: hue 0, saturation one half, at full lightness: white.
    const CIntRect& field = picker->GetField()->GetScreenRect();
    Click(field.left, field.top + field.Height() / 2);
    EXPECT_FLOAT_EQ(picker->GetField()->GetHue(), 0.0f);
    EXPECT_FLOAT_EQ(picker->GetField()->GetSaturation(), 0.5f);
    EXPECT_EQ(picker->GetColor(), 0xFFFFFFFFu);
    EXPECT_EQ(picker->GetField()->GetBuildCount(), builds) << "a pick never redraws the gradient";
    EXPECT_GT(changes, 1) << "and the pick";

    // Beyond the field a drag keeps the colour last picked inside it.
    picker->GetLightnessSlider()->SetValue(64);
    EXPECT_EQ(picker->GetField()->GetBuildCount(), builds + 1);
    Drag(field.left + 64, field.top + 32, field.right + 40, field.bottom + 40);
    EXPECT_FLOAT_EQ(picker->GetField()->GetHue(), 90.0f);
    EXPECT_FLOAT_EQ(picker->GetField()->GetSaturation(), 0.25f);
    picker->GetLightnessSlider()->SetValue(64);
    EXPECT_EQ(picker->GetField()->GetBuildCount(), builds + 1) << "the same lightness is not drawn again";
}

TEST_F(ColorPickerTest, TheSwatchOfTheObjectEditorOpensOnePickerWhosePicksAreOneUndoableEdit) {
    auto thing = std::make_unique<CPickerTestThing>();
    thing->SetDefaults();
    CUndoList undo;
    g_PickerUndo = &undo;
    g_PickerObject = thing.get();
    SetUndoListHook([] { return g_PickerUndo; });
    SetUndoObjectHook([] { return g_PickerObject; });

    CObjectEditor* objectEditor = OpenObjectEditor(m_Screen, thing.get(), nullptr, false);
    ASSERT_NE(objectEditor, nullptr);
    // Room for the page whatever size an earlier test left in the window's saved placement.
    CIntRect room;
    room.Set(0, 0, 600, 400);
    objectEditor->SetRect(room);
    Step();
    CProperty* tint = CPickerTestThing::SGetClassInfo()->FindProperty("Tint");
    auto* editor = dynamic_cast<CColorPropertyEditor*>(FindPropertyEditor(thing.get(), tint));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->GetPicker(), nullptr);
    const CIntRect& spot = editor->GetSpot()->GetScreenRect();
    Click(spot.left + 2, spot.top + 2);
    CColorPickerWindow* picker = editor->GetPicker();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->GetParent(), m_Screen);
    Click(spot.left + 2, spot.top + 2);
    EXPECT_EQ(editor->GetPicker(), picker) << "a second click brings the same picker forward";

    picker->SetLightness(0.5f);
    picker->GetField()->SetHueSaturation(120, 1);
    picker->GetField()->NotifyParent(kNotifyChanged);
    EXPECT_EQ(thing->m_Tint.m_Red, 0);
    EXPECT_EQ(thing->m_Tint.m_Green, 255);
    EXPECT_EQ(thing->m_Tint.m_Blue, 0);
    EXPECT_EQ(thing->m_Tint.m_Alpha, 200) << "the member keeps its alpha";
    EXPECT_EQ(editor->GetChannelSpin(1)->GetTextAsInt(), 255);
    picker->GetField()->SetHueSaturation(240, 1);
    picker->GetField()->NotifyParent(kNotifyChanged);
    EXPECT_EQ(thing->m_Tint.m_Blue, 255);
    EXPECT_EQ(undo.GetCheckpointCount(), 1u) << "a run of picks is one step";
    ASSERT_TRUE(undo.Undo(thing.get()));
    EXPECT_EQ(thing->m_Tint.m_Red, 10);
    EXPECT_EQ(thing->m_Tint.m_Green, 20);
    EXPECT_EQ(thing->m_Tint.m_Blue, 30);

    // The object editor going away takes its picker along.
    CloseCurrentObjectEditor();
    Step();
    EXPECT_EQ(m_Screen->FindChildByTitle(CJString("Color")), nullptr);
    g_PickerUndo = nullptr;
    g_PickerObject = nullptr;
}

} // namespace
