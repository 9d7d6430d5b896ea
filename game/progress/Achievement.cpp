// The achievement definitions and list, the per-player history and counters, and the award rules.
#include "game/progress/Achievement.h"

#include "engine/app/Audio.h"
#include "engine/files/ObjectStream.h"
#include "engine/frames/SequenceList.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/JStringProperty.h"
#include "engine/object/NumericProperties.h"
#include "engine/object/PObjectProperty.h"
#include "game/hud/ZuzEZivadoDisplay.h"
#include "game/progress/AchievementDisplayOptions.h"
#include "game/progress/GameStats.h"
#include "game/progress/PlayerStats.h"
#include "game/progress/ProgressListProperty.h"
#include "game/progress/Stats.h"
#include "game/progress/StatsProgressLink.h"

#include <vector>

namespace {

CVirtualArray* AchievementList() {
    return &GetAchievementArray();
}

CVirtualArray* SequenceList() {
    return &GetSequenceList();
}

// Names of achievements that saved histories hold and the list no longer defines, for the run. A history keeps
// such an entry as a code below -1, which no achievement has, so that it earns nothing and is written back as read.
std::vector<CJString>& RetiredAchievementNames() {
    // Grows for the whole run and is never cleared here; a name's position in it fixes its code,
    // so the order in which retired names are first read decides which code each one gets.
    static std::vector<CJString> s_Names;
    return s_Names;
}

// Retired codes run -2, -3, -4 and so on. -1 is left out because Read treats any negative list
// result as "not found", and HasEarned rejects every negative index, so no retired entry can ever
// count as earned.
constexpr int32_t kFirstRetiredCode = -2;

// Linear search by Compare; an unseen name is appended. Starting empty, "A" gives position 0 and
// code -2, then "B" gives position 1 and code -3. Reading "A" again finds position 0 and returns
// -2 without adding a duplicate.
int32_t RetiredCode(const CJString& name) {
    std::vector<CJString>& names = RetiredAchievementNames();
    size_t position = 0;
    while (position < names.size() && names[position].Compare(name) != 0)
        ++position;
    if (position == names.size())
        names.push_back(name);
    return kFirstRetiredCode - static_cast<int32_t>(position);
}

// One entry of a history: an achievement by name, or a retired name kept as it was read.
class CEarnedAchievementProperty : public CProgressListProperty {
public:
    using CProgressListProperty::CProgressListProperty;

    CProperty* Clone() const override { return new CEarnedAchievementProperty(*this); }

