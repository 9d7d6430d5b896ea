// The change-area, concussion-wave and exploder bricks with their style sheets.
#include "game/bricks/BrickChangeArea.h"

#include "engine/blit/BlitType.h"
#include "engine/files/Localization.h"
#include "engine/frames/Frame.h"
#include "engine/frames/Sequence.h"
#include "engine/frames/SequenceList.h"
#include "engine/frames/StandAloneFrame.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/Diagnostics.h"
#include "engine/object/ListProperty.h"
#include "engine/object/MathTables.h"
#include "engine/object/NumericProperties.h"
#include "engine/shapes/Shape2D.h"
#include "game/bricks/BrickListProperties.h"
#include "game/play/LayeredSprite.h"
#include "game/play/Playfield.h"
#include "game/play/Sprite.h"
#include "game/play/SpriteList.h"
#include "game/plugins/BrickPlugInChangeBrick.h"

#include <algorithm>
#include <cmath>

namespace {

// Display names returned by the three kinds' GetKindDisplayName.
const CLocalizedString g_ChangeAreaName("Change Area", "The name of the brick kind that changes the bricks around it");
const CLocalizedString g_ConcussionName("Concussion Wave Brick",
                                        "The name of the brick kind that pushes the bricks around it away");
const CLocalizedString g_ExploderName("Exploder", "The name of the brick kind that blasts the bricks around it");

// The layer flag that the change area clears on its overlay layer.
constexpr uint32_t kOverlayClearedFlag = 2;

// Builds a float property from a name, units, the three PROPERTY_MEMBER values, a default and a
// kind; the remaining constructor arguments are passed as null or zero.
CFloatProperty* Float(const char* name, const char* units, size_t offset, size_t size, size_t ignored, float value,
                      int32_t kind = kPropertyNormal) {
    return new CFloatProperty(name, units, offset, size, ignored, kind, value, nullptr, 0.0f, 0.0f, 0.0);
}

// The change-to setting is an index into the brick style sheet array; 0 means none, as StyleAt and
// ChangeBrick treat it.
void RegisterChangeArea() {
    CBrickChangeArea::SGetClassInfo()->AddProperty(new CListProperty(
        "Change To Brick Style", PROPERTY_MEMBER(CBrickChangeArea, m_ChangeToStyle), &GetBrickStyleSheetArray()));
}

// Defaults are a 0.25 second delay at the rim and a change area of 60 by 60 pixels.
void RegisterStyleSheetChangeArea() {
    using C = CBrickStyleSheetChangeArea;
    CClassInfo* info = C::SGetClassInfo();
    info->AddProperty(Float("Delay", "Seconds", PROPERTY_MEMBER(C, m_Delay), 0.25f));
    info->AddProperty(Float("Change X Radius", "pixels", PROPERTY_MEMBER(C, m_ChangeXRadius), 60.0f));
    info->AddProperty(Float("Change Y Radius", "pixels", PROPERTY_MEMBER(C, m_ChangeYRadius), 60.0f));
    info->AddProperty(
        new CParticleGeneratorListProperty("Idle Particle Generator", PROPERTY_MEMBER(C, m_IdleParticleGenerator)));
    info->AddProperty(new CListProperty("Overlay Sequence", PROPERTY_MEMBER(C, m_OverlaySequence), &GetSequenceList()));
}

// A per-brick multiplier applied to both wave forces, default 1, range 0 to 10.
void RegisterConcussion() {
    CBrickConcussion::SGetClassInfo()->AddProperty(
        new CFloatProperty("Force Multiplier", "", PROPERTY_MEMBER(CBrickConcussion, m_ForceMultiplier),
                           kPropertyNormal, 1.0f, nullptr, 0.0f, 10.0f, 0.0));
}

// The wave delay is per pixel and hidden; in this file only the editor preview reads it.
void RegisterStyleSheetConcussion() {
    using C = CBrickStyleSheetConcussion;
    CClassInfo* info = C::SGetClassInfo();
    info->AddProperty(Float("Concussion X Radius", "pixels", PROPERTY_MEMBER(C, m_XRadius), 100.0f));
    info->AddProperty(Float("Concussion Y Radius", "pixels", PROPERTY_MEMBER(C, m_YRadius), 100.0f));
    info->AddProperty(Float("Force at Wave Center", "pixels/sec", PROPERTY_MEMBER(C, m_CentreForce), 33.3f));
    info->AddProperty(Float("Force at Wave Edge", "pixels/sec", PROPERTY_MEMBER(C, m_EdgeForce), 0.0f));
    info->AddProperty(Float("Concussion Delay", "sec/pixel", PROPERTY_MEMBER(C, m_Delay), 0.0025f, kPropertyHidden));
}

// The explosion delay defaults to 0.1 seconds within a range of 0 to 500; GetBlast raises it to at
// least kMinDelay.
void RegisterStyleSheetExploder() {
    using C = CBrickStyleSheetExploder;
    CClassInfo* info = C::SGetClassInfo();
    info->AddProperty(Float("Explosion X Radius", "pixels", PROPERTY_MEMBER(C, m_XRadius), 48.0f));
    info->AddProperty(Float("Explosion Y Radius", "pixels", PROPERTY_MEMBER(C, m_YRadius), 27.0f));
    info->AddProperty(new CFloatProperty("Explosion Delay", "seconds", PROPERTY_MEMBER(C, m_Delay), kPropertyNormal,
                                         0.1f, nullptr, 0.0f, 500.0f, 0.1));
}

// Index 0 and out-of-range indices give null, so 0 acts as no style.
CBrickStyleSheet* StyleAt(int32_t index) {
    CBrickStyleSheetArray& list = GetBrickStyleSheetArray();
    return index > 0 && index < list.GetCount() ? list.GetAt(index) : nullptr;
}

// Sequences follow the same convention: 0, or an index beyond the list, gives null.
CSequence* SequenceOf(int32_t index) {
    CSequenceList& list = GetSequenceList();
    return index > 0 && index < list.GetCount() ? list.GetAt(index) : nullptr;
}

// d.x² + ((rx / ry) d.y)², the squared distance in the ellipse's own measure.
float EllipseDistanceSquared(const CFPoint& d, float radiusX, float radiusY) {
    // Scaling y by rx/ry maps the ellipse onto a circle of radius rx. With rx 60 and ry 30, a
    // brick 30 pixels straight below gives 60² = 3600, exactly on the rim.
    const float y = radiusX / radiusY * d.y;
    return d.x * d.x + y * y;
}

// The growth of an editor preview: 0..1 over its first n frames of every n + 60.
float PreviewGrowth(uint32_t counter, uint32_t frames, uint32_t period) {
    // With 10 frames and a period of 70, counter 75 gives 5/10 = 0.5, and counter 140 starts again
    // at 0.
    const uint32_t m = counter % period;
    return m <= frames ? static_cast<float>(m) / static_cast<float>(frames) : 1.0f;
}

uint32_t PreviewFrames(float value) {
    // Truncates to whole frames and clamps to 1..99; the lower bound keeps PreviewGrowth from
    // dividing by zero.
    const float frames = std::trunc(value);
    return frames < 1.0f ? 1u : (frames > 99.0f ? 99u : static_cast<uint32_t>(frames));
}

bool IsKindByName(CBrickBase* brick, const char* className) {
    // Looks the class up by name. An unregistered name gives false, so such bricks are not
    // excluded.
    CClassInfo* info = GetClassInfoList()->FindClass(className);
    return info != nullptr && brick->IsKindOf(info);
}

} // namespace

