// The screen's substitutes for "Normal": two blit types that brighten or darken while they copy into a display
// in the frames' own layout, and three that write 15-bit 555 pixels into a 555 display (converting only, or
// converting and brightening or darkening). The screen frame picks one with SelectScreenBlitType.
#pragma once

#include "engine/blit/BlitType.h"

#include <cstdint>

// What the five types share: the correction amount (0..255) and its 5- and 6-bit offsets.
class CBlitGammaCorrectionBase : public CBlitType {
public:
    enum class EKind { kNone, kIncrease, kDecrease };

    explicit CBlitGammaCorrectionBase(EKind kind) : m_Kind(kind) {}
    ~CBlitGammaCorrectionBase() override;

    // Clamps to 0..255 (a above 254 becomes 255), keeps the offsets and writes BlendColor: (a, a, a, 255) when
    // brightening, (255 - a, 255 - a, 255 - a, 255) when darkening.
    void SetAmount(int amount);
    int GetAmount() const { return m_Amount; }
    EKind GetKind() const { return m_Kind; }

    // The corrections of one 565 pixel, one 8-bit channel, and a 565 pixel into a corrected 555 pixel.
    uint16_t Correct565(uint32_t pixel) const;
    int Correct8(int channel) const;
    uint16_t Correct565To555(uint32_t pixel) const;

private:
    EKind m_Kind;
    int m_Amount = 0;
    int m_Offset5 = 0;
    int m_Offset6 = 0;
};

class CBlitNormalWithIncreasedGammaCorrection : public CBlitGammaCorrectionBase {
public:
    CBlitNormalWithIncreasedGammaCorrection();
};
class CBlitNormalWithDecreasedGammaCorrection : public CBlitGammaCorrectionBase {
public:
    CBlitNormalWithDecreasedGammaCorrection();
};
class CBlitNormalTo555 : public CBlitGammaCorrectionBase {
public:
    CBlitNormalTo555();
};
class CBlitNormalWithIncreasedGammaCorrectionTo555 : public CBlitGammaCorrectionBase {
public:
    CBlitNormalWithIncreasedGammaCorrectionTo555();
};
class CBlitNormalWithDecreasedGammaCorrectionTo555 : public CBlitGammaCorrectionBase {
public:
    CBlitNormalWithDecreasedGammaCorrectionTo555();
};

// The global objects, built on first use.
CBlitGammaCorrectionBase* GetBlitIncreasedGamma();
CBlitGammaCorrectionBase* GetBlitDecreasedGamma();
CBlitGammaCorrectionBase* GetBlitNormalTo555();
CBlitGammaCorrectionBase* GetBlitIncreasedGammaTo555();
CBlitGammaCorrectionBase* GetBlitDecreasedGammaTo555();

// 565 pixel to 555: red down one bit, the lowest green bit dropped, blue kept.
inline uint16_t To555(uint32_t pixel) {
    return static_cast<uint16_t>(((pixel >> 1) & 0x7FE0) | (pixel & 0x1F));
}

// The blit type the screen draws with when asked for `requested`: only the global "Normal" is replaced. With
// the screen's brightness factor B, a = trunc((B - 1) x 128), or trunc((B - 1) x 255) when that is negative.
// In the frames' own layout a >= 4 brightens and a <= -4 darkens; on a 555 display the thresholds are 8 and
// -8 and otherwise "Normal" becomes the plain 555 conversion. The chosen type's amount is set here.
CBlitType* SelectScreenBlitType(CBlitType* requested, float brightness, bool display555);
