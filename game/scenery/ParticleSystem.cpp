// The particle system: curves, emission, the fixed particle pool and the unfiltered drawing pass.
#include "game/scenery/ParticleSystem.h"

#include "engine/blit/BlitXParams.h"
#include "engine/frames/ColorProperty.h"
#include "engine/frames/Frame.h"
#include "engine/frames/Sequence.h"
#include "engine/frames/SequenceList.h"
#include "engine/frames/StandAloneFrame.h"
#include "engine/frames/TransformedFrame.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/ListProperty.h"
#include "engine/object/NumericProperties.h"
#include "engine/object/PObjectProperty.h"
#include "engine/object/PerformanceMonitor.h"
#include "engine/object/PointProperty.h"
#include "engine/object/Random.h"
#include "engine/object/VirtualArray.h"
#include "engine/shapes/AggPixelFormats.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kRadiansPerDegree = 0.017453292f;
constexpr float kDegreesPerRadian = 57.295776f;
// The upper bound used when clamping life and generation fractions before a curve lookup, so t
// stays just below 1.
constexpr float kLastFraction = 0.9999f;

// Update and Draw time themselves against these two monitors through scoped spans.
CPerformanceMonitor g_UpdateMonitor("ParticleSystem_UpdateParticles");
CPerformanceMonitor g_DrawMonitor("ParticleSystem_Draw");

// Each code table pairs a stored value with its label and ends with a null-label row. Draw Order
// stores 0 for before the owning prop and 1 for after.
const CCodeTableRow kDrawOrderRows[] = {
    {0, "Draw Before Owning Prop", nullptr}, {1, "Draw After Owning Prop", nullptr}, {0, nullptr, nullptr}};
const CCodeTableRow kEmitRows[] = {
    {CParticleSystem::kInsidePolygon, "Emit From Inside Polygon", nullptr},
    {CParticleSystem::kEdgeOfPolygon, "Emit From Egde Of Polygon", nullptr},
    {CParticleSystem::kTracingEdge, "Emit Tracing Egde Of Polygon", nullptr},
    {CParticleSystem::kTracingEdgeSkipLast, "Emit Tracing Egde Of Polygon - Skip last line segment", nullptr},
    {CParticleSystem::kSystemPosition, "Emit From Particle System Position", nullptr},
    {0, nullptr, nullptr}};
const CCodeTableRow kBlendRows[] = {{CParticleDefinition::kIntense, "Intense", nullptr},
                                    {CParticleDefinition::kNormal, "Normal", nullptr},
                                    {0, nullptr, nullptr}};
const CCodeTableRow kDirectionRows[] = {
    {CParticleDefinition::kMovingDirectionPlusOffset, "Face Moving Direction Plus Offset", nullptr},
    {CParticleDefinition::kAbsoluteAngle, "Face Absolute Angle", nullptr},
    {CParticleDefinition::kAddRelativeAngle, "Add Relative Angle", nullptr},
    {0, nullptr, nullptr}};
const CCodeTableRow kInitialDirectionRows[] = {
    {CParticleDefinition::kFaceMovingDirection, "Face Moving Direction", nullptr},
    {CParticleDefinition::kFaceRandomDirection, "Face Random Direction", nullptr},
    {0, nullptr, nullptr}};

// Maps each row table to its own list object, all built together on the first call. A pointer that
// matches none of the first four gets the initial-direction list.
CCodeTableList* Table(const CCodeTableRow* rows) {
    // One list per table, made on first use.
    static CCodeTableList s_DrawOrder(kDrawOrderRows), s_Emit(kEmitRows), s_Blend(kBlendRows),
        s_Direction(kDirectionRows), s_Initial(kInitialDirectionRows);
    if (rows == kDrawOrderRows)
        return &s_DrawOrder;
    if (rows == kEmitRows)
        return &s_Emit;
    if (rows == kBlendRows)
        return &s_Blend;
    if (rows == kDirectionRows)
        return &s_Direction;
    return &s_Initial;
}

// Builds an array property whose elements are plain floats at offset 0. These float arrays are the
// curves that EvaluateCurve reads; the default, minimum and maximum apply to each element.
CPropertyArrayProperty* FloatCurve(const char* name, size_t countOffset, size_t countSize, size_t ignored1,
                                   size_t capacityOffset, size_t capacitySize, size_t ignored2, size_t dataOffset,
                                   size_t dataSize, size_t ignored3, size_t offset, size_t size, size_t ignored4,
                                   const char* member, const char* elementName, float elementDefault, float min,
                                   float max) {
    return new CPropertyArrayProperty(
        name, countOffset, countSize, ignored1, capacityOffset, capacitySize, ignored2, dataOffset, dataSize, ignored3,
        offset, size, ignored4, member, false,
        new CFloatProperty(elementName, 0, sizeof(float), 0, kPropertyNormal, elementDefault, nullptr, min, max, 0.1),
        kPropertyNormal, nullptr);
}

