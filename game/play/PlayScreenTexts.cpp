// The texts are made in the order the localisation table lists them.
#include "game/play/PlayScreenTexts.h"

// Each text is built from its English text during static initialisation, in the order listed here.
CLocalizedString g_BeginText("Begin");
CLocalizedString g_BrickLayerEffectText("Brick Layer Effect");
CLocalizedString g_LevelLineText("Level %d[Level] of %d[Count]");
CLocalizedString g_LevelCompleteText("Level Complete");
CLocalizedString g_NoShipBonusText("No Ship Bonus");
CLocalizedString g_BonusPointsText("Bonus Points");
CLocalizedString g_MediumDifficultyBonusText("10% Medium Difficulty Bonus");
CLocalizedString g_HardDifficultyBonusText("20% Hard Difficulty Bonus");
CLocalizedString g_InsaneDifficultyBonusText("30% Insane Difficulty Bonus");
CLocalizedString g_GameOverText("Game Over");
CLocalizedString g_OutOfBoundsPenaltyText("Out of bounds penalty");
CLocalizedString g_YouAreCheatingText("You are cheating");
CLocalizedString g_PointsText("Points", "means score");
CLocalizedString g_NeedMoreRingsText(" However, a true Caromble master leaves no ring uncollected. Only when you have "
                                     "collected them all will you claim the title of RING MASTER!");
CLocalizedString g_NowPlayDeltaText("Now play the unlocked Delta Quadrant or the Other Galactic Adventures section!");
CLocalizedString g_ReplayBoxTitleText("Game Over");
CLocalizedString
    g_ReplayBoxText("You have lost all of your ion spheres.\n\nDo you want to replay the same level again?");
CLocalizedString g_ReplayButtonText("Replay");
CLocalizedString g_MoreOptionsButtonText("More Options");
CLocalizedString g_QuestLockedTitleText("Quest Locked");
CLocalizedString g_QuestLockedText(
    "You need to complete the Caromble Zenthari Quest before you can play Episode 2: The Delta Quadrant.");
CLocalizedString g_FinishedText("Finished");
CLocalizedString g_RoundWithNoNameText("Round with no name");
// The markers are replaced as literal text by SubstituteTextKeys, so the "%s" and "%d" in them are
// never read as printf formats.
CLocalizedString g_LevelTitleText("%s[PlanetName] Level %d[Level] of %d[Count]: %s[LevelName] - ");
const CJString g_CatalogNameSeparator(",");
const CJString g_EmptyText;

// One left-to-right scan: at each "%" the keys are tried in the given order and the first whole
// match wins, and the text between matches is copied from copiedUpTo. A "%" matching no key stays
// as it is. With "Level %d[Level] of %d[Count]", 3 and 12, the match at position 6 appends "Level
// " then "3", and the scan resumes after the marker, so a replacement is never scanned again.
CJString SubstituteTextKeys(const CJString& text, std::initializer_list<CTextKey> keys) {
    CJString result;
    const int length = text.GetLength();
    int copiedUpTo = 0;
    int position = 0;
    while (position < length) {
        const CTextKey* found = nullptr;
        int keyLength = 0;
        if (text.GetAtUnchecked(position) == '%') {
            for (const CTextKey& key : keys) {
                const CJString marker(key.m_Key);
                const int n = marker.GetLength();
                // n > 0 keeps an empty marker from matching with keyLength 0, which would leave
                // the position where it is; the length check keeps Mid inside the text.
                if (n > 0 && position + n <= length && text.Mid(position, n).Compare(marker) == 0) {
                    found = &key;
                    keyLength = n;
                    break;
                }
            }
        }
        if (found == nullptr) {
            ++position;
            continue;
        }
        result.Append(text.Mid(copiedUpTo, position - copiedUpTo));
        result.Append(found->m_Value);
        position += keyLength;
        copiedUpTo = position;
    }
    // The tail after the last match, or the whole text when nothing matched.
    result.Append(text.Mid(copiedUpTo, length - copiedUpTo));
    return result;
}

// The numbers are turned into decimal text first, since substitution only copies text.
CJString FormatLevelLine(int roundNumber, int roundCount) {
    CJString number;
    CJString count;
    number.AppendInt(roundNumber);
    count.AppendInt(roundCount);
    return SubstituteTextKeys(g_LevelLineText, {{"%d[Level]", number}, {"%d[Count]", count}});
}

// The Find check leaves a text without "(TM)" untouched; the mark string is built once on the
// first call.
void ApplyTrademarkSign(CJString& text) {
    static const CJString s_Mark(u"\u2122");
    if (text.Find("(TM)") >= 0)
        text.ReplaceAll(CJString("(TM)"), s_Mark);
}
