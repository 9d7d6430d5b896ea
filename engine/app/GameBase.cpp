// The engine start-up runs in the constructor in a fixed order, because later steps read what earlier ones
// set up: the settings file name decides where the video settings come from, the archives must be mounted
// before any list loads, and the localisation table is read last, once every translatable text is registered.
#include "engine/app/GameBase.h"

#include "engine/app/CommandLine.h"
#include "engine/app/FlashPlayer.h"
#include "engine/app/GameWindow.h"
#include "engine/app/Keyboard.h"
#include "engine/app/LogoSplash.h"
#include "engine/app/Mouse.h"
#include "engine/app/MusicStream.h"
#include "engine/app/ScreenConsoleSurface.h"
#include "engine/app/SoundDevice.h"
#include "engine/app/SoundFileList.h"
#include "engine/app/SoundList.h"
#include "engine/app/SoundOptions.h"
#include "engine/app/VideoSettings.h"
#include "engine/blit/ColorTables.h"
#include "engine/files/File.h"
#include "engine/files/FileListList.h"
#include "engine/files/Localization.h"
#include "engine/files/Settings.h"
#include "engine/files/VirtualDirectory.h"
#include "engine/files/WritePaths.h"
#include "engine/frames/FrameList.h"
#include "engine/frames/FrameOverlayOptions.h"
#include "engine/frames/ScreenFrame.h"
#include "engine/frames/TransformedFrame.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/Message.h"
#include "engine/object/Object.h"
#include "engine/object/PerformanceMonitor.h"
#include "engine/object/Property.h"
#include "engine/platform/Clock.h"
#include "engine/platform/FileSystem.h"
#include "engine/shapes/Font.h"
#include "engine/shapes/FontList.h"
#include "engine/shapes/FontOverlayTextDrawer.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>

namespace {

CGameBase* g_GameBase = nullptr;
bool g_Quitting = false;
float g_LastUpdateRate = 0.0f;
GameClockFunction g_Clock = nullptr;

CFrameTimeAverager g_UpdateAverager;  // U
CFrameTimeAverager g_DrawAverager;    // D
CFrameTimeAverager g_PresentAverager; // P
CFrameTimeAverager g_FrameAverager;   // A
unsigned g_UpdateMarkedAt = 0;
unsigned g_DrawMarkedAt = 0;
unsigned g_PresentMarkedAt = 0;

CPerformanceMonitor g_UpdateMonitor("Update");
CPerformanceMonitor g_DrawMonitor("Draw");
CPerformanceMonitor g_BaseUpdateMonitor("CGameBase_Update");
CPerformanceMonitor g_FadeMonitor("JWindow_Update");
CPerformanceMonitor g_BaseDrawMonitor("GameBase_Draw");
CPerformanceMonitor g_FlipMonitor("Flip");
CPerformanceMonitor g_DrawWindowsMonitor("DrawJWindows");

const int g_IdleMessageId = GetMessageId("CDoIdleProcessingMessage");
const int g_CharacterTypedMessageId = GetMessageId("CCharacterTypedMessage");
const int g_PlaySoundMessageId = GetMessageId("CPlaySoundMessage");

const char kTitleCharacters[] = "abcdefghijklmnopqrstuvwxyz ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

CJString KeepOnlyTitleCharacters(const char* title) {
    std::string kept;
    for (const char* c = title; c && *c; ++c) {
        for (const char* allowed = kTitleCharacters; *allowed; ++allowed) {
            if (*c == *allowed) {
                kept += *c;
                break;
            }
        }
    }
    return CJString(kept.c_str());
}

const char* SettingsFile() {
    return GetSettingsLocation().GetFileName();
}

const char* SettingsSection() {
    return GetSettingsLocation().GetSection();
}

} // namespace

bool CGamePlugInObjectFunction::OnMessage(CMessage& message) {
    if (m_MessageId == -1 || m_MessageId == message.GetId())
        return (m_Owner->*m_Function)(message);
    return false;
}

CGameBase* GetGameBase() {
    return g_GameBase;
}

void SetGameBase(CGameBase* game) {
    g_GameBase = game;
}

void SetQuitting() {
    g_Quitting = true;
}

