// The display behind the screen frame is the platform's (the game window's streaming texture): it has no flip
// chain, so the surface keeps its picture between presentations and the back-buffer count is 0 in both modes.
// The surface memory and the row table belong to the screen, never to the frame part (kFrameNotOwned).
// A window shows the desktop's pixel depth; the display converts 8-bit pixels through the palette it was given.
#include "engine/frames/ScreenFrame.h"

#include "engine/blit/BlitGammaCorrection.h"
#include "engine/blit/BlitNormal.h"
#include "engine/blit/ColorTables.h"
#include "engine/files/Settings.h"
#include "engine/files/WritePaths.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/Diagnostics.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Display.h"
#include "engine/platform/TextEncoding.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

// Set by SetScreenMode as soon as it runs, even when it then fails, and by SetScreenReady; cleared
// only by the screen frame's destructor.
bool g_ScreenReady = false;

// Every mode request asks for 800 by 600; ChooseScreenMode restores these before each try.
constexpr uint32_t kGameWidth = 800;
constexpr uint32_t kGameHeight = 600;

// 8 bits and any depth other than 16, 24 or 32 count as not true colour.
bool IsTrueColourDepth(int bits) {
    return bits == 16 || bits == 24 || bits == 32;
}

// Only a 256-colour palette with data counts; callers skip such palettes or replace them.
bool HasColours(const CPalette& palette) {
    return palette.HasData() && palette.GetKind() == CPalette::kColors256;
}

// Black at 0, a 6x6x6 colour cube at 1..216 with channels 0, 51, 102, 153, 204 or 255, greys at
// 217..254 and white at 255.
void BuildDefaultPalette(CPalette& palette) {
    palette.SetKind(CPalette::kColors256);
    int index = 0;
    palette.SetEntry(index++, 0, 0, 0);
    for (int red = 0; red < 6; ++red)
        for (int green = 0; green < 6; ++green)
            for (int blue = 0; blue < 6; ++blue)
                palette.SetEntry(index++, static_cast<uint8_t>(red * 51), static_cast<uint8_t>(green * 51),
                                 static_cast<uint8_t>(blue * 51));
    // The cube holds six greys already; the rest of the table are the greys between them.
    const int greys = 255 - index;
    // greys is 38, so indices 217 to 254 get (i + 1) * 255 / 39: 6 for the first and 248 for the
    // last, in steps of 6 or 7 through integer division.
    for (int i = 0; index < 255; ++i, ++index) {
        uint8_t grey = static_cast<uint8_t>((i + 1) * 255 / (greys + 1));
        palette.SetEntry(index, grey, grey, grey);
    }
    palette.SetEntry(255, 255, 255, 255);
}

} // namespace

// A palette that already holds 256 colours is kept; only missing or other kinds are replaced by
// the default table.
void EnsureDefaultPalettes() {
    for (CPalette* palette : {&GetScreenPalette(), &GetGamePalette()})
        if (!HasColours(*palette))
            BuildDefaultPalette(*palette);
    // The kernels that meet 8-bit pixels read the game palette through their own tables.
    const uint8_t* game = GetGamePalette().GetData();
    const uint8_t* tables = GetBlitGamePalette();
    // The tables are rebuilt only when absent or when their first 768 bytes differ from the game
    // palette's, so repeated calls cost one comparison.
    if (!tables || std::memcmp(tables, game, 768) != 0)
        Build16BitPaletteTables(game);
}

IMPLEMENT_CLASS_INFO(CScreenFrame, CFrame::SGetClassInfo(), 1.0f, false, nullptr);

// Constructed on first call; its destructor at program exit releases the display mode and clears
// the ready flag.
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

// The scope locks only when the screen was unlocked and then unlocks in its destructor, so nested
// scopes leave an outer lock alone; the const_cast lets const readers such as GetPixelColor lock.
CScreenFrame::CLockScope::CLockScope(const CScreenFrame& screen)
    : m_Screen(const_cast<CScreenFrame&>(screen)), m_Locked(screen.m_Locked) {
    if (!m_Locked)
        m_Screen.Lock();
}

CScreenFrame::CLockScope::~CLockScope() {
    if (!m_Locked)
        m_Screen.Unlock();
}

namespace {

// When false, FadePalette runs with 0 milliseconds and RunFade jumps to the end of the fade.
bool g_ScreenWaitsInRealTime = true;

} // namespace

