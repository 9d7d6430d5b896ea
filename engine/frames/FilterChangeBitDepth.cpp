// Bit-depth reduction of loaded frames, plain or run-length encoded, always in place: values only shrink, so
// the output never overtakes the input.
#include "engine/frames/FilterChangeBitDepth.h"

#include "engine/blit/ColorTables.h"
#include "engine/frames/ErrorDiffuser.h"
#include "engine/frames/FilterRLEColor0.h"
#include "engine/frames/Frame.h"
#include "engine/frames/Palette.h"
#include "engine/frames/RunLengthFrame.h"

#include <cmath>
#include <cstring>

namespace {

// Converts one pixel value of inSize bytes at `in` into `out`; returns the bytes written.
using ValueConverter = int (*)(const uint8_t* in, uint8_t* out);

// Reads the bytes as blue, green, red and writes one screen-palette index found with the search
// bounds 1 and 255. Three or four bytes in and one out keeps in-place writing behind reading.
int BgrToIndex(const uint8_t* in, uint8_t* out) {
    *out = GetScreenPalette().FindNearest(in[2], in[1], in[0], 1, 255);
    return 1;
}
// The packed value goes out through memcpy because output positions inside a plane or a narrowed
// row have no alignment; three or four bytes in, two out.
int BgrTo565(const uint8_t* in, uint8_t* out) {
    uint16_t value = PackRGB565(in[2], in[1], in[0]);
    std::memcpy(out, &value, 2);
    return 2;
}
int BgraToBgr(const uint8_t* in, uint8_t* out) {
    std::memmove(out, in, 3);
    return 3;
}
// Keeps only the fourth byte. ConvertPlane uses this with dropControls to turn an encoded copy of
// the translucent pixels into a plane of bare alpha values.
int BgraToAlpha(const uint8_t* in, uint8_t* out) {
    *out = in[3];
    return 1;
}

// Rewrites a run-length plane with each value converted; with dropControls only the converted values remain
// (an alpha plane). Row offsets and the stored length are recomputed.
void ConvertPlane(uint8_t* plane, int32_t* rows, int width, int height, int inSize, ValueConverter convert,
                  bool dropControls) {
    // A band or translucent plane that the split left empty has no buffer or row table, so there
    // is nothing to convert.
    if (!plane || !rows)
        return;
    // The old length bounds every read. Writes always trail reads, because each value shrinks and
    // each control byte is copied or dropped, so no unread byte is overwritten.
    const uint32_t length = GetPlaneLength(plane);
    // The first four bytes store the plane length, so runs start at offset 4, as in EncodePlane.
    uint32_t out = 4;
    for (int r = 0; r < height; ++r) {
        // The row's old start is read before its entry is replaced. Rows are rewritten in order,
        // so the table ends up matching the packed output.
        uint32_t in = uint32_t(rows[r]);
        rows[r] = int32_t(out);
        int covered = 0;
        while (covered < width && in < length) {
            uint8_t control = plane[in++];
            int run = GetRunLength(control);
            // A control byte of length 0 would never advance the row, so it ends the row instead.
            if (run == 0)
                break;
            covered += run;
            if (!dropControls)
                plane[out++] = control;
            // Skip runs carry no value, literal runs carry one value per pixel, and fill runs
            // carry one value for the whole run. A literal of 3 pixels at 4 bytes each reads 12
            // bytes and writes 3 palette indices.
            int values = IsSkipRun(control) ? 0 : IsLiteralRun(control) ? run : 1;
            // The bound keeps a value from being read past the old length.
            for (int v = 0; v < values && in + uint32_t(inSize) <= length; ++v, in += uint32_t(inSize))
                out += uint32_t(convert(plane + in, plane + out));
        }
    }
    // Only the stored length shrinks. The buffer keeps its size until CompactStorage reallocates
    // it to this length.
    SetPlaneLength(plane, out);
}

// Converts every plain pixel in place, row by row; pitch in pixels stays.
template <class F> void ConvertPixels(CFrame& frame, int inSize, int outSize, F convert) {
    // Input and output share one pixel index, scaled by each size. Because outSize never exceeds
    // inSize, no write lands on unread bytes. For pixel 10 going from 4 to 3 bytes, bytes 40..43
    // are read and bytes 30..32 written.
    const int pitch = frame.GetPitch();
    uint8_t* pixels = frame.GetPixels();
    for (int y = 0; y < frame.GetHeight(); ++y)
        for (int x = 0; x < frame.GetWidth(); ++x) {
            size_t index = size_t(y) * size_t(pitch) + size_t(x);
            convert(pixels + index * size_t(inSize), pixels + index * size_t(outSize));
        }
}

// Banded frames are converted plane by plane, and plain 16-, 24- and 32-bit frames pixel by pixel.
// Any other frame returns unchanged, flags included.
void ToEightBits(CFrame& frame, bool dither) {
    const int depth = frame.GetBitDepth();
    const int width = frame.GetWidth();
    if (frame.m_Flags & kFrameBanded) {
        int size = frame.GetBytesPerPixel();
        if (depth == 24) {
            ConvertPlane(frame.m_Pixels, frame.m_RowTable, width, frame.GetHeight(), 3, BgrToIndex, false);
        } else if (depth == 32) {
            // A 32-bit banded frame holds GetBytesPerPixel-sized values in its main plane and in
            // band planes 4 down to 1. ConvertPlane passes over bands that were never filled.
            ConvertPlane(frame.m_Pixels, frame.m_RowTable, width, frame.GetHeight(), size, BgrToIndex, false);
            for (int plane = 4; plane >= 1; --plane)
                ConvertPlane(frame.GetPlaneData(plane), frame.GetPlaneRows(plane), width, frame.GetHeight(), size,
                             BgrToIndex, false);
        } else {
            return;
        }
        frame.SetBitDepthFlags(8);
        return;
    }
    // Compressed frames that are not banded stay as they are. ChangeFrameBitDepth encodes
    // translucent 32-bit frames with variant 0 for this depth, so those frames arrive here banded.
    if (frame.IsCompressed() || (depth != 16 && depth != 24 && depth != 32))
        return;
    CErrorDiffuser diffuser;
    // The diffuser gets the row width and both palettes only when dithering. Otherwise it is built
    // and released unused, and each pixel takes its nearest screen-palette entry.
    if (dither)
        diffuser.Init(width, 0.5f, &GetGamePalette(), &GetScreenPalette());
    CPalette& search = GetScreenPalette();
    // A plain 32-bit frame gets here only with no alpha below 250, so dropping its fourth byte
    // loses no translucency.
    ConvertPixels(frame, depth / 8, 1, [&](const uint8_t* in, uint8_t* out) {
        uint8_t bgr[3];
        if (depth == 16) {
            uint16_t value;
            std::memcpy(&value, in, 2);
            Expand565(value, bgr);
        } else {
            std::memcpy(bgr, in, 3);
        }
        *out =
            dither ? diffuser.DitherBytes(bgr[2], bgr[1], bgr[0]) : search.FindNearest(bgr[2], bgr[1], bgr[0], 1, 255);
    });
    diffuser.Release();
    frame.SetBitDepthFlags(8);
}

void ToSixteenBits(CFrame& frame, bool dither) {
    const int depth = frame.GetBitDepth();
    const int width = frame.GetWidth();
    const int height = frame.GetHeight();
    // For alpha-plane frames, the main plane and translucent plane 4 become 5-6-5 values and keep
    // their controls. For 32-bit frames, plane 3 is reduced to bare alpha bytes, which
    // GetPixelColor reads through plane 4's payload index.
    if (frame.m_Flags & kFrameAlphaPlane) {
        if (depth == 24) {
            ConvertPlane(frame.m_Pixels, frame.m_RowTable, width, height, 3, BgrTo565, false);
            ConvertPlane(frame.GetPlaneData(4), frame.GetPlaneRows(4), width, height, 3, BgrTo565, false);
        } else if (depth == 32) {
            ConvertPlane(frame.m_Pixels, frame.m_RowTable, width, height, 4, BgrTo565, false);
            ConvertPlane(frame.GetPlaneData(4), frame.GetPlaneRows(4), width, height, 4, BgrTo565, false);
            ConvertPlane(frame.GetPlaneData(3), frame.GetPlaneRows(3), width, height, 4, BgraToAlpha, true);
        } else {
            return;
        }
        frame.SetBitDepthFlags(16);
        return;
    }
    if (frame.IsCompressed() || (depth != 24 && depth != 32))
        return;
    // Without dithering, each pixel is packed directly; the lambda drops BgrTo565's byte count.
    if (!dither) {
        ConvertPixels(frame, depth / 8, 2, [](const uint8_t* in, uint8_t* out) { BgrTo565(in, out); });
        frame.SetBitDepthFlags(16);
        return;
    }
    CErrorDiffuser diffuser;
    diffuser.Init(width, 0.5f, nullptr, nullptr);
    ConvertPixels(frame, depth / 8, 2, [&](const uint8_t* in, uint8_t* out) {
        diffuser.PrepareColor(in[2] / 255.0f, in[1] / 255.0f, in[0] / 255.0f);
        float q[3];
        // Each working colour is truncated to 31 steps per channel and handed back to Diffuse
        // until it returns false. For a channel at 0.5: 0.5×31 = 15.5 truncates to 15, and 15/31 ≈
        // 0.484, which becomes 123 after scaling by 255 and rounding.
        do {
            for (int k = 0; k < 3; ++k)
                q[k] = std::trunc(diffuser.GetWorkingColor()[k] * 31) / 31;
        } while (diffuser.Diffuse(q[0], q[1], q[2]));
        uint16_t value =
            PackRGB565(int(std::lrint(q[0] * 255)), int(std::lrint(q[1] * 255)), int(std::lrint(q[2] * 255)));
        std::memcpy(out, &value, 2);
    });
    diffuser.Release();
    frame.SetBitDepthFlags(16);
}

// Whether a plain 32-bit frame has a pixel below the alpha that the depth changes treat as opaque.
bool HasTranslucentPixels(const CFrame& frame) {
    for (int y = 0; y < frame.GetHeight(); ++y) {
        const uint8_t* p = frame.GetRow(y);
        for (int x = 0; x < frame.GetWidth(); ++x)
            if (p[4 * x + 3] < 250)
                return true;
    }
    return false;
}

// Only 32-bit frames narrow to 24. Alpha-plane frames lose the fourth byte in the main and
// translucent planes, and plane 3 is reduced to bare alphas. Banded and other compressed frames
// stay at 32, and so do plain frames with translucency.
void ToTwentyFourBits(CFrame& frame) {
    if (frame.GetBitDepth() != 32)
        return;
    const int width = frame.GetWidth();
    const int height = frame.GetHeight();
    if (frame.m_Flags & kFrameAlphaPlane) {
        ConvertPlane(frame.m_Pixels, frame.m_RowTable, width, height, 4, BgraToBgr, false);
        ConvertPlane(frame.GetPlaneData(4), frame.GetPlaneRows(4), width, height, 4, BgraToBgr, false);
        ConvertPlane(frame.GetPlaneData(3), frame.GetPlaneRows(3), width, height, 4, BgraToAlpha, true);
        frame.SetBitDepthFlags(24);
        return;
    }
    if (frame.IsCompressed())
        return;
    // Translucency would be lost: such frames stay 32-bit.
    if (HasTranslucentPixels(frame))
        return;
    ConvertPixels(frame, 4, 3, [](const uint8_t* in, uint8_t* out) { BgraToBgr(in, out); });
    frame.SetBitDepthFlags(24);
}

} // namespace

