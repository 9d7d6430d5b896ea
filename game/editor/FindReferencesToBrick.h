// CFindReferencesToBrick walks an object tree and collects the script references that name one brick, with the
// bricks that hold them; the editor selects those referrers, and a pasted group renames a taken brick name
// together with every reference to it inside the group.
#pragma once

#include "engine/object/JString.h"
#include "engine/object/Object.h"

#include <functional>
#include <vector>

class CBrickBase;
class CScriptReferenceToTarget;
class CSelectedObjects;

class CFindReferencesToBrick : public CObjectVisitor {
public:
    explicit CFindReferencesToBrick(CBrickBase* target) : m_Target(target) {}

    void Begin(CObject* object) override;
    void End(CObject* object) override;

    const std::vector<CBrickBase*>& GetOwners() const { return m_Owners; }
    const std::vector<CScriptReferenceToTarget*>& GetReferences() const { return m_References; }

private:
    std::vector<CBrickBase*> m_Owners;
    std::vector<CScriptReferenceToTarget*> m_References;
    CBrickBase* m_Target = nullptr;
    CBrickBase* m_CurrentOwner = nullptr;
};

// Whether a brick name is in use in the round the group is pasted into (compared without regard to case; with
// stripReserved the characters names may not hold are ignored on both sides).
using CBrickNameTakenQuery = std::function<bool(const CJString& name, bool stripReserved)>;

// The name a pasted brick called `name` takes: its trailing number counted up, or a blank and 2, 3... appended,
// skipping names of the group and of the round; the bare base once the counter would pass 9998.
CJString MakePastedBrickName(const CJString& name, const CSelectedObjects& group, const CBrickNameTakenQuery& taken);

// Renames each brick of the group whose name is taken in the round and that something inside the group refers to,
// together with those references, so that the pasted copy works on its own bricks. Returns how many names changed.
int AdjustPastedBrickNames(CSelectedObjects& group, const CBrickNameTakenQuery& taken);
