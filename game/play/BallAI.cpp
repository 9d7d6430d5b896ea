// The ball behaviour: walls, bumper and loss below the screen, the rules after each bounce, the ship bounce,
// brick hits, splitting, speed changes, spin and look; and the angle helpers used across the game.
#include "game/play/BallAI.h"

#include "engine/files/ObjectFileArray.h"
#include "engine/frames/SequenceList.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/JString.h"
#include "engine/object/MathTables.h"
#include "engine/object/Message.h"
#include "engine/object/Property.h"
#include "engine/object/Random.h"
#include "engine/shapes/Polygon2D.h"
#include "game/bricks/BrickBase.h"
#include "game/bricks/BrickBasicDestructible.h"
#include "game/hud/GeneralObjectArray.h"
#include "game/play/BallEffects.h"
#include "game/play/BallPlugIn.h"
#include "game/play/LayeredSprite.h"
#include "game/play/Playfield.h"
#include "game/play/Sprite.h"
#include "game/play/SpriteList.h"
#include "game/play/ship/PlayerAI.h"
#include "game/plugins/BrickPlugIn.h"

#include <algorithm>
#include <cmath>

// Registers CBallAI's class info with CHitterOfBricks as its parent; GetBallAI's IsKindOf test
// depends on it.
IMPLEMENT_CLASS_INFO(CBallAI, CHitterOfBricks::SGetClassInfo(), 1.0f, true, nullptr);

namespace {

// Ten degrees in radians. A velocity angle within this of 0 or of pi counts as near-horizontal in
// ApplyBounceRules, and it also bounds the random turn there.
constexpr float kTenDegrees = 0.17453292f;
// Two pi less ten degrees (350 degrees): the upper side of the near-horizontal band around angle
// zero.
constexpr float kNearZeroHigh = 6.108652561903f;
// Below this y the near-horizontal escape is slower and gentler.
constexpr float kLowerScreenY = 466.0f;
// The near-horizontal escape waits 2 s (8 s low on the screen), counted in steps of 1/60 s.
constexpr uint32_t kNearHorizontalSteps = 120;
constexpr uint32_t kNearHorizontalStepsLow = 480;
// The turn applied once the near-horizontal wait has passed: 8 degrees, or 2 degrees
// (kEscapeTurnLow) low on the screen.
constexpr float kEscapeTurn = 0.13962634f;
constexpr float kEscapeTurnLow = 0.034906585f;
// A ball whose centre passes this y is killed in Update; GetAllowedBox uses the same bottom.
constexpr float kOutOfPlayY = 620.0f;
// Split never appends a copy once the ball list holds this many sprites.
constexpr size_t kMaxBalls = 100;

float Length(const CFPoint& v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}

// Keeps the direction and rescales the vector, e.g. (3, 4) set to 10 becomes (6, 8). A zero vector
// has no direction and stays zero.
void SetLength(CFPoint& v, float length) {
    const float current = Length(v);
    if (current == 0.0f)
        return;
    v.x = v.x / current * length;
    v.y = v.y / current * length;
}

CLayeredSprite* AsLayered(CSprite* sprite) {
    return dynamic_cast<CLayeredSprite*>(sprite);
}

// Layer 0 is the ball picture added in AttachToSprite. Null for a sprite that is not layered or
// has no layers, so RefreshLook and UpdateSpin then leave the picture alone.
CSpriteLayer* BallLayer(CSprite* sprite) {
    CLayeredSprite* layered = AsLayered(sprite);
    return layered != nullptr && layered->GetLayerCount() > 0 ? layered->GetLayer(0) : nullptr;
}

// A class of a kind that other parts of the game register; null while it is not part of the program.
CClassInfo* FindRegisteredClass(const char* name) {
    // FindClass's answer is accepted only when its name matches the asked name without regard to
    // case; any other result gives null.
    CClassInfo* info = GetClassInfoList()->FindClass(name);
    return info != nullptr && info->GetName() != nullptr && CJString(info->GetName()).CompareNoCase(name) == 0
               ? info
               : nullptr;
}

// False for a null object or a class that is not registered, so the plug-in tests in HitBrick all
// come out false when those classes are absent.
bool IsOfRegisteredClass(CObject* object, const char* className) {
    if (object == nullptr)
        return false;
    CClassInfo* info = FindRegisteredClass(className);
    return info != nullptr && object->IsKindOf(info);
}

// Points are spread evenly round the circle, e.g. 12 points lie 30 degrees apart. The caller owns
// the polygon.
CPolygon2D* MakeCirclePolygon(float radius, int points) {
    CPolygon2D* polygon = new CPolygon2D;
    for (int i = 0; i < points; ++i) {
        const float angle = static_cast<float>(i) * kTwoPi / static_cast<float>(points);
        polygon->SetPoint(radius * std::cos(angle), radius * std::sin(angle), -1);
    }
    polygon->Close();
    return polygon;
}

// Zero with no playfield or an unknown difficulty, so ApplyBounceRules then adds no speed.
float CurrentIncreasePerBounce() {
    CPlayfield* playfield = GetPlayfield();
    float start = 0.0f;
    float increase = 0.0f;
    if (playfield == nullptr || !GetBallSpeedsForDifficulty(playfield->GetDifficulty(), start, increase))
        return 0.0f;
    return increase;
}

float RightWallX() {
    CPlayfield* playfield = GetPlayfield();
    // The right wall stands at x 626 while the scoreboard is shown or there is no playfield, and
    // at 800 otherwise.
    return playfield == nullptr || playfield->m_ShowScoreboard ? 626.0f : 800.0f;
}

bool IsLevelFinished() {
    CPlayfield* playfield = GetPlayfield();
    return playfield != nullptr && playfield->m_LevelFinished;
}

CSequence* SequenceAt(int32_t index) {
    CSequenceList& list = GetSequenceList();
    // Any index outside the list, negative ones included, gives null rather than a sequence.
    if (index < 0 || index >= list.GetCount())
        return nullptr;
    return list.GetAt(index);
}

} // namespace

