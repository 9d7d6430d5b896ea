// The text property editor and the information line: an edit field sized to its text, committed on every change.
#include "engine/editors/TextPropertyEditor.h"

#include "engine/editors/EditorInfoProperty.h"
#include "engine/object/JStringProperty.h"
#include "engine/object/Undo.h"
#include "engine/ui/JEdit.h"
#include "engine/ui/JStatic.h"

namespace {

// An empty field is made as wide as this text; a long text is cut to the width of the second.
const char* const kRoomText = "Let's give them some room";
const char* const kMaxWidthText = "Max Edit Field Width Example Text WWW";

} // namespace

CTextPropertyEditor::CTextPropertyEditor(CObjectEditor* editor, CObject* object, CJStringProperty* property,
                                         CProperty* pageProperty)
    : CPropertyEditor(editor, object, property, pageProperty), m_TextProperty(property) {}

void CTextPropertyEditor::CreateControls(bool enabled) {
    CJWindow* page = GetWindow();
    const CJString& text = m_TextProperty->GetText(GetObject());
    if (!text.IsEmpty()) {
        m_Edit = new CJEdit(page, text);
        m_Edit->ShrinkToText(kMaxWidthText);
    } else {
        m_Edit = new CJEdit(page, kRoomText);
        m_Edit->SetText(CJString());
    }
    // The field may hold more than it shows.
    m_Edit->SetLimitToWidth(false);
    m_Edit->SetEnabled(enabled);
    page->AddChild(m_Edit, kPlaceRightOfPrev);
}

void CTextPropertyEditor::CommitEditText() {
    AddUndoCheckpoint("TextPropertyCheckpoint", m_TextProperty->GetName().GetText());
    m_TextProperty->SetFromEditorText(GetObject(), m_Edit->GetText());
    NotifyValueChanged();
    TakeUndoSnapshot();
}

bool CTextPropertyEditor::OnControlNotify(CJWindow* window, int code) {
    if (window == nullptr || window != m_Edit || code != kNotifyChanged)
        return false;
    CommitEditText();
    return true;
}

void CTextPropertyEditor::SetEnabled(bool enabled) {
    if (m_Edit != nullptr)
        m_Edit->SetEnabled(enabled);
}

void CTextPropertyEditor::Refresh() {
    if (m_Edit != nullptr)
        m_Edit->SetText(m_TextProperty->GetText(GetObject()));
}

CEditorInfoPropertyEditor::CEditorInfoPropertyEditor(CObjectEditor* editor, CObject* object,
                                                     CEditorInfoProperty* property, CProperty* pageProperty)
    : CPropertyEditor(editor, object, property, pageProperty), m_InfoProperty(property) {}

void CEditorInfoPropertyEditor::CreateControls(bool) {
    CJWindow* page = GetWindow();
    page->AddChild(new CJStatic(page, m_InfoProperty->GetText()), kPlaceRightOfPrev);
}
