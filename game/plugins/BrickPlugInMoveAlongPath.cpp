// The path follower, the mimic with its scale objects, and the speed-up plug-in, with their registration.
#include "game/plugins/BrickPlugInMoveAlongPath.h"

#include "engine/app/Audio.h"
#include "engine/blit/BlitType.h"
#include "engine/frames/Frame.h"
#include "engine/frames/Sequence.h"
#include "engine/frames/SequenceList.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/ListProperty.h"
#include "engine/object/MathTables.h"
#include "engine/object/NumericProperties.h"
#include "engine/object/ObjectProperty.h"
#include "engine/object/PObjectProperty.h"
#include "engine/object/VirtualArray.h"
#include "engine/shapes/Shape2D.h"
#include "game/bricks/BrickBase.h"
#include "game/bricks/BrickBasicDestructible.h"
#include "game/bricks/BrickListProperties.h"
#include "game/bricks/BrickPathPolygon.h"
#include "game/play/BallAI.h"
#include "game/play/LayeredSprite.h"
#include "game/play/Playfield.h"
#include "game/plugins/BrickPlugInMove.h"

#include <cmath>

namespace {

// Each Update counts as one sixtieth of a second, whatever time the update record carries. A
// five-second loop therefore advances 1/5/60 = 1/300 of the path per update.
constexpr float kStepsPerSecond = 60.0f;

// Maps each loop-type code to the name shown and stored by the Loop Type list property. The row
// with a null name ends the table.
const CCodeTableRow kLoopTypeRows[] = {{CBrickPlugInMoveAlongPath::kLoopForward, "Loop Forward", nullptr},
                                       {CBrickPlugInMoveAlongPath::kLoopBackwards, "Loop Backwards", nullptr},
                                       {CBrickPlugInMoveAlongPath::kBackAndForth, "Back And Forth", nullptr},
                                       {CBrickPlugInMoveAlongPath::kForthAndBack, "Forth And Back", nullptr},
                                       {0, nullptr, nullptr}};

// Maps each path-speed code to its name in the same way, ending with a null-name row.
const CCodeTableRow kSpeedTypeRows[] = {{CBrickPlugInMoveAlongPath::kConstantSpeed, "Constant Speed", nullptr},
                                        {CBrickPlugInMoveAlongPath::kVariableSpeed, "Variable Speed", nullptr},
                                        {0, nullptr, nullptr}};

// The table is built on the first call and shared by every Loop Type property after that, so it
// outlives the class info that points at it.
CCodeTableList* GetLoopTypeTable() {
    static CCodeTableList table(kLoopTypeRows);
    return &table;
}

CCodeTableList* GetPathSpeedTypeTable() {
    static CCodeTableList table(kSpeedTypeRows);
    return &table;
}

// Every factor property made by FactorProperty points at this one formula object. It is a
// function-local static so that it lives as long as those properties.
const CMultipleFormula<float>& GetPercentFormula() {
    static const CMultipleFormula<float> s_Percent(100.0f);
    return s_Percent;
}

// Takes the three values that PROPERTY_MEMBER expands to, plus a default. It builds a float
// property with the unit "x", minimum and maximum both given as 0, and the shared percent formula.
CFloatProperty* FactorProperty(const char* name, size_t offset, size_t size, size_t ignored, float defaultValue) {
    auto* factor =
        new CFloatProperty(name, "x", offset, size, ignored, kPropertyNormal, defaultValue, nullptr, 0.0f, 0.0f, 0.0);
    factor->SetFormula(&GetPercentFormula());
    return factor;
}

// Builds a property that holds a script reference to a target by name. Path, Guide and Reference
// Point all resolve through the playfield.
CObjectProperty* TargetProperty(const char* name, size_t offset, size_t size, size_t ignored) {
    return new CObjectProperty(name, offset, size, ignored, CScriptReferenceToTarget::SGetClassInfo(), kPropertyNormal);
}

// Registration callback for the path follower, passed to IMPLEMENT_CLASS_INFO below. It runs
// against that class's info.
void RegisterMoveAlongPath() {
    using C = CBrickPlugInMoveAlongPath;
    CClassInfo* info = C::SGetClassInfo();
    info->SetCategory("Move");
    info->AddProperty(TargetProperty("Path", PROPERTY_MEMBER(C, m_Path)));
    auto* loopTime =
        new CFloatProperty("Time To Complete One Loop", "Seconds", PROPERTY_MEMBER(C, m_TimeToCompleteOneLoop),
                           kPropertyNormal, 5.0f, nullptr, 0.0f, 999999.0f, 0.0);
    // Records that use the misspelled property name still map onto this property.
    loopTime->SetOldName("Time To Compleat One Loop");
    info->AddProperty(loopTime);
    info->AddProperty(new CListProperty("Loop Type", PROPERTY_MEMBER(C, m_LoopType), GetLoopTypeTable(),
                                        kPropertyNormal, "Loop Forward"));
    // Update treats any value above zero as a loop count to stop after. -1 ("At End") stops the
    // first time the position reaches either end, and -2 ("Never") runs forever.
    auto* stop = new CFloatProperty("Stop", "After Loop", PROPERTY_MEMBER(C, m_StopAfter), kPropertyNormal, -2.0f,
                                    nullptr, 0.0f, 999999.0f, 0.25);
    stop->AddNamedValue(-1.0, "At End");
    stop->AddNamedValue(-2.0, "Never");
    info->AddProperty(stop);
    // Stored as a percent from 0 to 100; Update divides it by 200 to get the eased fraction at
    // each end.
    auto* ease = new CFloatProperty("Ease InOut", "%", PROPERTY_MEMBER(C, m_EaseInOut), kPropertyNormal, 20.0f, nullptr,
                                    0.0f, 100.0f, 1.0);
    ease->SetDescription(
        "Ignored when looping. Only used for Back and Forth settings.\n\nThe Ease In/Out % defines what percent of "
        "the time the brick is accelerating and decelerating.  With the default value of 20%, the brick quickly "
        "accelerates for 10% of the time at the start of the path, moves at a constant speed 80% of the time, and "
        "decelerates the remaining 10% of the time at the end of the path.  A setting of 0% causes a jerky motion "
        "and the end points and a setting of 100% causes the brick to be always either accelerating or "
        "decelerating.");
    info->AddProperty(ease);
    // Chooses whether Update maps the position through segment counts (variable) or through path
    // length (constant).
    auto* speedType = new CListProperty("Path Speed Type", PROPERTY_MEMBER(C, m_PathSpeedType), GetPathSpeedTypeTable(),
                                        kPropertyNormal, "Constant Speed");
    speedType->SetDescription("Variable Speed will cause the brick to move fast on long segments and slow on short "
                              "segments. There brick will take the same amount of time to compleate each segment no "
                              "matter how long it is.");
    info->AddProperty(speedType);
}

// The single factor scales both axes alike; its default of 1 leaves motion unchanged.
void RegisterProportionate() {
    CScaleTypeProportionate::SGetClassInfo()->AddProperty(
        FactorProperty("by", PROPERTY_MEMBER(CScaleTypeProportionate, m_By), 1.0f));
}

void RegisterStretched() {
    CClassInfo* info = CScaleTypeStretched::SGetClassInfo();
    info->AddProperty(FactorProperty("Horizontal by", PROPERTY_MEMBER(CScaleTypeStretched, m_HorizontalBy), 1.0f));
    info->AddProperty(FactorProperty("Vertical by", PROPERTY_MEMBER(CScaleTypeStretched, m_VerticalBy), 1.0f));
}

// Minimum and Maximum are the factors at distance 0 and at 600 pixels from the reference point, as
// used in CScaleTypeBasedOnDistance::Apply.
void RegisterBasedOnDistance() {
    using C = CScaleTypeBasedOnDistance;
    CClassInfo* info = C::SGetClassInfo();
    info->AddProperty(TargetProperty("Reference Point", PROPERTY_MEMBER(C, m_ReferencePoint)));
    info->AddProperty(FactorProperty("Minimum", PROPERTY_MEMBER(C, m_Minimum), 1.0f));
    info->AddProperty(FactorProperty("Maximum", PROPERTY_MEMBER(C, m_Maximum), 2.0f));
}

// A new mimic gets a proportionate scale object by default. The rotation is stored in radians but
// edited through the brick degrees formula.
void RegisterMimic() {
    using C = CBrickPlugInMimicMovement;
    CClassInfo* info = C::SGetClassInfo();
    info->SetCategory("Move");
    info->AddProperty(TargetProperty("Guide", PROPERTY_MEMBER(C, m_Guide)));
    info->AddProperty(new CPObjectProperty("Scale Movement", PROPERTY_MEMBER(C, m_pScale), CScaleType::SGetClassInfo(),
                                           kPropertyNormal, CScaleTypeProportionate::SGetClassInfo()));
    auto* rotate = new CFloatProperty("Rotate Movement", "Rad", PROPERTY_MEMBER(C, m_Rotation), kPropertyNormal, 0.0f,
                                      nullptr, 0.0f, 0.0f, 0.0);
    rotate->SetFormula(&GetBrickDegreesFormula());
    info->AddProperty(rotate);
    info->AddProperty(new CBoolProperty("Flip Movement Horizontally", PROPERTY_MEMBER(C, m_MirrorX), kPropertyNormal,
                                        false, nullptr));
    info->AddProperty(
        new CBoolProperty("Flip Movement Vertically", PROPERTY_MEMBER(C, m_MirrorY), kPropertyNormal, false, nullptr));
}

// Registers the sequence, the boost settings, the sound and both particle generators that
// ReceiveMessage and Draw read.
void RegisterSpeedUp() {
    using C = CBrickPlugInSpeedUp;
    CClassInfo* info = C::SGetClassInfo();
    // Level makers reach it through the plug-ins built on it, not on its own.
    info->SetSelectable(false);
    info->AddProperty(new CListProperty("Speed Up Sequence", PROPERTY_MEMBER(C, m_SpeedUpSequence), &GetSequenceList(),
                                        kPropertyNormal, "!None"));
    info->AddProperty(new CFloatProperty("Speed Modifier/Speed Multiplier", PROPERTY_MEMBER(C, m_SpeedMultiplier),
                                         kPropertyNormal, 2.0f, nullptr, 0.0f, 0.0f, 0.0));
    info->AddProperty(new CFloatProperty("Speed Modifier/Speed Boost Time", "seconds",
                                         PROPERTY_MEMBER(C, m_SpeedBoostTime), kPropertyNormal, 2.0f, nullptr, 0.0f,
                                         0.0f, 0.0));
    info->AddProperty(new CListProperty("Effects/Trigger Sound", PROPERTY_MEMBER(C, m_TriggerSound), &GetAudioArray()));
    info->AddProperty(new CParticleGeneratorListProperty("Effects/Activation Particle Gen",
                                                         PROPERTY_MEMBER(C, m_ActivationParticleGen)));
    info->AddProperty(new CParticleGeneratorListProperty("Effects/Particle Gen To Give To Ball",
                                                         PROPERTY_MEMBER(C, m_ParticleGenToGiveToBall)));
}

} // namespace

