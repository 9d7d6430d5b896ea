// The asset browsers over two small lists of the test's own (sheets that refer to pictures): the backward and
// forward dependency walks and their rows, the stepped search that lets frames run between its steps, and the
// image browser's cells, folder entries and paced loading against a clock the test moves.
#include "engine/editors/AssetDependencyBrowserWindow.h"
#include "engine/editors/AssetDependencyFinder.h"
#include "engine/editors/ImageBrowser.h"
#include "engine/editors/ImageBrowserFrameWindow.h"
#include "engine/editors/ListBrowserWindow.h"
#include "engine/editors/NewFileDialog.h"
#include "engine/files/DirectoryTree.h"
#include "engine/files/FileListList.h"
#include "engine/files/ObjectFileArray.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/Diagnostics.h"
#include "engine/object/ListProperty.h"
#include "engine/object/NumericProperties.h"
#include "engine/object/Property.h"
#include "engine/platform/MessageBox.h"
#include "engine/ui/JButton.h"
#include "engine/ui/JComboBox.h"
#include "engine/ui/JEdit.h"
#include "engine/ui/JListBox.h"
#include "engine/ui/JStatic.h"
#include "tests/engine/ui/ScreenFixture.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

class CBrowserTestPicture : public CObject {
public:
    CBrowserTestPicture() { ConstructPropertyMembers(SGetClassInfo()); }
    ~CBrowserTestPicture() override { DestroyPropertyMembers(SGetClassInfo()); }
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    int32_t m_Width = 10;
};

class CBrowserTestSheet : public CObject {
public:
    CBrowserTestSheet() { ConstructPropertyMembers(SGetClassInfo()); }
    ~CBrowserTestSheet() override { DestroyPropertyMembers(SGetClassInfo()); }
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    int32_t m_Look = 0;
    int32_t m_Shadow = 0;
};

namespace {

// A picture of the picture's width and 20 pixels high.
class CTestPictureBridge : public CImageBrowserItemBridge {
public:
    explicit CTestPictureBridge(int width) : CImageBrowserItemBridge(nullptr, -1), m_Width(width) {}
    void Draw(CFrameInterface*, const CIntPoint&) override {}
    void Update(float) override {}
    void GetBounds(CIntRect& rect) override { rect.Set(0, 0, m_Width, 20); }

private:
    int m_Width;
};

struct CTestExtension {
    static const char* GetFileExtensions() { return "Object.txt"; }
};

class CTestPictureList : public CObjectArrayTemplate<CBrowserTestPicture, CTestExtension> {
public:
    using CObjectArrayTemplate::CObjectArrayTemplate;
    bool HasBrowserItems() override { return true; }
    CImageBrowserItemBridge* CreateBrowserItem(int index) override {
        ++m_BridgesMade;
        const int width = static_cast<CBrowserTestPicture*>(GetAt(index))->m_Width;
        // A picture whose pixels cannot be read: the reader reports it as the frame readers do.
        if (width == kUnreadableWidth) {
            FatalDataError("Error loading a frame", "The picture's rows end early");
            return nullptr;
        }
        return new CTestPictureBridge(width);
    }
    static constexpr int kUnreadableWidth = 999;
    int m_BridgesMade = 0;
};

using CTestSheetList = CObjectArrayTemplate<CBrowserTestSheet, CTestExtension>;

CTestPictureList* GetPictures() {
    static CTestPictureList list("Browser Pictures", "Pictures");
    return &list;
}

CTestSheetList* GetSheets() {
    static CTestSheetList list("Browser Sheets", "Sheets");
    return &list;
}

void RegisterPicture() {
    CBrowserTestPicture::SGetClassInfo()->AddProperty(
        new CIntProperty("Width", PROPERTY_MEMBER(CBrowserTestPicture, m_Width), kPropertyNormal, 4, nullptr, 0, 0));
}

void RegisterSheet() {
    CBrowserTestSheet::SGetClassInfo()->AddProperty(
        new CListProperty("Look", PROPERTY_MEMBER(CBrowserTestSheet, m_Look), GetPictures()));
    CBrowserTestSheet::SGetClassInfo()->AddProperty(
        new CListProperty("Shadow", PROPERTY_MEMBER(CBrowserTestSheet, m_Shadow), GetPictures()));
}

} // namespace

