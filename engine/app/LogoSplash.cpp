// The wait pumps the window's messages so that the window stays alive and input can end it. Brightness fades
// present the image again at each step so the new factor shows; palette fades are the screen's.
#include "engine/app/LogoSplash.h"

#include "engine/app/GameBase.h"
#include "engine/app/GameWindow.h"
#include "engine/app/Keyboard.h"
#include "engine/app/Mouse.h"
#include "engine/app/VideoSettings.h"
#include "engine/blit/BlitNormal.h"
#include "engine/frames/FrameList.h"
#include "engine/frames/FrameOverlayOptions.h"
#include "engine/frames/ScreenFrame.h"
#include "engine/platform/Clock.h"

namespace {

constexpr float kFadeSeconds = 0.25f;
constexpr int kPaletteFadeMilliseconds = 250;

void MakeOpaque(CFrame& frame) {
    for (int y = 0; y < frame.GetHeight(); ++y) {
        uint8_t* pixel = frame.GetRow(y);
        for (int x = 0; x < frame.GetWidth(); ++x, pixel += 4)
            pixel[3] = 255;
    }
}

} // namespace

CLogoSplash::CLogoSplash() = default;

CLogoSplash::~CLogoSplash() {
    FreeImage();
}

void CLogoSplash::ShowCompanyLogo() {
    const int index = GetFrameList().Find("CompanyLogo");
    CFrame* logo = index >= 0 ? GetFrameList().GetAt(index) : nullptr;
    if (!logo)
        return;
    const int page = GetFrameOverlayOptionsList().Find("CompanyLogo");
    CFrameOverlayOptions* overlays = page >= 0 ? GetFrameOverlayOptionsList().GetAt(page) : nullptr;
    CTextSubstitutionList substitutions;
    substitutions.AddString(CJString("%s[Version]"), GetVersionString());
    SetImage(logo, overlays, &substitutions);
}

void CLogoSplash::SetImage(CFrame* image, CFrameOverlayOptions* overlays, const CTextSubstitutionList* substitutions) {
    Finish();
    if (!image || (!image->GetPixels() && !image->IsCompressed()) || image->GetWidth() == 0)
        return;
    // A run on the autopilot's clock shows no splash: the splash's fades and its least showing time are real time.
    if (!ScreenWaitsInRealTime())
        return;
    CScreenFrame& screen = GetScreenFrame();
    if (!screen.HasMode())
        return;
    const CPalette* palette = m_UseDefaultPalette ? &GetGamePalette() : image->GetPalette();
    m_PaletteImage = palette && palette->HasData() && palette->GetKind() == CPalette::kColors256;
    if (m_PaletteImage)
        m_Palette.CopyFrom(*palette);
    m_Image = image;
    if (overlays || image->IsCompressed() || image->GetBitDepth() != screen.GetBitDepth()) {
        m_OwnedImage = std::make_unique<CFrame>();
        m_OwnedImage->AllocateAndBuildRows(image->GetWidth(), image->GetHeight(), screen.GetBitDepth());
        m_OwnedImage->BlitAt(image, -image->GetOffsetX(), -image->GetOffsetY(), GetBlitNormal());
        // The splash is an opaque picture on a black screen; pages draw their letters over it by its alpha.
        if (m_OwnedImage->GetBitDepth() == 32)
            MakeOpaque(*m_OwnedImage);
        m_Image = m_OwnedImage.get();
    }
    if (overlays)
        overlays->DrawInto(m_Image, substitutions, false);
    if (m_PaletteImage) {
        // From black to the image's colours: the picture is on the screen before its colours come up.
        screen.FadePaletteToBlack(nullptr, nullptr, nullptr, nullptr, 0);
        PresentImage();
        CIntRect source, dest;
        GetImageRects(source, dest);
        screen.FadePalette(m_Image, &source, &dest, GetBlitNormal(), m_Palette, kPaletteFadeMilliseconds);
        m_StartTick = PlatformGetTickCount();
        if (m_StartTick == 0)
            m_StartTick = 1;
        return;
    }
    // Black at once, then a quarter-second fade in while the image is presented.
    screen.StartFadeOut(kFadeSeconds, 5.0f, false);
    screen.UpdateBrightnessFade(1.0f);
    screen.StartFadeIn(kFadeSeconds, false);
    uint32_t previous = PlatformGetTickCount();
    while (screen.GetFadeState() != CScreenFrame::kSteady) {
        PresentImage();
        PumpMessages();
        PlatformSleep(5);
        uint32_t now = PlatformGetTickCount();
        screen.UpdateBrightnessFade(static_cast<float>(now - previous) / 1000.0f);
        previous = now;
    }
    PresentImage();
    m_StartTick = PlatformGetTickCount();
    if (m_StartTick == 0)
        m_StartTick = 1;
}