bool IsQuitting() {
    return g_Quitting;
}

uint64_t GetMilliseconds() {
    return g_Clock ? g_Clock() : PlatformGetMilliseconds();
}

int64_t GetClockFrequency() {
    return 1000;
}

void SetGameClock(GameClockFunction clock) {
    g_Clock = clock;
}

bool IsGameClockReplaced() {
    return g_Clock != nullptr;
}

float GetLastUpdateRate() {
    return g_LastUpdateRate;
}

CGameBase::CGameBase(float minimumStep, float maximumStep, float maximumAccumulation, CLogoSplash* splash,
                     const char* startupTrack)
    : m_Clock(minimumStep, maximumStep, maximumAccumulation) {
    m_Hooks[0] = new CGamePlugInObjectFunction(this, &CGameBase::OnIdleProcessing, g_IdleMessageId);
    m_Hooks[1] = new CGamePlugInObjectFunction(this, &CGameBase::OnCharacterTypedMessage, g_CharacterTypedMessageId);
    m_Hooks[2] = new CGamePlugInObjectFunction(this, &CGameBase::OnPlaySoundMessage, g_PlaySoundMessageId);
    GetClassInfoList()->Sort();
    SetGameBase(this);
    SuspendFileLoadCallback("Game Startup");
    GetMouse().HideGameCursor();

    const std::string probe = GetWritePath("TestSave.dat");
    if (FILE* test = std::fopen(probe.c_str(), "wb")) {
        std::fclose(test);
        std::remove(probe.c_str());
        m_Writable = true;
    }
    CJString title = KeepOnlyTitleCharacters(GetApplicationTitle());
    GetSettingsLocation().SetFileName(
        GetWritePath(MakeSettingsFileName(title.GetText(), m_Writable).GetText()).c_str());

    ScanZipArchives("Data", false, false, false);
    if (PlatformFileExists("Artist.txt") || HasCommandLineOption("/NoJPEG"))
        SetNoJPEG(true);
    if (HasCommandLineOption("/NoCompression"))
        SetFrameCompression(false);
    ApplyVideoSettings(false);
    GetMouse().HideGameCursor();
    InstallScreenConsole();
    GetFrameList().DeclareNamed("Frames", "Resources");
    GetFrameOverlayOptionsList().DeclareNamed("Frame Overlay Options", "Resources");
    RegisterFontList(0);
    InstallFontOverlayTextDrawer();
    GetFileListList().ApplyFolders();
    InitColorTables();

    {
        CFlashPlayer logoMovie("Movies/harvelton.swf", 640, 480);
        GetFlashPlayerManager().PlayModal();
    }
    // A headless run shows no logo (its splash waits in real time) and opens no sound output.
    const bool headless = IsHeadlessRun();
    if (splash && !headless)
        splash->ShowCompanyLogo();

    // Without an output the game runs silent: sounds and music simply do not load.
    if (!headless)
        GetSoundDevice()->Open();
    ApplySoundSettings();
    CMusicStream* music = GetMusicStream();
    if (startupTrack && *startupTrack && GetMusicList().Find(startupTrack) >= 0) {
        music->SetTrack(startupTrack);
        if (m_Writable) {
            music->Start();
            PumpMessages();
        }
    }

    std::srand(34695);
    // Only a developer's copy grows its table into the list for translators, and which copy this is only the game
    // answers, once it is built: until Initialize, the texts the table lacks wait in memory.
    GetLocalizationTable().HoldAppends();
    GetLocalizationTable().Load("Local.txt", PlatformFileExists("SimulateTranslation.txt"));
    m_UpdateCount = 0;
    m_PresentCount = 0;
    m_DisplayFps = ReadIniInt(SettingsFile(), SettingsSection(), "Display FPS", 0) != 0;
    m_ShowOverlaysInEditor = ReadIniInt(SettingsFile(), SettingsSection(), "Show Overlays In Editor", 1) != 0;
    ResumeFileLoadCallback();
}

int CGameBase::RunHeadless() {
    std::fprintf(stderr, "This game has no headless run.\n");
    return 1;
}

