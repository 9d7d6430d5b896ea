// The skin theme list over a data folder of its own: themes load on demand by index (out-of-range indexes give the
// first), a file of another class or a broken file is refused with a message naming it, and the property that
// names a theme reads names without loading them.
#include "engine/ui/SkinThemeList.h"
#include "engine/object/NewFileOptions.h"
#include "engine/ui/AlphaSkinData.h"
#include "engine/ui/AlphaTheme.h"
#include "engine/ui/JWindow.h"
#include "engine/ui/SkinBorder.h"
#include "tests/engine/files/DataFolderFixture.h"

#include <gtest/gtest.h>

namespace {

// Text of a minimal alpha theme file whose skin data sets only its margin; Theme fills the %d, so
// test files differ in one number that MarginOf reads back.
const char kAlphaTheme[] =
    "CJWindowAlphaTheme\r\n{\r\n\tOptions=CAlphaSkinData\r\n\t{\r\n\t\tMargin=%d\r\n\t}\r\n}\r\n";

// Formats kAlphaTheme with the given margin. For example, Theme(4) gives a file whose skin data
// holds Margin=4. The 256-byte buffer easily holds the template plus any int.
std::string Theme(int margin) {
    char text[256];
    std::snprintf(text, sizeof text, kAlphaTheme, margin);
    return text;
}

// Each test gets its own CSkinThemeList, separate from the global list that GetSkinThemeList
// returns; tests that need the global list declare it themselves and empty it before they end.
class SkinThemeListTest : public DataFolderTest {
protected:
    void SetUp() override {
        DataFolderTest::SetUp();
        m_List = std::make_unique<CSkinThemeList>();
    }
    void TearDown() override {
        // Releases the list, and whatever it loaded, before DataFolderTest::TearDown runs.
        m_List.reset();
        DataFolderTest::TearDown();
    }
    // Lists the theme files under Resources in the data folder; ThemesLoadByIndex shows that only
    // .JWindowSkin files are counted.
    void Scan() { m_List->Declare(nullptr, "Resources", 0); }

    // Gives -1 for null or for any theme that is not an alpha theme, so a failed lookup or a
    // wrong-class result stands apart from every margin written by Theme, all of which are
    // non-negative.
    static int MarginOf(CSkinTheme* theme) {
        if (theme == nullptr || !theme->IsKindOf(CJWindowAlphaTheme::SGetClassInfo()))
            return -1;
        return static_cast<CJWindowAlphaTheme*>(theme)->GetData()->m_Margin;
    }

