// The window tree itself: construction and destruction, sibling links and activation, the three coordinate spaces,
// placement codes and growing parents, drawing children in two layers, visibility, the close protocol and the
// toolkit-wide state. Input routing, scrolling, saved placement and text live in the files beside this one.
#include "engine/ui/JWindow.h"

#include "engine/blit/BlitNormalWrapAny.h"
#include "engine/files/Settings.h"
#include "engine/frames/Frame.h"
#include "engine/frames/FrameList.h"
#include "engine/frames/ProxyFrame.h"
#include "engine/frames/Sequence.h"
#include "engine/frames/SequenceList.h"
#include "engine/shapes/Font.h"
#include "engine/ui/ScreenWindow.h"
#include "engine/ui/SkinTheme.h"

#include <algorithm>

namespace {

// Toolkit-wide settings shared by every window. The value 255 for the bevel width means it has not
// yet been derived from a font.
struct CToolkitState {
    CFont* m_DefaultFont = nullptr;
    CSkinTheme* m_DefaultTheme = nullptr;
    CFrameList* m_IconList = nullptr;
    CFrameList* m_TextureList = nullptr;
    CFrame* m_WindowTexture = nullptr;
    CFrame* m_WindowTitleTile = nullptr;
    CFrame* m_InactiveWindowTexture = nullptr;
    CFrame* m_InactiveWindowTitleTile = nullptr;
    bool m_TexturesLookedUp = false;
    int m_DefaultBevelWidth = 255;
    CSequence* m_Cursors[kStandardCursorCount] = {};
    bool m_FocusVisible = false;
    CJString m_PlacementFile;
    // Light strong, light soft, dark strong, dark soft.
    CColor m_BevelShades[4] = {CColor(255, 255, 255, 48), CColor(255, 255, 255, 24), CColor(0, 0, 0, 160),
                               CColor(0, 0, 0, 128)};
};

// Built on its first call. ResetToolkitState assigns a fresh copy.
CToolkitState& State() {
    static CToolkitState state;
    return state;
}

// Returns null when no texture list is set or the name is not in it.
CFrame* LookUpTexture(const char* name) {
    CFrameList* list = State().m_TextureList;
    if (!list)
        return nullptr;
    const int index = list->Find(name);
    return index >= 0 ? list->GetAt(index) : nullptr;
}

// The flag is set first, so the lookup runs once per SetImageLists. Inactive textures fall back to
// the active ones when the list has no inactive versions.
void LookUpWindowTextures() {
    CToolkitState& state = State();
    state.m_TexturesLookedUp = true;
    state.m_WindowTexture = LookUpTexture("Window Texture");
    state.m_WindowTitleTile = LookUpTexture("Window Title Tile");
    state.m_InactiveWindowTexture = LookUpTexture("Inactive Window Texture");
    state.m_InactiveWindowTitleTile = LookUpTexture("Inactive Window Title Tile");
    if (!state.m_InactiveWindowTexture)
        state.m_InactiveWindowTexture = state.m_WindowTexture;
    if (!state.m_InactiveWindowTitleTile)
        state.m_InactiveWindowTitleTile = state.m_WindowTitleTile;
}

// A unit is a fifth of the line height, rounded down: a 14-pixel line gives 2. With no font it is
// 1. Margins, gaps and bevels are counted in these units.
int FontUnit(CFont* font) {
    return font ? font->GetLineHeight() / 5 : 1;
}

} // namespace

// Lives for the whole program. MessageBoxFor reads its m_CreateMessageBox factory.
CJWindowScreenHooks& GetJWindowScreenHooks() {
    static CJWindowScreenHooks hooks;
    return hooks;
}

// ---- construction and destruction ----

CJWindow::CJWindow(CJWindow* parent) {
    Initialize(parent, nullptr);
}

CJWindow::CJWindow(CJWindow* parent, const CJString& title) {
    // The title is set last either way; as a CJString it keeps wide characters.
    Initialize(parent, nullptr);
    if (!title.IsEmpty())
        SetText(title);
}

CJWindow::CJWindow(CJWindow* parent, const char* title) {
    Initialize(parent, title);
}

// The theme comes from the parent, or else the default theme, which is set to the classic theme
// when still unset. The colours are set before ApplyTo so the theme can change them. A margin or
// gap still at its sentinel (255 or -1) after ApplyTo is then taken from the font unit.
void CJWindow::Initialize(CJWindow* parent, const char* title) {
    CToolkitState& state = State();
    ClearHotKey();
    m_CloseRequested = false;
    m_Font = state.m_DefaultFont;
    m_Theme = nullptr;
    if (parent)
        SetTheme(parent->GetTheme());
    if (!m_Theme) {
        if (!state.m_DefaultTheme)
            state.m_DefaultTheme = GetClassicTheme();
        SetTheme(state.m_DefaultTheme);
    }
    m_Margin = 255;
    m_HorizontalGap = -1;
    m_VerticalGap = -1;
    SetBackgroundColorRGB(186, 186, 186);
    SetTextColorRGB(0, 0, 0);
    SetFocusColorRGB(96, 86, 79);
    SetSelectionColorRGB(101, 91, 85);
    SetOutlineColorRGB(0, 0, 0);
    SetHighlightColor(CColor(63, 154, 255, 255));
    if (m_Theme)
        m_Theme->ApplyTo(this, parent);

    // These fields are set after ApplyTo, so they always start with these values whatever the
    // theme did.
    m_Title.Clear();
    m_PlacementSection = nullptr;
    m_SaveSize = false;
    m_Rect = CIntRect();
    m_ScreenRect = CIntRect();
    m_VisibleClip = CIntRect();
    m_ClientClip = CIntRect();
    m_ContentWidth = 0;
    m_ContentHeight = 0;
    m_PlacementFlags = 0;
    m_ScrollInfo = nullptr;
    m_Parent = m_FrontChild = m_BackChild = m_NextSibling = m_PrevSibling = nullptr;
    m_Opacity = 1.0f;
    m_AmpersandHotKeys = true;
    m_Active = false;
    m_Visible = true;
    m_Enabled = true;
    m_TabStop = m_HoverWithChildren = m_HotKeyGoesToSelf = m_HoverWhenDisabled = false;
    m_Outlined = m_Modal = m_DrawnOnce = false;
    m_DrawLayer = 0;
    m_CaptureMask = 0;
    m_PressPoint = CIntPoint();
    m_DragDistance = 0;
    // Transparency is copied from the parent only at construction. SetTransparentTree changes it
    // for a subtree later.
    m_Transparent = parent ? parent->m_Transparent : false;

    const int unit = FontUnit(m_Font);
    if (m_Margin == 255)
        m_Margin = static_cast<uint8_t>(unit * 4);
    if (m_HorizontalGap == -1)
        m_HorizontalGap = unit * 4;
    if (m_VerticalGap == -1)
        m_VerticalGap = unit * 4;
    // The first window built sets the shared default bevel width at two units, and every later
    // window copies it.
    if (state.m_DefaultBevelWidth == 255)
        state.m_DefaultBevelWidth = unit * 2;
    m_BevelWidth = static_cast<uint8_t>(state.m_DefaultBevelWidth);
    // Window textures are looked up once until SetImageLists clears the flag.
    if (!state.m_TexturesLookedUp)
        LookUpWindowTextures();
    // A plain char title is set last, after every default is in place.
    if (title && *title)
        SetText(CJString(title));
}

