// The player record and its per-round-set and per-quest records: registration, ring bits, completion and the
// sorted lookup of round-set records by name.
#include "game/progress/PlayerStats.h"

#include "engine/object/ClassInfo.h"
#include "engine/object/JStringProperty.h"
#include "engine/object/NumericProperties.h"
#include "engine/object/ObjectProperty.h"
#include "engine/object/PObjectProperty.h"
#include "game/progress/GameType.h"
#include "game/progress/ProgressListProperty.h"
#include "game/progress/Quest.h"
#include "game/progress/RoundSet.h"
#include "game/progress/Stats.h"

#include <algorithm>

namespace {

// Kept from registration so the members below can resize and append to these arrays through their
// properties (SetCount, AppendElement).
CPropertyArrayProperty* g_RingsProperty = nullptr;
CPropertyArrayProperty* g_RingChecksumsProperty = nullptr;
CPropertyArrayProperty* g_RoundSetStatsProperty = nullptr;
CPropertyArrayProperty* g_QuestStatsProperty = nullptr;

// Defaults to 0 unless a default is given, as Difficulty's 2 is.
void AddUint(CClassInfo* info, const char* name, size_t offset, uint32_t defaultValue = 0) {
    info->AddProperty(
        new CUintProperty(name, offset, sizeof(uint32_t), offset, kPropertyNormal, defaultValue, nullptr, 0, 0));
}

void AddBool(CClassInfo* info, const char* name, size_t offset) {
    info->AddProperty(new CBoolProperty(name, offset, sizeof(bool), offset, kPropertyNormal, false, nullptr));
}

void RegisterPlayerStatsForRoundSet() {
    using C = CPlayerStatsForRoundSet;
    CClassInfo* info = C::SGetClassInfo();
    info->AddProperty(new CJStringProperty("Round Set Name", PROPERTY_MEMBER(C, m_RoundSetName)));
    AddUint(info, "Last Selected Starting Round", PROPERTY_MEMBER_OFFSET(C, m_LastSelectedStartingRound));
    info->AddProperty(new CPObjectProperty("Suspended Game", PROPERTY_MEMBER(C, m_SuspendedGame),
                                           CSuspendedGameStats::SGetClassInfo()));
    info->AddProperty(
        new CObjectProperty("Career Totals", PROPERTY_MEMBER(C, m_CareerTotals), CGameStats::SGetClassInfo()));
    info->AddProperty(
        new CObjectProperty("Career Best", PROPERTY_MEMBER(C, m_CareerBest), CGameStats::SGetClassInfo()));
    info->AddProperty(
        new CObjectProperty("Last Game Played", PROPERTY_MEMBER(C, m_LastGamePlayed), CGameStats::SGetClassInfo()));
    AddUint(info, "Number Of Rounds Completed", PROPERTY_MEMBER_OFFSET(C, m_NumberOfRoundsCompleted));
    info->GetLastProperty()->SetOldName("Highest Round Completed");
    AddBool(info, "All Rounds Open", PROPERTY_MEMBER_OFFSET(C, m_AllRoundsOpen));
    // One unsigned word per round, one bit per ring; the element property sits at offset 0 because
    // it describes a single element, not a member.
    g_RingsProperty = new CPropertyArrayProperty(
        "Which Rings Found Each Round", PROPERTY_ARRAY_MEMBER(C, m_WhichRingsFoundEachRound), false,
        new CUintProperty("Which Rings Found", 0, sizeof(uint32_t), 0, kPropertyNormal, 0, nullptr, 0, 0),
        kPropertyNormal, nullptr);
    info->AddProperty(g_RingsProperty);
    // Parallel to the rings array: entry r holds the checksum the ring bits of round r were
    // recorded under.
    g_RingChecksumsProperty = new CPropertyArrayProperty(
        "CRC For Ring Found Each Round", PROPERTY_ARRAY_MEMBER(C, m_CRCForRingFoundEachRound), false,
        new CUintProperty("CRC For Ring Found", 0, sizeof(uint32_t), 0, kPropertyNormal, 0, nullptr, 0, 0),
        kPropertyNormal, nullptr);
    info->AddProperty(g_RingChecksumsProperty);
    // Registered with the base class's info; GetRatingData creates the object by class name while
    // it is still null.
    info->AddProperty(new CPObjectProperty("Rating Data", PROPERTY_MEMBER(C, m_RatingData), CObject::SGetClassInfo()));
    AddBool(info, "Has Been Check Marked", PROPERTY_MEMBER_OFFSET(C, m_HasBeenCheckMarked));
    AddBool(info, "Has Been Revealed", PROPERTY_MEMBER_OFFSET(C, m_HasBeenRevealed));
    AddUint(info, "Consecutive Non Easy Levels Beat", PROPERTY_MEMBER_OFFSET(C, m_ConsecutiveNonEasyLevelsBeat));
    AddUint(info, "Consecutive Insane Levels Beat", PROPERTY_MEMBER_OFFSET(C, m_ConsecutiveInsaneLevelsBeat));
}

void RegisterPlayerStatsForQuest() {
    CClassInfo* info = CPlayerStatsForQuest::SGetClassInfo();
    info->AddProperty(new CJStringProperty("Quest Name", PROPERTY_MEMBER(CPlayerStatsForQuest, m_QuestName)));
    AddUint(info, "Num Lives Left", PROPERTY_MEMBER_OFFSET(CPlayerStatsForQuest, m_NumLivesLeft));
}

CVirtualArray* QuestList() {
    return &GetQuestArray();
}
CVirtualArray* RoundSetList() {
    return &GetRoundSetList();
}
CVirtualArray* GameTypeList() {
    return &GetGameTypeArray();
}

void RegisterPlayerStats() {
    using C = CPlayerStats;
    CClassInfo* info = C::SGetClassInfo();
    info->AddProperty(new CJStringProperty("Name", PROPERTY_MEMBER(C, m_Name)));
    // Ship and ball art are list indices into the player ship style sheets and the sequences.
    info->AddProperty(new CProgressListProperty("Ship Art", PROPERTY_MEMBER(C, m_ShipArt),
                                                EProgressList::kPlayerShipStyleSheets, "Default Player Ship"));
    info->AddProperty(
        new CProgressListProperty("Ball Art", PROPERTY_MEMBER(C, m_BallArt), EProgressList::kSequences, "Ball"));
    AddUint(info, "Difficulty", PROPERTY_MEMBER_OFFSET(C, m_Difficulty), 2);
    // Each element is a pointer to a record; null entries read from a file are removed in
    // AfterLoad.
    g_RoundSetStatsProperty = new CPropertyArrayProperty(
        "Stats For Round Sets", PROPERTY_ARRAY_MEMBER(C, m_StatsForRoundSets), false,
        new CPObjectProperty("Round Set", 0, sizeof(CObject*), 0, CPlayerStatsForRoundSet::SGetClassInfo()),
        kPropertyNormal, nullptr);
    info->AddProperty(g_RoundSetStatsProperty);
    g_QuestStatsProperty = new CPropertyArrayProperty(
        "Stats For Quests", PROPERTY_ARRAY_MEMBER(C, m_StatsForQuests), false,
        new CPObjectProperty("Quest", 0, sizeof(CObject*), 0, CPlayerStatsForQuest::SGetClassInfo()), kPropertyNormal,
        nullptr);
    info->AddProperty(g_QuestStatsProperty);
    // Quest and round-set selections are indices into their lists, reached through the functions
    // above when the property needs them.
    info->AddProperty(new CProgressListProperty("Quest Selected", PROPERTY_MEMBER(C, m_QuestSelected), &QuestList));
    info->AddProperty(
        new CProgressListProperty("Selected Round Set", PROPERTY_MEMBER(C, m_SelectedRoundSet), &RoundSetList));
    info->GetLastProperty()->SetOldName("Round Set");
    // A selected set that is gone is replaced by the default set, not by whichever set is first.
    static_cast<CProgressListProperty*>(info->GetLastProperty())->SetMissingIsNone(true);
    AddBool(info, "A RoundSet Has Been Selected", PROPERTY_MEMBER_OFFSET(C, m_ARoundSetHasBeenSelected));
    AddUint(info, "Experience Points", PROPERTY_MEMBER_OFFSET(C, m_ExperiencePoints));
    info->AddProperty(new CProgressListProperty("Last Selected Game Type", PROPERTY_MEMBER(C, m_LastSelectedGameType),
                                                &GameTypeList, "Quest"));
    info->AddProperty(
        new CPObjectProperty("CatalogFilter", PROPERTY_MEMBER(C, m_CatalogFilter), CObject::SGetClassInfo()));
    info->AddProperty(new CObjectProperty("Standard Quest Win Stats", PROPERTY_MEMBER(C, m_StandardQuestWinStats),
                                          CWinStats::SGetClassInfo()));
    info->AddProperty(new CObjectProperty("Episode 2 Quest Win Stats", PROPERTY_MEMBER(C, m_Episode2QuestWinStats),
                                          CWinStats::SGetClassInfo()));
    info->AddProperty(new CObjectProperty("Ring Master Win Stats", PROPERTY_MEMBER(C, m_RingMasterWinStats),
                                          CWinStats::SGetClassInfo()));
    AddBool(info, "Has Seen Suggest Other Modes", PROPERTY_MEMBER_OFFSET(C, m_HasSeenSuggestOtherModes));
}

// A new object of a class that another part of the program registers, with its defaults; null without it.
CObject* CreateByClassName(const char* className) {
    CObject* object = GetClassInfoList()->CreateObject(className, nullptr, -1, false);
    if (object != nullptr)
        object->SetDefaults();
    return object;
}

// Case-insensitive name order; the sort in SortRoundSetStats and the binary search in
// FindStatsForRoundSet must agree on this order or lookups miss.
bool RecordNameLess(const CPlayerStatsForRoundSet* a, const CPlayerStatsForRoundSet* b) {
    return a->m_RoundSetName.CompareNoCase(b->m_RoundSetName) < 0;
}

// Removes the null entries of an array of owned records.
template <class T>
void RemoveEmptyEntries(CObject* owner, CPropertyArrayProperty* property, CPropertyArray<T*>& array) {
    // Walks from the back so removing entry i leaves the entries still to be visited where they
    // were.
    for (int32_t i = array.GetCount(); i-- > 0;)
        if (array.m_Data[i] == nullptr)
            property->SetCount(owner, array.GetCount() - 1, i);
}

} // namespace

