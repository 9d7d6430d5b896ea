// The virtual directory of mounted archives and the path helpers that combine the disk with it.
#include "engine/files/VirtualDirectory.h"

#include "engine/files/File.h"
#include "engine/files/FileSearch.h"
#include "engine/files/Settings.h"
#include "engine/files/ZipArchive.h"
#include "engine/object/CharArray.h"
#include "engine/object/JString.h"
#include "engine/object/PerformanceMonitor.h"
#include "engine/platform/DiskFile.h"
#include "engine/platform/FileSystem.h"

#include <cstring>

namespace {

// A null path gives "", and every "\" becomes "/", so the tree and the archives see only one kind
// of separator.
std::string WithForwardSlashes(const char* path) {
    std::string result(path ? path : "");
    for (char& c : result) {
        if (c == '\\') {
            c = '/';
        }
    }
    return result;
}

// The folder part of a path: everything up to and including its last '/'.
std::string FolderOf(const std::string& path) {
    // "a/b/c.txt" gives "a/b/", and "c.txt" gives "".
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Calls visit(component, length) for each non-empty component of a '/'-separated path; stops when it
// returns false and answers whether every component was visited.
template <typename Visit> bool ForEachComponent(const std::string& path, Visit visit) {
    // Empty components are skipped: "/a//b/" visits "a" and "b". An empty path visits nothing and
    // answers true.
    size_t start = 0;
    while (start < path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) {
            end = path.size();
        }
        if (end > start && !visit(path.c_str() + start, end - start)) {
            return false;
        }
        start = end + 1;
    }
    return true;
}

// The node of the deepest archive on the folder's walk from node, or null.
CVirtualDirectoryNode* DeepestArchiveNode(CVirtualDirectoryNode* node, const std::string& folder) {
    // A folder that starts with "/" is not walked, so only the start node's own archive can
    // answer. Otherwise the walk stops at the first missing child and keeps the last archive it
    // saw: with archives at the root and at "maps", "maps/town/" gives the "maps" node even when
    // "town" is no node.
    CVirtualDirectoryNode* deepest = node->m_Archive ? node : nullptr;
    if (!folder.empty() && folder[0] == '/') {
        return deepest;
    }
    ForEachComponent(folder, [&](const char* name, size_t length) {
        node = node->FindChild(name, length);
        if (node == nullptr) {
            return false;
        }
        if (node->m_Archive) {
            deepest = node;
        }
        return true;
    });
    return deepest;
}

std::string NodePath(const CVirtualDirectoryNode* node) {
    std::string path;
    // Names are joined upward until the root, whose name is empty: "town" under "maps" gives
    // "maps/town".
    for (; node != nullptr && !node->m_Name.empty(); node = node->m_Parent) {
        path = path.empty() ? node->m_Name : node->m_Name + "/" + path;
    }
    return path;
}

// folder is the spec's folder with '/' separators. The walk may start at an archive node above it, so only the
// mount folders below it are reported.
void EnumerateNode(CVirtualDirectoryNode* node, CEnumerateFilesCallback& callback, const CFileSearchSpec& spec,
                   const std::string& folder) {
    // A null prefix becomes "", which matches every name.
    const char* prefix = spec.GetNamePrefix() ? spec.GetNamePrefix() : "";
    const size_t prefixLength = strlen(prefix);
    for (const auto& child : node->m_Children) {
        const bool dashed = !child->m_Name.empty() && child->m_Name[0] == '-';
        // Descent mode 0 takes every child, mode 1 takes only children whose names do not start
        // with "-", and any other mode takes none. A skipped child is not descended into either.
        if (spec.m_DescentMode != 0 && !(spec.m_DescentMode == 1 && !dashed)) {
            continue;
        }
        if (spec.m_FoldersOnly == 1 && StrNICmp(child->m_Name.c_str(), prefix, prefixLength) == 0) {
            const std::string path = NodePath(child.get());
            // Only mount folders below the search folder are reported: for folder "maps/",
            // "maps/town" qualifies, but the node "maps" itself fails because 4 + 1 is not above
            // 5.
            if (path.size() + 1 > folder.size() && StrNICmp((path + "/").c_str(), folder.c_str(), folder.size()) == 0) {
                callback.Found(spec.m_BareNames == 1 ? child->m_Name.c_str() : path.c_str(), 0, 0);
            }
        }
        EnumerateNode(child.get(), callback, spec, folder);
    }
    // The node's archive lists its own entries after every mount folder below it has been visited.
    if (node->m_Archive) {
        node->m_Archive->Enumerate(callback, spec);
    }
}

} // namespace

