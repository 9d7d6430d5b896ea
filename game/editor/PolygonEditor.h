// CPolygonEditor, the level editor's tool that edits a collision polygon (CPolygon2D) point by point: drawing a new
// polygon by clicks, selecting, dragging, inserting and deleting points, nudging, turning, flipping, mirroring,
// scaling and aligning with keys and the point menu, and copying points through the object clipboard
// (CPolygonPoints). It edits a working copy and hands every change to the owner through a CPolygon2DHolder;
// CBrickPolygonEditor is the tool for the first selected brick, whose style sheet it saves when it is switched off.
#pragma once

#include "engine/object/ArrayProperties.h"
#include "engine/object/FPoint.h"
#include "engine/object/Object.h"
#include "engine/shapes/Polygon2D.h"
#include "game/editor/EditorTool.h"
#include "game/editor/PointEditCommands.h"

#include <memory>
#include <vector>

class CBrickBase;
class CBrickLayoutEditorWindow;
class CUndoList;

// The owner's polygon as the polygon editor sees it.
class CPolygon2DHolder {
public:
    virtual ~CPolygon2DHolder() = default;
    virtual const CPolygon2D* GetPolygon() = 0;
    virtual void SetPolygon(const CPolygon2D& polygon) = 0;
    // True, the player told why, when the polygon may not grow to count points.
    virtual bool RefusesPointCount(size_t count) {
        (void)count;
        return false;
    }
};

// A brick's editable polygon: its style sheet's collision polygon, or a path-polygon brick's own path.
class CBrickPolygonHolder : public CPolygon2DHolder {
public:
    const CPolygon2D* GetPolygon() override;
    void SetPolygon(const CPolygon2D& polygon) override;
    // A path-polygon brick's path counts against the level's cap on path points.
    bool RefusesPointCount(size_t count) override;

    CBrickBase* m_Brick = nullptr;
};

// Points on the clipboard: a whole polygon in its own coordinates, or selected points relative to the centre of
// their bounds.
class CPolygonPoints : public CObject {
public:
    CPolygonPoints();
    ~CPolygonPoints() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    bool m_IsWhole = false;
    CPropertyArray<float> m_Xs;
    CPropertyArray<float> m_Ys;
};

class CPolygonEditor : public CEditorTool, public CPointEditCommands {
public:
    // Without an editor the tool works on its own (the owner then supplies the polygon through SetTarget).
    explicit CPolygonEditor(CBrickLayoutEditorWindow* editor);
    ~CPolygonEditor() override;

    // ---- window ----
    void Draw(CFrameInterface* frame) override;
    // A press reaches the polygon here (the tool holds the mouse while it keeps the press), and so do the drags.
    bool OnMouseDrag(const CIntPoint& point, const CIntPoint& delta, uint32_t buttons, CSequence** cursor) override;
    void OnMouseRelease(const CIntPoint& point, uint32_t buttons) override;
    // Without a press held a move only stretches the rubber line of a polygon being drawn.
    bool MouseMove(const CIntPoint& point, const CIntPoint& delta, CSequence** cursor) override;
    bool KeyPressed(int key) override;
    bool ClipboardCut(CClipboardQueryType query) override;
    bool ClipboardCopy(CClipboardQueryType query) override;
    bool ClipboardPaste(CClipboardQueryType query) override;
    bool ClipboardDelete(CClipboardQueryType query) override;
    CSequence* GetCursor(const CIntPoint& point) override;

    // Polygon coordinates of a screen point; the subclass knows where the polygon stands.
    virtual CFPoint ScreenToPolygon(const CIntPoint& point);
    // Polygon units per screen pixel.
    float GetPixelScale();

    // ---- the edited polygon ----
    void SetTarget(CPolygon2DHolder* holder);
    void FinishDrawing();
    const CPolygon2D& GetPolygon() const { return m_Polygon; }
    const std::vector<unsigned>& GetSelection() const { return m_Selection; }
    bool IsDrawing() const { return m_Drawing; }

    // ---- input in polygon coordinates (the window operations convert and call these) ----
    bool PressLeft(const CFPoint& p);
    void PressRight();
    void Drag(const CFPoint& p, const CFPoint& movement);
    void ReleaseLeft();
    bool Key(int key);
    // The pointer at a polygon position: what a press there would do, or what the drop would do while dragging.
    CPointCursor ChooseCursor(const CFPoint& p);

    // ---- operations ----
    void SelectAll();
    void SelectNext();
    void SelectPrevious();
    void MoveSelection(float dx, float dy);
    void ReverseOrder();
    void FlipHorizontally();
    void FlipVertically();
    void Rotate(float angle);
    void Scale(float factor);
    void MirrorLeftToRight();
    void MirrorTopToBottom();
    void SmartAlign();
    void DeleteSelectedPoints();
    void InsertPointAfter(int index, const CFPoint& point);
    void ShowPointMenu();