// Registers the three kinds and their style sheets under the destructible family, each with its
// property function; the exploder brick itself adds none.
IMPLEMENT_CLASS_INFO(CBrickChangeArea, CBrickBasicDestructible::SGetClassInfo(), 0.0f, false, RegisterChangeArea);
IMPLEMENT_CLASS_INFO(CBrickStyleSheetChangeArea, CBrickStyleSheetBasicDestructible::SGetClassInfo(), 0.0f, false,
                     RegisterStyleSheetChangeArea);
IMPLEMENT_CLASS_INFO(CBrickConcussion, CBrickBasicDestructible::SGetClassInfo(), 0.0f, false, RegisterConcussion);
IMPLEMENT_CLASS_INFO(CBrickStyleSheetConcussion, CBrickStyleSheetBasicDestructible::SGetClassInfo(), 0.0f, false,
                     RegisterStyleSheetConcussion);
IMPLEMENT_CLASS_INFO(CBrickExploder, CBrickBasicDestructible::SGetClassInfo(), 0.0f, false, nullptr);
IMPLEMENT_CLASS_INFO(CBrickStyleSheetExploder, CBrickStyleSheetBasicDestructible::SGetClassInfo(), 0.0f, false,
                     RegisterStyleSheetExploder);

// ---------------------------------------------------------------------------------------------------------------

