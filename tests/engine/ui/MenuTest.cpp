// Menus driven through the screen window: opening pull-downs from a menu bar by clicking, where they open near the
// screen edges, choosing entries, closing the chain by clicking outside, keys, shortcut keys of closed menus,
// separators, and the focus going back where it was once the menus close.
#include "engine/object/Command.h"
#include "engine/ui/AlphaTheme.h"
#include "engine/ui/JMenu.h"
#include "engine/ui/JMessageBox.h"
#include "engine/ui/SkinTheme.h"
#include "tests/engine/ui/ScreenFixture.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Counts calls to Run across every command that Command() makes, so a run of any entry shows up
// here; SetUp sets it back to zero for each test.
int g_Runs = 0;
// What CanRun answers for every command from Command(); tests set it false to see an entry
// refused, disabled or skipped, and SetUp restores true.
bool g_CanRun = true;

void Run() {
    ++g_Runs;
}

bool CanRun() {
    return g_CanRun;
}

// Each call builds a new command pairing Run with CanRun, so all entries built with it share the
// two globals above. Tests that swap an entry's command delete the old one themselves first.
CCommand* Command() {
    return new CFunctionCommand(Run, CanRun);
}

// Closes a window and forgets it, touching its own fields after the window has gone.
class CCloseWindowCommand : public CCommand {
public:
    // Holds the address of the caller's pointer rather than the window itself, so Execute can set
    // the caller's variable to null and the test can check that the command reached its end.
    explicit CCloseWindowCommand(CJWindow** window) : m_Window(window) {}
    // The pointer is cleared only after Close has returned, so a null pointer in the test means
    // the whole close path came back into this command.
    void Execute() override {
        (*m_Window)->Close();
        *m_Window = nullptr;
        ++m_Runs;
    }
    CJWindow** m_Window;
    int m_Runs = 0;
};