CJWindow::~CJWindow() {
    // The placement is saved first, while the geometry is still intact.
    if (m_PlacementSection)
        SavePlacement(m_PlacementSection, m_SaveSize);
    // The loop moves on because each child's destructor unlinks that child from this window
    // through RemoveChild.
    while (m_FrontChild)
        delete m_FrontChild;
    if (m_Parent)
        m_Parent->RemoveChild(this);
    // The bars were children and are gone already.
    delete m_ScrollInfo;
    m_ScrollInfo = nullptr;
    // Mouse-button repeats may still name this window.
    ForgetWindowInScreenWindows(this);
}

// ---- the first slots ----

void CJWindow::SetTheme(CSkinTheme* theme) {
    m_Theme = theme;
}

CSkinTheme* CJWindow::GetTheme() const {
    return m_Theme;
}

// The next sibling is read before each update because a child may close and delete itself inside
// Update. A pending close request is handled last, after the children. This window may then be
// deleted, so callers must not touch it afterwards.
void CJWindow::Update(float seconds) {
    for (CJWindow* child = m_FrontChild; child;) {
        CJWindow* next = child->m_NextSibling;
        child->Update(seconds);
        child = next;
    }
    if (IsScrollingEnabled())
        UpdateScrollBars();
    if (m_CloseRequested)
        Close();
}

int CJWindow::ReservedSlot4() {
    return 0;
}

// Layer 0 draws first and layer 1 after it, so layer-1 children are always on top. When both
// scroll bars exist, the square between them is filled. It is offset by the scroll position
// because the frame is in content space.
void CJWindow::Draw(CFrameInterface* frame) {
    DrawChildren(frame, 0);
    DrawChildren(frame, 1);
    CJWindowScrollInfo* info = m_ScrollInfo;
    if (info && info->m_VerticalBar && info->m_HorizontalBar) {
        CFrame* texture = GetBackgroundTexture();
        CIntRect corner;
        corner.Set(GetLeftInset() + GetClientWidth(), GetTopInset() + GetClientHeight(), GetWidth(), GetHeight());
        corner.Offset(info->m_ScrollX, info->m_ScrollY);
        if (texture && !corner.IsEmpty())
            frame->Blit(texture, corner, corner, GetTilingBlitType(texture));
        else if (!corner.IsEmpty())
            frame->FillRect(corner, m_BackgroundColor);
    }
}

void CJWindow::ReservedSlot6(CFrameInterface*) {}

bool CJWindow::IsGrayed() {
    return false;
}

void CJWindow::RequestClose() {
    m_CloseRequested = true;
}

// The base Close destroys the window at once and reports success.
bool CJWindow::Close() {
    Destroy();
    return true;
}

// Mouse capture is released before the window deletes itself.
void CJWindow::Destroy() {
    if (m_CaptureMask)
        ReleaseMouseCapture();
    delete this;
}

bool CJWindow::CloseChildren() {
    // Closes children from the back and stops at the first one that refuses. The loop depends on
    // each successful Close removing that child.
    while (m_BackChild) {
        if (!m_BackChild->Close())
            return false;
    }
    return true;
}

void CJWindow::DrawOutline(CFrameInterface* frame, const CColor& colour) {
    // Drawn one pixel outside the window's rect, in its parent's coordinates, on the frame the
    // parent passes in.
    frame->FrameRectCoords(m_Rect.left - 1, m_Rect.top - 1, m_Rect.right + 1, m_Rect.bottom + 1, colour);
}

// Passes the notice down through visible, enabled children from front to back. A modal child is
// the last one asked, so windows behind it never get the notice. Returns whether any child handled
// it.
bool CJWindow::NotifyChildren(int32_t a, int32_t b) {
    bool any = false;
    for (CJWindow* child = m_FrontChild; child;) {
        CJWindow* next = child->m_NextSibling;
        const bool modal = child->m_Modal;
        if (child->m_Visible && child->m_Enabled && child->NotifyChildren(a, b))
            any = true;
        if (modal)
            break;
        child = next;
    }
    return any;
}

bool CJWindow::OnHotKey() {
    return false;
}

// Deactivating cancels any mouse capture. Activation flows down only the chain of front children.
void CJWindow::SetActive(bool active) {
    m_Active = active;
    if (!active && m_CaptureMask) {
        OnMouseCancel(m_CaptureMask);
        m_CaptureMask = 0;
    }
    if (m_FrontChild)
        m_FrontChild->SetActive(active);
}

void CJWindow::OnShow(bool) {}

