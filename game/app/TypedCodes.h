// The game's typed codes: the six key tokens and the 29 codes registered at start-up, each a small command that
// switches a debugging display or a test aid, or gives the current player progress for testing, and confirms
// itself in the centre display with the confirmation sound. Also the three switches the game object reads every
// frame: slow motion (in the step), the dirty-rectangle display and the performance table (in the draw).
#pragma once

#include "engine/object/JString.h"
#include "game/play/GameSwitches.h"

#include <cstdint>
#include <vector>

class CFont;
class CFrameInterface;
class CFunctionCommandRegistry;

// The six tokens, the first fifteen codes, then the matcher switched on, then the other fourteen.
void RegisterTypedCodes(CFunctionCommandRegistry& registry);
// The same into the process's registry, once per process (a game object made again registers nothing more).
void RegisterGameTypedCodes();

// Slow motion, early in the game's step: false when the step ends here; otherwise the step goes on with the
// (possibly changed) step length.
bool RunSlowMotion(float& step);
// With the dirty-rectangle display on, F3 fills the screen blue so that only what is redrawn covers it.
void ShowDirtyRectangleDisplay();
// The performance monitors' table at the right of the target, while performance monitoring is on.
void DrawPerformanceTable(CFrameInterface* target, CFont* font);
// Its lines: each monitor called in the measured frames, one line height further down from 30, until a line
// lies below 570. Empty while the whole frame has taken no time.
struct CPerformanceTableLine {
    int m_Y;          // the top of the line
    CJString m_Name;  // the monitor's name, then "*" when it is isolated and "=" when it is selected (else blanks)
    CJString m_Times; // its calls per measured frame and its two shares of the frame's time
};
std::vector<CPerformanceTableLine> MakePerformanceTableLines(int lineHeight);
// The distance between the table's lines in the font: a whole line of it, so that lines never overlap.
int GetPerformanceTableLineHeight(CFont* font);
// One line: the times in cells as wide as the font's "W" (so that they stand in columns) ending at x = 760, the
// name in the font's own widths before them.
void DrawPerformanceTableLine(CFrameInterface* target, CFont* font, const CPerformanceTableLine& line);

// "probetopstep": what brings the experience points up to 1100 (0 when they are there already).
int32_t GetExperienceToTopRank(uint32_t points);
