// CJWindow is one node of the toolkit's window tree: every screen, dialog, panel and control derives from it. It
// keeps its place among its siblings, its rectangles in three coordinate spaces, its theme, title, font and colours,
// and routes the screen window's polled input down the tree; CJSolidWindow is the opaque panel base.
#pragma once

#include "engine/frames/Color.h"
#include "engine/object/IntPoint.h"
#include "engine/object/IntRect.h"
#include "engine/object/JString.h"
#include "engine/object/MemoryPool.h"

#include <cstdint>

class CFont;
class CFrame;
class CFrameInterface;
class CFrameList;
class CJScrollBar;
class CPalette;
class CSequence;
class CSequenceList;
class CSkinTheme;
class CScreenWindow;

// Placement codes of CJWindow::Place and CJWindow::AddChild. "Ref" codes take the reference window given with the
// call, "Prev" codes the sibling added just before.
enum EJWindowPlacement : int {
    kPlaceNone = 0,             // keep the rect
    kPlaceTopLeft = 1,          // parent's top-left corner (insets + gaps)
    kPlaceTopRight = 2,         // top-right, below the top inset
    kPlaceTopRightNoInset = 3,  // top-right, ignoring the top inset
    kPlaceBottomRight = 4,      // bottom-right
    kPlaceAt = 5,               // gaps are the position (with kPlaceFlagClamp kept inside the parent)
    kPlaceCentered = 6,         // centred in the parent's visible area
    kPlaceBelowRef = 7,         // left-aligned below R
    kPlaceBelowPrev = 8,        // left-aligned below the previous sibling (kPlaceTopLeft when there is none)
    kPlaceBelowRightRef = 9,    // right-aligned below R
    kPlaceBelowRightPrev = 10,  //
    kPlaceBelowCenterRef = 11,  // below R, centred in the parent
    kPlaceBelowCenterPrev = 12, //
    kPlaceRightOfRef = 13,      // right of R, tops aligned
    kPlaceRightOfPrev = 14,     //
    kPlaceRightMiddleRef = 15,  // right of R, centred vertically on it
    kPlaceRightMiddlePrev = 16, //
    kPlaceRightBottomRef = 17,  // right of R, bottoms aligned
    kPlaceRightBottomPrev = 18, //
    kPlaceRightEdgeFull = 19,   // beyond the parent's right edge, as high as the parent
    kPlaceLeftOfRef = 20,       // left of R, tops aligned
    kPlaceLeftOfPrev = 21,      //
    kPlaceAtPointer = 22,       // at the mouse pointer, kept inside the parent
    kPlaceBottomLeft = 23,      // bottom-left corner
    kPlaceAboveRef = 24,        // centred above R
    kPlaceAbovePrev = 25,       //
    kPlaceCenterOnRef = 26,     // centred on R
    kPlaceCenterOnPrev = 27,    //
};

// Flag bits of placements (OR-ed with the parent's placement flags).
enum EJWindowPlacementFlags : uint32_t {
    kPlaceFlagNoGrow = 1,       // do not grow the parent
    kPlaceFlagPixels = 2,       // gaps are pixels, not units
    kPlaceFlagGrowNoMargin = 4, // grow the parent with no margin
    kPlaceFlagClamp = 8,        // clamp into the parent (kPlaceAt)
};

// The gap value that asks for the parent's default gap.
inline constexpr int kDefaultGap = -1000;

// Codes children send through CJWindow::OnChildNotify.
enum EJWindowNotify : int {
    kNotifyUsed = 0,      // a control was used (clicked, double-clicked, choice confirmed)
    kNotifyChanged = 1,   // its value or selection changed
    kNotifyFirstDraw = 2, // sent to the window itself before its first draw; never passed on
};

