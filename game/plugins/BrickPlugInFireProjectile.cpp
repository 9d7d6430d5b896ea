// The firing plug-in with its projectile-angle objects, and the barrel overlay of bricks that are not gun bricks.
#include "game/plugins/BrickPlugInFireProjectile.h"

#include "engine/app/Audio.h"
#include "engine/frames/Frame.h"
#include "engine/frames/Sequence.h"
#include "engine/frames/SequenceList.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/Formula.h"
#include "engine/object/ListProperty.h"
#include "engine/object/MathTables.h"
#include "engine/object/NumericProperties.h"
#include "engine/object/ObjectProperty.h"
#include "engine/object/PObjectProperty.h"
#include "engine/object/VirtualArray.h"
#include "engine/shapes/Shape2D.h"
#include "game/bricks/BrickBase.h"
#include "game/bricks/BrickGun.h"
#include "game/bricks/BrickLayer.h"
#include "game/play/AccessoryGunBasicDual.h"
#include "game/play/BallPowers.h"
#include "game/play/LayeredSprite.h"
#include "game/play/Playfield.h"
#include "game/play/ShotStingerMissile.h"
#include "game/play/Sprite.h"
#include "game/script/ExpressionProperty.h"

#include <cmath>

namespace {

// Scales the stored radians for the editor's degree display, so a stored 1.5708 shows as about 90.
const CMultipleFormula<float> kDegreesFormula(57.29578f);
const CColor kArrowColour(255, 50, 50, 255);

// Rows for the Shot Type list, each pairing a shot-kind constant with its editor name; the
// property's default is chosen by the first row's name.
const CCodeTableRow kShotTypeRows[] = {{CBrickPlugInFireProjectile::kLaserBlasterGun, "Laser Blaster Gun", nullptr},
                                       {CBrickPlugInFireProjectile::kMegOBlasterGun, "Meg-O-Blaster Gun", nullptr},
                                       {CBrickPlugInFireProjectile::kStingerMissile, "Stinger Missile", nullptr},
                                       {0, nullptr, nullptr}};

// Guarded at both steps, so a missing plug-in or a missing owner brick gives a null sprite.
CSprite* OwnerSprite(CBrickPlugIn* plugIn) {
    CBrickBase* brick = plugIn != nullptr ? plugIn->GetOwnerBrick() : nullptr;
    return brick != nullptr ? brick->GetSprite() : nullptr;
}

// Index 0, and any index at or past the list count, gives null.
CSequence* SequenceOrNull(int32_t index) {
    CSequenceList& list = GetSequenceList();
    return index > 0 && index < list.GetCount() ? list.GetAt(index) : nullptr;
}

// Angle is stored in radians and shown in the editor through kDegreesFormula.
void RegisterAbsolute() {
    auto* angle = new CFloatProperty("Angle", "Deg", PROPERTY_MEMBER(CProjectileAngleAbsoluteAngle, m_Angle),
                                     kPropertyNormal, 0.0f, nullptr, 0.0f, 0.0f, 0.0);
    angle->SetFormula(&kDegreesFormula);
    CProjectileAngleAbsoluteAngle::SGetClassInfo()->AddProperty(angle);
}

// Target is held by value as a CScriptReferenceToTarget and is resolved by the playfield each time
// GetAngle runs.
void RegisterTowardsTarget() {
    CProjectileAngleTowardsTarget::SGetClassInfo()->AddProperty(
        new CObjectProperty("Target", PROPERTY_MEMBER(CProjectileAngleTowardsTarget, m_Target),
                            CScriptReferenceToTarget::SGetClassInfo(), kPropertyNormal));
}

void RegisterFireProjectile() {
    using C = CBrickPlugInFireProjectile;
    CClassInfo* info = C::SGetClassInfo();
    // Accepts an expression of any class; when it is left empty, Update fires without checking any
    // condition.
    info->AddProperty(new CExpressionProperty("Condition", PROPERTY_MEMBER(C, m_pCondition), kPropertyNormal,
                                              static_cast<CClassInfo*>(nullptr)));
    info->GetLastProperty()->SetDescription(
        "If a condition is specified, the gun will only fire when the condition is true.");
    static CCodeTableList s_ShotTypes(kShotTypeRows);
    info->AddProperty(new CListProperty("Shot Type", PROPERTY_MEMBER(C, m_ShotType), &s_ShotTypes, kPropertyNormal,
                                        "Laser Blaster Gun"));
    // Defaults are 10 shots, no first delay, 1 second between shots and bursts of 5 with a
    // 4-second pause; a burst size of 0 turns the pauses off in Update.
    info->AddProperty(new CUintProperty("Number Of Projectiles To Fire", PROPERTY_MEMBER(C, m_Number), kPropertyNormal,
                                        10, nullptr, 0, 9999));
    info->AddProperty(new CFloatProperty("Delay Before First Fire", "Seconds", PROPERTY_MEMBER(C, m_FirstDelay),
                                         kPropertyNormal, 0.0f, nullptr, 0.0f, 99999.0f, 0.1));
    info->AddProperty(new CFloatProperty("Delay Between Each Fire", "Seconds", PROPERTY_MEMBER(C, m_Interval),
                                         kPropertyNormal, 1.0f, nullptr, 0.0f, 99999.0f, 0.1));
    info->AddProperty(new CUintProperty("Shots Per Burst", "shots", PROPERTY_MEMBER(C, m_BurstSize), kPropertyNormal, 5,
                                        nullptr, 0, 0));
    info->AddProperty(new CFloatProperty("Delay Between Each Burst", "seconds", PROPERTY_MEMBER(C, m_BurstPause),
                                         kPropertyNormal, 4.0f, nullptr, 0.0f, 9999.0f, 0.0));
    // Must be a CProjectileAngle subclass and starts as CProjectileAngleCurrentAngle, which keeps
    // whatever angle the barrel already has.
    info->AddProperty(new CPObjectProperty("Direction", PROPERTY_MEMBER(C, m_pDirection),
                                           CProjectileAngle::SGetClassInfo(), kPropertyNormal,
                                           CProjectileAngleCurrentAngle::SGetClassInfo()));
    // FireOneShot picks one of the three sounds by shot type; only the laser path uses Shot
    // Sequence when launching.
    info->AddProperty(new CListProperty("Shot Sequence", PROPERTY_MEMBER(C, m_ShotSequence), &GetSequenceList(),
                                        kPropertyNormal, "Power Ups/LaserBall Shot"));
    info->AddProperty(new CListProperty("Shot Sound", PROPERTY_MEMBER(C, m_LaserSound), &GetAudioArray(),
                                        kPropertyNormal, "Fire Gun.ogg"));
    info->AddProperty(new CListProperty("Big Gun Shot Audio", PROPERTY_MEMBER(C, m_BigGunSound), &GetAudioArray(),
                                        kPropertyNormal, "Power Ups/Fire Big Gun.ogg"));
    info->AddProperty(new CListProperty("Stinger Missile Shot Audio", PROPERTY_MEMBER(C, m_MissileSound),
                                        &GetAudioArray(), kPropertyNormal, "Fire Stinger.ogg"));
    // Ranges from 1 to 6000 pixels per second with a default of 500; FireOneShot divides it by 60
    // to get the velocity it sets.
    info->AddProperty(new CFloatProperty("Shot Speed", "Pixels/Sec", PROPERTY_MEMBER(C, m_ShotSpeed), kPropertyNormal,
                                         500.0f, nullptr, 1.0f, 6000.0f, 0.0));
}

void RegisterGun() {
    using C = CBrickPlugInGun;
    CClassInfo* info = C::SGetClassInfo();
    // The gun sequence's frames are chosen in Draw by FrameForAngle from Angle, which is shown
    // through GetBrickDegreesFormula.
    info->AddProperty(new CListProperty("Gun Sequence", PROPERTY_MEMBER(C, m_GunSequence), &GetSequenceList(),
                                        kPropertyNormal, "Effects/Shooter Brick Overlay"));
    auto* angle = new CFloatProperty("Angle", "Degrees", PROPERTY_MEMBER(C, m_Angle), kPropertyNormal, 0.0f, nullptr,
                                     0.0f, 0.0f, 0.0);
    angle->SetFormula(&GetBrickDegreesFormula());
    info->AddProperty(angle);
}

} // namespace

