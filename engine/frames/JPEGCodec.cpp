// The libjpeg modules of the engine (error manager, memory source, file destination) and the JPEG decoder and
// encoder built on them, with the cut of a file at a restart marker into parts that decode on their own. libjpeg
// reports fatal errors by calling error_exit, which here jumps back to the function that started the work (each
// decompressor on its own thread); nothing with a destructor lives in the frames between setjmp and the jump.
#include "engine/frames/JPEGCodec.h"

#include "engine/files/File.h"
#include "engine/object/Diagnostics.h"

#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include <jpeglib.h>

#include <jerror.h>

// The decoder writes the frame's own pixel layout through libjpeg-turbo's extended colour spaces.
#ifndef JCS_EXTENSIONS
#error "libjpeg-turbo (libjpeg62-turbo-dev) is needed for its extended colour spaces"
#endif

namespace {

// libjpeg's memory for one image (coefficient buffers of progressive files included) stays below this.
constexpr long kMaxCodecMemory = 512L * 1024 * 1024;
constexpr size_t kOutputBlockSize = 4096;

struct SJPEGErrorManager {
    jpeg_error_mgr m_Public;
    jmp_buf m_Jump;
    char m_Message[JMSG_LENGTH_MAX];
};

void ExitToCaller(j_common_ptr codec) {
    SJPEGErrorManager* manager = reinterpret_cast<SJPEGErrorManager*>(codec->err);
    codec->err->format_message(codec, manager->m_Message);
    longjmp(manager->m_Jump, 1);
}

void ShowJPEGMessage(j_common_ptr codec) {
    char message[JMSG_LENGTH_MAX];
    codec->err->format_message(codec, message);
    ShowErrorMessage("JPEG Error", message);
}

// The parts of a cut decode run off the calling thread and show nothing; a warning makes the part fail.
void KeepJPEGMessage(j_common_ptr codec) {
    SJPEGErrorManager* manager = reinterpret_cast<SJPEGErrorManager*>(codec->err);
    codec->err->format_message(codec, manager->m_Message);
}

void SetUpErrorManager(SJPEGErrorManager& manager) {
    jpeg_std_error(&manager.m_Public);
    manager.m_Public.error_exit = ExitToCaller;
    manager.m_Public.output_message = ShowJPEGMessage;
    manager.m_Message[0] = 0;
}

// The destination: libjpeg fills a 4096-byte block, which goes to the file whole; the rest at the end.
struct SFileDestination {
    jpeg_destination_mgr m_Public;
    CFile* m_File;
    JOCTET* m_Buffer;
};

void InitDestination(j_compress_ptr codec) {
    SFileDestination* destination = reinterpret_cast<SFileDestination*>(codec->dest);
    destination->m_Buffer = static_cast<JOCTET*>(
        (*codec->mem->alloc_small)(reinterpret_cast<j_common_ptr>(codec), JPOOL_IMAGE, kOutputBlockSize));
    destination->m_Public.next_output_byte = destination->m_Buffer;
    destination->m_Public.free_in_buffer = kOutputBlockSize;
}

boolean EmptyOutputBuffer(j_compress_ptr codec) {
    SFileDestination* destination = reinterpret_cast<SFileDestination*>(codec->dest);
    if (destination->m_File->Write(destination->m_Buffer, kOutputBlockSize) != kOutputBlockSize) {
        ERREXIT(codec, JERR_FILE_WRITE);
    }
    destination->m_Public.next_output_byte = destination->m_Buffer;
    destination->m_Public.free_in_buffer = kOutputBlockSize;
    return TRUE;
}

void TermDestination(j_compress_ptr codec) {
    SFileDestination* destination = reinterpret_cast<SFileDestination*>(codec->dest);
    const size_t used = kOutputBlockSize - destination->m_Public.free_in_buffer;
    if (used > 0 && destination->m_File->Write(destination->m_Buffer, used) != used) {
        ERREXIT(codec, JERR_FILE_WRITE);
    }
}

void SetFileDestination(j_compress_ptr codec, CFile& file) {
    if (codec->dest == nullptr) {
        codec->dest = static_cast<jpeg_destination_mgr*>((*codec->mem->alloc_small)(
            reinterpret_cast<j_common_ptr>(codec), JPOOL_PERMANENT, sizeof(SFileDestination)));
    }
    SFileDestination* destination = reinterpret_cast<SFileDestination*>(codec->dest);
    destination->m_Public.init_destination = InitDestination;
    destination->m_Public.empty_output_buffer = EmptyOutputBuffer;
    destination->m_Public.term_destination = TermDestination;
    destination->m_File = &file;
    destination->m_Buffer = nullptr;
}

// Where the decoded rows go: for the whole image, into a picture sized to it; for a part (CJPEGHalves), skipRows
// rows thrown away, then keepRows rows into the picture from row firstRow, then the rest thrown away. With a stop
// row, the decode ends there unless pastStop (on the context) says to go on.
struct SRowTarget {
    bool m_Whole = true;
    int m_FirstRow = 0;
    int m_SkipRows = 0;
    int m_KeepRows = 0;
    int m_StopRow = -1;
    JPEGRowsDecoded m_RowsDecoded = nullptr;
    bool (*m_PastStop)(void* context) = nullptr;
    void* m_Context = nullptr;
};

constexpr int kBandRows = 16;

// The decode proper; libjpeg writes blue, green, red and alpha 255 straight into the picture's rows (grey samples
// are spread over the three colours by the library). Rows are handed to the caller's function in bands of up to
// 16 while they are still in the processor's cache. False after a libjpeg error or when the caller's function
// refuses a band.
bool RunDecoder(jpeg_decompress_struct& codec, SJPEGErrorManager& errors, const uint8_t* data, size_t size,
                CImagePixels& picture, const SRowTarget& target, bool& tooLarge) {
    if (setjmp(errors.m_Jump)) {
        return false;
    }
    jpeg_create_decompress(&codec);
    codec.mem->max_memory_to_use = kMaxCodecMemory;
    jpeg_mem_src(&codec, data, static_cast<unsigned long>(size));
    jpeg_read_header(&codec, TRUE);
    codec.out_color_space = JCS_EXT_BGRA;
    jpeg_calc_output_dimensions(&codec);
    if (static_cast<uint64_t>(codec.output_width) * codec.output_height > CImagePixels::kMaxPixels) {
        tooLarge = true;
        return false;
    }
    const int height = static_cast<int>(codec.output_height);
    int skip = 0;
    int keep = height;
    int first = 0;
    if (target.m_Whole) {
        jpeg_start_decompress(&codec);
        if (!picture.Allocate(static_cast<int>(codec.output_width), height, false)) {
            tooLarge = true;
            return false;
        }
    } else {
        skip = target.m_SkipRows;
        keep = target.m_KeepRows;
        first = target.m_FirstRow;
        if (static_cast<int>(codec.output_width) != picture.GetWidth() || skip < 0 || keep < 0 || first < 0 ||
            skip + keep > height || first + keep > picture.GetHeight()) {
            return false;
        }
        jpeg_start_decompress(&codec);
    }
    // Rows that are not kept still go through the decoder (the rows kept depend on them) into scratch rows.
    JSAMPARRAY scratch = nullptr;
    if (skip > 0 || skip + keep < height) {
        scratch = (*codec.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&codec), JPOOL_IMAGE,
                                             codec.output_width * 4, kBandRows);
    }
    JSAMPROW rows[kBandRows];
    for (int y = 0; y < height;) {
        int count = height - y < kBandRows ? height - y : kBandRows;
        if (target.m_StopRow > y && target.m_StopRow < y + count) {
            count = target.m_StopRow - y;
        }
        for (int i = 0; i < count; ++i) {
            const int row = y + i;
            rows[i] = row >= skip && row < skip + keep ? picture.GetRow(first + row - skip) : scratch[i];
        }
        for (int done = 0; done < count;) {
            const JDIMENSION got = jpeg_read_scanlines(&codec, rows + done, static_cast<JDIMENSION>(count - done));
            if (got == 0) {
                // No more rows come: finishing reports the missing data through the error manager.
                jpeg_finish_decompress(&codec);
                return false;
            }
            done += static_cast<int>(got);
        }
        const int from = y > skip ? y : skip;
        const int to = y + count < skip + keep ? y + count : skip + keep;
        if (target.m_RowsDecoded != nullptr && from < to &&
            !target.m_RowsDecoded(target.m_Context, picture, first + from - skip, to - from)) {
            return false;
        }
        y += count;
        if (y == target.m_StopRow && (target.m_PastStop == nullptr || !target.m_PastStop(target.m_Context))) {
            return true; // the rest of the file is another part's: it is neither decoded nor checked here
        }
    }
    jpeg_finish_decompress(&codec);
    return true;
}

