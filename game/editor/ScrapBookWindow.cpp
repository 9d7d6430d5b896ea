// The clipboard view, the scrap book window and the scrap book's data file.
#include "game/editor/ScrapBookWindow.h"

#include "engine/files/File.h"
#include "engine/files/Localization.h"
#include "engine/files/WritePaths.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/Command.h"
#include "engine/object/Diagnostics.h"
#include "engine/object/ObjectClipboard.h"
#include "engine/object/PObjectProperty.h"
#include "engine/shapes/Font.h"
#include "engine/ui/JButton.h"
#include "engine/ui/JHeader.h"
#include "engine/ui/JListBox.h"

#include <cstdio>
#include <string>

namespace {

// The one open window of each kind: constructors set these, destructors clear them only if they
// still point at that window, and the entry points use them to refuse a second window.
CClipboardViewWindow* g_ClipboardView = nullptr;
CScrapBookWindow* g_ScrapBook = nullptr;

const char* const kClipboardTitle = "Clipboard";
const char* const kScrapBookSection = "Scrap Book Window";
CLocalizedString s_ScrapBookTitle("Scrap Book");
CLocalizedString s_ContentsColumn("Contents");
CLocalizedString s_CommentColumn("Comment");
CLocalizedString s_NameColumn("Name");
CLocalizedString s_Add("Add");
CLocalizedString s_Delete("Delete");
CLocalizedString s_Copy("Copy");
CLocalizedString s_AddTip("Add the current contents of the clipboard to the scrap book");
CLocalizedString s_DeleteTip("Delete the selected item from the scrap book");
CLocalizedString s_CopyTip("Copy the selected scrap to the clipboard (or just double click on item)");

// Registers "Scraps" as an array property of object pointers over m_pScrapObjects; InsertFirst and
// DeleteScrap grow and shrink the array through this property rather than directly.
void RegisterScrapBookData() {
    using C = CScrapBookData;
    C::SGetClassInfo()->AddProperty(new CPropertyArrayProperty(
        "Scraps", PROPERTY_ARRAY_MEMBER(C, m_pScrapObjects), true,
        new CPObjectProperty("Scrap", 0, sizeof(CObject*), 0, CObject::SGetClassInfo(), kPropertyNormal, nullptr),
        kPropertyNormal, nullptr));
}

// The property is found by name on each call.
const CPropertyArrayProperty* ScrapsProperty() {
    return static_cast<const CPropertyArrayProperty*>(CScrapBookData::SGetClassInfo()->FindProperty("Scraps"));
}

// Where the book is read: the copy the game wrote, or, while writes stay in the game's folder, that folder's file.
std::string ScrapBookReadPath() {
    // Only the read path changes with redirection; SaveData always writes to GetWritePath.
    if (AreWritesRedirected())
        return FindWrittenCopy(CScrapBookData::kFileName);
    return GetWritePath(CScrapBookData::kFileName);
}

// The gaps of both windows: two fifths of the font's line height.
int WindowMargin(CJWindow* window) {
    // Without a font the height is taken as 10, giving a margin of 4; the division comes first, so
    // a height of 16 gives 3 * 2 = 6.
    CFont* font = window->GetFont();
    const int height = font != nullptr ? font->GetLineHeight() : 10;
    return (height / 5) * 2;
}

// One line of a description: a scrap that is a long text shows its first line.
CJString FirstLine(const CJString& text) {
    // Only the text before the first CR or LF is kept: "abc\r\ndef" gives "abc", and a text
    // without line breaks comes back whole.
    CJString line(text);
    for (int i = 0; i < line.GetLength(); ++i) {
        const unsigned int c = line.GetAt(i);
        if (c == '\r' || c == '\n')
            return line.Left(i);
    }
    return line;
}

} // namespace

IMPLEMENT_CLASS_INFO(CScrapBookData, CObject::SGetClassInfo(), 1.0f, false, RegisterScrapBookData);

// The property members are set up from the class info here and taken down again in the destructor,
// so the two must stay paired.
CScrapBookData::CScrapBookData() {
    ConstructPropertyMembers(SGetClassInfo());
}

CScrapBookData::~CScrapBookData() {
    DestroyPropertyMembers(SGetClassInfo());
}

