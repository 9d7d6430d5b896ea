// The instant power-up brick: one application per ball crossing, the count of uses, the refusal to be destroyed
// before the last use, and its style sheet's properties.
#include "game/bricks/BrickInstantPowerUp.h"

#include "engine/app/Audio.h"
#include "engine/files/Localization.h"
#include "engine/frames/SequenceList.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/ListProperty.h"
#include "engine/object/NumericProperties.h"
#include "engine/object/VirtualArray.h"
#include "engine/shapes/Polygon2D.h"
#include "game/bricks/BrickListProperties.h"
#include "game/bricks/BrickServices.h"
#include "game/play/BallAI.h"
#include "game/play/LayeredSprite.h"
#include "game/play/Playfield.h"
#include "game/play/PowerUpBase.h"
#include "game/play/Sprite.h"
#include "game/scenery/ParticleGeneratorInfo.h"

namespace {

// This is the localized display name that GetKindDisplayName returns for every brick of this kind.
const CLocalizedString g_InstantPowerUpName("InstantPowerUp",
                                            "The name of the brick kind that gives passing balls a power-up");

const char kMaximumUsesDescription[] =
    "This is how many times the brick will apply a power-up to the ball.  After this many hits it will be destroyed";

// "Maximum Uses" defaults to 5 with an editable range of 1 to 9999999. "Power-Up" picks from the
// power-up type array, defaults to "Fire Ball" and is narrowed by a filter.
void RegisterInstantPowerUp() {
    CClassInfo* info = CBrickInstantPowerUp::SGetClassInfo();
    CProperty* uses = new CUintProperty("Maximum Uses", "Uses", PROPERTY_MEMBER(CBrickInstantPowerUp, m_MaximumUses),
                                        kPropertyNormal, 5, nullptr, 1, 9999999);
    uses->SetDescription(kMaximumUsesDescription);
    // 0 lies outside the range and is kept only through its name: the brick never runs out.
    uses->AddNamedValue(0, "Unlimited");
    info->AddProperty(uses);
    auto* powerUp = new CListProperty("Power-Up", PROPERTY_MEMBER(CBrickInstantPowerUp, m_PowerUp),
                                      &GetPowerUpTypeArray(), kPropertyNormal, "Fire Ball");
    // The filter is static so it outlives the property that keeps its pointer. It admits only
    // power-ups for which AffectsBall is true.
    static CFilterPowerUpList s_BallPowerUps;
    powerUp->SetItemFilter(&s_BallPowerUps);
    info->AddProperty(powerUp);
}

// The style sheet stores its sequences and sounds as indices into the global sequence list and
// audio array. ApplyStyleImage, TakeHit and OnDestroyed read them through GetStyleSheet.
void RegisterStyleSheetInstantPowerUp() {
    CClassInfo* info = CBrickStyleSheetInstantPowerUp::SGetClassInfo();
    info->AddProperty(new CListProperty(
        "Idle Sequence", PROPERTY_MEMBER(CBrickStyleSheetInstantPowerUp, m_IdleSequence), &GetSequenceList()));
    info->AddProperty(new CListProperty("InstantPowerUping Sequence",
                                        PROPERTY_MEMBER(CBrickStyleSheetInstantPowerUp, m_InstantPowerUpingSequence),
                                        &GetSequenceList()));
    info->AddProperty(new CListProperty("InstantPowerUping Sound",
                                        PROPERTY_MEMBER(CBrickStyleSheetInstantPowerUp, m_InstantPowerUpingSound),
                                        &GetAudioArray()));
    info->AddProperty(new CListProperty("Indestructible Sound",
                                        PROPERTY_MEMBER(CBrickStyleSheetInstantPowerUp, m_IndestructibleSound),
                                        &GetAudioArray()));
    info->AddProperty(new CListProperty("Destroyed Sound Index",
                                        PROPERTY_MEMBER(CBrickStyleSheetInstantPowerUp, m_DestroyedSoundIndex),
                                        &GetAudioArray()));
    info->AddProperty(new CListProperty("Destroyed Sequence",
                                        PROPERTY_MEMBER(CBrickStyleSheetInstantPowerUp, m_DestroyedSequence),
                                        &GetSequenceList()));
    info->AddProperty(new CParticleGeneratorListProperty(
        "Particles/Break Particle Gen", PROPERTY_MEMBER(CBrickStyleSheetInstantPowerUp, m_BreakParticleGen)));
}

} // namespace

