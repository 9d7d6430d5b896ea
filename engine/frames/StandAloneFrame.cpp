// Stand-alone frames: their option properties with change handlers, the load that turns the options into filter
// kinds and cache settings for the duration of the load, and the rebuild after an option change.
#include "engine/frames/StandAloneFrame.h"

#include "engine/blit/BlitType.h"
#include "engine/blit/ColorTables.h"
#include "engine/files/FileListList.h"
#include "engine/files/Settings.h"
#include "engine/files/VirtualDirectory.h"
#include "engine/frames/FrameCache.h"
#include "engine/frames/FrameFilter.h"
#include "engine/frames/RunLengthFrame.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/ListProperty.h"
#include "engine/object/NumericProperties.h"

#include <cstring>

namespace {

// The query installed by SetLevelEditorOpenQuery; RebuildAfterOptionChange reads it directly and
// does nothing while it is null or answers false.
LevelEditorOpenQuery g_LevelEditorOpen = nullptr;
// Set for the length of one rebuild, so that a RebuildAfterOptionChange reached while a save and
// reload are under way returns at once instead of starting another.
bool g_Rebuilding = false;

// The minimum fill run for a load that has both Run Length Encode and RLE All Copy; the previous
// minimum is put back when the load ends.
constexpr uint32_t kRLEAllCopyFillRun = 64;

int FindBlitTypeIndex(const char* name) {
    return GetBlitTypeList().Find(name);
}

// One setter per option bit, fixed at compile time, so each bit property can be given a plain
// function pointer; all go through ChangeOption, which rebuilds only when the bit really changes.
template <uint32_t Bit> void SetOptionBit(CObject* object, bool on) {
    static_cast<CStandAloneFrame*>(object)->ChangeOption(Bit, on);
}

// Turning Load Black Biased on also picks the "Blend Black Bias" blit type, and turning it off
// picks "Transparent Mask"; a name missing from the blit type list leaves the index as it was. The
// early return keeps a repeat of the current value from resetting the blit type.
void SetLoadBlackBiased(CObject* object, bool on) {
    CStandAloneFrame* frame = static_cast<CStandAloneFrame*>(object);
    if (((frame->m_Options & kStandAloneLoadBlackBiased) != 0) == on) {
        return;
    }
    const int index = FindBlitTypeIndex(on ? "Blend Black Bias" : "Transparent Mask");
    if (index >= 0) {
        frame->m_BlitTypeIndex = index;
    }
    // The index is set first, so the rebuild that ChangeOption may start already loads with the
    // new blit type.
    frame->ChangeOption(kStandAloneLoadBlackBiased, on);
}

// Only a real change rebuilds; LoadFromAsset passes this value to the frame cache's JPEG quality
// for the length of the load.
void SetJPEGQuality(CObject* object, uint32_t quality) {
    CStandAloneFrame* frame = static_cast<CStandAloneFrame*>(object);
    if (frame->m_JPEGQuality != quality) {
        frame->m_JPEGQuality = quality;
        frame->RebuildAfterOptionChange();
    }
}

// The other half of SetLoadBlackBiased: choosing the "Blend Black Bias" type sets the Load Black
// Biased bit and any other type clears it, both written straight to m_Options rather than through
// ChangeOption, so exactly one rebuild follows. Example: with "Blend Black Bias" at index 3,
// setting 3 sets bit 0x080 and setting 0 clears it.
void SetBlitType(CObject* object, int32_t index) {
    CStandAloneFrame* frame = static_cast<CStandAloneFrame*>(object);
    if (frame->m_BlitTypeIndex == index) {
        return;
    }
    frame->m_BlitTypeIndex = index;
    // When the name is not in the list this is -1, and the bit is cleared whatever index was
    // chosen.
    const int blackBias = FindBlitTypeIndex("Blend Black Bias");
    if (blackBias >= 0 && index == blackBias) {
        frame->m_Options |= kStandAloneLoadBlackBiased;
    } else {
        frame->m_Options &= ~uint32_t(kStandAloneLoadBlackBiased);
    }
    frame->RebuildAfterOptionChange();
}

// Registers one bit of m_Options as its own property; SetDescription is applied to the last
// property added, so it has to follow AddProperty directly.
void AddBit(CClassInfo* info, const char* name, uint32_t bit, bool defaultValue, int32_t kind,
            CBitProperty::Setter setter, const char* description) {
    info->AddProperty(
        new CBitProperty(name, PROPERTY_MEMBER(CStandAloneFrame, m_Options), bit, kind, defaultValue, setter));
    if (description) {
        info->GetLastProperty()->SetDescription(description);
    }
}

void RegisterStandAloneFrame() {
    CClassInfo* info = CStandAloneFrame::SGetClassInfo();
    AddBit(info, "Run Length Encode", kStandAloneRunLengthEncode, true, kPropertyNormal,
           SetOptionBit<kStandAloneRunLengthEncode>,
           "This controls if the image is held in memory in a compressed format.  Images with tanslucency must be "
           "RLE to see the tanslucency.           Images that are designed to wrap (like window background "
           "textures) or that draw directly to the screen (like a load spinner) cannont be RLE encoded.");
    AddBit(info, "RLE All Copy", kStandAloneRLEAllCopy, false, kPropertyNormal, SetOptionBit<kStandAloneRLEAllCopy>,
           "This forces a frame that is RLEed to have no Fills in it.  Fills are   when the same pixel is repeated "
           "many times.  Things like JWindow Skin Alpha channels should set this so that they get the correct "
           "texture.   ");
    AddBit(info, "Crop Color 0", kStandAloneCropColor0, true, kPropertyNormal, SetOptionBit<kStandAloneCropColor0>,
           nullptr);
    AddBit(info, "Do Dither", kStandAloneDoDither, true, kPropertyNormal, SetOptionBit<kStandAloneDoDither>, nullptr);
    // Hidden and given no setter, so changing it starts no rebuild; while the bit is on,
    // LoadFromAsset adds a bit-depth filter to the chain.
    AddBit(info, "Change Bit Depth", kStandAloneChangeBitDepth, true, kPropertyHidden, nullptr, nullptr);
    AddBit(info, "Loss Less 2", kStandAloneLossLess, false, kPropertyNormal, SetOptionBit<kStandAloneLossLess>,
           "This controls if the image is saved with lossy or loss less   compression.  Lossy compression makes a "
           "lower quality image   and a smaller file size, Loss Less is perfect quality but a   larger file size.");
    // Held as a plain number from 0 to 100 with a default of 80, the same as the member's initial
    // value.
    info->AddProperty(new CUintProperty("JPEG Quality 2", PROPERTY_MEMBER(CStandAloneFrame, m_JPEGQuality),
                                        kPropertyNormal, 80, SetJPEGQuality, 0, 100));
    info->GetLastProperty()->SetDescription(
        "This controls the quality of the lossy compression.  A higher number makes a higher quality image with a "
        "larger file size.  A lower number will make a lower quality image with a smaller file size.");
    AddBit(info, "Center Hot Spot", kStandAloneCenterHotSpot, false, kPropertyNormal,
           SetOptionBit<kStandAloneCenterHotSpot>, nullptr);
    AddBit(info, "Blended With Black", kStandAloneBlendedWithBlack, true, kPropertyNormal,
           SetOptionBit<kStandAloneBlendedWithBlack>, nullptr);
    AddBit(info, "Load Black Biased", kStandAloneLoadBlackBiased, false, kPropertyNormal, SetLoadBlackBiased, nullptr);
    info->AddProperty(new CListProperty("Blit Type", PROPERTY_MEMBER(CStandAloneFrame, m_BlitTypeIndex),
                                        &GetBlitTypeList(), kPropertyNormal, "Transparent Mask", SetBlitType));
    // Names of earlier properties, registered with AddIgnoredProperty.
    for (const char* old : {"Loss Less", "JPEG Quality", "Quality", "Image Quality", "Dither", "Remove Dead Alpha",
                            "Remove Black Blending", "Final Bit Depth"}) {
        info->AddIgnoredProperty(old);
    }
}

} // namespace

