// The filter that narrows the choices a list offers: list properties hand one to their editor, and list boxes and
// combo boxes ask it which items and folders of their tree become rows.
#pragma once

#include "engine/object/JString.h"

class CVirtualArray;

class CListFilter {
public:
    virtual ~CListFilter() = default;

    // Whether the item of the list is offered.
    virtual bool Accept(CVirtualArray* list, int item) = 0;
    // Whether a folder, given its path in the tree ("Folder/Sub"), is offered.
    virtual bool AcceptFolder(const CJString& path) {
        (void)path;
        return true;
    }
    // True when a folder is offered exactly when some item below it is, so that no empty folders show.
    virtual bool JudgeFoldersByContents() { return false; }
};
