// The text field: caret and selection, typing through filters and limits, validation, undo, the clipboard and the
// right-button menu, and its drawing.
#include "engine/ui/JEdit.h"

#include "engine/app/GameBase.h"
#include "engine/app/SoundList.h"
#include "engine/frames/Frame.h"
#include "engine/frames/ProxyFrame.h"
#include "engine/object/CharArray.h"
#include "engine/object/Command.h"
#include "engine/object/GamePlugIn.h"
#include "engine/object/NumericProperties.h"
#include "engine/object/ObjectClipboard.h"
#include "engine/shapes/Font.h"
#include "engine/ui/CloseNotification.h"
#include "engine/ui/DimmedDrawing.h"
#include "engine/ui/JMenu.h"
#include "engine/ui/ScreenWindow.h"
#include "engine/ui/SkinThemeList.h"
#include "engine/ui/ThemeSpecifier.h"

#include <algorithm>

namespace {

// Shared by every edit: the Insert key flips it for all fields, and typing and caret drawing read
// it.
bool g_InsertMode = true;

// Broadcasts a play-sound message for the error sound to the game plug-ins instead of playing it
// here; each refused key or out-of-range value calls it once.
void RequestErrorSound() {
    CPlaySoundMessage message{CJString("Player Error.wav")};
    BroadcastToGamePlugIns(message);
}

// A context-menu entry's command: performs the edit's operation and asks it whether it is possible.
class CEditOperationCommand : public CCommand {
public:
    using Operation = bool (CJEdit::*)(CJWindow::CClipboardQueryType);
    // Binds an edit to one of its query-or-perform members; the edit is not owned and must outlive
    // the command.
    CEditOperationCommand(CJEdit* edit, Operation operation) : m_Edit(edit), m_Operation(operation) {}
    // Execute and CanExecute call the same member and differ only in the argument, so a menu entry
    // is enabled exactly when its operation says it could be performed.
    CAROMBLE_MEMBER_POINTER_CALL void Execute() override { (m_Edit->*m_Operation)(CJWindow::kClipboardPerform); }
    CAROMBLE_MEMBER_POINTER_CALL bool CanExecute() override {
        return (m_Edit->*m_Operation)(CJWindow::kClipboardQuery);
    }
    bool HasCanExecuteQuery() override { return true; }

private:
    CJEdit* m_Edit;
    Operation m_Operation;
};

} // namespace

// ---- construction ----

CJEdit::CJEdit(CJWindow* parent) : CJWindow(parent) {
    // No initial text: Construct sizes the field for twelve narrow X characters.
    Construct(nullptr);
}

CJEdit::CJEdit(CJWindow* parent, const CJString& text) : CJWindow(parent) {
    Construct(&text);
}

CJEdit::CJEdit(CJWindow* parent, const char* text) : CJWindow(parent) {
    const CJString title(text);
    // The converted title is a local, so Construct only gets it for the length of the call.
    Construct(&title);
}

// A width of 0 means the caller gave none. Empty text gets the width of twelve narrow X
// characters; otherwise the text plus a bevel, four narrow X characters and 1 pixel. The height is
// the font ascent plus two bevels and 2, e.g. ascent 12 and bevel 2 give 18.
void CJEdit::Construct(const CJString* text) {
    SetTabStop(true);
    SetOutlined(true);
    SetAmpersandHotKeys(false);
    // The qualified call keeps subclass overrides of SetText out of construction.
    if (text)
        CJEdit::SetText(*text);
    CFont* font = GetFont();
    const int bevel = GetBevelWidth();
    int width = GetWidth();
    if (width == 0 && font) {
        if (GetText().IsEmpty())
            width = font->GetNarrowTextWidth("XXXXXXXXXXXX");
        else
            width = font->GetTextWidth(GetDisplayText()) + bevel + font->GetNarrowTextWidth("XXXX") + 1;
    }
    SetSize(width, (font ? font->GetAscent() : 0) + 2 * bevel + 2);
    // Starting fully selected means the first typed character replaces the initial text.
    SelectAll();
}

