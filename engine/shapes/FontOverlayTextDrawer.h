// Draws the text of frame overlays with the fonts of the font list: the overlay code sits below the fonts and
// reaches them through this drawer, which the game installs at start-up.
#pragma once

#include "engine/frames/FrameOverlay.h"

class CFont;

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
