// The polygon's editing, its cached edges, the queries and swept contact tests of the play, the "POLY2D" block
// and the text form, and the polygon property.
#include "engine/shapes/Polygon2D.h"

#include "engine/files/File.h"
#include "engine/files/ObjectStream.h"
#include "engine/frames/Color.h"
#include "engine/frames/Frame.h"
#include "engine/object/CharArray.h"
#include "engine/object/MathTables.h"
#include "engine/object/PerformanceMonitor.h"
#include "engine/shapes/Font.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The first seven bytes of a binary block: six letters and a zero. Byte 7 is the version and bytes
// 8 to 11 the point count.
constexpr char kBinaryTag[7] = {'P', 'O', 'L', 'Y', '2', 'D', 0};

// Halves away from zero, as lround does, without its cost in the swept bounds test of every sprite pair.
// Coordinates from a broken file saturate at 2^30, far inside the 32-bit range so that bounds arithmetic on
// them cannot overflow; a coordinate that is no number gives 0.
int32_t RoundNearest(float value) {
    constexpr double kLimit = 1073741824.0;
    double v = value;
    // The negated test also catches NaN, which fails every comparison.
    if (!(v > -kLimit && v < kLimit)) {
        return std::isnan(v) ? 0 : static_cast<int32_t>(v > 0 ? kLimit : -kLimit);
    }
    // Example: 2.5 gives 3, -2.5 gives -3, and -2.4 gives -(2.9 truncated) = -2.
    return v >= 0.0 ? static_cast<int32_t>(v + 0.5) : -static_cast<int32_t>(-v + 0.5);
}

float Dot(const CFPoint& a, const CFPoint& b) {
    return a.x * b.x + a.y * b.y;
}

CFPoint Add(const CFPoint& a, const CFPoint& b) {
    return CFPoint(a.x + b.x, a.y + b.y);
}

CFPoint Sub(const CFPoint& a, const CFPoint& b) {
    return CFPoint(a.x - b.x, a.y - b.y);
}

CFPoint Scale(const CFPoint& a, float factor) {
    return CFPoint(a.x * factor, a.y * factor);
}

bool SamePoint(const CFPoint& a, const CFPoint& b) {
    return a.x == b.x && a.y == b.y;
}

// Makes the vector unit length and gives its former length; a zero vector becomes (1, y).
float NormalizeOrX(CFPoint& v) {
    float length = std::sqrt(v.x * v.x + v.y * v.y);
    if (length > 0.0f) {
        v.x /= length;
        v.y /= length;
    } else {
        v.x = 1.0f;
    }
    return length;
}

// Each monitor is a function-local static, made on first use and shared by every call that opens a
// span on it.
CPerformanceMonitor& GetCollideMonitor() {
    static CPerformanceMonitor monitor("Polygon2D_Collide");
    return monitor;
}

CPerformanceMonitor& GetCollideLineMonitor() {
    static CPerformanceMonitor monitor("Polygon2D_CollideLine");
    return monitor;
}

// Reads "x, y" as "%f, %f" does; false when fewer than two numbers are there.
bool ScanPair(const char* text, float& x, float& y) {
    float values[2];
    if (ScanFloatPairText(text, values) < 2)
        return false;
    x = values[0];
    y = values[1];
    return true;
}

void AppendFloat(std::string& out, float value) {
    char buffer[32];
    FormatGeneralFloat(buffer, sizeof buffer, value);
    out += buffer;
}

} // namespace

// ---- movement and contact records ----

bool CMovementSegment::Normalize() {
    // A zero delta gives a zero direction and false, so callers can tell that nothing moves.
    m_Length = std::sqrt(m_Delta.x * m_Delta.x + m_Delta.y * m_Delta.y);
    if (m_Length > 0.0f) {
        m_Direction = CFPoint(m_Delta.x / m_Length, m_Delta.y / m_Length);
        return true;
    }
    m_Direction = CFPoint();
    return false;
}

bool CMovementSegment::SetFromPoints(const CFPoint& from, const CFPoint& to) {
    m_Delta = Sub(to, from);
    return Normalize();
}

bool CMovementSegment::SetFromVector(const CFPoint& delta) {
    m_Delta = delta;
    return Normalize();
}

void CMovementSegment::SetResponse(const CFPoint& velocity, float restitution, float threshold, float friction,
                                   float minimum) {
    m_Velocity = velocity;
    m_Restitution = restitution;
    m_Threshold = threshold;
    m_Friction = friction;
    m_MinimumSpeed = minimum;
}

// Turns a contact found from the other polygon's side (Collide's backwards sweep) into one seen
// from this side. Push and normal reverse, and the point moves by the reversed push and the
// reversed normal.
void CPolygonContact::Flip() {
    m_Push = Scale(m_Push, -1.0f);
    m_Normal = Scale(m_Normal, -1.0f);
    m_Point = Add(Add(m_Point, m_Push), m_Normal);
}

// ---- free geometric helpers ----

bool CircleTouchesSegment(const CFPoint& start, float length, const CFPoint& direction, const CFPoint& centre,
                          float radius, CFPoint* normal, float* distance, float* along) {
    // direction must be unit length. e is the centre's projection along the segment, and dd - e*e
    // is its squared distance from the segment's line.
    CFPoint d = Sub(centre, start);
    float e = Dot(direction, d);
    float dd = Dot(d, d);
    // This rejects centres beyond either end by more than the radius, or at least the radius away
    // from the line.
    if (!(-radius < e && e < length + radius && dd - e * e < radius * radius))
        return false;
    CFPoint n;
    float dist = 0.0f;
    float at = 0.0f;
    // The projection falls on the segment. Example: start (0,0), direction (1,0), length 10,
    // centre (4,3), radius 5 give e = 4, nearest point (4,0), normal (0,1), distance 3 and along
    // 4.
    if (e >= 0.0f && e < length) {
        float scaled = length * (e / length);
        CFPoint nearest = Add(start, Scale(direction, scaled));
        at = scaled;
        if (dd - e * e > 0.0001f) {
            n = Sub(centre, nearest);
            dist = NormalizeOrX(n);
        } else {
            // A centre on the line itself has no direction to it, so the segment's side normal is
            // used and the distance stays 0.
            n = CFPoint(direction.y, -direction.x);
        }
    } else if (dd < radius * radius) {
        n = d;
        dist = NormalizeOrX(n);
    } else {
        CFPoint f = Sub(centre, Add(start, Scale(direction, length)));
        if (!(Dot(f, f) < radius * radius))
            return false;
        n = f;
        dist = NormalizeOrX(n);
        at = length;
    }
    // The normal is only written when the distance is asked for too.
    if (distance) {
        *distance = dist;
        if (normal)
            *normal = n;
    }
    if (along)
        *along = at;
    return true;
}

