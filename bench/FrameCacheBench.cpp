// What the frame caches save: a 512 x 512 frame and a 30-frame sequence loaded from their caches (".Frame",
// ".Sequence") against the same images decoded from their TGA sources through the default load chain, as a
// rebuild does. The plain decode of the TGA alone (no filters), the chain alone and the cache file alone (no
// lookups) are given for comparison, and the frame's cache reads again with its JPEG body decoded on one thread
// only.
#include "engine/blit/ColorTables.h"
#include "engine/files/File.h"
#include "engine/frames/Frame.h"
#include "engine/frames/FrameCache.h"
#include "engine/frames/FrameFilter.h"
#include "engine/frames/FrameImageIO.h"
#include "engine/frames/PackedImage.h"
#include "engine/frames/RunLengthFrame.h"
#include "engine/frames/Sequence.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr int kSequenceFrames = 30;

// A sprite-like 32-bit picture: a shaded ball with a soft edge on a transparent ground, plus a little texture.
void DrawBall(CFrame& frame, int size, int phase) {
    frame.AllocateAndBuildRows(size, size, 32);
    const double centre = size / 2.0;
    for (int y = 0; y < size; ++y) {
        uint8_t* row = frame.GetRow(y);
        for (int x = 0; x < size; ++x) {
            const double dx = (x - centre) / centre;
            const double dy = (y - centre) / centre;
            const double r = std::sqrt(dx * dx + dy * dy);
            if (r >= 1.0) {
                continue;
            }
            const double light = std::max(0.0, 1.0 - std::hypot(dx + 0.35, dy + 0.35));
            uint8_t* p = row + x * 4;
            p[0] = static_cast<uint8_t>(60 + 150 * light + ((x + phase) % 7));
            p[1] = static_cast<uint8_t>(40 + 120 * light + ((y * 3 + phase) % 5));
            p[2] = static_cast<uint8_t>(120 + 130 * light);
            p[3] = static_cast<uint8_t>(r > 0.92 ? 255 * (1.0 - r) / 0.08 : 255);
        }
    }
}

struct CBenchData {
    fs::path m_Folder = fs::temp_directory_path() / ("frame-cache-bench-" + std::to_string(getpid()));
    CFrameFilter m_PlainChain;

    CBenchData() {
        fs::remove_all(m_Folder);
        fs::create_directories(m_Folder / "Art");
        fs::create_directories(m_Folder / "Seq" / "-Spin");
        SetDataFolder(m_Folder.c_str());
        InitColorTables();
        SetGameBitDepth(32);
        SetRunLengthEncodingEnabled(false);
        CTGAFileIO writer;
        CFrame big;
        DrawBall(big, 512, 0);
        writer.Write(&big, "Art/Big.TGA", 0);
        CFrame loaded;
        loaded.LoadFromAsset("Art", "Big", nullptr, 0, 0);
        for (int i = 0; i < kSequenceFrames; ++i) {
            CFrame frame;
            DrawBall(frame, 96, i);
            char name[64];
            snprintf(name, sizeof name, "Seq/-Spin/f%02d.TGA", i);
            writer.Write(&frame, name, 0);
        }
        CSequence sequence;
        sequence.LoadOrBuild("Seq", "Spin", nullptr);
    }
    ~CBenchData() {
        SetDataFolder(".");
        fs::remove_all(m_Folder);
    }
};

CBenchData& GetData() {
    static CBenchData s_Data;
    return s_Data;
}

void BM_FrameFromTGAPlain(benchmark::State& state) {
    CBenchData& data = GetData();
    for (auto _ : state) {
        std::unique_ptr<CFrameImageIO> source(FindSourceImage("Art", "Big", 0));
        CFrame frame;
        source->ReadInto(&frame, &data.m_PlainChain, 0);
        benchmark::DoNotOptimize(frame.GetPixels());
    }
}
BENCHMARK(BM_FrameFromTGAPlain)->Unit(benchmark::kMillisecond);

void BM_FrameFromTGA(benchmark::State& state) {
    GetData();
    for (auto _ : state) {
        std::unique_ptr<CFrameImageIO> source(FindSourceImage("Art", "Big", 0));
        CFrame frame;
        source->ReadInto(&frame, GetDefaultFrameFilters(), 0);
        benchmark::DoNotOptimize(frame.GetPixels());
    }
}
BENCHMARK(BM_FrameFromTGA)->Unit(benchmark::kMillisecond);

