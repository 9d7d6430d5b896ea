// The object editor window: construction from the object's property list, categories and labels, the active
// row, notifications and the clipboard routed to property editors, the history behind Back, and the owner saved
// when the window closes. Every switch to another object waits for the editor's next update, since the control
// that asked for it is still inside its own handler.
#include "engine/editors/ObjectEditor.h"

#include "engine/app/Keyboard.h"
#include "engine/editors/PropertyEditor.h"
#include "engine/files/FileListList.h"
#include "engine/frames/Frame.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/Command.h"
#include "engine/object/Object.h"
#include "engine/object/PObjectProperty.h"
#include "engine/object/Property.h"
#include "engine/platform/MessageBox.h"
#include "engine/shapes/Font.h"
#include "engine/ui/JButton.h"
#include "engine/ui/JMenu.h"
#include "engine/ui/JStatic.h"
#include "engine/ui/JTabControl.h"
#include "engine/ui/ScreenWindow.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// The one editor that is open: the constructor sets it, the destructor clears it only while it
// still points at that editor, and OpenObjectEditor closes it before it builds another.
CObjectEditor* g_CurrentEditor = nullptr;
// True only while RunPendingOpen opens the same object again. The old value is saved and put back
// around that call, so a nested open sees its own value.
bool g_Reopening = false;
// The parent that OpenObjectEditorForEditor prefers. While it is null, the current editor's parent
// is used.
CJWindow* g_Host = nullptr;
// Null until SetAssetDependencyBrowserFactory is called. While it is null,
// CanBrowseAssetDependencies returns false and the menu item does nothing.
AssetDependencyBrowserFactory g_BrowserFactory = nullptr;

// Name of the section RestorePlacement reads the window's position and size from.
const char* const kPlacementSection = "Property Window";
// Labels are cut to the width of this text.
const char* const kMaxLabelText = "Max Name Length 1234567890:";
// Scan codes of the two Shift keys: held while an editor opens, they allow editing what cannot be saved.
constexpr int kScanLeftShiftKey = 42;
constexpr int kScanRightShiftKey = 54;
// A press of the mouse's back button.
constexpr int kMouseBackButton = 3;
// The Left arrow key: Alt with it presses Back.
constexpr char kBackHotKey = 11;
// A page is never cut shorter than this, however small the screen.
constexpr int kMinimumPageHeight = 100;

// Installed as the object-deleted listener. A match in any record empties the whole history, not
// just that record.
void ForgetDeletedObject(CObject* object) {
    GetObjectEditorHistory().Forget(object);
}

// An object's own action: a button below everything on the page.
void AddStandardEditorButton(CJWindow* page, const char* title, CCommand* command) {
    // The button runs the given command when used.
    auto* button = new CJButton(page, title);
    button->SetCommand(command);
    // A margin of 255 counts as none; SetRect makes the same test.
    const int margin = page->GetMargin() == 255 ? 0 : page->GetMargin();
    // Placed by pixels just below the lowest child the page has now, so it ends up under every row
    // laid out before it.
    page->AddChild(button, kPlaceAt, nullptr, margin, CObjectEditor::GetPaneBottom(page) + margin, kPlaceFlagPixels);
}

// The object model builds editors and buttons and reports deletions through these.
void InstallEditorHooks() {
    // Runs once at startup and again in each editor's constructor; repeating it sets the same
    // three functions again.
    SetPropertyEditorFactory(CreateStandardPropertyEditor);
    SetEditorButtonFactory(AddStandardEditorButton);
    SetObjectDeletedListener(ForgetDeletedObject);
}

// A static object whose construction installs the hooks before any editor is made.
const CStartupCall s_InstallHooks([](CStartupCall*) { InstallEditorHooks(); });

bool SameName(const CJString& a, const CJString& b) {
    // Case-insensitive, so "general" and "General" name one page.
    return a.CompareNoCase(b) == 0;
}

// The page of a property: the group of its page property, "General" when empty.
CJString CategoryNameOf(const CPropertyEditor* editor) {
    const CProperty* page = editor->GetPageProperty();
    CJString name = page != nullptr ? page->GetGroup() : CJString();
    if (name.IsEmpty())
        name = "General";
    return name;
}

} // namespace

// ---- history ----

CObjectEditorHistory& GetObjectEditorHistory() {
    // Never destroyed: its pointers unregister from their objects, which may be gone at exit.
    static CObjectEditorHistory* history = new CObjectEditorHistory;
    // The same instance on every call; the first call creates it.
    return *history;
}

// When the history is full, the oldest record is dropped by shifting each later one down a slot,
// then the new one is appended. With a capacity of 3 holding A, B, C, pushing D leaves B, C, D.
void CObjectEditorHistory::Push(CObject* object, CObject* owner, int32_t page, int32_t scroll) {
    if (m_Count == kCapacity) {
        for (int i = 1; i < m_Count; ++i)
            m_Records[static_cast<size_t>(i - 1)] = m_Records[static_cast<size_t>(i)];
        --m_Count;
    }
    Record& record = m_Records[static_cast<size_t>(m_Count++)];
    record.m_Object = object;
    record.m_Owner = owner;
    record.m_Page = page;
    record.m_Scroll = scroll;
}

