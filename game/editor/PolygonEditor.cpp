// The polygon editor tool's gestures, keys, operations, point menu and clipboard, and the brick polygon tool.
#include "game/editor/PolygonEditor.h"

#include "engine/app/Keyboard.h"
#include "engine/files/FileListList.h"
#include "engine/frames/Frame.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/Command.h"
#include "engine/object/NumericProperties.h"
#include "engine/object/ObjectClipboard.h"
#include "engine/object/Undo.h"
#include "engine/ui/CloseNotification.h"
#include "engine/ui/JMenu.h"
#include "engine/ui/ScreenWindow.h"
#include "game/bricks/BrickBase.h"
#include "game/bricks/BrickPathPolygon.h"
#include "game/bricks/BrickStyleSheet.h"
#include "game/bricks/LevelCaps.h"
#include "game/editor/BrickLayoutEditorWindow.h"
#include "game/editor/LevelEditorOptions.h"
#include "game/play/Playfield.h"
#include "game/play/Sprite.h"
#include "game/play/ViewOffset.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <memory>

namespace {

// Hit reach in screen pixels; PointUnder, EdgeUnder and NearFirstPoint multiply it by
// GetPixelScale to get a reach in polygon units.
constexpr float kHitPixels = 10.0f;

// Registers the two coordinate arrays and the whole-polygon flag as properties of CPolygonPoints,
// which is the form the clipboard and the own undo list receive from this file.
void RegisterPolygonPoints() {
    using C = CPolygonPoints;
    CClassInfo* info = C::SGetClassInfo();
    info->AddProperty(new CPropertyArrayProperty(
        "Xs", PROPERTY_ARRAY_MEMBER(C, m_Xs), true,
        new CFloatProperty("X", 0, sizeof(float), 0, kPropertyNormal, 0.0f, nullptr, -FLT_MAX, FLT_MAX, 1.0),
        kPropertyNormal, nullptr));
    info->AddProperty(new CPropertyArrayProperty(
        "Ys", PROPERTY_ARRAY_MEMBER(C, m_Ys), true,
        new CFloatProperty("Y", 0, sizeof(float), 0, kPropertyNormal, 0.0f, nullptr, -FLT_MAX, FLT_MAX, 1.0),
        kPropertyNormal, nullptr));
    info->AddProperty(new CBoolProperty("IsWhole", PROPERTY_MEMBER(C, m_IsWhole), kPropertyNormal, false, nullptr));
}

// Either Alt key counts.
bool AltHeld() {
    return GetKeyboard().IsKeyDown(kScanLeftAlt) || GetKeyboard().IsKeyDown(kScanRightAlt);
}

// A menu entry bound to one operation of the editor.
class CPolyEditFunctionCommand : public CPointEditStepCommand {
public:
    // Wraps a plain function taking the editor so that the static menu table can bind each entry
    // to this editor when the menu is built.
    CPolyEditFunctionCommand(CPolygonEditor* editor, void (*operation)(CPolygonEditor&))
        : CPointEditStepCommand([editor, operation]() { operation(*editor); }) {}
};

// Alt held turns every rotation the other way: the keys and the menu entries multiply their angle
// by this sign when they run.
float AltSign() {
    return AltHeld() ? -1.0f : 1.0f;
}

// The two array properties are looked up once and kept in function-local statics; each call grows
// both arrays by one element and writes the coordinates, so the arrays stay the same length.
void AppendPoint(CPolygonPoints& points, const CFPoint& p) {
    static const auto* xs =
        static_cast<const CPropertyArrayProperty*>(CPolygonPoints::SGetClassInfo()->FindProperty("Xs"));
    static const auto* ys =
        static_cast<const CPropertyArrayProperty*>(CPolygonPoints::SGetClassInfo()->FindProperty("Ys"));
    *static_cast<float*>(xs->AppendElement(&points)) = p.x;
    *static_cast<float*>(ys->AppendElement(&points)) = p.y;
}

// A whole polygon as points, the form its undo steps keep: the points as they are, duplicates included.
void WholePolygonToPoints(const CPolygon2D& polygon, CPolygonPoints& points) {
    // Marks the points as a whole polygon, which ClipboardPaste uses to replace the polygon
    // instead of moving selected points.
    points.m_IsWhole = true;
    for (size_t i = 0; i < polygon.GetPointCount(); ++i)
        AppendPoint(points, polygon.GetPoint(i));
}

// Reads only as many points as the shorter array holds, so a mismatched pair of arrays drops the
// extra values; the flag is ignored here.
void PointsToWholePolygon(const CPolygonPoints& points, CPolygon2D& polygon) {
    const int count = std::min(points.m_Xs.GetCount(), points.m_Ys.GetCount());
    std::vector<CFPoint> list;
    for (int i = 0; i < count; ++i)
        list.emplace_back(points.m_Xs[static_cast<size_t>(i)], points.m_Ys[static_cast<size_t>(i)]);
    polygon.SetPoints(list.data(), list.size());
}

} // namespace

// The class derives from CObject and RegisterPolygonPoints supplies its properties.
IMPLEMENT_CLASS_INFO(CPolygonPoints, CObject::SGetClassInfo(), 1.0f, false, RegisterPolygonPoints);

// The registered property members are built here and torn down in the destructor, as a pair.
CPolygonPoints::CPolygonPoints() {
    ConstructPropertyMembers(SGetClassInfo());
}

// Pairs with ConstructPropertyMembers in the constructor.
CPolygonPoints::~CPolygonPoints() {
    DestroyPropertyMembers(SGetClassInfo());
}

// A path polygon brick hands out its style collision polygon; any other brick the collision
// polygon of its sprite; no brick gives null.
const CPolygon2D* CBrickPolygonHolder::GetPolygon() {
    if (m_Brick == nullptr)
        return nullptr;
    if (m_Brick->IsKindOf(CBrickPathPolygon::SGetClassInfo()))
        return m_Brick->GetStyleCollisionPolygon();
    return m_Brick->GetCollisionPolygon(m_Brick->GetSprite());
}

