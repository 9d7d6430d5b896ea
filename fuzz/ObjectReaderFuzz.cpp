// Feeds arbitrary bytes to the text object reader through a silent stream, with and without references, into a
// small class hierarchy: the reader must fail cleanly, never crash.
#define OBJECT_TEST_CLASSES_IMPLEMENTATION
#include "tests/engine/object/ObjectTestClasses.h"

#include "engine/files/ObjectStream.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    for (bool references : {false, true}) {
        CObjectStream stream;
        stream.OpenMemory(new CMemFileBuf(const_cast<uint8_t *>(data), size, false), FILE_READ, !references);
        stream.SetSilent(true);
        if (CObject *object = ReadObjectFromStream(stream))
            delete object;
    }
    CTestBox box;
    CObjectStream stream;
    stream.OpenMemory(new CMemFileBuf(const_cast<uint8_t *>(data), size, false), FILE_READ, true);
    stream.SetSilent(true);
    box.LoadFromStream(stream);
    return 0;
}