CJEdit::~CJEdit() {
    // The open menu's commands point back at this edit, so the menu goes with it.
    if (m_ContextMenu)
        m_ContextMenu->Destroy();
}

bool CJEdit::IsInsertMode() {
    return g_InsertMode;
}

void CJEdit::SetInsertMode(bool insert) {
    g_InsertMode = insert;
}

// ---- text and measures ----

CJString CJEdit::GetDisplayText() const {
    if (!m_Password)
        return GetText();
    // Password fields show one asterisk per character, so character indices and caret positions
    // stay the same for shown and real text.
    return CJString('*', GetText().GetLength());
}

int CJEdit::TextWidth(const CJString& text, int count) const {
    CFont* font = GetFont();
    // A count of 0 measures nothing, which places the caret at the left edge.
    if (!font || count <= 0)
        return 0;
    return font->GetTextWidth(text, count);
}

void CJEdit::SetText(const CJString& text) {
    m_Scroll = 0;
    CJWindow::SetText(text);
    // SetText always resets scrolling and selects everything; SetTextWithCaretAtEnd is the variant
    // that leaves the caret after the text.
    SelectAll();
}

void CJEdit::SetCaret(int position, int mode) {
    const int length = GetText().GetLength();
    // Out-of-range positions are clamped, so callers may step past either end, e.g. Left at 0
    // stays 0.
    position = std::clamp(position, 0, length);
    if (mode == kCaretByShift)
        mode = IsShiftDown() ? kCaretExtend : kCaretCollapse;
    m_Caret = position;
    m_SelectionEnd = position;
    // Only a collapse moves the anchor. With anchor 2 and caret 5, Shift+Left gives caret 4 and
    // selection 2..4.
    if (mode == kCaretCollapse)
        m_SelectionAnchor = position;
}

void CJEdit::SelectAll() {
    m_SelectionAnchor = 0;
    m_Caret = m_SelectionEnd = GetText().GetLength();
}

// Words are split at spaces only. In "ab cd" with the caret at 4, start goes back to 3 and end
// forward to 5, selecting "cd"; on a lone space nothing is selected and the old selection stays.
void CJEdit::SelectWord() {
    const CJString& text = GetText();
    const int length = text.GetLength();
    int start = std::min(m_Caret, length);
    int end = start;
    while (start > 0 && text.GetAt(start - 1) != ' ')
        --start;
    while (end < length && text.GetAt(end) != ' ')
        ++end;
    if (end > start) {
        m_SelectionAnchor = start;
        m_Caret = m_SelectionEnd = end;
    }
}

// x is relative to the field's left edge. The loop takes the longest prefix whose width, less 2
// pixels of slack, lies left of the scrolled x. With prefix widths 8 and 16 and no scroll, x 15
// gives 2 (14 < 15) and x 13 gives 1.
int CJEdit::CharIndexAt(int x) {
    const CJString display = GetDisplayText();
    const int length = display.GetLength();
    if (x >= GetWidth())
        return length;
    if (x < 0)
        return 0;
    for (int k = length; k >= 1; --k)
        if (TextWidth(display, k) - 2 < x + m_Scroll)
            return k;
    return 0;
}

// a and b bound the caret in text pixels. If text is scrolled but its end leaves space on the
// right, the view is pulled back first; then the caret is kept inside. With visible width 100, b
// 151 and scroll 0, the scroll becomes 52. Text narrower than the view never scrolls.
void CJEdit::ScrollToShow(int a, int b, int visibleWidth, int textWidth) {
    const int m = std::max(b, textWidth);
    if (m_Scroll != 0 && m - m_Scroll < visibleWidth)
        m_Scroll = m - visibleWidth;
    if (a < m_Scroll)
        m_Scroll = a;
    if (b - m_Scroll >= visibleWidth)
        m_Scroll = b - visibleWidth + 1;
    if (textWidth < visibleWidth)
        m_Scroll = 0;
}

double CJEdit::ReadNumber(const CJString& text) {
    CJString narrow = text;
    // ParseFloatText reads narrow characters, so wide text is narrowed on a copy first.
    if (narrow.IsWide())
        narrow.MakeNarrow();
    return ParseFloatText(narrow.GetText());
}