IMPLEMENT_CLASS_INFO(CBrowserTestPicture, nullptr, 0.0f, false, RegisterPicture);
IMPLEMENT_CLASS_INFO(CBrowserTestSheet, nullptr, 0.0f, false, RegisterSheet);

namespace {

uint64_t g_Now = 0;
uint64_t g_Tick = 0;
// Each read of the clock moves it on by the tick, so that a load "takes" one tick.
uint64_t TestClock() {
    const uint64_t now = g_Now;
    g_Now += g_Tick;
    return now;
}

class AssetBrowsersTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        m_Root =
            std::filesystem::temp_directory_path() / ("asset-browsers-test-" + std::to_string(getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(m_Root);
        // Pictures: "!None" (item 0), "Blue", "Red", and "Stone/Grey" in a sub-folder.
        Put("Pictures/-!None.Object.txt", Picture(10));
        Put("Pictures/Blue.Object.txt", Picture(10));
        Put("Pictures/Red.Object.txt", Picture(120));
        Put("Pictures/Stone/Grey.Object.txt", Picture(30));
        // Sheets: "Door" (Blue and none) in a sub-folder, "Wall" (Red twice).
        Put("Sheets/Doors/Door.Object.txt", Sheet(1, 0));
        Put("Sheets/Wall.Object.txt", Sheet(2, 2));
        SetDataFolder(m_Root.c_str());
        GetPictures()->Declare(nullptr, "Pictures", 0);
        GetSheets()->Declare(nullptr, "Sheets", 0);
        g_Now = 5000;
        g_Tick = 0;
        CImageBrowser::SetClock(TestClock);
    }
    void TearDown() override {
        CImageBrowser::SetClock(nullptr);
        GetPictures()->DeleteAllEntries();
        GetSheets()->DeleteAllEntries();
        SetDataFolder(".");
        std::filesystem::remove_all(m_Root);
        ScreenTest::TearDown();
    }
    static std::string Picture(int width) {
        return "CBrowserTestPicture\r\n{\r\n\tWidth=" + std::to_string(width) + "\r\n}\r\n";
    }
    static std::string Sheet(int look, int shadow) {
        const char* names[] = {"!None", "Blue", "Red"};
        return std::string("CBrowserTestSheet\r\n{\r\n\tLook=") + names[look] + "\r\n\tShadow=" + names[shadow] +
               "\r\n}\r\n";
    }
    void Put(const std::string& name, const std::string& bytes) const {
        std::filesystem::create_directories((m_Root / name).parent_path());
        std::ofstream(m_Root / name, std::ios::binary) << bytes;
    }
    int Picture(const char* name) { return GetPictures()->Find(name); }
    int SheetIndex(const char* name) { return GetSheets()->Find(name); }
    // A grid of that size at the screen's corner over the pictures' list and tree, still empty.
    CImageBrowser* AddPictureGrid(int width, int height) {
        auto* grid = new CImageBrowser(m_Screen);
        grid->SetPositionAndSize(0, 0, width, height);
        m_Screen->AddChild(grid, kPlaceNone, nullptr, 0, 0, kPlaceFlagNoGrow);
        grid->SetList(GetPictures());
        grid->SetTree(GetPictures()->GetTree());
        return grid;
    }

    std::filesystem::path m_Root;
};

TEST_F(AssetBrowsersTest, FindersListWhoRefersToAnItemAndWhatAnItemRefersTo) {
    const int red = Picture("Red");
    const int blue = Picture("Blue");
    ASSERT_GE(red, 0);
    ASSERT_GE(blue, 0);
    ASSERT_GE(SheetIndex("Wall"), 0);

    // Two properties of one sheet refer to Red: two rows, one per property.
    CAssetDependencyFinder backward;
    backward.Search(GetPictures(), red);
    ASSERT_EQ(backward.m_Rows.size(), 2u);
    EXPECT_STREQ(backward.m_Rows[0].GetText(), "Browser Sheets\tWall\tLook\tWall");
    EXPECT_STREQ(backward.m_Rows[1].GetText(), "Browser Sheets\tWall\tShadow\tWall");
    EXPECT_EQ(backward.m_Results[0].m_List, GetSheets());
    EXPECT_EQ(backward.m_Results[0].m_Index, SheetIndex("Wall"));

    // Blue is used by the door in its sub-folder: its file name and its path differ.
    backward.Search(GetPictures(), blue);
    ASSERT_EQ(backward.m_Rows.size(), 1u);
    EXPECT_STREQ(backward.m_Rows[0].GetText(), "Browser Sheets\tDoor\tLook\tDoors/Door");

    // Nobody uses the grey stone.
    backward.Search(GetPictures(), Picture("Stone/Grey"));
    EXPECT_TRUE(backward.m_Rows.empty());

    // Forward: the door refers to Blue; its shadow left at "!None" is no reference.
    CAssetForwardDependencyFinder forward;
    forward.Search(GetSheets()->GetAt(SheetIndex("Doors/Door")));
    ASSERT_EQ(forward.m_Rows.size(), 1u);
    EXPECT_STREQ(forward.m_Rows[0].GetText(), "Browser Pictures\tBlue\tLook\tBlue");
    EXPECT_EQ(forward.m_Results[0].m_Index, blue);
    forward.Search(GetSheets()->GetAt(SheetIndex("Wall")));
    EXPECT_EQ(forward.m_Rows.size(), 2u);
}

TEST_F(AssetBrowsersTest, SteppedSearchYieldsBetweenItemsAndFindsTheSame) {
    CAssetDependencyFinder whole;
    whole.Search(GetPictures(), Picture("Red"));
    CAssetDependencyFinder stepped;
    stepped.Start(GetPictures(), Picture("Red"));
    int steps = 0;
    while (stepped.Step(0)) {
        ++steps;
        EXPECT_LE(stepped.GetProgress(), 1.0f);
    }
    EXPECT_FALSE(stepped.IsSearching());
    // One item per step with no time to spare: more steps than there are lists.
    EXPECT_GT(steps, 2);
    ASSERT_EQ(stepped.m_Rows.size(), whole.m_Rows.size());
    for (size_t i = 0; i < whole.m_Rows.size(); ++i)
        EXPECT_STREQ(stepped.m_Rows[i].GetText(), whole.m_Rows[i].GetText());
}

TEST_F(AssetBrowsersTest, DependencyBrowserSearchesBetweenFramesAndJumpsToAResult) {
    auto* browser = new CAssetDependencyBrowserWindow(m_Screen);
    m_Screen->AddChild(browser, kPlaceNone);
    browser->ShowItem(GetPictures(), Picture("Red"));
    EXPECT_TRUE(browser->IsSearching());
    for (int i = 0; i < 200 && browser->IsSearching(); ++i)
        Step();
    EXPECT_FALSE(browser->IsSearching());
    EXPECT_EQ(browser->GetReferrerList()->GetRowCount(), 2);
    // The status line counts them, one in the singular.
    const struct {
        const char* m_Picture;
        const char* m_Status;
    } counts[] = {{"Red", "2 referrers"}, {"Blue", "1 referrer"}, {"Stone/Grey", "0 referrers"}};
    for (const auto& count : counts) {
        browser->ShowItem(GetPictures(), Picture(count.m_Picture));
        for (int i = 0; i < 200 && browser->IsSearching(); ++i)
            Step();
        EXPECT_STREQ(browser->GetProgressLine()->GetTextChars(), count.m_Status) << count.m_Picture;
    }
    browser->ShowItem(GetPictures(), Picture("Red"));
    for (int i = 0; i < 200 && browser->IsSearching(); ++i)
        Step();
    // A referrer row shows that sheet: what it refers to (Red twice) becomes the reference list.
    browser->GetReferrerList()->Select(0, true);
    browser->OnChildNotify(browser->GetReferrerList(), kNotifyUsed);
    EXPECT_EQ(browser->GetItemList()->GetSelectedData(), SheetIndex("Wall"));
    EXPECT_EQ(browser->GetReferenceList()->GetRowCount(), 2);
    // The same through the pointer: a click on the referrer row, then a double click on it.
    browser->SelectListAndItem(GetFileListList().IndexOfArray(GetPictures()), Picture("Red"));
    for (int i = 0; i < 200 && browser->IsSearching(); ++i)
        Step();
    ASSERT_EQ(browser->GetReferrerList()->GetRowCount(), 2);
    const CIntRect& rows = browser->GetReferrerList()->GetScreenRect();
    Click(rows.left + 20, rows.top + 5);
    EXPECT_EQ(browser->GetReferrerList()->GetSelectedRow(), 0);
    GetMouse().SetDoubleClickBits(1);
    Step();
    EXPECT_EQ(browser->GetItemList()->GetSelectedData(), SheetIndex("Wall"));
    browser->RequestClose();
    Step();
}

TEST_F(AssetBrowsersTest, ImageBrowserCellsAndFolderEntries) {
    CImageBrowser* grid = AddPictureGrid(300, 400);
    CVirtualTree* tree = GetPictures()->GetTree();
    grid->AddFolderEntries(tree, tree->GetRoot());
    grid->AddItems(tree, tree->GetRoot(), false);
    // The root has no "Parent Folder"; the sub-folder comes before the three files.
    ASSERT_EQ(grid->GetCount(), 4);
    EXPECT_TRUE(grid->GetRecord(0).m_Folder);
    for (int i = 1; i < 4; ++i)
        EXPECT_TRUE(grid->GetRecord(i).m_NotLoaded) << i;
    grid->LoadAll();
    EXPECT_FALSE(grid->HasUnloaded());
    // A 10-pixel picture gets an 84-pixel cell; a 120-pixel one 124.
    int narrow = -1;
    int wide = -1;
    for (int i = 1; i < 4; ++i) {
        const int item = grid->GetRecord(i).m_Item;
        if (item == Picture("Blue"))
            narrow = i;
        if (item == Picture("Red"))
            wide = i;
    }
    ASSERT_GE(narrow, 0);
    ASSERT_GE(wide, 0);
    grid->Arrange();
    EXPECT_EQ(grid->GetRecord(narrow).m_Cell.Width(), 84);
    EXPECT_EQ(grid->GetRecord(wide).m_Cell.Width(), 124);
    // Cells of one row share its bottom edge.
    for (int i = 1; i < grid->GetCount(); ++i)
        if (grid->GetRecord(i).m_Cell.top == grid->GetRecord(0).m_Cell.top)
            EXPECT_EQ(grid->GetRecord(i).m_Cell.bottom, grid->GetRecord(0).m_Cell.bottom) << i;

    // Inside the sub-folder: a "Parent Folder" entry standing for the root, then its one file.
    const int stone = tree->GetParent(Picture("Stone/Grey"));
    grid->Clear();
    grid->AddFolderEntries(tree, stone);
    grid->AddItems(tree, stone, false);
    ASSERT_EQ(grid->GetCount(), 2);
    EXPECT_TRUE(grid->GetRecord(0).m_Folder);
    EXPECT_EQ(grid->GetRecord(0).m_Item, tree->GetRoot());
    EXPECT_STREQ(grid->GetCurrentFolderPath().GetText(), tree->GetNodePath(stone).GetText());

    // Right on the last cell and Left on the first change nothing.
    grid->Select(1);
    grid->KeyPressed(kKeyRight);
    EXPECT_EQ(grid->GetSelected(), 1);
    grid->Select(0);
    grid->KeyPressed(kKeyLeft);
    EXPECT_EQ(grid->GetSelected(), 0);
    m_Screen->RemoveChild(grid);
    delete grid;
}

TEST_F(AssetBrowsersTest, ImageBrowserLoadsOneItemPerDueTimePacedByTheLastLoad) {
    CImageBrowser* grid = AddPictureGrid(300, 400);
    CVirtualTree* tree = GetPictures()->GetTree();
    grid->AddItems(tree, tree->GetRoot(), false);
    ASSERT_EQ(grid->GetCount(), 3);
    // The first load waits 1.5 s after the placeholders appear.
    EXPECT_EQ(grid->GetNextLoadTime(), 5000u + 1500u);
    auto loaded = [grid] {
        int count = 0;
        for (int i = 0; i < grid->GetCount(); ++i)
            count += grid->GetRecord(i).m_NotLoaded ? 0 : 1;
        return count;
    };
    g_Now = 6499;
    grid->Update(0.016f);
    EXPECT_EQ(loaded(), 0);
    // Due: one item per update, however late it is.
    g_Now = 9000;
    g_Tick = 6;
    grid->Update(0.016f);
    EXPECT_EQ(loaded(), 1);

    // The pause after a load is twice its time, at most ten seconds.
    struct CCase {
        uint64_t m_Took;
        uint64_t m_Pause;
    };
    const CCase cases[] = {{6, 12}, {0, 0}, {4999, 9998}, {5001, 10000}, {60000, 10000}};
    for (const CCase& test : cases) {
        SCOPED_TRACE(test.m_Took);
        g_Now = 20000;
        g_Tick = test.m_Took;
        grid->LoadItem(2);
        const uint64_t end = 20000 + test.m_Took;
        EXPECT_EQ(grid->GetNextLoadTime(), std::max<uint64_t>(1, end + test.m_Pause));
    }

    // Items whose objects are loaded show at once; with auto load off the others wait until asked, and turning
    // it on schedules a load at once.
    g_Tick = 0;
    grid->Clear();
    grid->AddItems(tree, tree->GetRoot(), false);
    grid->SetAutoLoad(false);
    EXPECT_EQ(grid->GetNextLoadTime(), 0u);
    const int before = loaded();
    ASSERT_LT(before, grid->GetCount());
    g_Now = 100000;
    grid->Update(0.016f);
    grid->Update(0.016f);
    EXPECT_EQ(loaded(), before);
    grid->SetAutoLoad(true);
    grid->Update(0.016f);
    EXPECT_EQ(loaded(), before + 1);
    // Selecting a placeholder loads it at once.
    for (int i = 0; i < grid->GetCount(); ++i)
        if (grid->GetRecord(i).m_NotLoaded) {
            grid->Select(i);
            EXPECT_FALSE(grid->GetRecord(i).m_NotLoaded);
            break;
        }
    m_Screen->RemoveChild(grid);
    delete grid;
}

} // namespace