// Without a brick the polygon is dropped silently.
void CBrickPolygonHolder::SetPolygon(const CPolygon2D& polygon) {
    if (m_Brick != nullptr)
        m_Brick->SetCollisionPolygon(polygon);
}

// Only path polygon bricks are limited, and only growth is checked: for example 5 points now and 7
// asked gives 2 added path points, passed to the level editor's cap check. Shrinking, equal counts
// or no open level editor never refuse.
bool CBrickPolygonHolder::RefusesPointCount(size_t count) {
    if (m_Brick == nullptr || !m_Brick->IsKindOf(CBrickPathPolygon::SGetClassInfo()))
        return false;
    const size_t now = static_cast<CBrickPathPolygon*>(m_Brick)->m_Polygon.GetPointCount();
    CBrickLayoutEditorWindow* editor = GetCurrentLevelEditor();
    if (count <= now || editor == nullptr)
        return false;
    CLevelCounts added;
    added.m_PathPoints = static_cast<int64_t>(count - now);
    return editor->RefuseOverLevelCap(added, "The path was left as it was.");
}

// ---------- the tool

CPolygonEditor::CPolygonEditor(CBrickLayoutEditorWindow* editor) : CEditorTool(editor, "PolygonEditor") {}

// m_PointMenu is cleared before Close so the menu's close notification, which also clears it, acts
// on an already empty field.
CPolygonEditor::~CPolygonEditor() {
    // An open point menu runs commands on this tool: it goes first.
    if (CJWindow* menu = m_PointMenu) {
        m_PointMenu = nullptr;
        menu->Close();
    }
}

// Screen pixels are polygon units here; the brick tool replaces this with a view- and
// sprite-relative mapping.
CFPoint CPolygonEditor::ScreenToPolygon(const CIntPoint& point) {
    return CFPoint(static_cast<float>(point.x), static_cast<float>(point.y));
}

// Polygon units per screen pixel, measured across 10000 pixels to keep rounding small: if 10000
// pixels map to 5000 units the scale is 0.5. It is 1 for the plain mapping.
float CPolygonEditor::GetPixelScale() {
    return (ScreenToPolygon(CIntPoint{10000, 10000}).x - ScreenToPolygon(CIntPoint{0, 0}).x) / 10000.0f;
}

// Loads a working copy of the holder's polygon; a null holder or polygon leaves it empty. Drawing,
// dragging and selection are reset because they refer to the previous polygon.
void CPolygonEditor::SetTarget(CPolygon2DHolder* holder) {
    m_Holder = holder;
    const CPolygon2D* polygon = holder != nullptr ? holder->GetPolygon() : nullptr;
    if (polygon != nullptr)
        m_Polygon.CopyFrom(*polygon);
    else
        m_Polygon.Clear();
    m_Drawing = false;
    m_Dragging = false;
    m_Selection.clear();
}

// ---------- undo steps

void CPolygonEditor::AddCheckpoint(const char* name) {
    // Without an own undo list the step goes to the level's undo list; with one, the whole polygon
    // is kept as the state before the change.
    if (m_OwnUndo == nullptr) {
        AddUndoCheckpoint(name, "");
        return;
    }
    CPolygonPoints state;
    WholePolygonToPoints(m_Polygon, state);
    m_OwnUndo->AddCheckpoint(&state, CJString(name));
}

// Called after a change: it gives the undo list the polygon as it now is, the reference the next
// checkpoint compares against.
void CPolygonEditor::TakeSnapshot() {
    if (m_OwnUndo == nullptr) {
        TakeUndoSnapshot();
        return;
    }
    CPolygonPoints state;
    WholePolygonToPoints(m_Polygon, state);
    m_OwnUndo->SetReference(&state);
}

// Breaks the joining of same-named checkpoints, so the next checkpoint opens its own undo step.
void CPolygonEditor::StartNewStep() {
    CUndoList* undo = m_OwnUndo != nullptr ? m_OwnUndo.get() : GetCurrentUndoList();
    if (undo != nullptr)
        undo->ForgetName();
}

// Any earlier own list is discarded; a new one starts from a snapshot of the current polygon so
// its first checkpoint has a reference.
void CPolygonEditor::KeepOwnUndoSteps(bool own) {
    m_OwnUndo.reset(own ? new CUndoList : nullptr);
    if (own)
        TakeSnapshot();
}

// False whenever steps go to the level's undo list.
bool CPolygonEditor::CanUndoOwnStep(bool redo) const {
    return m_OwnUndo != nullptr && (redo ? m_OwnUndo->CanRedo() : m_OwnUndo->CanUndo());
}

// The current polygon is handed to the undo list, which overwrites it with the undone or redone
// state; that state is then written back and stored.
bool CPolygonEditor::UndoOwnStep(bool redo) {
    if (!CanUndoOwnStep(redo))
        return false;
    CPolygonPoints state;
    WholePolygonToPoints(m_Polygon, state);
    if (!(redo ? m_OwnUndo->Redo(&state) : m_OwnUndo->Undo(&state)))
        return false;
    PointsToWholePolygon(state, m_Polygon);
    // The selection's indexes belonged to the polygon that is gone, and so did a drawing or a drag.
    m_Selection.clear();
    m_Drawing = false;
    m_Dragging = false;
    m_MergePending = false;
    Store();
    return true;
}

// Lets the own undo list compare against the current polygon; the brick tool calls it once per
// update while undo is enabled.
void CPolygonEditor::RecordOwnChange() {
    if (m_OwnUndo == nullptr)
        return;
    CPolygonPoints state;
    WholePolygonToPoints(m_Polygon, state);
    m_OwnUndo->RecordChange(&state);
}