// Adds or subtracts a single turn, e.g. -0.5 becomes 5.783 and 7.0 becomes 0.717. An angle two
// turns out stays out of range.
float WrapAngle(float angle) {
    if (angle < 0.0f)
        angle += kTwoPi;
    else if (angle >= kTwoPi)
        angle -= kTwoPi;
    return angle;
}

float SnapAngleTo16(float angle) {
    // Scales to sixteenths of a turn, rounds and scales back. For example, 0.3 rad is 0.764
    // sixteenths, which rounds to 1 and gives 0.3927 (22.5 degrees). The wrap turns a result of 2
    // pi, from angles just under a full turn, into 0.
    return WrapAngle(std::round(angle * 16.0f / kTwoPi) * kTwoPi / 16.0f);
}

void PrecacheBallTurns(const std::vector<int32_t>& otherLooks) {
    // With transformed frames off, nothing is turned and there is nothing to cache.
    if (!GetUseTransformedFrames())
        return;
    // A lone sprite that owns the temporary layers below.
    CLayeredSprite sprite;
    // Player 0's art and the small ball come first. Other looks are added only when positive and
    // not already listed, so no sequence is rendered twice.
    std::vector<int32_t> sequences = {GetPlayerBallArt(0), GetSequenceList().Find("Small Ball")};
    for (const int32_t index : otherLooks)
        if (index > 0 && std::find(sequences.begin(), sequences.end(), index) == sequences.end())
            sequences.push_back(index);
    for (const int32_t index : sequences) {
        CSequence* sequence = SequenceAt(index);
        if (sequence == nullptr)
            continue;
        // A layer as a ball's own: the same rounding of its angle finds the same cached pictures.
        CSpriteLayer layer(sequence, &sprite);
        // Every frame of each sequence is rendered at all 16 directions: frames × 16 transformed
        // pictures per sequence.
        for (uint32_t i = 0; i < sequence->GetFrameCount(); ++i)
            for (int step = 0; step < 16; ++step) {
                layer.m_Angle = SnapAngleTo16(static_cast<float>(step) * kTwoPi / 16.0f);
                layer.GetTransformedFrame(sequence->GetFrame(i));
            }
    }
}

float GetShipBounceAngle(CSprite* ship, float x) {
    // The offset from the bounce centre is scaled so that 62 px gives pi / 4. For example, 93 px
    // right gives 67.5 degrees, and negative offsets turn the other way.
    return (x - GetShipBounceCentreX(ship)) / 62.0f * 0.7853982f;
}

CBrickBase* CastToBrickBase(CObject* object) {
    if (object == nullptr || !object->IsKindOf(CBrickBase::SGetClassInfo()))
        return nullptr;
    return static_cast<CBrickBase*>(object);
}

// Speeds are in pixels per update. At the 60 updates per second that UpdateSpeedRamp reports,
// difficulty 2 starts at 325 px/s and gains 0.75 px/s per bounce. Difficulties 0 and 1 share
// values. On false, the outputs are left untouched.
bool GetBallSpeedsForDifficulty(int difficulty, float& startingSpeed, float& increasePerBounce) {
    switch (difficulty) {
    case 0:
    case 1:
        startingSpeed = 3.3333333f;
        increasePerBounce = 0.01f;
        return true;
    case 2:
        startingSpeed = 5.4166665f;
        increasePerBounce = 0.0125f;
        return true;
    case 3:
        startingSpeed = 6.8333335f;
        increasePerBounce = 0.014166667f;
        return true;
    case 4:
        startingSpeed = 8.666667f;
        increasePerBounce = 0.015f;
        return true;
    default:
        return false;
    }
}

CBallAI::CBallAI(int32_t ballSequence) : m_BallSequence(ballSequence) {
    // A sequence of 0 falls back to player 0's ball art, which AttachToSprite checks once more.
    if (m_BallSequence == 0)
        m_BallSequence = GetPlayerBallArt(0);
}

// The ball owns its plug-ins: each is deleted before the array's storage is freed.
CBallAI::~CBallAI() {
    for (CBallPlugIn* plugIn : m_PlugIns)
        delete plugIn;
    m_PlugIns.RemoveAll();
    m_PlugIns.FreeStorage();
}

void CBallAI::DrawOnFrame(CSprite*, CFrameInterface* target) {
    // Plug-ins draw in list order, so one added at the front by AddPlugIn draws first.
    for (size_t i = 0; i < m_PlugIns.GetCount(); ++i)
        m_PlugIns[i]->Draw(target);
}

// The first plug-in to claim the contact lets the ball pass. A brick is asked only after that, and
// other sprites go to the base rule.
bool CBallAI::IgnoresContact(CSprite* sprite, CSprite* other, const CMovementSegment& segment) {
    CSpriteContact contact;
    contact.m_Other = other;
    for (size_t i = 0; i < m_PlugIns.GetCount(); ++i)
        if (m_PlugIns[i]->ClaimCollision(&contact))
            return true;
    if (other != nullptr)
        if (CBrickBase* brick = CastToBrickBase(other->m_AI))
            return brick->LetsHitterPass(this);
    return CSpriteAI::IgnoresContact(sprite, other, segment);
}

bool CBallAI::IsFree() {
    return !IsHeldByShip();
}

const CPolygon2D* CBallAI::GetCollisionPolygon(CSprite*) {
    // Built on the first call and shared by every ball for the rest of the run: a 12-point circle
    // of radius 9 and an 8-point one of radius 3.
    static CPolygon2D* s_Ball = MakeCirclePolygon(9.0f, 12);
    static CPolygon2D* s_SmallBall = MakeCirclePolygon(3.0f, 8);
    return m_Small ? s_SmallBall : s_Ball;
}

