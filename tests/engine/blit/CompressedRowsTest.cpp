// The compressed-row walkers and kernels: the row examples, the opacity ladder, equality with a per-pixel
// reference over random frames and clips, agreement with the frame encoder, and crafted rows that lie.
#include "engine/blit/CompressedRows.h"
#include "engine/blit/BlitNormal.h"
#include "engine/blit/BlitTrans.h"
#include "engine/blit/ColorTables.h"
#include "engine/blit/PixelArithmetic.h"
#include "engine/frames/FilterChangeBitDepth.h"
#include "engine/frames/FilterRLEColor0.h"
#include "engine/frames/Frame.h"
#include "engine/frames/RunLengthFrame.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace {

using Row = std::vector<uint8_t>;
using Plane = std::vector<Row>; // one entry per frame row; an empty plane is absent

// A plane block (its length first) and a row table of byte offsets, both as the frame frees them.
void InstallPlane(CFrame& frame, int plane, const Plane& rows) {
    // An empty plane is left absent from the frame.
    if (rows.empty())
        return;
    // The block starts with a 4-byte length header, and rows follow it back to back. Rows of 8 and
    // 3 bytes get offsets 4 and 12 and a total length of 15.
    size_t length = 4;
    for (const Row& row : rows)
        length += row.size();
    auto* block = static_cast<uint8_t*>(std::malloc(length + 1));
    int32_t* table = BuildRowOffsetTable(0, static_cast<int32_t>(rows.size()));
    size_t at = 4;
    for (size_t y = 0; y < rows.size(); ++y) {
        // The table comes from the frame layer's builder so the frame can free it later; every
        // entry is overwritten here with the row's byte offset.
        table[y] = static_cast<int32_t>(at);
        if (!rows[y].empty())
            std::memcpy(block + at, rows[y].data(), rows[y].size());
        at += rows[y].size();
    }
    SetPlaneLength(block, static_cast<uint32_t>(length));
    // Plane 0 replaces the frame's own pixels and row table, and the old table is freed first. The
    // other planes go through SetPlane.
    if (plane == 0) {
        FreeRowOffsetTable(frame.m_RowTable);
        frame.m_Pixels = block;
        frame.m_RowTable = table;
    } else {
        frame.SetPlane(plane, block, table);
    }
}

std::unique_ptr<CFrame> MakeCompressed(int width, int depth, uint32_t kind, const std::array<Plane, 5>& planes) {
    auto frame = std::make_unique<CFrame>();
    frame->m_Width = static_cast<uint16_t>(width);
    // The row count of plane 0 sets the height, and the flags join the depth flag with the
    // compression kind.
    frame->m_Height = static_cast<uint16_t>(planes[0].size());
    frame->m_Flags = GetBitDepthFlag(depth) | kind;
    for (int plane = 0; plane < 5; ++plane)
        InstallPlane(*frame, plane, planes[static_cast<size_t>(plane)]);
    return frame;
}

std::unique_ptr<CFrame> MakePlain(int width, int height, int depth, uint8_t fill) {
    auto frame = std::make_unique<CFrame>();
    frame->AllocateAndBuildRows(width, height, depth);
    // The whole buffer is filled with one byte, so any pixel a kernel leaves alone reads back as
    // fill.
    std::memset(frame->GetPixels(), fill, static_cast<size_t>(frame->GetPitch()) * height * frame->GetBytesPerPixel());
    return frame;
}

void Draw(CBlitType* type, CFrame& source, const CIntRect& from, CFrame& dest, const CIntRect& to) {
    // The blit type picks the kernel for this source and destination depth. A null result fails
    // the test before any call is made.
    BlitKernel kernel = type->GetBlitFunction(&source, &dest);
    ASSERT_NE(kernel, nullptr);
    kernel(&source, from, &dest, to, type);
}

class CompressedRowsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The suite builds its tables once, from a palette seeded with 1, so the mix tables and
        // the palette-to-565 values are the same on every run.
        InitColorTables();
        std::array<uint8_t, 768> palette{};
        std::mt19937 random(1);
        for (uint8_t& b : palette)
            b = static_cast<uint8_t>(random());
        Build16BitPaletteTables(palette.data());
    }
};

// The example row of width 10: skip 3, literal 11 22 33, fill 2 x 44, skip 2.
const Row kExampleRow = {0x83, 0x43, 11, 22, 33, 0x02, 44, 0x82};

