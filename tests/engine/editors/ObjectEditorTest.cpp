// The object editor on a test class with one member of every property kind: each editor's control changes the
// member and an undo takes the change back; the Shift and read-only rule; pages, labels and the title; the history
// behind Back, including objects freed while they are in it.
#include "engine/editors/ObjectEditor.h"

#include "engine/app/Audio.h"

#include "engine/editors/ListPropertyEditor.h"
#include "engine/editors/NumberSpinPropertyEditor.h"
#include "engine/editors/PObjectPropertyEditor.h"
#include "engine/editors/PointPropertyEditor.h"
#include "engine/editors/PropertyEditor.h"
#include "engine/editors/TextPropertyEditor.h"
#include "engine/editors/TopArrayPropertyEditor.h"
#include "engine/files/FileListList.h"
#include "engine/frames/ColorProperty.h"
#include "engine/object/ArrayProperties.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/DynamicList.h"
#include "engine/object/Formula.h"
#include "engine/object/JStringProperty.h"
#include "engine/object/ListProperty.h"
#include "engine/object/PObjectProperty.h"
#include "engine/object/PointProperty.h"
#include "engine/object/Translator.h"
#include "engine/object/Undo.h"
#include "engine/platform/FileSystem.h"
#include "engine/ui/JButton.h"
#include "engine/ui/JComboBox.h"
#include "engine/ui/JEdit.h"
#include "engine/ui/JMenu.h"
#include "engine/ui/JSpin.h"
#include "engine/ui/JStatic.h"
#include "engine/ui/JTabControl.h"
#include "tests/TestFolder.h"
#include "tests/engine/object/TestUndoHooks.h"
#include "tests/engine/ui/ScreenFixture.h"

#include <fstream>
#include <functional>
#include <string>

// What an owned-object member holds: a part with a size, or a wider kind of part.
class CEditorTestPart : public CObject {
public:
    // The constructor and destructor pass this class's own info, so the members that RegisterPart
    // lists are built and torn down with the object.
    CEditorTestPart() { ConstructPropertyMembers(SGetClassInfo()); }
    ~CEditorTestPart() override { DestroyPropertyMembers(SGetClassInfo()); }
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    // Registered by RegisterPart as "Size" with a default of 3; the widening translator below
    // copies it into the wide part it makes.
    int32_t m_Size = 0;
};

// Its class info names the part's info as its base, so it is a kind of part that the Part member
// may hold and its class list can offer.
class CEditorTestWidePart : public CEditorTestPart {
public:
    CEditorTestWidePart() { ConstructPropertyMembers(SGetClassInfo()); }
    ~CEditorTestWidePart() override { DestroyPropertyMembers(SGetClassInfo()); }
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    // Registered as "Width" with a default of 7; CWidenPartTranslator overwrites it with 99, which
    // the conversion test checks.
    int32_t m_Width = 0;
};

// Carries one member for each property kind the editor has a control for, plus two unregistered
// fields that record what the editor reports back.
class CEditorTestThing : public CObject {
public:
    CEditorTestThing() { ConstructPropertyMembers(SGetClassInfo()); }
    ~CEditorTestThing() override { DestroyPropertyMembers(SGetClassInfo()); }
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    // Called for each edit made through a control; the edit test compares m_LastPage with the
    // edited row's own property and requires m_Edits to have grown.
    void OnPropertyEdited(const CPropertyChange& change) override {
        ++m_Edits;
        m_LastPage = change.m_PageProperty;
    }

    int32_t m_Count = 0;
    float m_Limit = 0;
    float m_Turn = 0;  // radians, shown in degrees
    float m_Share = 0; // a fraction, shown in percent
    // Backs the "Enabled" check box; a click turns 0 into 1.
    uint8_t m_Enabled = 0;
    // Holds the "Fast" bit, registered with the mask 4, so checking that box turns 0 into 4 and
    // leaves the other bits as they are.
    uint32_t m_Flags = 0;
    CJString m_Title;
    CIntPoint m_Cell;
    CFPoint m_Spot;
    CColor m_Tint;
    // Grows by the array editor's add button and shrinks by its delete button; each new element
    // starts at the element property's default of 1.
    CPropertyArray<int32_t> m_Levels;
    // Starts empty ("none" in the edit test); the Part property allows the part class and its
    // subclasses, and the editor's combo box, open, delete and convert controls change or replace
    // it.
    CObject* m_Part = nullptr;
    // Stores the data value of the chosen shape list item, not its text: choosing the item with
    // data 2 ("Star") stores 2.
    int32_t m_Shape = 0;
    // Registered hidden, so no editor is built for it.
    int32_t m_Hidden = 0;
    // Registered with kPropertyShown3; the Shift test expects its spin to stay disabled even when
    // the rest of the object can be edited.
    int32_t m_Locked = 0;
    // Not registered as a property, so SetDefaults leaves it alone and it keeps counting across
    // the loops of a test.
    int m_Edits = 0;
    CProperty* m_LastPage = nullptr;
};

// An audio definition that counts its plays.
class CEditorTestAudio : public CAudio {
public:
    // Has no properties of its own (its registration function is null); it exists to show whether
    // the editor's Play button reaches Play.
    CEditorTestAudio() { ConstructPropertyMembers(SGetClassInfo()); }
    ~CEditorTestAudio() override { DestroyPropertyMembers(SGetClassInfo()); }
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    // Records the call and the volume it was given, then returns nullptr, so no sound is made; the
    // audio test expects one play at volume 1.0.
    CSound* Play(const CAudioPlayParameters& parameters) override {
        ++m_Plays;
        m_LastVolume = parameters.m_Volume;
        return nullptr;
    }

    int m_Plays = 0;
    float m_LastVolume = 0.0f;
};