// Integer midpoint of the window's screen rectangle, e.g. left 100 and right 151 give x 125; a
// click there lands inside any window at least one pixel wide.
CIntPoint Centre(CJWindow* window) {
    const CIntRect& r = window->GetScreenRect();
    return CIntPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// The widget pointers below are never freed by the tests; they belong to the window tree under the
// screen and are only used while the panel lives.
class MenuTest : public ScreenTest {
protected:
    // The command globals outlive each test, so they are reset once the screen fixture is ready.
    void SetUp() override {
        ScreenTest::SetUp();
        g_Runs = 0;
        g_CanRun = true;
    }

    // A panel at (x, y) holding a menu bar with one entry "File" whose pull-down has "Open" and "Save" (F7).
    void Build(int x, int y) {
        // The panel is 300 by 100 at (x, y); tests pass positions such as (100, 580) or (720, 100)
        // to push it against the bottom or right edge of the 800 by 600 screen.
        m_Panel = AddToScreen<CRecordingWindow>(x, y, 300, 100);
        m_Bar = new CJMenuBar(m_Panel);
        m_Panel->AddChild(m_Bar, kPlaceNone, nullptr, 0, 0, kPlaceFlagNoGrow);
        m_File = new CJTextMenuItem(m_Bar, CJString("&File"));
        m_Bar->AddItem(m_File);
        // Sized only after its first entry exists, since the bar's height is that entry's bottom
        // plus 2 pixels.
        m_Bar->SetSize(300, m_File->GetRect().bottom + 2);
        m_PullDown = new CJPullDownMenu(m_Bar);
        // Each entry gets its command when built; Save also gets F7, which appears in its text and
        // lets the key run it while the menu is closed.
        m_Open = new CJTextMenuItem(m_PullDown, CJString("Open"), Command());
        m_PullDown->AddItem(m_Open);
        m_Save = new CJTextMenuItem(m_PullDown, CJString("Save"), Command(), kKeyF7);
        m_PullDown->AddItem(m_Save);
        // From here the entry holds the pull-down as its stored sub-menu; the tests read
        // GetStoredSubMenu to tell that a chain has closed.
        m_File->SetSubMenu(m_PullDown, false);
    }
    void ClickAt(const CIntPoint& point) { Click(point.x, point.y); }
    // Uses Open's current screen rectangle, so it only hits the entry while the pull-down is
    // shown.
    void ChooseOpen() { ClickAt(Centre(m_Open)); }

    CRecordingWindow* m_Panel = nullptr;
    CJMenuBar* m_Bar = nullptr;
    CJTextMenuItem* m_File = nullptr;
    CJPullDownMenu* m_PullDown = nullptr;
    CJTextMenuItem* m_Open = nullptr;
    CJTextMenuItem* m_Save = nullptr;
};

TEST_F(MenuTest, EntriesAreLaidOutAndTitled) {
    Build(100, 100);
    EXPECT_STREQ(m_PullDown->GetTextChars(), "Menu");
    EXPECT_TRUE(m_PullDown->IsModal());
    EXPECT_STREQ(m_Save->GetTextChars(), "Save (F7)");
    EXPECT_EQ(m_Open->GetWidth(), m_Save->GetWidth()) << "a pull-down's entries share the widest width";
    EXPECT_EQ(m_Save->GetY(), m_Open->GetRect().bottom) << "one below the other";
    EXPECT_EQ(m_File->GetHotKey(), 'F');
    EXPECT_TRUE(m_File->IsTabStop());
}

TEST_F(MenuTest, ClickingABarEntryOpensItsPullDownBelowAndChoosingRunsTheCommand) {
    Build(100, 100);
    ClickAt(Centre(m_File));
    // Asserted so that the placement checks below never read the rectangle of a menu that did not
    // open.
    ASSERT_EQ(m_Screen->GetFrontChild(), m_PullDown);
    EXPECT_EQ(m_File->GetOpenSubMenu(), m_PullDown);
    // While the menu is open the entry reports it as open and not as stored; the tests treat the
    // two as exclusive.
    EXPECT_EQ(m_File->GetStoredSubMenu(), nullptr);
    // The pull-down's top-left corner meets the bottom-left corner of the entry's visible clip, so
    // it drops straight below the entry.
    EXPECT_EQ(m_PullDown->GetScreenRect().left, m_File->GetVisibleClip().left);
    EXPECT_EQ(m_PullDown->GetScreenRect().top, m_File->GetVisibleClip().bottom);

    ClickAt(Centre(m_Open));
    EXPECT_EQ(g_Runs, 1);
    EXPECT_NE(m_Screen->GetFrontChild(), m_PullDown) << "the chain closed";
    EXPECT_EQ(m_File->GetStoredSubMenu(), m_PullDown) << "stored back, not destroyed";

    // Opened again, it is the same menu with the same entries.
    ClickAt(Centre(m_File));
    EXPECT_EQ(m_Screen->GetFrontChild(), m_PullDown);
    // After reopening, the front child is whichever entry is active, which may be either one.
    EXPECT_EQ(m_PullDown->GetFrontChild() == m_Open || m_PullDown->GetFrontChild() == m_Save, true);
    EXPECT_EQ(m_PullDown->CountChildren(), 2);
}

TEST_F(MenuTest, APullDownCommandThatClosesTheMenusWindowLeavesNoMenuBehind) {
    // Baseline taken before Build: the panel and an open pull-down both sit among the screen's
    // children, so returning to this count means both are gone.
    const int before = m_Screen->CountChildren();
    Build(100, 100);
    CJWindow* panel = m_Panel;
    // The entry's current command is freed before the replacement is stored in its place.
    delete m_Open->m_Command;
    m_Open->m_Command = new CCloseWindowCommand(&panel);
    ClickAt(Centre(m_File));
    ASSERT_EQ(m_Screen->GetFrontChild(), m_PullDown);
    ClickAt(Centre(m_Open));
    // Null here proves Execute ran through Close and on to the end.
    EXPECT_EQ(panel, nullptr);
    EXPECT_EQ(m_Screen->CountChildren(), before) << "the open pull-down went with its window";
}

TEST_F(MenuTest, ABarCommandThatClosesItsOwnWindowTouchesNothingAfterwards) {
    const int before = m_Screen->CountChildren();
    Build(100, 100);
    CJWindow* panel = m_Panel;
    // An entry placed directly on the bar with a command and no pull-down, so a click runs the
    // command at once.
    auto* quit = new CJTextMenuItem(m_Bar, CJString("Quit"), new CCloseWindowCommand(&panel));
    m_Bar->AddItem(quit);
    ClickAt(Centre(quit));
    EXPECT_EQ(panel, nullptr);
    EXPECT_EQ(m_Screen->CountChildren(), before);
}

TEST_F(MenuTest, ClosingAWindowWhoseMenuIsOpenClosesThePullDown) {
    const int before = m_Screen->CountChildren();
    Build(100, 100);
    ClickAt(Centre(m_File));
    ASSERT_EQ(m_Screen->GetFrontChild(), m_PullDown);
    // The panel is closed while its pull-down is still the screen's front child.
    m_Panel->Close();
    EXPECT_EQ(m_Screen->CountChildren(), before);
    // (150, 150) lay inside the panel and near its menu; after the close, a click there must reach
    // nothing that runs a command.
    ClickAt(CIntPoint{150, 150});
    EXPECT_EQ(g_Runs, 0);
}

TEST_F(MenuTest, NearTheBottomThePullDownOpensAboveTheEntry) {
    // With the panel's top at 580 only 20 pixels remain below it on the 600-high screen, too few
    // for the pull-down to open underneath.
    Build(100, 580);
    ClickAt(Centre(m_File));
    ASSERT_EQ(m_Screen->GetFrontChild(), m_PullDown);
    EXPECT_EQ(m_PullDown->GetScreenRect().bottom, m_File->GetVisibleClip().top);
}

TEST_F(MenuTest, NearTheRightEdgeThePullDownStaysOnTheScreen) {
    // The bar's entry stands near the right edge; a wide pull-down opens leftwards instead of running off.
    Build(720, 100);
    // Its text plus the shortcut's name widens the whole pull-down, so starting from the entry at
    // x 720 it cannot fit to the right.
    auto* backward = new CJTextMenuItem(m_PullDown, CJString("Send Backward"), Command(), kKeyPageDown);
    m_PullDown->AddItem(backward);
    // The shortcut's name is part of what the entry shows, and of its width.
    ASSERT_STREQ(backward->GetTextChars(), "Send Backward (Page Down)");
    // The entry is at least as wide as its full text, shortcut name included.
    EXPECT_GE(backward->GetWidth(), backward->GetFont()->GetTextWidth(backward->GetText()));
    EXPECT_GE(m_PullDown->GetWidth(), backward->GetWidth());
    ClickAt(Centre(m_File));
    ASSERT_TRUE(m_PullDown->IsShownOnScreen());
    const CIntRect& shown = m_PullDown->GetScreenRect();
    EXPECT_LE(shown.right, 800);
    EXPECT_GE(shown.left, 0);
    // Only the horizontal position moves; the top still meets the entry's bottom.
    EXPECT_EQ(shown.top, m_File->GetScreenRect().bottom);
}

TEST_F(MenuTest, ClickingOutsideClosesTheChainAndIsNotPassedOn) {
    Build(100, 100);
    auto* below = AddToScreen<CRecordingWindow>(500, 400, 100, 100);
    // With presses taken, the window records drags, so its count shows whether a press reached it.
    below->m_TakesPresses = true;
    ClickAt(Centre(m_File));
    ASSERT_EQ(m_Screen->GetFrontChild(), m_PullDown);
    // This first outside press only closes the chain; the second, with no menu open, is expected
    // to reach the window below.
    ClickAt(CIntPoint{550, 450});
    EXPECT_EQ(below->m_Drags, 0);
    EXPECT_EQ(m_File->GetStoredSubMenu(), m_PullDown);
    EXPECT_EQ(g_Runs, 0);
    ClickAt(CIntPoint{550, 450});
    EXPECT_GE(below->m_Drags, 1);
}

TEST_F(MenuTest, KeysMoveChooseAndClose) {
    Build(100, 100);
    ClickAt(Centre(m_File));
    ASSERT_EQ(m_Screen->GetFrontChild(), m_PullDown);
    // Starts the arrow keys from a known entry rather than whichever the menu activated.
    m_PullDown->ActivateChild(m_Open);
    Type(kKeyDown);
    EXPECT_TRUE(m_Save->IsActive());
    Type(kKeyUp);
    EXPECT_TRUE(m_Open->IsActive());
    // Escape closes the chain without running the active entry.
    Type(kKeyEscape);
    EXPECT_EQ(m_File->GetStoredSubMenu(), m_PullDown);
    EXPECT_EQ(g_Runs, 0);
    ClickAt(Centre(m_File));
    m_PullDown->ActivateChild(m_Save);
    Type(kKeyEnter);
    EXPECT_EQ(g_Runs, 1);
    EXPECT_EQ(m_File->GetStoredSubMenu(), m_PullDown);
}

// Shows a window of its own over the panel and gives it the focus.
class COpenWindowCommand : public CCommand {
public:
    // Keeps the panel to add the new window to; m_Opened stays for the test to inspect.
    explicit COpenWindowCommand(CJWindow* panel) : m_Panel(panel) {}
    void Execute() override {
        m_Opened = new CRecordingWindow(m_Panel);
        m_Opened->SetPositionAndSize(150, 10, 100, 60);
        // Put on top and activated while the menu is still closing, so the test can check the menu
        // does not hand the focus back to the earlier field afterwards.
        m_Panel->AddChildOnTop(m_Opened, kPlaceNone, nullptr, 0, 0, kPlaceFlagNoGrow);
        m_Panel->ActivateChild(m_Opened);
    }
    CJWindow* m_Panel;
    CRecordingWindow* m_Opened = nullptr;
};

TEST_F(MenuTest, OnceTheMenusCloseTheKeysGoToTheWindowThatHadThemBefore) {
    Build(100, 100);
    auto* field = new CRecordingWindow(m_Panel);
    field->SetPositionAndSize(10, 60, 100, 20);
    m_Panel->AddChild(field, kPlaceNone, nullptr, 0, 0, kPlaceFlagNoGrow);
    ClickAt(Centre(field));
    ASSERT_TRUE(field->IsActive());
    const struct {
        const char* m_How;
        std::function<void()> m_Close;
    } cases[] = {
        {"a command chosen", [this] { ChooseOpen(); }},
        {"Escape", [this] { Type(kKeyEscape); }},
        {"a press outside the menus",
         [this] {
             ClickAt(CIntPoint{700, 500});
         }},
    };
    // Each way of closing runs in turn on the same pull-down; the field's keys are cleared so only
    // this round's Enter counts.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_How);
        ClickAt(Centre(m_File));
        ASSERT_EQ(m_Screen->GetFrontChild(), m_PullDown);
        c.m_Close();
        ASSERT_EQ(m_File->GetStoredSubMenu(), m_PullDown) << "the menus closed";
        field->m_Keys.clear();
        // Enter must reach the field, recorded as "\r", rather than reopen "File"; that shows the
        // focus went back where it was.
        Type(kKeyEnter);
        EXPECT_EQ(m_File->GetStoredSubMenu(), m_PullDown) << "Enter did not drop the menu down again";
        EXPECT_TRUE(field->IsActive());
        EXPECT_EQ(field->m_Keys, "\r");
    }
    // A command that opens a window and gives it the focus leaves the focus there.
    auto* open = new COpenWindowCommand(m_Panel);
    // As above, the old command is freed before the new one is stored.
    delete m_Open->m_Command;
    m_Open->m_Command = open;
    ClickAt(Centre(m_File));
    ChooseOpen();
    ASSERT_NE(open->m_Opened, nullptr);
    EXPECT_TRUE(open->m_Opened->IsActive());
    EXPECT_FALSE(field->IsActive());
}

