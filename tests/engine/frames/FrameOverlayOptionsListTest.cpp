// The list of overlay pages over a data folder of its own: a page file that does not load stops the game with a
// report that names the file, and a list that does not stop keeps that message as its last error.
#include "engine/frames/FrameOverlayOptions.h"
#include "tests/engine/files/DataFolderFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

class FrameOverlayOptionsListTest : public DataFolderTest {
protected:
    void SetUp() override {
        DataFolderTest::SetUp();
        m_List = std::make_unique<CFrameOverlayOptionsList>();
    }
    void TearDown() override {
        m_List.reset();
        DataFolderTest::TearDown();
    }
    void Scan() { m_List->Declare(nullptr, "Resources", 0); }

    std::unique_ptr<CFrameOverlayOptionsList> m_List;
};

TEST_F(FrameOverlayOptionsListTest, ABrokenPageStopsTheGameNamingItsFile) {
    Put("Resources/Overlays/Broken Page.FOO", "CFrameOverlayOptions\r\n{\r\n\tText Overlays=Array\r\n\t{\r\n");
    Scan();
    ASSERT_EQ(m_List->GetCount(), 1);
    EXPECT_EXIT(m_List->GetAt(0), ::testing::ExitedWithCode(255), "Broken Page.FOO");
}

TEST_F(FrameOverlayOptionsListTest, AFailedPageIsNamedInTheLastErrorOfAListThatGoesOn) {
    const char* const texts[] = {"CFrameOverlayOptions\r\n{\r\n\tText Overlays=Array\r\n\t{\r\n",
                                 "CFrameOverlayPositionMarker\r\n{\r\n}\r\n"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        Put("Resources/Odd.FOO", text);
        m_List = std::make_unique<CFrameOverlayOptionsList>();
        Scan();
        m_List->SetFatalOnLoadError(false);
        EXPECT_EQ(m_List->GetAt(0), nullptr);
        EXPECT_NE(std::string(m_List->GetLastError().GetText()).find("Odd.FOO"), std::string::npos)
            << m_List->GetLastError().GetText();
    }
}

} // namespace
