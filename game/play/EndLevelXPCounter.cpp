// The end-of-level experience tally and its display.
#include "game/play/EndLevelXPCounter.h"

#include "engine/files/Localization.h"
#include "engine/frames/FrameOverlay.h"
#include "engine/frames/FrameOverlayOptions.h"
#include "engine/frames/ScreenFrame.h"
#include "engine/object/Command.h"
#include "engine/object/TimedCommandList.h"
#include "engine/ui/JWindow.h"
#include "game/hud/GeneralObjectArray.h"
#include "game/play/LayeredSprite.h"
#include "game/play/Playfield.h"
#include "game/play/ProgressLink.h"
#include "game/progress/Quest.h"
#include "game/progress/Ranks.h"
#include "game/progress/RoundSet.h"
#include "game/progress/Stats.h"

namespace {

// Looked up by name in Draw, where FindOrFatal makes a missing page fatal.
constexpr const char* kRightSidePage = "End Of Level Right Side Diplay";

// Shown in place of the rings needed when no rank comes next.
CLocalizedString g_FinishedText("Finished");

// The timed command list holds a plain function, so each point reaches the counter through the
// playfield's shown-counter pointer. Once that pointer or the playfield is gone, the chain of
// points ends silently.
void CountOnePointOfShownCounter() {
    CPlayfield* playfield = GetPlayfield();
    if (playfield != nullptr && playfield->m_pShownXPCounter != nullptr)
        playfield->m_pShownXPCounter->CountOnePoint();
}

} // namespace

bool CEndLevelXPCounter::IsAvailable() {
    return GetGeneralObjectArray().Find("Ranks") >= 0;
}

void CEndLevelXPCounter::FadeScreenThroughBlack() {
    CScreenFrame& screen = GetScreenFrame();
    screen.StartFadeOut(0.25f, 5.0f, true);
    screen.StartFadeIn(0.25f, false);
}

// Assigning a default-constructed counter resets every field, private ones included. An open
// window is forgotten, not closed.
void CEndLevelXPCounter::Reset() {
    *this = CEndLevelXPCounter();
}

void CEndLevelXPCounter::RememberStateBeforeRound(int round) {
    CProgressLink& progress = GetProgressLink();
    // A round counts as completed before if the record says so or all rounds are open. Either way,
    // it pays no completion bonus.
    m_CompletedBefore = progress.IsRoundCompleted(round) || progress.AreAllRoundsOpen();
    m_AllRingsBefore = progress.CountRingsFound(round) >= 5;
}

// Example: completion 50 and rings 100 in the ranks, 3 rings collected, a first completion of a
// round with rings, all five rings already found before. The bonuses are 50 and 0, so the total is
// 53. Only the 50 is added here, because the 3 rings were credited during play.
void CEndLevelXPCounter::ComputeXP() {
    // The ranks are dereferenced without a null check.
    const CRanks* ranks = GetRanks();
    m_CompletionPoints = m_LevelCompleted && !m_CompletedBefore && m_RoundHoldsRings
                             ? static_cast<int32_t>(ranks->m_XPForCompletingLevel)
                             : 0;
    m_RingPoints = m_AllRingsNow && !m_AllRingsBefore ? static_cast<int32_t>(ranks->m_XPForGettingRings) : 0;
    m_Total = static_cast<uint32_t>(m_RingsCollected + m_CompletionPoints + m_RingPoints);
    m_Counted = 0;
    AddExperiencePoints(m_CompletionPoints + m_RingPoints);
}

void CEndLevelXPCounter::Update(float seconds) {
    // The timer is not positive when idle or after it has fired, so BeginCounting runs only on the
    // step that crosses zero. StartDisplay's 0.05 seconds lasts about three steps at 60 per
    // second.
    if (m_Timer <= 0.0f)
        return;
    m_Timer -= seconds;
    if (m_Timer <= 0.0f)
        BeginCounting();
}

// The playfield is cleared and the screen faded before the statistics are saved and the points
// taken back, then the between-levels window opens.
void CEndLevelXPCounter::BeginCounting() {
    if (CPlayfield* playfield = GetPlayfield())
        playfield->ClearForMainMenu();
    FadeScreenThroughBlack();
    CStats::GetInstance().Save();
    StartCountingPoints();
    m_Window = GetProgressLink().OpenBetweenLevelsWindow();
}

void CEndLevelXPCounter::StartCountingPoints() {
    GetTimedCommandList().Add(new CFunctionCommand(&CountOnePointOfShownCounter),
                              GetRanks()->m_TimeBeforeCountingBegins, 1);
    // The whole total leaves the player's points, and each counted point adds one back. Example:
    // total 53, so the player's points first drop by 53 and then climb back one at a time.
    AddExperiencePoints(-static_cast<int32_t>(m_Total));
    m_Began = true;
}

// A guard against calls once everything has been counted.
void CEndLevelXPCounter::CountOnePoint() {
    if (m_Counted >= m_Total)
        return;
    ++m_Counted;
    AddExperiencePoints(1);
    PlayGameSound(GetRanks()->m_PointCountedSound);
    // The next point is scheduled only while points remain, so the chain stops itself at the
    // total.
    if (m_Counted < m_Total)
        GetTimedCommandList().Add(new CFunctionCommand(&CountOnePointOfShownCounter),
                                  GetRanks()->m_TimeBetweenPointsCounted, 1);
}

