// The path polygon's points, its straight and curved evaluation, its editor drawing and its style sheet.
#include "game/bricks/BrickPathPolygon.h"

#include "engine/app/GameBase.h"
#include "engine/files/Localization.h"
#include "engine/frames/Frame.h"
#include "engine/frames/SequenceList.h"
#include "engine/frames/StandAloneFrame.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/ListProperty.h"
#include "engine/object/MathTables.h"
#include "engine/object/NumericProperties.h"
#include "game/bricks/BrickServices.h"
#include "game/play/LayeredSprite.h"
#include "game/play/Playfield.h"

#include <cmath>

namespace {

// The most dots a curved path is drawn with; a path on the screen is a few thousand pixels long.
constexpr int kMaxCurvedPathDots = 1 << 16;

const CLocalizedString g_PathPolygonName("Path Polygon", "The name of the level object that carries a path");
const CLocalizedString g_PathNoun("Path", "What a path polygon is called in the level editor");

// The polygon is hidden from the property list. The curved flag is kept only when true, so a
// straight path stores nothing for it.
void RegisterPathPolygon() {
    CClassInfo* info = CBrickPathPolygon::SGetClassInfo();
    static const CPolygon2D empty;
    auto* polygon =
        new CPolygon2DProperty("m_Polygon", PROPERTY_MEMBER(CBrickPathPolygon, m_Polygon), kPropertyHidden, &empty);
    info->AddProperty(polygon);
    auto* curved = new CBoolProperty("Curved Path", PROPERTY_MEMBER(CBrickPathPolygon, m_CurvedPath), kPropertyNormal,
                                     false, nullptr);
    curved->SetOldName("Experimental Curved Path");
    curved->SetWriteEvenWhenDefault(false);
    curved->SetSkipWhenDefault(true);
    info->AddProperty(curved);
}

void RegisterStyleSheetPathPolygon() {
    CBrickStyleSheetPathPolygon::SGetClassInfo()->AddProperty(new CListProperty(
        "Primary Sequence", PROPERTY_MEMBER(CBrickStyleSheetPathPolygon, m_PrimarySequence), &GetSequenceList()));
}

// Polygon points are relative to the sprite; adding the sprite position turns them into playfield
// positions.
CFPoint Plus(const CFPoint& a, const CFPoint& b) {
    return CFPoint(a.x + b.x, a.y + b.y);
}

} // namespace

IMPLEMENT_CLASS_INFO(CBrickPathPolygon, CBrickBase::SGetClassInfo(), 0.0f, false, RegisterPathPolygon);
IMPLEMENT_CLASS_INFO(CBrickStyleSheetPathPolygon, CBrickStyleSheet::SGetClassInfo(), 0.0f, false,
                     RegisterStyleSheetPathPolygon);

CBrickPathPolygon::CBrickPathPolygon() {
    ConstructPropertyMembers(SGetClassInfo());
    SetDefaults();
}

CBrickPathPolygon::~CBrickPathPolygon() {
    DestroyPropertyMembers(SGetClassInfo());
}

// Whenever the polygon is asked for, the sprite's collidable flag is cleared, so the path is
// handed out without the sprite being flagged for collision.
const CPolygon2D* CBrickPathPolygon::GetCollisionPolygon(CSprite* sprite) {
    if (sprite != nullptr)
        sprite->m_Flags &= ~static_cast<uint32_t>(kSpriteCollidable);
    return &m_Polygon;
}

void CBrickPathPolygon::CheckAcidImmunity(CAcidImmunityQuery* query) {
    query->m_Immune = true;
}

CJString CBrickPathPolygon::GetKindDisplayName() const {
    return g_PathPolygonName;
}

CJString CBrickPathPolygon::GetObjectNoun() const {
    return g_PathNoun;
}

void CBrickPathPolygon::SetCollisionPolygon(const CPolygon2D& polygon) {
    m_Polygon = polygon;
}

const CPolygon2D* CBrickPathPolygon::GetStyleCollisionPolygon() {
    return &m_Polygon;
}

