// CFrameList, the object list of frames: items are source images (or, in a build that ships only caches, ".Frame"
// files) loaded through the list's filter chain by the frame cache's loader, as objects of the list's item class.
#pragma once

#include "engine/frames/ImageBrowserItem.h"

#include "engine/files/ObjectFileArray.h"
#include "engine/frames/Frame.h"
#include "engine/frames/FrameFilter.h"

struct CFrameListExtensions {
    static const char* GetFileExtensions();
};

class CFrameList : public CObjectArrayTemplate<CFrame, CFrameListExtensions> {
public:
    // itemClass: the class of items that have no property file (null for CFrame).
    explicit CFrameList(CClassInfo* itemClass = nullptr);
    CFrameList(const char* listName, const char* folder, CClassInfo* itemClass);

    // Copies the chain's filters into the list's chain; every item loads through a copy of it.
    void SetFilterChain(const CFrameFilter* chain);
    CFrameFilter& GetFilterChain() { return m_FilterChain; }
    bool IsFilterChainSet() const { return m_FilterChainSet; }

    const char* GetCacheExtension() override;
    CObject* LoadObjectFile(const CJString& folder, const CJString& fileName, CObject** slot) override;
    // A frame's file is its property file "<folder>/<name>.txt", never its source image.
    bool GetPathOfObject(const CObject* object, CJString& path) override;
    // The image browser's item for an entry (the caller deletes it).
    bool HasBrowserItems() override { return true; }
    CImageBrowserItemBridge* CreateBrowserItem(int index) override;

private:
    CClassInfo* m_ItemClass;
    CFrameFilter m_FilterChain;
    bool m_FilterChainSet = false;
    CJString m_CacheExtension;
};

// The engine's own frame list, registered by the start-up as "Frames" over the folder "Resources".
CFrameList& GetFrameList();
