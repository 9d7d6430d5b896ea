// The drop-down choice controls: CJComboBox is a one-row list box (the field) with an arrow button that opens a
// CJPopUpListBox below it holding every choice; CJPopUpMenu is the same control whose field also opens the list when
// clicked. Property editors of enumerated values, option screens and editor dialogs use them.
#pragma once

#include "engine/ui/JListBox.h"

class CJButton;
class CJPopUpListBox;

class CJComboBox : public CJWindow {
public:
    // widthUnits: the width limit in units of line height / 5.
    CJComboBox(CJWindow* parent, CVirtualTree* tree, int widthUnits, CListFilter* filter = nullptr);
    CJComboBox(CJWindow* parent, CVirtualArray* list, int widthUnits, CListFilter* filter = nullptr);
    ~CJComboBox() override;

    bool MouseDown(int button, const CIntPoint& point) override;
    bool MouseUp(int button, const CIntPoint& point) override;
    bool KeyPressed(int key) override;
    int OnChildNotify(CJWindow* child, int code) override;
    // Always activates the field.
    void ActivateChild(CJWindow* child) override;
    void SetText(const CJString& text) override;
    const char* GetTextChars() const override;
    const CJString& GetText() const override;
    void SetRect(const CIntRect& rect) override;

    // The field's selected node (-1 none) and text.
    virtual int GetSelectedData();
    virtual CJString GetSelectedText();
    // A button titled with the down-pointing triangle, not yet added.
    virtual CJButton* CreateDropButton(CJWindow* parent);

    // Gives the list to the field and, while open, to the pop-up.
    void SetList(CVirtualArray* list, CListFilter* filter = nullptr);
    void SelectByData(int node, bool silent);
    // Rebuilds the field's rows.
    void Refresh();
    // Sizes the box so that its field shows the text whole, however wide its other choices are.
    void FitWidthToText(const CJString& text);
    void SetSortMode(int mode);
    CVirtualTree* GetTree() const;
    void OpenPopUp();
    bool IsPopUpOpen() const { return m_PopUp != nullptr; }

    CJListBox* GetField() const { return m_Field; }
    CJPopUpListBox* GetPopUp() const { return m_PopUp; }
    CJButton* GetDropButton() const { return m_DropButton; }
    // Enter on the closed box notifies the parent with code 0.
    void SetNotifyOnEnter(bool on) { m_NotifyOnEnter = on; }
    bool GetNotifyOnEnter() const { return m_NotifyOnEnter; }
    int GetSavedData() const { return m_SavedData; }

    // ---- called by the pop-up ----
    // Closes the pop-up, activates the combo in its parent and notifies code 0.
    void ConfirmPopUp();
    // Closes the pop-up, selects the saved node again (notifying) and activates the combo.
    void CancelPopUp();
    // Closes the pop-up without restoring or notifying (it lost the focus).
    void DismissPopUp();
    // The pop-up is going (deleted with the root window before the combo).
    void PopUpDestroyed(CJPopUpListBox* popUp);

protected:
    void Construct(int widthUnits);
    // Unlinks the pop-up from the combo and has it deleted at its next update.
    void ClosePopUp();
    void ActivateInParent();

    CJListBox* m_Field = nullptr;
    CJPopUpListBox* m_PopUp = nullptr;
    CJButton* m_DropButton = nullptr;
    int32_t m_MaximumWidth = 0;
    bool m_OpenOnFieldClick = false;
    bool m_NotifyOnEnter = false;
    int32_t m_SavedData = -1;
};

// A combo box used as a pop-up choice menu: a click on the field opens the list too.
class CJPopUpMenu : public CJComboBox {
public:
    CJPopUpMenu(CJWindow* parent, CVirtualTree* tree, int widthUnits, CListFilter* filter = nullptr);
    CJPopUpMenu(CJWindow* parent, CVirtualArray* list, int widthUnits, CListFilter* filter = nullptr);
};

// The list a combo box opens on its root window; its notifications go to the combo.
class CJPopUpListBox : public CJListBox {
public:
    // Rows in the order of the combo's field (sortMode 1 sorts them).
    CJPopUpListBox(CJWindow* parent, CJComboBox* owner, CVirtualTree* tree, CListFilter* filter, int sortMode = 1);
    ~CJPopUpListBox() override;

    void Draw(CFrameInterface* frame) override;
    bool MouseDown(int button, const CIntPoint& point) override;
    bool MouseUp(int button, const CIntPoint& point) override;
    bool KeyPressed(int key) override;
    void SetActive(bool active) override;
    int NotifyParent(int code) override;
    void Expand(int row) override;

    CJComboBox* GetOwner() const { return m_Owner; }
    // The combo forgets the pop-up before it goes.
    void DetachOwner() { m_Owner = nullptr; }

private:
    CJComboBox* m_Owner;
    bool m_Expanding = false;
};