IMPLEMENT_CLASS_INFO(CStandAloneFrame, CFrame::SGetClassInfo(), 9.0f, false, RegisterStandAloneFrame);

void SetLevelEditorOpenQuery(LevelEditorOpenQuery query) {
    g_LevelEditorOpen = query;
}

bool IsLevelEditorOpen() {
    return g_LevelEditorOpen != nullptr && g_LevelEditorOpen();
}

// The id is looked up once, on the first call, and reused after that.
int CChangedGammaMessage::GetClassMessageId() {
    static const int s_Id = GetMessageId("CChangedGammaMessage");
    return s_Id;
}

CStandAloneFrame::CStandAloneFrame() {
    ConstructPropertyMembers(SGetClassInfo());
}

CStandAloneFrame::~CStandAloneFrame() {
    DestroyPropertyMembers(SGetClassInfo());
}

// A frame loaded with Load Black Biased set is drawn with "Blend Black Bias" even if its saved
// Blit Type index names another type, so the option and the blit type agree after every load.
void CStandAloneFrame::AfterLoad(CUntypedCObjectPointer* owner) {
    CFrame::AfterLoad(owner);
    if (m_Options & kStandAloneLoadBlackBiased) {
        const int index = FindBlitTypeIndex("Blend Black Bias");
        if (index >= 0) {
            m_BlitTypeIndex = index;
        }
    }
}

// An index with no blit type behind it falls back to the list's first entry.
CBlitType* CStandAloneFrame::GetBlitType() const {
    CBlitType* type = GetBlitTypeList().GetBlitType(m_BlitTypeIndex);
    return type ? type : GetBlitTypeList().GetBlitType(0);
}

