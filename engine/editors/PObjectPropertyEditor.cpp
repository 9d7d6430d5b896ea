// The owned-object property editor: the class choice, the button that opens the owned object in its own object
// editor, deleting, and the inline form of simple owned objects.
#include "engine/editors/PObjectPropertyEditor.h"

#include "engine/editors/ObjectEditor.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/Object.h"
#include "engine/object/PObjectProperty.h"
#include "engine/object/JStringProperty.h"
#include "engine/object/Translator.h"
#include "engine/object/Undo.h"
#include "engine/shapes/Font.h"
#include "engine/ui/JButton.h"
#include "engine/ui/JComboBox.h"
#include "engine/ui/JStatic.h"

namespace {

// Buttons that describe an object are as wide as this text at most.
const char* const kDescribeWidthText = "Max Button Width Example Text. Testing, testing, 123";
// A comment line above such a button is as wide as this text at most.
const char* const kCommentWidthText = "Max Button Width Example Text";

// The owned object's comment, empty when it has none.
const CJString& CommentOf(const CObject* owned) {
    // A function-local static gives the null case a lasting empty string, so the function can
    // return by reference in both cases.
    static const CJString none;
    return owned != nullptr ? GetCommentProperty()->GetDynamicText(owned) : none;
}

} // namespace

// Rebuilds two parallel lists that stay index-aligned, so entry i of the combo box names
// m_Classes[i]. With offerNone, entry 0 is "(none)" with a null class and every class moves up by
// one. For example, two offered classes A and B give the entries (none), A, B, and
// IndexOfClass(nullptr) returns 0.
void CClassChoiceList::Fill(CPObjectProperty* property, bool more, bool offerNone) {
    m_Names.clear();
    m_Classes.clear();
    if (offerNone) {
        m_Names.emplace_back("(none)");
        m_Classes.push_back(nullptr);
    }
    CClassInfo* root = property->GetEditorRootClass(more);
    // Without a root class the list holds at most the "(none)" entry.
    if (root == nullptr)
        return;
    // The root's class word is passed to GetUserName for every offered class.
    const CJString word = CPObjectProperty::GetStrippedClassWord(root);
    CDynamicArray<CClassInfo*> offered;
    CPObjectProperty::CollectOfferedClasses(root, offered);
    for (size_t i = 0; i < offered.GetCount(); ++i) {
        CJString name;
        offered[i]->GetUserName(name, word.GetText());
        m_Names.push_back(name);
        m_Classes.push_back(offered[i]);
    }
}

// An index outside the list yields nullptr rather than reading past m_Names.
const char* CClassChoiceList::GetItemName(int index) {
    return index >= 0 && index < GetCount() ? m_Names[static_cast<size_t>(index)].GetText() : nullptr;
}

// An index outside the list yields an empty string.
CJString CClassChoiceList::GetItemNameString(int index) {
    return index >= 0 && index < GetCount() ? m_Names[static_cast<size_t>(index)] : CJString();
}

// Runs a case-insensitive linear search and returns the first match, or -1 when none matches. The
// hint is ignored.
int CClassChoiceList::Find(const CJString& name, int) {
    for (int i = 0; i < GetCount(); ++i)
        if (m_Names[static_cast<size_t>(i)].CompareNoCase(name) == 0)
            return i;
    return -1;
}

int CClassChoiceList::Find(const char* name, int hint) {
    return Find(CJString(name), hint);
}

// Compares pointers. A null class is found only when Fill added the "(none)" entry; otherwise the
// result is -1.
int CClassChoiceList::IndexOfClass(const CClassInfo* classInfo) const {
    for (size_t i = 0; i < m_Classes.size(); ++i)
        if (m_Classes[i] == classInfo)
            return static_cast<int>(i);
    return -1;
}

