// The outline editor's gestures, keys, transforms and clipboard over its working copy, and the outline's
// clipboard container.
#include "game/editor/Shape2DEditor.h"

#include "engine/frames/Frame.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/ObjectClipboard.h"
#include "engine/object/Undo.h"
#include "engine/ui/ScreenWindow.h"
#include "game/bricks/LevelCaps.h"
#include "game/editor/BrickLayoutEditorWindow.h"
#include "game/scenery/DecorationShape.h"

#include <algorithm>
#include <cmath>
#include <memory>

using Harvelton::CShape2D;
using Harvelton::CShape2DSegment;

namespace {

// The angle conversions for keys and wheel use this constant.
constexpr double kPi = 3.14159265358979323846;

// Built once and shared: the default of the container's Shape property, and what a holder without
// a decoration hands out.
const CShape2D& EmptyContainerShape() {
    static const CShape2D s_Empty(1, 10);
    return s_Empty;
}

void RegisterShape2DContainer() {
    CShape2DContainer::SGetClassInfo()->AddProperty(new CShape2DProperty(
        "Shape", PROPERTY_MEMBER(CShape2DContainer, m_Shape), kPropertyNormal, &EmptyContainerShape()));
}

CFPoint Add(const CFPoint& a, const CFPoint& b) {
    return CFPoint(a.x + b.x, a.y + b.y);
}

CFPoint Sub(const CFPoint& a, const CFPoint& b) {
    return CFPoint(a.x - b.x, a.y - b.y);
}

// Sine and cosine with the values that are exactly 0 or 1 kept exact, so that quarter and whole turns move points
// by whole units only and a turn by a full circle changes nothing.
void ExactSinCos(double angle, double& sine, double& cosine) {
    // fmod keeps the angle's sign, so -2π comes out as a value near zero rather than a positive
    // one. Example: π/2 has a cosine near 6e-17, which snaps to 0, and a sine of 1.
    angle = std::fmod(angle, 2.0 * kPi);
    sine = std::sin(angle);
    cosine = std::cos(angle);
    // Anything within 1e-6 of 0, 1 or -1 is set to that value exactly.
    auto snap = [](double& value) {
        if (std::fabs(value) < 1e-6)
            value = 0.0;
        else if (std::fabs(value - 1.0) < 1e-6)
            value = 1.0;
        else if (std::fabs(value + 1.0) < 1e-6)
            value = -1.0;
    };
    snap(sine);
    snap(cosine);
}

bool ShiftHeld() {
    return IsShiftDown();
}

bool CtrlHeld() {
    return IsCtrlDown();
}

} // namespace

IMPLEMENT_CLASS_INFO(CShape2DContainer, nullptr, 1.0f, false, RegisterShape2DContainer);

CShape2DContainer::CShape2DContainer() {
    ConstructPropertyMembers(SGetClassInfo());
}

CShape2DContainer::~CShape2DContainer() {
    DestroyPropertyMembers(SGetClassInfo());
}

// Without a decoration, the shared empty shape is returned, so callers always get a shape to read.
const CShape2D& CDecorationShapeHolder::GetShape() {
    return m_Decoration != nullptr ? m_Decoration->GetShape() : EmptyContainerShape();
}

// The gesture flag is not used here; the decoration just takes the new shape.
void CDecorationShapeHolder::SetShape(const CShape2D& shape, bool) {
    if (m_Decoration != nullptr)
        m_Decoration->SetShape(shape);
}

// Only growth is checked, and only the difference is put to the level cap. Example: the holder has
// 8 points and count is 11, so 3 shape points are asked for. Without an editor or decoration,
// nothing is refused.
bool CDecorationShapeHolder::RefusesPointCount(int count) {
    CBrickLayoutEditorWindow* editor = GetCurrentLevelEditor();
    const int now = GetShape().GetPointCount();
    if (m_Decoration == nullptr || editor == nullptr || count <= now)
        return false;
    CLevelCounts added;
    added.m_ShapePoints = count - now;
    return editor->RefuseOverLevelCap(added, "The shape was left as it was.");
}

CShape2DEditor::CShape2DEditor() : CShape2D(1, 10) {}

