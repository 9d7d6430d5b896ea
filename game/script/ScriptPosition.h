// Script positions: points of the playfield that a script computes when it needs them (a fixed point, a point
// relative to where the script's brick was placed, the position of a named object, of a ball, of a player ship or
// of the script's own brick, or a point whose coordinates are expressions). Plug-ins use them as destinations and
// centres; the distance and nearby-brick expressions read them too.
#pragma once

#include "engine/object/FPoint.h"
#include "engine/object/Object.h"
#include "game/script/ScriptReferenceToTarget.h"

class CBrickBase;
class CExpression;

class CScriptPosition : public CObject {
public:
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    // Shifts the position where the kind has something to shift; the base does nothing.
    virtual void MoveBy(const CFPoint* delta);
    // Writes the point into out and returns out; every kind answers a point. scriptBrick may be null.
    virtual CFPoint* GetPoint(CFPoint* out, CBrickBase* scriptBrick) = 0;
};

class CScriptPositionAbsolutePoint : public CScriptPosition {
public:
    CScriptPositionAbsolutePoint();
    ~CScriptPositionAbsolutePoint() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    CFPoint* GetPoint(CFPoint* out, CBrickBase* scriptBrick) override;

    CFPoint m_Position;
};

// The script brick's starting centre plus the offset (the offset alone without a brick).
class CScriptPositionPointRelativeToBrickStartingPosition : public CScriptPosition {
public:
    CScriptPositionPointRelativeToBrickStartingPosition();
    CScriptPositionPointRelativeToBrickStartingPosition(float x, float y);
    ~CScriptPositionPointRelativeToBrickStartingPosition() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    void MoveBy(const CFPoint* delta) override;
    CFPoint* GetPoint(CFPoint* out, CBrickBase* scriptBrick) override;

    CFPoint m_Offset;
};

// The named kinds ask the playfield for a name. They answer the point of their last successful resolution when
// the name resolves to nothing, (-1, -1) before the first; the point is not saved.
class CScriptPositionNamedObject : public CScriptPosition {
public:
    CScriptPositionNamedObject();
    ~CScriptPositionNamedObject() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    CFPoint* GetPoint(CFPoint* out, CBrickBase* scriptBrick) override;
    // Files of the earlier form store the name as "Position Name".
    bool ReadProperty(const CJString& name, const CJString& value, CObjectStream& stream) override;

    CScriptReferenceToTarget m_Target;
    CFPoint m_LastPoint{-1.0f, -1.0f};
};

class CScriptPositionBall : public CScriptPosition {
public:
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    CFPoint* GetPoint(CFPoint* out, CBrickBase* scriptBrick) override;

    CFPoint m_LastPoint{-1.0f, -1.0f};
};

class CScriptPositionPlayerShip : public CScriptPosition {
public:
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    CFPoint* GetPoint(CFPoint* out, CBrickBase* scriptBrick) override;

    CFPoint m_LastPoint{-1.0f, -1.0f};
};

class CScriptPositionThisBrick : public CScriptPosition {
public:
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    CFPoint* GetPoint(CFPoint* out, CBrickBase* scriptBrick) override;

    CFPoint m_LastPoint{-1.0f, -1.0f};
};

// (X, Y) from two expressions, plus the script brick's starting centre when "Relative To Starting Point" is set.
class CScriptPositionCalculatedPoint : public CScriptPosition {
public:
    CScriptPositionCalculatedPoint();
    ~CScriptPositionCalculatedPoint() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    CFPoint* GetPoint(CFPoint* out, CBrickBase* scriptBrick) override;

    CExpression* m_pX = nullptr;
    CExpression* m_pY = nullptr;
    bool m_bRelativeToStartingPoint = false;
};

// The point of a position for the brick; (0, 0) when there is no position.
CFPoint GetScriptPoint(CScriptPosition* position, CBrickBase* scriptBrick);
