// The line, point, constant-speed, orbit, spring and blend movers with their speed objects and registration.
#include "game/plugins/BrickPlugInMove.h"

#include "engine/frames/Frame.h"
#include "engine/object/ArrayProperties.h"
#include "engine/object/CharArray.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/ListProperty.h"
#include "engine/object/MathTables.h"
#include "engine/object/NumericProperties.h"
#include "engine/object/PObjectProperty.h"
#include "engine/object/VirtualArray.h"
#include "engine/shapes/Shape2D.h"
#include "game/bricks/BrickBase.h"
#include "game/play/Sprite.h"
#include "game/script/Expression.h"
#include "game/script/ExpressionProperty.h"
#include "game/script/ScriptPosition.h"

#include <algorithm>
#include <cmath>

namespace {

// Every mover advances by a fixed 1/60 s of motion per update, whatever time the update info
// reports. Speeds in units per second are divided by this, so 100 pixels per second moves about
// 1.67 pixels per update.
constexpr float kStepsPerSecond = 60.0f;
constexpr float kDegreesToRadians = 0.017453292f;

const char kEaseHelp[] =
    "The Ease In/Out % defines what percent of the time the brick is accelerating and decelerating.  With the "
    "default value of 20%, the brick quickly accelerates for 10% of the time at the start of the path, moves at a "
    "constant speed 80% of the time, and decelerates the remaining 10% of the time at the end of the path.  A "
    "setting of 0% causes a jerky motion and the end points and a setting of 100% causes the brick to be always "
    "either accelerating or decelerating.";

const char kOrbitEaseHelp[] =
    "Ignored when there is no stop is set to never. Only used when a stop value is spefied.\n\nThe Ease In/Out % "
    "defines what percent of the time the brick is accelerating and decelerating.  With the a value of 20%, the "
    "brick quickly accelerates for 10% of the time at the start of the orbit, moves at a constant speed 80% of the "
    "time, and decelerates the remaining 10% of the time at the end of the orbit.  A setting of 0% causes a jerky "
    "motion and the end points and a setting of 100% causes the brick to be always either accelerating or "
    "decelerating.";

// The codes for "Start Type". The table ends with a row with a null name.
const CCodeTableRow kStartTypeRows[] = {
    {CBrickPlugInMoveBetweenPoints::kStartRelative, "Start From Relative Position Along Line", nullptr},
    {CBrickPlugInMoveBetweenPoints::kStartInSync, "Stay In Sync With Other Bricks On Same Line", nullptr},
    {CBrickPlugInMoveBetweenPoints::kStartFromPoint1, "Start From Point 1", nullptr},
    {0, nullptr, nullptr}};

const CCodeTableRow kOrbitDirectionRows[] = {{CBrickPlugInOrbit::kClockwise, "Clockwise", nullptr},
                                             {CBrickPlugInOrbit::kCounterclockwise, "Counterclockwise", nullptr},
                                             {0, nullptr, nullptr}};

CCodeTableList* GetStartTypeTable() {
    static CCodeTableList table(kStartTypeRows);
    return &table;
}

CCodeTableList* GetOrbitDirectionTable() {
    static CCodeTableList table(kOrbitDirectionRows);
    return &table;
}

// A position property whose objects must be script positions. New ones are made of defaultClass.
CPObjectProperty* PositionProperty(const char* name, size_t offset, size_t size, size_t ignored,
                                   CClassInfo* defaultClass) {
    return new CPObjectProperty(name, offset, size, ignored, CScriptPosition::SGetClassInfo(), kPropertyNormal,
                                defaultClass);
}

CClassInfo* RelativePosition() {
    return CScriptPositionPointRelativeToBrickStartingPosition::SGetClassInfo();
}

CClassInfo* NamedPosition() {
    return CScriptPositionNamedObject::SGetClassInfo();
}

CFloatProperty* EaseProperty(size_t offset, size_t size, size_t ignored, float defaultValue, const char* help) {
    auto* ease = new CFloatProperty("Ease InOut", "%", offset, size, ignored, kPropertyNormal, defaultValue, nullptr,
                                    0.0f, 100.0f, 1.0);
    ease->SetDescription(help);
    return ease;
}

CFloatProperty* FreeFloat(const char* name, const char* units, size_t offset, size_t size, size_t ignored,
                          float defaultValue) {
    return new CFloatProperty(name, units, offset, size, ignored, kPropertyNormal, defaultValue, nullptr, 0.0f, 0.0f,
                              0.0);
}

CBoolProperty* PassThroughProperty(size_t offset, size_t size, size_t ignored) {
    return new CBoolProperty("Can Move Through Other Bricks", offset, size, ignored, kPropertyNormal, true, nullptr);
}

void RegisterPixelsPerSecondSpeed() {
    CPixelsPerSecondMoveBetweenPointsSpeed::SGetClassInfo()->AddProperty(
        FreeFloat("speed", "pixels per second", PROPERTY_MEMBER(CMoveBetweenPointsSpeed, m_Speed), 100.0f));
}

void RegisterLegsPerSecondsSpeed() {
    CLegsPerSecondsMoveBetweenPointsSpeed::SGetClassInfo()->AddProperty(
        FreeFloat("Speed", "Leg Per Seconds", PROPERTY_MEMBER(CMoveBetweenPointsSpeed, m_Speed), 0.2f));
}

void RegisterSecondsPerLegSpeed() {
    CSecondsPerLegMoveBetweenPointsSpeed::SGetClassInfo()->AddProperty(
        FreeFloat("Speed", "Seconds Per Leg", PROPERTY_MEMBER(CMoveBetweenPointsSpeed, m_Speed), 5.0f));
}

void RegisterMoveBetweenPoints() {
    using C = CBrickPlugInMoveBetweenPoints;
    CClassInfo* info = C::SGetClassInfo();
    info->SetCategory("Move");
    info->AddProperty(PositionProperty("Point 1", PROPERTY_MEMBER(C, m_pPoint1), RelativePosition()));
    info->AddProperty(PositionProperty("Point 2", PROPERTY_MEMBER(C, m_pPoint2), RelativePosition()));
    info->AddProperty(EaseProperty(PROPERTY_MEMBER(C, m_EaseInOut), 20.0f, kEaseHelp));
    info->AddProperty(new CPObjectProperty("Speed", PROPERTY_MEMBER(C, m_pSpeed),
                                           CMoveBetweenPointsSpeed::SGetClassInfo(), kPropertyNormal,
                                           CSecondsPerLegMoveBetweenPointsSpeed::SGetClassInfo()));
    info->AddProperty(new CListProperty("Start Type", PROPERTY_MEMBER(C, m_StartType), GetStartTypeTable(),
                                        kPropertyNormal, "Start From Relative Position Along Line"));
    // Legs to travel before stopping, in quarter steps. -1 ("At End") stops the first time the
    // brick reaches either end point. The default -2 ("Never") goes back and forth for ever.
    auto* stop = new CFloatProperty("Stop", "After Leg", PROPERTY_MEMBER(C, m_StopAfter), kPropertyNormal, -2.0f,
                                    nullptr, 0.0f, 999999.0f, 0.25);
    stop->AddNamedValue(-1.0, "At End");
    stop->AddNamedValue(-2.0, "Never");
    info->AddProperty(stop);
}

void RegisterMoveToPoint() {
    using C = CBrickPlugInMoveToPoint;
    CClassInfo* info = C::SGetClassInfo();
    info->SetCategory("Move");
    info->AddProperty(PositionProperty("End Point", PROPERTY_MEMBER(C, m_pEndPoint), RelativePosition()));
    info->AddProperty(EaseProperty(PROPERTY_MEMBER(C, m_EaseInOut), 20.0f, kEaseHelp));
    info->AddProperty(FreeFloat("Time To Complete", "Seconds", PROPERTY_MEMBER(C, m_TimeToComplete), 2.0f));
}

void RegisterMoveToPointAtConstantSpeed() {
    using C = CBrickPlugInMoveToPointAtConstantSpeed;
    CClassInfo* info = C::SGetClassInfo();
    info->SetCategory("Move");
    info->AddProperty(PositionProperty("End Point", PROPERTY_MEMBER(C, m_pEndPoint), RelativePosition()));
    info->AddProperty(FreeFloat("Speed", "Pixels Per Second", PROPERTY_MEMBER(C, m_Speed), 20.0f));
    info->AddProperty(PassThroughProperty(PROPERTY_MEMBER(C, m_CanMoveThroughOtherBricks)));
}

void RegisterMoveAwayFromPoint() {
    using C = CBrickPlugInMoveAwayFromPointAtConstantSpeed;
    CClassInfo* info = C::SGetClassInfo();
    info->SetCategory("Move");
    info->AddProperty(PositionProperty("Point To Avoid", PROPERTY_MEMBER(C, m_pPointToAvoid), NamedPosition()));
    info->AddProperty(FreeFloat("Speed", "Pixels Per Second", PROPERTY_MEMBER(C, m_Speed), 50.0f));
    // 0 means there is no distance to reach, so only Maximum Movement can stop the brick. Any
    // other value is at least 1 pixel.
    auto* desired = new CFloatProperty("Desired Distance", "pixels", PROPERTY_MEMBER(C, m_DesiredDistance),
                                       kPropertyNormal, 200.0f, nullptr, 1.0f, 999999.0f, 1.0);
    desired->AddNamedValue(0.0, "Infinite");
    info->AddProperty(desired);
    auto* budget = new CFloatProperty("Maximum Movement", "Pixels", PROPERTY_MEMBER(C, m_MaximumMovement),
                                      kPropertyNormal, 0.0f, nullptr, 1.0f, 9999999.0f, 1.0);
    budget->AddNamedValue(0.0, "Unlimited");
    info->AddProperty(budget);
    info->AddProperty(PassThroughProperty(PROPERTY_MEMBER(C, m_CanMoveThroughOtherBricks)));
}

void RegisterMoveInDirection() {
    using C = CBrickPlugInMoveInDirection;
    CClassInfo* info = C::SGetClassInfo();
    info->SetCategory("Move");
    // The three move-in-direction values are expressions that are evaluated again on every update.
    // The defaults are an angle of 90 degrees, 100 pixels per second, and 999999 pixels.
    info->AddProperty(
        new CExpressionProperty("Angle", "Degrees", PROPERTY_MEMBER(C, m_pAngle), kPropertyNormal, 90.0f));
    info->AddProperty(
        new CExpressionProperty("Speed", "Pixels Per Second", PROPERTY_MEMBER(C, m_pSpeed), kPropertyNormal, 100.0f));
    info->AddProperty(
        new CExpressionProperty("Stop After", "Pixels", PROPERTY_MEMBER(C, m_pStopAfter), kPropertyNormal, 999999.0f));
    info->AddProperty(PassThroughProperty(PROPERTY_MEMBER(C, m_CanMoveThroughOtherBricks)));
}

void RegisterPixelsPerSecondOrbitSpeed() {
    CPixelsPerSecondOrbitSpeed::SGetClassInfo()->AddProperty(
        FreeFloat("speed", "pixels per second", PROPERTY_MEMBER(COrbitSpeed, m_Speed), 100.0f));
}

void RegisterRotationPerSecondsOrbitSpeed() {
    CRotationPerSecondsOrbitSpeed::SGetClassInfo()->AddProperty(
        FreeFloat("Speed", "Rotation Per Seconds", PROPERTY_MEMBER(COrbitSpeed, m_Speed), 0.2f));
}

void RegisterSecondsPerRotationOrbitSpeed() {
    CSecondsPerRotationOrbitSpeed::SGetClassInfo()->AddProperty(
        FreeFloat("Speed", "Seconds Per Rotation", PROPERTY_MEMBER(COrbitSpeed, m_Speed), 5.0f));
}

void RegisterOrbit() {
    using C = CBrickPlugInOrbit;
    CClassInfo* info = C::SGetClassInfo();
    info->SetCategory("Move");
    info->AddProperty(PositionProperty("Center", PROPERTY_MEMBER(C, m_pCenter), RelativePosition()));
    info->AddProperty(new CPObjectProperty("Speed", PROPERTY_MEMBER(C, m_pSpeed), COrbitSpeed::SGetClassInfo(),
                                           kPropertyNormal, CSecondsPerRotationOrbitSpeed::SGetClassInfo()));
    // Rotations before stopping, in quarter steps. -2 ("Never") orbits for ever, and then the ease
    // setting is ignored.
    auto* stop = new CFloatProperty("Stop", "After Rotation", PROPERTY_MEMBER(C, m_StopAfter), kPropertyNormal, -2.0f,
                                    nullptr, 0.0f, 999999.0f, 0.25);
    stop->AddNamedValue(-2.0, "Never");
    info->AddProperty(stop);
    info->AddProperty(new CListProperty("Direcion", PROPERTY_MEMBER(C, m_Direction), GetOrbitDirectionTable(),
                                        kPropertyNormal, "Clockwise"));
    info->AddProperty(EaseProperty(PROPERTY_MEMBER(C, m_EaseInOut), 0.0f, kOrbitEaseHelp));
}

void RegisterSpring() {
    CClassInfo* info = CBrickPlugInSpring::SGetClassInfo();
    info->SetCategory("Move");
    // The spring's anchors: a list of script positions. New entries default to a named-object
    // position.
    info->AddProperty(new CPropertyArrayProperty(
        "Points List", PROPERTY_ARRAY_MEMBER(CBrickPlugInSpring, m_pPoints), true,
        new CPObjectProperty("Points", 0, sizeof(CObject*), 0, CScriptPosition::SGetClassInfo(), kPropertyNormal,
                             NamedPosition()),
        kPropertyNormal, nullptr));
}

void RegisterBlendPositions() {
    using C = CBrickPlugInBlendPositions;
    CClassInfo* info = C::SGetClassInfo();
    info->SetCategory("Move");
    info->AddProperty(PositionProperty("Point 1", PROPERTY_MEMBER(C, m_pPoint1), NamedPosition()));
    info->AddProperty(PositionProperty("Point 2", PROPERTY_MEMBER(C, m_pPoint2), NamedPosition()));
    info->AddProperty(new CBoolProperty("Rotate", PROPERTY_MEMBER(C, m_Rotate), kPropertyNormal, false, nullptr));
}

CFPoint LerpPoint(const CFPoint& a, const CFPoint& b, float t) {
    return CFPoint(Lerp(a.x, b.x, t), Lerp(a.y, b.y, t));
}

float Length(const CFPoint& v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}

void DrawOverlayLine(CFrameInterface* frame, const CFPoint& a, const CFPoint& b, const CColor& colour) {
    frame->DrawLineF(a.x, a.y, b.x, b.y, colour, 1.0f);
}

// The editor's target when the brick is selected; null otherwise.
CFrameInterface* SelectedTarget(CBrickEditorDrawInfo** info) {
    if (info == nullptr || *info == nullptr || !(*info)->m_Selected)
        return nullptr;
    return (*info)->m_pTarget;
}

CFrameInterface* AnyTarget(CBrickEditorDrawInfo** info) {
    if (info == nullptr || *info == nullptr)
        return nullptr;
    return (*info)->m_pTarget;
}

} // namespace

