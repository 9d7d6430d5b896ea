// The level editor's clipboard view and scrap book: CClipboardViewWindow shows a one-line description of what the
// clipboard holds; CScrapBookWindow keeps CScrapBookData, a list of clipboard objects ("scraps", newest first)
// that lives in "Scrap Book.object.txt" in the game's writable folder, so that pieces copied in one run can be
// pasted again in later runs and other levels. The book is written after every Add and Delete.
#pragma once

#include "engine/object/ArrayProperties.h"
#include "engine/object/DynamicList.h"
#include "engine/object/JString.h"
#include "engine/object/Object.h"
#include "engine/ui/JFrameWindow.h"

class CJButton;
class CJHeader;
class CJListBox;

class CScrapBookData : public CObject {
public:
    static constexpr const char* kFileName = "Scrap Book.object.txt";

    CScrapBookData();
    ~CScrapBookData() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    // The book in the file; an empty one when the file is missing or cannot be read (the reason goes to error).
    static CScrapBookData* Load(const char* path, CJString* error = nullptr);
    bool Save(const char* path);

    int32_t GetCount() const { return m_pScrapObjects.GetCount(); }
    CObject* GetScrap(int32_t index) const;
    // Puts the object (now owned) in front of the others.
    void InsertFirst(CObject* scrap);
    // Removes and deletes scrap i; false when there is none.
    bool DeleteScrap(int32_t index);

    CPropertyArray<CObject*> m_pScrapObjects;
};

// The text both windows show: an object of our own on the clipboard described, else the clipboard's text, else
// nothing.
CJString GetClipboardDescription();

class CClipboardViewWindow : public CJFrameWindow {
public:
    explicit CClipboardViewWindow(CJWindow* parent);
    ~CClipboardViewWindow() override;
    void Draw(CFrameInterface* frame) override;
};

class CScrapBookWindow : public CJFrameWindow {
public:
    explicit CScrapBookWindow(CJWindow* parent);
    ~CScrapBookWindow() override;

    void Draw(CFrameInterface* frame) override;
    void SetRect(const CIntRect& rect) override;
    int OnChildNotify(CJWindow* child, int code) override;

    // The clipboard's object (or text) becomes the first scrap; the book is saved.
    void Add();
    // The selected scrap goes; the book is saved.
    void Delete();
    // The selected scrap goes on the clipboard and stays in the book.
    void Copy();

    CScrapBookData* GetData() const { return m_Data; }
    CJListBox* GetList() const { return m_List; }
    // Why the book file could not be read (the book then opened empty); empty when it was read or was missing.
    const CJString& GetLoadError() const { return m_LoadError; }

private:
    void FillList();
    void LayOut();
    void SaveData();

    CScrapBookData* m_Data = nullptr;
    CJButton* m_AddButton = nullptr;
    CJHeader* m_Header = nullptr;
    CDynamicList* m_ListModel = nullptr;
    CJListBox* m_List = nullptr;
    CJButton* m_DeleteButton = nullptr;
    CJButton* m_CopyButton = nullptr;
    bool m_Constructed = false;
    CJString m_LoadError;
};

bool GetClipboardViewWindow();
bool IsScrapBookOpen();
// The Edit menu's "View Clipboard" and "Open Scrap Book": each opens its window over the editor unless it is open.
void OpenClipboardView(CJWindow* editor);
void OpenScrapBook(CJWindow* editor);
