// The binary forms of a frame: the packed image of a 32-bit frame, the ".Frame" cache file and the frame record.
// Everything read from a file is checked before it is used (sizes against the data, row tables against the
// planes), so that a damaged cache reads as a failure, which makes the loader rebuild it from its source.
#include "engine/frames/FrameCache.h"

#include "engine/blit/BlitNormal.h"
#include "engine/blit/ColorTables.h"
#include "engine/blit/PixelArithmetic.h"
#include "engine/files/File.h"
#include "engine/files/VirtualDirectory.h"
#include "engine/frames/Frame.h"
#include "engine/frames/FrameImageIO.h"
#include "engine/frames/PackedImage.h"
#include "engine/frames/RunLengthFrame.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr size_t kRecordHeaderSize = 36;

void PutLE16(uint8_t* p, uint16_t value) {
    p[0] = static_cast<uint8_t>(value);
    p[1] = static_cast<uint8_t>(value >> 8);
}

void PutLE32(uint8_t* p, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        p[i] = static_cast<uint8_t>(value >> (8 * i));
    }
}

uint16_t GetLE16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t GetLE32(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

bool WriteRowTable(CFile& file, const int32_t* rows, int height) {
    std::vector<uint8_t> bytes(static_cast<size_t>(height) * 4);
    for (int r = 0; r < height; ++r) {
        PutLE32(&bytes[static_cast<size_t>(r) * 4], static_cast<uint32_t>(rows[r]));
    }
    return file.Write(bytes.data(), bytes.size()) == bytes.size();
}

// A table of max(height, 2) entries, the first height read from the file.
int32_t* ReadRowTable(CFile& file, int height) {
    int32_t* rows = BuildRowOffsetTable(0, height);
    std::vector<uint8_t> bytes(static_cast<size_t>(height) * 4);
    if (file.Read(bytes.data(), bytes.size()) != bytes.size()) {
        FreeRowOffsetTable(rows);
        return nullptr;
    }
    for (int r = 0; r < height; ++r) {
        rows[r] = static_cast<int32_t>(GetLE32(&bytes[static_cast<size_t>(r) * 4]));
    }
    return rows;
}

uint8_t* ReadBlock(CFile& file, uint32_t size) {
    uint8_t* block = static_cast<uint8_t*>(malloc(size ? size : 1));
    if (block && file.Read(block, size) != size) {
        free(block);
        return nullptr;
    }
    return block;
}

} // namespace

CJString MakeFrameCachePath(const char* folder, const char* name) {
    CJString path;
    path.Format("%s/%s/%s.Frame", GetCacheFolderName(), folder, name);
    return path;
}

CJString GetFrameCacheExtension() {
    if (GetFrameCompression()) {
        return "FRAME";
    }
    switch (GetGameBitDepth()) {
    case 8:
        return "frm";
    case 16:
        return "frm16";
    case 24:
        return "frm24";
    case 32:
        return "frm32";
    default:
        return "";
    }
}

const char* GetFrameSourceExtensions() {
    return "TGA,RLA";
}

const char* GetFramePropertyExtension() {
    return "txt";
}

// ---------------------------------------------------------------------------------------------------------------
// Packed image and ".Frame" file

bool CFrame::WritePackedImage(CFile& file, int quality, bool lossless) {
    if (GetBitDepth() != 32 || IsCompressed()) {
        return false;
    }
    return ::WritePackedImage(file, m_Pixels, m_Width, m_Height, static_cast<size_t>(GetPitch()) * 4, quality,
                              !lossless && !GetNoJPEG());
}

bool CFrame::ReadPackedImage(CFile& file) {
    RemovePaletteHolder();
    FreeStorage();
    CImagePixels picture;
    if (!::ReadPackedImage(file, picture)) {
        return false;
    }
    if (picture.IsEmpty()) {
        AllocateAndBuildRows(0, 0, 32);
        return true;
    }
    // The frame takes the decoded block as its pixels (both come from malloc).
    const int width = picture.GetWidth();
    const int height = picture.GetHeight();
    if (width > 0xFFFF || height > 0xFFFF) {
        return false;
    }
    m_Pixels = picture.DetachPixels();
    m_Width = static_cast<uint16_t>(width);
    m_Height = static_cast<uint16_t>(height);
    SetBitDepthFlags(32);
    UpdateSizeInfo(width, true);
    return true;
}