// A null object is ignored. One matching record is enough to clear every record.
void CObjectEditorHistory::Forget(CObject* object) {
    if (object == nullptr)
        return;
    for (int i = 0; i < m_Count; ++i)
        if (m_Records[static_cast<size_t>(i)].m_Object.Get() == object) {
            Clear();
            return;
        }
}

// Pops from the end until none is left, so each record's references are released in turn.
void CObjectEditorHistory::Clear() {
    while (m_Count > 0)
        Pop();
}

// Does nothing on an empty history. The vacated slot is reset, so a later Push into it starts from
// blank values.
void CObjectEditorHistory::Pop() {
    if (m_Count == 0)
        return;
    Record& record = m_Records[static_cast<size_t>(--m_Count)];
    record.m_Object = nullptr;
    record.m_Owner = nullptr;
    record.m_Page = 0;
    record.m_Scroll = 0;
}

// ---- pane ----

CPropertyPane::CPropertyPane(CObjectEditor* editor, const CJString& title)
    : CJSolidWindow(editor, title), m_ObjectEditor(editor) {}

// The highlight is filled before the children draw, so the controls appear over it. It is shown
// only while the pane is active and the active editor's label belongs to this pane; the row spans
// the pane less two pixels at each side.
void CPropertyPane::Draw(CFrameInterface* frame) {
    if (IsActive()) {
        CPropertyEditor* active = m_ObjectEditor->FindEditorOfActiveControl();
        if (active != nullptr && active->GetLabel() != nullptr && active->GetLabel()->GetParent() == this) {
            CIntRect row = m_ObjectEditor->GetRowRect(active);
            row.left = 2;
            row.right = GetWidth() - 2;
            frame->FillRect(row, GetHighlightColor());
        }
    }
    CJSolidWindow::Draw(frame);
}

// Children get the press first. Only a left press (button 0) on a row's empty space is taken here:
// it activates the tab stop after that row's label, and it returns true even when there is none.
bool CPropertyPane::MouseDown(int button, const CIntPoint& point) {
    if (CJSolidWindow::MouseDown(button, point))
        return true;
    if (button != 0)
        return false;
    for (CPropertyEditor* editor : m_ObjectEditor->GetPropertyEditors()) {
        CJWindow* label = editor->GetLabel();
        if (label == nullptr || label->GetParent() != this)
            continue;
        const CIntRect row = m_ObjectEditor->GetRowRect(editor);
        if (point.y >= row.top && point.y < row.bottom) {
            if (CJWindow* control = label->GetNextTabStop())
                ActivateChild(control);
            return true;
        }
    }
    return false;
}

// ---- construction ----

