// CBallPlugIn, the base of a ball's special powers, kept in the plug-in list of its CBallAI and called at fixed
// points of the ball's life; and CBallPlugInType1, the common kind of ball power that gives the ball its own
// picture, an overlay and a particle trail (the base of the acid, fire, lightning, laser and rail balls).
#pragma once

#include "engine/object/Object.h"

#include <cstdint>

class CBallAI;
class CBrickBase;
class CSequence;
class CFrameInterface;
class CMessage;
struct CPlugInArt;
struct CSpriteContact;

class CBallPlugIn : public CObject {
public:
    CBallPlugIn();
    ~CBallPlugIn() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    virtual void OnMessage(CMessage& message);
    virtual void AttachToBall(CBallAI* ball);
    // False makes the ball delete this plug-in when the other one joins.
    virtual bool CanCoexistWith(CBallPlugIn* other);
    // A small ball carrying a plug-in that answers true hits at full strength.
    virtual bool KeepsFullStrength();
    // The same kind was given again with stacking on.
    virtual void Stack(bool argument);
    // True lets the ball pass through the sprite it touched. The contact is null where the asking pass has none
    // yet (the swept pass asks before it computes the contact).
    virtual bool ClaimCollision(const CSpriteContact* contact);
    virtual void Update();
    // After the ball's layers, on the untransformed target, in playfield coordinates.
    virtual void Draw(CFrameInterface* target);
    virtual void DrawUnderlay(CFrameInterface* frame);
    // Names what this plug-in draws, for loading at level start.
    virtual void CollectArt(CPlugInArt* art);
    // Converts per-second settings to per-step values; the argument carries nothing.
    virtual void Start(int argument) = 0;
    virtual void OnLookChanged();
    // The ball destroyed the brick, or its acid dissolved it.
    virtual void AfterBrickHit(CBrickBase* brick);

    CBallAI* GetBall() const { return m_Ball; }

protected:
    CBallAI* m_Ball = nullptr;
};

class CBallPlugInType1 : public CBallPlugIn {
public:
    CBallPlugInType1();
    ~CBallPlugInType1() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    bool CanCoexistWith(CBallPlugIn* other) override;
    void Update() override;
    void Draw(CFrameInterface* target) override;
    void CollectArt(CPlugInArt* art) override;
    void Start(int argument) override;
    void OnLookChanged() override;

    // Stored with the definition; nothing plays them.
    int32_t m_BounceSound = 0;
    int32_t m_SmallBounceSound = 0;
    int32_t m_OverlaySequence = 0;
    int32_t m_SmallOverlaySequence = 0;
    int32_t m_PrimarySequence = 0;
    int32_t m_SmallPrimarySequence = 0;
    int32_t m_ParticleGenerator = 0;
    int32_t m_AdditionalParticleGenerator = 0;
    int32_t m_SmallParticleGenerator = 0;
};

// The sequence at an index of the sequence list; null for none (0 or below) and past the end.
CSequence* GetBallSequenceAt(int32_t index);
// Draws the current frame of a sequence at the ball's integer position with the sequence's blit type.
void DrawBallOverlay(CBallAI* ball, int32_t sequenceIndex, CFrameInterface* target);
