// CPObjectPropertyEditor edits a member that owns an object of a chosen class: a combo box of the classes it may
// hold while it holds none or is shown inline, otherwise a button describing the object that opens it in the
// object editor and a "Delete" button. CClassChoiceList is the list of class names the combo box shows.
#pragma once

#include "engine/editors/PropertyEditor.h"
#include "engine/object/DynamicArray.h"
#include "engine/object/DynamicList.h"
#include "engine/object/VirtualArray.h"

#include <vector>

class CClassInfo;
class CJButton;
class CJComboBox;
class CJStatic;
class CTranslator;
class CPObjectProperty;

// The classes an owned-object member may hold, by their user names; "(none)" first when the member may be empty.
class CClassChoiceList : public CVirtualArray {
public:
    void Fill(CPObjectProperty* property, bool more, bool offerNone);
    const char* GetItemName(int index) override;
    CJString GetItemNameString(int index) override;
    int Find(const CJString& name, int hint = -1) override;
    int Find(const char* name, int hint = -1) override;
    int GetCount() override { return static_cast<int>(m_Names.size()); }
    // Null for "(none)".
    CClassInfo* GetClass(int index) const { return m_Classes[static_cast<size_t>(index)]; }
    int IndexOfClass(const CClassInfo* classInfo) const;

private:
    std::vector<CJString> m_Names;
    std::vector<CClassInfo*> m_Classes;
};

class CPObjectPropertyEditor : public CPropertyEditor {
public:
    // typeOnly: the editor of an inline object's type, which offers no "(none)".
    CPObjectPropertyEditor(CObjectEditor* editor, CObject* object, CPObjectProperty* property, CProperty* pageProperty,
                           bool typeOnly);

    void CreateControls(bool enabled) override;
    bool OnControlNotify(CJWindow* window, int code) override;
    void SetEnabled(bool enabled) override;
    void Refresh() override;

    CJComboBox* GetComboBox() const { return m_ComboBox; }
    CJButton* GetOpenButton() const { return m_OpenButton; }
    CJButton* GetDeleteButton() const { return m_DeleteButton; }
    CJButton* GetMoreButton() const { return m_MoreButton; }
    CClassChoiceList& GetClassList() { return m_Classes; }
    // ".Convert to..." over the translators that turn the owned object into a class the member may hold; null
    // when none does.
    CJComboBox* GetConvertMenu() const { return m_ConvertMenu; }
    const std::vector<CTranslator*>& GetConversions() const { return m_Conversions; }
    CDynamicList& GetConvertItems() { return m_ConvertItems; }
    // The owned object's "Comment" above its button; null when it has none.
    CJStatic* GetCommentLine() const { return m_CommentLine; }

private:
    void AddConversions(CJWindow* page, CObject* owned, bool enabled);
    void Convert(CTranslator* translator);

    CPObjectProperty* m_OwnedProperty;
    bool m_TypeOnly;
    bool m_More = false;
    CClassChoiceList m_Classes;
    CJComboBox* m_ComboBox = nullptr;
    CJButton* m_MoreButton = nullptr;
    CJButton* m_OpenButton = nullptr;
    CJButton* m_DeleteButton = nullptr;
    CJStatic* m_CommentLine = nullptr;
    CJComboBox* m_ConvertMenu = nullptr;
    CDynamicList m_ConvertItems;
    std::vector<CTranslator*> m_Conversions;
};

// Registers the editors of an owned-object member: one editor, or for an inline object its type and then the
// editors of the object's own visible properties on the same page.
CPropertyEditor* CreatePObjectPropertyEditors(CObjectEditor* editor, CObject* object, CPObjectProperty* property,
                                              CProperty* pageProperty, const CJString& label);