std::vector<uint8_t> DrawExample(const CIntRect& from) {
    auto source = MakeCompressed(10, 8, kFrameBanded, {Plane{kExampleRow}, {}, {}, {}, {}});
    auto dest = MakePlain(10, 1, 8, 9);
    // The destination starts as all 9s, so every pixel that is skipped or clipped away stays 9.
    // Source and destination use the same rectangle.
    Draw(GetBlitTrans(), *source, from, *dest, from);
    return std::vector<uint8_t>(dest->GetPixels(), dest->GetPixels() + 10);
}

TEST_F(CompressedRowsTest, ExampleRows) {
    EXPECT_EQ(DrawExample({0, 0, 10, 1}), (std::vector<uint8_t>{9, 9, 9, 11, 22, 33, 44, 44, 9, 9}));
    // Clipping from column 4 drops the 11, clipping at 5 stops after the 22, and the stretch from
    // 7 to 9 shows only the second 44 of the fill.
    EXPECT_EQ(DrawExample({4, 0, 10, 1}), (std::vector<uint8_t>{9, 9, 9, 9, 22, 33, 44, 44, 9, 9}));
    EXPECT_EQ(DrawExample({0, 0, 5, 1}), (std::vector<uint8_t>{9, 9, 9, 11, 22, 9, 9, 9, 9, 9}));
    EXPECT_EQ(DrawExample({7, 0, 9, 1}), (std::vector<uint8_t>{9, 9, 9, 9, 9, 9, 9, 44, 9, 9}));
}

TEST_F(CompressedRowsTest, EmptyRunsAndLongSkips) {
    // Zero-length literal and fill runs draw nothing; the fill still takes its value.
    auto source = MakeCompressed(3, 8, kFrameBanded, {Plane{{0x40, 0x00, 77, 0x43, 1, 2, 3}}, {}, {}, {}, {}});
    auto dest = MakePlain(3, 1, 8, 9);
    Draw(GetBlitTrans(), *source, {0, 0, 3, 1}, *dest, {0, 0, 3, 1});
    EXPECT_EQ(std::vector<uint8_t>(dest->GetPixels(), dest->GetPixels() + 3), (std::vector<uint8_t>{1, 2, 3}));

    // 0xFF skips 127 and 0xC0 skips 64, so the literal 5, 6 lands at columns 191 and 192.
    auto wide = MakeCompressed(193, 8, kFrameBanded, {Plane{{0xFF, 0xC0, 0x42, 5, 6}}, {}, {}, {}, {}});
    auto target = MakePlain(193, 1, 8, 9);
    Draw(GetBlitTrans(), *wide, {0, 0, 193, 1}, *target, {0, 0, 193, 1});
    for (int x = 0; x < 191; ++x)
        ASSERT_EQ(target->GetPixels()[x], 9) << x;
    EXPECT_EQ(target->GetPixels()[191], 5);
    EXPECT_EQ(target->GetPixels()[192], 6);
}

// Each 16-bit value becomes two bytes, low byte first.
Row Pixels16(std::initializer_list<uint16_t> values) {
    Row bytes;
    for (uint16_t v : values) {
        bytes.push_back(static_cast<uint8_t>(v));
        bytes.push_back(static_cast<uint8_t>(v >> 8));
    }
    return bytes;
}

