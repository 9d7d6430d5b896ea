// The poisonous spaceship and its style sheet: the spawn clock, the flight across the playfield and back, the
// bomb drops and the bomb layer's reload, poisoning the bricks under the ship and taking the poisons back when the
// ship is destroyed.
#include "game/bricks/BrickPoisonousSpaceship.h"

#include "engine/app/Audio.h"
#include "engine/app/Sound.h"
#include "engine/app/SoundDevice.h"
#include "engine/app/SoundList.h"
#include "engine/files/Localization.h"
#include "engine/frames/ColorProperty.h"
#include "engine/frames/Frame.h"
#include "engine/frames/SequenceList.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/ListProperty.h"
#include "engine/object/MathTables.h"
#include "engine/object/NumericProperties.h"
#include "engine/object/PObjectProperty.h"
#include "engine/object/PointProperty.h"
#include "engine/object/Random.h"
#include "game/bricks/BrickInstantPowerUp.h"
#include "game/bricks/BrickLayout.h"
#include "game/bricks/BrickListProperties.h"
#include "game/bricks/BrickShredder.h"
#include "game/bricks/BrickSwitch.h"
#include "game/play/LayeredSprite.h"
#include "game/play/Playfield.h"
#include "game/play/PowerUpBase.h"
#include "game/play/Sprite.h"
#include "game/play/SpriteList.h"
#include "game/play/ship/PlayerAI.h"
#include "game/plugins/BrickPlugInPoisoned.h"

#include <algorithm>
#include <cmath>

