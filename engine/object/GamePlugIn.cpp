// The list of game plug-ins and broadcasting to it.
#include "engine/object/GamePlugIn.h"

CDynamicArray<CGamePlugIn *> &GetGamePlugInList() {
    static CDynamicArray<CGamePlugIn *> list;
    return list;
}

CGamePlugIn::CGamePlugIn() {
    GetGamePlugInList().Append(this);
}

CGamePlugIn::~CGamePlugIn() {
    // The plug-in removes its own entry: plug-ins are not always destroyed in the reverse order of creation.
    CDynamicArray<CGamePlugIn *> &list = GetGamePlugInList();
    for (size_t i = 0; i < list.GetCount(); ++i) {
        if (list[i] == this) {
            list.RemoveAt(i);
            break;
        }
    }
}

bool BroadcastToGamePlugIns(CMessage &message) {
    CDynamicArray<CGamePlugIn *> &list = GetGamePlugInList();
    bool handled = false;
    for (size_t i = 0; i < list.GetCount(); ++i)
        handled = list[i]->OnMessage(message) || handled;
    return handled;
}