CVirtualDirectoryNode::CVirtualDirectoryNode(CVirtualDirectoryNode* parent, const char* name, size_t nameLength)
    : m_Parent(parent), m_Name(name, nameLength) {}

CVirtualDirectoryNode::~CVirtualDirectoryNode() = default;

CVirtualDirectoryNode* CVirtualDirectoryNode::FindChild(const char* name, size_t length) const {
    for (const auto& child : m_Children) {
        // The comparison ignores case but needs the same length, so "MAPS" finds "maps" and "map"
        // does not.
        if (child->m_Name.size() == length && StrNICmp(child->m_Name.c_str(), name, length) == 0) {
            return child.get();
        }
    }
    return nullptr;
}

CVirtualDirectoryNode* CVirtualDirectoryNode::FindOrCreateChild(const char* name, size_t length) {
    if (CVirtualDirectoryNode* child = FindChild(name, length)) {
        return child;
    }
    // The new child is owned by m_Children and points back at this node as its parent.
    m_Children.push_back(std::make_unique<CVirtualDirectoryNode>(this, name, length));
    return m_Children.back().get();
}

CVirtualDirectory::~CVirtualDirectory() {
    Clear();
}

CVirtualDirectory& GetVirtualDirectory() {
    // One directory for the whole program, made on the first call.
    static CVirtualDirectory directory;
    return directory;
}

bool CVirtualDirectory::Mount(const char* archivePath, bool newRoot, bool writable, const char* prefix, bool defer,
                              uint32_t openFlags) {
    std::unique_ptr<CVirtualDirectoryNode> created;
    CVirtualDirectoryNode* root;
    // A new root is made when asked for or when there is none yet. It joins m_Roots only when the
    // archive mounts; otherwise created frees it on return.
    if (newRoot || m_Roots.empty()) {
        created = std::make_unique<CVirtualDirectoryNode>(nullptr, "", 0);
        root = created.get();
    } else {
        root = m_Roots.back().get();
    }
    // Nodes made for this mount are removed again when it fails, so a failed mount leaves no trace.
    CVirtualDirectoryNode* firstNew = nullptr;
    CVirtualDirectoryNode* node = root;
    // Prefix components that already exist are reused. firstNew is the highest node this mount
    // made, so erasing it on failure also frees the nodes below it, since each node owns its
    // children.
    ForEachComponent(WithForwardSlashes(prefix), [&](const char* name, size_t length) {
        CVirtualDirectoryNode* child = node->FindChild(name, length);
        if (child == nullptr) {
            child = node->FindOrCreateChild(name, length);
            if (firstNew == nullptr) {
                firstNew = child;
            }
        }
        node = child;
        return true;
    });
    auto archive = std::make_unique<CZipArchive>();
    const bool mounted = archive->Mount(archivePath, writable, prefix, defer, openFlags);
    if (mounted) {
        node->m_Archive = std::move(archive);
        if (created) {
            m_Roots.push_back(std::move(created));
        }
    } else if (firstNew != nullptr) {
        auto& siblings = firstNew->m_Parent->m_Children;
        for (auto it = siblings.begin(); it != siblings.end(); ++it) {
            if (it->get() == firstNew) {
                siblings.erase(it);
                break;
            }
        }
    }
    return mounted;
}

CZipArchive* CVirtualDirectory::FindResponsibleArchive(CVirtualDirectoryNode* root, const std::string& path) const {
    CVirtualDirectoryNode* node = DeepestArchiveNode(root, FolderOf(path));
    return node ? node->m_Archive.get() : nullptr;
}

