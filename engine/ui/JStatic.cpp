// Labels, group frames and the resize grip: the label's fitting to its text, its drawing and its tool tip for cut
// text, the automatic hot key it hands on, the frame that follows its parent and the grip that resizes its frame
// window.
#include "engine/ui/JStatic.h"

#include "engine/frames/Frame.h"
#include "engine/shapes/Font.h"
#include "engine/ui/JFrameWindow.h"
#include "engine/ui/SkinTheme.h"
#include "engine/ui/WindowSkin.h"

#include <algorithm>

namespace {

const char16_t kGripGlyph[] = {0x2044, 0};

// Counts one line more than there are newline characters, so "a\nb" gives 2 and a trailing newline
// adds an empty last line.
int CountLines(const CJString& text) {
    int lines = 1;
    const int length = text.GetLength();
    for (int i = 0; i < length; ++i)
        lines += text.GetAt(i) == '\n';
    return lines;
}

} // namespace

// ---- labels ----

CJStatic::CJStatic(CJWindow* parent) : CJWindow(parent) {
    Construct(CJString());
}

CJStatic::CJStatic(CJWindow* parent, const char* text) : CJWindow(parent) {
    Construct(CJString(text));
}

CJStatic::CJStatic(CJWindow* parent, const CJString& text) : CJWindow(parent) {
    Construct(text);
}

// The skin comes from the theme only when one is set. The starting height is the font's ascent
// plus a bevel on each side and two pixels, one plain line; SetText then fits the rest.
void CJStatic::Construct(const CJString& text) {
    if (CSkinTheme* theme = GetTheme())
        m_Skin = theme->CreateStaticTextSkin(this);
    CFont* font = GetFont();
    SetSize(GetWidth(), (font ? font->GetAscent() : 0) + 2 * GetBevelWidth() + 2);
    SetText(text);
}

// The label owns the skin its theme created.
CJStatic::~CJStatic() {
    delete m_Skin;
}

void CJStatic::SetText(const CJString& text) {
    // Only a different text is stored, but fitting runs every time. SetFont and SetWrapWidth
    // depend on this: they pass the same text back to fit the label again.
    if (text.Compare(GetText()) != 0)
        CJWindow::SetText(text);
    FitToText();
}

void CJStatic::SetTextNoFit(const CJString& text) {
    CJWindow::SetText(text);
}

void CJStatic::SetFont(CFont* font) {
    m_Font = font;
    // Zeroing the size first lets the single-line case of FitToText, which only ever widens, start
    // again from nothing for the new font.
    SetSize(0, 0);
    SetText(GetText());
}

// Picks one of three cases: wrapped to m_WrapWidth, several lines split at newlines, or one line.
// With auto size off or no font the size is left as it is.
void CJStatic::FitToText() {
    if (!m_AutoSize)
        return;
    CFont* font = GetFont();
    if (!font)
        return;
    const CJString& text = GetText();
    const int bevel = GetBevelWidth();
    if (m_WrapWidth != -1) {
        // The wrapping box is the wrap width less both bevels and two pixels. With width 200 and
        // bevel 4 it is 190, and the measured size gets the same 10 pixels back.
        const int box = m_WrapWidth - 2 * bevel - 2;
        const int width = font->GetWrappedTextWidth(text, box, bevel, m_Alignment, m_WrapOptions[0], m_WrapOptions[1],
                                                    m_Alignment, m_WrapOptions[2], m_WrapOptions[3]);
        const int height = font->GetWrappedTextHeight(text, box, bevel, m_Alignment, m_WrapOptions[0], m_WrapOptions[1],
                                                      m_Alignment, m_WrapOptions[2], m_WrapOptions[3]);
        SetSize(width + 2 * bevel + 2, height + 2 * bevel + 2);
    } else if (!text.IsEmpty() && text.Find("\n") >= 0) {
        m_MultiLine = true;
        const int lines = CountLines(text);
        // Each line takes the ascent plus two units. Three lines with ascent 10, unit 2 and bevel
        // 4 give 3 * 14 + 10 = 52 pixels.
        SetSize(font->WrapText(text) + 2 * bevel + 2, lines * (GetUnit() * 2 + font->GetAscent()) + 2 * bevel + 2);
    } else {
        m_MultiLine = false;
        // An empty label keeps the width of three narrow X characters. The label is resized only
        // when it is narrower than needed, so a single line never shrinks here, and its height is
        // reset only when it widens.
        const int needed = (text.IsEmpty() ? font->GetNarrowTextWidth("XXX") : font->GetTextWidth(text)) + 2 * bevel;
        if (GetWidth() < needed)
            SetSize(needed, font->GetAscent() + 2 * bevel + 2);
    }
    // The height cap is applied after whichever of the three cases ran.
    if (m_MaximumHeight != -1 && GetHeight() > m_MaximumHeight)
        SetSize(GetWidth(), m_MaximumHeight);
}