CClassInfo* CBrickPathPolygon::GetStyleSheetClassInfo() const {
    return CBrickStyleSheetPathPolygon::SGetClassInfo();
}

// The looping primary sequence is added only while the level editor is open or the playfield shows
// editor bricks, so in normal play the path has no picture. The collidable flag is cleared again
// after the style is applied.
void CBrickPathPolygon::ApplyStyleImage() {
    CPlayfield* playfield = GetPlayfield();
    const bool showObjects = IsLevelEditorOpen() || (playfield != nullptr && playfield->m_ShowEditorBricks);
    if (showObjects) {
        if (auto* style = dynamic_cast<CBrickStyleSheetPathPolygon*>(GetStyleSheet()))
            AddLoopingStyleLayer(style->m_PrimarySequence);
    }
    if (m_pSprite != nullptr)
        m_pSprite->m_Flags &= ~static_cast<uint32_t>(kSpriteCollidable);
}

CFPoint CBrickPathPolygon::GetSpritePosition() const {
    if (m_pSprite != nullptr)
        return m_pSprite->m_Position;
    return GetCenter();
}

// This is one fewer than the point count, one fewer again for an open path, and never below zero.
// For example, 5 points give 4 segments, or 3 when open, and 1 point gives 0.
int CBrickPathPolygon::GetSegmentCount(bool open) const {
    const int count = static_cast<int>(m_Polygon.GetPointCount()) - 1 - (open ? 1 : 0);
    return count > 0 ? count : 0;
}

// Blends four neighbouring points p0..p3 with the uniform cubic B-spline weights. These weights
// always sum to 6, hence the division. At u = 0 the result is (p0 + 4·p1 + p2)/6, and at u = 1 it
// is (p1 + 4·p2 + p3)/6, the next segment's start. The curve therefore joins up but only passes
// near the points. Indices wrap: i = 0 takes p0 from segments - 1, and the last segment takes p2
// from point 0.
CFPoint CBrickPathPolygon::CurvePoint(int i, float u, int segments) const {
    const int n = static_cast<int>(m_Polygon.GetPointCount());
    const CFPoint& p0 = m_Polygon.GetPoint(static_cast<size_t>(i == 0 ? segments - 1 : i - 1));
    const CFPoint& p1 = m_Polygon.GetPoint(static_cast<size_t>(i));
    const int next = i == segments - 1 ? 0 : i + 1;
    const CFPoint& p2 = m_Polygon.GetPoint(static_cast<size_t>(next));
    const CFPoint& p3 = m_Polygon.GetPoint(static_cast<size_t>((next + 1) % n));
    const float v = 1.0f - u;
    const float b0 = v * v * v;
    const float b1 = 3.0f * u * u * u - 6.0f * u * u + 4.0f;
    const float b2 = -3.0f * u * u * u + 3.0f * u * u + 3.0f * u + 1.0f;
    const float b3 = u * u * u;
    return CFPoint((b0 * p0.x + b1 * p1.x + b2 * p2.x + b3 * p3.x) / 6.0f,
                   (b0 * p0.y + b1 * p1.y + b2 * p2.y + b3 * p3.y) / 6.0f);
}

// t is a fraction of the path's length. A negative totalLength means measure the polygon now;
// DrawPath passes it in so it is not measured again for every dot. The loop walks the edges,
// subtracting each length until the distance falls within one. For example, with edges of 10 and
// 30 and t = 0.5, d = 20, then 10 into edge 1, which is u = 1/3 when curved. Past the end gives
// the last point, and no points gives the sprite position.
void CBrickPathPolygon::GetPointAtLengthFraction(float t, bool open, CFPoint& out, float totalLength) const {
    const int n = static_cast<int>(m_Polygon.GetPointCount());
    const CFPoint position = GetSpritePosition();
    if (n == 0) {
        out = position;
        return;
    }
    const int segments = GetSegmentCount(open);
    if (totalLength < 0.0f)
        totalLength = segments > 0 ? m_Polygon.GetLength(segments) : 0.0f;
    float d = t * totalLength;
    // One edge for each pair of neighbouring points.
    const CPolygonEdge* edges = m_Polygon.GetEdgeData();
    for (int i = 0; i < n - 1; ++i) {
        const float length = edges[i].m_Length;
        if (d <= length) {
            CFPoint local;
            if (m_CurvedPath && n >= 4 && segments > 0)
                local = CurvePoint(i, length > 0.0f ? d / length : 0.0f, segments);
            else
                local = m_Polygon.PointAlongSegment(i, d);
            out = Plus(local, position);
            return;
        }
        d -= length;
    }
    out = Plus(m_Polygon.GetPoint(static_cast<size_t>(n - 1)), position);
}