CFileBuf* CVirtualDirectory::OpenFile(const char* path, uint32_t flags) {
    const std::string clean = WithForwardSlashes(path);
    // Roots are searched newest first, and when a root's archive cannot open the entry the search
    // falls through to older roots.
    for (size_t i = m_Roots.size(); i-- > 0;) {
        if (CZipArchive* archive = FindResponsibleArchive(m_Roots[i].get(), clean)) {
            if (CFileBuf* buf = archive->OpenEntry(clean.c_str(), flags)) {
                return buf;
            }
        }
    }
    return nullptr;
}

bool CVirtualDirectory::Exists(const char* path, uint32_t) {
    const std::string clean = WithForwardSlashes(path);
    for (size_t i = m_Roots.size(); i-- > 0;) {
        if (CZipArchive* archive = FindResponsibleArchive(m_Roots[i].get(), clean)) {
            // Unlike OpenFile, the first root with a responsible archive gives the answer even
            // when that archive does not hold the path; IsWritable works the same way.
            return archive->Exists(clean.c_str());
        }
    }
    return false;
}

bool CVirtualDirectory::IsWritable(const char* path, bool& writable) {
    const std::string clean = WithForwardSlashes(path);
    for (size_t i = m_Roots.size(); i-- > 0;) {
        if (CZipArchive* archive = FindResponsibleArchive(m_Roots[i].get(), clean)) {
            return archive->IsWritable(clean.c_str(), writable);
        }
    }
    return false;
}

bool CVirtualDirectory::IsNewer(const char* path, const char* other) {
    const std::string clean = WithForwardSlashes(path);
    const std::string folder = FolderOf(clean);
    for (size_t i = m_Roots.size(); i-- > 0;) {
        CZipArchive* archive = FindResponsibleArchive(m_Roots[i].get(), clean);
        // Archives mounted without a prefix are passed over. The first prefixed archive decides:
        // when MatchesPrefix refuses the folder the answer is false, and older roots are not
        // asked.
        if (archive == nullptr || archive->GetPrefix().empty()) {
            continue;
        }
        if (!archive->MatchesPrefix(folder.c_str(), folder.size(), false)) {
            return false;
        }
        // The archive file's own date stands for every entry; compared on disk so that it cannot recurse.
        return IsAnyFileNewer(ResolvePathCase(archive->GetArchivePath().c_str()).c_str(), other);
    }
    return false;
}

void CVirtualDirectory::Enumerate(CEnumerateFilesCallback& callback, const CFileSearchSpec& spec) {
    const std::string folder = WithForwardSlashes(spec.GetFolder());
    for (size_t i = m_Roots.size(); i-- > 0;) {
        CVirtualDirectoryNode* root = m_Roots[i].get();
        // For each root, newest first, listing starts at the deepest archive node on the folder's
        // walk. Without one, the folder must exist as nodes from the root, or that root is
        // skipped.
        CVirtualDirectoryNode* node = DeepestArchiveNode(root, folder);
        if (node == nullptr) {
            node = root;
            if (!ForEachComponent(folder, [&](const char* name, size_t length) {
                    node = node->FindChild(name, length);
                    return node != nullptr;
                })) {
                continue;
            }
        }
        EnumerateNode(node, callback, spec, folder);
    }
}

const char* CVirtualDirectory::ArchivePathOf(const char* path) {
    // Only the newest root is looked at, and its responsible archive must hold the path itself.
    if (m_Roots.empty()) {
        return nullptr;
    }
    const std::string clean = WithForwardSlashes(path);
    CZipArchive* archive = FindResponsibleArchive(m_Roots.back().get(), clean);
    if (archive && archive->Exists(clean.c_str())) {
        return archive->GetArchivePath().c_str();
    }
    return nullptr;
}

void CVirtualDirectory::Clear() {
    // Roots go newest first, and each frees its nodes and archives with it.
    while (!m_Roots.empty()) {
        m_Roots.pop_back();
    }
}

