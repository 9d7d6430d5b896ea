// Processor time of the calling thread, and the counters of a benchmark that times our code and a peer library's
// one after the other in each iteration.
#pragma once

#include <benchmark/benchmark.h>

#include <ctime>
#include <string>

// The processor time the calling thread has used, in seconds.
inline double ThreadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// "ours_us" and "<peer>_us" per iteration from the summed seconds, and "<peer>_over_ours": above 1, ours is faster.
inline void ReportAgainstPeer(benchmark::State& state, double ours, double theirs, const std::string& peer) {
    const double runs = static_cast<double>(state.iterations());
    state.counters["ours_us"] = ours / runs * 1e6;
    state.counters[peer + "_us"] = theirs / runs * 1e6;
    state.counters[peer + "_over_ours"] = ours > 0.0 ? theirs / ours : 0.0;
}