// Only counts above the held polygon's count are checked, so removing or moving points is never
// refused.
bool CPolygonEditor::RefusesPointCount(size_t count) {
    const CPolygon2D* held = m_Holder != nullptr ? m_Holder->GetPolygon() : nullptr;
    return held != nullptr && count > held->GetPointCount() && m_Holder->RefusesPointCount(count);
}

// The working copy is written to the holder unless the new point count is refused. Then the copy
// reverts to the held polygon, selected indexes past its end are dropped, and false is returned.
// With no holder nothing is stored and true comes back.
bool CPolygonEditor::Store() {
    if (m_Holder == nullptr)
        return true;
    if (RefusesPointCount(m_Polygon.GetPointCount())) {
        m_Polygon = *m_Holder->GetPolygon();
        const unsigned count = static_cast<unsigned>(m_Polygon.GetPointCount());
        m_Selection.erase(
            std::remove_if(m_Selection.begin(), m_Selection.end(), [count](unsigned index) { return index >= count; }),
            m_Selection.end());
        return false;
    }
    m_Holder->SetPolygon(m_Polygon);
    return true;
}

// Shift held keeps the drawn outline open and unstored; either way drawing ends.
void CPolygonEditor::FinishDrawing() {
    m_Dragging = false;
    if (m_Drawing && !IsShiftDown()) {
        m_Polygon.Close();
        Store();
    }
    m_Drawing = false;
}

// With more than two points the last one is not selectable: 5 points give indexes 0 to 3.
int CPolygonEditor::GetSelectableCount() const {
    const int count = static_cast<int>(m_Polygon.GetPointCount());
    return count > 2 ? count - 1 : count;
}

// The nearest point other than excluded, kept only if its squared distance is below the squared
// reach; -1 otherwise or without a holder.
int CPolygonEditor::PointUnder(const CFPoint& p, int excluded) {
    if (m_Holder == nullptr)
        return -1;
    float squared = 0.0f;
    const int index = m_Polygon.NearestPoint(p, &squared, excluded);
    const float reach = kHitPixels * GetPixelScale();
    return index >= 0 && squared < reach * reach ? index : -1;
}

// The nearest edge within reach, or -1.
int CPolygonEditor::EdgeUnder(const CFPoint& p) {
    float distance = 0.0f;
    float along = 0.0f;
    const float reach = kHitPixels * GetPixelScale();
    const int edge = m_Polygon.NearestSegment(p, reach, &distance, -1, &along);
    return edge >= 0 && distance <= reach ? edge : -1;
}

// Strictly inside the reach of point 0; false on an empty polygon.
bool CPolygonEditor::NearFirstPoint(const CFPoint& p) {
    if (m_Polygon.GetPointCount() == 0)
        return false;
    const CFPoint d(m_Polygon.GetPoint(0).x - p.x, m_Polygon.GetPoint(0).y - p.y);
    return std::sqrt(d.x * d.x + d.y * d.y) < kHitPixels * GetPixelScale();
}

// Selected indexes past the end are skipped; no valid selection gives (0, 0).
CFPoint CPolygonEditor::SelectionCentre() const {
    std::vector<CFPoint> points;
    for (unsigned index : m_Selection)
        if (index < m_Polygon.GetPointCount())
            points.push_back(m_Polygon.GetPoint(index));
    return RoundedBoundsCentre(points.size(), [&points](size_t i) { return points[i]; });
}

// An empty selection is filled with every selectable point for the operation and emptied again
// afterwards, so the user's selection is left as it was. The polygon is stored in both cases.
template <typename Operation> void CPolygonEditor::OnSelectionOrAll(Operation operation) {
    const bool temporary = m_Selection.empty();
    if (temporary)
        for (int i = 0; i < GetSelectableCount(); ++i)
            m_Selection.push_back(static_cast<unsigned>(i));
    operation();
    if (temporary)
        m_Selection.clear();
    Store();
}

// ---------- selection

void CPolygonEditor::SelectAll() {
    // StartNewStep keeps a following move from joining the previous move's undo step.
    StartNewStep();
    m_Selection.clear();
    for (int i = 0; i < GetSelectableCount(); ++i)
        m_Selection.push_back(static_cast<unsigned>(i));
}

// Wraps past the last selectable point: with 4 selectable points and point 3 selected, 4 exceeds 3
// so point 0 is chosen. An empty selection selects point 1.
void CPolygonEditor::SelectNext() {
    StartNewStep();
    const int n = GetSelectableCount();
    if (m_Polygon.GetPointCount() < 2 || n < 1)
        return;
    const int next = m_Selection.empty() ? 1 : static_cast<int>(m_Selection.front()) + 1;
    m_Selection.assign(1, static_cast<unsigned>(next > n - 1 ? 0 : next));
}

// From point 0, or an empty selection, it wraps to the last selectable point, n - 1.
void CPolygonEditor::SelectPrevious() {
    StartNewStep();
    const int n = GetSelectableCount();
    if (m_Polygon.GetPointCount() < 2 || n < 1)
        return;
    const int first = m_Selection.empty() ? 0 : static_cast<int>(m_Selection.front());
    m_Selection.assign(1, static_cast<unsigned>(first == 0 ? n - 1 : first - 1));
}

// ---------- operations

void CPolygonEditor::MoveSelection(float dx, float dy) {
    // Checkpoint before the move and snapshot after it; consecutive moves share the checkpoint
    // name, so a drag of many small moves becomes one undo step until StartNewStep.
    AddCheckpoint("PolygonMovePointCheckpoint");
    OnSelectionOrAll([&]() {
        for (unsigned index : m_Selection)
            m_Polygon.MovePointBy(static_cast<int>(index), dx, dy);
    });
    TakeSnapshot();
}

