// The compressed-sprite, scaling and tiling blits side by side with their peers on the same pixels: compressed
// 16-bit sprites against SDL2's run-length accelerated surfaces (colour-keyed and per-pixel alpha), "Normal
// Scale" against SDL_BlitScaled (16 bits; and 32 bits, 400 x 300 to 800 x 600, and against pixman with a scale
// transform at 2, 4/3, 3/2 and 1/2), and the power-of-two wrap against pixman's repeating source.
#include "engine/blit/BlitNormalScale.h"
#include "engine/blit/BlitNormalWrapPow2.h"
#include "engine/blit/BlitTrans.h"
#include "engine/blit/ColorTables.h"
#include "engine/frames/FilterChangeBitDepth.h"
#include "engine/frames/FilterRLEColor0.h"
#include "engine/frames/Frame.h"

#include <benchmark/benchmark.h>

#include "bench/PeerTiming.h"

#if defined(CAROMBLE_HAVE_PIXMAN)
#include <pixman.h>
#endif
#if defined(CAROMBLE_HAVE_SDL2)
#include <SDL.h>
#endif

#include <chrono>
#include <cstring>
#include <ctime>
#include <random>
#include <vector>

namespace {

// Both screens and the scaling benchmarks that target the screen use this size.
constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 600;
// The side of every sprite and the size of every draw at the stored positions.
constexpr int kSprite = 64;

// A round sprite: opaque inside, a translucent rim, transparent corners.
void DrawSprite(CFrame& frame) {
    // A fixed seed gives the same blue noise on every run.
    std::mt19937 random(3);
    for (int y = 0; y < kSprite; ++y)
        for (int x = 0; x < kSprite; ++x) {
            uint8_t* p = frame.GetRow(y) + 4 * x;
            // Doubled distances from the sprite's centre at (31.5, 31.5), so they stay whole
            // numbers: x = 0 gives dx = -63 and x = 63 gives dx = 63.
            const int dx = 2 * x - kSprite + 1, dy = 2 * y - kSprite + 1;
            // Because the distances are doubled, r2 < 50 * 50 means within 25 pixels of the
            // centre, and r2 < 64 * 64 means within 32 pixels.
            const int r2 = dx * dx + dy * dy;
            p[0] = static_cast<uint8_t>(random());
            // Green and red rise across and down the sprite, from 0 to 252.
            p[1] = static_cast<uint8_t>(x * 4);
            p[2] = static_cast<uint8_t>(y * 4);
            // Alpha fades across the rim from 255 at r2 = 2500. At r2 = 4095 it is 255 - 1595 *
            // 255 / 1596 = 255 - 254 = 1, so a rim pixel never reaches 0. 1596 is 64 * 64 - 2500.
            p[3] = r2 < 50 * 50 ? 255 : r2 < 64 * 64 ? static_cast<uint8_t>(255 - (r2 - 2500) * 255 / 1596) : 0;
        }
}

// Built once, on first use through Buffers(), and shared by every benchmark in this file.
struct SBuffers {
    CFrame sprite32;
    CFrame compressed;
    CFrame screen16;
    CFrame texture32;
    CFrame screen32;
    CFrame plain16;
    CFrame keyed;         // plain16 run-length encoded: opaque runs only
    CFrame half32;        // a 400 x 300 picture that the 32-bit scaling doubles to the screen
    CFrame scaleSource32; // a 480 x 360 picture scaled by each factor into scaleDest32
    CFrame scaleDest32;
    std::vector<CIntRect> positions;