namespace {

const CLocalizedString g_SpaceshipName("Poisonous Spaceship",
                                       "The name of the enemy ship that poisons the bricks it flies over");
// Written into m_Name by every ApplyStyleImage, so poisonous and bombing ships carry the same
// brick name.
const char kSpaceshipBrickName[] = "Enemy Spaceship";
// Both style names are looked up with Find by SpawnSpaceship and GetPoisonousSpaceshipStyleSheet;
// a negative index means the data has no sheet of that name, and that kind of ship is then never
// spawned.
const char kPoisonousStyle[] = "Poisonous Spaceship";
const char kBombingStyle[] = "Bombing Spaceship";

// One fixed update step of one sixtieth of a second; both the drop timer and the spawn clock
// advance by this amount on each call whatever the real frame time, so their timings in seconds
// hold only while updates run sixty times a second.
constexpr float kStep = 0.016666668f;

// Registers the ship's editable members; the numeric defaults given here match the member
// initializers in the header, for example two seconds between drops.
void RegisterSpaceship() {
    using C = CBrickPoisonousSpaceship;
    CClassInfo* info = C::SGetClassInfo();
    // The template that PoisonBrick duplicates into each brick; while it is null the ship poisons
    // nothing and OnDestroyed has nothing to take back.
    info->AddProperty(new CPObjectProperty("Brick Plug In To Clone", PROPERTY_MEMBER(C, m_pPlugInToClone),
                                           CBrickPlugIn::SGetClassInfo()));
    info->AddProperty(
        new CListProperty("Power Up To Drop", PROPERTY_MEMBER(C, m_PowerUpToDrop), &GetPowerUpTypeArray()));
    info->AddProperty(new CFloatProperty("Seconds To Drop Power Up", "seconds",
                                         PROPERTY_MEMBER(C, m_SecondsToDropPowerUp), kPropertyNormal, 2.0f, nullptr,
                                         0.0f, 0.0f, 0.0));
    info->AddProperty(new CListProperty("Bomb Sequence", PROPERTY_MEMBER(C, m_BombSequence), &GetSequenceList()));
    // Pixel offset from the sprite position, used both as the bomb layer's offset and as the base
    // of the power-up drop point.
    info->AddProperty(
        new CPointProperty("Bomb Position", PROPERTY_MEMBER(C, m_BombPosition), kPropertyNormal, 0, 0, nullptr));
    // Added to the drop point's y, and, eased by the reload fraction, to the bomb layer's y
    // offset.
    info->AddProperty(new CIntProperty("Bomb Reload Y Offset", "pixels", PROPERTY_MEMBER(C, m_BombReloadYOffset),
                                       kPropertyNormal, 0, nullptr, 0, 0));
    info->AddProperty(new CFloatProperty("Seconds To Reload", "seconds", PROPERTY_MEMBER(C, m_SecondsToReload),
                                         kPropertyNormal, 0.0f, nullptr, 0.0f, 0.0f, 0.0));
}

// Registers the style sheet's members; its numeric defaults also match the header's initializers,
// such as three ships per level and a spawn wait of 30 to 90 seconds.
void RegisterStyleSheetSpaceship() {
    using C = CBrickStyleSheetPoisonousSpaceship;
    CClassInfo* info = C::SGetClassInfo();
    info->AddProperty(new CFloatProperty("Behavior/Horizontal Movement Speed", "pixels per frame",
                                         PROPERTY_MEMBER(C, m_HorizontalSpeed), kPropertyNormal, 1.0f, nullptr, 0.0f,
                                         0.0f, 0.0));
    info->AddProperty(new CBoolProperty("Behavior/Show Posion Bricks Rect", PROPERTY_MEMBER(C, m_ShowPoisonRect),
                                        kPropertyNormal, false, nullptr));
    info->AddProperty(new CFPointProperty("Behavior/Poison Bricks Offset", PROPERTY_MEMBER(C, m_PoisonOffset),
                                          kPropertyNormal, 0.0f, 0.0f, nullptr));
    info->AddProperty(new CUintProperty("Behavior/Poison Bricks Rect Width", "pixels",
                                        PROPERTY_MEMBER(C, m_PoisonRectWidth), kPropertyNormal, 20, nullptr, 0, 0));
    info->AddProperty(new CUintProperty("Behavior/Poison Bricks Rect Height", "pixels",
                                        PROPERTY_MEMBER(C, m_PoisonRectHeight), kPropertyNormal, 20, nullptr, 0, 0));
    info->AddProperty(
        new CListProperty("Effects/Remove Poisons Sound", PROPERTY_MEMBER(C, m_RemovePoisonsSound), &GetAudioArray()));
    info->AddProperty(new CParticleGeneratorListProperty("Effects/Remove Poison Particle Gen",
                                                         PROPERTY_MEMBER(C, m_RemovePoisonParticleGen), "!None"));
    info->AddProperty(
        new CListProperty("Effects/Enter Sound Index", PROPERTY_MEMBER(C, m_EnterSound), &GetAudioArray()));
    info->AddProperty(new CListProperty("Effects/Exit Sound Index", PROPERTY_MEMBER(C, m_ExitSound), &GetAudioArray()));
    info->AddProperty(
        new CListProperty("Effects/On Screen Sound Index", PROPERTY_MEMBER(C, m_OnScreenSound), &GetSoundList()));
    info->AddProperty(new CColorProperty("Effects/Touch Brick Line Color", PROPERTY_MEMBER(C, m_TouchBrickLineColor),
                                         kPropertyNormal, 0, 255, 255, 255, nullptr));
    info->AddProperty(new CUintProperty("Effects/Lines Per Arm", "lines", PROPERTY_MEMBER(C, m_LinesPerArm),
                                        kPropertyNormal, 1, nullptr, 0, 0));
    info->AddProperty(
        new CParticleGeneratorListProperty("Effects/Particle Generator", PROPERTY_MEMBER(C, m_ParticleGenerator)));
    info->AddProperty(new CFloatProperty("Effects/Particle Generator Radius", "pixels",
                                         PROPERTY_MEMBER(C, m_ParticleGeneratorRadius), kPropertyNormal, 20.0f, nullptr,
                                         0.0f, 999.0f, 1.0));
    info->AddProperty(new CFPointProperty("Effects/Left Arm Offset", PROPERTY_MEMBER(C, m_LeftArmOffset),
                                          kPropertyNormal, -23.0f, 20.0f, nullptr));
    info->AddProperty(new CFPointProperty("Effects/Right Arm Offset", PROPERTY_MEMBER(C, m_RightArmOffset),
                                          kPropertyNormal, 23.0f, 20.0f, nullptr));
    info->AddProperty(new CUintProperty("Effects/Max Distance For Lines", "pixels",
                                        PROPERTY_MEMBER(C, m_MaxDistanceForLines), kPropertyNormal, 50, nullptr, 0, 0));
    info->AddProperty(new CUintProperty("Spawn/Max Spaceships To Spawn Per Level", "ships",
                                        PROPERTY_MEMBER(C, m_MaxSpaceshipsPerLevel), kPropertyNormal, 3, nullptr, 0,
                                        0));
    info->AddProperty(new CFloatProperty("Spawn/Min Seconds To Spawn", "seconds",
                                         PROPERTY_MEMBER(C, m_MinSecondsToSpawn), kPropertyNormal, 30.0f, nullptr, 0.0f,
                                         0.0f, 0.0));
    info->AddProperty(new CFloatProperty("Spawn/Max Seconds To Spawn", "seconds",
                                         PROPERTY_MEMBER(C, m_MaxSecondsToSpawn), kPropertyNormal, 90.0f, nullptr, 0.0f,
                                         0.0f, 0.0));
    info->AddProperty(new CFloatProperty("Spawn/Min Y Spawn Position", "pixels", PROPERTY_MEMBER(C, m_MinYSpawn),
                                         kPropertyNormal, 10.0f, nullptr, 0.0f, 0.0f, 0.0));
    info->AddProperty(new CFloatProperty("Spawn/Max Y Spawn Position", "pixels", PROPERTY_MEMBER(C, m_MaxYSpawn),
                                         kPropertyNormal, 450.0f, nullptr, 0.0f, 0.0f, 0.0));
    // SpawnSpaceship duplicates this template; while it is null UpdateSpawnTimer never calls
    // SpawnSpaceship.
    info->AddProperty(new CPObjectProperty("Spawn/Poisonous Spaceship To Spawn",
                                           PROPERTY_MEMBER(C, m_pPoisonousTemplate),
                                           CBrickPoisonousSpaceship::SGetClassInfo()));
    // Compared with a random draw between 0 and 100: a bombing ship is chosen when the draw is at
    // most this value, so 10 picks one roughly one time in ten.
    info->AddProperty(new CFloatProperty("Spawn/Percent To Spawn Bombing Ship", "percent",
                                         PROPERTY_MEMBER(C, m_PercentBombing), kPropertyNormal, 10.0f, nullptr, 0.0f,
                                         0.0f, 0.0));
    info->AddProperty(new CPObjectProperty("Spawn/Bombing Spaceship To Spawn", PROPERTY_MEMBER(C, m_pBombingTemplate),
                                           CBrickPoisonousSpaceship::SGetClassInfo()));
}

// Null when the brick's sheet is not a spaceship sheet, and every caller here checks for that
// before reading style fields.
CBrickStyleSheetPoisonousSpaceship* StyleSheetOf(const CBrickBase* brick) {
    return dynamic_cast<CBrickStyleSheetPoisonousSpaceship*>(brick->GetStyleSheet());
}

// A null class info counts as no match instead of being passed to IsKindOf.
bool IsOfClass(CBrickBase* brick, CClassInfo* info) {
    return info != nullptr && brick->IsKindOf(info);
}

} // namespace

