// Quest and planet registration and the unlock, completion and ring rules over the current player's records.
#include "game/progress/Quest.h"

#include "engine/object/ClassInfo.h"
#include "engine/object/JStringProperty.h"
#include "engine/object/NumericProperties.h"
#include "engine/object/PObjectProperty.h"
#include "game/progress/GameType.h"
#include "game/progress/ProgressListProperty.h"
#include "game/progress/RoundSet.h"
#include "game/progress/Stats.h"

#include <algorithm>

namespace {

// Adapts the round-set list to a ProgressListGetter, so the "Round Set" property looks the list up
// when it is used.
CVirtualArray* RoundSetList() {
    return &GetRoundSetList();
}

void RegisterPlanetInfo() {
    using C = CPlanetInfo;
    CClassInfo* info = C::SGetClassInfo();
    info->AddProperty(
        new CJStringProperty(CJStringProperty::kLocalized, "Display Name", PROPERTY_MEMBER(C, m_DisplayName)));
    info->AddProperty(
        new CJStringProperty(CJStringProperty::kLocalized, "Description", PROPERTY_MEMBER(C, m_Description)));
    // The old name lets data that stores this value under "Desciption" still be read into
    // m_DisplayName's neighbour, Description.
    info->GetLastProperty()->SetOldName("Desciption");
    info->AddProperty(new CProgressListProperty("Round Set", PROPERTY_MEMBER(C, m_RoundSet), &RoundSetList));
    // IsPlanetUnlocked compares this with the count of the quest's completed planets. For example,
    // a value of 2 keeps the planet locked until two planets are completed, and 0 leaves it open
    // from the start.
    info->AddProperty(new CUintProperty("Unlock After Completing", "planets",
                                        PROPERTY_MEMBER(C, m_UnlockAfterCompleting), kPropertyNormal, 0, nullptr, 0,
                                        0));
    info->AddProperty(new CProgressListProperty("Small Planet Image", PROPERTY_MEMBER(C, m_SmallPlanetImage),
                                                EProgressList::kSequences));
    info->AddProperty(new CProgressListProperty("Medium Planet Image", PROPERTY_MEMBER(C, m_MediumPlanetImage),
                                                EProgressList::kSequences));
    info->AddProperty(new CProgressListProperty("Large Planet Image", PROPERTY_MEMBER(C, m_LargePlanetImage),
                                                EProgressList::kSequences));
    // Each entry is an index into the installed background list.
    info->AddProperty(new CPropertyArrayProperty(
        "Environments/Environments", PROPERTY_ARRAY_MEMBER(C, m_Environments), false,
        new CProgressListProperty("Environments/Environment", 0, sizeof(int32_t), 0, EProgressList::kBackgrounds),
        kPropertyNormal, nullptr));
    info->AddProperty(
        new CUintProperty("Difficulty", PROPERTY_MEMBER(C, m_Difficulty), kPropertyNormal, 5, nullptr, 0, 10));
}

void RegisterQuest() {
    using C = CQuest;
    CClassInfo* info = C::SGetClassInfo();
    info->AddProperty(
        new CJStringProperty(CJStringProperty::kLocalized, "Display Name", PROPERTY_MEMBER(C, m_DisplayName)));
    // The quest's planets, in quest order. An entry may be null, and every rule below skips null
    // entries or counts them as completed.
    info->AddProperty(
        new CPropertyArrayProperty("Planets", PROPERTY_ARRAY_MEMBER(C, m_Planets), false,
                                   new CPObjectProperty("Planet", 0, sizeof(CObject*), 0, CPlanetInfo::SGetClassInfo(),
                                                        kPropertyNormal, CPlanetInfo::SGetClassInfo()),
                                   kPropertyNormal, nullptr));
    info->AddProperty(
        new CProgressListProperty("Quest Image", PROPERTY_MEMBER(C, m_QuestImage), EProgressList::kSequences));
    info->AddProperty(new CIntProperty("Sort Rank", PROPERTY_MEMBER(C, m_SortRank), kPropertyNormal, 0, nullptr, 0, 0));
    info->AddProperty(
        new CJStringProperty(CJStringProperty::kLocalized, "Description", PROPERTY_MEMBER(C, m_Description)));
    info->AddProperty(new CUintProperty("Quest ID", PROPERTY_MEMBER(C, m_QuestID), kPropertyNormal, 0, nullptr, 0, 0));
    info->AddProperty(new CUintProperty("Number Of Playable Locked Planets",
                                        PROPERTY_MEMBER(C, m_NumberOfPlayableLockedPlanets), kPropertyNormal, 0,
                                        nullptr, 0, 0));
    // IsPlanetPlayable reads this as a bound on planet positions. For example, 2 lets positions 0
    // and 1 be played while locked, and only when the last selected game type allows it.
    info->GetLastProperty()->SetDescription(
        "This allows specially marked Game Types to play the indicated number of Planets even if locked.  0 means "
        "this quest allows no locked planets to be played.");
}

// The game type the player chose last, loaded (null when the list is empty).
CGameType* GetLastSelectedGameType() {
    // Reaches through the current player without a null test, so a current player must exist.
    return GetGameTypeArray().GetAt(GetStats()->GetCurrentPlayer()->m_LastSelectedGameType);
}

// A count of 0 means the cache has not counted the set's rounds; the callers treat it as unknown.
uint32_t CachedRoundCount(int roundSetIndex) {
    return GetRoundSetInfoCache().GetItemForRoundSet(roundSetIndex)->m_TotalRoundsInSet;
}

// needsCompletedRound is set by AreAllRingsFound and clear for AreAllRoundsRinged. Example: a set
// of 3 cached rounds with five rings found in each passes, but with the flag set it still fails
// while no round is completed. GetStatsForRoundSet adds a missing record.
bool AllRoundsRinged(const CPlanetInfo* planet, bool needsCompletedRound) {
    CPlayerStatsForRoundSet* record = GetStats()->GetCurrentPlayer()->GetStatsForRoundSet(planet->m_RoundSet);
    if (needsCompletedRound && record->m_NumberOfRoundsCompleted == 0)
        return false;
    // A count of 0 is unknown, not empty.
    const uint32_t rounds = CachedRoundCount(planet->m_RoundSet);
    if (rounds == 0)
        return false;
    for (uint32_t round = 0; round < rounds; ++round)
        if (!record->AllRingsFoundInRound(round))
            return false;
    return true;
}

} // namespace

