// The masking, alpha-buffer and any-size tiling blit types against per-pixel references over random frames and
// random clips, their edge cases one pixel each, and the dissolve that draws a sprite with alpha = min(sprite,
// mask) at its own place.
#include "engine/blit/BlitNormalWithOverlayAndAlpha.h"
#include "engine/blit/BlitNormalWrapAny.h"
#include "engine/blit/BlitNormalWrapPow2.h"
#include "engine/blit/BlitTrans.h"
#include "engine/blit/ColorTables.h"
#include "engine/blit/PixelArithmetic.h"
#include "engine/frames/FilterChangeBitDepth.h"
#include "engine/frames/FilterRLEColor0.h"
#include "engine/frames/Frame.h"
#include "engine/frames/RunLengthFrame.h"
#include "engine/frames/Sequence.h"
#include "engine/frames/SequenceList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <vector>

namespace {

// 32-bit pixels get transparent, nearly transparent (below and at the copy limit), partial and opaque alphas.
void FillRandom(CFrame& frame, std::mt19937& random) {
    // The alphas are 0, 255, 7 (just under the copy limit of 8), 8 (at it) or random in two of six
    // cases; other depths get one pixel in six zeroed.
    const int bytes = frame.GetBytesPerPixel();
    for (int y = 0; y < frame.GetHeight(); ++y)
        for (int x = 0; x < frame.GetWidth(); ++x) {
            uint8_t* p = frame.GetRow(y) + x * bytes;
            for (int k = 0; k < bytes; ++k)
                p[k] = static_cast<uint8_t>(random());
            if (bytes == 4) {
                const uint8_t alphas[6] = {0, 255, 7, 8, p[3], p[3]};
                p[3] = alphas[random() % 6];
            } else if (random() % 6 == 0) {
                std::memset(p, 0, static_cast<size_t>(bytes));
            }
        }
}

// Allocates a frame of the given size and depth and fills it through FillRandom.
std::unique_ptr<CFrame> MakeFrame(int width, int height, int depth, std::mt19937& random) {
    auto frame = std::make_unique<CFrame>();
    frame->AllocateAndBuildRows(width, height, depth);
    FillRandom(*frame, random);
    return frame;
}

// A 16-bit frame with an alpha plane made by the frame layer from a random 32-bit image.
std::unique_ptr<CFrame> MakeCompressed16(int width, int height, std::mt19937& random) {
    // Encoding comes first, at 32 bits, so the frame's alpha can go into the plane before the
    // depth drops to 16.
    auto frame = MakeFrame(width, height, 32, random);
    EXPECT_TRUE(EncodeRunLengthFrame(*frame, 1, 16, false));
    ChangeFrameBitDepth(*frame, 16, false);
    // The frame must carry the alpha plane and no other compressed form; later reads through
    // ReadCompressed depend on this.
    EXPECT_EQ(frame->GetFlags() & kFrameCompressedMask, kFrameAlphaPlane);
    return frame;
}

// What a compressed 16-bit frame holds at a pixel: covered, its 565 colour and its alpha (255 when opaque).
struct SCompressedPixel {
    bool covered = false;
    uint16_t colour = 0;
    uint8_t alpha = 0;
};
// Opaque pixels sit in the main runs, found through the row table at 2 bytes per pixel.
// Translucent ones sit in plane 4, with their alpha in plane 3 at the row's offset plus the run's
// payload index. A pixel in neither stays uncovered, with colour 0 and alpha 0.
SCompressedPixel ReadCompressed(const CFrame& frame, int x, int y) {
    SCompressedPixel pixel;
    const CRunLookup main = LookUpRun(frame.GetPixels(), frame.GetRowTable(), y, x, 2);
    if (main.Covers()) {
        pixel = {true, Load16(main.m_Payload), 255};
        return pixel;
    }
    const CRunLookup translucent = LookUpRun(frame.GetPlaneData4(), frame.GetPlaneRows4(), y, x, 2);
    if (translucent.Covers()) {
        int32_t offset;
        // The row offset is read with memcpy, so the table needs no particular alignment.
        std::memcpy(&offset, frame.GetPlaneRows3() + y, 4);
        pixel = {true, Load16(translucent.m_Payload), frame.GetPlaneData3()[offset + translucent.m_PayloadIndex]};
    }
    return pixel;
}

// Picks an origin that keeps a width-by-height rectangle inside the frame; width and height must
// not exceed the frame's.
CIntRect RandomRect(const CFrame& frame, int width, int height, std::mt19937& random) {
    CIntRect rect;
    rect.SetFromSize(static_cast<int>(random() % static_cast<unsigned>(frame.GetWidth() - width + 1)),
                     static_cast<int>(random() % static_cast<unsigned>(frame.GetHeight() - height + 1)), width, height);
    return rect;
}

void ExpectSameRows(const CFrame& actual, const std::vector<std::vector<uint8_t>>& expected, const char* name) {
    for (int y = 0; y < actual.GetHeight(); ++y)
        for (int y = 0; y < actual.GetHeight(); ++y)
            ASSERT_EQ(std::memcmp(actual.GetRow(y), expected[static_cast<size_t>(y)].data(),
                                  expected[static_cast<size_t>(y)].size()),
                      0)
                << name << " row " << y;
}

// Copies width*bytes per row, leaving out any padding, to match what ExpectSameRows compares.
std::vector<std::vector<uint8_t>> CopyRows(const CFrame& frame) {
    std::vector<std::vector<uint8_t>> rows;
    for (int y = 0; y < frame.GetHeight(); ++y)
        rows.emplace_back(frame.GetRow(y), frame.GetRow(y) + frame.GetWidth() * frame.GetBytesPerPixel());
    return rows;
}

// The rule of one pixel: destination pixel, the source at (x, y) of the source buffer, and the source frame.
using PixelRule = std::function<void(uint8_t* d, CFrame& source, int x, int y)>;

struct SPairCase {
    const char* name;
    std::function<CBlitType*()> blitType;
    int sourceDepth;
    bool compressed;
    int destDepth;
    float opacity;
    PixelRule rule;
};

std::vector<SPairCase> PairCases() {
    // Static objects, so each factory returns the same instance every round and opacity has to be
    // put back after use.
    static CBlitNormalNoBlend s_NoBlend;
    static CBlitNormalMinAlpha s_MinAlpha;
    static CBlitNormalUsingAlphaChanel s_UsingAlpha;
    auto noBlend = [] { return static_cast<CBlitType*>(&s_NoBlend); };
    auto minAlpha = [] { return static_cast<CBlitType*>(&s_MinAlpha); };
    auto usingAlpha = [] { return static_cast<CBlitType*>(&s_UsingAlpha); };
    auto plain = [](CFrame& s, int x, int y) { return s.GetRow(y) + x * s.GetBytesPerPixel(); };
    // Reads the alpha buffer set as plane 4, at the row table's offset for y plus x.
    auto bufferByte = [](CFrame& s, int x, int y) { return s.GetPlaneData4()[s.GetRowTable()[y] + x]; };
    return {
        {"NoBlend 32>8", noBlend, 32, false, 8, 1.0f,
         [=](uint8_t* d, CFrame& s, int x, int y) {
             // Only the alpha byte reaches an 8-bit destination, and only from 8 up.
             if (plain(s, x, y)[3] >= 8)
                 *d = plain(s, x, y)[3];
         }},
        {"NoBlend 32>32", noBlend, 32, false, 32, 0.5f,
         [=](uint8_t* d, CFrame& s, int x, int y) {
             // Copies the whole pixel from alpha 8 up, even though this case runs at opacity 0.5.
             if (plain(s, x, y)[3] >= 8)
                 std::memcpy(d, plain(s, x, y), 4);
         }},
        {"NoBlend rle16>8", noBlend, 16, true, 8, 1.0f,
         [](uint8_t* d, CFrame& s, int x, int y) {
             const SCompressedPixel p = ReadCompressed(s, x, y);
             if (p.covered)
                 *d = p.alpha;
         }},
        {"NoBlend rle16>16", noBlend, 16, true, 16, 1.0f,
         [](uint8_t* d, CFrame& s, int x, int y) {
             const SCompressedPixel p = ReadCompressed(s, x, y);
             if (p.covered)
                 Store16(d, p.colour);
         }},
        {"MinAlpha 8>8", minAlpha, 8, false, 8, 1.0f,
         [=](uint8_t* d, CFrame& s, int x, int y) { *d = std::min(*d, *plain(s, x, y)); }},
        {"MinAlpha 8>8 translucent", minAlpha, 8, false, 8, 0.5f,
         [=](uint8_t* d, CFrame& s, int x, int y) {
             // Translucent, a nonzero source byte replaces the destination and zero leaves it.
             if (*plain(s, x, y) != 0)
                 *d = *plain(s, x, y);
         }},
        {"UsingAlpha 16>16", usingAlpha, 16, false, 16, 0.3f,
         [=](uint8_t* d, CFrame& s, int x, int y) {
             // The weight is the buffer byte, so the 0.3 opacity does not enter the rule.
             Store16(d, BlendRGB565(Load16(d), Load16(plain(s, x, y)), bufferByte(s, x, y)));
         }},
        {"UsingAlpha 32>32", usingAlpha, 32, false, 32, 1.0f,
         [=](uint8_t* d, CFrame& s, int x, int y) {
             Store32(d, BlendARGB8888(Load32(d), Load32(plain(s, x, y)), bufferByte(s, x, y)));
         }},
    };
}

class BlitMaskingTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InitColorTables(); }
};

} // namespace

