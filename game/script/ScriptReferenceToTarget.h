// CScriptReferenceToTarget, the small object that names what a script acts on: a brick by its "Name", or one of
// the reserved names of the player ships and balls that the playfield resolves while the game runs.
#pragma once

#include "engine/object/JString.h"
#include "engine/object/Object.h"

#include <cstdint>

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