float CBallAI::GetHitStrength() {
    // A small ball hits at half strength unless one of its plug-ins keeps full strength.
    return m_Small && !HasFullStrengthPlugIn() ? 0.5f : 1.0f;
}

CSprite* CBallAI::GetSprite() {
    return m_Sprite;
}

void CBallAI::AttachToSprite(CLayeredSprite* sprite, const CDynamicArray<CBallPlugIn*>* plugInsToCopy, bool small) {
    // Resets the per-ball state so a reused CBallAI starts fresh. m_Speed is set only when the
    // difficulty is known; otherwise the previous value stays.
    m_Captive = false;
    m_NearHorizontalSince = 0;
    m_Sprite = sprite;
    sprite->AddAI(this);
    CPlayfield* playfield = GetPlayfield();
    float start = 0.0f;
    float increase = 0.0f;
    if (playfield != nullptr && GetBallSpeedsForDifficulty(playfield->GetDifficulty(), start, increase))
        m_Speed = start;
    // Counts down by 1/60 in each Update, so it lasts 30 updates.
    m_ReleaseProtection = 0.5f;
    m_BouncedSinceRelease = false;
    m_Small = false;
    m_Finished = false;
    // Without rotation, the ball only plays its animation forwards or backwards.
    RandomizeSpin(false);
    sprite->m_Friction = 1.0f;
    m_SpeedChangeFactor = 1.0f;
    m_SpeedChangeFramesLeft = 0;
    if (m_BallSequence == 0)
        m_BallSequence = GetPlayerBallArt(0);
    sprite->AddLayerForSequence(SequenceAt(m_BallSequence), 0);
    // The check that follows keeps the spin angle in [0, 2 pi) should the random value reach the
    // upper bound.
    m_SpinAngle = g_MiscRandom.GetFloatRange(0.0f, kTwoPi);
    if (m_SpinAngle >= kTwoPi)
        m_SpinAngle = 0.0f;
    CSpriteLayer* layer = sprite->GetLayer(0);
    layer->m_Angle = SnapAngleTo16(m_SpinAngle);
    layer->RandomizeAnimationPosition();
    // Copies that Duplicate returns as null are skipped. Stacking is on, so a copy of a class
    // already present stacks onto it instead of being added twice.
    if (plugInsToCopy != nullptr)
        for (size_t i = 0; i < plugInsToCopy->GetCount(); ++i)
            if (CObject* copy = (*plugInsToCopy)[i]->Duplicate())
                AddPlugIn(static_cast<CBallPlugIn*>(copy), false, true);
    // m_Small was cleared above, so MakeSmall is never skipped by its own early return here.
    if (small)
        MakeSmall();
    RefreshLook();
}

void CBallAI::DrawUnderlay(CFrameInterface* frame) {
    // Underlays are drawn in list order.
    for (size_t i = 0; i < m_PlugIns.GetCount(); ++i)
        m_PlugIns[i]->DrawUnderlay(frame);
}

void CBallAI::SendMessageToPlugIns(CMessage& message) {
    for (size_t i = 0; i < m_PlugIns.GetCount(); ++i)
        m_PlugIns[i]->OnMessage(message);
}

void CBallAI::SetBallImage(int32_t playerIndex) {
    // The owner is always recorded. Owner -1 shows the plain "Ball" art; anything else shows that
    // player's art. The look is refreshed only when the sequence changes.
    m_Owner = playerIndex;
    const int32_t sequence = playerIndex == -1 ? GetSequenceList().Find("Ball") : GetPlayerBallArt(playerIndex);
    if (sequence != m_BallSequence) {
        m_BallSequence = sequence;
        RefreshLook();
    }
}

void CBallAI::RefreshLook() {
    // The animation restarts from the beginning with the small ball's sequence or m_BallSequence.
    // Plug-ins are told of the change even when the sprite has no layer.
    if (CSpriteLayer* layer = BallLayer(m_Sprite)) {
        layer->SetAnimationPosition(0.0f);
        layer->SetSequence(m_Small ? SequenceAt(GetSequenceList().Find("Small Ball")) : SequenceAt(m_BallSequence));
    }
    for (size_t i = 0; i < m_PlugIns.GetCount(); ++i)
        m_PlugIns[i]->OnLookChanged();
}

void CBallAI::MakeSmall() {
    // Already small: the look is not refreshed again.
    if (m_Small)
        return;
    m_Small = true;
    RefreshLook();
}

// Unlike RemovePlugIn, this deletes the plug-ins as well as dropping them.
void CBallAI::MakeNormal() {
    m_Small = false;
    for (CBallPlugIn* plugIn : m_PlugIns)
        delete plugIn;
    m_PlugIns.RemoveAll();
    RefreshLook();
}

CIntRect CBallAI::GetAllowedBox() const {
    // For a normal ball (rule radius 11) the box is set from 22, 21, 615 and 620. The first two
    // match Update's left and top walls (r + 11, r + 10), 626 - r is the right wall while the
    // scoreboard shows, and 620 is kOutOfPlayY.
    const int r = static_cast<int>(GetRuleRadius());
    CIntRect box;
    box.Set(r + 11, r + 10, 626 - r, 620);
    return box;
}

// Each plug-in counts one, except starfish plug-ins, which count once together, and being small
// counts one. For example, two starfish, one other plug-in and a small ball give 3.
int CBallAI::CountPowers() const {
    CClassInfo* starfish = FindRegisteredClass("CBallPlugInStarFish");
    int count = 0;
    bool hasStarfish = false;
    for (size_t i = 0; i < m_PlugIns.GetCount(); ++i) {
        if (starfish != nullptr && m_PlugIns[i]->IsKindOf(starfish))
            hasStarfish = true;
        else
            ++count;
    }
    return count + (m_Small ? 1 : 0) + (hasStarfish ? 1 : 0);
}

