// The editors of numeric and flag properties: CNumberSpinPropertyEditor shows a number in a spin field within the
// property's range (with one check box per named value, "Unlimited" and the like, and an other-value box), and
// CCheckBoxPropertyEditor shows a bool or one bit of a flag word as a check box.
#pragma once

#include "engine/editors/PropertyEditor.h"
#include "engine/object/CharArray.h"
#include "engine/object/NumericProperties.h"

#include <cmath>
#include <type_traits>
#include <vector>

class CJCheckBox;
class CJSpin;

// What the spin editors share: the controls and the order they are added in.
class CNumberSpinPropertyEditorBase : public CPropertyEditor {
public:
    CNumberSpinPropertyEditorBase(CObjectEditor* editor, CObject* object, CProperty* property, CProperty* pageProperty);

    void CreateControls(bool enabled) override;
    bool OnControlNotify(CJWindow* window, int code) override;
    bool CanUseClipboard() const override { return true; }
    void SetEnabled(bool enabled) override;
    void Refresh() override;
    // Sets the spin's limits directly and clicks by tenths.
    void SetSpinRange(float minimum, float maximum);

    CJSpin* GetSpin() const { return m_Spin; }
    CJCheckBox* GetOtherValueBox() const { return m_OtherValueBox; }
    const std::vector<CJCheckBox*>& GetNamedValueBoxes() const { return m_NamedValueBoxes; }
    void SetLayoutAfterChange(bool on) { m_LayoutAfterChange = on; }

protected:
    virtual CSpinSettings GetSpinSettings() const = 0;
    // The member as the editor shows it (through the formula).
    virtual void FormatShownValue(CJString& out) const = 0;
    virtual void SetFromEditorText(const CJString& text) = 0;
    virtual int GetNamedValueCount() const { return 0; }
    virtual const char* GetNamedValueName(int) const { return ""; }
    // The named value the member holds, -1 when none.
    virtual int FindCurrentNamedValue() const { return -1; }
    virtual void StoreNamedValue(int) {}
    virtual void FormatShownMinimum(CJString& out) const = 0;
    // A typed value outside the property's range was stored as its nearest limit (as the object's file reads it
    // back). Above a maximum that is not negative no further digit can bring the number back: the field shows the
    // limit at once, with the caret after it, so that digits typed on still end at the limit. Below the minimum the
    // maker may still be typing ("0" on the way to "0.5" where 0.01 is the least): the field shows the limit once
    // it is left.
    void NoteLimitStored(bool showNow) {
        m_LimitStored = true;
        m_ShowLimitNow = showNow;
    }

private:
    bool m_LimitStored = false;
    bool m_ShowLimitNow = false;
    CJSpin* m_Spin = nullptr;
    CJCheckBox* m_OtherValueBox = nullptr;
    std::vector<CJCheckBox*> m_NamedValueBoxes;
    bool m_LayoutAfterChange = false;
    CJString m_LabelText;
};

// Shown numbers of integer types are whole, of float types at most seven significant digits.
template <class T> void FormatShownNumber(double value, CJString& out) {
    if constexpr (std::is_floating_point_v<T>) {
        char text[64];
        FormatGeneralFloat(text, sizeof(text), value, 7);
        out = text;
    } else {
        FormatInt64(static_cast<int64_t>(std::llround(value)), out);
    }
}

template <class P> class CNumberSpinPropertyEditor : public CNumberSpinPropertyEditorBase {
public:
    using T = typename P::ValueType;

    CNumberSpinPropertyEditor(CObjectEditor* editor, CObject* object, P* property, CProperty* pageProperty)
        : CNumberSpinPropertyEditorBase(editor, object, property, pageProperty), m_NumberProperty(property) {}

protected:
    static constexpr bool kHasNamedValues = requires(P * p) { p->GetNamedValues(); };

    CSpinSettings GetSpinSettings() const override { return m_NumberProperty->GetSpinSettings(); }
    void FormatShownValue(CJString& out) const override {
        FormatShownNumber<T>(m_NumberProperty->GetShownValue(GetObject()), out);
    }
    void FormatShownMinimum(CJString& out) const override {
        FormatShownNumber<T>(static_cast<double>(m_NumberProperty->GetFormula()->Forward(m_NumberProperty->GetMin())),
                             out);
    }
    // The typed value through the formula's inverse; outside the range, unless it is a named value, it is stored as
    // the nearest limit, the value the object's file would read back and the game uses.
    void SetFromEditorText(const CJString& text) override {
        m_NumberProperty->SetFromEditorText(GetObject(), text);
        const T value = m_NumberProperty->GetValue(GetObject());
        if (!m_NumberProperty->HasRange() || FindCurrentNamedValue() >= 0)
            return;
        const T limited = m_NumberProperty->Clamp(value);
        if (limited == value)
            return;
        m_NumberProperty->StoreValue(GetObject(), limited);
        NoteLimitStored(value > m_NumberProperty->GetMax() && !(m_NumberProperty->GetMax() < T(0)));
    }
    int GetNamedValueCount() const override {
        if constexpr (kHasNamedValues) {
            auto* list = m_NumberProperty->GetNamedValues();
            return list != nullptr ? list->GetCount() : 0;
        }
        return 0;
    }
    const char* GetNamedValueName(int index) const override {
        if constexpr (kHasNamedValues) {
            const char* name = m_NumberProperty->GetNamedValues()->GetItemName(index);
            return name != nullptr ? name : "";
        }
        (void)index;
        return "";
    }
    int FindCurrentNamedValue() const override {
        if constexpr (kHasNamedValues) {
            if (GetNamedValueCount() > 0)
                return m_NumberProperty->FindNamedValue(m_NumberProperty->GetValue(GetObject()));
        }
        return -1;
    }
    void StoreNamedValue(int index) override {
        if constexpr (kHasNamedValues)
            m_NumberProperty->StoreNamedValue(GetObject(), index);
        (void)index;
    }

private:
    P* m_NumberProperty;
};

// A bool member or one bit of a flag word as a check box.
template <class P> class CCheckBoxPropertyEditor : public CPropertyEditor {
public:
    CCheckBoxPropertyEditor(CObjectEditor* editor, CObject* object, P* property, CProperty* pageProperty)
        : CPropertyEditor(editor, object, property, pageProperty), m_FlagProperty(property) {}

    void CreateControls(bool enabled) override;
    bool OnControlNotify(CJWindow* window, int code) override;
    void SetEnabled(bool enabled) override;
    void Refresh() override;

    CJCheckBox* GetCheckBox() const { return m_CheckBox; }

private:
    P* m_FlagProperty;
    CJCheckBox* m_CheckBox = nullptr;
};

extern template class CCheckBoxPropertyEditor<CBoolProperty>;
extern template class CCheckBoxPropertyEditor<CBitProperty>;
