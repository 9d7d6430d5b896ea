// Helpers for the image tests: a test picture with runs, gradients and pure black, and running ImageMagick's
// convert and libjpeg's cjpeg and djpeg on raw pixel files in a test folder.
#pragma once

#include "engine/frames/ImagePixels.h"
#include "tests/TestFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace image_test {

// width x height pixels, 4 bytes each in red, green, blue, alpha order (ImageMagick's "rgba:" layout): runs of
// one colour, a gradient, pure black pixels and, when withAlpha, varied alpha.
inline std::vector<uint8_t> MakeRGBA(int width, int height, bool withAlpha) {
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
            if (x < width / 3) { // a run per row
                p[0] = static_cast<uint8_t>(40 + y * 7);
                p[1] = 200;
                p[2] = 10;
            } else if ((x + y) % 5 == 0) {
                p[0] = p[1] = p[2] = 0;
            } else {
                p[0] = static_cast<uint8_t>(x * 13 + y);
                p[1] = static_cast<uint8_t>(y * 29);
                p[2] = static_cast<uint8_t>(255 - x * 5);
            }
            p[3] = withAlpha ? static_cast<uint8_t>((x * 37 + y * 11) % 256) : 255;
        }
    }
    return rgba;
}

inline void RunTool(const std::string& command) {
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

inline std::string ShellQuote(const std::string& text) {
    return "'" + text + "'";
}

// Reads a binary PPM (P6) or PGM (P5) of 8-bit samples into RGB triples.
inline bool ReadPNM(const std::string& bytes, int& width, int& height, std::vector<uint8_t>& rgb) {
    size_t at = 0;
    auto token = [&]() {
        while (at < bytes.size() && (isspace(static_cast<unsigned char>(bytes[at])) || bytes[at] == '#')) {
            if (bytes[at] == '#') {
                while (at < bytes.size() && bytes[at] != '\n') {
                    ++at;
                }
            } else {
                ++at;
            }
        }
        size_t start = at;
        while (at < bytes.size() && !isspace(static_cast<unsigned char>(bytes[at]))) {
            ++at;
        }
        return bytes.substr(start, at - start);
    };
    const std::string magic = token();
    if (magic != "P6" && magic != "P5") {
        return false;
    }
    width = std::stoi(token());
    height = std::stoi(token());
    if (std::stoi(token()) != 255) {
        return false;
    }
    ++at;
    const int channels = magic == "P6" ? 3 : 1;
    const size_t n = static_cast<size_t>(width) * height;
    if (bytes.size() - at < n * channels) {
        return false;
    }
    rgb.resize(n * 3);
    for (size_t i = 0; i < n; ++i) {
        for (int c = 0; c < 3; ++c) {
            rgb[i * 3 + c] = static_cast<uint8_t>(bytes[at + i * channels + (channels == 3 ? c : 0)]);
        }
    }
    return true;
}

} // namespace image_test
