// The small effects that the whole game spawns on the playfield: one-shot effect sprites, spark bursts from
// particle generators, and the full-screen flash of the nuclear beam.
#include "game/play/Playfield.h"

#include "engine/app/Audio.h"
#include "engine/frames/ColorProperty.h"
#include "engine/frames/Sequence.h"
#include "engine/frames/SequenceList.h"
#include "engine/object/CharArray.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/JString.h"
#include "engine/object/Property.h"
#include "engine/object/Random.h"
#include "game/play/EffectSpriteAI.h"
#include "game/play/LayeredSprite.h"
#include "game/play/PowerUpBase.h"
#include "game/scenery/ParticleGeneratorInfo.h"

#include <algorithm>
#include <cmath>

namespace {

// Spark bursts thin out above this many live effects and stop at twice as many.
constexpr int kEffectThinningStart = 1000;
// A cone this wide (just under a full turn) sends every particle straight out from the centre.
constexpr float kRadialCone = 6.265732f;

// Sequence indices looked up once by name; -1 when the list has no such item.
class CSequenceIndexCache {
public:
    // Keeps the pointer rather than a copy of the text, so the name must stay valid until the
    // first Get.
    explicit CSequenceIndexCache(const char* name) : m_Name(name) {}
    // The first call looks the name up and remembers the answer, including -1. Later calls return
    // it without searching, so a sequence added to the list after first use is never found through
    // this cache.
    int Get() {
        if (!m_Known) {
            m_Index = GetSequenceList().Find(m_Name);
            m_Known = true;
        }
        return m_Index;
    }

private:
    const char* m_Name;
    int m_Index = -1;
    bool m_Known = false;
};

// EmitSparks compares these against each particle type's sequence index. Each one is looked up at
// its first comparison, not at start-up.
CSequenceIndexCache g_UnderwaterBlueSmall("UnderwaterBlueSmall");
CSequenceIndexCache g_UnderwaterBlueParticle("UnderwaterBlueParticle");

// Found once and kept; while the list has no such definition the name is looked for again at the next use.
CPowerUpBase* GetNuclearBeamDefinition() {
    static int s_Index = -1;
    if (s_Index < 0)
        s_Index = GetPowerUpTypeArray().Find("Nuclear Beam");
    if (s_Index < 0)
        return nullptr;
    return GetPowerUpTypeArray().GetAt(s_Index);
}

// The value of one property of an object as text; empty when the class has no such property.
CJString GetPropertyText(CObject* object, const char* name) {
    // Goes through the class's property table and the property's own text formatting, so any
    // property type can be read. GetNuclearFlashSeconds reads the empty result as 0.
    CJString text;
    if (CProperty* property = object->GetClassInfo()->FindProperty(name))
        property->FormatValue(object, text);
    return text;
}

} // namespace

// Returns how many sparks one burst may add, given the generator's particle count and the effects
// already alive. Up to 1000 live effects the count is only capped by the room left below 2000:
// with 900 live, 50 stays 50. Above 1000 the count is scaled down in a straight line and rounded:
// with 1500 live, 50 becomes 25, and with 2000 live it becomes 0. Above 2000 the result is
// negative, clamped to -1, and callers treat that as "spawn none".
int ComputeSparkCount(uint32_t particles, int liveEffects) {
    // "Particles" comes from data: one burst never takes the live effects past the count at which bursts stop.
    const int64_t room = 2 * int64_t{kEffectThinningStart} - liveEffects;
    if (liveEffects <= kEffectThinningStart)
        return static_cast<int>(std::min<int64_t>(particles, room));
    const float kept = 1.0f - static_cast<float>(liveEffects - kEffectThinningStart) / kEffectThinningStart;
    const int64_t thinned = std::lround(static_cast<double>(particles) * kept);
    return static_cast<int>(std::max<int64_t>(std::min(thinned, room), -1));
}

