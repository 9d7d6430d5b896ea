// The vector path: building, editing, measuring, the text form and the outline helpers that draw with lines.
#include "engine/shapes/Shape2D.h"

#include "engine/files/ObjectStream.h"
#include "engine/frames/Frame.h"
#include "engine/object/CharArray.h"

#include <agg_curves.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

namespace Harvelton {

namespace {

CFPoint Add(const CFPoint& a, const CFPoint& b) {
    return CFPoint(a.x + b.x, a.y + b.y);
}
CFPoint Sub(const CFPoint& a, const CFPoint& b) {
    return CFPoint(a.x - b.x, a.y - b.y);
}
CFPoint Mul(const CFPoint& a, float k) {
    return CFPoint(a.x * k, a.y * k);
}
float Length(const CFPoint& a) {
    return std::sqrt(a.x * a.x + a.y * a.y);
}

} // namespace

// ---- segments ----

CFPoint CShape2DSegment::Evaluate(float t) const {
    const float u = 1.0f - t;
    switch (m_Kind) {
    case kShape2DMove:
        return m_End;
    case kShape2DLine:
        // Linear interpolation: t=0 gives m_Start and t=1 gives m_End. For example, (0,0) to
        // (10,4) at t=0.25 gives (2.5,1).
        return Add(Mul(m_Start, u), Mul(m_End, t));
    case kShape2DCubic: {
        // The cubic weights (1-t)^3, 3(1-t)^2 t, 3(1-t) t^2 and t^3 always sum to 1, so t=0 and
        // t=1 land exactly on m_Start and m_End.
        const float a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
        return CFPoint(a * m_Start.x + b * m_Control1.x + c * m_Control2.x + d * m_End.x,
                       a * m_Start.y + b * m_Control1.y + c * m_Control2.y + d * m_End.y);
    }
    case kShape2DQuadratic: {
        const float a = u * u, b = 2 * u * t, c = t * t;
        return CFPoint(a * m_Start.x + b * m_Control1.x + c * m_End.x, a * m_Start.y + b * m_Control1.y + c * m_End.y);
    }
    default:
        return m_Start;
    }
}

// Returns the tangent with respect to t, not a unit direction. SplitSegment scales it to place the
// new control points. Moves and unknown kinds return (0,0).
CFPoint CShape2DSegment::GetDerivative(float t) const {
    switch (m_Kind) {
    case kShape2DLine:
        return Sub(m_End, m_Start);
    case kShape2DCubic: {
        // The cubic is rewritten in power form: a = e - 3c2 + 3c1 - s, b = c2 - 2c1 + s, c = c1 -
        // s. The derivative is then 3a t^2 + 6b t + 3c.
        const CFPoint a = Add(Sub(m_End, Mul(m_Control2, 3)), Sub(Mul(m_Control1, 3), m_Start));
        const CFPoint b = Add(Sub(m_Control2, Mul(m_Control1, 2)), m_Start);
        const CFPoint c = Sub(m_Control1, m_Start);
        return Add(Add(Mul(a, 3 * t * t), Mul(b, 6 * t)), Mul(c, 3));
    }
    case kShape2DQuadratic: {
        const CFPoint a = Add(Sub(m_End, Mul(m_Control1, 2)), m_Start);
        // Quadratic derivative: 2(e - 2c + s) t + 2(c - s). At t=0 it equals twice the vector from
        // start to control.
        return Add(Mul(a, 2 * t), Mul(Sub(m_Control1, m_Start), 2));
    }
    default:
        return CFPoint(0, 0);
    }
}

// ---- construction ----

CShape2D::CShape2D(int32_t fillRule, int capacity) : m_FillRule(fillRule) {
    // A zero or negative capacity leaves the point list at its default size and reserves nothing.
    if (capacity > 0)
        m_Points.SetCapacity(static_cast<size_t>(capacity));
}

CShape2D::CShape2D(const CShape2D& other) : CPooledClassBase() {
    CopyFrom(other);
}

CShape2D& CShape2D::operator=(const CShape2D& other) {
    if (this != &other)
        CopyFrom(other);
    return *this;
}

CShape2D::~CShape2D() = default;

// Replaces this shape's points, commands and fill rule with copies of other's. The self check
// matters: clearing first would otherwise empty both lists before copying.
void CShape2D::CopyFrom(const CShape2D& other) {
    if (this == &other)
        return;
    m_Points.RemoveAll();
    m_Points.Reserve(other.m_Points.GetCount());
    for (const CFPoint& point : other.m_Points)
        m_Points.Append(point);
    m_Commands.RemoveAll();
    m_Commands.Reserve(other.m_Commands.GetCount());
    for (int32_t code : other.m_Commands)
        m_Commands.Append(code);
    m_FillRule = other.m_FillRule;
}

// Compares floats exactly, so a shape holding a NaN coordinate never equals any shape, itself
// included. The fill rule is compared too.
bool CShape2D::IsEqual(const CShape2D& other) const {
    if (m_FillRule != other.m_FillRule || m_Points.GetCount() != other.m_Points.GetCount() ||
        m_Commands.GetCount() != other.m_Commands.GetCount())
        return false;
    for (size_t i = 0; i < m_Points.GetCount(); ++i)
        if (m_Points[i].x != other.m_Points[i].x || m_Points[i].y != other.m_Points[i].y)
            return false;
    for (size_t i = 0; i < m_Commands.GetCount(); ++i)
        if (m_Commands[i] != other.m_Commands[i])
            return false;
    return true;
}

// Leaves m_FillRule unchanged.
void CShape2D::Clear() {
    m_Points.RemoveAll();
    m_Commands.RemoveAll();
}

// ---- building ----

const CFPoint& CShape2D::AddPoint(const CFPoint& point) {
    AppendCommand(kShape2DMove);
    return m_Points[m_Points.Append(point)];
}

void CShape2D::MoveTo(float x, float y) {
    AddPoint(CFPoint(x, y));
}

const CFPoint& CShape2D::LineToPoint(const CFPoint& point) {
    AppendCommand(kShape2DLine);
    return m_Points[m_Points.Append(point)];
}

void CShape2D::LineTo(float x, float y) {
    LineToPoint(CFPoint(x, y));
}

// Adds two points, control then end. The curve's start is whatever point precedes them.
void CShape2D::AddQuadratic(const CFPoint& control, const CFPoint& end) {
    AppendCommand(kShape2DQuadratic);
    m_Points.Append(control);
    m_Points.Append(end);
}

void CShape2D::AddQuadraticXY(float cx, float cy, float ex, float ey) {
    AddQuadratic(CFPoint(cx, cy), CFPoint(ex, ey));
}

void CShape2D::AddCubic(const CFPoint& control1, const CFPoint& control2, const CFPoint& end) {
    AppendCommand(kShape2DCubic);
    m_Points.Append(control1);
    m_Points.Append(control2);
    m_Points.Append(end);
}

// Returns the curve's end point, the last point appended.
const CFPoint& CShape2D::AddCubicXY(float c1x, float c1y, float c2x, float c2y, float ex, float ey) {
    AddCubic(CFPoint(c1x, c1y), CFPoint(c2x, c2y), CFPoint(ex, ey));
    return m_Points[m_Points.GetCount() - 1];
}

// Closes by drawing a line back to point 0 of the whole shape, not to the start of the latest
// move. On an empty shape it does nothing.
void CShape2D::ClosePath() {
    if (m_Points.IsEmpty())
        return;
    const CFPoint first = m_Points[0];
    LineToPoint(first);
}

// ---- queries ----

int CShape2D::GetPointsOfCommand(int32_t code) {
    switch (code) {
    case kShape2DMove:
    case kShape2DLine:
        return 1;
    case kShape2DCubic:
        return 3;
    case kShape2DQuadratic:
        return 2;
    default:
        return 0;
    }
}

// Sums the point counts of all commands before n, so the cost grows with n. For example, with
// Move, Cubic, Line, command 2 starts at point 1 + 3 = 4. The caller must keep n within the
// command count, because m_Commands is indexed without a check.
int CShape2D::GetFirstPointOfCommand(int n) const {
    int first = 0;
    for (int i = 0; i < n; ++i)
        first += GetPointsOfCommand(m_Commands[static_cast<size_t>(i)]);
    return first;
}

void CShape2D::SetPoint(int n, const CFPoint& point) {
    // An index out of range is ignored silently.
    if (n >= 0 && n < GetPointCount())
        m_Points[static_cast<size_t>(n)] = point;
}

// Closed means the path starts with a move and its last point lies within 0.2 of its first point.
// The test compares the squared distance with 0.04, which avoids a square root.
bool CShape2D::IsClosedLoop() const {
    if (m_Points.GetCount() < 2 || m_Commands.IsEmpty() || m_Commands[0] != kShape2DMove)
        return false;
    const CFPoint d = Sub(m_Points[0], m_Points[m_Points.GetCount() - 1]);
    return d.x * d.x + d.y * d.y < 0.04f;
}

// Fills segment with the points of command n. It returns false when n is out of range or the point
// list is too short for that command.
bool CShape2D::GetSegment(int n, CShape2DSegment& segment) const {
    if (n < 0 || n >= GetCommandCount())
        return false;
    const int first = GetFirstPointOfCommand(n);
    const int32_t code = m_Commands[static_cast<size_t>(n)];
    if (first + GetPointsOfCommand(code) > GetPointCount())
        return false;
    segment = CShape2DSegment();
    segment.m_Kind = code;
    segment.m_FirstPointIndex = first;
    // The segment starts at the last point of the previous command. The very first command has no
    // predecessor, so its start is taken as (0,0).
    segment.m_Start = first > 0 ? GetPoint(first - 1) : CFPoint(0, 0);
    switch (code) {
    case kShape2DMove:
    case kShape2DLine:
        segment.m_End = GetPoint(first);
        break;
    case kShape2DCubic:
        segment.m_Control1 = GetPoint(first);
        segment.m_Control2 = GetPoint(first + 1);
        segment.m_End = GetPoint(first + 2);
        break;
    case kShape2DQuadratic:
        segment.m_Control1 = GetPoint(first);
        segment.m_End = GetPoint(first + 1);
        break;
    default:
        segment.m_End = segment.m_Start;
        break;
    }
    return true;
}

// Maps a point index to the command that owns it. indexWithin receives the point's position inside
// that command. For example, with Move, Cubic, point 3 falls in command 1 at position 2, since the
// move covers point 0 and the cubic covers points 1 to 3. Returns -1 when the index lies past all
// commands.
int CShape2D::FindSegmentOfPoint(int pointIndex, int& indexWithin) const {
    if (pointIndex < 0 || m_Commands.IsEmpty())
        return -1;
    int first = 0;
    for (int i = 0; i < GetCommandCount(); ++i) {
        const int count = GetPointsOfCommand(m_Commands[static_cast<size_t>(i)]);
        if (pointIndex < first + count) {
            indexWithin = pointIndex - first;
            return i;
        }
        first += count;
    }
    return -1;
}

// bestDistance is both read and written. The call succeeds only when the segment comes strictly
// closer than the value passed in, so callers seed it with a large value. Move segments never
// match.
bool CShape2D::DistanceToSegment(int n, const CFPoint& point, float& t, float& bestDistance) const {
    CShape2DSegment segment;
    if (!GetSegment(n, segment))
        return false;
    switch (segment.m_Kind) {
    case kShape2DLine:
        return DistanceToLineSegment(point, segment.m_Start, segment.m_End, t, bestDistance);
    case kShape2DCubic:
    case kShape2DQuadratic: {
        bool improved = false;
        CFPoint previous = segment.Evaluate(0.0f);
        // Curves are measured against 100 straight chords. The chord's own parameter is mapped
        // back to the curve. For example, chord i=37 hit halfway gives t = (36 + 0.5)/100 = 0.365.
        // The result is therefore accurate only to the chord approximation.
        for (int i = 1; i <= 100; ++i) {
            const CFPoint current = segment.Evaluate(static_cast<float>(i) / 100.0f);
            float chordT = 0;
            if (DistanceToLineSegment(point, previous, current, chordT, bestDistance)) {
                improved = true;
                t = (static_cast<float>(i - 1) + chordT) / 100.0f;
            }
            previous = current;
        }
        return improved;
    }
    default:
        return false;
    }
}

// Returns the index of the nearest command, not of a point, and -1 if no segment beats the
// incoming bestDistance. Because bestDistance tightens as the loop runs, a later segment wins only
// when it is strictly nearer.
int CShape2D::FindNearestPoint(const CFPoint& point, float& t, float& bestDistance) const {
    int nearest = -1;
    for (int n = 0; n < GetCommandCount(); ++n) {
        float segmentT = 0;
        if (DistanceToSegment(n, point, segmentT, bestDistance)) {
            nearest = n;
            t = segmentT;
        }
    }
    return nearest;
}

// ---- edits ----

bool CShape2D::ConvertSegment(int n, int32_t kind) {
    CShape2DSegment segment;
    if (!GetSegment(n, segment))
        return false;
    if (segment.m_Kind == kind)
        return true;
    const size_t first = static_cast<size_t>(segment.m_FirstPointIndex);
    const CFPoint s = segment.m_Start, e = segment.m_End;
    // Old and new kinds are packed into one switch key, old*4 + new.
    switch (segment.m_Kind * 4 + kind) {
    case kShape2DCubic * 4 + kShape2DLine:
        m_Points.RemoveAt(first);
        m_Points.RemoveAt(first);
        break;
    case kShape2DQuadratic * 4 + kShape2DLine:
        m_Points.RemoveAt(first);
        break;
    case kShape2DLine * 4 + kShape2DCubic:
        // The two controls sit at one third and two thirds along the line, so the cubic traces the
        // same straight line.
        m_Points.InsertAt(first, Add(s, Mul(Sub(e, s), 1.0f / 3.0f)));
        m_Points.InsertAt(first + 1, Add(s, Mul(Sub(e, s), 2.0f / 3.0f)));
        break;
    case kShape2DQuadratic * 4 + kShape2DCubic: {
        const CFPoint c = segment.m_Control1;
        // Degree elevation: c1 = s + 2/3(c-s) and c2 = e + 2/3(c-e). The cubic follows exactly the
        // same curve as the quadratic.
        m_Points[first] = Add(s, Mul(Sub(c, s), 2.0f / 3.0f));
        m_Points.InsertAt(first + 1, Add(e, Mul(Sub(c, e), 2.0f / 3.0f)));
        break;
    }
    case kShape2DLine * 4 + kShape2DQuadratic:
        m_Points.InsertAt(first, Mul(Add(s, e), 0.5f));
        break;
    case kShape2DCubic * 4 + kShape2DQuadratic: {
        // Each cubic control, extended by 1.5 from its own end, gives an estimate of a quadratic
        // control. Their midpoint is kept. For an elevated quadratic both estimates coincide, so
        // the result is exact; for other curves it is an approximation.
        const CFPoint a = Add(s, Mul(Sub(segment.m_Control1, s), 1.5f));
        const CFPoint b = Add(e, Mul(Sub(segment.m_Control2, e), 1.5f));
        m_Points.RemoveAt(first + 1);
        m_Points[first] = Mul(Add(a, b), 0.5f);
        break;
    }
    default:
        return false;
    }
    m_Commands[static_cast<size_t>(n)] = kind;
    return true;
}

// Splits segment n at t into two segments of the same kind. The new command is inserted right
// after n, so every later command index shifts by one. For example, a line from (0,0) to (10,0)
// split at 0.25 becomes lines to (2.5,0) and to (10,0).
bool CShape2D::SplitSegment(int n, float t) {
    CShape2DSegment segment;
    if (!GetSegment(n, segment))
        return false;
    const size_t first = static_cast<size_t>(segment.m_FirstPointIndex);
    const CFPoint s = segment.m_Start, e = segment.m_End;
    const CFPoint p = segment.Evaluate(t);
    const CFPoint d = segment.GetDerivative(t);
    switch (segment.m_Kind) {
    case kShape2DLine:
        m_Points[first] = p;
        m_Points.InsertAt(first + 1, e);
        break;
    case kShape2DCubic: {
        const CFPoint c1 = segment.m_Control1, c2 = segment.m_Control2;
        // This is de Casteljau subdivision. The first half's controls are s + t(c1-s) and p -
        // t/3·d, and the second half's are p + (1-t)/3·d and e + (1-t)(c2-e). Here d is the
        // derivative at t and p is the point on the curve at t.
        m_Points[first] = Add(s, Mul(Sub(c1, s), t));
        m_Points[first + 1] = Sub(p, Mul(d, t / 3.0f));
        m_Points[first + 2] = p;
        m_Points.InsertAt(first + 3, Add(p, Mul(d, (1.0f - t) / 3.0f)));
        m_Points.InsertAt(first + 4, Add(e, Mul(Sub(c2, e), 1.0f - t)));
        m_Points.InsertAt(first + 5, e);
        break;
    }
    case kShape2DQuadratic: {
        const CFPoint c = segment.m_Control1;
        // For a quadratic the first half's control is s + t(c-s), and the second half's control is
        // p + (1-t)/2·d.
        m_Points[first] = Add(s, Mul(Sub(c, s), t));
        m_Points[first + 1] = p;
        m_Points.InsertAt(first + 2, Add(p, Mul(d, (1.0f - t) / 2.0f)));
        m_Points.InsertAt(first + 3, e);
        break;
    }
    default:
        return false;
    }
    m_Commands.InsertAt(static_cast<size_t>(n) + 1, segment.m_Kind);
    return true;
}

// Indices outside the shape are ignored.
void CShape2D::DeletePoint(int n) {
    int within = 0;
    const int command = FindSegmentOfPoint(n, within);
    if (command < 0 || n >= GetPointCount())
        return;
    const size_t index = static_cast<size_t>(n);
    const size_t commandIndex = static_cast<size_t>(command);
    const int32_t code = m_Commands[commandIndex];
    const bool nextIsLine =
        command + 1 < GetCommandCount() && m_Commands[commandIndex + 1] == kShape2DLine && n + 1 < GetPointCount();
    switch (code) {
    // Deleting a move point keeps the move. Its successor is deleted instead, and its coordinates
    // are copied into slot n, so the path now starts where the next point was.
    case kShape2DMove:
        if (n + 1 < GetPointCount()) {
            const CFPoint successor = m_Points[index + 1];
            DeletePoint(n + 1);
            m_Points[index] = successor;
            return;
        }
        [[fallthrough]];
    case kShape2DLine:
        m_Points.RemoveAt(index);
        m_Commands.RemoveAt(commandIndex);
        return;
    case kShape2DCubic:
    case kShape2DQuadratic:
        // Deleting a control point lowers the curve's degree by one, cubic to quadratic or
        // quadratic to line. The remaining points keep their order, so the end point stays the
        // end.
        if (within < GetPointsOfCommand(code) - 1) {
            m_Points.RemoveAt(index);
            m_Commands[commandIndex] = code == kShape2DCubic ? kShape2DQuadratic : kShape2DLine;
            return;
        }
        if (nextIsLine) {
            m_Commands.RemoveAt(commandIndex + 1);
            m_Points.RemoveAt(index);
        }
        m_Commands[commandIndex] = code == kShape2DCubic ? kShape2DQuadratic : kShape2DLine;
        m_Points.RemoveAt(index);
        return;
    default:
        return;
    }
}

namespace {

// Curves are flattened by subdividing until each piece is within a fraction of a pixel of straight; a curve whose
// points lie millions of pixels apart (or are not numbers) would be split into billions of pieces, so its control
// polygon stands in for it.
bool IsFlattenable(double x, double y, const CFPoint* p, int count) {
    constexpr double kLimit = 1.0e7;
    bool ok = std::fabs(x) < kLimit && std::fabs(y) < kLimit;
    for (int i = 0; i < count; ++i)
        ok = ok && std::fabs(p[i].x) < kLimit && std::fabs(p[i].y) < kLimit;
    return ok;
}

} // namespace

// Feeds the commands to an agg path. cx,cy track the current point, which is the last point of the
// previous command; it starts at (0,0). A curve uses it as its start. The walk stops at the first
// command whose points run past the end of the list.
void CShape2D::AppendToPath(agg::path_storage& path) const {
    double cx = 0, cy = 0;
    size_t point = 0;
    const size_t pointCount = m_Points.GetCount();
    for (int32_t code : m_Commands) {
        const size_t needed = static_cast<size_t>(GetPointsOfCommand(code));
        if (point + needed > pointCount)
            return;
        const CFPoint* p = m_Points.GetData() + point;
        switch (code) {
        case kShape2DMove:
            path.move_to(p[0].x, p[0].y);
            break;
        case kShape2DLine:
            path.line_to(p[0].x, p[0].y);
            break;
        case kShape2DCubic:
            if (IsFlattenable(cx, cy, p, 3)) {
                agg::curve4 curve(cx, cy, p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y);
                path.join_path(curve);
            } else {
                for (int i = 0; i < 3; ++i)
                    path.line_to(p[i].x, p[i].y);
            }
            break;
        case kShape2DQuadratic:
            if (IsFlattenable(cx, cy, p, 2)) {
                agg::curve3 curve(cx, cy, p[0].x, p[0].y, p[1].x, p[1].y);
                path.join_path(curve);
            } else {
                for (int i = 0; i < 2; ++i)
                    path.line_to(p[i].x, p[i].y);
            }
            break;
        default:
            break;
        }
        if (needed > 0) {
            cx = p[needed - 1].x;
            cy = p[needed - 1].y;
        }
        point += needed;
    }
}

// Measures the distance from point to segment ab. The parameter d is the projection of point onto
// ab, divided by |ab|^2, so 0 is at a and 1 at b. Projections outside 0..1 fall back to the nearer
// end point. Inside that range, the perpendicular distance comes from the 2D cross product with
// the unit direction. A degenerate segment (a == b) is measured as a point.
bool DistanceToLineSegment(const CFPoint& point, const CFPoint& a, const CFPoint& b, float& t, float& bestDistance) {
    const CFPoint v = Sub(b, a);
    const float length = Length(v);
    const CFPoint w = Sub(point, a);
    float distance, parameter;
    if (length == 0.0f) {
        distance = Length(w);
        parameter = 0.0f;
    } else {
        const CFPoint unit(v.x / length, v.y / length);
        const float d = (w.x * unit.x + w.y * unit.y) / length;
        if (d < 0.0f) {
            distance = Length(w);
            parameter = 0.0f;
        } else if (d > 1.0f) {
            distance = Length(Sub(point, b));
            parameter = 1.0f;
        } else {
            distance = std::fabs(w.x * -unit.y + w.y * unit.x);
            parameter = d;
        }
    }
    // The negated test also rejects a NaN distance. Results that tie the current best are not
    // taken, so the earliest candidate wins.
    if (!(distance < bestDistance))
        return false;
    bestDistance = distance;
    t = parameter;
    return true;
}

// ---- text form ----

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

const char* SkipBlanks(const char* text) {
    while (IsBlank(*text))
        ++text;
    return text;
}

// Matches case-insensitively by setting bit 0x20 of each text character. This works only when word
// is written in lowercase letters. It stops without reading past a terminator in text.
bool StartsWithNoCase(const char* text, const char* word) {
    for (; *word; ++text, ++word)
        if (*text == 0 || (*text | 0x20) != *word)
            return false;
    return true;
}

// Reads a number as "%f" does (decimal, with exponent, or inf, infinity, nan); the text must be 0-terminated, and
// nothing is read beyond its terminator.
bool ScanFloat(const char*& text, float& value) {
    // The hand scan below only finds where the number ends and rejects text without digits. The
    // value itself is converted by ParseFloatText, starting from the first non-blank character.
    const char* start = SkipBlanks(text);
    const char* p = start;
    if (*p == '+' || *p == '-')
        ++p;
    if (StartsWithNoCase(p, "infinity"))
        p += 8;
    else if (StartsWithNoCase(p, "inf") || StartsWithNoCase(p, "nan"))
        p += 3;
    else {
        const char* digits = p;
        while (*p >= '0' && *p <= '9')
            ++p;
        bool any = p != digits;
        if (*p == '.') {
            ++p;
            while (*p >= '0' && *p <= '9') {
                ++p;
                any = true;
            }
        }
        if (!any)
            return false;
        // An exponent is consumed only when at least one digit follows it. For example, in "2e"
        // the 'e' is left unread and the value is 2.
        if (*p == 'e' || *p == 'E') {
            const char* exponent = p + 1;
            if (*exponent == '+' || *exponent == '-')
                ++exponent;
            if (*exponent >= '0' && *exponent <= '9') {
                p = exponent;
                while (*p >= '0' && *p <= '9')
                    ++p;
            }
        }
    }
    const double number = ParseFloatText(start);
    // A finite value too large for a float becomes a float infinity of the same sign. For example,
    // 1e39 becomes +infinity, rather than relying on the conversion of an out-of-range double.
    if (std::isfinite(number) && std::fabs(number) > FLT_MAX)
        value = number > 0 ? HUGE_VALF : -HUGE_VALF;
    else
        value = static_cast<float>(number);
    text = p;
    return true;
}

// Reads " %f, %f, ..." with count numbers.
bool ScanFloatList(const char* text, float* values, int count) {
    // Blanks are allowed before each comma, and ScanFloat skips those after it. On failure, values
    // may already be partly filled and false is returned.
    for (int i = 0; i < count; ++i) {
        if (i > 0) {
            text = SkipBlanks(text);
            if (*text != ',')
                return false;
            ++text;
        }
        if (!ScanFloat(text, values[i]))
            return false;
    }
    return true;
}

void AppendNumber(CJString& out, const char* prefix, float value) {
    char number[64];
    FormatGeneralFloat(number, sizeof number, value);
    out += prefix;
    out += number;
}

} // namespace

