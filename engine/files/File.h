// File objects and byte streams: CFile with its path rules (data folder, mounted archives, memory files),
// whole-file compression, text output and line input; CFileBuf over disk files and CMemFileBuf over memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

class CJString;
class CMemFileBuf;

// Open flags: one 32-bit value for every caller of CFile::Open.
enum : uint32_t {
    FILE_CREATE = 0x1,             // create or truncate; allows archive targets ("archive;entry" appends)
    FILE_WRITE = 0x2,              // open for writing
    FILE_READ = 0x4,               // open for reading
    FILE_PRIVATE_ARCHIVE = 0x10,   // an archive entry reads through a file of its own
    FILE_ABSOLUTE = 0x20,          // not joined to the data folder; archives not consulted
    FILE_NO_DISK = 0x40,           // only archives are consulted
    FILE_QUIET = 0x80,             // no file-load notification
    FILE_CREATE_FOLDERS = 0x100,   // a write whose folder is missing creates it
    FILE_MEMORY = 0x200,           // reading loads the whole file into memory
    FILE_ARCHIVE_OPEN = 0x400,     // an archive opening its own file
    FILE_COMPRESSED = 0x800,       // whole-file zlib compression
    FILE_CLEAR_READ_ONLY = 0x1000, // make an existing read-only file writable first
    FILE_APPEND = 0x2000,          // writing appends
    FILE_ENUMERATED_ONLY = 0x8000, // archive lookup limited to entries an enumeration registered
    FILE_REBUILDABLE = 0x10000,    // a cache: replaced whole as ever, but not forced to the disk before the rename
};

// 0xA0 (absolute and quiet) for "/x", "\x", "C:..." and "./x"; otherwise 0.
uint32_t GetPathRootFlags(const char* path);

// A byte stream over a stdio file. Whole-file writes (create without append) go to a temporary file
// beside the target that replaces it only when Close succeeds, so a failed write leaves the old file.
class CFileBuf {
public:
    CFileBuf() = default;
    CFileBuf(FILE* file, bool owned) : m_File(file), m_Owned(owned) {}
    virtual ~CFileBuf();
    CFileBuf(const CFileBuf&) = delete;
    CFileBuf& operator=(const CFileBuf&) = delete;

    // Opens a disk file by the path rules (data folder, case-insensitive lookup); null when it fails.
    static CFileBuf* Open(const char* path, uint32_t flags);

    virtual bool IsMemory() const { return false; }
    virtual size_t Write(const void* data, size_t n);
    virtual size_t Read(void* data, size_t n);
    virtual bool SeekRelative(int64_t offset);
    virtual bool Seek(int64_t position);
    virtual int64_t Tell();
    virtual int64_t GetSize();
    virtual bool SetSize(int64_t n);
    // False when buffered data could not reach the disk or a whole-file write could not replace its target.
    virtual bool Close();
    virtual bool IsGrowableMemory() const { return false; }
    virtual uint8_t* Advance(size_t) { return nullptr; }
    // The block (malloc'd) and its length; the caller frees it with free().
    virtual uint8_t* DetachBlock(size_t* length = nullptr);
    virtual bool ReadLine(CJString& out);
    virtual bool ReadWideLine(CJString&) { return false; }

    // CRC-32 of the whole stream from position 0, in chunks of 65536 bytes; leaves the stream at its end.
    uint32_t ComputeCrc32();

    // A write that cannot be completed: Close then keeps the old file and reports failure.
    void MarkWriteFailed() { m_WriteFailed = true; }
    void SetOwned(bool owned) { m_Owned = owned; }
    bool IsOwned() const { return m_Owned; }
    FILE* GetHandle() const { return m_File; }

protected:
    FILE* m_File = nullptr;
    bool m_Owned = false;

private:
    // Open without the timing around it.
    static CFileBuf* OpenDisk(const char* path, uint32_t flags);
    // A stream over a file opened for reading; null (and the file closed) when it is a folder.
    static CFileBuf* AdoptReadFile(FILE* file);

    bool m_WriteFailed = false;
    bool m_ForceToDisk = true; // a whole-file write waits for the disk before it replaces its target
    std::string m_TempPath;    // the temporary file of a whole-file write, empty otherwise
    std::string m_TargetPath;  // the file it replaces at close
};

// A byte stream over a block of memory: growable (owned, grows by half) or over a caller's block.
class CMemFileBuf : public CFileBuf {
public:
    CMemFileBuf() = default;
    // Over an existing block of size bytes; owned blocks must come from malloc.
    CMemFileBuf(void* block, size_t size, bool owned);
    ~CMemFileBuf() override;

