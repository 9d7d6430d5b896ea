// The rotate-and-scale tool: its frame geometry, the drags of its handles, the Ctrl+wheel steps, its cursors and
// tool tips, and the drawing of the turned frame with the handle pictures.
#include "game/editor/RotateAndScaleTool.h"

#include "engine/frames/Frame.h"
#include "engine/frames/Sequence.h"
#include "engine/frames/SequenceList.h"
#include "engine/object/MathTables.h"
#include "engine/object/Undo.h"
#include "engine/ui/ScreenWindow.h"
#include "game/bricks/BrickBase.h"
#include "game/editor/BrickLayoutEditorWindow.h"
#include "game/editor/LevelEditorOptions.h"
#include "game/editor/RotateAndScaleToolOptions.h"
#include "game/play/Playfield.h"
#include "game/play/Sprite.h"
#include "game/play/ViewOffset.h"
#include "game/scenery/Decoration.h"

#include <cmath>

namespace {

// Handles stand this far outside the bounds; the rotator a further stem above the top one.
constexpr float kHandleGap = 6.0f;
// With the gap above, the rotator of an upright frame stands 21 units above the top edge (6 + 15),
// straight over the top handle.
constexpr float kRotatorStem = 15.0f;
// A point picks a handle within 5 pixels.
constexpr float kPickDistanceSquared = 25.0f;
// The rotator sits straight above the centre at angle 0: three quarters of a turn.
constexpr float kRotatorRestAngle = 4.712389f;

} // namespace

// ---------- geometry

void ComputeRotateAndScaleHandles(const CRotateAndScaleFrame& frame, CFPoint out[kRotateAndScaleHandleCount]) {
    // The handles are laid out on the upright bounds first and then all turned together about the
    // frame centre by m_Angle. For bounds 0..100 by 0..50 at angle 0, the top-left handle is (-6,
    // -6), the right handle (106, 25) and the rotator (50, -21).
    const float x0 = frame.m_Left;
    const float y0 = frame.m_Top;
    const float x1 = frame.m_Right;
    const float y1 = frame.m_Bottom;
    const float midX = x0 + (x1 - x0) / 2.0f;
    const float midY = y0 + (y1 - y0) / 2.0f;
    out[kHandleTopLeft] = CFPoint(x0 - kHandleGap, y0 - kHandleGap);
    out[kHandleTopRight] = CFPoint(x1 + kHandleGap, y0 - kHandleGap);
    out[kHandleBottomRight] = CFPoint(x1 + kHandleGap, y1 + kHandleGap);
    out[kHandleBottomLeft] = CFPoint(x0 - kHandleGap, y1 + kHandleGap);
    out[kHandleTop] = CFPoint(midX, y0 - kHandleGap);
    out[kHandleBottom] = CFPoint(midX, y1 + kHandleGap);
    out[kHandleLeft] = CFPoint(x0 - kHandleGap, midY);
    out[kHandleRight] = CFPoint(x1 + kHandleGap, midY);
    out[kHandleRotator] = CFPoint(midX, y0 - kHandleGap - kRotatorStem);
    // The origin handle starts at playfield (0, 0) and is turned like the others, so it stays at
    // (0, 0) only at angle 0 or with the centre at (0, 0).
    out[kHandleOrigin] = CFPoint(0.0f, 0.0f);
    // Standard rotation about the centre: x' = cx + dx·c − dy·s, y' = cy + dx·s + dy·c. At a
    // quarter turn (c = 0, s = 1) the offset (10, 0) becomes (0, 10).
    const float c = std::cos(frame.m_Angle);
    const float s = std::sin(frame.m_Angle);
    for (int i = 0; i < kRotateAndScaleHandleCount; ++i) {
        const float dx = out[i].x - frame.m_Centre.x;
        const float dy = out[i].y - frame.m_Centre.y;
        out[i] = CFPoint(frame.m_Centre.x + dx * c - dy * s, frame.m_Centre.y + dx * s + dy * c);
    }
}

// Returns the handle nearest the point within 5 pixels, or -1. The grab offset is handle minus
// point, so a drag that adds it back keeps the handle where it was grabbed.
int32_t FindRotateAndScaleHandle(const CFPoint handles[kRotateAndScaleHandleCount], const CIntPoint& point,
                                 CFPoint* grabOffset) {
    const float px = static_cast<float>(point.x);
    const float py = static_cast<float>(point.y);
    float best = kPickDistanceSquared;
    int32_t found = -1;
    for (int32_t i = 0; i < kRotateAndScaleHandleCount; ++i) {
        const float dx = handles[i].x - px;
        const float dy = handles[i].y - py;
        const float distance = dx * dx + dy * dy;
        // With `<=`, a later handle at the same distance wins over an earlier one.
        if (distance <= best) {
            best = distance;
            found = i;
        }
    }
    // grabOffset is written only when a handle was found; on a miss the caller's value is left as
    // it was.
    if (found >= 0 && grabOffset != nullptr)
        *grabOffset = CFPoint(handles[found].x - px, handles[found].y - py);
    return found;
}

