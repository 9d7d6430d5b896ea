// The blit type base: kernel registration, the cached lookup by format key, opacity and its stream form, and
// the list of named blit types.
#include "engine/blit/BlitType.h"

#include "engine/blit/BlitAmplifyLight.h"
#include "engine/blit/BlitAsShadow.h"
#include "engine/blit/BlitBlackBias.h"
#include "engine/blit/BlitNormal.h"
#include "engine/blit/BlitNormalScale.h"
#include "engine/blit/BlitTrans.h"
#include "engine/blit/ColorTables.h"
#include "engine/files/BlockStream.h"
#include "engine/frames/Frame.h"

#include <bit>
#include <cmath>

namespace {

// Keeps the compression bits (1 to 3) and the depth bits (5 to 8) of the frame flags, so frames
// that differ only in other flags share a cache key.
constexpr uint32_t kFormatKeyMask = 0x1EE;
constexpr uint32_t kCompressionMask = 0xE;

// Bits are tested from 8 bits up, so when several depth bits are set the smallest depth wins; none
// gives 0.
int DepthOfFlags(uint32_t flags) {
    if (flags & 0x20)
        return 8;
    if (flags & 0x40)
        return 16;
    if (flags & 0x80)
        return 24;
    if (flags & 0x100)
        return 32;
    return 0;
}

} // namespace

CBlitType::CBlitType() = default;
CBlitType::~CBlitType() = default;

BlitKernel CBlitType::GetBlitFunction(CFrameInterface* source, CFrameInterface* dest) {
    return GetBlitFunctionForFlags(source->GetFlags(), dest->GetFlags());
}

BlitKernel CBlitType::GetBlitFunctionForFlags(uint32_t sourceFlags, uint32_t destFlags) {
    // Both masked values fit in 9 bits, so the source half shifted by 16 cannot overlap the
    // destination half. A miss caches null as well, so repeated lookups of an unsupported pair
    // also skip the search.
    const uint32_t key = ((sourceFlags & kFormatKeyMask) << 16) + (destFlags & kFormatKeyMask);
    if (key == m_CachedKey)
        return m_CachedKernel;
    m_CachedKernel = FindBlitFunction(DepthOfFlags(sourceFlags), static_cast<int>(sourceFlags & kCompressionMask),
                                      DepthOfFlags(destFlags), static_cast<int>(destFlags & kCompressionMask));
    m_CachedKey = key;
    return m_CachedKernel;
}

void CBlitType::RegisterBlitFunction(int sourceDepth, int sourceCompression, int destDepth, int destCompression,
                                     BlitKernel kernel) {
    // Replacing in place keeps at most one entry per format tuple, so the search below never meets
    // duplicates.
    for (CBlitFuncInfo& info : m_Kernels)
        if (info.m_SourceDepth == sourceDepth && info.m_SourceCompression == sourceCompression &&
            info.m_DestDepth == destDepth && info.m_DestCompression == destCompression) {
            info.m_Kernel = kernel;
            return;
        }
    m_Kernels.Add(CBlitFuncInfo{sourceDepth, sourceCompression, destDepth, destCompression, kernel});
}

BlitKernel CBlitType::FindBlitFunction(int sourceDepth, int sourceCompression, int destDepth,
                                       int destCompression) const {
    // Linear search over the registered pairs; null when none matches all four values.
    for (const CBlitFuncInfo& info : m_Kernels)
        if (info.m_SourceDepth == sourceDepth && info.m_SourceCompression == sourceCompression &&
            info.m_DestDepth == destDepth && info.m_DestCompression == destCompression)
            return info.m_Kernel;
    return nullptr;
}

void CBlitType::SetOpacity(float opacity) {
    // Out-of-range (and NaN) opacities would index past the multiply table.
    if (!(opacity >= 0.0f))
        opacity = 0.0f;
    else if (opacity > 1.0f)
        opacity = 1.0f;
    m_Opacity = opacity;
    const float scaled = opacity * 255.0f;
    // nearbyint under the default rounding mode rounds ties to even, e.g. opacity 0.5 gives 127.5,
    // stored as 128.
    m_OpacityByte = static_cast<int32_t>(std::nearbyint(scaled));
    // Fallback levels run from 5 at byte 0 down to 0 at byte 255 (6 x 255 / 256 = 5); byte 128
    // gives 5 - 3 = 2. A nonzero table entry 128 is taken to mean the table is filled, and its
    // entry then wins.
    m_OpacityLevel = 5 - 6 * m_OpacityByte / 256;
    if (g_OpacityLevelTable[128] != 0)
        m_OpacityLevel = g_OpacityLevelTable[m_OpacityByte];
}

void CBlitType::WriteToStream(CBlockStream& stream) {
    // The raw float bits are written lowest byte first, so the stream is little-endian on any
    // host.
    const uint32_t bits = std::bit_cast<uint32_t>(m_Opacity);
    const uint8_t bytes[4] = {static_cast<uint8_t>(bits), static_cast<uint8_t>(bits >> 8),
                              static_cast<uint8_t>(bits >> 16), static_cast<uint8_t>(bits >> 24)};
    stream.AppendBytes(bytes, sizeof bytes);
}

bool CBlitType::ReadFromStream(CBlockStream& stream) {
    uint8_t bytes[4];
    // Returning before SetOpacity leaves the current opacity untouched on a short stream.
    if (!stream.ReadBytes(bytes, sizeof bytes))
        return false;
    const uint32_t bits = static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                          static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
    // Going through SetOpacity clamps stored values that are out of range or NaN and recomputes
    // the byte and level from them.
    SetOpacity(std::bit_cast<float>(bits));
    return true;
}

CBlitTypeList& GetBlitTypeList() {
    static CBlitTypeList list;
    // The lambda runs once, under the language's guarantee for local static initialisation. Its
    // order of Add calls fixes the indices 0 to 6 that callers rely on.
    static const bool filled = [] {
        list.Add("Transparent Mask", GetBlitTrans());
        list.Add("Normal", GetBlitNormal());
        list.Add("Blend Black Bias", GetBlitBlackBias());
        list.Add("Blend Test Light", GetBlitTestLight());
        list.Add("Blit As Shadow", GetBlitAsShadow());
        list.Add("Normal Scale", GetBlitNormalScale());
        list.Add("Blend Amplify Light", GetBlitAmplifyLight());
        return true;
    }();
    (void)filled;
    return list;
}
