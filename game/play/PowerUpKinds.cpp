// The power-up kinds: their properties as the definition files store them and what each does when caught. The
// effects go through the balls (CBallAI), the ships (CPlayerAI) and the playfield; the ship runs the effects that
// last (freeze, beam, specialty queue, helper bricks) from the definitions it looks up by name.
#include "game/play/PowerUpKinds.h"

#include "engine/app/Audio.h"
#include "engine/app/Sound.h"
#include "engine/app/SoundDevice.h"
#include "engine/app/SoundList.h"
#include "engine/frames/ColorProperty.h"
#include "engine/frames/SequenceList.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/JStringProperty.h"
#include "engine/object/ListProperty.h"
#include "engine/object/Message.h"
#include "engine/object/NumericProperties.h"
#include "engine/object/PObjectProperty.h"
#include "engine/object/PointProperty.h"
#include "game/bricks/BrickBase.h"
#include "game/bricks/BrickStyleSheet.h"
#include "game/hud/ZuzEZivadoDisplay.h"
#include "game/play/BallAI.h"
#include "game/play/BallPlugIn.h"
#include "game/play/BallPlugInProbe.h"
#include "game/play/DischargeableBall.h"
#include "game/play/HitterOfBricks.h"
#include "game/play/LayeredSprite.h"
#include "game/play/Playfield.h"
#include "game/play/ProgressLink.h"
#include "game/play/ShipAccessory.h"
#include "game/play/Sprite.h"
#include "game/play/ship/PlayerAI.h"
#include "game/progress/GameType.h"
#include "game/scenery/ParticleGeneratorInfoList.h"

#include <cstring>

