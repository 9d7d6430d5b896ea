// The property editor base (change reports, the clipboard on the value's text) and the factory that gives each
// property kind its editor.
#include "engine/editors/PropertyEditor.h"

#include "engine/editors/EditorInfoProperty.h"
#include "engine/editors/ListPropertyEditor.h"
#include "engine/editors/NumberSpinPropertyEditor.h"
#include "engine/editors/ObjectEditor.h"
#include "engine/editors/PObjectPropertyEditor.h"
#include "engine/editors/PointPropertyEditor.h"
#include "engine/editors/TextPropertyEditor.h"
#include "engine/editors/TopArrayPropertyEditor.h"
#include "engine/frames/ColorProperty.h"
#include "engine/object/ArrayProperties.h"
#include "engine/object/JStringProperty.h"
#include "engine/object/ListProperty.h"
#include "engine/object/NumericProperties.h"
#include "engine/object/Object.h"
#include "engine/object/ObjectClipboard.h"
#include "engine/object/PObjectProperty.h"
#include "engine/object/PointProperty.h"

// A null page property falls back to the property itself, so an editor made without one groups its
// controls under its own property's page.
CPropertyEditor::CPropertyEditor(CObjectEditor* editor, CObject* object, CProperty* property, CProperty* pageProperty)
    : m_ObjectEditor(editor), m_Object(object), m_Property(property),
      m_PageProperty(pageProperty != nullptr ? pageProperty : property) {}

// The change is reported to the object the object editor shows, not to m_Object, which can be an
// array element or a value block. It carries only the page property and the editor. With no object
// editor, or with one that shows no object, nothing is reported.
void CPropertyEditor::NotifyValueChanged() {
    if (m_ObjectEditor == nullptr)
        return;
    if (CObject* shown = m_ObjectEditor->GetObject()) {
        CPropertyChange change;
        change.m_PageProperty = m_PageProperty;
        change.m_ObjectEditor = m_ObjectEditor;
        shown->OnPropertyEdited(change);
    }
}

// The editors in this document call this as their last step after changing the object, because the
// rebuild replaces the controls they were working on.
void CPropertyEditor::RequestLayout() {
    if (m_ObjectEditor != nullptr)
        m_ObjectEditor->Reopen();
}

// Unlike NotifyValueChanged and RequestLayout, this assumes a non-null object editor.
CJWindow* CPropertyEditor::GetWindow() {
    return m_ObjectEditor->GetCategoryPane(this);
}

// Copy is offered only when the editor allows the clipboard and the formatted value is not empty;
// an empty string member answers false, even when only asked. With askOnly set, the same checks
// run but the system clipboard is left untouched.
bool CPropertyEditor::ClipboardCopy(bool askOnly) {
    if (!CanUseClipboard())
        return false;
    CJString text;
    m_Property->FormatValue(m_Object, text);
    if (text.IsEmpty())
        return false;
    if (!askOnly) {
        CTextClipboard clipboard;
        clipboard.SetText(text);
    }
    return true;
}

// Paste is possible whenever the clipboard holds text. The text is parsed into the member with no
// error sink, then the change is reported and Refresh redisplays the value as parsed rather than
// the raw clipboard text.
bool CPropertyEditor::ClipboardPaste(bool askOnly) {
    if (!CanUseClipboard())
        return false;
    CTextClipboard clipboard;
    CJString text;
    if (!clipboard.GetText(text))
        return false;
    if (!askOnly) {
        m_Property->ParseValue(m_Object, text, nullptr);
        NotifyValueChanged();
        Refresh();
    }
    return true;
}

// Deleting parses an empty string into the member. Like copy, it is offered only while the
// formatted value is not empty, so deleting twice does nothing the second time.
bool CPropertyEditor::ClipboardDelete(bool askOnly) {
    if (!CanUseClipboard())
        return false;
    CJString text;
    m_Property->FormatValue(m_Object, text);
    if (text.IsEmpty())
        return false;
    if (!askOnly) {
        m_Property->ParseValue(m_Object, CJString(), nullptr);
        NotifyValueChanged();
        Refresh();
    }
    return true;
}

