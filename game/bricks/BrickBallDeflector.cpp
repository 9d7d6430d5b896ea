// The ball deflector, the ball factory and the floating ball: their answers to the brick queries, the release of
// new balls and the style sheets.
#include "game/bricks/BrickBallDeflector.h"

#include "engine/app/Audio.h"
#include "engine/files/Localization.h"
#include "engine/frames/SequenceList.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/ListProperty.h"
#include "engine/object/NumericProperties.h"
#include "game/play/BallAI.h"
#include "game/play/HitterOfBricks.h"
#include "game/play/LayeredSprite.h"
#include "game/play/Playfield.h"
#include "game/play/Sprite.h"

#include <cmath>

namespace {

const CLocalizedString g_DeflectorName("Ball Deflector", "The name of the brick kind that nothing destroys");
const CLocalizedString g_FactoryName("Ball Factory", "The name of the brick kind whose hits release new balls");
const CLocalizedString g_FloatingBallName("Floating Ball", "The name of the brick kind that holds a captive ball");

// The player index that credits no particular player.
constexpr int32_t kCommonPlayer = 42;

// Adds three editable properties to the style sheet class: the looping sequence, the hit sound,
// and whether shots pass, which is false by default.
void RegisterStyleSheetBallDeflector() {
    using C = CBrickStyleSheetBallDeflector;
    CClassInfo* info = C::SGetClassInfo();
    info->AddProperty(new CListProperty("Primary Sequence", PROPERTY_MEMBER(C, m_PrimarySequence), &GetSequenceList()));
    info->AddProperty(
        new CListProperty("Indestructible Sound", PROPERTY_MEMBER(C, m_IndestructibleSound), &GetAudioArray()));
    info->AddProperty(new CBoolProperty("Shots Should Pass Through", PROPERTY_MEMBER(C, m_ShotsShouldPassThrough),
                                        kPropertyNormal, false, nullptr));
}

void RegisterBallFactory() {
    CClassInfo* info = CBrickBallFactory::SGetClassInfo();
    // The stock takes 0 to 9999 and defaults to kDefaultStock, and the value -1 is listed as
    // "Default". OnBallPutInPlay replaces a stock equal to kDefaultStock with the style sheet's
    // number.
    info->AddProperty(new CUintProperty("Balls To Generate", "Balls",
                                        PROPERTY_MEMBER(CBrickBallFactory, m_BallsToGenerate), kPropertyNormal,
                                        CBrickBallFactory::kDefaultStock, nullptr, 0, 9999));
    info->GetLastProperty()->AddNamedValue(-1, "Default");
}

void RegisterStyleSheetBallFactory() {
    using C = CBrickStyleSheetBallFactory;
    CClassInfo* info = C::SGetClassInfo();
    // A factory brick whose own stock stays at its default makes 5 balls unless the style sheet
    // says otherwise.
    info->AddProperty(new CUintProperty("Number of Balls to Generate", PROPERTY_MEMBER(C, m_NumberOfBallsToGenerate),
                                        kPropertyNormal, 5, nullptr, 0, 0));
    info->AddProperty(new CListProperty("Generate Sound", PROPERTY_MEMBER(C, m_GenerateSound), &GetAudioArray()));
    info->AddProperty(new CListProperty("Generate Seq", PROPERTY_MEMBER(C, m_GenerateSeq), &GetSequenceList()));
}

float LengthOf(const CFPoint& vector) {
    return std::sqrt(vector.x * vector.x + vector.y * vector.y);
}

// A new ball of the playfield at the sprite's place, leaving with the velocity, or straight up at its own speed
// when the velocity is zero.
CBallAI* LaunchBallFrom(CPlayfield* playfield, CSprite* from, const CFPoint& velocity) {
    // AddNewBall may return no ball, or a ball without a sprite. In that case the ball, possibly
    // null, is returned untouched.
    CBallAI* ball = playfield->AddNewBall();
    CSprite* sprite = ball != nullptr ? ball->GetSprite() : nullptr;
    if (sprite == nullptr)
        return ball;
    // Both the float position and the integer m_X and m_Y are copied from the source sprite.
    sprite->SetPosition(from->m_Position.x, from->m_Position.y);
    sprite->m_X = from->m_X;
    sprite->m_Y = from->m_Y;
    if (auto* layered = dynamic_cast<CLayeredSprite*>(sprite))
        layered->StorePreviousPosition();
    // Example: a velocity of (3, -4) sets the ball's speed to 5. A zero velocity keeps the ball's
    // own m_Speed and sends it along negative y.
    if (velocity.x != 0.0f || velocity.y != 0.0f) {
        ball->m_Speed = LengthOf(velocity);
        sprite->m_Velocity = velocity;
    } else {
        sprite->m_Velocity = CFPoint(0.0f, -ball->m_Speed);
    }
    return ball;
}

} // namespace

