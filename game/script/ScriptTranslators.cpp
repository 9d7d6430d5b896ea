// Every translator of the action and expression families, made in the order the editor's conversion menu relies
// on (the list runs from the last made to the first).
#include "game/script/ScriptTranslators.h"

#include "game/script/ActionMultipleActions.h"
#include "game/script/ExpressionBinaryOperator.h"
#include "game/script/GenericTranslator.h"

namespace {

// These file-scope objects are constructed in the order they are defined. The namespaces are split
// so that the two named translators come after the container conversions and before the comparison
// ones, keeping the order the menu list depends on.
CGenericTranslator<CActionMultipleActions, CActionSimultaneousActions> g_ToSimultaneous("Simultaneous Actions");
CGenericTranslator<CActionMultipleActions, CActionSequence> g_ToSequence;
CGenericTranslator<CActionMultipleActions, CActionShuffledSequence> g_ToShuffledSequence;
CGenericTranslator<CActionMultipleActions, CActionRandomAction> g_ToRandomAction;
} // namespace
CActionToSimultaneousActionsTranslator g_ActionToSimultaneousActionsTranslator;
CMultiActionToActionTranslator g_MultiActionToActionTranslator;
namespace {
CGenericTranslator<CExpressionBinaryOperator, CExpressionIfLessThan> g_ToLessThan("< Less Than");
CGenericTranslator<CExpressionBinaryOperator, CExpressionIfLessThanOrEqualTo>
    g_ToLessThanOrEqualTo("<= Less Than or Equal to");
CGenericTranslator<CExpressionBinaryOperator, CExpressionIfGreaterThan> g_ToGreaterThan("> Greater Than");
CGenericTranslator<CExpressionBinaryOperator, CExpressionIfGreaterThanOrEqualTo>
    g_ToGreaterThanOrEqualTo(">= Greater Than or Equal to");
CGenericTranslator<CExpressionBinaryOperator, CExpressionIfEqualTo> g_ToEqualTo("== Equal");
CGenericTranslator<CExpressionBinaryOperator, CExpressionIfNotEqualTo> g_ToNotEqualTo("!= Not Equal");

} // namespace

// Offers any action whose exact class is not already the simultaneous group. The label drops a
// leading 'C' from the class name, so "CActionWait" shows as "Simultaneous Actions(ActionWait,
// ...)".
CJString CActionToSimultaneousActionsTranslator::CanTranslate(CObject* object, CClassInfo** target) {
    if (object == nullptr || !object->IsKindOf(CAction::SGetClassInfo()) ||
        object->GetClassInfo() == CActionSimultaneousActions::SGetClassInfo())
        return CJString();
    if (target != nullptr)
        *target = CActionMultipleActions::SGetClassInfo();
    const char* name = object->GetClassInfo()->GetName();
    CJString label;
    label.Format("Simultaneous Actions(%s, ...)", name[0] == 'C' ? name + 1 : name);
    return label;
}

// The given action itself is appended as the group's first entry, after the group's defaults are
// set.
CObject* CActionToSimultaneousActionsTranslator::Translate(CObject* object) {
    auto* container = new CActionSimultaneousActions();
    container->SetDefaults();
    container->AppendAction(static_cast<CAction*>(object));
    return container;
}

// Only containers with zero or one action qualify, so no action can be dropped. The target is the
// entry's class, or CAction for an empty container.
CJString CMultiActionToActionTranslator::CanTranslate(CObject* object, CClassInfo** target) {
    if (object == nullptr || !object->IsKindOf(CActionMultipleActions::SGetClassInfo()))
        return CJString();
    auto* container = static_cast<CActionMultipleActions*>(object);
    if (container->GetActionCount() >= 2)
        return CJString();
    CAction* entry = container->GetActionCount() == 1 ? container->GetAction(0) : nullptr;
    if (target != nullptr)
        *target = entry != nullptr ? entry->GetClassInfo() : CAction::SGetClassInfo();
    if (entry == nullptr)
        return CJString("Single Action");
    CJString name;
    entry->GetClassInfo()->GetUserName(name, "Action");
    CJString label;
    label.Format("Single %s action", name.GetText());
    return label;
}

// The slot is cleared before the container is deleted, so the returned action is no longer
// reachable from it. An empty container yields null.
CObject* CMultiActionToActionTranslator::Translate(CObject* object) {
    auto* container = static_cast<CActionMultipleActions*>(object);
    CAction* entry = nullptr;
    if (container->GetActionCount() > 0) {
        entry = container->m_pActions[0];
        container->m_pActions[0] = nullptr;
    }
    delete container;
    return entry;
}
