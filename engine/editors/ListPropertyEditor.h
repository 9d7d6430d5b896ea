// CListPropertyEditor edits a property whose value is an item of a list (a sound, a style sheet, a power-up): a
// combo box of the list's items, an "Edit" button that opens the chosen item in the object editor, and a button
// for the list's item action ("Play" for sounds).
#pragma once

#include "engine/editors/PropertyEditor.h"

class CJButton;
class CJComboBox;
class CListPropertyABC;

class CListPropertyEditor : public CPropertyEditor {
public:
    CListPropertyEditor(CObjectEditor* editor, CObject* object, CListPropertyABC* property, CProperty* pageProperty);

    void CreateControls(bool enabled) override;
    bool OnControlNotify(CJWindow* window, int code) override;
    void SetEnabled(bool enabled) override;
    void Refresh() override;

    void SetReopenOnChange(bool on) { m_ReopenOnChange = on; }
    CJComboBox* GetComboBox() const { return m_ComboBox; }
    CJButton* GetEditButton() const { return m_EditButton; }
    CJButton* GetActionButton() const { return m_ActionButton; }

private:
    int32_t GetStoredIndex() const;

    CListPropertyABC* m_ListProperty;
    CJComboBox* m_ComboBox = nullptr;
    CJButton* m_EditButton = nullptr;
    CJButton* m_ActionButton = nullptr;
    bool m_ReopenOnChange = false;
};
