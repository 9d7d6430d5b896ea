// The blit kernels side by side with pixman on the same buffers: "Transparent Mask" 32 into 32 and 32 into 16
// bits against pixman's OVER, and the "Normal" 32-bit copy against memcpy and pixman's SRC, each for a full
// 800 x 600 frame, a 64 x 64 sprite and a seeded stream of random 1 to 64 pixel rectangles.
#include "engine/blit/BlitNormal.h"
#include "engine/blit/BlitTrans.h"
#include "engine/blit/ColorTables.h"
#include "engine/frames/Frame.h"
#include "engine/object/IntPoint.h"

#include <benchmark/benchmark.h>

#include "bench/PeerTiming.h"

#if defined(CAROMBLE_HAVE_PIXMAN)
#include <pixman.h>
#endif

#include <cstring>
#include <ctime>
#include <memory>
#include <random>
#include <vector>

namespace {

// The size of every buffer, and the bounds that every stream rectangle is drawn inside.
constexpr int kWidth = 800;
constexpr int kHeight = 600;

// Sprite-like source: runs of 1 to 16 pixels that are all transparent, all opaque or translucent, in a fixed
// seeded mix (a third each).
void FillSprite(CFrame& frame) {
    // A fixed seed gives the same pixels on every run, so timings from different runs are
    // comparable.
    std::mt19937 random(42);
    for (int y = 0; y < frame.GetHeight(); ++y) {
        uint8_t* row = frame.GetRow(y);
        int x = 0;
        while (x < frame.GetWidth()) {
            const int kind = static_cast<int>(random() % 3);
            const int run = 1 + static_cast<int>(random() % 16);
            // A run is cut off at the row's end, and the next row starts a fresh run.
            for (int i = 0; i < run && x < frame.GetWidth(); ++i, ++x) {
                uint8_t* p = row + 4 * x;
                p[0] = static_cast<uint8_t>(random());
                p[1] = static_cast<uint8_t>(random());
                p[2] = static_cast<uint8_t>(random());
                // 1 + random() % 254 gives 1 to 254, so a translucent pixel is never fully clear
                // or fully opaque.
                p[3] = kind == 0 ? 0 : kind == 1 ? 255 : static_cast<uint8_t>(1 + random() % 254);
            }
        }
    }
}

// Built once, on first use through Buffers(). Every benchmark shares these frames, so each draw
// lands on whatever the previous benchmark left in the destination.
struct SBuffers {
    CFrame source;
    CFrame dest32;
    CFrame dest16;
    std::vector<CIntRect> stream; // rectangles of 1 to 64 pixels, same place in source and destination
    // The total area of the stream rectangles, which a stream pass reports as items.
    long long streamPixels = 0;

    SBuffers() {
        InitColorTables();
        source.AllocateAndBuildRows(kWidth, kHeight, 32);
        dest32.AllocateAndBuildRows(kWidth, kHeight, 32);
        dest16.AllocateAndBuildRows(kWidth, kHeight, 16);
        FillSprite(source);
        std::mt19937 random(7);
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                // One random word fills each destination pixel: all four bytes go to the 32-bit
                // frame and its first two bytes to the 16-bit frame.
                const uint32_t v = random();
                std::memcpy(dest32.GetRow(y) + 4 * x, &v, 4);
                std::memcpy(dest16.GetRow(y) + 2 * x, &v, 2);
            }
        }
        // Widths and heights run from 1 to 64, and the left edge is drawn from 0 to kWidth - w, so
        // every rectangle stays inside the frame. For w = 64, left is at most 736 and right at
        // most 800.
        for (int i = 0; i < 4096; ++i) {
            const int w = 1 + static_cast<int>(random() % 64);
            const int h = 1 + static_cast<int>(random() % 64);
            CIntRect rect;
            rect.SetFromSize(static_cast<int>(random() % (kWidth - w + 1)),
                             static_cast<int>(random() % (kHeight - h + 1)), w, h);
            stream.push_back(rect);
            streamPixels += static_cast<long long>(w) * h;
        }
    }
};

// A function-local static, so the buffers are built on the first call, before any timed loop that
// uses them.
SBuffers& Buffers() {
    static SBuffers buffers;
    return buffers;
}

// Passed to each benchmark as its argument and cast back from state.range(0).
enum EShape { kFull, kSprite, kStream };

