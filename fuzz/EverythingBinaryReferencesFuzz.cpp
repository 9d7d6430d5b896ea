// Feeds arbitrary bytes to the binary object reader with references (the table the stream locates by the offset
// it reads first), into the class that holds every property type. Objects read are written back as text.
#define FUZZ_EVERYTHING_IMPLEMENTATION
#include "fuzz/FuzzEverything.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ReadBinaryForm(data, size, true);
    return 0;
}