namespace {

// True only when a playfield exists and its finished flag is set, so with no playfield the kinds
// that check this still go ahead with their effect.
bool IsLevelFinished() {
    CPlayfield* playfield = GetPlayfield();
    return playfield != nullptr && playfield->m_LevelFinished;
}

// Indices of 0 or below give null without touching the sequence list, so 0 in a sequence property
// means no sequence.
CSequence* SequenceAt(int32_t index) {
    return index > 0 ? GetSequenceList().GetAt(index) : nullptr;
}

// Same rule as SequenceAt: 0 or below gives null, and callers skip the sparks when it does.
CParticleGeneratorInfo* GeneratorAt(int32_t index) {
    return index > 0 ? GetParticleGeneratorInfoList().GetAt(index) : nullptr;
}

// The named ball alone, else every ball of the first ball list.
template <class Action> void ForEachTargetBall(const CPowerUpActivation& record, Action action) {
    // When the record names a ball, only that ball is acted on and the playfield's ball list is
    // not read.
    if (record.m_Ball != nullptr) {
        action(record.m_Ball);
        return;
    }
    // With no playfield and no named ball, the action runs for no ball at all.
    CPlayfield* playfield = GetPlayfield();
    if (playfield == nullptr)
        return;
    CSpriteList& balls = playfield->GetBalls();
    // Sprites for which GetBallAI gives null are skipped, so the action only ever sees ball
    // behaviours.
    for (size_t i = 0; i < balls.GetCount(); ++i)
        if (CBallAI* ball = GetBallAI(balls.GetAt(i)))
            action(ball);
}

// A new brick of a style, centred at a point and in the brick list; null when the style cannot make one.
CLayeredSprite* SpawnBrick(int32_t styleIndex, const CFPoint& centre) {
    // A style index of 0 or below is refused before anything is created, as is a missing
    // playfield.
    CPlayfield* playfield = GetPlayfield();
    if (playfield == nullptr || styleIndex <= 0)
        return nullptr;
    CLayeredSprite* sprite = CreateBrickWithSprite(nullptr, styleIndex, 2, nullptr, &centre);
    if (sprite == nullptr)
        return nullptr;
    // The position is set on the returned sprite before it is appended, so the sprite sits at the
    // requested centre when the brick list gets it.
    sprite->SetPosition(centre.x, centre.y);
    playfield->GetBricks().Append(sprite);
    return sprite;
}

// The three values after the name come from PROPERTY_MEMBER and are passed through unchanged; the
// property offers its choices from the sequence list.
CListProperty* NewSequenceProperty(const char* name, size_t offset, size_t size, size_t ignored) {
    return new CListProperty(name, offset, size, ignored, &GetSequenceList());
}

// Same as NewSequenceProperty, but the choices come from the audio array, the list that
// PlayGameSound indexes in this file.
CListProperty* NewAudioProperty(const char* name, size_t offset, size_t size, size_t ignored) {
    return new CListProperty(name, offset, size, ignored, &GetAudioArray());
}

// Run through IMPLEMENT_CLASS_INFO below. SetDefaults in the constructor gives New Speed 0.74, the
// factor Activate passes to ScaleSpeed on every ball.
void RegisterSlow() {
    CPowerUpSlow::SGetClassInfo()->AddProperty(new CFloatProperty("New Speed", "%",
                                                                  PROPERTY_MEMBER(CPowerUpSlow, m_NewSpeed),
                                                                  kPropertyNormal, 0.74f, nullptr, 0.1f, 1.0f, 0.01));
}

// Same layout as Slow; the default factor here is 1.35.
void RegisterFast() {
    CPowerUpFast::SGetClassInfo()->AddProperty(new CFloatProperty("New Speed", "%",
                                                                  PROPERTY_MEMBER(CPowerUpFast, m_NewSpeed),
                                                                  kPropertyNormal, 1.35f, nullptr, 1.0f, 3.0f, 0.01));
}

// New Ball Count, New Angle Range and New Position Range are passed as they stand to Split;
// 6.2831855 is 2π radians, a full circle.
void RegisterSplitBall() {
    CClassInfo* info = CPowerUpSplitBall::SGetClassInfo();
    info->AddProperty(new CUintProperty("New Ball Count", "Balls", PROPERTY_MEMBER(CPowerUpSplitBall, m_NewBallCount),
                                        kPropertyNormal, 3, nullptr, 2, 9999));
    info->AddProperty(new CFloatProperty("New Angle Range", "Rad", PROPERTY_MEMBER(CPowerUpSplitBall, m_NewAngleRange),
                                         kPropertyNormal, 6.2831855f, nullptr, 0.0f, 6.2831855f, 0.01));
    info->AddProperty(new CFloatProperty("New Position Range", "Pixels",
                                         PROPERTY_MEMBER(CPowerUpSplitBall, m_NewPositionRange), kPropertyNormal, 0.0f,
                                         nullptr, 0.0f, 200.0f, 1.0));
    info->AddProperty(
        NewSequenceProperty("Split Triggered Sequence", PROPERTY_MEMBER(CPowerUpSplitBall, m_SplitTriggeredSequence)));
}

// Activate in this file reads none of these values; it only queues specialty power-ups on each
// ship's AI.
void RegisterShipSpecialty() {
    CClassInfo* info = CPowerUpShipSpecialty::SGetClassInfo();
    info->AddProperty(new CFloatProperty("Award Powerups Delay",
                                         PROPERTY_MEMBER(CPowerUpShipSpecialty, m_AwardPowerupsDelay), kPropertyNormal,
                                         1.0f, nullptr, 0.0f, 99.0f, 0.1));
    info->AddProperty(new CFloatProperty("Delay Between Each Powerup Awarded",
                                         PROPERTY_MEMBER(CPowerUpShipSpecialty, m_DelayBetweenEachPowerupAwarded),
                                         kPropertyNormal, 0.2f, nullptr, 0.0f, 99.0f, 0.1));
    info->AddProperty(new CIntProperty("Powerup Image Y Offset",
                                       PROPERTY_MEMBER(CPowerUpShipSpecialty, m_PowerupImageYOffset), kPropertyNormal,
                                       0, nullptr, 0, 0));
    info->AddProperty(new CFloatProperty("Powerup Image Velocity",
                                         PROPERTY_MEMBER(CPowerUpShipSpecialty, m_PowerupImageVelocity),
                                         kPropertyNormal, 0.0f, nullptr, -999.0f, 999.0f, 1.0));
    info->AddProperty(new CFloatProperty("Powerup Image Seconds To Live",
                                         PROPERTY_MEMBER(CPowerUpShipSpecialty, m_PowerupImageSecondsToLive),
                                         kPropertyNormal, 1.0f, nullptr, 0.0f, 99.0f, 0.1));
    info->AddProperty(new CFloatProperty("Powerup Image Fade Out Fraction",
                                         PROPERTY_MEMBER(CPowerUpShipSpecialty, m_PowerupImageFadeOutFraction),
                                         kPropertyNormal, 0.75f, nullptr, 0.0f, 1.0f, 0.01));
    info->AddProperty(NewSequenceProperty("Small Ship Overlay Sequence",
                                          PROPERTY_MEMBER(CPowerUpShipSpecialty, m_SmallShipOverlaySequence)));
    info->AddProperty(NewSequenceProperty("Large Ship Overlay Sequence",
                                          PROPERTY_MEMBER(CPowerUpShipSpecialty, m_LargeShipOverlaySequence)));
    info->AddProperty(new CPointProperty("Ship Overlay Offset",
                                         PROPERTY_MEMBER(CPowerUpShipSpecialty, m_ShipOverlayOffset), kPropertyNormal,
                                         0, 0, nullptr));
}

// The two sounds index different lists: Dropped Sound is an index into the sound list, from which
// Launch makes an instance it keeps, while Destroyed By Ball Sound is an audio-array index handed
// to PlayGameSound.
void RegisterBomb() {
    CClassInfo* info = CPowerUpBomb::SGetClassInfo();
    info->AddProperty(
        new CListProperty("Dropped Sound", PROPERTY_MEMBER(CPowerUpBomb, m_DroppedSound), &GetSoundList()));
    info->AddProperty(new CListProperty("Destroyed By Ball Particle Gen",
                                        PROPERTY_MEMBER(CPowerUpBomb, m_DestroyedByBallParticleGen),
                                        &GetParticleGeneratorInfoList()));
    info->AddProperty(
        NewAudioProperty("Destroyed By Ball Sound", PROPERTY_MEMBER(CPowerUpBomb, m_DestroyedByBallSound)));
    info->AddProperty(new CIntProperty("Destroyed By Ball score", PROPERTY_MEMBER(CPowerUpBomb, m_DestroyedByBallScore),
                                       kPropertyNormal, 1000, nullptr, 0, 0));
    info->AddProperty(
        new CJStringProperty("Destroyed By Ball String", PROPERTY_MEMBER(CPowerUpBomb, m_DestroyedByBallString)));
    info->AddProperty(new CListProperty("Ship Explode Particle Gen",
                                        PROPERTY_MEMBER(CPowerUpBomb, m_ShipExplodeParticleGen),
                                        &GetParticleGeneratorInfoList()));
    info->AddProperty(
        NewSequenceProperty("Ship Explode Sequence", PROPERTY_MEMBER(CPowerUpBomb, m_ShipExplodeSequence)));
}

// ApplyToShip here reads none of these values; it only calls StartFreeze on the ship's AI.
void RegisterFreeze() {
    CClassInfo* info = CPowerUpFreeze::SGetClassInfo();
    info->AddProperty(new CFloatProperty("Seconds To Freeze", PROPERTY_MEMBER(CPowerUpFreeze, m_SecondsToFreeze),
                                         kPropertyNormal, 3.0f, nullptr, 0.0f, 99.0f, 0.1));
    info->AddProperty(
        NewSequenceProperty("Ship Overlay Sequence", PROPERTY_MEMBER(CPowerUpFreeze, m_ShipOverlaySequence)));
    info->AddProperty(new CPointProperty("Ship Overlay Offset", PROPERTY_MEMBER(CPowerUpFreeze, m_ShipOverlayOffset),
                                         kPropertyNormal, 0, 0, nullptr));
    info->AddProperty(
        NewSequenceProperty("Break Freeze Sequence", PROPERTY_MEMBER(CPowerUpFreeze, m_BreakFreezeSequence)));
    info->AddProperty(
        NewAudioProperty("Break Freeze Sound Index", PROPERTY_MEMBER(CPowerUpFreeze, m_BreakFreezeSoundIndex)));
    info->AddProperty(new CUintProperty("Freeze Bonus Points", PROPERTY_MEMBER(CPowerUpFreeze, m_FreezeBonusPoints),
                                        kPropertyNormal, 1000, nullptr, 0, 0));
    info->AddProperty(new CJStringProperty("Freeze Bonus Meg O Vision String",
                                           PROPERTY_MEMBER(CPowerUpFreeze, m_FreezeBonusMegOVisionString),
                                           kPropertyNormal, "Survived Freeze Bonus"));
    info->AddProperty(NewAudioProperty("Freeze Bonus Awarded Sound Index",
                                       PROPERTY_MEMBER(CPowerUpFreeze, m_FreezeBonusAwardedSoundIndex)));
    info->AddProperty(new CJStringProperty("Freeze Bonus Floating Text String",
                                           PROPERTY_MEMBER(CPowerUpFreeze, m_FreezeBonusFloatingTextString),
                                           kPropertyNormal, "Survived Freeze Bonus"));
    info->AddProperty(new CFPointProperty("Freeze Bonus Floating Text Offset",
                                          PROPERTY_MEMBER(CPowerUpFreeze, m_FreezeBonusFloatingTextOffset),
                                          kPropertyNormal, 0.0f, -50.0f, nullptr));
}

// Of these properties, LaunchShot below reads Shot Type and Ship Overlay Position; ApplyToShip
// passes only the definition index to the ship.
void RegisterNuclearBeam() {
    CClassInfo* info = CPowerUpNuclearBeam::SGetClassInfo();
    info->AddProperty(
        NewSequenceProperty("Ship Overlay Sequence", PROPERTY_MEMBER(CPowerUpNuclearBeam, m_ShipOverlaySequence)));
    info->AddProperty(new CPointProperty("Ship Overlay Position",
                                         PROPERTY_MEMBER(CPowerUpNuclearBeam, m_ShipOverlayPosition), kPropertyNormal,
                                         0, 0, nullptr));
    info->AddProperty(NewSequenceProperty("Left Nuclear Beam Sequence",
                                          PROPERTY_MEMBER(CPowerUpNuclearBeam, m_LeftNuclearBeamSequence)));
    info->AddProperty(NewSequenceProperty("Right Nuclear Beam Sequence",
                                          PROPERTY_MEMBER(CPowerUpNuclearBeam, m_RightNuclearBeamSequence)));
    info->AddProperty(new CFloatProperty("Overlap Distance", "pixels",
                                         PROPERTY_MEMBER(CPowerUpNuclearBeam, m_OverlapDistance), kPropertyNormal,
                                         20.0f, nullptr, 0.0f, 0.0f, 1.0));
    info->AddProperty(new CIntProperty("Nuclear Beam Y Offset", "pixels",
                                       PROPERTY_MEMBER(CPowerUpNuclearBeam, m_NuclearBeamYOffset), kPropertyNormal,
                                       -281, nullptr, 0, 0));
    info->AddProperty(new CFloatProperty("Beam Spread Velocity", "pixes/sec",
                                         PROPERTY_MEMBER(CPowerUpNuclearBeam, m_BeamSpreadVelocity), kPropertyNormal,
                                         10.0f, nullptr, 0.0f, 0.0f, 1.0));
    info->AddProperty(new CFloatProperty("Seconds To Show Beam",
                                         PROPERTY_MEMBER(CPowerUpNuclearBeam, m_SecondsToShowBeam), kPropertyNormal,
                                         0.5f, nullptr, 0.0f, 99.0f, 0.01));
    info->AddProperty(new CFloatProperty("Seconds To Fade Out",
                                         PROPERTY_MEMBER(CPowerUpNuclearBeam, m_SecondsToFadeOut), kPropertyNormal,
                                         0.2f, nullptr, 0.0f, 99.0f, 0.01));
    info->AddProperty(new CFloatProperty("Shot Delay", "seconds", PROPERTY_MEMBER(CPowerUpNuclearBeam, m_ShotDelay),
                                         kPropertyNormal, 0.5f, nullptr, 0.0f, 9.0f, 0.01));
    info->AddProperty(NewAudioProperty("Launch Sound Index", PROPERTY_MEMBER(CPowerUpNuclearBeam, m_LaunchSoundIndex)));
    // The property is tied to CShotAI's class info, but LaunchShot still checks the duplicate with
    // dynamic_cast and gives up when it is not a shot.
    info->AddProperty(
        new CPObjectProperty("Shot Type", PROPERTY_MEMBER(CPowerUpNuclearBeam, m_ShotType), CShotAI::SGetClassInfo()));
    info->AddProperty(new CFloatProperty("Seconds To Flash Beam",
                                         PROPERTY_MEMBER(CPowerUpNuclearBeam, m_SecondsToFlashBeam), kPropertyNormal,
                                         0.5f, nullptr, 0.0f, 0.0f, 0.01));
    info->AddProperty(new CColorProperty("Flash Color", PROPERTY_MEMBER(CPowerUpNuclearBeam, m_FlashColor),
                                         kPropertyNormal, 255, 255, 255, 255, nullptr));
}

// Brick to Spawn is an index into the brick style sheet array, given to SpawnBrick, which creates
// nothing for 0 or below.
void RegisterSaftyBumper() {
    CPowerUpSaftyBumper::SGetClassInfo()->AddProperty(new CListProperty(
        "Brick to Spawn", PROPERTY_MEMBER(CPowerUpSaftyBumper, m_BrickToSpawn), &GetBrickStyleSheetArray()));
}

// ApplyToShip places two bricks: x is the ship's x minus and plus Ship Offset.x, y is the ship's y
// plus Ship Offset.y. With the ship at (300, 500) and an offset of (40, -20), the bricks are
// centred at (260, 480) and (340, 480).
void RegisterShipHelper() {
    CClassInfo* info = CPowerUpShipHelper::SGetClassInfo();
    info->AddProperty(new CListProperty("Brick to Spawn", PROPERTY_MEMBER(CPowerUpShipHelper, m_BrickToSpawn),
                                        &GetBrickStyleSheetArray()));
    info->AddProperty(new CPointProperty("Ship Offset", PROPERTY_MEMBER(CPowerUpShipHelper, m_ShipOffset),
                                         kPropertyNormal, 0, 0, nullptr));
}

// The plug-in object is tied to CBallPlugInDischargeableBall's class info; Activate duplicates it
// for each target ball.
void RegisterDischargeableBall() {
    CClassInfo* info = CPowerUpDischargeableBall::SGetClassInfo();
    info->AddProperty(new CPObjectProperty("Ball Plug-In", PROPERTY_MEMBER(CPowerUpDischargeableBall, m_BallPlugIn),
                                           CBallPlugInDischargeableBall::SGetClassInfo()));
    info->AddProperty(NewSequenceProperty("Charger Overlay For Ship",
                                          PROPERTY_MEMBER(CPowerUpDischargeableBall, m_ChargerOverlayForShip)));
    info->AddProperty(new CPointProperty("Ship Overlay Position",
                                         PROPERTY_MEMBER(CPowerUpDischargeableBall, m_ShipOverlayPosition),
                                         kPropertyNormal, 0, 0, nullptr));
    info->AddProperty(new CColorProperty("Charging Effect Color",
                                         PROPERTY_MEMBER(CPowerUpDischargeableBall, m_ChargingEffectColor),
                                         kPropertyNormal, nullptr, nullptr));
    info->AddProperty(new CUintProperty("Charging Effect Lines", "lines",
                                        PROPERTY_MEMBER(CPowerUpDischargeableBall, m_ChargingEffectLines),
                                        kPropertyNormal, 4, nullptr, 0, 0));
    info->AddProperty(new CFloatProperty("Charging Effect Length", "pixels",
                                         PROPERTY_MEMBER(CPowerUpDischargeableBall, m_ChargingEffectLength),
                                         kPropertyNormal, 100.0f, nullptr, 0.0f, 0.0f, 1.0));
}

// The template plug-in is never given to a ball itself; Activate adds a duplicate to each target
// ball.
void RegisterAddPlugInToBall() {
    CPowerUpAddPlugInToBall::SGetClassInfo()->AddProperty(
        new CPObjectProperty("Plug-In to add to balls", PROPERTY_MEMBER(CPowerUpAddPlugInToBall, m_PlugInToAddToBalls),
                             CBallPlugIn::SGetClassInfo()));
}

// The accessory here is a template: ApplyToShip either adds another to a ship's accessory of the
// same class or gives the ship a duplicate.
void RegisterAddAccessoryToShip() {
    CPowerUpAddAccessoryToShip::SGetClassInfo()->AddProperty(
        new CPObjectProperty("Ship Accessory", PROPERTY_MEMBER(CPowerUpAddAccessoryToShip, m_ShipAccessory),
                             CShipAccessory::SGetClassInfo()));
}

// The probe's own plug-in, Ball Plug In, is separate from the inherited Plug-in to add to balls;
// Activate handles both.
void RegisterProbe() {
    CClassInfo* info = CPowerUpProbe::SGetClassInfo();
    info->AddProperty(new CPObjectProperty("Ball Plug In", PROPERTY_MEMBER(CPowerUpProbe, m_BallPlugIn),
                                           CBallPlugInProbe::SGetClassInfo()));
    info->AddProperty(
        NewSequenceProperty("Probe Launcher Sequence", PROPERTY_MEMBER(CPowerUpProbe, m_ProbeLauncherSequence)));
    info->AddProperty(new CPointProperty("Ship Overlay Position", PROPERTY_MEMBER(CPowerUpProbe, m_ShipOverlayPosition),
                                         kPropertyNormal, 0, 0, nullptr));
    info->AddProperty(new CBoolProperty("Attach To Shield", PROPERTY_MEMBER(CPowerUpProbe, m_AttachToShield),
                                        kPropertyNormal, false, nullptr));
    info->AddProperty(
        NewAudioProperty("Probe Reload Sound Index", PROPERTY_MEMBER(CPowerUpProbe, m_ProbeReloadSoundIndex)));
}

// Whether the class is, or derives from, the class of that name (the gun classes may not be linked in).
bool IsKindOfClassNamed(const CClassInfo* info, const char* name) {
    for (; info != nullptr; info = info->GetParent())
        if (std::strcmp(info->GetName(), name) == 0)
            return true;
    return false;
}

} // namespace

