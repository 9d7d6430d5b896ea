// The box talks to the display over a connection of its own, with the Xlib functions looked up in the library
// SDL's X11 driver uses, so the game links no X library. It waits for the display in poll(), which a signal
// interrupts, and looks at the termination flag whenever it wakes. Its font is a core font: a Unicode "fixed"
// where the server has one, else the server's own "fixed", which every X server has built in (characters that
// font lacks show as '?'). No locale is set: the text is decoded here.
#include "engine/platform/sdl/X11MessageBox.h"

#include "engine/platform/MessageBox.h"
#include "engine/platform/TerminationSignals.h"
#include "engine/platform/TextEncoding.h"

#include <SDL.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <dlfcn.h>
#include <poll.h>
#include <string>
#include <type_traits>
#include <vector>

namespace {

// The Xlib functions the box uses, from the loaded library.
struct CXlib {
    // Handle from dlopen, closed by the destructor. The function pointers below are valid only
    // while it is loaded, so a CXlib must outlive every use of the display opened through it.
    void* m_Library = nullptr;
    Display* (*XOpenDisplay)(const char*) = nullptr;
    int (*XCloseDisplay)(Display*) = nullptr;
    int (*XDefaultScreen)(Display*) = nullptr;
    Window (*XRootWindow)(Display*, int) = nullptr;
    int (*XDisplayWidth)(Display*, int) = nullptr;
    int (*XDisplayHeight)(Display*, int) = nullptr;
    Colormap (*XDefaultColormap)(Display*, int) = nullptr;
    unsigned long (*XBlackPixel)(Display*, int) = nullptr;
    unsigned long (*XWhitePixel)(Display*, int) = nullptr;
    Status (*XAllocColor)(Display*, Colormap, XColor*) = nullptr;
    XFontStruct* (*XLoadQueryFont)(Display*, const char*) = nullptr;
    int (*XFreeFont)(Display*, XFontStruct*) = nullptr;
    int (*XTextWidth)(XFontStruct*, const char*, int) = nullptr;
    int (*XTextWidth16)(XFontStruct*, const XChar2b*, int) = nullptr;
    Window (*XCreateWindow)(Display*, Window, int, int, unsigned, unsigned, unsigned, int, unsigned, Visual*,
                            unsigned long, XSetWindowAttributes*) = nullptr;
    int (*XDestroyWindow)(Display*, Window) = nullptr;
    Atom (*XInternAtom)(Display*, const char*, Bool) = nullptr;
    int (*XChangeProperty)(Display*, Window, Atom, Atom, int, int, const unsigned char*, int) = nullptr;
    int (*XGetWindowProperty)(Display*, Window, Atom, long, long, Bool, Atom, Atom*, int*, unsigned long*,
                              unsigned long*, unsigned char**) = nullptr;
    Status (*XSetWMProtocols)(Display*, Window, Atom*, int) = nullptr;
    int (*XSetTransientForHint)(Display*, Window, Window) = nullptr;
    XSizeHints* (*XAllocSizeHints)() = nullptr;
    void (*XSetWMNormalHints)(Display*, Window, XSizeHints*) = nullptr;
    int (*XFree)(void*) = nullptr;
    Status (*XGetWindowAttributes)(Display*, Window, XWindowAttributes*) = nullptr;
    Bool (*XTranslateCoordinates)(Display*, Window, Window, int, int, int*, int*, Window*) = nullptr;
    int (*XMapRaised)(Display*, Window) = nullptr;
    GC (*XCreateGC)(Display*, Drawable, unsigned long, XGCValues*) = nullptr;
    int (*XFreeGC)(Display*, GC) = nullptr;
    int (*XSetForeground)(Display*, GC, unsigned long) = nullptr;
    int (*XFillRectangle)(Display*, Drawable, GC, int, int, unsigned, unsigned) = nullptr;
    int (*XDrawRectangle)(Display*, Drawable, GC, int, int, unsigned, unsigned) = nullptr;
    int (*XDrawString)(Display*, Drawable, GC, int, int, const char*, int) = nullptr;
    int (*XDrawString16)(Display*, Drawable, GC, int, int, const XChar2b*, int) = nullptr;
    int (*XPending)(Display*) = nullptr;
    int (*XNextEvent)(Display*, XEvent*) = nullptr;
    KeySym (*XLookupKeysym)(XKeyEvent*, int) = nullptr;
    int (*XSetInputFocus)(Display*, Window, int, Time) = nullptr;
    int (*XFlush)(Display*) = nullptr;
    int (*XConnectionNumber)(Display*) = nullptr;
    XErrorHandler (*XSetErrorHandler)(XErrorHandler) = nullptr;