// Unlike the length version, every segment gets an equal share of t whatever its length. For
// example, 3 segments and t = 0.5 give c = 1.5. Edge 0 is passed, and the point lands halfway
// along edge 1, at c times that edge's length when straight.
void CBrickPathPolygon::GetPointAtSegmentFraction(float t, bool open, CFPoint& out) const {
    const int n = static_cast<int>(m_Polygon.GetPointCount());
    const CFPoint position = GetSpritePosition();
    if (n == 0) {
        out = position;
        return;
    }
    const int segments = GetSegmentCount(open);
    float c = t * static_cast<float>(segments);
    for (int i = 0; i < n - 1; ++i) {
        if (c <= 1.0f) {
            CFPoint local;
            if (m_CurvedPath && n >= 4 && segments > 0)
                local = CurvePoint(i, c, segments);
            else
                local = m_Polygon.PointAlongSegment(i, c * m_Polygon.GetSegmentLength(i));
            out = Plus(local, position);
            return;
        }
        c -= 1.0f;
    }
    out = Plus(m_Polygon.GetPoint(static_cast<size_t>(n - 1)), position);
}

// Nothing is drawn with fewer than two points. A curved path is drawn as single pixels and never
// gets point numbers. A straight path uses the polygon's own line drawing, with numbers when
// asked.
void CBrickPathPolygon::DrawPath(CFrameInterface* frame, bool open, const CColor& colour, bool pointNumbers) const {
    if (frame == nullptr || m_Polygon.GetPointCount() < 2)
        return;
    const CFPoint position = GetSpritePosition();
    const int segments = GetSegmentCount(open);
    if (m_CurvedPath) {
        const float length = segments > 0 ? m_Polygon.GetLength(segments) : 0.0f;
        // Written as a negated comparison, so a NaN length also returns.
        if (!(length > 0.0f))
            return;
        // A dot per pixel of path, counted in whole steps: a float fraction stops growing on a very long path, and
        // a path far longer than any screen would take minutes of dots.
        const int steps =
            length < static_cast<float>(kMaxCurvedPathDots) ? static_cast<int>(length) : kMaxCurvedPathDots;
        for (int step = 0; step <= steps; ++step) {
            const float s = steps > 0 ? static_cast<float>(step) / static_cast<float>(steps) : 0.0f;
            CFPoint point;
            GetPointAtLengthFraction(s, open, point, length);
            frame->SetPixel(static_cast<int>(std::lround(point.x)), static_cast<int>(std::lround(point.y)), colour);
        }
        return;
    }
    m_Polygon.Draw(frame, position.x, position.y, colour, open ? 1 : 0);
    if (pointNumbers)
        if (CGameBase* game = GetGameBase())
            m_Polygon.DrawPointNumbers(frame, position.x, position.y, game->GetReadoutFont(), open ? 1 : 0);
}