    // ---- the commands the outline editor shares ----
    void MovePointsBy(float dx, float dy) override { MoveSelection(dx, dy); }
    void StepPointSelection(bool backwards) override;
    void ScalePoints(float factor) override { Scale(factor); }
    void FlipPoints(bool horizontally) override;
    void AlignPoints() override { SmartAlign(); }

    // ---- undo steps the editor's undo list does not hold ----
    // The editor's list copies the round: a polygon that lives elsewhere (a style sheet's) has steps of its own,
    // kept for this editing session. Switched on, the list starts from the polygon as it is now; off, it is gone.
    void KeepOwnUndoSteps(bool own);
    bool HasOwnUndoSteps() const { return m_OwnUndo != nullptr; }
    bool CanUndoOwnStep(bool redo) const;
    // The polygon takes the state of the last step undone (or redone) and hands it to the owner.
    bool UndoOwnStep(bool redo);
    // A change that no checkpoint bracketed becomes a step of its own (the editor records the round so each frame).
    void RecordOwnChange();

    float m_AspectY = 1.0f;
    // The open point menu, or null.
    CJWindow* m_PointMenu = nullptr;

protected:
    // Undo steps go to the tool's own list when it keeps one, else to the editor's current list.
    void AddCheckpoint(const char* name);
    void TakeSnapshot();
    // The next checkpoint starts a new step even under the last one's name.
    void StartNewStep();
    // Hands the working copy to the holder; a copy the holder refuses for its number of points is put back as the
    // holder has it, and false returned.
    bool Store();
    // True, the player told why, when the polygon may not grow to count points.
    bool RefusesPointCount(size_t count);
    // The points counted by the selection: all but a closed polygon's closing duplicate.
    int GetSelectableCount() const;
    int PointUnder(const CFPoint& p, int excluded = -1);
    int EdgeUnder(const CFPoint& p);
    // A click here would close the polygon being drawn.
    bool NearFirstPoint(const CFPoint& p);
    // Works on the selection, or on all points (the temporary selection cleared again afterwards).
    template <typename Operation> void OnSelectionOrAll(Operation operation);
    CFPoint SelectionCentre() const;
    void Mirror(bool horizontal);

    CPolygon2D m_Polygon;
    CPolygon2DHolder* m_Holder = nullptr;
    bool m_MergePending = false;
    bool m_Drawing = false;
    bool m_Dragging = false;
    CFPoint m_LastClick;
    CFPoint m_DragTotal;
    std::vector<unsigned> m_Selection;
    CIntPoint m_LastMouse;
    std::unique_ptr<CUndoList> m_OwnUndo;
};

// The polygon tool over the level editor for the brick selected first: the palette's "Ed.Poly".
class CBrickPolygonEditor : public CPolygonEditor {
public:
    explicit CBrickPolygonEditor(CBrickLayoutEditorWindow* editor);

    CFPoint ScreenToPolygon(const CIntPoint& point) override;
    // Attaches to the brick; false (nothing attached) when the tool cannot edit it.
    bool Attach(CBrickBase* brick);
    // Attaches to the editor's first selected object when it is a brick the tool can edit.
    bool Activate() override;
    // Finishes a drawing, saves the style sheet that was edited and lets the brick go.
    void Deactivate() override;
    // Hands over to the default tool once the edited brick is no longer selected first or has another polygon.
    void OnSelectionChanged() override;
    bool EditsSelection() const override { return true; }
    // A style sheet's polygon undoes within the session from the tool's own steps.
    bool CanUndoStep(bool redo) const override { return CanUndoOwnStep(redo); }
    bool UndoStep(bool redo) override { return UndoOwnStep(redo); }
    // Records a style sheet polygon's changes as the editor records the round's, while its "Enable Undo" is on.
    void Update(float seconds) override;
    // Enabled exactly while the first selected object is a brick the tool can edit.
    void UpdateCommandState() override;
    CBrickBase* GetBrick() const { return m_Brick; }
    // Whether the tool can edit the brick: a path-polygon brick, or one whose style sheet may be saved.
    static bool CanEdit(CBrickBase* brick);

private:
    CBrickPolygonHolder m_BrickHolder;
    CBrickBase* m_Brick = nullptr;
    CObject* m_StyleSheetOwner = nullptr;
    // The polygon the brick offered when the tool attached: another one (a new style) ends the editing.
    const CPolygon2D* m_EditedPolygon = nullptr;
    // The style sheet's polygon as the tool found it: a session that ends with it unchanged writes nothing.
    CPolygon2D m_PolygonAtAttach;
    // The style sheet last asked whether it may be saved, and its answer.
    const CObject* m_CheckedStyleSheet = nullptr;
    bool m_StyleSheetSavable = false;
};
