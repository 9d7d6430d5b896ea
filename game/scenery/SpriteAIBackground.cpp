// The background creatures' common base and the fish, plankton, debris and interval animations, with the fish's
// shared tinted sequences.
#include "game/scenery/SpriteAIBackground.h"

#include "engine/frames/Frame.h"
#include "engine/frames/Sequence.h"
#include "engine/frames/SequenceList.h"
#include "engine/frames/ColorProperty.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/ListProperty.h"
#include "engine/object/NumericProperties.h"
#include "engine/object/ObjectProperty.h"
#include "engine/object/PointProperty.h"
#include "engine/object/Random.h"
#include "engine/shapes/Polygon2D.h"
#include "game/bricks/BrickBase.h"
#include "game/play/LayeredSprite.h"
#include "game/play/Playfield.h"

#include <algorithm>
#include <map>
#include <memory>
#include <utility>

namespace {

// Speeds are entered in pixels per second and divided by this to give the per-step velocity the
// sprites keep; 30 pixels per second becomes 0.5 per step.
constexpr float kStepsPerSecond = 60.0f;

// Builds a normal float property from the three values PROPERTY_MEMBER expands to; low and high
// stay 0 when a caller gives no range.
CFloatProperty* Float(const char* name, const char* units, size_t offset, size_t size, size_t ignored, float value,
                      float low = 0.0f, float high = 0.0f) {
    return new CFloatProperty(name, units, offset, size, ignored, kPropertyNormal, value, nullptr, low, high, 0.0);
}

// Sequences are stored as an int index into GetSequenceList(), which SequenceAt turns back into a
// sequence when a sprite is attached.
CListProperty* SequenceProperty(const char* name, size_t offset, size_t size, size_t ignored) {
    return new CListProperty(name, offset, size, ignored, &GetSequenceList(), kPropertyNormal, "!None");
}

void RegisterFish() {
    using C = CFishAI;
    CClassInfo* info = C::SGetClassInfo();
    info->AddProperty(SequenceProperty("Swim Sequence", PROPERTY_MEMBER(C, m_SwimSequence)));
    info->GetLastProperty()->SetOldName("Left Sequence");
    info->AddProperty(Float("Minimum Speed", "Pixels Per Second", PROPERTY_MEMBER(C, m_MinimumSpeed), 30.0f));
    info->AddProperty(Float("Maximum Speed", "Pixels Per Second", PROPERTY_MEMBER(C, m_MaximumSpeed), 50.0f));
    info->AddProperty(Float("Min Distance From Bottom", "Pixels", PROPERTY_MEMBER(C, m_MinDistanceFromBottom), 100.0f));
    info->AddProperty(new CFloatProperty("Scale", PROPERTY_MEMBER(C, m_Scale), kPropertyNormal, 1.0f, nullptr, 0.0f,
                                         0.0f, 0.0));
    info->AddProperty(new CColorProperty("Distant Fish Tint Color", PROPERTY_MEMBER(C, m_DistantFishTintColor),
                                         kPropertyNormal, 0, 0, 0, 0, nullptr));
    // The range given runs from 1 to 99; at 1 GetExtraWidth is 0, so the fish's swimming range is
    // not widened.
    info->AddProperty(new CFloatProperty("Tank Size Multiplier", PROPERTY_MEMBER(C, m_TankSizeMultiplier),
                                         kPropertyNormal, 1.0f, nullptr, 1.0f, 99.0f, 0.1));
}

void RegisterPlankton() {
    using C = CPlanktonAI;
    CClassInfo* info = C::SGetClassInfo();
    info->AddProperty(SequenceProperty("Sequence", PROPERTY_MEMBER(C, m_Sequence)));
    // Min Speed and Max Speed bound each velocity component separately, not the overall speed.
    info->AddProperty(Float("Min Speed", "Pixels Per Second", PROPERTY_MEMBER(C, m_MinSpeed), 0.0f));
    info->AddProperty(Float("Max Speed", "Pixels Per Second", PROPERTY_MEMBER(C, m_MaxSpeed), 5.0f));
}

CFloatProperty* Angle(const char* name, size_t offset, size_t size, size_t ignored, float value) {
    CFloatProperty* angle = Float(name, "Deg", offset, size, ignored, value);
    angle->SetFormula(&GetBrickDegreesFormula());
    angle->SetDescription("Rad");
    return angle;
}

void RegisterDebris() {
    using C = CRandomDebrisAI;
    CClassInfo* info = C::SGetClassInfo();
    info->AddProperty(SequenceProperty("Sequence", PROPERTY_MEMBER(C, m_Sequence)));
    info->AddProperty(new CObjectProperty("Path To Confine To", PROPERTY_MEMBER(C, m_PathToConfineTo),
                                          CScriptReferenceToTarget::SGetClassInfo(), kPropertyNormal));
    info->AddProperty(Float("Min Speed", "Pixels Per Second", PROPERTY_MEMBER(C, m_MinSpeed), 0.0f));
    info->AddProperty(Float("Max Speed", "Pixels Per Second", PROPERTY_MEMBER(C, m_MaxSpeed), 5.0f));
    info->AddProperty(Angle("Min Angle", PROPERTY_MEMBER(C, m_MinAngle), 0.0f));
    // The default 6.2831855 is 2π, so with both defaults NewVelocity may point debris in any
    // direction.
    info->AddProperty(Angle("Max Angle", PROPERTY_MEMBER(C, m_MaxAngle), 6.2831855f));
}

void RegisterAnimateAtInterval() {
    using C = CAnimateAtInterval;
    CClassInfo* info = C::SGetClassInfo();
    info->AddProperty(SequenceProperty("Sequence", PROPERTY_MEMBER(C, m_Sequence)));
    info->AddProperty(new CPointProperty("Position", PROPERTY_MEMBER(C, m_Position), kPropertyNormal, 0, 0, nullptr));
    info->AddProperty(Float("Time Between Animations", "Second", PROPERTY_MEMBER(C, m_TimeBetweenAnimations), 5.0f,
                            0.0f, 100000000.0f));
    info->AddProperty(
        Float("Time Variation", "Second", PROPERTY_MEMBER(C, m_TimeVariation), 0.0f, 0.0f, 9999999.0f));
    auto* countdown = new CFloatProperty("Time Until Next Animation",
                                         PROPERTY_MEMBER(C, m_TimeUntilNextAnimation), kPropertyNormal, 0.0f, nullptr,
                                         0.0f, 0.0f, 0.0);
    // The countdown is kept out of both saved forms, so a loaded object starts from the
    // constructor's 0 and OnAttach draws its first value.
    countdown->SetSavedInText(false);
    countdown->SetSavedInBinary(false);
    info->AddProperty(countdown);
}

// Scenery draws use g_SceneryRandom, apart from the g_GameRandom that the script actions draw
// from.
float RandomFloat(float low, float high) {
    return g_SceneryRandom.GetFloatRange(low, high);
}

int RandomInt(int low, int high) {
    return g_SceneryRandom.GetIntRange(low, high);
}

// A recoloured copy of a frame: each pixel moves towards the tint by the tint's alpha, its own alpha kept.
CFrame* TintedFrame(const CFrame* source, const CColor& tint) {
    auto* frame = new CFrame;
    const int width = source->GetWidth();
    const int height = source->GetHeight();
    // The copy is always 32-bit, written as four bytes per pixel in blue, green, red, alpha order,
    // whatever the source depth.
    frame->AllocateAndBuildRows(width, height, 32);
    // The same offset makes the tinted frame line up where the source frame did.
    frame->SetOffset(source->GetOffsetX(), source->GetOffsetY());
    // The two blend formulas round differently: at tint alpha 255, channel 0 and target 200 the
    // 32-bit path gives (127*200)>>7 = 198, the other (200*255+255)/256 = 200; at alpha 128 both
    // give 100.
    const bool deep = source->GetBitDepth() == 32;
    const int d = (255 * tint.m_Alpha + 255) >> 8;
    auto blend = [&](int channel, int target) {
        const int value = deep ? channel + (((tint.m_Alpha >> 1) * (target - channel)) >> 7)
                               : channel + ((target - channel) * d + 255) / 256;
        // The clamp keeps every result a valid byte.
        return static_cast<uint8_t>(std::clamp(value, 0, 255));
    };
    CColor colour;
    for (int y = 0; y < height; ++y) {
        uint8_t* row = frame->GetRow(y);
        for (int x = 0; x < width; ++x) {
            source->GetPixelColor(source->GetOffsetX() + x, source->GetOffsetY() + y, colour);
            row[x * 4 + 0] = blend(colour.m_Blue, tint.m_Blue);
            row[x * 4 + 1] = blend(colour.m_Green, tint.m_Green);
            row[x * 4 + 2] = blend(colour.m_Red, tint.m_Red);
            row[x * 4 + 3] = colour.m_Alpha;
        }
    }
    return frame;
}

} // namespace

