// The layer flags and names, the new-decoration layer rule and the layer list window.
#include "game/editor/LayerList.h"

#include "engine/files/Localization.h"
#include "engine/frames/FrameList.h"
#include "engine/object/VirtualArray.h"
#include "engine/ui/JButton.h"
#include "engine/ui/JStatic.h"
#include "game/editor/SelectedObjects.h"
#include "game/hud/CarombleServices.h"
#include "game/play/Playfield.h"

namespace {

const CLocalizedString g_NoLayerTitle("No Layer Select", "Level editor: title of the message when no decoration "
                                                         "layer can take a new decoration");
const CLocalizedString g_NoLayerText("You must make one of the decoration layers editable before you can insert a "
                                     "new decoration",
                                     "Level editor: no decoration layer can take a new decoration");
// The tip texts end in a blank because Build appends the layer name, so "View " plus "Brick Layer"
// reads "View Brick Layer".
const CLocalizedString g_ViewTip("View ", "Level editor: tool tip of a layer's visibility box, before its name");
const CLocalizedString g_EditTip("Edit ", "Level editor: tool tip of a layer's editability box, before its name");

// Set only by ResetLayerFlags; the CLayerList constructor resets the flags only while this is
// false, so a second list keeps whatever the user switched.
bool g_FlagsMade = false;
// Indexed by layer number; the check boxes built in Build hold pointers into these two arrays and
// write them directly, so nothing else needs telling when a box is clicked.
bool g_Visible[kEditorLayerCount] = {true, true, false};
bool g_Editable[kEditorLayerCount] = {false, true, false};

// Out-of-range layers read as hidden and not editable, and the setters ignore them, so no caller
// can index past the arrays.
bool ValidLayer(int32_t layer) {
    return layer >= 0 && layer < kEditorLayerCount;
}

// Null when the frame list has no frame of that name; the boxes then get a null picture.
CFrame* InterfaceImage(const char* name) {
    CFrameList& frames = GetFrameList();
    const int index = frames.Find(name);
    return index > 0 ? frames.GetAt(index) : nullptr;
}

bool LayerVisibleHook(int layer) {
    return IsLayerVisible(layer);
}

// A namespace-scope object whose constructor runs during static initialisation, so the level
// editor hooks answer layer visibility from these flags without any explicit setup call.
struct CLayerHookInstaller {
    CLayerHookInstaller() { GetLevelEditorHooks().m_IsLayerVisible = &LayerVisibleHook; }
} g_LayerHookInstaller;

} // namespace

bool IsLayerVisible(int32_t layer) {
    return ValidLayer(layer) && g_Visible[layer];
}

bool IsLayerEditable(int32_t layer) {
    return ValidLayer(layer) && g_Editable[layer];
}

// Both flags are needed: a visible layer that is not editable, or an editable one that is hidden,
// is not active.
bool IsLayerActive(int32_t layer) {
    return IsLayerVisible(layer) && IsLayerEditable(layer);
}

void SetLayerVisible(int32_t layer, bool visible) {
    if (ValidLayer(layer))
        g_Visible[layer] = visible;
}

void SetLayerEditable(int32_t layer, bool editable) {
    if (ValidLayer(layer))
        g_Editable[layer] = editable;
}

// Writes each flag by its layer name and marks the flags made, so the next CLayerList constructed
// leaves them alone.
void ResetLayerFlags() {
    g_Visible[kBackgroundLayer] = true;
    g_Visible[kBrickLayer] = true;
    g_Visible[kCanvasArtLayer] = false;
    g_Editable[kBackgroundLayer] = false;
    g_Editable[kBrickLayer] = true;
    g_Editable[kCanvasArtLayer] = false;
    g_FlagsMade = true;
}