// Swaps the positions of the selected points from both ends inwards, in selection order: selection
// [0, 1, 2, 3] exchanges 0 with 3 and 1 with 2; an odd middle point stays.
void CPolygonEditor::ReverseOrder() {
    OnSelectionOrAll([&]() {
        for (size_t a = 0, b = m_Selection.size(); a + 1 < b; ++a, --b) {
            const CFPoint first = m_Polygon.GetPoint(m_Selection[a]);
            const CFPoint last = m_Polygon.GetPoint(m_Selection[b - 1]);
            m_Polygon.MovePoint(static_cast<int>(m_Selection[a]), last.x, last.y);
            m_Polygon.MovePoint(static_cast<int>(m_Selection[b - 1]), first.x, first.y);
        }
    });
}

// Mirrors about the rounded centre, so the flip may shift by a unit: x values 1 and 4 give a
// centre 2.5 rounded to 3 and become 5 and 2.
void CPolygonEditor::FlipHorizontally() {
    OnSelectionOrAll([&]() {
        const CFPoint c = SelectionCentre();
        for (unsigned index : m_Selection) {
            const CFPoint p = m_Polygon.GetPoint(index);
            m_Polygon.MovePoint(static_cast<int>(index), 2.0f * c.x - p.x, p.y);
        }
    });
}

void CPolygonEditor::FlipVertically() {
    OnSelectionOrAll([&]() {
        const CFPoint c = SelectionCentre();
        for (unsigned index : m_Selection) {
            const CFPoint p = m_Polygon.GetPoint(index);
            m_Polygon.MovePoint(static_cast<int>(index), p.x, 2.0f * c.y - p.y);
        }
    });
}

// Rotates about the rounded selection centre; the vertical offset is divided by m_AspectY before
// the turn and multiplied back after, so the turn happens with y rescaled by that factor.
void CPolygonEditor::Rotate(float angle) {
    OnSelectionOrAll([&]() {
        const CFPoint c = SelectionCentre();
        const float cosine = std::cos(angle);
        const float sine = std::sin(angle);
        for (unsigned index : m_Selection) {
            const CFPoint p = m_Polygon.GetPoint(index);
            const float vx = p.x - c.x;
            const float vy = (p.y - c.y) / m_AspectY;
            const float x = vx * cosine - vy * sine;
            const float y = (vx * sine + vy * cosine) * m_AspectY;
            m_Polygon.MovePoint(static_cast<int>(index), c.x + x, c.y + y);
        }
    });
}

// Works on every selectable point regardless of the selection, about their rounded bounds centre:
// x values 2 and 6 with factor 2 give centre 4 and become 0 and 8. The last point, left out by
// GetSelectableCount, is not moved.
void CPolygonEditor::Scale(float factor) {
    const int count = GetSelectableCount();
    if (count == 0)
        return;
    const CFPoint c =
        RoundedBoundsCentre(static_cast<size_t>(count), [this](size_t i) { return m_Polygon.GetPoint(i); });
    for (int i = 0; i < count; ++i) {
        const CFPoint p = m_Polygon.GetPoint(static_cast<size_t>(i));
        m_Polygon.MovePoint(i, c.x + factor * (p.x - c.x), c.y + factor * (p.y - c.y));
    }
    Store();
}

// Points with the chosen coordinate at or below 0 are kept; points above 0 are dropped. At the
// start of each run of dropped points, the kept run just before it is appended again, in reverse,
// mirrored across the axis. For x values -2, -1, 3, 4, -5 the result is -2, -1, 1, 2, -5, with
// indexes 2 and 3 selected.
void CPolygonEditor::Mirror(bool horizontal) {
    m_Selection.clear();
    auto coordinate = [horizontal](const CFPoint& p) { return horizontal ? p.x : p.y; };
    std::vector<CFPoint> result;
    const size_t count = m_Polygon.GetPointCount();
    bool inPositiveRun = false;
    for (size_t i = 0; i < count; ++i) {
        const CFPoint p = m_Polygon.GetPoint(i);
        if (coordinate(p) <= 0.0f) {
            inPositiveRun = false;
            result.push_back(p);
            continue;
        }
        if (inPositiveRun)
            continue;
        inPositiveRun = true;
        // The run of points on the kept side just before, walked backwards and mirrored across the axis.
        for (size_t j = i; j-- > 0;) {
            const CFPoint q = m_Polygon.GetPoint(j);
            if (coordinate(q) > 0.0f)
                break;
            m_Selection.push_back(static_cast<unsigned>(result.size()));
            result.push_back(horizontal ? CFPoint(-q.x, q.y) : CFPoint(q.x, -q.y));
        }
    }
    m_Polygon.SetPoints(result.data(), result.size());
    Store();
}

void CPolygonEditor::MirrorLeftToRight() {
    Mirror(true);
}

void CPolygonEditor::MirrorTopToBottom() {
    Mirror(false);
}

// Fewer than two selected points align the whole polygon; the selection is cleared after the
// points are stored.
void CPolygonEditor::SmartAlign() {
    if (m_Selection.size() < 2)
        SelectAll();
    SmartAlignPoints(
        m_Selection, [this](unsigned index) { return m_Polygon.GetPoint(index); },
        [this](unsigned index, const CFPoint& p) { m_Polygon.MovePoint(static_cast<int>(index), p.x, p.y); });
    Store();
    m_Selection.clear();
}

// Shared-key hook: Tab steps forward, Shift+Tab backwards.
void CPolygonEditor::StepPointSelection(bool backwards) {
    if (backwards)
        SelectPrevious();
    else
        SelectNext();
}

// Shared-key hook for H and V.
void CPolygonEditor::FlipPoints(bool horizontally) {
    if (horizontally)
        FlipHorizontally();
    else
        FlipVertically();
}

// Positions are gathered before any removal because each removal shifts later indexes; each
// position then removes whichever point lies nearest it within reach.
void CPolygonEditor::DeleteSelectedPoints() {
    std::vector<CFPoint> positions;
    for (unsigned index : m_Selection)
        if (index < m_Polygon.GetPointCount())
            positions.push_back(m_Polygon.GetPoint(index));
    for (const CFPoint& position : positions) {
        const int index = PointUnder(position);
        if (index >= 0)
            m_Polygon.RemovePoint(index);
    }
    Store();
    m_Selection.clear();
}

