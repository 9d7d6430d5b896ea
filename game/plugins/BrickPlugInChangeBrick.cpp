// The brick change plug-ins, the neighbour waves and the swap of a brick for one of another style.
#include "game/plugins/BrickPlugInChangeBrick.h"

#include "engine/app/Audio.h"
#include "engine/frames/Frame.h"
#include "engine/frames/ProxyFrame.h"
#include "engine/frames/Sequence.h"
#include "engine/frames/SequenceList.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/Diagnostics.h"
#include "engine/object/ListProperty.h"
#include "engine/object/MathTables.h"
#include "engine/object/NumericProperties.h"
#include "game/bricks/BrickBase.h"
#include "game/bricks/BrickBasicDestructible.h"
#include "game/bricks/BrickListProperties.h"
#include "game/bricks/BrickStyleSheet.h"
#include "game/play/LayeredSprite.h"
#include "game/play/Playfield.h"
#include "game/play/Sprite.h"
#include "game/play/SpriteList.h"

#include <cmath>

namespace {

// The default of the change-sound properties, which SoundProperty passes to every list property it
// makes.
constexpr const char* kChangeSound = "Brick Change.wav";
// The default particle generator for both change plug-ins.
constexpr const char* kChangeParticles = "Effects/Particle Generators/Bricks/Brick Change Type";
// The delay and reach of each ring of a neighbour wave.
constexpr float kWaveDelay = 0.1f;
// The reach is applied to the brick's bounding size. For example, a 40x20 brick gives wave radii
// of 52 and 26.
constexpr float kWaveReach = 1.3f;

// Takes the three values that PROPERTY_MEMBER expands to. The member holds an index into the brick
// style sheet array.
CListProperty* StyleProperty(const char* name, size_t offset, size_t size, size_t ignored) {
    return new CListProperty(name, offset, size, ignored, &GetBrickStyleSheetArray());
}

CListProperty* SoundProperty(const char* name, size_t offset, size_t size, size_t ignored) {
    return new CListProperty(name, offset, size, ignored, &GetAudioArray(), kPropertyNormal, kChangeSound);
}

// Effects are indexes into the sequence list. SequenceAt treats 0 and below as no effect.
CListProperty* EffectProperty(const char* name, size_t offset, size_t size, size_t ignored) {
    return new CListProperty(name, offset, size, ignored, &GetSequenceList(), kPropertyNormal, "!None");
}

// The three kPropertyHidden members are the run state that Start, Update and QueryFreezeBrick work
// on. The visible members configure the change.
void RegisterChangeBrick() {
    using C = CBrickPlugInChangeBrick;
    CClassInfo* info = C::SGetClassInfo();
    info->SetCategory("Script");
    info->SetDescription("Change this bricks, and possibly its neighbors, to a new style/type of brick");
    info->AddProperty(new CFloatProperty("Delay Before Change", "second", PROPERTY_MEMBER(C, m_DelayBeforeChange),
                                         kPropertyNormal, 0.0f, nullptr, 0.0f, 0.0f, 0.0));
    info->AddProperty(new CFloatProperty("Seconds Remaining Before Change", "", PROPERTY_MEMBER(C, m_SecondsRemaining),
                                         kPropertyHidden, 0.0f, nullptr, 0.0f, 0.0f, 0.0));
    info->AddProperty(new CBoolProperty("It Is Time ToChange ASAP", PROPERTY_MEMBER(C, m_ChangeAsap), kPropertyHidden,
                                        false, nullptr));
    info->AddProperty(new CBoolProperty("Delete Self When Done", PROPERTY_MEMBER(C, m_DeleteSelfWhenDone),
                                        kPropertyHidden, false, nullptr));
    info->AddProperty(new CBoolProperty("Also Change Similar Neighbors",
                                        PROPERTY_MEMBER(C, m_AlsoChangeSimilarNeighbors), kPropertyNormal, false,
                                        nullptr));
    info->AddProperty(StyleProperty("Change To Brick Style", PROPERTY_MEMBER(C, m_ChangeToStyle)));
    info->AddProperty(SoundProperty("Effects/Change Sound", PROPERTY_MEMBER(C, m_ChangeSound)));
    info->AddProperty(new CParticleGeneratorListProperty(
        "Effects/Change Particle Generator", PROPERTY_MEMBER(C, m_ChangeParticleGenerator), kChangeParticles));
    info->AddProperty(EffectProperty("Effects/Change Effect", PROPERTY_MEMBER(C, m_ChangeEffect)));
}

// A "from" style of 0 lets ChangeBricksAround change bricks of any style.
void RegisterChangeNeighbors() {
    using C = CBrickPlugInChangeNeighborsWhenDestroyed;
    CClassInfo* info = C::SGetClassInfo();
    info->SetCategory("Script");
    info->AddProperty(StyleProperty("Change To Brick Style", PROPERTY_MEMBER(C, m_ChangeToStyle)));
    info->AddProperty(StyleProperty("Change From Brick Style", PROPERTY_MEMBER(C, m_ChangeFromStyle)));
    info->GetLastProperty()->SetDescription("A value of !none means to allow any name to change regardless of style");
    info->AddProperty(SoundProperty("Effects/Change Sound", PROPERTY_MEMBER(C, m_ChangeSound)));
    info->AddProperty(new CParticleGeneratorListProperty(
        "Effects/Change Particle Generator", PROPERTY_MEMBER(C, m_ChangeParticleGenerator), kChangeParticles));
    info->AddProperty(EffectProperty("Effects/Change Effect", PROPERTY_MEMBER(C, m_ChangeEffect)));
}

// The update count is in steps of 1/60 second; CreateChangeSelfAfterDelay converts seconds at 60
// per second.
void RegisterChangeSelf() {
    using C = CBrickPlugInChangeSelfAfterDelay;
    CClassInfo* info = C::SGetClassInfo();
    info->SetCategory("Internal");
    info->SetSelectable(false);
    info->SetDescription("This plug-in is automatically added to a bricks during game play when a Change Area brick "
                         "is destroyed.  It is not design to be manually applied to brick in the level editor.");
    info->AddProperty(new CUintProperty("Updates Until Change", "60ths of a second",
                                        PROPERTY_MEMBER(C, m_UpdatesUntilChange), kPropertyNormal, 10, nullptr, 0, 0));
    info->AddProperty(StyleProperty("Change To Brick Style", PROPERTY_MEMBER(C, m_ChangeToStyle)));
}

// "About To Change Due To Neighbors Change", carried by bricks as a dynamic value.
CBoolProperty* AboutToChangeProperty() {
    // The property is created once, on the first call, and registered as a dynamic value on
    // CBrickBase, so any brick can carry it.
    static CBoolProperty* s_Property = [] {
        auto* property = new CBoolProperty("About To Change Due To Neighbors Change", 0, sizeof(bool), 0,
                                           kPropertyNormal, false, nullptr);
        property->RegisterOn(CBrickBase::SGetClassInfo(), 0);
        return property;
    }();
    return s_Property;
}

// Creating it at start-up means it is registered before any brick is asked for it.
const CStartupCall s_RegisterAboutToChange([](CStartupCall*) { AboutToChangeProperty(); });

// Indexes of 0 or below, and indexes past the end, give null. StyleAt below follows the same rule.
CSequence* SequenceAt(int32_t index) {
    CSequenceList& list = GetSequenceList();
    return index > 0 && index < list.GetCount() ? list.GetAt(index) : nullptr;
}

CBrickStyleSheet* StyleAt(int32_t index) {
    CBrickStyleSheetArray& list = GetBrickStyleSheetArray();
    return index > 0 && index < list.GetCount() ? list.GetAt(index) : nullptr;
}

} // namespace

