// The overlay page editor: the page view's drawing, its pixel-exact picking, selection, moves with the mouse and
// keys (each saved at once), and the frame with the page chooser and its switches.
#include "engine/editors/FooEditFrame.h"

#include "engine/blit/BlitTrans.h"
#include "engine/editors/ObjectEditor.h"
#include "engine/files/DirectoryTree.h"
#include "engine/files/FileListList.h"
#include "engine/files/Localization.h"
#include "engine/files/Settings.h"
#include "engine/frames/FrameList.h"
#include "engine/frames/FrameOverlayOptions.h"
#include "engine/frames/ProxyFrame.h"
#include "engine/platform/MessageBox.h"
#include "engine/ui/JButton.h"
#include "engine/ui/JComboBox.h"
#include "engine/ui/ScreenWindow.h"

#include <algorithm>
#include <cstring>

namespace {

// The title also names the settings section where the window placement and the last chosen page
// are stored.
const char* const kTitle = "Foo Edit";
const char* const kSelectedFooKey = "Selected Foo";

// Captions of the Properties button and the two check boxes that the frame's constructor builds.
CLocalizedString s_Properties("Properties");
CLocalizedString s_ShowBackground("Show Background");
CLocalizedString s_Preview("Preview");

} // namespace

// ---- the view ----

CFooEditControl::CFooEditControl(CJWindow* parent) : CJWindow(parent, "Foo Edit Control") {
    // Only a starting size: the frame's LayOut stretches the view to fill the space below the page
    // chooser.
    SetSize(400, 300);
    // The view must be able to take key focus, or the arrow-key moves in KeyPressed never reach
    // it.
    SetTabStop(true);
}

// Returns null when m_PageIndex is outside the list or the fetched object is not a
// CFrameOverlayOptions. The list's fatal-on-load-error flag is cleared only around this fetch and
// then put back, so the rest of the program keeps its own setting.
CFrameOverlayOptions* CFooEditControl::GetPage() const {
    CFrameOverlayOptionsList& pages = GetFrameOverlayOptionsList();
    if (m_PageIndex < 0 || m_PageIndex >= pages.GetCount())
        return nullptr;
    const bool fatal = pages.IsFatalOnLoadError();
    pages.SetFatalOnLoadError(false);
    CObject* object = pages.GetAt(m_PageIndex);
    pages.SetFatalOnLoadError(fatal);
    return dynamic_cast<CFrameOverlayOptions*>(object);
}

void CFooEditControl::Draw(CFrameInterface* frame) {
    CFrameOverlayOptions* page = GetPage();
    if (page == nullptr)
        return;
    CFrameList& frames = GetFrameList();
    // The background is drawn only when it is switched on, the page's preview frame index is
    // inside the frame list and that entry is a CFrame. It is blitted first so the page lies on
    // top of it.
    if (m_ShowBackground && page->m_FrameToPreviewOn >= 0 && page->m_FrameToPreviewOn < frames.GetCount())
        if (CFrame* background = dynamic_cast<CFrame*>(frames.GetAt(page->m_FrameToPreviewOn)))
            frame->BlitAt(background, 0, 0, GetBlitTrans());
    // Uses the same !m_Preview flag that ItemAt passes as guides, so picking tests what is drawn.
    page->DrawInto(frame, nullptr, !m_Preview);
}

// Picking walks the overlay list from its last item to its first. The first item that leaves a
// visible pixel at the point wins.
CFrameOverlay* CFooEditControl::ItemAt(int x, int y) const {
    CFrameOverlayOptions* page = GetPage();
    if (page == nullptr)
        return nullptr;
    CFrame scratch;
    // The scratch frame is 2 by 2 pixels, with 32 bits per pixel.
    scratch.AllocateAndBuildRows(2, 2, 32);
    for (int i = static_cast<int>(page->m_ListOfOverlays.GetCount()) - 1; i >= 0; --i) {
        CFrameOverlay* item = page->m_ListOfOverlays[static_cast<size_t>(i)];
        if (item == nullptr)
            continue;
        // The scratch is cleared for every item, so a pixel left by an item tested earlier cannot
        // count as a hit.
        scratch.Fill(CColor(0, 0, 0, 0));
        // The proxy is offset to the point and clipped to a 2 by 2 rectangle there, so the page
        // pixel at (x, y) lands on scratch pixel (0, 0).
        COffsetClippedProxyFrame proxy(&scratch);
        proxy.SetOffset(x, y);
        CIntRect clip;
        clip.Set(x, y, x + 2, y + 2);
        proxy.SetClipRect(clip);
        CFrameOverlayDrawParams params;
        params.target = &proxy;
        params.page = page;
        params.guides = !m_Preview;
        item->Draw(params);
        CColor colour;
        // A hit is any alpha above 1 or any non-zero colour channel. For example (0,0,0,1) misses,
        // while (0,0,0,2) and (5,0,0,0) both hit.
        if (scratch.GetPixelColor(0, 0, colour) &&
            (colour.m_Alpha > 1 || colour.m_Red != 0 || colour.m_Green != 0 || colour.m_Blue != 0))
            return item;
    }
    return nullptr;
}

