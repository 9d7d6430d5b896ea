// Feeds arbitrary bytes to the JPEG decoder, as a damaged or hostile JPEG (a screenshot, a cache's strip) would.
#include "engine/frames/JPEGCodec.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> file(data, data + size);
    CImagePixels picture;
    if (DecodeJPEG(file.data(), file.size(), picture)) {
        volatile uint8_t sum = 0;
        for (size_t i = 0; i < picture.GetByteSize(); i += 97) {
            sum = static_cast<uint8_t>(sum + picture.GetPixels()[i]);
        }
    }
    return 0;
}
