// The TGA and JPEG formats on frames and files, the source-format registry and the read of a source image into a
// frame. Decoding goes through the plain codecs (TGACodec, JPEGCodec) and then into the frame's depth.
#include "engine/frames/FrameImageIO.h"

#include "engine/blit/BlitNormal.h"
#include "engine/blit/ColorTables.h"
#include "engine/files/File.h"
#include "engine/frames/Frame.h"
#include "engine/frames/FrameCache.h"
#include "engine/frames/FrameFilter.h"
#include "engine/frames/JPEGCodec.h"
#include "engine/frames/Palette.h"
#include "engine/frames/TGACodec.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/Diagnostics.h"
#include "engine/object/DynamicArray.h"

#include <cstring>
#include <memory>
#include <vector>

IMPLEMENT_CLASS_INFO(CFrameImageIO, CObject::SGetClassInfo(), 1.0f, true, nullptr);
IMPLEMENT_CLASS_INFO(CTGAFileIO, CFrameImageIO::SGetClassInfo(), 1.0f, false, nullptr);
IMPLEMENT_CLASS_INFO(CJPEGFileIO, CFrameImageIO::SGetClassInfo(), 1.0f, false, nullptr);

namespace {

// The registry lives in a function-local static, so it is built on first use and exists before any
// startup call in any file registers into it.
std::vector<CFrameImageIO*>& GetPrototypes() {
    static std::vector<CFrameImageIO*> prototypes;
    return prototypes;
}

// Only the TGA prototype is registered here, so by default CJPEGFileIO is never found as a source
// format.
void RegisterBuiltInFormats(CStartupCall*) {
    RegisterImageIO(new CTGAFileIO);
}

CStartupCall s_RegisterFormats(RegisterBuiltInFormats);

// Deletes the prototypes at exit.
CShutdownCall s_FreeFormats([] {
    for (CFrameImageIO* prototype : GetPrototypes()) {
        delete prototype;
    }
    // Clearing after the deletes leaves an empty registry instead of pointers to deleted
    // prototypes for any lookup made after shutdown.
    GetPrototypes().clear();
});

// Source files are read whole into one buffer that keeps the size of the largest file read so far.
std::vector<uint8_t>& GetSourceBuffer() {
    static std::vector<uint8_t> buffer;
    return buffer;
}

// Reads from the file's current position to its end. A position past the end gives a negative
// length and fails. The SIZE_MAX / 2 cap keeps the cast and the resize in range. The buffer only
// grows, so the data length is the returned size, not buffer.size(). For example, a 10 KB file
// read after a 40 KB one leaves a 40 KB buffer and a size of 10 KB.
bool ReadWholeFile(CFile& file, std::vector<uint8_t>& buffer, size_t& size) {
    const int64_t length = file.GetSize() - file.Tell();
    if (length < 0 || static_cast<uint64_t>(length) > SIZE_MAX / 2) {
        return false;
    }
    size = static_cast<size_t>(length);
    if (buffer.size() < size) {
        buffer.resize(size);
    }
    // A short read fails. The buffer may then hold part of the file.
    return file.Read(buffer.data(), size) == size;
}

// A copy of an uncompressed frame at another depth or without compression, drawn with "Normal".
std::unique_ptr<CFrame> RedrawFrame(CFrame& frame, int bitDepth) {
    std::unique_ptr<CFrame> copy(new CFrame);
    // Drawing at minus the frame's offset puts the frame's first pixel at the copy's origin. The
    // copy's pixels can be null if allocation failed, so callers check them.
    copy->AllocateAndBuildRows(frame.GetWidth(), frame.GetHeight(), bitDepth);
    copy->BlitAt(&frame, -frame.GetOffsetX(), -frame.GetOffsetY(), GetBlitNormal());
    return copy;
}

} // namespace

// ---------------------------------------------------------------------------------------------------------------
// Registry

void RegisterImageIO(CFrameImageIO* prototype) {
    // The registry takes ownership: the shutdown call deletes every prototype. Duplicate
    // extensions are allowed, but lookups stop at the first one.
    GetPrototypes().push_back(prototype);
}

