// The per-window skins that a theme makes for a button, a static text or a frame window, and through which that
// window draws its look: the classic skins draw bevels over the toolkit's window textures, the alpha skins the
// borders, fonts and colours of the alpha theme's data. The window owns its skin; the skin keeps plain pointers to
// its window and its theme.
#pragma once

#include "engine/object/MemoryPool.h"

class CFont;
class CFrameInterface;
class CJButton;
class CJFrameWindow;
class CJStatic;
class CJWindowAlphaTheme;
class CJWindowClassicTheme;
class CMessage;

class CWindowSkin : public CPooledClassBase {
public:
    CWindowSkin() = default;
    CWindowSkin(const CWindowSkin&) = delete;
    CWindowSkin& operator=(const CWindowSkin&) = delete;
    virtual ~CWindowSkin() = default;
    // A message offered by the window; true when the skin took it.
    virtual bool HandleMessage(CMessage* message);
};

class CButtonSkin : public CWindowSkin {
public:
    explicit CButtonSkin(CJButton* window) : m_Window(window) {}
    virtual void Draw(CFrameInterface* frame) = 0;
    // Sizes the button to its caption (or image).
    virtual void FitToCaption() = 0;

    CJButton* m_Window;
};

class CStaticTextSkin : public CWindowSkin {
public:
    explicit CStaticTextSkin(CJStatic* window) : m_Window(window) {}

    CJStatic* m_Window;
};

class CFrameWindowSkin : public CWindowSkin {
public:
    explicit CFrameWindowSkin(CJFrameWindow* window) : m_Window(window) {}
    // Drawn before the window's children.
    virtual void DrawFrame(CFrameInterface* frame) = 0;
    // Drawn after the window's children.
    virtual void DrawOverlay(CFrameInterface* frame) = 0;
    // The window's own font unless the skin has a heading font.
    virtual CFont* GetTitleFont();
    // The title strip's height, the frame window's top inset.
    virtual int GetTitleHeight() = 0;

    CJFrameWindow* m_Window;
};

// ---- classic skins ----

class CJWindowClassicButtonSkin : public CButtonSkin {
public:
    CJWindowClassicButtonSkin(CJWindowClassicTheme* theme, CJButton* button) : CButtonSkin(button), m_Theme(theme) {}
    void Draw(CFrameInterface* frame) override;
    void FitToCaption() override;

    CJWindowClassicTheme* m_Theme;
};

class CJWindowClassicStaticSkin : public CStaticTextSkin {
public:
    CJWindowClassicStaticSkin(CJWindowClassicTheme* theme, CJStatic* text) : CStaticTextSkin(text), m_Theme(theme) {}

    CJWindowClassicTheme* m_Theme;
};

class CJWindowClassicFrameWindowSkin : public CFrameWindowSkin {
public:
    CJWindowClassicFrameWindowSkin(CJWindowClassicTheme* theme, CJFrameWindow* window)
        : CFrameWindowSkin(window), m_Theme(theme) {}
    void DrawFrame(CFrameInterface* frame) override;
    void DrawOverlay(CFrameInterface*) override {}
    int GetTitleHeight() override;

    CJWindowClassicTheme* m_Theme;
};

// ---- alpha skins ----

class CJWindowAlphaButtonSkin : public CButtonSkin {
public:
    // Clears the button's outline and sets its bevel (text indent) to the data's space around text.
    CJWindowAlphaButtonSkin(CJWindowAlphaTheme* theme, CJButton* button);
    ~CJWindowAlphaButtonSkin() override = default;
    // "Remove Button Border": from then on the button and its children are transparent and draw no border.
    bool HandleMessage(CMessage* message) override;
    void Draw(CFrameInterface* frame) override;
    void FitToCaption() override;

    CJWindowAlphaTheme* m_Theme;
    bool m_BorderRemoved = false;
};

class CJWindowAlphaStaticTextSkin : public CStaticTextSkin {
public:
    // Gives the static text the data's static-text font.
    CJWindowAlphaStaticTextSkin(CJWindowAlphaTheme* theme, CJStatic* text);

    CJWindowAlphaTheme* m_Theme;
};

class CJWindowAlphaFrameWindowSkin : public CFrameWindowSkin {
public:
    CJWindowAlphaFrameWindowSkin(CJWindowAlphaTheme* theme, CJFrameWindow* window)
        : CFrameWindowSkin(window), m_Theme(theme) {}
    void DrawFrame(CFrameInterface* frame) override;
    // The border's highlights over the children, then the title in the heading font (which may stand above the
    // window's top edge).
    void DrawOverlay(CFrameInterface* frame) override;
    CFont* GetTitleFont() override;
    int GetTitleHeight() override;

    CJWindowAlphaTheme* m_Theme;
};
