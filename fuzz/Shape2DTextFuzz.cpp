// Feeds arbitrary bytes to the shape's text reader: reading must never fail or read past the text, the text
// written for what was read must read back to the same text, and filling and stroking whatever was read (huge,
// infinite or undefined coordinates included) must stay inside a small frame.
#include "engine/frames/Frame.h"
#include "engine/shapes/Shape2D.h"
#include "engine/shapes/Shape2DFillRenderer.h"
#include "engine/shapes/Shape2DOutlineRenderer.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    Harvelton::CShape2D shape;
    Harvelton::ParseShape2DText(shape, input.c_str());
    CJString first;
    Harvelton::FormatShape2DText(shape, first);
    Harvelton::CShape2D again;
    Harvelton::ParseShape2DText(again, first.GetText());
    CJString second;
    Harvelton::FormatShape2DText(again, second);
    // The sign of a NaN is not kept by every number reader; everything else must come back as written.
    if (std::string(first.GetText()).find("nan") == std::string::npos &&
        std::string(first.GetText()) != second.GetText())
        abort();

    static CFrame* s_Frame = [] {
        auto* frame = new CFrame;
        frame->AllocateAndBuildRows(32, 32, 32);
        return frame;
    }();
    CShape2DFillRenderer fill;
    fill.m_Shape = &shape;
    s_Frame->BlitTo(&fill);
    CShape2DOutlineRenderer outline;
    outline.m_Shape = &shape;
    outline.m_Width = 3.0f;
    s_Frame->BlitTo(&outline);
    return 0;
}