TEST_F(BlitMaskingTest, EveryPairMatchesItsReferenceOnRandomClips) {
    std::mt19937 random(41);
    for (const SPairCase& c : PairCases()) {
        CBlitType* blitType = c.blitType();
        for (int round = 0; round < 24; ++round) {
            const int sw = 1 + static_cast<int>(random() % 70), sh = 1 + static_cast<int>(random() % 30);
            auto source = c.compressed ? MakeCompressed16(sw, sh, random) : MakeFrame(sw, sh, c.sourceDepth, random);
            // Only the two "UsingAlpha" cases, whose names start with 'U', need an alpha buffer.
            if (c.name[0] == 'U') {
                auto* alpha = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(sw * sh)));
                for (int i = 0; i < sw * sh; ++i)
                    alpha[i] = static_cast<uint8_t>(random() % 3 == 0 ? 255 * (random() % 2) : random());
                source->SetPlane(4, alpha, nullptr);
            }
            auto dest = MakeFrame(1 + static_cast<int>(random() % 70), 1 + static_cast<int>(random() % 30), c.destDepth,
                                  random);
            const int width = 1 + static_cast<int>(random() % std::min(sw, dest->GetWidth()));
            const int height = 1 + static_cast<int>(random() % std::min(sh, dest->GetHeight()));
            const CIntRect from = RandomRect(*source, width, height, random);
            const CIntRect to = RandomRect(*dest, width, height, random);

            auto expected = CopyRows(*dest);
            const int db = dest->GetBytesPerPixel();
            for (int y = to.top; y < to.bottom; ++y)
                for (int x = to.left; x < to.right; ++x)
                    c.rule(expected[static_cast<size_t>(y)].data() + x * db, *source, from.left + x - to.left,
                           from.top + y - to.top);

            // Opacity is set before the kernel is chosen and put back to 1 afterwards.
            blitType->SetOpacity(c.opacity);
            BlitKernel kernel = blitType->GetBlitFunction(source.get(), dest.get());
            ASSERT_NE(kernel, nullptr) << c.name;
            kernel(source.get(), from, dest.get(), to, blitType);
            blitType->SetOpacity(1.0f);
            ExpectSameRows(*dest, expected, c.name);
        }
    }
}

