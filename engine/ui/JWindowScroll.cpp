// The services every window offers beside the tree: the optional scroll record with its automatic scroll bars,
// saving and restoring a window's placement in the settings file, drawing the title with its hot-key underline,
// and the bevel that frames, buttons, tabs and menus are drawn with.
#include "engine/blit/BlitBlackBias.h"
#include "engine/blit/BlitTrans.h"
#include "engine/blit/BlitType.h"
#include "engine/files/Settings.h"
#include "engine/frames/Frame.h"
#include "engine/frames/Palette.h"
#include "engine/object/CharArray.h"
#include "engine/object/NumericProperties.h"
#include "engine/shapes/Font.h"
#include "engine/ui/JScrollBar.h"
#include "engine/ui/JWindow.h"
#include "engine/ui/ScreenWindow.h"

#include <algorithm>
#include <cstring>

namespace {

// The size of the picture a root window restores its placement on: the main screen window's, else 800 by 600.
void GetPictureSize(int& width, int& height) {
    width = 800;
    height = 600;
    if (CScreenWindow* screen = GetMainScreenWindow()) {
        width = screen->GetWidth();
        height = screen->GetHeight();
    }
}

} // namespace

// ---- scroll record ----

int CJWindow::GetScrollX() const {
    // The scroll record is created only on demand, so a window without one reads as scrolled to
    // 0,0.
    return m_ScrollInfo ? m_ScrollInfo->m_ScrollX : 0;
}

int CJWindow::GetScrollY() const {
    return m_ScrollInfo ? m_ScrollInfo->m_ScrollY : 0;
}

// Turns a screen point into content coordinates by removing the window's screen origin and adding
// the scroll offset; e.g. screen left 100, scroll x 30 and point x 150 give 150 - 100 + 30 = 80.
CIntPoint CJWindow::ScreenToClient(const CIntPoint& point) const {
    return CIntPoint{point.x - m_ScreenRect.left + GetScrollX(), point.y - m_ScreenRect.top + GetScrollY()};
}

// Allocates the record on first use; callers that only read should use the null-checking getters
// instead, so that reading never allocates.
CJWindowScrollInfo* CJWindow::GetScrollInfo() {
    if (!m_ScrollInfo)
        m_ScrollInfo = new CJWindowScrollInfo;
    return m_ScrollInfo;
}

// Frees the record once IsAllZero reports it holds nothing, so setters can allocate freely and
// still leave plain windows without a record.
void CJWindow::ReleaseUnusedScrollInfo() {
    if (m_ScrollInfo && m_ScrollInfo->IsAllZero()) {
        delete m_ScrollInfo;
        m_ScrollInfo = nullptr;
    }
}

bool CJWindow::IsScrollingEnabled() const {
    return m_ScrollInfo && m_ScrollInfo->m_Scrolling;
}

CJScrollBar* CJWindow::GetVerticalScrollBar() const {
    return m_ScrollInfo ? m_ScrollInfo->m_VerticalBar : nullptr;
}

CJScrollBar* CJWindow::GetHorizontalScrollBar() const {
    return m_ScrollInfo ? m_ScrollInfo->m_HorizontalBar : nullptr;
}

// Both bars are returned as plain windows, so callers can test whether a bar exists or use it as a
// child.
CJWindow* CJWindow::GetScrollBarWindow(bool vertical) const {
    return vertical ? GetVerticalScrollBar() : GetHorizontalScrollBar();
}

// Client width excludes the vertical bar's thickness, when that bar exists, and the left inset.
int CJWindow::GetClientWidth() {
    return GetWidth() - (GetScrollBarWindow(true) ? kScrollBarThickness : 0) - GetLeftInset();
}

int CJWindow::GetClientHeight() {
    return GetHeight() - (GetScrollBarWindow(false) ? kScrollBarThickness : 0) - GetTopInset();
}

