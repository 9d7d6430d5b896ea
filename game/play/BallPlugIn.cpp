// The ball plug-in base with its default hooks, and the common kind of ball power: its own picture, overlay and
// particle trail.
#include "game/play/BallPlugIn.h"

#include "engine/app/Audio.h"
#include "engine/frames/Frame.h"
#include "engine/frames/Sequence.h"
#include "engine/frames/SequenceList.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/ListProperty.h"
#include "engine/object/MathTables.h"
#include "game/play/BallAI.h"
#include "game/play/BallEffects.h"
#include "game/play/LayeredSprite.h"
#include "game/play/Playfield.h"
#include "game/plugins/BrickPlugIn.h"
#include "game/scenery/ParticleGeneratorInfoList.h"

#include <cmath>

namespace {

// Spark generators are chosen by index; the list behind them answers through the ball's hooks, and is the game's
// list of particle generators before the game installs them (definitions read or saved outside play keep their
// generators).
class CSparkGeneratorIndexProperty : public CListPropertyABC {
public:
    // Passes the member offset for both offset arguments and no list, since GetList supplies the
    // list each time it is asked.
    CSparkGeneratorIndexProperty(const char* name, size_t offset)
        : CListPropertyABC(name, offset, sizeof(int32_t), offset, kPropertyNormal, nullptr, nullptr, 0) {}
    CProperty* Clone() const override { return new CSparkGeneratorIndexProperty(*this); }
    CVirtualArray* GetList(const CObject*) const override {
        // The installed hook list wins; otherwise the game's particle generator list is used, so
        // the property still resolves before the hooks are installed.
        CVirtualArray* list = GetBallGameHooks().m_SparkGeneratorList;
        return list != nullptr ? list : &GetParticleGeneratorInfoList();
    }
};

// Registers the sounds, the normal and small overlay and primary sequences, and three
// spark-generator indices; the small primary sequence defaults to the one named "Ball/Small Ball".
void RegisterBallPlugInType1() {
    CClassInfo* info = CBallPlugInType1::SGetClassInfo();
    info->AddProperty(
        new CListProperty("Bounce Sound", PROPERTY_MEMBER(CBallPlugInType1, m_BounceSound), &GetAudioArray()));
    info->AddProperty(new CListProperty("Small Bounce Sound", PROPERTY_MEMBER(CBallPlugInType1, m_SmallBounceSound),
                                        &GetAudioArray()));
    info->AddProperty(new CListProperty("Overlay Sequence", PROPERTY_MEMBER(CBallPlugInType1, m_OverlaySequence),
                                        &GetSequenceList()));
    info->AddProperty(new CListProperty("Small Overlay Sequence",
                                        PROPERTY_MEMBER(CBallPlugInType1, m_SmallOverlaySequence), &GetSequenceList()));
    info->AddProperty(new CListProperty("Primary Sequence", PROPERTY_MEMBER(CBallPlugInType1, m_PrimarySequence),
                                        &GetSequenceList()));
    info->AddProperty(new CListProperty("Small Primary Sequence",
                                        PROPERTY_MEMBER(CBallPlugInType1, m_SmallPrimarySequence), &GetSequenceList(),
                                        kPropertyNormal, "Ball/Small Ball"));
    info->AddProperty(new CSparkGeneratorIndexProperty("Particle Generator",
                                                       PROPERTY_MEMBER_OFFSET(CBallPlugInType1, m_ParticleGenerator)));
    info->AddProperty(new CSparkGeneratorIndexProperty(
        "Additional Particle Generator", PROPERTY_MEMBER_OFFSET(CBallPlugInType1, m_AdditionalParticleGenerator)));
    info->AddProperty(new CSparkGeneratorIndexProperty(
        "Small Particle Generator", PROPERTY_MEMBER_OFFSET(CBallPlugInType1, m_SmallParticleGenerator)));
}

// A missing playfield counts as a single-player game.
bool IsMultiplayerGame() {
    CPlayfield* playfield = GetPlayfield();
    return playfield != nullptr && playfield->IsMultiplayer();
}

} // namespace

CSequence* GetBallSequenceAt(int32_t index) {
    CSequenceList& list = GetSequenceList();
    // Index 0 stands for no sequence, so the valid range is 1 to count-1: with 10 sequences, index
    // 10 gives null.
    if (index <= 0 || index >= list.GetCount())
        return nullptr;
    return list.GetAt(index);
}

void DrawBallOverlay(CBallAI* ball, int32_t sequenceIndex, CFrameInterface* target) {
    CSequence* sequence = GetBallSequenceAt(sequenceIndex);
    CSprite* sprite = ball != nullptr ? ball->GetSprite() : nullptr;
    if (sequence == nullptr || sprite == nullptr || target == nullptr)
        return;
    // Blits the frame for the sequence's current time at the sprite's integer coordinates; a
    // sequence with no current frame draws nothing.
    if (CFrame* frame = sequence->GetFrameAtTime())
        target->BlitAt(frame, sprite->m_X, sprite->m_Y, sequence->GetBlitType());
}

