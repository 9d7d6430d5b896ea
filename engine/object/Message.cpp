// The message-name list and the message base.
#include "engine/object/Message.h"

#include "engine/object/CharArray.h"

CDynamicList& GetMessageNameList() {
    static CDynamicList list;
    return list;
}

int GetMessageId(const char* name) {
    CDynamicList& list = GetMessageNameList();
    const int index = list.Find(name);
    return index != -1 ? index : list.Add(name);
}

CJString GetMessageName(int id) {
    // An id that no message has (a stray or stale number) has no name.
    CDynamicList& list = GetMessageNameList();
    return id >= 0 && id < list.GetCount() ? list.GetItemNameString(id) : CJString();
}

CMessage::CMessage(const char* name) : m_Id(GetMessageId(name)) {}

CJString CMessage::GetName() const {
    return GetMessageName(m_Id);
}

bool CMessage::IsNamed(const char* name) const {
    const char* own = GetMessageNameList().GetItemName(m_Id);
    return own && name && StrICmp(own, name) == 0;
}

int CItemAddedToVirtualArrayMessage::GetClassMessageId() {
    static const int id = GetMessageId("CItemAddedToVirtualArrayMessage");
    return id;
}
