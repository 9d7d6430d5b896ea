// JPEG through libjpeg, in process: decoding a file held in memory into a plain picture (whole, or in two parts
// on two threads where restart markers allow), and encoding rows of blue-green-red pixels into a file through a
// destination that writes 4096-byte blocks. libjpeg's errors come back to the caller as a false result with the
// library's message; warnings of a whole decode show a "JPEG Error" message box.
#pragma once

#include "engine/frames/ImagePixels.h"
#include "engine/object/JString.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CFile;

// Called with each band of rows as soon as it is decoded (rows firstRow to firstRow + rowCount - 1, complete);
// false makes the decoding fail.
using JPEGRowsDecoded = bool (*)(void* context, CImagePixels& picture, int firstRow, int rowCount);

// Decodes baseline, progressive, colour and greyscale JPEGs. Every pixel gets alpha 255; grey samples give equal
// blue, green and red. error (may be null) receives libjpeg's message on failure. rowsDecoded (may be null) sees
// the rows while they are fresh in the cache, for work on each pixel that would otherwise take a second pass.
bool DecodeJPEG(const uint8_t* data, size_t size, CImagePixels& picture, CJString* error = nullptr,
                JPEGRowsDecoded rowsDecoded = nullptr, void* context = nullptr);

// As DecodeJPEG, for pictures that come from outside the game's data (the thumbnails of downloaded levels):
// damaged data that libjpeg would decode around with a warning shows no message and fails the decode, with the
// warning in error, so that the caller reports it once.
bool DecodeJPEGQuietly(const uint8_t* data, size_t size, CImagePixels& picture, CJString* error);

// Writes a baseline JPEG of the rows (height rows of pitchBytes bytes, top first; bytesPerPixel 3 for blue,
// green, red or 4 with a fourth byte that is ignored) to the file from its position. quality is 0..100. With
// restartEveryRow a restart marker ends each row of MCUs (a little larger, and CJPEGHalves can then cut it).
bool EncodeJPEG(CFile& file, const uint8_t* pixels, int width, int height, size_t pitchBytes, int bytesPerPixel,
                int quality, CJString* error = nullptr, bool restartEveryRow = false);

// A JPEG cut at one of its restart markers into a top and a bottom part that decode independently (on two
// threads) into the rows of one picture, with exactly the pixels of one decode of the whole file. The top part is
// the file itself, decoded up to the cut (or on to the end, if the caller so decides there). The bottom part is a
// JPEG of its own: the file's header with the height of the part, and the entropy-coded data of its rows of MCUs
// from one restart interval above the cut, which it decodes and does not keep, so that the upsampled colours of
// the rows next to the cut see the same neighbours as in the whole picture.
class CJPEGHalves {
public:
    // Finds the cut nearest topShare (0..1) of the height. False, for a plain decode instead, unless the file is a
    // sequential Huffman-coded JPEG of 8-bit samples with one scan of all components (grey, or three with only the
    // first subsampled), a restart interval of whole rows of MCUs, restart markers in order and at least
    // four intervals. The data must stay in place while the parts are decoded.
    bool Plan(const uint8_t* data, size_t size, double topShare);
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    // The first row of the bottom part.
    int GetCutRow() const { return m_CutRow; }

    // Decode rows 0 to GetCutRow() - 1 (the top part) or the rest (the bottom part) into a picture that already
    // has the image's size; rowsDecoded (may be null) sees each band of those rows, with picture row numbers.
    // Once the top rows are done, pastCut (may be null) may have the top part go on with the rest of the picture
    // instead, as one plain decode. Any libjpeg warning counts as a failure and nothing is shown: the caller then
    // decodes the whole file with DecodeJPEG, which reports it. Both may run at once, on different threads.
    bool DecodeTop(CImagePixels& picture, JPEGRowsDecoded rowsDecoded = nullptr, void* context = nullptr,
                   bool (*pastCut)(void* context) = nullptr) const;
    bool DecodeBottom(CImagePixels& picture, JPEGRowsDecoded rowsDecoded = nullptr, void* context = nullptr) const;

private:
    // The stream of intervals first to last (inclusive) under a header for imageRows rows.
    void BuildPart(int first, int last, int imageRows, std::vector<uint8_t>& part) const;

    const uint8_t* m_Data = nullptr;
    size_t m_Size = 0;
    size_t m_HeaderSize = 0; // the bytes up to the end of the scan header
    size_t m_HeightAt = 0;   // where the frame header holds the height
    int m_Width = 0;
    int m_Height = 0;
    int m_IntervalRows = 0; // picture rows per restart interval
    int m_CutInterval = 0;  // the first interval of the bottom part
    int m_CutRow = 0;
    std::vector<size_t> m_Starts; // where each interval's entropy-coded data starts in the file, and ends
    std::vector<size_t> m_Ends;
};
