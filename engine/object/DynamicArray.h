// The plain growable arrays beneath every collection of the engine: CDynamicArray keeps its buffer in the
// small-block pool, CList<T> keeps its storage on the general heap; both grow by a factor of 1.2.
#pragma once

#include "engine/object/MemoryPool.h"

#include <cstddef>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

// The capacity an array grows to when it must hold `needed` elements: at least what is needed, else the old
// capacity times the single-precision 1.2, truncated. Small arrays therefore grow one element at a time.
inline size_t GrownCapacity(size_t capacity, size_t needed) {
    const size_t grown = static_cast<size_t>(static_cast<double>(capacity) * static_cast<double>(1.2f));
    return needed > grown ? needed : grown;
}

// Moves the element at `from` to index `to` inside a block of elements of `elementSize` bytes; the elements
// between shift by one place toward `from`.
void MoveElement(void *base, size_t elementSize, size_t to, size_t from);

// A growable array of small trivially copyable values (pointers, ids). Elements are pointer-sized by default
// so that the lists of items, commands and class records hold whole pointers.
template <typename T = void *> class CDynamicArray {
    static_assert(std::is_trivially_copyable_v<T>, "CDynamicArray moves its elements as bytes");
    static_assert(alignof(T) <= alignof(void *), "pool blocks are pointer-aligned");

public:
    CDynamicArray() = default;
    ~CDynamicArray() { FreeStorage(); }
    CDynamicArray(const CDynamicArray &) = delete;
    CDynamicArray &operator=(const CDynamicArray &) = delete;
    CDynamicArray(CDynamicArray &&other) noexcept
        : m_Buffer(std::exchange(other.m_Buffer, nullptr)), m_Count(std::exchange(other.m_Count, 0)),
          m_Capacity(std::exchange(other.m_Capacity, 0)) {}

    size_t GetCount() const { return m_Count; }
    size_t GetCapacity() const { return m_Capacity; }
    bool IsEmpty() const { return m_Count == 0; }
    T *GetData() { return m_Buffer; }
    const T *GetData() const { return m_Buffer; }
    T &operator[](size_t index) { return m_Buffer[index]; }
    const T &operator[](size_t index) const { return m_Buffer[index]; }
    T *begin() { return m_Buffer; }
    T *end() { return m_Buffer + m_Count; }
    const T *begin() const { return m_Buffer; }
    const T *end() const { return m_Buffer + m_Count; }

    void Reserve(size_t n) {
        if (m_Capacity < n)
            SetCapacity(GrownCapacity(m_Capacity, n));
    }

    void SetCapacity(size_t n) {
        if (m_Capacity >= n)
            return;
        T *buffer = static_cast<T *>(PoolAlloc(n * sizeof(T)));
        if (m_Count)
            std::memcpy(static_cast<void *>(buffer), m_Buffer, m_Count * sizeof(T));
        if (m_Buffer)
            PoolFree(m_Buffer, m_Capacity * sizeof(T));
        m_Buffer = buffer;
        m_Capacity = n;
    }

    // Returns the index of the new element.
    size_t Append(T element) {
        Reserve(m_Count + 1);
        m_Buffer[m_Count] = element;
        return m_Count++;
    }

    // An index past the end appends.
    void InsertAt(size_t index, T element) {
        if (index > m_Count)
            index = m_Count;
        Reserve(m_Count + 1);
        std::memmove(static_cast<void *>(m_Buffer + index + 1), m_Buffer + index, (m_Count - index) * sizeof(T));
        m_Buffer[index] = element;
        ++m_Count;
    }

    // The elements behind the index move down by one; an index out of range changes nothing.
    void RemoveAt(size_t index) {
        if (index >= m_Count)
            return;
        std::memmove(static_cast<void *>(m_Buffer + index), m_Buffer + index + 1, (m_Count - index - 1) * sizeof(T));
        --m_Count;
    }

    // Forgets the elements and keeps the buffer.
    void RemoveAll() { m_Count = 0; }

    bool Contains(const T &element) const {
        for (size_t i = 0; i < m_Count; ++i)
            if (m_Buffer[i] == element)
                return true;
        return false;
    }
    bool IsAbsent(const T &element) const { return !Contains(element); }

    // The buffer goes back to the pool; the count is left as it is, so callers reset it when they mean to.
    void FreeStorage() {
        if (m_Buffer)
            PoolFree(m_Buffer, m_Capacity * sizeof(T));
        m_Buffer = nullptr;
        m_Capacity = 0;
    }

    void MoveElement(size_t to, size_t from) { ::MoveElement(m_Buffer, sizeof(T), to, from); }

private:
    T *m_Buffer = nullptr;
    size_t m_Count = 0;
    size_t m_Capacity = 0;
};

// A growable array of any copyable type on the general heap. Its three operations are virtual so that
// lists of owned records can delete their records when they are emptied or destroyed.
template <typename T> class CList {
public:
    CList() = default;
    virtual ~CList() {
        Destroy(0);
        ::operator delete(m_Storage, std::align_val_t(alignof(T)));
    }
    CList(const CList &) = delete;
    CList &operator=(const CList &) = delete;

    // Sets the count to 0 and keeps the storage.
    virtual void RemoveAll() { Destroy(0); }

    // Appends a copy and returns its index.
    virtual size_t Add(const T &element) {
        if (m_Count + 1 > m_Capacity) {
            T copy(element); // the element may live in this list's storage
            Grow(m_Count + 1);
            new (m_Storage + m_Count) T(std::move(copy));
        } else {
            new (m_Storage + m_Count) T(element);
        }
        return m_Count++;
    }

    // Makes room for at least `needed` elements, growing by the factor 1.2.
    void Grow(size_t needed) {
        if (needed <= m_Capacity)
            return;
        const size_t capacity = GrownCapacity(m_Capacity, needed);
        T *storage = static_cast<T *>(::operator new(capacity * sizeof(T), std::align_val_t(alignof(T))));
        for (size_t i = 0; i < m_Count; ++i) {
            new (storage + i) T(std::move(m_Storage[i]));
            m_Storage[i].~T();
        }
        ::operator delete(m_Storage, std::align_val_t(alignof(T)));
        m_Storage = storage;
        m_Capacity = capacity;
    }

    // The elements behind the index move forward one place, keeping their order.
    void RemoveAt(size_t index) {
        if (index >= m_Count)
            return;
        for (size_t i = index; i + 1 < m_Count; ++i)
            m_Storage[i] = std::move(m_Storage[i + 1]);
        m_Storage[--m_Count].~T();
    }

    size_t GetCount() const { return m_Count; }
    size_t GetCapacity() const { return m_Capacity; }
    T &operator[](size_t index) { return m_Storage[index]; }
    const T &operator[](size_t index) const { return m_Storage[index]; }
    T *begin() { return m_Storage; }
    T *end() { return m_Storage + m_Count; }
    const T *begin() const { return m_Storage; }
    const T *end() const { return m_Storage + m_Count; }

private:
    void Destroy(size_t keep) {
        while (m_Count > keep)
            m_Storage[--m_Count].~T();
    }

    T *m_Storage = nullptr;
    size_t m_Count = 0;
    size_t m_Capacity = 0;
};
