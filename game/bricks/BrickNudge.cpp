// The nudge brick's slides and the on/off detonators' switching and joint detonation, with their style sheets.
#include "game/bricks/BrickNudge.h"

#include "engine/app/Audio.h"
#include "engine/files/Localization.h"
#include "engine/frames/SequenceList.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/ListProperty.h"
#include "engine/object/NumericProperties.h"
#include "engine/object/PointProperty.h"
#include "game/play/LayeredSprite.h"
#include "game/play/Playfield.h"

#include <algorithm>
#include <cmath>

namespace {

const CLocalizedString g_NudgeName("Nudge", "The name of the brick kind that hits slide");
const CLocalizedString g_OnOffName("On/Off Detonator", "The name of the brick kind that hits switch on and off");

// The player index that credits no particular player.
constexpr int32_t kCommonPlayer = 42;

// Registers the leftover slide as a debug property, so a slide still under way is kept with the
// brick. It is neither written nor kept while it equals its zero default, which is a brick at
// rest.
void RegisterNudge() {
    auto* left = new CFPointProperty("Debug/Nudge Movement Left Over",
                                     PROPERTY_MEMBER(CBrickNudge, m_NudgeMovementLeftOver), kPropertyNormal, 0.0f,
                                     0.0f, nullptr);
    left->SetWriteEvenWhenDefault(false);
    left->SetSkipWhenDefault(true);
    CBrickNudge::SGetClassInfo()->AddProperty(left);
}

void RegisterStyleSheetNudge() {
    using C = CBrickStyleSheetNudge;
    CClassInfo* info = C::SGetClassInfo();
    info->AddProperty(new CListProperty("Nudge Sound", PROPERTY_MEMBER(C, m_NudgeSound), &GetAudioArray()));
    info->GetLastProperty()->SetOldName("Damaged Sound");
    info->AddProperty(new CPointProperty("Movement", PROPERTY_MEMBER(C, m_Movement), kPropertyNormal, 0, 0, nullptr));
}

void RegisterOnOff() {
    CBrickOnOff::SGetClassInfo()->AddProperty(
        new CBoolProperty("Activated", PROPERTY_MEMBER(CBrickOnOff, m_Activated), kPropertyNormal, false, nullptr));
}

// A detonator only blasts its surroundings when both radii are positive, and both default to zero.
// The blast delay defaults to 0.1 seconds.
void RegisterStyleSheetOnOff() {
    using C = CBrickStyleSheetOnOff;
    CClassInfo* info = C::SGetClassInfo();
    info->AddProperty(new CListProperty("Activated Sequence", PROPERTY_MEMBER(C, m_ActivatedSequence),
                                        &GetSequenceList(), kPropertyNormal, "!None"));
    info->AddProperty(new CListProperty("Activated Sound", PROPERTY_MEMBER(C, m_ActivatedSound), &GetAudioArray()));
    info->GetLastProperty()->SetDescription("Played when a Detonator is turned on");
    info->AddProperty(new CListProperty("Deactivated Sound", PROPERTY_MEMBER(C, m_DeactivatedSound), &GetAudioArray()));
    info->GetLastProperty()->SetDescription("Played when a Detonator is turned off");
    info->AddProperty(new CFloatProperty("Explosion/X Radius", "pixels", PROPERTY_MEMBER(C, m_ExplosionXRadius),
                                         kPropertyNormal, 0.0f, nullptr, 0.0f, 0.0f, 0.0));
    info->AddProperty(new CFloatProperty("Explosion/Y Radius", "pixels", PROPERTY_MEMBER(C, m_ExplosionYRadius),
                                         kPropertyNormal, 0.0f, nullptr, 0.0f, 0.0f, 0.0));
    info->AddProperty(new CFloatProperty("Explosion/Delay", "seconds", PROPERTY_MEMBER(C, m_ExplosionDelay),
                                         kPropertyNormal, 0.1f, nullptr, 0.0f, 0.0f, 0.0));
    info->AddProperty(new CBoolProperty("Activated By Default", PROPERTY_MEMBER(C, m_ActivatedByDefault),
                                        kPropertyNormal, false, nullptr));
}

// Matches by the class name that the object reports for itself, ignoring case, rather than by a
// cast. An object of any other class, including a subclass reporting its own name, gives false. So
// do a null object and a class with no name.
bool IsPoisonousSpaceship(CObject* object) {
    if (object == nullptr)
        return false;
    const char* name = object->GetClassInfo()->GetName();
    return name != nullptr && CJString(name).CompareNoCase("CBrickPoisonousSpaceship") == 0;
}

} // namespace

