// Reading, rewriting and appending to zip archives of stored entries, and the entry streams that work
// inside the archive file. Every count, offset and length read from an archive is checked against the
// archive's size before it is used.
#include "engine/files/ZipArchive.h"

#include "engine/files/File.h"
#include "engine/files/FileSearch.h"
#include "engine/object/Diagnostics.h"
#include "engine/platform/DiskFile.h"
#include "engine/platform/FileSystem.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <unordered_map>

namespace {

uint16_t LoadU16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t LoadU32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

uint64_t LoadU64(const uint8_t* p) {
    return LoadU32(p) | (static_cast<uint64_t>(LoadU32(p + 4)) << 32);
}

void AppendU16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void AppendU32(std::vector<uint8_t>& out, uint32_t v) {
    AppendU16(out, static_cast<uint16_t>(v));
    AppendU16(out, static_cast<uint16_t>(v >> 16));
}
void AppendBytes(std::vector<uint8_t>& out, const void* data, size_t n) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    out.insert(out.end(), p, p + n);
}

bool IsEndSignature(uint32_t signature) {
    return signature == kZipEndSignature || signature == kZipVariantEndSignature;
}

// Data paths use either separator and ignore the case of ASCII letters.
int FoldPathChar(unsigned char c) {
    if (c == '\\')
        return '/';
    if (c >= 'A' && c <= 'Z')
        return c - 'A' + 'a';
    return c;
}

int ComparePathNames(const char* a, const char* b) {
    for (;; ++a, ++b) {
        int ca = FoldPathChar(static_cast<unsigned char>(*a));
        int cb = FoldPathChar(static_cast<unsigned char>(*b));
        if (ca != cb || ca == 0)
            return ca - cb;
    }
}

// The same order for names that are not terminated; like a terminated name, each ends at its first NUL.
int ComparePathNames(std::string_view a, std::string_view b) {
    for (size_t i = 0;; ++i) {
        int ca = i < a.size() ? FoldPathChar(static_cast<unsigned char>(a[i])) : 0;
        int cb = i < b.size() ? FoldPathChar(static_cast<unsigned char>(b[i])) : 0;
        if (ca != cb || ca == 0)
            return ca - cb;
    }
}

bool PathNamesEqualN(const char* a, const char* b, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        int ca = FoldPathChar(static_cast<unsigned char>(a[i]));
        if (ca != FoldPathChar(static_cast<unsigned char>(b[i])))
            return false;
        if (ca == 0)
            return true;
    }
    return true;
}

bool StartsWithPath(const std::string& name, const char* prefix, size_t prefixLength) {
    return name.size() >= prefixLength && PathNamesEqualN(name.c_str(), prefix, prefixLength);
}

bool EndsWithPath(const std::string& name, const std::string& suffix) {
    return name.size() >= suffix.size() &&
           PathNamesEqualN(name.c_str() + name.size() - suffix.size(), suffix.c_str(), suffix.size());
}

// Length of the folder part of a path: up to and including its last separator.
size_t FolderLength(const char* path) {
    size_t length = 0;
    for (size_t i = 0; path[i]; ++i)
        if (path[i] == '/' || path[i] == '\\')
            length = i + 1;
    return length;
}

// True when a folder component of the path (not its last component) begins with '-'.
bool HasHiddenFolder(const char* path) {
    for (const char* slash; (slash = std::strchr(path, '/')) != nullptr; path = slash + 1)
        if (path[0] == '-')
            return true;
    return false;
}

std::string FormatText(const char* format, const std::string& argument) {
    int n = std::snprintf(nullptr, 0, format, argument.c_str());
    std::string text(static_cast<size_t>(n), '\0');
    std::snprintf(text.data(), text.size() + 1, format, argument.c_str());
    return text;
}

[[noreturn]] void FatalZipError(const char* caption, const char* format, const std::string& archivePath,
                                const std::string& detail) {
    if (!detail.empty())
        std::fprintf(stderr, "%s\n", detail.c_str());
    FatalDataError(caption, FormatText(format, archivePath).c_str());
    std::exit(-1);
}

bool ReadExactly(CFile& file, void* data, size_t n) {
    return file.Read(data, n) == n;
}
bool WriteExactly(CFile& file, const void* data, size_t n) {
    return file.Write(data, n) == n;
}

// The end-of-directory record of an archive file and where it lies.
struct CZipEndRecord {
    int64_t m_Position = 0;
    uint32_t m_Signature = 0;
    uint8_t m_Fields[18] = {}; // the record after its signature
    std::vector<uint8_t> m_Comment;
    uint16_t GetTotalEntries() const { return LoadU16(m_Fields + 6); }
    uint32_t GetDirectorySize() const { return LoadU32(m_Fields + 8); }
    uint32_t GetDirectoryOffset() const { return LoadU32(m_Fields + 12); }
};

// The end record is the last 22 bytes unless an archive comment follows it: then it is the last signature
// whose comment reaches exactly to the end of the file. Failing both, the last end record in the search span is
// taken and the bytes after it are ignored, as other zip readers do (some tools write a comment length one short,
// others leave bytes after the comment).
bool FindEndRecord(CFile& file, int64_t fileSize, CZipEndRecord& record, std::string& error) {
    if (fileSize < static_cast<int64_t>(kZipEndRecordSize)) {
        error = "too short to hold an end-of-directory record";
        return false;
    }
    size_t span = static_cast<size_t>(std::min<int64_t>(fileSize, kZipEndSearchSpan));
    std::vector<uint8_t> tail(span);
    int64_t tailStart = fileSize - static_cast<int64_t>(span);
    if (!file.Seek(tailStart) || !ReadExactly(file, tail.data(), span)) {
        error = "its end could not be read";
        return false;
    }
    size_t found = SIZE_MAX;
    for (size_t at = span - kZipEndRecordSize + 1; at-- > 0;) {
        if (!IsEndSignature(LoadU32(&tail[at])))
            continue;
        if (at == span - kZipEndRecordSize || at + kZipEndRecordSize + LoadU16(&tail[at + 20]) == span) {
            found = at;
            break;
        }
        if (found == SIZE_MAX)
            found = at;
    }
    if (found == SIZE_MAX) {
        error = "no end-of-directory record";
        return false;
    }
    record.m_Position = tailStart + static_cast<int64_t>(found);
    record.m_Signature = LoadU32(&tail[found]);
    std::memcpy(record.m_Fields, &tail[found + 4], sizeof(record.m_Fields));
    size_t commentStart = found + kZipEndRecordSize;
    size_t commentEnd = std::min(span, commentStart + LoadU16(&tail[found + 20]));
    record.m_Comment.assign(tail.begin() + static_cast<ptrdiff_t>(commentStart),
                            tail.begin() + static_cast<ptrdiff_t>(commentEnd));
    return true;
}

