// The picture lives in memory in the screen's pixel format; presenting uploads it to a streaming texture
// and lets the renderer scale it into the window, so the same code serves a window and the whole desktop.
#include "engine/platform/sdl/SdlGameWindow.h"

#include "engine/platform/Clipboard.h"
#include "engine/platform/MessageBox.h"
#include "engine/platform/TextEncoding.h"
#include "engine/platform/sdl/SdlEventTranslator.h"
#include "engine/platform/sdl/X11MessageBox.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

// The game window's X window, 0 when there is none or it is not on X.
unsigned long GetX11Window(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window != nullptr && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11)
        return info.info.x11.window;
#else
    (void)window;
#endif
    return 0;
}

// SDL's own box, where there is no X display (a Wayland desktop without one). It wraps the text to the game window
// (or the desktop before there is one), about eight pixels a character.
bool ShowSdlSimpleMessageBox(const std::string& title, const std::string& text, SDL_Window* parent) {
    // A box may be needed before the game window exists (a second copy refused at start): SDL's video starts
    // for it and stops again afterwards.
    const bool started = !SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    SDL_DisplayMode desktop;
    int width = SDL_GetDesktopDisplayMode(0, &desktop) == 0 ? desktop.w : 1024;
    if (parent != nullptr) {
        int windowWidth = 0;
        int windowHeight = 0;
        SDL_GetWindowSize(parent, &windowWidth, &windowHeight);
        if (windowWidth > 0)
            width = std::min(width, windowWidth);
    }
    const std::string message = WrapMessageText(text, static_cast<size_t>(std::clamp((width - 160) / 8, 40, 120)));
    const bool shown =
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), message.c_str(), parent) == 0;
    if (started)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return shown;
}

bool ShowSdlMessageBox(const char* caption, const char* text) {
    if (!CSdlGameWindow::IsDisplayAvailable())
        return false;
    // A copy goes to standard error as well, so that logs keep what the player was told.
    WriteMessageBoxToStandardError(caption, text);
    const std::string title = Windows1252ToUtf8(caption);
    const std::string message = Windows1252ToUtf8(text);
    // The player must reach the box: the pointer is freed from the game window and shown, and the box is the
    // game window's own, in front of it.
    SDL_Window* parent = CSdlGameWindow::Get().GetSdlWindow();
    const bool grabbed = parent != nullptr && SDL_GetWindowGrab(parent) == SDL_TRUE;
    const bool relative = parent != nullptr && SDL_GetRelativeMouseMode() == SDL_TRUE;
    const int cursor = SDL_ShowCursor(SDL_QUERY);
    if (parent) {
        SDL_SetRelativeMouseMode(SDL_FALSE);
        SDL_SetWindowGrab(parent, SDL_FALSE);
        SDL_ShowCursor(SDL_ENABLE);
    }
    // The box of the game's own process on X; a termination signal closes it, and the game goes on ending.
    bool shown = true;
    if (ShowX11MessageBox(title.c_str(), message.c_str(), GetX11Window(parent)) == EX11MessageBoxResult::kNoDisplay)
        shown = ShowSdlSimpleMessageBox(title, message, parent);
    // Afterwards the pointer is taken back as the game held it.
    if (parent) {
        SDL_SetRelativeMouseMode(relative ? SDL_TRUE : SDL_FALSE);
        SDL_SetWindowGrab(parent, grabbed ? SDL_TRUE : SDL_FALSE);
        SDL_ShowCursor(cursor);
    }
    return shown;
}

void ShowArrowCursor() {
    if (CSdlGameWindow::Get().Exists())
        CSdlGameWindow::Get().ShowSystemCursor(true);
}

void HideCursor() {
    if (CSdlGameWindow::Get().Exists())
        CSdlGameWindow::Get().ShowSystemCursor(false);
}

void BringDesktopToForeground() {
    // A full-screen game would cover the box: leave full screen first.
    if (CSdlGameWindow::Get().Exists() && CSdlGameWindow::Get().IsFullScreen())
        SDL_SetWindowFullscreen(CSdlGameWindow::Get().GetSdlWindow(), 0);
}

