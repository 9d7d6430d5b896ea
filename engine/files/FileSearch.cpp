// Search specifications, the enumeration callbacks, the disk walk and the enumeration of disk and archives.
#include "engine/files/FileSearch.h"

#include "engine/files/File.h"
#include "engine/files/Settings.h"
#include "engine/files/VirtualDirectory.h"
#include "engine/object/CharArray.h"
#include "engine/object/Diagnostics.h"
#include "engine/object/JString.h"
#include "engine/object/PerformanceMonitor.h"
#include "engine/platform/FileSystem.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

void CFileSearchSpec::AddExtension(const char* text) {
    // Extensions beyond kMaxExtensions are dropped without notice.
    if (m_ExtensionCount >= kMaxExtensions) {
        return;
    }
    // A null extension becomes empty, which the disk walk turns into a pattern with no extension.
    if (text == nullptr) {
        text = "";
    }
    // One leading dot is dropped, so ".mp3" and "mp3" are stored alike.
    if (text[0] == '.') {
        ++text;
    }
    m_Extensions[m_ExtensionCount++] = text;
}

void CFileSearchSpec::SetFolder(const char* folder) {
    // m_HasFolder tells a null folder from an empty one, which the stored text alone cannot.
    m_HasFolder = folder != nullptr;
    m_Folder = folder ? folder : "";
}

void CFileSearchSpec::SetNamePrefix(const char* prefix) {
    m_HasPrefix = prefix != nullptr;
    m_NamePrefix = prefix ? prefix : "";
}

bool CEnumerateFilesCallback::Found(const char* name, uint64_t size, uint64_t writeTime) {
    // A name already listed is refused with false, so only new names reach Accept.
    if (IsListed(name)) {
        return false;
    }
    CFileInformation information;
    information.m_Size = size;
    information.m_WriteTime = writeTime;
    Accept(name, information);
    return true;
}

bool CEnumerateFilesToStaticArray::Accept(const char* name, const CFileInformation& information) {
    // Once the capacity is reached, further names are refused.
    if (m_Accepted >= m_Capacity) {
        return false;
    }
    // Names and values share one byte stride, so the same row offset addresses both buffers. For
    // example, stride 32 puts the third name at byte 64.
    const size_t row = static_cast<size_t>(m_Stored) * m_Stride;
    if (m_Names) {
        size_t length = strlen(name);
        // A row holds the name and its NUL whatever limit the caller gave ("no limit" included).
        const size_t rowLimit = m_Stride > 0 ? m_Stride - 1 : 0;
        // For example, stride 32 with a maximum of 50 gives a limit of 31. A maximum of 0 leaves
        // the row size as the only limit.
        const size_t limit = m_MaxNameLength > 0 ? std::min(m_MaxNameLength, rowLimit) : rowLimit;
        if (length > limit) {
            CJString text;
            text.Format("\"%s\" is an illegal file name because it is more than %d characters long", name,
                        static_cast<int>(limit));
            FatalDataError("Illegal file name", text.GetText());
            exit(-1);
        }
        memcpy(m_Names + row, name, length + 1);
    }
    // The size is written as a 32-bit value at the start of this row in the values buffer.
    if (m_Values) {
        *reinterpret_cast<uint32_t*>(reinterpret_cast<char*>(m_Values) + row) =
            static_cast<uint32_t>(information.m_Size);
    }
    ++m_Stored;
    ++m_Accepted;
    return true;
}

bool CEnumerateFilesToStaticArray::IsListed(const char* name) {
    // Without a names buffer nothing can match, so no duplicates are filtered.
    if (m_Names == nullptr) {
        return false;
    }
    for (int i = 0; i < m_Stored; ++i) {
        if (StrICmp(m_Names + static_cast<size_t>(i) * m_Stride, name) == 0) {
            return true;
        }
    }
    return false;
}

namespace {

std::string JoinSearchPath(const std::string& folder, const std::string& name) {
    // A separator is added only when it is missing, and an empty folder gives the name alone. For
    // example, "data" and "a" give "data/a".
    if (folder.empty() || folder.back() == '/' || folder.back() == '\\') {
        return folder + name;
    }
    return folder + "/" + name;
}

} // namespace