// The new point takes index index + 1, which PressLeft selects afterwards.
void CPolygonEditor::InsertPointAfter(int index, const CFPoint& point) {
    m_Polygon.SetPoint(point.x, point.y, index);
    Store();
}

// ---------- mouse

bool CPolygonEditor::PressLeft(const CFPoint& p) {
    // Outside drawing and with points present, a click either toggles with Ctrl, grabs a point,
    // inserts on an edge or, on empty space, returns false; nothing here starts a new outline.
    if (!m_Drawing && m_Polygon.GetPointCount() > 0) {
        const int point = PointUnder(p);
        // Ctrl toggles the hit point in the selection; a Ctrl click on empty space is still
        // consumed.
        if (IsCtrlDown()) {
            if (point < 0)
                return true;
            StartNewStep();
            const auto found = std::find(m_Selection.begin(), m_Selection.end(), static_cast<unsigned>(point));
            if (found != m_Selection.end())
                m_Selection.erase(found);
            else
                m_Selection.push_back(static_cast<unsigned>(point));
            m_MergePending = false;
            return true;
        }
        // A click on a point already selected keeps the whole selection, so all selected points
        // are dragged together.
        if (point >= 0) {
            if (std::find(m_Selection.begin(), m_Selection.end(), static_cast<unsigned>(point)) == m_Selection.end()) {
                StartNewStep();
                m_Selection.assign(1, static_cast<unsigned>(point));
            }
            m_MergePending = false;
            m_Dragging = true;
            return true;
        }
        // The selection is dropped even when no edge is hit.
        m_Selection.clear();
        const int edge = EdgeUnder(p);
        if (edge < 0)
            return false;
        // Refused before its undo step when the level holds as many path points as it may.
        if (RefusesPointCount(m_Polygon.GetPointCount() + 1))
            return true;
        // The new point is a new selection: its drag is an undo step of its own, not part of the last drag's, and
        // it starts before the insertion, so that undo takes the new point away with its drag.
        StartNewStep();
        AddCheckpoint("PolygonMovePointCheckpoint");
        InsertPointAfter(edge, p);
        TakeSnapshot();
        m_Selection.assign(1, static_cast<unsigned>(edge + 1));
        m_Dragging = true;
        return true;
    }
    // Reached only while drawing or with an empty polygon. A new outline starts with one point, a
    // continued one adds one; a closing click adds none and is never refused.
    const bool finishes = m_Drawing && NearFirstPoint(p);
    if (!finishes && RefusesPointCount(m_Drawing ? m_Polygon.GetPointCount() + 1 : 1))
        return true;
    // Finishing and adding a point share the checkpoint name, so the clicks of one drawing join
    // into one undo step.
    AddCheckpoint("PolygonDrawingFromScratchCheckpoint");
    if (finishes) {
        FinishDrawing();
    } else {
        m_LastClick = p;
        m_DragTotal = CFPoint();
        // The Clear only empties the existing polygon, since this path is not reached outside
        // drawing while points exist.
        if (!m_Drawing) {
            m_Drawing = true;
            m_Polygon.Clear();
            m_Selection.clear();
        }
        // Index -1 appends. m_LastClick and the reset m_DragTotal anchor the rubber-band line that
        // Draw shows to the pointer.
        m_Polygon.SetPoint(p.x, p.y, -1);
        Store();
    }
    TakeSnapshot();
    return true;
}

// During drawing a right click ends the outline as its own undo step; otherwise it opens the point
// menu.
void CPolygonEditor::PressRight() {
    if (m_Drawing) {
        AddCheckpoint("PolygonDrawingFromScratchCheckpoint");
        FinishDrawing();
        TakeSnapshot();
        return;
    }
    ShowPointMenu();
}

// The total grows with every movement, dragging or not, for Draw's rubber-band line. A single
// dragged point that comes within reach of another point is marked to merge on release.
void CPolygonEditor::Drag(const CFPoint& p, const CFPoint& movement) {
    m_DragTotal = CFPoint(m_DragTotal.x + movement.x, m_DragTotal.y + movement.y);
    if (!m_Dragging || (movement.x == 0.0f && movement.y == 0.0f))
        return;
    MoveSelection(movement.x, movement.y);
    m_MergePending = m_Selection.size() == 1 && PointUnder(p, static_cast<int>(m_Selection.front())) >= 0;
}

// A pending merge removes the dragged point as its own undo step; the point it landed on stays.
void CPolygonEditor::ReleaseLeft() {
    if (!m_Dragging)
        return;
    if (m_MergePending && m_Selection.size() == 1) {
        AddCheckpoint("PolygonMovePointCheckpoint");
        m_Polygon.RemovePoint(static_cast<int>(m_Selection.front()));
        m_Selection.clear();
        Store();
        TakeSnapshot();
    }
    m_MergePending = false;
    m_Dragging = false;
}

// With no button captured yet this is a press: bit 1 is the left button, bit 2 the right.
// Otherwise it is a drag, measured from the last mouse position in polygon units.
bool CPolygonEditor::OnMouseDrag(const CIntPoint& point, const CIntPoint&, uint32_t buttons, CSequence** cursor) {
    const CFPoint now = ScreenToPolygon(point);
    bool handled = true;
    if ((GetCaptureMask() & buttons) == 0) {
        m_LastMouse = point;
        if (buttons & 1u)
            handled = PressLeft(now);
        else if (buttons & 2u)
            PressRight();
        else
            handled = false;
    } else {
        const CFPoint before = ScreenToPolygon(m_LastMouse);
        m_LastMouse = point;
        Drag(now, CFPoint(now.x - before.x, now.y - before.y));
    }
    // The hovered window's pointer was chosen before this step moved anything: the drop it shows follows the move.
    if (handled && cursor != nullptr)
        *cursor = GetPointCursorSequence(ChooseCursor(now));
    return handled;
}

