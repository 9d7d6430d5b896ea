// The mascot animation classes' and the mascot options' properties in file order.
#include "game/hud/MascotAnimation.h"

#include "engine/app/Audio.h"
#include "engine/frames/Frame.h"
#include "engine/frames/Sequence.h"
#include "engine/frames/SequenceList.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/ListProperty.h"
#include "engine/object/NumericProperties.h"
#include "engine/object/PointProperty.h"
#include "engine/object/Random.h"
#include "game/hud/GeneralObjectArray.h"
#include "game/hud/Mascot.h"

#include <cmath>

namespace {

// Multiplies stored radians by 180/π to show degrees.
const CMultipleFormula<float> kDegreesFormula(57.29578f);

// PROPERTY_MEMBER expands to the three size arguments, so each caller passes the member and then
// its default value.
void AddFloat(CClassInfo* info, const char* name, const char* units, size_t offset, size_t size, size_t ignored,
              float value) {
    info->AddProperty(
        new CFloatProperty(name, units, offset, size, ignored, kPropertyNormal, value, nullptr, 0.0f, 0.0f, 0.1));
}

// An angle kept in radians and edited in degrees.
CFloatProperty* MakeAngle(const char* name, size_t offset, size_t size, size_t ignored) {
    auto* angle =
        new CFloatProperty(name, "Degrees", offset, size, ignored, kPropertyNormal, 0.0f, nullptr, 0.0f, 0.0f, 1.0);
    // Files and memory keep radians; only the editor shows degrees through this formula.
    angle->SetFormula(&kDegreesFormula);
    return angle;
}

void RegisterSimple() {
    using C = CMascotAnimationSimple;
    CClassInfo* info = C::SGetClassInfo();
    // All three sequence properties choose from the same sequence list. Item 0 of that list reads
    // as none where OptionalSequence is used.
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
    // With these defaults a fidget comes 4 seconds plus or minus 2 seconds after idling starts, so
    // between 2 and 6 seconds.
    AddFloat(info, "Fidget Delay", "seconds", PROPERTY_MEMBER(C, m_FidgetDelay), 4.0f);
    AddFloat(info, "Fidget Delay Plus Or Minus", "seconds", PROPERTY_MEMBER(C, m_FidgetDelayPlusOrMinus), 2.0f);
}

void RegisterTrackBall() {
    using C = CMascotAnimationTrackBall;
    CClassInfo* info = C::SGetClassInfo();
    // Both tracking angles are measured like the atan2 result in TrackingFraction: radians in [0,
    // 2π) around the mascot's eye point.
    CFloatProperty* minimum = MakeAngle("Min Ball Tracking Angle", PROPERTY_MEMBER(C, m_MinBallTrackingAngle));
    minimum->SetDescription("rad");
    info->AddProperty(minimum);
    info->AddProperty(MakeAngle("Max Ball Tracking Angle", PROPERTY_MEMBER(C, m_MaxBallTrackingAngle)));
    AddFloat(info, "Max Loops Per Second", nullptr, PROPERTY_MEMBER(C, m_MaxLoopsPerSecond), 4.0f);
    AddFloat(info, "Initial Fraction Into Animation", nullptr, PROPERTY_MEMBER(C, m_InitialFractionIntoAnimation),
             0.5f);
}

void RegisterGroup() {
    using C = CMascotAnimationGroup;
    // Each entry is an index into the mascot animation list itself, so a group can name another
    // group. CMascot::PlayAnimation resolves such chains.
    C::SGetClassInfo()->AddProperty(new CPropertyArrayProperty(
        "Animations", PROPERTY_ARRAY_MEMBER(C, m_Animations), false,
        new CListProperty("Animation", 0, sizeof(int32_t), 0, &GetMascotAnimationArray()), kPropertyNormal, nullptr));
}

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

IMPLEMENT_CLASS_INFO(CMascotAnimation, CObject::SGetClassInfo(), 1.0f, true, nullptr);
IMPLEMENT_CLASS_INFO(CMascotAnimationSimple, CMascotAnimation::SGetClassInfo(), 1.0f, false, RegisterSimple);
IMPLEMENT_CLASS_INFO(CMascotAnimationIdle, CMascotAnimationSimple::SGetClassInfo(), 1.0f, false, RegisterIdle);
IMPLEMENT_CLASS_INFO(CMascotAnimationTrackBall, CMascotAnimationSimple::SGetClassInfo(), 1.0f, false,
                     RegisterTrackBall);
IMPLEMENT_CLASS_INFO(CMascotAnimationGroup, CMascotAnimation::SGetClassInfo(), 1.0f, false, RegisterGroup);
IMPLEMENT_CLASS_INFO(CMascotOptions, CObject::SGetClassInfo(), 1.0f, false, RegisterMascotOptions);

CMascotAnimation::CMascotAnimation() = default;
CMascotAnimation::~CMascotAnimation() = default;

// -1 marks an animation that is not a group, which stops the group resolution in
// CMascot::PlayAnimation.
int32_t CMascotAnimation::PickMember() {
    return -1;
}

void CMascotAnimation::Start() {}

void CMascotAnimation::Draw(CFrameInterface*) {}

int32_t CMascotAnimation::GetBackgroundSequence() {
    return -1;
}

void CMascotAnimation::Update(CMascotAnimationStep&) {}

namespace {

// Item 0 of the sequence list stands for none where a sequence is optional.
CSequence* OptionalSequence(int32_t index) {
    // Index 0 and any index past the end both give null, and the layer is then left out of the
    // drawing.
    if (index <= 0 || index >= GetSequenceList().GetCount())
        return nullptr;
    return GetSequenceList().GetAt(index);
}

// The point the mascot looks from, in playfield coordinates, and where it looks when no ball is in play.
constexpr float kEyeX = 951.0f;
constexpr float kEyeY = 500.0f;
constexpr float kNoBallX = 300.0f;
constexpr float kNoBallY = 2000.0f;
constexpr float kLastFraction = 0.999f;
constexpr float kLastFrameMargin = 0.001f;

} // namespace

uint32_t CMascotAnimationSimple::MainFrameCount() const {
    CSequence* main = GetSequenceList().GetAt(m_MainSequence);
    return main ? main->GetFrameCount() : 0;
}

float CMascotAnimationSimple::MainFramesPerSecond() const {
    CSequence* main = GetSequenceList().GetAt(m_MainSequence);
    return main ? main->GetEffectiveFramesPerSecond() : 0.0f;
}

void CMascotAnimationSimple::Start() {
    m_FramePosition = 0.0f;
    // Sound index 0 plays nothing, as with the optional sequences, and an index past the end plays
    // nothing either.
    if (m_Sound > 0 && m_Sound < GetAudioArray().GetCount())
        if (CAudio* sound = GetAudioArray().GetAt(m_Sound))
            sound->Play(CAudioPlayParameters{1.0f, 1.0f, 0.0f});
}

void CMascotAnimationSimple::Draw(CFrameInterface* target) {
    CMascotOptions* options = GetMascotOptions();
    if (target == nullptr || options == nullptr)
        return;
    const int x = options->m_MascotPostion.x;
    const int y = options->m_MascotPostion.y;
    // Truncating gives the frame shown. A negative position is held at frame 0.
    const int frame = m_FramePosition > 0.0f ? static_cast<int>(m_FramePosition) : 0;
    // The layers are drawn back to front: background, then shadow, then the main sequence on top.
    if (CSequence* background = OptionalSequence(m_BackgroundSequence))
        background->DrawAtTime(target, x, y);
    if (CSequence* shadow = OptionalSequence(m_ShadowSequence))
        if (static_cast<uint32_t>(frame) < shadow->GetFrameCount())
            if (CFrame* picture = shadow->GetFrame(static_cast<uint32_t>(frame)))
                target->BlitAt(picture, x, y, shadow->GetBlitType());
    // An empty main sequence or a missing frame draws nothing rather than reading past the frames.
    CSequence* main = GetSequenceList().GetAt(m_MainSequence);
    if (main && static_cast<uint32_t>(frame) < main->GetFrameCount())
        if (CFrame* picture = main->GetFrame(static_cast<uint32_t>(frame)))
            target->BlitAt(picture, x, y, main->GetBlitType());
}

void CMascotAnimationSimple::Update(CMascotAnimationStep& step) {
    // The position advances by frames per second times the step. On reaching the end it holds just
    // short of the last frame and reports finished. For example, 10 frames at 20 fps with a 0.6 s
    // step gives 12, which becomes 9.999, so frame 9 is shown.
    const float count = static_cast<float>(MainFrameCount());
    m_FramePosition += MainFramesPerSecond() * step.m_Seconds;
    if (m_FramePosition >= count) {
        m_FramePosition = count > 0.0f ? count - kLastFrameMargin : 0.0f;
        step.m_Finished = 1;
    }
}

void CMascotAnimationIdle::Start() {
    CMascotAnimationSimple::Start();
    // The countdown is drawn anew on each start. With the defaults it lands between 2 and 6
    // seconds.
    m_FidgetCountdown = m_FidgetDelay + GetRandom().GetFloatRange(-m_FidgetDelayPlusOrMinus, m_FidgetDelayPlusOrMinus);
    // A draw at or below zero becomes a tiny positive value, because Update counts down only while
    // the countdown is above zero; it then fires on the first step.
    if (m_FidgetCountdown <= 0.0f)
        m_FidgetCountdown = 0.001f;
}

void CMascotAnimationIdle::Update(CMascotAnimationStep& step) {
    CMascot* mascot = GetMascot();
    // The countdown runs only while this Idle is the sole queued animation. Once it fires it stays
    // at or below zero until the queued Idle starts again and redraws it.
    if (m_FidgetCountdown > 0.0f && mascot != nullptr && mascot->GetQueueLength() == 1) {
        m_FidgetCountdown -= step.m_Seconds;
        if (m_FidgetCountdown <= 0.0f) {
            mascot->PlayNamedAnimation("Fidget 01", false);
            // Queuing these behind the loop makes it report looped with a longer queue, so the
            // fidget plays next and Idle follows it.
            mascot->PlayNamedAnimation("Idle", false);
        }
    }
    const float count = static_cast<float>(MainFrameCount());
    m_FramePosition += MainFramesPerSecond() * step.m_Seconds;
    // The loop wraps with fmod. For example, 12.5 in a 10-frame loop becomes 2.5.
    if (m_FramePosition >= count) {
        // An empty loop wraps on every step, so whatever waits behind it is not held up.
        m_FramePosition = count > 0.0f ? std::fmod(m_FramePosition, count) : 0.0f;
        step.m_Looped = 1;
    }
}

void CMascotAnimationTrackBall::Start() {
    CMascotAnimationSimple::Start();
    // The animation starts partway in. For example, a fraction of 0.5 of 20 frames starts at frame
    // 10.
    m_FramePosition = m_InitialFractionIntoAnimation * static_cast<float>(MainFrameCount());
}

float CMascotAnimationTrackBall::TrackingFraction(float x, float y) const {
    // A zero or non-finite span gives fraction 0, so the division below never sees it.
    const float span = m_MaxBallTrackingAngle - m_MinBallTrackingAngle;
    if (span == 0.0f || !std::isfinite(span))
        return 0.0f;
    constexpr float kTwoPi = 6.28318530718f;
    // The ball's angle around the eye point, brought into [0, 2π) to compare with the configured
    // angles.
    float angle = std::atan2(y - kEyeY, x - kEyeX);
    if (angle < 0.0f)
        angle += kTwoPi;
    if (angle >= kTwoPi)
        angle -= kTwoPi;
    // For example, a minimum of 1 rad, a maximum of 3 rad and a ball at 2 rad give 0.5.
    const float fraction = (angle - m_MinBallTrackingAngle) / span;
    // Negative fractions, and a NaN, which fails the comparison, both give 0.
    if (!(fraction > 0.0f))
        return 0.0f;
    // The 0.999 cap keeps the target frame below the frame count after Update multiplies by it.
    return fraction > kLastFraction ? kLastFraction : fraction;
}

void CMascotAnimationTrackBall::Update(CMascotAnimationStep& step) {
    // With no ball, or no installed view, the mascot looks at this fixed point instead.
    float x = kNoBallX;
    float y = kNoBallY;
    const CMascotRoundView& view = GetMascotRoundView();
    float ballX = 0.0f;
    float ballY = 0.0f;
    if (view.m_GetFirstBallPosition != nullptr && view.m_GetFirstBallPosition(ballX, ballY)) {
        x = ballX;
        y = ballY;
    }
    const float count = static_cast<float>(MainFrameCount());
    const float target = TrackingFraction(x, y) * count;
    // Reach is the most the position may move this step. For example, 4 loops per second over 20
    // frames in 0.05 s is 4 frames, so going from 5 towards 15 gives 9.
    const float reach = m_MaxLoopsPerSecond * count * step.m_Seconds;
    const float distance = target - m_FramePosition;
    // Within reach the position jumps straight to the target, so it settles there instead of
    // overshooting.
    if (std::fabs(distance) < reach)
        m_FramePosition = target;
    else
        m_FramePosition += distance > 0.0f ? reach : -reach;
    step.m_Looped = 1;
}

// Picks one member at random among the listed indices. An empty group returns -1, like a
// non-group.
int32_t CMascotAnimationGroup::PickMember() {
    if (m_Animations.GetCount() <= 0)
        return -1;
    // GetInt is given the member count and its result indexes the array.
    return m_Animations[GetRandom().GetInt(static_cast<uint32_t>(m_Animations.GetCount()))];
}

// An empty group cannot be resolved, so it stays in the queue as itself. Reporting finished
// removes it on its first update.
void CMascotAnimationGroup::Update(CMascotAnimationStep& step) {
    if (m_Animations.GetCount() <= 0)
        step.m_Finished = 1;
}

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

CMascotOptions* GetMascotOptions() {
    // The "Mascot Options" general object is looked up once. A result of another class comes back
    // as null, and callers then skip the mascot's options.
    static CGeneralObjectReference s_Options("Mascot Options");
    return s_Options.GetAs<CMascotOptions>();
}
