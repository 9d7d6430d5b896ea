// The engine's game object. Its constructor is the engine's start-up (settings file, archives, command-line
// switches, video settings, asset lists, logo splash, sound and music, localisation); each turn of the main
// loop calls Step, which runs the fixed-step clock: updates of at most the maximum step while enough time has
// accumulated, then one presented frame. The game's top class derives from it; exactly one exists.
#pragma once

#include "engine/app/FixedStepClock.h"
#include "engine/app/FrameTimeAverager.h"
#include "engine/object/GamePlugIn.h"
#include "engine/object/IntRect.h"

#include <cstdint>
#include <vector>

class CColor;
class CFont;
class CFrame;
class CFrameList;
class CGameBase;
class CJString;
class CJWindow;
class CLogoSplash;
class CMessage;
class CObject;
class CScreenWindow;

// What the game base needs of the window toolkit, which lies above it: the toolkit installs these when it is
// linked in. Without them the game runs without windows.
struct CWindowToolkitHooks {
    CScreenWindow* (*m_CreateScreenWindow)(CFrame* screenFrame, CFont* defaultFont) = nullptr;
    void (*m_DeleteScreenWindow)(CScreenWindow* window) = nullptr;
    void (*m_UpdateScreenWindow)(CScreenWindow* window, float seconds) = nullptr;
    void (*m_DrawScreenWindow)(CScreenWindow* window) = nullptr;
    // kind 0: windows are shown; kind 1: the top window is more than a third faded in.
    bool (*m_IsWindowShowing)(CScreenWindow* window, int kind) = nullptr;
    void (*m_ShowOnTop)(CScreenWindow* window, CJWindow* shown, int placementCode) = nullptr;
    void (*m_SetToolkitDefaults)(CFrameList* iconList, CFrameList* textureList, CFont* defaultFont) = nullptr;
};
CWindowToolkitHooks& GetWindowToolkitHooks();

// A plug-in that hands the messages of one id (or every message, id -1) to a member function of its owner.
class CGamePlugInObjectFunction : public CGamePlugIn {
public:
    using Function = bool (CGameBase::*)(CMessage& message);
    CGamePlugInObjectFunction(CGameBase* owner, Function function, int messageId)
        : m_Owner(owner), m_Function(function), m_MessageId(messageId) {}
    bool OnMessage(CMessage& message) override;

private:
    CGameBase* m_Owner;
    Function m_Function;
    int m_MessageId;
};

class CGameBase : public CGamePlugIn {
public:
    CGameBase(float minimumStep, float maximumStep, float maximumAccumulation, CLogoSplash* splash,
              const char* startupTrack);
    ~CGameBase() override;

    bool OnMessage(CMessage& message) override;
    // The game's start-up after its object is built; a game's own calls the base. The base decides whether
    // the localisation table's file grows (a developer's copy) and lists the sounds.
    virtual void Initialize(CLogoSplash* splash);
    virtual void Update(float step);
    virtual void Present();
    // The headless run ("/Headless"): the game plays by itself and the answer is the process's exit status. A
    // game without one says so and answers 1.
    virtual int RunHeadless();
    virtual bool StartMusic();
    virtual void RecreateScreenFrame() {}
    virtual bool SetInputEnabled(bool enabled);
    virtual bool OnCharacterTyped(int code);
    virtual void ClearAssetUsage();
    // Hands the image lists and the default font to the window toolkit, keeps the readout font (the default font
    // when null) and, with a screen frame, creates the root screen window over it.
    virtual void SetScreenWindows(CFrame* screenFrame, CFrameList* iconList, CFrameList* textureList,
                                  CFont* defaultFont, CFont* readoutFont);
    // The root screen window draws itself (after the game has drawn).
    virtual void DrawWindows();
    virtual CScreenWindow* CreateScreenWindow(CFrame* screenFrame);
    // On top of the root screen window: centred when modal, else where the window already is.
    virtual void OpenWindow(CJWindow* window, bool modal);
    // Kind 0: the root screen window shows windows; kind 1: its top window is more than a third faded in.
    bool IsWindowShowing(int kind) const;
    CScreenWindow* GetScreenWindow() const { return m_ScreenWindow; }
    virtual void BeginBusy(bool kind);
    virtual void EndBusy(bool kind);
    virtual bool IsBusy() const;
    virtual bool IgnoresSecondBusyCounter() const { return false; }

