// Zip archives of stored entries: a mounted archive reads its central directory once, finds entries by
// name without regard to case, opens them as byte streams inside the archive file, rewrites them in place,
// and new entries can be appended to an archive file.
#pragma once

#include "engine/object/FoldedNameIndex.h"
#include "engine/platform/MappedFile.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CFile;
class CFileBuf;
class CFileSearchSpec;
class CEnumerateFilesCallback;

// The standard CRC-32 of the zip format: start with kZipCrc32Start, feed the data, then finalise.
constexpr uint32_t kZipCrc32Start = 0xFFFFFFFFu;
uint32_t ZipCrc32Update(uint32_t crc, const void* data, size_t n);
uint32_t ZipCrc32Final(uint32_t crc);

// Signatures of the records an archive is made of.
constexpr uint32_t kZipLocalHeaderSignature = 0x04034b50u;
constexpr uint32_t kZipCentralRecordSignature = 0x02014b50u;
constexpr uint32_t kZipEndSignature = 0x06054b50u;
// The end-record signature this system writes ("VT", 5, 6); read like the standard one.
constexpr uint32_t kZipVariantEndSignature = 0x06055456u;

constexpr size_t kZipLocalHeaderSize = 30;
constexpr size_t kZipCentralRecordSize = 46;
constexpr size_t kZipEndRecordSize = 22;
// An end record followed by the longest archive comment.
constexpr size_t kZipEndSearchSpan = kZipEndRecordSize + 0xFFFF;

// Open flag of an entry stream: only entries that the last archive enumeration accepted are opened.
constexpr uint32_t kZipOpenEnumeratedOnly = 0x8000;

// The 42 bytes of a central directory record that follow its signature.
struct CZipCentralFields {
    uint16_t m_VersionMadeBy = 0;
    uint16_t m_VersionNeeded = 0;
    uint16_t m_Flags = 0;
    uint16_t m_Method = 0;
    uint16_t m_Time = 0;
    uint16_t m_Date = 0;
    uint32_t m_Crc32 = 0;
    uint32_t m_CompressedSize = 0;
    uint32_t m_UncompressedSize = 0;
    uint16_t m_NameLength = 0;
    uint16_t m_ExtraLength = 0;
    uint16_t m_CommentLength = 0;
    uint16_t m_DiskNumberStart = 0;
    uint16_t m_InternalAttributes = 0;
    uint32_t m_ExternalAttributes = 0;
    uint32_t m_LocalHeaderOffset = 0;
};

// One entry of the central directory.
struct CZipEntry {
    std::string m_FullName; // the mount prefix followed by the stored name
    CZipCentralFields m_Central;
    // The central record's extra field and comment, written back unchanged when the directory is rewritten.
    std::vector<uint8_t> m_ExtraAndComment;
    // Name and extra lengths of the local header (which may differ from the central record's), -1 until read.
    int32_t m_LocalNameAndExtraLength = -1;
    bool m_InUse = false;
    bool m_Enumerated = false;
    // Where its record was in the central directory as read (an archive holds fewer than 0xFFFF entries);
    // appended entries come after every other.
    uint16_t m_DirectoryIndex = 0;

    size_t GetStoredNameLength() const { return m_Central.m_NameLength; }
};

enum class EZipLoadResult { Loaded, Damaged, Compressed };

class CZipArchive {
public:
    CZipArchive();
    ~CZipArchive();
    CZipArchive(const CZipArchive&) = delete;
    CZipArchive& operator=(const CZipArchive&) = delete;

    // Without defer the directory is read now (a compressed entry is fatal); with defer on first use.
    bool Mount(const char* archivePath, bool writable, const char* prefix, bool defer, uint32_t openFlags);
    // The streams of its entries must be closed first: they refer to its records.
    void Unmount();

    // Reads the directory when it was not read yet; a damaged archive is fatal.
    void EnsureLoaded();
    // Reads the directory without reporting anything: the caller decides what a failure means.
    EZipLoadResult Load();
    // Why the last Load failed, naming the archive and the fault.
    const std::string& GetLoadError() const { return m_LoadError; }

    // Binary search of the name index without regard to case ('\' matches '/'). insertionIndex receives the
    // place in the index where the name belongs.
    const CZipEntry* FindEntry(const char* fullName, size_t* insertionIndex = nullptr) const;
    bool MatchesPrefix(const char* path, size_t length, bool allowShorter) const;
    bool Exists(const char* path);
    // Answers (returns true) only for paths of this archive that exist.
    bool IsWritable(const char* path, bool& writable);
    // Null when the entry does not exist, or when a rewrite (flag 0x1) is refused.
    CFileBuf* OpenEntry(const char* path, uint32_t flags);
    void Enumerate(CEnumerateFilesCallback& callback, const CFileSearchSpec& spec);

