// The create-bricks plug-in with its face-angle and scale objects, and the created-count expression.
#include "game/plugins/BrickPlugInCreateBricks.h"

#include "engine/object/ClassInfo.h"
#include "engine/object/Formula.h"
#include "engine/object/ListProperty.h"
#include "engine/object/MathTables.h"
#include "engine/object/NumericProperties.h"
#include "engine/object/ObjectProperty.h"
#include "engine/object/PObjectProperty.h"
#include "engine/object/PointProperty.h"
#include "engine/object/VirtualArray.h"
#include "engine/shapes/Shape2D.h"
#include "game/bricks/BrickBase.h"
#include "game/bricks/BrickStyleSheet.h"
#include "game/play/LayeredSprite.h"
#include "game/play/Playfield.h"
#include "game/play/Sprite.h"
#include "game/play/SpriteList.h"
#include "game/script/ExpressionProperty.h"
#include "game/script/LocalVariables.h"

#include <algorithm>
#include <cmath>

namespace {

// Full turn in radians; AngleFromTo adds it to bring atan2's negative results into the range 0 to
// 2π.
constexpr float kTwoPi = 6.2831855f;
// Added to every chosen direction in CreateOneBrick before the rotation is normalised.
constexpr float kQuarterTurn = 1.5707964f;
// Upper bound that EditorScale clamps a created brick's scale to.
constexpr float kMaxScale = 3.0f;
// Shows angles kept in radians as degrees in the property editor (the factor is degrees per
// radian).
const CMultipleFormula<float> kDegreesFormula(57.29578f);
// Shows scale factors kept as fractions as percentages, so 0.5 reads as 50.
const CMultipleFormula<float> kPercentFormula(100.0f);
const CColor kArrowColour(255, 50, 50, 255);

// Angle of the line from `from` to `to`, in [0, 2π). Example: from (0,0) to (0,-1), atan2 gives
// -π/2, which becomes 3π/2 ≈ 4.712.
float AngleFromTo(const CFPoint& from, const CFPoint& to) {
    float angle = std::atan2(to.y - from.y, to.x - from.x);
    if (angle < 0.0f)
        angle += kTwoPi;
    return angle;
}

// Null when the plug-in, its owner brick or the brick's sprite is missing; callers skip their work
// on null.
CSprite* OwnerSprite(CBrickPlugInCreateBricks* plugIn) {
    CBrickBase* brick = plugIn != nullptr ? plugIn->GetOwnerBrick() : nullptr;
    return brick != nullptr ? brick->GetSprite() : nullptr;
}

// Choices for the "Z Order" list, ending in a null-named row.
const CCodeTableRow kZOrderRows[] = {{CBrickPlugInCreateBricks::kCreateInBack, "Create In Back", nullptr},
                                     {CBrickPlugInCreateBricks::kCreateInFront, "Create In Front", nullptr},
                                     {0, nullptr, nullptr}};

// Non-finite scales become 1; others are clamped to [0, 3]. Example: 2.5 × 1.5 = 3.75 is stored as
// 3.
float EditorScale(float scale) {
    return std::isfinite(scale) ? std::clamp(scale, 0.0f, kMaxScale) : 1.0f;
}

// Passed to the "Create Brick Style" property, so a style set through it goes through
// SetCreateStyle, which also converts the template, rather than only storing m_Style.
void StoreCreateStyle(CObject* object, int32_t style) {
    static_cast<CBrickPlugInCreateBricks*>(object)->SetCreateStyle(style);
}

// The angle is stored in radians, because GetAngle returns it unchanged, and is shown in degrees
// through the formula.
void RegisterAbsolute() {
    auto* angle = new CFloatProperty("Angle", "Deg", PROPERTY_MEMBER(CFaceAngleAbsoluteAngle, m_Angle), kPropertyNormal,
                                     0.0f, nullptr, 0.0f, 0.0f, 0.0);
    angle->SetFormula(&kDegreesFormula);
    CFaceAngleAbsoluteAngle::SGetClassInfo()->AddProperty(angle);
}

void RegisterTowardsTarget() {
    CFaceAngleTowardsTarget::SGetClassInfo()->AddProperty(
        new CObjectProperty("Target", PROPERTY_MEMBER(CFaceAngleTowardsTarget, m_Target),
                            CScriptReferenceToTarget::SGetClassInfo(), kPropertyNormal));
}

void RegisterTowardsPosition() {
    CFaceAngleTowardsPosition::SGetClassInfo()->AddProperty(new CFPointProperty(
        "Position", PROPERTY_MEMBER(CFaceAngleTowardsPosition, m_Position), kPropertyNormal, 350.0f, 300.0f, nullptr));
}

void RegisterEscalating() {
    CClassInfo* info = CEscalatingScale::SGetClassInfo();
    // Both scales are fractions of the template's scale, shown as percentages.
    auto* first = new CFloatProperty("First Scale", "%", PROPERTY_MEMBER(CEscalatingScale, m_FirstScale),
                                     kPropertyNormal, 0.5f, nullptr, 0.0f, 0.0f, 0.0);
    first->SetFormula(&kPercentFormula);
    info->AddProperty(first);
    auto* last = new CFloatProperty("Last Scale", "%", PROPERTY_MEMBER(CEscalatingScale, m_LastScale), kPropertyNormal,
                                    1.0f, nullptr, 0.0f, 0.0f, 0.0);
    last->SetFormula(&kPercentFormula);
    info->AddProperty(last);
}

void RegisterCreateBricks() {
    using C = CBrickPlugInCreateBricks;
    CClassInfo* info = C::SGetClassInfo();
    info->SetCategory("Script");
    info->SetDescription("This plug-in creates new brick at a specified time interval.  It can be placed on a moving "
                         "brick to make the new bricks appear at different positions. Or the bricks that are created "
                         "can be given plug-in to make them move. Otherwise, all the newly created brick will be on "
                         "time of each other.");
    info->AddProperty(new CUintProperty("Number Of Bricks To Create", PROPERTY_MEMBER(C, m_Number), kPropertyNormal, 1,
                                        nullptr, 0, 999));
    info->AddProperty(new CFloatProperty("Delay Before First Creation", "Seconds", PROPERTY_MEMBER(C, m_FirstDelay),
                                         kPropertyNormal, 0.0f, nullptr, 0.0f, 99999.0f, 0.0));
    info->AddProperty(new CFloatProperty("Delay Between Each Creation", "Seconds", PROPERTY_MEMBER(C, m_Interval),
                                         kPropertyNormal, 1.0f, nullptr, 0.0f, 99999.0f, 0.0));
    info->AddProperty(new CListProperty("Create Brick Style", PROPERTY_MEMBER(C, m_Style), &GetBrickStyleSheetArray(),
                                        kPropertyNormal, nullptr, &StoreCreateStyle));
    info->AddProperty(
        new CPObjectProperty("Create Brick Details", PROPERTY_MEMBER(C, m_pTemplate), CBrickBase::SGetClassInfo()));
    info->GetLastProperty()->SetOldName("Brick To Create");
    // Static because the property is given only a pointer to this list, which must outlive
    // registration.
    static CCodeTableList s_ZOrders(kZOrderRows);
    info->AddProperty(
        new CListProperty("Z Order", PROPERTY_MEMBER(C, m_ZOrder), &s_ZOrders, kPropertyNormal, "Create In Back"));
    // Defaults to the current-angle object, which CreateOneBrick treats as "keep the template's
    // rotation".
    info->AddProperty(new CPObjectProperty("Direction", PROPERTY_MEMBER(C, m_pDirection), CFaceAngle::SGetClassInfo(),
                                           kPropertyNormal, CFaceAngleCurrentAngle::SGetClassInfo()));
    // Defaults to the current-scale object, which CreateOneBrick treats as "keep the template's
    // scale".
    info->AddProperty(new CPObjectProperty("Scale", PROPERTY_MEMBER(C, m_pScale), CCreateBricksScale::SGetClassInfo(),
                                           kPropertyNormal, CCurrentScale::SGetClassInfo()));
    info->AddProperty(new CExpressionProperty("Name Suffix", PROPERTY_MEMBER(C, m_pNameSuffix), kPropertyNormal,
                                              static_cast<CClassInfo*>(nullptr)));
    info->GetLastProperty()->SetDescription(
        "The value of this expression will be appended to the name of the brick created.  ");
    info->AddProperty(new CBoolProperty("Copy Local Variabled Onto Created Brick",
                                        PROPERTY_MEMBER(C, m_CopyLocalVariables), kPropertyNormal, false, nullptr));
}

void RegisterBricksCreated() {
    CExpressionBricksCreated::SGetClassInfo()->SetCategory("Create Bricks");
}

} // namespace