// The base class registers no properties; each subclass adds its own through its Register
// function.
IMPLEMENT_CLASS_INFO(CSpriteAIBackground, CSpriteAI::SGetClassInfo(), 0.0f, true, nullptr);
IMPLEMENT_CLASS_INFO(CFishAI, CSpriteAIBackground::SGetClassInfo(), 0.0f, false, RegisterFish);
IMPLEMENT_CLASS_INFO(CPlanktonAI, CSpriteAIBackground::SGetClassInfo(), 0.0f, false, RegisterPlankton);
IMPLEMENT_CLASS_INFO(CRandomDebrisAI, CSpriteAIBackground::SGetClassInfo(), 0.0f, false, RegisterDebris);
IMPLEMENT_CLASS_INFO(CAnimateAtInterval, CSpriteAIBackground::SGetClassInfo(), 0.0f, false,
                     RegisterAnimateAtInterval);

// ---------------------------------------------------------------------------------------------------------------

void CSpriteAIBackground::OnAttach(CSprite* sprite) {
    if (sprite != nullptr)
        sprite->m_Friction = 1.0f;
}

bool CSpriteAIBackground::DrawActivity(float probability) {
    return RandomFloat(0.0f, 1.0f) < probability;
}

// Index 0, negatives and indexes past the list all give null, as does an entry that is not a
// CSequence.
CSequence* CSpriteAIBackground::SequenceAt(int32_t index) {
    CSequenceList& list = GetSequenceList();
    if (index <= 0 || index >= list.GetCount())
        return nullptr;
    return dynamic_cast<CSequence*>(list.GetObject(index));
}