    const std::string& GetArchivePath() const { return m_ArchivePath; }
    const std::string& GetPrefix() const { return m_Prefix; }
    bool IsLoaded() const { return m_Loaded; }
    bool IsWritableArchive() const { return m_Writable; }
    uint32_t GetSignature() const { return m_Signature; }
    // The archive comment that follows the end record; kept by rewrites and appends.
    const std::vector<uint8_t>& GetComment() const { return m_Comment; }
    size_t GetEntryCount() const { return m_Entries.size(); }
    size_t GetOpenEntryCount() const { return m_OpenEntryCount; }
    // Entries in local-header-offset order.
    const CZipEntry& GetEntry(size_t index) const { return m_Entries[m_OffsetOrder[index]]; }

private:
    friend class CZipFileBuf;
    friend CFileBuf* OpenZipEntryForAppend(const char* archivePath, const char* entryName);

    bool ReadDirectory();
    bool OpenArchiveFile(uint32_t extraFlags);
    void CloseArchiveFile();
    // The archive file mapped into memory while it is open for reading only and nothing is being written; null
    // when it cannot be mapped, and the file is read instead.
    const CMappedFile* GetReadMap();
    // Starts the rewrite of the named entry; null when it is refused.
    CZipEntry* OpenForWriting(std::string fullName);
    // Starts writing a copy of the archive without the bytes [cutFrom, cutTo) to a temporary file beside it.
    bool BeginRebuild(int64_t cutFrom, int64_t cutTo);
    // Throws the copy away; the archive file was never touched.
    void AbandonRebuild();
    CFileBuf* BeginAppend(const std::string& storedName);
    CFileBuf* OpenEntryStream(CZipEntry& entry, uint32_t flags, bool rewrite);
    void PrefetchNextEntry();
    std::string GetDiskPath() const;
    // Reads the directory again when another writer changed the file and no stream depends on the records.
    void ReloadIfNeeded();
    void RecordFileIdentity();
    static void NotifyFileReplaced(const CZipArchive* writer, uint64_t device, uint64_t inode);
    bool WriteDirectory();
    bool WriteLocalHeader(CFile& file, const CZipEntry& entry);
    // The archive position of an entry's data, from its local header; -1 when the header is damaged. When the
    // header has to be read, firstBytes (if given) receives the entry's first bytes read with it, or nothing.
    int64_t GetDataStart(CFile& file, CZipEntry& entry, std::vector<uint8_t>* firstBytes = nullptr);
    int64_t GetDataEnd(CZipEntry& entry);
    void SortEntries();
    // False when a rewrite's new directory could not be written; dataWritten is false when the rewriting
    // stream itself failed.
    bool ReleaseEntry(CZipEntry& entry, bool rewritten, bool dataWritten);
    size_t LowerBound(const char* fullName) const;
    CZipEntry* FindEntryForPath(const char* path, uint32_t flags);
    EZipLoadResult Fail(const std::string& what);

    bool m_Loaded = false;
    bool m_DirectoryModified = false;
    bool m_KeepOpen = false;
    bool m_Writable = false;
    bool m_FileWritable = false; // the archive file is open for reading and writing
    std::unique_ptr<CFile> m_File;
    CMappedFile m_Map; // of m_File, made on the first read after it was opened
    bool m_MapTried = false;
    std::string m_ArchivePath;
    std::string m_Prefix;
    // The records in name order as read, appended ones after them; open streams point at them, so the vector
    // never moves them.
    std::vector<CZipEntry> m_Entries;
    std::vector<size_t> m_OffsetOrder;     // positions in m_Entries by local-header offset
    std::vector<size_t> m_NameIndex;       // positions in m_Entries sorted by full name, case-insensitively
    CFoldedNameIndex m_NameHash{true};     // positions in m_NameIndex by a hash of the folded full name
    mutable size_t m_LastFound = SIZE_MAX; // the position in m_NameIndex of the entry found last
    size_t m_OpenEntryCount = 0;
    uint32_t m_OpenFlags = 0;
    uint32_t m_Signature = kZipEndSignature;
    std::vector<uint8_t> m_Comment;
    int64_t m_ArchiveSize = 0;
    int64_t m_DirectoryStart = 0; // the end of the last entry's bytes (data descriptors included)
    bool m_Rebuilding = false;    // m_File is the temporary copy that replaces the archive when complete
    bool m_NeedsReload = false;
    bool m_HasIdentity = false;
    uint64_t m_FileDevice = 0;
    uint64_t m_FileInode = 0;
    std::string m_LoadError;
};

// Opens a new entry appended to the archive file at archivePath (an absolute path); the entry is added to the
// archive's directory when the stream closes. Null when the file is not an archive.
CFileBuf* OpenZipEntryForAppend(const char* archivePath, const char* entryName);
