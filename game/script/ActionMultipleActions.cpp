// The container actions, their class descriptions and the "When Done" code table.
#include "game/script/ActionMultipleActions.h"

#include "engine/object/ClassInfo.h"
#include "engine/object/ListProperty.h"
#include "engine/object/NumericProperties.h"
#include "engine/object/PObjectProperty.h"
#include "engine/object/Random.h"
#include "engine/object/VirtualArray.h"

#include <utility>

namespace {

// Maps each When Done code to the name the editor lists; the row of zero and nulls ends the table,
// and the list property below names "Repeat Sequence" as its default.
const CCodeTableRow kWhenDoneRows[] = {{CActionSequence::kRepeatSequence, "Repeat Sequence", nullptr},
                                       {CActionSequence::kRepeatLastAction, "Repeat Last Action", nullptr},
                                       {CActionSequence::kDoNothing, "Do Nothing", nullptr},
                                       {0, nullptr, nullptr}};

// Created by RegisterMultipleActions and used by AppendAction, so appending needs the class
// information to have been registered first.
CPropertyArrayProperty* g_ActionsProperty = nullptr;

void RegisterMultipleActions() {
    CClassInfo* info = CActionMultipleActions::SGetClassInfo();
    info->SetCategory("Script");
    // m_pActions holds object pointers; each element property accepts objects of the CAction
    // class.
    g_ActionsProperty = new CPropertyArrayProperty(
        "Action", PROPERTY_ARRAY_MEMBER(CActionMultipleActions, m_pActions), true,
        new CPObjectProperty("Action", 0, sizeof(CObject*), 0, CAction::SGetClassInfo()), kPropertyNormal, nullptr);
    info->AddProperty(g_ActionsProperty);
}

void RegisterSimultaneousActions() {
    CActionSimultaneousActions::SGetClassInfo()->SetDescription(
        "Execute two or more action in any spot that normally allows only a single action to be executed.");
}

void RegisterRandomAction() {
    CActionRandomAction::SGetClassInfo()->SetDescription(
        "Pick which action to execute at random.  Each time this action is executed it randomly decides with action "
        "to execute next.  It is posable for the once action to be execute twice in a row or more and another "
        "action never executed.");
}

void RegisterSequence() {
    CClassInfo* info = CActionSequence::SGetClassInfo();
    info->SetDescription("Execute a different action each time this action is executed.  The action are done in "
                         "sequential order");
    auto* next = new CUintProperty("Debug/Next Action Index", PROPERTY_MEMBER(CActionSequence, m_NextActionIndex),
                                   kPropertyShown3, 0, nullptr, 0, 0);
    next->SetFormula(&g_PlusOneFormula);
    info->AddProperty(next);
    info->AddProperty(new CListProperty("When Done", PROPERTY_MEMBER(CActionSequence, m_WhenDone),
                                        GetWhenDoneCodeTable(), kPropertyNormal, "Repeat Sequence"));
}

void RegisterShuffledSequence() {
    CActionShuffledSequence::SGetClassInfo()->SetDescription(
        "Execute a different action each time this action is executed.  The action are done in RANDOM order.  An "
        "action is never called twice in a row and no action is called a second time until all the action have "
        "been called at least once.  This does not truely pick any action at random.  Instead it does each action "
        "in a random order.");
}

} // namespace

// A function-local static built on the first call; every caller gets the same table.
CCodeTableList* GetWhenDoneCodeTable() {
    static CCodeTableList table(kWhenDoneRows);
    return &table;
}

IMPLEMENT_CLASS_INFO(CActionMultipleActions, CAction::SGetClassInfo(), 1.0f, true, RegisterMultipleActions);
IMPLEMENT_CLASS_INFO(CActionSimultaneousActions, CActionMultipleActions::SGetClassInfo(), 1.0f, false,
                     RegisterSimultaneousActions);
IMPLEMENT_CLASS_INFO(CActionRandomAction, CActionMultipleActions::SGetClassInfo(), 1.0f, false, RegisterRandomAction);
IMPLEMENT_CLASS_INFO(CActionSequence, CActionMultipleActions::SGetClassInfo(), 2.0f, false, RegisterSequence);
// Derives from CActionSequence, so it keeps the Next Action Index and When Done properties and the
// stepping of DoExecute, replacing only OnRestart.
IMPLEMENT_CLASS_INFO(CActionShuffledSequence, CActionSequence::SGetClassInfo(), 2.0f, false, RegisterShuffledSequence);