// Indexes of the standard cursor table.
enum EJWindowCursor : int {
    kCursorArrow = 0,
    kCursorText = 1,
    kCursorSetX = 2,
    kCursorSetY = 3,
    kCursorSetXY = 4,
    kCursorCanMove = 5,
    kCursorMoving = 6,
    kCursorCanMoveX = 7,
    kCursorMovingX = 8,
    kCursorCanMoveY = 9,
    kCursorMovingY = 10,
    kCursorCanResize = 11,
    kCursorResizing = 12,
    kCursorCanResizeOther = 13,
    kCursorResizingOther = 14,
    kCursorPageUp = 16,
    kCursorPageDown = 18,
    kCursorPageLeft = 20,
    kCursorPageRight = 22,
    kStandardCursorCount = 23,
};

// Thickness of the automatic scroll bars in pixels.
inline constexpr int kScrollBarThickness = 15;

// The optional scroll record of a window: freed whenever every member is zero.
struct CJWindowScrollInfo : public CPooledClassBase {
    int32_t m_ScrollX = 0;
    int32_t m_ScrollY = 0;
    int32_t m_ContentWidth = 0; // 0 = not set
    int32_t m_ContentHeight = 0;
    bool m_Scrolling = false;
    CJScrollBar* m_VerticalBar = nullptr; // owned through the window's children
    CJScrollBar* m_HorizontalBar = nullptr;

    bool IsAllZero() const {
        return !m_ScrollX && !m_ScrollY && !m_ContentWidth && !m_ContentHeight && !m_Scrolling && !m_VerticalBar &&
               !m_HorizontalBar;
    }
};

class CJWindow : public CPooledClassBase {
public:
    // Argument of the four clipboard operations.
    enum CClipboardQueryType : int {
        kClipboardQuery = 0,   // is the operation possible now?
        kClipboardPerform = 1, // do it
    };

    // The parent only lends its theme, font (through the theme) and transparency; the window joins the tree
    // through AddChild or AddChildOnTop.
    explicit CJWindow(CJWindow* parent);
    CJWindow(CJWindow* parent, const CJString& title);
    CJWindow(CJWindow* parent, const char* title);