int CJWindow::OnChildNotify(CJWindow* child, int code) {
    // First-draw notices stop at the window being drawn. Other codes bubble up, and the root
    // returns the code unchanged.
    if (code == kNotifyFirstDraw)
        return code;
    if (m_Parent)
        return m_Parent->OnChildNotify(child, code);
    return code;
}

bool CJWindow::AcceptsMouseOver() {
    return true;
}

namespace {

// Asks visible children from front to back, stops at the first yes, and never asks past a modal
// child.
template <typename Ask> bool AskChildren(CJWindow* window, Ask ask) {
    for (CJWindow* child = window->GetFrontChild(); child;) {
        CJWindow* next = child->GetNextSibling();
        const bool modal = child->IsModal();
        if (child->IsVisible() && ask(child))
            return true;
        if (modal)
            break;
        child = next;
    }
    return false;
}

} // namespace

bool CJWindow::ClipboardCut(CClipboardQueryType query) {
    return AskChildren(this, [query](CJWindow* c) { return c->ClipboardCut(query); });
}

bool CJWindow::ClipboardCopy(CClipboardQueryType query) {
    return AskChildren(this, [query](CJWindow* c) { return c->ClipboardCopy(query); });
}

bool CJWindow::ClipboardPaste(CClipboardQueryType query) {
    return AskChildren(this, [query](CJWindow* c) { return c->ClipboardPaste(query); });
}

bool CJWindow::ClipboardDelete(CClipboardQueryType query) {
    return AskChildren(this, [query](CJWindow* c) { return c->ClipboardDelete(query); });
}

// Returns 0 when the visibility is unchanged and 1 otherwise. A shown window is activated. A
// hidden one passes activation to the sibling behind it; the back child has none to pass it to.
int CJWindow::Show(bool visible, bool activate) {
    if (m_Visible == visible)
        return 0;
    m_Visible = visible;
    OnShow(visible);
    if (activate) {
        if (visible) {
            if (m_Parent)
                m_Parent->ActivateChild(this);
        } else if (m_Parent && m_NextSibling) {
            m_Parent->ActivateChild(m_NextSibling);
        }
    }
    return 1;
}

bool CJWindow::IsVisible() const {
    return m_Visible;
}

bool CJWindow::IsShownOnScreen() const {
    // A window is on screen only when it and every ancestor are visible.
    return m_Visible && (!m_Parent || m_Parent->IsShownOnScreen());
}

void CJWindow::UpdateCommandState() {
    for (CJWindow* child = m_FrontChild; child;) {
        CJWindow* next = child->m_NextSibling;
        child->UpdateCommandState();
        child = next;
    }
}

bool CJWindow::IsFrameActive() const {
    // Frame activity is the root window's active flag.
    return m_Parent ? m_Parent->IsFrameActive() : m_Active;
}

// ---- tree ----

void CJWindow::LinkAtBack(CJWindow* child) {
    // The front child heads the list and the back child ends it; m_NextSibling points towards the
    // back.
    child->m_Parent = this;
    child->m_NextSibling = nullptr;
    child->m_PrevSibling = m_BackChild;
    if (m_BackChild)
        m_BackChild->m_NextSibling = child;
    else
        m_FrontChild = child;
    m_BackChild = child;
}

void CJWindow::LinkAtFront(CJWindow* child) {
    child->m_Parent = this;
    child->m_PrevSibling = nullptr;
    child->m_NextSibling = m_FrontChild;
    if (m_FrontChild)
        m_FrontChild->m_PrevSibling = child;
    else
        m_BackChild = child;
    m_FrontChild = child;
}

void CJWindow::Unlink(CJWindow* child) {
    if (child->m_PrevSibling)
        child->m_PrevSibling->m_NextSibling = child->m_NextSibling;
    else
        m_FrontChild = child->m_NextSibling;
    if (child->m_NextSibling)
        child->m_NextSibling->m_PrevSibling = child->m_PrevSibling;
    else
        m_BackChild = child->m_PrevSibling;
    child->m_Parent = nullptr;
    child->m_NextSibling = child->m_PrevSibling = nullptr;
}

// The child goes to the back. Placement code kPlaceNone reapplies the child's own rect, which
// computes its screen rect and clips inside the new parent. The parent grows to fit unless NoGrow
// is set, and GrowNoMargin makes the gap 0. The child is activated only when it is the front child
// of an active parent, that is, the only child.
void CJWindow::AddChild(CJWindow* child, int code, CJWindow* reference, int gapX, int gapY, uint32_t flags) {
    child->FocusFirstTabStop();
    LinkAtBack(child);
    const uint32_t combined = flags | m_PlacementFlags;
    if (code == kPlaceNone)
        child->SetRect(child->m_Rect);
    else
        child->Place(code, reference, gapX, gapY, flags | m_PlacementFlags);
    if (!(combined & kPlaceFlagNoGrow))
        GrowToFit(child, (combined & kPlaceFlagGrowNoMargin) ? 0 : kDefaultGap);
    if (child == m_FrontChild && m_Active)
        child->SetActive(true);
}

// The child goes to the front and takes activation from the old front child when this window is
// active. The parent does not grow here.
void CJWindow::AddChildOnTop(CJWindow* child, int code, CJWindow* reference, int gapX, int gapY, uint32_t flags) {
    child->FocusFirstTabStop();
    CJWindow* previousFront = m_FrontChild;
    LinkAtFront(child);
    if (code == kPlaceNone)
        child->SetRect(child->m_Rect);
    else
        child->Place(code, reference, gapX, gapY, flags | m_PlacementFlags);
    if (m_Active) {
        if (previousFront)
            previousFront->SetActive(false);
        child->SetActive(true);
    }
}

// When the removed child was active, the new front child is activated first, and then the removed
// child is deactivated, which cancels its capture.
void CJWindow::RemoveChild(CJWindow* child) {
    const bool wasActive = child->m_Active;
    Unlink(child);
    if (wasActive) {
        if (m_FrontChild)
            m_FrontChild->SetActive(true);
        child->SetActive(false);
    }
}

