// What the progress records need of the game around them (the playfield, the ranks, the busy indication, the
// edition), as functions the game installs at start-up. Each may stay unset: the records then use the stated
// fallback, so they work in tools and tests without a running game.
#pragma once

#include <cstdint>

class CObject;

struct CProgressHooks {
    // The playfield's remaining balls (0 when unset).
    uint32_t (*m_GetPlayfieldBalls)() = nullptr;
    // The ship-art index of the first pre-unlocked ship of the ranks, or -1 (the property's default when unset).
    int32_t (*m_GetFirstPreUnlockedShip)() = nullptr;
    // Brackets a long operation (loading a round set).
    void (*m_BeginBusy)() = nullptr;
    void (*m_EndBusy)() = nullptr;
    // Whether the program runs as the variant edition (false when unset).
    bool (*m_IsVorpellEdition)() = nullptr;
    // Sets the catalog address of the service directory from the distribution-channel settings.
    void (*m_ApplyCatalogURL)(CObject* directory) = nullptr;
    // Tells the player something went wrong with their saved data (a message box when unset).
    void (*m_TellPlayer)(const char* caption, const char* text) = nullptr;
    // The rings a round (a level object) holds, at most five (five a round when unset).
    int (*m_CountRoundRings)(CObject* round) = nullptr;
};

CProgressHooks& GetProgressHooks();

// Writes a line to the program's log (standard error).
void LogProgressMessage(const char* text);
// Calls the installed function, or shows a message box.
void TellPlayer(const char* caption, const char* text);
