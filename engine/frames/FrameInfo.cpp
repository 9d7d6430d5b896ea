// Class descriptions of the sequence cache's frame information.
#include "engine/frames/FrameInfo.h"

#include "engine/object/ClassInfo.h"
#include "engine/object/NumericProperties.h"
#include "engine/object/PObjectProperty.h"

namespace {

// Each property ties a name to a member. The constructors and destructors pass the same class info
// to ConstructPropertyMembers and DestroyPropertyMembers. The four rectangle fields are long
// properties and the two offsets are int properties.
void RegisterFrameInfo() {
    CClassInfo* info = CFrameInfo::SGetClassInfo();
    info->AddProperty(
        new CLongProperty("Left", PROPERTY_MEMBER(CFrameInfo, m_Left), kPropertyNormal, 0, nullptr, 0, 0));
    info->AddProperty(new CLongProperty("Top", PROPERTY_MEMBER(CFrameInfo, m_Top), kPropertyNormal, 0, nullptr, 0, 0));
    info->AddProperty(
        new CLongProperty("Right", PROPERTY_MEMBER(CFrameInfo, m_Right), kPropertyNormal, 0, nullptr, 0, 0));
    info->AddProperty(
        new CLongProperty("Bottom", PROPERTY_MEMBER(CFrameInfo, m_Bottom), kPropertyNormal, 0, nullptr, 0, 0));
    info->AddProperty(new CIntProperty("UpperLeftXOffset", PROPERTY_MEMBER(CFrameInfo, m_UpperLeftXOffset),
                                       kPropertyNormal, 0, nullptr, 0, 0));
    info->AddProperty(new CIntProperty("UpperLeftYOffset", PROPERTY_MEMBER(CFrameInfo, m_UpperLeftYOffset),
                                       kPropertyNormal, 0, nullptr, 0, 0));
}

void RegisterSequenceFrameInfoList() {
    CClassInfo* info = CSequenceFrameInfoList::SGetClassInfo();
    info->AddProperty(new CBoolProperty("WasRLE", PROPERTY_MEMBER(CSequenceFrameInfoList, m_WasRLE), kPropertyNormal,
                                        false, nullptr));
    // Flags and BlitType accept the full unsigned 32-bit range, 0 to 0xFFFFFFFF.
    info->AddProperty(new CUintProperty("Flags", PROPERTY_MEMBER(CSequenceFrameInfoList, m_Flags), kPropertyNormal, 0,
                                        nullptr, 0, 0xFFFFFFFFu));
    info->AddProperty(new CUintProperty("BlitType", PROPERTY_MEMBER(CSequenceFrameInfoList, m_BlitType),
                                        kPropertyNormal, 0, nullptr, 0, 0xFFFFFFFFu));
    info->AddProperty(new CFloatProperty("FPS", PROPERTY_MEMBER(CSequenceFrameInfoList, m_FPS), kPropertyNormal, 0.0f,
                                         nullptr, 0.0f, 0.0f, 0.0));
    // The array's elements are object-pointer properties the size of a CFrameInfo pointer, each
    // bound to CFrameInfo's class info.
    info->AddProperty(new CPropertyArrayProperty(
        "Frame Infos", PROPERTY_ARRAY_MEMBER(CSequenceFrameInfoList, m_ChildList), false,
        new CPObjectProperty("Frame Info", 0, sizeof(CFrameInfo*), 0, CFrameInfo::SGetClassInfo()), kPropertyNormal,
        nullptr));
}

} // namespace

IMPLEMENT_CLASS_INFO(CFrameInfo, CObject::SGetClassInfo(), 3.0f, false, RegisterFrameInfo);
IMPLEMENT_CLASS_INFO(CSequenceFrameInfoList, CObject::SGetClassInfo(), 2.0f, false, RegisterSequenceFrameInfoList);

CFrameInfo::CFrameInfo() {
    ConstructPropertyMembers(SGetClassInfo());
}

CFrameInfo::~CFrameInfo() {
    DestroyPropertyMembers(SGetClassInfo());
}

CSequenceFrameInfoList::CSequenceFrameInfoList() {
    ConstructPropertyMembers(SGetClassInfo());
}

CSequenceFrameInfoList::~CSequenceFrameInfoList() {
    DestroyPropertyMembers(SGetClassInfo());
}

// The lookup is by the name "Frame Infos", so it must match the registration exactly.
// AppendElement adds a slot for this object and returns it. The pointer, possibly null, is then
// stored there.
void CSequenceFrameInfoList::Append(CFrameInfo* info) {
    auto* property = static_cast<CPropertyArrayProperty*>(SGetClassInfo()->FindProperty("Frame Infos"));
    void* element = property->AppendElement(this);
    *static_cast<CFrameInfo**>(element) = info;
}