    void FormatValue(const CObject* object, CJString& out) const override {
        // Reverses RetiredCode: code -3 gives position -2 - (-3) = 1, so names[1] is written. The
        // subtraction is done in 64 bits so that a code near the int32 minimum cannot overflow.
        // Codes of -1 or above, and codes past the end of the names, are formatted by the base
        // list property.
        const int32_t code = GetIndex(object);
        const std::vector<CJString>& names = RetiredAchievementNames();
        const int64_t position = static_cast<int64_t>(kFirstRetiredCode) - code;
        if (code <= kFirstRetiredCode && position < static_cast<int64_t>(names.size())) {
            out = names[static_cast<size_t>(position)];
            return;
        }
        CProgressListProperty::FormatValue(object, out);
    }
    // Text input ignores the stream; binary input reaches the same Read.
    void ParseValue(CObject* object, const CJString& text, CObjectStream*) const override { Read(object, text); }
    bool ReadBinary(CObject* object, CObjectStream& stream) const override {
        // The counted string is read into a 256-byte buffer. If the read fails, false is returned
        // and nothing is stored in the entry.
        char name[256];
        if (!stream.ReadCountedString(name, sizeof(name)))
            return false;
        Read(object, CJString(name));
        return true;
    }

private:
    // Looks the name up in the list. If it is not found and the name is not wide, the lookup is
    // tried again with its plain text. A name still missing is stored as a retired code, so the
    // entry survives a later save instead of being dropped.
    void Read(CObject* object, const CJString& name) const {
        CVirtualArray* list = GetList(object);
        int index = list != nullptr ? list->Find(name) : -1;
        if (index < 0 && list != nullptr && !name.IsWide())
            index = list->Find(name.GetText());
        StoreIndex(object, index >= 0 ? index : RetiredCode(name));
    }
};

// The property names given here are the keys that achievement object files use. The three image
// fields store indexes into the sequence list, which is looked up through the SequenceList getter
// whenever it is needed.
void RegisterAchievement() {
    using C = CAchievement;
    CClassInfo* info = C::SGetClassInfo();
    info->AddProperty(new CJStringProperty("Display Name", PROPERTY_MEMBER(C, m_DisplayName)));
    info->AddProperty(new CJStringProperty("Description", PROPERTY_MEMBER(C, m_Description)));
    info->AddProperty(new CJStringProperty("Just Earned Description", PROPERTY_MEMBER(C, m_JustEarnedDescription)));
    info->AddProperty(new CBoolProperty("Is Clickable When Earned", PROPERTY_MEMBER(C, m_IsClickableWhenEarned),
                                        kPropertyNormal, false, nullptr));
    info->AddProperty(new CProgressListProperty("Earned Image", PROPERTY_MEMBER(C, m_EarnedImage), &SequenceList));
    info->AddProperty(new CProgressListProperty("Un-Earned Image", PROPERTY_MEMBER(C, m_UnEarnedImage), &SequenceList));
    info->AddProperty(new CProgressListProperty("Hover Sequence", PROPERTY_MEMBER(C, m_HoverSequence), &SequenceList));
    info->AddProperty(new CUintProperty("360 Achievement ID", PROPERTY_MEMBER(C, m_360AchievementID), kPropertyNormal,
                                        0, nullptr, 0, 0));
}

// Each element is one int32 at offset 0. The list getter is passed as a function pointer, so the
// achievement array is only resolved when an entry is read or formatted.
void RegisterAchievementHistory() {
    using C = CAchievementHistory;
    CClassInfo* info = C::SGetClassInfo();
    // A stored name the list no longer has is kept as read: it earns nothing and is written back.
    info->AddProperty(new CPropertyArrayProperty(
        "Have Been Earned", PROPERTY_ARRAY_MEMBER(C, m_AchievementIndexesHaveBeenEarned), false,
        new CEarnedAchievementProperty("Has Been Earned", 0, sizeof(int32_t), 0, &AchievementList), kPropertyNormal,
        nullptr));
}

// Takes the three values that PROPERTY_MEMBER supplies and registers them as an unsigned-integer
// property with the same defaults every counter uses.
void AddCounter(CClassInfo* info, const char* name, size_t offset, size_t size, size_t ignored) {
    info->AddProperty(new CUintProperty(name, offset, size, ignored, kPropertyNormal, 0, nullptr, 0, 0));
}

// Registers every counter and flag so that the work variables are saved with the player's record.
// That is how streaks such as the consecutive-level counts carry over from one game to the next.
void RegisterAchievementWorkVariables() {
    using C = CAchievementWorkVariables;
    CClassInfo* info = C::SGetClassInfo();
    AddCounter(info, "Powerups Caught", PROPERTY_MEMBER(C, m_PowerupsCaught));
    info->AddProperty(new CFloatProperty("Ball Speed Over 200 Duration", PROPERTY_MEMBER(C, m_BallSpeedOver200Duration),
                                         kPropertyNormal, 0.0f, nullptr, 0.0f, 0.0f, 0.0));
    AddCounter(info, "Ball Speed Over 200 Paddle Hits", PROPERTY_MEMBER(C, m_BallSpeedOver200PaddleHits));
    AddCounter(info, "Bricks Shot With Laser Or Missile", PROPERTY_MEMBER(C, m_BricksShotWithLaserOrMissile));
    AddCounter(info, "Total Level Sets Beaten", PROPERTY_MEMBER(C, m_TotalLevelSetsBeaten));
    AddCounter(info, "Levels Collected All Rings", PROPERTY_MEMBER(C, m_LevelsCollectedAllRings));
    info->AddProperty(new CBoolProperty("Has Collected All Rings This Round",
                                        PROPERTY_MEMBER(C, m_HasCollectedAllRingsThisRound), kPropertyNormal, false,
                                        nullptr));
    info->AddProperty(new CFloatProperty("Three Or More Balls Duration", PROPERTY_MEMBER(C, m_ThreeOrMoreBallsDuration),
                                         kPropertyNormal, 0.0f, nullptr, 0.0f, 0.0f, 0.0));
    AddCounter(info, "Consecutive Levels Without Power Ups", PROPERTY_MEMBER(C, m_ConsecutiveLevelsWithoutPowerUps));
    info->AddProperty(new CBoolProperty("Has Power Up Been Picked Up This Level",
                                        PROPERTY_MEMBER(C, m_HasPowerUpBeenPickedUpThisLevel), kPropertyNormal, false,
                                        nullptr));
    AddCounter(info, "Consecutive Non Easy Levels Beat Total", PROPERTY_MEMBER(C, m_ConsecutiveNonEasyLevelsBeatTotal));
    AddCounter(info, "Consecutive Mouse Melee Levels Beat Total",
               PROPERTY_MEMBER(C, m_ConsecutiveMouseMeleeLevelsBeatTotal));
}

// The two owned-object properties every player record carries.
CPObjectProperty* PlayerObjectProperty(const char* name, CClassInfo* classInfo) {
    // The property sits at offset 0 with the size of a pointer and is registered on the
    // player-stats class. Its object is then reached through the player's dynamic values rather
    // than through a member field.
    auto* property = new CPObjectProperty(name, 0, sizeof(CObject*), 0, classInfo, kPropertyShown3);
    property->RegisterOn(CPlayerStats::SGetClassInfo(), 0);
    return property;
}

CPObjectProperty* WorkVariablesProperty() {
    // The function-local static creates and registers the property only once, on the first call.
    static CPObjectProperty* s_Property =
        PlayerObjectProperty("Achievement Work Variables", CAchievementWorkVariables::SGetClassInfo());
    return s_Property;
}

CPObjectProperty* HistoryProperty() {
    static CPObjectProperty* s_Property =
        PlayerObjectProperty("Achievement History", CAchievementHistory::SGetClassInfo());
    return s_Property;
}

// Calls both getters at start-up, so both properties are registered on the player class before any
// record is read or accessed.
const CStartupCall s_RegisterPlayerProperties([](CStartupCall*) {
    WorkVariablesProperty();
    HistoryProperty();
});

// Returns null for a null player. An existing object is reused only if it is of class T. Otherwise
// a new object with defaults (zero counters, empty history) is made and set on the player in its
// place.
template <class T> T* GetOrMake(CPObjectProperty* property, CPlayerStats* player) {
    if (player == nullptr)
        return nullptr;
    CObject* existing = property->GetDynamicObject(player);
    if (existing != nullptr && existing->IsKindOf(T::SGetClassInfo()))
        return static_cast<T*>(existing);
    auto* made = new T();
    made->SetDefaults();
    property->SetDynamicObject(player, made);
    return made;
}

CPlayerStats* CurrentPlayer() {
    return CStats::GetInstance().GetCurrentPlayer();
}

// Earns the award once the count reaches the threshold. For "Power Rush", 24 does nothing and 25
// earns it. At 26 Earn finds it already earned and returns at once, so calling this again past the
// threshold is harmless. With no current player nothing happens.
void EarnIfReached(uint32_t count, uint32_t threshold, const char* name) {
    if (count < threshold)
        return;
    if (CAchievementHistory* history = GetCurrentPlayerAchievementHistory())
        history->EarnByName(name);
}

// The selected round set's record; none while no round set can be played (the shared round list is).
CPlayerStatsForRoundSet* RoundSetRecord() {
    // Both a current player and a playable round set are required; otherwise callers skip the
    // per-round-set streaks.
    if (CurrentPlayer() == nullptr || CStatsProgressLink::GetPlayableRoundSet() == nullptr)
        return nullptr;
    return CStats::GetInstance().GetCurrentRoundSetStats();
}

CGameStats& Game() {
    return CStats::GetInstance().GetCurrentGameStats();
}

} // namespace

