// The credits: the lines of a text file rolling up a framed area at 20 pixels a second, fading in at the bottom and
// out at the top, then starting again. Lines are centred names, "role~name" pairs in two columns, headings ("_"
// underlined in red, "+" in green) and pictures ("FRAME:" and an image of the frame list); "//" lines are comments.
// The options menu opens the window with "Credits.txt".
#pragma once

#include "engine/object/DynamicArray.h"
#include "engine/object/IntRect.h"
#include "engine/object/JString.h"
#include "engine/ui/MenuWindow.h"

#include <cstdint>

class CFont;
class CFrame;
class CFrameInterface;
class CJButton;

// One line of the roll: its text (or picture name), its picture when the frame list has one, and its height.
struct CCreditLine {
    CJString m_Text;
    CFrame* m_Image = nullptr;
    int m_Height = 0;
};

// The roll: the lines, the font they are drawn with (not owned), the time the first line entered at the bottom and
// the speed. It scrolls with the clock, not with game steps.
class CCreditRoll : public CList<CCreditLine> {
public:
    static constexpr float kPixelsPerSecond = 20.0f;
    // Pixels left between two lines.
    static constexpr int kLineGap = 2;

    // A file that cannot be opened, or holds no lines, gives an empty roll that draws nothing.
    CCreditRoll(const char* path, CFont* font);

    // Draws into the client rectangle of the target (its top-left is the roll's origin); starts the roll again
    // once every line has scrolled out at the top.
    void Draw(CFrameInterface* target, const CIntRect& client);

    // Pixels the roll has moved up at the time (milliseconds of the engine's clock).
    int GetScrolled(uint64_t now) const;
    // Opacity of a line from y to bottom in an area of the height: fading in over the bottom eighth, out over the
    // top eighth.
    static float GetLineOpacity(int y, int bottom, int height);
    double GetStartTime() const { return m_StartTime; }
    // Pixels per millisecond.
    float GetSpeed() const { return m_Speed; }
    CFont* GetFont() const { return m_Font; }

private:
    void AddFileLine(const CJString& text);
    void DrawLine(CFrameInterface* target, const CCreditLine& line, int centre, int y, float opacity);
    void Underline(CFrameInterface* target, const CJString& text, int centre, int y, bool red, float opacity);
    // The roll begins again with the first line at the bottom edge.
    void Restart(uint64_t now);

    CFont* m_Font;
    double m_StartTime = 0.0;
    float m_Speed;
};

// The framed area that shows the roll; sized to 320 x 200 units of its font.
class CJCreditsControl : public CJWindow {
public:
    CJCreditsControl(CJWindow* parent, bool framed, const char* path);
    ~CJCreditsControl() override;

    void Draw(CFrameInterface* frame) override;

    CCreditRoll* GetRoll() const { return m_Roll; }

private:
    CCreditRoll* m_Roll;
    bool m_Framed;
};

// The "Credits" menu window: the roll and a "Close" button below it.
class CCreditsWindow : public CMenuWindow {
public:
    CCreditsWindow(CJWindow* parent, const char* path);

    int OnChildNotify(CJWindow* child, int code) override;

    CJCreditsControl* GetCreditsControl() const { return m_Control; }
    CJButton* GetCloseButton() const { return m_Close; }

private:
    CJCreditsControl* m_Control = nullptr;
    CJButton* m_Close = nullptr;
};

// The credits file the options menu shows, looked up in the data folder.
inline constexpr const char* kCreditsFile = "Credits.txt";
