// Feeds arbitrary bytes to the sound readers as a memory file named ".wav" and as one named ".ogg": the header is
// read, the PCM is read in pieces (split and mixed reads included), and the reader seeks back and reads again.
// RIFF/WAVE data goes to the wave reader (PCM, IMA and Microsoft ADPCM), everything else named ".ogg" through
// vorbisfile's callbacks.
#include "engine/app/SoundReader.h"
#include "engine/files/File.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Enough to reach the end of small files without decoding a huge claimed length.
constexpr int32_t kReadLimit = 1 << 20;

void Exercise(const uint8_t* data, size_t size, const char* name) {
    uint8_t* block = static_cast<uint8_t*>(std::malloc(size > 0 ? size : 1));
    if (block == nullptr)
        return;
    if (size > 0)
        std::memcpy(block, data, size);
    CMemFileBuf* file = new CMemFileBuf(block, size, true);
    const CJString path = MakeMemoryFileName(file, name);
    std::unique_ptr<CSoundReader> reader(OpenSoundReader(path.GetText(), 0));
    if (!reader) {
        // A file the readers refused was never adopted; it is still ours to delete.
        if (FindMemoryFileBuf(path.GetText()) != nullptr)
            DeleteMemoryFileBuf(path.GetText());
        return;
    }
    CWaveFormat format;
    reader->GetFormat(format);
    std::vector<uint8_t> buffer(65536);
    int32_t total = 0;
    while (total < kReadLimit) {
        const int32_t read = reader->Read(buffer.data(), 4096 + (total % 3) * 2);
        if (read <= 0)
            break;
        total += read;
    }
    reader->Seek(reader->GetDecodedSize() / 2);
    reader->Tell();
    std::vector<int16_t> first(1000, 100), second(500, -100);
    reader->ReadSplit(first.data(), 2000, second.data(), 1000);
    reader->Seek(0);
    reader->ReadMix(first.data(), 2000, second.data(), 1000, 0.5f);
    reader->Read(buffer.data(), static_cast<int32_t>(buffer.size()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Exercise(data, size, "sound.wav");
    Exercise(data, size, "sound.ogg");
    return 0;
}
