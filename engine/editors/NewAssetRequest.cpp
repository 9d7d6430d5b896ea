// The browsers' new-asset request: filling the list's new-file options, the modal dialog, and the creation.
#include "engine/editors/NewAssetRequest.h"

#include "engine/editors/CallCommand.h"
#include "engine/editors/NewFileDialog.h"
#include "engine/files/DirectoryTree.h"
#include "engine/object/NewFileOptions.h"
#include "engine/object/Object.h"
#include "engine/object/VirtualArray.h"
#include "engine/ui/CloseNotification.h"
#include "engine/ui/JWindow.h"

// Returns an empty string, meaning the list's own folder, for a null list, a negative row, or an
// item without a folder part.
CJString GetFolderOfListRow(CVirtualArray* list, int row) {
    CJString location;
    if (list == nullptr || row < 0)
        return location;
    // Rows past the item count exist only in a tree-backed combo box; without a tree such a row
    // gives an empty location.
    if (row >= list->GetCount()) {
        if (CDirectoryTree* tree = list->GetTree())
            location = static_cast<CVirtualTree*>(tree)->GetNodePath(row);
        return location;
    }
    const CJString name = list->GetItemNameString(row);
    // The last slash marks the folder: "Sounds/UI/Click" gives "Sounds/UI", while "Click" and
    // "/Click" (slash at 0) both give an empty string.
    int slash = -1;
    for (int i = 0; i < name.GetLength(); ++i)
        if (name.GetText()[i] == '/')
            slash = i;
    if (slash > 0)
        location.AssignLeft(name, slash);
    return location;
}

CNewAssetRequest::CNewAssetRequest() = default;

// Withdrawing the request keeps a late Save from running a command that captured this object.
CNewAssetRequest::~CNewAssetRequest() {
    if (CNewFileDialog* dialog = *m_Dialog) {
        dialog->SetRequest(nullptr);
        dialog->RequestClose();
    }
}

// The slot is emptied at once rather than on the close notification, so Show for the new list is
// not blocked by a dialog still closing.
void CNewAssetRequest::Reset(CVirtualArray* list) {
    if (CNewFileDialog* dialog = *m_Dialog) {
        dialog->SetRequest(nullptr);
        dialog->RequestClose();
        *m_Dialog = nullptr;
    }
    m_List = list;
    m_Options.reset(list != nullptr ? list->CreateNewFileOptions() : nullptr);
}

// Does nothing when the list cannot create items, a dialog is already open, or there is no parent.
void CNewAssetRequest::Show(CJWindow* parent, const CJString& location, CObject* templateItem,
                            std::function<void(int)> onCreated) {
    if (m_Options == nullptr || *m_Dialog != nullptr || parent == nullptr)
        return;
    // The copy is made before the options change, so a failed copy leaves the request as it was.
    CObject* copy = templateItem != nullptr ? templateItem->Duplicate() : nullptr;
    if (templateItem != nullptr && copy == nullptr)
        return;
    m_Options->m_Location = location;
    m_Options->SetTemplate(copy);
    m_Options->m_Title = "Create new ";
    m_Options->m_Title += m_Options->m_KindName;
    m_OnCreated = std::move(onCreated);
    // The command captures this and parent; Create runs only when the dialog's Save passes its
    // checks.
    m_Options->SetCommand(new CCallCommand([this, parent] { Create(parent); }));
    CNewFileDialog* dialog = CreateNewFileDialog(parent, m_Options.get());
    std::shared_ptr<CNewFileDialog*> slot = m_Dialog;
    dialog->AddChild(new CCloseNotification(new CCallCommand([slot] { *slot = nullptr; })));
    *m_Dialog = dialog;
    parent->GetRootWindow()->ShowModal(dialog, kPlaceCentered);
}

// Failure reports the result path that Save built; on success onCreated gets the new item's index.
void CNewAssetRequest::Create(CJWindow* parent) {
    if (m_List == nullptr || m_Options == nullptr)
        return;
    const int index = m_List->Duplicate(m_Options.get());
    if (index < 0 || index >= m_List->GetCount()) {
        CJString text("Could not create the new file \"");
        text += m_Options->m_ResultPath;
        text += "\".";
        parent->GetRootWindow()->MessageBox(CJString("Error"), text);
        return;
    }
    if (m_OnCreated)
        m_OnCreated(index);
}
