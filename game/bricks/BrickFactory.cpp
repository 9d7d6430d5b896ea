// The factory and factory-shutdown bricks with their style sheets, and the limit on bricks made during play.
#include "game/bricks/BrickFactory.h"

#include "engine/app/Audio.h"
#include "engine/files/Localization.h"
#include "engine/frames/SequenceList.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/ListProperty.h"
#include "engine/object/NumericProperties.h"
#include "engine/object/PObjectProperty.h"
#include "engine/object/PointProperty.h"
#include "game/play/LayeredSprite.h"
#include "game/play/Playfield.h"
#include "game/play/Sprite.h"
#include "game/play/SpriteList.h"

#include <algorithm>
#include <cmath>

namespace {

// The display name that GetKindDisplayName returns for factories; the second argument describes
// the text for translators.
const CLocalizedString g_FactoryName("Factory", "The name of the brick kind that produces bricks when hit");
const CLocalizedString g_ShutdownName("Factory Shutdown",
                                      "The name of the brick kind that destroys every factory when destroyed");

// A direction along which a product never clears the factory.
constexpr float kNeverClear = 999999.875f;

// The store callback of the "Generate Brick Style" list property. A style chosen through the
// property goes through SetGenerateStyle, so the template is rebuilt rather than only the index
// being written.
void StoreGenerateStyle(CObject* object, int32_t style) {
    static_cast<CBrickFactory*>(object)->SetGenerateStyle(style);
}

// The factory's own properties: its style, its template brick, its debug slide and its stock. The
// stock defaults to 20, the same as the member initializer.
void RegisterFactory() {
    using C = CBrickFactory;
    CClassInfo* info = C::SGetClassInfo();
    info->AddProperty(new CListProperty("Generate Brick Style", PROPERTY_MEMBER(C, m_GenerateStyle),
                                        &GetBrickStyleSheetArray(), kPropertyNormal, nullptr, &StoreGenerateStyle));
    info->AddProperty(
        new CPObjectProperty("Generate Brick Details", PROPERTY_MEMBER(C, m_pTemplate), CBrickBase::SGetClassInfo()));
    // SetOldName acts on the property added last, so it must come straight after the AddProperty
    // it renames. Files that use "Brick To Generate" are still read into the template.
    info->GetLastProperty()->SetOldName("Brick To Generate");
    auto* left = new CFPointProperty("Debug/Factory Movement Left Over", PROPERTY_MEMBER(C, m_MovementLeftOver),
                                     kPropertyNormal, 0.0f, 0.0f, nullptr);
    // A factory at rest has a slide of (0, 0), so it writes nothing for this property; only a
    // factory saved mid-slide stores it.
    left->SetWriteEvenWhenDefault(false);
    left->SetSkipWhenDefault(true);
    info->AddProperty(left);
    info->AddProperty(new CUintProperty("Number of bricks to generate", "bricks", PROPERTY_MEMBER(C, m_Stock),
                                        kPropertyNormal, 20, nullptr, 0, 0));
}

// The style's sound, exit direction and generating sequence. "Damaged Sound" and "Movement" are
// still read as their new names.
void RegisterStyleSheetFactory() {
    using C = CBrickStyleSheetFactory;
    CClassInfo* info = C::SGetClassInfo();
    info->AddProperty(new CListProperty("Generate Sound", PROPERTY_MEMBER(C, m_GenerateSound), &GetAudioArray()));
    info->GetLastProperty()->SetOldName("Damaged Sound");
    info->AddProperty(
        new CFPointProperty("Direction", PROPERTY_MEMBER(C, m_Direction), kPropertyNormal, 0.0f, 0.0f, nullptr));
    info->GetLastProperty()->SetOldName("Movement");
    info->AddProperty(new CListProperty("Generate Seq", PROPERTY_MEMBER(C, m_GenerateSequence), &GetSequenceList()));
}

void RegisterStyleSheetShutdown() {
    // The default of 0.1 seconds matches the fallback that ShutDownFactories uses when the brick
    // has no shutdown style.
    CBrickStyleSheetFactoryShutdown::SGetClassInfo()->AddProperty(new CFloatProperty(
        "Shutdown Delay", "seconds", PROPERTY_MEMBER(CBrickStyleSheetFactoryShutdown, m_ShutdownDelay), kPropertyNormal,
        0.1f, nullptr, 0.0f, 0.0f, 0.0));
}

// The bounds of a polygon's points, relative to its position; false without points.
bool PolygonBounds(const CPolygon2D* polygon, float* left, float* top, float* right, float* bottom) {
    // With no polygon or no points the outputs stay untouched. The caller then sets them to zero
    // itself.
    if (polygon == nullptr || polygon->GetPointCount() == 0)
        return false;
    *left = *right = polygon->GetPoint(0).x;
    *top = *bottom = polygon->GetPoint(0).y;
    for (size_t i = 1; i < polygon->GetPointCount(); ++i) {
        const CFPoint& point = polygon->GetPoint(i);
        *left = std::min(*left, point.x);
        *right = std::max(*right, point.x);
        *top = std::min(*top, point.y);
        *bottom = std::max(*bottom, point.y);
    }
    return true;
}

// The time along d (per axis) until the copy's near edge meets the factory's far edge.
float ClearTime(float d, float factoryLow, float factoryHigh, float copyLow, float copyHigh) {
    // For a positive d, the copy's left edge must travel to the factory's right edge. Example:
    // factory x from -16 to 16, copy from -8 to 8, d = 2 gives (16 - -8) / 2 = 12, so the copy's
    // centre ends at 24 and its left edge at 16. A negative d mirrors this and still gives a
    // positive time.
    if (d < 0.0f)
        return (factoryLow - copyHigh) / d;
    if (d > 0.0f)
        return (factoryHigh - copyLow) / d;
    // A zero component yields a huge time, so the std::min in ComputeExitMovement picks the other
    // axis.
    return kNeverClear;
}

} // namespace

