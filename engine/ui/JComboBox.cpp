// The combo box, its pop-up list and the pop-up menu: building the field and the arrow button, opening the list on the
// root window below (or above) the combo, following the choice while it moves, and confirming or cancelling it.
#include "engine/ui/JComboBox.h"

#include "engine/blit/BlitNormalWrapAny.h"
#include "engine/frames/Frame.h"
#include "engine/shapes/Font.h"
#include "engine/ui/JButton.h"

#include <algorithm>

namespace {

constexpr int kKeyTab = 9;
constexpr int kKeyUp = 6;
constexpr int kKeyDown = 10;
constexpr int kKeyEnter = 13;
constexpr int kKeyF4 = 20;
constexpr int kKeyEscape = 27;

// The most rows an open list shows at once.
constexpr int kMaximumPopUpRows = 20;
// Extra rows a folder tree's list gets so that opening folders does not need scrolling at once.
constexpr int kFolderExtraRows = 30;
constexpr int kSmallTreeItems = 15;
// The pop-up's width limit in units: as wide as its widest row.
constexpr int kUnlimitedWidthUnits = 999999;

} // namespace

// ---- the combo box ----

CJComboBox::CJComboBox(CJWindow* parent, CVirtualTree* tree, int widthUnits, CListFilter* filter) : CJWindow(parent) {
    Construct(widthUnits);
    auto* field =
        new CJListBox(this, tree, filter, (m_MaximumWidth - m_DropButton->GetWidth()) / std::max(1, GetUnit()), 1);
    m_Field = field;
    Construct(-1);
}

CJComboBox::CJComboBox(CJWindow* parent, CVirtualArray* list, int widthUnits, CListFilter* filter) : CJWindow(parent) {
    Construct(widthUnits);
    auto* field =
        new CJListBox(this, list, filter, (m_MaximumWidth - m_DropButton->GetWidth()) / std::max(1, GetUnit()), 1);
    m_Field = field;
    Construct(-1);
}

// Runs in two halves around the making of the field: first the limits and the button (widthUnits >= 0), then the
// layout once the field exists (widthUnits -1). The layout of SetRect waits until both are placed.
void CJComboBox::Construct(int widthUnits) {
    if (widthUnits >= 0) {
        m_MaximumWidth = widthUnits * GetUnit();
        SetMargin(0);
        SetTabStop(true);
        SetOutlined(true);
        m_DropButton = CreateDropButton(this);
        m_DropButton->SetTabStop(false);
        m_DropButton->SetOutlined(false);
        return;
    }
    CJListBox* field = m_Field;
    CJButton* button = m_DropButton;
    if (field == nullptr || button == nullptr)
        return;
    // SetRect lays field and button out only when both are known; they are placed by hand first.
    m_Field = nullptr;
    m_DropButton = nullptr;
    field->SetTabStop(false);
    field->SetOutlined(false);
    field->SetFieldMode(true);
    field->SetFlatMode(true);
    AddChild(field, kPlaceTopLeft, nullptr, 0, 0);
    AddChild(button, kPlaceRightOfRef, field, -1, 0);
    field->FitWidth();
    button->Place(kPlaceRightOfRef, field, -1, 0);
    // Growing only widened the combo; it ends at the button.
    SetSize(button->GetRect().right, std::max(field->GetHeight(), button->GetRect().bottom));
    m_Field = field;
    m_DropButton = button;
    ActivateChild(field);
}

CJComboBox::~CJComboBox() {
    if (m_PopUp) {
        CJPopUpListBox* popUp = m_PopUp;
        m_PopUp = nullptr;
        popUp->DetachOwner();
        popUp->Destroy();
    }
}

CJButton* CJComboBox::CreateDropButton(CJWindow* parent) {
    static const char16_t kDownTriangle[] = {0x25BC, 0};
    return new CJButton(parent, CJString(kDownTriangle));
}

int CJComboBox::GetSelectedData() {
    return m_Field ? m_Field->GetSelectedData() : -1;
}

CJString CJComboBox::GetSelectedText() {
    return m_Field ? m_Field->GetSelectedText() : CJString();
}

void CJComboBox::SetList(CVirtualArray* list, CListFilter* filter) {
    m_Field->SetList(list, filter);
    if (m_PopUp)
        m_PopUp->SetList(list, filter);
}

void CJComboBox::SelectByData(int node, bool silent) {
    m_Field->SelectByData(node, silent);
}

void CJComboBox::Refresh() {
    m_Field->Refresh();
}

void CJComboBox::FitWidthToText(const CJString& text) {
    CFont* font = m_Field->GetFont();
    if (font == nullptr)
        return;
    // The field as its own fitting makes it for this text (the text, a unit each side, the frame), and the button
    // beside it sharing one edge.
    const int field = font->GetTextWidth(text) + m_Field->GetUnit() * 2 + 3;
    SetSize(field + m_DropButton->GetWidth() - 1, GetHeight());
}

void CJComboBox::SetSortMode(int mode) {
    m_Field->SetSortMode(mode);
    if (m_PopUp)
        m_PopUp->SetSortMode(mode);
}