// The fourth argument is true only for CFaceAngle and CCreateBricksScale, the two bases with pure
// virtual methods.
IMPLEMENT_CLASS_INFO(CFaceAngle, CObject::SGetClassInfo(), 1.0f, true, nullptr);
IMPLEMENT_CLASS_INFO(CFaceAngleCurrentAngle, CFaceAngle::SGetClassInfo(), 1.0f, false, nullptr);
IMPLEMENT_CLASS_INFO(CFaceAngleAbsoluteAngle, CFaceAngle::SGetClassInfo(), 1.0f, false, RegisterAbsolute);
IMPLEMENT_CLASS_INFO(CFaceAngleTowardsTarget, CFaceAngle::SGetClassInfo(), 1.0f, false, RegisterTowardsTarget);
IMPLEMENT_CLASS_INFO(CFaceAngleTowardsPosition, CFaceAngle::SGetClassInfo(), 1.0f, false, RegisterTowardsPosition);
IMPLEMENT_CLASS_INFO(CCreateBricksScale, CObject::SGetClassInfo(), 1.0f, true, nullptr);
IMPLEMENT_CLASS_INFO(CCurrentScale, CCreateBricksScale::SGetClassInfo(), 1.0f, false, nullptr);
IMPLEMENT_CLASS_INFO(CEscalatingScale, CCreateBricksScale::SGetClassInfo(), 1.0f, false, RegisterEscalating);
IMPLEMENT_CLASS_INFO(CBrickPlugInCreateBricks, CBrickPlugIn::SGetClassInfo(), 1.0f, false, RegisterCreateBricks);
IMPLEMENT_CLASS_INFO(CExpressionBricksCreated, CExpression::SGetClassInfo(), 0.0f, false, RegisterBricksCreated);