bool PutDesktopText(const std::string& utf8) {
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return false;
    return SDL_SetClipboardText(utf8.c_str()) == 0;
}

bool GetDesktopText(std::string& utf8) {
    if (!SDL_WasInit(SDL_INIT_VIDEO) || !SDL_HasClipboardText())
        return false;
    char* text = SDL_GetClipboardText();
    if (!text)
        return false;
    utf8 = text;
    SDL_free(text);
    return true;
}

constexpr int kVideoStartAttempts = 5;

// The caller's box says only that there is no window; why, in SDL's words, goes to the log.
void ReportWindowFailure(const char* what) {
    // Taken first: asking for the driver of a video system that did not start replaces SDL's reason.
    const std::string reason = SDL_GetError();
    const char* driver = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetCurrentVideoDriver() : nullptr;
    std::fprintf(stderr, "Window: %s (video driver %s, display %s): %s\n", what, driver ? driver : "none",
                 std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "unset", reason.c_str());
    std::fflush(stderr);
}

// Whether the renderer is OpenGL implemented in software (Mesa's llvmpipe, softpipe or swrast, as on a
// virtual display or a machine without a graphics driver).
bool IsRendererEmulatedOnProcessor(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name || std::strncmp(info.name, "opengl", 6) != 0)
        return false;
    using GetString = const unsigned char* (*)(unsigned);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned kGlRenderer = 0x1F01;
    const char* name = getString ? reinterpret_cast<const char*>(getString(kGlRenderer)) : nullptr;
    if (!name)
        return false;
    for (const char* software : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"}) {
        if (std::strstr(name, software))
            return true;
    }
    return false;
}

// Whether this machine has a graphics driver's render node that this user may open: without one, Mesa's OpenGL
// is drawn on the processor.
bool HasGraphicsRenderNode() {
    std::error_code error;
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("renderD", 0) == 0 && access(entry.path().c_str(), R_OK | W_OK) == 0)
            return true;
    }
    return false;
}

// Whether the window is on an X server that offers no direct rendering (neither DRI3 nor DRI2), as a virtual
// display such as Xvfb: OpenGL there is drawn on the processor too. Xlib is SDL's, asked through the loaded library.
bool IsOnXServerWithoutDirectRendering(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11 || info.info.x11.display == nullptr)
        return false;
    void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (xlib == nullptr)
        return false;
    using QueryExtension = int (*)(Display*, const char*, int*, int*, int*);
    auto query = reinterpret_cast<QueryExtension>(dlsym(xlib, "XQueryExtension"));
    bool direct = true;
    if (query != nullptr) {
        int opcode = 0, event = 0, error = 0;
        direct = query(info.info.x11.display, "DRI3", &opcode, &event, &error) != 0 ||
                 query(info.info.x11.display, "DRI2", &opcode, &event, &error) != 0;
    }
    dlclose(xlib);
    return !direct;
#else
    (void)window;
    return false;
#endif
}

// On an X server without a window manager nobody acts on SDL's request for a full-screen window: the window keeps
// its size while SDL takes it to be the display's, and the picture is drawn for the display's size into the smaller
// window, cut off at its right and bottom. There the window is given the display's place and size itself. A window
// manager announces itself on the root window (_NET_SUPPORTING_WM_CHECK), as SDL too looks for it; with one, the
// window is left to it. Xlib is SDL's, asked through the loaded library.
void FillDisplayWithoutWindowManager(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11 || info.info.x11.display == nullptr)
        return;
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(window), 0), &bounds) != 0)
        return;
    if (X11HasWindowManager(info.info.x11.display))
        return;
    void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (xlib == nullptr)
        return;
    using MoveResizeWindow = int (*)(Display*, Window, int, int, unsigned, unsigned);
    using Flush = int (*)(Display*);
    auto moveResize = reinterpret_cast<MoveResizeWindow>(dlsym(xlib, "XMoveResizeWindow"));
    auto flush = reinterpret_cast<Flush>(dlsym(xlib, "XFlush"));
    if (moveResize != nullptr && flush != nullptr) {
        moveResize(info.info.x11.display, info.info.x11.window, bounds.x, bounds.y, static_cast<unsigned>(bounds.w),
                   static_cast<unsigned>(bounds.h));
        flush(info.info.x11.display);
    }
    dlclose(xlib);
