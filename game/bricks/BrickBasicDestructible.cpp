// The destructible family's effects, ship contact and explosions; the normal and nearly indestructible kinds
// with their style sheets and display names.
#include "game/bricks/BrickBasicDestructible.h"

#include "engine/app/Audio.h"
#include "engine/files/Localization.h"
#include "engine/frames/SequenceList.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/ListProperty.h"
#include "engine/object/NumericProperties.h"
#include "engine/object/VirtualArray.h"
#include "game/bricks/BrickListProperties.h"
#include "game/bricks/BrickServices.h"
#include "game/play/LayeredSprite.h"
#include "game/play/Playfield.h"
#include "game/play/ProgressLink.h"
#include "game/play/Sprite.h"
#include "game/scenery/ParticleGeneratorInfo.h"

namespace {

// Display names for the two concrete kinds, returned by their GetKindDisplayName.
const CLocalizedString g_NormalName("Normal", "The name of the brick kind destroyed by one hit");
const CLocalizedString g_IndestructibleName("Indestructible", "The name of the brick kind that takes 25 hits");

// Adds the ship-contact switch to the brick class; IsDestructible reports its value. It defaults
// to true, and with the two flags below, a brick left at true neither writes nor stores the
// setting.
void RegisterBasicDestructible() {
    auto* breaks = new CBoolProperty("Should Be Destroyed If Hit By Player Ship",
                                     PROPERTY_MEMBER(CBrickBasicDestructible, m_BreaksOnShipContact), kPropertyNormal,
                                     true, nullptr);
    breaks->SetWriteEvenWhenDefault(false);
    breaks->SetSkipWhenDefault(true);
    CBrickBasicDestructible::SGetClassInfo()->AddProperty(breaks);
}

// Each list property holds an index into its list of sequences, sounds or particle generators. The
// destroyed sequences default to the "!None" entry and the sound to "Pop Brick.wav".
void RegisterStyleSheetBasicDestructible() {
    CClassInfo* info = CBrickStyleSheetBasicDestructible::SGetClassInfo();
    info->AddProperty(new CListProperty(
        "Primary Sequence", PROPERTY_MEMBER(CBrickStyleSheetBasicDestructible, m_PrimarySequence), &GetSequenceList()));
    info->AddProperty(new CListProperty("Destroyed Seq",
                                        PROPERTY_MEMBER(CBrickStyleSheetBasicDestructible, m_DestroyedSequence),
                                        &GetSequenceList(), kPropertyNormal, "!None"));
    info->AddProperty(new CListProperty(
        "Alternate Destroyed Seq", PROPERTY_MEMBER(CBrickStyleSheetBasicDestructible, m_AlternateDestroyedSequence),
        &GetSequenceList(), kPropertyNormal, "!None"));
    info->AddProperty(new CListProperty("Destroyed Sound",
                                        PROPERTY_MEMBER(CBrickStyleSheetBasicDestructible, m_DestroyedSound),
                                        &GetAudioArray(), kPropertyNormal, "Pop Brick.wav"));
    info->AddProperty(new CParticleGeneratorListProperty(
        "Particles/Break Particle Gen", PROPERTY_MEMBER(CBrickStyleSheetBasicDestructible, m_BreakParticleGenerator)));
}

void RegisterStyleSheetNearlyIndestructible() {
    CClassInfo* info = CBrickStyleSheetNearlyIndestructible::SGetClassInfo();
    info->AddProperty(new CListProperty("Indestructible Sound",
                                        PROPERTY_MEMBER(CBrickStyleSheetNearlyIndestructible, m_IndestructibleSound),
                                        &GetAudioArray()));
    // GetLastProperty refers to the property added just above, so this call must stay directly
    // after that AddProperty.
    info->GetLastProperty()->SetOldName("Damaged Sound");
}

} // namespace

// Index 0 and negative indices mean no generator. The result is null when the services give no
// list function, the list is missing, the index is past its end, or the entry is not a
// CParticleGeneratorInfo.
CParticleGeneratorInfo* CBrickBasicDestructible::ParticleGeneratorAt(int32_t index) {
    if (index <= 0)
        return nullptr;
    const CBrickServices& services = GetBrickServices();
    CVirtualArray* list =
        services.m_GetParticleGeneratorList != nullptr ? services.m_GetParticleGeneratorList() : nullptr;
    if (list == nullptr || index >= list->GetCount())
        return nullptr;
    return dynamic_cast<CParticleGeneratorInfo*>(list->GetObject(index));
}