IMPLEMENT_CLASS_INFO(CBrickPlugInChangeBrick, CBrickPlugIn::SGetClassInfo(), 0.0f, false, RegisterChangeBrick);
IMPLEMENT_CLASS_INFO(CBrickPlugInChangeNeighborsWhenDestroyed, CBrickPlugIn::SGetClassInfo(), 0.0f, false,
                     RegisterChangeNeighbors);
IMPLEMENT_CLASS_INFO(CBrickPlugInChangeSelfAfterDelay, CBrickPlugIn::SGetClassInfo(), 0.0f, false, RegisterChangeSelf);

bool IsAboutToChange(CBrickBase* brick) {
    if (brick == nullptr)
        return false;
    // A brick that has never been marked has no value and counts as not about to change.
    const void* value = brick->FindDynamicValue(AboutToChangeProperty());
    return value != nullptr && *static_cast<const bool*>(value);
}

void SetAboutToChange(CBrickBase* brick, bool value) {
    if (brick == nullptr)
        return;
    // Clearing removes the value instead of storing false, so unmarked bricks carry nothing.
    if (!value) {
        brick->RemoveDynamicValue(AboutToChangeProperty());
        return;
    }
    *static_cast<bool*>(brick->GetOrCreateDynamicValue(AboutToChangeProperty())) = true;
}

