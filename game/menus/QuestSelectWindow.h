// The quest select screen: the first step of a quest game when more than one round set exists. One button per
// quest (a quest without planets only while a catalog address is set), with the texts of the quest under the
// pointer, the player's name and rank drawn by the page "Quest Select"; badges mark a finished quest and one whose
// every golden ring was found, and the second episode stays locked until the main quest is finished. Choosing a
// quest records it in the profile and puts the planet select screen (or, for a quest without planets, the catalog)
// in this screen's place.
#pragma once

#include "engine/ui/MenuWindow.h"

#include <vector>

class CQuest;

// The badges of a quest's button. Only the main quest and the second episode carry any.
struct CQuestBadges {
    bool m_Locked = false;    // the second episode while the main quest is not finished
    bool m_Completed = false; // every planet's round set completed
    bool m_AllRings = false;  // every golden ring of the quest found
};
CQuestBadges GetQuestBadges(int questIndex);

class CQuestSelectWindow : public CMenuWindow {
public:
    explicit CQuestSelectWindow(CJWindow* parent);

    void Draw(CFrameInterface* frame) override;
    bool KeyPressed(int key) override;

    // (Re)creates every child: "Back", "changeplayer" and the quest buttons in display order.
    void BuildQuestButtons();
    void OnQuestChosen(unsigned quest);
    void SetHighlightedQuest(unsigned quest);
    void OnChangePlayer();
    void OnPlayerChanged();

    unsigned GetHighlightedQuest() const { return m_HighlightedQuest; }
    // The button of each quest shown, in display order, with its quest index.
    const std::vector<std::pair<unsigned, CJButton*>>& GetQuestButtons() const { return m_QuestButtons; }

private:
    unsigned m_HighlightedQuest = 0;
    std::vector<std::pair<unsigned, CJButton*>> m_QuestButtons;
};
