// The level editor window: its life over the running round, the per-frame update and drawing, selection, the
// mouse and keyboard edits with snapping, undo and redo through the round's named checkpoints, test play and the
// global entry points that the game, the playfield and the bricks reach through the hooks installed here.
#include "game/editor/BrickLayoutEditorWindow.h"

#include "engine/editors/ObjectEditor.h"
#include "engine/files/File.h"
#include "engine/files/FileListList.h"
#include "engine/files/Localization.h"
#include "engine/frames/Frame.h"
#include "engine/frames/StandAloneFrame.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/Command.h"
#include "engine/object/FunctionCommandRegistry.h"
#include "engine/object/JStringProperty.h"
#include "engine/object/ObjectClipboard.h"
#include "engine/object/Property.h"
#include "engine/object/TimedCommandList.h"
#include "engine/object/Undo.h"
#include "engine/shapes/FontList.h"
#include "engine/shapes/Polygon2D.h"
#include "engine/ui/ScreenBanner.h"
#include "engine/ui/ScreenWindow.h"
#include "game/bricks/BrickBase.h"
#include "game/bricks/BrickLayer.h"
#include "game/bricks/BrickLayout.h"
#include "game/bricks/BrickServices.h"
#include "game/bricks/BrickStyleSheet.h"
#include "game/bricks/LevelCaps.h"
#include "game/bricks/LevelList.h"
#include "game/editor/BrickToolPalette.h"
#include "game/editor/EditorSidePanel.h"
#include "game/editor/LayerList.h"
#include "game/editor/LevelEditorBrowsers.h"
#include "game/editor/LevelEditorOptions.h"
#include "game/editor/PolygonEditor.h"
#include "game/editor/RotateAndScaleTool.h"
#include "game/editor/Shape2DEditorTool.h"
#include "game/hud/CarombleServices.h"
#include "game/hud/ZuzEZivadoDisplay.h"
#include "game/menus/CarombleMainMenu.h"
#include "game/menus/CaromblePauseMenu.h"
#include "game/play/Playfield.h"
#include "game/play/ProgressLink.h"
#include "game/play/Sprite.h"
#include "game/play/ViewOffset.h"
#include "game/plugins/BrickPlugIn.h"
#include "game/progress/Stats.h"
#include "game/scenery/BackgroundDefinition.h"
#include "game/scenery/Decoration.h"
#include "game/scenery/DecorationSet.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// The one open editor. The constructor sets it; the destructor clears it only while it still
// points to that editor. Every hook and entry point below tests it before use.
CBrickLayoutEditorWindow* g_CurrentEditor = nullptr;

constexpr const char* kBrickNotPlaced = "The brick was not placed.";

// The counts one new brick adds, checked against the caps before a brick is placed.
CLevelCounts OneBrick() {
    CLevelCounts counts;
    counts.m_Bricks = 1;
    return counts;
}

CBrickLayout* CurrentRound() {
    CPlayfield* playfield = GetPlayfield();
    return playfield != nullptr ? playfield->GetCurrentRound() : nullptr;
}

// The undo hooks give the current round both as the owner of the undo list and as the object whose
// snapshots it takes.
CUndoList* EditorUndoList() {
    CBrickLayout* round = CurrentRound();
    return round != nullptr ? round->GetUndoList() : nullptr;
}

CObject* EditorUndoObject() {
    return CurrentRound();
}

// The round index a game from the editor plays: the current one while it is in the round set, else the first.
int EditedRoundIndex() {
    CPlayfield* playfield = GetPlayfield();
    if (playfield == nullptr)
        return 0;
    return playfield->m_RoundIndex >= 0 && playfield->m_RoundIndex < playfield->GetRoundCount()
               ? playfield->m_RoundIndex
               : 0;
}

// Does nothing without the game services or a playfield. The marker flags are set after
// StartNewGame, so they apply to the game just started.
void StartEditorGame(bool withMarkers) {
    CCarombleServices* game = GetCarombleServices();
    CPlayfield* playfield = GetPlayfield();
    if (game == nullptr || playfield == nullptr)
        return;
    game->StartNewGame(GetProgressLink().GetPlayerDifficulty(), EditedRoundIndex(), true);
    // The markers' test play also shows the expression testers' values over their bricks.
    playfield->m_ShowEditorBricks = withMarkers;
    playfield->m_ShowDebugValues = withMarkers;
}

CLocalizedString s_TestPlayDifficulty("Test Play At %s[Difficulty] Difficulty");

// The test game runs at the player's difficulty, which changes how it plays (at Kids the ball is slow, a bumper
// guards the bottom and no life is lost): the centre display says which it is.
void SayTestPlayDifficulty() {
    // A negative difficulty shows nothing. Otherwise the placeholder in the localised text is
    // replaced by the difficulty's name, and the text is shown on the centre display.
    CZuzEZivadoDisplay* display = GetZuzEZivado();
    const int32_t difficulty = GetProgressLink().GetPlayerDifficulty();
    if (display == nullptr || difficulty < 0)
        return;
    CJString text(s_TestPlayDifficulty);
    text.ReplaceAll(CJString("%s[Difficulty]"), GetDifficultyName(static_cast<uint32_t>(difficulty)));
    display->ShowText(text, 1, 4.0f);
}

// The whole-pixel polygon points of a brick sprite at its position.
std::vector<CIntPoint> SpritePoints(CSprite* sprite) {
    // Polygon points are relative to the sprite and are moved to its position before rounding: at
    // x 10.4 a point at 2.3 gives 12.7, stored as 13. A null sprite or a sprite without a
    // collision polygon gives no points.
    std::vector<CIntPoint> points;
    const CPolygon2D* polygon = sprite != nullptr ? sprite->GetCollisionPolygon() : nullptr;
    if (polygon == nullptr)
        return points;
    points.reserve(polygon->GetPointCount());
    for (size_t i = 0; i < polygon->GetPointCount(); ++i) {
        const CFPoint& p = polygon->GetPoint(i);
        points.push_back(CIntPoint{static_cast<int32_t>(std::lround(sprite->m_Position.x + p.x)),
                                   static_cast<int32_t>(std::lround(sprite->m_Position.y + p.y))});
    }
    return points;
}

// Only a positive index found by FindTutorial is shown; 0 or a negative result shows nothing.
void ShowTutorialPage(const char* name, bool forced) {
    CProgressLink& progress = GetProgressLink();
    const int index = progress.FindTutorial(name);
    if (index > 0)
        progress.DisplayTutorial(index, forced);
}

// What the editor leaves for the next game step, outside every input walk of the window tree.
enum EPendingEditorAction { kPendingNone, kPendingOpen, kPendingTestPlay, kPendingTestPlayWithMarkers, kPendingExit };
EPendingEditorAction g_PendingAction = kPendingNone;

// The action is read and cleared before it runs, so an action that schedules another while running
// queues a fresh command instead of being lost. Test play and exit act only while an editor is
// open.
void RunPendingEditorAction() {
    const EPendingEditorAction action = g_PendingAction;
    g_PendingAction = kPendingNone;
    switch (action) {
    case kPendingOpen:
        OpenLevelEditor();
        break;
    case kPendingTestPlay:
    case kPendingTestPlayWithMarkers:
        if (g_CurrentEditor != nullptr)
            g_CurrentEditor->TestPlay(action == kPendingTestPlayWithMarkers);
        break;
    case kPendingExit:
        if (g_CurrentEditor != nullptr)
            g_CurrentEditor->ExitEditor();
        break;
    default:
        break;
    }
}

// At most one command is queued per step, and a later call before it runs replaces the action: F6
// then Escape in the same step only exits.
void SchedulePendingAction(EPendingEditorAction action) {
    const bool queued = g_PendingAction != kPendingNone;
    g_PendingAction = action;
    if (!queued)
        GetTimedCommandList().Add(new CFunctionCommand(&RunPendingEditorAction), 0.0f, 1);
}

// These three options count only while an editor is open, so play outside it never draws the
// editor's polygons.
bool ShowCollisionPolygonsOption() {
    return g_CurrentEditor != nullptr && GetLevelEditorOptions()->m_ShowCollisionPolygons;
}

bool ShowGridPolygonsOption() {
    return g_CurrentEditor != nullptr && GetLevelEditorOptions()->m_ShowGridPolygons;
}

bool ShowPathPolygonsOption() {
    return g_CurrentEditor != nullptr && GetLevelEditorOptions()->m_ShowPathPolygons;
}

// Unlike the three above, this reads the option whether or not an editor is open.
bool OnlySelectedMovementOption() {
    return GetLevelEditorOptions()->m_ShowMovementOption == CLevelEditorOptions::kOnlySelectedMovement;
}