TEST_F(BlitMaskingTest, OnePixelEdgeCases) {
    CBlitNormalNoBlend noBlend;
    CBlitNormalMinAlpha minAlpha;
    CBlitNormalUsingAlphaChanel usingAlpha;
    struct Case {
        CBlitType* type;
        int sourceDepth, destDepth;
        std::vector<uint8_t> source, dest, expected;
        // -1 means no alpha buffer; otherwise the single weight byte given to the source.
        int alphaByte;
    };
    const Case cases[] = {
        {&noBlend, 32, 8, {1, 2, 3, 7}, {99}, {99}, -1},
        {&noBlend, 32, 8, {1, 2, 3, 8}, {99}, {8}, -1},
        {&minAlpha, 8, 8, {100}, {200}, {100}, -1},
        {&minAlpha, 8, 8, {100}, {50}, {50}, -1},
        {&usingAlpha, 32, 32, {10, 20, 30, 255}, {40, 50, 60, 0}, {40, 50, 60, 255}, 0},
    };
    for (const Case& c : cases) {
        CFrame source, dest;
        source.AllocateAndBuildRows(1, 1, c.sourceDepth);
        dest.AllocateAndBuildRows(1, 1, c.destDepth);
        std::memcpy(source.GetRow(0), c.source.data(), c.source.size());
        std::memcpy(dest.GetRow(0), c.dest.data(), c.dest.size());
        if (c.alphaByte >= 0) {
            auto* alpha = static_cast<uint8_t*>(std::malloc(1));
            *alpha = static_cast<uint8_t>(c.alphaByte);
            source.SetPlane(4, alpha, nullptr);
        }
        // BlitAt chooses the kernel itself, unlike the pair test.
        dest.BlitAt(&source, 0, 0, c.type);
        EXPECT_EQ(std::vector<uint8_t>(dest.GetRow(0), dest.GetRow(0) + c.expected.size()), c.expected);
    }
}