IMPLEMENT_CLASS_INFO(CAchievement, CObject::SGetClassInfo(), 1.0f, false, RegisterAchievement);
IMPLEMENT_CLASS_INFO(CAchievementHistory, CObject::SGetClassInfo(), 1.0f, false, RegisterAchievementHistory);
IMPLEMENT_CLASS_INFO(CAchievementWorkVariables, CObject::SGetClassInfo(), 1.0f, false,
                     RegisterAchievementWorkVariables);

CAchievement::CAchievement() {
    ConstructPropertyMembers(SGetClassInfo());
}

CAchievement::~CAchievement() {
    DestroyPropertyMembers(SGetClassInfo());
}

// Shows the display options' headline first, then this achievement's display name, then plays the
// sound set in the display options.
void CAchievement::Announce() const {
    // Without the game's centre display (tools and tests) there is no one to tell.
    CZuzEZivadoDisplay* display = GetZuzEZivado();
    if (display == nullptr)
        return;
    CAchievementDisplayOptions* options = GetAchievementDisplayOptions();
    display->ShowText(options->m_JustEarnedText, 1, 4.0f);
    display->AddText(m_DisplayName, 2);
    GetAudioArray().PlayByIndex(options->m_JustEarnedSound);
}

CAchievementArray::CAchievementArray()
    : CObjectArrayTemplate<CAchievement, CAchievementFileExtension>("Achievement", "Resources") {}

