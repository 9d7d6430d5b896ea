// Feeds arbitrary bytes to the compressed-block reader, as a damaged or hostile compressed file would: whole, and
// a piece at a time under a small inflate limit, as a check run across frames reads a download. A block past the
// limit, whatever its header claims, is refused for its size and nothing of it is handed out.
#include "engine/files/File.h"
#include "engine/files/InflateLimit.h"

#include <cstdlib>
#include <cstring>

namespace {

// The whole inflated block must be readable.
void Touch(const uint8_t* block, size_t length) {
    volatile uint8_t sum = 0;
    for (size_t i = 0; i < length; ++i) {
        sum = static_cast<uint8_t>(sum + block[i]);
    }
}

bool GoOn() {
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    constexpr uint64_t kSmallLimit = 64u << 10;
    for (int pass = 0; pass < 2; ++pass) {
        uint8_t* copy = static_cast<uint8_t*>(malloc(size ? size : 1));
        if (size) {
            memcpy(copy, data, size);
        }
        CFile file;
        file.AttachBuf(new CMemFileBuf(copy, size, true), FILE_READ);
        size_t length = 0;
        CInflateLimit::TakeRefusal();
        uint8_t* block = nullptr;
        if (pass == 0) {
            block = ReadCompressedBlock(file, &length);
        } else {
            CInflateLimit limit(kSmallLimit);
            block = ReadCompressedBlock(file, &length, &GoOn);
            if (block != nullptr && (length > kSmallLimit || CInflateLimit::HasRefusal())) {
                abort();
            }
        }
        if (block != nullptr) {
            Touch(block, length);
            free(block);
        }
    }
    CInflateLimit::TakeRefusal();
    return 0;
}