// Each kind names its parent class's info and the function that adds its own properties, or null
// when it has none.
IMPLEMENT_CLASS_INFO(CPowerUpSlow, CPowerUpBase::SGetClassInfo(), 0.0f, false, RegisterSlow);
IMPLEMENT_CLASS_INFO(CPowerUpFast, CPowerUpBase::SGetClassInfo(), 0.0f, false, RegisterFast);
IMPLEMENT_CLASS_INFO(CPowerUpSplitBall, CPowerUpBase::SGetClassInfo(), 0.0f, false, RegisterSplitBall);
IMPLEMENT_CLASS_INFO(CPowerUpExtraBall, CPowerUpBase::SGetClassInfo(), 0.0f, false, nullptr);
IMPLEMENT_CLASS_INFO(CPowerUpSmallBall, CPowerUpBase::SGetClassInfo(), 0.0f, false, nullptr);
IMPLEMENT_CLASS_INFO(CPowerUpNormalBall, CPowerUpBase::SGetClassInfo(), 0.0f, false, nullptr);
IMPLEMENT_CLASS_INFO(CPowerUpShrinkPaddle, CPowerUpBase::SGetClassInfo(), 0.0f, false, nullptr);
IMPLEMENT_CLASS_INFO(CPowerUpExpandPaddle, CPowerUpBase::SGetClassInfo(), 0.0f, false, nullptr);
IMPLEMENT_CLASS_INFO(CPowerUpNormalShip, CPowerUpBase::SGetClassInfo(), 0.0f, false, nullptr);
IMPLEMENT_CLASS_INFO(CPowerUpBallCatcher, CPowerUpBase::SGetClassInfo(), 0.0f, false, nullptr);
IMPLEMENT_CLASS_INFO(CPowerUpBigGun, CPowerUpBase::SGetClassInfo(), 0.0f, false, nullptr);
IMPLEMENT_CLASS_INFO(CPowerUpShipSpecialty, CPowerUpBase::SGetClassInfo(), 0.0f, false, RegisterShipSpecialty);
IMPLEMENT_CLASS_INFO(CPowerUpBomb, CPowerUpBase::SGetClassInfo(), 0.0f, false, RegisterBomb);
IMPLEMENT_CLASS_INFO(CPowerUpFreeze, CPowerUpBase::SGetClassInfo(), 1.0f, false, RegisterFreeze);
IMPLEMENT_CLASS_INFO(CPowerUpNuclearBeam, CPowerUpBase::SGetClassInfo(), 1.0f, false, RegisterNuclearBeam);
IMPLEMENT_CLASS_INFO(CPowerUpSaftyBumper, CPowerUpBase::SGetClassInfo(), 0.0f, false, RegisterSaftyBumper);
IMPLEMENT_CLASS_INFO(CPowerUpShipHelper, CPowerUpBase::SGetClassInfo(), 0.0f, false, RegisterShipHelper);
IMPLEMENT_CLASS_INFO(CPowerUpAddPlugInToBall, CPowerUpBase::SGetClassInfo(), 0.0f, false, RegisterAddPlugInToBall);
// The probe's parent is CPowerUpAddPlugInToBall rather than the base, which matches its Activate
// calling that class's Activate first.
IMPLEMENT_CLASS_INFO(CPowerUpProbe, CPowerUpAddPlugInToBall::SGetClassInfo(), 1.0f, false, RegisterProbe);
IMPLEMENT_CLASS_INFO(CPowerUpAddAccessoryToShip, CPowerUpBase::SGetClassInfo(), 0.0f, false,
                     RegisterAddAccessoryToShip);
