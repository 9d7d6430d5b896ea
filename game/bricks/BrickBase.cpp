// The brick base: properties, the per-step update of the plug-ins, drawing and the editor overlay, turning and
// scaling about a pivot, the transformed grid polygon and the level checksum. Hits, destruction and pushing are
// in BrickHits.cpp.
#include "game/bricks/BrickBase.h"

#include "engine/files/ZipArchive.h"
#include "engine/frames/ColorProperty.h"
#include "engine/frames/ProxyFrame.h"
#include "engine/frames/SequenceList.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/Formula.h"
#include "engine/object/JStringProperty.h"
#include "engine/object/ListProperty.h"
#include "engine/object/MathTables.h"
#include "engine/object/NumericProperties.h"
#include "engine/object/ObjectProperty.h"
#include "engine/object/PointProperty.h"
#include "engine/shapes/Polygon2D.h"
#include "game/bricks/BrickLayer.h"
#include "game/bricks/BrickServices.h"
#include "game/bricks/BrickStyleSheet.h"
#include "game/play/LayeredSprite.h"
#include "game/play/Playfield.h"
#include "game/play/Sprite.h"
#include "game/play/SpriteLayer.h"
#include "game/script/Expression.h"

#include <cmath>
#include <cstring>
#include <optional>
#include <typeinfo>

namespace {

// Rotations below kMinRotated or above kMaxRotated count as unturned in
// GetTransformedCollisionPolygon, so a brick turned only slightly either way keeps the style's
// grid polygon as it is.
constexpr float kMinRotated = 0.034906585f;
constexpr float kMaxRotated = 6.2482786f;

// Name, the hidden spawn flag and the plug-ins skip writing while they hold their defaults, so a
// plain brick saves only placement, style and tint; both scales take 0 to 3 in steps of 0.01, the
// same range AfterLoad clamps to.
void RegisterBrickBase() {
    CClassInfo* info = CBrickBase::SGetClassInfo();
    auto* name = new CJStringProperty("Name", PROPERTY_MEMBER(CBrickBase, m_Name), kPropertyNormal);
    name->SetWriteEvenWhenDefault(false);
    name->SetSkipWhenDefault(true);
    info->AddProperty(name);
    auto* spawned = new CBoolProperty("Spawned by Brick Layer", PROPERTY_MEMBER(CBrickBase, m_SpawnedByBrickLayer),
                                      kPropertyHidden, true, nullptr);
    spawned->SetWriteEvenWhenDefault(false);
    spawned->SetSkipWhenDefault(true);
    info->AddProperty(spawned);
    info->AddProperty(new CFPointProperty("Debug/Brick Position", PROPERTY_MEMBER(CBrickBase, m_Position),
                                          kPropertyNormal, 0.0f, 0.0f, nullptr));
    info->AddProperty(new CListProperty("Debug/Style Sheet", PROPERTY_MEMBER(CBrickBase, m_StyleSheetIndex),
                                        &GetBrickStyleSheetArray(), kPropertyShown3));
    info->AddProperty(new CFloatProperty("Scale X", PROPERTY_MEMBER(CBrickBase, m_ScaleX), kPropertyNormal, 1.0f,
                                         nullptr, 0.0f, 3.0f, 0.01));
    info->AddProperty(new CFloatProperty("Scale Y", PROPERTY_MEMBER(CBrickBase, m_ScaleY), kPropertyNormal, 1.0f,
                                         nullptr, 0.0f, 3.0f, 0.01));
    // Rotation is stored in radians from 0 up to kTwoPi, while the degrees formula makes the
    // editor show and take degrees.
    auto* rotate = new CFloatProperty("Rotate", "Degrees", PROPERTY_MEMBER(CBrickBase, m_Rotation), kPropertyNormal,
                                      0.0f, nullptr, 0.0f, kTwoPi, 1.0);
    rotate->SetFormula(&GetBrickDegreesFormula());
    rotate->SetDescription("Degrees");
    info->AddProperty(rotate);
    info->AddProperty(
        new CColorProperty("Tint", PROPERTY_MEMBER(CBrickBase, m_Tint), kPropertyNormal, 255, 255, 255, 255, nullptr));
    auto* plugIns = new CObjectProperty("PlugIns", PROPERTY_MEMBER(CBrickBase, m_PlugIns),
                                        CBrickPlugInSimultaneous::SGetClassInfo(), kPropertyNormal);
    plugIns->SetWriteEvenWhenDefault(false);
    plugIns->SetSkipWhenDefault(true);
    info->AddProperty(plugIns);
}

// Adds or removes at most one turn: -0.5 becomes kTwoPi - 0.5, and kTwoPi + 1 becomes 1, so
// callers must pass angles less than one turn outside the range.
float WrapOnce(float angle) {
    if (angle < 0.0f)
        angle += kTwoPi;
    else if (angle >= kTwoPi)
        angle -= kTwoPi;
    return angle;
}

uint32_t AddBytes(uint32_t crc, const void* data, size_t size) {
    return ZipCrc32Update(crc, data, size);
}

uint32_t AddFloat(uint32_t crc, float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    const uint8_t bytes[4] = {static_cast<uint8_t>(bits), static_cast<uint8_t>(bits >> 8),
                              static_cast<uint8_t>(bits >> 16), static_cast<uint8_t>(bits >> 24)};
    return AddBytes(crc, bytes, sizeof bytes);
}

} // namespace