bool CFrame::WriteCacheFile(const char* folder, const char* name, int quality, bool lossless) {
    CFile file;
    // The cache is rebuilt from the source whenever it is missing or damaged (the reader refuses a short one), so
    // the write does not wait for the disk: one picture after another in a browser would wait for each.
    if (!file.Open(MakeFrameCachePath(folder, name).GetText(),
                   FILE_CREATE | FILE_WRITE | FILE_CREATE_FOLDERS | FILE_REBUILDABLE)) {
        return false;
    }
    bool ok = file.WriteInt32(m_OffsetX) && file.WriteInt32(m_OffsetY);
    CFrame image;
    image.AllocateAndBuildRows(m_Width, m_Height, 32);
    if (ok && m_Width > 0 && m_Height > 0) {
        CImagePixels picture;
        ok = CopyFrameToPicture(*this, picture);
        for (int y = 0; ok && y < m_Height; ++y) {
            memcpy(image.GetRow(y), picture.GetRow(y), static_cast<size_t>(m_Width) * 4);
        }
    }
    ok = ok && image.WritePackedImage(file, quality, lossless);
    if (!ok) {
        // The whole-file write keeps the old cache when it is abandoned.
        file.GetBuf()->MarkWriteFailed();
    }
    return file.Close() && ok;
}

bool CFrame::ReadCacheFile(const char* folder, const char* name) {
    CFile file;
    if (!file.Open(MakeFrameCachePath(folder, name).GetText(), FILE_READ | FILE_MEMORY)) {
        return false;
    }
    const int32_t x = file.ReadInt32();
    const int32_t y = file.ReadInt32();
    if (x < INT16_MIN || x > INT16_MAX || y < INT16_MIN || y > INT16_MAX || !ReadPackedImage(file)) {
        FreeStorage();
        return false;
    }
    SetOffset(x, y);
    return true;
}

// ---------------------------------------------------------------------------------------------------------------
// Frame record

bool CFrame::WriteRecord(CFile& file) {
    uint32_t sizes[5] = {};
    uint8_t* data[5] = {m_Pixels, m_PlaneData[0], m_PlaneData[1], m_PlaneData[2], m_PlaneData[3]};
    int32_t* rows[5] = {m_RowTable, m_PlaneRows[0], m_PlaneRows[1], m_PlaneRows[2], m_PlaneRows[3]};
    if (IsCompressed()) {
        for (int i = 0; i < 5; ++i) {
            sizes[i] = data[i] ? GetPlaneLength(data[i]) : 0;
        }
    } else if (m_Pixels) {
        sizes[0] = static_cast<uint32_t>(GetPitch()) * m_Height * static_cast<uint32_t>(GetBytesPerPixel());
    }
    uint8_t header[kRecordHeaderSize] = {};
    header[0] = kFrameRecordTag;
    header[1] = static_cast<uint8_t>(GetBitDepth());
    PutLE16(header + 2, static_cast<uint16_t>(-m_OffsetX));
    PutLE16(header + 4, static_cast<uint16_t>(-m_OffsetY));
    PutLE16(header + 6, m_Width);
    PutLE16(header + 8, m_Height);
    PutLE32(header + 12, m_Flags & ~uint32_t(kFrameNotOwned));
    for (int i = 0; i < 5; ++i) {
        PutLE32(header + 16 + 4 * i, sizes[i]);
    }
    bool ok = file.Write(header, sizeof header) == sizeof header;
    for (int i = 0; ok && i < 5; ++i) {
        if (sizes[i] != 0) {
            ok = file.Write(data[i], sizes[i]) == sizes[i] && WriteRowTable(file, rows[i], m_Height);
        }
    }
    return ok;
}