bool CJEdit::Validate(const CJString& text) {
    // A range of 0 to 0 means no range, and empty text always passes so the field can be cleared
    // while typing.
    if ((m_Minimum == 0.0f && m_Maximum == 0.0f) || text.IsEmpty())
        return true;
    const double number = ReadNumber(text);
    if (number >= m_Minimum && number <= m_Maximum)
        return true;
    RequestErrorSound();
    return false;
}

// before is the text as it was before the change. It is restored, fully selected, when the new
// text fails for any reason other than exceeding the maximum, e.g. falling below the minimum.
void CJEdit::ValidateChange(const CJString& before) {
    if (Validate(GetText())) {
        NotifyParent(kNotifyChanged);
        return;
    }
    // A number typed past the maximum is held at the maximum, the caret after it: digits typed on end there too
    // (refused, "300" would stay "30"; selected, the next digit would replace it).
    if (!(m_Minimum == 0.0f && m_Maximum == 0.0f) && ReadNumber(GetText()) > m_Maximum) {
        CJString limit;
        FormatFloatText(m_Maximum, limit);
        SetTextWithCaretAtEnd(limit);
        NotifyParent(kNotifyChanged);
        return;
    }
    SetText(before);
}

void CJEdit::SetTextWithCaretAtEnd(const CJString& text) {
    m_Scroll = 0;
    CJWindow::SetText(text);
    SetCaret(GetText().GetLength(), kCaretCollapse);
}

// Returns false only with no selection and the caret at the end, so the callers neither validate
// nor notify when nothing changed.
bool CJEdit::RemoveAtCaret() {
    if (HasSelection()) {
        RemoveSelection();
        return true;
    }
    if (m_Caret >= GetText().GetLength())
        return false;
    CJString text = GetText();
    text.Delete(m_Caret, 1);
    CJWindow::SetText(text);
    m_SelectionAnchor = m_SelectionEnd = m_Caret;
    return true;
}

void CJEdit::RemoveSelection() {
    const int start = GetSelectionStart();
    CJString text = GetText();
    text.Delete(start, GetSelectionStop() - start);
    CJWindow::SetText(text);
    m_Caret = m_SelectionAnchor = m_SelectionEnd = start;
}

// ---- pointer ----

bool CJEdit::MouseDown(int button, const CIntPoint& point) {
    // The base handler runs first. The left button places the caret, with Shift extending the
    // selection; the right button opens the context menu.
    CJWindow::MouseDown(button, point);
    if (button == 0) {
        SetCaret(CharIndexAt(point.x - GetScreenRect().left), kCaretByShift);
        return true;
    }
    if (button == 1) {
        OpenContextMenu();
        return true;
    }
    return false;
}

bool CJEdit::OnMouseDrag(const CIntPoint& point, const CIntPoint&, uint32_t buttons, CSequence**) {
    // Only dragging with the left button extends the selection.
    if (!(buttons & 1u))
        return false;
    SetCaret(CharIndexAt(point.x - GetScreenRect().left), kCaretExtend);
    return true;
}

bool CJEdit::MouseDoubleClick(int button, const CIntPoint& point, bool* alsoPress) {
    if (button != 0)
        return CJWindow::MouseDoubleClick(button, point, alsoPress);
    // The caret is placed before SelectWord, because SelectWord searches from the caret.
    SetCaret(CharIndexAt(point.x - GetScreenRect().left), kCaretByShift);
    SelectWord();
    return true;
}

CSequence* CJEdit::GetCursor(const CIntPoint& point) {
    if (IsEnabledInParent())
        return GetStandardCursor(kCursorText);
    return CJWindow::GetCursor(point);
}

// ---- keys ----