    bool IsMemory() const override { return true; }
    size_t Write(const void* data, size_t n) override;
    size_t Read(void* data, size_t n) override;
    bool SeekRelative(int64_t offset) override;
    bool Seek(int64_t position) override;
    int64_t Tell() override { return static_cast<int64_t>(m_Position); }
    int64_t GetSize() override { return static_cast<int64_t>(m_Length); }
    bool SetSize(int64_t n) override;
    bool Close() override;
    bool IsGrowableMemory() const override { return true; }
    uint8_t* Advance(size_t n) override;
    uint8_t* DetachBlock(size_t* length = nullptr) override;
    bool ReadLine(CJString& out) override;
    bool ReadWideLine(CJString& out) override;
    // The next line where it lies in memory, up to its break (or a NUL byte before it, where ReadLine would stop
    // too); the position moves past the break as ReadLine moves it. False at the end.
    bool ReadLineView(std::string_view& line);

    void Reset() { m_Position = m_Length = 0; }
    // Room for n bytes, so that writing up to them never grows the block again (a caller's block cannot grow).
    bool Reserve(size_t n);
    bool ContentsEqual(const CMemFileBuf& other) const;
    void CopyContentsFrom(const CMemFileBuf& other);
    const uint8_t* GetData() const { return m_Block; }
    size_t GetLength() const { return m_Length; }
    // The name under which FindMemoryFileBuf finds this file (0 while it has none).
    uint32_t GetMemoryFileId() const { return m_MemoryFileId; }
    // Takes the file out of the table of named memory files.
    void ForgetMemoryFileName();

private:
    friend CJString MakeMemoryFileName(CMemFileBuf* file, const char* name);
    // Bytes between the position and the end of the data (0 when the position lies beyond it).
    size_t Remaining() const { return m_Position < m_Length ? m_Length - m_Position : 0; }
    // Moves the position past the break that ends a line at it: "\r\n", "\r" or "\n".
    void SkipLineBreak();

    size_t m_Position = 0;
    size_t m_Length = 0;
    size_t m_Capacity = 0;
    uint8_t* m_Block = nullptr;
    bool m_BlockOwned = true;
    uint32_t m_MemoryFileId = 0;
};

// A file object owning one stream, with the system's path rules, text output and line input.
class CFile {
public:
    CFile() = default;
    virtual ~CFile();
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    bool Open(const char* path, uint32_t flags);
    bool AttachBuf(CFileBuf* stream, uint32_t flags);
    // False when the data did not reach their file (a failed whole-file or compressed write).
    virtual bool Close();
    bool IsOpen() const { return m_Buf != nullptr; }
    CFileBuf* GetBuf() const { return m_Buf; }
    uint32_t GetFlags() const { return m_Flags; }
    const char* GetPath() const { return m_Path.c_str(); }

    size_t Write(const void* data, size_t n);
    size_t Read(void* data, size_t n);
    bool SeekRelative(int64_t offset);
    bool Seek(int64_t position);
    int64_t Tell();
    int64_t GetSize();
    bool SetSize(int64_t n);

    bool WriteInt32(int32_t value);
    bool WriteInt64(int64_t value);
    bool WriteByte(uint8_t value);
    int32_t ReadInt32();
    int64_t ReadInt64();
    uint8_t ReadByte();
    void WriteCountedString(const char* text);
    // False (errno ERANGE) when the stored length exceeds the rest of the file or the buffer.
    bool ReadCountedString(char* buffer, size_t bufferSize);

    void WriteString(const CJString& text);
    void WriteText(const char* text);
    void NewLine(const char* text = nullptr);
    void WriteEscapedString(const CJString& text);
    void WriteLine(const CJString& text);
    void WriteStringLine(const CJString& text);
    void Indent();
    void Unindent();
    void SetIndenting(bool on) { m_Indenting = on; }
    bool GetIndenting() const { return m_Indenting; }
    int GetLineCount() const { return m_LineCount; }
    int GetIndentLevel() const { return m_IndentLevel; }
    bool IsUnicode() const { return m_Unicode; }

    bool ReadLine(CJString& out);
    bool ReadNextLine(CJString& out);
    // Asked before each line is read (ReadLine, ReadNextTrimmedLineView and the reads built on them): a false answer
    // ends the reading as the end of the file would. For a reader that may stop between lines (CSlicedJob::Pause).
    void SetLineHook(bool (*hook)()) { m_LineHook = hook; }
    // 8-bit text in memory can be read as views into the file's memory instead of copies.
    bool HasLineViews() const { return m_Buf != nullptr && !m_Unicode && m_Buf->IsMemory(); }
    // ReadNextLine followed by a left trim, for a file that has line views: the line stays where it is, valid
    // until the file is written to or closed.
    bool ReadNextTrimmedLineView(std::string_view& line);
    bool ReadLineToBuffer(char* buffer, size_t size);

    bool MoveBytes(int64_t to, int64_t from, int64_t n);
    // progress receives the fraction copied (0, before each chunk, then 1); may be null.
    bool CopyTo(CFile& other, void (*progress)(float fraction, void* context) = nullptr, void* context = nullptr);
    bool CopyToPath(const char* path, uint32_t flags, void (*progress)(float, void*) = nullptr,
                    void* context = nullptr);
    bool ContentsEqual(CFile& other);