// The working copy is taken from the new holder, or emptied when there is none. Drag, creation and
// selection are reset because their indices refer to the previous shape.
void CShape2DEditor::SetHolder(CShape2DHolder* holder) {
    m_Holder = holder;
    if (holder != nullptr)
        CopyFrom(holder->GetShape());
    else
        Clear();
    m_Creating = false;
    m_Dragging = false;
    m_Selected.clear();
}

void CShape2DEditor::Commit(bool startsGesture) {
    // Without a holder the working copy changes but is never written anywhere.
    if (m_Holder == nullptr)
        return;
    // A shape grown past what the level may hold is put back as the holder has it, before anything is recorded.
    if (GetPointCount() > m_Holder->GetShape().GetPointCount() && m_Holder->RefusesPointCount(GetPointCount())) {
        CopyFrom(m_Holder->GetShape());
        // After the copy is put back, selected indices past the restored point count are dropped.
        // Example: 10 points refused back to 8 leaves indices 8 and 9 out.
        m_Selected.erase(std::remove_if(m_Selected.begin(), m_Selected.end(),
                                        [this](int index) { return index >= GetPointCount(); }),
                         m_Selected.end());
        m_Dragging = false;
        return;
    }
    // startsGesture goes to the holder unchanged: true for the first move after a selection
    // change, false for the moves that follow.
    m_Holder->SetShape(*this, startsGesture);
}

void CShape2DEditor::StartNewStep() {
    if (CUndoList* undo = GetCurrentUndoList())
        undo->ForgetName();
}

// ---------- searches

int CShape2DEditor::FindNearestPointExcept(const CFPoint& point, int radius, int except) const {
    // The radius is in pixels and is turned into shape units by m_UnitsPerPixel. Only points
    // strictly inside it count, and on a tie the lowest index wins. An except of -1 leaves out no
    // point.
    const int count = GetPointCount();
    const bool closed = IsClosedLoop();
    const float reach = m_UnitsPerPixel * static_cast<float>(radius);
    float best = reach * reach;
    int found = -1;
    for (int i = 0; i < count; ++i) {
        if (i == except)
            continue;
        // The two ends of a closed outline are one point.
        if (closed && ((except == 0 && i == count - 1) || (except == count - 1 && i == 0)))
            continue;
        const CFPoint d = Sub(GetPoint(i), point);
        const float distance = d.x * d.x + d.y * d.y;
        if (distance < best) {
            best = distance;
            found = i;
        }
    }
    return found;
}

int CShape2DEditor::FindNearestSegment(const CFPoint& point, float radius, float& t) const {
    // The pixel radius becomes a limit in units, which the shape's own search takes; t receives
    // the position along the segment found.
    float best = m_UnitsPerPixel * radius;
    return FindNearestPoint(point, t, best);
}

// Flipping, scaling and turning all go about this centre of the points.
CFPoint CShape2DEditor::GetCentre() const {
    return RoundedBoundsCentre(static_cast<size_t>(GetPointCount()),
                               [this](size_t i) { return GetPoint(static_cast<int>(i)); });
}

int CShape2DEditor::FindBreakSegment(const CFPoint& point) const {
    if (m_Holder == nullptr || GetCommandCount() == 0)
        return -1;
    float t = 0.0f;
    // Dividing kNoDistance by m_UnitsPerPixel cancels the multiplication inside
    // FindNearestSegment, so the limit is kNoDistance in shape units.
    int segment = FindNearestSegment(point, kNoDistance / m_UnitsPerPixel, t);
    // Past the middle of a segment, the break moves to the following one, wrapping around.
    // Example: with 4 commands, segment 3 at t 0.7 becomes 0.
    if (segment >= 0 && t > 0.5f)
        segment = (segment + 1) % GetCommandCount();
    return segment;
}

// ---------- point selection

void CShape2DEditor::SelectAllPoints() {
    StartNewStep();
    m_Selected.clear();
    for (int i = 0; i < GetPointCount(); ++i)
        m_Selected.push_back(i);
    // Clearing the moved flag makes the next drag's first Commit start a new gesture.
    m_MovedSinceSelection = false;
}

void CShape2DEditor::DeselectAllPoints() {
    StartNewStep();
    m_Selected.clear();
}

bool CShape2DEditor::IsPointSelected(int index) const {
    return std::find(m_Selected.begin(), m_Selected.end(), index) != m_Selected.end();
}