bool LastGameTypeAllowsLocked() {
    const CGameType* type = GetLastSelectedGameType();
    return type != nullptr && type->m_AllowedToPlayLockedLevelsAndEarlyPlanets;
}

IMPLEMENT_CLASS_INFO(CPlanetInfo, CObject::SGetClassInfo(), 1.0f, false, RegisterPlanetInfo);
IMPLEMENT_CLASS_INFO(CQuest, CObject::SGetClassInfo(), 1.0f, false, RegisterQuest);

CPlanetInfo::CPlanetInfo() {
    ConstructPropertyMembers(SGetClassInfo());
}

CPlanetInfo::~CPlanetInfo() {
    DestroyPropertyMembers(SGetClassInfo());
}

// GetStatsForRoundSet creates the record when it is missing, so this check can add an empty record
// to the player.
bool CPlanetInfo::IsCompleted() const {
    return HasCompletedRoundSet(GetStats()->GetCurrentPlayer()->GetStatsForRoundSet(m_RoundSet));
}

CQuest::CQuest() {
    ConstructPropertyMembers(SGetClassInfo());
}

CQuest::~CQuest() {
    DestroyPropertyMembers(SGetClassInfo());
}

// When several planets use the same round set, the first one in quest order is answered.
CPlanetInfo* CQuest::FindPlanetForRoundSet(int roundSetIndex) const {
    for (CPlanetInfo* planet : m_Planets)
        if (planet != nullptr && planet->m_RoundSet == roundSetIndex)
            return planet;
    return nullptr;
}

