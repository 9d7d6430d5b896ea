// CParticleSystem, an emitter that produces particles for a time at a rate read from a curve, on or inside a
// polygon around its position, and lets each particle change size, colour, opacity, speed and angle along curves
// over its life. The list item holds the settings; a running copy made from it (by the brick plug-in that plays
// it) reads every setting from the item and keeps only the run: a fixed pool of particles threaded into a live
// and a free list, so nothing is allocated while it plays.
#pragma once

#include "engine/files/ObjectFileArray.h"
#include "engine/frames/Color.h"
#include "engine/object/ArrayProperties.h"
#include "engine/object/FPoint.h"
#include "engine/object/Object.h"
#include "engine/shapes/Polygon2D.h"
#include "game/scenery/PlainFrameCopy.h"

#include <cstdint>
#include <memory>
#include <unordered_map>

class CFrame;
class CFrameInterface;
class CParticleDefinition;
class CParticleSystem;

// The value of a curve at a life fraction t in 0..0.9999: 1 without values, the one value, or the straight line
// between the two values around t.
float EvaluateCurve(const CPropertyArray<float>& curve, float t);
// The same for colours, channel by channel; white without values.
CColor EvaluateColorCurve(const CPropertyArray<CColor>& curve, float t);

// One particle of a pool.
class CParticle : public CObject {
public:
    CParticle();
    ~CParticle() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    CFPoint m_Position;
    CFPoint m_Velocity;   // pixels per second
    float m_Age = 0.0f;   // seconds
    float m_Angle = 0.0f; // degrees clockwise from up
    float m_LifeFraction = 0.0f;
    CParticleSystem* m_System = nullptr;
    CParticleDefinition* m_Definition = nullptr;
    CFrame* m_Frame = nullptr;
    CParticle* m_Next = nullptr;
};

// The look and behaviour of one kind of particle.
class CParticleDefinition : public CParticle {
public:
    enum EBlend : int32_t { kIntense = 0, kNormal = 1 };
    enum EInitialDirection : int32_t { kFaceMovingDirection = 0, kFaceRandomDirection = 1 };
    enum EDirectionOverTime : int32_t { kMovingDirectionPlusOffset = 0, kAbsoluteAngle = 1, kAddRelativeAngle = 2 };

    CParticleDefinition();
    ~CParticleDefinition() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    void AfterLoad(CUntypedCObjectPointer* owner) override;
    // Sets the intense flag from "Draw Blend Mode".
    void RefreshIntense() { m_Intense = m_DrawBlendMode == kIntense; }

    float m_TimeToLive = 1.0f;
    int32_t m_Sequence = 0;
    int32_t m_DrawBlendMode = kIntense;
    float m_Gravity = 0.0f;
    CPropertyArray<float> m_ScaleArray;
    CPropertyArray<CColor> m_ColorArray;
    CPropertyArray<float> m_AlphaArray;
    CPropertyArray<float> m_SpeedScaleArray;
    int32_t m_InitialDirection = kFaceMovingDirection;
    int32_t m_DirectionOverTime = kMovingDirectionPlusOffset;
    bool m_ChangeMoveDirectionWithAngle = false;
    CPropertyArray<float> m_AngleArray;
    bool m_Intense = true;

    // Frame 0 of "Sequence" as the transformed blit can read it.
    CFrame* GetParticleFrame();
    // The particle frame turned and scaled in steps (angles of 5 degrees, scales of 1/16), made once and kept, so
    // that drawing a particle is a blit at a whole pixel; null when the scale is too large to keep.
    CFrame* GetTurnedFrame(CFrame* frame, float angle, float scale);

private:
    CPlainFrameCopy m_PlainCopy;
    std::unordered_map<uint32_t, std::unique_ptr<CFrame>> m_TurnedFrames;
    const CFrame* m_TurnedSource = nullptr;
};

