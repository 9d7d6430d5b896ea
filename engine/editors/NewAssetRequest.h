// CNewAssetRequest is what the list browser and the image browser share when they create an asset: the list's
// new-file request, filled from the chosen row (its folder as the location, a copy of an item as the template),
// the new-file dialog it shows, and the creation of the item once the dialog accepted a path.
#pragma once

#include "engine/object/JString.h"

#include <functional>
#include <memory>

class CJWindow;
class CNewFileDialog;
class CNewFileOptionsCObject;
class CObject;
class CVirtualArray;

// The folder a list row stands in: its own path for a folder row, else the folder part of the item's name.
CJString GetFolderOfListRow(CVirtualArray* list, int row);

class CNewAssetRequest {
public:
    CNewAssetRequest();
    // A dialog still open loses its request and closes.
    ~CNewAssetRequest();
    CNewAssetRequest(const CNewAssetRequest&) = delete;
    CNewAssetRequest& operator=(const CNewAssetRequest&) = delete;

    // Asks the list for new request options (none when it cannot create items).
    void Reset(CVirtualArray* list);
    bool CanCreate() const { return m_Options != nullptr; }
    // Shows the dialog modal and centred on parent's root; templateItem (may be null) is copied as the new
    // item's start. onCreated gets the new item's index.
    void Show(CJWindow* parent, const CJString& location, CObject* templateItem, std::function<void(int)> onCreated);
    CNewFileDialog* GetDialog() const { return *m_Dialog; }
    CNewFileOptionsCObject* GetOptions() const { return m_Options.get(); }

private:
    void Create(CJWindow* parent);

    CVirtualArray* m_List = nullptr;
    std::unique_ptr<CNewFileOptionsCObject> m_Options;
    std::function<void(int)> m_OnCreated;
    // The slot outlives the owner because the dialog's close notification writes to it.
    std::shared_ptr<CNewFileDialog*> m_Dialog = std::make_shared<CNewFileDialog*>(nullptr);
};