    bool Load() {
        // RTLD_LOCAL keeps these symbols out of the global namespace, so they reach only the
        // pointers filled here.
        m_Library = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
        if (m_Library == nullptr)
            return false;
        bool all = true;
        // Casts dlsym's result to the member's own pointer type, taken from decltype of the
        // reference. Any lookup that fails leaves that pointer null and turns all false.
        auto find = [&](auto& function, const char* name) {
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(m_Library, name));
            all = all && function != nullptr;
        };
        find(XOpenDisplay, "XOpenDisplay");
        find(XCloseDisplay, "XCloseDisplay");
        find(XDefaultScreen, "XDefaultScreen");
        find(XRootWindow, "XRootWindow");
        find(XDisplayWidth, "XDisplayWidth");
        find(XDisplayHeight, "XDisplayHeight");
        find(XDefaultColormap, "XDefaultColormap");
        find(XBlackPixel, "XBlackPixel");
        find(XWhitePixel, "XWhitePixel");
        find(XAllocColor, "XAllocColor");
        find(XLoadQueryFont, "XLoadQueryFont");
        find(XFreeFont, "XFreeFont");
        find(XTextWidth, "XTextWidth");
        find(XTextWidth16, "XTextWidth16");
        find(XCreateWindow, "XCreateWindow");
        find(XDestroyWindow, "XDestroyWindow");
        find(XInternAtom, "XInternAtom");
        find(XChangeProperty, "XChangeProperty");
        find(XGetWindowProperty, "XGetWindowProperty");
        find(XSetWMProtocols, "XSetWMProtocols");
        find(XSetTransientForHint, "XSetTransientForHint");
        find(XAllocSizeHints, "XAllocSizeHints");
        find(XSetWMNormalHints, "XSetWMNormalHints");
        find(XFree, "XFree");
        find(XGetWindowAttributes, "XGetWindowAttributes");
        find(XTranslateCoordinates, "XTranslateCoordinates");
        find(XMapRaised, "XMapRaised");
        find(XCreateGC, "XCreateGC");
        find(XFreeGC, "XFreeGC");
        find(XSetForeground, "XSetForeground");
        find(XFillRectangle, "XFillRectangle");
        find(XDrawRectangle, "XDrawRectangle");
        find(XDrawString, "XDrawString");
        find(XDrawString16, "XDrawString16");
        find(XPending, "XPending");
        find(XNextEvent, "XNextEvent");
        find(XLookupKeysym, "XLookupKeysym");
        find(XSetInputFocus, "XSetInputFocus");
        find(XFlush, "XFlush");
        find(XConnectionNumber, "XConnectionNumber");
        find(XSetErrorHandler, "XSetErrorHandler");
        // False when any function is missing; the library stays loaded either way until the
        // destructor.
        return all;
    }
    ~CXlib() {
        if (m_Library != nullptr)
            dlclose(m_Library);
    }
};

// A request that fails while the box is up (the game window gone, focus refused) costs nothing: Xlib's own
// handler would end the game.
int IgnoreXError(Display*, XErrorEvent*) {
    return 0;
}