IMPLEMENT_CLASS_INFO(CBrickPoisonousSpaceship, CBrickBasicDestructible::SGetClassInfo(), 0.0f, false,
                     RegisterSpaceship);
IMPLEMENT_CLASS_INFO(CBrickStyleSheetPoisonousSpaceship, CBrickStyleSheetBasicDestructible::SGetClassInfo(), 0.0f,
                     false, RegisterStyleSheetSpaceship);

// ---------------------------------------------------------------------------------------------------------------

CBrickPoisonousSpaceship::CBrickPoisonousSpaceship() {
    // The property members are constructed first so that SetDefaults has members to write into.
    ConstructPropertyMembers(SGetClassInfo());
    SetDefaults();
}

CBrickPoisonousSpaceship::~CBrickPoisonousSpaceship() {
    // The looping sound is released before the property members are destroyed.
    ReleaseOnScreenSound();
    m_Poisons.clear();
    DestroyPropertyMembers(SGetClassInfo());
}

CJString CBrickPoisonousSpaceship::GetKindDisplayName() const {
    return g_SpaceshipName;
}

CClassInfo* CBrickPoisonousSpaceship::GetStyleSheetClassInfo() const {
    return CBrickStyleSheetPoisonousSpaceship::SGetClassInfo();
}

// The ship's own movement passes through every sprite that belongs to a brick; any other contact,
// and a null one, is left to the base class.
bool CBrickPoisonousSpaceship::IgnoresContact(CSprite* sprite, CSprite* other, const CMovementSegment& segment) {
    if (other != nullptr && GetBrickOfSprite(other) != nullptr)
        return true;
    return CBrickBasicDestructible::IgnoresContact(sprite, other, segment);
}

