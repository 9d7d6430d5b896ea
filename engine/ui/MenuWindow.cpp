// Menu windows: the keys of game menus and the back stack of the menus they replaced; the picture window.
#include "engine/ui/MenuWindow.h"

#include "engine/blit/BlitTrans.h"
#include "engine/frames/Frame.h"
#include "engine/ui/JButton.h"
#include "engine/ui/ScreenWindow.h"

CMenuWindow::CMenuWindow(CJWindow* parent) : CJFrameWindow(parent) {
    InitMenu();
}

CMenuWindow::CMenuWindow(CJWindow* parent, const char* title) : CJFrameWindow(parent, CJString(title)) {
    InitMenu();
}

CMenuWindow::CMenuWindow(CJWindow* parent, const CJString& title) : CJFrameWindow(parent, title) {
    InitMenu();
}

// Menus are not movable, start with no back-stack entry, and have no default or cancel button.
void CMenuWindow::InitMenu() {
    m_Movable = false;
    m_PreviousMenu = nullptr;
    m_DefaultButton = nullptr;
    m_CancelButton = nullptr;
}

// The remembered menu is re-added on top of this menu's parent at its saved rect and shown again.
// When there is no parent, it is deleted instead.
CMenuWindow::~CMenuWindow() {
    CMenuWindow* previous = m_PreviousMenu;
    m_PreviousMenu = nullptr;
    if (!previous)
        return;
    if (CJWindow* parent = GetParent()) {
        parent->AddChildOnTop(previous, kPlaceNone);
        previous->SetRect(m_PreviousMenuRect);
        previous->Show(true, false);
    } else {
        delete previous;
    }
}

bool CMenuWindow::KeyPressed(int key) {
    // The frame window's own handling wins; menu keys only apply to keys it rejects.
    if (CJFrameWindow::KeyPressed(key))
        return true;
    switch (key) {
    case kKeyUp:
    case kKeyLeft:
    case kKeyDown:
    case kKeyRight: {
        CJWindow* front = GetFrontChild();
        const bool back = key == kKeyUp || key == kKeyLeft;
        // Up and Left go to the previous tab stop and Down and Right to the next, starting from
        // the front child. The key is rejected when there is no front child or no next stop.
        CJWindow* next = front ? (back ? front->GetPrevTabStop() : front->GetNextTabStop()) : nullptr;
        if (!next)
            return false;
        SetFocusVisible(true);
        ActivateChild(next);
        return true;
    }
    case kKeyEnter: {
        CJWindow* front = GetFrontChild();
        if (!front)
            return false;
        // Enter first asks the front child; only when that child declines does the default button
        // act, and Enter then counts as handled.
        if (front->OnHotKey())
            return true;
        if (!m_DefaultButton)
            return false;
        m_DefaultButton->OnHotKey();
        return true;
    }
    case kKeyDefaultButton:
        return m_DefaultButton && m_DefaultButton->OnHotKey();
    case kKeyEscape:
        return m_CancelButton && m_CancelButton->OnHotKey();
    default:
        return false;
    }
}

void CMenuWindow::SetPreviousMenu(CMenuWindow* menu) {
    // An earlier remembered menu is deleted, but passing the same menu again keeps it. The rect is
    // saved before hiding, and the destructor later puts the menu back there.
    if (m_PreviousMenu && m_PreviousMenu != menu)
        delete m_PreviousMenu;
    m_PreviousMenu = menu;
    if (!menu)
        return;
    m_PreviousMenuRect = menu->GetRect();
    menu->Show(false, false);
}

void CMenuWindow::SwitchToMenu(CMenuWindow* menu, bool centre) {
    if (!menu)
        return;
    // The new menu inherits this menu's modality before it takes this menu's place among the
    // parent's children.
    menu->SetModal(IsModal());
    CJWindow* parent = GetParent();
    if (parent) {
        parent->RemoveChild(this);
        parent->AddChildOnTop(menu, centre ? kPlaceCentered : kPlaceNone);
    }
    // Called after removal from the parent, so this menu is hidden and remembered by the new one.
    menu->SetPreviousMenu(this);
}

void CMenuWindow::ReplaceWithMenu(CMenuWindow* menu, bool centre) {
    if (!menu)
        return;
    // The incoming menu drops its own back stack first, then inherits this menu's remembered menu
    // and rect.
    menu->SetPreviousMenu(nullptr);
    menu->m_PreviousMenu = m_PreviousMenu;
    menu->m_PreviousMenuRect = m_PreviousMenuRect;
    // Clearing the pointer before Close keeps this menu's destructor from restoring the menu just
    // handed over.
    m_PreviousMenu = nullptr;
    // The parent is taken before Close so the new menu can still be added to it.
    CJWindow* parent = GetParent();
    Close();
    if (parent)
        parent->AddChildOnTop(menu, centre ? kPlaceCentered : kPlaceNone);
}

void CMenuWindow::CloseSubWindows() {
    CMenuWindow* previous = m_PreviousMenu;
    m_PreviousMenu = nullptr;
    if (!previous)
        return;
    // The chain is emptied from the deepest menu upward, and each pointer is cleared before
    // deleting so destructors restore nothing.
    previous->CloseSubWindows();
    delete previous;
}

CJPictureWindow::CJPictureWindow(CJWindow* parent, CFrame* picture, int x, int y)
    : CMenuWindow(parent, "CJPictureWindow"), m_Picture(picture), m_PictureX(x), m_PictureY(y) {
    if (picture)
        SetSize(picture->GetWidth(), picture->GetHeight());
    // With a picture given, the window is sized to it and then gets a bevel width of 2.
    SetBevelWidth(2);
}

void CJPictureWindow::Draw(CFrameInterface* frame) {
    // The picture is blitted first, so the base window's drawing lands on top of it.
    if (m_Picture)
        frame->BlitAt(m_Picture, m_PictureX, m_PictureY, GetBlitTrans());
    CJWindow::Draw(frame);
}

// Always returns false, reporting the drag as not handled.
bool CJPictureWindow::OnMouseDrag(const CIntPoint&, const CIntPoint&, uint32_t, CSequence**) {
    return false;
}