bool CJEdit::KeyPressed(int key) {
    // before is captured so ValidateChange can restore it when an edit is refused.
    const CJString before = GetText();
    const int length = before.GetLength();
    switch (key) {
    case kKeySelectAll:
        SelectAll();
        return true;
    case kKeyHome:
        SetCaret(0, kCaretByShift);
        return true;
    case kKeyPageUp:
        // Page keys step 20 characters one at a time, so clamping and Shift apply at each step.
        for (int i = 0; i < 20; ++i)
            SetCaret(m_Caret - 1, kCaretByShift);
        return true;
    case kKeyBackspace:
        if (m_Caret == 0)
            return true;
        if (!m_Editable)
            return true;
        // Without a selection, the caret steps back one and RemoveAtCaret removes the character
        // after it, which is the one before the original caret.
        if (!HasSelection())
            SetCaret(m_Caret - 1, kCaretByShift);
        if (RemoveAtCaret())
            ValidateChange(before);
        return true;
    case kKeyLeft:
        SetCaret(m_Caret - 1, kCaretByShift);
        return true;
    case kKeyRight:
        SetCaret(m_Caret + 1, kCaretByShift);
        return true;
    case kKeyEnd:
        SetCaret(length, kCaretByShift);
        return true;
    case kKeyPageDown:
        for (int i = 0; i < 20; ++i)
            SetCaret(m_Caret + 1, kCaretByShift);
        return true;
    case kKeyInsert:
        // Ctrl+Insert is left unhandled for other handlers.
        if (IsCtrlDown())
            return false;
        // With Shift held the insert mode is not toggled; the key counts as handled only in a
        // read-only field.
        if (IsShiftDown())
            return !m_Editable;
        g_InsertMode = !g_InsertMode;
        return true;
    case kKeyDelete: {
        if (!m_Editable)
            return true;
        // One change, one notification: the removal is validated and reported once.
        if (RemoveAtCaret())
            ValidateChange(before);
        return true;
    }
    case kKeyUndo:
        Undo(kClipboardPerform);
        return true;
    default:
        break;
    }
    // Control codes the switch does not use are passed on unhandled.
    if (key < 32)
        return false;
    return TypeCharacter(key, before);
}

bool CJEdit::TypeCharacter(int key, const CJString& before) {
    if (!m_Editable)
        return true;
    unsigned int c = static_cast<unsigned int>(key);
    if (m_UpperCase && c >= 'a' && c <= 'z')
        c = c - 'a' + 'A';
    // A refused character is swallowed with the error sound: passed on, it would reach the hot keys of the windows
    // behind the field (a letter typed into a number field of the level editor would run its commands).
    const int forbiddenCount = m_ForbiddenCharacters.GetLength();
    for (int i = 0; i < forbiddenCount; ++i)
        if (m_ForbiddenCharacters.GetAt(i) == c) {
            RequestErrorSound();
            return true;
        }
    // Minus signs and points are accepted anywhere; Validate judges the resulting number.
    if (m_NumericOnly && c != '-' && c != '.' && (c < '0' || c > '9')) {
        RequestErrorSound();
        return true;
    }
    CJString candidate = before;
    int position = m_Caret;
    // A selection is replaced by the character. Otherwise overwrite mode replaces the character at
    // the caret, and at the end of the text it inserts anyway.
    if (HasSelection()) {
        position = GetSelectionStart();
        candidate.Delete(position, GetSelectionStop() - position);
        candidate.Insert(position, c);
    } else if (g_InsertMode || position >= candidate.GetLength()) {
        candidate.Insert(position, c);
    } else {
        candidate.Delete(position, 1);
        candidate.Insert(position, c);
    }
    // The width limit measures what is shown, asterisks for passwords, against the width less 2.
    CJString shown = m_Password ? CJString('*', candidate.GetLength()) : candidate;
    if ((m_MaximumLength != 0 && candidate.GetLength() > m_MaximumLength) ||
        (m_LimitToWidth && TextWidth(shown, shown.GetLength()) > GetWidth() - 2)) {
        RequestErrorSound();
        return true;
    }
    CJWindow::SetText(candidate);
    // The caret lands after the new character, with no selection left.
    m_Caret = m_SelectionAnchor = m_SelectionEnd = position + 1;
    ValidateChange(before);
    return true;
}

bool CJEdit::HoldsTypedNumber(const CJString& text) {
    const int length = text.GetLength();
    // True as soon as any digit appears, e.g. "-" alone gives false and "-3" true.
    for (int i = 0; i < length; ++i)
        if (text.GetAt(i) >= '0' && text.GetAt(i) <= '9')
            return true;
    return false;
}