void RefreshAfterPropertyEdit() {
    if (g_CurrentEditor != nullptr)
        g_CurrentEditor->RefreshAfterPropertyEdit();
}

// The editor reaches the layers below it through their hooks, installed once when the library loads.
struct CLevelEditorInstaller {
    // A static object whose constructor runs once at load, before any editor is made, so the hooks
    // are in place when the game first asks for them.
    CLevelEditorInstaller() {
        SetLevelEditorOpenQuery(&IsLevelEditorOpenNow);
        CLevelEditorHooks& hooks = GetLevelEditorHooks();
        hooks.m_Open = &OpenLevelEditor;
        hooks.m_OpenFromMenus = &OpenLevelEditorFromMenus;
        hooks.m_Close = &CloseLevelEditor;
        CBrickServices& bricks = GetBrickServices();
        bricks.m_ShowCollisionPolygons = &ShowCollisionPolygonsOption;
        bricks.m_ShowGridPolygons = &ShowGridPolygonsOption;
        bricks.m_ShowPathPolygons = &ShowPathPolygonsOption;
        bricks.m_OnlySelectedMovement = &OnlySelectedMovementOption;
        bricks.m_RefreshLevelEditor = &RefreshAfterPropertyEdit;
    }
} g_Installer;

} // namespace

// ---------- pure rules

float ComputeSelectionHighlightIntensity(float duration, float& timer, bool& toggle) {
    if (toggle) {
        if (duration == CLevelEditorOptions::kForever)
            return 0.0f;
        // Written as a negation, so a NaN timer also takes this branch.
        if (!(timer > 0.0f))
            return 1.0f;
        timer = 0.0f;
        toggle = false;
    }
    if (timer < 0.0f)
        return 1.0f;
    if (duration <= 0.0f)
        return 0.0f;
    if (duration <= 1.0f)
        return std::clamp(timer / duration, 0.0f, 1.0f);
    return timer < 1.0f ? timer : 1.0f;
}

// Compares every own point with every point of every other brick and snaps on the first pair
// within reach, in the order of the lists, which need not be the nearest pair. Without any snap,
// the move is the delta plus the remainder carried from earlier calls.
CSnapMove ComputeSnapMove(const std::vector<std::vector<CIntPoint>>& ownPoints,
                          const std::vector<std::vector<CIntPoint>>& otherPoints, const CIntPoint& delta,
                          const CIntPoint& remainder, int distance) {
    // Squares are compared in 64 bits, which needs no square root and cannot overflow for
    // far-apart int coordinates.
    const int64_t limit = static_cast<int64_t>(distance) * distance;
    for (const std::vector<CIntPoint>& own : ownPoints) {
        for (const std::vector<CIntPoint>& other : otherPoints) {
            for (const CIntPoint& p : own) {
                // Points are tested where the selection would stand with the remainder applied,
                // not with this call's delta.
                const int64_t tx = static_cast<int64_t>(p.x) + remainder.x;
                const int64_t ty = static_cast<int64_t>(p.y) + remainder.y;
                for (const CIntPoint& q : other) {
                    const int64_t dx = tx - q.x;
                    const int64_t dy = ty - q.y;
                    if (dx * dx + dy * dy > limit)
                        continue;
                    CSnapMove result;
                    result.m_Snapped = true;
                    // Example: own point (10,10), remainder (0,0), other point (13,14), distance
                    // 5. dx -3 and dy -4 give 25, which is within 25, so the move is (3,4). With a
                    // delta of (1,0) the remainder becomes (1-3, 0-4) = (-2,-4), the part of the
                    // drag that the snap has taken back.
                    result.m_Move = CIntPoint{q.x - p.x, q.y - p.y};
                    result.m_Remainder =
                        CIntPoint{remainder.x + delta.x - result.m_Move.x, remainder.y + delta.y - result.m_Move.y};
                    return result;
                }
            }
        }
    }
    CSnapMove result;
    result.m_Move = CIntPoint{delta.x + remainder.x, delta.y + remainder.y};
    return result;
}

// ---------- life cycle

CBrickLayoutEditorWindow::CBrickLayoutEditorWindow(CJWindow* parent) : CJWindow(parent, "Editor") {
    // The undo hooks and the current editor are set before the editor's game starts, since the
    // code that starts the game and builds the round may already ask for them.
    SetUndoListHook(&EditorUndoList);
    SetUndoObjectHook(&EditorUndoObject);
    g_CurrentEditor = this;
    // What a maker types (names, texts, numbers) is never taken for a typed code while the editor is open.
    GetFunctionCommandRegistry().Disable();
    InstallEditorHosts(true);
    SetTransparent(true);
    CLevelEditorOptions* options = GetLevelEditorOptions();
    CFontList& fonts = GetFontList();
    // Font index 0 is never taken, and an index past the end of the font list leaves the window's
    // font as it is.
    if (options->m_EditorFont > 0 && options->m_EditorFont < fonts.GetCount())
        if (CFont* font = fonts.GetAt(options->m_EditorFont))
            SetFont(font);
    SetPositionAndSize(0, 0, 9999, 9999);

    StartEditorGame(false);

    CPlayfield* playfield = GetPlayfield();
    CBrickLayout* round = CurrentRound();
    if (playfield != nullptr && round != nullptr) {
        CProgressLink& progress = GetProgressLink();
        // The round may be edited only when it is not a special round, is the progress link's
        // round at the edited index, and its holder may be written. The index, round and holder
        // stored next are what IsEditingOpenedRound compares against later.
        m_CanModify = playfield->m_SpecialRoundIndex == -1 && round == progress.GetRound(EditedRoundIndex()) &&
                      MayLevelEditorWrite(progress.GetObjectHoldingRound(EditedRoundIndex()));
        m_EditedRoundIndex = playfield->m_RoundIndex;
        m_EditedRound = round;
        m_EditedHolder = progress.GetObjectHoldingRound(playfield->m_RoundIndex);
        // The first brick's style is the one a right click places until another is picked.
        for (int i = 0; i < round->GetBrickCount(); ++i)
            if (CBrickBase* brick = round->GetBrick(i)) {
                m_ChosenStyle = brick->GetStyleSheetIndex();
                break;
            }
    }
    // Style 0 is never chosen for placing; it falls back to 1 when there is more than one style.
    if (m_ChosenStyle <= 0 && GetBrickStyleSheetArray().GetCount() > 1)
        m_ChosenStyle = 1;
    if (playfield != nullptr) {
        // The brick layer's show of the round would finish later on the round's own bricks (and kill some of
        // their sprites with them): it ends now, on the copies it was given.
        if (playfield->m_pBrickLayer != nullptr)
            playfield->m_pBrickLayer->Stop();
        // The copies the game start put on the playfield go; RebuildPlayfield below gives the
        // round's own bricks sprites instead.
        playfield->GetBricks().DeleteAll();
        // Nothing of play stays under the editor, where play stands still: a power-up a brick dropped as the game
        // began (a "Drop Powerup" plug-in) or one still falling from a test game would hang there for good, after
        // its brick was deleted too.
        playfield->GetPowerUps().DeleteAll();
        playfield->GetShots().DeleteAll();
    }
    RebuildPlayfield();
    // The rebuild has projected the canvas as it stands: the first frame rebuilds only if it changes.
    if (CDecorationSet* canvas = GetDecorationSet(kCanvasArtLayer))
        m_CanvasChecksum = canvas->GetChecksum();
    if (CUndoList* undo = EditorUndoList())
        undo->SetReference(round);
    if (m_CanModify && round != nullptr)
        m_SavedRound = round->Duplicate();
    m_pSidePanel = new CEditorSidePanel(this);
    AddChild(m_pSidePanel, kPlaceNone);
    // In the screen's bottom-left corner, clear of the palette at the right (the editor reaches far beyond the
    // screen).
    m_pSidePanel->MoveTo(0, (parent != nullptr ? parent->GetHeight() : 600) - m_pSidePanel->GetHeight());
    m_pRotateAndScaleTool = new CRotateAndScaleTool(this);
    m_pShapeEditor = new CDecorationShapeEditor(this);
    m_pPolygonEditor = new CBrickPolygonEditor(this);
    // The tools must exist first, since this activates the rotate-and-scale tool.
    SelectDefaultTool();
    // Added after the tool, so it lies in front of it.
    m_Palette = new CJBrickToolPalette(this);
    AddChild(m_Palette, kPlaceNone);
}