// Spreads count picks over the types by walking the cumulative weight share at the evenly spaced
// points i/count. Each type is chosen about in proportion to its weight, in type order, with no
// randomness. Example with weights 1 and 3 (total 4) and count 4: type 0 covers up to 0.25. Target
// 0.25 picks type 0; targets 0.5, 0.75 and 1.0 pick type 1, giving 0,1,1,1. The !(total > 0) test
// also rejects a NaN total.
void PickStratifiedTypes(const CParticleTypesList& types, int count, std::vector<int>& out) {
    out.clear();
    const float total = types.GetTotalWeight();
    if (types.GetCount() == 0 || count <= 0 || !(total > 0.0f))
        return;
    size_t type = 0;
    double cumulative = types.GetAt(0).m_Weight / total;
    for (int i = 1; i <= count; ++i) {
        const double target = static_cast<double>(i) / count;
        // The 1e-6 slack keeps float rounding from passing over a type whose sum lands just under
        // the target. The bound keeps the last type when the sums fall short of 1.
        while (cumulative < target - 1e-6 && type + 1 < types.GetCount()) {
            ++type;
            cumulative += types.GetAt(type).m_Weight / total;
        }
        out.push_back(static_cast<int>(type));
    }
}

// Scales the remaining time against the definition's flash time onto 0..255 and rounds. Remaining
// 0.5 of 2 seconds gives 63.75, which becomes 64. A remaining time above the flash time clamps to
// 255. The !(x > 0) tests send NaN to 0 as well.
int ComputeNuclearFlashAlpha(float remaining, float secondsToFlash) {
    // A definition without a flash time has no flash, rather than a division by zero.
    if (!(secondsToFlash > 0.0f) || !(remaining > 0.0f))
        return 0;
    const long alpha = std::lround(remaining / secondsToFlash * 255.0f);
    return static_cast<int>(std::clamp(alpha, 0L, 255L));
}

// Creates one effect sprite at a position and returns it after appending it to a list. Each
// optional pointer argument left null keeps the sprite's own value.
CLayeredSprite* CPlayfield::SpawnEffectSprite(CSequence* sequence, const CFPoint& position, CSpriteList* list,
                                              const CFPoint* velocity, const CFPoint* acceleration, float speed,
                                              const CColor* tint, float tailFraction, float rotation, float scaleX,
                                              float scaleY) {
    auto* sprite = new CLayeredSprite;
    {
        // No list holds the sprite yet: a pass over the lists that spawned it need not look again.
        CUnlistedSpriteSetup setup;
        sprite->SetPosition(position.x, position.y);
        // An acceleration also sets friction to 0.95.
        if (velocity)
            sprite->m_Velocity = *velocity;
        if (acceleration) {
            sprite->m_Acceleration = *acceleration;
            sprite->m_Friction = 0.95f;
        }
        sprite->AddLayer(sequence);
        sprite->m_Rotation = rotation;
        // Cleared after the rotation and again after the scale, so no shape cached between the two
        // changes survives.
        sprite->ClearPolygonCache();
        sprite->m_ScaleX = scaleX;
        sprite->m_ScaleY = scaleY;
        sprite->ClearPolygonCache();
        // Only a sequence that names a blit type replaces the sprite's own.
        if (sequence)
            if (CBlitType* type = sequence->GetBlitType())
                sprite->m_BlitType = type;
        // A speed of 0 attaches no effect AI. Otherwise the speed is scaled by the sequence's
        // frame rate over 60: a 30 fps sequence at speed 1 gives 0.5. Without a sequence the
        // factor is 1.
        if (speed != 0.0f) {
            const float rate = sequence ? sequence->GetEffectiveFramesPerSecond() / 60.0f : 1.0f;
            sprite->AddAI(new CEffectSpriteAI(speed * rate, tailFraction));
        }
        if (tint)
            sprite->m_Tint = *tint;
    }
    (list ? list : &m_LayerLists[kForegroundLayer])->Append(sprite);
    return sprite;
}

// Starts the effect at the sprite's position as it is now, with no velocity or acceleration, at
// speed 1, in the foreground layer list.
CLayeredSprite* CPlayfield::SpawnEffectAtSprite(CSprite* sprite, CSequence* sequence, float rotation, float scaleX,
                                                float scaleY) {
    return SpawnEffectSprite(sequence, sprite->m_Position, nullptr, nullptr, nullptr, 1.0f, nullptr, 0.0f, rotation,
                             scaleX, scaleY);
}

