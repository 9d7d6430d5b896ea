// Frame filters clean up and convert images as they load: a chain is a head filter followed by at most one
// filter of each kind in ascending kind order, applied in that order (centre hot spot, remove dead alpha, black
// bias, zero alpha on black, crop colour 0, remove black blending, run-length encoding, best palette, bit-depth
// change). Lists, sequences and stand-alone frames build their chains by adding and removing kinds.
#pragma once

#include "engine/object/IntRect.h"

#include <cstdint>

class CFrame;

class CFrameFilter {
public:
    enum EKind : int32_t {
        kHead = 0,
        kCenterHotSpot = 2,
        kRemoveDeadAlpha = 3,
        kBlackBias = 4,
        kZeroAlphaOnBlack = 5,
        kCropColor0 = 6,
        kRemoveBlackBlending = 7,
        kRunLength = 8,
        kRunLengthAlphaPlanes = 9, // makes a kind-8 filter of variant 1
        kBestPalette = 10,
        kChangeBitDepth = 11,
        kChangeBitDepthDithered = 12, // makes a kind-11 filter with dithering
    };

    explicit CFrameFilter(int32_t kind = kHead) : m_Kind(kind) {}
    CFrameFilter(const CFrameFilter&) = delete;
    CFrameFilter& operator=(const CFrameFilter&) = delete;
    // Also deletes the rest of the chain while the chain-delete switch is on.
    virtual ~CFrameFilter();
    // A new unlinked filter of the same class and settings.
    virtual CFrameFilter* Clone() const;
    // rect: the frame's (0, 0, width, height) before the chain started. The head does nothing.
    virtual bool Apply(CFrame* frame, const CIntRect& rect);

    // False when locked, when the kind (as stored) is present, for an unknown kind or when insertion refuses.
    bool AddFilter(int32_t kind);
    // Takes ownership on success; false when locked or the stored kind is present.
    bool InsertSorted(CFrameFilter* filter);
    // Unlinks and deletes the first filter of that stored kind; its successors stay.
    bool RemoveFilter(int32_t kind);
    bool HasFilter(int32_t kind) const { return FindFilter(kind) != nullptr; }
    CFrameFilter* FindFilter(int32_t kind) const;
    // Clones of this chain's filters into the destination; kinds the destination has already win.
    void CopyChainInto(CFrameFilter* destinationHead) const;
    void ClearChain();
    // The target depth when positive, else the game bit depth.
    int GetTargetBitDepth() const;
    // The target of the first bit-depth filter after this one, else GetTargetBitDepth.
    int GetOutputBitDepth() const;
    // Whether the first bit-depth filter after this one dithers.
    bool IsOutputDithered() const;
    // Every filter from the head on, each with the frame's rectangle before the chain; true when all succeed.
    static bool ApplyChain(CFrameFilter* head, CFrame* frame);

    int32_t GetKind() const { return m_Kind; }
    CFrameFilter* GetNext() const { return m_Next; }
    void SetLocked(bool locked) { m_Locked = locked; }
    bool IsLocked() const { return m_Locked; }
    void SetTargetBitDepth(int32_t depth) { m_TargetBitDepth = depth; }

protected:
    CFrameFilter* m_Next = nullptr;
    int32_t m_Kind;
    int32_t m_TargetBitDepth = -1;
    bool m_Locked = false;
};

// Kind 2: moves the hot spot to the middle of the image.
class CFilterCenterHotSpot : public CFrameFilter {
public:
    CFilterCenterHotSpot() : CFrameFilter(kCenterHotSpot) {}
    CFrameFilter* Clone() const override { return new CFilterCenterHotSpot(); }
    bool Apply(CFrame* frame, const CIntRect& rect) override;
};

// Kind 3: 32-bit pixels with an alpha below the threshold become fully transparent (colour kept).
class CFilterRemoveDeadAlpha : public CFrameFilter {
public:
    CFilterRemoveDeadAlpha() : CFrameFilter(kRemoveDeadAlpha) {}
    CFrameFilter* Clone() const override;
    bool Apply(CFrame* frame, const CIntRect& rect) override;

    uint32_t m_Threshold = uint32_t(0.019607844f * 255);
};

// Kind 4: prepares an image for the "Blend Black Bias" blit type.
class CFilterBlackBias : public CFrameFilter {
public:
    CFilterBlackBias() : CFrameFilter(kBlackBias) {}
    CFrameFilter* Clone() const override { return new CFilterBlackBias(); }
    bool Apply(CFrame* frame, const CIntRect& rect) override;
};

// Kind 5: 32-bit pixels darker than the threshold in every channel become four zero bytes.
class CFilterZeroAlphaOnBlack : public CFrameFilter {
public:
    CFilterZeroAlphaOnBlack() : CFrameFilter(kZeroAlphaOnBlack) {}
    CFrameFilter* Clone() const override;
    bool Apply(CFrame* frame, const CIntRect& rect) override;

    uint32_t m_Threshold = 15;
};

// Kind 6: crops the frame to its used pixels, keeping the hot spot where it was.
class CFilterCropColor0 : public CFrameFilter {
public:
    CFilterCropColor0() : CFrameFilter(kCropColor0) {}
    CFrameFilter* Clone() const override { return new CFilterCropColor0(); }
    bool Apply(CFrame* frame, const CIntRect& rect) override;
};

// Kind 7: undoes colours that were blended with black by their alpha.
class CFilterRemoveBlackBlending : public CFrameFilter {
public:
    CFilterRemoveBlackBlending() : CFrameFilter(kRemoveBlackBlending) {}
    CFrameFilter* Clone() const override { return new CFilterRemoveBlackBlending(); }
    bool Apply(CFrame* frame, const CIntRect& rect) override;
};

// Kind 10: the frame's palette becomes the 254-colour median cut of its 24-bit pixels.
class CFilterCreateBestPalette : public CFrameFilter {
public:
    CFilterCreateBestPalette() : CFrameFilter(kBestPalette) {}
    CFrameFilter* Clone() const override { return new CFilterCreateBestPalette(); }
    bool Apply(CFrame* frame, const CIntRect& rect) override;
};

// Makes a 24-bit (or any) frame 32-bit by drawing it with "Normal" into a new frame of its size; offsets kept.
void RedrawAs32Bit(CFrame& frame);
// Fills copy with a plain 32-bit picture of any frame (plain or run-length, any depth), offsets kept, without
// touching the source: the transparent value 0 of 8-, 16- and 24-bit pixels becomes alpha 0 and run-length
// frames give the alphas of their planes. A transparent pixel beside a coloured one takes its colour (at alpha 0)
// so that filtered drawing does not darken edges. False when the source has no pixels.
bool CopyAs32BitWithAlpha(const CFrame& source, CFrame& copy);

// The switch that lets one filter be deleted out of a chain without its successors (on by default).
void SetFilterChainDelete(bool on);
bool GetFilterChainDelete();
