// Loading a frame by folder and name: from its ".Frame" cache when that is current (or shipped in an archive),
// else rebuilt from the source image through the load-time filter chain and cached; then converted to the game's
// depth. Also the frame object of a list item, made from its property file.
#include "engine/blit/ColorTables.h"
#include "engine/files/File.h"
#include "engine/files/VirtualDirectory.h"
#include "engine/frames/FilterChangeBitDepth.h"
#include "engine/frames/FilterRLEColor0.h"
#include "engine/frames/Frame.h"
#include "engine/frames/FrameCache.h"
#include "engine/frames/FrameFilter.h"
#include "engine/frames/FrameImageIO.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/DebugTextConsole.h"

#include <memory>

namespace {

// A cache inside a mounted archive was shipped with the game: it is used as it is, without a date test.
bool IsInMountedArchive(const char* path, uint32_t flags) {
    return AreArchivesMounted() && GetVirtualDirectory().Exists(path, flags);
}

struct CChainDeleter {
    void operator()(CFrameFilter* head) const { delete head; }
};
using ChainPtr = std::unique_ptr<CFrameFilter, CChainDeleter>;

// The dither switch of the chain's bit-depth filter; false without one.
bool ChainDithers(const CFrameFilter* chain) {
    const auto* depth =
        chain ? static_cast<const CFilterChangeBitDepth*>(chain->FindFilter(CFrameFilter::kChangeBitDepth)) : nullptr;
    return depth != nullptr && depth->m_Dither;
}

bool ChainEncodes(const CFrameFilter* chain) {
    return chain != nullptr &&
           (chain->HasFilter(CFrameFilter::kRunLength) || chain->HasFilter(CFrameFilter::kRunLengthAlphaPlanes));
}

} // namespace

CFrameFilter* GetDefaultFrameFilters() {
    static CFrameFilter s_Head;
    if (GetFilterChainDelete()) {
        s_Head.ClearChain();
    }
    s_Head.AddFilter(CFrameFilter::kRemoveDeadAlpha);
    s_Head.AddFilter(CFrameFilter::kCropColor0);
    s_Head.AddFilter(CFrameFilter::kRemoveBlackBlending);
    s_Head.AddFilter(CFrameFilter::kChangeBitDepthDithered);
    s_Head.AddFilter(CFrameFilter::kRunLength);
    return &s_Head;
}

void ConvertLoadedFrame(int bitDepth, CFrame* frame, bool dither, bool addRunLength) {
    CFrameFilter chain;
    chain.InsertSorted(new CFilterChangeBitDepth(bitDepth == -1 ? GetGameBitDepth() : bitDepth, dither));
    if (addRunLength) {
        chain.AddFilter(CFrameFilter::kRunLength);
    }
    CFrameFilter::ApplyChain(&chain, frame);
}

bool CFrame::LoadFromAsset(const char* folder, const char* name, CFrameFilter* filterChain, int32_t,
                           uint32_t fileFlags) {
    RemovePaletteHolder();
    FreeStorage();
    const CJString cachePath = MakeFrameCachePath(folder, name);
    std::unique_ptr<CFrameImageIO> source;
    bool rebuild = false;
    if (!IsInMountedArchive(cachePath.GetText(), fileFlags)) {
        CJString dashed;
        dashed.Format("-%s", name);
        source.reset(FindSourceImage(folder, dashed.GetText(), fileFlags));
        if (!source) {
            source.reset(FindSourceImage(folder, name, fileFlags));
        }
        if (source) {
            rebuild = IsNewer(source->m_Path.GetText(), fileFlags, cachePath.GetText(), fileFlags);
        }
        CJString propertyPath;
        propertyPath.Format("%s/%s.%s", folder, name, GetFramePropertyExtension());
        rebuild = rebuild || IsNewer(propertyPath.GetText(), fileFlags, cachePath.GetText(), fileFlags);
    }
    // A cache that cannot be read is rebuilt as well when the source is at hand.
    if (!rebuild) {
        const bool read = ReadCacheFile(folder, name);
        if (read || !source) {
            if (read) {
                ConvertLoadedFrame(filterChain ? filterChain->GetTargetBitDepth() : -1, this, ChainDithers(filterChain),
                                   ChainEncodes(filterChain));
            }
            return read;
        }
        FreeStorage();
    }
    if (!source) {
        return false;
    }
    {
        CJString building;
        building.Format("Building Frame \"%s\" from Source File", name);
        GetDebugTextConsole().Print(building, true);
    }

    ChainPtr local(new CFrameFilter);
    bool dither = false;
    bool addRunLength = false;
    CFrameFilter* chain = filterChain;
    if (GetFrameCompression()) {
        CFrameFilter* from = filterChain ? filterChain : GetDefaultFrameFilters();
        from->CopyChainInto(local.get());
        local->SetTargetBitDepth(from->GetTargetBitDepth());
        dither = ChainDithers(from);
        addRunLength = ChainEncodes(from);
        local->RemoveFilter(CFrameFilter::kChangeBitDepth);
        local->RemoveFilter(CFrameFilter::kRunLength);
        local->RemoveFilter(CFrameFilter::kRunLengthAlphaPlanes);
        chain = local.get();
    }
    if (!source->ReadInto(this, chain, fileFlags)) {
        return false;
    }
    const int targetDepth = chain ? chain->GetTargetBitDepth() : -1;
    // The frame in memory is what the cache gives back (JPEG loss included), so that a rebuilt frame and a
    // cached one look the same. Where no cache can be written (a read-only data folder) the frame as read is used.
    if (WriteCacheFile(folder, name, GetJPEGQuality(), GetLosslessRequest()) && !ReadCacheFile(folder, name)) {
        return false;
    }
    ConvertLoadedFrame(targetDepth, this, dither, addRunLength);
    return true;
}

CFrame* CreateFrameFromFiles(const char* folder, const char* name, CFrameFilter* chain, int32_t value,
                             uint32_t fileFlags, CClassInfo* classInfo) {
    CJString propertyPath;
    propertyPath.Format("%s/%s.%s", folder, name, GetFramePropertyExtension());
    CObject* object = nullptr;
    const bool hadFile = FileExists(propertyPath.GetText(), fileFlags);
    if (hadFile) {
        object = CreateObjectFromFile(propertyPath.GetText(), fileFlags, false, nullptr, false, true, nullptr);
    }
    if (object && !object->IsKindOf(CFrame::SGetClassInfo())) {
        delete object;
        object = nullptr;
    }
    if (object == nullptr) {
        object = (classInfo ? classInfo : CFrame::SGetClassInfo())->CreateObject();
        if (object == nullptr || !object->IsKindOf(CFrame::SGetClassInfo())) {
            delete object;
            return nullptr;
        }
        object->SetDefaults();
    }
    CFrame* frame = static_cast<CFrame*>(object);
    const bool loaded = frame->LoadFromAsset(folder, name, chain, value, fileFlags);
    // Only the defaults are written here, and written again when the file is missing: like a cache, it is not
    // worth waiting for the disk. The property editor's saves of the author's changes stay durable.
    if (!hadFile && frame->GetClassInfo() != CFrame::SGetClassInfo()) {
        frame->SaveToFile(propertyPath.GetText(), FILE_REBUILDABLE);
    }
    if (!loaded) {
        delete frame;
        return nullptr;
    }
    return frame;
}
