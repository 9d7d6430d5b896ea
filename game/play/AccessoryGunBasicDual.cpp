// The ship's guns: firing, recoil, alternation and upgrades of the basic dual gun and its kinds; the missile,
// laser and splitter shots; and the ball-splitter gun's power-up.
#include "game/play/AccessoryGunBasicDual.h"

#include "engine/app/Audio.h"
#include "engine/frames/SequenceList.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/ListProperty.h"
#include "engine/object/NumericProperties.h"
#include "engine/object/PObjectProperty.h"
#include "engine/object/Random.h"
#include "game/bricks/BrickBase.h"
#include "game/bricks/BrickBasicDestructible.h"
#include "game/play/BallAI.h"
#include "game/play/LayeredSprite.h"
#include "game/play/Playfield.h"
#include "game/play/Sprite.h"
#include "game/play/SpriteLayer.h"
#include "game/play/ship/PlayerAI.h"
#include "game/scenery/ParticleGeneratorInfoList.h"

#include <cmath>

namespace {

// Adds a bool property for the member at the given offset with its default value. The two bool
// settings below use it.
void AddBool(CClassInfo* info, const char* name, size_t offset, bool value) {
    info->AddProperty(new CBoolProperty(name, offset, sizeof(bool), offset, kPropertyNormal, value, nullptr));
}

// Exposes the gun's settings in its class info. Each property names a member, a default and, for
// numbers, a range. The sequence and sound settings are picked from the sequence list and the
// audio array, and AttachToShip and Fire use the picked values.
void RegisterGunBasicDual() {
    CClassInfo* info = CAccessoryGunBasicDual::SGetClassInfo();
    CVirtualArray* sequences = &GetSequenceList();
    info->AddProperty(
        new CListProperty("Left Gun Sequence", PROPERTY_MEMBER(CAccessoryGunBasicDual, m_LeftGunSequence), sequences));
    info->AddProperty(new CListProperty("Right Gun Sequence",
                                        PROPERTY_MEMBER(CAccessoryGunBasicDual, m_RightGunSequence), sequences));
    info->AddProperty(
        new CListProperty("Top Gun Sequence", PROPERTY_MEMBER(CAccessoryGunBasicDual, m_TopGunSequence), sequences));
    // Fire turns these seconds into a cooldown counted in Update calls, at 60 per second. The
    // default 0.15 gives lround(9.0), so 9 updates must pass between shots.
    info->AddProperty(new CFloatProperty("Min Time Between Shots", "Seconds",
                                         PROPERTY_MEMBER(CAccessoryGunBasicDual, m_MinTimeBetweenShots),
                                         kPropertyNormal, 0.15f, nullptr, 0.0f, 600.0f, 0.01));
    info->AddProperty(new CPObjectProperty("Shot Type", PROPERTY_MEMBER(CAccessoryGunBasicDual, m_ShotType),
                                           CShotAI::SGetClassInfo()));
    // Update takes a sixtieth of this off a side gun's recoil on each call. At the default 10 that
    // is about 0.167 pixels, so a 3.5-pixel recoil is gone after 21 updates.
    info->AddProperty(new CFloatProperty("Recoil Recover Speed", "Pixels/Sec",
                                         PROPERTY_MEMBER(CAccessoryGunBasicDual, m_RecoilRecoverSpeed), kPropertyNormal,
                                         10.0f, nullptr, 0.0f, 6000.0f, 0.1));
    info->AddProperty(new CFloatProperty("Recoil Distance", "Pixels",
                                         PROPERTY_MEMBER(CAccessoryGunBasicDual, m_RecoilDistance), kPropertyNormal,
                                         3.5f, nullptr, -100.0f, 100.0f, 0.1));
    // The left gun fires at minus this from the ship's x and the right gun at plus this. Extra
    // guns are spread evenly between the two.
    info->AddProperty(new CIntProperty("Shot Origin X", "Pixel Offset",
                                       PROPERTY_MEMBER(CAccessoryGunBasicDual, m_ShotOriginX), kPropertyNormal, 33,
                                       nullptr, 0, 200));
    info->AddProperty(new CIntProperty("Shot Origin y", "Pixel Offset",
                                       PROPERTY_MEMBER(CAccessoryGunBasicDual, m_ShotOriginY), kPropertyNormal, -8,
                                       nullptr, -100, 100));
    info->AddProperty(
        new CListProperty("Shot Sound", PROPERTY_MEMBER(CAccessoryGunBasicDual, m_ShotSound), &GetAudioArray()));
    info->AddProperty(new CUintProperty("Maximum Number Of Guns", "Guns",
                                        PROPERTY_MEMBER(CAccessoryGunBasicDual, m_MaximumNumberOfGuns), kPropertyNormal,
                                        10, nullptr, 0, 0));
}

// FireShot copies these settings into each splitter shot it makes. A change only affects shots
// fired after it.
void RegisterGunBallSplitter() {
    CClassInfo* info = CAccessoryGunBallSplitter::SGetClassInfo();
    info->AddProperty(new CListProperty(
        "Shot Sequence", PROPERTY_MEMBER(CAccessoryGunBallSplitter, m_SplitterShotSequence), &GetSequenceList()));
    info->AddProperty(new CFloatProperty("Shot Speed", "Pixels/Sec",
                                         PROPERTY_MEMBER(CAccessoryGunBallSplitter, m_SplitterShotSpeed),
                                         kPropertyNormal, 400.0f, nullptr, 1.0f, 6000.0f, 1.0));
    AddBool(info, "Large Balls split to Small",
            PROPERTY_MEMBER_OFFSET(CAccessoryGunBallSplitter, m_LargeBallsSplitToSmall), true);
    info->AddProperty(new CUintProperty("Split Count for Large Balls", "X",
                                        PROPERTY_MEMBER(CAccessoryGunBallSplitter, m_SplitCountForLargeBalls),
                                        kPropertyNormal, 3, nullptr, 1, 16));
    info->AddProperty(new CFloatProperty("Speed Increase on Large Ball Split", "Pixels/Sec",
                                         PROPERTY_MEMBER(CAccessoryGunBallSplitter, m_SpeedIncreaseOnLargeBallSplit),
                                         kPropertyNormal, 1.0f, nullptr, 0.1f, 10.0f, 0.01));
    info->AddProperty(new CUintProperty("Split Count for Small Balls", "X",
                                        PROPERTY_MEMBER(CAccessoryGunBallSplitter, m_SplitCountForSmallBalls),
                                        kPropertyNormal, 1, nullptr, 1, 16));
    info->AddProperty(new CFloatProperty("Speed Increase on Small Ball Split", "Pixels/Sec",
                                         PROPERTY_MEMBER(CAccessoryGunBallSplitter, m_SpeedIncreaseOnSmallBallSplit),
                                         kPropertyNormal, 1.0f, nullptr, 0.1f, 10.0f, 0.01));
    // FireShot rounds this to frames: the default 0.33 gives lround(19.8) = 20.
    info->AddProperty(new CFloatProperty("Particles/Time For Ball Particle Gen", "Sec",
                                         PROPERTY_MEMBER(CAccessoryGunBallSplitter, m_TimeForBallParticleGen),
                                         kPropertyNormal, 0.33f, nullptr, 0.1f, 10.0f, 0.01));
    info->AddProperty(new CListProperty("Particles/Temporary Split Ball Particle Gen",
                                        PROPERTY_MEMBER(CAccessoryGunBallSplitter, m_TemporarySplitBallParticleGen),
                                        &GetParticleGeneratorInfoList()));
}

// With this off (the default), CShotGunLaser::HitBall returns at once and the laser flies on
// through balls.
void RegisterShotGunLaser() {
    AddBool(CShotGunLaser::SGetClassInfo(), "Shots Hit Ball", PROPERTY_MEMBER_OFFSET(CShotGunLaser, m_ShotsHitBall),
            false);
}

// Only changes the default of the "Shot Sequence" property found in the class info. When no such
// list property is found, the default is left as it was.
void RegisterBigGunMissile() {
    if (auto* sequence =
            dynamic_cast<CListPropertyABC*>(CShotBigGunMissile::SGetClassInfo()->FindProperty("Shot Sequence")))
        sequence->SetDefaultItemName("Player Ship/Big Shot");
}

// ApplyToShip casts this template to CAccessoryGunBallSplitter. It does nothing when the template
// is empty or of another kind.
void RegisterPowerUpGunBallSplitter() {
    CPowerUpGunBallSplitter::SGetClassInfo()->AddProperty(
        new CPObjectProperty("Ball Splitter Gun", PROPERTY_MEMBER(CPowerUpGunBallSplitter, m_BallSplitterGun),
                             CAccessoryGunBallSplitter::SGetClassInfo()));
}

// The ship's accessory replaced by a copy of the template, attached.
void GiveAccessory(CPlayerAI* ai, CSprite* ship, CShipAccessory* accessory) {
    // If the template does not duplicate into a CShipAccessory, the ship's accessory stays
    // unchanged.
    auto* copy = dynamic_cast<CShipAccessory*>(accessory->Duplicate());
    if (copy == nullptr)
        return;
    ai->SetAccessory(copy);
    copy->AttachToShip(ship);
}

// A gun layer's recoil: the float offset, and its integer copy truncated.
void SetRecoil(CSpriteLayer* layer, float y) {
    layer->SetOffset(layer->m_Offset.x, y);
    // The cast truncates toward zero: a recoil of 3.5 keeps 3.5 in the float offset and 3 here,
    // and any recoil below 1 gives 0.
    layer->m_OffsetY = static_cast<int32_t>(y);
}

void KillAbovePlayfield(CSprite* sprite) {
    // A shot moving up has a shrinking y, so a y below kShotTopY (10) means it has left the top.
    if (sprite->m_Position.y < kShotTopY)
        sprite->Kill();
}

} // namespace