// A window manager announces itself on the root window (_NET_SUPPORTING_WM_CHECK); an atom nobody has made yet
// means none did.
bool HasWindowManager(CXlib& x, Display* display) {
    // Passing True for only_if_exists returns 0 instead of creating the atom when it was never
    // interned.
    const Atom check = x.XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == 0)
        return false;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* value = nullptr;
    const Window root = x.XRootWindow(display, x.XDefaultScreen(display));
    // Reads at most one 32-bit item of type WINDOW. A manager counts as present only when exactly
    // one window id came back.
    const bool found = x.XGetWindowProperty(display, root, check, 0, 1, False, XA_WINDOW, &type, &format, &count,
                                            &after, &value) == Success &&
                       value != nullptr && type == XA_WINDOW && format == 32 && count == 1;
    // The buffer is Xlib's, freed whether or not the checks passed.
    if (value != nullptr)
        x.XFree(value);
    return found;
}

constexpr int kMargin = 16;    // around the text and below the button
constexpr int kButtonGap = 16; // between the text and the button
constexpr int kMinimumWidth = 240;
constexpr int kButtonMinimumWidth = 72;

// The box's colours: a dark grey panel, light text, a lighter button whose border lights up under the pointer.
struct CColours {
    // Pixel values from the default colormap, or black or white where a colour could not be
    // allocated.
    unsigned long m_Panel, m_Text, m_Button, m_ButtonBorder, m_ButtonHot;
};

class CBox {
public:
    CBox(CXlib& x, Display* display) : m_X(x), m_Display(display), m_Screen(x.XDefaultScreen(display)) {}
    // Frees only what was made, so a box that stopped partway (no font, no window) is still torn
    // down correctly.
    ~CBox() {
        if (m_GC != nullptr)
            m_X.XFreeGC(m_Display, m_GC);
        if (m_Window != 0)
            m_X.XDestroyWindow(m_Display, m_Window);
        if (m_Font != nullptr)
            m_X.XFreeFont(m_Display, m_Font);
    }

    bool LoadFont() {
        // Tried in order: two Unicode (ISO 10646) fixed fonts 13 pixels high, then the "fixed"
        // alias.
        for (const char* name : {"-misc-fixed-medium-r-normal--13-*-*-*-*-*-iso10646-1",
                                 "-*-fixed-medium-r-normal--13-*-*-*-*-*-iso10646-1", "fixed"}) {
            m_Font = m_X.XLoadQueryFont(m_Display, name);
            if (m_Font != nullptr)
                break;
        }
        if (m_Font == nullptr)
            return false;
        // A font with a nonzero max_byte1 indexes its glyphs by two bytes. Characters up to U+FFFF
        // can then be drawn with the 16-bit calls; otherwise only single bytes.
        m_TwoByteFont = m_Font->max_byte1 > 0;
        return true;
    }