IMPLEMENT_CLASS_INFO(CBrickInstantPowerUp, CBrickBase::SGetClassInfo(), 0.0f, false, RegisterInstantPowerUp);
IMPLEMENT_CLASS_INFO(CBrickStyleSheetInstantPowerUp, CBrickStyleSheet::SGetClassInfo(), 0.0f, false,
                     RegisterStyleSheetInstantPowerUp);

// The property members are constructed before SetDefaults fills them from the registered defaults.
// The destructor undoes this through the same class info.
CBrickInstantPowerUp::CBrickInstantPowerUp() {
    ConstructPropertyMembers(SGetClassInfo());
    SetDefaults();
}

CBrickInstantPowerUp::~CBrickInstantPowerUp() {
    DestroyPropertyMembers(SGetClassInfo());
}

CJString CBrickInstantPowerUp::GetKindDisplayName() const {
    return g_InstantPowerUpName;
}

CClassInfo* CBrickInstantPowerUp::GetStyleSheetClassInfo() const {
    return CBrickStyleSheetInstantPowerUp::SGetClassInfo();
}

// Any non-null query is answered "immune"; a null query is ignored.
void CBrickInstantPowerUp::CheckAcidImmunity(CAcidImmunityQuery* query) {
    if (query != nullptr)
        query->m_Immune = true;
}

// A brick pushed into this one does not move it: the pusher is the one that goes.
void CBrickInstantPowerUp::PushedBy(CBrickBase* pusher, const CFPoint&, bool propagate) {
    // Only a propagating push from some other brick has an effect, and that effect is to destroy
    // the pusher. The push vector is ignored, so this brick never moves.
    if (propagate && pusher != nullptr && pusher != this)
        pusher->Destroy(CBrickHitterRecord());
}

void CBrickInstantPowerUp::ApplyStyleImage() {
    // A style sheet of another class, or none, leaves the brick without an idle layer.
    if (auto* style = dynamic_cast<CBrickStyleSheetInstantPowerUp*>(GetStyleSheet()))
        AddLoopingStyleLayer(style->m_IdleSequence);
}

// Rebuilds m_BallsInside on each animation step. When no ball is tracked, the scan is skipped
// entirely.
void CBrickInstantPowerUp::UpdateStyleAnimation() {
    AdvanceLoopingStyleLayer();
    CLayeredSprite* sprite = GetLayeredSprite();
    CPlayfield* playfield = GetPlayfield();
    if (playfield == nullptr || sprite == nullptr || m_BallsInside.empty())
        return;
    const CPolygon2D* own = sprite->GetCollisionPolygon();
    // A ball counts as gone once it no longer overlaps the brick or has left play.
    CSpriteList& balls = playfield->GetBalls();
    // A ball is kept only if it was already tracked and its collision polygon still intersects the
    // brick's at their current positions. Balls are added only in TakeHit, never here. Because
    // only the playfield's ball list is walked, a tracked ball that has left that list is dropped.
    std::vector<CSmartPointerToBeNulledTemplate<CBallAI>> stillInside;
    for (size_t i = 0; i < balls.GetCount(); ++i) {
        CSprite* ballSprite = balls.GetAt(i);
        CBallAI* ball = GetBallAI(ballSprite);
        if (ball == nullptr || !IsBallInside(ball))
            continue;
        const CPolygon2D* polygon = ballSprite->GetCollisionPolygon();
        if (own != nullptr && polygon != nullptr && own->Intersect(sprite->m_Position, polygon, ballSprite->m_Position))
            stillInside.emplace_back(ball);
    }
    // Swapping in the new vector forgets every ball that failed the test above.
    m_BallsInside = std::move(stillInside);
}

// A linear search by address over the balls currently crossing the brick.
bool CBrickInstantPowerUp::IsBallInside(CBallAI* ball) const {
    if (ball == nullptr)
        return false;
    for (const auto& inside : m_BallsInside)
        if (inside.Get() == ball)
            return true;
    return false;
}

