// The start-up splash: shows an image centred on a black screen with a quarter-second fade in, keeps it for
// at least its minimum display time (a key or a new mouse button ends the wait early) and fades it out.
#pragma once

#include <cstdint>
#include <memory>

class CFrame;

class CLogoSplash {
public:
    CLogoSplash();
    ~CLogoSplash();
    CLogoSplash(const CLogoSplash&) = delete;
    CLogoSplash& operator=(const CLogoSplash&) = delete;

    // Shows the "CompanyLogo" image of the resources when there is one.
    void ShowCompanyLogo();
    // Finishes the previous image and shows this one (not owned); a missing or empty image shows nothing.
    void SetImage(CFrame* image);
    // Pumps messages until the minimum display time has passed since the image was shown (or the last wait).
    void WaitUntilDone();
    // Waits, then fades the image out and frees it.
    void Finish();
    void FreeImage();

    void SetMinimumDisplayTime(float seconds) { m_MinimumDisplayTime = seconds; }
    float GetMinimumDisplayTime() const { return m_MinimumDisplayTime; }
    uint32_t GetStartTick() const { return m_StartTick; }
    bool HasImage() const { return m_Image != nullptr; }

private:
    // Draws the image centred on every buffer of the screen and presents it.
    void PresentImage();

    uint32_t m_StartTick = 0;
    float m_MinimumDisplayTime = 3.0f;
    CFrame* m_Image = nullptr;
    std::unique_ptr<CFrame> m_OwnedImage;
    std::unique_ptr<CFrame> m_LoadedLogo;
};