// Each brick class and style sheet class is chained to its parent class info and given its
// registration function. The shutdown brick registers no properties of its own.
IMPLEMENT_CLASS_INFO(CBrickFactory, CBrickBasicDestructible::SGetClassInfo(), 0.0f, false, RegisterFactory);
IMPLEMENT_CLASS_INFO(CBrickStyleSheetFactory, CBrickStyleSheetBasicDestructible::SGetClassInfo(), 0.0f, false,
                     RegisterStyleSheetFactory);
IMPLEMENT_CLASS_INFO(CBrickFactoryShutdown, CBrickBasicDestructible::SGetClassInfo(), 0.0f, false, nullptr);
IMPLEMENT_CLASS_INFO(CBrickStyleSheetFactoryShutdown, CBrickStyleSheetBasicDestructible::SGetClassInfo(), 0.0f, false,
                     RegisterStyleSheetShutdown);

// False without a playfield. Every sprite in the brick list counts toward kMaxPlayfieldBricks.
bool HasRoomForCreatedBrick() {
    CPlayfield* playfield = GetPlayfield();
    return playfield != nullptr && playfield->GetBricks().GetCount() < kMaxPlayfieldBricks;
}

// ---------------------------------------------------------------------------------------------------------------

CBrickFactory::CBrickFactory() {
    // Pairs with DestroyPropertyMembers in the destructor, over the same class info.
    ConstructPropertyMembers(SGetClassInfo());
}

CBrickFactory::~CBrickFactory() {
    DestroyPropertyMembers(SGetClassInfo());
}

CJString CBrickFactory::GetKindDisplayName() const {
    return g_FactoryName;
}

CClassInfo* CBrickFactory::GetStyleSheetClassInfo() const {
    return CBrickStyleSheetFactory::SGetClassInfo();
}

// The base class loads first, so the template and style index are already read when they are
// checked.
void CBrickFactory::AfterLoad(CUntypedCObjectPointer* owner) {
    CBrickBasicDestructible::AfterLoad(owner);
    // Style 0 means none. The template's own style index is taken so that the property shows the
    // style the template already has.
    if (m_GenerateStyle == 0 && m_pTemplate != nullptr)
        m_GenerateStyle = m_pTemplate->GetStyleSheetIndex();
}

