// Widgets: a small tree of positioned drawing objects that a frame-overlay page can hold. The widget overlay owns
// one root widget, which owns its children; each widget lands at the sum of its own and its ancestors'
// positions. The text widget draws a text in a font of the font list.
#pragma once

#include "engine/frames/FrameOverlay.h"
#include "engine/object/ArrayProperties.h"
#include "engine/object/FPoint.h"
#include "engine/object/JString.h"
#include "engine/object/Object.h"

#include <cstdint>

class CFrameInterface;

class CWidget : public CObject {
public:
    CWidget();
    ~CWidget() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    // Draws the widget at its position in the target.
    virtual void Draw(CFrameInterface* target);
    // Draws into a target whose origin is the widget's position: the children, unless a kind draws otherwise.
    virtual void DrawContent(CFrameInterface* target);
    virtual void DrawChildren(CFrameInterface* target);

    // A position component to whole pixels, halves to the even neighbour.
    static int RoundToPixel(float value);

    CJString m_ID;
    CFPoint m_Position;
    CFPoint m_Size;
    CPropertyArray<CWidget*> m_Children; // owned; empty slots are null
};

class CTextWidget : public CWidget {
public:
    CTextWidget();
    ~CTextWidget() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    // The text in its font at the widget's origin; a text widget does not draw its children.
    void DrawContent(CFrameInterface* target) override;

    CJString m_Text;
    int32_t m_Font = -1;
};

class CWidgetFrameOverlayOverlay : public CFrameOverlay {
public:
    CWidgetFrameOverlayOverlay();
    ~CWidgetFrameOverlayOverlay() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    void Draw(CFrameOverlayDrawParams& params) override;
    void Move(int dx, int dy) override;
    CJString GetDescription() const override;

    CWidget* m_Widget = nullptr; // owned
};