// Builds the client area in screen coordinates (insets applied, bar strips removed), shrinks it by
// insetX and insetY, and clips it to the visible region. It returns false when the intersection
// fails, leaving out untouched. Otherwise the result is shifted into scrolled content coordinates,
// the same space ScreenToClient produces.
bool CJWindow::GetVisibleClientRect(int insetX, int insetY, CIntRect& out) {
    CIntRect client;
    client.Set(m_ScreenRect.left + GetLeftInset(), m_ScreenRect.top + GetTopInset(),
               m_ScreenRect.right - (GetScrollBarWindow(true) ? kScrollBarThickness : 0),
               m_ScreenRect.bottom - (GetScrollBarWindow(false) ? kScrollBarThickness : 0));
    client.Inflate(-insetX, -insetY);
    CIntRect visible;
    if (!visible.Intersect(client, m_VisibleClip))
        return false;
    out = visible;
    out.Offset(GetScrollX() - m_ScreenRect.left, GetScrollY() - m_ScreenRect.top);
    return true;
}

// A zero content size on an axis means that axis has no scroll limit. The rect is re-applied only
// when the extent actually changed.
void CJWindow::SetScrollExtent(int width, int height) {
    CJWindowScrollInfo* info = GetScrollInfo();
    const bool changed = info->m_ContentWidth != width || info->m_ContentHeight != height;
    info->m_ContentWidth = width;
    info->m_ContentHeight = height;
    // May free the record again when both sizes are zero and nothing else is set.
    ReleaseUnusedScrollInfo();
    if (changed)
        SetRect(m_Rect);
}

// Clamps the position to 0 through content size minus client size. For example, content width 500
// with client width 300 turns x 400 into 200 and x -5 into 0; with no content width, x has only
// the lower bound.
void CJWindow::SetScrollPosition(int x, int y) {
    CJWindowScrollInfo* info = GetScrollInfo();
    if (info->m_ContentWidth)
        x = std::min(x, info->m_ContentWidth - GetClientWidth());
    if (info->m_ContentHeight)
        y = std::min(y, info->m_ContentHeight - GetClientHeight());
    info->m_ScrollX = std::max(x, 0);
    info->m_ScrollY = std::max(y, 0);
    ReleaseUnusedScrollInfo();
    // Re-applies the window's current rect after every position change, unlike SetScrollExtent.
    SetRect(m_Rect);
}

// Skips the work, including the rect re-application, when the value is unchanged.
void CJWindow::SetScrollX(int x) {
    if (x != GetScrollX())
        SetScrollPosition(x, GetScrollY());
}

void CJWindow::SetScrollY(int y) {
    if (y != GetScrollY())
        SetScrollPosition(GetScrollX(), y);
}

// Disabling detaches both bars from the record before deleting them, so the record never holds a
// pointer to a deleted bar.
void CJWindow::EnableScrolling(bool enable) {
    CJWindowScrollInfo* info = GetScrollInfo();
    info->m_Scrolling = enable;
    if (!enable) {
        CJWindow* vertical = GetScrollBarWindow(true);
        CJWindow* horizontal = GetScrollBarWindow(false);
        info->m_VerticalBar = nullptr;
        info->m_HorizontalBar = nullptr;
        delete vertical;
        delete horizontal;
    }
    ReleaseUnusedScrollInfo();
}