CBrickChangeArea::CBrickChangeArea() {
    // Builds the members registered as properties; the destructor tears down the same set.
    ConstructPropertyMembers(SGetClassInfo());
}

CBrickChangeArea::~CBrickChangeArea() {
    DestroyPropertyMembers(SGetClassInfo());
}

CJString CBrickChangeArea::GetKindDisplayName() const {
    return g_ChangeAreaName;
}

CClassInfo* CBrickChangeArea::GetStyleSheetClassInfo() const {
    return CBrickStyleSheetChangeArea::SGetClassInfo();
}

// Answers any acid query with immunity; a null query is ignored.
void CBrickChangeArea::CheckAcidImmunity(CAcidImmunityQuery* query) {
    if (query != nullptr)
        query->m_Immune = true;
}

// Skipped in the level editor, when no sprite exists or when no target style is set. Otherwise it
// adds the target style's primary sequence at a random position, then this style's overlay
// sequence, clearing kOverlayClearedFlag on that new layer.
void CBrickChangeArea::ApplyStyleImage() {
    CBrickBasicDestructible::ApplyStyleImage();
    CBrickStyleSheet* target = StyleAt(m_ChangeToStyle);
    CLayeredSprite* sprite = GetLayeredSprite();
    if (target == nullptr || sprite == nullptr || IsLevelEditorOpen())
        return;
    if (CSpriteLayer* layer = ShowStyleSequence(target->GetPrimarySequence()))
        layer->RandomizeAnimationPosition();
    auto* style = dynamic_cast<CBrickStyleSheetChangeArea*>(GetStyleSheet());
    if (style != nullptr && SequenceOf(style->m_OverlaySequence) != nullptr) {
        const int index = sprite->AddLayer(SequenceOf(style->m_OverlaySequence));
        sprite->GetLayer(index)->m_Flags &= ~kOverlayClearedFlag;
    }
}

// A target style with a non-empty collision polygon lends it, so the area collides as the brick it
// will become; otherwise the base polygon is used.
const CPolygon2D* CBrickChangeArea::GetCollisionPolygon(CSprite* sprite) {
    CBrickStyleSheet* target = StyleAt(m_ChangeToStyle);
    if (target != nullptr && target->m_CollisionPoly.GetPointCount() > 0)
        return &target->m_CollisionPoly;
    return CBrickBasicDestructible::GetCollisionPolygon(sprite);
}

// The grid polygon is chosen the same way, from the target style when it has points.
const CPolygon2D* CBrickChangeArea::GetStyleCollisionPolygon() {
    CBrickStyleSheet* target = StyleAt(m_ChangeToStyle);
    if (target != nullptr && target->m_GridPolygon.GetPointCount() > 0)
        return &target->m_GridPolygon;
    return CBrickBasicDestructible::GetStyleCollisionPolygon();
}

