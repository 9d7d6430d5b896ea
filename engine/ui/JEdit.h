// CJEdit is the toolkit's single-line text field: caret and selection, typing through filters and limits, a
// numeric range check on every change, a one-step undo, the four clipboard operations and a right-button menu.
// Property editors, dialogs and the spin field use it; it tells its parent about every accepted change (code 1).
#pragma once

#include "engine/ui/JWindow.h"

class CJPullDownMenu;

class CJEdit : public CJWindow {
public:
    // SetCaret modes.
    enum ECaretMode : int { kCaretByShift = 0, kCaretCollapse = 1, kCaretExtend = 2 };

    explicit CJEdit(CJWindow* parent);
    CJEdit(CJWindow* parent, const CJString& text);
    CJEdit(CJWindow* parent, const char* text);
    ~CJEdit() override;

    void Draw(CFrameInterface* frame) override;
    bool MouseDoubleClick(int button, const CIntPoint& point, bool* alsoPress) override;
    bool MouseDown(int button, const CIntPoint& point) override;
    bool OnMouseDrag(const CIntPoint& point, const CIntPoint& delta, uint32_t buttons, CSequence** cursor) override;
    bool KeyPressed(int key) override;
    void SetActive(bool active) override;
    bool ClipboardCut(CClipboardQueryType query) override;
    bool ClipboardCopy(CClipboardQueryType query) override;
    bool ClipboardPaste(CClipboardQueryType query) override;
    bool ClipboardDelete(CClipboardQueryType query) override;
    // Scroll 0, the title set (an "&" is plain text), the whole text selected with the caret at its end.
    void SetText(const CJString& text) override;
    // The same with nothing selected: what is typed next goes on after the text.
    void SetTextWithCaretAtEnd(const CJString& text);
    CSequence* GetCursor(const CIntPoint& point) override;
    // Whether the text lies in the numeric range (always, without one, or when empty); an invalid text
    // requests the error sound. A typed text past the maximum is not put back but held at the maximum.
    virtual bool Validate(const CJString& text);
    // Whether a number field's text holds a number the user typed: an empty field, a lone sign or point is one
    // being typed, and reads as 0 only by accident. Editors that store as the user types store nothing then.
    static bool HoldsTypedNumber(const CJString& text);

    void SetCaret(int position, int mode = kCaretByShift);
    void SelectAll();
    void SelectWord();
    void SetForbiddenCharacters(const CJString& characters) { m_ForbiddenCharacters = characters; }
    // Each character through KeyPressed; the last answer.
    bool TypeText(const CJString& text);
    // Deletes the selection, then types the text.
    bool PasteText(const CJString& text);
    // Swaps the text with the undo text (query 0 asks whether they differ).
    bool Undo(CClipboardQueryType query);
    // The caret position for an x measured from the field's left edge.
    int CharIndexAt(int x);
    // a, b: the span to show in text pixels; visibleWidth, textWidth.
    void ScrollToShow(int a, int b, int visibleWidth, int textWidth);
    // Opens the right-button menu at the pointer.
    void OpenContextMenu();

    int GetCaret() const { return m_Caret; }
    int GetSelectionAnchor() const { return m_SelectionAnchor; }
    int GetSelectionEnd() const { return m_SelectionEnd; }
    int GetSelectionStart() const { return m_SelectionAnchor < m_SelectionEnd ? m_SelectionAnchor : m_SelectionEnd; }
    int GetSelectionStop() const { return m_SelectionAnchor < m_SelectionEnd ? m_SelectionEnd : m_SelectionAnchor; }
    bool HasSelection() const { return m_SelectionAnchor != m_SelectionEnd; }
    int GetScroll() const { return m_Scroll; }
    CJPullDownMenu* GetContextMenu() const { return m_ContextMenu; }
    const CJString& GetUndoText() const { return m_UndoText; }

    void SetNumericOnly(bool on) { m_NumericOnly = on; }
    // 0 = no limit; at most 255.
    void SetMaximumLength(int length) {
        m_MaximumLength = static_cast<uint8_t>(length < 0 ? 0 : length > 255 ? 255 : length);
    }
    void SetLimitToWidth(bool on) { m_LimitToWidth = on; }
    // minimum = maximum = 0: no range check.
    void SetRange(float minimum, float maximum) {
        m_Minimum = minimum;
        m_Maximum = maximum;
    }
    float GetMinimum() const { return m_Minimum; }
    float GetMaximum() const { return m_Maximum; }
    void SetUpperCase(bool on) { m_UpperCase = on; }
    void SetClipboardAllowed(bool on) { m_ClipboardAllowed = on; }
    void SetEditable(bool on) { m_Editable = on; }
    bool IsEditable() const { return m_Editable; }
    void SetShowCaret(bool on) { m_ShowCaret = on; }
    void SetDrawFrame(bool on) { m_DrawFrame = on; }
    void SetPassword(bool on) { m_Password = on; }
    // -1 = the edit's own theme.
    void SetMenuThemeIndex(int index) { m_MenuThemeIndex = index; }

    // The shared insert (true) or overwrite mode of every edit field.
    static bool IsInsertMode();
    static void SetInsertMode(bool insert);

    int32_t m_Caret = 0;
    int32_t m_SelectionAnchor = 0;
    int32_t m_SelectionEnd = 0;
    int32_t m_Scroll = 0;
    bool m_NumericOnly = false;
    CJString m_ForbiddenCharacters;
    uint8_t m_MaximumLength = 0;
    bool m_LimitToWidth = false;
    float m_Minimum = 0.0f;
    float m_Maximum = 0.0f;
    bool m_UpperCase = false;
    bool m_ClipboardAllowed = true;
    bool m_Editable = true;
    bool m_ShowCaret = true;
    bool m_DrawFrame = true;
    bool m_Password = false;
    CJPullDownMenu* m_ContextMenu = nullptr;
    int32_t m_MenuThemeIndex = -1;
    CJString m_UndoText;

private:
    void Construct(const CJString* text);
    // The text as shown and measured: one "*" per character for a password.
    CJString GetDisplayText() const;
    int TextWidth(const CJString& text, int count) const;
    // Validation after a change: code 1 to the parent, the maximum in place of a number past it, or else the
    // remembered text back.
    void ValidateChange(const CJString& before);
    // The leading number of a text (0 when there is none).
    static double ReadNumber(const CJString& text);
    bool TypeCharacter(int key, const CJString& before);
    void ForgetContextMenu();
    void RemoveSelection();
    // Removes the selection, or else the character after the caret; false when there was nothing to remove.
    bool RemoveAtCaret();
};
