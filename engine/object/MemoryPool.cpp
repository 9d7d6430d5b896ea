// Fixed-size block pools and the process-wide small-block pool built from them.
#include "engine/object/MemoryPool.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {
size_t RoundUp(size_t n, size_t multiple) {
    return (n + multiple - 1) / multiple * multiple;
}

void*& LinkOf(void* p) {
    return *static_cast<void**>(p);
}
} // namespace

void CFixedSizeBlockPool::Init(size_t itemSize, size_t itemsPerChunk) {
    Destroy();
    m_ItemSize = RoundUp(itemSize < kMinItemSize ? kMinItemSize : itemSize, alignof(void*));
    m_ItemsPerChunk = itemsPerChunk ? itemsPerChunk : 1;
}

void CFixedSizeBlockPool::MakeChunk() {
    char* chunk = new char[kChunkHeaderSize + m_ItemsPerChunk * m_ItemSize];
    LinkOf(chunk) = m_ChunkList;
    m_ChunkList = chunk;
    char* first = chunk + kChunkHeaderSize;
    for (size_t i = 0; i + 1 < m_ItemsPerChunk; ++i)
        LinkOf(first + i * m_ItemSize) = first + (i + 1) * m_ItemSize;
    LinkOf(first + (m_ItemsPerChunk - 1) * m_ItemSize) = m_FreeList;
    m_FreeList = first;
    m_ItemsCreated += m_ItemsPerChunk;
}

void* CFixedSizeBlockPool::Alloc() {
    if (!m_FreeList)
        MakeChunk();
    void* item = m_FreeList;
    m_FreeList = LinkOf(item);
    ++m_ItemsInUse;
    return item;
}

void CFixedSizeBlockPool::Free(void* item) {
    if (!item)
        return;
    LinkOf(item) = m_FreeList;
    m_FreeList = item;
    --m_ItemsInUse;
}

void CFixedSizeBlockPool::Destroy() {
    if (m_ItemsInUse)
        return;
    while (m_ChunkList) {
        void* next = LinkOf(m_ChunkList);
        delete[] static_cast<char*>(m_ChunkList);
        m_ChunkList = next;
    }
    m_FreeList = nullptr;
    m_ItemsCreated = 0;
}

size_t CFixedSizeBlockPool::GetChunkCount() const {
    size_t count = 0;
    for (void* chunk = m_ChunkList; chunk; chunk = LinkOf(chunk))
        ++count;
    return count;
}

CSmallBlockPool::CSmallBlockPool(size_t limit, bool useHeapPerBlock)
    : m_Limit(RoundUp(limit, 4)), m_ClassCount(m_Limit / 4 + 1), m_UseHeapPerBlock(useHeapPerBlock),
      m_Classes(new CFixedSizeBlockPool[m_ClassCount]), m_HeapBlocksInUse(new size_t[m_ClassCount]()) {
    for (size_t i = 0; i < m_ClassCount; ++i) {
        size_t size = RoundUp(i * 4 < CFixedSizeBlockPool::kMinItemSize ? CFixedSizeBlockPool::kMinItemSize : i * 4,
                              alignof(void*));
        m_Classes[i].Init(size, kChunkBytes / size);
    }
}

CSmallBlockPool::~CSmallBlockPool() {
    Destroy();
    delete[] m_HeapBlocksInUse;
}

void* CSmallBlockPool::Alloc(size_t n) {
    if (m_UseHeapPerBlock) {
        auto* raw = static_cast<unsigned char*>(std::malloc(kHeapBlockHeader + (n ? n : 1)));
        if (!raw)
            throw std::bad_alloc();
        std::memcpy(raw, &n, sizeof n);
        if (n <= m_Limit)
            ++m_HeapBlocksInUse[ClassOf(n)];
        return raw + kHeapBlockHeader;
    }
    if (n > m_Limit)
        return new char[n];
    return m_Classes[ClassOf(n)].Alloc();
}

void CSmallBlockPool::Free(void* block, size_t n) {
    if (!block)
        return;
    if (m_UseHeapPerBlock) {
        unsigned char* raw = static_cast<unsigned char*>(block) - kHeapBlockHeader;
        size_t allocated = 0;
        std::memcpy(&allocated, raw, sizeof allocated);
        // The real pool would put the block into the class of the size given here.
        const bool sameClass = allocated > m_Limit ? n > m_Limit : n <= m_Limit && ClassOf(n) == ClassOf(allocated);
        if (!sameClass) {
            // The pool sits below the diagnostics, so the report goes straight to standard error.
            std::fprintf(stderr,
                         "Programming BUG: a pool block of %zu bytes was freed as %zu bytes.  This is a bug in the "
                         "programming.\n",
                         allocated, n);
            std::abort();
        }
        if (allocated <= m_Limit)
            --m_HeapBlocksInUse[ClassOf(allocated)];
        std::free(raw);
        return;
    }
    if (n > m_Limit)
        delete[] static_cast<char*>(block);
    else if (m_Classes) // blocks released after the teardown find no pool and are ignored
        m_Classes[ClassOf(n)].Free(block);
}

size_t CSmallBlockPool::GetBlocksInUse(size_t classIndex) const {
    if (classIndex >= m_ClassCount)
        return 0;
    if (m_UseHeapPerBlock)
        return m_HeapBlocksInUse[classIndex];
    return m_Classes ? m_Classes[classIndex].GetItemsInUse() : 0;
}

void CSmallBlockPool::Destroy() {
    if (!m_Classes)
        return;
    for (size_t i = 0; i < m_ClassCount; ++i)
        m_Classes[i].Destroy();
    // A class with items still in use keeps its chunks; the class records themselves must then stay too.
    bool anyInUse = false;
    for (size_t i = 0; i < m_ClassCount; ++i)
        anyInUse |= m_Classes[i].GetItemsInUse() != 0;
    if (!anyInUse) {
        delete[] m_Classes;
        m_Classes = nullptr;
    }
}

namespace {
#ifdef CAROMBLE_POOL_MALLOC
constexpr bool kPoolUsesHeap = true;
#else
constexpr bool kPoolUsesHeap = false;
#endif

} // namespace

// The pool is made on the first allocation and kept until the process ends: objects with static storage may
// release blocks during exit in any order, and the pool must still take them back. The operating system
// reclaims the chunks.
CSmallBlockPool& GetSmallBlockPool() {
    static CSmallBlockPool* pool = new CSmallBlockPool(CSmallBlockPool::kDefaultLimit, kPoolUsesHeap);
    return *pool;
}

void* PoolAlloc(size_t n) {
    return GetSmallBlockPool().Alloc(n);
}

void PoolFree(void* block, size_t n) {
    if (block)
        GetSmallBlockPool().Free(block, n);
}
