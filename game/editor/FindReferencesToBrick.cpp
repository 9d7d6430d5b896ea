// The search for script references to a brick and the renaming of a pasted group's bricks that it serves.
#include "game/editor/FindReferencesToBrick.h"

#include "game/bricks/BrickBase.h"
#include "game/editor/SelectedObjects.h"
#include "game/script/ScriptReferenceToTarget.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace {

template <typename T> void AppendOnce(std::vector<T*>& list, T* item) {
    if (std::find(list.begin(), list.end(), item) == list.end())
        list.push_back(item);
}

CJString StrippedName(const CJString& name) {
    CJString stripped(name);
    stripped.StripReservedChars();
    return stripped;
}

// The group's brick names as the new-name search compares them: without the reserved characters and case.
using CGroupNames = std::unordered_set<std::string>;

std::string StrippedKey(const CJString& name) {
    CJString key = StrippedName(name);
    key.MakeLower();
    return std::string(key.GetText());
}

CGroupNames CollectGroupNames(const CSelectedObjects& group) {
    CGroupNames names;
    for (int32_t i = 0; i < group.GetCount(); ++i) {
        CObject* object = group.GetObjectAt(i);
        if (object != nullptr && object->IsKindOf(CBrickBase::SGetClassInfo()))
            names.insert(StrippedKey(static_cast<CBrickBase*>(object)->m_Name));
    }
    return names;
}

bool IsDecimalDigit(unsigned int c) {
    return c >= '0' && c <= '9';
}

} // namespace

void CFindReferencesToBrick::Begin(CObject* object) {
    if (object == nullptr)
        return;
    if (object->IsKindOf(CScriptReferenceToTarget::SGetClassInfo())) {
        auto* reference = static_cast<CScriptReferenceToTarget*>(object);
        if (m_CurrentOwner != nullptr && m_Target != nullptr && reference->IsTarget(m_Target)) {
            AppendOnce(m_Owners, m_CurrentOwner);
            AppendOnce(m_References, reference);
        }
        return;
    }
    if (m_CurrentOwner == nullptr && object->IsKindOf(CBrickBase::SGetClassInfo()))
        m_CurrentOwner = static_cast<CBrickBase*>(object);
}

void CFindReferencesToBrick::End(CObject* object) {
    if (object != nullptr && object == m_CurrentOwner)
        m_CurrentOwner = nullptr;
}

namespace {

CJString MakeNameAvoiding(const CJString& name, const CGroupNames& groupNames, const CBrickNameTakenQuery& taken) {
    int digits = 0;
    const int length = name.GetLength();
    while (digits < length && IsDecimalDigit(name.GetAt(length - 1 - digits)))
        ++digits;
    CJString base;
    int64_t counter = 2;
    if (digits > 0) {
        base = name.Left(length - digits);
        // A run of digits too long for a counter starts past the last one tried, which leaves the bare base.
        const CJString number = name.Mid(length - digits);
        counter = digits > 9 ? 9999 : static_cast<int64_t>(number.ToInt()) + 1;
    } else {
        base = name;
        base.TrimRight();
        base += " ";
    }
    for (; counter <= 9998; ++counter) {
        CJString candidate(base);
        candidate.AppendInt(static_cast<int>(counter));
        if (groupNames.count(StrippedKey(candidate)) == 0 && !taken(candidate, true))
            return candidate;
    }
    return base;
}

} // namespace

CJString MakePastedBrickName(const CJString& name, const CSelectedObjects& group, const CBrickNameTakenQuery& taken) {
    return MakeNameAvoiding(name, CollectGroupNames(group), taken);
}

namespace {

// Every script reference inside a brick of the group, in walk order: one walk serves every brick of the group.
class CCollectBrickReferences : public CObjectVisitor {
public:
    void Begin(CObject* object) override {
        if (object == nullptr)
            return;
        if (object->IsKindOf(CScriptReferenceToTarget::SGetClassInfo())) {
            if (m_CurrentOwner != nullptr)
                m_References.push_back(static_cast<CScriptReferenceToTarget*>(object));
            return;
        }
        if (m_CurrentOwner == nullptr && object->IsKindOf(CBrickBase::SGetClassInfo()))
            m_CurrentOwner = object;
    }
    void End(CObject* object) override {
        if (object != nullptr && object == m_CurrentOwner)
            m_CurrentOwner = nullptr;
    }

    std::vector<CScriptReferenceToTarget*> m_References;

private:
    CObject* m_CurrentOwner = nullptr;
};

std::string NameKey(const CJString& name) {
    CJString lower(name);
    lower.MakeLower();
    return std::string(lower.GetText());
}

} // namespace

int AdjustPastedBrickNames(CSelectedObjects& group, const CBrickNameTakenQuery& taken) {
    // The references by the name they target, kept up to date as names change, so that each brick's turn finds
    // exactly the references a walk of the group for that brick would find.
    CCollectBrickReferences collect;
    group.Accept(collect);
    std::unordered_map<std::string, std::vector<CScriptReferenceToTarget*>> byName;
    for (CScriptReferenceToTarget* reference : collect.m_References)
        byName[NameKey(reference->m_Name)].push_back(reference);
    CGroupNames groupNames = CollectGroupNames(group);
    int renamed = 0;
    for (int32_t i = 0; i < group.GetCount(); ++i) {
        CObject* object = group.GetObjectAt(i);
        if (object == nullptr || !object->IsKindOf(CBrickBase::SGetClassInfo()))
            continue;
        auto* brick = static_cast<CBrickBase*>(object);
        if (brick->m_Name.IsEmpty() || !taken(brick->m_Name, false))
            continue;
        const auto found = byName.find(NameKey(brick->m_Name));
        if (found == byName.end() || found->second.empty())
            continue;
        const CJString oldName(brick->m_Name);
        const CJString newName = MakeNameAvoiding(oldName, groupNames, taken);
        for (int32_t j = 0; j < group.GetCount(); ++j) {
            CObject* other = group.GetObjectAt(j);
            if (other != nullptr && other->IsKindOf(CBrickBase::SGetClassInfo()) &&
                static_cast<CBrickBase*>(other)->m_Name.CompareNoCase(oldName) == 0) {
                static_cast<CBrickBase*>(other)->m_Name = newName;
                ++renamed;
            }
        }
        // The names of the group changed: the next search sees them as they are now.
        groupNames = CollectGroupNames(group);
        std::vector<CScriptReferenceToTarget*> moved = std::move(found->second);
        byName.erase(found);
        for (CScriptReferenceToTarget* reference : moved)
            reference->m_Name = newName;
        std::vector<CScriptReferenceToTarget*>& target = byName[NameKey(newName)];
        target.insert(target.end(), moved.begin(), moved.end());
    }
    return renamed;
}
