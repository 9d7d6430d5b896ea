// Feeds arbitrary bytes to the object-file reader the way files are opened by name, with references, as 8-bit or
// UTF-16 text told apart by the byte-order mark. Objects read are written back.
#define FUZZ_EVERYTHING_IMPLEMENTATION
#include "fuzz/FuzzEverything.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ReadNamedFile(data, size);
    return 0;
}