void FormatShape2DText(const CShape2D& shape, CJString& out) {
    // A fill rule of 0 is written as "[EVEN_ODD]" and any other value as "[ ]". ParseShape2DText
    // reads those tags back.
    out = shape.m_FillRule != 0 ? "[ ]" : "[EVEN_ODD]";
    size_t point = 0;
    for (int32_t code : shape.m_Commands) {
        const int needed = CShape2D::GetPointsOfCommand(code);
        if (point + static_cast<size_t>(needed) > shape.m_Points.GetCount())
            return;
        const char* letter = nullptr;
        switch (code) {
        // Each command is written as its letter followed by comma-separated x, y pairs, e.g. " :L
        // x, y". Quadratics use C and cubics use Q, and the parser maps the letters back the same
        // way. Unknown commands write nothing but still skip their points.
        case kShape2DMove:
            letter = " :M ";
            break;
        case kShape2DLine:
            letter = " :L ";
            break;
        case kShape2DQuadratic:
            letter = " :C ";
            break;
        case kShape2DCubic:
            letter = " :Q ";
            break;
        default:
            break;
        }
        for (int i = 0; letter && i < needed; ++i) {
            const CFPoint& p = shape.m_Points[point + static_cast<size_t>(i)];
            AppendNumber(out, i == 0 ? letter : ", ", p.x);
            AppendNumber(out, ", ", p.y);
        }
        point += static_cast<size_t>(needed);
    }
}

