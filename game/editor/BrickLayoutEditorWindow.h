// CBrickLayoutEditorWindow, the level editor: a transparent window over the whole screen, laid over the live
// playfield, that edits the current round of the selected round set in place. It owns the selection, turns mouse
// and keyboard input into edits (picking, dragging with snapping, the rubber band, placing bricks, changing
// styles), brackets every edit with a named undo checkpoint of the round, test-plays the round and saves it when
// it closes. The free functions are the entry points the rest of the game calls.
#pragma once

#include "engine/frames/Color.h"
#include "engine/object/IntPoint.h"
#include "engine/ui/JWindow.h"
#include "game/editor/SelectedObjects.h"
#include "game/editor/SelectionArrangement.h"

#include <cstdint>
#include <vector>

class CBrickBase;
struct CLevelCounts;
class CBrickLayout;
class CDecoration;
class CJBrickToolPalette;
class CDecorationSet;
class CSprite;
class CLevelEditorPickHost;
class CEditorTool;
class CRotateAndScaleTool;
class CDecorationShapeEditor;
class CBrickPolygonEditor;
class CEditorSidePanel;

// The single values the editor pastes from the clipboard onto the selected objects.
enum EValuePaste {
    kPasteName,
    kPasteRotation,
    kPasteScale,
    kPasteTint,
    kPasteChangeToStyle,
    kPasteReplacePlugIns,
    kPasteAppendPlugIns,
    kPasteShapeStyle,
};

class CBrickLayoutEditorWindow : public CJWindow {
public:
    // A left drag moves the selection once the pointer is this far (squared pixels) from the press point.
    static constexpr uint32_t kDragThreshold = 25;
    static constexpr int kPlaceSnapDistance = 20;
    static constexpr float kMinimumBrickSpacing = 5.0f;

    explicit CBrickLayoutEditorWindow(CJWindow* parent);
    ~CBrickLayoutEditorWindow() override;

    void Update(float seconds) override;
    void Draw(CFrameInterface* frame) override;
    bool MouseDoubleClick(int button, const CIntPoint& point, bool* alsoPress) override;
    bool OnMouseDrag(const CIntPoint& point, const CIntPoint& delta, uint32_t buttons, CSequence** cursor) override;
    void OnMouseRelease(const CIntPoint& point, uint32_t buttons) override;
    bool MouseWheel(int clicks, const CIntPoint& point) override;
    bool KeyPressed(int key) override;
    bool HotKeyPressed(int key) override;
    bool ClipboardCut(CClipboardQueryType query) override;
    bool ClipboardCopy(CClipboardQueryType query) override;
    bool ClipboardDelete(CClipboardQueryType query) override;
    // The object under the pointer names itself in a tool tip (after the tool, which covers the level and is asked
    // first).
    bool OnMouseOver(const CIntPoint& point) override;
    // Activating a panel turns the ring of children round; the current tool goes back behind the panels.
    void ActivateChild(CJWindow* child) override;

    // Selection.
    void SelectObject(int32_t layer, CObject* object, bool add);
    void SelectObjects(const std::vector<CBrickBase*>& bricks, int32_t layer);
    void DeselectObject(CObject* object);
    void ClearSelection();
    bool IsSelected(const CObject* object) const { return m_Selection.Contains(object); }
    CObject* GetFirstSelectedObject() const { return m_Selection.GetObjectAt(0); }
    CBrickBase* GetFirstSelectedBrick() const;
    // The first selected object when it is a brick, else null.
    CBrickBase* GetFirstSelectedBrickIfFirst() const;
    CDecoration* GetFirstSelectedDecoration() const;
    CSelectedBricks* GetSelectedBricks();
    const CSelectedObjects& GetSelection() const { return m_Selection; }
    CBrickBase* GetCurrentBrick() const { return m_pCurrentBrick; }
    bool HasSelection() const { return !m_Selection.IsEmpty() && GetFirstSelectedObject() != nullptr; }
    void OnSelectionChanged();

