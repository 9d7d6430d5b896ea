// The switch (its own handling of "Triggered", the switching animation) and the trapped ball (the release of its
// free-floating ball), with their style sheets.
#include "game/bricks/BrickSwitch.h"

#include "engine/app/Audio.h"
#include "engine/files/Localization.h"
#include "engine/frames/SequenceList.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/ListProperty.h"
#include "engine/object/Message.h"
#include "engine/object/NumericProperties.h"
#include "game/bricks/BrickLayer.h"
#include "game/play/BallAI.h"
#include "game/play/LayeredSprite.h"
#include "game/play/Playfield.h"
#include "game/play/Sprite.h"
#include "game/play/SpriteLayer.h"

namespace {

const CLocalizedString g_SwitchName("Switch", "The name of the brick kind that scripts react to");
const CLocalizedString g_TrappedBallName("Trapped Ball", "The name of the brick kind that holds a ball in the level");

// Degrees to radians (pi / 180); for example, the default starting angle of 45 degrees becomes
// about 0.785 radians in Update.
constexpr float kRadiansPerDegree = 0.017453292f;

// The switch style's property registration, passed to IMPLEMENT_CLASS_INFO below. Both sequences
// are picked from the global sequence list and both sounds from the audio array.
void RegisterStyleSheetSwitch() {
    using C = CBrickStyleSheetSwitch;
    CClassInfo* info = C::SGetClassInfo();
    info->AddProperty(new CListProperty("Idle Sequence", PROPERTY_MEMBER(C, m_IdleSequence), &GetSequenceList()));
    info->AddProperty(
        new CListProperty("Switching Sequence", PROPERTY_MEMBER(C, m_SwitchingSequence), &GetSequenceList()));
    info->AddProperty(new CListProperty("Switching Sound", PROPERTY_MEMBER(C, m_SwitchingSound), &GetAudioArray()));
    info->AddProperty(
        new CListProperty("Indestructible Sound", PROPERTY_MEMBER(C, m_IndestructibleSound), &GetAudioArray()));
}

void RegisterTrappedBall() {
    CClassInfo* info = CBrickTrappedBall::SGetClassInfo();
    // The default is 45, within 0 to 360 in steps of 1. The header's convention (0 right, 90 down)
    // is what Update's rotation of the velocity follows.
    info->AddProperty(new CFloatProperty("Starting Angle", "degrees",
                                         PROPERTY_MEMBER(CBrickTrappedBall, m_StartingAngle), kPropertyNormal, 45.0f,
                                         nullptr, 0.0f, 360.0f, 1.0));
    // The default is 200, within 50 to 520. Update divides it by 60, so the default gives a
    // velocity of length about 3.33.
    info->AddProperty(new CIntProperty("Starting Speed", "pixels/sec",
                                       PROPERTY_MEMBER(CBrickTrappedBall, m_StartingSpeed), kPropertyNormal, 200,
                                       nullptr, 50, 520));
}

void RegisterStyleSheetTrappedBall() {
    CClassInfo* info = CBrickStyleSheetTrappedBall::SGetClassInfo();
    // The collision rectangle is 22 by 22 and the grid rectangle 24 by 24, both centred on the
    // brick.
    SetStylePolygonDefaults(info, 11.0f, 11.0f, 12.0f, 12.0f);
    info->AddProperty(new CListProperty(
        "Editor Sequence", PROPERTY_MEMBER(CBrickStyleSheetTrappedBall, m_EditorSequence), &GetSequenceList()));
}

} // namespace

// Passing no registration function means the switch brick adds no properties beyond those of
// CBrickBase.
IMPLEMENT_CLASS_INFO(CBrickSwitch, CBrickBase::SGetClassInfo(), 0.0f, false, nullptr);
IMPLEMENT_CLASS_INFO(CBrickStyleSheetSwitch, CBrickStyleSheet::SGetClassInfo(), 0.0f, false, RegisterStyleSheetSwitch);
IMPLEMENT_CLASS_INFO(CBrickTrappedBall, CBrickBase::SGetClassInfo(), 0.0f, false, RegisterTrappedBall);
IMPLEMENT_CLASS_INFO(CBrickStyleSheetTrappedBall, CBrickStyleSheet::SGetClassInfo(), 0.0f, false,
                     RegisterStyleSheetTrappedBall);

