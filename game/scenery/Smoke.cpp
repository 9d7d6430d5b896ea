// Smoke generators, their collection and the smoke background behaviour.
#include "game/scenery/Smoke.h"

#include "engine/frames/Frame.h"
#include "engine/frames/Sequence.h"
#include "engine/frames/SequenceList.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/ListProperty.h"
#include "engine/object/NumericProperties.h"
#include "engine/object/ObjectProperty.h"
#include "engine/object/PObjectProperty.h"
#include "engine/object/PointProperty.h"
#include "engine/object/Random.h"

#include <cmath>

namespace {

// Each Update of the background behaviour advances the smoke by one ninetieth of a second.
constexpr float kSmokeStep = 0.011111111f;
// Counts the smoke behaviours that are active across all instances, so that the number running at
// once can be capped.
int g_ActiveSmoke = 0;

CSequence* PuffSequence(int32_t index) {
    CSequenceList& list = GetSequenceList();
    // Index 0 means no sequence, and an index past the list's end gives none either.
    if (index <= 0 || index >= list.GetCount())
        return nullptr;
    return dynamic_cast<CSequence*>(list.GetObject(index));
}

void SetSequence(CObject* object, int32_t value) {
    auto* generator = static_cast<CSmokeGenerator*>(object);
    generator->m_Sequence = value;
    // Puffs are dropped because their animation positions count frames of the old sequence.
    generator->m_Puffs.RemoveAll();
}

void SetSpawnRate(CObject* object, float value) {
    auto* generator = static_cast<CSmokeGenerator*>(object);
    generator->m_SpawnRate = value;
    // Raising the rate cuts the wait to at most one new interval; e.g. rate 10 makes the next puff
    // come within 0.1 s. A rate of 0 leaves the countdown as it is.
    if (value > 0.0f)
        generator->m_SpawnCountdown = std::fmin(generator->m_SpawnCountdown, 1.0f / value);
}

void RegisterGenerator() {
    using C = CSmokeGenerator;
    CClassInfo* info = C::SGetClassInfo();
    info->AddProperty(new CListProperty("Sequence", PROPERTY_MEMBER(C, m_Sequence), &GetSequenceList(),
                                        kPropertyNormal, "!None", &SetSequence));
    info->AddProperty(new CFPointProperty("Starting Velocity", PROPERTY_MEMBER(C, m_StartingVelocity), kPropertyNormal,
                                          0.0f, 0.0f, nullptr));
    info->AddProperty(new CFPointProperty("Velocity Variance", PROPERTY_MEMBER(C, m_VelocityVariance), kPropertyNormal,
                                          0.0f, 0.0f, nullptr));
    info->AddProperty(new CFloatProperty("SpawnRate", "Per Second", PROPERTY_MEMBER(C, m_SpawnRate), kPropertyNormal,
                                         10.0f, &SetSpawnRate, 0.0f, 100.0f, 0.1));
    info->AddProperty(new CFloatProperty("SpawnRate Variance", "Per Second", PROPERTY_MEMBER(C, m_SpawnRateVariance),
                                         kPropertyNormal, 0.0f, nullptr, 0.0f, 100.0f, 0.1));
}

void RegisterCollection() {
    using C = CSmokeGeneratorCollection;
    CClassInfo* info = C::SGetClassInfo();
    info->AddProperty(new CPointProperty("Position", PROPERTY_MEMBER(C, m_Position), kPropertyNormal, 0, 0, nullptr));
    info->AddProperty(new CPropertyArrayProperty(
        "Smoke Generator", PROPERTY_ARRAY_MEMBER(C, m_SmokeGenerators), false,
        new CPObjectProperty("Smoke Generator", 0, sizeof(CObject*), 0, CSmokeGenerator::SGetClassInfo(),
                             kPropertyNormal, CSmokeGenerator::SGetClassInfo()),
        kPropertyNormal, nullptr));
}

void RegisterAI() {
    using C = CSmokeGeneratorAI;
    CClassInfo* info = C::SGetClassInfo();
    info->AddProperty(new CObjectProperty("Smoke Generator", PROPERTY_MEMBER(C, m_Collection),
                                          CSmokeGeneratorCollection::SGetClassInfo(), kPropertyNormal));
    info->AddProperty(new CFloatProperty("Is Active Probability", PROPERTY_MEMBER(C, m_IsActiveProbability),
                                         kPropertyNormal, 1.0f, nullptr, 0.0f, 1.0f, 0.01));
}

// The absolute value lets a negative variance act like the positive one; the result is uniform in
// -|amount|..|amount|.
float Jitter(float amount) {
    const float size = std::fabs(amount);
    return g_SceneryRandom.GetFloatRange(-size, size);
}

} // namespace

IMPLEMENT_CLASS_INFO(CSmokeGenerator, CObject::SGetClassInfo(), 0.0f, false, RegisterGenerator);
IMPLEMENT_CLASS_INFO(CSmokeGeneratorCollection, CObject::SGetClassInfo(), 0.0f, false, RegisterCollection);
IMPLEMENT_CLASS_INFO(CSmokeGeneratorAI, CSpriteAIBackground::SGetClassInfo(), 0.0f, false, RegisterAI);

CSmokeGenerator::CSmokeGenerator() {
    ConstructPropertyMembers(SGetClassInfo());
}

CSmokeGenerator::~CSmokeGenerator() {
    DestroyPropertyMembers(SGetClassInfo());
}