// Decides from window size and content size whether each bar is needed and fits, deletes or
// creates bars to match, then places each bar and syncs its range and value. A bar's rect is
// offset by the scroll position, so it stays on the window's edge while the content moves.
void CJWindow::UpdateScrollBars() {
    CJWindowScrollInfo* info = GetScrollInfo();
    const int w = GetWidth();
    const int h = GetHeight();
    const int cw = m_ContentWidth;
    const int ch = m_ContentHeight;
    const int t = kScrollBarThickness;
    // An axis whose content size was never set has nothing beyond the window to scroll to, even when the other
    // axis's bar covers part of it.
    const bool widthSet = info->m_ContentWidth != 0;
    const bool heightSet = info->m_ContentHeight != 0;
    // A vertical bar is needed when content is taller than the window, or when it is at most one
    // bar thickness taller and a horizontal bar will eat that strip. For example, with t 16, h
    // 100, ch 110 and w 200 < cw 300, the second rule applies because 100 < 126.
    const bool verticalNeeded = heightSet && (h < ch || (h < ch + t && widthSet && w < cw));
    // The horizontal rule mirrors the vertical one and uses the vertical decision already taken.
    const bool horizontalNeeded = widthSet && (w < cw || (verticalNeeded && w < cw + t));
    // A bar is only shown when the window is big enough for it. The vertical bar needs width
    // beyond its own thickness (twice that when both bars show) and height above 3t (4t with a
    // horizontal bar).
    const bool verticalRoom = w > (horizontalNeeded ? 2 * t : t) && h > (horizontalNeeded ? 4 * t : 3 * t);
    const bool horizontalRoom = h > (verticalNeeded ? 2 * t : t) && w > (verticalNeeded ? 4 * t : 3 * t);
    const bool wantVertical = verticalNeeded && verticalRoom;
    const bool wantHorizontal = horizontalNeeded && horizontalRoom;

    // Removing a bar also resets that axis's scroll to 0, so content cannot stay scrolled with no
    // bar to bring it back.
    if (!wantVertical && info->m_VerticalBar) {
        CJScrollBar* bar = info->m_VerticalBar;
        info->m_VerticalBar = nullptr;
        delete bar;
        info->m_ScrollY = 0;
    }
    if (!wantHorizontal && info->m_HorizontalBar) {
        CJScrollBar* bar = info->m_HorizontalBar;
        info->m_HorizontalBar = nullptr;
        delete bar;
        info->m_ScrollX = 0;
    }
    // New bars target this window and are added as children with growth flags set.
    if (wantVertical && !info->m_VerticalBar) {
        auto* bar = new CJScrollBar(this, 1);
        info->m_VerticalBar = bar;
        bar->SetTargetWindow(this);
        AddChild(bar, kPlaceNone, nullptr, 0, 0, kPlaceFlagNoGrow | kPlaceFlagGrowNoMargin);
    }
    if (wantHorizontal && !info->m_HorizontalBar) {
        auto* bar = new CJScrollBar(this, 0);
        info->m_HorizontalBar = bar;
        bar->SetTargetWindow(this);
        AddChild(bar, kPlaceNone, nullptr, 0, 0, kPlaceFlagNoGrow | kPlaceFlagGrowNoMargin);
    }
    const int sx = info->m_ScrollX;
    const int sy = info->m_ScrollY;
    const int vertical = info->m_VerticalBar ? t : 0;
    const int horizontal = info->m_HorizontalBar ? t : 0;
    // Bars get SetRect only when their rect really differs, which avoids needless re-layout on
    // every update.
    auto place = [](CJWindow* bar, const CIntRect& rect) {
        const CIntRect& old = bar->GetRect();
        if (old.left != rect.left || old.top != rect.top || old.right != rect.right || old.bottom != rect.bottom)
            bar->SetRect(rect);
    };
    if (CJScrollBar* bar = info->m_VerticalBar) {
        CIntRect rect;
        // Runs from below the top inset down to the horizontal bar, if any, at the right edge of
        // the scrolled view.
        rect.Set(sx + w - t, sy + GetTopInset(), sx + w, sy + h - horizontal);
        place(bar, rect);
        // The range ends at content height minus the visible client height, so the bar's top value
        // shows the last screenful.
        const float maximum = static_cast<float>(ch - (h - horizontal - GetTopInset()));
        if (bar->GetMinimum() != 0.0f || bar->GetMaximum() != maximum)
            bar->SetRange(0.0f, maximum);
        if (bar->GetValue() != static_cast<float>(sy))
            bar->SetValue(static_cast<float>(sy), true);
    }
    if (CJScrollBar* bar = info->m_HorizontalBar) {
        CIntRect rect;
        rect.Set(sx + GetLeftInset(), sy + h - t, sx + w - vertical, sy + h);
        place(bar, rect);
        const float maximum = static_cast<float>(cw - (w - vertical - GetLeftInset()));
        if (bar->GetMinimum() != 0.0f || bar->GetMaximum() != maximum)
            bar->SetRange(0.0f, maximum);
        if (bar->GetValue() != static_cast<float>(sx))
            bar->SetValue(static_cast<float>(sx), true);
    }
}

// ---- saved placement ----

