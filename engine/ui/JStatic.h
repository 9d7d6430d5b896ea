// Three small windows that complete the controls: CJStatic, the text label (one line, several lines or text
// wrapped to a width) that sizes itself to its text and can hand its hot key to the control behind it;
// CJStaticBox, an etched group frame or separator line; and CJResize, the grip in the corner of a resizable
// frame window.
#pragma once

#include "engine/ui/JWindow.h"

class CStaticTextSkin;

class CJStatic : public CJWindow {
public:
    enum EAlignment : int { kAlignLeft = 0, kAlignCenter = 1, kAlignRight = 2 };

    explicit CJStatic(CJWindow* parent);
    CJStatic(CJWindow* parent, const char* text);
    CJStatic(CJWindow* parent, const CJString& text);
    ~CJStatic() override;

    void Draw(CFrameInterface* frame) override;
    // Stores a changed text and, with auto size, fits the label to it (a single line only ever widens).
    void SetText(const CJString& text) override;
    // Stores the font and fits the label to it from scratch.
    void SetFont(CFont* font) override;
    bool OnMouseOver(const CIntPoint& point) override;
    // A label asks for a hot key when the sibling behind it is a tab stop that does not ask itself.
    bool WantsAutoHotKey() override;

    virtual void SetAlignment(int alignment) { m_Alignment = alignment; }
    virtual int ReservedStaticSlot() { return 0; }
    // The title only; no fitting.
    virtual void SetTextNoFit(const CJString& text);
    virtual void SetFontNoFit(CFont* font) { m_Font = font; }

    // Stores both and fits again; width -1 = no wrapping, maximumHeight -1 = none.
    void SetWrapWidth(int width, int maximumHeight = -1);
    void SetToolTip(const CJString& text, int kind = 1, int overText = 0);
    void SetMultiLine(bool on) { m_MultiLine = on; }
    void SetAutoSize(bool on) { m_AutoSize = on; }
    void SetMaximumHeight(int height) { m_MaximumHeight = height; }
    // The five options passed to the font's wrapped-text measuring and drawing.
    void SetWrapOptions(int a, int b, int c, int d, int e);
    int GetAlignment() const { return m_Alignment; }
    CStaticTextSkin* GetSkin() const { return m_Skin; }

    CJString m_ToolTipText;
    int32_t m_ToolTipKind = 1;
    int32_t m_ToolTipOverText = 0;
    bool m_MultiLine = false;
    bool m_AutoSize = true;
    int32_t m_WrapWidth = -1;
    int32_t m_MaximumHeight = -1;
    int32_t m_Alignment = kAlignLeft;
    int32_t m_WrapOptions[5] = {0, 0, 0, 0, 0};
    CStaticTextSkin* m_Skin = nullptr;

private:
    void Construct(const CJString& text);
    void FitToText();
    bool m_AskingHotKey = false;
};

// An etched frame around a group of controls, or a one-pixel separator line. A zero width or height follows the
// parent (inset by one pixel).
class CJStaticBox : public CJWindow {
public:
    CJStaticBox(CJWindow* parent, int width = 0, int height = 0);
    ~CJStaticBox() override;

    void Draw(CFrameInterface* frame) override;
    void SetRect(const CIntRect& rect) override;

    int32_t m_FixedWidth = 0;
    int32_t m_FixedHeight = 0;

private:
    void Fit();
};

// The grip in the bottom-right corner of a resizable frame window: dragging it resizes the frame.
class CJResize : public CJWindow {
public:
    explicit CJResize(CJWindow* parent);
    ~CJResize() override;

    void Draw(CFrameInterface* frame) override;
    bool OnMouseDrag(const CIntPoint& point, const CIntPoint& delta, uint32_t buttons, CSequence** cursor) override;
    CSequence* GetCursor(const CIntPoint& point) override;

    // The edges being resized, kept by the frame window during a resize.
    int32_t m_ResizeEdges = 0;
};
