// A holder of one block from the general heap (malloc), for buffers that statics fill on first use: the block
// is freed and the pointer cleared when the holder is destroyed, so code running later sees no stale block.
#pragma once

#include <cstdlib>

template <class T> class CHeapBlockHolder {
public:
    // The pointer stays the caller's variable; the holder only frees what it points at.
    explicit CHeapBlockHolder(T*& pointer) : m_Pointer(pointer) {}
    ~CHeapBlockHolder() {
        std::free(m_Pointer);
        m_Pointer = nullptr;
    }
    CHeapBlockHolder(const CHeapBlockHolder&) = delete;
    CHeapBlockHolder& operator=(const CHeapBlockHolder&) = delete;

private:
    T*& m_Pointer;
};
