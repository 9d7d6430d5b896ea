// The teleporter: finding an exit of the group, moving the hitter there, the exit's activation animation, the
// editor's arrow for a forced direction, and the style sheet with its role code table.
#include "game/bricks/BrickTeleporter.h"

#include "engine/app/Audio.h"
#include "engine/files/Localization.h"
#include "engine/frames/SequenceList.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/JStringProperty.h"
#include "engine/object/ListProperty.h"
#include "engine/object/NumericProperties.h"
#include "engine/object/Random.h"
#include "engine/object/VirtualArray.h"
#include "engine/shapes/Shape2D.h"
#include "game/bricks/BrickListProperties.h"
#include "game/play/BallAI.h"
#include "game/play/HitterOfBricks.h"
#include "game/play/LayeredSprite.h"
#include "game/play/Playfield.h"
#include "game/play/Sprite.h"

namespace {

const CLocalizedString g_TeleporterName("Teleporter", "The name of the brick kind that moves balls to its exits");

constexpr float kRadiansPerDegree = 0.017453292f;

// The rows give the names of the two "Type" codes; the final row with a null name ends the table.
const CCodeTableRow kTypeRows[] = {{CBrickStyleSheetTeleporter::kEntrance, "Entrance", nullptr},
                                   {CBrickStyleSheetTeleporter::kExit, "Exit", nullptr},
                                   {0, nullptr, nullptr}};

// The table is built on the first call and shared by every later one.
CCodeTableList* GetTeleporterTypeCodeTable() {
    static CCodeTableList table(kTypeRows);
    return &table;
}

void RegisterTeleporter() {
    CClassInfo* info = CBrickTeleporter::SGetClassInfo();
    // The default is kNoForcedAngle, meaning no forced direction; set values lie within 0 to 360.
    info->AddProperty(new CFloatProperty("Force Launch Angle", "Degrees",
                                         PROPERTY_MEMBER(CBrickTeleporter, m_ForceLaunchAngle), kPropertyNormal,
                                         CBrickTeleporter::kNoForcedAngle, nullptr, 0.0f, 360.0f, 1.0));
    // The editor shows the no-forced-angle value as "none".
    info->GetLastProperty()->AddNamedValue(CBrickTeleporter::kNoForcedAngle, "none");
}

void RegisterStyleSheetTeleporter() {
    using C = CBrickStyleSheetTeleporter;
    CClassInfo* info = C::SGetClassInfo();
    // The collision rectangle is 21.75 by 22 and the grid rectangle 22 by 40, both centred.
    SetStylePolygonDefaults(info, 10.875f, 11.0f, 11.0f, 20.0f);
    info->AddProperty(new CListProperty("Type", PROPERTY_MEMBER(C, m_Type), GetTeleporterTypeCodeTable()));
    // FindExit compares this name case-insensitively, so "Red" and "red" form one group.
    info->AddProperty(new CJStringProperty("Teleporter Group Name", PROPERTY_MEMBER(C, m_TeleporterGroupName)));
    info->AddProperty(new CListProperty("Primary Sequence", PROPERTY_MEMBER(C, m_PrimarySequence), &GetSequenceList()));
    info->AddProperty(
        new CListProperty("Activated Sequence", PROPERTY_MEMBER(C, m_ActivatedSequence), &GetSequenceList()));
    info->AddProperty(new CListProperty("Teleport Sound", PROPERTY_MEMBER(C, m_TeleportSound), &GetAudioArray()));
    info->AddProperty(
        new CParticleGeneratorListProperty("Teleport Particle Gen", PROPERTY_MEMBER(C, m_TeleportParticleGen)));
}

// Returns null for sprites without a brick, for other brick kinds and for dead teleporters, so a
// dead exit is never chosen.
CBrickTeleporter* TeleporterOf(CSprite* sprite) {
    CBrickBase* brick = GetBrickOfSprite(sprite);
    return brick != nullptr && brick->IsKindOf(CBrickTeleporter::SGetClassInfo()) && !brick->IsDead()
               ? static_cast<CBrickTeleporter*>(brick)
               : nullptr;
}

} // namespace

