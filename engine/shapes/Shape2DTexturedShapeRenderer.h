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

// The plain 32-bit pixels a texture is sampled from: the texture itself, or for other depths and run-length
// frames a copy in `wide` that keeps the transparency (the texture, often a list's shared frame, is left as it
// is). Null when there are no pixels to read.
CFrame* PrepareTexture(CFrame* texture, CFrame& wide);