CVirtualTree* CJComboBox::GetTree() const {
    return m_Field->GetTree();
}

void CJComboBox::SetText(const CJString& text) {
    if (m_Field)
        m_Field->SetText(text);
}

const char* CJComboBox::GetTextChars() const {
    return m_Field ? m_Field->GetTextChars() : CJWindow::GetTextChars();
}

const CJString& CJComboBox::GetText() const {
    return m_Field ? m_Field->GetText() : CJWindow::GetText();
}

void CJComboBox::SetRect(const CIntRect& rect) {
    CJWindow::SetRect(rect);
    if (!m_Field || !m_DropButton)
        return;
    const int buttonWidth = m_DropButton->GetWidth();
    m_DropButton->MoveTo(GetWidth() - buttonWidth, m_DropButton->GetY());
    const int fieldWidth = GetWidth() - buttonWidth + 1;
    if (fieldWidth > 4)
        m_Field->SetSize(fieldWidth, m_Field->GetRowHeight() + 2 * m_Field->GetCellMargin());
    m_DropButton->SetPositionAndSize(GetWidth() - buttonWidth, 0, buttonWidth, GetHeight());
}

void CJComboBox::ActivateChild(CJWindow* child) {
    CJWindow::ActivateChild(m_Field ? m_Field : child);
}

void CJComboBox::OpenPopUp() {
    if (m_PopUp || !m_Field)
        return;
    m_SavedData = m_Field->GetSelectedData();
    CJWindow* root = GetRootWindow();
    m_PopUp = new CJPopUpListBox(root, this, m_Field->GetTree(), m_Field->GetFilter(), m_Field->GetSortMode());
    m_PopUp->SelectByData(m_SavedData, true);
    m_PopUp->CenterSelection();
}

void CJComboBox::ClosePopUp() {
    CJPopUpListBox* popUp = m_PopUp;
    if (!popUp)
        return;
    m_PopUp = nullptr;
    popUp->DetachOwner();
    // The pop-up may be handling the event that closes it: it leaves input and drawing now and is deleted at its
    // next update.
    popUp->SetModal(false);
    popUp->Show(false, false);
    popUp->RequestClose();
}

void CJComboBox::ActivateInParent() {
    if (GetParent())
        GetParent()->ActivateChild(this);
}

void CJComboBox::ConfirmPopUp() {
    ClosePopUp();
    ActivateInParent();
    NotifyParent(kNotifyUsed);
}

void CJComboBox::CancelPopUp() {
    ClosePopUp();
    m_Field->SelectByData(m_SavedData, false);
    ActivateInParent();
}

void CJComboBox::DismissPopUp() {
    ClosePopUp();
}

void CJComboBox::PopUpDestroyed(CJPopUpListBox* popUp) {
    if (m_PopUp == popUp)
        m_PopUp = nullptr;
}

bool CJComboBox::MouseDown(int button, const CIntPoint& point) {
    if (m_OpenOnFieldClick && button == 0 && m_Field) {
        const CIntRect& clip = m_Field->GetVisibleClip();
        if (point.x >= clip.left && point.x < clip.right && point.y >= clip.top && point.y < clip.bottom) {
            OpenPopUp();
            return true;
        }
    }
    return CJWindow::MouseDown(button, point);
}

bool CJComboBox::MouseUp(int button, const CIntPoint& point) {
    const bool handled = CJWindow::MouseUp(button, point);
    if (m_DropButton && m_DropButton->TakeClicked())
        OpenPopUp();
    return handled;
}

bool CJComboBox::KeyPressed(int key) {
    if (m_PopUp) {
        if (key == kKeyEnter) {
            ClosePopUp();
            CJWindow::ActivateChild(m_Field);
            return true;
        }
        return CJWindow::KeyPressed(key);
    }
    switch (key) {
    case kKeyUp:
    case kKeyDown:
        OpenPopUp();
        if (m_PopUp)
            m_PopUp->KeyPressed(key);
        return true;
    case kKeyF4:
        OpenPopUp();
        return true;
    case kKeyEnter:
        if (m_NotifyOnEnter) {
            NotifyParent(kNotifyUsed);
            return true;
        }
        break;
    case kKeyTab:
        // Field and button are no tab stops: a Tab the field does not use (for its next type-ahead match) moves
        // the focus on in the combo's parent instead of stopping here.
        return m_Field && m_Field->IsActive() && m_Field->KeyPressed(key);
    default:
        break;
    }
    return CJWindow::KeyPressed(key);
}

int CJComboBox::OnChildNotify(CJWindow* child, int code) {
    if (code == kNotifyFirstDraw)
        return code;
    if (child && child == m_DropButton)
        return code; // the button's click opens the list in MouseUp
    if (child && child == m_PopUp) {
        if (code == kNotifyChanged)
            m_Field->SelectByData(m_PopUp->GetSelectedData(), false);
        return code;
    }
    if (child && child == m_Field)
        return NotifyParent(code);
    return CJWindow::OnChildNotify(child, code);
}

// ---- the pop-up menu ----

