// The wait pumps the window's messages so that the window stays alive and input can end it.
#include "engine/app/LogoSplash.h"

#include "engine/app/GameWindow.h"
#include "engine/app/Keyboard.h"
#include "engine/app/Mouse.h"
#include "engine/frames/ScreenFrame.h"
#include "engine/platform/Clock.h"

CLogoSplash::~CLogoSplash() {
    FreeImage();
}

void CLogoSplash::ShowCompanyLogo() {
    // Call point: the "CompanyLogo" frame and its overlay page are drawn here once frame lists and overlays
    // exist.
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
            PlatformSleep(1);
        }
    }
    keyboard.Reset();
    m_StartTick = PlatformGetTickCount();
    if (m_StartTick == 0)
        m_StartTick = 1;
}

void CLogoSplash::Finish() {
    WaitUntilDone();
    FreeImage();
}

void CLogoSplash::FreeImage() {
    m_HasImage = false;
}