void CShape2DEditor::SelectNextPoint() {
    const int n = GetPointCount();
    if (n < 2)
        return;
    StartNewStep();
    // A closed outline's last point is the twin of point 0 and is not stepped onto.
    const int cycle = n > 2 ? n - 1 : n;
    // With several points selected, only the first in selection order counts as the current one,
    // and the selection becomes a single point.
    const int p = m_Selected.empty() ? 0 : m_Selected.front();
    m_Selected.assign(1, p + 1 < cycle ? p + 1 : 0);
    m_MovedSinceSelection = false;
}

void CShape2DEditor::SelectPreviousPoint() {
    const int n = GetPointCount();
    if (n < 2)
        return;
    StartNewStep();
    const int p = m_Selected.empty() ? 0 : m_Selected.front();
    // Stepping back from point 0 lands on the last point, n-1.
    m_Selected.assign(1, p == 0 ? n - 1 : p - 1);
    m_MovedSinceSelection = false;
}

// ---------- mouse

bool CShape2DEditor::OnMouseDown(int button, const CFPoint& point) {
    // A right click only finishes an outline being drawn that has points; otherwise it is left to
    // others.
    if (button == 1) {
        if (m_Creating && GetPointCount() > 0) {
            FinishNewOutline();
            return true;
        }
        return false;
    }
    if (button != 0)
        return false;
    // Left clicks build a new outline while creating, or whenever the shape is empty. The first
    // click adds a point, the second draws a line, and a later click near point 0 closes the loop
    // and ends creating.
    if (m_Creating || GetPointCount() == 0) {
        m_RubberAnchor = point;
        m_RubberVector = CFPoint();
        if (!m_Creating) {
            m_Creating = true;
            Clear();
            m_Selected.clear();
        }
        const int count = GetPointCount();
        if (count == 0) {
            AddPoint(point);
        } else if (count == 1) {
            LineToPoint(point);
        } else if (FindNearestPointExcept(point, kPickRadius, -1) == 0) {
            ClosePath();
            m_Creating = false;
        } else {
            LineToPoint(point);
        }
        // The first lone point is committed without starting a gesture, and later clicks start
        // one. A refused Commit puts the holder's shape back.
        Commit(GetPointCount() > 1);
        return true;
    }
    return PressAt(point);
}

void CShape2DEditor::FinishNewOutline() {
    m_Dragging = false;
    // Shift leaves the outline open, and this call writes nothing. The points clicked so far were
    // already committed by OnMouseDown.
    if (!ShiftHeld()) {
        ClosePath();
        Commit();
    }
    m_Creating = false;
}

bool CShape2DEditor::PressAt(const CFPoint& point) {
    const int hit = FindNearestPointExcept(point, kPickRadius, -1);
    // A miss with Ctrl held does nothing but still counts as handled. A miss without Ctrl clears
    // the selection and splits the nearest segment within the pick radius; with no segment near,
    // the click goes unhandled.
    if (hit < 0) {
        if (CtrlHeld())
            return true;
        m_Selected.clear();
        float t = 0.0f;
        const int segment = FindNearestSegment(point, static_cast<float>(kPickRadius), t);
        if (segment < 0)
            return false;
        StartNewStep();
        SplitSegment(segment, t);
        // When the split is refused, Commit restores the shape, and the nearest point found below
        // is then an existing one.
        Commit();
        // The new point is the one nearest the click.
        int nearest = -1;
        float best = 0.0f;
        for (int i = 0; i < GetPointCount(); ++i) {
            const CFPoint d = Sub(GetPoint(i), point);
            const float distance = d.x * d.x + d.y * d.y;
            if (nearest < 0 || distance < best) {
                nearest = i;
                best = distance;
            }
        }
        m_Selected.assign(1, nearest);
        m_MovedSinceSelection = false;
        m_DraggedPoint = nearest;
    } else {
        if (CtrlHeld()) {
            StartNewStep();
            const auto found = std::find(m_Selected.begin(), m_Selected.end(), hit);
            if (found != m_Selected.end())
                m_Selected.erase(found);
            else
                m_Selected.push_back(hit);
            m_MovedSinceSelection = false;
        } else if (!IsPointSelected(hit)) {
            StartNewStep();
            m_Selected.assign(1, hit);
            m_MovedSinceSelection = false;
        }
        m_DraggedPoint = hit;
    }
    // Each press starts the drag afresh: delta is measured from here, and no snap target is known
    // yet.
    m_LastMouse = point;
    m_SnapTargetFound = false;
    m_SnapCloses = false;
    m_Dragging = true;
    return true;
}