void DecodeCentralFields(const uint8_t* p, CZipCentralFields& f) {
    f.m_VersionMadeBy = LoadU16(p + 0);
    f.m_VersionNeeded = LoadU16(p + 2);
    f.m_Flags = LoadU16(p + 4);
    f.m_Method = LoadU16(p + 6);
    f.m_Time = LoadU16(p + 8);
    f.m_Date = LoadU16(p + 10);
    f.m_Crc32 = LoadU32(p + 12);
    f.m_CompressedSize = LoadU32(p + 16);
    f.m_UncompressedSize = LoadU32(p + 20);
    f.m_NameLength = LoadU16(p + 24);
    f.m_ExtraLength = LoadU16(p + 26);
    f.m_CommentLength = LoadU16(p + 28);
    f.m_DiskNumberStart = LoadU16(p + 30);
    f.m_InternalAttributes = LoadU16(p + 32);
    f.m_ExternalAttributes = LoadU32(p + 34);
    f.m_LocalHeaderOffset = LoadU32(p + 38);
}

// The fields that the local header and the central record hold alike, from the version needed to the name length.
void AppendSharedFields(std::vector<uint8_t>& out, const CZipCentralFields& f) {
    AppendU16(out, f.m_VersionNeeded);
    AppendU16(out, f.m_Flags);
    AppendU16(out, f.m_Method);
    AppendU16(out, f.m_Time);
    AppendU16(out, f.m_Date);
    AppendU32(out, f.m_Crc32);
    AppendU32(out, f.m_CompressedSize);
    AppendU32(out, f.m_UncompressedSize);
    AppendU16(out, f.m_NameLength);
}

void AppendCentralRecord(std::vector<uint8_t>& out, const CZipCentralFields& f, const char* name,
                         const std::vector<uint8_t>& extraAndComment) {
    AppendU32(out, kZipCentralRecordSignature);
    AppendU16(out, f.m_VersionMadeBy);
    AppendSharedFields(out, f);
    AppendU16(out, f.m_ExtraLength);
    AppendU16(out, f.m_CommentLength);
    AppendU16(out, f.m_DiskNumberStart);
    AppendU16(out, f.m_InternalAttributes);
    AppendU32(out, f.m_ExternalAttributes);
    AppendU32(out, f.m_LocalHeaderOffset);
    AppendBytes(out, name, f.m_NameLength);
    AppendBytes(out, extraAndComment.data(), extraAndComment.size());
}

// A local header without extra field, as the system writes it for rewritten and appended entries.
std::vector<uint8_t> MakeLocalHeader(const CZipCentralFields& f, const char* name) {
    std::vector<uint8_t> out;
    AppendU32(out, kZipLocalHeaderSignature);
    AppendSharedFields(out, f);
    AppendU16(out, 0);
    AppendBytes(out, name, f.m_NameLength);
    return out;
}

void AppendEndRecord(std::vector<uint8_t>& out, uint32_t signature, size_t count, uint32_t directorySize,
                     uint32_t directoryOffset, const std::vector<uint8_t>& comment) {
    AppendU32(out, signature);
    AppendU16(out, 0);
    AppendU16(out, 0);
    AppendU16(out, static_cast<uint16_t>(count));
    AppendU16(out, static_cast<uint16_t>(count));
    AppendU32(out, directorySize);
    AppendU32(out, directoryOffset);
    AppendU16(out, static_cast<uint16_t>(comment.size()));
    AppendBytes(out, comment.data(), comment.size());
}

// Copies the bytes [from, to) of one file to the current position of another.
bool CopyRange(CFile& source, int64_t from, int64_t to, CFile& target) {
    if (to <= from)
        return true;
    if (!source.Seek(from))
        return false;
    std::vector<uint8_t> chunk(65536);
    for (int64_t left = to - from; left > 0;) {
        size_t part = static_cast<size_t>(std::min<int64_t>(left, static_cast<int64_t>(chunk.size())));
        if (!ReadExactly(source, chunk.data(), part) || !WriteExactly(target, chunk.data(), part))
            return false;
        left -= static_cast<int64_t>(part);
    }
    return true;
}

// Every archive object alive, so that a writer can tell the other mounts of its file to read it again.
// Never destroyed: archives held by other static objects leave it during exit.
std::vector<CZipArchive*>& LiveArchives() {
    static auto* archives = new std::vector<CZipArchive*>;
    return *archives;
}

constexpr uint32_t kZip64LocatorSignature = 0x07064b50u;
constexpr uint32_t kZip64EndSignature = 0x06064b50u;
constexpr size_t kZip64LocatorSize = 20;
constexpr size_t kZip64EndRecordSize = 56;
// Flag of an entry whose sizes and CRC follow its data in a data descriptor.
constexpr uint16_t kZipDataDescriptorFlag = 0x0008;

} // namespace

uint32_t ZipCrc32Update(uint32_t crc, const void* data, size_t n) {
    // zlib's crc32 takes and gives the finalised value, so the running value is inverted around it.
    uLong value = ~crc & 0xFFFFFFFFu;
    const Bytef* p = static_cast<const Bytef*>(data);
    while (n > 0) {
        uInt chunk = static_cast<uInt>(std::min<size_t>(n, 1u << 30));
        value = crc32(value, p, chunk);
        p += chunk;
        n -= chunk;
    }
    return ~static_cast<uint32_t>(value);
}

uint32_t ZipCrc32Final(uint32_t crc) {
    return ~crc;
}

namespace {

// The file times of one enumeration. Entries packed together share a few time stamps, and each conversion of a
// local time asks the system for the time zone, so each distinct stamp is converted once.
// Small reads of an entry (the text-or-UTF-16 test, a block header, a line) come from a window read ahead of
// this many bytes, so that a small entry costs one read of the archive file.
constexpr size_t kZipReadAhead = 4096;

class CZipTimeConverter {
public:
    uint64_t Convert(uint16_t date, uint16_t time) {
        const uint32_t key = (uint32_t{date} << 16) | time;
        auto [it, added] = m_Times.try_emplace(key, 0);
        if (added)
            it->second = DosTimeToUtcFileTime(date, time);
        return it->second;
    }

private:
    std::unordered_map<uint32_t, uint64_t> m_Times;
};

} // namespace

// A byte stream over one entry, reading and (for a rewrite) writing inside the archive file.
class CZipFileBuf : public CFileBuf {
public:
    // The window may hold the entry's first bytes already, read with its local header.
    CZipFileBuf(CZipArchive& archive, CZipEntry& entry, CFile& file, std::unique_ptr<CFile> privateFile,
                int64_t dataStart, uint32_t flags, std::vector<uint8_t> window)
        : m_DataStart(dataStart), m_Entry(entry), m_File(file), m_PrivateFile(std::move(privateFile)),
          m_Archive(archive), m_Flags(flags), m_Window(std::move(window)) {}
    ~CZipFileBuf() override { CZipFileBuf::Close(); }

