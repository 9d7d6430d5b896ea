// The new-file dialog: the checks of typed locations and names as a table, and the dialog behind the list
// property editor's "New" and "Duplicate" over a list in a data folder of the test's own: a missing folder made
// only after the player agrees, an existing file never replaced, names that would leave the folder refused.
#include "engine/editors/NewFileDialog.h"

#include "engine/editors/ListPropertyEditor.h"
#include "engine/editors/ObjectEditor.h"
#include "engine/files/FileListList.h"
#include "engine/files/ObjectFileArray.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/ListProperty.h"
#include "engine/object/NewFileOptions.h"
#include "engine/object/NumericProperties.h"
#include "engine/object/Undo.h"
#include "engine/shapes/Font.h"
#include "engine/ui/JButton.h"
#include "engine/ui/JComboBox.h"
#include "engine/ui/JEdit.h"
#include "engine/ui/JMessageBox.h"
#include "engine/ui/JStatic.h"
#include "tests/engine/files/DataFolderFixture.h"
#include "tests/engine/ui/ScreenFixture.h"

#include <filesystem>
#include <memory>
#include <string>

// A list item with one integer property; the list's files are read into objects of this class.
class CNewFileTestItem : public CObject {
public:
    CNewFileTestItem() { ConstructPropertyMembers(SGetClassInfo()); }
    ~CNewFileTestItem() override { DestroyPropertyMembers(SGetClassInfo()); }
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    int32_t m_Value = 0;
};

using CNewFileTestList = CObjectArrayTemplate<CNewFileTestItem, CObjectFileExtension>;

// The object whose member chooses an item of the list.
class CNewFileTestUser : public CObject {
public:
    CNewFileTestUser() { ConstructPropertyMembers(SGetClassInfo()); }
    ~CNewFileTestUser() override { DestroyPropertyMembers(SGetClassInfo()); }
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    int32_t m_Item = 0;
};

// Two classes a request may offer: the second derives from the first.
class CNewFileChoiceA : public CObject {
public:
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
};
class CNewFileChoiceB : public CNewFileChoiceA {
public:
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
};

namespace {

CNewFileTestList* g_List = nullptr;

void RegisterItem() {
    // The 4 given here is the default that a "New" item is written with, as the file "Value=4"
    // shows.
    CNewFileTestItem::SGetClassInfo()->AddProperty(
        new CIntProperty("Value", PROPERTY_MEMBER(CNewFileTestItem, m_Value), kPropertyNormal, 4, nullptr, 0, 0));
}

// The list a property is made with must exist when the class registers: the test's list is built then, and
// told its folder by each test.
CNewFileTestList* GetTestList() {
    // A function-local static is built on its first call, which RegisterUser makes while the class
    // registers, whatever order other statics start in.
    static CNewFileTestList list("New File Items", "Items");
    return &list;
}

void RegisterUser() {
    // The list property stores in m_Item the index of the chosen entry of the test's list.
    CNewFileTestUser::SGetClassInfo()->AddProperty(
        new CListProperty("Item", PROPERTY_MEMBER(CNewFileTestUser, m_Item), GetTestList()));
}

} // namespace

IMPLEMENT_CLASS_INFO(CNewFileTestItem, nullptr, 0.0f, false, RegisterItem);
IMPLEMENT_CLASS_INFO(CNewFileTestUser, nullptr, 0.0f, false, RegisterUser);
IMPLEMENT_CLASS_INFO(CNewFileChoiceA, nullptr, 0.0f, false, nullptr);
// Giving B's class info A's as parent is what lets a request for A offer both classes.
IMPLEMENT_CLASS_INFO(CNewFileChoiceB, CNewFileChoiceA::SGetClassInfo(), 0.0f, false, nullptr);