bool CJWindow::ActivatesChildOnClick() {
    return true;
}

// Makes sure this window is active, through its own parent, before dealing with the child. The
// child then only needs to become the front child.
void CJWindow::ActivateChild(CJWindow* child) {
    if (!child || child->m_Active)
        return;
    if (!m_Active && m_Parent)
        m_Parent->ActivateChild(this);
    if (child == m_FrontChild) {
        // Activation climbed the chain; the front child follows the parent's state.
        if (m_Active && !child->m_Active)
            child->SetActive(true);
        return;
    }
    BringChildToFront(child);
}

void CJWindow::BringChildToFront(CJWindow* child) {
    if (!child || child->m_Parent != this || child == m_FrontChild)
        return;
    if (m_Active && m_FrontChild)
        m_FrontChild->SetActive(false);
    // Rotate the ring: the siblings in front of the child move, in their order, behind the former back child.
    CJWindow* oldFront = m_FrontChild;
    // Front to back A B C D, with C brought forward: B ends the list, D links to A, and the order
    // becomes C D A B.
    CJWindow* beforeChild = child->m_PrevSibling;
    beforeChild->m_NextSibling = nullptr;
    m_BackChild->m_NextSibling = oldFront;
    oldFront->m_PrevSibling = m_BackChild;
    m_BackChild = beforeChild;
    child->m_PrevSibling = nullptr;
    m_FrontChild = child;
    if (m_Active)
        child->SetActive(true);
}

bool CJWindow::HoldsInSubtree(const CJWindow* window) const {
    // A depth-first search that includes the window itself.
    if (window == this)
        return true;
    for (const CJWindow* child = m_FrontChild; child; child = child->m_NextSibling)
        if (child->HoldsInSubtree(window))
            return true;
    return false;
}

void CJWindow::SendChildToBack(CJWindow* child) {
    // With a single child this does nothing. Otherwise the child is re-added at the back keeping
    // its rect, without placement or growth. If it was active, the new front child takes
    // activation.
    if (m_FrontChild == m_BackChild)
        return;
    RemoveChild(child);
    AddChild(child, kPlaceNone, nullptr, kDefaultGap, kDefaultGap, kPlaceFlagNoGrow);
}

namespace {

bool IsVisibleTabStop(const CJWindow* window) {
    return window->IsTabStop() && window->IsVisible();
}

} // namespace

// Walks the siblings towards the back, wraps to the front, and stops on reaching this window
// again. This window itself is never returned, and null means no other visible tab stop exists.
CJWindow* CJWindow::GetNextTabStop() {
    if (!m_Parent)
        return nullptr;
    for (CJWindow* w = m_NextSibling ? m_NextSibling : m_Parent->m_FrontChild; w != this;
         w = w->m_NextSibling ? w->m_NextSibling : m_Parent->m_FrontChild) {
        if (IsVisibleTabStop(w))
            return w;
    }
    return nullptr;
}

// The same walk in the other direction, wrapping from the front to the back child.
CJWindow* CJWindow::GetPrevTabStop() {
    if (!m_Parent)
        return nullptr;
    for (CJWindow* w = m_PrevSibling ? m_PrevSibling : m_Parent->m_BackChild; w != this;
         w = w->m_PrevSibling ? w->m_PrevSibling : m_Parent->m_BackChild) {
        if (IsVisibleTabStop(w))
            return w;
    }
    return nullptr;
}

int CJWindow::NotifyParent(int code) {
    // With no parent the code comes back unchanged.
    return m_Parent ? m_Parent->OnChildNotify(this, code) : code;
}

bool CJWindow::IsScreenWindow() const {
    return false;
}

CFont* CJWindow::GetFont() const {
    return m_Font;
}

void CJWindow::SetFont(CFont* font) {
    m_Font = font;
}

void CJWindow::SetTextColor(const CColor& colour) {
    m_TextColor = colour;
}

void CJWindow::SetTextColorRGB(uint8_t red, uint8_t green, uint8_t blue) {
    m_TextColor = CColor(red, green, blue, 255);
}

const CColor& CJWindow::GetTextColor() const {
    return m_TextColor;
}

void CJWindow::SetBackgroundColorRGB(uint8_t red, uint8_t green, uint8_t blue) {
    m_BackgroundColor = CColor(red, green, blue, 255);
}

void CJWindow::SetHighlightColor(const CColor& colour) {
    m_HighlightColor = colour;
}

const CColor& CJWindow::GetHighlightColor() const {
    return m_HighlightColor;
}

void CJWindow::SetFocusColorRGB(uint8_t red, uint8_t green, uint8_t blue) {
    m_FocusColor = CColor(red, green, blue, 255);
}

void CJWindow::SetSelectionColorRGB(uint8_t red, uint8_t green, uint8_t blue) {
    m_SelectionColor = CColor(red, green, blue, 255);
}

void CJWindow::SetOutlineColorRGB(uint8_t red, uint8_t green, uint8_t blue) {
    m_OutlineColor = CColor(red, green, blue, 255);
}

// ---- geometry ----

