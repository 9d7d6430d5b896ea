// The start-up splash: shows an image centred on a black screen with a quarter-second fade in, keeps it for
// at least its minimum display time (a key or a new mouse button ends the wait early) and fades it out.
#pragma once

#include <cstdint>

class CLogoSplash {
public:
    CLogoSplash() = default;
    ~CLogoSplash();
    CLogoSplash(const CLogoSplash&) = delete;
    CLogoSplash& operator=(const CLogoSplash&) = delete;

    // Shows the "CompanyLogo" image with its overlay page when the engine's lists hold them.
    void ShowCompanyLogo();
    // Pumps messages until the minimum display time has passed since the image was shown (or the last wait).
    void WaitUntilDone();
    // Waits, then fades the image out and frees it.
    void Finish();
    void FreeImage();

    void SetMinimumDisplayTime(float seconds) { m_MinimumDisplayTime = seconds; }
    float GetMinimumDisplayTime() const { return m_MinimumDisplayTime; }
    uint32_t GetStartTick() const { return m_StartTick; }
    bool HasImage() const { return m_HasImage; }

private:
    uint32_t m_StartTick = 0;
    float m_MinimumDisplayTime = 3.0f;
    bool m_HasImage = false;
};
