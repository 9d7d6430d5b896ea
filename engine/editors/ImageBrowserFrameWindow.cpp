// The image browser's frame: construction, the settings it keeps (list, split bar, pop-up tree, auto load), the
// folder choice that fills the grid, opening or accepting the selected item, and the two layouts.
#include "engine/editors/ImageBrowserFrameWindow.h"

#include "engine/editors/AssetDependencyBrowserWindow.h"
#include "engine/editors/AssetDependencyFinder.h"
#include "engine/editors/ImageBrowser.h"
#include "engine/editors/ObjectEditor.h"
#include "engine/files/DirectoryTree.h"
#include "engine/files/FileListList.h"
#include "engine/files/ObjectFileArray.h"
#include "engine/files/Settings.h"
#include "engine/frames/FrameList.h"
#include "engine/object/Command.h"
#include "engine/object/VirtualArray.h"
#include "engine/shapes/Font.h"
#include "engine/ui/JButton.h"
#include "engine/ui/JComboBox.h"
#include "engine/ui/JListBox.h"
#include "engine/ui/JStatic.h"
#include "engine/ui/ScreenWindow.h"

#include <algorithm>

namespace {

// LayOut keeps the split bar at least this many pixels from each side of the frame, both when
// clamping its position and when setting its drag limits.
constexpr int kSplitBarMargin = 20;

// Uses the window's horizontal gap, or its unit when the gap is negative.
int Gap(CJWindow* window) {
    const int gap = window->GetHorizontalGap();
    return gap >= 0 ? gap : window->GetUnit();
}

// A margin of 255 counts as no border; any other margin is used as it is.
int Border(CJWindow* window) {
    return window->GetMargin() == 255 ? 0 : window->GetMargin();
}

} // namespace