// Runs draw over the chosen shape once per iteration and adds up the pixels drawn. Reporting that
// total as items turns the result into a rate of pixels per second.
template <typename Draw> void RunShape(benchmark::State& state, EShape shape, Draw draw) {
    SBuffers& b = Buffers();
    const CIntRect full{0, 0, kWidth, kHeight};
    // The corners are (100, 100) and (164, 164), a 64 x 64 area of 4096 pixels.
    const CIntRect sprite{100, 100, 164, 164};
    long long pixels = 0;
    for (auto _ : state) {
        switch (shape) {
        case kFull:
            draw(full);
            pixels += static_cast<long long>(kWidth) * kHeight;
            break;
        case kSprite:
            draw(sprite);
            pixels += 64 * 64;
            break;
        case kStream:
            for (const CIntRect& rect : b.stream)
                draw(rect);
            pixels += b.streamPixels;
            break;
        }
        // Keeps the compiler from treating the destination writes as unused.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(pixels);
}

// Looks up the kernel for this source and destination pair on every call, so the lookup is part of
// the time measured. The same rectangle is used in source and destination.
void Kernel(CBlitType* type, CFrame& dest, const CIntRect& rect) {
    SBuffers& b = Buffers();
    // The kernel is chosen by the type from the two frames, so the 16-bit destination gets a
    // different function than the 32-bit one.
    BlitKernel kernel = type->GetBlitFunction(&b.source, &dest);
    kernel(&b.source, rect, &dest, rect, type);
}

void BM_Trans32To32(benchmark::State& state) {
    RunShape(state, static_cast<EShape>(state.range(0)),
             [](const CIntRect& r) { Kernel(GetBlitTrans(), Buffers().dest32, r); });
}
void BM_Trans32To16(benchmark::State& state) {
    RunShape(state, static_cast<EShape>(state.range(0)),
             [](const CIntRect& r) { Kernel(GetBlitTrans(), Buffers().dest16, r); });
}
void BM_Normal32To32(benchmark::State& state) {
    RunShape(state, static_cast<EShape>(state.range(0)),
             [](const CIntRect& r) { Kernel(GetBlitNormal(), Buffers().dest32, r); });
}
void BM_Memcpy32(benchmark::State& state) {
    RunShape(state, static_cast<EShape>(state.range(0)), [](const CIntRect& r) {
        SBuffers& b = Buffers();
        // Each row copies width times 4 bytes at the same offset in source and destination. GetRow
        // gives the start of each row.
        const size_t bytes = 4 * static_cast<size_t>(r.right - r.left);
        for (int y = r.top; y < r.bottom; ++y)
            std::memcpy(b.dest32.GetRow(y) + 4 * r.left, b.source.GetRow(y) + 4 * r.left, bytes);
    });
}

// The "Normal" copy and memcpy row by row over the same rectangles one after the other in each iteration, so that
// both meet the same caches and the same load on the machine. The counters are processor time; "memcpy_over_ours"
// above 1 means ours is faster. Items are the pixels of both.
void BM_Normal32To32AgainstMemcpy(benchmark::State& state) {
    // The seconds spent in our kernel and in memcpy, added up separately over all iterations.
    double ours = 0.0, theirs = 0.0;
    const auto shape = static_cast<EShape>(state.range(0));
    long long pixels = 0;
    SBuffers& b = Buffers();
    const CIntRect sprite{100, 100, 164, 164};
    // Draws one pass over the shape and returns its pixels. Any shape other than kSprite runs the
    // stream, and only kSprite and kStream are registered.
    const auto each = [&](auto draw) {
        // The sprite 256 times over, so that reading the clock costs little beside it.
        if (shape == kSprite) {
            for (int i = 0; i < 256; ++i)
                draw(sprite);
            // 256 x 64 x 64 = 1,048,576 pixels. The cast gives this path the same type as
            // b.streamPixels, which the lambda's single return type needs.
            return static_cast<long long>(256 * 64 * 64);
        }
        for (const CIntRect& rect : b.stream)
            draw(rect);
        return b.streamPixels;
    };
    for (auto _ : state) {
        const double start = ThreadSeconds();
        // Ours goes first. memcpy then copies over the same destination rectangles that ours has
        // just written.
        pixels += each([](const CIntRect& r) { Kernel(GetBlitNormal(), Buffers().dest32, r); });
        benchmark::ClobberMemory();
        const double middle = ThreadSeconds();
        pixels += each([&b](const CIntRect& r) {
            const size_t bytes = 4 * static_cast<size_t>(r.right - r.left);
            for (int y = r.top; y < r.bottom; ++y)
                std::memcpy(b.dest32.GetRow(y) + 4 * r.left, b.source.GetRow(y) + 4 * r.left, bytes);
        });
        benchmark::ClobberMemory();
        const double end = ThreadSeconds();
        ours += middle - start;
        theirs += end - middle;
    }
    ReportAgainstPeer(state, ours, theirs, "memcpy");
    // Counts the pixels of both halves, so the items are twice what either one drew.
    state.SetItemsProcessed(pixels);
}
// A full-frame shape is not run here.
BENCHMARK(BM_Normal32To32AgainstMemcpy)->Arg(kSprite)->Arg(kStream);

BENCHMARK(BM_Trans32To32)->Arg(kFull)->Arg(kSprite)->Arg(kStream);

// The stress level's draw: 1,400 bricks of 40 x 24 pixels, opaque but for a soft one-pixel rim and clear corners,
// at seeded places over an 800 x 600 frame.
void BM_Trans32To32Bricks(benchmark::State& state) {
    // Statics that are filled only while places is empty, so every run after the first reuses the
    // same brick and the same places.
    static CFrame brick;
    static std::vector<CIntPoint> places;
    if (places.empty()) {
        brick.AllocateAndBuildRows(40, 24, 32);
        std::mt19937 random(11);
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 40; ++x) {
                uint8_t* p = brick.GetRow(y) + 4 * x;
                const bool rimX = x == 0 || x == 39, rimY = y == 0 || y == 23;
                p[0] = static_cast<uint8_t>(random());
                p[1] = static_cast<uint8_t>(random());
                p[2] = static_cast<uint8_t>(random());
                // Corner pixels, on both rims, are clear (0). The other edge pixels are half
                // covered (128), and the inside is opaque (255).
                p[3] = rimX && rimY ? 0 : rimX || rimY ? 128 : 255;
            }
        // x runs from 0 to 759 and y from 0 to 575, so each 40 x 24 brick fits inside the 800 x
        // 600 destination.
        for (int i = 0; i < 1400; ++i)
            places.push_back(
                CIntPoint{static_cast<int>(random() % (kWidth - 40)), static_cast<int>(random() % (kHeight - 24))});
    }
    CFrame& dest = Buffers().dest32;
    // The kernel is looked up once, outside the timed loop, so unlike Kernel() the lookup is not
    // part of the time.
    BlitKernel kernel = GetBlitTrans()->GetBlitFunction(&brick, &dest);
    const CIntRect from{0, 0, 40, 24};
    for (auto _ : state) {
        for (const CIntPoint& at : places)
            kernel(&brick, from, &dest, CIntRect{at.x, at.y, at.x + 40, at.y + 24}, GetBlitTrans());
        benchmark::ClobberMemory();
    }
    // 1400 bricks x 960 pixels, about 1.34 million pixels for each iteration.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(places.size()) * 40 * 24);
}
BENCHMARK(BM_Trans32To32Bricks);
BENCHMARK(BM_Trans32To16)->Arg(kFull)->Arg(kSprite)->Arg(kStream);
BENCHMARK(BM_Normal32To32)->Arg(kFull)->Arg(kSprite)->Arg(kStream);
BENCHMARK(BM_Memcpy32)->Arg(kFull)->Arg(kSprite)->Arg(kStream);

