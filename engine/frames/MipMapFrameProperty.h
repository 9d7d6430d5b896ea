// Data derived from a frame on first request and attached to it through dynamic properties, so that any frame can
// carry it: the chain of halved copies used for draws at half size or less (CMipMapFrameProperty), and the
// largest alpha of the frame's pixels (CMaxAlphaFrameProperty). Neither is saved with the frame.
#pragma once

#include "engine/object/Object.h"

#include <cstdint>

class CFrame;
class CFrameInterface;

class CMipMapFrameProperty : public CObject {
public:
    static constexpr int kLevelCount = 12;

    CMipMapFrameProperty();
    ~CMipMapFrameProperty() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    // Makes the levels from the base: each half the one before; a level that cannot be halved repeats it.
    void BuildLevels(CFrame* base);
    // The level to draw for a draw at scales (sx, sy), with the scales changed to that level's.
    CFrame* SelectLevel(float& scaleX, float& scaleY) const;
    CFrame* GetLevel(int index) const { return m_Levels[index]; }

    CFrame* m_Base = nullptr;
    CFrame* m_Levels[kLevelCount] = {};
};

class CMaxAlphaFrameProperty : public CObject {
public:
    CMaxAlphaFrameProperty();
    ~CMaxAlphaFrameProperty() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    uint32_t m_MaxAlpha = 255;
};

// The frame's mip-map levels, built on the first request and kept with the frame.
CMipMapFrameProperty* GetMipMaps(CFrame* frame);
// The frame's largest alpha (255 for frames that are not plain 32-bit frames), computed on the first request.
CMaxAlphaFrameProperty* GetMaxAlphaProperty(CFrameInterface* frame);
// destination becomes source reduced 2 x 2 (rounded mean per channel; 24- and 32-bit sources). False for a 1 x 1
// source or an odd width or height.
bool HalveFrame(CFrame* destination, const CFrame* source);