void CBrickPoisonousSpaceship::StopOnScreenSound() {
    if (m_pOnScreenSound != nullptr && m_pOnScreenSound->IsPlaying())
        m_pOnScreenSound->Stop();
}

void CBrickPoisonousSpaceship::ReleaseOnScreenSound() {
    if (m_pOnScreenSound == nullptr)
        return;
    m_pOnScreenSound->Stop();
    // Released with the index stored at creation, not the style's current index, so a later change
    // of the style sheet cannot release the wrong instance.
    GetSoundList().ReleaseInstance(m_OnScreenSoundIndex);
    // The sound is deleted through the sound device when one exists, and with plain delete
    // otherwise.
    if (CSoundDevice* device = GetSoundDevice())
        device->DeleteSound(m_pOnScreenSound);
    else
        delete m_pOnScreenSound;
    m_pOnScreenSound = nullptr;
}

// Clears the run state, so that a freshly duplicated template starts with no poisons, no drop time
// and no turn.
void CBrickPoisonousSpaceship::ApplyStyleImage() {
    m_DropTimer = 0.0f;
    m_Poisons.clear();
    m_EnteredFromRight = false;
    m_ReachedFarWall = false;
    m_Dying = false;
    m_Name = kSpaceshipBrickName;
    CBrickStyleSheetPoisonousSpaceship* style = StyleSheetOf(this);
    // Releasing first keeps a second call from starting a second looping sound beside the first.
    ReleaseOnScreenSound();
    // A sound index of zero or below means the ship plays no on-screen sound.
    if (style != nullptr && style->m_OnScreenSound > 0) {
        m_OnScreenSoundIndex = style->m_OnScreenSound;
        m_pOnScreenSound = GetSoundList().CreateInstance(m_OnScreenSoundIndex);
        if (m_pOnScreenSound != nullptr) {
            m_pOnScreenSound->SetLooping(true);
            m_pOnScreenSound->Play(0);
        }
    }
    CLayeredSprite* sprite = GetLayeredSprite();
    // Only a ship with a bomb sequence and a layered sprite takes the layered path; every other
    // ship gets the base image.
    if (m_BombSequence <= 0 || style == nullptr || sprite == nullptr) {
        CBrickBasicDestructible::ApplyStyleImage();
        return;
    }
    // Layer 0 must be the bomb and layer 1 the body: UpdateStyleAnimation addresses them by these
    // indices, and IsBombing requires both to exist.
    const int bomb = sprite->AddLayer(SequenceAt(m_BombSequence));
    sprite->GetLayer(bomb)->RandomizeAnimationPosition();
    const int body = sprite->AddLayer(SequenceAt(style->m_PrimarySequence));
    sprite->GetLayer(body)->RandomizeAnimationPosition();
}

// True only after ApplyStyleImage has built the bomb and body layers.
bool CBrickPoisonousSpaceship::IsBombing() const {
    return m_BombSequence > 0 && GetLayeredSprite() != nullptr && GetLayeredSprite()->GetLayerCount() >= 2;
}

// Kills the sprite and stops the loop, but leaves the sound instance allocated until
// ApplyStyleImage or the destructor releases it.
void CBrickPoisonousSpaceship::Leave() {
    StopOnScreenSound();
    if (CBrickStyleSheetPoisonousSpaceship* style = StyleSheetOf(this))
        PlayGameSound(style->m_ExitSound);
    if (m_pSprite != nullptr)
        m_pSprite->Kill();
}

