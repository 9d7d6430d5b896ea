// CLevelEditorOptions: the level editor's user settings (guide outlines, grid, snapping, editor font, selection
// highlight, undo recording, rotate-and-scale handles, renaming on paste, movement overlays). One object for the
// process, read from "./EditorOptions.txt" in the game's writable folder on first use and written back there
// when it is saved.
#pragma once

#include "engine/frames/Color.h"
#include "engine/object/IntPoint.h"
#include "engine/object/Object.h"

#include <cstdint>

class CLevelEditorOptions : public CObject {
public:
    // "Show Movement Option" codes.
    enum EShowMovement : int32_t { kAllBrickMovement = 0, kOnlySelectedMovement = 1 };
    // "Duration To Show Selection" value that keeps the highlight on.
    static constexpr float kForever = -1.0f;

    CLevelEditorOptions();
    ~CLevelEditorOptions() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    bool m_EnableUndo = true;
    bool m_ShowCollisionPolygons = false;
    bool m_ShowGridPolygons = false;
    bool m_ShowPathPolygons = false;
    bool m_ShowGrid = false;
    bool m_SnapToNearestPoint = true;
    bool m_AddRotateAndScaleHandles = true;
    uint32_t m_SnapDistance = 6;
    CIntPoint m_GridSize;
    CIntPoint m_GridOffset;
    CColor m_GridColor;
    int32_t m_EditorFont = 0;
    float m_DurationToShowSelection = 3.0f;
    bool m_AutoAdjustNames = true;
    int32_t m_ShowMovementOption = kAllBrickMovement;
};

// The file the options live in, relative to the game's writable folder.
inline constexpr const char* kLevelEditorOptionsFile = "./EditorOptions.txt";

// The options; read from the file on the first call (a missing or unreadable file leaves the defaults).
CLevelEditorOptions* GetLevelEditorOptions();
// Writes the options to their file; false when it could not be written.
bool SaveLevelEditorOptions();
// Forgets the loaded state so that the next GetLevelEditorOptions reads the file again (tests).
void ResetLevelEditorOptionsForTesting();
