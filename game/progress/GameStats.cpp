// The registered game-counter classes and the rules that fold a finished game into totals and bests.
#include "game/progress/GameStats.h"

#include "engine/object/ClassInfo.h"
#include "engine/object/JStringProperty.h"
#include "engine/object/NumericProperties.h"
#include "game/progress/GameType.h"
#include "game/progress/ProgressListProperty.h"

#include <algorithm>
#include <cmath>

namespace {

// Each unsigned counter is registered as four bytes at the member's offset, with the offset given
// twice and every other argument zero or null.
void AddUint(CClassInfo* info, const char* name, size_t offset) {
    info->AddProperty(new CUintProperty(name, offset, sizeof(uint32_t), offset, kPropertyNormal, 0, nullptr, 0, 0));
}

// Given to the list property as a function, so the game-type list is reached through
// GetGameTypeArray when the property needs it.
CVirtualArray* GameTypeList() {
    return &GetGameTypeArray();
}

void RegisterGameStats() {
    CClassInfo* info = CGameStats::SGetClassInfo();
    AddUint(info, "Starting Round Number", PROPERTY_MEMBER_OFFSET(CGameStats, m_StartingRoundNumber));
    AddUint(info, "Ending Round Number", PROPERTY_MEMBER_OFFSET(CGameStats, m_EndingRoundNumber));
    AddUint(info, "Bricks Destroyed", PROPERTY_MEMBER_OFFSET(CGameStats, m_BricksDestroyed));
    AddUint(info, "Coins Collected", PROPERTY_MEMBER_OFFSET(CGameStats, m_CoinsCollected));
    AddUint(info, "Num Lives Left", PROPERTY_MEMBER_OFFSET(CGameStats, m_NumLivesLeft));
    AddUint(info, "Balls Lost", PROPERTY_MEMBER_OFFSET(CGameStats, m_BallsLost));
    AddUint(info, "Points Scored", PROPERTY_MEMBER_OFFSET(CGameStats, m_PointsScored));
    AddUint(info, "Gold Rings Collected This Level This Time",
            PROPERTY_MEMBER_OFFSET(CGameStats, m_GoldRingsCollectedThisLevelThisTime));
    const char* const multiplayer[3] = {"MultiPlayer Points Scored 0", "MultiPlayer Points Scored 1",
                                        "MultiPlayer Points Scored 2"};
    // The three multiplayer scores become separate properties at consecutive four-byte offsets
    // from the array's start, so entry 2 sits eight bytes past entry 0.
    for (size_t i = 0; i < 3; ++i)
        AddUint(info, multiplayer[i],
                PROPERTY_MEMBER_OFFSET(CGameStats, m_MultiPlayerPointsScored) + i * sizeof(uint32_t));
    info->AddProperty(new CFloatProperty("Seconds Played", PROPERTY_MEMBER(CGameStats, m_SecondsPlayed),
                                         kPropertyNormal, 0.0f, nullptr, 0.0f, 0.0f, 0.0));
    info->AddProperty(new CInt64Property("Start Time", PROPERTY_MEMBER(CGameStats, m_StartTime), kPropertyNormal, 0,
                                         nullptr, 0, 0, 0.0));
    info->AddProperty(
        new CInt64Property("End Time", PROPERTY_MEMBER(CGameStats, m_EndTime), kPropertyNormal, 0, nullptr, 0, 0, 0.0));
    AddUint(info, "Level Of Difficulty", PROPERTY_MEMBER_OFFSET(CGameStats, m_LevelOfDifficulty));
    info->AddProperty(
        new CBoolProperty("Used Cheat", PROPERTY_MEMBER(CGameStats, m_UsedCheat), kPropertyNormal, false, nullptr));
    AddUint(info, "Games Finished", PROPERTY_MEMBER_OFFSET(CGameStats, m_GamesFinished));
    info->AddProperty(
        new CProgressListProperty("Game Type", PROPERTY_MEMBER(CGameStats, m_GameType), &GameTypeList, "Quest"));
}

// Only the extra counter is registered here; the CGameStats properties come through the parent
// class info given when the class info is implemented below.
void RegisterSuspendedGameStats() {
    AddUint(CSuspendedGameStats::SGetClassInfo(), "Balls Left",
            PROPERTY_MEMBER_OFFSET(CSuspendedGameStats, m_BallsLeft));
}

void RegisterWinStats() {
    CClassInfo* info = CWinStats::SGetClassInfo();
    info->AddProperty(new CJStringProperty("DateAwarded", PROPERTY_MEMBER(CWinStats, m_DateAwarded)));
    info->AddProperty(new CJStringProperty("RingsFound", PROPERTY_MEMBER(CWinStats, m_RingsFound)));
    info->AddProperty(new CJStringProperty("TotalRings", PROPERTY_MEMBER(CWinStats, m_TotalRings)));
    info->AddProperty(new CJStringProperty("RingPercent", PROPERTY_MEMBER(CWinStats, m_RingPercent)));
    info->AddProperty(new CJStringProperty("TournamentScore", PROPERTY_MEMBER(CWinStats, m_TournamentScore)));
    info->AddProperty(new CJStringProperty("BricksDestroyed", PROPERTY_MEMBER(CWinStats, m_BricksDestroyed)));
    info->AddProperty(new CJStringProperty("BallsLost", PROPERTY_MEMBER(CWinStats, m_BallsLost)));
    info->AddProperty(new CJStringProperty("BallsRemaining", PROPERTY_MEMBER(CWinStats, m_BallsRemaining)));
    info->AddProperty(new CJStringProperty("TotalTimePlayed", PROPERTY_MEMBER(CWinStats, m_TotalTimePlayed)));
}

} // namespace

