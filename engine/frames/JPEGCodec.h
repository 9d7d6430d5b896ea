// JPEG through libjpeg, in process: decoding a file held in memory into a plain picture, and encoding rows of
// blue-green-red pixels into a file through a destination that writes 4096-byte blocks. libjpeg's errors come
// back to the caller as a false result with the library's message; warnings show a "JPEG Error" message box.
#pragma once

#include "engine/frames/ImagePixels.h"
#include "engine/object/JString.h"

#include <cstddef>
#include <cstdint>

class CFile;

// Called with each band of rows as soon as it is decoded (rows firstRow to firstRow + rowCount - 1, complete);
// false makes the decoding fail.
using JPEGRowsDecoded = bool (*)(void* context, CImagePixels& picture, int firstRow, int rowCount);

// Decodes baseline, progressive, colour and greyscale JPEGs. Every pixel gets alpha 255; grey samples give equal
// blue, green and red. error (may be null) receives libjpeg's message on failure. rowsDecoded (may be null) sees
// the rows while they are fresh in the cache, for work on each pixel that would otherwise take a second pass.
bool DecodeJPEG(const uint8_t* data, size_t size, CImagePixels& picture, CJString* error = nullptr,
                JPEGRowsDecoded rowsDecoded = nullptr, void* context = nullptr);

// Writes a baseline JPEG of the rows (height rows of pitchBytes bytes, top first; bytesPerPixel 3 for blue,
// green, red or 4 with a fourth byte that is ignored) to the file from its position. quality is 0..100.
bool EncodeJPEG(CFile& file, const uint8_t* pixels, int width, int height, size_t pitchBytes, int bytesPerPixel,
                int quality, CJString* error = nullptr);