// ---------------------------------------------------------------------------------------------------------------

void CFaceAngle::DrawEditorOverlay(CBrickPlugInCreateBricks* plugIn, CBrickEditorDrawInfo* info) {
    CSprite* sprite = OwnerSprite(plugIn);
    // Draws nothing without a draw target or an owner sprite.
    if (info == nullptr || info->m_pTarget == nullptr || sprite == nullptr)
        return;
    DrawArrow(info->m_pTarget, sprite->m_Position, GetAngle(plugIn), 1.0f, kArrowColour, 30.0f);
}

CFaceAngleAbsoluteAngle::CFaceAngleAbsoluteAngle() {
    ConstructPropertyMembers(SGetClassInfo());
}

CFaceAngleAbsoluteAngle::~CFaceAngleAbsoluteAngle() {
    DestroyPropertyMembers(SGetClassInfo());
}

CFaceAngleTowardsTarget::CFaceAngleTowardsTarget() {
    ConstructPropertyMembers(SGetClassInfo());
}

CFaceAngleTowardsTarget::~CFaceAngleTowardsTarget() {
    DestroyPropertyMembers(SGetClassInfo());
}

// Returns 0 when there is no playfield or owner sprite, or when the target name cannot be resolved
// to a point for the owner brick.
float CFaceAngleTowardsTarget::GetAngle(CBrickPlugInCreateBricks* plugIn) {
    CPlayfield* playfield = GetPlayfield();
    CSprite* sprite = OwnerSprite(plugIn);
    if (playfield == nullptr || sprite == nullptr)
        return 0.0f;
    CFPoint target;
    if (!playfield->ResolveScriptObjectName(&m_Target, target, plugIn->GetOwnerBrick(), nullptr))
        return 0.0f;
    return AngleFromTo(sprite->m_Position, target);
}

CFaceAngleTowardsPosition::CFaceAngleTowardsPosition() {
    ConstructPropertyMembers(SGetClassInfo());
}