IMPLEMENT_CLASS_INFO(CBrickBase, CSpriteAI::SGetClassInfo(), 0.0f, true, RegisterBrickBase);

const char* GetBrickNoun() {
    return "Brick";
}

// ---------------------------------------------------------------------------------------------------------------

bool CScriptTargetCache::Find(const CJString& name, CObject** object) const {
    // A linear search in order of adding, so with duplicate names the first one added answers; a
    // null object pointer only tests for presence.
    for (size_t i = 0; i < m_Names.GetCount(); ++i) {
        // Script names are matched without regard to case everywhere else: the cache answers as the search would.
        if (m_Names[i]->CompareNoCase(name) == 0) {
            if (object != nullptr)
                *object = m_Objects[i];
            return true;
        }
    }
    return false;
}

// Names are not checked for duplicates; the cache owns its copy of each name but not the object.
// Room for 50 is reserved on the first add so a typical level's lookups do not regrow the arrays.
void CScriptTargetCache::Add(const CJString& name, CObject* object) {
    if (m_Names.GetCount() == 0) {
        m_Names.Reserve(50);
        m_Objects.Reserve(50);
    }
    m_Names.Append(new CJString(name));
    m_Objects.Append(object);
}

// Deletes the owned name copies before emptying both arrays; the objects are only forgotten, never
// deleted.
void CScriptTargetCache::Clear() {
    for (size_t i = 0; i < m_Names.GetCount(); ++i)
        delete m_Names[i];
    m_Names.RemoveAll();
    m_Objects.RemoveAll();
}

// One cache, created on first use, is shared by every brick and every script lookup.
CScriptTargetCache& GetScriptTargetCache() {
    static CScriptTargetCache cache;
    return cache;
}

// ---------------------------------------------------------------------------------------------------------------

CBrickBase::CBrickBase() {
    // A new brick may be the target that a cached name should now find, so the whole cache is
    // dropped.
    ConstructPropertyMembers(SGetClassInfo());
    GetScriptTargetCache().Clear();
}

// A deleted brick could still sit in the cache as a found object, so the cache is emptied along
// with the brick's own transformed polygon.
CBrickBase::~CBrickBase() {
    delete m_pTransformedGridPolygon;
    m_pTransformedGridPolygon = nullptr;
    DestroyPropertyMembers(SGetClassInfo());
    GetScriptTargetCache().Clear();
}

void CBrickBase::OnPropertyEdited(const CPropertyChange& change) {
    CSpriteAI::OnPropertyEdited(change);
    if (GetBrickServices().m_RefreshLevelEditor != nullptr)
        GetBrickServices().m_RefreshLevelEditor();
}

// Worked cases for the scales below: NaN becomes 1, -2 becomes 0, 5 becomes 3; a rotation outside
// [0, kTwoPi) is normalised, and a result still at or above kTwoPi falls back to 0.
void CBrickBase::AfterLoad(CUntypedCObjectPointer* owner) {
    CSpriteAI::AfterLoad(owner);
    if (!std::isfinite(m_Position.x) || !std::isfinite(m_Position.y))
        m_Position = CFPoint();
    if (!std::isfinite(m_Rotation))
        m_Rotation = 0.0f;
    else if (m_Rotation < 0.0f || m_Rotation >= kTwoPi)
        m_Rotation = NormalizeAngle(m_Rotation) >= kTwoPi ? 0.0f : NormalizeAngle(m_Rotation);
    for (float* scale : {&m_ScaleX, &m_ScaleY}) {
        if (!std::isfinite(*scale))
            *scale = 1.0f;
        else if (*scale < 0.0f)
            *scale = 0.0f;
        else if (*scale > 3.0f)
            *scale = 3.0f;
    }
}

