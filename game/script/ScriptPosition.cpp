// The script position kinds and their registration.
#include "game/script/ScriptPosition.h"

#include "engine/object/ClassInfo.h"
#include "engine/object/NumericProperties.h"
#include "engine/object/ObjectProperty.h"
#include "engine/object/PointProperty.h"
#include "game/bricks/BrickBase.h"
#include "game/play/Playfield.h"
#include "game/script/Expression.h"
#include "game/script/ExpressionProperty.h"

namespace {

// The abstract base adds no properties of its own, so its registration hook is empty.
void RegisterScriptPosition() {}

void RegisterAbsolutePoint() {
    // The absolute kind saves only its fixed point, "Position", which starts at (0, 0).
    CScriptPositionAbsolutePoint::SGetClassInfo()->AddProperty(new CFPointProperty(
        "Position", PROPERTY_MEMBER(CScriptPositionAbsolutePoint, m_Position), kPropertyNormal, 0.0f, 0.0f, nullptr));
}

void RegisterRelativePoint() {
    CClassInfo* info = CScriptPositionPointRelativeToBrickStartingPosition::SGetClassInfo();
    info->SetDisplayName("Relative Point");
    // The alias is a second class name under which this kind can also be found.
    info->AddAlias("CScriptedPosition");
    info->AddProperty(new CFPointProperty("Position",
                                          PROPERTY_MEMBER(CScriptPositionPointRelativeToBrickStartingPosition, m_Offset),
                                          kPropertyNormal, 0.0f, 0.0f, nullptr));
}

// The named kinds' resolution: the playfield writes the point only when the name resolves.
CFPoint* ResolveNamed(CScriptReferenceToTarget* target, CFPoint& lastPoint, CFPoint* out, CBrickBase* scriptBrick) {
    // The playfield writes into lastPoint only when the name resolves. Because lastPoint is the
    // caller's member, a failed or playfield-less call answers the previous point, or (-1, -1)
    // before any success; out is copied afterwards in either case.
    if (CPlayfield* playfield = GetPlayfield())
        playfield->ResolveScriptObjectName(target, lastPoint, scriptBrick, nullptr);
    *out = lastPoint;
    return out;
}

void RegisterNamedObject() {
    CClassInfo* info = CScriptPositionNamedObject::SGetClassInfo();
    info->AddAlias("CScriptPositionNammedObject");
    // The saved "Position" is the whole target reference object, so the name is stored through
    // that object's own "Name" property.
    info->AddProperty(new CObjectProperty("Position", PROPERTY_MEMBER(CScriptPositionNamedObject, m_Target),
                                          CScriptReferenceToTarget::SGetClassInfo(), kPropertyNormal));
}

void RegisterCalculatedPoint() {
    CClassInfo* info = CScriptPositionCalculatedPoint::SGetClassInfo();
    info->AddProperty(
        new CExpressionProperty("X", PROPERTY_MEMBER(CScriptPositionCalculatedPoint, m_pX), kPropertyNormal, 100.0f));
    info->AddProperty(
        new CExpressionProperty("Y", PROPERTY_MEMBER(CScriptPositionCalculatedPoint, m_pY), kPropertyNormal, 100.0f));
    // The flag starts false, so the expressions give playfield coordinates unless it is set.
    info->AddProperty(new CBoolProperty("Relative To Starting Point",
                                        PROPERTY_MEMBER(CScriptPositionCalculatedPoint, m_bRelativeToStartingPoint),
                                        kPropertyNormal, false, nullptr));
}

float ValueOf(CExpression* expression, CBrickBase* scriptBrick) {
    // The context is built per evaluation and names the script brick as the one the expression
    // runs for.
    CExpressionContext context(scriptBrick);
    return CExpression::EvaluateFloat(expression, &context);
}

} // namespace

IMPLEMENT_CLASS_INFO(CScriptPosition, CObject::SGetClassInfo(), 1.0f, true, RegisterScriptPosition);
IMPLEMENT_CLASS_INFO(CScriptPositionAbsolutePoint, CScriptPosition::SGetClassInfo(), 1.0f, false,
                     RegisterAbsolutePoint);
IMPLEMENT_CLASS_INFO(CScriptPositionPointRelativeToBrickStartingPosition, CScriptPosition::SGetClassInfo(), 1.0f, false,
                     RegisterRelativePoint);
IMPLEMENT_CLASS_INFO(CScriptPositionNamedObject, CScriptPosition::SGetClassInfo(), 1.0f, false,
                     RegisterNamedObject);
// The ball, player-ship and this-brick kinds have no registration hook: they carry no properties,
// so nothing of theirs is saved and their name is fixed in GetPoint.
IMPLEMENT_CLASS_INFO(CScriptPositionBall, CScriptPosition::SGetClassInfo(), 1.0f, false, nullptr);
IMPLEMENT_CLASS_INFO(CScriptPositionPlayerShip, CScriptPosition::SGetClassInfo(), 1.0f, false, nullptr);
IMPLEMENT_CLASS_INFO(CScriptPositionThisBrick, CScriptPosition::SGetClassInfo(), 1.0f, false, nullptr);
IMPLEMENT_CLASS_INFO(CScriptPositionCalculatedPoint, CScriptPosition::SGetClassInfo(), 1.0f, false,
                     RegisterCalculatedPoint);

// Only the relative kind overrides this, so moving any other kind has no effect.
void CScriptPosition::MoveBy(const CFPoint*) {}

