// The speed changer: the activation by a passing ball, the re-arm countdown and the style sheet.
#include "game/bricks/BrickSpeedChange.h"

#include "engine/app/Audio.h"
#include "engine/files/Localization.h"
#include "engine/frames/SequenceList.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/ListProperty.h"
#include "engine/object/NumericProperties.h"
#include "game/bricks/BrickListProperties.h"
#include "game/play/BallAI.h"
#include "game/play/LayeredSprite.h"
#include "game/play/Playfield.h"

#include <algorithm>

namespace {

const CLocalizedString g_SpeedChangerName("Speed Changer",
                                          "The name of the brick kind that changes the speed of balls");

// Cap on the ramp length in frames. GetRampFrames compares seconds against 3600 / 60 = 60, so 60
// seconds or more, at the code's 60 frames per second, give 3600 frames.
constexpr int32_t kMaxRampFrames = 3600;

// Gives the brick its one editable value, "Speed Boost Time" in seconds with a default of 2, read
// through GetRampFrames when a ball activates the brick.
void RegisterSpeedChange() {
    CBrickSpeedChange::SGetClassInfo()->AddProperty(
        new CFloatProperty("Speed Boost Time", "seconds", PROPERTY_MEMBER(CBrickSpeedChange, m_SpeedBoostTime),
                           kPropertyNormal, 2.0f, nullptr, 0.0f, 0.0f, 0.0));
}

void RegisterStyleSheetSpeedChange() {
    using C = CBrickStyleSheetSpeedChange;
    CClassInfo* info = C::SGetClassInfo();
    SetStylePolygonDefaults(info, 10.875f, 11.0f, 11.0f, 20.0f);
    info->AddProperty(new CListProperty("Primary Sequence", PROPERTY_MEMBER(C, m_PrimarySequence), &GetSequenceList()));
    info->AddProperty(new CListProperty("Speed Change/Sound", PROPERTY_MEMBER(C, m_Sound), &GetAudioArray()));
    // The factor handed to the ball's speed ramp. The default 1.0 is passed through like any other
    // value.
    info->AddProperty(new CFloatProperty("Speed Change/Multiplier", "X", PROPERTY_MEMBER(C, m_Multiplier),
                                         kPropertyNormal, 1.0f, nullptr, 0.0f, 0.0f, 0.0));
    // Only used when above 0; the ball then trails these particles for half the ramp.
    info->AddProperty(new CParticleGeneratorListProperty("Speed Change/Particle Gen To Give To Ball",
                                                         PROPERTY_MEMBER(C, m_ParticleGenToGiveToBall)));
    info->AddProperty(new CParticleGeneratorListProperty("Particles/Activation Particle Gen",
                                                         PROPERTY_MEMBER(C, m_ActivationParticleGen)));
}

} // namespace

IMPLEMENT_CLASS_INFO(CBrickSpeedChange, CBrickBase::SGetClassInfo(), 0.0f, false, RegisterSpeedChange);
IMPLEMENT_CLASS_INFO(CBrickStyleSheetSpeedChange, CBrickStyleSheet::SGetClassInfo(), 0.0f, false,
                     RegisterStyleSheetSpeedChange);

// The property members are constructed before SetDefaults runs, so the defaults land on built
// members.
CBrickSpeedChange::CBrickSpeedChange() {
    ConstructPropertyMembers(SGetClassInfo());
    SetDefaults();
}

CBrickSpeedChange::~CBrickSpeedChange() {
    DestroyPropertyMembers(SGetClassInfo());
}

// Acid never affects this brick; a null query is simply ignored.
void CBrickSpeedChange::CheckAcidImmunity(CAcidImmunityQuery* query) {
    if (query != nullptr)
        query->m_Immune = true;
}

CJString CBrickSpeedChange::GetKindDisplayName() const {
    return g_SpeedChangerName;
}

CClassInfo* CBrickSpeedChange::GetStyleSheetClassInfo() const {
    return CBrickStyleSheetSpeedChange::SGetClassInfo();
}

// Re-styling also re-arms the brick at once by clearing any running countdown.
void CBrickSpeedChange::ApplyStyleImage() {
    if (auto* style = dynamic_cast<CBrickStyleSheetSpeedChange*>(GetStyleSheet()))
        AddLoopingStyleLayer(style->m_PrimarySequence);
    m_RearmCountdown = 0;
}

// The countdown drops by one per animation update, so after an activation the brick ignores balls
// for the next 21 updates.
void CBrickSpeedChange::UpdateStyleAnimation() {
    if (m_RearmCountdown > 0)
        --m_RearmCountdown;
    AdvanceLoopingStyleLayer();
}

int32_t CBrickSpeedChange::GetRampFrames() const {
    // Only whole seconds count; times beyond an hour (or not numbers) ramp for an hour.
    const float seconds = m_SpeedBoostTime;
    if (!(seconds < static_cast<float>(kMaxRampFrames / 60)))
        return kMaxRampFrames;
    // Below one second (down to minus infinity, which no int holds) the ramp takes its one frame.
    if (!(seconds >= 1.0f))
        return 1;
    // Only whole seconds count: 2.5 seconds truncate to 2, giving 2 * 60 = 120 frames. The clamp
    // keeps the result within 1 to 3600.
    return std::clamp(static_cast<int32_t>(seconds) * 60, 1, kMaxRampFrames);
}

int32_t CBrickSpeedChange::TakeHit(CHitterOfBricks* hitter, const CFPoint&) {
    // Only balls activate the brick, and only while it is armed. Other hitters, and balls during
    // the countdown, pass with no effect.
    auto* ball = dynamic_cast<CBallAI*>(hitter);
    if (m_RearmCountdown > 0 || ball == nullptr)
        return kHitNoEffect;
    auto* style = dynamic_cast<CBrickStyleSheetSpeedChange*>(GetStyleSheet());
    if (style != nullptr) {
        // The ramp length is computed once and shared. With a 120-frame ramp, the trail lasts 120
        // / 2 = 60 frames.
        const int32_t frames = GetRampFrames();
        ball->StartSpeedChange(style->m_Multiplier, frames);
        if (style->m_ParticleGenToGiveToBall > 0)
            ball->SetTrailParticles(style->m_ParticleGenToGiveToBall, frames / 2);
        // Sound and particles need the brick's sprite, but the ball's speed ramp has already
        // started without it.
        if (CSprite* sprite = GetSprite()) {
            PlayGameSound(style->m_Sound);
            CPlayfield* playfield = GetPlayfield();
            if (CParticleGeneratorInfo* generator = GetParticleGeneratorAt(style->m_ActivationParticleGen))
                if (playfield != nullptr)
                    playfield->SpawnParticlesAtSprite(sprite, generator, nullptr, nullptr, 1.0f, 1.0f);
        }
    }
    // The countdown starts even when the style sheet is missing, so the brick still pauses for 21
    // frames.
    m_RearmCountdown = kRearmFrames;
    // Every hit, including an activation, reports no effect, so the brick is never damaged by
    // balls.
    return kHitNoEffect;
}

CBrickStyleSheetSpeedChange::CBrickStyleSheetSpeedChange() {
    ConstructPropertyMembers(SGetClassInfo());
    SetDefaults();
}

CBrickStyleSheetSpeedChange::~CBrickStyleSheetSpeedChange() {
    DestroyPropertyMembers(SGetClassInfo());
}

CClassInfo* CBrickStyleSheetSpeedChange::GetBrickClassInfo() const {
    return CBrickSpeedChange::SGetClassInfo();
}