// The sprite is stored before the layered-sprite lookup. Layer 1 loops forward on each update, and
// while the sprite is visible the idle generator spawns uncoloured particles at scale 1 on every
// update.
void CBrickChangeArea::Update(CSprite* sprite, int argument) {
    m_pSprite = sprite;
    if (CLayeredSprite* layered = GetLayeredSprite()) {
        if (layered->GetLayerCount() > 1)
            layered->GetLayer(1)->AdvanceLooping();
        auto* style = dynamic_cast<CBrickStyleSheetChangeArea*>(GetStyleSheet());
        CPlayfield* playfield = GetPlayfield();
        if (style != nullptr && playfield != nullptr && layered->IsVisible())
            if (CParticleGeneratorInfo* generator = ParticleGeneratorAt(style->m_IdleParticleGenerator))
                playfield->SpawnParticlesAtSprite(layered, generator, nullptr, nullptr, 1.0f, 1.0f);
    }
    CBrickBasicDestructible::Update(sprite, argument);
}

// The record is copied with m_Quiet cleared, so destruction effects play even for quiet
// destructions. The base result is ignored, and the area change always follows.
int32_t CBrickChangeArea::OnDestroyed(const CBrickHitterRecord& record) {
    CBrickHitterRecord loud = record;
    loud.m_Quiet = false;
    CBrickBasicDestructible::OnDestroyed(loud);
    ChangeBricksInArea();
    return kDestroyGoOn;
}

// Zero radii, or a missing style, playfield or sprite, end the call before any scan. Each live,
// changeable brick other than this one that lies inside the ellipse is changed after a delay that
// depends on its distance.
void CBrickChangeArea::ChangeBricksInArea() {
    auto* style = dynamic_cast<CBrickStyleSheetChangeArea*>(GetStyleSheet());
    CPlayfield* playfield = GetPlayfield();
    if (style == nullptr || playfield == nullptr || m_pSprite == nullptr || !(style->m_ChangeXRadius != 0.0f) ||
        !(style->m_ChangeYRadius != 0.0f))
        return;
    const float radiusX = style->m_ChangeXRadius;
    const float radiusY = style->m_ChangeYRadius;
    CSpriteList& bricks = playfield->GetBricks();
    for (size_t i = 0; i < bricks.GetCount(); ++i) {
        CSprite* other = bricks.GetAt(i);
        CBrickBase* brick = GetBrickOfSprite(other);
        if (brick == nullptr || brick == this || brick->IsDead() || !brick->CanBeChanged())
            continue;
        const CFPoint d(other->m_Position.x - m_pSprite->m_Position.x, other->m_Position.y - m_pSprite->m_Position.y);
        const float distance2 = EllipseDistanceSquared(d, radiusX, radiusY);
        // Written as a negation so that a NaN distance is skipped too.
        if (!(distance2 <= radiusX * radiusX))
            continue;
        // The delay grows linearly from 0 at the centre to m_Delay at the rim, in x-radius units.
        // With a delay of 0.25 and a radius of 60, a brick 30 pixels away waits 0.125 seconds.
        ChangeBrick(brick, style->m_Delay * FastSqrt(distance2) / radiusX);
    }
}

void CBrickChangeArea::ChangeBrick(CBrickBase* target, float delay) {
    if (target == nullptr)
        return;
    // A nonzero change-to index gives the brick a plug-in that restyles it after the delay. With
    // index 0 the brick is instead destroyed after the delay, under this brick's player index.
    if (m_ChangeToStyle != 0) {
        target->GetPlugIns().AddPlugIn(CreateChangeSelfAfterDelay(delay, m_ChangeToStyle));
        return;
    }
    target->m_PlayerIndex = m_PlayerIndex;
    target->DestroyAfterDelay(delay);
}

