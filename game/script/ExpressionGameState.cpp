// The game-state expressions: statistics, balls and ships, brick counts and positions, distances and the
// buttons, with their registration.
#include "game/script/ExpressionGameState.h"

#include "engine/object/ClassInfo.h"
#include "engine/object/ListProperty.h"
#include "engine/object/MathTables.h"
#include "engine/object/NumericProperties.h"
#include "engine/object/ObjectProperty.h"
#include "engine/object/PObjectProperty.h"
#include "engine/object/PointProperty.h"
#include "game/bricks/BrickBase.h"
#include "game/bricks/BrickStyleSheet.h"
#include "game/play/Playfield.h"
#include "game/play/Sprite.h"
#include "game/play/ship/PlayerAI.h"
#include "game/progress/Stats.h"
#include "game/script/ScriptPosition.h"

#include <cmath>

namespace {

// Editor categories shared by the registrations below; a class that never calls one of these keeps
// the category its record starts with.
void SetStatsCategory(CClassInfo* info) {
    info->SetCategory("Stats");
}

void SetPlayfieldCategory(CClassInfo* info) {
    info->SetCategory("Playfield State");
}

void RegisterPlayerName() {
    SetStatsCategory(CExpressionPlayerName::SGetClassInfo());
}
void RegisterRings() {
    SetStatsCategory(CExpressionRingsCollectedOnThisLevel::SGetClassInfo());
}
void RegisterBounces() {
    CClassInfo* info = CExpressionTimesBallBouncedOffShip::SGetClassInfo();
    SetStatsCategory(info);
    // A second class name for the same record, used as it stands.
    info->AddAlias("CExpressionTimmedBallBouncedOffShip");
}
void RegisterScore() {
    SetStatsCategory(CExpressionScore::SGetClassInfo());
}
void RegisterLives() {
    SetStatsCategory(CExpressionLivesLeft::SGetClassInfo());
}
void RegisterSeconds() {
    SetStatsCategory(CExpressionSecondsSinceLevelStarted::SGetClassInfo());
}
void RegisterFormattedTime() {
    SetStatsCategory(CExpressionFormatedTimeSinceLevelStarted::SGetClassInfo());
}
void RegisterBallSpeed() {
    SetPlayfieldCategory(CExpressionBallSpeed::SGetClassInfo());
}
void RegisterBallAngle() {
    SetPlayfieldCategory(CExpressionBallAngle::SGetClassInfo());
}
void RegisterBalls() {
    SetPlayfieldCategory(CExpressionNumberOfBallsInPlay::SGetClassInfo());
}
void RegisterMovingBalls() {
    SetPlayfieldCategory(CExpressionNumberOfMovingBallsInPlay::SGetClassInfo());
}
// Recall and Fire get no category call, unlike the other expressions in this file.
void RegisterRecall() {
    CExpressionRecallButtonPressed::SGetClassInfo()->AddAlias("CExpressionPlayerIsRecalling");
}

void RegisterShips() {
    CClassInfo* info = CExpressionNumberOfPlayerShips::SGetClassInfo();
    SetPlayfieldCategory(info);
    // On by default, so every non-null ship entry counts until a level turns this off.
    info->AddProperty(new CBoolProperty("Include Destroyed Ships In Count",
                                        PROPERTY_MEMBER(CExpressionNumberOfPlayerShips, m_bIncludeDestroyedShips),
                                        kPropertyNormal, true, nullptr));
}

// Defaults: invisible bricks are left out and off-screen bricks are counted, matching the
// descriptions given to both counting classes.
template <class C> void AddBrickFilter(CClassInfo* info) {
    info->AddProperty(new CBoolProperty("Include Invisible Bricks", PROPERTY_MEMBER(C, m_bIncludeInvisibleBricks),
                                        kPropertyNormal, false, nullptr));
    info->AddProperty(new CBoolProperty("Include Off Screen Bricks", PROPERTY_MEMBER(C, m_bIncludeOffScreenBricks),
                                        kPropertyNormal, true, nullptr));
}

void RegisterBricksOfStyle() {
    CClassInfo* info = CExpressionNumberOfBricksOfStyle::SGetClassInfo();
    SetPlayfieldCategory(info);
    info->SetDescription("Has a value equal to the number of bricks left in the level that use the specific brick "
                         "style. Does not count inviable bricks. Does count off screen bricks.");
    // The list property stores an index into the brick style sheet array in m_pBrickStyle; Counts
    // range-checks it before use.
    info->AddProperty(new CListProperty("Brick Style", PROPERTY_MEMBER(CExpressionNumberOfBricksOfStyle, m_pBrickStyle),
                                        &GetBrickStyleSheetArray(), kPropertyNormal));
    AddBrickFilter<CExpressionNumberOfBricksOfStyle>(info);
}

void RegisterRequiredBricks() {
    CClassInfo* info = CExpressionNumberOfRequiredBricksLeft::SGetClassInfo();
    SetPlayfieldCategory(info);
    info->SetDescription("Has a value equal to the number of destructible bricks left in the level. Does not count "
                         "inviable bricks. Does count off screen bricks.");
    AddBrickFilter<CExpressionNumberOfRequiredBricksLeft>(info);
}

// Shared by the six named-brick classes: each gets the playfield category, an optional description
// and a "Brick" reference of class CScriptReferenceToTarget stored in m_Brick.
template <class C> void AddBrickReference(const char* description = nullptr) {
    CClassInfo* info = C::SGetClassInfo();
    SetPlayfieldCategory(info);
    if (description != nullptr)
        info->SetDescription(description);
    info->AddProperty(new CObjectProperty("Brick", PROPERTY_MEMBER(C, m_Brick),
                                          CScriptReferenceToTarget::SGetClassInfo(), kPropertyNormal));
}

void RegisterBricksWithName() {
    AddBrickReference<CExpressionNumberOfBricksWithName>(
        "Has a value equal to the number of bricks that exist with the specified name.");
}
void RegisterBrickExists() {
    AddBrickReference<CExpressionBrickWithNameExists>("Has a value of true (1) or 1 or more bricks the the name "
                                                      "exists other has a value of false (0).");
}
void RegisterBrickX() {
    AddBrickReference<CExpressionBrickXPosition>();
}
void RegisterBrickY() {
    AddBrickReference<CExpressionBrickYPosition>();
}
void RegisterBrickStartX() {
    AddBrickReference<CExpressionBrickStartingXPosition>();
}
void RegisterBrickStartY() {
    AddBrickReference<CExpressionBrickStartingYPosition>();
}

// PROPERTY_MEMBER supplies the three values after the name; the property holds a CScriptPosition
// and passes CScriptPositionNamedObject as its last class argument.
CPObjectProperty* MakePositionProperty(const char* name, size_t offset, size_t size, size_t ignored) {
    return new CPObjectProperty(name, offset, size, ignored, CScriptPosition::SGetClassInfo(), kPropertyNormal,
                                CScriptPositionNamedObject::SGetClassInfo());
}

void RegisterDistance() {
    CClassInfo* info = CExpressionDistanceBetweenPoints::SGetClassInfo();
    SetPlayfieldCategory(info);
    info->AddProperty(MakePositionProperty("Point 1", PROPERTY_MEMBER(CExpressionDistanceBetweenPoints, m_pPoint1)));
    info->AddProperty(MakePositionProperty("Point 2", PROPERTY_MEMBER(CExpressionDistanceBetweenPoints, m_pPoint2)));
}

void RegisterBricksNear() {
    CClassInfo* info = CExpressionBricksNearPosition::SGetClassInfo();
    SetPlayfieldCategory(info);
    info->AddProperty(MakePositionProperty("Position", PROPERTY_MEMBER(CExpressionBricksNearPosition, m_pPosition)));
    // Range is a half-size per axis, tested inclusively in Evaluate; the default is 20 on both
    // axes.
    info->AddProperty(new CFPointProperty("Range", PROPERTY_MEMBER(CExpressionBricksNearPosition, m_Range),
                                          kPropertyNormal, 20.0f, 20.0f, nullptr));
    info->AddProperty(new CBoolProperty("Ignore Position Markers",
                                        PROPERTY_MEMBER(CExpressionBricksNearPosition, m_bIgnorePositionMarkers),
                                        kPropertyNormal, true, nullptr));
    info->AddProperty(new CBoolProperty("Count Poisonous Spaceships",
                                        PROPERTY_MEMBER(CExpressionBricksNearPosition, m_bCountPoisonousSpaceships),
                                        kPropertyNormal, false, nullptr));
}

// The owner of the context when it is a brick.
CBrickBase* OwnerBrick(const CExpressionContext* context) {
    // A null context reaches AsScriptBrick as a null owner.
    return AsScriptBrick(context != nullptr ? context->m_pOwner : nullptr);
}

bool IsOfClassNamed(const CObject* object, const char* className) {
    // The class is looked up by name on every call; a name with no registered class makes the test
    // false.
    CClassInfo* info = GetClassInfoList()->FindClass(className);
    return info != nullptr && object->IsKindOf(info);
}

// Whether the ship's controller has the action in either of its sets.
bool ShipPresses(CSprite* ship, int action) {
    // Any missing link, ship, AI or controller, means not pressed.
    CPlayerAI* ai = ship != nullptr ? GetPlayerAI(ship) : nullptr;
    CShipInput* input = ai != nullptr ? ai->GetController() : nullptr;
    return input != nullptr && (input->IsActionSet(action) || input->IsActionHeld(action));
}

void EvaluateButton(int action, CVariant* result) {
    bool pressed = false;
    if (CPlayfield* playfield = GetPlayfield()) {
        CSpriteList& ships = playfield->GetShips();
        // Stops at the first ship whose controller has the action; no playfield or no ships give
        // false.
        for (size_t i = 0; i < ships.GetCount() && !pressed; ++i)
            pressed = ShipPresses(ships.GetAt(i), action);
    }
    result->SetBool(pressed);
}

} // namespace

