// The controls an array property shows around its elements' editors: CTopArrayPropertyEditor with the count and
// the buttons that delete the chosen element or insert one before it, and CAddNewElementPropertyEditor with the
// button that appends a new element.
#pragma once

#include "engine/editors/PropertyEditor.h"

class CArrayPropertyBase;
class CJButton;
class CJStatic;

class CTopArrayPropertyEditor : public CPropertyEditor {
public:
    CTopArrayPropertyEditor(CObjectEditor* editor, CObject* object, CArrayPropertyBase* property,
                            CProperty* pageProperty);

    void CreateControls(bool enabled) override;
    bool OnControlNotify(CJWindow* window, int code) override;
    void SetEnabled(bool enabled) override;
    void Refresh() override;

    int GetSelectedIndex() const { return m_Selected; }
    void SetSelectedIndex(int index);
    CJButton* GetDeleteButton() const { return m_DeleteButton; }
    CJButton* GetInsertButton() const { return m_InsertButton; }
    CJStatic* GetCountText() const { return m_CountText; }

private:
    void UpdateButtons();

    CArrayPropertyBase* m_ArrayProperty;
    CJStatic* m_CountText = nullptr;
    CJButton* m_DeleteButton = nullptr;
    CJButton* m_InsertButton = nullptr;
    bool m_Enabled = true;
    int m_Selected = -1;
};

class CAddNewElementPropertyEditor : public CPropertyEditor {
public:
    CAddNewElementPropertyEditor(CObjectEditor* editor, CObject* object, CArrayPropertyBase* property,
                                 CProperty* pageProperty);

    void CreateControls(bool enabled) override;
    bool OnControlNotify(CJWindow* window, int code) override;
    void SetEnabled(bool enabled) override;
    void Refresh() override {}

    CJButton* GetButton() const { return m_Button; }

private:
    CArrayPropertyBase* m_ArrayProperty;
    CJButton* m_Button = nullptr;
};