CAchievementArray& GetAchievementArray() {
    static CAchievementArray s_Array;
    return s_Array;
}

CAchievementHistory::CAchievementHistory() {
    ConstructPropertyMembers(SGetClassInfo());
}

CAchievementHistory::~CAchievementHistory() {
    DestroyPropertyMembers(SGetClassInfo());
}

// The HasEarned check keeps duplicates out of the list, so the queue and announcement happen only
// the first time. The array is grown through its property, then the new last slot is filled.
void CAchievementHistory::Earn(int index) {
    if (HasEarned(index))
        return;
    // The property lookup is cached in a static on the first call.
    static auto* s_Array = static_cast<CArrayPropertyBase*>(SGetClassInfo()->FindProperty("Have Been Earned"));
    const int32_t count = m_AchievementIndexesHaveBeenEarned.m_Count;
    s_Array->SetCount(this, count + 1);
    m_AchievementIndexesHaveBeenEarned.m_Data[count] = index;
    // The trophy indexes are looked up once, on the first Earn. The trophy check comes after
    // recording, so a trophy is stored but neither queued nor announced. An index with no
    // achievement in the list is likewise recorded but never announced.
    static const int s_Trophies[3] = {GetAchievementArray().Find("World Cup"), GetAchievementArray().Find("Delta Cup"),
                                      GetAchievementArray().Find("Ring Trophy")};
    for (int trophy : s_Trophies)
        if (trophy == index)
            return;
    CAchievement* achievement = GetAchievementArray().GetAt(index);
    if (achievement == nullptr)
        return;
    if (GetAchievementGameView().m_QueueEarned != nullptr)
        GetAchievementGameView().m_QueueEarned(achievement);
    achievement->Announce();
}

// The name must exist in the achievement list, because FindOrFatal is used.
void CAchievementHistory::EarnByName(const char* name) {
    Earn(GetAchievementArray().FindOrFatal(name));
}

// Negative indexes, which include every retired code, never count as earned. Otherwise the earned
// list is scanned in full.
bool CAchievementHistory::HasEarned(int index) const {
    if (index < 0)
        return false;
    for (int32_t earned : m_AchievementIndexesHaveBeenEarned)
        if (earned == index)
            return true;
    return false;
}

bool CAchievementHistory::HasEarnedByName(const char* name) const {
    return HasEarned(GetAchievementArray().FindOrFatal(name));
}

CAchievementWorkVariables::CAchievementWorkVariables() {
    ConstructPropertyMembers(SGetClassInfo());
}

CAchievementWorkVariables::~CAchievementWorkVariables() {
    DestroyPropertyMembers(SGetClassInfo());
}

// The fast-ball time grows only while the current run has at least one fast paddle hit; otherwise
// the run is cleared. The three-ball time needs three or more balls and a visible first ship for 8
// continuous seconds. EarnIfReached(1, 1, ...) always passes its threshold, so it acts as a plain
// earn for the current player.
void CAchievementWorkVariables::UpdateTimers(float seconds) {
    if (m_BallSpeedOver200PaddleHits >= 1) {
        m_BallSpeedOver200Duration += seconds;
    } else {
        m_BallSpeedOver200PaddleHits = 0;
        m_BallSpeedOver200Duration = 0.0f;
    }
    const CAchievementGameView& view = GetAchievementGameView();
    const int balls = view.m_CountBalls != nullptr ? view.m_CountBalls() : 0;
    const bool shipVisible = view.m_IsFirstShipVisible != nullptr && view.m_IsFirstShipVisible();
    if (balls >= 3 && shipVisible) {
        m_ThreeOrMoreBallsDuration += seconds;
        if (m_ThreeOrMoreBallsDuration >= 8.0f)
            EarnIfReached(1, 1, "Frantic Juggler");
    } else {
        m_ThreeOrMoreBallsDuration = 0.0f;
    }
}

