// A read-only memory map of an open file, read through copies that survive the file shrinking under the map:
// another program may cut the file (a copy over it, an editor saving in place) while it is mapped, and a read of
// the pages that are gone then fails like a short read instead of ending the process with a bus error.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

class CMappedFile {
public:
    CMappedFile() = default;
    ~CMappedFile() { Unmap(); }
    CMappedFile(const CMappedFile&) = delete;
    CMappedFile& operator=(const CMappedFile&) = delete;

    // Maps the whole of an open regular file as it is now; false (and nothing mapped) when it is empty, not a
    // regular file, or cannot be mapped, so that the caller reads it the ordinary way.
    bool Map(FILE* file);
    void Unmap();
    bool IsMapped() const { return m_Data != nullptr; }
    // The length of the file when it was mapped.
    int64_t GetSize() const { return m_Size; }

    // Copies up to n bytes at offset; the count copied, short at the end of the map, and 0 when the bytes are no
    // longer in the file.
    size_t CopyAt(void* data, size_t n, int64_t offset) const;
    // Starts bringing the bytes at offset into the cache for a copy soon after; never faults, whatever became of
    // the file.
    void Prefetch(int64_t offset, size_t n) const;

private:
    const uint8_t* m_Data = nullptr;
    int64_t m_Size = 0;
};
