// The screen's brightness-correcting and 555 blit types and how the screen chooses among them.
#include "engine/blit/BlitGammaCorrection.h"
#include "engine/blit/BlitNormal.h"
#include "engine/blit/BlitTransBlendColor.h"
#include "engine/blit/ColorTables.h"
#include "engine/blit/PixelArithmetic.h"
#include "engine/frames/Frame.h"
#include "engine/frames/RunLengthFrame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

class BlitGammaCorrectionTest : public ::testing::Test {
protected:
    // InitColorTables runs before every test, so each kernel below finds its tables built.
    void SetUp() override { InitColorTables(); }
};

// SetAmount clamps to 0..255 and writes the shared BlendColor: alpha 0xFF, each channel the amount
// when brightening (6 gives 0x06) and 255 minus it when darkening (5 gives 250, 0xFA).
TEST_F(BlitGammaCorrectionTest, SetAmountClampsAndWritesTheBlendColour) {
    CBlitGammaCorrectionBase* increased = GetBlitIncreasedGamma();
    const struct { int given, stored; } cases[] = {{300, 255}, {-5, 0}, {254, 254}, {255, 255}, {6, 6}};
    for (const auto& c : cases) {
        increased->SetAmount(c.given);
        EXPECT_EQ(increased->GetAmount(), c.stored) << c.given;
    }
    increased->SetAmount(6);
    EXPECT_EQ(BlendColor, 0xFF060606u);
    GetBlitDecreasedGamma()->SetAmount(5);
    EXPECT_EQ(BlendColor, 0xFFFAFAFAu);
}

TEST_F(BlitGammaCorrectionTest, TheScreenChoosesByBrightness) {
    CBlitType* normal = GetBlitNormal();
    // The last argument says the screen is 555. Close to 1.0 the plain type is kept, or only
    // converted on a 555 screen; further out a correcting type is chosen with its amount set, 6
    // for 1.05 and 5 for 0.98 on 565, 127 for 0.5 on 555.
    EXPECT_EQ(SelectScreenBlitType(normal, 1.02f, false), normal);
    EXPECT_EQ(SelectScreenBlitType(normal, 1.02f, true), GetBlitNormalTo555());
    EXPECT_EQ(SelectScreenBlitType(normal, 1.05f, false), GetBlitIncreasedGamma());
    EXPECT_EQ(GetBlitIncreasedGamma()->GetAmount(), 6);
    EXPECT_EQ(SelectScreenBlitType(normal, 1.05f, true), GetBlitNormalTo555());
    EXPECT_EQ(SelectScreenBlitType(normal, 0.98f, false), GetBlitDecreasedGamma());
    EXPECT_EQ(GetBlitDecreasedGamma()->GetAmount(), 5);
    EXPECT_EQ(SelectScreenBlitType(normal, 0.98f, true), GetBlitNormalTo555());
    EXPECT_EQ(SelectScreenBlitType(normal, 1.2f, true), GetBlitIncreasedGammaTo555());
    EXPECT_EQ(SelectScreenBlitType(normal, 0.5f, true), GetBlitDecreasedGammaTo555());
    EXPECT_EQ(GetBlitDecreasedGammaTo555()->GetAmount(), 127);
    EXPECT_EQ(SelectScreenBlitType(normal, 1.0f, false), normal);
    // Only "Normal" is replaced.
    CBlitType* other = GetBlitIncreasedGamma();
    EXPECT_EQ(SelectScreenBlitType(other, 2.0f, false), other);
}

TEST_F(BlitGammaCorrectionTest, PixelCorrections) {
    CBlitGammaCorrectionBase* increased = GetBlitIncreasedGamma();
    CBlitGammaCorrectionBase* decreased = GetBlitDecreasedGamma();
    // At amount 200 white stays white when brightened and black stays black when darkened.
    increased->SetAmount(200);
    decreased->SetAmount(200);
    EXPECT_EQ(increased->Correct565(0xFFFF), 0xFFFF);
    EXPECT_EQ(decreased->Correct565(0), 0);
    // Amount 6: o5 = 0 and o6 = 1, so only green moves.
    increased->SetAmount(6);
    EXPECT_EQ(increased->Correct565(0x1234), 0x1234 + (1 << 5));
    // Darkening multiplies by 255 minus the amount and shifts by 8: 255*251>>8 is 250 and 1*251>>8
    // is 0.
    decreased->SetAmount(4);
    EXPECT_EQ(decreased->Correct8(255), 250);
    EXPECT_EQ(decreased->Correct8(1), 0);
    // To555 keeps green's top five bits: 0x0020 is green's lowest bit alone and vanishes, while
    // full red moves down one bit, 0xF800 to 0x7C00.
    EXPECT_EQ(To555(0xFFFF), 0x7FFF);
    EXPECT_EQ(To555(0x0020), 0);
    EXPECT_EQ(GetBlitNormalTo555()->Correct565To555(0xF800), 0x7C00);
}