int GetImageIOCount() {
    return static_cast<int>(GetPrototypes().size());
}

// An index out of range gives an empty string rather than null, so the result can always be
// formatted into a path.
const char* GetImageIOExtension(int index) {
    if (index < 0 || index >= GetImageIOCount()) {
        return "";
    }
    return GetPrototypes()[static_cast<size_t>(index)]->GetExtension();
}

// A null extension is compared as an empty string. The result is a new object made from the
// matching prototype's class info, not the prototype itself, and the caller owns it.
CFrameImageIO* CreateImageIOForExtension(const char* extension) {
    for (CFrameImageIO* prototype : GetPrototypes()) {
        if (CJString(prototype->GetExtension()).CompareNoCase(extension ? extension : "") == 0) {
            return static_cast<CFrameImageIO*>(prototype->GetClassInfo()->CreateObject());
        }
    }
    return nullptr;
}

// The extension carries its own dot. For example, folder "art", name "hero" and ".TGA" give
// "art/hero.TGA".
CFrameImageIO* CreateImageIO(const char* folder, const char* name, const char* extension) {
    CFrameImageIO* io = CreateImageIOForExtension(extension);
    if (io) {
        if (folder) {
            io->m_Path.Format("%s/%s%s", folder, name, extension);
        } else {
            io->m_Path.Format("%s%s", name, extension);
        }
    }
    return io;
}