// ---------------------------------------------------------------------------------------------------------------

void CBrickBase::Update(CSprite* sprite, int argument) {
    // The sprite is stored again on every step, so m_pSprite follows whichever sprite runs this
    // behaviour; plug-ins are started exactly once, even on the brick layer's first pass.
    m_pSprite = sprite;
    if (!m_PlugInsStarted) {
        m_PlugIns.Start();
        m_PlugInsStarted = true;
    }
    // In the brick layer's first pre-run pass a brick only starts its plug-ins.
    if (IsBrickLayerFirstStep())
        return;

    CPlayfield* playfield = GetPlayfield();
    bool runPlugIns = true;
    if (playfield != nullptr) {
        // Plug-ins pause while the playfield reports a level state, unless a level builder drives
        // the brick or it is marked to run while halted; a finished level pauses them always.
        if (m_pLevelBuilder == nullptr && !m_RunsWhileHalted && playfield->GetLevelState())
            runPlugIns = false;
        if (playfield->m_LevelFinished)
            runPlugIns = false;
    }
    if (runPlugIns) {
        // The fast-forward budget is refilled before each step's plug-in update, so fast-forward
        // plug-ins can run at most kMaxInnerSteps inner steps per frame for this brick.
        m_FastForwardBudget = CBrickPlugInFastForward::kMaxInnerSteps;
        CPlugInUpdateInfo info;
        m_PlugIns.Update(&info);
        bool freeze = false;
        m_PlugIns.QueryFreezeBrick(&freeze);
        // A plug-in that freezes the brick may have replaced or deleted it: nothing here is touched again.
        if (freeze)
            return;
    }

    // Only runs when no plug-in froze the brick. A countdown of 2 reaches 1 on this step and 0 on
    // the next, which calls OnDelayExpired once; a countdown of 0 never fires.
    UpdateStyleAnimation();
    SlideWithFriction(m_Velocity, 0.7f);
    if (m_DelayCountdown > 0) {
        --m_DelayCountdown;
        if (m_DelayCountdown == 0)
            OnDelayExpired();
    }
    UpdateNext(sprite, argument);
}

// Kinds whose look comes from plug-ins report drawing only when the brick or its style sheet has
// at least one.
bool CBrickBase::HasDrawing(CSprite*) {
    if (m_PlugIns.GetCount() > 0)
        return true;
    CBrickStyleSheet* style = GetStyleSheet();
    return style != nullptr && style->GetPlugInCount() > 0;
}

// Without a local frame the brick draws through an offset proxy on the target, shifted by the
// sprite's origin; the optional keeps that proxy alive until drawing ends. The brick's own
// plug-ins draw first, then the style sheet's on top.
void CBrickBase::Draw(const CSpriteDrawContext& context) {
    std::optional<COffsetProxyFrame> offsetFrame;
    CFrameInterface* brickFrame = context.m_Local;
    if (brickFrame == nullptr)
        brickFrame = &offsetFrame.emplace(context.m_Target, context.m_Origin.x, context.m_Origin.y);
    CPlugInDrawContext plugInContext;
    plugInContext.m_pBrickFrame = brickFrame;
    plugInContext.m_pPlayFrame = context.m_Target;
    m_PlugIns.Draw(&plugInContext);
    CBrickStyleSheet* style = GetStyleSheet();
    if (style == nullptr)
        return;
    CBrickStyleSheetDrawContext styleContext;
    styleContext.m_pBrick = this;
    styleContext.m_pBrickFrame = brickFrame;
    styleContext.m_pPlayFrame = context.m_Target;
    for (int32_t i = 0; i < style->GetPlugInCount(); ++i)
        if (CBrickStyleSheetPlugIn* plugIn = style->GetPlugIn(i))
            plugIn->DrawOntoBrick(styleContext);
}

const CPolygon2D* CBrickBase::GetCollisionPolygon(CSprite*) {
    CBrickStyleSheet* style = GetStyleSheet();
    return style != nullptr ? &style->m_CollisionPoly : nullptr;
}

// Every brick of one style sheet shares its collision polygon, so the style index alone keys it.
bool CBrickBase::GetCollisionPolygonKey(CSprite*, int64_t& key) {
    key = m_StyleSheetIndex;
    return true;
}

// ---------------------------------------------------------------------------------------------------------------

void CBrickBase::CheckAcidImmunity(CAcidImmunityQuery*) {}

