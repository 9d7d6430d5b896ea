// Collects what the start-up console prints, one line per printed text, while the capture lives.
#pragma once

#include "engine/object/DebugTextConsole.h"

#include <cstring>
#include <string>

// A console surface that measures each character as one unit wide and each line as one unit high,
// and keeps every drawn text.
class CConsoleCapture : public CDebugTextConsoleSurface {
public:
    CConsoleCapture() {
        CDebugTextConsole& console = GetDebugTextConsole();
        // The huge size keeps the console from wrapping or clearing itself while a capture lasts.
        console.SetSize(1 << 30, 1 << 30);
        console.SetMessagesEnabled(true);
        console.SetSurface(this);
    }
    // Detaches this surface before it is destroyed and turns messages off again.
    ~CConsoleCapture() override {
        GetDebugTextConsole().SetSurface(nullptr);
        GetDebugTextConsole().SetMessagesEnabled(false);
    }

    bool HasFont() override { return true; }
    int GetTextWidth(const char* text) override { return static_cast<int>(std::strlen(text)); }
    int GetTextHeight() override { return 1; }
    void FillBlack(int, int, int, int) override {}
    void DrawText(int, int, const char* text) override {
        m_Text += text;
        m_Text += '\n';
    }
    void Flush() override {}

    std::string m_Text;
};