void CEndLevelXPCounter::StopCounting() {
    FadeScreenThroughBlack();
    // The window may be the caller (its Continue or Stop): it closes at its next update.
    if (m_Window != nullptr)
        m_Window->RequestClose();
    // Clearing the pointer stops Draw from drawing the side page and makes a second call leave the
    // window alone.
    m_Window = nullptr;
}

bool CEndLevelXPCounter::HoldAfterCount(float seconds) {
    // Time after the count is added only once counting began and every point has been counted.
    if (!m_Began || m_Counted < m_Total)
        return false;
    m_Held += seconds;
    return HasHeldAfterCount();
}

void CEndLevelXPCounter::GrantRemainingXP() {
    // Before counting began nothing was taken back, so granting here would credit the points
    // twice.
    if (!m_Began)
        return;
    // Example: total 53 with 20 counted adds 33, and the tally then reads as complete.
    AddExperiencePoints(static_cast<int32_t>(m_Total - m_Counted));
    m_Counted = m_Total;
}

void CEndLevelXPCounter::AddTextSubstitutions(CTextSubstitutionList& substitutions) const {
    CProgressLink& progress = GetProgressLink();
    const uint32_t points = GetCurrentPlayerExperiencePoints();
    const CRanks* ranks = GetRanks();
    substitutions.AddString("%s[PlayerName]", progress.GetPlayerName());
    // Rank indices start at 0; the display starts at 1.
    substitutions.AddInt("%d[RankNumber]", ranks->GetRankIndexForXP(points) + 1);
    if (const CRank* rank = ranks->GetRankForXP(points))
        substitutions.AddString("%s[RankName]", rank->m_Name);
    substitutions.AddInt("%d[TotalGoldRingsEverCollected]", static_cast<int>(points));
    if (const CRank* next = ranks->GetNextRankForXP(points))
        substitutions.AddInt("%d[GoldRingsNeededForNextRank]", static_cast<int>(next->m_ExperiencePoints - points));
    else
        substitutions.AddString("%d[GoldRingsNeededForNextRank]", g_FinishedText);
    substitutions.AddInt("%d[GoldRingsCollected]", static_cast<int>(m_Total));
    substitutions.AddInt("%d[GoldRingsAwardedSoFar]", static_cast<int>(m_Counted));
    substitutions.AddInt("%d[GoldRingsCollectedButNotAwardedYet]", static_cast<int>(m_Total - m_Counted));
    CPlayfield* playfield = GetPlayfield();
    const int round = playfield != nullptr ? playfield->m_RoundIndex : 0;
    // Rings in the record minus the points still to count, so ring icons light up as points are
    // counted. Example: 5 found, total 3, 1 counted gives 3, lighting rings 1 to 3.
    const int lit = progress.CountRingsFound(round) + static_cast<int>(m_Counted) - static_cast<int>(m_Total);
    for (int n = 1; n <= 5; ++n) {
        // Builds the keys ShowRing1 to ShowRing5, each set to "1" or "0".
        CJString key("%s[ShowRing");
        key.AppendInt(n);
        key.Append("]");
        substitutions.AddString(key, CJString(lit >= n ? "1" : "0"));
    }
    if (CRoundSet* set = GetSelectedRoundSet())
        substitutions.AddString("%s[LevelSetName]", set->GetDisplayName());
    CJString level;
    // Rounds are shown starting from 1.
    level.AppendInt(round + 1);
    substitutions.AddString("%s[LevelCompleted]", level);
    CJString levels;
    levels.AppendInt(progress.GetRoundCount());
    substitutions.AddString("%s[TotalLevels]", levels);
    substitutions.AddString("%s[ShowPlanet]", CJString(progress.IsRoundSetInQuest() ? "1" : "0"));
}

void CEndLevelXPCounter::Draw(CFrameInterface* target) const {
    // Nothing is drawn while the start delay still runs.
    if (m_Timer > 0.0f)
        return;
    CTextSubstitutionList substitutions;
    AddTextSubstitutions(substitutions);
    CFrameOverlayOptionsList& pages = GetFrameOverlayOptionsList();
    // The page index comes from the ranks; an index with no page draws nothing.
    if (CFrameOverlayOptions* page = pages.GetAt(GetRanks()->m_EndOfLevelXpDisplay))
        page->DrawInto(target, &substitutions, false);
    if (m_Window == nullptr)
        return;
    // The between-levels window has no panel of its own beside the play area: the level's side page stands there,
    // with the planet of the quest that the round set belongs to.
    CFrameOverlayOptions* side = pages.GetAt(pages.FindOrFatal(kRightSidePage));
    if (side == nullptr)
        return;
    // The planet overlay's sequence is set on every draw: the quest planet's medium image, or 0
    // when the round set is not in a quest or has no planet.
    if (auto* planet = dynamic_cast<CFrameOverlaySequenceOverlay*>(side->FindOverlay(CJString("planet")))) {
        const CQuest* quest = GetProgressLink().IsRoundSetInQuest() ? GetSelectedQuest() : nullptr;
        const CPlanetInfo* info = quest != nullptr ? quest->FindPlanetForRoundSet(GetSelectedRoundSetIndex()) : nullptr;
        planet->m_Sequence = info != nullptr ? info->m_MediumPlanetImage : 0;
    }
    side->DrawInto(target, &substitutions, false);
}