// Children are placed relative to the one added before them or to a named reference, so the adding
// order sets where they first appear. LayOut later moves them, starting from m_AreaLeft and
// m_AreaTop, the top-left corner of the first control.
CImageBrowserFrameWindow::CImageBrowserFrameWindow(CJWindow* parent, const CJString& title, int mode,
                                                   const char* actionCaption, CCommand* completion, CVirtualArray* list)
    : CJFrameWindow(parent, title), m_Completion(completion), m_List(list), m_Mode(mode), m_Section(title) {
    CJFrameWindow::SetTransparent(this, false);
    AddCloseButton();
    AddTransparencyButton();
    AddResizeGrip();
    SetPositionAndSize(20, 20, 600, 400);
    // The folder list starts without a tree; SetTree at the end of the constructor gives it the
    // pruned tree.
    m_FolderList = new CJListBox(this, static_cast<CVirtualTree*>(nullptr), nullptr, 999999, 0);
    m_FolderList->SetFileRowsUseOpenFolderIcon(true);
    const char* file = GetPlacementSettingsFile();
    if (mode == 1) {
        m_ListChooser = new CJPopUpMenu(this, &GetFileListList(), 999999);
        AddChild(m_ListChooser, kPlaceTopLeft);
        m_AreaLeft = m_ListChooser->GetX();
        m_AreaTop = m_ListChooser->GetY();
        AddChild(m_FolderList, kPlaceBelowPrev);
        // Without a stored choice the list the opener gave stays.
        auto* given = dynamic_cast<CObjectFileArray*>(list);
        const int givenIndex = given != nullptr ? GetFileListList().IndexOfArray(given) : -1;
        // The given list's registry index is the default, and it is -1 when the list is not a
        // CObjectFileArray. The given list is kept only when the registry has no list for the
        // chosen index.
        const int chosen = ReadSelectedListSetting(Section(), givenIndex);
        m_ListChooser->SelectByData(chosen, true);
        if (CVirtualArray* chosenList = GetRegistryList(chosen))
            m_List = chosenList;
    } else {
        AddChild(m_FolderList, kPlaceTopLeft);
        m_AreaLeft = m_FolderList->GetX();
        m_AreaTop = m_FolderList->GetY();
    }
    // These two start at the top left, but LayOut lines them up to the left of the transparency
    // button.
    m_AutoLoad = new CJCheckBox(this, "Auto Load");
    AddChild(m_AutoLoad, kPlaceTopLeft);
    m_LoadNow = new CJButton(this, "Load Now");
    AddChild(m_LoadNow, kPlaceRightOfPrev);
    m_SplitBar = new CSplitBarVertical(this);
    AddChild(m_SplitBar, kPlaceRightOfRef,
             m_ListChooser != nullptr ? static_cast<CJWindow*>(m_ListChooser) : static_cast<CJWindow*>(m_FolderList));
    // The arrow points left while the folder list is a column and down while it is popped up, as
    // at the settings read below and in OnChildNotify.
    m_PopupToggle = new CJButton(this, CJString(u"\u25C4"));
    AddChild(m_PopupToggle, kPlaceRightOfRef, m_FolderList);
    m_PopupToggle->SetWidth(8);
    m_Grid = new CImageBrowser(this);
    AddChild(m_Grid, kPlaceRightOfPrev);
    m_Grid->EnableScrolling(true);
    m_Grid->SetScrollExtent(m_Grid->GetWidth(), 2001);
    // After "Create new" makes an item, SetTree rebuilds the pruned tree and the grid so the new
    // node is listed. SelectItem then opens its folder and selects it.
    m_Grid->m_OnNewItem = [this](int index) {
        SetTree(m_Tree);
        SelectItem(index);
    };
    // The caption line and action button exist only when the window is opened to pick an item. The
    // button stays disabled until a file is selected (see OnChildNotify for the grid).
    if (actionCaption != nullptr) {
        m_CaptionLine = new CJStatic(this, "");
        AddChild(m_CaptionLine, kPlaceBelowRef, m_Grid);
        m_ActionButton = new CJButton(this, actionCaption);
        AddChild(m_ActionButton, kPlaceRightOfPrev);
        m_ActionButton->SetEnabled(false);
    }
    // m_LayoutReady is still false here, so any SetRect this causes skips LayOut until the split
    // bar position has been read.
    RestorePlacement(Section(), true);
    m_SplitBar->MoveTo(ReadIniInt(file, Section(), "Split Bar Pos", 130), m_SplitBar->GetY());
    // The popped-up folder list keeps the width it has as a column: it gets that width first, also when the
    // window opens with the tree popped up.
    m_LayoutReady = true;
    // m_PopupTree is still false at this point, so this pass gives the folder list its column
    // width.
    LayOut();
    m_PopupTree = ReadIniBool(file, Section(), "Popup Tree", false);
    m_PopupToggle->SetText(CJString(m_PopupTree ? u"\u25BC" : u"\u25C4"));
    const bool autoLoad = ReadIniBool(file, Section(), "Auto Load", true);
    m_AutoLoad->SetChecked(autoLoad ? 1 : 0);
    m_Grid->SetAutoLoad(autoLoad);
    LayOut();
    // Falls back to the registry's first list when no list was given and none was chosen.
    if (m_List == nullptr)
        m_List = GetRegistryList(0);
    SetTree(m_List != nullptr ? static_cast<CVirtualTree*>(m_List->GetTree()) : nullptr);
    ActivateChild(m_Grid);
}

// The window owns the completion command.
CImageBrowserFrameWindow::~CImageBrowserFrameWindow() {
    delete m_Completion;
    // The folder list shows the pruned tree, which goes with this window: the list goes first.
    if (m_FolderList != nullptr)
        m_FolderList->SetTree(nullptr, nullptr);
}