CBrickLayoutEditorWindow::~CBrickLayoutEditorWindow() {
    // Undoes what the constructor installed: the editor hosts and the disabled typed-code
    // registry.
    InstallEditorHosts(false);
    GetFunctionCommandRegistry().Enable();
    m_Selection.ClearBorrowed();
    m_pCurrentBrick = nullptr;
    // The tool is removed from the window before the tools are deleted, so no child is left
    // pointing at a deleted tool.
    SetTool(nullptr);
    delete m_pRotateAndScaleTool;
    m_pRotateAndScaleTool = nullptr;
    delete m_pShapeEditor;
    m_pShapeEditor = nullptr;
    delete m_pPolygonEditor;
    m_pPolygonEditor = nullptr;
    CPlayfield* playfield = GetPlayfield();
    CBrickLayout* round = CurrentRound();
    if (playfield != nullptr && round != nullptr && playfield->m_RoundIndex < playfield->GetRoundCount()) {
        // Bricks hidden in the editor are shown again before the round is saved and played.
        round->ShowAllBricks();
        SaveRoundIfChanged();
    }
    // Deleted after the save, which compares against it.
    delete m_SavedRound;
    m_SavedRound = nullptr;
    // The sprites still run the round's own bricks, which must not be deleted with them.
    DetachBricksFromPlayfield();
    if (g_CurrentEditor == this)
        g_CurrentEditor = nullptr;
    SetUndoListHook(nullptr);
    SetUndoObjectHook(nullptr);
}

// ---------- per frame

void CBrickLayoutEditorWindow::RecordPendingChange() {
    // Records only when undo is enabled in the options; the undo list takes the current round's
    // state as one step.
    if (GetLevelEditorOptions()->m_EnableUndo)
        if (CUndoList* undo = EditorUndoList())
            undo->RecordChange(CurrentRound());
}

void CBrickLayoutEditorWindow::Update(float seconds) {
    RecordPendingChange();
    // The animation counter advances by 5 on a frame of a second or more, and by 1 otherwise.
    m_AnimationCounter += seconds >= 1.0f ? 5 : 1;
    CJWindow::Update(seconds);
    KeepToolBehindPanels();
    if (m_HighlightTimer > 0.0f) {
        m_HighlightTimer -= seconds;
        if (m_HighlightTimer < 0.0f)
            m_HighlightTimer = 0.0f;
    }
    // An edit refused during a drag waits until no mouse button is captured, and only then does
    // the tutorial page open, once per refusal.
    if (m_ModifyAttempted && GetCaptureMask() == 0) {
        m_ModifyAttempted = false;
        ShowTutorialPage("Editor Cannot Modify", true);
    }
    FollowRoundLooks();
}

// True only while the round, its index and its holder all still match what the constructor
// recorded when it opened.
bool CBrickLayoutEditorWindow::IsEditingOpenedRound() const {
    CPlayfield* playfield = GetPlayfield();
    CBrickLayout* round = CurrentRound();
    return playfield != nullptr && round != nullptr && round == m_EditedRound &&
           playfield->m_RoundIndex == m_EditedRoundIndex &&
           GetProgressLink().GetObjectHoldingRound(playfield->m_RoundIndex) == m_EditedHolder;
}

// Returns true only when the holder was written. A missing baseline counts as changed. After a
// change, the baseline is replaced by a fresh duplicate of the round, so the next call compares
// against the state just seen.
bool CBrickLayoutEditorWindow::SaveRoundIfChanged() {
    CBrickLayout* round = CurrentRound();
    CPlayfield* playfield = GetPlayfield();
    if (!m_CanModify || round == nullptr || playfield == nullptr || playfield->m_RoundIndex < 0 ||
        playfield->m_RoundIndex >= playfield->GetRoundCount())
        return false;
    // Another set was chosen (or the rounds moved) in a window over the editor, which wrote the round before it
    // opened: the round under the editor now is not the one it may write, whichever set it comes from.
    if (!IsEditingOpenedRound())
        return false;
    const bool changed = m_SavedRound == nullptr || !round->IsEqual(*m_SavedRound);
    bool saved = false;
    if (changed) {
        // A round changed in the editor says so until it is played through again.
        round->m_EditedInThisEdition = true;
        if (CObject* holder = GetProgressLink().GetObjectHoldingRound(playfield->m_RoundIndex))
            saved = SaveObject(holder);
        delete m_SavedRound;
        m_SavedRound = round->Duplicate();
    }
    return saved;
}

// The object needs a file name and must be savable. A path without FILE_ABSOLUTE counts as bundled
// data and may be written only with the "Edit Asset" feature; a path outside the data folder is
// always allowed.
bool MayLevelEditorWrite(CObject* object) {
    CJString path;
    if (object == nullptr || !GetObjectFileName(object, path) || !CanSaveObject(object))
        return false;
    // A path inside the data folder is the bundled data, which players play as shipped.
    const bool bundled = (GetPathRootFlags(path.GetText()) & FILE_ABSOLUTE) == 0;
    return !bundled || QueryGameFeature("Edit Asset");
}

namespace {

// Whether a file may be written is asked of every editor through the file hooks: the object editor (which saves
// the round, set or style sheet it edits when it closes) and the browsers refuse the bundled data as the level
// editor does, unless the "Edit Asset" feature is on. Other objects are left to the next hook or their file.
bool RefuseBundledData(CObject* object, bool& result) {
    CJString path;
    if (object == nullptr || !GetObjectFileName(object, path) || QueryGameFeature("Edit Asset"))
        return false;
    if ((GetPathRootFlags(path.GetText()) & FILE_ABSOLUTE) != 0)
        return false;
    result = false;
    return true;
}

// The comma expression registers the hook during static initialisation, before any editor opens.
const bool g_BundledDataRefused = (AddCheckObjectFileHook(RefuseBundledData), true);

} // namespace

// Runs each frame. The canvas is rebuilt only when its checksum changes, and the background only
// when a colour channel differs from the cached one.
void CBrickLayoutEditorWindow::FollowRoundLooks() {
    CBrickLayout* round = CurrentRound();
    CPlayfield* playfield = GetPlayfield();
    if (round == nullptr || playfield == nullptr)
        return;
    // A canvas decoration moved, edited, added or removed (in the object editor too): the canvas bricks show the
    // art projected onto them, so the round is rebuilt.
    if (CDecorationSet* canvas = GetDecorationSet(kCanvasArtLayer)) {
        const uint32_t checksum = canvas->GetChecksum();
        if (checksum != m_CanvasChecksum) {
            m_CanvasChecksum = checksum;
            RebuildPlayfield();
        }
    }
    // A colour changed in the round's properties ("Canvas Color", "Blank Background Color") is painted at once.
    const CColor& colour = round->GetBackgroundColorForCanvas();
    if (colour.m_Red != m_CachedBackgroundColor.m_Red || colour.m_Green != m_CachedBackgroundColor.m_Green ||
        colour.m_Blue != m_CachedBackgroundColor.m_Blue || colour.m_Alpha != m_CachedBackgroundColor.m_Alpha) {
        m_CachedBackgroundColor = colour;
        CBackgroundDefinitionList& definitions = GetBackgroundDefinitionList();
        // A background type outside the definition list gives no definition, and the colour alone
        // is set.
        CBackgroundDefinition* definition =
            round->m_BackgroundType >= 0 && round->m_BackgroundType < definitions.GetCount()
                ? definitions.GetAt(round->m_BackgroundType)
                : nullptr;
        playfield->SetBackground(colour, definition, nullptr, false);
    }
}

float CBrickLayoutEditorWindow::GetSelectionHighlightIntensity() {
    return ComputeSelectionHighlightIntensity(GetLevelEditorOptions()->m_DurationToShowSelection, m_HighlightTimer,
                                              m_HighlightToggle);
}

void CBrickLayoutEditorWindow::Draw(CFrameInterface* frame) {
    CPlayfield* playfield = GetPlayfield();
    // Playfield drawing goes through the view offset frame so that it lines up with the scrolled
    // level; the child panels get the plain frame.
    CFrameInterface* target = playfield != nullptr ? playfield->GetViewOffset()->GetOffsetFrame(frame) : frame;
    if (GetLevelEditorOptions()->m_ShowGrid)
        DrawGrid(target);
    const float intensity = GetSelectionHighlightIntensity();
    for (int32_t i = 0; i < m_Selection.GetCount(); ++i) {
        CObject* object = m_Selection.GetObjectAt(i);
        if (object != nullptr && object->IsKindOf(CDecoration::SGetClassInfo())) {
            CDecorationOutlineContext context;
            context.m_Target = target;
            context.m_Alpha = intensity;
            static_cast<CDecoration*>(object)->DrawEditorOutline(context);
        }
    }
    DrawBrickOverlays(target, intensity);
    // -1 in both start corners means there is no rubber band. Corners are sorted, and the +1
    // includes the far edge: a drag from (40,30) to (10,20) frames 10,20 to 41,31.
    if (m_DragRect[0] != -1 || m_DragRect[1] != -1)
        target->FrameRectCoords(std::min(m_DragRect[0], m_DragRect[2]), std::min(m_DragRect[1], m_DragRect[3]),
                                std::max(m_DragRect[0], m_DragRect[2]) + 1, std::max(m_DragRect[1], m_DragRect[3]) + 1,
                                CColor(255, 255, 255, 255));
    DrawChildren(frame, 0);
    DrawChildren(frame, 1);
    if (CBrickLayout* round = CurrentRound())
        if (round->m_ShowCaptureRect)
            round->DrawThumbnailCaptureRect(target);
}