TEST_F(BlitMaskingTest, FramesOfTheMaskAnimationPlayOnceOrLoop) {
    CSequence sequence;
    for (int i = 0; i < 10; ++i) {
        auto* frame = new CFrame;
        frame->AllocateAndBuildRows(2, 2, 32);
        sequence.AppendFrame(frame, false, false);
    }
    // 10 frames at 20 per second: 0.3 seconds reaches frame 6 and 0.6 seconds reaches frame 12.
    sequence.m_FramesPerSecond = 20.0f;
    CBlitNormalWithOverlayAndAlpha dissolve(0, 0, 0, 0);
    dissolve.AdvanceTime(0.3f);
    EXPECT_EQ(dissolve.SelectFrameIndex(CBlitNormalWithOverlayAndAlpha::kPlayOnce, &sequence), 6);
    EXPECT_FALSE(dissolve.IsFinished());
    dissolve.AdvanceTime(0.3f);
    // Frame 12 is past the end, so playing once stops at the last index, 9, and reports finished.
    EXPECT_EQ(dissolve.SelectFrameIndex(CBlitNormalWithOverlayAndAlpha::kPlayOnce, &sequence), 9);
    EXPECT_TRUE(dissolve.IsFinished());
    // Looping wraps 12 to 12 mod 10 = 2.
    EXPECT_EQ(dissolve.SelectFrameIndex(CBlitNormalWithOverlayAndAlpha::kLoop, &sequence), 2);
    // A mode number that is neither playing once nor looping gives frame 0.
    EXPECT_EQ(dissolve.SelectFrameIndex(7, &sequence), 0);
}