Row Concat(std::initializer_list<Row> parts) {
    Row all;
    for (const Row& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

TEST_F(CompressedRowsTest, AlphaPlaneExample) {
    const uint16_t v1 = 0xF800, v2 = 0x07E0, v3 = 0x001F;
    const uint8_t a1 = 40, a2 = 128, a3 = 255;
    const Row colours = Concat({{0x82, 0x42}, Pixels16({v1, v2}), {0x01}, Pixels16({v3})});
    // Main plane: skip 5, so nothing opaque. Plane 4: skip 2, literal v1 v2, then fill 1 of v3.
    // Plane 3 holds one alpha per literal pixel and one per fill record. Columns 0 and 1 stay
    // 0x5555. The literal is shorter than four pixels, so the grouped kernel must match the plain
    // one.
    auto source = MakeCompressed(5, 16, kFrameAlphaPlane, {Plane{{0x85}}, {}, {}, Plane{{a1, a2, a3}}, Plane{colours}});
    for (BlitKernel kernel : {BlitTransRle16To16, BlitTransRle16To16Mmx}) {
        auto dest = MakePlain(5, 1, 16, 0x55);
        kernel(source.get(), {0, 0, 5, 1}, dest.get(), {0, 0, 5, 1}, GetBlitTrans());
        const uint8_t* d = dest->GetPixels();
        EXPECT_EQ(Load16(d), 0x5555);
        EXPECT_EQ(Load16(d + 2), 0x5555);
        EXPECT_EQ(Load16(d + 4), BlendRGB565(0x5555, v1, a1));
        EXPECT_EQ(Load16(d + 6), BlendRGB565(0x5555, v2, a2));
        EXPECT_EQ(Load16(d + 8), BlendRGB565(0x5555, v3, a3));
    }
}

TEST_F(CompressedRowsTest, AFillRunLeftOfTheClipStillTakesItsAlpha) {
    // Plane 4: fill 2 of v1 (alpha 10), literal v2 v3 (alphas 200, 255); the clip starts at column 2.
    const Row colours = Concat({{0x02}, Pixels16({0x1234}), {0x42}, Pixels16({0xF800, 0x07E0})});
    auto source =
        MakeCompressed(4, 16, kFrameAlphaPlane, {Plane{{0x84}}, {}, {}, Plane{{10, 200, 255}}, Plane{colours}});
    auto dest = MakePlain(4, 1, 16, 0);
    // The fill of 2 lies wholly left of the clip yet still uses alpha 10, so the literal pixels
    // get 200 and 255. Column 0 is checked to stay 0.
    BlitTransRle16To16(source.get(), {2, 0, 4, 1}, dest.get(), {2, 0, 4, 1}, GetBlitTrans());
    EXPECT_EQ(Load16(dest->GetPixels()), 0);
    EXPECT_EQ(Load16(dest->GetPixels() + 4), BlendRGB565(0, 0xF800, 200));
    EXPECT_EQ(Load16(dest->GetPixels() + 6), BlendRGB565(0, 0x07E0, 255));
}

// An 8-bit frame whose five planes each fill one column: main 1, plane 4 2, plane 3 3, plane 2 4, plane 1 5.
std::unique_ptr<CFrame> LadderFrame() {
    auto column = [](int x, uint8_t index) {
        // Each row skips x, draws one literal pixel of the given index, then skips the rest of the
        // width 5.
        return Row{static_cast<uint8_t>(0x80 | x), 0x41, index, static_cast<uint8_t>(0x80 | (4 - x))};
    };
    return MakeCompressed(
        5, 8, kFrameBanded,
        {Plane{column(0, 1)}, Plane{column(4, 5)}, Plane{column(3, 4)}, Plane{column(2, 3)}, Plane{column(1, 2)}});
}

TEST_F(CompressedRowsTest, OpacityLadder) {
    auto source = LadderFrame();
    const std::vector<uint8_t>& a = GetMixTableA();
    const std::vector<uint8_t>& b = GetMixTableB();
    const uint8_t d = 9;
    // Step s of a pixel of index i over d.
    auto step = [&](int s, uint8_t i) -> int {
        switch (s) {
        case 0:
            return i;
        case 1:
            return a[d * 256 + i];
        case 2:
            return b[d * 256 + i];
        case 3:
            return b[i * 256 + d];
        case 4:
            return a[i * 256 + d];
        default:
            return d;
        }
    };
    const struct {
        float opacity;
        int level;
    } levels[] = {{1.0f, 0}, {0.8f, 1}, {0.6f, 2}, {0.4f, 3}, {0.2f, 4}, {0.1f, 5}};
    for (const auto& l : levels) {
        CBlitType* type = GetBlitTrans();
        type->SetOpacity(l.opacity);
        ASSERT_EQ(type->GetOpacityLevel(), l.level);
        auto dest = MakePlain(5, 1, 8, d);
        Draw(type, *source, {0, 0, 5, 1}, *dest, {0, 0, 5, 1});
        type->SetOpacity(1.0f);
        // Column c holds the plane drawn c steps below opaque.
        for (int c = 0; c < 5; ++c)
            EXPECT_EQ(dest->GetPixels()[c], step(l.level + c, static_cast<uint8_t>(c + 1)))
                << "level " << l.level << " column " << c;

        auto dest16 = MakePlain(5, 1, 16, 0);
        type->SetOpacity(l.opacity);
        Draw(type, *source, {0, 0, 5, 1}, *dest16, {0, 0, 5, 1});
        type->SetOpacity(1.0f);
        for (int c = 0; c < 5; ++c)
            EXPECT_EQ(Load16(dest16->GetPixels() + 2 * c), l.level + c <= 4 ? g_PaletteTo565[c + 1] : 0);
    }
}

TEST_F(CompressedRowsTest, UnpackingIgnoresOpacityAndTheFourthByte) {
    const Row colours = Concat({{0x41}, Pixels16({0xF800})});
    auto source = MakeCompressed(
        2, 16, kFrameAlphaPlane,
        {Plane{Concat({{0x41}, Pixels16({0x07E0}), {0x81}})}, {}, {}, Plane{{77}}, Plane{Concat({{0x81}, colours})}});
    for (float opacity : {1.0f, 0.5f}) {
        auto dest = MakePlain(2, 1, 32, 3);
        GetBlitTrans()->SetOpacity(opacity);
        Draw(GetBlitTrans(), *source, {0, 0, 2, 1}, *dest, {0, 0, 2, 1});
        GetBlitTrans()->SetOpacity(1.0f);
        // Bytes come out as blue, green, red, alpha. Green gets alpha 255 from the main plane and
        // red gets its plane-3 alpha 77, whatever the opacity.
        const uint8_t expected[8] = {0, 255, 0, 255, 0, 0, 255, 77};
        EXPECT_EQ(std::memcmp(dest->GetPixels(), expected, 8), 0) << opacity;
    }

    // A 24-bit fill of 2 copies its three bytes into each pixel, and each fourth byte keeps the
    // destination's 3.
    auto source24 = MakeCompressed(2, 24, kFrameAlphaPlane, {Plane{{0x02, 10, 20, 30}}, {}, {}, {}, {}});
    auto dest = MakePlain(2, 1, 32, 3);
    Draw(GetBlitTrans(), *source24, {0, 0, 2, 1}, *dest, {0, 0, 2, 1});
    const uint8_t expected[8] = {10, 20, 30, 3, 10, 20, 30, 3};
    EXPECT_EQ(std::memcmp(dest->GetPixels(), expected, 8), 0);
}

// A random image as runs: each pixel transparent, opaque or translucent (alpha kinds only), split into records
// of at most 63 pixels, some written as fills.
struct SRandomImage {
    // Only depths 8, 16 and 24 are used. banded is chosen for 8-bit sources and the alpha-plane
    // kind otherwise.
    int width = 0, height = 0, depth = 0;
    bool banded = false;
    // Per pixel: the plane it lies in (-1 none; 0 main; 1..4 as planes), value and alpha.
    std::vector<int> plane;
    std::vector<uint32_t> value;
    std::vector<uint8_t> alpha;
    // Per pixel: the run it belongs to (first column and length of its record).
    std::vector<int> runStart, runLength;
    std::vector<bool> fill;
};

void AppendValue(Row& row, uint32_t v, int size) {
    // Writes the value low byte first, size bytes in all.
    for (int k = 0; k < size; ++k)
        row.push_back(static_cast<uint8_t>(v >> (8 * k)));
}

std::unique_ptr<CFrame> EncodeRandom(SRandomImage& image, std::mt19937& random) {
    const int size = image.depth / 8;
    // Banded frames spread pixels over the main plane and four more. Alpha-plane frames use the
    // main plane and plane 4, with plane 3 holding the alphas.
    const int planeCount = image.banded ? 5 : 2;
    const size_t n = static_cast<size_t>(image.width) * image.height;
    image.plane.assign(n, -1);
    image.value.assign(n, 0);
    image.alpha.assign(n, 255);
    image.runStart.assign(n, 0);
    image.runLength.assign(n, 0);
    image.fill.assign(n, false);
    std::array<Plane, 5> planes;
    Plane alphaPlane;
    for (int y = 0; y < image.height; ++y) {
        // Choose each column's plane in stretches.
        std::vector<int> columns(static_cast<size_t>(image.width));
        for (int x = 0; x < image.width;) {
            // kind runs from -1 to planeCount - 1, where -1 leaves the column empty in every
            // plane; stretches are 1 to 80 columns long.
            const int kind = static_cast<int>(random() % (planeCount + 1)) - 1;
            const int length = 1 + static_cast<int>(random() % 80);
            for (int i = 0; i < length && x < image.width; ++i, ++x)
                columns[static_cast<size_t>(x)] = kind;
        }
        std::array<Row, 5> rows;
        Row alphas;
        for (int p = 0; p < planeCount; ++p) {
            Row& row = rows[static_cast<size_t>(p)];
            int x = 0;
            while (x < image.width) {
                if (columns[static_cast<size_t>(x)] != p) {
                    int skip = 0;
                    // A skip record holds at most 127 columns, so a longer gap is written as
                    // several skips.
                    while (x < image.width && columns[static_cast<size_t>(x)] != p && skip < 127)
                        ++x, ++skip;
                    row.push_back(static_cast<uint8_t>(0x80 | skip));
                    continue;
                }
                int length = 0;
                // A run record holds at most 63 pixels, so a stretch of 80 becomes a record of 63
                // and one of 17.
                while (x + length < image.width && columns[static_cast<size_t>(x + length)] == p && length < 63)
                    ++length;
                // About one record in three is a fill. Its value and alpha are drawn even for
                // literals, so the random sequence does not depend on that choice.
                const bool fill = random() % 3 == 0;
                const uint32_t fillValue = random() & ((1u << (8 * size)) - 1) & (image.depth == 8 ? 0xFF : ~0u);
                const uint8_t fillAlpha = static_cast<uint8_t>(random());
                row.push_back(static_cast<uint8_t>((fill ? 0x00 : 0x40) | length));
                if (fill) {
                    AppendValue(row, fillValue, size);
                    // In alpha-plane frames a fill record adds one alpha byte for its whole run,
                    // while a literal adds one per pixel.
                    if (!image.banded && p == 1)
                        alphas.push_back(fillAlpha);
                }
                for (int i = 0; i < length; ++i) {
                    const size_t at = static_cast<size_t>(y) * image.width + x + i;
                    const uint32_t v = fill ? fillValue : random() & ((1u << (8 * size)) - 1);
                    const uint8_t a = fill ? fillAlpha : static_cast<uint8_t>(random());
                    if (!fill) {
                        AppendValue(row, v, size);
                        if (!image.banded && p == 1)
                            alphas.push_back(a);
                    }
                    // The p-th chosen plane of a banded frame is stored as frame plane 5 - p, so p
                    // = 1 becomes plane 4. In alpha-plane frames the translucent plane is always
                    // 4.
                    image.plane[at] = image.banded ? (p == 0 ? 0 : 5 - p) : (p == 0 ? 0 : 4);
                    image.value[at] = v;
                    // Main-plane pixels count as fully opaque.
                    image.alpha[at] = p == 0 ? 255 : a;
                    image.runStart[at] = x;
                    image.runLength[at] = length;
                    image.fill[at] = fill;
                }
                x += length;
            }
        }
        if (image.banded) {
            // Planes are stored as main, 4, 3, 2, 1: the p-th chosen plane goes to frame plane 5 - p.
            planes[0].push_back(rows[0]);
            for (int p = 1; p < 5; ++p)
                planes[static_cast<size_t>(5 - p)].push_back(rows[static_cast<size_t>(p)]);
        } else {
            planes[0].push_back(rows[0]);
            planes[4].push_back(rows[1]);
            alphaPlane.push_back(alphas);
        }
    }
    if (!image.banded)
        planes[3] = alphaPlane;
    return MakeCompressed(image.width, image.depth, image.banded ? kFrameBanded : kFrameAlphaPlane, planes);
}

// The destination bytes one pixel of the image gives. i and m: the pixel's place in its drawn stretch of the
// run and that stretch's length (for the four-pixel groups).
void ReferencePixel(uint8_t* d, const SRandomImage& image, size_t at, int i, int m, BlitKernel kernel, int level,
                    bool opaque, int opacityByte) {
    const int plane = image.plane[at];
    const uint32_t v = image.value[at];
    const int a = image.alpha[at];
    const uint8_t* row = g_MultiplyTable[opacityByte];
    // For 8-bit sources, plane 4 is one step below the main plane and plane 1 is four steps below.
    // Once the opacity level is added, anything past step 4 draws nothing.
    if (kernel == BlitTransRle8To8 || kernel == BlitTransRle8To16) {
        const int step = level + (plane == 0 ? 0 : 5 - plane);
        if (step > 4)
            return;
        if (kernel == BlitTransRle8To16) {
            Store16(d, g_PaletteTo565[v]);
            return;
        }
        const std::vector<uint8_t>& A = GetMixTableA();
        const std::vector<uint8_t>& B = GetMixTableB();
        const int results[5] = {static_cast<int>(v), A[*d * 256 + v], B[*d * 256 + v], B[v * 256 + *d],
                                A[v * 256 + *d]};
        *d = static_cast<uint8_t>(results[step]);
        return;
    }
    if (kernel == BlitTransRle16To16 || kernel == BlitTransRle16To16Mmx) {
        // The four-pixel groups round; in them a translucent literal run weighs (a x o) >> 8.
        const bool grouped = kernel == BlitTransRle16To16Mmx && i < (m & ~3);
        const uint16_t dv = Load16(d);
        // The main plane weighs by the opacity byte. A translucent pixel weighs by its alpha when
        // opaque, or otherwise by alpha x opacity / 255 from the multiply table.
        int w = plane == 0 ? opacityByte : opaque ? a : row[a];
        // Opaque main-plane pixels are plain copies with no blend.
        if (plane == 0 && opaque) {
            Store16(d, static_cast<uint16_t>(v));
            return;
        }
        if (grouped && plane != 0 && !opaque && !image.fill[at])
            w = (a * opacityByte) >> 8;
        Store16(d, grouped ? BlendRGB565Rounded(dv, v, w) : BlendRGB565(dv, v, w));
        return;
    }
    // 16-to-32 ignores opacity: it writes the expanded colour with the pixel's alpha, which is 255
    // for the main plane.
    if (kernel == BlitTransRle16To32) {
        Expand565(static_cast<uint16_t>(v), d);
        d[3] = static_cast<uint8_t>(a);
        return;
    }
    // This kernel only expands the colour and leaves the fourth byte alone.
    if (kernel == BlitNormalRle16To24) {
        Expand565(static_cast<uint16_t>(v), d);
        return;
    }
    // 24-bit sources into 24 or 32 bits.
    int w = 256;
    // A weight of 256 marks a plain copy of the three source bytes.
    if (plane == 0)
        w = opaque ? 256 : opacityByte;
    else
        w = opaque ? a : row[a];
    const uint8_t s[3] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16)};
    for (int k = 0; k < 3; ++k)
        d[k] = static_cast<uint8_t>(w == 256 ? s[k] : BlendChannel888(d[k], s[k], w));
}

