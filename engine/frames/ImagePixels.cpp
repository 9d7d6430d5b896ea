// The plain 32-bit picture the image decoders fill.
#include "engine/frames/ImagePixels.h"

#include <cstdlib>

// Clears first, so any refusal leaves an empty picture. The 64-bit product cannot overflow: 8192
// by 8192 equals kMaxPixels and passes, one more row fails.
bool CImagePixels::Allocate(int width, int height, bool zero) {
    Clear();
    if (width <= 0 || height <= 0 || static_cast<uint64_t>(width) * static_cast<uint64_t>(height) > kMaxPixels) {
        return false;
    }
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    m_Pixels = static_cast<uint8_t*>(zero ? calloc(count, 4) : malloc(count * 4));
    if (m_Pixels == nullptr) {
        return false;
    }
    m_Width = width;
    m_Height = height;
    return true;
}

void CImagePixels::Clear() {
    free(m_Pixels);
    m_Pixels = nullptr;
    m_Width = 0;
    m_Height = 0;
}

// Frees nothing; the caller now owns the block.
uint8_t* CImagePixels::DetachPixels() {
    uint8_t* pixels = m_Pixels;
    m_Pixels = nullptr;
    m_Width = 0;
    m_Height = 0;
    return pixels;
}
