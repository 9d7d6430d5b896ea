// The run-length encoder: plane splitting of translucent 32-bit frames, optional dithering before encoding, and
// the row encoder that writes skip, literal and fill runs.
#include "engine/frames/FilterRLEColor0.h"

#include "engine/blit/ColorTables.h"
#include "engine/blit/PixelArithmetic.h"
#include "engine/frames/ErrorDiffuser.h"
#include "engine/frames/Frame.h"
#include "engine/frames/Palette.h"
#include "engine/frames/RunLengthFrame.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

extern int64_t g_RunLengthSavedBytes;

namespace {

// How pixels of a 32-bit plane are judged equal for fill runs.
enum class ERunTest { kBytes, kPaletteEntry, kNoFills, kPacked565, kPacked565Alpha };

// The equality key of a pixel of a 32-bit plane under the test.
uint32_t PixelKey(const uint8_t* p, ERunTest test) {
    switch (test) {
    case ERunTest::kPaletteEntry:
        return GetGamePalette().FindNearest(p[2], p[1], p[0], 1, 255);
    case ERunTest::kPacked565:
        return PackRGB565(p[2], p[1], p[0]);
    case ERunTest::kPacked565Alpha:
        return PackRGB565(p[2], p[1], p[0]) | (uint32_t(p[3] >> 3) << 16);
    default:
        return Load32(p);
    }
}

// Encodes the frame's pixels (uncompressed, payloadSize bytes each) into one plane that replaces its pixel
// buffer and row table.
void EncodePlane(CFrame& frame, int payloadSize, ERunTest test) {
    const int width = frame.GetWidth();
    const int height = frame.GetHeight();
    const uint32_t threshold = GetMinimumFillRun();
    const size_t perPixel = payloadSize == 4 ? 8 : payloadSize == 2 ? 4 : 2;
    // Sized for the worst case of the format, left uninitialised: every byte up to the end is written.
    auto* output =
        static_cast<uint8_t*>(std::malloc(std::max<size_t>(size_t(width) * size_t(height) * perPixel, 1024) + 4));
    int32_t* rows = BuildRowOffsetTable(0, height);
    size_t at = 4;
    std::vector<uint32_t> keys(static_cast<size_t>(width));
    std::vector<uint8_t> clear(static_cast<size_t>(width));
    std::vector<int> equal(static_cast<size_t>(width));
    for (int y = 0; y < height; ++y) {
        rows[y] = int32_t(at);
        const uint8_t* row = frame.GetRow(y);
        for (int x = 0; x < width; ++x) {
            const uint8_t* p = row + size_t(x) * payloadSize;
            if (payloadSize == 4) {
                clear[size_t(x)] = p[3] == 0;
                keys[size_t(x)] = test == ERunTest::kNoFills ? uint32_t(x) : PixelKey(p, test);
            } else {
                uint32_t value = payloadSize == 2 ? Load16(p) : p[0];
                clear[size_t(x)] = value == 0;
                keys[size_t(x)] = value;
            }
        }
        // equal[x]: how many pixels from x on share x's key.
        for (int x = width - 1; x >= 0; --x)
            equal[size_t(x)] = x + 1 < width && keys[size_t(x + 1)] == keys[size_t(x)] ? equal[size_t(x + 1)] + 1 : 1;
        // The number of equal pixels from `from`, looking at most `limit` pixels ahead.
        auto equalRun = [&](int from, int limit) { return std::min(equal[size_t(from)], limit); };
        int x = 0;
        while (x < width) {
            int skip = 0;
            while (skip < kMaxSkipRun && x + skip < width && clear[size_t(x + skip)])
                ++skip;
            if (skip > 0) {
                output[at++] = uint8_t(kRunSkipBit | skip);
                x += skip;
            }
            int spanEnd = x;
            while (spanEnd < width && !clear[size_t(spanEnd)])
                ++spanEnd;
            while (x < spanEnd) {
                int remaining = spanEnd - x;
                int run = equalRun(x, std::min(remaining, kMaxPixelRun));
                if (uint32_t(run) > threshold) {
                    output[at++] = uint8_t(run);
                    std::memcpy(&output[at], row + size_t(x) * payloadSize, size_t(payloadSize));
                    at += size_t(payloadSize);
                    x += run;
                    continue;
                }
                int length = 1;
                while (length < kMaxPixelRun && x + length < spanEnd) {
                    int next = x + length;
                    int look = int(std::min<uint32_t>(uint32_t(spanEnd - next), threshold));
                    if (look > 0 && uint32_t(equalRun(next, look)) >= threshold)
                        break;
                    ++length;
                }
                output[at++] = uint8_t(kRunLiteralBit | length);
                std::memcpy(&output[at], row + size_t(x) * payloadSize, size_t(length) * payloadSize);
                at += size_t(length) * payloadSize;
                x += length;
            }
        }
    }
    auto* plane = static_cast<uint8_t*>(std::realloc(output, at));
    if (!plane)
        plane = output;
    SetPlaneLength(plane, uint32_t(at));
    g_RunLengthSavedBytes += int64_t(size_t(width) * height * payloadSize) - int64_t(at);
    std::free(frame.m_Pixels);
    frame.m_Pixels = plane;
    FreeRowOffsetTable(frame.m_RowTable);
    frame.m_RowTable = rows;
}

// A frame of the source's size holding only the pixels whose alpha lies in (low, high].
void KeepAlphaBand(const CFrame& source, CFrame& band, int low, int high) {
    band.AllocateAndBuildRows(source.GetWidth(), source.GetHeight(), 32);
    for (int y = 0; y < source.GetHeight(); ++y) {
        const uint8_t* from = source.GetRow(y);
        uint8_t* to = band.GetRow(y);
        for (int x = 0; x < source.GetWidth(); ++x)
            if (from[4 * x + 3] > low && from[4 * x + 3] <= high)
                std::memcpy(to + 4 * x, from + 4 * x, 4);
    }
}

void ZeroOutsideAlphaBand(CFrame& frame, int low, int high) {
    for (int y = 0; y < frame.GetHeight(); ++y) {
        uint8_t* p = frame.GetRow(y);
        for (int x = 0; x < frame.GetWidth(); ++x, p += 4)
            if (p[3] <= low || p[3] > high)
                std::memset(p, 0, 4);
    }
}

// Gives a frame whose pixels point into memory it does not own buffers of its own.
void TakeOwnership(CFrame& frame) {
    if (!(frame.m_Flags & kFrameNotOwned))
        return;
    CFrame owned;
    owned.AllocateAndBuildRows(frame.GetWidth(), frame.GetHeight(), frame.GetBitDepth());
    size_t rowBytes = size_t(frame.GetWidth()) * size_t(frame.GetBytesPerPixel());
    for (int y = 0; y < frame.GetHeight(); ++y)
        std::memcpy(owned.GetRow(y), frame.GetRow(y), rowBytes);
    frame.SwapStorage(owned);
}

// Dithers the colour bytes of a 32-bit frame to the game palette's colours (alpha kept).
void DitherToGamePalette(CFrame& frame) {
    CPalette& game = GetGamePalette();
    CErrorDiffuser diffuser;
    diffuser.Init(frame.GetWidth(), 0.5f, &game, &game);
    for (int y = 0; y < frame.GetHeight(); ++y) {
        uint8_t* p = frame.GetRow(y);
        for (int x = 0; x < frame.GetWidth(); ++x, p += 4) {
            uint8_t index = diffuser.DitherBytes(p[2], p[1], p[0]);
            game.GetEntry(index, p[2], p[1], p[0]);
        }
    }
    diffuser.Release();
}

// Dithers the colour bytes of a 32-bit frame to what 5-6-5 pixels can hold (alpha kept).
void DitherTo565(CFrame& frame) {
    CErrorDiffuser diffuser;
    diffuser.Init(frame.GetWidth(), 100.8f, nullptr, nullptr);
    const float levels[3] = {31, 63, 31};
    for (int y = 0; y < frame.GetHeight(); ++y) {
        uint8_t* p = frame.GetRow(y);
        for (int x = 0; x < frame.GetWidth(); ++x, p += 4) {
            diffuser.PrepareColor(p[2] / 255.0f, p[1] / 255.0f, p[0] / 255.0f);
            float q[3];
            do {
                for (int k = 0; k < 3; ++k)
                    q[k] = std::nearbyint(diffuser.GetWorkingColor()[k] * levels[k]) / levels[k];
            } while (diffuser.Diffuse(q[0], q[1], q[2]));
            p[2] = uint8_t(std::lrint(q[0] * 255));
            p[1] = uint8_t(std::lrint(q[1] * 255));
            p[0] = uint8_t(std::lrint(q[2] * 255));
        }
    }
    diffuser.Release();
}

// Moves a band frame's encoded buffer and row table into plane n of the frame.
void MoveIntoPlane(CFrame& frame, CFrame& band, int plane) {
    frame.SetPlane(plane, band.m_Pixels, band.m_RowTable);
    band.m_Pixels = nullptr;
    band.m_RowTable = nullptr;
    band.FreeStorage();
}

void BandedSplit(CFrame& frame, bool dither) {
    static const int kBands[4][2] = {{178, 229}, {127, 178}, {76, 127}, {25, 76}};
    CFrame bands[4];
    for (int b = 0; b < 4; ++b)
        KeepAlphaBand(frame, bands[b], kBands[b][0], kBands[b][1]);
    ZeroOutsideAlphaBand(frame, 229, 255);
    if (dither)
        DitherToGamePalette(frame);
    EncodePlane(frame, 4, ERunTest::kPaletteEntry);
    frame.m_Flags |= kFrameBanded;
    for (int b = 0; b < 4; ++b) {
        if (!bands[b].HasNonZeroPixels())
            continue;
        EncodePlane(bands[b], 4, ERunTest::kPaletteEntry);
        MoveIntoPlane(frame, bands[b], 4 - b);
    }
}

void AlphaPlaneSplit(CFrame& frame, int outputDepth, bool dither) {
    if (outputDepth != 8 && outputDepth != 16)
        return;
    CFrame translucent;
    KeepAlphaBand(frame, translucent, 5, 250);
    ZeroOutsideAlphaBand(frame, 250, 255);
    if (dither) {
        if (outputDepth == 8)
            DitherToGamePalette(frame);
        else
            DitherTo565(frame);
    }
    const ERunTest opaque = outputDepth == 8 ? ERunTest::kPaletteEntry : ERunTest::kPacked565;
    const ERunTest partial = outputDepth == 8 ? ERunTest::kNoFills : ERunTest::kPacked565Alpha;
    EncodePlane(frame, 4, opaque);
    frame.m_Flags |= kFrameAlphaPlane;
    if (!translucent.HasNonZeroPixels())
        return;
    CFrame alphas;
    KeepAlphaBand(translucent, alphas, 0, 255);
    EncodePlane(translucent, 4, partial);
    MoveIntoPlane(frame, translucent, 4);
    EncodePlane(alphas, 4, partial);
    MoveIntoPlane(frame, alphas, 3);
}

} // namespace