void CBrickFactory::SetGenerateStyle(int32_t style) {
    m_GenerateStyle = style;
    // Index 0, or a game with no style sheets, stores the index but leaves the template untouched.
    if (style == 0 || GetBrickStyleSheetArray().GetCount() == 0)
        return;
    // A style that cannot make a brick leaves the old template as it is.
    if (CBrickBase* brick = CreateBrickFromStyleSheet(nullptr, style, kConvertBrick, m_pTemplate))
        m_pTemplate = brick;
}

// Order matters here. A product still sliding out blocks every hit first, so even a factory whose
// stock is empty cannot be destroyed until its last product has cleared.
int32_t CBrickFactory::TakeHit(CHitterOfBricks*, const CFPoint&) {
    if (m_Product.Get() != nullptr)
        return kHitNoEffect;
    if (m_Stock == 0)
        return kHitDestroy;
    // With no template the hit still counts, but nothing is produced and the stock stays as it is.
    if (m_pTemplate != nullptr)
        GenerateBrick();
    return kHitCounted;
}

void CBrickFactory::GenerateBrick() {
    CPlayfield* playfield = GetPlayfield();
    CLayeredSprite* own = GetLayeredSprite();
    // Every early return comes before the stock is decremented, so a hit against a full playfield
    // costs no stock, although TakeHit still reports it as counted.
    if (m_pTemplate == nullptr || playfield == nullptr || own == nullptr || !HasRoomForCreatedBrick())
        return;
    // Duplicate may return an object that is not a brick. Nothing is then added and the stock is
    // kept.
    auto* copy = dynamic_cast<CBrickBase*>(m_pTemplate->Duplicate());
    if (copy == nullptr)
        return;
    auto* sprite = new CLayeredSprite;
    copy->AttachSprite(sprite);
    // The copy belongs to the factory's player and starts exactly at the factory's position,
    // turned by both rotations.
    copy->m_PlayerIndex = m_PlayerIndex;
    sprite->m_Position = own->m_Position;
    sprite->m_X = own->m_X;
    sprite->m_Y = own->m_Y;
    sprite->m_Rotation = copy->GetRotation() + GetRotation();
    float factoryX = 1.0f;
    float factoryY = 1.0f;
    GetScale(&factoryX, &factoryY);
    float copyX = 1.0f;
    float copyY = 1.0f;
    copy->GetScale(&copyX, &copyY);
    // The scales multiply. A factory at scale 2 making a template at scale 0.5 gives a copy at
    // scale 1.
    sprite->m_ScaleX = factoryX * copyX;
    sprite->m_ScaleY = factoryY * copyY;
    // The cache is cleared after the rotation and scale are set, so the copy's collision polygon
    // is rebuilt for them.
    sprite->ClearPolygonCache();
    playfield->GetBricks().InsertAtFront(sprite);
    // The plug-ins are attached only once the sprite is in the playfield's brick list.
    copy->GetPlugIns().AttachToBrick(copy);
    auto* style = dynamic_cast<CBrickStyleSheetFactory*>(GetStyleSheet());
    if (style != nullptr)
        PlayGameSound(style->m_GenerateSound);
    --m_Stock;
    // m_Product must be set before ComputeExitMovement, which reads it to measure the copy.
    m_Product = copy;
    ComputeExitMovement();
    m_Generating = true;
    // A style without a generating animation keeps showing its own.
    if (style != nullptr && SequenceAt(style->m_GenerateSequence) != nullptr)
        if (CSpriteLayer* layer = ShowStyleSequence(style->m_GenerateSequence))
            layer->SetAnimationPosition(0.0f);
}