IMPLEMENT_CLASS_INFO(CPlayerStatsForRoundSet, CObject::SGetClassInfo(), 1.0f, false, RegisterPlayerStatsForRoundSet);
IMPLEMENT_CLASS_INFO(CPlayerStatsForQuest, CObject::SGetClassInfo(), 1.0f, false, RegisterPlayerStatsForQuest);
IMPLEMENT_CLASS_INFO(CPlayerStats, CObject::SGetClassInfo(), 1.0f, false, RegisterPlayerStats);

CJString GetUserRoundSetFolder() {
    return CStats::MakePath("Rounds/");
}

// True for a name starting with '.' or with the user round-set folder, compared without case over
// the folder's length; an empty name is never one.
bool IsUserRoundSetItem(const CJString& itemName) {
    if (itemName.IsEmpty())
        return false;
    const CJString folder = GetUserRoundSetFolder();
    return itemName.GetAt(0) == '.' || itemName.CompareNoCaseN(folder, folder.GetLength()) == 0;
}

// Records are keyed by the name part SplitPath returns for the item, so every lookup and rename
// below passes names through here first.
CJString MakeProgressKey(const CJString& itemName) {
    CJString name;
    SplitPath(itemName, nullptr, &name);
    return name;
}

CPlayerStatsForRoundSet::CPlayerStatsForRoundSet() {
    ConstructPropertyMembers(SGetClassInfo());
}

