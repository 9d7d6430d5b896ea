// The translators of the action and expression families that are not generic: wrapping one action into a group
// of simultaneous actions, and taking the single action out of a container that holds at most one. The generic
// conversions between container kinds and between two-operand expressions are made beside them at start-up.
#pragma once

#include "engine/object/Translator.h"

class CActionToSimultaneousActionsTranslator : public CTranslator {
public:
    CJString CanTranslate(CObject* object, CClassInfo** target) override;
    CObject* Translate(CObject* object) override;
};

class CMultiActionToActionTranslator : public CTranslator {
public:
    CJString CanTranslate(CObject* object, CClassInfo** target) override;
    CObject* Translate(CObject* object) override;
};

// The two made at start-up with the generic ones (see ScriptTranslators.cpp for the whole list and its order).
extern CActionToSimultaneousActionsTranslator g_ActionToSimultaneousActionsTranslator;
extern CMultiActionToActionTranslator g_MultiActionToActionTranslator;