CObjectEditor::CObjectEditor(CJWindow* parent, CObject* object, CObject* owner, bool keepHistory)
    : CJFrameWindow(parent, CJString(object != nullptr ? object->GetClassInfo()->GetName() : "")) {
    // Installed again in case the startup call has not run yet; the functions are the same.
    InstallEditorHooks();
    // Without keepHistory the history restarts with this object. With it, a last record for this
    // very object (a reopen or a Back) gives back its saved page and scroll and adds nothing; any
    // other object is pushed.
    CObjectEditorHistory& history = GetObjectEditorHistory();
    int restorePage = 0;
    int restoreScroll = 0;
    if (!keepHistory) {
        history.Clear();
        history.Push(object, owner, 0, 0);
    } else if (history.GetCount() > 0 && history.GetLast()->m_Object.Get() == object) {
        restorePage = history.GetLast()->m_Page;
        restoreScroll = history.GetLast()->m_Scroll;
    } else {
        history.Push(object, owner, 0, 0);
    }

    CJFrameWindow::SetTransparent(this, false);
    RestorePlacement(kPlacementSection, true);
    AddCloseButton();
    AddTransparencyButton();
    AddResizeGrip();

    g_CurrentEditor = this;
    m_Object = object;
    m_Owner = owner;
    const CKeyboard& keyboard = GetKeyboard();
    // Editing is allowed when Shift is held, when there is no owner, or when the owner can be
    // saved.
    m_Editable = keyboard.IsKeyDown(kScanLeftShiftKey) || keyboard.IsKeyDown(kScanRightShiftKey) || owner == nullptr ||
                 CanSaveObject(owner);

    if (CFont* font = GetFont()) {
        // The margin and both gaps are two fifths of a line, using integer steps: a 16-pixel line
        // gives (16 / 5) * 2 = 6.
        const int gap = (font->GetLineHeight() / 5) * 2;
        SetMargin(gap);
        m_HorizontalGap = gap;
        m_VerticalGap = gap;
    }

    BuildMenu();
    m_TabControl = new CJTabControl(this);
    // Each property shown in the editor is asked to build its editor, in the class's property
    // order.
    if (object != nullptr) {
        CClassInfo* classInfo = object->GetClassInfo();
        for (size_t i = 0, n = classInfo->GetPropertyCount(); i < n; ++i) {
            CProperty* property = classInfo->GetProperty(i);
            if (property->IsVisibleInEditor())
                property->CreateEditor(this, object, property, property->GetName());
        }
    }

    // Labels of one page are as wide as the widest of them.
    for (CObjectEditorCatagory* category : m_Categories) {
        int widest = 0;
        for (CJWindow* label : category->m_Labels)
            widest = std::max(widest, label->GetWidth());
        for (CJWindow* label : category->m_Labels)
            label->SetWidth(widest);
    }
    // Hot keys are assigned once here and again after LayOutRows.
    for (CObjectEditorCatagory* category : m_Categories)
        category->m_Pane->AssignHotKeys();

    for (CPropertyEditor* editor : m_PropertyEditors) {
        // Properties of kind kPropertyShown3 are shown disabled even when the editor is editable.
        const bool enabled = m_Editable && editor->GetProperty()->GetKind() != kPropertyShown3;
        CPropertyPane* pane = GetCategoryPane(editor);
        if (CJWindow* label = editor->GetLabel()) {
            // Each label directly precedes its own controls in the pane, which finds the active row by that.
            pane->SendChildToBack(label);
            label->SetEnabled(enabled);
        }
        // The pane's back child before CreateControls marks where this editor's controls begin.
        // Everything after it is kept as this editor's row for LayOutRows; on an empty pane the
        // walk starts at the front child. There is one entry per editor, so the index matches
        // m_PropertyEditors.
        CJWindow* before = pane->GetBackChild();
        editor->CreateControls(enabled);
        std::vector<CJWindow*> controls;
        for (CJWindow* child = before != nullptr ? before->GetNextSibling() : pane->GetFrontChild(); child != nullptr;
             child = child->GetNextSibling())
            controls.push_back(child);
        m_EditorControls.push_back(std::move(controls));
    }
    // Rows are laid out before custom editors and pages are added, so only label rows move.
    LayOutRows();
    for (CObjectEditorCatagory* category : m_Categories)
        category->m_Pane->AssignHotKeys();
    // Custom editors add their controls after the rows are placed, below each category's last
    // label.
    if (object != nullptr)
        object->AddCustomEditors(this);

    // Buttons of the object's own actions need a page even where no property is shown.
    if (m_Categories.empty())
        FindOrAddCategory(CJString());
    // Pages are sized and added only after every category exists, including the fallback page.
    SizePages();
    if (m_TabControl->GetPageCount() > 0) {
        // A saved page beyond the current count is clamped: page 5 of a 3-page editor shows page
        // 2.
        m_TabControl->ShowPage(std::clamp(restorePage, 0, m_TabControl->GetPageCount() - 1), true);
        if (CJWindow* page = m_TabControl->GetCurrentPageWindow())
            page->SetScrollY(restoreScroll);
    }
    // Sits below the menu bar when there is one.
    AddChild(m_TabControl, m_MenuBar != nullptr ? kPlaceBelowPrev : kPlaceTopLeft);

    // The Back button appears only when the history holds more than the current record.
    if (history.GetCount() > 1) {
        m_BackButton = new CJButton(this, CJString(u"&\u25C4 Back"));
        AddChild(m_BackButton, kPlaceAt, nullptr, 0, 0);
        m_BackButton->SetHotKey(kBackHotKey);
        // Moved to (2, 2) after being added, over the editor's top edge rather than into the
        // layout.
        m_BackButton->MoveTo(2, 2);
    }

    Show(true, false);
    // The tab control takes focus once the window is shown.
    ActivateChild(m_TabControl);
    // Editor buttons go only on the page showing now. AddStandardEditorButton puts each below the
    // page's lowest child, so they stack under the rows.
    if (object != nullptr) {
        if (CJWindow* page = m_TabControl->GetCurrentPageWindow()) {
            object->AddEditorButtons(page);
            CClassInfo* classInfo = object->GetClassInfo();
            for (size_t i = 0, n = classInfo->GetPropertyCount(); i < n; ++i) {
                CProperty* property = classInfo->GetProperty(i);
                if (property->IsVisibleInEditor())
                    property->AddEditorButtons(page, object);
            }
        }
    }
    // Made last because FitTitle reserves room for the Back button created above.
    MakeTitle();
}

void CObjectEditor::BuildMenu() {
    m_MenuBar = new CJMenuBar(this);
    AddChild(m_MenuBar, kPlaceTopLeft);
    auto* edit = new CJTextMenuItem(m_MenuBar, CJString("Edit"));
    m_MenuBar->AddItem(edit);
    auto* menu = new CJPullDownMenu(m_MenuBar);
    // The item is usable only while CanBrowseAssetDependencies returns true.
    menu->AddItem(
        new CJTextMenuItem(menu, CJString("Brows Asset Dependencies"),
                           new CObjectFunctionCommand<CObjectEditor>(this, &CObjectEditor::BrowseAssetDependencies,
                                                                     &CObjectEditor::CanBrowseAssetDependencies)));
    // A null command: this item only opens its submenu.
    auto* insert = new CJTextMenuItem(menu, CJString("Insert Property   "), new CNullCommand);
    menu->AddItem(insert);
    auto* properties = new CJPullDownMenu(menu);
    CObject* object = m_Object.Get();
    if (object != nullptr) {
        if (CDynamicPropertyRegistry* registry = object->GetClassInfo()->GetDynamicPropertyRegistry()) {
            // Registry entries whose state is neither 0 nor 1, or that the object already holds a
            // value for, are left out. Those with state 1 are listed but disabled.
            for (int i = 0, n = registry->GetCount(); i < n; ++i) {
                const int32_t state = registry->GetValueAt(i);
                if ((state != 0 && state != 1) || object->HasDynamicValue(registry->GetPropertyAt(i)))
                    continue;
                auto* item = new CJTextMenuItem(
                    properties, registry->GetItemNameString(i),
                    new CObjectFunctionLParamCommand<CObjectEditor, int>(this, &CObjectEditor::InsertProperty, i));
                item->SetEnabled(state == 0);
                properties->AddItem(item);
            }
        }
    }
    insert->SetSubMenu(properties);
    edit->SetSubMenu(menu);
}

