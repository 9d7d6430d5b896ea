// CShape2DTexturedOutlineRenderer draws an image along a CShape2D as a ribbon, the image's height across the line,
// tinted with the renderer's colour.
#pragma once

#include "engine/frames/RenderableObject.h"
#include "engine/shapes/Shape2D.h"

class CFrame;

class CShape2DTexturedOutlineRenderer : public CRenderableObject {
public:
    // Ribbons are at most this thick: the line pattern grows with the thickness.
    static constexpr double kMaxRibbonHeight = 1024.0;

    CShape2DTexturedOutlineRenderer();
    ~CShape2DTexturedOutlineRenderer() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    // False when the texture is missing, the width scale is not above 0, or the shape is missing or empty.
    bool Render(CFrameInterface* frame) override;

    CFrame* m_Texture = nullptr;
    Harvelton::CShape2D* m_Shape = nullptr;
    float m_PatternStart = 0.0f;
    float m_PatternScaleX = 1.0f;
    float m_WidthScale = 1.0f;
};