namespace {

// Fills the part class's info with its one property; IMPLEMENT_CLASS_INFO names this function as
// the registration step.
void RegisterPart() {
    CEditorTestPart::SGetClassInfo()->AddProperty(
        new CIntProperty("Size", PROPERTY_MEMBER(CEditorTestPart, m_Size), kPropertyNormal, 3, nullptr, 0, 0));
}

void RegisterWidePart() {
    CEditorTestWidePart::SGetClassInfo()->AddProperty(
        new CIntProperty("Width", PROPERTY_MEMBER(CEditorTestWidePart, m_Width), kPropertyNormal, 7, nullptr, 0, 0));
}

// The items a list property of the test chooses from.
CDynamicList* GetShapeList() {
    // Built on the first call and then kept for the whole run, so every CListProperty reading it
    // sees the same three items and their data values 0, 1 and 2.
    static CDynamicList* list = [] {
        auto* made = new CDynamicList;
        made->Add("Round", 0u);
        made->Add("Square", 1u);
        made->Add("Star", 2u);
        return made;
    }();
    return list;
}

// Group prefixes before a slash pick the page: "Limits/" and "limits/" both land on the Limits
// page, and names without a slash land on General, which makes the two pages the first test
// counts.
void RegisterThing() {
    CClassInfo* info = CEditorTestThing::SGetClassInfo();
    // Range 0 to 100 with default 5: a typed 400 is stored and shown as 100, and "5000" typed key
    // by key reaches 500, shows 100, then becomes 1000 and shows 100 again.
    info->AddProperty(
        new CIntProperty("Count", PROPERTY_MEMBER(CEditorTestThing, m_Count), kPropertyNormal, 5, nullptr, 0, 100));
    // Default 2.5, range 1 to 50, step 0.5; typed 0.5 or 0.25 is stored as 1, while the named
    // value below is stored as typed.
    auto* limit = new CFloatProperty("Limits/Limit", PROPERTY_MEMBER(CEditorTestThing, m_Limit), kPropertyNormal, 2.5f,
                                     nullptr, 1.0f, 50.0f, 0.5f);
    // Named values get their own boxes on the editor; the edit test clicks box 0 to store 0.0
    // ("Unlimited") although 0 is below the minimum of 1.
    limit->AddNamedValue(0.0, "Unlimited");
    info->AddProperty(limit);
    // Static so the formula outlives the property that keeps its address; it multiplies stored
    // radians by 57.29578 for display, so the maximum 6.2831855 shows as 360.
    static const CMultipleFormula<float> kDegrees(57.29578f);
    auto* turn = new CFloatProperty("Limits/Turn", "Degrees", PROPERTY_MEMBER(CEditorTestThing, m_Turn),
                                    kPropertyNormal, 0.0f, nullptr, 0.0f, 6.2831855f, 1.0f);
    turn->SetFormula(&kDegrees);
    info->AddProperty(turn);
    // Shows the stored fraction times 100: the range 0 to 1 appears as 0 to 100 and the default
    // 0.5 as 50, and a typed 5000 ends as a stored 1.0.
    static const CMultipleFormula<float> kPercent(100.0f);
    auto* share = new CFloatProperty("Limits/Share", "%", PROPERTY_MEMBER(CEditorTestThing, m_Share), kPropertyNormal,
                                     0.5f, nullptr, 0.0f, 1.0f, 0.01f);
    share->SetFormula(&kPercent);
    info->AddProperty(share);
    info->AddProperty(
        new CBoolProperty("Enabled", PROPERTY_MEMBER(CEditorTestThing, m_Enabled), kPropertyNormal, false, nullptr));
    // The mask 4 is the bit this check box sets and clears inside m_Flags.
    info->AddProperty(new CBitProperty("limits/Fast", PROPERTY_MEMBER(CEditorTestThing, m_Flags), 4, kPropertyNormal,
                                       false, nullptr));
    info->AddProperty(
        new CJStringProperty("Title", PROPERTY_MEMBER(CEditorTestThing, m_Title), kPropertyNormal, "Plain", nullptr));
    // Default point (3, -4); editing only the X spin to 12 leaves Y at -4.
    info->AddProperty(
        new CPointProperty("Cell", PROPERTY_MEMBER(CEditorTestThing, m_Cell), kPropertyNormal, 3, -4, nullptr));
    info->AddProperty(
        new CFPointProperty("Spot", PROPERTY_MEMBER(CEditorTestThing, m_Spot), kPropertyNormal, 0.5f, 2.0f, nullptr));
    // Channels default to 10, 20, 30 and 255; channel spin 1 is the green one, so entering 200
    // gives 10,200,30, and a typed 300 ends at 255.
    info->AddProperty(new CColorProperty("Tint", PROPERTY_MEMBER(CEditorTestThing, m_Tint), kPropertyNormal, 10, 20, 30,
                                         255, nullptr));
    // The element property reads at offset 0 of each element, one int32_t wide, with default 1;
    // the editor labels the first element "Levels 1:".
    info->AddProperty(new CPropertyArrayProperty(
        "Levels", PROPERTY_ARRAY_MEMBER(CEditorTestThing, m_Levels), false,
        new CIntProperty("Level", 0, sizeof(int32_t), 0, kPropertyNormal, 1, nullptr, 0, 0), kPropertyNormal, nullptr));
    // Takes the part class info as the base of what the member holds, so the class list offers the
    // part and the wide part, and conversions into other classes are not offered.
    info->AddProperty(
        new CPObjectProperty("Part", PROPERTY_MEMBER(CEditorTestThing, m_Part), CEditorTestPart::SGetClassInfo()));
    info->AddProperty(new CListProperty("Shape", PROPERTY_MEMBER(CEditorTestThing, m_Shape), GetShapeList()));
    // kPropertyHidden keeps this property out of the editor: EditorOf returns null for it.
    info->AddProperty(
        new CIntProperty("Hidden", PROPERTY_MEMBER(CEditorTestThing, m_Hidden), kPropertyHidden, 0, nullptr, 0, 0));
    info->AddProperty(
        new CIntProperty("Locked", PROPERTY_MEMBER(CEditorTestThing, m_Locked), kPropertyShown3, 0, nullptr, 0, 0));
}

} // namespace

// Each macro binds a class to its info, its base class info and its registration function; the two
// null bases mark root classes.
IMPLEMENT_CLASS_INFO(CEditorTestPart, nullptr, 0.0f, false, RegisterPart);
IMPLEMENT_CLASS_INFO(CEditorTestWidePart, CEditorTestPart::SGetClassInfo(), 0.0f, false, RegisterWidePart);
IMPLEMENT_CLASS_INFO(CEditorTestThing, nullptr, 0.0f, false, RegisterThing);
// The audio class takes CAudio's info as its base and registers nothing of its own.
IMPLEMENT_CLASS_INFO(CEditorTestAudio, CAudio::SGetClassInfo(), 0.0f, false, nullptr);

namespace {

// The object a test gives a file, and that file.
const CObject* g_FiledObject = nullptr;
std::string g_FiledPath;
// Gives g_FiledPath only for g_FiledObject; for null or any other object it returns false and
// leaves path untouched.
bool TestFileName(const CObject* object, CJString& path) {
    if (object == nullptr || object != g_FiledObject)
        return false;
    path = g_FiledPath.c_str();
    return true;
}

// The object whose save a test makes fail (a full disk, a folder gone).
const CObject* g_FailingSave = nullptr;
// For g_FailingSave it sets result to false and returns true; for null or any other object it
// returns false without touching result.
bool FailTestSave(CObject* object, bool& result) {
    if (object == nullptr || object != g_FailingSave)
        return false;
    result = false;
    return true;
}

class ObjectEditorTest : public ScreenTest {
protected:
    // The hooks are added once for the whole run through a static, since each SetUp adding them
    // again would add them more than once; the history is cleared so each test starts from zero
    // records.
    void SetUp() override {
        ScreenTest::SetUp();
        static bool hooked = [] {
            AddObjectFileNameHook(TestFileName);
            AddSaveObjectHook(FailTestSave);
            return true;
        }();
        (void)hooked;
        GetObjectEditorHistory().Clear();
        m_Thing = std::make_unique<CEditorTestThing>();
        // Gives every registered member its default (Count 5, Title "Plain", Cell 3,-4 and so on),
        // which the tests' expected "before" values rely on.
        m_Thing->SetDefaults();
        m_Undo = std::make_unique<CUndoList>();
        // Points the test undo hooks at this undo list and object, so the edits the editor makes
        // leave checkpoints that m_Undo can undo.
        CTestUndoHooks::Install(m_Undo.get(), m_Thing.get());
    }
    // Closes the editor before the undo list and the object are freed, so the editor never
    // outlives what it shows; the globals are reset so the hooks match nothing later.
    void TearDown() override {
        CloseCurrentObjectEditor();
        CTestUndoHooks::Clear();
        g_FiledObject = nullptr;
        g_FailingSave = nullptr;
        GetObjectEditorHistory().Clear();
        m_Undo.reset();
        m_Thing.reset();
        ScreenTest::TearDown();
    }

    // With keepHistory true the new record joins the existing history: three opens, the last two
    // with true, leave three records and a Back button.
    CObjectEditor* Open(CObject* object, CObject* owner = nullptr, bool keepHistory = false) {
        return OpenObjectEditor(m_Screen, object, owner, keepHistory);
    }
    // Looks names up without their group prefix: "Limit" finds "Limits/Limit" and "Fast" finds
    // "limits/Fast".
    CProperty* Property(const char* name) { return CEditorTestThing::SGetClassInfo()->FindProperty(name); }
    // The n picks among several editors of the same object and property; dynamic_cast gives null
    // when the editor found is of another kind, and a null object means m_Thing.
    template <class T> T* EditorOf(const char* name, CObject* object = nullptr, int n = 0) {
        CPropertyEditor* editor = FindPropertyEditor(object != nullptr ? object : m_Thing.get(), Property(name), n);
        return dynamic_cast<T*>(editor);
    }
    // Returns the first editor of that kind in the open editor's list, or null; it needs an open
    // editor.
    template <class T> T* EditorOfKind() {
        for (CPropertyEditor* editor : GetCurrentObjectEditor()->GetPropertyEditors())
            if (auto* typed = dynamic_cast<T*>(editor))
                return typed;
        return nullptr;
    }
    // Sets the text and then sends the change notice a control sends after typing; the editor
    // stores a value only on that notice.
    static void Enter(CJWindow* control, const char* text) {
        control->SetText(CJString(text));
        control->NotifyParent(kNotifyChanged);
    }

