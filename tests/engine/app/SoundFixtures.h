// Sound fixtures made by outside tools in a temporary folder: tones and noise written by sox, Ogg files by oggenc,
// and the samples sox decodes from a file as the reference our readers are compared with.
#pragma once

#include "tests/TestFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

inline bool RunTool(const std::string& command) {
    const std::string quiet = command + " >/dev/null 2>&1";
    const int status = std::system(quiet.c_str());
    EXPECT_EQ(status, 0) << command;
    return status == 0;
}

inline std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// What `sox file -t raw` gives, in the file's own sample encoding, or as signed 16-bit when asked.
inline std::vector<uint8_t> SoxRaw(const CTestFolder& folder, const std::string& file, bool signed16 = false) {
    const std::string out = folder.Path("reference.raw");
    RunTool("sox '" + file + "' -t raw " + (signed16 ? "-e signed -b 16 " : "") + "'" + out + "'");
    return ReadBytes(out);
}

// A sox-made WAV of `seconds` of a tone: rate, bits and channels as given, plus extra sox output options.
inline std::string MakeTone(const CTestFolder& folder, const std::string& name, int rate, int bits, int channels,
                            double seconds, const std::string& options = "") {
    const std::string path = folder.Path(name);
    std::ostringstream command;
    command << "sox -n -r " << rate << " -b " << bits << " -c " << channels << " " << options << " '" << path
            << "' synth " << seconds << " sine 300-900 sine 440 vol 0.7";
    RunTool(command.str());
    return path;
}

inline std::vector<int16_t> AsSamples(const std::vector<uint8_t>& bytes) {
    std::vector<int16_t> samples(bytes.size() / 2);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    return samples;
}
