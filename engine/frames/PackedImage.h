// The packed image: the 32-bit picture of a frame cache (and of a sequence cache's strip) stored either as four
// delta-coded byte planes under zlib, or as a JPEG of the colours plus a zlib-compressed alpha plane, whichever
// is smaller by a margin. These functions work on plain pictures; CFrame's packed-image operations wrap them.
#pragma once

#include "engine/frames/ImagePixels.h"

#include <cstddef>
#include <cstdint>

class CFile;

enum : uint8_t {
    kPackedImageJPEG = 0,
    kPackedImageLossless = 1,
};

// Alpha values are stored in steps of this size (smooth planes compress better).
inline constexpr int kPackedAlphaStep = 8;

// The alpha plane as stored: every byte but the first rounded down to a multiple of 8, with 0 kept, values from
// 251 up made 255 and values 1..7 made 8.
void QuantizePackedAlpha(uint8_t* alpha, size_t n);
// Each byte but the first replaced by its difference from the byte before it (mod 256), and back.
void DeltaEncodePlane(uint8_t* plane, size_t n);
void DeltaDecodePlane(uint8_t* plane, size_t n);
// Whether the JPEG body is written instead of the loss-less one: it must be more than about 5 % smaller, with
// 200 bytes of slack.
bool PreferJPEGBody(size_t losslessSize, size_t jpegSize);
// The longest loss-less body that a JPEG body of this size does not beat.
size_t LongestLosslessBodyKept(size_t jpegSize);

enum class EPackedBodyWrite { kWritten, kOverLimit, kFailed };
// Writes the loss-less body of a packed image (pixels as for WritePackedImage) when it is at most limit bytes long.
// A longer one is given up as soon as it is known to be longer (kOverLimit); the file then holds part of it.
EPackedBodyWrite WriteLosslessPackedBody(CFile& file, const uint8_t* pixels, int width, int height, size_t pitchBytes,
                                         size_t limit = SIZE_MAX);

// Writes the packed image of a 32-bit picture given as rows of blue, green, red, alpha (pitchBytes apart). The
// JPEG body is tried only when allowJPEG is set. False when the bytes did not all reach the file.
bool WritePackedImage(CFile& file, const uint8_t* pixels, int width, int height, size_t pitchBytes, int quality,
                      bool allowJPEG);
// Reads a packed image into the picture. False (and an empty picture) for a missing or broken block, a size
// that does not match the data, or a JPEG that does not decode; the file is then left at an unspecified place.
bool ReadPackedImage(CFile& file, CImagePixels& picture);

// Whether the loss-less body is given up as soon as it would come out longer than the JPEG body lets it be (the
// default); the bytes written are the same either way.
void SetPackedImageLosslessGivingUp(bool allowed);
// How many loss-less bodies have been given up so since the program started.
uint32_t CountPackedImageLosslessGivenUp();

// Whether a JPEG body may be decoded on two threads where the machine has more than one processor (the default);
// the pixels are the same either way.
void SetPackedImageSplitDecoding(bool allowed);
// How many JPEG bodies have been read the two-thread way since the program started (including those whose bottom
// part the reading thread decoded itself because the worker had not begun it in time).
uint32_t CountSplitPackedImageDecodes();