IMPLEMENT_CLASS_INFO(CProjectileAngle, CObject::SGetClassInfo(), 1.0f, true, nullptr);
IMPLEMENT_CLASS_INFO(CProjectileAngleCurrentAngle, CProjectileAngle::SGetClassInfo(), 1.0f, false, nullptr);
IMPLEMENT_CLASS_INFO(CProjectileAngleAbsoluteAngle, CProjectileAngle::SGetClassInfo(), 1.0f, false, RegisterAbsolute);
IMPLEMENT_CLASS_INFO(CProjectileAngleTowardsTarget, CProjectileAngle::SGetClassInfo(), 1.0f, false,
                     RegisterTowardsTarget);
IMPLEMENT_CLASS_INFO(CBrickPlugInFireProjectile, CBrickPlugIn::SGetClassInfo(), 1.0f, false, RegisterFireProjectile);
IMPLEMENT_CLASS_INFO(CBrickPlugInGun, CBrickPlugIn::SGetClassInfo(), 1.0f, false, RegisterGun);

// ---------------------------------------------------------------------------------------------------------------

float GetBrickBarrelAngle(CBrickBase* brick) {
    // A null brick reads as angle 0; a CBrickGun keeps its own m_Angle, and any other brick takes
    // its angle from a gun plug-in that this call adds when missing, so even a read can add a
    // plug-in.
    if (brick == nullptr)
        return 0.0f;
    if (auto* gunBrick = dynamic_cast<CBrickGun*>(brick))
        return gunBrick->m_Angle;
    CBrickPlugInGun* gun = CBrickPlugInGun::FindOrAddGunPlugIn(brick);
    return gun != nullptr ? gun->m_Angle : 0.0f;
}