void CJWindow::SetRect(const CIntRect& rect) {
    // The content size comes from the scroll info when it is set, else from the rect. The screen
    // rect is the rect moved by the parent's screen origin less its scroll. A parent at screen
    // (100,50) scrolled down 20 puts a child at (10,30) on screen at (110,60). The visible clip is
    // the overlap with the parent's visible clip, or empty.
    m_Rect = rect;
    m_ContentWidth = (m_ScrollInfo && m_ScrollInfo->m_ContentWidth) ? m_ScrollInfo->m_ContentWidth : rect.Width();
    m_ContentHeight = (m_ScrollInfo && m_ScrollInfo->m_ContentHeight) ? m_ScrollInfo->m_ContentHeight : rect.Height();
    if (m_Parent) {
        const int dx = m_Parent->m_ScreenRect.left - m_Parent->GetScrollX();
        const int dy = m_Parent->m_ScreenRect.top - m_Parent->GetScrollY();
        m_ScreenRect.Set(rect.left + dx, rect.top + dy, rect.right + dx, rect.bottom + dy);
        if (!m_VisibleClip.Intersect(m_ScreenRect, m_Parent->m_VisibleClip))
            m_VisibleClip = CIntRect();
    } else {
        m_ScreenRect = rect;
        m_VisibleClip = rect;
        if (m_VisibleClip.IsEmpty())
            m_VisibleClip = CIntRect();
    }
    m_ClientClip = m_VisibleClip;
    // The client clip is the visible clip in this window's content coordinates. Visible
    // (110,60,200,100) with screen origin (110,60) and no scroll gives (0,0,90,40).
    m_ClientClip.Offset(GetScrollX() - m_ScreenRect.left, GetScrollY() - m_ScreenRect.top);
    if (IsScrollingEnabled())
        UpdateScrollBars();
    // Each child recomputes its own screen rect and clips from its unchanged rect, all the way
    // down the tree.
    for (CJWindow* child = m_FrontChild; child; child = child->m_NextSibling)
        child->SetRect(child->m_Rect);
}

const CIntRect& CJWindow::GetRect() const {
    return m_Rect;
}

void CJWindow::SetSize(int width, int height) {
    CIntRect rect;
    rect.SetFromSize(m_Rect.left, m_Rect.top, width, height);
    SetRect(rect);
}

int CJWindow::GetTopInset() {
    return 0;
}

int CJWindow::GetLeftInset() {
    return 0;
}

// The window's own placement flags are added. Placing below the previous sibling when there is
// none falls back to the top left. A window without a parent is never moved.
void CJWindow::Place(int code, CJWindow* reference, int gapX, int gapY, uint32_t flags) {
    flags |= m_PlacementFlags;
    if (code == kPlaceNone)
        return;
    CJWindow* parent = m_Parent;
    if (code == kPlaceBelowPrev && !m_PrevSibling)
        code = kPlaceTopLeft;
    if (!parent)
        return;
    const int unit = GetUnit();
    const bool cornerCode = (code >= 1 && code <= 4) || code == kPlaceBottomLeft;
    const bool zeroXCode = code == 9 || code == 10 || code == 19 || code == 22;
    // Default gaps take the parent's margin for corner codes, 0 across for some codes, and the
    // parent's gaps otherwise. Explicit gaps count in font units unless the Pixels flag is set, so
    // gap 3 with unit 2 is 6 pixels.
    if (gapX == kDefaultGap)
        gapX = cornerCode ? parent->m_Margin : zeroXCode ? 0 : parent->m_HorizontalGap;
    else if (!(flags & kPlaceFlagPixels))
        gapX *= unit;
    if (gapY == kDefaultGap)
        gapY = cornerCode ? parent->m_Margin : parent->m_VerticalGap;
    else if (!(flags & kPlaceFlagPixels))
        gapY *= unit;

    // The "Prev" partner of each reference code is the code plus one.
    static const bool kUsesPrevious[28] = {false, false, false, false, false, false, false, false, true, false,
                                           true,  false, true,  false, true,  false, true,  false, true, false,
                                           false, true,  false, false, false, true,  false, true};
    // Codes marked in the table use the previous sibling as the reference and ignore the one
    // passed in. With no reference, rr is a default rect.
    CJWindow* r = (code < 28 && kUsesPrevious[code]) ? m_PrevSibling : reference;
    const int w = GetWidth();
    const int h = GetHeight();
    const int pw = parent->GetWidth();
    const int ph = parent->GetHeight();
    const int pvw = parent->m_VisibleClip.Width();
    const int pvh = parent->m_VisibleClip.Height();
    const CIntRect rr = r ? r->m_Rect : CIntRect();
    int x = m_Rect.left;
    int y = m_Rect.top;
    switch (code) {
    case 1:
        x = parent->GetLeftInset() + gapX;
        y = parent->GetTopInset() + gapY;
        break;
    case 2:
        x = pw - w - gapX;
        y = parent->GetTopInset() + gapY;
        break;
    case 3:
        x = pw - w - gapX;
        y = gapY;
        break;
    case 4:
        x = pw - w - gapX;
        y = ph - h - gapY;
        break;
    case 5:
        x = parent->GetLeftInset() + gapX;
        y = parent->GetTopInset() + gapY;
        if (flags & kPlaceFlagClamp) {
            x = std::max(0, std::min(x, pw - w));
            y = std::max(0, std::min(y, ph - h));
        }
        break;
    case 6:
        // Centred in the parent's visible area, with the bottom pulled back inside it when the
        // window is taller.
        x = (pvw - w) / 2;
        y = (pvh - h) / 2;
        if (y + h > pvh)
            y = pvh - h;
        break;
    case 7:
    case 8:
        x = rr.left;
        y = rr.bottom + gapY;
        break;
    case 9:
    case 10:
        x = rr.right - w + gapX;
        y = rr.bottom + gapY;
        break;
    case 11:
    case 12:
        x = (pvw - w) / 2;
        y = rr.bottom + gapY;
        break;
    case 13:
    case 14:
        x = rr.right + gapX;
        y = rr.top;
        break;
    case 15:
    case 16:
        x = rr.right + gapX;
        // Centred vertically on the reference. A reference 20 tall at top 40 and a window 30 tall
        // give y = 40 - 5 = 35.
        y = rr.top - (h - rr.Height()) / 2;
        break;
    case 17:
    case 18:
        x = rr.right + gapX;
        y = rr.bottom - h;
        break;
    case 19: {
        CIntRect rect;
        // The window takes the parent's full height and is moved to x = pw, its left edge at the
        // parent's right edge. Unless NoGrow is set, the growth below widens the parent to hold
        // it.
        rect.SetFromSize(m_Rect.left, m_Rect.top, w, ph);
        SetRect(rect);
        x = pw;
        y = 0;
        break;
    }
    case 20:
    case 21:
        x = rr.left - w - gapX;
        y = rr.top;
        break;
    case 22: {
        // Placed at the pointer, flipped left or up when it would pass the root's edge and there
        // is room on the other side. It is then kept inside the parent, and the pointer moves by
        // the same shift.
        int pointerX = 0;
        int pointerY = 0;
        GetPointerPosition(pointerX, pointerY);
        int mx = pointerX;
        int my = pointerY;
        CJWindow* root = GetRootWindow();
        if (root->GetWidth() - mx < w && mx - w >= 0)
            mx -= w;
        if (root->GetHeight() - my < h && my - h >= 0)
            my -= h;
        const int wantX = mx + gapX;
        const int wantY = my + gapY;
        x = wantX;
        y = wantY;
        if (x + w > pw)
            x = pw - w;
        if (y + h > ph)
            y = ph - h;
        x = std::max(x, 0);
        y = std::max(y, 0);
        // The pointer keeps its place on the window.
        if (x != wantX || y != wantY)
            SetPointerPosition(pointerX + (x - wantX), pointerY + (y - wantY));
        break;
    }
    case 23:
        x = gapX;
        y = ph - h - gapY;
        break;
    case 24:
    case 25:
        // Centred across the reference and placed above it, gapY away.
        x = rr.left + (rr.Width() - w) / 2;
        y = rr.top - h - gapY;
        break;
    case 26:
    case 27:
        x = rr.left + (rr.Width() - w) / 2;
        // Centred on the reference both ways.
        y = rr.top + (rr.Height() - h) / 2;
        break;
    default:
        // An unknown code leaves the window where it is and does not grow the parent.
        return;
    }
    MoveTo(x, y);
    if (!(flags & kPlaceFlagNoGrow))
        parent->GrowToFit(this, (flags & kPlaceFlagGrowNoMargin) ? 0 : kDefaultGap);
}