bool CShape2DEditor::OnMouseMove(const CFPoint& point) {
    const CFPoint delta = Sub(point, m_LastMouse);
    m_LastMouse = point;
    // The rubber line follows the pointer whether or not a drag is on, which is what creation
    // draws.
    m_RubberVector = Sub(point, m_RubberAnchor);
    if (!m_Dragging)
        return false;
    if (delta.x != 0.0f || delta.y != 0.0f)
        MoveSelectedPoints(delta);
    m_SnapTargetFound = FindSnapTarget(point);
    return true;
}

bool CShape2DEditor::FindSnapTarget(const CFPoint& point) {
    return HasSnapTargetAt(point, m_SnapCloses);
}

bool CShape2DEditor::HasSnapTargetAt(const CFPoint& point, bool& closes) const {
    closes = false;
    // Snapping applies only while one point is dragged, onto another point within kSnapRadius
    // pixels. It closes the outline when one end of an open outline meets the other end.
    if (!m_Dragging || m_Selected.size() != 1)
        return false;
    const int target = FindNearestPointExcept(point, kSnapRadius, m_DraggedPoint);
    if (target < 0)
        return false;
    const int last = GetPointCount() - 1;
    closes = !IsClosedLoop() && ((m_DraggedPoint == 0 && target == last) || (m_DraggedPoint == last && target == 0));
    return true;
}

// Creating wins, then dragging (close, merge or move), then a point under the pointer. Next comes
// a segment to split, unless Ctrl is held, and last the plain arrow or new-polygon cursor.
CPointCursor CShape2DEditor::GetCursor(const CFPoint& point) const {
    if (m_Creating)
        return CPointCursor::kAddPoint;
    if (m_Dragging) {
        bool closes = false;
        if (HasSnapTargetAt(point, closes))
            return closes ? CPointCursor::kNewPolygon : CPointCursor::kDelete;
        return CPointCursor::kMoving;
    }
    if (FindNearestPointExcept(point, kCurveRadius, -1) >= 0)
        return CPointCursor::kMoving;
    float t = 0.0f;
    if (!CtrlHeld() && m_Holder != nullptr && FindNearestSegment(point, static_cast<float>(kAddPointRadius), t) >= 0)
        return CPointCursor::kAddPoint;
    return GetPointCount() > 0 ? CPointCursor::kArrow : CPointCursor::kNewPolygon;
}

bool CShape2DEditor::OnMouseUp(int button, const CFPoint&) {
    if (button != 0 || !m_Dragging)
        return false;
    // On release over a snap target, a closing snap copies point 0 onto the last point. Any other
    // snap deletes the dragged point, merging it into the target. Either way, the change sits
    // between an undo checkpoint and a snapshot.
    if (m_SnapTargetFound) {
        AddUndoCheckpoint("ShapeMovePointCheckpoint", "");
        if (m_SnapCloses)
            SetPoint(GetPointCount() - 1, GetPoint(0));
        else if (IsValidPoint(m_DraggedPoint))
            DeletePoint(m_DraggedPoint);
        m_Selected.clear();
        Commit();
        TakeUndoSnapshot();
        m_SnapTargetFound = false;
    }
    m_Dragging = false;
    return true;
}

void CShape2DEditor::MoveSelectedPoints(const CFPoint& delta) {
    AddUndoCheckpoint("ShapeMovePointCheckpoint", "");
    // With nothing selected, every point moves directly, so no control-point following is needed.
    if (m_Selected.empty()) {
        for (int i = 0; i < GetPointCount(); ++i)
            m_Points[static_cast<size_t>(i)] = Add(GetPoint(i), delta);
    } else {
        for (int index : m_Selected)
            MovePointBy(index, delta);
    }
    // Only the first move after a selection change starts a gesture; later moves extend it.
    Commit(!m_MovedSinceSelection);
    m_MovedSinceSelection = true;
    TakeUndoSnapshot();
}

