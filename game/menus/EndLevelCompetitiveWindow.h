// The result of a level in a game where each player has a score of their own: a full-screen window over the
// cleared playfield with both scores and the running tally of level wins and ties. After a short delay an effect
// marks the level's winner; after the last level of the round set a trophy marks the winner of the match. The
// playfield opens it and waits while it is open: "Continue" goes on to the next level, "endgame" (or "Continue"
// after the last level) ends the game.
#pragma once

#include "engine/ui/MenuWindow.h"

#include <cstdint>

class CFrameOverlayOptions;
class CTextSubstitutionList;

class CEndLevelCompetitiveWindow : public CMenuWindow {
public:
    explicit CEndLevelCompetitiveWindow(CJWindow* parent);
    ~CEndLevelCompetitiveWindow() override;

    void Update(float seconds) override;
    void Draw(CFrameInterface* frame) override;

    void OnContinue();
    void OnEndGame();

    bool IsLastLevel() const { return m_LastLevel; }
    bool IsLevelWinnerRevealed() const { return m_LevelWinnerRevealed; }
    bool IsMatchWinnerRevealed() const { return m_MatchWinnerRevealed; }
    CJButton* GetContinueButton() const { return m_ContinueButton; }
    CJButton* GetEndGameButton() const { return m_EndGameButton; }
    // The page's substitutions and sequence overlays as the next draw sets them.
    void FillPage(CFrameOverlayOptions* page, CTextSubstitutionList& substitutions);

    // The sequence named "Big " followed by the last part of the ship sequence's item name; 0 for no sequence.
    static int32_t GetBigShipSequence(int32_t shipSequence);

private:
    void RevealLevelWinner();
    void RevealMatchWinner();
    // The layout's effect centred on a point of this window.
    void ShowEffectAt(const CIntPoint& point);
    void Leave();

    float m_LevelWinnerDelay = 0.0f;
    float m_MatchWinnerDelay = 0.0f;
    bool m_LevelWinnerRevealed = false;
    bool m_MatchWinnerRevealed = false;
    bool m_LastLevel = false;
    CJButton* m_ContinueButton = nullptr;
    CJButton* m_EndGameButton = nullptr;
};
