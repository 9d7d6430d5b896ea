// Background creatures: CSpriteAIBackground, the family of sprite behaviours that a background definition's
// sprite generators copy onto sprites of the playfield's four layers, and its four simple members: fish that swim
// across and come back, plankton that drifts and wraps, debris that drifts and re-enters, and a picture that
// animates at intervals. The flock, the smoke and the seaweed are members too, in files of their own.
#pragma once

#include "engine/frames/Color.h"
#include "engine/object/FPoint.h"
#include "engine/object/IntPoint.h"
#include "game/play/SpriteAI.h"
#include "game/script/ScriptReferenceToTarget.h"

#include <cstdint>

class CLayeredSprite;
class CSequence;

class CSpriteAIBackground : public CSpriteAI {
public:
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    void SyncState() override {}
    // Velocities are kept from step to step.
    void OnAttach(CSprite* sprite) override;

protected:
    // The behaviours that may stay idle for life: active when a draw in [0, 1] is below the probability.
    static bool DrawActivity(float probability);
    // The sequence at `index` of the sequence list, or null for none.
    static CSequence* SequenceAt(int32_t index);
    // A layer of the sequence started at a random position; the sprite's layered form, or null.
    static CLayeredSprite* AddRandomLayer(CSprite* sprite, int32_t sequence);
    // Advances the sprite's first layer by one step, looping.
    static void AdvanceLayer(CSprite* sprite);
};

class CFishAI : public CSpriteAIBackground {
public:
    CFishAI();
    ~CFishAI() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    void OnAttach(CSprite* sprite) override;
    void Update(CSprite* sprite, int argument) override;
    // Puts the fish back at a new height, swimming left or right; anywhere across when randomX.
    virtual void Respawn(CSprite* sprite, bool randomX);

    // The extra width of the swimming range on each side of the screen.
    float GetExtraWidth() const;

    int32_t m_SwimSequence = 0;
    float m_MinimumSpeed = 30.0f;
    float m_MaximumSpeed = 50.0f;
    float m_MinDistanceFromBottom = 100.0f;
    float m_Scale = 1.0f;
    CColor m_DistantFishTintColor;
    float m_TankSizeMultiplier = 1.0f;
    CSequence* m_SequenceInUse = nullptr;
};

// The tinted copy of a sequence that fish of that sequence and tint share for the whole run.
CSequence* GetTintedSequence(CSequence* source, const CColor& tint);

class CPlanktonAI : public CSpriteAIBackground {
public:
    CPlanktonAI();
    ~CPlanktonAI() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    void OnAttach(CSprite* sprite) override;
    void Update(CSprite* sprite, int argument) override;

    int32_t m_Sequence = 0;
    float m_MinSpeed = 0.0f;
    float m_MaxSpeed = 5.0f;
};

class CRandomDebrisAI : public CSpriteAIBackground {
public:
    CRandomDebrisAI();
    ~CRandomDebrisAI() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    void OnAttach(CSprite* sprite) override;
    void Update(CSprite* sprite, int argument) override;
    void NewVelocity(CSprite* sprite);

    int32_t m_Sequence = 0;
    CScriptReferenceToTarget m_PathToConfineTo;
    float m_MinSpeed = 0.0f;
    float m_MaxSpeed = 5.0f;
    float m_MinAngle = 0.0f;
    float m_MaxAngle = 6.2831855f;
};

class CAnimateAtInterval : public CSpriteAIBackground {
public:
    CAnimateAtInterval();
    ~CAnimateAtInterval() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    void OnAttach(CSprite* sprite) override;
    void Update(CSprite* sprite, int argument) override;

    int32_t m_Sequence = 0;
    CIntPoint m_Position;
    float m_TimeBetweenAnimations = 5.0f;
    float m_TimeVariation = 0.0f;
    float m_TimeUntilNextAnimation = 0.0f;
};