namespace {

TEST(NewFileNameTest, NamesAndLocationsStayInsideTheListFolder) {
    struct CCase {
        const char* m_Location;
        const char* m_Name;
        ENewFileNameProblem m_Problem;
    };
    // A name is one file name: dots inside it pass, but "." and "..", either slash, a drive colon
    // and the wildcard, quote, angle, bar, semicolon and tab characters are refused. A location
    // may hold forward slashes and end in one, but any ".." or "." part, an empty part, a leading
    // slash, a backslash or a colon is refused, even "Walls/..", which would stay in the folder.
    const CCase cases[] = {
        {"", "Brick", kNewFileOk},
        {"Walls", "Brick 2", kNewFileOk},
        {"Walls/Red", "Brick", kNewFileOk},
        {"Walls/", "Brick", kNewFileOk},
        {"", "Brick..Old", kNewFileOk},
        {"", "", kNewFileNoName},
        {"Walls", "", kNewFileNoName},
        {"", "..", kNewFileBadName},
        {"", ".", kNewFileBadName},
        {"", "../Brick", kNewFileBadName},
        {"", "Walls/Brick", kNewFileBadName},
        {"", "Walls\\Brick", kNewFileBadName},
        {"", "/etc/passwd", kNewFileBadName},
        {"", "C:Brick", kNewFileBadName},
        {"", "Bri*ck", kNewFileBadName},
        {"", "Brick?", kNewFileBadName},
        {"", "Bri\"ck", kNewFileBadName},
        {"", "Bri<ck>", kNewFileBadName},
        {"", "Bri|ck", kNewFileBadName},
        {"", "Bri;ck", kNewFileBadName},
        {"", "Bri\tck", kNewFileBadName},
        {"..", "Brick", kNewFileBadLocation},
        {"Walls/..", "Brick", kNewFileBadLocation},
        {"Walls/../..", "Brick", kNewFileBadLocation},
        {"../Walls", "Brick", kNewFileBadLocation},
        {"/tmp", "Brick", kNewFileBadLocation},
        {"Walls//Red", "Brick", kNewFileBadLocation},
        {"./Walls", "Brick", kNewFileBadLocation},
        {"Walls\\Red", "Brick", kNewFileBadLocation},
        {"C:/Walls", "Brick", kNewFileBadLocation},
        {"Walls:Red", "Brick", kNewFileBadLocation},
        {"Wa*lls", "Brick", kNewFileBadLocation},
    };
    for (const CCase& test : cases) {
        SCOPED_TRACE(std::string("\"") + test.m_Location + "\" \"" + test.m_Name + "\"");
        EXPECT_EQ(CheckNewFileName(CJString(test.m_Location), CJString(test.m_Name)), test.m_Problem);
        // Only kNewFileOk has no text, so each refusal has a message to show the player.
        EXPECT_EQ(GetNewFileProblemText(test.m_Problem).IsEmpty(), test.m_Problem == kNewFileOk);
    }
    // With an empty location the path is just the name and extension; a location's trailing slash
    // is not doubled.
    EXPECT_STREQ(MakeNewFileResultPath(CJString(""), CJString("Brick"), CJString(".Object.txt")).GetText(),
                 "Brick.Object.txt");
    EXPECT_STREQ(MakeNewFileResultPath(CJString("Walls/"), CJString("Brick"), CJString(".Object.txt")).GetText(),
                 "Walls/Brick.Object.txt");
}

// The undo hooks are plain functions with no captures, so what they return is kept in these
// globals.
CUndoList* g_Undo = nullptr;
CObject* g_UndoObject = nullptr;

class NewFileDialogTest : public ScreenTest {
protected:
    // Stone, with Value 7, is the list's only item, so index 0 in m_User is Stone and the list
    // counts 1 until a test adds a file.
    void SetUp() override {
        ScreenTest::SetUp();
        m_Root =
            std::filesystem::temp_directory_path() / ("new-file-dialog-test-" + std::to_string(getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clearing first removes what an earlier run left under the same name.
        std::filesystem::remove_all(m_Root);
        std::filesystem::create_directories(m_Root / "Items");
        Put("Items/Stone.Object.txt", "CNewFileTestItem\r\n{\r\n\tValue=7\r\n}\r\n");
        SetDataFolder(m_Root.c_str());
        g_List = GetTestList();
        g_List->Declare(nullptr, "Items", 0);
        // Every feature asked about is reported present, so nothing in the editor is hidden for
        // lack of one.
        SetGameFeatureQuery([](const char*) { return true; });
        m_User = std::make_unique<CNewFileTestUser>();
        m_User->m_Item = 0;
        g_Undo = &m_Undo;
        g_UndoObject = m_User.get();
        // Undo checkpoints made while the editor runs go to m_Undo and are recorded against
        // m_User.
        SetUndoListHook([] { return g_Undo; });
        SetUndoObjectHook([] { return g_UndoObject; });
    }
    void TearDown() override {
        // Closing the editor and stepping the screen removes it and any dialog it opened before
        // the hooks, the user and the list they could reach are cleared.
        CloseCurrentObjectEditor();
        Step();
        SetUndoListHook(nullptr);
        SetUndoObjectHook(nullptr);
        SetGameFeatureQuery(nullptr);
        m_User.reset();
        // The user goes before the list's entries, and the entries before the data folder is reset
        // and removed.
        g_List->DeleteAllEntries();
        SetDataFolder(".");
        std::filesystem::remove_all(m_Root);
        ScreenTest::TearDown();
    }
    void Put(const std::string& name, const std::string& bytes) const {
        std::ofstream(m_Root / name, std::ios::binary) << bytes;
    }
    std::string Get(const std::string& name) const {
        std::ifstream in(m_Root / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Returns null if the Item editor is not a list property editor, which each test asserts
    // against.
    CListPropertyEditor* OpenEditor() {
        OpenObjectEditor(m_Screen, m_User.get(), nullptr, false);
        CProperty* item = CNewFileTestUser::SGetClassInfo()->FindProperty("Item");
        return dynamic_cast<CListPropertyEditor*>(FindPropertyEditor(m_User.get(), item));
    }
    // Fills the dialog's fields as the player types them and presses "Save".
    static void Fill(CNewFileDialog* dialog, const char* location, const char* name) {
        dialog->GetLocationEdit()->SetText(CJString(location));
        dialog->GetNameEdit()->SetText(CJString(name));
        // Both fields are set whole, not typed, so the characters the edits refuse while typing
        // still reach the checks behind "Save".
        dialog->GetSaveButton()->Click();
    }
    // The texts of a message box's labels, with the lines the box wrapped joined again.
    static std::string BoxText(CJWindow* box) {
        std::string text;
        // Walking from the back child through previous siblings collects the labels in order; with
        // a null box the loop never starts and the text is empty.
        for (CJWindow* child = box != nullptr ? box->GetBackChild() : nullptr; child != nullptr;
             child = child->GetPrevSibling())
            if (dynamic_cast<CJStatic*>(child) != nullptr)
                text += child->GetTextChars();
        // Wrapped lines come back joined by spaces, so a message compares as one sentence whatever
        // width the box wrapped it to.
        for (char& c : text)
            if (c == '\n')
                c = ' ';
        return text;
    }

    std::filesystem::path m_Root;
    std::unique_ptr<CNewFileTestUser> m_User;
    CUndoList m_Undo;
};

TEST_F(NewFileDialogTest, NewMakesAMissingFolderOnlyAfterThePlayerAgreesAndChoosesTheItem) {
    CListPropertyEditor* editor = OpenEditor();
    ASSERT_NE(editor, nullptr);
    ASSERT_NE(editor->GetNewButton(), nullptr);
    ASSERT_NE(editor->GetDuplicateButton(), nullptr);
    editor->GetNewButton()->Click();
    CNewFileDialog* dialog = editor->GetNewFileDialog();
    ASSERT_NE(dialog, nullptr);
    // The title is built from the list item's class name without its leading C.
    EXPECT_STREQ(dialog->GetTextChars(), "Create new NewFileTestItem");
    EXPECT_STREQ(dialog->GetExtensionEdit()->GetTextChars(), ".Object.txt");
    EXPECT_TRUE(dialog->IsModal());

    // The spaces around both fields are trimmed: the box names "Walls/Red" and the file is Fresh.
    Fill(dialog, "  Walls/Red ", " Fresh ");
    CJWindow* box = dialog->GetLastMessage();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(BoxText(box), "Folder does not exist.  Would you like to create a new folder named \"Walls/Red\"");
    // Asking comes first: no folder is made while the box waits for an answer.
    EXPECT_FALSE(std::filesystem::exists(m_Root / "Items/Walls")) << "not before the player agrees";
    auto* create = dynamic_cast<CJButton*>(box->FindChildByTitle(CJString("Create Folder")));
    ASSERT_NE(create, nullptr);
    create->Click();
    // The step lets the box close and the dialog finish the save it held back.
    Step();
    EXPECT_TRUE(std::filesystem::is_directory(m_Root / "Items/Walls/Red"));
    // The new file carries the item's default Value of 4, not a copy of Stone.
    EXPECT_EQ(Get("Items/Walls/Red/Fresh.Object.txt"), "CNewFileTestItem\r\n{\r\n\tValue=4\r\n}\r\n");
    const int fresh = g_List->Find("Walls/Red/Fresh");
    ASSERT_GE(fresh, 0);
    EXPECT_EQ(m_User->m_Item, fresh) << "the new item is chosen";
    // Choosing the new item is the one undoable change; writing the file is not a checkpoint.
    EXPECT_EQ(m_Undo.GetCheckpointCount(), 1u);
    Step();
    ASSERT_NE(GetCurrentObjectEditor(), nullptr);
    // The new item's object editor is checked after a further step, by the object the list holds
    // for it.
    EXPECT_EQ(GetCurrentObjectEditor()->GetObject(), g_List->GetObject(fresh)) << "the new item opens for editing";
    EXPECT_EQ(m_Screen->FindChildByTitle(CJString("Create new NewFileTestItem")), nullptr) << "the dialog closed";
    // Undo puts the choice back on Stone at index 0.
    ASSERT_TRUE(m_Undo.Undo(m_User.get()));
    EXPECT_EQ(m_User->m_Item, 0);
}

TEST_F(NewFileDialogTest, RefusesNamesThatLeaveTheFolderAndNeverReplacesAFile) {
    CListPropertyEditor* editor = OpenEditor();
    ASSERT_NE(editor, nullptr);
    editor->GetNewButton()->Click();
    CNewFileDialog* dialog = editor->GetNewFileDialog();
    ASSERT_NE(dialog, nullptr);
    // A null message means only the "Error" title is checked for that case.
    const struct {
        const char* m_Location;
        const char* m_Name;
        const char* m_Message;
    } refused[] = {
        {"", "   ", "You must specify a file name."},
        {"", "Stone", "Can not create file.  File with same name already exists."},
        {"", "../Escaped", nullptr},
        {"..", "Escaped", nullptr},
        {"/tmp", "Escaped", nullptr},
        {"Sub/../..", "Escaped", nullptr},
    };
    // Each refusal reuses the same dialog, so it also shows that a refusal leaves the dialog ready
    // for the next try.
    for (const auto& test : refused) {
        SCOPED_TRACE(std::string(test.m_Location) + " " + test.m_Name);
        Fill(dialog, test.m_Location, test.m_Name);
        CJWindow* box = dialog->GetLastMessage();
        ASSERT_NE(box, nullptr);
        EXPECT_STREQ(box->GetTextChars(), "Error");
        if (test.m_Message != nullptr)
            EXPECT_EQ(BoxText(box), test.m_Message);
        // Closing the box and stepping removes it before the next try looks for a new one.
        box->RequestClose();
        Step();
        EXPECT_EQ(editor->GetNewFileDialog(), dialog) << "the dialog stays for another try";
    }
    // Stone keeps its bytes, nothing was written in or above the data folder, the list still holds
    // one item and nothing was checkpointed.
    EXPECT_EQ(Get("Items/Stone.Object.txt"), "CNewFileTestItem\r\n{\r\n\tValue=7\r\n}\r\n");
    EXPECT_FALSE(std::filesystem::exists(m_Root / "Escaped.Object.txt"));
    EXPECT_FALSE(std::filesystem::exists(m_Root.parent_path() / "Escaped.Object.txt"));
    EXPECT_EQ(g_List->GetCount(), 1);
    EXPECT_EQ(m_Undo.GetCheckpointCount(), 0u);

    // The name edit refuses what the player types of a path; the location edit takes the slash only.
    dialog->GetNameEdit()->SetText(CJString());
    // Typing drops '/', ':' and '\' from a name, so "a/b:c\d" becomes "abcd"; the location keeps
    // the slash and gives "a/bcd".
    dialog->GetNameEdit()->TypeText(CJString("a/b:c\\d"));
    EXPECT_STREQ(dialog->GetNameEdit()->GetTextChars(), "abcd");
    dialog->GetLocationEdit()->SetText(CJString());
    dialog->GetLocationEdit()->TypeText(CJString("a/b:c\\d"));
    EXPECT_STREQ(dialog->GetLocationEdit()->GetTextChars(), "a/bcd");

    // Closing the object editor leaves no dialog that could reach it.
    CloseCurrentObjectEditor();
    // After the step no dialog titled for the item class is left on the screen.
    Step();
    EXPECT_EQ(m_Screen->FindChildByTitle(CJString("Create new NewFileTestItem")), nullptr);
}

TEST_F(NewFileDialogTest, DuplicateCopiesTheChosenItemBesideIt) {
    CListPropertyEditor* editor = OpenEditor();
    ASSERT_NE(editor, nullptr);
    editor->GetDuplicateButton()->Click();
    CNewFileDialog* dialog = editor->GetNewFileDialog();
    ASSERT_NE(dialog, nullptr);
    // The location starts empty because Stone lies at the top of the list's folder.
    EXPECT_STREQ(dialog->GetLocationEdit()->GetTextChars(), "");
    Fill(dialog, "", "Stone Copy");
    Step();
    // The copy holds Stone's Value of 7 and the user's member now chooses it.
    EXPECT_EQ(Get("Items/Stone Copy.Object.txt"), "CNewFileTestItem\r\n{\r\n\tValue=7\r\n}\r\n");
    EXPECT_EQ(m_User->m_Item, g_List->Find("Stone Copy"));
}

TEST_F(NewFileDialogTest, TheClassIsChosenOnlyForANewItemOfSeveralPossibleClasses) {
    // Each dialog below is built over the same request and writes its choice into m_ClassToCreate.
    CNewFileOptionsCObject request;
    request.m_BaseClass = CNewFileChoiceA::SGetClassInfo();
    {
        // Each dialog lives in its own block, so it is destroyed before the request is changed for
        // the next.
        CNewFileDialogCObject dialog(m_Screen, &request);
        ASSERT_EQ(dialog.GetClassCount(), 2);
        ASSERT_NE(dialog.GetClassComboBox(), nullptr);
        EXPECT_EQ(request.m_ClassToCreate, CNewFileChoiceA::SGetClassInfo());
        // Selecting combo data 1 picks the second class offered, B, and the request follows at
        // once.
        dialog.GetClassComboBox()->SelectByData(1, false);
        EXPECT_EQ(request.m_ClassToCreate, CNewFileChoiceB::SGetClassInfo());
    }
    // With a template set, the class comes from the object being copied, so no combo box is made.
    request.SetTemplate(new CNewFileChoiceB);
    {
        CNewFileDialogCObject dialog(m_Screen, &request);
        EXPECT_EQ(dialog.GetClassComboBox(), nullptr) << "a duplicate keeps its class";
    }
    request.SetTemplate(nullptr);
    request.m_BaseClass = CNewFileChoiceB::SGetClassInfo();
    CNewFileDialogCObject dialog(m_Screen, &request);
    // B has no derived classes here, so it is the only class offered and is set without a choice.
    EXPECT_EQ(dialog.GetClassCount(), 1);
    EXPECT_EQ(dialog.GetClassComboBox(), nullptr) << "one class leaves nothing to choose";
    EXPECT_EQ(request.m_ClassToCreate, CNewFileChoiceB::SGetClassInfo());
}

} // namespace

namespace {

TEST_F(NewFileDialogTest, TheDialogAndItsRefusalFitTheScreenUncut) {
    CListPropertyEditor* editor = OpenEditor();
    ASSERT_NE(editor, nullptr);
    editor->GetNewButton()->Click();
    CNewFileDialog* dialog = editor->GetNewFileDialog();
    ASSERT_NE(dialog, nullptr);
    // The step lays the dialog out before its controls are measured.
    Step();
    // No control covers another (the Save button stood over the Extension field) and all lie inside.
    EXPECT_EQ(DescribeMisfits(dialog), "");
    // The Location field ends where the rows under it end, at the Save button's right edge, inside the border it
    // ran past.
    EXPECT_EQ(dialog->GetLocationEdit()->GetRect().right, dialog->GetSaveButton()->GetRect().right);
    // ".." as location is refused, which brings up the error box.
    Fill(dialog, "..", "Escaped");
    CJWindow* box = dialog->GetLastMessage();
    ASSERT_NE(box, nullptr);
    // The step lays out the box before its size and parent are checked.
    Step();
    // The refusal is a box on the screen, not inside the dialog that would cut it, and its whole text shows.
    EXPECT_EQ(box->GetParent(), m_Screen);
    EXPECT_EQ(DescribeMisfits(box), "");
    EXPECT_NE(BoxText(box).find("\"..\""), std::string::npos) << BoxText(box);
    // For each label with a font and text, the width WrapText gives must not exceed the label's
    // own width, or the text would be cut.
    for (CJWindow* child = box->GetFrontChild(); child != nullptr; child = child->GetNextSibling()) {
        CFont* font = child->GetFont();
        if (font == nullptr || child->GetTextChars() == nullptr || dynamic_cast<CJStatic*>(child) == nullptr)
            continue;
        EXPECT_LE(font->WrapText(child->GetText()), child->GetWidth()) << child->GetTextChars();
    }
    // The box is closed and the screen stepped, so the fixture tears down with no box left open.
    box->RequestClose();
    Step();
}

} // namespace
