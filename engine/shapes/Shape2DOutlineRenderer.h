// CShape2DOutlineRenderer strokes a CShape2D with an anti-aliased line of a given width and one colour into a
// 32-bit frame; the frame's float line drawing uses it too.
#pragma once

#include "engine/frames/RenderableObject.h"
#include "engine/shapes/Shape2D.h"

class CShape2DOutlineRenderer : public CRenderableObject {
public:
    // Wider lines are drawn this wide: the line profile grows with the width.
    static constexpr float kMaxWidth = 1024.0f;

    CShape2DOutlineRenderer();
    ~CShape2DOutlineRenderer() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    // False when the width is not above 0 or there is no shape or it has no points.
    bool Render(CFrameInterface* frame) override;
    // How often the shared line profile was built (it is rebuilt only when the width changes).
    static int GetProfileBuildCount();
    // How many traced lines were kept regrouped into rows or columns of pixels for their next drawings.
    static int GetRegroupedLineCount();

    Harvelton::CShape2D* m_Shape = nullptr;
    float m_Width = 1.0f;
    float m_Scale = 1.0f;
};

// The anti-aliased float line of a 32-bit frame: one stroke of the given width, the colour's alpha as its
// opacity. Frames of other depths are left alone (false). A line whose ends lie on the 1/256-pixel grid is traced
// once and blended again from what was kept wherever it comes again at a whole-pixel offset.
bool DrawAntiAliasedLine(CFrameInterface* frame, float x0, float y0, float x1, float y1, const CColor& colour,
                         float width);
