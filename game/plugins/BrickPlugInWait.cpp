// The wait plug-ins and their registration.
#include "game/plugins/BrickPlugInWait.h"

#include "engine/app/Audio.h"
#include "engine/frames/StandAloneFrame.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/JStringProperty.h"
#include "engine/object/ListProperty.h"
#include "engine/object/MathTables.h"
#include "engine/object/NumericProperties.h"
#include "engine/object/ObjectProperty.h"
#include "engine/object/PObjectProperty.h"
#include "game/bricks/BrickBase.h"
#include "game/play/LayeredSprite.h"
#include "game/play/Playfield.h"
#include "game/plugins/PrintPlugIn.h"
#include "game/script/Expression.h"
#include "game/script/ExpressionProperty.h"

namespace {

// Builds a property that holds a printer of any printer class, created as defaultClass unless a
// record picks another; PROPERTY_MEMBER supplies the three middle arguments.
CPObjectProperty* MakeDisplayProperty(const char* name, size_t offset, size_t size, size_t ignored,
                                      CClassInfo* defaultClass) {
    return new CPObjectProperty(name, offset, size, ignored, CPrintPlugIn::SGetClassInfo(), kPropertyNormal,
                                defaultClass);
}

void RegisterWaitXSeconds() {
    CClassInfo* info = CBrickPlugInWaitXSeconds::SGetClassInfo();
    // Records that name the class CBrickPlugInWait load as this class.
    info->AddAlias("CBrickPlugInWait");
    // The time is an expression, evaluated once per Start, with a default of 2 seconds.
    info->AddProperty(new CExpressionProperty("Time To Wait", "Seconds",
                                              PROPERTY_MEMBER(CBrickPlugInWaitXSeconds, m_pTimeToWait),
                                              kPropertyNormal, 2.0f));
    // Defaults to the printer that draws nothing, so a countdown appears only after another
    // printer is picked.
    info->AddProperty(MakeDisplayProperty("Countdown Display",
                                          PROPERTY_MEMBER(CBrickPlugInWaitXSeconds, m_pCountdownDisplay),
                                          CPrintPlugInNone::SGetClassInfo()));
}

void RegisterWaitForBrick() {
    // The brick is held as a script reference to a target, and the playfield resolves it on every
    // update.
    CBrickPlugInWaitForBrickToBeDestroyed::SGetClassInfo()->AddProperty(new CObjectProperty(
        "Trigger Brick", PROPERTY_MEMBER(CBrickPlugInWaitForBrickToBeDestroyed, m_TriggerBrick),
        CScriptReferenceToTarget::SGetClassInfo(), kPropertyNormal));
}

void RegisterWaitForExpression() {
    CBrickPlugInWaitForExpression::SGetClassInfo()->AddProperty(
        new CExpressionProperty("Condition", PROPERTY_MEMBER(CBrickPlugInWaitForExpression, m_pCondition),
                                kPropertyNormal, static_cast<CClassInfo*>(nullptr)));
}

void RegisterWaitForHits() {
    CClassInfo* info = CBrickPlugInWaitForMultipleHits::SGetClassInfo();
    // Defaults to 3 hits; this countdown defaults to font printing, unlike the timed wait.
    info->AddProperty(new CUintProperty("Hits To Wait For",
                                        PROPERTY_MEMBER(CBrickPlugInWaitForMultipleHits, m_HitsToWaitFor),
                                        kPropertyNormal, 3, nullptr, 0, 0));
    info->AddProperty(MakeDisplayProperty("Countdown Display",
                                          PROPERTY_MEMBER(CBrickPlugInWaitForMultipleHits, m_pCountdownDisplay),
                                          CPrintPlugInPrintFont::SGetClassInfo()));
    // An index into the audio list, defaulting to the Damage.ogg entry; it is played on each
    // counted hit while hits are absorbed.
    info->AddProperty(new CListProperty("Damaged Sound",
                                        PROPERTY_MEMBER(CBrickPlugInWaitForMultipleHits, m_DamagedSound),
                                        &GetAudioArray(), kPropertyNormal, "Damage.ogg"));
    info->AddProperty(new CBoolProperty("Shild Damage From Hits",
                                        PROPERTY_MEMBER(CBrickPlugInWaitForMultipleHits, m_ShieldDamageFromHits),
                                        kPropertyNormal, true, nullptr));
}

void RegisterWaitForMessage() {
    // The message is named as text, and Start resolves the name to an id.
    CBrickPlugInWaitForMessage::SGetClassInfo()->AddProperty(new CJStringProperty(
        "Message To Wait For", PROPERTY_MEMBER(CBrickPlugInWaitForMessage, m_MessageToWaitFor), kPropertyNormal));
}

// Formats a count as decimal text for the printers.
CJString CountText(int count) {
    CJString text;
    text.FromInt(count);
    return text;
}

} // namespace