namespace {

TEST_F(AssetBrowsersTest, ABrokenPictureShowsAPlaceholderAndTheOthersGoOn) {
    Put("Pictures/Bad/Broken.Object.txt", "CBrowserTestPicture\r\n{\r\n\tWidth=\r\n");
    Put("Pictures/Bad/Good.Object.txt", Picture(40));
    GetPictures()->Declare(nullptr, "Pictures", 0);
    CImageBrowser* grid = AddPictureGrid(300, 400);
    CVirtualTree* tree = GetPictures()->GetTree();
    const int bad = tree->GetParent(Picture("Bad/Good"));
    grid->AddItems(tree, bad, false);
    ASSERT_EQ(grid->GetCount(), 2);
    grid->LoadAll();
    EXPECT_FALSE(grid->HasUnloaded());
    for (int i = 0; i < grid->GetCount(); ++i)
        EXPECT_NE(grid->GetRecord(i).m_Bridge, nullptr) << i;
    // Drawing the cells, the broken one among them, is safe.
    Step();
    m_Screen->RemoveChild(grid);
    delete grid;
}

} // namespace

namespace {

TEST_F(AssetBrowsersTest, ListBrowserDuplicatesAnItemIntoItsFolder) {
    SetGameFeatureQuery([](const char*) { return true; });
    auto* browser = new CListBrowserWindow(m_Screen);
    m_Screen->AddChild(browser, kPlaceNone);
    const int sheets = GetFileListList().IndexOfArray(GetSheets());
    ASSERT_GE(sheets, 0);
    browser->GetListChooser()->SelectByData(sheets, false);
    EXPECT_EQ(browser->GetChosenList(), GetSheets());
    EXPECT_TRUE(browser->GetEditButton()->IsEnabled());
    EXPECT_TRUE(browser->GetDuplicateButton()->IsEnabled());
    const int door = SheetIndex("Doors/Door");
    browser->GetItemList()->SelectByData(door, true);
    browser->GetDuplicateButton()->Click();
    CNewFileDialog* dialog = browser->GetNewAssetRequest().GetDialog();
    ASSERT_NE(dialog, nullptr);
    // The copy goes beside the item it copies.
    EXPECT_STREQ(dialog->GetLocationEdit()->GetTextChars(), "Doors");
    dialog->GetNameEdit()->SetText(CJString("Gate"));
    dialog->GetSaveButton()->Click();
    Step();
    EXPECT_TRUE(std::filesystem::exists(m_Root / "Sheets/Doors/Gate.Object.txt"));
    const int gate = SheetIndex("Doors/Gate");
    ASSERT_GE(gate, 0);
    EXPECT_EQ(browser->GetItemList()->GetSelectedData(), gate);
    // The copy refers to what the door refers to.
    EXPECT_EQ(GetSheets()->GetAt(gate)->m_Look, GetSheets()->GetAt(door)->m_Look);
    browser->RequestClose();
    Step();
    SetGameFeatureQuery(nullptr);
}

} // namespace