IMPLEMENT_CLASS_INFO(CPowerUpDischargeableBall, CPowerUpBase::SGetClassInfo(), 0.0f, false, RegisterDischargeableBall);

// The kinds without properties of their own still build their property members: the base's constructor only
// knows the base's class.
#define POWER_UP_MEMBERS(Class)                                                                                        \
    Class::Class() {                                                                                                   \
        ConstructPropertyMembers(SGetClassInfo());                                                                     \
        SetDefaults();                                                                                                 \
    }
// Used for each kind that registers properties of its own, so the members built for its class are
// destroyed with it; the kinds without any use POWER_UP_MEMBERS alone.
#define POWER_UP_MEMBERS_AND_DESTRUCTOR(Class)                                                                         \
    POWER_UP_MEMBERS(Class)                                                                                            \
    Class::~Class() {                                                                                                  \
        DestroyPropertyMembers(SGetClassInfo());                                                                       \
    }

// The bomb is written out after this list because its destructor must also release its drop sound.
POWER_UP_MEMBERS_AND_DESTRUCTOR(CPowerUpSlow)
POWER_UP_MEMBERS_AND_DESTRUCTOR(CPowerUpFast)
POWER_UP_MEMBERS_AND_DESTRUCTOR(CPowerUpSplitBall)
POWER_UP_MEMBERS(CPowerUpExtraBall)
POWER_UP_MEMBERS(CPowerUpSmallBall)
POWER_UP_MEMBERS(CPowerUpNormalBall)
POWER_UP_MEMBERS(CPowerUpShrinkPaddle)
POWER_UP_MEMBERS(CPowerUpExpandPaddle)
POWER_UP_MEMBERS(CPowerUpNormalShip)
POWER_UP_MEMBERS(CPowerUpBallCatcher)
POWER_UP_MEMBERS(CPowerUpBigGun)
POWER_UP_MEMBERS_AND_DESTRUCTOR(CPowerUpShipSpecialty)
POWER_UP_MEMBERS_AND_DESTRUCTOR(CPowerUpFreeze)
POWER_UP_MEMBERS_AND_DESTRUCTOR(CPowerUpNuclearBeam)
POWER_UP_MEMBERS_AND_DESTRUCTOR(CPowerUpSaftyBumper)
POWER_UP_MEMBERS_AND_DESTRUCTOR(CPowerUpShipHelper)
POWER_UP_MEMBERS_AND_DESTRUCTOR(CPowerUpDischargeableBall)
POWER_UP_MEMBERS_AND_DESTRUCTOR(CPowerUpAddPlugInToBall)
POWER_UP_MEMBERS_AND_DESTRUCTOR(CPowerUpAddAccessoryToShip)
POWER_UP_MEMBERS_AND_DESTRUCTOR(CPowerUpProbe)

