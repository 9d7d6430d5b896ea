// The new-file dialog and its class-choosing form, and the checks of the location and name typed into it.
#include "engine/editors/NewFileDialog.h"

#include "engine/files/File.h"
#include "engine/files/Localization.h"
#include "engine/files/VirtualDirectory.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/Command.h"
#include "engine/object/NewFileOptions.h"
#include "engine/object/VirtualArray.h"
#include "engine/ui/CloseNotification.h"
#include "engine/ui/JButton.h"
#include "engine/ui/JComboBox.h"
#include "engine/ui/JEdit.h"
#include "engine/ui/JMessageBox.h"
#include "engine/ui/JStatic.h"
#include "engine/ui/ScreenWindow.h"

#include <algorithm>
#include <functional>
#include <utility>

namespace {

CLocalizedString s_ErrorTitle("Error");
CLocalizedString s_NoName("You must specify a file name.");
CLocalizedString s_Exists("Can not create file.  File with same name already exists.");
CLocalizedString s_NoFolder("Folder does not exist.  Would you like to create a new folder named");
CLocalizedString s_FolderFailed("Could not create folder");
CLocalizedString s_Cancel("Cancel");
CLocalizedString s_CreateFolder("Create Folder");
CLocalizedString s_BadName("A file name may not name a folder (\"..\", \"/\") nor hold any of \\ : ; * ? \" < > |");
CLocalizedString s_BadLocation(
    "The location must be a folder inside the list's folder: no \"..\", no leading \"/\", none of \\ : ; * ? \" < > |");

// Characters no file or folder name may hold; the name edit refuses the slash too.
const char* const kForbidden = "\\:;*?\"><|";
// The edits are built with this text and receive their content through SetText afterwards.
const char* const kWidthText = "123456789012345678901234567890";

// Wraps a callable so that the message box and close notification can run lambdas as commands.
class CCallCommand : public CCommand {
public:
    explicit CCallCommand(std::function<void()> function) : m_Function(std::move(function)) {}
    void Execute() override { m_Function(); }

private:
    std::function<void()> m_Function;
};

// Control characters below 32, such as tab (9), count as forbidden too.
bool HoldsForbidden(const char* text) {
    for (const char* c = text; *c != 0; ++c) {
        if (static_cast<unsigned char>(*c) < 32)
            return true;
        for (const char* f = kForbidden; *f != 0; ++f)
            if (*c == *f)
                return true;
    }
    return false;
}

// Takes a begin and end pointer so it can test a single part of a location; only "." and ".." are
// matched, not "...".
bool IsDots(const char* begin, const char* end) {
    const size_t length = static_cast<size_t>(end - begin);
    return (length == 1 && begin[0] == '.') || (length == 2 && begin[0] == '.' && begin[1] == '.');
}

CJString Trimmed(const CJString& text) {
    CJString result(text);
    result.TrimLeft();
    result.TrimRight();
    return result;
}

} // namespace

// Checks run in a fixed order: empty name, then slash in the name, then forbidden characters or
// dots, then the location; the first problem found is the one reported.
ENewFileNameProblem CheckNewFileName(const CJString& location, const CJString& name) {
    const char* nameText = name.GetText() != nullptr ? name.GetText() : "";
    if (*nameText == 0)
        return kNewFileNoName;
    const char* nameEnd = nameText;
    while (*nameEnd != 0)
        ++nameEnd;
    for (const char* c = nameText; *c != 0; ++c)
        if (*c == '/')
            return kNewFileBadName;
    if (HoldsForbidden(nameText) || IsDots(nameText, nameEnd))
        return kNewFileBadName;

    const char* where = location.GetText() != nullptr ? location.GetText() : "";
    if (*where == '/' || HoldsForbidden(where))
        return kNewFileBadLocation;
    // Every folder of the location must be a plain name: "..", "." and empty parts ("a//b") are refused.
    const char* part = where;
    // Traced for "a/": the part "a" passes, and the empty last part is allowed because it is the
    // last one, so a closing slash is accepted and MakeNewFileResultPath strips it; "a//b" fails
    // at its empty middle part.
    for (const char* c = where;; ++c) {
        if (*c == 0 || *c == '/') {
            const bool last = *c == 0;
            // An empty location stops at its first character with part and where equal, and so
            // skips the part checks.
            if (!(last && c == part && part == where)) { // an empty location is the list's own folder
                if (c == part && !last)
                    return kNewFileBadLocation;
                if (IsDots(part, c))
                    return kNewFileBadLocation;
            }
            if (last)
                break;
            part = c + 1;
        }
    }
    return kNewFileOk;
}

