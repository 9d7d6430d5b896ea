// The display behind the screen frame is the platform's (the game window's streaming texture): it has no flip
// chain, so the surface keeps its picture between presentations and the back-buffer count is 0 in both modes.
#include "engine/frames/ScreenFrame.h"

#include "engine/files/Settings.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Display.h"

#include <cstring>

namespace {

bool g_ScreenReady = false;
int g_FramePixelDepth = 8;

constexpr uint32_t kGameWidth = 800;
constexpr uint32_t kGameHeight = 600;

} // namespace

CScreenFrame& GetScreenFrame() {
    static CScreenFrame s_Screen;
    return s_Screen;
}

bool IsScreenReady() {
    return g_ScreenReady;
}

void SetScreenReady() {
    g_ScreenReady = true;
}

bool IsScreenFullScreen() {
    return GetScreenFrame().IsFullScreen();
}

int GetFramePixelDepth() {
    return g_FramePixelDepth;
}

void SetFramePixelDepth(int bitDepth) {
    g_FramePixelDepth = bitDepth;
}

CScreenFrame::CScreenFrame() = default;

CScreenFrame::~CScreenFrame() {
    ReleaseSurfaces();
    g_ScreenReady = false;
}

bool CScreenFrame::ChooseScreenMode(bool fullScreen) {
    ReleaseSurfaces();
    m_FullScreen = fullScreen;
    uint32_t depth = static_cast<uint32_t>(GetFramePixelDepth());
    uint32_t width = kGameWidth, height = kGameHeight, bits = depth;
    bool done = SetScreenMode(width, height, bits, depth);
    if (!done && depth == 32) {
        for (uint32_t fallback : {24u, 16u}) {
            width = kGameWidth, height = kGameHeight, bits = fallback;
            if ((done = SetScreenMode(width, height, bits, fallback)))
                break;
        }
    }
    if (!done)
        return false;
    WriteIniInt(GetSettingsLocation().GetFileName(), GetSettingsLocation().GetSection(), "Full Screen",
                fullScreen ? 1 : 0);
    return true;
}

bool CScreenFrame::SetScreenMode(uint32_t& width, uint32_t& height, uint32_t& bitDepth, uint32_t requested) {
    m_VideoMemory = false;
    g_ScreenReady = true;
    CPlatformDisplay* display = GetPlatformDisplay();
    if (m_HasMode && display && static_cast<uint32_t>(m_BitDepth) == bitDepth &&
        static_cast<uint32_t>(m_Width) == width && static_cast<uint32_t>(m_Height) == height)
        return true;
    ReleaseSurfaces();
    (void)requested;
    if (!display || !display->SetMode(m_FullScreen, static_cast<int>(width), static_cast<int>(height),
                                      static_cast<int>(bitDepth))) {
        width = height = 0;
        return false;
    }
    m_HasMode = true;
    m_Width = static_cast<int>(width);
    m_Height = static_cast<int>(height);
    m_BitDepth = static_cast<int>(bitDepth);
    m_BackBufferCount = 0;
    if (bitDepth == 16) {
        m_Is565 = display->Is565();
        const char* file = GetSettingsLocation().GetFileName();
        const char* section = GetSettingsLocation().GetSection();
        bool legacy = ReadIniBool(file, section, "Use Legacy Color Mode", false);
        WriteIniBool(file, section, "Use Legacy Color Mode", legacy);
        if (legacy)
            m_Is565 = !m_Is565;
    }
    m_ClearCount = m_BackBufferCount + 2;
    ClearAllBuffers();
    return true;
}

void CScreenFrame::ReleaseSurfaces() {
    if (!m_HasMode)
        return;
    Unlock();
    ClearSurface();
    Present();
    if (CPlatformDisplay* display = GetPlatformDisplay())
        display->ReleaseMode();
    m_HasMode = false;
    m_Width = m_Height = m_BitDepth = 0;
}

void CScreenFrame::Lock() {
    if (m_Pixels || !m_HasMode)
        return;
    CPlatformDisplay* display = GetPlatformDisplay();
    PlatformDisplaySurface surface;
    if (!display || !display->Lock(surface))
        return;
    m_Pixels = static_cast<uint8_t*>(surface.pixels);
    m_PitchBytes = surface.pitch;
    m_Locked = true;
}

void CScreenFrame::Unlock() {
    if (!m_Locked)
        return;
    if (CPlatformDisplay* display = GetPlatformDisplay())
        display->Unlock();
    m_Pixels = nullptr;
    m_Locked = false;
}

bool CScreenFrame::Present() {
    CPlatformDisplay* display = GetPlatformDisplay();
    if (!m_HasMode || !display)
        return false;
    if (m_FullScreen && m_Locked)
        return false;
    return display->Present();
}

void CScreenFrame::PresentRect(int left, int top, int right, int bottom) {
    CPlatformDisplay* display = GetPlatformDisplay();
    if (m_HasMode && display && !m_FullScreen)
        display->PresentRect(left, top, right, bottom);
}

void CScreenFrame::ClearSurface() {
    bool wasLocked = m_Locked;
    Lock();
    if (m_Pixels)
        std::memset(m_Pixels, 0, static_cast<size_t>(m_PitchBytes) * static_cast<size_t>(m_Height));
    if (!wasLocked)
        Unlock();
}

void CScreenFrame::ClearAllBuffers() {
    for (unsigned i = 0; i < m_ClearCount; ++i) {
        ClearSurface();
        Present();
    }
}

void CScreenFrame::SetScreenBrightness(float brightness) {
    m_Brightness = brightness < 0.0f ? 0.0f : brightness;
}

void CScreenFrame::StartFadeOut(float seconds, float holdSeconds, bool wait) {
    m_FadeDuration = m_FadeRemaining = seconds;
    m_FadeState = kFadingOut;
    m_BlackHoldTime = holdSeconds;
    (void)wait;
}

void CScreenFrame::StartFadeIn(float seconds, bool wait) {
    m_FadeDuration = m_FadeRemaining = seconds;
    m_FadeState = kFadingIn;
    m_BlackHoldTime = 5.0f;
    (void)wait;
}

void CScreenFrame::UpdateBrightnessFade(float elapsed) {
    if (m_FadeFactor <= 0.001f) {
        m_BlackHoldTime -= elapsed;
        if (m_BlackHoldTime < 0.0f) {
            m_FadeState = kFadingIn;
            m_FadeDuration = m_FadeRemaining = 1.0f;
            m_BlackHoldTime = 5.0f;
        }
    }
    if (m_FadeState == kSteady)
        return;
    m_FadeRemaining -= elapsed;
    if (m_FadeRemaining < 0.0f)
        m_FadeRemaining = 0.0f;
    float part = m_FadeDuration > 0.0f ? m_FadeRemaining / m_FadeDuration : 0.0f;
    m_FadeFactor = m_FadeState == kFadingIn ? 1.0f - part : part;
    if (m_FadeRemaining == 0.0f) {
        m_FadeFactor = m_FadeState == kFadingIn ? 1.0f : 0.0f;
        m_FadeState = kSteady;
    }
}