bool RunEncoder(jpeg_compress_struct& codec, SJPEGErrorManager& errors, CFile& file, const uint8_t* pixels, int width,
                int height, size_t pitchBytes, int bytesPerPixel, int quality, bool restartEveryRow, JSAMPLE* line) {
    if (setjmp(errors.m_Jump)) {
        return false;
    }
    jpeg_create_compress(&codec);
    SetFileDestination(&codec, file);
    codec.image_width = static_cast<JDIMENSION>(width);
    codec.image_height = static_cast<JDIMENSION>(height);
    codec.input_components = 3;
    codec.in_color_space = JCS_RGB;
    jpeg_set_defaults(&codec);
    jpeg_set_quality(&codec, quality, TRUE);
    if (restartEveryRow) {
        codec.restart_in_rows = 1;
    }
    jpeg_start_compress(&codec, TRUE);
    while (codec.next_scanline < codec.image_height) {
        const uint8_t* in = pixels + static_cast<size_t>(codec.next_scanline) * pitchBytes;
        JSAMPLE* out = line;
        for (int x = 0; x < width; ++x, in += bytesPerPixel, out += 3) {
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
        }
        JSAMPROW row = line;
        jpeg_write_scanlines(&codec, &row, 1);
    }
    jpeg_finish_compress(&codec);
    return true;
}

} // namespace