IMPLEMENT_CLASS_INFO(CBrickNudge, CBrickBasicDestructible::SGetClassInfo(), 0.0f, false, RegisterNudge);
IMPLEMENT_CLASS_INFO(CBrickStyleSheetNudge, CBrickStyleSheetBasicDestructible::SGetClassInfo(), 0.0f, false,
                     RegisterStyleSheetNudge);
IMPLEMENT_CLASS_INFO(CBrickOnOff, CBrickBasicDestructible::SGetClassInfo(), 0.0f, false, RegisterOnOff);
IMPLEMENT_CLASS_INFO(CBrickStyleSheetOnOff, CBrickStyleSheetBasicDestructible::SGetClassInfo(), 0.0f, false,
                     RegisterStyleSheetOnOff);

// ---------------------------------------------------------------------------------------------------------------

CBrickNudge::CBrickNudge() {
    ConstructPropertyMembers(SGetClassInfo());
}

CBrickNudge::~CBrickNudge() {
    DestroyPropertyMembers(SGetClassInfo());
}

CJString CBrickNudge::GetKindDisplayName() const {
    return g_NudgeName;
}

CClassInfo* CBrickNudge::GetStyleSheetClassInfo() const {
    return CBrickStyleSheetNudge::SGetClassInfo();
}

void CBrickNudge::ApplyStyleImage() {
    // m_Nudged is what CanPlugInsMove reads, so re-applying the style image lets plug-ins move the
    // brick again after a hit or push stopped them. It is cleared before the base class redraws.
    m_Nudged = false;
    CBrickBasicDestructible::ApplyStyleImage();
}

// Each hit marks the brick nudged and is counted. With no nudge style sheet, nothing else happens.
// Otherwise the sound plays and the style's movement is turned by the brick's rotation. It becomes
// the slide only when none is under way, so a hit during a slide neither lengthens nor restarts
// it.
int32_t CBrickNudge::TakeHit(CHitterOfBricks*, const CFPoint&) {
    m_Nudged = true;
    auto* style = dynamic_cast<CBrickStyleSheetNudge*>(GetStyleSheet());
    if (style == nullptr)
        return kHitCounted;
    PlayGameSound(style->m_NudgeSound);
    CFPoint movement(static_cast<float>(style->m_Movement.x), static_cast<float>(style->m_Movement.y));
    movement.Rotate(GetRotation());
    // The test is for an exact zero. Update snaps small leftovers to zero, so this test can pass
    // again once a slide ends.
    if (m_NudgeMovementLeftOver.x == 0.0f && m_NudgeMovementLeftOver.y == 0.0f)
        m_NudgeMovementLeftOver = movement;
    return kHitCounted;
}

// Moves the brick by at most kMaxStep per axis each frame until the leftover is used up. For
// example, leftover (12, -3) moves by (5, -3) and leaves (7, 0), then (5, 0) leaving (2, 0), then
// (2, 0) leaving nothing. A brick still alive then gets the base class update in the same frame.
void CBrickNudge::Update(CSprite* sprite, int argument) {
    m_pSprite = sprite;
    if (m_NudgeMovementLeftOver.x != 0.0f || m_NudgeMovementLeftOver.y != 0.0f) {
        const CFPoint step(std::clamp(m_NudgeMovementLeftOver.x, -kMaxStep, kMaxStep),
                           std::clamp(m_NudgeMovementLeftOver.y, -kMaxStep, kMaxStep));
        MoveBy(step, true, true, nullptr, false);
        m_NudgeMovementLeftOver.x -= step.x;
        m_NudgeMovementLeftOver.y -= step.y;
        // Snapping residues under 0.1 to zero ends the slide despite float drift. Without it the
        // brick could keep taking tiny steps, and TakeHit would never start a new slide.
        if (std::fabs(m_NudgeMovementLeftOver.x) < 0.1f)
            m_NudgeMovementLeftOver.x = 0.0f;
        if (std::fabs(m_NudgeMovementLeftOver.y) < 0.1f)
            m_NudgeMovementLeftOver.y = 0.0f;
        // A slide off the play area destroys the brick; its sprite is removed after the pass.
        if (IsDead()) {
            UpdateNext(sprite, argument);
            return;
        }
    }
    CBrickBasicDestructible::Update(sprite, argument);
}

