// Named messages: a message carries the id of its name in the process-wide message-name list, so that
// receivers compare small integers. Ids are given in order of first use and stay fixed while the program runs.
#pragma once

#include "engine/object/DynamicList.h"
#include "engine/object/JString.h"

class CMessage {
public:
    explicit CMessage(int id) : m_Id(id) {}
    // Looks the name up in the message-name list, adding it when it is new.
    explicit CMessage(const char *name);
    virtual ~CMessage() = default;

    int GetId() const { return m_Id; }
    CJString GetName() const;
    // Whether the message's name equals the name without regard to case.
    bool IsNamed(const char *name) const;

    int m_Id;
    bool m_Handled = false;
};

// The list of message names, created on first use; an id is the index of its name.
CDynamicList &GetMessageNameList();
// The id of the name, appending the name when the list does not hold it yet.
int GetMessageId(const char *name);
CJString GetMessageName(int id);

// A message with one value.
template <typename T> class CMessagePlus : public CMessage {
public:
    CMessagePlus(int id, const T &value) : CMessage(id), m_Value(value) {}
    CMessagePlus(const char *name, const T &value) : CMessage(name), m_Value(value) {}

    T m_Value;
};

class CVirtualArray;

// Tells the game plug-ins that a list has a new item.
class CItemAddedToVirtualArrayMessage : public CMessage {
public:
    CItemAddedToVirtualArrayMessage(CVirtualArray *list, int index)
        : CMessage(GetClassMessageId()), m_List(list), m_Index(index) {}

    // The id of "CItemAddedToVirtualArrayMessage".
    static int GetClassMessageId();

    CVirtualArray *m_List;
    int m_Index;
};