struct SKernelCase {
    const char* name;
    BlitKernel kernel;
    int sourceDepth, destDepth;
};

TEST_F(CompressedRowsTest, RandomFramesMatchThePerPixelReference) {
    const SKernelCase cases[] = {
        {"Rle8To8", BlitTransRle8To8, 8, 8},       {"Rle8To16", BlitTransRle8To16, 8, 16},
        {"Rle16To16", BlitTransRle16To16, 16, 16}, {"Rle16To16Mmx", BlitTransRle16To16Mmx, 16, 16},
        {"Rle16To32", BlitTransRle16To32, 16, 32}, {"Rle24To24", BlitTransRle24To24, 24, 24},
        {"Rle24To32", BlitTransRle24To32, 24, 32}, {"NormalRle16To24", BlitNormalRle16To24, 16, 24},
    };
    // 0.999 is just short of opaque, so it takes the translucent paths, and 0.0 tests a fully
    // transparent draw.
    const float opacities[] = {1.0f, 0.999f, 0.8f, 0.5f, 0.3f, 0.1f, 0.0f};
    std::mt19937 random(31);
    // Plain copies run with 16- or 32-byte moves: both forms meet the reference.
    const bool wide = g_BlitUseAvx2;
    for (bool useAvx2 : {false, wide})
        for (const SKernelCase& c : cases)
            for (float opacity : opacities)
                for (int round = 0; round < 6; ++round) {
                    SRandomImage image;
                    image.width = 1 + static_cast<int>(random() % 150);
                    image.height = 1 + static_cast<int>(random() % 12);
                    image.depth = c.sourceDepth;
                    image.banded = c.sourceDepth == 8;
                    auto source = EncodeRandom(image, random);
                    // The destination is larger by 7 columns and 3 rows so the offset target still
                    // fits. Its random bytes make every blend depend on what was already there.
                    auto dest = MakePlain(image.width + 7, image.height + 3, c.destDepth, 0);
                    const int db = dest->GetBytesPerPixel();
                    for (int y = 0; y < dest->GetHeight(); ++y)
                        for (int x = 0; x < dest->GetWidth() * db; ++x)
                            dest->GetRow(y)[x] = static_cast<uint8_t>(random());
                    CIntRect from;
                    // Even rounds draw full rows and odd rounds random column ranges. Rows are
                    // always a random sub-range.
                    const bool whole = round % 2 == 0;
                    const int left = whole ? 0 : static_cast<int>(random() % image.width);
                    const int right =
                        whole ? image.width : left + 1 + static_cast<int>(random() % (image.width - left));
                    const int top = static_cast<int>(random() % image.height);
                    const int bottom = top + 1 + static_cast<int>(random() % (image.height - top));
                    from.Set(left, top, right, bottom);
                    CIntRect to = from;
                    to.Offset(static_cast<int>(random() % 8), static_cast<int>(random() % 4));

                    CBlitType* type = GetBlitTrans();
                    type->SetOpacity(opacity);
                    const bool opaque = opacity == 1.0f;
                    std::vector<std::vector<uint8_t>> expected;
                    for (int y = 0; y < dest->GetHeight(); ++y)
                        expected.emplace_back(dest->GetRow(y), dest->GetRow(y) + dest->GetWidth() * db);
                    for (int y = from.top; y < from.bottom; ++y)
                        for (int x = from.left; x < from.right; ++x) {
                            const size_t at = static_cast<size_t>(y) * image.width + x;
                            if (image.plane[at] < 0)
                                continue;
                            // The run is cut to the clip to get the drawn stretch. A run at 10 of
                            // length 20, clipped to start at 15, gives start 15, end 30, m = 15
                            // and i = x - 15.
                            const int start = std::max(image.runStart[at], from.left);
                            const int end = std::min(image.runStart[at] + image.runLength[at], from.right);
                            uint8_t* d = expected[static_cast<size_t>(y - from.top + to.top)].data() +
                                         (x - from.left + to.left) * db;
                            ReferencePixel(d, image, at, x - start, end - start, c.kernel, type->GetOpacityLevel(),
                                           opaque, type->GetOpacityByte());
                        }
                    // The opacity planes are drawn one after the other, so a later plane sees an earlier one's pixels;
                    // they never overlap, so pixel order does not matter.
                    g_BlitUseAvx2 = useAvx2;
                    c.kernel(source.get(), from, dest.get(), to, type);
                    g_BlitUseAvx2 = wide;
                    type->SetOpacity(1.0f);
                    for (int y = 0; y < dest->GetHeight(); ++y)
                        ASSERT_EQ(std::memcmp(dest->GetRow(y), expected[static_cast<size_t>(y)].data(),
                                              expected[static_cast<size_t>(y)].size()),
                                  0)
                            << c.name << " opacity " << opacity << " round " << round << " row " << y << " avx2 "
                            << useAvx2;
                }
}