    size_t Write(const void* data, size_t n) override {
        if (m_Closed || !(m_Flags & FILE_WRITE) || !m_File.Seek(m_DataStart + m_Position))
            return 0;
        size_t written = m_File.Write(data, n);
        m_Position += static_cast<int64_t>(written);
        if (m_Position > GetLength())
            SetLength(m_Position);
        return written;
    }
    size_t Read(void* data, size_t n) override {
        if (m_Closed || m_Position >= GetLength())
            return 0;
        n = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(n), GetLength() - m_Position));
        size_t read = 0;
        if (const CMappedFile* map = GetReadMap()) {
            read = map->CopyAt(data, n, m_DataStart + m_Position);
        } else if (FILE* handle = GetReadHandle()) {
            read = ReadThroughWindow(handle, data, n);
        } else {
            if (!m_File.Seek(m_DataStart + m_Position))
                return 0;
            read = m_File.Read(data, n);
        }
        m_Position += static_cast<int64_t>(read);
        return read;
    }
    bool Seek(int64_t position) override {
        if (m_Closed || position < 0 || position > GetLength())
            return false;
        m_Position = position;
        return true;
    }
    // The very end is refused here, unlike Seek.
    bool SeekRelative(int64_t offset) override {
        int64_t position = m_Position + offset;
        if (m_Closed || position < 0 || position >= GetLength())
            return false;
        m_Position = position;
        return true;
    }
    int64_t Tell() override { return m_Closed ? -1 : m_Position; }
    int64_t GetSize() override { return m_Closed ? 0 : GetLength(); }
    // Only a rewrite may change the recorded length.
    bool SetSize(int64_t n) override {
        if (m_Closed || !(m_Flags & FILE_WRITE) || n < 0 || n > UINT32_MAX)
            return false;
        SetLength(n);
        m_Position = std::min(m_Position, n);
        return true;
    }
    bool Close() override {
        if (m_Closed)
            return true;
        bool ok = true;
        if (m_Flags & FILE_WRITE) {
            m_Entry.m_Central.m_Crc32 = ComputeCrc32();
            ok = m_Archive.WriteLocalHeader(m_File, m_Entry);
        }
        m_Closed = true;
        // The record stays in use until released, so that nothing reloads the records under this stream.
        if (m_PrivateFile)
            m_PrivateFile.reset();
        else
            ok = m_Archive.ReleaseEntry(m_Entry, (m_Flags & FILE_WRITE) != 0, ok) && ok;
        m_Entry.m_InUse = false;
        return ok;
    }

private:
    int64_t GetLength() const { return m_Entry.m_Central.m_UncompressedSize; }
    // The map of the shared archive file when nothing is being written through it.
    const CMappedFile* GetReadMap() const {
        return (m_Flags & FILE_WRITE) || m_PrivateFile ? nullptr : m_Archive.GetReadMap();
    }
    // The archive file's handle when a reader may read it at an offset: nothing is being written through it.
    FILE* GetReadHandle() const {
        if ((m_Flags & FILE_WRITE) || (!m_PrivateFile && (m_Archive.m_FileWritable || m_Archive.m_Rebuilding)))
            return nullptr;
        CFileBuf* buf = m_File.GetBuf();
        return buf ? buf->GetHandle() : nullptr;
    }
    size_t ReadThroughWindow(FILE* handle, void* data, size_t n) {
        const int64_t windowEnd = m_WindowStart + static_cast<int64_t>(m_Window.size());
        if (m_Position < m_WindowStart || m_Position + static_cast<int64_t>(n) > windowEnd) {
            if (n >= kZipReadAhead)
                return ReadOpenFileAt(handle, data, n, m_DataStart + m_Position);
            m_Window.resize(static_cast<size_t>(std::min<int64_t>(kZipReadAhead, GetLength() - m_Position)));
            m_Window.resize(ReadOpenFileAt(handle, m_Window.data(), m_Window.size(), m_DataStart + m_Position));
            m_WindowStart = m_Position;
            n = std::min(n, m_Window.size());
        }
        if (n > 0)
            std::memcpy(data, m_Window.data() + (m_Position - m_WindowStart), n);
        return n;
    }
    void SetLength(int64_t n) {
        m_Entry.m_Central.m_UncompressedSize = static_cast<uint32_t>(n);
        m_Entry.m_Central.m_CompressedSize = static_cast<uint32_t>(n);
    }

    int64_t m_Position = 0;
    int64_t m_DataStart;
    CZipEntry& m_Entry;
    CFile& m_File;
    std::unique_ptr<CFile> m_PrivateFile;
    CZipArchive& m_Archive;
    uint32_t m_Flags;
    bool m_Closed = false;
    std::vector<uint8_t> m_Window;
    int64_t m_WindowStart = 0;
};

CZipArchive::CZipArchive() {
    LiveArchives().push_back(this);
}

CZipArchive::~CZipArchive() {
    Unmount();
    std::vector<CZipArchive*>& archives = LiveArchives();
    archives.erase(std::remove(archives.begin(), archives.end(), this), archives.end());
}

bool CZipArchive::Mount(const char* archivePath, bool writable, const char* prefix, bool defer, uint32_t openFlags) {
    Unmount();
    m_ArchivePath = archivePath ? archivePath : "";
    m_Prefix = (prefix && prefix[0] != '/') ? prefix : "";
    m_OpenFlags = openFlags;
    m_Writable = writable;
    if (defer)
        return true;
    m_KeepOpen = true;
    return ReadDirectory();
}

void CZipArchive::Unmount() {
    if (m_Rebuilding)
        AbandonRebuild();
    CloseArchiveFile();
    m_File.reset();
    m_Entries.clear();
    m_OffsetOrder.clear();
    m_NameIndex.clear();
    m_NameHash.Clear();
    m_Loaded = false;
    m_DirectoryModified = false;
    m_OpenEntryCount = 0;
    m_NeedsReload = false;
    m_HasIdentity = false;
    m_Comment.clear();
}

bool CZipArchive::OpenArchiveFile(uint32_t extraFlags) {
    if (!m_File)
        m_File = std::make_unique<CFile>();
    if (m_File->IsOpen()) {
        if (!(extraFlags & FILE_WRITE) || m_FileWritable)
            return true;
        m_Map.Unmap();
        m_MapTried = false;
        m_File->Close();
    }
    m_FileWritable = (extraFlags & FILE_WRITE) != 0;
    if (m_File->Open(m_ArchivePath.c_str(),
                     (m_OpenFlags & ~(FILE_CREATE | FILE_APPEND | FILE_COMPRESSED | FILE_MEMORY | FILE_WRITE)) |
                         FILE_READ | FILE_ARCHIVE_OPEN | FILE_QUIET | extraFlags)) {
        RecordFileIdentity();
        return true;
    }
    m_FileWritable = false;
    return false;
}

void CZipArchive::RecordFileIdentity() {
    CFileBuf* buf = m_File ? m_File->GetBuf() : nullptr;
    m_HasIdentity = buf && GetOpenFileIdentity(buf->GetHandle(), m_FileDevice, m_FileInode);
}