// Rebuilds shape from its text form. It starts from a cleared shape with fill rule 1. A null text
// gives that empty shape.
void ParseShape2DText(CShape2D& shape, const char* text) {
    shape.Clear();
    shape.m_FillRule = 1;
    if (text == nullptr)
        return;
    if (text[0] == '[') {
        const char* end = text + 1;
        // Only the first word after '[' is inspected. EVEN_ODD may appear anywhere within it.
        while (*end && !IsBlank(*end))
            ++end;
        static const char kEvenOdd[] = "EVEN_ODD";
        const size_t wordLength = static_cast<size_t>(end - (text + 1));
        const size_t keyLength = sizeof kEvenOdd - 1;
        for (size_t i = 0; i + keyLength <= wordLength; ++i)
            if (std::memcmp(text + 1 + i, kEvenOdd, keyLength) == 0) {
                shape.m_FillRule = 0;
                break;
            }
    }
    // Each command is found by its ':' marker. The letter right after it selects the command, and
    // the numbers start after the letter. A command whose numbers do not parse is dropped silently
    // and scanning moves on to the next colon.
    const char* colon = std::strchr(text, ':');
    while (colon) {
        const char letter = colon[1];
        if (letter == 0)
            return;
        const char* numbers = colon + 2;
        float v[6];
        switch (letter) {
        case 'M':
            if (ScanFloatList(numbers, v, 2))
                shape.MoveTo(v[0], v[1]);
            break;
        case 'L':
            if (ScanFloatList(numbers, v, 2))
                shape.LineTo(v[0], v[1]);
            break;
        case 'C':
            if (ScanFloatList(numbers, v, 4))
                shape.AddQuadraticXY(v[0], v[1], v[2], v[3]);
            break;
        case 'Q':
            if (ScanFloatList(numbers, v, 6))
                shape.AddCubicXY(v[0], v[1], v[2], v[3], v[4], v[5]);
            break;
        case 'X':
            // X takes no numbers and closes back to the shape's first point, as ClosePath does.
            shape.ClosePath();
            break;
        default:
            break;
        }
        colon = std::strchr(numbers, ':');
    }
}

} // namespace Harvelton