IMPLEMENT_CLASS_INFO(CMoveBetweenPointsSpeed, CObject::SGetClassInfo(), 1.0f, true, nullptr);
IMPLEMENT_CLASS_INFO(CPixelsPerSecondMoveBetweenPointsSpeed, CMoveBetweenPointsSpeed::SGetClassInfo(), 1.0f, false,
                     RegisterPixelsPerSecondSpeed);
IMPLEMENT_CLASS_INFO(CLegsPerSecondsMoveBetweenPointsSpeed, CMoveBetweenPointsSpeed::SGetClassInfo(), 1.0f, false,
                     RegisterLegsPerSecondsSpeed);
IMPLEMENT_CLASS_INFO(CSecondsPerLegMoveBetweenPointsSpeed, CMoveBetweenPointsSpeed::SGetClassInfo(), 1.0f, false,
                     RegisterSecondsPerLegSpeed);
IMPLEMENT_CLASS_INFO(CBrickPlugInMoveBetweenPoints, CBrickPlugIn::SGetClassInfo(), 1.0f, false,
                     RegisterMoveBetweenPoints);
IMPLEMENT_CLASS_INFO(CBrickPlugInMoveToPoint, CBrickPlugIn::SGetClassInfo(), 1.0f, false, RegisterMoveToPoint);
IMPLEMENT_CLASS_INFO(CBrickPlugInMoveToPointAtConstantSpeed, CBrickPlugIn::SGetClassInfo(), 1.0f, false,
                     RegisterMoveToPointAtConstantSpeed);
