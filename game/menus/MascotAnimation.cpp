// The mascot animation classes' and the mascot options' properties in file order.
#include "game/menus/MascotAnimation.h"

#include "engine/app/Audio.h"
#include "engine/frames/SequenceList.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/ListProperty.h"
#include "engine/object/NumericProperties.h"
#include "engine/object/PointProperty.h"
#include "game/menus/Mascot.h"
#include "game/play/GeneralObjectArray.h"

namespace {

// The factor between the radians that are stored and the degrees that are edited.
const CMultipleFormula<float> kDegreesFormula(57.29578f);

// Takes the three values from PROPERTY_MEMBER, followed by the default value in the given units.
void AddFloat(CClassInfo* info, const char* name, const char* units, size_t offset, size_t size, size_t ignored,
              float value) {
    info->AddProperty(
        new CFloatProperty(name, units, offset, size, ignored, kPropertyNormal, value, nullptr, 0.0f, 0.0f, 0.1));
}

// An angle kept in radians and edited in degrees.
CFloatProperty* MakeAngle(const char* name, size_t offset, size_t size, size_t ignored) {
    // Angles default to 0 radians.
    auto* angle =
        new CFloatProperty(name, "Degrees", offset, size, ignored, kPropertyNormal, 0.0f, nullptr, 0.0f, 0.0f, 1.0);
    // Every angle shares the one namespace-scope formula, which lives for the whole program, so
    // the pointer held by each property stays valid.
    angle->SetFormula(&kDegreesFormula);
    return angle;
}

// The three sequences index the sequence list, and the sound indexes the audio array.
void RegisterSimple() {
    using C = CMascotAnimationSimple;
    CClassInfo* info = C::SGetClassInfo();
    CVirtualArray* sequences = &GetSequenceList();
    info->AddProperty(new CListProperty("Main Sequence", PROPERTY_MEMBER(C, m_MainSequence), sequences));
    info->AddProperty(new CListProperty("Shadow Sequence", PROPERTY_MEMBER(C, m_ShadowSequence), sequences));
    info->AddProperty(new CListProperty("Background Sequence", PROPERTY_MEMBER(C, m_BackgroundSequence), sequences));
    info->AddProperty(new CListProperty("Sound", PROPERTY_MEMBER(C, m_Sound), &GetAudioArray()));
    info->GetLastProperty()->SetOldName("Sound Index");
}

void RegisterIdle() {
    using C = CMascotAnimationIdle;
    CClassInfo* info = C::SGetClassInfo();
    // The fidget delay defaults to 4 seconds, and the spread around it defaults to 2 seconds.
    AddFloat(info, "Fidget Delay", "seconds", PROPERTY_MEMBER(C, m_FidgetDelay), 4.0f);
    AddFloat(info, "Fidget Delay Plus Or Minus", "seconds", PROPERTY_MEMBER(C, m_FidgetDelayPlusOrMinus), 2.0f);
}

void RegisterTrackBall() {
    using C = CMascotAnimationTrackBall;
    CClassInfo* info = C::SGetClassInfo();
    // The tracking range is stored in radians. A stored 0.5 is therefore shown as about 28.6
    // degrees.
    CFloatProperty* minimum = MakeAngle("Min Ball Tracking Angle", PROPERTY_MEMBER(C, m_MinBallTrackingAngle));
    minimum->SetDescription("rad");
    info->AddProperty(minimum);
    info->AddProperty(MakeAngle("Max Ball Tracking Angle", PROPERTY_MEMBER(C, m_MaxBallTrackingAngle)));
    // Max Loops Per Second and Initial Fraction Into Animation default to 4 and 0.5, and are given
    // no units.
    AddFloat(info, "Max Loops Per Second", nullptr, PROPERTY_MEMBER(C, m_MaxLoopsPerSecond), 4.0f);
    AddFloat(info, "Initial Fraction Into Animation", nullptr, PROPERTY_MEMBER(C, m_InitialFractionIntoAnimation),
             0.5f);
}

// Each element of the group is an index into the mascot animation list itself, so a group names
// its alternatives by their position in that list.
void RegisterGroup() {
    using C = CMascotAnimationGroup;
    C::SGetClassInfo()->AddProperty(new CPropertyArrayProperty(
        "Animations", PROPERTY_ARRAY_MEMBER(C, m_Animations), false,
        new CListProperty("Animation", 0, sizeof(int32_t), 0, &GetMascotAnimationArray()), kPropertyNormal, nullptr));
}

// Both animation entries index the mascot animation list and default to item 0.
void RegisterMascotOptions() {
    using C = CMascotOptions;
    CClassInfo* info = C::SGetClassInfo();
    info->AddProperty(
        new CPointProperty("Mascot Postion", PROPERTY_MEMBER(C, m_MascotPostion), kPropertyNormal, 0, 0, nullptr));
    info->AddProperty(new CListProperty("Track Ball Animation", PROPERTY_MEMBER(C, m_TrackBallAnimation),
                                        &GetMascotAnimationArray()));
    info->AddProperty(
        new CListProperty("Idle Animation", PROPERTY_MEMBER(C, m_IdleAnimation), &GetMascotAnimationArray()));
}

} // namespace

