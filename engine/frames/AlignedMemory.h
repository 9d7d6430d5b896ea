// Byte fills and copies that do their bulk work in aligned 32-bit words: frame fills and pixel copies use them.
#pragma once

#include <cstddef>
#include <cstdint>

// The low byte of value up to the first 4-byte boundary, the whole value into every full word, the low byte
// into the last one to three bytes.
void FillMemoryAligned(void* destination, uint32_t value, size_t length);
// Single bytes until the destination is 4-byte aligned, then 32-bit words, then the last bytes.
void CopyMemoryAligned(void* destination, const void* source, size_t length);