IMPLEMENT_CLASS_INFO(CBrickPlugInMoveAwayFromPointAtConstantSpeed, CBrickPlugIn::SGetClassInfo(), 1.0f, false,
                     RegisterMoveAwayFromPoint);
IMPLEMENT_CLASS_INFO(CBrickPlugInMoveInDirection, CBrickPlugIn::SGetClassInfo(), 1.0f, false, RegisterMoveInDirection);
IMPLEMENT_CLASS_INFO(COrbitSpeed, CObject::SGetClassInfo(), 1.0f, true, nullptr);
IMPLEMENT_CLASS_INFO(CPixelsPerSecondOrbitSpeed, COrbitSpeed::SGetClassInfo(), 1.0f, false,
                     RegisterPixelsPerSecondOrbitSpeed);
IMPLEMENT_CLASS_INFO(CRotationPerSecondsOrbitSpeed, COrbitSpeed::SGetClassInfo(), 1.0f, false,
                     RegisterRotationPerSecondsOrbitSpeed);
IMPLEMENT_CLASS_INFO(CSecondsPerRotationOrbitSpeed, COrbitSpeed::SGetClassInfo(), 1.0f, false,
                     RegisterSecondsPerRotationOrbitSpeed);
IMPLEMENT_CLASS_INFO(CBrickPlugInOrbit, CBrickPlugIn::SGetClassInfo(), 1.0f, false, RegisterOrbit);
IMPLEMENT_CLASS_INFO(CBrickPlugInSpring, CBrickPlugIn::SGetClassInfo(), 1.0f, false, RegisterSpring);
IMPLEMENT_CLASS_INFO(CBrickPlugInBlendPositions, CBrickPlugIn::SGetClassInfo(), 1.0f, false, RegisterBlendPositions);

// ---------------------------------------------------------------------------------------------------------------

namespace BrickMovement {

// A plug-in may move its brick only when the brick exists, has a sprite, is not dead, and the
// brick itself allows plug-in movement.
bool MayMove(const CBrickPlugIn* plugIn) {
    CBrickBase* brick = plugIn->m_pOwnerBrick;
    if (brick == nullptr || brick->GetSprite() == nullptr || brick->IsDead())
        return false;
    return brick->CanPlugInsMove();
}

// Prefers the sprite position and falls back to the brick's center. With no brick, it gives the
// default point.
CFPoint GetPosition(const CBrickPlugIn* plugIn) {
    CBrickBase* brick = plugIn->m_pOwnerBrick;
    if (brick == nullptr)
        return CFPoint();
    if (brick->GetSprite() != nullptr)
        return brick->GetSprite()->m_Position;
    return brick->GetCenter();
}

// A non-finite point is refused and reported as not moved, so a bad computation never reaches the
// brick. With guarded set, the brick may stop short, and moved reports whether it did.
bool MoveOwnerTo(CBrickPlugIn* plugIn, const CFPoint& point, bool guarded) {
    CBrickBase* brick = plugIn->m_pOwnerBrick;
    if (brick == nullptr || !std::isfinite(point.x) || !std::isfinite(point.y))
        return false;
    bool moved = true;
    brick->MoveTo(point, guarded, false, &moved, guarded);
    return moved;
}

CFPoint PointOf(CBrickPlugIn* plugIn, CScriptPosition* position) {
    return GetScriptPoint(position, plugIn->m_pOwnerBrick);
}

} // namespace BrickMovement

using namespace BrickMovement;

// ---------------------------------------------------------------------------------------------------------------

CPixelsPerSecondMoveBetweenPointsSpeed::CPixelsPerSecondMoveBetweenPointsSpeed() {
    ConstructPropertyMembers(SGetClassInfo());
    SetDefaults();
}
CPixelsPerSecondMoveBetweenPointsSpeed::~CPixelsPerSecondMoveBetweenPointsSpeed() {
    DestroyPropertyMembers(SGetClassInfo());
}
// The time for one leg comes from the line length measured at Start. For example, 200 pixels at
// 100 pixels per second gives 2 s. A zero-length line gives 0.0001 s.
float CPixelsPerSecondMoveBetweenPointsSpeed::GetSecondsPerLeg(CBrickPlugInMoveBetweenPoints* plugIn) {
    const float length = plugIn != nullptr ? plugIn->m_LineLength : 0.0f;
    if (length <= 0.0f)
        return 0.0001f;
    return length / m_Speed;
}