    std::unique_ptr<CEditorTestThing> m_Thing;
    std::unique_ptr<CUndoList> m_Undo;
};

TEST_F(ObjectEditorTest, PagesFollowTheGroupsAndLabelsTheNames) {
    CObjectEditor* editor = Open(m_Thing.get());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(GetCurrentObjectEditor(), editor);
    CJTabControl* tabs = editor->GetTabControl();
    // Properties with no group prefix make the General page, and the prefixes "Limits" and
    // "limits" share one page, so two pages are expected.
    ASSERT_EQ(tabs->GetPageCount(), 2) << "General, and Limits shared by \"Limits\" and \"limits\"";
    EXPECT_STREQ(tabs->GetPage(0)->GetTextChars(), "General");
    EXPECT_STREQ(tabs->GetPage(1)->GetTextChars(), "Limits");
    auto* count = EditorOf<CPropertyEditor>("Count");
    ASSERT_NE(count, nullptr);
    // The label is the property name followed by a colon.
    EXPECT_STREQ(count->GetLabel()->GetTextChars(), "Count:");
    EXPECT_EQ(EditorOf<CPropertyEditor>("Hidden"), nullptr) << "hidden properties have no editor";
    // Labels of a page share the width of the widest.
    EXPECT_EQ(count->GetLabel()->GetWidth(), EditorOf<CPropertyEditor>("Title")->GetLabel()->GetWidth());
    // With no owner file the part before " : " is empty, and the class name CEditorTestThing is
    // shown as "Editor Test Thing".
    EXPECT_STREQ(editor->GetTextChars(), " : Editor Test Thing");
    // A single history record gives no Back button; the Back test shows one after three opens.
    EXPECT_EQ(editor->GetBackButton(), nullptr) << "one record: no Back";
}

// The editor is built before it joins the window tree: its pages are sized for the screen, not for the few rows
// the frame has while it is built, so that every row is on a page that can be seen.
TEST_F(ObjectEditorTest, ThePagesAreTallEnoughForTheirRows) {
    CObjectEditor* editor = Open(m_Thing.get());
    ASSERT_NE(editor, nullptr);
    CJWindow* page = editor->GetTabControl()->GetCurrentPageWindow();
    ASSERT_NE(page, nullptr);
    // GetPaneBottom gives how far down the page's rows reach; the page must reach that far or
    // scroll.
    const int rows = CObjectEditor::GetPaneBottom(page);
    EXPECT_GT(page->GetHeight(), 0);
    EXPECT_TRUE(page->GetHeight() >= rows || page->IsScrollingEnabled()) << page->GetHeight() << " for " << rows;
    // The editor window must enclose the whole tab control.
    EXPECT_GE(editor->GetHeight(), editor->GetTabControl()->GetRect().bottom);
}

// One edit per property kind, made through its control as the user makes it, with the value it stores and the
// value it had before.
struct CEditCase {
    // The property name the case looks up and edits.
    const char* m_Name;
    // Works the editor's control as a user would: types into a spin or edit, clicks a box, or
    // picks a combo item.
    std::function<void(CPropertyEditor*)> m_Edit;
    // Renders the member as a string, so every kind compares with one EXPECT_EQ.
    std::function<std::string(const CEditorTestThing&)> m_Read;
    std::string m_Before;
    std::string m_After;
    // Set only for Part: changing the owned object changes the editor's rows, so after undo the
    // editor is rebuilt rather than refreshed.
    bool m_Rebuilds = false;
};

// Converts a CJString into a std::string for the Title case's reader.
std::string Text(const CJString& text) {
    return text.GetText();
}

TEST_F(ObjectEditorTest, EveryKindStoresWhatItsControlEntersAndUndoTakesItBack) {
    using Spin = CNumberSpinPropertyEditorBase;
    // Limit appears twice, once through its named value box and once typed, because the two paths
    // store differently around the range.
    const CEditCase cases[] = {
        {"Count", [](CPropertyEditor* e) { Enter(static_cast<Spin*>(e)->GetSpin(), "40"); },
         [](const CEditorTestThing& t) { return std::to_string(t.m_Count); }, "5", "40"},
        {"Limit", [](CPropertyEditor* e) { static_cast<Spin*>(e)->GetNamedValueBoxes()[0]->Click(); },
         [](const CEditorTestThing& t) { return std::to_string(t.m_Limit); }, std::to_string(2.5f),
         std::to_string(0.0f)},
        {"Limit", [](CPropertyEditor* e) { Enter(static_cast<Spin*>(e)->GetSpin(), "12.5"); },
         [](const CEditorTestThing& t) { return std::to_string(t.m_Limit); }, std::to_string(2.5f),
         std::to_string(12.5f)},
        {"Enabled",
         [](CPropertyEditor* e) { static_cast<CCheckBoxPropertyEditor<CBoolProperty>*>(e)->GetCheckBox()->Click(); },
         [](const CEditorTestThing& t) { return std::to_string(t.m_Enabled); }, "0", "1"},
        {"Fast",
         [](CPropertyEditor* e) { static_cast<CCheckBoxPropertyEditor<CBitProperty>*>(e)->GetCheckBox()->Click(); },
         [](const CEditorTestThing& t) { return std::to_string(t.m_Flags); }, "0", "4"},
        {"Title", [](CPropertyEditor* e) { Enter(static_cast<CTextPropertyEditor*>(e)->GetEdit(), "Shiny"); },
         [](const CEditorTestThing& t) { return Text(t.m_Title); }, "Plain", "Shiny"},
        {"Cell", [](CPropertyEditor* e) { Enter(static_cast<CPointPropertyEditor*>(e)->GetXSpin(), "12"); },
         [](const CEditorTestThing& t) { return std::to_string(t.m_Cell.x) + "," + std::to_string(t.m_Cell.y); },
         "3,-4", "12,-4"},
        {"Spot", [](CPropertyEditor* e) { Enter(static_cast<CFPointPropertyEditor*>(e)->GetYSpin(), "1.25"); },
         [](const CEditorTestThing& t) { return std::to_string(t.m_Spot.x) + "," + std::to_string(t.m_Spot.y); },
         std::to_string(0.5f) + "," + std::to_string(2.0f), std::to_string(0.5f) + "," + std::to_string(1.25f)},
        {"Tint", [](CPropertyEditor* e) { Enter(static_cast<CColorPropertyEditor*>(e)->GetChannelSpin(1), "200"); },
         [](const CEditorTestThing& t) {
             return std::to_string(t.m_Tint.m_Red) + "," + std::to_string(t.m_Tint.m_Green) + "," +
                    std::to_string(t.m_Tint.m_Blue);
         },
         "10,20,30", "10,200,30"},
        {"Shape",
         [](CPropertyEditor* e) { static_cast<CListPropertyEditor*>(e)->GetComboBox()->SelectByData(2, false); },
         [](const CEditorTestThing& t) { return std::to_string(t.m_Shape); }, "0", "2"},
        {"Part",
         [](CPropertyEditor* e) {
             auto* owned = static_cast<CPObjectPropertyEditor*>(e);
             // The combo box's item data is the class's index in the editor's class list, so the
             // wide part is chosen by that index.
             const int wide = owned->GetClassList().IndexOfClass(CEditorTestWidePart::SGetClassInfo());
             owned->GetComboBox()->SelectByData(wide, false);
         },
         [](const CEditorTestThing& t) {
             return std::string(t.m_Part != nullptr ? t.m_Part->GetClassInfo()->GetName() : "none");
         },
         "none", "CEditorTestWidePart", true},
    };
    // Each case starts from defaults with an empty undo list and a freshly opened editor, so one
    // case's edit and checkpoint do not leak into the next.
    for (const CEditCase& test : cases) {
        SCOPED_TRACE(test.m_Name);
        m_Thing->SetDefaults();
        m_Undo->DeleteCheckpoints();
        Open(m_Thing.get());
        // Snapshot of the callback count, so "the object hears of the edit" is checked against
        // this case alone.
        const int edits = m_Thing->m_Edits;
        ASSERT_EQ(test.m_Read(*m_Thing), test.m_Before);
        CPropertyEditor* editor = EditorOf<CPropertyEditor>(test.m_Name);
        ASSERT_NE(editor, nullptr);
        test.m_Edit(editor);
        EXPECT_EQ(test.m_Read(*m_Thing), test.m_After);
        EXPECT_GT(m_Thing->m_Edits, edits) << "the object hears of the edit";
        EXPECT_EQ(m_Thing->m_LastPage, Property(test.m_Name));
        // One frame is run between the edit and the undo check, as happens in use.
        Step();
        ASSERT_TRUE(m_Undo->CanUndo());
        m_Undo->Undo(m_Thing.get());
        EXPECT_EQ(test.m_Read(*m_Thing), test.m_Before);
        // The Part case needs the rebuild because undo put back an object the rows were not built
        // for; the other cases only need their controls to show the member again.
        if (test.m_Rebuilds) {
            RebuildCurrentObjectEditor();
            Step();
        } else {
            GetCurrentObjectEditor()->RefreshEditors();
        }
        ASSERT_NE(GetCurrentObjectEditor(), nullptr);
    }
    // The controls show the undone values again.
    auto* count = EditorOf<CNumberSpinPropertyEditorBase>("Count");
    EXPECT_STREQ(count->GetSpin()->GetTextChars(), "5");
    EXPECT_STREQ(EditorOf<CTextPropertyEditor>("Title")->GetEdit()->GetTextChars(), "Plain");
}

// A number typed beyond the property's range is stored as the limit, the value its file reads back and the game
// uses, and the field shows that limit: at once above the maximum, once the field is left below the minimum (the
// maker may be typing on). A named value is taken as it is, also outside the range.
TEST_F(ObjectEditorTest, ANumberBeyondItsRangeIsStoredAndShownAsTheLimit) {
    Open(m_Thing.get());
    auto* count = EditorOf<CNumberSpinPropertyEditorBase>("Count");
    ASSERT_NE(count, nullptr);
    // 400 is above Count's maximum of 100: stored as 100 and shown as 100 at once, without waiting
    // for the field to be left.
    Enter(count->GetSpin(), "400");
    EXPECT_EQ(m_Thing->m_Count, 100);
    EXPECT_STREQ(count->GetSpin()->GetTextChars(), "100");

    // Limit is on the Limits page, so its page is brought forward before its field can be clicked.
    GetCurrentObjectEditor()->ShowPropertyEditor(EditorOf<CPropertyEditor>("Limit"));
    Step();
    auto* limit = EditorOf<CNumberSpinPropertyEditorBase>("Limit");
    ASSERT_NE(limit, nullptr);
    const CIntRect& field = limit->GetSpin()->GetField()->GetScreenRect();
    // Clicks the middle of the field so it becomes the active control; the below-minimum rule
    // depends on the field being in use.
    Click((field.left + field.right) / 2, (field.top + field.bottom) / 2);
    ASSERT_EQ(GetCurrentObjectEditor()->FindEditorOfActiveControl(), limit);
    // 0.5 is below the minimum of 1: the member gets 1 at once, but the text is left as typed
    // because the user may go on typing.
    Enter(limit->GetSpin(), "0.5");
    EXPECT_FLOAT_EQ(m_Thing->m_Limit, 1.0f);
    EXPECT_STREQ(limit->GetSpin()->GetTextChars(), "0.5") << "shown as typed while the field is in use";
    Step();
    // 0 matches the named value "Unlimited", so it is stored as 0 although it lies outside 1 to
    // 50.
    Enter(limit->GetSpin(), "0");
    EXPECT_FLOAT_EQ(m_Thing->m_Limit, 0.0f) << "\"Unlimited\" is taken as typed";
    // 0.25 is neither in range nor a named value, so the member goes back to the minimum of 1.
    Enter(limit->GetSpin(), "0.25");
    EXPECT_FLOAT_EQ(m_Thing->m_Limit, 1.0f);
    // Another control taken: the field shows the limit.
    GetCurrentObjectEditor()->ShowPropertyEditor(EditorOf<CPropertyEditor>("Count"));
    Step();
    const CIntRect& other = count->GetSpin()->GetField()->GetScreenRect();
    Click((other.left + other.right) / 2, (other.top + other.bottom) / 2);
    ASSERT_NE(GetCurrentObjectEditor()->FindEditorOfActiveControl(), limit);
    // The extra frame lets the left field redraw; it then shows the stored 1 in place of the typed
    // 0.25.
    Step();
    EXPECT_STREQ(limit->GetSpin()->GetTextChars(), "1");
    EXPECT_FLOAT_EQ(m_Thing->m_Limit, 1.0f);
}

// Typed key by key as a maker types, whatever goes past the maximum ends at the maximum: the field shows the limit
// with the caret after it, so that the digits typed on ("5000", "300") make a number past it again instead of
// replacing it. In every number field (whole, decimal, through a degrees or percent formula) and colour channel; the
// field left, the limit stays.
TEST_F(ObjectEditorTest, DigitsTypedPastTheMaximumEndAtTheMaximum) {
    using Spin = CNumberSpinPropertyEditorBase;
    // One field per case: m_Typed is typed key by key, m_Shown is the text expected after, and
    // m_Stored is the member's value in stored units, not shown units.
    struct Case {
        const char* m_Name;
        const char* m_Typed;
        const char* m_Shown;
        CJEdit* (*m_Field)(CPropertyEditor*);
        double (*m_Read)(const CEditorTestThing&);
        double m_Stored;
    } cases[] = {
        {"Count", "5000", "100", [](CPropertyEditor* e) { return static_cast<Spin*>(e)->GetSpin()->GetField(); },
         [](const CEditorTestThing& t) { return double(t.m_Count); }, 100.0},
        {"Count", "400", "100", [](CPropertyEditor* e) { return static_cast<Spin*>(e)->GetSpin()->GetField(); },
         [](const CEditorTestThing& t) { return double(t.m_Count); }, 100.0},
        {"Limit", "5000", "50", [](CPropertyEditor* e) { return static_cast<Spin*>(e)->GetSpin()->GetField(); },
         [](const CEditorTestThing& t) { return double(t.m_Limit); }, 50.0},
        {"Turn", "7000", "360", [](CPropertyEditor* e) { return static_cast<Spin*>(e)->GetSpin()->GetField(); },
         [](const CEditorTestThing& t) { return double(t.m_Turn); }, double(6.2831855f)},
        {"Share", "5000", "100", [](CPropertyEditor* e) { return static_cast<Spin*>(e)->GetSpin()->GetField(); },
         [](const CEditorTestThing& t) { return double(t.m_Share); }, 1.0},
        {"Tint", "300", "255",
         [](CPropertyEditor* e) { return static_cast<CColorPropertyEditor*>(e)->GetChannelSpin(1)->GetField(); },
         [](const CEditorTestThing& t) { return double(t.m_Tint.m_Green); }, 255.0},
        {"Tint", "999", "255",
         [](CPropertyEditor* e) { return static_cast<CColorPropertyEditor*>(e)->GetChannelSpin(0)->GetField(); },
         [](const CEditorTestThing& t) { return double(t.m_Tint.m_Red); }, 255.0},
    };
    // Each case reopens the editor from defaults, so the earlier case's clamped value does not
    // carry over.
    for (const Case& test : cases) {
        SCOPED_TRACE(std::string(test.m_Name) + " " + test.m_Typed);
        m_Thing->SetDefaults();
        Open(m_Thing.get());
        CPropertyEditor* editor = EditorOf<CPropertyEditor>(test.m_Name);
        ASSERT_NE(editor, nullptr);
        GetCurrentObjectEditor()->ShowPropertyEditor(editor);
        Step();
        CJEdit* field = test.m_Field(editor);
        const CIntRect box = field->GetScreenRect();
        Click((box.left + box.right) / 2, (box.top + box.bottom) / 2);
        ASSERT_TRUE(field->IsActive());
        // The field cleared as a maker clears it: End, then Backspace over its number.
        Type(14);
        // Backspaces as many times as the field has characters, so the field ends empty whatever
        // its default was.
        for (int i = field->GetText().GetLength(); i > 0; --i)
            Type(8);
        ASSERT_STREQ(field->GetTextChars(), "");
        for (const char* key = test.m_Typed; *key != 0; ++key)
            Type(*key);
        EXPECT_STREQ(field->GetTextChars(), test.m_Shown);
        EXPECT_NEAR(test.m_Read(*m_Thing), test.m_Stored, 1e-6);
        // Another property's row taken: the field and the member keep the limit.
        CPropertyEditor* other = EditorOf<CPropertyEditor>(std::string(test.m_Name) == "Count" ? "Title" : "Count");
        GetCurrentObjectEditor()->ShowPropertyEditor(other);
        Step();
        ASSERT_NE(GetCurrentObjectEditor()->FindEditorOfActiveControl(), editor);
        // The second frame lets the field that lost focus redraw before its text is checked.
        Step();
        EXPECT_STREQ(field->GetTextChars(), test.m_Shown);
        EXPECT_NEAR(test.m_Read(*m_Thing), test.m_Stored, 1e-6);
    }
}

// The add button is found by kind, since it belongs to the array and no element yet.
TEST_F(ObjectEditorTest, ArraysGrowByTheAddButtonAndLoseTheChosenElement) {
    Open(m_Thing.get());
    auto* add = EditorOfKind<CAddNewElementPropertyEditor>();
    ASSERT_NE(add, nullptr);
    EXPECT_STREQ(add->GetButton()->GetTextChars(), "<new level slot>");
    add->GetButton()->Click();
    EXPECT_EQ(m_Thing->m_Levels.GetCount(), 1);
    // The new element takes the element property's default of 1.
    EXPECT_EQ(m_Thing->m_Levels[0], 1);
    Step();
    // The rebuilt editor shows the element.
    CPropertyArrayProperty* levels = static_cast<CPropertyArrayProperty*>(Property("Levels"));
    // An element's editor is keyed by the element's address cast to CObject*, with the element
    // property, not by m_Thing.
    auto* element =
        FindPropertyEditor(reinterpret_cast<CObject*>(m_Thing->m_Levels.begin()), levels->GetElementProperty());
    ASSERT_NE(element, nullptr);
    // Elements are numbered from 1 in their labels.
    EXPECT_STREQ(element->GetLabel()->GetTextChars(), "Levels 1:");
    auto* top = EditorOfKind<CTopArrayPropertyEditor>();
    ASSERT_NE(top, nullptr);
    EXPECT_STREQ(top->GetCountText()->GetTextChars(), "1");
    // Delete stays disabled until an element is chosen.
    EXPECT_FALSE(top->GetDeleteButton()->IsEnabled()) << "nothing chosen yet";
    top->SetSelectedIndex(0);
    top->GetDeleteButton()->Click();
    EXPECT_EQ(m_Thing->m_Levels.GetCount(), 0);
    Step();
    // Undoing the deletion brings the one element back.
    m_Undo->Undo(m_Thing.get());
    EXPECT_EQ(m_Thing->m_Levels.GetCount(), 1) << "the deletion is an undo step";
}

TEST_F(ObjectEditorTest, AnOwnerThatCannotBeSavedIsShownNotChangedUnlessShiftWasHeld) {
    CTestFolder folder;
    g_FiledPath = folder.Path("Properties.txt");
    // Writes a small file and makes it read-only, so CanSaveObject reports false for the owner the
    // hook names.
    std::ofstream(g_FiledPath) << "CEditorTestThing\n{\n}\n";
    ASSERT_TRUE(SetFileReadOnly(g_FiledPath.c_str(), true));
    g_FiledObject = m_Thing.get();
    ASSERT_FALSE(CanSaveObject(m_Thing.get()));

    // Passing the object as its own owner makes its file the one the editor checks for saving.
    CObjectEditor* editor = Open(m_Thing.get(), m_Thing.get());
    EXPECT_FALSE(editor->IsEditable());
    auto* count = EditorOf<CNumberSpinPropertyEditorBase>("Count");
    EXPECT_FALSE(count->GetSpin()->IsEnabled());
    EXPECT_FALSE(count->GetLabel()->IsEnabled());
    // The tint's channel captions are greyed with their fields.
    CJWindow* row = EditorOf<CColorPropertyEditor>("Tint")->GetChannelSpin(0)->GetParent();
    // Counts the R:, G: and B: captions among the row's children and requires each to be disabled
    // along with the fields.
    int captions = 0;
    for (CJWindow* child = row->GetFrontChild(); child != nullptr; child = child->GetNextSibling())
        if (dynamic_cast<CJStatic*>(child) != nullptr && child->GetTextChars() != nullptr &&
            (std::string(child->GetTextChars()) == "R:" || std::string(child->GetTextChars()) == "G:" ||
             std::string(child->GetTextChars()) == "B:")) {
            ++captions;
            EXPECT_FALSE(child->IsEnabled()) << child->GetTextChars();
        }
    EXPECT_EQ(captions, 3);
    CloseCurrentObjectEditor();
    std::ifstream file(g_FiledPath);
    std::string first;
    std::getline(file, first);
    // The file's first line is still the one written above, so closing did not write the read-only
    // owner.
    EXPECT_EQ(first, "CEditorTestThing") << "a read-only owner is not written on close";

    // Shift is held only while the editor opens: that is when the read-only rule is decided.
    GetKeyboard().OnKeyDown(kScanLeftShift);
    editor = Open(m_Thing.get(), m_Thing.get());
    GetKeyboard().OnKeyUp(kScanLeftShift);
    EXPECT_TRUE(editor->IsEditable());
    EXPECT_TRUE(EditorOf<CNumberSpinPropertyEditorBase>("Count")->GetSpin()->IsEnabled());
    EXPECT_FALSE(EditorOf<CNumberSpinPropertyEditorBase>("Locked")->GetSpin()->IsEnabled())
        << "read-only properties stay greyed";
    // Clears the read-only flag again before the folder goes out of scope.
    SetFileReadOnly(g_FiledPath.c_str(), false);
}

TEST_F(ObjectEditorTest, AWritableOwnerIsSavedOnCloseAndTitlesTheWindow) {
    CTestFolder folder;
    // The owner's file lives in a folder named "-Bricks"; the title shows "Bricks".
    std::filesystem::create_directories(folder.Path("-Bricks"));
    g_FiledPath = folder.Path("-Bricks/Properties.txt");
    std::ofstream(g_FiledPath) << "old\n";
    g_FiledObject = m_Thing.get();
    CObjectEditor* editor = Open(m_Thing.get(), m_Thing.get());
    EXPECT_TRUE(editor->IsEditable());
    EXPECT_STREQ(editor->GetTextChars(), "Bricks : Editor Test Thing");
    Enter(EditorOf<CNumberSpinPropertyEditorBase>("Count")->GetSpin(), "42");
    CloseCurrentObjectEditor();
    std::ifstream file(g_FiledPath);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // Closing writes the owner, and the saved text holds the typed value as "Count=42".
    EXPECT_NE(text.find("Count=42"), std::string::npos) << text;
}

TEST_F(ObjectEditorTest, TheTitleNamesTheOwnersFileWithoutItsExtensionHoweverLong) {
    struct Case {
        const char* m_File;
        const char* m_Title;
    };
    // Only the last extension is dropped ("Gate.v2.x" gives "Gate.v2"), a name without one is kept
    // whole, and a "Properties" file in a "-Bricks" folder gives "Bricks".
    const Case cases[] = {
        {"Round 11 Chain Blast.Caromble", "Round 11 Chain Blast : Editor Test Thing"},
        {"Wall.txt", "Wall : Editor Test Thing"},
        {"Gate.v2.Caromble", "Gate.v2 : Editor Test Thing"},
        {"Plain", "Plain : Editor Test Thing"},
        {"-Bricks/Properties.Caromble", "Bricks : Editor Test Thing"},
    };
    CTestFolder folder;
    std::filesystem::create_directories(folder.Path("-Bricks"));
    g_FiledObject = m_Thing.get();
    // Each case writes its file and opens and closes its own editor, so one title never comes from
    // an earlier file.
    for (const Case& c : cases) {
        g_FiledPath = folder.Path(c.m_File);
        std::ofstream(g_FiledPath) << "old\n";
        CObjectEditor* editor = Open(m_Thing.get(), m_Thing.get());
        EXPECT_STREQ(editor->GetTextChars(), c.m_Title) << c.m_File;
        CloseCurrentObjectEditor();
    }
}

TEST_F(ObjectEditorTest, BackWalksTheHistoryAndPassesOverFreedObjects) {
    auto second = std::make_unique<CEditorTestThing>();
    auto third = std::make_unique<CEditorTestThing>();
    second->SetDefaults();
    third->SetDefaults();
    // The first open starts a new history and the next two add to it, giving three records.
    Open(m_Thing.get(), nullptr, false);
    Open(second.get(), nullptr, true);
    CObjectEditor* editor = Open(third.get(), nullptr, true);
    EXPECT_EQ(GetObjectEditorHistory().GetCount(), 3);
    ASSERT_NE(editor->GetBackButton(), nullptr);
    EXPECT_EQ(editor->GetBackButton()->GetHotKey(), 11) << "Alt+Left presses Back";

    // The middle object is freed (an undo, a deletion): Back skips it.
    second.reset();
    // The history's record keeps a reference that reads null once its object is freed, instead of
    // a dangling pointer.
    EXPECT_EQ(GetObjectEditorHistory().GetRecord(1).m_Object.Get(), nullptr);
    // From the third object, Back passes over the null record and reaches the first; the records
    // after it are dropped, leaving one.
    editor->GetBackButton()->Click();
    Step();
    ASSERT_NE(GetCurrentObjectEditor(), nullptr);
    EXPECT_EQ(GetCurrentObjectEditor()->GetObject(), m_Thing.get());
    EXPECT_EQ(GetObjectEditorHistory().GetCount(), 1);

    // The object shown is freed: its editor closes itself at the next update instead of touching it.
    Open(third.get(), nullptr, true);
    third.reset();
    Step();
    EXPECT_EQ(GetCurrentObjectEditor(), nullptr);
}

TEST_F(ObjectEditorTest, DeletingAnOwnedObjectForgetsTheHistoryAndTheButtonOpensIt) {
    m_Thing->m_Part = new CEditorTestPart;
    m_Thing->m_Part->SetDefaults();
    Open(m_Thing.get());
    auto* part = EditorOf<CPObjectPropertyEditor>("Part");
    // An owned part that exists has an Open button, which opens the part in its own editor and
    // adds a second record.
    ASSERT_NE(part->GetOpenButton(), nullptr);
    part->GetOpenButton()->Click();
    Step();
    ASSERT_NE(GetCurrentObjectEditor(), nullptr);
    EXPECT_EQ(GetCurrentObjectEditor()->GetObject(), m_Thing->m_Part);
    EXPECT_EQ(GetObjectEditorHistory().GetCount(), 2);
    // Back returns to the owner and drops the part's record, leaving one.
    GetCurrentObjectEditor()->Back();
    Step();
    EXPECT_EQ(GetCurrentObjectEditor()->GetObject(), m_Thing.get());
    EXPECT_EQ(GetObjectEditorHistory().GetCount(), 1);

    Open(m_Thing->m_Part, nullptr, true);
    Open(m_Thing.get(), nullptr, true);
    EXPECT_EQ(GetObjectEditorHistory().GetCount(), 3);
    // Deleting the part frees it and clears the member; the whole history is then emptied, since a
    // record of the freed part cannot be kept.
    EditorOf<CPObjectPropertyEditor>("Part")->GetDeleteButton()->Click();
    EXPECT_EQ(m_Thing->m_Part, nullptr);
    EXPECT_EQ(GetObjectEditorHistory().GetCount(), 0) << "a deleted object empties the history";
    Step();
}

TEST_F(ObjectEditorTest, TheHistoryKeepsTheNewestHundred) {
    CObjectEditorHistory& history = GetObjectEditorHistory();
    std::vector<std::unique_ptr<CEditorTestThing>> things;
    // 101 pushes into a history that keeps 100: the first is dropped, so record 0 is things[1] and
    // record 99 has page 100, pushed by i = 100.
    for (int i = 0; i < 101; ++i) {
        things.push_back(std::make_unique<CEditorTestThing>());
        history.Push(things.back().get(), nullptr, i, 0);
    }
    EXPECT_EQ(history.GetCount(), 100);
    EXPECT_EQ(history.GetRecord(0).m_Object.Get(), things[1].get());
    EXPECT_EQ(history.GetRecord(99).m_Page, 100);
    // Forgetting any one object in it empties the whole history, as Delete does above.
    history.Forget(things[50].get());
    EXPECT_EQ(history.GetCount(), 0);
}

TEST_F(ObjectEditorTest, ReopeningRestoresThePageWithoutANewRecord) {
    CObjectEditor* editor = Open(m_Thing.get());
    // Reopen keeps the page that was chosen and adds no new record, so the count stays at one.
    editor->GetTabControl()->SelectPage(1);
    editor->Reopen();
    Step();
    ASSERT_NE(GetCurrentObjectEditor(), nullptr);
    EXPECT_NE(GetCurrentObjectEditor(), nullptr);
    EXPECT_EQ(GetCurrentObjectEditor()->GetTabControl()->GetCurrentPage(), 1);
    EXPECT_EQ(GetObjectEditorHistory().GetCount(), 1);
}

TEST_F(ObjectEditorTest, AnAudioDefinitionOffersPlayWithTheDefaultParameters) {
    CEditorTestAudio audio;
    CObjectEditor* editor = Open(&audio);
    CJWindow* page = editor->GetTabControl()->GetCurrentPageWindow();
    ASSERT_NE(page, nullptr);
    // The Play button is found by its title on the first page of the audio's editor.
    auto* play = dynamic_cast<CJButton*>(page->FindChildByTitle(CJString("Play")));
    ASSERT_NE(play, nullptr);
    play->Click();
    EXPECT_EQ(audio.m_Plays, 1);
    // Play is called once with the default parameters, whose volume is 1.0.
    EXPECT_EQ(audio.m_LastVolume, 1.0f);
    CloseCurrentObjectEditor();
}

TEST_F(ObjectEditorTest, AFailedSaveOnCloseSaysSo) {
    CTestFolder folder;
    g_FiledPath = folder.Path("Thing.txt");
    std::ofstream(g_FiledPath) << "old\n";
    g_FiledObject = m_Thing.get();
    g_FailingSave = m_Thing.get();
    // Opens with the object as its own owner, so closing tries to save it and the hook makes the
    // save fail.
    Open(m_Thing.get(), m_Thing.get());
    testing::internal::CaptureStderr();
    CloseCurrentObjectEditor();
    const std::string said = testing::internal::GetCapturedStderr();
    // The failure is written to standard error and names the file.
    EXPECT_NE(said.find("could not be saved"), std::string::npos) << said;
    EXPECT_NE(said.find("Thing.txt"), std::string::npos) << said;
}

} // namespace

