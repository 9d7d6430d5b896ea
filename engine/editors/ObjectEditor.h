// CObjectEditor is the generic property window: it shows one object as a framed window with one tab page per
// property category, a labelled row per visible property and the controls each property's editor builds, keeps
// the process-wide history that its Back button walks, and saves the object's owner when it closes. The functions
// at the end open, reopen and close the one object editor that may be open at a time.
#pragma once

#include "engine/object/JString.h"
#include "engine/object/PointerToBeNulledArray.h"
#include "engine/ui/JFrameWindow.h"

#include <cstdint>
#include <vector>

class CObject;
class CObjectEditor;
class CPropertyEditor;
class CJButton;
class CJMenuBar;
class CJTabControl;

// The page of one category: a plain panel that highlights the row of the active property editor.
class CPropertyPane : public CJSolidWindow {
public:
    CPropertyPane(CObjectEditor* editor, const CJString& title);

    void Draw(CFrameInterface* frame) override;
    bool MouseDown(int button, const CIntPoint& point) override;

    CObjectEditor* GetObjectEditor() const { return m_ObjectEditor; }

private:
    CObjectEditor* m_ObjectEditor;
};

// One category of the editor (the file spells it so): its page and the labels placed on it.
struct CObjectEditorCatagory {
    CJString m_Name;
    CJWindow* m_FirstLabel = nullptr;
    CJWindow* m_LastLabel = nullptr;
    CPropertyPane* m_Pane = nullptr;
    // Every label of the page in placement order; their widths are made equal.
    std::vector<CJWindow*> m_Labels;
};

// An editor that shows a whole object (previews, the slot machine's list button) on the page of its category.
class CCustomEditor {
public:
    // An empty category means "General".
    explicit CCustomEditor(const char* category = "") : m_Category(category) {}
    virtual ~CCustomEditor() = default;

    // Adds the controls to the pane; previousLabel is the category's last label (may be null).
    virtual void CreateControls(CJWindow* pane, CJWindow* previousLabel, CObject* object, CObject* owner) = 0;
    // True when it handled a notification of a window.
    virtual bool OnNotify(CJWindow* source, int code) = 0;
    virtual void Update(float /*seconds*/) {}

    const CJString& GetCategory() const { return m_Category; }

private:
    CJString m_Category;
};

// The objects shown by object editors, newest last. The pointers null themselves when their object is destroyed,
// so Back never reaches a freed object whatever freed it (an undo, a round switch, a deletion).
class CObjectEditorHistory {
public:
    static constexpr int kCapacity = 100;

    struct Record {
        CSmartPointerToBeNulledTemplate<CObject> m_Object;
        CSmartPointerToBeNulledTemplate<CObject> m_Owner;
        int32_t m_Page = 0;
        int32_t m_Scroll = 0;
    };

    // The 101st record drops the oldest.
    void Push(CObject* object, CObject* owner, int32_t page, int32_t scroll);
    // Empties the history when any record shows the object; null is ignored.
    void Forget(CObject* object);
    void Clear();
    void Pop();
    int GetCount() const { return m_Count; }
    Record& GetRecord(int index) { return m_Records[static_cast<size_t>(index)]; }
    Record* GetLast() { return m_Count > 0 ? &m_Records[static_cast<size_t>(m_Count - 1)] : nullptr; }

private:
    std::vector<Record> m_Records = std::vector<Record>(kCapacity);
    int m_Count = 0;
};

CObjectEditorHistory& GetObjectEditorHistory();

class CObjectEditor : public CJFrameWindow {
public:
    // Builds the whole window; the caller adds it to its parent. keepHistory false empties the history first.
    CObjectEditor(CJWindow* parent, CObject* object, CObject* owner, bool keepHistory);
    ~CObjectEditor() override;

    void Update(float seconds) override;
    bool MouseDown(int button, const CIntPoint& point) override;
    bool KeyPressed(int key) override;
    int OnChildNotify(CJWindow* child, int code) override;
    bool ClipboardCut(CClipboardQueryType query) override;
    bool ClipboardCopy(CClipboardQueryType query) override;
    bool ClipboardPaste(CClipboardQueryType query) override;
    bool ClipboardDelete(CClipboardQueryType query) override;
    void SetRect(const CIntRect& rect) override;
    virtual void HandleChildNotify(CJWindow* child, int code);

    // Called by every property's editor while it is created: registers it, places its label.
    void AddPropertyEditor(CPropertyEditor* editor, const CJString* labelName);
    void AddCustomEditor(CCustomEditor* editor);
    CPropertyPane* GetCategoryPane(CPropertyEditor* editor);
    // The shown object and its owner (null once destroyed; the window then closes).
    CObject* GetObject() const { return m_Object.Get(); }
    CObject* GetOwner() const { return m_Owner.Get(); }
    bool IsEditable() const { return m_Editable; }
    int GetExtraLabelGap() const { return m_ExtraLabelGap; }
    void AddExtraLabelGap(int pixels) { m_ExtraLabelGap += pixels; }