// Adds the per-particle definition fields. Life, blend mode, gravity and the scale, colour, alpha,
// speed and angle curves are all read by MoveParticle and DrawParticles.
void RegisterParticleDefinition() {
    CClassInfo* info = CParticleDefinition::SGetClassInfo();
    info->AddProperty(new CFloatProperty("Time To Live", "seconds", PROPERTY_MEMBER(CParticleDefinition, m_TimeToLive),
                                         kPropertyNormal, 1.0f, nullptr, 0.0f, 8999999488.0f, 0.1));
    info->AddProperty(new CListProperty("Sequence", PROPERTY_MEMBER(CParticleDefinition, m_Sequence),
                                        &GetSequenceList(), kPropertyNormal, "ParticleBasicBlur"));
    info->AddProperty(
        new CListProperty("Draw Blend Mode", PROPERTY_MEMBER(CParticleDefinition, m_DrawBlendMode), Table(kBlendRows)));
    info->AddProperty(new CFloatProperty("Gravity", "pixels per second per second",
                                         PROPERTY_MEMBER(CParticleDefinition, m_Gravity), kPropertyNormal, 0.0f,
                                         nullptr, 0.0f, 0.0f, 1.0));
    info->AddProperty(FloatCurve("Scale/Scales", PROPERTY_ARRAY_MEMBER(CParticleDefinition, m_ScaleArray),
                                 "Scale/Scale", 1.0f, 0.0f, 0.0f));
    info->AddProperty(new CPropertyArrayProperty(
        "Color/Colors", PROPERTY_ARRAY_MEMBER(CParticleDefinition, m_ColorArray), false,
        new CColorProperty("Color/Color", 0, sizeof(CColor), 0, kPropertyNormal, 255, 255, 255, 255, nullptr),
        kPropertyNormal, nullptr));
    // Alpha keys run from 0 to 255. DrawParticles treats an empty alpha curve as 255.
    info->AddProperty(FloatCurve("Alpha/Alphas", PROPERTY_ARRAY_MEMBER(CParticleDefinition, m_AlphaArray),
                                 "Alpha/Alpha", 255.0f, 0.0f, 255.0f));
    // Each speed key multiplies the particle's stored velocity during MoveParticle, so 0.5 halves
    // its movement per second without changing the velocity itself.
    info->AddProperty(FloatCurve("Speed/Speed Multipliers",
                                 PROPERTY_ARRAY_MEMBER(CParticleDefinition, m_SpeedScaleArray),
                                 "Speed/Speed Multiplier", 1.0f, 0.0f, 0.0f));
    info->AddProperty(new CListProperty("Angle/Initial Direction",
                                        PROPERTY_MEMBER(CParticleDefinition, m_InitialDirection),
                                        Table(kInitialDirectionRows)));
    info->AddProperty(new CListProperty(
        "Angle/Direction Over Time", PROPERTY_MEMBER(CParticleDefinition, m_DirectionOverTime), Table(kDirectionRows)));
    info->AddProperty(new CBoolProperty("Angle/Change Move Direction With Angle",
                                        PROPERTY_MEMBER(CParticleDefinition, m_ChangeMoveDirectionWithAngle),
                                        kPropertyNormal, false, nullptr));
    // The angle curve is read according to Direction Over Time: as an absolute angle, as degrees
    // per second added, or as an offset from the moving direction.
    info->AddProperty(FloatCurve("Angle/Angles", PROPERTY_ARRAY_MEMBER(CParticleDefinition, m_AngleArray),
                                 "Angle/Angle", 0.0f, 0.0f, 0.0f));
}

// A diamond 6 pixels from the origin in each direction. The first point is repeated to close it,
// so it has 5 points and 4 edges. It is built once and used both as the property default and by
// the constructor.
const CPolygon2D& DefaultDiamond() {
    static const CPolygon2D s_Diamond = [] {
        const CFPoint points[] = {{0, -6}, {6, 0}, {0, 6}, {-6, 0}, {0, -6}};
        CPolygon2D polygon;
        polygon.SetPoints(points, 5);
        return polygon;
    }();
    return s_Diamond;
}