// One-row frame; the bytes copied in must not be longer than the row.
std::unique_ptr<CFrame> Frame(int width, int depth, const std::vector<uint8_t>& bytes) {
    auto frame = std::make_unique<CFrame>();
    frame->AllocateAndBuildRows(width, 1, depth);
    std::memcpy(frame->GetPixels(), bytes.data(), bytes.size());
    return frame;
}

// The rectangle covers the whole row; ASSERT_NE returns from Draw on a missing kernel, leaving the
// destination as it was.
void Draw(CBlitType* type, CFrame& source, CFrame& dest) {
    const CIntRect rect{0, 0, dest.GetWidth(), 1};
    BlitKernel kernel = type->GetBlitFunction(&source, &dest);
    ASSERT_NE(kernel, nullptr);
    kernel(&source, rect, &dest, rect, type);
}

TEST_F(BlitGammaCorrectionTest, ThirtyTwoBitSources) {
    auto source = Frame(2, 32, {255, 255, 255, 9, 7, 7, 7, 200});
    auto dest = Frame(2, 16, {0, 0, 0, 0});
    Draw(GetBlitNormalTo555(), *source, *dest);
    // Alpha 9 still gives full white, so source alpha is not blended here; 7 loses its low three
    // bits and becomes 0.
    EXPECT_EQ(Load16(dest->GetPixels()), 0x7FFF);
    EXPECT_EQ(Load16(dest->GetPixels() + 2), 0);

    GetBlitIncreasedGamma()->SetAmount(10);
    auto wide = Frame(2, 32, std::vector<uint8_t>(8, 0));
    Draw(GetBlitIncreasedGamma(), *source, *wide);
    // Brightening by 10 adds and saturates: 7 gives 17 and 255 stays; the alpha byte gets 255
    // added, so it ends at 255.
    EXPECT_EQ(std::vector<uint8_t>(wide->GetPixels(), wide->GetPixels() + 8),
              (std::vector<uint8_t>{255, 255, 255, 255, 17, 17, 17, 255}));
    GetBlitDecreasedGamma()->SetAmount(4);
    Draw(GetBlitDecreasedGamma(), *source, *wide);
    EXPECT_EQ(std::vector<uint8_t>(wide->GetPixels(), wide->GetPixels() + 8),
              (std::vector<uint8_t>{250, 250, 250, 8, 6, 6, 6, 199}));
}

// A row long enough for the wide path and an odd tail: every byte follows the one-byte rule.
TEST_F(BlitGammaCorrectionTest, ThirtyTwoBitRowsFollowTheByteRuleAtAnyWidth) {
    std::vector<uint8_t> bytes(4 * 37);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>((i * 97 + 13) & 0xFF);
    auto source = Frame(37, 32, bytes);
    for (const bool increase : {true, false})
        for (const int amount : {0, 1, 77, 200, 255}) {
            CBlitGammaCorrectionBase* type = increase ? GetBlitIncreasedGamma() : GetBlitDecreasedGamma();
            type->SetAmount(amount);
            auto dest = Frame(37, 32, std::vector<uint8_t>(bytes.size(), 0));
            const CIntRect rect{0, 0, 37, 1};
            type->GetBlitFunction(source.get(), dest.get())(source.get(), rect, dest.get(), rect, type);
            // The same rule as the kernel: the amount is added when brightening, 255 minus it
            // multiplied when darkening, and the alpha byte always uses 255.
            const int level = increase ? type->GetAmount() : 255 - type->GetAmount();
            for (size_t i = 0; i < bytes.size(); ++i) {
                const int c = i % 4 == 3 ? 255 : level;
                const int expected = increase ? std::min(255, bytes[i] + c) : (bytes[i] * c) >> 8;
                ASSERT_EQ(dest->GetPixels()[i], expected) << "byte " << i << (increase ? " brighter " : " darker ")
                                                          << amount;
            }
        }
}

