// The flock's rebuild, steering rules and drawing, and its background behaviour.
#include "game/scenery/Flocking.h"

#include "engine/frames/Color.h"
#include "engine/frames/Frame.h"
#include "engine/frames/Sequence.h"
#include "engine/frames/SequenceList.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/Formula.h"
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

// Half a turn and a full turn in radians, used to wrap headings and to pick random angles.
constexpr float kPi = 3.1415927f;
constexpr float kTurn = 6.2831855f;
// Boids see others closer than 50 pixels within 105 degrees of their heading.
constexpr float kSightSquared = 2500.0f;
constexpr float kSightAngle = 1.8325957f;
// Seconds each AI update advances the flock by, one ninetieth of a second.
constexpr float kFlockStep = 0.011111111f;
const CMultipleFormula<float> kPercentFormula(100.0f);

float WrapSigned(float angle) {
    angle = std::fmod(angle, kTurn);
    if (angle > kPi)
        angle -= kTurn;
    else if (angle < -kPi)
        angle += kTurn;
    return angle;
}

// Maps any angle into 0..2 pi, the range headings are kept in.
float WrapTurn(float angle) {
    angle = std::fmod(angle, kTurn);
    return angle < 0.0f ? angle + kTurn : angle;
}

// Setting the count or the velocity through the property replaces the whole flock, so no boid
// keeps an old speed or a missing index.
void SetNumBoids(CObject* object, uint32_t value) {
    auto* flock = static_cast<CFlockingSimulation*>(object);
    flock->m_NumBoids = value;
    flock->Rebuild();
}

void SetVelocity(CObject* object, float value) {
    auto* flock = static_cast<CFlockingSimulation*>(object);
    flock->m_Velocity = value;
    flock->Rebuild();
}

void RegisterFlock() {
    using C = CFlockingSimulation;
    CClassInfo* info = C::SGetClassInfo();
    info->AddProperty(new CListProperty("Sequence", PROPERTY_MEMBER(C, m_Sequence), &GetSequenceList(),
                                        kPropertyNormal, "!None"));
    info->AddProperty(new CUintProperty("Num Boids", PROPERTY_MEMBER(C, m_NumBoids), kPropertyNormal, 20, &SetNumBoids,
                                        0, 0xFFFFFFFFu));
    info->AddProperty(
        new CPointProperty("Center Position", PROPERTY_MEMBER(C, m_CenterPosition), kPropertyNormal, 400, 300, nullptr));
    info->AddProperty(new CFloatProperty("Max Dist From Center", "Pixels", PROPERTY_MEMBER(C, m_MaxDistFromCenter),
                                         kPropertyNormal, 300.0f, nullptr, 0.0f, 1000.0f, 1.0));
    info->AddProperty(new CUintProperty("Min Distance From Bottom", "Pixels",
                                        PROPERTY_MEMBER(C, m_MinDistanceFromBottom), kPropertyNormal, 100, nullptr, 0,
                                        0xFFFFFFFEu));
    info->AddProperty(new CFloatProperty("Velocity", "Pixels/Sec", PROPERTY_MEMBER(C, m_Velocity), kPropertyNormal,
                                         125.0f, &SetVelocity, 0.0f, 1000.0f, 1.0));
    info->AddProperty(new CFloatProperty("Boid Perception Distance", "Pixels",
                                         PROPERTY_MEMBER(C, m_BoidPerceptionDistance), kPropertyNormal, 20.0f, nullptr,
                                         0.0f, 100.0f, 1.0));
    auto* ratio = new CFloatProperty("Too Close Ratio", "Percent", PROPERTY_MEMBER(C, m_TooCloseRatio), kPropertyNormal,
                                     0.5f, nullptr, 0.0f, 0.8f, 0.01);
    ratio->SetFormula(&kPercentFormula);
    ratio->SetDescription("Ratio");
    info->AddProperty(ratio);
    auto* turning = new CFloatProperty("Turning Rate", "Degrees", PROPERTY_MEMBER(C, m_TurningRate), kPropertyNormal,
                                       6.2831855f, nullptr, 0.0f, 31.415928f, 0.01);
    turning->SetFormula(&GetBrickDegreesFormula());
    turning->SetDescription("Radians");
    info->AddProperty(turning);
}

void RegisterFlockAI() {
    using C = CFlockingSimulationAI;
    CClassInfo* info = C::SGetClassInfo();
    info->AddProperty(new CObjectProperty("Flacking Simulation Generator", PROPERTY_MEMBER(C, m_Flock),
                                          CFlockingSimulation::SGetClassInfo(), kPropertyNormal));
    info->AddProperty(new CFloatProperty("Is Active Probability", PROPERTY_MEMBER(C, m_IsActiveProbability),
                                         kPropertyNormal, 1.0f, nullptr, 0.0f, 1.0f, 0.01));
}

