// The help menu options' properties and their lookup.
#include "game/menus/HelpMenuOptions.h"

#include "engine/frames/FrameOverlayOptions.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/ListProperty.h"
#include "game/hud/GeneralObjectArray.h"

namespace {

// Registers the two entries that the help menu reads. The structure overlay is an index into the
// frame overlay options list. The page overlays are an array whose elements are each an index into
// that same list, so every page is stored as a list position rather than as an object.
void RegisterHelpMenuOptions() {
    using C = CHelpMenuOptions;
    CClassInfo* info = C::SGetClassInfo();
    info->AddProperty(
        new CListProperty("Structure Overlay", PROPERTY_MEMBER(C, m_StructureOverlay), &GetFrameOverlayOptionsList()));
    info->AddProperty(new CPropertyArrayProperty(
        "Page Frame Overlays List", PROPERTY_ARRAY_MEMBER(C, m_PageFrameOverlays), false,
        new CListProperty("Page Frame Overlay", 0, sizeof(int32_t), 0, &GetFrameOverlayOptionsList()), kPropertyNormal,
        nullptr));
}

} // namespace

IMPLEMENT_CLASS_INFO(CHelpMenuOptions, CObject::SGetClassInfo(), 1.0f, false, RegisterHelpMenuOptions);

CHelpMenuOptions::CHelpMenuOptions() {
    // The members that are registered as properties are built from the class info here, and torn
    // down by the matching call in the destructor below.
    ConstructPropertyMembers(SGetClassInfo());
}

CHelpMenuOptions::~CHelpMenuOptions() {
    DestroyPropertyMembers(SGetClassInfo());
}

CHelpMenuOptions* GetHelpMenuOptions() {
    // The local is static, so the name lookup happens only on the first call, and every later call
    // reuses the same reference and casts it to the options class.
    static CGeneralObjectReference s_Options("Help Menu Options");
    return s_Options.GetAs<CHelpMenuOptions>();
}
