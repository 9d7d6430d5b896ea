// Framed windows: CJFrameWindow is the movable, optionally resizable window whose frame and title its theme's
// frame-window skin draws, with optional close button, transparency toggle and resize grip; CJToolPalette has a
// grip strip instead of a title; CParentNotifyCommand sends a notification to a window when it runs.
#pragma once

#include "engine/object/Command.h"
#include "engine/ui/JWindow.h"

class CFrameWindowSkin;
class CJButton;
class CJResize;
class CJToggleRadioButton;

// Edge bits of a resize: which edges of the window a drag moves.
enum EJFrameEdges : int {
    kEdgeLeft = 1,
    kEdgeTop = 2,
    kEdgeRight = 4,
    kEdgeBottom = 8,
};

class CJFrameWindow : public CJSolidWindow {
public:
    explicit CJFrameWindow(CJWindow* parent);
    CJFrameWindow(CJWindow* parent, const CJString& title);
    ~CJFrameWindow() override;

    // The skin's frame (before the children) and overlay (after them), and the title's font.
    virtual void DrawFrame(CFrameInterface* frame);
    virtual void DrawOverlay(CFrameInterface* frame);
    virtual CFont* GetTitleFont();

    void Draw(CFrameInterface* frame) override;
    int GetTopInset() override;
    bool IsFrameActive() const override;
    void SetRect(const CIntRect& rect) override;
    bool MouseDown(int button, const CIntPoint& point) override;
    bool MouseDoubleClick(int button, const CIntPoint& point, bool* alsoPress) override;
    bool MouseUp(int button, const CIntPoint& point) override;
    bool OnMouseDrag(const CIntPoint& point, const CIntPoint& delta, uint32_t buttons, CSequence** cursor) override;
    int OnChildNotify(CJWindow* child, int code) override;
    CSequence* GetCursor(const CIntPoint& point) override;

    // Each adds its control once.
    void AddCloseButton();
    void AddTransparencyButton();
    void AddResizeGrip();
    bool HasCloseButton() const { return m_CloseButton != nullptr; }
    CJButton* GetCloseButton() const { return m_CloseButton; }
    CJToggleRadioButton* GetTransparencyButton() const { return m_TransparencyButton; }
    CJResize* GetResizeGrip() const { return m_ResizeGrip; }

    // Sets the transparent flag of the window and of all its descendants.
    static void SetTransparent(CJWindow* window, bool transparent);
    // Lays out the siblings first..last in one row (spacing -999 = the frame's horizontal gap).
    void ArrangeRow(CJWindow* first, CJWindow* last, int extra, bool sameTop, bool equalize, int spacing, bool grow);
    // The edge bits a press at this client point would drag.
    int GetResizeEdges(const CIntPoint& point);
    // Applies a resize, keeping the undragged edges and the pointer on the dragged ones at the minimum size.
    void ResizeTo(const CIntRect& rect, int edges, const CIntPoint& pointer);

    bool IsMovable() const { return m_Movable; }
    void SetMovable(bool movable) { m_Movable = movable; }
    int GetMinimumWidth() const { return m_MinimumWidth; }
    int GetMinimumHeight() const { return m_MinimumHeight; }
    void SetMinimumSize(int width, int height) {
        m_MinimumWidth = width;
        m_MinimumHeight = height;
    }
    CFrameWindowSkin* GetFrameSkin() const { return m_FrameSkin; }

protected:
    void InitFrame();
    void PlaceTitleBarControls();

    CJButton* m_CloseButton = nullptr;
    CJResize* m_ResizeGrip = nullptr;
    CJToggleRadioButton* m_TransparencyButton = nullptr;
    bool m_Movable = true;
    int32_t m_MinimumWidth = 10;
    int32_t m_MinimumHeight = 10;
    CFrameWindowSkin* m_FrameSkin = nullptr;
    // Edges being dragged by the current press (0 = a move).
    int m_DragEdges = 0;
};

// A frame window with a grip strip along the top (orientation 1) or the left (0) instead of a title.
class CJToolPalette : public CJFrameWindow {
public:
    CJToolPalette(CJWindow* parent, int orientation);

    int GetTopInset() override;
    int GetLeftInset() override;
    void DrawFrame(CFrameInterface* frame) override;
    void Draw(CFrameInterface* frame) override;
    int GetOrientation() const { return m_Orientation; }

private:
    int32_t m_Orientation;
};

// Executing it calls window->OnChildNotify(child, code).
class CParentNotifyCommand : public CCommand {
public:
    CParentNotifyCommand(CJWindow* window, CJWindow* child, int code)
        : m_Window(window), m_Child(child), m_Code(code) {}
    void Execute() override;

private:
    CJWindow* m_Window;
    CJWindow* m_Child;
    int m_Code;
};