void CBrickPoisonousSpaceship::UpdateStyleAnimation() {
    CSprite* sprite = GetSprite();
    CBrickStyleSheetPoisonousSpaceship* style = StyleSheetOf(this);
    if (sprite == nullptr || sprite->IsDead() || style == nullptr)
        return;
    CPlayfield* playfield = GetPlayfield();

    // Drops.
    m_DropTimer += kStep;
    // The timer wraps to zero each time it reaches the drop interval, so at the default two
    // seconds a drop comes after about 120 steps; it runs even with no power-up to drop, and it
    // also drives the bomb reload below, which therefore restarts at every drop.
    if (m_DropTimer >= m_SecondsToDropPowerUp) {
        m_DropTimer = 0.0f;
        if (m_PowerUpToDrop > 0 && playfield != nullptr) {
            // A temporary sprite that only carries the drop position to DropPowerUp.
            CSprite drop;
            drop.SetPosition(sprite->m_Position.x + static_cast<float>(m_BombPosition.x),
                             sprite->m_Position.y + static_cast<float>(m_BombPosition.y + m_BombReloadYOffset));
            playfield->DropPowerUp(&drop, m_PowerUpToDrop, false, CDynamicArray<int32_t>());
        }
    }

    // Flight: to the far wall, then back out the way it came.
    const CIntRect bounds = GetSpriteBounds();
    const float speed = style->m_HorizontalSpeed;
    // Both limits are tested before this frame's move. A ship that entered from the right moves
    // left until its left edge is at 21 or less, then back right until its left edge reaches 636
    // and it leaves; one from the left moves right until its right edge reaches 616, then left
    // until its right edge is 1 or less.
    if (m_EnteredFromRight) {
        if (m_ReachedFarWall && bounds.left >= kRightStartX) {
            Leave();
            return;
        }
        if (!m_ReachedFarWall && bounds.left <= kTurnLeftEdge)
            m_ReachedFarWall = true;
    } else {
        if (m_ReachedFarWall && bounds.right <= kLeftStartX) {
            Leave();
            return;
        }
        if (!m_ReachedFarWall && bounds.right >= kTurnRightEdge)
            m_ReachedFarWall = true;
    }
    // Entered from the right and not yet turned gives true == false, so it moves left; after the
    // turn, true == true sends it right. From the left the same test gives right, then left.
    const bool rightwards = m_EnteredFromRight == m_ReachedFarWall;
    MoveBy(CFPoint(rightwards ? speed : -speed, 0.0f), false, true, nullptr, false);
    // The move can leave the brick dead, and then nothing below runs for it this frame.
    if (IsDead())
        return;

    // The bomb layer slides back up while it reloads.
    if (IsBombing()) {
        CLayeredSprite* layered = GetLayeredSprite();
        CSpriteLayer* bomb = layered->GetLayer(0);
        bomb->AdvanceLooping();
        // Reload fraction: with one second to reload and 0.25 s on the drop timer, t is 0.25; at
        // 1.5 s it is clamped to 1; a reload time of zero or below gives 1 at once.
        float t = m_SecondsToReload > 0.0f ? m_DropTimer / m_SecondsToReload : 1.0f;
        t = std::clamp(t, 0.0f, 1.0f);
        bomb->m_OffsetX = m_BombPosition.x;
        bomb->m_OffsetY =
            m_BombPosition.y +
            static_cast<int>(std::lround(static_cast<float>(m_BombReloadYOffset) * EaseInOut(t, 0.2f, 0.2f)));
        layered->GetLayer(1)->AdvanceLooping();
    } else {
        // Ships without a bomb layer keep the base class animation.
        CBrickBasicDestructible::UpdateStyleAnimation();
    }

    // Poisoning.
    if (playfield != nullptr) {
        // Runs every frame over all brick sprites meeting the rectangle; PoisonBrick refuses
        // bricks that already carry the poison's class, so repeated frames add no duplicates.
        const CIntRect rect = GetPoisonRect();
        CSpriteList& bricks = playfield->GetBricks();
        for (size_t i = 0; i < bricks.GetCount(); ++i) {
            CSprite* other = bricks.GetAt(i);
            // The ship's own sprite also sits in the brick list and is skipped here.
            if (other == nullptr || other == sprite || !other->LayerRectsIntersect(rect))
                continue;
            if (CBrickBase* brick = GetBrickOfSprite(other))
                PoisonBrick(brick);
        }
    }

    // Sparks at both arms.
    if (playfield != nullptr) {
        // One spark per arm per frame, at the arm offsets taken relative to the sprite position.
        if (CParticleGeneratorInfo* generator = ParticleGeneratorAt(style->m_ParticleGenerator)) {
            const float radius = style->m_ParticleGeneratorRadius;
            for (const CFPoint& arm : {style->m_LeftArmOffset, style->m_RightArmOffset}) {
                const CFPoint at(sprite->m_Position.x + arm.x, sprite->m_Position.y + arm.y);
                playfield->EmitSparks(at, 1, radius, radius, 1.5707964f, generator, nullptr, nullptr, nullptr, 1.0f,
                                      1.0f);
            }
        }
    }
}

