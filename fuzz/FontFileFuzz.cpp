// Feeds arbitrary bytes to the TrueType face as a font file opened through the engine's file layer (a memory
// file), at two sizes, and renders a few characters into glyph frames: bad fonts must be refused or render
// nothing, never crash. The seeds are small subsets of DejaVu Sans and Sans Mono (the licence of the bundled
// DejaVu fonts covers them).
#include "engine/files/File.h"
#include "engine/frames/Color.h"
#include "engine/frames/Frame.h"
#include "engine/shapes/FontFace.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (float pointSize : {12.0f, 3.5f}) {
        auto* memory = new CMemFileBuf();
        memory->Write(data, size);
        memory->Seek(0);
        const CJString path = MakeMemoryFileName(memory, "Fuzz.ttf");
        CFontFace* face = CFontFace::TryOpen(path.GetText(), pointSize);
        // Unless the face took the memory file over, it is still ours to delete.
        DeleteMemoryFileBuf(path.GetText());
        if (face == nullptr)
            continue;
        uint32_t codes[] = {'A', ' ', 0xE9, 0x4E00, 0, 0};
        if (size >= 4) {
            codes[4] = data[0] | (uint32_t(data[1]) << 8);
            codes[5] = data[2] | (uint32_t(data[3]) << 8);
        }
        for (uint32_t code : codes) {
            CFrame frame;
            face->RenderGlyph(frame, code, CColor(255, 255, 255, 255));
        }
        CFontFace::Close(face);
    }
    return 0;
}