// Each line ties a class to its parent's class info and to the callback that adds its properties.
// CScaleType passes no callback, so it adds no properties of its own.
IMPLEMENT_CLASS_INFO(CBrickPlugInMoveAlongPath, CBrickPlugIn::SGetClassInfo(), 1.0f, false, RegisterMoveAlongPath);
IMPLEMENT_CLASS_INFO(CScaleType, CObject::SGetClassInfo(), 1.0f, true, nullptr);
IMPLEMENT_CLASS_INFO(CScaleTypeProportionate, CScaleType::SGetClassInfo(), 1.0f, false, RegisterProportionate);
IMPLEMENT_CLASS_INFO(CScaleTypeStretched, CScaleType::SGetClassInfo(), 1.0f, false, RegisterStretched);
IMPLEMENT_CLASS_INFO(CScaleTypeBasedOnDistance, CScaleType::SGetClassInfo(), 1.0f, false, RegisterBasedOnDistance);
IMPLEMENT_CLASS_INFO(CBrickPlugInMimicMovement, CBrickPlugIn::SGetClassInfo(), 1.0f, false, RegisterMimic);
IMPLEMENT_CLASS_INFO(CBrickPlugInSpeedUp, CBrickPlugIn::SGetClassInfo(), 1.0f, false, RegisterSpeedUp);

