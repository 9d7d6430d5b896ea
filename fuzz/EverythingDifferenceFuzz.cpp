// Feeds arbitrary bytes, as a block stream message, to the difference reader of the class that holds every property
// type. Objects read are written back as text.
#define FUZZ_EVERYTHING_IMPLEMENTATION
#include "fuzz/FuzzEverything.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ReadDifference(data, size);
    return 0;
}