bool CJEdit::TypeText(const CJString& text) {
    bool answer = false;
    const int length = text.GetLength();
    // Each character goes through KeyPressed, so filters, limits and validation apply one
    // character at a time. Only the last result is returned, and empty text gives false.
    for (int i = 0; i < length; ++i)
        answer = KeyPressed(static_cast<int>(text.GetAt(i)));
    return answer;
}

bool CJEdit::PasteText(const CJString& text) {
    // The selection is removed first, without a notification, so pasting replaces it and the typed
    // characters report the change.
    if (HasSelection())
        RemoveSelection();
    return TypeText(text);
}

bool CJEdit::Undo(CClipboardQueryType query) {
    // One level only: undo swaps the current text with the text saved when the field was
    // activated, so a second undo restores the first.
    const bool possible = m_UndoText.Compare(GetText()) != 0;
    if (!possible || query == kClipboardQuery)
        return possible;
    const CJString current = GetText();
    CJWindow::SetText(m_UndoText);
    m_UndoText = current;
    m_Scroll = 0;
    SelectAll();
    NotifyParent(kNotifyChanged);
    return true;
}

void CJEdit::SetActive(bool active) {
    // Reactivation when focus comes back from the edit's own context menu keeps the selection and
    // the undo snapshot.
    if (active && !IsActive() && !m_ContextMenu) {
        SelectAll();
        m_UndoText = GetText();
    }
    CJWindow::SetActive(active);
}

// ---- clipboard ----

bool CJEdit::ClipboardCopy(CClipboardQueryType query) {
    // Password fields never copy; the copied range is taken from the real text, not the asterisks.
    const bool possible = m_ClipboardAllowed && !m_Password && HasSelection();
    if (possible && query == kClipboardPerform) {
        CTextClipboard clipboard;
        clipboard.SetText(GetText().Mid(GetSelectionStart(), GetSelectionStop() - GetSelectionStart()));
    }
    return possible;
}

bool CJEdit::ClipboardCut(CClipboardQueryType query) {
    // Going through Copy's query means a cut needs a selection and a non-password field too.
    const bool possible = m_Editable && m_ClipboardAllowed && ClipboardCopy(kClipboardQuery);
    if (possible && query == kClipboardPerform) {
        ClipboardCopy(kClipboardPerform);
        ClipboardDelete(kClipboardPerform);
    }
    return possible;
}

bool CJEdit::ClipboardPaste(CClipboardQueryType query) {
    if (!m_Editable || !m_ClipboardAllowed)
        return false;
    CTextClipboard clipboard;
    CJString text;
    // The query also reads the clipboard, so Paste is offered only while it holds text.
    if (!clipboard.GetText(text))
        return false;
    if (query == kClipboardPerform)
        PasteText(text);
    return true;
}

bool CJEdit::ClipboardDelete(CClipboardQueryType query) {
    if (!m_Editable)
        return false;
    if (HasSelection()) {
        if (query == kClipboardPerform) {
            RemoveSelection();
            NotifyParent(kNotifyChanged);
        }
        return true;
    }
    if (query == kClipboardPerform && RemoveAtCaret())
        NotifyParent(kNotifyChanged);
    return false;
}

// ---- context menu ----

void CJEdit::ForgetContextMenu() {
    // Run by the close notification when the menu goes, so the destructor no longer destroys it
    // and a new menu can open.
    m_ContextMenu = nullptr;
}