bool CircleNearSegment(const CFPoint& start, float length, const CFPoint& direction, const CFPoint& centre,
                       float radius) {
    return CircleTouchesSegment(start, length, direction, centre, radius, nullptr, nullptr, nullptr);
}

float TimeToTouchPoint(const CFPoint& direction, const CFPoint& point, const CFPoint& centre, float radius) {
    CFPoint d = Sub(centre, point);
    // The terms come from |d + t·direction|² = radius², t being the travel along direction. The
    // smaller root is where the circle first reaches the point, and no root gives 0.
    float coefficients[2] = {Dot(d, d) - radius * radius, 2.0f * Dot(direction, d)};
    float roots[2];
    if (SolveQuadratic(coefficients, roots) == 0)
        return 0.0f;
    return roots[0] < roots[1] ? roots[0] : roots[1];
}

// time is in and out: the best fraction of the move found so far, only ever lowered here. A
// negative time marks an overlap that is already there at the start.
bool SweepCircleAgainstSegment(const CFPoint& start, const CFPoint& direction, const CMovementSegment& motion,
                               const CFPoint& centre, float radius, const CFPoint& end, const CFPoint& segmentNormal,
                               float length, float& time, CFPoint& push, CFPoint& contactNormal) {
    // A cheap rejection: if the segment is not within the move's length plus the radius, nothing
    // on this move can reach it.
    if (!CircleNearSegment(start, length, direction, centre, motion.m_Length + radius + 0.1f))
        return false;

    CFPoint startNormal;
    float startDistance = 0.0f;
    if (CircleTouchesSegment(start, length, direction, centre, radius + 0.1f, &startNormal, &startDistance, nullptr)) {
        if (startDistance > radius)
            startDistance = radius;
        // Already touching: the depth is at most 0 because the distance is capped at the radius.
        // Example: distance 0.6 and radius 1 give a time of -0.4. It is only taken when the motion
        // heads into the segment.
        float depth = startDistance - radius;
        if (time > depth && Dot(motion.m_Direction, startNormal) < 0.0f) {
            time = depth;
            push = CFPoint();
            contactNormal = startNormal;
            return true;
        }
    }

    if (time > 0.0f) {
        // The segment is moved out by the radius along its normal, so the centre's path crossing
        // it gives w, the fraction of the move at which the circle's rim meets the segment.
        CFPoint offset = Scale(segmentNormal, radius);
        float w = 0.0f;
        if (SegmentIntersectionParameter(centre, Add(centre, motion.m_Delta), Add(start, offset), Add(end, offset),
                                         &w) == 1 &&
            time > w) {
            time = w;
            push = Scale(motion.m_Delta, w);
            contactNormal = segmentNormal;
            return true;
        }
    }

    // The circle may still meet an end point. The start point is tried first, and the end point
    // only when the start is out of reach.
    const CFPoint* point = nullptr;
    if (CircleNearSegment(centre, motion.m_Length, motion.m_Direction, start, radius))
        point = &start;
    else if (CircleNearSegment(centre, motion.m_Length, motion.m_Direction, end, radius))
        point = &end;
    else
        return false;
    float x = TimeToTouchPoint(motion.m_Direction, *point, centre, radius);
    if (!(x > 0.0f))
        return false;
    // The travel to contact is turned into a fraction of the move, comparable with time.
    float f = x / motion.m_Length;
    if (f < 0.0f)
        f = 0.0f;
    if (!(f < time))
        return false;
    time = f;
    push = Scale(motion.m_Delta, f);
    // The contact normal runs from the end point to the centre's place at contact.
    contactNormal = Sub(Add(centre, push), *point);
    NormalizeOrX(contactNormal);
    return true;
}

// ---- building and editing ----

CPolygon2D::~CPolygon2D() {
    m_Points.FreeStorage();
    m_Edges.FreeStorage();
}

// Clear also drops every flag, including the turn flags that RebuildEdges sets.
void CPolygon2D::Clear() {
    m_Points.RemoveAll();
    m_Edges.RemoveAll();
    m_Bounds = CIntRect();
    m_Flags = 0;
    m_Centre = CFPoint();
}

void CPolygon2D::PointsChanged() {
    // The edge cache is emptied so that it never describes the old points.
    m_Edges.RemoveAll();
    size_t count = m_Points.GetCount();
    if (count > 0) {
        // The bounds are the floor of the smallest and the ceiling of the largest coordinates.
        // Example: (0.2, 1.7) and (3.5, 2) give left 0, top 1, right 4, bottom 2.
        float left = 9999999.0f;
        float top = 9999999.0f;
        float right = -9999999.0f;
        float bottom = -9999999.0f;
        for (const CFPoint& p : m_Points) {
            left = std::fmin(left, std::floor(p.x));
            top = std::fmin(top, std::floor(p.y));
            right = std::fmax(right, std::ceil(p.x));
            bottom = std::fmax(bottom, std::ceil(p.y));
        }
        m_Bounds.Set(RoundNearest(left), RoundNearest(top), RoundNearest(right), RoundNearest(bottom));
        // A flat outline still gets a rectangle one unit across. Example: all x equal to 2 gives
        // left 2 and right 3.
        if (m_Bounds.right == m_Bounds.left)
            m_Bounds.right = m_Bounds.left + 1;
        if (m_Bounds.bottom == m_Bounds.top)
            m_Bounds.bottom = m_Bounds.top + 1;
    }
    size_t vertices = GetVertexCount();
    m_Centre = CFPoint();
    // The centre is the mean of the vertices, so the repeated closing point is counted once.
    if (vertices > 0) {
        for (size_t i = 0; i < vertices; ++i)
            m_Centre = Add(m_Centre, m_Points[i]);
        m_Centre = Scale(m_Centre, 1.0f / static_cast<float>(vertices));
        // Only x is snapped to 0 when it lies within 0.05 of it; y is not.
        if (m_Centre.x > -0.05f && m_Centre.x < 0.05f)
            m_Centre.x = 0.0f;
    }
}