// Each class names its parent's class info. The deflector comes from CBrickBase, and the factory
// and floating ball from CBrickBasicDestructible. The last argument is the property registration
// function, or nullptr where there is none.
IMPLEMENT_CLASS_INFO(CBrickBallDeflector, CBrickBase::SGetClassInfo(), 0.0f, false, nullptr);
IMPLEMENT_CLASS_INFO(CBrickStyleSheetBallDeflector, CBrickStyleSheet::SGetClassInfo(), 0.0f, false,
                     RegisterStyleSheetBallDeflector);
IMPLEMENT_CLASS_INFO(CBrickBallFactory, CBrickBasicDestructible::SGetClassInfo(), 0.0f, false, RegisterBallFactory);
IMPLEMENT_CLASS_INFO(CBrickStyleSheetBallFactory, CBrickStyleSheetBasicDestructible::SGetClassInfo(), 0.0f, false,
                     RegisterStyleSheetBallFactory);
IMPLEMENT_CLASS_INFO(CBrickFloatingBall, CBrickBasicDestructible::SGetClassInfo(), 0.0f, false, nullptr);
IMPLEMENT_CLASS_INFO(CBrickStyleSheetFloatingBall, CBrickStyleSheetBasicDestructible::SGetClassInfo(), 0.0f, false,
                     nullptr);

// ---------------------------------------------------------------------------------------------------------------

CBrickBallDeflector::CBrickBallDeflector() {
    // The property members are constructed before SetDefaults fills them. The destructor releases
    // them through the same class info.
    ConstructPropertyMembers(SGetClassInfo());
    SetDefaults();
}

CBrickBallDeflector::~CBrickBallDeflector() {
    DestroyPropertyMembers(SGetClassInfo());
}

void CBrickBallDeflector::CheckAcidImmunity(CAcidImmunityQuery* query) {
    // Every query gets immunity; a null query is ignored.
    if (query != nullptr)
        query->m_Immune = true;
}

CJString CBrickBallDeflector::GetKindDisplayName() const {
    return g_DeflectorName;
}

bool CBrickBallDeflector::LetsHitterPass(CHitterOfBricks* hitter) {
    auto* style = dynamic_cast<CBrickStyleSheetBallDeflector*>(GetStyleSheet());
    // Shots pass only when the style sheet allows it and the hitter is of the CShotAI kind. Balls
    // never pass, and nothing passes without a style sheet.
    return style != nullptr && style->m_ShotsShouldPassThrough && hitter != nullptr &&
           hitter->IsKindOf(CShotAI::SGetClassInfo());
}

CClassInfo* CBrickBallDeflector::GetStyleSheetClassInfo() const {
    return CBrickStyleSheetBallDeflector::SGetClassInfo();
}

void CBrickBallDeflector::ApplyStyleImage() {
    if (auto* style = dynamic_cast<CBrickStyleSheetBallDeflector*>(GetStyleSheet()))
        AddLoopingStyleLayer(style->m_PrimarySequence);
}

void CBrickBallDeflector::UpdateStyleAnimation() {
    AdvanceLoopingStyleLayer();
}

