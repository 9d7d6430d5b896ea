// The number spin and check box property editors: building their controls, storing what the user enters through
// the property with an undo checkpoint, and showing the member again.
#include "engine/editors/NumberSpinPropertyEditor.h"

#include "engine/editors/ObjectEditor.h"
#include "engine/object/Property.h"
#include "engine/object/Undo.h"
#include "engine/ui/JButton.h"
#include "engine/ui/JEdit.h"
#include "engine/ui/JSpin.h"
#include "engine/ui/JStatic.h"

CNumberSpinPropertyEditorBase::CNumberSpinPropertyEditorBase(CObjectEditor* editor, CObject* object,
                                                             CProperty* property, CProperty* pageProperty)
    : CPropertyEditor(editor, object, property, pageProperty) {
    // Expression properties replace the units while they build the editors of their nested objects.
    const char* unitsOverride = GetNumberEditorUnitText();
    m_LabelText = unitsOverride != nullptr && *unitsOverride != 0 ? CJString(unitsOverride) : property->GetUnitsText();
}

void CNumberSpinPropertyEditorBase::CreateControls(bool enabled) {
    CJWindow* page = GetWindow();
    m_Spin = new CJSpin(page, "");
    const CSpinSettings settings = GetSpinSettings();
    m_Spin->SetRange(settings.m_Min, settings.m_Max);
    m_Spin->SetStep(settings.m_Step);
    m_Spin->SetEnabled(enabled);

    const int named = GetNamedValueCount();
    if (named == 0) {
        page->AddChild(m_Spin, kPlaceRightOfPrev);
        if (!m_LabelText.IsEmpty())
            page->AddChild(new CJStatic(page, m_LabelText), kPlaceRightOfPrev);
        Refresh();
        return;
    }
    m_OtherValueBox = new CJCheckBox(page, m_LabelText);
    m_OtherValueBox->SetEnabled(enabled);
    for (int i = 0; i < named; ++i) {
        auto* box = new CJCheckBox(page, GetNamedValueName(i), m_OtherValueBox);
        box->SetEnabled(enabled);
        m_NamedValueBoxes.push_back(box);
    }
    if (!m_LabelText.IsEmpty()) {
        for (CJCheckBox* box : m_NamedValueBoxes)
            page->AddChild(box, kPlaceRightOfPrev);
        page->AddChild(m_OtherValueBox, kPlaceRightOfPrev);
        page->AddChild(m_Spin, kPlaceRightOfPrev);
    } else {
        page->AddChild(m_OtherValueBox, kPlaceRightOfPrev);
        page->AddChild(m_Spin, kPlaceRightOfPrev);
        for (CJCheckBox* box : m_NamedValueBoxes)
            page->AddChild(box, kPlaceRightOfPrev);
    }
    Refresh();
}

void CNumberSpinPropertyEditorBase::Refresh() {
    if (m_Spin == nullptr)
        return;
    CJString shown;
    if (!m_NamedValueBoxes.empty()) {
        const int current = FindCurrentNamedValue();
        if (current >= 0) {
            m_NamedValueBoxes[static_cast<size_t>(current)]->SetChecked(1);
            m_Spin->SetText(CJString());
            return;
        }
        m_OtherValueBox->SetChecked(1);
    }
    FormatShownValue(shown);
    m_Spin->SetText(shown);
}

