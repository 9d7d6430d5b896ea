// CDecorationShape, a decoration made of a vector path filled and outlined with colours or with tiled textures,
// drawn through the engine's shape renderers. Its path is relative to its position.
#pragma once

#include "engine/frames/Color.h"
#include "engine/object/IntPoint.h"
#include "engine/shapes/Shape2D.h"
#include "game/scenery/Decoration.h"

class CRenderableObject;

class CDecorationShape : public CDecoration {
public:
    // Textured outlines are stroked within these widths.
    static constexpr float kMinTexturedWidth = 0.25f;
    static constexpr float kMaxTexturedWidth = 10.0f;

    CDecorationShape();
    ~CDecorationShape() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    void DrawEditorOutline(const CDecorationOutlineContext& context) override;
    bool HitTest(const CFPoint& point) override { return HitTestShape(point); }
    bool IsInRect(const CIntRect& rect) override { return IntersectsRect(rect); }
    void Rotate(float angle, const CFPoint& centre) override;
    void Scale(float sx, float sy, const CFPoint& centre) override;
    // (-1, -1, 0, 0) when neither fill nor outline shows, else the covered area of the visible renderers.
    void GetBounds(CIntRect& out) override;
    uint32_t Checksum(uint32_t seed) const override;
    void DrawUnblurred(CDecorationDrawContext& context) override;

    bool IntersectsRect(const CIntRect& rect);
    bool HitTestShape(const CFPoint& point);
    Harvelton::CShape2D& GetShape() { return m_Shape; }
    // Copies the points and commands of another shape.
    void SetShape(const Harvelton::CShape2D& shape) { m_Shape.CopyFrom(shape); }
    bool HasFill() const { return m_FillColor.m_Alpha != 0; }
    bool HasOutline() const { return m_OutlineColor.m_Alpha != 0; }
    // Strokes the path one pixel wide in the colour (the editor's outline).
    void DrawOutlineInColour(CFrameInterface* target, const CColor& colour);

    // The path the decoration shows by default.
    static const Harvelton::CShape2D& GetDefaultShape();

    Harvelton::CShape2D m_Shape;
    int32_t m_FillTexture = 0;
    CColor m_FillColor{40, 140, 40, 255};
    CIntPoint m_TextureOffset;
    bool m_TextureRelativeToProp = true;
    bool m_AdditiveFill = false;
    bool m_Reflect = false;
    int32_t m_OutlineTexture = 0;
    float m_OutlineWidth = 2.5f;
    CColor m_OutlineColor{80, 180, 80, 255};
    bool m_AdditiveOutline = false;

private:
    // Runs the fill (then the outline) renderer of the decoration's settings over the frame; kind 0 fill, 1 outline.
    // False when that part is not drawn.
    bool RenderPart(int kind, CFrameInterface* frame, bool draw, CIntRect* covered);
};
