// The command sequence and the timed-command list.
#include "engine/object/Command.h"

#include "engine/object/TimedCommandList.h"

CMultipleCommands::CMultipleCommands(CCommand *first) {
    if (first)
        m_Commands.Append(first);
}

CMultipleCommands::~CMultipleCommands() {
    // The commands are deleted before the array is emptied, so the sequence keeps no pointers to
    // deleted commands afterwards.
    for (size_t i = m_Commands.GetCount(); i-- > 0;)
        delete m_Commands[i];
    m_Commands.RemoveAll();
}

CCommand *CMultipleCommands::Add(CCommand *command) {
    m_Commands.Append(command);
    return command;
}

// Runs every command by index in the order added; CanExecute is not asked here, so callers that
// want the check must make it first.
void CMultipleCommands::Execute() {
    for (size_t i = 0; i < m_Commands.GetCount(); ++i)
        m_Commands[i]->Execute();
}

// True only when every command agrees; an empty sequence gives true.
bool CMultipleCommands::CanExecute() {
    for (CCommand *command : m_Commands)
        if (!command->CanExecute())
            return false;
    return true;
}

// True when at least one command has a query; an empty sequence gives false.
bool CMultipleCommands::HasCanExecuteQuery() {
    for (CCommand *command : m_Commands)
        if (command->HasCanExecuteQuery())
            return true;
    return false;
}

CTimedCommandList &GetTimedCommandList() {
    static CTimedCommandList list;
    return list;
}

// The remaining time and the interval both start at delay, so the first firing comes after delay
// and each later one after the same interval; an entry added with repeats of zero or less is
// removed by the next Advance without running.
void CTimedCommandList::Add(CCommand *command, float delay, int repeats) {
    m_Entries.Append(CEntry{command, delay, delay, repeats});
}

void CTimedCommandList::Advance(float seconds) {
    // Entries are reached by index every time: a command may add entries, which can move the buffer, and
    // those new entries are advanced in this same pass.
    for (size_t i = 0; i < m_Entries.GetCount(); ++i) {
        m_Entries[i].m_Remaining -= seconds;
        if (m_Entries[i].m_Remaining > 0.0f)
            continue;
        // A long step catches up on missed firings: with interval 0.5, 3 repeats and Advance(1.2),
        // remaining goes to -0.7, then -0.2 (fire), then 0.3 (fire, stop), leaving 1 repeat.
        while (i < m_Entries.GetCount() && m_Entries[i].m_Repeats > 0) {
            CEntry &entry = m_Entries[i];
            --entry.m_Repeats;
            entry.m_Remaining += entry.m_Interval;
            // Taken before Execute, because the command may append entries and move the buffer,
            // which leaves entry dangling.
            const bool done = entry.m_Remaining > 0.0f;
            entry.m_Command->Execute();
            if (done)
                break;
        }
    }
    // Runs backwards so that removing an entry does not shift the ones still to be checked; each
    // finished entry's command is deleted with it.
    for (size_t i = m_Entries.GetCount(); i-- > 0;) {
        if (m_Entries[i].m_Repeats <= 0) {
            delete m_Entries[i].m_Command;
            m_Entries.RemoveAt(i);
        }
    }
}

// Fires every remaining repeat at once, whatever time is left; entries appended by a command are
// reached too, since the count is read again on each pass.
void CTimedCommandList::RunAll() {
    for (size_t i = 0; i < m_Entries.GetCount(); ++i)
        for (int run = m_Entries[i].m_Repeats; run > 0; --run)
            m_Entries[i].m_Command->Execute();
    DeleteAll();
}

void CTimedCommandList::DeleteAll() {
    // Removes from the end, so no entries are shifted.
    while (!m_Entries.IsEmpty()) {
        const size_t last = m_Entries.GetCount() - 1;
        delete m_Entries[last].m_Command;
        m_Entries.RemoveAt(last);
    }
}