CFPoint GetScriptPoint(CScriptPosition* position, CBrickBase* scriptBrick) {
    CFPoint point;
    // A null position leaves the default-constructed point, which is (0, 0).
    if (position != nullptr)
        position->GetPoint(&point, scriptBrick);
    return point;
}

// ---------------------------------------------------------------------------------------------------------------

CScriptPositionAbsolutePoint::CScriptPositionAbsolutePoint() {
    // Sets up the members registered as properties; the destructor undoes this through the same
    // class info.
    ConstructPropertyMembers(SGetClassInfo());
}

CScriptPositionAbsolutePoint::~CScriptPositionAbsolutePoint() {
    DestroyPropertyMembers(SGetClassInfo());
}

// The brick is ignored; the stored point is returned as it is.
CFPoint* CScriptPositionAbsolutePoint::GetPoint(CFPoint* out, CBrickBase*) {
    *out = m_Position;
    return out;
}

CScriptPositionPointRelativeToBrickStartingPosition::CScriptPositionPointRelativeToBrickStartingPosition() {
    ConstructPropertyMembers(SGetClassInfo());
}

CScriptPositionPointRelativeToBrickStartingPosition::CScriptPositionPointRelativeToBrickStartingPosition(float x,
                                                                                                         float y)
    : CScriptPositionPointRelativeToBrickStartingPosition() {
    // Delegating first means the property members are constructed before this offset is written,
    // so the given (x, y) is what remains.
    m_Offset = CFPoint(x, y);
}

CScriptPositionPointRelativeToBrickStartingPosition::~CScriptPositionPointRelativeToBrickStartingPosition() {
    DestroyPropertyMembers(SGetClassInfo());
}

void CScriptPositionPointRelativeToBrickStartingPosition::MoveBy(const CFPoint* delta) {
    // A null delta leaves the offset as it is.
    if (delta == nullptr)
        return;
    // The offset is changed in place, e.g. (10, -5) moved by (2, 3) becomes (12, -2).
    m_Offset.x += delta->x;
    m_Offset.y += delta->y;
}

CFPoint* CScriptPositionPointRelativeToBrickStartingPosition::GetPoint(CFPoint* out, CBrickBase* scriptBrick) {
    *out = m_Offset;
    // Without a brick the bare offset is answered; with offset (20, 0) and a brick centred at
    // (100, 50) the point is (120, 50).
    if (scriptBrick != nullptr) {
        const CFPoint centre = scriptBrick->GetCenter();
        out->x += centre.x;
        out->y += centre.y;
    }
    return out;
}

// ---------------------------------------------------------------------------------------------------------------

CScriptPositionNamedObject::CScriptPositionNamedObject() {
    ConstructPropertyMembers(SGetClassInfo());
}

CScriptPositionNamedObject::~CScriptPositionNamedObject() {
    DestroyPropertyMembers(SGetClassInfo());
}

CFPoint* CScriptPositionNamedObject::GetPoint(CFPoint* out, CBrickBase* scriptBrick) {
    return ResolveNamed(&m_Target, m_LastPoint, out, scriptBrick);
}

bool CScriptPositionNamedObject::ReadProperty(const CJString& name, const CJString& value, CObjectStream& stream) {
    // A "Position Name" entry, matched ignoring case, becomes the target's name; every other entry
    // goes to the base reader.
    if (name.CompareNoCase("Position Name") == 0) {
        m_Target.m_Name = value;
        return true;
    }
    return CScriptPosition::ReadProperty(name, value, stream);
}

CFPoint* CScriptPositionBall::GetPoint(CFPoint* out, CBrickBase* scriptBrick) {
    // The reference is rebuilt on each call, while m_LastPoint persists in this object and keeps
    // the fallback point between calls.
    CScriptReferenceToTarget target(CJString("Ball"));
    return ResolveNamed(&target, m_LastPoint, out, scriptBrick);
}

CFPoint* CScriptPositionPlayerShip::GetPoint(CFPoint* out, CBrickBase* scriptBrick) {
    CScriptReferenceToTarget target(CJString("PlayerShip"));
    return ResolveNamed(&target, m_LastPoint, out, scriptBrick);
}

CFPoint* CScriptPositionThisBrick::GetPoint(CFPoint* out, CBrickBase* scriptBrick) {
    // The reserved name "this" is given to the playfield together with the script brick, and the
    // playfield resolves it.
    CScriptReferenceToTarget target(CJString("this"));
    return ResolveNamed(&target, m_LastPoint, out, scriptBrick);
}

// ---------------------------------------------------------------------------------------------------------------

CScriptPositionCalculatedPoint::CScriptPositionCalculatedPoint() {
    ConstructPropertyMembers(SGetClassInfo());
    // SetDefaults runs after construction so both expressions and the flag start from their
    // registered defaults.
    SetDefaults();
}

CScriptPositionCalculatedPoint::~CScriptPositionCalculatedPoint() {
    DestroyPropertyMembers(SGetClassInfo());
}

CFPoint* CScriptPositionCalculatedPoint::GetPoint(CFPoint* out, CBrickBase* scriptBrick) {
    // Each coordinate is evaluated afresh on every call, so expressions that read changing values
    // move the point.
    out->x = ValueOf(m_pX, scriptBrick);
    out->y = ValueOf(m_pY, scriptBrick);
    // The offset is added only when the flag is set and a brick is given, e.g. X = 30, Y = 40 and
    // centre (100, 200) give (130, 240).
    if (m_bRelativeToStartingPoint && scriptBrick != nullptr) {
        const CFPoint centre = scriptBrick->GetCenter();
        out->x += centre.x;
        out->y += centre.y;
    }
    return out;
}