// The folder list drops the old pruned tree before reset deletes it, so it never holds a freed
// tree. Selecting the first row and calling ShowFolder refills the grid for the new tree.
void CImageBrowserFrameWindow::SetTree(CVirtualTree* tree) {
    m_Tree = tree;
    m_FolderList->SetTree(nullptr, nullptr);
    m_PrunedTree.reset(tree != nullptr ? new CPrunedTree(tree) : nullptr);
    m_FolderList->SetTree(m_PrunedTree.get(), nullptr, true);
    m_Grid->SetList(m_List);
    m_Grid->SetTree(tree);
    if (m_FolderList->GetRowCount() > 0)
        m_FolderList->Select(0, true);
    ShowFolder();
}

// Holding Ctrl keeps the current cells and appends to them. Holding Alt lists every file below the
// folder, with no folder entries. A folder with no children, or no selection, falls back to the
// root.
void CImageBrowserFrameWindow::ShowFolder() {
    if (m_Tree == nullptr)
        return;
    if (!IsCtrlDown())
        m_Grid->Clear();
    int folder = m_FolderList->GetSelectedData();
    if (folder < 0 || m_Tree->GetChildCount(folder) == 0)
        folder = m_Tree->GetRoot();
    if (IsAltDown()) {
        m_Grid->AddItems(m_Tree, folder, true);
    } else {
        m_Grid->AddFolderEntries(m_Tree, folder);
        m_Grid->AddItems(m_Tree, folder, false);
    }
    m_Grid->Arrange();
    // Tells the frame that the grid changed, so the caption line and the action button follow the
    // new selection.
    OnChildNotify(m_Grid, kNotifyChanged);
}

void CImageBrowserFrameWindow::SelectItem(int item) {
    if (m_Tree == nullptr || item < 0)
        return;
    const int folder = m_Tree->GetParent(item);
    m_FolderList->SelectByData(folder, true);
    ShowFolder();
    // Folder entries are skipped because their m_Item is a folder node. When the item is not
    // found, the grid selection is left as it is.
    for (int i = 0; i < m_Grid->GetCount(); ++i) {
        const CImageBrowser::Record& record = m_Grid->GetRecord(i);
        if (!record.m_Folder && record.m_Item == item) {
            m_Grid->Select(i);
            return;
        }
    }
}

int CImageBrowserFrameWindow::GetSelectedItem() const {
    return m_Grid->GetSelectedItem();
}

// A selected folder entry opens that folder in the list. A selected file either runs the
// completion command and closes the window, or opens the object editor when the list holds objects
// and the asset can be fetched.
void CImageBrowserFrameWindow::OpenSelected() {
    const int item = m_Grid->GetSelectedItem();
    if (item < 0 && m_Grid->GetSelected() < 0)
        return;
    if (!m_Grid->IsSelectedFile()) {
        m_FolderList->SelectByData(item, true);
        ShowFolder();
        return;
    }
    if (m_Completion != nullptr) {
        m_Completion->Execute();
        RequestClose();
        return;
    }
    if (m_List != nullptr && m_List->HoldsObjects())
        if (CObject* object = FetchAssetQuietly(m_List, item))
            OpenObjectEditorForEditor(object, object);
}

void CImageBrowserFrameWindow::Update(float seconds) {
    // The base may end the window (a close was asked for): the button first.
    m_LoadNow->SetEnabled(m_Grid->HasUnloaded());
    CJFrameWindow::Update(seconds);
}

bool CImageBrowserFrameWindow::KeyPressed(int key) {
    if (CJFrameWindow::KeyPressed(key))
        return true;
    // Backspace is consumed even at the root or with no tree, where it does nothing.
    if (key == kKeyBackspace) {
        const int folder = m_Grid->GetCurrentFolder();
        if (m_Tree != nullptr && folder != m_Tree->GetRoot()) {
            m_FolderList->SelectByData(m_Tree->GetParent(folder), true);
            ShowFolder();
        }
        return true;
    }
    if (key == kKeyEscape) {
        RequestClose();
        return true;
    }
    return false;
}