TEST_F(CompressedRowsTest, CrossCheckWithTheFrameEncoder) {
    // A 32-bit image encoded by the frame layer into a 16-bit frame with an alpha plane, unpacked again into
    // 32 bits, gives what the frame layer's own run lookup reads at every pixel.
    std::mt19937 random(37);
    CFrame frame;
    frame.AllocateAndBuildRows(90, 7, 32);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 90; ++x) {
            uint8_t* p = frame.GetRow(y) + 4 * x;
            // Bands 9 columns wide alternate between transparent, opaque and translucent (alpha 20
            // to 219), shifting by one band each row.
            const int kind = (x / 9 + y) % 3;
            p[0] = static_cast<uint8_t>(random());
            p[1] = static_cast<uint8_t>(random());
            p[2] = static_cast<uint8_t>(random());
            p[3] = kind == 0 ? 0 : kind == 1 ? 255 : static_cast<uint8_t>(20 + random() % 200);
        }
    // Encoding and then narrowing to 16 bits must give an alpha-plane frame with plane 4 present
    // and a consistent run layout before any drawing is compared.
    ASSERT_TRUE(EncodeRunLengthFrame(frame, 1, 16, false));
    ChangeFrameBitDepth(frame, 16, false);
    ASSERT_EQ(frame.GetBitDepth(), 16);
    ASSERT_NE(frame.GetPlaneData4(), nullptr);
    ASSERT_EQ(frame.GetFlags() & kFrameCompressedMask, kFrameAlphaPlane);
    ASSERT_TRUE(CheckRunLengthLayout(frame, nullptr, nullptr));
    auto dest = MakePlain(90, 7, 32, 0);
    Draw(GetBlitTrans(), frame, {0, 0, 90, 7}, *dest, {0, 0, 90, 7});
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 90; ++x) {
            const uint8_t* d = dest->GetRow(y) + 4 * x;
            uint8_t expected[4] = {0, 0, 0, 0};
            // An opaque main-plane run gives its colour with alpha 255. Otherwise a translucent
            // run in plane 4 gives its colour with the alpha at the same payload position in that
            // row of plane 3. A pixel in neither stays all zero.
            const CRunLookup main = LookUpRun(frame.GetPixels(), frame.GetRowTable(), y, x, 2);
            if (main.Covers()) {
                Expand565(Load16(main.m_Payload), expected);
                expected[3] = 255;
            } else {
                const CRunLookup translucent = LookUpRun(frame.GetPlaneData4(), frame.GetPlaneRows4(), y, x, 2);
                if (translucent.Covers()) {
                    Expand565(Load16(translucent.m_Payload), expected);
                    int32_t offset;
                    std::memcpy(&offset, frame.GetPlaneRows3() + y, 4);
                    expected[3] = frame.GetPlaneData3()[offset + translucent.m_PayloadIndex];
                }
            }
            ASSERT_EQ(std::memcmp(d, expected, 4), 0) << x << "," << y;
        }
}