// Being pushed does not move the brick here. A propagating push only marks it nudged, which stops
// plug-in movement until the style image is applied again.
void CBrickNudge::PushedBy(CBrickBase*, const CFPoint&, bool propagate) {
    if (propagate)
        m_Nudged = true;
}

// A nudge brick never pushes a neighbour whose class is the poisonous spaceship. Every other
// neighbour goes through the base class push.
void CBrickNudge::PushNeighbour(CBrickBase* neighbour, const CFPoint& push, bool propagate) {
    if (IsPoisonousSpaceship(neighbour))
        return;
    CBrickBasicDestructible::PushNeighbour(neighbour, push, propagate);
}

CBrickStyleSheetNudge::CBrickStyleSheetNudge() {
    ConstructPropertyMembers(SGetClassInfo());
}

CBrickStyleSheetNudge::~CBrickStyleSheetNudge() {
    DestroyPropertyMembers(SGetClassInfo());
}

CClassInfo* CBrickStyleSheetNudge::GetBrickClassInfo() const {
    return CBrickNudge::SGetClassInfo();
}

// ---------------------------------------------------------------------------------------------------------------

CBrickOnOff::CBrickOnOff() {
    ConstructPropertyMembers(SGetClassInfo());
}

CBrickOnOff::~CBrickOnOff() {
    DestroyPropertyMembers(SGetClassInfo());
}

CJString CBrickOnOff::GetKindDisplayName() const {
    return g_OnOffName;
}

CClassInfo* CBrickOnOff::GetStyleSheetClassInfo() const {
    return CBrickStyleSheetOnOff::SGetClassInfo();
}

// The detonation flag is cleared so a re-styled detonator can again start a sweep of its own. A
// detonator that is already on gets the activated sequence drawn over the base image.
void CBrickOnOff::ApplyStyleImage() {
    m_DestroyedByDetonation = false;
    CBrickBasicDestructible::ApplyStyleImage();
    if (m_Activated)
        if (auto* style = dynamic_cast<CBrickStyleSheetOnOff*>(GetStyleSheet()))
            ShowStyleSequence(style->m_ActivatedSequence);
}

// Counts the live, switched-off detonators among all the playfield's bricks, this one included, so
// zero means every live detonator is on. Without a playfield only this brick is judged: 0 when it
// is on, 1 when it is off.
int CBrickOnOff::CountInactive() const {
    CPlayfield* playfield = GetPlayfield();
    if (playfield == nullptr)
        return m_Activated ? 0 : 1;
    int count = 0;
    CSpriteList& bricks = playfield->GetBricks();
    for (size_t i = 0; i < bricks.GetCount(); ++i) {
        auto* detonator = dynamic_cast<CBrickOnOff*>(GetBrickOfSprite(bricks.GetAt(i)));
        if (detonator != nullptr && !detonator->IsDead() && !detonator->m_Activated)
            ++count;
    }
    return count;
}

// Each live, switched-on detonator other than except is credited to this brick's player. It is
// marked as destroyed by detonation, so its own Detonate does not start another sweep. It is then
// destroyed with itself as the hitter and its own stored quiet flag. Dead or switched-off
// detonators are left alone.
void CBrickOnOff::DetonateAll(CBrickOnOff* except) {
    CPlayfield* playfield = GetPlayfield();
    if (playfield == nullptr)
        return;
    CSpriteList& bricks = playfield->GetBricks();
    for (size_t i = 0; i < bricks.GetCount(); ++i) {
        auto* detonator = dynamic_cast<CBrickOnOff*>(GetBrickOfSprite(bricks.GetAt(i)));
        if (detonator == nullptr || detonator == except || detonator->IsDead() || !detonator->m_Activated)
            continue;
        detonator->m_PlayerIndex = m_PlayerIndex;
        detonator->m_DestroyedByDetonation = true;
        CBrickHitterRecord record;
        record.m_pHitter = detonator;
        record.m_Quiet = detonator->m_StoredQuiet;
        detonator->Destroy(record);
    }
}