// Registers each class under its parent's class info. The listed function adds the class's
// properties, and nullptr adds none.
IMPLEMENT_CLASS_INFO(CBrickBasicDestructible, CBrickBase::SGetClassInfo(), 0.0f, true, RegisterBasicDestructible);
IMPLEMENT_CLASS_INFO(CBrickStyleSheetBasicDestructible, CBrickStyleSheet::SGetClassInfo(), 0.0f, true,
                     RegisterStyleSheetBasicDestructible);
IMPLEMENT_CLASS_INFO(CBrickNormal, CBrickBasicDestructible::SGetClassInfo(), 0.0f, false, nullptr);
IMPLEMENT_CLASS_INFO(CBrickStyleSheetNormal, CBrickStyleSheetBasicDestructible::SGetClassInfo(), 0.0f, false, nullptr);
IMPLEMENT_CLASS_INFO(CBrickNearlyIndestructible, CBrickBasicDestructible::SGetClassInfo(), 0.0f, false, nullptr);
IMPLEMENT_CLASS_INFO(CBrickStyleSheetNearlyIndestructible, CBrickStyleSheetBasicDestructible::SGetClassInfo(), 0.0f,
                     false, RegisterStyleSheetNearlyIndestructible);

// ---------------------------------------------------------------------------------------------------------------

CBrickBasicDestructible::CBrickBasicDestructible() {
    // Builds the members registered as properties for this class; the destructor tears down the
    // same set.
    ConstructPropertyMembers(SGetClassInfo());
}

CBrickBasicDestructible::~CBrickBasicDestructible() {
    DestroyPropertyMembers(SGetClassInfo());
}

CClassInfo* CBrickBasicDestructible::GetStyleSheetClassInfo() const {
    return CBrickStyleSheetBasicDestructible::SGetClassInfo();
}

// Only a style sheet of the destructible family supplies a primary sequence; with any other style
// sheet the sprite gets no layer.
void CBrickBasicDestructible::ApplyStyleImage() {
    if (auto* style = dynamic_cast<CBrickStyleSheetBasicDestructible*>(GetStyleSheet()))
        AddLoopingStyleLayer(style->m_PrimarySequence);
}

void CBrickBasicDestructible::UpdateStyleAnimation() {
    AdvanceLoopingStyleLayer();
}

// The sound plays before the playfield check, so a brick with no playfield still makes its sound
// but spawns no effects. Every path returns kDestroyGoOn.
int32_t CBrickBasicDestructible::OnDestroyed(const CBrickHitterRecord& record) {
    auto* style = dynamic_cast<CBrickStyleSheetBasicDestructible*>(GetStyleSheet());
    CLayeredSprite* sprite = GetLayeredSprite();
    if (style == nullptr || sprite == nullptr || record.m_Quiet)
        return kDestroyGoOn;
    PlayGameSound(style->m_DestroyedSound);
    CPlayfield* playfield = GetPlayfield();
    if (playfield == nullptr)
        return kDestroyGoOn;
    // The plain destroyed sequence and the particles use the averaged scale and no rotation; with
    // ScaleX 1.0 and ScaleY 0.5 both get 0.75. The alternate sequence instead copies the sprite's
    // rotation and both of its scales.
    const float scale = (sprite->m_ScaleX + sprite->m_ScaleY) * 0.5f;
    if (CSequence* sequence = SequenceAt(style->m_DestroyedSequence))
        playfield->SpawnEffectAtSprite(sprite, sequence, 0.0f, scale, scale);
    if (CSequence* sequence = SequenceAt(style->m_AlternateDestroyedSequence))
        playfield->SpawnEffectAtSprite(sprite, sequence, sprite->m_Rotation, sprite->m_ScaleX, sprite->m_ScaleY);
    if (CParticleGeneratorInfo* generator = ParticleGeneratorAt(style->m_BreakParticleGenerator)) {
        // Painted bricks break into their paint colour, other bricks into their tint.
        const CColor colour = m_HasPaintColor ? m_PaintColor : m_Tint;
        playfield->SpawnParticlesAtSprite(sprite, generator, &colour, style->GetBreakParticleTypes(), scale, scale);
    }
    return kDestroyGoOn;
}

