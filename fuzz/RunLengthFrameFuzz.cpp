// Feeds arbitrary bytes to the frame record reader and, when it accepts them, walks the frame the ways the game
// does: pixel reads at every position, blits into plain frames of each depth, the bit-depth reductions that
// rewrite run-length planes in place, and the encoder for plain frames.
#include "engine/blit/BlitNormal.h"
#include "engine/blit/BlitTrans.h"
#include "engine/blit/ColorTables.h"
#include "engine/files/File.h"
#include "engine/frames/FilterChangeBitDepth.h"
#include "engine/frames/FilterRLEColor0.h"
#include "engine/frames/Frame.h"
#include "engine/frames/Palette.h"
#include "engine/frames/RunLengthFrame.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// Reads every position of the frame's box and a one-pixel border around it, capped at 80 by 80 and
// shifted by the frame's offset, so reads just outside each edge are tried too; a width of 3 gives
// x from -1 to 3, five columns.
void Probe(const CFrame& frame) {
    const int width = std::min(frame.GetWidth(), 80), height = std::min(frame.GetHeight(), 80);
    CColor colour;
    for (int y = -1; y <= height; ++y)
        for (int x = -1; x <= width; ++x) {
            int fx = x + frame.GetOffsetX(), fy = y + frame.GetOffsetY();
            frame.GetPixelColor(fx, fy, colour);
            frame.GetPixelValue(fx, fy);
            frame.IsOpaqueAt(fx, fy);
        }
}

// Each depth gets a fresh 48 by 40 target; the second blit moves the frame 20 right and 7 up from
// the first, so part of it falls off the target's edges.
void BlitEverywhere(CFrame& frame) {
    for (int depth : {8, 16, 24, 32}) {
        CFrame destination;
        destination.AllocateAndBuildRows(48, 40, depth);
        for (CBlitType* type : {GetBlitNormal(), GetBlitTrans()}) {
            destination.BlitAt(&frame, -frame.GetOffsetX(), -frame.GetOffsetY(), type);
            destination.BlitAt(&frame, 20 - frame.GetOffsetX(), -7 - frame.GetOffsetY(), type);
        }
    }
}

// Runs once per process; both palettes get a fixed ramp before the 16-bit tables are built from
// the game palette's data.
void Prepare() {
    static bool s_Done = false;
    if (s_Done)
        return;
    s_Done = true;
    InitColorTables();
    for (CPalette* palette : {&GetGamePalette(), &GetScreenPalette()}) {
        palette->SetKind(CPalette::kColors256);
        for (int i = 0; i < 256; ++i)
            palette->SetEntry(i, uint8_t(i), uint8_t(i * 3), uint8_t(255 - i));
    }
    Build16BitPaletteTables(GetGamePalette().GetData());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Prepare();
    // The reader gets its own copy of the bytes; empty input still gets a one-byte block.
    auto* copy = static_cast<uint8_t*>(std::malloc(size ? size : 1));
    if (size)
        std::memcpy(copy, data, size);
    CFile file;
    file.AttachBuf(new CMemFileBuf(copy, size, true), FILE_READ);
    CFrame frame;
    if (!frame.ReadRecord(file))
        return 0;
    Probe(frame);
    BlitEverywhere(frame);
    // The low three bits of the size pick the encoder's options: a size of 6 gives 0, 8 and true.
    if (!frame.IsCompressed() && size_t(frame.GetWidth()) * frame.GetHeight() <= 4096)
        EncodeRunLengthFrame(frame, size & 1, (size & 2) ? 8 : 16, (size & 4) != 0);
    // A layout that fails the check aborts, so the fuzzer reports it as a crash.
    if (frame.IsCompressed() && !CheckRunLengthLayout(frame, nullptr, nullptr))
        std::abort();
    // Each reduction rewrites run-length planes in place, so the layout is checked again and the
    // frame read and blitted after every pass.
    for (int depth : {24, 16, 8}) {
        ChangeFrameBitDepth(frame, depth, false);
        if (frame.IsCompressed() && !CheckRunLengthLayout(frame, nullptr, nullptr))
            std::abort();
        Probe(frame);
        BlitEverywhere(frame);
    }
    return 0;
}
