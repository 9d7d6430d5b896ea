// The panel of the player's own things: the ships and balls unlocked so far (by the ranks of the experience
// points) to choose from, with a preview of the chosen pair and, while the pointer rests on a ship, an overlay
// that explains its specialty. Between levels the experience tally opens it over the playfield with Continue
// (on to the next round), Trophies (the trophy room) and Stop (save the game and leave for the menus); new ranks
// reached during the tally add their ship or ball at once. In choose-only mode it offers the two choices alone.
#pragma once

#include "engine/ui/JButton.h"
#include "engine/ui/JWindow.h"

class CCommand;
class CPlayerStats;

// Leaves the game between levels for the menus: the game is kept as the round set's suspended game at the next
// round, the tally ends (the panel closes with it) and the main menu shows; the caller opens the screen that follows.
void LeaveBetweenLevelsForMenus();

// A button that draws nothing but the current frame of one sequence, centred; no skin, outline or tab stop.
class CSpecialButton : public CJButton {
public:
    CSpecialButton(CJWindow* parent, int32_t sequence, const CJString& title);
    ~CSpecialButton() override;

    void Draw(CFrameInterface* frame) override;
    void DrawOutline(CFrameInterface*, const CColor&) override {}
    bool IsSpecialButton() const override { return true; }

    int32_t GetSequence() const { return m_Sequence; }

private:
    int32_t m_Sequence;
};

class CMyStuffWindow : public CJWindow {
public:
    static constexpr float kFadeSeconds = 0.2f;

    CMyStuffWindow();
    ~CMyStuffWindow() override;

    void Update(float seconds) override;
    void Draw(CFrameInterface* frame) override;
    bool AcceptsMouseOver() override { return false; }

    // Sets the mode and takes both commands (run after a choice; null allowed), deleting those held before.
    void SetChooseOnlyMode(bool chooseOnly, CCommand* shipCommand, CCommand* ballCommand);

    // The n-th unlocked ship style sheet (the pre-unlocked ones, then those of the ranks up to the one the
    // buttons were built for) or -1; the same for the balls (ball sequences).
    int32_t GetUnlockedShip(int n) const;
    int32_t GetUnlockedBall(int n) const;

    // Makes the ship and ball buttons from the page's "S_n" and "B_n" markers and, between levels, Continue,
    // Trophies and Stop (no Stop after the last round of the set).
    void BuildButtons();
    void OnShipChosen(unsigned n);
    void OnBallChosen(unsigned n);
    void SetHoveredShip(unsigned n);
    void ClearHoveredShip(unsigned n);
    // The page's "Ship" and "Ball" previews show the player's choice.
    void UpdatePageImages();
    // On to the next round (the suggestion screen may come first).
    void OnContinue();
    void OnTrophies();
    // Saves the game at the next round and leaves for the menus.
    void OnStop();
    // Whether the pointer (window coordinates) is over the ship buttons' cells of the specialty background page.
    bool IsPointerInShipButtonArea(const CIntPoint& point) const;

    CJButton* GetContinueButton() const { return m_ContinueButtonMade; }
    CJButton* GetTrophiesButton() const { return m_TrophiesButton; }
    CJButton* GetStopButton() const { return m_StopButton; }
    int GetShipButtonCount() const { return m_ShipButtonCount; }
    int GetLastRank() const { return m_LastRank; }
    bool IsHoveringShip() const { return m_HoveringShip; }
    bool ShowsUnlockTutorial() const { return m_ShowUnlockTutorial; }
    bool IsContinueRequested() const { return m_ContinueRequested; }
    float GetSpecialtyFade() const { return m_SpecialtyFade; }
    float GetBackgroundFade() const { return m_BackgroundFade; }
    int32_t GetChosenShip() const { return m_ChosenShip; }
    int32_t GetChosenBall() const { return m_ChosenBall; }

private:
    void RequestContinue() { m_ContinueRequested = true; }
    // A ship or a ball chosen: the player's art (and in choose-only mode the chosen value) takes it, the selection
    // sound plays, the selection sequence plays over the preview unless in choose-only mode, and the command runs.
    void OnChosen(int32_t value, int32_t CPlayerStats::*art, int32_t& chosen, CCommand* command, const char* preview,
                  int32_t audio, int32_t sequence);

    CCommand* m_ShipCommand = nullptr;
    CCommand* m_BallCommand = nullptr;
    int32_t m_ChosenShip = 0;
    int32_t m_ChosenBall = 0;
    bool m_HoveringShip = false;
    int m_HoveredShip = -1;
    int m_LastRank = -1;
    uint32_t m_LastExperience = 0;
    // Set when the buttons are made; the next draw puts the pointer on it and clears it.
    CJButton* m_ContinueButton = nullptr;
    CJButton* m_ContinueButtonMade = nullptr;
    CJButton* m_TrophiesButton = nullptr;
    CJButton* m_StopButton = nullptr;
    bool m_ShowUnlockTutorial = false;
    bool m_ChooseOnlyMode = false;
    bool m_ContinueRequested = false;
    int m_ShipButtonCount = 0;
    float m_SpecialtyFade = 0.0f;
    float m_BackgroundFade = 0.0f;
};
