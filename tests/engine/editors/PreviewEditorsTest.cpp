// The previews the object editor shows for frames and sequences: the frame's picture, and the sequence's
// transport (Next on the last frame shows the first and leaves it paused; Previous on the first shows the last),
// with no "Show Coordinates" box for a sequence without recorded points, and its "File" menu.
#include "engine/editors/PreviewEditors.h"

#include "engine/frames/Frame.h"
#include "engine/frames/ImageBrowserItem.h"
#include "engine/frames/Sequence.h"
#include "engine/ui/JButton.h"
#include "engine/ui/JMenu.h"
#include "engine/ui/WindowedBrowsableImage.h"
#include "tests/engine/ui/ScreenFixture.h"

#include <memory>

namespace {

// Returns the first custom editor whose dynamic type is T, or nullptr when the editor holds none,
// so each test asserts the result before using it.
template <typename T> T* FindCustomEditor(CObjectEditor* editor) {
    for (CCustomEditor* custom : editor->GetCustomEditors())
        if (auto* found = dynamic_cast<T*>(custom))
            return found;
    return nullptr;
}

class PreviewEditorsTest : public ScreenTest {
protected:
    // Runs after every test, including one an ASSERT stopped partway, so an editor opened there is
    // closed and a step is taken before the screen fixture is torn down.
    void TearDown() override {
        CloseCurrentObjectEditor();
        Step();
        ScreenTest::TearDown();
    }
};

TEST_F(PreviewEditorsTest, FrameShowsItsPicture) {
    auto frame = std::make_unique<CFrame>();
    frame->AllocateAndBuildRows(12, 8, 32);
    CObjectEditor* editor = OpenObjectEditor(m_Screen, frame.get(), nullptr, false);
    ASSERT_NE(editor, nullptr);
    auto* preview = FindCustomEditor<CFrameEditor>(editor);
    ASSERT_NE(preview, nullptr);
    ASSERT_NE(preview->GetPreview(), nullptr);
    // The preview's bridge must be a CFrameBrowserItem holding the very frame that was opened,
    // checked by pointer, not one equal to it.
    auto* bridge = dynamic_cast<CFrameBrowserItem*>(preview->GetPreview()->GetBridge());
    ASSERT_NE(bridge, nullptr);
    EXPECT_EQ(bridge->m_Frame, frame.get());
    Step();
    CloseCurrentObjectEditor();
    Step();
}

TEST_F(PreviewEditorsTest, SequenceTransportStepsAndWraps) {
    auto sequence = std::make_unique<CSequence>();
    // Three frames with different first sizes; m_FrameCount is set separately from m_Frames, so it
    // is kept equal to the three pushed here.
    for (int i = 0; i < 3; ++i) {
        auto* frame = new CFrame;
        frame->AllocateAndBuildRows(4 + i, 4, 32);
        sequence->m_Frames.push_back(frame);
    }
    sequence->m_FrameCount = 3;
    CObjectEditor* editor = OpenObjectEditor(m_Screen, sequence.get(), nullptr, false);
    ASSERT_NE(editor, nullptr);
    auto* preview = FindCustomEditor<CSequenceEditor>(editor);
    ASSERT_NE(preview, nullptr);
    // The sequence built here records no points, so the box is absent.
    EXPECT_EQ(preview->GetShowCoordinatesBox(), nullptr);
    CSequenceBrowserItem* item = preview->GetItem();
    ASSERT_NE(item, nullptr);
    // Opening the editor starts playback, and the Play button shows it checked.
    EXPECT_TRUE(item->m_Playing);
    EXPECT_NE(preview->GetPlayButton()->IsChecked(), 0);

    // With three frames the last position is 2.0; Next wraps it to 0.0 and stops playback, so
    // Pause becomes the checked button.
    item->m_Position = 2.0f;
    EXPECT_TRUE(preview->OnNotify(preview->GetNextButton(), kNotifyUsed));
    EXPECT_FLOAT_EQ(item->m_Position, 0.0f);
    EXPECT_FALSE(item->m_Playing);
    EXPECT_NE(preview->GetPauseButton()->IsChecked(), 0);
    // Previous from position 0.0 wraps back to 2.0, the last of the three frames.
    EXPECT_TRUE(preview->OnNotify(preview->GetPreviousButton(), kNotifyUsed));
    EXPECT_FLOAT_EQ(item->m_Position, 2.0f);

    EXPECT_TRUE(preview->OnNotify(preview->GetPlayButton(), kNotifyUsed));
    EXPECT_TRUE(item->m_Playing);
    // The box is checked before the notification, and the notification then carries that state
    // into the item's m_ShowHotSpot.
    preview->GetShowHotSpotBox()->SetChecked(1);
    EXPECT_TRUE(preview->OnNotify(preview->GetShowHotSpotBox(), kNotifyUsed));
    EXPECT_TRUE(item->m_ShowHotSpot);
    // Only kNotifyUsed is acted on; a kNotifyChanged from a transport button is not handled and
    // returns false.
    EXPECT_FALSE(preview->OnNotify(preview->GetNextButton(), kNotifyChanged));

    // The editor's menu bar gained "File" with "Save As AVI".
    bool file = false;
    // Walks the menu bar's children from the back through previous siblings, comparing each
    // caption to "File" without regard to case.
    for (CJWindow* child = editor->GetMenuBar()->GetBackChild(); child != nullptr; child = child->GetPrevSibling())
        file = file || CJString(child->GetTextChars()).CompareNoCase(CJString("File")) == 0;
    EXPECT_TRUE(file);
    Step();
    CloseCurrentObjectEditor();
    Step();
}

} // namespace