namespace {

// Covers the number fields and colour channels with texts that hold no number yet.
TEST_F(ObjectEditorTest, AFieldEmptiedOrHalfTypedStoresNothingUntilANumberIsTyped) {
    struct Case {
        const char* m_Name;
        CJWindow* (*m_Field)(CPropertyEditor*);
        std::string (*m_Read)(const CEditorTestThing&);
    } cases[] = {
        {"Count",
         [](CPropertyEditor* e) -> CJWindow* { return static_cast<CNumberSpinPropertyEditorBase*>(e)->GetSpin(); },
         [](const CEditorTestThing& t) { return std::to_string(t.m_Count); }},
        {"Limit",
         [](CPropertyEditor* e) -> CJWindow* { return static_cast<CNumberSpinPropertyEditorBase*>(e)->GetSpin(); },
         [](const CEditorTestThing& t) { return std::to_string(t.m_Limit); }},
        {"Cell", [](CPropertyEditor* e) -> CJWindow* { return static_cast<CPointPropertyEditor*>(e)->GetXSpin(); },
         [](const CEditorTestThing& t) { return std::to_string(t.m_Cell.x) + "," + std::to_string(t.m_Cell.y); }},
        {"Spot", [](CPropertyEditor* e) -> CJWindow* { return static_cast<CFPointPropertyEditor*>(e)->GetYSpin(); },
         [](const CEditorTestThing& t) { return std::to_string(t.m_Spot.x) + "," + std::to_string(t.m_Spot.y); }},
        {"Tint",
         [](CPropertyEditor* e) -> CJWindow* { return static_cast<CColorPropertyEditor*>(e)->GetChannelSpin(1); },
         [](const CEditorTestThing& t) { return std::to_string(t.m_Tint.m_Green); }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.m_Name);
        m_Thing->SetDefaults();
        m_Undo->DeleteCheckpoints();
        Open(m_Thing.get());
        CPropertyEditor* editor = EditorOf<CPropertyEditor>(test.m_Name);
        ASSERT_NE(editor, nullptr);
        CJWindow* field = test.m_Field(editor);
        const std::string before = test.m_Read(*m_Thing);
        const int edits = m_Thing->m_Edits;
        // None of these texts is a number, so the member keeps its value, no edit is reported and
        // no undo checkpoint is made.
        for (const char* halfTyped : {"", "-", ".", "-."}) {
            Enter(field, halfTyped);
            EXPECT_EQ(test.m_Read(*m_Thing), before) << "\"" << halfTyped << "\"";
        }
        EXPECT_EQ(m_Thing->m_Edits, edits) << "nothing was edited";
        EXPECT_FALSE(m_Undo->CanUndo()) << "no checkpoint for a value nobody typed";
        // "-0" parses as zero, so it counts as a typed value and the edit is reported.
        Enter(field, "-0");
        EXPECT_NE(m_Thing->m_Edits, edits) << "a typed zero is a value";
    }
    // Typed as a person would: the field's text is selected, Backspace empties it, the brick keeps its size.
    m_Thing->SetDefaults();
    Open(m_Thing.get());
    auto* count = EditorOf<CNumberSpinPropertyEditorBase>("Count");
    CJEdit* field = count->GetSpin()->GetField();
    const CIntRect box = field->GetScreenRect();
    Click((box.left + box.right) / 2, (box.top + box.bottom) / 2);
    ASSERT_TRUE(field->IsActive());
    // With the caret at the end of "5", one Backspace empties the field, and the member keeps 5
    // while the field is empty.
    Type(14); // End
    Type(8);  // Backspace
    EXPECT_STREQ(field->GetTextChars(), "");
    EXPECT_EQ(m_Thing->m_Count, 5);
    Type('4');
    Type('2');
    // "4" stores 4 and then "42" stores 42; both are inside 0 to 100, so neither is clamped.
    EXPECT_EQ(m_Thing->m_Count, 42);
}

} // namespace