CLegsPerSecondsMoveBetweenPointsSpeed::CLegsPerSecondsMoveBetweenPointsSpeed() {
    ConstructPropertyMembers(SGetClassInfo());
    SetDefaults();
}
CLegsPerSecondsMoveBetweenPointsSpeed::~CLegsPerSecondsMoveBetweenPointsSpeed() {
    DestroyPropertyMembers(SGetClassInfo());
}
float CLegsPerSecondsMoveBetweenPointsSpeed::GetSecondsPerLeg(CBrickPlugInMoveBetweenPoints*) {
    // A speed of 0 gives 0, which Update replaces with 0.0001 s per leg.
    return m_Speed == 0.0f ? 0.0f : 1.0f / m_Speed;
}

CSecondsPerLegMoveBetweenPointsSpeed::CSecondsPerLegMoveBetweenPointsSpeed() {
    ConstructPropertyMembers(SGetClassInfo());
    SetDefaults();
}
CSecondsPerLegMoveBetweenPointsSpeed::~CSecondsPerLegMoveBetweenPointsSpeed() {
    DestroyPropertyMembers(SGetClassInfo());
}
float CSecondsPerLegMoveBetweenPointsSpeed::GetSecondsPerLeg(CBrickPlugInMoveBetweenPoints*) {
    return m_Speed;
}

// ---------------------------------------------------------------------------------------------------------------

CBrickPlugInMoveBetweenPoints::CBrickPlugInMoveBetweenPoints() {
    ConstructPropertyMembers(SGetClassInfo());
    SetDefaults();
}

CBrickPlugInMoveBetweenPoints::~CBrickPlugInMoveBetweenPoints() {
    DestroyPropertyMembers(SGetClassInfo());
}

// Point 2 defaults to 100 pixels to the right of the brick's starting position, so a new mover has
// a line to run on.
void CBrickPlugInMoveBetweenPoints::SetDefaults() {
    CBrickPlugIn::SetDefaults();
    delete m_pPoint2;
    m_pPoint2 = new CScriptPositionPointRelativeToBrickStartingPosition(100.0f, 0.0f);
}

bool CBrickPlugInMoveBetweenPoints::ReadProperty(const CJString& name, const CJString& value, CObjectStream& stream) {
    // A property with this name, in either spelling, holds a number of seconds. It becomes a
    // seconds-per-leg speed object that replaces any speed already set.
    if (name.CompareNoCase("Time To Complete One Leg") == 0 || name.CompareNoCase("Time To Compleat One Leg") == 0) {
        auto* speed = new CSecondsPerLegMoveBetweenPointsSpeed;
        speed->m_Speed = static_cast<float>(ParseFloatText(value.GetText()));
        delete m_pSpeed;
        m_pSpeed = speed;
        return true;
    }
    return CBrickPlugIn::ReadProperty(name, value, stream);
}

void CBrickPlugInMoveBetweenPoints::Start() {
    m_Position = 0.0f;
    m_Direction = 1.0f;
    m_LegsTravelled = 0.0f;
    m_LegCount = 0.0;
    const CFPoint p1 = PointOf(this, m_pPoint1);
    const CFPoint p2 = PointOf(this, m_pPoint2);
    const CFPoint s = GetPosition(this);
    // "Relative" starts at the point on the line nearest the brick. The other two start types
    // begin at point 1, with position 0.
    if (m_StartType == kStartRelative)
        m_Position = ProjectOntoSegment(p1, p2, s, nullptr);
    const CFPoint q = LerpPoint(p1, p2, m_Position);
    m_LineLength = Length(CFPoint(p2.x - p1.x, p2.y - p1.y));
    // The brick keeps its distance from the line point and moves parallel to the line. With "In
    // Sync", every brick on the same line is at the same phase. "From Point 1" drops the offset,
    // so the brick jumps onto point 1.
    m_Offset = CFPoint(s.x - q.x, s.y - q.y);
    if (m_StartType == kStartFromPoint1)
        m_Offset = CFPoint();
}

void CBrickPlugInMoveBetweenPoints::Update(CPlugInUpdateInfo* info) {
    // A leg count of -1 marks a finished "At End" run. A positive stop ends once that many legs
    // are done. Neither "Never" (-2) nor "At End" (-1) is positive, so they are not counted.
    if (m_LegsTravelled == -1.0f || (m_StopAfter > 0.0f && m_LegsTravelled >= m_StopAfter)) {
        info->m_Done = true;
        return;
    }
    if (!MayMove(this))
        return;
    float secondsPerLeg = m_pSpeed != nullptr ? m_pSpeed->GetSecondsPerLeg(this) : 1.0f;
    if (secondsPerLeg == 0.0f)
        secondsPerLeg = 0.0001f;
    // The fraction of a leg covered per update. For example, at 5 s per leg, the step is 1/300, so
    // a leg takes 300 updates.
    float step = (1.0f / secondsPerLeg) / kStepsPerSecond;
    m_LegCount += step;
    // The last step is trimmed so that the count lands exactly on the stop. With a stop of 2.5,
    // the brick halts exactly mid-leg.
    if (m_StopAfter > 0.0f && m_LegCount >= m_StopAfter) {
        info->m_Done = true;
        step = static_cast<float>(step - (m_LegCount - m_StopAfter));
        m_LegCount = m_StopAfter;
    }
    m_LegsTravelled = static_cast<float>(m_LegCount);
    m_Position += m_Direction * step;
    const bool stopAtEnd = m_StopAfter == kStopAtEnd;
    // Past an end, the overshoot is reflected back and the direction turns. For example, -0.03
    // becomes 0.03, and 1.02 becomes 0.98. With "At End", the brick is instead pinned to the end
    // and the run is marked finished.
    if (m_Position <= 0.0f) {
        if (!stopAtEnd) {
            m_Position = std::fmod(-m_Position, 1.0f);
        } else {
            info->m_Done = true;
            m_LegsTravelled = -1.0f;
            m_LegCount = -1.0;
            m_Position = 0.0f;
        }
        m_Direction = -m_Direction;
    }
    if (m_Position >= 1.0f) {
        if (!stopAtEnd) {
            m_Position = 1.0f - std::fmod(m_Position, 1.0f);
        } else {
            info->m_Done = true;
            m_LegsTravelled = -1.0f;
            m_LegCount = -1.0;
            m_Position = 1.0f;
        }
        m_Direction = -m_Direction;
    }
    const CFPoint p1 = PointOf(this, m_pPoint1);
    const CFPoint p2 = PointOf(this, m_pPoint2);
    // The end points are read again on every update, so a line whose points move carries the brick
    // with it.
    const CFPoint q = LerpPoint(p1, p2, EaseInOutSymmetric(m_Position, m_EaseInOut / 200.0f));
    MoveOwnerTo(this, CFPoint(q.x + m_Offset.x, q.y + m_Offset.y), false);
}

void CBrickPlugInMoveBetweenPoints::DrawEditorOverlay(CBrickEditorDrawInfo** info) {
    CFrameInterface* frame = AnyTarget(info);
    if (frame == nullptr || m_pPoint1 == nullptr || m_pPoint2 == nullptr)
        return;
    const CFPoint p1 = PointOf(this, m_pPoint1);
    const CFPoint p2 = PointOf(this, m_pPoint2);
    DrawCircle(frame, p1, 2.0f, (*info)->GetRedOverlayColor());
    DrawCircle(frame, p2, 2.0f, (*info)->GetBlueOverlayColor());
    DrawOverlayLine(frame, p1, p2, (*info)->GetGreenOverlayColor());
}