void CZipArchive::CloseArchiveFile() {
    m_Map.Unmap();
    m_MapTried = false;
    if (m_File && m_File->IsOpen())
        m_File->Close();
    m_FileWritable = false;
}

const CMappedFile* CZipArchive::GetReadMap() {
    if (m_Map.IsMapped())
        return &m_Map;
    if (m_MapTried || !m_File || !m_File->IsOpen() || m_FileWritable || m_Rebuilding || !m_File->GetBuf())
        return nullptr;
    m_MapTried = true;
    return m_Map.Map(m_File->GetBuf()->GetHandle()) ? &m_Map : nullptr;
}

EZipLoadResult CZipArchive::Fail(const std::string& what) {
    m_LoadError = m_ArchivePath + ": " + what;
    m_Entries.clear();
    m_OffsetOrder.clear();
    m_NameIndex.clear();
    m_NameHash.Clear();
    m_Loaded = false;
    CloseArchiveFile();
    return EZipLoadResult::Damaged;
}

EZipLoadResult CZipArchive::Load() {
    m_NameHash.Clear();
    m_Entries.clear();
    m_LoadError.clear();
    if (!OpenArchiveFile(0))
        return Fail("cannot be opened");
    CFile& file = *m_File;
    int64_t size = file.GetSize();
    CZipEndRecord end;
    std::string error;
    if (!FindEndRecord(file, size, end, error))
        return Fail(error);
    m_Signature = end.m_Signature;
    m_Comment = end.m_Comment;

    uint32_t directorySize = end.GetDirectorySize();
    uint32_t directoryOffset = end.GetDirectoryOffset();
    size_t count = end.GetTotalEntries();
    static const char* const kNeedsZip64 = "it needs 64-bit (zip64) records, which are not supported";
    bool saturated = directoryOffset == 0xFFFFFFFFu || directorySize == 0xFFFFFFFFu;
    // Info-ZIP writes zip64 end records for piped input even when every field fits in 32 bits; they lie between
    // the directory and the end record. The 32-bit fields are valid unless one of them is saturated.
    int64_t directoryEnd = end.m_Position;
    uint8_t locator[kZip64LocatorSize];
    if (end.m_Position >= static_cast<int64_t>(kZip64LocatorSize + kZip64EndRecordSize) &&
        file.Seek(end.m_Position - static_cast<int64_t>(kZip64LocatorSize)) &&
        ReadExactly(file, locator, sizeof(locator)) && LoadU32(locator) == kZip64LocatorSignature) {
        if (saturated || count == 0xFFFF)
            return Fail(kNeedsZip64);
        int64_t locatorStart = end.m_Position - static_cast<int64_t>(kZip64LocatorSize);
        uint64_t stated = LoadU64(locator + 8);
        int64_t candidates[] = {stated < static_cast<uint64_t>(locatorStart) ? static_cast<int64_t>(stated) : -1,
                                locatorStart - static_cast<int64_t>(kZip64EndRecordSize)};
        directoryEnd = -1;
        for (int64_t candidate : candidates) {
            uint8_t head[12];
            if (candidate >= 0 && file.Seek(candidate) && ReadExactly(file, head, sizeof(head)) &&
                LoadU32(head) == kZip64EndSignature &&
                static_cast<uint64_t>(candidate) + 12 + LoadU64(head + 4) == static_cast<uint64_t>(locatorStart)) {
                directoryEnd = candidate;
                break;
            }
        }
        if (directoryEnd < 0)
            return Fail("its zip64 end record is missing or damaged");
    }
    if (saturated)
        return Fail(kNeedsZip64);
    if (directorySize > directoryEnd)
        return Fail("its central directory is larger than the data before its end record");
    // Data in front of the archive (an archive appended to a program) shifts every offset by the same amount.
    int64_t directoryStart = directoryEnd - directorySize;
    int64_t shift = directoryStart - directoryOffset;
    if (shift < 0)
        return Fail("its central directory offset lies beyond its end record");
    if (count > directorySize / kZipCentralRecordSize)
        return Fail("it counts more entries than its central directory can hold");

    std::vector<uint8_t> directory(directorySize);
    if (!file.Seek(directoryStart) || !ReadExactly(file, directory.data(), directory.size()))
        return Fail("its central directory could not be read");

    // The records are checked in directory order, then made into entries in name order: a list loads its items
    // in name order, and so it walks the entries and their names from the front to the back of memory.
    struct CRecord {
        size_t m_At; // where the record starts in the directory
        uint32_t m_DirectoryIndex;
    };
    std::vector<CRecord> records;
    records.reserve(count);
    size_t at = 0;
    while (records.size() < count) {
        if (at + 4 > directory.size())
            return Fail("its central directory ends early");
        uint32_t signature = LoadU32(&directory[at]);
        if (IsEndSignature(signature))
            break;
        if (signature != kZipCentralRecordSignature)
            return Fail("unexpected signature in its central directory");
        if (at + kZipCentralRecordSize > directory.size())
            return Fail("a central directory record runs past the directory");
        CZipCentralFields f;
        DecodeCentralFields(&directory[at + 4], f);
        size_t nameAt = at + kZipCentralRecordSize;
        size_t tailLength = size_t{f.m_ExtraLength} + f.m_CommentLength;
        if (nameAt + f.m_NameLength + tailLength > directory.size())
            return Fail("a central directory record runs past the directory");
        const char* name = reinterpret_cast<const char*>(&directory[nameAt]);
        std::string storedName(name, f.m_NameLength);
        if (f.m_CompressedSize == 0xFFFFFFFFu || f.m_UncompressedSize == 0xFFFFFFFFu ||
            f.m_LocalHeaderOffset == 0xFFFFFFFFu)
            return Fail("the entry " + storedName + " needs 64-bit (zip64) records, which are not supported");
        if (f.m_Method != 0) {
            Fail("the entry " + storedName + " is compressed");
            return EZipLoadResult::Compressed;
        }
        int64_t offset = int64_t{f.m_LocalHeaderOffset} + shift;
        // Stored data are as long as both sizes say; rewrites move entries by the compressed size.
        if (f.m_CompressedSize != f.m_UncompressedSize)
            return Fail("the sizes of the stored entry " + storedName + " differ");
        if (offset + static_cast<int64_t>(kZipLocalHeaderSize) + f.m_UncompressedSize > directoryStart)
            return Fail("the data of " + storedName + " lie outside the archive");
        records.push_back({at, static_cast<uint32_t>(records.size())});
        at = nameAt + f.m_NameLength + tailLength;
    }
    // Equal names keep their directory order, so the first of them is still the one found.
    auto nameOf = [&directory](const CRecord& record) {
        return std::string_view(reinterpret_cast<const char*>(&directory[record.m_At + kZipCentralRecordSize]),
                                LoadU16(&directory[record.m_At + 28]));
    };
    std::stable_sort(records.begin(), records.end(), [&nameOf](const CRecord& a, const CRecord& b) {
        return ComparePathNames(nameOf(a), nameOf(b)) < 0;
    });
    m_Entries.reserve(records.size());
    for (const CRecord& sorted : records) {
        const size_t record = sorted.m_At;
        CZipEntry& entry = m_Entries.emplace_back();
        DecodeCentralFields(&directory[record + 4], entry.m_Central);
        const CZipCentralFields& f = entry.m_Central;
        entry.m_Central.m_LocalHeaderOffset = static_cast<uint32_t>(int64_t{f.m_LocalHeaderOffset} + shift);
        entry.m_DirectoryIndex = static_cast<uint16_t>(sorted.m_DirectoryIndex);
        entry.m_FullName = m_Prefix;
        entry.m_FullName += nameOf(sorted);
        const size_t tailAt = record + kZipCentralRecordSize + f.m_NameLength;
        entry.m_ExtraAndComment.assign(directory.begin() + static_cast<ptrdiff_t>(tailAt),
                                       directory.begin() +
                                           static_cast<ptrdiff_t>(tailAt + f.m_ExtraLength + f.m_CommentLength));
    }

    m_ArchiveSize = size;
    m_DirectoryStart = directoryStart;
    m_Loaded = true;
    SortEntries();
    if (!m_KeepOpen)
        CloseArchiveFile();
    return EZipLoadResult::Loaded;
}

