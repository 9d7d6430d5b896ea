// The achievement announcement's settings and their lookup.
#include "game/progress/AchievementDisplayOptions.h"

#include "engine/app/Audio.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/JStringProperty.h"
#include "engine/object/ListProperty.h"
#include "game/hud/GeneralObjectArray.h"

namespace {

// Both settings are editable properties; the sound is stored as an index into the audio list,
// which the list property offers as its choices.
void RegisterAchievementDisplayOptions() {
    using C = CAchievementDisplayOptions;
    CClassInfo* info = C::SGetClassInfo();
    info->AddProperty(new CJStringProperty("Just Earned Text", PROPERTY_MEMBER(C, m_JustEarnedText)));
    info->AddProperty(new CListProperty("Just Earned Sound", PROPERTY_MEMBER(C, m_JustEarnedSound), &GetAudioArray()));
}

} // namespace

IMPLEMENT_CLASS_INFO(CAchievementDisplayOptions, CObject::SGetClassInfo(), 1.0f, false,
                     RegisterAchievementDisplayOptions);

CAchievementDisplayOptions::CAchievementDisplayOptions() {
    // Paired with DestroyPropertyMembers in the destructor; both walk this class's registered
    // properties.
    ConstructPropertyMembers(SGetClassInfo());
}

CAchievementDisplayOptions::~CAchievementDisplayOptions() {
    DestroyPropertyMembers(SGetClassInfo());
}

CAchievementDisplayOptions* GetAchievementDisplayOptions() {
    // The static reference is built on the first call only, so the name is resolved once and every
    // later call reuses that lookup.
    static CGeneralObjectReference s_Options("Achievement Display Options");
    return s_Options.GetAs<CAchievementDisplayOptions>();
}