int CQuest::CountCompletedPlanets() const {
    int count = 0;
    for (const CPlanetInfo* planet : m_Planets)
        if (planet != nullptr && planet->IsCompleted())
            ++count;
    return count;
}

// Null planets count as completed, so a quest with no planets is completed.
bool CQuest::IsCompleted() const {
    return std::all_of(m_Planets.begin(), m_Planets.end(),
                       [](const CPlanetInfo* planet) { return planet == nullptr || planet->IsCompleted(); });
}

// Example: a planet with Unlock After Completing 3 in a quest with 2 completed planets is locked.
// A bad position or a null entry is also locked.
bool CQuest::IsPlanetUnlocked(int position) const {
    if (position < 0 || position >= m_Planets.GetCount() || m_Planets.m_Data[position] == nullptr)
        return false;
    return static_cast<uint32_t>(CountCompletedPlanets()) >= m_Planets.m_Data[position]->m_UnlockAfterCompleting;
}

bool CQuest::IsPlanetPlayable(int position) const {
    if (IsPlanetUnlocked(position))
        return true;
    return position >= 0 && position < m_Planets.GetCount() &&
           static_cast<uint32_t>(position) < m_NumberOfPlayableLockedPlanets && LastGameTypeAllowsLocked();
}

// Only the first planet on the selected set is checked. When that planet is locked, the first
// planet's round set is answered instead. A set outside the quest, or a null first planet, leaves
// the selection as it is.
int CQuest::GetRoundSetForPlanetSelect() const {
    const int selected = GetSelectedRoundSetIndex();
    for (int position = 0; position < m_Planets.GetCount(); ++position) {
        const CPlanetInfo* planet = m_Planets.m_Data[position];
        if (planet != nullptr && planet->m_RoundSet == selected) {
            if (IsPlanetUnlocked(position) || m_Planets.m_Data[0] == nullptr)
                return selected;
            return m_Planets.m_Data[0]->m_RoundSet;
        }
    }
    return selected;
}

// Answers true only once per round-set record, because it sets the saved flag. Position 0 is never
// revealed, and a locked planet is never revealed.
bool CQuest::TakeFirstReveal(int position) const {
    if (position <= 0 || !IsPlanetUnlocked(position))
        return false;
    CPlayerStatsForRoundSet* record =
        GetStats()->GetCurrentPlayer()->GetStatsForRoundSet(m_Planets.m_Data[position]->m_RoundSet);
    if (record->m_HasBeenRevealed)
        return false;
    record->m_HasBeenRevealed = true;
    return true;
}

// Like TakeFirstReveal, answers true only once per record: the first time the planet is seen
// completed. Position 0 is included here.
bool CQuest::TakeFirstCheckMark(int position) const {
    if (position < 0 || position >= m_Planets.GetCount() || m_Planets.m_Data[position] == nullptr ||
        !m_Planets.m_Data[position]->IsCompleted())
        return false;
    CPlayerStatsForRoundSet* record =
        GetStats()->GetCurrentPlayer()->GetStatsForRoundSet(m_Planets.m_Data[position]->m_RoundSet);
    if (record->m_HasBeenCheckMarked)
        return false;
    record->m_HasBeenCheckMarked = true;
    return true;
}

// Null planets pass. Every other planet needs at least one completed round as well as all rings in
// each cached round.
bool CQuest::AreAllRingsFound() const {
    return std::all_of(m_Planets.begin(), m_Planets.end(),
                       [](const CPlanetInfo* planet) { return planet == nullptr || AllRoundsRinged(planet, true); });
}

bool CQuest::AreAllRoundsRinged() const {
    return std::all_of(m_Planets.begin(), m_Planets.end(),
                       [](const CPlanetInfo* planet) { return planet == nullptr || AllRoundsRinged(planet, false); });
}

// The quest list, named "Quests" under "Resources".
CQuestArray::CQuestArray() : CObjectArrayTemplate<CQuest, CQuestFileExtension>("Quests", "Resources") {}

CQuestArray& GetQuestArray() {
    static CQuestArray s_Array;
    return s_Array;
}

