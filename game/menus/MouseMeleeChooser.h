// The ship and ball chooser of the two-mice setup: a panel of the ships and balls the current player has unlocked
// (those every player has from the start, then those of each rank up to the player's), one picture button each,
// placed at the page's markers "S_" and "B_" followed by the number of the ship or ball. A choice is reported to
// the owner through its ship or ball command, and the owner reads it back from the chooser.
#pragma once

#include "engine/ui/JButton.h"
#include "engine/ui/JWindow.h"

#include <cstdint>

class CCommand;
class CFrameOverlayOptions;

// A button that draws only the current frame of one sequence, centred in its rectangle; no skin, no outline, no
// tab stop.
class CMouseMeleeChoiceButton : public CJButton {
public:
    CMouseMeleeChoiceButton(CJWindow* parent, int32_t sequence);
    void Draw(CFrameInterface* frame) override;
    void DrawOutline(CFrameInterface*, const CColor&) override {}
    int32_t GetSequence() const { return m_Sequence; }

private:
    int32_t m_Sequence;
};

class CMouseMeleeChooser : public CJWindow {
public:
    // Builds the buttons from the page's markers; the window covers just the buttons.
    explicit CMouseMeleeChooser(const CFrameOverlayOptions* page);
    ~CMouseMeleeChooser() override;

    // The commands run after a ship or ball was chosen (owned; the ones held before are deleted).
    void SetChooseOnlyMode(bool chooseOnly, CCommand* shipCommand, CCommand* ballCommand);
    void OnShipChosen(unsigned number);
    void OnBallChosen(unsigned number);
    // The ship style sheet and ball sequence picked last (0 before any).
    int32_t GetChosenShip() const { return m_ChosenShip; }
    int32_t GetChosenBall() const { return m_ChosenBall; }

    // The n-th unlocked ship style sheet or ball sequence of the current player, -1 past the last.
    static int32_t GetUnlockedShip(int n);
    static int32_t GetUnlockedBall(int n);

    CJButton* GetShipButton(int n) const;
    CJButton* GetBallButton(int n) const;

private:
    CJButton* FindButton(char kind, int n) const;

    CCommand* m_ShipCommand = nullptr;
    CCommand* m_BallCommand = nullptr;
    int32_t m_ChosenShip = 0;
    int32_t m_ChosenBall = 0;
    bool m_ChooseOnly = false;
};