CPowerUpBomb::CPowerUpBomb() {
    // Same steps as POWER_UP_MEMBERS: build this class's property members, then set their
    // defaults.
    ConstructPropertyMembers(SGetClassInfo());
    SetDefaults();
}

CPowerUpBomb::~CPowerUpBomb() {
    // The drop sound instance is stopped and released before the property members go.
    ReleaseDropSound();
    DestroyPropertyMembers(SGetClassInfo());
}

// The index is looked up once and cached in the definition: the first call, say, finds 5 and
// stores it, and later calls return 5 without searching. A negative result keeps m_DefinitionIndex
// negative, so the search runs again on the next call.
int32_t GetPowerUpDefinitionIndex(CPowerUpBase* definition) {
    if (definition->m_DefinitionIndex < 0)
        definition->m_DefinitionIndex = GetPowerUpTypeArray().FindIndexOfObject(definition);
    return definition->m_DefinitionIndex;
}

// The speed factors hold even after the level is finished.
void CPowerUpSlow::Activate(CPowerUpActivation& record) {
    // The base runs first: feedback and the effect on the catching ships, before any ball is
    // touched.
    CPowerUpBase::Activate(record);
    GetProgressLink().OnBallSpeedChanged();
    const float factor = m_NewSpeed;
    // A fresh, empty record is passed, so every ball of the playfield is scaled even when the
    // activation named one ball; the factor is copied into the lambda by value.
    ForEachTargetBall(CPowerUpActivation(), [factor](CBallAI* ball) { ball->ScaleSpeed(factor); });
}

// Same order as Slow: base activation, speed-change notice, then every ball scaled by m_NewSpeed
// whatever ball the record names.
void CPowerUpFast::Activate(CPowerUpActivation& record) {
    CPowerUpBase::Activate(record);
    GetProgressLink().OnBallSpeedChanged();
    const float factor = m_NewSpeed;
    ForEachTargetBall(CPowerUpActivation(), [factor](CBallAI* ball) { ball->ScaleSpeed(factor); });
}

// Picks in order: the record's ball; else the first ball owned by the first catching ship's
// player; else the first ball at all; else null. With no ships in the record the owner search is
// skipped.
CBallAI* CPowerUpSplitBall::ChooseBall(const CPowerUpActivation& record) const {
    if (record.m_Ball != nullptr)
        return record.m_Ball;
    CPlayfield* playfield = GetPlayfield();
    if (playfield == nullptr)
        return nullptr;
    CSpriteList& balls = playfield->GetBalls();
    CPlayerAI* ship = record.m_Ships.IsEmpty() ? nullptr : GetPlayerAI(record.m_Ships[0]);
    if (ship != nullptr)
        for (size_t i = 0; i < balls.GetCount(); ++i)
            if (CBallAI* ball = GetBallAI(balls.GetAt(i));
                ball != nullptr && ball->GetOwner() == ship->GetPlayerIndex())
                return ball;
    for (size_t i = 0; i < balls.GetCount(); ++i)
        if (CBallAI* ball = GetBallAI(balls.GetAt(i)))
            return ball;
    return nullptr;
}