void CShape2DEditor::MovePointBy(int index, const CFPoint& delta) {
    if (!IsValidPoint(index))
        return;
    // within is the point's place inside its segment.
    int within = 0;
    const int command = FindSegmentOfPoint(index, within);
    // A cubic's control points follow the end points they belong to, unless they are moved themselves.
    if (command >= 0 && GetCommand(command) == Harvelton::kShape2DCubic && within == 2 && !IsPointSelected(index - 1))
        m_Points[static_cast<size_t>(index - 1)] = Add(GetPoint(index - 1), delta);
    if (command + 1 < GetCommandCount() && command >= 0 && GetCommand(command + 1) == Harvelton::kShape2DCubic &&
        IsValidPoint(index + 1) && !IsPointSelected(index + 1))
        m_Points[static_cast<size_t>(index + 1)] = Add(GetPoint(index + 1), delta);
    const bool closed = IsClosedLoop();
    m_Points[static_cast<size_t>(index)] = Add(GetPoint(index), delta);
    const int last = GetPointCount() - 1;
    // On a closed outline, moving point 0 or the last point copies it onto its twin. When both are
    // selected, each moves by delta, so they stay equal.
    if (closed && index == 0 && !IsPointSelected(last))
        m_Points[static_cast<size_t>(last)] = GetPoint(0);
    else if (closed && index == last && !IsPointSelected(0))
        m_Points[0] = GetPoint(last);
}

// ---------- keys and wheel

bool CShape2DEditor::OnKey(int key, const CFPoint& mouse) {
    // No keys are taken while an outline is being drawn. The shared keys are tried before this
    // editor's own.
    if (m_Creating)
        return false;
    const bool shift = ShiftHeld();
    if (HandleSharedKey(key, shift))
        return true;
    float t = 0.0f;
    switch (key) {
    case kKeyDelete:
        // Delete is consumed even with nothing selected.
        if (!m_Selected.empty())
            DeleteSelectedPoints();
        return true;
    case kKeyEscape:
        // Escape ends the drag but keeps the moves made so far, since each was already committed.
        if (!m_Dragging)
            return false;
        m_Dragging = false;
        return true;
    // '.' raises the order of the segment under the pointer and ',' lowers it. Both are consumed
    // even when no segment is near.
    case '.':
    case ',': {
        if (m_Holder == nullptr)
            return true;
        const int segment = FindNearestSegment(mouse, static_cast<float>(kCurveRadius), t);
        if (segment < 0)
            return true;
        if (key == '.')
            IncreaseCurveOrder(segment, mouse);
        else
            DecreaseCurveOrder(segment);
        return true;
    }
    case 'A':
    case 'a':
        if (shift)
            DeselectAllPoints();
        else
            SelectAllPoints();
        return true;
    case 'D':
    case 'd':
        DeselectAllPoints();
        return true;
    case 'R':
    case 'r':
        RotateShape(shift ? -5.0f : 5.0f);
        return true;
    default:
        break;
    }
    // Digit keys turn by a fixed angle in degrees, converted to radians below. Example: '0' gives
    // 90°, '1' gives -90° and '3' gives -15°.
    static const int kDegrees[10] = {90, -90, -45, -15, -5, -1, 1, 5, 15, 45};
    if (key >= '0' && key <= '9') {
        RotateShape(static_cast<float>(kDegrees[key - '0'] * kPi / 180.0));
        return true;
    }
    return false;
}

bool CShape2DEditor::OnWheel(int notches) {
    if (notches == 0)
        return true;
    const bool shift = ShiftHeld();
    // Without Ctrl, each wheel notch turns the shape by 1°, or 10° with Shift held.
    if (!CtrlHeld()) {
        RotateShape(static_cast<float>(notches * (shift ? 10 : 1) * kPi / 180.0));
        return true;
    }
    // With Ctrl, each notch scales by 2^(1/64), or 2^(10/64) with Shift held. Example: 64 notches
    // forward double the size, and 64 back halve it.
    double base = std::pow(2.0, 1.0 / 64.0);
    if (shift)
        base = std::pow(base, 10.0);
    double factor = std::pow(base, std::abs(notches));
    if (notches < 0)
        factor = 1.0 / factor;
    ScaleShape(static_cast<float>(factor));
    return true;
}