CScrapBookData* CScrapBookData::Load(const char* path, CJString* error) {
    // A missing file is no error: the first use of the book starts with an empty one.
    if (path == nullptr || *path == '\0' || !FileExists(path, FILE_ABSOLUTE))
        return new CScrapBookData;
    CJString reason;
    CObject* read = CreateObjectFromFile(path, FILE_ABSOLUTE, false, nullptr, true, false, &reason);
    // A file that reads as a scrap book is returned as it is, and the caller then owns it.
    if (read != nullptr && read->IsKindOf(SGetClassInfo()))
        return static_cast<CScrapBookData*>(read);
    // An object of another class is not a book and is deleted before the file is set aside.
    delete read;
    // The unreadable file is kept aside, so that the next save of the book overwrites nothing that was there.
    std::string kept(path);
    kept += ".unreadable";
    const bool moved = std::rename(path, kept.c_str()) == 0;
    if (error != nullptr) {
        *error = path;
        *error += ": ";
        *error += reason.IsEmpty() ? CJString("not a scrap book") : reason;
        // The "kept as" part is added only when the rename worked; e.g. "book.dat: not a scrap
        // book (kept as book.dat.unreadable)".
        if (moved) {
            *error += " (kept as ";
            *error += kept.c_str();
            *error += ")";
        }
    }
    // Load never returns null, so a window can always fill its list and add to it.
    return new CScrapBookData;
}

bool CScrapBookData::Save(const char* path) {
    // FILE_CREATE_FOLDERS lets the first save create a missing folder.
    return SaveToFile(path, FILE_ABSOLUTE | FILE_CREATE_FOLDERS);
}

CObject* CScrapBookData::GetScrap(int32_t index) const {
    // Any index out of range, including -1, gives null, so callers can pass a list selection
    // straight through.
    return index >= 0 && index < GetCount() ? m_pScrapObjects[static_cast<size_t>(index)] : nullptr;
}

// Example: [A,B] grows to [A,B,_], shifts right to [A,A,B], then holds [S,A,B]; a null scrap
// leaves the book unchanged.
void CScrapBookData::InsertFirst(CObject* scrap) {
    if (scrap == nullptr)
        return;
    ScrapsProperty()->AppendElement(this);
    for (int32_t i = GetCount() - 1; i > 0; --i)
        m_pScrapObjects[static_cast<size_t>(i)] = m_pScrapObjects[static_cast<size_t>(i - 1)];
    m_pScrapObjects[0] = scrap;
}

// Example: deleting index 0 of [A,B,C] shifts to [B,C,C], empties the last slot, shrinks to [B,C]
// and only then deletes A.
bool CScrapBookData::DeleteScrap(int32_t index) {
    if (index < 0 || index >= GetCount())
        return false;
    CObject* doomed = m_pScrapObjects[static_cast<size_t>(index)];
    for (int32_t i = index; i + 1 < GetCount(); ++i)
        m_pScrapObjects[static_cast<size_t>(i)] = m_pScrapObjects[static_cast<size_t>(i + 1)];
    // The last slot lets its object go before the array shrinks, so that shrinking deletes nothing.
    m_pScrapObjects[static_cast<size_t>(GetCount() - 1)] = nullptr;
    ScrapsProperty()->SetCount(this, GetCount() - 1);
    delete doomed;
    return true;
}

// The pasted object is deleted after it is described, so describing the clipboard leaves the
// clipboard as it was; with neither an object nor text the result is empty.
CJString GetClipboardDescription() {
    CObjectClipboard* clipboard = GetObjectClipboard();
    // Our own object comes with a text copy for other programs: the object is what is described.
    if (clipboard->HasObject()) {
        CObject* object = clipboard->PasteObject(false);
        CJString description;
        if (object != nullptr)
            object->Describe(description, nullptr);
        delete object;
        return description;
    }
    CJString text;
    if (GetTextClipboard()->GetText(text))
        return text;
    return CJString();
}

// ---------- clipboard view

CClipboardViewWindow::CClipboardViewWindow(CJWindow* parent) : CJFrameWindow(parent, CJString(kClipboardTitle)) {
    // Opaque over the see-through level editor it opens from; its transparency button still lets the author look
    // through it.
    CJFrameWindow::SetTransparent(this, false);
    g_ClipboardView = this;
    // The default size sits in the bottom-right corner of a 640 by 480 area; RestorePlacement then
    // puts back any placement saved under the title.
    SetSize(200, 43);
    MoveTo(640 - GetWidth(), 480 - GetHeight());
    RestorePlacement(kClipboardTitle, true);
    AddCloseButton();
    AddTransparencyButton();
    AddResizeGrip();
}

CClipboardViewWindow::~CClipboardViewWindow() {
    if (g_ClipboardView == this)
        g_ClipboardView = nullptr;
}

// The clipboard is described on every draw, so the view follows clipboard changes without being
// told of them.
void CClipboardViewWindow::Draw(CFrameInterface* frame) {
    CJFrameWindow::Draw(frame);
    if (CFont* font = GetFont()) {
        const int margin = WindowMargin(this);
        font->DrawText(frame, margin, GetTopInset() + margin, FirstLine(GetClipboardDescription()));
    }
}

