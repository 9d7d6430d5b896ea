// Score board formats and the level title.
#include "game/play/ScoreBoardText.h"

#include "engine/object/TextWalk.h"
#include "game/play/PlayScreenTexts.h"

CJString FormatLevelClock(float seconds) {
    CJString text;
    text.FormatMinutesSeconds("%d:%02d:%02d", seconds);
    return text;
}

// A speed of 408 px/s reads as 100%, and the result is truncated: 204 gives 50.
int GetBallSpeedPercent(float pixelsPerSecond) {
    return static_cast<int>(pixelsPerSecond / 408.0f * 100.0f);
}

// Advances one step and wraps by the width once past it. Example: width 100 turns 100 into 1,
// while a position of 250 becomes 151, which is still past the width, so it resets to 0.
int ScrollLevelTitlePosition(int position, int width) {
    ++position;
    if (position > width) {
        position -= width;
        if (position > width)
            position = 0;
    }
    return position;
}

// An empty round name uses the no-name text. Both names are cut to kMaxLevelTitleNameLength before
// the four keys are substituted into the title template.
CJString BuildLevelTitle(const CJString& planetName, int roundNumber, int roundCount, const CJString& roundName) {
    CJString number;
    CJString count;
    number.AppendInt(roundNumber);
    count.AppendInt(roundCount);
    const CJString name =
        TextStartUpTo(roundName.IsEmpty() ? static_cast<const CJString&>(g_RoundWithNoNameText) : roundName,
                      kMaxLevelTitleNameLength);
    return SubstituteTextKeys(g_LevelTitleText,
                              {{"%d[Level]", number},
                               {"%d[Count]", count},
                               {"%s[LevelName]", name},
                               {"%s[PlanetName]", TextStartUpTo(planetName, kMaxLevelTitleNameLength)}});
}
