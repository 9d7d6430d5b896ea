// CFile, the disk and memory streams, memory files by name, the compressed block, the load notification and
// the start-up scan that mounts the data folder's archives.
#include "engine/files/File.h"

#include "engine/files/FileSearch.h"
#include "engine/files/InflateLimit.h"
#include "engine/files/Settings.h"
#include "engine/files/VirtualDirectory.h"
#include "engine/files/WritePaths.h"
#include "engine/files/ZipArchive.h"
#include "engine/object/CharArray.h"
#include "engine/object/DebugTextConsole.h"
#include "engine/object/Diagnostics.h"
#include "engine/object/JString.h"
#include "engine/object/PerformanceMonitor.h"
#include "engine/platform/DiskFile.h"
#include "engine/platform/FileSystem.h"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

namespace {

// Size of the stack buffers that paths are joined into or cut in; JoinPath refuses a data path
// that does not fit, which MakeShippedDataPath turns into an empty string, and snprintf cuts a
// longer folder path short.
constexpr size_t kPathBufferSize = 1024;
// Memory-file names are this prefix, then eight hex digits of the stream's number, then "/" and a
// name. FindMemoryFileBuf compares only the prefix's characters, without its terminating zero.
constexpr const char kMemoryFilePrefix[] = "~CFileBuf 0x";
constexpr size_t kMemoryFilePrefixLength = sizeof(kMemoryFilePrefix) - 1;
// CFile::Read counts each request shorter than this many bytes in m_SmallReads.
constexpr size_t kSmallReadLimit = 2000;
// Chunk sizes of the bulk loops: MoveBytes uses the first, CopyTo the second, and ComputeCrc32 and
// both ContentsEqual the third.
constexpr size_t kMoveChunk = 65536;
constexpr size_t kCopyChunk = 524288;
constexpr size_t kCompareChunk = 65536;
// Deflate cannot expand data by more than this factor; a block that claims more is damaged.
constexpr uint64_t kMaxInflateRatio = 1032;
// Packed bytes zlib may have taken in without inflating them yet (its bit buffer), and a match under way.
constexpr uint64_t kInflateHeldBytes = 16;

// Folder that relative paths are joined to. SetDataFolder turns a null folder into ".", and
// HasSecondLookup treats ".", "./" and "" as the current folder.
std::string g_DataFolder = ".";
// Counts only CFile objects whose stream came from OpenFileBuf (m_Counted). Memory-file,
// compressed-write and attached streams are never counted. The peak is the highest count seen.
int g_OpenFileCount = 0;
int g_PeakOpenFileCount = 0;
// Receives the path of each notified read; a nonzero suspend count or the disabled flag set by
// ScanZipArchives keeps it silent.
FileLoadCallback g_LoadCallback = nullptr;
int g_LoadCallbackSuspended = 0;
bool g_LoadCallbackDisabled = false;
// Set by MountArchive once any archive mounts; from then on relative paths are looked up in the
// virtual directory as well as on disk.
bool g_ArchivesMounted = false;
bool g_ArchivesScanned = false;

// Live memory files by the number their names carry.
std::map<uint32_t, CMemFileBuf*>& MemoryFiles() {
    // A function-local static is built on first use, so the map exists even when memory files are
    // named during static initialisation.
    static std::map<uint32_t, CMemFileBuf*> files;
    return files;
}
// Number zero is never given out: a stream's m_MemoryFileId of zero means it has no name.
uint32_t g_NextMemoryFileId = 1;

bool IsBreak(uint8_t c) {
    return c == '\r' || c == '\n';
}

// Bytes of the break at line[0] that belong to it: CR x LF (x a break) is one, CR LF and LF CR are one,
// CR CR and LF LF are two breaks of which only the first is taken.
size_t BreakLength(const uint8_t* line, size_t available) {
    // Examples: "\r\n\n" and "\r\r\n" are each one break of three bytes; "\r\n" followed by other
    // text is two; "\n\n" is one byte, and the second LF ends the next, empty line.
    if (available >= 3 && line[0] == '\r' && IsBreak(line[1]) && line[2] == '\n') {
        return 3;
    }
    if (available >= 2 && IsBreak(line[1]) && line[1] != line[0]) {
        return 2;
    }
    return 1;
}

// Returns -1 for any byte that is not a hex digit, including the terminating zero, so a name cut
// short inside its eight digits is rejected.
int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

// Byte order is fixed low byte first, whatever the host's order, for binary values, the
// compressed-block header and the digits of memory-file names.
void StoreLE32(uint8_t* out, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        out[i] = static_cast<uint8_t>(value >> (8 * i));
    }
}

uint32_t LoadLE32(const uint8_t* in) {
    return static_cast<uint32_t>(in[0]) | static_cast<uint32_t>(in[1]) << 8 | static_cast<uint32_t>(in[2]) << 16 |
           static_cast<uint32_t>(in[3]) << 24;
}

// A relative path missing from the data folder is looked for again relative to the current folder, unless the
// data folder is the current folder and the first lookup already looked there.
bool HasSecondLookup(uint32_t flags) {
    // Absolute paths were already tried as given, so they get no second lookup.
    if (flags & FILE_ABSOLUTE) {
        return false;
    }
    size_t length = g_DataFolder.size();
    // Trailing separators are trimmed before the test. Example: "data/" gives length 4 and a
    // second lookup; "./" trims to "." and gets none.
    while (length > 0 && (g_DataFolder[length - 1] == '/' || g_DataFolder[length - 1] == '\\')) {
        --length;
    }
    return !(length == 0 || (length == 1 && g_DataFolder[0] == '.'));
}

// Copies the shipped file of a data path to its place in the user's folders, unless a copy is there already.
void CopyShippedFileForWriting(const char* path, const std::string& target) {
    // An existing copy in the user's folders is kept as it is, so earlier writes are never
    // overwritten by the shipped file.
    PlatformFileInfo info;
    if (PlatformGetFileInfo(target.c_str(), info)) {
        return;
    }
    std::string shipped;
    // The shipped file is found with case resolution. When there is none, nothing is copied and
    // the writer starts from an empty or new file.
    if (!ResolveExistingPathCase(MakeShippedDataPath(path).c_str(), shipped)) {
        return;
    }
    std::FILE* from = std::fopen(shipped.c_str(), "rb");
    if (from == nullptr) {
        return;
    }
    // The target's folder is cut from its path and created first, so that the copy can be opened
    // for writing.
    char folder[kPathBufferSize];
    snprintf(folder, sizeof(folder), "%s", target.c_str());
    CutFileNameFromPath(folder);
    if (folder[0] != 0) {
        CreateFolderPath(folder);
    }
    if (std::FILE* to = std::fopen(target.c_str(), "wb")) {
        char block[65536];
        size_t n = 0;
        // Copies in 64 KiB blocks until the shipped file ends or a write comes up short.
        while ((n = std::fread(block, 1, sizeof block, from)) > 0 && std::fwrite(block, 1, n, to) == n) {
        }
        std::fclose(to);
    }
    std::fclose(from);
}

} // namespace

// Lookup order: a null path gives an empty string, an absolute path is used as given, a written
// copy in the user's folders wins next, and otherwise the path is joined to the data folder.
std::string MakeDataPath(const char* path, uint32_t flags) {
    if (path == nullptr) {
        return {};
    }
    if (flags & FILE_ABSOLUTE) {
        return path;
    }
    // What the game wrote to the user's folders stands in for the shipped file.
    if (std::string written = FindWrittenCopy(path); !written.empty()) {
        return written;
    }
    return MakeShippedDataPath(path);
}

// Absolute paths are used as given. Relative paths go to the data folder when writes are not
// redirected, and otherwise to the place GetWritePath gives in the user's folders.
std::string MakeDataWritePath(const char* path, uint32_t flags) {
    if (path == nullptr) {
        return {};
    }
    if ((flags & FILE_ABSOLUTE) || !AreWritesRedirected()) {
        return (flags & FILE_ABSOLUTE) ? std::string(path) : MakeShippedDataPath(path);
    }
    return GetWritePath(path);
}

// Joins the path to the data folder. A result too long for the buffer gives an empty string, which
// every caller here treats as no path.
std::string MakeShippedDataPath(const char* path) {
    if (path == nullptr) {
        return {};
    }
    char full[kPathBufferSize];
    if (!JoinPath(full, sizeof(full), g_DataFolder.c_str(), path)) {
        return {};
    }
    return full;
}

// Paths of fewer than two characters get no flags, so even "/" alone stays relative. A leading
// slash or backslash, a colon as second character (a drive letter) or a leading "./" makes the
// path absolute and quiet, which keeps it out of archives and load notification.
uint32_t GetPathRootFlags(const char* path) {
    if (path == nullptr || path[0] == 0 || path[1] == 0) {
        return 0;
    }
    if (path[0] == '\\' || path[0] == '/' || path[1] == ':' || (path[0] == '.' && path[1] == '/')) {
        return FILE_ABSOLUTE | FILE_QUIET;
    }
    return 0;
}

