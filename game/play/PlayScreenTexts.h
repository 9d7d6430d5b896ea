// The fixed texts of the play screen (round start, level end, bonuses, game over, cheating, points, the replay
// question) and a few texts of the quest selection, the experience display and the catalog. Each localised
// text is made at program start from its English text and may be replaced by a translation. Also the literal
// replacement of the "%d[Key]" and "%s[Key]" markers that these texts carry.
#pragma once

#include "engine/files/Localization.h"
#include "engine/object/JString.h"

#include <initializer_list>

extern CLocalizedString g_BeginText;
// Over the name of the effect a round is laid with, while the brick-layer names are shown.
extern CLocalizedString g_BrickLayerEffectText;
extern CLocalizedString g_LevelLineText; // "Level %d[Level] of %d[Count]"
extern CLocalizedString g_LevelCompleteText;
extern CLocalizedString g_NoShipBonusText;
extern CLocalizedString g_BonusPointsText;
extern CLocalizedString g_MediumDifficultyBonusText;
extern CLocalizedString g_HardDifficultyBonusText;
extern CLocalizedString g_InsaneDifficultyBonusText;
extern CLocalizedString g_GameOverText;
extern CLocalizedString g_OutOfBoundsPenaltyText;
extern CLocalizedString g_YouAreCheatingText;
extern CLocalizedString g_PointsText; // joined after the number with "%s %s"
extern CLocalizedString g_NeedMoreRingsText;
extern CLocalizedString g_NowPlayDeltaText;
extern CLocalizedString g_ReplayBoxTitleText;
extern CLocalizedString g_ReplayBoxText;
extern CLocalizedString g_ReplayButtonText;
extern CLocalizedString g_MoreOptionsButtonText;
extern CLocalizedString g_QuestLockedTitleText;
extern CLocalizedString g_QuestLockedText;
extern CLocalizedString g_FinishedText;
extern CLocalizedString g_RoundWithNoNameText;
extern CLocalizedString g_LevelTitleText; // "%s[PlanetName] Level %d[Level] of %d[Count]: %s[LevelName] - "
// Put in place of each ";" of a catalog level-set name.
extern const CJString g_CatalogNameSeparator;
extern const CJString g_EmptyText;

// One marker and what replaces it.
struct CTextKey {
    const char* m_Key;
    CJString m_Value;
};

// Replaces every marker of the keys in one pass from left to right. Replacement texts are copied as they are:
// a name that itself holds a marker or a "%" is never substituted again nor used as a format.
CJString SubstituteTextKeys(const CJString& text, std::initializer_list<CTextKey> keys);

// "Level 3 of 12" from the level line.
CJString FormatLevelLine(int roundNumber, int roundCount);

// Every "(TM)" becomes the trade mark sign; the hook that the localisation table runs on each translated text.
void ApplyTrademarkSign(CJString& text);
