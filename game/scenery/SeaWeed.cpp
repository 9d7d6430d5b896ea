// The seaweed's chain, tide, drawing by direction, and its background behaviour.
#include "game/scenery/SeaWeed.h"

#include "engine/app/GameBase.h"
#include "engine/frames/Color.h"
#include "engine/frames/Frame.h"
#include "engine/frames/Sequence.h"
#include "engine/frames/SequenceList.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/ListProperty.h"
#include "engine/object/MathTables.h"
#include "engine/object/NumericProperties.h"
#include "engine/object/ObjectProperty.h"
#include "engine/object/PointProperty.h"
#include "engine/object/Random.h"
#include "game/bricks/BrickBase.h"

#include <algorithm>
#include <cmath>

namespace {

// A full turn in radians; the angle properties and the direction lookup both work in the range 0
// up to this value.
constexpr float kTurn = 6.2831855f;
// Each Update of the background behaviour advances the chain by one ninetieth of a second, however
// long the game frame really was.
constexpr float kSeaWeedStep = 0.011111111f;

CSeaWeed* AsSeaWeed(CObject* object) {
    return static_cast<CSeaWeed*>(object);
}

// Each property setter rebuilds the whole chain with one value changed, so editing any of them
// lays the pieces out straight again and drops their motion.
void SetAnchor(CObject* object, const CIntPoint* value) {
    CSeaWeed* weed = AsSeaWeed(object);
    weed->Rebuild(weed->m_Buoyancy, weed->m_ParticleCount, *value, weed->m_Length);
}

void SetBuoyancy(CObject* object, float value) {
    CSeaWeed* weed = AsSeaWeed(object);
    weed->Rebuild(value, weed->m_ParticleCount, weed->m_Anchor, weed->m_Length);
}

void SetLength(CObject* object, float value) {
    CSeaWeed* weed = AsSeaWeed(object);
    weed->Rebuild(weed->m_Buoyancy, weed->m_ParticleCount, weed->m_Anchor, value);
}

void SetPieces(CObject* object, uint32_t value) {
    CSeaWeed* weed = AsSeaWeed(object);
    weed->Rebuild(weed->m_Buoyancy, value, weed->m_Anchor, weed->m_Length);
}

CFloatProperty* Angle(const char* name, size_t offset, size_t size, size_t ignored, float value) {
    auto* angle = new CFloatProperty(name, "Degrees", offset, size, ignored, kPropertyNormal, value, nullptr, 0.0f,
                                     kTurn, 1.0);
    angle->SetFormula(&GetBrickDegreesFormula());
    angle->SetDescription("Radians");
    return angle;
}

void RegisterSeaWeed() {
    using C = CSeaWeed;
    CClassInfo* info = C::SGetClassInfo();
    info->AddProperty(new CListProperty("Sequence", PROPERTY_MEMBER(C, m_Sequence), &GetSequenceList(),
                                        kPropertyNormal, "!None"));
    info->AddProperty(Angle("Sequence Starting Angle", PROPERTY_MEMBER(C, m_StartAngle), 0.0f));
    info->AddProperty(Angle("Sequence Ending Angle", PROPERTY_MEMBER(C, m_EndAngle), kTurn));
    info->AddProperty(new CPointProperty("Position", PROPERTY_MEMBER(C, m_Anchor), kPropertyNormal, 0, 0, &SetAnchor));
    info->AddProperty(new CFloatProperty("Buoyancy", PROPERTY_MEMBER(C, m_Buoyancy), kPropertyNormal, 0.2f,
                                         &SetBuoyancy, -10.0f, 10.0f, 0.01));
    auto* period = new CFloatProperty("Tide Frequency", PROPERTY_MEMBER(C, m_TidePeriod), kPropertyNormal, 10.0f,
                                      nullptr, 0.0f, 100.0f, 0.1);
    period->SetDescription("Seconds");
    info->AddProperty(period);
    info->AddProperty(new CFloatProperty("Tide Strength", PROPERTY_MEMBER(C, m_TideStrength), kPropertyNormal, 0.02f,
                                         nullptr, 0.0f, 100.0f, 0.01));
    info->AddProperty(new CFloatProperty("Random Current Strength", PROPERTY_MEMBER(C, m_RandomCurrent),
                                         kPropertyNormal, 0.04f, nullptr, 0.0f, 100.0f, 0.01));
    info->AddProperty(new CFloatProperty("Length", PROPERTY_MEMBER(C, m_Length), kPropertyNormal, 10.0f, &SetLength,
                                         1.0f, 100.0f, 0.1));
    // Data may ask for any count up to the full unsigned range; Rebuild keeps the requested number
    // in the field but builds at most kMaxPieces particles.
    info->AddProperty(new CUintProperty("Num Pieces", PROPERTY_MEMBER(C, m_ParticleCount), kPropertyNormal, 6,
                                        &SetPieces, 0, 0xFFFFFFFFu));
}

void RegisterSeaWeedAI() {
    using C = CSeaWeedAI;
    CClassInfo* info = C::SGetClassInfo();
    info->AddProperty(
        new CObjectProperty("Sea Weed", PROPERTY_MEMBER(C, m_SeaWeed), CSeaWeed::SGetClassInfo(), kPropertyNormal));
    info->AddProperty(new CFloatProperty("Is Active Probability", PROPERTY_MEMBER(C, m_IsActiveProbability),
                                         kPropertyNormal, 1.0f, nullptr, 0.0f, 1.0f, 0.01));
}

} // namespace