namespace {

// A plug-in may answer a message by sending others (a hit trigger whose script sends a hit to its own brick, a
// broadcast that makes every brick broadcast): such chains are cut at this depth, and after this many messages
// sent from inside the handling of the first.
constexpr int kMaxMessageDepth = 16;
// Depth and count are globals shared by all bricks, since chains cross from brick to brick.
constexpr long kMaxChainedMessages = 20000;
int g_MessageDepth = 0;
long g_ChainedMessages = 0;

} // namespace

// A message sent from outside any handling (depth 0) is always delivered and restarts the count;
// nested sends are dropped silently once 16 handlings are open or after 20000 nested sends, so a
// self-feeding chain ends instead of overflowing the stack.
void CBrickBase::SendMessageToPlugIns(CMessage* message) {
    if (g_MessageDepth == 0)
        g_ChainedMessages = 0;
    else if (g_MessageDepth >= kMaxMessageDepth || ++g_ChainedMessages > kMaxChainedMessages)
        return;
    ++g_MessageDepth;
    m_PlugIns.ReceiveMessage(message);
    --g_MessageDepth;
}

// When the editor shows only the selected movement, unselected bricks skip their plug-in overlays;
// plug-ins are attached first so they draw for this brick.
void CBrickBase::DrawPlugInsEditorOverlay(CBrickEditorDrawInfo* info) {
    const CBrickServices& services = GetBrickServices();
    if (services.m_OnlySelectedMovement != nullptr && services.m_OnlySelectedMovement() && !info->m_Selected)
        return;
    m_PlugIns.AttachToBrick(this);
    CBrickEditorDrawInfo* pointer = info;
    m_PlugIns.DrawEditorOverlay(&pointer);
}

// Grid polygons draw in green and collision polygons in red; a selected brick gets a white outline
// whose alpha follows the highlight fraction clamped to 1 (0.5 gives 128), or a box from 10 left
// of the position to 11 right when there is no usable polygon.
void CBrickBase::DrawEditorOverlay(CBrickEditorDrawInfo* info) {
    DrawPlugInsEditorOverlay(info);
    CFrameInterface* target = info->m_pTarget;
    CSprite* sprite = info->m_pBrickSprite != nullptr ? info->m_pBrickSprite : m_pSprite;
    if (target == nullptr || sprite == nullptr)
        return;
    const CBrickServices& services = GetBrickServices();
    if (services.m_ShowGridPolygons != nullptr && services.m_ShowGridPolygons()) {
        if (const CPolygon2D* grid = GetTransformedCollisionPolygon())
            grid->Draw(target, sprite->m_Position.x, sprite->m_Position.y, CColor(0, 128, 0, 255));
    }
    const CPolygon2D* collision = sprite->GetCollisionPolygon();
    if (services.m_ShowCollisionPolygons != nullptr && services.m_ShowCollisionPolygons() && collision != nullptr)
        collision->Draw(target, sprite->m_Position.x, sprite->m_Position.y, CColor(155, 0, 0, 255));
    if (info->m_Selected && info->m_HighlightFraction > 0.0f) {
        const float fraction = info->m_HighlightFraction > 1.0f ? 1.0f : info->m_HighlightFraction;
        const CColor highlight(255, 255, 255, static_cast<uint8_t>(std::lround(fraction * 255.0f)));
        if (collision != nullptr && collision->GetPointCount() > 1) {
            collision->Draw(target, sprite->m_Position.x, sprite->m_Position.y, highlight);
        } else {
            const int x = static_cast<int>(std::lround(sprite->m_Position.x));
            const int y = static_cast<int>(std::lround(sprite->m_Position.y));
            target->FrameRectCoords(x - 10, y - 10, x + 11, y + 11, highlight);
        }
    }
}

// m_Position is the cell corner, the centre less kCenterOffset, so the pivot is shifted by the
// same offset and the corner turns about it exactly as the centre turns about the pivot; a brick
// centred on the pivot only changes its own rotation, and keepOwnRotation moves it without turning
// it.
void CBrickBase::RotateAbout(float angle, const CFPoint& pivot, bool keepOwnRotation) {
    const CFPoint shifted(pivot.x - kCenterOffsetX, pivot.y - kCenterOffsetY);
    if (!keepOwnRotation)
        m_Rotation = WrapOnce(m_Rotation + angle);
    CFPoint offset(m_Position.x - shifted.x, m_Position.y - shifted.y);
    offset.Rotate(angle);
    m_Position = CFPoint(shifted.x + offset.x, shifted.y + offset.y);
    InvalidateTransformedPolygon();
}