// Each step is at least 2 and at most the frame's size: a grid size of 0 draws every 2 pixels, and
// 5000 on an 800-wide frame draws a single column. The offset is clamped to [-step, size-1], so an
// offset of -50 with step 16 starts at -16.
void CBrickLayoutEditorWindow::DrawGrid(CFrameInterface* frame) {
    const CLevelEditorOptions* options = GetLevelEditorOptions();
    const int width = frame->GetWidth();
    const int height = frame->GetHeight();
    if (width <= 0 || height <= 0)
        return;
    const int stepX = std::min(std::max(options->m_GridSize.x, 2), std::max(width, 2));
    const int stepY = std::min(std::max(options->m_GridSize.y, 2), std::max(height, 2));
    const int startX = std::clamp(options->m_GridOffset.x, -stepX, width - 1);
    const int startY = std::clamp(options->m_GridOffset.y, -stepY, height - 1);
    for (int x = startX; x < width; x += stepX)
        frame->DrawLine(x, 0, x, height - 1, options->m_GridColor);
    for (int y = startY; y < height; y += stepY)
        frame->DrawLine(0, y, width - 1, y, options->m_GridColor);
}

// The selection's pointers are sorted once, and each brick is found by binary search, so the frame
// costs n log n rather than bricks times selection. Invisible sprites and sprites without a brick
// draw no overlay.
void CBrickLayoutEditorWindow::DrawBrickOverlays(CFrameInterface* frame, float intensity) {
    CPlayfield* playfield = GetPlayfield();
    if (playfield == nullptr)
        return;
    // Looked up once per frame: asking the selection for each of hundreds of bricks walks it each time.
    std::vector<const CObject*> selection;
    selection.reserve(static_cast<size_t>(m_Selection.GetCount()));
    for (int32_t i = 0; i < m_Selection.GetCount(); ++i)
        selection.push_back(m_Selection.GetObjectAt(i));
    std::sort(selection.begin(), selection.end(), std::less<const CObject*>());
    CSpriteList& sprites = playfield->GetBricks();
    for (size_t i = 0; i < sprites.GetCount(); ++i) {
        CSprite* sprite = sprites.GetAt(i);
        CBrickBase* brick = sprite != nullptr ? GetBrickOfSprite(sprite) : nullptr;
        if (brick == nullptr || !sprite->IsVisible())
            continue;
        const bool selected =
            std::binary_search(selection.begin(), selection.end(), brick, std::less<const CObject*>());
        CBrickEditorDrawInfo info;
        info.m_pTarget = frame;
        info.m_pBrickSprite = sprite;
        info.m_AnimationCounter = m_AnimationCounter;
        info.m_Selected = selected;
        info.m_HighlightFraction = intensity;
        info.m_Preview = true;
        info.m_OverlayIntensity = selected ? 255 : 0;
        brick->DrawEditorOverlay(&info);
    }
}

// ---------- selection

void CBrickLayoutEditorWindow::ClearSelection() {
    m_Selection.ClearBorrowed();
    m_pCurrentBrick = nullptr;
}

// Without add, or with null, the selection is cleared first. An object already selected is not
// added twice. A brick becomes the current brick; adding a decoration keeps the current brick; a
// non-brick chosen without add leaves none.
void CBrickLayoutEditorWindow::SelectObject(int32_t layer, CObject* object, bool add) {
    if (object == nullptr || !add)
        ClearSelection();
    if (object != nullptr) {
        if (!IsSelected(object))
            m_Selection.AddObject(layer, object);
        if (object->IsKindOf(CBrickBase::SGetClassInfo())) {
            m_pCurrentBrick = static_cast<CBrickBase*>(object);
            OnSelectionChanged();
            return;
        }
    }
    if (!add)
        m_pCurrentBrick = nullptr;
    OnSelectionChanged();
}

// Bricks hidden in the editor are left out of the selection, and the current brick is the first
// brick that remains.
void CBrickLayoutEditorWindow::SelectObjects(const std::vector<CBrickBase*>& bricks, int32_t layer) {
    ClearSelection();
    for (CBrickBase* brick : bricks)
        if (brick != nullptr && !brick->m_EditorHidden)
            m_Selection.AddObject(layer, brick);
    m_pCurrentBrick = GetFirstSelectedBrick();
    OnSelectionChanged();
}

// The current brick is chosen again, so removing it moves the current brick to the next selected
// one, or to none.
void CBrickLayoutEditorWindow::DeselectObject(CObject* object) {
    m_Selection.RemoveObject(object);
    m_pCurrentBrick = GetFirstSelectedBrick();
    OnSelectionChanged();
}

CBrickBase* CBrickLayoutEditorWindow::GetFirstSelectedBrick() const {
    for (int32_t i = 0; i < m_Selection.GetCount(); ++i) {
        CObject* object = m_Selection.GetObjectAt(i);
        if (object != nullptr && object->IsKindOf(CBrickBase::SGetClassInfo()))
            return static_cast<CBrickBase*>(object);
    }
    return nullptr;
}

// Null when the first selected object is not a brick, even when bricks follow it in the selection.
CBrickBase* CBrickLayoutEditorWindow::GetFirstSelectedBrickIfFirst() const {
    CObject* first = GetFirstSelectedObject();
    return first != nullptr && first->IsKindOf(CBrickBase::SGetClassInfo()) ? static_cast<CBrickBase*>(first) : nullptr;
}

CDecoration* CBrickLayoutEditorWindow::GetFirstSelectedDecoration() const {
    for (int32_t i = 0; i < m_Selection.GetCount(); ++i) {
        CObject* object = m_Selection.GetObjectAt(i);
        if (object != nullptr && object->IsKindOf(CDecoration::SGetClassInfo()))
            return static_cast<CDecoration*>(object);
    }
    return nullptr;
}

// One shared view that does not own its bricks, refilled on every call: a pointer kept from an
// earlier call sees the latest selection.
CSelectedBricks* CBrickLayoutEditorWindow::GetSelectedBricks() {
    static CSelectedBricks* s_View = [] {
        static CSelectedBricks view;
        view.m_OwnsElements = false;
        return &view;
    }();
    s_View->Empty();
    for (int32_t i = 0; i < m_Selection.GetCount(); ++i) {
        CObject* object = m_Selection.GetObjectAt(i);
        if (object != nullptr && object->IsKindOf(CBrickBase::SGetClassInfo()))
            s_View->Append(static_cast<CBrickBase*>(object));
    }
    return s_View;
}

void CBrickLayoutEditorWindow::OnSelectionChanged() {
    // Forgets the undo list's name, so the next checkpoint starts under a fresh name.
    if (CUndoList* undo = EditorUndoList())
        undo->ForgetName();
    // Every change restarts the highlight at full strength for the configured duration.
    m_HighlightToggle = false;
    m_HighlightTimer = GetLevelEditorOptions()->m_DurationToShowSelection;
    if (m_pCurrentTool != nullptr)
        m_pCurrentTool->OnSelectionChanged();
    // While a picker is open it takes the change, and the object editor does not follow the
    // selection.
    if (m_PickWindow != nullptr)
        m_PickWindow->OnChildNotify(this, kNotifyChanged);
    else
        FollowSelectionWithObjectEditor();
}

// ---------- edits

CIntPoint CBrickLayoutEditorWindow::ToPlayfield(const CIntPoint& point) const {
    // Turns a window point into playfield coordinates by the view offset, unchanged without a
    // playfield.
    CIntPoint local = point;
    if (CPlayfield* playfield = GetPlayfield())
        playfield->GetViewOffset()->ApplyTo(local);
    return local;
}

void CBrickLayoutEditorWindow::RebuildPlayfield() {
    if (CBrickLayout* round = CurrentRound())
        round->RebuildForEditor();
    if (m_Palette != nullptr)
        m_Palette->RefreshValidation();
    // The handles are refreshed only when an edit marked them dirty, and the mark is cleared
    // either way.
    if (m_HandlesDirty && m_pRotateAndScaleTool != nullptr)
        m_pRotateAndScaleTool->Refresh();
    m_HandlesDirty = false;
}