    // Edits.
    void RefreshAfterChange(bool keepSelection);
    // An object's property was edited in the object editor: the selection is kept, and its handles frame it anew
    // (a typed scale, turn or place changes what they frame).
    void RefreshAfterPropertyEdit();
    // Moves every selected object by whole pixels; refused (and noted) when the round may not be modified.
    void MoveSelection(int dx, int dy);
    // MoveSelection as one "DraggingCheckpoint" step.
    void DragSelection(int dx, int dy);
    // Moves the selection so that a polygon point of a selected brick lands on one of another brick within the
    // distance (negative: the options' "Snap Distance"), keeping what is not applied in the snap remainder.
    void SnapMoveSelection(int dx, int dy, int distance);
    bool IsSnapActive() const;
    // A brick of the chosen style centred on the playfield point, appended to the round; null when refused (also
    // when the level holds as many bricks as a level may).
    CBrickBase* InsertBrickAt(const CIntPoint& playfieldPoint);
    // True, with a message box naming the count and the cap, when adding what added counts would take the round
    // over one of a level's caps on what it holds (game/bricks/LevelCaps.h) that the addition raises; notDone says
    // what was therefore not done ("The brick was not placed."). Changes nothing in the round either way.
    bool RefuseOverLevelCap(const CLevelCounts& added, const char* notDone);
    void DeleteSelection();
    void ChangeSelectedStyle(int clicks);
    CBrickBase* HitTestBricks(const CIntPoint& playfieldPoint);
    CObject* HitTestLayers(const CIntPoint& playfieldPoint, int32_t& layer);
    // A brick's name and an object's "Comment", as its tool tip shows them; empty when it has neither.
    static CJString DescribeObjectForToolTip(CObject* object);

    // Tools: the current one sees the mouse before the editor; the rotate-and-scale tool is the default.
    void SetTool(CEditorTool* tool);
    void KeepToolBehindPanels();
    // Rebuilds the playfield when the canvas decorations changed and repaints the background when the round's
    // colour changed since the last frame, whatever changed them.
    void FollowRoundLooks();
    void SelectDefaultTool();
    CEditorTool* GetCurrentTool() const { return m_pCurrentTool; }
    CRotateAndScaleTool* GetRotateAndScaleTool() const { return m_pRotateAndScaleTool; }
    // The point tools the palette's "Ed.Shape" and "Ed.Poly" switch on.
    CDecorationShapeEditor* GetShapeEditor() const { return m_pShapeEditor; }
    CBrickPolygonEditor* GetPolygonEditor() const { return m_pPolygonEditor; }

    void Undo();
    void Redo();
    void TestPlay(bool withMarkers);
    void ExitEditor();

    bool CanModify() const { return m_CanModify; }
    // Writes the file that holds the round (the round's own, or its set's) when the round differs from what it
    // was when the editor opened or last wrote it; a round left as it was, or one that is no longer the round the
    // editor was opened on, is never written. False when nothing was written.
    bool SaveRoundIfChanged();
    // Whether the round under the editor is still the one it was opened on (the same place, round and holder).
    bool IsEditingOpenedRound() const;
    // Notes an edit that was refused; the reason is shown once the mouse buttons are up.
    void RefuseEdit();
    float GetSelectionHighlightIntensity();
    int32_t GetChosenStyle() const { return m_ChosenStyle; }
    void SetChosenStyle(int32_t style) { m_ChosenStyle = style; }
    const CIntPoint& GetSnapRemainder() const { return m_SnapRemainder; }