bool CFooEditControl::IsSelected(const CFrameOverlay* item) const {
    return std::find(m_Selection.begin(), m_Selection.end(), item) != m_Selection.end();
}

// A zero move returns early and does not save. With an empty selection every item moves, which is
// how the arrow keys move a whole page.
void CFooEditControl::MoveSelection(int dx, int dy) {
    CFrameOverlayOptions* page = GetPage();
    if (page == nullptr || (dx == 0 && dy == 0))
        return;
    for (CFrameOverlay* item : page->m_ListOfOverlays)
        if (item != nullptr && (m_Selection.empty() || IsSelected(item)))
            item->Move(dx, dy);
    // The page is saved after each step, so a mouse drag saves on every drag event. When saving
    // fails, the move stays in memory and the user is told the file path.
    if (!SaveObject(page)) {
        CJString path;
        GetObjectFileName(page, path);
        CJString text;
        text.Format("The page could not be saved to \"%s\".", path.GetText());
        GetRootWindow()->MessageBox(CJString("Save Failed"), text);
    }
}

// Only the left button picks. Activating the view gives it key focus for the arrow keys.
bool CFooEditControl::MouseDown(int button, const CIntPoint& point) {
    if (CJWindow::MouseDown(button, point))
        return true;
    if (button != 0)
        return false;
    if (GetParent() != nullptr)
        GetParent()->ActivateChild(this);
    const CIntPoint client = ScreenToClient(point);
    CFrameOverlay* item = ItemAt(client.x, client.y);
    // A Ctrl-click toggles the item in or out of the selection. A Ctrl-click beside every item
    // changes nothing.
    if (IsCtrlDown()) {
        if (item == nullptr)
            return true;
        if (IsSelected(item))
            m_Selection.erase(std::find(m_Selection.begin(), m_Selection.end(), item));
        else
            m_Selection.push_back(item);
        return true;
    }
    // A plain click on empty space clears the selection. A click on an unselected item selects
    // only that item. A click on an item already selected keeps the whole group, so a following
    // drag moves all of it.
    if (item == nullptr)
        m_Selection.clear();
    else if (!IsSelected(item))
        m_Selection.assign(1, item);
    return true;
}

// Nothing is opened here. The item is remembered for Update to open, and the click is claimed only
// when it hit an item.
bool CFooEditControl::MouseDoubleClick(int button, const CIntPoint& point, bool* alsoPress) {
    if (CJWindow::MouseDoubleClick(button, point, alsoPress))
        return true;
    const CIntPoint client = ScreenToClient(point);
    m_ItemToOpen = ItemAt(client.x, client.y);
    return m_ItemToOpen != nullptr;
}

bool CFooEditControl::OnMouseDrag(const CIntPoint& point, const CIntPoint& delta, uint32_t buttons,
                                  CSequence** cursor) {
    CJWindow::OnMouseDrag(point, delta, buttons, cursor);
    // Releasing the left button ends the drag. Moves continue only while the button is held.
    if ((buttons & 1u) == 0) {
        m_Dragging = false;
        return false;
    }
    // Only a press on an item drags; a press beside every item leaves the page as it is.
    if (!m_Dragging && m_Selection.empty())
        return true;
    // Once a drag has started it keeps moving the selection for every later event until the button
    // is released.
    m_Dragging = true;
    MoveSelection(delta.x, delta.y);
    return true;
}

bool CFooEditControl::KeyPressed(int key) {
    if (CJWindow::KeyPressed(key))
        return true;
    switch (key) {
    // Each key press moves by one pixel. With nothing selected the whole page moves, and every
    // press saves.
    case kKeyUp:
        MoveSelection(0, -1);
        return true;
    case kKeyDown:
        MoveSelection(0, 1);
        return true;
    case kKeyLeft:
        MoveSelection(-1, 0);
        return true;
    case kKeyRight:
        MoveSelection(1, 0);
        return true;
    default:
        return false;
    }
}

// This opens the item remembered by MouseDoubleClick. The pointer is cleared first, so the item
// opens only once.
void CFooEditControl::Update(float seconds) {
    CJWindow::Update(seconds);
    if (m_ItemToOpen == nullptr)
        return;
    CFrameOverlay* item = m_ItemToOpen;
    m_ItemToOpen = nullptr;
    CFrameOverlayOptions* page = GetPage();
    if (page == nullptr)
        return;
    // Only an item the page still holds.
    for (CFrameOverlay* held : page->m_ListOfOverlays)
        if (held == item) {
            OpenObjectEditorForEditor(item, page);
            return;
        }
}

