// CShape2DTexturedShapeRenderer fills a CShape2D with an image repeated (or mirrored) across the frame, tinted with
// the renderer's colour. The texture is made 32-bit in place the first time it is used.
#pragma once

#include "engine/frames/RenderableObject.h"
#include "engine/shapes/Shape2D.h"

class CFrame;

class CShape2DTexturedShapeRenderer : public CRenderableObject {
public:
    CShape2DTexturedShapeRenderer();
    ~CShape2DTexturedShapeRenderer() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    // False when texture or shape is missing or the shape has no points.
    bool Render(CFrameInterface* frame) override;

    CFrame* m_Texture = nullptr;
    Harvelton::CShape2D* m_Shape = nullptr;
    int32_t m_TextureOffsetX = 0;
    int32_t m_TextureOffsetY = 0;
};

// Makes a texture or transformed source 32-bit in place (drawn with "Normal", offsets kept); false when it has no
// pixels to read.
bool PrepareTexture(CFrame* texture);