TEST_F(BlitGammaCorrectionTest, CompressedSpritesDrawOnEveryCorrectedScreen) {
    // One opaque pixel 0xFFFF and one translucent pixel 0xF800 with alpha 128.
    auto source = std::make_unique<CFrame>();
    source->m_Width = 2;
    source->m_Height = 1;
    source->m_Flags = kFrame16Bit | kFrameAlphaPlane;
    // Each plane is a malloc'd block whose first 4 bytes hold the whole block's length, followed
    // by the row's bytes.
    auto plane = [](std::vector<uint8_t> row) {
        auto* block = static_cast<uint8_t*>(std::malloc(4 + row.size()));
        SetPlaneLength(block, static_cast<uint32_t>(4 + row.size()));
        std::memcpy(block + 4, row.data(), row.size());
        return block;
    };
    // A one-row offset table whose entry of 4 points past that length field to where the row
    // starts.
    auto rows = [] {
        int32_t* table = BuildRowOffsetTable(0, 1);
        table[0] = 4;
        return table;
    };
    // The frame's own row table is freed before the one built here replaces it.
    FreeRowOffsetTable(source->m_RowTable);
    source->m_Pixels = plane({0x41, 0xFF, 0xFF, 0x81});
    source->m_RowTable = rows();
    source->SetPlane(4, plane({0x81, 0x41, 0x00, 0xF8}), rows());
    source->SetPlane(3, plane({128}), rows());

    const uint16_t white565 = 0xFFFF;
    struct Case {
        CBlitGammaCorrectionBase* type;
        int amount;
    };
    const Case cases[] = {{GetBlitIncreasedGamma(), 40},
                          {GetBlitDecreasedGamma(), 40},
                          {GetBlitNormalTo555(), 0},
                          {GetBlitIncreasedGammaTo555(), 40},
                          {GetBlitDecreasedGammaTo555(), 40}};
    for (const Case& c : cases) {
        c.type->SetAmount(c.amount);
        auto dest = Frame(2, 16, {0, 0, 0, 0});
        Draw(c.type, *source, *dest);
        const bool is555 = c.type == GetBlitNormalTo555() || c.type == GetBlitIncreasedGammaTo555() ||
                           c.type == GetBlitDecreasedGammaTo555();
        // The opaque pixel must come out as the type's own correction of white, through
        // Correct565To555 on 555 screens.
        const uint16_t opaque = is555 ? c.type->Correct565To555(white565) : c.type->Correct565(white565);
        EXPECT_EQ(Load16(dest->GetPixels()), opaque);
        // The translucent red moves the black destination half way (weight 128 gives 16 of 32 steps).
        const uint16_t red = is555 ? c.type->Correct565To555(0xF800) : c.type->Correct565(0xF800);
        // Red is the top field: shift 10 in 555, 11 in 565.
        const int redChannel = is555 ? red >> 10 : red >> 11;
        EXPECT_EQ(Load16(dest->GetPixels() + 2) >> (is555 ? 10 : 11), redChannel / 2);
    }
}

TEST_F(BlitGammaCorrectionTest, AFadedNormalBlitStaysFadedOnACorrectedScreen) {
    CBlitType* normal = GetBlitNormal();
    normal->SetOpacity(0.5f);
    // Normal's opacity is put back at once, so the 128 checked next shows the substitute took the
    // fade when it was chosen.
    CBlitType* chosen = SelectScreenBlitType(normal, 1.2f, false);
    normal->SetOpacity(1.0f);
    ASSERT_EQ(chosen, GetBlitIncreasedGamma());
    EXPECT_EQ(chosen->GetOpacityByte(), 128);
    // Bytes go low first: pure red 0xF800 is drawn over blue 0x001F.
    auto source = Frame(1, 16, {0x00, 0xF8});
    auto dest = Frame(1, 16, {0x1F, 0x00});
    Draw(chosen, *source, *dest);
    EXPECT_EQ(Load16(dest->GetPixels()), BlendRGB565(0x001F, GetBlitIncreasedGamma()->Correct565(0xF800), 128));

    // An opaque "Normal" gives an opaque substitute again.
    EXPECT_EQ(SelectScreenBlitType(normal, 1.2f, false)->GetOpacity(), 1.0f);
    normal->SetOpacity(0.5f);
    CBlitType* to555 = SelectScreenBlitType(normal, 1.0f, true);
    normal->SetOpacity(1.0f);
    auto dest555 = Frame(1, 16, {0x1F, 0x00});
    Draw(to555, *source, *dest555);
    // In 555, red moves from 0 half way to 31 (15) and blue from 31 half way to 0 (floor gives 15).
    EXPECT_EQ(Load16(dest555->GetPixels()), (15 << 10) | 15);
    // The chosen type is one of the shared objects the getters hand out, so its half opacity is
    // reset here for later users.
    to555->SetOpacity(1.0f);
}

} // namespace