void CloseVirtualDirectory() {
    // The mounted flag guards the clear, so a second call does nothing.
    if (AreArchivesMounted()) {
        GetVirtualDirectory().Clear();
        SetArchivesMounted(false);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Path helpers over disk and archives

CJString ResolvePath(const char* path, uint32_t flags) {
    // A path that an archive of the newest root holds resolves to that archive's file; any other
    // path resolves to its data path, whether or not that exists.
    if (AreArchivesMounted()) {
        if (const char* archivePath = GetVirtualDirectory().ArchivePathOf(path)) {
            return CJString(archivePath);
        }
    }
    return CJString(MakeDataPath(path, flags).c_str());
}

bool FileOrFolderExists(const char* path, uint32_t flags) {
    std::string full = MakeDataPath(path, flags);
    // A trailing separator is dropped so that "maps/" asks about "maps". Only the disk is asked,
    // never the archives.
    if (!full.empty() && (full.back() == '/' || full.back() == '\\')) {
        full.pop_back();
    }
    PlatformFileInfo info;
    return !full.empty() && PlatformGetFileInfo(full.c_str(), info);
}

bool DeleteFileInDataFolder(const char* path, uint32_t flags) {
    // Only what the game wrote is deleted: with writes redirected, never a shipped file.
    std::string full = MakeDataWritePath(path, flags);
    // An empty write path means nothing is deleted and the result is false.
    return !full.empty() && RemoveDiskFile(ResolvePathCase(full.c_str()).c_str());
}

bool IsNewer(const char* path, uint32_t flags, const char* other, uint32_t otherFlags) {
    static CPerformanceMonitor monitor("IsNewer");
    monitor.Begin();
    // The disk tests resolve the case of each name themselves, and only when the exact name is missing.
    const std::string full = MakeDataPath(path, flags);
    const std::string fullOther = MakeDataPath(other, otherFlags);
    // Archives are asked only when the disk says not newer. They get the path as given, together
    // with the other file's full data path.
    const bool newer = IsAnyFileNewer(full.c_str(), fullOther.c_str()) ||
                       (AreArchivesMounted() && GetVirtualDirectory().IsNewer(path, fullOther.c_str()));
    monitor.End();
    return newer;
}

void FindFreeNumberedName(CJString& out, const char* pattern, uint32_t flags) {
    // Only the disk is checked, with no upper bound: "save%d.sav" gives "save0.sav", or the first
    // free number after it.
    for (int i = 0;; ++i) {
        CJString name;
        name.Format(pattern, i);
        std::string full = MakeDataPath(name.GetText(), flags);
        PlatformFileInfo info;
        if (!PlatformGetFileInfo(full.c_str(), info)) {
            out = name;
            return;
        }
    }
}

const char* GetCacheFolderName() {
    return "Cache";
}

bool IsConfinedName(const char* name) {
    // Refuses null, empty and rooted names, control characters and DEL, ";" and ":" (so no drive
    // such as "c:"), and any ".." component once "\" has become "/": "maps/../x" and "..\x" fail,
    // while "a..b" passes.
    if (name == nullptr || name[0] == 0 || name[0] == '/' || name[0] == '\\') {
        return false;
    }
    for (const char* c = name; *c; ++c) {
        unsigned char u = static_cast<unsigned char>(*c);
        if (u < 0x20 || u == 0x7F || *c == ';' || *c == ':') {
            return false;
        }
    }
    return ForEachComponent(WithForwardSlashes(name), [](const char* component, size_t length) {
        return !(length == 2 && !strncmp(component, "..", 2));
    });
}

bool ConfineNameToFolder(CJString& out, const char* folder, const char* name) {
    if (!IsConfinedName(name)) {
        return false;
    }
    // out changes only on success. A null folder joins as "", which gives the name alone, and the
    // joined path must fit 1024 characters including the terminator.
    char full[1024];
    if (!JoinPath(full, sizeof(full), folder ? folder : "", name)) {
        return false;
    }
    out = full;
    return true;
}
