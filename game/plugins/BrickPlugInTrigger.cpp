// The trigger plug-ins and their registration.
#include "game/plugins/BrickPlugInTrigger.h"

#include "engine/object/ClassInfo.h"
#include "engine/object/NumericProperties.h"
#include "engine/object/PObjectProperty.h"
#include "game/bricks/BrickBase.h"
#include "game/script/Action.h"

#include <cmath>

namespace {

// PROPERTY_MEMBER at each call site supplies the offset, size and third argument, and the property
// holds an object of the action class.
CPObjectProperty* MakeActionProperty(size_t offset, size_t size, size_t ignored) {
    return new CPObjectProperty("Action", offset, size, ignored, CAction::SGetClassInfo());
}

// Only the action is exposed, since the message that fires this trigger is fixed in code.
void RegisterWhenDestroyed() {
    CClassInfo* info = CBrickPlugInTriggerActionWhenDestroyed::SGetClassInfo();
    info->SetCategory("Trigger Action");
    info->AddProperty(MakeActionProperty(PROPERTY_MEMBER(CBrickPlugInTriggerActionWhenDestroyed, m_pAction)));
}

void RegisterWhenHit() {
    CClassInfo* info = CBrickPlugInTriggerActionWhenHit::SGetClassInfo();
    info->SetCategory("Trigger Action");
    info->AddProperty(MakeActionProperty(PROPERTY_MEMBER(CBrickPlugInTriggerActionWhenHit, m_pAction)));
    // Defaults to 0.5 s and may be 0 or more; ReceiveMessage turns it into update steps, so 0.5
    // becomes 30.
    info->AddProperty(new CFloatProperty("Retrigger Disallow Time", "Seconds",
                                         PROPERTY_MEMBER(CBrickPlugInTriggerActionWhenHit, m_RetriggerDisallowTime),
                                         kPropertyNormal, 0.5f, nullptr, 0.0f, 1000000000.0f, 0.1));
}

void RegisterEveryXSeconds() {
    CClassInfo* info = CBrickPlugInTriggerActionEveryXSeconds::SGetClassInfo();
    info->SetCategory("Trigger Action");
    // The action runs on the step the timer reaches or passes zero, so a time of 0 fires on every
    // update.
    info->AddProperty(new CFloatProperty("Time To Wait", "Seconds",
                                         PROPERTY_MEMBER(CBrickPlugInTriggerActionEveryXSeconds, m_TimeToWait),
                                         kPropertyNormal, 2.0f, nullptr, 0.0f, 9999999.0f, 0.1));
    info->AddProperty(MakeActionProperty(PROPERTY_MEMBER(CBrickPlugInTriggerActionEveryXSeconds, m_pAction)));
    auto* limit = new CUintProperty("Repeat Limit", PROPERTY_MEMBER(CBrickPlugInTriggerActionEveryXSeconds,
                                                                    m_RepeatLimit),
                                    kPropertyNormal, 1, nullptr, 1, 9999999);
    // Value 0 is listed under its name in the editor; Update treats a limit of 0 as never
    // finishing.
    limit->AddNamedValue(0, "Unlimited");
    limit->SetDescription("This is how many times to trigger the action before signaling done (to a "
                          "sequence/simultaneous block)This repeat limit will also cause it to stop triggering if it "
                          "is a root plug-in for a brickIf this value is 0, it will never stop/signal done");
    info->AddProperty(limit);
}

// A null pointer to the draw info, a null info or a missing action draws nothing; otherwise the
// overlay is drawn for the owner brick onto the info's target.
void DrawActionOverlay(CAction* action, CBrickBase* brick, CBrickEditorDrawInfo** info) {
    if (action == nullptr || info == nullptr || *info == nullptr)
        return;
    CActionEditorOverlay overlay;
    overlay.m_pObject = brick;
    overlay.m_pTarget = (*info)->m_pTarget;
    action->DrawEditorOverlay(overlay);
}

} // namespace

IMPLEMENT_CLASS_INFO(CBrickPlugInTriggerActionWhenDestroyed, CBrickPlugIn::SGetClassInfo(), 1.0f, false,
                     RegisterWhenDestroyed);
IMPLEMENT_CLASS_INFO(CBrickPlugInTriggerActionWhenHit, CBrickPlugIn::SGetClassInfo(), 1.0f, false, RegisterWhenHit);
IMPLEMENT_CLASS_INFO(CBrickPlugInTriggerActionEveryXSeconds, CBrickPlugIn::SGetClassInfo(), 1.0f, false,
                     RegisterEveryXSeconds);

// Executes the action once in a fresh context owned by the brick and returns the done flag as
// Execute leaves it. A null action returns false without running. Of the three triggers, only the
// hit trigger uses the result.
bool RunPlugInAction(CAction* action, CBrickBase* brick) {
    if (action == nullptr)
        return false;
    CActionContext context;
    context.m_pOwner = brick;
    action->Execute(&context);
    return context.m_bDone;
}

// ---------------------------------------------------------------------------------------------------------------

CBrickPlugInTriggerActionWhenDestroyed::CBrickPlugInTriggerActionWhenDestroyed() {
    ConstructPropertyMembers(SGetClassInfo());
}

CBrickPlugInTriggerActionWhenDestroyed::~CBrickPlugInTriggerActionWhenDestroyed() {
    DestroyPropertyMembers(SGetClassInfo());
}