    // The text in lines no wider than the limit (in pixels), in the font's characters.
    void Lay(const std::string& title, const std::string& text, int widthLimit) {
        m_Title = title;
        // max_bounds.width is the widest glyph; at least 1 so the division below can't be by zero.
        const int characterWidth = std::max<int>(1, m_Font->max_bounds.width);
        // Leaves 160 pixels for margins and the frame, then limits the result to 40..120 columns.
        // With 6-pixel characters, a 1920-pixel screen gives 293, clamped to 120. 640 pixels gives
        // 80. 240 pixels gives 13, raised to 40.
        const size_t columns = static_cast<size_t>(std::clamp((widthLimit - 160) / characterWidth, 40, 120));
        // Line breaks are the text's "\n" (a "\r" before it is dropped); a tab is a space.
        std::string plain;
        for (const char c : text)
            if (c != '\r')
                plain.push_back(c == '\t' ? ' ' : c);
        const std::string wrapped = WrapMessageText(plain, columns);
        size_t start = 0;
        // Splits the wrapped text at each '\n'. An empty text still gives one empty line, and a
        // final '\n' gives a trailing empty line.
        for (;;) {
            const size_t end = wrapped.find('\n', start);
            m_Lines.push_back(ToCharacters(wrapped.substr(start, end == std::string::npos ? end : end - start)));
            if (end == std::string::npos)
                break;
            start = end + 1;
        }
        // Two pixels of leading between lines.
        m_LineHeight = m_Font->ascent + m_Font->descent + 2;
        int textWidth = 0;
        for (const std::vector<XChar2b>& line : m_Lines)
            textWidth = std::max(textWidth, Width(line));
        m_Ok = ToCharacters("OK");
        // "OK" gets one line height of padding on each side, but the button is never narrower than
        // 72 pixels.
        m_ButtonWidth = std::max(kButtonMinimumWidth, Width(m_Ok) + 2 * m_LineHeight);
        m_ButtonHeight = 2 * m_LineHeight;
        // The widest line plus margins, unless the button or the 240-pixel minimum is wider. A
        // 300-pixel line gives 332.
        m_Width = std::max({kMinimumWidth, textWidth + 2 * kMargin, m_ButtonWidth + 2 * kMargin});
        // For example, 3 lines of height 15 give 16 + 45 + 16 + 30 + 16 = 123 pixels.
        m_Height = kMargin + static_cast<int>(m_Lines.size()) * m_LineHeight + kButtonGap + m_ButtonHeight + kMargin;
        // Button centred across the box, with the bottom margin below it.
        m_ButtonX = (m_Width - m_ButtonWidth) / 2;
        m_ButtonY = m_Height - kMargin - m_ButtonHeight;
    }

