// The condition and state-machine composites and their registration.
#include "game/plugins/BrickPlugInIf.h"

#include "engine/object/ClassInfo.h"
#include "engine/object/JStringProperty.h"
#include "engine/object/ListProperty.h"
#include "engine/object/NumericProperties.h"
#include "engine/object/ObjectProperty.h"
#include "engine/object/PObjectProperty.h"
#include "engine/object/VirtualArray.h"
#include "game/bricks/BrickBase.h"
#include "game/script/Expression.h"
#include "game/script/ExpressionProperty.h"

namespace {

// Codes and names for the "Evaluate Condition" list, ending in a row with a null name.
const CCodeTableRow kEvaluateRows[] = {{CBrickPlugInIf::kEveryTime, "Every Time", nullptr},
                                       {CBrickPlugInIf::kOnlyAtBeginning, "Only At Beginning", nullptr},
                                       {0, nullptr, nullptr}};

CCodeTableList* GetEvaluateTable() {
    static CCodeTableList table(kEvaluateRows);
    return &table;
}

// Set once by RegisterStateMachine. AppendState needs it to add elements to m_States.
CPropertyArrayProperty* g_StatesProperty = nullptr;

void RegisterIf() {
    CClassInfo* info = CBrickPlugInIf::SGetClassInfo();
    info->AddProperty(new CExpressionProperty("Condition", PROPERTY_MEMBER(CBrickPlugInIf, m_pCondition),
                                              kPropertyNormal, static_cast<CClassInfo*>(nullptr)));
    // "Every Time" evaluates the condition on each update; "Only At Beginning" evaluates it on the
    // first update after each Start.
    auto* evaluate = new CListProperty("Evaluate Condition", PROPERTY_MEMBER(CBrickPlugInIf, m_EvaluateCondition),
                                       GetEvaluateTable(), kPropertyNormal, "Every Time");
    evaluate->SetDescription("If set to Every Time, the condition will be evaluated constantly. If set to Only At "
                             "Beginning, the condition will be evaluated once and then again if the plugin is "
                             "restarted.");
    info->AddProperty(evaluate);
    info->AddProperty(new CPObjectProperty("Then", PROPERTY_MEMBER(CBrickPlugInIf, m_pThen),
                                           CBrickPlugIn::SGetClassInfo()));
    info->AddProperty(new CPObjectProperty("Else", PROPERTY_MEMBER(CBrickPlugInIf, m_pElse),
                                           CBrickPlugIn::SGetClassInfo()));
    // When set, a branch restarts from its beginning each time the condition switches to it. When
    // clear, both branches are started once and each continues where it left off.
    info->AddProperty(new CBoolProperty("Restart When Condition Changes",
                                        PROPERTY_MEMBER(CBrickPlugInIf, m_RestartWhenConditionChanges),
                                        kPropertyNormal, true, nullptr));
}

void RegisterState() {
    CClassInfo* info = CState::SGetClassInfo();
    info->AddProperty(
        new CJStringProperty("Message To Wait For", PROPERTY_MEMBER(CState, m_MessageToWaitFor), kPropertyNormal));
    info->AddProperty(new CObjectProperty("Sequence", PROPERTY_MEMBER(CState, m_Sequence),
                                          CBrickPlugInSequence::SGetClassInfo(), kPropertyNormal));
}

void RegisterStateMachine() {
    g_StatesProperty = new CPropertyArrayProperty(
        "States", PROPERTY_ARRAY_MEMBER(CBrickPlugInStateMachine, m_States), true,
        new CPObjectProperty("State", 0, sizeof(CObject*), 0, CState::SGetClassInfo(), kPropertyNormal,
                             CState::SGetClassInfo()),
        kPropertyNormal, nullptr);
    CBrickPlugInStateMachine::SGetClassInfo()->AddProperty(g_StatesProperty);
}

} // namespace

IMPLEMENT_CLASS_INFO(CBrickPlugInIf, CBrickPlugInProxy::SGetClassInfo(), 1.0f, false, RegisterIf);
IMPLEMENT_CLASS_INFO(CState, CObject::SGetClassInfo(), 1.0f, false, RegisterState);
IMPLEMENT_CLASS_INFO(CBrickPlugInStateMachine, CBrickPlugInProxy::SGetClassInfo(), 1.0f, false,
                     RegisterStateMachine);

CBrickPlugInIf::CBrickPlugInIf() {
    ConstructPropertyMembers(SGetClassInfo());
    SetDefaults();
}

CBrickPlugInIf::~CBrickPlugInIf() {
    DestroyPropertyMembers(SGetClassInfo());
}

CBrickPlugIn* CBrickPlugInIf::GetChild(uint32_t index) {
    if (index == 0)
        return m_pThen;
    if (index == 1)
        return m_pElse;
    return nullptr;
}