IMPLEMENT_CLASS_INFO(CExpressionPlayerName, CExpression::SGetClassInfo(), 1.0f, false, RegisterPlayerName);
IMPLEMENT_CLASS_INFO(CExpressionRingsCollectedOnThisLevel, CExpression::SGetClassInfo(), 1.0f, false, RegisterRings);
IMPLEMENT_CLASS_INFO(CExpressionTimesBallBouncedOffShip, CExpression::SGetClassInfo(), 1.0f, false, RegisterBounces);
IMPLEMENT_CLASS_INFO(CExpressionScore, CExpression::SGetClassInfo(), 1.0f, false, RegisterScore);
IMPLEMENT_CLASS_INFO(CExpressionLivesLeft, CExpression::SGetClassInfo(), 1.0f, false, RegisterLives);
IMPLEMENT_CLASS_INFO(CExpressionSecondsSinceLevelStarted, CExpression::SGetClassInfo(), 1.0f, false, RegisterSeconds);
IMPLEMENT_CLASS_INFO(CExpressionFormatedTimeSinceLevelStarted, CExpression::SGetClassInfo(), 1.0f, false,
                     RegisterFormattedTime);
IMPLEMENT_CLASS_INFO(CExpressionBallSpeed, CExpression::SGetClassInfo(), 1.0f, false, RegisterBallSpeed);
IMPLEMENT_CLASS_INFO(CExpressionBallAngle, CExpression::SGetClassInfo(), 1.0f, false, RegisterBallAngle);
IMPLEMENT_CLASS_INFO(CExpressionNumberOfBallsInPlay, CExpression::SGetClassInfo(), 1.0f, false, RegisterBalls);
IMPLEMENT_CLASS_INFO(CExpressionNumberOfMovingBallsInPlay, CExpression::SGetClassInfo(), 1.0f, false,
                     RegisterMovingBalls);
