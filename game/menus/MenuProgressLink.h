// The progress link of the running game with the menus in place: the statistics answer the playfield's
// questions, and the end of a game opens its screens. Losing the last ball shows the game-over box (replay the
// round, or more options); more options and the end of the round set lead back to the main menu and on to the
// selected round set's level select.
#pragma once

#include "game/progress/StatsProgressLink.h"

class CMenuProgressLink : public CStatsProgressLink {
public:
    void ShowGameOverBox() override;
    void OpenLevelSelection() override;
};

// Installs the menus' link (the one instance), or puts the in-memory one back.
void InstallMenuProgressLink(bool install);