int32_t CBrickBallDeflector::TakeHit(CHitterOfBricks*, const CFPoint&) {
    // Every hit only plays the indestructible sound, when there is a style sheet, and returns
    // kHitNoEffect. Nothing in this method destroys the brick.
    if (auto* style = dynamic_cast<CBrickStyleSheetBallDeflector*>(GetStyleSheet()))
        PlayGameSound(style->m_IndestructibleSound);
    return kHitNoEffect;
}

void CBrickBallDeflector::PushedBy(CBrickBase* pusher, const CFPoint&, bool propagate) {
    // The contact offset is ignored; the pusher and the propagate flag go to DestroyPusher.
    DestroyPusher(pusher, propagate);
}

CBrickStyleSheetBallDeflector::CBrickStyleSheetBallDeflector() {
    ConstructPropertyMembers(SGetClassInfo());
    SetDefaults();
}

CBrickStyleSheetBallDeflector::~CBrickStyleSheetBallDeflector() {
    DestroyPropertyMembers(SGetClassInfo());
}

CClassInfo* CBrickStyleSheetBallDeflector::GetBrickClassInfo() const {
    return CBrickBallDeflector::SGetClassInfo();
}

// ---------------------------------------------------------------------------------------------------------------

CBrickBallFactory::CBrickBallFactory() {
    ConstructPropertyMembers(SGetClassInfo());
    SetDefaults();
}

CBrickBallFactory::~CBrickBallFactory() {
    DestroyPropertyMembers(SGetClassInfo());
}

CJString CBrickBallFactory::GetKindDisplayName() const {
    return g_FactoryName;
}

CClassInfo* CBrickBallFactory::GetStyleSheetClassInfo() const {
    return CBrickStyleSheetBallFactory::SGetClassInfo();
}

void CBrickBallFactory::OnBallPutInPlay() {
    // Example: a stock at kDefaultStock with a style sheet number of 5 becomes 5. Without a style
    // sheet, or from a stock of 0, it ends at 1, so after this call the stock is at least 1.
    if (m_BallsToGenerate == kDefaultStock) {
        auto* style = dynamic_cast<CBrickStyleSheetBallFactory*>(GetStyleSheet());
        m_BallsToGenerate = style != nullptr ? style->m_NumberOfBallsToGenerate : 0;
    }
    if (m_BallsToGenerate == 0)
        m_BallsToGenerate = 1;
}

void CBrickBallFactory::UpdateStyleAnimation() {
    // While idle, the looping layer runs. While generating, the primary sequence plays once, and
    // m_Generating clears when AdvanceOnceThenIdle reports the sequence done.
    if (!m_Generating) {
        AdvanceLoopingStyleLayer();
        return;
    }
    auto* style = dynamic_cast<CBrickStyleSheetBallFactory*>(GetStyleSheet());
    if (AdvanceOnceThenIdle(style != nullptr ? style->m_PrimarySequence : 0, true))
        m_Generating = false;
}

int32_t CBrickBallFactory::TakeHit(CHitterOfBricks* hitter, const CFPoint& contactNormal) {
    // Hits during the generating animation release nothing and are not counted.
    if (m_Generating)
        return kHitNoEffect;
    // A stock still at "Default" (the ball was never put in play) is settled first.
    if (m_BallsToGenerate == kDefaultStock)
        OnBallPutInPlay();
    // Example: a stock of 2 releases a ball and counts the first hit. After the animation, the
    // second hit releases the last ball and destroys the brick. A stock already at 0 releases
    // nothing and destroys at once.
    if (m_BallsToGenerate > 0)
        ReleaseBall(hitter, contactNormal);
    return m_BallsToGenerate == 0 ? kHitDestroy : kHitCounted;
}

