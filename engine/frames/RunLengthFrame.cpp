// Row walking and layout checks of run-length planes, and the encoder's process-wide settings.
#include "engine/frames/RunLengthFrame.h"

#include "engine/frames/Frame.h"

#include <cstdio>
#include <vector>

namespace {

bool g_EncodingEnabled = true;
// Threshold read by GetMinimumFillRun; SetMinimumFillRun replaces it for the whole process.
uint32_t g_MinimumFillRun = 8;

// Writes the reason into problem when one is given, adding the row only when row is 0 or more (-1
// marks a fault of the whole plane), and always returns false so callers can return its result
// directly.
bool Fail(CJString* problem, const char* text, int plane, int row) {
    if (problem) {
        // snprintf cuts a longer message at 159 characters instead of writing past the buffer.
        char buffer[160];
        if (row >= 0)
            std::snprintf(buffer, sizeof buffer, "%s (plane %d, row %d)", text, plane, row);
        else
            std::snprintf(buffer, sizeof buffer, "%s (plane %d)", text, plane);
        *problem = buffer;
    }
    return false;
}

} // namespace

// Outside the anonymous namespace, so it has external linkage; GetRunLengthSavedBytes only reads
// it.
int64_t g_RunLengthSavedBytes = 0;

void SetRunLengthEncodingEnabled(bool enabled) {
    g_EncodingEnabled = enabled;
}
bool IsRunLengthEncodingEnabled() {
    return g_EncodingEnabled;
}
void SetMinimumFillRun(uint32_t count) {
    g_MinimumFillRun = count;
}
uint32_t GetMinimumFillRun() {
    return g_MinimumFillRun;
}
int64_t GetRunLengthSavedBytes() {
    return g_RunLengthSavedBytes;
}

// start counts the pixels the runs so far have covered. Example with payloadSize 2 and a row of
// control 0x43 (literal of 3) then 0x05 (fill of 5), x = 4: the literal covers 0..2, so at moves
// past its 6 payload bytes and the index becomes 3; the fill covers 3..7, so the result is kFill
// with the payload after 0x05 and index 3.
CRunLookup LookUpRun(const uint8_t* plane, const int32_t* rows, int row, int x, int payloadSize) {
    CRunLookup result;
    uint32_t length = GetPlaneLength(plane);
    uint32_t at = static_cast<uint32_t>(rows[row]);
    int start = 0;
    while (at < length) {
        uint8_t control = plane[at++];
        int run = GetRunLength(control);
        // Skip runs carry no payload, so neither at nor the payload index moves past them.
        if (IsSkipRun(control)) {
            if (x < start + run) {
                result.m_Kind = CRunLookup::kSkip;
                return result;
            }
        } else if (IsLiteralRun(control)) {
            if (x < start + run) {
                result.m_Kind = CRunLookup::kLiteral;
                result.m_PayloadIndex += x - start;
                result.m_Payload = plane + at + size_t(x - start) * payloadSize;
                return result;
            }
            at += uint32_t(run * payloadSize);
            result.m_PayloadIndex += run;
        } else {
            if (x < start + run) {
                result.m_Kind = CRunLookup::kFill;
                result.m_Payload = plane + at;
                return result;
            }
            at += uint32_t(payloadSize);
            result.m_PayloadIndex += 1;
        }
        start += run;
    }
    // When the row's runs end before reaching x, the result is reset to kOutside, which also drops
    // any payload index counted so far.
    result = CRunLookup();
    return result;
}

// Skip runs only advance x, leaving those output pixels as they were; each row stops once x
// reaches width, so the runs must add up to exactly width.
void DecodeRunLengthPlane(const uint8_t* plane, const int32_t* rows, int width, int height, int payloadSize,
                          uint8_t* out, size_t outPitch) {
    const size_t size = size_t(payloadSize);
    for (int y = 0; y < height; ++y) {
        const uint8_t* in = plane + rows[y];
        uint8_t* to = out + size_t(y) * outPitch;
        for (int x = 0; x < width;) {
            const uint8_t control = *in++;
            const int run = GetRunLength(control);
            if (IsLiteralRun(control)) {
                std::memcpy(to + size_t(x) * size, in, size_t(run) * size);
                in += size_t(run) * size;
            } else if (IsFillRun(control)) {
                for (int i = 0; i < run; ++i)
                    std::memcpy(to + size_t(x + i) * size, in, size);
                in += size;
            }
            // x advances by the run length for all three kinds, skip included.
            x += run;
        }
    }
}