void RegisterParticleSystem() {
    CClassInfo* info = CParticleSystem::SGetClassInfo();
    // The generate counts are particles per second, sampled over the generation period by Update.
    // When the period is 0 or less, only the first key is used, as a one-off burst.
    info->AddProperty(FloatCurve("How Many/Generate Counts",
                                 PROPERTY_ARRAY_MEMBER(CParticleSystem, m_NumberToGenerateEachSecondArray),
                                 "How Many/Generate Count", 10.0f, 0.0f, 0.0f));
    info->AddProperty(new CFloatProperty("How Long To Generate", "seconds",
                                         PROPERTY_MEMBER(CParticleSystem, m_HowLongToGenerate), kPropertyNormal, 4.0f,
                                         nullptr, 0.0f, 0.0f, 0.1));
    info->AddProperty(new CFloatProperty("Speed", "pixels per second", PROPERTY_MEMBER(CParticleSystem, m_Speed),
                                         kPropertyNormal, 16.0f, nullptr, 0.0f, 0.0f, 1.0));
    info->AddProperty(new CFloatProperty("Speed Range", "percent", PROPERTY_MEMBER(CParticleSystem, m_SpeedRange),
                                         kPropertyNormal, 0.0f, nullptr, 0.0f, 999999.0f, 1.0));
    // Angles are in degrees, with 0 aiming toward negative y (see EmitParticle). The default range
    // from -179 to 180 covers almost a full turn.
    info->AddProperty(new CFloatProperty("Angle Range Minimum", "degrees",
                                         PROPERTY_MEMBER(CParticleSystem, m_AngleRangeMinimum), kPropertyNormal,
                                         -179.0f, nullptr, -180.0f, 0.0f, 1.0));
    info->AddProperty(new CFloatProperty("Angle Range Maximum", "degrees",
                                         PROPERTY_MEMBER(CParticleSystem, m_AngleRangeMaximum), kPropertyNormal, 180.0f,
                                         nullptr, 0.0f, 180.0f, 1.0));
    info->AddProperty(new CFloatProperty("Emitter Angle Offset", "degrees",
                                         PROPERTY_MEMBER(CParticleSystem, m_EmitterAngleOffset), kPropertyNormal, 0.0f,
                                         nullptr, -360.0f, 360.0f, 1.0));
    info->AddProperty(
        new CListProperty("Draw Order", PROPERTY_MEMBER(CParticleSystem, m_DrawOrder), Table(kDrawOrderRows)));
    info->AddProperty(new CListProperty("Emit From", PROPERTY_MEMBER(CParticleSystem, m_EmitFrom), Table(kEmitRows)));
    // The 0.0001 minimum matches Update, which also replaces a 0 trace time with 0.0001 so that it
    // never divides by zero.
    info->AddProperty(new CFloatProperty("Time To Trace", "seconds", PROPERTY_MEMBER(CParticleSystem, m_TimeToTrace),
                                         kPropertyNormal, 1.0f, nullptr, 0.0001f, 8999999488.0f, 0.1));
    info->AddProperty(new CPolygon2DProperty("Emitter Polygon", PROPERTY_MEMBER(CParticleSystem, m_EmitterPolygon),
                                             kPropertyNormal, &DefaultDiamond()));
    // Each element is a pointer to a CParticleDefinition object. Emission cycles through these in
    // order.
    info->AddProperty(new CPropertyArrayProperty(
        "Particles/Particle Definitions", PROPERTY_ARRAY_MEMBER(CParticleSystem, m_pParticleDefinitionArray), true,
        new CPObjectProperty("Particles/Particle Definition", 0, sizeof(CObject*), 0,
                             CParticleDefinition::SGetClassInfo(), kPropertyNormal,
                             CParticleDefinition::SGetClassInfo()),
        kPropertyNormal, nullptr));
    // Added to every new particle's velocity after its speed and angle are applied.
    info->AddProperty(new CFPointProperty("Generate Velocity Offset",
                                          PROPERTY_MEMBER(CParticleSystem, m_GenerateVelocityOffset), kPropertyNormal,
                                          0.0f, 0.0f, nullptr));
}

// A float as an integer within the int32 range (NaN gives 0).
int32_t ClampToInt(double value) {
    // NaN is the only value that compares unequal to itself.
    if (!(value == value))
        return 0;
    // Clamping before the cast keeps it defined for infinities and huge values.
    return static_cast<int32_t>(std::clamp(value, -2147483520.0, 2147483520.0));
}

} // namespace

// Interpolates linearly between evenly spaced keys, where t is 0 to 1 over the whole curve. Empty
// gives 1 and one key gives that key. For keys 0, 10, 30 and t = 0.75: t times 2 segments is 1.5,
// i = 1, and the result is 10 + 20 × 0.5 = 20. The callers clamp t to between 0 and kLastFraction
// first.
float EvaluateCurve(const CPropertyArray<float>& curve, float t) {
    const int32_t n = curve.GetCount();
    if (n == 0)
        return 1.0f;
    if (n == 1)
        return curve[0];
    const float segments = static_cast<float>(n - 1);
    // With fewer than 3 keys there is only segment 0, which floor would also give for any t below
    // 1.
    int32_t i = n >= 3 ? static_cast<int32_t>(std::floor(t * segments)) : 0;
    // Keeps i at least one key short of the end. At t = 1 with 3 keys, i becomes 1 and the
    // fraction becomes 1, which lands exactly on the last key.
    i = std::clamp(i, 0, n - 2);
    return curve[static_cast<size_t>(i)] +
           (curve[static_cast<size_t>(i) + 1] - curve[static_cast<size_t>(i)]) * (t * segments - static_cast<float>(i));
}

// Uses the same segment lookup as EvaluateCurve, but for colours. The alpha of the keys is dropped
// and is always 255; DrawParticles takes opacity from the alpha curve instead. An empty curve
// gives opaque white.
CColor EvaluateColorCurve(const CPropertyArray<CColor>& curve, float t) {
    const int32_t n = curve.GetCount();
    if (n == 0)
        return CColor(255, 255, 255, 255);
    if (n == 1)
        return CColor(curve[0].m_Red, curve[0].m_Green, curve[0].m_Blue, 255);
    const float segments = static_cast<float>(n - 1);
    int32_t i = n >= 3 ? static_cast<int32_t>(std::floor(t * segments)) : 0;
    i = std::clamp(i, 0, n - 2);
    const CColor& a = curve[static_cast<size_t>(i)];
    const CColor& b = curve[static_cast<size_t>(i) + 1];
    const float f = t * segments - static_cast<float>(i);
    auto mix = [f](uint8_t x, uint8_t y) {
        // Each channel is rounded and clamped on its own. Red going from 100 to 200 at f = 0.25
        // gives 125.
        return static_cast<uint8_t>(std::clamp(std::lround(x + (static_cast<float>(y) - x) * f), 0L, 255L));
    };
    return CColor(mix(a.m_Red, b.m_Red), mix(a.m_Green, b.m_Green), mix(a.m_Blue, b.m_Blue), 255);
}

// CParticle has no registration function and so no loadable properties; it is the pooled runtime
// particle.
IMPLEMENT_CLASS_INFO(CParticle, CObject::SGetClassInfo(), 1.0f, false, nullptr);

CParticle::CParticle() = default;
CParticle::~CParticle() = default;

