// Tests of the TrueType faces: opening through the file layer (disk, archives, memory files), sizes, coverage
// against FreeType used directly, the library's lifetime, the fatal report and the TrueType file list.
#include "engine/shapes/FontFace.h"

#include "engine/files/File.h"
#include "engine/files/FileNameArray.h"
#include "engine/files/VirtualDirectory.h"
#include "engine/frames/Frame.h"
#include "tests/engine/files/DataFolderFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include FT_GLYPH_H

namespace {

// These fixed paths require the DejaVu fonts to be installed at these locations.
const char kSans[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char kMono[] = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

// FreeType used directly, as a reference for what the face must produce.
class CReferenceFace {
public:
    // The reference has its own FreeType library. Sizes are 26.6 fixed point at 72 dpi, so 12 × 64
    // means 12 pixels. Failures are only recorded, and construction goes on.
    CReferenceFace(const char* path, FT_F26Dot6 size) {
        EXPECT_EQ(FT_Init_FreeType(&m_Library), 0);
        EXPECT_EQ(FT_New_Face(m_Library, path, 0, &m_Face), 0);
        FT_Set_Char_Size(m_Face, size, size, 72, 72);
        FT_Select_Charmap(m_Face, FT_ENCODING_UNICODE);
    }
    // The face is released before the library that owns it.
    ~CReferenceFace() {
        FT_Done_Face(m_Face);
        FT_Done_FreeType(m_Library);
    }
    // Renders as the engine does; false when FreeType cannot.
    bool Render(uint32_t code, CGlyphCoverage& out) {
        // FT_LOAD_NO_BITMAP ignores embedded bitmaps so the outline is rendered. Normal mode gives
        // one coverage byte per pixel.
        if (FT_Load_Glyph(m_Face, FT_Get_Char_Index(m_Face, code), FT_LOAD_NO_BITMAP) != 0 ||
            FT_Render_Glyph(m_Face->glyph, FT_RENDER_MODE_NORMAL) != 0)
            return false;
        const FT_Bitmap& bitmap = m_Face->glyph->bitmap;
        out.m_Width = static_cast<int>(bitmap.width);
        out.m_Rows = static_cast<int>(bitmap.rows);
        out.m_Left = m_Face->glyph->bitmap_left;
        out.m_Top = m_Face->glyph->bitmap_top;
        // The advance is in 26.6 units, and shifting by 6 truncates to whole pixels: 448 gives 7.
        out.m_Advance = static_cast<int>(m_Face->glyph->advance.x >> 6);
        out.m_Coverage.clear();
        // Rows are copied one at a time using the pitch, so any padding at the end of a row is
        // dropped and the coverage is width × rows bytes.
        for (int row = 0; row < out.m_Rows; ++row)
            out.m_Coverage.insert(out.m_Coverage.end(), bitmap.buffer + row * bitmap.pitch,
                                  bitmap.buffer + row * bitmap.pitch + out.m_Width);
        return true;
    }
    // Public so tests can read the size metrics directly.
    FT_Face m_Face = nullptr;

private:
    FT_Library m_Library = nullptr;
};

TEST(FontFaceTest, CoverageAndMetricsMatchFreeType) {
    CFontFace* face = CFontFace::Open(kSans, 12.0f);
    ASSERT_NE(face, nullptr);
    CReferenceFace reference(kSans, 12 * 64);
    // The ascender is expected to read 0 until a glyph has been rendered.
    EXPECT_EQ(face->GetAscender(), 0); // known once the first glyph is made
    // The codes cover a letter, a descender, a digit, a space with empty coverage, an accented
    // letter and a symbol outside Latin-1.
    for (uint32_t code : {65u, 103u, 49u, 32u, 0xE9u, 0x263Au}) {
        SCOPED_TRACE(code);
        CGlyphCoverage ours;
        CGlyphCoverage theirs;
        ASSERT_TRUE(face->RenderCoverage(code, ours));
        ASSERT_TRUE(reference.Render(code, theirs));
        EXPECT_EQ(ours.m_Width, theirs.m_Width);
        EXPECT_EQ(ours.m_Rows, theirs.m_Rows);
        EXPECT_EQ(ours.m_Left, theirs.m_Left);
        EXPECT_EQ(ours.m_Top, theirs.m_Top);
        EXPECT_EQ(ours.m_Advance, theirs.m_Advance);
        EXPECT_EQ(ours.m_Coverage, theirs.m_Coverage);
    }
    EXPECT_EQ(face->GetAscender(), static_cast<int>(reference.m_Face->size->metrics.ascender >> 6));
    EXPECT_EQ(face->GetLineAscent(), face->GetAscender());
    EXPECT_EQ(face->GetLineDescent(), static_cast<int>((-reference.m_Face->size->metrics.descender) >> 6));
    CFontFace::Close(face);
    // Close is expected to null the caller's pointer.
    EXPECT_EQ(face, nullptr);
}

// A glyph with rows but no columns (a zero-width mark, as a broken or unusual font gives) has no coverage: it
// makes a frame of its advance with nothing drawn, and reads nothing past its empty coverage.
TEST(FontFaceTest, AZeroWidthGlyphMakesAnEmptyFrame) {
    CFontFace* face = CFontFace::Open(kSans, 12.0f);
    ASSERT_NE(face, nullptr);
    // Advances of 0 and 5 show the width rule max(advance, 1): a zero advance still gives one
    // column.
    for (int advance : {0, 5}) {
        CGlyphCoverage glyph;
        glyph.m_Width = 0;
        glyph.m_Rows = 7;
        glyph.m_Top = 6;
        glyph.m_Advance = advance;
        CFrame frame;
        ASSERT_TRUE(face->CoverageToFrame(frame, glyph, CColor(255, 0, 0, 255)));
        EXPECT_EQ(frame.GetWidth(), std::max(advance, 1));
        CColor pixel;
        for (int y = 0; y < frame.GetHeight(); ++y)
            for (int x = 0; x < frame.GetWidth(); ++x) {
                frame.GetPixelColor(x, y, pixel);
                EXPECT_EQ(pixel.m_Alpha, 0) << x << "," << y;
            }
    }
    CFontFace::Close(face);
}

TEST(FontFaceTest, FractionalPointSizeIsTruncatedTo26Dot6) {
    // 12.7 x 64 = 812.8: the size set is 812.
    CFontFace* face = CFontFace::Open(kSans, 12.7f);
    CReferenceFace exact(kSans, 812);
    // Comparing the scales shows whether 812 or some other 26.6 size was set. GetPointSize still
    // reports the requested 12.7.
    EXPECT_EQ(face->GetFtFace()->size->metrics.x_scale, exact.m_Face->size->metrics.x_scale);
    EXPECT_EQ(face->GetFtFace()->size->metrics.y_scale, exact.m_Face->size->metrics.y_scale);
    EXPECT_FLOAT_EQ(face->GetPointSize(), 12.7f);
    CFontFace::Close(face);
}

TEST(FontFaceTest, CodesAreTakenAs16Bits) {
    CFontFace* face = CFontFace::Open(kMono, 10.0f);
    CGlyphCoverage high;
    CGlyphCoverage low;
    // 0x10041 keeps only its low 16 bits, 0x41, so it must render the same coverage as 'A'.
    ASSERT_TRUE(face->RenderCoverage(0x10041u, high));
    ASSERT_TRUE(face->RenderCoverage(0x41u, low));
    EXPECT_EQ(high.m_Coverage, low.m_Coverage);
    CFontFace::Close(face);
}

TEST(FontFaceTest, LibraryLivesWhileAnyFaceIsOpenAndStartsAgain) {
    // This relies on earlier tests having closed every face they opened.
    ASSERT_EQ(CFontFace::GetOpenFaceCount(), 0);
    EXPECT_FALSE(CFontFace::IsLibraryOpen());
    CFontFace* a = CFontFace::Open(kSans, 8.0f);
    CFontFace* b = CFontFace::Open(kMono, 9.0f);
    EXPECT_EQ(CFontFace::GetOpenFaceCount(), 2);
    CFontFace::Close(a);
    // Closing one of two faces keeps the library open; it closes only when the count reaches zero.
    EXPECT_TRUE(CFontFace::IsLibraryOpen());
    CFontFace::Close(b);
    EXPECT_EQ(CFontFace::GetOpenFaceCount(), 0);
    EXPECT_FALSE(CFontFace::IsLibraryOpen());

    // Closing the last face and opening another one initialises FreeType again.
    CFontFace* c = CFontFace::Open(kSans, 8.0f);
    EXPECT_TRUE(CFontFace::IsLibraryOpen());
    CGlyphCoverage glyph;
    EXPECT_TRUE(c->RenderCoverage('x', glyph));
    CFontFace::Close(c);
    EXPECT_FALSE(CFontFace::IsLibraryOpen());
}

TEST(FontFaceTest, MissingFileIsFatalAndNamesTheFile) {
    // Open ends the process with code 1 and writes the message to stderr. EXPECT_EXIT matches it
    // as a regular expression.
    EXPECT_EXIT(CFontFace::Open("Resources/Fonts/Nowhere.ttf", 12.0f), testing::ExitedWithCode(1),
                "Resources/Fonts/Nowhere.ttf is not a font file or could not be opened\n  error = 0x0000");
}

TEST(FontFaceTest, LongPathIsReportedWhole) {
    // Longer than any fixed report buffer: the whole name and the code still appear.
    const std::string path = "Resources/" + std::string(600, 'x') + "/end.ttf";
    const CJString text = FormatFontError((path + " is not a font file or could not be opened").c_str(), 0x1F);
    // The code 0x1F is printed as four lowercase hex digits, and the message ends in a newline.
    EXPECT_EQ(std::string(text.GetText()), path + " is not a font file or could not be opened\n  error = 0x001f\n");
    EXPECT_EXIT(CFontFace::Open(path.c_str(), 12.0f), testing::ExitedWithCode(1), "/end.ttf is not a font file");
}

TEST(FontFaceTest, BrokenFileIsRefusedWithoutReportWhenAsked) {
    // The bytes are not a font. The memory buffer is reached through the name returned by
    // MakeMemoryFileName.
    CMemFileBuf* memory = new CMemFileBuf();
    memory->Write("not a font at all", 17);
    const CJString path = MakeMemoryFileName(memory, "Broken.ttf");
    CJString error;
    // TryOpen returns null and puts the message in error instead of exiting. Afterwards no face is
    // counted and the library is closed again.
    EXPECT_EQ(CFontFace::TryOpen(path.GetText(), 12.0f, &error), nullptr);
    EXPECT_NE(std::string(error.GetText()).find("Broken.ttf is not a font file or could not be opened"),
              std::string::npos);
    EXPECT_EQ(CFontFace::GetOpenFaceCount(), 0);
    EXPECT_FALSE(CFontFace::IsLibraryOpen());
    EXPECT_EXIT(CFontFace::Open(path.GetText(), 12.0f), testing::ExitedWithCode(1),
                "Broken.ttf is not a font file or could not be opened");
    // Removes the memory file registered under that name.
    DeleteMemoryFileBuf(path.GetText());
}

class FontFaceDataTest : public DataFolderTest {
protected:
    // Global state is reset so later tests do not see the font list, the mounted archive or the
    // archive flag left from this one.
    void TearDown() override {
        ResetFontFileList();
        GetVirtualDirectory().Clear();
        SetArchivesMounted(false);
        DataFolderTest::TearDown();
    }
    std::string ReadSans() const {
        std::ifstream in(kSans, std::ios::binary);
        // Reads the whole font file as binary into a string.
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

TEST_F(FontFaceDataTest, FaceReadsFromAnArchiveEntry) {
    Put("src/Resources/Fonts/Packed.ttf", ReadSans());
    // zip runs from inside src with stored entries (-0), so the archive entry is named
    // Resources/Fonts/Packed.ttf. The zip tool must be available.
    ASSERT_EQ(system(("cd '" + Disk("src") + "' && zip -q -0 -r '" + Disk("Data.zip") + "' .").c_str()), 0);
    ASSERT_TRUE(GetVirtualDirectory().Mount(Disk("Data.zip").c_str(), true, false, "/", false, FILE_ABSOLUTE));
    SetArchivesMounted(true);

    CFontFace* face = CFontFace::Open("Resources/Fonts/Packed.ttf", 12.0f);
    CReferenceFace reference(kSans, 12 * 64);
    CGlyphCoverage ours;
    CGlyphCoverage theirs;
    ASSERT_TRUE(face->RenderCoverage('Q', ours));
    ASSERT_TRUE(reference.Render('Q', theirs));
    // The font read from inside the archive must render the same coverage as the font read from
    // disk.
    EXPECT_EQ(ours.m_Coverage, theirs.m_Coverage);
    CFontFace::Close(face);
}

TEST_F(FontFaceDataTest, FileListHoldsEveryTrueTypeFileUnderResourcesOnce) {
    // Four files are written, but only the two TrueType files under Resources count. The
    // upper-case .TTF counts; the .txt file and the file outside Resources do not.
    Put("Resources/Fonts/Sans.ttf", "a");
    Put("Resources/Deep/Er/Serif.TTF", "b");
    Put("Resources/Fonts/Read.txt", "c");
    Put("Elsewhere/Other.ttf", "d");
    ScanFontFiles();
    CFileNameArray& list = GetFontFileList();
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_GE(list.Find("Resources/Fonts/Sans.ttf"), 0);
    // Find accepts the bare file name, and the stored item is the full path.
    const int serif = list.Find("Serif.TTF");
    ASSERT_GE(serif, 0);
    EXPECT_STREQ(list.GetItemText(serif).GetText(), "Resources/Deep/Er/Serif.TTF");
    // Filled once: later files are not seen.
    Put("Resources/Fonts/Late.ttf", "e");
    ScanFontFiles();
    EXPECT_EQ(list.GetCount(), 2);
}

} // namespace

namespace {

// The alpha byte of a pixel of a 32-bit frame (buffer coordinates).
int AlphaAt(const CFrame& frame, int x, int y) {
    // Byte 3 of each 4-byte pixel is alpha.
    return frame.GetRow(y)[static_cast<size_t>(x) * 4 + 3];
}

TEST(FontFaceFrameTest, GlyphFrameAlphaIsTheCoveragePlacedOnTheLineBox) {
    CFontFace* face = CFontFace::Open(kSans, 17.0f);
    CReferenceFace reference(kSans, 17 * 64);
    // Both metrics are converted to pixels. The descender is negated because FreeType gives it as
    // negative.
    const int ascent = static_cast<int>(reference.m_Face->size->metrics.ascender >> 6);
    const int descent = static_cast<int>((-reference.m_Face->size->metrics.descender) >> 6);
    const CColor colour(200, 100, 50, 255);
    for (uint32_t code : {65u, 103u, 106u, 0xC5u, 0x2014u}) {
        SCOPED_TRACE(code);
        CFrame frame;
        ASSERT_TRUE(face->RenderGlyph(frame, code, colour));
        CGlyphCoverage theirs;
        ASSERT_TRUE(reference.Render(code, theirs));
        EXPECT_EQ(frame.GetBitDepth(), 32);
        // Width is the largest of advance, 1 and bitmap width. Height is the line box or the
        // bitmap rows, whichever is taller.
        EXPECT_EQ(frame.GetWidth(), std::max({theirs.m_Advance, 1, theirs.m_Width}));
        EXPECT_EQ(frame.GetHeight(), std::max(ascent + descent, theirs.m_Rows));
        EXPECT_EQ(frame.GetOffsetX(), 0);
        EXPECT_EQ(frame.GetOffsetY(), 0);
        // Every pixel: the coverage where FreeType placed it relative to the pen at the left edge and the
        // baseline at row ascent, nothing elsewhere; the colour bytes everywhere inside the bitmap.
        for (int y = 0; y < frame.GetHeight(); ++y)
            for (int x = 0; x < frame.GetWidth(); ++x) {
                const int bx = x - theirs.m_Left;
                // The bitmap's first row sits bitmap_top rows above the baseline at row ascent.
                // For ascent 16 and top 12, the bitmap starts at row 4.
                const int by = y - (ascent - theirs.m_Top);
                const bool inside = bx >= 0 && bx < theirs.m_Width && by >= 0 && by < theirs.m_Rows;
                const int expected = inside ? theirs.m_Coverage[static_cast<size_t>(by * theirs.m_Width + bx)] : 0;
                ASSERT_EQ(AlphaAt(frame, x, y), expected) << x << "," << y;
                if (inside) {
                    const uint8_t* pixel = frame.GetRow(y) + x * 4;
                    // Memory order is blue, green, red, so CColor(200, 100, 50) is stored as 50,
                    // 100, 200.
                    ASSERT_EQ(pixel[0], 50);
                    ASSERT_EQ(pixel[1], 100);
                    ASSERT_EQ(pixel[2], 200);
                }
            }
    }
    EXPECT_EQ(face->GetAscender(), ascent);
    CFontFace::Close(face);
}

TEST(FontFaceFrameTest, SpaceIsAnEmptyFrameAsWideAsItsAdvance) {
    CFontFace* face = CFontFace::Open(kSans, 20.0f);
    CFrame frame;
    ASSERT_TRUE(face->RenderGlyph(frame, ' ', CColor(255, 255, 255, 255)));
    CGlyphCoverage space;
    ASSERT_TRUE(face->RenderCoverage(' ', space));
    // A space has no coverage columns, yet its frame takes the advance width and the full line
    // height, all transparent.
    EXPECT_EQ(space.m_Width, 0);
    EXPECT_EQ(frame.GetWidth(), space.m_Advance);
    EXPECT_EQ(frame.GetHeight(), face->GetLineAscent() + face->GetLineDescent());
    for (int y = 0; y < frame.GetHeight(); ++y)
        for (int x = 0; x < frame.GetWidth(); ++x)
            ASSERT_EQ(AlphaAt(frame, x, y), 0);
    CFontFace::Close(face);
}

TEST(FontFaceFrameTest, BitmapWiderThanTheAdvanceWidensTheFrame) {
    // An italic 'f' reaches well past its advance.
    const char italic[] = "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Italic.ttf";
    CFontFace* face = CFontFace::Open(italic, 30.0f);
    CGlyphCoverage glyph;
    ASSERT_TRUE(face->RenderCoverage('f', glyph));
    // This makes sure the glyph really is wider than its advance before the frame width is checked
    // against the bitmap width.
    ASSERT_GT(glyph.m_Width, glyph.m_Advance);
    CFrame frame;
    ASSERT_TRUE(face->RenderGlyph(frame, 'f', CColor(255, 255, 255, 255)));
    EXPECT_EQ(frame.GetWidth(), glyph.m_Width);
    CFontFace::Close(face);
}

} // namespace
