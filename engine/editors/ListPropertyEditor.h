// CListPropertyEditor edits a property whose value is an item of a list (a sound, a style sheet, a power-up): a
// combo box of the list's items, an "Edit" button that opens the chosen item in the object editor, and a button
// for the list's item action ("Play" for sounds), "Browse", which picks the item in the image browser, and "New"
// and "Duplicate", which create an item through the new-file dialog and choose it.
#pragma once

#include "engine/editors/PropertyEditor.h"

#include <memory>

class CJButton;
class CJComboBox;
class CImageBrowserFrameWindow;
class CListPropertyABC;
class CNewFileDialog;
class CNewFileOptionsCObject;

class CListPropertyEditor : public CPropertyEditor {
public:
    CListPropertyEditor(CObjectEditor* editor, CObject* object, CListPropertyABC* property, CProperty* pageProperty);
    // A new-file dialog still open loses its request and closes.
    ~CListPropertyEditor() override;

    void CreateControls(bool enabled) override;
    bool OnControlNotify(CJWindow* window, int code) override;
    void SetEnabled(bool enabled) override;
    void Refresh() override;

    void SetReopenOnChange(bool on) { m_ReopenOnChange = on; }
    CJComboBox* GetComboBox() const { return m_ComboBox; }
    CJButton* GetEditButton() const { return m_EditButton; }
    CJButton* GetActionButton() const { return m_ActionButton; }
    CJButton* GetNewButton() const { return m_NewButton; }
    CJButton* GetDuplicateButton() const { return m_DuplicateButton; }
    CJButton* GetBrowseButton() const { return m_BrowseButton; }
    // The image browser this editor opened to pick an item, or null.
    CImageBrowserFrameWindow* GetOpenBrowser() const { return *m_Browser; }
    // The open new-file dialog, or null.
    CNewFileDialog* GetNewFileDialog() const { return *m_Dialog; }

private:
    int32_t GetStoredIndex() const;
    // New (duplicate false) or Duplicate: fills the request and shows the new-file dialog.
    void ShowNewFileDialog(bool duplicate);
    // The dialog accepted a path: the list creates the item, which becomes the value.
    void CreateNewItem();
    void OpenBrowser();
    // The browser's completion: its item becomes the value through the combo box.
    void TakeBrowserChoice();

    CListPropertyABC* m_ListProperty;
    CJComboBox* m_ComboBox = nullptr;
    CJButton* m_EditButton = nullptr;
    CJButton* m_ActionButton = nullptr;
    CJButton* m_NewButton = nullptr;
    CJButton* m_DuplicateButton = nullptr;
    CJButton* m_BrowseButton = nullptr;
    // Cleared by the browser's close notification, which may come after this editor is gone.
    std::shared_ptr<CImageBrowserFrameWindow*> m_Browser = std::make_shared<CImageBrowserFrameWindow*>(nullptr);
    std::unique_ptr<CNewFileOptionsCObject> m_NewFileOptions;
    // The slot outlives this editor because the dialog's close notification writes to it.
    std::shared_ptr<CNewFileDialog*> m_Dialog = std::make_shared<CNewFileDialog*>(nullptr);
    bool m_ReopenOnChange = false;
};