    // ---- virtual operations, in the toolkit's slot order ----
    virtual ~CJWindow();
    virtual void SetTheme(CSkinTheme* theme);
    virtual CSkinTheme* GetTheme() const;
    // Children front to back, then the scroll bars, then a requested close (which may delete this window).
    virtual void Update(float seconds);
    virtual int ReservedSlot4();
    virtual void Draw(CFrameInterface* frame);
    // A hook the alpha theme calls after drawing a border's background.
    virtual void ReservedSlot6(CFrameInterface* frame);
    virtual bool IsGrayed();
    virtual void RequestClose();
    // Destroys the window and answers true; overrides may refuse (false) or hide instead.
    virtual bool Close();
    // Releases a held capture, then deletes the window.
    virtual void Destroy();
    virtual bool CloseChildren();
    // A one-pixel frame around the rect grown by one, drawn by the parent in its content coordinates.
    virtual void DrawOutline(CFrameInterface* frame, const CColor& colour);
    virtual bool MouseDoubleClick(int button, const CIntPoint& point, bool* alsoPress);
    // Points of the input operations are screen coordinates.
    virtual bool MouseDown(int button, const CIntPoint& point);
    virtual bool MouseUp(int button, const CIntPoint& point);
    virtual bool MouseRepeat(int button, const CIntPoint& point);
    virtual bool MouseMove(const CIntPoint& point, const CIntPoint& delta, CSequence** cursor);
    // True takes the press (and captures the button) or the drag. buttons: the capture mask bits.
    virtual bool OnMouseDrag(const CIntPoint& point, const CIntPoint& delta, uint32_t buttons, CSequence** cursor);
    virtual void OnMouseRelease(const CIntPoint& point, uint32_t buttons);
    // A capture ended without a release (Escape, deactivation, destruction).
    virtual void OnMouseCancel(uint32_t buttons);
    virtual bool NotifyChildren(int32_t a, int32_t b);
    virtual bool MouseWheel(int clicks, const CIntPoint& point);
    virtual bool KeyPressed(int key);
    virtual bool HotKeyPressed(int key);
    virtual bool OnHotKey();
    virtual void SetActive(bool active);
    virtual void OnShow(bool visible);
    // Passed up to the parent unless the code is kNotifyFirstDraw; the code when there is no parent.
    virtual int OnChildNotify(CJWindow* child, int code);
    virtual bool AcceptsMouseOver();
    virtual bool ClipboardCut(CClipboardQueryType query);
    virtual bool ClipboardCopy(CClipboardQueryType query);
    virtual bool ClipboardPaste(CClipboardQueryType query);
    virtual bool ClipboardDelete(CClipboardQueryType query);
    // 0 when nothing changed, else 1. With activate, a shown window is activated in its parent and a hidden one
    // passes activation to its next sibling.
    virtual int Show(bool visible, bool activate);
    virtual bool IsVisible() const;
    virtual bool IsShownOnScreen() const;
    virtual void UpdateCommandState();
    virtual bool IsFrameActive() const;
    virtual void AddChild(CJWindow* child, int code = kPlaceNone, CJWindow* reference = nullptr, int gapX = kDefaultGap,
                          int gapY = kDefaultGap, uint32_t flags = 0);
    virtual void AddChildOnTop(CJWindow* child, int code = kPlaceNone, CJWindow* reference = nullptr,
                               int gapX = kDefaultGap, int gapY = kDefaultGap, uint32_t flags = 0);
    virtual void RemoveChild(CJWindow* child);
    virtual bool ActivatesChildOnClick();
    virtual void ActivateChild(CJWindow* child);
    virtual void SendChildToBack(CJWindow* child);
    virtual CJWindow* GetNextTabStop();
    virtual CJWindow* GetPrevTabStop();
    virtual int NotifyParent(int code);
    virtual bool IsScreenWindow() const;
    virtual void SetHotKey(char key);
    // The character's index in the title, or -1.
    virtual int UnderlineHotKey(char key);
    virtual void SetShortcutKey(int key);
    virtual char GetHotKey() const;
    virtual void ClearHotKey();
    virtual int ReservedSlot54();
    virtual void SetText(const CJString& text);
    virtual const char* GetTextChars() const;
    virtual const CJString& GetText() const;
    virtual CFont* GetFont() const;
    virtual void SetFont(CFont* font);
    virtual int GetTextAsInt() const;
    virtual float GetTextAsFloat() const;
    virtual void SetTextInt(int value);
    virtual void SetTextFloat(float value);
    virtual void SetTextColor(const CColor& colour);
    virtual void SetTextColorRGB(uint8_t red, uint8_t green, uint8_t blue);
    virtual const CColor& GetTextColor() const;
    virtual void SetBackgroundColorRGB(uint8_t red, uint8_t green, uint8_t blue);
    virtual void SetHighlightColor(const CColor& colour);
    virtual const CColor& GetHighlightColor() const;
    virtual void SetFocusColorRGB(uint8_t red, uint8_t green, uint8_t blue);
    virtual void SetSelectionColorRGB(uint8_t red, uint8_t green, uint8_t blue);
    virtual void SetOutlineColorRGB(uint8_t red, uint8_t green, uint8_t blue);
    // Stores the rect (parent content coordinates) and recomputes this subtree's derived rectangles.
    virtual void SetRect(const CIntRect& rect);
    virtual const CIntRect& GetRect() const;
    virtual void SetSize(int width, int height);
    virtual int GetTopInset();
    virtual int GetLeftInset();
    virtual void Place(int code, CJWindow* reference = nullptr, int gapX = kDefaultGap, int gapY = kDefaultGap,
                       uint32_t flags = 0);
    // gap kDefaultGap = this window's margin, else units.
    virtual void GrowToFit(CJWindow* child, int gap = kDefaultGap);
    virtual bool IsRectTaken(const CIntRect& screenRect, CJWindow* except);
    virtual bool HasChildren() const;
    virtual void CloseSubWindows();
    virtual void RefreshChildren();
    // section null = the title.
    virtual void RestorePlacement(const char* section, bool withSize);
    virtual void SavePlacement(const char* section, bool withSize);
    // point: client (content) coordinates.
    virtual CSequence* GetCursor(const CIntPoint& point);
    virtual bool OnMouseOver(const CIntPoint& point);
    virtual CFrame* GetBackgroundTexture();
    virtual bool WantsAutoHotKey();
    virtual bool IsMenuWindow() const;
    // alignment 0 left, 1 centred, 2 right; (x, y) in the frame's coordinates.
    virtual void DrawText(CFrameInterface* frame, int x, int y, int alignment);
    // Whether this window's text is drawn greyed: it or its parent is disabled, or it is greyed.
    bool IsTextDimmed();
    // While one lives, text drawn through the shared blit types comes out greyed when the window's text is dimmed
    // (every line of a label, however it is laid out).
    class CTextDimming {
    public:
        explicit CTextDimming(CJWindow& window);
        ~CTextDimming();
        CTextDimming(const CTextDimming&) = delete;
        CTextDimming& operator=(const CTextDimming&) = delete;
        bool IsDimmed() const { return m_Dimmed; }