// Grows to cover the child's right and bottom edges plus the gap: the margin by default, otherwise
// units. Child right 120, margin 8 and width 100 give width 128. It never shrinks. Growth climbs
// up the tree unless the grandparent has NoGrow set.
void CJWindow::GrowToFit(CJWindow* child, int gap) {
    gap = gap == kDefaultGap ? m_Margin : gap * GetUnit();
    const int needW = child->m_Rect.right + gap;
    const int needH = child->m_Rect.bottom + gap;
    if (GetWidth() < needW || GetHeight() < needH) {
        SetSize(std::max(GetWidth(), needW), std::max(GetHeight(), needH));
        if (m_Parent && !(m_Parent->m_PlacementFlags & kPlaceFlagNoGrow))
            m_Parent->GrowToFit(this, kDefaultGap);
    }
}

// Looks for an exact screen-rect match anywhere in the subtree. The excepted window is skipped
// along with its own children.
bool CJWindow::IsRectTaken(const CIntRect& screenRect, CJWindow* except) {
    for (CJWindow* child = m_FrontChild; child; child = child->m_NextSibling) {
        if (child == except)
            continue;
        const CIntRect& r = child->m_ScreenRect;
        if (r.left == screenRect.left && r.top == screenRect.top && r.right == screenRect.right &&
            r.bottom == screenRect.bottom)
            return true;
        if (child->IsRectTaken(screenRect, except))
            return true;
    }
    return false;
}

bool CJWindow::HasChildren() const {
    return m_FrontChild != nullptr;
}

void CJWindow::CloseSubWindows() {}

void CJWindow::RefreshChildren() {
    // A hidden window skips its whole subtree.
    if (!m_Visible)
        return;
    for (CJWindow* child = m_FrontChild; child;) {
        CJWindow* next = child->m_NextSibling;
        child->RefreshChildren();
        child = next;
    }
}

CSequence* CJWindow::GetCursor(const CIntPoint&) {
    return GetStandardCursor(kCursorArrow);
}

bool CJWindow::OnMouseOver(const CIntPoint& point) {
    // Bubbles up the tree; the root answers false.
    return m_Parent ? m_Parent->OnMouseOver(point) : false;
}

CFrame* CJWindow::GetBackgroundTexture() {
    // The theme's texture comes first; otherwise the toolkit texture for the frame's active state
    // is used.
    if (m_Theme) {
        if (CFrame* texture = m_Theme->GetWindowTexture(this))
            return texture;
    }
    return GetWindowTexture(IsFrameActive());
}

bool CJWindow::WantsAutoHotKey() {
    return false;
}

bool CJWindow::IsMenuWindow() const {
    return false;
}

int CJWindow::ReservedSlot93() {
    return 0;
}

// ---- drawing ----

void CJWindow::DrawChildren(CFrameInterface* frame, int layer) {
    // Children draw through an offset-and-clip proxy over a screen-space target. A window drawn by its parent gets
    // such a proxy, whose target is that space. Any other frame (the screen at the root, a page the window is drawn
    // into, a fading proxy a window put in between) is taken as this window's own content space, and a proxy maps
    // screen space onto it.
    CFrameInterface* target = frame;
    COffsetClippedProxyFrame screenSpace;
    if (auto* ownProxy = dynamic_cast<COffsetClippedProxyFrame*>(frame)) {
        target = ownProxy->GetTarget();
    } else {
        const int dx = m_ScreenRect.left - GetScrollX();
        const int dy = m_ScreenRect.top - GetScrollY();
        if (dx || dy) {
            screenSpace.SetTarget(frame);
            screenSpace.SetOffset(dx, dy);
            CIntRect bounds;
            frame->GetBounds(bounds);
            bounds.Offset(dx, dy);
            screenSpace.SetClipRect(bounds);
            target = &screenSpace;
        }
    }
    // Walks from the back to the front so the front child draws last, on top. The previous sibling
    // is read first because drawing may change the list.
    for (CJWindow* child = m_BackChild; child;) {
        CJWindow* previous = child->m_PrevSibling;
        if (child->m_DrawLayer != layer) {
            child = previous;
            continue;
        }
        // The first-draw notice is sent once per child on its layer, even while the child is
        // hidden or clipped, because it comes before the visibility test.
        if (!child->m_DrawnOnce) {
            child->m_DrawnOnce = true;
            child->OnChildNotify(nullptr, kNotifyFirstDraw);
        }
        // A visible clip with a right or bottom edge at or below zero counts as nothing to draw.
        if (child->m_Visible && child->m_VisibleClip.right > 0 && child->m_VisibleClip.bottom > 0) {
            COpacityProxyFrame faded(target, child->m_Opacity);
            // The fading proxy is used only when opacity is not 1.
            COffsetClippedProxyFrame proxy(child->m_Opacity != 1.0f ? static_cast<CFrameInterface*>(&faded) : target);
            // The offset maps the child's content coordinates onto screen space, and its client
            // clip limits the drawing.
            proxy.SetOffset(child->GetScrollX() - child->m_ScreenRect.left,
                            child->GetScrollY() - child->m_ScreenRect.top);
            proxy.SetClipRect(child->m_ClientClip);
            child->Draw(&proxy);
            // Outlines are drawn after the child, on this window's frame. The focus colour is used
            // when the child is active and focus is shown toolkit-wide; otherwise the outline
            // colour is used only for outlined children.
            if (child->m_TabStop || child->m_Outlined) {
                if (child->m_Active && State().m_FocusVisible)
                    child->DrawOutline(frame, m_FocusColor);
                else if (child->m_Outlined)
                    child->DrawOutline(frame, m_OutlineColor);
            }
        }
        child = previous;
    }
}