// A hit at 200 percent or more extends the run; a slower hit clears both the hit count and the
// time. Since UpdateTimers starts timing only after the first fast hit, "Fast Ball Special" needs
// at least 10 seconds since that hit and at least three consecutive fast hits, for example a third
// hit at 210 percent after 11 seconds.
void CAchievementWorkVariables::OnBallHitShip(float speedPercent) {
    if (speedPercent >= 200.0f) {
        ++m_BallSpeedOver200PaddleHits;
        if (m_BallSpeedOver200Duration >= 10.0f && m_BallSpeedOver200PaddleHits >= 3)
            EarnIfReached(1, 1, "Fast Ball Special");
    } else {
        m_BallSpeedOver200PaddleHits = 0;
        m_BallSpeedOver200Duration = 0.0f;
    }
}

// Catching a power-up breaks the "Power-Up Zen Master" streak and marks the level as spoiled for
// it.
void CAchievementWorkVariables::OnPowerUpCaught() {
    ++m_PowerupsCaught;
    m_HasPowerUpBeenPickedUpThisLevel = true;
    m_ConsecutiveLevelsWithoutPowerUps = 0;
    EarnIfReached(m_PowerupsCaught, 25, "Power Rush");
}

void CAchievementWorkVariables::OnBrickShotDestroyed() {
    ++m_BricksShotWithLaserOrMissile;
    EarnIfReached(m_BricksShotWithLaserOrMissile, 100, "Brick Shooter");
}

// Counts only when this level's gold-ring count is exactly 5. OnLevelCompleted resets that count,
// and it resets this counter for any level finished without all rings, so 15 consecutive levels
// are needed.
void CAchievementWorkVariables::OnAllRingsCollected() {
    if (Game().m_GoldRingsCollectedThisLevelThisTime != 5)
        return;
    ++m_LevelsCollectedAllRings;
    m_HasCollectedAllRingsThisRound = true;
    EarnIfReached(m_LevelsCollectedAllRings, 15, "Rarez az udi Vovez");
}

void CAchievementWorkVariables::OnRoundSetBeaten() {
    ++m_TotalLevelSetsBeaten;
    EarnIfReached(m_TotalLevelSetsBeaten, 20, "Solar Traveler");
}

// A test play returns before anything happens, including the ring resets. Difficulties 2 to 4
// extend the non-easy streaks, and 4 also extends the insane streak. The counters are incremented
// before the check, so a streak at 7 becomes 8 and earns "Longevity" on the eighth level.
void CAchievementWorkVariables::OnLevelCompleted() {
    const CAchievementGameView& view = GetAchievementGameView();
    if (view.m_IsTestPlay != nullptr && view.m_IsTestPlay())
        return;
    const uint32_t difficulty = Game().m_LevelOfDifficulty;
    CPlayerStatsForRoundSet* set = RoundSetRecord();
    if (difficulty >= 2 && difficulty <= 4) {
        if (set != nullptr)
            EarnIfReached(++set->m_ConsecutiveNonEasyLevelsBeat, 8, "Longevity");
        EarnIfReached(++m_ConsecutiveNonEasyLevelsBeatTotal, 30, "Amazing Breath of Life");
    }
    if (difficulty == 4 && set != nullptr)
        EarnIfReached(++set->m_ConsecutiveInsaneLevelsBeat, 10, "Straight Jacket");
    if (view.m_IsMultiplayer != nullptr && view.m_IsMultiplayer())
        EarnIfReached(++m_ConsecutiveMouseMeleeLevelsBeatTotal, 20, "Helping Hand");
    // Clears the ring count for the next level, after all the level-end rules above have read it.
    Game().m_GoldRingsCollectedThisLevelThisTime = 0;
    if (!m_HasCollectedAllRingsThisRound)
        m_LevelsCollectedAllRings = 0;
    if (!m_HasPowerUpBeenPickedUpThisLevel)
        EarnIfReached(++m_ConsecutiveLevelsWithoutPowerUps, 10, "Power-Up Zen Master");
}