IMPLEMENT_CLASS_INFO(CGameStats, CObject::SGetClassInfo(), 1.0f, false, RegisterGameStats);
IMPLEMENT_CLASS_INFO(CSuspendedGameStats, CGameStats::SGetClassInfo(), 1.0f, false, RegisterSuspendedGameStats);
IMPLEMENT_CLASS_INFO(CWinStats, CObject::SGetClassInfo(), 1.0f, false, RegisterWinStats);

CGameStats::CGameStats() {
    ConstructPropertyMembers(SGetClassInfo());
}

CGameStats::~CGameStats() {
    DestroyPropertyMembers(SGetClassInfo());
}

// Counts are summed, the ending round keeps the larger value, and the starting round and
// difficulty are zeroed rather than folded. Lives left, gold rings, multiplayer scores, start and
// end times and game type are left as they were. Example: totals with ending round 5 and 100
// bricks plus a game ending at round 3 with 40 bricks give round 5 and 140 bricks. Sums are
// unsigned and wrap past 4294967295.
void CGameStats::AddTotals(const CGameStats& game) {
    m_StartingRoundNumber = 0;
    m_EndingRoundNumber = std::max(m_EndingRoundNumber, game.m_EndingRoundNumber);
    m_BricksDestroyed += game.m_BricksDestroyed;
    m_CoinsCollected += game.m_CoinsCollected;
    m_BallsLost += game.m_BallsLost;
    m_PointsScored += game.m_PointsScored;
    m_GamesFinished += game.m_GamesFinished;
    m_SecondsPlayed += game.m_SecondsPlayed;
    m_LevelOfDifficulty = 0;
    // Once any folded game used a cheat, the totals stay marked.
    m_UsedCheat = m_UsedCheat || game.m_UsedCheat;
}

// Every value takes the larger of the two, balls lost included, so the best record holds the most
// balls lost, not the fewest; only the games-finished count is summed. Example: best 900 points
// and a game of 1200 gives 1200; a later game of 700 leaves 1200.
void CGameStats::KeepBest(const CGameStats& game) {
    m_StartingRoundNumber = 0;
    m_EndingRoundNumber = std::max(m_EndingRoundNumber, game.m_EndingRoundNumber);
    m_BricksDestroyed = std::max(m_BricksDestroyed, game.m_BricksDestroyed);
    m_CoinsCollected = std::max(m_CoinsCollected, game.m_CoinsCollected);
    m_BallsLost = std::max(m_BallsLost, game.m_BallsLost);
    m_PointsScored = std::max(m_PointsScored, game.m_PointsScored);
    m_SecondsPlayed = std::max(m_SecondsPlayed, game.m_SecondsPlayed);
    m_LevelOfDifficulty = std::max(m_LevelOfDifficulty, game.m_LevelOfDifficulty);
    m_UsedCheat = m_UsedCheat || game.m_UsedCheat;
    m_GamesFinished += game.m_GamesFinished;
}

CSuspendedGameStats::CSuspendedGameStats() {
    ConstructPropertyMembers(SGetClassInfo());
}

CSuspendedGameStats::~CSuspendedGameStats() {
    DestroyPropertyMembers(SGetClassInfo());
}

CWinStats::CWinStats() {
    ConstructPropertyMembers(SGetClassInfo());
}

CWinStats::~CWinStats() {
    DestroyPropertyMembers(SGetClassInfo());
}

// Traced: 1 of 300 is 0.33 percent, which rounds to 0 and is raised to 1; 299 of 300 is 99.67,
// which rounds to 100 and is lowered to 99; 1 of 8 is 12.5, which rounds to 12 under the default
// rounding mode that nearbyint uses.
int ComputeWinPercentage(uint32_t found, uint32_t total) {
    if (total == 0)
        return 0;
    // Dividing in double keeps the fraction exact enough for any pair of 32-bit counts; integer
    // division would give 0 for every found below total.
    const double fraction = static_cast<double>(found) / static_cast<double>(total);
    int percent = static_cast<int>(std::nearbyint(fraction * 100.0));
    if (percent == 0 && fraction > 0.0)
        percent = 1;
    if (percent == 100 && fraction < 1.0)
        percent = 99;
    return percent;
}