namespace {

// With quiet, libjpeg's warnings (damaged data it decodes around) show nothing and fail the decode instead.
bool DecodeWholeJPEG(const uint8_t* data, size_t size, CImagePixels& picture, CJString* error,
                     JPEGRowsDecoded rowsDecoded, void* context, bool quiet) {
    picture.Clear();
    if (data == nullptr || size == 0) {
        if (error) {
            *error = "Empty JPEG file";
        }
        return false;
    }
    jpeg_decompress_struct codec;
    memset(&codec, 0, sizeof(codec));
    SJPEGErrorManager errors;
    SetUpErrorManager(errors);
    if (quiet) {
        errors.m_Public.output_message = KeepJPEGMessage;
    }
    codec.err = &errors.m_Public;
    bool tooLarge = false;
    SRowTarget target;
    target.m_RowsDecoded = rowsDecoded;
    target.m_Context = context;
    const bool ok = RunDecoder(codec, errors, data, size, picture, target, tooLarge) &&
                    !(quiet && errors.m_Public.num_warnings != 0);
    jpeg_destroy_decompress(&codec);
    if (!ok) {
        picture.Clear();
        if (error) {
            *error = tooLarge ? "The JPEG image is too large" : errors.m_Message;
        }
        return false;
    }
    picture.m_SourceBits = 24;
    return true;
}

} // namespace

bool DecodeJPEG(const uint8_t* data, size_t size, CImagePixels& picture, CJString* error, JPEGRowsDecoded rowsDecoded,
                void* context) {
    return DecodeWholeJPEG(data, size, picture, error, rowsDecoded, context, false);
}

bool DecodeJPEGQuietly(const uint8_t* data, size_t size, CImagePixels& picture, CJString* error) {
    return DecodeWholeJPEG(data, size, picture, error, nullptr, nullptr, true);
}

bool EncodeJPEG(CFile& file, const uint8_t* pixels, int width, int height, size_t pitchBytes, int bytesPerPixel,
                int quality, CJString* error, bool restartEveryRow) {
    if (pixels == nullptr || width <= 0 || height <= 0 || width > JPEG_MAX_DIMENSION || height > JPEG_MAX_DIMENSION ||
        (bytesPerPixel != 3 && bytesPerPixel != 4)) {
        if (error) {
            *error = "No image to write as JPEG";
        }
        return false;
    }
    std::vector<JSAMPLE> line(static_cast<size_t>(width) * 3);
    jpeg_compress_struct codec;
    memset(&codec, 0, sizeof(codec));
    SJPEGErrorManager errors;
    SetUpErrorManager(errors);
    codec.err = &errors.m_Public;
    const bool ok = RunEncoder(codec, errors, file, pixels, width, height, pitchBytes, bytesPerPixel,
                               quality < 0 ? 0 : (quality > 100 ? 100 : quality), restartEveryRow, line.data());
    jpeg_destroy_compress(&codec);
    if (!ok && error) {
        *error = errors.m_Message;
    }
    return ok;
}

