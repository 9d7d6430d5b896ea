// The one game object: it owns the playfield, the back frame and the dirty-rectangle screen frame, the centre
// message display, the mascot and the three player controllers, and decides whether a round is played, the main
// menu runs an attract round, or another menu is open. The main loop steps it at 1/60 s and draws it once per
// presented frame; everything else reaches the playfield through GetPlayfield.
#pragma once

#include "engine/object/IntRect.h"
#include "engine/object/JString.h"
#include "game/hud/CarombleServices.h"

#include <cstdint>
#include <memory>
#include <vector>

class CDirtyRectFrame;
class CFrame;
class CFrameInterface;
class CLogoSplash;
class CMascot;
class CPlayerController;
class CPlayfield;
class CZuzEZivadoDisplay;

class CCaromble : public CCarombleServices {
public:
    // What the game shows: a round being played, the main menu over an attract round, or another menu.
    enum EMenuState { kPlaying = 0, kMainMenu = 1, kOtherMenu = 2 };

    explicit CCaromble(CLogoSplash* splash);
    ~CCaromble() override;
    CCaromble(const CCaromble&) = delete;
    CCaromble& operator=(const CCaromble&) = delete;

    bool OnMessage(CMessage& message) override;
    void Initialize(CLogoSplash* splash) override;
    void Update(float step) override;
    // Plays the selected round set with the autopilot as the command line's options say and prints how fast.
    int RunHeadless() override;
    // One drawn and presented frame.
    void Present() override;
    // A paused game: its play stands still, and only ornaments (blinking texts, the ship's lights) move.
    bool IsScreenResting() const override;
    void RecreateScreenFrame() override;
    bool OnCharacterTyped(int code) override;
    // The window gained or lost the focus: a playfield coming back prepares its resume, and the whole screen is
    // drawn again. False when nothing changed.
    bool SetInputEnabled(bool enabled) override;
    // True unless "Credits.txt" exists in the data folder (a shipped installation); the name is not looked at.
    bool IsFeatureEnabled(const char* name);

    bool IsInMainMenu() const override { return m_MenuState == kMainMenu; }
    bool IsPlaying() const override { return m_MenuState == kPlaying; }
    int GetMenuState() const { return m_MenuState; }
    // The playfield calls this when a game ends before it opens the planet selection or the catalog.
    void EnterOtherMenu() override;
    // Redraws the whole screen on the next frame (background, score board picture and labels included).
    void InvalidateScreen() override;
    void InvalidateRect(const CIntRect& rect);
    // The part of the back frame the next picture draws again (empty when none).
    const CIntRect& GetPendingInvalidation() const { return m_PendingInvalidation; }

    CPlayfield* GetPlayfield() const override { return m_Playfield; }
    CDirtyRectFrame* GetScreenFrame() const override { return m_ScreenFrame.get(); }
    CFrame* GetBackFrame() const { return m_BackFrame.get(); }
    CZuzEZivadoDisplay* GetCentreDisplay() const override { return m_CentreDisplay.get(); }
    CMascot* GetMascot() const { return m_Mascot.get(); }
    // The controller of player 0 to 2 (null before the initialisation made them, or out of range).
    CPlayerController* GetPlayerController(int index) const override;

    int GetBackgroundDetailLevel() const override { return m_BackgroundDetailLevel; }
    void SetBackgroundDetailLevel(int level) override;
    // 2 -> 1 -> 0 -> 2, with the switch sound.
    void CycleBackgroundDetailLevel();
    int GetMascotViewOption() const override { return m_MascotViewOption; }
    void SetMascotViewOption(int option) override;
    int GetInternetConnectWindowOption() const override { return m_InternetConnectWindowOption; }
    void SetInternetConnectWindowOption(int option) override;