// ---------------------------------------------------------------------------------------------------------------

CBrickPlugInChangeSelfAfterDelay* CreateChangeSelfAfterDelay(float seconds, int32_t style) {
    auto* plugIn = new CBrickPlugInChangeSelfAfterDelay;
    plugIn->SetDefaults();
    // For example, 0.5 s gives 30 updates and 0.26 s gives 15.6, rounded to 16. Zero, negative or
    // NaN input gives 0, so the change happens at the first QueryFreezeBrick. The cap of 4.0e9
    // keeps the cast below the uint32_t maximum.
    const float updates = std::round(seconds * 60.0f);
    plugIn->m_UpdatesUntilChange = updates > 0.0f ? static_cast<uint32_t>(std::fmin(updates, 4.0e9f)) : 0;
    plugIn->m_ChangeToStyle = style;
    return plugIn;
}

CBrickPlugInChangeBrick* CreateChangeBrickPlugIn(float delay, int32_t style, bool deleteSelf, bool similar,
                                                 int32_t sound, int32_t particles, int32_t effect) {
    auto* plugIn = new CBrickPlugInChangeBrick;
    plugIn->SetDefaults();
    plugIn->m_DelayBeforeChange = delay;
    plugIn->m_ChangeToStyle = style;
    plugIn->m_DeleteSelfWhenDone = deleteSelf;
    plugIn->m_AlsoChangeSimilarNeighbors = similar;
    plugIn->m_ChangeSound = sound;
    plugIn->m_ChangeParticleGenerator = particles;
    plugIn->m_ChangeEffect = effect;
    return plugIn;
}

void ChangeBricksAround(CBrickBase* brick, int32_t from, float radiusX, float radiusY, float delay, int32_t to,
                        bool deleteSelf, bool similar, int32_t sound, int32_t particles, int32_t effect, float angle) {
    CPlayfield* playfield = GetPlayfield();
    CSprite* own = brick != nullptr ? brick->GetSprite() : nullptr;
    // A zero vertical radius is rejected because it is the divisor in the ellipse test below.
    if (playfield == nullptr || own == nullptr || !(radiusY != 0.0f))
        return;
    const CFPoint centre = own->m_Position;
    float sine = 0.0f;
    float cosine = 1.0f;
    FastSinCos(-angle, sine, cosine);
    CSpriteList& bricks = playfield->GetBricks();
    for (size_t i = 0; i < bricks.GetCount(); ++i) {
        CSprite* sprite = bricks.GetAt(i);
        CBrickBase* other = GetBrickOfSprite(sprite);
        if (other == nullptr || other == brick || other->IsDead())
            continue;
        const float dx = sprite->m_Position.x - centre.x;
        const float dy = sprite->m_Position.y - centre.y;
        // The offsets are turned into the brick's frame. Scaling v by radiusX/radiusY makes the
        // ellipse a circle of radius radiusX. For example, with radii 52 and 26 and no rotation, a
        // brick at (0, 20) gives v = 40, and 1600 <= 2704, so it is inside. At (0, 30), v = 60 and
        // 3600 > 2704, so it is outside.
        const float u = dx * cosine - dy * sine;
        const float v = (dx * sine + dy * cosine) * radiusX / radiusY;
        // Because the test is written as a negation, a NaN distance is skipped too.
        if (!(u * u + v * v <= radiusX * radiusX))
            continue;
        // The mark stops overlapping waves from giving a brick a second change plug-in. Callers
        // pass the spreading brick's own style as "from", so a wave passes only through bricks of
        // that style.
        if ((from != 0 && other->GetStyleSheetIndex() != from) || !other->CanBeChanged() || IsAboutToChange(other))
            continue;
        // When the neighbour has already started its plug-ins, AddPlugIn starts this one at once,
        // and Start sets the countdown to the delay. A neighbour with "similar" set sends the next
        // ring after its own delay.
        other->GetPlugIns().AddPlugIn(
            CreateChangeBrickPlugIn(delay, to, deleteSelf, similar, sound, particles, effect));
        SetAboutToChange(other, true);
    }
}

