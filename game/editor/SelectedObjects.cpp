// The selection classes' properties and the operations that keep the live selection's records apart from the
// round's objects.
#include "game/editor/SelectedObjects.h"

#include "engine/object/ClassInfo.h"
#include "engine/object/ListProperty.h"
#include "engine/object/MathTables.h"
#include "engine/object/NumericProperties.h"
#include "engine/object/PObjectProperty.h"
#include "engine/object/VirtualArray.h"
#include "game/bricks/BrickBase.h"
#include "game/bricks/BrickLayout.h"
#include "game/scenery/Decoration.h"

namespace {

// Rows of layer value and display name for the editor's layer list. The names are what the "Layer
// Object Is On" property's default "Brick Layer" must match.
const CCodeTableRow kLayerRows[] = {{kBackgroundLayer, "Background Layer", nullptr},
                                    {kBrickLayer, "Brick Layer", nullptr},
                                    {kCanvasArtLayer, "Canvas Art Layer", nullptr},
                                    {0, nullptr, nullptr}};

// The layer property's default is given by row name, so renaming the brick row in kLayerRows also
// means changing the default text here.
void RegisterSelectedObjectInfo() {
    using C = CSelectedObjectInfo;
    CClassInfo* info = C::SGetClassInfo();
    info->AddProperty(new CPObjectProperty("Selected Object", PROPERTY_MEMBER(C, m_pSelectedObject),
                                           CObject::SGetClassInfo(), kPropertyNormal, nullptr));
    info->AddProperty(new CListProperty("Layer Object Is On", PROPERTY_MEMBER(C, m_Layer), &GetEditorLayerList(),
                                        kPropertyNormal, "Brick Layer"));
}

template <class Owner, class Element>
void RegisterArray(const char* name, const char* elementName, size_t countOffset, size_t capacityOffset,
                   size_t dataOffset, size_t memberOffset, size_t memberSize, const char* memberName) {
    CClassInfo* info = Owner::SGetClassInfo();
    CClassInfo* element = Element::SGetClassInfo();
    info->AddProperty(new CPropertyArrayProperty(
        name, countOffset, sizeof(int32_t), 0, capacityOffset, sizeof(int32_t), 0, dataOffset, sizeof(void*), 0,
        memberOffset, memberSize, memberOffset, memberName, false,
        new CPObjectProperty(elementName, 0, sizeof(CObject*), 0, element, kPropertyNormal, nullptr), kPropertyNormal,
        nullptr));
}

// The array is registered under the name "Objects", and AddObject, RemoveObject and ClearBorrowed
// find it again by that name through ArrayProperty. Renaming it here means renaming it in each of
// them.
void RegisterSelectedObjects() {
    using C = CSelectedObjects;
    CClassInfo* info = C::SGetClassInfo();
    CClassInfo* element = CSelectedObjectInfo::SGetClassInfo();
    // Each element is an object pointer at offset 0 of its slot, typed as CSelectedObjectInfo.
    info->AddProperty(new CPropertyArrayProperty(
        "Objects", PROPERTY_ARRAY_MEMBER(C, m_pSelectedObjectsArray), true,
        new CPObjectProperty("Object", 0, sizeof(CObject*), 0, element, kPropertyNormal, nullptr), kPropertyNormal,
        nullptr));
}

// "Bricks" is the name Append and Empty look up. The element type is CBrickBase, so only bricks
// fit this array.
void RegisterSelectedBricks() {
    using C = CSelectedBricks;
    CClassInfo* info = C::SGetClassInfo();
    CClassInfo* element = CBrickBase::SGetClassInfo();
    info->AddProperty(new CPropertyArrayProperty(
        "Bricks", PROPERTY_ARRAY_MEMBER(C, m_pSelectedBrickArray), true,
        new CPObjectProperty("Brick", 0, sizeof(CObject*), 0, element, kPropertyNormal, nullptr), kPropertyNormal,
        nullptr));
}

// Decorations are typed by CDecoration's class info. No code in this file looks the array up by
// name.
void RegisterSelectedDecorations() {
    using C = CSelectedDecorations;
    CClassInfo* info = C::SGetClassInfo();
    CClassInfo* element = CDecoration::SGetClassInfo();
    info->AddProperty(new CPropertyArrayProperty(
        "Decorations", PROPERTY_ARRAY_MEMBER(C, m_pSelectedDecorationArray), true,
        new CPObjectProperty("Decoration", 0, sizeof(CObject*), 0, element, kPropertyNormal, nullptr), kPropertyNormal,
        nullptr));
}

// The name must belong to an array property of that class, because the cast does not check what
// FindProperty returned.
const CPropertyArrayProperty* ArrayProperty(CClassInfo* info, const char* name) {
    return static_cast<const CPropertyArrayProperty*>(info->FindProperty(name));
}

} // namespace