    // Rebuilds the editor on the same object at the next update (the set of editors changed).
    void Reopen();
    // Shows another object in place of this one at the next update (Back, an owned object's button).
    void RequestOpen(CObject* object, CObject* owner, bool popHistory);
    void Back();
    bool IsDispatching() const { return m_DispatchDepth > 0; }

    CPropertyEditor* FindEditorOfActiveControl();
    void ShowPropertyEditor(CPropertyEditor* editor);
    void InsertProperty(int index);
    void BrowseAssetDependencies();
    bool CanBrowseAssetDependencies();

    const std::vector<CPropertyEditor*>& GetPropertyEditors() const { return m_PropertyEditors; }
    const std::vector<CCustomEditor*>& GetCustomEditors() const { return m_CustomEditors; }
    const std::vector<CObjectEditorCatagory*>& GetCategories() const { return m_Categories; }
    CJTabControl* GetTabControl() const { return m_TabControl; }
    CJMenuBar* GetMenuBar() const { return m_MenuBar; }
    CJButton* GetBackButton() const { return m_BackButton; }
    // The row of an editor's label in its pane's coordinates.
    CIntRect GetRowRect(CPropertyEditor* editor) const;
    // Shows every member's value again (after an undo that kept the objects).
    void RefreshEditors();
    // The lowest edge of a pane's children: custom editors place their controls below it.
    static int GetPaneBottom(CJWindow* pane);

private:
    CObjectEditorCatagory* FindOrAddCategory(const CJString& name);
    CJWindow* AddPropertyLabel(CObjectEditorCatagory* category, const CJString& name, const CProperty* property);
    void BuildMenu();
    void SizePages();
    // Rows follow one another by their tallest window, each label in the middle of its row.
    void LayOutRows();
    void MakeTitle();
    // The title shortened to the room between the Back and close buttons.
    CJString FitTitle(const CJString& title);
    void SaveOwner();
    // Runs what a notification asked for once the notification is over; this editor is gone afterwards.
    void RunPendingOpen();

    CJMenuBar* m_MenuBar = nullptr;
    int m_ExtraLabelGap = 0;
    CSmartPointerToBeNulledTemplate<CObject> m_Object;
    CSmartPointerToBeNulledTemplate<CObject> m_Owner;
    bool m_Editable = false;
    std::vector<CPropertyEditor*> m_PropertyEditors;
    // The controls each property editor added, in the order of m_PropertyEditors.
    std::vector<std::vector<CJWindow*>> m_EditorControls;
    std::vector<CCustomEditor*> m_CustomEditors;
    CPropertyEditor* m_LastActive = nullptr;
    std::vector<CObjectEditorCatagory*> m_Categories;
    CJButton* m_BackButton = nullptr;
    CJTabControl* m_TabControl = nullptr;
    int m_DispatchDepth = 0;
    bool m_PendingOpen = false;
    bool m_PendingPop = false;
    CSmartPointerToBeNulledTemplate<CObject> m_PendingObject;
    CSmartPointerToBeNulledTemplate<CObject> m_PendingOwner;
};

// The object editor that is open, or null.
CObjectEditor* GetCurrentObjectEditor();
// True while an editor is being rebuilt on the same object.
bool IsObjectEditorReopening();
// The window object editors open on (the level editor sets itself while it is open; null clears it).
void SetObjectEditorHost(CJWindow* host);
CJWindow* GetObjectEditorHost();

// Closes the open object editor, then, for an object, builds one on top of the parent and returns it. The
// level editor calls it on Enter; keepHistory false starts a new history.
CObjectEditor* OpenObjectEditor(CJWindow* parent, CObject* object, CObject* owner, bool keepHistory = true);
// Opens (or with a null object only closes) the object editor on the host window, or where the open one stands.
// Inside a notification of the open editor the switch waits for its next update.
void OpenObjectEditorForEditor(CObject* object, CObject* owner);
void ReopenObjectEditorForEditor(CObject* object, CObject* owner);
void CloseCurrentObjectEditor();
// Rebuilds the open object editor at its next update: an undo or redo may have replaced what its editors show.
void RebuildCurrentObjectEditor();
// The n-th property editor of the open object editor for the object and property, or null.
CPropertyEditor* FindPropertyEditor(const CObject* object, const CProperty* property, int n = 0);

// The window that lists what an object depends on; the browser installs it (null: the menu entry stays grey).
using AssetDependencyBrowserFactory = void (*)(CObjectEditor* editor, int listIndex, int entryIndex);
void SetAssetDependencyBrowserFactory(AssetDependencyBrowserFactory factory);
