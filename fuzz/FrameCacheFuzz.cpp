// Feeds arbitrary bytes to the cache readers, as a damaged or hostile cache would: the first byte chooses the
// packed image, the frame record, the ".Frame" file or the ".Sequence" file; the rest is the file.
#include "engine/blit/ColorTables.h"
#include "engine/files/File.h"
#include "engine/frames/Frame.h"
#include "engine/frames/PackedImage.h"
#include "engine/frames/RunLengthFrame.h"
#include "engine/frames/Sequence.h"
#include "fuzz/ScratchFolder.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

// Copies the bytes into a buffer of at least one byte, so malloc is never asked for zero, and
// hands it to the memory file; the caller deletes the returned file.
CFile* OpenMemory(const uint8_t* data, size_t size) {
    uint8_t* copy = static_cast<uint8_t*>(malloc(size ? size : 1));
    if (size) {
        memcpy(copy, data, size);
    }
    CFile* file = new CFile;
    file->AttachBuf(new CMemFileBuf(copy, size, true), FILE_READ);
    return file;
}

// Touches every byte a reader handed out, so that the sanitizer checks the sizes it claimed.
void Walk(const CFrame& frame) {
    volatile uint8_t sum = 0;
    // Uncompressed pixels are read row by row, width times bytes per pixel; compressed frames go
    // through the run-length layout check instead, and its result is folded into the sum so the
    // call is kept.
    if (frame.GetPixels() && !frame.IsCompressed()) {
        for (int y = 0; y < frame.GetHeight(); ++y) {
            const uint8_t* row = frame.GetRow(y);
            for (int i = 0; i < frame.GetWidth() * frame.GetBytesPerPixel(); ++i) {
                sum = static_cast<uint8_t>(sum + row[i]);
            }
        }
    } else if (frame.IsCompressed()) {
        sum = static_cast<uint8_t>(sum + CheckRunLengthLayout(frame, nullptr, nullptr));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The folder is named by process id so that parallel fuzzing processes never share cache
    // files; the setup runs once per process.
    static const CFuzzScratchFile s_Folder("caromble-frame-cache-" + std::to_string(getpid()));
    static const bool s_Ready = [] {
        // The "Art" folder under "Cache" matches the paths written and read below.
        std::filesystem::create_directories(s_Folder.GetPath() + "/Cache/Art");
        SetDataFolder(s_Folder.GetPath().c_str());
        InitColorTables();
        SetGameBitDepth(16);
        return true;
    }();
    (void)s_Ready;
    if (size == 0) {
        return 0;
    }
    // The first byte, taken modulo 4, picks the reader: for example 6 gives 2, the ".Frame" file.
    // The remaining bytes are the input.
    const uint8_t kind = data[0] % 4;
    ++data;
    --size;
    if (kind == 0) {
        CFile* file = OpenMemory(data, size);
        CImagePixels picture;
        // Reading the last byte checks the claimed byte size against the real buffer; an empty
        // picture is skipped so that index -1 is never taken.
        if (ReadPackedImage(*file, picture) && !picture.IsEmpty()) {
            volatile uint8_t last = picture.GetPixels()[picture.GetByteSize() - 1];
            (void)last;
        }
        delete file;
    } else if (kind == 1) {
        CFile* file = OpenMemory(data, size);
        CFrame frame;
        if (frame.ReadRecord(*file)) {
            Walk(frame);
        }
        delete file;
    } else {
        const char* path = kind == 2 ? "/Cache/Art/Fuzz.Frame" : "/Cache/Art/Fuzz.Sequence";
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the reader opens it.
        std::ofstream(s_Folder.GetPath() + path, std::ios::binary).write(reinterpret_cast<const char*>(data), size);
        if (kind == 2) {
            CFrame frame;
            if (frame.ReadCacheFile("Art", "Fuzz")) {
                Walk(frame);
            }
        } else {
            CSequence sequence;
            sequence.ReadCache("Art", "Fuzz");
            for (uint32_t i = 0; i < sequence.GetFrameCount(); ++i) {
                // Frames the sequence returns as null are skipped.
                if (const CFrame* frame = sequence.GetFrame(i)) {
                    Walk(*frame);
                }
            }
        }
    }
    return 0;
}