bool CZipArchive::ReadDirectory() {
    EZipLoadResult result = Load();
    if (result == EZipLoadResult::Compressed)
        FatalZipError("Compressed Zip File Found",
                      "%s has been created using an unsupported type of compression.  All zip archives must be "
                      "created with compression set to none or a type of compression supported by the game engine.",
                      m_ArchivePath, m_LoadError);
    return result == EZipLoadResult::Loaded;
}

void CZipArchive::ReloadIfNeeded() {
    if (!m_NeedsReload || m_OpenEntryCount > 0 || m_Rebuilding)
        return;
    for (const CZipEntry& entry : m_Entries)
        if (entry.m_InUse)
            return;
    m_NeedsReload = false;
    CloseArchiveFile();
    m_Loaded = false;
    if (m_KeepOpen)
        ReadDirectory();
}

void CZipArchive::NotifyFileReplaced(const CZipArchive* writer, uint64_t device, uint64_t inode) {
    for (CZipArchive* archive : LiveArchives()) {
        if (archive != writer && archive->m_Loaded && archive->m_HasIdentity && archive->m_FileDevice == device &&
            archive->m_FileInode == inode) {
            archive->m_NeedsReload = true;
            archive->ReloadIfNeeded();
        }
    }
}

void CZipArchive::EnsureLoaded() {
    if (m_NeedsReload)
        ReloadIfNeeded();
    if (!m_Loaded && !ReadDirectory())
        FatalZipError("FATAL ERROR IN ZIP", "There is something wrong with %s.  It may be an empty or damaged archive.",
                      m_ArchivePath, m_LoadError);
}

void CZipArchive::SortEntries() {
    m_OffsetOrder.resize(m_Entries.size());
    m_NameIndex.resize(m_Entries.size());
    for (size_t i = 0; i < m_Entries.size(); ++i)
        m_OffsetOrder[i] = m_NameIndex[i] = i;
    std::sort(m_OffsetOrder.begin(), m_OffsetOrder.end(), [this](size_t a, size_t b) {
        const CZipEntry& x = m_Entries[a];
        const CZipEntry& y = m_Entries[b];
        return x.m_Central.m_LocalHeaderOffset != y.m_Central.m_LocalHeaderOffset
                   ? x.m_Central.m_LocalHeaderOffset < y.m_Central.m_LocalHeaderOffset
                   : x.m_DirectoryIndex < y.m_DirectoryIndex;
    });
    // A directory just read is in name order already; only appended entries need the sort.
    const auto byName = [this](size_t a, size_t b) {
        return ComparePathNames(m_Entries[a].m_FullName.c_str(), m_Entries[b].m_FullName.c_str()) < 0;
    };
    if (!std::is_sorted(m_NameIndex.begin(), m_NameIndex.end(), byName))
        std::stable_sort(m_NameIndex.begin(), m_NameIndex.end(), byName);
    // Lookups by path go through a hash of positions in the sorted order, which also serves enumeration and
    // insertion points.
    m_NameHash.Clear(m_Entries.size());
    for (size_t at = 0; at < m_NameIndex.size(); ++at)
        m_NameHash.Add(m_Entries[m_NameIndex[at]].m_FullName.c_str(), static_cast<int>(at));
    m_LastFound = SIZE_MAX;
}

size_t CZipArchive::LowerBound(const char* fullName) const {
    auto it = std::lower_bound(m_NameIndex.begin(), m_NameIndex.end(), fullName, [this](size_t a, const char* name) {
        return ComparePathNames(m_Entries[a].m_FullName.c_str(), name) < 0;
    });
    return static_cast<size_t>(it - m_NameIndex.begin());
}

const CZipEntry* CZipArchive::FindEntry(const char* fullName, size_t* insertionIndex) const {
    if (!insertionIndex) {
        if (!fullName)
            return nullptr;
        // A list loads its items in name order, so the entry found last and the one after it are tried before
        // the hash. The one after answers only when the one found last is another name, so that of equal names
        // the first is still the one found.
        for (size_t at = m_LastFound; at < m_NameIndex.size() && at - m_LastFound < 2; ++at) {
            if (ComparePathNames(m_Entries[m_NameIndex[at]].m_FullName.c_str(), fullName) == 0) {
                m_LastFound = at;
                return &m_Entries[m_NameIndex[at]];
            }
        }
        const int found = m_NameHash.Find(fullName);
        if (found < 0)
            return nullptr;
        m_LastFound = static_cast<size_t>(found);
        return &m_Entries[m_NameIndex[m_LastFound]];
    }
    size_t index = LowerBound(fullName);
    if (insertionIndex)
        *insertionIndex = index;
    if (index < m_NameIndex.size() && ComparePathNames(m_Entries[m_NameIndex[index]].m_FullName.c_str(), fullName) == 0)
        return &m_Entries[m_NameIndex[index]];
    return nullptr;
}

bool CZipArchive::MatchesPrefix(const char* path, size_t length, bool allowShorter) const {
    if (length >= m_Prefix.size())
        return PathNamesEqualN(path, m_Prefix.c_str(), m_Prefix.size());
    return allowShorter && PathNamesEqualN(path, m_Prefix.c_str(), length);
}

CZipEntry* CZipArchive::FindEntryForPath(const char* path, uint32_t flags) {
    if (!path || !MatchesPrefix(path, FolderLength(path), false))
        return nullptr;
    CZipEntry* entry = const_cast<CZipEntry*>(FindEntry(path));
    if (entry && (flags & kZipOpenEnumeratedOnly) && !entry->m_Enumerated)
        return nullptr;
    return entry;
}