// A negative index gives row 0's name; an index above kCanvasArtLayer reuses the canvas name with
// the index minus one, so 3 gives the canvas name followed by " 2".
CJString GetLayerName(int32_t index) {
    const CCodeTableRow* names = GetEditorLayerList().GetTable();
    if (index <= kCanvasArtLayer)
        return CJString(names[index < 0 ? 0 : index].m_Name);
    CJString name(names[kCanvasArtLayer].m_Name);
    name.AppendFormat(" %d", static_cast<int>(index - 1));
    return name;
}

// The brick layer is never returned; with neither decoration layer active the user is told (when
// there is a parent) and the caller gets -1.
int32_t GetNewDecorationLayer(CJWindow* parent) {
    if (IsLayerActive(kCanvasArtLayer))
        return kCanvasArtLayer;
    if (IsLayerActive(kBackgroundLayer))
        return kBackgroundLayer;
    if (parent != nullptr)
        parent->MessageBox(g_NoLayerTitle, g_NoLayerText);
    return -1;
}

CLayerList::CLayerList(CJWindow* parent) : CJWindow(parent) {
    if (!g_FlagsMade)
        ResetLayerFlags();
    SetTransparent(true);
    Build();
}

CLayerList::~CLayerList() = default;

// Deleting every child first lets Build run again on an existing list without doubling its rows.
void CLayerList::Build() {
    while (CJWindow* child = GetFrontChild())
        delete child;
    CFrame* unchecked = InterfaceImage("LayerUnchecked");
    CJWindow* previousName = nullptr;
    // Rows go top to bottom in this order, each row being a label with its Edit box to its left
    // and the View box left of that.
    for (int32_t layer : {kCanvasArtLayer, kBrickLayer, kBackgroundLayer}) {
        const CJString name = GetLayerName(layer);
        auto* label = new CJStatic(this, name);
        auto* view = new CJImageCheckBox(this, "", nullptr, &g_Visible[layer]);
        auto* edit = new CJImageCheckBox(this, "", nullptr, &g_Editable[layer]);
        struct {
            CJImageCheckBox* box;
            const char* checked;
            const CLocalizedString& tip;
        } boxes[] = {{view, "ViewLayerChecked", g_ViewTip}, {edit, "EditLayerChecked", g_EditTip}};
        for (auto& entry : boxes) {
            entry.box->SetFirstPicture(unchecked);
            entry.box->SetSecondPicture(unchecked);
            entry.box->SetThirdPicture(InterfaceImage(entry.checked));
            CJString tip(entry.tip);
            tip += name;
            entry.box->SetToolTip(tip);
            // Width set to height makes each box square.
            entry.box->SetWidth(entry.box->GetHeight());
        }
        if (previousName == nullptr) {
            AddChild(label, kPlaceTopLeft);
            // The first label is pushed right by both box widths plus 4 so the boxes later placed
            // to its left still fall inside the list.
            label->MoveTo(label->GetX() + view->GetWidth() + edit->GetWidth() + 4, label->GetY());
        } else {
            AddChild(label, kPlaceBelowRef, previousName);
        }
        AddChild(edit, kPlaceLeftOfRef, label, 1, 0);
        // Centres the box on the label: a 20-pixel label and a 14-pixel box put the box 3 pixels
        // below the label's top.
        edit->MoveTo(edit->GetX(), label->GetY() + (label->GetHeight() - edit->GetHeight()) / 2);
        AddChild(view, kPlaceLeftOfRef, edit, 1, 0);
        previousName = label;
    }
    // Sizes the list to the rows just built, after all children are placed.
    GrowToFitChildren();
}

int CLayerList::OnChildNotify(CJWindow* child, int code) {
    // The boxes write their flags themselves; what the playfield shows changes with them. The list's own first
    // draw changes nothing there.
    if (code != kNotifyFirstDraw)
        if (CCarombleServices* game = GetCarombleServices())
            game->InvalidateScreen();
    // The base class still receives every notification after the screen is invalidated.
    return CJWindow::OnChildNotify(child, code);
}
