// Feeds arbitrary bytes to the binary object reader, without references, into the class that holds every property
// type. Objects read are written back as text.
#define FUZZ_EVERYTHING_IMPLEMENTATION
#include "fuzz/FuzzEverything.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ReadBinaryForm(data, size, false);
    return 0;
}