// Works per pane, rows in editor order. Each row is a label with its controls. The first row stays
// where it is; each later row is shifted as a whole so its top is the previous row's bottom plus
// the gap.
void CObjectEditor::LayOutRows() {
    for (CObjectEditorCatagory* category : m_Categories) {
        CPropertyPane* pane = category->m_Pane;
        // The pane's own vertical gap if positive, otherwise the editor's, otherwise 0.
        const int gap = pane->m_VerticalGap > 0 ? pane->m_VerticalGap : (m_VerticalGap > 0 ? m_VerticalGap : 0);
        bool first = true;
        int cursor = 0;
        for (size_t i = 0; i < m_PropertyEditors.size(); ++i) {
            CJWindow* label = m_PropertyEditors[i]->GetLabel();
            if (label == nullptr || label->GetParent() != pane)
                continue;
            // A copy, so adding the label does not change the stored control list.
            std::vector<CJWindow*> row = m_EditorControls[i];
            row.push_back(label);
            int top = label->GetRect().top;
            for (CJWindow* window : row)
                top = std::min(top, window->GetRect().top);
            // With a previous bottom of 40 and a gap of 6 the cursor is 46; a row whose top is 30
            // moves down by 16.
            const int shift = first ? 0 : cursor - top;
            int bottom = top + shift;
            for (CJWindow* window : row) {
                window->MoveTo(window->GetRect().left, window->GetRect().top + shift);
                bottom = std::max(bottom, window->GetRect().bottom);
            }
            // A control taller than its label: the label sits in the middle of the row.
            const int rowTop = top + shift;
            // With the row at 46, its bottom at 70 and a label 14 high, the label goes to 46 + (24
            // - 14) / 2 = 51.
            label->MoveTo(label->GetRect().left, rowTop + (bottom - rowTop - label->GetHeight()) / 2);
            cursor = bottom + gap;
            first = false;
        }
        // The pane grows to hold the moved rows before SizePages measures it.
        pane->GrowToFitChildren();
    }
}

// The lowest bottom edge of the pane's children, 0 for a pane without any.
int CObjectEditor::GetPaneBottom(CJWindow* pane) {
    int bottom = 0;
    for (CJWindow* child = pane->GetFrontChild(); child != nullptr; child = child->GetNextSibling())
        bottom = std::max(bottom, child->GetRect().bottom);
    return bottom;
}

void CObjectEditor::SizePages() {
    // The editor is not in the window tree yet while it is built: its own root would be itself, a window a few
    // rows high, and every page would be cut to nothing. The screen it will stand on decides.
    CJWindow* root = GetParent() != nullptr ? GetRootWindow() : GetMainScreenWindow();
    // The page limit is the screen height minus 140, but never under 100; 600 is assumed when
    // there is no root. A 700-pixel screen gives 560, a 200-pixel one gives 100.
    const int limit = std::max((root != nullptr ? root->GetHeight() : 600) - 140, kMinimumPageHeight);
    for (CObjectEditorCatagory* category : m_Categories) {
        CPropertyPane* pane = category->m_Pane;
        if (pane->GetHeight() > limit) {
            // The full height is recorded as the scroll extent before the pane is shrunk to the
            // limit.
            pane->SetScrollExtent(pane->GetWidth(), pane->GetHeight());
            // The vertical scroll bar takes its room beside the rows, not over their right end (which would ask
            // for a horizontal bar over the last row too).
            pane->SetSize(pane->GetWidth() + kScrollBarThickness, limit);
            pane->EnableScrolling(true);
        }
        // Pages follow the order the categories were first met in.
        m_TabControl->AddPage(pane);
    }
}

