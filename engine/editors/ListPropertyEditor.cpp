// The list property editor: the combo box over the list (its folder tree when it has one), the undoable change
// of the chosen item, the buttons that open or act on the chosen item, and the creation of new items.
#include "engine/editors/ListPropertyEditor.h"

#include "engine/editors/CallCommand.h"
#include "engine/editors/ImageBrowserFrameWindow.h"
#include "engine/editors/NewAssetRequest.h"
#include "engine/editors/NewFileDialog.h"
#include "engine/editors/ObjectEditor.h"
#include "engine/files/DirectoryTree.h"
#include "engine/files/FileListList.h"
#include "engine/files/Localization.h"
#include "engine/files/ObjectFileArray.h"
#include "engine/object/ListProperty.h"
#include "engine/object/NewFileOptions.h"
#include "engine/object/Object.h"
#include "engine/object/Property.h"
#include "engine/object/Undo.h"
#include "engine/object/VirtualArray.h"
#include "engine/ui/CloseNotification.h"
#include "engine/ui/JButton.h"
#include "engine/ui/JComboBox.h"

#include <functional>
#include <utility>

namespace {

CLocalizedString s_ErrorTitle("Error");
// Shown by CreateNewItem, followed by the quoted result path, when the list's Duplicate gives back
// no valid item index.
CLocalizedString s_CreateFailed("Could not create the new file");

} // namespace

// Only stores the property; no control exists until CreateControls runs, so every later method
// checks its control pointers first.
CListPropertyEditor::CListPropertyEditor(CObjectEditor* editor, CObject* object, CListPropertyABC* property,
                                         CProperty* pageProperty)
    : CPropertyEditor(editor, object, property, pageProperty), m_ListProperty(property) {}

// The request is withdrawn before the close is asked for, because the options it points at are
// owned by this editor and go with it; Save treats a withdrawn request as nothing left to
// complete.
CListPropertyEditor::~CListPropertyEditor() {
    if (CNewFileDialog* dialog = *m_Dialog) {
        dialog->SetRequest(nullptr);
        dialog->RequestClose();
    }
    // A browser still open would run its choice into this editor: it closes without one.
    if (CImageBrowserFrameWindow* browser = *m_Browser) {
        browser->RequestClose();
        *m_Browser = nullptr;
    }
}

namespace {

// The list's registry entry when the image browser can show the list, else null.
CObjectFileArray* BrowsableList(CVirtualArray* list) {
    // A list qualifies only when it is an object file array with a folder tree, has items the
    // browser can show, and is registered in the file list list.
    auto* fileList = dynamic_cast<CObjectFileArray*>(list);
    if (fileList == nullptr || list->GetTree() == nullptr || !fileList->HasBrowserItems())
        return nullptr;
    // The registration check matters because OpenBrowser dereferences FindByArray's result, with
    // no null check, to build the title.
    return GetFileListList().FindByArray(fileList) != nullptr ? fileList : nullptr;
}

} // namespace

// Opens at most one browser per editor: a list that cannot be browsed, or a browser already open,
// makes this a no-op.
void CListPropertyEditor::OpenBrowser() {
    CVirtualArray* list = m_ListProperty->GetList(GetObject());
    CObjectFileArray* fileList = BrowsableList(list);
    if (fileList == nullptr || *m_Browser != nullptr)
        return;
    CJString title;
    // A list registered under the name "Sounds" gives the title "Sounds Browser".
    title.Format("%s Browser", GetFileListList().FindByArray(fileList)->m_Name.GetText());
    // The Select command holds its own copy of the slot, so it can still read it after this editor
    // is gone and skip TakeBrowserChoice when the slot is empty.
    std::shared_ptr<CImageBrowserFrameWindow*> slot = m_Browser;
    // The choice goes through the slot: the editor may have been rebuilt while the browser was open.
    auto* browser = new CImageBrowserFrameWindow(GetWindow(), title, 0, "Select", new CCallCommand([this, slot] {
                                                     if (*slot != nullptr)
                                                         TakeBrowserChoice();
                                                 }),
                                                 list);
    // Emptying the slot on close makes GetOpenBrowser return null and lets OpenBrowser open a new
    // browser later.
    browser->AddChild(new CCloseNotification(new CCallCommand([slot] { *slot = nullptr; })));
    *m_Browser = browser;
    // The current value is preselected only when it is a real item index; -1 or a stale index
    // leaves the browser's own selection.
    const int32_t stored = GetStoredIndex();
    if (stored >= 0 && stored < list->GetCount())
        browser->SelectItem(stored);
    GetWindow()->GetRootWindow()->ShowModal(browser, kPlaceNone);
}

// The slot is emptied before the combo box is changed, so the browser counts as finished even if
// the change notification runs further code.
void CListPropertyEditor::TakeBrowserChoice() {
    CImageBrowserFrameWindow* browser = *m_Browser;
    if (browser == nullptr || m_ComboBox == nullptr)
        return;
    // A negative result means nothing was selected, and the value is left unchanged.
    const int item = browser->GetSelectedItem();
    *m_Browser = nullptr;
    if (item >= 0)
        m_ComboBox->SelectByData(item, false);
}

