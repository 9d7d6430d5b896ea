// Size classes, chunk growth and last-in first-out reuse of the small-block pool.
#include "engine/object/MemoryPool.h"

#include <gtest/gtest.h>

#include <utility>

#ifdef CAROMBLE_POOL_MALLOC
constexpr bool kPoolMallocBuild = true;
#else
constexpr bool kPoolMallocBuild = false;
#endif

#include <vector>

TEST(SmallBlockPool, RequestSizesMapToClasses) {
    CSmallBlockPool pool;
    EXPECT_EQ(pool.GetClassCount(), 126u);
    const struct {
        size_t request;
        size_t cls;
    } cases[] = {{0, 0}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 2}, {8, 2}, {9, 3}, {499, 125}, {500, 125}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.request);
        EXPECT_EQ(CSmallBlockPool::ClassOf(c.request), c.cls);
        size_t before = pool.GetClass(c.cls).GetItemsInUse();
        void* p = pool.Alloc(c.request);
        EXPECT_EQ(pool.GetClass(c.cls).GetItemsInUse(), before + 1);
        EXPECT_GE(pool.GetClass(c.cls).GetItemSize(), c.request);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % alignof(void*), 0u);
        pool.Free(p, c.request);
        EXPECT_EQ(pool.GetClass(c.cls).GetItemsInUse(), before);
    }
}

TEST(SmallBlockPool, LargeRequestsGoToTheHeap) {
    CSmallBlockPool pool;
    void* p = pool.Alloc(501);
    for (size_t i = 0; i < pool.GetClassCount(); ++i)
        EXPECT_EQ(pool.GetClass(i).GetItemsInUse(), 0u);
    pool.Free(p, 501);
    pool.Free(nullptr, 16); // a null block is ignored
}

TEST(SmallBlockPool, FreedBlockIsHandedOutNext) {
    CSmallBlockPool pool;
    void* a = pool.Alloc(24);
    void* b = pool.Alloc(24);
    pool.Free(a, 24);
    EXPECT_EQ(pool.Alloc(21), a); // any size of the same class
    pool.Free(a, 24);
    pool.Free(b, 24);
}

TEST(SmallBlockPool, HeapPerBlockModeKeepsBlocksApart) {
    CSmallBlockPool pool(500, true);
    void* a = pool.Alloc(40);
    void* b = pool.Alloc(40);
    EXPECT_NE(a, b);
    pool.Free(a, 40);
    pool.Free(b, 40);
}

TEST(FixedSizeBlockPool, ChunksGrowByItemsPerChunk) {
    // The smallest class holds pointer-sized items: 4000 / 8 per chunk.
    CSmallBlockPool pool;
    const CFixedSizeBlockPool& cls = pool.GetClass(1);
    size_t perChunk = cls.GetItemsPerChunk();
    EXPECT_EQ(perChunk, 4000 / cls.GetItemSize());
    std::vector<void*> blocks;
    for (size_t i = 0; i < perChunk + 1; ++i)
        blocks.push_back(pool.Alloc(4));
    EXPECT_EQ(cls.GetChunkCount(), 2u);
    EXPECT_EQ(cls.GetItemsCreated(), 2 * perChunk);
    EXPECT_EQ(cls.GetItemsInUse(), perChunk + 1);
    // Items of a fresh chunk are handed out in address order.
    EXPECT_EQ(static_cast<char*>(blocks[1]) - static_cast<char*>(blocks[0]), static_cast<ptrdiff_t>(cls.GetItemSize()));
    void* last = blocks.back();
    pool.Free(last, 4);
    EXPECT_EQ(pool.Alloc(4), last);
    for (void* b : blocks)
        pool.Free(b, 4);
}

TEST(FixedSizeBlockPool, DestroyKeepsChunksWhileItemsAreInUse) {
    CFixedSizeBlockPool pool(12);
    EXPECT_EQ(pool.GetItemSize(), 16u);
    EXPECT_EQ(pool.GetItemsPerChunk(), 64u);
    void* item = pool.Alloc();
    pool.Destroy();
    EXPECT_EQ(pool.GetChunkCount(), 1u);
    pool.Free(item);
    pool.Destroy();
    EXPECT_EQ(pool.GetChunkCount(), 0u);
    EXPECT_EQ(pool.GetItemsCreated(), 0u);
}

TEST(SmallBlockPool, ReleasesAfterTheTeardownAreIgnored) {
    CSmallBlockPool pool;
    pool.Free(pool.Alloc(8), 8);
    pool.Destroy();
    // A block that outlived the pool: its memory must not be written as a free-list link.
    alignas(void*) unsigned char late[16] = {};
    pool.Free(late, sizeof late);
    for (unsigned char byte : late)
        EXPECT_EQ(byte, 0);
}

TEST(PooledClassBase, ObjectsComeFromThePool) {
    struct CSmall : CPooledClassBase {
        int m_Value[5];
    };
    const size_t sizeClass = CSmallBlockPool::ClassOf(sizeof(CSmall));
    const size_t before = GetSmallBlockPool().GetBlocksInUse(sizeClass);
    CSmall* a = new CSmall;
    a->m_Value[0] = 1;
    EXPECT_EQ(GetSmallBlockPool().GetBlocksInUse(sizeClass), before + 1);
    delete a;
    EXPECT_EQ(GetSmallBlockPool().GetBlocksInUse(sizeClass), before);
}

// The heap mode of the sanitizer build catches a block freed with the size of another class, which the real
// pool would hand out again at the wrong size.
TEST(SmallBlockPoolDeathTest, HeapModeReportsAFreeWithTheWrongSize) {
    CSmallBlockPool pool(CSmallBlockPool::kDefaultLimit, true);
    void* block = pool.Alloc(40);
    pool.Free(block, 38); // the same class: fine
    EXPECT_EQ(pool.GetBlocksInUse(CSmallBlockPool::ClassOf(40)), 0u);
    const std::pair<size_t, size_t> mismatches[] = {{40, 80}, {40, 1000}, {1000, 40}};
    for (const auto& [allocated, freed] : mismatches) {
        EXPECT_DEATH(
            {
                CSmallBlockPool local(CSmallBlockPool::kDefaultLimit, true);
                local.Free(local.Alloc(allocated), freed);
            },
            "was freed as");
    }
    EXPECT_EQ(GetSmallBlockPool().UsesHeapPerBlock(), kPoolMallocBuild);
}