namespace {

int g_BoxesShown = 0;
bool CountBox(const char*, const char*) {
    ++g_BoxesShown;
    return true;
}

TEST_F(AssetBrowsersTest, BrokenPicturesShowNoBoxButOneLogLineEachAndBrokenInTheirCells) {
    Put("Pictures/Bad/Unparsable.Object.txt", "CBrowserTestPicture\r\n{\r\n\tWidth=\r\n");
    Put("Pictures/Bad/Unreadable.Object.txt", Picture(CTestPictureList::kUnreadableWidth));
    Put("Pictures/Bad/Unreadable2.Object.txt", Picture(CTestPictureList::kUnreadableWidth));
    Put("Pictures/Bad/Good.Object.txt", Picture(40));
    GetPictures()->Declare(nullptr, "Pictures", 0);
    PlatformMessageBoxHooks hooks;
    hooks.showMessageBox = CountBox;
    SetPlatformMessageBoxHooks(hooks);
    g_BoxesShown = 0;
    CImageBrowser* grid = AddPictureGrid(300, 400);
    CVirtualTree* tree = GetPictures()->GetTree();
    grid->AddItems(tree, tree->GetParent(Picture("Bad/Good")), false);
    ASSERT_EQ(grid->GetCount(), 4);
    ::testing::internal::CaptureStderr();
    grid->LoadAll();
    grid->LoadAll();
    const std::string log = ::testing::internal::GetCapturedStderr();
    SetPlatformMessageBoxHooks(PlatformMessageBoxHooks());
    EXPECT_EQ(g_BoxesShown, 0) << log;
    int lines = 0;
    for (size_t at = 0; (at = log.find("The image browser could not load", at)) != std::string::npos; ++at)
        ++lines;
    EXPECT_EQ(lines, 3) << log;
    EXPECT_NE(log.find("\"Bad/Unreadable\": Error loading a frame: The picture's rows end early"), std::string::npos)
        << log;
    int broken = 0;
    for (int i = 0; i < grid->GetCount(); ++i) {
        auto* text = dynamic_cast<CTextImageBrowserItemBridge*>(grid->GetRecord(i).m_Bridge);
        broken += text != nullptr && text->GetText().Compare(CJString("Broken")) == 0;
    }
    EXPECT_EQ(broken, 3);
    // Outside the browser a reader's report still shows its box.
    SetPlatformMessageBoxHooks(hooks);
    FatalDataError("Error loading a frame", "elsewhere");
    SetPlatformMessageBoxHooks(PlatformMessageBoxHooks());
    EXPECT_EQ(g_BoxesShown, 1);
    m_Screen->RemoveChild(grid);
    delete grid;
}

} // namespace