// The base Activate is not called, so the ships are filled here when the record asks for all ships
// and the feedback goes through PlayActivationFeedback.
void CPowerUpSplitBall::Activate(CPowerUpActivation& record) {
    if (record.m_AllShips)
        FillAllShips(record);
    CBallAI* ball = ChooseBall(record);
    // With nothing to split, a non-silent activation still gives mode 1 feedback, which plays
    // "Score.wav" instead of the activation sound.
    if (ball == nullptr) {
        if (!record.m_Silent)
            PlayActivationFeedback(record, 1);
        return;
    }
    CPlayfield* playfield = GetPlayfield();
    // The split effect is shown at the original ball before it splits.
    if (playfield != nullptr && ball->GetSprite() != nullptr)
        playfield->SpawnEffectAtSprite(ball->GetSprite(), SequenceAt(m_SplitTriggeredSequence));
    if (!record.m_Silent) {
        PlayActivationFeedback(record, 0);
        PlayGameSoundByName("Multiply 8.wav");
    }
    // The split happens for silent records too, and no level-finished check applies here.
    ball->Split(static_cast<int>(m_NewBallCount), 0, 0, m_NewAngleRange, m_NewPositionRange);
}

// The extra ball is awarded whether or not the level is finished.
void CPowerUpExtraBall::Activate(CPowerUpActivation& record) {
    CPowerUpBase::Activate(record);
    if (CPlayfield* playfield = GetPlayfield())
        playfield->AwardExtraBall();
}

// Only the record's ball shrinks when one is named; otherwise every ball of the playfield does,
// and nothing happens once the level is finished.
void CPowerUpSmallBall::Activate(CPowerUpActivation& record) {
    CPowerUpBase::Activate(record);
    if (!IsLevelFinished())
        ForEachTargetBall(record, [](CBallAI* ball) { ball->MakeSmall(); });
}

void CPowerUpNormalBall::Activate(CPowerUpActivation& record) {
    CPowerUpBase::Activate(record);
    if (!IsLevelFinished())
        ForEachTargetBall(record, [](CBallAI* ball) {
            // Plug-ins that keep state elsewhere (a bomb ball's charger) hear that they are going first.
            CMessage message("BallOutOfPlay");
            // The message reaches the plug-ins before MakeNormal, while they are still attached to
            // the ball.
            ball->SendMessageToPlugIns(message);
            ball->MakeNormal();
        });
    // The tail gunner's weapon rides on the balls: it goes back to its start with them.
    CPlayfield* playfield = GetPlayfield();
    // This runs even when the level is finished; a tail-gunner flag with a game type that is not a
    // CTailGunner leaves the reset out.
    if (playfield != nullptr && playfield->m_Game.m_IsTailGunner)
        if (auto* tailGunner = dynamic_cast<CTailGunner*>(GetCurrentGameType()))
            tailGunner->Reset();
}

// Reached through the base Activate for each catching ship; sprites with no player AI are skipped.
void CPowerUpShrinkPaddle::ApplyToShip(CSprite* ship) {
    if (CPlayerAI* ai = GetPlayerAI(ship))
        ai->ShrinkShield();
}

void CPowerUpExpandPaddle::ApplyToShip(CSprite* ship) {
    if (CPlayerAI* ai = GetPlayerAI(ship))
        ai->ExpandShield();
}

// The held ball is released before ResetForRound, and neither runs once the level is finished.
void CPowerUpNormalShip::ApplyToShip(CSprite* ship) {
    CPlayerAI* ai = GetPlayerAI(ship);
    if (ai == nullptr || IsLevelFinished())
        return;
    ai->ReleaseHeldBall(ship);
    ai->ResetForRound(ship, true);
}

// Catching is switched on through the ship's AI; sprites with no player AI are ignored.
void CPowerUpBallCatcher::ApplyToShip(CSprite* ship) {
    if (CPlayerAI* ai = GetPlayerAI(ship))
        ai->EnableCatching();
}

// The base Activate is not called: the ships are filled here and ApplyToShip is not run for them.
void CPowerUpShipSpecialty::Activate(CPowerUpActivation& record) {
    if (record.m_AllShips)
        FillAllShips(record);
    // A silent record passes -1, which is neither of the two sound modes.
    PlayActivationFeedback(record, record.m_Silent ? -1 : 0);
    // Each ship with a player AI gets the specialty queue; sprites without one are skipped.
    for (CSprite* ship : record.m_Ships)
        if (CPlayerAI* ai = GetPlayerAI(ship))
            ai->QueueSpecialtyPowerUps(ship);
}

// The base Launch runs first so the sprite is set up before the sound starts.
void CPowerUpBomb::Launch(CSprite* sprite) {
    CPowerUpBase::Launch(sprite);
    // An instance left from an earlier launch is stopped and released before a new one is made, so
    // at most one drop sound is held.
    ReleaseDropSound();
    if (m_DroppedSound > 0) {
        m_DropSoundInstance = GetSoundList().CreateInstance(m_DroppedSound);
        // The index is kept with the instance because ReleaseDropSound returns the slot to the
        // sound list by that index.
        m_DropSoundIndex = m_DroppedSound;
        if (m_DropSoundInstance != nullptr)
            m_DropSoundInstance->Play(0);
    }
    m_FramesSinceLaunch = 0;
}

void CPowerUpBomb::Update(CSprite* sprite, int argument) {
    CPowerUpBase::Update(sprite, argument);
    // Counted after the base update, once per step; OnHitByBall reads it to ignore early hits.
    ++m_FramesSinceLaunch;
}

void CPowerUpBomb::OnHitByBall(CBallAI* ball) {
    // A hit counts only once the counter is past kFramesBeforeBallCanDestroy, so with a limit of K
    // the first hit that destroys comes at count K+1. A dead sprite also returns here, so a second
    // hit gives no second score.
    if (m_FramesSinceLaunch <= kFramesBeforeBallCanDestroy || m_Sprite == nullptr || m_Sprite->IsDead())
        return;
    m_Sprite->Kill();
    // A bomb destroyed in the same step as its catch is no longer caught.
    m_Catchers.RemoveAll();
    if (CZuzEZivadoDisplay* display = GetZuzEZivado(); display != nullptr && !m_DestroyedByBallString.IsEmpty())
        display->ShowText(m_DestroyedByBallString, 0, 4.0f);
    CPlayfield* playfield = GetPlayfield();
    // The score goes to the ball's owner, or to -1 when no ball is given.
    if (playfield != nullptr)
        playfield->AddScore(ball != nullptr ? ball->GetOwner() : -1, m_DestroyedByBallScore);
    PlayGameSound(m_DestroyedByBallSound);
    if (playfield != nullptr)
        if (CParticleGeneratorInfo* generator = GeneratorAt(m_DestroyedByBallParticleGen))
            playfield->EmitSparksAt(m_Sprite->m_Position, 10.0f, 10.0f, 0.0f, generator, nullptr);
}