// ---------- scrap book

CScrapBookWindow::CScrapBookWindow(CJWindow* parent) : CJFrameWindow(parent, s_ScrapBookTitle) {
    CJFrameWindow::SetTransparent(this, false);
    g_ScrapBook = this;
    // The book is loaded before the list is built because FillList reads it; the error text is
    // kept for the log and for the message box OpenScrapBook shows.
    m_Data = CScrapBookData::Load(ScrapBookReadPath().c_str(), &m_LoadError);
    SetSize(200, 43);
    MoveTo(200, 480 - GetHeight());
    AddCloseButton();
    AddTransparencyButton();
    AddResizeGrip();

    m_AddButton = new CJButton(this, s_Add);
    m_AddButton->SetCommand(new CObjectFunctionCommand<CScrapBookWindow>(this, &CScrapBookWindow::Add));
    m_AddButton->SetToolTip(s_AddTip, 1);
    AddChild(m_AddButton, kPlaceTopLeft);

    // The window opens as wide as its three columns, so that each shows its title whole.
    constexpr int kColumnsWidth = 20 + 120 + 120;
    m_Header = new CJHeader(this, kColumnsWidth);
    AddChild(m_Header, kPlaceBelowPrev);
    m_Header->AddColumn(CJString("#"), 20, nullptr, 0, 0, 0);
    m_Header->AddColumn(s_ContentsColumn, 120, nullptr, 0, 1, 0);
    m_Header->AddColumn(s_CommentColumn, 120, nullptr, 0, 1, 0);
    m_Header->SetFixedTotalWidth(m_Header->GetWidth());
    m_Header->UpdateColumnPositions();

    m_ListModel = new CDynamicList;
    m_List = new CJListBox(this, m_ListModel, nullptr, 999999, 1);
    m_List->SetSize(kColumnsWidth, m_List->GetHeight());
    m_List->SetHeader(m_Header);
    m_List->SetVisibleRows(5);
    AddChild(m_List, kPlaceBelowPrev);
    FillList();

    m_DeleteButton = new CJButton(this, s_Delete);
    m_DeleteButton->SetCommand(new CObjectFunctionCommand<CScrapBookWindow>(this, &CScrapBookWindow::Delete));
    m_DeleteButton->SetToolTip(s_DeleteTip, 1);
    AddChild(m_DeleteButton, kPlaceBelowPrev);
    m_CopyButton = new CJButton(this, s_Copy);
    m_CopyButton->SetCommand(new CObjectFunctionCommand<CScrapBookWindow>(this, &CScrapBookWindow::Copy));
    m_CopyButton->SetHotKey(static_cast<char>(13));
    m_CopyButton->SetToolTip(s_CopyTip, 1);
    AddChild(m_CopyButton, kPlaceRightOfPrev);

    // m_Constructed is set only after placement and column widths are restored, so the resizes
    // made while building skip LayOut and the first full layout runs once here.
    RestorePlacement(kScrapBookSection, true);
    m_Header->RestoreColumnWidths();
    m_Constructed = true;
    LayOut();
    if (!m_LoadError.IsEmpty())
        LogProblem(m_LoadError.GetText());
}

// The column widths are saved first, and the list box drops the model before it is deleted because
// the list box itself is destroyed later with the children.
CScrapBookWindow::~CScrapBookWindow() {
    if (m_Header != nullptr)
        m_Header->SaveColumnWidths();
    // The list box goes with the children, after this window's own members: it must not keep the list.
    if (m_List != nullptr)
        m_List->SetList(nullptr);
    delete m_ListModel;
    m_ListModel = nullptr;
    // The book is written before it is deleted, so closing the window saves any change.
    SaveData();
    delete m_Data;
    m_Data = nullptr;
    if (g_ScrapBook == this)
        g_ScrapBook = nullptr;
}

void CScrapBookWindow::SaveData() {
    if (m_Data != nullptr)
        m_Data->Save(GetWritePath(CScrapBookData::kFileName).c_str());
}

void CScrapBookWindow::Draw(CFrameInterface* frame) {
    CJFrameWindow::Draw(frame);
    CFont* font = GetFont();
    if (font == nullptr || m_AddButton == nullptr)
        return;
    const int margin = WindowMargin(this);
    font->DrawText(frame, margin + m_AddButton->GetRect().right, GetTopInset() + margin,
                   FirstLine(GetClipboardDescription()));
}

// Until construction ends some children may not exist, so layout waits for m_Constructed.
void CScrapBookWindow::SetRect(const CIntRect& rect) {
    CJFrameWindow::SetRect(rect);
    if (m_Constructed)
        LayOut();
}