void CBrickBallFactory::ReleaseBall(CHitterOfBricks* hitter, const CFPoint& contactNormal) {
    // The stock drops first, so the check in TakeHit sees the count left after this ball.
    --m_BallsToGenerate;
    auto* style = dynamic_cast<CBrickStyleSheetBallFactory*>(GetStyleSheet());
    CLayeredSprite* sprite = GetLayeredSprite();
    if (style != nullptr) {
        PlayStyleSequenceOnce(style->m_GenerateSeq);
        // The generating state, and with it the ignoring of hits, begins only when there is a
        // style sheet.
        m_Generating = true;
        PlayGameSound(style->m_GenerateSound);
    }
    CPlayfield* playfield = GetPlayfield();
    if (playfield == nullptr || sprite == nullptr)
        return;
    // The speed comes from the hitting ball, or from the playfield's first ball when the hitter is
    // not a ball.
    auto* reference = dynamic_cast<CBallAI*>(hitter);
    if (reference == nullptr)
        reference = GetBallAI(playfield->GetBalls().GetFirst());
    // Example: a contact normal of (0, 1) with a reference speed of 6 gives (0, -6). With no
    // reference ball, the negated normal is used unscaled. A zero normal lets LaunchBallFrom send
    // the ball upward at its own speed.
    CFPoint velocity(-contactNormal.x, -contactNormal.y);
    if (reference != nullptr)
        velocity = CFPoint(velocity.x * reference->m_Speed, velocity.y * reference->m_Speed);
    CBallAI* ball = LaunchBallFrom(playfield, sprite, velocity);
    // The new ball takes the image of the hitter's owner.
    if (ball != nullptr && hitter != nullptr)
        ball->SetBallImage(hitter->GetOwner());
}

CBrickStyleSheetBallFactory::CBrickStyleSheetBallFactory() {
    ConstructPropertyMembers(SGetClassInfo());
    SetDefaults();
}

CBrickStyleSheetBallFactory::~CBrickStyleSheetBallFactory() {
    DestroyPropertyMembers(SGetClassInfo());
}

CClassInfo* CBrickStyleSheetBallFactory::GetBrickClassInfo() const {
    return CBrickBallFactory::SGetClassInfo();
}

// ---------------------------------------------------------------------------------------------------------------

void CBrickFloatingBall::CheckAcidImmunity(CAcidImmunityQuery* query) {
    if (query != nullptr)
        query->m_Immune = true;
}

CJString CBrickFloatingBall::GetKindDisplayName() const {
    return g_FloatingBallName;
}

CClassInfo* CBrickFloatingBall::GetStyleSheetClassInfo() const {
    return CBrickStyleSheetFloatingBall::SGetClassInfo();
}

int32_t CBrickFloatingBall::TakeHit(CHitterOfBricks* hitter, const CFPoint& contactNormal) {
    // Only a ball hitter sets the release velocity; any other hitter leaves the stored one. Every
    // hit destroys the brick.
    if (auto* ball = dynamic_cast<CBallAI*>(hitter))
        m_ReleaseVelocity = CFPoint(-contactNormal.x * ball->m_Speed, -contactNormal.y * ball->m_Speed);
    return kHitDestroy;
}

int32_t CBrickFloatingBall::OnDestroyed(const CBrickHitterRecord& record) {
    // The base class decides first. Any answer other than kDestroyGoOn is passed on, and no ball
    // is launched.
    const int32_t answer = CBrickBasicDestructible::OnDestroyed(record);
    if (answer != kDestroyGoOn)
        return answer;
    CPlayfield* playfield = GetPlayfield();
    CSprite* sprite = GetSprite();
    if (playfield == nullptr || sprite == nullptr)
        return kDestroyGoOn;
    CBallAI* ball = LaunchBallFrom(playfield, sprite, m_ReleaseVelocity);
    // A brick credited to the common player index, as ProbeSettleStage sets it, launches its ball
    // without setting an image.
    if (ball != nullptr && m_PlayerIndex != kCommonPlayer)
        ball->SetBallImage(m_PlayerIndex);
    return kDestroyGoOn;
}

CClassInfo* CBrickStyleSheetFloatingBall::GetBrickClassInfo() const {
    return CBrickFloatingBall::SGetClassInfo();
}