const char* GetDataFolder() {
    return g_DataFolder.c_str();
}
// A null folder resets the data folder to the current folder.
void SetDataFolder(const char* folder) {
    // Built apart and moved in: g++ 12 reports a false overlap for an assignment of the literal "." here.
    g_DataFolder = std::string(folder ? folder : ".");
}

// ---------------------------------------------------------------------------------------------------------------
// Disk streams

CFileBuf::~CFileBuf() {
    // Closing here flushes, commits or removes the temporary file, and releases the stdio handle
    // before the object is gone.
    CFileBuf::Close();
}

CFileBuf* CFileBuf::Open(const char* path, uint32_t flags) {
    // One monitor for the whole process; it times every disk open made through Open.
    static CPerformanceMonitor monitor("fopen");
    monitor.Begin();
    CFileBuf* buf = OpenDisk(path, flags);
    monitor.End();
    return buf;
}

// Reads go straight to a case-resolved open. Writes either create a temporary file beside the
// target, append, or update an existing file in place ("r+b"), depending on FILE_CREATE and
// FILE_APPEND.
CFileBuf* CFileBuf::OpenDisk(const char* path, uint32_t flags) {
    if (path == nullptr || path[0] == 0) {
        return nullptr;
    }
    const bool writing = (flags & FILE_WRITE) != 0;
    const std::string dataPath = writing ? MakeDataWritePath(path, flags) : MakeDataPath(path, flags);
    if (dataPath.empty()) {
        return nullptr;
    }
    // Only relative writes are redirected; absolute paths are written where they point.
    if (writing && !(flags & FILE_ABSOLUTE) && AreWritesRedirected()) {
        // The user's folders mirror the game's: a file written there gets its folders, and a shipped file that
        // is changed in place is copied there first.
        flags |= FILE_CREATE_FOLDERS;
        // A plain create replaces the whole contents, so nothing is copied for it. Appending and
        // updating in place need the shipped contents there first.
        if (!(flags & FILE_CREATE) || (flags & FILE_APPEND)) {
            CopyShippedFileForWriting(path, dataPath);
        }
    }
    if (!writing) {
        // The data path is tried first, then the raw path relative to the current folder, when
        // HasSecondLookup allows it.
        FILE* file = OpenFileResolvingCase(dataPath.c_str(), "rb");
        if (file == nullptr && HasSecondLookup(flags)) {
            file = OpenFileResolvingCase(path, "rb");
        }
        return AdoptReadFile(file);
    }
    std::string full;
    const bool fullFound = ResolveExistingPathCase(dataPath.c_str(), full);

    // The read-only attribute is cleared only when the caller asks for it with
    // FILE_CLEAR_READ_ONLY.
    if (writing && (flags & FILE_CLEAR_READ_ONLY) && IsFileReadOnly(full.c_str())) {
        SetFileReadOnly(full.c_str(), false);
    }

    if (writing && (flags & (FILE_CREATE | FILE_APPEND))) {
        const bool append = (flags & FILE_APPEND) != 0;
        // A link stays a link: the new contents go to the file it names, and the temporary file beside that.
        full = ResolveSymbolicLinks(full.c_str());
        PlatformFileInfo existing;
        const bool exists = PlatformGetFileInfo(full.c_str(), existing);
        if (exists && (existing.m_IsFolder || existing.m_IsReadOnly)) {
            return nullptr; // as the system's own create would refuse it
        }
        // The second attempt follows only after the missing folders were created, and only for a
        // file that did not exist and a caller that asked for FILE_CREATE_FOLDERS.
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (append) {
                if (FILE* file = fopen(full.c_str(), "ab")) {
                    return new CFileBuf(file, true);
                }
            } else {
                std::string tempPath;
                // New contents go to a temporary file; Close renames it over the target only when
                // every write succeeded, so the target holds either its old contents or the whole
                // new file. Files marked FILE_REBUILDABLE skip forcing the data to disk.
                if (FILE* file = CreateTempFileBeside(full.c_str(), tempPath)) {
                    CFileBuf* buf = new CFileBuf(file, true);
                    buf->m_TempPath = tempPath;
                    buf->m_TargetPath = full;
                    buf->m_ForceToDisk = (flags & FILE_REBUILDABLE) == 0;
                    return buf;
                }
            }
            // When the file already exists, creating folders cannot help, so a failed open ends
            // here.
            if (exists || !(flags & FILE_CREATE_FOLDERS)) {
                return nullptr;
            }
            char folder[kPathBufferSize];
            snprintf(folder, sizeof(folder), "%s", full.c_str());
            CutFileNameFromPath(folder);
            // A create that fails still counts when the folder exists afterwards.
            if (folder[0] == 0 || (!CreateFolderPath(folder) && !PlatformFolderExists(folder))) {
                return nullptr;
            }
        }
        return nullptr;
    }

    // A name that matches nothing is not tried.
    FILE* file = fullFound ? fopen(full.c_str(), "r+b") : nullptr;
    if (file == nullptr && HasSecondLookup(flags)) {
        std::string local;
        if (ResolveExistingPathCase(path, local)) {
            file = fopen(local.c_str(), "r+b");
        }
    }
    return AdoptReadFile(file);
}

// Wraps a read handle as an owned stream; a null handle gives null.
CFileBuf* CFileBuf::AdoptReadFile(FILE* file) {
    if (file == nullptr) {
        return nullptr;
    }
    // stdio opens folders for reading; their size and contents are not a file's.
    if (IsOpenFileFolder(file)) {
        fclose(file);
        return nullptr;
    }
    return new CFileBuf(file, true);
}

namespace {
// Negative means no injected failure. Otherwise it is the number of bytes that all disk writes
// together may still write before they come up short.
int64_t g_WriteFailureBudget = -1;

// Whether CFileBuf::Open would open the path for reading (the same places, a folder refused), found from the
// attributes of the file instead of opening it.
bool DiskFileOpensForReading(const char* path, uint32_t flags) {
    // Follows the read branch of OpenDisk: the data path first, then the raw path when a second
    // lookup is allowed. Only a readable file counts; a folder does not.
    const std::string dataPath = MakeDataPath(path, flags);
    if (dataPath.empty()) {
        return false;
    }
    EDiskEntryAccess access = GetDiskEntryReadAccess(dataPath.c_str());
    if (access == EDiskEntryAccess::kNone && HasSecondLookup(flags)) {
        access = GetDiskEntryReadAccess(path);
    }
    return access == EDiskEntryAccess::kReadableFile;
}
} // namespace

// Example: a budget of 10 followed by two 8-byte writes writes 8, then 2 with a failure, then
// nothing for every later write. A negative value turns the injection off.
void InjectDiskWriteFailure(int64_t bytesBeforeFailure) {
    g_WriteFailureBudget = bytesBeforeFailure;
}

size_t CFileBuf::Write(const void* data, size_t n) {
    if (m_File == nullptr || n == 0) {
        return 0;
    }
    size_t allowed = n;
    if (g_WriteFailureBudget >= 0) {
        allowed = static_cast<size_t>(std::min<int64_t>(g_WriteFailureBudget, static_cast<int64_t>(n)));
        g_WriteFailureBudget -= static_cast<int64_t>(allowed);
    }
    size_t written = allowed > 0 ? fwrite(data, 1, allowed, m_File) : 0;
    // Any short write, injected or real, marks the stream. Close then reports failure, and a
    // temporary file is removed instead of replacing its target.
    if (written < n) {
        m_WriteFailed = true;
    }
    return written;
}

size_t CFileBuf::Read(void* data, size_t n) {
    if (m_File == nullptr || n == 0) {
        return 0;
    }
    return fread(data, 1, n, m_File);
}

bool CFileBuf::SeekRelative(int64_t offset) {
    // The offset is narrowed to long for fseek.
    return m_File != nullptr && fseek(m_File, static_cast<long>(offset), SEEK_CUR) == 0;
}

bool CFileBuf::Seek(int64_t position) {
    return m_File != nullptr && position >= 0 && fseek(m_File, static_cast<long>(position), SEEK_SET) == 0;
}

int64_t CFileBuf::Tell() {
    return m_File == nullptr ? -1 : static_cast<int64_t>(ftell(m_File));
}

// Finds the size by seeking to the end and returns to the previous position afterwards. Any
// failure gives 0.
int64_t CFileBuf::GetSize() {
    if (m_File == nullptr) {
        return 0;
    }
    long position = ftell(m_File);
    if (position < 0 || fseek(m_File, 0, SEEK_END) != 0) {
        return 0;
    }
    long size = ftell(m_File);
    fseek(m_File, position, SEEK_SET);
    return size < 0 ? 0 : static_cast<int64_t>(size);
}

bool CFileBuf::SetSize(int64_t n) {
    return SetOpenFileLength(m_File, n);
}