bool ReplaceBrick(CBrickBase* brick, int32_t style) {
    CPlayfield* playfield = GetPlayfield();
    CSprite* oldSprite = brick != nullptr ? brick->GetSprite() : nullptr;
    if (playfield == nullptr || oldSprite == nullptr)
        return false;
    CSpriteList& bricks = playfield->GetBricks();
    // An empty style list, or a sprite that is not in the playfield's brick list, leaves
    // everything unchanged.
    if (bricks.IndexOf(oldSprite) < 0 || GetBrickStyleSheetArray().GetCount() == 0)
        return false;
    // A style that cannot make a brick leaves the old brick as it was, with its plug-ins.
    CLayeredSprite* newSprite = CreateBrickWithSprite(nullptr, style, kNewBrickWithPlugIns, brick, nullptr);
    if (newSprite == nullptr)
        return false;
    CBrickBase* replacement = GetBrickOfSprite(newSprite);
    // Both the float position and the integer position are copied, so the new brick appears
    // exactly where the old one was.
    newSprite->m_Position = oldSprite->m_Position;
    newSprite->m_X = oldSprite->m_X;
    newSprite->m_Y = oldSprite->m_Y;
    bricks.Replace(oldSprite, newSprite);
    // The old brick runs on the old sprite alone, so the two go together.
    delete oldSprite;
    if (replacement != nullptr)
        replacement->GetPlugIns().AttachToBrick(replacement);
    return true;
}

// ---------------------------------------------------------------------------------------------------------------

CBrickPlugInChangeBrick::CBrickPlugInChangeBrick() {
    ConstructPropertyMembers(SGetClassInfo());
}

CBrickPlugInChangeBrick::~CBrickPlugInChangeBrick() {
    DestroyPropertyMembers(SGetClassInfo());
}

void CBrickPlugInChangeBrick::Start() {
    m_ChangeAsap = false;
    // A delay of 0 or less becomes 0.0001 so that the first Update still counts down to zero:
    // 0.0001 - 0.0167 <= 0 changes the brick on the first step.
    m_SecondsRemaining = m_DelayBeforeChange > 0.0f ? m_DelayBeforeChange : 0.0001f;
}

void CBrickPlugInChangeBrick::Update(CPlugInUpdateInfo* info) {
    // For example, a delay of 0.02 leaves 0.0033 after one step, and the change is due at the
    // second step. A style of 0, or the brick's current style, ends the countdown without a
    // change.
    if (m_SecondsRemaining > 0.0f) {
        m_SecondsRemaining -= info->m_Seconds;
        if (m_SecondsRemaining <= 0.0f) {
            m_SecondsRemaining = 0.0f;
            CBrickBase* brick = GetOwnerBrick();
            if (m_ChangeToStyle != 0 && brick != nullptr && m_ChangeToStyle != brick->GetStyleSheetIndex())
                m_ChangeAsap = true;
        }
    }
    // Done is reported on every step while no change is pending, both after a countdown that
    // changed nothing and after QueryFreezeBrick has cleared the flag.
    if (m_SecondsRemaining <= 0.0f && !m_ChangeAsap)
        info->m_Done = true;
}

