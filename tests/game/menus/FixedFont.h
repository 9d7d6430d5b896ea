// A font for the menu and score-board tests: every printable character is the same known width and the line
// height is fixed, so that wrapping and layout can be worked out by hand. Glyphs carry no image.
#pragma once

#include "engine/shapes/Font.h"

class CFixedFont : public CFont {
public:
    CFixedFont(int advance, int lineHeight) {
        m_Glyph.m_Advance = advance;
        m_LineHeight = lineHeight;
    }
    CFontGlyph* GetGlyph(uint32_t) override {
        ++m_Lookups;
        return &m_Glyph;
    }

    // How many times a glyph was looked up: each look-up is one character measured or drawn.
    long m_Lookups = 0;

private:
    CFontGlyph m_Glyph;
};