CPlayerStatsForRoundSet::~CPlayerStatsForRoundSet() {
    DestroyPropertyMembers(SGetClassInfo());
}

// Completion counts rounds, so round index r completes r + 1, and the count only rises. Example:
// completing round 4 sets 5; completing round 2 afterwards returns 3 and leaves 5.
uint32_t CPlayerStatsForRoundSet::MarkRoundCompleted(uint32_t round) {
    const uint32_t next = round + 1;
    if (next > m_NumberOfRoundsCompleted)
        m_NumberOfRoundsCompleted = next;
    return next;
}

// Converts a record whose count equals the marker kOldAllRoundsOpenCount into the All Rounds Open
// flag.
void CPlayerStatsForRoundSet::ReadOldAllRoundsOpenCount() {
    if (m_NumberOfRoundsCompleted != kOldAllRoundsOpenCount)
        return;
    // Only a set of the player's own folder was opened so; a set that came with the game keeps the count (the
    // typed codes that unlock planets write it as completion).
    CRoundSetList& list = GetRoundSetList();
    const int index = list.FindByFileName(m_RoundSetName);
    if (index < 0 || !IsUserRoundSetItem(list.GetItemNameString(index)))
        return;
    m_AllRoundsOpen = true;
    m_NumberOfRoundsCompleted = 0;
}

void CPlayerStatsForRoundSet::EnsureRoundEntry(uint32_t round) {
    // Capping the round keeps the count inside int32: round 4 needs 5 entries, and round
    // 0xFFFFFFFF needs 0x7FFFFFFF rather than overflowing.
    const int32_t needed = static_cast<int32_t>(std::min<uint32_t>(round, 0x7FFFFFFEu) + 1);
    if (m_WhichRingsFoundEachRound.GetCount() < needed)
        g_RingsProperty->SetCount(this, needed);
    if (m_CRCForRingFoundEachRound.GetCount() < needed)
        g_RingChecksumsProperty->SetCount(this, needed);
}