#else
    (void)window;
#endif
}

// Whether an accelerated renderer could only be OpenGL emulated on the processor, known without making one:
// creating such a context costs more than half a second at every start. A renderer the player chose through
// SDL_RENDER_DRIVER is left to SDL.
bool AcceleratedRendererWouldBeEmulated(SDL_Window* window) {
    const char* chosen = std::getenv("SDL_RENDER_DRIVER");
    if (chosen != nullptr && *chosen != 0)
        return false;
    return !HasGraphicsRenderNode() || IsOnXServerWithoutDirectRendering(window);
}

// SDL's plain renderer, presenting straight to the window (through shared memory on X11) rather than through a
// GL texture of its own.
SDL_Renderer* CreateProcessorRenderer(SDL_Window* window) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

uint32_t TextureFormatForDepth(int bitDepth, bool is565) {
    switch (bitDepth) {
    case 16:
        return is565 ? SDL_PIXELFORMAT_RGB565 : SDL_PIXELFORMAT_RGB555;
    case 24:
        return SDL_PIXELFORMAT_BGR24;
    default:
        return SDL_PIXELFORMAT_ARGB8888;
    }
}

} // namespace

CSdlGameWindow& CSdlGameWindow::Get() {
    static CSdlGameWindow s_Window;
    return s_Window;
}

bool CSdlGameWindow::IsDisplayAvailable() {
    const char* driver = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetCurrentVideoDriver() : std::getenv("SDL_VIDEODRIVER");
    if (driver && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0))
        return false;
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (display && *display) || (wayland && *wayland);
}