    // Makes the window, over the middle of the parent (or the screen), and shows it.
    void Open(unsigned long parent) {
        Colormap colours = m_X.XDefaultColormap(m_Display, m_Screen);
        // Scales 8-bit components to X's 16-bit range (255 * 257 = 65535). When the colormap can't
        // supply the colour, light colours fall back to white and dark ones to black.
        auto allocate = [&](int red, int green, int blue, bool light) {
            XColor colour{};
            colour.red = static_cast<unsigned short>(red * 257);
            colour.green = static_cast<unsigned short>(green * 257);
            colour.blue = static_cast<unsigned short>(blue * 257);
            colour.flags = DoRed | DoGreen | DoBlue;
            if (m_X.XAllocColor(m_Display, colours, &colour))
                return colour.pixel;
            return light ? m_X.XWhitePixel(m_Display, m_Screen) : m_X.XBlackPixel(m_Display, m_Screen);
        };
        m_Colours = CColours{allocate(52, 54, 60, false), allocate(226, 226, 222, true), allocate(92, 96, 106, false),
                             allocate(150, 154, 162, true), allocate(236, 200, 84, true)};

        const Window root = m_X.XRootWindow(m_Display, m_Screen);
        const int screenWidth = m_X.XDisplayWidth(m_Display, m_Screen);
        const int screenHeight = m_X.XDisplayHeight(m_Display, m_Screen);
        // Without a usable parent: centred across the screen and a third of the way down.
        int x = (screenWidth - m_Width) / 2;
        int y = (screenHeight - m_Height) / 3;
        XWindowAttributes attributes{};
        // Takes the same centred, one-third-down point in the parent's coordinates and translates
        // it to the root's. A parent that is gone fails here, and the screen position stays.
        if (parent != 0 && m_X.XGetWindowAttributes(m_Display, parent, &attributes)) {
            int overX = 0;
            int overY = 0;
            Window child = 0;
            if (m_X.XTranslateCoordinates(m_Display, parent, root, (attributes.width - m_Width) / 2,
                                          (attributes.height - m_Height) / 3, &overX, &overY, &child)) {
                x = overX;
                y = overY;
            }
        }
        // Keeps the box on screen. max(0, ...) keeps clamp's upper bound at or above 0 when the
        // box is larger than the screen, pinning it to the top-left.
        x = std::clamp(x, 0, std::max(0, screenWidth - m_Width));
        y = std::clamp(y, 0, std::max(0, screenHeight - m_Height));

        // The panel's colour is the window's own background: the display fills it before the box draws.
        XSetWindowAttributes settings{};
        settings.background_pixel = m_Colours.m_Panel;
        settings.border_pixel = m_Colours.m_ButtonBorder;
        // StructureNotify delivers MapNotify and FocusChange delivers FocusOut; Handle acts on
        // both.
        settings.event_mask = ExposureMask | KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                              PointerMotionMask | LeaveWindowMask | StructureNotifyMask | FocusChangeMask;
        m_Window = m_X.XCreateWindow(m_Display, root, x, y, static_cast<unsigned>(m_Width),
                                     static_cast<unsigned>(m_Height), 1, CopyFromParent, InputOutput, nullptr,
                                     CWBackPixel | CWBorderPixel | CWEventMask, &settings);
        // Without a window no GC is made either, so IsOpen is false and the caller skips Run.
        if (m_Window == 0)
            return;

        // The title: Latin-1 for window managers of old, UTF-8 for the rest.
        std::string latin;
        // DecodeUtf8 advances at past each character. Code points above 0xFF become '?' in the
        // Latin-1 title.
        for (size_t at = 0; at < m_Title.size();) {
            const uint32_t c = DecodeUtf8(m_Title, at);
            latin.push_back(c <= 0xFF ? static_cast<char>(c) : '?');
        }
        SetProperty("WM_NAME", XA_STRING, 8, latin.data(), static_cast<int>(latin.size()));
        const Atom utf8 = m_X.XInternAtom(m_Display, "UTF8_STRING", False);
        SetProperty("_NET_WM_NAME", utf8, 8, m_Title.data(), static_cast<int>(m_Title.size()));
        const Atom dialog = m_X.XInternAtom(m_Display, "_NET_WM_WINDOW_TYPE_DIALOG", False);
        SetProperty("_NET_WM_WINDOW_TYPE", XA_ATOM, 32, &dialog, 1);
        // Only with a parent: the window manager is told the box belongs to the game window and
        // blocks it.
        if (parent != 0) {
            m_X.XSetTransientForHint(m_Display, m_Window, parent);
            const Atom modal = m_X.XInternAtom(m_Display, "_NET_WM_STATE_MODAL", False);
            SetProperty("_NET_WM_STATE", XA_ATOM, 32, &modal, 1);
        }
        // With WM_DELETE_WINDOW registered, the manager's close button sends a ClientMessage that
        // Handle treats as closing, instead of destroying the window.
        m_DeleteWindow = m_X.XInternAtom(m_Display, "WM_DELETE_WINDOW", False);
        m_Protocols = m_X.XInternAtom(m_Display, "WM_PROTOCOLS", False);
        m_X.XSetWMProtocols(m_Display, m_Window, &m_DeleteWindow, 1);
        // Equal minimum and maximum sizes make the box fixed-size. USPosition asks the manager to
        // keep the position computed above.
        if (XSizeHints* hints = m_X.XAllocSizeHints()) {
            hints->flags = USPosition | USSize | PMinSize | PMaxSize;
            hints->x = x;
            hints->y = y;
            hints->width = hints->min_width = hints->max_width = m_Width;
            hints->height = hints->min_height = hints->max_height = m_Height;
            m_X.XSetWMNormalHints(m_Display, m_Window, hints);
            m_X.XFree(hints);
        }
        // Decides in Handle whether the box must take the keyboard focus itself once mapped.
        m_ManagedDisplay = HasWindowManager(m_X, m_Display);
        XGCValues values{};
        values.font = m_Font->fid;
        // The font travels in the GC, so every text call in Draw uses it without naming it.
        m_GC = m_X.XCreateGC(m_Display, m_Window, GCFont, &values);
        m_X.XMapRaised(m_Display, m_Window);
        // Sends the queued requests now, so the box appears before Run starts waiting.
        m_X.XFlush(m_Display);
    }