// The point arrives relative to the window; the screen rectangle's corner is added to make it a
// screen position before mapping.
CSequence* CPolygonEditor::GetCursor(const CIntPoint& point) {
    const CIntRect& rect = GetScreenRect();
    return GetPointCursorSequence(ChooseCursor(ScreenToPolygon(CIntPoint{point.x + rect.left, point.y + rect.top})));
}

// Order of precedence: drawing, then dragging, then a point under the pointer, then an edge (not
// with Ctrl, since Ctrl clicks only toggle selection).
CPointCursor CPolygonEditor::ChooseCursor(const CFPoint& p) {
    if (m_Drawing)
        return NearFirstPoint(p) ? CPointCursor::kSetXY : CPointCursor::kAddPoint;
    if (m_Dragging)
        return m_Selection.size() == 1 && PointUnder(p, static_cast<int>(m_Selection.front())) >= 0
                   ? CPointCursor::kDelete
                   : CPointCursor::kMoving;
    if (PointUnder(p) >= 0)
        return CPointCursor::kMoving;
    if (!IsCtrlDown() && EdgeUnder(p) >= 0)
        return CPointCursor::kAddPoint;
    // An empty polygon shows the add pointer because a click there starts drawing.
    return m_Polygon.GetPointCount() > 0 ? CPointCursor::kArrow : CPointCursor::kAddPoint;
}

void CPolygonEditor::OnMouseRelease(const CIntPoint&, uint32_t buttons) {
    if (buttons & 1u)
        ReleaseLeft();
}

// While nothing is captured the pointer's motion is still added to m_DragTotal, so the rubber-band
// line follows the pointer between drawing clicks.
bool CPolygonEditor::MouseMove(const CIntPoint& point, const CIntPoint& delta, CSequence** cursor) {
    if (GetCaptureMask() == 0) {
        const CFPoint now = ScreenToPolygon(point);
        const CFPoint before = ScreenToPolygon(m_LastMouse);
        m_LastMouse = point;
        m_DragTotal = CFPoint(m_DragTotal.x + now.x - before.x, m_DragTotal.y + now.y - before.y);
    }
    return CJWindow::MouseMove(point, delta, cursor);
}

// ---------- keys

bool CPolygonEditor::KeyPressed(int key) {
    return Key(key);
}

// While drawing only Delete is read, and it throws the unfinished outline away.
bool CPolygonEditor::Key(int key) {
    if (m_Drawing) {
        if (key != kKeyDelete)
            return false;
        m_Polygon.Clear();
        Store();
        m_Drawing = false;
        return true;
    }
    if (HandleSharedKey(key, IsShiftDown()))
        return true;
    // The digit keys pick a rotation angle from this table by digit; Alt reverses it as for every
    // rotation.
    static const float kTurns[10] = {0.62831855f, 0.5711987f, 0.5235988f, 2.0943952f, 1.5707964f,
                                     1.2566371f,  1.0471976f, 0.8975979f, 0.7853982f, 0.69813174f};
    switch (key) {
    case kKeyDelete:
        // Selected points are deleted only if more than three points would remain: 6 points with 2
        // selected leave 4 and are deleted, with 3 selected leave 3 and the whole polygon is
        // cleared. No selection clears it too.
        if (!m_Selection.empty() &&
            static_cast<int>(m_Polygon.GetPointCount()) - static_cast<int>(m_Selection.size()) > 3) {
            DeleteSelectedPoints();
        } else {
            m_Polygon.Clear();
            Store();
        }
        return true;
    case kKeyContextMenu:
        ShowPointMenu();
        return true;
    // Escape is read only during a drag; it releases the capture and ends the drag without going
    // through ReleaseLeft.
    case kKeyEscape:
        if (!m_Dragging)
            return false;
        ReleaseMouseCapture();
        m_Dragging = false;
        return true;
    case 'A':
    case 'a':
        SelectAll();
        return true;
    case 'F':
    case 'f':
        ReverseOrder();
        return true;
    case 'R':
    case 'r':
        // The same angle as the menu's 1/8th turn entry.
        Rotate(0.7853982f * AltSign());
        return true;
    default:
        break;
    }
    // Keys '0' to '9' index kTurns by digit.
    if (key >= '0' && key <= '9') {
        Rotate(kTurns[key - '0'] * AltSign());
        return true;
    }
    return false;
}

// ---------- point menu

void CPolygonEditor::ShowPointMenu() {
    // One menu at a time: while m_PointMenu is set, a second request does nothing.
    CJWindow* root = GetRootWindow();
    if (root == nullptr || m_PointMenu != nullptr)
        return;
    auto* menu = new CJPullDownMenu(root);
    struct CEntry {
        const char* m_Text;
        void (*m_Operation)(CPolygonEditor&);
    };
    // Entries with no text become separators. The rotation entries read Alt when they run, not
    // when the menu opens.
    static const CEntry kEntries[] = {
        {"Select &All Points", [](CPolygonEditor& e) { e.SelectAll(); }},
        {"Select Next Point  &Tab&", [](CPolygonEditor& e) { e.SelectNext(); }},
        {nullptr, nullptr},
        {"&Flip Order/Normal", [](CPolygonEditor& e) { e.ReverseOrder(); }},
        {"Flip &Horizontally", [](CPolygonEditor& e) { e.FlipHorizontally(); }},
        {"Flip &Vertically", [](CPolygonEditor& e) { e.FlipVertically(); }},
        {nullptr, nullptr},
        {"Mirror Left to Right", [](CPolygonEditor& e) { e.MirrorLeftToRight(); }},
        {"Mirror Top to Bottom", [](CPolygonEditor& e) { e.MirrorTopToBottom(); }},
        {nullptr, nullptr},
        {"Rotate 1/&6th Turn", [](CPolygonEditor& e) { e.Rotate(1.0471976f * AltSign()); }},
        {"Rotate 1/&8th Turn", [](CPolygonEditor& e) { e.Rotate(0.7853982f * AltSign()); }},
        {"Rotate 1/&12th Turn", [](CPolygonEditor& e) { e.Rotate(0.5235988f * AltSign()); }},
        {"Smart A&lign", [](CPolygonEditor& e) { e.SmartAlign(); }},
    };
    for (const CEntry& entry : kEntries) {
        if (entry.m_Text == nullptr)
            menu->AddSeparator();
        else
            menu->AddItem(new CJTextMenuItem(menu, CJString(entry.m_Text),
                                             new CPolyEditFunctionCommand(this, entry.m_Operation)));
    }
    // Closing the menu clears m_PointMenu, which lets the next request open a new menu.
    menu->AddChild(
        new CCloseNotification(new CPolyEditFunctionCommand(this, [](CPolygonEditor& e) { e.m_PointMenu = nullptr; })));
    m_PointMenu = menu;
    root->ShowOnTop(menu, kPlaceAtPointer);
}