// Clears the per-round timers, the fast-hit run and both per-level flags. OnLevelCompleted reads
// those flags for the level that has just ended.
void CAchievementWorkVariables::OnRoundStarted() {
    m_BallSpeedOver200Duration = 0.0f;
    m_ThreeOrMoreBallsDuration = 0.0f;
    m_BallSpeedOver200PaddleHits = 0;
    m_HasCollectedAllRingsThisRound = false;
    m_HasPowerUpBeenPickedUpThisLevel = false;
}

// A new game clears the per-round-set streaks and the ring streak. The total non-easy streak is
// kept.
void CAchievementWorkVariables::OnNewGame() {
    Game().m_GoldRingsCollectedThisLevelThisTime = 0;
    if (CPlayerStatsForRoundSet* set = RoundSetRecord()) {
        set->m_ConsecutiveNonEasyLevelsBeat = 0;
        set->m_ConsecutiveInsaneLevelsBeat = 0;
    }
    m_LevelsCollectedAllRings = 0;
    m_HasCollectedAllRingsThisRound = false;
}

void CAchievementWorkVariables::OnRoundSetFinished() {
    if (CPlayerStatsForRoundSet* set = RoundSetRecord()) {
        set->m_ConsecutiveNonEasyLevelsBeat = 0;
        set->m_ConsecutiveInsaneLevelsBeat = 0;
    }
    m_LevelsCollectedAllRings = 0;
    m_HasCollectedAllRingsThisRound = false;
}

// Losing a life breaks the total non-easy streak and the round set's non-easy streak, but leaves
// the insane streak alone.
void CAchievementWorkVariables::OnLifeLost() {
    m_ConsecutiveNonEasyLevelsBeatTotal = 0;
    if (CPlayerStatsForRoundSet* set = RoundSetRecord())
        set->m_ConsecutiveNonEasyLevelsBeat = 0;
}

// Clears the same streaks as OnNewGame, except that the ring flag is left for the next
// OnRoundStarted.
void CAchievementWorkVariables::OnGameOver() {
    m_ConsecutiveNonEasyLevelsBeatTotal = 0;
    if (CPlayerStatsForRoundSet* set = RoundSetRecord()) {
        set->m_ConsecutiveNonEasyLevelsBeat = 0;
        set->m_ConsecutiveInsaneLevelsBeat = 0;
    }
    m_LevelsCollectedAllRings = 0;
}

// Abandoning a game also breaks the zen streak, which no other reset here clears.
void CAchievementWorkVariables::OnGameAbandoned() {
    m_ConsecutiveNonEasyLevelsBeatTotal = 0;
    m_ConsecutiveLevelsWithoutPowerUps = 0;
}

// Holds a single view for the run; all of its pointers are null until something installs them.
CAchievementGameView& GetAchievementGameView() {
    static CAchievementGameView s_View;
    return s_View;
}

CAchievementWorkVariables* GetAchievementWorkVariables(CPlayerStats* player) {
    return GetOrMake<CAchievementWorkVariables>(WorkVariablesProperty(), player);
}

CAchievementHistory* GetAchievementHistory(CPlayerStats* player) {
    return GetOrMake<CAchievementHistory>(HistoryProperty(), player);
}

CAchievementWorkVariables* GetCurrentPlayerAchievementWorkVariables() {
    return GetAchievementWorkVariables(CurrentPlayer());
}

CAchievementHistory* GetCurrentPlayerAchievementHistory() {
    return GetAchievementHistory(CurrentPlayer());
}

// The object is taken from the player and deleted before its dynamic value is removed. The next
// GetOrMake then builds fresh zero counters.
void DropCurrentPlayerAchievementWorkVariables() {
    CPlayerStats* player = CurrentPlayer();
    CPObjectProperty* property = WorkVariablesProperty();
    if (player == nullptr || !player->HasDynamicValue(property))
        return;
    delete property->TakeDynamicObject(player);
    player->RemoveDynamicValue(property);
}

// Clearing sets the count to 0, which drops retired entries along with earned ones.
void ResetCurrentPlayerAchievements() {
    if (CAchievementHistory* history = GetCurrentPlayerAchievementHistory())
        history->Clear();
    DropCurrentPlayerAchievementWorkVariables();
}

// Works out as pixels per step × 60 / 408 × 100: 13.6 gives 816 / 408 × 100 = 200, and 6.8 gives
// 100.
float BallSpeedPercent(float pixelsPerStep) {
    return pixelsPerStep * 60.0f / 408.0f * 100.0f;
}
