// https requests as the catalog makes them, polled once a frame against a loopback https server whose certificate
// authority the benchmark makes (tests/game/online/tls_service.py), trusted beside the system's whole bundle, as a
// player's game reads it. What counts is the longest single poll: a poll runs inside the game's frame, and the goal
// is that none takes more than 2 ms. "first" reads the authorities anew and has no TLS session to resume before
// each request (the first request of a run); "next" is every later request. The time reported is the time spent
// inside the polls alone (the frames between them are not counted). The server's folder goes at the end.
#include "game/online/WebTransfer.h"
#include "tests/game/online/TlsService.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

namespace {

CLoopbackTlsService& GetService() {
    static std::unique_ptr<CLoopbackTlsService> s_Service = std::make_unique<CLoopbackTlsService>(CAROMBLE_SOURCE_DIR);
    return *s_Service;
}

void BM_HttpsRequestPolls(benchmark::State& state) {
    CLoopbackTlsService& service = GetService();
    if (service.GetPort() == 0) {
        state.SkipWithError("python3 or openssl could not start the https server");
        return;
    }
    const bool first = state.range(0) == 1;
    const CJString bundle(service.MakeBundle("/etc/ssl/certs/ca-certificates.crt").c_str());
    SetWebCertificateAuthorities(bundle, CJString());
    const CJString url(service.Url("/gateway/catalog.php").c_str());
    double longest = 0;
    double total = 0;
    int64_t polls = 0;
    int64_t failed = 0;
    for (auto _ : state) {
        if (first)
            SetWebCertificateAuthorities(bundle, CJString());
        CWebTransfer transfer;
        double spent = 0;
        for (int frame = 0; frame < 20000 && !transfer.IsDone(); ++frame) {
            const auto start = std::chrono::steady_clock::now();
            if (frame == 0)
                transfer.Start(url);
            transfer.Poll();
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            spent += seconds;
            longest = std::max(longest, seconds);
            ++polls;
            if (!transfer.IsDone())
                std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        failed += transfer.Succeeded() ? 0 : 1;
        total += spent;
        state.SetIterationTime(spent);
    }
    state.counters["longest_poll_ms"] = longest * 1000;
    state.counters["polls_per_request"] = static_cast<double>(polls) / static_cast<double>(state.iterations());
    state.counters["poll_mean_us"] = total * 1e6 / static_cast<double>(std::max<int64_t>(polls, 1));
    state.counters["failed"] = static_cast<double>(failed);
    SetWebCertificateAuthorities(CJString(), CJString());
}

BENCHMARK(BM_HttpsRequestPolls)->ArgName("first")->Arg(1)->Arg(0)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