// Returns false, leaving out untouched, when there is no playfield, no target, or the name does
// not resolve. The point is resolved into a local first for this reason.
bool ResolveScriptPoint(CScriptReferenceToTarget* target, CBrickBase* brick, CFPoint& out) {
    CPlayfield* playfield = GetPlayfield();
    if (playfield == nullptr || target == nullptr)
        return false;
    CFPoint point;
    if (!playfield->ResolveScriptObjectName(target, point, brick, nullptr))
        return false;
    out = point;
    return true;
}

// ---------------------------------------------------------------------------------------------------------------

CBrickPlugInMoveAlongPath::CBrickPlugInMoveAlongPath() {
    // Property members must exist before SetDefaults writes their default values.
    ConstructPropertyMembers(SGetClassInfo());
    SetDefaults();
}

CBrickPlugInMoveAlongPath::~CBrickPlugInMoveAlongPath() {
    DestroyPropertyMembers(SGetClassInfo());
}

// The case-insensitive "Path Name" line fills in only the target's name. Every other line goes to
// the base reader.
bool CBrickPlugInMoveAlongPath::ReadProperty(const CJString& name, const CJString& value, CObjectStream& stream) {
    if (name.CompareNoCase("Path Name") == 0) {
        m_Path.m_Name = value;
        return true;
    }
    return CBrickPlugIn::ReadProperty(name, value, stream);
}

