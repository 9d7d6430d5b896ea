// A class for the object-list tests and benchmark whose files refer to other entries of one list: "Link=Name"
// remembers an entry that the notification pass loads with its references, "Fetch=Name" loads the entry
// while the file is still being read.
#pragma once

#include "engine/files/ObjectFileArray.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/NumericProperties.h"
#include "engine/object/Object.h"

class CTestLink : public CObject {
public:
    CTestLink() { ConstructPropertyMembers(SGetClassInfo()); }
    ~CTestLink() override { DestroyPropertyMembers(SGetClassInfo()); }
    static CClassInfo *SGetClassInfo();
    CClassInfo *GetClassInfo() const override;

    bool ReadProperty(const CJString &name, const CJString &value, CObjectStream &stream) override {
        if (s_List != nullptr && name.CompareNoCase("Link") == 0) {
            m_Link = s_List->Find(value);
            return true;
        }
        if (s_List != nullptr && name.CompareNoCase("Fetch") == 0) {
            s_List->GetAt(s_List->FindOrFatal(value));
            return true;
        }
        return CObject::ReadProperty(name, value, stream);
    }
    void NotifyProperties() override {
        CObject::NotifyProperties();
        if (s_List != nullptr && m_Link != -1)
            s_List->LoadWithReferences(m_Link);
    }

    // The list that names in files refer to.
    static inline CObjectArrayBase *s_List = nullptr;

    int32_t m_Value = 0;
    int m_Link = -1;
};

// Included by exactly one source file of each program.
#ifdef OBJECT_LIST_TEST_CLASSES_IMPLEMENTATION
namespace {
void RegisterTestLink() {
    CTestLink::SGetClassInfo()->AddProperty(
        new CIntProperty("Value", PROPERTY_MEMBER(CTestLink, m_Value), kPropertyNormal, 0, nullptr, 0, 0));
}
} // namespace
IMPLEMENT_CLASS_INFO(CTestLink, nullptr, 1.0f, false, RegisterTestLink);
#endif