bool CBrickBasicDestructible::Explode(float radiusFactor, float delaySeconds, CSprite* instigator) {
    // A missing or already dead sprite counts as already destroyed, and the call reports success
    // without effects or score.
    if (m_pSprite == nullptr || m_pSprite->IsDead())
        return true;
    // Plug-ins hear of the destruction before OnDestroyed runs, even when the brick then refuses.
    CMessage destroyed(GetBrickDestroyedMessageId());
    m_PlugIns.ReceiveMessage(&destroyed);
    CBrickHitterRecord record;
    // The hitter is the instigator's AI. Scoring below credits the instigator sprite, while the
    // neighbour blast credits this AI.
    record.m_pHitter = instigator != nullptr ? instigator->m_AI : nullptr;
    record.m_pHitterSprite = instigator;
    const int32_t answer = OnDestroyed(record);
    // A refusal stops everything that follows: no score, no kill and no blast.
    if (answer == kDestroyRefuse)
        return false;
    CPlayfield* playfield = GetPlayfield();
    // Score, the destroyed-brick count and the tutorial are all skipped in special rounds or
    // without a scoreboard. Score and tutorial also need a style sheet; the count does not.
    if (playfield != nullptr && !playfield->IsSpecialRoundOrNoScoreboard()) {
        CBrickStyleSheet* style = GetStyleSheet();
        if (style != nullptr)
            playfield->AddScoreForSprite(instigator, style->m_Score);
        CountDestroyedBrick();
        if (style != nullptr && style->m_DestroyedTutorial > 0)
            GetProgressLink().DisplayTutorial(style->m_DestroyedTutorial, false);
    }
    if (m_pSprite != nullptr)
        m_pSprite->Kill();
    // kDestroyNoBlast lets a kind that does its own blast skip this one. With radiusFactor 1.5 the
    // ellipse is 60 by 36 pixels, unrotated and not quiet.
    if (answer != kDestroyNoBlast)
        DestroyNeighbours(40.0f * radiusFactor, 24.0f * radiusFactor, delaySeconds, false, 0.0f, record.m_pHitter);
    return true;
}

void CBrickBasicDestructible::DestroyNeighbours(float radiusX, float radiusY, float delaySeconds, bool quiet,
                                                float angle, CObject* hitter) {
    DestroyBricksInEllipse(m_pSprite, radiusX, radiusY, delaySeconds, quiet, angle, hitter);
}

// ---------------------------------------------------------------------------------------------------------------

CJString CBrickNormal::GetKindDisplayName() const {
    return g_NormalName;
}

// Each concrete brick kind and its style sheet name each other's class info, pairing them in both
// directions.
CClassInfo* CBrickNormal::GetStyleSheetClassInfo() const {
    return CBrickStyleSheetNormal::SGetClassInfo();
}

CClassInfo* CBrickStyleSheetNormal::GetBrickClassInfo() const {
    return CBrickNormal::SGetClassInfo();
}

CJString CBrickNearlyIndestructible::GetKindDisplayName() const {
    return g_IndestructibleName;
}

CClassInfo* CBrickNearlyIndestructible::GetStyleSheetClassInfo() const {
    return CBrickStyleSheetNearlyIndestructible::SGetClassInfo();
}

// Both arguments are ignored, so every hit counts. Hits 1 to 24 return kHitNoEffect and play the
// sound only when a style sheet and sprite exist; the 25th and later hits return kHitDestroy.
int32_t CBrickNearlyIndestructible::TakeHit(CHitterOfBricks*, const CFPoint&) {
    ++m_HitCount;
    if (m_HitCount >= kHitsToDestroy)
        return kHitDestroy;
    auto* style = dynamic_cast<CBrickStyleSheetNearlyIndestructible*>(GetStyleSheet());
    if (style != nullptr && m_pSprite != nullptr)
        PlayGameSound(style->m_IndestructibleSound);
    return kHitNoEffect;
}

void CBrickNearlyIndestructible::ApplyStyleImage() {
    // The count is reset before the base call, so a restyled brick needs all 25 hits again.
    m_HitCount = 0;
    CBrickBasicDestructible::ApplyStyleImage();
}

CBrickStyleSheetNearlyIndestructible::CBrickStyleSheetNearlyIndestructible() {
    ConstructPropertyMembers(SGetClassInfo());
}

CBrickStyleSheetNearlyIndestructible::~CBrickStyleSheetNearlyIndestructible() {
    DestroyPropertyMembers(SGetClassInfo());
}

CClassInfo* CBrickStyleSheetNearlyIndestructible::GetBrickClassInfo() const {
    return CBrickNearlyIndestructible::SGetClassInfo();
}

CBrickStyleSheetBasicDestructible::CBrickStyleSheetBasicDestructible() {
    ConstructPropertyMembers(SGetClassInfo());
}

CBrickStyleSheetBasicDestructible::~CBrickStyleSheetBasicDestructible() {
    DestroyPropertyMembers(SGetClassInfo());
}