// The factor or angle is relative to where the handle stands now, not to where the drag began. A
// zero distance from the centre leaves the effect as it was constructed.
CHandleDragEffect ComputeHandleDrag(const CRotateAndScaleFrame& frame, int32_t handle, const CFPoint& handlePosition,
                                    const CFPoint& target) {
    CHandleDragEffect effect;
    const CFPoint& centre = frame.m_Centre;
    switch (handle) {
    case kHandleTopLeft:
    case kHandleTopRight:
    case kHandleBottomRight:
    case kHandleBottomLeft: {
        // Corners scale both axes alike by the ratio of distances from the centre. A corner 60
        // away dragged to 90 away gives 1.5.
        const float l = std::hypot(handlePosition.x - centre.x, handlePosition.y - centre.y);
        const float m = std::hypot(target.x - centre.x, target.y - centre.y);
        if (l == 0.0f)
            break;
        effect.m_Kind = CHandleDragEffect::kScale;
        effect.m_ScaleX = effect.m_ScaleY = m / l;
        break;
    }
    case kHandleTop:
    case kHandleBottom: {
        // Edge handles compare only the playfield y (or x) distances, whatever the frame's angle.
        // Only the matching axis factor is set; the other keeps its constructed value.
        const float l = std::fabs(centre.y - handlePosition.y);
        if (l == 0.0f)
            break;
        effect.m_Kind = CHandleDragEffect::kScale;
        effect.m_ScaleY = std::fabs(centre.y - target.y) / l;
        break;
    }
    case kHandleLeft:
    case kHandleRight: {
        const float l = std::fabs(centre.x - handlePosition.x);
        if (l == 0.0f)
            break;
        effect.m_Kind = CHandleDragEffect::kScale;
        effect.m_ScaleX = std::fabs(centre.x - target.x) / l;
        break;
    }
    case kHandleRotator: {
        // The rotator's current direction is its rest angle plus the frame's angle. Subtracting
        // both leaves the extra turn the pointer asks for, normalised.
        const float aim = CFPoint(target.x - centre.x, target.y - centre.y).GetAngle();
        effect.m_Kind = CHandleDragEffect::kRotate;
        effect.m_Angle = NormalizeAngle(aim - kRotatorRestAngle - frame.m_Angle);
        break;
    }
    default:
        break;
    }
    return effect;
}

// Moves the four edges about the centre; the centre and angle stay. Left 0 and right 100 about
// centre 50 with sx 2 become -50 and 150.
void ScaleRotateAndScaleFrame(CRotateAndScaleFrame& frame, float sx, float sy) {
    const float cx = frame.m_Centre.x;
    const float cy = frame.m_Centre.y;
    frame.m_Left = cx + sx * (frame.m_Left - cx);
    frame.m_Right = cx + sx * (frame.m_Right - cx);
    frame.m_Top = cy + sy * (frame.m_Top - cy);
    frame.m_Bottom = cy + sy * (frame.m_Bottom - cy);
}

// ---------- the tool

CRotateAndScaleTool::CRotateAndScaleTool(CBrickLayoutEditorWindow* editor)
    : CEditorTool(editor, "CRotateAndScaleTool") {
    // The handles' pictures are read (on the first start, built from their images and cached) while the editor
    // opens, so that the first frame the maker sees does not wait for them.
    if (HandlesOn() && HasRotateAndScaleToolOptions())
        for (int32_t i = 0; i < kRotateAndScaleHandleCount; ++i)
            if (CRotateAndScaleToolHandleOptions* options = HandleOptions(i))
                SequenceAt(options->m_Image);
}

CRotateAndScaleTool::~CRotateAndScaleTool() = default;

bool CRotateAndScaleTool::HasSelection() const {
    return !GetEditor()->GetSelection().IsEmpty();
}

// Read from the level editor options on every call, so switching the handles off takes effect at
// the next event.
bool CRotateAndScaleTool::HandlesOn() const {
    return GetLevelEditorOptions()->m_AddRotateAndScaleHandles;
}