// kNewFileOk has no text and gives an empty string.
CJString GetNewFileProblemText(ENewFileNameProblem problem) {
    switch (problem) {
    case kNewFileNoName:
        return s_NoName;
    case kNewFileBadName:
        return s_BadName;
    case kNewFileBadLocation:
        return s_BadLocation;
    case kNewFileOk:
        break;
    }
    return CJString();
}

// With location "a/", name "b" and extension E the result is "a/b" followed by E exactly as given,
// since no dot is added.
CJString MakeNewFileResultPath(const CJString& location, const CJString& name, const CJString& extension) {
    CJString path;
    if (location.IsNotEmpty()) {
        path = location;
        // A location typed with a closing slash names the same folder.
        while (path.GetLength() > 0 && path.GetText()[path.GetLength() - 1] == '/')
            path.AssignLeft(CJString(path), path.GetLength() - 1);
        if (path.IsNotEmpty())
            path += "/";
    }
    path += name;
    path += extension;
    return path;
}

// A null request still builds the dialog, with empty fields and title.
CNewFileDialog::CNewFileDialog(CJWindow* parent, CNewFileOptions* request)
    : CJFrameWindow(parent, request != nullptr ? request->m_Title : CJString()), m_Request(request) {
    AddCloseButton();
    // Each later label is placed below this one through AddLabel, and its edit to the right of the
    // label.
    m_LastLabel = new CJStatic(this, "Location:");
    AddChild(m_LastLabel, kPlaceTopLeft);
    m_LocationEdit = new CJEdit(this, kWidthText);
    m_LocationEdit->SetText(request != nullptr ? request->m_Location : CJString());
    m_LocationEdit->SetForbiddenCharacters(CJString(kForbidden));
    AddChild(m_LocationEdit, kPlaceRightOfPrev);

    AddLabel("Name:");
    m_NameEdit = new CJEdit(this, kWidthText);
    m_NameEdit->SetText(request != nullptr ? request->m_Name : CJString());
    CJString nameForbidden("/");
    nameForbidden += kForbidden;
    // The name edit refuses the slash as well, since a name holds no folder; the location keeps
    // slashes for subfolders.
    m_NameEdit->SetForbiddenCharacters(nameForbidden);
    AddChild(m_NameEdit, kPlaceRightOfPrev);
    CJWindow* nameLabel = m_LastLabel;

    AddLabel("Extension:");
    m_ExtensionEdit = new CJEdit(this, "1234567890");
    m_ExtensionEdit->SetText(request != nullptr ? request->m_Extension : CJString());
    // The extension is shown but cannot be edited; ReadFields copies it back unchanged.
    m_ExtensionEdit->SetEnabled(false);
    AddChild(m_ExtensionEdit, kPlaceRightOfPrev);
    (void)nameLabel;

    m_SaveButton = new CJButton(this, "Save");
    // Save sits right of the name edit and Cancel under it, both given the wider of their two
    // widths.
    AddChild(m_SaveButton, kPlaceRightOfRef, m_NameEdit);
    m_CancelButton = new CJButton(this, "Cancel");
    AddChild(m_CancelButton, kPlaceBelowPrev);
    const int wide = std::max(m_SaveButton->GetWidth(), m_CancelButton->GetWidth());
    m_SaveButton->SetWidth(wide);
    m_CancelButton->SetWidth(wide);

    // The Location field reaches as far as the rows under it, to the Save button's right edge: it is the longest
    // text of the dialog, and the window's border lies beyond.
    const int width = m_SaveButton->GetRect().right - m_LocationEdit->GetRect().left;
    if (width > m_LocationEdit->GetWidth())
        m_LocationEdit->SetWidth(width);
    // The name gets focus, since the location usually arrives already filled.
    ActivateChild(m_NameEdit);
}

// Updates m_LastLabel so the next label, such as the derived form's "Class:", goes below this one.
CJWindow* CNewFileDialog::AddLabel(const char* text) {
    auto* label = new CJStatic(this, text);
    AddChild(label, kPlaceBelowRef, m_LastLabel);
    m_LastLabel = label;
    return label;
}