// The stored value may be -1 or beyond the list's end, so every caller bounds-checks it before
// indexing the list.
int32_t CListPropertyEditor::GetStoredIndex() const {
    return m_ListProperty->GetIndex(GetObject());
}

// The choice's width limit in units: room for the longer names ("Concussion Wave Brick", "Stay In Sync With Other
// Bricks On Same Line") in the game's fonts.
constexpr int kComboWidthUnits = 160;

// A property without a list gets no controls at all; m_ComboBox then stays null, and
// OnControlNotify and Refresh return early.
void CListPropertyEditor::CreateControls(bool enabled) {
    CJWindow* page = GetWindow();
    CVirtualArray* list = m_ListProperty->GetList(GetObject());
    if (list == nullptr)
        return;
    CListFilter* filter = m_ListProperty->GetItemFilter();
    // Over a folder tree, combo rows at or past the item count are folder rows, which
    // OnControlNotify ignores and GetFolderOfListRow turns into a folder path.
    if (CDirectoryTree* tree = list->GetTree())
        m_ComboBox = new CJComboBox(page, static_cast<CVirtualTree*>(tree), kComboWidthUnits, filter);
    else
        m_ComboBox = new CJComboBox(page, list, kComboWidthUnits, filter);
    m_ComboBox->SelectByData(GetStoredIndex(), true);
    m_ComboBox->SetEnabled(enabled);
    // With reopen on, Enter in the combo box sends kNotifyUsed, which OnControlNotify answers with
    // a new layout.
    if (m_ReopenOnChange)
        m_ComboBox->SetNotifyOnEnter(true);
    page->AddChild(m_ComboBox, kPlaceRightOfPrev);
    // Edit needs a list of objects, the property's consent and the game feature, all three.
    if (list->HoldsObjects() && m_ListProperty->GetShowEditButton() && QueryGameFeature("Edit Asset")) {
        m_EditButton = new CJButton(page, "Edit");
        page->AddChild(m_EditButton, kPlaceRightOfPrev);
    }
    if (list->HasItemAction()) {
        m_ActionButton = new CJButton(page, list->GetItemActionText());
        page->AddChild(m_ActionButton, kPlaceRightOfPrev);
    }
    // Browse is offered only without an item filter, since the browser is given the whole
    // unfiltered list.
    if (filter == nullptr && BrowsableList(list) != nullptr) {
        m_BrowseButton = new CJButton(page, "Browse");
        m_BrowseButton->SetEnabled(enabled);
        page->AddChild(m_BrowseButton, kPlaceRightOfPrev);
    }
    // The options are made once per control build and reused by every dialog; null means the list
    // cannot create items, and New and Duplicate are then not built.
    m_NewFileOptions.reset(list->CreateNewFileOptions());
    if (m_NewFileOptions != nullptr && QueryGameFeature("Create New Asset")) {
        m_NewButton = new CJButton(page, "New");
        m_NewButton->SetEnabled(enabled);
        page->AddChild(m_NewButton, kPlaceRightOfPrev);
        m_DuplicateButton = new CJButton(page, "Duplicate");
        m_DuplicateButton->SetEnabled(enabled);
        page->AddChild(m_DuplicateButton, kPlaceRightOfPrev);
    }
}

// Only one dialog may be open; the slot is emptied by the dialog's close notification.
void CListPropertyEditor::ShowNewFileDialog(bool duplicate) {
    CVirtualArray* list = m_ListProperty->GetList(GetObject());
    if (list == nullptr || m_NewFileOptions == nullptr || *m_Dialog != nullptr)
        return;
    CNewFileOptionsCObject* options = m_NewFileOptions.get();
    // The location comes from the combo box's current row, not from the stored value: an item row
    // "Bricks/Metal" gives "Bricks", and a folder row gives that folder's path.
    const CJString location = GetFolderOfListRow(list, m_ComboBox->GetSelectedData());
    options->m_Location = location;
    CObject* copy = nullptr;
    // The template, in contrast, is the stored value's item, copied so the dialog never edits the
    // original.
    if (duplicate) {
        const int32_t stored = GetStoredIndex();
        CObject* item = stored >= 0 && stored < list->GetCount() ? list->GetObject(stored) : nullptr;
        // Nothing to copy: a duplicate of nothing is not offered as a new empty item.
        if (item == nullptr)
            return;
        copy = item->Duplicate();
        if (copy == nullptr)
            return;
    }
    // New passes null here, which also clears a template left by an earlier Duplicate, since the
    // options are reused.
    options->SetTemplate(copy);
    options->m_Title = "Create new ";
    options->m_Title += options->m_KindName;
    // The dialog runs this command only after its checks pass and the path is free.
    options->SetCommand(new CCallCommand([this] { CreateNewItem(); }));
    CNewFileDialog* dialog = CreateNewFileDialog(GetWindow(), options);
    std::shared_ptr<CNewFileDialog*> slot = m_Dialog;
    dialog->AddChild(new CCloseNotification(new CCallCommand([slot] { *slot = nullptr; })));
    *m_Dialog = dialog;
    GetWindow()->GetRootWindow()->ShowModal(dialog, kPlaceCentered);
}