bool EncodeRunLengthFrame(CFrame& frame, int32_t variant, int outputDepth, bool dither) {
    if (!frame.GetPixels())
        return true;
    if (frame.IsCompressed())
        return false;
    const int offsetX = frame.GetOffsetX(), offsetY = frame.GetOffsetY();
    TakeOwnership(frame);
    // The encoded frame carries exactly one depth bit, whatever stray bits the plain one had.
    frame.SetBitDepthFlags(frame.GetBitDepth());
    bool result = true;
    switch (frame.GetBitDepth()) {
    case 8:
        EncodePlane(frame, 1, ERunTest::kBytes);
        frame.m_Flags |= kFrameBanded;
        break;
    case 16:
        EncodePlane(frame, 2, ERunTest::kBytes);
        frame.m_Flags |= kFrameAlphaPlane;
        break;
    case 24:
        RedrawAs32Bit(frame);
        if (outputDepth == 8 && variant == 0)
            BandedSplit(frame, dither);
        else if (outputDepth == 8 || outputDepth == 16)
            AlphaPlaneSplit(frame, outputDepth, dither);
        else
            result = false;
        break;
    case 32:
        if (variant == 0)
            BandedSplit(frame, dither);
        else
            AlphaPlaneSplit(frame, outputDepth, dither);
        break;
    default:
        result = false;
        break;
    }
    frame.SetOffset(offsetX, offsetY);
    return result;
}

bool CFilterRLEColor0::Apply(CFrame* frame, const CIntRect&) {
    if (!IsRunLengthEncodingEnabled() || !frame->GetPixels())
        return true;
    return EncodeRunLengthFrame(*frame, m_Variant, GetOutputBitDepth(), IsOutputDithered());
}