using Harvelton::CShape2D;

// ---- the property ----

CShape2DProperty::CShape2DProperty(const char* name, size_t offset, size_t size, size_t ignored, int32_t kind,
                                   const CShape2D* defaultShape)
    : CProperty(name, nullptr, offset, size, ignored, kind), m_DefaultShape(defaultShape) {}

void CShape2DProperty::CopyValue(CObject* destination, const CObject* source, const CProperty* sourceProperty) const {
    // The source member is located through sourceProperty rather than this property, so the two
    // objects may keep the shape at different offsets.
    Member<CShape2D>(destination).CopyFrom(*static_cast<const CShape2D*>(sourceProperty->GetMemberAddress(source)));
}

bool CShape2DProperty::IsEqual(const CObject* a, const CObject* b, const CProperty* propertyOfB) const {
    return Member<CShape2D>(a).IsEqual(*static_cast<const CShape2D*>(propertyOfB->GetMemberAddress(b)));
}

// Without a default shape the member is left empty. Its fill rule is kept unless a default shape
// is copied over it.
void CShape2DProperty::SetDefault(CObject* object) const {
    CShape2D& shape = Member<CShape2D>(object);
    shape.Clear();
    if (m_DefaultShape)
        shape.CopyFrom(*m_DefaultShape);
}