// Example: window height 200, button height 20 and margin 4 give y = 176; with the list top at 60
// the list is 112 high; at 10 or less only the list's width changes.
void CScrapBookWindow::LayOut() {
    if (m_CopyButton == nullptr || m_DeleteButton == nullptr || m_List == nullptr || m_Header == nullptr)
        return;
    const int margin = WindowMargin(this);
    const int y = GetHeight() - m_CopyButton->GetHeight() - margin;
    m_DeleteButton->MoveTo(m_DeleteButton->GetRect().left, y);
    m_CopyButton->MoveTo(m_CopyButton->GetRect().left, y);
    const int listTop = m_List->GetRect().top;
    const int height = y - listTop - margin;
    const int width = GetWidth() - m_List->GetRect().left - margin;
    if (height > 10)
        m_List->SetSize(width, height);
    else
        m_List->SetSize(width, m_List->GetHeight());
    m_Header->SetSize(width, m_Header->GetHeight());
    m_Header->SetFixedTotalWidth(width);
    m_Header->UpdateColumnPositions();
}

// Each row reads the 1-based number, a tab, the first line of the scrap's description and a tab,
// so that a long text takes one row.
void CScrapBookWindow::FillList() {
    if (m_ListModel == nullptr || m_Data == nullptr)
        return;
    m_ListModel->RemoveAll();
    for (int32_t i = 0; i < m_Data->GetCount(); ++i) {
        CJString row;
        row.AppendInt(i + 1);
        row += "\t";
        CJString description;
        if (CObject* scrap = m_Data->GetScrap(i))
            scrap->Describe(description, nullptr);
        row += FirstLine(description);
        row += "\t";
        m_ListModel->Add(row, 0u);
    }
    if (m_List != nullptr)
        m_List->SetList(m_ListModel);
}

int CScrapBookWindow::OnChildNotify(CJWindow* child, int code) {
    // A used list row copies its scrap, as the Copy button does, and the notification does not go
    // on to the base window.
    if (child == m_List && code == kNotifyUsed) {
        Copy();
        return code;
    }
    return CJFrameWindow::OnChildNotify(child, code);
}

// The pasted object belongs to this method until the book takes it; with nothing on the clipboard
// or no book it is deleted.
void CScrapBookWindow::Add() {
    CObject* scrap = GetObjectClipboard()->PasteObject(true);
    if (scrap == nullptr || m_Data == nullptr) {
        delete scrap;
        return;
    }
    // New scraps go first, so after refilling, item 0 is the one just added and is selected.
    m_Data->InsertFirst(scrap);
    // Written at once: a crash later in the session must not lose the scrap.
    SaveData();
    FillList();
    if (m_List != nullptr)
        m_List->SelectByData(0, true);
}

void CScrapBookWindow::Delete() {
    if (m_List == nullptr || m_Data == nullptr)
        return;
    // The row's item, not its position: the list sorts its rows by their text ("10" before "2").
    const int item = m_List->GetSelectedData();
    if (item < 0 || !m_Data->DeleteScrap(item))
        return;
    // The book is written at once after the delete, as after Add, and the list is rebuilt to
    // renumber the rows.
    SaveData();
    FillList();
}

void CScrapBookWindow::Copy() {
    if (m_List == nullptr || m_Data == nullptr)
        return;
    // With nothing selected GetScrap returns null and the clipboard is left as it is.
    if (CObject* scrap = m_Data->GetScrap(m_List->GetSelectedData()))
        GetObjectClipboard()->CopyObject(scrap);
}

// ---------- entry points

bool GetClipboardViewWindow() {
    // True while the clipboard view is open.
    return g_ClipboardView != nullptr;
}

bool IsScrapBookOpen() {
    return g_ScrapBook != nullptr;
}

void OpenClipboardView(CJWindow* editor) {
    // A null editor or an already open view is ignored, so at most one view exists.
    if (editor == nullptr || GetClipboardViewWindow())
        return;
    editor->ShowOnTop(new CClipboardViewWindow(editor), kPlaceCentered);
}

void OpenScrapBook(CJWindow* editor) {
    if (editor == nullptr || IsScrapBookOpen())
        return;
    auto* book = new CScrapBookWindow(editor);
    // The book is shown first, so that the message box about a load error appears over it.
    editor->ShowOnTop(book, kPlaceCentered);
    // A book that could not be read opens empty; the author hears why before the first Add overwrites the file.
    if (!book->GetLoadError().IsEmpty())
        book->MessageBox(s_ScrapBookTitle, book->GetLoadError());
}
