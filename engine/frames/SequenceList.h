// CSequenceList, the object list of sequences: items are the source folders "-<name>" of the list folder (or, in a
// build that ships only caches, the ".Sequence" files of its cache folder); each loads its "Properties.txt" and
// then its frames from the cache or the images, through a copy of the list's filter chain.
#pragma once

#include "engine/frames/ImageBrowserItem.h"

#include "engine/files/ObjectFileArray.h"
#include "engine/frames/FrameFilter.h"
#include "engine/frames/Sequence.h"

struct CSequenceListExtensions {
    static const char* GetFileExtensions() { return ""; }
};

class CSequenceList : public CObjectArrayTemplate<CSequence, CSequenceListExtensions> {
public:
    CSequenceList() = default;
    CSequenceList(const char* listName, const char* folder);

    void SetFilterChain(const CFrameFilter* chain);
    CFrameFilter& GetFilterChain() { return m_FilterChain; }

    bool ListsFolders() override { return true; }
    const char* GetCacheExtension() override;
    CObject* LoadObjectFile(const CJString& folder, const CJString& fileName, CObject** slot) override;
    // "<folder>/-<name>/Properties.txt".
    bool GetPathOfObject(const CObject* object, CJString& path) override;
    // The image browser's item for an entry (the caller deletes it).
    bool HasBrowserItems() override { return true; }
    CImageBrowserItemBridge* CreateBrowserItem(int index) override;

private:
    CFrameFilter m_FilterChain;
    bool m_FilterChainSet = false;
    CJString m_CacheExtension;
};

// The game's list of sequences, made on first use; the game registers its folder at start-up.
CSequenceList& GetSequenceList();