bool CFrame::ReadRecord(CFile& file) {
    RemovePaletteHolder();
    FreeStorage();
    uint8_t header[kRecordHeaderSize];
    if (file.Read(header, sizeof header) != sizeof header || header[0] != kFrameRecordTag) {
        return false;
    }
    const int depth = header[1];
    const uint32_t flags = GetLE32(header + 12) & ~uint32_t(kFrameNotOwned);
    const int width = GetLE16(header + 6);
    const int height = GetLE16(header + 8);
    uint32_t sizes[5];
    for (int i = 0; i < 5; ++i) {
        sizes[i] = GetLE32(header + 16 + 4 * i);
        if (sizes[i] > kMaxFrameRecordPlaneSize) {
            return false;
        }
    }
    const int64_t left = file.GetSize() - file.Tell();
    int64_t needed = 0;
    for (uint32_t size : sizes) {
        needed += size ? size + static_cast<int64_t>(height) * 4 : 0;
    }
    // Exactly the depth's own bit, and no bit that no frame carries.
    if (GetBitDepthFlag(depth) == 0 || (flags & kFrameDepthMask) != GetBitDepthFlag(depth) ||
        (flags & ~uint32_t(kFrameDepthMask | kFrameCompressedMask)) != 0 || needed > left) {
        return false;
    }
    const bool compressed = (flags & kFrameCompressedMask) != 0;
    // Every compressed kind keeps its rows in a main plane.
    if (compressed && sizes[0] == 0) {
        return false;
    }
    if (!compressed) {
        const uint64_t rowBytes = static_cast<uint64_t>(width) * static_cast<uint64_t>(depth / 8);
        if (sizes[1] | sizes[2] | sizes[3] | sizes[4]) {
            return false;
        }
        // A picture of width x height pixels whose rows lie pitch pixels apart.
        if (sizes[0] != 0 && (height == 0 || rowBytes == 0 || sizes[0] % height != 0 || sizes[0] / height < rowBytes ||
                              (sizes[0] / height) % (depth / 8) != 0)) {
            return false;
        }
        if (sizes[0] == 0 && width != 0 && height != 0) {
            return false;
        }
    }
    m_Width = static_cast<uint16_t>(width);
    m_Height = static_cast<uint16_t>(height);
    m_Flags = flags;
    UpdateSizeInfo(0, false);
    SetOffset(-static_cast<int16_t>(GetLE16(header + 2)), -static_cast<int16_t>(GetLE16(header + 4)));
    FreeRowOffsetTable(m_RowTable);
    for (int i = 0; i < 5; ++i) {
        if (sizes[i] == 0) {
            continue;
        }
        uint8_t* block = ReadBlock(file, sizes[i]);
        int32_t* rows = block ? ReadRowTable(file, height) : nullptr;
        if (rows == nullptr) {
            free(block);
            FreeStorage();
            return false;
        }
        if (i == 0) {
            m_Pixels = block;
            m_RowTable = rows;
        } else {
            SetPlane(i, block, rows);
        }
    }
    if (m_RowTable == nullptr) {
        m_RowTable = BuildRowOffsetTable(width, height);
    }
    if (compressed) {
        const size_t planeSizes[5] = {sizes[0], sizes[1], sizes[2], sizes[3], sizes[4]};
        if (!CheckRunLengthLayout(*this, planeSizes, nullptr)) {
            FreeStorage();
            return false;
        }
    } else if (m_Pixels) {
        // The rows of a plain frame lie one pitch apart from the start of the buffer.
        const int pitch = static_cast<int>(sizes[0] / height / (depth / 8));
        for (int r = 0; r < height; ++r) {
            if (m_RowTable[r] != r * pitch) {
                FreeStorage();
                return false;
            }
        }
        m_RowTable[1] = height > 1 ? m_RowTable[1] : pitch;
    }
    return true;
}