// The boids one boid sees; shared by every flock, as steps never run at once.
CDynamicArray<const CBoid*>& Seen() {
    // Reused between steps so its storage is not allocated again for each boid.
    static CDynamicArray<const CBoid*> s_Seen;
    return s_Seen;
}

} // namespace

IMPLEMENT_CLASS_INFO(CFlockingSimulation, CObject::SGetClassInfo(), 0.0f, false, RegisterFlock);
IMPLEMENT_CLASS_INFO(CFlockingSimulationAI, CSpriteAIBackground::SGetClassInfo(), 0.0f, false, RegisterFlockAI);

CFlockingSimulation::CFlockingSimulation() {
    ConstructPropertyMembers(SGetClassInfo());
    Rebuild();
}

CFlockingSimulation::~CFlockingSimulation() {
    DestroyPropertyMembers(SGetClassInfo());
}

void CFlockingSimulation::Rebuild() {
    m_Boids.RemoveAll();
    // A requested 5000 boids builds 2000; 0 leaves the flock empty.
    const uint32_t count = std::min(m_NumBoids, kMaxBoids);
    m_Boids.Reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        const float angle = g_SceneryRandom.GetFloatRange(0.0f, kTurn);
        // Boids start at a random angle and distance within the circle around the centre.
        const float distance = g_SceneryRandom.GetFloatRange(0.0f, m_MaxDistFromCenter);
        CBoid boid;
        boid.x = static_cast<float>(m_CenterPosition.x) + FastCos(angle) * distance;
        boid.y = static_cast<float>(m_CenterPosition.y) + FastSin(angle) * distance;
        boid.m_Heading = g_SceneryRandom.GetFloatRange(0.0f, kTurn);
        // Each boid gets its own fixed speed, 0.85 to 1.25 times the velocity; with the default
        // 125 that is about 106 to 156 pixels per second.
        boid.m_Speed = m_Velocity * g_SceneryRandom.GetFloatRange(0.85f, 1.25f);
        boid.m_DesiredHeading = boid.m_Heading;
        m_Boids.Append(boid);
    }
}

bool CFlockingSimulation::Sees(const CBoid& a, const CBoid& b) const {
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    // A boid in the very same spot has no direction, so it is never seen; this also makes a boid
    // never see itself.
    if (dx == 0.0f && dy == 0.0f)
        return false;
    if (dx * dx + dy * dy >= kSightSquared)
        return false;
    // The bearing to b, taken relative to a's heading and wrapped to -pi..pi, must lie inside the
    // cone on either side.
    return std::fabs(WrapSigned(FastAtan2(dy, dx) - a.m_Heading)) < kSightAngle;
}

void CFlockingSimulation::StepBoid(size_t index, float seconds) {
    CBoid& boid = m_Boids[index];
    CDynamicArray<const CBoid*>& seen = Seen();
    // Filled again for each boid; boids behind or 50 pixels and more away do not count.
    seen.RemoveAll();
    for (size_t i = 0; i < m_Boids.GetCount(); ++i)
        if (i != index && Sees(boid, m_Boids[i]))
            seen.Append(&m_Boids[i]);
    if (!seen.IsEmpty()) {
        float sumX = 0.0f, sumY = 0.0f, sumHeading = 0.0f;
        const CBoid* nearest = nullptr;
        const float tooClose = m_BoidPerceptionDistance * m_TooCloseRatio;
        // Only a neighbour closer than perception distance times ratio can become the nearest;
        // with the defaults, 20 times 0.5 gives 10 pixels, compared squared as 100.
        float nearestSquared = tooClose * tooClose;
        for (const CBoid* other : seen) {
            sumX += other->x;
            sumY += other->y;
            sumHeading += other->m_Heading;
            const float dx = other->x - boid.x;
            const float dy = other->y - boid.y;
            if (dx * dx + dy * dy < nearestSquared) {
                nearestSquared = dx * dx + dy * dy;
                nearest = other;
            }
        }
        const float count = static_cast<float>(seen.GetCount());
        // Cohesion: the vector to the centre of the seen boids. If one is too close, separation
        // replaces it with the vector away from that nearest boid.
        CFPoint v(sumX / count - boid.x, sumY / count - boid.y);
        if (nearest != nullptr)
            v = CFPoint(boid.x - nearest->x, boid.y - nearest->y);
        // After scaling to unit length, the unit vector of the mean seen heading is added, so
        // alignment weighs as much as the cohesion or separation part.
        v = UnitVector(v);
        const float heading = sumHeading / count;
        v.x += FastCos(heading);
        v.y += FastSin(heading);
        // When the two parts cancel exactly, the desired heading stays as it was.
        if (v.x != 0.0f || v.y != 0.0f)
            boid.m_DesiredHeading = WrapTurn(FastAtan2(v.y, v.x));
    } else {
        // A boid that sees no one wanders towards a random new heading.
        boid.m_DesiredHeading = g_SceneryRandom.GetFloatRange(0.0f, kTurn);
    }
    const float cx = static_cast<float>(m_CenterPosition.x) - boid.x;
    const float cy = static_cast<float>(m_CenterPosition.y) - boid.y;
    // Outside the circle, heading for the centre overrides the neighbour rules.
    if (cx * cx + cy * cy > m_MaxDistFromCenter * m_MaxDistFromCenter)
        boid.m_DesiredHeading = WrapTurn(FastAtan2(cy, cx));
    static const float s_Height = 600.0f;
    const float m = static_cast<float>(m_MinDistanceFromBottom);
    // With the default 100 the line is at y 500; a value of 0 or above 600 leaves it at 600.
    const float limit = m > 0.0f && m <= s_Height ? s_Height - m : s_Height;
    if (boid.y > limit)
        boid.m_DesiredHeading = kTurn * 0.75f;
    // The turn is limited to rate times time; with the default 2 pi per second and a step of 1/90
    // s that is about 0.07 radians.
    const float most = m_TurningRate * seconds;
    const float diff = std::clamp(WrapSigned(boid.m_DesiredHeading - boid.m_Heading), -most, most);
    boid.m_Heading = WrapTurn(boid.m_Heading + diff);
    boid.m_DesiredHeading = boid.m_Heading;
    boid.x += seconds * boid.m_Speed * FastCos(boid.m_Heading);
    boid.y += seconds * boid.m_Speed * FastSin(boid.m_Heading);
}