// ---- the frame ----

CFooEditFrame::CFooEditFrame(CJWindow* parent) : CJFrameWindow(parent, kTitle) {
    CJFrameWindow::SetTransparent(this, false);
    CFrameOverlayOptionsList& pages = GetFrameOverlayOptionsList();
    // The chooser is built over the list's folder tree when the list has one, and otherwise over
    // the flat list.
    if (CDirectoryTree* tree = pages.GetTree())
        m_PageChooser = new CJComboBox(this, static_cast<CVirtualTree*>(tree), 999999);
    else
        m_PageChooser = new CJComboBox(this, &pages, 999999);
    AddChild(m_PageChooser, kPlaceTopLeft);
    m_Properties = new CJButton(this, CJString(s_Properties));
    AddChild(m_Properties, kPlaceRightOfPrev);
    m_View = new CFooEditControl(this);
    // The check boxes are bound to the view's own flags, so the view is created before them, even
    // though it is placed last, below the chooser.
    m_ShowBackground = new CJCheckBox(this, CJString(s_ShowBackground), nullptr, &m_View->m_ShowBackground);
    AddChild(m_ShowBackground, kPlaceRightOfPrev);
    m_Preview = new CJCheckBox(this, CJString(s_Preview), nullptr, &m_View->m_Preview);
    AddChild(m_Preview, kPlaceRightOfPrev);
    AddChild(m_View, kPlaceBelowRef, m_PageChooser);
    AddResizeGrip();
    AddCloseButton();
    // RestorePlacement may resize the frame while m_LayoutReady is still false, so SetRect skips
    // LayOut until every child exists. LayOut is then run once here.
    RestorePlacement(kTitle, true);
    m_LayoutReady = true;
    LayOut();
    // Reads the name of the page chosen last time. If that page is still in the list it is chosen
    // again; otherwise the first page is chosen, when there is one.
    char name[301] = {};
    ReadIniString(GetPlacementSettingsFile(), kTitle, kSelectedFooKey, name, sizeof(name));
    const int index = name[0] != '\0' ? pages.Find(name) : -1;
    if (index >= 0 && index < pages.GetCount())
        m_PageChooser->SelectByData(index, false);
    else if (pages.GetCount() > 0)
        m_PageChooser->SelectByData(0, true);
    ActivateChild(m_View);
}

int CFooEditFrame::OnChildNotify(CJWindow* child, int code) {
    // A new page drops the selection, since its items belonged to the old page. The page name is
    // stored so the next editor opens on it. An index outside the list is ignored but the notice
    // is still taken.
    if (child == m_PageChooser && code == kNotifyChanged) {
        CFrameOverlayOptionsList& pages = GetFrameOverlayOptionsList();
        const int index = m_PageChooser->GetSelectedData();
        if (index >= 0 && index < pages.GetCount()) {
            m_View->m_PageIndex = index;
            m_View->ClearSelection();
            WriteIniString(GetPlacementSettingsFile(), kTitle, kSelectedFooKey, pages.GetItemName(index));
        }
        return 1;
    }
    if (code == kNotifyUsed && child == m_Properties) {
        // Properties opens the page object itself in the object editor.
        if (CFrameOverlayOptions* page = m_View->GetPage())
            OpenObjectEditorForEditor(page, page);
        return 1;
    }
    if (code == kNotifyUsed && (child == m_ShowBackground || child == m_Preview)) {
        // The boxes already write through their bound flags; reading them again keeps the view in
        // step.
        m_View->m_ShowBackground = m_ShowBackground->IsChecked() != 0;
        m_View->m_Preview = m_Preview->IsChecked() != 0;
        return 1;
    }
    return CJFrameWindow::OnChildNotify(child, code);
}

void CFooEditFrame::SetRect(const CIntRect& rect) {
    CJFrameWindow::SetRect(rect);
    if (m_LayoutReady)
        LayOut();
}

void CFooEditFrame::LayOut() {
    // A margin of 255 counts as no border. Example: client width 500, margin 4 and view x 4 give a
    // view width of 492. A width or height of 10 or less leaves the view's last size in place.
    const int border = GetMargin() == 255 ? 0 : GetMargin();
    const int width = GetClientWidth() - border - m_View->GetX();
    const int height = GetClientHeight() - border - m_View->GetY();
    if (width > 10)
        m_View->SetWidth(width);
    if (height > 10)
        m_View->SetHeight(height);
}

CFooEditFrame* OpenFooEditor(CJWindow* parent) {
    // The frame is added with no placement, since its constructor has already restored its own.
    auto* frame = new CFooEditFrame(parent);
    parent->AddChildOnTop(frame, kPlaceNone);
    return frame;
}
