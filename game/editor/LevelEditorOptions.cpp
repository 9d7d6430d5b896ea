// The level editor options' properties, in the order their file lists them, and the one loaded instance.
#include "game/editor/LevelEditorOptions.h"

#include "engine/files/File.h"
#include "engine/files/FileListList.h"
#include "engine/files/WritePaths.h"
#include "engine/frames/ColorProperty.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/ListProperty.h"
#include "engine/object/NumericProperties.h"
#include "engine/object/PointProperty.h"
#include "engine/object/VirtualArray.h"
#include "engine/shapes/FontList.h"

#include <string>

namespace {

// Each row's code equals an EShowMovement value, so the list property stores the code; the row
// with a null name ends the table.
const CCodeTableRow kShowMovementRows[] = {
    {CLevelEditorOptions::kAllBrickMovement, "All Brick Movement", nullptr},
    {CLevelEditorOptions::kOnlySelectedMovement, "Only Movement of Selected Bricks", nullptr},
    {0, nullptr, nullptr}};

// Built on first use, so the list exists by the time the option registration below refers to it.
CCodeTableList& GetShowMovementList() {
    static CCodeTableList s_List(kShowMovementRows);
    return s_List;
}

// Properties are added in the order the options file lists them; a "Grid/" prefix groups those
// names under Grid.
void RegisterLevelEditorOptions() {
    using C = CLevelEditorOptions;
    CClassInfo* info = C::SGetClassInfo();
    info->AddProperty(new CBoolProperty("Show Collisions Polygons", PROPERTY_MEMBER(C, m_ShowCollisionPolygons),
                                        kPropertyNormal, false, nullptr));
    info->AddProperty(new CBoolProperty("Show Grid Polygons", PROPERTY_MEMBER(C, m_ShowGridPolygons), kPropertyNormal,
                                        false, nullptr));
    info->AddProperty(new CBoolProperty("Show Path Polygons", PROPERTY_MEMBER(C, m_ShowPathPolygons), kPropertyNormal,
                                        false, nullptr));
    info->AddProperty(
        new CBoolProperty("Grid/Show Grid", PROPERTY_MEMBER(C, m_ShowGrid), kPropertyNormal, false, nullptr));
    // The grid size and offset get their 40,40 and 10,10 defaults only here; the header gives
    // those members no initialiser.
    info->AddProperty(
        new CPointProperty("Grid/Grid Size", PROPERTY_MEMBER(C, m_GridSize), kPropertyNormal, 40, 40, nullptr));
    info->AddProperty(
        new CPointProperty("Grid/Grid Offset", PROPERTY_MEMBER(C, m_GridOffset), kPropertyNormal, 10, 10, nullptr));
    info->AddProperty(new CColorProperty("Grid/Grid Color", PROPERTY_MEMBER(C, m_GridColor), kPropertyNormal, 0, 255, 0,
                                         255, nullptr));
    info->AddProperty(new CBoolProperty("Snap To Nearest Point", PROPERTY_MEMBER(C, m_SnapToNearestPoint),
                                        kPropertyNormal, true, nullptr));
    info->AddProperty(new CUintProperty("Snap Distance", "pixels", PROPERTY_MEMBER(C, m_SnapDistance), kPropertyNormal,
                                        6, nullptr, 0, 0));
    // The font is stored as an index into the font list, with the default given by its name.
    auto* font = new CListProperty("Editor Font", PROPERTY_MEMBER(C, m_EditorFont), &GetFontList(), kPropertyNormal,
                                   "Plain White 12");
    font->SetDescription("Will not take affect until the next time the editor is opened");
    info->AddProperty(font);
    // The range is 0 to 99999 in steps of 0.25; kForever (-1) lies outside it and is accepted as
    // the named value "Forever".
    auto* duration =
        new CFloatProperty("Duration To Show Selection", "Seconds", PROPERTY_MEMBER(C, m_DurationToShowSelection),
                           kPropertyNormal, 3.0f, nullptr, 0.0f, 99999.0f, 0.25);
    duration->AddNamedValue(CLevelEditorOptions::kForever, "Forever");
    duration->SetDescription("Press 'D' to temporarily turn on or off the selection highlight");
    info->AddProperty(duration);
    info->AddProperty(
        new CBoolProperty("Enable Undo", PROPERTY_MEMBER(C, m_EnableUndo), kPropertyNormal, true, nullptr));
    auto* handles = new CBoolProperty("Add Rotate And Scale Handles To Selected Objects",
                                      PROPERTY_MEMBER(C, m_AddRotateAndScaleHandles), kPropertyNormal, true, nullptr);
    handles->SetDescription("Shortcut key to toggle on and off is 'X'");
    info->AddProperty(handles);
    auto* names = new CBoolProperty("Auto Adjust Names Of Bricks When Copied As Group",
                                    PROPERTY_MEMBER(C, m_AutoAdjustNames), kPropertyNormal, true, nullptr);
    names->SetDescription(
        "When this option is on, copying and posting a group of bricks will cause the newly pasted bricks to "
        "automatically get new names if they are referenced by any bricks that were copied in the same group. All "
        "references will automatically be updated to use the new names.");
    info->AddProperty(names);
    info->AddProperty(new CListProperty("Show Movement Option", PROPERTY_MEMBER(C, m_ShowMovementOption),
                                        &GetShowMovementList(), kPropertyNormal, "All Brick Movement"));
}

// Cleared by the first GetLevelEditorOptions call and set again only by
// ResetLevelEditorOptionsForTesting.
bool g_NotLoadedYet = true;

// The one options object, created on first call and kept for the process.
CLevelEditorOptions& Instance() {
    static CLevelEditorOptions s_Options;
    return s_Options;
}

// Each hook returns false for any other object so that other hooks handle it; for the options
// object the path is the relative file name.
bool OptionsFileName(const CObject* object, CJString& path) {
    if (object != &Instance())
        return false;
    path = kLevelEditorOptionsFile;
    return true;
}

// The options belong to the player: they may be saved (and the file made) wherever the game writes, also before
// the file exists, as on a fresh game.
bool MayOptionsBeSaved(CObject* object, bool& result) {
    if (object != &Instance())
        return false;
    // With writes redirected the answer is always yes; otherwise it depends on whether the write
    // path is writable.
    result = AreWritesRedirected() || IsPathWritable(GetWritePath(kLevelEditorOptionsFile).c_str(), FILE_ABSOLUTE);
    return true;
}

// Saving through the object hook takes the same route as SaveLevelEditorOptions, so the file
// always lands at the write path.
bool SaveOptionsObject(CObject* object, bool& result) {
    if (object != &Instance())
        return false;
    result = SaveLevelEditorOptions();
    return true;
}

} // namespace