// Three cases. A stream that is not owned is only flushed, and its handle stays open for its
// owner. A temporary file is closed, then renamed over the target, or removed on any failure. A
// plain file is simply closed. The fields are then reset, so a second Close returns true.
bool CFileBuf::Close() {
    if (m_File == nullptr) {
        return true;
    }
    bool ok = true;
    if (!m_Owned) {
        ok = fflush(m_File) == 0;
    } else if (!m_TempPath.empty()) {
        ok = FlushAndCloseFile(m_File, m_ForceToDisk) && !m_WriteFailed;
        ok = ok ? ReplaceFileWithTemp(m_TempPath.c_str(), m_TargetPath.c_str())
                : (RemoveDiskFile(m_TempPath.c_str()), false);
    } else {
        ok = fclose(m_File) == 0 && !m_WriteFailed;
    }
    m_File = nullptr;
    m_TempPath.clear();
    m_TargetPath.clear();
    m_WriteFailed = false;
    m_ForceToDisk = true;
    return ok;
}

// Reads from the start in chunks and leaves the position at the end. When the seek fails, the
// result is the CRC of no data.
uint32_t CFileBuf::ComputeCrc32() {
    uint32_t crc = kZipCrc32Start;
    if (!Seek(0)) {
        return ZipCrc32Final(crc);
    }
    std::vector<uint8_t> chunk(kCompareChunk);
    while (size_t got = Read(chunk.data(), chunk.size())) {
        crc = ZipCrc32Update(crc, chunk.data(), got);
    }
    return ZipCrc32Final(crc);
}

// A disk stream has no memory block to give, so it reports an empty length.
uint8_t* CFileBuf::DetachBlock(size_t* length) {
    if (length) {
        *length = 0;
    }
    return nullptr;
}

// Works through the virtual Read, Tell and Seek, so archive entry streams read lines like disk files.
bool CFileBuf::ReadLine(CJString& out) {
    // Reads ahead into a growing buffer from the current position, finds the first break, and then
    // seeks back to just past the line and its break, so the bytes read ahead are read again
    // later.
    const int64_t start = Tell();
    if (start < 0) {
        out.Empty();
        return false;
    }
    // Starts at 80 bytes, or one more than the string's capacity; one byte of the buffer is always
    // kept spare.
    std::vector<uint8_t> buffer(std::max<size_t>(80, static_cast<size_t>(std::max(out.GetCapacity(), 0)) + 1));
    size_t have = 0;
    size_t searched = 0;
    bool atEnd = false;
    size_t lineEnd = SIZE_MAX;
    for (;;) {
        // The buffer doubles whenever the bytes read fill all but its spare byte.
        if (!atEnd && have + 1 >= buffer.size()) {
            buffer.resize(buffer.size() * 2);
        }
        if (!atEnd) {
            // Reading goes on after a break is found until two more bytes are there, or the stream
            // ends.
            size_t got = Read(buffer.data() + have, buffer.size() - 1 - have);
            atEnd = got == 0;
            have += got;
        }
        if (lineEnd == SIZE_MAX) {
            for (; searched < have; ++searched) {
                if (IsBreak(buffer[searched])) {
                    lineEnd = searched;
                    break;
                }
            }
        }
        // Up to two bytes after the break decide how much of it belongs to this line.
        if ((lineEnd != SIZE_MAX && (have >= lineEnd + 3 || atEnd)) || (lineEnd == SIZE_MAX && atEnd)) {
            break;
        }
    }
    // Only a stream with no bytes left fails. An empty line ending in a break returns true with an
    // empty string.
    if (have == 0) {
        out.Empty();
        return false;
    }
    // A last line with no break takes all the bytes read, and the position stays at the end.
    if (lineEnd == SIZE_MAX) {
        out.Assign(reinterpret_cast<const char*>(buffer.data()), static_cast<int>(have));
        return true;
    }
    // Example: "ab\r\nc" gives lineEnd 2 and have 5. BreakLength sees "\r\nc", and since 'c' is
    // not LF it returns 2, so the position moves to start+4 and the next line is "c".
    size_t consumed = BreakLength(buffer.data() + lineEnd, have - lineEnd);
    out.Assign(reinterpret_cast<const char*>(buffer.data()), static_cast<int>(lineEnd));
    Seek(start + static_cast<int64_t>(lineEnd + consumed));
    return true;
}

// ---------------------------------------------------------------------------------------------------------------
// Memory streams

CMemFileBuf::CMemFileBuf(void* block, size_t size, bool owned)
    : m_Length(size), m_Capacity(size), m_Block(static_cast<uint8_t*>(block)), m_BlockOwned(owned) {}

// The name is dropped before the block is freed, so FindMemoryFileBuf can no longer return this
// stream.
CMemFileBuf::~CMemFileBuf() {
    ForgetMemoryFileName();
    CMemFileBuf::Close();
}

// Grows to at least the larger of n, one and a half times the capacity, and the capacity plus
// four. Example: capacity 10 and n 11 give 15. A borrowed block cannot grow; a null block is
// allocated and owned.
bool CMemFileBuf::Reserve(size_t n) {
    if (n <= m_Capacity) {
        return true;
    }
    if (m_Block != nullptr && !m_BlockOwned) {
        return false;
    }
    size_t capacity = std::max({n, m_Capacity + m_Capacity / 2, m_Capacity + 4});
    uint8_t* block = static_cast<uint8_t*>(realloc(m_Block, capacity));
    if (block == nullptr) {
        return false;
    }
    m_Block = block;
    m_Capacity = capacity;
    m_BlockOwned = true;
    return true;
}

size_t CMemFileBuf::Write(const void* data, size_t n) {
    if (n == 0) {
        return 0;
    }
    // Refuses a write whose end would overflow size_t.
    if (m_Position > SIZE_MAX - n) {
        return 0;
    }
    size_t end = m_Position + n;
    // Only a borrowed block fails to reserve here, so the write is cut to the room left in it.
    if (!Reserve(end)) {
        // A borrowed block takes what fits.
        if (m_Position >= m_Capacity) {
            return 0;
        }
        n = m_Capacity - m_Position;
        end = m_Capacity;
    }
    // A write after a seek past the end fills the gap with zeros. Example: length 4, position 10,
    // 2 bytes written: bytes 4 to 9 become zero and the length becomes 12.
    if (m_Position > m_Length) {
        memset(m_Block + m_Length, 0, m_Position - m_Length);
    }
    memcpy(m_Block + m_Position, data, n);
    m_Position = end;
    m_Length = std::max(m_Length, end);
    return n;
}

// The read is clamped to Remaining(), so it returns fewer bytes near the end and 0 at the end.
size_t CMemFileBuf::Read(void* data, size_t n) {
    n = std::min(n, Remaining());
    if (n > 0) {
        memcpy(data, m_Block + m_Position, n);
        m_Position += n;
    }
    return n;
}

// Memory seeks never fail: a negative result is clamped to 0, and positions past the end are
// allowed until a write fills the gap.
bool CMemFileBuf::SeekRelative(int64_t offset) {
    int64_t position = static_cast<int64_t>(m_Position) + offset;
    m_Position = position < 0 ? 0 : static_cast<size_t>(position);
    return true;
}

bool CMemFileBuf::Seek(int64_t position) {
    m_Position = position < 0 ? 0 : static_cast<size_t>(position);
    return true;
}

// Growing fills the new bytes with zeros. Shrinking changes only the length; the capacity and the
// position stay as they are.
bool CMemFileBuf::SetSize(int64_t n) {
    if (n < 0 || !Reserve(static_cast<size_t>(n))) {
        return false;
    }
    if (static_cast<size_t>(n) > m_Length) {
        memset(m_Block + m_Length, 0, static_cast<size_t>(n) - m_Length);
    }
    m_Length = static_cast<size_t>(n);
    return true;
}

// Only an owned block is freed. The stream is left empty and owning, so a later Write allocates a
// new block.
bool CMemFileBuf::Close() {
    if (m_BlockOwned) {
        free(m_Block);
    }
    m_Block = nullptr;
    m_Position = m_Length = m_Capacity = 0;
    m_BlockOwned = true;
    return true;
}

// Returns a pointer into the block at the current position and moves past n bytes, with no copy.
// It returns null when fewer than n bytes remain; CCompressedBlockReader::Open inflates from this
// pointer.
uint8_t* CMemFileBuf::Advance(size_t n) {
    if (n > Remaining()) {
        return nullptr;
    }
    uint8_t* at = m_Block + m_Position;
    m_Position += n;
    return at;
}

// Hands the block and its length to the caller and leaves the stream empty, so Close and the
// destructor no longer free it.
uint8_t* CMemFileBuf::DetachBlock(size_t* length) {
    uint8_t* block = m_Block;
    if (length) {
        *length = m_Length;
    }
    m_Block = nullptr;
    m_Position = m_Length = m_Capacity = 0;
    m_BlockOwned = true;
    return block;
}

// Takes at most one CR and then one LF. Unlike BreakLength, LF CR counts as two breaks, and the CR
// starts an empty line.
void CMemFileBuf::SkipLineBreak() {
    if (Remaining() > 0 && m_Block[m_Position] == '\r') {
        ++m_Position;
    }
    if (Remaining() > 0 && m_Block[m_Position] == '\n') {
        ++m_Position;
    }
}

