// The centre message display: a small themed box in the score-board area that shows up to 13 centred lines in
// three font styles, or a picture with text under it, for a while with a half-second fade-out and an optional
// blink. Long texts wrap to the box width and the oldest line scrolls out when the box is full. The game object
// owns the one display; play, bricks, power-ups and menus write to it through GetZuzEZivado.
#pragma once

#include "engine/object/IntPoint.h"
#include "engine/object/JString.h"

#include <cstdint>
#include <vector>

class CFont;
class CFrame;
class CFrameInterface;

class CZuzEZivadoDisplay {
public:
    static constexpr int kMaxLines = 13;

    // The three style fonts (0, 1 and 2); any may be null, and a line in a missing font is not added.
    CZuzEZivadoDisplay(CFont* style0, CFont* style1, CFont* style2);
    ~CZuzEZivadoDisplay();
    CZuzEZivadoDisplay(const CZuzEZivadoDisplay&) = delete;
    CZuzEZivadoDisplay& operator=(const CZuzEZivadoDisplay&) = delete;

    // Replaces the content by the text; 0 seconds shows it untimed (no box behind it) until cleared or replaced.
    void ShowText(const CJString& text, int style, float seconds, bool blink = false);
    // A text and its style, for the lines that follow a text added in the room left.
    struct CText {
        CJString m_Text;
        int m_Style;
    };
    // Adds the text under what is shown, word-wrapped to the box width; the display time stays.
    void AddText(const CJString& text, int style);
    // Adds the text as AddText does, but no more of it than the box has room for under the lines shown while
    // keeping room for the texts that follow (at least one line), then adds those as AddText does: nothing
    // scrolls out for the text, and a text cut short ends in "...". For the names that levels from outside bring,
    // which may be of any length; it looks at no more of the text than the lines it gets can show.
    void AddTextInRoom(const CJString& text, int style, const std::vector<CText>& following = {});
    // Replaces the content by a picture (not owned); texts added afterwards go under it.
    void ShowFrame(CFrame* frame, float seconds, bool blink = false);
    void ExtendDisplayTime(float seconds);
    // Empties the content; the display time runs on, so a timed box stays, empty, until it ends.
    void Clear();
    void Update(float dt);
    void Draw(CFrameInterface* target);

    // The box: the layout's position and size (the score board's message area unless changed).
    void SetBox(CIntPoint position, CIntPoint size) {
        m_Position = position;
        m_Size = size;
    }
    // The skin theme of the window behind timed content (-1: none, a plain dark box instead).
    void SetSkinTheme(int32_t theme) { m_SkinTheme = theme; }
    int32_t GetSkinTheme() const { return m_SkinTheme; }
    CIntPoint GetBoxPosition() const { return m_Position; }
    CIntPoint GetBoxSize() const { return m_Size; }

    int GetLineCount() const { return static_cast<int>(m_LineCount); }
    const CJString& GetLine(int index) const { return m_Lines[index]; }
    CFont* GetLineFont(int index) const { return m_LineFonts[index]; }
    uint32_t GetTextHeight() const { return m_TextHeight; }
    float GetDisplayTime() const { return m_DisplayTime; }
    CFrame* GetShownFrame() const { return m_Frame; }
    bool IsBlinking() const { return m_Blink; }
    float GetBlinkPhase() const { return m_BlinkPhase; }
    CFont* GetStyleFont(int style) const;
    // The fade-out opacity: 2 x the display time during its last half second, else 1.
    float GetFadeAlpha() const;
    // The opacity Draw gives the box, the picture and the first line; advances the blink phase by one frame.
    float AdvanceBlinkAlpha();

private:
    // Walks the lines AddText makes of the text in the font: each as its start and count in the trimmed text.
    template <class Visit> void ForEachLine(const CJString& trimmed, CFont* font, Visit visit) const;
    // How many lines AddText would add for the text in the style.
    int CountLines(const CJString& text, int style) const;
    // The count characters of the text from start (which lie inside it), as one line.
    void AddLine(const CJString& text, int start, int count, CFont* font);
    void ClearContent();

    CFrame* m_Frame = nullptr;
    CJString m_Lines[kMaxLines];
    CFont* m_LineFonts[kMaxLines] = {};
    uint32_t m_LineCount = 0;
    CFont* m_StyleFonts[3] = {};
    float m_DisplayTime = 0.0f;
    uint32_t m_TextHeight = 0;
    bool m_Blink = false;
    float m_BlinkPhase = 0.0f;
    CIntPoint m_Position{648, 418};
    CIntPoint m_Size{143, 166};
    int32_t m_SkinTheme = -1;
};

// The game object's display, or null before the game object made it.
CZuzEZivadoDisplay* GetZuzEZivado();
// The game object installs its display here (null when it goes away).
void SetZuzEZivado(CZuzEZivadoDisplay* display);