void CBallAI::AddPlugIn(CBallPlugIn* plugIn, bool atEnd, bool stacking) {
    if (plugIn == nullptr)
        return;
    // Walks from the end, so RemoveAt never shifts an entry that is still to be visited.
    for (size_t i = m_PlugIns.GetCount(); i-- > 0;) {
        CBallPlugIn* present = m_PlugIns[i];
        // On a stacking match the existing plug-in grows and the new one is deleted at once.
        // Entries already removed by CanCoexistWith stay removed.
        if (stacking && present->GetClassInfo() == plugIn->GetClassInfo()) {
            present->Stack(stacking);
            delete plugIn;
            return;
        }
        if (!present->CanCoexistWith(plugIn)) {
            m_PlugIns.RemoveAt(i);
            delete present;
        }
    }
    if (atEnd)
        m_PlugIns.Append(plugIn);
    else
        m_PlugIns.InsertAt(0, plugIn);
    // Attached, started and the look refreshed only after the plug-in is in the list, so
    // OnLookChanged reaches it too.
    plugIn->AttachToBall(this);
    plugIn->Start(0);
    RefreshLook();
}

// Returns the first plug-in in list order that is of the class or derives from it.
CBallPlugIn* CBallAI::FindPlugIn(const CClassInfo* classInfo) const {
    for (size_t i = 0; i < m_PlugIns.GetCount(); ++i)
        if (m_PlugIns[i]->IsKindOf(classInfo))
            return m_PlugIns[i];
    return nullptr;
}

// Only the first entry holding that pointer is taken out. It is not deleted.
void CBallAI::RemovePlugIn(CBallPlugIn* plugIn) {
    for (size_t i = 0; i < m_PlugIns.GetCount(); ++i)
        if (m_PlugIns[i] == plugIn) {
            m_PlugIns.RemoveAt(i);
            return;
        }
}

bool CBallAI::HasFullStrengthPlugIn() const {
    for (size_t i = 0; i < m_PlugIns.GetCount(); ++i)
        if (m_PlugIns[i]->KeepsFullStrength())
            return true;
    return false;
}

void CBallAI::UpdatePlugIns() {
    for (size_t i = 0; i < m_PlugIns.GetCount(); ++i)
        m_PlugIns[i]->Update();
}

void CBallAI::RandomizeSpin(bool allowRotation) {
    // With rotation allowed, half the time the picture turns one full circle a second either way
    // while its animation stops. Otherwise the animation runs forwards or backwards at its normal
    // rate and the picture does not turn.
    if (allowRotation && g_GameRandom.GetInt(2) == 1) {
        m_AnimationSpin = 0.0f;
        m_RotationSpin = g_GameRandom.GetInt(2) == 1 ? 1.0f : -1.0f;
    } else {
        m_AnimationSpin = g_GameRandom.GetInt(2) == 1 ? 1.0f : -1.0f;
        m_RotationSpin = 0.0f;
    }
}

void CBallAI::UpdateSpin(CSprite* sprite) {
    CSpriteLayer* layer = BallLayer(sprite);
    // A negative m_AnimationSpin plays the sequence backwards. Level-end damping shrinks the rate
    // towards zero.
    if (layer != nullptr && layer->m_Sequence != nullptr)
        layer->AddLooping(layer->GetStepPerTick() * m_AnimationSpin);
    // Each update adds m_RotationSpin × 2 pi / 60, one turn per 60 updates. The drawn angle is
    // snapped to the 16 directions that PrecacheBallTurns renders.
    m_SpinAngle = WrapAngle(m_SpinAngle + m_RotationSpin * kTwoPi / 60.0f);
    if (layer != nullptr)
        layer->m_Angle = SnapAngleTo16(m_SpinAngle);
}

void CBallAI::ApplyBounceRules(bool allowRandomTurn) {
    if (m_Sprite == nullptr)
        return;
    if (IsAimLineVisible(this))
        allowRandomTurn = false;
    m_BouncedSinceRelease = true;
    CFPoint& v = m_Sprite->m_Velocity;
    // When GetInt(10) gives 3, the velocity turns by a random angle within ten degrees either way.
    if (allowRandomTurn && g_GameRandom.GetInt(10) == 3)
        v.Rotate(g_GameRandom.GetFloatRange(-kTenDegrees, kTenDegrees));

    const float a = v.GetAngle();
    const bool nearZero = a < kTenDegrees || a > kNearZeroHigh;
    const bool nearPi = std::fabs(a - kPi) < kTenDegrees;
    if (!nearZero && !nearPi) {
        m_NearHorizontalSince = 0;
    } else {
        // Counted in steps, so that pauses, slow motion and dropped frames do not change play.
        if (m_NearHorizontalSince == 0)
            m_NearHorizontalSince = m_StepCount + 1;
        const bool low = m_Sprite->m_Position.y > kLowerScreenY;
        const uint32_t wait = low ? kNearHorizontalStepsLow : kNearHorizontalSteps;
        // The wait is counted across bounces, and the turn happens only at a bounce. For example,
        // marked at step 501, a bounce at step 621 gives 122 - ... (621 + 1 - 501 = 121), which is
        // over 120 and turns, while one at step 620 does not. Every later near-horizontal bounce
        // turns again until a bounce outside both bands resets the mark.
        if (m_StepCount + 1 - m_NearHorizontalSince > wait) {
            const float g = low ? kEscapeTurnLow : kEscapeTurn;
            if (nearZero)
                v.Rotate(v.y < 0.0f ? -g : g);
            else
                v.Rotate(v.y < 0.0f ? g : -g);
        }
    }
    // A captive ball keeps its speed. Otherwise, at difficulty 2, a 5.4167 px step grows to
    // 5.4292.
    if (!m_Captive)
        SetLength(v, Length(v) + CurrentIncreasePerBounce());
}

