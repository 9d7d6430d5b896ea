// Feeds arbitrary bytes to the INI reader and writer as a settings file: reading must not fail, and a key that was
// written must read back as written whatever the file held before.
#include "engine/platform/Profile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // Every write is flushed to disk; a memory file system keeps that from setting the pace of the run.
    static const std::filesystem::path folder =
        std::filesystem::is_directory("/dev/shm") ? std::filesystem::path("/dev/shm")
                                                   : std::filesystem::temp_directory_path();
    static const std::string file =
        (folder / ("profile-fuzz-" + std::to_string(std::random_device{}()) + ".INI")).string();
    FILE *stream = fopen(file.c_str(), "wb");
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