// The growing circle uses only the X radius. Its scale runs 0..1 over 6 of every 66 animation
// counts, like PreviewGrowth(counter, 6, 66), and its alpha is the overlay intensity capped at
// 255.
void CBrickChangeArea::DrawEditorOverlay(CBrickEditorDrawInfo* info) {
    CBrickBasicDestructible::DrawEditorOverlay(info);
    if (info == nullptr || info->m_pTarget == nullptr || m_pSprite == nullptr)
        return;
    auto* style = dynamic_cast<CBrickStyleSheetChangeArea*>(GetStyleSheet());
    if (info->m_Selected && info->m_OverlayIntensity > 0 && style != nullptr) {
        const uint32_t m = info->m_AnimationCounter % 66;
        const float k = m <= 6 ? static_cast<float>(m) / 6.0f : 1.0f;
        const CColor colour(0, 255, 0, static_cast<uint8_t>(std::min(info->m_OverlayIntensity, 255u)));
        DrawCircle(info->m_pTarget, m_pSprite->m_Position, style->m_ChangeXRadius * k, colour);
    }
    // A ghost of the target style's first frame is drawn only when its sequence has a frame and a
    // blit type.
    CBrickStyleSheet* target = StyleAt(m_ChangeToStyle);
    CSequence* sequence = target != nullptr ? SequenceOf(target->GetPrimarySequence()) : nullptr;
    CFrame* frame = sequence != nullptr && sequence->GetFrameCount() > 0 ? sequence->GetFrame(0) : nullptr;
    CBlitType* blit = sequence != nullptr ? sequence->GetBlitType() : nullptr;
    if (frame == nullptr || blit == nullptr)
        return;
    // Opacity fades in over the first second of each two-second cycle and stays full for the
    // second one; at a tick of 2500, 500/1000 gives half the blit's opacity.
    const float q = std::clamp(static_cast<float>(GetTickCount24() % 2000) / 1000.0f, 0.0f, 1.0f);
    const float opacity = blit->GetOpacity();
    // The blit type comes from the sequence, so its opacity is restored right after the draw.
    blit->SetOpacity(opacity * q);
    info->m_pTarget->BlitAt(frame, m_pSprite->m_X, m_pSprite->m_Y, blit);
    blit->SetOpacity(opacity);
}

CBrickStyleSheetChangeArea::CBrickStyleSheetChangeArea() {
    ConstructPropertyMembers(SGetClassInfo());
}

CBrickStyleSheetChangeArea::~CBrickStyleSheetChangeArea() {
    DestroyPropertyMembers(SGetClassInfo());
}

CClassInfo* CBrickStyleSheetChangeArea::GetBrickClassInfo() const {
    return CBrickChangeArea::SGetClassInfo();
}

// ---------------------------------------------------------------------------------------------------------------

CBrickConcussion::CBrickConcussion() {
    ConstructPropertyMembers(SGetClassInfo());
}

CBrickConcussion::~CBrickConcussion() {
    DestroyPropertyMembers(SGetClassInfo());
}

CJString CBrickConcussion::GetKindDisplayName() const {
    return g_ConcussionName;
}

CClassInfo* CBrickConcussion::GetStyleSheetClassInfo() const {
    return CBrickStyleSheetConcussion::SGetClassInfo();
}

// The base effects run first, and a result other than GoOn is passed on without a wave. Both
// forces are scaled by this brick's multiplier.
int32_t CBrickConcussion::OnDestroyed(const CBrickHitterRecord& record) {
    const int32_t result = CBrickBasicDestructible::OnDestroyed(record);
    if (result != kDestroyGoOn)
        return result;
    if (auto* style = dynamic_cast<CBrickStyleSheetConcussion*>(GetStyleSheet()))
        SendWave(style->m_XRadius, style->m_YRadius, style->m_CentreForce * m_ForceMultiplier,
                 style->m_EdgeForce * m_ForceMultiplier);
    return kDestroyGoOn;
}

