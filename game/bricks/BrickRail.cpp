// The rail brick's slides, the chain of rail bricks, its editor preview, and its style sheet.
#include "game/bricks/BrickRail.h"

#include "engine/app/Audio.h"
#include "engine/files/Localization.h"
#include "engine/frames/Frame.h"
#include "engine/frames/SequenceList.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/ListProperty.h"
#include "engine/object/MathTables.h"
#include "engine/object/NumericProperties.h"
#include "engine/object/VirtualArray.h"
#include "game/bricks/BrickListProperties.h"
#include "game/play/LayeredSprite.h"
#include "game/play/Playfield.h"

#include <cmath>

namespace {

const CLocalizedString g_RailName("Rail Brick", "The name of the brick kind that hits send sliding");

// Maps each EMoveDirection value to its editor name. The row with a null name ends the table.
const CCodeTableRow kMoveDirectionRows[] = {{CBrickStyleSheetRail::kMoveLeft, "Move Left", nullptr},
                                            {CBrickStyleSheetRail::kMoveRight, "Move Right", nullptr},
                                            {CBrickStyleSheetRail::kMoveUp, "Move Up", nullptr},
                                            {CBrickStyleSheetRail::kMoveDown, "Move Down", nullptr},
                                            {CBrickStyleSheetRail::kMoveBySideHit, "Move By Side Hit", nullptr},
                                            {CBrickStyleSheetRail::kMoveByCollisionNormal, "Move By Collision Normal",
                                             nullptr},
                                            {CBrickStyleSheetRail::kMoveInDirectionArtIsFacing,
                                             "Move In Direction Art Is Facing", nullptr},
                                            {0, nullptr, nullptr}};

// Move Speed is in bricks per step, with a default of 0.35. StartSliding multiplies it by kStepX
// and kStepY to get pixels per frame.
void RegisterRail() {
    CBrickRail::SGetClassInfo()->AddProperty(new CFloatProperty("Move Speed", "Bricks per step",
                                                                PROPERTY_MEMBER(CBrickRail, m_MoveSpeed),
                                                                kPropertyNormal, 0.35f, nullptr, 0.0f, 0.0f, 0.0));
}

void RegisterStyleSheetRail() {
    using C = CBrickStyleSheetRail;
    CClassInfo* info = C::SGetClassInfo();
    info->AddProperty(new CParticleGeneratorListProperty("Particles/Moving Particle Gen",
                                                         PROPERTY_MEMBER(C, m_MovingParticleGenerator)));
    info->AddProperty(new CListProperty("Moving Sequence", PROPERTY_MEMBER(C, m_MovingSequence), &GetSequenceList(),
                                        kPropertyNormal, "!None"));
    info->AddProperty(new CListProperty("Start Move Sound", PROPERTY_MEMBER(C, m_StartMoveSound), &GetAudioArray()));
    // The default name "Move Left" is the row for kMoveLeft, the same value the field starts with.
    info->AddProperty(new CListProperty("Move Direction", PROPERTY_MEMBER(C, m_MoveDirection),
                                        GetRailMoveDirectionCodeTable(), kPropertyNormal, "Move Left"));
    info->AddProperty(new CBoolProperty("Shove Bricks (Not Destroy)", PROPERTY_MEMBER(C, m_ShoveBricks),
                                        kPropertyNormal, false, nullptr));
}

} // namespace

IMPLEMENT_CLASS_INFO(CBrickRail, CBrickBasicDestructible::SGetClassInfo(), 0.0f, false, RegisterRail);
IMPLEMENT_CLASS_INFO(CBrickStyleSheetRail, CBrickStyleSheetBasicDestructible::SGetClassInfo(), 0.0f, false,
                     RegisterStyleSheetRail);

// The table is built on the first call and shared by every later call, including the style-sheet
// registration.
CCodeTableList* GetRailMoveDirectionCodeTable() {
    static CCodeTableList table(kMoveDirectionRows);
    return &table;
}

CBrickRail::CBrickRail() {
    ConstructPropertyMembers(SGetClassInfo());
}

CBrickRail::~CBrickRail() {
    DestroyPropertyMembers(SGetClassInfo());
}

CJString CBrickRail::GetKindDisplayName() const {
    return g_RailName;
}

CClassInfo* CBrickRail::GetStyleSheetClassInfo() const {
    return CBrickStyleSheetRail::SGetClassInfo();
}

// Reapplying the style stops any slide before the base rebuilds the layers.
void CBrickRail::ApplyStyleImage() {
    m_MovingOnRail = false;
    CBrickBasicDestructible::ApplyStyleImage();
}

