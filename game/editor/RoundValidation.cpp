// Round validation: the ring count with its breakdown and the starfish and change-self checks, walked over each
// brick's whole property tree.
#include "game/editor/RoundValidation.h"

#include "engine/files/Localization.h"
#include "engine/object/Object.h"
#include "game/bricks/BrickBase.h"
#include "game/bricks/BrickChangeArea.h"
#include "game/bricks/BrickFactory.h"
#include "game/bricks/BrickLayout.h"
#include "game/bricks/BrickStarfishGoal.h"
#include "game/bricks/BrickStyleSheet.h"
#include "game/plugins/BrickPlugIn.h"
#include "game/plugins/BrickPlugInChangeBrick.h"

#include "engine/frames/FrameSelector.h"

#include <algorithm>

namespace {

// The localized pieces the two tests join into their result texts; the second argument of each is
// its note for translators, and the leading or trailing spaces are part of the joined text.
const CLocalizedString g_PlacedText(" placed + ", "Round validation: after the number of rings placed on the round");
const CLocalizedString g_GeneratedText(" generated", "Round validation: after the number of rings factories make");
const CLocalizedString g_AndText(" + ", "Round validation: between two kinds of ring counts");
const CLocalizedString g_ChangeSelfText(" Change Self",
                                        "Round validation: after the number of bricks turning into rings");
const CLocalizedString g_ChangersText(" + ??? made by ", "Round validation: before the number of ring changers");
const CLocalizedString g_ChangersEndText(" changers", "Round validation: after the number of ring changers");
const CLocalizedString g_OnlyText("Only ", "Round validation: before the number of starfish");
const CLocalizedString g_StarfishForText(" starfish for ", "Round validation: between starfish and goal counts");
const CLocalizedString g_GoalsText(" goals", "Round validation: after the number of starfish goals");
const CLocalizedString g_MismatchText("Starfish Appearance Not Matching Behavior:",
                                      "Round validation: before the number of starfish that look unlike what they do");
const CLocalizedString g_IllegalChangeSelfText("Illegal change self:",
                                               "Round validation: before the number of misplaced change-self plug-ins");
const CLocalizedString g_MissingRingsText("Missing Rings", "Round validation: the round has fewer than five rings");
const CLocalizedString g_NoWarningsText("none", "Round validation: the round has no warnings");
const CLocalizedString g_RingsLabel("Rings:", "Level editor: before the round's ring count");
const CLocalizedString g_WarningsLabel("  Warnings:", "Level editor: before the round's warnings");

// Formats a count as signed decimal text, going through int so that the value matches "%d".
CJString Number(int32_t value) {
    CJString text;
    text.Format("%d", static_cast<int>(value));
    return text;
}

// The visitor of the bad-bricks walk: every object met goes to the counter with the object that holds it.
class CBadBricksVisitor : public CObjectVisitor {
public:
    // The counter is held by reference, so the visitor lives only for one brick's walk inside
    // CBadBricksCounter::Evaluate.
    explicit CBadBricksVisitor(CBadBricksCounter& counter) : m_Counter(counter) {}
    // GetCurrentObject() at Begin is taken as the holder of the object met; End has nothing to do
    // because every check is made when an object is first met.
    void Begin(CObject* object) override { m_Counter.OnObjectFound(object, GetCurrentObject()); }
    void End(CObject*) override {}

private:
    CBadBricksCounter& m_Counter;
};

} // namespace

// The function-local static is set on the first call only; later calls return the stored index
// without searching the style sheets again.
int32_t GetRingStyleIndex() {
    static const int32_t s_Index = GetBrickStyleSheetArray().FindOrFatal("Coin");
    return s_Index;
}

// Clearing the pass flag and the text before Evaluate keeps a result from an earlier run on the
// same test object from leaking into this one.
void CRoundValidationTest::Run(CBrickLayout* round) {
    m_pRound = round;
    m_Pass = false;
    m_ResultText.Empty();
    Evaluate();
}

// Worked cases: 3 placed + 1 generated gives 4; 4 placed + 3 generated gives 7, capped to 5; any
// ring changer gives 5 whatever the other counts are.
int CountRingsOffered(CBrickLayout* round) {
    constexpr int kRingsOfALevel = 5;
    CRingCounter counter;
    counter.Run(round);
    if (counter.m_RingChangers > 0)
        return kRingsOfALevel;
    return std::min(counter.m_PlacedRings + counter.m_GeneratedRings + counter.m_ChangeSelfRings, kRingsOfALevel);
}