void CBrickPlugInChangeBrick::QueryFreezeBrick(bool* freeze) {
    CBrickBase* brick = GetOwnerBrick();
    // A brick destroyed in this frame still runs its last update: it is not brought back as a new one.
    if (!m_ChangeAsap || brick == nullptr || brick->IsDead())
        return;
    // The particles, sound and effect are placed at the old sprite before ReplaceBrick deletes it.
    CPlayfield* playfield = GetPlayfield();
    CSprite* sprite = brick->GetSprite();
    if (playfield != nullptr && sprite != nullptr) {
        if (CParticleGeneratorInfo* generator = CBrickBasicDestructible::ParticleGeneratorAt(m_ChangeParticleGenerator))
            playfield->SpawnParticlesAtSprite(sprite, generator, nullptr, nullptr, 1.0f, 1.0f);
    }
    PlayGameSound(m_ChangeSound);
    if (playfield != nullptr && sprite != nullptr)
        if (CSequence* effect = SequenceAt(m_ChangeEffect))
            playfield->SpawnEffectAtSprite(sprite, effect);
    // The wave is started while the old brick still exists, with its style as "from". Unlike the
    // destroyed-brick wave, its radii follow the brick's scale.
    if (m_AlsoChangeSimilarNeighbors) {
        const CFPoint size = brick->GetBoundingSize();
        float scaleX = 1.0f;
        float scaleY = 1.0f;
        brick->GetScale(&scaleX, &scaleY);
        ChangeBricksAround(brick, brick->GetStyleSheetIndex(), size.x * kWaveReach * scaleX,
                           size.y * kWaveReach * scaleY, kWaveDelay, m_ChangeToStyle, true, true, m_ChangeSound,
                           m_ChangeParticleGenerator, m_ChangeEffect, brick->GetRotation());
    }
    // Clearing the flag before the replacement keeps a plug-in that stays in place from changing
    // the brick again.
    m_ChangeAsap = false;
    *freeze = true;
    // Only a plug-in that sits in the root list is taken out and deleted; one nested elsewhere (a file may set the
    // flag) stays where its container keeps it.
    bool deleteSelf = false;
    // The plug-in is taken out, and the brick's mark cleared, while the old brick's list still
    // exists.
    if (m_DeleteSelfWhenDone && brick->GetPlugIns().IndexOf(this) >= 0) {
        brick->GetPlugIns().RemovePlugIn(this);
        SetAboutToChange(brick, false);
        deleteSelf = true;
    }
    ReplaceBrick(brick, m_ChangeToStyle);
    if (deleteSelf)
        delete this;
}

// ---------------------------------------------------------------------------------------------------------------

CBrickPlugInChangeNeighborsWhenDestroyed::CBrickPlugInChangeNeighborsWhenDestroyed() {
    ConstructPropertyMembers(SGetClassInfo());
}

CBrickPlugInChangeNeighborsWhenDestroyed::~CBrickPlugInChangeNeighborsWhenDestroyed() {
    DestroyPropertyMembers(SGetClassInfo());
}

// Only the BrickDestroyed message starts the wave. Its radii come from the unscaled bounding size,
// and its "from" style is the configured one, where 0 means any style.
void CBrickPlugInChangeNeighborsWhenDestroyed::ReceiveMessage(CMessage* message) {
    CBrickBase* brick = GetOwnerBrick();
    if (message == nullptr || brick == nullptr || message->GetId() != GetBrickDestroyedMessageId())
        return;
    const CFPoint size = brick->GetBoundingSize();
    ChangeBricksAround(brick, m_ChangeFromStyle, size.x * kWaveReach, size.y * kWaveReach, kWaveDelay, m_ChangeToStyle,
                       true, true, m_ChangeSound, m_ChangeParticleGenerator, m_ChangeEffect, brick->GetRotation());
}

void CBrickPlugInChangeNeighborsWhenDestroyed::CollectArt(CPlugInArt* art) {
    // The target style's primary sequence is named at level start because Draw shows frames of
    // that sequence.
    if (CBrickStyleSheet* style = StyleAt(m_ChangeToStyle))
        art->AddSequence(style->GetPrimarySequence());
}