IMPLEMENT_CLASS_INFO(CExpressionNumberOfPlayerShips, CExpression::SGetClassInfo(), 1.0f, false, RegisterShips);
IMPLEMENT_CLASS_INFO(CExpressionNumberOfBricksOfStyle, CExpression::SGetClassInfo(), 1.0f, false,
                     RegisterBricksOfStyle);
IMPLEMENT_CLASS_INFO(CExpressionNumberOfRequiredBricksLeft, CExpression::SGetClassInfo(), 1.0f, false,
                     RegisterRequiredBricks);
IMPLEMENT_CLASS_INFO(CExpressionNumberOfBricksWithName, CExpression::SGetClassInfo(), 1.0f, false,
                     RegisterBricksWithName);
IMPLEMENT_CLASS_INFO(CExpressionBrickWithNameExists, CExpression::SGetClassInfo(), 1.0f, false, RegisterBrickExists);
IMPLEMENT_CLASS_INFO(CExpressionBrickXPosition, CExpression::SGetClassInfo(), 1.0f, false, RegisterBrickX);
IMPLEMENT_CLASS_INFO(CExpressionBrickYPosition, CExpression::SGetClassInfo(), 1.0f, false, RegisterBrickY);
IMPLEMENT_CLASS_INFO(CExpressionBrickStartingXPosition, CExpression::SGetClassInfo(), 1.0f, false,
                     RegisterBrickStartX);
