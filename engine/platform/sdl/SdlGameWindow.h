// The game window over SDL: one window that shows the screen's picture through a streaming texture (in a
// window of the picture's size, or on the whole desktop scaled with its aspect kept), hands out its events as
// the game window's messages, and serves the cursor, the message box and the desktop's text clipboard.
#pragma once

#include "engine/platform/Display.h"
#include "engine/platform/WindowMessage.h"

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <utility>
#include <vector>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Cursor;

// The shell uses this class without seeing SDL's headers.
class CSdlGameWindow : public CPlatformDisplay {
public:
    // The one game window (not created until Create).
    static CSdlGameWindow& Get();

    // Whether message boxes can be shown on a display: SDL's video driver is neither "dummy" nor "offscreen" and
    // a display is named in the environment.
    static bool IsDisplayAvailable();
    // Installs the message box, cursor and clipboard hooks of the platform layer (only when a display exists for
    // the box). Safe to call before the window exists.
    static void InstallPlatformHooks();
    // Before SDL starts: no window and no sound card (SDL's dummy video and audio drivers).
    static void UseHeadlessDrivers();

    // Creates the window with the Windows-1252 title, at the client size, shown. False when SDL's video cannot
    // start or the window cannot be made.
    bool Create(const char* title, int width, int height);
    void Destroy();
    // Destroys the window and shuts SDL down, so that nothing SDL started outlives the process's end.
    void ShutDown();
    bool Exists() const { return m_Window != nullptr; }
    SDL_Window* GetSdlWindow() const { return m_Window; }

    // Full screen on the desktop, or a window of the client size at the top-left corner.
    bool SetFullScreen(bool fullScreen);
    // A window (not full screen) gets the client size at the top-left corner of the desktop.
    void FitToClientSize();
    bool IsFullScreen() const;
    bool IsMinimized() const;
    bool HasInputFocus() const;
    void SetTitle(const char* title);

    // The next message, reading SDL's events when none is waiting; false when there is none.
    bool PeekMessage(PlatformWindowMessage& message);
    // Waits until a message is waiting or the time has passed (at once when one already waits); true when one
    // waits. Without SDL's video it only sleeps.
    bool WaitMessage(int milliseconds);
    // Appends a message behind the waiting ones.
    void PostMessage(const PlatformWindowMessage& message);

    // The system cursor over the window, its position in picture coordinates, and keeping it inside the window.
    // Showing it shows the desktop's own arrow.
    void ShowSystemCursor(bool show);
    // The game's own pointer pictures, shown by the desktop as the pointer over the window (so they cost the
    // picture nothing and follow the hand at once). A picture is made once per key and window scale, from
    // width x height pixels 0xAARRGGBB (rows top down) with its hot spot, scaled as the window scales the game's
    // picture; the pictures go with the window.
    bool AddPictureCursor(uint64_t key, const uint32_t* argb, int width, int height, int hotX, int hotY);
    bool HasPictureCursor(uint64_t key) const;
    // Shows the picture made for key at the present scale; false (and nothing changes) when there is none.
    bool ShowPictureCursor(uint64_t key);
    // The key of the picture the pointer shows; 0 while it shows the desktop's arrow or nothing.
    uint64_t GetShownPictureCursor() const { return m_ShownPictureKey; }
    void SetCursorPosition(int x, int y);
    void ClipCursor(bool clip);
    void RaiseWindow();

    // CPlatformDisplay
    int GetDesktopBitsPerPixel() override;
    bool SetMode(bool fullScreen, int width, int height, int bitDepth) override;
    void ReleaseMode() override;
    bool Is565() override { return true; }
    void Set16BitLayout(bool is565) override;
    bool Lock(PlatformDisplaySurface& surface) override;
    void Unlock() override {}
    bool Present() override;
    bool WasLastPresentUnchanged() const override { return m_LastPresentUnchanged; }
    bool PresentRect(int left, int top, int right, int bottom) override;
    void SetPalette(const uint8_t* blueGreenRed768) override;

    // How many times the picture was handed to SDL (a present that found nothing new is not); for tests and the
    // frame counters.
    unsigned GetPresentCount() const { return m_PresentCount; }
    // How many SDL events (input of every device, window changes) were read so far.
    unsigned GetEventCount() const { return m_EventCount; }
    // The last presented picture as 32-bit pixels (blue, green, red, alpha), for tests.
    bool ReadPresentedPixels(std::vector<uint32_t>& pixels, int& width, int& height) const;

private:
    bool CreateTexture();
    // Reads SDL's waiting events into the message queue; a motion right behind a motion replaces it.
    void ReadEvents();
    // The rows [first, last) in which the surface differs from what the window shows, brought up to date in the
    // copy of it; first == last when nothing differs.
    void TakeChangedRows(int& first, int& last);
    // Hundredths of the factor by which the window scales the game's picture (100 in a window of its size).
    int GetPictureScale() const;
    void FreePictureCursors();

    SDL_Window* m_Window = nullptr;
    SDL_Renderer* m_Renderer = nullptr;
    SDL_Texture* m_Texture = nullptr;
    int m_ClientWidth = 0;
    int m_ClientHeight = 0;
    int m_Width = 0;
    int m_Height = 0;
    int m_BitDepth = 0;
    bool m_Is565 = true;
    std::vector<uint8_t> m_Surface;
    std::vector<uint32_t> m_Converted; // 8-bit pixels through the palette
    // What the window shows (a copy of the surface at the last present); empty when the window must be drawn
    // again whatever the surface holds (a new mode or texture, a palette, an uncovered or resized window).
    std::vector<uint8_t> m_Shown;
    bool m_LastPresentUnchanged = false;
    int m_UncomparedPresents = 0; // presents still to come without a comparison
    uint32_t m_Palette[256] = {};
    std::deque<PlatformWindowMessage> m_Messages;
    std::vector<PlatformWindowMessage> m_Translated;
    unsigned m_PresentCount = 0;
    unsigned m_EventCount = 0;
    // Pointer pictures by key and scale, and what the pointer shows (a picture's key, or 0 for the arrow or none).
    std::map<std::pair<uint64_t, int>, SDL_Cursor*> m_PictureCursors;
    uint64_t m_ShownPictureKey = 0;
};