// Formats are tried in registration order and the first existing file wins. With a single
// registered format, the inner clash check never finds another index.
CFrameImageIO* FindSourceImage(const char* folder, const char* name, uint32_t fileFlags) {
    auto candidate = [&](int i) {
        CJString path;
        if (folder) {
            path.Format("%s/%s%s", folder, name, GetImageIOExtension(i));
        } else {
            path.Format("%s%s", name, GetImageIOExtension(i));
        }
        return path;
    };
    for (int i = 0; i < GetImageIOCount(); ++i) {
        const CJString path = candidate(i);
        if (!FileExists(path.GetText(), fileFlags)) {
            continue;
        }
        // Every other format is checked for a file of the same name. On the first clash the error
        // is reported, and the first format is still returned.
        for (int j = 0; j < GetImageIOCount(); ++j) {
            if (j != i && FileExists(candidate(j).GetText(), fileFlags)) {
                CJString text;
                text.Format("\"%s\" has more than one image file of the same name saved in the same directior.  "
                            "The game cannont tell which one you want.  Please delete or more one of them.",
                            path.GetText());
                FatalDataError("Fatal Error loading a frame", text.GetText());
                break;
            }
        }
        // This cannot be null, because the extension comes from a registered prototype and matches
        // itself.
        CFrameImageIO* io = CreateImageIOForExtension(GetImageIOExtension(i));
        io->m_Path = path;
        return io;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------------------------
// Pictures and frames

void StorePictureInFrame(const CImagePixels& picture, CFrame& frame, int bitDepth) {
    const int width = picture.GetWidth();
    const int height = picture.GetHeight();
    if (frame.GetPixels() == nullptr || frame.IsCompressed() || frame.GetWidth() != width ||
        frame.GetHeight() != height || GetBitDepthFlag(frame.GetBitDepth()) == 0) {
        frame.FreeStorage();
        frame.AllocateAndBuildRows(width, height, bitDepth);
    } else {
        frame.UpdateSizeInfo(frame.GetPitch(), false);
    }
    const int depth = frame.GetBitDepth();
    CPalette& screenPalette = GetScreenPalette();
    // The loop stops at once if allocation left the frame without pixels. Picture pixels are 4
    // bytes each, and their first three bytes are passed in reverse order to the 565 packer and
    // the palette search.
    for (int y = 0; y < height && frame.GetPixels(); ++y) {
        const uint8_t* in = picture.GetRow(y);
        uint8_t* out = frame.GetRow(y);
        switch (depth) {
        case 32:
            memcpy(out, in, static_cast<size_t>(width) * 4);
            break;
        case 24:
            // 24-bit rows keep the first three bytes of each picture pixel and drop the fourth.
            for (int x = 0; x < width; ++x, in += 4, out += 3) {
                out[0] = in[0];
                out[1] = in[1];
                out[2] = in[2];
            }
            break;
        case 16:
            for (int x = 0; x < width; ++x, in += 4, out += 2) {
                // The 5-6-5 value is stored low byte first. Write below reads it back the same
                // way.
                const uint16_t value = PackRGB565(in[2], in[1], in[0]);
                out[0] = static_cast<uint8_t>(value & 0xFF);
                out[1] = static_cast<uint8_t>(value >> 8);
            }
            break;
        case 8:
            for (int x = 0; x < width; ++x, in += 4) {
                // A pixel whose three colour bytes are zero keeps index 0. The search for any
                // other colour starts at entry 1, so only black gets index 0.
                out[x] = (in[0] | in[1] | in[2]) ? screenPalette.FindNearest(in[2], in[1], in[0], 1, 256) : 0;
            }
            break;
        // At any other depth the rows are left untouched.
        default:
            break;
        }
    }
}

bool CopyFrameToPicture(CFrame& frame, CImagePixels& picture) {
    const int width = frame.GetWidth();
    const int height = frame.GetHeight();
    // The picture is cleared first, so every failure leaves it empty.
    picture.Clear();
    if (width == 0 || height == 0 || frame.GetPixels() == nullptr) {
        return false;
    }
    if (!picture.Allocate(width, height)) {
        return false;
    }
    const int depth = frame.GetBitDepth();
    // Uncompressed 24- and 32-bit frames are copied row by row without a redraw. A 24-bit pixel is
    // widened with alpha 255.
    if (!frame.IsCompressed() && (depth == 24 || depth == 32)) {
        for (int y = 0; y < height; ++y) {
            const uint8_t* in = frame.GetRow(y);
            uint8_t* out = picture.GetRow(y);
            if (depth == 32) {
                memcpy(out, in, static_cast<size_t>(width) * 4);
                continue;
            }
            for (int x = 0; x < width; ++x, in += 3, out += 4) {
                out[0] = in[0];
                out[1] = in[1];
                out[2] = in[2];
                out[3] = 255;
            }
        }
        return true;
    }
    // Other depths and compressed frames are redrawn at 32 bits. The copy has the frame's size, so
    // each row is width × 4 bytes.
    std::unique_ptr<CFrame> copy = RedrawFrame(frame, 32);
    if (copy->GetPixels() == nullptr) {
        picture.Clear();
        return false;
    }
    for (int y = 0; y < height; ++y) {
        memcpy(picture.GetRow(y), copy->GetRow(y), static_cast<size_t>(width) * 4);
    }
    return true;
}

// ---------------------------------------------------------------------------------------------------------------
// Reading a source into a frame

bool CFrameImageIO::ReadInto(CFrame* frame, CFrameFilter* chain, uint32_t fileFlags) {
    // The shared buffer holds this file's data only until the next source read.
    std::vector<uint8_t>& buffer = GetSourceBuffer();
    size_t size = 0;
    {
        // The block ends the CFile before the rewrite below opens the same path for writing.
        CFile file;
        if (!file.Open(m_Path.GetText(), fileFlags | FILE_READ) || !ReadWholeFile(file, buffer, size)) {
            return false;
        }
    }
    frame->RemovePaletteHolder();
    // This is set before NeedsRewrite runs, because that method opens the path with these flags.
    m_FileFlags = fileFlags;
    // For TGA this is the header's bits per pixel and becomes the frame depth. For example, a
    // 24-bit TGA gives a 24-bit frame. A 0 skips the rewrite, but the decode below still runs and
    // reports the file.
    const int depth = GetSourceBitDepth(buffer.data(), size);
    // Uncompressed sources are replaced by their run-length form once, where the file can be written; a source
    // that cannot be (a read-only folder, an archive) is simply read as it is.
    if (depth != 0 && NeedsRewrite(m_Path.GetText()) && IsPathWritable(m_Path.GetText(), fileFlags)) {
        CFrame rewritten;
        // The rewrite decodes into a temporary frame. A failed decode or write is ignored, and the
        // real frame is still decoded from the same buffer, without re-reading the disk.
        if (Decode(&rewritten, buffer.data(), size, m_Path.GetText(), depth) != 0) {
            Write(&rewritten, m_Path.GetText(), fileFlags);
        }
    }
    if (Decode(frame, buffer.data(), size, m_Path.GetText(), depth) == 0) {
        return false;
    }
    // Success is judged after the filters run, on whether the frame still has pixels.
    CFrameFilter::ApplyChain(chain ? chain : GetDefaultFrameFilters(), frame);
    return frame->GetPixels() != nullptr;
}

// ---------------------------------------------------------------------------------------------------------------
// TGA

bool CTGAFileIO::NeedsRewrite(const char* path) {
    CFile file;
    uint8_t header[20] = {};
    if (!file.Open(path, m_FileFlags | FILE_READ) || file.Read(header, sizeof header) < CTGAHeader::kSize) {
        return true;
    }
    CTGAHeader parsed;
    return !ReadTGAHeader(header, sizeof header, parsed) || parsed.m_ImageType != 10;
}

// For example, a 32-bit TGA gives 32. A rejected header gives 0, which ReadInto uses to skip the
// rewrite.
int CTGAFileIO::GetSourceBitDepth(const uint8_t* data, size_t size) {
    CTGAHeader header;
    return ReadTGAHeader(data, size, header) ? header.m_BitsPerPixel : 0;
}

int CTGAFileIO::Decode(CFrame* frame, const uint8_t* data, size_t size, const char* path, int bitDepth) {
    CImagePixels picture;
    int row = 0;
    // The row receives the failing row number for the message. Corrupt-row errors get the harsher
    // title.
    const ETGAResult result = DecodeTGA(data, size, picture, &row);
    if (result != ETGAResult::kOk) {
        const CJString text = DescribeTGAResult(result, path, row);
        FatalDataError(result == ETGAResult::kCorruptRow ? "FATAL ERROR" : "Error loading a frame", text.GetText());
        return 0;
    }
    StorePictureInFrame(picture, *frame, bitDepth);
    // The picture's width counts as success. It is 0 when storing left no pixels.
    return frame->GetPixels() ? picture.GetWidth() : 0;
}

bool CTGAFileIO::Write(CFrame* frame, const char* path, uint32_t fileFlags) {
    if (frame == nullptr || frame->GetPixels() == nullptr || frame->GetWidth() == 0 || frame->GetHeight() == 0) {
        return false;
    }
    std::unique_ptr<CFrame> copy;
    CFrame* source = frame;
    if (source->IsCompressed()) {
        // Compressed frames are redrawn uncompressed. 16-bit frames become 24-bit, because only
        // 8-, 24- and 32-bit frames are encoded.
        copy = RedrawFrame(*source, source->GetBitDepth() == 16 ? 24 : source->GetBitDepth());
        source = copy.get();
    } else if (source->GetBitDepth() == 16) {
        copy.reset(new CFrame);
        copy->AllocateAndBuildRows(source->GetWidth(), source->GetHeight(), 24);
        for (int y = 0; y < source->GetHeight(); ++y) {
            const uint8_t* in = source->GetRow(y);
            uint8_t* out = copy->GetRow(y);
            for (int x = 0; x < source->GetWidth(); ++x, in += 2, out += 3) {
                // This reads the 5-6-5 value low byte first, as StorePictureInFrame stores it.
                Expand565(static_cast<uint16_t>(in[0] | (in[1] << 8)), out);
            }
        }
        source = copy.get();
    }
    const int depth = source->GetBitDepth();
    if (source->GetPixels() == nullptr || (depth != 8 && depth != 24 && depth != 32)) {
        return false;
    }
    const CPalette* palette = depth == 8 ? source->GetPalette() : nullptr;
    // Colours are passed only for 8-bit frames with a 256-colour palette. Otherwise they are null.
    const uint8_t* colours = palette && palette->GetKind() == CPalette::kColors256 ? palette->GetData() : nullptr;
    std::vector<uint8_t> bytes;
    if (!EncodeTGA(bytes, source->GetPixels(), source->GetWidth(), source->GetHeight(),
                   static_cast<size_t>(source->GetPitch()) * source->GetBytesPerPixel(), depth, colours)) {
        return false;
    }
    CFile file;
    if (!file.Open(path, fileFlags | FILE_CREATE | FILE_WRITE)) {
        return false;
    }
    const bool written = file.Write(bytes.data(), bytes.size()) == bytes.size();
    if (!written) {
        // The whole-file write keeps the old file when it is abandoned.
        file.GetBuf()->MarkWriteFailed();
    }
    // A failed Close makes the result false even when the write succeeded.
    return file.Close() && written;
}

// ---------------------------------------------------------------------------------------------------------------
// JPEG

int CJPEGFileIO::Decode(CFrame* frame, const uint8_t* data, size_t size, const char*, int) {
    CImagePixels picture;
    // Freeing first means StorePictureInFrame never takes the reuse path, so the frame is always
    // 24-bit. The path and depth arguments are unused.
    frame->FreeStorage();
    if (!DecodeJPEG(data, size, picture)) {
        return 0;
    }
    StorePictureInFrame(picture, *frame, 24);
    return frame->GetPixels() ? picture.GetWidth() : 0;
}

bool CJPEGFileIO::Write(CFrame* frame, const char* path, uint32_t fileFlags) {
    return WriteJPEGFile(frame, path, 90, fileFlags);
}

// It reads from the file's current position into its own local buffer, not the shared source
// buffer. The frame is freed first, so any failure leaves it without pixels.
bool ReadJPEGIntoFrame(CFrame* frame, CFile& file) {
    std::vector<uint8_t> data;
    size_t size = 0;
    frame->FreeStorage();
    if (!ReadWholeFile(file, data, size)) {
        return false;
    }
    CImagePixels picture;
    if (!DecodeJPEG(data.data(), size, picture)) {
        return false;
    }
    StorePictureInFrame(picture, *frame, 24);
    return frame->GetPixels() != nullptr;
}

bool ReadJPEGFile(CFrame* frame, const char* path, uint32_t fileFlags) {
    CFile file;
    if (!file.Open(path, fileFlags | FILE_READ)) {
        return false;
    }
    return ReadJPEGIntoFrame(frame, file);
}

bool WriteFrameAsJPEG(CFrame* frame, CFile& file, int quality) {
    if (frame == nullptr) {
        return false;
    }
    // Uncompressed 24- and 32-bit frames are encoded straight from their pixels, at 3 or 4 bytes
    // per pixel. Anything else goes through a 32-bit picture with a row stride of width × 4.
    if (!frame->IsCompressed() && (frame->GetBitDepth() == 24 || frame->GetBitDepth() == 32) && frame->GetPixels()) {
        return EncodeJPEG(file, frame->GetPixels(), frame->GetWidth(), frame->GetHeight(),
                          static_cast<size_t>(frame->GetPitch()) * frame->GetBytesPerPixel(), frame->GetBytesPerPixel(),
                          quality);
    }
    CImagePixels picture;
    if (!CopyFrameToPicture(*frame, picture)) {
        return false;
    }
    return EncodeJPEG(file, picture.GetPixels(), picture.GetWidth(), picture.GetHeight(),
                      static_cast<size_t>(picture.GetWidth()) * 4, 4, quality);
}

bool WriteJPEGFile(CFrame* frame, const char* path, int quality, uint32_t fileFlags) {
    CFile file;
    if (!file.Open(path, fileFlags | FILE_CREATE | FILE_WRITE)) {
        return false;
    }
    const bool written = WriteFrameAsJPEG(frame, file, quality);
    if (!written) {
        // The whole-file write keeps the old file when it is abandoned.
        file.GetBuf()->MarkWriteFailed();
    }
    // As in the TGA write, a failed Close also makes the result false.
    return file.Close() && written;
}
