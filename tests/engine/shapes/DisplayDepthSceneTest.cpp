// One scene drawn at every display depth the game offers (8, 16, 24 and 32 bits) and compared with the 32-bit
// picture: a background, plain sprites with transparent corners and translucent edges and their shadows, tinted,
// faded, additive and turned sprites, and TrueType text. The frames go through the load-time depth change as the game's frames
// do (run-length encoding off, as in the game), so every depth draws what the player would see.
#include "engine/blit/BlitAsShadow.h"
#include "engine/blit/BlitNormal.h"
#include "engine/blit/BlitTrans.h"
#include "engine/blit/BlitXParams.h"
#include "engine/blit/ColorTables.h"
#include "engine/frames/FrameFilter.h"
#include "engine/frames/Palette.h"
#include "engine/frames/ScreenFrame.h"
#include "tests/engine/shapes/FontTestHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr int kWidth = 200;
constexpr int kHeight = 120;

// The channels blue, green, red, alpha of a 32-bit frame pixel.
struct SBgra {
    int b, g, r, a;
};

// A ball: an opaque disc of the colour with a soft edge, on transparent corners.
CFrame* MakeBall(int size, const SBgra& colour) {
    auto* frame = new CFrame;
    frame->AllocateAndBuildRows(size, size, 32);
    const float centre = (size - 1) / 2.0f, radius = size / 2.0f - 1.0f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float d = std::hypot(x - centre, y - centre);
            const float cover = std::clamp(radius - d + 0.5f, 0.0f, 1.0f);
            // A lighter spot at the upper left, so that the picture is more than one flat colour.
            const float shine = std::max(0.0f, 1.0f - std::hypot(x - centre * 0.6f, y - centre * 0.6f) / radius);
            uint8_t* p = frame->GetRow(y) + 4 * x;
            p[0] = uint8_t(std::min(255.0f, colour.b + 90 * shine));
            p[1] = uint8_t(std::min(255.0f, colour.g + 90 * shine));
            p[2] = uint8_t(std::min(255.0f, colour.r + 90 * shine));
            p[3] = uint8_t(std::lround(cover * 255));
        }
    frame->SetOffset(-size / 2, -size / 2);
    return frame;
}

// A panel: an opaque body with a half-transparent glass stripe and a transparent margin.
CFrame* MakePanel(int width, int height) {
    auto* frame = new CFrame;
    frame->AllocateAndBuildRows(width, height, 32);
    for (int y = 3; y < height - 3; ++y)
        for (int x = 3; x < width - 3; ++x) {
            uint8_t* p = frame->GetRow(y) + 4 * x;
            const bool glass = y > height / 3 && y < 2 * height / 3;
            p[0] = glass ? 250 : 40;
            p[1] = glass ? 220 : 160;
            p[2] = glass ? 120 : 230;
            p[3] = glass ? 110 : 255;
        }
    return frame;
}

CFrame* MakeBackground() {
    auto* frame = new CFrame;
    frame->AllocateAndBuildRows(kWidth, kHeight, 32);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            uint8_t* p = frame->GetRow(y) + 4 * x;
            p[0] = uint8_t(120 + x * 100 / kWidth);
            p[1] = uint8_t(70 + y * 60 / kHeight);
            p[2] = 60;
            p[3] = 255;
        }
    return frame;
}

// The load-time chain of the game's frames: the change to the display depth (run-length encoding is off for the
// whole run of the game).
void LoadAtDisplayDepth(CFrame* frame) {
    CFrameFilter chain;
    chain.AddFilter(CFrameFilter::kChangeBitDepth);
    CFrameFilter::ApplyChain(&chain, frame);
    chain.ClearChain();
}