namespace {

TEST_F(AssetBrowsersTest, ACaptionIsCentredOnItsCell) {
    CImageBrowser* grid = AddPictureGrid(400, 300);
    CVirtualTree* tree = GetPictures()->GetTree();
    grid->AddItems(tree, tree->GetRoot(), false);
    grid->LoadAll();
    grid->Arrange();
    MoveMouse(790, 590);
    Step();
    DrawScreen();
    // "Red" has a picture 120 wide: its caption is much narrower than its cell.
    int red = -1;
    for (int i = 0; i < grid->GetCount(); ++i)
        if (grid->GetRecord(i).m_Item == Picture("Red"))
            red = i;
    ASSERT_GE(red, 0);
    const CIntRect cell = grid->GetRecord(red).m_Cell;
    const CIntRect client = grid->GetScreenRect();
    const int height = GetUiTestFont()->GetHeightScaled();
    const int background =
        static_cast<int>(Pixel(client.left + cell.left + cell.Width() / 2, client.top + cell.top + 3));
    int first = 100000;
    int last = -1;
    // Inside the cell only, less its bevel: a caption centred on the cell's edge shows only its right half there.
    for (int x = client.left + cell.left + 3; x < client.left + cell.right - 3; ++x)
        for (int y = client.top + cell.bottom - height - 2; y < client.top + cell.bottom - 2; ++y)
            if (static_cast<int>(Pixel(x, y)) != background) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
    ASSERT_GE(last, first) << "the caption is drawn";
    const int middle = client.left + cell.left + cell.Width() / 2;
    EXPECT_NEAR((first + last) / 2, middle, 4) << "caption from " << first << " to " << last;
    EXPECT_GT(first, client.left + cell.left + 10) << "the whole caption lies in its cell";
    m_Screen->RemoveChild(grid);
    delete grid;
}

} // namespace