// Plug-in overlays are drawn first, even when nothing else is. An unselected path is drawn in grey
// only when the show-paths callback exists and returns true. A selected one gets a white square,
// whose alpha follows the highlight fraction capped at 1 (0.5 gives 128), and then a light cyan
// path with point numbers.
void CBrickPathPolygon::DrawEditorOverlay(CBrickEditorDrawInfo* info) {
    DrawPlugInsEditorOverlay(info);
    if (info == nullptr || info->m_pTarget == nullptr || m_pSprite == nullptr)
        return;
    if (!info->m_Selected) {
        const CBrickServices& services = GetBrickServices();
        if (services.m_ShowPathPolygons != nullptr && services.m_ShowPathPolygons())
            DrawPath(info->m_pTarget, false, CColor(196, 196, 196, 255), false);
        return;
    }
    if (info->m_HighlightFraction > 0.0f) {
        const float fraction = info->m_HighlightFraction > 1.0f ? 1.0f : info->m_HighlightFraction;
        const CColor white(255, 255, 255, static_cast<uint8_t>(std::lround(fraction * 255.0f)));
        const float x = std::round(m_pSprite->m_Position.x);
        const float y = std::round(m_pSprite->m_Position.y);
        // The square spans x - 10 to x + 11 and y - 10 to y + 11 around the rounded sprite
        // position.
        info->m_pTarget->DrawLineF(x - 10.0f, y - 10.0f, x + 11.0f, y - 10.0f, white, 1.0f);
        info->m_pTarget->DrawLineF(x + 11.0f, y - 10.0f, x + 11.0f, y + 11.0f, white, 1.0f);
        info->m_pTarget->DrawLineF(x + 11.0f, y + 11.0f, x - 10.0f, y + 11.0f, white, 1.0f);
        info->m_pTarget->DrawLineF(x - 10.0f, y + 11.0f, x - 10.0f, y - 10.0f, white, 1.0f);
    }
    DrawPath(info->m_pTarget, false, CColor(200, 255, 255, 255), true);
}

// Points are stored relative to m_Position, which the base call changes. Each point is made
// absolute with the old position and taken relative to the pivot less the centre offsets. It is
// then rotated and stored relative to the new position. The last argument is ignored, and the base
// is always told true.
void CBrickPathPolygon::RotateAbout(float angle, const CFPoint& pivot, bool) {
    const CFPoint old = m_Position;
    CBrickBase::RotateAbout(angle, pivot, true);
    const CFPoint shifted(pivot.x - kCenterOffsetX, pivot.y - kCenterOffsetY);
    for (size_t i = 0; i < m_Polygon.GetPointCount(); ++i) {
        const CFPoint& p = m_Polygon.GetPoint(i);
        CFPoint q(p.x + old.x - shifted.x, p.y + old.y - shifted.y);
        q.Rotate(angle);
        m_Polygon.MovePoint(static_cast<int>(i), q.x + shifted.x - m_Position.x, q.y + shifted.y - m_Position.y);
    }
}

// The same rebasing as RotateAbout, with each axis scaled by its own factor and no rotation.
void CBrickPathPolygon::ScaleAbout(float factorX, float factorY, const CFPoint& pivot, bool) {
    const CFPoint old = m_Position;
    CBrickBase::ScaleAbout(factorX, factorY, pivot, true);
    const CFPoint shifted(pivot.x - kCenterOffsetX, pivot.y - kCenterOffsetY);
    for (size_t i = 0; i < m_Polygon.GetPointCount(); ++i) {
        const CFPoint& p = m_Polygon.GetPoint(i);
        const CFPoint q((p.x + old.x - shifted.x) * factorX, (p.y + old.y - shifted.y) * factorY);
        m_Polygon.MovePoint(static_cast<int>(i), q.x + shifted.x - m_Position.x, q.y + shifted.y - m_Position.y);
    }
}

// ---------------------------------------------------------------------------------------------------------------

CBrickStyleSheetPathPolygon::CBrickStyleSheetPathPolygon() {
    ConstructPropertyMembers(SGetClassInfo());
    SetDefaults();
}

CBrickStyleSheetPathPolygon::~CBrickStyleSheetPathPolygon() {
    DestroyPropertyMembers(SGetClassInfo());
}

CClassInfo* CBrickStyleSheetPathPolygon::GetBrickClassInfo() const {
    return CBrickPathPolygon::SGetClassInfo();
}

// The collision and grid polygons of the base sheet are emptied; the path's shape comes only from
// the brick's own m_Polygon.
void CBrickStyleSheetPathPolygon::SetDefaults() {
    CBrickStyleSheet::SetDefaults();
    m_CollisionPoly.Clear();
    m_GridPolygon.Clear();
}