// Centre is the sprite position plus the style offset. At sprite (100, 50), offset (0, 0) and a 20
// by 20 size, the corners are (90, 40) and (110, 60); a width of 21 gives a half-width of 10.5,
// and lround turns 89.5 and 110.5 into 90 and 111.
CIntRect CBrickPoisonousSpaceship::GetPoisonRect() const {
    CIntRect rect;
    const CBrickStyleSheetPoisonousSpaceship* style = StyleSheetOf(this);
    if (style == nullptr || m_pSprite == nullptr)
        return rect;
    const float cx = m_pSprite->m_Position.x + style->m_PoisonOffset.x;
    const float cy = m_pSprite->m_Position.y + style->m_PoisonOffset.y;
    const float halfWidth = static_cast<float>(style->m_PoisonRectWidth) / 2.0f;
    const float halfHeight = static_cast<float>(style->m_PoisonRectHeight) / 2.0f;
    rect.Set(static_cast<int>(std::lround(cx - halfWidth)), static_cast<int>(std::lround(cy - halfHeight)),
             static_cast<int>(std::lround(cx + halfWidth)), static_cast<int>(std::lround(cy + halfHeight)));
    return rect;
}

void CBrickPoisonousSpaceship::PoisonBrick(CBrickBase* brick) {
    // m_Dying is set at the start of OnDestroyed, so no new poison can be added while that sweep
    // takes the old ones back.
    if (brick == nullptr || brick == this || m_pPlugInToClone == nullptr || m_Dying || !brick->CanBePoisoned())
        return;
    // The class infos are looked up once and kept in function statics.
    static CClassInfo* const s_Slayer = CBrickSlayer::SGetClassInfo();
    static CClassInfo* const s_InstantPowerUp = CBrickInstantPowerUp::SGetClassInfo();
    static CClassInfo* const s_Switch = CBrickSwitch::SGetClassInfo();
    if (IsOfClass(brick, s_Slayer) || IsOfClass(brick, s_InstantPowerUp) || IsOfClass(brick, s_Switch))
        return;
    // A brick already poisoned by another ship keeps that poison; this ship records nothing for
    // it, so its own destruction leaves that poison alone.
    if (brick->FindPlugInOfClass(m_pPlugInToClone->GetClassInfo()) != nullptr)
        return;
    // The copy becomes the brick's plug-in once added below; the ship keeps only a pointer that
    // turns null when the copy is deleted.
    auto* poison = dynamic_cast<CBrickPlugIn*>(m_pPlugInToClone->Duplicate());
    if (poison == nullptr)
        return;
    // The poison knows its ship, so that the ship's bolts reach it while the ship is near.
    if (auto* poisoned = dynamic_cast<CBrickPlugInPoisoned*>(poison))
        poisoned->SetSpaceship(this);
    brick->GetPlugIns().AddPlugIn(poison);
    m_Poisons.push_back(std::make_unique<CSmartPointerToBeNulledTemplate<CBrickPlugIn>>(poison));
}

// Matches by address against the pointers recorded in PoisonBrick; entries of deleted plug-ins are
// null and never match.
bool CBrickPoisonousSpaceship::OwnsPoison(const CBrickPlugIn* plugIn) const {
    return plugIn != nullptr && std::any_of(m_Poisons.begin(), m_Poisons.end(),
                                            [plugIn](const auto& poison) { return poison->Get() == plugIn; });
}

// Entries are never removed one by one, only cleared as a whole, so this counts the non-null
// entries instead of taking the vector's size.
size_t CBrickPoisonousSpaceship::CountLivePoisons() const {
    return static_cast<size_t>(
        std::count_if(m_Poisons.begin(), m_Poisons.end(), [](const auto& poison) { return poison->Get() != nullptr; }));
}

// When the style asks for it, the poison rectangle is outlined in white over the normal drawing.
void CBrickPoisonousSpaceship::Draw(const CSpriteDrawContext& context) {
    CBrickBasicDestructible::Draw(context);
    const CBrickStyleSheetPoisonousSpaceship* style = StyleSheetOf(this);
    if (style == nullptr || !style->m_ShowPoisonRect || context.m_Target == nullptr)
        return;
    context.m_Target->FrameRect(GetPoisonRect(), CColor(255, 255, 255, 255));
}