// ---------- commands

bool CShape2DEditor::CanIncreaseCurveOrder(int segment) const {
    // The order rises from line to quadratic to cubic; other commands cannot be raised.
    if (segment < 0 || segment >= GetCommandCount())
        return false;
    const int32_t kind = GetCommand(segment);
    return kind == Harvelton::kShape2DLine || kind == Harvelton::kShape2DQuadratic;
}

// Only quadratics and cubics can be lowered.
bool CShape2DEditor::CanDecreaseCurveOrder(int segment) const {
    if (segment < 0 || segment >= GetCommandCount())
        return false;
    const int32_t kind = GetCommand(segment);
    return kind == Harvelton::kShape2DQuadratic || kind == Harvelton::kShape2DCubic;
}

void CShape2DEditor::IncreaseCurveOrder(int segment, const CFPoint& controlAt) {
    if (!CanIncreaseCurveOrder(segment))
        return;
    if (GetCommand(segment) == Harvelton::kShape2DLine) {
        ConvertSegment(segment, Harvelton::kShape2DQuadratic);
        CShape2DSegment converted;
        // A new curve's control point starts under the pointer.
        if (GetSegment(segment, converted))
            SetPoint(converted.m_FirstPointIndex, controlAt);
    } else {
        ConvertSegment(segment, Harvelton::kShape2DCubic);
    }
    // Converting changes the point count, so the old selection indices are dropped.
    m_Selected.clear();
    Commit();
}

void CShape2DEditor::DecreaseCurveOrder(int segment) {
    if (!CanDecreaseCurveOrder(segment))
        return;
    ConvertSegment(segment, GetCommand(segment) == Harvelton::kShape2DCubic ? Harvelton::kShape2DQuadratic
                                                                            : Harvelton::kShape2DLine);
    m_Selected.clear();
    Commit();
}

void CShape2DEditor::FlipHorizontally() {
    // Each point is mirrored about the centre: x becomes 2·cx − x. Example: a centre of 10 sends x
    // = 3 to 17.
    const CFPoint centre = GetCentre();
    for (int i = 0; i < GetPointCount(); ++i)
        m_Points[static_cast<size_t>(i)].x = 2.0f * centre.x - GetPoint(i).x;
    Commit();
}

void CShape2DEditor::FlipVertically() {
    const CFPoint centre = GetCentre();
    for (int i = 0; i < GetPointCount(); ++i)
        m_Points[static_cast<size_t>(i)].y = 2.0f * centre.y - GetPoint(i).y;
    Commit();
}

void CShape2DEditor::ScaleShape(float factor) {
    // Offsets from the centre are multiplied. Example: a factor of 0.5 brings a point at centre +
    // (4, 0) to centre + (2, 0).
    const CFPoint centre = GetCentre();
    for (int i = 0; i < GetPointCount(); ++i) {
        const CFPoint d = Sub(GetPoint(i), centre);
        m_Points[static_cast<size_t>(i)] = CFPoint(centre.x + factor * d.x, centre.y + factor * d.y);
    }
    Commit();
}

void CShape2DEditor::RotateShape(float radians) {
    double sine = 0.0;
    double cosine = 1.0;
    ExactSinCos(radians, sine, cosine);
    // A turn that snaps to no change moves no point, but Commit still runs.
    if (sine != 0.0 || cosine != 1.0)
        TurnAboutCentre(cosine, sine);
    Commit();
}

void CShape2DEditor::TurnAboutCentre(double cosine, double sine) {
    if (GetPointCount() == 0)
        return;
    // The turn is done in double, then the whole shape is shifted back if the centre measured
    // afterwards has moved. This keeps the centre fixed over repeated turns.
    const CFPoint centre = GetCentre();
    for (int i = 0; i < GetPointCount(); ++i) {
        const double dx = GetPoint(i).x - centre.x;
        const double dy = GetPoint(i).y - centre.y;
        m_Points[static_cast<size_t>(i)] = CFPoint(static_cast<float>(centre.x + dx * cosine - dy * sine),
                                                   static_cast<float>(centre.y + dx * sine + dy * cosine));
    }
    const CFPoint turned = GetCentre();
    const CFPoint back = Sub(centre, turned);
    if (back.x != 0.0f || back.y != 0.0f)
        for (int i = 0; i < GetPointCount(); ++i)
            m_Points[static_cast<size_t>(i)] = Add(GetPoint(i), back);
}