bool CNumberSpinPropertyEditorBase::OnControlNotify(CJWindow* window, int code) {
    const char* name = GetProperty()->GetName().GetText();
    // The active control changed: a field left holding a value beyond the range shows the limit that was stored.
    if (window != nullptr && window == GetObjectEditor() && code == kNotifyChanged) {
        if (m_LimitStored && GetObjectEditor()->FindEditorOfActiveControl() != this) {
            m_LimitStored = false;
            Refresh();
        }
        return false;
    }
    if (window != nullptr && window == m_Spin && code == kNotifyChanged) {
        // A field emptied to type a new value holds no value yet: the object keeps its own.
        if (!CJEdit::HoldsTypedNumber(m_Spin->GetText()))
            return true;
        AddUndoCheckpoint("NumberSpinControlCheckpoint", name);
        m_LimitStored = false;
        SetFromEditorText(m_Spin->GetText());
        if (m_OtherValueBox != nullptr)
            m_OtherValueBox->SetChecked(1);
        if (m_LimitStored && m_ShowLimitNow) {
            // The limit replaces the typed number with the caret after it, nothing selected: a digit typed on makes
            // a number past the limit again, which ends at the limit too, where a selected limit would be replaced
            // by that digit alone.
            m_LimitStored = false;
            CJString shown;
            FormatShownValue(shown);
            m_Spin->GetField()->SetTextWithCaretAtEnd(shown);
        }
        NotifyValueChanged();
        if (m_LayoutAfterChange)
            RequestLayout();
        TakeUndoSnapshot();
        return true;
    }
    if (code != kNotifyUsed || window == nullptr)
        return false;
    for (size_t i = 0; i < m_NamedValueBoxes.size(); ++i) {
        if (window != m_NamedValueBoxes[i])
            continue;
        AddUndoCheckpoint("NumberSpinControlCheckpoint", name);
        m_Spin->SetText(CJString());
        StoreNamedValue(static_cast<int>(i));
        NotifyValueChanged();
        TakeUndoSnapshot();
        return true;
    }
    if (window == m_OtherValueBox) {
        AddUndoCheckpoint("NumberSpinControlCheckpoint", name);
        GetProperty()->SetDefault(GetObject());
        CJString shown;
        if (FindCurrentNamedValue() < 0) {
            FormatShownValue(shown);
            m_Spin->SetText(shown);
        } else {
            // The default is itself a named value: "other" starts from the bottom of the range instead.
            FormatShownMinimum(shown);
            m_Spin->SetText(shown);
            SetFromEditorText(m_Spin->GetText());
        }
        NotifyValueChanged();
        TakeUndoSnapshot();
        return true;
    }
    return false;
}

void CNumberSpinPropertyEditorBase::SetEnabled(bool enabled) {
    if (m_Spin != nullptr)
        m_Spin->SetEnabled(enabled);
}

void CNumberSpinPropertyEditorBase::SetSpinRange(float minimum, float maximum) {
    if (m_Spin == nullptr)
        return;
    m_Spin->SetRange(minimum, maximum);
    m_Spin->GetField()->SetRange(minimum, maximum);
    m_Spin->SetStep(0.1f);
}

template <class P> void CCheckBoxPropertyEditor<P>::CreateControls(bool enabled) {
    CJWindow* page = this->GetWindow();
    m_CheckBox = new CJCheckBox(page, "");
    m_CheckBox->SetEnabled(enabled);
    page->AddChild(m_CheckBox, kPlaceRightMiddlePrev);
    Refresh();
}

template <class P> bool CCheckBoxPropertyEditor<P>::OnControlNotify(CJWindow* window, int code) {
    if (window == nullptr || window != m_CheckBox || code != kNotifyUsed)
        return false;
    // Every other editor's change can be taken back; a flag's can too.
    AddUndoCheckpoint("CheckBoxPropertyCheckpoint", this->GetProperty()->GetName().GetText());
    const bool checked = m_CheckBox->IsChecked() != 0;
    m_FlagProperty->StoreValue(this->GetObject(), checked);
    this->NotifyValueChanged();
    TakeUndoSnapshot();
    // A setter that refused or changed the value: show what the object holds.
    if (m_FlagProperty->GetValue(this->GetObject()) != checked)
        this->RequestLayout();
    return true;
}

template <class P> void CCheckBoxPropertyEditor<P>::SetEnabled(bool enabled) {
    if (m_CheckBox != nullptr)
        m_CheckBox->SetEnabled(enabled);
    if (CJWindow* label = this->GetLabel())
        label->SetEnabled(enabled);
}

template <class P> void CCheckBoxPropertyEditor<P>::Refresh() {
    if (m_CheckBox != nullptr)
        m_CheckBox->SetChecked(m_FlagProperty->GetValue(this->GetObject()) ? 1 : 0);
}

template class CCheckBoxPropertyEditor<CBoolProperty>;
template class CCheckBoxPropertyEditor<CBitProperty>;
