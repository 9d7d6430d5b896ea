// The start-up splash: shows an image centred on a black screen with a quarter-second fade in, keeps it for
// at least its minimum display time (a key or a new mouse button ends the wait early) and fades it out. An image
// with a palette fades through the screen's palette; any other through the screen's brightness.
#pragma once

#include "engine/frames/Palette.h"

#include <cstdint>
#include <memory>

class CFrame;
class CFrameOverlayOptions;
class CTextSubstitutionList;
struct CIntRect;

class CLogoSplash {
public:
    CLogoSplash();
    ~CLogoSplash();
    CLogoSplash(const CLogoSplash&) = delete;
    CLogoSplash& operator=(const CLogoSplash&) = delete;

    // Shows the "Frames" item "CompanyLogo" when there is one, with the overlay page of the same name when there
    // is one (its "%s[Version]" is the version text).
    void ShowCompanyLogo();
    // Finishes the previous image and shows this one (not owned) with the page drawn over a copy of it; a
    // missing or empty image shows nothing.
    void SetImage(CFrame* image, CFrameOverlayOptions* overlays = nullptr,
                  const CTextSubstitutionList* substitutions = nullptr);
    // Pumps messages until the minimum display time has passed since the image was shown (or the last wait).
    void WaitUntilDone();
    // Waits, then fades the image out and frees it.
    void Finish();
    void FreeImage();

    void SetMinimumDisplayTime(float seconds) { m_MinimumDisplayTime = seconds; }
    // A palette image fades in to the game palette instead of its own.
    void SetUseDefaultPalette(bool use) { m_UseDefaultPalette = use; }
    float GetMinimumDisplayTime() const { return m_MinimumDisplayTime; }
    uint32_t GetStartTick() const { return m_StartTick; }
    bool HasImage() const { return m_Image != nullptr; }

private:
    // Draws the image centred on every buffer of the screen and presents it.
    void PresentImage();
    // The image's bounds and where they go on the screen (centred).
    void GetImageRects(CIntRect& source, CIntRect& dest) const;

    uint32_t m_StartTick = 0;
    float m_MinimumDisplayTime = 3.0f;
    CFrame* m_Image = nullptr;
    std::unique_ptr<CFrame> m_OwnedImage;
    bool m_UseDefaultPalette = false;
    bool m_PaletteImage = false;
    CPalette m_Palette;
};
