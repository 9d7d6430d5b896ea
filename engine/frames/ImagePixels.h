// CImagePixels, a plain 32-bit picture in memory (rows top to bottom, pixels blue, green, red, alpha): what the
// TGA and JPEG decoders produce before the pixels are converted into a frame of the game's depth.
#pragma once

#include <cstddef>
#include <cstdint>

class CImagePixels {
public:
    CImagePixels() = default;
    ~CImagePixels() { Clear(); }
    CImagePixels(const CImagePixels&) = delete;
    CImagePixels& operator=(const CImagePixels&) = delete;

    // Pictures larger than this many pixels are refused by the decoders (a damaged header must not make the
    // program reserve gigabytes).
    static constexpr uint64_t kMaxPixels = uint64_t{1} << 26;

    // Sets the size and makes every byte 0 (left as it comes when zero is false, for a decoder that writes every
    // byte); false (and an empty picture) when the size is refused.
    bool Allocate(int width, int height, bool zero = true);
    void Clear();

    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    bool IsEmpty() const { return m_Width == 0 || m_Height == 0; }
    uint8_t* GetRow(int y) { return m_Pixels + static_cast<size_t>(y) * static_cast<size_t>(m_Width) * 4; }
    const uint8_t* GetRow(int y) const { return m_Pixels + static_cast<size_t>(y) * static_cast<size_t>(m_Width) * 4; }
    uint8_t* GetPixels() { return m_Pixels; }
    const uint8_t* GetPixels() const { return m_Pixels; }
    size_t GetByteSize() const { return static_cast<size_t>(m_Width) * static_cast<size_t>(m_Height) * 4; }
    // Hands the pixel block (from malloc, to be released with free) to the caller; the picture becomes empty.
    uint8_t* DetachPixels();

    // Bits per pixel of the file the picture came from (24 or 32; 24 for JPEG).
    int m_SourceBits = 32;

private:
    int m_Width = 0;
    int m_Height = 0;
    uint8_t* m_Pixels = nullptr;
};
