// Feeds arbitrary bytes to the INI reader and writer as a settings file: reading must not fail, and a key that was
// written must read back as written whatever the file held before.
#include "engine/platform/Profile.h"
#include "fuzz/ScratchFolder.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const CFuzzScratchFile scratch("profile-fuzz-" + std::to_string(std::random_device{}()) + ".INI");
    const std::string& file = scratch.GetPath();
    FILE* stream = fopen(file.c_str(), "wb");
    if (!stream)
        return 0;
    fwrite(data, 1, size, stream);
    fclose(stream);

    PlatformReadProfileString(file.c_str(), "Options", "Screen Width", "800");
    PlatformReadProfileInt(file.c_str(), "options", "full screen", 1);
    if (PlatformWriteProfileString(file.c_str(), "Options", "Screen Width", "1024") &&
        PlatformReadProfileString(file.c_str(), "OPTIONS", "SCREEN WIDTH", "") != "1024")
        abort();
    return 0;
}
