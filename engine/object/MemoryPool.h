// The process-wide small-block pool: one fixed-size pool per 4-byte size class up to 500 bytes, larger
// requests go to the general heap. Callers give the block's size back when they free it; no block has a header.
#pragma once

#include <cstddef>
#include <cstdint>

// A pool of items of one size, carved out of chunks that are kept until the pool is destroyed.
class CFixedSizeBlockPool {
public:
    // Items hold the free-list link while free, so they are at least pointer-sized and pointer-aligned.
    static constexpr size_t kMinItemSize = sizeof(void*);
    // The link between chunks sits in a header that keeps the items 16-byte aligned.
    static constexpr size_t kChunkHeaderSize = 16;

    CFixedSizeBlockPool() = default;
    explicit CFixedSizeBlockPool(size_t itemSize, size_t itemsPerChunk = 64) { Init(itemSize, itemsPerChunk); }
    ~CFixedSizeBlockPool() { Destroy(); }
    CFixedSizeBlockPool(const CFixedSizeBlockPool&) = delete;
    CFixedSizeBlockPool& operator=(const CFixedSizeBlockPool&) = delete;

    void Init(size_t itemSize, size_t itemsPerChunk);
    void* Alloc();
    void Free(void* item);
    // Frees every chunk when no item is in use; keeps them otherwise (items still referenced keep their memory).
    void Destroy();

    size_t GetItemSize() const { return m_ItemSize; }
    size_t GetItemsPerChunk() const { return m_ItemsPerChunk; }
    size_t GetItemsCreated() const { return m_ItemsCreated; }
    size_t GetItemsInUse() const { return m_ItemsInUse; }
    size_t GetChunkCount() const;

private:
    void MakeChunk();

    size_t m_ItemSize = kMinItemSize;
    size_t m_ItemsPerChunk = 64;
    size_t m_ItemsCreated = 0;
    size_t m_ItemsInUse = 0;
    void* m_ChunkList = nullptr; // newest chunk first, linked through each chunk's first word
    void* m_FreeList = nullptr;  // linked through each free item's first word
};

// One fixed-size pool per size class of 4 bytes; class i serves requests of 4i-3 to 4i bytes.
class CSmallBlockPool {
public:
    static constexpr size_t kDefaultLimit = 500;
    static constexpr size_t kChunkBytes = 4000;

    // useHeapPerBlock: serve every request with malloc and free (sanitizer builds), keeping the class bookkeeping.
    // Each such block remembers its size, and a free that gives another size class is reported and aborts, as
    // the real pool would hand the block to the wrong class.
    explicit CSmallBlockPool(size_t limit = kDefaultLimit, bool useHeapPerBlock = false);
    ~CSmallBlockPool();
    CSmallBlockPool(const CSmallBlockPool&) = delete;
    CSmallBlockPool& operator=(const CSmallBlockPool&) = delete;

    void* Alloc(size_t n);
    void Free(void* block, size_t n);
    void Destroy();

    size_t GetLimit() const { return m_Limit; }
    size_t GetClassCount() const { return m_ClassCount; }
    static size_t ClassOf(size_t n) { return (n + 3) / 4; }
    const CFixedSizeBlockPool& GetClass(size_t index) const { return m_Classes[index]; }
    // Blocks of the size class handed out and not yet freed, in either mode.
    size_t GetBlocksInUse(size_t classIndex) const;
    bool UsesHeapPerBlock() const { return m_UseHeapPerBlock; }
    // Room in front of each block in the heap mode, for its size; keeps malloc's 16-byte alignment.
    static constexpr size_t kHeapBlockHeader = 16;

private:
    size_t m_Limit;
    size_t m_ClassCount;
    bool m_UseHeapPerBlock;
    CFixedSizeBlockPool* m_Classes;
    size_t* m_HeapBlocksInUse = nullptr; // per class, in the heap mode
};

// The singleton, made with the limit 500 on first use and kept until the process ends.
CSmallBlockPool& GetSmallBlockPool();
void* PoolAlloc(size_t n);
void PoolFree(void* block, size_t n);

// Base of classes whose objects live in the small-block pool.
class CPooledClassBase {
public:
    static void* operator new(size_t size) { return PoolAlloc(size); }
    static void operator delete(void* pointer, size_t size) { PoolFree(pointer, size); }
};
