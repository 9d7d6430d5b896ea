// The script target reference, its name test and the target-name property.
#include "game/script/ScriptReferenceToTarget.h"

#include "engine/object/ClassInfo.h"
#include "engine/object/JStringProperty.h"
#include "game/bricks/BrickBase.h"
#include "game/play/Playfield.h"

namespace {

void RegisterScriptReferenceToTarget() {
    // The only saved field is "Name", held by the target property class so that the editor offers
    // its object picker.
    CScriptReferenceToTarget::SGetClassInfo()->AddProperty(
        new CScriptTargetProperty("Name", PROPERTY_MEMBER(CScriptReferenceToTarget, m_Name)));
}

} // namespace

IMPLEMENT_CLASS_INFO(CScriptReferenceToTarget, CObject::SGetClassInfo(), 1.0f, false, RegisterScriptReferenceToTarget);

CScriptReferenceToTarget::CScriptReferenceToTarget() {
    ConstructPropertyMembers(SGetClassInfo());
    // SetDefaults runs after the members are constructed, so a fresh reference starts with the
    // property's default name.
    SetDefaults();
}

CScriptReferenceToTarget::CScriptReferenceToTarget(const CJString& name) : CScriptReferenceToTarget() {
    // The name is assigned after the delegated constructor has applied the defaults, so it is not
    // overwritten.
    m_Name = name;
}

CScriptReferenceToTarget::~CScriptReferenceToTarget() {
    DestroyPropertyMembers(SGetClassInfo());
}

bool CScriptReferenceToTarget::IsTarget(const CObject* object, uint32_t) const {
    if (object == nullptr)
        return false;
    // The name is read through the object's class info, so any object whose class registers a
    // "Name" text property can match, not only bricks.
    auto* property = dynamic_cast<CJStringProperty*>(object->GetClassInfo()->FindProperty("Name"));
    if (property == nullptr)
        return false;
    // The comparison ignores case, so a reference named "ball" matches an object named "Ball"; the
    // flags argument is not used.
    return property->GetText(object).CompareNoCase(m_Name) == 0;
}

CScriptTargetProperty::CScriptTargetProperty(const char* name, size_t offset, size_t size, size_t ignored, int32_t kind)
    : CJStringProperty(name, offset, size, ignored, kind) {}

CProperty* CScriptTargetProperty::Clone() const {
    return new CScriptTargetProperty(*this);
}

CBrickBase* AsScriptBrick(CObject* object) {
    // IsKindOf also accepts subclasses of the brick class.
    return object != nullptr && object->IsKindOf(CBrickBase::SGetClassInfo()) ? static_cast<CBrickBase*>(object)
                                                                               : nullptr;
}

CBrickBase* LookUpScriptBrick(CScriptReferenceToTarget* target) {
    CPlayfield* playfield = GetPlayfield();
    // Null either when no playfield runs or when the playfield's lookup returns nothing or an
    // object that is not a brick.
    return playfield != nullptr ? AsScriptBrick(playfield->LookUpScriptTarget(target)) : nullptr;
}