void CLogoSplash::GetImageRects(CIntRect& source, CIntRect& dest) const {
    const CScreenFrame& screen = GetScreenFrame();
    const int x = (screen.GetWidth() - m_Image->GetWidth()) / 2;
    const int y = (screen.GetHeight() - m_Image->GetHeight()) / 2;
    m_Image->GetBounds(source);
    dest.Set(source.left + x, source.top + y, source.right + x, source.bottom + y);
}

void CLogoSplash::PresentImage() {
    CScreenFrame& screen = GetScreenFrame();
    if (!m_Image)
        return;
    CIntRect source, dest;
    GetImageRects(source, dest);
    for (unsigned buffer = 0; buffer <= screen.GetBackBufferCount(); ++buffer) {
        screen.Lock();
        screen.Clear();
        screen.Blit(m_Image, source, dest, GetBlitNormal());
        screen.Unlock();
        screen.Present();
    }
    if (CGameBase* game = GetGameBase())
        game->AddPresentedFrame();
    // Call point: the game's dirty-rectangle frame is told to redraw everything here once the game owns one.
}

void CLogoSplash::WaitUntilDone() {
    CKeyboard& keyboard = GetKeyboard();
    keyboard.Reset();
    int buttonsAtStart = GetMouse().GetButtons();
    // On the autopilot's clock no splash is shown, so there is no least showing time to wait out in real time.
    if (m_StartTick != 0 && ScreenWaitsInRealTime()) {
        uint32_t wait = static_cast<uint32_t>(m_MinimumDisplayTime * 1000.0f);
        while (PlatformGetTickCount() - m_StartTick < wait) {
            PumpMessages();
            if (keyboard.GetNextPressedKey() != 0) {
                keyboard.Reset();
                break;
            }
            int buttons = GetMouse().GetButtons();
            buttonsAtStart &= buttons;
            if (buttons & ~buttonsAtStart) {
                GetMouse().ClearButtonBits(CMouse::kLeft);
                break;
            }
            PlatformSleep(5);
        }
    }
    keyboard.Reset();
    m_StartTick = PlatformGetTickCount();
    if (m_StartTick == 0)
        m_StartTick = 1;
}

void CLogoSplash::Finish() {
    WaitUntilDone();
    CScreenFrame& screen = GetScreenFrame();
    if (!screen.HasMode()) {
        FreeImage();
        return;
    }
    if (!m_Image) {
        screen.FadePaletteToBlack(nullptr, nullptr, nullptr, nullptr, kPaletteFadeMilliseconds);
    } else if (m_PaletteImage) {
        CIntRect source, dest;
        GetImageRects(source, dest);
        screen.FadePaletteToBlack(m_Image, &source, &dest, GetBlitNormal(), kPaletteFadeMilliseconds);
    } else {
        screen.StartFadeOut(kFadeSeconds, 5.0f, false);
        uint32_t previous = PlatformGetTickCount();
        while (screen.GetFadeState() != CScreenFrame::kSteady) {
            PresentImage();
            PumpMessages();
            PlatformSleep(5);
            uint32_t now = PlatformGetTickCount();
            screen.UpdateBrightnessFade(static_cast<float>(now - previous) / 1000.0f);
            previous = now;
        }
        PresentImage();
    }
    FreeImage();
}

void CLogoSplash::FreeImage() {
    m_Image = nullptr;
    m_OwnedImage.reset();
    m_PaletteImage = false;
}