    // The object editor over this window (BrickLayoutEditorWindowServices.cpp).
    void OpenObjectEditor(CObject* object, CObject* owner);
    // With an object editor open: shows the one selected object in it, or closes it.
    void FollowSelectionWithObjectEditor();
    void EditSelectedObject();
    void EditCurrentRoundProperties();
    void EditBrickStyleSheet(int32_t style);
    void EditRoundSetProperties();
    // Saves the round and opens the list of the set's rounds (RoundSetEditorWindow.cpp).
    void OpenRoundSetEditor();
    // The power-up weights of the round (PowerupWeightEditor.cpp).
    void OpenPowerUpWeightEditor();
    CJBrickToolPalette* GetToolPalette() const { return m_Palette; }
    // "Select/Create Level Set" and "Share LevelSet" (BrickLayoutEditorLevelSets.cpp): the round is saved and the
    // selection cleared first.
    void SelectCreateLevelSet();
    void ShareLevelSet();
    // Gives the brick a name no other brick of the round has (the script target picker names bricks so).
    void MakeObjectNameUnique(CBrickBase* brick);
    // The script target picker open over this window, or null; while it is open a selection fills it in.
    CJWindow* GetPickWindow() const { return m_PickWindow; }
    // A script target is picked in the level: the palette goes so that the whole level can be clicked, the
    // rotate-and-scale tool is current, and the picker hears of selection changes. EndPickLayer brings the palette
    // back.
    void BeginPickLayer(CJWindow* picker);
    void EndPickLayer();

    // Paste, value pastes, arranging and the reference finder (BrickLayoutEditorWindowCommands.cpp); the menu
    // bar calls these, HandleCommandKey binds their keys.
    bool ClipboardPaste(CClipboardQueryType query) override;
    void PasteSelection(CSelectedObjects* pasted);
    void PasteBricks(CSelectedBricks* pasted);
    void PasteDecorations(CSelectedDecorations* pasted);
    bool CanPasteBrickName();
    void PasteBrickName();
    bool CanPasteBrickValues();
    // "Paste Brick Rotation", "Paste Brick Scale", "Paste Tint".
    void PasteBrickValue(EValuePaste kind);
    bool CanPasteChangeToStyle();
    void PasteChangeToStyle();
    bool CanPastePlugIns();
    void PastePlugIns(bool append);
    bool CanPasteShapeStyle();
    void PasteShapeStyle();
    bool CanModifySeveral() const { return m_CanModify && m_Selection.GetCount() > 1; }
    bool CanModifySeveralBricks();
    void AlignSelection(EAlignment alignment);
    void SpaceEvenly();
    void ChangeOrder(EOrderChange change);
    void AutomaticZSort();
    void FlipHorizontally();
    void FlipVertically();
    void SelectAllWithReferencesToThis();
    // The centre of the selection's bounds in playfield pixels: what a paste puts under the pointer and what
    // flips turn about.
    CFPoint GetSelectionPivot() const;
    bool HandleCommandKey(int key);

private:
    // Installs this window as the object editor's host and the script target picker's host, or withdraws both
    // (closing the picker and the object editor first, since both call back into this window).
    void InstallEditorHosts(bool install);
    // The index in the round's bricks of what the object editor shows: -1 none, -2 the round itself.
    int GetObjectEditorBrickIndex() const;
    // After an undo or redo replaced the round's bricks, shows the brick at that index again.
    void FollowUndoWithObjectEditor(int brickIndex);

    std::vector<CObject*> SelectedObjectList() const;
    // Puts a freshly pasted selection under the pointer (snapped when asked and active) and refreshes.
    void PlacePastedSelection(bool bricksAdded, bool snap);
    // Removes a selected object from the round and destroys it (bricks) or takes it out of its set.
    void DeleteObject(CObject* object);
    void RebuildPlayfield();
    // With "Enable Undo" on, a change of the round not yet recorded becomes an undo step now.
    void RecordPendingChange();
    CDecorationSet* GetDecorationSet(int32_t layer) const;
    void DrawGrid(CFrameInterface* frame);
    void DrawBrickOverlays(CFrameInterface* frame, float intensity);
    CIntPoint ToPlayfield(const CIntPoint& point) const;