// ---- plain operations ----

void CJWindow::SetTransparentTree(bool transparent) {
    m_Transparent = transparent;
    for (CJWindow* child = m_FrontChild; child; child = child->m_NextSibling)
        child->SetTransparentTree(transparent);
}

bool CJWindow::IsEnabledInParent() const {
    // Checks only this window and its direct parent.
    return m_Enabled && (!m_Parent || m_Parent->m_Enabled);
}

CJWindow* CJWindow::GetRootWindow() {
    CJWindow* window = this;
    while (window->m_Parent)
        window = window->m_Parent;
    return window;
}

CScreenWindow* CJWindow::GetScreenWindow() {
    CJWindow* root = GetRootWindow();
    // Null unless the root is a screen window.
    return root->IsScreenWindow() ? static_cast<CScreenWindow*>(root) : nullptr;
}

bool CJWindow::HasMouseRepeatFired() {
    CScreenWindow* screen = GetScreenWindow();
    return screen && screen->HasMouseRepeatFired();
}

void CJWindow::ShowOnTop(CJWindow* window, int code) {
    (m_Parent ? m_Parent : this)->AddChildOnTop(window, code, nullptr, kDefaultGap, kDefaultGap, 0);
}

void CJWindow::ShowModal(CJWindow* window, int code) {
    window->SetModal(true);
    (m_Parent ? m_Parent : this)->AddChildOnTop(window, code, nullptr, kDefaultGap, kDefaultGap, 0);
}

CJWindow* CJWindow::MessageBox(const CJString& title, const CJString& text) {
    return MessageBoxFor(this, title, text);
}

// Returns null when no factory hook is set or the factory fails. Otherwise the box is made modal
// and added on top, centred, the same way ShowModal adds a window.
CJWindow* CJWindow::MessageBoxFor(CJWindow* themeParent, const CJString& title, const CJString& text) {
    auto create = GetJWindowScreenHooks().m_CreateMessageBox;
    if (!create)
        return nullptr;
    CJWindow* box = create(themeParent, title, text);
    if (!box)
        return nullptr;
    box->SetModal(true);
    (m_Parent ? m_Parent : this)->AddChildOnTop(box, kPlaceCentered, nullptr, kDefaultGap, kDefaultGap, 0);
    return box;
}

CJWindow* CJWindow::FindChildByTitle(const CJString& text) const {
    // The first matching child, from front to back; only direct children are searched.
    for (CJWindow* child = m_FrontChild; child; child = child->m_NextSibling) {
        if (child->m_Title.Compare(text) == 0)
            return child;
    }
    return nullptr;
}

CJWindow* CJWindow::ChildAtPoint(const CIntPoint& point) const {
    // The point is in this window's content coordinates. The front visible child wins where
    // children overlap.
    for (CJWindow* child = m_FrontChild; child; child = child->m_NextSibling) {
        const CIntRect& r = child->m_Rect;
        if (child->m_Visible && point.x >= r.left && point.x < r.right && point.y >= r.top && point.y < r.bottom)
            return child;
    }
    return nullptr;
}

void CJWindow::GrowToFitChildren() {
    for (CJWindow* child = m_FrontChild; child; child = child->m_NextSibling)
        GrowToFit(child, kDefaultGap);
}

int CJWindow::CountChildren() const {
    int count = 0;
    for (CJWindow* child = m_FrontChild; child; child = child->m_NextSibling)
        ++count;
    return count;
}

void CJWindow::SetPositionAndSize(int x, int y, int width, int height) {
    CIntRect rect;
    rect.SetFromSize(x, y, width, height);
    SetRect(rect);
}

void CJWindow::MoveTo(int x, int y) {
    SetPositionAndSize(x, y, GetWidth(), GetHeight());
}

void CJWindow::SetX(int x) {
    MoveTo(x, m_Rect.top);
}

void CJWindow::SetY(int y) {
    MoveTo(m_Rect.left, y);
}

void CJWindow::SetWidth(int width) {
    SetSize(width, GetHeight());
}

void CJWindow::SetHeight(int height) {
    SetSize(GetWidth(), height);
}

void CJWindow::CenterHorizontally() {
    if (m_Parent)
        SetX((m_Parent->GetWidth() - GetWidth()) / 2);
}

void CJWindow::CenterVertically() {
    if (m_Parent)
        SetY((m_Parent->GetHeight() - GetHeight()) / 2);
}

void CJWindow::ShrinkToText(const char* text) {
    if (!m_Font)
        return;
    const int width = m_Font->GetNarrowTextWidth(text);
    if (width < GetWidth())
        SetWidth(width);
}

