// The usage record of one item of an object-file array, and the two passes the registry of object lists runs
// over a whole list (unload what is loaded, load everything).
#pragma once

#include <cstdint>

struct CObjectFileArrayUsage {
    uint32_t m_LastUse = 0; // millisecond tick of the last fetch
    uint32_t m_Uses = 0;    // fetches since the item was last loaded
    uint32_t m_TotalUses = 0;
    uint32_t m_Loads = 0;
    uint32_t m_Unloads = 0;
    uint8_t m_StateA = 0;
    uint8_t m_Wanted = 0;
    uint8_t m_ReferencesVisited = 0;

    void Clear() { *this = CObjectFileArrayUsage(); }
    // Called on every fetch of the item.
    void NoteUse();
    // Called after the item is loaded.
    void NoteLoad() {
        ++m_Loads;
        m_Uses = 0;
    }
    // Called when the item is unloaded.
    void NoteUnload() {
        ++m_Unloads;
        m_StateA = m_Wanted = m_ReferencesVisited = 0;
    }
};

// Unloads every loaded item, but only once the list has finished scanning its folder.
template <typename TList> void UnloadAllLoaded(TList &list) {
    if (!list.IsReady())
        return;
    for (int i = 0; i < list.GetCount(); ++i)
        if (list.IsItemLoaded(i))
            list.Unload(i);
}

// Loads every item and, when asked, the items they reference.
template <typename TList> void VisitAll(TList &list, bool withReferences) {
    for (int i = 0; i < list.GetCount(); ++i) {
        list.Load(i);
        if (withReferences)
            list.LoadWithReferences(i);
    }
}