// The file name is split at its last slash or backslash. A name of "Properties" takes the folder's
// name instead, without a leading '-': "Levels/-Castle/Properties.txt" gives "Castle". With no
// owner the name is empty.
void CObjectEditor::MakeTitle() {
    CJString path;
    CObject* owner = m_Owner.Get();
    if (owner != nullptr)
        GetObjectFileName(owner, path);
    std::string text = path.GetText();
    std::string folder;
    std::string name = text;
    const size_t slash = text.find_last_of("/\\");
    if (slash != std::string::npos) {
        folder = text.substr(0, slash);
        name = text.substr(slash + 1);
    }
    // The file's extension goes, however long it is (".txt", ".Caromble"); a name without one stays whole.
    const size_t dot = name.find_last_of('.');
    // A dot at position 0 is kept, so ".config" stays whole.
    if (dot != std::string::npos && dot > 0)
        name.erase(dot);
    if (CJString(name.c_str()).CompareNoCase(CJString("Properties")) == 0) {
        const size_t folderSlash = folder.find_last_of("/\\");
        name = folderSlash != std::string::npos ? folder.substr(folderSlash + 1) : folder;
        if (!name.empty() && name[0] == '-')
            name.erase(0, 1);
    }
    // The class as users know it ("Script Position Point Relative To Brick Starting Position"), not its code name.
    CJString kind;
    if (m_Object.Get() != nullptr)
        m_Object->GetClassInfo()->GetUserName(kind, nullptr);
    CJString title;
    // The result is "name : class", with an empty class when the user name is null.
    title.Format("%s : %s", name.c_str(), kind.GetText() != nullptr ? kind.GetText() : "");
    SetText(FitTitle(title));
}

// Without a title font the title is returned uncut.
CJString CObjectEditor::FitTitle(const CJString& title) {
    // The title is centred on the window: it must clear the Back button on the left and, as much again, the close
    // button on the right. A longer one loses its end to "...".
    CFont* font = GetTitleFont();
    if (font == nullptr)
        return title;
    // The reserve is the larger of the Back button's right edge plus the left inset plus 4, and
    // the close button's width plus 8. The title then gets the width minus twice the reserve.
    int reserve = 0;
    if (m_BackButton != nullptr)
        reserve = std::max(reserve, GetLeftInset() + m_BackButton->GetRect().right + 4);
    if (CJWindow* close = GetCloseButton())
        reserve = std::max(reserve, close->GetWidth() + 8);
    return font->ShortenText(title, GetWidth() - 2 * reserve);
}

// ---- destruction ----

CObjectEditor::~CObjectEditor() {
    // The owner is saved before anything is torn down.
    SaveOwner();
    CObjectEditorHistory& history = GetObjectEditorHistory();
    CObjectEditorHistory::Record* last = history.GetLast();
    // The current page and scroll go into the last record only when it is this editor's object, so
    // a reopen or Back lands in the same place.
    if (last != nullptr && m_Object.Get() != nullptr && last->m_Object.Get() == m_Object.Get() &&
        m_TabControl != nullptr && m_TabControl->GetPageCount() > 0) {
        last->m_Page = m_TabControl->GetCurrentPage();
        CJWindow* page = m_TabControl->GetCurrentPageWindow();
        CJWindowScrollInfo* scroll = page != nullptr ? page->GetScrollInfo() : nullptr;
        last->m_Scroll = scroll != nullptr ? scroll->m_ScrollY : 0;
    }
    // Property editors, then categories, are deleted newest first.
    for (auto it = m_PropertyEditors.rbegin(); it != m_PropertyEditors.rend(); ++it)
        delete *it;
    m_PropertyEditors.clear();
    for (auto it = m_Categories.rbegin(); it != m_Categories.rend(); ++it)
        delete *it;
    m_Categories.clear();
    for (CCustomEditor* editor : m_CustomEditors)
        delete editor;
    m_CustomEditors.clear();
    // Cleared only if no newer editor has replaced it already.
    if (g_CurrentEditor == this)
        g_CurrentEditor = nullptr;
}

// A failed save shows a message only when the owner's file name can be found.
void CObjectEditor::SaveOwner() {
    CObject* owner = m_Owner.Get();
    // Shipped data that could not be written stays as it is on disk; what was changed with Shift lives on in
    // memory only.
    if (owner == nullptr || !CanSaveObject(owner))
        return;
    if (SaveObject(owner))
        return;
    CJString path;
    if (!GetObjectFileName(owner, path))
        return;
    CJString text;
    text.Format("The changes could not be saved to \"%s\".", path.GetText());
    // The window tree may be going away around this editor: the platform's box needs none of it.
    PlatformShowMessageBox("Save Failed", text.GetText());
}

// ---- registration ----

CObjectEditorCatagory* CObjectEditor::FindOrAddCategory(const CJString& name) {
    // An empty name becomes "General", as in CategoryNameOf, so a label and its editor's controls
    // find one category.
    const CJString wanted = name.IsEmpty() ? CJString("General") : name;
    for (CObjectEditorCatagory* category : m_Categories)
        if (SameName(category->m_Name, wanted))
            return category;
    auto* category = new CObjectEditorCatagory;
    category->m_Name = wanted;
    // Each category gets its own pane, titled with its name, which SizePages later adds as a tab
    // page.
    category->m_Pane = new CPropertyPane(this, wanted);
    m_Categories.push_back(category);
    return category;
}

CPropertyPane* CObjectEditor::GetCategoryPane(CPropertyEditor* editor) {
    return FindOrAddCategory(CategoryNameOf(editor))->m_Pane;
}