void CJWindow::RestorePlacement(const char* section, bool withSize) {
    // The section name is kept in an owned string, and m_PlacementSection points into that copy so
    // the pointer stays valid after the caller's text goes. With no section, the title is used.
    m_PlacementSectionText = section ? CJString(section) : m_Title;
    m_PlacementSection = m_PlacementSectionText.GetText();
    m_SaveSize = withSize;
    const char* file = GetPlacementSettingsFile();
    const char* name = m_PlacementSection;
    if (withSize) {
        // Missing keys fall back to the current size, so an absent section leaves the window as it
        // is.
        int width = ReadIniInt(file, name, "Width", GetWidth());
        int height = ReadIniInt(file, name, "Height", GetHeight());
        // A size saved larger than the screen the window opens on (on a larger display, or grown past the screen
        // by an earlier layout) is cut to that screen.
        int screenWidth = 0;
        int screenHeight = 0;
        // A child is limited to its parent's visible area, and a root window to the picture size.
        if (m_Parent) {
            screenWidth = m_Parent->m_VisibleClip.Width();
            screenHeight = m_Parent->m_VisibleClip.Height();
        } else {
            GetPictureSize(screenWidth, screenHeight);
        }
        if (screenWidth > 0)
            width = std::min(width, screenWidth);
        if (screenHeight > 0)
            height = std::min(height, screenHeight);
        // Non-positive sizes are ignored rather than applied.
        if (width > 0 && height > 0)
            SetSize(width, height);
    }
    int x = ReadIniInt(file, name, "Position X", m_Rect.left);
    int y = ReadIniInt(file, name, "Position Y", m_Rect.top);
    // Visibility and transparency default to the current state, so absent keys change nothing.
    const bool show = ReadIniInt(file, name, "Show Window", m_Visible ? 1 : 0) != 0;
    const bool transparent = ReadIniInt(file, name, "Transparent Window", m_Transparent ? 1 : 0) != 0;
    SetTransparentTree(transparent);

    const int w = GetWidth();
    const int h = GetHeight();
    // A window saved wholly off its parent's visible area is pulled back inside. A left or top
    // edge beyond the right or bottom is moved so the window ends at that edge.
    if (m_Parent) {
        const CIntRect& s = m_Parent->m_ScreenRect;
        const CIntRect& v = m_Parent->m_VisibleClip;
        if (x + s.left > v.right)
            x = v.right - w - s.left;
        if (y + s.top > v.bottom)
            y = v.bottom - h - s.top;
        if (x + w + s.left < v.left)
            x = v.left;
        if (y + h + s.top < v.top)
            y = v.top;
    } else {
        int screenWidth = 0;
        int screenHeight = 0;
        GetPictureSize(screenWidth, screenHeight);
        // For a root window, a window entirely left of or above the screen goes to 0. One starting
        // past the last pixel is set to end at the edge, e.g. screen width 800, w 200 and x 900
        // give 600.
        if (x + w < 0)
            x = 0;
        if (x > screenWidth - 1)
            x = screenWidth - w;
        if (y + h < 0)
            y = 0;
        if (y > screenHeight - 1)
            y = screenHeight - h;
    }
    if (x != m_Rect.left || y != m_Rect.top)
        MoveTo(x, y);
    if (show != m_Visible)
        Show(show, true);
    // While another child already holds this rect, the window steps 10 pixels right and down,
    // cascading overlapping windows. The guard bounds the loop at 1000 steps.
    if (m_Parent) {
        for (int guard = 0; guard < 1000 && m_Parent->IsRectTaken(m_ScreenRect, this); ++guard)
            MoveTo(m_Rect.left + 10, m_Rect.top + 10);
    }
}

void CJWindow::SavePlacement(const char* section, bool withSize) {
    // Without a section, the window's current text names the section.
    const char* name = section ? section : GetTextChars();
    const char* file = GetPlacementSettingsFile();
    if (withSize) {
        WriteIniInt(file, name, "Width", GetWidth());
        WriteIniInt(file, name, "Height", GetHeight());
    }
    // Position is saved in parent coordinates, which is what RestorePlacement reads back into
    // MoveTo.
    WriteIniInt(file, name, "Position X", m_Rect.left);
    WriteIniInt(file, name, "Position Y", m_Rect.top);
    WriteIniInt(file, name, "Show Window", m_Visible ? 1 : 0);
    WriteIniInt(file, name, "Transparent Window", m_Transparent ? 1 : 0);
}

// ---- title as numbers ----

float CJWindow::GetTextAsFloat() const {
    return static_cast<float>(ParseFloatText(GetTextChars()));
}

void CJWindow::SetTextFloat(float value) {
    CJString text;
    FormatFloatText(value, text);
    SetText(text);
}

// ---- text ----

bool CJWindow::IsTextDimmed() {
    // Text is dimmed when this window or its direct parent is disabled, or when IsGrayed holds.
    return !m_Enabled || (m_Parent && !m_Parent->m_Enabled) || IsGrayed();
}