IMPLEMENT_CLASS_INFO(CExpressionBrickStartingYPosition, CExpression::SGetClassInfo(), 1.0f, false,
                     RegisterBrickStartY);
IMPLEMENT_CLASS_INFO(CExpressionDistanceBetweenPoints, CExpression::SGetClassInfo(), 1.0f, false, RegisterDistance);
IMPLEMENT_CLASS_INFO(CExpressionBricksNearPosition, CExpression::SGetClassInfo(), 1.0f, false, RegisterBricksNear);
IMPLEMENT_CLASS_INFO(CExpressionThisBricksName, CExpression::SGetClassInfo(), 1.0f, false, nullptr);
IMPLEMENT_CLASS_INFO(CExpressionRecallButtonPressed, CExpression::SGetClassInfo(), 1.0f, false, RegisterRecall);
IMPLEMENT_CLASS_INFO(CExpressionFireButtonPressed, CExpression::SGetClassInfo(), 1.0f, false, nullptr);

// Splits seconds into minutes, whole seconds and truncated hundredths: 125.5 gives 2, 5 and 50,
// shown as "2:05:50"; minutes are not padded, so 7.25 shows as "0:07:25".
CJString FormatLevelTime(float seconds) {
    const int minutes = TruncateToIntSaturated(seconds / 60.0f);
    const float rest = seconds - 60.0f * static_cast<float>(minutes);
    const int whole = TruncateToIntSaturated(rest);
    const int hundredths = TruncateToIntSaturated((rest - static_cast<float>(whole)) * 100.0f);
    CJString text;
    text.Format("%d:%02d:%02d", minutes, whole, hundredths);
    return text;
}

// ---------------------------------------------------------------------------------------------------------------
// Statistics

void CExpressionPlayerName::Evaluate(const CExpressionContext*, CVariant* result) {
    result->SetText(GetCurrentPlayerName());
}

void CExpressionRingsCollectedOnThisLevel::Evaluate(const CExpressionContext*, CVariant* result) {
    CPlayfield* playfield = GetPlayfield();
    // Each statistic reads the playfield when there is one and falls back to 0 otherwise.
    result->SetInt(playfield != nullptr ? playfield->CountRingsFound() : 0);
}

void CExpressionTimesBallBouncedOffShip::Evaluate(const CExpressionContext*, CVariant* result) {
    CPlayfield* playfield = GetPlayfield();
    // m_ShipHits here and m_SpareBalls below are narrowed to int32_t for the variant.
    result->SetInt(playfield != nullptr ? static_cast<int32_t>(playfield->m_ShipHits) : 0);
}

void CExpressionScore::Evaluate(const CExpressionContext*, CVariant* result) {
    CPlayfield* playfield = GetPlayfield();
    result->SetInt(playfield != nullptr ? playfield->GetScore() : 0);
}

void CExpressionLivesLeft::Evaluate(const CExpressionContext*, CVariant* result) {
    CPlayfield* playfield = GetPlayfield();
    result->SetInt(playfield != nullptr ? static_cast<int32_t>(playfield->m_SpareBalls) : 0);
}

void CExpressionSecondsSinceLevelStarted::Evaluate(const CExpressionContext*, CVariant* result) {
    CPlayfield* playfield = GetPlayfield();
    // Raw seconds as a float, while the next class gives the same time as text through
    // FormatLevelTime.
    result->SetFloat(playfield != nullptr ? playfield->m_LevelTime : 0.0f);
}

void CExpressionFormatedTimeSinceLevelStarted::Evaluate(const CExpressionContext*, CVariant* result) {
    CPlayfield* playfield = GetPlayfield();
    result->SetText(FormatLevelTime(playfield != nullptr ? playfield->m_LevelTime : 0.0f));
}

// ---------------------------------------------------------------------------------------------------------------
// Balls and ships

void CExpressionBallSpeed::Evaluate(const CExpressionContext*, CVariant* result) {
    CPlayfield* playfield = GetPlayfield();
    const float speed = playfield != nullptr ? playfield->m_LastBallSpeed : 0.0f;
    // The speed becomes a percentage of 408, computed in double, cast to float and truncated with
    // saturation: 204 gives 50 and 510 gives 125.
    result->SetInt(TruncateToIntSaturated(static_cast<float>(speed / 408.0 * 100.0)));
}