CPObjectPropertyEditor::CPObjectPropertyEditor(CObjectEditor* editor, CObject* object, CPObjectProperty* property,
                                               CProperty* pageProperty, bool typeOnly)
    : CPropertyEditor(editor, object, property, pageProperty), m_OwnedProperty(property), m_TypeOnly(typeOnly) {
    // The comment line stands above the button: the label is placed one line lower to make room for it.
    const CObject* owned = property->GetValue(object);
    // The gap is reserved while the editor is constructed, before AddPropertyEditor places its
    // label. The test matches the case in which CreateControls builds the open button with a
    // comment line above it: a value, not type-only, not inline, and a non-empty comment. Inline
    // properties reach here as type-only.
    if (!typeOnly && owned != nullptr && !property->IsInline(object) && !CommentOf(owned).IsEmpty())
        if (CFont* font = editor->GetFont())
            editor->AddExtraLabelGap(font->GetHeightScaled());
}

void CPObjectPropertyEditor::CreateControls(bool enabled) {
    CJWindow* page = GetWindow();
    CObject* owned = m_OwnedProperty->GetValue(GetObject());
    // The editor takes one of two shapes: a class combo box when there is no value or the editor
    // is type-only, otherwise the open button with its extras. Refresh relies on this same split.
    if (owned == nullptr || m_TypeOnly) {
        // "(none)" is offered only when the property allows it and the editor is not type-only.
        m_Classes.Fill(m_OwnedProperty, m_More, m_OwnedProperty->GetOffersNone() && !m_TypeOnly);
        m_ComboBox = new CJComboBox(page, &m_Classes, 75);
        // Selects the entry of the current class. For a class missing from the list the index is
        // -1.
        m_ComboBox->SelectByData(m_Classes.IndexOfClass(owned != nullptr ? owned->GetClassInfo() : nullptr), true);
        m_ComboBox->SetEnabled(enabled && m_OwnedProperty->GetClassCanChange());
        page->AddChild(m_ComboBox, kPlaceRightOfPrev);
        // The "more" button appears only when an alternative class exists. m_More then picks the
        // root class that Fill uses.
        if (m_OwnedProperty->GetAlternativeClass() != nullptr) {
            m_MoreButton = new CJButton(page, m_More ? "less" : "more");
            m_MoreButton->SetEnabled(enabled);
            page->AddChild(m_MoreButton, kPlaceRightOfPrev);
        }
        return;
    }
    CJString description;
    owned->Describe(description, nullptr);
    // The description ends in the blanks that follow its values (empty ones leave only blanks): the caption does
    // not, so that the button is as wide as what it shows.
    description.TrimRight();
    // A button as wide as its caption, up to the width of the sample text; a longer caption ends in "...".
    int widest = 0;
    // Without a font, widest stays 0 and the button keeps its full caption and width.
    if (CFont* font = page->GetFont()) {
        widest = font->GetNarrowTextWidth(kDescribeWidthText);
        description = font->ShortenText(description, widest);
    }
    m_OpenButton = new CJButton(page, description);
    if (widest > 0 && m_OpenButton->GetWidth() > widest)
        m_OpenButton->SetWidth(widest);
    page->AddChild(m_OpenButton, kPlaceRightOfPrev);
    // Delete is offered only when the property allows no value and its class may change.
    if (m_OwnedProperty->GetOffersNone() && m_OwnedProperty->GetClassCanChange()) {
        m_DeleteButton = new CJButton(page, "Delete");
        m_DeleteButton->SetEnabled(enabled);
        page->AddChild(m_DeleteButton, kPlaceRightOfPrev);
    }
    AddConversions(page, owned, enabled);
    const CJString& comment = CommentOf(owned);
    if (!comment.IsEmpty()) {
        m_CommentLine = new CJStatic(page, comment);
        if (CFont* font = page->GetFont()) {
            const int widest = font->GetNarrowTextWidth(kCommentWidthText);
            if (m_CommentLine->GetWidth() > widest)
                m_CommentLine->SetWidth(widest);
        }
        // The comment line is placed by hand rather than after the previous window. It sits
        // directly above the open button with the same left edge. For example, a button top of 40
        // and a line height of 14 put it at top 26, inside the gap the constructor reserved.
        page->AddChild(m_CommentLine, kPlaceNone);
        m_CommentLine->MoveTo(m_OpenButton->GetRect().left, m_OpenButton->GetRect().top - m_CommentLine->GetHeight());
    }
}