// Each selection class hangs under CObject's class info, and its register function adds the
// properties listed above.
IMPLEMENT_CLASS_INFO(CSelectedObjectInfo, CObject::SGetClassInfo(), 1.0f, false, RegisterSelectedObjectInfo);
IMPLEMENT_CLASS_INFO(CSelectedObjects, CObject::SGetClassInfo(), 1.0f, false, RegisterSelectedObjects);
IMPLEMENT_CLASS_INFO(CSelectedBricks, CObject::SGetClassInfo(), 1.0f, false, RegisterSelectedBricks);
IMPLEMENT_CLASS_INFO(CSelectedDecorations, CObject::SGetClassInfo(), 1.0f, false, RegisterSelectedDecorations);

// The list is built from kLayerRows on the first call. After that, every caller shares it,
// including the layer property registered for CSelectedObjectInfo.
CCodeTableList& GetEditorLayerList() {
    static CCodeTableList s_List(kLayerRows);
    return s_List;
}

CSelectedObjectInfo::CSelectedObjectInfo() {
    ConstructPropertyMembers(SGetClassInfo());
}

CSelectedObjectInfo::~CSelectedObjectInfo() {
    DestroyPropertyMembers(SGetClassInfo());
}

CSelectedObjects::CSelectedObjects() {
    ConstructPropertyMembers(SGetClassInfo());
}

CSelectedObjects::~CSelectedObjects() {
    DestroyPropertyMembers(SGetClassInfo());
}

// Example: three records whose first object describes itself as "Brick" give "3 Objects:
// Brick...". One record gives just "Brick". A null first object still leaves the count prefix and
// the "...".
void CSelectedObjects::Describe(CJString& out, const char* word) const {
    if (IsEmpty()) {
        CObject::Describe(out, word);
        return;
    }
    out.Empty();
    if (GetCount() > 1) {
        out.AppendInt(GetCount());
        out += " Objects: ";
    }
    if (CObject* first = GetObjectAt(0)) {
        CJString description;
        first->Describe(description, word);
        out += description;
    }
    if (GetCount() > 1)
        out += "...";
}

void CSelectedObjects::AddObject(int32_t layer, CObject* object) {
    auto* info = new CSelectedObjectInfo;
    // Defaults go in first so that they cannot overwrite the layer and object set just after.
    info->SetDefaults();
    info->m_Layer = layer;
    info->m_pSelectedObject = object;
    *static_cast<CSelectedObjectInfo**>(ArrayProperty(SGetClassInfo(), "Objects")->AppendElement(this)) = info;
}

void CSelectedObjects::RemoveObject(CObject* object) {
    for (int32_t i = 0; i < GetCount(); ++i) {
        CSelectedObjectInfo* info = GetInfo(i);
        if (info == nullptr || info->m_pSelectedObject != object)
            continue;
        // The pointer is nulled before the record goes, so shrinking the array cannot take the
        // round's object with it. Only the first matching record is dropped.
        info->m_pSelectedObject = nullptr;
        // The count drops by one at position i, the record's own slot.
        ArrayProperty(SGetClassInfo(), "Objects")->SetCount(this, GetCount() - 1, i);
        return;
    }
}

