// CShape2DFillRenderer fills a CShape2D with one colour, anti-aliased, into a 32-bit frame: built on the stack and
// handed to the frame's BlitTo. With drawing off it measures the rectangle the shape covers.
#pragma once

#include "engine/frames/RenderableObject.h"
#include "engine/shapes/Shape2D.h"

class CShape2DFillRenderer : public CRenderableObject {
public:
    CShape2DFillRenderer();
    ~CShape2DFillRenderer() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    // False when there is no shape or it has no commands. Frames that are not plain 32-bit frames only get
    // their covered rectangle measured.
    bool Render(CFrameInterface* frame) override;

    Harvelton::CShape2D* m_Shape = nullptr;
    float m_Scale = 1.0f;
};
