// Feeds arbitrary bytes to the text object reader over memory, without references, as object files inside other
// data are read: the text names its class (usually the class that holds every property type). Objects read are
// written back.
#define FUZZ_EVERYTHING_IMPLEMENTATION
#include "fuzz/FuzzEverything.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ReadTextForm(data, size);
    return 0;
}