// The old tool is cleared, removed and deactivated before the new one is tried. A tool that
// refuses to activate is replaced by the rotate-and-scale tool. When that tool itself refuses, the
// call returns with no current tool at all.
void CBrickLayoutEditorWindow::SetTool(CEditorTool* tool) {
    if (tool == m_pCurrentTool)
        return;
    if (CEditorTool* old = m_pCurrentTool) {
        m_pCurrentTool = nullptr;
        RemoveChild(old);
        old->Deactivate();
    }
    // A point tool with nothing to edit hands over to the default tool.
    if (tool != nullptr && !tool->Activate()) {
        if (tool == m_pRotateAndScaleTool)
            return;
        tool = m_pRotateAndScaleTool;
        if (tool != nullptr)
            tool->Activate();
    }
    m_pCurrentTool = tool;
    if (tool != nullptr) {
        // Behind the editor's panels, so that they keep their clicks and hover; in front of the level.
        AddChild(tool);
        SendChildToBack(tool);
    }
}

// The palette is hidden and the default tool set while the picker is open. Storing the picker
// makes OnSelectionChanged notify it instead of the object editor.
void CBrickLayoutEditorWindow::BeginPickLayer(CJWindow* picker) {
    if (m_Palette != nullptr)
        m_Palette->Show(false, false);
    SetTool(m_pRotateAndScaleTool);
    m_PickWindow = picker;
}

void CBrickLayoutEditorWindow::EndPickLayer() {
    if (m_Palette != nullptr)
        m_Palette->Show(true, false);
    m_PickWindow = nullptr;
}

void CBrickLayoutEditorWindow::SelectDefaultTool() {
    SetTool(m_pRotateAndScaleTool);
}

void CBrickLayoutEditorWindow::RefreshAfterChange(bool keepSelection) {
    if (!keepSelection)
        ClearSelection();
    RebuildPlayfield();
}

void CBrickLayoutEditorWindow::RefreshAfterPropertyEdit() {
    // A property edit may have changed a brick's size or place, so the handles are refreshed on
    // the next rebuild.
    m_HandlesDirty = true;
    RefreshAfterChange(true);
}

void CBrickLayoutEditorWindow::RefuseEdit() {
    // Only sets a flag: Update opens the explanation page once the mouse is released.
    m_ModifyAttempted = true;
}

// Bricks move by their position, decorations by their own Move; other selected objects stay where
// they are. A round that cannot be modified refuses the move.
void CBrickLayoutEditorWindow::MoveSelection(int dx, int dy) {
    if (!m_CanModify) {
        RefuseEdit();
        return;
    }
    for (int32_t i = 0; i < m_Selection.GetCount(); ++i) {
        CObject* object = m_Selection.GetObjectAt(i);
        if (object == nullptr)
            continue;
        if (object->IsKindOf(CBrickBase::SGetClassInfo())) {
            CBrickBase* brick = static_cast<CBrickBase*>(object);
            brick->m_Position.x += static_cast<float>(dx);
            brick->m_Position.y += static_cast<float>(dy);
        } else if (object->IsKindOf(CDecoration::SGetClassInfo())) {
            static_cast<CDecoration*>(object)->Move(static_cast<float>(dx), static_cast<float>(dy));
        }
    }
    m_HandlesDirty = true;
}

// Each call is one undo step named DraggingCheckpoint: the checkpoint, the move, then the
// snapshot.
void CBrickLayoutEditorWindow::DragSelection(int dx, int dy) {
    AddUndoCheckpoint("DraggingCheckpoint", "");
    MoveSelection(dx, dy);
    TakeUndoSnapshot();
}

bool CBrickLayoutEditorWindow::IsSnapActive() const {
    // Holding Shift turns snapping off for this move.
    return GetLevelEditorOptions()->m_SnapToNearestPoint && !IsShiftDown();
}

// A negative distance takes the option's snap distance, capped at 32768. Only unhidden, visible
// bricks outside the selection can be snapped to, and with no brick selected no others are
// collected. The remainder carries from call to call during one drag and is reset when the press
// begins.
void CBrickLayoutEditorWindow::SnapMoveSelection(int dx, int dy, int distance) {
    if (distance < 0)
        distance = static_cast<int>(std::min<uint32_t>(GetLevelEditorOptions()->m_SnapDistance, 1u << 15));
    std::vector<std::vector<CIntPoint>> own;
    std::vector<std::vector<CIntPoint>> others;
    for (int32_t i = 0; i < m_Selection.GetCount(); ++i) {
        CObject* object = m_Selection.GetObjectAt(i);
        if (object != nullptr && object->IsKindOf(CBrickBase::SGetClassInfo()))
            own.push_back(SpritePoints(static_cast<CBrickBase*>(object)->GetSprite()));
    }
    if (CPlayfield* playfield = GetPlayfield()) {
        CSpriteList& sprites = playfield->GetBricks();
        for (size_t i = 0; i < sprites.GetCount() && !own.empty(); ++i) {
            CSprite* sprite = sprites.GetAt(i);
            CBrickBase* brick = sprite != nullptr ? GetBrickOfSprite(sprite) : nullptr;
            if (brick == nullptr || brick->m_EditorHidden || !sprite->IsVisible() || IsSelected(brick))
                continue;
            others.push_back(SpritePoints(sprite));
        }
    }
    const CSnapMove move = ComputeSnapMove(own, others, CIntPoint{dx, dy}, m_SnapRemainder, distance);
    MoveSelection(move.m_Move.x, move.m_Move.y);
    m_SnapRemainder = move.m_Remainder;
}

// Checked in order: a round, permission, a valid style (index 0 and out-of-range indexes are
// refused), an active brick layer, and room under the caps. Each gives null.
CBrickBase* CBrickLayoutEditorWindow::InsertBrickAt(const CIntPoint& playfieldPoint) {
    CBrickLayout* round = CurrentRound();
    if (round == nullptr)
        return nullptr;
    if (!m_CanModify) {
        RefuseEdit();
        return nullptr;
    }
    CBrickStyleSheetArray& styles = GetBrickStyleSheetArray();
    if (m_ChosenStyle <= 0 || m_ChosenStyle >= styles.GetCount() || !IsLayerActive(kBrickLayer))
        return nullptr;
    if (RefuseOverLevelCap(OneBrick(), kBrickNotPlaced))
        return nullptr;
    CBrickBase* brick = CreateBrickFromStyleSheet(&styles, m_ChosenStyle, kNewBrick, nullptr);
    if (brick == nullptr)
        return nullptr;
    // The brick's position is offset so that the clicked point is its centre.
    brick->m_Position = CFPoint(static_cast<float>(playfieldPoint.x) - CBrickBase::kCenterOffsetX,
                                static_cast<float>(playfieldPoint.y) - CBrickBase::kCenterOffsetY);
    round->AddBrick(brick);
    ClearSelection();
    // Rebuilt so that the new brick gets a sprite at once.
    RebuildPlayfield();
    return brick;
}

// A brick is removed from the round's list. A decoration is looked for in the background set, then
// the canvas set, and is deleted once a set lets go of it. An object found in none of them is left
// alone.
void CBrickLayoutEditorWindow::DeleteObject(CObject* object) {
    CBrickLayout* round = CurrentRound();
    if (round == nullptr || object == nullptr)
        return;
    if (object->IsKindOf(CBrickBase::SGetClassInfo())) {
        for (int i = 0; i < round->GetBrickCount(); ++i) {
            if (round->GetBrick(i) != object)
                continue;
            round->RemoveBrickAt(i);
            return;
        }
        return;
    }
    if (object->IsKindOf(CDecoration::SGetClassInfo()))
        for (int32_t layer : {kBackgroundLayer, kCanvasArtLayer})
            if (CDecorationSet* set = GetDecorationSet(layer))
                if (set->Remove(static_cast<CDecoration*>(object))) {
                    delete object;
                    return;
                }
}

void CBrickLayoutEditorWindow::DeleteSelection() {
    if (m_Selection.IsEmpty())
        return;
    if (!m_CanModify) {
        RefuseEdit();
        return;
    }
    // A point tool lets go of the object it edits before the object goes.
    if (m_pCurrentTool != nullptr && m_pCurrentTool->EditsSelection())
        SelectDefaultTool();
    // An edit the per-frame recording has not seen yet (a brick placed or pasted in this frame) stays a step of its
    // own, and the deletion is one more: Ctrl+Z brings the deleted objects back.
    RecordPendingChange();
    AddUndoCheckpoint("DeleteCheckpoint", "");
    // The sprites let go of the bricks before the bricks go.
    DetachBricksFromPlayfield();
    // The objects are copied out first, since ClearSelection empties the list that holds them.
    std::vector<CObject*> doomed;
    for (int32_t i = 0; i < m_Selection.GetCount(); ++i)
        if (CObject* object = m_Selection.GetObjectAt(i))
            doomed.push_back(object);
    ClearSelection();
    for (CObject* object : doomed)
        DeleteObject(object);
    TakeUndoSnapshot();
    RefreshAfterChange(false);
    OnSelectionChanged();
}