void CJStatic::SetWrapWidth(int width, int maximumHeight) {
    m_WrapWidth = width;
    m_MaximumHeight = maximumHeight;
    SetText(GetText());
}

void CJStatic::SetToolTip(const CJString& text, int kind, int overText) {
    m_ToolTipText = text;
    m_ToolTipKind = kind;
    m_ToolTipOverText = overText;
}

void CJStatic::SetWrapOptions(int a, int b, int c, int d, int e) {
    m_WrapOptions[0] = a;
    m_WrapOptions[1] = b;
    m_WrapOptions[2] = c;
    m_WrapOptions[3] = d;
    m_WrapOptions[4] = e;
}

void CJStatic::Draw(CFrameInterface* frame) {
    CFont* font = GetFont();
    const int bevel = GetBevelWidth();
    if (font && !GetText().IsEmpty()) {
        // Every line is greyed as a single one is.
        const CTextDimming dimming(*this);
        if (m_WrapWidth != -1) {
            font->DrawParagraphs(frame, bevel, bevel + 1, GetText(), m_WrapWidth - 2 * bevel - 2, bevel, m_Alignment,
                                 m_WrapOptions[0], m_WrapOptions[1], m_Alignment, m_WrapOptions[2], m_WrapOptions[3]);
        } else {
            int x = bevel;
            // The x value is the anchor the alignment draws from: inside the left bevel, the
            // middle, or inside the right bevel.
            if (m_Alignment == kAlignCenter)
                x = GetWidth() / 2;
            else if (m_Alignment == kAlignRight)
                x = GetWidth() - bevel - 1;
            if (m_MultiLine)
                font->DrawWrappedText(frame, x, bevel + 1, GetText(), bevel, m_Alignment);
            else
                DrawText(frame, x, bevel + 1, m_Alignment);
        }
    }
    CJWindow::Draw(frame);
}

// The tip starts with the full text when a single, unwrapped line is wider than the label. The
// label's own tool tip text follows it on a new line.
bool CJStatic::OnMouseOver(const CIntPoint& point) {
    CFont* font = GetFont();
    const CJString& text = GetText();
    const int bevel = GetBevelWidth();
    CJString tip;
    bool cutOff = false;
    if (font && !text.IsEmpty() && !m_MultiLine && m_WrapWidth == -1 &&
        font->GetTextWidth(text) + 2 * bevel > GetWidth()) {
        tip = text;
        cutOff = true;
    }
    if (!m_ToolTipText.IsEmpty()) {
        if (!tip.IsEmpty())
            tip += "\n";
        tip += m_ToolTipText;
    }
    if (tip.IsEmpty())
        return CJWindow::OnMouseOver(point);
    // When the text is cut, or m_ToolTipOverText is 1, the tip is laid over the label's text and
    // aligned the same way. Otherwise -1, -1 leaves the position to ShowToolTip.
    if ((cutOff || m_ToolTipOverText == 1) && font) {
        const CIntRect& screen = GetScreenRect();
        const int tipWidth = font->WrapText(tip);
        int x = screen.left + bevel;
        if (m_Alignment == kAlignCenter)
            x = (screen.left + screen.right) / 2 - tipWidth / 2;
        else if (m_Alignment == kAlignRight)
            x = std::max(screen.right - bevel - tipWidth - 1, screen.left);
        ShowToolTip(m_ToolTipKind, tip, x, screen.top + bevel + 1);
    } else {
        ShowToolTip(m_ToolTipKind, tip, -1, -1);
    }
    return true;
}