    private:
        bool m_Dimmed;
        float m_SavedTrans = 1.0f;
        float m_SavedBias = 1.0f;
    };
    virtual void UpdateScrollBars();
    virtual int ReservedSlot93();

    // Draws the children of one layer (0 or 1) from the back, each through an offset-and-clip proxy; frame is the
    // one this window's Draw was given.
    void DrawChildren(CFrameInterface* frame, int layer);

    // ---- plain accessors ----
    bool IsTransparent() const { return m_Transparent; }
    void SetTransparent(bool transparent) { m_Transparent = transparent; }
    // Sets the flag on this window and its whole subtree.
    void SetTransparentTree(bool transparent);
    void SetDrawLayer(int layer) { m_DrawLayer = static_cast<uint8_t>(layer ? 1 : 0); }
    int GetDrawLayer() const { return m_DrawLayer; }
    void SetEnabled(bool enabled) { m_Enabled = enabled; }
    bool IsEnabled() const { return m_Enabled; }
    bool IsEnabledInParent() const;
    bool IsActive() const { return m_Active; }
    // Makes the child the front child without asking the parents to activate this window: the child gets the
    // focus when this window has it, and is the one that gets it when this window gains it later.
    void BringChildToFront(CJWindow* child);
    // Whether the window is this one or lies anywhere in its subtree (compared by address only).
    bool HoldsInSubtree(const CJWindow* window) const;
    void SetModal(bool modal) { m_Modal = modal; }
    bool IsModal() const { return m_Modal; }
    void SetTabStop(bool tabStop) { m_TabStop = tabStop; }
    bool IsTabStop() const { return m_TabStop; }
    void SetOutlined(bool outlined) { m_Outlined = outlined; }
    bool IsOutlined() const { return m_Outlined; }
    void SetHoverWithChildren(bool on) { m_HoverWithChildren = on; }
    void SetHotKeyGoesToSelf(bool on) { m_HotKeyGoesToSelf = on; }
    void SetHoverWhenDisabled(bool on) { m_HoverWhenDisabled = on; }
    bool HoversWhenDisabled() const { return m_HoverWhenDisabled; }
    void SetAmpersandHotKeys(bool on) { m_AmpersandHotKeys = on; }
    void SetOpacity(float opacity) { m_Opacity = opacity; }
    float GetOpacity() const { return m_Opacity; }
    void SetPlacementFlags(uint32_t flags) { m_PlacementFlags = flags; }
    uint32_t GetPlacementFlags() const { return m_PlacementFlags; }
    bool IsCloseRequested() const { return m_CloseRequested; }
    uint8_t GetCaptureMask() const { return m_CaptureMask; }
    int GetHotKeyPosition() const { return m_HotKeyPosition == 255 ? -1 : m_HotKeyPosition; }
    int GetUnderlineLength() const { return m_UnderlineLength; }

