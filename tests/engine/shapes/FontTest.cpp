// Tests of TrueType fonts and the font list: glyphs made from the face in the font's colour, the cache, the
// settings that clear it, the font list over a data folder (also the bundled data), its failures and the
// browser items.
#include "engine/shapes/Font.h"

#include "engine/blit/BlitType.h"
#include "engine/files/FileListList.h"
#include "engine/files/FileNameArray.h"
#include "engine/frames/FrameImageIO.h"
#include "engine/frames/FrameList.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/Property.h"
#include "engine/shapes/FontList.h"
#include "tests/engine/shapes/FontTestHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

// A registered class that is not a font, for the font list's class check.
class CFontTestNotAFont : public CObject {
public:
    // The constructor and destructor set up and tear down the property members over the class's
    // own class info, so an object of it can be read from a file like any other registered class.
    CFontTestNotAFont() { ConstructPropertyMembers(SGetClassInfo()); }
    ~CFontTestNotAFont() override { DestroyPropertyMembers(SGetClassInfo()); }
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
};
// Registered under its own name, so a font file whose first line names it is read into an object,
// and the font list can then reject that object by class.
IMPLEMENT_CLASS_INFO(CFontTestNotAFont, nullptr, 1.0f, false, nullptr);

namespace {

// Each test starts from a data folder that holds DejaVu Sans as "!default.ttf" and DejaVu Sans
// Mono as "Mono.ttf", with the TrueType file list scanned over it.
class FontTest : public FontDataFolderTest {};

// No family is given, so the font falls back to "!default.ttf". The alpha of 40 in the colour
// checks that rendering forces the colour opaque.
TEST_F(FontTest, GlyphsAreTheFacesInTheGeneratedColour) {
    std::unique_ptr<CFont> font =
        LoadFont(FontFile("CFont", nullptr, "\tGenerated Color=10,20,30,40\r\n\tPoint Size=15\r\n"));
    EXPECT_EQ(font->m_FontFamily, GetFontFileList().Find("!default.ttf"));
    CFontGlyph* glyph = font->GetGlyph('g');
    ASSERT_NE(glyph->m_Frame, nullptr);
    // The colour's alpha is made opaque once a glyph is rendered.
    EXPECT_EQ(font->m_GeneratedColor.m_Alpha, 255);

    // The reference face is opened from the same file that the fixture copied in as
    // "!default.ttf", at the same size of 15, so its output must match the font's glyph byte for
    // byte.
    CFontFace* face = CFontFace::Open(DejaVuPath("DejaVuSans.ttf"), 15.0f);
    CFrame expected;
    ASSERT_TRUE(face->RenderGlyph(expected, 'g', CColor(10, 20, 30, 255)));
    ASSERT_EQ(glyph->m_Frame->GetWidth(), expected.GetWidth());
    ASSERT_EQ(glyph->m_Frame->GetHeight(), expected.GetHeight());
    // Each row is compared over width × 4 bytes, which holds only because the test environment
    // keeps every frame at 32 bits.
    for (int y = 0; y < expected.GetHeight(); ++y)
        ASSERT_EQ(0, memcmp(glyph->m_Frame->GetRow(y), expected.GetRow(y), size_t(expected.GetWidth()) * 4)) << y;
    EXPECT_EQ(glyph->m_Advance, expected.GetWidth());
    CIntRect bounds;
    expected.GetContentBounds(bounds);
    EXPECT_EQ(glyph->m_VisibleBottom, bounds.bottom);
    EXPECT_GT(glyph->m_VisibleBottom, face->GetLineAscent()); // the descender of the g

    // The line height is the face's ascender; TrueType glyphs have no offset, so it is also the pitch.
    EXPECT_EQ(font->GetLineHeight(), face->GetLineAscent());
    EXPECT_EQ(font->GetAscent(), font->GetLineHeight());
    CFontFace::Close(face);
}

// 12.7 points gives a scaled height of 13, so the height is rounded and not truncated.
TEST_F(FontTest, FractionalSizeAndSettingsThatClearTheCache) {
    std::unique_ptr<CFont> font = LoadFont(FontFile("CFont", "Resources/Fonts/Mono.ttf", "\tPoint Size=12.7\r\n"));
    EXPECT_EQ(font->GetHeightScaled(), 13);
    font->GetGlyph('A');
    ASSERT_NE(font->GetFace(), nullptr);
    FT_Face ftFace = font->GetFace()->GetFtFace();
    FT_Face reference = nullptr;
    FT_Library library = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    ASSERT_EQ(FT_New_Face(library, DejaVuPath("DejaVuSansMono.ttf"), 0, &reference), 0);
    // FreeType takes sizes in 26.6 fixed point: 12.7 × 64 = 812.8, and the font's scale matches
    // 812. The fractional size therefore reaches the face truncated to whole 64ths.
    FT_Set_Char_Size(reference, 812, 812, 72, 72);
    EXPECT_EQ(ftFace->size->metrics.y_scale, reference->size->metrics.y_scale);
    FT_Done_Face(reference);
    FT_Done_FreeType(library);

    // The blit type keeps the cache; size, family and case clear it and close the face.
    CClassInfo* info = CFont::SGetClassInfo();
    // Setting the blit type to "Normal" selects entry 1 of the blit type list, and the glyph
    // rendered above must survive the change.
    info->FindProperty("Blit Type")->ParseValue(font.get(), CJString("Normal"), nullptr);
    EXPECT_EQ(font->GetBlitType(), GetBlitTypeList().GetBlitType(1));
    EXPECT_NE(font->m_Glyphs['A'].m_Frame, nullptr);
    // Each property is written back with its own formatted value, so the cache is cleared on every
    // set, even when the value does not change.
    for (const char* name : {"Point Size", "Font Family", "Generate All Caps"}) {
        SCOPED_TRACE(name);
        // The cache and the line height are filled again before each property is set; otherwise
        // the second and third sets would only see what the first one had already cleared.
        font->GetGlyph('A');
        font->GetLineHeight();
        CJString value;
        info->FindProperty(name)->FormatValue(font.get(), value);
        info->FindProperty(name)->ParseValue(font.get(), value, nullptr);
        EXPECT_EQ(font->m_Glyphs['A'].m_Frame, nullptr);
        EXPECT_EQ(font->m_LineHeight, 0);
        EXPECT_EQ(font->GetFace(), nullptr);
    }
    // Clearing drops the frames but keeps the table at its 256 entries.
    EXPECT_EQ(font->GetGlyphCount(), 256u);
}

TEST_F(FontTest, AllCapsAndCacheGrowth) {
    std::unique_ptr<CFont> font = LoadFont(FontFile("CFont", nullptr, "\tGenerate All Caps=1\r\n"));
    // With all caps on, 'a' and é (0xE9) share the glyph objects of 'A' and É (0xC9), which are
    // their Latin-1 capitals.
    EXPECT_EQ(font->GetGlyph('a'), font->GetGlyph('A'));
    EXPECT_EQ(font->GetGlyph(0xE9u), font->GetGlyph(0xC9u));
    // Code 255 (ÿ) has no capital within Latin-1, so it keeps its own entry.
    EXPECT_EQ(font->GetGlyph(255u), &font->m_Glyphs[255]);
    CFrame* a = font->m_Glyphs['A'].m_Frame;
    ASSERT_NE(a, nullptr);
    // Code 300 grows the cache to exactly 301 entries and keeps what was made.
    EXPECT_NE(font->GetGlyph(300u)->m_Frame, nullptr);
    EXPECT_EQ(font->GetGlyphCount(), 301u);
    EXPECT_EQ(font->m_Glyphs['A'].m_Frame, a);
}

TEST_F(FontTest, PreloadOpensTheFaceAndTheEditorClosesIt) {
    std::unique_ptr<CFont> font = LoadFont(FontFile("CFont", nullptr));
    // Loading alone opens no face. NotifyProperties opens it and renders glyphs in advance, digits
    // included.
    EXPECT_EQ(font->GetFace(), nullptr);
    font->NotifyProperties();
    EXPECT_NE(font->GetFace(), nullptr);
    EXPECT_NE(font->m_Glyphs['1'].m_Frame, nullptr);
    // Adding the editors closes the face but leaves the rendered glyphs in the cache.
    font->AddCustomEditors(nullptr);
    EXPECT_EQ(font->GetFace(), nullptr);
    EXPECT_NE(font->m_Glyphs['1'].m_Frame, nullptr);
    // The next glyph opens the face again.
    font->GetGlyph('2');
    EXPECT_NE(font->GetFace(), nullptr);
}

TEST_F(FontTest, BitmapFontRendersCodesOutsideItsRangeFromTheFace) {
    std::unique_ptr<CFontBitmap> font = MakeTestFont();
    // The test font covers only codes 32–126, so code 200 comes from a face at 12 points. Its
    // advance is the larger of the face's advance and its bitmap width.
    CFontGlyph* glyph = font->GetGlyph(200u);
    ASSERT_NE(glyph->m_Frame, nullptr);
    CFontFace* face = CFontFace::Open(DejaVuPath("DejaVuSans.ttf"), 12.0f);
    CGlyphCoverage coverage;
    ASSERT_TRUE(face->RenderCoverage(200, coverage));
    EXPECT_EQ(glyph->m_Advance, std::max(coverage.m_Advance, coverage.m_Width));
    CFontFace::Close(face);
    // Its own glyphs stay those of the image.
    EXPECT_EQ(font->GetCharWidth('a'), 14);
}

TEST_F(FontTest, FamilyOutsideTheFileListIsReportedNotFollowed) {
    std::unique_ptr<CFont> font = LoadFont(FontFile("CFont", nullptr));
    // Five past the end of the file list, so the family cannot be resolved. The first glyph makes
    // the process exit with code 1.
    font->m_FontFamily = GetFontFileList().GetCount() + 5;
    EXPECT_EXIT(font->GetGlyph('A'), testing::ExitedWithCode(1), " is not a font file or could not be opened");
}

TEST_F(FontTest, GlyphsFollowTheDisplayDepth) {
    for (int depth : {16, 24, 32}) {
        SCOPED_TRACE(depth);
        SetGameBitDepth(depth);
        std::unique_ptr<CFont> font = LoadFont(FontFile("CFont", nullptr, "\tPoint Size=20\r\n"));
        CFontGlyph* glyph = font->GetGlyph('W');
        ASSERT_NE(glyph->m_Frame, nullptr);
        // Translucent edges keep a glyph at 32 bits where 24 bits would lose them.
        EXPECT_EQ(glyph->m_Frame->GetBitDepth(), depth == 24 ? 32 : depth);
        EXPECT_GT(glyph->m_Advance, 10);
        CFrame target;
        target.AllocateAndBuildRows(100, 40, depth);
        font->DrawText(&target, 2, 2, CJString("Wg"));
        int drawn = 0;
        for (int y = 0; y < target.GetHeight(); ++y)
            for (int x = 0; x < target.GetWidth(); ++x)
                drawn += target.GetPixelValue(x, y) != 0;
        // "Wg" at 20 points drawn into a 100 × 40 frame must set more than 40 pixels at every
        // depth.
        EXPECT_GT(drawn, 40);
    }
    // Puts back the 32 bits that the environment set, since the other tests assume it.
    SetGameBitDepth(32);
}

TEST_F(FontTest, MissingTrueTypeFileIsFatalAndNamesIt) {
    std::unique_ptr<CFont> font = LoadFont(FontFile("CFont", "Resources/Fonts/Mono.ttf"));
    // The file is removed after loading but before any glyph. The face opens only on the first
    // glyph, so the failure comes there and names the missing file.
    std::filesystem::remove(Disk("Resources/Fonts/Mono.ttf"));
    EXPECT_EXIT(font->GetGlyph('A'), testing::ExitedWithCode(1),
                "Resources/Fonts/Mono.ttf is not a font file or could not be opened");
}

class FontListTest : public FontDataFolderTest {
protected:
    void SetUp() override {
        FontDataFolderTest::SetUp();
        // Three font files and one plain text file are written before Declare, since Declare scans
        // the folder as it finds it.
        Put("Resources/Fonts/Big White.FONT.TXT", FontFile("CFont", nullptr, "\tPoint Size=28\r\n"));
        Put("Resources/Fonts/Small/Editor.FONT.TXT", FontFile("CFont", "Resources/Fonts/Mono.ttf"));
        Put("Resources/Fonts/-None.FONT.TXT", FontFile("CFont", nullptr));
        Put("Resources/Fonts/Readme.txt", "not a font");
        m_List.Declare("Fonts", "Resources|Fonts", 0);
    }
    CFontList m_List;
};

TEST_F(FontListTest, ItemsAreTheFontFilesNamedFromTheRoot) {
    // "Readme.txt" is not a font file, so it is not counted. The names are relative to
    // "Resources", with a leading '-' dropped and the subfolder kept, in sorted order.
    ASSERT_EQ(m_List.GetCount(), 3);
    EXPECT_STREQ(m_List.GetItemName(0), "Fonts/Big White");
    EXPECT_STREQ(m_List.GetItemName(1), "Fonts/None");
    EXPECT_STREQ(m_List.GetItemName(2), "Fonts/Small/Editor");
    // Find accepts the last name part alone and ignores case in a full name.
    EXPECT_EQ(m_List.Find("Editor"), 2);
    EXPECT_EQ(m_List.Find("fonts/big white"), 0);

    CFont* big = m_List.GetAt(0);
    ASSERT_NE(big, nullptr);
    EXPECT_FLOAT_EQ(big->GetPointSize(), 28.0f);
    EXPECT_NE(big->GetGlyph('A')->m_Frame, nullptr);
    // An index past the end is the first font.
    EXPECT_EQ(m_List.GetAt(5), big);
    EXPECT_EQ(m_List.GetAt(-1), big);
    CFont* editor = m_List.GetAt(2);
    EXPECT_EQ(editor->m_FontFamily, GetFontFileList().Find("Resources/Fonts/Mono.ttf"));
    // A null face is mapped to "" so the check holds without dereferencing it before the first
    // glyph.
    EXPECT_STREQ(editor->GetFace() == nullptr ? "" : editor->GetFace()->GetPath(), "");
    editor->GetGlyph('i');
    EXPECT_STREQ(editor->GetFace()->GetPath(), "Resources/Fonts/Mono.ttf");
}

TEST_F(FontListTest, FileOfAnotherClassFailsToLoad) {
    Put("Resources/Fonts/Odd.FONT.TXT", "CFontTestNotAFont\r\n{\r\n}\r\n");
    Put("Resources/Fonts/Bitmap.FONT.TXT", FontFile("CFontBitmap", nullptr, "\tLast ASCII=90\r\n"));
    // Declared again so that the two files written after SetUp are scanned in.
    m_List.Declare("Fonts", "Resources|Fonts", 0);
    // Not fatal, so a load failure returns null and leaves its text in GetLastError.
    m_List.SetFatalOnLoadError(false);
    const int odd = m_List.Find("Odd");
    ASSERT_GE(odd, 0);
    EXPECT_EQ(m_List.GetAt(odd), nullptr);
    EXPECT_STREQ(m_List.GetLastError().GetText(), "File contains invalid class type of CFontTestNotAFont");
    CFont* bitmap = m_List.GetAt(m_List.Find("Bitmap"));
    ASSERT_NE(bitmap, nullptr);
    EXPECT_TRUE(bitmap->IsKindOf(CFontBitmap::SGetClassInfo()));
    EXPECT_EQ(static_cast<CFontBitmap*>(bitmap)->m_LastCode, 90u);
    // The bitmap font's image takes the name of its file, "Bitmap".
    EXPECT_STREQ(static_cast<CFontBitmap*>(bitmap)->GetImageName().GetText(), "Bitmap");

    m_List.SetFatalOnLoadError(true);
    // Once failures are fatal, the same load exits the process with code 255.
    EXPECT_EXIT(m_List.GetAt(odd), testing::ExitedWithCode(255), "File contains invalid class type of");
}

TEST_F(FontListTest, BrowserItemsShowTheLetterA) {
    // Item 0 named like "none" shows nothing.
    Put("Resources/Fonts/-!None.FONT.TXT", FontFile("CFont", nullptr));
    m_List.Declare("Fonts", "Resources|Fonts", 0);
    ASSERT_STREQ(m_List.GetItemName(0), "Fonts/!None");
    std::unique_ptr<CFontBrowserItem> none(GetFontBrowserItemFactory()(&m_List, 0));
    EXPECT_EQ(none->GetFont(), nullptr);
    CIntRect rect{1, 2, 3, 4};
    // With no font, GetLetterBounds returns false and leaves the rectangle as it was: left is
    // still 1.
    EXPECT_FALSE(none->GetLetterBounds(rect));
    EXPECT_EQ(rect.left, 1);
    CRecordingFrame frame;
    none->Draw(&frame, 5, 5);
    EXPECT_TRUE(frame.m_Draws.empty());

    std::unique_ptr<CFontBrowserItem> big(GetFontBrowserItemFactory()(&m_List, m_List.Find("Big White")));
    ASSERT_NE(big->GetFont(), nullptr);
    ASSERT_TRUE(big->GetLetterBounds(rect));
    CFrame* a = big->GetFont()->m_Glyphs['A'].m_Frame;
    // The letter bounds are exactly the size of the 'A' glyph frame.
    EXPECT_EQ(rect.right, a->GetWidth());
    EXPECT_EQ(rect.bottom, a->GetHeight());
    big->Draw(&frame, 7, 9);
    ASSERT_EQ(frame.m_Draws.size(), 1u);
    EXPECT_EQ(frame.m_Draws[0].m_Source, a);
    EXPECT_EQ(frame.m_Draws[0].m_X, 7);
}

TEST_F(FontListTest, BitmapFontCutsTheFrameNamedAfterItsFile) {
    // The image: "Resources/Art/Tiny.TGA" in the frame list "Frames"; the font: "Resources/Fonts/Tiny.FONT.TXT".
    std::unique_ptr<CFrame> image(MakeTestFontImage('A', 'C', [](uint32_t code) { return int(code - 'A') + 4; }));
    std::filesystem::create_directories(Disk("Resources/Art"));
    CTGAFileIO writer;
    ASSERT_TRUE(writer.Write(image.get(), "Resources/Art/Tiny.TGA", 0));
    CFrameList frames;
    frames.Declare("Frames", "Resources|Art", 0);
    Put("Resources/Fonts/Tiny.FONT.TXT", FontFile("CFontBitmap", nullptr, "\tFirst ASCII=65\r\n\tLast ASCII=67\r\n"));
    m_List.Declare("Fonts", "Resources|Fonts", 0);

    CFont* font = m_List.GetAt(m_List.Find("Tiny"));
    ASSERT_NE(font, nullptr);
    ASSERT_TRUE(font->IsKindOf(CFontBitmap::SGetClassInfo()));
    for (uint32_t code = 'A'; code <= 'C'; ++code)
        EXPECT_EQ(font->GetCharWidth(code), int(code - 'A') + 4) << code;
    // Top line at row 2 and baseline at row 10 of the image, whatever the loader cropped.
    EXPECT_EQ(font->GetAscent(), 8);
    CRecordingFrame frame;
    font->DrawText(&frame, 0, 20, CJString("CAB"));
    ASSERT_EQ(frame.m_Draws.size(), 3u);
    CColor colour;
    // C is 6 wide and drawn first, so it covers x 0..5 and the 10 glyph rows (2..11) land on y
    // 20..29. Rows 19 and 30 are clear. A starts at 0 + 6 and B at 6 + 4 = 10.
    frame.GetPixelColor(0, 20, colour);
    EXPECT_EQ(colour.m_Red, 'C');
    frame.GetPixelColor(5, 29, colour);
    EXPECT_EQ(colour.m_Red, 'C');
    frame.GetPixelColor(5, 19, colour);
    EXPECT_EQ(colour.m_Alpha, 0);
    frame.GetPixelColor(5, 30, colour);
    EXPECT_EQ(colour.m_Alpha, 0);
    frame.GetPixelColor(6, 20, colour);
    EXPECT_EQ(colour.m_Red, 'A');
    frame.GetPixelColor(10, 20, colour);
    EXPECT_EQ(colour.m_Red, 'B');
}

TEST_F(FontListTest, BitmapFontWithoutItsImageIsFatal) {
    CFrameList frames;
    frames.Declare("Frames", "Resources|Art", 0);
    // No "Lost" image exists in the frame list. The object still loads, and its first glyph exits
    // with code 255, naming the font.
    Put("Resources/Fonts/Lost.FONT.TXT", FontFile("CFontBitmap", nullptr));
    m_List.Declare("Fonts", "Resources|Fonts", 0);
    CFont* font = m_List.GetAt(m_List.Find("Lost"));
    ASSERT_NE(font, nullptr);
    EXPECT_EXIT(font->GetGlyph('A'), testing::ExitedWithCode(255), "Lost");
}

TEST_F(FontListTest, DebugBoxUnderTheMouseShowsTheCharacterCode) {
    // The label is drawn with the global font list's "Editor" font.
    GetFontList().Declare("Fonts", "Resources|Fonts", 0);
    std::unique_ptr<CFontBitmap> font = MakeTestFont();
    // The mouse at (24, 30) falls on the A, which spans x 20..29 in the test font.
    SetFontMouseFunction([](int& x, int& y) {
        x = 24;
        y = 30;
        return true;
    });
    CRecordingFrame frame(100, 60);
    CFont::ToggleDebugBoxes();
    font->DrawText(&frame, 20, 30, CJString("AB"));
    // Toggled and cleared straight after drawing, so later drawing shows no boxes.
    CFont::ToggleDebugBoxes();
    SetFontMouseFunction(nullptr);
    // The A, its code (65) in the editor font centred over it, then the B.
    CFont* editor = GetFontList().GetAt(GetFontList().Find("Editor"));
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(frame.m_Draws.size(), 4u);
    EXPECT_EQ(frame.m_Draws[1].m_Source, editor->m_Glyphs['6'].m_Frame);
    EXPECT_EQ(frame.m_Draws[2].m_Source, editor->m_Glyphs['5'].m_Frame);
    // The label "65" is centred on the A's middle: 20 + 10 / 2 = 25. The B is then drawn at 20 +
    // 10 = 30.
    EXPECT_EQ(frame.m_Draws[1].m_X, 25 - (editor->GetCharWidth('6') + editor->GetCharWidth('5')) / 2);
    EXPECT_EQ(frame.m_Draws[1].m_Y, 28);
    EXPECT_EQ(frame.m_Draws[3].m_X, 30);
    // The dark box behind the label: from (centre - 15, top - 4) to (centre + 15, top + 12).
    for (const auto& [x, inside] :
         {std::pair{9, false}, std::pair{10, true}, std::pair{39, true}, std::pair{40, false}}) {
        CColor colour;
        frame.GetPixelColor(x, 25, colour);
        EXPECT_EQ(colour.m_Alpha != 0, inside) << x;
    }
    // Declared once more before the fixture's folder is torn down, so the global list is scanned
    // afresh.
    GetFontList().Declare("Fonts", "Resources|Fonts", 0);
}

TEST(BundledFontsTest, EveryFontOfTheDataFolderLoadsAndDraws) {
    // Points the data folder at the bundled data and scans its TrueType files. The last two lines
    // put back "." and an empty file list.
    SetDataFolder(CAROMBLE_SOURCE_DIR "/data");
    ResetFontFileList();
    ScanFontFiles();
    CFontList list;
    list.Declare("Fonts", "Resources|Fonts", 0);
    ASSERT_GE(list.GetCount(), 10);
    for (const char* name :
         {"Editor", "Plain White 12", "Small Blue", "Small Gold", "Med Gold", "Big White", "Zuzezivado",
          "OCR Monospaced Numbers", "Catalog Rated", "Catalog Prerelease", "Character Dialog"}) {
        SCOPED_TRACE(name);
        const int index = list.Find(name);
        ASSERT_GE(index, 0);
        CFont* font = list.GetAt(index);
        ASSERT_NE(font, nullptr);
        EXPECT_NE(font->GetGlyph('A')->m_Frame, nullptr);
        EXPECT_GT(font->GetLineHeight(), 0);
        // Each font's family index must resolve to a named file in the font file list.
        EXPECT_STRNE(GetFontFileList().GetItemText(font->m_FontFamily).GetText(), "") << "family resolved";
    }
    const int mono = list.Find("OCR Monospaced Numbers");
    // The numbers font must give '1' and '8' the same width.
    EXPECT_EQ(list.GetAt(mono)->GetCharWidth('1'), list.GetAt(mono)->GetCharWidth('8'));
    ResetFontFileList();
    SetDataFolder(".");
}

} // namespace