IMPLEMENT_CLASS_INFO(CSeaWeed, CObject::SGetClassInfo(), 1.0f, false, RegisterSeaWeed);
IMPLEMENT_CLASS_INFO(CSeaWeedAI, CSpriteAIBackground::SGetClassInfo(), 1.0f, false, RegisterSeaWeedAI);

CSeaWeed::CSeaWeed() {
    ConstructPropertyMembers(SGetClassInfo());
    Rebuild(0.0f, 1, CIntPoint(), 20.0f);
}

CSeaWeed::~CSeaWeed() {
    DestroyPropertyMembers(SGetClassInfo());
}

// Stores all four settings first, then clears and refills the world, so calling it again with the
// same values restarts the chain from rest.
void CSeaWeed::Rebuild(float buoyancy, uint32_t count, const CIntPoint& anchor, float length) {
    m_Anchor = anchor;
    m_Buoyancy = buoyancy;
    m_Length = length;
    m_ParticleCount = count;
    const uint32_t particles = std::min(count, kMaxPieces);
    m_World.ClearMovers();
    m_World.ClearConstraints();
    m_World.Init(particles, 0.001f, 100);
    m_World.AddMover(new CMassParticleInertia);
    m_World.AddMover(new CMassParticleGravity(-buoyancy, 1));
    m_World.AddMover(new CMassParticleFriction(0.001f));
    m_Tide = new CMassParticleAcceleration(0.0f, 0.0f, 1);
    m_World.AddMover(m_Tide);
    // A positive buoyancy lays the pieces upward from the anchor (y shrinking), and zero or
    // negative lays them downward; e.g. anchor (100, 200), length 10 and buoyancy 0.2 put particle
    // 2 at (100, 180).
    const float direction = buoyancy > 0.0f ? -1.0f : 1.0f;
    for (uint32_t i = 0; i < particles; ++i) {
        CMassParticle& p = m_World[i];
        p.x = static_cast<float>(anchor.x);
        p.y = static_cast<float>(anchor.y) + length * static_cast<float>(i) * direction;
        p.m_PreviousX = p.x;
        p.m_PreviousY = p.y;
        // Zero inverse mass pins particle 0 at the anchor, and each later particle is tied to the
        // one before by a stick of the piece length; a count of 1 gives a lone pinned point.
        p.m_InverseMass = i == 0 ? 0.0f : 1.0f;
        if (i > 0)
            m_World.AddConstraint(new CMassParticleStickConstraint(static_cast<int32_t>(i - 1), static_cast<int32_t>(i),
                                                                   length));
    }
}

void CSeaWeed::Update(float seconds) {
    // A period of 0 gives frequency 0, so the cosine stays 1 and the tide becomes a steady push of
    // Tide Strength.
    const float frequency = m_TidePeriod > 0.0f ? 1.0f / m_TidePeriod : 0.0f;
    // The game's own clock: the tide stands still while the game does, as in a pause.
    const CGameBase* game = GetGameBase();
    const float t = game != nullptr ? static_cast<float>(game->GetTotalTime()) : 0.0f;
    // The random current is drawn afresh every step, uniformly between minus and plus Random
    // Current Strength.
    const float current =
        m_RandomCurrent > 0.0f ? g_SceneryRandom.GetFloatRange(-m_RandomCurrent, m_RandomCurrent) : 0.0f;
    if (m_Tide != nullptr) {
        // Only the horizontal push changes: with period 10, game time 2.5 s gives cos(2π·0.25) = 0
        // and leaves just the current, while at 5 s the tide pushes by minus Tide Strength.
        m_Tide->m_AX = current + FastCos(t * kTurn * frequency) * m_TideStrength;
        m_Tide->m_AY = 0.0f;
    }
    m_World.Step(seconds);
}