#if defined(CAROMBLE_HAVE_PIXMAN)

// Makes a pixman image over the frame's own pixels. The stride is pitch times bytes per pixel,
// because pixman takes the row stride in bytes.
pixman_image_t* Wrap(CFrame& frame, pixman_format_code_t format) {
    return pixman_image_create_bits(format, frame.GetWidth(), frame.GetHeight(),
                                    reinterpret_cast<uint32_t*>(frame.GetPixels()),
                                    frame.GetPitch() * frame.GetBytesPerPixel());
}

// Composites without a mask, with the same rectangle in source and destination, matching Kernel.
// Both images are released after the runs.
void Pixman(benchmark::State& state, pixman_op_t op, CFrame& dest, pixman_format_code_t sourceFormat,
            pixman_format_code_t destFormat) {
    pixman_image_t* source = Wrap(Buffers().source, sourceFormat);
    pixman_image_t* target = Wrap(dest, destFormat);
    RunShape(state, static_cast<EShape>(state.range(0)), [&](const CIntRect& r) {
        pixman_image_composite32(op, source, nullptr, target, r.left, r.top, 0, 0, r.left, r.top, r.right - r.left,
                                 r.bottom - r.top);
    });
    pixman_image_unref(target);
    pixman_image_unref(source);
}

void BM_PixmanOver8888To0888(benchmark::State& state) {
    // The x8r8g8b8 destination format ignores the destination's fourth byte.
    Pixman(state, PIXMAN_OP_OVER, Buffers().dest32, PIXMAN_a8r8g8b8, PIXMAN_x8r8g8b8);
}
void BM_PixmanOver8888To565(benchmark::State& state) {
    Pixman(state, PIXMAN_OP_OVER, Buffers().dest16, PIXMAN_a8r8g8b8, PIXMAN_r5g6b5);
}
void BM_PixmanSrc8888(benchmark::State& state) {
    // SRC replaces the destination pixels outright, the same work as the "Normal" copy and memcpy.
    Pixman(state, PIXMAN_OP_SRC, Buffers().dest32, PIXMAN_a8r8g8b8, PIXMAN_a8r8g8b8);
}

BENCHMARK(BM_PixmanOver8888To0888)->Arg(kFull)->Arg(kSprite)->Arg(kStream);
BENCHMARK(BM_PixmanOver8888To565)->Arg(kFull)->Arg(kSprite)->Arg(kStream);
BENCHMARK(BM_PixmanSrc8888)->Arg(kFull)->Arg(kSprite)->Arg(kStream);

#endif

} // namespace

BENCHMARK_MAIN();