class CParticleSystem : public CObject {
public:
    enum EEmitFrom : int32_t {
        kInsidePolygon = 0,
        kEdgeOfPolygon = 1,
        kTracingEdge = 2,
        kTracingEdgeSkipLast = 3,
        kSystemPosition = 4
    };
    // The pool holds at least enough particles for 500 a second over the longest life, and never more than this.
    static constexpr int32_t kMaxPoolSize = 20000;
    // All running systems' pools together hold no more than this: a level with a system on every brick gets
    // fewer particles, not gigabytes.
    static constexpr int64_t kMaxPooledParticles = 100000;
    // The particles the running systems' pools hold now.
    static int64_t GetPooledParticles();
    // Inside-polygon placement gives up after this many random points and uses the last.
    static constexpr int kMaxInsideTries = 100;

    CParticleSystem();
    ~CParticleSystem() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    // A running copy of a list item: settings from the item, the run from its start.
    static std::unique_ptr<CParticleSystem> MakeRunningCopy(CParticleSystem* settings);

    virtual void Update(float dt);
    // The live particles; while a level editor is open also the emitter indicator, faintly.
    virtual void Draw(CFrameInterface* frame);
    virtual void DrawParticles(CFrameInterface* frame);
    virtual const CPolygon2D& GetEmitterPolygon() const;
    virtual void SetEmitterPolygon(const CPolygon2D& polygon);
    virtual void SetPosition(float x, float y);
    virtual CFPoint GetPosition() const { return m_Position; }
    // Starts one particle from the head of the free list; false when the index is past the end or empty.
    virtual bool EmitParticle(CParticle* particle, int32_t definitionIndex);

    // The emitter indicator at full opacity, without the particles (the owner's editing view).
    void DrawEmitterIndicator(CFrameInterface* frame, uint8_t alpha = 255);
    // Clears the run counters (elapsed time and budget).
    void Restart();
    CParticleSystem* GetSettings() const { return m_Settings; }
    void SetSettings(CParticleSystem* settings) { m_Settings = settings; }

    int32_t GetPoolSize() const { return m_PoolSize; }
    int32_t GetLiveCount() const;
    CParticle* GetLiveHead() const { return m_LiveHead; }
    CParticle* GetFreeHead() const { return m_FreeHead; }
    float GetBudget() const { return m_Budget; }
    // The point at a fraction of the outline's length (without its last edge when skipLast).
    CFPoint PointAlongOutline(float fraction, bool skipLast);

    // Settings.
    CPropertyArray<float> m_NumberToGenerateEachSecondArray;
    float m_HowLongToGenerate = 4.0f;
    float m_Speed = 16.0f;
    float m_SpeedRange = 0.0f;
    float m_AngleRangeMinimum = -179.0f;
    float m_AngleRangeMaximum = 180.0f;
    float m_EmitterAngleOffset = 0.0f;
    int32_t m_DrawOrder = 0;
    int32_t m_EmitFrom = kInsidePolygon;
    float m_TimeToTrace = 1.0f;
    CPolygon2D m_EmitterPolygon;
    CPropertyArray<CParticleDefinition*> m_pParticleDefinitionArray;
    CFPoint m_GenerateVelocityOffset;

private:
    void MoveParticle(CParticle& particle, float dt);
    void AllocatePool();
    CFPoint StartOffset(const CParticleSystem& settings);

    float m_Elapsed = 0.0f;
    float m_OutlineLength = -1.0f;
    float m_OutlineLengthSkipLast = -1.0f;
    CParticleSystem* m_Settings = nullptr;
    int32_t m_NextDefinition = 0;
    float m_Budget = 0.0f;
    CParticle* m_LiveHead = nullptr;
    CParticle* m_FreeHead = nullptr;
    int32_t m_PoolSize = 0;
    std::unique_ptr<CParticle[]> m_Pool;
    CFPoint m_Position{300.0f, 0.0f};
    bool m_Enabled = true;
    float m_TracePosition = 0.0f;
};

struct CParticleSystemExtension {
    static const char* GetFileExtensions() { return "ParticleSystem.txt"; }
};

class CParticleSystemArray : public CObjectArrayTemplate<CParticleSystem, CParticleSystemExtension> {
public:
    CParticleSystemArray();
};

// The global list "ParticleSystem" over "Resources", made on first use.
CParticleSystemArray& GetParticleSystemArray();