CGameBase::~CGameBase() {
    while (!m_DeferredDeletions.empty()) {
        delete m_DeferredDeletions.back();
        m_DeferredDeletions.pop_back();
    }
    SetQuitting();
    // The music stream goes with the device's shutdown callbacks, before the archives it may read from are
    // unmounted; the listed sounds only drop their buffers afterwards.
    GetSoundDevice()->StopAllSounds();
    GetSoundDevice()->Close();
    GetVirtualDirectory().Clear();
    SetArchivesMounted(false);
    if (m_ScreenWindow) {
        if (GetWindowToolkitHooks().m_DeleteScreenWindow)
            GetWindowToolkitHooks().m_DeleteScreenWindow(m_ScreenWindow);
        m_ScreenWindow = nullptr;
    }
    GetFileListList().DisposeAll();
    if (g_GameBase == this)
        SetGameBase(nullptr);
    for (CGamePlugInObjectFunction*& hook : m_Hooks) {
        delete hook;
        hook = nullptr;
    }
}

bool CGameBase::OnMessage(CMessage&) {
    return false;
}

void CGameBase::Initialize(CLogoSplash*) {
    // The game is built and its feature query installed: a developer's copy ("Edit Asset") writes the texts its
    // table lacks into the file, those met so far first; a player's copy keeps the file as it is.
    GetLocalizationTable().SetAppendToFile(QueryGameFeature("Edit Asset"));
    GetSoundList().Load("Sounds", "Sounds", ".wav", ".ogg");
}

float CGameBase::Step() {
    m_Clock.AddElapsed(static_cast<double>(GetMilliseconds()), static_cast<double>(GetClockFrequency()),
                       IsProfilingOn());
    if (!m_Clock.IsStepDue())
        return m_Clock.GetTimeUntilDue();
    while (m_Clock.IsStepDue()) {
        CPerformanceMonitorSpan span(g_UpdateMonitor);
        float step = m_Clock.TakeStep();
        Update(step);
        GetMouse().MarkButtonsSeen();
        m_TotalTime += step;
        ++m_UpdatesSinceDraw;
    }
    const bool resting = IsResting();
    if (!resting || m_UpdatesSinceDraw >= kRestingDrawInterval) {
        CPerformanceMonitorSpan span(g_DrawMonitor);
        Present();
        m_StillPresents = GetScreenFrame().WasLastPresentUnchanged() ? m_StillPresents + 1 : 0;
        ++m_PresentsSinceInput;
        m_UpdatesSinceDraw = 0;
    }
    // A resting screen sleeps until its next picture is due, or as long as the clock catches up on at once (the
    // updates meanwhile run together then); input ends the wait at once.
    const float wait = m_Clock.GetTimeUntilDue();
    if (!IsResting() || m_UpdatesSinceDraw + 1 >= kRestingDrawInterval)
        return wait;
    const unsigned steps = std::min(kRestingDrawInterval - 1 - m_UpdatesSinceDraw, kRestingWaitSteps - 1);
    return wait + m_Clock.GetMinimumStep() * static_cast<float>(steps);
}

// A screen rests when it has shown the same picture a few times in a row (a menu nobody touches) or says it
// shows nothing that matters moving (a paused game), and no input came for a moment: it is then drawn only every
// sixth update (ten times a second), so that what changes by itself still shows soon, and the loop sleeps
// in between. Any input wakes it at once, so that an answer to a key or the pointer is never late.
bool CGameBase::IsResting() {
    constexpr unsigned kPresentsBeforeResting = 6;
    const unsigned messages = GetPumpedMessageCount();
    if (messages != m_MessagesAtLastDraw) {
        m_MessagesAtLastDraw = messages;
        m_StillPresents = 0;
        m_PresentsSinceInput = 0;
    }
    return m_PresentsSinceInput >= kPresentsBeforeResting &&
           (m_StillPresents >= kPresentsBeforeResting || IsScreenResting());
}