// Measures the slide that carries the product from the factory's centre until its collision box no
// longer overlaps the factory's box along the style's direction.
void CBrickFactory::ComputeExitMovement() {
    auto* style = dynamic_cast<CBrickStyleSheetFactory*>(GetStyleSheet());
    CBrickBase* copy = m_Product.Get();
    // Reset first, so every early return leaves a zero slide. Update treats a zero slide as
    // nothing to move.
    m_MovementLeftOver = CFPoint();
    if (style == nullptr || copy == nullptr)
        return;
    const CFPoint d = style->m_Direction;
    float fl = 0.0f, ft = 0.0f, fr = 0.0f, fb = 0.0f;
    float cl = 0.0f, ct = 0.0f, cr = 0.0f, cb = 0.0f;
    // A missing polygon counts as a zero-sized box. With both boxes empty, the time along a
    // nonzero axis is 0, and the copy stays put.
    if (!PolygonBounds(GetStyleCollisionPolygon(), &fl, &ft, &fr, &fb))
        fl = ft = fr = fb = 0.0f;
    if (!PolygonBounds(copy->GetStyleCollisionPolygon(), &cl, &ct, &cr, &cb))
        cl = ct = cr = cb = 0.0f;
    // Clearing either axis separates the boxes, so the sooner axis decides. Example: d = (2, 1)
    // with an x time of 12 and a y time of 20 gives t = 12 and a slide of (24, 12) before scaling.
    const float t = std::min(ClearTime(d.x, fl, fr, cl, cr), ClearTime(d.y, ft, fb, ct, cb));
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    GetScale(&scaleX, &scaleY);
    // t is measured in unscaled polygon units. Multiplying by the factory's scale and rotating by
    // its rotation expresses the slide in playfield coordinates, relative to how the factory is
    // turned.
    CFPoint movement(d.x * t * scaleX, d.y * t * scaleY);
    movement.Rotate(GetRotation());
    // A direction that is not a number leaves the copy where it is, as a zero direction does (rather than moving
    // it to nowhere and keeping the factory busy for ever).
    if (!std::isfinite(movement.x) || !std::isfinite(movement.y))
        movement = CFPoint();
    m_MovementLeftOver = movement;
}

void CBrickFactory::Update(CSprite* sprite, int argument) {
    // The slide runs only while some movement is left over, and one step of it happens before the
    // base update each frame.
    m_pSprite = sprite;
    if (m_MovementLeftOver.x != 0.0f || m_MovementLeftOver.y != 0.0f) {
        CBrickBase* copy = m_Product.Get();
        // If the product was destroyed mid-slide, the slide is dropped and the product released,
        // so the next hit can produce again.
        if (copy == nullptr || copy->IsDead()) {
            m_MovementLeftOver = CFPoint();
            m_Product = nullptr;
        } else {
            CFPoint step = m_MovementLeftOver;
            const float length = std::sqrt(step.x * step.x + step.y * step.y);
            // The step is clamped to kMaxExitStep along the same direction. A slide of (30, 40)
            // has length 50, so it moves (3, 4) per frame and takes ten frames.
            if (length > kMaxExitStep)
                step = CFPoint(step.x / length * kMaxExitStep, step.y / length * kMaxExitStep);
            // The factory steps aside while its product moves, so that it does not block it.
            const CFPoint home = sprite->m_Position;
            // The factory is parked off to the side so that the copy's MoveBy collision checks do
            // not find the factory itself. Its position is restored exactly afterwards.
            sprite->SetPosition(-99.0f, -99.0f);
            // The move checks the play area and may push other solid bricks, so it can kill the
            // copy or, through those pushes, the factory.
            copy->MoveBy(step, true, true, nullptr, false);
            sprite->SetPosition(home.x, home.y);
            m_MovementLeftOver.x -= step.x;
            m_MovementLeftOver.y -= step.y;
            // Residues under 0.1 pixels are snapped to zero, so float error cannot keep the slide,
            // and with it the factory's refusal of hits, going for ever.
            if (std::fabs(m_MovementLeftOver.x) < 0.1f)
                m_MovementLeftOver.x = 0.0f;
            if (std::fabs(m_MovementLeftOver.y) < 0.1f)
                m_MovementLeftOver.y = 0.0f;
            // Once the slide is done the product is released, and TakeHit produces on the next
            // hit.
            if (m_MovementLeftOver.x == 0.0f && m_MovementLeftOver.y == 0.0f)
                m_Product = nullptr;
        }
        // A factory that died during the slide skips the base update and hands on through
        // UpdateNext.
        if (IsDead()) {
            UpdateNext(sprite, argument);
            return;
        }
    }
    CBrickBasicDestructible::Update(sprite, argument);
}

