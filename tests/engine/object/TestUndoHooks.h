// CTestUndoHooks makes a test's own undo list and object current, the way an editor makes its own current, so that
// the checkpoints the code under test asks for land where the test can see them.
#pragma once

#include "engine/object/Undo.h"

class CTestUndoHooks {
public:
    static void Install(CUndoList* list, CObject* object) {
        List() = list;
        Object() = object;
        SetUndoListHook(&CurrentList);
        SetUndoObjectHook(&CurrentObject);
    }
    static void Clear() {
        SetUndoListHook(nullptr);
        SetUndoObjectHook(nullptr);
        List() = nullptr;
        Object() = nullptr;
    }
    // What the installed hooks answer; a test may change them in between.
    static CUndoList*& List() {
        static CUndoList* s_List = nullptr;
        return s_List;
    }
    static CObject*& Object() {
        static CObject* s_Object = nullptr;
        return s_Object;
    }

private:
    static CUndoList* CurrentList() { return List(); }
    static CObject* CurrentObject() { return Object(); }
};