void CBallAI::UpdateSpeedRamp(CSprite* sprite) {
    if (m_Captive || sprite == nullptr)
        return;
    CFPoint& v = sprite->m_Velocity;
    // With no ramp running, the base speed follows the velocity, but only above 1/60 px per
    // update, so a near-stopped ball keeps its base speed. It is reported in px per second.
    if (m_SpeedChangeFramesLeft <= 0) {
        const float s = Length(v);
        if (s * 60.0f > 1.0f) {
            m_Speed = s;
            if (CPlayfield* playfield = GetPlayfield())
                playfield->RecordBallSpeed(s * 60.0f);
        }
        return;
    }
    // A stopped ball holds the ramp where it is.
    if (Length(v) == 0.0f)
        return;
    --m_SpeedChangeFramesLeft;
    // The ramp eases linearly back to base. For example, with factor 2, 60 frames and speed 5, the
    // first update sets 5 × (1 + 59/60) = 9.92 and the last sets 5. Bounce increases made
    // meanwhile are replaced by this length on the next update.
    if (m_SpeedChangeFramesLeft > 0)
        SetLength(v, m_Speed * (1.0f + (m_SpeedChangeFactor - 1.0f) * static_cast<float>(m_SpeedChangeFramesLeft) /
                                           static_cast<float>(m_SpeedChangeLength)));
    else
        SetLength(v, m_Speed);
}

void CBallAI::StartSpeedChange(float factor, int32_t frames) {
    // With frames of 0 or fewer no ramp runs: the next update takes the scaled length as the new
    // base speed.
    m_SpeedChangeLength = frames;
    m_SpeedChangeFramesLeft = frames;
    m_SpeedChangeFactor = factor;
    if (m_Sprite != nullptr)
        SetLength(m_Sprite->m_Velocity, m_Speed * factor);
}

void CBallAI::ScaleSpeed(float factor) {
    // The base speed and the velocity scale together. Calls are refused from 25 px per step
    // upwards, yet a single call can carry the speed past 25.
    if (m_Speed >= 25.0f)
        return;
    if (m_Sprite != nullptr) {
        m_Sprite->m_Velocity.x *= factor;
        m_Sprite->m_Velocity.y *= factor;
    }
    m_Speed *= factor;
    if (CPlayfield* playfield = GetPlayfield())
        playfield->RecordBallSpeed(m_Speed * 60.0f);
}

void CBallAI::SetTrailParticles(int32_t generator, int32_t frames) {
    m_TrailGenerator = generator;
    m_TrailFrames = frames;
}

void CBallAI::EmitWallSparks(CSprite* sprite, float direction) {
    // The direction points the sparks away from the wall that was hit: 0 for left, pi/2 for top,
    // pi for right, 3 pi / 2 for the bumper.
    EmitBallSparks(sprite, m_Small ? "Ball Hit Wall Small" : "Ball Hit Wall", GetRuleRadius(), true, direction);
}

void CBallAI::Update(CSprite* sprite, int argument) {
    // Counted first, so bounce rules applied in this update see the new step.
    ++m_StepCount;
    RunPerBallUpdate(this);
    UpdatePlugIns();
    if (m_GraceFrames > 0)
        --m_GraceFrames;
    UpdateSpeedRamp(sprite);
    // After the level ends, each update keeps 80 % of the velocity and 98.5 % of both spins, so
    // the ball coasts to a stop.
    if (IsLevelFinished()) {
        sprite->m_Velocity.x *= 0.8f;
        sprite->m_Velocity.y *= 0.8f;
        m_AnimationSpin *= 0.985f;
        m_RotationSpin *= 0.985f;
    }
    UpdateSpin(sprite);

    const float r = GetRuleRadius();
    CFPoint& v = sprite->m_Velocity;

    const float top = r + 10.0f;
    // Reflected only while moving up, so a ball already turned back is not reflected twice. It is
    // put back at its previous position, kept 0.1 px below the wall.
    if (sprite->m_Position.y < top && v.y < 0.0f) {
        v.y = std::fabs(v.y);
        RandomizeSpin(true);
        CFPoint previous = sprite->GetPreviousPosition();
        if (previous.y < top)
            previous.y = top + 0.1f;
        sprite->SetPosition(previous.x, previous.y);
        if (!m_Captive)
            PlayGameSoundByName("Bounce.wav");
        EmitWallSparks(sprite, kHalfPi);
        ApplyBounceRules(true);
    }

    CPlayfield* playfield = GetPlayfield();
    // The bumper of difficulty 0 sits at 600 minus its thickness. A falling ball reflects once its
    // centre is within the rule radius of it, and loses its owner's art when owner art is shown.
    if (playfield != nullptr && playfield->GetDifficulty() == 0) {
        const float thickness = GetKidsBumperThickness();
        if (sprite->m_Position.y > 600.0f - thickness - r && v.y > 0.0f) {
            if (BallsShowOwnerArt()) {
                m_Owner = -1;
                const int32_t sequence = GetSequenceList().Find("Ball");
                if (sequence != m_BallSequence) {
                    m_BallSequence = sequence;
                    RefreshLook();
                }
            }
            v.y = -std::fabs(v.y);
            RandomizeSpin(true);
            CFPoint previous = sprite->GetPreviousPosition();
            // The clamp uses 600 - r, not the bumper's top, so a previous position between the two
            // stays where it was.
            if (previous.y > 600.0f - r)
                previous.y = 600.0f - r - 0.1f;
            sprite->SetPosition(previous.x, previous.y);
            if (!m_Captive)
                PlayGameSound(GetKidsBumperBounceAudio());
            EmitWallSparks(sprite, 4.712389f);
            ApplyBounceRules(true);
        }
    }

    // The sprite is killed, but the rest of this update still runs on it.
    if (sprite->m_Position.y > kOutOfPlayY) {
        sprite->Kill();
        CMessage message("BallOutOfPlay");
        SendMessageToPlugIns(message);
    }

    const float left = r + 11.0f;
    if (sprite->m_Position.x < left && v.x < 0.0f) {
        v.x = std::fabs(v.x);
        RandomizeSpin(true);
        CFPoint previous = sprite->GetPreviousPosition();
        // A falling ball's y goes back along its path by the x it was pushed: v.y × moved / |v.x|.
        // For example, with v (3, 4) and a push of 1.5, y rises by 2.
        if (previous.x < left) {
            const float moved = left + 0.1f - previous.x;
            previous.x = left + 0.1f;
            if (v.y > 0.0f)
                previous.y -= v.y * moved / std::fabs(v.x);
        }
        sprite->SetPosition(previous.x, previous.y);
        if (!m_Captive)
            PlayGameSoundByName("Bounce.wav");
        EmitWallSparks(sprite, 0.0f);
        ApplyBounceRules(true);
    }

    const float right = RightWallX() - r;
    if (sprite->m_Position.x > right && v.x > 0.0f) {
        // x is always set 0.1 inside the wall. A falling ball's y is shifted by v.y × (before -
        // new x) / |v.x|, using its previous x.
        v.x = -std::fabs(v.x);
        CFPoint previous = sprite->GetPreviousPosition();
        const float before = previous.x;
        previous.x = right - 0.1f;
        if (v.y > 0.0f)
            previous.y -= v.y * (before - previous.x) / std::fabs(v.x);
        RandomizeSpin(true);
        sprite->SetPosition(previous.x, previous.y);
        if (!m_Captive)
            PlayGameSoundByName("Bounce.wav");
        EmitWallSparks(sprite, kPi);
        ApplyBounceRules(true);
    }

    // Set again on every ball's update, to that ball's drawn radius.
    CSprite::SetCircleRadius(m_Small ? 3.0f : 8.0f);

    // One trail emission per update while frames remain, stopped for a finished ball. The drawn
    // radius is rounded.
    if (!m_Finished && m_TrailFrames > 0) {
        --m_TrailFrames;
        EmitBallSparksByIndex(sprite, m_TrailGenerator, std::round(GetRadius()), false, 0.0f);
    }
    if (m_ReleaseProtection > 0.0f)
        m_ReleaseProtection -= 1.0f / 60.0f;
    // Chained behaviour runs last, after the walls have acted.
    UpdateNext(sprite, argument);
}