// Works on a copy of the chain, so neither the caller's chain nor the default chain is changed by
// the options.
bool CStandAloneFrame::LoadFromAsset(const char* folder, const char* name, CFrameFilter* filterChain, int32_t value,
                                     uint32_t fileFlags) {
    CFrameFilter chain;
    CFrameFilter* from = filterChain ? filterChain : GetDefaultFrameFilters();
    from->CopyChainInto(&chain);
    // The target bit depth is copied on its own, after the chain copy.
    chain.SetTargetBitDepth(from->GetTargetBitDepth());
    // The run-length and plain bit-depth filters are taken out first and then added again only if
    // the options ask for them.
    chain.RemoveFilter(CFrameFilter::kRunLength);
    chain.RemoveFilter(CFrameFilter::kChangeBitDepth);
    if (m_Options & kStandAloneBlendedWithBlack) {
        chain.AddFilter(CFrameFilter::kRemoveBlackBlending);
    } else {
        chain.RemoveFilter(CFrameFilter::kRemoveBlackBlending);
    }
    // Load Black Biased wins over Blended With Black: the black-blending removal is dropped again
    // and the black-bias filter is added in its place.
    if (m_Options & kStandAloneLoadBlackBiased) {
        chain.RemoveFilter(CFrameFilter::kRemoveBlackBlending);
        chain.AddFilter(CFrameFilter::kBlackBias);
    }
    // Do Dither only chooses which of the two bit-depth filters is added; with Change Bit Depth
    // off, neither is added here.
    if (m_Options & kStandAloneChangeBitDepth) {
        chain.AddFilter((m_Options & kStandAloneDoDither) ? CFrameFilter::kChangeBitDepthDithered
                                                          : CFrameFilter::kChangeBitDepth);
    }
    if (m_Options & kStandAloneRunLengthEncode) {
        chain.AddFilter(CFrameFilter::kRunLength);
    }
    // Lossless, JPEG quality and the fill run are global settings that stay in force only for this
    // load; fillRun keeps the earlier minimum so that it can be restored.
    SetLosslessRequest((m_Options & kStandAloneLossLess) != 0);
    SetJPEGQuality(static_cast<int>(m_JPEGQuality));
    const uint32_t fillRun = GetMinimumFillRun();
    if ((m_Options & kStandAloneRunLengthEncode) && (m_Options & kStandAloneRLEAllCopy)) {
        SetMinimumFillRun(kRLEAllCopyFillRun);
    }
    if (m_Options & kStandAloneCenterHotSpot) {
        chain.AddFilter(CFrameFilter::kCenterHotSpot);
    } else {
        chain.RemoveFilter(CFrameFilter::kCenterHotSpot);
    }
    if (m_Options & kStandAloneCropColor0) {
        chain.AddFilter(CFrameFilter::kCropColor0);
    } else {
        chain.RemoveFilter(CFrameFilter::kCropColor0);
    }
    const bool result = CFrame::LoadFromAsset(folder, name, &chain, value, fileFlags);
    // The restore runs whatever the result; lossless and JPEG quality go back to off and
    // kDefaultFrameJPEGQuality rather than to values saved before the load.
    SetMinimumFillRun(fillRun);
    SetLosslessRequest(false);
    SetJPEGQuality(kDefaultFrameJPEGQuality);
    return result;
}

// Nothing happens when the bit already has the requested value, so setting an option to its
// current value never rebuilds.
void CStandAloneFrame::ChangeOption(uint32_t bit, bool on) {
    if (((m_Options & bit) != 0) == on) {
        return;
    }
    m_Options = on ? (m_Options | bit) : (m_Options & ~bit);
    RebuildAfterOptionChange();
}

// A rebuild needs an open level editor, no rebuild already under way, and a non-empty file name
// for the frame; SaveObject runs before the reload, so the reload reads the new options.
void CStandAloneFrame::RebuildAfterOptionChange() {
    if (g_LevelEditorOpen == nullptr || !g_LevelEditorOpen() || g_Rebuilding) {
        return;
    }
    CJString path;
    if (!GetObjectFileName(this, path) || path.IsEmpty()) {
        return;
    }
    g_Rebuilding = true;
    SaveObject(this);
    char folder[kMaxPathChars];
    // A path that does not fit the buffer skips the reload, although the save has already been
    // done.
    if (static_cast<size_t>(path.GetLength()) < sizeof folder) {
        strcpy(folder, path.GetText());
        // The trailing separator is removed so that the folder is passed without one; for example
        // "art/ui/" becomes "art/ui".
        CutFileNameFromPath(folder);
        const size_t folderLength = strlen(folder);
        if (folderLength > 0 && (folder[folderLength - 1] == '/' || folder[folderLength - 1] == '\\')) {
            folder[folderLength - 1] = 0;
        }
        const char* file = GetFileNameFromPath(path.GetText());
        const CJString name(file, static_cast<int>(GetFileExtension(file) - file));
        // The cache goes, so that the rebuild does not depend on the file times alone.
        DeleteFileInDataFolder(MakeFrameCachePath(folder, name.GetText()).GetText(), 0);
        // Reloads through the default frame chain, since the filter chain passed is null.
        LoadFromAsset(folder, name.GetText(), nullptr, 1, 0);
    }
    // Cleared on both paths, including when the path was too long.
    g_Rebuilding = false;
}