CFaceAngleTowardsPosition::~CFaceAngleTowardsPosition() {
    DestroyPropertyMembers(SGetClassInfo());
}

// Without an owner sprite, the angle is measured from a default-constructed point.
float CFaceAngleTowardsPosition::GetAngle(CBrickPlugInCreateBricks* plugIn) {
    CSprite* sprite = OwnerSprite(plugIn);
    return AngleFromTo(sprite != nullptr ? CFPoint(sprite->m_Position) : CFPoint(), m_Position);
}

void CFaceAngleTowardsPosition::DrawEditorOverlay(CBrickPlugInCreateBricks* plugIn, CBrickEditorDrawInfo* info) {
    CFaceAngle::DrawEditorOverlay(plugIn, info);
    // The circle marks the fixed position the brick faces, drawn even when the arrow was skipped
    // for lack of a sprite.
    if (info != nullptr && info->m_pTarget != nullptr)
        DrawCircle(info->m_pTarget, m_Position, 4.0f, kArrowColour);
}

CEscalatingScale::CEscalatingScale() {
    ConstructPropertyMembers(SGetClassInfo());
}

CEscalatingScale::~CEscalatingScale() {
    DestroyPropertyMembers(SGetClassInfo());
}

// t is the created count over the total. Update counts a brick before creating it, so the first
// brick already has t = 1/n and the last has t = 1. Example: first 0.5, last 1.0, four bricks
// gives 0.625, 0.75, 0.875, 1.0. A total of 0 returns the last scale and avoids dividing by zero.
float CEscalatingScale::GetScale(CBrickPlugInCreateBricks* plugIn) {
    if (plugIn == nullptr || plugIn->m_Number == 0)
        return m_LastScale;
    const float t = static_cast<float>(plugIn->GetCreatedCount()) / static_cast<float>(plugIn->m_Number);
    return m_FirstScale + (m_LastScale - m_FirstScale) * t;
}

// ---------------------------------------------------------------------------------------------------------------

CBrickPlugInCreateBricks::CBrickPlugInCreateBricks() {
    ConstructPropertyMembers(SGetClassInfo());
}

CBrickPlugInCreateBricks::~CBrickPlugInCreateBricks() {
    DestroyPropertyMembers(SGetClassInfo());
}

void CBrickPlugInCreateBricks::SetCreateStyle(int32_t style) {
    m_Style = style;
    // Style 0 or an empty style sheet only stores the number and leaves the template untouched.
    if (style == 0 || GetBrickStyleSheetArray().GetCount() == 0)
        return;
    // The old template is reused when the style makes its class, else converted (and deleted) into the new one;
    // a style that cannot make a brick leaves it as it is.
    if (CBrickBase* brick = CreateBrickFromStyleSheet(nullptr, style, kConvertBrick, m_pTemplate))
        m_pTemplate = brick;
}

void CBrickPlugInCreateBricks::Start() {
    // Resetting both fields makes a restarted plug-in run the whole sequence again from the first
    // delay.
    m_Created = 0;
    m_Countdown = m_FirstDelay;
}

// Each frame's seconds come off the countdown. Every creation adds one interval back, and the loop
// keeps creating while the countdown is still ≤ 0, so a long frame can create several bricks.
// Example: countdown 0.1, interval 0.25, frame 0.6 goes to -0.5, then -0.25, 0 and 0.25, creating
// three bricks. An interval of 0 creates every remaining brick at once.
void CBrickPlugInCreateBricks::Update(CPlugInUpdateInfo* info) {
    if (m_Created < m_Number) {
        m_Countdown -= info->m_Seconds;
        if (m_Countdown <= 0.0f) {
            while (m_Created < m_Number) {
                // Counted even when CreateOneBrick creates nothing, so failed creations still use
                // up the total.
                ++m_Created;
                m_Countdown += m_Interval;
                CreateOneBrick();
                if (m_Countdown > 0.0f)
                    break;
            }
        }
        if (m_Created < m_Number)
            return;
    }
    // Reached once all bricks are counted, and straight away when the total is 0.
    info->m_Done = true;
}