// ---------------------------------------------------------------------------------------------------------------

CBrickPlugInMoveToPoint::CBrickPlugInMoveToPoint() {
    ConstructPropertyMembers(SGetClassInfo());
    SetDefaults();
}

CBrickPlugInMoveToPoint::~CBrickPlugInMoveToPoint() {
    DestroyPropertyMembers(SGetClassInfo());
}

void CBrickPlugInMoveToPoint::SetDefaults() {
    CBrickPlugIn::SetDefaults();
    delete m_pEndPoint;
    m_pEndPoint = new CScriptPositionPointRelativeToBrickStartingPosition(100.0f, 0.0f);
}

// The path runs from wherever the brick is at start to the end point. The end point is looked up
// again on every update.
void CBrickPlugInMoveToPoint::Start() {
    m_Progress = 0.0f;
    m_StartPosition = GetPosition(this);
}

void CBrickPlugInMoveToPoint::Update(CPlugInUpdateInfo* info) {
    if (m_Progress >= 1.0f) {
        info->m_Done = true;
        return;
    }
    if (!MayMove(this))
        return;
    // A zero time would divide by zero. It is replaced, in the stored property itself, by 0.0001
    // s, so the move completes in one update.
    if (m_TimeToComplete == 0.0f)
        m_TimeToComplete = 0.0001f;
    // For example, with 2 s to complete, progress rises by 1/120 per update and the move takes 120
    // updates.
    m_Progress += (1.0f / m_TimeToComplete) / kStepsPerSecond;
    if (m_Progress >= 1.0f) {
        m_Progress = 1.0f;
        info->m_Done = true;
    }
    const CFPoint end = PointOf(this, m_pEndPoint);
    MoveOwnerTo(this, LerpPoint(m_StartPosition, end, EaseInOutSymmetric(m_Progress, m_EaseInOut / 200.0f)), false);
}

namespace {
void DrawToPointOverlay(CBrickPlugIn* plugIn, CScriptPosition* end, CBrickEditorDrawInfo** info, float radius) {
    CFrameInterface* frame = AnyTarget(info);
    if (frame == nullptr || end == nullptr || (*info)->m_pBrickSprite == nullptr)
        return;
    const CFPoint from = (*info)->m_pBrickSprite->m_Position;
    const CFPoint to = PointOf(plugIn, end);
    DrawCircle(frame, from, radius, (*info)->GetRedOverlayColor());
    DrawCircle(frame, to, radius, (*info)->GetBlueOverlayColor());
    DrawOverlayLine(frame, from, to, (*info)->GetGreenOverlayColor());
}
} // namespace

void CBrickPlugInMoveToPoint::DrawEditorOverlay(CBrickEditorDrawInfo** info) {
    DrawToPointOverlay(this, m_pEndPoint, info, 2.0f);
}

// ---------------------------------------------------------------------------------------------------------------

CBrickPlugInMoveToPointAtConstantSpeed::CBrickPlugInMoveToPointAtConstantSpeed() {
    ConstructPropertyMembers(SGetClassInfo());
    SetDefaults();
}

CBrickPlugInMoveToPointAtConstantSpeed::~CBrickPlugInMoveToPointAtConstantSpeed() {
    DestroyPropertyMembers(SGetClassInfo());
}

void CBrickPlugInMoveToPointAtConstantSpeed::SetDefaults() {
    CBrickPlugIn::SetDefaults();
    delete m_pEndPoint;
    m_pEndPoint = new CScriptPositionPointRelativeToBrickStartingPosition(100.0f, 0.0f);
}

void CBrickPlugInMoveToPointAtConstantSpeed::Update(CPlugInUpdateInfo* info) {
    if (!MayMove(this))
        return;
    const CFPoint end = PointOf(this, m_pEndPoint);
    const CFPoint p = GetPosition(this);
    CFPoint d(end.x - p.x, end.y - p.y);
    const float squared = d.x * d.x + d.y * d.y;
    // Arrival means being within 0.2 pixels of the end point, measured before this update's move.
    const bool arrived = squared < 0.04f;
    const float step = m_Speed / kStepsPerSecond;
    // A step longer than the remaining distance is not scaled, so the brick jumps exactly onto the
    // end point. For example, at 20 pixels per second a step is 0.33 pixels.
    if (step * step < squared) {
        const float scale = step / std::sqrt(squared);
        d = CFPoint(d.x * scale, d.y * scale);
    }
    // Done is reported on the update after the brick reaches the point, and only if that last move
    // was not blocked.
    const bool moved = MoveOwnerTo(this, CFPoint(p.x + d.x, p.y + d.y), !m_CanMoveThroughOtherBricks);
    if (arrived && moved)
        info->m_Done = true;
}

void CBrickPlugInMoveToPointAtConstantSpeed::DrawEditorOverlay(CBrickEditorDrawInfo** info) {
    DrawToPointOverlay(this, m_pEndPoint, info, 4.0f);
}

// ---------------------------------------------------------------------------------------------------------------

CBrickPlugInMoveAwayFromPointAtConstantSpeed::CBrickPlugInMoveAwayFromPointAtConstantSpeed() {
    ConstructPropertyMembers(SGetClassInfo());
    SetDefaults();
}

CBrickPlugInMoveAwayFromPointAtConstantSpeed::~CBrickPlugInMoveAwayFromPointAtConstantSpeed() {
    DestroyPropertyMembers(SGetClassInfo());
}

void CBrickPlugInMoveAwayFromPointAtConstantSpeed::Start() {
    m_DistanceMoved = 0.0f;
}

void CBrickPlugInMoveAwayFromPointAtConstantSpeed::Update(CPlugInUpdateInfo* info) {
    if (!MayMove(this))
        return;
    // The 0.1-pixel tolerance ends the move once the budget is all but used up, so the brick does
    // not creep on in tiny steps.
    if (m_MaximumMovement > 0.0f && m_DistanceMoved + 0.1f > m_MaximumMovement) {
        info->m_Done = true;
        return;
    }
    const CFPoint a = PointOf(this, m_pPointToAvoid);
    const CFPoint p = GetPosition(this);
    const CFPoint d(p.x - a.x, p.y - a.y);
    const float distance = Length(d);
    float step = m_Speed / kStepsPerSecond;
    bool limited = false;
    // The step is cut to reach the desired distance exactly. For example, at 50 pixels per second
    // (0.83 pixels per update), a brick 199.5 pixels from the point with a desired distance of 200
    // moves 0.5 pixels and then is done.
    if (m_DesiredDistance > 0.0f) {
        const float remaining = m_DesiredDistance - distance;
        if (remaining <= 0.0f) {
            info->m_Done = true;
            return;
        }
        if (step > remaining) {
            step = remaining;
            limited = true;
        }
    }
    if (m_MaximumMovement > 0.0f && m_DistanceMoved + step > m_MaximumMovement) {
        step = m_MaximumMovement - m_DistanceMoved;
        limited = true;
    }
    // Standing on the point itself there is no way away from it: the brick waits for the point to move.
    if (distance <= 0.0f)
        return;
    const float scale = step / distance;
    const bool moved = MoveOwnerTo(this, CFPoint(p.x + d.x * scale, p.y + d.y * scale), !m_CanMoveThroughOtherBricks);
    // A blocked move counts only the distance the brick actually covered. This keeps the budget
    // honest when other bricks stand in the way.
    if (moved) {
        m_DistanceMoved += step;
    } else {
        const CFPoint now = GetPosition(this);
        m_DistanceMoved += Length(CFPoint(now.x - p.x, now.y - p.y));
    }
    // Reaching a limit counts only when the trimmed move went through. Otherwise, the next update
    // tries again.
    if (limited && moved)
        info->m_Done = true;
    if (m_MaximumMovement > 0.0f && m_DistanceMoved + 0.1f > m_MaximumMovement)
        info->m_Done = true;
}