TEST_F(CompressedRowsTest, RowsThatLieDrawNothingOutsideTheRectangle) {
    // Records with `count` payloads of `size` bytes each.
    auto record = [](uint8_t control, int count, int size) {
        Row row{control};
        for (int i = 0; i < count * size; ++i)
            row.push_back(static_cast<uint8_t>(1 + i));
        return row;
    };
    const bool wide = g_BlitUseAvx2;
    for (int size : {1, 2, 3}) {
        const std::vector<Row> badRows = {
            record(0x7F, 3, size), // literal of 63 with three values and then the plane ends
            record(0x3F, 1, size), // fill of 63 in a narrow frame
            Concat({record(0x43, 3, size), record(0x43, 3, size), record(0x3F, 1, size)}), // runs past the width
            {0x85},                                                                        // a row that stops short
            {},                                                                            // no records at all
        };
        // A long plane (undrawn rows after the two drawn ones) puts the bad rows far from its end, where the
        // walkers read records without checking each payload against it.
        for (size_t i = 0; i < badRows.size(); ++i)
            for (bool whole : {true, false})
                for (bool longPlane : {false, true})
                    for (bool useAvx2 : {false, wide}) {
                        Plane rows{badRows[i], badRows[i]};
                        if (longPlane)
                            rows.insert(rows.end(), 3, Row(250, 0x7F));
                        // Sizes 1, 2 and 3 check the banded 8-bit walker and the 16- and 24-bit
                        // alpha-plane walkers on the same bad records.
                        auto source = MakeCompressed(4, 8 * size, size == 1 ? kFrameBanded : kFrameAlphaPlane,
                                                     {rows, {}, {}, {}, {}});
                        auto dest = MakePlain(12, 4, 8 * size, 9);
                        const CIntRect from = whole ? CIntRect{0, 0, 4, 2} : CIntRect{1, 0, 3, 2};
                        CIntRect to = from;
                        to.Offset(4, 1);
                        g_BlitUseAvx2 = useAvx2;
                        Draw(GetBlitTrans(), *source, from, *dest, to);
                        g_BlitUseAvx2 = wide;
                        for (int y = 0; y < 4; ++y)
                            for (int x = 0; x < 12 * size; ++x)
                                if (y < to.top || y >= to.bottom || x < to.left * size || x >= to.right * size) {
                                    ASSERT_EQ(dest->GetRow(y)[x], 9) << "size " << size << " row " << i << " long "
                                                                     << longPlane << " at byte " << x << "," << y;
                                }
                    }
    }

    // An alpha stream shorter than its colours.
    const Row colours = Concat({{0x44}, Pixels16({1, 2, 3, 4})});
    // One alpha byte has to serve a literal of four colours.
    auto source = MakeCompressed(4, 16, kFrameAlphaPlane, {Plane{{0x84}}, {}, {}, Plane{{200}}, Plane{colours}});
    auto dest = MakePlain(6, 1, 16, 0x11);
    BlitTransRle16To16(source.get(), {0, 0, 4, 1}, dest.get(), {1, 0, 5, 1}, GetBlitTrans());
    // Only the untouched columns are checked: column 0 and column 5 at byte 10.
    EXPECT_EQ(Load16(dest->GetPixels()), 0x1111);
    EXPECT_EQ(Load16(dest->GetPixels() + 10), 0x1111);
}

} // namespace