void CShape2DProperty::FormatValue(const CObject* object, CJString& out) const {
    Harvelton::FormatShape2DText(Member<CShape2D>(object), out);
}

void CShape2DProperty::ParseValue(CObject* object, const CJString& text, CObjectStream*) const {
    CJString narrow(text);
    // Converted to a narrow string first because the parser reads plain chars.
    narrow.MakeNarrow();
    Harvelton::ParseShape2DText(Member<CShape2D>(object), narrow.GetText());
}

// The shape travels only in the text form.
void CShape2DProperty::WriteBinary(const CObject*, CObjectStream&) const {}

// Reports success without reading anything, matching WriteBinary, which writes nothing.
bool CShape2DProperty::ReadBinary(CObject*, CObjectStream&) const {
    return true;
}

void* CShape2DProperty::AllocateValue() const {
    // A single value starts with fill rule 1 and room for 10 points. Array elements use the
    // default constructor instead.
    return new CShape2D(1, 10);
}

void CShape2DProperty::FreeValue(void* block) const {
    delete static_cast<CShape2D*>(block);
}

void* CShape2DProperty::AllocateValueArray(size_t count) const {
    return new CShape2D[count];
}

void CShape2DProperty::FreeValueArray(void* block) const {
    delete[] static_cast<CShape2D*>(block);
}