void CExpressionBallAngle::Evaluate(const CExpressionContext*, CVariant* result) {
    CPlayfield* playfield = GetPlayfield();
    // Only the first ball in the list is measured.
    CSprite* ball = playfield != nullptr ? playfield->GetBalls().GetFirst() : nullptr;
    if (ball == nullptr) {
        // No ball gives empty text rather than a number.
        result->SetText(CJString());
        return;
    }
    // atan2 yields radians in [-pi, pi]; adding two pi moves negative angles into [0, two pi), so
    // a velocity of (0, -1) gives three pi over two, and the second test catches a sum that rounds
    // up to two pi.
    float angle = std::atan2(ball->m_Velocity.y, ball->m_Velocity.x);
    if (angle < 0.0f)
        angle += kTwoPi;
    if (angle >= kTwoPi)
        angle -= kTwoPi;
    result->SetFloat(angle);
}

void CExpressionNumberOfBallsInPlay::Evaluate(const CExpressionContext*, CVariant* result) {
    int32_t count = 0;
    if (CPlayfield* playfield = GetPlayfield()) {
        CSpriteList& balls = playfield->GetBalls();
        // Counts non-null entries only; speed and visibility are not checked.
        for (size_t i = 0; i < balls.GetCount(); ++i)
            if (balls.GetAt(i) != nullptr)
                ++count;
    }
    result->SetInt(count);
}

void CExpressionNumberOfMovingBallsInPlay::Evaluate(const CExpressionContext*, CVariant* result) {
    int32_t count = 0;
    if (CPlayfield* playfield = GetPlayfield()) {
        CSpriteList& balls = playfield->GetBalls();
        for (size_t i = 0; i < balls.GetCount(); ++i) {
            CSprite* ball = balls.GetAt(i);
            if (ball == nullptr)
                continue;
            // A ball counts as moving when its velocity length times 60 exceeds 1: a velocity of
            // (0.01, 0.01) has length about 0.014, giving 0.85, so it is not counted.
            const float speed = std::sqrt(ball->m_Velocity.x * ball->m_Velocity.x +
                                          ball->m_Velocity.y * ball->m_Velocity.y) * 60.0f;
            if (speed > 1.0f)
                ++count;
        }
    }
    result->SetInt(count);
}

CExpressionNumberOfPlayerShips::CExpressionNumberOfPlayerShips() {
    ConstructPropertyMembers(SGetClassInfo());
}

CExpressionNumberOfPlayerShips::~CExpressionNumberOfPlayerShips() {
    DestroyPropertyMembers(SGetClassInfo());
}

void CExpressionNumberOfPlayerShips::Evaluate(const CExpressionContext*, CVariant* result) {
    int32_t count = 0;
    if (CPlayfield* playfield = GetPlayfield()) {
        CSpriteList& ships = playfield->GetShips();
        for (size_t i = 0; i < ships.GetCount(); ++i) {
            CSprite* ship = ships.GetAt(i);
            // With the flag off, a ship counts only while visible.
            if (ship != nullptr && (m_bIncludeDestroyedShips || ship->IsVisible()))
                ++count;
        }
    }
    result->SetInt(count);
}

// ---------------------------------------------------------------------------------------------------------------
// Bricks

void CExpressionBrickCount::Evaluate(const CExpressionContext*, CVariant* result) {
    // The count loop shared by the two brick-counting classes; each subclass supplies only Counts.
    int32_t count = 0;
    if (CPlayfield* playfield = GetPlayfield()) {
        CSpriteList& bricks = playfield->GetBricks();
        for (size_t i = 0; i < bricks.GetCount(); ++i) {
            CSprite* sprite = bricks.GetAt(i);
            CBrickBase* brick = sprite != nullptr ? GetBrickOfSprite(sprite) : nullptr;
            // Dead bricks are always skipped, whatever the flags; sprite is non-null whenever
            // brick is.
            if (brick == nullptr || sprite->IsDead())
                continue;
            if (!sprite->IsVisible() && !m_bIncludeInvisibleBricks)
                continue;
            // Off-screen means outside the play area as the brick itself reports it.
            if (!m_bIncludeOffScreenBricks && !brick->IsInsidePlayArea())
                continue;
            // The subclass test runs last, after the visibility and area filters.
            if (Counts(brick))
                ++count;
        }
    }
    result->SetInt(count);
}

