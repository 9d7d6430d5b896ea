// Feeds arbitrary bytes to the TGA decoder, as a damaged or hostile source image would, and writes back what it
// read through the TGA encoder.
#include "engine/frames/TGACodec.h"

#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // An exact copy, so that the sanitizer sees any read past the file's end.
    std::vector<uint8_t> file(data, data + size);
    CImagePixels picture;
    int row = -1;
    if (DecodeTGA(file.data(), file.size(), picture, &row) == ETGAResult::kOk) {
        std::vector<uint8_t> out;
        EncodeTGA(out, picture.GetPixels(), picture.GetWidth(), picture.GetHeight(),
                  static_cast<size_t>(picture.GetWidth()) * 4, 32, nullptr);
        CImagePixels again;
        if (DecodeTGA(out.data(), out.size(), again) != ETGAResult::kOk ||
            memcmp(again.GetPixels(), picture.GetPixels(), picture.GetByteSize()) != 0) {
            abort();
        }
    }
    return 0;
}