// Null without a playfield, or when the target is missing or is not a path polygon.
CBrickPathPolygon* CBrickPlugInMoveAlongPath::FindPath() {
    CPlayfield* playfield = GetPlayfield();
    if (playfield == nullptr)
        return nullptr;
    return dynamic_cast<CBrickPathPolygon*>(playfield->LookUpScriptTarget(&m_Path));
}

// A zero loop time becomes 0.1 s so that the step division in Update never divides by zero.
// Counters reset, and both backwards modes start at the far end heading down.
void CBrickPlugInMoveAlongPath::Start() {
    if (m_TimeToCompleteOneLoop == 0.0f)
        m_TimeToCompleteOneLoop = 0.1f;
    m_LoopsTravelled = 0.0f;
    m_LoopCount = 0.0;
    const bool backwards = m_LoopType == kLoopBackwards || m_LoopType == kForthAndBack;
    m_Position = backwards ? 1.0f : 0.0f;
    m_Direction = backwards ? -1.0f : 1.0f;
    CPlayfield* playfield = GetPlayfield();
    // The path brick is looked up as any brick, not through FindPath. Its sprite's collision
    // polygon is what locates the owner's starting point on the path.
    auto* pathBrick =
        playfield != nullptr ? dynamic_cast<CBrickBase*>(playfield->LookUpScriptTarget(&m_Path)) : nullptr;
    if (pathBrick == nullptr || pathBrick->GetSprite() == nullptr || m_pOwnerBrick == nullptr)
        return;
    const CPolygon2D* polygon = pathBrick->GetCollisionPolygon(pathBrick->GetSprite());
    if (polygon == nullptr || polygon->GetPointCount() < 2)
        return;
    // A path needs at least one segment in the chosen mode: two points make no back-and-forth path.
    const int segments = static_cast<int>(polygon->GetPointCount()) - 1 - (IsOpen() ? 1 : 0);
    if (segments < 1)
        return;
    // The owner's position is made relative to the path sprite because the polygon's points are
    // relative to that sprite.
    const CFPoint own = BrickMovement::GetPosition(this);
    const CFPoint base = pathBrick->GetSprite()->m_Position;
    const CFPoint relative(own.x - base.x, own.y - base.y);
    float along = 0.0f;
    // Searches only the first `segments` segments, within 99999 pixels, and writes the distance
    // along the chosen segment into `along`. A negative result means none was found, and the
    // position from above is kept.
    const int nearest = polygon->NearestSegment(relative, 99999.0f, nullptr, segments, &along);
    if (nearest < 0)
        return;
    const float length = polygon->GetSegmentLength(nearest);
    // Variable speed gives each segment an equal share. Nearest segment 2 of 4, halfway along,
    // gives (2 + 0.5) / 4 = 0.625. Constant speed uses length: 150 pixels before the segment plus
    // 50 along, out of 400, gives 0.5.
    if (m_PathSpeedType == kVariableSpeed) {
        m_Position =
            (static_cast<float>(nearest) + (length > 0.0f ? along / length : 0.0f)) / static_cast<float>(segments);
    } else {
        const float total = polygon->GetLength(segments);
        const float before = nearest > 0 ? polygon->GetLength(nearest) : 0.0f;
        m_Position = total > 0.0f ? (before + along) / total : 0.0f;
    }
}