// The scene with frames at the current game depth on a target of the given depth, as 32-bit colours (alpha
// dropped) read back from the target.
std::vector<SBgra> DrawScene(CFont& font, int depth) {
    std::unique_ptr<CFrame> background(MakeBackground());
    std::unique_ptr<CFrame> red(MakeBall(24, {30, 30, 200, 255}));
    std::unique_ptr<CFrame> grey(MakeBall(20, {150, 150, 150, 255}));
    std::unique_ptr<CFrame> panel(MakePanel(40, 24));
    for (CFrame* frame : {background.get(), red.get(), grey.get(), panel.get()})
        LoadAtDisplayDepth(frame);

    CFrame target;
    target.AllocateAndBuildRows(kWidth, kHeight, depth);
    target.BlitAt(background.get(), 0, 0, GetBlitNormal());
    // Shadows first, as the playfield draws them.
    target.BlitAt(red.get(), 26, 26, GetBlitAsShadow());
    target.BlitAt(panel.get(), 56, 16, GetBlitAsShadow());
    CBlitType* sprite = GetBlitTrans();
    target.BlitAt(red.get(), 20, 20, sprite);
    target.BlitAt(panel.get(), 50, 10, sprite);
    // A tinted sprite and a faded one, as sprites with a tint draw them.
    CBlitXParams tinted(grey.get(), 110, 20, 0, 1, 1, CColor(255, 120, 40, 255), 0, 0, 0, true);
    target.BlitTo(&tinted);
    CBlitXParams faded(red.get(), 140, 20, 0, 1, 1, CColor(255, 255, 255, 140), 0, 0, 0, true);
    target.BlitTo(&faded);
    // Additive light, on the whole-pixel path and turned and scaled on the filtered one.
    CBlitXParams additive(grey.get(), 170, 20, 0, 1, 1, CColor(100, 200, 255, 255), 1, 0, 0, true);
    target.BlitTo(&additive);
    CBlitXParams turned(red.get(), 30.5f, 70.5f, 30, 1.5f, 1.25f, CColor(255, 255, 255, 255), 0, 0, 0, true);
    target.BlitTo(&turned);
    CBlitXParams glow(grey.get(), 70.5f, 70.5f, 15, 1.2f, 1.2f, CColor(255, 220, 120, 255), 1, 0, 0, true);
    target.BlitTo(&glow);
    font.DrawText(&target, 100, 60, CJString("Score 12,345"));

    std::vector<SBgra> picture;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            CColor colour;
            target.GetPixelColor(x, y, colour);
            picture.push_back({colour.m_Blue, colour.m_Green, colour.m_Red, 255});
        }
    return picture;
}

int Difference(const SBgra& a, const SBgra& b) {
    return std::max({std::abs(a.b - b.b), std::abs(a.g - b.g), std::abs(a.r - b.r)});
}

class DisplayDepthSceneTest : public FontDataFolderTest {
protected:
    void TearDown() override {
        SetGameBitDepth(32);
        GetGamePalette().SetKind(CPalette::kEmpty);
        GetScreenPalette().SetKind(CPalette::kEmpty);
        Build16BitPaletteTables(nullptr);
        FontDataFolderTest::TearDown();
    }

    std::vector<SBgra> DrawAt(int depth, int screenDepth) {
        SetGameBitDepth(depth);
        std::unique_ptr<CFont> font = LoadFont(FontFile("CFont", nullptr, "\tPoint Size=14\r\n"));
        return DrawScene(*font, screenDepth);
    }
};

// How far the depth itself must move a colour: 565 rounding, or the nearest entry of the 8-bit palette.
int QuantisationError(const SBgra& c, int depth) {
    if (depth == 16) {
        uint8_t wide[3];
        Expand565(PackRGB565(c.r, c.g, c.b), wide);
        return Difference(c, {wide[0], wide[1], wide[2], 255});
    }
    if (depth == 8) {
        uint8_t r, g, b;
        CPalette& palette = GetGamePalette();
        palette.GetEntry(palette.FindNearest(c.r, c.g, c.b, 1, 255), r, g, b);
        return Difference(c, {b, g, r, 255});
    }
    return 0;
}

TEST_F(DisplayDepthSceneTest, EveryDepthLooksLikeThirtyTwoBits) {
    // The palettes an 8-bit display starts with, and the blitters' tables built from them.
    EnsureDefaultPalettes();
    const std::vector<SBgra> reference = DrawAt(32, 32);
    // Each pixel may differ from the 32-bit picture by the depth's own error for the colour plus a little for
    // blending in the lower depth; a few pixels (the translucent edges, which 8-bit pictures keep in four alpha
    // bands) may go beyond that, but none by more than the scene's contrast, which a black box or a missing
    // sprite would exceed.
    // An 8-bit game on a true-colour screen draws its 8-bit frames into a 32-bit picture.
    struct Case {
        int depth;
        int screenDepth;
        int slack;
        double beyond;
        int worst;
    };
    for (const Case& c : {Case{24, 24, 3, 0.0, 3}, Case{16, 16, 8, 0.002, 16}, Case{8, 8, 30, 0.01, 64},
                          Case{8, 32, 30, 0.01, 64}}) {
        SCOPED_TRACE(testing::Message() << c.depth << " bits on a " << c.screenDepth << "-bit screen");
        const std::vector<SBgra> picture = DrawAt(c.depth, c.screenDepth);
        ASSERT_EQ(picture.size(), reference.size());
        int beyond = 0, worst = 0, worstAt = 0;
        for (size_t i = 0; i < picture.size(); ++i) {
            const int d = Difference(picture[i], reference[i]);
            beyond += d > QuantisationError(reference[i], c.depth) + c.slack;
            if (d > worst)
                worst = d, worstAt = int(i);
        }
        EXPECT_LE(beyond, int(c.beyond * double(picture.size()))) << beyond;
        EXPECT_LE(worst, c.worst) << "at " << worstAt % kWidth << "," << worstAt / kWidth;
    }
}

} // namespace