    // ---- tree ----
    CJWindow* GetParent() const { return m_Parent; }
    CJWindow* GetFrontChild() const { return m_FrontChild; }
    CJWindow* GetBackChild() const { return m_BackChild; }
    CJWindow* GetNextSibling() const { return m_NextSibling; }
    CJWindow* GetPrevSibling() const { return m_PrevSibling; }
    CJWindow* GetRootWindow();
    // The root when it is a screen window, else null.
    CScreenWindow* GetScreenWindow();
    void ShowOnTop(CJWindow* window, int code);
    void ShowModal(CJWindow* window, int code);
    // A modal message box centred on top of this window's parent (or of this window); built with this window
    // (or themeParent) as its theme parent.
    CJWindow* MessageBox(const CJString& title, const CJString& text);
    CJWindow* MessageBoxFor(CJWindow* themeParent, const CJString& title, const CJString& text);
    CJWindow* FindChildByTitle(const CJString& text) const;
    // point in this window's content coordinates.
    CJWindow* ChildAtPoint(const CIntPoint& point) const;
    void GrowToFitChildren();
    int CountChildren() const;

    // ---- title ----
    void ClearText();
    void SetTextChars(const char* text);
    int AssignText(const CJString& text);
    void SetTextToChar(char character);

    // ---- geometry ----
    const CIntRect& GetScreenRect() const { return m_ScreenRect; }
    const CIntRect& GetVisibleClip() const { return m_VisibleClip; }
    const CIntRect& GetClientClip() const { return m_ClientClip; }
    int GetWidth() const { return m_Rect.Width(); }
    int GetHeight() const { return m_Rect.Height(); }
    int GetX() const { return m_Rect.left; }
    int GetY() const { return m_Rect.top; }
    int GetContentWidth() const { return m_ContentWidth; }
    int GetContentHeight() const { return m_ContentHeight; }
    void SetPositionAndSize(int x, int y, int width, int height);
    void MoveTo(int x, int y);
    void SetX(int x);
    void SetY(int y);
    void SetWidth(int width);
    void SetHeight(int height);
    void CenterHorizontally();
    void CenterVertically();
    void ShrinkToText(const char* text);
    void EqualizeWidths(CJWindow* last, int alignment);
    // Font line height / 5 (integer division), the toolkit's unit for gaps and bevels; 1 without a font.
    int GetUnit() const;
    int GetMargin() const { return m_Margin; }
    void SetMargin(int margin) { m_Margin = static_cast<uint8_t>(margin); }
    int GetHorizontalGap() const { return m_HorizontalGap; }
    void SetHorizontalGap(int gap) { m_HorizontalGap = gap; }
    int GetVerticalGap() const { return m_VerticalGap; }
    void SetVerticalGap(int gap) { m_VerticalGap = gap; }
    int GetBevelWidth() const { return m_BevelWidth; }
    // units x font height / 5; also the default for windows built later.
    void SetBevelWidth(int units);

    // ---- colours ----
    const CColor& GetBackgroundColor() const { return m_BackgroundColor; }
    const CColor& GetFocusColor() const { return m_FocusColor; }
    const CColor& GetSelectionColor() const { return m_SelectionColor; }
    const CColor& GetOutlineColor() const { return m_OutlineColor; }