// Members must be constructed before SetDefaults writes the registered defaults into them; the
// other constructors below keep the same order.
CBrickSwitch::CBrickSwitch() {
    ConstructPropertyMembers(SGetClassInfo());
    SetDefaults();
}

CBrickSwitch::~CBrickSwitch() {
    DestroyPropertyMembers(SGetClassInfo());
}

// A switch is immune to acid whenever a query is given.
void CBrickSwitch::CheckAcidImmunity(CAcidImmunityQuery* query) {
    if (query != nullptr)
        query->m_Immune = true;
}

// Only a "Triggered" message that arrives while the switch is idle is taken here. Any other
// message, and a trigger during the switching animation, reaches the plug-ins as usual.
void CBrickSwitch::SendMessageToPlugIns(CMessage* message) {
    if (message == nullptr || message->GetId() != GetTriggeredMessageId() || m_Switching) {
        CBrickBase::SendMessageToPlugIns(message);
        return;
    }
    auto* style = dynamic_cast<CBrickStyleSheetSwitch*>(GetStyleSheet());
    // The sound needs both a switch style and a sprite; a brick without a sprite switches
    // silently.
    if (style != nullptr && GetSprite() != nullptr)
        PlayGameSound(style->m_SwitchingSound);
    // m_Triggered lets the next TakeHit skip the indestructible sound once. m_Switching blocks
    // further triggers until UpdateStyleAnimation finishes the switching sequence.
    m_Triggered = true;
    m_Switching = true;
    PlayStyleSequenceOnce(style != nullptr ? style->m_SwitchingSequence : 0);
}

CJString CBrickSwitch::GetKindDisplayName() const {
    return g_SwitchName;
}

CClassInfo* CBrickSwitch::GetStyleSheetClassInfo() const {
    return CBrickStyleSheetSwitch::SGetClassInfo();
}

// Restyling always restarts the switch in its idle loop, even if it was in the middle of
// switching.
void CBrickSwitch::ApplyStyleImage() {
    m_Switching = false;
    if (auto* style = dynamic_cast<CBrickStyleSheetSwitch*>(GetStyleSheet()))
        AddLoopingStyleLayer(style->m_IdleSequence);
}

// While idle the looping layer just advances. While switching, the switching sequence plays once;
// when AdvanceOnceThenIdle reports true, m_Switching clears, and the next "Triggered" is handled
// by the switch again.
void CBrickSwitch::UpdateStyleAnimation() {
    if (!m_Switching) {
        AdvanceLoopingStyleLayer();
        return;
    }
    auto* style = dynamic_cast<CBrickStyleSheetSwitch*>(GetStyleSheet());
    if (AdvanceOnceThenIdle(style != nullptr ? style->m_IdleSequence : 0, false))
        m_Switching = false;
}

// The sound plays only when no trigger came since the last hit. The flag clears on every hit, and
// the hit never affects the switch.
int32_t CBrickSwitch::TakeHit(CHitterOfBricks*, const CFPoint&) {
    if (!m_Triggered)
        if (auto* style = dynamic_cast<CBrickStyleSheetSwitch*>(GetStyleSheet()))
            PlayGameSound(style->m_IndestructibleSound);
    m_Triggered = false;
    return kHitNoEffect;
}

// The switch is not moved. The pusher and the propagate flag go to DestroyPusher instead.
void CBrickSwitch::PushedBy(CBrickBase* pusher, const CFPoint&, bool propagate) {
    DestroyPusher(pusher, propagate);
}

CBrickStyleSheetSwitch::CBrickStyleSheetSwitch() {
    ConstructPropertyMembers(SGetClassInfo());
    SetDefaults();
}

