// The start-up console's surface on the game window: text in a small sans-serif face drawn white on black into
// the screen frame, shown at once.
#pragma once

#include "engine/object/DebugTextConsole.h"

#include <memory>

class CScreenConsoleSurface : public CDebugTextConsoleSurface {
public:
    CScreenConsoleSurface();
    ~CScreenConsoleSurface() override;

    bool HasFont() override;
    int GetTextWidth(const char* text) override;
    int GetTextHeight() override;
    void FillBlack(int x, int y, int width, int height) override;
    void DrawText(int x, int y, const char* text) override;
    void Flush() override;

private:
    struct CGlyphs;
    std::unique_ptr<CGlyphs> m_Glyphs;
    bool m_Tried = false;
};

// Sizes the console to the screen, reads the "Enable Loading Messages" option and installs the surface.
void InstallScreenConsole();