// The sprite (hot spot in its middle) is drawn at (px, py) of the destination with the mask placed at (mx, my)
// from the hot spot: inside both, the sprite's copied pixels blend by min(sprite alpha, mask alpha).
TEST_F(BlitMaskingTest, TheDissolveDrawsMinimumAlphaAtTheSpritesOwnPlace) {
    std::mt19937 random(43);
    CSequence* mask = new CSequence;
    auto* maskFrame = MakeFrame(23, 17, 32, random).release();
    // With this offset, mask pixel (11, 8) lines up with the point (mx, my) from the sprite's hot
    // spot.
    maskFrame->SetOffset(-11, -8);
    mask->AppendFrame(maskFrame, false, false);
    // Index 0 of the sequence list means none.
    if (GetSequenceList().GetCount() == 0)
        GetSequenceList().AddObject(new CSequence, CJString("!None"));
    const int maskIndex = GetSequenceList().AddObject(mask, CJString("Masking Test Mask"));

    for (bool compressed : {false, true})
        for (int round = 0; round < 16; ++round) {
            const int sw = 20 + static_cast<int>(random() % 30), sh = 10 + static_cast<int>(random() % 20);
            auto sprite = compressed ? MakeCompressed16(sw, sh, random) : MakeFrame(sw, sh, 32, random);
            sprite->SetOffset(-sw / 2, -sh / 2);
            // The compressed sprites are 16-bit, so they draw onto a 16-bit destination.
            auto dest = MakeFrame(80, 60, compressed ? 16 : 32, random);
            const int mx = static_cast<int>(random() % 31) - 15, my = static_cast<int>(random() % 21) - 10;
            // Partly outside the destination now and then, so that the clip moves the source rectangle.
            const int px = static_cast<int>(random() % 90) - 5, py = static_cast<int>(random() % 70) - 5;
            CBlitNormalWithOverlayAndAlpha dissolve(maskIndex, 0, mx, my);

            auto expected = CopyRows(*dest);
            for (int y = 0; y < dest->GetHeight(); ++y)
                for (int x = 0; x < dest->GetWidth(); ++x) {
                    // x = px gives fx 0, sx sw/2 (the hot spot) and kx 11 - mx, the mask column
                    // lined up with it.
                    const int fx = x - px, fy = y - py;           // sprite frame coordinates
                    const int sx = fx + sw / 2, sy = fy + sh / 2; // sprite buffer
                    const int kx = fx - mx - maskFrame->GetOffsetX(), ky = fy - my - maskFrame->GetOffsetY();
                    // Pixels outside either the sprite or the mask stay as they were.
                    if (sx < 0 || sy < 0 || sx >= sw || sy >= sh || kx < 0 || ky < 0 || kx >= 23 || ky >= 17)
                        continue;
                    const uint8_t maskAlpha = maskFrame->GetRow(ky)[4 * kx + 3];
                    // Mask alpha under 8 counts as 0, the same copy limit as the sprite.
                    const int m = maskAlpha >= 8 ? maskAlpha : 0;
                    uint8_t* d = expected[static_cast<size_t>(y)].data() + x * dest->GetBytesPerPixel();
                    if (compressed) {
                        const SCompressedPixel p = ReadCompressed(*sprite, sx, sy);
                        // An uncovered compressed pixel blends colour 0 at weight 0.
                        const uint16_t colour = p.covered ? p.colour : 0;
                        Store16(d, BlendRGB565(Load16(d), colour, std::min<int>(p.covered ? p.alpha : 0, m)));
                    } else {
                        const uint8_t* s = sprite->GetRow(sy) + 4 * sx;
                        // A sprite pixel under alpha 8 counts as colour 0 with weight 0.
                        const uint32_t copied = s[3] >= 8 ? Load32(s) : 0;
                        Store32(d, BlendARGB8888(Load32(d), copied, std::min<int>(s[3] >= 8 ? s[3] : 0, m)));
                    }
                }
            dest->BlitAt(sprite.get(), px, py, &dissolve);
            ExpectSameRows(*dest, expected, compressed ? "dissolve rle16" : "dissolve 32");
        }

    // A mask that misses the sprite draws nothing.
    auto sprite = MakeFrame(10, 10, 32, random);
    auto dest = MakeFrame(40, 40, 32, random);
    const auto before = CopyRows(*dest);
    // An offset of 200 puts the mask far right of a 10-pixel sprite, so no pixel lies inside both.
    CBlitNormalWithOverlayAndAlpha far(maskIndex, 0, 200, 0);
    dest->BlitAt(sprite.get(), 10, 10, &far);
    ExpectSameRows(*dest, before, "no overlap");
}