// Only the basic dual gun, the ball-splitter gun, both shots and the power-up pass a registration
// function. The big gun, the laser gun and the splitter shot add no properties of their own here.
IMPLEMENT_CLASS_INFO(CAccessoryGunBasicDual, CShipAccessory::SGetClassInfo(), 1.0f, true, RegisterGunBasicDual);
IMPLEMENT_CLASS_INFO(CAccessoryBigGun, CAccessoryGunBasicDual::SGetClassInfo(), 1.0f, false, nullptr);
IMPLEMENT_CLASS_INFO(CAccessoryGunLaser, CAccessoryGunBasicDual::SGetClassInfo(), 1.0f, false, nullptr);
IMPLEMENT_CLASS_INFO(CAccessoryGunBallSplitter, CAccessoryGunBasicDual::SGetClassInfo(), 1.0f, false,
                     RegisterGunBallSplitter);
IMPLEMENT_CLASS_INFO(CShotBigGunMissile, CShotBasic::SGetClassInfo(), 0.0f, false, RegisterBigGunMissile);
IMPLEMENT_CLASS_INFO(CShotGunLaser, CShotBasic::SGetClassInfo(), 0.0f, false, RegisterShotGunLaser);
IMPLEMENT_CLASS_INFO(CShotGunBallSplitter, CShotAI::SGetClassInfo(), 0.0f, false, nullptr);
IMPLEMENT_CLASS_INFO(CPowerUpGunBallSplitter, CPowerUpBase::SGetClassInfo(), 0.0f, false,
                     RegisterPowerUpGunBallSplitter);