// Acts only when every selected brick has the class of the first. The walk starts at the first
// brick's style and wraps past style 0, never choosing it: with 5 styles, starting at 4 going up,
// it tries 1, 2 and 3 before returning to 4. With no match, the style stays as it was.
void CBrickLayoutEditorWindow::ChangeSelectedStyle(int clicks) {
    if (!m_CanModify) {
        RefuseEdit();
        return;
    }
    CBrickBase* first = GetFirstSelectedBrick();
    if (first == nullptr)
        return;
    CSelectedBricks* bricks = GetSelectedBricks();
    for (CBrickBase* brick : bricks->m_pSelectedBrickArray)
        if (brick->GetClassInfo() != first->GetClassInfo())
            return;
    CBrickLayout* round = CurrentRound();
    CBrickStyleSheetArray& styles = GetBrickStyleSheetArray();
    const int count = styles.GetCount();
    if (round == nullptr || count < 2)
        return;
    AddUndoCheckpoint("ChangeBrickTypeWithMouseWheelCheckpoint", "");
    const int common = GetBackgroundDefinitionList().Find("Common");
    // A style index out of range is clamped, so the walk always starts inside the list.
    const int start = std::clamp(first->GetStyleSheetIndex(), 0, count - 1);
    const int step = clicks > 0 ? 1 : -1;
    int index = start;
    int found = start;
    for (;;) {
        index += step;
        if (index <= 0)
            index = count - 1;
        else if (index >= count)
            index = 1;
        if (index == start)
            break;
        CBrickStyleSheet* style = styles.GetAt(index);
        if (style == nullptr || !first->AcceptsStyleSheet(style))
            continue;
        // A style kept in no background's folder (index 0) belongs to every background.
        if (style->m_BackgroundThemeIndex == 0 || style->m_BackgroundThemeIndex == round->m_BackgroundType ||
            (common >= 0 && style->m_BackgroundThemeIndex == common)) {
            found = index;
            break;
        }
    }
    for (CBrickBase* brick : bricks->m_pSelectedBrickArray)
        brick->SetStyleSheetIndex(found);
    m_ChosenStyle = found;
    RefreshAfterChange(true);
    TakeUndoSnapshot();
}

// Only the background and canvas art layers have decoration sets; any other layer, or a set that
// is not a CDecorationSet, gives null.
CDecorationSet* CBrickLayoutEditorWindow::GetDecorationSet(int32_t layer) const {
    CBrickLayout* round = CurrentRound();
    if (round == nullptr)
        return nullptr;
    CObject* set = layer == kBackgroundLayer ? round->m_DecorationSet
                                             : (layer == kCanvasArtLayer ? round->m_ProjectedDecorationSet : nullptr);
    return set != nullptr && set->IsKindOf(CDecorationSet::SGetClassInfo()) ? static_cast<CDecorationSet*>(set)
                                                                            : nullptr;
}

// Among visible bricks whose sprite contains the point, the one whose position is nearest, by
// squared distance, wins. On a tie the earlier sprite stays. Null when the brick layer is
// inactive.
CBrickBase* CBrickLayoutEditorWindow::HitTestBricks(const CIntPoint& point) {
    CPlayfield* playfield = GetPlayfield();
    if (playfield == nullptr || !IsLayerActive(kBrickLayer))
        return nullptr;
    CSpriteList& sprites = playfield->GetBricks();
    CBrickBase* best = nullptr;
    float bestDistance = 0.0f;
    for (size_t i = 0; i < sprites.GetCount(); ++i) {
        CSprite* sprite = sprites.GetAt(i);
        CBrickBase* brick = sprite != nullptr ? GetBrickOfSprite(sprite) : nullptr;
        if (brick == nullptr || !sprite->IsVisible() || !sprite->ContainsPoint(point.x, point.y))
            continue;
        const float dx = sprite->m_Position.x - static_cast<float>(point.x);
        const float dy = sprite->m_Position.y - static_cast<float>(point.y);
        const float distance = dx * dx + dy * dy;
        if (best == nullptr || distance < bestDistance) {
            best = brick;
            bestDistance = distance;
        }
    }
    return best;
}

// Tried from the top down, canvas art, then bricks, then background, so the uppermost hit wins.
// layer is set only on a hit.
CObject* CBrickLayoutEditorWindow::HitTestLayers(const CIntPoint& point, int32_t& layer) {
    const CFPoint at(static_cast<float>(point.x), static_cast<float>(point.y));
    if (CDecorationSet* canvas = IsLayerActive(kCanvasArtLayer) ? GetDecorationSet(kCanvasArtLayer) : nullptr)
        if (CDecoration* hit = canvas->HitTest(at)) {
            layer = kCanvasArtLayer;
            return hit;
        }
    if (CBrickBase* brick = HitTestBricks(point)) {
        layer = kBrickLayer;
        return brick;
    }
    if (CDecorationSet* background = IsLayerActive(kBackgroundLayer) ? GetDecorationSet(kBackgroundLayer) : nullptr)
        if (CDecoration* hit = background->HitTest(at)) {
            layer = kBackgroundLayer;
            return hit;
        }
    return nullptr;
}

// The name, when there is one, and the comment are joined by ":\n": "Brick7" and "moves" give
// "Brick7:\nmoves". A decoration shows its comment only.
CJString CBrickLayoutEditorWindow::DescribeObjectForToolTip(CObject* object) {
    CJString text;
    if (object->IsKindOf(CBrickBase::SGetClassInfo()))
        text = static_cast<CBrickBase*>(object)->m_Name;
    const CJString& comment = GetCommentProperty()->GetDynamicText(object);
    if (!text.IsEmpty() && !comment.IsEmpty())
        text += ":\n";
    text += comment;
    return text;
}

// Nothing under the pointer, or an empty description, leaves the tool tip to the base window.
bool CBrickLayoutEditorWindow::OnMouseOver(const CIntPoint& point) {
    int32_t layer = kBrickLayer;
    if (CObject* hit = HitTestLayers(ToPlayfield(point), layer)) {
        const CJString text = DescribeObjectForToolTip(hit);
        if (!text.IsEmpty()) {
            ShowToolTip(0, text, -1, -1);
            return true;
        }
    }
    return CJWindow::OnMouseOver(point);
}

void CBrickLayoutEditorWindow::ActivateChild(CJWindow* child) {
    CJWindow::ActivateChild(child);
    // Activating any child but the tool may bring a panel in front of it, so the tool is sent back
    // again.
    if (child != m_pCurrentTool)
        KeepToolBehindPanels();
}

void CBrickLayoutEditorWindow::KeepToolBehindPanels() {
    // A tool in front of a panel (a panel added after it, or one activated since) would take the pointer's hover,
    // and so the panel's tool tips, wherever it covers the panel; while it holds the mouse for a drag it stays.
    CEditorTool* tool = m_pCurrentTool;
    if (tool != nullptr && tool->GetParent() == this && tool->GetCaptureMask() == 0 && GetBackChild() != tool)
        SendChildToBack(tool);
}

// ---------- undo, test play, exit

void CBrickLayoutEditorWindow::Undo() {
    // The current tool's own steps (those of its editing session) come back first.
    if (m_pCurrentTool != nullptr && m_pCurrentTool->UndoStep(false))
        return;
    CUndoList* undo = EditorUndoList();
    CBrickLayout* round = CurrentRound();
    if (undo == nullptr || round == nullptr || !undo->CanUndo())
        return;
    const int shown = GetObjectEditorBrickIndex();
    ClearSelection();
    OnSelectionChanged();
    // The checkpoint replaces the round's bricks: no sprite may still run the old ones.
    DetachBricksFromPlayfield();
    undo->Undo(round);
    RebuildPlayfield();
    FollowUndoWithObjectEditor(shown);
}

void CBrickLayoutEditorWindow::Redo() {
    if (m_pCurrentTool != nullptr && m_pCurrentTool->UndoStep(true))
        return;
    CUndoList* undo = EditorUndoList();
    CBrickLayout* round = CurrentRound();
    if (undo == nullptr || round == nullptr || !undo->CanRedo())
        return;
    const int shown = GetObjectEditorBrickIndex();
    ClearSelection();
    OnSelectionChanged();
    DetachBricksFromPlayfield();
    undo->Redo(round);
    RebuildPlayfield();
    FollowUndoWithObjectEditor(shown);
}