// Ring numbers of 32 or more have no bit and read as not found. A checksum of 0 skips the check;
// any other must equal the one stored for the round, so bits recorded against a different checksum
// do not count.
bool CPlayerStatsForRoundSet::WasRingFound(uint32_t round, uint32_t ring, uint32_t checksum) const {
    if (ring >= 32 || round >= static_cast<uint32_t>(m_WhichRingsFoundEachRound.GetCount()))
        return false;
    if (checksum != 0 && (round >= static_cast<uint32_t>(m_CRCForRingFoundEachRound.GetCount()) ||
                          m_CRCForRingFoundEachRound[round] != checksum))
        return false;
    return (m_WhichRingsFoundEachRound[round] & (1u << ring)) != 0;
}

void CPlayerStatsForRoundSet::SetRingFound(uint32_t round, uint32_t ring, bool found, uint32_t checksum) {
    if (ring >= 32)
        return;
    EnsureRoundEntry(round);
    // Bits stored under another checksum are cleared before the new bit is set: recording ring 3
    // under checksum B on a round holding 0b110 under A leaves only 0b1000.
    if (m_CRCForRingFoundEachRound[round] != checksum) {
        m_CRCForRingFoundEachRound[round] = checksum;
        m_WhichRingsFoundEachRound[round] = 0;
    }
    if (found)
        m_WhichRingsFoundEachRound[round] |= 1u << ring;
    else
        m_WhichRingsFoundEachRound[round] &= ~(1u << ring);
}

int CPlayerStatsForRoundSet::CountRingsFoundInRound(uint32_t round) const {
    if (round >= static_cast<uint32_t>(m_WhichRingsFoundEachRound.GetCount()))
        return 0;
    int count = 0;
    // Bits 1 to kRingsPerRound are counted; bit 0 and the bits above are not, though SetRingFound
    // stores them.
    for (int ring = 1; ring <= kRingsPerRound; ++ring)
        if ((m_WhichRingsFoundEachRound[round] & (1u << ring)) != 0)
            ++count;
    return count;
}

int CPlayerStatsForRoundSet::CountRingsFound() const {
    int count = 0;
    // Sums every round with an entry, so rounds never recorded add nothing.
    for (int32_t round = 0; round < m_WhichRingsFoundEachRound.GetCount(); ++round)
        count += CountRingsFoundInRound(static_cast<uint32_t>(round));
    return count;
}

CObject* CPlayerStatsForRoundSet::GetRatingData() {
    // Created on first use; stays null, and is tried again on the next call, while no class named
    // CRatingData is registered.
    if (m_RatingData == nullptr)
        m_RatingData = CreateByClassName("CRatingData");
    return m_RatingData;
}

CPlayerStatsForQuest::CPlayerStatsForQuest() {
    ConstructPropertyMembers(SGetClassInfo());
}

CPlayerStatsForQuest::~CPlayerStatsForQuest() {
    DestroyPropertyMembers(SGetClassInfo());
}

CPlayerStats::CPlayerStats() {
    ConstructPropertyMembers(SGetClassInfo());
}

CPlayerStats::~CPlayerStats() {
    DestroyPropertyMembers(SGetClassInfo());
}

void CPlayerStats::AfterLoad(CUntypedCObjectPointer* owner) {
    // The base runs first; nulls are then removed before sorting because RecordNameLess
    // dereferences both records, and the sort lets FindStatsForRoundSet rely on order even for a
    // file stored unsorted.
    CObject::AfterLoad(owner);
    RemoveEmptyEntries(this, g_RoundSetStatsProperty, m_StatsForRoundSets);
    RemoveEmptyEntries(this, g_QuestStatsProperty, m_StatsForQuests);
    if (m_StatsForRoundSets.GetCount() >= 2)
        SortRoundSetStats();
}

void CPlayerStats::SortRoundSetStats() {
    // Stable, so records whose names differ only in case keep their stored order.
    std::stable_sort(m_StatsForRoundSets.begin(), m_StatsForRoundSets.end(), RecordNameLess);
}

// Binary search over the sorted records by key, without case. Example with keys A, C, F: searching
// C checks middle index 1 and hits at once; searching D moves low to 2, checks F, moves high to 1
// and ends with null. A hit also converts the old all-rounds-open count before returning.
CPlayerStatsForRoundSet* CPlayerStats::FindStatsForRoundSet(const CJString& name) {
    const CJString key = MakeProgressKey(name);
    int low = 0;
    int high = m_StatsForRoundSets.GetCount() - 1;
    while (low <= high) {
        const int middle = low + (high - low) / 2;
        CPlayerStatsForRoundSet* record = m_StatsForRoundSets.m_Data[middle];
        const int order = record->m_RoundSetName.CompareNoCase(key);
        if (order == 0) {
            record->ReadOldAllRoundsOpenCount();
            return record;
        }
        if (order < 0)
            low = middle + 1;
        else
            high = middle - 1;
    }
    return nullptr;
}