namespace {

// Turns a plain part into a wide one of the same size, and (never offered) any part into a thing, which the
// member cannot hold.
class CWidenPartTranslator : public CTranslator {
public:
    // Offers a conversion only when the class is exactly the part's, so a wide part, although a
    // kind of part, gets none; an empty string means nothing is offered.
    CJString CanTranslate(CObject* object, CClassInfo** target) override {
        if (object == nullptr || object->GetClassInfo() != CEditorTestPart::SGetClassInfo())
            return CJString();
        if (target != nullptr)
            *target = CEditorTestWidePart::SGetClassInfo();
        return CJString("Wide Part");
    }
    // Copies Size, sets Width to 99 and deletes the object it was given, so the caller must use
    // only the returned object.
    CObject* Translate(CObject* object) override {
        auto* wide = new CEditorTestWidePart;
        wide->SetDefaults();
        wide->m_Size = static_cast<CEditorTestPart*>(object)->m_Size;
        wide->m_Width = 99;
        delete object;
        return wide;
    }
} g_WidenPart;

class CPartToThingTranslator : public CTranslator {
public:
    // Matches any kind of part, wide ones too, but its target is the thing class, which the Part
    // member cannot hold; the editor leaves it out, so only "Wide Part" is listed and a wide part
    // gets no menu.
    CJString CanTranslate(CObject* object, CClassInfo** target) override {
        if (object == nullptr || !object->IsKindOf(CEditorTestPart::SGetClassInfo()))
            return CJString();
        if (target != nullptr)
            *target = CEditorTestThing::SGetClassInfo();
        return CJString("Thing");
    }
    // Deletes the part and returns a thing without defaults.
    CObject* Translate(CObject* object) override {
        delete object;
        return new CEditorTestThing;
    }
} g_PartToThing;

// Collects the item names of a list, first row first, so the list can be compared in one
// EXPECT_EQ.
std::vector<std::string> Rows(CVirtualArray& list) {
    std::vector<std::string> rows;
    for (int i = 0; i < list.GetCount(); ++i)
        rows.emplace_back(list.GetItemNameString(i).GetText());
    return rows;
}

TEST_F(ObjectEditorTest, AnOwnedObjectOffersTheConversionsIntoClassesTheMemberHolds) {
    auto* part = new CEditorTestPart;
    part->SetDefaults();
    part->m_Size = 17;
    m_Thing->m_Part = part;
    Open(m_Thing.get());
    auto* editor = EditorOf<CPObjectPropertyEditor>("Part");
    ASSERT_NE(editor, nullptr);
    ASSERT_NE(editor->GetConvertMenu(), nullptr);
    // The first row is the menu's prompt; the conversions follow it.
    EXPECT_EQ(Rows(editor->GetConvertItems()), (std::vector<std::string>{".Convert to...", "Wide Part"}));
    EXPECT_STREQ(editor->GetConvertMenu()->GetSelectedText().GetText(), ".Convert to...");
    // Choosing the conversion puts the converted object in the member, and undo takes it back.
    editor->GetConvertMenu()->SelectByData(1, false);
    ASSERT_NE(m_Thing->m_Part, nullptr);
    ASSERT_EQ(m_Thing->m_Part->GetClassInfo(), CEditorTestWidePart::SGetClassInfo());
    EXPECT_EQ(static_cast<CEditorTestWidePart*>(m_Thing->m_Part)->m_Size, 17);
    EXPECT_EQ(static_cast<CEditorTestWidePart*>(m_Thing->m_Part)->m_Width, 99);
    // The frame rebuilds the editor for the new object, so the row is looked up again below.
    Step();
    // A wide part has no conversion the member can take: no menu.
    auto* rebuilt = EditorOf<CPObjectPropertyEditor>("Part");
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_EQ(rebuilt->GetConvertMenu(), nullptr);
    ASSERT_TRUE(m_Undo->CanUndo());
    // Undo puts back an object of the plain part class.
    m_Undo->Undo(m_Thing.get());
    ASSERT_NE(m_Thing->m_Part, nullptr);
    EXPECT_EQ(m_Thing->m_Part->GetClassInfo(), CEditorTestPart::SGetClassInfo());
}

TEST_F(ObjectEditorTest, ACommentIsOfferedAsAPropertyAndShownAboveTheOwnedObjectsButton) {
    CJStringProperty* comment = GetCommentProperty();
    // "Insert Property" offers "Comment" to an object that has none.
    CObjectEditor* window = Open(m_Thing.get());
    // The code takes the menu bar's back child as the menu holding "Insert Property".
    CJMenuItem* edit = dynamic_cast<CJMenuItem*>(window->GetMenuBar()->GetBackChild());
    ASSERT_NE(edit, nullptr);
    ASSERT_NE(edit->GetStoredSubMenu(), nullptr);
    CJPullDownMenu* offered = nullptr;
    // Finds the item whose text starts with "Insert Property" and takes its submenu.
    for (CJWindow* item = edit->GetStoredSubMenu()->GetFrontChild(); item != nullptr; item = item->GetNextSibling())
        if (CJString(item->GetTextChars()).Find("Insert Property") == 0)
            offered = static_cast<CJMenuItem*>(item)->GetStoredSubMenu();
    ASSERT_NE(offered, nullptr);
    bool listed = false;
    for (CJWindow* item = offered->GetFrontChild(); item != nullptr; item = item->GetNextSibling())
        listed = listed || std::string(item->GetTextChars()) == "Comment";
    EXPECT_TRUE(listed);
    CloseCurrentObjectEditor();

    auto* part = new CEditorTestPart;
    part->SetDefaults();
    m_Thing->m_Part = part;
    Open(m_Thing.get());
    auto* plain = EditorOf<CPObjectPropertyEditor>("Part");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->GetCommentLine(), nullptr);
    // The Open button's top with no comment, kept to measure how far the comment moves the row
    // down.
    const int plainTop = plain->GetOpenButton()->GetRect().top;
    CloseCurrentObjectEditor();

