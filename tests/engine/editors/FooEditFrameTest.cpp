// The overlay page editor over a page of the test's own: with nothing selected the arrow keys move every item of
// the page, and the page file holds the new places at once.
#include "engine/editors/FooEditFrame.h"

#include "engine/frames/FrameOverlayOptions.h"
#include "tests/engine/ui/ScreenFixture.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Each test gets a data folder of its own under the system temporary folder, holding one page
// file, and the overlay options list is declared over it, so the page the editor moves is read
// from and written back to that folder.
class FooEditFrameTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // The process id and the running test's name make the folder unique, so tests in other
        // processes or other tests never share one.
        m_Root =
            std::filesystem::temp_directory_path() / ("foo-edit-test-" + std::to_string(getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clearing first removes anything a run that stopped early left under the same name.
        std::filesystem::remove_all(m_Root);
        std::filesystem::create_directories(m_Root / "Resources");
        // The page has one text overlay, "Title", whose bounds start at 100,50; the arrow-key test
        // expects exactly these numbers to change.
        std::ofstream(m_Root / "Resources/Page.FOO", std::ios::binary)
            << "CFrameOverlayOptions\r\n{\r\n\tText Overlays=Array\r\n\t{\r\n\t\tArray "
               "Item=CFrameOverlayTextOverlay\r\n"
               "\t\t{\r\n\t\t\tID=Title\r\n\t\t\tText String=Hello\r\n\t\t\tText Bounds Left=100,50\r\n\t\t}\r\n"
               "\t}\r\n}\r\n";
        SetDataFolder(m_Root.c_str());
        // Declaring the list after the data folder is set makes it look for its pages in that
        // folder's Resources.
        GetFrameOverlayOptionsList().Declare("FrameOverlayOptions", "Resources", 0);
    }
    void TearDown() override {
        // The entries go before the data folder is reset and the files are removed, so no page is
        // left pointing into the deleted folder.
        GetFrameOverlayOptionsList().DeleteAllEntries();
        SetDataFolder(".");
        std::filesystem::remove_all(m_Root);
        ScreenTest::TearDown();
    }
    // Reads the page file back byte for byte, so the test sees what was written to disk and not
    // what the editor holds.
    std::string Page() const {
        std::ifstream in(m_Root / "Resources/Page.FOO", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::filesystem::path m_Root;
};

TEST_F(FooEditFrameTest, ArrowKeysMoveEveryItemAndSaveThePage) {
    auto* view = new CFooEditControl(m_Screen);
    m_Screen->AddChild(view, kPlaceNone, nullptr, 0, 0, kPlaceFlagNoGrow);
    view->m_PageIndex = GetFrameOverlayOptionsList().Find("Page");
    ASSERT_GE(view->m_PageIndex, 0);
    ASSERT_NE(view->GetPage(), nullptr);
    EXPECT_TRUE(view->GetSelection().empty());
    EXPECT_TRUE(view->KeyPressed(kKeyUp));
    EXPECT_TRUE(view->KeyPressed(kKeyRight));
    EXPECT_TRUE(view->KeyPressed(kKeyRight));
    // Up once and right twice move the item's bounds from 100,50 to 102,49: one unit per key, and
    // the file already holds it.
    EXPECT_NE(Page().find("Text Bounds Left=102,49"), std::string::npos) << Page();
    m_Screen->RemoveChild(view);
    delete view;
}

} // namespace