namespace {

// The selected cell's highlight lies behind its picture and stops above its caption, which reads on the grid's
// background as every caption does: the ".." of the parent folder and a folder's name were half lost on it.
TEST_F(AssetBrowsersTest, TheSelectedCellsHighlightLeavesItsCaptionOnTheGridsBackground) {
    CImageBrowser* grid = AddPictureGrid(400, 300);
    CVirtualTree* tree = GetPictures()->GetTree();
    grid->AddFolderEntries(tree, tree->GetParent(Picture("Stone/Grey")));
    ASSERT_GE(grid->GetCount(), 1);
    ASSERT_STREQ(grid->GetRecord(0).m_Caption.GetText(), "..");
    grid->Select(0);
    grid->Arrange();
    MoveMouse(790, 590);
    Step();
    DrawScreen();
    const CIntRect cell = grid->GetRecord(0).m_Cell;
    const CIntRect client = grid->GetScreenRect();
    const uint32_t highlight = grid->GetHighlightColor().Get32BitValue() & 0xFFFFFF;
    const int captionTop = CImageBrowser::CaptionTop(grid->GetRecord(0), *GetUiTestFont());
    int behindPicture = 0;
    int behindCaption = 0;
    for (int x = client.left + cell.left; x < client.left + cell.right; ++x)
        for (int y = client.top + cell.top; y < client.top + cell.bottom; ++y)
            if (Pixel(x, y) == highlight)
                ++(y < client.top + captionTop ? behindPicture : behindCaption);
    EXPECT_GT(behindPicture, 0) << "the cell shows it is selected";
    EXPECT_EQ(behindCaption, 0) << "the caption stands on the grid's background";
    m_Screen->RemoveChild(grid);
    delete grid;
}

TEST_F(AssetBrowsersTest, AFolderListPoppedUpKeepsItsWidthWhenTheBrowserOpensAgain) {
    auto open = [this] {
        auto* browser =
            new CImageBrowserFrameWindow(m_Screen, CJString("Image Browser"), 0, nullptr, nullptr, GetPictures());
        m_Screen->AddChild(browser, kPlaceNone);
        Step();
        return browser;
    };
    CImageBrowserFrameWindow* browser = open();
    const int column = browser->GetFolderList()->GetWidth();
    ASSERT_GT(column, 50);
    browser->GetPopupToggle()->Click();
    Step();
    const int popped = browser->GetFolderList()->GetWidth();
    EXPECT_EQ(popped, column);
    const int gridTop = browser->GetGrid()->GetY();
    delete browser;
    // Opened again with the tree popped up, as the settings say: the same usable list, not a sliver.
    browser = open();
    EXPECT_EQ(browser->GetFolderList()->GetWidth(), popped);
    EXPECT_EQ(browser->GetGrid()->GetY(), gridTop);
    EXPECT_EQ(browser->GetFolderList()->GetHeight(), browser->GetPopupToggle()->GetHeight());
    delete browser;
}

} // namespace