// Definitions derive from CParticle's class record and add their properties through
// RegisterParticleDefinition.
IMPLEMENT_CLASS_INFO(CParticleDefinition, CParticle::SGetClassInfo(), 1.0f, false, RegisterParticleDefinition);

CParticleDefinition::CParticleDefinition() {
    ConstructPropertyMembers(SGetClassInfo());
}

CParticleDefinition::~CParticleDefinition() {
    DestroyPropertyMembers(SGetClassInfo());
}

// A sequence index of 0, a negative index or a past-the-end index gives no sequence. An empty
// sequence gives no frame. Either way, null is passed through m_PlainCopy.
CFrame* CParticleDefinition::GetParticleFrame() {
    CSequence* sequence =
        m_Sequence > 0 && m_Sequence < GetSequenceList().GetCount() ? GetSequenceList().GetAt(m_Sequence) : nullptr;
    return m_PlainCopy.Get(sequence != nullptr && sequence->GetFrameCount() > 0 ? sequence->GetFrame(0) : nullptr);
}

// The intense flag is refreshed after loading. DrawParticles also refreshes it on every draw.
void CParticleDefinition::AfterLoad(CUntypedCObjectPointer* owner) {
    CParticle::AfterLoad(owner);
    RefreshIntense();
}

// Caches the frame already turned and scaled, keyed by angle rounded to 5 degrees and scale
// rounded to sixteenths. It returns null for a null frame, a non-finite angle, or a scale that is
// not above 0 or is over 4, and DrawParticles then blits the original directly.
CFrame* CParticleDefinition::GetTurnedFrame(CFrame* frame, float angle, float scale) {
    constexpr float kAngleStep = 5.0f;
    constexpr float kScaleSteps = 16.0f;
    constexpr float kLargestScale = 4.0f;
    constexpr size_t kMaxTurnedFrames = 512;
    if (frame == nullptr || !(scale > 0.0f) || scale > kLargestScale || !std::isfinite(angle))
        return nullptr;
    // The cache holds turned copies of only one source frame, so switching frames empties it.
    if (frame != m_TurnedSource) {
        m_TurnedFrames.clear();
        m_TurnedSource = frame;
    }
    // Folds the angle into the range 0 up to 360, so -30 becomes 330.
    float turn = std::fmod(angle, 360.0f);
    if (turn < 0.0f)
        turn += 360.0f;
    // The modulo folds a rounded 360 back to 0. For example, 358 / 5 = 71.6 rounds to 72, which
    // becomes 0.
    const uint32_t angleStep = static_cast<uint32_t>(std::lround(turn / kAngleStep)) % 72u;
    // Scale 0.5 gives 8. A scale of 0.01 would round to 0 and is raised to 1.
    const uint32_t scaleStep = std::max(1u, static_cast<uint32_t>(std::lround(scale * kScaleSteps)));
    // The angle step (0 to 71) sits in the high 16 bits and the scale step in the low bits. A
    // scale of at most 4 gives at most 64, so the two never overlap.
    const uint32_t key = angleStep << 16 | scaleStep;
    auto found = m_TurnedFrames.find(key);
    if (found != m_TurnedFrames.end())
        return found->second.get();
    // When the cache is full it is emptied completely. Any pointer returned earlier dies with it,
    // so callers must not keep turned frames across calls.
    if (m_TurnedFrames.size() >= kMaxTurnedFrames)
        m_TurnedFrames.clear();
    // Rendered untinted and opaque around the hot spot, keeping the picture's own alpha; the blit lays the tint
    // and opacity on.
    const float turnedScale = static_cast<float>(scaleStep) / kScaleSteps;
    const CBlitXParams request(frame, 0.0f, 0.0f, static_cast<float>(angleStep) * kAngleStep, turnedScale, turnedScale,
                               CColor(255, 255, 255, 255), 0, 0.0f, 0.0f, false);
    std::unique_ptr<CFrame> turned(RenderTransformedCopy(frame, request));
    // The cache owns the rendered frame. The returned pointer stays valid until the cache is
    // cleared or its source frame changes.
    return m_TurnedFrames.emplace(key, std::move(turned)).first->second.get();
}

// ---------------------------------------------------------------------------------------------------------------

IMPLEMENT_CLASS_INFO(CParticleSystem, CObject::SGetClassInfo(), 1.0f, false, RegisterParticleSystem);

// The polygon is set explicitly as well, so a system that is built but never loaded still has the
// diamond.
CParticleSystem::CParticleSystem() {
    ConstructPropertyMembers(SGetClassInfo());
    m_EmitterPolygon.CopyFrom(DefaultDiamond());
}

namespace {

// The total number of pool slots held by all systems. AllocatePool adds to it and the destructor
// subtracts, which bounds every new pool by kMaxPooledParticles.
int64_t g_PooledParticles = 0;

} // namespace

int64_t CParticleSystem::GetPooledParticles() {
    return g_PooledParticles;
}

// Only a system that actually got a pool returns its slots to the global count.
CParticleSystem::~CParticleSystem() {
    if (m_Pool != nullptr)
        g_PooledParticles -= m_PoolSize;
    DestroyPropertyMembers(SGetClassInfo());
}

// The copy runs using another system's settings, which it reads through a raw pointer and never
// deletes. The settings object must outlive the copy.
std::unique_ptr<CParticleSystem> CParticleSystem::MakeRunningCopy(CParticleSystem* settings) {
    auto copy = std::make_unique<CParticleSystem>();
    copy->SetDefaults();
    copy->m_Settings = settings;
    return copy;
}