    // ---- input (mouse capture, tool tips, focus, hot keys) ----
    void ShowToolTip(int kind, const CJString& text, int x = -1, int y = -1);
    void ShowToolTipEx(int kind, int underlineStart, const CJString& text, int x, int y, int underlineLength);
    void RequestMouseRepeat(int delayMs, int intervalMs);
    // Whether the screen window's repeat of the button being handled has fired (false without a screen window).
    bool HasMouseRepeatFired();
    void ReleaseMouseCapture();
    void FocusFirstTabStop();
    bool PassedDragDistance(const CIntPoint& point, const CIntPoint& deltaIn, CIntPoint& deltaOut,
                            uint32_t squaredLimit);
    const CIntPoint& GetPressPoint() const { return m_PressPoint; }

    // ---- scrolling and client area ----
    int GetClientWidth();
    int GetClientHeight();
    int GetScrollX() const;
    int GetScrollY() const;
    CIntPoint ScreenToClient(const CIntPoint& point) const;
    bool GetVisibleClientRect(int insetX, int insetY, CIntRect& out);
    CJWindowScrollInfo* GetScrollInfo();
    CJWindowScrollInfo* GetScrollInfoIfAny() const { return m_ScrollInfo; }
    void ReleaseUnusedScrollInfo();
    void SetScrollExtent(int width, int height);
    void SetScrollPosition(int x, int y);
    void SetScrollX(int x);
    void SetScrollY(int y);
    void EnableScrolling(bool enable);
    bool IsScrollingEnabled() const;
    CJScrollBar* GetVerticalScrollBar() const;
    CJScrollBar* GetHorizontalScrollBar() const;
    // The same bar seen as a window (null when missing).
    CJWindow* GetScrollBarWindow(bool vertical) const;

    // ---- bevels: edges bit 1 left, 2 top, 4 right, 8 bottom ----
    static void DrawBevel(CFont* font, CFrameInterface* frame, const CIntRect& rect, bool raised, int edges,
                          bool strong);