// Deletes a message box still open; a closed box has already cleared m_OpenBox through its close
// notification.
CNewFileDialog::~CNewFileDialog() {
    delete m_OpenBox;
}

// Keeps one box at a time: an earlier one is deleted before the new one is shown.
void CNewFileDialog::ShowBox(CJMessageBox* box) {
    delete m_OpenBox;
    m_LastMessage = box;
    m_OpenBox = box;
    box->AddChild(new CCloseNotification(new CCallCommand([this] { m_OpenBox = nullptr; })), kPlaceNone, nullptr, 0,
                  0, kPlaceFlagNoGrow);
    // Without a parent the dialog shows the box over itself.
    CJWindow* root = GetParent() != nullptr ? GetRootWindow() : this;
    root->ShowModal(box, kPlaceCentered);
}

void CNewFileDialog::ShowError(const CJString& text) {
    ShowBox(new CJMessageBox(this, s_ErrorTitle, text));
}

void CNewFileDialog::ReadFields() {
    if (m_Request == nullptr)
        return;
    // Location and name are trimmed, so surrounding spaces never reach the checks or the path.
    m_Request->m_Location = Trimmed(m_LocationEdit->GetText());
    m_Request->m_Name = Trimmed(m_NameEdit->GetText());
    m_Request->m_Extension = m_ExtensionEdit->GetText();
}

// Returns true only when the checks pass and the command has been run.
bool CNewFileDialog::Save() {
    // The request's owner went away while the dialog was open: there is nothing left to complete.
    if (m_Request == nullptr) {
        RequestClose();
        return false;
    }
    ReadFields();
    const ENewFileNameProblem problem = CheckNewFileName(m_Request->m_Location, m_Request->m_Name);
    if (problem != kNewFileOk) {
        ShowError(GetNewFileProblemText(problem));
        return false;
    }
    // The result path is kept on the request, so a later failure message can quote it.
    m_Request->m_ResultPath = MakeNewFileResultPath(m_Request->m_Location, m_Request->m_Name, m_Request->m_Extension);
    // The existence check joins the root folder and the result path with one slash.
    CJString full(m_Request->m_RootFolder);
    full += "/";
    full += m_Request->m_ResultPath;
    if (FileExists(full.GetText())) {
        ShowError(s_Exists);
        return false;
    }
    // An empty location stands for the root folder itself.
    CJString folder(m_Request->m_RootFolder);
    if (m_Request->m_Location.IsNotEmpty()) {
        folder += "/";
        folder += m_Request->m_Location;
    }
    if (!FileOrFolderExists(folder.GetText(), 0)) {
        CJString text(s_NoFolder);
        text += " \"";
        text += m_Request->m_Location;
        text += "\"";
        // The box offers Cancel and Create Folder, and only the second one continues.
        auto* box = new CJMessageBox(this, s_ErrorTitle, text, nullptr, s_Cancel);
        box->AddButton(s_CreateFolder, new CCallCommand([this] { CreateFolderAndSave(); }));
        ShowBox(box);
        return false;
    }
    // The command may close the editor that owns the request; the dialog goes at its next update.
    CCommand* command = m_Request->GetCommand();
    RequestClose();
    if (command != nullptr)
        command->Execute();
    return true;
}

// The dummy name "x" makes the check report only problems of the location.
void CNewFileDialog::CreateFolderAndSave() {
    if (m_Request == nullptr)
        return;
    CJString folder(m_Request->m_RootFolder);
    folder += "/";
    folder += m_Request->m_Location;
    // The location is checked again: the box was answered after the fields could have changed.
    if (CheckNewFileName(m_Request->m_Location, CJString("x")) != kNewFileOk || !CreateFolder(folder.GetText())) {
        ShowError(s_FolderFailed);
        return;
    }
    // Save reads the fields again and repeats every check before running the command.
    Save();
}

// The base class gets the key first, so Enter and Escape act here only when it passes them on.
bool CNewFileDialog::KeyPressed(int key) {
    if (CJFrameWindow::KeyPressed(key))
        return true;
    if (key == kKeyEnter) {
        Save();
        return true;
    }
    if (key == kKeyEscape) {
        RequestClose();
        return true;
    }
    return false;
}