// Starts generation over. Particles that are already alive keep flying.
void CParticleSystem::Restart() {
    m_Elapsed = 0.0f;
    m_Budget = 0.0f;
}

void CParticleSystem::SetPosition(float x, float y) {
    m_Position = CFPoint{x, y};
}

// A running copy shares the polygon of its settings object.
const CPolygon2D& CParticleSystem::GetEmitterPolygon() const {
    return m_Settings != nullptr ? m_Settings->m_EmitterPolygon : m_EmitterPolygon;
}

// Writes into the shared settings and marks both cached outline lengths with -1, on the settings
// and on this copy. PointAlongOutline recomputes them on its next use.
void CParticleSystem::SetEmitterPolygon(const CPolygon2D& polygon) {
    CParticleSystem* settings = m_Settings != nullptr ? m_Settings : this;
    settings->m_EmitterPolygon.CopyFrom(polygon);
    settings->m_OutlineLength = settings->m_OutlineLengthSkipLast = -1.0f;
    m_OutlineLength = m_OutlineLengthSkipLast = -1.0f;
}

// Walks the whole live list, so the cost grows with the number of particles.
int32_t CParticleSystem::GetLiveCount() const {
    int32_t count = 0;
    for (const CParticle* particle = m_LiveHead; particle != nullptr; particle = particle->m_Next)
        ++count;
    return count;
}

// Sizes the pool as the peak rate times the longest life, plus one. The rate starts at 500, so it
// is never lower than that. A peak of 800 per second with a 2-second life wants 1601 slots,
// limited by kMaxPoolSize and by the room left under the global total. It is only called from
// Update, after m_Settings has been checked.
void CParticleSystem::AllocatePool() {
    const CParticleSystem& settings = *m_Settings;
    double rate = 500.0;
    for (float count : settings.m_NumberToGenerateEachSecondArray)
        if (count > rate)
            rate = count;
    double life = 0.0;
    for (const CParticleDefinition* definition : settings.m_pParticleDefinitionArray)
        if (definition != nullptr && definition->m_TimeToLive > life)
            life = definition->m_TimeToLive;
    // The rate is at least 500, so this stops only when no definition has a positive life, or when
    // a value is NaN.
    if (!(rate > 0.0) || !(life > 0.0))
        return;
    // Rates and lives come from data: the pool is bounded whatever they say.
    const double wanted = std::floor(std::min(rate * life, static_cast<double>(kMaxPoolSize))) + 1.0;
    const double room = static_cast<double>(kMaxPooledParticles - g_PooledParticles);
    const double size = std::min({wanted, static_cast<double>(kMaxPoolSize), room});
    // With every particle taken by other systems this one emits nothing until one of them ends.
    if (!(size >= 1.0))
        return;
    m_PoolSize = static_cast<int32_t>(size);
    m_Pool = std::make_unique<CParticle[]>(static_cast<size_t>(m_PoolSize));
    g_PooledParticles += m_PoolSize;
    m_FreeHead = nullptr;
    // Links the slots in reverse order so that the free list runs from slot 0 upward.
    for (int32_t i = m_PoolSize - 1; i >= 0; --i) {
        m_Pool[static_cast<size_t>(i)].m_Next = m_FreeHead;
        m_FreeHead = &m_Pool[static_cast<size_t>(i)];
    }
}