// A wrecked ship is hidden; its own update counts the wreck down (and respawns it where the game allows).
void CPowerUpBomb::ApplyToShip(CSprite* ship) {
    // Sparks and the explosion sequence need a playfield; hiding the ship and the AI steps below
    // happen without one.
    CPlayfield* playfield = GetPlayfield();
    if (playfield != nullptr) {
        if (CParticleGeneratorInfo* generator = GeneratorAt(m_ShipExplodeParticleGen))
            playfield->EmitSparksAt(ship->m_Position, 50.0f, 50.0f, 0.0f, generator, nullptr);
        if (CSequence* sequence = SequenceAt(m_ShipExplodeSequence))
            playfield->SpawnEffectAtSprite(ship, sequence);
    }
    ship->SetVisible(false);
    // Order: the held ball is let go, the bomb timer starts, the helper bricks go, and the respawn
    // timer starts only when the current game type allows respawn after a bomb hit.
    if (CPlayerAI* ai = GetPlayerAI(ship)) {
        ai->ReleaseHeldBall(ship);
        ai->StartBombTimer();
        ai->RemoveHelperBricks();
        if (CGameType* gameType = GetCurrentGameType(); gameType != nullptr && gameType->m_AllowedToRespawnFromBombHit)
            ai->StartRespawnTimer();
    }
}

// With no instance this returns at once, and the pointer is cleared at the end, so Launch and the
// destructor can both call it and a second call does nothing.
void CPowerUpBomb::ReleaseDropSound() {
    if (m_DropSoundInstance == nullptr)
        return;
    m_DropSoundInstance->Stop();
    GetSoundList().ReleaseInstance(m_DropSoundIndex);
    // The instance is deleted through the sound device when there is one, else with plain delete.
    if (CSoundDevice* device = GetSoundDevice())
        device->DeleteSound(m_DropSoundInstance);
    else
        delete m_DropSoundInstance;
    m_DropSoundInstance = nullptr;
}

// No freeze starts once the level is finished.
void CPowerUpFreeze::ApplyToShip(CSprite* ship) {
    if (IsLevelFinished())
        return;
    if (CPlayerAI* ai = GetPlayerAI(ship))
        ai->StartFreeze();
}

// The ship is given this definition's index in the type array, cached by
// GetPowerUpDefinitionIndex, rather than a pointer.
void CPowerUpNuclearBeam::ApplyToShip(CSprite* ship) {
    if (IsLevelFinished())
        return;
    if (CPlayerAI* ai = GetPlayerAI(ship))
        ai->AddNuclearBeamCharge(GetPowerUpDefinitionIndex(this));
}

void CPowerUpNuclearBeam::LaunchShot(const CFPoint& origin, int32_t owner) {
    // The shot is a duplicate of the Shot Type template; a missing template or a duplicate that is
    // not a CShotAI ends the launch with no shot.
    auto* shot = dynamic_cast<CShotAI*>(m_ShotType != nullptr ? m_ShotType->Duplicate() : nullptr);
    if (shot == nullptr)
        return;
    shot->m_Owner = owner;
    auto* sprite = new CLayeredSprite;
    // The start point is the origin plus Ship Overlay Position: origin (300, 500) with an overlay
    // of (0, -20) gives (300, 480).
    sprite->SetPosition(origin.x + static_cast<float>(m_ShipOverlayPosition.x),
                        origin.y + static_cast<float>(m_ShipOverlayPosition.y));
    shot->AttachToSprite(sprite);
}

// Two entries per matching definition, the primary sequence then the small one; three matching
// definitions give six entries, and repeats are kept.
std::vector<int32_t> GetPowerUpBallLooks() {
    std::vector<int32_t> looks;
    CPowerUpTypeArray& types = GetPowerUpTypeArray();
    for (int i = 0; i < types.GetCount(); ++i) {
        // Items that are not loaded are skipped without being read.
        if (!types.IsItemLoaded(i))
            continue;
        CObject* type = types.GetAt(i);
        CObject* plugIn = nullptr;
        // A probe is a CPowerUpAddPlugInToBall, so for it the inherited plug-in is read here, not
        // its own Ball Plug In.
        if (auto* adding = dynamic_cast<CPowerUpAddPlugInToBall*>(type))
            plugIn = adding->m_PlugInToAddToBalls;
        else if (auto* charging = dynamic_cast<CPowerUpDischargeableBall*>(type))
            plugIn = charging->m_BallPlugIn;
        // Only plug-ins of type CBallPlugInType1 add entries; any other plug-in, or none, adds
        // nothing.
        if (auto* look = dynamic_cast<CBallPlugInType1*>(plugIn)) {
            looks.push_back(look->m_PrimarySequence);
            looks.push_back(look->m_SmallPrimarySequence);
        }
    }
    return looks;
}

void CPowerUpSaftyBumper::Activate(CPowerUpActivation& record) {
    // The base runs first, so feedback and score come even when the level is finished and no brick
    // appears.
    CPowerUpBase::Activate(record);
    if (IsLevelFinished())
        return;
    CLayeredSprite* sprite = SpawnBrick(m_BrickToSpawn, CFPoint(kSpawnX, kSpawnY));
    // The new brick is moved 10 pixels up (negative y) from the fixed spawn point; a failed spawn
    // or a sprite with no brick skips the move.
    if (CBrickBase* brick = sprite != nullptr ? GetBrickOfSprite(sprite) : nullptr)
        brick->MoveBy(CFPoint(0.0f, -10.0f), true, true, nullptr, false);
}

void CPowerUpShipHelper::ApplyToShip(CSprite* ship) {
    CPlayerAI* ai = GetPlayerAI(ship);
    // A ship that already has helper bricks gets no second pair.
    if (ai == nullptr || IsLevelFinished() || ai->HasHelperBricks())
        return;
    const float x = static_cast<float>(ship->m_X);
    const float y = static_cast<float>(ship->m_Y + m_ShipOffset.y);
    CLayeredSprite* left = SpawnBrick(m_BrickToSpawn, CFPoint(x - m_ShipOffset.x, y));
    CLayeredSprite* right = SpawnBrick(m_BrickToSpawn, CFPoint(x + m_ShipOffset.x, y));
    // Either brick may be null when SpawnBrick fails, and it is passed on as it is.
    ai->SetHelperBricks(left, right);
}