void CBrickPlugInMoveAlongPath::Update(CPlugInUpdateInfo* info) {
    CBrickPathPolygon* path = FindPath();
    if (path == nullptr)
        return;
    // -1 is the sentinel left after a stop-at-end. Once it is set, or the stop count is reached,
    // every later update only reports done and never moves.
    if (m_LoopsTravelled == -1.0f || (m_StopAfter > 0.0f && m_LoopsTravelled >= m_StopAfter)) {
        info->m_Done = true;
        return;
    }
    // The brick must allow plug-in movement now; otherwise no progress is counted this update.
    if (!BrickMovement::MayMove(this))
        return;
    // Too few points for the mode (fewer than two, or two for a back-and-forth path) leave nothing to follow.
    if (path->m_Polygon.GetPointCount() < 2 || path->GetSegmentCount(IsOpen()) < 1)
        return;
    // Guards again, since the loop time can still be zero if Start was never run.
    if (m_TimeToCompleteOneLoop == 0.0f)
        m_TimeToCompleteOneLoop = 0.1f;
    // The running count is kept in double precision. The float copy is what the stop check at the
    // top compares.
    const float step = (1.0f / m_TimeToCompleteOneLoop) / kStepsPerSecond;
    m_LoopCount += step;
    m_LoopsTravelled = static_cast<float>(m_LoopCount);
    // Reaching the stop count flags done, but the brick still takes this final step.
    if (m_StopAfter > 0.0f && m_LoopCount >= m_StopAfter)
        info->m_Done = true;
    m_Position += step * m_Direction;
    const bool stopAtEnd = m_StopAfter == -1.0f;
    // At or below 0, stop-at-end marks done and sets the sentinels. An open path clamps to 0 and
    // reverses; a closed one wraps by adding 1. The wrap also counts as an end for stop-at-end.
    if (m_Position <= 0.0f) {
        if (stopAtEnd) {
            info->m_Done = true;
            m_LoopsTravelled = -1.0f;
            m_LoopCount = -1.0;
        }
        if (IsOpen()) {
            m_Position = 0.0f;
            m_Direction = -m_Direction;
        } else {
            m_Position += 1.0f;
        }
    }
    // The same handling at the top end: an open path clamps to 1 and turns back, a closed one
    // wraps by subtracting 1.
    if (m_Position >= 1.0f) {
        if (stopAtEnd) {
            info->m_Done = true;
            m_LoopsTravelled = -1.0f;
            m_LoopCount = -1.0;
        }
        if (IsOpen()) {
            m_Position = 1.0f;
            m_Direction = -m_Direction;
        } else {
            m_Position -= 1.0f;
        }
    }
    // Easing applies only to open paths. The default 20 becomes 0.1 here, so 10% of the motion is
    // easing at each end, as the property description says.
    float eased = m_Position;
    if (IsOpen() && m_EaseInOut > 0.0f)
        eased = EaseInOutSymmetric(m_Position, m_EaseInOut / 200.0f);
    CFPoint target;
    // The same fraction is read as a share of segments or as a share of length, matching how Start
    // placed it.
    if (m_PathSpeedType == kVariableSpeed)
        path->GetPointAtSegmentFraction(eased, IsOpen(), target);
    else
        path->GetPointAtLengthFraction(eased, IsOpen(), target);
    // A free move: the brick goes exactly to the path point, with no collision checks.
    BrickMovement::MoveOwnerTo(this, target, false);
}