void EnumerateFilesOnDisk(CEnumerateFilesCallback& callback, const CFileSearchSpec& spec, bool stripExtension,
                          const char* folderFilter, size_t rootLength) {
    // base is the folder up to and including its last separator: "data/music/" stays whole, while
    // "data/music" gives "data/". relativeBase then drops rootLength characters, so with root
    // "data/" names are reported as "music/...".
    const std::string folder = spec.GetFolder() ? spec.GetFolder() : "";
    const size_t cut = folder.find_last_of("/\\");
    const std::string base = cut == std::string::npos ? std::string() : folder.substr(0, cut + 1);
    const std::string relativeBase = rootLength < base.size() ? base.substr(rootLength) : std::string();
    const std::string prefix = spec.GetNamePrefix() ? spec.GetNamePrefix() : "";
    const bool foldersOnly = spec.m_FoldersOnly == 1;

    for (int i = 0; i < spec.GetExtensionCount(); ++i) {
        const char* extension = spec.GetExtension(i);
        // Runs one platform search per extension, built from folder, prefix, '*', then '.' and the
        // extension when it is not empty. For example, "data/music/", "a" and "ogg" give
        // "data/music/a*.ogg".
        std::string pattern = JoinSearchPath(folder, prefix + "*");
        pattern += extension[0] ? std::string(".") + extension : std::string();
        PlatformFindFiles(pattern.c_str(), [&](const PlatformFoundFile& match) {
            // Skips entries of the wrong kind (folders when files are wanted, or the reverse) and
            // names that are empty or start with '.'. Returning true keeps the search going.
            if (match.m_IsFolder != foldersOnly || match.m_Name.empty() || match.m_Name[0] == '.') {
                return true;
            }
            if (match.m_IsFolder && folderFilter) {
                // Only folders that hold a file of the filter's kind.
                CFileSearchSpec inner = spec;
                // With its '/', so that the walk below descends into this folder and not into its siblings.
                inner.SetFolder((JoinSearchPath(folder, match.m_Name) + "/").c_str());
                inner.m_FoldersOnly = 0;
                inner.ClearExtensions();
                inner.AddExtension(folderFilter);
                CRoughFileCounter counter;
                // The count runs the full walk, descent included, with no folder filter of its
                // own.
                EnumerateFilesOnDisk(counter, inner, stripExtension, nullptr, rootLength);
                if (counter.GetCount() == 0) {
                    return true;
                }
            }
            std::string name = match.m_Name;
            if (stripExtension) {
                // The name is cut where GetFileExtension points.
                name.resize(static_cast<size_t>(GetFileExtension(name.c_str()) - name.c_str()));
            }
            // Bare names leave out the folder part that lies below the root.
            std::string reported = spec.m_BareNames == 1 ? name : relativeBase + name;
            callback.Found(reported.c_str(), match.m_Size, match.m_WriteTime);
            return true;
        });
    }

    // Only descent modes 0 and 1 go into subfolders; any other mode lists this folder alone.
    if (spec.m_DescentMode != 0 && spec.m_DescentMode != 1) {
        return;
    }
    // A search for ZIP files alone also skips folders named cache.
    const bool archiveSearch =
        !foldersOnly && spec.GetExtensionCount() == 1 && StrICmp(spec.GetExtension(0), "ZIP") == 0;
    std::vector<std::string> subfolders;
    // Subfolders are collected first and walked after this search ends, so the descent does not
    // run inside it.
    PlatformFindFiles((base + "*").c_str(), [&](const PlatformFoundFile& match) {
        const std::string& name = match.m_Name;
        // Folder names that contain a dot anywhere are not entered, and in mode 1 neither are
        // names starting with '-'.
        if (match.m_IsFolder && !name.empty() && name[0] != '.' && name.find('.') == std::string::npos &&
            !(spec.m_DescentMode == 1 && name[0] == '-') && !(archiveSearch && StrICmp(name.c_str(), "cache") == 0)) {
            subfolders.push_back(name);
        }
        return true;
    });
    for (const std::string& name : subfolders) {
        CFileSearchSpec inner = spec;
        inner.SetFolder((base + name + "/").c_str());
        EnumerateFilesOnDisk(callback, inner, stripExtension, folderFilter, rootLength);
    }
}

int EnumerateFiles(CEnumerateFilesCallback& callback, const CFileSearchSpec& spec, uint32_t flags) {
    static CPerformanceMonitor monitor("EnumerateFiles");
    static CPerformanceMonitor diskMonitor("EnumerateFilesNormal");
    static CPerformanceMonitor archiveMonitor("EnumerateFilesZip");
    monitor.Begin();
    diskMonitor.Begin();
    // With FILE_ABSOLUTE the folder is used as given. Otherwise the data folder is put in front
    // and its length passed as rootLength, so names come back relative to the data folder.
    if (flags & FILE_ABSOLUTE) {
        EnumerateFilesOnDisk(callback, spec, false, nullptr, 0);
    } else {
        const std::string root = std::string(GetDataFolder()) + "/";
        CFileSearchSpec onDisk = spec;
        onDisk.SetFolder((root + (spec.GetFolder() ? spec.GetFolder() : "")).c_str());
        EnumerateFilesOnDisk(callback, onDisk, false, nullptr, root.size());
    }
    diskMonitor.End();
    if (AreArchivesMounted()) {
        archiveMonitor.Begin();
        // Archives are searched with the caller's spec, not the one with the data folder in front.
        GetVirtualDirectory().Enumerate(callback, spec);
        archiveMonitor.End();
    }
    // The result is the callback's count after the disk and archive passes.
    const int count = callback.GetCount();
    monitor.End();
    return count;
}
