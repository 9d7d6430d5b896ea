// Mip-map levels (sizes, repeats, rounded means, the base left uncropped, level selection by scale) and the
// maximum alpha of frames.
#include "engine/frames/MipMapFrameProperty.h"

#include "engine/frames/Frame.h"

#include <gtest/gtest.h>

namespace {

// Returns a new frame the caller owns. Each pixel holds its x and y, truncated to a byte, then
// 200, and for 32-bit depth only the given alpha. depth / 8 gives the bytes per pixel.
CFrame* MakeFrame(int width, int height, int depth, uint8_t alpha) {
    CFrame* frame = new CFrame;
    frame->AllocateAndBuildRows(width, height, depth);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t* p = frame->GetRow(y) + x * (depth / 8);
            p[0] = static_cast<uint8_t>(x);
            p[1] = static_cast<uint8_t>(y);
            p[2] = 200;
            if (depth == 32) {
                p[3] = alpha;
            }
        }
    }
    return frame;
}

TEST(MipMaps, SixtyFourDownToOne) {
    std::unique_ptr<CFrame> frame(MakeFrame(64, 64, 32, 255));
    CMipMapFrameProperty* levels = GetMipMaps(frame.get());
    ASSERT_TRUE(levels);
    // The second call returns the same pointer, so the levels are made once and kept with the
    // frame.
    EXPECT_EQ(GetMipMaps(frame.get()), levels);
    // Each level halves the one before, so 64 gives 32, 16, 8, 4, 2 and 1 at levels 0 to 5.
    const int sizes[] = {32, 16, 8, 4, 2, 1};
    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(levels->GetLevel(i));
        EXPECT_EQ(levels->GetLevel(i)->GetWidth(), sizes[i]) << i;
        EXPECT_EQ(levels->GetLevel(i)->GetHeight(), sizes[i]) << i;
    }
    // Every slot past the 1-pixel level points at that last level.
    for (int i = 6; i < CMipMapFrameProperty::kLevelCount; ++i) {
        EXPECT_EQ(levels->GetLevel(i), levels->GetLevel(5)) << i;
    }
    // Level 0 pixel (1, 0) is the rounded mean of x 2, 3 and y 0, 1.
    const uint8_t* p = levels->GetLevel(0)->GetRow(0) + 4;
    EXPECT_EQ(p[0], 3); // (2 + 3 + 2 + 3 + 2) >> 2
    EXPECT_EQ(p[1], 1); // (0 + 0 + 1 + 1 + 2) >> 2
    EXPECT_EQ(frame->GetWidth(), 64);
}

TEST(MipMaps, OddSizeStopsHalving) {
    // 30x20 halves to 15x10, and 15 is odd, so no further level is made and every later slot
    // repeats level 0.
    std::unique_ptr<CFrame> frame(MakeFrame(30, 20, 24, 0));
    CMipMapFrameProperty* levels = GetMipMaps(frame.get());
    EXPECT_EQ(levels->GetLevel(0)->GetWidth(), 15);
    EXPECT_EQ(levels->GetLevel(0)->GetHeight(), 10);
    for (int i = 1; i < CMipMapFrameProperty::kLevelCount; ++i) {
        EXPECT_EQ(levels->GetLevel(i), levels->GetLevel(0));
    }
}

TEST(MipMaps, BaseFrameIsNotCropped) {
    // A frame with a transparent border: the levels are cropped, the shared base keeps its size.
    std::unique_ptr<CFrame> frame(MakeFrame(16, 16, 32, 0));
    // Only the 8x8 square from 4 to 11 becomes opaque, so level 0 crops to 4 pixels wide at offset
    // 2, which is half of 8 and half of 4.
    for (int y = 4; y < 12; ++y) {
        for (int x = 4; x < 12; ++x) {
            frame->GetRow(y)[x * 4 + 3] = 255;
        }
    }
    CMipMapFrameProperty* levels = GetMipMaps(frame.get());
    EXPECT_EQ(frame->GetWidth(), 16);
    EXPECT_EQ(frame->GetOffsetX(), 0);
    EXPECT_EQ(levels->GetLevel(0)->GetWidth(), 4);
    EXPECT_EQ(levels->GetLevel(0)->GetOffsetX(), 2);
}

TEST(MipMaps, SelectLevelByScale) {
    std::unique_ptr<CFrame> frame(MakeFrame(64, 64, 32, 255));
    CMipMapFrameProperty* levels = GetMipMaps(frame.get());
    struct Case {
        float sx, sy;
        int level; // -1 for the base
        float outX;
    } cases[] = {{0.6f, 0.2f, -1, 0.6f}, {0.25f, 0.25f, 1, 1.0f}, {0.3f, 0.3f, 0, 0.6f}, {0.001f, 0.001f, 5, 0.064f}};
    for (const Case& c : cases) {
        float sx = c.sx, sy = c.sy;
        CFrame* chosen = levels->SelectLevel(sx, sy);
        EXPECT_EQ(chosen, c.level < 0 ? frame.get() : levels->GetLevel(c.level)) << c.sx;
        EXPECT_NEAR(sx, c.outX, 1e-4) << c.sx;
    }
    // A 1x1 frame has no smaller level, so even a small scale selects the base.
    std::unique_ptr<CFrame> tiny(MakeFrame(1, 1, 32, 255));
    float sx = 0.1f, sy = 0.1f;
    EXPECT_EQ(GetMipMaps(tiny.get())->SelectLevel(sx, sy), tiny.get());
}

TEST(MaxAlpha, LargestAlphaOfPlainThirtyTwoBitFrames) {
    std::unique_ptr<CFrame> clear(MakeFrame(4, 4, 32, 0));
    EXPECT_EQ(GetMaxAlphaProperty(clear.get())->m_MaxAlpha, 0u);
    std::unique_ptr<CFrame> some(MakeFrame(4, 4, 32, 40));
    // Byte 7 of row 2 is the alpha of pixel (1, 2), which raises the maximum from 40 to 170.
    some->GetRow(2)[7] = 170;
    EXPECT_EQ(GetMaxAlphaProperty(some.get())->m_MaxAlpha, 170u);
    // Kept from the first request.
    some->GetRow(2)[7] = 250;
    EXPECT_EQ(GetMaxAlphaProperty(some.get())->m_MaxAlpha, 170u);
    std::unique_ptr<CFrame> opaque(MakeFrame(4, 4, 24, 0));
    // A 24-bit frame has no alpha bytes and reports 255.
    EXPECT_EQ(GetMaxAlphaProperty(opaque.get())->m_MaxAlpha, 255u);
}

} // namespace