// Compares squared centre distances with a strict less-than: at a reach of 50, dx 30 and dy 40
// give 2500, which is not less than 2500, so no bolt is drawn.
void CBrickPoisonousSpaceship::DrawArmBoltsTo(CFrameInterface* target, CBrickBase* brick) {
    const CBrickStyleSheetPoisonousSpaceship* style = StyleSheetOf(this);
    CSprite* other = brick != nullptr ? brick->GetSprite() : nullptr;
    if (style == nullptr || target == nullptr || other == nullptr || m_pSprite == nullptr || m_pSprite->IsDead())
        return;
    const CFPoint at = m_pSprite->m_Position;
    const float dx = other->m_Position.x - at.x;
    const float dy = other->m_Position.y - at.y;
    const auto reach = static_cast<float>(style->m_MaxDistanceForLines);
    if (!(dx * dx + dy * dy < reach * reach))
        return;
    // The bolt drawer takes 1 to 5 strands.
    const int strands = static_cast<int>(std::clamp<uint32_t>(style->m_LinesPerArm, 1, 5));
    for (const CFPoint& arm : {style->m_LeftArmOffset, style->m_RightArmOffset})
        DrawElectricityBolt(target, CFPoint(at.x + arm.x, at.y + arm.y), other->m_Position,
                            style->m_TouchBrickLineColor, strands);
}

// Any hit stops the looping sound, even one that does not destroy the ship.
int32_t CBrickPoisonousSpaceship::TakeHit(CHitterOfBricks* hitter, const CFPoint& contactNormal) {
    StopOnScreenSound();
    return CBrickBasicDestructible::TakeHit(hitter, contactNormal);
}

// Sweeps every brick for a plug-in of the poison's class that this ship recorded; each one is told
// of its removal, taken off the brick, then deleted, which nulls this ship's entry for it. The
// sound and particles play once per poison taken back.
int32_t CBrickPoisonousSpaceship::OnDestroyed(const CBrickHitterRecord& record) {
    StopOnScreenSound();
    m_Dying = true;
    CPlayfield* playfield = GetPlayfield();
    CBrickStyleSheetPoisonousSpaceship* style = StyleSheetOf(this);
    if (m_pPlugInToClone != nullptr && playfield != nullptr) {
        CClassInfo* poisonClass = m_pPlugInToClone->GetClassInfo();
        CSpriteList& bricks = playfield->GetBricks();
        for (size_t i = 0; i < bricks.GetCount(); ++i) {
            CSprite* other = bricks.GetAt(i);
            CBrickBase* brick = other != nullptr ? GetBrickOfSprite(other) : nullptr;
            if (brick == nullptr)
                continue;
            // Only plug-ins of the CBrickPlugInPoisoned kind are taken back by this sweep.
            auto* poison = dynamic_cast<CBrickPlugInPoisoned*>(brick->FindPlugInOfClass(poisonClass));
            if (poison == nullptr || !OwnsPoison(poison))
                continue;
            // The brick draws through the poison's blit until it hears that the poison goes.
            CMessage removing(GetRemovingPlugInMessageId());
            poison->ReceiveMessage(&removing);
            brick->GetPlugIns().RemovePlugIn(poison);
            delete poison;
            if (style != nullptr) {
                PlayGameSound(style->m_RemovePoisonsSound);
                if (CParticleGeneratorInfo* generator = ParticleGeneratorAt(style->m_RemovePoisonParticleGen))
                    playfield->SpawnParticlesAtSprite(other, generator, nullptr, nullptr, 1.0f, 1.0f);
            }
        }
    }
    // The base destruction runs only after all of this ship's poisons are gone.
    return CBrickBasicDestructible::OnDestroyed(record);
}

// ---------------------------------------------------------------------------------------------------------------

CBrickStyleSheetPoisonousSpaceship::CBrickStyleSheetPoisonousSpaceship() {
    ConstructPropertyMembers(SGetClassInfo());
    SetDefaults();
}

CBrickStyleSheetPoisonousSpaceship::~CBrickStyleSheetPoisonousSpaceship() {
    DestroyPropertyMembers(SGetClassInfo());
}

CClassInfo* CBrickStyleSheetPoisonousSpaceship::GetBrickClassInfo() const {
    return CBrickPoisonousSpaceship::SGetClassInfo();
}

