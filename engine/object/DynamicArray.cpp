// Element moves shared by the growable arrays.
#include "engine/object/DynamicArray.h"

void MoveElement(void *base, size_t elementSize, size_t to, size_t from) {
    if (to == from)
        return;
    char *bytes = static_cast<char *>(base);
    // Large enough for any element the arrays hold; larger elements go through a heap copy.
    alignas(std::max_align_t) char small[64];
    char *saved = elementSize <= sizeof(small) ? small : new char[elementSize];
    std::memcpy(saved, bytes + from * elementSize, elementSize);
    if (to < from)
        std::memmove(bytes + (to + 1) * elementSize, bytes + to * elementSize, (from - to) * elementSize);
    else
        std::memmove(bytes + from * elementSize, bytes + (from + 1) * elementSize, (to - from) * elementSize);
    std::memcpy(bytes + to * elementSize, saved, elementSize);
    if (saved != small)
        delete[] saved;
}
