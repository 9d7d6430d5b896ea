// The planet select screen: the planets of the selected quest as a row of buttons, with the name, description,
// difficulty, environments and statistics of the planet under the pointer drawn by the page "Planet Select". A
// planet unlocks when enough planets of the quest are completed; completed planets carry a check mark and planets
// whose every golden ring was found a coin. The first time a completed planet is shown its check mark comes after
// a delay with a sound, and when that visit also unlocked a planet, the screen is built again after a further delay
// and the new planet appears with its own sequence and sound. Choosing a planet selects its round set and puts the
// resume menu or the level select in this screen's place. The page's environment overlay is here too.
#pragma once

#include "engine/frames/FrameOverlay.h"
#include "engine/ui/MenuWindow.h"

#include <cstdint>
#include <vector>

class CQuest;

// How a planet's button looks and acts on this build. Deciding it marks the planet revealed or check-marked in the
// player's record (in memory; the profile's next save keeps it).
struct CPlanetButtonLook {
    bool m_Chooseable = false;     // click and hover commands
    bool m_ShowsPlanet = false;    // its own small picture, else the locked one
    bool m_Reveal = false;         // newly unlocked: shown locked until the celebration builds the screen again
    bool m_CheckMarkLater = false; // newly completed: the check mark comes after the delay
    bool m_CheckMark = false;      // completed and marked before
    bool m_Coin = false;           // every golden ring of every round found
};
CPlanetButtonLook DecidePlanetButton(const CQuest& quest, int position);

// The x of button i of a row of n buttons of width w, one fifth of a width apart, centred on x.
int PlanetButtonX(int centreX, int width, int count, int index);

// The share of a planet's rounds completed, in whole percent rounded to nearest; 0 for a set without rounds.
int32_t PercentPlayed(uint32_t played, uint32_t total);

// The celebration's two timers: the check mark of a newly completed planet after its delay (the back button is
// disabled meanwhile), then, only when that build found a newly unlocked planet, the rebuild after a further delay.
class CPlanetCelebration {
public:
    struct CSteps {
        bool m_ShowCheckMark = false; // add the check mark and play its sound
        bool m_Reveal = false;        // build the screen again and play the unlock sequence and sound
    };
    // A delay of 0 or less fires at the next update rather than never.
    void StartCheckMark(float delay);
    void SetRevealPending() { m_RevealPending = true; }
    CSteps Update(float seconds, float unlockDelay);
    // While the check mark waits, and until a pending reveal has rebuilt the screen.
    bool IsBackDisabled() const { return m_CheckMarkTimer > 0.0f || m_UnlockTimer > 0.0f; }
    bool IsIdle() const { return m_CheckMarkTimer <= 0.0f && m_UnlockTimer <= 0.0f; }

    float m_CheckMarkTimer = 0.0f;
    float m_UnlockTimer = 0.0f;
    bool m_RevealPending = false;
};

class CPlanetSelectWindow : public CMenuWindow {
public:
    // Parent may be null (the screen then replaces the main menu).
    explicit CPlanetSelectWindow(CJWindow* parent);

    void Update(float seconds) override;
    void Draw(CFrameInterface* frame) override;

    void BuildPlanetButtons();
    void Rebuild();
    void OnPlanetChosen(unsigned planet);
    void SetHighlightedPlanet(unsigned planet);
    void UpdateStatsButton();
    void OnShowStats();

    unsigned GetHighlightedPlanet() const { return m_HighlightedPlanet; }
    CJButton* GetBackButton() const { return m_BackButton; }
    CJButton* GetStatsButton() const { return m_StatsButton; }
    const std::vector<CJButton*>& GetPlanetButtons() const { return m_PlanetButtons; }
    const CPlanetCelebration& GetCelebration() const { return m_Celebration; }

private:
    // The picture of the page's sequence overlay of that name (-1 without one).
    int OverlaySequence(const char* name) const;

    CJButton* m_BackButton = nullptr;
    CJButton* m_StatsButton = nullptr;
    unsigned m_HighlightedPlanet = 0;
    CPlanetCelebration m_Celebration;
    std::vector<unsigned> m_PlanetsToReveal;
    std::vector<CJButton*> m_RevealedButtons;
    CJButton* m_CheckMarkButton = nullptr;
    std::vector<CJButton*> m_PlanetButtons;
};

// Shows the main menu with its attract round and puts in its place the planet select screen of the selected quest,
// or, for a round set outside that quest, the catalog. The way back to the menus from a game that was left or ended.
void ShowPlanetSelectOrCatalog();

// Draws the example brick of one of the planet's environments (the planet under the pointer of the planet select
// screen), or of the background "Alien" on other pages.
class CPlanetEnvironmentFrameOverlayOverlay : public CFrameOverlay {
public:
    CPlanetEnvironmentFrameOverlayOverlay();
    ~CPlanetEnvironmentFrameOverlayOverlay() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    void Draw(CFrameOverlayDrawParams& params) override;
    void Move(int dx, int dy) override;
    CJString GetDescription() const override;

    uint32_t m_ItenNumber = 0;
    CIntPoint m_Positon{0, 0};
};