// Draws only for a selected brick that has a draw target. The path is drawn in the green overlay
// colour.
void CBrickPlugInMoveAlongPath::DrawEditorOverlay(CBrickEditorDrawInfo** info) {
    if (info == nullptr || *info == nullptr || !(*info)->m_Selected || (*info)->m_pTarget == nullptr)
        return;
    if (CBrickPathPolygon* path = FindPath())
        path->DrawPath((*info)->m_pTarget, IsOpen(), (*info)->GetGreenOverlayColor(), true);
}

// ---------------------------------------------------------------------------------------------------------------

CScaleTypeProportionate::CScaleTypeProportionate() {
    ConstructPropertyMembers(SGetClassInfo());
    SetDefaults();
}
CScaleTypeProportionate::~CScaleTypeProportionate() {
    DestroyPropertyMembers(SGetClassInfo());
}
// Scales both components by the same factor; for example, a factor of 0.5 halves a (20, 10) motion
// to (10, 5).
void CScaleTypeProportionate::Apply(CBrickPlugInMimicMovement*, CFPoint& motion) {
    motion = CFPoint(motion.x * m_By, motion.y * m_By);
}

CScaleTypeStretched::CScaleTypeStretched() {
    ConstructPropertyMembers(SGetClassInfo());
    SetDefaults();
}
CScaleTypeStretched::~CScaleTypeStretched() {
    DestroyPropertyMembers(SGetClassInfo());
}
// Scales each axis independently, so the motion can be stretched or flattened.
void CScaleTypeStretched::Apply(CBrickPlugInMimicMovement*, CFPoint& motion) {
    motion = CFPoint(motion.x * m_HorizontalBy, motion.y * m_VerticalBy);
}

CScaleTypeBasedOnDistance::CScaleTypeBasedOnDistance() {
    ConstructPropertyMembers(SGetClassInfo());
    SetDefaults();
}
CScaleTypeBasedOnDistance::~CScaleTypeBasedOnDistance() {
    DestroyPropertyMembers(SGetClassInfo());
}
// Measures from the owner's centre to the reference point and interpolates the factor by distance
// / 600. With min 1 and max 2, a distance of 300 gives 1.5. Without an owner or a resolvable
// reference point, the motion is left unchanged.
void CScaleTypeBasedOnDistance::Apply(CBrickPlugInMimicMovement* plugIn, CFPoint& motion) {
    CBrickBase* brick = plugIn != nullptr ? plugIn->m_pOwnerBrick : nullptr;
    CFPoint reference;
    if (brick == nullptr || !ResolveScriptPoint(&m_ReferencePoint, brick, reference))
        return;
    const CFPoint centre = brick->GetCenter();
    const float dx = centre.x - reference.x;
    const float dy = centre.y - reference.y;
    const float factor = Lerp(m_Minimum, m_Maximum, std::sqrt(dx * dx + dy * dy) / 600.0f);
    motion = CFPoint(motion.x * factor, motion.y * factor);
}