void CPolygon2D::SetPoint(float x, float y, int index) {
    size_t count = m_Points.GetCount();
    CFPoint point(x, y);
    // An index below 0 or past the end appends; otherwise the point goes in after that index.
    // Example: A,B,C with index 0 gives A,P,B,C.
    bool append = index < 0 || static_cast<size_t>(index) >= count;
    if (count > 0) {
        const CFPoint& previous = append ? m_Points[count - 1] : m_Points[static_cast<size_t>(index)];
        // A point equal to the one it would follow (the last point when appending) is dropped.
        if (SamePoint(previous, point))
            return;
    }
    if (append)
        m_Points.Append(point);
    else
        m_Points.InsertAt(static_cast<size_t>(index) + 1, point);
    PointsChanged();
}

void CPolygon2D::Close() {
    if (m_Points.GetCount() > 0) {
        CFPoint first = m_Points[0];
        // Because an equal point is dropped, closing an outline that is already closed adds
        // nothing, and neither does closing a single point.
        SetPoint(first.x, first.y, -1);
    }
}

// Unlike SetPoint, this keeps repeated neighbouring points.
void CPolygon2D::SetPoints(const CFPoint* points, size_t count) {
    m_Points.RemoveAll();
    m_Points.Reserve(count);
    for (size_t i = 0; i < count; ++i)
        m_Points.Append(points[i]);
    PointsChanged();
}

void CPolygon2D::CopyFrom(const CPolygon2D& other) {
    // A self-copy would empty its own points before reading them.
    if (this == &other)
        return;
    // Bounds, flags and centre are taken as they stand rather than worked out again; only the
    // edges are left to be rebuilt.
    m_Bounds = other.m_Bounds;
    m_Flags = other.m_Flags;
    m_Centre = other.m_Centre;
    m_Points.RemoveAll();
    m_Points.Reserve(other.m_Points.GetCount());
    for (const CFPoint& p : other.m_Points)
        m_Points.Append(p);
    m_Edges.RemoveAll();
}

void CPolygon2D::MovePoint(int index, float x, float y) {
    size_t count = m_Points.GetCount();
    if (index < 0 || static_cast<size_t>(index) >= count)
        return;
    // Closedness is read before the move. Moving the first or the last point of a closed outline
    // moves its twin too, so it stays closed.
    bool closed = IsClosed();
    m_Points[static_cast<size_t>(index)] = CFPoint(x, y);
    if (closed) {
        if (index == 0)
            m_Points[count - 1] = CFPoint(x, y);
        else if (static_cast<size_t>(index) == count - 1)
            m_Points[0] = CFPoint(x, y);
    }
    PointsChanged();
}

void CPolygon2D::MovePointBy(int index, float dx, float dy) {
    if (index < 0 || static_cast<size_t>(index) >= m_Points.GetCount())
        return;
    const CFPoint& p = m_Points[static_cast<size_t>(index)];
    MovePoint(index, p.x + dx, p.y + dy);
}

void CPolygon2D::RemovePoint(int index) {
    if (index < 0 || static_cast<size_t>(index) >= m_Points.GetCount())
        return;
    bool closed = IsClosed();
    m_Points.RemoveAt(static_cast<size_t>(index));
    // After removing point 0 of a closed outline, the old second point becomes first and the last
    // point is set to it. Example: A,B,C,A becomes B,C,B.
    if (closed && index == 0 && m_Points.GetCount() > 0)
        m_Points[m_Points.GetCount() - 1] = m_Points[0];
    PointsChanged();
}

void CPolygon2D::Offset(float distance) {
    size_t count = m_Points.GetCount();
    if (count < 2)
        return;
    EnsureEdges();
    // Each edge is moved by distance along its normal, and the vertex between edge k and edge j
    // goes to the crossing of the two moved edges. Indices wrap with n = count - 1, which takes
    // point n as point 0, as a closed outline has it.
    size_t n = count - 1;
    // Vertices are moved on a copy, so every crossing is worked from the unmoved points. Moving
    // vertex 0 of the copy also moves its closing point.
    CPolygon2D copy;
    copy.SetPoints(m_Points.GetData(), count);
    for (size_t k = 0; k < n; ++k) {
        size_t j = (k + 1) % n;
        size_t after = (k + 2) % n;
        CFPoint moveK = Scale(m_Edges[k].m_Normal, distance);
        CFPoint moveJ = Scale(m_Edges[j].m_Normal, distance);
        CFPoint crossing;
        // Edges that do not cross (parallel ones) leave their shared vertex where it was.
        if (LineIntersection(Add(m_Points[k], moveK), Add(m_Points[j], moveK), Add(m_Points[j], moveJ),
                             Add(m_Points[after], moveJ), &crossing) == 1)
            copy.MovePoint(static_cast<int>(j), crossing.x, crossing.y);
    }
    SetPoints(copy.m_Points.GetData(), copy.m_Points.GetCount());
}

// ---- edge cache and turning ----