bool CZipArchive::Exists(const char* path) {
    EnsureLoaded();
    return FindEntryForPath(path, 0) != nullptr;
}

bool CZipArchive::IsWritable(const char* path, bool& writable) {
    EnsureLoaded();
    if (!FindEntryForPath(path, 0))
        return false;
    writable = m_Writable && IsPathWritable(m_ArchivePath.c_str(), m_OpenFlags & FILE_ABSOLUTE);
    return true;
}

int64_t CZipArchive::GetDataStart(CFile& file, CZipEntry& entry, std::vector<uint8_t>* firstBytes) {
    int64_t offset = entry.m_Central.m_LocalHeaderOffset;
    std::vector<uint8_t> block;
    if (entry.m_LocalNameAndExtraLength < 0) {
        // Read at its offset (no seek) when nothing is being written through the shared file.
        FILE* handle = &file == m_File.get() && !m_FileWritable && !m_Rebuilding && file.GetBuf()
                           ? file.GetBuf()->GetHandle()
                           : nullptr;
        bool read = false;
        const CMappedFile* map = &file == m_File.get() ? GetReadMap() : nullptr;
        if (map) {
            // The stream reads the map itself, so only the header is copied.
            block.resize(kZipLocalHeaderSize);
            read = map->CopyAt(block.data(), block.size(), offset) == block.size();
        } else if (handle) {
            // The entry's first bytes usually follow the header at the lengths the central record gives, so one
            // read brings both.
            const size_t guessed = kZipLocalHeaderSize + entry.m_Central.m_NameLength + entry.m_Central.m_ExtraLength;
            block.resize(firstBytes ? guessed + std::min<size_t>(kZipReadAhead, entry.m_Central.m_UncompressedSize)
                                    : kZipLocalHeaderSize);
            block.resize(ReadOpenFileAt(handle, block.data(), block.size(), offset));
            read = block.size() >= kZipLocalHeaderSize;
        } else {
            block.resize(kZipLocalHeaderSize);
            read = file.Seek(offset) && ReadExactly(file, block.data(), block.size());
        }
        if (!read || LoadU32(block.data()) != kZipLocalHeaderSignature)
            return -1;
        entry.m_LocalNameAndExtraLength = int32_t{LoadU16(block.data() + 26)} + LoadU16(block.data() + 28);
    }
    int64_t start = offset + static_cast<int64_t>(kZipLocalHeaderSize) + entry.m_LocalNameAndExtraLength;
    // A rewrite may grow the entry past the old end of the file; reading is bounded by the file.
    if (!entry.m_InUse && start + entry.m_Central.m_UncompressedSize > m_ArchiveSize)
        return -1;
    const size_t skip = kZipLocalHeaderSize + static_cast<size_t>(entry.m_LocalNameAndExtraLength);
    if (firstBytes && block.size() > skip) {
        const size_t count = std::min({block.size() - skip, kZipReadAhead, size_t{entry.m_Central.m_UncompressedSize}});
        firstBytes->assign(block.begin() + static_cast<std::ptrdiff_t>(skip),
                           block.begin() + static_cast<std::ptrdiff_t>(skip + count));
    }
    return start;
}

int64_t CZipArchive::GetDataEnd(CZipEntry& entry) {
    int64_t start = GetDataStart(*m_File, entry);
    return start < 0 ? -1 : start + entry.m_Central.m_CompressedSize;
}

bool CZipArchive::WriteLocalHeader(CFile& file, const CZipEntry& entry) {
    std::vector<uint8_t> header = MakeLocalHeader(entry.m_Central, entry.m_FullName.c_str() + m_Prefix.size());
    return file.Seek(entry.m_Central.m_LocalHeaderOffset) && WriteExactly(file, header.data(), header.size());
}

std::string CZipArchive::GetDiskPath() const {
    uint32_t flags = m_OpenFlags | GetPathRootFlags(m_ArchivePath.c_str());
    std::string full = MakeDataPath(m_ArchivePath.c_str(), flags);
    if (!full.empty() && PlatformFileExists(ResolvePathCase(full.c_str()).c_str()))
        return full;
    return m_ArchivePath;
}

// The archive file itself is never written: the copy is made beside it and renamed over it only when its new
// directory is complete, so that a failure at any byte (a full disk, a size limit, the process ending) leaves
// the archive with every old entry.
bool CZipArchive::BeginRebuild(int64_t cutFrom, int64_t cutTo) {
    if (!OpenArchiveFile(0))
        return false;
    auto copy = std::make_unique<CFile>();
    if (!copy->Open(GetDiskPath().c_str(),
                    FILE_ABSOLUTE | FILE_CREATE | FILE_WRITE | FILE_READ | FILE_QUIET | FILE_ARCHIVE_OPEN))
        return false;
    if (!CopyRange(*m_File, 0, cutFrom, *copy) || !CopyRange(*m_File, cutTo, m_DirectoryStart, *copy)) {
        copy->GetBuf()->MarkWriteFailed();
        copy->Close();
        return false;
    }
    int64_t distance = cutTo - cutFrom;
    for (CZipEntry& entry : m_Entries)
        if (entry.m_Central.m_LocalHeaderOffset >= cutTo)
            entry.m_Central.m_LocalHeaderOffset -= static_cast<uint32_t>(distance);
    m_DirectoryStart -= distance;
    // The identity of the file being replaced, so that its other mounts can be told.
    uint64_t device = m_FileDevice, inode = m_FileInode;
    bool hasIdentity = m_HasIdentity;
    CloseArchiveFile();
    m_File = std::move(copy);
    m_FileDevice = device;
    m_FileInode = inode;
    m_HasIdentity = hasIdentity;
    m_FileWritable = true;
    m_Rebuilding = true;
    return true;
}

void CZipArchive::AbandonRebuild() {
    if (m_File && m_File->IsOpen()) {
        m_File->GetBuf()->MarkWriteFailed();
        m_File->Close();
    }
    m_Rebuilding = false;
    m_FileWritable = false;
    m_DirectoryModified = false;
    // The records describe the copy that was thrown away; the archive on disk is read again.
    m_NeedsReload = true;
}