// ---------------------------------------------------------------------------------------------------------------

CBrickPlugInMimicMovement::CBrickPlugInMimicMovement() {
    ConstructPropertyMembers(SGetClassInfo());
    SetDefaults();
}

CBrickPlugInMimicMovement::~CBrickPlugInMimicMovement() {
    DestroyPropertyMembers(SGetClassInfo());
}

// Both start points are recorded. If the guide cannot be resolved yet, the flag stays false and
// Update anchors it later.
void CBrickPlugInMimicMovement::Start() {
    m_HaveGuideStart = ResolveScriptPoint(&m_Guide, m_pOwnerBrick, m_GuideStart);
    m_OwnStart = BrickMovement::GetPosition(this);
}

// Builds the absolute offset of the guide from its start, then mirrors it, then scales it, then
// rotates it. It then places the owner at its own start plus that offset, so errors never build up
// from one update to the next.
void CBrickPlugInMimicMovement::Update(CPlugInUpdateInfo*) {
    if (!BrickMovement::MayMove(this))
        return;
    CFPoint guide;
    if (!ResolveScriptPoint(&m_Guide, m_pOwnerBrick, guide))
        return;
    // A guide that was missing at the start is anchored where it first shows up.
    if (!m_HaveGuideStart) {
        m_GuideStart = guide;
        m_HaveGuideStart = true;
    }
    CFPoint motion(guide.x - m_GuideStart.x, guide.y - m_GuideStart.y);
    if (m_MirrorY)
        motion.y = -motion.y;
    if (m_MirrorX)
        motion.x = -motion.x;
    if (m_pScale != nullptr)
        m_pScale->Apply(this, motion);
    // A standard rotation by m_Rotation. For example, a guide motion of (10, 0) at π/2 becomes (0,
    // 10).
    if (m_Rotation != 0.0f) {
        const float c = std::cos(m_Rotation);
        const float s = std::sin(m_Rotation);
        motion = CFPoint(motion.x * c - motion.y * s, motion.x * s + motion.y * c);
    }
    BrickMovement::MoveOwnerTo(this, CFPoint(m_OwnStart.x + motion.x, m_OwnStart.y + motion.y), false);
}

// Needs a selected brick, a draw target, a guide name and a brick sprite. It marks the guide with
// a small red circle and joins it to the brick with a green line.
void CBrickPlugInMimicMovement::DrawEditorOverlay(CBrickEditorDrawInfo** info) {
    if (info == nullptr || *info == nullptr || !(*info)->m_Selected || (*info)->m_pTarget == nullptr ||
        m_Guide.m_Name.IsEmpty() || (*info)->m_pBrickSprite == nullptr)
        return;
    CFPoint guide;
    if (!ResolveScriptPoint(&m_Guide, m_pOwnerBrick, guide))
        return;
    const CFPoint brick = (*info)->m_pBrickSprite->m_Position;
    DrawCircle((*info)->m_pTarget, guide, 2.0f, (*info)->GetRedOverlayColor());
    (*info)->m_pTarget->DrawLineF(guide.x, guide.y, brick.x, brick.y, (*info)->GetGreenOverlayColor(), 1.0f);
}

// ---------------------------------------------------------------------------------------------------------------

CBrickPlugInSpeedUp::CBrickPlugInSpeedUp() {
    ConstructPropertyMembers(SGetClassInfo());
    SetDefaults();
}