void CBrickPlugInMoveAwayFromPointAtConstantSpeed::DrawEditorOverlay(CBrickEditorDrawInfo** info) {
    CFrameInterface* frame = AnyTarget(info);
    if (frame == nullptr || m_pPointToAvoid == nullptr || (*info)->m_pBrickSprite == nullptr)
        return;
    const CFPoint p = (*info)->m_pBrickSprite->m_Position;
    const CFPoint a = PointOf(this, m_pPointToAvoid);
    const CFPoint away(p.x - a.x, p.y - a.y);
    const float distance = Length(away);
    const CFPoint u = UnitVector(away);
    // An infinite desired distance is drawn as 99999 pixels. A brick already beyond the desired
    // distance marks its own position.
    const float desired = m_DesiredDistance > 0.0f ? m_DesiredDistance : 99999.0f;
    const CFPoint desiredPoint = distance < desired ? CFPoint(a.x + u.x * desired, a.y + u.y * desired) : p;
    const CFPoint budgetPoint =
        m_MaximumMovement > 0.0f ? CFPoint(p.x + u.x * m_MaximumMovement, p.y + u.y * m_MaximumMovement) : desiredPoint;
    // The point to avoid is drawn in grey, scaled by the editor's overlay intensity from 0 to 255.
    const float i = static_cast<float>((*info)->m_OverlayIntensity) / 255.0f;
    const auto level = static_cast<uint8_t>(std::lround(std::clamp(255.0f * i, 0.0f, 255.0f)));
    DrawCircle(frame, a, 4.0f, CColor(level, level, level, 255));
    DrawCircle(frame, p, 4.0f, (*info)->GetGreenOverlayColor());
    if (m_DesiredDistance > 0.0f)
        DrawCircle(frame, desiredPoint, 4.0f, (*info)->GetBlueOverlayColor());
    if (m_MaximumMovement > 0.0f)
        DrawCircle(frame, budgetPoint, 4.0f, (*info)->GetRedOverlayColor());
    DrawOverlayLine(frame, p, budgetPoint, (*info)->GetGreenOverlayColor());
}

// ---------------------------------------------------------------------------------------------------------------

CBrickPlugInMoveInDirection::CBrickPlugInMoveInDirection() {
    ConstructPropertyMembers(SGetClassInfo());
    SetDefaults();
}

CBrickPlugInMoveInDirection::~CBrickPlugInMoveInDirection() {
    DestroyPropertyMembers(SGetClassInfo());
}

void CBrickPlugInMoveInDirection::Start() {
    m_DistanceMoved = 0.0f;
}

void CBrickPlugInMoveInDirection::Update(CPlugInUpdateInfo* info) {
    if (!MayMove(this))
        return;
    // The angle is in degrees and is measured from the +x axis toward +y. The default of 90 moves
    // along +y.
    const float angle = EvaluateFloat(m_pAngle) * kDegreesToRadians;
    const float limit = EvaluateFloat(m_pStopAfter);
    float step = EvaluateFloat(m_pSpeed) / kStepsPerSecond;
    // Without a Stop After expression the brick never stops on its own. With one, the same
    // 0.1-pixel tolerance applies as for moving away from a point, and the last step is trimmed to
    // land on the limit.
    if (m_pStopAfter != nullptr) {
        if (limit <= m_DistanceMoved + 0.1f) {
            info->m_Done = true;
            return;
        }
        if (limit <= m_DistanceMoved + step)
            step = limit - m_DistanceMoved;
    }
    float sine = 0.0f;
    float cosine = 1.0f;
    FastSinCos(NormalizeAngle(angle), sine, cosine);
    const CFPoint p = GetPosition(this);
    const bool moved = MoveOwnerTo(this, CFPoint(p.x + step * cosine, p.y + step * sine), !m_CanMoveThroughOtherBricks);
    if (moved) {
        m_DistanceMoved += step;
    } else {
        const CFPoint now = GetPosition(this);
        m_DistanceMoved += Length(CFPoint(now.x - p.x, now.y - p.y));
    }
    if (m_pStopAfter != nullptr && limit <= m_DistanceMoved + 0.1f)
        info->m_Done = true;
}

void CBrickPlugInMoveInDirection::DrawEditorOverlay(CBrickEditorDrawInfo** info) {
    CFrameInterface* frame = AnyTarget(info);
    if (frame == nullptr || (*info)->m_pBrickSprite == nullptr)
        return;
    const float angle = EvaluateFloat(m_pAngle) * kDegreesToRadians;
    const float limit = EvaluateFloat(m_pStopAfter);
    // A limit of 999 pixels or more is drawn as a short green arrow of 30 pixels. A smaller limit
    // is drawn as a red arrow of its own length.
    if (m_pStopAfter == nullptr || limit >= 999.0f)
        DrawArrow(frame, (*info)->m_pBrickSprite->m_Position, angle, 1.0f, (*info)->GetGreenOverlayColor(), 30.0f);
    else
        DrawArrow(frame, (*info)->m_pBrickSprite->m_Position, angle, 1.0f, (*info)->GetRedOverlayColor(), limit);
}

// ---------------------------------------------------------------------------------------------------------------

bool COrbitSpeed::MakePositive() {
    // Turns a negative speed positive and says so. The callers then reverse the orbit direction,
    // so the motion stays the same. A second call finds the speed positive and does not reverse it
    // again.
    if (m_Speed < 0.0f) {
        m_Speed = -m_Speed;
        return true;
    }
    return false;
}

CPixelsPerSecondOrbitSpeed::CPixelsPerSecondOrbitSpeed() {
    ConstructPropertyMembers(SGetClassInfo());
    SetDefaults();
}
CPixelsPerSecondOrbitSpeed::~CPixelsPerSecondOrbitSpeed() {
    DestroyPropertyMembers(SGetClassInfo());
}
float CPixelsPerSecondOrbitSpeed::GetSecondsPerRotation(CBrickPlugInOrbit* plugIn) {
    // The time for one rotation comes from the radius measured at the first start. For example, a
    // radius of 50 at 100 pixels per second takes about 3.14 s. A zero radius gives 0.0001 s.
    const float circumference = kTwoPi * (plugIn != nullptr ? plugIn->m_Radius : 0.0f);
    if (circumference == 0.0f)
        return 0.0001f;
    return circumference / m_Speed;
}