CJWindow* CObjectEditor::AddPropertyLabel(CObjectEditorCatagory* category, const CJString& name,
                                          const CProperty* property) {
    CJString text(name);
    // An empty name gets a single space instead of a colon.
    text += name.IsEmpty() ? " " : ":";
    auto* label = new CJStatic(category->m_Pane, text);
    label->SetEnabled(m_Editable);
    label->SetAlignment(2);
    if (property != nullptr)
        label->SetToolTip(property->GetDescription());
    if (CFont* font = GetFont()) {
        // A longer name is wrapped onto more lines of that width rather than cut ("Destroyed If Hit..."): the row
        // grows to the label's height.
        const int widest = font->GetNarrowTextWidth(kMaxLabelText);
        if (label->GetWidth() > widest) {
            // Wrapped to the widest width less the bevel at each side and 2 pixels.
            label->SetText(font->FitText(text, widest - 2 * label->GetBevelWidth() - 2));
            if (label->GetWidth() > widest)
                label->SetWidth(widest);
        }
    }
    // The first label of a category goes to the top left, later ones below the previous child.
    category->m_Pane->AddChild(label, category->m_LastLabel != nullptr ? kPlaceBelowPrev : kPlaceTopLeft);
    // The extra gap applies to the next label only, then is reset.
    if (m_ExtraLabelGap != 0) {
        label->MoveTo(label->GetRect().left, label->GetRect().top + m_ExtraLabelGap);
        m_ExtraLabelGap = 0;
    }
    category->m_LastLabel = label;
    if (category->m_FirstLabel == nullptr)
        category->m_FirstLabel = label;
    category->m_Labels.push_back(label);
    return label;
}

// Registered before its category is looked up. With no label name the editor gets no label, so
// LayOutRows, GetRowRect and FindEditorOfActiveControl pass it over.
void CObjectEditor::AddPropertyEditor(CPropertyEditor* editor, const CJString* labelName) {
    m_PropertyEditors.push_back(editor);
    CObjectEditorCatagory* category = FindOrAddCategory(CategoryNameOf(editor));
    if (labelName != nullptr)
        editor->SetLabel(AddPropertyLabel(category, *labelName, editor->GetProperty()));
    else
        editor->SetLabel(nullptr);
}

// A null editor is ignored. The editor builds its controls on its category's pane, after that
// category's last label.
void CObjectEditor::AddCustomEditor(CCustomEditor* editor) {
    if (editor == nullptr)
        return;
    m_CustomEditors.push_back(editor);
    CObjectEditorCatagory* category = FindOrAddCategory(editor->GetCategory());
    editor->CreateControls(category->m_Pane, category->m_LastLabel, m_Object.Get(), m_Owner.Get());
}

// ---- the active row ----

CPropertyEditor* CObjectEditor::FindEditorOfActiveControl() {
    // Returns null when there are no pages or no current page. Otherwise it walks the page's
    // children from the back towards the front and returns the editor owning the first label met,
    // checking each child against every editor.
    if (m_TabControl == nullptr || m_TabControl->GetPageCount() == 0)
        return nullptr;
    CJWindow* page = m_TabControl->GetCurrentPageWindow();
    if (page == nullptr)
        return nullptr;
    for (CJWindow* child = page->GetBackChild(); child != nullptr; child = child->GetPrevSibling())
        for (CPropertyEditor* editor : m_PropertyEditors)
            if (editor->GetLabel() == child)
                return editor;
    return nullptr;
}

// An empty rect when there is no label. Otherwise the label's box is widened by half the pane's
// gap above and below and spans the pane's width: a gap of 6 and a label from 51 to 65 gives 48 to
// 68.
CIntRect CObjectEditor::GetRowRect(CPropertyEditor* editor) const {
    CIntRect row;
    CJWindow* label = editor->GetLabel();
    if (label == nullptr)
        return row;
    CJWindow* pane = label->GetParent();
    const int half = (pane != nullptr && pane->m_VerticalGap > 0 ? pane->m_VerticalGap : 0) / 2;
    row.Set(0, label->GetRect().top - half, pane != nullptr ? pane->GetWidth() : label->GetRect().right,
            label->GetRect().bottom + half);
    return row;
}

// Each property editor shows its member again; custom editors are not refreshed.
void CObjectEditor::RefreshEditors() {
    for (CPropertyEditor* editor : m_PropertyEditors)
        editor->Refresh();
}

// Shows the editor's page, then activates the first tab stop after its label.
void CObjectEditor::ShowPropertyEditor(CPropertyEditor* editor) {
    if (editor == nullptr || m_TabControl == nullptr)
        return;
    CPropertyPane* pane = GetCategoryPane(editor);
    m_TabControl->SelectPageWindow(pane);
    if (CJWindow* label = editor->GetLabel())
        if (CJWindow* control = label->GetNextTabStop())
            pane->ActivateChild(control);
}

// ---- input and notifications ----