// Pushes each live brick in the ellipse outward from this brick's position, except this one and
// the path-polygon, position-marker and ball-deflector kinds.
void CBrickConcussion::SendWave(float radiusX, float radiusY, float centreForce, float edgeForce) {
    CPlayfield* playfield = GetPlayfield();
    if (playfield == nullptr || m_pSprite == nullptr || !(radiusX != 0.0f) || !(radiusY != 0.0f))
        return;
    CSpriteList& bricks = playfield->GetBricks();
    for (size_t i = 0; i < bricks.GetCount(); ++i) {
        CSprite* other = bricks.GetAt(i);
        CBrickBase* brick = GetBrickOfSprite(other);
        if (brick == nullptr || brick == this || brick->IsDead() || IsKindByName(brick, "CBrickPathPolygon") ||
            IsKindByName(brick, "CBrickPositionMarker") || IsKindByName(brick, "CBrickBallDeflector"))
            continue;
        const CFPoint d(other->m_Position.x - m_pSprite->m_Position.x, other->m_Position.y - m_pSprite->m_Position.y);
        const float distance2 = EllipseDistanceSquared(d, radiusX, radiusY);
        if (!(distance2 <= radiusX * radiusX))
            continue;
        // Force falls linearly from centre to rim: a centre force of 33.3, an edge force of 0 and
        // t of 0.5 give 16.65 pixels per second.
        const float t = std::sqrt(distance2) / radiusX;
        const float force = centreForce * (1.0f - t) + edgeForce * t;
        // Velocity is added rather than set, so repeated waves accumulate.
        const CFPoint direction = UnitVector(d);
        brick->AddVelocity(CFPoint(direction.x * force, direction.y * force));
    }
}

void CBrickConcussion::DrawEditorOverlay(CBrickEditorDrawInfo* info) {
    CBrickBasicDestructible::DrawEditorOverlay(info);
    auto* style = dynamic_cast<CBrickStyleSheetConcussion*>(GetStyleSheet());
    if (info == nullptr || info->m_pTarget == nullptr || m_pSprite == nullptr || style == nullptr ||
        !info->m_Selected || info->m_OverlayIntensity == 0)
        return;
    // The per-pixel delay times the X radius times 60 gives the preview's growth frames: 0.0025 ×
    // 60 × 100 = 15.
    const uint32_t frames = PreviewFrames(style->m_Delay * 60.0f * style->m_XRadius);
    const float k = PreviewGrowth(info->m_AnimationCounter, frames, frames + 60);
    const float rx = style->m_XRadius * k;
    const float ry = style->m_YRadius * k;
    const CFPoint c = m_pSprite->m_Position;
    const CColor colour(0, 0, 255, static_cast<uint8_t>(std::min(info->m_OverlayIntensity, 255u)));
    // An octagon stands in for the ellipse; 0.707 is about cos 45°.
    const CFPoint points[8] = {{c.x + rx, c.y}, {c.x + 0.707f * rx, c.y + 0.707f * ry},
                               {c.x, c.y + ry}, {c.x - 0.707f * rx, c.y + 0.707f * ry},
                               {c.x - rx, c.y}, {c.x - 0.707f * rx, c.y - 0.707f * ry},
                               {c.x, c.y - ry}, {c.x + 0.707f * rx, c.y - 0.707f * ry}};
    // (i + 1) % 8 closes the outline back to the first point.
    for (int i = 0; i < 8; ++i) {
        const CFPoint& a = points[i];
        const CFPoint& b = points[(i + 1) % 8];
        info->m_pTarget->DrawLineF(a.x, a.y, b.x, b.y, colour, 1.0f);
    }
}

CBrickStyleSheetConcussion::CBrickStyleSheetConcussion() {
    ConstructPropertyMembers(SGetClassInfo());
}

CBrickStyleSheetConcussion::~CBrickStyleSheetConcussion() {
    DestroyPropertyMembers(SGetClassInfo());
}

CClassInfo* CBrickStyleSheetConcussion::GetBrickClassInfo() const {
    return CBrickConcussion::SGetClassInfo();
}

// ---------------------------------------------------------------------------------------------------------------

CJString CBrickExploder::GetKindDisplayName() const {
    return g_ExploderName;
}

CClassInfo* CBrickExploder::GetStyleSheetClassInfo() const {
    return CBrickStyleSheetExploder::SGetClassInfo();
}