void CPolygon2D::RebuildEdges() const {
    size_t count = m_Points.GetCount();
    m_Edges.RemoveAll();
    // Resetting this makes the next GetLength add up the new edges.
    m_LengthEdges = 0;
    if (count < 2)
        return;
    m_Edges.Reserve(count - 1);
    for (size_t i = 0; i + 1 < count; ++i) {
        CFPoint d = Sub(m_Points[i + 1], m_Points[i]);
        CPolygonEdge edge;
        edge.m_Length = std::sqrt(d.x * d.x + d.y * d.y);
        edge.m_Normal = edge.m_Length > 0.0f ? CFPoint(d.y / edge.m_Length, -d.x / edge.m_Length) : CFPoint(0, 1);
        m_Edges.Append(edge);
    }
    // A total turn within 2 radians of 2π sets the full positive turn flag.
    float t = GetTotalTurn() - kTwoPi;
    if (std::fabs(t) < 2.0f)
        m_Flags |= kFlagFullPositiveTurn;
    else
        m_Flags &= ~uint32_t(kFlagFullPositiveTurn);
    if (HasTurnsBothWays())
        m_Flags |= kFlagTurnsBothWays;
    else
        m_Flags &= ~uint32_t(kFlagTurnsBothWays);
}

uint32_t CPolygon2D::GetFlags() const {
    EnsureEdges();
    return m_Flags;
}

const CPolygonEdge& CPolygon2D::GetEdge(size_t index) const {
    EnsureEdges();
    return m_Edges[index];
}

size_t CPolygon2D::GetEdgeCount() const {
    EnsureEdges();
    return m_Edges.GetCount();
}

namespace {
float TurnBetween(const CPolygonEdge& previous, const CPolygonEdge& edge) {
    // The difference of the normals' angles is wrapped into (-π, π]. Example: from 3.0 to -3.0
    // gives -6.0, which becomes about 0.283.
    float turn = edge.m_Normal.GetAngle() - previous.m_Normal.GetAngle();
    if (turn > kPi)
        turn -= kTwoPi;
    else if (turn < -kPi)
        turn += kTwoPi;
    return turn;
}
} // namespace

float CPolygon2D::GetTotalTurn() const {
    if (m_Points.GetCount() < 2)
        return 0.0f;
    EnsureEdges();
    size_t n = m_Edges.GetCount();
    float total = 0.0f;
    for (size_t k = 0; k < n; ++k)
        total += TurnBetween(m_Edges[k == 0 ? n - 1 : k - 1], m_Edges[k]);
    return total;
}

bool CPolygon2D::HasTurnsBothWays() const {
    if (m_Points.GetCount() < 2)
        return false;
    EnsureEdges();
    size_t n = m_Edges.GetCount();
    bool positive = false;
    bool other = false;
    for (size_t k = 0; k < n; ++k) {
        // A turn of exactly zero (edges in line) counts on the non-positive side.
        if (TurnBetween(m_Edges[k == 0 ? n - 1 : k - 1], m_Edges[k]) > 0.0f)
            positive = true;
        else
            other = true;
    }
    return positive && other;
}

// ---- queries ----

bool CPolygon2D::IsClosed() const {
    size_t count = m_Points.GetCount();
    // Closed means at least two points, with the first exactly equal to the last.
    return count > 1 && SamePoint(m_Points[0], m_Points[count - 1]);
}

size_t CPolygon2D::GetVertexCount() const {
    size_t count = m_Points.GetCount();
    return IsClosed() ? count - 1 : count;
}

CIntRect CPolygon2D::GetBoundsAt(const CFPoint& position) const {
    CIntRect rect = m_Bounds;
    rect.Offset(RoundNearest(position.x), RoundNearest(position.y));
    return rect;
}

CIntRect CPolygon2D::GetSweptBoundsAt(const CFPoint& position, const CMovementSegment& motion) const {
    CIntRect rect = GetBoundsAt(position);
    ExpandRectAlongMotion(motion.m_Direction, motion.m_Length, rect);
    return rect;
}

float CPolygon2D::GetSegmentLength(int index) const {
    EnsureEdges();
    if (index < 0 || static_cast<size_t>(index) >= m_Edges.GetCount())
        return 0.0f;
    return m_Edges[static_cast<size_t>(index)].m_Length;
}

CFPoint CPolygon2D::PointAlongSegment(int index, float distance) const {
    float length = GetSegmentLength(index);
    // An index with no following point gives the first point, or the origin when there are no
    // points.
    if (index < 0 || static_cast<size_t>(index) + 1 >= m_Points.GetCount())
        return m_Points.GetCount() > 0 ? m_Points[0] : CFPoint();
    const CFPoint& a = m_Points[static_cast<size_t>(index)];
    if (length <= 0.0f)
        return a;
    // The distance is measured from point index and is not clamped. Example: on (0,0) to (10,0), 4
    // gives (4,0) and 15 gives (15,0).
    return Add(a, Scale(Sub(m_Points[static_cast<size_t>(index) + 1], a), distance / length));
}

float CPolygon2D::GetLength(int n) const {
    EnsureEdges();
    size_t edges = m_Edges.GetCount();
    // n of 0 or less, or more than the edges there are, means every edge.
    size_t count = n <= 0 || static_cast<size_t>(n) > edges ? edges : static_cast<size_t>(n);
    if (count == 0)
        return 0.0f;
    // Only the last sum is cached, with its edge count. Asking again for the same count reuses it;
    // another count adds the edges up again and replaces it.
    if (count == m_LengthEdges)
        return m_Length;
    const CPolygonEdge* edge = m_Edges.GetData();
    float total = 0.0f;
    for (size_t i = count; i-- > 0;)
        total += edge[i].m_Length;
    m_LengthEdges = count;
    m_Length = total;
    return total;
}

namespace {
int Quadrant(const CFPoint& v, float x, float y) {
    // A point on a dividing line counts as not greater. Quadrants 0 to 3 go round as the steps of
    // ContainsPoint expect.
    if (v.x > x)
        return v.y > y ? 0 : 3;
    return v.y > y ? 1 : 2;
}
} // namespace