CFPoint CBrickRail::GetSlideDirection(const CFPoint& hint) const {
    auto* style = dynamic_cast<CBrickStyleSheetRail*>(GetStyleSheet());
    // Without a rail style sheet, the brick slides left.
    const int32_t mode = style != nullptr ? style->m_MoveDirection : CBrickStyleSheetRail::kMoveLeft;
    switch (mode) {
    case CBrickStyleSheetRail::kMoveRight:
        return CFPoint(1.0f, 0.0f);
    case CBrickStyleSheetRail::kMoveUp:
        return CFPoint(0.0f, -1.0f);
    case CBrickStyleSheetRail::kMoveDown:
        return CFPoint(0.0f, 1.0f);
    case CBrickStyleSheetRail::kMoveBySideHit:
        // The dominant axis of the hint decides, and the slide goes against the hint's sign.
        // Example: hint (0.8, 0.3) gives 0.3 < 0.8 and x > 0, so the result is (-1, 0). Equal
        // magnitudes fall to the vertical branch.
        if (std::fabs(hint.y) < std::fabs(hint.x))
            return CFPoint(hint.x > 0.0f ? -1.0f : 1.0f, 0.0f);
        return CFPoint(0.0f, hint.y > 0.0f ? -1.0f : 1.0f);
    case CBrickStyleSheetRail::kMoveByCollisionNormal:
        // The exact opposite of the contact normal, at whatever length the hint has.
        return CFPoint(-hint.x, -hint.y);
    case CBrickStyleSheetRail::kMoveInDirectionArtIsFacing: {
        // Starts pointing up, with y negative. Layer 0's position, clamped to at least 0, sets a
        // turn of 2π(1 − position). Example: position 0.25 turns the arrow by three quarters of a
        // turn; position 0 turns it a full turn, so it still points up.
        CFPoint direction(0.0f, -1.0f);
        float position = 0.0f;
        CLayeredSprite* sprite = GetLayeredSprite();
        if (sprite != nullptr && sprite->GetLayerCount() > 0)
            position = std::fmax(0.0f, sprite->GetLayer(0)->m_Position);
        direction.Rotate(kTwoPi - kTwoPi * position);
        return direction;
    }
    default:
        return CFPoint(-1.0f, 0.0f);
    }
}

void CBrickRail::StartSliding(const CFPoint& hint) {
    const CFPoint direction = GetSlideDirection(hint);
    if (auto* style = dynamic_cast<CBrickStyleSheetRail*>(GetStyleSheet())) {
        // The moving sequence starts at a random point, and the start sound plays, only when the
        // style sheet is a rail sheet.
        if (CSpriteLayer* layer = ShowStyleSequence(style->m_MovingSequence))
            layer->RandomizeAnimationPosition();
        PlayGameSound(style->m_StartMoveSound);
    }
    // Example: at speed 0.35 moving right, x = 0.35 × 39.5 = 13.825 pixels per frame. The result
    // is then turned by the brick's rotation, so the directions are in the brick's own frame.
    m_RailVelocity = CFPoint(m_MoveSpeed * direction.x * kStepX, m_MoveSpeed * direction.y * kStepY);
    m_RailVelocity.Rotate(GetRotation());
    m_MovingOnRail = true;
}

// A hit never damages a rail brick; it only launches it. A hit while the brick is sliding restarts
// the slide with a new direction.
int32_t CBrickRail::TakeHit(CHitterOfBricks*, const CFPoint& contactNormal) {
    StartSliding(contactNormal);
    return kHitNoEffect;
}

void CBrickRail::CheckAcidImmunity(CAcidImmunityQuery*) {
    // The fixed hint (0, 1) gives (0, -1) under both side-hit mode and collision-normal mode.
    StartSliding(CFPoint(0.0f, 1.0f));
}

void CBrickRail::UpdateStyleAnimation() {
    if (m_MovingOnRail) {
        const CFPoint step = m_RailVelocity;
        // The move can destroy this brick, so the brick must return before it reads its style or
        // sprite again.
        MoveBy(step, true, true, nullptr, false);
        if (IsDead())
            return;
        auto* style = dynamic_cast<CBrickStyleSheetRail*>(GetStyleSheet());
        CPlayfield* playfield = GetPlayfield();
        if (style != nullptr && playfield != nullptr)
            if (CParticleGeneratorInfo* generator = ParticleGeneratorAt(style->m_MovingParticleGenerator))
                playfield->SpawnParticlesAtSprite(m_pSprite, generator, nullptr, nullptr, 1.0f, 1.0f);
    }
    // The base animation runs every frame, whether the brick is sliding or at rest.
    CBrickBasicDestructible::UpdateStyleAnimation();
}