void CGameBase::Update(float step) {
    CPerformanceMonitorSpan span(g_BaseUpdateMonitor);
    MarkUpdateStart();
    ++m_UpdateCount;
    while (!m_DeferredDeletions.empty()) {
        CObject* object = m_DeferredDeletions.front();
        m_DeferredDeletions.erase(m_DeferredDeletions.begin());
        delete object;
    }
    GetSoundDevice()->NextFrame();
    GetMusicStream()->Advance(step);
    if (GetScreenFrame().HasMode()) {
        CPerformanceMonitorSpan fade(g_FadeMonitor);
        GetScreenFrame().UpdateBrightnessFade(step);
    }
    if (m_ScreenWindow && GetWindowToolkitHooks().m_UpdateScreenWindow)
        GetWindowToolkitHooks().m_UpdateScreenWindow(m_ScreenWindow, step);
    g_LastUpdateRate = g_UpdateAverager.Sample();
}

void CGameBase::Present() {
    CPerformanceMonitorSpan span(g_BaseDrawMonitor);
    MarkDrawStart();
    ++m_PresentCount;
    TickTransformedFrameCaches();
    if (m_ReadoutFont) {
        const float present = g_PresentAverager.Sample();
        const float draw = g_DrawAverager.Sample();
        const float all = g_FrameAverager.Sample();
        if (m_DisplayFps && all != 0.0f)
            DrawFrameRateReadout(draw, present, all);
    }
    if (m_Active) {
        CPerformanceMonitorSpan flip(g_FlipMonitor);
        GetScreenFrame().Present();
    }
}

bool CGameBase::StartMusic() {
    GetMusicStream()->Start();
    return true;
}

bool CGameBase::SetInputEnabled(bool enabled) {
    if (enabled == m_InputEnabled)
        return false;
    GetKeyboard().Reset(true);
    if (enabled) {
        GetMouse().TakeFromWindows();
        ApplySoundSettings();
    } else {
        GetMouse().ReleaseToWindows();
    }
    m_InputEnabled = enabled;
    return true;
}

bool CGameBase::OnCharacterTyped(int) {
    return false;
}

CWindowToolkitHooks& GetWindowToolkitHooks() {
    static CWindowToolkitHooks hooks;
    return hooks;
}

void CGameBase::SetScreenWindows(CFrame* screenFrame, CFrameList* iconList, CFrameList* textureList, CFont* defaultFont,
                                 CFont* readoutFont) {
    CWindowToolkitHooks& hooks = GetWindowToolkitHooks();
    if (hooks.m_SetToolkitDefaults)
        hooks.m_SetToolkitDefaults(iconList, textureList, defaultFont);
    m_DefaultFont = defaultFont;
    m_ReadoutFont = readoutFont ? readoutFont : defaultFont;
    if (screenFrame)
        m_ScreenWindow = CreateScreenWindow(screenFrame);
}

CScreenWindow* CGameBase::CreateScreenWindow(CFrame* screenFrame) {
    CWindowToolkitHooks& hooks = GetWindowToolkitHooks();
    if (!hooks.m_CreateScreenWindow)
        return nullptr;
    // A screen window made before goes first: there is one root.
    if (m_ScreenWindow && hooks.m_DeleteScreenWindow) {
        hooks.m_DeleteScreenWindow(m_ScreenWindow);
        m_ScreenWindow = nullptr;
    }
    return hooks.m_CreateScreenWindow(screenFrame, m_DefaultFont);
}

void CGameBase::DrawWindows() {
    CPerformanceMonitorSpan span(g_DrawWindowsMonitor);
    if (m_ScreenWindow && GetWindowToolkitHooks().m_DrawScreenWindow)
        GetWindowToolkitHooks().m_DrawScreenWindow(m_ScreenWindow);
}

void CGameBase::OpenWindow(CJWindow* window, bool modal) {
    if (!window || !m_ScreenWindow || !GetWindowToolkitHooks().m_ShowOnTop)
        return;
    GetWindowToolkitHooks().m_ShowOnTop(m_ScreenWindow, window, modal ? 6 : 0);
}

bool CGameBase::IsWindowShowing(int kind) const {
    if (!m_ScreenWindow || !GetWindowToolkitHooks().m_IsWindowShowing || (kind != 0 && kind != 1))
        return false;
    return GetWindowToolkitHooks().m_IsWindowShowing(m_ScreenWindow, kind);
}