void SetBrickBarrelAngle(CBrickBase* brick, float angle) {
    if (brick == nullptr)
        return;
    // A CBrickGun is set directly, and any other brick through its gun plug-in, which is added
    // with defaults if absent.
    if (auto* gunBrick = dynamic_cast<CBrickGun*>(brick)) {
        gunBrick->m_Angle = angle;
        return;
    }
    if (CBrickPlugInGun* gun = CBrickPlugInGun::FindOrAddGunPlugIn(brick))
        gun->m_Angle = angle;
}

void CProjectileAngle::DrawEditorOverlay(CBrickPlugInFireProjectile* plugIn, CBrickEditorDrawInfo* info) {
    CSprite* sprite = OwnerSprite(plugIn);
    if (info == nullptr || info->m_pTarget == nullptr || sprite == nullptr)
        return;
    // GetAngle may write a resolved player into owner; the editor arrow ignores that value.
    int32_t owner = -1;
    DrawArrow(info->m_pTarget, sprite->m_Position, GetAngle(plugIn, &owner), 1.0f, kArrowColour, 30.0f);
}

float CProjectileAngleCurrentAngle::GetAngle(CBrickPlugInFireProjectile* plugIn, int32_t*) {
    // Returns the barrel's current angle; since Update writes the aim back to the barrel, this
    // direction leaves the barrel where it is.
    return GetBrickBarrelAngle(plugIn != nullptr ? plugIn->GetOwnerBrick() : nullptr);
}

CProjectileAngleAbsoluteAngle::CProjectileAngleAbsoluteAngle() {
    ConstructPropertyMembers(SGetClassInfo());
}

CProjectileAngleAbsoluteAngle::~CProjectileAngleAbsoluteAngle() {
    DestroyPropertyMembers(SGetClassInfo());
}

CProjectileAngleTowardsTarget::CProjectileAngleTowardsTarget() {
    ConstructPropertyMembers(SGetClassInfo());
}

CProjectileAngleTowardsTarget::~CProjectileAngleTowardsTarget() {
    DestroyPropertyMembers(SGetClassInfo());
}

float CProjectileAngleTowardsTarget::GetAngle(CBrickPlugInFireProjectile* plugIn, int32_t* owner) {
    CPlayfield* playfield = GetPlayfield();
    CSprite* sprite = OwnerSprite(plugIn);
    if (playfield == nullptr || sprite == nullptr)
        return 0.0f;
    CFPoint target;
    int player = -1;
    // A failed resolve, or a missing playfield or sprite, aims at 0 and leaves owner untouched.
    if (!playfield->ResolveScriptObjectName(&m_Target, target, plugIn->GetOwnerBrick(), &player))
        return 0.0f;
    // owner takes the resolved player only when the playfield reported one, so otherwise it keeps
    // its -1.
    if (owner != nullptr && player != -1)
        *owner = player;
    // atan2 returns values in (-pi, pi] and negative ones get a full turn added, e.g. dx = 0 and
    // dy = -10 give -pi/2, which is stored as 3pi/2.
    float angle = std::atan2(target.y - sprite->m_Position.y, target.x - sprite->m_Position.x);
    if (angle < 0.0f)
        angle += kTwoPi;
    // A tiny negative angle plus kTwoPi can round to exactly kTwoPi, so that case maps to 0 and
    // the result stays in [0, kTwoPi).
    return angle < kTwoPi ? angle : 0.0f;
}