TEST_F(MenuTest, ASubMenuThatDoesNotFitOpensOnTheLeftAndBottomAligned) {
    Build(100, 100);
    // Built with no command: its only job is to open the sub-menu below.
    auto* more = new CJTextMenuItem(m_PullDown, CJString("More"));
    m_PullDown->AddItem(more);
    auto* sub = new CJPullDownMenu(m_PullDown);
    for (const char* name : {"One", "Two", "Three", "Four", "Five", "Six"})
        sub->AddItem(new CJTextMenuItem(sub, CJString(name), Command()));
    more->SetSubMenu(sub, true);
    // Opened on the root near its bottom-right corner.
    m_Screen->AddChildOnTop(m_PullDown, kPlaceAt, nullptr, 800 - m_PullDown->GetWidth() - 5,
                            600 - m_PullDown->GetHeight() - 5, kPlaceFlagPixels);
    // Sets the state an opened menu leaves: no stored sub-menu, the pull-down marked as open.
    m_File->m_StoredSubMenu = nullptr;
    m_File->m_OpenSubMenu = m_PullDown;
    m_PullDown->SetOwnerEntry(m_File);
    more->Invoke();
    ASSERT_EQ(m_Screen->GetFrontChild(), sub);
    // The pull-down is as wide as its entries, so the clip's right edge minus that width is about
    // the pull-down's left edge, which the sub-menu's right side meets.
    EXPECT_EQ(sub->GetScreenRect().right, more->GetVisibleClip().right - m_PullDown->GetWidth())
        << "on the left side of the menu";
    EXPECT_LE(sub->GetScreenRect().right, m_PullDown->GetScreenRect().left);
    EXPECT_EQ(sub->GetScreenRect().bottom, more->GetVisibleClip().bottom) << "bottom-aligned with its entry";
    // Choosing in the sub-menu closes both menus.
    ClickAt(Centre(sub->GetFrontChild()));
    EXPECT_EQ(g_Runs, 1);
    EXPECT_EQ(more->GetStoredSubMenu(), sub);
    EXPECT_EQ(m_File->GetStoredSubMenu(), m_PullDown);
}

