// The in-memory stand-in of the player statistics and the switch to the installed link.
#include "game/play/ProgressLink.h"

#include "engine/object/VirtualArray.h"
#include "game/bricks/LevelList.h"
#include "game/play/Playfield.h"

namespace {

CProgressLink* g_Link = nullptr;

} // namespace

int CProgressLink::GetRoundCount() {
    return GetRoundList().GetCount();
}

// An index outside the list gives null instead of reaching into the round list.
CBrickLayout* CProgressLink::GetRound(int index) {
    CRoundList& rounds = GetRoundList();
    return index >= 0 && index < rounds.GetCount() ? rounds.GetAt(index) : nullptr;
}

CObject* CProgressLink::GetObjectHoldingRound(int index) {
    return GetRound(index);
}

// Completion is one bit per round in a 64-bit word, so rounds outside 0..63 never read as
// completed and marking them does nothing.
bool CProgressLink::IsRoundCompleted(int round) {
    return round >= 0 && round < 64 && (m_CompletedRounds & (uint64_t{1} << round)) != 0;
}

void CProgressLink::MarkRoundCompleted(int round) {
    if (round >= 0 && round < 64)
        m_CompletedRounds |= uint64_t{1} << round;
}

// Only bits 1 to 5 are counted; bit 0 is unused. Example: an entry of 0b100110 has rings 1, 2 and
// 5, so the count is 3.
int CProgressLink::CountRingsFound(int round) {
    if (round < 0 || static_cast<size_t>(round) >= m_RingsFound.GetCount())
        return 0;
    int count = 0;
    for (int ring = 1; ring <= 5; ++ring)
        if ((m_RingsFound[static_cast<size_t>(round)] & (1u << ring)) != 0)
            ++count;
    return count;
}

// Grows the array with zero entries up to the round; the cap below 1000 bounds that growth.
void CProgressLink::SetRingFound(int round, int ring) {
    if (round < 0 || round >= 1000 || ring < 1 || ring > 5)
        return;
    while (m_RingsFound.GetCount() <= static_cast<size_t>(round))
        m_RingsFound.Append(0u);
    m_RingsFound[static_cast<size_t>(round)] |= 1u << ring;
}

bool CProgressLink::WasRingFound(int round, int ring) {
    return round >= 0 && static_cast<size_t>(round) < m_RingsFound.GetCount() && ring >= 1 && ring <= 5 &&
           (m_RingsFound[static_cast<size_t>(round)] & (1u << ring)) != 0;
}

int CProgressLink::FindTutorial(const char*) {
    return -1;
}

// With a tutorial list, a missing name goes to the list's fatal lookup. Without one, the call
// falls back to FindTutorial, which answers -1 here.
int CProgressLink::FindTutorialOrFatal(const char* name) {
    CVirtualArray* list = GetTutorialList();
    return list != nullptr ? list->FindOrFatal(name) : FindTutorial(name);
}

// A negative stored value follows the playfield's difficulty, and gives 1 when there is no
// playfield.
int32_t CProgressLink::GetPlayerDifficulty() {
    if (m_PlayerDifficulty >= 0)
        return m_PlayerDifficulty;
    CPlayfield* playfield = GetPlayfield();
    return playfield != nullptr ? playfield->GetDifficulty() : 1;
}

// Indexes of 0 or less are ignored and are not counted as shown.
void CProgressLink::DisplayTutorial(int index, bool) {
    if (index <= 0)
        return;
    ++m_TutorialsShown;
    m_LastTutorial = index;
}

CProgressLink& GetProgressLink() {
    if (g_Link)
        return *g_Link;
    static CProgressLink s_StandIn;
    return s_StandIn;
}

void SetProgressLink(CProgressLink* link) {
    g_Link = link;
}