CRotateAndScaleToolHandleOptions* CRotateAndScaleTool::HandleOptions(int32_t handle) {
    CRotateAndScaleToolOptions* options = GetRotateAndScaleToolOptions();
    return options != nullptr ? options->GetHandle(handle) : nullptr;
}

// Index 0 and out-of-range indices give null, so an option index of 0 means the handle has no
// picture or cursor.
CSequence* CRotateAndScaleTool::SequenceAt(int32_t index) {
    CSequenceList& list = GetSequenceList();
    return index > 0 && index < list.GetCount() ? list.GetAt(index) : nullptr;
}

// Without a playfield the screen point is returned unchanged.
CIntPoint CRotateAndScaleTool::ToPlayfield(const CIntPoint& screenPoint) const {
    CIntPoint local = screenPoint;
    if (CPlayfield* playfield = GetPlayfield())
        playfield->GetViewOffset()->ApplyTo(local);
    return local;
}

// Fits an upright frame around the union of the selected bricks' sprite bounds and the
// decorations' bounds. Other objects, and bricks without a sprite, add nothing. Sprite positions
// are truncated to whole pixels.
void CRotateAndScaleTool::Refresh() {
    CIntRect bounds;
    const CSelectedObjects& selection = GetEditor()->GetSelection();
    for (int32_t i = 0; i < selection.GetCount(); ++i) {
        CObject* object = selection.GetObjectAt(i);
        if (object == nullptr)
            continue;
        CIntRect rect;
        if (object->IsKindOf(CBrickBase::SGetClassInfo())) {
            CSprite* sprite = static_cast<CBrickBase*>(object)->GetSprite();
            if (sprite == nullptr)
                continue;
            sprite->GetBounds(rect);
            rect.Offset(static_cast<int32_t>(sprite->m_Position.x), static_cast<int32_t>(sprite->m_Position.y));
        } else if (object->IsKindOf(CDecoration::SGetClassInfo())) {
            static_cast<CDecoration*>(object)->GetBounds(rect);
        } else {
            continue;
        }
        UniteDecorationBounds(bounds, rect);
    }
    m_Frame.m_Left = static_cast<float>(bounds.left);
    m_Frame.m_Top = static_cast<float>(bounds.top);
    m_Frame.m_Right = static_cast<float>(bounds.right);
    m_Frame.m_Bottom = static_cast<float>(bounds.bottom);
    // The centre may fall on a half pixel: bounds 10..31 give 20.5.
    m_Frame.m_Centre = CFPoint(static_cast<float>(bounds.left + bounds.right) / 2.0f,
                               static_cast<float>(bounds.top + bounds.bottom) / 2.0f);
    m_Frame.m_Angle = 0.0f;
}

// Turns every selected brick and decoration about the frame centre and turns the frame with them,
// so the handles stay on the turned objects.
void CRotateAndScaleTool::Rotate(float angle, bool keepShape) {
    CBrickLayoutEditorWindow* editor = GetEditor();
    if (!editor->CanModify()) {
        editor->RefuseEdit();
        return;
    }
    // The frame's angle is updated before the objects turn. The checkpoint and the closing
    // snapshot bracket the change as one undo step.
    m_Frame.m_Angle = NormalizeAngle(m_Frame.m_Angle + angle);
    AddUndoCheckpoint("RotateCheckpoint", "");
    bool turnedBrick = false;
    const CSelectedObjects& selection = editor->GetSelection();
    for (int32_t i = 0; i < selection.GetCount(); ++i) {
        CObject* object = selection.GetObjectAt(i);
        if (object == nullptr)
            continue;
        if (object->IsKindOf(CBrickBase::SGetClassInfo())) {
            // keepShape reaches only bricks; decorations turn without it.
            static_cast<CBrickBase*>(object)->RotateAbout(angle, m_Frame.m_Centre, keepShape);
            turnedBrick = true;
        } else if (object->IsKindOf(CDecoration::SGetClassInfo())) {
            static_cast<CDecoration*>(object)->Rotate(angle, m_Frame.m_Centre);
        }
    }
    // The editor is refreshed only when a brick changed.
    if (turnedBrick)
        editor->RefreshAfterChange(true);
    TakeUndoSnapshot();
}

