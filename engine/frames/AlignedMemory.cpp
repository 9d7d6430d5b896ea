// Word-wise fills and copies for pixel buffers.
#include "engine/frames/AlignedMemory.h"

#include <cstring>

// Example with a start address 2 past a word boundary and length 9: two single bytes, one 4-byte
// word, then three single bytes.
void FillMemoryAligned(void* destination, uint32_t value, size_t length) {
    auto* p = static_cast<uint8_t*>(destination);
    auto low = static_cast<uint8_t>(value);
    while (length > 0 && (reinterpret_cast<uintptr_t>(p) & 3) != 0) {
        *p++ = low;
        --length;
    }
    // The memcpy stores value in host byte order, so all four bytes of each word come from value.
    for (; length >= 4; length -= 4, p += 4)
        std::memcpy(p, &value, 4);
    while (length-- > 0)
        *p++ = low;
}

void CopyMemoryAligned(void* destination, const void* source, size_t length) {
    // Works on overlapping ranges too, as memmove does.
    std::memmove(destination, source, length);
}