void CObjectEditor::Update(float seconds) {
    // The shown object was freed behind the editor's back: nothing may touch it any more.
    if (m_Object.Get() == nullptr)
        RequestClose();
    // Custom editors are updated even while the editor is closing.
    for (CCustomEditor* editor : m_CustomEditors)
        editor->Update(seconds);
    // Once a close is requested, only the frame's update runs: a pending open and the active-row
    // check are skipped.
    if (IsCloseRequested()) {
        CJFrameWindow::Update(seconds);
        return;
    }
    CJFrameWindow::Update(seconds);
    // The open asked for during a handler runs here, outside it. It closes this editor, so nothing
    // more may run.
    if (m_PendingOpen) {
        RunPendingOpen();
        return;
    }
    // On a change of active row, every property and custom editor gets kNotifyChanged with the
    // editor itself as the window; a spin editor uses it to show a stored limit. The dispatch
    // depth is raised meanwhile, so an open or close they ask for is deferred.
    CPropertyEditor* active = FindEditorOfActiveControl();
    if (active != m_LastActive) {
        m_LastActive = active;
        ++m_DispatchDepth;
        for (CPropertyEditor* editor : m_PropertyEditors)
            editor->OnControlNotify(this, kNotifyChanged);
        for (CCustomEditor* editor : m_CustomEditors)
            editor->OnNotify(this, kNotifyChanged);
        --m_DispatchDepth;
    }
}

bool CObjectEditor::MouseDown(int button, const CIntPoint& point) {
    // The mouse's back button works like the Back button.
    if (button == kMouseBackButton) {
        Back();
        return true;
    }
    return CJFrameWindow::MouseDown(button, point);
}

bool CObjectEditor::KeyPressed(int key) {
    if (CJFrameWindow::KeyPressed(key))
        return true;
    // Escape closes the editor only when the frame did not use the key.
    if (key == kKeyEscape) {
        RequestClose();
        return true;
    }
    return false;
}

// The dispatch depth is raised so that opens and closes asked for by a control are deferred until
// Update. The code is returned unchanged.
int CObjectEditor::OnChildNotify(CJWindow* child, int code) {
    ++m_DispatchDepth;
    HandleChildNotify(child, code);
    --m_DispatchDepth;
    return code;
}

void CObjectEditor::HandleChildNotify(CJWindow* child, int code) {
    // Back is handled even when the object is gone.
    if (code == kNotifyUsed && child != nullptr && child == m_BackButton) {
        Back();
        return;
    }
    // Nothing reaches an object that is gone.
    if (m_Object.Get() == nullptr || m_PendingOpen)
        return;
    // Custom editors are asked first, then property editors; the first one that returns true ends
    // the search, otherwise the frame gets the notification.
    for (CCustomEditor* editor : m_CustomEditors)
        if (editor->OnNotify(child, code))
            return;
    for (CPropertyEditor* editor : m_PropertyEditors)
        if (editor->OnControlNotify(child, code))
            return;
    CJFrameWindow::OnChildNotify(child, code);
}

// ---- clipboard ----

namespace {

using ClipboardOperation = bool (CPropertyEditor::*)(bool askOnly);

} // namespace

// The frame window is tried first. Otherwise the active row's editor is asked, only to answer
// whether it could when the query is kClipboardQuery.
#define OBJECT_EDITOR_CLIPBOARD(Name)                                                                                  \
    bool CObjectEditor::Name(CClipboardQueryType query) {                                                              \
        if (CJFrameWindow::Name(query))                                                                                \
            return true;                                                                                               \
        CPropertyEditor* active = FindEditorOfActiveControl();                                                         \
        return active != nullptr && active->Name(query == kClipboardQuery);                                            \
    }

OBJECT_EDITOR_CLIPBOARD(ClipboardCut)
OBJECT_EDITOR_CLIPBOARD(ClipboardCopy)
OBJECT_EDITOR_CLIPBOARD(ClipboardPaste)
OBJECT_EDITOR_CLIPBOARD(ClipboardDelete)

#undef OBJECT_EDITOR_CLIPBOARD

void CObjectEditor::SetRect(const CIntRect& rect) {
    // The menu bar and tab control fill the width inside the border. The tab control also runs
    // down to the bottom border, unless that height is not positive or it has another parent.
    CJFrameWindow::SetRect(rect);
    const int border = GetMargin() == 255 ? 0 : GetMargin();
    if (m_MenuBar != nullptr)
        m_MenuBar->SetWidth(GetWidth() - 2 * border);
    if (m_TabControl != nullptr && m_TabControl->GetParent() == this) {
        const int height = GetHeight() - border - m_TabControl->GetRect().top;
        if (height > 0)
            m_TabControl->SetSize(GetWidth() - 2 * border, height);
    }
}

// ---- switching objects ----

void CObjectEditor::RequestOpen(CObject* object, CObject* owner, bool popHistory) {
    // Only records the request; Update runs it once the current handler has returned.
    m_PendingOpen = true;
    m_PendingPop = popHistory;
    m_PendingObject = object;
    m_PendingOwner = owner;
}

void CObjectEditor::Reopen() {
    // Same object and owner, no pop: RunPendingOpen treats it as a reopen.
    RequestOpen(m_Object.Get(), m_Owner.Get(), false);
}

void CObjectEditor::Back() {
    // Ignored while the history holds one record or fewer, or while the editor is hidden.
    if (GetObjectEditorHistory().GetCount() <= 1 || !IsVisible())
        return;
    RequestOpen(nullptr, nullptr, true);
}

