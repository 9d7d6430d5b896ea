// The wait pumps the window's messages so that the window stays alive and input can end it. Fades are
// brightness fades of the screen: the image is presented again at each step so the new factor shows.
#include "engine/app/LogoSplash.h"

#include "engine/app/GameBase.h"
#include "engine/app/GameWindow.h"
#include "engine/app/Keyboard.h"
#include "engine/app/Mouse.h"
#include "engine/blit/BlitNormal.h"
#include "engine/files/File.h"
#include "engine/frames/FrameCache.h"
#include "engine/frames/ScreenFrame.h"
#include "engine/platform/Clock.h"

namespace {

constexpr float kFadeSeconds = 0.25f;

} // namespace

CLogoSplash::CLogoSplash() = default;

CLogoSplash::~CLogoSplash() {
    FreeImage();
}

void CLogoSplash::ShowCompanyLogo() {
    // The engine's "Frames" list is where the logo comes from; the resources' file is loaded (and its cache
    // made) the same way the list loads its items.
    std::unique_ptr<CFrame> logo(CreateFrameFromFiles("Resources", "CompanyLogo", nullptr, 0, FILE_QUIET, nullptr));
    if (!logo)
        return;
    SetImage(logo.get());
    m_LoadedLogo = std::move(logo);
}

void CLogoSplash::SetImage(CFrame* image) {
    Finish();
    if (!image || (!image->GetPixels() && !image->IsCompressed()) || image->GetWidth() == 0)
        return;
    CScreenFrame& screen = GetScreenFrame();
    if (!screen.HasMode())
        return;
    m_Image = image;
    if (image->IsCompressed() || image->GetBitDepth() != screen.GetBitDepth()) {
        m_OwnedImage = std::make_unique<CFrame>();
        m_OwnedImage->AllocateAndBuildRows(image->GetWidth(), image->GetHeight(), screen.GetBitDepth());
        m_OwnedImage->BlitAt(image, -image->GetOffsetX(), -image->GetOffsetY(), GetBlitNormal());
        m_Image = m_OwnedImage.get();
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

void CLogoSplash::PresentImage() {
    CScreenFrame& screen = GetScreenFrame();
    if (!m_Image)
        return;
    int x = (screen.GetWidth() - m_Image->GetWidth()) / 2;
    int y = (screen.GetHeight() - m_Image->GetHeight()) / 2;
    for (unsigned buffer = 0; buffer <= screen.GetBackBufferCount(); ++buffer) {
        screen.Lock();
        screen.Clear();
        screen.BlitAt(m_Image, x, y, GetBlitNormal());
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
    if (m_StartTick != 0) {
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
    if (m_Image && screen.HasMode()) {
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
    m_LoadedLogo.reset();
}