// A negative scale is a mirror: it becomes positive with the rotation negated, so scale X -1 at
// rotation 0.5 becomes scale 1 at kTwoPi - 0.5, and mirroring on both axes negates twice. The
// position always scales about the pivot: factor 2 takes a centre 10 to the right of it to 20.
void CBrickBase::ScaleAbout(float factorX, float factorY, const CFPoint& pivot, bool keepOwnScale) {
    if (!keepOwnScale) {
        m_ScaleX *= factorX;
        m_ScaleY *= factorY;
    }
    if (m_ScaleX < 0.0f) {
        m_ScaleX = -m_ScaleX;
        m_Rotation = WrapOnce(-m_Rotation);
    }
    if (m_ScaleY < 0.0f) {
        m_ScaleY = -m_ScaleY;
        m_Rotation = WrapOnce(-m_Rotation);
    }
    const CFPoint shifted(pivot.x - kCenterOffsetX, pivot.y - kCenterOffsetY);
    m_Position =
        CFPoint(shifted.x + (m_Position.x - shifted.x) * factorX, shifted.y + (m_Position.y - shifted.y) * factorY);
    InvalidateTransformedPolygon();
}

CJString CBrickBase::GetObjectNoun() const {
    return CJString(GetBrickNoun());
}

// Both polygons belong to the style sheet, so every brick of that style gets the new shape; the
// grid copy is offset by 0.5 and only this brick's cached transformed polygon is dropped.
void CBrickBase::SetCollisionPolygon(const CPolygon2D& polygon) {
    CBrickStyleSheet* style = GetStyleSheet();
    if (style == nullptr)
        return;
    style->m_CollisionPoly = polygon;
    style->m_GridPolygon = polygon;
    style->m_GridPolygon.Offset(0.5f);
    InvalidateTransformedPolygon();
}

const CPolygon2D* CBrickBase::GetStyleCollisionPolygon() {
    CBrickStyleSheet* style = GetStyleSheet();
    return style != nullptr ? &style->m_GridPolygon : nullptr;
}

// Scales within 0.01 of 1 and rotations counted as unturned return the style's grid polygon
// directly. Otherwise points are scaled, with each scale clamped to [0.01, 3] so a zero scale
// keeps a shape, then rotated about the polygon origin. The result is cached without checking
// current values, so whatever changes rotation, scale or style must call
// InvalidateTransformedPolygon, as RotateAbout, ScaleAbout, SetStyleSheetIndex and AttachSprite
// do.
const CPolygon2D* CBrickBase::GetTransformedCollisionPolygon() {
    const CPolygon2D* grid = GetStyleCollisionPolygon();
    if (grid == nullptr)
        return nullptr;
    const bool rotated = m_Rotation >= kMinRotated && m_Rotation <= kMaxRotated;
    const bool scaled = m_ScaleX <= 0.99f || m_ScaleY <= 0.99f || m_ScaleX >= 1.01f || m_ScaleY >= 1.01f;
    if (!rotated && !scaled)
        return grid;
    if (m_pTransformedGridPolygon != nullptr)
        return m_pTransformedGridPolygon;
    const float scaleX = m_ScaleX < 0.01f ? 0.01f : (m_ScaleX > 3.0f ? 3.0f : m_ScaleX);
    const float scaleY = m_ScaleY < 0.01f ? 0.01f : (m_ScaleY > 3.0f ? 3.0f : m_ScaleY);
    CDynamicArray<CFPoint> points;
    points.Reserve(grid->GetPointCount());
    for (size_t i = 0; i < grid->GetPointCount(); ++i) {
        CFPoint point(grid->GetPoint(i).x * scaleX, grid->GetPoint(i).y * scaleY);
        point.Rotate(m_Rotation);
        points.Append(point);
    }
    auto* polygon = new CPolygon2D;
    polygon->SetPoints(points.GetData(), points.GetCount());
    m_pTransformedGridPolygon = polygon;
    return polygon;
}

void CBrickBase::InvalidateTransformedPolygon() {
    delete m_pTransformedGridPolygon;
    m_pTransformedGridPolygon = nullptr;
}

// The size of the transformed polygon's integer bounds, placed at the sprite position or, without
// a sprite, at the cell centre; zero without a polygon.
CFPoint CBrickBase::GetBoundingSize() {
    const CPolygon2D* polygon = GetTransformedCollisionPolygon();
    if (polygon == nullptr || polygon->GetPointCount() == 0)
        return CFPoint();
    const CFPoint at = m_pSprite != nullptr ? CFPoint(m_pSprite->m_Position) : GetCenter();
    const CIntRect bounds = polygon->GetBoundsAt(at);
    return CFPoint(static_cast<float>(bounds.Width()), static_cast<float>(bounds.Height()));
}

