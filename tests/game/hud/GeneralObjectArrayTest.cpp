// Tests of the general-object registry: option objects of any class found by name in "Resources/General
// Objects", loaded once and kept, and the fatal report for a name that is not there.
#include "game/hud/GeneralObjectArray.h"

#include "engine/files/FileListList.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/NewFileOptions.h"
#include "engine/object/NumericProperties.h"
#include "tests/engine/files/DataFolderFixture.h"

#include <gtest/gtest.h>

#include <memory>

// A minimal option class with one integer property, enough to be read from and written to the test
// files.
class CGeneralTestOptions : public CObject {
public:
    CGeneralTestOptions() { ConstructPropertyMembers(SGetClassInfo()); }
    ~CGeneralTestOptions() override { DestroyPropertyMembers(SGetClassInfo()); }
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    int32_t m_Width = 0;
};

namespace {
// "Width" is the only property, so it is the only field a written file carries.
void RegisterOptions() {
    CGeneralTestOptions::SGetClassInfo()->AddProperty(
        new CIntProperty("Width", PROPERTY_MEMBER(CGeneralTestOptions, m_Width), kPropertyNormal, 1, nullptr, 0, 0));
}
} // namespace

IMPLEMENT_CLASS_INFO(CGeneralTestOptions, nullptr, 1.0f, false, RegisterOptions);

namespace {

// Three files are written. Two are under "Resources/General Objects", one of them in a subfolder,
// and one is outside it. The registry is created first and ApplyFolders then gives it this folder.
class GeneralObjectArrayTest : public DataFolderTest {
protected:
    void SetUp() override {
        DataFolderTest::SetUp();
        Put("Resources/General Objects/UI Layout.Object.txt", "CGeneralTestOptions\r\n{\r\n\tWidth=640\r\n}\r\n");
        Put("Resources/General Objects/Menus/Main Menu Options.Object.txt",
            "CGeneralTestOptions\r\n{\r\n\tWidth=3\r\n}\r\n");
        Put("Resources/Elsewhere.Object.txt", "CGeneralTestOptions\r\n{\r\n}\r\n");
        GetGeneralObjectArray();
        GetFileListList().ApplyFolders();
    }
    // The registry outlives the test: it forgets this folder's items, which later tests could not load.
    void TearDown() override {
        DataFolderTest::TearDown();
        GetFileListList().ApplyFolders();
    }
};

TEST_F(GeneralObjectArrayTest, AnObjectAskedForByNameLoadsOnceAndStays) {
    CGeneralObjectArray& list = GetGeneralObjectArray();
    EXPECT_EQ(&list, &GetGeneralObjectArray());
    // Both files under the folder count, the one in the subfolder included; the file outside it
    // does not.
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.Find("Elsewhere"), -1);

    CGeneralObjectReference layout("UI Layout");
    auto* first = layout.GetAs<CGeneralTestOptions>();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->m_Width, 640);
    EXPECT_EQ(layout.GetAs<CGeneralTestOptions>(), first);
    CGeneralObjectReference again("ui layout");
    // Names match without regard to case, and both references give the same object.
    EXPECT_EQ(again.Get(), first);
    const int index = list.Find("UI Layout");
    // Three lookups of "UI Layout" read the file only once.
    EXPECT_EQ(list.GetUsage(index)->m_Loads, 1u);

    CGeneralObjectReference menu("Main Menu Options");
    EXPECT_EQ(menu.GetAs<CGeneralTestOptions>()->m_Width, 3);
}

TEST_F(GeneralObjectArrayTest, AMissingNameIsTheFatalDataError) {
    // The missing name ends the process, so it runs in a child. The child must exit with code 255
    // and print the error with the name.
    EXPECT_EXIT(
        {
            CGeneralObjectReference missing("Ranks");
            missing.Get();
        },
        testing::ExitedWithCode(255), "Fatal Not Found Error.*Ranks");
}

TEST_F(GeneralObjectArrayTest, ANewGeneralObjectIsWrittenAndFoundAtOnce) {
    CGeneralObjectArray& list = GetGeneralObjectArray();
    // The options describe a new file: its extension, and CObject as the base that any class may
    // derive from.
    std::unique_ptr<CNewFileOptionsCObject> options(list.CreateNewFileOptions());
    ASSERT_NE(options, nullptr);
    EXPECT_STREQ(options->m_Extension.GetText(), ".Object.txt");
    EXPECT_EQ(options->m_BaseClass, CObject::SGetClassInfo());
    options->m_ClassToCreate = CGeneralTestOptions::SGetClassInfo();
    options->m_Name = "Mascot Options";
    // Duplicate writes the file at once and returns its index, so a reference by name finds it
    // without reloading the folders.
    const int index = list.Duplicate(options.get());
    ASSERT_GE(index, 0);
    EXPECT_EQ(Get("Resources/General Objects/Mascot Options.Object.txt"),
              "CGeneralTestOptions\r\n{\r\n\tWidth=1\r\n}\r\n");
    CGeneralObjectReference mascot("Mascot Options");
    EXPECT_EQ(mascot.GetAs<CGeneralTestOptions>()->m_Width, 1);
}

} // namespace