IMPLEMENT_CLASS_INFO(CBrickTeleporter, CBrickBase::SGetClassInfo(), 0.0f, false, RegisterTeleporter);
IMPLEMENT_CLASS_INFO(CBrickStyleSheetTeleporter, CBrickStyleSheet::SGetClassInfo(), 0.0f, false,
                     RegisterStyleSheetTeleporter);

CBrickTeleporter::CBrickTeleporter() {
    ConstructPropertyMembers(SGetClassInfo());
    SetDefaults();
}

CBrickTeleporter::~CBrickTeleporter() {
    DestroyPropertyMembers(SGetClassInfo());
}

void CBrickTeleporter::CheckAcidImmunity(CAcidImmunityQuery* query) {
    if (query != nullptr)
        query->m_Immune = true;
}

// The editor's sprite is preferred over the brick's own. The arrow is drawn only for a forced
// angle, and the base overlay follows.
void CBrickTeleporter::DrawEditorOverlay(CBrickEditorDrawInfo* info) {
    CSprite* sprite = info->m_pBrickSprite != nullptr ? info->m_pBrickSprite : GetSprite();
    if (m_ForceLaunchAngle != kNoForcedAngle && info->m_pTarget != nullptr && sprite != nullptr)
        DrawArrow(info->m_pTarget, sprite->m_Position, m_ForceLaunchAngle * kRadiansPerDegree, 1.0f,
                  CColor(100, 255, 100, 255), 30.0f);
    CBrickBase::DrawEditorOverlay(info);
}

CJString CBrickTeleporter::GetKindDisplayName() const {
    return g_TeleporterName;
}

CClassInfo* CBrickTeleporter::GetStyleSheetClassInfo() const {
    return CBrickStyleSheetTeleporter::SGetClassInfo();
}

void CBrickTeleporter::ApplyStyleImage() {
    m_Activated = false;
    if (auto* style = dynamic_cast<CBrickStyleSheetTeleporter*>(GetStyleSheet()))
        AddLoopingStyleLayer(style->m_PrimarySequence);
}

// After the activation sequence has played once, the teleporter returns to its primary loop and
// clears m_Activated.
void CBrickTeleporter::UpdateStyleAnimation() {
    if (!m_Activated) {
        AdvanceLoopingStyleLayer();
        return;
    }
    auto* style = dynamic_cast<CBrickStyleSheetTeleporter*>(GetStyleSheet());
    if (AdvanceOnceThenIdle(style != nullptr ? style->m_PrimarySequence : 0, false))
        m_Activated = false;
}

// Without a teleporter style the brick counts as an entrance.
bool CBrickTeleporter::IsExit() const {
    auto* style = dynamic_cast<CBrickStyleSheetTeleporter*>(GetStyleSheet());
    return style != nullptr && style->m_Type == CBrickStyleSheetTeleporter::kExit;
}

CJString CBrickTeleporter::GetGroupName() const {
    auto* style = dynamic_cast<CBrickStyleSheetTeleporter*>(GetStyleSheet());
    return style != nullptr ? style->m_TeleporterGroupName : CJString();
}

// Collects the live exits whose group matches this one and picks one through the game random
// generator. The entrance itself is never an exit, so it is never picked. Null is returned when
// there is no playfield or no matching exit.
CSprite* CBrickTeleporter::FindExit() const {
    CPlayfield* playfield = GetPlayfield();
    if (playfield == nullptr)
        return nullptr;
    const CJString group = GetGroupName();
    CDynamicArray<CSprite*> exits;
    CSpriteList& bricks = playfield->GetBricks();
    for (size_t i = 0; i < bricks.GetCount(); ++i) {
        CBrickTeleporter* teleporter = TeleporterOf(bricks.GetAt(i));
        if (teleporter != nullptr && teleporter->IsExit() && teleporter->GetGroupName().CompareNoCase(group) == 0)
            exits.Append(bricks.GetAt(i));
    }
    if (exits.IsEmpty())
        return nullptr;
    return exits[g_GameRandom.GetInt(static_cast<uint32_t>(exits.GetCount()))];
}