CLayeredSprite* CSpriteAIBackground::AddRandomLayer(CSprite* sprite, int32_t sequence) {
    // A sprite that is not a CLayeredSprite gets no layer and null comes back; the random start
    // keeps sprites of one sequence out of step.
    auto* layered = dynamic_cast<CLayeredSprite*>(sprite);
    if (layered == nullptr)
        return nullptr;
    const int layer = layered->AddLayer(SequenceAt(sequence));
    layered->GetLayer(layer)->RandomizeAnimationPosition(g_SceneryRandom);
    return layered;
}

// Only layer 0 advances; any other layers on the sprite stay where they are.
void CSpriteAIBackground::AdvanceLayer(CSprite* sprite) {
    auto* layered = dynamic_cast<CLayeredSprite*>(sprite);
    if (layered != nullptr && layered->GetLayerCount() > 0)
        layered->GetLayer(0)->AdvanceLooping();
}

// ---------------------------------------------------------------------------------------------------------------

CSequence* GetTintedSequence(CSequence* source, const CColor& tint) {
    if (source == nullptr)
        return nullptr;
    // One copy per pair of source sequence and 32-bit tint value, owned here until the program
    // ends, so every fish with the same sequence and tint shares it.
    static std::map<std::pair<CSequence*, uint32_t>, std::unique_ptr<CSequence>> s_Copies;
    // operator[] inserts an empty pointer on the first lookup of a pair, which the block below
    // fills; later lookups find it already set.
    std::unique_ptr<CSequence>& copy = s_Copies[{source, tint.Get32BitValue()}];
    if (copy == nullptr) {
        copy = std::make_unique<CSequence>();
        copy->SetDefaults();
        copy->CopyTimingFrom(*source);
        // Null frames are skipped, so the copy can hold fewer frames than the source.
        for (uint32_t i = 0; i < source->GetFrameCount(); ++i)
            if (const CFrame* frame = source->GetFrame(i))
                copy->AppendFrame(TintedFrame(frame, tint), false, false);
    }
    return copy.get();
}

