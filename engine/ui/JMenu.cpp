// Menus: choosing, opening and closing entries, the positions at which pull-downs open, keys and drawing.
#include "engine/ui/JMenu.h"

#include "engine/blit/BlitNormalWrapAny.h"
#include "engine/frames/Frame.h"
#include "engine/object/Command.h"
#include "engine/shapes/Font.h"
#include "engine/ui/ScreenWindow.h"
#include "engine/ui/SkinTheme.h"

#include <algorithm>
#include <vector>

namespace {

bool Holds(const CIntRect& rect, const CIntPoint& point) {
    return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

// Adds the pull-down on top of the window, at (x, y) in pixels, kept inside it.
void OpenAt(CJWindow* parent, CJPullDownMenu* menu, int x, int y) {
    parent->AddChildOnTop(menu, kPlaceAt, nullptr, x, y, kPlaceFlagPixels | kPlaceFlagClamp);
}

} // namespace

// ---- entries ----

CJMenuItem::CJMenuItem(CJWindow* menu, const CJString& title) : CJWindow(menu) {
    m_HoverWhenDisabled = true;
    if (!title.IsEmpty())
        SetText(title);
}

CJMenuItem::~CJMenuItem() {
    // A command that closed this entry's window is still running: Invoke deletes it once it has returned.
    if (m_DeletedDuringInvoke)
        *m_DeletedDuringInvoke = true;
    else
        delete m_Command;
    m_Command = nullptr;
    delete m_StoredSubMenu;
    m_StoredSubMenu = nullptr;
    if (m_OpenSubMenu && m_OpenSubMenu->m_OwnerEntry == this) {
        CJPullDownMenu* open = m_OpenSubMenu;
        open->m_OwnerEntry = nullptr;
        m_OpenSubMenu = nullptr;
        delete open;
    }
    m_OpenSubMenu = nullptr;
}

CJMenu* CJMenuItem::GetMenu() const {
    return static_cast<CJMenu*>(GetParent());
}

void CJMenuItem::CloseMenu() {
    if (CJMenu* menu = GetMenu())
        menu->CloseChain();
}

void CJMenuItem::Invoke() {
    CJMenu* menu = GetMenu();
    if (m_StoredSubMenu) {
        CJPullDownMenu* subMenu = m_StoredSubMenu;
        m_StoredSubMenu = nullptr;
        m_OpenSubMenu = subMenu;
        subMenu->m_OwnerEntry = this;
        subMenu->Show(true, false);
        if (menu)
            menu->OpenSubMenu(this, subMenu);
        return;
    }
    if (menu)
        menu->Hide();
    if (CCommand* command = m_Command; command && command->CanExecute()) {
        bool deleted = false;
        m_DeletedDuringInvoke = &deleted;
        command->Execute();
        if (deleted) {
            delete command;
            return;
        }
        m_DeletedDuringInvoke = nullptr;
    }
    CloseMenu();
}

bool CJMenuItem::OnHotKey() {
    Invoke();
    return true;
}

void CJMenuItem::UpdateCommandState() {
    CJWindow::UpdateCommandState();
    if (m_Command && m_Command->HasCanExecuteQuery())
        SetEnabled(m_Command->CanExecute());
}

bool CJMenuItem::MouseMove(const CIntPoint& point, const CIntPoint&, CSequence**) {
    if (Holds(GetVisibleClip(), point) && IsTabStop()) {
        m_Hovered = true;
        // The pointer passing over a bar that does not have the focus only marks the entry under it: the focus
        // stays where it is until the bar is pressed.
        if (CJWindow* menu = GetParent(); menu && !menu->IsActive() && dynamic_cast<CJMenuBar*>(menu))
            menu->BringChildToFront(this);
        else if (menu)
            menu->ActivateChild(this);
        return true;
    }
    m_Hovered = false;
    return false;
}

bool CJMenuItem::MouseDown(int button, const CIntPoint& point) {
    if (CJWindow::MouseDown(button, point))
        return true;
    if ((button == 0 || button == 1) && m_StoredSubMenu && IsActive() && IsTabStop() && IsEnabled() &&
        Holds(GetVisibleClip(), point)) {
        Invoke();
        return true;
    }
    return false;
}

bool CJMenuItem::MouseUp(int button, const CIntPoint& point) {
    if (CJWindow::MouseUp(button, point))
        return true;
    if ((button == 0 || button == 1) && IsActive() && IsEnabled() && IsTabStop() && Holds(GetVisibleClip(), point)) {
        Invoke();
        return true;
    }
    return false;
}

bool CJMenuItem::HotKeyPressed(int key) {
    if (CJWindow::HotKeyPressed(key))
        return true;
    if (m_StoredSubMenu) {
        m_StoredSubMenu->UpdateCommandState();
        return m_StoredSubMenu->HotKeyPressed(key);
    }
    return false;
}

void CJMenuItem::Draw(CFrameInterface* frame) {
    CJWindow::Draw(frame);
    if (m_SubMenuArrow && GetFont()) {
        const CJString arrow(u"\u25BA");
        GetFont()->DrawText(frame, GetContentWidth() - GetBevelWidth(), GetBevelWidth(), arrow, kJustifyRight);
    }
}

CSeparatorMenuItem::CSeparatorMenuItem() : CJMenuItem(nullptr, CJString()) {
    m_TabStop = false;
    m_Enabled = false;
    SetSize(1, 4);
}

void CSeparatorMenuItem::Draw(CFrameInterface* frame) {
    CIntRect rect;
    rect.Set(0, 0, GetContentWidth(), GetContentHeight());
    DrawBevel(GetFont(), frame, rect, false, 15, false);
}

CJTextMenuItem::CJTextMenuItem(CJWindow* menu, const CJString& text, CCommand* command, int shortcutKey)
    : CJMenuItem(menu, CJString()) {
    m_TabStop = true;
    m_Command = command;
    SetText(text);
    if (shortcutKey) {
        SetShortcutKey(shortcutKey);
        // The key's name may have been added to the title: the entry is as wide as what it shows.
        FitToTitle();
    }
}

void CJTextMenuItem::SetSubMenu(CJPullDownMenu* menu, bool showArrow) {
    if (m_StoredSubMenu != menu)
        delete m_StoredSubMenu;
    if (m_OpenSubMenu == menu)
        m_OpenSubMenu = nullptr;
    m_StoredSubMenu = menu;
    m_SubMenuArrow = showArrow ? 1 : 0;
}

void CJTextMenuItem::SetText(const CJString& text) {
    CJWindow::SetText(text);
    FitToTitle();
}

void CJTextMenuItem::FitToTitle() {
    CFont* font = GetFont();
    if (!font)
        return;
    const int bevel = GetBevelWidth();
    SetSize(font->GetTextWidth(GetText()) + 2 * bevel, font->GetLineHeight() + 2 * bevel);
}

void CJTextMenuItem::Draw(CFrameInterface* frame) {
    // The entry under the pointer: the active one, or the marked one of a bar without the focus.
    if (m_Hovered && (IsActive() || (GetParent() && !GetParent()->IsActive()))) {
        CIntRect rect;
        rect.Set(0, 0, GetContentWidth(), GetContentHeight());
        const CPalette* table = frame->GetBitDepth() == 8 ? GetBevelShadeTable(false, false) : nullptr;
        if (table)
            frame->RemapRect(rect, *table);
        else
            frame->FillRect(rect, GetBevelShade(false, false));
    }
    DrawText(frame, GetBevelWidth(), GetBevelWidth(), 0);
    CJMenuItem::Draw(frame);
}

// ---- menus ----

CJMenu::CJMenu(CJWindow* parent) : CJSolidWindow(parent) {
    SetText(CJString("Menu"));
    m_BevelWidth = 0;
    m_HorizontalGap = 0;
    m_VerticalGap = 0;
    SetMargin(2);
}

CJMenu::~CJMenu() {
    if (m_OwnerEntry && m_OwnerEntry->m_OpenSubMenu == this)
        m_OwnerEntry->m_OpenSubMenu = nullptr;
    m_OwnerEntry = nullptr;
}

void CJMenu::OpenSubMenu(CJMenuItem* entry, CJPullDownMenu* menu) {
    CJWindow* root = GetRootWindow();
    const CIntRect& entryClip = entry->GetVisibleClip();
    int x = entryClip.right;
    int y = entryClip.top;
    if (root->GetWidth() - x < menu->GetWidth() && x - GetWidth() - menu->GetWidth() >= 0)
        x = x - GetWidth() - menu->GetWidth();
    if (root->GetHeight() - y < menu->GetHeight() && y + entry->GetHeight() - menu->GetHeight() >= 0)
        y = y + entry->GetHeight() - menu->GetHeight();
    OpenAt(GetParent() ? GetParent() : root, menu, x, y);
}

bool CJMenu::CloseChain() {
    if (!GetParent())
        return false;
    CJMenuItem* owner = m_OwnerEntry;
    if (!Close())
        return false;
    if (owner)
        owner->CloseMenu();
    return true;
}

bool CJMenu::Close() {
    CJMenuItem* owner = m_OwnerEntry;
    if (!owner)
        return CJSolidWindow::Close();
    if (owner->m_StoredSubMenu && owner->m_StoredSubMenu != this)
        delete owner->m_StoredSubMenu;
    if (owner->m_OpenSubMenu == this)
        owner->m_OpenSubMenu = nullptr;
    owner->m_StoredSubMenu = static_cast<CJPullDownMenu*>(this);
    m_OwnerEntry = nullptr;
    if (CJWindow* parent = GetParent())
        parent->RemoveChild(this);
    // A pull-down of a bar closed (Escape, a command, a press outside): the bar's use is over.
    if (auto* bar = dynamic_cast<CJMenuBar*>(owner->GetMenu()))
        bar->GiveBackFocus();
    return true;
}

bool CJMenu::KeyPressed(int key) {
    if (key == kKeyEnter && GetFrontChild()) {
        static_cast<CJMenuItem*>(GetFrontChild())->Invoke();
        return true;
    }
    return CJSolidWindow::KeyPressed(key);
}

void CJMenu::SetActive(bool active) {
    UpdateCommandState();
    CJSolidWindow::SetActive(active);
}

void CJMenu::Draw(CFrameInterface* frame) {
    CIntRect rect;
    rect.Set(0, 0, GetContentWidth(), GetContentHeight());
    if (!IsTransparent()) {
        if (CFrame* texture = GetBackgroundTexture()) {
            frame->Blit(texture, rect, rect, GetTilingBlitType(texture));
        } else if (CSkinTheme* theme = GetTheme()) {
            // Without a texture the theme's window colour, opaque: entries written over the level behind a menu
            // could not be read.
            CColor fill = theme->GetWindowFill(this);
            fill.m_Alpha = 255;
            frame->FillRect(rect, fill);
        }
    }
    DrawBevel(GetFont(), frame, rect, true, 15, false);
    CJSolidWindow::Draw(frame);
}

CJPullDownMenu::CJPullDownMenu(CJWindow* parent) : CJMenu(parent) {
    m_Modal = true;
    // A pull-down stands over whatever is below it, also when it opens from a see-through window.
    SetTransparent(false);
}

void CJPullDownMenu::AddItem(CJMenuItem* entry) {
    const bool first = !HasChildren();
    AddChild(entry, first ? kPlaceTopLeft : kPlaceBelowPrev, nullptr, kDefaultGap, kDefaultGap, 0);
    if (CJWindow* front = GetFrontChild())
        front->EqualizeWidths(GetBackChild(), 0);
}

void CJPullDownMenu::AddSeparator() {
    CJWindow* last = GetBackChild();
    if (!last || static_cast<CJMenuItem*>(last)->IsSeparator())
        return;
    AddItem(new CSeparatorMenuItem());
}

void CJPullDownMenu::Hide() {
    Show(false, true);
}

void CJMenu::StepThroughEntries(bool backwards) {
    CJWindow* front = GetFrontChild();
    CJWindow* next = front ? (backwards ? front->GetPrevTabStop() : front->GetNextTabStop()) : nullptr;
    if (next) {
        SetFocusVisible(true);
        ActivateChild(next);
    }
}

void CJMenu::InvokeFrontEntry() {
    if (CJWindow* front = GetFrontChild())
        static_cast<CJMenuItem*>(front)->Invoke();
}

bool CJPullDownMenu::MouseDown(int button, const CIntPoint& point) {
    if (CJMenu::MouseDown(button, point))
        return true;
    if (!Holds(GetScreenRect(), point))
        CloseChain();
    return true;
}

bool CJPullDownMenu::KeyPressed(int key) {
    switch (key) {
    case kKeyUp:
    case kKeyDown:
        StepThroughEntries(key == kKeyUp);
        return true;
    case kKeyEnter:
        InvokeFrontEntry();
        return true;
    case kKeyEscape:
        Close();
        return true;
    default:
        return CJMenu::KeyPressed(key);
    }
}

CJMenuBar::CJMenuBar(CJWindow* parent) : CJMenu(parent) {}

void CJMenuBar::AddItem(CJMenuItem* entry) {
    const bool first = !HasChildren();
    AddChild(entry, first ? kPlaceTopLeft : kPlaceRightOfPrev, nullptr, kDefaultGap, kDefaultGap, 0);
}

void CJMenuBar::OpenSubMenu(CJMenuItem* entry, CJPullDownMenu* menu) {
    CJWindow* root = GetRootWindow();
    const CIntRect& entryClip = entry->GetVisibleClip();
    int y = entryClip.bottom;
    if (root->GetHeight() < y + menu->GetHeight())
        y = entryClip.top - menu->GetHeight();
    // A bar near the right edge (the level editor's palette) opens its wide pull-downs leftwards, inside the screen.
    int x = entryClip.left;
    if (x + menu->GetWidth() > root->GetWidth())
        x = std::max(0, root->GetWidth() - menu->GetWidth());
    OpenAt(root, menu, x, y);
}

bool CJMenuBar::MouseDown(int button, const CIntPoint& point) {
    CJMenu::MouseDown(button, point);
    return true;
}

bool CJMenuBar::MouseMove(const CIntPoint& point, const CIntPoint& delta, CSequence** cursor) {
    // While the pointer is over the bar without the focus, what has the focus is remembered: a press on the bar
    // takes it.
    if (!IsActive() && Holds(GetVisibleClip(), point)) {
        const CJWindow* focus = GetRootWindow();
        while (focus->GetFrontChild() && focus->GetFrontChild()->IsActive())
            focus = focus->GetFrontChild();
        m_FocusBefore = focus;
    }
    return CJMenu::MouseMove(point, delta, cursor);
}

bool CJMenuBar::CloseChain() {
    GiveBackFocus();
    return false;
}

void CJMenuBar::GiveBackFocus() {
    const CJWindow* before = m_FocusBefore;
    m_FocusBefore = nullptr;
    if (before == nullptr || HoldsInSubtree(before))
        return;
    // The nearest window that holds both the bar and the window that had the focus.
    CJWindow* common = GetParent();
    while (common != nullptr && !common->HoldsInSubtree(before))
        common = common->GetParent();
    if (common == nullptr)
        return;
    // Only while the bar still has the focus there: a window that a command opened and focused keeps it.
    for (CJWindow* w = this; w != common; w = w->GetParent())
        if (w->GetParent()->GetFrontChild() != w)
            return;
    // Found in the tree, the window is alive: its chain below the common window comes to the front again, from the
    // top down.
    std::vector<CJWindow*> chain;
    for (auto* w = const_cast<CJWindow*>(before); w != common; w = w->GetParent())
        chain.push_back(w);
    for (auto w = chain.rbegin(); w != chain.rend(); ++w)
        (*w)->GetParent()->BringChildToFront(*w);
}

bool CJMenuBar::KeyPressed(int key) {
    switch (key) {
    case kKeyLeft:
    case kKeyRight:
        StepThroughEntries(key == kKeyLeft);
        return true;
    case kKeyEnter:
        InvokeFrontEntry();
        return true;
    default:
        return CJMenu::KeyPressed(key);
    }
}
