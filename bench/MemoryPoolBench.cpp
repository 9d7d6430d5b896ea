// Small-block pool against the general heap on a mixed pattern of 8 to 500 byte blocks.
#include "engine/object/MemoryPool.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>
#include <vector>

namespace {
constexpr size_t kLive = 4096;

std::vector<size_t> MixedSizes() {
    std::mt19937 rng(1234);
    std::uniform_int_distribution<size_t> size(8, 500);
    std::vector<size_t> sizes(kLive * 4);
    for (auto& s : sizes)
        s = size(rng);
    return sizes;
}

// Keeps a window of live blocks and replaces one per step, so frees and allocations interleave.
template <typename Alloc, typename Free> void Churn(benchmark::State& state, Alloc alloc, Free release) {
    const std::vector<size_t> sizes = MixedSizes();
    std::vector<void*> live(kLive, nullptr);
    std::vector<size_t> liveSize(kLive, 0);
    size_t step = 0;
    for (auto _ : state) {
        size_t slot = (step * 2654435761u) % kLive;
        release(live[slot], liveSize[slot]);
        size_t n = sizes[step % sizes.size()];
        live[slot] = alloc(n);
        liveSize[slot] = n;
        benchmark::DoNotOptimize(live[slot]);
        ++step;
    }
    for (size_t i = 0; i < kLive; ++i)
        release(live[i], liveSize[i]);
    state.SetItemsProcessed(state.iterations());
}

void BM_SmallBlockPool(benchmark::State& state) {
    CSmallBlockPool pool;
    Churn(state, [&](size_t n) { return pool.Alloc(n); }, [&](void* p, size_t n) { pool.Free(p, n); });
}
BENCHMARK(BM_SmallBlockPool);

void BM_Malloc(benchmark::State& state) {
    Churn(state, [](size_t n) { return std::malloc(n); }, [](void* p, size_t) { std::free(p); });
}
BENCHMARK(BM_Malloc);
} // namespace

BENCHMARK_MAIN();
