// The movement plug-ins that borrow their motion from another object on the playfield: along the points of a
// path polygon (looping or back and forth, at constant speed along the path or with equal time per segment), and
// copying a guide's displacement (mirrored, scaled by a scale object, rotated). Also the speed-up plug-in, which
// boosts the balls that hit its brick.
#pragma once

#include "engine/object/FPoint.h"
#include "game/plugins/BrickPlugIn.h"
#include "game/script/ScriptReferenceToTarget.h"

class CBrickPathPolygon;
class CBrickPlugInMimicMovement;

class CBrickPlugInMoveAlongPath : public CBrickPlugIn {
public:
    enum ELoopType : int32_t { kLoopForward = 0, kLoopBackwards = 1, kBackAndForth = 2, kForthAndBack = 3 };
    enum ESpeedType : int32_t { kConstantSpeed = 0, kVariableSpeed = 1 };

    CBrickPlugInMoveAlongPath();
    ~CBrickPlugInMoveAlongPath() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    // The former "Path Name" line names the path.
    bool ReadProperty(const CJString& name, const CJString& value, CObjectStream& stream) override;
    void Start() override;
    void Update(CPlugInUpdateInfo* info) override;
    void DrawEditorOverlay(CBrickEditorDrawInfo** info) override;

    // The back-and-forth types run over the path without its closing segment.
    bool IsOpen() const { return m_LoopType == kBackAndForth || m_LoopType == kForthAndBack; }
    // The path brick named, or null when the name finds nothing or something else.
    CBrickPathPolygon* FindPath();

    CScriptReferenceToTarget m_Path;
    float m_TimeToCompleteOneLoop = 5.0f;
    int32_t m_LoopType = kLoopForward;
    float m_StopAfter = -2.0f;
    float m_EaseInOut = 20.0f;
    int32_t m_PathSpeedType = kConstantSpeed;
    float m_Position = 0.0f;
    float m_Direction = 1.0f;
    float m_LoopsTravelled = 0.0f;
    // The passes counted over the update steps in double precision.
    double m_LoopCount = 0.0;
};

// How a mimic scales the motion it copies.
class CScaleType : public CObject {
public:
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    virtual void Apply(CBrickPlugInMimicMovement* plugIn, CFPoint& motion) = 0;
};

class CScaleTypeProportionate : public CScaleType {
public:
    CScaleTypeProportionate();
    ~CScaleTypeProportionate() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    void Apply(CBrickPlugInMimicMovement* plugIn, CFPoint& motion) override;

    float m_By = 1.0f;
};

class CScaleTypeStretched : public CScaleType {
public:
    CScaleTypeStretched();
    ~CScaleTypeStretched() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    void Apply(CBrickPlugInMimicMovement* plugIn, CFPoint& motion) override;

    float m_HorizontalBy = 1.0f;
    float m_VerticalBy = 1.0f;
};

// Scales by a factor that grows with the distance between a reference object and the mimic's brick.
class CScaleTypeBasedOnDistance : public CScaleType {
public:
    CScaleTypeBasedOnDistance();
    ~CScaleTypeBasedOnDistance() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    void Apply(CBrickPlugInMimicMovement* plugIn, CFPoint& motion) override;

    CScriptReferenceToTarget m_ReferencePoint;
    float m_Minimum = 1.0f;
    float m_Maximum = 2.0f;
};

class CBrickPlugInMimicMovement : public CBrickPlugIn {
public:
    CBrickPlugInMimicMovement();
    ~CBrickPlugInMimicMovement() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    void Start() override;
    void Update(CPlugInUpdateInfo* info) override;
    void DrawEditorOverlay(CBrickEditorDrawInfo** info) override;

    CScriptReferenceToTarget m_Guide;
    CScaleType* m_pScale = nullptr;
    float m_Rotation = 0.0f;
    bool m_MirrorX = false;
    bool m_MirrorY = false;
    CFPoint m_GuideStart{-99999.0f, -99999.0f};
    CFPoint m_OwnStart{-99999.0f, -99999.0f};
    // Whether the guide was found at Start: without a start there is no motion to copy.
    bool m_HaveGuideStart = false;
};

class CBrickPlugInSpeedUp : public CBrickPlugIn {
public:
    CBrickPlugInSpeedUp();
    ~CBrickPlugInSpeedUp() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    // A ball hitting the brick is sped up for a while and given a trail; the hit goes on to the brick.
    void ReceiveMessage(CMessage* message) override;
    void Draw(CPlugInDrawContext* context) override;
    void CollectArt(CPlugInArt* art) override;

    // The boost time in frames: whole seconds only, at least one frame and at most a minute.
    uint32_t GetBoostFrames() const;

    int32_t m_SpeedUpSequence = 0;
    float m_SpeedMultiplier = 2.0f;
    float m_SpeedBoostTime = 2.0f;
    int32_t m_TriggerSound = 0;
    int32_t m_ActivationParticleGen = 0;
    int32_t m_ParticleGenToGiveToBall = 0;
};

// The position of a named object on the running playfield; false when there is none.
bool ResolveScriptPoint(CScriptReferenceToTarget* target, CBrickBase* brick, CFPoint& out);