CFishAI::CFishAI() {
    ConstructPropertyMembers(SGetClassInfo());
}

CFishAI::~CFishAI() {
    DestroyPropertyMembers(SGetClassInfo());
}

float CFishAI::GetExtraWidth() const {
    // Multiplier 1 gives 0; multiplier 2 gives (2 - 1) * 615 * 0.5 = 307.5 on each side.
    return (m_TankSizeMultiplier - 1.0f) * 615.0f * 0.5f;
}

void CFishAI::OnAttach(CSprite* sprite) {
    CSpriteAIBackground::OnAttach(sprite);
    CSequence* swim = SequenceAt(m_SwimSequence);
    // A tint with zero alpha means no tint: the plain swim sequence is used and no copy is made.
    m_SequenceInUse = m_DistantFishTintColor.m_Alpha != 0 ? GetTintedSequence(swim, m_DistantFishTintColor) : swim;
    auto* layered = dynamic_cast<CLayeredSprite*>(sprite);
    if (layered == nullptr)
        return;
    // The layer is added here rather than through AddRandomLayer because m_SequenceInUse is a
    // sequence pointer, possibly the tinted copy, not a list index.
    const int layer = layered->AddLayer(m_SequenceInUse);
    layered->GetLayer(layer)->RandomizeAnimationPosition(g_SceneryRandom);
    layered->m_ScaleX = m_Scale;
    layered->m_ScaleY = m_Scale;
    // randomX true spreads the first placement across the whole range instead of an edge; Respawn
    // also sets the scales again, giving X the sign of the swimming direction.
    Respawn(sprite, true);
}

void CFishAI::Respawn(CSprite* sprite, bool randomX) {
    if (sprite == nullptr)
        return;
    const float e = GetExtraWidth();
    // With the default 100 the height is drawn from 40 to 500.
    const float y = RandomFloat(40.0f, 600.0f - m_MinDistanceFromBottom);
    const bool right = RandomInt(0, 9) < 5;
    const float direction = right ? 1.0f : -1.0f;
    // Rightward fish start from the left side at -e, leftward ones from e + 800.
    const float edge = right ? -e : e + 800.0f;
    if (auto* layered = dynamic_cast<CLayeredSprite*>(sprite)) {
        // A negative X scale mirrors the picture for fish swimming right.
        layered->m_ScaleX = right ? -m_Scale : m_Scale;
        layered->m_ScaleY = m_Scale;
        layered->ClearPolygonCache();
    }
    // Edge starts lie 168 beyond the edge: with e = 0, -168 for a rightward fish and 968 for a
    // leftward one, both inside the -175 and 975 limits Update checks, so the fish is not
    // respawned again at once.
    const float x = randomX ? RandomFloat(-175.0f - e, e + 801.0f) : edge - 168.0f * direction;
    // Speed is drawn at each respawn; 30 to 50 pixels per second gives 0.5 to about 0.83 per step.
    sprite->m_Velocity = CFPoint(direction * RandomFloat(m_MinimumSpeed, m_MaximumSpeed) / kStepsPerSecond, 0.0f);
    sprite->SetPosition(x, y);
}

void CFishAI::Update(CSprite* sprite, int argument) {
    AdvanceLayer(sprite);
    const float e = GetExtraWidth();
    // With e = 307.5 the fish respawns once x passes 1282.5 or drops below -482.5; the direction
    // is drawn anew, so it may come back from either side.
    if (sprite != nullptr && (sprite->m_Position.x > e + 800.0f + 175.0f || sprite->m_Position.x < -e - 175.0f))
        Respawn(sprite, false);
    UpdateNext(sprite, argument);
}

// ---------------------------------------------------------------------------------------------------------------

