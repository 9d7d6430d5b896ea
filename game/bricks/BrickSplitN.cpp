// The splitter brick, its children and its style sheet.
#include "game/bricks/BrickSplitN.h"

#include "engine/app/Audio.h"
#include "engine/files/Localization.h"
#include "engine/frames/SequenceList.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/ListProperty.h"
#include "engine/object/PObjectProperty.h"
#include "engine/object/PointProperty.h"
#include "game/bricks/BrickBasicDestructible.h"
#include "game/bricks/BrickListProperties.h"
#include "game/play/LayeredSprite.h"
#include "game/play/Playfield.h"
#include "game/play/Sprite.h"
#include "game/play/SpriteList.h"

namespace {

const CLocalizedString g_SplitterName("Splitter", "The name of the brick kind that breaks into several bricks");

// A child entry pairs a template brick with the velocity its copy is given when spawned.
void RegisterChild() {
    using C = CBrickSplitNChild;
    CClassInfo* info = C::SGetClassInfo();
    info->AddProperty(
        new CPObjectProperty("Child Brick", PROPERTY_MEMBER(C, m_pChildBrick), CBrickBase::SGetClassInfo()));
    info->AddProperty(new CFPointProperty("Drift Velocity", PROPERTY_MEMBER(C, m_DriftVelocity), kPropertyNormal, 0.0f,
                                          0.0f, nullptr));
}

void RegisterStyleSheet() {
    using C = CBrickStyleSheetSplitN;
    CClassInfo* info = C::SGetClassInfo();
    info->AddProperty(new CListProperty("Primary Sequence", PROPERTY_MEMBER(C, m_PrimarySequence), &GetSequenceList()));
    // The default "!None" leaves the splitting sequence unset. BeginSplit then finds no sequence
    // and splits at once.
    info->AddProperty(new CListProperty("Splitting Seq", PROPERTY_MEMBER(C, m_SplittingSequence), &GetSequenceList(),
                                        kPropertyNormal, "!None"));
    info->AddProperty(new CListProperty("Split Sound", PROPERTY_MEMBER(C, m_SplitSound), &GetAudioArray(),
                                        kPropertyNormal, "Pop Brick.wav"));
    info->AddProperty(new CParticleGeneratorListProperty("Particles/Break Particle Gen",
                                                         PROPERTY_MEMBER(C, m_BreakParticleGenerator)));
    // The children to spawn are an editable array of CBrickSplitNChild entries, each spawned in
    // order by SpawnChildren.
    info->AddProperty(new CPropertyArrayProperty(
        "Split Into/Children", PROPERTY_ARRAY_MEMBER(C, m_ChildSplitList), true,
        new CPObjectProperty("Child to Spawn", 0, sizeof(CObject*), 0, CBrickSplitNChild::SGetClassInfo()),
        kPropertyNormal, nullptr));
}

// Builds a closed four-corner polygon, going left-top, right-top, right-bottom, left-bottom.
CPolygon2D Rectangle(float left, float top, float right, float bottom) {
    const CFPoint points[] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
    CPolygon2D polygon;
    polygon.SetPoints(points, 4);
    polygon.Close();
    return polygon;
}

} // namespace

IMPLEMENT_CLASS_INFO(CBrickSplitNChild, CObject::SGetClassInfo(), 0.0f, false, RegisterChild);
// No register function is passed, so the splitter has no editable properties of its own;
// everything comes from its style sheet.
IMPLEMENT_CLASS_INFO(CBrickSplitN, CBrickBase::SGetClassInfo(), 0.0f, false, nullptr);
IMPLEMENT_CLASS_INFO(CBrickStyleSheetSplitN, CBrickStyleSheet::SGetClassInfo(), 0.0f, false, RegisterStyleSheet);

CBrickSplitNChild::CBrickSplitNChild() {
    ConstructPropertyMembers(SGetClassInfo());
}

CBrickSplitNChild::~CBrickSplitNChild() {
    DestroyPropertyMembers(SGetClassInfo());
}

// ---------------------------------------------------------------------------------------------------------------

CJString CBrickSplitN::GetKindDisplayName() const {
    return g_SplitterName;
}

CClassInfo* CBrickSplitN::GetStyleSheetClassInfo() const {
    return CBrickStyleSheetSplitN::SGetClassInfo();
}

void CBrickSplitN::ApplyStyleImage() {
    if (auto* style = dynamic_cast<CBrickStyleSheetSplitN*>(GetStyleSheet()))
        AddLoopingStyleLayer(style->m_PrimarySequence);
}