CRotationPerSecondsOrbitSpeed::CRotationPerSecondsOrbitSpeed() {
    ConstructPropertyMembers(SGetClassInfo());
    SetDefaults();
}
CRotationPerSecondsOrbitSpeed::~CRotationPerSecondsOrbitSpeed() {
    DestroyPropertyMembers(SGetClassInfo());
}
float CRotationPerSecondsOrbitSpeed::GetSecondsPerRotation(CBrickPlugInOrbit*) {
    // A speed of 0 gives 0, which Update replaces with 0.1 s per rotation.
    return m_Speed == 0.0f ? 0.0f : 1.0f / m_Speed;
}

CSecondsPerRotationOrbitSpeed::CSecondsPerRotationOrbitSpeed() {
    ConstructPropertyMembers(SGetClassInfo());
    SetDefaults();
}
CSecondsPerRotationOrbitSpeed::~CSecondsPerRotationOrbitSpeed() {
    DestroyPropertyMembers(SGetClassInfo());
}
float CSecondsPerRotationOrbitSpeed::GetSecondsPerRotation(CBrickPlugInOrbit*) {
    return m_Speed;
}

// ---------------------------------------------------------------------------------------------------------------

CBrickPlugInOrbit::CBrickPlugInOrbit() {
    ConstructPropertyMembers(SGetClassInfo());
    SetDefaults();
}

CBrickPlugInOrbit::~CBrickPlugInOrbit() {
    DestroyPropertyMembers(SGetClassInfo());
}

// The center defaults to 50 pixels to the right of the brick's starting position, so the default
// orbit has a radius of 50.
void CBrickPlugInOrbit::SetDefaults() {
    CBrickPlugIn::SetDefaults();
    delete m_pCenter;
    m_pCenter = new CScriptPositionPointRelativeToBrickStartingPosition(50.0f, 0.0f);
}

bool CBrickPlugInOrbit::ReadProperty(const CJString& name, const CJString& value, CObjectStream& stream) {
    // The value is read as "x,y" relative to the brick's start. Without a comma after x, y is 0.
    if (name.CompareNoCase("Center Point") == 0) {
        const char* end = nullptr;
        const float x = static_cast<float>(ParseFloatText(value.GetText(), &end));
        float y = 0.0f;
        if (end != nullptr && *end == ',')
            y = static_cast<float>(ParseFloatText(end + 1));
        delete m_pCenter;
        m_pCenter = new CScriptPositionPointRelativeToBrickStartingPosition(x, y);
    } else if (name.CompareNoCase("Seconds Per Rotation") == 0) {
        auto* speed = new CSecondsPerRotationOrbitSpeed;
        speed->m_Speed = static_cast<float>(ParseFloatText(value.GetText()));
        delete m_pSpeed;
        m_pSpeed = speed;
        return true;
    }
    return CBrickPlugIn::ReadProperty(name, value, stream);
}

// Loading guarantees a speed object, so GetSecondsPerRotation always has one to call. A loaded
// negative speed is folded into the direction.
void CBrickPlugInOrbit::AfterLoad(CUntypedCObjectPointer* owner) {
    CBrickPlugIn::AfterLoad(owner);
    if (m_pSpeed == nullptr)
        m_pSpeed = new CSecondsPerRotationOrbitSpeed;
    if (m_pSpeed->MakePositive())
        m_Direction = m_Direction == kClockwise ? kCounterclockwise : kClockwise;
}

void CBrickPlugInOrbit::Start() {
    if (m_pCenter == nullptr)
        return;
    if (m_pSpeed != nullptr && m_pSpeed->MakePositive())
        m_Direction = m_Direction == kClockwise ? kCounterclockwise : kClockwise;
    m_RotationsDone = 0.0f;
    m_TurnCount = 0.0;
    const CFPoint c = PointOf(this, m_pCenter);
    const CFPoint p = GetPosition(this);
    const CFPoint v(p.x - c.x, p.y - c.y);
    // The starting angle is normalised into the range 0 to 2 pi, so the orbit continues from where
    // the brick stands.
    float angle = std::atan2(v.y, v.x);
    if (angle < 0.0f)
        angle += kTwoPi;
    if (angle >= kTwoPi)
        angle = 0.0f;
    m_StartAngle = angle;
    // The radius is measured only at the first start. Later restarts keep that radius even if the
    // brick has moved, and the brick then jumps onto the original circle.
    if (!m_RadiusKnown) {
        m_Radius = Length(v);
        m_RadiusKnown = true;
    }
}

void CBrickPlugInOrbit::Update(CPlugInUpdateInfo* info) {
    if (m_StopAfter > 0.0f && m_StopAfter < m_RotationsDone) {
        info->m_Done = true;
        return;
    }
    if (!MayMove(this) || m_pCenter == nullptr)
        return;
    float secondsPerRotation = m_pSpeed != nullptr ? m_pSpeed->GetSecondsPerRotation(this) : 1.0f;
    if (secondsPerRotation == 0.0f)
        secondsPerRotation = 0.1f;
    float rate = 1.0f / secondsPerRotation;
    if (m_Direction == kCounterclockwise)
        rate = -rate;
    float step = rate / kStepsPerSecond;
    // The last step is clamped so the turn count lands exactly on the stop. From then on, each
    // update reports done, and the next one leaves before moving.
    if (m_StopAfter > 0.0f && m_StopAfter < std::fabs(step) + m_TurnCount) {
        m_TurnCount = m_StopAfter;
        info->m_Done = true;
    } else {
        m_TurnCount += std::fabs(step);
    }
    m_RotationsDone = static_cast<float>(m_TurnCount);
    const float sign = m_Direction == kCounterclockwise ? -1.0f : 1.0f;
    // The angle is worked out again from the total number of turns, not added to, so rounding does
    // not drift over many rotations.
    float angle = m_RotationsDone * kTwoPi * sign + m_StartAngle;
    // With ease and a stop, the fraction of the stop already done is eased instead. The brick then
    // speeds up and slows down over the whole run of rotations.
    if (m_EaseInOut > 0.0f && m_StopAfter > 0.0f)
        angle = EaseInOutSymmetric(m_RotationsDone / m_StopAfter, m_EaseInOut / 200.0f) * m_StopAfter * kTwoPi * sign +
                m_StartAngle;
    // An infinite period leaves the brick where it stands.
    if (!std::isfinite(angle))
        return;
    float sine = 0.0f;
    float cosine = 1.0f;
    FastSinCos(NormalizeAngle(angle), sine, cosine);
    const CFPoint c = PointOf(this, m_pCenter);
    MoveOwnerTo(this, CFPoint(c.x + m_Radius * cosine, c.y + m_Radius * sine), false);
}

void CBrickPlugInOrbit::DrawEditorOverlay(CBrickEditorDrawInfo** info) {
    CFrameInterface* frame = AnyTarget(info);
    if (frame == nullptr || m_pCenter == nullptr || (*info)->m_pBrickSprite == nullptr)
        return;
    const CFPoint c = PointOf(this, m_pCenter);
    const CFPoint p = (*info)->m_pBrickSprite->m_Position;
    const CFPoint d(p.x - c.x, p.y - c.y);
    DrawCircle(frame, c, 2.0f, (*info)->GetGreenOverlayColor());
    DrawCircle(frame, c, FastSqrt(d.x * d.x + d.y * d.y), (*info)->GetGreenOverlayColor());
}