CBrickStyleSheetSwitch::~CBrickStyleSheetSwitch() {
    DestroyPropertyMembers(SGetClassInfo());
}

CClassInfo* CBrickStyleSheetSwitch::GetBrickClassInfo() const {
    return CBrickSwitch::SGetClassInfo();
}

// ---------------------------------------------------------------------------------------------------------------

CBrickTrappedBall::CBrickTrappedBall() {
    ConstructPropertyMembers(SGetClassInfo());
    SetDefaults();
}

CBrickTrappedBall::~CBrickTrappedBall() {
    DestroyPropertyMembers(SGetClassInfo());
}

// The base update runs first, so that plug-ins act before the release.
void CBrickTrappedBall::Update(CSprite* sprite, int argument) {
    // A plug-in may replace or delete the brick during its update: then nothing of it is touched again.
    CSpritePointer guard(sprite);
    CBrickBase::Update(sprite, argument);
    // If the sprite is gone or now carries another brick, this object may no longer exist, so it
    // returns at once.
    if (guard.Get() == nullptr || GetBrickOfSprite(guard.Get()) != static_cast<CBrickBase*>(this))
        return;
    CPlayfield* playfield = GetPlayfield();
    CSprite* own = GetSprite();
    // The release waits for running play: there is no release while the level state is set, after
    // the level is finished, or while the brick layer pre-runs. IsDead stops a second release,
    // because the sprite is killed right after the first one.
    if (playfield == nullptr || own == nullptr || own->IsDead() || playfield->GetLevelState() ||
        playfield->m_LevelFinished || IsBrickLayerPreRunning())
        return;
    auto* ballSprite = new CLayeredSprite;
    ballSprite->SetPosition(own->m_Position.x, own->m_Position.y);
    // Records the start as the previous position as well.
    ballSprite->StorePreviousPosition();
    // The speed per second divided by 60 lies along x, then is rotated. For example, 200 at 45
    // degrees gives (3.33, 0) rotated to about (2.36, 2.36).
    CFPoint velocity(static_cast<float>(m_StartingSpeed) / 60.0f, 0.0f);
    velocity.Rotate(m_StartingAngle * kRadiansPerDegree);
    ballSprite->m_Velocity = velocity;
    auto* ball = new CBallAI;
    ball->AttachToSprite(ballSprite, nullptr, true);
    // The new ball is marked captive and made small before it joins the playfield's second balls.
    ball->m_Captive = true;
    ball->MakeSmall();
    playfield->GetSecondBalls().Append(ballSprite);
    // Killing the placeholder ends its updates, so each trapped ball releases once.
    own->Kill();
}

CJString CBrickTrappedBall::GetKindDisplayName() const {
    return g_TrappedBallName;
}

CClassInfo* CBrickTrappedBall::GetStyleSheetClassInfo() const {
    return CBrickStyleSheetTrappedBall::SGetClassInfo();
}

void CBrickTrappedBall::ApplyStyleImage() {
    CLayeredSprite* sprite = GetLayeredSprite();
    auto* style = dynamic_cast<CBrickStyleSheetTrappedBall*>(GetStyleSheet());
    if (sprite == nullptr || style == nullptr)
        return;
    // In the editor's picture, only the editor sequence is shown, held at its start. Nothing is
    // drawn without a layered sprite or a trapped-ball style.
    const int layer = sprite->AddLayer(SequenceAt(style->m_EditorSequence));
    sprite->GetLayer(layer)->SetAnimationPosition(0.0f);
}

CBrickStyleSheetTrappedBall::CBrickStyleSheetTrappedBall() {
    ConstructPropertyMembers(SGetClassInfo());
    SetDefaults();
}

CBrickStyleSheetTrappedBall::~CBrickStyleSheetTrappedBall() {
    DestroyPropertyMembers(SGetClassInfo());
}

CClassInfo* CBrickStyleSheetTrappedBall::GetBrickClassInfo() const {
    return CBrickTrappedBall::SGetClassInfo();
}