void CShape2DEditor::SmartAlign() {
    // With fewer than two points selected, every point is aligned.
    if (m_Selected.size() < 2)
        SelectAllPoints();
    SmartAlignPoints(
        m_Selected, [this](int index) { return GetPoint(index); },
        [this](int index, const CFPoint& p) { m_Points[static_cast<size_t>(index)] = p; });
    Commit();
}

void CShape2DEditor::StepPointSelection(bool backwards) {
    if (backwards)
        SelectPreviousPoint();
    else
        SelectNextPoint();
}

void CShape2DEditor::FlipPoints(bool horizontally) {
    if (horizontally)
        FlipHorizontally();
    else
        FlipVertically();
}

void CShape2DEditor::BreakShape(int segment) {
    // The outline is rebuilt as an open path that starts at the given segment and walks every
    // command around the loop. Example: segment 2 of 4 gives the order 2, 3, 0, 1.
    const int count = GetCommandCount();
    if (segment < 0 || segment >= count)
        return;
    CShape2DSegment first;
    if (!GetSegment(segment, first))
        return;
    // The new shape keeps the fill rule and has room for the added start point.
    CShape2D broken(m_FillRule, GetPointCount() + 2);
    const CFPoint start = segment == 0 ? GetPoint(0) : first.m_Start;
    // The start is pushed by (+4, −2) and the end by (−4, +2), so the two loose ends no longer lie
    // on one spot.
    broken.AddPoint(CFPoint(start.x + 4.0f, start.y - 2.0f));
    for (int i = 0; i < count; ++i) {
        CShape2DSegment piece;
        if (!GetSegment((segment + i) % count, piece))
            continue;
        switch (piece.m_Kind) {
        case Harvelton::kShape2DLine:
            broken.LineToPoint(piece.m_End);
            break;
        case Harvelton::kShape2DQuadratic:
            broken.AddQuadratic(piece.m_Control1, piece.m_End);
            break;
        case Harvelton::kShape2DCubic:
            broken.AddCubic(piece.m_Control1, piece.m_Control2, piece.m_End);
            break;
        // Move commands are not copied, so the rebuilt outline has one start point only.
        default:
            break;
        }
    }
    if (broken.GetPointCount() > 1) {
        const CFPoint end = broken.GetPoint(broken.GetPointCount() - 1);
        broken.SetPoint(broken.GetPointCount() - 1, CFPoint(end.x - 4.0f, end.y + 2.0f));
    }
    CopyFrom(broken);
    m_Selected.clear();
    Commit();
}

void CShape2DEditor::DeletePointAt(int index) {
    if (!IsValidPoint(index))
        return;
    DeletePoint(index);
    // Indices above the deleted one shift down by one. Example: a selection of {1, 4, 6} with
    // point 4 deleted becomes {1, 5}.
    std::vector<int> kept;
    for (int selected : m_Selected)
        if (selected != index)
            kept.push_back(selected > index ? selected - 1 : selected);
    m_Selected = kept;
    Commit();
}

void CShape2DEditor::DeleteSelectedPoints() {
    // Points are found again by position, because each deletion renumbers the ones after it. A
    // point counts as found only within a tenth of a pixel.
    std::vector<CFPoint> positions;
    for (int index : m_Selected)
        if (IsValidPoint(index))
            positions.push_back(GetPoint(index));
    for (const CFPoint& position : positions) {
        const float reach = 0.1f * m_UnitsPerPixel;
        int nearest = -1;
        float best = reach * reach;
        for (int i = 0; i < GetPointCount(); ++i) {
            const CFPoint d = Sub(GetPoint(i), position);
            const float distance = d.x * d.x + d.y * d.y;
            if (distance < best) {
                best = distance;
                nearest = i;
            }
        }
        if (nearest >= 0)
            DeletePoint(nearest);
    }
    // The selection is cleared after the commit; its indices no longer fit the shape.
    Commit();
    m_Selected.clear();
}

// ---------- clipboard

