// The expressions that read the running game: the player's statistics (name, score, lives, rings, time), the
// state of the playfield (balls, ships, bricks and where they are) and the fire and recall buttons. Each reads
// the playfield of the running game when it is evaluated and keeps nothing between evaluations.
#pragma once

#include "engine/object/FPoint.h"
#include "game/script/Expression.h"
#include "game/script/ScriptReferenceToTarget.h"

class CScriptPosition;

// The classes without properties.
#define CAROMBLE_DECLARE_GAME_STATE_EXPRESSION(Class)                                                                  \
    class Class : public CExpression {                                                                                 \
    public:                                                                                                            \
        static CClassInfo* SGetClassInfo();                                                                            \
        CClassInfo* GetClassInfo() const override;                                                                     \
        void Evaluate(const CExpressionContext* context, CVariant* result) override;                                   \
    }

CAROMBLE_DECLARE_GAME_STATE_EXPRESSION(CExpressionPlayerName);
CAROMBLE_DECLARE_GAME_STATE_EXPRESSION(CExpressionRingsCollectedOnThisLevel);
CAROMBLE_DECLARE_GAME_STATE_EXPRESSION(CExpressionTimesBallBouncedOffShip);
CAROMBLE_DECLARE_GAME_STATE_EXPRESSION(CExpressionScore);
CAROMBLE_DECLARE_GAME_STATE_EXPRESSION(CExpressionLivesLeft);
CAROMBLE_DECLARE_GAME_STATE_EXPRESSION(CExpressionSecondsSinceLevelStarted);
// Minutes, seconds and hundredths: 75.5 s is "1:15:50".
CAROMBLE_DECLARE_GAME_STATE_EXPRESSION(CExpressionFormatedTimeSinceLevelStarted);
// The last recorded ball speed as a percentage of 408 pixels per second.
CAROMBLE_DECLARE_GAME_STATE_EXPRESSION(CExpressionBallSpeed);
// The first ball's direction in [0, 2 pi), y downwards; the empty text without a ball.
CAROMBLE_DECLARE_GAME_STATE_EXPRESSION(CExpressionBallAngle);
CAROMBLE_DECLARE_GAME_STATE_EXPRESSION(CExpressionNumberOfBallsInPlay);
CAROMBLE_DECLARE_GAME_STATE_EXPRESSION(CExpressionNumberOfMovingBallsInPlay);
CAROMBLE_DECLARE_GAME_STATE_EXPRESSION(CExpressionThisBricksName);
CAROMBLE_DECLARE_GAME_STATE_EXPRESSION(CExpressionRecallButtonPressed);
CAROMBLE_DECLARE_GAME_STATE_EXPRESSION(CExpressionFireButtonPressed);

#undef CAROMBLE_DECLARE_GAME_STATE_EXPRESSION

class CExpressionNumberOfPlayerShips : public CExpression {
public:
    CExpressionNumberOfPlayerShips();
    ~CExpressionNumberOfPlayerShips() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    void Evaluate(const CExpressionContext* context, CVariant* result) override;

    bool m_bIncludeDestroyedShips = true;
};

// The brick filter of the style and required counts: dead bricks never count, invisible and off-screen ones as
// the flags say.
// (A code base only: each count registers as an expression of its own.)
class CExpressionBrickCount : public CExpression {
public:
    void Evaluate(const CExpressionContext* context, CVariant* result) override;
    virtual bool Counts(class CBrickBase* brick) = 0;

    bool m_bIncludeInvisibleBricks = false;
    bool m_bIncludeOffScreenBricks = true;
};

class CExpressionNumberOfBricksOfStyle : public CExpressionBrickCount {
public:
    CExpressionNumberOfBricksOfStyle();
    ~CExpressionNumberOfBricksOfStyle() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    bool Counts(class CBrickBase* brick) override;

    int32_t m_pBrickStyle = 0;
};

class CExpressionNumberOfRequiredBricksLeft : public CExpressionBrickCount {
public:
    CExpressionNumberOfRequiredBricksLeft();
    ~CExpressionNumberOfRequiredBricksLeft() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    bool Counts(class CBrickBase* brick) override;
};

// The expressions over one named brick ("Brick"); a code base only, each registers as an expression of its own.
class CExpressionNamedBrick : public CExpression {
public:
    CScriptReferenceToTarget m_Brick;
};

#define CAROMBLE_DECLARE_NAMED_BRICK_EXPRESSION(Class)                                                                 \
    class Class : public CExpressionNamedBrick {                                                                       \
    public:                                                                                                            \
        Class();                                                                                                       \
        ~Class() override;                                                                                             \
        static CClassInfo* SGetClassInfo();                                                                            \
        CClassInfo* GetClassInfo() const override;                                                                     \
        void Evaluate(const CExpressionContext* context, CVariant* result) override;                                   \
    }

CAROMBLE_DECLARE_NAMED_BRICK_EXPRESSION(CExpressionNumberOfBricksWithName);
CAROMBLE_DECLARE_NAMED_BRICK_EXPRESSION(CExpressionBrickWithNameExists);
// The current position of any script name (bricks, "this", ships, balls); the empty text when it names nothing.
CAROMBLE_DECLARE_NAMED_BRICK_EXPRESSION(CExpressionBrickXPosition);
CAROMBLE_DECLARE_NAMED_BRICK_EXPRESSION(CExpressionBrickYPosition);
// The centre of a brick's stored position, however it has moved since.
CAROMBLE_DECLARE_NAMED_BRICK_EXPRESSION(CExpressionBrickStartingXPosition);
CAROMBLE_DECLARE_NAMED_BRICK_EXPRESSION(CExpressionBrickStartingYPosition);

#undef CAROMBLE_DECLARE_NAMED_BRICK_EXPRESSION

class CExpressionDistanceBetweenPoints : public CExpression {
public:
    CExpressionDistanceBetweenPoints();
    ~CExpressionDistanceBetweenPoints() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    void Evaluate(const CExpressionContext* context, CVariant* result) override;

    CScriptPosition* m_pPoint1 = nullptr;
    CScriptPosition* m_pPoint2 = nullptr;
};

// The bricks whose centres lie in the box of half-sizes "Range" around the position, edges included.
class CExpressionBricksNearPosition : public CExpression {
public:
    CExpressionBricksNearPosition();
    ~CExpressionBricksNearPosition() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    void Evaluate(const CExpressionContext* context, CVariant* result) override;

    CScriptPosition* m_pPosition = nullptr;
    CFPoint m_Range{20.0f, 20.0f};
    bool m_bIgnorePositionMarkers = true;
    bool m_bCountPoisonousSpaceships = false;
};

// The level time as the time expression shows it.
CJString FormatLevelTime(float seconds);
