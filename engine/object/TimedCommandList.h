// Commands fired after a delay, optionally repeating at an interval; advanced once per game update.
#pragma once

#include "engine/object/DynamicArray.h"

class CCommand;

class CTimedCommandList {
public:
    struct CEntry {
        CCommand *m_Command; // owned
        float m_Interval;    // seconds between runs
        float m_Remaining;   // seconds until the next run
        int m_Repeats;       // runs still to come
    };

    CTimedCommandList() = default;
    ~CTimedCommandList() { DeleteAll(); }
    CTimedCommandList(const CTimedCommandList &) = delete;
    CTimedCommandList &operator=(const CTimedCommandList &) = delete;

    // The list owns the command from now on; it first runs after `delay` seconds, then every `delay` seconds.
    void Add(CCommand *command, float delay, int repeats);
    // Runs what is due: a long step runs a repeating command once for every interval that has passed.
    void Advance(float seconds);
    bool IsNotEmpty() const { return !m_Entries.IsEmpty(); }
    // Runs every pending command as many times as it has repeats left, then empties the list.
    void RunAll();
    void DeleteAll();

    size_t GetCount() const { return m_Entries.GetCount(); }

private:
    CDynamicArray<CEntry> m_Entries;
};

// The singleton, created empty on first use and destroyed at exit.
CTimedCommandList &GetTimedCommandList();
