// The script target reference and its name test.
#include "game/script/ScriptReferenceToTarget.h"

#include "engine/object/ClassInfo.h"
#include "engine/object/JStringProperty.h"

namespace {

void RegisterScriptReferenceToTarget() {
    CScriptReferenceToTarget::SGetClassInfo()->AddProperty(
        new CJStringProperty("Name", PROPERTY_MEMBER(CScriptReferenceToTarget, m_Name)));
}

} // namespace

IMPLEMENT_CLASS_INFO(CScriptReferenceToTarget, CObject::SGetClassInfo(), 1.0f, false, RegisterScriptReferenceToTarget);

CScriptReferenceToTarget::CScriptReferenceToTarget() {
    ConstructPropertyMembers(SGetClassInfo());
    SetDefaults();
}

CScriptReferenceToTarget::CScriptReferenceToTarget(const CJString& name) : CScriptReferenceToTarget() {
    m_Name = name;
}

CScriptReferenceToTarget::~CScriptReferenceToTarget() {
    DestroyPropertyMembers(SGetClassInfo());
}

bool CScriptReferenceToTarget::IsTarget(const CObject* object, uint32_t) const {
    if (object == nullptr)
        return false;
    auto* property = dynamic_cast<CJStringProperty*>(object->GetClassInfo()->FindProperty("Name"));
    if (property == nullptr)
        return false;
    return property->GetText(object).CompareNoCase(m_Name) == 0;
}
