// The plain 32-bit picture the image decoders fill.
#include "engine/frames/ImagePixels.h"

bool CImagePixels::Allocate(int width, int height) {
    Clear();
    if (width <= 0 || height <= 0 || static_cast<uint64_t>(width) * static_cast<uint64_t>(height) > kMaxPixels) {
        return false;
    }
    m_Pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    m_Width = width;
    m_Height = height;
    return true;
}

void CImagePixels::Clear() {
    m_Pixels.clear();
    m_Pixels.shrink_to_fit();
    m_Width = 0;
    m_Height = 0;
}