// Each accepted translator is stored in m_Conversions, and its menu data is its 1-based position.
// Data 0 is the ".Convert to..." caption, added before the first entry. For example, if T1 is
// rejected and T2 and T3 are accepted, the items are caption 0, T2 1 and T3 2, and choosing 2
// converts with m_Conversions[1], which is T3.
void CPObjectPropertyEditor::AddConversions(CJWindow* page, CObject* owned, bool enabled) {
    m_Conversions.clear();
    m_ConvertItems.RemoveAll();
    CClassInfo* base = m_OwnedProperty->GetBaseClass();
    for (CTranslator* translator = GetTranslatorList(); translator != nullptr; translator = translator->GetNext()) {
        CClassInfo* target = nullptr;
        const CJString label = translator->CanTranslate(owned, &target);
        // A translator is skipped when it gives no label or no target, or when its target is not a
        // kind of the property's base class.
        if (label.IsEmpty() || target == nullptr || (base != nullptr && !target->IsKindOf(base)))
            continue;
        if (m_Conversions.empty())
            m_ConvertItems.Add(".Convert to...", 0u);
        m_Conversions.push_back(translator);
        m_ConvertItems.Add(label, static_cast<unsigned int>(m_Conversions.size()));
    }
    // No menu is built when nothing can be converted.
    if (m_Conversions.empty())
        return;
    m_ConvertMenu = new CJPopUpMenu(page, &m_ConvertItems, 999999);
    // Selecting data 0 makes the closed menu show its caption.
    m_ConvertMenu->SelectByData(0, true);
    // Closed, the menu shows its caption only: it is as wide as that (the list opens as wide as its entries).
    m_ConvertMenu->FitWidthToText(m_ConvertItems.GetItemNameString(0));
    m_ConvertMenu->SetEnabled(enabled);
    page->AddChild(m_ConvertMenu, kPlaceRightOfPrev);
}

void CPObjectPropertyEditor::Convert(CTranslator* translator) {
    CObject* owned = m_OwnedProperty->GetValue(GetObject());
    if (owned == nullptr)
        return;
    // The checkpoint is taken before the value changes and the snapshot after it, so that one undo
    // step covers the conversion.
    AddUndoCheckpoint("PObjectPropertyCheckpoint", m_OwnedProperty->GetName().GetText());
    // The translator takes the object it converts: it is given a copy, and the member lets go of its own object
    // the way every other change does (through the setter, or deleted when replaced).
    CObject* converted = translator->Translate(owned->Duplicate());
    m_OwnedProperty->StoreValue(GetObject(), converted);
    NotifyValueChanged();
    TakeUndoSnapshot();
    RequestLayout();
}