int32_t CBrickInstantPowerUp::TakeHit(CHitterOfBricks* hitter, const CFPoint&) {
    auto* ball = dynamic_cast<CBallAI*>(hitter);
    // A power-up index of 0 or less means no power-up. A hitter that is not a ball gets the same
    // treatment: the indestructible sound plays and the hit has no effect.
    CPowerUpBase* definition = m_PowerUp > 0 ? GetPowerUpTypeArray().GetAt(m_PowerUp) : nullptr;
    auto* style = dynamic_cast<CBrickStyleSheetInstantPowerUp*>(GetStyleSheet());
    if (ball == nullptr || definition == nullptr) {
        if (style != nullptr)
            PlayGameSound(style->m_IndestructibleSound);
        return kHitNoEffect;
    }
    // A ball already inside, or in its grace period, is counted without another application. This
    // way a single crossing applies the power-up only once.
    if (IsBallInside(ball) || ball->IsInGracePeriod())
        return kHitCounted;
    m_BallsInside.emplace_back(ball);
    bool lastUse = false;
    // Only a limited count goes down, so 0 stays unlimited. For example, with 5 uses the fifth
    // entering ball takes the count from 1 to 0, which makes that hit the last use.
    if (m_MaximumUses > 0)
        lastUse = --m_MaximumUses == 0;
    CPlayfield* playfield = GetPlayfield();
    if (playfield != nullptr && style != nullptr && GetSprite() != nullptr)
        if (CSequence* sequence = SequenceAt(style->m_InstantPowerUpingSequence))
            playfield->SpawnEffectAtSprite(GetSprite(), sequence);
    // Only a power-up that affects a ball is activated, and it receives this ball in the
    // activation record.
    if (definition->AffectsBall()) {
        CPowerUpActivation record;
        record.m_Ball = ball;
        definition->Activate(record);
    }
    if (!lastUse)
        return kHitCounted;
    // The flag is set before returning kHitDestroy, so the OnDestroyed call that follows is
    // allowed to go on.
    m_MayBeDestroyed = true;
    return kHitDestroy;
}

int32_t CBrickInstantPowerUp::OnDestroyed(const CBrickHitterRecord& record) {
    // Every destruction before the last use is refused, whatever caused it. This includes the
    // pushes this brick itself triggers on other bricks.
    if (!m_MayBeDestroyed)
        return kDestroyRefuse;
    auto* style = dynamic_cast<CBrickStyleSheetInstantPowerUp*>(GetStyleSheet());
    CLayeredSprite* sprite = GetLayeredSprite();
    // A quiet destruction, a missing style or a missing sprite still lets the destruction go on,
    // just without sound or effects.
    if (style == nullptr || sprite == nullptr || record.m_Quiet)
        return kDestroyGoOn;
    PlayGameSound(style->m_DestroyedSoundIndex);
    if (CPlayfield* playfield = GetPlayfield()) {
        if (CSequence* sequence = SequenceAt(style->m_DestroyedSequence))
            playfield->SpawnEffectAtSprite(sprite, sequence);
        if (CParticleGeneratorInfo* generator = GetParticleGeneratorAt(style->m_BreakParticleGen))
            playfield->SpawnParticlesAtSprite(sprite, generator, &m_Tint, nullptr, 1.0f, 1.0f);
    }
    return kDestroyGoOn;
}

void CBrickInstantPowerUp::Draw(const CSpriteDrawContext& context) {
    CBrickBase::Draw(context);
    // The power-up's icon is drawn over the normal brick image at the draw origin. Nothing is
    // added when there is no power-up or no target frame.
    CPowerUpBase* definition = m_PowerUp > 0 ? GetPowerUpTypeArray().GetAt(m_PowerUp) : nullptr;
    if (definition == nullptr || context.m_Target == nullptr)
        return;
    CPowerUpIconDraw icon;
    icon.m_X = context.m_Origin.x;
    icon.m_Y = context.m_Origin.y;
    icon.m_Frame = context.m_Target;
    definition->DrawIcon(icon);
}

CBrickStyleSheetInstantPowerUp::CBrickStyleSheetInstantPowerUp() {
    ConstructPropertyMembers(SGetClassInfo());
    SetDefaults();
}

CBrickStyleSheetInstantPowerUp::~CBrickStyleSheetInstantPowerUp() {
    DestroyPropertyMembers(SGetClassInfo());
}

CClassInfo* CBrickStyleSheetInstantPowerUp::GetBrickClassInfo() const {
    return CBrickInstantPowerUp::SGetClassInfo();
}

bool CFilterPowerUpList::Accept(CVirtualArray*, int item) {
    CPowerUpTypeArray& list = GetPowerUpTypeArray();
    // Only indices from 1 to count-1 are looked up. Index 0 and anything out of range are
    // rejected, as is any definition that does not affect a ball.
    CPowerUpBase* definition = item > 0 && item < list.GetCount() ? list.GetAt(item) : nullptr;
    return definition != nullptr && definition->AffectsBall();
}