    // Both are needed: Draw draws through the GC into the window.
    bool IsOpen() const { return m_Window != 0 && m_GC != nullptr; }

    // Waits for the player or a termination signal.
    EX11MessageBoxResult Run() {
        pollfd connection{m_X.XConnectionNumber(m_Display), POLLIN, 0};
        for (;;) {
            if (GetTerminationSignal() != 0)
                return EX11MessageBoxResult::kEndedBySignal;
            // Drains every event Xlib has already read or can read. poll sees only unread data on
            // the socket, so events left in Xlib's queue would wait for the next timeout.
            while (m_X.XPending(m_Display) > 0) {
                XEvent event;
                m_X.XNextEvent(m_Display, &event);
                if (Handle(event))
                    return EX11MessageBoxResult::kClosed;
            }
            // A signal ends the wait at once; the tenth of a second bounds a signal that comes just before it.
            poll(&connection, 1, 100);
        }
    }

private:
    // True when the event closes the box.
    bool Handle(XEvent& event) {
        // Events for any other window are ignored.
        if (event.xany.window != m_Window)
            return false;
        switch (event.type) {
        case Expose:
            // A count of 0 marks the last of a series of exposures, so the box is redrawn once per
            // series.
            if (event.xexpose.count == 0)
                Draw();
            break;
        case MapNotify:
            // Without a window manager nobody gives the box the keyboard.
            if (!m_ManagedDisplay)
                m_X.XSetInputFocus(m_Display, m_Window, RevertToPointerRoot, CurrentTime);
            break;
        case MotionNotify:
            SetHot(IsOnButton(event.xmotion.x, event.xmotion.y));
            break;
        case LeaveNotify:
            SetHot(false);
            break;
        case FocusOut:
            m_Pressed = false;
            break;
        case ButtonPress:
            // A click must start with the left button on the button; any other press clears it.
            m_Pressed = event.xbutton.button == Button1 && IsOnButton(event.xbutton.x, event.xbutton.y);
            break;
        case ButtonRelease:
            // The click completes only when the release is also on the button; otherwise it is
            // dropped.
            if (event.xbutton.button == Button1 && m_Pressed && IsOnButton(event.xbutton.x, event.xbutton.y))
                return true;
            m_Pressed = false;
            break;
        case KeyPress:
            // Index 0 is the unshifted symbol of the key, so modifiers don't change what is
            // compared on release.
            m_KeyDown = m_X.XLookupKeysym(&event.xkey, 0);
            break;
        case KeyRelease: {
            // A key counts once it went down on the box: one held from the game does not close it.
            const KeySym key = m_X.XLookupKeysym(&event.xkey, 0);
            if (key == m_KeyDown && (key == XK_Return || key == XK_KP_Enter || key == XK_Escape || key == XK_space))
                return true;
            break;
        }
        case ClientMessage:
            // True only for WM_PROTOCOLS carrying WM_DELETE_WINDOW, the manager's close request.
            return event.xclient.message_type == m_Protocols && event.xclient.format == 32 &&
                   static_cast<Atom>(event.xclient.data.l[0]) == m_DeleteWindow;
        default:
            break;
        }
        return false;
    }

