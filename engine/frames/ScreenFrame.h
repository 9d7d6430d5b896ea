// The screen frame: the frame that is the display. While locked, its pixels are the display's surface, so
// every drawing operation of the engine works on it as on a frame in memory; a drawing call that finds it
// unlocked locks it for itself. It chooses the display mode (800 by 600, full screen or in a window, falling
// back from 32 to 24 to 16 bits), presents the picture, and owns the screen's brightness, the palette of 8-bit
// modes, and the palette and brightness fades.
#pragma once

#include "engine/frames/Frame.h"
#include "engine/frames/Palette.h"

#include <vector>

class CScreenFrame : public CFrame {
public:
    enum EFadeState { kFadingIn = 0, kFadingOut = 1, kSteady = 2 };

    CScreenFrame();
    ~CScreenFrame() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    bool ChooseScreenMode(bool fullScreen);
    // In: the wanted size and depth; out: the mode that was set, or width and height 0 on failure.
    bool SetScreenMode(uint32_t& width, uint32_t& height, uint32_t& bitDepth, uint32_t requestedBitDepth);
    void ReleaseSurfaces();

    void Lock();
    void Unlock();
    bool IsLocked() const { return m_Locked; }
    bool Present();
    // Whether the last Present showed the same picture as the one before it (true only where the display can
    // tell).
    bool WasLastPresentUnchanged() const { return m_LastPresentUnchanged; }
    void PresentRect(const CIntRect& rect);
    void ClearAllBuffers();

    // Makes a 256-colour palette the screen's: entry 0 becomes black and 255 white, and a brightness above 1
    // brightens the entries the display shows. Nothing for a palette of another kind or without data.
    void SetScreenPalette(const CPalette& palette);
    // The 256 entries (blue, green, red) last given to the display.
    const uint8_t* GetDisplayPalette() const { return m_DisplayPalette; }
    // Palette fades from the screen's palette to the target over the time (full screen only; a window, and a
    // true-colour screen with no frame to draw, take the target at once). A given frame is drawn and presented at
    // each step unless the screen is 8-bit: with both rectangles and a blit type as given, else at (0, 0) with
    // "Normal"; the last step is presented four times.
    void FadePalette(CFrameInterface* frame, const CIntRect* sourceRect, const CIntRect* destRect, CBlitType* blitType,
                     const CPalette& target, int milliseconds);
    void FadePaletteToBlack(CFrameInterface* frame, const CIntRect* sourceRect, const CIntRect* destRect,
                            CBlitType* blitType, int milliseconds);

    // Below 0 becomes 0; an 8-bit screen shows the change through its palette at once.
    void SetScreenBrightness(float brightness);
    float GetScreenBrightness() const { return m_Brightness; }
    float GetEffectiveBrightness() const { return m_FadeFactor * m_Brightness; }

    void StartFadeOut(float seconds, float holdSeconds, bool wait);
    void StartFadeIn(float seconds, bool wait);
    void UpdateBrightnessFade(float elapsedSeconds);
    // Blocks until the running fade ends, presenting a snapshot of the screen at each step.
    void RunFade();
    int GetFadeState() const { return m_FadeState; }
    float GetFadeFactor() const { return m_FadeFactor; }
    float GetBlackHoldTime() const { return m_BlackHoldTime; }

    bool IsFullScreen() const { return m_FullScreen; }
    unsigned GetBackBufferCount() const { return m_BackBufferCount; }
    bool IsInVideoMemory() const { return m_VideoMemory; }
    bool Is565() const { return m_Is565; }
    bool HasMode() const { return m_HasMode; }

    // The drawing operations, each wrapped in the lock.
    bool Blit(CFrameInterface* source, const CIntRect& sourceRect, const CIntRect& destRect,
              CBlitType* blitType) override;
    bool BlitTo(CRenderableObject* renderable) override;
    void Clear() override;
    void Fill(const CColor& colour) override;
    void FillRect(const CIntRect& rect, const CColor& colour) override;
    void DrawLine(int x0, int y0, int x1, int y1, const CColor& colour) override;
    void DrawLineF(float x0, float y0, float x1, float y1, const CColor& colour, float width) override;
    bool GetPixelColor(int x, int y, CColor& colour) const override;
    uint32_t GetPixelValue(int x, int y) const override;
    void SetPixel(int x, int y, const CColor& colour) override;
    void RemapRect(const CIntRect& rect, const CPalette& table) override;
    void BlitWithKernel(CFrameInterface* source, const CIntRect& sourceRect, const CIntRect& destRect,
                        CBlitType* blitType) override;
    // One-pixel outlines: one colour, or the top and left edges in the first and the others in the second.
    virtual void FrameRect(const CIntRect& rect, const CColor& colour);
    virtual void FrameRect2Colours(const CIntRect& rect, const CColor& topLeft, const CColor& bottomRight);
    // Black in every format.
    virtual void ColorFillRect(const CIntRect& rect);

    // The brightness amount that a plain copy onto the screen applies: trunc((B - 1) x 128), or for darkening
    // trunc((B - 1) x 255), with B the effective brightness.
    static int GetBrightnessAmount(float effectiveBrightness);
    // The blit type a copy onto the screen uses instead of the one asked for: "Normal" carries the effective
    // brightness (and becomes the 5-5-5 conversion on a 5-5-5 screen); an 8-bit screen shows its brightness
    // through the palette and keeps every type.
    CBlitType* GetScreenBlitType(CBlitType* requested) const;

private:
    // Locks for the lifetime of the scope unless the screen is locked already.
    class CLockScope {
    public:
        explicit CLockScope(const CScreenFrame& screen);
        ~CLockScope();

    private:
        CScreenFrame& m_Screen;
        bool m_Locked;
    };

    void DrawFadeFrame(CFrameInterface* frame, const CIntRect* sourceRect, const CIntRect* destRect,
                       CBlitType* blitType);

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
    bool m_LastPresentUnchanged = false;
    std::vector<int32_t> m_Rows;
    CPalette m_BlackPalette;
    CPalette m_FadeStartPalette;
    CPalette m_FadePalette;
    uint8_t m_DisplayPalette[768] = {};
};

// Fills the fixed screen palette and the game palette, each when it has no colours yet, with the engine's own
// 256 colours (black, a 6 x 6 x 6 colour cube, greys and white), so that 8-bit pictures have colours to use, and
// builds the blitters' palette tables from the game palette when they do not hold it yet.
// Whether the screen's blocking fades and the splashes take their time on the real clock (on by default). A run
// on the autopilot's step clock (the headless run, the seeded replays) turns this off: a blocking fade then ends at
// once at its end state, a palette fade takes its target at once and a splash shows nothing, so that no such run
// sleeps.
void SetScreenWaitsInRealTime(bool on);
bool ScreenWaitsInRealTime();

void EnsureDefaultPalettes();

CScreenFrame& GetScreenFrame();
bool IsScreenReady();
void SetScreenReady();
bool IsScreenFullScreen();