void CRingCounter::Evaluate() {
    m_PlacedRings = m_GeneratedRings = m_ChangeSelfRings = m_RingChangers = 0;
    // The ring index is looked up only when the round has bricks, so a null or empty round never
    // reaches the fatal "Coin" lookup; the -1 then goes unused.
    const int32_t ring = m_pRound != nullptr && m_pRound->GetBrickCount() > 0 ? GetRingStyleIndex() : -1;
    for (int i = 0; m_pRound != nullptr && i < m_pRound->GetBrickCount(); ++i) {
        CBrickBase* brick = m_pRound->GetBrick(i);
        if (brick == nullptr)
            continue;
        if (brick->GetStyleSheetIndex() == ring)
            ++m_PlacedRings;
        // A factory that makes rings adds its whole stock, not one, since each stocked item
        // becomes a ring.
        if (brick->IsKindOf(CBrickFactory::SGetClassInfo())) {
            auto* factory = static_cast<CBrickFactory*>(brick);
            if (factory->m_GenerateStyle == ring)
                m_GeneratedRings += static_cast<int32_t>(factory->m_Stock);
        }
        CBrickPlugInSimultaneous& plugIns = brick->GetPlugIns();
        // The break counts a brick once even when several of its plug-ins change it into a ring,
        // because the brick itself becomes only one ring.
        for (uint32_t p = 0; p < plugIns.GetChildCount(); ++p) {
            CBrickPlugIn* plugIn = plugIns.GetChild(p);
            if (plugIn != nullptr && plugIn->IsKindOf(CBrickPlugInChangeSelfAfterDelay::SGetClassInfo()) &&
                static_cast<CBrickPlugInChangeSelfAfterDelay*>(plugIn)->m_ChangeToStyle == ring) {
                ++m_ChangeSelfRings;
                break;
            }
        }
        if (brick->IsKindOf(CBrickChangeArea::SGetClassInfo()) &&
            static_cast<CBrickChangeArea*>(brick)->m_ChangeToStyle == ring)
            ++m_RingChangers;
    }
    const int32_t total = m_PlacedRings + m_GeneratedRings + m_ChangeSelfRings;
    // Passing needs five counted rings or one changer, the same rule CountRingsOffered uses for
    // its cap.
    m_Pass = total >= 5 || m_RingChangers > 0;
    // Example: 2 placed, 3 generated, 1 change-self and no changers give "6(2 placed + 3 generated
    // + 1 Change Self)"; placed rings alone give just "4".
    m_ResultText = Number(total);
    if (m_GeneratedRings != 0 || m_ChangeSelfRings != 0) {
        // One bracket around the whole breakdown, also when both kinds are there.
        m_ResultText += "(";
        m_ResultText += Number(m_PlacedRings);
        m_ResultText += g_PlacedText;
        if (m_GeneratedRings != 0) {
            m_ResultText += Number(m_GeneratedRings);
            m_ResultText += g_GeneratedText;
        }
        if (m_GeneratedRings != 0 && m_ChangeSelfRings != 0)
            m_ResultText += g_AndText;
        if (m_ChangeSelfRings != 0) {
            m_ResultText += Number(m_ChangeSelfRings);
            m_ResultText += g_ChangeSelfText;
        }
        m_ResultText += ")";
    }
    if (m_RingChangers != 0) {
        m_ResultText += g_ChangersText;
        m_ResultText += Number(m_RingChangers);
        m_ResultText += g_ChangersEndText;
    }
}

