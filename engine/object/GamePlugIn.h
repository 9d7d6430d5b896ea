// Game plug-ins: hook objects that receive every message broadcast to the game. A plug-in joins the list
// when it is made and leaves it when it is destroyed.
#pragma once

#include "engine/object/DynamicArray.h"

class CMessage;

class CGamePlugIn {
public:
    CGamePlugIn();
    virtual ~CGamePlugIn();
    CGamePlugIn(const CGamePlugIn &) = delete;
    CGamePlugIn &operator=(const CGamePlugIn &) = delete;

    // Whether the plug-in handled the message.
    virtual bool OnMessage(CMessage &message) = 0;
};

// The plug-ins in the order they were made.
CDynamicArray<CGamePlugIn *> &GetGamePlugInList();
// Asks every plug-in in list order, all of them; true when any handled the message.
bool BroadcastToGamePlugIns(CMessage &message);