CExpressionNumberOfBricksOfStyle::CExpressionNumberOfBricksOfStyle() {
    ConstructPropertyMembers(SGetClassInfo());
}

CExpressionNumberOfBricksOfStyle::~CExpressionNumberOfBricksOfStyle() {
    DestroyPropertyMembers(SGetClassInfo());
}

bool CExpressionNumberOfBricksOfStyle::Counts(CBrickBase* brick) {
    CBrickStyleSheetArray& styles = GetBrickStyleSheetArray();
    // An index outside the array leaves wanted null, and then only bricks with no style sheet
    // match.
    CObject* wanted = m_pBrickStyle >= 0 && m_pBrickStyle < styles.GetCount() ? styles.GetAt(m_pBrickStyle) : nullptr;
    return brick->GetStyleSheet() == wanted;
}

CExpressionNumberOfRequiredBricksLeft::CExpressionNumberOfRequiredBricksLeft() {
    ConstructPropertyMembers(SGetClassInfo());
}

CExpressionNumberOfRequiredBricksLeft::~CExpressionNumberOfRequiredBricksLeft() {
    DestroyPropertyMembers(SGetClassInfo());
}

bool CExpressionNumberOfRequiredBricksLeft::Counts(CBrickBase* brick) {
    // Only bricks that report themselves required to finish the level count.
    return brick->IsRequiredToFinishLevel();
}

// Constructor and destructor of each named-brick class, pairing ConstructPropertyMembers with
// DestroyPropertyMembers on the class's own record.
#define CAROMBLE_NAMED_BRICK_LIFETIME(Class)                                                                           \
    Class::Class() {                                                                                                   \
        ConstructPropertyMembers(SGetClassInfo());                                                                     \
    }                                                                                                                  \
    Class::~Class() {                                                                                                  \
        DestroyPropertyMembers(SGetClassInfo());                                                                       \
    }

CAROMBLE_NAMED_BRICK_LIFETIME(CExpressionNumberOfBricksWithName)
CAROMBLE_NAMED_BRICK_LIFETIME(CExpressionBrickWithNameExists)
CAROMBLE_NAMED_BRICK_LIFETIME(CExpressionBrickXPosition)
CAROMBLE_NAMED_BRICK_LIFETIME(CExpressionBrickYPosition)
CAROMBLE_NAMED_BRICK_LIFETIME(CExpressionBrickStartingXPosition)
CAROMBLE_NAMED_BRICK_LIFETIME(CExpressionBrickStartingYPosition)

#undef CAROMBLE_NAMED_BRICK_LIFETIME

void CExpressionNumberOfBricksWithName::Evaluate(const CExpressionContext*, CVariant* result) {
    CPlayfield* playfield = GetPlayfield();
    // If the reference finds no brick at all, the count is 0 without a playfield search.
    if (playfield == nullptr || LookUpScriptBrick(&m_Brick) == nullptr) {
        result->SetInt(0);
        return;
    }
    CDynamicArray<CBrickBase*> found;
    // Every brick matching the reference is gathered; the storage is freed by hand once the count
    // is read.
    playfield->FindBricksMatching(&m_Brick, found, 0);
    result->SetInt(static_cast<int32_t>(found.GetCount()));
    found.FreeStorage();
}

void CExpressionBrickWithNameExists::Evaluate(const CExpressionContext*, CVariant* result) {
    // The answer is the integer 1 or 0, not a boolean.
    result->SetInt(LookUpScriptBrick(&m_Brick) != nullptr ? 1 : 0);
}

namespace {

// The position a script name resolves to, or false.
bool ResolvePosition(CScriptReferenceToTarget& reference, const CExpressionContext* context, CFPoint& point) {
    CPlayfield* playfield = GetPlayfield();
    // The owner brick is passed to the resolver along with the reference; without a playfield the
    // lookup fails.
    return playfield != nullptr && playfield->ResolveScriptObjectName(&reference, point, OwnerBrick(context), nullptr);
}

} // namespace

void CExpressionBrickXPosition::Evaluate(const CExpressionContext* context, CVariant* result) {
    CFPoint point;
    // A name that does not resolve gives empty text rather than 0, as with the ball angle.
    if (ResolvePosition(m_Brick, context, point))
        result->SetFloat(point.x);
    else
        result->SetText(CJString());
}