void ChangeFrameBitDepth(CFrame& frame, int targetDepth, bool dither) {
    // A frame without pixels only has its depth flag changed.
    if (!frame.GetPixels()) {
        frame.SetBitDepthFlags(targetDepth);
        return;
    }
    if (frame.GetBitDepth() == targetDepth)
        return;
    // Plain 8- and 16-bit pixels have no alpha: a 32-bit frame that needs its alpha is first split into the
    // run-length form those depths draw translucency with (alpha bands at 8 bits, an alpha plane at 16).
    if ((targetDepth == 8 || targetDepth == 16) && frame.GetBitDepth() == 32 && !frame.IsCompressed() &&
        HasTranslucentPixels(frame))
        EncodeRunLengthFrame(frame, targetDepth == 8 ? 0 : 1, targetDepth, dither);
    // Targets other than 8, 16 and 24 change nothing. Each step also returns early for depths it
    // cannot reduce, leaving the flag in step with the pixels.
    switch (targetDepth) {
    case 8:
        ToEightBits(frame, dither);
        break;
    case 16:
        ToSixteenBits(frame, dither);
        break;
    case 24:
        ToTwentyFourBits(frame);
        break;
    default:
        break;
    }
}

// The rectangle is not used, and the filter reports success even when the frame keeps its depth.
bool CFilterChangeBitDepth::Apply(CFrame* frame, const CIntRect&) {
    ChangeFrameBitDepth(*frame, m_TargetDepth, m_Dither);
    return true;
}