namespace {

uint16_t LoadBE16(const uint8_t* at) {
    return static_cast<uint16_t>(at[0] << 8 | at[1]);
}

constexpr uint8_t kMarkerSOF0 = 0xC0;
constexpr uint8_t kMarkerSOF1 = 0xC1;
constexpr uint8_t kMarkerDHT = 0xC4;
constexpr uint8_t kMarkerRST0 = 0xD0;
constexpr uint8_t kMarkerEOI = 0xD9;
constexpr uint8_t kMarkerSOS = 0xDA;
constexpr uint8_t kMarkerDQT = 0xDB;
constexpr uint8_t kMarkerDRI = 0xDD;
constexpr uint8_t kMarkerAPP0 = 0xE0;
constexpr uint8_t kMarkerAPP15 = 0xEF;
constexpr uint8_t kMarkerCOM = 0xFE;
constexpr int kMinIntervals = 4;

} // namespace

bool CJPEGHalves::Plan(const uint8_t* data, size_t size, double topShare) {
    m_Data = nullptr;
    m_Starts.clear();
    m_Ends.clear();
    if (data == nullptr || size < 4 || data[0] != 0xFF || data[1] != 0xD8) {
        return false;
    }
    // The header: every segment up to the scan's must be one that a plain sequential file has.
    bool haveFrame = false;
    int components = 0;
    int maxH = 1;
    int maxV = 1;
    unsigned restartInterval = 0;
    size_t at = 2;
    for (;;) {
        if (at >= size || data[at] != 0xFF) {
            return false;
        }
        while (at < size && data[at] == 0xFF) {
            ++at; // fill bytes
        }
        if (at + 3 > size) {
            return false;
        }
        const uint8_t marker = data[at++];
        const size_t length = LoadBE16(data + at);
        if (length < 2 || length > size - at) {
            return false;
        }
        const uint8_t* body = data + at + 2;
        const size_t n = length - 2;
        if (marker == kMarkerSOF0 || marker == kMarkerSOF1) {
            if (haveFrame || n < 6) {
                return false;
            }
            m_Height = LoadBE16(body + 1);
            m_Width = LoadBE16(body + 3);
            components = body[5];
            if (body[0] != 8 || m_Height == 0 || m_Width == 0 || (components != 1 && components != 3) ||
                n != 6 + 3 * static_cast<size_t>(components)) {
                return false;
            }
            for (int c = 0; c < components; ++c) {
                const int h = body[7 + 3 * c] >> 4;
                const int v = body[7 + 3 * c] & 15;
                if (c == 0 && components == 3 && h >= 1 && h <= 2 && v >= 1 && v <= 2) {
                    maxH = h;
                    maxV = v;
                } else if (h != 1 || v != 1) {
                    return false;
                }
            }
            m_HeightAt = at + 3;
            haveFrame = true;
        } else if (marker == kMarkerDRI) {
            if (n != 2) {
                return false;
            }
            restartInterval = LoadBE16(body);
        } else if (marker == kMarkerSOS) {
            if (!haveFrame || n < 1 || body[0] != components || n != 1 + 2 * static_cast<size_t>(components) + 3) {
                return false;
            }
            const uint8_t* spectral = body + 1 + 2 * components;
            if (spectral[0] != 0 || spectral[1] != 63 || spectral[2] != 0) {
                return false;
            }
            m_HeaderSize = at + length;
            break;
        } else if (marker != kMarkerDHT && marker != kMarkerDQT && marker != kMarkerCOM &&
                   (marker < kMarkerAPP0 || marker > kMarkerAPP15)) {
            return false;
        }
        at += length;
    }
    const unsigned mcusPerRow = (static_cast<unsigned>(m_Width) + 8 * maxH - 1) / (8 * maxH);
    const unsigned mcuRows = (static_cast<unsigned>(m_Height) + 8 * maxV - 1) / (8 * maxV);
    if (restartInterval == 0 || restartInterval % mcusPerRow != 0) {
        return false;
    }
    const unsigned rowsOfMCUs = restartInterval / mcusPerRow;
    const size_t intervals = (mcuRows + rowsOfMCUs - 1) / rowsOfMCUs;
    if (intervals < kMinIntervals) {
        return false;
    }
    // The entropy-coded data: a 0xFF byte is followed by a stuffed 0 inside it, or starts a marker after any
    // number of fill bytes. Restart markers must come in order, and the scan must end with the image.
    m_Starts.reserve(intervals);
    m_Ends.reserve(intervals);
    m_Starts.push_back(m_HeaderSize);
    for (at = m_HeaderSize;;) {
        const void* found = memchr(data + at, 0xFF, size - at);
        if (found == nullptr) {
            return false;
        }
        const size_t ff = static_cast<size_t>(static_cast<const uint8_t*>(found) - data);
        size_t next = ff + 1;
        if (next < size && data[next] == 0) {
            at = next + 1;
            continue;
        }
        while (next < size && data[next] == 0xFF) {
            ++next;
        }
        if (next >= size) {
            return false;
        }
        m_Ends.push_back(ff);
        if (data[next] == kMarkerEOI) {
            break;
        }
        if (data[next] != kMarkerRST0 + (m_Ends.size() - 1) % 8 || m_Ends.size() >= intervals) {
            return false;
        }
        at = next + 1;
        m_Starts.push_back(at);
    }
    if (m_Ends.size() != intervals) {
        return false;
    }
    m_IntervalRows = static_cast<int>(rowsOfMCUs * 8 * maxV);
    long cut = std::lround(topShare * m_Height / m_IntervalRows);
    cut = cut < 1 ? 1 : (cut > static_cast<long>(intervals) - 1 ? static_cast<long>(intervals) - 1 : cut);
    m_CutInterval = static_cast<int>(cut);
    m_CutRow = m_CutInterval * m_IntervalRows;
    m_Data = data;
    m_Size = size;
    return true;
}