// ---------------------------------------------------------------------------------------------------------------

CBrickPlugInFireProjectile::CBrickPlugInFireProjectile() {
    ConstructPropertyMembers(SGetClassInfo());
}

CBrickPlugInFireProjectile::~CBrickPlugInFireProjectile() {
    DestroyPropertyMembers(SGetClassInfo());
}

// Clears the shot count and rearms the first delay, so each start fires the full number again.
void CBrickPlugInFireProjectile::Start() {
    m_Fired = 0;
    m_Countdown = m_FirstDelay;
}

void CBrickPlugInFireProjectile::Update(CPlugInUpdateInfo* info) {
    // While pre-running, the plug-in neither aims, counts down nor finishes.
    if (IsBrickLayerPreRunning())
        return;
    // Checked first, so a Number of 0 finishes on the first step; after the last shot, the plug-in
    // finishes on the next step.
    if (m_Fired >= m_Number) {
        info->m_Done = true;
        return;
    }
    float angle = 0.0f;
    int32_t owner = -1;
    // With no direction object the aim is 0, and the barrel is turned to 0 as well.
    if (m_pDirection != nullptr)
        angle = m_pDirection->GetAngle(this, &owner);
    // The barrel follows the aim every step, whether it fires or not.
    SetBrickBarrelAngle(GetOwnerBrick(), angle);
    // The countdown keeps running while the condition is false; the else branch only clamps it at
    // 0.
    m_Countdown -= info->m_Seconds;
    if (m_pCondition == nullptr || EvaluateCondition(m_pCondition)) {
        // Shots owed beyond the step's allowance, or while the playfield's shots are at their cap, stay owed.
        int firedThisStep = 0;
        // With the defaults (first delay 0, interval 1, burst 5, pause 4), shots come at 0, 1, 2,
        // 3 and 4 s; after the fifth, 5 % 5 == 0 adds the pause, so the countdown reaches 5 and
        // the sixth shot comes at 9 s. A long step fires several owed shots, up to both caps.
        while (m_Countdown <= 0.0f && m_Fired < m_Number && firedThisStep < kMaxShotsPerStep && HasRoomForShot()) {
            FireOneShot(angle, owner);
            ++firedThisStep;
            m_Countdown += m_Interval;
            ++m_Fired;
            // Burst size 0 is tested first, so the modulo never divides by zero.
            if (m_BurstSize != 0 && m_Fired % m_BurstSize == 0)
                m_Countdown += m_BurstPause;
        }
    } else if (m_Countdown < 0.0f) {
        // Nothing piles up while the condition is false: the first shot comes as soon as it holds.
        m_Countdown = 0.0f;
    }
}

bool CBrickPlugInFireProjectile::HasRoomForShot() {
    CPlayfield* playfield = GetPlayfield();
    // Only the playfield's shot list is compared with kMaxPlayfieldShots; without a playfield
    // there is always room, though FireOneShot then fires nothing.
    return playfield == nullptr || playfield->GetShots().GetCount() < kMaxPlayfieldShots;
}

void CBrickPlugInFireProjectile::FireOneShot(float angle, int32_t owner) {
    CBrickBase* brick = GetOwnerBrick();
    CSprite* brickSprite = brick != nullptr ? brick->GetSprite() : nullptr;
    // Returning here still lets Update count the shot as fired and advance its countdown.
    if (brickSprite == nullptr || GetPlayfield() == nullptr)
        return;
    float sine = 0.0f;
    float cosine = 0.0f;
    FastSinCos(NormalizeAngle(angle), sine, cosine);
    // The velocity is this quotient along (cos, sin), e.g. the default 500 gives about 8.33, and
    // angle 0 points along +x.
    const float speed = m_ShotSpeed / 60.0f;
    const CFPoint velocity(cosine * speed, sine * speed);
    auto* sprite = new CLayeredSprite;
    sprite->SetPosition(brickSprite->m_Position.x, brickSprite->m_Position.y);
    // Shots with no resolved player go to kSharedOwner.
    if (owner == -1)
        owner = kSharedOwner;
    // The laser sound is the default, and the other two shot types replace it.
    int32_t sound = m_LaserSound;
    switch (m_ShotType) {
    case kMegOBlasterGun: {
        auto* missile = new CShotBigGunMissile;
        missile->AttachToSprite(sprite);
        missile->m_Owner = owner;
        missile->m_ShooterBrick = brick;
        sprite->m_Velocity = velocity;
        // The big-gun missile moves by the sprite's velocity and is turned a quarter turn past its
        // angle; the polygon cache is cleared after the rotation changes.
        sprite->m_Rotation = NormalizeAngle(angle + kHalfPi);
        sprite->ClearPolygonCache();
        sound = m_BigGunSound;
        break;
    }
    case kStingerMissile: {
        auto* missile = new CShotStingerMissile;
        missile->AttachToSprite(sprite);
        missile->m_Owner = owner;
        // The stinger gets only a heading, with no sprite velocity, and it does not use the shot
        // sequence.
        missile->m_Heading = angle;
        missile->m_ShooterBrick = brick;
        sound = m_MissileSound;
        break;
    }
    default: {
        auto* laser = new CShotBallLaser;
        laser->m_Owner = owner;
        laser->m_ShooterBrick = brick;
        // Every other shot type value takes this path; the sequence is null when Shot Sequence is
        // 0 or out of range.
        laser->Launch(sprite, SequenceOrNull(m_ShotSequence), velocity);
        break;
    }
    }
    PlayGameSound(sound);
}

