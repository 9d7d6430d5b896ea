// CFontBitmap, a font whose glyphs are cut from one prepared image (a frame of the frame list named after the
// font's object file): a row of glyphs for a range of character codes, in equal cells or separated by marker
// pixels. Everything else is CFont's; codes outside the range are rendered from the TrueType face as usual.
#pragma once

#include "engine/shapes/Font.h"

#include <cstdint>
#include <functional>
#include <vector>

class CFrameInterface;

// Where the glyphs of a bitmap font image lie: the rows they span and one column range per code of the range.
struct CBitmapFontLayout {
    struct CCell {
        int m_Left = 0;
        int m_Right = 0;     // exclusive
        bool m_Blank = true; // past the image: an empty frame of cell width
    };

    int m_Top = 0;         // the row of the glyphs' top line (r1); glyph frames are offset by -m_Top
    int m_LineHeight = 0;  // the baseline row
    int m_GlyphHeight = 0; // H, or H - 1 when the bottom row holds markers
    int m_CellWidth = 0;   // W / number of codes
    std::vector<CCell> m_Cells;
};

// Lays the codes first..last out over an image of width x height. isMarker(x, y) answers whether the pixel is a
// marker (alpha not 0). False, with nothing laid out, when the range is empty (last before first) or the image is.
bool LayoutBitmapFont(int width, int height, uint32_t firstCode, uint32_t lastCode, bool fixedWidth,
                      const std::function<bool(int x, int y)>& isMarker, CBitmapFontLayout& layout);

class CFontBitmap : public CFont {
public:
    CFontBitmap();
    ~CFontBitmap() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    // Builds every glyph of the range on the first call, then answers as CFont does.
    CFontGlyph* GetGlyph(uint32_t code) override;
    using CFont::GetGlyph;
    // A bitmap font keeps its glyphs and line height whatever changes.
    void ClearGlyphs() override {}

    // Cuts the glyphs of the range from the image into the glyph cache.
    void BuildGlyphs(CFrameInterface* image);
    // The name of the image in the frame list: the object file's name without ".FONT.TXT"; empty when the
    // font has no file.
    CJString GetImageName() const;

    uint32_t m_FirstCode = 32;
    uint32_t m_LastCode = 125;
    bool m_FixedWidth = false;
    bool m_GlyphsBuilt = false;
};
