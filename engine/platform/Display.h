// The display as the screen frame sees it: a mode of a given size and pixel depth, full screen or in a window,
// with a lockable surface in memory whose pixels are the screen's, presented as a whole or in part. The game
// window installs the real display at start-up; below the shell nothing knows how it is shown.
#pragma once

#include <cstdint>

struct PlatformDisplaySurface {
    void* pixels = nullptr;
    int pitch = 0; // bytes from one row to the next
    int width = 0;
    int height = 0;
    int bitDepth = 0;
};

class CPlatformDisplay {
public:
    virtual ~CPlatformDisplay() = default;

    // The bit depth of the desktop's pixels (24 or 32 on current desktops).
    virtual int GetDesktopBitsPerPixel() = 0;
    // Makes the display show a picture of the size and depth (8, 16, 24 or 32), full screen with the picture
    // scaled to fit with its aspect kept, or in a window of that client size. False when it cannot.
    virtual bool SetMode(bool fullScreen, int width, int height, int bitDepth) = 0;
    virtual void ReleaseMode() = 0;
    // 16-bit pixels: true for 5-6-5, false for 5-5-5.
    virtual bool Is565() = 0;
    // The layout the screen writes its 16-bit pixels in, when it differs from what Is565 reported (the
    // legacy colour setting); the display shows them in that layout.
    virtual void Set16BitLayout(bool is565) { (void)is565; }
    virtual bool Lock(PlatformDisplaySurface& surface) = 0;
    virtual void Unlock() = 0;
    // Shows the surface. False when nothing could be shown.
    virtual bool Present() = 0;
    // Whether the last Present found the surface as it was already shown, and so showed nothing new.
    virtual bool WasLastPresentUnchanged() const { return false; }
    // Shows one rectangle of the surface (right and bottom exclusive) at the same place.
    virtual bool PresentRect(int left, int top, int right, int bottom) = 0;
    // The 256 entries of three bytes (blue, green, red) that 8-bit pixels index.
    virtual void SetPalette(const uint8_t* blueGreenRed768) = 0;
};

// Null until the game window installs its display.
CPlatformDisplay* GetPlatformDisplay();
void SetPlatformDisplay(CPlatformDisplay* display);