float CBallAI::BounceOffShip(CSprite* ship) {
    const float angle = GetShipBounceAngle(ship, m_Sprite->m_Position.x);
    // The new velocity comes from the base speed, not the current one, pointing up (negative y)
    // and turned by the ship's angle.
    CFPoint v(0.0f, -m_Speed);
    v.Rotate(angle);
    m_Sprite->m_Velocity = v;
    RandomizeSpin(true);
    return angle;
}

void CBallAI::HitShip(CSprite* ball, CSprite* ship) {
    CPlayfield* playfield = GetPlayfield();
    CPlayerAI* shipAI = GetPlayerAI(ship);
    const int32_t player = shipAI != nullptr ? shipAI->GetPlayerIndex() : -1;

    // A captive ball touching a ship is replaced by a new free ball at the same spot, sped to the
    // first ball's speed when that exceeds 0.1 and owned by the ship's player. The captive sprite
    // is killed even after the level ends, when no replacement is made.
    if (m_Captive) {
        if (playfield != nullptr && !playfield->m_LevelFinished) {
            CLayeredSprite* freed = new CLayeredSprite;
            freed->SetPosition(ball->m_Position.x, ball->m_Position.y);
            freed->m_X = ball->m_X;
            freed->m_Y = ball->m_Y;
            CFPoint v = ball->m_Velocity;
            CSpriteList& balls = playfield->GetBalls();
            if (CBallAI* first = GetBallAI(balls.GetFirst()))
                if (first->m_Speed > 0.1f)
                    SetLength(v, first->m_Speed);
            freed->m_Velocity = v;
            CBallAI* ai = new CBallAI;
            ai->AttachToSprite(freed, nullptr, false);
            ai->SetBallImage(player);
            balls.Append(freed);
        }
        ball->Kill();
        return;
    }

    if (ball->m_Velocity.y <= 0.0f) {
        // A ball that meets the ship below the top of its paddle without falling (level, or rising off the Kids
        // bumper) would go through the ship's body or stay under it: it leaves upwards and away from the ship's
        // centre at its speed, as a falling one leaves downwards.
        if (ball->m_Position.y > kShipSideY) {
            const float speed = Length(ball->m_Velocity);
            const float angle = ball->m_Position.x > GetShipBounceCentreX(ship) ? -kPi / 4.0f : -3.0f * kPi / 4.0f;
            ball->m_Velocity = CFPoint(std::cos(angle) * speed, std::sin(angle) * speed);
        }
        return;
    }
    // The possession sound plays only with one ball in multiplayer games with separate scores,
    // when the ball changes owner.
    if (playfield != nullptr && m_Owner != player && playfield->GetBalls().GetCount() == 1 &&
        playfield->IsMultiplayer() && playfield->m_Game.m_EachPlayerHasOwnScore)
        PlayGameSoundByName("Multiplayer/Ball Change Possession.ogg");
    SetBallImage(player);

    // A falling ball meeting the side keeps its speed and leaves downwards at 45 degrees away from
    // the ship's centre. Neither the hit count nor the bounce rules apply.
    if (ball->m_Position.y > kShipSideY) {
        const float speed = Length(ball->m_Velocity);
        const float angle = ball->m_Position.x > GetShipBounceCentreX(ship) ? kPi / 4.0f : 3.0f * kPi / 4.0f;
        ball->m_Velocity = CFPoint(std::cos(angle) * speed, std::sin(angle) * speed);
    } else {
        if (playfield != nullptr)
            ++playfield->m_ShipHits;
        // The ball returns to its previous position so it does not stay in the ship. The sparks
        // point a quarter turn back from the bounce angle, and no random turn spoils the aimed
        // angle.
        const float angle = BounceOffShip(ship);
        const CFPoint previous = ball->GetPreviousPosition();
        ball->SetPosition(previous.x, previous.y);
        EmitBallSparks(ball, m_Small ? "Ball Hit Ship Small" : "Ball Hit Ship", GetRuleRadius(), true, angle - kHalfPi);
        ApplyBounceRules(false);
        if (shipAI != nullptr)
            shipAI->OnBallBounced(ship, ball);
    }
    // Both side and top hits sound. Captive and non-falling contacts have already returned.
    PlayGameSoundByName("Bounce.wav");
}