IMPLEMENT_CLASS_INFO(CBrickPlugInWaitXSeconds, CBrickPlugIn::SGetClassInfo(), 1.0f, false, RegisterWaitXSeconds);
IMPLEMENT_CLASS_INFO(CBrickPlugInWaitForBrickToBeDestroyed, CBrickPlugIn::SGetClassInfo(), 1.0f, false,
                     RegisterWaitForBrick);
IMPLEMENT_CLASS_INFO(CBrickPlugInWaitForExpression, CBrickPlugIn::SGetClassInfo(), 1.0f, false,
                     RegisterWaitForExpression);
IMPLEMENT_CLASS_INFO(CBrickPlugInWaitForMultipleHits, CBrickPlugIn::SGetClassInfo(), 1.0f, false,
                     RegisterWaitForHits);
IMPLEMENT_CLASS_INFO(CBrickPlugInWaitForMessage, CBrickPlugIn::SGetClassInfo(), 1.0f, false, RegisterWaitForMessage);

// ---------------------------------------------------------------------------------------------------------------

CBrickPlugInWaitXSeconds::CBrickPlugInWaitXSeconds() {
    ConstructPropertyMembers(SGetClassInfo());
    SetDefaults();
}

CBrickPlugInWaitXSeconds::~CBrickPlugInWaitXSeconds() {
    DestroyPropertyMembers(SGetClassInfo());
}

void CBrickPlugInWaitXSeconds::Start() {
    // Read once, so changes to the expression's inputs during the wait don't alter the time
    // already running.
    m_Remaining = EvaluateFloat(m_pTimeToWait);
}

void CBrickPlugInWaitXSeconds::Update(CPlugInUpdateInfo* info) {
    // Whole update steps, whatever the record says: waits never follow the wall clock.
    m_Remaining = static_cast<float>(m_Remaining - CPlugInUpdateInfo::kStepSeconds);
    // Once at or below zero, the wait stays done on every later update, since m_Remaining only
    // decreases.
    if (m_Remaining <= 0.0f)
        info->m_Done = true;
    // The printer advances by the update's seconds even though the wait itself counts fixed steps.
    UpdatePrinter(m_pCountdownDisplay, m_pOwnerBrick, info->m_Seconds);
}

int CBrickPlugInWaitXSeconds::GetShownCount() {
    // Times come from level files: out-of-range values show the nearest whole number instead of overflowing.
    if (IsLevelEditorOpen())
        return TruncateToIntSaturated(EvaluateFloat(m_pTimeToWait));
    // Adding 0.999 before truncating rounds a fractional time up: 1.2 s left shows 2, exactly 2.0
    // shows 2, and 0.0005 shows 0.
    return TruncateToIntSaturated(m_Remaining + 0.999f);
}

void CBrickPlugInWaitXSeconds::Draw(CPlugInDrawContext* context) {
    if (m_pCountdownDisplay == nullptr || m_pOwnerBrick == nullptr || m_pOwnerBrick->GetSprite() == nullptr)
        return;
    PrintOnBrick(m_pCountdownDisplay, m_pOwnerBrick, context, CountText(GetShownCount()));
}

void CBrickPlugInWaitXSeconds::Describe(CJString& out, const char*) const {
    out = "Wait X Seconds";
    // Without an expression, the placeholder X stays in the text.
    if (m_pTimeToWait == nullptr)
        return;
    CJString time;
    m_pTimeToWait->Describe(time, "Expression");
    out.ReplaceAll(CJString("X"), time);
}

// ---------------------------------------------------------------------------------------------------------------

CBrickPlugInWaitForBrickToBeDestroyed::CBrickPlugInWaitForBrickToBeDestroyed() {
    ConstructPropertyMembers(SGetClassInfo());
}

CBrickPlugInWaitForBrickToBeDestroyed::~CBrickPlugInWaitForBrickToBeDestroyed() {
    DestroyPropertyMembers(SGetClassInfo());
}

void CBrickPlugInWaitForBrickToBeDestroyed::Update(CPlugInUpdateInfo* info) {
    CPlayfield* playfield = GetPlayfield();
    // Done as soon as the lookup finds no brick for the reference; without a playfield it is done
    // at once.
    if (playfield == nullptr || playfield->LookUpScriptTarget(&m_TriggerBrick) == nullptr)
        info->m_Done = true;
}

bool CBrickPlugInWaitForBrickToBeDestroyed::ReadProperty(const CJString& name, const CJString& value,
                                                         CObjectStream& stream) {
    // Matched case-insensitively, and only the reference's name is set; every other property name
    // goes on to the base reader.
    if (name.CompareNoCase("Trigger Brick Name") == 0) {
        m_TriggerBrick.m_Name = value;
        return true;
    }
    return CBrickPlugIn::ReadProperty(name, value, stream);
}

