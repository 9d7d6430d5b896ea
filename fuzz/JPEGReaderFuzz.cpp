// Feeds arbitrary bytes to the JPEG decoder, as a damaged or hostile JPEG (a screenshot, a cache's strip) would,
// and to the decode in two parts of a file with restart markers, whose pixels must be those of the whole decode
// wherever both parts decode cleanly.
#include "engine/frames/JPEGCodec.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Whether a frame header declares more than a million pixels. The decoder accepts pictures up to its own limit,
// but decoding tens of millions of pixels of filler from a few damaged bytes only slows the search down.
bool DeclaresHugePicture(const uint8_t* data, size_t size) {
    for (size_t i = 0; i + 8 < size; ++i) {
        if (data[i] == 0xFF && data[i + 1] >= 0xC0 && data[i + 1] <= 0xCF && data[i + 1] != 0xC4 &&
            data[i + 1] != 0xC8 && data[i + 1] != 0xCC) {
            const uint32_t height = (data[i + 5] << 8) | data[i + 6];
            const uint32_t width = (data[i + 7] << 8) | data[i + 8];
            if (static_cast<uint64_t>(width) * height > 1000000) {
                return true;
            }
        }
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (DeclaresHugePicture(data, size)) {
        return 0;
    }
    std::vector<uint8_t> file(data, data + size);
    CImagePixels picture;
    const bool whole = DecodeJPEG(file.data(), file.size(), picture);
    if (whole) {
        volatile uint8_t sum = 0;
        for (size_t i = 0; i < picture.GetByteSize(); i += 97) {
            sum = static_cast<uint8_t>(sum + picture.GetPixels()[i]);
        }
    }
    CJPEGHalves halves;
    if (halves.Plan(file.data(), file.size(), static_cast<double>(size % 11) / 10.0)) {
        CImagePixels parts;
        if (parts.Allocate(halves.GetWidth(), halves.GetHeight(), false)) {
            const bool top = halves.DecodeTop(parts);
            const bool bottom = halves.DecodeBottom(parts);
            if (top && bottom && whole &&
                (parts.GetWidth() != picture.GetWidth() || parts.GetHeight() != picture.GetHeight() ||
                 memcmp(parts.GetPixels(), picture.GetPixels(), picture.GetByteSize()) != 0)) {
                abort();
            }
        }
    }
    return 0;
}