// States run intact, then splitting, then ready. While splitting, layer 0 advances once per update
// until AdvanceOnce returns true, or at once if there is no layer. The update after that reaches
// the default case, which destroys the brick with itself as hitter; OnDestroyed, now past
// kSplitting, then spawns the children.
void CBrickSplitN::UpdateStyleAnimation() {
    switch (m_SplitState) {
    case kIntact:
        AdvanceLoopingStyleLayer();
        break;
    case kSplitting: {
        CLayeredSprite* sprite = GetLayeredSprite();
        if (sprite == nullptr || sprite->GetLayerCount() == 0 || sprite->GetLayer(0)->AdvanceOnce())
            m_SplitState = kReadyToSplit;
        break;
    }
    default: {
        CBrickHitterRecord record;
        record.m_pHitter = this;
        record.m_pHitterSprite = m_pSprite;
        Destroy(record);
        break;
    }
    }
}

// The state is set to ready first. Without a style, a sprite or a splitting sequence, the brick
// then splits in the same OnDestroyed call.
void CBrickSplitN::BeginSplit() {
    m_SplitState = kReadyToSplit;
    auto* style = dynamic_cast<CBrickStyleSheetSplitN*>(GetStyleSheet());
    CLayeredSprite* sprite = GetLayeredSprite();
    if (style == nullptr || sprite == nullptr)
        return;
    PlayGameSound(style->m_SplitSound);
    // Only a sequence that resolves makes the brick wait. It is shown from its start so the split
    // plays in full before the brick goes.
    if (SequenceAt(style->m_SplittingSequence) != nullptr) {
        if (CSpriteLayer* layer = ShowStyleSequence(style->m_SplittingSequence))
            layer->SetAnimationPosition(0.0f);
        m_SplitState = kSplitting;
    }
    // Break particles take the brick's tint and the style's break particle types.
    CPlayfield* playfield = GetPlayfield();
    if (playfield != nullptr)
        if (CParticleGeneratorInfo* generator =
                CBrickBasicDestructible::ParticleGeneratorAt(style->m_BreakParticleGenerator))
            playfield->SpawnParticlesAtSprite(sprite, generator, &m_Tint, style->GetBreakParticleTypes(), 1.0f, 1.0f);
}

// The first hit on an intact brick begins the split. While the animation plays, every destruction
// is refused and the brick stays. Once ready, children spawn and destruction goes on. With no
// splitting sequence all of this happens in one call.
int32_t CBrickSplitN::OnDestroyed(const CBrickHitterRecord&) {
    if (m_SplitState == kIntact)
        BeginSplit();
    if (m_SplitState == kSplitting)
        return kDestroyRefuse;
    SpawnChildren();
    return kDestroyGoOn;
}

// Each child's template is duplicated, and its m_Position is read as an offset from the splitter's
// centre. With a centre of (100, 50) and an offset of (-20, 0), the copy appears at (80, 50).
// Missing entries, failed copies and a lack of room each skip only that child.
void CBrickSplitN::SpawnChildren() {
    auto* style = dynamic_cast<CBrickStyleSheetSplitN*>(GetStyleSheet());
    CPlayfield* playfield = GetPlayfield();
    if (style == nullptr || playfield == nullptr || m_pSprite == nullptr)
        return;
    const CFPoint centre = m_pSprite->m_Position;
    for (int32_t i = 0; i < style->m_ChildSplitList.GetCount(); ++i) {
        CBrickSplitNChild* child = style->m_ChildSplitList[static_cast<size_t>(i)];
        if (child == nullptr || child->m_pChildBrick == nullptr || !HasRoomForCreatedBrick())
            continue;
        auto* copy = dynamic_cast<CBrickBase*>(child->m_pChildBrick->Duplicate());
        if (copy == nullptr)
            continue;
        auto* sprite = new CLayeredSprite;
        copy->AttachSprite(sprite);
        // The sprite is attached before positioning, so the copy's own m_Position can still be
        // read as the offset.
        sprite->SetPosition(centre.x + copy->m_Position.x, centre.y + copy->m_Position.y);
        copy->AddVelocity(child->m_DriftVelocity);
        playfield->GetBricks().Append(sprite);
    }
}

// ---------------------------------------------------------------------------------------------------------------

CBrickStyleSheetSplitN::CBrickStyleSheetSplitN() {
    ConstructPropertyMembers(SGetClassInfo());
}

CBrickStyleSheetSplitN::~CBrickStyleSheetSplitN() {
    DestroyPropertyMembers(SGetClassInfo());
}

CClassInfo* CBrickStyleSheetSplitN::GetBrickClassInfo() const {
    return CBrickSplitN::SGetClassInfo();
}

void CBrickStyleSheetSplitN::SetDefaults() {
    CBrickStyleSheet::SetDefaults();
    // The collision shape is 79 by 44, centred on the brick, inside an 80 by 80 grid cell.
    m_CollisionPoly = Rectangle(-39.5f, -22.0f, 39.5f, 22.0f);
    m_GridPolygon = Rectangle(-40.0f, -40.0f, 40.0f, 40.0f);
}