CZipEntry* CZipArchive::OpenForWriting(std::string fullName) {
    if (!m_Writable || m_OpenEntryCount > 0 || m_Rebuilding)
        return nullptr;
    for (const CZipEntry& other : m_Entries)
        if (other.m_InUse)
            return nullptr;
    // Another writer (an append) may have changed the file since its directory was read: the rewrite starts from
    // what is on disk, so nothing added meanwhile is lost.
    CloseArchiveFile();
    if (Load() != EZipLoadResult::Loaded || !OpenArchiveFile(0))
        return nullptr;
    CZipEntry* entry = const_cast<CZipEntry*>(FindEntry(fullName.c_str()));
    if (!entry || GetDataStart(*m_File, *entry) < 0)
        return nullptr;
    size_t entryIndex = static_cast<size_t>(entry - m_Entries.data());
    size_t orderIndex =
        static_cast<size_t>(std::find(m_OffsetOrder.begin(), m_OffsetOrder.end(), entryIndex) - m_OffsetOrder.begin());
    int64_t cutFrom = entry->m_Central.m_LocalHeaderOffset;
    int64_t cutTo = orderIndex + 1 < m_OffsetOrder.size()
                        ? int64_t{m_Entries[m_OffsetOrder[orderIndex + 1]].m_Central.m_LocalHeaderOffset}
                        : m_DirectoryStart;
    if (!BeginRebuild(cutFrom, cutTo))
        return nullptr;
    CZipCentralFields& f = entry->m_Central;
    f.m_LocalHeaderOffset = static_cast<uint32_t>(m_DirectoryStart);
    f.m_Crc32 = 0;
    f.m_CompressedSize = 0;
    f.m_UncompressedSize = 0;
    GetDosDateTimeNow(f.m_Date, f.m_Time);
    f.m_Method = 0;
    // The new data carry their sizes and CRC in the headers; no data descriptor follows them.
    f.m_Flags = static_cast<uint16_t>(f.m_Flags & ~kZipDataDescriptorFlag);
    // The central record keeps its comment; its extra field goes, like the local header's.
    entry->m_ExtraAndComment.erase(entry->m_ExtraAndComment.begin(),
                                   entry->m_ExtraAndComment.begin() +
                                       std::min<size_t>(f.m_ExtraLength, entry->m_ExtraAndComment.size()));
    f.m_ExtraLength = 0;
    entry->m_LocalNameAndExtraLength = f.m_NameLength;
    SortEntries();
    if (!WriteLocalHeader(*m_File, *entry)) {
        AbandonRebuild();
        return nullptr;
    }
    m_DirectoryModified = true;
    return entry;
}

CFileBuf* CZipArchive::BeginAppend(const std::string& storedName) {
    if (m_Entries.size() >= 0xFFFF || m_OpenEntryCount > 0 || m_Rebuilding ||
        !BeginRebuild(m_DirectoryStart, m_DirectoryStart))
        return nullptr;
    CZipEntry entry;
    entry.m_FullName = m_Prefix + storedName;
    CZipCentralFields& f = entry.m_Central;
    f.m_VersionMadeBy = 42;
    f.m_VersionNeeded = 10;
    f.m_NameLength = static_cast<uint16_t>(storedName.size());
    f.m_LocalHeaderOffset = static_cast<uint32_t>(m_DirectoryStart);
    GetDosDateTimeNow(f.m_Date, f.m_Time);
    entry.m_LocalNameAndExtraLength = f.m_NameLength;
    entry.m_DirectoryIndex = static_cast<uint16_t>(m_Entries.size());
    m_Entries.push_back(std::move(entry));
    SortEntries();
    CZipEntry& added = m_Entries.back();
    if (!WriteLocalHeader(*m_File, added)) {
        AbandonRebuild();
        return nullptr;
    }
    m_DirectoryModified = true;
    return OpenEntryStream(added, FILE_READ | FILE_WRITE | FILE_CREATE, true);
}

CFileBuf* CZipArchive::OpenEntry(const char* path, uint32_t flags) {
    EnsureLoaded();
    CZipEntry* entry = FindEntryForPath(path, flags);
    if (!entry)
        return nullptr;
    bool rewrite = (flags & FILE_CREATE) != 0;
    if (rewrite && !(entry = OpenForWriting(entry->m_FullName)))
        return nullptr;
    CFileBuf* stream = OpenEntryStream(*entry, flags, rewrite);
    if (stream && !rewrite)
        PrefetchNextEntry();
    return stream;
}

// A list loads its items in name order, and the entries lie in the archive in another order, so the next entry's
// header and first bytes are brought into the cache while this one is read.
void CZipArchive::PrefetchNextEntry() {
    const CMappedFile* map = m_Map.IsMapped() ? &m_Map : nullptr;
    const size_t next = m_LastFound + 1;
    if (!map || m_LastFound >= m_NameIndex.size() || next >= m_NameIndex.size())
        return;
    const CZipCentralFields& f = m_Entries[m_NameIndex[next]].m_Central;
    constexpr size_t kFirstBytes = 192;
    map->Prefetch(f.m_LocalHeaderOffset, kZipLocalHeaderSize + f.m_NameLength + f.m_ExtraLength +
                                             std::min<size_t>(f.m_UncompressedSize, kFirstBytes));
}

CFileBuf* CZipArchive::OpenEntryStream(CZipEntry& entry, uint32_t flags, bool rewrite) {
    std::unique_ptr<CFile> privateFile;
    CFile* file = nullptr;
    // While a rewrite is under way the entries are where the copy has them, so readers share it.
    if ((flags & FILE_PRIVATE_ARCHIVE) && !rewrite && !m_Rebuilding) {
        privateFile = std::make_unique<CFile>();
        if (!privateFile->Open(m_ArchivePath.c_str(), (m_OpenFlags & ~(FILE_WRITE | FILE_CREATE | FILE_APPEND)) |
                                                          FILE_READ | FILE_ARCHIVE_OPEN | FILE_QUIET))
            return nullptr;
        file = privateFile.get();
    } else {
        if (!OpenArchiveFile(0))
            return nullptr;
        file = m_File.get();
    }
    // A stream being written may run past the old end of the file; only readers are bounded by it.
    entry.m_InUse = rewrite;
    std::vector<uint8_t> firstBytes;
    int64_t dataStart = GetDataStart(*file, entry, rewrite ? nullptr : &firstBytes);
    if (dataStart < 0) {
        entry.m_InUse = false;
        if (rewrite)
            AbandonRebuild();
        if (!privateFile && m_OpenEntryCount == 0 && !m_KeepOpen)
            CloseArchiveFile();
        return nullptr;
    }
    if (!privateFile)
        ++m_OpenEntryCount;
    entry.m_InUse = true;
    return new CZipFileBuf(*this, entry, *file, std::move(privateFile), dataStart, rewrite ? flags | FILE_WRITE : flags,
                           std::move(firstBytes));
}

bool CZipArchive::WriteDirectory() {
    int64_t end = m_OffsetOrder.empty() ? m_DirectoryStart : GetDataEnd(m_Entries[m_OffsetOrder.back()]);
    if (end < 0 || end > UINT32_MAX)
        return false;
    std::vector<uint8_t> out;
    for (size_t index : m_OffsetOrder) {
        const CZipEntry& entry = m_Entries[index];
        AppendCentralRecord(out, entry.m_Central, entry.m_FullName.c_str() + m_Prefix.size(), entry.m_ExtraAndComment);
    }
    uint32_t directorySize = static_cast<uint32_t>(out.size());
    AppendEndRecord(out, m_Signature, m_OffsetOrder.size(), directorySize, static_cast<uint32_t>(end), m_Comment);
    if (!m_File->Seek(end) || !WriteExactly(*m_File, out.data(), out.size()))
        return false;
    int64_t size = end + static_cast<int64_t>(out.size());
    if (!m_File->SetSize(size))
        return false;
    m_ArchiveSize = size;
    m_DirectoryStart = end;
    m_DirectoryModified = false;
    return true;
}

