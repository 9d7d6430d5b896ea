// The list property editor: the combo box over the list (its folder tree when it has one), the undoable change
// of the chosen item, and the buttons that open or act on the chosen item.
#include "engine/editors/ListPropertyEditor.h"

#include "engine/editors/ObjectEditor.h"
#include "engine/files/DirectoryTree.h"
#include "engine/object/ListProperty.h"
#include "engine/object/Object.h"
#include "engine/object/Property.h"
#include "engine/object/Undo.h"
#include "engine/object/VirtualArray.h"
#include "engine/ui/JButton.h"
#include "engine/ui/JComboBox.h"

CListPropertyEditor::CListPropertyEditor(CObjectEditor* editor, CObject* object, CListPropertyABC* property,
                                         CProperty* pageProperty)
    : CPropertyEditor(editor, object, property, pageProperty), m_ListProperty(property) {}

int32_t CListPropertyEditor::GetStoredIndex() const {
    return m_ListProperty->GetIndex(GetObject());
}

void CListPropertyEditor::CreateControls(bool enabled) {
    CJWindow* page = GetWindow();
    CVirtualArray* list = m_ListProperty->GetList(GetObject());
    if (list == nullptr)
        return;
    CListFilter* filter = m_ListProperty->GetItemFilter();
    if (CDirectoryTree* tree = list->GetTree())
        m_ComboBox = new CJComboBox(page, static_cast<CVirtualTree*>(tree), 75, filter);
    else
        m_ComboBox = new CJComboBox(page, list, 75, filter);
    m_ComboBox->SelectByData(GetStoredIndex(), true);
    m_ComboBox->SetEnabled(enabled);
    if (m_ReopenOnChange)
        m_ComboBox->SetNotifyOnEnter(true);
    page->AddChild(m_ComboBox, kPlaceRightOfPrev);
    if (list->HoldsObjects() && m_ListProperty->GetShowEditButton() && QueryGameFeature("Edit Asset")) {
        m_EditButton = new CJButton(page, "Edit");
        page->AddChild(m_EditButton, kPlaceRightOfPrev);
    }
    if (list->HasItemAction()) {
        m_ActionButton = new CJButton(page, list->GetItemActionText());
        page->AddChild(m_ActionButton, kPlaceRightOfPrev);
    }
}

bool CListPropertyEditor::OnControlNotify(CJWindow* window, int code) {
    if (window == nullptr || m_ComboBox == nullptr)
        return false;
    CVirtualArray* list = m_ListProperty->GetList(GetObject());
    if (list == nullptr)
        return false;
    if (window == m_ComboBox && code == kNotifyChanged) {
        const int chosen = m_ComboBox->GetSelectedData();
        // A folder row, or the item already chosen: no change and no undo step.
        if (chosen < 0 || chosen >= list->GetCount() || chosen == GetStoredIndex())
            return true;
        AddUndoCheckpoint("ListPropertyCheckpoint", m_ListProperty->GetName().GetText());
        m_ListProperty->StoreIndex(GetObject(), chosen);
        NotifyValueChanged();
        if (m_ReopenOnChange)
            RequestLayout();
        TakeUndoSnapshot();
        return true;
    }
    if (code != kNotifyUsed)
        return false;
    if (window == m_ComboBox) {
        if (m_ReopenOnChange)
            RequestLayout();
        return true;
    }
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
    return false;
}

void CListPropertyEditor::SetEnabled(bool enabled) {
    if (m_ComboBox != nullptr)
        m_ComboBox->SetEnabled(enabled);
}

void CListPropertyEditor::Refresh() {
    if (m_ComboBox != nullptr)
        m_ComboBox->SelectByData(GetStoredIndex(), true);
}
