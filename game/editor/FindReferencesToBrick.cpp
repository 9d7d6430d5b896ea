// The search for script references to a brick and the renaming of a pasted group's bricks that it serves.
#include "game/editor/FindReferencesToBrick.h"

#include "game/bricks/BrickBase.h"
#include "game/editor/SelectedObjects.h"
#include "game/script/ScriptReferenceToTarget.h"

#include <algorithm>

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

bool GroupHasName(const CSelectedObjects& group, const CJString& candidate) {
    const CJString wanted = StrippedName(candidate);
    for (int32_t i = 0; i < group.GetCount(); ++i) {
        CObject* object = group.GetObjectAt(i);
        if (object != nullptr && object->IsKindOf(CBrickBase::SGetClassInfo()) &&
            StrippedName(static_cast<CBrickBase*>(object)->m_Name).CompareNoCase(wanted) == 0)
            return true;
    }
    return false;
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

CJString MakePastedBrickName(const CJString& name, const CSelectedObjects& group, const CBrickNameTakenQuery& taken) {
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
        if (!GroupHasName(group, candidate) && !taken(candidate, true))
            return candidate;
    }
    return base;
}

int AdjustPastedBrickNames(CSelectedObjects& group, const CBrickNameTakenQuery& taken) {
    int renamed = 0;
    for (int32_t i = 0; i < group.GetCount(); ++i) {
        CObject* object = group.GetObjectAt(i);
        if (object == nullptr || !object->IsKindOf(CBrickBase::SGetClassInfo()))
            continue;
        auto* brick = static_cast<CBrickBase*>(object);
        if (brick->m_Name.IsEmpty() || !taken(brick->m_Name, false))
            continue;
        CFindReferencesToBrick search(brick);
        group.Accept(search);
        if (search.GetReferences().empty())
            continue;
        const CJString oldName(brick->m_Name);
        const CJString newName = MakePastedBrickName(oldName, group, taken);
        for (int32_t j = 0; j < group.GetCount(); ++j) {
            CObject* other = group.GetObjectAt(j);
            if (other != nullptr && other->IsKindOf(CBrickBase::SGetClassInfo()) &&
                static_cast<CBrickBase*>(other)->m_Name.CompareNoCase(oldName) == 0) {
                static_cast<CBrickBase*>(other)->m_Name = newName;
                ++renamed;
            }
        }
        for (CScriptReferenceToTarget* reference : search.GetReferences())
            reference->m_Name = newName;
    }
    return renamed;
}