CJPopUpMenu::CJPopUpMenu(CJWindow* parent, CVirtualTree* tree, int widthUnits, CListFilter* filter)
    : CJComboBox(parent, tree, widthUnits, filter) {
    m_OpenOnFieldClick = true;
    m_Field->SetFieldMode(false);
}

CJPopUpMenu::CJPopUpMenu(CJWindow* parent, CVirtualArray* list, int widthUnits, CListFilter* filter)
    : CJComboBox(parent, list, widthUnits, filter) {
    m_OpenOnFieldClick = true;
    m_Field->SetFieldMode(false);
}

// ---- the pop-up list ----

CJPopUpListBox::CJPopUpListBox(CJWindow* parent, CJComboBox* owner, CVirtualTree* tree, CListFilter* filter,
                               int sortMode)
    : CJListBox(parent, tree, filter, kUnlimitedWidthUnits, sortMode), m_Owner(owner) {
    SetTransparent(false);
    SetModal(true);
    int rows = GetRowCount();
    if (HasFolders()) {
        CVirtualArray* array = tree ? tree->GetArray() : nullptr;
        if (!array || array->GetCount() >= kSmallTreeItems)
            rows += kFolderExtraRows;
    }
    SetVisibleRows(std::min(rows, kMaximumPopUpRows));
    // Never narrower than the combo it drops from.
    if (owner && GetWidth() < owner->GetWidth())
        SetWidth(owner->GetWidth());
    CJWindow* root = parent;
    if (owner && root) {
        const CIntRect& rootScreen = root->GetScreenRect();
        const CIntRect& ownerScreen = owner->GetScreenRect();
        const int x = ownerScreen.left - rootScreen.left;
        int y = ownerScreen.bottom - rootScreen.top;
        if (y + GetHeight() > root->GetHeight()) {
            y = ownerScreen.top - rootScreen.top - GetHeight();
            if (y < 0)
                y = root->GetHeight() - GetHeight();
        }
        MoveTo(x, y);
        root->AddChildOnTop(this, kPlaceNone, nullptr, kDefaultGap, kDefaultGap, kPlaceFlagNoGrow);
        root->ActivateChild(this);
    }
}

CJPopUpListBox::~CJPopUpListBox() {
    if (m_Owner)
        m_Owner->PopUpDestroyed(this);
}

void CJPopUpListBox::Draw(CFrameInterface* frame) {
    if (!IsTransparent()) {
        CIntRect all;
        all.Set(0, 0, GetWidth(), GetHeight());
        if (CFrame* texture = GetBackgroundTexture())
            frame->Blit(texture, all, all, GetTilingBlitType(texture));
        else
            frame->FillRect(all, GetBackgroundColor());
    }
    DrawContents(frame, true);
}

bool CJPopUpListBox::MouseDown(int button, const CIntPoint& point) {
    const CIntRect& screen = GetScreenRect();
    const bool inside =
        point.x >= screen.left && point.x < screen.right && point.y >= screen.top && point.y < screen.bottom;
    if (!inside) {
        if (m_Owner)
            m_Owner->CancelPopUp();
        return true;
    }
    return CJListBox::MouseDown(button, point);
}

bool CJPopUpListBox::MouseUp(int button, const CIntPoint& point) {
    const bool held = button == 0 && (GetCaptureMask() & 1);
    const bool handled = CJListBox::MouseUp(button, point);
    if (!held)
        return handled;
    const CIntRect& screen = GetScreenRect();
    const CIntPoint local{point.x - screen.left, point.y - screen.top};
    if (local.x < 0 || local.x >= GetWidth() || local.y < 0 || local.y >= GetHeight())
        return handled;
    const int row = RowAt(local);
    if (row < 0 || row != GetSelectedRow())
        return handled;
    if (GetRow(row).m_HasChildren) {
        if (GetRow(row).m_Expanded)
            Collapse(row);
        else
            Expand(row);
    } else if (m_Owner) {
        m_Owner->ConfirmPopUp();
    }
    return true;
}

bool CJPopUpListBox::KeyPressed(int key) {
    if ((key == kKeyEnter || key == kKeyF4) && GetSelectedRow() >= 0) {
        if (m_Owner)
            m_Owner->ConfirmPopUp();
        return true;
    }
    if (key == kKeyEscape) {
        if (m_Owner)
            m_Owner->CancelPopUp();
        return true;
    }
    return CJListBox::KeyPressed(key);
}

void CJPopUpListBox::SetActive(bool active) {
    CJListBox::SetActive(active);
    if (!active && !m_Expanding && m_Owner)
        m_Owner->DismissPopUp();
}

int CJPopUpListBox::NotifyParent(int code) {
    return m_Owner ? m_Owner->OnChildNotify(this, code) : code;
}

void CJPopUpListBox::Expand(int row) {
    m_Expanding = true;
    CJListBox::Expand(row);
    MeasureRows();
    FitWidth();
    if (m_Owner && GetWidth() < m_Owner->GetWidth())
        SetWidth(m_Owner->GetWidth());
    if (CJWindow* root = GetParent()) {
        const int overflow = GetScreenRect().right - root->GetScreenRect().right;
        if (overflow > 0)
            MoveTo(std::max(0, GetX() - overflow), GetY());
    }
    m_Expanding = false;
}