// The default load chain alone (dead alpha, crop, black blending, depth change) on the decoded TGA: the work a
// cached frame never repeats.
void BM_DefaultChainOnly(benchmark::State& state) {
    CBenchData& data = GetData();
    std::unique_ptr<CFrameImageIO> source(FindSourceImage("Art", "Big", 0));
    CFrame decoded;
    source->ReadInto(&decoded, &data.m_PlainChain, 0);
    for (auto _ : state) {
        state.PauseTiming();
        CFrame frame;
        frame.AllocateAndBuildRows(decoded.GetWidth(), decoded.GetHeight(), 32);
        for (int y = 0; y < decoded.GetHeight(); ++y) {
            memcpy(frame.GetRow(y), decoded.GetRow(y), static_cast<size_t>(decoded.GetWidth()) * 4);
        }
        state.ResumeTiming();
        CFrameFilter::ApplyChain(GetDefaultFrameFilters(), &frame);
        benchmark::DoNotOptimize(frame.GetPixels());
    }
}
BENCHMARK(BM_DefaultChainOnly)->Unit(benchmark::kMillisecond);

// The JPEG bodies of the caches decoded on the calling thread alone while it lives.
struct SOneThread {
    SOneThread() { SetPackedImageSplitDecoding(false); }
    ~SOneThread() { SetPackedImageSplitDecoding(true); }
};

// Reading the ".Frame" file alone: no source lookup, no date test, no depth conversion.
void ReadCacheFileOnly(benchmark::State& state) {
    GetData();
    for (auto _ : state) {
        CFrame frame;
        frame.ReadCacheFile("Art", "Big");
        benchmark::DoNotOptimize(frame.GetPixels());
    }
}

void BM_FrameCacheFileOnly(benchmark::State& state) {
    ReadCacheFileOnly(state);
}
BENCHMARK(BM_FrameCacheFileOnly)->Unit(benchmark::kMillisecond);

void BM_FrameCacheFileOnlyOneThread(benchmark::State& state) {
    SOneThread oneThread;
    ReadCacheFileOnly(state);
}
BENCHMARK(BM_FrameCacheFileOnlyOneThread)->Unit(benchmark::kMillisecond);

// The whole load of a current cache: source lookup, date tests, the file, the conversion to the game depth.
void LoadFromCache(benchmark::State& state) {
    GetData();
    for (auto _ : state) {
        CFrame frame;
        frame.LoadFromAsset("Art", "Big", nullptr, 0, 0);
        benchmark::DoNotOptimize(frame.GetPixels());
    }
}

void BM_FrameFromCache(benchmark::State& state) {
    LoadFromCache(state);
}
BENCHMARK(BM_FrameFromCache)->Unit(benchmark::kMillisecond);

void BM_FrameFromCacheOneThread(benchmark::State& state) {
    SOneThread oneThread;
    LoadFromCache(state);
}
BENCHMARK(BM_FrameFromCacheOneThread)->Unit(benchmark::kMillisecond);

// The same frame cached in the loss-less form (four delta-coded planes under zlib).
void BM_FrameFromLosslessCache(benchmark::State& state) {
    GetData();
    static const bool s_Written = [] {
        CFrame frame;
        frame.ReadCacheFile("Art", "Big");
        return frame.WriteCacheFile("Art", "BigLossless", 65, true);
    }();
    (void)s_Written;
    for (auto _ : state) {
        CFrame frame;
        frame.ReadCacheFile("Art", "BigLossless");
        benchmark::DoNotOptimize(frame.GetPixels());
    }
}
BENCHMARK(BM_FrameFromLosslessCache)->Unit(benchmark::kMillisecond);

void BM_SequenceFromTGAs(benchmark::State& state) {
    GetData();
    CSequence options;
    options.SetDefaults();
    CFrameFilter chain;
    GetDefaultSequenceFilterChain()->CopyChainInto(&chain);
    options.BuildFilterChain(&chain);
    for (auto _ : state) {
        for (int i = 0; i < kSequenceFrames; ++i) {
            char name[64];
            snprintf(name, sizeof name, "Seq/-Spin/f%02d", i);
            std::unique_ptr<CFrameImageIO> source(FindSourceImage(nullptr, name, 0));
            CFrame frame;
            source->ReadInto(&frame, &chain, 0);
            benchmark::DoNotOptimize(frame.GetPixels());
        }
    }
}
BENCHMARK(BM_SequenceFromTGAs)->Unit(benchmark::kMillisecond);

void BM_SequenceFromCache(benchmark::State& state) {
    GetData();
    for (auto _ : state) {
        CSequence sequence;
        sequence.ReadCache("Seq", "Spin");
        benchmark::DoNotOptimize(sequence.GetFrame(0));
    }
}
BENCHMARK(BM_SequenceFromCache)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