void CBallAI::HitBrick(CSprite* ball, CSprite* brickSprite, bool passedThrough, const CFPoint& normal) {
    // A ball that passes through gets no spin or bounce rules, but its plug-ins still act on the
    // brick.
    if (!passedThrough) {
        RandomizeSpin(true);
        ApplyBounceRules(true);
    }
    if (m_Captive || brickSprite == nullptr)
        return;
    CBrickBase* brick = CastToBrickBase(brickSprite->m_AI);
    if (brick == nullptr)
        return;

    bool fire = false;
    bool rail = false;
    CBallPlugIn* acid = nullptr;
    // The last acid plug-in in the list is the one used. Fire and rail need only be present.
    for (size_t i = 0; i < m_PlugIns.GetCount(); ++i) {
        fire = fire || IsOfRegisteredClass(m_PlugIns[i], "CBallPlugInFireBall");
        rail = rail || IsOfRegisteredClass(m_PlugIns[i], "CBallPlugInRailBall");
        if (IsOfRegisteredClass(m_PlugIns[i], "CBallPlugInAcidBall"))
            acid = m_PlugIns[i];
    }

    bool dissolved = false;
    bool ordinary = true;
    if (acid != nullptr) {
        CBrickHitByBallOrShotMessage message(this);
        brick->SendMessageToPlugIns(&message);
        CAcidImmunityQuery query;
        query.m_pHitter = this;
        brick->CheckAcidImmunity(&query);
        // A brick killed by the hit message ends the hit. An immune one falls through to an
        // ordinary hit, and a non-immune one is credited to the owner and dissolved.
        if (brick->IsDead()) {
            ordinary = false;
        } else if (!query.m_Immune) {
            brick->m_PlayerIndex = m_Owner;
            DissolveBrickWithAcid(acid, brick);
            dissolved = true;
            ordinary = false;
        }
    }
    if (ordinary) {
        // A rail ball destroys the brick, and OnHit is still called afterwards. A fire ball
        // explodes destructible bricks other than rail bricks, with a larger radius factor for a
        // normal ball.
        if (rail) {
            CBrickHitterRecord record;
            record.m_pHitter = this;
            record.m_pHitterSprite = ball;
            brick->Destroy(record);
        }
        if (fire && !IsOfRegisteredClass(brick, "CBrickRail") &&
            brick->IsKindOf(CBrickBasicDestructible::SGetClassInfo()))
            static_cast<CBrickBasicDestructible*>(brick)->Explode(m_Small ? 0.75f : 1.25f, 0.0f, ball);
        brick->OnHit(this, normal);
    }

    // Plug-ins hear of dead or dissolved bricks. A surviving brick gets sparks along the hit
    // normal instead, from generators looked up once on the first hit.
    if (brick->IsDead() || dissolved) {
        for (size_t i = 0; i < m_PlugIns.GetCount(); ++i)
            m_PlugIns[i]->AfterBrickHit(brick);
    } else {
        static const int32_t s_Generator = FindSparkGenerator("Ball Hit Brick");
        static const int32_t s_SmallGenerator = FindSparkGenerator("Ball Hit Brick Small");
        EmitBallSparksByIndex(ball, m_Small ? s_SmallGenerator : s_Generator, GetRuleRadius(), true, normal.GetAngle());
    }
}

void CBallAI::KnockByShot(CSprite* shot) {
    if (m_Sprite == nullptr || shot == nullptr)
        return;
    CFPoint& v = m_Sprite->m_Velocity;
    // Adds 60 % of the shot's velocity and then restores the old length, so only the direction
    // changes. For example, (0, 5) hit by (0, -10) becomes (0, -1) and then (0, -5). A stopped
    // ball stays stopped.
    const float before = Length(v);
    v.x += shot->m_Velocity.x * 0.6f;
    v.y += shot->m_Velocity.y * 0.6f;
    EmitWallSparks(m_Sprite, kPi);
    SetLength(v, before);
}

