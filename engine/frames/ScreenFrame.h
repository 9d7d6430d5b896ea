// The screen frame: the frame that is the display. While locked, its pixels are the display's surface, so
// everything that draws into frames draws onto the screen. It chooses the display mode (800 by 600, full screen
// or in a window, falling back from 32 to 24 to 16 bits), presents the picture, and owns the screen's brightness
// and its brightness fades.
#pragma once

#include <cstdint>

class CScreenFrame {
public:
    enum EFadeState { kFadingIn = 0, kFadingOut = 1, kSteady = 2 };

    CScreenFrame();
    ~CScreenFrame();
    CScreenFrame(const CScreenFrame&) = delete;
    CScreenFrame& operator=(const CScreenFrame&) = delete;

    bool ChooseScreenMode(bool fullScreen);
    // In: the wanted size and depth; out: the mode that was set, or width and height 0 on failure.
    bool SetScreenMode(uint32_t& width, uint32_t& height, uint32_t& bitDepth, uint32_t requestedBitDepth);
    void ReleaseSurfaces();

    void Lock();
    void Unlock();
    bool IsLocked() const { return m_Locked; }
    bool Present();
    void PresentRect(int left, int top, int right, int bottom);
    void ClearAllBuffers();

    void SetScreenBrightness(float brightness);
    float GetScreenBrightness() const { return m_Brightness; }
    float GetEffectiveBrightness() const { return m_FadeFactor * m_Brightness; }

    void StartFadeOut(float seconds, float holdSeconds, bool wait);
    void StartFadeIn(float seconds, bool wait);
    void UpdateBrightnessFade(float elapsedSeconds);
    int GetFadeState() const { return m_FadeState; }
    float GetFadeFactor() const { return m_FadeFactor; }
    float GetBlackHoldTime() const { return m_BlackHoldTime; }

    bool IsFullScreen() const { return m_FullScreen; }
    unsigned GetBackBufferCount() const { return m_BackBufferCount; }
    bool IsInVideoMemory() const { return m_VideoMemory; }
    bool Is565() const { return m_Is565; }
    bool HasMode() const { return m_HasMode; }

    // The surface while locked (null pixels otherwise) and the mode's size and depth.
    uint8_t* GetPixels() const { return m_Pixels; }
    int GetPitchBytes() const { return m_PitchBytes; }
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    int GetBitDepth() const { return m_BitDepth; }

private:
    // Black in every format; locks for itself when needed.
    void ClearSurface();

    unsigned m_ClearCount = 0;
    unsigned m_BackBufferCount = 0;
    bool m_VideoMemory = false;
    bool m_Is565 = true;
    float m_Brightness = 1.0f;
    bool m_FullScreen = true;
    int m_FadeState = kSteady;
    float m_FadeFactor = 1.0f;
    float m_FadeDuration = 0.0f;
    float m_FadeRemaining = 0.0f;
    float m_BlackHoldTime = 5.0f;
    bool m_Locked = false;
    bool m_HasMode = false;
    uint8_t* m_Pixels = nullptr;
    int m_PitchBytes = 0;
    int m_Width = 0;
    int m_Height = 0;
    int m_BitDepth = 0;
};

CScreenFrame& GetScreenFrame();
bool IsScreenReady();
void SetScreenReady();
bool IsScreenFullScreen();

// The depth frames are converted to after loading: 8 until the video settings set it.
int GetFramePixelDepth();
void SetFramePixelDepth(int bitDepth);