CPlanktonAI::CPlanktonAI() {
    ConstructPropertyMembers(SGetClassInfo());
}

CPlanktonAI::~CPlanktonAI() {
    DestroyPropertyMembers(SGetClassInfo());
}

void CPlanktonAI::OnAttach(CSprite* sprite) {
    CSpriteAIBackground::OnAttach(sprite);
    if (sprite == nullptr)
        return;
    // Both components come from the same range, so with non-negative speeds plankton drifts right
    // and down; the default 0 to 5 pixels per second gives 0 to about 0.083 per step.
    const float vx = RandomFloat(m_MinSpeed / kStepsPerSecond, m_MaxSpeed / kStepsPerSecond);
    const float vy = RandomFloat(m_MinSpeed / kStepsPerSecond, m_MaxSpeed / kStepsPerSecond);
    sprite->m_Velocity = CFPoint(vx, vy);
    // The velocity set above is kept across every later wrap.
    sprite->SetPosition(static_cast<float>(RandomInt(0, 626)), static_cast<float>(RandomInt(0, 480)));
    AddRandomLayer(sprite, m_Sequence);
}

void CPlanktonAI::Update(CSprite* sprite, int argument) {
    AdvanceLayer(sprite);
    if (sprite != nullptr) {
        // Only the right and bottom edges are checked; crossing one puts the sprite at the
        // opposite edge with the other coordinate drawn anew.
        if (sprite->m_Position.x > 626.0f)
            sprite->SetPosition(0.0f, static_cast<float>(RandomInt(0, 480)));
        if (sprite->m_Position.y > 480.0f)
            sprite->SetPosition(static_cast<float>(RandomInt(0, 626)), 0.0f);
    }
    UpdateNext(sprite, argument);
}

// ---------------------------------------------------------------------------------------------------------------

CRandomDebrisAI::CRandomDebrisAI() {
    ConstructPropertyMembers(SGetClassInfo());
}

CRandomDebrisAI::~CRandomDebrisAI() {
    DestroyPropertyMembers(SGetClassInfo());
}

void CRandomDebrisAI::NewVelocity(CSprite* sprite) {
    // A speed drawn in range is laid along x and then turned by an angle drawn between m_MinAngle
    // and m_MaxAngle.
    const float speed = RandomFloat(m_MinSpeed / kStepsPerSecond, m_MaxSpeed / kStepsPerSecond);
    CFPoint velocity(speed, 0.0f);
    velocity.Rotate(RandomFloat(m_MinAngle, m_MaxAngle));
    sprite->m_Velocity = velocity;
}

void CRandomDebrisAI::OnAttach(CSprite* sprite) {
    CSpriteAIBackground::OnAttach(sprite);
    if (sprite == nullptr)
        return;
    NewVelocity(sprite);
    // The start for a sprite without a usable path: anywhere in 0 to 800 by 0 to 600.
    CFPoint at(static_cast<float>(RandomInt(0, 800)), static_cast<float>(RandomInt(0, 600)));
    CPlayfield* playfield = GetPlayfield();
    CObject* target = playfield != nullptr ? playfield->LookUpScriptTarget(&m_PathToConfineTo) : nullptr;
    // Only a target that is a CBrickBase with a collision polygon of at least one point confines
    // the start.
    auto* brick = target != nullptr && target->IsKindOf(CBrickBase::SGetClassInfo()) ? static_cast<CBrickBase*>(target)
                                                                                    : nullptr;
    const CPolygon2D* polygon = brick != nullptr ? brick->GetStyleCollisionPolygon() : nullptr;
    if (polygon != nullptr && polygon->GetPointCount() > 0) {
        const CFPoint centre(brick->m_Position.x + CBrickBase::kCenterOffsetX,
                             brick->m_Position.y + CBrickBase::kCenterOffsetY);
        const CIntRect& bounds = polygon->GetBounds();
        CFPoint point;
        // Up to 101 points are drawn within the polygon's bounds; the first one inside wins, and
        // the 101st is taken even when outside.
        for (int attempt = 0; attempt <= 100; ++attempt) {
            point = CFPoint(static_cast<float>(RandomInt(bounds.left, bounds.right)),
                            static_cast<float>(RandomInt(bounds.top, bounds.bottom)));
            if (attempt == 100 || polygon->ContainsPoint(point.x, point.y))
                break;
        }
        // Polygon coordinates are taken relative to the brick's centre, so the chosen point is
        // shifted by it.
        at = CFPoint(centre.x + point.x, centre.y + point.y);
    }
    sprite->SetPosition(at.x, at.y);
    AddRandomLayer(sprite, m_Sequence);
}