// Copies the bytes up to the first CR or LF, then skips the break.
bool CMemFileBuf::ReadLine(CJString& out) {
    if (Remaining() == 0) {
        out.Empty();
        return false;
    }
    const uint8_t* start = m_Block + m_Position;
    size_t n = 0;
    const size_t left = Remaining();
    while (n < left && !IsBreak(start[n])) {
        ++n;
    }
    out.Assign(reinterpret_cast<const char*>(start), static_cast<int>(n));
    m_Position += n;
    SkipLineBreak();
    return true;
}

// The view points into the block and stays valid only while the block is unchanged. A zero byte
// ends the text, but the whole line up to its break is consumed. Example: "ab\0cd\n" gives "ab"
// and moves past the LF.
bool CMemFileBuf::ReadLineView(std::string_view& line) {
    if (Remaining() == 0) {
        line = {};
        return false;
    }
    const char* start = reinterpret_cast<const char*>(m_Block + m_Position);
    const size_t left = Remaining();
    size_t n = 0;
    size_t text = SIZE_MAX;
    for (; n < left; ++n) {
        // One test passes every printable byte; only control bytes look further.
        const auto c = static_cast<unsigned char>(start[n]);
        // CR is 13, and both breaks and the zero byte lie at or below it.
        if (c > '\r') {
            continue;
        }
        if (c == '\r' || c == '\n') {
            break;
        }
        if (c == 0 && text == SIZE_MAX) {
            text = n;
        }
    }
    line = std::string_view(start, std::min(n, text));
    m_Position += n;
    SkipLineBreak();
    return true;
}

// Reads UTF-16 units, low byte first. A byte-order mark is skipped when it is at the position
// where the line starts. A single trailing byte is left unread and counts as the end.
bool CMemFileBuf::ReadWideLine(CJString& out) {
    auto unitAt = [this](size_t at) {
        return static_cast<char16_t>(m_Block[at] | (static_cast<unsigned>(m_Block[at + 1]) << 8));
    };
    if (Remaining() >= 2 && unitAt(m_Position) == 0xFEFF) {
        m_Position += 2;
    }
    if (Remaining() < 2) {
        out.Empty();
        return false;
    }
    std::vector<char16_t> line;
    while (Remaining() >= 2) {
        char16_t c = unitAt(m_Position);
        if (c == '\r' || c == '\n') {
            break;
        }
        line.push_back(c);
        m_Position += 2;
    }
    if (Remaining() >= 2 && unitAt(m_Position) == '\r') {
        m_Position += 2;
    }
    if (Remaining() >= 2 && unitAt(m_Position) == '\n') {
        m_Position += 2;
    }
    // The zero unit makes the data terminated; the length passed to Assign leaves it out.
    line.push_back(0);
    out.Assign(line.data(), static_cast<int>(line.size() - 1));
    return true;
}

// Equal only when both hold a block and the lengths and bytes match, so two empty streams without
// blocks are not equal.
bool CMemFileBuf::ContentsEqual(const CMemFileBuf& other) const {
    return m_Length == other.m_Length && m_Block != nullptr && other.m_Block != nullptr &&
           memcmp(m_Block, other.m_Block, m_Length) == 0;
}