    static int GetOpenFileCount();
    static int GetPeakOpenFileCount();

private:
    // Open without the test for the UTF-16 mark.
    bool OpenStream(const char* path, uint32_t flags);
    void WriteIndentation();

    CFileBuf* m_Buf = nullptr;
    int m_IndentLevel = 0;
    bool m_Indenting = true;
    uint32_t m_Flags = 0;
    int m_SmallReads = 0;
    bool m_Unicode = false;
    bool m_Counted = false; // this open raised the open-file count
    std::string m_Path;
    std::string m_CompressedTarget; // the real target of a compressed write
    int m_LineCount = 0;
    bool (*m_LineHook)() = nullptr;
};

// The data folder that relative paths are joined to ("." until the archives are mounted).
const char* GetDataFolder();
void SetDataFolder(const char* folder);
// The disk path of a data path to read: the path itself with FILE_ABSOLUTE, else the copy the game wrote to the
// user's folders (see WritePaths.h) when there is one, else the path joined to the data folder (empty when it
// does not fit a path buffer).
std::string MakeDataPath(const char* path, uint32_t flags);
// The disk path a data path is written to: as MakeDataPath, but in the user's folders while writes are
// redirected there, whether or not a copy exists yet.
std::string MakeDataWritePath(const char* path, uint32_t flags);
// The shipped file of a relative data path: the path joined to the data folder.
std::string MakeShippedDataPath(const char* path);

bool IsUnicodeFile(CFile& file);
bool FileExists(const char* path, uint32_t flags = 0);
bool IsPathWritable(const char* path, uint32_t flags = 0);
bool CreateFolder(const char* path, uint32_t flags = 0);
CFileBuf* OpenFileBuf(const char* path, uint32_t flags);

// Memory files addressed by name: "~CFileBuf 0x" + 8 hexadecimal digits + "/" + name. The digits are a
// handle into a table of live memory files, so an unknown or stale name is simply not found.
CJString MakeMemoryFileName(CMemFileBuf* file, const char* name);
CMemFileBuf* FindMemoryFileBuf(const char* path);
bool DeleteMemoryFileBuf(const char* path);

// Loading feedback: the callback receives each path opened for reading (not music, not quiet opens).
using FileLoadCallback = void (*)(const char* path);
void SetFileLoadCallback(FileLoadCallback callback);
void SuspendFileLoadCallback(const char* stageName);
void ResumeFileLoadCallback();
void NotifyFileLoad(const char* path);

void ScanZipArchives(const char* folder, bool disableLoadCallback, bool skipRootArchives, bool skipFolderArchives);
bool AreArchivesMounted();
void SetArchivesMounted(bool mounted);

// For tests of failure handling: disk writes come up short once this many more bytes were written, as on a
// full disk; -1 (the default) turns the limit off.
void InjectDiskWriteFailure(int64_t bytesBeforeFailure);

// The compressed block: byte 1, compressed length, uncompressed length (4 bytes each), zlib data.
bool WriteCompressedBlock(CFile& file, const void* data, size_t n, int level);
// A malloc'd block of *length bytes, or null when the file does not hold a sound compressed block
// (the position is then unspecified; callers seek back). The lengths are checked against the file. pause, when
// given, is asked between pieces of about a quarter of a megabyte (CSlicedJob::Pause); false gives up.
uint8_t* ReadCompressedBlock(CFile& file, size_t* length, bool (*pause)() = nullptr);

// A compressed block read piece by piece, for readers that use the data as it comes instead of holding all of
// it. When the file is held in memory the compressed bytes are inflated where they lie, without a copy.
class CCompressedBlockReader {
public:
    CCompressedBlockReader();
    ~CCompressedBlockReader();
    CCompressedBlockReader(const CCompressedBlockReader&) = delete;
    CCompressedBlockReader& operator=(const CCompressedBlockReader&) = delete;

    // Reads the block's header and takes its compressed bytes (the file is then after the block). False when
    // the file does not hold a block whose lengths fit the file; the position is then unspecified. Without
    // verifyCheckValue the stream's Adler-32 is neither computed nor compared (its structure and length still
    // are), for data that is checked otherwise or can be rebuilt.
    bool Open(CFile& file, bool verifyCheckValue = true);
    // The length of the data once inflated, as the header claims it, and of its packed bytes.
    size_t GetLength() const { return m_Length; }
    size_t GetPackedLength() const { return m_PackedLength; }
    // Inflates the next n bytes of the data into out; false when the block does not give them.
    bool Read(uint8_t* out, size_t n);
    // True when exactly the block's length was read and the zlib stream ends there. A stream that goes on past
    // the inflate limit (CInflateLimit) is noted as refused for its size, whatever length the header claims.
    bool Finish();

private:
    void NoteWhenPastLimit();

    struct SState;
    SState* m_State;
    size_t m_Length = 0;
    size_t m_PackedLength = 0;
};
