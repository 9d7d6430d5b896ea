// The start-up text console's layout over the surface the window installs.
#include "engine/object/DebugTextConsole.h"

#include "engine/object/JString.h"

// The cursor is left where it is; only the size changes and printing is switched on.
void CDebugTextConsole::SetSize(int width, int height) {
    m_Width = width;
    m_Height = height;
    m_Enabled = true;
}

void CDebugTextConsole::Print(const CJString& text, bool endLine, int step) {
    Print(text.GetText(), endLine, step);
}

void CDebugTextConsole::Print(const char* text, bool endLine, int step) {
    // In any of these cases nothing is drawn and the cursor stays put.
    if (!m_Enabled || !m_MessagesEnabled || !m_Surface || !m_Surface->HasFont() || !text)
        return;
    const int width = m_Surface->GetTextWidth(text);
    const int height = m_Surface->GetTextHeight();
    // The wrap test ignores step, which is added only after both checks.
    if (m_X + m_Indent + width > m_Width) {
        m_Y += height;
        m_X = 1;
    }
    // When the next line would pass the bottom, the screen is cleared and the exit banner fills
    // the first line.
    if (m_Y + height > m_Height) {
        m_Surface->FillBlack(0, 0, m_Width, m_Height);
        m_X = 1;
        m_Y = 1;
        m_Surface->FillBlack(m_X, m_Y, m_Surface->GetTextWidth(kFullBanner), height);
        m_Surface->DrawText(m_X, m_Y, kFullBanner);
        m_Y += height;
    }
    m_X += step;
    // The text's background is blacked first so that it covers whatever was drawn there before.
    m_Surface->FillBlack(m_X + m_Indent, m_Y, width, height);
    m_Surface->DrawText(m_X + m_Indent, m_Y, text);
    m_X += width;
    if (endLine) {
        m_Y += height;
        m_X = 1;
    }
    m_Surface->Flush();
}

CDebugTextConsole& GetDebugTextConsole() {
    static CDebugTextConsole console;
    return console;
}
