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

private:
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
    void SetFromEditorText(const CJString& text) override { m_NumberProperty->SetFromEditorText(GetObject(), text); }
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