// ---------------------------------------------------------------------------------------------------------------

CBrickPlugInSpring::CBrickPlugInSpring() {
    ConstructPropertyMembers(SGetClassInfo());
    SetDefaults();
}

CBrickPlugInSpring::~CBrickPlugInSpring() {
    DestroyPropertyMembers(SGetClassInfo());
}

// The rest length of each anchor is its distance from the brick's starting position. Later, the
// spring pulls the brick back toward those distances.
void CBrickPlugInSpring::Start() {
    const CFPoint s = GetPosition(this);
    m_RestLengths.clear();
    for (CScriptPosition* anchor : m_pPoints) {
        const CFPoint a = PointOf(this, anchor);
        m_RestLengths.push_back(Length(CFPoint(s.x - a.x, s.y - a.y)));
    }
}

void CBrickPlugInSpring::Update(CPlugInUpdateInfo*) {
    if (!MayMove(this))
        return;
    CFPoint x = GetPosition(this);
    // Anchors added after Start have no rest length and are ignored until the next start.
    const size_t count = std::min(static_cast<size_t>(m_pPoints.GetCount()), m_RestLengths.size());
    // Anchors are read once per frame; a small fixed buffer covers every level made by hand.
    constexpr size_t kLocal = 16;
    CFPoint local[kLocal];
    std::vector<CFPoint> many;
    CFPoint* anchors = local;
    if (count > kLocal) {
        many.resize(count);
        anchors = many.data();
    }
    for (size_t i = 0; i < count; ++i)
        anchors[i] = PointOf(this, m_pPoints[i]);
    // Relaxation: each pass moves the point along each anchor's line toward that anchor's rest
    // length in turn. The largest change allowed per anchor starts at 40 pixels and shrinks by 1
    // each pass, so the passes settle.
    float maxStep = 41.0f;
    for (int pass = 0;;) {
        const CFPoint previous = x;
        maxStep -= 1.0f;
        for (size_t i = 0; i < count; ++i) {
            if (m_pPoints[i] == nullptr)
                continue;
            CFPoint d(x.x - anchors[i].x, x.y - anchors[i].y);
            const float length = Length(d);
            const float target = MoveTowards(length, m_RestLengths[i], maxStep);
            // A point lying exactly on an anchor has no direction, so it stays on the anchor for
            // that anchor's turn.
            if (length != 0.0f)
                d = CFPoint(d.x * target / length, d.y * target / length);
            x = CFPoint(anchors[i].x + d.x, anchors[i].y + d.y);
        }
        const CFPoint moved(x.x - previous.x, x.y - previous.y);
        // The loop stops once a pass moves the point less than 0.1 pixels, or after kMaxPasses
        // passes.
        if (moved.x * moved.x + moved.y * moved.y < 0.01f)
            break;
        if (++pass >= kMaxPasses)
            break;
    }
    MoveOwnerTo(this, x, false);
}

void CBrickPlugInSpring::DrawEditorOverlay(CBrickEditorDrawInfo** info) {
    CFrameInterface* frame = SelectedTarget(info);
    // Drawn only while the brick is selected, and only when the first anchor exists.
    if (frame == nullptr || m_pPoints.GetCount() == 0 || m_pPoints[0] == nullptr || (*info)->m_pBrickSprite == nullptr)
        return;
    const CFPoint p = (*info)->m_pBrickSprite->m_Position;
    for (CScriptPosition* anchor : m_pPoints) {
        if (anchor == nullptr)
            continue;
        const CFPoint a = PointOf(this, anchor);
        DrawCircle(frame, a, 2.0f, (*info)->GetGreenOverlayColor());
        DrawOverlayLine(frame, a, p, (*info)->GetGreenOverlayColor());
    }
}

// ---------------------------------------------------------------------------------------------------------------

CBrickPlugInBlendPositions::CBrickPlugInBlendPositions() {
    ConstructPropertyMembers(SGetClassInfo());
    SetDefaults();
}

CBrickPlugInBlendPositions::~CBrickPlugInBlendPositions() {
    DestroyPropertyMembers(SGetClassInfo());
}

void CBrickPlugInBlendPositions::Start() {
    const CFPoint p1 = PointOf(this, m_pPoint1);
    const CFPoint p2 = PointOf(this, m_pPoint2);
    // Equality is asked of the position objects. The coordinate check below separately avoids
    // projecting onto a zero-length segment.
    m_PointsAreEqual = m_pPoint1 != nullptr && m_pPoint2 != nullptr && m_pPoint1->IsEqual(*m_pPoint2);
    const CFPoint b = GetPosition(this);
    // The brick keeps its fraction along the line and its offset from it. The projection also
    // gives the line's angle at start, which Rotate measures against.
    if (p1.x != p2.x || p1.y != p2.y)
        m_Fraction = ProjectOntoSegment(p1, p2, b, &m_StartAngle);
    else
        m_Fraction = 0.0f;
    const CFPoint q = LerpPoint(p1, p2, m_Fraction);
    m_Offset = CFPoint(b.x - q.x, b.y - q.y);
}

void CBrickPlugInBlendPositions::Update(CPlugInUpdateInfo*) {
    if (!MayMove(this))
        return;
    const CFPoint p1 = PointOf(this, m_pPoint1);
    // With both points equal, there is no line, and the brick just follows point 1 with its
    // offset.
    if (m_PointsAreEqual) {
        MoveOwnerTo(this, CFPoint(p1.x + m_Offset.x, p1.y + m_Offset.y), false);
        return;
    }
    const CFPoint p2 = PointOf(this, m_pPoint2);
    CFPoint offset = m_Offset;
    // Rotate turns the offset by how far the line has turned since start, so the brick keeps its
    // place relative to the line as it spins.
    if (m_Rotate)
        offset.Rotate(CFPoint(p2.x - p1.x, p2.y - p1.y).GetAngle() - m_StartAngle);
    const CFPoint q = LerpPoint(p1, p2, m_Fraction);
    MoveOwnerTo(this, CFPoint(q.x + offset.x, q.y + offset.y), false);
}

void CBrickPlugInBlendPositions::DrawEditorOverlay(CBrickEditorDrawInfo** info) {
    CFrameInterface* frame = SelectedTarget(info);
    if (frame == nullptr || m_pPoint1 == nullptr || m_pPoint2 == nullptr || (*info)->m_pBrickSprite == nullptr)
        return;
    const CFPoint p1 = PointOf(this, m_pPoint1);
    const CFPoint p2 = PointOf(this, m_pPoint2);
    DrawCircle(frame, p1, 2.0f, (*info)->GetRedOverlayColor());
    DrawCircle(frame, p2, 2.0f, (*info)->GetBlueOverlayColor());
    DrawOverlayLine(frame, p1, p2, (*info)->GetGreenOverlayColor());
    const CFPoint b = (*info)->m_pBrickSprite->m_Position;
    // Marks where the brick would project onto the line now, and joins that point to the brick.
    const CFPoint q = LerpPoint(p1, p2, ProjectOntoSegment(p1, p2, b, nullptr));
    DrawCircle(frame, q, 2.0f, (*info)->GetGreenOverlayColor());
    DrawOverlayLine(frame, q, b, (*info)->GetGreenOverlayColor());
}