// ---------- clipboard

bool CPolygonEditor::ClipboardCopy(CClipboardQueryType query) {
    // Nothing is offered while drawing; a query only answers that copying is possible.
    if (m_Drawing)
        return false;
    if (query == kClipboardQuery)
        return true;
    CPolygonPoints points;
    // A selection is copied as offsets from its rounded centre with the whole flag off; without a
    // selection the whole polygon is copied.
    if (!m_Selection.empty()) {
        points.m_IsWhole = false;
        const CFPoint c = SelectionCentre();
        for (unsigned index : m_Selection)
            if (index < m_Polygon.GetPointCount())
                AppendPoint(points, CFPoint(m_Polygon.GetPoint(index).x - c.x, m_Polygon.GetPoint(index).y - c.y));
    } else {
        WholePolygonToPoints(m_Polygon, points);
    }
    GetObjectClipboard()->CopyObject(&points);
    return true;
}

// A whole polygon replaces the current one. Offsets are applied only when their count equals the
// selection's size: they move the selected points around the current selection's centre in
// selection order. Any other count changes nothing, yet the paste still reports success.
bool CPolygonEditor::ClipboardPaste(CClipboardQueryType query) {
    if (m_Drawing)
        return false;
    CObjectClipboard* clipboard = GetObjectClipboard();
    if (query == kClipboardQuery)
        return clipboard->CanPaste(CPolygonPoints::SGetClassInfo());
    std::unique_ptr<CObject> pasted(clipboard->PasteObjectOfClasses({CPolygonPoints::SGetClassInfo()}, nullptr));
    if (pasted == nullptr)
        return false;
    auto* points = static_cast<CPolygonPoints*>(pasted.get());
    const int count = std::min(points->m_Xs.GetCount(), points->m_Ys.GetCount());
    if (points->m_IsWhole) {
        m_Polygon.Clear();
        m_Selection.clear();
        for (int i = 0; i < count; ++i)
            m_Polygon.SetPoint(points->m_Xs[static_cast<size_t>(i)], points->m_Ys[static_cast<size_t>(i)], -1);
    } else if (count == static_cast<int>(m_Selection.size())) {
        const CFPoint c = SelectionCentre();
        for (int i = 0; i < count; ++i)
            m_Polygon.MovePoint(static_cast<int>(m_Selection[static_cast<size_t>(i)]),
                                points->m_Xs[static_cast<size_t>(i)] + c.x, points->m_Ys[static_cast<size_t>(i)] + c.y);
    }
    Store();
    return true;
}

// Clears the polygon and selection; refused only while drawing.
bool CPolygonEditor::ClipboardDelete(CClipboardQueryType query) {
    if (m_Drawing)
        return false;
    if (query == kClipboardPerform) {
        m_Polygon.Clear();
        Store();
        m_Selection.clear();
    }
    return true;
}

// Cut is a copy of the selection or polygon followed by clearing the whole polygon.
bool CPolygonEditor::ClipboardCut(CClipboardQueryType query) {
    if (m_Drawing)
        return false;
    if (query == kClipboardPerform) {
        ClipboardCopy(kClipboardPerform);
        ClipboardDelete(kClipboardPerform);
    }
    return true;
}

// ---------- drawing

void CPolygonEditor::Draw(CFrameInterface* frame) {
    // k converts polygon units back to window pixels, the inverse of GetPixelScale, with polygon
    // position s0 as the window's origin; a zero span falls back to 1.
    const CFPoint s0 = ScreenToPolygon(CIntPoint{0, 0});
    const float span = ScreenToPolygon(CIntPoint{10000, 10000}).x - s0.x;
    const float k = span != 0.0f ? 10000.0f / span : 1.0f;
    auto at = [&](const CFPoint& p) { return CFPoint(k * (p.x - s0.x), k * (p.y - s0.y)); };
    // The rubber-band line runs from the last drawing click to that click moved by the accumulated
    // pointer motion.
    if (m_Drawing) {
        const CFPoint a = at(m_LastClick);
        const CFPoint b = at(CFPoint(m_LastClick.x + m_DragTotal.x, m_LastClick.y + m_DragTotal.y));
        frame->DrawLineF(a.x, a.y, b.x, b.y, CColor(200, 200, 200, 255), 1.0f);
    }
    const CColor white(255, 255, 255, 255);
    for (size_t i = 0; i < m_Polygon.GetPointCount(); ++i) {
        const CFPoint p = at(m_Polygon.GetPoint(i));
        const bool selected =
            std::find(m_Selection.begin(), m_Selection.end(), static_cast<unsigned>(i)) != m_Selection.end();
        // Only selected points are framed, so the red frame of a pending merge shows on the
        // dragged point.
        DrawPointMarker(frame, static_cast<int>(p.x), static_cast<int>(p.y), selected, white,
                        m_MergePending ? CColor(255, 0, 0, 255) : white);
    }
    CJWindow::Draw(frame);
}