// After delete this no member may be touched: only free functions run on, reading the playfield
// and progress link.
void CBrickLayoutEditorWindow::TestPlay(bool withMarkers) {
    // The picker works on this window's selection: it is finished or cancelled first.
    if (m_PickWindow != nullptr)
        return;
    if (CBrickLayout* round = CurrentRound())
        round->ShowAllBricks();
    ClearSelection();
    // The destructor saves the round; the game then plays it from the editor.
    delete this;
    StartEditorGame(withMarkers);
    SayTestPlayDifficulty();
}

// As in TestPlay, the main menu is reached through the game services after the window is gone.
void CBrickLayoutEditorWindow::ExitEditor() {
    ClearSelection();
    delete this;
    if (CCarombleServices* game = GetCarombleServices())
        game->ShowMainMenu();
}

// ---------- input

bool CBrickLayoutEditorWindow::MouseDoubleClick(int button, const CIntPoint& point, bool* alsoPress) {
    if (CJWindow::MouseDoubleClick(button, point, alsoPress))
        return true;
    // A double click on a brick ends a script target pick with the selection.
    if (m_PickWindow != nullptr && button == 0 && HitTestBricks(ToPlayfield(point)) != nullptr) {
        m_PickWindow->OnChildNotify(this, kNotifyUsed);
        return true;
    }
    return false;
}

// Called with the buttons held. A first call without capture is the press; later calls are the
// drag. Bit 1 selects, moves or draws a rubber band; bit 2 replaces or places a brick; bit 4 picks
// a brick's style or pans the view.
bool CBrickLayoutEditorWindow::OnMouseDrag(const CIntPoint& screenPoint, const CIntPoint& delta, uint32_t buttons,
                                           CSequence** cursor) {
    const CIntPoint point = ToPlayfield(screenPoint);
    const bool captured = (GetCaptureMask() & buttons) != 0;
    if (buttons & 1u) {
        if (!captured) {
            m_PressPoint = point;
            // A new press starts with no carried snap remainder.
            m_SnapRemainder = CIntPoint();
            int32_t layer = kBrickLayer;
            CObject* hit = HitTestLayers(point, layer);
            m_MovingSelection = hit != nullptr;
            if (hit != nullptr) {
                // A hit object starts a move, not a rubber band.
                m_DragRect[0] = m_DragRect[1] = m_DragRect[2] = m_DragRect[3] = -1;
                if (IsCtrlDown()) {
                    // Ctrl toggles the hit object; deselecting it also cancels the move. Without
                    // Ctrl, an object already selected keeps the whole selection, so that the
                    // whole selection moves.
                    if (IsSelected(hit)) {
                        DeselectObject(hit);
                        m_MovingSelection = false;
                    } else {
                        SelectObject(layer, hit, true);
                    }
                } else if (!IsSelected(hit)) {
                    SelectObject(layer, hit, false);
                }
            } else {
                m_DragRect[0] = m_DragRect[2] = point.x;
                m_DragRect[1] = m_DragRect[3] = point.y;
                // A click on empty space without Ctrl drops the selection as the rubber band
                // begins.
                if (!IsCtrlDown() && !m_Selection.IsEmpty())
                    SelectObject(kBrickLayer, nullptr, false);
            }
            return true;
        }
        if (m_DragRect[0] != -1 || m_DragRect[1] != -1) {
            m_DragRect[2] = point.x;
            m_DragRect[3] = point.y;
            return true;
        }
        if (!m_MovingSelection || m_Selection.IsEmpty())
            return true;
        CIntPoint move;
        // Small movements are held back until the drag has passed kDragThreshold; the returned
        // move is what passed.
        if (!PassedDragDistance(screenPoint, delta, move, kDragThreshold))
            return true;
        if (cursor != nullptr)
            *cursor = GetStandardCursor(kCursorMoving);
        if (IsSnapActive()) {
            AddUndoCheckpoint("DraggingCheckpoint", "");
            SnapMoveSelection(move.x, move.y, -1);
            TakeUndoSnapshot();
        } else {
            DragSelection(move.x, move.y);
        }
        RefreshAfterChange(true);
        return true;
    }
    if (buttons & 2u) {
        if (captured)
            return true;
        if (!m_CanModify) {
            RefuseEdit();
            return true;
        }
        CBrickBase* under = HitTestBricks(point);
        if (under != nullptr) {
            // A brick already in the chosen style is left as it is, and no undo step is made.
            if (under->GetStyleSheetIndex() == m_ChosenStyle)
                return true;
            AddUndoCheckpoint("ReplaceBrickCheckpoint", "");
            CBrickLayout* round = CurrentRound();
            // No sprite may still run the brick being replaced.
            DetachBricksFromPlayfield();
            CBrickBase* replacement =
                CreateBrickFromStyleSheet(&GetBrickStyleSheetArray(), m_ChosenStyle, kNewBrickWithPlugIns, under);
            if (replacement != nullptr && round != nullptr) {
                replacement->SetStyleSheetIndex(m_ChosenStyle);
                for (int i = 0; i < round->GetBrickCount(); ++i)
                    if (round->GetBrick(i) == under) {
                        round->ReplaceBrickAt(i, replacement);
                        break;
                    }
                ClearSelection();
                RebuildPlayfield();
                SelectObject(kBrickLayer, replacement, false);
            } else {
                // Deleting null is harmless when the replacement was not made, and the rebuild
                // gives the round's bricks their sprites back.
                delete replacement;
                RebuildPlayfield();
            }
            TakeUndoSnapshot();
            return true;
        }
        // Refused before its undo step: a full level's history stays as it was.
        if (RefuseOverLevelCap(OneBrick(), kBrickNotPlaced))
            return true;
        AddUndoCheckpoint("PlaceBrickCheckpoint", "");
        CBrickBase* brick = InsertBrickAt(point);
        if (brick == nullptr)
            return true;
        SelectObject(kBrickLayer, brick, false);
        // The new brick snaps with no drag of its own, within kPlaceSnapDistance. Clearing the
        // remainder before and after keeps this snap out of any later drag.
        if (IsSnapActive()) {
            m_SnapRemainder = CIntPoint();
            SnapMoveSelection(0, 0, kPlaceSnapDistance);
            m_SnapRemainder = CIntPoint();
            // A brick left closer than kMinimumBrickSpacing to another is removed again, and the
            // undo step still closes.
            if (GetDistanceToNearestBrick(brick) < kMinimumBrickSpacing) {
                ClearSelection();
                DetachBricksFromPlayfield();
                DeleteObject(brick);
                RefreshAfterChange(false);
                OnSelectionChanged();
                TakeUndoSnapshot();
                return true;
            }
        }
        RefreshAfterChange(true);
        TakeUndoSnapshot();
        return true;
    }
    if (buttons & 4u) {
        if (CBrickBase* brick = HitTestBricks(point)) {
            m_ChosenStyle = brick->GetStyleSheetIndex();
            if (m_Palette != nullptr)
                m_Palette->SelectStyleOfBrick(brick);
            if (cursor != nullptr)
                *cursor = GetStandardCursor(kCursorPageUp);
        } else if (captured && (delta.x != 0 || delta.y != 0)) {
            if (CPlayfield* playfield = GetPlayfield())
                playfield->GetViewOffset()->Add(delta);
            if (CCarombleServices* game = GetCarombleServices())
                game->InvalidateScreen();
            if (cursor != nullptr)
                *cursor = GetStandardCursor(kCursorMoving);
        }
        return true;
    }
    return false;
}

// Ends a left-button gesture. A rubber band selects from its rectangle, widened to at least two
// pixels: a click at (5,5) tests 5,5 to 6,6. Bricks inside are toggled, decorations inside are
// only added, and a release without Ctrl first drops the old selection.
void CBrickLayoutEditorWindow::OnMouseRelease(const CIntPoint& screenPoint, uint32_t buttons) {
    (void)screenPoint;
    if (!(buttons & 1u))
        return;
    m_MovingSelection = false;
    if (m_DragRect[0] == -1 && m_DragRect[1] == -1)
        return;
    if (!IsCtrlDown() && !m_Selection.IsEmpty())
        ClearSelection();
    CIntRect rect{std::min(m_DragRect[0], m_DragRect[2]), std::min(m_DragRect[1], m_DragRect[3]),
                  std::max(m_DragRect[0], m_DragRect[2]), std::max(m_DragRect[1], m_DragRect[3])};
    if (rect.right - rect.left < 2)
        ++rect.right;
    if (rect.bottom - rect.top < 2)
        ++rect.bottom;
    m_DragRect[0] = m_DragRect[1] = m_DragRect[2] = m_DragRect[3] = -1;
    if (CPlayfield* playfield = IsLayerActive(kBrickLayer) ? GetPlayfield() : nullptr) {
        CSpriteList& sprites = playfield->GetBricks();
        for (size_t i = 0; i < sprites.GetCount(); ++i) {
            CSprite* sprite = sprites.GetAt(i);
            CBrickBase* brick = sprite != nullptr ? GetBrickOfSprite(sprite) : nullptr;
            if (brick == nullptr || !sprite->IsVisible() || !sprite->LayerRectsIntersect(rect))
                continue;
            if (IsSelected(brick))
                DeselectObject(brick);
            else
                SelectObject(kBrickLayer, brick, true);
        }
    }
    for (int32_t layer : {kBackgroundLayer, kCanvasArtLayer}) {
        CDecorationSet* set = IsLayerActive(layer) ? GetDecorationSet(layer) : nullptr;
        if (set == nullptr)
            continue;
        std::vector<CDecoration*> found;
        set->CollectMatching(found, rect);
        for (CDecoration* decoration : found)
            if (!IsSelected(decoration))
                SelectObject(layer, decoration, true);
    }
    OnSelectionChanged();
}

