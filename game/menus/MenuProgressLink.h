// The progress link of the running game with the menus in place: the statistics answer the playfield's
// questions, and the end of a game opens its screens. Losing the last ball shows the game-over box (replay the
// round, or more options); the end of a planet shows its completion page with the game's score; more options and
// the end of the round set lead back to the main menu and on to the planet select of the quest (the catalog for a
// round set outside it).
#pragma once

#include "game/progress/StatsProgressLink.h"

class CMenuProgressLink : public CStatsProgressLink {
public:
    void ShowGameOverBox() override;
    // The two-player result of the level, over the whole screen; the playfield waits while it is open.
    CJWindow* OpenCompetitiveWindow() override;
    void OpenLevelSelection() override;
    // The new-trophy window (with the "Just Earned Sound") and the between-levels panel, each opened over the
    // game, not modal.
    CJWindow* OpenTrophyWindow() override;
    CJWindow* OpenBetweenLevelsWindow() override;
    // The end of a level set outside the quests: its rating window over the game.
    void OpenRateSetWindow() override;
    // The splash shows the frame with the page drawn over it for at least 3 seconds, and is waited for; a frame
    // the data lack shows nothing.
    void ShowCompletionSplash(const char* frameName, const char* pageName,
                              const CTextSubstitutionList& substitutions) override;
};

// Installs the menus' link (the one instance), or puts the in-memory one back.
void InstallMenuProgressLink(bool install);