bool CImageBrowserFrameWindow::MouseWheel(int clicks, const CIntPoint& point) {
    // Over the grid the wheel scrolls the grid.
    if (m_Grid->GetScreenRect().Contains(point.x, point.y))
        return m_Grid->MouseWheel(clicks, point);
    return CJFrameWindow::MouseWheel(clicks, point);
}

// Changed notices come from the folder list, split bar, grid and list chooser. Used notices come
// from the toggle, checkbox, Load Now, the action button or the grid. Each setting change is
// written at once.
int CImageBrowserFrameWindow::OnChildNotify(CJWindow* child, int code) {
    const char* file = GetPlacementSettingsFile();
    if (code == kNotifyChanged) {
        if (child == m_FolderList) {
            ShowFolder();
            return 1;
        }
        if (child == m_SplitBar) {
            WriteIniInt(file, Section(), "Split Bar Pos", m_SplitBar->GetX());
            LayOut();
            return 1;
        }
        if (child == m_Grid) {
            const int item = m_Grid->GetSelectedItem();
            if (m_CaptionLine != nullptr) {
                CJString caption;
                // An empty caption is shown when nothing is selected.
                if (item >= 0 && m_Tree != nullptr)
                    caption = m_Tree->GetNodeName(item);
                m_CaptionLine->SetText(caption);
            }
            if (m_ActionButton != nullptr)
                m_ActionButton->SetEnabled(m_Grid->IsSelectedFile());
            return 1;
        }
        if (child == m_ListChooser) {
            m_List = GetRegistryList(m_ListChooser->GetSelectedData());
            WriteSelectedListSetting(Section(), m_ListChooser->GetSelectedText());
            SetTree(m_List != nullptr ? static_cast<CVirtualTree*>(m_List->GetTree()) : nullptr);
            return 1;
        }
    }
    if (code == kNotifyUsed) {
        if (child == m_PopupToggle) {
            m_PopupTree = !m_PopupTree;
            WriteIniBool(file, Section(), "Popup Tree", m_PopupTree);
            m_PopupToggle->SetText(CJString(m_PopupTree ? u"\u25BC" : u"\u25C4"));
            LayOut();
            return 1;
        }
        if (child == m_AutoLoad) {
            const bool on = m_AutoLoad->IsChecked() != 0;
            WriteIniBool(file, Section(), "Auto Load", on);
            m_Grid->SetAutoLoad(on);
            return 1;
        }
        if (child == m_LoadNow) {
            m_Grid->LoadAll();
            return 1;
        }
        if (child == m_ActionButton || child == m_Grid) {
            OpenSelected();
            return 1;
        }
    }
    return CJFrameWindow::OnChildNotify(child, code);
}

// Lays out only once the constructor has set m_LayoutReady.
void CImageBrowserFrameWindow::SetRect(const CIntRect& rect) {
    CJFrameWindow::SetRect(rect);
    if (m_LayoutReady)
        LayOut();
}