    // One turn of the fixed-step clock; the time until the next update is due.
    float Step();
    // Whether the screen shows nothing that changes by more than small ornaments (a paused game): it may then be
    // drawn at a resting rate, as a still picture is, until input comes.
    virtual bool IsScreenResting() const { return false; }
    void SetActive(bool active) { m_Active = active; }
    bool IsActive() const { return m_Active; }
    bool RunsWhenInactive() const { return m_RunsWhenInactive; }
    void SetRunsWhenInactive(bool runs) { m_RunsWhenInactive = runs; }
    void SetDisplayFps(bool display);
    bool GetDisplayFps() const { return m_DisplayFps; }
    // The font of the frame-rate readout (not owned); no readout while there is none.
    void SetReadoutFont(CFont* font) { m_ReadoutFont = font; }
    CFont* GetReadoutFont() const { return m_ReadoutFont; }
    bool GetShowOverlaysInEditor() const { return m_ShowOverlaysInEditor; }
    bool IsInputEnabled() const { return m_InputEnabled; }

    void ResetFrameRateAveragers();
    void MarkUpdateStart();
    void MarkDrawStart();

    unsigned GetUpdateCount() const { return m_UpdateCount; }
    unsigned GetPresentCount() const { return m_PresentCount; }
    void AddPresentedFrame() { ++m_PresentCount; }
    double GetTotalTime() const { return m_TotalTime; }
    float GetAccumulator() const { return m_Clock.GetAccumulator(); }
    bool IsFolderWritable() const { return m_Writable; }

    // The object is closed and deleted at the start of the next update.
    void DeleteLater(CObject* object) { m_DeferredDeletions.push_back(object); }

private:
    bool OnIdleProcessing(CMessage& message);
    bool OnCharacterTypedMessage(CMessage& message);
    bool OnPlaySoundMessage(CMessage& message);
    void DrawFrameRateReadout(float draw, float present, float all);
    // Whether the screen is drawn at the resting rate (see Step).
    bool IsResting();
    // While resting, a picture after this many updates, and sleeps of at most this many, which the clock catches
    // up on at once.
    static constexpr unsigned kRestingDrawInterval = 6;
    static constexpr unsigned kRestingWaitSteps = 4;

    bool m_DisplayFps = false;
    CFont* m_ReadoutFont = nullptr;
    CFont* m_DefaultFont = nullptr;
    CScreenWindow* m_ScreenWindow = nullptr;
    bool m_ShowOverlaysInEditor = true;
    bool m_RunsWhenInactive = false;
    bool m_Active = false;
    int m_BusyCounters[2] = {0, 0};
    unsigned m_UpdateCount = 0;
    unsigned m_PresentCount = 0;
    unsigned m_StillPresents = 0;      // pictures in a row that showed nothing new
    unsigned m_PresentsSinceInput = 0; // pictures since the last input
    unsigned m_UpdatesSinceDraw = 0;
    unsigned m_MessagesAtLastDraw = 0; // the pump's message count when input was last seen
    double m_TotalTime = 0.0;
    CFixedStepClock m_Clock;
    bool m_InputEnabled = true;
    bool m_Writable = false;
    std::vector<CObject*> m_DeferredDeletions;
    CGamePlugInObjectFunction* m_Hooks[3] = {};
};

// The one game object; null before it is made and after shutdown.
CGameBase* GetGameBase();
void SetGameBase(CGameBase* game);

void SetQuitting();
bool IsQuitting();
inline constexpr int GetGameWidth() {
    return 800;
}
inline constexpr int GetGameHeight() {
    return 600;
}

// The game's millisecond clock (monotonic; tests install a clock of their own) and its ticks per second.
uint64_t GetMilliseconds();
int64_t GetClockFrequency();
using GameClockFunction = uint64_t (*)();
void SetGameClock(GameClockFunction clock);
// Whether a clock of SetGameClock stands in for the real one.
bool IsGameClockReplaced();

// The rate of updates that the last update measured.
float GetLastUpdateRate();

// The frame-rate readout: "U:%3.1f D:%3.1f P:%3.1f A:%3.1f FPS" of the four rates, and its background, red while
// the real frame rate is below 30, shading to the near-black of a steady rate between 30 and 40.
CJString FormatFrameRateReadout(float update, float draw, float present, float all);
CColor GetFrameRateReadoutColour(float all);
// Its box on a screen of the width: as wide as the text's length in X's of the font, one line of the font high
// (descenders included), centred at the top edge.
CIntRect GetFrameRateReadoutBox(CFont& font, const CJString& text, int screenWidth);