// The combo box and the convert menu act on kNotifyChanged, the buttons on kNotifyUsed. Anything
// else returns false, so the notification can go to other handlers.
bool CPObjectPropertyEditor::OnControlNotify(CJWindow* window, int code) {
    if (window == nullptr)
        return false;
    const char* name = m_OwnedProperty->GetName().GetText();
    if (window == m_ComboBox && code == kNotifyChanged) {
        const int chosen = m_ComboBox->GetSelectedData();
        // A selection outside the list is consumed but changes nothing.
        if (chosen < 0 || chosen >= m_Classes.GetCount())
            return true;
        CClassInfo* classInfo = m_Classes.GetClass(chosen);
        CObject* owned = m_OwnedProperty->GetValue(GetObject());
        // Choosing the class that is already set does nothing and adds no undo step.
        if ((owned == nullptr && classInfo == nullptr) || (owned != nullptr && owned->GetClassInfo() == classInfo))
            return true;
        AddUndoCheckpoint("PObjectPropertyCheckpoint", name);
        // A null class is the "(none)" entry, so the value is deleted.
        if (classInfo == nullptr)
            m_OwnedProperty->DeleteValue(GetObject(), m_OwnedProperty->GetEditorInlineFlag());
        else
            m_OwnedProperty->ChangeClass(GetObject(), classInfo);
        NotifyValueChanged();
        TakeUndoSnapshot();
        RequestLayout();
        return true;
    }
    if (window == m_ConvertMenu && code == kNotifyChanged) {
        const int chosen = m_ConvertMenu->GetSelectedData();
        // The caption (data 0) lies outside 1..size and converts nothing.
        if (chosen >= 1 && chosen <= static_cast<int>(m_Conversions.size()))
            Convert(m_Conversions[static_cast<size_t>(chosen - 1)]);
        return true;
    }
    if (code != kNotifyUsed)
        return false;
    if (window == m_MoreButton) {
        // The relayout rebuilds the controls, so Fill runs again with the other root class.
        m_More = !m_More;
        RequestLayout();
        return true;
    }
    if (window == m_OpenButton) {
        // The owned object opens with this editor's owner kept as owner. Inside a notification,
        // the switch waits for the editor's next update.
        if (CObject* owned = m_OwnedProperty->GetValue(GetObject()))
            OpenObjectEditorForEditor(owned, GetObjectEditor()->GetOwner());
        return true;
    }
    if (window == m_DeleteButton) {
        AddUndoCheckpoint("PObjectPropertyCheckpoint", name);
        m_OwnedProperty->DeleteValue(GetObject(), m_OwnedProperty->GetEditorInlineFlag());
        NotifyValueChanged();
        TakeUndoSnapshot();
        RequestLayout();
        return true;
    }
    return false;
}

// Only the convert menu, the combo box and the Delete button follow the enabled state; the open
// and "more" buttons keep theirs.
void CPObjectPropertyEditor::SetEnabled(bool enabled) {
    if (m_ConvertMenu != nullptr)
        m_ConvertMenu->SetEnabled(enabled);
    if (m_ComboBox != nullptr)
        m_ComboBox->SetEnabled(enabled && m_OwnedProperty->GetClassCanChange());
    if (m_DeleteButton != nullptr)
        m_DeleteButton->SetEnabled(enabled);
}

void CPObjectPropertyEditor::Refresh() {
    // The controls depend on the value's class: a changed value rebuilds the editor.
    CObject* owned = m_OwnedProperty->GetValue(GetObject());
    const bool showsCombo = m_ComboBox != nullptr;
    // The shape is rebuilt when it no longer fits the value. For example, if the combo box is
    // shown for a null value and an undo restores an object, the editor now needs the open button,
    // so a layout is requested.
    if (showsCombo != (owned == nullptr || m_TypeOnly))
        RequestLayout();
    else if (m_ComboBox != nullptr)
        m_ComboBox->SelectByData(m_Classes.IndexOfClass(owned != nullptr ? owned->GetClassInfo() : nullptr), true);
}

CPropertyEditor* CreatePObjectPropertyEditors(CObjectEditor* editor, CObject* object, CPObjectProperty* property,
                                              CProperty* pageProperty, const CJString& label) {
    // A property that is not inline gets a single editor.
    if (!property->IsInline(object)) {
        auto* made = new CPObjectPropertyEditor(editor, object, property, pageProperty, false);
        editor->AddPropertyEditor(made, &label);
        return made;
    }
    // An inline property gets a type editor labelled "<label> Type". After it come editors for
    // each visible property of the owned object, labelled through MakeInlineLabel. The type editor
    // is returned.
    CJString typeLabel(label);
    typeLabel += " Type";
    auto* made = new CPObjectPropertyEditor(editor, object, property, pageProperty, true);
    editor->AddPropertyEditor(made, &typeLabel);
    CObject* owned = property->GetValue(object);
    // Without an owned object only the type combo box is shown.
    if (owned == nullptr)
        return made;
    CClassInfo* classInfo = owned->GetClassInfo();
    for (size_t i = 0, n = classInfo->GetPropertyCount(); i < n; ++i) {
        CProperty* nested = classInfo->GetProperty(i);
        if (nested->IsVisibleInEditor())
            nested->CreateEditor(editor, owned, property, CPObjectProperty::MakeInlineLabel(label, nested->GetName()));
    }
    return made;
}
