// The rotate-and-scale handle options' properties and their lookup.
#include "game/editor/RotateAndScaleToolOptions.h"

#include "engine/frames/SequenceList.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/JStringProperty.h"
#include "engine/object/ListProperty.h"
#include "engine/object/PObjectProperty.h"
#include "game/hud/GeneralObjectArray.h"

namespace {

// Registers the properties of one handle entry. The three cursor and picture fields are indices
// into the engine's sequence list, so the editor offers them as a choice from that list. The tool
// tip is free text.
void RegisterHandleOptions() {
    using C = CRotateAndScaleToolHandleOptions;
    CClassInfo* info = C::SGetClassInfo();
    CVirtualArray* sequences = &GetSequenceList();
    info->AddProperty(new CListProperty("Image", PROPERTY_MEMBER(C, m_Image), sequences));
    info->AddProperty(new CListProperty("Can Drag Cursor", PROPERTY_MEMBER(C, m_CanDragCursor), sequences));
    info->AddProperty(new CListProperty("Dragging Cursor", PROPERTY_MEMBER(C, m_DraggingCursor), sequences));
    info->AddProperty(new CJStringProperty("Tool Tip", PROPERTY_MEMBER(C, m_ToolTip)));
}

// Registers "Handle List", an array of object pointers of the handle options class. The tool
// indexes it by handle code.
void RegisterToolOptions() {
    using C = CRotateAndScaleToolOptions;
    CClassInfo* info = C::SGetClassInfo();
    CClassInfo* handle = CRotateAndScaleToolHandleOptions::SGetClassInfo();
    info->AddProperty(new CPropertyArrayProperty(
        "Handle List", PROPERTY_ARRAY_MEMBER(C, m_HandleOptions), false,
        new CPObjectProperty("Handle", 0, sizeof(CObject*), 0, handle, kPropertyNormal, handle), kPropertyNormal,
        nullptr));
}

} // namespace

// Each class's registration function runs through its class info, so the properties above exist
// before any instance constructs its members from them.
IMPLEMENT_CLASS_INFO(CRotateAndScaleToolHandleOptions, CObject::SGetClassInfo(), 1.0f, false, RegisterHandleOptions);
IMPLEMENT_CLASS_INFO(CRotateAndScaleToolOptions, CObject::SGetClassInfo(), 1.0f, false, RegisterToolOptions);

// Builds the members named by the registered properties. The destructor tears down the same set
// through DestroyPropertyMembers.
CRotateAndScaleToolHandleOptions::CRotateAndScaleToolHandleOptions() {
    ConstructPropertyMembers(SGetClassInfo());
}

CRotateAndScaleToolHandleOptions::~CRotateAndScaleToolHandleOptions() {
    DestroyPropertyMembers(SGetClassInfo());
}

CRotateAndScaleToolOptions::CRotateAndScaleToolOptions() {
    ConstructPropertyMembers(SGetClassInfo());
}

CRotateAndScaleToolOptions::~CRotateAndScaleToolOptions() {
    DestroyPropertyMembers(SGetClassInfo());
}

// Bounds-checks the code against the list's length. For example, a list of 8 entries gives null
// for codes 8 and 9 and for any negative code.
CRotateAndScaleToolHandleOptions* CRotateAndScaleToolOptions::GetHandle(int code) const {
    return code >= 0 && code < m_HandleOptions.GetCount() ? m_HandleOptions.m_Data[code] : nullptr;
}

namespace {
const char kOptionsName[] = "Rotate And Scale Tool Options";
}

CRotateAndScaleToolOptions* GetRotateAndScaleToolOptions() {
    // A function-local static, so the name is resolved on the first call only, and every later
    // call reuses that reference.
    static CGeneralObjectReference s_Options(kOptionsName);
    return s_Options.GetAs<CRotateAndScaleToolOptions>();
}

// Searches the general object array by name on every call and takes no cached reference. It can
// therefore be asked before GetRotateAndScaleToolOptions is ever called.
bool HasRotateAndScaleToolOptions() {
    return GetGeneralObjectArray().Find(kOptionsName) >= 0;
}
