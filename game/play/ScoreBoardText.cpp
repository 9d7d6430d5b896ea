// Score board formats and the level title.
#include "game/play/ScoreBoardText.h"

#include "game/play/PlayScreenTexts.h"

CJString FormatLevelClock(float seconds) {
    CJString text;
    text.FormatMinutesSeconds("%d:%02d:%02d", seconds);
    return text;
}

int GetBallSpeedPercent(float pixelsPerSecond) {
    return static_cast<int>(pixelsPerSecond / 408.0f * 100.0f);
}

int ScrollLevelTitlePosition(int position, int width) {
    ++position;
    if (position > width) {
        position -= width;
        if (position > width)
            position = 0;
    }
    return position;
}

namespace {

// The start of a name, cut after kMaxLevelTitleNameLength characters with "..." when it is longer.
CJString CutTitleName(const CJString& name) {
    if (name.GetLength() <= kMaxLevelTitleNameLength)
        return name;
    CJString cut = name.Left(kMaxLevelTitleNameLength);
    cut += "...";
    return cut;
}

} // namespace

CJString BuildLevelTitle(const CJString& planetName, int roundNumber, int roundCount, const CJString& roundName) {
    CJString number;
    CJString count;
    number.AppendInt(roundNumber);
    count.AppendInt(roundCount);
    const CJString name =
        CutTitleName(roundName.IsEmpty() ? static_cast<const CJString&>(g_RoundWithNoNameText) : roundName);
    return SubstituteTextKeys(g_LevelTitleText, {{"%d[Level]", number},
                                                 {"%d[Count]", count},
                                                 {"%s[LevelName]", name},
                                                 {"%s[PlanetName]", CutTitleName(planetName)}});
}
