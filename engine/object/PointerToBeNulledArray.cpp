// The registers of self-nulling pointers and the dynamic property every object keeps its register in.
#include "engine/object/PointerToBeNulledArray.h"

#include "engine/object/ClassInfo.h"
#include "engine/object/PObjectProperty.h"

IMPLEMENT_CLASS_INFO(CBasePointerToBeNulledArray, nullptr, 0.0f, true, nullptr);
IMPLEMENT_CLASS_INFO(CPointerToBeNulledArray, CBasePointerToBeNulledArray::SGetClassInfo(), 0.0f, false, nullptr);

namespace {

// Registered with the library's start-up, and on first use by any pointer that runs before it.
const CStartupCall s_RegisterPointerProperty([](CStartupCall*) { GetPointerToBeNulledProperty(); });

} // namespace

CBasePointerToBeNulledArray::~CBasePointerToBeNulledArray() {
    for (size_t i = m_Pointers.GetCount(); i-- > 0;)
        m_Pointers[i]->SetToNull();
    m_Pointers.RemoveAll();
    m_Pointers.FreeStorage();
}

void CBasePointerToBeNulledArray::Remove(CGenericPointerToBeNulled* pointer) {
    for (size_t i = 0; i < m_Pointers.GetCount(); ++i) {
        if (m_Pointers[i] == pointer) {
            m_Pointers.RemoveAt(i);
            return;
        }
    }
}

CPObjectProperty* GetPointerToBeNulledProperty() {
    static CPObjectProperty* s_Property = [] {
        // The value lives at the start of its dynamic value block.
        auto* property = new CPObjectProperty("PointerToBeNulledArray", 0, sizeof(CObject*), 0,
                                              CPointerToBeNulledArray::SGetClassInfo(), kPropertyDebug);
        property->RegisterOn(CObject::SGetClassInfo(), 0);
        return property;
    }();
    return s_Property;
}

CBasePointerToBeNulledArray* FindPointerToBeNulledArray(const CObject* target) {
    return static_cast<CBasePointerToBeNulledArray*>(GetPointerToBeNulledProperty()->GetDynamicObject(target));
}

CPointerToBeNulledArray* GetOrCreatePointerToBeNulledArray(CObject* target) {
    CPObjectProperty* property = GetPointerToBeNulledProperty();
    if (CObject* existing = property->GetDynamicObject(target))
        return static_cast<CPointerToBeNulledArray*>(existing);
    auto* pointers = new CPointerToBeNulledArray();
    property->SetDynamicObject(target, pointers);
    return pointers;
}