IMPLEMENT_CLASS_INFO(CBallPlugIn, CObject::SGetClassInfo(), 1.0f, true, nullptr);
IMPLEMENT_CLASS_INFO(CBallPlugInType1, CBallPlugIn::SGetClassInfo(), 0.0f, false, RegisterBallPlugInType1);

CBallPlugIn::CBallPlugIn() {
    ConstructPropertyMembers(SGetClassInfo());
}

CBallPlugIn::~CBallPlugIn() {
    DestroyPropertyMembers(SGetClassInfo());
}

void CBallPlugIn::OnMessage(CMessage&) {}

void CBallPlugIn::AttachToBall(CBallAI* ball) {
    m_Ball = ball;
}

// By default a plug-in lives alongside any other.
bool CBallPlugIn::CanCoexistWith(CBallPlugIn*) {
    return true;
}

bool CBallPlugIn::KeepsFullStrength() {
    return false;
}

void CBallPlugIn::Stack(bool) {}

bool CBallPlugIn::ClaimCollision(const CSpriteContact*) {
    return false;
}

void CBallPlugIn::Update() {}

void CBallPlugIn::Draw(CFrameInterface*) {}

void CBallPlugIn::DrawUnderlay(CFrameInterface*) {}

void CBallPlugIn::CollectArt(CPlugInArt*) {}

void CBallPlugIn::OnLookChanged() {}

void CBallPlugIn::AfterBrickHit(CBrickBase*) {}

CBallPlugInType1::CBallPlugInType1() {
    ConstructPropertyMembers(SGetClassInfo());
    SetDefaults();
}

CBallPlugInType1::~CBallPlugInType1() {
    DestroyPropertyMembers(SGetClassInfo());
}

bool CBallPlugInType1::CanCoexistWith(CBallPlugIn* other) {
    // Only one Type1 power at a time: any other Type1 joining makes this one go, while a null
    // other is accepted.
    return other == nullptr || !other->IsKindOf(CBallPlugInType1::SGetClassInfo());
}

void CBallPlugInType1::Update() {
    // A finished ball, or a plug-in not yet attached, emits nothing.
    if (m_Ball == nullptr || m_Ball->m_Finished)
        return;
    CSprite* sprite = m_Ball->GetSprite();
    if (sprite == nullptr)
        return;
    // Adds π to the travel angle so the sparks stream out behind the ball; WrapAngle brings the
    // sum back into range.
    const float direction = WrapAngle(sprite->m_Velocity.GetAngle() + kPi);
    const float radius = std::round(m_Ball->GetRadius());
    // A small ball uses its own trail; an index of 0 means none and is skipped here, though
    // EmitBallSparksByIndex itself skips only negatives.
    const int32_t trail = m_Ball->IsSmall() ? m_SmallParticleGenerator : m_ParticleGenerator;
    if (trail > 0)
        EmitBallSparksByIndex(sprite, trail, radius, false, direction);
    // The additional generator runs for both sizes.
    if (m_AdditionalParticleGenerator > 0)
        EmitBallSparksByIndex(sprite, m_AdditionalParticleGenerator, radius, false, direction);
}

void CBallPlugInType1::Draw(CFrameInterface* target) {
    // In multiplayer games the overlay is not drawn.
    if (m_Ball == nullptr || IsMultiplayerGame())
        return;
    DrawBallOverlay(m_Ball, m_Ball->IsSmall() ? m_SmallOverlaySequence : m_OverlaySequence, target);
}

void CBallPlugInType1::CollectArt(CPlugInArt* art) {
    // The overlays and looks of both sizes are listed, so either is loaded whatever size the ball
    // has at level start.
    art->AddSequence(m_OverlaySequence);
    art->AddSequence(m_SmallOverlaySequence);
    art->AddBallLook(m_PrimarySequence);
    art->AddBallLook(m_SmallPrimarySequence);
}

void CBallPlugInType1::Start(int) {}

void CBallPlugInType1::OnLookChanged() {
    if (m_Ball == nullptr)
        return;
    CLayeredSprite* sprite = dynamic_cast<CLayeredSprite*>(m_Ball->GetSprite());
    if (sprite == nullptr || sprite->GetLayerCount() == 0)
        return;
    CSpriteLayer* layer = sprite->GetLayer(0);
    // Layer 0 is rewound to its start in every case, multiplayer included.
    layer->SetAnimationPosition(0.0f);
    // A multiplayer game, or a normal primary sequence of 0 or below, keeps the layer's current
    // sequence; this check looks at the normal-size index for both sizes.
    if (IsMultiplayerGame() || m_PrimarySequence <= 0)
        return;
    layer->SetSequence(GetBallSequenceAt(m_Ball->IsSmall() ? m_SmallPrimarySequence : m_PrimarySequence));
}
