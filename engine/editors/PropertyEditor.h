// CPropertyEditor is the base of every property's editing widget in the object editor: it knows the object
// editor, the edited object (an object, an array element or a dynamic value block), the property and the page
// property whose group names the page its controls go on, and reports each change to the edited object.
#pragma once

#include "engine/object/JString.h"

class CObject;
class CObjectEditor;
class CProperty;
class CJWindow;

class CPropertyEditor {
public:
    CPropertyEditor(CObjectEditor* editor, CObject* object, CProperty* property, CProperty* pageProperty);
    CPropertyEditor(const CPropertyEditor&) = delete;
    CPropertyEditor& operator=(const CPropertyEditor&) = delete;
    virtual ~CPropertyEditor() = default;

    // Adds the controls to the editor's page; enabled false shows them greyed.
    virtual void CreateControls(bool enabled) = 0;
    // A notification of a control (or of the object editor, code 1: the active control changed); true when
    // handled.
    virtual bool OnControlNotify(CJWindow* window, int code) = 0;
    // The clipboard on the value's text; askOnly answers whether the operation is possible without doing it.
    virtual bool ClipboardCut(bool askOnly);
    virtual bool ClipboardCopy(bool askOnly);
    virtual bool ClipboardPaste(bool askOnly);
    virtual bool ClipboardDelete(bool askOnly);
    virtual bool CanUseClipboard() const { return false; }
    virtual void SetEnabled(bool enabled) = 0;
    // Shows the member's current value.
    virtual void Refresh() = 0;

    // Tells the object the editor was opened for that its page property was edited.
    void NotifyValueChanged();
    // Has the object editor rebuilt on the same object.
    void RequestLayout();
    // The page the controls go on.
    CJWindow* GetWindow();

    CObjectEditor* GetObjectEditor() const { return m_ObjectEditor; }
    CObject* GetObject() const { return m_Object; }
    CProperty* GetProperty() const { return m_Property; }
    CProperty* GetPageProperty() const { return m_PageProperty; }
    CJWindow* GetLabel() const { return m_Label; }
    void SetLabel(CJWindow* label) { m_Label = label; }

private:
    CObjectEditor* m_ObjectEditor;
    CObject* m_Object;
    CProperty* m_Property;
    CProperty* m_PageProperty;
    CJWindow* m_Label = nullptr;
};

// Builds the editor of a property value and the controls arrays show around their elements; installed as the
// object model's property editor factory when the program starts.
CPropertyEditor* CreateStandardPropertyEditor(CObjectEditor* editor, CObject* object, CProperty* property,
                                              CProperty* pageProperty, const CJString& label, int role);