int CSeaWeed::FrameForDirection(const CMassParticle& p, const CMassParticle& q, uint32_t frames) const {
    // The angle is taken with y growing downward and folded into 0..2π, so a piece pointing
    // straight down reads π/2 and one pointing up reads 3π/2.
    float a = FastAtan2(q.y - p.y, q.x - p.x);
    if (a < 0.0f)
        a += kTurn;
    if (a >= kTurn)
        a -= kTurn;
    const float span = m_EndAngle - m_StartAngle;
    // The angle maps linearly onto the frames across the start-to-end range: with a full turn and
    // 8 frames, a piece pointing up gives (3π/2)·8/2π = 6. An empty range always picks frame 0.
    int k = span != 0.0f ? static_cast<int>((a - m_StartAngle) * static_cast<float>(frames) / span) : 0;
    // Results from frames up to twice frames wrap back once, and the clamp keeps anything else in
    // 0..frames-1; an angle before the start lands on frame 0.
    if (k >= static_cast<int>(frames))
        k -= static_cast<int>(frames);
    return std::clamp(k, 0, static_cast<int>(frames) - 1);
}

void CSeaWeed::Draw(CFrameInterface* frame, bool debug) {
    CSequenceList& list = GetSequenceList();
    // Index 0 of the sequence list stands for no sequence, as does any index past its end; either
    // way nothing is drawn.
    CSequence* sequence =
        m_Sequence > 0 && m_Sequence < list.GetCount() ? dynamic_cast<CSequence*>(list.GetObject(m_Sequence)) : nullptr;
    if (frame == nullptr || sequence == nullptr || sequence->GetFrameCount() == 0)
        return;
    const uint32_t frames = sequence->GetFrameCount();
    // Draws one picture per neighbouring pair, at the first particle's x and chosen by the pair's
    // direction, so N particles draw N-1 pictures.
    for (size_t i = 0; i + 1 < m_World.GetCount(); ++i) {
        const int k = FrameForDirection(m_World[i], m_World[i + 1], frames);
        if (CFrame* picture = sequence->GetFrame(static_cast<uint32_t>(k)))
            frame->BlitAt(picture, static_cast<int>(std::lround(m_World[i].x)),
                          static_cast<int>(std::lround(static_cast<float>(m_Anchor.y) -
                                                       static_cast<float>(i) * m_Length)),
                          sequence->GetBlitType());
    }
    // Debug markers appear only when the angle range is narrower than a full turn: two 30-pixel
    // lines from the anchor, bluish at the start angle and greenish at the end angle.
    if (debug && (m_StartAngle > 0.0f || m_EndAngle < kTurn)) {
        const float x = static_cast<float>(m_Anchor.x);
        const float y = static_cast<float>(m_Anchor.y);
        frame->DrawLineF(x, y, x + 30.0f * FastCos(m_StartAngle), y + 30.0f * FastSin(m_StartAngle),
                         CColor(200, 200, 255, 255), 1.0f);
        frame->DrawLineF(x, y, x + 30.0f * FastCos(m_EndAngle), y + 30.0f * FastSin(m_EndAngle),
                         CColor(200, 255, 200, 255), 1.0f);
    }
}

// ---------------------------------------------------------------------------------------------------------------

CSeaWeedAI::CSeaWeedAI() {
    ConstructPropertyMembers(SGetClassInfo());
}

CSeaWeedAI::~CSeaWeedAI() {
    DestroyPropertyMembers(SGetClassInfo());
}

void CSeaWeedAI::OnAttach(CSprite* sprite) {
    CSpriteAIBackground::OnAttach(sprite);
    // Whether this seaweed simulates and draws is decided once on attach, from Is Active
    // Probability; an inactive one stays still and is not drawn by DrawOnFrame.
    m_Active = DrawActivity(m_IsActiveProbability);
}

void CSeaWeedAI::Update(CSprite* sprite, int argument) {
    if (m_Active)
        m_SeaWeed.Update(kSeaWeedStep);
    UpdateNext(sprite, argument);
}

void CSeaWeedAI::DrawOnFrame(CSprite*, CFrameInterface* target) {
    if (m_Active)
        m_SeaWeed.Draw(target, false);
}

void CSeaWeedAI::DrawOverlay(CSprite*, CFrameInterface* target) {
    // The overlay advances the chain one step and draws it with debug markers on each call,
    // whatever m_Active holds.
    m_SeaWeed.Update(kSeaWeedStep);
    m_SeaWeed.Draw(target, true);
}
