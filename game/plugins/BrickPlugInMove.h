// The movement plug-ins that carry their brick along lines and circles: back and forth between two points (with
// its speed objects), to one point in a given time, at a constant speed to, away from or along a direction, an
// orbit about a point (with its speed objects), a spring hung from anchors and a blend between two positions.
// Every one counts one fixed step per update whatever the record's seconds, asks the brick whether plug-ins may
// move it before making progress, and evaluates its script positions afresh on every use.
#pragma once

#include "engine/object/FPoint.h"
#include "game/plugins/BrickPlugIn.h"

#include <vector>

class CExpression;
class CScriptPosition;

// Helpers shared by the movement plug-ins.
namespace BrickMovement {
// True when the plug-in has a live brick with a sprite that its kind lets plug-ins move now.
bool MayMove(const CBrickPlugIn* plugIn);
// The brick sprite's position (the brick's centre without a sprite).
CFPoint GetPosition(const CBrickPlugIn* plugIn);
// A free move goes exactly to the point; a guarded one stops at solid bricks and is destroyed at the play-area
// edge. Returns false when the brick was held back.
bool MoveOwnerTo(CBrickPlugIn* plugIn, const CFPoint& point, bool guarded);
// The point of the position for the plug-in's brick; (0, 0) without a position.
CFPoint PointOf(CBrickPlugIn* plugIn, CScriptPosition* position);
} // namespace BrickMovement

class CBrickPlugInMoveBetweenPoints;
class CBrickPlugInOrbit;

class CMoveBetweenPointsSpeed : public CObject {
public:
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    virtual float GetSecondsPerLeg(CBrickPlugInMoveBetweenPoints* plugIn) = 0;

    float m_Speed = 0.0f;
};

class CPixelsPerSecondMoveBetweenPointsSpeed : public CMoveBetweenPointsSpeed {
public:
    CPixelsPerSecondMoveBetweenPointsSpeed();
    ~CPixelsPerSecondMoveBetweenPointsSpeed() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    float GetSecondsPerLeg(CBrickPlugInMoveBetweenPoints* plugIn) override;
};

class CLegsPerSecondsMoveBetweenPointsSpeed : public CMoveBetweenPointsSpeed {
public:
    CLegsPerSecondsMoveBetweenPointsSpeed();
    ~CLegsPerSecondsMoveBetweenPointsSpeed() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    float GetSecondsPerLeg(CBrickPlugInMoveBetweenPoints* plugIn) override;
};

class CSecondsPerLegMoveBetweenPointsSpeed : public CMoveBetweenPointsSpeed {
public:
    CSecondsPerLegMoveBetweenPointsSpeed();
    ~CSecondsPerLegMoveBetweenPointsSpeed() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    float GetSecondsPerLeg(CBrickPlugInMoveBetweenPoints* plugIn) override;
};

class CBrickPlugInMoveBetweenPoints : public CBrickPlugIn {
public:
    enum EStartType : int32_t { kStartRelative = 0, kStartInSync = 1, kStartFromPoint1 = 2 };
    static constexpr float kStopAtEnd = -1.0f;
    static constexpr float kStopNever = -2.0f;

    CBrickPlugInMoveBetweenPoints();
    ~CBrickPlugInMoveBetweenPoints() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    void SetDefaults() override;
    // The former "Time To Complete One Leg" becomes a seconds-per-leg speed.
    bool ReadProperty(const CJString& name, const CJString& value, CObjectStream& stream) override;
    void Start() override;
    void Update(CPlugInUpdateInfo* info) override;
    void DrawEditorOverlay(CBrickEditorDrawInfo** info) override;

    CScriptPosition* m_pPoint1 = nullptr;
    CScriptPosition* m_pPoint2 = nullptr;
    float m_EaseInOut = 20.0f;
    CMoveBetweenPointsSpeed* m_pSpeed = nullptr;
    int32_t m_StartType = kStartRelative;
    float m_StopAfter = kStopNever;
    float m_LegsTravelled = 0.0f;
    // The legs counted over the update steps in double precision, so that a whole number of steps lands on the
    // stop exactly.
    double m_LegCount = 0.0;
    float m_Position = 0.0f;
    float m_Direction = 1.0f;
    CFPoint m_Offset{-99999.0f, -99999.0f};
    float m_LineLength = 0.0f;
};

class CBrickPlugInMoveToPoint : public CBrickPlugIn {
public:
    CBrickPlugInMoveToPoint();
    ~CBrickPlugInMoveToPoint() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    void SetDefaults() override;
    void Start() override;
    void Update(CPlugInUpdateInfo* info) override;
    void DrawEditorOverlay(CBrickEditorDrawInfo** info) override;

    CScriptPosition* m_pEndPoint = nullptr;
    float m_EaseInOut = 20.0f;
    float m_TimeToComplete = 2.0f;
    float m_Progress = 0.0f;
    CFPoint m_StartPosition;
};

class CBrickPlugInMoveToPointAtConstantSpeed : public CBrickPlugIn {
public:
    CBrickPlugInMoveToPointAtConstantSpeed();
    ~CBrickPlugInMoveToPointAtConstantSpeed() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    void SetDefaults() override;
    void Update(CPlugInUpdateInfo* info) override;
    void DrawEditorOverlay(CBrickEditorDrawInfo** info) override;