void CGameBase::ClearAssetUsage() {
    GetFileListList().ClearAllWantedFlags();
}

void CGameBase::BeginBusy(bool kind) {
    ++m_BusyCounters[kind ? 1 : 0];
}

void CGameBase::EndBusy(bool kind) {
    --m_BusyCounters[kind ? 1 : 0];
}

bool CGameBase::IsBusy() const {
    return m_BusyCounters[0] > 0 || (m_BusyCounters[1] > 0 && !IgnoresSecondBusyCounter());
}

void CGameBase::SetDisplayFps(bool display) {
    if (display == m_DisplayFps)
        return;
    m_DisplayFps = display;
    WriteIniInt(SettingsFile(), SettingsSection(), "Display FPS", display ? 1 : 0);
}

void CGameBase::ResetFrameRateAveragers() {
    g_UpdateAverager.Reset();
    g_FrameAverager.Reset();
    g_PresentAverager.Reset();
    g_DrawAverager.Reset();
}

void CGameBase::MarkUpdateStart() {
    if (g_UpdateMarkedAt < m_UpdateCount) {
        g_UpdateAverager.MarkTime();
        g_UpdateMarkedAt = m_UpdateCount;
    }
    if (g_PresentMarkedAt < m_UpdateCount) {
        g_PresentAverager.MarkTime();
        g_PresentMarkedAt = m_UpdateCount;
    }
}

void CGameBase::MarkDrawStart() {
    if (g_DrawMarkedAt < m_UpdateCount) {
        g_DrawAverager.MarkTime();
        g_DrawMarkedAt = m_UpdateCount;
    }
}

bool CGameBase::OnIdleProcessing(CMessage&) {
    return StartMusic();
}

// Message ids are names anyone may use: a message is read as its class only when it is one.
bool CGameBase::OnCharacterTypedMessage(CMessage& message) {
    auto* typed = dynamic_cast<CMessagePlus<int>*>(&message);
    return typed != nullptr && OnCharacterTyped(typed->m_Value);
}

bool CGameBase::OnPlaySoundMessage(CMessage& message) {
    auto* sound = dynamic_cast<CPlaySoundMessage*>(&message);
    if (sound == nullptr)
        return false;
    GetSoundList().PlayByName(sound->m_SoundName.GetText());
    return true;
}

namespace {

// "%3.1f" without the process locale.
void AppendRate(CJString& text, const char* label, float rate) {
    char number[48];
    const std::to_chars_result end =
        std::to_chars(number, number + sizeof number - 1, static_cast<double>(rate), std::chars_format::fixed, 1);
    *end.ptr = 0;
    text += label;
    text += number;
}

} // namespace

CJString FormatFrameRateReadout(float update, float draw, float present, float all) {
    CJString text;
    AppendRate(text, "U:", update);
    AppendRate(text, " D:", draw);
    AppendRate(text, " P:", present);
    AppendRate(text, " A:", all);
    text += " FPS";
    return text;
}

CColor GetFrameRateReadoutColour(float all) {
    if (all < 30.0f)
        return CColor(255, 0, 0, 255);
    if (all < 40.0f)
        return CColor(static_cast<uint8_t>((40.0f - all) * 255.0f / 10.0f), 0, 0, 255);
    return CColor(0, 0, 1, 255);
}

CIntRect GetFrameRateReadoutBox(CFont& font, const CJString& text, int screenWidth) {
    const int width = text.GetLength() * font.GetCharWidth('X');
    const int left = (screenWidth - width) / 2;
    return CIntRect{left, 0, left + width, font.GetHeightScaled()};
}

void CGameBase::DrawFrameRateReadout(float draw, float present, float all) {
    const CJString text = FormatFrameRateReadout(g_LastUpdateRate, draw, present, all);
    CScreenFrame& screen = GetScreenFrame();
    screen.Lock();
    screen.FillRect(GetFrameRateReadoutBox(*m_ReadoutFont, text, screen.GetWidth()), GetFrameRateReadoutColour(all));
    m_ReadoutFont->DrawText(&screen, screen.GetWidth() / 2, 0, text, kJustifyCenter);
    screen.Unlock();
}