// Each step moves the trace position, adds to the emission budget, emits whole particles owed,
// then ages and moves the live ones. The trace position advances by dt over Time To Trace and
// returns to 0 once it passes 1 or becomes NaN.
void CParticleSystem::Update(float dt) {
    CPerformanceMonitorSpan span(g_UpdateMonitor);
    if (m_Settings == nullptr)
        return;
    const CParticleSystem& settings = *m_Settings;
    const float trace = settings.m_TimeToTrace == 0.0f ? 0.0001f : settings.m_TimeToTrace;
    m_TracePosition += dt / trace;
    if (!(m_TracePosition <= 1.0f))
        m_TracePosition = 0.0f;

    if (m_Enabled) {
        const float duration = settings.m_HowLongToGenerate;
        const CPropertyArray<float>& counts = settings.m_NumberToGenerateEachSecondArray;
        // With no generation period, the first key is given at once as a one-off burst. For
        // example, counts[0] = 20 sets the budget to 20 on the first step, and because m_Elapsed
        // then grows, it is not given again. In the level editor the burst repeats about every
        // second.
        if (!(duration > 0.0f)) {
            if (IsLevelEditorOpen() && m_Elapsed > 1.0f)
                m_Elapsed = 0.0f;
            if (m_Elapsed <= 0.0f && counts.GetCount() > 0)
                m_Budget = counts[0];
        }
        m_Elapsed += dt;
        if (duration > 0.0f) {
            const float t = m_Elapsed / duration;
            if (t >= 1.0f) {
                if (IsLevelEditorOpen())
                    m_Elapsed = 0.0f;
            } else {
                // The budget grows by the sampled rate times dt. A rate of 10 with dt = 0.1 adds 1
                // per step, for as long as elapsed time is below the period.
                m_Budget += dt * EvaluateCurve(counts, std::clamp(t, 0.0f, kLastFraction));
            }
        }
        // The pool is made on the first enabled step. If that fails, it is tried again on every
        // enabled step.
        if (m_Pool == nullptr)
            AllocatePool();
    }

    // Emission: the turns made, skipped ones included, are taken from the budget.
    const int32_t definitions = settings.m_pParticleDefinitionArray.GetCount();
    // Only whole particles are owed, and the loop is capped near the pool size however large the
    // budget is. A budget of 3.7 owes 3 and keeps 0.7 for later.
    const int64_t owed = m_Budget >= 1.0f
                             ? static_cast<int64_t>(std::min(std::floor(static_cast<double>(m_Budget)),
                                                             static_cast<double>(m_PoolSize) + definitions + 1.0))
                             : 0;
    int64_t turns = 0;
    int32_t skipped = 0;
    bool failed = false;
    for (int64_t i = 0; i < owed; ++i) {
        // The loop stops when no slot is free, when there are no definitions, or once as many
        // skips as definitions have happened.
        if (m_FreeHead == nullptr || definitions == 0 || skipped >= definitions)
            break;
        // The round-robin index carries over between steps. It is reset if the definitions array
        // has shrunk.
        if (m_NextDefinition >= definitions || m_NextDefinition < 0)
            m_NextDefinition = 0;
        const CParticleDefinition* definition =
            settings.m_pParticleDefinitionArray[static_cast<size_t>(m_NextDefinition)];
        // A null definition or one with no life uses up a turn without emitting.
        if (definition != nullptr && definition->m_TimeToLive > 0.0f) {
            if (!EmitParticle(m_FreeHead, m_NextDefinition)) {
                failed = true;
                break;
            }
        } else {
            ++skipped;
        }
        ++turns;
        m_NextDefinition = m_NextDefinition + 1 >= definitions ? 0 : m_NextDefinition + 1;
    }
    // The step returns here, so live particles are not aged or moved this time.
    if (failed) {
        // A particle that could not start ends the step, owing nothing.
        m_Budget = 0.0f;
        return;
    }
    // Skipped turns are paid for like emitted ones, and the fractional remainder carries over.
    m_Budget -= static_cast<float>(turns);

    // Ageing: particles whose life ran out go back to the free list.
    CParticle** link = &m_LiveHead;
    // Walking through the link that points at each particle lets a dead particle be unlinked
    // without tracking the previous one. Particles just emitted sit at the head and are aged and
    // moved in this same step.
    while (CParticle* particle = *link) {
        particle->m_Age += dt;
        // A particle with no definition is also freed. This keeps MoveParticle and DrawParticles
        // from dereferencing a null definition.
        if (particle->m_Definition == nullptr || particle->m_Age >= particle->m_Definition->m_TimeToLive) {
            *link = particle->m_Next;
            particle->m_Next = m_FreeHead;
            m_FreeHead = particle;
            continue;
        }
        MoveParticle(*particle, dt);
        link = &particle->m_Next;
    }
}

// Returns the point at a fraction of the way along the chain of consecutive points. There is no
// closing edge unless the polygon repeats its first point, as the diamond does. For the diamond,
// each edge is about 8.485 long and the total about 33.94; a fraction of 0.5 gives 16.97, which
// reaches the end of edge 1 exactly, so the point is the start of edge 2, (0, 6).
CFPoint CParticleSystem::PointAlongOutline(float fraction, bool skipLast) {
    const CPolygon2D& polygon = GetEmitterPolygon();
    const int points = static_cast<int>(polygon.GetPointCount());
    // skipLast drops the final edge. Each variant keeps its own cached length.
    const int edges = std::max(points - 1 - (skipLast ? 1 : 0), 0);
    float& cached = skipLast ? m_OutlineLengthSkipLast : m_OutlineLength;
    if (cached < 0.0f) {
        double total = 0.0;
        for (int i = 0; i < edges; ++i) {
            const CFPoint& a = polygon.GetPoint(static_cast<size_t>(i));
            const CFPoint& b = polygon.GetPoint(static_cast<size_t>(i) + 1);
            total += std::hypot(b.x - a.x, b.y - a.y);
        }
        cached = static_cast<float>(total);
    }
    const float distance = fraction * cached;
    float before = 0.0f;
    for (int i = 0; i < edges; ++i) {
        const CFPoint& a = polygon.GetPoint(static_cast<size_t>(i));
        const CFPoint& b = polygon.GetPoint(static_cast<size_t>(i) + 1);
        const float length = std::hypot(b.x - a.x, b.y - a.y);
        // Zero-length edges are passed over, and a distance that falls exactly on a join goes to
        // the next edge.
        if (length > 0.0f && before + length > distance) {
            const float along = (distance - before) / length;
            return CFPoint{a.x + (b.x - a.x) * along, a.y + (b.y - a.y) * along};
        }
        before += length;
    }
    // A fraction of 1 or more returns the end of the last counted edge. A polygon with no edges
    // gives the origin.
    return edges > 0 ? polygon.GetPoint(static_cast<size_t>(edges)) : CFPoint{};
}