TEST_F(MenuTest, ShortcutKeysWorkWhileTheMenuIsClosed) {
    Build(100, 100);
    CSoundRecorder sounds;
    // Typed with no menu open; the shortcut alone runs Save.
    Type(kKeyF7);
    EXPECT_EQ(g_Runs, 1);
    EXPECT_EQ(m_File->GetStoredSubMenu(), m_PullDown) << "the menu did not open";
    EXPECT_NE(m_Screen->GetFrontChild(), m_PullDown);
    // A command that cannot run disables its entry, the key is refused with the error sound and consumed.
    g_CanRun = false;
    // Sent straight to the screen to see the key consumed even though nothing runs.
    m_Screen->KeyPressed(kKeyF7);
    EXPECT_EQ(g_Runs, 1);
    EXPECT_FALSE(m_Save->IsEnabled());
    ASSERT_FALSE(sounds.m_Sounds.empty());
    EXPECT_EQ(sounds.m_Sounds.back(), "Player Error.wav");
}

TEST_F(MenuTest, AChosenEntryWhoseCommandCannotRunStillClosesTheMenus) {
    Build(100, 100);
    ClickAt(Centre(m_File));
    g_CanRun = false;
    m_Open->Invoke();
    EXPECT_EQ(g_Runs, 0);
    EXPECT_EQ(m_File->GetStoredSubMenu(), m_PullDown);
}