// Every ship gets the charger, not only the catching ones.
void CPowerUpDischargeableBall::Activate(CPowerUpActivation& record) {
    // Set before the base Activate so the effect reaches every ship, whatever the caller put in
    // the record.
    record.m_AllShips = true;
    CPowerUpBase::Activate(record);
    // Feedback has already been given by the base when the level is finished or there is no
    // plug-in template and the method returns.
    auto* plugIn = dynamic_cast<CBallPlugIn*>(m_BallPlugIn);
    if (IsLevelFinished() || plugIn == nullptr)
        return;
    ForEachTargetBall(record, [plugIn](CBallAI* ball) {
        // A charge of another kind gives way to this one.
        CBallPlugIn* present = ball->FindPlugIn(CBallPlugInDischargeableBall::SGetClassInfo());
        // A charger of the same class is left in place; in both cases a fresh copy of the template
        // is added after this check.
        if (present != nullptr && present->GetClassInfo() != plugIn->GetClassInfo()) {
            ball->RemovePlugIn(present);
            delete present;
        }
        if (auto* copy = dynamic_cast<CBallPlugIn*>(plugIn->Duplicate()))
            ball->AddPlugIn(copy, false, true);
    });
}

// The ship stores this definition's index; nothing is stored once the level is finished.
void CPowerUpDischargeableBall::ApplyToShip(CSprite* ship) {
    if (IsLevelFinished())
        return;
    if (CPlayerAI* ai = GetPlayerAI(ship))
        ai->SetDischargeablePowerUp(GetPowerUpDefinitionIndex(this));
}

// Feedback and ship effects come first, then each target ball gets its own duplicate of the
// template.
void CPowerUpAddPlugInToBall::Activate(CPowerUpActivation& record) {
    CPowerUpBase::Activate(record);
    auto* plugIn = dynamic_cast<CBallPlugIn*>(m_PlugInToAddToBalls);
    if (IsLevelFinished() || plugIn == nullptr)
        return;
    ForEachTargetBall(record, [plugIn](CBallAI* ball) {
        if (auto* copy = dynamic_cast<CBallPlugIn*>(plugIn->Duplicate()))
            ball->AddPlugIn(copy, false, true);
    });
}

void CPowerUpAddAccessoryToShip::ApplyToShip(CSprite* ship) {
    auto* accessory = dynamic_cast<CShipAccessory*>(m_ShipAccessory);
    CPlayerAI* ai = GetPlayerAI(ship);
    if (accessory == nullptr || ai == nullptr)
        return;
    CShipAccessory* current = ai->GetAccessory();
    // A ship already carrying an accessory of exactly this class adds one more to it instead of
    // getting a new one.
    if (current != nullptr && current->GetClassInfo() == accessory->GetClassInfo()) {
        current->AddAnother();
        return;
    }
    auto* copy = dynamic_cast<CShipAccessory*>(accessory->Duplicate());
    if (copy == nullptr)
        return;
    // The copy is set on the AI before it is attached to the ship sprite.
    ai->SetAccessory(copy);
    copy->AttachToShip(ship);
}

// Gives 0 for the laser, 1 for the big gun and 2 for the stinger missile gun, testing in that
// order and counting derived classes; -1 when there is no accessory or none matches.
int CPowerUpAddAccessoryToShip::GetGunKind() const {
    if (m_ShipAccessory == nullptr)
        return -1;
    const CClassInfo* info = m_ShipAccessory->GetClassInfo();
    static const char* const kGuns[] = {"CAccessoryGunLaser", "CAccessoryBigGun", "CAccessoryStingerMissileGun"};
    for (int kind = 0; kind < 3; ++kind)
        if (IsKindOfClassNamed(info, kGuns[kind]))
            return kind;
    return -1;
}

// The base activation runs for every accessory; only gun kinds in a tail-gunner game are then
// handed to the game type.
void CPowerUpAddAccessoryToShip::Activate(CPowerUpActivation& record) {
    CPowerUpBase::Activate(record);
    CPlayfield* playfield = GetPlayfield();
    const int kind = GetGunKind();
    if (kind < 0 || playfield == nullptr || !playfield->m_Game.m_IsTailGunner)
        return;
    if (auto* tailGunner = dynamic_cast<CTailGunner*>(GetCurrentGameType()))
        tailGunner->CollectGun(kind);
}

// A ball that already carries a probe of this kind keeps it; the others get one, with the reload sound when the
// ship re-arms them (a silent activation).
void CPowerUpProbe::Activate(CPowerUpActivation& record) {
    // Set before the parent Activate so the effect reaches every ship.
    record.m_AllShips = true;
    // The parent also adds copies of the inherited Plug-in to add to balls when that is set,
    // before the probe below.
    CPowerUpAddPlugInToBall::Activate(record);
    auto* probe = dynamic_cast<CBallPlugIn*>(m_BallPlugIn);
    if (IsLevelFinished() || probe == nullptr)
        return;
    // A silent record is the re-arming case, and only then is the reload sound played.
    const bool reload = record.m_Silent;
    const int32_t sound = m_ProbeReloadSoundIndex;
    ForEachTargetBall(record, [probe, reload, sound](CBallAI* ball) {
        CBallPlugIn* present = ball->FindPlugIn(CBallPlugInProbe::SGetClassInfo());
        // Only a probe of exactly the same class counts as already carried; another probe class
        // still gets this one added.
        if (present != nullptr && present->GetClassInfo() == probe->GetClassInfo())
            return;
        if (auto* copy = dynamic_cast<CBallPlugIn*>(probe->Duplicate()))
            ball->AddPlugIn(copy, false, true);
        // The reload sound plays once per ball that lacked this probe, so three such balls give it
        // three times.
        if (reload)
            PlayGameSound(sound);
    });
}

// The ship stores this definition's index; nothing is stored once the level is finished.
void CPowerUpProbe::ApplyToShip(CSprite* ship) {
    if (IsLevelFinished())
        return;
    if (CPlayerAI* ai = GetPlayerAI(ship))
        ai->SetProbePowerUp(GetPowerUpDefinitionIndex(this));
}