// Spawns one burst from a generator and returns how many sparks were created. It returns 0 for no
// generator, an empty type list, or a load too high for ComputeSparkCount. Types come from the
// caller or, failing that, from the generator. Mode 0 scatters sparks over a ±range rectangle,
// mode 1 over a disc of radius rangeX, and any other mode puts them all on the position.
int CPlayfield::EmitSparks(const CFPoint& position, int mode, float rangeX, float rangeY, float direction,
                           CParticleGeneratorInfo* generator, const CColor* tint, const CParticleTypesList* types,
                           CSpriteList* list, float scaleX, float scaleY) {
    if (!generator)
        return 0;
    if (!types)
        types = &generator->m_ParticleTypes;
    if (types->GetCount() == 0)
        return 0;
    // The generator's velocity is spread over 60 steps and multiplied by the mean scale: velocity
    // 120 at scale 1,1 gives 2 per step, then each spark multiplies it by 0.75 to 1.25.
    const float baseSpeed = generator->m_Velocity / 60.0f * (scaleX + scaleY) / 2.0f;
    const int count = ComputeSparkCount(generator->m_Particles, CEffectSpriteAI::GetLiveCount());
    if (count <= 0)
        return 0;
    // Reused between calls. PickStratifiedTypes empties it first.
    static std::vector<int> s_Picks;
    PickStratifiedTypes(*types, count, s_Picks);
    const float cone = generator->m_ConeAngle;
    int spawned = 0;
    for (int pick : s_Picks) {
        const CParticleTypeEntry& type = types->GetAt(static_cast<size_t>(pick));
        CSequence* sequence = type.m_Sequence;
        // An entry's own sequence comes first, then its index into the global sequence list. An
        // entry with neither is skipped and not counted.
        if (!sequence && type.m_SequenceIndex >= 0)
            sequence = GetSequenceList().GetAt(type.m_SequenceIndex);
        if (!sequence)
            continue;
        // Never 0, so every spark gets an effect AI.
        const float animationSpeed = g_MiscRandom.GetFloatRange(0.75f, 1.25f);
        CFPoint at = position;
        if (mode == 0) {
            at.x += g_MiscRandom.GetFloatRange(-rangeX, rangeX);
            at.y += g_MiscRandom.GetFloatRange(-rangeY, rangeY);
        } else if (mode == 1) {
            CFPoint offset{g_MiscRandom.GetFloatRange(0.0f, rangeX), 0.0f};
            // The radius is uniform in [0, rangeX] and the angle covers a full turn, so sparks lie
            // denser towards the centre.
            offset.Rotate(g_MiscRandom.GetFloatRange(0.0f, 6.2831855f));
            at.x += offset.x;
            at.y += offset.y;
        }
        CFPoint velocity;
        if (baseSpeed > 0.0f) {
            const float speed = baseSpeed * g_MiscRandom.GetFloatRange(0.75f, 1.25f);
            // Each spark flies straight away from the centre. One that starts exactly on the
            // centre (any mode other than 0 or 1, or a zero offset) keeps the velocity it was
            // declared with.
            if (cone >= kRadialCone) {
                CFPoint out{at.x - position.x, at.y - position.y};
                const float length = std::sqrt(out.x * out.x + out.y * out.y);
                if (length > 0.0f)
                    velocity = CFPoint{out.x / length * speed, out.y / length * speed};
            } else {
                // Otherwise the direction is turned by a uniform amount within ±cone/2.
                velocity = CFPoint{speed, 0.0f};
                velocity.Rotate(direction + g_MiscRandom.GetFloatRange(0.0f, cone) - cone / 2.0f);
            }
        }
        CFPoint acceleration;
        const int index = type.m_SequenceIndex;
        // The index >= 0 test keeps a missing sequence (cached -1) from matching types that have
        // no index (-1).
        if (index >= 0 && index == g_UnderwaterBlueSmall.Get())
            acceleration = CFPoint{0.0f, -0.04f};
        else if (index >= 0 && index == g_UnderwaterBlueParticle.Get())
            acceleration = CFPoint{0.0f, -0.066f};
        // Acceleration is always passed, so every spark also gets friction 0.95.
        SpawnEffectSprite(sequence, at, list, &velocity, &acceleration, animationSpeed, tint,
                          generator->m_FadeOutFraction, 0.0f, scaleX, scaleY);
        ++spawned;
    }
    return spawned;
}