// The points are taken as given; an open outline is not joined back to its start here.
bool CPolygon2D::ContainsPoint(float x, float y) const {
    size_t count = m_Points.GetCount();
    if (count < 2)
        return false;
    // The bounds test is inclusive, so points on the bounds' edges go on to the winding test.
    if (!(m_Bounds.left <= x && x <= m_Bounds.right && m_Bounds.top <= y && y <= m_Bounds.bottom))
        return false;
    int sum = 0;
    int previousQuadrant = Quadrant(m_Points[0], x, y);
    for (size_t i = 1; i < count; ++i) {
        const CFPoint& v = m_Points[i];
        const CFPoint& p = m_Points[i - 1];
        int quadrant = Quadrant(v, x, y);
        int delta = quadrant - previousQuadrant;
        // A step of 3 is one step back across the 3-to-0 boundary, and a step of -3 one step
        // forward.
        if (delta == 3)
            delta = -1;
        else if (delta == -3)
            delta = 1;
        else if ((delta == 2 || delta == -2) && x < v.x - (v.y - y) * (p.x - v.x) / (p.y - v.y))
            delta = -delta;
        sum += delta;
        previousQuadrant = quadrant;
    }
    // A sum of ±4 is one full turn around the point. Example: square (0,0),(2,0),(2,2),(0,2),(0,0)
    // around (1,1) has quadrants 2,3,0,1,2, steps 1,1,1,1, and a sum of 4.
    return sum == 4 || sum == -4;
}

int CPolygon2D::NearestSegment(const CFPoint& centre, float radius, float* distance, int edgeCount,
                               float* along) const {
    EnsureEdges();
    size_t edges = m_Edges.GetCount();
    size_t n = edgeCount < 0 || static_cast<size_t>(edgeCount) > edges ? edges : static_cast<size_t>(edgeCount);
    // With no edge within the radius, the answer is -1 and the distance written is 1e8.
    int best = -1;
    float bestDistance = 1e8f;
    float bestAlong = 0.0f;
    for (size_t i = 0; i < n; ++i) {
        const CPolygonEdge& edge = m_Edges[i];
        // The edge's unit direction, recovered from its normal.
        CFPoint direction(-edge.m_Normal.y, edge.m_Normal.x);
        CFPoint normal;
        float d = 0.0f;
        float a = 0.0f;
        if (CircleTouchesSegment(m_Points[i], edge.m_Length, direction, centre, radius, &normal, &d, &a) &&
            d < bestDistance) {
            best = static_cast<int>(i);
            bestDistance = d;
            bestAlong = a;
        }
    }
    if (distance)
        *distance = bestDistance;
    if (along)
        *along = bestAlong;
    return best;
}

bool CPolygon2D::IsNear(float x, float y, float radius) const {
    if (!(m_Bounds.left - radius <= x && x <= m_Bounds.right + radius && m_Bounds.top - radius <= y &&
          y <= m_Bounds.bottom + radius))
        return false;
    // A point inside counts as near whatever the radius; otherwise some edge must lie within the
    // radius.
    if (ContainsPoint(x, y))
        return true;
    return NearestSegment(CFPoint(x, y), radius, nullptr, -1, nullptr) >= 0;
}

int CPolygon2D::NearestPoint(const CFPoint& point, float* squaredDistance, int excluded) const {
    size_t vertices = GetVertexCount();
    int best = -1;
    // Starting at 1e8 squared, points 10000 or more away are never found. squaredDistance is only
    // written when a point is found, so it keeps its value when the answer is -1.
    float bestDistance = 1e8f;
    for (size_t i = 0; i < vertices; ++i) {
        if (static_cast<int>(i) == excluded)
            continue;
        CFPoint d = Sub(m_Points[i], point);
        float squared = Dot(d, d);
        if (squared < bestDistance) {
            bestDistance = squared;
            best = static_cast<int>(i);
            if (squaredDistance)
                *squaredDistance = squared;
        }
    }
    return best;
}

// ---- overlap and swept contact ----

bool CPolygon2D::SweptBoundsOverlap(const CFPoint& a, const CPolygon2D& other, const CFPoint& b,
                                    const CMovementSegment& motion, int margin) const {
    // a is this polygon's position and b the other's. This polygon's bounds, swept from a to a + d
    // and seen relative to b, grown by margin, are tested against the other's bounds.
    const CFPoint& d = motion.m_Delta;
    const CIntRect& o = other.m_Bounds;
    // A float test with room for the rounding below rejects far pairs cheaply; it never rejects a pair that the
    // integer test would keep while the offsets stay well inside the float precision.
    float dx0 = a.x - b.x;
    float dx1 = dx0 + d.x;
    float dy0 = a.y - b.y;
    float dy1 = dy0 + d.y;
    if (std::fabs(dx0) < 1e6f && std::fabs(dx1) < 1e6f && std::fabs(dy0) < 1e6f && std::fabs(dy1) < 1e6f) {
        // The float slack is the margin plus 2, for the rounding of the integer test below.
        float slack = static_cast<float>(margin) + 2.0f;
        if (m_Bounds.left + std::fmin(dx0, dx1) - slack >= o.right ||
            o.left >= m_Bounds.right + std::fmax(dx0, dx1) + slack ||
            m_Bounds.top + std::fmin(dy0, dy1) - slack >= o.bottom ||
            o.top >= m_Bounds.bottom + std::fmax(dy0, dy1) + slack)
            return false;
    }
    int32_t left = std::min(m_Bounds.left + RoundNearest(std::floor(a.x) - b.x),
                            m_Bounds.left + RoundNearest(std::floor(a.x + d.x - b.x))) -
                   margin;
    int32_t top = std::min(m_Bounds.top + RoundNearest(std::floor(a.y) - b.y),
                           m_Bounds.top + RoundNearest(std::floor(a.y + d.y - b.y))) -
                  margin;
    int32_t right = std::max(m_Bounds.right + RoundNearest(std::ceil(a.x - b.x)),
                             m_Bounds.right + RoundNearest(std::ceil(a.x + d.x - b.x))) +
                    margin;
    int32_t bottom = std::max(m_Bounds.bottom + RoundNearest(std::ceil(a.y - b.y)),
                              m_Bounds.bottom + RoundNearest(std::ceil(a.y + d.y - b.y))) +
                     margin;
    // The overlap must be strict: rectangles that only share an edge do not overlap.
    return left < o.right && o.left < right && o.top < bottom && top < o.bottom;
}