void CObjectEditor::RunPendingOpen() {
    CJWindow* parent = GetParent();
    CObject* object = m_PendingObject.Get();
    CObject* owner = m_PendingOwner.Get();
    // Decided before a pop replaces the object, so Back never counts as a reopen.
    const bool reopen = object != nullptr && object == m_Object.Get();
    if (m_PendingPop) {
        // Records whose object was freed are passed over.
        CObjectEditorHistory& history = GetObjectEditorHistory();
        // The current record goes, then any records whose object is gone. With none left, the
        // object is null and OpenObjectEditor closes this editor without opening another.
        history.Pop();
        while (history.GetCount() > 0 && history.GetLast()->m_Object.Get() == nullptr)
            history.Pop();
        CObjectEditorHistory::Record* last = history.GetLast();
        object = last != nullptr ? last->m_Object.Get() : nullptr;
        owner = last != nullptr ? last->m_Owner.Get() : nullptr;
    }
    // The pending state is cleared before the open, since that open deletes this editor.
    m_PendingOpen = false;
    m_PendingObject = nullptr;
    m_PendingOwner = nullptr;
    const bool wasReopening = g_Reopening;
    g_Reopening = reopen;
    // Closes this editor.
    OpenObjectEditor(parent, object, owner, true);
    g_Reopening = wasReopening;
}

// Does nothing without an object or with an index outside the registry. Otherwise it adds the
// value with its default and rebuilds, so the new row shows and the menu drops the item.
void CObjectEditor::InsertProperty(int index) {
    CObject* object = m_Object.Get();
    if (object == nullptr)
        return;
    CDynamicPropertyRegistry* registry = object->GetClassInfo()->GetDynamicPropertyRegistry();
    if (registry == nullptr || index < 0 || index >= registry->GetCount())
        return;
    object->AddDynamicValueWithDefault(registry->GetPropertyAt(index));
    Reopen();
}

bool CObjectEditor::CanBrowseAssetDependencies() {
    // True only with a browser factory, a live object and that object found in the file lists.
    int list = 0;
    int entry = 0;
    return g_BrowserFactory != nullptr && m_Object.Get() != nullptr &&
           GetFileListList().FindObject(m_Object.Get(), list, entry);
}

// The same checks as CanBrowseAssetDependencies; the factory gets the list and entry found.
void CObjectEditor::BrowseAssetDependencies() {
    int list = 0;
    int entry = 0;
    if (g_BrowserFactory != nullptr && m_Object.Get() != nullptr &&
        GetFileListList().FindObject(m_Object.Get(), list, entry))
        g_BrowserFactory(this, list, entry);
}

// ---- process-wide ----

CObjectEditor* GetCurrentObjectEditor() {
    return g_CurrentEditor;
}

bool IsObjectEditorReopening() {
    return g_Reopening;
}

void SetObjectEditorHost(CJWindow* host) {
    g_Host = host;
}

CJWindow* GetObjectEditorHost() {
    return g_Host;
}

void SetAssetDependencyBrowserFactory(AssetDependencyBrowserFactory factory) {
    g_BrowserFactory = factory;
}

// The current editor is closed first, even when a null object or parent means no new one opens.
CObjectEditor* OpenObjectEditor(CJWindow* parent, CObject* object, CObject* owner, bool keepHistory) {
    if (CObjectEditor* current = g_CurrentEditor)
        current->Close();
    if (object == nullptr || parent == nullptr)
        return nullptr;
    auto* editor = new CObjectEditor(parent, object, owner, keepHistory);
    // Added on top of the parent's children without being placed.
    parent->AddChildOnTop(editor, kPlaceNone);
    return editor;
}

void OpenObjectEditorForEditor(CObject* object, CObject* owner) {
    CObjectEditor* current = g_CurrentEditor;
    // Inside a handler of the current editor the switch is deferred: a null object becomes a close
    // request, any other a pending open.
    if (current != nullptr && current->IsDispatching()) {
        if (object == nullptr)
            current->RequestClose();
        else
            current->RequestOpen(object, owner, false);
        return;
    }
    // The host, otherwise the current editor's parent. With neither, the parent is null and
    // OpenObjectEditor only closes.
    CJWindow* parent = g_Host != nullptr ? g_Host : (current != nullptr ? current->GetParent() : nullptr);
    OpenObjectEditor(parent, object, owner, true);
}

void ReopenObjectEditorForEditor(CObject* object, CObject* owner) {
    OpenObjectEditorForEditor(object, owner);
}

void CloseCurrentObjectEditor() {
    CObjectEditor* current = g_CurrentEditor;
    if (current == nullptr)
        return;
    // Closing is deferred while the editor is inside a handler.
    if (current->IsDispatching())
        current->RequestClose();
    else
        current->Close();
}

// The rebuild waits for the editor's next update, like any other switch.
void RebuildCurrentObjectEditor() {
    if (CObjectEditor* current = g_CurrentEditor)
        current->Reopen();
}

// Returns the editor at index n among those of the current editor showing this object and
// property. n counts only matches, so n = 1 gives the second one; null when there is no editor or
// too few matches.
CPropertyEditor* FindPropertyEditor(const CObject* object, const CProperty* property, int n) {
    CObjectEditor* current = g_CurrentEditor;
    if (current == nullptr)
        return nullptr;
    for (CPropertyEditor* editor : current->GetPropertyEditors())
        if (editor->GetObject() == object && editor->GetProperty() == property && n-- == 0)
            return editor;
    return nullptr;
}
