// Which mouse steers which player in the several-mice mode: a record per player with the bound device (-1 when
// free) and the ship and ball the player chose. A new device takes the first free player, and when none is free
// the players are taken in turn.
#pragma once

#include <cstdint>
#include <vector>

struct CMouseMeleePlayer {
    intptr_t m_Device = -1;
    // Index into the player-ship style sheets and ball sequence; 0 while the player has chosen none.
    int32_t m_Ship = 0;
    int32_t m_Ball = 0;
};

class CMouseMeleePlayerList {
public:
    void SetPlayerCount(int count);
    int GetPlayerCount() const { return m_PlayerCount; }
    int FindDevice(intptr_t device) const;
    int BindDevice(intptr_t device);
    void SwapFirstTwo();
    CMouseMeleePlayer* GetAt(int index);

private:
    std::vector<CMouseMeleePlayer> m_Players;
    int m_PlayerCount = 0;
    int m_RoundRobin = 0; // the player that the last device without a free player took
};

CMouseMeleePlayerList& GetMouseMeleePlayerList();