// Gives the start position relative to m_Position, according to Emit From. Emitting from the
// system position, or any unknown mode, gives no offset.
CFPoint CParticleSystem::StartOffset(const CParticleSystem& settings) {
    switch (settings.m_EmitFrom) {
    case kInsidePolygon: {
        const CPolygon2D& polygon = GetEmitterPolygon();
        if (polygon.GetPointCount() == 0)
            return CFPoint{};
        float left = polygon.GetPoint(0).x, right = left, top = polygon.GetPoint(0).y, bottom = top;
        for (size_t i = 1; i < polygon.GetPointCount(); ++i) {
            const CFPoint& point = polygon.GetPoint(i);
            left = std::min(left, point.x);
            right = std::max(right, point.x);
            top = std::min(top, point.y);
            bottom = std::max(bottom, point.y);
        }
        // Rounding the bounds inward keeps the integer samples inside the box. A box narrower than
        // a pixel gives x1 below x0, which the max below turns into a single value.
        const int32_t x0 = ClampToInt(std::ceil(left)), x1 = ClampToInt(std::floor(right));
        const int32_t y0 = ClampToInt(std::ceil(top)), y1 = ClampToInt(std::floor(bottom));
        CFPoint point;
        // If no sample lands inside within kMaxInsideTries tries, the last point tried is used
        // even though it lies outside.
        for (int tries = 0; tries < kMaxInsideTries; ++tries) {
            point = CFPoint{static_cast<float>(g_MiscRandom.GetIntRange(x0, std::max(x0, x1))),
                            static_cast<float>(g_MiscRandom.GetIntRange(y0, std::max(y0, y1)))};
            if (polygon.ContainsPoint(point.x, point.y))
                break;
        }
        return point;
    }
    case kEdgeOfPolygon:
        return PointAlongOutline(g_MiscRandom.GetFloatRange(0.0f, 1.0f), false);
    case kTracingEdge:
        return PointAlongOutline(m_TracePosition, false);
    case kTracingEdgeSkipLast:
        return PointAlongOutline(m_TracePosition, true);
    default:
        return CFPoint{};
    }
}

// Moves the current free head onto the live list and starts it. It fails on any other pointer, a
// missing settings object, or a bad or null definition, and Update then drops the rest of the
// budget.
bool CParticleSystem::EmitParticle(CParticle* particle, int32_t definitionIndex) {
    if (m_Settings == nullptr || particle == nullptr || particle != m_FreeHead)
        return false;
    const CParticleSystem& settings = *m_Settings;
    if (definitionIndex < 0 || definitionIndex >= settings.m_pParticleDefinitionArray.GetCount())
        return false;
    CParticleDefinition* definition = settings.m_pParticleDefinitionArray[static_cast<size_t>(definitionIndex)];
    if (definition == nullptr)
        return false;
    particle->m_Age = 0.0f;
    particle->m_LifeFraction = 0.0f;
    particle->m_System = this;
    particle->m_Definition = definition;
    particle->m_Frame = definition->GetParticleFrame();
    m_FreeHead = particle->m_Next;
    particle->m_Next = m_LiveHead;
    m_LiveHead = particle;

    const CFPoint offset = StartOffset(settings);
    particle->m_Position = CFPoint{m_Position.x + offset.x, m_Position.y + offset.y};
    const float low = std::min(settings.m_AngleRangeMinimum, settings.m_AngleRangeMaximum);
    const float high = std::max(settings.m_AngleRangeMinimum, settings.m_AngleRangeMaximum);
    // Reversed minimum and maximum values are swapped, so either order gives the same range before
    // the offset is added.
    const float angle = g_MiscRandom.GetFloatRange(low, high) + settings.m_EmitterAngleOffset;
    float speed = settings.m_Speed;
    // The range is a percent, so 25 scales the speed by a random factor from 0.75 to 1.25.
    if (settings.m_SpeedRange != 0.0f)
        speed *= 1.0f + g_MiscRandom.GetFloatRange(-settings.m_SpeedRange, settings.m_SpeedRange) / 100.0f;
    // Subtracting 90 makes angle 0 aim toward negative y and 90 toward positive x. For example, 0
    // gives the velocity (0, -speed).
    const float r = (angle - 90.0f) * kRadiansPerDegree;
    particle->m_Velocity = CFPoint{std::cos(r) * speed + settings.m_GenerateVelocityOffset.x,
                                   std::sin(r) * speed + settings.m_GenerateVelocityOffset.y};
    if (definition->m_InitialDirection == CParticleDefinition::kFaceRandomDirection)
        particle->m_Angle = static_cast<float>(g_MiscRandom.GetIntRange(0, 359));
    else
        particle->m_Angle = std::atan2(particle->m_Velocity.x, -particle->m_Velocity.y) * kDegreesPerRadian;
    return true;
}

// The speed curve scales the step without changing the stored velocity. Gravity is added after the
// move, so it takes effect from the next step. The definition must be non-null, which Update
// checks before calling.
void CParticleSystem::MoveParticle(CParticle& particle, float dt) {
    const CParticleDefinition& definition = *particle.m_Definition;
    const float life = definition.m_TimeToLive;
    // The clamped fraction is stored so that DrawParticles samples the curves at the same point in
    // life.
    const float t = life > 0.0f ? std::clamp(particle.m_Age / life, 0.0f, kLastFraction) : kLastFraction;
    particle.m_LifeFraction = t;
    const float multiplier = EvaluateCurve(definition.m_SpeedScaleArray, t);
    particle.m_Position.x += particle.m_Velocity.x * multiplier * dt;
    particle.m_Position.y += particle.m_Velocity.y * multiplier * dt;
    particle.m_Velocity.y += definition.m_Gravity * dt;
    const float g = EvaluateCurve(definition.m_AngleArray, t);
    switch (definition.m_DirectionOverTime) {
    case CParticleDefinition::kAbsoluteAngle:
        particle.m_Angle = g;
        break;
    case CParticleDefinition::kAddRelativeAngle:
        // Here the angle curve gives degrees per second.
        particle.m_Angle += g * dt;
        break;
    default:
        // Faces the moving direction, with the curve value added as an offset.
        particle.m_Angle = g + std::atan2(particle.m_Velocity.x, -particle.m_Velocity.y) * kDegreesPerRadian;
        break;
    }
    // Re-aims the velocity along the new angle while keeping its speed. In the
    // face-moving-direction mode with a curve of 0, it stays the same.
    if (definition.m_ChangeMoveDirectionWithAngle) {
        const float speed = std::hypot(particle.m_Velocity.x, particle.m_Velocity.y);
        const float r = (particle.m_Angle - 90.0f) * kRadiansPerDegree;
        particle.m_Velocity = CFPoint{std::cos(r) * speed, std::sin(r) * speed};
    }
}