// The frame is scaled before the objects, so the next drag measures its handles from the new size.
void CRotateAndScaleTool::Scale(float sx, float sy, bool keepShape) {
    CBrickLayoutEditorWindow* editor = GetEditor();
    if (!editor->CanModify()) {
        editor->RefuseEdit();
        return;
    }
    ScaleRotateAndScaleFrame(m_Frame, sx, sy);
    AddUndoCheckpoint("ScaleCheckpoint", "");
    bool scaledBrick = false;
    const CSelectedObjects& selection = editor->GetSelection();
    for (int32_t i = 0; i < selection.GetCount(); ++i) {
        CObject* object = selection.GetObjectAt(i);
        if (object == nullptr)
            continue;
        if (object->IsKindOf(CBrickBase::SGetClassInfo())) {
            static_cast<CBrickBase*>(object)->ScaleAbout(sx, sy, m_Frame.m_Centre, keepShape);
            scaledBrick = true;
        } else if (object->IsKindOf(CDecoration::SGetClassInfo())) {
            static_cast<CDecoration*>(object)->Scale(sx, sy, m_Frame.m_Centre);
        }
    }
    if (scaledBrick)
        editor->RefreshAfterChange(true);
    TakeUndoSnapshot();
}

void CRotateAndScaleTool::GetHandlePositions(CFPoint out[kRotateAndScaleHandleCount]) const {
    ComputeRotateAndScaleHandles(m_Frame, out);
}

int32_t CRotateAndScaleTool::FindHandle(const CIntPoint& point, CFPoint* grabOffset) const {
    CFPoint handles[kRotateAndScaleHandleCount];
    GetHandlePositions(handles);
    return FindRotateAndScaleHandle(handles, point, grabOffset);
}

// Returns -1 during a handle drag, so hover cursors and tool tips stay off until the release.
int32_t CRotateAndScaleTool::HandleUnderPointer(const CIntPoint& screenPoint) const {
    if (!HasSelection() || m_DraggedHandle != -1 || !HandlesOn())
        return -1;
    return FindHandle(ToPlayfield(screenPoint), nullptr);
}

// Drops any handle drag and refits the frame to the new selection at angle 0.
void CRotateAndScaleTool::OnSelectionChanged() {
    m_DraggedHandle = -1;
    Refresh();
}

// ---------- input

bool CRotateAndScaleTool::OnMouseDrag(const CIntPoint& screenPoint, const CIntPoint&, uint32_t buttons,
                                      CSequence** cursor) {
    // Only a left-button drag works the handles; coordinates are converted to the playfield first.
    if (!HasSelection() || !HandlesOn() || !(buttons & 1u))
        return false;
    const CIntPoint point = ToPlayfield(screenPoint);
    // A press starts a new gesture: a release the tool never saw (another window took it) must not leave the
    // last one running.
    if (!(GetCaptureMask() & 1u)) {
        m_HandleDragStarted = false;
        m_DraggedHandle = -1;
    }
    // The first drag call of a gesture is the press. A miss returns false and leaves the gesture
    // without a handle.
    if (!m_HandleDragStarted) {
        m_HandleDragStarted = true;
        CFPoint grab;
        const int32_t handle = FindHandle(point, &grab);
        if (handle < 0)
            return false;
        CRotateAndScaleToolHandleOptions* options = HandleOptions(handle);
        CSequence* dragging = options != nullptr ? SequenceAt(options->m_DraggingCursor) : nullptr;
        // A handle without a dragging cursor picture consumes the press but is never dragged:
        // m_DraggedHandle stays -1.
        if (dragging == nullptr)
            return true;
        m_DraggedHandle = handle;
        m_GrabOffset = grab;
        if (cursor != nullptr)
            *cursor = dragging;
        return true;
    }
    // The rest of a gesture whose press hit no usable handle is not consumed.
    if (m_DraggedHandle < 0)
        return false;
    CFPoint handles[kRotateAndScaleHandleCount];
    GetHandlePositions(handles);
    // Grabbed 3 pixels left of a handle's centre, the offset is +3 in x, so the target is the
    // handle's own position.
    const CFPoint target(static_cast<float>(point.x) + m_GrabOffset.x, static_cast<float>(point.y) + m_GrabOffset.y);
    CRotateAndScaleToolHandleOptions* options = HandleOptions(m_DraggedHandle);
    CSequence* dragging = options != nullptr ? SequenceAt(options->m_DraggingCursor) : nullptr;
    if (dragging == nullptr)
        return true;
    if (cursor != nullptr)
        *cursor = dragging;
    // The handles are recomputed from the frame the last move changed. Each move thus applies only
    // its own step: a corner moving 60 → 66 → 72 from the centre scales by 1.1, then by 72/66.
    const CHandleDragEffect effect = ComputeHandleDrag(m_Frame, m_DraggedHandle, handles[m_DraggedHandle], target);
    // Shift is passed on as keepShape, read at each move rather than at the press.
    const bool keepShape = IsShiftDown();
    if (effect.m_Kind == CHandleDragEffect::kScale)
        Scale(effect.m_ScaleX, effect.m_ScaleY, keepShape);
    else if (effect.m_Kind == CHandleDragEffect::kRotate)
        Rotate(effect.m_Angle, keepShape);
    return true;
}