    SBuffers() {
        InitColorTables();
        sprite32.AllocateAndBuildRows(kSprite, kSprite, 32);
        DrawSprite(sprite32);
        compressed.AllocateAndBuildRows(kSprite, kSprite, 32);
        // compressed starts as a copy of sprite32's pixels. It is then run-length encoded and only
        // afterwards brought to 16 bits, which gives the alpha-rimmed sprite that the compressed
        // benchmark draws.
        std::memcpy(compressed.GetPixels(), sprite32.GetPixels(), kSprite * kSprite * 4);
        EncodeRunLengthFrame(compressed, 1, 16, false);
        ChangeFrameBitDepth(compressed, 16, false);
        plain16.AllocateAndBuildRows(kSprite, kSprite, 16);
        for (int y = 0; y < kSprite; ++y)
            for (int x = 0; x < kSprite; ++x) {
                const uint8_t* p = sprite32.GetRow(y) + 4 * x;
                // Pixels at least half opaque become RGB565 with the low bit forced to 1, so a
                // kept pixel, even a black one, never equals 0. Every other pixel is 0, the value
                // the SDL benchmarks use as the colour key.
                const uint16_t v = p[3] >= 128 ? PackRGB565(p[2], p[1], p[0]) | 1 : 0;
                std::memcpy(plain16.GetRow(y) + 2 * x, &v, 2);
            }
        keyed.AllocateAndBuildRows(kSprite, kSprite, 16);
        // keyed holds the same pixels as plain16 but run-length encoded, so our keyed sprite and
        // SDL's colour-keyed surface draw the same image.
        std::memcpy(keyed.GetPixels(), plain16.GetPixels(), kSprite * kSprite * 2);
        EncodeRunLengthFrame(keyed, 1, 16, false);
        screen16.AllocateAndBuildRows(kScreenWidth, kScreenHeight, 16);
        screen32.AllocateAndBuildRows(kScreenWidth, kScreenHeight, 32);
        texture32.AllocateAndBuildRows(64, 64, 32);
        std::mt19937 random(9);
        // Fills the 64 x 64 texture with random bytes. A side of 64 is a power of two, as the wrap
        // blit needs.
        for (int i = 0; i < 64 * 64 * 4; ++i)
            texture32.GetPixels()[i] = static_cast<uint8_t>(random());
        half32.AllocateAndBuildRows(kScreenWidth / 2, kScreenHeight / 2, 32);
        for (int i = 0; i < kScreenWidth / 2 * kScreenHeight / 2 * 4; ++i)
            half32.GetPixels()[i] = static_cast<uint8_t>(random());
        scaleSource32.AllocateAndBuildRows(480, 360, 32);
        // A separate generator, so the scaling picture does not depend on how many numbers the
        // earlier fills took from random.
        std::mt19937 scaleRandom(11);
        for (int i = 0; i < 480 * 360 * 4; ++i)
            scaleSource32.GetPixels()[i] = static_cast<uint8_t>(scaleRandom());
        // Sized for the largest factor: 2 x (480 x 360) = 960 x 720.
        scaleDest32.AllocateAndBuildRows(960, 720, 32);
        // The left edge runs from 0 to 735 and the top from 0 to 535, so every 64 x 64 sprite
        // lands inside the 800 x 600 screen.
        for (int i = 0; i < 512; ++i) {
            CIntRect rect;
            rect.SetFromSize(static_cast<int>(random() % (kScreenWidth - kSprite)),
                             static_cast<int>(random() % (kScreenHeight - kSprite)), kSprite, kSprite);
            positions.push_back(rect);
        }
    }
};

SBuffers& Buffers() {
    static SBuffers buffers;
    return buffers;
}

// Items are sprites of 64 x 64 pixels.
void CompressedSprites(benchmark::State& state, CFrame& sprite) {
    SBuffers& b = Buffers();
    const CIntRect whole{0, 0, kSprite, kSprite};
    CBlitType* trans = GetBlitTrans();
    for (auto _ : state) {
        for (const CIntRect& at : b.positions)
            trans->GetBlitFunction(&sprite, &b.screen16)(&sprite, whole, &b.screen16, at, trans);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(b.positions.size()));
}
void BM_CompressedAlphaSpriteTo565(benchmark::State& state) {
    CompressedSprites(state, Buffers().compressed);
}
void BM_CompressedKeyedSpriteTo565(benchmark::State& state) {
    CompressedSprites(state, Buffers().keyed);
}
BENCHMARK(BM_CompressedAlphaSpriteTo565);
BENCHMARK(BM_CompressedKeyedSpriteTo565);

// Items are destination pixels: 64 x 64 stretched three times both ways, and (every row sampling its own
// source row) three times across only.
void NormalScale565(benchmark::State& state, int heightFactor) {
    SBuffers& b = Buffers();
    CBlitType* scale = GetBlitNormalScale();
    const CIntRect from{0, 0, kSprite, kSprite};
    // The sprite is stretched to 192 pixels across and to heightFactor x 64 down: 192 x 192 for 3,
    // or 192 x 64 for 1.
    const CIntRect to{10, 10, 10 + 3 * kSprite, 10 + heightFactor * kSprite};
    for (auto _ : state) {
        scale->GetBlitFunction(&b.plain16, &b.screen16)(&b.plain16, from, &b.screen16, to, scale);
        benchmark::ClobberMemory();
    }
    // For heightFactor 3, each iteration counts 192 x 192 = 36,864 pixels.
    state.SetItemsProcessed(state.iterations() * (3 * kSprite) * (heightFactor * kSprite));
}
void BM_NormalScale565(benchmark::State& state) {
    NormalScale565(state, 3);
}
void BM_NormalScaleAcross565(benchmark::State& state) {
    NormalScale565(state, 1);
}
BENCHMARK(BM_NormalScale565);
BENCHMARK(BM_NormalScaleAcross565);

// Items are destination pixels: a 400 x 300 picture doubled to the 800 x 600 screen.
void BM_NormalScale32(benchmark::State& state) {
    SBuffers& b = Buffers();
    CBlitType* scale = GetBlitNormalScale();
    // The source rectangle is 400 x 300, and it is drawn into the whole 800 x 600 screen, so each
    // axis is doubled.
    const CIntRect from{0, 0, kScreenWidth / 2, kScreenHeight / 2};
    const CIntRect to{0, 0, kScreenWidth, kScreenHeight};
    for (auto _ : state) {
        scale->GetBlitFunction(&b.half32, &b.screen32)(&b.half32, from, &b.screen32, to, scale);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kScreenWidth * kScreenHeight);
}
BENCHMARK(BM_NormalScale32);

void BM_WrapPow2Tile32(benchmark::State& state) {
    SBuffers& b = Buffers();
    CBlitType* wrap = GetBlitNormalWrapPow2();
    // An 800 x 600 source rectangle starting at (70, 5), far wider and taller than the 64 x 64
    // texture, so most reads fall past the texture's edges.
    const CIntRect from{70, 5, 70 + kScreenWidth, 5 + kScreenHeight};
    const CIntRect to{0, 0, kScreenWidth, kScreenHeight};
    for (auto _ : state) {
        wrap->GetBlitFunction(&b.texture32, &b.screen32)(&b.texture32, from, &b.screen32, to, wrap);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kScreenWidth * kScreenHeight);
}
BENCHMARK(BM_WrapPow2Tile32);

#if defined(CAROMBLE_HAVE_SDL2)

// Makes an SDL surface over the frame's own pixels. The pitch is passed in bytes, as pitch times
// bytes per pixel.
SDL_Surface* Wrap(CFrame& frame, Uint32 format) {
    return SDL_CreateRGBSurfaceWithFormatFrom(frame.GetPixels(), frame.GetWidth(), frame.GetHeight(),
                                              frame.GetBitDepth(), frame.GetPitch() * frame.GetBytesPerPixel(), format);
}

// Draws the whole sprite surface at the same 512 positions as ours. The SDL_Rect is rebuilt for
// every draw, because SDL_BlitSurface writes the clipped rectangle back into it.
void SdlSprites(benchmark::State& state, SDL_Surface* sprite) {
    SBuffers& b = Buffers();
    SDL_Surface* screen = Wrap(b.screen16, SDL_PIXELFORMAT_RGB565);
    for (auto _ : state) {
        for (const CIntRect& at : b.positions) {
            SDL_Rect to{at.left, at.top, kSprite, kSprite};
            SDL_BlitSurface(sprite, nullptr, screen, &to);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(b.positions.size()));
    SDL_FreeSurface(screen);
}

void BM_SdlRleColourKeyTo565(benchmark::State& state) {
    SDL_Surface* sprite = Wrap(Buffers().plain16, SDL_PIXELFORMAT_RGB565);
    // Key 0 matches the pixels that plain16 set to 0, the ones below half opacity.
    SDL_SetColorKey(sprite, SDL_TRUE, 0);
    SDL_SetSurfaceRLE(sprite, 1);
    SdlSprites(state, sprite);
    SDL_FreeSurface(sprite);
}
BENCHMARK(BM_SdlRleColourKeyTo565);

void BM_SdlRleAlphaTo565(benchmark::State& state) {
    SDL_Surface* sprite = Wrap(Buffers().sprite32, SDL_PIXELFORMAT_ARGB8888);
    // Per-pixel alpha blending, the SDL counterpart of the alpha-rimmed compressed sprite.
    SDL_SetSurfaceBlendMode(sprite, SDL_BLENDMODE_BLEND);
    SDL_SetSurfaceRLE(sprite, 1);
    SdlSprites(state, sprite);
    SDL_FreeSurface(sprite);
}
BENCHMARK(BM_SdlRleAlphaTo565);

// The colour-keyed sprites drawn by ours and by SDL one after the other in each iteration, so that both meet the same
// caches and the same load on the machine. The counters are processor time; "sdl_over_ours" above 1 means ours is
// faster. Items are the sprites of both.
void BM_CompressedKeyedSpriteAgainstSdl(benchmark::State& state) {
    SBuffers& b = Buffers();
    const CIntRect whole{0, 0, kSprite, kSprite};
    CBlitType* trans = GetBlitTrans();
    SDL_Surface* sprite = Wrap(b.plain16, SDL_PIXELFORMAT_RGB565);
    SDL_SetColorKey(sprite, SDL_TRUE, 0);
    SDL_SetSurfaceRLE(sprite, 1);
    SDL_Surface* screen = Wrap(b.screen16, SDL_PIXELFORMAT_RGB565);
    double ours = 0.0, theirs = 0.0;
    for (auto _ : state) {
        const double start = ThreadSeconds();
        for (const CIntRect& at : b.positions)
            trans->GetBlitFunction(&b.keyed, &b.screen16)(&b.keyed, whole, &b.screen16, at, trans);
        benchmark::ClobberMemory();
        const double middle = ThreadSeconds();
        for (const CIntRect& at : b.positions) {
            SDL_Rect to{at.left, at.top, kSprite, kSprite};
            SDL_BlitSurface(sprite, nullptr, screen, &to);
        }
        benchmark::ClobberMemory();
        const double end = ThreadSeconds();
        ours += middle - start;
        theirs += end - middle;
    }
    ReportAgainstPeer(state, ours, theirs, "sdl");
    // Counts the sprites of both halves, so the items are twice the 512 positions.
    state.SetItemsProcessed(state.iterations() * 2 * static_cast<int64_t>(b.positions.size()));
    SDL_FreeSurface(screen);
    SDL_FreeSurface(sprite);
}
BENCHMARK(BM_CompressedKeyedSpriteAgainstSdl);

void SdlBlitScaled565(benchmark::State& state, int heightFactor) {
    SBuffers& b = Buffers();
    SDL_Surface* sprite = Wrap(b.plain16, SDL_PIXELFORMAT_RGB565);
    SDL_Surface* screen = Wrap(b.screen16, SDL_PIXELFORMAT_RGB565);
    // An SDL_Rect holds position and size, so this covers the same 192 x 64 x heightFactor area
    // that NormalScale565 writes.
    SDL_Rect to{10, 10, 3 * kSprite, heightFactor * kSprite};
    for (auto _ : state) {
        SDL_BlitScaled(sprite, nullptr, screen, &to);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * (3 * kSprite) * (heightFactor * kSprite));
    SDL_FreeSurface(screen);
    SDL_FreeSurface(sprite);
}
void BM_SdlBlitScaled565(benchmark::State& state) {
    SdlBlitScaled565(state, 3);
}
void BM_SdlBlitScaledAcross565(benchmark::State& state) {
    SdlBlitScaled565(state, 1);
}
BENCHMARK(BM_SdlBlitScaled565);
BENCHMARK(BM_SdlBlitScaledAcross565);

void BM_SdlBlitScaled32(benchmark::State& state) {
    SBuffers& b = Buffers();
    SDL_Surface* picture = Wrap(b.half32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* screen = Wrap(b.screen32, SDL_PIXELFORMAT_ARGB8888);
    // No blending, so SDL copies the picture's pixels as they are, like "Normal Scale".
    SDL_SetSurfaceBlendMode(picture, SDL_BLENDMODE_NONE);
    SDL_Rect to{0, 0, kScreenWidth, kScreenHeight};
    for (auto _ : state) {
        SDL_BlitScaled(picture, nullptr, screen, &to);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kScreenWidth * kScreenHeight);
    SDL_FreeSurface(screen);
    SDL_FreeSurface(picture);
}
BENCHMARK(BM_SdlBlitScaled32);

#endif

#if defined(CAROMBLE_HAVE_PIXMAN)

void BM_PixmanRepeatTile32(benchmark::State& state) {
    SBuffers& b = Buffers();
    pixman_image_t* texture =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, 64, 64, reinterpret_cast<uint32_t*>(b.texture32.GetPixels()), 256);
    // Normal repeat makes reads outside the 64 x 64 texture tile it.
    pixman_image_set_repeat(texture, PIXMAN_REPEAT_NORMAL);
    pixman_image_t* screen =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, kScreenWidth, kScreenHeight,
                                 reinterpret_cast<uint32_t*>(b.screen32.GetPixels()), kScreenWidth * 4);
    for (auto _ : state) {
        // Starts at source offset (70, 5), the same as the wrap benchmark, over the whole 800 x
        // 600 screen.
        pixman_image_composite32(PIXMAN_OP_SRC, texture, nullptr, screen, 70, 5, 0, 0, 0, 0, kScreenWidth,
                                 kScreenHeight);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kScreenWidth * kScreenHeight);
    pixman_image_unref(screen);
    pixman_image_unref(texture);
}
BENCHMARK(BM_PixmanRepeatTile32);

// The 400 x 300 picture doubled with a nearest-sampling scale transform; the colour copy writes whole pixels.
void BM_PixmanScale32(benchmark::State& state) {
    SBuffers& b = Buffers();
    pixman_image_t* picture =
        pixman_image_create_bits(PIXMAN_x8r8g8b8, kScreenWidth / 2, kScreenHeight / 2,
                                 reinterpret_cast<uint32_t*>(b.half32.GetPixels()), kScreenWidth / 2 * 4);
    pixman_transform_t half;
    // pixman's transform maps destination coordinates back to source, so a scale of 0.5 doubles
    // the picture on screen.
    pixman_transform_init_scale(&half, pixman_double_to_fixed(0.5), pixman_double_to_fixed(0.5));
    pixman_image_set_transform(picture, &half);
    pixman_image_set_filter(picture, PIXMAN_FILTER_NEAREST, nullptr, 0);
    pixman_image_t* screen =
        pixman_image_create_bits(PIXMAN_x8r8g8b8, kScreenWidth, kScreenHeight,
                                 reinterpret_cast<uint32_t*>(b.screen32.GetPixels()), kScreenWidth * 4);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_SRC, picture, nullptr, screen, 0, 0, 0, 0, 0, 0, kScreenWidth,
                                 kScreenHeight);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kScreenWidth * kScreenHeight);
    pixman_image_unref(screen);
    pixman_image_unref(picture);
}
BENCHMARK(BM_PixmanScale32);

