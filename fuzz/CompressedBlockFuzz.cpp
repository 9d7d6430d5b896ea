// Feeds arbitrary bytes to the compressed-block reader, as a damaged or hostile compressed file would.
#include "engine/files/File.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    uint8_t *copy = static_cast<uint8_t *>(malloc(size ? size : 1));
    if (size) {
        memcpy(copy, data, size);
    }
    CFile file;
    file.AttachBuf(new CMemFileBuf(copy, size, true), FILE_READ);
    size_t length = 0;
    uint8_t *block = ReadCompressedBlock(file, &length);
    if (block != nullptr) {
        // The whole inflated block must be readable.
        volatile uint8_t sum = 0;
        for (size_t i = 0; i < length; ++i) {
            sum = static_cast<uint8_t>(sum + block[i]);
        }
        free(block);
    }
    return 0;
}
