// The level editor's outline editor: CShape2DEditor edits a private working copy of a vector outline (CShape2D)
// point by point and writes it back through a CShape2DHolder after every change, so that what it edits (a shape
// decoration, through CDecorationShapeHolder) stays hidden from it. CShape2DContainer carries an outline on the
// object clipboard. The mouse gestures, keys, wheel and whole-outline transforms live here; the tool window that
// feeds it events and draws it stands on top.
#pragma once

#include "engine/object/FPoint.h"
#include "engine/object/JString.h"
#include "engine/object/Object.h"
#include "engine/shapes/Shape2D.h"
#include "game/editor/PointEditCommands.h"

#include <cstdint>
#include <vector>

class CDecorationShape;
class CFrameInterface;

// What the shape editor edits.
class CShape2DHolder {
public:
    virtual ~CShape2DHolder() = default;
    virtual const Harvelton::CShape2D& GetShape() = 0;
    // The edited object takes a copy; startsGesture is true for a first click and the first move after the point
    // selection changed, false for their continuations.
    virtual void SetShape(const Harvelton::CShape2D& shape, bool startsGesture) = 0;
    // True, the player told why, when the shape may not grow to count points.
    virtual bool RefusesPointCount(int count) {
        (void)count;
        return false;
    }
};

class CDecorationShapeHolder : public CShape2DHolder {
public:
    const Harvelton::CShape2D& GetShape() override;
    void SetShape(const Harvelton::CShape2D& shape, bool startsGesture) override;
    // The shape's points count against the level's cap on the points of its decorations' shapes.
    bool RefusesPointCount(int count) override;

    CDecorationShape* m_Decoration = nullptr;
};

class CShape2DContainer : public CObject {
public:
    CShape2DContainer();
    ~CShape2DContainer() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    Harvelton::CShape2D m_Shape{1, 10};
};

class CShape2DEditor : public Harvelton::CShape2D, public CPointEditCommands {
public:
    static constexpr int kPickRadius = 8;
    static constexpr int kSnapRadius = 4;
    static constexpr int kCurveRadius = 10;
    // The pointer offers to add a point on a segment this close.
    static constexpr int kAddPointRadius = 5;

    CShape2DEditor();

    // Attaches (the working copy becomes the holder's outline) or detaches (emptied); drawing, dragging and the
    // point selection end.
    void SetHolder(CShape2DHolder* holder);
    CShape2DHolder* GetHolder() const { return m_Holder; }
    void SetUnitsPerPixel(float units) { m_UnitsPerPixel = units; }

    // ---- mouse (local coordinates); each returns whether it handled the event ----
    bool OnMouseDown(int button, const CFPoint& point);
    bool OnMouseMove(const CFPoint& point);
    bool OnMouseUp(int button, const CFPoint& point);
    bool OnKey(int key, const CFPoint& mouse);
    bool OnWheel(int notches);
    // The pointer at a point: what a press there would do, or what the drop would do while dragging.
    CPointCursor GetCursor(const CFPoint& point) const;
    // Esc while dragging: the tool releases the capture, the drag ends.
    void CancelDrag() { m_Dragging = false; }

    // ---- clipboard: query (false) or perform (true); all refused while a new outline is drawn ----
    bool Copy(bool perform);
    bool Paste(bool perform);
    bool Delete(bool perform);

    // ---- point selection ----
    void SelectAllPoints();
    void DeselectAllPoints();
    bool IsPointSelected(int index) const;
    bool IsValidPoint(int index) const { return index >= 0 && index < GetPointCount(); }
    void SelectNextPoint();
    void SelectPreviousPoint();
    const std::vector<int>& GetSelectedPoints() const { return m_Selected; }

    // ---- commands ----
    bool CanIncreaseCurveOrder(int segment) const;
    bool CanDecreaseCurveOrder(int segment) const;
    void IncreaseCurveOrder(int segment, const CFPoint& controlAt);
    void DecreaseCurveOrder(int segment);
    void FlipHorizontally();
    void FlipVertically();
    void ScaleShape(float factor);
    void RotateShape(float radians);
    void SmartAlign();
    void BreakShape(int segment);
    void DeletePointAt(int index);
    void DeleteSelectedPoints();
    // The nearest point within the radius (pixels), skipping the excepted index and its closing twin; -1 none.
    int FindNearestPointExcept(const CFPoint& point, int radius, int except) const;
    // The nearest segment within the radius (pixels) and the parameter along it; -1 none.
    int FindNearestSegment(const CFPoint& point, float radius, float& t) const;
    // The centre of the points' bounds, each coordinate rounded; (0, 0) for an empty outline.
    CFPoint GetCentre() const;
    // The segment "Break Shape" opens at for a mouse point: the nearest one, the next when past its middle.
    int FindBreakSegment(const CFPoint& point) const;

    // ---- the commands the polygon tool shares ----
    void MovePointsBy(float dx, float dy) override { MoveSelectedPoints(CFPoint(dx, dy)); }
    void StepPointSelection(bool backwards) override;
    void ScalePoints(float factor) override { ScaleShape(factor); }
    void FlipPoints(bool horizontally) override;
    void AlignPoints() override { SmartAlign(); }

    // ---- state ----
    bool IsCreating() const { return m_Creating; }
    bool IsDragging() const { return m_Dragging; }
    bool IsSnapTargetFound() const { return m_SnapTargetFound; }
    bool SnapClosesOutline() const { return m_SnapCloses; }
    // Draws the working outline with its points; origin and scale map local points onto the frame.
    void Draw(CFrameInterface* frame, const CFPoint& origin, float scale) const;

    int m_HoveredSegment = -1;
    int m_MenuPoint = -1;

private:
    void Commit(bool startsGesture = true);
    // The next move starts a new undo step; the moved-since-selection flag is cleared.
    void StartNewStep();
    bool PressAt(const CFPoint& point);
    void FinishNewOutline();
    void MoveSelectedPoints(const CFPoint& delta);
    void MovePointBy(int index, const CFPoint& delta);
    bool FindSnapTarget(const CFPoint& point);
    // Whether the dragged point would merge into another here, and whether that drop closes the outline.
    bool HasSnapTargetAt(const CFPoint& point, bool& closes) const;
    // Every point about the centre (cos, sin given), then the whole moved back so that the centre stays.
    void TurnAboutCentre(double cosine, double sine);

    CShape2DHolder* m_Holder = nullptr;
    float m_UnitsPerPixel = 1.0f;
    int m_DraggedPoint = -1;
    bool m_SnapTargetFound = false;
    bool m_SnapCloses = false;
    bool m_Creating = false;
    CFPoint m_LastMouse;
    bool m_Dragging = false;
    CFPoint m_RubberAnchor;
    CFPoint m_RubberVector;
    bool m_MovedSinceSelection = false;
    std::vector<int> m_Selected;
};