// ---------- the brick polygon tool

CBrickPolygonEditor::CBrickPolygonEditor(CBrickLayoutEditorWindow* editor) : CPolygonEditor(editor) {}

// The view offset is applied first, then the sprite's position is subtracted, so polygon
// coordinates are relative to the brick's sprite.
CFPoint CBrickPolygonEditor::ScreenToPolygon(const CIntPoint& point) {
    CIntPoint on = point;
    if (CPlayfield* playfield = GetEditor() != nullptr ? GetPlayfield() : nullptr)
        playfield->GetViewOffset()->ApplyTo(on);
    CFPoint at(static_cast<float>(on.x), static_cast<float>(on.y));
    if (m_Brick != nullptr && m_Brick->GetSprite() != nullptr) {
        at.x -= m_Brick->GetSprite()->m_Position.x;
        at.y -= m_Brick->GetSprite()->m_Position.y;
    }
    return at;
}

// Path polygon bricks are always editable; other bricks only when the level editor may write their
// style sheet, since their polygon is saved there.
bool CBrickPolygonEditor::CanEdit(CBrickBase* brick) {
    if (brick == nullptr)
        return false;
    if (brick->IsKindOf(CBrickPathPolygon::SGetClassInfo()))
        return true;
    CBrickStyleSheet* sheet = brick->GetStyleSheet();
    return sheet != nullptr && MayLevelEditorWrite(sheet);
}

// The tool is enabled for a path polygon brick, disabled with no brick, and otherwise follows the
// cached writability of the brick's style sheet.
void CBrickPolygonEditor::UpdateCommandState() {
    CBrickBase* brick = GetEditor() != nullptr ? GetEditor()->GetFirstSelectedBrickIfFirst() : nullptr;
    if (brick == nullptr || brick->IsKindOf(CBrickPathPolygon::SGetClassInfo())) {
        SetEnabled(brick != nullptr);
        return;
    }
    // Asked every frame: the file system is asked only when the style sheet changes.
    CBrickStyleSheet* sheet = brick->GetStyleSheet();
    if (sheet != m_CheckedStyleSheet) {
        m_CheckedStyleSheet = sheet;
        m_StyleSheetSavable = sheet != nullptr && MayLevelEditorWrite(sheet);
    }
    SetEnabled(m_StyleSheetSavable);
}

// The polygon at attach is kept so Deactivate saves only when the session ends with a different
// polygon. m_EditedPolygon is the pointer OnSelectionChanged compares to notice the brick's
// polygon being replaced.
bool CBrickPolygonEditor::Attach(CBrickBase* brick) {
    if (!CanEdit(brick))
        return false;
    m_Brick = brick;
    m_StyleSheetOwner = brick->IsKindOf(CBrickPathPolygon::SGetClassInfo()) ? nullptr : brick;
    m_BrickHolder.m_Brick = brick;
    m_EditedPolygon = m_BrickHolder.GetPolygon();
    if (m_EditedPolygon != nullptr)
        m_PolygonAtAttach.CopyFrom(*m_EditedPolygon);
    else
        m_PolygonAtAttach.Clear();
    SetTarget(&m_BrickHolder);
    // A path polygon is the round's: the editor's undo list keeps its steps.
    KeepOwnUndoSteps(m_StyleSheetOwner != nullptr);
    return true;
}

// Each update lets the own undo list pick up changes made to the polygon.
void CBrickPolygonEditor::Update(float seconds) {
    if (GetLevelEditorOptions()->m_EnableUndo)
        RecordOwnChange();
    CPolygonEditor::Update(seconds);
}

// Attaches to the first selected brick; activation fails when it cannot be edited.
bool CBrickPolygonEditor::Activate() {
    return GetEditor() != nullptr && Attach(GetEditor()->GetFirstSelectedBrickIfFirst());
}

void CBrickPolygonEditor::Deactivate() {
    // The menu is closed before detaching, since its commands act on this tool; FinishDrawing then
    // closes and stores an open outline unless Shift is held.
    if (CJWindow* menu = m_PointMenu) {
        m_PointMenu = nullptr;
        menu->Close();
    }
    FinishDrawing();
    // The style sheet is shared by every brick of its style and shipped with the game: it is written only when
    // the session leaves its polygon changed (edits undone to the start leave the file alone).
    if (m_StyleSheetOwner != nullptr)
        if (CBrickStyleSheet* sheet = static_cast<CBrickBase*>(m_StyleSheetOwner)->GetStyleSheet()) {
            const CPolygon2D* now = m_BrickHolder.GetPolygon();
            if (now == nullptr || !PolygonsEqual(*now, m_PolygonAtAttach))
                SaveObject(sheet);
        }
    // Detached only after saving, because the saving check reads the polygon through the holder's
    // brick.
    m_BrickHolder.m_Brick = nullptr;
    m_Brick = nullptr;
    m_StyleSheetOwner = nullptr;
    m_EditedPolygon = nullptr;
    KeepOwnUndoSteps(false);
    SetTarget(nullptr);
}

// Applies only while this is the current tool. It stays when the same brick is still first
// selected and its holder still returns the polygon it had at attach; otherwise the editor
// switches to its default tool.
void CBrickPolygonEditor::OnSelectionChanged() {
    CBrickLayoutEditorWindow* editor = GetEditor();
    if (editor == nullptr || editor->GetCurrentTool() != this)
        return;
    if (m_Brick != nullptr && editor->GetFirstSelectedBrickIfFirst() == m_Brick &&
        m_BrickHolder.GetPolygon() == m_EditedPolygon)
        return;
    editor->SelectDefaultTool();
}
