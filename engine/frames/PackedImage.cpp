// Writing and reading packed images: plane splitting with delta coding, the alpha quantisation, the JPEG body
// and the choice between the two forms. Every size read from a file is checked against the data it describes.
#include "engine/frames/PackedImage.h"

#include "engine/files/File.h"
#include "engine/frames/JPEGCodec.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

struct FreeDeleter {
    void operator()(uint8_t* block) const { free(block); }
};
using MallocBlock = std::unique_ptr<uint8_t, FreeDeleter>;

// Offsets of the four planes' source bytes inside a blue, green, red, alpha pixel: red, green, blue, alpha.
constexpr int kPlaneByte[4] = {2, 1, 0, 3};

bool WriteLosslessBody(CFile& file, const uint8_t* pixels, int width, int height, size_t pitchBytes) {
    const size_t n = static_cast<size_t>(width) * static_cast<size_t>(height);
    std::vector<uint8_t> planes(n * 4);
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = pixels + static_cast<size_t>(y) * pitchBytes;
        for (int x = 0; x < width; ++x) {
            const size_t i = static_cast<size_t>(y) * width + x;
            for (int p = 0; p < 4; ++p) {
                planes[p * n + i] = row[x * 4 + kPlaneByte[p]];
            }
        }
    }
    for (int p = 0; p < 4; ++p) {
        if (p == 3) {
            QuantizePackedAlpha(planes.data() + 3 * n, n);
        }
        DeltaEncodePlane(planes.data() + p * n, n);
    }
    return file.WriteByte(kPackedImageLossless) && WriteCompressedBlock(file, planes.data(), planes.size(), 9) &&
           file.WriteInt32(width) && file.WriteInt32(height);
}

bool WriteJPEGBody(CFile& file, const uint8_t* pixels, int width, int height, size_t pitchBytes, int quality) {
    if (!file.WriteByte(kPackedImageJPEG)) {
        return false;
    }
    const int64_t lengthAt = file.Tell();
    if (!file.WriteInt32(0) || !EncodeJPEG(file, pixels, width, height, pitchBytes, 4, quality)) {
        return false;
    }
    const int64_t length = file.Tell() - lengthAt;
    if (length > INT32_MAX || !file.Seek(lengthAt) || !file.WriteInt32(static_cast<int32_t>(length)) ||
        !file.Seek(lengthAt + length)) {
        return false;
    }
    const size_t n = static_cast<size_t>(width) * static_cast<size_t>(height);
    std::vector<uint8_t> alpha(n);
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = pixels + static_cast<size_t>(y) * pitchBytes;
        for (int x = 0; x < width; ++x) {
            alpha[static_cast<size_t>(y) * width + x] = row[x * 4 + 3];
        }
    }
    QuantizePackedAlpha(alpha.data(), n);
    DeltaEncodePlane(alpha.data(), n);
    return WriteCompressedBlock(file, alpha.data(), n, 9);
}

bool ReadLosslessBody(CFile& file, CImagePixels& picture) {
    size_t size = 0;
    MallocBlock planes(ReadCompressedBlock(file, &size));
    if (!planes) {
        return false;
    }
    const int32_t width = file.ReadInt32();
    const int32_t height = file.ReadInt32();
    if (width < 0 || height < 0 || size % 4 != 0 ||
        static_cast<uint64_t>(width) * static_cast<uint64_t>(height) != size / 4) {
        return false;
    }
    if (size == 0) {
        return true; // an empty frame was cached
    }
    if (!picture.Allocate(width, height)) {
        return false;
    }
    // The running sums of the four delta-coded planes, interleaved into pixels in one pass.
    const size_t n = size / 4;
    const uint8_t* red = planes.get();
    const uint8_t* green = red + n;
    const uint8_t* blue = green + n;
    const uint8_t* alpha = blue + n;
    uint8_t r = 0, g = 0, b = 0, a = 0;
    uint8_t* out = picture.GetPixels();
    for (size_t i = 0; i < n; ++i, out += 4) {
        r = static_cast<uint8_t>(r + red[i]);
        g = static_cast<uint8_t>(g + green[i]);
        b = static_cast<uint8_t>(b + blue[i]);
        a = static_cast<uint8_t>(a + alpha[i]);
        out[0] = b;
        out[1] = g;
        out[2] = r;
        out[3] = a;
    }
    return true;
}