    CScriptPosition* m_pEndPoint = nullptr;
    float m_Speed = 20.0f;
    bool m_CanMoveThroughOtherBricks = true;
};

class CBrickPlugInMoveAwayFromPointAtConstantSpeed : public CBrickPlugIn {
public:
    CBrickPlugInMoveAwayFromPointAtConstantSpeed();
    ~CBrickPlugInMoveAwayFromPointAtConstantSpeed() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    void Start() override;
    void Update(CPlugInUpdateInfo* info) override;
    void DrawEditorOverlay(CBrickEditorDrawInfo** info) override;

    CScriptPosition* m_pPointToAvoid = nullptr;
    float m_Speed = 50.0f;
    float m_DesiredDistance = 200.0f;
    float m_MaximumMovement = 0.0f;
    bool m_CanMoveThroughOtherBricks = true;
    float m_DistanceMoved = 0.0f;
};

class CBrickPlugInMoveInDirection : public CBrickPlugIn {
public:
    CBrickPlugInMoveInDirection();
    ~CBrickPlugInMoveInDirection() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    void Start() override;
    void Update(CPlugInUpdateInfo* info) override;
    void DrawEditorOverlay(CBrickEditorDrawInfo** info) override;

    CExpression* m_pAngle = nullptr;
    CExpression* m_pSpeed = nullptr;
    CExpression* m_pStopAfter = nullptr;
    bool m_CanMoveThroughOtherBricks = true;
    float m_DistanceMoved = 0.0f;
};

class COrbitSpeed : public CObject {
public:
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    virtual float GetSecondsPerRotation(CBrickPlugInOrbit* plugIn) = 0;
    // A negative value becomes its magnitude; true when it was negative.
    virtual bool MakePositive();

    float m_Speed = 0.0f;
};

class CPixelsPerSecondOrbitSpeed : public COrbitSpeed {
public:
    CPixelsPerSecondOrbitSpeed();
    ~CPixelsPerSecondOrbitSpeed() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    float GetSecondsPerRotation(CBrickPlugInOrbit* plugIn) override;
};

class CRotationPerSecondsOrbitSpeed : public COrbitSpeed {
public:
    CRotationPerSecondsOrbitSpeed();
    ~CRotationPerSecondsOrbitSpeed() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    float GetSecondsPerRotation(CBrickPlugInOrbit* plugIn) override;
};

class CSecondsPerRotationOrbitSpeed : public COrbitSpeed {
public:
    CSecondsPerRotationOrbitSpeed();
    ~CSecondsPerRotationOrbitSpeed() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    float GetSecondsPerRotation(CBrickPlugInOrbit* plugIn) override;
};

class CBrickPlugInOrbit : public CBrickPlugIn {
public:
    enum EDirection : int32_t { kClockwise = 0, kCounterclockwise = 1 };

    CBrickPlugInOrbit();
    ~CBrickPlugInOrbit() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    void SetDefaults() override;
    // The former "Center Point" and "Seconds Per Rotation" lines become a relative centre and a speed object.
    bool ReadProperty(const CJString& name, const CJString& value, CObjectStream& stream) override;
    // A stored negative speed turns the other way at the positive speed.
    void AfterLoad(CUntypedCObjectPointer* owner) override;
    void Start() override;
    void Update(CPlugInUpdateInfo* info) override;
    void DrawEditorOverlay(CBrickEditorDrawInfo** info) override;

    CScriptPosition* m_pCenter = nullptr;
    COrbitSpeed* m_pSpeed = nullptr;
    float m_StopAfter = -2.0f;
    int32_t m_Direction = kClockwise;
    float m_EaseInOut = 0.0f;
    float m_RotationsDone = 0.0f;
    // The turns counted over the update steps in double precision: five seconds a turn is 300 steps exactly.
    double m_TurnCount = 0.0;
    bool m_RadiusKnown = false;
    float m_Radius = 0.0f;
    float m_StartAngle = 0.0f;
};

class CBrickPlugInSpring : public CBrickPlugIn {
public:
    static constexpr int kMaxPasses = 40;

    CBrickPlugInSpring();
    ~CBrickPlugInSpring() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    void Start() override;
    void Update(CPlugInUpdateInfo* info) override;
    void DrawEditorOverlay(CBrickEditorDrawInfo** info) override;

    // Owned; an empty entry has no point and is skipped (its rest length is kept to stay matched).
    CPropertyArray<CScriptPosition*> m_pPoints;
    std::vector<float> m_RestLengths;
};

class CBrickPlugInBlendPositions : public CBrickPlugIn {
public:
    CBrickPlugInBlendPositions();
    ~CBrickPlugInBlendPositions() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    void Start() override;
    void Update(CPlugInUpdateInfo* info) override;
    void DrawEditorOverlay(CBrickEditorDrawInfo** info) override;

    CScriptPosition* m_pPoint1 = nullptr;
    CScriptPosition* m_pPoint2 = nullptr;
    bool m_Rotate = false;
    CFPoint m_Offset{-99999.0f, -99999.0f};
    float m_Fraction = 0.0f;
    float m_StartAngle = 0.0f;
    bool m_PointsAreEqual = false;
};