// ---- the basic dual gun ----

CAccessoryGunBasicDual::CAccessoryGunBasicDual() {
    // SetDefaults runs only after the property members are constructed. The destructor releases
    // them through the same class info.
    ConstructPropertyMembers(SGetClassInfo());
    SetDefaults();
}

CAccessoryGunBasicDual::~CAccessoryGunBasicDual() {
    DestroyPropertyMembers(SGetClassInfo());
}

void CAccessoryGunBasicDual::AttachToShip(CSprite* ship) {
    // The dynamic_cast gives null when the ship is not a CLayeredSprite. The loop below skips any
    // gun layer that ends up null.
    BindShipLayers(dynamic_cast<CLayeredSprite*>(ship));
    m_Ship = ship;
    CSpriteLayer* layers[3] = {m_LeftGunLayer, m_RightGunLayer, m_TopGunLayer};
    const int32_t sequences[3] = {m_LeftGunSequence, m_RightGunSequence, m_TopGunSequence};
    for (int i = 0; i < 3; ++i) {
        if (layers[i] == nullptr)
            continue;
        layers[i]->m_Flags |= kLayerVisible;
        // A sequence index of 0 or below clears the layer's sequence.
        layers[i]->SetSequence(sequences[i] > 0 ? GetSequenceList().GetAt(sequences[i]) : nullptr);
    }
    // Every attach restarts the gun as one alternating gun on the right, with one shot per gun and
    // no extra guns. Whatever state the template copy carried is reset. The cooldown of 1 means
    // the first Fire must wait for one Update.
    m_FireMode = kFireRight;
    m_Cooldown = 1;
    m_ShotsPerGun = 1;
    m_ExtraGuns = 0;
}

