// The virtual directory: mounted zip archives arranged in trees of folder nodes by their mount prefixes,
// answering open, exists, newer-than and enumerate requests before the disk is consulted. Also the
// path helpers that combine disk and archives (resolve, newer-than, free numbered names, confined names).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CZipArchive;
class CFileBuf;
class CJString;
class CEnumerateFilesCallback;
class CFileSearchSpec;

class CVirtualDirectoryNode {
public:
    CVirtualDirectoryNode(CVirtualDirectoryNode *parent, const char *name, size_t nameLength);
    ~CVirtualDirectoryNode();
    CVirtualDirectoryNode(const CVirtualDirectoryNode &) = delete;
    CVirtualDirectoryNode &operator=(const CVirtualDirectoryNode &) = delete;

    // The child of that name (same length, case-insensitive), or null.
    CVirtualDirectoryNode *FindChild(const char *name, size_t length) const;
    CVirtualDirectoryNode *FindOrCreateChild(const char *name, size_t length);

    CVirtualDirectoryNode *m_Parent;
    std::string m_Name;
    std::vector<std::unique_ptr<CVirtualDirectoryNode>> m_Children;
    std::unique_ptr<CZipArchive> m_Archive;
};

class CVirtualDirectory {
public:
    CVirtualDirectory() = default;
    ~CVirtualDirectory();
    CVirtualDirectory(const CVirtualDirectory &) = delete;
    CVirtualDirectory &operator=(const CVirtualDirectory &) = delete;

    bool Mount(const char *archivePath, bool newRoot, bool writable, const char *prefix, bool defer,
               uint32_t openFlags);
    CFileBuf *OpenFile(const char *path, uint32_t flags);
    bool Exists(const char *path, uint32_t flags);
    // True when an archive answered; writable then tells whether the entry can be rewritten.
    bool IsWritable(const char *path, bool &writable);
    bool IsNewer(const char *path, const char *other);
    void Enumerate(CEnumerateFilesCallback &callback, const CFileSearchSpec &spec);
    // The archive file that holds the entry in the last root, or null.
    const char *ArchivePathOf(const char *path);
    void Clear();
    size_t GetRootCount() const { return m_Roots.size(); }

private:
    CZipArchive *FindResponsibleArchive(CVirtualDirectoryNode *root, const std::string &path) const;

    std::vector<std::unique_ptr<CVirtualDirectoryNode>> m_Roots;
};

CVirtualDirectory &GetVirtualDirectory();
void CloseVirtualDirectory();

// The disk path of a data path: inside an archive, the archive file; otherwise the path (with
// FILE_ABSOLUTE) or the data folder joined with it.
CJString ResolvePath(const char *path, uint32_t flags);
bool FileOrFolderExists(const char *path, uint32_t flags);
bool DeleteFileInDataFolder(const char *path, uint32_t flags);
bool IsNewer(const char *path, uint32_t flags, const char *other, uint32_t otherFlags);
// Fills the printf pattern with 0, 1, 2, ... until no such file exists.
void FindFreeNumberedName(CJString &out, const char *pattern, uint32_t flags);
const char *GetCacheFolderName();

// Names from outside the program (typed by a player, from a downloaded set or a server) stay inside a
// folder: false for an empty name, an absolute path, a drive letter, a ".." component, ';' or control
// characters. On success out is the folder joined with the name.
bool IsConfinedName(const char *name);
bool ConfineNameToFolder(CJString &out, const char *folder, const char *name);