    std::unique_ptr<CSkinThemeList> m_List;
};

TEST_F(SkinThemeListTest, ThemesLoadByIndexAndIndexesOutOfRangeGiveTheFirst) {
    Put("Resources/Alpha.JWindowSkin", Theme(3));
    Put("Resources/Beta.JWindowSkin", Theme(4));
    // This file lacks the .JWindowSkin extension, so it is not listed and the count is 2.
    Put("Resources/Other.txt", Theme(5));
    Scan();
    ASSERT_EQ(m_List->GetCount(), 2);
    // Index 1 is loaded before index 0, so loading follows the index asked for, not the listing
    // order.
    EXPECT_EQ(MarginOf(m_List->GetTheme(1)), 4);
    const struct {
        int index;
        int margin;
    } cases[] = {{0, 3}, {1, 4}, {-1, 3}, {2, 3}, {1000, 3}};
    // The cases -1, 2 and 1000 fall outside 0..1 and all give the first theme, whose margin is 3.
    for (const auto& c : cases)
        EXPECT_EQ(MarginOf(m_List->GetTheme(c.index)), c.margin) << c.index;
    // The fallback returns the very object at index 0, not a second load of it.
    EXPECT_EQ(m_List->GetTheme(0), m_List->GetTheme(-1));
    // Lookup by name found Beta.JWindowSkin from "beta", which has a different case and no
    // extension.
    EXPECT_EQ(MarginOf(m_List->GetThemeByName("beta")), 4);
}

// With no files, even the out-of-range fallback has no first theme, so both calls give null.
TEST_F(SkinThemeListTest, AnEmptyListHasNoTheme) {
    Scan();
    EXPECT_EQ(m_List->GetTheme(0), nullptr);
    EXPECT_EQ(m_List->GetTheme(-1), nullptr);
}

TEST_F(SkinThemeListTest, AFileOfAnotherClassIsRefusedWithItsClassName) {
    Put("Resources/Wrong.JWindowSkin", "CClassicSkinBorder\r\n{\r\n}\r\n");
    Scan();
    // This is set after Scan but before GetTheme, because the load, and so the failure, happens at
    // GetTheme. Without it the failure exits the process, as the EXPECT_EXIT tests below show.
    m_List->SetFatalOnLoadError(false);
    EXPECT_EQ(m_List->GetTheme(0), nullptr);
    EXPECT_NE(
        std::string(m_List->GetLastError().GetText()).find("File contains invalid class type of CClassicSkinBorder"),
        std::string::npos)
        << m_List->GetLastError().GetText();
}

TEST_F(SkinThemeListTest, ABrokenFileIsReportedWithItsNameAndNothingIsHandedOut) {
    // The file stops inside the skin data block, and its closing braces are missing.
    Put("Resources/Broken.JWindowSkin",
        "CJWindowAlphaTheme\r\n{\r\n\tOptions=CAlphaSkinData\r\n\t{\r\n\t\tMargin=4\r\n");
    Scan();
    m_List->SetFatalOnLoadError(false);
    EXPECT_EQ(m_List->GetTheme(0), nullptr);
    EXPECT_NE(std::string(m_List->GetLastError().GetText()).find("Broken"), std::string::npos)
        << m_List->GetLastError().GetText();
}

TEST_F(SkinThemeListTest, OwnedObjectsOfTheWrongClassAreNeverTakenForSkinData) {
    // The cases are a border class given as skin data, skin data given as a window border, an
    // unknown class, an empty owned object, and a non-numeric margin next to an empty border.
    const char* const texts[] = {
        "CJWindowAlphaTheme\r\n{\r\n\tOptions=CClassicSkinBorder\r\n\t{\r\n\t}\r\n}\r\n",
        "CJWindowAlphaTheme\r\n{\r\n\tOptions=CAlphaSkinData\r\n\t{\r\n\t\tWindow Border=CAlphaSkinData\r\n"
        "\t\t{\r\n\t\t}\r\n\t}\r\n}\r\n",
        "CJWindowAlphaTheme\r\n{\r\n\tOptions=CNoSuchClass\r\n\t{\r\n\t}\r\n}\r\n",
        "CJWindowAlphaTheme\r\n{\r\n\tOptions=\r\n}\r\n",
        "CJWindowAlphaTheme\r\n{\r\n\tOptions=CAlphaSkinData\r\n\t{\r\n\t\tMargin=abc\r\n\t\tButton Border=\r\n"
        "\t}\r\n}\r\n",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        Put("Resources/Odd.JWindowSkin", text);
        // A fresh list for each text, so index 0 is loaded from the file just written rather than
        // taken from the earlier list's state.
        m_List = std::make_unique<CSkinThemeList>();
        Scan();
        m_List->SetFatalOnLoadError(false);
        CSkinTheme* theme = m_List->GetTheme(0);
        // Either outcome passes: the load is refused with a message naming the file, or it yields
        // a theme whose owned objects all have the expected classes.
        if (theme == nullptr) {
            EXPECT_NE(std::string(m_List->GetLastError().GetText()).find("Odd.JWindowSkin"), std::string::npos);
            continue;
        }
        ASSERT_TRUE(theme->IsKindOf(CJWindowAlphaTheme::SGetClassInfo()));
        CAlphaSkinData* data = static_cast<CJWindowAlphaTheme*>(theme)->GetData();
        ASSERT_TRUE(data->IsKindOf(CAlphaSkinData::SGetClassInfo()));
        // Each border slot must be null or a real CSkinBorder, never an object of another class
        // that ended up in the slot.
        for (CSkinBorder* border : {data->m_WindowBorder, data->m_ButtonBorder, data->m_ListBoxBorder})
            EXPECT_TRUE(border == nullptr || border->IsKindOf(CSkinBorder::SGetClassInfo()));
    }
}

// With fatal errors left on, the failed load exits with code 255 and a message naming the file.
// EXPECT_EXIT runs the call in a child process, so the test itself keeps running.
TEST_F(SkinThemeListTest, ABrokenFileStopsTheGameNamingTheFileWhenTheListReportsErrors) {
    Put("Resources/Broken.JWindowSkin", "CJWindowAlphaTheme\r\n{\r\n\tOptions=CAlphaSkinData\r\n\t{\r\n");
    Scan();
    EXPECT_EXIT(m_List->GetTheme(0), ::testing::ExitedWithCode(255), "Broken.JWindowSkin");
}

TEST_F(SkinThemeListTest, AFailedThemeStopsTheGameWhenTheListReportsErrors) {
    Put("Resources/Wrong.JWindowSkin", "CClassicSkinBorder\r\n{\r\n}\r\n");
    Scan();
    EXPECT_EXIT(m_List->GetTheme(0), ::testing::ExitedWithCode(255), "invalid class type of CClassicSkinBorder");
}

// An unknown name is fatal, and the death message repeats the name that was asked for.
TEST_F(SkinThemeListTest, AMissingThemeNameStopsTheGame) {
    Put("Resources/Alpha.JWindowSkin", Theme(3));
    Scan();
    EXPECT_DEATH(m_List->GetThemeByName("Caromble"), "Caromble");
}

// Without m_ClassToCreate, Duplicate refuses with -1 and adds nothing. Once the concrete alpha
// theme class is set, it adds an entry whose index GetTheme can load.
TEST_F(SkinThemeListTest, NewThemesAreMadeOnlyOfAConcreteThemeClass) {
    Scan();
    std::unique_ptr<CNewFileOptionsCObject> options(m_List->CreateNewFileOptions());
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(options->m_BaseClass, CSkinTheme::SGetClassInfo());
    EXPECT_STREQ(options->m_Extension.GetText(), ".JWindowSkin");
    options->m_Name = "Fresh";
    EXPECT_EQ(m_List->Duplicate(options.get()), -1);
    EXPECT_EQ(m_List->GetCount(), 0);
    options->m_ClassToCreate = CJWindowAlphaTheme::SGetClassInfo();
    const int index = m_List->Duplicate(options.get());
    ASSERT_GE(index, 0);
    // The new theme was never read from a file, so its margin of 8 is what a freshly made alpha
    // theme holds.
    EXPECT_EQ(MarginOf(m_List->GetTheme(index)), 8);
}

// Uses the global list, because MakeDefaultSkinTheme finds the named theme there and not in
// m_List. ResetToolkitState runs before and after, so the installed default does not carry into
// other tests.
TEST_F(SkinThemeListTest, TheNamedThemeBecomesTheDefaultOfWindowsBuiltWithoutAParent) {
    Put("Resources/Plain.JWindowSkin", Theme(3));
    Put("Resources/Caromble.JWindowSkin", Theme(6));
    GetSkinThemeList().Declare(nullptr, "Resources", 0);
    CJWindow::ResetToolkitState();
    CSkinTheme* theme = MakeDefaultSkinTheme("Caromble", nullptr);
    EXPECT_EQ(MarginOf(theme), 6);
    EXPECT_EQ(CJWindow::GetDefaultTheme(), theme);
    {
        // A window with no parent takes the installed default, and its margin comes from that
        // theme's skin data.
        CJWindow window(nullptr);
        EXPECT_EQ(window.GetTheme(), theme);
        EXPECT_EQ(window.GetMargin(), 6);
    }
    CJWindow::ResetToolkitState();
    // Empties the global list so later tests do not see these files.
    GetSkinThemeList().RemoveAll();
}

TEST_F(SkinThemeListTest, ThemeListPropertyNamesAThemeOrNone) {
    Put("Resources/Alpha.JWindowSkin", Theme(3));
    Put("Resources/Beta.JWindowSkin", Theme(4));
    Scan();
    // The global list is the one the property reads; declare it over the same folder for this test.
    GetSkinThemeList().Declare(nullptr, "Resources", 0);
    // Starts at 7 so that each SetDefault below visibly writes a value.
    struct CHolder : public CObject {
        int32_t m_Theme = 7;
    } holder;
    // With true as the third argument, the default is -1 and a blank name parses to -1. With
    // false, the default is index 0 instead.
    CSkinThemeListProperty none("Skin Theme", PROPERTY_MEMBER(CHolder, m_Theme), true);
    none.SetDefault(&holder);
    EXPECT_EQ(holder.m_Theme, -1);
    EXPECT_TRUE(none.IsDefault(&holder));
    // Names resolve to indexes in the global list, where Beta is index 1.
    none.ParseValue(&holder, CJString("Beta"), nullptr);
    EXPECT_EQ(holder.m_Theme, 1);
    none.ParseValue(&holder, CJString(" "), nullptr);
    EXPECT_EQ(holder.m_Theme, -1);
    CSkinThemeListProperty first("Skin Theme", PROPERTY_MEMBER(CHolder, m_Theme), false);
    first.SetDefault(&holder);
    EXPECT_EQ(holder.m_Theme, 0);
    // Naming a theme does not load it.
    EXPECT_FALSE(GetSkinThemeList().IsItemLoaded(1));
    GetSkinThemeList().RemoveAll();
}

} // namespace
