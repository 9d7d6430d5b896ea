// CGenericTranslator turns any object of a source family into a new object of one target class, keeping every
// property the two classes share through their common ancestor (and optionally one named property more). The
// editor offers it to convert, for example, a sequence of actions into a random action.
#pragma once

#include "engine/object/ClassInfo.h"
#include "engine/object/Object.h"
#include "engine/object/Property.h"
#include "engine/object/Translator.h"

template <class Source, class Target> class CGenericTranslator : public CTranslator {
public:
    // label: shown in the editor; null shows the target class name without its leading 'C'.
    explicit CGenericTranslator(const char* label = nullptr, const char* sourceProperty = nullptr,
                                const char* targetProperty = nullptr)
        : m_pLabel(label), m_pSourceProperty(sourceProperty), m_pTargetProperty(targetProperty) {}

    CJString CanTranslate(CObject* object, CClassInfo** target) override {
        if (object == nullptr || !object->IsKindOf(Source::SGetClassInfo()))
            return CJString();
        CClassInfo* targetClass = Target::SGetClassInfo();
        if (object->GetClassInfo() == targetClass)
            return CJString();
        if (target != nullptr)
            *target = targetClass;
        if (m_pLabel != nullptr)
            return CJString(m_pLabel);
        const char* name = targetClass->GetName();
        return CJString(name[0] == 'C' ? name + 1 : name);
    }

    CObject* Translate(CObject* object) override {
        CObject* converted = Target::SGetClassInfo()->CreateObject();
        if (converted == nullptr)
            return object;
        converted->SetDefaults();
        if (object == nullptr)
            return converted;
        converted->CopyFrom(*object);
        if (m_pSourceProperty != nullptr && m_pTargetProperty != nullptr) {
            CProperty* from = object->GetClassInfo()->FindProperty(m_pSourceProperty);
            CProperty* to = converted->GetClassInfo()->FindProperty(m_pTargetProperty);
            if (from != nullptr && to != nullptr)
                to->CopyValue(converted, object, from);
        }
        delete object;
        return converted;
    }

private:
    const char* m_pLabel;
    const char* m_pSourceProperty;
    const char* m_pTargetProperty;
};