// The base class registers no properties of its own, so its constructor and destructor below are
// defaulted and do no property construction or teardown.
IMPLEMENT_CLASS_INFO(CMascotAnimation, CObject::SGetClassInfo(), 0.0f, true, nullptr);
// Simple and Group name the base class as their parent, while Idle and TrackBall name Simple as
// theirs. Each registration function therefore adds only its own class's entries.
IMPLEMENT_CLASS_INFO(CMascotAnimationSimple, CMascotAnimation::SGetClassInfo(), 0.0f, false, RegisterSimple);
IMPLEMENT_CLASS_INFO(CMascotAnimationIdle, CMascotAnimationSimple::SGetClassInfo(), 0.0f, false, RegisterIdle);
IMPLEMENT_CLASS_INFO(CMascotAnimationTrackBall, CMascotAnimationSimple::SGetClassInfo(), 0.0f, false,
                     RegisterTrackBall);
IMPLEMENT_CLASS_INFO(CMascotAnimationGroup, CMascotAnimation::SGetClassInfo(), 0.0f, false, RegisterGroup);
IMPLEMENT_CLASS_INFO(CMascotOptions, CObject::SGetClassInfo(), 0.0f, false, RegisterMascotOptions);

CMascotAnimation::CMascotAnimation() = default;
CMascotAnimation::~CMascotAnimation() = default;

// Each class builds the members registered in its own class info, and its destructor tears down
// that same set.
CMascotAnimationSimple::CMascotAnimationSimple() {
    ConstructPropertyMembers(SGetClassInfo());
}

CMascotAnimationSimple::~CMascotAnimationSimple() {
    DestroyPropertyMembers(SGetClassInfo());
}

CMascotAnimationIdle::CMascotAnimationIdle() {
    ConstructPropertyMembers(SGetClassInfo());
}

CMascotAnimationIdle::~CMascotAnimationIdle() {
    DestroyPropertyMembers(SGetClassInfo());
}

CMascotAnimationTrackBall::CMascotAnimationTrackBall() {
    ConstructPropertyMembers(SGetClassInfo());
}

CMascotAnimationTrackBall::~CMascotAnimationTrackBall() {
    DestroyPropertyMembers(SGetClassInfo());
}

CMascotAnimationGroup::CMascotAnimationGroup() {
    ConstructPropertyMembers(SGetClassInfo());
}

CMascotAnimationGroup::~CMascotAnimationGroup() {
    DestroyPropertyMembers(SGetClassInfo());
}

CMascotOptions::CMascotOptions() {
    ConstructPropertyMembers(SGetClassInfo());
}

CMascotOptions::~CMascotOptions() {
    DestroyPropertyMembers(SGetClassInfo());
}

// The local is static, so the name lookup runs only on the first call, and later calls reuse the
// reference.
CMascotOptions* GetMascotOptions() {
    static CGeneralObjectReference s_Options("Mascot Options");
    return s_Options.GetAs<CMascotOptions>();
}