// While dimmed, the object lowers the translucent and black-bias blit opacities for its lifetime.
// The destructor restores the saved values, so it must outlive every draw it covers.
CJWindow::CTextDimming::CTextDimming(CJWindow& window) : m_Dimmed(window.IsTextDimmed()) {
    if (!m_Dimmed)
        return;
    m_SavedTrans = GetBlitTrans()->GetOpacity();
    m_SavedBias = GetBlitBlackBias()->GetOpacity();
    GetBlitTrans()->SetOpacity(0.4f);
    GetBlitBlackBias()->SetOpacity(0.6f);
}

CJWindow::CTextDimming::~CTextDimming() {
    if (!m_Dimmed)
        return;
    GetBlitTrans()->SetOpacity(m_SavedTrans);
    GetBlitBlackBias()->SetOpacity(m_SavedBias);
}

void CJWindow::DrawText(CFrameInterface* frame, int x, int y, int alignment) {
    CBlitType* trans = GetBlitTrans();
    const CTextDimming dimming(*this);
    const bool dimmed = dimming.IsDimmed();
    // The titles "/\", "\/" and "><" are drawn as small up-arrow, down-arrow and cross glyphs
    // around x,y in the highlight colour, not as font text.
    const bool upArrow = m_Title.CompareText("/\\") == 0;
    if (upArrow || m_Title.CompareText("\\/") == 0) {
        frame->FillRectCoords(x, y - 2, x + 1, y + 2, m_HighlightColor);
        const int side = upArrow ? y - 1 : y;
        frame->FillRectCoords(x - 1, side, x, side + 1, m_HighlightColor);
        frame->FillRectCoords(x + 1, side, x + 2, side + 1, m_HighlightColor);
    } else if (m_Title.CompareText("><") == 0) {
        frame->DrawLine(x - 3, y - 2, x + 1, y + 2, m_HighlightColor);
        frame->DrawLine(x + 1, y - 2, x - 3, y + 2, m_HighlightColor);
    } else if (m_Font && !m_Title.IsEmpty()) {
        const int width = m_Font->GetTextWidth(m_Title);
        // Alignment 1 centres the text on x and 2 right-aligns it to x; any other value draws from
        // x.
        if (alignment == 1)
            x -= width / 2;
        else if (alignment == 2)
            x -= width;
        // A hot-key position of 255 means no hot key, and dimmed text gets no underline.
        if (m_HotKeyPosition != 255 && !dimmed) {
            const int before = m_Font->GetTextWidth(m_Title, m_HotKeyPosition);
            // The underline spans the pixel width of m_UnderlineLength characters starting at the
            // hot-key index, trimmed by one pixel on each side.
            const int underlined = m_Font->GetTextWidth(m_Title, m_HotKeyPosition + m_UnderlineLength) - before;
            // The letters stand on the row above y + ascent: the mark goes one clear row below that, never onto
            // the letter itself (an "R" with its foot closed reads as a "B").
            const int lineY = y + m_Font->GetAscent() + 1 + m_BevelWidth / 2;
            CColor colour = m_HighlightColor;
            // The underline's alpha follows the current translucent-blit opacity, so it fades
            // along with the text it marks.
            colour.SetRGBA(colour.m_Red, colour.m_Green, colour.m_Blue,
                           static_cast<uint8_t>(trans->GetOpacity() * 255.0f));
            frame->FillRectCoords(x + before + 1, lineY, x + before + underlined - 1, lineY + 1, colour);
        }
        m_Font->DrawText(frame, x, y, m_Title, kJustifyLeft);
    }
}

// ---- bevels ----

namespace {

// In 8-bit palette mode the bevel rings cannot be blended: four remap tables give each palette entry the entry
// nearest to it with the shade laid over it (light strong, light soft, dark strong, dark soft). They are rebuilt
// whenever the game palette changes.
struct CBevelShadeTables {
    // Cache key: the 256 RGB triplets and the four shade alphas the tables were built from.
    uint8_t m_PaletteCopy[768] = {};
    uint8_t m_Alphas[4] = {};
    bool m_Built = false;
    CPalette m_Tables[4];
};

} // namespace