TEST_F(MenuTest, SeparatorsAreNeverFirstOrDoubled) {
    auto* menu = new CJPullDownMenu(m_Screen);
    // A separator on an empty menu is dropped, and so is one straight after another, which leaves
    // one entry and one separator.
    menu->AddSeparator();
    EXPECT_FALSE(menu->HasChildren());
    menu->AddItem(new CJTextMenuItem(menu, CJString("Entry")));
    menu->AddSeparator();
    menu->AddSeparator();
    EXPECT_EQ(menu->CountChildren(), 2);
    // The separator was added last, so it is the back child.
    auto* separator = static_cast<CJMenuItem*>(menu->GetBackChild());
    EXPECT_TRUE(separator->IsSeparator());
    EXPECT_FALSE(separator->IsTabStop());
    EXPECT_FALSE(separator->IsEnabled());
    EXPECT_EQ(separator->GetWidth(), menu->GetFrontChild()->GetWidth());
    delete menu;
}

TEST_F(MenuTest, HoveringAnEntryActivatesItAndDrawsTheShade) {
    Build(100, 100);
    ClickAt(Centre(m_File));
    const CIntPoint save = Centre(m_Save);
    // The move is only handled once Step runs, which is what makes Save active and hovered.
    MoveMouse(save.x, save.y);
    Step();
    EXPECT_TRUE(m_Save->IsActive());
    EXPECT_TRUE(m_Save->IsHovered());
    // A light fill first, so both entries' pixels come from this draw only.
    m_Frame.Fill(CColor(200, 200, 200, 255));
    DrawScreen();
    // The hovered entry's background is darkened by the soft dark shade; the other entry's is not.
    const CIntRect& s = m_Save->GetScreenRect();
    const CIntRect& o = m_Open->GetScreenRect();
    // Compares the lowest byte of each pixel value: the hovered entry must be darker there than
    // the other.
    EXPECT_LT(Pixel((s.left + s.right) / 2, s.top + 1) & 0xFF, Pixel((o.left + o.right) / 2, o.top + 1) & 0xFF);
}

} // namespace