void CJEdit::OpenContextMenu() {
    if (m_ContextMenu)
        return;
    CJPullDownMenu* menu = nullptr;
    // An index outside the theme list builds the menu from this edit instead.
    if (m_MenuThemeIndex >= 0 && m_MenuThemeIndex < GetSkinThemeList().GetCount()) {
        CThemeSpecifier themed(m_MenuThemeIndex);
        menu = new CJPullDownMenu(&themed);
    } else {
        menu = new CJPullDownMenu(this);
    }
    menu->AddItem(new CJTextMenuItem(menu, CJString("Undo"), new CEditOperationCommand(this, &CJEdit::Undo)));
    menu->AddSeparator();
    menu->AddItem(new CJTextMenuItem(menu, CJString("Cut"), new CEditOperationCommand(this, &CJEdit::ClipboardCut)));
    menu->AddItem(new CJTextMenuItem(menu, CJString("Copy"), new CEditOperationCommand(this, &CJEdit::ClipboardCopy)));
    menu->AddItem(
        new CJTextMenuItem(menu, CJString("Paste"), new CEditOperationCommand(this, &CJEdit::ClipboardPaste)));
    menu->AddItem(
        new CJTextMenuItem(menu, CJString("Delete"), new CEditOperationCommand(this, &CJEdit::ClipboardDelete)));
    menu->AddSeparator();
    menu->AddItem(
        new CJTextMenuItem(menu, CJString("Select All"), new CObjectFunctionCommand<CJEdit>(this, &CJEdit::SelectAll)));
    GetRootWindow()->ShowOnTop(menu, kPlaceAtPointer);
    m_ContextMenu = menu;
    // The close notification is a child of the menu and is deleted with it.
    menu->AddChild(new CCloseNotification(new CObjectFunctionCommand<CJEdit>(this, &CJEdit::ForgetContextMenu)),
                   kPlaceNone, nullptr, 0, 0, kPlaceFlagNoGrow);
}

// ---- drawing ----

void CJEdit::Draw(CFrameInterface* frame) {
    const bool enabled = IsEnabledInParent();
    {
        // The inner block limits dimming to the frame, text, selection and caret; the base Draw
        // runs after the dimming object is gone.
        CDimmedDrawing dim(!enabled);
        CFont* font = GetFont();
        if (m_DrawFrame) {
            CIntRect whole;
            whole.Set(GetScrollX(), GetScrollY(), GetScrollX() + GetWidth(), GetScrollY() + GetHeight());
            DrawBevel(font, frame, whole, false, 15, true);
        }
        CIntRect inner;
        if (font && GetVisibleClientRect(1, 1, inner) && !inner.IsEmpty()) {
            const CJString display = GetDisplayText();
            const int textWidth = TextWidth(display, display.GetLength());
            const bool caretShown = IsActive() && enabled && m_ShowCaret;
            // In overwrite mode the caret is a block over the character it would replace, and a
            // line at the end of the text.
            const bool overwriteBlock = caretShown && !g_InsertMode && m_Caret < display.GetLength();
            const int caretX = TextWidth(display, m_Caret);
            if (caretShown) {
                const int caretRight = overwriteBlock ? TextWidth(display, m_Caret + 1) : caretX + 1;
                // Scrolling follows the caret only while the caret is shown.
                ScrollToShow(caretX, caretRight, inner.Width(), textWidth);
            }
            COffsetClippedProxyFrame clipped(frame);
            clipped.SetClipRect(inner);
            // The selection stays drawn while the context menu is open, so the menu's operations
            // visibly apply to it.
            if (enabled && (IsActive() || m_ContextMenu) && HasSelection()) {
                CIntRect selection;
                selection.Set(inner.left + TextWidth(display, GetSelectionStart()) - m_Scroll, inner.top,
                              inner.left + TextWidth(display, GetSelectionStop()) - m_Scroll, inner.bottom);
                clipped.FillRect(selection, GetSelectionColor());
            }
            font->DrawText(&clipped, inner.left - m_Scroll, inner.top + GetBevelWidth(), display);
            // Bit 256 of the millisecond clock toggles every 256 ms, blinking the caret with a 512
            // ms period.
            if (caretShown && (GetMilliseconds() & 256u)) {
                CIntRect caret;
                if (overwriteBlock)
                    caret.Set(inner.left + caretX - m_Scroll, inner.top,
                              inner.left + TextWidth(display, m_Caret + 1) - m_Scroll, inner.bottom);
                else
                    caret.Set(inner.left + caretX - m_Scroll, inner.top, inner.left + caretX - m_Scroll + 1,
                              inner.bottom);
                clipped.FillRect(caret, GetHighlightColor());
            }
        }
    }
    CJWindow::Draw(frame);
}