// A 16-bit alpha-plane frame gives 0 for plane 3 and its bytes per pixel for every other plane; a
// 32-bit frame gives bytes per pixel for every plane.
int GetPlanePayloadSize(const CFrame& frame, int plane) {
    int bpp = frame.GetBytesPerPixel();
    if (plane == 3 && (frame.m_Flags & kFrameAlphaPlane) && frame.GetBitDepth() != 32)
        return 0;
    return bpp;
}

namespace {

// Walks every row of one plane. With countPayloads, receives per row the number of payloads (literal pixels
// and fill runs), which an alpha plane must supply bytes for.
bool CheckPlane(const uint8_t* data, const int32_t* rows, uint32_t length, int width, int height, int payloadSize,
                int plane, CJString* problem, std::vector<uint32_t>* payloadCounts) {
    // previousEnd starts just past the four-byte length field, so the first row may begin at
    // offset 4 at the earliest.
    uint32_t previousEnd = 4;
    for (int r = 0; r < height; ++r) {
        // Offset must leave room for at least one control byte before the stored length.
        if (rows[r] < 4 || uint32_t(rows[r]) >= length)
            return Fail(problem, "row offset outside the plane", plane, r);
        // Rows follow one another without overlapping, so that in-place rewrites never overtake their input.
        if (uint32_t(rows[r]) < previousEnd)
            return Fail(problem, "row overlaps the previous row", plane, r);
        uint32_t at = uint32_t(rows[r]);
        int covered = 0;
        uint32_t payloads = 0;
        // The loop can only end with covered equal to width, since a run that overshoots fails.
        while (covered < width) {
            if (at >= length)
                return Fail(problem, "row runs past the end of the plane", plane, r);
            uint8_t control = data[at++];
            int run = GetRunLength(control);
            if (run == 0)
                return Fail(problem, "run of length 0", plane, r);
            covered += run;
            if (covered > width)
                return Fail(problem, "runs cover more than the frame width", plane, r);
            // Skip runs keep bytes at 0 and add no payloads.
            uint64_t bytes = 0;
            if (IsLiteralRun(control)) {
                bytes = uint64_t(run) * uint64_t(payloadSize);
                payloads += uint32_t(run);
            } else if (IsFillRun(control)) {
                bytes = uint64_t(payloadSize);
                payloads += 1;
            }
            // The sum is 64-bit, so a large run times payloadSize cannot wrap before it is
            // compared with length.
            if (at + bytes > length)
                return Fail(problem, "pixel data runs past the end of the plane", plane, r);
            at += uint32_t(bytes);
        }
        // One count per row, in row order, so entry r matches row r when plane 3 is checked.
        if (payloadCounts)
            payloadCounts->push_back(payloads);
        // The next row may start no earlier than where this row's payload ended.
        previousEnd = at;
    }
    return true;
}

} // namespace