    // ---- toolkit-wide state ----
    static CFont* GetDefaultFont();
    static void SetDefaultFont(CFont* font);
    static CSkinTheme* GetDefaultTheme();
    static void SetDefaultTheme(CSkinTheme* theme);
    static void SetImageLists(CFrameList* iconList, CFrameList* textureList);
    static CFrameList* GetIconList();
    static CFrameList* GetTextureList();
    // "Window Texture", "Window Title Tile", "Inactive Window Texture", "Inactive Window Title Tile".
    static CFrame* GetWindowTexture(bool active);
    static CFrame* GetWindowTitleTile(bool active);
    static int GetDefaultBevelWidth();
    static CSequence* GetStandardCursor(int index);
    // list null = the sequence list.
    static void LoadStandardCursor(int index, const char* name, CSequenceList* list = nullptr);
    static bool IsFocusVisible();
    static void SetFocusVisible(bool visible);
    // light strong/soft, dark strong/soft.
    static const CColor& GetBevelShade(bool light, bool strong);
    // Changes the four shade alphas (24, 48, 128, 160 at start) for the draws that follow.
    static void SetBevelShadeAlphas(int softLight, int strongLight, int softDark, int strongDark);
    // In palette mode: the remap table that lays that shade over each palette entry (null while the game palette is
    // not a 256-colour palette). For 8-bit frames use RemapRect with it instead of a translucent fill.
    static const CPalette* GetBevelShadeTable(bool light, bool strong);
    // The file window placements are saved in (".\\Caromble Editor.ini" once the game has started); until one is
    // set, the settings file of the program.
    static void SetPlacementSettingsFile(const char* file);
    static const char* GetPlacementSettingsFile();
    // The pointer in screen coordinates, and moving it (the desktop cursor follows).
    static void GetPointerPosition(int& x, int& y);
    static void SetPointerPosition(int x, int y);
    // Puts the toolkit-wide state back to its start (tests; the shell between runs).
    static void ResetToolkitState();

protected:
    // Construction in the toolkit's order; title may be null.
    void Initialize(CJWindow* parent, const char* title);
    // Links only; no activation.
    void LinkAtBack(CJWindow* child);
    void LinkAtFront(CJWindow* child);
    void Unlink(CJWindow* child);

public:
    CIntRect m_Rect;
    CIntRect m_VisibleClip;
    CIntRect m_ScreenRect;
    int32_t m_ContentWidth = 0;
    int32_t m_ContentHeight = 0;
    CIntRect m_ClientClip;
    uint32_t m_PlacementFlags = 0;
    CSkinTheme* m_Theme = nullptr;
    CJString m_Title;
    const char* m_PlacementSection = nullptr;
    bool m_SaveSize = false;
    uint8_t m_HotKeyPosition = 255;
    uint8_t m_UnderlineLength = 0;
    uint8_t m_HotKey = 0;
    bool m_Active = false;
    bool m_TabStop = false;
    bool m_HoverWithChildren = false;
    bool m_HotKeyGoesToSelf = false;
    bool m_Visible = true;
    bool m_Enabled = true;
    bool m_HoverWhenDisabled = false;
    bool m_Outlined = false;
    bool m_Modal = false;
    bool m_Transparent = false;
    uint8_t m_DrawLayer = 0;
    bool m_DrawnOnce = false;
    uint8_t m_CaptureMask = 0;
    float m_Opacity = 1.0f;
    CIntPoint m_PressPoint;
    uint32_t m_DragDistance = 0;
    uint8_t m_Margin = 255;
    int32_t m_HorizontalGap = -1;
    int32_t m_VerticalGap = -1;
    uint8_t m_BevelWidth = 0;
    bool m_AmpersandHotKeys = true;
    CFont* m_Font = nullptr;
    CColor m_TextColor;
    CColor m_BackgroundColor;
    CColor m_HighlightColor;
    CColor m_FocusColor;
    CColor m_SelectionColor;
    CColor m_OutlineColor;
    CJWindow* m_Parent = nullptr;
    CJWindow* m_FrontChild = nullptr;
    CJWindow* m_BackChild = nullptr;
    CJWindow* m_NextSibling = nullptr;
    CJWindow* m_PrevSibling = nullptr;
    bool m_CloseRequested = false;
    CJWindowScrollInfo* m_ScrollInfo = nullptr;

private:
    // The section string the placement was restored under (m_PlacementSection points into it).
    CJString m_PlacementSectionText;
};

// An opaque panel: the clipboard goes to its front child only, and pointing at its bare background clears the tool
// tip. The base of frame windows, menus and editor panels.
class CJSolidWindow : public CJWindow {
public:
    using CJWindow::CJWindow;

    bool ClipboardCut(CClipboardQueryType query) override;
    bool ClipboardCopy(CClipboardQueryType query) override;
    bool ClipboardPaste(CClipboardQueryType query) override;
    bool ClipboardDelete(CClipboardQueryType query) override;
    bool OnMouseOver(const CIntPoint& point) override;

    // Gives every child that wants one and has none a hot key from its title not yet used among the children.
    void AssignHotKeys();
};

// The screen window hands these in: it shows tool tips and repeats mouse buttons. Installed by the screen window
// so that the base does not depend on it.
struct CJWindowScreenHooks {
    void (*m_ShowToolTip)(CJWindow* root, CJWindow* owner, int kind, int underlineStart, const CJString& text, int x,
                          int y, int underlineLength) = nullptr;
    void (*m_RequestMouseRepeat)(CJWindow* root, CJWindow* window, int delayMs, int intervalMs) = nullptr;
    // Polls the pointer motion again (after the pointer was moved by the toolkit).
    void (*m_PollPointer)(CJWindow* root) = nullptr;
    // Builds the modal message box (owner: screen); returns it unattached.
    CJWindow* (*m_CreateMessageBox)(CJWindow* themeParent, const CJString& title, const CJString& text) = nullptr;
};
CJWindowScreenHooks& GetJWindowScreenHooks();
