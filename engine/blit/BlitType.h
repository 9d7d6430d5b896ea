// A blit type is a named way of combining source pixels with destination pixels. It keeps one kernel per pair
// of pixel formats and finds the kernel for a pair through a one-entry cache; CBlitTypeList names the blit
// types that data and editors choose from.
#pragma once

#include "engine/object/DynamicArray.h"
#include "engine/object/DynamicList.h"
#include "engine/object/IntRect.h"

#include <cstdint>
#include <vector>

class CBlitType;
class CBlockStream;
class CFrameInterface;

// Every kernel: rectangles in buffer pixel coordinates (right and bottom exclusive), of equal size, the
// destination rectangle non-empty and inside the destination, the source rectangle inside the source.
using BlitKernel = void (*)(CFrameInterface* source, const CIntRect& sourceRect, CFrameInterface* dest,
                            const CIntRect& destRect, CBlitType* blitType);

// One registered format pair. The compression bits are the frame flags masked with 0xE.
struct CBlitFuncInfo {
    int32_t m_SourceDepth = 0;
    int32_t m_SourceCompression = 0;
    int32_t m_DestDepth = 0;
    int32_t m_DestCompression = 0;
    BlitKernel m_Kernel = nullptr;
};

class CBlitType {
public:
    CBlitType();
    virtual ~CBlitType() = 0;
    CBlitType(const CBlitType&) = delete;
    CBlitType& operator=(const CBlitType&) = delete;

    // Constant answers kept for every blit type: no blit type draws through a path of its own, and every one
    // but the scaling blit draws at the source's size.
    virtual bool HasCustomDrawing() const { return false; }
    virtual bool DrawsUnscaled() const { return true; }
    // Tiling blit types read the source rectangle modulo the source's size, so it may reach past the source.
    virtual bool WrapsSource() const { return false; }

    // The kernel for the two frames' formats, or null; the last answer (also a miss) is cached by format key.
    virtual BlitKernel GetBlitFunction(CFrameInterface* source, CFrameInterface* dest);
    // The same for two sets of frame flags.
    BlitKernel GetBlitFunctionForFlags(uint32_t sourceFlags, uint32_t destFlags);

    // A palette (blue, green, red per entry) for kernels that convert 8-bit sources, or a byte table that some
    // blit types hand to their kernels. Empty unless its owner fills it.
    virtual std::vector<uint8_t>& GetPalette() { return m_Palette; }

    // The opacity travels as its 4 bytes (IEEE single, little-endian).
    virtual void WriteToStream(CBlockStream& stream);
    // False, with the opacity unchanged, when fewer than 4 bytes remain.
    virtual bool ReadFromStream(CBlockStream& stream);

    // Replaces the kernel of an existing pair, otherwise appends one.
    void RegisterBlitFunction(int sourceDepth, int sourceCompression, int destDepth, int destCompression,
                              BlitKernel kernel);
    BlitKernel FindBlitFunction(int sourceDepth, int sourceCompression, int destDepth, int destCompression) const;
    const CList<CBlitFuncInfo>& GetKernelList() const { return m_Kernels; }

    // Opacity 0..1 (values outside are clamped); the byte is round-half-even(opacity x 255) and the level
    // comes from the opacity-level table.
    void SetOpacity(float opacity);
    float GetOpacity() const { return m_Opacity; }
    int GetOpacityByte() const { return m_OpacityByte; }
    int GetOpacityLevel() const { return m_OpacityLevel; }

private:
    std::vector<uint8_t> m_Palette;
    CList<CBlitFuncInfo> m_Kernels;
    float m_Opacity = 1.0f;
    int32_t m_OpacityLevel = 0;
    int32_t m_OpacityByte = 255;
    uint32_t m_CachedKey = 0;
    BlitKernel m_CachedKernel = nullptr;
};

// The named blit types in their fixed order; each entry's value is its blit type.
class CBlitTypeList : public CTypedDynamicList<CBlitType*> {
public:
    CBlitType* GetBlitType(int index) { return index >= 0 && index < GetCount() ? GetItemValue(index) : nullptr; }
    // The index of the name; a name that is not listed ends the program with the missing-item report.
    int FindByName(const char* name) { return FindOrFatal(name); }
    // The index of the blit type, -1 when it has no name.
    int FindByBlitType(CBlitType* blitType) { return FindIndexByValue(blitType); }
};

// The list, filled on first use: 0 "Transparent Mask", 1 "Normal", 2 "Blend Black Bias", 3 "Blend Test Light",
// 4 "Blit As Shadow", 5 "Normal Scale", 6 "Blend Amplify Light".
CBlitTypeList& GetBlitTypeList();