    void ShowMainMenu() override;
    void StartNewGame(int difficulty, int round, bool testing) override;
    void StartNewGameFromMenu() override;
    // F6/F7 and the main menu's editor button; true when the key counts as handled.
    bool SwitchToEditMode();
    void OpenPauseMenu();
    void PickNextAttractRound() override;

    // Saves the frame (the screen frame when null) under the first free number of the name format; false (and
    // nothing reported as saved) when the file could not be written.
    bool SaveScreenShot(const char* nameFormat, CFrame* frame);

    // Long operations: nested brackets; after a quarter second of loading a splash goes behind the loading
    // animation, and the outermost EndBusy takes it away.
    using CGameBase::BeginBusy;
    using CGameBase::EndBusy;
    void BeginBusy() override;
    void EndBusy() override;
    int GetBusyDepth() const;

    // Builds the scrolling title of the playfield's current round; called at every round start.
    void SetLevelTitle() override;
    void DrawChannelLogo(CFrameInterface* target) override;
    const CJString& GetLevelTitle() const { return m_LevelTitle; }
    int GetLevelTitleWidth() const { return m_LevelTitleWidth; }
    int GetLevelTitlePosition() const { return m_LevelTitlePosition; }
    // One step of the title scroll (one pixel to the left, wrapping after one copy of the title).
    void ScrollLevelTitle();
    void DrawScoreBoardLabels(CFrameInterface* target);
    void DrawScoreBoard(CFrameInterface* target);

    // Ends the process with code -1 after the fatal box when the start-up record is not ours or names another
    // product than the data.
    void CheckStartupInfo();

    // The score shown on the score board is the real one times this (1 unless a typed code changed it).
    int GetPointsDisplayMultiplier() const;
    void SetPointsDisplayMultiplier(int multiplier);

    // Tests set the menu state directly to check what each state steps.
    void SetMenuStateForTesting(int state) { m_MenuState = state; }

private:
    void BringBackFrameUpToDate();
    // The planet's name in the level title: the selected round set's display name.
    CJString GetRoundSetDisplayName() const;
    void StartAttractRound(int round);
    void CreatePlayerControllers();

    std::unique_ptr<CDirtyRectFrame> m_ScreenFrame;
    int m_BackgroundDetailLevel = 2;
    int m_MascotViewOption = 0;
    int m_InternetConnectWindowOption = 0;
    std::unique_ptr<CFrame> m_BackFrame;
    CIntRect m_PendingInvalidation{0, 0, 0, 0};
    CPlayfield* m_Playfield = nullptr; // owned
    std::unique_ptr<CZuzEZivadoDisplay> m_CentreDisplay;
    std::unique_ptr<CMascot> m_Mascot;
    std::unique_ptr<CPlayerController> m_PlayerControllers[3];
    int m_MenuState = kOtherMenu;
    // The last game step found the game paused: the next running step prepares the ball to go on.
    bool m_WasPaused = false;
    CJString m_LevelTitle;
    int m_LevelTitleWidth = 0;
    int m_LevelTitlePosition = 0;
    std::vector<int32_t> m_AttractRounds;
    int m_NextAttractRound = 0;
    unsigned m_LastBufferCount = 0;
    int m_FeatureState = -1; // -1 not yet worked out, else 0 or 1
    bool m_ScreenFrameReady = false;
    CLogoSplash* m_Splash = nullptr; // owned: the start-up splash
    float m_LastBrightness = 1.0f;
};

// The game object, or null before it exists and after it is gone.
CCaromble* GetCaromble();

// The distribution channel of the start-up record; "UNKNOWN" when the record carries none.
CJString GetDistributionChannelName();
// The main menu's version line: "Version " and the version, then " - " and the channel's name when it has one.
CJString ComposeVersionLine(const CJString& version, const CJString& channelName);
// The detail level after the given one when cycling: 2, 1, 0, then 2 again.
int NextBackgroundDetailLevel(int level);
// The confirmation sound ("Score.wav").
void PlayConfirmSound();