// The same as FindExit but across every group.
CBrickTeleporter* CBrickTeleporter::FindAnyExit() {
    CPlayfield* playfield = GetPlayfield();
    if (playfield == nullptr)
        return nullptr;
    CDynamicArray<CBrickTeleporter*> exits;
    CSpriteList& bricks = playfield->GetBricks();
    for (size_t i = 0; i < bricks.GetCount(); ++i) {
        CBrickTeleporter* teleporter = TeleporterOf(bricks.GetAt(i));
        if (teleporter != nullptr && teleporter->IsExit())
            exits.Append(teleporter);
    }
    if (exits.IsEmpty())
        return nullptr;
    return exits[g_GameRandom.GetInt(static_cast<uint32_t>(exits.GetCount()))];
}

// Plays the activated sequence once; UpdateStyleAnimation then returns to the primary loop.
void CBrickTeleporter::Activate() {
    m_Activated = true;
    auto* style = dynamic_cast<CBrickStyleSheetTeleporter*>(GetStyleSheet());
    PlayStyleSequenceOnce(style != nullptr ? style->m_ActivatedSequence : 0);
}

// Exits never teleport. Every outcome returns kHitNoEffect, so teleporters are never damaged.
int32_t CBrickTeleporter::TakeHit(CHitterOfBricks* hitter, const CFPoint&) {
    CSprite* entrance = GetSprite();
    if (IsExit() || hitter == nullptr || entrance == nullptr)
        return kHitNoEffect;
    CSprite* exitSprite = FindExit();
    CBrickTeleporter* exit = TeleporterOf(exitSprite);
    CSprite* moved = hitter->GetSprite();
    if (exit == nullptr || moved == nullptr)
        return kHitNoEffect;
    // The exit's forced angle overrides the entrance's.
    float angle = m_ForceLaunchAngle;
    if (exit->m_ForceLaunchAngle != kNoForcedAngle)
        angle = exit->m_ForceLaunchAngle;
    // The hitter keeps its offset from the entrance. For example, entrance (100, 100), ball (108,
    // 95) and exit (300, 40) put the ball at (308, 35).
    moved->SetPosition(exitSprite->m_Position.x + (moved->m_Position.x - entrance->m_Position.x),
                       exitSprite->m_Position.y + (moved->m_Position.y - entrance->m_Position.y));
    if (auto* ball = dynamic_cast<CBallAI*>(hitter))
        ball->ApplyBounceRules(true);
    // With a forced angle, the hitter is turned and snapped to the exit's centre, which discards
    // the offset.
    if (angle != kNoForcedAngle) {
        moved->SetDirection(angle * kRadiansPerDegree);
        moved->SetPosition(exitSprite->m_Position.x, exitSprite->m_Position.y);
    }
    // The sound comes from the entrance's style; the animation plays on the exit.
    if (auto* style = dynamic_cast<CBrickStyleSheetTeleporter*>(GetStyleSheet()))
        PlayGameSound(style->m_TeleportSound);
    exit->Activate();
    return kHitNoEffect;
}

CBrickStyleSheetTeleporter::CBrickStyleSheetTeleporter() {
    ConstructPropertyMembers(SGetClassInfo());
    SetDefaults();
}

CBrickStyleSheetTeleporter::~CBrickStyleSheetTeleporter() {
    DestroyPropertyMembers(SGetClassInfo());
}

CClassInfo* CBrickStyleSheetTeleporter::GetBrickClassInfo() const {
    return CBrickTeleporter::SGetClassInfo();
}