CActionMultipleActions::CActionMultipleActions() {
    ConstructPropertyMembers(SGetClassInfo());
}

CActionMultipleActions::~CActionMultipleActions() {
    DestroyPropertyMembers(SGetClassInfo());
}

void CActionMultipleActions::AppendAction(CAction* action) {
    // The array property grows m_pActions by one element and returns that element's storage, which
    // then receives the pointer.
    void* slot = g_ActionsProperty->AppendElement(this);
    *static_cast<CAction**>(slot) = action;
}

void CActionMultipleActions::Describe(CJString& out, const char* word) const {
    GetClassInfo()->GetUserName(out, word);
    out += "(";
    bool first = true;
    // Null entries are skipped, so children A, null, B give the class name followed by "(A,B)",
    // with commas only between shown names.
    for (const CAction* action : m_pActions) {
        if (action == nullptr)
            continue;
        if (!first)
            out += ",";
        first = false;
        CJString name;
        action->GetClassInfo()->GetUserName(name, "Action");
        out += name;
    }
    out += ")";
}

void CActionMultipleActions::DrawEditorOverlay(const CActionEditorOverlay& overlay) {
    for (CAction* action : m_pActions)
        if (action != nullptr)
            action->DrawEditorOverlay(overlay);
}

// Every child receives the same context and nothing here clears m_bDone, so a flag set by any
// child stays set for the later children and the caller.
void CActionSimultaneousActions::DoExecute(CActionContext* context) {
    // By index: a child may change the list while it runs (the editor never does during play, but scripts
    // that reach their own container must not walk freed storage).
    for (int32_t i = 0; i < m_pActions.GetCount(); ++i)
        if (CAction* action = m_pActions[static_cast<size_t>(i)])
            action->Execute(context);
}

void CActionRandomAction::DoExecute(CActionContext* context) {
    const int32_t count = m_pActions.GetCount();
    if (count <= 0)
        return;
    // A fresh index is drawn on every call, so the children are not taken in turn.
    const uint32_t index = g_GameRandom.GetInt(static_cast<uint32_t>(count));
    // A null slot uses up the call and runs nothing.
    if (CAction* action = m_pActions[index])
        action->Execute(context);
}

CActionSequence::CActionSequence() {
    ConstructPropertyMembers(SGetClassInfo());
}

CActionSequence::~CActionSequence() {
    DestroyPropertyMembers(SGetClassInfo());
}

// Plain sequences keep their stored order; CActionShuffledSequence overrides this hook.
void CActionSequence::OnRestart() {}

void CActionSequence::DoExecute(CActionContext* context) {
    const uint32_t count = static_cast<uint32_t>(m_pActions.GetCount());
    if (count == 0)
        return;
    // With three children, after the third the index is 3: Repeat Sequence sets it to 0 and
    // restarts, Repeat Last Action sets it to 2 so every later call runs the last child again, and
    // any other code returns with nothing run and the index left at 3.
    if (m_NextActionIndex >= count) {
        switch (m_WhenDone) {
        case kRepeatSequence:
            m_NextActionIndex = 0;
            break;
        case kRepeatLastAction:
            m_NextActionIndex = count - 1;
            break;
        default:
            return;
        }
    }
    // OnRestart runs on the first execution and at each wrap to 0; with one child and Repeat Last
    // Action the index goes back to 0 each time, so it runs on every call.
    if (m_NextActionIndex == 0)
        OnRestart();
    CAction* action = m_pActions[m_NextActionIndex];
    if (action != nullptr)
        action->Execute(context);
    // Advanced after the child returns; a null child still uses up its turn.
    ++m_NextActionIndex;
}

void CActionShuffledSequence::OnRestart() {
    const uint32_t count = static_cast<uint32_t>(m_pActions.GetCount());
    for (uint32_t i = 0; i < count; ++i) {
        // Each position is swapped with one drawn from the whole list, reordering m_pActions
        // itself, so Describe and the editor overlay then see the shuffled order.
        const uint32_t j = g_GameRandom.GetInt(count);
        std::swap(m_pActions[i], m_pActions[j]);
    }
}