// Returns true even when nothing changes, so the wheel is never passed on to the window
// underneath.
bool CBrickLayoutEditorWindow::MouseWheel(int clicks, const CIntPoint& point) {
    if (CJWindow::MouseWheel(clicks, point))
        return true;
    if (GetFirstSelectedBrick() == nullptr || clicks == 0)
        return true;
    ChangeSelectedStyle(clicks);
    return true;
}

bool CBrickLayoutEditorWindow::KeyPressed(int key) {
    if (CJWindow::KeyPressed(key))
        return true;
    // A point tool sees the keys before the editor, also when another of the editor's windows has the focus.
    if (m_pCurrentTool != nullptr && m_pCurrentTool->EditsSelection() && m_pCurrentTool->KeyPressed(key))
        return true;
    int dx = 0;
    int dy = 0;
    // Arrow keys move by 1 pixel, or by 10 with Shift, each press one undo step.
    const int step = IsShiftDown() ? 10 : 1;
    switch (key) {
    case kKeyUp:
        dy = -step;
        break;
    case kKeyDown:
        dy = step;
        break;
    case kKeyLeft:
        dx = -step;
        break;
    case kKeyRight:
        dx = step;
        break;
    case kKeyEnter:
        // Enter in a field of the open object editor ends the typing there: it never reopens the editor on the
        // selection, which would leave an owned object's page for the brick's first one.
        if (CObjectEditor* open = GetCurrentObjectEditor();
            open != nullptr && open->GetParent() == this && open->IsActive())
            return true;
        if (!HasSelection())
            return false;
        EditSelectedObject();
        return true;
    default:
        return false;
    }
    if (!HasSelection())
        return false;
    DragSelection(dx, dy);
    RefreshAfterChange(true);
    return true;
}

// F6, F7 and Escape delete this window, so they are scheduled for the next game step and never run
// within the key handling. Insert places a brick at the pointer, under the same cap check as a
// right click.
bool CBrickLayoutEditorWindow::HotKeyPressed(int key) {
    if (CJWindow::HotKeyPressed(key))
        return true;
    switch (key) {
    case kKeyInsert: {
        int x = 0;
        int y = 0;
        GetPointerPosition(x, y);
        if (RefuseOverLevelCap(OneBrick(), kBrickNotPlaced))
            return true;
        AddUndoCheckpoint("PlaceBrickCheckpoint", "");
        InsertBrickAt(ToPlayfield(CIntPoint{x, y}));
        TakeUndoSnapshot();
        return false;
    }
    case kKeyDelete:
        DeleteSelection();
        return false;
    case kKeyF7:
        SchedulePendingAction(kPendingTestPlayWithMarkers);
        return true;
    case kKeyF6:
        SchedulePendingAction(kPendingTestPlay);
        return true;
    case kKeyUndo:
        if (IsShiftDown())
            Redo();
        else
            Undo();
        return true;
    case 25: // Ctrl+Y
        Redo();
        return true;
    case kKeyEscape:
        SchedulePendingAction(kPendingExit);
        return true;
    case 'D':
    case 'd':
        m_HighlightToggle = !m_HighlightToggle;
        return true;
    case 'M':
    case 'm':
        EditCurrentRoundProperties();
        return true;
    case '1':
        EditRoundSetProperties();
        return true;
    case 'L':
    case 'l':
        OpenListBrowserFromEditor(*this);
        return true;
    case 'B':
    case 'b':
        OpenImageBrowserFromEditor(*this);
        return true;
    case 'X':
    case 'x': {
        CLevelEditorOptions* options = GetLevelEditorOptions();
        options->m_AddRotateAndScaleHandles = !options->m_AddRotateAndScaleHandles;
        return true;
    }
    default:
        return HandleCommandKey(key);
    }
}

// Any query other than perform only reports whether a copy is possible; the copy itself happens
// only on perform.
bool CBrickLayoutEditorWindow::ClipboardCopy(CClipboardQueryType query) {
    if (CJWindow::ClipboardCopy(query))
        return true;
    if (!HasSelection())
        return false;
    if (query == kClipboardPerform)
        if (CObjectClipboard* clipboard = GetObjectClipboard())
            clipboard->CopyObject(&m_Selection);
    return true;
}

bool CBrickLayoutEditorWindow::ClipboardCut(CClipboardQueryType query) {
    if (CJWindow::ClipboardCut(query))
        return true;
    if (!HasSelection())
        return false;
    // Copies first, then deletes, so the clipboard holds the objects before they go. A round that
    // cannot be modified still copies, and DeleteSelection then refuses.
    if (query == kClipboardPerform) {
        ClipboardCopy(kClipboardPerform);
        DeleteSelection();
    }
    return true;
}

bool CBrickLayoutEditorWindow::ClipboardDelete(CClipboardQueryType query) {
    if (CJWindow::ClipboardDelete(query))
        return true;
    // Unlike cut, delete reports itself unavailable for a round that cannot be modified.
    if (!HasSelection() || !m_CanModify)
        return false;
    if (query == kClipboardPerform)
        DeleteSelection();
    return true;
}

// ---------- entry points

bool IsLevelEditorOpenNow() {
    return g_CurrentEditor != nullptr;
}

CBrickLayoutEditorWindow* GetCurrentLevelEditor() {
    return g_CurrentEditor;
}

// Without the game services, a screen window or a playfield, nothing opens. BeginBusy and EndBusy
// bracket the work, and while an editor is already open only that pair runs.
void OpenLevelEditor() {
    CCarombleServices* game = GetCarombleServices();
    if (game == nullptr || game->GetScreenWindow() == nullptr || GetPlayfield() == nullptr)
        return;
    game->BeginBusy();
    if (g_CurrentEditor == nullptr) {
        // A game in progress is kept as Save and Exit keeps it: the editor's own game takes the playfield, and the
        // planet offers to resume the player's game at the start of its level.
        CPlayfield* playfield = GetPlayfield();
        if (game->IsPlaying() && playfield->m_SpecialRoundIndex == -1 && playfield->RecordsPlayersProgress() &&
            !playfield->m_GameOver)
            SuspendRunningGame();
        // The round's name banner of the game under the editor would stand over the bricks being edited.
        GetScreenBannerInstance().SetText(CJString());
        auto* editor = new CBrickLayoutEditorWindow(game->GetScreenWindow());
        game->OpenWindow(editor, false);
        // The welcome page goes on top of the editor: below it, the editor would take every click the page waits
        // for, and the page would stay over the level for good.
        ShowTutorialPage("Editor", false);
    }
    game->EndBusy();
}

void CloseLevelEditor() {
    if (g_CurrentEditor == nullptr)
        return;
    // Deleting runs the destructor, which saves the round and clears g_CurrentEditor.
    g_CurrentEditor->ClearSelection();
    delete g_CurrentEditor;
}

void RefreshLevelEditor(bool keepSelection) {
    if (g_CurrentEditor != nullptr)
        g_CurrentEditor->RefreshAfterChange(keepSelection);
}

// An index outside the rounds is ignored. The editor is closed before the index changes, so its
// save writes the round it was editing, and the new editor opens on the chosen round.
void SwitchEditorToRound(unsigned roundIndex) {
    CPlayfield* playfield = GetPlayfield();
    if (playfield == nullptr || roundIndex >= static_cast<unsigned>(playfield->GetRoundCount()))
        return;
    CloseLevelEditor();
    playfield->m_RoundIndex = static_cast<int>(roundIndex);
    OpenLevelEditor();
}

// The menus close now; the editor opens on the next game step through the pending action.
void OpenLevelEditorFromMenus() {
    if (CCaromblePauseMenu* pause = GetPauseMenu())
        pause->Continue();
    CloseMainMenu();
    SchedulePendingAction(kPendingOpen);
}