void CBadBricksCounter::Evaluate() {
    m_AppearanceMismatches = m_StarfishGoals = m_Starfish = m_IllegalChangeSelf = 0;
    for (int i = 0; m_pRound != nullptr && i < m_pRound->GetBrickCount(); ++i) {
        CBrickBase* brick = m_pRound->GetBrick(i);
        if (brick == nullptr)
            continue;
        if (brick->IsKindOf(CBrickStarfishGoal::SGetClassInfo()))
            ++m_StarfishGoals;
        // The brick's own plug-in container is the holder a change-self plug-in must have to be
        // legal, and the reference brick is reset so that a brick met in the previous walk is not
        // used here.
        m_pWalkedPlugIns = &brick->GetPlugIns();
        m_pMostRecentBrick = nullptr;
        CBadBricksVisitor visitor(*this);
        // Accept walks the brick's whole property tree, so plug-ins and bricks nested at any depth
        // reach OnObjectFound.
        brick->Accept(visitor);
    }
    // Both pointers are cleared so that neither outlives the walk of the round.
    m_pWalkedPlugIns = nullptr;
    m_pMostRecentBrick = nullptr;
    // The test passes unless one of the three checks below fails; Run has already emptied the
    // text, so only this run's messages are joined with ", ".
    m_Pass = true;
    const CJString separator(", ");
    // Example: 1 starfish for 3 goals gives "Only 1 starfish for 3 goals"; more starfish than
    // goals is no warning.
    if (m_Starfish < m_StarfishGoals) {
        m_Pass = false;
        CJString text(g_OnlyText);
        text += Number(m_Starfish);
        text += g_StarfishForText;
        text += Number(m_StarfishGoals);
        text += g_GoalsText;
        m_ResultText.AppendWithSeparator(separator, text);
    }
    if (m_AppearanceMismatches != 0) {
        m_Pass = false;
        CJString text(g_MismatchText);
        text += Number(m_AppearanceMismatches);
        m_ResultText.AppendWithSeparator(separator, text);
    }
    if (m_IllegalChangeSelf != 0) {
        m_Pass = false;
        CJString text(g_IllegalChangeSelfText);
        text += Number(m_IllegalChangeSelf);
        m_ResultText.AppendWithSeparator(separator, text);
    }
}

void CBadBricksCounter::OnObjectFound(CObject* object, CObject* holder) {
    if (object == nullptr)
        return;
    // A nested brick becomes the brick whose plug-in container also counts as a legal holder for
    // the change-self plug-ins met after it.
    if (object->IsKindOf(CBrickBase::SGetClassInfo()))
        m_pMostRecentBrick = object;
    if (object->IsKindOf(CBrickPlugInChangeSelfAfterDelay::SGetClassInfo())) {
        // Legal holders are the walked brick's plug-in container and the plug-in container of the
        // most recent brick met; a change-self plug-in held anywhere else, or with no holder, is
        // counted.
        const bool legal =
            holder != nullptr &&
            (holder == m_pWalkedPlugIns ||
             (m_pMostRecentBrick != nullptr && holder == &static_cast<CBrickBase*>(m_pMostRecentBrick)->GetPlugIns()));
        if (!legal)
            ++m_IllegalChangeSelf;
    }
    if (object->IsKindOf(CBrickPlugInStarFish::SGetClassInfo())) {
        auto* starfish = static_cast<CBrickPlugInStarFish*>(object);
        // A starfish plug-in without an animation shows nothing, so it does not look like a starfish.
        const bool looks =
            starfish->m_pAnimation != nullptr && starfish->m_pAnimation->GetImageName().FindNoCase("Starfish") >= 0;
        // An automatic starfish behaves as it looks, so it never counts as a mismatch; mismatches
        // come from other types with a starfish image or from an actual starfish without one.
        const bool behaves = starfish->m_Type == CBrickPlugInStarFish::kActualStarfish ||
                             (starfish->m_Type == CBrickPlugInStarFish::kAutomatic && looks);
        if (looks != behaves)
            ++m_AppearanceMismatches;
        if (behaves)
            ++m_Starfish;
    }
}

// Example: failing rings and the brick text "Only 0 starfish for 1 goals" give "Missing Rings,
// Only 0 starfish for 1 goals"; passing rings with an empty brick text give "none".
CJString ComposeRoundWarnings(const CRingCounter& rings, const CBadBricksCounter& bricks) {
    CJString warnings;
    if (!rings.Passed())
        warnings = g_MissingRingsText;
    warnings.AppendWithSeparator(CJString(", "), bricks.GetResultText());
    if (warnings.IsEmpty())
        warnings = g_NoWarningsText;
    return warnings;
}

// Each test runs once on the round; a round with six placed rings and no problems reads "Rings:6
// Warnings:none".
CJString ComputeRoundValidationSummary(CBrickLayout* round) {
    CRingCounter rings;
    rings.Run(round);
    CBadBricksCounter bricks;
    bricks.Run(round);
    CJString summary(g_RingsLabel);
    summary += rings.GetResultText();
    summary += g_WarningsLabel;
    summary += ComposeRoundWarnings(rings, bricks);
    return summary;
}