// Returns the existing record or a new one with defaults and the key as its name; the new record
// is appended through the array property, then the records are sorted again to keep the search
// valid.
CPlayerStatsForRoundSet* CPlayerStats::GetStatsForRoundSetNamed(const CJString& name) {
    if (CPlayerStatsForRoundSet* record = FindStatsForRoundSet(name))
        return record;
    auto* record = new CPlayerStatsForRoundSet();
    record->SetDefaults();
    record->m_RoundSetName = MakeProgressKey(name);
    *static_cast<CPlayerStatsForRoundSet**>(g_RoundSetStatsProperty->AppendElement(this)) = record;
    SortRoundSetStats();
    return record;
}

// The record under the old name is found before anything is removed. When the keys differ, every
// other record already under the new key is removed, from the back so indices stay valid, so
// afterwards only the renamed record carries that key. When they differ only in case nothing is
// removed and the record just takes the new spelling. Records under the new key are removed even
// when no record has the old name.
void CPlayerStats::RenameRoundSetRecord(const CJString& oldName, const CJString& newName) {
    const CJString newKey = MakeProgressKey(newName);
    CPlayerStatsForRoundSet* record = FindStatsForRoundSet(oldName);
    if (MakeProgressKey(oldName).CompareNoCase(newKey) != 0)
        for (int32_t i = m_StatsForRoundSets.GetCount(); i-- > 0;) {
            const CPlayerStatsForRoundSet* other = m_StatsForRoundSets.m_Data[i];
            if (other != nullptr && other != record && other->m_RoundSetName.CompareNoCase(newKey) == 0)
                g_RoundSetStatsProperty->SetCount(this, m_StatsForRoundSets.GetCount() - 1, i);
        }
    if (record == nullptr)
        return;
    // Sorting again moves the record to its place under the new key.
    record->m_RoundSetName = newKey;
    SortRoundSetStats();
}

CPlayerStatsForRoundSet* CPlayerStats::GetStatsForRoundSet(int roundSetIndex) {
    // -1 stands for the round set selected in the statistics.
    if (roundSetIndex == -1)
        roundSetIndex = CStats::GetInstance().GetSelectedRoundSetIndex();
    return GetStatsForRoundSetNamed(GetRoundSetList().GetItemNameString(roundSetIndex));
}

// Quest records are not kept sorted, so the search is linear; a missing name appends a new record
// with defaults at the end.
CPlayerStatsForQuest* CPlayerStats::GetStatsForQuestNamed(const CJString& name) {
    const CJString key = MakeProgressKey(name);
    for (CPlayerStatsForQuest* record : m_StatsForQuests)
        if (record->m_QuestName.CompareNoCase(key) == 0)
            return record;
    auto* record = new CPlayerStatsForQuest();
    record->SetDefaults();
    record->m_QuestName = key;
    *static_cast<CPlayerStatsForQuest**>(g_QuestStatsProperty->AppendElement(this)) = record;
    return record;
}

CObject* CPlayerStats::GetCatalogFilter() {
    if (m_CatalogFilter == nullptr)
        m_CatalogFilter = CreateByClassName("CCatalogFilter");
    return m_CatalogFilter;
}

bool HasCompletedRoundSet(const CPlayerStatsForRoundSet* record) {
    // A record with no rounds completed, or whose set is not in the list, is never complete.
    if (record == nullptr || record->m_NumberOfRoundsCompleted == 0)
        return false;
    CRoundSetList& list = GetRoundSetList();
    const int index = list.FindByFileName(record->m_RoundSetName);
    if (index < 0)
        return false;
    CRoundSetInfoCacheItem* item = GetRoundSetInfoCache().GetItemForRoundSet(index);
    if (item->m_TotalRoundsInSet == 0) {
        // Unknown, not empty: loading the set refreshes its entry.
        list.GetObjectWithErrorMode(index, false);
        item = GetRoundSetInfoCache().GetItemForRoundSet(index);
    }
    // Example: a set of 30 rounds is complete at a count of 30 or more and not at 29; if its total
    // is still 0 after loading, the set counts as not complete.
    return item->m_TotalRoundsInSet != 0 && record->m_NumberOfRoundsCompleted >= item->m_TotalRoundsInSet;
}