void CAccessoryGunBasicDual::Update(float pose) {
    for (CSpriteLayer* layer : {m_LeftGunLayer, m_RightGunLayer, m_TopGunLayer})
        if (layer != nullptr)
            layer->SetAnimationPosition(pose);
    // This is a sixtieth of the per-second speed for each call, the same 60-per-second rate Fire
    // uses for the cooldown.
    const float recover = m_RecoilRecoverSpeed / 60.0f;
    for (CSpriteLayer* layer : {m_LeftGunLayer, m_RightGunLayer}) {
        // Only a positive (downward) offset recovers. It steps toward 0 and is set to exactly 0
        // once less than one step remains.
        if (layer == nullptr || layer->m_Offset.y <= 0.0f)
            continue;
        SetRecoil(layer, layer->m_Offset.y < recover ? 0.0f : layer->m_Offset.y - recover);
    }
    if (m_Cooldown != 0)
        --m_Cooldown;
}

void CAccessoryGunBasicDual::Fire() {
    if (m_Cooldown > 0)
        return;
    // In the alternating modes each call fires one side only, and kFireBoth fires both sides. A
    // side whose layer is missing still fires; it just shows no recoil.
    if (m_FireMode == kFireLeft || m_FireMode == kFireBoth) {
        if (m_LeftGunLayer != nullptr)
            SetRecoil(m_LeftGunLayer, m_RecoilDistance);
        FireShot(-m_ShotOriginX, m_ShotOriginY);
    }
    if (m_FireMode == kFireRight || m_FireMode == kFireBoth) {
        if (m_RightGunLayer != nullptr)
            SetRecoil(m_RightGunLayer, m_RecoilDistance);
        FireShot(m_ShotOriginX, m_ShotOriginY);
    }
    if (m_ExtraGuns > 0) {
        // The spacing of the extra guns. With Shot Origin X 33 and one extra gun: step 33 and
        // offset 0, the middle. With two extra guns: step 22 and offsets -11 and 11.
        const float step = 2.0f * static_cast<float>(m_ShotOriginX) / static_cast<float>(m_ExtraGuns + 1);
        for (int i = 1; i <= m_ExtraGuns; ++i)
            FireShot(static_cast<int>(std::lround(static_cast<float>(i) * step - static_cast<float>(m_ShotOriginX))),
                     m_ShotOriginY);
    }
    // Left and right swap after each shot. kFireBoth stays as it is.
    if (m_FireMode == kFireLeft)
        m_FireMode = kFireRight;
    else if (m_FireMode == kFireRight)
        m_FireMode = kFireLeft;
    // Example: 0.15 seconds gives lround(9.0) = 9 updates of cooldown. The property's range of 0
    // to 600 seconds keeps the product between 0 and 36000.
    m_Cooldown = static_cast<uint32_t>(std::lround(m_MinTimeBetweenShots * 60.0f));
    PlayGameSound(m_ShotSound);
}

void CAccessoryGunBasicDual::AddAnother() {
    // The first upgrade only makes both side guns fire together. Each later one adds a middle gun
    // while the extra guns plus the two side guns stay under the maximum. At 10, the extra guns
    // stop at 8, ten guns in all. A maximum of 2 or less never adds one.
    if (m_FireMode != kFireBoth) {
        m_FireMode = kFireBoth;
        return;
    }
    if (static_cast<uint32_t>(m_ExtraGuns + 2) < m_MaximumNumberOfGuns)
        ++m_ExtraGuns;
}

int32_t CAccessoryGunBasicDual::GetShipOwner() const {
    CPlayerAI* ai = m_Ship != nullptr ? GetPlayerAI(m_Ship) : nullptr;
    return ai != nullptr ? ai->GetPlayerIndex() : -1;
}