// Without sound, sparks fill a disc of the given radius around the sprite. With sound, the centre
// moves by radius against direction (offset (-radius, 0) turned by direction) and the radius
// becomes 0, so every spark starts from that one point.
void CPlayfield::SpawnSparks(CSprite* sprite, float radius, bool withSound, float direction,
                             CParticleGeneratorInfo* generator) {
    CFPoint centre = sprite->m_Position;
    if (withSound) {
        // Looked up once, at the first call with sound. Whatever Find returned is kept for every
        // later call.
        static const int s_Sound = GetAudioArray().Find("Default Spark.wav");
        PlayGameSound(s_Sound);
        CFPoint offset{-radius, 0.0f};
        offset.Rotate(direction);
        centre.x += offset.x;
        centre.y += offset.y;
        radius = 0.0f;
    }
    EmitSparks(centre, 1, radius, 0.0f, direction, generator, nullptr, nullptr, nullptr, 1.0f, 1.0f);
}

void CPlayfield::SpawnParticlesAtSprite(CSprite* sprite, CParticleGeneratorInfo* generator, const CColor* tint,
                                        const CParticleTypesList* types, float scaleX, float scaleY) {
    // A fixed ±19.75 by ±11 rectangle around the sprite, direction 0, into the foreground layer
    // list.
    EmitSparks(sprite->m_Position, 0, 19.75f, 11.0f, 0.0f, generator, tint, types, nullptr, scaleX, scaleY);
}

void CPlayfield::EmitSparksAt(const CFPoint& position, float rangeX, float rangeY, float direction,
                              CParticleGeneratorInfo* generator, CSpriteList* list) {
    EmitSparks(position, 0, rangeX, rangeY, direction, generator, nullptr, nullptr, list, 1.0f, 1.0f);
}

// Returns -1 when no definition is found and 0 when the property is missing or its text is empty.
// Otherwise it returns the property's text parsed as a number.
float CPlayfield::GetNuclearFlashSeconds() {
    CPowerUpBase* definition = GetNuclearBeamDefinition();
    if (!definition)
        return -1.0f;
    CJString text = GetPropertyText(definition, "Seconds To Flash Beam");
    return text.IsEmpty() ? 0.0f : ParseFloatText(text.GetText());
}

// A missing property, or one that is not a colour property, gives the default white. Alpha is
// forced to 255, since the fading comes from GetNuclearFlashAlpha.
bool CPlayfield::GetNuclearFlashColor(CColor& colour) {
    CPowerUpBase* definition = GetNuclearBeamDefinition();
    if (!definition)
        return false;
    const auto* property = dynamic_cast<const CColorProperty*>(definition->GetClassInfo()->FindProperty("Flash Color"));
    const CColor flash = property ? property->Member<CColor>(definition) : GetDefaultWhiteColor();
    colour.SetRGBA(flash.m_Red, flash.m_Green, flash.m_Blue, 255);
    return true;
}

void CPlayfield::StartNuclearFlash() {
    const float seconds = GetNuclearFlashSeconds();
    // With no definition (-1) the flash time is left as it was.
    if (seconds >= 0.0f)
        m_NuclearFlashTime = seconds;
}

// Looks the definition up and parses its property text on every call. A flash time of 1 against 2
// seconds gives 127.5, which rounds to 128.
int CPlayfield::GetNuclearFlashAlpha() const {
    return ComputeNuclearFlashAlpha(m_NuclearFlashTime, GetNuclearFlashSeconds());
}
