// Kernels of the two tint blit types. The weight of a pixel is its alpha scaled by the tint's alpha; pixels
// weighing less than 8 are left alone.
#include "engine/blit/BlitTransBlendColor.h"

#include "engine/blit/KernelRows.h"
#include "engine/blit/SpanKernels.h"

#include <cstring>

// Until a caller sets it, every channel and the alpha are 255, so the multiply kernel scales each
// byte by 255/256 and the add kernel adds nearly the whole source.
uint32_t BlendColor = 0xFFFFFFFFu;

void BlitMultColor32To32(CFrameInterface* source, const CIntRect& sourceRect, CFrameInterface* dest,
                         const CIntRect& destRect, CBlitType*) {
    // Indexed in the pixel's memory order (0 blue, 1 green, 2 red, 3 alpha), so col[k] pairs with
    // s[k] and d[k].
    const int col[4] = {static_cast<int>(BlendColor & 0xFF), static_cast<int>((BlendColor >> 8) & 0xFF),
                        static_cast<int>((BlendColor >> 16) & 0xFF), static_cast<int>(BlendColor >> 24)};
    ForEachRow(source, sourceRect, dest, destRect, [&col](uint8_t* d, const uint8_t* s, int width) {
        for (int x = 0; x < width; ++x, d += 4, s += 4) {
            // The weight is the source alpha scaled by the tint alpha, e.g. s[3] = 200 with tint
            // alpha 128 gives 100.
            const int a = (s[3] * col[3]) >> 8;
            if (a < 8)
                continue;
            const int m[3] = {(s[0] * col[0]) >> 8, (s[1] * col[1]) >> 8, (s[2] * col[2]) >> 8};
            // Near-opaque weights skip blending: the tinted colour is written outright and the
            // destination alpha byte becomes 0.
            if (a > 247) {
                const uint8_t pixel[4] = {static_cast<uint8_t>(m[0]), static_cast<uint8_t>(m[1]),
                                          static_cast<uint8_t>(m[2]), 0};
                std::memcpy(d, pixel, 4);
                continue;
            }
            // Moves each channel a/256 of the way toward the tinted colour, e.g. d = 100, m = 200,
            // a = 128 gives 150.
            for (int k = 0; k < 3; ++k)
                d[k] = static_cast<uint8_t>(d[k] + (((m[k] - d[k]) * a) >> 8));
        }
    });
}

void BlitAddColor32To32(CFrameInterface* source, const CIntRect& sourceRect, CFrameInterface* dest,
                        const CIntRect& destRect, CBlitType*) {
    const int col[4] = {static_cast<int>(BlendColor & 0xFF), static_cast<int>((BlendColor >> 8) & 0xFF),
                        static_cast<int>((BlendColor >> 16) & 0xFF), static_cast<int>(BlendColor >> 24)};
    ForEachRow(source, sourceRect, dest, destRect, [&col](uint8_t* d, const uint8_t* s, int width) {
        for (int x = 0; x < width; ++x, d += 4, s += 4) {
            const int a = (s[3] * col[3]) >> 8;
            if (a < 8)
                continue;
            // The sum can pass 255 (e.g. d = 200 plus 252 gives 452), so it goes through
            // ClampTable; the destination alpha byte is left unchanged.
            for (int k = 0; k < 3; ++k)
                d[k] =
                    static_cast<uint8_t>(ClampTable[static_cast<size_t>(d[k] + ((((s[k] * col[k]) >> 8) * a) >> 8))]);
        }
    });
}

CBlitTransBlendMultColor::CBlitTransBlendMultColor() {
    // Only the plain 32-to-32 pair is registered, so lookups for any other formats find no kernel.
    RegisterBlitFunction(32, 0, 32, 0, BlitMultColor32To32);
}
CBlitTransBlendMultColor::~CBlitTransBlendMultColor() = default;

CBlitTransBlendAddColor::CBlitTransBlendAddColor() {
    RegisterBlitFunction(32, 0, 32, 0, BlitAddColor32To32);
}
CBlitTransBlendAddColor::~CBlitTransBlendAddColor() = default;

CBlitType* GetBlitTransBlendMultColor() {
    // Function-local static, so it is built on the first call.
    static CBlitTransBlendMultColor blitType;
    return &blitType;
}

CBlitType* GetBlitTransBlendAddColor() {
    static CBlitTransBlendAddColor blitType;
    return &blitType;
}
