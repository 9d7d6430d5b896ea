// The ball converter: every brick the ball destroys releases a small captive ball falling within an angle of
// straight down.
#include "game/play/BallConverterBall.h"

#include "engine/frames/SequenceList.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/ListProperty.h"
#include "engine/object/NumericProperties.h"
#include "engine/object/Random.h"
#include "game/bricks/BrickBase.h"
#include "game/play/BallAI.h"
#include "game/play/LayeredSprite.h"
#include "game/play/Playfield.h"

namespace {

// Registers the three editable settings; the speed is held to 0–6000 pixels a second and the angle
// to 0–180 degrees either side of straight down.
void RegisterBallConverterBall() {
    CClassInfo* info = CBallConverterBall::SGetClassInfo();
    info->AddProperty(new CListProperty("Overlay Sequence", PROPERTY_MEMBER(CBallConverterBall, m_OverlaySequence),
                                        &GetSequenceList()));
    info->AddProperty(new CFloatProperty("Starting Speed", "Pixels/Sec",
                                         PROPERTY_MEMBER(CBallConverterBall, m_StartingSpeed), kPropertyNormal, 200.0f,
                                         nullptr, 0.0f, 6000.0f, 1.0));
    info->AddProperty(new CFloatProperty("Starting Angle", "Degrees",
                                         PROPERTY_MEMBER(CBallConverterBall, m_StartingAngle), kPropertyNormal, 45.0f,
                                         nullptr, 0.0f, 180.0f, 1.0));
}

// Looks the coin class up by name on each call; when no class of that name exists, no brick counts
// as a coin.
bool IsCoin(CBrickBase* brick) {
    CClassInfo* coin = GetClassInfoList()->FindClass("CBrickCoin");
    return coin != nullptr && brick->IsKindOf(coin);
}

} // namespace

IMPLEMENT_CLASS_INFO(CBallConverterBall, CBallPlugIn::SGetClassInfo(), 0.0f, false, RegisterBallConverterBall);

CBallConverterBall::CBallConverterBall() {
    ConstructPropertyMembers(SGetClassInfo());
    SetDefaults();
}

CBallConverterBall::~CBallConverterBall() {
    DestroyPropertyMembers(SGetClassInfo());
}

void CBallConverterBall::Draw(CFrameInterface* target) {
    DrawBallOverlay(m_Ball, m_OverlaySequence, target);
}

void CBallConverterBall::AfterBrickHit(CBrickBase* brick) {
    CPlayfield* playfield = GetPlayfield();
    CSprite* brickSprite = brick != nullptr ? brick->GetSprite() : nullptr;
    // Coin bricks, bricks without a sprite and a missing playfield release nothing.
    if (playfield == nullptr || brickSprite == nullptr || IsCoin(brick))
        return;
    CLayeredSprite* sprite = new CLayeredSprite;
    sprite->SetPosition(brickSprite->m_Position.x, brickSprite->m_Position.y);
    sprite->m_X = brickSprite->m_X;
    sprite->m_Y = brickSprite->m_Y;
    // Makes the previous position equal the brick's, so the new ball's first step moves from the
    // brick.
    sprite->StorePreviousPosition();
    // Degrees to radians: the default 45 gives a limit of about 0.785, so the launch direction
    // lies within ±45° of straight down.
    const float limit = m_StartingAngle * 0.017453292f;
    // The per-second speed divided by 60 gives the per-step speed: 200 pixels a second becomes
    // about 3.33 along +y.
    CFPoint velocity(0.0f, m_StartingSpeed / 60.0f);
    velocity.Rotate(g_GameRandom.GetFloatRange(-limit, limit));
    sprite->m_Velocity = velocity;
    CBallAI* ai = new CBallAI;
    ai->AttachToSprite(sprite, nullptr, true);
    ai->m_Captive = true;
    ai->MakeSmall();
    // The captive small ball joins the playfield's second-ball list rather than its main ball
    // list.
    playfield->GetSecondBalls().Append(sprite);
}

// Nothing to convert here: the speed is divided by 60 each time a ball is made.
void CBallConverterBall::Start(int) {}