// Adds count - 1 copies and leaves the original's velocity alone, so counts of 1 or less only set
// the trail.
void CBallAI::Split(int count, int32_t trailGenerator, int32_t trailFrames, float spread, float offset) {
    CPlayfield* playfield = GetPlayfield();
    if (playfield == nullptr || m_Sprite == nullptr)
        return;
    CSpriteList& balls = playfield->GetBalls();
    if (balls.GetCount() >= kMaxBalls || playfield->m_LevelFinished)
        return;
    CFPoint v = m_Sprite->m_Velocity;
    // A nearly stopped ball splits as if moving straight up at 5.4167 px per step.
    if (Length(v) < 0.1f)
        v = CFPoint(0.0f, -5.4166665f);
    if (count > 1) {
        const float length = Length(v);
        // The cap holds for every copy, not only for the first: one split never takes the list past it.
        for (int h = 1; h < count && balls.GetCount() < kMaxBalls; ++h) {
            CLayeredSprite* copy = new CLayeredSprite;
            float x = m_Sprite->m_Position.x;
            float y = m_Sprite->m_Position.y;
            // With an offset of 1 or more, copy h sits offset × h / (count - 1) back along the
            // path. For example, count 3 and offset 20 place copies 10 and 20 back.
            if (offset >= 1.0f && length > 0.0f) {
                const float back = offset * static_cast<float>(h) / static_cast<float>(count - 1);
                x -= v.x / length * back;
                y -= v.y / length * back;
            }
            copy->SetPosition(x, y);
            if (offset < 1.0f) {
                copy->m_X = m_Sprite->m_X;
                copy->m_Y = m_Sprite->m_Y;
            }
            copy->StorePreviousPosition();
            CFPoint cv = v;
            // Up to 359 degrees, copies fan out from -spread/2 by spread/count each. For example,
            // count 3 and 90 degrees give -15 and +15. Above that, copies step round from the
            // original, e.g. 4 at 360 give 90, 180 and 270.
            if (spread <= 6.2657318f)
                cv.Rotate(-spread / 2.0f + static_cast<float>(h) * spread / static_cast<float>(count));
            else
                cv.Rotate(static_cast<float>(h) * spread / static_cast<float>(count));
            copy->m_Velocity = cv;
            // Each copy takes the art, owner, plug-in copies, size, speed ramp and trail, plus 15
            // frames of grace. Its base speed comes from the difficulty, while its velocity comes
            // from the fan.
            CBallAI* ai = new CBallAI(m_BallSequence);
            ai->m_Owner = m_Owner;
            ai->AttachToSprite(copy, &m_PlugIns, m_Small);
            ai->m_GraceFrames = 15;
            ai->m_SpeedChangeFactor = m_SpeedChangeFactor;
            ai->m_SpeedChangeLength = m_SpeedChangeLength;
            ai->m_SpeedChangeFramesLeft = m_SpeedChangeFramesLeft;
            ai->m_TrailGenerator = m_TrailGenerator;
            ai->m_TrailFrames = m_TrailFrames;
            if (trailFrames != 0)
                ai->SetTrailParticles(trailGenerator, trailFrames);
            balls.Append(copy);
        }
    }
    // The original takes the new trail too, even when no copies were made.
    if (trailFrames != 0)
        SetTrailParticles(trailGenerator, trailFrames);
}

bool CBallAI::IsHeldByShip() const {
    CPlayfield* playfield = GetPlayfield();
    if (playfield == nullptr || m_Sprite == nullptr)
        return false;
    CSpriteList& ships = playfield->GetShips();
    // Checks every ship, so a ball held by any player counts.
    for (size_t i = 0; i < ships.GetCount(); ++i)
        if (CPlayerAI* ship = GetPlayerAI(ships.GetAt(i)))
            if (ship->GetHeldBall() == m_Sprite)
                return true;
    return false;
}

bool CBallAI::SweepAgainstShip(int shipIndex, const CFPoint& step, const CFPoint& startPoint, const CFPoint& endPoint,
                               CFPoint& hitPoint, float& distance) {
    // 9999 is left as the distance unless the path is moved to the box top.
    distance = 9999.0f;
    CPlayfield* playfield = GetPlayfield();
    if (playfield == nullptr || m_Sprite == nullptr || m_Sprite->GetCurrentFrame() == nullptr)
        return false;
    CSpriteList& ships = playfield->GetShips();
    if (shipIndex < 0 || static_cast<size_t>(shipIndex) >= ships.GetCount())
        return false;
    CSprite* ship = ships.GetAt(static_cast<size_t>(shipIndex));
    if (ship == nullptr || !ship->IsVisible())
        return false;
    const float r = GetRuleRadius();
    CIntRect bounds;
    ship->GetBounds(bounds);
    // The ship's bounds are widened by the rule radius on all sides.
    const float boxLeft = static_cast<float>(bounds.left + ship->m_X) - r;
    const float boxTop = static_cast<float>(bounds.top + ship->m_Y) - r;
    const float boxRight = static_cast<float>(bounds.right + ship->m_X) + r;
    const float boxBottom = static_cast<float>(bounds.bottom + ship->m_Y) + r;

    CFPoint start = startPoint;
    CFPoint end = endPoint;
    // A path that starts above the side line and falls is moved along its slope to the box top.
    // For example, step (2, 4) from (100, 400) to a top of 520 starts at (160, 520). end.x is
    // redone at the box bottom, while end.y is kept.
    if (start.y < kShipSideY && step.y > 0.0f) {
        const float slope = step.x / step.y;
        start.x += (boxTop - start.y) * slope;
        start.y = boxTop;
        distance = std::fabs(start.x - ship->m_Position.x);
        end.x = start.x + (boxBottom - start.y) * slope;
    }
    const float minX = std::fmin(start.x, end.x);
    const float maxX = std::fmax(start.x, end.x);
    // Paths that miss the box in x, or do not fall, are rejected before the loop, which also keeps
    // it from running forever.
    if (maxX < boxLeft || minX > boxRight || step.y <= 0.0f)
        return false;
    CFrame* frame = m_Sprite->GetCurrentFrame();
    // The first stepped point, rounded, where the ship overlaps the ball's current frame is the
    // hit. Passing below the side line ends the search.
    for (CFPoint point = start; point.y <= end.y; point.x += step.x, point.y += step.y) {
        if (point.y > kShipSideY)
            return false;
        if (ship->OverlapsFrameAt(frame, static_cast<int>(std::lround(point.x)),
                                  static_cast<int>(std::lround(point.y)))) {
            hitPoint = point;
            return true;
        }
    }
    return false;
}

float CBallAI::GetBounceAngleOffShip(CSprite* ship) {
    // Zero when the behaviour has no sprite.
    return m_Sprite ? GetShipBounceAngle(ship, m_Sprite->m_Position.x) : 0.0f;
}

CBallAI* GetBallAI(CSprite* sprite) {
    // Null for a null sprite, a sprite with no behaviour, or a behaviour that is not a ball.
    if (sprite == nullptr || sprite->m_AI == nullptr || !sprite->m_AI->IsKindOf(CBallAI::SGetClassInfo()))
        return nullptr;
    return static_cast<CBallAI*>(sprite->m_AI);
}