bool CBrickBase::IsImmuneTo(CObject*) {
    return false;
}

bool CBrickBase::LetsHitterPass(CHitterOfBricks*) {
    return false;
}

bool CBrickBase::CanBeDamagedFrom(const CFPoint&) {
    return true;
}

// Either pointer may be null to skip that axis.
void CBrickBase::GetScale(float* scaleX, float* scaleY) const {
    if (scaleX != nullptr)
        *scaleX = m_ScaleX;
    if (scaleY != nullptr)
        *scaleY = m_ScaleY;
}

void CBrickBase::SetScale(float scaleX, float scaleY) {
    m_ScaleX = scaleX;
    m_ScaleY = scaleY;
}

// ---------------------------------------------------------------------------------------------------------------

void CBrickBase::SetCenter(const CFPoint& center) {
    // The centre (100, 50) puts the cell corner at (66, 27).
    m_Position = CFPoint(center.x - kCenterOffsetX, center.y - kCenterOffsetY);
}

CFPoint CBrickBase::GetCenter() const {
    return CFPoint(m_Position.x + kCenterOffsetX, m_Position.y + kCenterOffsetY);
}

// A brick without a sprite counts as dead.
bool CBrickBase::IsDead() const {
    return m_pSprite == nullptr || m_pSprite->IsDead();
}

// Without a polygon the bounds shrink to the position, truncated toward zero.
CIntRect CBrickBase::GetSpriteBounds() const {
    if (m_pSprite == nullptr)
        return CIntRect();
    const CPolygon2D* polygon = m_pSprite->GetCollisionPolygon();
    if (polygon == nullptr || polygon->GetPointCount() == 0) {
        const int x = static_cast<int>(m_pSprite->m_Position.x);
        const int y = static_cast<int>(m_pSprite->m_Position.y);
        CIntRect point;
        point.Set(x, y, x, y);
        return point;
    }
    return polygon->GetBoundsAt(m_pSprite->m_Position);
}

// True when the bounds overlap the area at all: a brick whose right edge is at 5, left of
// kAreaLeft, is outside, but one straddling the edge is inside.
bool CBrickBase::IsInsidePlayArea() const {
    if (m_pSprite == nullptr)
        return false;
    const CIntRect bounds = GetSpriteBounds();
    return !(bounds.right < kAreaLeft || bounds.left > kAreaRight || bounds.bottom < kAreaTop ||
             bounds.top > kAreaBottom);
}

CBrickStyleSheet* CBrickBase::GetStyleSheet() const {
    return GetBrickStyleSheetArray().GetAtOrFatal(m_StyleSheetIndex);
}

bool CBrickBase::AcceptsStyleSheet(const CObject* object) const {
    return object != nullptr && object->IsKindOf(GetStyleSheetClassInfo());
}

// The class is checked before anything changes; on success the cached polygon is dropped, since
// the grid polygon comes from the style.
bool CBrickBase::SetStyleSheetIndex(int32_t index) {
    CBrickStyleSheet* style = GetBrickStyleSheetArray().GetAtOrFatal(index);
    if (!AcceptsStyleSheet(style))
        return false;
    m_StyleSheetIndex = index;
    NoteSpriteStateChange();
    InvalidateTransformedPolygon();
    return true;
}

// dynamic_cast still handles sprites derived from CLayeredSprite and yields null for other kinds;
// the null check must come first, because typeid of a dereferenced null pointer throws.
CLayeredSprite* CBrickBase::GetLayeredSprite() const {
    // Bricks stand on layered sprites, asked for theirs many times a step: that exact kind is told by its type alone,
    // without the search of a cast through the classes.
    if (m_pSprite != nullptr && typeid(*m_pSprite) == typeid(CLayeredSprite))
        return static_cast<CLayeredSprite*>(m_pSprite);
    return dynamic_cast<CLayeredSprite*>(m_pSprite);
}

// Index 0 and negative indexes give null, as do indexes at or past the list's end.
CSequence* CBrickBase::SequenceAt(int32_t index) {
    CSequenceList& list = GetSequenceList();
    return index > 0 && index < list.GetCount() ? list.GetAt(index) : nullptr;
}

// Each call adds another layer; the random start keeps neighbouring bricks from animating in step.
void CBrickBase::AddLoopingStyleLayer(int32_t sequence) {
    CLayeredSprite* sprite = GetLayeredSprite();
    if (sprite == nullptr)
        return;
    const int layer = sprite->AddLayer(SequenceAt(sequence));
    sprite->GetLayer(layer)->RandomizeAnimationPosition();
}

