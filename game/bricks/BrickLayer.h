// The brick layer, which builds a level on screen at the start of every round while the level clock stands
// still: CBrickLayerArms lends every brick the motion of an effect level's "Brick Layer N" bricks through level
// builders; CBrickLayerXtremePloter drives a plotter carriage from brick to brick and reveals them one by one.
// The playfield owns one, the general object "Brick Layer"; laying ends by putting the ball into play.
#pragma once

#include "engine/object/ArrayProperties.h"
#include "engine/object/FPoint.h"
#include "engine/object/JString.h"
#include "engine/object/Object.h"
#include "game/play/Sprite.h"

#include <cstdint>

class CBrickLayout;
class CFrameInterface;
class CSequence;
class CSprite;

class CBrickLayer : public CObject {
public:
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    virtual void Start(CBrickLayout* level, bool startMusic) = 0;
    virtual void Update() = 0;
    virtual void Draw(CFrameInterface* target) = 0;
    virtual bool IsActive() = 0;
    virtual void Stop() = 0;
};

// The configuration of one drawn arm. Arms are loaded, reset and asked to draw; nothing moves them, so they stay
// idle and draw nothing.
class CBrickLayerArm : public CObject {
public:
    CBrickLayerArm();
    ~CBrickLayerArm() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    void Stop();
    void Draw(CFrameInterface* target);
    bool IsIdle() const { return m_State == 0; }

    int32_t m_Gear = 0;
    int32_t m_Arm = 0;
    int32_t m_LeftBounds = 0;
    int32_t m_RightBounds = 0;
    int32_t m_YWhenOffScreen = 720;
    float m_InitialArmPosition = 0.0f;
    int32_t m_PlacedParticle = 0;

private:
    float m_Y = 999.0f;
    int32_t m_State = 0;
    float m_SequencePosition = 0.0f;
};

class CBrickLayerArms : public CBrickLayer {
public:
    CBrickLayerArms();
    ~CBrickLayerArms() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    void Start(CBrickLayout* level, bool startMusic) override;
    void Update() override;
    void Draw(CFrameInterface* target) override;
    bool IsActive() override;
    void Stop() override;

    // The effect level for this round, or null; sets the effect name text.
    CBrickLayout* ChooseEffectLevel();
    // Gives every brick of the bricks list a level builder; false when the effect has no layer bricks.
    bool PrepareBuilders();
    void Finish();

    bool m_Active = false;
    bool m_NothingToLay = false;
    CPropertyArray<CBrickLayerArm*> m_Arms;
};

class CBrickLayerXtremePloter : public CBrickLayer {
public:
    CBrickLayerXtremePloter();
    ~CBrickLayerXtremePloter() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    void Start(CBrickLayout* level, bool startMusic) override;
    void Update() override;
    void Draw(CFrameInterface* target) override;
    bool IsActive() override { return m_State != 0; }
    void Stop() override;

    void PickNextTarget();
    // The hidden brick sprite nearest to the point, vertical distances weighted by 1.6666666; null when none.
    CSprite* FindNearestHiddenBrick(const CFPoint& from) const;
    void Finish();

    CSequence* m_LeftGears = nullptr;
    CSequence* m_RightGears = nullptr;
    CSequence* m_Bar = nullptr;
    CSequence* m_Carriage = nullptr;
    float m_X = 0.0f;
    float m_Y = 0.0f;
    float m_DX = 0.0f;
    float m_DY = 0.0f;
    int32_t m_State = 0; // 0 idle, 1 moving, 2 placing
    float m_BarPosition = 0.0f;
    float m_CarriageAnimation = 0.0f;
    float m_AnimationRate = 0.0f;
    float m_Speed = 1.0f;
    float m_Elapsed = 0.0f;
    uint32_t m_Placed = 0;
    CBrickLayout* m_Level = nullptr;
    // The brick sprite the carriage is going to; forgotten if a plug-in deletes it meanwhile.
    CSpritePointer m_Target;
    float m_TargetX = 0.0f;
    float m_TargetY = 0.0f;
    // Set once the four sequences were looked up (tests set it to run without them).
    bool m_SequencesFound = false;

    // The fraction of the gear sequences: one turn per (frame rate) pixels of vertical travel; 0 when the rate is
    // not positive.
    float GetGearFraction() const;

private:
    void FindSequences();
};

// Where effect levels come from besides the current round: the round sets belong to the progress side, which
// installs these hooks.
enum EBrickLayerEffectSource : int {
    kEffectsOfSelectedRoundSet = 2, // the selected round set's "Brick Layer Effects"
    kEffectsRoundSet = 3,           // the round set named "Brick Layer Effects"
    kEffectsOfGeneralObject = 4,    // the general object "Brick Layers"
};
struct CBrickLayerServices {
    int (*m_GetEffectCount)(int source) = nullptr;
    CBrickLayout* (*m_GetEffect)(int source, int index) = nullptr;
};
CBrickLayerServices& GetBrickLayerServices();

// The playfield's brick layer: the general object "Brick Layer" (null when it is not a brick layer).
CBrickLayer* GetBrickLayer();

// The description of the effect level chosen last ("from LEVEL - Effect #2: Swirl").
const CJString& GetBrickLayerEffectName();
// True while the brick layer runs the level's first updates behind the scenes.
bool IsBrickLayerPreRunning();
// True only during the first of those updates, in which bricks start their plug-ins without updating them.
bool IsBrickLayerFirstStep();
