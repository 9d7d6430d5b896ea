// Speed of the table-driven math and the random generator against the standard library they stand in for.
#include "engine/object/MathTables.h"
#include "engine/object/Random.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

namespace {

// x grows by 0.37 each pass, so each call gets a fresh input rather than one constant; the std
// twin walks the same inputs.
void BM_FastSqrt(benchmark::State &state) {
    float x = 1.0f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(FastSqrt(x));
        x += 0.37f;
    }
}
BENCHMARK(BM_FastSqrt);

void BM_StdSqrt(benchmark::State &state) {
    float x = 1.0f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(std::sqrt(x));
        x += 0.37f;
    }
}
BENCHMARK(BM_StdSqrt);

// Both outputs are written through references and kept alive with DoNotOptimize. The angle
// advances 0.013 rad per pass, as in the std twin.
void BM_FastSinCos(benchmark::State &state) {
    float angle = 0.0f;
    float s;
    float c;
    for (auto _ : state) {
        FastSinCos(angle, s, c);
        benchmark::DoNotOptimize(s);
        benchmark::DoNotOptimize(c);
        angle += 0.013f;
    }
}
BENCHMARK(BM_FastSinCos);

void BM_StdSinCos(benchmark::State &state) {
    float angle = 0.0f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(std::sin(angle));
        benchmark::DoNotOptimize(std::cos(angle));
        angle += 0.013f;
    }
}
BENCHMARK(BM_StdSinCos);

// y sweeps from -50 to just past 50 in steps of 0.1, then wraps. With x fixed at 3, the angle
// covers both sides of zero.
void BM_FastAtan2(benchmark::State &state) {
    float y = -50.0f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(FastAtan2(y, 3.0f));
        y = y > 50.0f ? -50.0f : y + 0.1f;
    }
}
BENCHMARK(BM_FastAtan2);

void BM_StdAtan2(benchmark::State &state) {
    float y = -50.0f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(std::atan2(y, 3.0f));
        y = y > 50.0f ? -50.0f : y + 0.1f;
    }
}
BENCHMARK(BM_StdAtan2);

// Both generators are seeded with 1, so each run draws the same sequence.
void BM_RandomNext(benchmark::State &state) {
    CRandom random;
    random.Seed(1);
    for (auto _ : state) {
        benchmark::DoNotOptimize(random.Next());
    }
}
BENCHMARK(BM_RandomNext);

void BM_Mt19937(benchmark::State &state) {
    std::mt19937 random(1);
    for (auto _ : state) {
        benchmark::DoNotOptimize(random());
    }
}
BENCHMARK(BM_Mt19937);

} // namespace

BENCHMARK_MAIN();