// The list creates the file from the filled options and gives back its index; any index outside
// the list counts as failure.
void CListPropertyEditor::CreateNewItem() {
    CVirtualArray* list = m_ListProperty->GetList(GetObject());
    if (list == nullptr || m_NewFileOptions == nullptr)
        return;
    const int index = list->Duplicate(m_NewFileOptions.get());
    if (index < 0 || index >= list->GetCount()) {
        CJString text(s_CreateFailed);
        text += " \"";
        text += m_NewFileOptions->m_ResultPath;
        text += "\".";
        GetWindow()->GetRootWindow()->MessageBox(s_ErrorTitle, text);
        return;
    }
    // The combo box is refreshed first so the new item has a row to select.
    m_ComboBox->Refresh();
    m_ComboBox->SelectByData(index, true);
    // Same order as a combo change: checkpoint before storing, so undo restores the old index, and
    // the snapshot after the notification.
    AddUndoCheckpoint("ListPropertyCheckpoint", m_ListProperty->GetName().GetText());
    m_ListProperty->StoreIndex(GetObject(), index);
    NotifyValueChanged();
    TakeUndoSnapshot();
    // At the editor's next update, since the switch ends this property editor and the command running now.
    if (list->HoldsObjects())
        if (CObject* item = list->GetObject(index))
            if (CObjectEditor* editor = GetObjectEditor())
                editor->RequestOpen(item, item, false);
}

// Returns true for each notification it handles, even when nothing changes.
bool CListPropertyEditor::OnControlNotify(CJWindow* window, int code) {
    if (window == nullptr || m_ComboBox == nullptr)
        return false;
    CVirtualArray* list = m_ListProperty->GetList(GetObject());
    if (list == nullptr)
        return false;
    // A change only moves the selection; the stored value follows only for a real item that
    // differs from it.
    if (window == m_ComboBox && code == kNotifyChanged) {
        const int chosen = m_ComboBox->GetSelectedData();
        // A folder row, or the item already chosen: no change and no undo step.
        if (chosen < 0 || chosen >= list->GetCount() || chosen == GetStoredIndex())
            return true;
        AddUndoCheckpoint("ListPropertyCheckpoint", m_ListProperty->GetName().GetText());
        m_ListProperty->StoreIndex(GetObject(), chosen);
        NotifyValueChanged();
        // The list's own answer to a choice: a sound list plays the chosen sound.
        list->DoItemActionForwarded(chosen);
        // The layout request is made before the undo snapshot and does not depend on the new
        // value.
        if (m_ReopenOnChange)
            RequestLayout();
        TakeUndoSnapshot();
        return true;
    }
    // Every other code is left to the caller.
    if (code != kNotifyUsed)
        return false;
    // kNotifyUsed from the combo box is Enter, enabled only when reopen is on.
    if (window == m_ComboBox) {
        if (m_ReopenOnChange)
            RequestLayout();
        return true;
    }
    // Read once for the Edit and action buttons, which both act on the stored value, not on the
    // combo row.
    const int32_t stored = GetStoredIndex();
    if (window == m_EditButton) {
        if (stored >= 0 && stored < list->GetCount())
            if (CObject* item = list->GetObject(stored))
                OpenObjectEditorForEditor(item, item);
        return true;
    }
    if (window == m_ActionButton) {
        if (stored >= 0 && stored < list->GetCount())
            list->DoItemAction(stored);
        return true;
    }
    // New and Duplicate share one dialog path and differ only in the template.
    if (window == m_NewButton || window == m_DuplicateButton) {
        ShowNewFileDialog(window == m_DuplicateButton);
        return true;
    }
    if (window == m_BrowseButton) {
        OpenBrowser();
        return true;
    }
    return false;
}

// Only the combo box, Browse, New and Duplicate follow this; the Edit and action buttons keep the
// state they were created with.
void CListPropertyEditor::SetEnabled(bool enabled) {
    if (m_ComboBox != nullptr)
        m_ComboBox->SetEnabled(enabled);
    if (m_BrowseButton != nullptr)
        m_BrowseButton->SetEnabled(enabled);
    if (m_NewButton != nullptr)
        m_NewButton->SetEnabled(enabled);
    if (m_DuplicateButton != nullptr)
        m_DuplicateButton->SetEnabled(enabled);
}

// Moves the combo box to the stored value without the change path, so no undo step is added.
void CListPropertyEditor::Refresh() {
    if (m_ComboBox != nullptr)
        m_ComboBox->SelectByData(GetStoredIndex(), true);
}