namespace {

// A window that paints its whole rectangle in one colour: what lies behind a menu.
class CBackdrop : public CJWindow {
public:
    using CJWindow::CJWindow;
    // Fills its whole rectangle, in its own coordinates, before drawing its children, so any child
    // pixel that lets the background through takes m_Colour.
    void Draw(CFrameInterface* frame) override {
        CIntRect all;
        all.Set(0, 0, GetWidth(), GetHeight());
        frame->FillRect(all, m_Colour);
        CJWindow::Draw(frame);
    }
    CColor m_Colour = CColor(0, 0, 0, 255);
};

// The pixels of a window's rectangle on the screen's frame.
std::vector<uint32_t> PixelsOf(CFrame& frame, CJWindow* window) {
    // Row by row, top to bottom, masked to the low 24 bits so the alpha byte never affects a
    // comparison.
    std::vector<uint32_t> pixels;
    const CIntRect& r = window->GetScreenRect();
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            pixels.push_back(frame.GetPixelValue(x, y) & 0xFFFFFF);
    return pixels;
}

std::unique_ptr<CSkinTheme> GlassTheme() {
    // A theme of the game's kind: dark windows drawn by the window border's fill.
    const std::string text = "CJWindowAlphaTheme\r\n{\r\n\tOptions=CAlphaSkinData\r\n\t{\r\n"
                             "\t\tWindow Border=CClassicSkinBorder\r\n\t\t{\r\n"
                             "\t\t\tBackground Color=14,22,46,255\r\n\t\t}\r\n\t}\r\n}\r\n";
    // Parses the text into an object; the dynamic_cast yields null unless it is a skin theme,
    // which the test asserts against.
    CObject* object = CreateObjectFromMemory(text.data(), text.size());
    return std::unique_ptr<CSkinTheme>(dynamic_cast<CSkinTheme*>(object));
}

TEST_F(MenuTest, PullDownsAndMessageBoxesOfASeeThroughWindowAreSolidInBothThemes) {
    std::unique_ptr<CSkinTheme> glass = GlassTheme();
    ASSERT_NE(glass, nullptr);
    // The same check runs under the classic theme and under the parsed one.
    for (CSkinTheme* theme : {static_cast<CSkinTheme*>(GetClassicTheme()), glass.get()}) {
        SCOPED_TRACE(theme->GetClassInfo()->GetName());
        auto* backdrop = AddToScreen<CBackdrop>(0, 0, 800, 600);
        // The level editor's window: see-through, so that the level shows; its menus and boxes must not be.
        auto* editor = new CRecordingWindow(backdrop);
        editor->SetTheme(theme);
        editor->SetTransparent(true);
        editor->SetPositionAndSize(0, 0, 800, 600);
        backdrop->AddChild(editor, kPlaceNone, nullptr, 0, 0, kPlaceFlagNoGrow);
        auto* bar = new CJMenuBar(editor);
        editor->AddChild(bar, kPlaceNone, nullptr, 0, 0, kPlaceFlagNoGrow);
        auto* file = new CJTextMenuItem(bar, CJString("&File"));
        bar->AddItem(file);
        bar->SetSize(300, file->GetRect().bottom + 2);
        auto* pullDown = new CJPullDownMenu(bar);
        pullDown->AddItem(new CJTextMenuItem(pullDown, CJString("Open"), Command()));
        pullDown->AddItem(new CJTextMenuItem(pullDown, CJString("Save Level As"), Command()));
        file->SetSubMenu(pullDown, false);
        ClickAt(Centre(file));
        ASSERT_TRUE(pullDown->IsShownOnScreen());
        // A modal box shown over the editor and then moved to (400, 300), so it lies over the
        // backdrop as well.
        auto* box = new CJMessageBox(editor, CJString("No Layer Select"), CJString("Make a layer editable first"));
        editor->ShowModal(box, kPlaceTopLeft);
        box->MoveTo(400, 300);
        Step();
        std::vector<uint32_t> menuOnBlack, boxOnBlack;
        // The first backdrop colour gives the reference pixels; every later colour must leave the
        // menu and the box exactly the same, so any see-through pixel would change with the
        // backdrop.
        for (const CColor& behind : {CColor(0, 0, 0, 255), CColor(255, 255, 255, 255), CColor(255, 0, 255, 255)}) {
            backdrop->m_Colour = behind;
            DrawScreen();
            const std::vector<uint32_t> menu = PixelsOf(m_Frame, pullDown);
            const std::vector<uint32_t> message = PixelsOf(m_Frame, box);
            if (menuOnBlack.empty()) {
                menuOnBlack = menu;
                boxOnBlack = message;
                continue;
            }
            EXPECT_EQ(menu, menuOnBlack) << "the level shows through the menu";
            EXPECT_EQ(message, boxOnBlack) << "the level shows through the message box";
        }
        // The box is deleted first, then the backdrop with the editor and its menus; Step lets the
        // screen settle before the next theme.
        delete box;
        delete backdrop;
        Step();
    }
}

} // namespace
