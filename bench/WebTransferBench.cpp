// https requests as the catalog makes them, polled once a frame against a loopback https server whose certificate
// authority the benchmark makes (tests/game/online/tls_service.py), trusted beside the system's whole bundle, as a
// player's game reads it. What counts is the longest single poll: a poll runs inside the game's frame, and the goal
// is that none takes more than 2 ms. Each poll's processor time on the game's thread is counted beside its wall
// time, which a busy machine stretches whenever it takes the processor away. "request:1" reads the authorities anew
// and has no TLS session or connection to reuse before each request (the first request of a run); "request:0" is
// every later request; "request:2" the later requests to the same server over plain http, for a comparison.
// The time reported is the time spent inside the polls alone (the frames between them are not counted); as the
// polls only trade state with the web thread, each case runs a fixed count of requests rather than until the polls
// add up to a minimum time. The server's folder goes at the end.
#include "game/online/WebTransfer.h"
#include "tests/game/online/TlsService.h"

#include <benchmark/benchmark.h>

#include "bench/PeerTiming.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <memory>
#include <thread>
#include <vector>

namespace {


CLoopbackTlsService& GetService(bool plain) {
    static std::unique_ptr<CLoopbackTlsService> s_Services[2];
    std::unique_ptr<CLoopbackTlsService>& service = s_Services[plain ? 1 : 0];
    if (!service)
        service = std::make_unique<CLoopbackTlsService>(CAROMBLE_SOURCE_DIR, plain);
    return *service;
}

void BM_HttpsRequestPolls(benchmark::State& state) {
    // 1: the first request, 0: the next ones, 2: the next ones over plain http, for a comparison.
    const bool first = state.range(0) == 1;
    CLoopbackTlsService& service = GetService(state.range(0) == 2);
    if (service.GetPort() == 0) {
        state.SkipWithError("python3 or openssl could not start the https server");
        return;
    }
    const CJString bundle(service.MakeBundle("/etc/ssl/certs/ca-certificates.crt").c_str());
    SetWebCertificateAuthorities(bundle, CJString());
    const CJString url(service.Url("/gateway/catalog.php").c_str());
    double longest = 0;
    double longestWork = 0;
    double total = 0;
    int64_t polls = 0;
    int64_t over = 0;
    int64_t workOver = 0;
    int64_t failed = 0;
    std::vector<double> works;
    for (auto _ : state) {
        if (first)
            SetWebCertificateAuthorities(bundle, CJString());
        CWebTransfer transfer;
        double spent = 0;
        for (int frame = 0; frame < 20000 && !transfer.IsDone(); ++frame) {
            const double workStart = ThreadSeconds();
            const auto start = std::chrono::steady_clock::now();
            if (frame == 0)
                transfer.Start(url);
            transfer.Poll();
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            const double work = ThreadSeconds() - workStart;
            spent += seconds;
            longest = std::max(longest, seconds);
            longestWork = std::max(longestWork, work);
            over += seconds > 0.002 ? 1 : 0;
            workOver += work > 0.002 ? 1 : 0;
            works.push_back(work);
            ++polls;
            if (!transfer.IsDone())
                std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        failed += transfer.Succeeded() ? 0 : 1;
        total += spent;
        state.SetIterationTime(spent);
    }
    state.counters["longest_poll_ms"] = longest * 1000;
    state.counters["longest_poll_cpu_ms"] = longestWork * 1000;
    state.counters["polls_over_2ms"] = static_cast<double>(over);
    state.counters["polls_over_2ms_cpu"] = static_cast<double>(workOver);
    // The processor time that all but one poll in a thousand stay within.
    if (!works.empty()) {
        const size_t at = works.size() * 999 / 1000;
        std::nth_element(works.begin(), works.begin() + static_cast<std::ptrdiff_t>(at), works.end());
        state.counters["poll_cpu_p999_ms"] = works[at] * 1000;
    }
    state.counters["polls_per_request"] = static_cast<double>(polls) / static_cast<double>(state.iterations());
    state.counters["poll_mean_us"] = total * 1e6 / static_cast<double>(std::max<int64_t>(polls, 1));
    state.counters["failed"] = static_cast<double>(failed);
    SetWebCertificateAuthorities(CJString(), CJString());
}

BENCHMARK(BM_HttpsRequestPolls)
    ->ArgName("request")
    ->Arg(1)
    ->Arg(0)
    ->Arg(2)
    ->Iterations(500)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