void CBrickBase::AdvanceLoopingStyleLayer() {
    CLayeredSprite* sprite = GetLayeredSprite();
    if (sprite != nullptr && sprite->GetLayerCount() > 0)
        sprite->GetLayer(0)->AdvanceLooping();
}

// (3, 4) becomes (0.6, 0.8).
CFPoint UnitVector(const CFPoint& vector) {
    const float length = std::sqrt(vector.x * vector.x + vector.y * vector.y);
    return length > 0.0f ? CFPoint(vector.x / length, vector.y / length) : CFPoint();
}

// 57.295776 is the multiplier from stored radians to shown degrees: a rotation of pi/2 shows as
// about 90.
const CFormula<float>& GetBrickDegreesFormula() {
    static const CMultipleFormula<float> s_Degrees(57.295776f);
    return s_Degrees;
}

// The existing first layer is reused, so the animation keeps its place while the sequence changes.
CSpriteLayer* CBrickBase::ShowStyleSequence(int32_t index) {
    CLayeredSprite* sprite = GetLayeredSprite();
    if (sprite == nullptr)
        return nullptr;
    if (sprite->GetLayerCount() == 0)
        return sprite->GetLayer(sprite->AddLayer(SequenceAt(index)));
    CSpriteLayer* layer = sprite->GetLayer(0);
    layer->SetSequence(SequenceAt(index));
    return layer;
}

// A sprite without layers first gets an empty one, so the sequence always lands on layer 0.
void CBrickBase::PlayStyleSequenceOnce(int32_t sequence) {
    CLayeredSprite* sprite = GetLayeredSprite();
    if (sprite == nullptr)
        return;
    if (sprite->GetLayerCount() == 0)
        sprite->AddLayer(nullptr);
    CSpriteLayer* layer = sprite->GetLayer(0);
    layer->SetSequence(SequenceAt(sequence));
    layer->SetAnimationPosition(0.0f);
}

// No sprite or no layer counts as finished (true); false while the one-shot sequence still plays.
bool CBrickBase::AdvanceOnceThenIdle(int32_t idle, bool randomStart) {
    CLayeredSprite* sprite = GetLayeredSprite();
    if (sprite == nullptr || sprite->GetLayerCount() == 0)
        return true;
    CSpriteLayer* layer = sprite->GetLayer(0);
    if (!layer->AdvanceOnce())
        return false;
    layer->SetSequence(SequenceAt(idle));
    if (randomStart)
        layer->RandomizeAnimationPosition();
    else
        layer->SetAnimationPosition(0.0f);
    return true;
}

// Nothing happens without propagation, without a pusher, or when a brick pushes itself; the record
// names this brick and its sprite as the destroyer.
void CBrickBase::DestroyPusher(CBrickBase* pusher, bool propagate) {
    if (!propagate || pusher == nullptr || pusher == this)
        return;
    CBrickHitterRecord record;
    record.m_pHitter = this;
    record.m_pHitterSprite = m_pSprite;
    pusher->Destroy(record);
}

// The sprite must be stored before ApplyStyleImage and the plug-in attachments, which find it
// through m_pSprite; motion and any pending delayed destruction are reset, and the sprite is
// placed at the cell centre.
void CBrickBase::AttachSprite(CSprite* sprite) {
    InvalidateTransformedPolygon();
    m_Velocity = CFPoint();
    m_Moving = false;
    m_DelayCountdown = 0;
    m_pSprite = sprite;
    sprite->m_Velocity = CFPoint();
    sprite->m_Acceleration = CFPoint();
    sprite->SetPosition(m_Position.x + kCenterOffsetX, m_Position.y + kCenterOffsetY);
    sprite->m_Tint = m_Tint;
    if (CLayeredSprite* layered = GetLayeredSprite()) {
        layered->m_ScaleX = m_ScaleX;
        layered->m_ScaleY = m_ScaleY;
        layered->m_Rotation = m_Rotation;
        layered->ClearPolygonCache();
    }
    sprite->AddAI(this);
    CBrickStyleSheet* style = GetStyleSheet();
    ApplyStyleImage();
    if (style != nullptr) {
        for (int32_t i = 0; i < style->GetPlugInCount(); ++i)
            if (CBrickStyleSheetPlugIn* plugIn = style->GetPlugIn(i))
                plugIn->AttachToBrick(this);
    }
    m_PlugIns.AttachToBrick(this);
}

