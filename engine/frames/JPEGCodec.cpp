// The libjpeg modules of the engine (error manager, memory source, file destination) and the JPEG decoder and
// encoder built on them. libjpeg reports fatal errors by calling error_exit, which here jumps back to the
// function that started the work; nothing with a destructor lives in the frames between setjmp and the jump.
#include "engine/frames/JPEGCodec.h"

#include "engine/files/File.h"
#include "engine/object/Diagnostics.h"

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

// The decode proper; the picture is sized after the header is read and libjpeg writes blue, green, red and
// alpha 255 straight into its rows (grey samples are spread over the three colours by the library). Rows are
// handed to the caller's function in bands of up to 16 while they are still in the processor's cache. False
// after a libjpeg error or when the caller's function refuses a band.
bool RunDecoder(jpeg_decompress_struct& codec, SJPEGErrorManager& errors, const uint8_t* data, size_t size,
                CImagePixels& picture, JPEGRowsDecoded rowsDecoded, void* context, bool& tooLarge) {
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
    jpeg_start_decompress(&codec);
    if (!picture.Allocate(static_cast<int>(codec.output_width), static_cast<int>(codec.output_height), false)) {
        tooLarge = true;
        return false;
    }
    const int height = static_cast<int>(codec.output_height);
    constexpr int kBandRows = 16;
    JSAMPROW rows[kBandRows];
    for (int y = 0; y < height;) {
        const int count = height - y < kBandRows ? height - y : kBandRows;
        for (int i = 0; i < count; ++i) {
            rows[i] = picture.GetRow(y + i);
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
        if (rowsDecoded != nullptr && !rowsDecoded(context, picture, y, count)) {
            return false;
        }
        y += count;
    }
    jpeg_finish_decompress(&codec);
    return true;
}

bool RunEncoder(jpeg_compress_struct& codec, SJPEGErrorManager& errors, CFile& file, const uint8_t* pixels, int width,
                int height, size_t pitchBytes, int bytesPerPixel, int quality, JSAMPLE* line) {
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

bool DecodeJPEG(const uint8_t* data, size_t size, CImagePixels& picture, CJString* error, JPEGRowsDecoded rowsDecoded,
                void* context) {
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
    codec.err = &errors.m_Public;
    bool tooLarge = false;
    const bool ok = RunDecoder(codec, errors, data, size, picture, rowsDecoded, context, tooLarge);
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

bool EncodeJPEG(CFile& file, const uint8_t* pixels, int width, int height, size_t pitchBytes, int bytesPerPixel,
                int quality, CJString* error) {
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
                               quality < 0 ? 0 : (quality > 100 ? 100 : quality), line.data());
    jpeg_destroy_compress(&codec);
    if (!ok && error) {
        *error = errors.m_Message;
    }
    return ok;
}
