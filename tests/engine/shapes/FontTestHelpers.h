// What the font tests share: a proportional bitmap font built in memory with exactly known glyph widths, a frame
// that records where glyphs were drawn, and a data folder holding a DejaVu face as the default TrueType file.
#pragma once

#include "engine/blit/ColorTables.h"
#include "engine/frames/Frame.h"
#include "engine/files/File.h"
#include "engine/object/ClassInfo.h"
#include "engine/shapes/Font.h"
#include "engine/shapes/FontBitmap.h"
#include "engine/shapes/FontFace.h"
#include "tests/engine/files/DataFolderFixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

inline const char* DejaVuPath(const char* name) {
    static std::string path;
    path = std::string("/usr/share/fonts/truetype/dejavu/") + name;
    return path.c_str();
}

inline std::string ReadWholeFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The widths of the test font: space 4, lower case 14, upper case 10, digits 8, ':' 3, '#' 7, others 6.
inline int TestGlyphWidth(uint32_t code) {
    if (code == ' ')
        return 4;
    if (code >= 'a' && code <= 'z')
        return 14;
    if (code >= 'A' && code <= 'Z')
        return 10;
    if (code >= '0' && code <= '9')
        return 8;
    if (code == ':')
        return 3;
    if (code == '#')
        return 7;
    return 6;
}

// A proportional bitmap font image for the codes first..last: column 0 marks the top row and the baseline,
// the bottom row marks the end of each glyph; glyph pixels are opaque, red = the code's low byte.
inline CFrame* MakeTestFontImage(uint32_t first, uint32_t last, const std::function<int(uint32_t)>& widthOf,
                                 int rows = 12, int top = 2, int baseline = 10) {
    int total = 0;
    for (uint32_t code = first; code <= last; ++code)
        total += widthOf(code);
    auto* image = new CFrame;
    const int width = 1 + total + 2;
    image->AllocateAndBuildRows(width, rows + 1, 32);
    const CColor marker(0, 255, 0, 255);
    image->SetPixel(0, top, marker);
    image->SetPixel(0, baseline, marker);
    int x = 1;
    for (uint32_t code = first; code <= last; ++code) {
        const int w = widthOf(code);
        for (int column = x; column < x + w; ++column)
            for (int row = top; row < rows; ++row)
                image->SetPixel(column, row, CColor(static_cast<uint8_t>(code), 0, 0, 255));
        x += w;
        image->SetPixel(x, rows, marker);
    }
    return image;
}

// A bitmap font over the test image, its glyphs already built (no frame list involved).
inline std::unique_ptr<CFontBitmap> MakeTestFont(uint32_t first = 32, uint32_t last = 126,
                                                 const std::function<int(uint32_t)>& widthOf = TestGlyphWidth) {
    auto font = std::make_unique<CFontBitmap>();
    font->m_FirstCode = first;
    font->m_LastCode = last;
    std::unique_ptr<CFrame> image(MakeTestFontImage(first, last, widthOf));
    font->BuildGlyphs(image.get());
    return font;
}

// A 32-bit frame that records every glyph drawn into it: the source frame and the hot-spot position.
class CRecordingFrame : public CFrame {
public:
    struct CDraw {
        CFrameInterface* m_Source;
        int m_X;
        int m_Y;
    };

    CRecordingFrame(int width = 640, int height = 480) { AllocateAndBuildRows(width, height, 32); }

    bool Blit(CFrameInterface* source, const CIntRect& sourceRect, const CIntRect& destRect,
              CBlitType* blitType) override {
        m_Draws.push_back({source, destRect.left - sourceRect.left, destRect.top - sourceRect.top});
        return CFrame::Blit(source, sourceRect, destRect, blitType);
    }

    std::vector<CDraw> m_Draws;
};

// Frames in these tests keep 32 bits, and the colour tables are ready for every blit.
class FontTestEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        InitColorTables();
        SetGameBitDepth(32);
    }
};

// A data folder with DejaVu Sans as "Resources/Fonts/!default.ttf" and the TrueType file list scanned over it.
class FontDataFolderTest : public DataFolderTest {
protected:
    void SetUp() override {
        DataFolderTest::SetUp();
        Put("Resources/Fonts/!default.ttf", ReadWholeFile(DejaVuPath("DejaVuSans.ttf")));
        Put("Resources/Fonts/Mono.ttf", ReadWholeFile(DejaVuPath("DejaVuSansMono.ttf")));
        ResetFontFileList();
        ScanFontFiles();
    }
    void TearDown() override {
        ResetFontFileList();
        DataFolderTest::TearDown();
    }
};

// The text of a font object file of the class, with the family when given and further property lines.
inline std::string FontFile(const char* className, const char* family, const char* extra = "") {
    std::string text = std::string(className) + "\r\n{\r\n";
    if (family != nullptr)
        text += std::string("\tFont Family=") + family + "\r\n";
    text += std::string(extra) + "}\r\n";
    return text;
}

// A TrueType font loaded from text as the font list would.
inline std::unique_ptr<CFont> LoadFont(const std::string& text) {
    CJString error;
    auto* memory = new CMemFileBuf();
    memory->Write(text.data(), text.size());
    memory->Seek(0);
    const CJString path = MakeMemoryFileName(memory, "Test.FONT.TXT");
    CObject* object = CreateObjectFromFile(path.GetText(), 0, false, nullptr, true, true, &error);
    DeleteMemoryFileBuf(path.GetText());
    EXPECT_NE(object, nullptr) << error.GetText();
    return std::unique_ptr<CFont>(static_cast<CFont*>(object));
}