CQuest* GetSelectedQuest() {
    return GetQuestArray().GetAt(GetSelectedQuestIndex());
}

bool IsSelectedRoundSetInSelectedQuest() {
    const CQuest* quest = GetSelectedQuest();
    return quest != nullptr && quest->FindPlanetForRoundSet(GetSelectedRoundSetIndex()) != nullptr;
}

// Answers indices into the quest array, leaving out null quests. Quests are sorted by Sort Rank,
// then by display name ignoring case. The stable sort keeps index order where both are equal.
std::vector<int> GetQuestsInDisplayOrder() {
    CQuestArray& quests = GetQuestArray();
    std::vector<int> order;
    for (int i = 0; i < quests.GetCount(); ++i)
        if (quests.GetAt(i) != nullptr)
            order.push_back(i);
    std::stable_sort(order.begin(), order.end(), [&quests](int a, int b) {
        const CQuest* first = quests.GetAt(a);
        const CQuest* second = quests.GetAt(b);
        if (first->m_SortRank != second->m_SortRank)
            return first->m_SortRank < second->m_SortRank;
        return first->GetDisplayName().CompareNoCase(second->GetDisplayName()) < 0;
    });
    return order;
}

// Only the second-episode quest is gated. It needs the main quest to be present and completed;
// every other quest can always be chosen.
bool CanChooseQuest(int questIndex) {
    CQuestArray& quests = GetQuestArray();
    if (quests.GetItemNameString(questIndex).CompareNoCase(kSecondEpisodeQuestName) != 0)
        return true;
    const int main = quests.Find(kMainQuestName);
    const CQuest* mainQuest = main >= 0 ? quests.GetAt(main) : nullptr;
    return mainQuest != nullptr && mainQuest->IsCompleted();
}

// A round can be started when it is open in the current round-set record, or whatever the record
// says when the last game type allows locked levels.
bool CanStartRound(uint32_t round) {
    return GetStats()->GetCurrentRoundSetStats()->IsRoundOpen(round) || LastGameTypeAllowsLocked();
}

// Example: a set of 4 cached rounds shows the badge once 20 rings are found across the set. An
// uncounted set (0 rounds) never shows it.
bool ShowsRingBadge(const CPlanetInfo* planet) {
    if (planet == nullptr)
        return false;
    const uint32_t rounds = CachedRoundCount(planet->m_RoundSet);
    const CPlayerStatsForRoundSet* record = GetStats()->GetCurrentPlayer()->GetStatsForRoundSet(planet->m_RoundSet);
    return rounds != 0 && static_cast<uint32_t>(record->CountRingsFound()) >= 5 * rounds;
}

// The main quest is looked up with FindOrFatal and the second episode with Find, so only the
// second may be absent. When it is absent, its rings are not required.
bool IsRingGameComplete() {
    CQuestArray& quests = GetQuestArray();
    const CQuest* main = quests.GetAt(quests.FindOrFatal(kMainQuestName));
    // Data without the second episode (as the bundled data) has no rings of it to find.
    const int secondIndex = quests.Find(kSecondEpisodeQuestName);
    const CQuest* second = secondIndex >= 0 ? quests.GetAt(secondIndex) : nullptr;
    return main != nullptr && main->AreAllRoundsRinged() && (second == nullptr || second->AreAllRoundsRinged());
}

// Round 0 is skipped when the set marks its first round as having no rings. A set with no rounds
// therefore counts as having all rings found.
bool AreAllRingsFoundInSelectedRoundSet() {
    CRoundSet* set = GetSelectedRoundSet();
    CPlayerStats* player = GetStats()->GetCurrentPlayer();
    if (set == nullptr || player == nullptr)
        return false;
    const CPlayerStatsForRoundSet* record = player->GetStatsForRoundSet(GetSelectedRoundSetIndex());
    const int count = set->GetRoundCount();
    for (int round = set->IsFirstRoundWithoutRings() ? 1 : 0; round < count; ++round)
        if (record == nullptr || !record->AllRingsFoundInRound(static_cast<uint32_t>(round)))
            return false;
    return true;
}
