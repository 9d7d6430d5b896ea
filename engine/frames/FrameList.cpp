// The frame list: item loading through a copy of the list's chain (the default frame chain until one is set).
#include "engine/frames/FrameList.h"

#include "engine/files/VirtualDirectory.h"
#include "engine/frames/FrameCache.h"

// The extensions the list scans for are the frame source extensions, so items are found by their
// source images rather than by their cache files.
const char* CFrameListExtensions::GetFileExtensions() {
    return GetFrameSourceExtensions();
}

// A function-local static, built on the first call with no item class. Every caller shares this
// one list.
CFrameList& GetFrameList() {
    static CFrameList s_List;
    return s_List;
}

CFrameList::CFrameList(CClassInfo* itemClass) : m_ItemClass(itemClass) {}

CFrameList::CFrameList(const char* listName, const char* folder, CClassInfo* itemClass)
    : CObjectArrayTemplate<CFrame, CFrameListExtensions>(listName, folder), m_ItemClass(itemClass) {}

// A null chain leaves the current filters as they are but still marks the chain as set. After
// that, LoadObjectFile no longer installs the default chain. The target bit depth is copied
// explicitly, alongside the filters.
void CFrameList::SetFilterChain(const CFrameFilter* chain) {
    if (chain) {
        chain->CopyChainInto(&m_FilterChain);
        m_FilterChain.SetTargetBitDepth(chain->GetTargetBitDepth());
    }
    m_FilterChainSet = true;
}

// The text is kept in a member so that the returned pointer stays valid after the call. It stays
// valid until the next call.
const char* CFrameList::GetCacheExtension() {
    m_CacheExtension = GetFrameCacheExtension();
    return m_CacheExtension.GetText();
}

CObject* CFrameList::LoadObjectFile(const CJString& folder, const CJString& fileName, CObject** slot) {
    // The default chain is installed lazily, on the first load, when SetFilterChain was never
    // called.
    if (!m_FilterChainSet) {
        SetFilterChain(GetDefaultFrameFilters());
    }
    // Items found among the caches are named by the list folder, and the loader finds "-name" sources itself.
    CJString listFolder(folder);
    CJString cachePrefix(GetCacheFolderName());
    cachePrefix += "/";
    // The cache folder prefix is matched case-insensitively. A folder outside the caches passes
    // through unchanged.
    listFolder.RemovePrefixNoCase(cachePrefix);
    CJString name(fileName);
    // A leading dash is dropped, so "-Tree" loads as "Tree". The loader looks for the "-Tree"
    // source on its own.
    if (name.GetAt(0) == '-') {
        name.Delete(0, 1);
    }
    // Each load gets a fresh copy of the list's chain, with its target depth. The list's own chain
    // is never handed to the loader.
    CFrameFilter chain;
    m_FilterChain.CopyChainInto(&chain);
    chain.SetTargetBitDepth(m_FilterChain.GetTargetBitDepth());
    CFrame* frame = CreateFrameFromFiles(listFolder.GetText(), name.GetText(), &chain, 0, 0, m_ItemClass);
    // On failure the slot is left untouched and the reason is kept in m_LastError.
    if (frame == nullptr) {
        m_LastError.Format("No image or cache for the frame \"%s/%s\"", listFolder.GetText(), name.GetText());
        return nullptr;
    }
    *slot = frame;
    return frame;
}

bool CFrameList::GetPathOfObject(const CObject* object, CJString& path) {
    // The result is false for null, for a non-frame object, for a list that is not ready, or for
    // an object not in the list.
    if (object == nullptr || !object->IsKindOf(CFrame::SGetClassInfo()) || !IsReady()) {
        return false;
    }
    const int index = FindIndexOfObject(object);
    if (index < 0) {
        return false;
    }
    CJString folder(GetFolder() ? GetFolder() : "");
    CJString cachePrefix(GetCacheFolderName());
    cachePrefix += "/";
    folder.RemovePrefixNoCase(cachePrefix);
    // For example, folder "Resources" and item "Tree" give "Resources/Tree." followed by the
    // property extension.
    path.Format("%s/%s.%s", folder.GetText(), GetItemName(index), GetFramePropertyExtension());
    return true;
}

// The new item refers back to this list by pointer and holds only the index.
CImageBrowserItemBridge* CFrameList::CreateBrowserItem(int index) {
    return new CFrameBrowserItem(this, index);
}