// The kind's name, then a blank and a name per style-sheet plug-in, in the style's order; a
// missing style gives the kind's name alone.
CJString CBrickBase::GetDescription() const {
    CJString text = GetKindDisplayName();
    if (CBrickStyleSheet* style = GetStyleSheet()) {
        for (int32_t i = 0; i < style->GetPlugInCount(); ++i) {
            if (CBrickStyleSheetPlugIn* plugIn = style->GetPlugIn(i)) {
                text += " ";
                text += plugIn->GetDisplayName();
            }
        }
    }
    return text;
}

void CBrickBase::SetPlugIns(CBrickPlugIn* plugIn) {
    m_PlugIns.ReplacePlugIns(plugIn);
    m_PlugIns.AttachToBrick(this);
}

// The started flag comes along with the plug-ins, so Update does not start plug-ins a second time
// that already ran on the other brick.
void CBrickBase::CopyPlugInsFrom(CBrickBase* other) {
    if (other == nullptr || other == this)
        return;
    m_PlugIns.TakePlugInsFrom(&other->m_PlugIns);
    m_PlugInsStarted = other->m_PlugInsStarted;
    m_PlugIns.AttachToBrick(this);
}

// The first plug-in in list order of the class or any subclass, or null.
CBrickPlugIn* CBrickBase::FindPlugInOfClass(const CClassInfo* classInfo) {
    for (int32_t i = 0; i < m_PlugIns.GetCount(); ++i) {
        CBrickPlugIn* plugIn = m_PlugIns.GetAt(i);
        if (plugIn != nullptr && plugIn->IsKindOf(classInfo))
            return plugIn;
    }
    return nullptr;
}

// A null expression evaluates to 0.
float CBrickBase::EvaluateExpression(CExpression* expression) {
    if (expression == nullptr)
        return 0.0f;
    CExpressionContext context(this);
    return CExpression::EvaluateFloat(expression, &context);
}

// Order matters: corner x and y, style-sheet name in narrow form, scale X, scale Y, rotation, then
// tint. An index outside the list hashes the first sheet's name, and an empty list adds no name at
// all.
uint32_t CBrickBase::AddToChecksum(uint32_t crc, bool skipTint) const {
    crc = AddFloat(crc, m_Position.x);
    crc = AddFloat(crc, m_Position.y);
    CBrickStyleSheetArray& list = GetBrickStyleSheetArray();
    if (list.GetCount() > 0) {
        const int index = m_StyleSheetIndex >= 0 && m_StyleSheetIndex < list.GetCount() ? m_StyleSheetIndex : 0;
        CJString name = list.GetItemNameString(index);
        name.MakeNarrow();
        crc = AddBytes(crc, name.GetText(), name.GetLength());
    }
    crc = AddFloat(crc, m_ScaleX);
    crc = AddFloat(crc, m_ScaleY);
    crc = AddFloat(crc, m_Rotation);
    if (!skipTint) {
        // Tint bytes go in blue, green, red, alpha order.
        const uint8_t tint[4] = {m_Tint.m_Blue, m_Tint.m_Green, m_Tint.m_Red, m_Tint.m_Alpha};
        crc = AddBytes(crc, tint, sizeof tint);
    }
    return crc;
}

// ---------------------------------------------------------------------------------------------------------------

void DrawVectorArrow(CFrameInterface* frame, const CFPoint& start, const CFPoint& vector, const CColor& colour) {
    // The two head strokes are the offsets (-5, 5) and (-5, -5) turned to the vector's angle, so
    // they point back from the tip at 45 degrees on either side.
    const CFPoint tip(start.x + vector.x, start.y + vector.y);
    frame->DrawLineF(start.x, start.y, tip.x, tip.y, colour, 1.0f);
    const float angle = vector.GetAngle();
    CFPoint head1(-5.0f, 5.0f);
    CFPoint head2(-5.0f, -5.0f);
    head1.Rotate(angle);
    head2.Rotate(angle);
    frame->DrawLineF(tip.x, tip.y, tip.x + head1.x, tip.y + head1.y, colour, 1.0f);
    frame->DrawLineF(tip.x, tip.y, tip.x + head2.x, tip.y + head2.y, colour, 1.0f);
}

// Only the sprite's m_AI is checked; a brick behaviour held anywhere else on the sprite is not
// found.
CBrickBase* GetBrickOfSprite(CSprite* sprite) {
    if (sprite == nullptr || sprite->m_AI == nullptr || !sprite->m_AI->IsKindOf(CBrickBase::SGetClassInfo()))
        return nullptr;
    return static_cast<CBrickBase*>(sprite->m_AI);
}