bool CPolygon2D::SweepPoint(const CFPoint& position, const CFPoint& point, const CMovementSegment& motion,
                            CPolygonContact& contact, int mode, PolygonContactFilter filter,
                            void* filterContext) const {
    CPerformanceMonitorSpan span(GetCollideLineMonitor());
    EnsureEdges();
    bool changed = false;
    size_t edges = m_Edges.GetCount();
    for (size_t i = 0; i < edges; ++i) {
        const CPolygonEdge& edge = m_Edges[i];
        // Apart from mode 1, only edges whose normals point against the motion are swept.
        if (mode != 1 && !(Dot(edge.m_Normal, motion.m_Direction) < 0.0f))
            continue;
        CFPoint start = Add(position, m_Points[i]);
        CFPoint end = Add(position, m_Points[i + 1]);
        CFPoint direction(-edge.m_Normal.y, edge.m_Normal.x);
        float time = contact.m_Time;
        CFPoint push;
        CFPoint normal;
        // The point is swept as a circle of radius 1.
        if (!SweepCircleAgainstSegment(start, direction, motion, point, 1.0f, end, edge.m_Normal, edge.m_Length, time,
                                       push, normal) ||
            !(time < contact.m_Time))
            continue;
        CFPoint at = Add(point, push);
        if (filter && !filter(at, filterContext))
            continue;
        contact.m_Time = time;
        contact.m_Push = push;
        contact.m_Normal = normal;
        contact.m_Point = at;
        changed = true;
    }
    return changed;
}

bool CPolygon2D::SweepVertices(const CFPoint& position, const CPolygon2D& other, const CFPoint& otherPosition,
                               const CMovementSegment& motion, CPolygonContact& contact) const {
    EnsureEdges();
    size_t count = m_Points.GetCount();
    size_t vertices = GetVertexCount();
    size_t edges = m_Edges.GetCount();
    bool closed = IsClosed();
    bool found = false;
    for (size_t v = 0; v < vertices; ++v) {
        // The two edges meeting at a vertex: on a closed outline, edge v and the one before it,
        // with vertex 0 wrapping to the last edge. An open outline's first and last vertex have
        // only their one edge.
        if (count > 1) {
            size_t own;
            size_t before;
            if (closed) {
                own = v;
                before = v == 0 ? edges - 1 : v - 1;
            } else if (v == 0) {
                own = before = 0;
            } else if (v + 1 == vertices) {
                own = before = v - 1;
            } else {
                own = v;
                before = v - 1;
            }
            // A vertex is skipped when both of its edges have normals against the motion.
            if (!(Dot(m_Edges[own].m_Normal, motion.m_Direction) >= 0.0f ||
                  Dot(m_Edges[before].m_Normal, motion.m_Direction) >= 0.0f))
                continue;
        }
        // Mode 0, so the other polygon only sweeps its edges that face the move.
        if (other.SweepPoint(otherPosition, Add(position, m_Points[v]), motion, contact, 0))
            found = true;
    }
    return found;
}

bool CPolygon2D::Collide(const CFPoint& position, const CPolygon2D& other, const CFPoint& otherPosition,
                         const CMovementSegment& motion, CPolygonContact& contact) const {
    CPerformanceMonitorSpan span(GetCollideMonitor());
    // This polygon needs a point and the other an edge (two points).
    if (m_Points.GetCount() == 0 || other.m_Points.GetCount() < 2 ||
        !SweptBoundsOverlap(position, other, otherPosition, motion, 1))
        return false;
    bool result = SweepVertices(position, other, otherPosition, motion, contact);
    // The other polygon's vertices can also strike this polygon's edges. That pass runs with the
    // motion reversed, unless the forward pass already found a contact with zero push (an overlap
    // at the start, or a hit at the very start of the move).
    if (!result || contact.m_Push.x != 0.0f || contact.m_Push.y != 0.0f) {
        CMovementSegment backwards = motion;
        backwards.m_Delta = Scale(motion.m_Delta, -1.0f);
        backwards.m_Direction = Scale(motion.m_Direction, -1.0f);
        if (other.SweepVertices(otherPosition, *this, position, backwards, contact)) {
            contact.Flip();
            result = true;
        }
    }
    return result;
}

// A test with no motion. The polygons meet when a vertex of either lies inside the other, when two
// edges cross, or when two edges share their first point.
bool CPolygon2D::Intersect(const CFPoint& a, const CPolygon2D* other, const CFPoint& b) const {
    if (m_Points.GetCount() == 0 || other == nullptr || other->m_Points.GetCount() == 0)
        return false;
    if (!SweptBoundsOverlap(a, *other, b, CMovementSegment(), 1))
        return false;
    CFPoint toOther = Sub(a, b);
    for (size_t i = 0, n = GetVertexCount(); i < n; ++i) {
        CFPoint p = Add(m_Points[i], toOther);
        if (other->ContainsPoint(p.x, p.y))
            return true;
    }
    CFPoint toThis = Sub(b, a);
    for (size_t i = 0, n = other->GetVertexCount(); i < n; ++i) {
        CFPoint p = Add(other->m_Points[i], toThis);
        if (ContainsPoint(p.x, p.y))
            return true;
    }
    for (size_t i = 0; i + 1 < m_Points.GetCount(); ++i) {
        CFPoint p1 = Add(m_Points[i], a);
        CFPoint p2 = Add(m_Points[i + 1], a);
        for (size_t j = 0; j + 1 < other->m_Points.GetCount(); ++j) {
            CFPoint p3 = Add(other->m_Points[j], b);
            CFPoint p4 = Add(other->m_Points[j + 1], b);
            if (SamePoint(p1, p3) || SegmentIntersection(p1, p2, p3, p4, nullptr, true) == 1)
                return true;
        }
    }
    return false;
}