void CBrickPlugInChangeNeighborsWhenDestroyed::Draw(CPlugInDrawContext* context) {
    CBrickBase* brick = GetOwnerBrick();
    CLayeredSprite* sprite = brick != nullptr ? brick->GetLayeredSprite() : nullptr;
    if (context == nullptr || context->m_pPlayFrame == nullptr || sprite == nullptr || sprite->GetLayerCount() == 0)
        return;
    CBrickStyleSheet* style = StyleAt(m_ChangeToStyle);
    CSequence* sequence = style != nullptr ? SequenceAt(style->GetPrimarySequence()) : nullptr;
    if (sequence == nullptr || sequence->GetFrameCount() == 0)
        return;
    CSpriteLayer* layer = sprite->GetLayer(0);
    // The first layer's position picks the frame as a fraction of the frame count. For example,
    // 0.5 with 8 frames picks frame 4. A position of 1.0 gives index 8, which is out of range, so
    // nothing is drawn.
    const float position = layer->m_Position < 0.0f ? 0.0f : layer->m_Position;
    const uint32_t index = static_cast<uint32_t>(position * static_cast<float>(sequence->GetFrameCount()));
    CFrame* source = index < sequence->GetFrameCount() ? sequence->GetFrame(index) : nullptr;
    if (source == nullptr)
        return;
    // The layer's transformed frame is used when it has one; otherwise the plain frame is drawn.
    CFrame* frame = layer->GetTransformedFrame(source);
    if (frame == nullptr)
        frame = source;
    // The phase repeats every 2.2 s and the triangle wave sweeps the edge to and fro. At phase 0,
    // wave = -0.125 and edge = lround(14.81) = 15. At phase 0.5, wave = 0.125 and edge =
    // lround(24.69) = 25. The left clip therefore moves between x-5 and x+5, while the other three
    // sides stay 1000 away.
    const float phase = std::fmod(static_cast<float>(GetTickCount24()) / 1000.0f, 2.2f) / 2.2f;
    const float wave = ((1.0f - std::fabs(2.0f * phase - 1.0f)) - 0.5f) * 0.25f;
    const int edge = static_cast<int>(std::lround((wave + 0.5f) * 39.5f));
    const int x = sprite->m_X;
    const int y = sprite->m_Y;
    CClippedProxyFrame clipped(context->m_pPlayFrame);
    clipped.SetClipRect(CIntRect{x + edge - 20, y - 1000, x + edge + 1000, y + 1000});
    clipped.BlitAt(frame, x, y, sequence->GetBlitType());
}

// ---------------------------------------------------------------------------------------------------------------

CBrickPlugInChangeSelfAfterDelay::CBrickPlugInChangeSelfAfterDelay() {
    ConstructPropertyMembers(SGetClassInfo());
}

CBrickPlugInChangeSelfAfterDelay::~CBrickPlugInChangeSelfAfterDelay() {
    DestroyPropertyMembers(SGetClassInfo());
}

// The countdown stops at 0. This plug-in never reports done; QueryFreezeBrick ends it.
void CBrickPlugInChangeSelfAfterDelay::Update(CPlugInUpdateInfo*) {
    if (m_UpdatesUntilChange > 0)
        --m_UpdatesUntilChange;
}

void CBrickPlugInChangeSelfAfterDelay::QueryFreezeBrick(bool* freeze) {
    CBrickBase* brick = GetOwnerBrick();
    if (m_UpdatesUntilChange > 0 || brick == nullptr || brick->IsDead())
        return;
    if (m_ChangeToStyle == 0) {
        // Without a style only a star-fish carrier changes (into whatever the list's first entry makes).
        CClassInfo* starFish = GetClassInfoList()->FindClass("CBrickPlugInStarFish");
        if (starFish == nullptr || brick->FindPlugInOfClass(starFish) == nullptr)
            return;
    }
    // The plug-in deletes itself, so it acts only while it sits in the root list. The freeze is
    // set before the removal and replacement, so the root's loop stops after this child.
    if (brick->GetPlugIns().IndexOf(this) < 0)
        return;
    *freeze = true;
    brick->GetPlugIns().RemovePlugIn(this);
    ReplaceBrick(brick, m_ChangeToStyle);
    delete this;
}