    // Creates the comment's storage on the part and writes the text through the comment property,
    // so the editor finds a comment when it is built again.
    void* block = part->GetOrCreateDynamicValue(comment);
    comment->Member<CJString>(static_cast<CObject*>(block)) = CJString("Holds the door");
    Open(m_Thing.get());
    auto* commented = EditorOf<CPObjectPropertyEditor>("Part");
    ASSERT_NE(commented, nullptr);
    ASSERT_NE(commented->GetCommentLine(), nullptr);
    EXPECT_STREQ(commented->GetCommentLine()->GetTextChars(), "Holds the door");
    const CIntRect line = commented->GetCommentLine()->GetRect();
    const CIntRect button = commented->GetOpenButton()->GetRect();
    // The comment line sits right above the Open button: the same left edge, its bottom on the
    // button's top.
    EXPECT_EQ(line.left, button.left);
    EXPECT_EQ(line.bottom, button.top);
    // The row moved down to make room, so the comment covers nothing of the row above.
    EXPECT_GE(button.top - plainTop, GetCurrentObjectEditor()->GetFont()->GetHeightScaled());
    // No other visible child of the comment's parent may overlap the comment line.
    for (CJWindow* other = commented->GetCommentLine()->GetParent()->GetFrontChild(); other != nullptr;
         other = other->GetNextSibling()) {
        CIntRect both;
        if (other != commented->GetCommentLine() && other->IsVisible())
            EXPECT_FALSE(both.Intersect(line, other->GetRect())) << "the comment covers " << other->GetTextChars();
    }
}

} // namespace