// ---------------------------------------------------------------------------------------------------------------

CBrickPlugInWaitForExpression::CBrickPlugInWaitForExpression() {
    ConstructPropertyMembers(SGetClassInfo());
}

CBrickPlugInWaitForExpression::~CBrickPlugInWaitForExpression() {
    DestroyPropertyMembers(SGetClassInfo());
}

void CBrickPlugInWaitForExpression::Update(CPlugInUpdateInfo* info) {
    // With no condition, the wait never reports done.
    if (m_pCondition == nullptr)
        return;
    CExpressionContext context(m_pOwnerBrick);
    CVariant value;
    // Evaluated anew each update in a context owned by the brick. Nothing is latched, so done is
    // reported only on updates where the value reads true.
    CExpression::EvaluateOperand(m_pCondition, &context, &value);
    if (value.GetBool())
        info->m_Done = true;
}

// ---------------------------------------------------------------------------------------------------------------

CBrickPlugInWaitForMultipleHits::CBrickPlugInWaitForMultipleHits() {
    ConstructPropertyMembers(SGetClassInfo());
    SetDefaults();
}

CBrickPlugInWaitForMultipleHits::~CBrickPlugInWaitForMultipleHits() {
    DestroyPropertyMembers(SGetClassInfo());
}

void CBrickPlugInWaitForMultipleHits::Start() {
    // A hit count of 0 makes the next Update report done at once.
    m_Remaining = m_HitsToWaitFor;
}

void CBrickPlugInWaitForMultipleHits::Update(CPlugInUpdateInfo* info) {
    if (m_Remaining == 0)
        info->m_Done = true;
    // The printer keeps animating whether or not the count is done.
    UpdatePrinter(m_pCountdownDisplay, m_pOwnerBrick, info->m_Seconds);
}

void CBrickPlugInWaitForMultipleHits::ReceiveMessage(CMessage* message) {
    // Hits after the count has reached zero are not counted, absorbed or announced again.
    if (message->m_Id != CBrickHitByBallOrShotMessage::GetClassMessageId() || m_Remaining == 0)
        return;
    --m_Remaining;
    // With shielding off, hits are still counted, but no sound plays and the hit is not marked
    // handled.
    if (m_ShieldDamageFromHits) {
        PlayGameSound(m_DamagedSound);
        // A script may send a plain message under the hit message's name: only a real hit has a hit to cancel.
        if (auto* hit = dynamic_cast<CBrickHitByBallOrShotMessage*>(message))
            hit->m_HitHandled = true;
    }
    // Sent only once, on the hit that brings the count to zero, because later hits return early.
    if (m_Remaining == 0 && m_pOwnerBrick != nullptr) {
        CMessage triggered(GetTriggeredMessageId());
        m_pOwnerBrick->SendMessageToPlugIns(&triggered);
    }
}

void CBrickPlugInWaitForMultipleHits::Draw(CPlugInDrawContext* context) {
    if (m_pCountdownDisplay == nullptr || m_pOwnerBrick == nullptr || m_pOwnerBrick->GetSprite() == nullptr)
        return;
    const bool editor = IsLevelEditorOpen();
    // In play the display vanishes once the count is used up; the editor always shows the
    // configured count instead of the remaining one.
    if (m_Remaining == 0 && !editor)
        return;
    const uint32_t shown = editor ? m_HitsToWaitFor : m_Remaining;
    PrintOnBrick(m_pCountdownDisplay, m_pOwnerBrick, context, CountText(static_cast<int>(shown)));
}

// ---------------------------------------------------------------------------------------------------------------

CBrickPlugInWaitForMessage::CBrickPlugInWaitForMessage() {
    ConstructPropertyMembers(SGetClassInfo());
}

CBrickPlugInWaitForMessage::~CBrickPlugInWaitForMessage() {
    DestroyPropertyMembers(SGetClassInfo());
}

void CBrickPlugInWaitForMessage::Start() {
    // Clears any message received before a restart.
    m_Received = false;
    // The name is resolved to an id once per Start; a negative id never matches, so that wait
    // never ends.
    m_MessageId = GetMessageId(m_MessageToWaitFor.GetText());
}

void CBrickPlugInWaitForMessage::Update(CPlugInUpdateInfo* info) {
    if (m_Received)
        info->m_Done = true;
}

void CBrickPlugInWaitForMessage::ReceiveMessage(CMessage* message) {
    if (m_MessageId >= 0 && message->m_Id == m_MessageId) {
        m_Received = true;
        // The matching message is marked handled as well as latched until the next Start.
        message->m_Handled = true;
    }
}