// Only a left release ends the gesture; other buttons leave it running.
void CRotateAndScaleTool::OnMouseRelease(const CIntPoint&, uint32_t buttons) {
    if (!(buttons & 1u))
        return;
    m_HandleDragStarted = false;
    m_DraggedHandle = -1;
}

// While a button is held the plain window handling applies. Otherwise a handle under the pointer
// shows its can-drag cursor, if it has one; the move is never consumed here.
bool CRotateAndScaleTool::MouseMove(const CIntPoint& point, const CIntPoint& delta, CSequence** cursor) {
    if (GetCaptureMask() != 0)
        return CJWindow::MouseMove(point, delta, cursor);
    const int32_t handle = HandleUnderPointer(point);
    if (handle >= 0 && cursor != nullptr)
        if (CRotateAndScaleToolHandleOptions* options = HandleOptions(handle))
            if (CSequence* canDrag = SequenceAt(options->m_CanDragCursor))
                *cursor = canDrag;
    return false;
}

// A tool tip appears only for a handle whose tip text is not empty; anywhere else the base tool
// answers.
bool CRotateAndScaleTool::OnMouseOver(const CIntPoint& point) {
    const int32_t handle = HandleUnderPointer(point);
    if (handle >= 0)
        if (CRotateAndScaleToolHandleOptions* options = HandleOptions(handle))
            if (!options->m_ToolTip.IsEmpty()) {
                GetEditor()->ShowToolTip(1, options->m_ToolTip, point.x, point.y);
                return true;
            }
    return CEditorTool::OnMouseOver(point);
}

// Works only with Ctrl held and an object selected. Ctrl+Shift scales both axes once per wheel
// click, each click its own undo step; -3 clicks call Scale three times with kWheelShrink. Ctrl
// alone rotates once by clicks × kWheelAngle.
bool CRotateAndScaleTool::MouseWheel(int clicks, const CIntPoint&) {
    if (GetEditor()->GetFirstSelectedObject() == nullptr || !IsCtrlDown())
        return false;
    if (IsShiftDown()) {
        const float factor = clicks > 0 ? kWheelGrow : kWheelShrink;
        for (int i = 0; i < std::abs(clicks); ++i)
            Scale(factor, factor, false);
    } else {
        Rotate(static_cast<float>(clicks) * kWheelAngle, false);
    }
    return true;
}

// ---------- drawing

void CRotateAndScaleTool::Draw(CFrameInterface* frame) {
    if (!HasSelection() || !HandlesOn())
        return;
    CPlayfield* playfield = GetPlayfield();
    // Drawing goes through the view offset's frame, so playfield coordinates land where the
    // objects are shown.
    CFrameInterface* target = playfield != nullptr ? playfield->GetViewOffset()->GetOffsetFrame(frame) : frame;
    CFPoint handles[kRotateAndScaleHandleCount];
    GetHandlePositions(handles);
    const CColor white(255, 255, 255, 255);
    auto line = [&](int a, int b) {
        target->DrawLine(static_cast<int>(std::lround(handles[a].x)), static_cast<int>(std::lround(handles[a].y)),
                         static_cast<int>(std::lround(handles[b].x)), static_cast<int>(std::lround(handles[b].y)),
                         white);
    };
    // The outline joins the corner handles, so it runs 6 units outside the bounds and turns with
    // them. The last line is the rotator's stem.
    line(kHandleTopLeft, kHandleTopRight);
    line(kHandleTopRight, kHandleBottomRight);
    line(kHandleBottomRight, kHandleBottomLeft);
    line(kHandleBottomLeft, kHandleTopLeft);
    line(kHandleTop, kHandleRotator);
    // Each handle with a picture shows its first frame, centred on the rounded handle position;
    // the origin handle too, when it has one.
    for (int32_t i = 0; i < kRotateAndScaleHandleCount; ++i) {
        CRotateAndScaleToolHandleOptions* options = HandleOptions(i);
        CSequence* image = options != nullptr ? SequenceAt(options->m_Image) : nullptr;
        CFrame* picture = image != nullptr && image->GetFrameCount() > 0 ? image->GetFrame(0) : nullptr;
        if (picture != nullptr)
            target->BlitAt(picture, static_cast<int>(std::lround(handles[i].x)),
                           static_cast<int>(std::lround(handles[i].y)), image->GetBlitType());
    }
}