// Draws each live particle with its curve colour, alpha and scale. Particles that are invisible,
// zero-sized or missing a frame are skipped.
void CParticleSystem::DrawParticles(CFrameInterface* frame) {
    CPerformanceMonitorSpan span(g_DrawMonitor);
    if (m_Settings == nullptr || frame == nullptr)
        return;
    // Each definition's intense flag is refreshed before m_Intense is read below.
    for (CParticleDefinition* definition : m_Settings->m_pParticleDefinitionArray)
        if (definition != nullptr)
            definition->RefreshIntense();
    // Particles are many and small: they take the fast, unfiltered path of the transformed blit.
    const bool filtering[2] = {ImageFiltering[0], ImageFiltering[1]};
    ImageFiltering[0] = ImageFiltering[1] = false;
    // One request serves every particle. Each field it uses is set again for each particle in both
    // branches.
    CBlitXParams request;
    for (CParticle* particle = m_LiveHead; particle != nullptr; particle = particle->m_Next) {
        const CParticleDefinition& definition = *particle->m_Definition;
        const float t = particle->m_LifeFraction;
        const float alpha =
            definition.m_AlphaArray.GetCount() == 0 ? 255.0f : EvaluateCurve(definition.m_AlphaArray, t);
        if (!(alpha > 0.0f))
            continue;
        const float scale = EvaluateCurve(definition.m_ScaleArray, t);
        if (!(scale > 0.0f) || particle->m_Frame == nullptr)
            continue;
        CColor colour = EvaluateColorCurve(definition.m_ColorArray, t);
        colour.SetRGBA(colour.m_Red, colour.m_Green, colour.m_Blue,
                       static_cast<uint8_t>(std::clamp(std::lround(alpha), 0L, 255L)));
        request.m_Color = colour;
        // Intense definitions draw additively, and normal ones draw with no flags.
        request.m_Flags = definition.m_Intense ? kRenderAdditive : 0u;
        // A null turned frame falls back to the transformed blit, using the exact position, angle
        // and scale.
        if (CFrame* turned = particle->m_Definition->GetTurnedFrame(particle->m_Frame, particle->m_Angle, scale)) {
            // The fast path: the frame turned and scaled beforehand, laid at the nearest whole pixel.
            request.m_Frame = turned;
            request.m_X = std::round(particle->m_Position.x);
            request.m_Y = std::round(particle->m_Position.y);
            request.m_Angle = 0.0f;
            request.m_ScaleX = request.m_ScaleY = 1.0f;
        } else {
            request.m_Frame = particle->m_Frame;
            request.m_X = particle->m_Position.x;
            request.m_Y = particle->m_Position.y;
            request.m_Angle = particle->m_Angle;
            request.m_ScaleX = request.m_ScaleY = scale;
        }
        frame->BlitTo(&request);
    }
    ImageFiltering[0] = filtering[0];
    ImageFiltering[1] = filtering[1];
}

// In the level editor, a faint emitter marker is drawn over the particles.
void CParticleSystem::Draw(CFrameInterface* frame) {
    DrawParticles(frame);
    if (IsLevelEditorOpen())
        DrawEmitterIndicator(frame, 64);
}

// The polygon modes outline the emitter polygon at the system position. Emitting from the system
// position draws a 48-pixel cross there. Any other mode draws nothing.
void CParticleSystem::DrawEmitterIndicator(CFrameInterface* frame, uint8_t alpha) {
    if (frame == nullptr)
        return;
    // A running copy takes the mode from its settings object.
    const int32_t mode = m_Settings != nullptr ? m_Settings->m_EmitFrom : m_EmitFrom;
    const CColor blue(0, 0, 255, alpha);
    if (mode >= kInsidePolygon && mode <= kTracingEdgeSkipLast) {
        GetEmitterPolygon().Draw(frame, m_Position.x, m_Position.y, blue);
    } else if (mode == kSystemPosition) {
        const int32_t x = ClampToInt(std::lround(m_Position.x)), y = ClampToInt(std::lround(m_Position.y));
        frame->FillRectCoords(x - 24, y - 4, x + 24, y + 4, blue);
        frame->FillRectCoords(x - 4, y - 24, x + 4, y + 24, blue);
    }
}

// ---------------------------------------------------------------------------------------------------------------

CParticleSystemArray::CParticleSystemArray() = default;

// The array is built and declared only on the first call. C++ runs the initialising lambda of a
// function-local static only once.
CParticleSystemArray& GetParticleSystemArray() {
    static CParticleSystemArray* s_List = [] {
        static CParticleSystemArray list;
        list.Declare("ParticleSystem", "Resources", 0);
        return &list;
    }();
    return *s_List;
}