// The bytes go through Write, so an owned block grows to hold them.
void CMemFileBuf::CopyContentsFrom(const CMemFileBuf& other) {
    Reset();
    if (other.m_Length > 0) {
        Write(other.m_Block, other.m_Length);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Memory files by name

CJString MakeMemoryFileName(CMemFileBuf* file, const char* name) {
    // The number is given on the first call and registered in the map; later calls reuse it, so
    // every name of one stream carries the same digits.
    if (file->m_MemoryFileId == 0) {
        // Skips zero and numbers in use, so a counter that has wrapped around never gives a live
        // stream's number twice.
        while (g_NextMemoryFileId == 0 || MemoryFiles().count(g_NextMemoryFileId)) {
            ++g_NextMemoryFileId;
        }
        file->m_MemoryFileId = g_NextMemoryFileId++;
        MemoryFiles()[file->m_MemoryFileId] = file;
    }
    // Example: number 0x12 is stored as bytes 12 00 00 00, giving the digits "12000000" and the
    // name prefix + "12000000/" + name.
    uint8_t bytes[4];
    StoreLE32(bytes, file->m_MemoryFileId);
    char digits[9];
    for (int i = 0; i < 4; ++i) {
        snprintf(digits + 2 * i, 3, "%02X", bytes[i]);
    }
    CJString result;
    result.Format("%s%s/%s", kMemoryFilePrefix, digits, name ? name : "");
    return result;
}

// Reads the eight hex digits after the prefix and looks the number up. Anything after the digits,
// including the name part, is ignored. A name that does not match, or a number no longer
// registered, gives null.
CMemFileBuf* FindMemoryFileBuf(const char* path) {
    if (path == nullptr || strncmp(path, kMemoryFilePrefix, kMemoryFilePrefixLength) != 0) {
        return nullptr;
    }
    const char* digits = path + kMemoryFilePrefixLength;
    uint8_t bytes[4];
    for (int i = 0; i < 4; ++i) {
        int high = HexValue(digits[2 * i]);
        // A bad high digit skips reading the low one, so the parse never reads past a terminating
        // zero.
        int low = high < 0 ? -1 : HexValue(digits[2 * i + 1]);
        if (low < 0) {
            return nullptr;
        }
        bytes[i] = static_cast<uint8_t>(high * 16 + low);
    }
    auto found = MemoryFiles().find(LoadLE32(bytes));
    return found == MemoryFiles().end() ? nullptr : found->second;
}

void CMemFileBuf::ForgetMemoryFileName() {
    if (m_MemoryFileId != 0) {
        MemoryFiles().erase(m_MemoryFileId);
        m_MemoryFileId = 0;
    }
}

// Deleting the stream unregisters its name through the destructor; delete of null does nothing,
// and then false is returned.
bool DeleteMemoryFileBuf(const char* path) {
    CMemFileBuf* file = FindMemoryFileBuf(path);
    delete file;
    return file != nullptr;
}

// ---------------------------------------------------------------------------------------------------------------
// Load notification and the mounted flag

void SetFileLoadCallback(FileLoadCallback callback) {
    g_LoadCallback = callback;
}
// Suspends nest: each call needs its own Resume before notifications start again. The name
// argument is not used.
void SuspendFileLoadCallback(const char*) {
    ++g_LoadCallbackSuspended;
}
void ResumeFileLoadCallback() {
    --g_LoadCallbackSuspended;
}

// Paths containing "Music/" are never notified.
void NotifyFileLoad(const char* path) {
    if (g_LoadCallbackSuspended > 0 || g_LoadCallback == nullptr || path == nullptr || strstr(path, "Music/")) {
        return;
    }
    g_LoadCallback(path);
}

bool AreArchivesMounted() {
    return g_ArchivesMounted;
}
void SetArchivesMounted(bool mounted) {
    g_ArchivesMounted = mounted;
}

// ---------------------------------------------------------------------------------------------------------------
// Opening

CFileBuf* OpenFileBuf(const char* path, uint32_t flags) {
    if (path == nullptr) {
        return nullptr;
    }
    // Only quiet-free reads are notified, and nothing is notified once ScanZipArchives disabled
    // it.
    if (!g_LoadCallbackDisabled && (flags & FILE_READ) && !(flags & FILE_QUIET)) {
        NotifyFileLoad(path);
    }
    // Archives take part only after a mount, and only for relative paths.
    const bool archives = g_ArchivesMounted && !(flags & FILE_ABSOLUTE);
    CFileBuf* buf = nullptr;
    if (flags & FILE_WRITE) {
        if (flags & FILE_CREATE) {
            // An "archive;entry" path creates the entry inside that zip for appending, without
            // going through the virtual directory or the disk.
            if (const char* semicolon = strchr(path, ';')) {
                std::string archive(path, semicolon);
                buf = OpenZipEntryForAppend(archive.c_str(), semicolon + 1);
                if (buf) {
                    buf->SetOwned(true);
                }
                return buf;
            }
            // A created relative file goes to a writable archive when the virtual directory takes
            // it, and to disk otherwise, unless FILE_NO_DISK forbids disk.
            if (archives) {
                buf = GetVirtualDirectory().OpenFile(path, flags);
            }
        }
        if (buf == nullptr && !(flags & FILE_NO_DISK)) {
            buf = CFileBuf::Open(path, flags);
        }
    } else if (flags & FILE_READ) {
        static CPerformanceMonitor enumeratedMonitor("OpenFromPreEnumeratedZipArchiveTree");
        static CPerformanceMonitor diskMonitor("OpenFileTryFOpenFirst");
        static CPerformanceMonitor archiveMonitor("OpenFromZipArchiveTree");
        static CPerformanceMonitor missMonitor("OpenNeverFound");
        // Read order: entries enumerated from the archives, then disk, then a full archive lookup.
        // A disk file therefore wins over an archive entry that was not enumerated.
        if (archives) {
            enumeratedMonitor.Begin();
            buf = GetVirtualDirectory().OpenFile(path, flags | FILE_ENUMERATED_ONLY);
            enumeratedMonitor.End();
        }
        if (buf == nullptr && !(flags & FILE_NO_DISK)) {
            diskMonitor.Begin();
            buf = CFileBuf::Open(path, flags);
            diskMonitor.End();
        }
        if (buf == nullptr && archives) {
            archiveMonitor.Begin();
            buf = GetVirtualDirectory().OpenFile(path, flags);
            archiveMonitor.End();
        }
        // Entering and leaving the monitor at once records each miss.
        if (buf == nullptr) {
            // Entered and left at once, so that misses are counted.
            missMonitor.Begin();
            missMonitor.End();
        }
    }
    // Every stream returned here is owned, so its Close closes the handle rather than only
    // flushing it.
    if (buf) {
        buf->SetOwned(true);
    }
    return buf;
}

CFile::~CFile() {
    CFile::Close();
}

int CFile::GetOpenFileCount() {
    return g_OpenFileCount;
}
int CFile::GetPeakOpenFileCount() {
    return g_PeakOpenFileCount;
}

// Takes over a stream that was opened elsewhere. It is not counted as an open file, and null
// leaves the file closed and returns false.
bool CFile::AttachBuf(CFileBuf* stream, uint32_t flags) {
    Close();
    if (stream == nullptr) {
        return false;
    }
    m_Buf = stream;
    m_Flags = flags;
    return true;
}

bool CFile::Open(const char* path, uint32_t flags) {
    if (!OpenStream(path, flags)) {
        return false;
    }
    // The UTF-16 mark is checked at the stream's current position, which is put back afterwards.
    m_Unicode = IsUnicodeFile(*this);
    return true;
}

namespace {

// Whether the file's first byte is the one a compressed block starts with. No text file the system reads starts
// with it (object files start with a class name, UTF-16 files with their byte-order mark).
bool StartsAsPacked(CFile& file) {
    // Reads the first byte from the start and leaves the position after it; OpenStream seeks back
    // to 0 before reading the file as it is.
    uint8_t first = 0;
    return file.Seek(0) && file.Read(&first, 1) == 1 && first == 1;
}

} // namespace

// Four routes: a registered memory file is adopted, a compressed write is gathered in memory, a
// memory or compressed read is loaded into a memory stream from a plain open, and anything else is
// opened through OpenFileBuf and counted.
bool CFile::OpenStream(const char* path, uint32_t flags) {
    Close();
    m_Path = path ? path : "";
    m_SmallReads = 0;
    m_LineCount = 0;
    m_Unicode = false;
    m_Flags = flags;

    if (CMemFileBuf* memory = FindMemoryFileBuf(path)) {
        // The file owns it from now on; its name no longer finds it, so nothing else can adopt or delete it.
        memory->ForgetMemoryFileName();
        m_Buf = memory;
    } else if ((flags & FILE_COMPRESSED) && (flags & FILE_WRITE)) {
        m_CompressedTarget = m_Path;
        m_Buf = new CMemFileBuf();
    } else if ((flags & FILE_MEMORY) || (flags & FILE_COMPRESSED)) {
        if (flags & FILE_WRITE) {
            return false; // a memory read that would also write has nowhere to put the data
        }
        // The nested open leaves out the memory and compressed flags, so it takes the plain route
        // through OpenFileBuf.
        CFile plain;
        // Only the stream that this file keeps is tested for the UTF-16 mark.
        if (!plain.OpenStream(path, flags & ~(FILE_COMPRESSED | FILE_MEMORY))) {
            return false;
        }
        size_t length = 0;
        CInflateLimit::TakeRefusal();
        // Only FILE_COMPRESSED tries to unpack; FILE_MEMORY alone goes on to the whole-file read.
        uint8_t* block = (flags & FILE_COMPRESSED) ? ReadCompressedBlock(plain, &length) : nullptr;
        if (block) {
            m_Buf = new CMemFileBuf(block, length, true);
        } else if (CInflateLimit::HasRefusal()) {
            // A packed file too large to unpack is not read as the text it is not; the reader says why.
            return false;
        } else if ((flags & FILE_COMPRESSED) && StartsAsPacked(plain)) {
            // So is one that begins as a packed file and does not unpack: its data is damaged.
            CInflateLimit::NoteDamaged();
            return false;
        } else {
            // A disk file is read in one go, around the stdio buffer.
            size_t wholeLength = 0;
            // Only a stream with a stdio handle is read in one go; archive entry streams fall
            // through to the read below.
            uint8_t* whole = (flags & FILE_MEMORY) && plain.GetBuf()->GetHandle()
                                 ? ReadWholeOpenFile(plain.GetBuf()->GetHandle(), &wholeLength)
                                 : nullptr;
            if (whole) {
                m_Buf = new CMemFileBuf(whole, wholeLength, true);
            } else {
                plain.Seek(0);
                if (flags & FILE_MEMORY) {
                    int64_t size = plain.GetSize();
                    // At least one byte is allocated, so an empty file still gets a block.
                    whole = static_cast<uint8_t*>(malloc(static_cast<size_t>(std::max<int64_t>(size, 1))));
                    if (whole == nullptr || plain.Read(whole, static_cast<size_t>(size)) != static_cast<size_t>(size)) {
                        free(whole);
                        return false;
                    }
                    m_Buf = new CMemFileBuf(whole, static_cast<size_t>(size), true);
                } else {
                    // Go on with the plain stream just opened.
                    std::swap(m_Buf, plain.m_Buf);
                    std::swap(m_Counted, plain.m_Counted);
                }
            }
        }
    } else {
        // Root flags are added before opening, so "/x" or "C:..." skip archives and notification.
        flags |= GetPathRootFlags(path);
        m_Flags = flags;
        if (path == nullptr || path[0] == 0) {
            return false;
        }
        static CPerformanceMonitor monitor("CFile_Open");
        monitor.Begin();
        m_Buf = OpenFileBuf(path, flags);
        monitor.End();
        if (m_Buf == nullptr) {
            return false;
        }
        m_Counted = true;
        // The peak is updated whenever the count rises.
        g_PeakOpenFileCount = std::max(g_PeakOpenFileCount, ++g_OpenFileCount);
    }
    return true;
}

bool CFile::Close() {
    if (m_Buf == nullptr) {
        return true;
    }
    bool ok = true;
    if (!m_CompressedTarget.empty()) {
        CFile target;
        // The target is opened without the memory and compressed flags, so it takes the disk
        // route; a created file is written to a temporary file.
        ok = target.Open(m_CompressedTarget.c_str(), m_Flags & ~(FILE_COMPRESSED | FILE_MEMORY));
        if (ok) {
            CMemFileBuf* memory = static_cast<CMemFileBuf*>(m_Buf);
            if (!WriteCompressedBlock(target, memory->GetData(), memory->GetLength(), 6)) {
                // A failed pack marks the target, so its Close removes the temporary file and
                // leaves the old file in place.
                target.m_Buf->MarkWriteFailed();
                ok = false;
            }
            ok = target.Close() && ok;
        }
        m_CompressedTarget.clear();
    }
    if (m_Counted) {
        --g_OpenFileCount;
        m_Counted = false;
    }
    // The result is false if packing, the target's Close or this stream's Close failed.
    ok = m_Buf->Close() && ok;
    delete m_Buf;
    m_Buf = nullptr;
    return ok;
}

// ---------------------------------------------------------------------------------------------------------------
// Forwarding and binary values

size_t CFile::Write(const void* data, size_t n) {
    return m_Buf ? m_Buf->Write(data, n) : 0;
}

size_t CFile::Read(void* data, size_t n) {
    if (m_Buf == nullptr) {
        return 0;
    }
    // Small requests are only counted here; the read itself is passed on unchanged.
    if (n < kSmallReadLimit) {
        ++m_SmallReads;
    }
    return m_Buf->Read(data, n);
}

bool CFile::SeekRelative(int64_t offset) {
    return m_Buf && m_Buf->SeekRelative(offset);
}
bool CFile::Seek(int64_t position) {
    return m_Buf && m_Buf->Seek(position);
}
int64_t CFile::Tell() {
    return m_Buf ? m_Buf->Tell() : -1;
}
int64_t CFile::GetSize() {
    return m_Buf ? m_Buf->GetSize() : 0;
}
bool CFile::SetSize(int64_t n) {
    return m_Buf && m_Buf->SetSize(n);
}

bool CFile::WriteInt32(int32_t value) {
    uint8_t bytes[4];
    StoreLE32(bytes, static_cast<uint32_t>(value));
    return Write(bytes, 4) == 4;
}

// Written as two 32-bit halves, low half first, so the eight bytes are little-endian.
bool CFile::WriteInt64(int64_t value) {
    uint8_t bytes[8];
    StoreLE32(bytes, static_cast<uint32_t>(static_cast<uint64_t>(value)));
    StoreLE32(bytes + 4, static_cast<uint32_t>(static_cast<uint64_t>(value) >> 32));
    return Write(bytes, 8) == 8;
}

bool CFile::WriteByte(uint8_t value) {
    return Write(&value, 1) == 1;
}

// A short read leaves the missing bytes as zero; no error is reported.
int32_t CFile::ReadInt32() {
    uint8_t bytes[4] = {};
    Read(bytes, 4);
    return static_cast<int32_t>(LoadLE32(bytes));
}

int64_t CFile::ReadInt64() {
    uint8_t bytes[8] = {};
    Read(bytes, 8);
    return static_cast<int64_t>(static_cast<uint64_t>(LoadLE32(bytes)) | static_cast<uint64_t>(LoadLE32(bytes + 4))
                                                                             << 32);
}

uint8_t CFile::ReadByte() {
    uint8_t value = 0;
    Read(&value, 1);
    return value;
}

// A four-byte length followed by the bytes, with no terminator; null writes length 0.
void CFile::WriteCountedString(const char* text) {
    size_t length = text ? strlen(text) : 0;
    WriteInt32(static_cast<int32_t>(length));
    Write(text, length);
}

// Refuses a length that is larger than the bytes left in the file or that does not fit with its
// terminator, and sets errno to ERANGE. Example: bufferSize 8 takes lengths up to 7.
bool CFile::ReadCountedString(char* buffer, size_t bufferSize) {
    if (bufferSize == 0) {
        errno = ERANGE;
        return false;
    }
    buffer[0] = 0;
    uint32_t length = static_cast<uint32_t>(ReadInt32());
    int64_t left = GetSize() - Tell();
    if (left < 0 || length > static_cast<uint64_t>(left) || length >= bufferSize) {
        errno = ERANGE;
        return false;
    }
    size_t got = Read(buffer, length);
    // The text is terminated even after a short read, which then returns false.
    buffer[got] = 0;
    return got == length;
}

// ---------------------------------------------------------------------------------------------------------------
// Text output

void CFile::WriteText(const char* text) {
    if (text == nullptr) {
        return;
    }
    size_t length = strlen(text);
    // In a UTF-16 file each byte becomes one unit with a zero high byte.
    if (!m_Unicode) {
        Write(text, length);
        return;
    }
    std::vector<uint8_t> wide(length * 2);
    for (size_t i = 0; i < length; ++i) {
        wide[2 * i] = static_cast<uint8_t>(text[i]);
    }
    Write(wide.data(), wide.size());
}

void CFile::WriteString(const CJString& text) {
    const int length = text.GetLength();
    // UTF-16 files get each unit low byte first. Wide text written to a narrow file keeps the low
    // byte of each unit, and narrow text is written as it is.
    if (m_Unicode) {
        std::vector<uint8_t> wide(static_cast<size_t>(length) * 2);
        for (int i = 0; i < length; ++i) {
            unsigned c = text.GetAtUnchecked(i);
            wide[2 * i] = static_cast<uint8_t>(c);
            wide[2 * i + 1] = static_cast<uint8_t>(c >> 8);
        }
        Write(wide.data(), wide.size());
    } else if (text.IsWide()) {
        std::vector<char> narrow(static_cast<size_t>(length));
        for (int i = 0; i < length; ++i) {
            narrow[i] = static_cast<char>(text.GetAtUnchecked(i));
        }
        Write(narrow.data(), narrow.size());
    } else {
        Write(text.GetText(), static_cast<size_t>(length));
    }
}

void CFile::WriteEscapedString(const CJString& text) {
    // Wide text written to a narrow file goes through ToPortableText instead of losing its high
    // bytes.
    if (!m_Unicode && text.IsWide()) {
        WriteString(text.ToPortableText());
    } else {
        WriteString(text);
    }
}

void CFile::WriteIndentation() {
    if (m_Indenting) {
        for (int i = 0; i < m_IndentLevel; ++i) {
            WriteText("\t");
        }
    }
}

// Ends the line with CR LF, writes the next line's indentation at once, and counts the line.
void CFile::NewLine(const char* text) {
    WriteText(text);
    WriteText("\r\n");
    WriteIndentation();
    ++m_LineCount;
}

void CFile::WriteLine(const CJString& text) {
    WriteEscapedString(text);
    NewLine();
}

// Unlike WriteLine, the text is not escaped and the line is not counted.
void CFile::WriteStringLine(const CJString& text) {
    WriteString(text);
    WriteText("\r\n");
    WriteIndentation();
}

// The indentation of the current line was already written by NewLine, so the extra tab is written
// now.
void CFile::Indent() {
    if (m_Indenting) {
        ++m_IndentLevel;
        WriteText("\t");
    }
}

void CFile::Unindent() {
    if (m_Indenting && m_IndentLevel > 0) {
        --m_IndentLevel;
        // Step back over the tab just written (two bytes in a UTF-16 file) so that the next text replaces it.
        SeekRelative(m_Unicode ? -2 : -1);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Line input

bool CFile::ReadLine(CJString& out) {
    // A line hook that returns false stops reading as if the stream had ended.
    if (m_Buf == nullptr || (m_LineHook != nullptr && !m_LineHook())) {
        out.Empty();
        return false;
    }
    bool read;
    if (m_Unicode) {
        read = m_Buf->ReadWideLine(out);
        // A UTF-16 line whose units all fit in narrow characters is made narrow.
        if (read && out.IsNarrowable()) {
            out.MakeNarrow();
        }
    } else {
        read = m_Buf->ReadLine(out);
    }
    if (read) {
        ++m_LineCount;
    }
    return read;
}

// Skips lines that are all whitespace; every line read, skipped or not, is counted.
bool CFile::ReadNextLine(CJString& out) {
    while (ReadLine(out)) {
        if (!out.IsAllWhitespace()) {
            return true;
        }
    }
    return false;
}

bool CFile::ReadNextTrimmedLineView(std::string_view& line) {
    // Line views need a memory stream, whose block the view points into.
    if (!HasLineViews()) {
        line = {};
        return false;
    }
    CMemFileBuf* memory = static_cast<CMemFileBuf*>(m_Buf);
    while ((m_LineHook == nullptr || m_LineHook()) && memory->ReadLineView(line)) {
        ++m_LineCount;
        size_t skip = 0;
        // Leading spaces and tabs are cut off; a line with nothing else is skipped.
        while (skip < line.size() && (line[skip] == ' ' || line[skip] == '\t')) {
            ++skip;
        }
        if (skip < line.size()) {
            line.remove_prefix(skip);
            return true;
        }
    }
    return false;
}

// A line too long for the buffer returns false, but it has already been read and counted.
bool CFile::ReadLineToBuffer(char* buffer, size_t size) {
    CJString line;
    if (size == 0 || !ReadLine(line)) {
        return false;
    }
    size_t length = static_cast<size_t>(line.GetLength());
    if (length + 1 > size) {
        return false;
    }
    if (line.IsWide()) {
        line.MakeNarrow();
    }
    memcpy(buffer, line.GetText(), length);
    buffer[length] = 0;
    return true;
}

// ---------------------------------------------------------------------------------------------------------------
// Bulk operations

bool CFile::MoveBytes(int64_t to, int64_t from, int64_t n) {
    // Moves bytes only toward the start of the file, and refuses a negative count.
    if (to == from || n == 0) {
        return true;
    }
    if (to > from || n < 0) {
        return false;
    }
    // Each chunk is read before it is written, and writes land only on bytes already read, so
    // overlapping ranges move intact. Example: to 0, from 10, n 15.
    std::vector<uint8_t> chunk(kMoveChunk);
    for (int64_t done = 0; done < n;) {
        size_t part = static_cast<size_t>(std::min<int64_t>(n - done, kMoveChunk));
        if (!Seek(from + done) || Read(chunk.data(), part) != part || !Seek(to + done) ||
            Write(chunk.data(), part) != part) {
            return false;
        }
        done += static_cast<int64_t>(part);
    }
    return true;
}

bool CFile::CopyTo(CFile& other, void (*progress)(float, void*), void* context) {
    // Both files are copied from their starts.
    if (m_Buf == nullptr || !other.IsOpen() || !Seek(0) || !other.Seek(0)) {
        return false;
    }
    const int64_t size = GetSize();
    // Progress is reported at 0, before each chunk as done/size, and at 1 even after a failure; an
    // empty file skips the loop, so nothing is divided by zero.
    if (progress) {
        progress(0.0f, context);
    }
    std::vector<uint8_t> chunk(kCopyChunk);
    bool ok = true;
    for (int64_t done = 0; ok && done < size;) {
        if (progress) {
            progress(static_cast<float>(done) / static_cast<float>(size), context);
        }
        size_t part = static_cast<size_t>(std::min<int64_t>(size - done, kCopyChunk));
        ok = Read(chunk.data(), part) == part && other.Write(chunk.data(), part) == part;
        done += static_cast<int64_t>(part);
    }
    if (progress) {
        progress(1.0f, context);
    }
    return ok;
}

bool CFile::CopyToPath(const char* path, uint32_t flags, void (*progress)(float, void*), void* context) {
    CFile target;
    // The copy succeeds only when the copy and the target's Close both succeed; Close commits the
    // temporary file.
    if (!target.Open(path, flags | FILE_CREATE | FILE_WRITE)) {
        return false;
    }
    bool ok = CopyTo(target, progress, context);
    return target.Close() && ok;
}

bool CFile::ContentsEqual(CFile& other) {
    const int64_t size = GetSize();
    // Sizes are compared first, then the chunks from both starts.
    if (m_Buf == nullptr || !other.IsOpen() || size != other.GetSize() || !Seek(0) || !other.Seek(0)) {
        return false;
    }
    std::vector<uint8_t> mine(kCompareChunk), theirs(kCompareChunk);
    for (int64_t done = 0; done < size;) {
        size_t part = static_cast<size_t>(std::min<int64_t>(size - done, kCompareChunk));
        if (Read(mine.data(), part) != part || other.Read(theirs.data(), part) != part ||
            memcmp(mine.data(), theirs.data(), part) != 0) {
            return false;
        }
        done += static_cast<int64_t>(part);
    }
    return true;
}

// ---------------------------------------------------------------------------------------------------------------
// File-system entry points

bool IsUnicodeFile(CFile& file) {
    // Reads two bytes at the current position and seeks back; FF FE is the little-endian UTF-16
    // byte-order mark.
    int64_t position = file.Tell();
    uint8_t mark[2] = {};
    size_t got = file.Read(mark, 2);
    file.Seek(position < 0 ? 0 : position);
    return got == 2 && mark[0] == 0xFF && mark[1] == 0xFE;
}

bool FileExists(const char* path, uint32_t flags) {
    if (path == nullptr) {
        return false;
    }
    // A memory file exists by its name; the test leaves it where it is (an open would adopt it).
    if (FindMemoryFileBuf(path)) {
        return true;
    }
    if (path[0] == 0) {
        return false;
    }
    // The caller's flags are replaced: only FILE_ABSOLUTE is kept, and root flags are added from
    // the path.
    flags = FILE_READ | FILE_QUIET | (flags & FILE_ABSOLUTE) | GetPathRootFlags(path);
    const bool archives = g_ArchivesMounted && !(flags & FILE_ABSOLUTE);
    // The entry is opened and closed inside the lambda; AttachBuf's result tells whether the open
    // succeeded.
    auto inArchive = [&](uint32_t extra) {
        CFile entry;
        return entry.AttachBuf(GetVirtualDirectory().OpenFile(path, flags | extra), flags);
    };
    // The places a read looks, in its order; disk files are tested without opening them.
    return (archives && inArchive(FILE_ENUMERATED_ONLY)) || DiskFileOpensForReading(path, flags) ||
           (archives && inArchive(0));
}

bool IsPathWritable(const char* path, uint32_t flags) {
    // The virtual directory answers for paths it knows; otherwise the disk is asked.
    if (g_ArchivesMounted && !(flags & FILE_ABSOLUTE)) {
        bool writable = false;
        if (GetVirtualDirectory().IsWritable(path, writable)) {
            return writable;
        }
    }
    std::string full = MakeDataWritePath(path, flags);
    if (!(flags & FILE_ABSOLUTE) && AreWritesRedirected()) {
        // The folders are made when the file is written.
        return !full.empty();
    }
    return !full.empty() && IsDiskFileWritable(ResolvePathCase(full.c_str()).c_str());
}

// Success is judged by the folder existing afterwards, not by CreateFolderPath's result.
bool CreateFolder(const char* path, uint32_t flags) {
    std::string full = MakeDataWritePath(path, flags);
    if (full.empty()) {
        return false;
    }
    if (PlatformFolderExists(full.c_str())) {
        return true;
    }
    CreateFolderPath(full.c_str());
    return PlatformFolderExists(full.c_str());
}

// ---------------------------------------------------------------------------------------------------------------
// The compressed block

bool WriteCompressedBlock(CFile& file, const void* data, size_t n, int level) {
    // The header holds 32-bit lengths, so larger data is refused.
    if (n > UINT32_MAX) {
        return false;
    }
    // Example: n 1000 gives 1000*101/100+12 = 1022 bytes, or compressBound if that is larger; the
    // 9 header bytes come before the packed data.
    uLongf capacity = static_cast<uLongf>(std::max<size_t>(n * 101 / 100 + 12, compressBound(n)));
    std::vector<uint8_t> block(9 + capacity);
    // compress2 sets capacity to the packed length that the header and the write then use.
    int result = compress2(block.data() + 9, &capacity, static_cast<const Bytef*>(data), n, level);
    if (result < 0) {
        return false;
    }
    // Header: a marker byte 1, the packed length and the unpacked length, each four bytes low byte
    // first.
    block[0] = 1;
    StoreLE32(&block[1], static_cast<uint32_t>(capacity));
    StoreLE32(&block[5], static_cast<uint32_t>(n));
    size_t total = 9 + capacity;
    return file.Write(block.data(), total) == total;
}

// Holds the zlib stream and the reader's progress; Read and Finish refuse more work once m_Failed
// is set.
struct CCompressedBlockReader::SState {
    z_stream m_Stream{};
    bool m_Started = false;
    bool m_Ended = false;
    bool m_Failed = false;
    size_t m_Produced = 0;
    std::vector<uint8_t> m_Copy; // the compressed bytes of a file read from disk
};

CCompressedBlockReader::CCompressedBlockReader() : m_State(new SState) {}

CCompressedBlockReader::~CCompressedBlockReader() {
    if (m_State->m_Started) {
        inflateEnd(&m_State->m_Stream);
    }
    delete m_State;
}

// A reader opens once. The header must begin with byte 1 and have all 9 bytes, or nothing is read.
bool CCompressedBlockReader::Open(CFile& file, bool verifyCheckValue) {
    if (m_State->m_Started) {
        return false;
    }
    uint8_t header[9];
    if (file.Read(header, 1) != 1 || header[0] != 1 || file.Read(header + 1, 8) != 8) {
        return false;
    }
    const uint32_t compressedLength = LoadLE32(header + 1);
    const uint32_t uncompressedLength = LoadLE32(header + 5);
    // A claim beyond the limit is refused for its size before anything else is looked at, whether or not the
    // stream could give it: the reader of the file says why, rather than reading the packed bytes as text.
    if (uncompressedLength > CInflateLimit::GetCurrent()) {
        CInflateLimit::NoteRefusal(uncompressedLength);
        return false;
    }
    // A packed length beyond the file's end, or an unpacked length more than kMaxInflateRatio
    // times the packed one, is refused as damaged.
    const int64_t left = file.GetSize() - file.Tell();
    if (left < 0 || compressedLength > static_cast<uint64_t>(left) ||
        uncompressedLength > static_cast<uint64_t>(compressedLength) * kMaxInflateRatio) {
        return false;
    }
    // When the stream hands out its bytes in place, they are inflated from there; otherwise they
    // are copied into m_Copy, which lives as long as the reader.
    const uint8_t* compressed = file.GetBuf() ? file.GetBuf()->Advance(compressedLength) : nullptr;
    if (compressed == nullptr) {
        m_State->m_Copy.resize(compressedLength);
        if (file.Read(m_State->m_Copy.data(), compressedLength) != compressedLength) {
            return false;
        }
        compressed = m_State->m_Copy.data();
    }
    z_stream& stream = m_State->m_Stream;
    stream.next_in = const_cast<Bytef*>(compressed);
    stream.avail_in = compressedLength;
    if (inflateInit(&stream) != Z_OK) {
        return false;
    }
    // Set before the next check so that the destructor ends the stream even when that check fails.
    m_State->m_Started = true;
    // Without verification, zlib is told not to check the stream's adler-32 value.
    if (!verifyCheckValue && inflateValidate(&stream, 0) != Z_OK) {
        return false;
    }
    m_Length = uncompressedLength;
    m_PackedLength = compressedLength;
    return true;
}

bool CCompressedBlockReader::Read(uint8_t* out, size_t n) {
    SState& state = *m_State;
    // A request beyond the claimed length fails, and so does every later Read.
    if (!state.m_Started || state.m_Failed || n > m_Length - state.m_Produced) {
        state.m_Failed = true;
        return false;
    }
    z_stream& stream = state.m_Stream;
    stream.next_out = out;
    stream.avail_out = static_cast<uInt>(n);
    // The last piece is asked for with Z_FINISH, which lets zlib inflate straight into it without keeping a copy
    // of its window.
    const int flush = state.m_Produced + n == m_Length ? Z_FINISH : Z_NO_FLUSH;
    while (stream.avail_out > 0) {
        const uInt before = stream.avail_out;
        const int result = inflate(&stream, flush);
        if (result == Z_STREAM_END) {
            state.m_Ended = true;
            break;
        }
        // Stops on a zlib error or a pass that produced nothing.
        if ((result != Z_OK && result != Z_BUF_ERROR) || stream.avail_out == before) {
            break;
        }
    }
    // The piece must be filled completely; a partly filled one fails the reader.
    state.m_Produced += n - stream.avail_out;
    if (stream.avail_out != 0) {
        state.m_Failed = true;
        return false;
    }
    return true;
}

bool CCompressedBlockReader::Finish() {
    SState& state = *m_State;
    // Succeeds only after exactly the claimed length was read without failure.
    if (!state.m_Started || state.m_Failed || state.m_Produced != m_Length) {
        return false;
    }
    if (!state.m_Ended) {
        // The data is complete; what is left must be the end of the stream and its check value.
        uint8_t extra = 0;
        state.m_Stream.next_out = &extra;
        state.m_Stream.avail_out = 1;
        // The spare byte must stay unused: if zlib fills it, the stream holds more data than its
        // header claims.
        state.m_Ended = inflate(&state.m_Stream, Z_FINISH) == Z_STREAM_END && state.m_Stream.avail_out == 1;
        if (!state.m_Ended && state.m_Stream.avail_out == 0)
            NoteWhenPastLimit();
    }
    return state.m_Ended;
}

void CCompressedBlockReader::NoteWhenPastLimit() {
    // The stream goes on past the length its header claims. It is inflated on, into a scratch piece, only as far
    // as the limit: a stream that reaches it is refused for its size, as a header that claims as much would be.
    z_stream& stream = m_State->m_Stream;
    const uint64_t limit = CInflateLimit::GetCurrent();
    uint64_t produced = static_cast<uint64_t>(m_Length) + 1;
    // The packed bytes left, with the few zlib already holds, give at most this much more: a stream that cannot
    // reach the limit is only damaged, and is not inflated on (that cost up to a thousand times its bytes).
    if (produced + (static_cast<uint64_t>(stream.avail_in) + kInflateHeldBytes) * kMaxInflateRatio <= limit)
        return;
    constexpr uInt kScratch = 64u << 10;
    const std::unique_ptr<uint8_t[]> scratch(new uint8_t[kScratch]);
    while (produced <= limit) {
        stream.next_out = scratch.get();
        stream.avail_out = kScratch;
        const int result = inflate(&stream, Z_NO_FLUSH);
        produced += kScratch - stream.avail_out;
        // Stops at the end of the stream, on an error, or after a pass that produced nothing.
        if (result != Z_OK || stream.avail_out == kScratch)
            break;
    }
    // The refusal is noted only when the stream really gave more than the limit.
    if (produced > limit)
        CInflateLimit::NoteRefusalPastLimit();
}

// Returns a malloc'd block of exactly the claimed length, or null with length 0. The pause hook is
// called before each piece; returning false stops the read.
uint8_t* ReadCompressedBlock(CFile& file, size_t* length, bool (*pause)()) {
    *length = 0;
    CCompressedBlockReader reader;
    if (!reader.Open(file)) {
        return nullptr;
    }
    const size_t total = reader.GetLength();
    // The block grows as the stream really gives its bytes, from room for what its packed bytes give at a usual
    // ratio: what a header claims costs nothing until the stream bears it out. The last piece is asked for whole,
    // which lets zlib inflate it without a window copy.
    constexpr size_t kPausePiece = size_t{256} << 10;
    constexpr size_t kFirstRoom = size_t{64} << 10;
    // Example: total 1,000,000 and 20,000 packed bytes give 160,000 bytes first, then 320,000,
    // 640,000 and 1,000,000 as the data arrives.
    size_t capacity = std::max<size_t>(std::min(total, std::max(kFirstRoom, reader.GetPackedLength() * 8)), 1);
    uint8_t* block = static_cast<uint8_t*>(malloc(capacity));
    bool read = block != nullptr;
    for (size_t done = 0; read && done < total;) {
        if (done == capacity) {
            capacity = std::min(total, capacity * 2);
            uint8_t* grown = static_cast<uint8_t*>(realloc(block, capacity));
            if (grown == nullptr) {
                read = false;
                break;
            }
            block = grown;
        }
        // With a pause hook, pieces are at most 256 KiB; without one, each piece fills the room
        // left.
        const size_t piece = pause != nullptr ? std::min(kPausePiece, capacity - done) : capacity - done;
        read = (pause == nullptr || pause()) && reader.Read(block + done, piece);
        // done moves on even after a failed piece, but the loop then stops because read is false.
        done += piece;
    }
    if (!read || !reader.Finish()) {
        free(block);
        return nullptr;
    }
    *length = total;
    return block;
}

// ---------------------------------------------------------------------------------------------------------------
// Mounting the data folder's archives

namespace {

// Debug-console lines of the start-up scan.
void ScanMessage(const char* text) {
    GetDebugTextConsole().Print(text, true);
}

// Names of the files on disk with one extension under a folder, relative to the first rootLength characters of
// the folder, sorted without regard to case. Archives are not consulted: every name is mounted from the disk.
std::vector<std::string> ListDiskNames(const char* folder, size_t rootLength, const char* extension, int limit) {
    // Each name gets a 260-byte row, of which 259 bytes are for text.
    constexpr size_t kRow = 260;
    CFileSearchSpec spec;
    spec.SetFolder(folder);
    spec.AddExtension(extension);
    // At most limit names are kept.
    std::vector<char> rows(static_cast<size_t>(limit) * kRow);
    CEnumerateFilesToStaticArray names(rows.data(), nullptr, limit, kRow - 1, kRow);
    EnumerateFilesOnDisk(names, spec, false, nullptr, rootLength);
    std::vector<std::string> result;
    for (int i = 0; i < names.GetCount(); ++i) {
        result.emplace_back(&rows[static_cast<size_t>(i) * kRow]);
    }
    std::sort(result.begin(), result.end(),
              [](const std::string& a, const std::string& b) { return StrICmp(a.c_str(), b.c_str()) < 0; });
    return result;
}

bool MountArchive(const char* archivePath, bool newRoot, bool writable, const char* prefix) {
    // Any successful mount marks archives as mounted.
    bool mounted = GetVirtualDirectory().Mount(archivePath, newRoot, writable, prefix, false, FILE_ABSOLUTE);
    if (mounted) {
        g_ArchivesMounted = true;
    }
    return mounted;
}

} // namespace

void ScanZipArchives(const char* folder, bool disableLoadCallback, bool skipRootArchives, bool skipFolderArchives) {
    // A second scan ends the process.
    if (g_ArchivesScanned) {
        exit(-1);
    }
    g_ArchivesScanned = true;
    g_LoadCallbackDisabled = disableLoadCallback;

    if (!skipRootArchives) {
        SetDataFolder(".");
        // VTD names are listed from the current folder before anything is mounted, and mounted
        // after the main archive, each as a new root.
        std::vector<std::string> vtdFiles = ListDiskNames("./", 0, "VTD", 200);
        // Tries the running executable first (Linux's /proc/self/exe), then folder.ZIP, then
        // folder.DAT, each as a new root at "/".
        if (!MountArchive("/proc/self/exe", true, false, "/")) {
            std::string zip = std::string(folder) + ".ZIP";
            if (!MountArchive(zip.c_str(), true, true, "/")) {
                std::string dat = std::string(folder) + ".DAT";
                MountArchive(dat.c_str(), true, true, "/");
            }
        }
        for (const std::string& name : vtdFiles) {
            MountArchive(name.c_str(), true, true, "/");
        }
    }

    // The data folder is set only after the root archives, which were looked for from the current
    // folder.
    SetDataFolder(folder);

    if (!skipFolderArchives) {
        ScanMessage("Enumerating Zip Files");
        std::string root = g_DataFolder + "/";
        // Up to 1000 names, taken relative to the data folder and sorted without regard to case.
        std::vector<std::string> zipFiles = ListDiskNames(root.c_str(), root.size(), "zip", 1000);
        if (zipFiles.empty()) {
            ScanMessage("No zip files found");
            return;
        }
        ScanMessage("Opening Zip Files and Retrieving File Lists");
        bool first = true;
        for (const std::string& name : zipFiles) {
            // The mount prefix is the name without its last four characters plus "/". Example:
            // "maps.zip" becomes "maps/".
            std::string prefix = name.substr(0, name.size() >= 4 ? name.size() - 4 : 0) + "/";
            std::string path = MakeDataPath(name.c_str(), 0);
            // Only the first archive starts a new root. An archive that fails to mount is
            // reported, and the process ends.
            if (!MountArchive(path.c_str(), first, true, prefix.c_str())) {
                CJString text;
                text.Format("Unable to open zip file %s %s . May be damaged file.", prefix.c_str(), name.c_str());
                FatalDataError("Bad Zip file", text.GetText());
                exit(-1);
            }
            first = false;
        }
        ScanMessage("Done Opening Zip Files and Retrieving File Lists");
    }
}
