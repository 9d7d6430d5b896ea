// Decoding and encoding TGA files: the header check, true-colour rows (plain and run-length) into a 32-bit
// picture, and the run-length row encoders of the writer.
#include "engine/frames/TGACodec.h"

#include <algorithm>
#include <cstring>

namespace {

// TGA header fields are stored low byte first; for example the bytes 0x20 0x03 give 800.
uint16_t LoadLE16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

// The writing counterpart of LoadLE16, low byte first.
void PushLE16(std::vector<uint8_t>& out, uint16_t value) {
    out.push_back(static_cast<uint8_t>(value & 0xFF));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

// One file pixel (blue, green, red and, for 32 bits, alpha) into a picture pixel.
inline void StorePixel(uint8_t* to, const uint8_t* from, int bytesPerPixel) {
    to[0] = from[0];
    to[1] = from[1];
    to[2] = from[2];
    if (bytesPerPixel == 4) {
        to[3] = from[3];
    } else {
        // The OR of the three channels is non-zero for any colour except pure black.
        to[3] = (from[0] | from[1] | from[2]) ? 255 : 0;
    }
}

// A row of picture pixels stored right to left, put left to right.
void MirrorRow(uint8_t* row, int width) {
    // Swaps whole 4-byte pixels from both ends toward the middle; with an odd width the centre
    // pixel stays where it is, and a width of 1 does nothing.
    for (int left = 0, right = width - 1; left < right; ++left, --right)
        std::swap_ranges(row + 4 * left, row + 4 * left + 4, row + 4 * right);
}

} // namespace

// The size is checked against all 18 header bytes before any field is read; bytes 3 to 11 are
// never read.
bool ReadTGAHeader(const uint8_t* data, size_t size, CTGAHeader& header) {
    if (data == nullptr || size < CTGAHeader::kSize) {
        return false;
    }
    header.m_IdLength = data[0];
    header.m_ColorMapType = data[1];
    header.m_ImageType = data[2];
    header.m_Width = LoadLE16(data + 12);
    header.m_Height = LoadLE16(data + 14);
    header.m_BitsPerPixel = data[16];
    header.m_Descriptor = data[17];
    // Type 9 is colour-mapped run-length data: its pixels are palette indexes, not colours.
    return header.m_ColorMapType == 0 && (header.m_ImageType == 2 || header.m_ImageType == 10) &&
           (header.m_BitsPerPixel == 24 || header.m_BitsPerPixel == 32) && header.m_Width != 0 && header.m_Height != 0;
}

ETGAResult DecodeTGA(const uint8_t* data, size_t size, CImagePixels& picture, int* badRow) {
    picture.Clear();
    CTGAHeader header;
    if (!ReadTGAHeader(data, size, header)) {
        return ETGAResult::kNotAccepted;
    }
    const int width = header.m_Width;
    const int height = header.m_Height;
    const int bytesPerPixel = header.m_BitsPerPixel / 8;
    // The pixel data begins after the header and the image ID field, whose length is the header's
    // first byte.
    const size_t start = CTGAHeader::kSize + header.m_IdLength;
    if (start > size) {
        if (badRow) {
            *badRow = 0;
        }
        return ETGAResult::kTruncated;
    }
    const size_t available = size - start;
    // A 64-bit product, so that even 65535 by 65535 cannot overflow.
    const uint64_t pixelCount = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
    // A run-length packet of one header byte and one pixel covers at most 128 pixels: a file shorter than that
    // bound cannot hold the picture, so its size is refused before the picture is reserved.
    const uint64_t leastBytes = header.IsRunLength() ? (pixelCount + 127) / 128 * (1 + bytesPerPixel)
                                                     : pixelCount * static_cast<uint64_t>(bytesPerPixel);
    // The size limit is checked before the length, so a huge header is reported as too large and
    // not as cut short.
    if (pixelCount > CImagePixels::kMaxPixels) {
        return ETGAResult::kTooLarge;
    }
    if (leastBytes > available) {
        if (badRow) {
            *badRow = header.IsTopDown() ? 0 : height - 1;
        }
        return ETGAResult::kTruncated;
    }
    if (!picture.Allocate(width, height)) {
        return ETGAResult::kTooLarge;
    }
    picture.m_SourceBits = header.m_BitsPerPixel;

    const uint8_t* in = data + start;
    const uint8_t* const end = data + size;
    // k counts rows in file order, and row is where that row lands in the top-down picture.
    for (int k = 0; k < height; ++k) {
        const int row = header.IsTopDown() ? k : height - 1 - k;
        uint8_t* out = picture.GetRow(row);
        // Uncompressed rows need no end checks here, because leastBytes has already shown that all
        // the pixel data fits.
        if (!header.IsRunLength()) {
            for (int x = 0; x < width; ++x, in += bytesPerPixel, out += 4) {
                StorePixel(out, in, bytesPerPixel);
            }
            if (header.IsRightToLeft()) {
                MirrorRow(picture.GetRow(row), width);
            }
            continue;
        }
        int x = 0;
        while (x < width) {
            if (in >= end) {
                if (badRow) {
                    *badRow = row;
                }
                picture.Clear();
                return ETGAResult::kTruncated;
            }
            const uint8_t packet = *in++;
            // The low 7 bits are the count minus 1, so a packet covers 1 to 128 pixels; with the
            // high bit set, one pixel is repeated, and without it, count pixels follow. Example:
            // 0x85 repeats the next pixel 6 times, and 0x05 copies the next 6 pixels.
            const int count = (packet & 0x7F) + 1;
            // A packet may not reach into the next row, so a count past the width is reported as a
            // corrupt row.
            if (x + count > width) {
                if (badRow) {
                    *badRow = row;
                }
                picture.Clear();
                return ETGAResult::kCorruptRow;
            }
            const size_t needed = (packet & 0x80) ? bytesPerPixel : static_cast<size_t>(count) * bytesPerPixel;
            // A repeat packet needs one pixel of data and a literal needs count pixels, and this
            // is checked before anything is read.
            if (static_cast<size_t>(end - in) < needed) {
                if (badRow) {
                    *badRow = row;
                }
                picture.Clear();
                return ETGAResult::kTruncated;
            }
            if (packet & 0x80) {
                uint8_t pixel[4];
                StorePixel(pixel, in, bytesPerPixel);
                in += bytesPerPixel;
                for (int i = 0; i < count; ++i, out += 4) {
                    memcpy(out, pixel, 4);
                }
            } else {
                for (int i = 0; i < count; ++i, in += bytesPerPixel, out += 4) {
                    StorePixel(out, in, bytesPerPixel);
                }
            }
            x += count;
        }
        if (header.IsRightToLeft()) {
            MirrorRow(picture.GetRow(row), width);
        }
    }
    return ETGAResult::kOk;
}

// badRow is used only in the corrupt and cut-short messages.
CJString DescribeTGAResult(ETGAResult result, const char* path, int badRow) {
    CJString text;
    switch (result) {
    case ETGAResult::kOk:
        break;
    case ETGAResult::kNotAccepted:
        text.Format("'%s' is not a TGA the game can read (24 or 32 bits, true colour, uncompressed or run-length).",
                    path);
        break;
    case ETGAResult::kCorruptRow:
        text.Format("The TGA you loaded '%s' is corrupt (line %d).", path, badRow);
        break;
    case ETGAResult::kTruncated:
        text.Format("The TGA you loaded '%s' is cut short (line %d).", path, badRow);
        break;
    case ETGAResult::kTooLarge:
        text.Format("The TGA you loaded '%s' is too large.", path);
        break;
    }
    return text;
}

// a is where the next packet starts, and r is how many following pixels may join it, at most 127,
// so that a packet of 128 pixels still fits in 7 bits; m counts the pixels after a that equal it.
void EncodeTGARow(std::vector<uint8_t>& out, const uint8_t* row, int count, int bytesPerPixel) {
    const size_t bpp = static_cast<size_t>(bytesPerPixel);
    auto same = [&](int i, int j) { return memcmp(row + i * bpp, row + j * bpp, bpp) == 0; };
    // 8-bit rows start a run only from three equal pixels; deeper rows from two.
    const int leastRepeats = bytesPerPixel == 1 ? 2 : 1;
    int a = 0;
    while (a < count) {
        const int r = std::min(count - a - 1, 127);
        int m = 0;
        while (m < r && same(a, a + 1 + m)) {
            ++m;
        }
        // Example, 24 bits, row A A B C C C: the output is 0x81 A, then 0x00 B (the literal stops
        // because the next two pixels are equal), then 0x82 C.
        if (m >= leastRepeats) {
            out.push_back(static_cast<uint8_t>(0x80 | m));
            out.insert(out.end(), row + a * bpp, row + (a + 1) * bpp);
            a += m + 1;
            continue;
        }
        int k = 1;
        // An 8-bit literal takes r pixels, at least one, without looking for runs inside them.
        if (bytesPerPixel == 1) {
            k = std::max(r, 1);
        } else {
            // The literal ends just before two equal pixels, so that they can start a run.
            while (k < r && !same(a + k, a + k + 1)) {
                ++k;
            }
        }
        // The literal header is the pixel count minus 1, with the high bit clear.
        out.push_back(static_cast<uint8_t>(k - 1));
        out.insert(out.end(), row + a * bpp, row + (a + k) * bpp);
        a += k;
    }
}

bool EncodeTGA(std::vector<uint8_t>& out, const uint8_t* pixels, int width, int height, size_t pitchBytes, int bits,
               const uint8_t* palette) {
    // Width and height are limited to 0xFFFF because the header stores them in 16 bits.
    if (pixels == nullptr || width <= 0 || height <= 0 || width > 0xFFFF || height > 0xFFFF ||
        (bits != 8 && bits != 24 && bits != 32)) {
        return false;
    }
    const bool mapped = bits == 8;
    out.push_back(0);                // no image ID
    out.push_back(mapped ? 1 : 0);   // colour-map type
    out.push_back(mapped ? 9 : 10);  // run-length, colour-mapped or true colour
    PushLE16(out, 0);                // first colour-map entry
    PushLE16(out, mapped ? 256 : 0); // colour-map length
    out.push_back(mapped ? 24 : 0);  // colour-map entry size
    PushLE16(out, 0);                // x origin
    PushLE16(out, 0);                // y origin
    PushLE16(out, static_cast<uint16_t>(width));
    PushLE16(out, static_cast<uint16_t>(height));
    out.push_back(static_cast<uint8_t>(bits));
    out.push_back(bits == 32 ? 8 : 0); // alpha bits; rows bottom up
    if (mapped) {
        // With no palette, entry i is the grey (i, i, i); either way the colour map takes 768
        // bytes.
        for (int i = 0; i < 256; ++i) {
            if (palette) {
                out.insert(out.end(), palette + i * 3, palette + i * 3 + 3);
            } else {
                out.insert(out.end(), 3, static_cast<uint8_t>(i));
            }
        }
    }
    // Written last picture row first, to match the clear top-down bit of the descriptor; each row
    // is encoded on its own, so no packet crosses from one row into the next.
    for (int y = height - 1; y >= 0; --y) {
        EncodeTGARow(out, pixels + static_cast<size_t>(y) * pitchBytes, width, bits / 8);
    }
    return true;
}