void CJPEGHalves::BuildPart(int first, int last, int imageRows, std::vector<uint8_t>& part) const {
    part.clear();
    part.reserve(m_HeaderSize + (m_Ends[last] - m_Starts[first]) + 2 * static_cast<size_t>(last - first) + 2);
    part.insert(part.end(), m_Data, m_Data + m_HeaderSize);
    part[m_HeightAt] = static_cast<uint8_t>(imageRows >> 8);
    part[m_HeightAt + 1] = static_cast<uint8_t>(imageRows);
    // The restart markers are numbered afresh from the part's first interval, as libjpeg expects them.
    for (int i = first; i <= last; ++i) {
        part.insert(part.end(), m_Data + m_Starts[i], m_Data + m_Ends[i]);
        part.push_back(0xFF);
        part.push_back(i < last ? static_cast<uint8_t>(kMarkerRST0 + (i - first) % 8) : kMarkerEOI);
    }
}

namespace {

// A decode into rows of a picture that already has the image's size; a libjpeg warning counts as a failure.
bool DecodeIntoPicture(const uint8_t* data, size_t size, CImagePixels& picture, const SRowTarget& target) {
    jpeg_decompress_struct codec;
    memset(&codec, 0, sizeof(codec));
    SJPEGErrorManager errors;
    SetUpErrorManager(errors);
    errors.m_Public.output_message = KeepJPEGMessage;
    codec.err = &errors.m_Public;
    bool tooLarge = false;
    const bool ok =
        RunDecoder(codec, errors, data, size, picture, target, tooLarge) && errors.m_Public.num_warnings == 0;
    jpeg_destroy_decompress(&codec);
    return ok;
}

} // namespace

bool CJPEGHalves::DecodeTop(CImagePixels& picture, JPEGRowsDecoded rowsDecoded, void* context,
                            bool (*pastCut)(void* context)) const {
    if (m_Data == nullptr || picture.GetWidth() != m_Width || picture.GetHeight() != m_Height) {
        return false;
    }
    // The file itself, read up to the cut: the rows next to it see their true neighbours.
    SRowTarget target;
    target.m_Whole = false;
    target.m_KeepRows = m_Height;
    target.m_StopRow = m_CutRow;
    target.m_RowsDecoded = rowsDecoded;
    target.m_PastStop = pastCut;
    target.m_Context = context;
    return DecodeIntoPicture(m_Data, m_Size, picture, target);
}

bool CJPEGHalves::DecodeBottom(CImagePixels& picture, JPEGRowsDecoded rowsDecoded, void* context) const {
    if (m_Data == nullptr || picture.GetWidth() != m_Width || picture.GetHeight() != m_Height) {
        return false;
    }
    // From the interval before the cut, which is decoded for the upsampling of the rows below it and not kept.
    const int first = m_CutInterval - 1;
    std::vector<uint8_t> part;
    BuildPart(first, static_cast<int>(m_Ends.size()) - 1, m_Height - first * m_IntervalRows, part);
    SRowTarget target;
    target.m_Whole = false;
    target.m_FirstRow = m_CutRow;
    target.m_SkipRows = m_IntervalRows;
    target.m_KeepRows = m_Height - m_CutRow;
    target.m_RowsDecoded = rowsDecoded;
    target.m_Context = context;
    return DecodeIntoPicture(part.data(), part.size(), picture, target);
}