// m_AskingHotKey blocks a re-entrant query from reaching this label again while it waits for the
// sibling's answer.
bool CJStatic::WantsAutoHotKey() {
    if (m_AskingHotKey)
        return false;
    CJWindow* next = GetNextSibling();
    if (!next || !next->IsTabStop())
        return false;
    m_AskingHotKey = true;
    const bool nextWants = next->WantsAutoHotKey();
    m_AskingHotKey = false;
    // A label followed by a tab-stop field that does not want a hot key returns true, so the label
    // takes the hot key on that field's behalf.
    return !nextWants;
}

// ---- group frames ----

CJStaticBox::CJStaticBox(CJWindow* parent, int width, int height)
    : CJWindow(parent), m_FixedWidth(width), m_FixedHeight(height) {
    // Only a box given both sizes is sized here. Fit lets each zero side follow the parent.
    if (width && height)
        SetSize(width, height);
    Fit();
}

CJStaticBox::~CJStaticBox() = default;

// Returns at once when both sides are fixed. A zero side spans the parent less one pixel at each
// end: a parent 100 wide gives left 1 and right 99. With no parent the span is 1 to 3. A fixed
// side keeps its left or top edge and takes its fixed length.
void CJStaticBox::Fit() {
    if (m_FixedWidth && m_FixedHeight)
        return;
    CJWindow* parent = GetParent();
    CIntRect rect = GetRect();
    if (m_FixedWidth == 0) {
        rect.left = 1;
        rect.right = 1 + (parent ? parent->GetWidth() - 2 : 2);
    } else {
        rect.right = rect.left + m_FixedWidth;
    }
    if (m_FixedHeight == 0) {
        rect.top = 1;
        rect.bottom = 1 + (parent ? parent->GetHeight() - 2 : 2);
    } else {
        rect.bottom = rect.top + m_FixedHeight;
    }
    const CIntRect& now = GetRect();
    // The base SetRect runs only on a real change, because it recomputes clips and every child.
    if (rect.left != now.left || rect.top != now.top || rect.right != now.right || rect.bottom != now.bottom)
        CJWindow::SetRect(rect);
}

// Whatever rect a caller gives, Fit runs afterwards, so a following side snaps back to the parent.
void CJStaticBox::SetRect(const CIntRect& rect) {
    CJWindow::SetRect(rect);
    Fit();
}

void CJStaticBox::Draw(CFrameInterface* frame) {
    CJWindow::Draw(frame);
    const int w = GetWidth();
    const int h = GetHeight();
    // When either side is one pixel, the box is drawn as a line in the focus colour instead of a
    // bevel.
    if (w == 1 || h == 1) {
        frame->DrawLine(0, 0, w - 1, h - 1, GetFocusColor());
        return;
    }
    CIntRect whole;
    whole.Set(0, 0, w, h);
    DrawBevel(GetFont(), frame, whole, false, 15, false);
}

// ---- resize grip ----

CJResize::CJResize(CJWindow* parent) : CJWindow(parent) {
    CFont* font = GetFont();
    // The grip is a square whose side is the width of the glyph it draws.
    const int side = font ? font->GetCharWidth(0x2044) : 0;
    SetSize(side, side);
}

CJResize::~CJResize() = default;

void CJResize::Draw(CFrameInterface* frame) {
    if (CFont* font = GetFont())
        font->DrawText(frame, 0, 0, CJString(kGripGlyph));
    CJWindow::Draw(frame);
}

CSequence* CJResize::GetCursor(const CIntPoint&) {
    return GetStandardCursor(kCursorCanResize);
}

bool CJResize::OnMouseDrag(const CIntPoint& point, const CIntPoint& delta, uint32_t buttons, CSequence** cursor) {
    // Only a drag that holds the first button bit resizes; other drags are left to others.
    if (!(buttons & 1u))
        return false;
    if (cursor)
        *cursor = GetStandardCursor(kCursorResizing);
    // Outside a frame window the drag is still claimed but nothing moves.
    auto* frameWindow = dynamic_cast<CJFrameWindow*>(GetParent());
    if (!frameWindow)
        return true;
    CIntRect rect = frameWindow->GetRect();
    rect.right += delta.x;
    rect.bottom += delta.y;
    // The drag delta moves the frame's right and bottom edges, and ResizeTo gets edge flags 4 | 8
    // and the pointer.
    frameWindow->ResizeTo(rect, 4 | 8, point);
    return true;
}
