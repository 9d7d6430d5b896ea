// Once per player, after a chosen round of a chosen planet of the main quest, the step to the next round is
// interrupted by a full-screen page that suggests the other ways to play: "continue" goes on with the next round,
// "tryothermodes" keeps the game as a suspended one at the next round and leaves for the catalog of round sets.
// The planet and round are the UI layout's "Upsell/Planet To Suggest Other Modes" and "Upsell/Level To Suggest
// Other Modes".
#pragma once

#include "engine/ui/MenuWindow.h"

class CCommand;

// Runs the command that goes on with the next round, unless the screen is due: then the screen opens (modal)
// and holds the command until "continue". Takes ownership of the command.
void ContinueAfterLevel(CCommand* command);
// Whether the screen is due after the round of that index: the current player has not seen it, plays the round
// set of the suggesting planet of the main quest (a quest with fewer planets has none) and finished its suggesting
// round.
bool IsSuggestOtherModesDue(int roundIndex);
// The round set of the suggesting planet is looked up once found; tests whose quests change start over with this.
void ForgetSuggestOtherModesRoundSet();

class CSuggestOtherModesScreen : public CMenuWindow {
public:
    // Takes ownership of the command; parent may be null.
    CSuggestOtherModesScreen(CJWindow* parent, CCommand* command);
    ~CSuggestOtherModesScreen() override;

    void Draw(CFrameInterface* frame) override;
    int OnChildNotify(CJWindow* child, int code) override;

    CJButton* GetContinueButton() const { return m_Continue; }
    CJButton* GetTryOtherModesButton() const { return m_TryOtherModes; }

private:
    CJButton* m_Continue = nullptr;
    CJButton* m_TryOtherModes = nullptr;
    CCommand* m_Command = nullptr;
};
