// The array controls: the element chosen follows the focused control, and each change of the element count is an
// undo step after which the object editor is rebuilt.
#include "engine/editors/TopArrayPropertyEditor.h"

#include "engine/editors/ObjectEditor.h"
#include "engine/object/ArrayProperties.h"
#include "engine/object/Undo.h"
#include "engine/ui/JButton.h"
#include "engine/ui/JStatic.h"

#include <cstdio>

namespace {

// Adding and removing are steps of their own, even one right after the other.
const char* const kArrayCheckpoint = "ArrayPropertyCheckpoint";
const char* const kAddNewCheckpoint = "AddNewElementCheckpoint";

} // namespace

CTopArrayPropertyEditor::CTopArrayPropertyEditor(CObjectEditor* editor, CObject* object, CArrayPropertyBase* property,
                                                 CProperty* pageProperty)
    : CPropertyEditor(editor, object, property, pageProperty), m_ArrayProperty(property) {}

// The count, the delete button and the insert button sit in one row. The buttons start greyed
// because no element is chosen yet (m_Selected starts at -1).
void CTopArrayPropertyEditor::CreateControls(bool enabled) {
    CJWindow* page = GetWindow();
    m_Enabled = enabled;
    CJString count;
    count.Format("%u", static_cast<unsigned>(m_ArrayProperty->GetCount(GetObject())));
    m_CountText = new CJStatic(page, count);
    page->AddChild(m_CountText, kPlaceRightOfPrev);
    m_DeleteButton = new CJButton(page, "&Del&ete Slot");
    page->AddChild(m_DeleteButton, kPlaceRightOfPrev);
    m_InsertButton = new CJButton(page, "&Ins& Slot Before");
    page->AddChild(m_InsertButton, kPlaceRightOfPrev);
    UpdateButtons();
}

void CTopArrayPropertyEditor::UpdateButtons() {
    // Both buttons need the editor enabled and an element chosen; SetEnabled and SetSelectedIndex
    // each re-run this check.
    const bool chosen = m_Enabled && m_Selected >= 0;
    if (m_DeleteButton != nullptr)
        m_DeleteButton->SetEnabled(chosen);
    if (m_InsertButton != nullptr)
        m_InsertButton->SetEnabled(chosen);
}

void CTopArrayPropertyEditor::SetSelectedIndex(int index) {
    m_Selected = index;
    UpdateButtons();
}

bool CTopArrayPropertyEditor::OnControlNotify(CJWindow* window, int code) {
    CObjectEditor* editor = GetObjectEditor();
    // The object editor's own change notification means focus moved. The new selection is the
    // index of the element whose object the focused control's editor edits. The loop does not stop
    // at the first match, so the last matching index wins, and -1 is used when there is no match.
    if (window == editor && code == kNotifyChanged) {
        CPropertyEditor* active = editor->FindEditorOfActiveControl();
        // When focus moves to this editor's own buttons, the selection is kept, so clicking Delete
        // still knows which element was chosen.
        if (active != this) {
            int selected = -1;
            if (active != nullptr)
                for (int32_t i = 0, n = m_ArrayProperty->GetCount(GetObject()); i < n; ++i)
                    if (m_ArrayProperty->GetElement(GetObject(), i) == active->GetObject())
                        selected = i;
            SetSelectedIndex(selected);
        }
        // This returns false so that the other editors also receive the focus change.
        return false;
    }
    if (window == nullptr || code != kNotifyUsed || (window != m_DeleteButton && window != m_InsertButton))
        return false;
    const int32_t count = m_ArrayProperty->GetCount(GetObject());
    // A selection that is no longer inside the array is swallowed without any change, for example
    // when the count has dropped since the element was chosen.
    if (m_Selected < 0 || m_Selected >= count)
        return true;
    // The checkpoint before the change and the snapshot after it make this one undo step. Delete
    // lowers the count by one and insert raises it by one; both pass the chosen index to SetCount
    // as the place of the change.
    AddUndoCheckpoint(kArrayCheckpoint, m_ArrayProperty->GetName().GetText());
    if (window == m_DeleteButton)
        m_ArrayProperty->SetCount(GetObject(), count - 1, m_Selected);
    else
        m_ArrayProperty->SetCount(GetObject(), count + 1, m_Selected);
    NotifyValueChanged();
    TakeUndoSnapshot();
    // The rebuild makes the element editors match the new count.
    RequestLayout();
    return true;
}

void CTopArrayPropertyEditor::SetEnabled(bool enabled) {
    m_Enabled = enabled;
    UpdateButtons();
}

// Only the count text depends on the object; the buttons follow the selection instead.
void CTopArrayPropertyEditor::Refresh() {
    if (m_CountText == nullptr)
        return;
    CJString count;
    count.Format("%u", static_cast<unsigned>(m_ArrayProperty->GetCount(GetObject())));
    m_CountText->SetText(count);
}

CAddNewElementPropertyEditor::CAddNewElementPropertyEditor(CObjectEditor* editor, CObject* object,
                                                           CArrayPropertyBase* property, CProperty* pageProperty)
    : CPropertyEditor(editor, object, property, pageProperty), m_ArrayProperty(property) {}

void CAddNewElementPropertyEditor::CreateControls(bool enabled) {
    CJWindow* page = GetWindow();
    CJString title;
    // Array kinds other than these two get a button with an empty title.
    if (auto* values = dynamic_cast<CPropertyArrayProperty*>(m_ArrayProperty))
        title = values->MakeAddNewTitle();
    else if (auto* objects = dynamic_cast<CObjectArrayProperty*>(m_ArrayProperty))
        title = objects->MakeAddNewTitle();
    m_Button = new CJButton(page, title);
    // The title's angle brackets and any "&" are plain text.
    m_Button->SetAmpersandHotKeys(false);
    m_Button->SetEnabled(enabled);
    page->AddChild(m_Button, kPlaceRightOfPrev);
}

bool CAddNewElementPropertyEditor::OnControlNotify(CJWindow* window, int code) {
    if (window == nullptr || window != m_Button || code != kNotifyUsed)
        return false;
    AddUndoCheckpoint(kAddNewCheckpoint, m_ArrayProperty->GetName().GetText());
    // SetCount is called without a place, so the new element is appended after the last one. The
    // checkpoint, snapshot and rebuild work as for delete and insert.
    m_ArrayProperty->SetCount(GetObject(), m_ArrayProperty->GetCount(GetObject()) + 1);
    NotifyValueChanged();
    TakeUndoSnapshot();
    RequestLayout();
    return true;
}

void CAddNewElementPropertyEditor::SetEnabled(bool enabled) {
    if (m_Button != nullptr)
        m_Button->SetEnabled(enabled);
}
