// The sequence list: item loading (properties, then frames from the cache or the images) and item paths.
#include "engine/frames/SequenceList.h"

#include "engine/files/File.h"
#include "engine/files/Settings.h"
#include "engine/files/VirtualDirectory.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/LoadSourceScope.h"

CSequenceList::CSequenceList(const char* listName, const char* folder)
    : CObjectArrayTemplate<CSequence, CSequenceListExtensions>(listName, folder) {}

// Copies the given chain and its target bit depth. A null chain leaves the current chain as it is
// but still marks it set, so the default chain is never installed afterwards.
void CSequenceList::SetFilterChain(const CFrameFilter* chain) {
    if (chain) {
        chain->CopyChainInto(&m_FilterChain);
        m_FilterChain.SetTargetBitDepth(chain->GetTargetBitDepth());
    }
    m_FilterChainSet = true;
}

// The tag is recomputed on each call because it follows the compression and bit-depth settings. It
// is kept in a member so the returned text stays valid until the next call.
const char* CSequenceList::GetCacheExtension() {
    m_CacheExtension = GetSequenceCacheTag();
    return m_CacheExtension.GetText();
}

CObject* CSequenceList::LoadObjectFile(const CJString& folder, const CJString& fileName, CObject** slot) {
    CJString listFolder(folder);
    CJString cachePrefix(GetCacheFolderName());
    cachePrefix += "/";
    // Turns the cache folder, such as "<cache>/Anims" with file "-Walk", into list folder "Anims"
    // and name "Walk", so properties are read from "Anims/-Walk/Properties.txt".
    listFolder.RemovePrefixNoCase(cachePrefix);
    CJString name(fileName);
    if (name.GetAt(0) == '-') {
        name.Delete(0, 1);
    }
    CJString path;
    path.Format("%s/-%s/Properties.txt", listFolder.GetText(), name.GetText());
    CSequence* sequence = nullptr;
    {
        // The scope ends before LoadOrBuild, so options set while reading rebuild nothing and the
        // build runs once, afterwards.
        CLoadingSequencePropertiesScope loading;
        if (FileExists(path.GetText(), 0)) {
            CObject* object = CreateObjectFromFile(path.GetText(), 0, false, nullptr, false, true, nullptr);
            if (object && object->IsKindOf(CSequence::SGetClassInfo())) {
                sequence = static_cast<CSequence*>(object);
            } else {
                // A file that yields some other class is dropped, and the sequence falls back to
                // defaults.
                delete object;
            }
        }
        if (sequence == nullptr) {
            sequence = new CSequence;
            sequence->SetDefaults();
        }
    }
    *slot = sequence;
    if (!m_FilterChainSet) {
        SetFilterChain(GetDefaultSequenceFilterChain());
    }
    // Each load gets its own copy of the chain, because BuildFilterChain edits the chain it is
    // given by that sequence's options.
    CFrameFilter chain;
    m_FilterChain.CopyChainInto(&chain);
    chain.SetTargetBitDepth(m_FilterChain.GetTargetBitDepth());
    sequence->LoadOrBuild(listFolder.GetText(), name.GetText(), &chain);
    return sequence;
}

bool CSequenceList::GetPathOfObject(const CObject* object, CJString& path) {
    // This is an exact class match, so a subclass of CSequence gets no path.
    if (object == nullptr || object->GetClassInfo() != CSequence::SGetClassInfo() || !IsReady()) {
        return false;
    }
    const int index = FindIndexOfObject(object);
    if (index < 0) {
        return false;
    }
    // "Sub/Name" lives in "<folder>/Sub/-Name".
    const CJString name(GetItemName(index));
    const char* last = GetFileNameFromPath(name.GetText());
    const CJString groups(name.GetText(), static_cast<int>(last - name.GetText()));
    const char* base = GetFolder();
    path.Format("%s/%s-%s/Properties.txt", base ? base : "", groups.GetText(), last);
    return true;
}

CImageBrowserItemBridge* CSequenceList::CreateBrowserItem(int index) {
    return new CSequenceBrowserItem(this, index);
}

CSequenceList& GetSequenceList() {
    static CSequenceList s_List;
    return s_List;
}