void CPolygon2D::Draw(CFrameInterface* target, float x, float y, const CColor& colour, int skip) const {
    size_t count = m_Points.GetCount();
    if (count >= 2) {
        // Handed to the frame in groups, so that a frame marking its changed area does it once for a small outline.
        int last = static_cast<int>(count) - skip - 2;
        constexpr int kGroup = 16;
        float ends[kGroup * 4];
        int grouped = 0;
        for (int j = 0; j <= last; ++j) {
            const CFPoint& a = m_Points[static_cast<size_t>(j)];
            const CFPoint& b = m_Points[static_cast<size_t>(j) + 1];
            float* line = ends + grouped * 4;
            line[0] = x + a.x;
            line[1] = y + a.y;
            line[2] = x + b.x;
            line[3] = y + b.y;
            if (++grouped == kGroup) {
                target->DrawLinesF(ends, static_cast<size_t>(grouped), colour, 1.0f);
                grouped = 0;
            }
        }
        if (grouped > 0)
            target->DrawLinesF(ends, static_cast<size_t>(grouped), colour, 1.0f);
    } else if (count == 1) {
        const CFPoint& p = m_Points[0];
        // A single point is drawn as a pixel with a square frame 10 pixels across.
        target->SetPixel(RoundNearest(x + p.x), RoundNearest(y + p.y), colour);
        target->FrameRectCoords(RoundNearest(x - 5), RoundNearest(y - 5), RoundNearest(x + 5), RoundNearest(y + 5),
                                colour);
    }
}

void CPolygon2D::DrawPointNumbers(CFrameInterface* target, float x, float y, CFont* font, int skip,
                                  int firstNumber) const {
    const size_t count = m_Points.GetCount();
    if (target == nullptr || font == nullptr || count < 2)
        return;
    EnsureEdges();
    const int height = font->GetHeightScaled();
    const float half = static_cast<float>(height) * 0.5f;
    const int last = static_cast<int>(count) - skip - 2;
    for (int j = 0; j <= last; ++j) {
        const CFPoint& point = m_Points[static_cast<size_t>(j)];
        const CFPoint normal =
            static_cast<size_t>(j) < m_Edges.GetCount() ? m_Edges[static_cast<size_t>(j)].m_Normal : CFPoint();
        // Each number is centred half a font height out along the normal of the edge that starts
        // at its point. Example: height 12 and normal (0,-1) put the number's middle 6 pixels
        // above the point, so its top is 12 above.
        const int numberX = RoundNearest(x + point.x + normal.x * half);
        const int numberY = RoundNearest(y + point.y + normal.y * half) - static_cast<int>(static_cast<unsigned>(height) / 2u);
        // A dark box under the number keeps it readable over the path's own lines, over bricks of the number's
        // colour and over a bright background.
        CJString text;
        text.Format("%d", firstNumber + j);
        const int width = font->GetTextWidth(text);
        CIntRect box;
        // The box is 2 pixels wider than the text on each side and one font height tall.
        box.Set(numberX - width / 2 - 2, numberY, numberX - width / 2 + width + 2, numberY + height);
        target->FillRect(box, CColor(0, 0, 0, 255));
        font->DrawNumber(target, numberX, numberY, firstNumber + j, kJustifyCenter);
    }
}

// ---- binary block and text ----

bool CPolygon2D::ReadBinary(CFile& file) {
    // A failure at any step returns false with the polygon unchanged, though the bytes already
    // read stay consumed.
    uint8_t header[12];
    if (file.Read(header, sizeof header) != sizeof header)
        return false;
    if (std::memcmp(header, kBinaryTag, sizeof kBinaryTag) != 0 || header[7] != kBinaryVersion)
        return false;
    uint32_t count =
        uint32_t(header[8]) | uint32_t(header[9]) << 8 | uint32_t(header[10]) << 16 | uint32_t(header[11]) << 24;
    if (count > kMaxBinaryPoints)
        return false;
    int64_t left = file.GetSize() - file.Tell();
    // The count is checked against the bytes left in the file before anything is allocated, so a
    // broken count cannot ask for more memory than the file could fill.
    if (left < 0 || static_cast<uint64_t>(count) * 8 > static_cast<uint64_t>(left))
        return false;
    std::vector<uint8_t> bytes(static_cast<size_t>(count) * 8);
    if (count > 0 && file.Read(bytes.data(), bytes.size()) != bytes.size())
        return false;
    std::vector<CFPoint> points(count);
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t bits[2];
        for (int k = 0; k < 2; ++k) {
            const uint8_t* b = &bytes[i * 8 + k * 4];
            bits[k] = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
        }
        // Coordinates are stored as the little-endian bits of 32-bit floats, whatever the host's
        // byte order.
        std::memcpy(&points[i].x, &bits[0], 4);
        std::memcpy(&points[i].y, &bits[1], 4);
    }
    // SetPoints keeps the points exactly as read, repeats included.
    SetPoints(points.data(), points.size());
    return true;
}

bool CPolygon2D::WriteBinary(CFile& file) const {
    uint32_t count = static_cast<uint32_t>(m_Points.GetCount());
    std::vector<uint8_t> bytes(12 + static_cast<size_t>(count) * 8);
    // The same 12-byte header as ReadBinary expects, then 8 bytes for each point.
    std::memcpy(bytes.data(), kBinaryTag, sizeof kBinaryTag);
    bytes[7] = kBinaryVersion;
    auto put32 = [&bytes](size_t at, uint32_t value) {
        for (int k = 0; k < 4; ++k)
            bytes[at + k] = static_cast<uint8_t>(value >> (8 * k));
    };
    put32(8, count);
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t bits[2];
        std::memcpy(&bits[0], &m_Points[i].x, 4);
        std::memcpy(&bits[1], &m_Points[i].y, 4);
        put32(12 + i * 8, bits[0]);
        put32(16 + i * 8, bits[1]);
    }
    return file.Write(bytes.data(), bytes.size()) == bytes.size();
}