// Save and Cancel are handled here, and every other notification goes to the base class.
int CNewFileDialog::OnChildNotify(CJWindow* child, int code) {
    if (code == kNotifyUsed && child != nullptr) {
        if (child == m_SaveButton) {
            Save();
            return 0;
        }
        if (child == m_CancelButton) {
            RequestClose();
            return 0;
        }
    }
    return CJFrameWindow::OnChildNotify(child, code);
}

// Display names and classes are kept in two vectors pushed together, so one index finds both;
// GetClass does not check bounds, so callers must.
class CNewFileClassList : public CVirtualArray {
public:
    const char* GetItemName(int index) override {
        return IsValidIndex(index) ? m_Names[static_cast<size_t>(index)].GetText() : nullptr;
    }
    CJString GetItemNameString(int index) override {
        return IsValidIndex(index) ? m_Names[static_cast<size_t>(index)] : CJString();
    }
    // The match ignores case, and the hint is unused.
    int Find(const CJString& name, int) override {
        for (int i = 0; i < GetCount(); ++i)
            if (m_Names[static_cast<size_t>(i)].CompareNoCase(name) == 0)
                return i;
        return -1;
    }
    int Find(const char* name, int hint) override { return Find(CJString(name), hint); }
    int GetCount() override { return static_cast<int>(m_Names.size()); }

    void AddClass(const CJString& name, CClassInfo* classInfo) {
        m_Names.push_back(name);
        m_Classes.push_back(classInfo);
    }
    CClassInfo* GetClass(int index) const { return m_Classes[static_cast<size_t>(index)]; }

private:
    std::vector<CJString> m_Names;
    std::vector<CClassInfo*> m_Classes;
};

// Lists every concrete registered class that derives from the request's base class, in registry
// order.
CNewFileDialogCObject::CNewFileDialogCObject(CJWindow* parent, CNewFileOptionsCObject* request)
    : CNewFileDialog(parent, request), m_Classes(new CNewFileClassList), m_ObjectRequest(request) {
    if (request == nullptr || request->m_BaseClass == nullptr)
        return;
    CClassInfoList* registry = GetClassInfoList();
    for (int i = 0; registry != nullptr && i < registry->GetCount(); ++i) {
        CClassInfo* info = registry->GetAt(i);
        if (info != nullptr && !info->IsAbstract() && info->IsKindOf(request->m_BaseClass))
            m_Classes->AddClass(info->GetDisplayName(), info);
    }
    if (m_Classes->GetCount() == 0)
        return;
    // The first class is the default, so a dialog without a combo box still creates a class.
    request->m_ClassToCreate = m_Classes->GetClass(0);
    // With a template the class follows the copy, so the choice appears only for New with more
    // than one class.
    if (m_Classes->GetCount() > 1 && request->GetTemplate() == nullptr) {
        m_ClassLabel = AddLabel("Class:");
        m_ClassComboBox = new CJComboBox(this, m_Classes, 999999);
        m_ClassComboBox->SelectByData(0, true);
        AddChild(m_ClassComboBox, kPlaceRightOfPrev);
    }
}

CNewFileDialogCObject::~CNewFileDialogCObject() {
    // The combo box reads the list until it is gone, and the other children go only in the base destructor.
    delete m_ClassComboBox;
    delete m_Classes;
}

int CNewFileDialogCObject::GetClassCount() const {
    return m_Classes->GetCount();
}

// A withdrawn request, or a row outside the list, leaves the class as it was.
int CNewFileDialogCObject::OnChildNotify(CJWindow* child, int code) {
    if (child != nullptr && child == m_ClassComboBox && code == kNotifyChanged) {
        const int chosen = m_ClassComboBox->GetSelectedData();
        if (GetRequest() != nullptr && chosen >= 0 && chosen < m_Classes->GetCount())
            m_ObjectRequest->m_ClassToCreate = m_Classes->GetClass(chosen);
        return 0;
    }
    return CNewFileDialog::OnChildNotify(child, code);
}

// Options for objects get the class-choosing form; other options get the plain dialog.
CNewFileDialog* CreateNewFileDialog(CJWindow* parent, CNewFileOptions* request) {
    if (auto* objects = dynamic_cast<CNewFileOptionsCObject*>(request))
        return new CNewFileDialogCObject(parent, objects);
    return new CNewFileDialog(parent, request);
}