// A 480 x 360 picture scaled by numerator / denominator (2, 4/3, 3/2 and 1/2: to 960 x 720, 640 x 480, 720 x 540
// and 240 x 180) with "Normal Scale" and with pixman's nearest-sampling scale transform, one after the other in each
// iteration over the same buffers, so that both meet the same caches and the same load on the machine. The counters
// are processor time; "pixman_over_ours" above 1 means ours is faster. Items are the destination pixels of both.
void BM_NormalScale32AgainstPixman(benchmark::State& state) {
    SBuffers& b = Buffers();
    // Factors come in as numerator and denominator: {4, 3} is four thirds.
    const int numerator = static_cast<int>(state.range(0)), denominator = static_cast<int>(state.range(1));
    constexpr int kSourceWidth = 480, kSourceHeight = 360;
    // For 4/3 this gives 480 * 4 / 3 = 640 by 360 * 4 / 3 = 480, and for 1/2 it gives 240 x 180.
    const int width = kSourceWidth * numerator / denominator, height = kSourceHeight * numerator / denominator;
    CBlitType* scale = GetBlitNormalScale();
    const CIntRect from{0, 0, kSourceWidth, kSourceHeight};
    const CIntRect to{0, 0, width, height};
    pixman_image_t* picture =
        pixman_image_create_bits(PIXMAN_x8r8g8b8, kSourceWidth, kSourceHeight,
                                 reinterpret_cast<uint32_t*>(b.scaleSource32.GetPixels()), kSourceWidth * 4);
    pixman_transform_t transform;
    // The source step for each destination pixel is denominator / numerator: 0.75 for 4/3 and 2
    // for 1/2.
    const pixman_fixed_t step = pixman_double_to_fixed(static_cast<double>(denominator) / numerator);
    pixman_transform_init_scale(&transform, step, step);
    pixman_image_set_transform(picture, &transform);
    pixman_image_set_filter(picture, PIXMAN_FILTER_NEAREST, nullptr, 0);
    pixman_image_t* screen =
        pixman_image_create_bits(PIXMAN_x8r8g8b8, width, height, reinterpret_cast<uint32_t*>(b.scaleDest32.GetPixels()),
                                 b.scaleDest32.GetWidth() * 4);
    double ours = 0.0, theirs = 0.0;
    for (auto _ : state) {
        const double start = ThreadSeconds();
        // Ours runs first and pixman second, both into scaleDest32, so pixman overwrites the
        // pixels ours has just drawn.
        scale->GetBlitFunction(&b.scaleSource32, &b.scaleDest32)(&b.scaleSource32, from, &b.scaleDest32, to, scale);
        benchmark::ClobberMemory();
        const double middle = ThreadSeconds();
        pixman_image_composite32(PIXMAN_OP_SRC, picture, nullptr, screen, 0, 0, 0, 0, 0, 0, width, height);
        benchmark::ClobberMemory();
        const double end = ThreadSeconds();
        ours += middle - start;
        theirs += end - middle;
    }
    ReportAgainstPeer(state, ours, theirs, "pixman");
    // Counts the destination pixels of both halves, so each iteration gives twice width x height
    // items.
    state.SetItemsProcessed(state.iterations() * 2 * width * height);
    pixman_image_unref(screen);
    pixman_image_unref(picture);
}
BENCHMARK(BM_NormalScale32AgainstPixman)->Args({2, 1})->Args({4, 3})->Args({3, 2})->Args({1, 2});

#endif

} // namespace

BENCHMARK_MAIN();
