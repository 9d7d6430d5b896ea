// The scrap book keeps its scraps in the writable folder and writes them after every Add and Delete, so that a
// run that ends without closing the window loses nothing; an unreadable book opens empty and is kept aside. The
// clipboard view describes a copied selection, not its text copy.
#include "engine/files/WritePaths.h"
#include "engine/object/ObjectClipboard.h"
#include "engine/platform/Clipboard.h"
#include "engine/ui/JListBox.h"
#include "game/editor/ScrapBookWindow.h"
#include "game/editor/SelectedObjects.h"
#include "game/scenery/DecorationShape.h"
#include "tests/TestFolder.h"
#include "tests/engine/ui/ScreenFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

// Each test gets its own folder, and both write paths point at it while the test runs, so the book
// the window saves and the file ReadBack opens are the same. The clipboard is emptied on both
// sides so one test's copy cannot reach the next.
class ScrapBookTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        RedirectWrites(m_Folder.GetPath().c_str(), m_Folder.GetPath().c_str());
        PlatformEmptyClipboard();
    }
    void TearDown() override {
        PlatformEmptyClipboard();
        // The redirection is undone before the base teardown, the reverse of the order in SetUp.
        RedirectWrites(nullptr, nullptr);
        ScreenTest::TearDown();
    }

    // OpenScrapBook returns no window, so the screen's children are searched for it afterwards;
    // the result is null if no book was opened.
    CScrapBookWindow* OpenBook() {
        OpenScrapBook(m_Screen);
        return static_cast<CScrapBookWindow*>(FindBook());
    }
    // Walks from the front child through its siblings and stops at the first child that is a
    // CScrapBookWindow.
    CJWindow* FindBook() {
        for (CJWindow* child = m_Screen->GetFrontChild(); child != nullptr; child = child->GetNextSibling())
            if (dynamic_cast<CScrapBookWindow*>(child) != nullptr)
                return child;
        return nullptr;
    }
    // Loads the book file straight from disk, apart from any open window, so a test sees what was
    // written and not what the window holds in memory. The caller owns the result.
    std::unique_ptr<CScrapBookData> ReadBack() {
        return std::unique_ptr<CScrapBookData>(CScrapBookData::Load(m_Folder.Path(CScrapBookData::kFileName).c_str()));
    }

    CTestFolder m_Folder;
};

TEST_F(ScrapBookTest, EveryAddAndDeleteIsOnDiskAtOnce) {
    CScrapBookWindow* book = OpenBook();
    ASSERT_NE(book, nullptr);
    EXPECT_TRUE(IsScrapBookOpen());
    // The screen is scanned by hand below because FindBook stops at the first match and cannot
    // count duplicates.
    OpenScrapBook(m_Screen);
    int books = 0;
    for (CJWindow* child = m_Screen->GetFrontChild(); child != nullptr; child = child->GetNextSibling())
        books += dynamic_cast<CScrapBookWindow*>(child) != nullptr ? 1 : 0;
    EXPECT_EQ(books, 1) << "a second open does nothing";

    // The clipboard was emptied in SetUp, so this Add has nothing to take.
    book->Add();
    EXPECT_EQ(book->GetData()->GetCount(), 0) << "an empty clipboard adds nothing";

    GetTextClipboard()->SetText(CJString("first words"));
    book->Add();
    CSelectedObjects selection;
    selection.AddObject(kBackgroundLayer, new CDecorationShape);
    selection.AddObject(kBackgroundLayer, new CDecorationShape);
    GetObjectClipboard()->CopyObject(&selection);
    // Two scraps are now stored, text first and objects second. The newer one is expected at index
    // 0 both on disk and in the list.
    book->Add();
    {
        std::unique_ptr<CScrapBookData> disk = ReadBack();
        ASSERT_EQ(disk->GetCount(), 2) << "written without closing the window";
        EXPECT_TRUE(disk->GetScrap(0)->IsKindOf(CSelectedObjects::SGetClassInfo())) << "newest first";
        EXPECT_TRUE(disk->GetScrap(1)->IsKindOf(CStringWrappedInAnObject::SGetClassInfo()));
    }
    ASSERT_EQ(book->GetList()->GetRowCount(), 2);
    // A row is its number counted from 1, a tab, then the description. Two shapes give "2 Objects:
    // " followed by more text, so only the start is checked.
    EXPECT_EQ(std::string(book->GetList()->GetRowText(0).GetText()).rfind("1\t2 Objects: ", 0), 0u);
    EXPECT_EQ(std::string(book->GetList()->GetRowText(1).GetText()), "2\tfirst words\t");

    // Copy puts the selected scrap back on the clipboard and keeps it.
    book->GetList()->SelectByData(1, true);
    book->Copy();
    CJString text;
    ASSERT_TRUE(GetTextClipboard()->GetText(text));
    EXPECT_EQ(std::string(text.GetText()), "first words");
    EXPECT_EQ(book->GetData()->GetCount(), 2);

    // Row data 0 is the objects scrap, so after the delete only the text scrap is left.
    book->GetList()->SelectByData(0, true);
    book->Delete();
    EXPECT_EQ(ReadBack()->GetCount(), 1) << "the delete is on disk at once";

    book->Close();
    EXPECT_FALSE(IsScrapBookOpen());
    // The next run's book starts with what the last one held.
    CScrapBookWindow* again = OpenBook();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetData()->GetCount(), 1);
    again->Close();
}

TEST_F(ScrapBookTest, AnUnreadableBookOpensEmptyAndIsKeptAside) {
    // The content names a class that does not exist and never closes its braces, so loading it
    // must fail.
    m_Folder.WriteFile(CScrapBookData::kFileName, "CScrapBookData\n{\nScraps = CNoSuchThing\n{\n");
    CScrapBookWindow* book = OpenBook();
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(book->GetData()->GetCount(), 0);
    EXPECT_FALSE(book->GetLoadError().IsEmpty());
    EXPECT_NE(std::string(book->GetLoadError().GetText()).find(CScrapBookData::kFileName), std::string::npos);
    // The bad file is kept under its own name with ".unreadable" added, so the next save cannot
    // overwrite it.
    EXPECT_TRUE(std::filesystem::exists(m_Folder.Path(std::string(CScrapBookData::kFileName) + ".unreadable")));
    book->Close();
}

TEST_F(ScrapBookTest, TheDescriptionIsTheCopiedObjectsNotItsTextCopy) {
    // Nothing is on the clipboard yet, so the description is empty.
    EXPECT_TRUE(GetClipboardDescription().IsEmpty());
    CSelectedObjects selection;
    for (int i = 0; i < 3; ++i)
        selection.AddObject(kBrickLayer, new CDecorationShape);
    GetObjectClipboard()->CopyObject(&selection);
    const std::string description(GetClipboardDescription().GetText());
    EXPECT_EQ(description.rfind("3 Objects: ", 0), 0u) << description;
    // Three shapes give a count prefix, and the description is cut short with a trailing "...".
    EXPECT_EQ(description.substr(description.size() - 3), "...");
    GetTextClipboard()->SetText(CJString("from elsewhere"));
    // New text on the clipboard replaces the object copy, and the description becomes the text
    // itself.
    EXPECT_EQ(std::string(GetClipboardDescription().GetText()), "from elsewhere");
}

} // namespace