void CImageBrowserFrameWindow::LayOut() {
    const int border = Border(this);
    const int gap = Gap(this);
    const int clientWidth = GetClientWidth();
    const int bottom = GetClientHeight() - border;
    const int captionRow = m_CaptionLine != nullptr ? m_CaptionLine->GetHeight() + gap : 0;
    const int toggleHeight = m_PopupToggle->GetHeight();
    // The std::max keeps the upper bound at or above 20 when the frame is narrower than 40, since
    // std::clamp needs its low bound not above its high bound. For example, width 300 with the bar
    // at 5 gives 20.
    int splitX =
        std::clamp(m_SplitBar->GetX(), kSplitBarMargin, std::max(kSplitBarMargin, GetWidth() - kSplitBarMargin));
    m_SplitBar->SetLimits(kSplitBarMargin, GetWidth() - kSplitBarMargin);
    int gridTop = m_AreaTop;
    int gridLeft = 0;
    if (!m_PopupTree) {
        // For example, a split at 130 with area left 8 and gap 4 gives a 118-pixel column, never
        // under 10.
        const int columnWidth = std::max(10, splitX - m_AreaLeft - gap);
        int top = m_AreaTop;
        if (m_ListChooser != nullptr) {
            m_ListChooser->SetPositionAndSize(m_AreaLeft, m_AreaTop, columnWidth, m_ListChooser->GetHeight());
            top = m_ListChooser->GetRect().bottom + gap;
        }
        m_FolderList->SetPositionAndSize(m_AreaLeft, top, columnWidth, std::max(10, bottom - top));
        // The toggle over the split bar, both 8 pixels wide, or as wide as the arrow where the font draws it wider.
        int barWidth = 8;
        if (CFont* font = m_PopupToggle->GetFont())
            barWidth = std::max(barWidth, font->GetTextWidth(m_PopupToggle->GetText()));
        m_PopupToggle->SetPositionAndSize(splitX, m_AreaTop, barWidth, toggleHeight);
        m_SplitBar->Show(true, false);
        m_SplitBar->SetPositionAndSize(splitX, m_AreaTop + toggleHeight, barWidth,
                                       std::max(8, bottom - m_AreaTop - toggleHeight));
        gridLeft = splitX + barWidth + gap;
    } else {
        // In the pop-up layout the chooser keeps its width and the folder list becomes one row, as
        // tall as the toggle, beside it. The toggle is a square after the list, the split bar is
        // hidden, and the grid spans the full width below the row.
        int left = m_AreaLeft;
        if (m_ListChooser != nullptr) {
            m_ListChooser->SetPositionAndSize(m_AreaLeft, m_AreaTop, m_ListChooser->GetWidth(),
                                              m_ListChooser->GetHeight());
            left = m_ListChooser->GetRect().right + gap;
        }
        m_FolderList->SetPositionAndSize(left, m_AreaTop, m_FolderList->GetWidth(), toggleHeight);
        m_PopupToggle->SetPositionAndSize(m_FolderList->GetRect().right + gap, m_AreaTop, toggleHeight, toggleHeight);
        m_SplitBar->Show(false, false);
        gridTop = m_AreaTop + toggleHeight + gap;
        gridLeft = m_AreaLeft;
    }
    // The grid reaches the right border and the bottom, less the caption row, and is at least 10
    // pixels in each direction.
    m_Grid->SetPositionAndSize(gridLeft, gridTop, std::max(10, clientWidth - border - gridLeft),
                               std::max(10, bottom - gridTop - captionRow));
    if (m_CaptionLine != nullptr) {
        // The action button is right-aligned, and the caption line fills from the grid's left edge
        // up to the button.
        const int top = m_Grid->GetRect().bottom + gap;
        const int buttonLeft = clientWidth - border - m_ActionButton->GetWidth();
        m_ActionButton->MoveTo(buttonLeft, top);
        m_CaptionLine->SetPositionAndSize(gridLeft, top, std::max(10, buttonLeft - gap - gridLeft),
                                          m_CaptionLine->GetHeight());
    }
    // Load Now, then Auto Load, are placed right to left before the transparency button, taking
    // its top and height. They are not moved when there is no such button.
    if (CJWindow* transparency = GetTransparencyButton()) {
        const CIntRect& anchor = transparency->GetRect();
        m_LoadNow->SetPositionAndSize(anchor.left - gap - m_LoadNow->GetWidth(), anchor.top, m_LoadNow->GetWidth(),
                                      anchor.Height());
        m_AutoLoad->SetPositionAndSize(m_LoadNow->GetX() - gap - m_AutoLoad->GetWidth(), anchor.top,
                                       m_AutoLoad->GetWidth(), anchor.Height());
    }
}

// Mode 1 over the frame list, with no action button and no completion command.
CImageBrowserFrameWindow* OpenImageBrowser(CJWindow* parent) {
    auto* browser =
        new CImageBrowserFrameWindow(parent, CJString("Image Browser"), 1, nullptr, nullptr, &GetFrameList());
    parent->AddChildOnTop(browser, kPlaceNone);
    return browser;
}
