// Soft edges at 16 bits: the kinds of translucent edges the game's art has (glows, anti-aliased rims, shadows,
// thin strokes), converted to 16 bits as loaded frames are and drawn over a 16-bit picture, or drawn from 32 bits
// straight into one, must look like the 32-bit drawing of the same art converted down, within a step of each
// channel: never drawn solid, never lost.
#include "engine/blit/BlitTrans.h"
#include "engine/blit/ColorTables.h"
#include "engine/blit/PixelArithmetic.h"
#include "engine/frames/FilterChangeBitDepth.h"
#include "engine/frames/Frame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>

namespace {

constexpr int kSize = 24;

// A pixel of the art: colour and alpha, from its place relative to the centre (dx, dy in pixels).
struct SArtPixel {
    int red, green, blue, alpha;
};
using ArtRule = std::function<SArtPixel(float dx, float dy)>;

int Clamp255(float value) {
    return std::clamp(static_cast<int>(std::lround(value)), 0, 255);
}

struct SSoftEdge {
    const char* name;
    ArtRule art;
};

// The kinds of soft edges the bundled art draws.
const SSoftEdge kSoftEdges[] = {
    // A flyer's halo: a radial glow from about half opacity to nothing, round a small opaque core.
    {"glow",
     [](float dx, float dy) {
         const float r = std::hypot(dx, dy);
         return r < 2.0f ? SArtPixel{190, 220, 255, 255}
                         : SArtPixel{150, 200, 255, Clamp255(140.0f * std::max(0.0f, 1.0f - r / 11.0f))};
     }},
    // An opaque disc whose rim is anti-aliased over two pixels (bricks, balls, ships).
    {"anti-aliased rim",
     [](float dx, float dy) {
         const float coverage = std::clamp((9.0f - std::hypot(dx, dy)) / 2.0f, 0.0f, 1.0f);
         return SArtPixel{230, 120, 40, Clamp255(255.0f * coverage)};
     }},
    // A drop shadow: black fading out from a third of full strength.
    {"shadow",
     [](float dx, float dy) {
         const float r = std::hypot(dx, dy);
         return SArtPixel{0, 0, 0, Clamp255(90.0f * std::exp(-r * r / 40.0f))};
     }},
    // Thin strokes of text and outlines: one-pixel lines at partial coverage.
    {"thin strokes",
     [](float dx, float dy) {
         const float along = std::fabs(dx - dy * 0.4f);
         const float coverage = std::clamp(1.2f - along, 0.0f, 1.0f);
         return SArtPixel{255, 255, 255, Clamp255(255.0f * coverage * (std::fabs(dy) < 10.0f ? 1.0f : 0.0f))};
     }},
};

struct SBackground {
    const char* name;
    int red, green, blue;
};
// The night sky behind play and a light panel.
const SBackground kBackgrounds[] = {{"night", 22, 12, 49}, {"light", 200, 210, 230}};

// The art as a loaded 32-bit frame (blue, green, red, alpha).
void PaintArt(CFrame& frame, const ArtRule& art) {
    frame.AllocateAndBuildRows(kSize, kSize, 32);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const SArtPixel p =
                art(static_cast<float>(x) + 0.5f - kSize / 2.0f, static_cast<float>(y) + 0.5f - kSize / 2.0f);
            uint8_t* out = frame.GetRow(y) + 4 * x;
            out[0] = static_cast<uint8_t>(p.blue);
            out[1] = static_cast<uint8_t>(p.green);
            out[2] = static_cast<uint8_t>(p.red);
            out[3] = static_cast<uint8_t>(p.alpha);
        }
}

// A picture of one colour: 16-bit, and 32-bit holding exactly the 16-bit colour, so that only the drawing differs.
void PaintBackground(CFrame& picture16, CFrame& picture32, const SBackground& background) {
    picture16.AllocateAndBuildRows(kSize, kSize, 16);
    picture32.AllocateAndBuildRows(kSize, kSize, 32);
    const uint16_t colour = PackRGB565(background.red, background.green, background.blue);
    uint8_t bgr[3];
    Expand565(colour, bgr);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            Store16(picture16.GetRow(y) + 2 * x, colour);
            uint8_t* p = picture32.GetRow(y) + 4 * x;
            p[0] = bgr[0];
            p[1] = bgr[1];
            p[2] = bgr[2];
            p[3] = 255;
        }
}

// Every pixel of the 16-bit picture against the 32-bit one converted to 16 bits: within one step of the 5-bit
// channels (8.2 of 255) and of the 6-bit green (4), each with a unit of rounding.
void ExpectAlike(const CFrame& picture16, const CFrame& picture32, const std::string& what) {
    int worst[3] = {0, 0, 0};
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const uint8_t* wide = picture32.GetRow(y) + 4 * x;
            uint8_t expected[3];
            Expand565(PackRGB565(wide[2], wide[1], wide[0]), expected);
            uint8_t actual[3];
            Expand565(Load16(picture16.GetRow(y) + 2 * x), actual);
            for (int c = 0; c < 3; ++c)
                worst[c] = std::max(worst[c], std::abs(actual[c] - expected[c]));
        }
    EXPECT_LE(worst[0], 9) << what << ": blue";
    EXPECT_LE(worst[1], 5) << what << ": green";
    EXPECT_LE(worst[2], 9) << what << ": red";
}

class SoftEdgesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InitColorTables(); }
    void TearDown() override { GetBlitTrans()->SetOpacity(1.0f); }
};

} // namespace

// Sprites, pictures and glyphs are converted to the game's depth as they load (translucent ones into an opaque
// plane and an alpha plane), with and without dithering, and drawn whole or faded.
TEST_F(SoftEdgesTest, ConvertedFramesAt16BitsMatch32BitsConvertedDown) {
    for (const SSoftEdge& edge : kSoftEdges)
        for (const SBackground& background : kBackgrounds)
            for (bool dither : {false, true})
                for (float opacity : {1.0f, 0.5f}) {
                    const std::string what = std::string(edge.name) + " on " + background.name +
                                             (dither ? ", dithered" : "") + ", opacity " + std::to_string(opacity);
                    CFrame art32, art16;
                    PaintArt(art32, edge.art);
                    PaintArt(art16, edge.art);
                    ChangeFrameBitDepth(art16, 16, dither);
                    ASSERT_EQ(art16.GetBitDepth(), 16) << what;
                    CFrame picture16, picture32;
                    PaintBackground(picture16, picture32, background);
                    GetBlitTrans()->SetOpacity(opacity);
                    picture16.BlitAt(&art16, 0, 0, GetBlitTrans());
                    picture32.BlitAt(&art32, 0, 0, GetBlitTrans());
                    ExpectAlike(picture16, picture32, what);
                }
}

// Rotated and scaled sprites and textures are sampled from 32-bit copies and drawn straight into the picture.
TEST_F(SoftEdgesTest, PlainFramesOf32BitsDrawnInto16BitsMatch32BitsConvertedDown) {
    for (const SSoftEdge& edge : kSoftEdges)
        for (const SBackground& background : kBackgrounds) {
            const std::string what = std::string(edge.name) + " on " + background.name;
            CFrame art;
            PaintArt(art, edge.art);
            CFrame picture16, picture32;
            PaintBackground(picture16, picture32, background);
            picture16.BlitAt(&art, 0, 0, GetBlitTrans());
            picture32.BlitAt(&art, 0, 0, GetBlitTrans());
            ExpectAlike(picture16, picture32, what);
        }
}