namespace {

// A class whose code name is far longer than an object editor is wide.
class CEditorTestPositionRelativeToTheBrickWhereItStartedTheRound : public CObject {
public:
    // Has no properties; only its long class name matters to the title test.
    CEditorTestPositionRelativeToTheBrickWhereItStartedTheRound() { ConstructPropertyMembers(SGetClassInfo()); }
    ~CEditorTestPositionRelativeToTheBrickWhereItStartedTheRound() override { DestroyPropertyMembers(SGetClassInfo()); }
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
};

} // namespace

IMPLEMENT_CLASS_INFO(CEditorTestPositionRelativeToTheBrickWhereItStartedTheRound, nullptr, 0.0f, false, nullptr);

namespace {

TEST_F(ObjectEditorTest, ALongTitleShowsTheUsersClassNameAndClearsTheBackButton) {
    // Two objects are opened so that the second editor has a Back button beside its title.
    CEditorTestPositionRelativeToTheBrickWhereItStartedTheRound first;
    CEditorTestPositionRelativeToTheBrickWhereItStartedTheRound second;
    Open(&first);
    CObjectEditor* editor = Open(&second, nullptr, true);
    ASSERT_NE(editor->GetBackButton(), nullptr);
    const std::string title = editor->GetTextChars();
    // The title shows the class name in its spaced form, without the "CEditorTest" code name; with
    // no owner file it starts with " : ".
    EXPECT_EQ(title.find("CEditorTest"), std::string::npos) << title;
    EXPECT_EQ(title.rfind(" : Editor Test Position", 0), 0u) << title;
    // Centred, the title stays clear of Back and of the close button.
    CFont* font = editor->GetTitleFont();
    ASSERT_NE(font, nullptr);
    const int width = font->GetTextWidth(editor->GetText());
    // Where the centred title starts: with an editor 400 wide and a title 200 wide it starts at
    // 100, which must be past Back and end before the close button.
    const int left = (editor->GetWidth() - width) / 2;
    EXPECT_GE(left, editor->GetLeftInset() + editor->GetBackButton()->GetRect().right) << title;
    EXPECT_LE(left + width, editor->GetCloseButton()->GetScreenRect().left - editor->GetScreenRect().left) << title;
}

} // namespace

