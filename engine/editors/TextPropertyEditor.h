// The editors of text properties: CTextPropertyEditor shows a text member in an edit field and stores what is
// entered with an undo checkpoint; CEditorInfoPropertyEditor shows the fixed line of an information property.
#pragma once

#include "engine/editors/PropertyEditor.h"

class CJEdit;
class CJStatic;
class CJStringProperty;
class CEditorInfoProperty;

class CTextPropertyEditor : public CPropertyEditor {
public:
    CTextPropertyEditor(CObjectEditor* editor, CObject* object, CJStringProperty* property, CProperty* pageProperty);

    void CreateControls(bool enabled) override;
    bool OnControlNotify(CJWindow* window, int code) override;
    bool CanUseClipboard() const override { return true; }
    void SetEnabled(bool enabled) override;
    void Refresh() override;

    CJEdit* GetEdit() const { return m_Edit; }
    CJStringProperty* GetTextProperty() const { return m_TextProperty; }

protected:
    // Stores the edit's text in the member (the checkpoint, the value, the snapshot).
    void CommitEditText();

private:
    CJStringProperty* m_TextProperty;
    CJEdit* m_Edit = nullptr;
};

class CEditorInfoPropertyEditor : public CPropertyEditor {
public:
    CEditorInfoPropertyEditor(CObjectEditor* editor, CObject* object, CEditorInfoProperty* property,
                              CProperty* pageProperty);

    void CreateControls(bool enabled) override;
    bool OnControlNotify(CJWindow*, int) override { return false; }
    void SetEnabled(bool) override {}
    void Refresh() override {}

private:
    CEditorInfoProperty* m_InfoProperty;
};
