// The help menu: one page shows neither Next nor Previous and no page numbers; with several pages Next stops at
// the last page and Previous at the first; Done closes the menu.
#include "game/menus/CarombleHelpMenu.h"

#include "engine/frames/FrameOverlay.h"
#include "engine/frames/FrameOverlayOptions.h"
#include "engine/object/ClassInfo.h"
#include "engine/ui/JButton.h"
#include "engine/ui/JWindowFrameOverlayToolkit.h"
#include "game/hud/GeneralObjectArray.h"
#include "game/menus/HelpMenuOptions.h"
#include "tests/engine/ui/UiFixture.h"

namespace {

// Each test in this fixture registers the help options once, gives them a three-button structure
// page, sets the page count and only then opens the menu under m_Root.
class CarombleHelpMenuTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        InstallFrameOverlayToolkit();
        CGeneralObjectArray& objects = GetGeneralObjectArray();
        // Find returns a negative index when no object by that name exists, so the options are
        // added only once and a later SetUp reuses them.
        if (objects.Find("Help Menu Options") < 0)
            objects.AddObject(new CHelpMenuOptions, CJString("Help Menu Options"));
        m_Options = GetHelpMenuOptions();
        ASSERT_NE(m_Options, nullptr);
        // The structure overlay is stored as the index AddObject returned in the frame overlay
        // options list, not as a pointer.
        m_Options->m_StructureOverlay = AddStructurePage();
    }
    // The structure page: the three buttons of the help menu.
    static int AddStructurePage() {
        auto* page = new CFrameOverlayOptions;
        const char* names[] = {"DoneButton", "NextButton", "PrevButton"};
        // Buttons sit side by side at x = 100, 250 and 400 on y = 540, each 120 x 30, with ID
        // equal to title.
        for (int i = 0; i < 3; ++i) {
            auto* button = new CFrameOverlayButton;
            button->m_ID = names[i];
            button->m_Title = names[i];
            button->m_Position = CIntPoint{100 + 150 * i, 540};
            button->m_Size = CIntPoint{120, 30};
            page->AddOverlay(button);
        }
        return GetFrameOverlayOptionsList().AddObject(page, CJString("Help Test Structure"));
    }
    // The page list is reached through the class info's "Page Frame Overlays List" property,
    // emptied, then filled with count elements, each an int32 index of a new empty overlay page;
    // call it before Open.
    void SetPageCount(int count) {
        auto* list = static_cast<CPropertyArrayProperty*>(
            CHelpMenuOptions::SGetClassInfo()->FindProperty("Page Frame Overlays List"));
        list->SetCount(m_Options, 0);
        for (int i = 0; i < count; ++i)
            *static_cast<int32_t*>(list->AppendElement(m_Options)) =
                GetFrameOverlayOptionsList().AddObject(new CFrameOverlayOptions, CJString("Help Test Page"));
    }
    CCarombleHelpMenu* Open() {
        auto* menu = new CCarombleHelpMenu(nullptr);
        m_Root->AddChild(menu, kPlaceNone);
        return menu;
    }
    // The menu's page substitutions go into a fresh list and are applied to the text; with three
    // pages on index 0, "%d[showpagenumbers] %d[pagenumber]/%d[numpages]" becomes "1 1/3", so
    // pagenumber counts from 1 while GetPageIndex counts from 0.
    static CJString Substituted(const CCarombleHelpMenu* menu, const char* text) {
        CTextSubstitutionList substitutions;
        menu->AddPageSubstitutions(substitutions);
        return substitutions.Apply(CJString(text));
    }

    CHelpMenuOptions* m_Options = nullptr;
};

TEST_F(CarombleHelpMenuTest, OnePageHasNoPageButtonsAndNoPageNumbers) {
    SetPageCount(1);
    CCarombleHelpMenu* menu = Open();
    EXPECT_EQ(menu->GetWidth(), 800);
    EXPECT_EQ(menu->GetHeight(), 600);
    ASSERT_NE(menu->GetDoneButton(), nullptr);
    EXPECT_EQ(menu->GetNextButton(), nullptr);
    EXPECT_EQ(menu->GetPreviousButton(), nullptr);
    // With a single page Done is both the default and the cancel button.
    EXPECT_EQ(menu->GetDefaultButton(), menu->GetDoneButton());
    EXPECT_EQ(menu->GetCancelButton(), menu->GetDoneButton());
    // showpagenumbers is 0 here, while three pages give 1.
    EXPECT_STREQ(Substituted(menu, "%d[showpagenumbers] %d[pagenumber]/%d[numpages]").GetText(), "0 1/1");
    menu->Draw(&m_Frame);
}

TEST_F(CarombleHelpMenuTest, NextStopsAtTheLastPageAndPreviousAtTheFirst) {
    SetPageCount(3);
    CCarombleHelpMenu* menu = Open();
    CJButton* next = menu->GetNextButton();
    CJButton* previous = menu->GetPreviousButton();
    ASSERT_NE(next, nullptr);
    ASSERT_NE(previous, nullptr);
    EXPECT_STREQ(Substituted(menu, "%d[showpagenumbers] %d[pagenumber]/%d[numpages]").GetText(), "1 1/3");
    // Each row is an optional button to click, then the expected page index and Next/Previous
    // enabled states; the first row has no click and checks the opening state, and the repeated
    // Next on page 2 and Previous on page 0 check that the index does not move past either end.
    const struct {
        CJButton* m_Click;
        int m_Page;
        bool m_NextEnabled, m_PreviousEnabled;
    } steps[] = {{nullptr, 0, true, false}, {next, 1, true, true},     {next, 2, false, true},
                 {next, 2, false, true},    {previous, 1, true, true}, {previous, 0, true, false},
                 {previous, 0, true, false}};
    for (const auto& step : steps) {
        if (step.m_Click)
            menu->OnChildNotify(step.m_Click, kNotifyUsed);
        EXPECT_EQ(menu->GetPageIndex(), step.m_Page);
        EXPECT_EQ(next->IsEnabled(), step.m_NextEnabled) << step.m_Page;
        EXPECT_EQ(previous->IsEnabled(), step.m_PreviousEnabled) << step.m_Page;
        menu->Draw(&m_Frame);
    }
    // Back on index 0 after the last step, pagenumber reads 1.
    EXPECT_STREQ(Substituted(menu, "%d[pagenumber]").GetText(), "1");
}

} // namespace
