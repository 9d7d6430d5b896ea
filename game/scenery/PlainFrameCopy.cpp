// The plain 32-bit copy of a frame, pixel by pixel through the frame's own colour reading.
#include "game/scenery/PlainFrameCopy.h"

#include "engine/frames/Frame.h"

// Builds the copy only when it is first needed or when a different source frame is asked for.
CPlainFrameCopy::CPlainFrameCopy() = default;
CPlainFrameCopy::~CPlainFrameCopy() = default;

CFrame* CPlainFrameCopy::Get(CFrame* frame) {
    if (frame == nullptr || frame->GetWidth() <= 0 || frame->GetHeight() <= 0)
        return nullptr;
    // A frame the blit can already read (32-bit, uncompressed and with pixel memory) is handed
    // back itself, and nothing is copied.
    if (frame->GetBitDepth() == 32 && !frame->IsCompressed() && frame->GetPixels() != nullptr)
        return frame;
    // The copy is kept while the same frame pointer is asked for, and it is rebuilt whenever
    // another frame comes in.
    if (m_Copy == nullptr || m_Source != frame) {
        m_Copy = std::make_unique<CFrame>();
        m_Copy->AllocateAndBuildRows(frame->GetWidth(), frame->GetHeight(), 32);
        m_Copy->SetOffset(frame->GetOffsetX(), frame->GetOffsetY());
        CIntRect bounds;
        frame->GetBounds(bounds);
        for (int y = bounds.top; y < bounds.bottom; ++y)
            for (int x = bounds.left; x < bounds.right; ++x) {
                // Each pixel starts as transparent black, so a read that leaves the colour
                // untouched writes a transparent pixel.
                CColor colour(0, 0, 0, 0);
                frame->GetPixelColor(x, y, colour);
                m_Copy->SetPixel(x, y, colour);
            }
        m_Source = frame;
    }
    return m_Copy.get();
}