void SetScreenWaitsInRealTime(bool on) {
    g_ScreenWaitsInRealTime = on;
}

bool ScreenWaitsInRealTime() {
    return g_ScreenWaitsInRealTime;
}

// All 256 entries zero: FadePaletteToBlack's target, and the fade's start when the screen has no
// usable palette.
CScreenFrame::CScreenFrame() {
    m_BlackPalette.SetKind(CPalette::kColors256);
    std::memset(m_BlackPalette.GetData(), 0, GetPaletteSize(CPalette::kColors256));
}

CScreenFrame::~CScreenFrame() {
    ReleaseSurfaces();
    g_ScreenReady = false;
}

// Releasing first clears m_HasMode, so SetScreenMode's early return for an unchanged mode never
// applies here. Only a 32-bit request falls back, to 24 and then 16; the Full Screen setting is
// written only after a mode was set.
bool CScreenFrame::ChooseScreenMode(bool fullScreen) {
    ReleaseSurfaces();
    m_FullScreen = fullScreen;
    uint32_t depth = static_cast<uint32_t>(GetGameBitDepth());
    uint32_t width = kGameWidth, height = kGameHeight, bits = depth;
    bool done = SetScreenMode(width, height, bits, depth);
    if (!done && depth == 32) {
        for (uint32_t fallback : {24u, 16u}) {
            // A failed try zeroes width and height, and a windowed try replaces bits with the
            // desktop depth, so each try starts from fresh values.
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

// width, height and bitDepth go in and out: on failure width and height become 0, and in a window
// bitDepth becomes the desktop's depth. requested is the depth the game asked for.
bool CScreenFrame::SetScreenMode(uint32_t& width, uint32_t& height, uint32_t& bitDepth, uint32_t requested) {
    m_VideoMemory = false;
    g_ScreenReady = true;
    CPlatformDisplay* display = GetPlatformDisplay();
    // The same size and depth already set: the surfaces and row table stay as they are.
    if (m_HasMode && display && static_cast<uint32_t>(GetBitDepth()) == bitDepth && m_Width == width &&
        m_Height == height)
        return true;
    ReleaseSurfaces();
    if (display && !m_FullScreen) {
        // A window shows the desktop's pixels: an 8-bit picture cannot be shown on a true-colour desktop, and
        // a true-colour picture needs a true-colour desktop.
        int desktop = display->GetDesktopBitsPerPixel();
        // For example, an 8-bit request in a window on a 32-bit desktop shows the error box and
        // ends the process with -1.
        if (requested == 8 && (desktop == 24 || desktop == 32)) {
            // No menu chooses the colours and the game ends here: the box names the settings that do, in the file
            // the game reads them from (the disk's UTF-8 name in the box's single-byte text).
            const std::string settings = Utf8ToWindows1252(GetWritePathOnDisk(GetSettingsLocation().GetFileName()));
            CJString text;
            text.Format("256 colours (8-bit) can only be shown full screen.  Set \"Full Screen=1\" (or \"Screen Bit "
                        "Depth=32\") under [Options] in \"%s\", or leave out /ScreenBitDepth 8, and start the game "
                        "again.",
                        settings.c_str());
            FatalDataError("BAD SCREEN MODE", text.GetText());
            std::exit(-1);
        }
        // A 16-, 24- or 32-bit request on a desktop of another depth fails before the display is
        // asked for a mode.
        if (IsTrueColourDepth(static_cast<int>(requested)) && !IsTrueColourDepth(desktop)) {
            width = height = 0;
            return false;
        }
        bitDepth = static_cast<uint32_t>(desktop);
    }
    if (!display || bitDepth > 32 ||
        !display->SetMode(m_FullScreen, static_cast<int>(width), static_cast<int>(height),
                          static_cast<int>(bitDepth))) {
        width = height = 0;
        return false;
    }
    PlatformDisplaySurface surface;
    // One lock checks that the display really gave the asked depth and supplies the pitch; a
    // mismatch releases the mode again.
    if (!display->Lock(surface) || surface.bitDepth != static_cast<int>(bitDepth)) {
        display->ReleaseMode();
        width = height = 0;
        return false;
    }
    display->Unlock();
    // The frame part's own storage (its initial row table) goes; from now on the screen's rows are used.
    if (!(m_Flags & kFrameNotOwned))
        FreeStorage();
    m_HasMode = true;
    m_BackBufferCount = 0;
    m_Width = static_cast<uint16_t>(width);
    m_Height = static_cast<uint16_t>(height);
    SetBitDepthFlags(static_cast<int>(bitDepth));
    m_Flags |= kFrameNotOwned;
    // The pitch is divided by bytes per pixel, so row offsets are in pixels: at 32 bits a pitch of
    // 3200 gives 800, and row 2 starts at 1600.
    int pitchPixels = surface.pitch / (static_cast<int>(bitDepth) / 8);
    // The table holds at least two rows even when the height is 0 or 1.
    m_Rows.assign(static_cast<size_t>(height < 2 ? 2 : height), 0);
    for (size_t row = 0; row < m_Rows.size(); ++row)
        m_Rows[row] = static_cast<int32_t>(row) * pitchPixels;
    m_RowTable = m_Rows.data();
    UpdateSizeInfo(pitchPixels, false);
    if (bitDepth == 16) {
        m_Is565 = display->Is565();
        const char* file = GetSettingsLocation().GetFileName();
        const char* section = GetSettingsLocation().GetSection();
        // The setting is written back with the value read, so it appears in the file even when it
        // was missing; when on, it flips the display's own 5-6-5 answer.
        bool legacy = ReadIniBool(file, section, "Use Legacy Color Mode", false);
        WriteIniBool(file, section, "Use Legacy Color Mode", legacy);
        if (legacy)
            m_Is565 = !m_Is565;
        display->Set16BitLayout(m_Is565);
    }
    if (bitDepth == 8) {
        // An 8-bit mode starts with the game's colours (the engine's own when nobody gave any); the screen's
        // last palette may be the black one a fade left behind.
        EnsureDefaultPalettes();
        SetScreenPalette(GetGamePalette());
    }
    // With no back buffers the screen is cleared and presented twice.
    m_ClearCount = m_BackBufferCount + 2;
    ClearAllBuffers();
    return true;
}

void CScreenFrame::ReleaseSurfaces() {
    if (!m_HasMode)
        return;
    // With a back-buffer count of 0 this clears and presents once, leaving the display blank
    // before the mode goes.
    for (unsigned i = 0; i <= m_BackBufferCount; ++i) {
        Clear();
        Present();
    }
    Unlock();
    if (CPlatformDisplay* display = GetPlatformDisplay())
        display->ReleaseMode();
    m_HasMode = false;
    m_Width = m_Height = 0;
}

// Nothing happens when pixels are already held or there is no mode. After 100 failed tries
// m_Pixels stays null and m_Locked false, which RunFade checks for.
void CScreenFrame::Lock() {
    if (m_Pixels || !m_HasMode)
        return;
    CPlatformDisplay* display = GetPlatformDisplay();
    PlatformDisplaySurface surface;
    for (int attempt = 0; attempt < 100 && display; ++attempt) {
        if (display->Lock(surface)) {
            m_Pixels = static_cast<uint8_t*>(surface.pixels);
            m_Locked = true;
            return;
        }
    }
}

void CScreenFrame::Unlock() {
    // Only a lock taken by Lock is released; the display is not unlocked otherwise.
    if (!m_Locked)
        return;
    if (CPlatformDisplay* display = GetPlatformDisplay())
        display->Unlock();
    m_Pixels = nullptr;
    m_Locked = false;
}

bool CScreenFrame::Present() {
    CPlatformDisplay* display = GetPlatformDisplay();
    // Reset first, so a present that fails or is refused never reports an unchanged picture.
    m_LastPresentUnchanged = false;
    if (!m_HasMode || !display)
        return false;
    // A full-screen present is refused while the surface is locked.
    if (m_FullScreen && m_Locked)
        return false;
    const bool shown = display->Present();
    m_LastPresentUnchanged = shown && display->WasLastPresentUnchanged();
    return shown;
}

void CScreenFrame::PresentRect(const CIntRect& rect) {
    CPlatformDisplay* display = GetPlatformDisplay();
    // Only in a window; the rectangle's edges are passed as they are.
    if (m_HasMode && display && !m_FullScreen)
        display->PresentRect(rect.left, rect.top, rect.right, rect.bottom);
}

void CScreenFrame::ClearAllBuffers() {
    for (unsigned i = 0; i < m_ClearCount; ++i) {
        CIntRect bounds;
        GetBounds(bounds);
        // Each pass fills the whole screen, through FillRect with colour (0, 0, 1, 255) when the
        // screen palette has data or otherwise through ColorFillRect, and presents it.
        if (GetScreenPalette().HasData())
            FillRect(bounds, CColor(0, 0, 1, 255));
        else
            ColorFillRect(bounds);
        Present();
    }
}

void CScreenFrame::SetScreenBrightness(float brightness) {
    // Negative brightness is clamped to 0; an 8-bit screen re-sends its palette so
    // SetScreenPalette applies the new value.
    m_Brightness = brightness < 0.0f ? 0.0f : brightness;
    if (m_HasMode && GetBitDepth() == 8)
        if (CPalette* own = GetPalette())
            SetScreenPalette(*own);
}

void CScreenFrame::SetScreenPalette(const CPalette& palette) {
    if (!HasColours(palette))
        return;
    CPalette& own = EnsurePaletteHolder()->m_Palette;
    own.CopyFrom(palette);
    // Entry 0 is forced to black and 255 to white, whatever the given palette holds there.
    own.SetEntry(0, 0, 0, 0);
    own.SetEntry(255, 255, 255, 255);
    std::memcpy(m_DisplayPalette, own.GetData(), sizeof m_DisplayPalette);
    // Only brightness more than 0.01 above 1 changes the displayed palette: 1.5 adds 64 to every
    // channel, so 100 becomes 164 and 200 is capped at 255. The stored palette keeps the
    // unbrightened colours.
    if (m_Brightness - 1.0f > 0.01f) {
        const int amount = static_cast<int>((m_Brightness - 1.0f) * 128.0f);
        for (uint8_t& channel : m_DisplayPalette)
            channel = static_cast<uint8_t>(std::min(255, channel + amount));
    }
    if (CPlatformDisplay* display = GetPlatformDisplay(); display && m_HasMode)
        display->SetPalette(m_DisplayPalette);
}

void CScreenFrame::DrawFadeFrame(CFrameInterface* frame, const CIntRect* sourceRect, const CIntRect* destRect,
                                 CBlitType* blitType) {
    // With all three of sourceRect, destRect and blitType the frame is blitted as asked; otherwise
    // the whole frame is drawn at (0, 0) with the normal blit.
    if (sourceRect && destRect && blitType)
        Blit(frame, *sourceRect, *destRect, blitType);
    else
        BlitAt(frame, 0, 0, GetBlitNormal());
}

void CScreenFrame::FadePalette(CFrameInterface* frame, const CIntRect* sourceRect, const CIntRect* destRect,
                               CBlitType* blitType, const CPalette& target, int milliseconds) {
    // On an 8-bit screen the palette change alone shows the fade, so the frame is redrawn only on
    // deeper screens.
    const bool drawFrame = frame && GetBitDepth() != 8;
    // Only an 8-bit picture changes with the palette: without a frame to draw, a deeper screen has nothing to
    // show for the fade's time.
    if (m_FullScreen && HasColours(target) && (drawFrame || GetBitDepth() == 8)) {
        const CPalette* current = GetPalette();
        m_FadeStartPalette.CopyFrom(current && HasColours(*current) ? *current : m_BlackPalette);
        m_FadePalette.SetKind(CPalette::kColors256);
        const uint8_t* start = m_FadeStartPalette.GetData();
        const uint8_t* end = target.GetData();
        uint8_t* step = m_FadePalette.GetData();
        if (!ScreenWaitsInRealTime())
            milliseconds = 0;
        const uint32_t startTick = PlatformGetTickCount();
        uint32_t elapsed = 0;
        do {
            elapsed = PlatformGetTickCount() - startTick;
            // t = elapsed / milliseconds, capped at 1: at 250 of 500 ms, t is 0.5 and a channel
            // going from 0 to 200 becomes 100. With 0 ms, t is 1 and the loop runs once.
            const float t = milliseconds > 0 ? std::min(1.0f, static_cast<float>(elapsed) / milliseconds) : 1.0f;
            for (size_t i = 0; i < 768; ++i)
                step[i] = static_cast<uint8_t>(start[i] + t * static_cast<float>(end[i] - start[i]));
            SetScreenPalette(m_FadePalette);
            if (drawFrame) {
                DrawFadeFrame(frame, sourceRect, destRect, blitType);
                Present();
            } else if (milliseconds > 0) {
                PlatformSleep(1);
            }
        } while (static_cast<int64_t>(elapsed) < milliseconds);
    }
    // Always set at the end, so a windowed screen or one without colours jumps straight to the
    // target palette.
    SetScreenPalette(target);
    if (drawFrame) {
        // Every surface a flip chain could hold shows the last step.
        for (int i = 0; i < 4; ++i) {
            DrawFadeFrame(frame, sourceRect, destRect, blitType);
            Present();
        }
    }
}

void CScreenFrame::FadePaletteToBlack(CFrameInterface* frame, const CIntRect* sourceRect, const CIntRect* destRect,
                                      CBlitType* blitType, int milliseconds) {
    FadePalette(frame, sourceRect, destRect, blitType, m_BlackPalette, milliseconds);
}

// The hold time is how long the screen stays black before UpdateBrightnessFade turns it into a
// one-second fade in.
void CScreenFrame::StartFadeOut(float seconds, float holdSeconds, bool wait) {
    m_FadeDuration = m_FadeRemaining = seconds;
    m_FadeState = kFadingOut;
    m_BlackHoldTime = holdSeconds;
    if (wait)
        RunFade();
}

void CScreenFrame::StartFadeIn(float seconds, bool wait) {
    m_FadeDuration = m_FadeRemaining = seconds;
    m_FadeState = kFadingIn;
    m_BlackHoldTime = 5.0f;
    if (wait)
        RunFade();
}

void CScreenFrame::UpdateBrightnessFade(float elapsed) {
    // At or below 0.001 the screen counts as black: the hold counts down, and once it passes below
    // 0 a one-second fade in starts with a fresh hold of 5 seconds.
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
    // A fade out uses the remaining share, a fade in one minus it: a 2-second fade with 1.5
    // seconds left gives 0.75 out or 0.25 in. A duration of 0 or less gives 0.
    float part = m_FadeDuration > 0.0f ? m_FadeRemaining / m_FadeDuration : 0.0f;
    m_FadeFactor = m_FadeState == kFadingIn ? 1.0f - part : part;
    // At the end the factor is set exactly to 1 or 0 and the state becomes steady, which ends
    // RunFade's loop.
    if (m_FadeRemaining == 0.0f) {
        m_FadeFactor = m_FadeState == kFadingIn ? 1.0f : 0.0f;
        m_FadeState = kSteady;
    }
}

void CScreenFrame::RunFade() {
    if (!m_HasMode)
        return;
    if (!ScreenWaitsInRealTime()) {
        // The fade's whole time at once: a fade out ends black, a fade in at full brightness.
        for (int i = 0; i < 4 && m_FadeState != kSteady; ++i)
            UpdateBrightnessFade(m_FadeRemaining + 1.0f);
        return;
    }
    // The picture is captured under a lock; if locking failed, a black frame of the screen's size
    // is used instead, and that picture is blitted and presented on every step until the fade is
    // steady.
    std::unique_ptr<CFrame> snapshot(new CFrame);
    {
        CLockScope lock(*this);
        if (m_Pixels) {
            snapshot->CopyFrom(this);
        } else {
            snapshot->AllocateAndBuildRows(m_Width, m_Height, GetBitDepth());
            snapshot->Fill(CColor(0, 0, 0, 255));
        }
    }
    uint32_t previous = PlatformGetTickCount();
    while (m_FadeState != kSteady) {
        uint32_t now = PlatformGetTickCount();
        // Tick differences are unsigned, so they stay correct across a wrap of the tick count;
        // dividing by 1000 gives seconds.
        UpdateBrightnessFade(static_cast<float>(now - previous) / 1000.0f);
        previous = now;
        BlitAt(snapshot.get(), 0, 0, GetBlitNormal());
        Present();
        PlatformSleep(1);
    }
}

int CScreenFrame::GetBrightnessAmount(float effectiveBrightness) {
    float x = effectiveBrightness - 1.0f;
    int amount = static_cast<int>(x * 128.0f);
    // Dimming is scaled by 255 instead of 128: 1.5 gives 64, while 0.5 gives -64 from the first
    // scale and then -127.
    if (amount < 0)
        amount = static_cast<int>(x * 255.0f);
    return amount;
}

CBlitType* CScreenFrame::GetScreenBlitType(CBlitType* requested) const {
    // An 8-bit screen keeps the requested type unchanged; SetScreenPalette applies brightness to
    // its palette instead.
    if (GetBitDepth() == 8)
        return requested;
    // Only a 16-bit screen writes 5-5-5 pixels; a deeper screen after a 5-5-5 mode brightens in its own layout.
    return SelectScreenBlitType(requested, GetEffectiveBrightness(), GetBitDepth() == 16 && !m_Is565);
}

bool CScreenFrame::Blit(CFrameInterface* source, const CIntRect& sourceRect, const CIntRect& destRect,
                        CBlitType* blitType) {
    // The screen blit type is chosen before the lock is taken; the lock lasts only for the blit.
    CBlitType* screenType = GetScreenBlitType(blitType);
    CLockScope lock(*this);
    return CFrame::Blit(source, sourceRect, destRect, screenType);
}

void CScreenFrame::BlitWithKernel(CFrameInterface* source, const CIntRect& sourceRect, const CIntRect& destRect,
                                  CBlitType* blitType) {
    // Passes straight through with no lock of its own.
    CFrame::BlitWithKernel(source, sourceRect, destRect, blitType);
}

bool CScreenFrame::BlitTo(CRenderableObject* renderable) {
    CLockScope lock(*this);
    return CFrame::BlitTo(renderable);
}

void CScreenFrame::Clear() {
    CIntRect bounds;
    GetBounds(bounds);
    // Goes through ColorFillRect, which takes the lock.
    ColorFillRect(bounds);
}

void CScreenFrame::Fill(const CColor& colour) {
    CIntRect bounds;
    GetBounds(bounds);
    FillRect(bounds, colour);
}

void CScreenFrame::FillRect(const CIntRect& rect, const CColor& colour) {
    CLockScope lock(*this);
    // Only an opaque fill on a 5-5-5 screen has its 16-bit value converted; translucent colours go
    // through unchanged.
    if (colour.m_Alpha == 255 && GetBitDepth() == 16 && !m_Is565) {
        CColor screenColour = colour;
        screenColour.m_Value16 = To555(colour.m_Value16);
        CFrame::FillRect(rect, screenColour);
        return;
    }
    CFrame::FillRect(rect, colour);
}

void CScreenFrame::ColorFillRect(const CIntRect& rect) {
    CLockScope lock(*this);
    CFrame::ClearRect(rect);
}

void CScreenFrame::DrawLine(int x0, int y0, int x1, int y1, const CColor& colour) {
    CLockScope lock(*this);
    CFrame::DrawLine(x0, y0, x1, y1, colour);
}

void CScreenFrame::DrawLineF(float x0, float y0, float x1, float y1, const CColor& colour, float width) {
    CLockScope lock(*this);
    CFrame::DrawLineF(x0, y0, x1, y1, colour, width);
}

bool CScreenFrame::GetPixelColor(int x, int y, CColor& colour) const {
    CLockScope lock(*this);
    return CFrame::GetPixelColor(x, y, colour);
}

uint32_t CScreenFrame::GetPixelValue(int x, int y) const {
    CLockScope lock(*this);
    return CFrame::GetPixelValue(x, y);
}

void CScreenFrame::SetPixel(int x, int y, const CColor& colour) {
    CLockScope lock(*this);
    CFrame::SetPixel(x, y, colour);
}

void CScreenFrame::RemapRect(const CIntRect& rect, const CPalette& table) {
    CLockScope lock(*this);
    CFrame::RemapRect(rect, table);
}

void CScreenFrame::FrameRect(const CIntRect& rect, const CColor& colour) {
    FrameRect2Colours(rect, colour, colour);
}

void CScreenFrame::FrameRect2Colours(const CIntRect& rect, const CColor& topLeft, const CColor& bottomRight) {
    // Empty or inverted rectangles draw nothing; the edges lie on right - 1 and bottom - 1.
    if (rect.left >= rect.right || rect.top >= rect.bottom)
        return;
    CLockScope lock(*this);
    CFrame::DrawLine(rect.left, rect.top, rect.right - 1, rect.top, topLeft);
    CFrame::DrawLine(rect.left, rect.top, rect.left, rect.bottom - 1, topLeft);
    // The bottom and right lines are drawn last, so the top-right and bottom-left corners end up
    // in bottomRight.
    CFrame::DrawLine(rect.left, rect.bottom - 1, rect.right - 1, rect.bottom - 1, bottomRight);
    CFrame::DrawLine(rect.right - 1, rect.top, rect.right - 1, rect.bottom - 1, bottomRight);
}