// Boids move in place in index order, so a later boid steers by the already moved positions of
// earlier ones.
void CFlockingSimulation::Update(float seconds) {
    for (size_t i = 0; i < m_Boids.GetCount(); ++i)
        StepBoid(i, seconds);
}

void CFlockingSimulation::Draw(CFrameInterface* frame) {
    if (frame == nullptr)
        return;
    CSequenceList& list = GetSequenceList();
    // Index 0 is the "None" entry of the list, so only a positive index inside the list yields a
    // sequence.
    CSequence* sequence =
        m_Sequence > 0 && m_Sequence < list.GetCount() ? dynamic_cast<CSequence*>(list.GetObject(m_Sequence)) : nullptr;
    const uint32_t frames = sequence != nullptr ? sequence->GetFrameCount() : 0;
    const CColor white(255, 255, 255, 255);
    for (const CBoid& boid : m_Boids) {
        const float h = boid.m_Heading;
        if (frames > 0) {
            // The heading picks a frame in even slices of a turn; with 8 frames a heading of pi
            // shows frame 4. A heading that rounds up to a full turn wraps back to frame 0.
            auto index = static_cast<uint32_t>(h * static_cast<float>(frames) / kTurn);
            if (index >= frames)
                index -= frames;
            if (CFrame* picture = sequence->GetFrame(std::min(index, frames - 1)))
                frame->BlitAt(picture, static_cast<int>(std::lround(boid.x)), static_cast<int>(std::lround(boid.y)),
                              sequence->GetBlitType());
            continue;
        }
        // Without a usable sequence each boid is a white line from 5 pixels ahead to 10 behind,
        // crossed by a 4-pixel bar square to its heading.
        const float c = FastCos(h);
        const float s = FastSin(h);
        frame->DrawLineF(boid.x + 5.0f * c, boid.y + 5.0f * s, boid.x - 10.0f * c, boid.y - 10.0f * s, white, 1.0f);
        frame->DrawLineF(boid.x + 2.0f * s, boid.y - 2.0f * c, boid.x - 2.0f * s, boid.y + 2.0f * c, white, 1.0f);
    }
}

// ---------------------------------------------------------------------------------------------------------------

CFlockingSimulationAI::CFlockingSimulationAI() {
    ConstructPropertyMembers(SGetClassInfo());
}

CFlockingSimulationAI::~CFlockingSimulationAI() {
    DestroyPropertyMembers(SGetClassInfo());
}

void CFlockingSimulationAI::OnAttach(CSprite* sprite) {
    CSpriteAIBackground::OnAttach(sprite);
    // Whether this flock runs is settled once per attach, from DrawActivity with the probability;
    // when inactive it neither moves nor draws on the frame.
    m_Active = DrawActivity(m_IsActiveProbability);
}

void CFlockingSimulationAI::Update(CSprite* sprite, int argument) {
    if (m_Active)
        m_Flock.Update(kFlockStep);
    // Called whether or not the flock is active.
    UpdateNext(sprite, argument);
}

void CFlockingSimulationAI::DrawOnFrame(CSprite*, CFrameInterface* target) {
    if (m_Active)
        m_Flock.Draw(target);
}

void CFlockingSimulationAI::DrawOverlay(CSprite*, CFrameInterface* target) {
    // The overlay steps and draws the flock even when it is inactive, so a flock also shown here
    // moves twice per update.
    m_Flock.Update(kFlockStep);
    m_Flock.Draw(target);
}