CBrickPlugIn* CBrickPlugInIf::GetActiveChild(uint32_t) {
    // Picks by the last evaluated condition, which is false before the first evaluation. The pick
    // may be null when that branch is empty.
    return m_Condition ? m_pThen : m_pElse;
}

void CBrickPlugInIf::Start() {
    // Clearing this makes "Only At Beginning" evaluate the condition again after each restart.
    m_Evaluated = false;
    // Only the branch for the condition kept from before is started. m_Condition is not reset
    // here, so after a restart the previous outcome picks the first branch.
    if (m_RestartWhenConditionChanges) {
        if (CBrickPlugIn* branch = GetActiveChild(0))
            branch->Start();
        return;
    }
    // Both branches are started now, because without restarting a switch would otherwise run a
    // branch that was never started.
    if (m_pThen != nullptr)
        m_pThen->Start();
    if (m_pElse != nullptr)
        m_pElse->Start();
}

void CBrickPlugInIf::Update(CPlugInUpdateInfo* info) {
    if (m_EvaluateCondition != kOnlyAtBeginning || !m_Evaluated) {
        // A missing condition counts as false, which selects "Else".
        bool condition = false;
        if (m_pCondition != nullptr) {
            CExpressionContext context(m_pOwnerBrick);
            CVariant value;
            CExpression::EvaluateOperand(m_pCondition, &context, &value);
            condition = value.GetBool();
        }
        // Only a change counts. A first evaluation of false is not a change, so "Else" goes on
        // from the Start call rather than starting again.
        if (condition != m_Condition) {
            m_Condition = condition;
            if (m_RestartWhenConditionChanges)
                if (CBrickPlugIn* branch = GetActiveChild(0))
                    branch->Start();
        }
        m_Evaluated = true;
    }
    // An empty active branch has nothing to run, so the If reports itself done. Otherwise the
    // proxy base runs the active child.
    if (GetActiveChild(0) != nullptr)
        CBrickPlugInProxy::Update(info);
    else
        info->m_Done = true;
}

// ---------------------------------------------------------------------------------------------------------------

CState::CState() {
    ConstructPropertyMembers(SGetClassInfo());
}

CState::~CState() {
    DestroyPropertyMembers(SGetClassInfo());
}

CBrickPlugInStateMachine::CBrickPlugInStateMachine() {
    ConstructPropertyMembers(SGetClassInfo());
}

CBrickPlugInStateMachine::~CBrickPlugInStateMachine() {
    DestroyPropertyMembers(SGetClassInfo());
}

// Each child is the sequence embedded in its state, not a separate object. A null state or an
// index past the end gives null.
CBrickPlugIn* CBrickPlugInStateMachine::GetChild(uint32_t index) {
    if (index >= GetChildCount())
        return nullptr;
    CState* state = m_States[index];
    return state != nullptr ? &state->m_Sequence : nullptr;
}

CBrickPlugIn* CBrickPlugInStateMachine::GetActiveChild(uint32_t) {
    // A negative current state means no state is running.
    return m_CurrentState >= 0 ? GetChild(static_cast<uint32_t>(m_CurrentState)) : nullptr;
}

// The machine deletes the default element that the array creates and keeps the given pointer in
// its place. The caller must not delete the state afterwards.
void CBrickPlugInStateMachine::AppendState(CState* state) {
    SGetClassInfo(); // the array property is made by the registration
    // The new slot holds a default state, which the given one replaces.
    auto** slot = static_cast<CState**>(g_StatesProperty->AppendElement(this));
    delete *slot;
    *slot = state;
}

void CBrickPlugInStateMachine::Start() {
    // Always begins at the first state. With no states, GetActiveChild finds nothing and nothing
    // starts.
    EnterState(0);
}

void CBrickPlugInStateMachine::EnterState(int32_t index) {
    m_CurrentState = index;
    if (CBrickPlugIn* sequence = GetActiveChild(0))
        sequence->Start();
}

void CBrickPlugInStateMachine::ReceiveMessage(CMessage* message) {
    const CJString name = GetMessageName(message->m_Id);
    // An id with no name cannot match any state and goes straight to the proxy base.
    if (!name.IsEmpty()) {
        // States are searched in order, and the first one whose non-empty message matches wins. A
        // message naming the current state restarts its sequence.
        for (int32_t i = 0; i < m_States.GetCount(); ++i) {
            CState* state = m_States[static_cast<size_t>(i)];
            if (state == nullptr || state->m_MessageToWaitFor.IsEmpty())
                continue;
            if (state->m_MessageToWaitFor.CompareNoCase(name) == 0) {
                EnterState(i);
                // A message that switched state is marked handled and is not passed on to the
                // running sequence.
                message->m_Handled = true;
                return;
            }
        }
    }
    CBrickPlugInProxy::ReceiveMessage(message);
}