// Each destination pixel of the rectangle is the texel at (phase + offset) modulo the source size drawn through
// "Transparent Mask" at the wrap's opacity (in runs, since the grouped blends of some pairs round by runs).
TEST_F(BlitMaskingTest, WrapAnyTilesEverySizeLikeRowsOfTexelRuns) {
    std::mt19937 random(47);
    struct Pair {
        int sourceDepth;
        bool compressed;
        int destDepth;
    };
    // The last pair is a compressed 16-bit source.
    const Pair pairs[] = {{8, false, 8},   {16, false, 16}, {24, false, 24},
                          {32, false, 32}, {24, false, 32}, {16, true, 16}};
    CBlitType* wrap = GetBlitNormalWrapAny();
    CBlitType* trans = GetBlitTrans();
    for (const Pair& pair : pairs)
        for (float opacity : {1.0f, 0.4f})
            for (int round = 0; round < 8; ++round) {
                const int sw = 1 + static_cast<int>(random() % 23), sh = 1 + static_cast<int>(random() % 13);
                auto source =
                    pair.compressed ? MakeCompressed16(sw, sh, random) : MakeFrame(sw, sh, pair.sourceDepth, random);
                auto dest = MakeFrame(1 + static_cast<int>(random() % 70), 1 + static_cast<int>(random() % 40),
                                      pair.destDepth, random);
                const int width = 1 + static_cast<int>(random() % dest->GetWidth());
                const int height = 1 + static_cast<int>(random() % dest->GetHeight());
                const CIntRect to = RandomRect(*dest, width, height, random);
                CIntRect from;
                // Negative phases scroll the other way.
                from.SetFromSize(static_cast<int>(random() % 80) - 20, static_cast<int>(random() % 50) - 10, width,
                                 height);

                CFrame reference;
                // The reference is a copy of the destination drawn run by run, and the wrap's
                // result must match it byte for byte.
                reference.CopyFrom(dest.get());
                trans->SetOpacity(opacity);
                BlitKernel pixelKernel = trans->GetBlitFunction(source.get(), &reference);
                ASSERT_NE(pixelKernel, nullptr);
                // Row by row, each stretch of texels up to the source's right edge is drawn as one run.
                for (int y = 0; y < height; ++y)
                    for (int x = 0; x < width;) {
                        // Positive modulo: with sw 5, column -3 gives -3 % 5 = -3, then +5 and % 5
                        // give 2.
                        const int column = ((from.left + x) % sw + sw) % sw;
                        // A run ends at the texture's right edge or at the rectangle's, whichever
                        // comes first.
                        const int run = std::min(width - x, sw - column);
                        CIntRect texels, at;
                        texels.SetFromSize(column, ((from.top + y) % sh + sh) % sh, run, 1);
                        at.SetFromSize(to.left + x, to.top + y, run, 1);
                        pixelKernel(source.get(), texels, &reference, at, trans);
                        x += run;
                    }
                trans->SetOpacity(1.0f);

                wrap->SetOpacity(opacity);
                BlitKernel kernel = wrap->GetBlitFunction(source.get(), dest.get());
                ASSERT_NE(kernel, nullptr);
                kernel(source.get(), from, dest.get(), to, wrap);
                wrap->SetOpacity(1.0f);
                // Checks that after the wrap blit the "Transparent Mask" type's opacity is back at
                // 1.
                EXPECT_EQ(trans->GetOpacity(), 1.0f) << "the tiles' opacity is put back";
                ExpectSameRows(*dest, CopyRows(reference), "wrap any");
            }
}

TEST_F(BlitMaskingTest, WrapAnyCutsTheLastColumnAndRowOfTiles) {
    CFrame source, dest;
    source.AllocateAndBuildRows(32, 32, 8);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            source.GetRow(y)[x] = static_cast<uint8_t>(1 + x + y);
    dest.AllocateAndBuildRows(100, 50, 8);
    dest.Blit(&source, {0, 0, 100, 50}, {0, 0, 100, 50}, GetBlitNormalWrapAny());
    EXPECT_EQ(dest.GetRow(0)[96], 1); // the fourth tile starts at x 96 and is 4 pixels wide
    EXPECT_EQ(dest.GetRow(0)[99], 4);
    EXPECT_EQ(dest.GetRow(32)[0], 1); // the second row of tiles starts at y 32 and is 18 pixels high
    // The last pixel reads texel (99-96, 49-32) = (3, 17), which holds 1+3+17 = 21.
    EXPECT_EQ(dest.GetRow(49)[99], 4 + 17);
    // Tiling picks the wrap of the texture's size.
    EXPECT_EQ(GetTilingBlitType(&source), GetBlitNormalWrapPow2());
    CFrame odd;
    odd.AllocateAndBuildRows(30, 32, 8);
    EXPECT_EQ(GetTilingBlitType(&odd), GetBlitNormalWrapAny());
}