void CBrickPlugInCreateBricks::CreateOneBrick() {
    CBrickBase* owner = GetOwnerBrick();
    CSprite* ownerSprite = owner != nullptr ? owner->GetSprite() : nullptr;
    CPlayfield* playfield = GetPlayfield();
    if (m_Style == 0 || m_pTemplate == nullptr || ownerSprite == nullptr || ownerSprite->IsDead() ||
        playfield == nullptr || !HasRoomForCreatedBrick())
        return;
    // Cloning comes first, so a template that does not duplicate as a brick returns before any
    // sprite is allocated.
    auto* copy = dynamic_cast<CBrickBase*>(m_pTemplate->Duplicate());
    if (copy == nullptr)
        return;
    auto* sprite = new CLayeredSprite;
    // The suffix expression is evaluated once per brick, so it can differ between copies, for
    // example by using the created count.
    if (m_pNameSuffix != nullptr)
        copy->m_Name += EvaluateText(m_pNameSuffix);
    if (m_CopyLocalVariables)
        CopyLocalVariables(owner, copy);
    // The new sprite takes the owner's position and coordinates, and the brick is centred there
    // too.
    sprite->m_Position = ownerSprite->m_Position;
    sprite->m_X = ownerSprite->m_X;
    sprite->m_Y = ownerSprite->m_Y;
    copy->SetCenter(ownerSprite->m_Position);
    // The direction is added to the template's own rotation rather than replacing it; the
    // current-angle object skips this, so the template's rotation stays.
    if (m_pDirection != nullptr && !m_pDirection->IsKindOf(CFaceAngleCurrentAngle::SGetClassInfo()))
        copy->SetRotation(NormalizeAngle(copy->GetRotation() + m_pDirection->GetAngle(this) + kQuarterTurn));
    if (m_pScale != nullptr && !m_pScale->IsKindOf(CCurrentScale::SGetClassInfo())) {
        // The factor multiplies each axis of the template's scale; the current-scale object skips
        // this.
        const float factor = m_pScale->GetScale(this);
        float scaleX = 1.0f;
        float scaleY = 1.0f;
        copy->GetScale(&scaleX, &scaleY);
        // Kept in the editor's range of scales, as a level's own bricks are.
        copy->SetScale(EditorScale(scaleX * factor), EditorScale(scaleY * factor));
    }
    copy->AttachSprite(sprite);
    copy->m_RunsWhileHalted = playfield->GetLevelState();
    if (m_ZOrder == kCreateInFront)
        playfield->GetBricks().Append(sprite);
    else
        playfield->GetBricks().InsertAtFront(sprite);
    // Done last, once the copy has its sprite, place, rotation and scale and is already in the
    // brick list.
    copy->GetPlugIns().AttachToBrick(copy);
}

void CBrickPlugInCreateBricks::DrawEditorOverlay(CBrickEditorDrawInfo** info) {
    // Draws only the direction's overlay; the scale object's DrawEditorOverlay is not called from
    // here.
    if (m_pDirection != nullptr && info != nullptr)
        m_pDirection->DrawEditorOverlay(this, *info);
}

// ---------------------------------------------------------------------------------------------------------------

void CExpressionBricksCreated::Evaluate(const CExpressionContext* context, CVariant* result) {
    // Looks first for a create-bricks plug-in enclosing the evaluation, then for one on the owning
    // brick. Without a context, or with neither found, the result is 0.
    CBrickPlugInCreateBricks* plugIn = nullptr;
    if (context != nullptr) {
        plugIn =
            static_cast<CBrickPlugInCreateBricks*>(context->FindEnclosing(CBrickPlugInCreateBricks::SGetClassInfo()));
        if (plugIn == nullptr && context->m_pOwner != nullptr &&
            context->m_pOwner->IsKindOf(CBrickBase::SGetClassInfo())) {
            auto* brick = static_cast<CBrickBase*>(context->m_pOwner);
            plugIn = static_cast<CBrickPlugInCreateBricks*>(
                brick->FindPlugInOfClass(CBrickPlugInCreateBricks::SGetClassInfo()));
        }
    }
    result->SetInt(plugIn != nullptr ? static_cast<int32_t>(plugIn->GetCreatedCount()) : 0);
}