bool CheckRunLengthLayout(const CFrame& frame, const size_t* planeSizes, CJString* problem) {
    uint32_t flags = frame.m_Flags;
    // Exactly one of the banded and alpha-plane bits must be set.
    uint32_t kind = flags & kFrameCompressedMask;
    if (kind != kFrameBanded && kind != kFrameAlphaPlane)
        return Fail(problem, "both or neither compressed kinds are set", 0, -1);
    uint32_t depthBits = flags & kFrameDepthMask;
    // x & (x - 1) clears the lowest set bit, so a nonzero result means several depth bits: 0b0110
    // & 0b0101 is 0b0100 and fails, a single bit gives 0 and passes.
    if (depthBits == 0 || (depthBits & (depthBits - 1)) != 0)
        return Fail(problem, "the bit depth is missing or ambiguous", 0, -1);
    int width = frame.m_Width;
    int height = frame.m_Height;
    // Width 0 and height 0 passes, and every plane's row loop then does nothing.
    if (width == 0 && height > 0)
        return Fail(problem, "compressed rows without pixels", 0, -1);
    // An alpha-plane frame keeps its translucent pixels in planes 3 and 4 only; the depth changes rewrite those.
    if (kind == kFrameAlphaPlane && (frame.m_PlaneData[0] || frame.m_PlaneData[1]))
        return Fail(problem, "an alpha-plane frame holds pixels in plane 1 or 2", 1, -1);
    std::vector<uint32_t> translucentCounts;
    // True for an alpha-plane frame below 32 bits, whose plane 3 holds bare alpha bytes rather
    // than runs.
    const bool alphaBytes = GetPlanePayloadSize(frame, 3) == 0;
    // Plane 4 is checked before plane 3, whose bare alpha bytes follow plane 4's runs.
    static const int kOrder[5] = {0, 1, 2, 4, 3};
    for (int plane : kOrder) {
        // Plane 0 is the main pixels and row table; planes 1 to 4 index the arrays at plane - 1.
        const uint8_t* data = plane == 0 ? frame.m_Pixels : frame.m_PlaneData[plane - 1];
        const int32_t* rows = plane == 0 ? frame.m_RowTable : frame.m_PlaneRows[plane - 1];
        if (!data) {
            if (plane == 0 && height > 0)
                return Fail(problem, "the main plane is missing", plane, -1);
            continue;
        }
        if (!rows)
            return Fail(problem, "a plane has no row table", plane, -1);
        // Without planeSizes, available is 4, so this test passes and only the stored length of at
        // least 4 is checked.
        size_t available = planeSizes ? planeSizes[plane] : 4;
        if (available < 4)
            return Fail(problem, "plane shorter than its length field", plane, -1);
        uint32_t length = GetPlaneLength(data);
        if (length < 4 || (planeSizes && length > available))
            return Fail(problem, "stored plane length does not match the plane", plane, -1);
        // Plane 4 was checked first and collected one payload count per row, so translucentCounts
        // holds height entries whenever plane 4 is present.
        if (plane == 3 && alphaBytes) {
            if (!frame.m_PlaneData[3])
                return Fail(problem, "alpha plane without its colour plane", plane, -1);
            uint32_t alphaEnd = 4;
            for (int r = 0; r < height; ++r) {
                // Row r needs translucentCounts[r] bytes from its offset, with no overlap.
                // Example: counts {3, 2} and offsets {4, 7}: row 0 takes bytes 4..6 and alphaEnd
                // becomes 7, so row 1 may start at 7 and needs a length of at least 9.
                if (rows[r] < int32_t(alphaEnd) || uint64_t(uint32_t(rows[r])) + translucentCounts[size_t(r)] > length)
                    return Fail(problem, "alpha bytes outside the plane or overlapping", plane, r);
                alphaEnd = uint32_t(rows[r]) + translucentCounts[size_t(r)];
            }
            continue;
        }
        // Plane 3 of an alpha-plane frame carries plane 4's alphas: when it still holds runs, they must give
        // the same number of values per row, so that reducing it to bare alpha bytes keeps them in step.
        const bool pairedAlphas = (flags & kFrameAlphaPlane) && !alphaBytes && frame.m_PlaneData[2];
        std::vector<uint32_t> counts;
        // Counts are kept for plane 4 whenever plane 3 must match it, and for plane 3 when it
        // holds runs to compare.
        bool collect = (plane == 4 && (alphaBytes || pairedAlphas)) || (plane == 3 && pairedAlphas);
        if (!CheckPlane(data, rows, length, width, height, GetPlanePayloadSize(frame, plane), plane, problem,
                        collect ? &counts : nullptr))
            return false;
        if (plane == 4 && collect)
            translucentCounts = counts;
        // Vector equality: the same number of rows and, for each row, the same count of literal
        // pixels plus fill runs.
        if (plane == 3 && collect && (!frame.m_PlaneData[3] || counts != translucentCounts))
            return Fail(problem, "alpha plane does not match the colour plane", plane, -1);
    }
    return true;
}