    CSelectedObjects m_Selection;
    CBrickBase* m_pCurrentBrick = nullptr;
    bool m_HandlesDirty = false;
    // Rubber band corners in playfield coordinates; x1 = y1 = -1 means none.
    int32_t m_DragRect[4] = {-1, -1, -1, -1};
    CIntPoint m_SnapRemainder;
    CIntPoint m_PressPoint;
    bool m_CanModify = false;
    bool m_ModifyAttempted = false;
    // The round as the editor opened it or last wrote it (owned; null while the round may not be changed).
    CObject* m_SavedRound = nullptr;
    // The round the editor was opened on: its index, the round and the object holding it (compared, never
    // followed). A window opened over the editor may choose another set or move the rounds before the editor
    // closes: the round under it then is another one, which is not the editor's to write.
    int m_EditedRoundIndex = -1;
    const CObject* m_EditedRound = nullptr;
    const CObject* m_EditedHolder = nullptr;
    float m_HighlightTimer = -1.0f;
    // What the playfield last showed of the round: the canvas decorations' checksum and the background colour.
    uint32_t m_CanvasChecksum = 0;
    CColor m_CachedBackgroundColor;
    bool m_HighlightToggle = false;
    uint32_t m_AnimationCounter = 0;
    int32_t m_ChosenStyle = 0;
    // The left press hit something: the drag that follows moves the selection.
    bool m_MovingSelection = false;
    CJWindow* m_PickWindow = nullptr;
    CLevelEditorPickHost* m_PickHost = nullptr;
    CEditorTool* m_pCurrentTool = nullptr;
    CRotateAndScaleTool* m_pRotateAndScaleTool = nullptr;
    CDecorationShapeEditor* m_pShapeEditor = nullptr;
    CBrickPolygonEditor* m_pPolygonEditor = nullptr;
    CEditorSidePanel* m_pSidePanel = nullptr;
    CJBrickToolPalette* m_Palette = nullptr;
};

// The selection-highlight intensity (0..1) for the duration D of "Duration To Show Selection" and the highlight
// timer T; the toggle is the D key's. T and the toggle change as the rules of the D key require.
float ComputeSelectionHighlightIntensity(float duration, float& timer, bool& toggle);

// What one snapping move does: the pixels to move and the new remainder.
struct CSnapMove {
    CIntPoint m_Move;
    CIntPoint m_Remainder;
    bool m_Snapped = false;
};
// ownPoints[b] are the whole-pixel polygon points of selected brick b, otherPoints[o] those of each other brick;
// the first pair within the distance (in that nesting order: own brick, other brick, own point, other point) is
// snapped.
CSnapMove ComputeSnapMove(const std::vector<std::vector<CIntPoint>>& ownPoints,
                          const std::vector<std::vector<CIntPoint>>& otherPoints, const CIntPoint& delta,
                          const CIntPoint& remainder, int distance);

// Copies one value from the source (a brick, a plug-in or a shape decoration; for names the text when given) onto
// each target that takes it: what the editor's value pastes do to the selection.
void ApplyValuePaste(EValuePaste kind, CObject* source, const CJString* text, const std::vector<CObject*>& targets);

// Mirrors a brick about the pivot (factors -1, 1 or 1, -1): what the editor's flips do to each selected brick.
void MirrorBrickAbout(CBrickBase* brick, float factorX, float factorY, const CFPoint& pivot);

// Whether the level editor may write the object's file (a round's own level file, the file of a set that packs its
// rounds, a brick style sheet): the file must exist and be writable, and a file of the bundled data (a path inside
// the data folder) may change only in a developer copy. A set in the player's own folder is the maker's to edit.
bool MayLevelEditorWrite(CObject* object);

// Global entry points.
bool IsLevelEditorOpenNow();
CBrickLayoutEditorWindow* GetCurrentLevelEditor();
void OpenLevelEditor();
void CloseLevelEditor();
void RefreshLevelEditor(bool keepSelection);
void SwitchEditorToRound(unsigned roundIndex);
// Options -> Edit Level: leaves the menus and opens the editor on the next step.
void OpenLevelEditorFromMenus();