void CBrickPlugInFireProjectile::CollectArt(CPlugInArt* art) {
    art->AddSequence(m_ShotSequence);
    // Turning the barrel of a brick that is no gun brick adds a gun plug-in with its defaults.
    if (dynamic_cast<CBrickGun*>(GetOwnerBrick()) != nullptr)
        return;
    // A temporary gun plug-in with its defaults reports the same gun sequence as the plug-in
    // FindOrAddGunPlugIn would add during play.
    CBrickPlugInGun barrel;
    barrel.SetDefaults();
    barrel.CollectArt(art);
}

void CBrickPlugInFireProjectile::DrawEditorOverlay(CBrickEditorDrawInfo** info) {
    // Passes on the dereferenced info, which the direction's overlay then checks for null.
    if (m_pDirection != nullptr && info != nullptr)
        m_pDirection->DrawEditorOverlay(this, *info);
}

// ---------------------------------------------------------------------------------------------------------------

CBrickPlugInGun::CBrickPlugInGun() {
    ConstructPropertyMembers(SGetClassInfo());
}

CBrickPlugInGun::~CBrickPlugInGun() {
    DestroyPropertyMembers(SGetClassInfo());
}

CBrickPlugInGun* CBrickPlugInGun::FindOrAddGunPlugIn(CBrickBase* brick) {
    if (brick == nullptr)
        return nullptr;
    // The static_cast depends on FindPlugInOfClass returning a plug-in of the class it was asked
    // for; otherwise a new gun with defaults is added.
    if (CBrickPlugIn* found = brick->FindPlugInOfClass(SGetClassInfo()))
        return static_cast<CBrickPlugInGun*>(found);
    auto* gun = new CBrickPlugInGun;
    gun->SetDefaults();
    brick->GetPlugIns().AddPlugIn(gun);
    return gun;
}

uint32_t CBrickPlugInGun::FrameForAngle(float angle, uint32_t frames) {
    if (frames == 0)
        return 0;
    // Maps a full turn onto the frame count, rounded to the nearest frame, e.g. 16 frames and
    // angle pi/2 give 0.25 * 16 = 4; an index equal to the count, or at or below 0, wraps to frame
    // 0.
    const float turn = NormalizeAngle(angle) / kTwoPi;
    const long index = std::lround(turn * static_cast<float>(frames));
    return index <= 0 || index >= static_cast<long>(frames) ? 0 : static_cast<uint32_t>(index);
}

void CBrickPlugInGun::CollectArt(CPlugInArt* art) {
    art->AddSequence(m_GunSequence);
}

void CBrickPlugInGun::Draw(CPlugInDrawContext* context) {
    CSprite* sprite = OwnerSprite(this);
    // A list value that names no picture draws nothing.
    CSequence* sequence = SequenceOrNull(m_GunSequence);
    if (context == nullptr || context->m_pPlayFrame == nullptr || sprite == nullptr || sequence == nullptr)
        return;
    // The frame comes from this plug-in's m_Angle and is blitted at the sprite's m_X, m_Y with the
    // sequence's own blit type.
    CFrame* frame = sequence->GetFrame(FrameForAngle(m_Angle, sequence->GetFrameCount()));
    if (frame != nullptr)
        context->m_pPlayFrame->BlitAt(frame, sprite->m_X, sprite->m_Y, sequence->GetBlitType());
}