void CBrickRail::PushNeighbour(CBrickBase* neighbour, const CFPoint& push, bool propagate) {
    auto* style = dynamic_cast<CBrickStyleSheetRail*>(GetStyleSheet());
    // While sliding without "Shove Bricks", each neighbour in the path is destroyed, with this
    // brick as the hitter. At rest, or with shoving on, the ordinary push applies.
    if (m_MovingOnRail && (style == nullptr || !style->m_ShoveBricks)) {
        CBrickHitterRecord record;
        record.m_pHitter = this;
        record.m_pHitterSprite = m_pSprite;
        neighbour->Destroy(record);
        return;
    }
    CBrickBasicDestructible::PushNeighbour(neighbour, push, propagate);
}

void CBrickRail::PushedBy(CBrickBase* pusher, const CFPoint& push, bool propagate) {
    // Only propagated pushes with a known pusher count. A resting brick slides opposite to the
    // push, normalised. In both cases the pusher is destroyed.
    if (!propagate || pusher == nullptr)
        return;
    if (!m_MovingOnRail)
        StartSliding(UnitVector(CFPoint(-push.x, -push.y)));
    CBrickHitterRecord record;
    record.m_pHitter = this;
    record.m_pHitterSprite = m_pSprite;
    pusher->Destroy(record);
}

// While the brick slides, the base's delayed action is skipped.
void CBrickRail::OnDelayExpired() {
    if (!m_MovingOnRail)
        CBrickBasicDestructible::OnDelayExpired();
}

void CBrickRail::DrawEditorOverlay(CBrickEditorDrawInfo* info) {
    CBrickBasicDestructible::DrawEditorOverlay(info);
    auto* style = dynamic_cast<CBrickStyleSheetRail*>(GetStyleSheet());
    // The preview needs a selected brick, a visible overlay, a rail style, a nonzero speed, a
    // target and a sprite.
    if (info == nullptr || !info->m_Selected || info->m_OverlayIntensity == 0 || style == nullptr ||
        m_MoveSpeed == 0.0f || info->m_pTarget == nullptr || m_pSprite == nullptr)
        return;
    // Side hits give their direction only when the brick is hit: nothing to preview.
    if (style->m_MoveDirection == CBrickStyleSheetRail::kMoveBySideHit)
        return;
    // cycle is the number of frames the arrow takes to grow to 4 bricks. Example: speed 0.35 gives
    // floor(4 / 0.35 + 1) = floor(12.43) = 12. Over each 120-frame period the arrow grows for 12
    // frames, then holds at 4.
    const float cycle = std::floor(4.0f / m_MoveSpeed + 1.0f);
    const float phase = static_cast<float>(info->m_AnimationCounter % 120);
    const float length = phase < cycle ? 4.0f * phase / cycle : 4.0f;
    CFPoint offset;
    switch (style->m_MoveDirection) {
    case CBrickStyleSheetRail::kMoveLeft:
        offset = CFPoint(-kStepX * length, 0.0f);
        break;
    case CBrickStyleSheetRail::kMoveRight:
        offset = CFPoint(kStepX * length, 0.0f);
        break;
    case CBrickStyleSheetRail::kMoveUp:
        offset = CFPoint(0.0f, -kStepY * length);
        break;
    case CBrickStyleSheetRail::kMoveDown:
        offset = CFPoint(0.0f, kStepY * length);
        break;
    // For collision-normal and art-facing modes, the arrow spins: it turns counter × 2 / 120
    // radians. Its length is then scaled to the brick step sizes.
    default:
        offset = CFPoint(length, 0.0f);
        offset.Rotate(static_cast<float>(info->m_AnimationCounter) * 2.0f / 120.0f);
        offset.x *= kStepX;
        offset.y *= kStepY;
        break;
    }
    // Turned by the brick's rotation, as the real velocity is in StartSliding.
    offset.Rotate(GetRotation());
    CColor blue;
    blue.SetRGBA(0, 0, 255, 255);
    DrawVectorArrow(info->m_pTarget, m_pSprite->m_Position, offset, blue);
}

CBrickStyleSheetRail::CBrickStyleSheetRail() {
    ConstructPropertyMembers(SGetClassInfo());
}

CBrickStyleSheetRail::~CBrickStyleSheetRail() {
    DestroyPropertyMembers(SGetClassInfo());
}

CClassInfo* CBrickStyleSheetRail::GetBrickClassInfo() const {
    return CBrickRail::SGetClassInfo();
}