void CAccessoryGunBasicDual::FireShot(int dx, int dy) {
    // Without a CShotAI template or a ship, no shot is made. Each of the m_ShotsPerGun copies gets
    // its own sprite at the same point.
    auto* shot = dynamic_cast<CShotAI*>(m_ShotType);
    if (shot == nullptr || m_Ship == nullptr)
        return;
    for (int i = 0; i < m_ShotsPerGun; ++i) {
        auto* copy = dynamic_cast<CShotAI*>(shot->Duplicate());
        // Stops at the first duplicate that is not a CShotAI. Copies already made stay in play.
        if (copy == nullptr)
            return;
        auto* sprite = new CLayeredSprite();
        sprite->SetPosition(m_Ship->m_Position.x + static_cast<float>(dx),
                            m_Ship->m_Position.y + static_cast<float>(dy));
        copy->m_Owner = GetShipOwner();
        copy->AttachToSprite(sprite);
    }
}

// ---- the ball-splitter gun ----

CAccessoryGunBallSplitter::CAccessoryGunBallSplitter() {
    ConstructPropertyMembers(SGetClassInfo());
    SetDefaults();
}

CAccessoryGunBallSplitter::~CAccessoryGunBallSplitter() {
    DestroyPropertyMembers(SGetClassInfo());
}

void CAccessoryGunBallSplitter::FireShot(int dx, int dy) {
    // The regular Shot Type shots come first. The splitter shot is still made from the same point
    // whenever there is a ship, even if Shot Type gave none.
    CAccessoryGunBasicDual::FireShot(dx, dy);
    if (m_Ship == nullptr)
        return;
    auto* sprite = new CSprite();
    sprite->SetPosition(m_Ship->m_Position.x + static_cast<float>(dx), m_Ship->m_Position.y + static_cast<float>(dy));
    sprite->SetSequence(m_SplitterShotSequence > 0 ? GetSequenceList().GetAt(m_SplitterShotSequence) : nullptr);
    // The speed is given per frame, and a negative y is upward: 400 pixels per second gives about
    // 6.67 pixels per frame.
    sprite->m_Velocity = CFPoint(0.0f, -m_SplitterShotSpeed / 60.0f);
    sprite->m_Friction = 1.0f;
    // The gun's split settings are copied into the shot by value, so each shot keeps the settings
    // in force when it was fired.
    auto* shot = new CShotGunBallSplitter();
    shot->m_LargeSplitCount = m_SplitCountForLargeBalls;
    shot->m_LargeSpeedFactor = m_SpeedIncreaseOnLargeBallSplit;
    shot->m_LargeToSmall = m_LargeBallsSplitToSmall;
    shot->m_SmallSplitCount = m_SplitCountForSmallBalls;
    shot->m_SmallSpeedFactor = m_SpeedIncreaseOnSmallBallSplit;
    shot->m_SplitParticleGenerator = m_TemporarySplitBallParticleGen;
    shot->m_SplitParticleFrames = static_cast<int32_t>(std::lround(m_TimeForBallParticleGen * 60.0f));
    // Attached last: without a shot list the sprite and the shot are deleted at once.
    shot->AttachToSprite(sprite);
}

// ---- shots ----

CShotBigGunMissile::CShotBigGunMissile() {
    ConstructPropertyMembers(SGetClassInfo());
    SetDefaults();
}

CShotBigGunMissile::~CShotBigGunMissile() {
    DestroyPropertyMembers(SGetClassInfo());
}

void CShotBigGunMissile::HitBrick(CBrickBase* brick) {
    // Ignores a missing brick, the brick that fired the shot, any brick that lets this shot pass,
    // and a shot that has no sprite.
    if (brick == nullptr || brick == m_ShooterBrick || brick->LetsHitterPass(this) || m_Sprite == nullptr)
        return;
    // The sprite is kept in a local before the brick's calls run, and the kill goes through that
    // local.
    CSprite* sprite = m_Sprite;
    // Only destructible bricks are blasted. Every brick that gets this far then receives the hit
    // with the point (0, 1), and the missile is spent.
    if (auto* destructible = dynamic_cast<CBrickBasicDestructible*>(brick))
        destructible->Explode(1.1f, 0.01f, sprite);
    brick->OnHit(this, CFPoint(0.0f, 1.0f));
    sprite->Kill();
}

CShotGunLaser::CShotGunLaser() {
    ConstructPropertyMembers(SGetClassInfo());
    SetDefaults();
}

