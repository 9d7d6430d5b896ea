// CScriptReferenceToTarget, the small object that names what a script acts on: a brick by its "Name", or one of
// the reserved names of the player ships and balls that the playfield resolves while the game runs; and
// CScriptTargetProperty, the text property that holds such a name.
#pragma once

#include "engine/object/JString.h"
#include "engine/object/JStringProperty.h"
#include "engine/object/Object.h"

#include <cstdint>

class CBrickBase;

class CScriptReferenceToTarget : public CObject {
public:
    CScriptReferenceToTarget();
    explicit CScriptReferenceToTarget(const CJString& name);
    ~CScriptReferenceToTarget() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    const CJString& GetName() const { return m_Name; }
    // True when the object's "Name" equals the reference's name ignoring case.
    bool IsTarget(const CObject* object, uint32_t flags = 0) const;

    CJString m_Name;
};

// The single-line text property of a target name. It is a text property in every respect; it exists as a class
// of its own so that the editor can offer a picker of the level's objects for it.
class CScriptTargetProperty : public CJStringProperty {
public:
    CScriptTargetProperty(const char* name, size_t offset, size_t size, size_t ignored,
                          int32_t kind = kPropertyNormal);
    CScriptTargetProperty(const CScriptTargetProperty& other) = default;

    CProperty* Clone() const override;
    // A script-target editor with its picker.
    CPropertyEditor* CreateEditor(CObjectEditor* editor, CObject* object, CProperty* pageProperty,
                                  const CJString& label) override;
};

// The brick the running playfield's cached lookup finds for the reference; null without a playfield or a brick.
CBrickBase* LookUpScriptBrick(CScriptReferenceToTarget* target);
// The object when it is a brick, else null (the brick a script runs for, from an evaluation's owner).
CBrickBase* AsScriptBrick(CObject* object);