    void Draw() {
        // Every draw repaints the whole box, starting with the panel.
        m_X.XSetForeground(m_Display, m_GC, m_Colours.m_Panel);
        m_X.XFillRectangle(m_Display, m_Window, m_GC, 0, 0, static_cast<unsigned>(m_Width),
                           static_cast<unsigned>(m_Height));
        m_X.XSetForeground(m_Display, m_GC, m_Colours.m_Text);
        for (size_t i = 0; i < m_Lines.size(); ++i)
            DrawCharacters(m_Lines[i], kMargin, kMargin + static_cast<int>(i) * m_LineHeight + m_Font->ascent);
        m_X.XSetForeground(m_Display, m_GC, m_Colours.m_Button);
        m_X.XFillRectangle(m_Display, m_Window, m_GC, m_ButtonX, m_ButtonY, static_cast<unsigned>(m_ButtonWidth),
                           static_cast<unsigned>(m_ButtonHeight));
        m_X.XSetForeground(m_Display, m_GC, m_Hot ? m_Colours.m_ButtonHot : m_Colours.m_ButtonBorder);
        // The default button (Return presses it) has a double border.
        m_X.XDrawRectangle(m_Display, m_Window, m_GC, m_ButtonX, m_ButtonY, static_cast<unsigned>(m_ButtonWidth - 1),
                           static_cast<unsigned>(m_ButtonHeight - 1));
        // XDrawRectangle covers width + 1 pixels, hence the - 1 and - 5. For a 72-pixel button the
        // outer frame spans x to x+71 and the inner one x+2 to x+69, with one pixel of panel
        // between.
        m_X.XDrawRectangle(m_Display, m_Window, m_GC, m_ButtonX + 2, m_ButtonY + 2,
                           static_cast<unsigned>(m_ButtonWidth - 5), static_cast<unsigned>(m_ButtonHeight - 5));
        m_X.XSetForeground(m_Display, m_GC, m_Colours.m_Text);
        // Centres "OK" across the button and centres its ascent plus descent vertically.
        DrawCharacters(m_Ok, m_ButtonX + (m_ButtonWidth - Width(m_Ok)) / 2,
                       m_ButtonY + (m_ButtonHeight - (m_Font->ascent + m_Font->descent)) / 2 + m_Font->ascent);
        m_X.XFlush(m_Display);
    }

    void SetHot(bool hot) {
        // Redraws only on a change, so motion within the button draws nothing more.
        if (hot == m_Hot)
            return;
        m_Hot = hot;
        Draw();
    }

    bool IsOnButton(int x, int y) const {
        // Half-open on both axes: x equal to m_ButtonX + m_ButtonWidth is outside.
        return x >= m_ButtonX && x < m_ButtonX + m_ButtonWidth && y >= m_ButtonY && y < m_ButtonY + m_ButtonHeight;
    }

    // UTF-8 as the font's characters: two bytes of a Unicode font, or Latin-1 ('?' for what the font lacks).
    std::vector<XChar2b> ToCharacters(const std::string& utf8) const {
        std::vector<XChar2b> characters;
        for (size_t at = 0; at < utf8.size();) {
            uint32_t c = DecodeUtf8(utf8, at);
            // Two-byte fonts take up to U+FFFF, others only up to U+00FF. For example, é (U+00E9)
            // becomes {0x00, 0xE9}, while € (U+20AC) in a single-byte font becomes '?'.
            if (c > (m_TwoByteFont ? 0xFFFFu : 0xFFu))
                c = '?';
            characters.push_back(XChar2b{static_cast<unsigned char>(c >> 8), static_cast<unsigned char>(c & 0xFF)});
        }
        return characters;
    }

    int Width(const std::vector<XChar2b>& characters) const {
        if (m_TwoByteFont)
            return m_X.XTextWidth16(m_Font, characters.data(), static_cast<int>(characters.size()));
        // For single-byte fonts only the low byte is used; ToCharacters left the high byte 0.
        const std::string bytes = Bytes(characters);
        return m_X.XTextWidth(m_Font, bytes.data(), static_cast<int>(bytes.size()));
    }

    void DrawCharacters(const std::vector<XChar2b>& characters, int x, int baseline) {
        if (m_TwoByteFont) {
            m_X.XDrawString16(m_Display, m_Window, m_GC, x, baseline, characters.data(),
                              static_cast<int>(characters.size()));
            return;
        }
        const std::string bytes = Bytes(characters);
        m_X.XDrawString(m_Display, m_Window, m_GC, x, baseline, bytes.data(), static_cast<int>(bytes.size()));
    }

