// Feeds arbitrary bytes to the text object reader loading into an object of the class that holds every property
// type, as a caller that knows what it reads does.
#define FUZZ_EVERYTHING_IMPLEMENTATION
#include "fuzz/FuzzEverything.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    LoadTextForm(data, size);
    return 0;
}
