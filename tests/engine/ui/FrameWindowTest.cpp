// Frame windows, message boxes and menu windows driven through the screen window: dragging, resizing against the
// minimum size, the title-bar buttons, message-box buttons and keys, and the menu back stack.
#include "engine/object/Command.h"
#include "engine/ui/CloseNotification.h"
#include "engine/ui/JButton.h"
#include "engine/ui/JFrameWindow.h"
#include "engine/ui/JMessageBox.h"
#include "engine/ui/JStatic.h"
#include "engine/ui/MenuWindow.h"
#include "tests/engine/ui/ScreenFixture.h"

namespace {

void Increment(int* counter) {
    ++*counter;
}

// Each call makes a new command that increments the counter through the pointer it holds, so the
// counter must still exist whenever the command runs.
CCommand* Counting(int* counter) {
    return new CFunctionLParamCommand<int*>(Increment, counter);
}

// Counts into the counter when the window it is hung into is destroyed.
void WatchDestruction(CJWindow* window, int* counter) {
    // The watcher is added as a child, so it counts in CountChildren; the title-bar test therefore
    // hangs it only after checking the child count.
    window->AddChild(new CCloseNotification(Counting(counter)), kPlaceNone, nullptr, 0, 0, kPlaceFlagNoGrow);
}

// Windows are built on m_Screen and driven with the screen fixture's pointer and key helpers.
// Tests that need to know when a window is destroyed hang a counter on it with WatchDestruction.
class FrameWindowTest : public ScreenTest {
protected:
    // A frame window of the screen at (x, y) with the given size and title.
    CJFrameWindow* AddFrame(int x, int y, int w, int h, const char* title = "Frame") {
        // The frame is added with kPlaceNone first and only then given its rectangle, so the
        // position and size asked for are the ones the tests read back.
        auto* frame = new CJFrameWindow(m_Screen, CJString(title));
        m_Screen->AddChild(frame, kPlaceNone, nullptr, 0, 0, kPlaceFlagNoGrow);
        frame->SetPositionAndSize(x, y, w, h);
        return frame;
    }
    CMenuWindow* AddMenu(int x, int y, int w, int h) {
        // Built the same way as AddFrame, but as a menu window, which the tests show cannot be
        // moved by dragging.
        auto* menu = new CMenuWindow(m_Screen, "Menu");
        m_Screen->AddChild(menu, kPlaceNone, nullptr, 0, 0, kPlaceFlagNoGrow);
        menu->SetPositionAndSize(x, y, w, h);
        return menu;
    }
    static bool HasChild(CJWindow* parent, CJWindow* child) {
        // Looks only at direct children, front to back.
        for (CJWindow* window = parent->GetFrontChild(); window; window = window->GetNextSibling())
            if (window == child)
                return true;
        return false;
    }
};

TEST_F(FrameWindowTest, ConstructionFitsTheTitleAndSetsTheBevel) {
    auto* frame = new CJFrameWindow(m_Screen, CJString("Wide Title"));
    // The width fits the title plus at least three pixels, and the minimum width equals the
    // constructed width, but is never below 10.
    EXPECT_GE(frame->GetWidth(), GetUiTestFont()->GetTextWidth(CJString("Wide Title")) + 3);
    EXPECT_GE(frame->GetHeight(), GetUiTestFont()->GetLineHeight());
    EXPECT_EQ(frame->GetBevelWidth(), 2 * Unit());
    EXPECT_TRUE(frame->IsMovable());
    EXPECT_EQ(frame->GetMinimumWidth(), std::max(frame->GetWidth(), 10));
    // The classic skin's title strip is the frame's top inset.
    const int h = GetUiTestFont()->GetLineHeight();
    // This uses integer division: with a line height of 10 the inset is 10 + 8 + 2 = 20.
    EXPECT_EQ(frame->GetTopInset(), h + h / 5 * 4 + 2);
    // Never added to the screen, so the test deletes it itself.
    delete frame;
    auto* untitled = new CJFrameWindow(m_Screen);
    EXPECT_EQ(untitled->GetTopInset(), 0);
    delete untitled;
}

TEST_F(FrameWindowTest, DraggingTheBareFrameMovesItButNotAMenuWindow) {
    CJFrameWindow* frame = AddFrame(100, 100, 200, 150);
    // The drag moves by (20, 30) from a point on the frame's bare body, so the frame goes from
    // (100, 100) to (120, 130).
    Drag(150, 200, 170, 230);
    EXPECT_EQ(frame->GetX(), 120);
    EXPECT_EQ(frame->GetY(), 130);
    CMenuWindow* menu = AddMenu(400, 100, 200, 150);
    EXPECT_FALSE(menu->IsMovable());
    // The same kind of drag on the menu window leaves it at (400, 100).
    Drag(450, 200, 480, 230);
    EXPECT_EQ(menu->GetX(), 400);
    EXPECT_EQ(menu->GetY(), 100);
}

TEST_F(FrameWindowTest, PressesDoNotFallThroughAFrame) {
    auto* behind = AddToScreen<CRecordingWindow>(100, 100, 300, 300);
    behind->m_TakesPresses = true;
    CMenuWindow* menu = new CMenuWindow(m_Screen, "Menu");
    // Added on top of the recording window, covering 150 to 250 on both axes.
    m_Screen->AddChildOnTop(menu, kPlaceNone, nullptr, 0, 0, kPlaceFlagNoGrow);
    menu->SetPositionAndSize(150, 150, 100, 100);
    // This click is inside the menu, so the press stops there and the window behind sees no drag.
    // At (120, 120), outside the menu but inside the window behind, the press reaches it.
    Click(200, 200);
    EXPECT_EQ(behind->m_Drags, 0);
    Click(120, 120);
    EXPECT_GE(behind->m_Drags, 1);
}

TEST_F(FrameWindowTest, ResizeEdgesNearTheBorderAndCorners) {
    CJFrameWindow* frame = AddFrame(0, 0, 300, 200);
    // The frame is at the origin, so these points are in the frame's own coordinates.
    const int u = Unit();
    struct Case {
        int x, y, edges;
    };
    // A point within 2 units of a side gives that side, and one pixel further gives none. Along a
    // side, the corner reaches 6 units from the neighbouring side, so (2u, 6u) is both left and
    // top while (2u, 6u + 1) is left only.
    const Case cases[] = {
        {2 * u, 100, kEdgeLeft},
        {2 * u + 1, 100, 0},
        {150, 2 * u, kEdgeTop},
        {300 - 2 * u, 100, kEdgeRight},
        {150, 200 - 2 * u, kEdgeBottom},
        // Within 2 units of the left edge and 6 of the top: the corner.
        {2 * u, 6 * u, kEdgeLeft | kEdgeTop},
        {2 * u, 6 * u + 1, kEdgeLeft},
        {6 * u, 2 * u, kEdgeLeft | kEdgeTop},
        {300 - 6 * u, 200 - 2 * u, kEdgeRight | kEdgeBottom},
        {300 - 2 * u, 2 * u, kEdgeRight | kEdgeTop},
    };
    for (const Case& c : cases)
        EXPECT_EQ(frame->GetResizeEdges(CIntPoint{c.x, c.y}), c.edges) << c.x << "," << c.y;
}

TEST_F(FrameWindowTest, DraggingTheTopLeftCornerResizes) {
    CJFrameWindow* frame = AddFrame(100, 100, 300, 200);
    frame->AddResizeGrip();
    frame->SetMinimumSize(100, 80);
    // The press is one pixel inside the top-left corner, and the drag moves by (20, 10). Only the
    // left and top edges move, to 120 and 110, while the right and bottom stay at 400 and 300. The
    // result, 280 by 190, is still above the minimum size.
    Drag(101, 101, 121, 111);
    EXPECT_EQ(frame->GetRect().left, 120);
    EXPECT_EQ(frame->GetRect().top, 110);
    EXPECT_EQ(frame->GetRect().right, 400);
    EXPECT_EQ(frame->GetRect().bottom, 300);
}

TEST_F(FrameWindowTest, DraggingALeftEdgePastTheMinimumKeepsTheRightEdgeAndThePointerOnTheEdge) {
    CJFrameWindow* frame = AddFrame(100, 100, 200, 150);
    frame->AddResizeGrip();
    frame->SetMinimumSize(100, 80);
    // The press lands one pixel inside the left edge, at x 101. A Step follows each change of the
    // pointer, so the move, the hold and the drag are seen one at a time.
    MoveMouse(101, 175);
    Step();
    Hold();
    Step();
    // Dragging to 251 would leave a width of 50, below the minimum 100, so the frame stops at 200
    // to 300. The pointer is put back one pixel inside the new left edge, at 201, just as it was
    // at the press.
    MoveMouse(251, 175);
    Step();
    EXPECT_EQ(frame->GetRect().right, 300);
    EXPECT_EQ(frame->GetWidth(), 100);
    EXPECT_EQ(GetMouse().GetX(), 201) << "the pointer goes back onto the left edge, where it held it";
    // The jump back is not taken for a drag.
    Step();
    EXPECT_EQ(frame->GetWidth(), 100);
    EXPECT_EQ(frame->GetRect().left, 200);
    // Lifting and stepping end the drag before the test finishes.
    Lift();
    Step();
}

TEST_F(FrameWindowTest, TitleBarButtonsAreAddedOnceAndCloseAndToggle) {
    CJFrameWindow* frame = AddFrame(100, 100, 300, 200);
    // Each Add is called twice, yet the frame ends up with only two children: one close button and
    // one transparency button.
    frame->AddCloseButton();
    frame->AddCloseButton();
    frame->AddTransparencyButton();
    frame->AddTransparencyButton();
    EXPECT_EQ(frame->CountChildren(), 2);
    CJButton* close = frame->GetCloseButton();
    CJWindow* toggle = frame->GetTransparencyButton();
    EXPECT_EQ(close->GetWidth(), 13);
    EXPECT_EQ(close->GetHeight(), 13);
    EXPECT_EQ(close->GetRect().right, 300 - 2 * Unit());
    EXPECT_EQ(close->GetRect().top, 2 * Unit());
    // The toggle sits 5 pixels left of the close button.
    EXPECT_EQ(toggle->GetRect().right, close->GetRect().left - 5);
    // Tab never stops on the close button.
    EXPECT_FALSE(close->IsTabStop());

    const CIntRect& t = toggle->GetScreenRect();
    // Clicking the toggle's centre makes the frame and its children transparent; a second click
    // turns it back.
    Click((t.left + t.right) / 2, (t.top + t.bottom) / 2);
    EXPECT_TRUE(frame->IsTransparent());
    EXPECT_TRUE(close->IsTransparent()) << "the whole subtree";
    Click((t.left + t.right) / 2, (t.top + t.bottom) / 2);
    EXPECT_FALSE(frame->IsTransparent());

    int closed = 0;
    WatchDestruction(frame, &closed);
    const CIntRect& c = close->GetScreenRect();
    // The close button destroys the frame: the watcher counts once and the screen has no children
    // left.
    Click((c.left + c.right) / 2, (c.top + c.bottom) / 2);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(m_Screen->HasChildren());
}

TEST_F(FrameWindowTest, ResizingMovesTheTitleBarControls) {
    CJFrameWindow* frame = AddFrame(100, 100, 300, 200);
    frame->AddCloseButton();
    frame->AddResizeGrip();
    frame->SetSize(400, 250);
    // After SetSize, the close button stays 2 units from the new right edge, and the grip sits 1
    // unit in from the right at the bottom edge.
    EXPECT_EQ(frame->GetCloseButton()->GetRect().right, 400 - 2 * Unit());
    EXPECT_EQ(frame->GetResizeGrip()->GetRect().right, 400 - Unit());
    EXPECT_EQ(frame->GetResizeGrip()->GetRect().bottom, 250);
}

TEST_F(FrameWindowTest, MessageBoxWithoutCommandClosesOnItsButtonEnterAndEscape) {
    // Way 0 clicks the button, way 1 presses Enter and way 2 presses Escape, each on a fresh box;
    // a box given no command closes on any of them.
    for (int way = 0; way < 3; ++way) {
        auto* box = new CJMessageBox(m_Screen, CJString("Title"), CJString("Some text"), m_Screen);
        int closed = 0;
        WatchDestruction(box, &closed);
        EXPECT_TRUE(box->IsModal());
        EXPECT_EQ(box->GetDefaultButton(), box->GetFirstButton());
        if (way == 0) {
            const CIntRect& r = box->GetFirstButton()->GetScreenRect();
            Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        } else {
            // The key cases Step once before checking, while the click case is checked at once.
            Type(way == 1 ? kKeyEnter : kKeyEscape);
            Step();
        }
        EXPECT_EQ(closed, 1) << "way " << way;
        EXPECT_FALSE(m_Screen->HasChildren());
    }
}

TEST_F(FrameWindowTest, MessageBoxCommandRunsAndTheBoxStaysWithoutCloseAfter) {
    int runs = 0;
    // The false keeps the box open after its command runs, so the click runs the command once and
    // the box stays on the screen.
    auto* box = new CJMessageBox(m_Screen, CJString("Title"), CJString("Text"), m_Screen, CJString("Go"),
                                 Counting(&runs), false);
    EXPECT_STREQ(box->GetFirstButton()->GetTextChars(), "Go");
    const CIntRect& r = box->GetFirstButton()->GetScreenRect();
    Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(HasChild(m_Screen, box));
    // With close after, the command runs and the box goes.
    int closed = 0;
    // An empty caption gives the button "OK", and without the last argument the box closes on
    // Enter once the command has run.
    auto* second = new CJMessageBox(m_Screen, CJString("T"), CJString("X"), m_Screen, CJString(), Counting(&runs));
    WatchDestruction(second, &closed);
    EXPECT_STREQ(second->GetFirstButton()->GetTextChars(), "OK");
    Type(kKeyEnter);
    Step();
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(closed, 1);
}

TEST_F(FrameWindowTest, MessageBoxButtonsFormOneCentredRowOfEqualWidth) {
    auto* box = new CJMessageBox(m_Screen, CJString("Title"), CJString("Hi"), m_Screen, CJString("Yes"));
    int runs = 0;
    // Three captions of different lengths; the row still gives all three the same width and the
    // same y, in the order they were added.
    CJButton* no = box->AddButton(CJString("Nooooooo"), Counting(&runs));
    CJButton* maybe = box->AddButton(CJString("Maybe"), nullptr);
    CJButton* yes = box->GetFirstButton();
    EXPECT_EQ(yes->GetWidth(), no->GetWidth());
    EXPECT_EQ(no->GetWidth(), maybe->GetWidth());
    EXPECT_EQ(yes->GetY(), no->GetY());
    EXPECT_EQ(no->GetY(), maybe->GetY());
    EXPECT_LT(yes->GetX(), no->GetX());
    EXPECT_LT(no->GetX(), maybe->GetX());
    const int left = yes->GetX();
    const int right = box->GetWidth() - maybe->GetRect().right;
    // The space left of Yes and the space right of Maybe may differ by at most one pixel.
    EXPECT_LE(std::abs(left - right), 1) << "centred";
    EXPECT_GE(left, box->GetMargin()) << "the box widened to hold the row";
    EXPECT_EQ(box->GetHeight() - yes->GetRect().bottom, box->GetMargin()) << "one margin above the bottom";
    // A button with a command runs it and closes the box.
    int closed = 0;
    WatchDestruction(box, &closed);
    const CIntRect& r = no->GetScreenRect();
    // No has a command, so clicking it runs the command once and closes the box.
    Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(closed, 1);
}

TEST_F(FrameWindowTest, LongMessageTextIsWrapped) {
    CJString text;
    // Forty "word " pieces make 200 characters without a line break, which the label has to wrap.
    for (int i = 0; i < 40; ++i)
        text += "word ";
    auto* box = new CJMessageBox(m_Screen, CJString("Title"), text);
    // The wrapped text sits in a CJStatic that is the box's front child.
    auto* label = static_cast<CJStatic*>(box->GetFrontChild());
    EXPECT_GT(label->GetText().CountChar('\n'), 0);
    // The box stays under 600 pixels wide instead of growing to fit the text on one line.
    EXPECT_LT(box->GetWidth(), 600);
    delete box;
}

TEST_F(FrameWindowTest, TheWindowMessageBoxIsAModalCentredMessageBox) {
    auto* owner = AddToScreen<CRecordingWindow>(0, 0, 100, 100);
    CJWindow* box = owner->MessageBox(CJString("Title"), CJString("Text"));
    ASSERT_NE(dynamic_cast<CJMessageBox*>(box), nullptr);
    EXPECT_TRUE(box->IsModal());
    EXPECT_EQ(m_Screen->GetFrontChild(), box);
    // Centred across the 800-pixel screen: a box 300 wide would sit at 250.
    EXPECT_EQ(box->GetX(), (800 - box->GetWidth()) / 2);
}

TEST_F(FrameWindowTest, SwitchingMenusKeepsABackStack) {
    CMenuWindow* a = AddMenu(50, 60, 200, 100);
    a->SetModal(true);
    // B is made without a parent; switching puts it on the screen in A's place.
    auto* b = new CMenuWindow(nullptr, "B");
    b->SetSize(100, 100);
    a->SwitchToMenu(b, true);
    // A leaves the screen and is hidden, but B keeps it as the menu to go back to.
    EXPECT_FALSE(a->IsVisible());
    EXPECT_FALSE(HasChild(m_Screen, a));
    EXPECT_TRUE(b->IsModal()) << "the new menu takes the modal flag";
    EXPECT_EQ(b->GetPreviousMenu(), a);
    // B is centred on the 800-pixel screen: (800 - 100) / 2 = 350.
    EXPECT_EQ(b->GetX(), 350);

    // Closing B brings A back onto the screen, visible, at the position it had before.
    b->Close();
    EXPECT_TRUE(HasChild(m_Screen, a));
    EXPECT_TRUE(a->IsVisible());
    EXPECT_EQ(a->GetX(), 50);
    EXPECT_EQ(a->GetY(), 60);
}

TEST_F(FrameWindowTest, CloseSubWindowsDeletesTheStackWithoutShowingIt) {
    CMenuWindow* a = AddMenu(50, 60, 200, 100);
    int aGone = 0;
    WatchDestruction(a, &aGone);
    auto* b = new CMenuWindow(nullptr, "B");
    // After both switches the stack is A behind B behind C.
    a->SwitchToMenu(b, false);
    auto* c = new CMenuWindow(nullptr, "C");
    b->SwitchToMenu(c, false);
    EXPECT_EQ(aGone, 0);
    // Deleting the back stack destroys A without showing it again, so C has no previous menu and
    // closing C leaves the screen empty.
    c->CloseSubWindows();
    EXPECT_EQ(aGone, 1);
    EXPECT_EQ(c->GetPreviousMenu(), nullptr);
    c->Close();
    EXPECT_FALSE(m_Screen->HasChildren());
}

TEST_F(FrameWindowTest, ReplacingAMenuHandsOverItsBackStack) {
    CMenuWindow* a = AddMenu(50, 60, 200, 100);
    auto* b = new CMenuWindow(nullptr, "B");
    a->SwitchToMenu(b, false);
    auto* c = new CMenuWindow(nullptr, "C");
    // B passes its own previous menu, A, to C and leaves the screen, so only C remains.
    b->ReplaceWithMenu(c, false);
    EXPECT_EQ(c->GetPreviousMenu(), a);
    EXPECT_EQ(m_Screen->GetFrontChild(), c);
    EXPECT_EQ(m_Screen->CountChildren(), 1);
    // Closing C returns to A, which is shown again.
    c->Close();
    EXPECT_EQ(m_Screen->GetFrontChild(), a);
    EXPECT_TRUE(a->IsVisible());
}

TEST_F(FrameWindowTest, MenuKeysPressTheDefaultAndCancelButtons) {
    CMenuWindow* menu = AddMenu(100, 100, 300, 200);
    m_Screen->ActivateChild(menu);
    // Without any child Enter is not taken.
    EXPECT_FALSE(menu->KeyPressed(kKeyEnter));

    int ok = 0;
    int cancel = 0;
    // A plain window that takes no keys, so Enter goes on to the menu.
    auto* label = new CJWindow(menu);
    label->SetSize(50, 20);
    menu->AddChild(label, kPlaceTopLeft);
    auto* okButton = new CJButton(menu, "OK");
    okButton->SetCommand(Counting(&ok));
    menu->AddChild(okButton, kPlaceBelowPrev);
    auto* cancelButton = new CJButton(menu, "Cancel");
    cancelButton->SetCommand(Counting(&cancel));
    menu->AddChild(cancelButton, kPlaceRightOfPrev);
    // Enter presses the default button and Escape presses the cancel button, each running its
    // command once.
    menu->SetDefaultButton(okButton);
    menu->SetCancelButton(cancelButton);
    menu->ActivateChild(label);

    // The focused child does not react to Enter, so the default button is pressed.
    Type(kKeyEnter);
    EXPECT_EQ(ok, 1);
    Type(kKeyEscape);
    EXPECT_EQ(cancel, 1);
    // kKeyDefaultButton presses the default button just as Enter does.
    Type(kKeyDefaultButton);
    EXPECT_EQ(ok, 2);
}

TEST_F(FrameWindowTest, MenuArrowKeysMoveTheFocus) {
    CMenuWindow* menu = AddMenu(100, 100, 300, 200);
    m_Screen->ActivateChild(menu);
    auto* first = new CJButton(menu, "One");
    menu->AddChild(first, kPlaceTopLeft);
    auto* second = new CJButton(menu, "Two");
    menu->AddChild(second, kPlaceBelowPrev);
    menu->ActivateChild(first);
    // Down moves the focus to the next button and makes the focus visible; Left moves it back.
    Type(kKeyDown);
    EXPECT_TRUE(second->IsActive());
    EXPECT_TRUE(CJWindow::IsFocusVisible());
    Type(kKeyLeft);
    EXPECT_TRUE(first->IsActive());
}

TEST_F(FrameWindowTest, ToolPaletteInsetsFollowItsOrientation) {
    // With 1 the 8-unit inset is at the top; with 0 it moves to the left side. Both have a margin
    // of 2 units.
    auto* top = new CJToolPalette(m_Screen, 1);
    EXPECT_EQ(top->GetTopInset(), 8 * Unit());
    EXPECT_EQ(top->GetLeftInset(), 0);
    EXPECT_EQ(top->GetMargin(), 2 * Unit());
    auto* left = new CJToolPalette(m_Screen, 0);
    EXPECT_EQ(left->GetTopInset(), 0);
    EXPECT_EQ(left->GetLeftInset(), 8 * Unit());
    // Neither palette is added to the screen, so the test deletes both.
    delete top;
    delete left;
}

TEST_F(FrameWindowTest, ParentNotifyCommandNotifiesTheWindow) {
    auto* parent = AddToScreen<CRecordingWindow>(0, 0, 100, 100);
    auto* child = AddToScreen<CRecordingWindow>(0, 0, 10, 10);
    // Execute hands the code 7 to the first window given, once.
    CParentNotifyCommand command(parent, child, 7);
    command.Execute();
    ASSERT_EQ(parent->m_Notifications.size(), 1u);
    EXPECT_EQ(parent->m_Notifications[0], 7);
}

TEST_F(FrameWindowTest, FrameIsDrawnByItsSkin) {
    CJFrameWindow* frame = AddFrame(100, 100, 200, 150);
    // The frame is made opaque and drawn over a black frame buffer, so any pixel the skin draws
    // differs from black.
    frame->SetTransparent(frame, false);
    m_Frame.Fill(CColor(0, 0, 0, 255));
    DrawScreen();
    // The raised bevel lightens the top-left edge of the frame.
    EXPECT_NE(Pixel(100, 100), 0u);
    // One pixel up and to the left of the frame stays black, outside the frame.
    EXPECT_EQ(Pixel(99, 99), 0u);
}

} // namespace
