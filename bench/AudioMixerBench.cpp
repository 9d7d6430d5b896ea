// Cost of mixing: 32 looping voices of 16-bit mono and stereo samples at rates that need resampling, each with its
// own volume and pan, mixed into one second of 44100 Hz stereo output in the device's blocks of 1024 frames.
// One second of output should cost well under 1% of a core (10 ms).
#include "engine/platform/sdl/AudioMixer.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

void BM_MixOneSecond(benchmark::State& state) {
    const int voices = static_cast<int>(state.range(0));
    CAudioMixer mixer(44100, 2);
    std::vector<std::unique_ptr<CAudioBuffer>> buffers;
    for (int v = 0; v < voices; ++v) {
        const int channels = v % 3 == 0 ? 2 : 1;
        const uint32_t rate = v % 2 == 0 ? 22050 : 32000;
        const uint32_t frames = rate / 2 + static_cast<uint32_t>(v) * 97;
        auto buffer = mixer.CreateBuffer(channels, 16, rate, frames * static_cast<uint32_t>(channels) * 2);
        uint8_t *first, *second;
        uint32_t firstBytes, secondBytes;
        buffer->Lock(0, buffer->GetSize(), &first, &firstBytes, &second, &secondBytes);
        int16_t* samples = reinterpret_cast<int16_t*>(first);
        for (uint32_t i = 0; i < firstBytes / 2; ++i)
            samples[i] = static_cast<int16_t>(8000.0 * std::sin(0.01 * i * (v + 1)));
        buffer->Unlock();
        buffer->SetVolume(-100 * v);
        buffer->SetPan(-5000 + 300 * v);
        buffer->SetFrequency(rate + static_cast<uint32_t>(v) * 113);
        buffer->Play(true);
        buffers.push_back(std::move(buffer));
    }
    std::vector<int16_t> out(1024 * 2);
    for (auto _ : state) {
        for (int block = 0; block < 44100 / 1024 + 1; ++block) {
            mixer.Mix(out.data(), 1024);
            benchmark::DoNotOptimize(out.data());
        }
    }
    state.SetLabel(std::to_string(voices) + " voices, one second of stereo output");
}
BENCHMARK(BM_MixOneSecond)->Arg(1)->Arg(8)->Arg(32)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