void CExpressionBrickYPosition::Evaluate(const CExpressionContext* context, CVariant* result) {
    CFPoint point;
    if (ResolvePosition(m_Brick, context, point))
        result->SetFloat(point.y);
    else
        result->SetText(CJString());
}

void CExpressionBrickStartingXPosition::Evaluate(const CExpressionContext*, CVariant* result) {
    // These read the center of the brick LookUpScriptBrick finds, not the playfield resolution the
    // two classes above use.
    if (CBrickBase* brick = LookUpScriptBrick(&m_Brick))
        result->SetFloat(brick->GetCenter().x);
    else
        result->SetText(CJString());
}

void CExpressionBrickStartingYPosition::Evaluate(const CExpressionContext*, CVariant* result) {
    if (CBrickBase* brick = LookUpScriptBrick(&m_Brick))
        result->SetFloat(brick->GetCenter().y);
    else
        result->SetText(CJString());
}

void CExpressionThisBricksName::Evaluate(const CExpressionContext* context, CVariant* result) {
    // Without an owner brick the result is left untouched.
    if (CBrickBase* brick = OwnerBrick(context))
        result->SetText(brick->m_Name);
}

// ---------------------------------------------------------------------------------------------------------------
// Positions

CExpressionDistanceBetweenPoints::CExpressionDistanceBetweenPoints() {
    ConstructPropertyMembers(SGetClassInfo());
    // SetDefaults runs after the property members exist.
    SetDefaults();
}

CExpressionDistanceBetweenPoints::~CExpressionDistanceBetweenPoints() {
    DestroyPropertyMembers(SGetClassInfo());
}

void CExpressionDistanceBetweenPoints::Evaluate(const CExpressionContext* context, CVariant* result) {
    CBrickBase* brick = OwnerBrick(context);
    const CFPoint a = GetScriptPoint(m_pPoint1, brick);
    const CFPoint b = GetScriptPoint(m_pPoint2, brick);
    // Straight-line distance, with both points resolved relative to the owner brick: (0, 0) and
    // (3, 4) give 5.
    result->SetFloat(std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y)));
}

CExpressionBricksNearPosition::CExpressionBricksNearPosition() {
    ConstructPropertyMembers(SGetClassInfo());
    SetDefaults();
}

CExpressionBricksNearPosition::~CExpressionBricksNearPosition() {
    DestroyPropertyMembers(SGetClassInfo());
}

void CExpressionBricksNearPosition::Evaluate(const CExpressionContext* context, CVariant* result) {
    // The position is resolved once, relative to the owner brick, before the loop.
    const CFPoint p = GetScriptPoint(m_pPosition, OwnerBrick(context));
    int32_t count = 0;
    if (CPlayfield* playfield = GetPlayfield()) {
        CSpriteList& bricks = playfield->GetBricks();
        for (size_t i = 0; i < bricks.GetCount(); ++i) {
            CSprite* sprite = bricks.GetAt(i);
            CBrickBase* brick = sprite != nullptr ? GetBrickOfSprite(sprite) : nullptr;
            if (brick == nullptr)
                continue;
            // These two filters are class-name tests; dead or invisible bricks are not filtered
            // here, unlike in the brick counts.
            if (m_bIgnorePositionMarkers && IsOfClassNamed(brick, "CBrickPositionMarker"))
                continue;
            if (!m_bCountPoisonousSpaceships && IsOfClassNamed(brick, "CBrickPoisonousSpaceship"))
                continue;
            // Each axis is tested on its own against the sprite position, inclusively: with p =
            // (100, 100) and range 20, a sprite at (120, 85) counts and one at (121, 100) does
            // not.
            if (std::fabs(p.x - sprite->m_Position.x) <= m_Range.x && std::fabs(p.y - sprite->m_Position.y) <= m_Range.y)
                ++count;
        }
    }
    result->SetInt(count);
}

// ---------------------------------------------------------------------------------------------------------------
// Buttons

void CExpressionFireButtonPressed::Evaluate(const CExpressionContext*, CVariant* result) {
    // Fire and recall differ only in the action number asked of every ship's controller.
    EvaluateButton(0, result);
}

void CExpressionRecallButtonPressed::Evaluate(const CExpressionContext*, CVariant* result) {
    EvaluateButton(1, result);
}
