// CRotateAndScaleTool, the level editor's default tool: ten handles around the selection that scale it evenly
// (corners), along one axis (edges) or turn it (the rotator), and Ctrl+wheel steps that turn or scale it. Every
// turn and scaling is one named undo checkpoint, so one drag is one undo step. The frame geometry is kept in free
// functions so that it can be checked without a window.
#pragma once

#include "engine/object/FPoint.h"
#include "engine/object/IntPoint.h"
#include "game/editor/EditorTool.h"

#include <cstdint>

class CRotateAndScaleToolHandleOptions;

enum ERotateAndScaleHandle : int32_t {
    kHandleTopLeft = 0,
    kHandleTopRight = 1,
    kHandleBottomRight = 2,
    kHandleBottomLeft = 3,
    kHandleTop = 4,
    kHandleBottom = 5,
    kHandleLeft = 6,
    kHandleRight = 7,
    kHandleRotator = 8,
    kHandleOrigin = 9,
    kRotateAndScaleHandleCount = 10,
};

// The handle frame: the selection's bounds before turning, their centre and the turn since the last refresh.
struct CRotateAndScaleFrame {
    float m_Angle = 0.0f;
    CFPoint m_Centre;
    float m_Left = 0.0f;
    float m_Top = 0.0f;
    float m_Right = 0.0f;
    float m_Bottom = 0.0f;
};

// The ten handle positions in code order, turned about the centre by the frame's angle.
void ComputeRotateAndScaleHandles(const CRotateAndScaleFrame& frame, CFPoint out[kRotateAndScaleHandleCount]);
// The handle within 5 pixels of the point (the higher code wins ties), -1 when none; grabOffset (optional) gets
// handle position minus point.
int32_t FindRotateAndScaleHandle(const CFPoint handles[kRotateAndScaleHandleCount], const CIntPoint& point,
                                 CFPoint* grabOffset);

// What dragging one handle to a point asks for.
struct CHandleDragEffect {
    enum EKind { kNone, kScale, kRotate } m_Kind = kNone;
    float m_ScaleX = 1.0f;
    float m_ScaleY = 1.0f;
    float m_Angle = 0.0f;
};
// handlePosition is the handle's current place, target where the mouse (plus the grab offset) puts it.
CHandleDragEffect ComputeHandleDrag(const CRotateAndScaleFrame& frame, int32_t handle, const CFPoint& handlePosition,
                                    const CFPoint& target);
// Scales the frame's bounds about its centre (the centre and angle stay).
void ScaleRotateAndScaleFrame(CRotateAndScaleFrame& frame, float sx, float sy);

class CRotateAndScaleTool : public CEditorTool {
public:
    // One wheel notch: 5 degrees, or 5 % bigger (its reciprocal smaller).
    static constexpr float kWheelAngle = 0.0872665f;
    static constexpr float kWheelGrow = 1.05f;
    static constexpr float kWheelShrink = 0.952381f;

    explicit CRotateAndScaleTool(CBrickLayoutEditorWindow* editor);
    ~CRotateAndScaleTool() override;

    // Recomputes the frame from the selection.
    void Refresh();
    void Rotate(float angle, bool keepShape);
    void Scale(float sx, float sy, bool keepShape);
    void GetHandlePositions(CFPoint out[kRotateAndScaleHandleCount]) const;
    int32_t FindHandle(const CIntPoint& point, CFPoint* grabOffset) const;
    const CRotateAndScaleFrame& GetFrame() const { return m_Frame; }
    int32_t GetDraggedHandle() const { return m_DraggedHandle; }

    void Draw(CFrameInterface* frame) override;
    bool MouseMove(const CIntPoint& point, const CIntPoint& delta, CSequence** cursor) override;
    bool OnMouseDrag(const CIntPoint& point, const CIntPoint& delta, uint32_t buttons, CSequence** cursor) override;
    void OnMouseRelease(const CIntPoint& point, uint32_t buttons) override;
    bool MouseWheel(int clicks, const CIntPoint& point) override;
    bool OnMouseOver(const CIntPoint& point) override;
    void OnSelectionChanged() override;

private:
    bool HasSelection() const;
    bool HandlesOn() const;
    // The handle's options, null for a handle the "Handle List" does not reach.
    static CRotateAndScaleToolHandleOptions* HandleOptions(int32_t handle);
    static CSequence* SequenceAt(int32_t index);
    // The handle under a screen point while handles can be used, else -1.
    int32_t HandleUnderPointer(const CIntPoint& screenPoint) const;
    CIntPoint ToPlayfield(const CIntPoint& screenPoint) const;

    CRotateAndScaleFrame m_Frame;
    int32_t m_DraggedHandle = -1;
    bool m_HandleDragStarted = false;
    CFPoint m_GrabOffset;
};