// Returns null unless the game palette is a 256-colour palette with data; callers then fill with
// the translucent colour instead.
const CPalette* CJWindow::GetBevelShadeTable(bool light, bool strong) {
    CPalette& palette = GetGamePalette();
    if (palette.GetKind() != CPalette::kColors256 || !palette.HasData())
        return nullptr;
    static CBevelShadeTables tables;
    uint8_t alphas[4];
    // Index order matches the lookup below: 0 light strong, 1 light soft, 2 dark strong, 3 dark
    // soft.
    for (int i = 0; i < 4; ++i)
        alphas[i] = CJWindow::GetBevelShade(i < 2, i % 2 == 0).m_Alpha;
    // Rebuilds when first used or when the palette bytes or any shade alpha differ from the cached
    // copy.
    if (!tables.m_Built || std::memcmp(tables.m_PaletteCopy, palette.GetData(), 768) != 0 ||
        std::memcmp(tables.m_Alphas, alphas, 4) != 0) {
        std::memcpy(tables.m_PaletteCopy, palette.GetData(), 768);
        std::memcpy(tables.m_Alphas, alphas, 4);
        for (int i = 0; i < 4; ++i) {
            const int target = i < 2 ? 255 : 0;
            const int alpha = alphas[i];
            CPalette& table = tables.m_Tables[i];
            table.SetKind(CPalette::kRemapTable);
            for (int entry = 0; entry < 256; ++entry) {
                uint8_t red = 0;
                uint8_t green = 0;
                uint8_t blue = 0;
                palette.GetEntry(entry, red, green, blue);
                // Moves each channel toward white or black by alpha/255; e.g. channel 100, target
                // 255 and alpha 128 give 100 + 155 * 128 / 255 = 177.
                auto blend = [&](int channel) { return channel + (target - channel) * alpha / 255; };
                table.GetData()[entry] = palette.FindNearest(blend(red), blend(green), blend(blue), 0, 256);
            }
        }
        tables.m_Built = true;
    }
    return &tables.m_Tables[(light ? 0 : 2) + (strong ? 0 : 1)];
}

// Edge bits are 1 left, 2 top, 4 right and 8 bottom. Top and left take the light shade when raised
// and the dark one when sunken, and bottom and right take the other. Ring count is a fifth of the
// font's line height (16 gives 3), or 1 with no font.
void CJWindow::DrawBevel(CFont* font, CFrameInterface* frame, const CIntRect& rect, bool raised, int edges,
                         bool strong) {
    const CColor& light = GetBevelShade(true, strong);
    const CColor& dark = GetBevelShade(false, strong);
    const CColor& topLeft = raised ? light : dark;
    const CColor& bottomRight = raised ? dark : light;
    const int rings = font ? font->GetLineHeight() / 5 : 1;
    const CPalette* lightTable = nullptr;
    const CPalette* darkTable = nullptr;
    // Only 8-bit frames use the remap tables. In the lambda, "light" names the top-left table,
    // which is the dark one when sunken.
    if (frame->GetBitDepth() == 8) {
        lightTable = GetBevelShadeTable(raised, strong);
        darkTable = GetBevelShadeTable(!raised, strong);
    }
    // One ring edge: a translucent fill, or in palette mode the shade table over the pixels.
    auto shade = [&](int left, int top, int right, int bottom, bool topLeftEdge) {
        const CPalette* table = topLeftEdge ? lightTable : darkTable;
        if (table)
            frame->RemapRectCoords(left, top, right, bottom, *table);
        else
            frame->FillRectCoords(left, top, right, bottom, topLeftEdge ? topLeft : bottomRight);
    };
    const int l = rect.left;
    const int t = rect.top;
    const int r = rect.right;
    const int b = rect.bottom;
    for (int i = 0; i < rings; ++i) {
        // Rings stop once the remaining span is under 4 pixels, so small rects never get
        // overlapping or inverted edges.
        if ((r - i) - (l + i) < 4 || (b - i) - (t + i) < 4)
            break;
        if (edges & 2)
            shade(l + i, t + i, r - i, t + i + 1, true);
        if (edges & 1)
            shade(l + i, t + i, l + i + 1, b - i, true);
        // Right and bottom edges start one pixel further in, leaving the corners to the top and
        // left edges so no pixel is shaded twice.
        if (edges & 4)
            shade(r - i - 1, t + i + 1, r - i, b - i - 1, false);
        if (edges & 8)
            shade(l + i + 1, b - i - 1, r - i, b - i, false);
    }
}