bool CZipArchive::ReleaseEntry(CZipEntry&, bool rewritten, bool dataWritten) {
    bool ok = true;
    if (m_OpenEntryCount > 0)
        --m_OpenEntryCount;
    // Only the rewrite's own close knows the final length and CRC; readers closing meanwhile leave it be.
    if (rewritten && m_Rebuilding) {
        ok = dataWritten && WriteDirectory();
        if (!ok)
            m_File->GetBuf()->MarkWriteFailed();
        // Closing flushes the copy and renames it over the archive, or removes it after a failure.
        ok = m_File->Close() && ok;
        uint64_t device = m_FileDevice, inode = m_FileInode;
        bool hasIdentity = m_HasIdentity;
        m_Rebuilding = false;
        CloseArchiveFile();
        if (!ok)
            AbandonRebuild();
        else if (hasIdentity)
            NotifyFileReplaced(this, device, inode);
        // Streams still reading share the archive file, so it stays available to them.
        if (m_OpenEntryCount > 0)
            OpenArchiveFile(0);
    }
    if (m_OpenEntryCount == 0 && !m_KeepOpen)
        CloseArchiveFile();
    if (m_NeedsReload)
        ReloadIfNeeded();
    return ok;
}

void CZipArchive::Enumerate(CEnumerateFilesCallback& callback, const CFileSearchSpec& spec) {
    EnsureLoaded();
    const char* folder = spec.GetFolder() ? spec.GetFolder() : "";
    size_t folderLength = std::strlen(folder);
    const char* namePrefix = spec.GetNamePrefix() ? spec.GetNamePrefix() : "";
    size_t namePrefixLength = std::strlen(namePrefix);
    if (!MatchesPrefix(folder, folderLength, true))
        return;
    size_t first = LowerBound(folder);
    CZipTimeConverter times;
    for (int e = 0; e < spec.GetExtensionCount(); ++e) {
        std::string extension = spec.GetExtension(e);
        if (!extension.empty())
            extension = "." + extension;
        std::string lastFolder;
        for (size_t i = first; i < m_NameIndex.size(); ++i) {
            CZipEntry& entry = m_Entries[m_NameIndex[i]];
            if (!StartsWithPath(entry.m_FullName, folder, folderLength))
                break;
            const char* rest = entry.m_FullName.c_str() + folderLength;
            const char* slash = std::strchr(rest, '/');
            if (spec.m_FoldersOnly == 1) {
                if (!slash || slash == rest)
                    continue;
                std::string component(rest, static_cast<size_t>(slash - rest));
                if (!PathNamesEqualN(component.c_str(), namePrefix, namePrefixLength) ||
                    (!lastFolder.empty() && ComparePathNames(component.c_str(), lastFolder.c_str()) == 0))
                    continue;
                lastFolder = component;
                std::string reported = spec.m_BareNames == 1 ? component : std::string(folder) + component;
                callback.Found(reported.c_str(), 0, 0);
                continue;
            }
            // Folder entries (names ending in '/', as Info-ZIP stores them) are not files.
            if (!entry.m_FullName.empty() && entry.m_FullName.back() == '/')
                continue;
            if (slash && spec.m_DescentMode != 0 && spec.m_DescentMode != 1)
                continue;
            if (slash && spec.m_DescentMode == 1 && HasHiddenFolder(rest))
                continue;
            const char* baseName = entry.m_FullName.c_str() + FolderLength(entry.m_FullName.c_str());
            if (!PathNamesEqualN(baseName, namePrefix, namePrefixLength) ||
                (!extension.empty() && !EndsWithPath(entry.m_FullName, extension)))
                continue;
            const char* reported = spec.m_BareNames == 1 ? baseName : entry.m_FullName.c_str();
            entry.m_Enumerated = callback.Found(reported, entry.m_Central.m_UncompressedSize,
                                                times.Convert(entry.m_Central.m_Date, entry.m_Central.m_Time));
        }
    }
}

// A new entry of an archive file that is not mounted: the archive is read for the occasion and rebuilt with the
// entry after its last one, like a rewrite. An entry of the same name is replaced, so the directory keeps one
// record per name.
class CFileAppendedToZipArchiveFileBuf : public CFileBuf {
public:
    static constexpr size_t kMaxNameLength = 256;

    CFileAppendedToZipArchiveFileBuf(std::unique_ptr<CZipArchive> archive, CFileBuf* stream)
        : m_Archive(std::move(archive)), m_Stream(stream) {}
    ~CFileAppendedToZipArchiveFileBuf() override { CFileAppendedToZipArchiveFileBuf::Close(); }

    size_t Write(const void* data, size_t n) override { return m_Stream ? m_Stream->Write(data, n) : 0; }
    size_t Read(void* data, size_t n) override { return m_Stream ? m_Stream->Read(data, n) : 0; }
    bool Seek(int64_t position) override { return m_Stream && m_Stream->Seek(position); }
    bool SeekRelative(int64_t offset) override { return m_Stream && m_Stream->SeekRelative(offset); }
    int64_t Tell() override { return m_Stream ? m_Stream->Tell() : -1; }
    int64_t GetSize() override { return m_Stream ? m_Stream->GetSize() : 0; }
    bool SetSize(int64_t n) override { return m_Stream && m_Stream->SetSize(n); }

    bool Close() override {
        if (!m_Stream)
            return true;
        bool ok = m_Stream->Close();
        m_Stream.reset();
        m_Archive.reset();
        return ok;
    }

private:
    std::unique_ptr<CZipArchive> m_Archive;
    std::unique_ptr<CFileBuf> m_Stream;
};

CFileBuf* OpenZipEntryForAppend(const char* archivePath, const char* entryName) {
    std::string name = entryName ? entryName : "";
    std::replace(name.begin(), name.end(), '\\', '/');
    if (!archivePath || name.empty() || name.size() > CFileAppendedToZipArchiveFileBuf::kMaxNameLength)
        return nullptr;
    auto archive = std::make_unique<CZipArchive>();
    if (!archive->Mount(archivePath, true, "", true, FILE_ABSOLUTE | FILE_QUIET) ||
        archive->Load() != EZipLoadResult::Loaded)
        return nullptr;
    // Appended archives always end with the system's own signature.
    archive->m_Signature = kZipVariantEndSignature;
    CFileBuf* stream = archive->FindEntry(name.c_str())
                           ? archive->OpenEntry(name.c_str(), FILE_READ | FILE_WRITE | FILE_CREATE)
                           : archive->BeginAppend(name);
    if (!stream)
        return nullptr;
    return new CFileAppendedToZipArchiveFileBuf(std::move(archive), stream);
}
