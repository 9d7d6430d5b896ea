// The request through which an asset list creates a new item: where the new file goes, what it is called and
// of which class its object is. The object lists fill it; the new-file dialog completes it.
#pragma once

#include "engine/object/Command.h"
#include "engine/object/JString.h"
#include "engine/object/Object.h"

class CClassInfo;

class CNewFileOptions {
public:
    CNewFileOptions() = default;
    virtual ~CNewFileOptions() {
        delete m_Command;
        delete m_Template;
    }
    CNewFileOptions(const CNewFileOptions &) = delete;
    CNewFileOptions &operator=(const CNewFileOptions &) = delete;

    // Both take ownership and delete what they replace.
    void SetCommand(CCommand *command) {
        if (command != m_Command)
            delete m_Command;
        m_Command = command;
    }
    void SetTemplate(CObject *object) {
        if (object != m_Template)
            delete m_Template;
        m_Template = object;
    }
    CCommand *GetCommand() const { return m_Command; }
    CObject *GetTemplate() const { return m_Template; }

    CJString m_Title;
    CJString m_RootFolder; // every other path is relative to it
    CJString m_Location;
    CJString m_Name;      // without extension
    CJString m_Extension; // with its dot
    CJString m_KindName;
    CJString m_ResultPath; // location + "/" + name + extension once the dialog accepted

private:
    CCommand *m_Command = nullptr;
    CObject *m_Template = nullptr;
};

// The form that creates objects: classes offered derive from the base class; a new (not duplicated) item is
// of the class to create.
class CNewFileOptionsCObject : public CNewFileOptions {
public:
    CClassInfo *m_BaseClass = nullptr;
    CClassInfo *m_ClassToCreate = nullptr;
};