void CBrickExploder::CheckAcidImmunity(CAcidImmunityQuery* query) {
    if (query != nullptr)
        query->m_Immune = true;
}

// Without an exploder style sheet the default radii and the minimum delay are used. Otherwise the
// style radii are scaled by the brick's own scale, and the delay is at least kMinDelay.
void CBrickExploder::GetBlast(float* radiusX, float* radiusY, float* delay) {
    auto* style = dynamic_cast<CBrickStyleSheetExploder*>(GetStyleSheet());
    if (style == nullptr) {
        *radiusX = kDefaultRadiusX;
        *radiusY = kDefaultRadiusY;
        *delay = kMinDelay;
        return;
    }
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    GetScale(&scaleX, &scaleY);
    *radiusX = style->m_XRadius * scaleX;
    *radiusY = style->m_YRadius * scaleY;
    *delay = std::max(style->m_Delay, kMinDelay);
}

// The blast is read before the base effects run. Returning kDestroyNoBlast makes Explode skip its
// fixed 40 by 24 blast, so only this rotated ellipse spreads; a zero Y radius means no blast at
// all.
int32_t CBrickExploder::OnDestroyed(const CBrickHitterRecord& record) {
    float radiusX = 0.0f;
    float radiusY = 0.0f;
    float delay = 0.0f;
    GetBlast(&radiusX, &radiusY, &delay);
    CBrickBasicDestructible::OnDestroyed(record);
    if (radiusY != 0.0f)
        DestroyBricksInEllipse(m_pSprite, radiusX, radiusY, delay, false, GetRotation(), record.m_pHitter);
    return kDestroyNoBlast;
}

// Only a propagating push destroys the exploder, crediting the pusher and its sprite.
void CBrickExploder::PushedBy(CBrickBase* pusher, const CFPoint&, bool propagate) {
    if (!propagate)
        return;
    CBrickHitterRecord record;
    record.m_pHitter = pusher;
    record.m_pHitterSprite = pusher != nullptr ? pusher->GetSprite() : nullptr;
    Destroy(record);
}

void CBrickExploder::DrawEditorOverlay(CBrickEditorDrawInfo* info) {
    CBrickBasicDestructible::DrawEditorOverlay(info);
    auto* style = dynamic_cast<CBrickStyleSheetExploder*>(GetStyleSheet());
    if (info == nullptr || info->m_pTarget == nullptr || m_pSprite == nullptr || style == nullptr ||
        !info->m_Selected || info->m_OverlayIntensity == 0)
        return;
    // Preview growth frames are the delay times 60, so 0.1 seconds gives 6.
    const uint32_t frames = PreviewFrames(style->m_Delay * 60.0f);
    const float k = PreviewGrowth(info->m_AnimationCounter, frames, frames + 60);
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    GetScale(&scaleX, &scaleY);
    const float radius = style->m_XRadius * scaleX * k;
    // This check also guards the division below. The radius is 0 at the start of each preview
    // cycle, so that frame draws nothing.
    if (!(radius != 0.0f))
        return;
    const CColor colour(255, 0, 0, static_cast<uint8_t>(std::min(info->m_OverlayIntensity, 255u)));
    // The second argument is the Y radius as a fraction of the X radius; 27 over 48 gives 0.5625
    // at unit scale.
    DrawEllipse(info->m_pTarget, m_pSprite->m_Position, radius, scaleY * style->m_YRadius * k / radius, GetRotation(),
                colour);
}

CBrickStyleSheetExploder::CBrickStyleSheetExploder() {
    ConstructPropertyMembers(SGetClassInfo());
}

CBrickStyleSheetExploder::~CBrickStyleSheetExploder() {
    DestroyPropertyMembers(SGetClassInfo());
}

// Each style sheet names its brick kind, mirroring GetStyleSheetClassInfo.
CClassInfo* CBrickStyleSheetExploder::GetBrickClassInfo() const {
    return CBrickExploder::SGetClassInfo();
}