// ---- outline helpers ----

namespace {

// Rotates (x, y) about the origin by rotation radians, counter-clockwise for a y-up axis.
CFPoint Rotated(float x, float y, float rotation) {
    const float c = std::cos(rotation), s = std::sin(rotation);
    return CFPoint(x * c - y * s, x * s + y * c);
}

void Line(CFrameInterface* frame, const CFPoint& a, const CFPoint& b, const CColor& colour) {
    frame->DrawLineF(a.x, a.y, b.x, b.y, colour, 1.0f);
}

} // namespace

void DrawArrow(CFrameInterface* frame, const CFPoint& start, float angle, float yScale, const CColor& colour,
               float length) {
    // yScale stretches only the vertical part of the shaft and of both barbs, so the arrow matches
    // a vertically squashed view.
    const CFPoint tip(start.x + length * std::cos(angle), start.y + length * std::sin(angle) * yScale);
    Line(frame, start, tip, colour);
    // Each barb is 10 units long and leans back from the tip, mirrored on both sides of the
    // shaft's direction.
    for (float side : {2.5307274f, -2.5307274f}) {
        const float a = angle + side;
        Line(frame, tip, CFPoint(tip.x + 10.0f * std::cos(a), tip.y + 10.0f * std::sin(a) * yScale), colour);
    }
}