void CSdlGameWindow::UseHeadlessDrivers() {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

void CSdlGameWindow::InstallPlatformHooks() {
    PlatformMessageBoxHooks hooks;
    hooks.showMessageBox = ShowSdlMessageBox;
    hooks.showArrowCursor = ShowArrowCursor;
    hooks.hideCursor = HideCursor;
    hooks.bringDesktopToForeground = BringDesktopToForeground;
    SetPlatformMessageBoxHooks(hooks);
    PlatformDesktopTextClipboard clipboard;
    clipboard.put = PutDesktopText;
    clipboard.get = GetDesktopText;
    SetPlatformDesktopTextClipboard(clipboard);
}

bool CSdlGameWindow::Create(const char* title, int width, int height) {
    if (m_Window)
        return true;
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // A display under load has been seen to refuse the video system now and then and take it a moment later: the
    // start is tried a few times, half a second apart, before the game gives up.
    for (int attempt = 1; SDL_InitSubSystem(SDL_INIT_VIDEO) != 0; ++attempt) {
        if (attempt == kVideoStartAttempts) {
            ReportWindowFailure("the video system did not start");
            return false;
        }
        ReportWindowFailure("the video system did not start; trying again");
        SDL_Delay(500);
    }
    std::string utf8Title = Windows1252ToUtf8(title ? title : "");
    m_Window = SDL_CreateWindow(utf8Title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height,
                                SDL_WINDOW_SHOWN);
    if (!m_Window) {
        ReportWindowFailure("the window was refused");
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    // The picture is drawn on the processor already; a GL emulated on it as well only adds its own rasterising
    // of every frame to the bill. SDL's plain renderer then presents the picture directly.
    m_Renderer = AcceleratedRendererWouldBeEmulated(m_Window) ? nullptr : SDL_CreateRenderer(m_Window, -1, 0);
    if (m_Renderer && IsRendererEmulatedOnProcessor(m_Renderer)) {
        SDL_DestroyRenderer(m_Renderer);
        m_Renderer = nullptr;
    }
    if (!m_Renderer)
        m_Renderer = CreateProcessorRenderer(m_Window);
    if (!m_Renderer) {
        ReportWindowFailure("no renderer could draw into the window");
        SDL_DestroyWindow(m_Window);
        m_Window = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    m_ClientWidth = width;
    m_ClientHeight = height;
    SDL_RenderSetLogicalSize(m_Renderer, width, height);
    SDL_SetRenderDrawColor(m_Renderer, 0, 0, 0, 255);
    SDL_RenderClear(m_Renderer);
    SDL_RenderPresent(m_Renderer);
    SDL_StartTextInput();
    SetPlatformDisplay(this);
    return true;
}

void CSdlGameWindow::Destroy() {
    if (!m_Window)
        return;
    if (GetPlatformDisplay() == this)
        SetPlatformDisplay(nullptr);
    ReleaseMode();
    FreePictureCursors();
    SDL_DestroyRenderer(m_Renderer);
    SDL_DestroyWindow(m_Window);
    m_Renderer = nullptr;
    m_Window = nullptr;
    m_Messages.clear();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void CSdlGameWindow::ShutDown() {
    // SDL leaves the message-bus library's global state to the program. The library is held here while SDL
    // closes its connections, and its state is released after that, since the program is ending.
    void* dbus = dlopen("libdbus-1.so.3", RTLD_NOW | RTLD_NOLOAD);
    Destroy();
    SDL_Quit();
    if (dbus) {
        if (auto shutdown = reinterpret_cast<void (*)()>(dlsym(dbus, "dbus_shutdown")))
            shutdown();
        dlclose(dbus);
    }
}

bool CSdlGameWindow::SetFullScreen(bool fullScreen) {
    if (!m_Window)
        return false;
    if (SDL_SetWindowFullscreen(m_Window, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        return false;
    m_Shown.clear();
    if (fullScreen)
        FillDisplayWithoutWindowManager(m_Window);
    else
        FitToClientSize();
    return true;
}

void CSdlGameWindow::FitToClientSize() {
    if (!m_Window || IsFullScreen())
        return;
    SDL_SetWindowSize(m_Window, m_ClientWidth, m_ClientHeight);
    SDL_SetWindowPosition(m_Window, 0, 0);
}

bool CSdlGameWindow::IsFullScreen() const {
    return m_Window && (SDL_GetWindowFlags(m_Window) & SDL_WINDOW_FULLSCREEN) != 0;
}

bool CSdlGameWindow::IsMinimized() const {
    return m_Window && (SDL_GetWindowFlags(m_Window) & SDL_WINDOW_MINIMIZED) != 0;
}

bool CSdlGameWindow::HasInputFocus() const {
    return m_Window && (SDL_GetWindowFlags(m_Window) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

void CSdlGameWindow::SetTitle(const char* title) {
    if (m_Window)
        SDL_SetWindowTitle(m_Window, Windows1252ToUtf8(title ? title : "").c_str());
}

void CSdlGameWindow::ReadEvents() {
    // Peeking reads every waiting event: a poll would stop at the marker that an earlier timed wait left.
    SDL_PumpEvents();
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
        ++m_EventCount;
        // What the window showed may be gone (uncovered, resized, restored): the next present draws it all.
        if (event.type == SDL_WINDOWEVENT && event.window.event != SDL_WINDOWEVENT_MOVED &&
            event.window.event != SDL_WINDOWEVENT_ENTER && event.window.event != SDL_WINDOWEVENT_LEAVE &&
            event.window.event != SDL_WINDOWEVENT_FOCUS_GAINED && event.window.event != SDL_WINDOWEVENT_FOCUS_LOST)
            m_Shown.clear();
        m_Translated.clear();
        CSdlEventTranslator::Translate(event, m_Translated);
        // A motion is a cursor query and a move. Only the latest position matters, so a motion right behind
        // another one takes its place: a flood of motion queued behind a busy turn costs one message pair.
        size_t count = m_Messages.size();
        if (event.type == SDL_MOUSEMOTION && m_Translated.size() == 2 && count >= 2 &&
            m_Messages[count - 1].message == WM_MOUSEMOVE && m_Messages[count - 2].message == WM_SETCURSOR &&
            m_Messages[count - 1].wParam == m_Translated[1].wParam) {
            m_Messages[count - 1] = m_Translated[1];
            continue;
        }
        m_Messages.insert(m_Messages.end(), m_Translated.begin(), m_Translated.end());
    }
}

bool CSdlGameWindow::PeekMessage(PlatformWindowMessage& message) {
    if (m_Messages.empty() && SDL_WasInit(SDL_INIT_VIDEO))
        ReadEvents();
    if (m_Messages.empty())
        return false;
    message = m_Messages.front();
    m_Messages.pop_front();
    return true;
}

bool CSdlGameWindow::WaitMessage(int milliseconds) {
    if (!m_Messages.empty())
        return true;
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        if (milliseconds > 0)
            SDL_Delay(static_cast<uint32_t>(milliseconds));
        return false;
    }
    if (milliseconds > 0 && !SDL_WaitEventTimeout(nullptr, milliseconds))
        return false;
    ReadEvents();
    return !m_Messages.empty();
}

void CSdlGameWindow::PostMessage(const PlatformWindowMessage& message) {
    m_Messages.push_back(message);
}

void CSdlGameWindow::ShowSystemCursor(bool show) {
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return;
    // A picture hidden earlier is still the window's cursor: the arrow comes back in its place.
    if (show && SDL_GetCursor() != SDL_GetDefaultCursor())
        SDL_SetCursor(SDL_GetDefaultCursor());
    m_ShownPictureKey = 0;
    // Each change goes to the display: only real changes are made.
    if (show != (SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE))
        SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

int CSdlGameWindow::GetPictureScale() const {
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    if (m_Renderer)
        SDL_RenderGetScale(m_Renderer, &scaleX, &scaleY);
    const int scale = static_cast<int>(std::lround(std::min(scaleX, scaleY) * 100.0f));
    return scale > 0 ? scale : 100;
}

bool CSdlGameWindow::AddPictureCursor(uint64_t key, const uint32_t* argb, int width, int height, int hotX, int hotY) {
    if (!m_Window || key == 0 || !argb || width <= 0 || height <= 0)
        return false;
    const int scale = GetPictureScale();
    SDL_Cursor*& cursor = m_PictureCursors[{key, scale}];
    if (cursor)
        return true;
    // Nearest pixels keep the picture's hard outline crisp at any scale.
    const int scaledWidth = std::max(1, (width * scale + 50) / 100);
    const int scaledHeight = std::max(1, (height * scale + 50) / 100);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, scaledWidth, scaledHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) {
        m_PictureCursors.erase({key, scale});
        return false;
    }
    for (int y = 0; y < scaledHeight; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) + y * surface->pitch);
        const int sourceY = std::min(height - 1, y * height / scaledHeight);
        for (int x = 0; x < scaledWidth; ++x)
            row[x] = argb[sourceY * width + std::min(width - 1, x * width / scaledWidth)];
    }
    const int scaledHotX = std::clamp((hotX * scale + 50) / 100, 0, scaledWidth - 1);
    const int scaledHotY = std::clamp((hotY * scale + 50) / 100, 0, scaledHeight - 1);
    cursor = SDL_CreateColorCursor(surface, scaledHotX, scaledHotY);
    SDL_FreeSurface(surface);
    if (!cursor) {
        m_PictureCursors.erase({key, scale});
        return false;
    }
    return true;
}

bool CSdlGameWindow::HasPictureCursor(uint64_t key) const {
    return m_PictureCursors.count({key, GetPictureScale()}) != 0;
}

bool CSdlGameWindow::ShowPictureCursor(uint64_t key) {
    if (!m_Window || key == 0)
        return false;
    auto found = m_PictureCursors.find({key, GetPictureScale()});
    if (found == m_PictureCursors.end())
        return false;
    if (key != m_ShownPictureKey || SDL_GetCursor() != found->second) {
        SDL_SetCursor(found->second);
        m_ShownPictureKey = key;
    }
    if (SDL_ShowCursor(SDL_QUERY) != SDL_ENABLE)
        SDL_ShowCursor(SDL_ENABLE);
    return true;
}

void CSdlGameWindow::FreePictureCursors() {
    if (m_ShownPictureKey != 0)
        SDL_SetCursor(SDL_GetDefaultCursor());
    m_ShownPictureKey = 0;
    for (auto& entry : m_PictureCursors)
        SDL_FreeCursor(entry.second);
    m_PictureCursors.clear();
}

void CSdlGameWindow::SetCursorPosition(int x, int y) {
    if (!m_Window || !m_Renderer)
        return;
    int windowX = x;
    int windowY = y;
    SDL_RenderLogicalToWindow(m_Renderer, static_cast<float>(x), static_cast<float>(y), &windowX, &windowY);
    SDL_WarpMouseInWindow(m_Window, windowX, windowY);
}

void CSdlGameWindow::ClipCursor(bool clip) {
    if (m_Window)
        SDL_SetWindowGrab(m_Window, clip ? SDL_TRUE : SDL_FALSE);
}

void CSdlGameWindow::RaiseWindow() {
    if (m_Window)
        SDL_RaiseWindow(m_Window);
}

int CSdlGameWindow::GetDesktopBitsPerPixel() {
    SDL_DisplayMode mode;
    if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_GetDesktopDisplayMode(0, &mode) == 0) {
        int bits = SDL_BITSPERPIXEL(mode.format);
        return bits == 24 && SDL_BYTESPERPIXEL(mode.format) == 4 ? 32 : bits;
    }
    return 32;
}

bool CSdlGameWindow::CreateTexture() {
    if (m_Texture) {
        SDL_DestroyTexture(m_Texture);
        m_Texture = nullptr;
    }
    m_Shown.clear();
    uint32_t format = TextureFormatForDepth(m_BitDepth, m_Is565);
    m_Texture = SDL_CreateTexture(m_Renderer, format, SDL_TEXTUREACCESS_STREAMING, m_Width, m_Height);
    return m_Texture != nullptr;
}

bool CSdlGameWindow::SetMode(bool fullScreen, int width, int height, int bitDepth) {
    if (!m_Window || width <= 0 || height <= 0)
        return false;
    if (bitDepth != 8 && bitDepth != 16 && bitDepth != 24 && bitDepth != 32)
        return false;
    if (!SetFullScreen(fullScreen))
        return false;
    m_Width = width;
    m_Height = height;
    m_BitDepth = bitDepth;
    m_Is565 = true;
    SDL_RenderSetLogicalSize(m_Renderer, width, height);
    if (!CreateTexture())
        return false;
    size_t bytesPerPixel = static_cast<size_t>(bitDepth / 8);
    m_Surface.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * bytesPerPixel, 0);
    return true;
}

void CSdlGameWindow::Set16BitLayout(bool is565) {
    if (is565 == m_Is565)
        return;
    m_Is565 = is565;
    if (m_Texture)
        CreateTexture();
}

void CSdlGameWindow::ReleaseMode() {
    if (m_Texture)
        SDL_DestroyTexture(m_Texture);
    m_Texture = nullptr;
    m_Surface.clear();
    m_Surface.shrink_to_fit();
    m_Shown.clear();
    m_Shown.shrink_to_fit();
    m_Width = m_Height = m_BitDepth = 0;
}

bool CSdlGameWindow::Lock(PlatformDisplaySurface& surface) {
    if (!m_Texture || m_Surface.empty())
        return false;
    surface.pixels = m_Surface.data();
    surface.width = m_Width;
    surface.height = m_Height;
    surface.bitDepth = m_BitDepth;
    surface.pitch = m_Width * (m_BitDepth / 8);
    return true;
}

void CSdlGameWindow::TakeChangedRows(int& first, int& last) {
    const size_t pitch = static_cast<size_t>(m_Width) * static_cast<size_t>(m_BitDepth / 8);
    first = 0;
    last = m_Height;
    // A picture that changes all over (play) is not compared each time, which would only add a copy of it: the
    // copy is taken again every eighth picture, and comparing starts again once a picture changes little.
    if (m_UncomparedPresents > 0) {
        --m_UncomparedPresents;
        if (m_UncomparedPresents == 0)
            m_Shown.clear();
        return;
    }
    if (m_Shown.size() != m_Surface.size()) {
        m_Shown = m_Surface;
        return;
    }
    auto same = [&](int row) {
        const size_t at = static_cast<size_t>(row) * pitch;
        return std::memcmp(&m_Surface[at], &m_Shown[at], pitch) == 0;
    };
    while (first < last && same(first))
        ++first;
    while (last > first && same(last - 1))
        --last;
    // Inside the band most rows are often the same (a ball moving over a still level).
    int changed = 0;
    for (int row = first; row < last; ++row)
        if (!same(row)) {
            const size_t at = static_cast<size_t>(row) * pitch;
            std::memcpy(&m_Shown[at], &m_Surface[at], pitch);
            ++changed;
        }
    if (changed * 2 > m_Height)
        m_UncomparedPresents = 7;
}

// A picture the window already shows is not handed to SDL again (a paused game, a menu nobody touches), and of a
// changed one only the band of rows that changed is uploaded: each costs the processor a copy of the picture or
// more, sixty times a second.
bool CSdlGameWindow::Present() {
    if (!m_Texture || m_Surface.empty())
        return false;
    int first = 0;
    int last = 0;
    TakeChangedRows(first, last);
    m_LastPresentUnchanged = first == last;
    if (m_LastPresentUnchanged)
        return true;
    const size_t offset = static_cast<size_t>(first) * static_cast<size_t>(m_Width);
    const void* pixels = m_Surface.data() + offset * static_cast<size_t>(m_BitDepth / 8);
    int pitch = m_Width * (m_BitDepth / 8);
    if (m_BitDepth == 8) {
        m_Converted.resize(m_Surface.size());
        const size_t end = static_cast<size_t>(last) * static_cast<size_t>(m_Width);
        for (size_t i = offset; i < end; ++i)
            m_Converted[i] = m_Palette[m_Surface[i]];
        pixels = m_Converted.data() + offset;
        pitch = m_Width * 4;
    }
    const SDL_Rect rows{0, first, m_Width, last - first};
    if (SDL_UpdateTexture(m_Texture, &rows, pixels, pitch) != 0) {
        m_Shown.clear();
        return false;
    }
    SDL_RenderClear(m_Renderer);
    SDL_RenderCopy(m_Renderer, m_Texture, nullptr, nullptr);
    SDL_RenderPresent(m_Renderer);
    ++m_PresentCount;
    return true;
}

bool CSdlGameWindow::PresentRect(int left, int top, int right, int bottom) {
    if (left >= right || top >= bottom)
        return false;
    // The renderer redraws the whole window anyway; uploading the whole picture keeps the texture current.
    return Present();
}

void CSdlGameWindow::SetPalette(const uint8_t* bgr) {
    if (!bgr)
        return;
    m_Shown.clear();
    for (int i = 0; i < 256; ++i)
        m_Palette[i] = 0xFF000000u | (uint32_t{bgr[i * 3 + 2]} << 16) | (uint32_t{bgr[i * 3 + 1]} << 8) | bgr[i * 3];
}

bool CSdlGameWindow::ReadPresentedPixels(std::vector<uint32_t>& pixels, int& width, int& height) const {
    if (m_Surface.empty())
        return false;
    width = m_Width;
    height = m_Height;
    pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (size_t i = 0; i < pixels.size(); ++i) {
        const uint8_t* p = &m_Surface[i * static_cast<size_t>(m_BitDepth / 8)];
        switch (m_BitDepth) {
        case 8:
            pixels[i] = m_Palette[p[0]];
            break;
        case 16: {
            uint32_t v = p[0] | (p[1] << 8);
            uint32_t r = m_Is565 ? (v >> 11) & 31 : (v >> 10) & 31, b = v & 31;
            uint32_t g = m_Is565 ? ((v >> 5) & 63) * 255 / 63 : ((v >> 5) & 31) * 255 / 31;
            pixels[i] = 0xFF000000u | ((r * 255 / 31) << 16) | (g << 8) | (b * 255 / 31);
            break;
        }
        case 24:
            pixels[i] = 0xFF000000u | (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | p[0];
            break;
        default:
            pixels[i] = uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
        }
    }
    return true;
}