void CRandomDebrisAI::Update(CSprite* sprite, int argument) {
    AdvanceLayer(sprite);
    // The sprite moves within -100 to 900 in x and -100 to 700 in y; leaving through a side puts
    // it on the opposite edge with a fresh velocity, and the path confines only the start, not
    // re-entries.
    if (sprite != nullptr) {
        if (sprite->m_Position.x > 900.0f) {
            NewVelocity(sprite);
            // Landing exactly on -100 or 900 does not trip the opposite test, which needs a value
            // strictly beyond, so the sprite is not sent back at once.
            sprite->SetPosition(-100.0f, static_cast<float>(RandomInt(0, 600)));
        }
        if (sprite->m_Position.x < -100.0f) {
            NewVelocity(sprite);
            sprite->SetPosition(900.0f, static_cast<float>(RandomInt(0, 600)));
        }
        if (sprite->m_Position.y > 700.0f) {
            NewVelocity(sprite);
            sprite->SetPosition(static_cast<float>(RandomInt(0, 800)), -100.0f);
        }
        if (sprite->m_Position.y < -100.0f) {
            NewVelocity(sprite);
            sprite->SetPosition(static_cast<float>(RandomInt(0, 800)), 700.0f);
        }
    }
    UpdateNext(sprite, argument);
}

// ---------------------------------------------------------------------------------------------------------------

CAnimateAtInterval::CAnimateAtInterval() {
    ConstructPropertyMembers(SGetClassInfo());
}

CAnimateAtInterval::~CAnimateAtInterval() {
    DestroyPropertyMembers(SGetClassInfo());
}

void CAnimateAtInterval::OnAttach(CSprite* sprite) {
    CSpriteAIBackground::OnAttach(sprite);
    if (sprite == nullptr)
        return;
    sprite->SetPosition(static_cast<float>(m_Position.x), static_cast<float>(m_Position.y));
    if (auto* layered = dynamic_cast<CLayeredSprite*>(sprite)) {
        const int layer = layered->AddLayer(SequenceAt(m_Sequence));
        // The animation waits on its first frame until the countdown runs out.
        layered->GetLayer(layer)->SetAnimationPosition(0.0f);
    }
    // A negative draw starts the animation on the first Update; a draw at or above 0 waits until
    // the countdown falls below zero.
    m_TimeUntilNextAnimation = RandomFloat(-m_TimeVariation, m_TimeVariation);
}

void CAnimateAtInterval::Update(CSprite* sprite, int argument) {
    // Each Update counts as one step; 0.016666668 equals 1 / kStepsPerSecond.
    if (m_TimeUntilNextAnimation >= 0.0f) {
        m_TimeUntilNextAnimation -= 0.016666668f;
    } else if (auto* layered = dynamic_cast<CLayeredSprite*>(sprite); layered != nullptr && layered->GetLayerCount() > 0) {
        CSpriteLayer* layer = layered->GetLayer(0);
        // The layer plays through once; when AdvanceOnce reports true it rewinds and the next wait
        // is drawn, e.g. 5 seconds with variation 1 gives 4 to 6.
        if (layer->AdvanceOnce()) {
            layer->SetAnimationPosition(0.0f);
            m_TimeUntilNextAnimation = m_TimeBetweenAnimations + RandomFloat(-m_TimeVariation, m_TimeVariation);
        }
    } else {
        // A sprite with no layer still reloads the countdown, so the cycle keeps running.
        m_TimeUntilNextAnimation = m_TimeBetweenAnimations + RandomFloat(-m_TimeVariation, m_TimeVariation);
    }
    UpdateNext(sprite, argument);
}