IMPLEMENT_CLASS_INFO(CLevelEditorOptions, CObject::SGetClassInfo(), 1.0f, false, RegisterLevelEditorOptions);

// Property members are constructed and destroyed from the same class info, so each registered
// property has its storage made and freed in pairs.
CLevelEditorOptions::CLevelEditorOptions() {
    ConstructPropertyMembers(SGetClassInfo());
}

CLevelEditorOptions::~CLevelEditorOptions() {
    DestroyPropertyMembers(SGetClassInfo());
}

CLevelEditorOptions* GetLevelEditorOptions() {
    CLevelEditorOptions& options = Instance();
    if (!g_NotLoadedYet)
        return &options;
    // The flag is cleared before loading, so any call made while the file is read returns the same
    // object instead of loading again.
    g_NotLoadedYet = false;
    // Defaults come first, so options the file lacks, or a missing file, keep their default
    // values.
    options.SetDefaults();
    // Only a copy the game wrote itself is read: while writes go to the user's folders the shipped data folder
    // is not looked at.
    if (AreWritesRedirected()) {
        const std::string copy = FindWrittenCopy(kLevelEditorOptionsFile);
        if (!copy.empty())
            options.LoadFromFile(copy.c_str(), FILE_ABSOLUTE);
    } else if (FileExists(GetWritePath(kLevelEditorOptionsFile).c_str(), FILE_ABSOLUTE)) {
        options.LoadFromFile(GetWritePath(kLevelEditorOptionsFile).c_str(), FILE_ABSOLUTE);
    }
    // A separate flag, because the test reset makes the loading path run again but the hooks must
    // be added only once.
    static bool s_HookAdded = false;
    if (!s_HookAdded) {
        AddObjectFileNameHook(OptionsFileName);
        AddCheckObjectFileHook(MayOptionsBeSaved);
        AddSaveObjectHook(SaveOptionsObject);
        s_HookAdded = true;
    }
    return &options;
}

// Calling GetLevelEditorOptions here means saving before any load first reads the file;
// FILE_CREATE_FOLDERS makes the folders on a fresh game.
bool SaveLevelEditorOptions() {
    return GetLevelEditorOptions()->SaveToFile(GetWritePath(kLevelEditorOptionsFile).c_str(),
                                               FILE_ABSOLUTE | FILE_CREATE_FOLDERS);
}

// The object itself is kept; the next GetLevelEditorOptions sets its defaults again and rereads
// the file.
void ResetLevelEditorOptionsForTesting() {
    g_NotLoadedYet = true;
}