// A fresh wait drawn between the minimum and maximum seconds, 30 to 90 by default.
void CBrickStyleSheetPoisonousSpaceship::ResetSpawnTimer() {
    m_SecondsUntilSpawn = g_GameRandom.GetFloatRange(m_MinSecondsToSpawn, m_MaxSecondsToSpawn);
}

// The clock stops once the level's ship counter reaches the maximum. When it expires the timer is
// reset whether or not a ship spawned, so a round that forbids ships waits a full new interval
// before the next try.
void CBrickStyleSheetPoisonousSpaceship::UpdateSpawnTimer() {
    CPlayfield* playfield = GetPlayfield();
    if (playfield == nullptr || playfield->m_SpaceshipCounter >= m_MaxSpaceshipsPerLevel)
        return;
    m_SecondsUntilSpawn -= kStep;
    if (m_SecondsUntilSpawn > 0.0f)
        return;
    CBrickLayout* round = playfield->GetCurrentRound();
    if (round != nullptr && round->m_AllowPoisonousSpaceship && m_pPoisonousTemplate != nullptr)
        SpawnSpaceship();
    ResetSpawnTimer();
}

CBrickPoisonousSpaceship* CBrickStyleSheetPoisonousSpaceship::SpawnSpaceship() {
    CPlayfield* playfield = GetPlayfield();
    CBrickStyleSheetArray& styles = GetBrickStyleSheetArray();
    const int poisonousIndex = styles.Find(kPoisonousStyle);
    const int bombingIndex = styles.Find(kBombingStyle);
    // The two indices are looked up before these checks, but no ship is made without a playfield
    // or while HasRoomForCreatedBrick reports no room.
    if (playfield == nullptr || !HasRoomForCreatedBrick())
        return nullptr;
    const float y = g_GameRandom.GetFloatRange(m_MinYSpawn, m_MaxYSpawn);
    CBrickLayout* round = playfield->GetCurrentRound();
    const bool bombing = m_pBombingTemplate != nullptr && bombingIndex >= 0 && round != nullptr &&
                         round->m_AllowBombingSpaceship && g_GameRandom.GetFloatRange(0.0f, 100.0f) <= m_PercentBombing;
    // The template and the style index are chosen together, so a bombing copy always gets the
    // bombing sheet.
    CBrickPoisonousSpaceship* source = bombing ? m_pBombingTemplate : m_pPoisonousTemplate;
    const int styleIndex = bombing ? bombingIndex : poisonousIndex;
    if (source == nullptr || styleIndex < 0)
        return nullptr;
    auto* ship = dynamic_cast<CBrickPoisonousSpaceship*>(source->Duplicate());
    if (ship == nullptr)
        return nullptr;
    // A style sheet of another kind leaves the copy on the style it was made with.
    if (!ship->SetStyleSheetIndex(styleIndex) || StyleSheetOf(ship) == nullptr) {
        delete ship;
        return nullptr;
    }
    // The copy gets its sprite before it is positioned, the sprite joins the brick list, and only
    // then are the ship's plug-ins attached to it.
    auto* sprite = new CLayeredSprite;
    ship->AttachSprite(sprite);
    // A draw of 0.5 or more starts the ship at the right edge, x 636; a lower draw starts it at
    // the left, x 1.
    const bool fromRight = !(g_GameRandom.GetFloatRange(0.0f, 1.0f) < 0.5f);
    ship->m_EnteredFromRight = fromRight;
    sprite->SetPosition(
        static_cast<float>(fromRight ? CBrickPoisonousSpaceship::kRightStartX : CBrickPoisonousSpaceship::kLeftStartX),
        y);
    playfield->GetBricks().Append(sprite);
    ship->GetPlugIns().AttachToBrick(ship);
    PlayGameSound(m_EnterSound);
    // Only successful spawns count toward the per-level maximum checked in UpdateSpawnTimer.
    ++playfield->m_SpaceshipCounter;
    return ship;
}

// Null both when no sheet of that name exists and when the named sheet is of another class.
CBrickStyleSheetPoisonousSpaceship* GetPoisonousSpaceshipStyleSheet() {
    CBrickStyleSheetArray& styles = GetBrickStyleSheetArray();
    const int index = styles.Find(kPoisonousStyle);
    if (index < 0)
        return nullptr;
    return dynamic_cast<CBrickStyleSheetPoisonousSpaceship*>(styles.GetAt(index));
}
