// The TGA file format itself, apart from frames: the header check, decoding true-colour TGAs (uncompressed and
// run-length, either row order) into a plain 32-bit picture, and encoding rows as run-length TGA. CTGAFileIO
// puts these to work on frames and files.
#pragma once

#include "engine/frames/ImagePixels.h"
#include "engine/object/JString.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct CTGAHeader {
    static constexpr size_t kSize = 18;

    uint8_t m_IdLength = 0;
    uint8_t m_ColorMapType = 0;
    uint8_t m_ImageType = 0;
    uint16_t m_Width = 0;
    uint16_t m_Height = 0;
    uint8_t m_BitsPerPixel = 0;
    uint8_t m_Descriptor = 0;

    bool IsTopDown() const { return (m_Descriptor & 0x20) != 0; }
    // Each row is stored from its right end to its left.
    bool IsRightToLeft() const { return (m_Descriptor & 0x10) != 0; }
    bool IsRunLength() const { return m_ImageType == 10; }
};

// Reads the header; true only for the files the game takes as source images: no colour map, image type 2
// (uncompressed true colour) or 10 (run-length true colour), 24 or 32 bits, width and height not 0.
bool ReadTGAHeader(const uint8_t* data, size_t size, CTGAHeader& header);

enum class ETGAResult {
    kOk,
    kNotAccepted, // not a TGA the game reads (see ReadTGAHeader)
    kCorruptRow,  // a run-length packet runs past the end of its row
    kTruncated,   // the file ends before its last row
    kTooLarge,    // more pixels than a picture may have
};

// Decodes the whole file into a top-down picture. Pixels of a 24-bit file get alpha 255, except pure black,
// which gets alpha 0 (black is the transparent colour of images without alpha). badRow receives the picture row
// (counted from the top) where a corrupt or truncated file failed.
ETGAResult DecodeTGA(const uint8_t* data, size_t size, CImagePixels& picture, int* badRow = nullptr);

// The message for a failed decode, naming the file; empty for kOk.
CJString DescribeTGAResult(ETGAResult result, const char* path, int badRow);

// Appends a complete run-length TGA of the picture: bits 8 (image type 9 with a 256-entry colour map: the given
// 768 bytes blue, green, red, or a grey ramp when palette is null), 24 or 32 (image type 10; 32-bit files
// declare their 8 alpha bits). pixels holds height rows of pitchBytes bytes, top row first; the file stores
// them bottom up. False for other depths or an empty picture.
bool EncodeTGA(std::vector<uint8_t>& out, const uint8_t* pixels, int width, int height, size_t pitchBytes, int bits,
               const uint8_t* palette);

// One row through the run-length encoder of its depth (1, 3 or 4 bytes per pixel), appended to out.
void EncodeTGARow(std::vector<uint8_t>& out, const uint8_t* row, int count, int bytesPerPixel);