bool CShape2DEditor::Copy(bool perform) {
    // With perform false, these commands only answer whether they can run now. Every one of them
    // refuses while an outline is being drawn.
    if (m_Creating)
        return false;
    if (perform) {
        // The outline goes to the clipboard wrapped in a container object, which is the only class
        // Paste accepts.
        CShape2DContainer container;
        container.m_Shape.CopyFrom(*this);
        GetObjectClipboard()->CopyObject(&container);
    }
    return true;
}

bool CShape2DEditor::Paste(bool perform) {
    if (m_Creating)
        return false;
    CObjectClipboard* clipboard = GetObjectClipboard();
    if (!perform)
        return clipboard->CanPaste(CShape2DContainer::SGetClassInfo());
    // Only a container is accepted, and unique_ptr deletes the pasted object once its outline has
    // been copied.
    std::unique_ptr<CObject> pasted(clipboard->PasteObjectOfClasses({CShape2DContainer::SGetClassInfo()}, nullptr));
    if (pasted == nullptr)
        return false;
    CopyFrom(static_cast<CShape2DContainer*>(pasted.get())->m_Shape);
    m_Selected.clear();
    Commit();
    return true;
}

bool CShape2DEditor::Delete(bool perform) {
    if (m_Creating)
        return false;
    if (perform) {
        // Every point is removed, and the empty shape is written to the holder.
        Clear();
        Commit();
        m_Selected.clear();
    }
    return true;
}

// ---------- drawing

void CShape2DEditor::Draw(CFrameInterface* frame, const CFPoint& origin, float scale) const {
    if (frame == nullptr)
        return;
    // Shape points are offset by origin and then scaled into frame coordinates.
    auto at = [&](const CFPoint& p) { return CFPoint(scale * (p.x + origin.x), scale * (p.y + origin.y)); };
    if (m_Creating) {
        const CFPoint a = at(m_RubberAnchor);
        const CFPoint b = at(Add(m_RubberAnchor, m_RubberVector));
        frame->DrawLineF(a.x, a.y, b.x, b.y, CColor(200, 200, 200, 255), 1.0f);
    }
    const CColor green(0, 255, 0, 255);
    const CColor yellow(255, 255, 0, 255);
    for (int n = 0; n < GetCommandCount(); ++n) {
        CShape2DSegment segment;
        if (!GetSegment(n, segment) || segment.m_Kind == Harvelton::kShape2DMove)
            continue;
        // The segment under the pointer is drawn twice as wide.
        const float width = n == m_HoveredSegment ? 2.0f : 1.0f;
        if (segment.m_Kind == Harvelton::kShape2DLine) {
            const CFPoint a = at(segment.m_Start);
            const CFPoint b = at(segment.m_End);
            frame->DrawLineF(a.x, a.y, b.x, b.y, green, width);
            continue;
        }
        CFPoint previous = at(segment.m_Start);
        // Curves are drawn as 24 straight pieces, with yellow handles from each end to its control
        // point; a quadratic's two handles meet at its one control.
        for (int step = 1; step <= 24; ++step) {
            const CFPoint next = at(segment.Evaluate(static_cast<float>(step) / 24.0f));
            frame->DrawLineF(previous.x, previous.y, next.x, next.y, green, width);
            previous = next;
        }
        const CFPoint s = at(segment.m_Start);
        const CFPoint e = at(segment.m_End);
        const CFPoint c1 = at(segment.m_Control1);
        const CFPoint c2 = segment.m_Kind == Harvelton::kShape2DCubic ? at(segment.m_Control2) : c1;
        frame->DrawLineF(s.x, s.y, c1.x, c1.y, yellow, 1.0f);
        frame->DrawLineF(e.x, e.y, c2.x, c2.y, yellow, 1.0f);
    }
    for (int i = 0; i < GetPointCount(); ++i) {
        const CFPoint p = at(GetPoint(i));
        const CColor colour = i == m_MenuPoint ? CColor(255, 96, 96, 255) : CColor(255, 255, 255, 255);
        // The point under the context menu is drawn reddish. The marker's second colour turns red
        // while a snap target is found.
        DrawPointMarker(frame, static_cast<int>(p.x), static_cast<int>(p.y), IsPointSelected(i), colour,
                        m_SnapTargetFound ? CColor(255, 0, 0, 255) : colour);
    }
}
