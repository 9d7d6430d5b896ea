// What an enumeration looks for (CFileSearchSpec) and who receives its matches (the enumeration callbacks);
// the disk walk itself. Disk and mounted archives report to the same callback, which accepts a name once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Size and last-write time (100-nanosecond intervals since 1601, UTC) of one match.
struct CFileInformation {
    uint64_t m_Size = 0;
    uint64_t m_WriteTime = 0;
};

class CFileSearchSpec {
public:
    static constexpr int kMaxExtensions = 5;

    // 0: enter every subfolder; 1: skip subfolders whose names begin with '-'; other: no descent.
    int m_DescentMode = 1;
    // 1: report folders instead of files.
    int m_FoldersOnly = 0;
    // 1: report bare names; 0: paths relative to the enumeration root.
    int m_BareNames = 0;

    // Ignores a sixth extension and drops one leading '.'; an empty extension means any.
    void AddExtension(const char *text);
    void ClearExtensions() { m_ExtensionCount = 0; }
    const char *GetExtension(int i) const { return m_Extensions[i].c_str(); }
    int GetExtensionCount() const { return m_ExtensionCount; }
    void SetFolder(const char *folder);
    // Null when no folder was set.
    const char *GetFolder() const { return m_HasFolder ? m_Folder.c_str() : nullptr; }
    void SetNamePrefix(const char *prefix);
    const char *GetNamePrefix() const { return m_HasPrefix ? m_NamePrefix.c_str() : nullptr; }
    void SetDescentMode(int mode) { m_DescentMode = mode; }

private:
    std::string m_Folder;
    std::string m_NamePrefix;
    bool m_HasFolder = false;
    bool m_HasPrefix = false;
    int m_ExtensionCount = 0;
    std::string m_Extensions[kMaxExtensions];
};

// Receives the matches of an enumeration; a name already listed is skipped.
class CEnumerateFilesCallback {
public:
    virtual ~CEnumerateFilesCallback() = default;
    virtual int GetCount() = 0;
    virtual bool Accept(const char *name, const CFileInformation &information) = 0;
    virtual bool IsListed(const char *name) = 0;

    // The entry point of every enumeration: false (nothing done) when the name is already listed.
    bool Found(const char *name, uint64_t size, uint64_t writeTime);
};

// Counts every match.
class CRoughFileCounter : public CEnumerateFilesCallback {
public:
    int GetCount() override { return m_Count; }
    bool Accept(const char *, const CFileInformation &) override {
        ++m_Count;
        return true;
    }
    bool IsListed(const char *) override { return false; }

private:
    int m_Count = 0;
};

// Copies names (and sizes) into rows of caller buffers; a name longer than the limit is a fatal data error.
class CEnumerateFilesToStaticArray : public CEnumerateFilesCallback {
public:
    // names and values may be null; rows are stride bytes apart in both; maxNameLength 0 means no limit.
    CEnumerateFilesToStaticArray(char *names, uint32_t *values, int capacity, size_t maxNameLength, size_t stride)
        : m_Capacity(capacity), m_MaxNameLength(maxNameLength), m_Names(names), m_Values(values), m_Stride(stride) {}
    int GetCount() override { return m_Accepted; }
    bool Accept(const char *name, const CFileInformation &information) override;
    bool IsListed(const char *name) override;

private:
    int m_Accepted = 0;
    int m_Capacity;
    int m_Stored = 0;
    size_t m_MaxNameLength;
    char *m_Names;
    uint32_t *m_Values;
    size_t m_Stride;
};

// Walks the spec's folder on disk (the folder as given: callers join it to the data folder); rootLength
// characters of the folder are cut from reported paths. folderFilter: a folder is reported only when it
// holds a file with that extension.
void EnumerateFilesOnDisk(CEnumerateFilesCallback &callback, const CFileSearchSpec &spec, bool stripExtension,
                          const char *folderFilter, size_t rootLength);

// Disk (joined to the data folder unless FILE_ABSOLUTE) and then the mounted archives; the callback's count.
int EnumerateFiles(CEnumerateFilesCallback &callback, const CFileSearchSpec &spec, uint32_t flags);
