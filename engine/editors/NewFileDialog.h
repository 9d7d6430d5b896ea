// The new-file dialog: asks where below a list's folder a new asset goes and what it is called, refuses names
// and locations that would leave the folder or replace a file, offers to create a missing folder, and runs the
// request's completion command once the path is settled. CNewFileDialogCObject adds the choice of class.
#pragma once

#include "engine/object/JString.h"
#include "engine/ui/JFrameWindow.h"

#include <vector>

class CJMessageBox;
class CClassInfo;
class CJButton;
class CJComboBox;
class CJEdit;
class CNewFileOptions;
class CNewFileOptionsCObject;
class CVirtualArray;

// What is wrong with a typed location and name (both already trimmed); kNewFileOk when neither is.
enum ENewFileNameProblem : int {
    kNewFileOk = 0,
    kNewFileNoName,      // empty
    kNewFileBadName,     // a folder part, "..", or a character no file name may hold
    kNewFileBadLocation, // absolute, climbing out with "..", or a character no folder name may hold
};
ENewFileNameProblem CheckNewFileName(const CJString& location, const CJString& name);
// The text the dialog shows for a problem (empty for kNewFileOk).
CJString GetNewFileProblemText(ENewFileNameProblem problem);
// The path below the root: location, "/", name and extension; without a location, the name and extension.
CJString MakeNewFileResultPath(const CJString& location, const CJString& name, const CJString& extension);

class CNewFileDialog : public CJFrameWindow {
public:
    // The request stays its owner's; the owner detaches it (SetRequest(nullptr)) when it goes away first.
    CNewFileDialog(CJWindow* parent, CNewFileOptions* request);
    // A message box of the dialog's that is still open goes with it.
    ~CNewFileDialog() override;

    bool KeyPressed(int key) override;
    int OnChildNotify(CJWindow* child, int code) override;

    virtual void ReadFields();
    // Checks the fields; on success stores the result path, runs the completion command and closes.
    virtual bool Save();
    virtual void CreateFolderAndSave();

    void SetRequest(CNewFileOptions* request) { m_Request = request; }
    CNewFileOptions* GetRequest() const { return m_Request; }
    CJEdit* GetLocationEdit() const { return m_LocationEdit; }
    CJEdit* GetNameEdit() const { return m_NameEdit; }
    CJEdit* GetExtensionEdit() const { return m_ExtensionEdit; }
    CJButton* GetSaveButton() const { return m_SaveButton; }
    CJButton* GetCancelButton() const { return m_CancelButton; }
    // The last message box the dialog showed (null before any); for callers that answer it.
    CJWindow* GetLastMessage() const { return m_LastMessage; }

protected:
    CJWindow* AddLabel(const char* text);
    void ShowError(const CJString& text);
    // Shows the box modal and centred on the screen: inside the small dialog its text would be cut.
    void ShowBox(CJMessageBox* box);

    CNewFileOptions* m_Request;
    CJEdit* m_LocationEdit = nullptr;
    CJEdit* m_NameEdit = nullptr;
    CJEdit* m_ExtensionEdit = nullptr;
    CJButton* m_SaveButton = nullptr;
    CJButton* m_CancelButton = nullptr;
    CJWindow* m_LastLabel = nullptr;
    CJWindow* m_LastMessage = nullptr;
    CJWindow* m_OpenBox = nullptr;
};

// The classes a new object may be of, by display name.
class CNewFileClassList;

class CNewFileDialogCObject : public CNewFileDialog {
public:
    CNewFileDialogCObject(CJWindow* parent, CNewFileOptionsCObject* request);
    ~CNewFileDialogCObject() override;

    int OnChildNotify(CJWindow* child, int code) override;

    CJComboBox* GetClassComboBox() const { return m_ClassComboBox; }
    int GetClassCount() const;

private:
    CJWindow* m_ClassLabel = nullptr;
    CJComboBox* m_ClassComboBox = nullptr;
    CNewFileClassList* m_Classes;
    CNewFileOptionsCObject* m_ObjectRequest;
};

// The dialog a request asks for: the class choosing form for object requests.
CNewFileDialog* CreateNewFileDialog(CJWindow* parent, CNewFileOptions* request);