// Picks the chord count from the larger axis, capped at 100, then divided by 4 and clamped to
// 10..25. For example, radius 60 with ratio 0.5 gives 15, radius 30 gives 10, and radius 500 gives
// 25. A NaN or non-positive radius gives 10.
int GetArcSegmentCount(float radius, float yRatio) {
    const float larger = std::max(radius, radius * yRatio);
    // Clamped before the conversion so that huge or undefined radii stay defined.
    const int whole = larger >= 100.0f ? 100 : larger > 0.0f ? static_cast<int>(larger) : 0;
    return std::clamp(whole / 4, 10, 25);
}

void DrawArc(CFrameInterface* frame, const CFPoint& centre, float radius, float yRatio, const CColor& colour,
             float startAngle, float endAngle, bool connectToCentre, float rotation) {
    const int count = GetArcSegmentCount(radius, yRatio);
    // step may be negative, in which case the arc is traced from startAngle backwards to endAngle.
    const float step = (endAngle - startAngle) / static_cast<float>(count);
    auto at = [&](float a) {
        // Points lie on an ellipse with x radius radius and y radius radius*yRatio. The ellipse is
        // turned by rotation before being moved to centre.
        const CFPoint offset = Rotated(radius * std::cos(a), radius * yRatio * std::sin(a), rotation);
        return CFPoint(centre.x + offset.x, centre.y + offset.y);
    };
    CFPoint previous = at(startAngle);
    // With connectToCentre, radii to both arc ends are drawn, giving a pie-slice outline.
    if (connectToCentre)
        Line(frame, centre, previous, colour);
    for (int i = 1; i <= count; ++i) {
        const CFPoint next = at(startAngle + step * static_cast<float>(i));
        Line(frame, previous, next, colour);
        previous = next;
    }
    if (connectToCentre)
        Line(frame, centre, previous, colour);
}

void DrawEllipse(CFrameInterface* frame, const CFPoint& centre, float radius, float yRatio, float rotation,
                 const CColor& colour) {
    // Sweeps from 0 to 6.2831855 radians, a full turn, so the last chord meets the first point.
    DrawArc(frame, centre, radius, yRatio, colour, 0.0f, 6.2831855f, false, rotation);
}

void DrawCircle(CFrameInterface* frame, const CFPoint& centre, float radius, const CColor& colour) {
    DrawArc(frame, centre, radius, 1.0f, colour, 0.0f, 6.2831855f, false, 0.0f);
}