void CBrickPlugInTriggerActionWhenDestroyed::ReceiveMessage(CMessage* message) {
    // Other messages are ignored, and the action's result is not used, so every destroyed message
    // runs it again.
    if (message->m_Id == GetBrickDestroyedMessageId())
        RunPlugInAction(m_pAction, m_pOwnerBrick);
}

void CBrickPlugInTriggerActionWhenDestroyed::DrawEditorOverlay(CBrickEditorDrawInfo** info) {
    DrawActionOverlay(m_pAction, m_pOwnerBrick, info);
}

// ---------------------------------------------------------------------------------------------------------------

CBrickPlugInTriggerActionWhenHit::CBrickPlugInTriggerActionWhenHit() {
    ConstructPropertyMembers(SGetClassInfo());
    SetDefaults();
}

CBrickPlugInTriggerActionWhenHit::~CBrickPlugInTriggerActionWhenHit() {
    DestroyPropertyMembers(SGetClassInfo());
}

void CBrickPlugInTriggerActionWhenHit::ReceiveMessage(CMessage* message) {
    // A hit is ignored while the cooldown from an earlier run is still counting, or when there is
    // no action.
    if (message->m_Id != CBrickHitByBallOrShotMessage::GetClassMessageId() || m_pAction == nullptr || m_Cooldown != 0)
        return;
    // The cooldown and the triggered message follow only a run whose context came back done;
    // otherwise the next hit may try again at once.
    if (!RunPlugInAction(m_pAction, m_pOwnerBrick))
        return;
    // The cooldown counts update steps; a time too long for the counter waits as long as it can.
    const double steps = std::round(static_cast<double>(m_RetriggerDisallowTime) * 60.0);
    // Clamped into the counter's range: a negative time gives no cooldown, and a huge one gives
    // the largest int32 value.
    m_Cooldown = steps >= 2147483647.0 ? 2147483647 : steps <= 0.0 ? 0 : static_cast<int32_t>(steps);
    if (m_pOwnerBrick != nullptr) {
        // Tells the brick's plug-ins that this trigger fired.
        CMessage triggered(GetTriggeredMessageId());
        m_pOwnerBrick->SendMessageToPlugIns(&triggered);
    }
}

void CBrickPlugInTriggerActionWhenHit::Update(CPlugInUpdateInfo*) {
    // Counts down one step per update until zero, when hits are accepted again.
    if (m_Cooldown > 0)
        --m_Cooldown;
}

void CBrickPlugInTriggerActionWhenHit::DrawEditorOverlay(CBrickEditorDrawInfo** info) {
    DrawActionOverlay(m_pAction, m_pOwnerBrick, info);
}

// ---------------------------------------------------------------------------------------------------------------

CBrickPlugInTriggerActionEveryXSeconds::CBrickPlugInTriggerActionEveryXSeconds() {
    ConstructPropertyMembers(SGetClassInfo());
    SetDefaults();
}

CBrickPlugInTriggerActionEveryXSeconds::~CBrickPlugInTriggerActionEveryXSeconds() {
    DestroyPropertyMembers(SGetClassInfo());
}

void CBrickPlugInTriggerActionEveryXSeconds::Start() {
    // Arms the first period and the repeat count; until Start runs, m_Finished keeps its true
    // default and Update reports done at once.
    m_Timer = m_TimeToWait;
    m_Finished = false;
    m_RunsLeft = m_RepeatLimit;
}

void CBrickPlugInTriggerActionEveryXSeconds::Update(CPlugInUpdateInfo* info) {
    if (!m_Finished) {
        // Whole update steps, whatever the record says: periods never follow the wall clock.
        m_Timer = static_cast<float>(m_Timer - CPlugInUpdateInfo::kStepSeconds);
        if (m_Timer <= 0.0f) {
            RunPlugInAction(m_pAction, m_pOwnerBrick);
            // Finishes after the run that uses up the limit: with a limit of 3, m_RunsLeft goes 3,
            // 2, 1 and the third run finishes. A limit of 0 never finishes, and its m_RunsLeft is
            // never consulted.
            if (m_RunsLeft < 2 && m_RepeatLimit != 0) {
                m_Finished = true;
            } else {
                // The next period restarts from the full time, dropping whatever amount the timer
                // went below zero.
                m_Timer = m_TimeToWait;
                --m_RunsLeft;
            }
        }
    }
    // Done is reported on every update once finished, not only on the step that finished.
    if (m_Finished)
        info->m_Done = true;
}

void CBrickPlugInTriggerActionEveryXSeconds::DrawEditorOverlay(CBrickEditorDrawInfo** info) {
    DrawActionOverlay(m_pAction, m_pOwnerBrick, info);
}

void CBrickPlugInTriggerActionEveryXSeconds::Describe(CJString& out, const char*) const {
    CJString value;
    // Example: a time of 0 and a limit of 3 give "Trigger Action 3 Times.".
    if (m_TimeToWait == 0.0f) {
        out = "Trigger Action X Times.";
        value.Format("%u", m_RepeatLimit);
    } else {
        out = "Trigger Action Every X Sec.";
        value.AppendFloat(m_TimeToWait);
    }
    out.ReplaceAll(CJString("X"), value);
}