CShotGunLaser::~CShotGunLaser() {
    DestroyPropertyMembers(SGetClassInfo());
}

// Works like the missile without the blast: the brick gets one hit and the laser is spent.
void CShotGunLaser::HitBrick(CBrickBase* brick) {
    if (brick == nullptr || brick == m_ShooterBrick || brick->LetsHitterPass(this) || m_Sprite == nullptr)
        return;
    CSprite* sprite = m_Sprite;
    brick->OnHit(this, CFPoint(0.0f, 1.0f));
    sprite->Kill();
}

void CShotGunLaser::HitBall(CSprite* ball) {
    CBallAI* ai = GetBallAI(ball);
    // The ball is knocked only when Shots Hit Ball is on and the ball has a CBallAI. Otherwise the
    // laser goes on.
    if (!m_ShotsHitBall || ai == nullptr || m_Sprite == nullptr)
        return;
    ai->KnockByShot(m_Sprite);
    m_Sprite->Kill();
}

CShotGunBallSplitter::CShotGunBallSplitter() {
    // Calls no SetDefaults. The fields keep their in-class values until the splitter gun's
    // FireShot copies its own settings in.
    ConstructPropertyMembers(SGetClassInfo());
}

CShotGunBallSplitter::~CShotGunBallSplitter() {
    DestroyPropertyMembers(SGetClassInfo());
}

void CShotGunBallSplitter::Update(CSprite* sprite, int) {
    // The only per-frame work here is the kill once the shot is above the playfield.
    KillAbovePlayfield(sprite);
}

void CShotGunBallSplitter::HitBrick(CBrickBase* brick) {
    if (brick == nullptr || brick == m_ShooterBrick || brick->LetsHitterPass(this) || m_Sprite == nullptr)
        return;
    // The brick gets a random push of -2 to 2 in each axis from the game's random source. No OnHit
    // is made, so the brick is moved but not hit.
    const float x = g_GameRandom.GetFloatRange(-2.0f, 2.0f);
    const float y = g_GameRandom.GetFloatRange(-2.0f, 2.0f);
    brick->AddVelocity(CFPoint(x, y));
    m_Sprite->Kill();
}

void CShotGunBallSplitter::HitBall(CSprite* ball) {
    CBallAI* ai = GetBallAI(ball);
    if (ai == nullptr || m_Sprite == nullptr)
        return;
    // With the defaults, a large ball is made small, scaled by 1.0 (so left as it is) and split in
    // 3. A small ball has a count of 1, so it is only knocked.
    uint32_t count = m_SmallSplitCount;
    float factor = m_SmallSpeedFactor;
    if (!ai->IsSmall()) {
        if (m_LargeToSmall)
            ai->MakeSmall();
        count = m_LargeSplitCount;
        factor = m_LargeSpeedFactor;
    }
    if (factor != 1.0f)
        ai->ScaleSpeed(factor);
    // A count of 0 or 1 cannot split, so the ball is knocked instead.
    if (count <= 1)
        ai->KnockByShot(m_Sprite);
    else
        ai->Split(static_cast<int>(count), m_SplitParticleGenerator, m_SplitParticleFrames, 6.2831855f, 0.0f);
    m_Sprite->Kill();
}

// ---- the ball-splitter power-up ----

CPowerUpGunBallSplitter::CPowerUpGunBallSplitter() {
    ConstructPropertyMembers(SGetClassInfo());
    SetDefaults();
}

CPowerUpGunBallSplitter::~CPowerUpGunBallSplitter() {
    DestroyPropertyMembers(SGetClassInfo());
}

void CPowerUpGunBallSplitter::ApplyToShip(CSprite* ship) {
    // Nothing happens when the template is not a ball-splitter gun or the ship has no player AI.
    auto* gun = dynamic_cast<CAccessoryGunBallSplitter*>(m_BallSplitterGun);
    CPlayerAI* ai = GetPlayerAI(ship);
    if (gun == nullptr || ai == nullptr)
        return;
    // A ship that already carries a ball-splitter gun has it upgraded through AddAnother. Any
    // other accessory, the other gun kinds included, is replaced by a fresh copy of the template.
    if (auto* current = dynamic_cast<CAccessoryGunBallSplitter*>(ai->GetAccessory())) {
        current->AddAnother();
        return;
    }
    GiveAccessory(ai, ship, gun);
}