    static std::string Bytes(const std::vector<XChar2b>& characters) {
        std::string bytes;
        for (const XChar2b& c : characters)
            bytes.push_back(static_cast<char>(c.byte2));
        return bytes;
    }

    void SetProperty(const char* name, Atom type, int format, const void* data, int count) {
        // PropModeReplace overwrites any earlier value of the property.
        m_X.XChangeProperty(m_Display, m_Window, m_X.XInternAtom(m_Display, name, False), type, format, PropModeReplace,
                            static_cast<const unsigned char*>(data), count);
    }

    CXlib& m_X;
    Display* m_Display;
    int m_Screen;
    XFontStruct* m_Font = nullptr;
    bool m_TwoByteFont = false;
    Window m_Window = 0;
    GC m_GC = nullptr;
    CColours m_Colours{};
    bool m_ManagedDisplay = false;
    Atom m_DeleteWindow = 0;
    Atom m_Protocols = 0;
    std::string m_Title;
    std::vector<std::vector<XChar2b>> m_Lines;
    std::vector<XChar2b> m_Ok;
    int m_LineHeight = 0;
    int m_Width = 0;
    int m_Height = 0;
    int m_ButtonX = 0;
    int m_ButtonY = 0;
    int m_ButtonWidth = 0;
    int m_ButtonHeight = 0;
    bool m_Hot = false;
    bool m_Pressed = false;
    // NoSymbol until a key goes down on the box, so a release of a key pressed elsewhere matches
    // nothing.
    KeySym m_KeyDown = NoSymbol;
};

} // namespace

EX11MessageBoxResult ShowX11MessageBox(const char* title, const char* text, unsigned long parentWindow) {
    // A termination already pending opens nothing.
    if (GetTerminationSignal() != 0)
        return EX11MessageBoxResult::kEndedBySignal;
    CXlib x;
    if (!x.Load())
        return EX11MessageBoxResult::kNoDisplay;
    // A null name opens the display named by the DISPLAY environment variable.
    Display* display = x.XOpenDisplay(nullptr);
    if (display == nullptr)
        return EX11MessageBoxResult::kNoDisplay;
    // Xlib's error handler is process-wide, so the previous one is restored once the box's
    // connection is closed.
    const XErrorHandler previous = x.XSetErrorHandler(IgnoreXError);
    EX11MessageBoxResult result = EX11MessageBoxResult::kNoDisplay;
    {
        CBox box(x, display);
        if (box.LoadFont()) {
            // Lines are laid out for the screen's width, or the parent's if that is narrower.
            int widthLimit = x.XDisplayWidth(display, x.XDefaultScreen(display));
            XWindowAttributes parent{};
            if (parentWindow != 0 && x.XGetWindowAttributes(display, parentWindow, &parent) && parent.width > 0)
                widthLimit = std::min(widthLimit, parent.width);
            box.Lay(title ? title : "", text ? text : "", widthLimit);
            box.Open(parentWindow);
            if (box.IsOpen())
                result = box.Run();
        }
    }
    x.XCloseDisplay(display);
    x.XSetErrorHandler(previous);
    return result;
}

bool X11HasWindowManager(Display* display) {
    CXlib x;
    // Loads its own instance of the library just to run the check on a display opened elsewhere; a
    // null display is never queried.
    return display != nullptr && x.Load() && HasWindowManager(x, display);
}

#else

EX11MessageBoxResult ShowX11MessageBox(const char*, const char*, unsigned long) {
    // Built without SDL's X11 driver: no box can be shown, so callers always get kNoDisplay.
    return EX11MessageBoxResult::kNoDisplay;
}

bool X11HasWindowManager(_XDisplay*) {
    return false;
}

#endif
