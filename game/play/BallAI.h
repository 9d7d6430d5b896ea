// CBallAI, the behaviour that makes a layered sprite a ball: the walls of the play area and the bumper of the
// easiest difficulty, the rules applied after every bounce, the bounce off a ship, brick hits, splitting, speed
// changes, spin, the small ball and the ball's plug-ins. Beside it live the angle helpers that play uses everywhere.
#pragma once

#include "engine/object/DynamicArray.h"
#include "engine/object/FPoint.h"
#include "engine/object/IntRect.h"
#include "game/play/HitterOfBricks.h"

#include <cstdint>
#include <vector>

class CBallPlugIn;
class CBrickBase;
class CFrameInterface;
class CLayeredSprite;
class CMessage;
class CObject;
class CPolygon2D;
class CSprite;
struct CSpriteContact;

// Brings an angle that lies within one turn of [0, 2 pi) into that range.
float WrapAngle(float angle);
// The nearest of 16 directions, 22.5 degrees apart, wrapped.
float SnapAngleTo16(float angle);
// Renders the player's ball pictures (the small ball's, and those of the other looks given, indexes in the
// sequence list) turned to each of the 16 spin directions ahead of play: the pixel tests against the ships ask for
// them turned, and rendering them then makes long frames.
void PrecacheBallTurns(const std::vector<int32_t>& otherLooks);
// The turn away from straight up of a ball leaving the ship at x: 45 degrees at 62 px from the ship's bounce
// centre (its x plus the shield layer's offset), unclamped.
float GetShipBounceAngle(CSprite* ship, float x);
// The object as a brick, or null when it is not one.
CBrickBase* CastToBrickBase(CObject* object);

// A ball that meets a ship with its centre below this y meets the ship's side, above it the ship's top.
constexpr float kShipSideY = 546.0f;

// Starting speed in pixels per step and the increase per bounce of a difficulty (0 to 4); false above 4.
bool GetBallSpeedsForDifficulty(int difficulty, float& startingSpeed, float& increasePerBounce);

class CBallAI : public CHitterOfBricks {
public:
    // Ball sequence 0 means the "Ball Art" of player 0.
    explicit CBallAI(int32_t ballSequence = 0);
    // Deletes every plug-in.
    ~CBallAI() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    // Passes the untransformed target to every plug-in's Draw.
    void DrawOnFrame(CSprite* sprite, CFrameInterface* target) override;
    // True lets the ball pass through the other sprite without a bounce.
    bool IgnoresContact(CSprite* sprite, CSprite* other, const CMovementSegment& segment) override;
    // False while some ship holds the ball.
    bool IsFree() override;
    void Update(CSprite* sprite, int argument) override;
    const CPolygon2D* GetCollisionPolygon(CSprite* sprite) override;
    float GetHitStrength() override;
    CSprite* GetSprite() override;
    int32_t GetOwner() override { return m_Owner; }

    // Makes the sprite a ball: speed of the current difficulty, copies of the given plug-ins (may be null), small
    // when asked. The velocity is left to the creator.
    virtual void AttachToSprite(CLayeredSprite* sprite, const CDynamicArray<CBallPlugIn*>* plugInsToCopy, bool small);
    // Every plug-in's underlay, before the ships are drawn.
    virtual void DrawUnderlay(CFrameInterface* frame);
    virtual void SendMessageToPlugIns(CMessage& message);

    // Look.
    void SetBallImage(int32_t playerIndex);
    void RefreshLook();
    void MakeSmall();
    // Not small, no plug-ins.
    void MakeNormal();
    bool IsSmall() const { return m_Small; }
    float GetRadius() const { return m_Small ? 3.0f : 8.0f; }
    // The radius the walls, sparks and the ship sweep use: 3 or 11.
    float GetRuleRadius() const { return m_Small ? 3.0f : 11.0f; }
    CIntRect GetAllowedBox() const;
    int CountPowers() const;

    // Plug-ins. AddPlugIn takes ownership of the plug-in (it may delete it at once when it stacks).
    void AddPlugIn(CBallPlugIn* plugIn, bool atEnd, bool stacking);
    CBallPlugIn* FindPlugIn(const CClassInfo* classInfo) const;
    // Takes the plug-in out without deleting it; the caller owns it then.
    void RemovePlugIn(CBallPlugIn* plugIn);
    bool HasFullStrengthPlugIn() const;
    void UpdatePlugIns();
    const CDynamicArray<CBallPlugIn*>& GetPlugIns() const { return m_PlugIns; }

    // Motion and rules.
    void RandomizeSpin(bool allowRotation);
    void UpdateSpin(CSprite* sprite);
    void ApplyBounceRules(bool allowRandomTurn);
    void UpdateSpeedRamp(CSprite* sprite);
    // Jumps to factor x speed and returns linearly to the speed over the frames.
    void StartSpeedChange(float factor, int32_t frames);
    // Only while the speed is below 25 px per step.
    void ScaleSpeed(float factor);
    void SetTrailParticles(int32_t generator, int32_t frames);

    // Contacts.
    void HitBrick(CSprite* ball, CSprite* brick, bool passedThrough, const CFPoint& normal);
    void HitShip(CSprite* ball, CSprite* ship);
    void KnockByShot(CSprite* shot);
    // Sends the ball off the ship at its base speed; answers the angle turned from straight up.
    float BounceOffShip(CSprite* ship);
    void Split(int count, int32_t trailGenerator, int32_t trailFrames, float spread, float offset);

    // Queries.
    bool IsHeldByShip() const;
    bool IsInGracePeriod() const { return m_GraceFrames != 0; }
    // Predicts where a path of the ball meets ship `shipIndex` of the ship list.
    bool SweepAgainstShip(int shipIndex, const CFPoint& step, const CFPoint& start, const CFPoint& end,
                          CFPoint& hitPoint, float& distance);
    float GetBounceAngleOffShip(CSprite* ship);

    float m_AnimationSpin = 0.0f;
    float m_RotationSpin = 0.0f;
    float m_SpinAngle = 0.0f;
    float m_Speed = 0.0f;
    bool m_Small = false;
    bool m_Finished = false;
    bool m_BouncedSinceRelease = false;
    float m_ReleaseProtection = 0.0f;
    bool m_Captive = false;
    // The update step (of this ball's own count) at which its path became near-horizontal, 0 when it is not.
    uint32_t m_NearHorizontalSince = 0;
    // Updates this ball has run.
    uint32_t m_StepCount = 0;
    int32_t m_GraceFrames = 0;
    int32_t m_SpeedChangeFramesLeft = 0;
    int32_t m_SpeedChangeLength = 0;
    float m_SpeedChangeFactor = 1.0f;
    int32_t m_TrailFrames = 0;
    int32_t m_TrailGenerator = -1;
    int32_t m_BallSequence = 0;
    int32_t m_Owner = -1;

private:
    void EmitWallSparks(CSprite* sprite, float direction);

    CSprite* m_Sprite = nullptr;
    CDynamicArray<CBallPlugIn*> m_PlugIns;
};

// The ball behaviour of a sprite, or null.
CBallAI* GetBallAI(CSprite* sprite);
