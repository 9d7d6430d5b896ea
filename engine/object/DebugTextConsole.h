// The text console of start-up: loading messages written line by line straight onto the window while lists,
// archives and caches load, before the game draws anything. The console keeps the layout (cursor, wrapping,
// clearing when full); the window installs the surface that measures, draws and shows the text.
#pragma once

class CJString;

// What the console draws on; the game window provides it once it exists.
class CDebugTextConsoleSurface {
public:
    virtual ~CDebugTextConsoleSurface() = default;
    // False while no font could be made: the console then prints nothing.
    virtual bool HasFont() = 0;
    virtual int GetTextWidth(const char* text) = 0;
    virtual int GetTextHeight() = 0;
    virtual void FillBlack(int x, int y, int width, int height) = 0;
    virtual void DrawText(int x, int y, const char* text) = 0;
    // Shows what was drawn.
    virtual void Flush() = 0;
};

class CDebugTextConsole {
public:
    static constexpr const char* kFullBanner = "*** Press Alt-F4 to exit ***";

    // Sizes the console to the screen and enables it.
    void SetSize(int width, int height);
    void SetSurface(CDebugTextConsoleSurface* surface) { m_Surface = surface; }
    // The "Enable Loading Messages" debug option; off by default.
    void SetMessagesEnabled(bool enabled) { m_MessagesEnabled = enabled; }
    void SetIndent(int indent) { m_Indent = indent; }

    // Writes the text at the cursor (after moving it right by step), wrapping to the next line when it does
    // not fit and starting over, under the exit banner, when the console is full.
    void Print(const char* text, bool endLine, int step = 0);
    void Print(const CJString& text, bool endLine, int step = 0);

    bool IsEnabled() const { return m_Enabled; }
    int GetX() const { return m_X; }
    int GetY() const { return m_Y; }

private:
    CDebugTextConsoleSurface* m_Surface = nullptr;
    bool m_Enabled = false;
    bool m_MessagesEnabled = false;
    int m_Width = 0;
    int m_Height = 0;
    int m_X = 1;
    int m_Y = 1;
    int m_Indent = 0;
};

CDebugTextConsole& GetDebugTextConsole();