class CEditorTestLongNames : public CObject {
public:
    // Its two properties have names longer than the label width limit, so their labels must wrap.
    CEditorTestLongNames() { ConstructPropertyMembers(SGetClassInfo()); }
    ~CEditorTestLongNames() override { DestroyPropertyMembers(SGetClassInfo()); }
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    int32_t m_Count = 0;
    int32_t m_Hit = 0;
};

namespace {

void RegisterLongNames() {
    CEditorTestLongNames::SGetClassInfo()->AddProperty(new CIntProperty("Max Simultaneous PlugIns Count",
                                                                        PROPERTY_MEMBER(CEditorTestLongNames, m_Count),
                                                                        kPropertyNormal, 3, nullptr, 0, 0));
    CEditorTestLongNames::SGetClassInfo()->AddProperty(new CIntProperty("Destroyed If Hit By A Ball From Below",
                                                                        PROPERTY_MEMBER(CEditorTestLongNames, m_Hit),
                                                                        kPropertyNormal, 0, nullptr, 0, 0));
}

} // namespace

IMPLEMENT_CLASS_INFO(CEditorTestLongNames, nullptr, 0.0f, false, RegisterLongNames);

namespace {

TEST_F(ObjectEditorTest, ALongPropertyNameWrapsInsteadOfBeingCut) {
    CEditorTestLongNames object;
    CObjectEditor* editor = Open(&object);
    CFont* font = editor->GetFont();
    ASSERT_NE(font, nullptr);
    // The width of this sample label is the cap no label may go past.
    const int cap = font->GetNarrowTextWidth("Max Name Length 1234567890:");
    for (const char* name : {"Max Simultaneous PlugIns Count", "Destroyed If Hit By A Ball From Below"}) {
        SCOPED_TRACE(name);
        CPropertyEditor* property =
            FindPropertyEditor(&object, CEditorTestLongNames::SGetClassInfo()->FindProperty(name), 0);
        ASSERT_NE(property, nullptr);
        CJWindow* label = property->GetLabel();
        ASSERT_NE(label, nullptr);
        EXPECT_LE(label->GetWidth(), cap);
        // Every word is there, and every line fits the label.
        std::string text = label->GetTextChars();
        std::string joined;
        for (char c : text)
            joined += c == '\n' ? ' ' : c;
        EXPECT_EQ(joined, std::string(name) + ":");
        // The widest wrapped line plus a bevel on each side must fit within the label's width.
        EXPECT_LE(font->WrapText(label->GetText()) + 2 * label->GetBevelWidth(), label->GetWidth()) << text;
        // The label's row holds it whole: the next row starts below it.
        EXPECT_EQ(DescribeMisfits(label->GetParent()), "");
    }
    CloseCurrentObjectEditor();
}

} // namespace