// A hit toggles the detonator and is always counted. Switching off restores the primary sequence
// and plays the off sound. Switching on shows the activated sequence and plays the on sound. If
// that leaves no detonator off, DetonateAll runs with no exception, so this brick is destroyed
// too. Without a style sheet only the flag flips.
int32_t CBrickOnOff::TakeHit(CHitterOfBricks*, const CFPoint&) {
    auto* style = dynamic_cast<CBrickStyleSheetOnOff*>(GetStyleSheet());
    if (m_Activated) {
        m_Activated = false;
        if (style != nullptr) {
            ShowStyleSequence(style->m_PrimarySequence);
            PlayGameSound(style->m_DeactivatedSound);
        }
        return kHitCounted;
    }
    m_Activated = true;
    if (style != nullptr) {
        ShowStyleSequence(style->m_ActivatedSequence);
        PlayGameSound(style->m_ActivatedSound);
    }
    if (CountInactive() == 0)
        DetonateAll();
    return kHitCounted;
}

// Detonators that are all on already when a ball is put in play are destroyed together, credited
// to kCommonPlayer. A dead detonator returns at once, so once one sweep has taken every detonator,
// the rest do nothing here.
void CBrickOnOff::OnBallPutInPlay() {
    if (IsDead() || CountInactive() != 0)
        return;
    m_PlayerIndex = kCommonPlayer;
    DetonateAll();
}

int32_t CBrickOnOff::OnDestroyed(const CBrickHitterRecord& record) {
    // The blast below reaches this brick too while its destruction is still under way: that second request is
    // refused, so the brick is destroyed and scored once.
    if (m_BeingDestroyed)
        return kDestroyRefuse;
    m_BeingDestroyed = true;
    const int32_t answer = Detonate(record);
    m_BeingDestroyed = false;
    return answer;
}

// The base class decides first; any answer other than kDestroyGoOn is returned untouched and no
// state changes.
int32_t CBrickOnOff::Detonate(const CBrickHitterRecord& record) {
    const int32_t result = CBrickBasicDestructible::OnDestroyed(record);
    if (result != kDestroyGoOn)
        return result;
    m_StoredQuiet = record.m_Quiet;
    // Marking the dying brick as on keeps CountInactive from counting it as off. If a blast or
    // other hit destroys the last switched-off detonator, the detonators still standing are
    // therefore all swept.
    m_Activated = true;
    // This detonator is on its way out already: the sweep takes only the others.
    if (!m_DestroyedByDetonation && CountInactive() == 0)
        DetonateAll(this);
    auto* style = dynamic_cast<CBrickStyleSheetOnOff*>(GetStyleSheet());
    // Both radii must be positive for a blast. When one is given, the neighbours are destroyed
    // with the same hitter after the style's delay, and kDestroyNoBlast is returned instead of the
    // base class answer.
    if (style != nullptr && style->m_ExplosionXRadius > 0.0f && style->m_ExplosionYRadius > 0.0f) {
        DestroyNeighbours(style->m_ExplosionXRadius, style->m_ExplosionYRadius, style->m_ExplosionDelay, false, 0.0f,
                          record.m_pHitter);
        return kDestroyNoBlast;
    }
    return result;
}

CBrickStyleSheetOnOff::CBrickStyleSheetOnOff() {
    ConstructPropertyMembers(SGetClassInfo());
}

CBrickStyleSheetOnOff::~CBrickStyleSheetOnOff() {
    DestroyPropertyMembers(SGetClassInfo());
}

CClassInfo* CBrickStyleSheetOnOff::GetBrickClassInfo() const {
    return CBrickOnOff::SGetClassInfo();
}