bool ReadJPEGBody(CFile& file, CImagePixels& picture) {
    const int64_t lengthAt = file.Tell();
    const int32_t length = file.ReadInt32();
    const int64_t left = file.GetSize() - lengthAt;
    if (length < 4 || length > left) {
        return false;
    }
    std::vector<uint8_t> jpeg(static_cast<size_t>(length) - 4);
    if (file.Read(jpeg.data(), jpeg.size()) != jpeg.size() || !DecodeJPEG(jpeg.data(), jpeg.size(), picture)) {
        return false;
    }
    size_t size = 0;
    MallocBlock alpha(ReadCompressedBlock(file, &size));
    const size_t n = static_cast<size_t>(picture.GetWidth()) * static_cast<size_t>(picture.GetHeight());
    if (!alpha || size != n) {
        return false;
    }
    uint8_t* out = picture.GetPixels();
    uint8_t a = 0;
    for (size_t i = 0; i < n; ++i) {
        a = static_cast<uint8_t>(a + alpha.get()[i]);
        out[i * 4 + 3] = a;
    }
    picture.m_SourceBits = 32;
    return true;
}

} // namespace

void QuantizePackedAlpha(uint8_t* alpha, size_t n) {
    for (size_t i = 1; i < n; ++i) {
        const int v = alpha[i];
        if (v == 0) {
            continue;
        }
        if (v >= 255 - kPackedAlphaStep / 2) {
            alpha[i] = 255;
        } else {
            const int q = kPackedAlphaStep * (v / kPackedAlphaStep);
            alpha[i] = static_cast<uint8_t>(q == 0 ? kPackedAlphaStep : q);
        }
    }
}

void DeltaEncodePlane(uint8_t* plane, size_t n) {
    for (size_t i = n; i-- > 1;) {
        plane[i] = static_cast<uint8_t>(plane[i] - plane[i - 1]);
    }
}

void DeltaDecodePlane(uint8_t* plane, size_t n) {
    for (size_t i = 1; i < n; ++i) {
        plane[i] = static_cast<uint8_t>(plane[i] + plane[i - 1]);
    }
}

bool PreferJPEGBody(size_t losslessSize, size_t jpegSize) {
    return (static_cast<double>(jpegSize) + 200.0) * 100.0 / 95.0 < static_cast<double>(losslessSize);
}

bool WritePackedImage(CFile& file, const uint8_t* pixels, int width, int height, size_t pitchBytes, int quality,
                      bool allowJPEG) {
    if (width < 0 || height < 0 || (pixels == nullptr && width > 0 && height > 0)) {
        return false;
    }
    CMemFileBuf* lossless = new CMemFileBuf;
    CFile losslessFile;
    losslessFile.AttachBuf(lossless, FILE_WRITE | FILE_READ);
    if (!WriteLosslessBody(losslessFile, pixels, width, height, pitchBytes)) {
        return false;
    }
    CMemFileBuf* jpeg = nullptr;
    CFile jpegFile;
    if (allowJPEG && width > 0 && height > 0) {
        jpeg = new CMemFileBuf;
        jpegFile.AttachBuf(jpeg, FILE_WRITE | FILE_READ);
        if (!WriteJPEGBody(jpegFile, pixels, width, height, pitchBytes, quality) ||
            !PreferJPEGBody(lossless->GetLength(), jpeg->GetLength())) {
            jpeg = nullptr;
        }
    }
    const CMemFileBuf* chosen = jpeg ? jpeg : lossless;
    return file.Write(chosen->GetData(), chosen->GetLength()) == chosen->GetLength();
}

bool ReadPackedImage(CFile& file, CImagePixels& picture) {
    picture.Clear();
    uint8_t kind = 0xFF;
    if (file.Read(&kind, 1) != 1) {
        return false;
    }
    bool ok = false;
    if (kind == kPackedImageLossless) {
        ok = ReadLosslessBody(file, picture);
    } else if (kind == kPackedImageJPEG) {
        ok = ReadJPEGBody(file, picture);
    }
    if (!ok) {
        picture.Clear();
    }
    return ok;
}