void CPolygon2D::FormatText(CJString& out) const {
    std::string text;
    for (size_t i = 0, n = m_Points.GetCount(); i < n; ++i) {
        AppendFloat(text, m_Points[i].x);
        text += ", ";
        AppendFloat(text, m_Points[i].y);
        // The text is "x, y, x, y, ...", with no comma after the last number.
        if (i + 1 < n)
            text += ", ";
    }
    out = CJString(text.c_str());
}

void CPolygon2D::AppendFromText(const char* text) {
    // The points are appended as SetPoint appends them (one equal to the point before it is left out), and the
    // bounds and centre are worked out once at the end: a polygon of a million points reads in linear time.
    const size_t before = m_Points.GetCount();
    const char* p = text;
    while (*p) {
        float x = 0.0f;
        float y = 0.0f;
        if (!ScanPair(p, x, y))
            break;
        const CFPoint point(x, y);
        const size_t count = m_Points.GetCount();
        if (count == 0 || !SamePoint(m_Points[count - 1], point))
            m_Points.Append(point);
        // After each pair, the reading moves past two commas to the next pair. It ends at text
        // that is not a pair, or when no second comma follows.
        const char* comma = std::strchr(p, ',');
        comma = comma ? std::strchr(comma + 1, ',') : nullptr;
        if (!comma)
            break;
        p = comma + 1;
    }
    if (m_Points.GetCount() != before)
        PointsChanged();
    if (m_Points.GetCount() == 1 && std::strchr(text, 'e'))
        Clear();
}

bool PolygonsEqual(const CPolygon2D& a, const CPolygon2D& b) {
    // Equality is exact and in order: the same points in another order or from another start are
    // not equal.
    if (a.GetPointCount() != b.GetPointCount())
        return false;
    for (size_t i = 0; i < a.GetPointCount(); ++i)
        if (!SamePoint(a.GetPoint(i), b.GetPoint(i)))
            return false;
    return true;
}

// Clips rect to bounds in place and stops at the first side that leaves it empty, so a false
// answer may leave rect partly clipped. Example: bounds (0,0,100,100) and rect (-10,50,20,150)
// give (0,50,20,100) and true.
bool IntersectRect(const CIntRect& bounds, CIntRect& rect) {
    if (rect.top < bounds.top)
        rect.top = bounds.top;
    if (rect.top >= rect.bottom)
        return false;
    if (rect.bottom > bounds.bottom)
        rect.bottom = bounds.bottom;
    if (rect.top >= rect.bottom)
        return false;
    if (rect.left < bounds.left)
        rect.left = bounds.left;
    if (rect.left >= rect.right)
        return false;
    if (rect.right > bounds.right)
        rect.right = bounds.right;
    return rect.left < rect.right;
}

// ---- the property ----

CPolygon2DProperty::CPolygon2DProperty(const char* name, size_t offset, size_t size, size_t ignored, int32_t kind,
                                       const CPolygon2D* defaultPolygon)
    : CProperty(name, nullptr, offset, size, ignored, kind), m_Default(defaultPolygon) {}

void CPolygon2DProperty::CopyValue(CObject* destination, const CObject* source, const CProperty* sourceProperty) const {
    // The source member is found through the source's own property.
    Member<CPolygon2D>(destination).CopyFrom(*static_cast<const CPolygon2D*>(sourceProperty->GetMemberAddress(source)));
}

bool CPolygon2DProperty::IsEqual(const CObject* a, const CObject* b, const CProperty* propertyOfB) const {
    return PolygonsEqual(Member<CPolygon2D>(a), *static_cast<const CPolygon2D*>(propertyOfB->GetMemberAddress(b)));
}

void CPolygon2DProperty::SetDefault(CObject* object) const {
    CPolygon2D& polygon = Member<CPolygon2D>(object);
    // Cleared first so that the default replaces the points; without a default the polygon stays
    // empty.
    polygon.Clear();
    if (m_Default)
        polygon.CopyFrom(*m_Default);
}

bool CPolygon2DProperty::IsDefault(const CObject* object) const {
    const CPolygon2D& polygon = Member<CPolygon2D>(object);
    return m_Default ? PolygonsEqual(polygon, *m_Default) : polygon.GetPointCount() == 0;
}

void CPolygon2DProperty::FormatValue(const CObject* object, CJString& out) const {
    Member<CPolygon2D>(object).FormatText(out);
}

void CPolygon2DProperty::ParseValue(CObject* object, const CJString& text, CObjectStream*) const {
    CPolygon2D& polygon = Member<CPolygon2D>(object);
    // With a default, the text replaces the points; without one, the text's points are appended to
    // those there already.
    if (m_Default)
        polygon.Clear();
    CJString narrow(text);
    // Made narrow because AppendFromText reads char text.
    narrow.MakeNarrow();
    polygon.AppendFromText(narrow.GetText());
}

void CPolygon2DProperty::WriteBinary(const CObject* object, CObjectStream& stream) const {
    Member<CPolygon2D>(object).WriteBinary(stream);
}

bool CPolygon2DProperty::ReadBinary(CObject* object, CObjectStream& stream) const {
    return Member<CPolygon2D>(object).ReadBinary(stream);
}

// Each block comes from new and is freed by FreeValue; arrays pair with FreeValueArray and
// delete[].
void* CPolygon2DProperty::AllocateValue() const {
    return new CPolygon2D;
}

void CPolygon2DProperty::FreeValue(void* block) const {
    delete static_cast<CPolygon2D*>(block);
}

void* CPolygon2DProperty::AllocateValueArray(size_t count) const {
    return new CPolygon2D[count];
}

void CPolygon2DProperty::FreeValueArray(void* block) const {
    delete[] static_cast<CPolygon2D*>(block);
}

void CPolygon2DProperty::CopyValueBytes(void* destination, const void* source) const {
    static_cast<CPolygon2D*>(destination)->CopyFrom(*static_cast<const CPolygon2D*>(source));
}
