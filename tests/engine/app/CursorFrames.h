// The square pictures the cursor tests make their cursor frames and shadows of.
#pragma once

#include "engine/frames/Color.h"
#include "engine/frames/Frame.h"

// A size x size 32-bit picture of one colour; the caller owns it.
inline CFrame* SolidFrame(int size, const CColor& colour) {
    auto* frame = new CFrame;
    frame->AllocateAndBuildRows(size, size, 32);
    frame->Fill(colour);
    return frame;
}