// Covers siblings from this one through last, or to the end of the list when last is not found.
// Each is widened to the widest. Alignment 1 moves it left by half its growth, keeping its centre;
// 2 moves it by the full growth, keeping its right edge. Last is only widened, never moved. Widths
// 40 and 60 with alignment 1 move the first left by 10.
void CJWindow::EqualizeWidths(CJWindow* last, int alignment) {
    int widest = 0;
    for (CJWindow* w = this; w; w = w->m_NextSibling) {
        widest = std::max(widest, w->GetWidth());
        if (w == last)
            break;
    }
    for (CJWindow* w = this; w; w = w->m_NextSibling) {
        if (w == last) {
            w->SetWidth(widest);
            break;
        }
        const int growth = widest - w->GetWidth();
        const int shift = alignment == 1 ? growth / 2 : alignment == 2 ? growth : 0;
        w->SetPositionAndSize(w->m_Rect.left - shift, w->m_Rect.top, widest, w->GetHeight());
    }
}

int CJWindow::GetUnit() const {
    return FontUnit(m_Font);
}

// Set in units. The width also becomes the default for windows built later, and it is stored in a
// byte.
void CJWindow::SetBevelWidth(int units) {
    const int width = units * GetUnit();
    m_BevelWidth = static_cast<uint8_t>(width);
    State().m_DefaultBevelWidth = width;
}

// ---- toolkit-wide state ----

CFont* CJWindow::GetDefaultFont() {
    return State().m_DefaultFont;
}

void CJWindow::SetDefaultFont(CFont* font) {
    State().m_DefaultFont = font;
}

CSkinTheme* CJWindow::GetDefaultTheme() {
    return State().m_DefaultTheme;
}

void CJWindow::SetDefaultTheme(CSkinTheme* theme) {
    State().m_DefaultTheme = theme;
}

void CJWindow::SetImageLists(CFrameList* iconList, CFrameList* textureList) {
    State().m_IconList = iconList;
    State().m_TextureList = textureList;
    // Windows built from now on find the textures in the new list.
    State().m_TexturesLookedUp = false;
}

CFrameList* CJWindow::GetIconList() {
    return State().m_IconList;
}

CFrameList* CJWindow::GetTextureList() {
    return State().m_TextureList;
}

CFrame* CJWindow::GetWindowTexture(bool active) {
    return active ? State().m_WindowTexture : State().m_InactiveWindowTexture;
}

CFrame* CJWindow::GetWindowTitleTile(bool active) {
    return active ? State().m_WindowTitleTile : State().m_InactiveWindowTitleTile;
}

int CJWindow::GetDefaultBevelWidth() {
    return State().m_DefaultBevelWidth;
}

CSequence* CJWindow::GetStandardCursor(int index) {
    // Falls back to cursor 0 for an index out of range or an empty slot, and cursor 0 may itself
    // be null.
    CSequence* const* cursors = State().m_Cursors;
    if (index >= 0 && index < kStandardCursorCount && cursors[index])
        return cursors[index];
    return cursors[0];
}

void CJWindow::LoadStandardCursor(int index, const char* name, CSequenceList* list) {
    if (index < 0 || index >= kStandardCursorCount)
        return;
    // Uses the global sequence list when none is given. A name that is not found clears the slot.
    if (!list)
        list = &GetSequenceList();
    const int found = list->Find(name);
    State().m_Cursors[index] = found >= 0 ? list->GetAt(found) : nullptr;
}

void CJWindow::SetPlacementSettingsFile(const char* file) {
    State().m_PlacementFile = file ? file : "";
}

const char* CJWindow::GetPlacementSettingsFile() {
    const CJString& file = State().m_PlacementFile;
    // An empty setting falls back to the settings location's file name.
    return file.IsEmpty() ? GetSettingsLocation().GetFileName() : file.GetText();
}

bool CJWindow::IsFocusVisible() {
    return State().m_FocusVisible;
}

void CJWindow::SetFocusVisible(bool visible) {
    State().m_FocusVisible = visible;
}

const CColor& CJWindow::GetBevelShade(bool light, bool strong) {
    // Index 0 is light strong, 1 light soft, 2 dark strong, 3 dark soft.
    return State().m_BevelShades[(light ? 0 : 2) + (strong ? 0 : 1)];
}

// The parameters list soft before strong, the reverse of the array order.
void CJWindow::SetBevelShadeAlphas(int softLight, int strongLight, int softDark, int strongDark) {
    CColor* shades = State().m_BevelShades;
    shades[0] = CColor(255, 255, 255, static_cast<uint8_t>(strongLight));
    shades[1] = CColor(255, 255, 255, static_cast<uint8_t>(softLight));
    shades[2] = CColor(0, 0, 0, static_cast<uint8_t>(strongDark));
    shades[3] = CColor(0, 0, 0, static_cast<uint8_t>(softDark));
}

void CJWindow::ResetToolkitState() {
    // Resets every shared setting at once: fonts, theme, lists, cursors and shades. Windows built
    // afterwards look up their textures again.
    State() = CToolkitState();
}

// ---- the solid panel ----

bool CJSolidWindow::ClipboardCut(CClipboardQueryType query) {
    // The solid panel sends clipboard requests only to its front child instead of asking every
    // child.
    return GetFrontChild() && GetFrontChild()->ClipboardCut(query);
}

bool CJSolidWindow::ClipboardCopy(CClipboardQueryType query) {
    return GetFrontChild() && GetFrontChild()->ClipboardCopy(query);
}

bool CJSolidWindow::ClipboardPaste(CClipboardQueryType query) {
    return GetFrontChild() && GetFrontChild()->ClipboardPaste(query);
}

bool CJSolidWindow::ClipboardDelete(CClipboardQueryType query) {
    return GetFrontChild() && GetFrontChild()->ClipboardDelete(query);
}

bool CJSolidWindow::OnMouseOver(const CIntPoint&) {
    // Clears any tool tip and keeps the hover from bubbling up to the parent.
    ShowToolTip(0, CJString(), -1, -1);
    return true;
}