void CSelectedObjects::ClearBorrowed() {
    // Every record is first cut loose from its object, and only then is the count set to zero.
    for (CSelectedObjectInfo* info : m_pSelectedObjectsArray)
        if (info != nullptr)
            info->m_pSelectedObject = nullptr;
    ArrayProperty(SGetClassInfo(), "Objects")->SetCount(this, 0);
}

// Unlike GetInfo, this checks the index, giving null for an index outside 0..count-1 or for a null
// record.
CObject* CSelectedObjects::GetObjectAt(int32_t index) const {
    if (index < 0 || index >= GetCount())
        return nullptr;
    CSelectedObjectInfo* info = GetInfo(index);
    return info != nullptr ? info->m_pSelectedObject : nullptr;
}

bool CSelectedObjects::Contains(const CObject* object) const {
    // A null object is never reported as contained, even when some record holds a null pointer.
    if (object == nullptr)
        return false;
    for (const CSelectedObjectInfo* info : m_pSelectedObjectsArray)
        if (info != nullptr && info->m_pSelectedObject == object)
            return true;
    return false;
}

CSelectedBricks::CSelectedBricks() {
    ConstructPropertyMembers(SGetClassInfo());
}

CSelectedBricks::~CSelectedBricks() {
    // A list that does not own its bricks nulls them through Empty before the members are
    // destroyed, so the bricks outlive the list.
    if (!m_OwnsElements)
        Empty();
    DestroyPropertyMembers(SGetClassInfo());
}

// No duplicate check is made. Whether the brick is later deleted with the list follows
// m_OwnsElements.
void CSelectedBricks::Append(CBrickBase* brick) {
    *static_cast<CBrickBase**>(ArrayProperty(SGetClassInfo(), "Bricks")->AppendElement(this)) = brick;
}

void CSelectedBricks::Empty() {
    // An owning list leaves its pointers in place for SetCount to deal with; a borrowing one nulls
    // them first.
    if (!m_OwnsElements)
        for (CBrickBase*& brick : m_pSelectedBrickArray)
            brick = nullptr;
    ArrayProperty(SGetClassInfo(), "Bricks")->SetCount(this, 0);
}

CSelectedDecorations::CSelectedDecorations() {
    ConstructPropertyMembers(SGetClassInfo());
}

CSelectedDecorations::~CSelectedDecorations() {
    DestroyPropertyMembers(SGetClassInfo());
}

// Squared distances are compared and only the best is square-rooted at the end. Example: another
// brick offset by (3, 4) gives 25, so the result is 5.
float GetDistanceToNearestBrick(const CBrickBase* brick) {
    // As a squared distance this cap means bricks farther than about 3162.3 units never count as
    // nearest. With no round, no brick, or no other visible brick, the result is that cap.
    float best = 9999999.0f;
    CBrickLayoutServices& services = GetBrickLayoutServices();
    // The round comes through a service hook that may be unset; then there is no round to search.
    CBrickLayout* round = services.m_GetCurrentRound != nullptr ? services.m_GetCurrentRound() : nullptr;
    if (round != nullptr && brick != nullptr) {
        for (int i = 0; i < round->GetBrickCount(); ++i) {
            const CBrickBase* other = round->GetBrick(i);
            // The brick itself is skipped by pointer identity, along with empty slots and bricks
            // hidden in the editor.
            if (other == nullptr || other == brick || other->m_EditorHidden)
                continue;
            const float dx = other->m_Position.x - brick->m_Position.x;
            const float dy = other->m_Position.y - brick->m_Position.y;
            const float squared = dx * dx + dy * dy;
            if (squared < best)
                best = squared;
        }
    }
    return FastSqrt(best);
}