void CSmokeGenerator::Update(float seconds, const CFPoint& origin) {
    m_SpawnCountdown -= seconds;
    // At most one puff is spawned per call, however far below zero the countdown fell, and none is
    // spawned once kMaxPuffs are alive.
    if (m_SpawnRate > 0.0f && m_SpawnCountdown < 0.0f && m_Puffs.GetCount() < kMaxPuffs) {
        CSmokePuff puff;
        puff.x = origin.x;
        puff.y = origin.y;
        puff.vx = m_StartingVelocity.x;
        puff.vy = m_StartingVelocity.y;
        m_Puffs.Append(puff);
        // The interval is jittered per puff: rate 10 with variance 2 waits between 1/12 and 1/8 s.
        // When the jittered rate is not positive, the countdown stays negative and the next call
        // spawns again.
        const float rate = m_SpawnRate + Jitter(m_SpawnRateVariance);
        if (rate > 0.0f)
            m_SpawnCountdown = 1.0f / rate;
    }
    CSequence* sequence = PuffSequence(m_Sequence);
    const float fps = sequence != nullptr ? sequence->GetEffectiveFramesPerSecond() : 0.0f;
    for (CSmokePuff& puff : m_Puffs) {
        // Velocity jitter is scaled by the step, so each puff's speed drifts from its starting
        // velocity as a random walk.
        puff.vx += Jitter(seconds * m_VelocityVariance.x);
        puff.vy += Jitter(seconds * m_VelocityVariance.y);
        puff.x += seconds * puff.vx;
        puff.y += seconds * puff.vy;
        // A puff plays its sequence once at the sequence's frame rate; without a sequence the rate
        // and frame count are 0, so every puff is removed in the call that made it.
        puff.m_AnimationPosition += seconds * fps;
    }
    const float frames = sequence != nullptr ? static_cast<float>(sequence->GetFrameCount()) : 0.0f;
    // Walking backwards keeps the indices still to be visited valid after RemoveAt.
    for (size_t i = m_Puffs.GetCount(); i-- > 0;)
        if (m_Puffs[i].m_AnimationPosition >= frames)
            m_Puffs.RemoveAt(i);
}

void CSmokeGenerator::Draw(CFrameInterface* frame) {
    CSequence* sequence = PuffSequence(m_Sequence);
    if (frame == nullptr || sequence == nullptr)
        return;
    for (const CSmokePuff& puff : m_Puffs) {
        // The animation position is floored to the frame shown, and a position past the last frame
        // is skipped.
        const auto index = static_cast<uint32_t>(std::floor(puff.m_AnimationPosition));
        if (index >= sequence->GetFrameCount())
            continue;
        if (CFrame* picture = sequence->GetFrame(index))
            frame->BlitAt(picture, static_cast<int>(std::lround(puff.x)), static_cast<int>(std::lround(puff.y)),
                          sequence->GetBlitType());
    }
}

// ---------------------------------------------------------------------------------------------------------------

CSmokeGeneratorCollection::CSmokeGeneratorCollection() {
    ConstructPropertyMembers(SGetClassInfo());
}

CSmokeGeneratorCollection::~CSmokeGeneratorCollection() {
    DestroyPropertyMembers(SGetClassInfo());
}

void CSmokeGeneratorCollection::Update(float seconds) {
    const CFPoint origin(static_cast<float>(m_Position.x), static_cast<float>(m_Position.y));
    // Every generator of the collection emits from the same point, the collection's whole-pixel
    // Position; empty entries are skipped.
    for (CSmokeGenerator* generator : m_SmokeGenerators)
        if (generator != nullptr)
            generator->Update(seconds, origin);
}

void CSmokeGeneratorCollection::Draw(CFrameInterface* frame) {
    for (CSmokeGenerator* generator : m_SmokeGenerators)
        if (generator != nullptr)
            generator->Draw(frame);
}

// ---------------------------------------------------------------------------------------------------------------

CSmokeGeneratorAI::CSmokeGeneratorAI() {
    ConstructPropertyMembers(SGetClassInfo());
}

CSmokeGeneratorAI::~CSmokeGeneratorAI() {
    // A destroyed active behaviour frees its place in the shared count.
    if (m_Active)
        --g_ActiveSmoke;
    DestroyPropertyMembers(SGetClassInfo());
}

int CSmokeGeneratorAI::GetActiveCount() {
    return g_ActiveSmoke;
}

void CSmokeGeneratorAI::OnAttach(CSprite* sprite) {
    CSpriteAIBackground::OnAttach(sprite);
    // A behaviour becomes active at most once, and only if the draw from Is Active Probability
    // succeeds and fewer than kMaxActive smoke behaviours are already active. One turned down on
    // an earlier attach gets another draw on a later one.
    if (!m_Active && DrawActivity(m_IsActiveProbability) && g_ActiveSmoke < kMaxActive) {
        ++g_ActiveSmoke;
        m_Active = true;
    }
}

void CSmokeGeneratorAI::Update(CSprite* sprite, int argument) {
    if (m_Active)
        m_Collection.Update(kSmokeStep);
    // The next behaviour is updated whether or not this one is active.
    UpdateNext(sprite, argument);
}

void CSmokeGeneratorAI::DrawOnFrame(CSprite*, CFrameInterface* target) {
    if (m_Active)
        m_Collection.Draw(target);
}

void CSmokeGeneratorAI::DrawOverlay(CSprite*, CFrameInterface* target) {
    // The overlay updates and draws the collection on each call, regardless of m_Active.
    m_Collection.Update(kSmokeStep);
    m_Collection.Draw(target);
}
