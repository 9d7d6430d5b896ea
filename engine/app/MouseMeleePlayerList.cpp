// Records are only added, never removed, so a player keeps its device when the count shrinks and grows again.
#include "engine/app/MouseMeleePlayerList.h"

#include <cstddef>
#include <utility>

CMouseMeleePlayerList& GetMouseMeleePlayerList() {
    static CMouseMeleePlayerList s_List;
    return s_List;
}

void CMouseMeleePlayerList::SetPlayerCount(int count) {
    // Negative counts become 0; growing adds default records only past the largest count so far.
    m_PlayerCount = count < 0 ? 0 : count;
    while (static_cast<int>(m_Players.size()) < m_PlayerCount)
        m_Players.push_back(CMouseMeleePlayer());
}

int CMouseMeleePlayerList::FindDevice(intptr_t device) const {
    // Only the first m_PlayerCount records are searched, so a device kept by a record past the
    // count is not found.
    for (int i = 0; i < m_PlayerCount; ++i) {
        if (m_Players[static_cast<size_t>(i)].m_Device == device)
            return i;
    }
    return -1;
}

int CMouseMeleePlayerList::BindDevice(intptr_t device) {
    int index = FindDevice(device);
    // A device already bound keeps its player; with no players the result is -1.
    if (index >= 0 || m_PlayerCount == 0)
        return index;
    for (int i = 0; i < m_PlayerCount; ++i) {
        // A record whose device is -1 is free and is taken first.
        if (m_Players[static_cast<size_t>(i)].m_Device == -1) {
            m_Players[static_cast<size_t>(i)].m_Device = device;
            return i;
        }
    }
    // With every player bound, the next index in turn loses its device to the new one, wrapping to
    // 0 at the count.
    if (++m_RoundRobin >= m_PlayerCount)
        m_RoundRobin = 0;
    m_Players[static_cast<size_t>(m_RoundRobin)].m_Device = device;
    return m_RoundRobin;
}

void CMouseMeleePlayerList::SwapFirstTwo() {
    // Whole records are swapped, devices included.
    if (m_PlayerCount >= 2)
        std::swap(m_Players[0], m_Players[1]);
}

CMouseMeleePlayer* CMouseMeleePlayerList::GetAt(int index) {
    if (index < 0 || index >= m_PlayerCount)
        return nullptr;
    return &m_Players[static_cast<size_t>(index)];
}