void CBrickFactory::UpdateStyleAnimation() {
    // Outside a production the style's looping layer plays as usual.
    if (!m_Generating) {
        AdvanceLoopingStyleLayer();
        return;
    }
    CLayeredSprite* sprite = GetLayeredSprite();
    // Without a sprite or layers the generating animation cannot play, so the state simply ends.
    if (sprite == nullptr || sprite->GetLayerCount() == 0) {
        m_Generating = false;
        return;
    }
    // The generating sequence plays through once on the first layer. When AdvanceOnce reports
    // true, the primary sequence is shown from its start; without a style, sequence 0 is shown.
    if (!sprite->GetLayer(0)->AdvanceOnce())
        return;
    auto* style = dynamic_cast<CBrickStyleSheetFactory*>(GetStyleSheet());
    if (CSpriteLayer* layer = ShowStyleSequence(style != nullptr ? style->m_PrimarySequence : 0))
        layer->SetAnimationPosition(0.0f);
    m_Generating = false;
}

CBrickStyleSheetFactory::CBrickStyleSheetFactory() {
    ConstructPropertyMembers(SGetClassInfo());
}

CBrickStyleSheetFactory::~CBrickStyleSheetFactory() {
    DestroyPropertyMembers(SGetClassInfo());
}

// The inverse of CBrickFactory::GetStyleSheetClassInfo, which ties each style sheet class to its
// brick class.
CClassInfo* CBrickStyleSheetFactory::GetBrickClassInfo() const {
    return CBrickFactory::SGetClassInfo();
}

// ---------------------------------------------------------------------------------------------------------------

CJString CBrickFactoryShutdown::GetKindDisplayName() const {
    return g_ShutdownName;
}

CClassInfo* CBrickFactoryShutdown::GetStyleSheetClassInfo() const {
    return CBrickStyleSheetFactoryShutdown::SGetClassInfo();
}

// The other factories are scheduled before the base class handles the destruction. Returning
// kDestroyGoOn lets Destroy go on to score and kill this brick.
int32_t CBrickFactoryShutdown::OnDestroyed(const CBrickHitterRecord& record) {
    ShutDownFactories();
    CBrickBasicDestructible::OnDestroyed(record);
    return kDestroyGoOn;
}

void CBrickFactoryShutdown::ShutDownFactories() {
    CPlayfield* playfield = GetPlayfield();
    if (playfield == nullptr)
        return;
    auto* style = dynamic_cast<CBrickStyleSheetFactoryShutdown*>(GetStyleSheet());
    // A brick without a shutdown style uses the same 0.1-second default that the property has.
    const float delay = style != nullptr ? style->m_ShutdownDelay : 0.1f;
    CSpriteList& bricks = playfield->GetBricks();
    for (size_t i = 0; i < bricks.GetCount(); ++i) {
        CBrickBase* brick = GetBrickOfSprite(bricks.GetAt(i));
        // The brick itself is skipped, since it is already being destroyed. Dead bricks are
        // skipped too.
        if (brick == nullptr || brick == this || brick->IsDead())
            continue;
        // Other shutdown bricks are scheduled as well as factories. When one of them expires, its
        // own OnDestroyed runs ShutDownFactories in turn.
        if (!brick->IsKindOf(CBrickFactory::SGetClassInfo()) &&
            !brick->IsKindOf(CBrickFactoryShutdown::SGetClassInfo()))
            continue;
        // The player is handed on before the countdown starts, so each delayed destruction belongs
        // to the player who destroyed this brick.
        brick->m_PlayerIndex = m_PlayerIndex;
        brick->DestroyAfterDelay(delay);
    }
}

CBrickStyleSheetFactoryShutdown::CBrickStyleSheetFactoryShutdown() {
    ConstructPropertyMembers(SGetClassInfo());
}

CBrickStyleSheetFactoryShutdown::~CBrickStyleSheetFactoryShutdown() {
    DestroyPropertyMembers(SGetClassInfo());
}

CClassInfo* CBrickStyleSheetFactoryShutdown::GetBrickClassInfo() const {
    return CBrickFactoryShutdown::SGetClassInfo();
}
