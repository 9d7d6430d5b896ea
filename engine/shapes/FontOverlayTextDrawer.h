// Draws the text of frame overlays with the fonts of the font list: the overlay code sits below the fonts and
// reaches them through this drawer, which the game installs at start-up.
#pragma once

#include "engine/frames/FrameOverlay.h"

class CFont;
class CFrameOverlayOptions;

class CFontOverlayTextDrawer : public CFrameOverlayTextDrawer {
public:
    int GetAscent(int32_t font) override;
    int GetLineHeight(int32_t font) override;
    int MeasureWrapped(int32_t font, const CJString& text, int width, int lineGap) override;
    int GetTextWidth(int32_t font, const CJString& text) override;
    void DrawWrapped(CFrameInterface* target, int32_t font, int x, int y, const CJString& text, int width, int lineGap,
                     int32_t justification) override;

private:
    // Null for an index outside the font list or a font that did not load.
    static CFont* Find(int32_t font);
};

// Installs one drawer over the font list as the overlays' text drawer, and the font list as the one their font
// properties name.
void InstallFontOverlayTextDrawer();

// A value from outside (a level's name, which may be of any length) for a field of a page's text overlay: lead
// (the field's own start, kept whole), then what fits of the value on the overlay's first line after the text
// before the field (filled in with the substitutions given), cut short with "..." when it goes on, so that it never
// runs onto the page's lines below. A page without that overlay gets it on one line of fallbackWidth in the page's
// text font; without a font, nothing can draw it. It looks at no more of the value than that line shows.
CJString FitValueToOverlayLine(const CFrameOverlayOptions* page, const char* overlayId, const char* key,
                               const CJString& value, const CTextSubstitutionList& before, int fallbackWidth,
                               const CJString& lead = CJString());
