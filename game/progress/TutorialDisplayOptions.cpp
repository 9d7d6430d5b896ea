// The tutorial window's settings in file order, and their lookup.
#include "game/progress/TutorialDisplayOptions.h"

#include "engine/app/Audio.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/JStringProperty.h"
#include "engine/object/ListProperty.h"
#include "engine/object/NumericProperties.h"
#include "engine/shapes/FontList.h"
#include "engine/ui/SkinThemeList.h"
#include "game/hud/GeneralObjectArray.h"

namespace {

// Registers a float setting with normal flags and the given default. The three size_t parameters
// receive what PROPERTY_MEMBER expands to, because the calls pass that one macro in their place.
// The trailing arguments are the same for every float setting in this file.
void AddFloat(CClassInfo* info, const char* name, const char* units, size_t offset, size_t size, size_t ignored,
              float value) {
    info->AddProperty(
        new CFloatProperty(name, units, offset, size, ignored, kPropertyNormal, value, nullptr, 0.0f, 0.0f, 0.1));
}

// The unsigned counterpart of AddFloat, with the same three-parameter slot for PROPERTY_MEMBER and
// zeros for the trailing arguments.
void AddUint(CClassInfo* info, const char* name, size_t offset, size_t size, size_t ignored, uint32_t value) {
    info->AddProperty(new CUintProperty(name, offset, size, ignored, kPropertyNormal, value, nullptr, 0, 0));
}

// The settings are added in file order. Each default given here has to match the member
// initializer in the header, or a new object and a loaded one would start differently.
void RegisterTutorialDisplayOptions() {
    using C = CTutorialDisplayOptions;
    CClassInfo* info = C::SGetClassInfo();
    // Fetched once, because both the open and the close sound list the same audio array.
    CVirtualArray* audio = &GetAudioArray();
    info->AddProperty(new CSkinThemeListProperty("JWindow Skin Theme", PROPERTY_MEMBER(C, m_JWindowSkinTheme), false));
    info->AddProperty(new CListProperty("Title Font", PROPERTY_MEMBER(C, m_TitleFont), &GetFontList()));
    info->AddProperty(new CJStringProperty("Continue Text", PROPERTY_MEMBER(C, m_ContinueText), kPropertyNormal,
                                           "Click mouse or press any key to continue"));
    AddFloat(info, "Continue Delay", nullptr, PROPERTY_MEMBER(C, m_ContinueDelay), 1.0f);
    AddUint(info, "Maximum Text Width", PROPERTY_MEMBER(C, m_MaximumTextWidth), 500);
    AddUint(info, "Horizontal Center Position", PROPERTY_MEMBER(C, m_HorizontalCenterPosition), 300);
    AddUint(info, "Vertical Center Position", PROPERTY_MEMBER(C, m_VerticalCenterPosition), 300);
    AddFloat(info, "Fade In Time", "Seconds", PROPERTY_MEMBER(C, m_FadeInTime), 0.3f);
    info->AddProperty(new CListProperty("Open Sound", PROPERTY_MEMBER(C, m_OpenSound), audio));
    AddFloat(info, "Fade Out Time", "Seconds", PROPERTY_MEMBER(C, m_FadeOutTime), 0.3f);
    info->AddProperty(new CListProperty("Close Sound", PROPERTY_MEMBER(C, m_CloseSound), audio));
}

} // namespace

IMPLEMENT_CLASS_INFO(CTutorialDisplayOptions, CObject::SGetClassInfo(), 0.0f, false, RegisterTutorialDisplayOptions);

CTutorialDisplayOptions::CTutorialDisplayOptions() {
    // The constructor builds the registered members and the destructor destroys them, both through
    // the same class info, so the two have to stay paired.
    ConstructPropertyMembers(SGetClassInfo());
}

CTutorialDisplayOptions::~CTutorialDisplayOptions() {
    DestroyPropertyMembers(SGetClassInfo());
}

CTutorialDisplayOptions* GetTutorialDisplayOptions() {
    // Built on the first call only, so the name is looked up once and every later call goes
    // through the same reference.
    static CGeneralObjectReference s_Options("Tutorial Display Options");
    return s_Options.GetAs<CTutorialDisplayOptions>();
}