CBrickPlugInSpeedUp::~CBrickPlugInSpeedUp() {
    DestroyPropertyMembers(SGetClassInfo());
}

// Converts the boost time to frames at 60 per second. 2.5 s truncates to 2 and gives 120 frames.
// 0.5 s gives 0 and becomes 1 frame. Negative or longer-than-60-second times become 3600 frames.
uint32_t CBrickPlugInSpeedUp::GetBoostFrames() const {
    // Whole seconds; the unsigned comparison sends negative and huge times to the upper bound.
    // Counted in 64 bits: a saturated count of seconds times 60 would overflow an int.
    const int64_t frames = static_cast<int64_t>(TruncateToIntSaturated(m_SpeedBoostTime)) * 60;
    if (frames == 0)
        return 1;
    return frames < 0 || frames > 3600 ? 3600 : static_cast<uint32_t>(frames);
}

// Acts only on a genuine hit message whose hitter is a ball. The ball's speed is multiplied for
// the boost frames, and it gets trail particles for half that time, or has its trail cleared when
// no generator is set.
void CBrickPlugInSpeedUp::ReceiveMessage(CMessage* message) {
    // A script may send a plain message under the hit message's name; it carries no ball.
    auto* hit = dynamic_cast<CBrickHitByBallOrShotMessage*>(message);
    if (hit == nullptr || message->m_Id != CBrickHitByBallOrShotMessage::GetClassMessageId())
        return;
    auto* ball = dynamic_cast<CBallAI*>(hit->m_pHitter);
    if (ball == nullptr)
        return;
    const auto frames = static_cast<int32_t>(GetBoostFrames());
    ball->StartSpeedChange(m_SpeedMultiplier, frames);
    if (m_ParticleGenToGiveToBall != 0)
        ball->SetTrailParticles(m_ParticleGenToGiveToBall, frames / 2);
    else
        ball->SetTrailParticles(0, 0);
    // The ball is already boosted at this point. The sound and the activation particles need the
    // owner's sprite, so both are skipped without one.
    if (m_pOwnerBrick == nullptr || m_pOwnerBrick->GetSprite() == nullptr)
        return;
    PlayGameSound(m_TriggerSound);
    CPlayfield* playfield = GetPlayfield();
    if (playfield == nullptr || m_ActivationParticleGen == 0)
        return;
    if (CParticleGeneratorInfo* generator = CBrickBasicDestructible::ParticleGeneratorAt(m_ActivationParticleGen))
        playfield->SpawnParticlesAtSprite(m_pOwnerBrick->GetSprite(), generator, nullptr, nullptr, 1.0f, 1.0f);
}

// Adds the speed-up sequence to the plug-in's art.
void CBrickPlugInSpeedUp::CollectArt(CPlugInArt* art) {
    art->AddSequence(m_SpeedUpSequence);
}

// Sequence index 0 and below mean none, and the index must be within the sequence list. The
// current frame is drawn at the sprite's position, rounded to whole pixels, using blit type 0.
void CBrickPlugInSpeedUp::Draw(CPlugInDrawContext* context) {
    if (context == nullptr || context->m_pPlayFrame == nullptr || m_SpeedUpSequence <= 0 || m_pOwnerBrick == nullptr ||
        m_pOwnerBrick->GetSprite() == nullptr)
        return;
    CSequenceList& list = GetSequenceList();
    if (m_SpeedUpSequence >= list.GetCount())
        return;
    CSequence* sequence = list.GetAt(m_SpeedUpSequence);
    CFrame* frame = sequence != nullptr ? sequence->GetFrameAtTime() : nullptr;
    if (frame == nullptr)
        return;
    const CFPoint position = m_pOwnerBrick->GetSprite()->m_Position;
    context->m_pPlayFrame->BlitAt(frame, static_cast<int>(std::lround(position.x)),
                                  static_cast<int>(std::lround(position.y)), GetBlitTypeList().GetBlitType(0));
}