// Cut is a copy followed by a delete with the same askOnly. When the copy is refused, nothing is
// deleted. When only asking, both checks must pass.
bool CPropertyEditor::ClipboardCut(bool askOnly) {
    if (!ClipboardCopy(askOnly))
        return false;
    return ClipboardDelete(askOnly);
}

namespace {

// The editor of a value property, or null for a kind that has none (blobs, polygons).
CPropertyEditor* MakeValueEditor(CObjectEditor* editor, CObject* object, CProperty* property, CProperty* page) {
    // Derived kinds before their bases.
    if (auto* p = dynamic_cast<CLongProperty*>(property))
        return new CNumberSpinPropertyEditor<CLongProperty>(editor, object, p, page);
    if (auto* p = dynamic_cast<CIntProperty*>(property))
        return new CNumberSpinPropertyEditor<CIntProperty>(editor, object, p, page);
    if (auto* p = dynamic_cast<CUintProperty*>(property))
        return new CNumberSpinPropertyEditor<CUintProperty>(editor, object, p, page);
    if (auto* p = dynamic_cast<CFloatProperty*>(property))
        return new CNumberSpinPropertyEditor<CFloatProperty>(editor, object, p, page);
    if (auto* p = dynamic_cast<CInt64Property*>(property))
        return new CNumberSpinPropertyEditor<CInt64Property>(editor, object, p, page);
    // Bool and bit members both get a check box, each instantiated on its own property type.
    if (auto* p = dynamic_cast<CBoolProperty*>(property))
        return new CCheckBoxPropertyEditor<CBoolProperty>(editor, object, p, page);
    if (auto* p = dynamic_cast<CBitProperty*>(property))
        return new CCheckBoxPropertyEditor<CBitProperty>(editor, object, p, page);
    if (auto* p = dynamic_cast<CJStringProperty*>(property))
        return new CTextPropertyEditor(editor, object, p, page);
    if (auto* p = dynamic_cast<CPointProperty*>(property))
        return new CPointPropertyEditor(editor, object, p, page);
    if (auto* p = dynamic_cast<CFPointProperty*>(property))
        return new CFPointPropertyEditor(editor, object, p, page);
    if (auto* p = dynamic_cast<CColorProperty*>(property))
        return new CColorPropertyEditor(editor, object, p, page);
    if (auto* p = dynamic_cast<CListPropertyABC*>(property))
        return new CListPropertyEditor(editor, object, p, page);
    if (auto* p = dynamic_cast<CEditorInfoProperty*>(property))
        return new CEditorInfoPropertyEditor(editor, object, p, page);
    // Any kind not matched above gets no editor, so the caller registers nothing for it.
    return nullptr;
}

} // namespace

CPropertyEditor* CreateStandardPropertyEditor(CObjectEditor* editor, CObject* object, CProperty* property,
                                              CProperty* pageProperty, const CJString& label, int role) {
    // Without an object editor or a property there is nothing to attach an editor to.
    if (editor == nullptr || property == nullptr)
        return nullptr;
    CPropertyEditor* made = nullptr;
    // The count and add-new roles need an array property. Any other property given one of these
    // roles yields null and nothing is registered.
    if (role == kEditorForArrayCount || role == kEditorForArrayAddNew) {
        auto* array = dynamic_cast<CArrayPropertyBase*>(property);
        if (array == nullptr)
            return nullptr;
        if (role == kEditorForArrayCount)
            made = new CTopArrayPropertyEditor(editor, object, array, pageProperty);
        else
            made = new CAddNewElementPropertyEditor(editor, object, array, pageProperty);
    } else if (auto* owned = dynamic_cast<CPObjectProperty*>(property)) {
        // Owned-object properties go to their own builder, and its result is returned without
        // being registered here.
        return CreatePObjectPropertyEditors(editor, object, owned, pageProperty, label);
    } else {
        made = MakeValueEditor(editor, object, property, pageProperty);
    }
    // Only an editor actually made is registered with the object editor, together with its label.
    if (made != nullptr)
        editor->AddPropertyEditor(made, &label);
    return made;
}
