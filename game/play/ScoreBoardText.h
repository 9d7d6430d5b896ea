// The score board's number formats and the level title's scroll, apart from the drawing so that they can be
// checked on their own.
#pragma once

#include "engine/object/JString.h"

// The level clock as minutes, seconds and hundredths ("%d:%02d:%02d"): 125.5 s reads 2:05:50.
CJString FormatLevelClock(float seconds);
// The ball speed in pixels a second as a percentage of 408, truncated: 407 reads 99.
int GetBallSpeedPercent(float pixelsPerSecond);
// One step of the title scroll: one pixel further, wrapping after one copy of the title.
int ScrollLevelTitlePosition(int position, int width);
// The most characters of a round's or planet's name the title shows: names come with levels and round sets from
// outside and may be of any length, while the title is drawn whole in every frame and scrolls a pixel a step. A
// longer name is cut there and ends in "...".
constexpr int kMaxLevelTitleNameLength = 200;
// The title of a round: the round's name (or "Round with no name"), its number and the round count, the
// planet's name, one literal pass; the text is then doubled by the caller.
CJString BuildLevelTitle(const CJString& planetName, int roundNumber, int roundCount, const CJString& roundName);
