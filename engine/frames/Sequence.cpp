// CSequence: its properties and their change handling, frame access by index, time and fraction, the build from
// the source folder's images, and the ".Sequence" cache (a compressed text block with the sequence and its frame
// information, then the frames laid out left to right in one packed strip image).
#include "engine/frames/Sequence.h"

#include "engine/blit/BlitType.h"
#include "engine/blit/ColorTables.h"
#include "engine/files/File.h"
#include "engine/files/FileListList.h"
#include "engine/files/FileNameArray.h"
#include "engine/files/ObjectStream.h"
#include "engine/files/Settings.h"
#include "engine/files/VirtualDirectory.h"
#include "engine/frames/FilterChangeBitDepth.h"
#include "engine/frames/Frame.h"
#include "engine/frames/FrameFilter.h"
#include "engine/frames/FrameImageIO.h"
#include "engine/frames/FrameInfo.h"
#include "engine/frames/PackedImage.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/DebugTextConsole.h"
#include "engine/object/Diagnostics.h"
#include "engine/object/ListProperty.h"
#include "engine/object/LoadSourceScope.h"
#include "engine/object/NumericProperties.h"
#include "engine/object/PerformanceMonitor.h"
#include "engine/platform/Process.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

// True while any CLoadingSequencePropertiesScope is alive. OnPropertyChanged returns at once while
// it is set, so resetting defaults, reading a Properties.txt or reading a cache's text block
// changes properties without starting a rebuild.
bool g_LoadingProperties = false;
// Set for the whole of OnPropertyChanged, so property changes made by the rebuild it starts cannot
// start a second, nested rebuild.
bool g_Rebuilding = false;

// FindSequenceImages stops collecting once it has 500 names. It skips any file whose name, with
// its extension, is longer than 199 characters.
constexpr int kMaxSequenceImages = 500;
constexpr int kMaxImageNameLength = 199;

// Bounds of a sequence without frames.
const CIntRect kEmptyBounds = {99999, 999999, -999999, -999999};

// Returns the blit type's index in the shared list. Callers treat a negative result as "no such
// type".
int FindBlitTypeIndex(const char* name) {
    return GetBlitTypeList().Find(name);
}

// Sets or clears the mask's bits in m_Flags. OnPropertyChanged, which saves the properties and
// rebuilds the frames, runs only when the flags really changed, so storing the value already held
// costs nothing.
void SetFlag(CObject* object, uint32_t mask, bool value) {
    CSequence* sequence = static_cast<CSequence*>(object);
    const uint32_t old = sequence->m_Flags;
    sequence->m_Flags = value ? (old | mask) : (old & ~mask);
    if (sequence->m_Flags != old) {
        CSequence::OnPropertyChanged(sequence);
    }
}

// Fixes the mask at compile time, so each bit property gets its own setter with the one-argument
// CBitProperty::Setter shape.
template <uint32_t Mask> void SetFlagBit(CObject* object, bool value) {
    SetFlag(object, Mask, value);
}

// The index, the use-every count and the JPEG quality all shape the built frames or the cache.
// Each setter therefore triggers the same save-and-rebuild as the flags, and only when the value
// differs from the one held.
void SetBlitTypeIndex(CObject* object, int32_t index) {
    CSequence* sequence = static_cast<CSequence*>(object);
    if (sequence->m_BlitTypeIndex != index) {
        sequence->m_BlitTypeIndex = index;
        CSequence::OnPropertyChanged(sequence);
    }
}

void SetUseEvery(CObject* object, uint32_t value) {
    CSequence* sequence = static_cast<CSequence*>(object);
    if (sequence->m_UseEvery != value) {
        sequence->m_UseEvery = value;
        CSequence::OnPropertyChanged(sequence);
    }
}

void SetJPEGQuality(CObject* object, uint32_t value) {
    CSequence* sequence = static_cast<CSequence*>(object);
    if (sequence->m_JPEGQuality != value) {
        sequence->m_JPEGQuality = value;
        CSequence::OnPropertyChanged(sequence);
    }
}

// The render offsets move the frames at once instead of rebuilding them.
void SetRenderXOffset(CObject* object, int32_t value) {
    // The old offset is undone before the new one is applied, so only the difference moves the
    // frames. Example: X offset 3 to 5 calls ShiftFrames(-3, -y), then ShiftFrames(5, y), a net
    // move of 2. OnPropertyChanged is not called, so nothing is saved or rebuilt.
    CSequence* sequence = static_cast<CSequence*>(object);
    sequence->ShiftFrames(-sequence->m_RenderXOffset, -sequence->m_RenderYOffset);
    sequence->m_RenderXOffset = value;
    sequence->ShiftFrames(sequence->m_RenderXOffset, sequence->m_RenderYOffset);
    sequence->RecalcBounds();
}

void SetRenderYOffset(CObject* object, int32_t value) {
    CSequence* sequence = static_cast<CSequence*>(object);
    sequence->ShiftFrames(-sequence->m_RenderXOffset, -sequence->m_RenderYOffset);
    sequence->m_RenderYOffset = value;
    sequence->ShiftFrames(sequence->m_RenderXOffset, sequence->m_RenderYOffset);
    sequence->RecalcBounds();
}

// Registers one bit of m_Flags as a named boolean property, with the given default and setter.
void AddBit(CClassInfo* info, const char* name, uint32_t mask, bool defaultValue, CBitProperty::Setter setter) {
    info->AddProperty(
        new CBitProperty(name, PROPERTY_MEMBER(CSequence, m_Flags), mask, kPropertyNormal, defaultValue, setter));
}

// Run through IMPLEMENT_CLASS_INFO to fill the class's property list. The hidden, unnamed property
// stores m_FrameCount with the object. ReadCustomBinary takes its entry count from m_FrameCount as
// it stands when it is called.
void RegisterSequence() {
    CClassInfo* info = CSequence::SGetClassInfo();
    info->AddProperty(
        new CUintProperty("", PROPERTY_MEMBER(CSequence, m_FrameCount), kPropertyHidden, 0, nullptr, 0, 0xFFFFFFFFu));
    info->AddProperty(new CFloatProperty("Image/Frames Per Second", PROPERTY_MEMBER(CSequence, m_FramesPerSecond),
                                         kPropertyNormal, 15.0f, nullptr, 0.0f, 0.0f, 1.0));
    // The property stores an index into the shared blit type list and shows it by name, defaulting
    // to "Transparent Mask". GetBlitType falls back to entry 0 when the index does not resolve.
    info->AddProperty(new CListProperty("Render/Blit Type", PROPERTY_MEMBER(CSequence, m_BlitTypeIndex),
                                        &GetBlitTypeList(), kPropertyNormal, "Transparent Mask", SetBlitTypeIndex));
    info->AddProperty(new CIntProperty("Render/X Offset", PROPERTY_MEMBER(CSequence, m_RenderXOffset), kPropertyNormal,
                                       0, SetRenderXOffset, 0, 0));
    info->AddProperty(new CIntProperty("Render/Y Offset", PROPERTY_MEMBER(CSequence, m_RenderYOffset), kPropertyNormal,
                                       0, SetRenderYOffset, 0, 0));
    // Held between 1 and 99999. SelectSequenceImages and GetEffectiveFramesPerSecond still treat 0
    // as 1.
    info->AddProperty(new CUintProperty("Image/Use Every", "Frames", PROPERTY_MEMBER(CSequence, m_UseEvery),
                                        kPropertyNormal, 1, SetUseEvery, 1, 99999));
    info->GetLastProperty()->SetDescription(
        "This allows frames to be skipped.  A value of 1 means to use every frame.  A vale of 2 means to use every "
        "other frame.  A value of 3 would use every third frame.");
    info->AddProperty(new CBoolProperty("Image/Always Include Last Frame",
                                        PROPERTY_MEMBER(CSequence, m_AlwaysIncludeLastFrame), kPropertyNormal, false,
                                        nullptr));
    info->GetLastProperty()->SetDescription(
        "Only relevant when frame skipping is used such as \"Use Every 2 frames\".  Checking this box will grantee "
        "the last frame will never be skipped.  This can be important for animation which stop on the last frame "
        "such as death.  This should NOT be used for looping sequences such as walk.\n\nChange does not take "
        "effect until data is reloaded");
    AddBit(info, "Image/Center Hot Spot", kSequenceCenterHotSpot, true, SetFlagBit<kSequenceCenterHotSpot>);
    AddBit(info, "Image/Blended With Black", kSequenceBlendedWithBlack, true, SetFlagBit<kSequenceBlendedWithBlack>);
    AddBit(info, "Load/Crop Clor 0", kSequenceCropColor0, true, SetFlagBit<kSequenceCropColor0>);
    AddBit(info, "Load/Use 8 Bit Alpha", kSequenceUse8BitAlpha, false, SetFlagBit<kSequenceUse8BitAlpha>);
    AddBit(info, "Load/Run Length Encode", kSequenceRunLengthEncode, true, SetFlagBit<kSequenceRunLengthEncode>);
    AddBit(info, "Image/Do Dither", kSequenceDoDither, true, SetFlagBit<kSequenceDoDither>);
    AddBit(info, "Image/Loss Less 2", kSequenceLossLess, false, SetFlagBit<kSequenceLossLess>);
    info->GetLastProperty()->SetDescription(
        "This controls if the image is saved with lossy or loss less   compression.  Lossy compression makes a lower "
        "quality image   and a smaller file size, Loss Less is perfect quality but a   larger file size.");
    info->AddProperty(new CUintProperty("Image/JPEG Quality 2", PROPERTY_MEMBER(CSequence, m_JPEGQuality),
                                        kPropertyNormal, 80, SetJPEGQuality, 0, 100));
    info->GetLastProperty()->SetDescription(
        "This controls the quality of the lossy compression.  A higher number makes a higher quality image with a "
        "larger file size.  A lower number will make a lower quality image with a smaller file size.");
    // Names that older Properties files may still hold are accepted and dropped on read instead of
    // being reported as unknown.
    for (const char* old : {"Loss Less", "JPEG Quality", "Quality", "Quality2", "Dither", "Fixed Width"}) {
        info->AddIgnoredProperty(old);
    }
}

// The names of the source folder's images, without their extensions, sorted without regard to case.
std::vector<CJString> FindSequenceImages(const char* folder, const char* name) {
    // Searches "<folder>/-<name>/" for files whose extension belongs to any registered image
    // reader.
    CFileSearchSpec spec;
    CJString source;
    source.Format("%s/-%s/", folder, name);
    spec.SetFolder(source.GetText());
    spec.SetDescentMode(2);
    spec.m_BareNames = 1;
    for (int i = 0; i < GetImageIOCount(); ++i) {
        spec.AddExtension(GetImageIOExtension(i));
    }
    CFileNameArray files;
    files.Scan(spec, 0);
    std::vector<CJString> names;
    for (int i = 0; i < files.GetCount() && static_cast<int>(names.size()) < kMaxSequenceImages; ++i) {
        const CJString file(GetFileNameFromPath(files.GetEntry(i).m_Name.GetText()));
        // Offset of the extension inside the bare file name. For "walk01.png" it is 6, and Left(6)
        // keeps "walk01". A name whose extension starts at its first character gives 0 and is
        // skipped.
        const int dot = static_cast<int>(GetFileExtension(file.GetText()) - file.GetText());
        if (file.GetLength() > kMaxImageNameLength || dot <= 0) {
            continue;
        }
        names.push_back(file.Left(dot));
    }
    // This sorted order becomes the frame order: BuildFromImages indexes these names with the
    // positions chosen by SelectSequenceImages.
    std::sort(names.begin(), names.end(), [](const CJString& a, const CJString& b) { return a.CompareNoCase(b) < 0; });
    return names;
}

// True only when archives are mounted and the virtual directory holds the path. Callers use it to
// refuse a rebuild and to skip the staleness check for a cache that lives in an archive.
bool IsInMountedArchive(const char* path) {
    return AreArchivesMounted() && GetVirtualDirectory().Exists(path, 0);
}

// Splits "F/-N/Properties.txt" into F and N.
bool SplitPropertiesPath(const CJString& path, CJString& folder, CJString& name) {
    // Example: "Data\Chars\-Walk\Properties.txt" becomes "Data/Chars/-Walk/Properties.txt", giving
    // folder "Data/Chars" and name "Walk". A path with no slash, or only a leading one, fails. The
    // folder part must start with '-', and a dashed folder with no parent gives an empty folder.
    CJString text(path);
    text.ReplaceChar('\\', '/');
    const char* fileSlash = strrchr(text.GetText(), '/');
    if (fileSlash == nullptr || fileSlash == text.GetText()) {
        return false;
    }
    const CJString dashed = text.Left(static_cast<int>(fileSlash - text.GetText()));
    const char* folderSlash = strrchr(dashed.GetText(), '/');
    const CJString last = folderSlash ? CJString(folderSlash + 1) : dashed;
    if (last.GetAt(0) != '-') {
        return false;
    }
    folder = folderSlash ? dashed.Left(static_cast<int>(folderSlash - dashed.GetText())) : CJString();
    name = last.Mid(1);
    return true;
}

} // namespace

// Registers CSequence with CObject as its base class, and RegisterSequence as the function that
// adds its properties.
IMPLEMENT_CLASS_INFO(CSequence, CObject::SGetClassInfo(), 120.0f, false, RegisterSequence);

bool IsLoadingSequenceProperties() {
    return g_LoadingProperties;
}

// Keeps the previous flag so that nested scopes, such as ReadCache inside BuildFromImages inside
// OnPropertyChanged, restore the right state when they end.
CLoadingSequencePropertiesScope::CLoadingSequencePropertiesScope() : m_Previous(g_LoadingProperties) {
    g_LoadingProperties = true;
}

CLoadingSequencePropertiesScope::~CLoadingSequencePropertiesScope() {
    g_LoadingProperties = m_Previous;
}

// Bounds start at the empty sentinel, so the first frame that RecalcBounds or AppendFrame meets
// replaces all four edges.
CSequence::CSequence() {
    ConstructPropertyMembers(SGetClassInfo());
    m_Bounds = kEmptyBounds;
}

// Frames are deleted before the property members are destroyed. FreeFrames only touches m_Frames
// and m_FrameCount.
CSequence::~CSequence() {
    FreeFrames();
    DestroyPropertyMembers(SGetClassInfo());
}

// Resetting every property runs their setters. Inside the loading scope those setters store values
// without saving or rebuilding.
void CSequence::SetDefaults() {
    CLoadingSequencePropertiesScope loading;
    CObject::SetDefaults();
}

// The legacy "Load Black Bias" key is always consumed and never reaches CObject. A nonzero value
// selects the "Blend Black Bias" blit type when the list has it. A zero value leaves the blit type
// as it is.
bool CSequence::ReadProperty(const CJString& name, const CJString& value, CObjectStream& stream) {
    if (name.CompareNoCase("Load Black Bias") == 0) {
        if (value.ToInt() != 0) {
            const int index = FindBlitTypeIndex("Blend Black Bias");
            if (index >= 0) {
                m_BlitTypeIndex = index;
            }
        }
        return true;
    }
    return CObject::ReadProperty(name, value, stream);
}

// Each slot counts 4 bytes plus its frame's own size, so a null slot adds 4. Example: two
// 1000-byte frames and one null slot give sizeof(CSequence) + 2012.
size_t CSequence::GetMemorySize() const {
    size_t size = sizeof(CSequence);
    for (CFrame* frame : m_Frames) {
        size += 4 + (frame ? frame->GetMemorySize() : 0);
    }
    return size;
}

// ---------------------------------------------------------------------------------------------------------------
// Frames

void CSequence::ShiftFrames(int dx, int dy) {
    // Moves every present frame's offset by (-dx, -dy) through MoveOffset. The bounds are not
    // updated here; the callers run RecalcBounds after it.
    if (dx == 0 && dy == 0) {
        return;
    }
    for (CFrame* frame : m_Frames) {
        if (frame) {
            frame->MoveOffset(-dx, -dy);
        }
    }
}

// The index must be below both m_FrameCount and the vector's size, otherwise the result is null. A
// slot inside the range can be null too, where an image failed to load.
CFrame* CSequence::GetFrame(uint32_t index) const {
    return index < m_FrameCount && index < m_Frames.size() ? m_Frames[index] : nullptr;
}

// Example: 15 frames per second with Use Every 3 gives 5. This matches the image selection, which
// kept only every third image.
float CSequence::GetEffectiveFramesPerSecond() const {
    return m_FramesPerSecond / static_cast<float>(m_UseEvery ? m_UseEvery : 1);
}

CFrame* CSequence::GetFrameAtTime() const {
    if (m_FrameCount == 0) {
        return nullptr;
    }
    // The frame is chosen from the clock. Example: 5 effective frames per second at 2300 ms gives
    // round(11.5) = 12, and with 8 frames 12 % 8 selects index 4. A negative product counts as 0.
    const double frames = std::round(GetEffectiveFramesPerSecond() * static_cast<double>(GetTickCount24()) / 1000.0);
    const uint64_t index = static_cast<uint64_t>(frames < 0 ? 0 : frames);
    return GetFrame(static_cast<uint32_t>(index % m_FrameCount));
}

// Draws nothing when the time picks a null slot or no destination is given. The sequence's own
// blit type is used.
void CSequence::DrawAtTime(CFrameInterface* destination, int x, int y) {
    CFrame* frame = GetFrameAtTime();
    if (frame && destination) {
        destination->BlitAt(frame, x, y, GetBlitType());
    }
}

// Maps 0..1 onto the frames. Example with 10 frames: 0.5 gives 5, 1.0 gives 10, which is clamped
// to 9, and any fraction at or below 0 gives 0.
CFrame* CSequence::GetFrameAtFraction(float fraction) const {
    if (m_FrameCount == 0) {
        return nullptr;
    }
    const float product = fraction * static_cast<float>(m_FrameCount);
    const uint32_t index = product > 0 ? static_cast<uint32_t>(product) : 0;
    return GetFrame(index < m_FrameCount ? index : m_FrameCount - 1);
}

// Linear search over the counted slots. A frame that is not found also gives 0, the same as the
// first frame.
uint32_t CSequence::IndexOfFrame(const CFrame* frame) const {
    for (uint32_t i = 0; i < m_FrameCount && i < m_Frames.size(); ++i) {
        if (m_Frames[i] == frame) {
            return i;
        }
    }
    return 0;
}

// Union of all present frames' bounds. Null slots are skipped, and a sequence with no present
// frames keeps the empty sentinel.
void CSequence::RecalcBounds() {
    m_Bounds = kEmptyBounds;
    for (CFrame* frame : m_Frames) {
        if (!frame) {
            continue;
        }
        CIntRect bounds;
        frame->GetBounds(bounds);
        m_Bounds.left = std::min(m_Bounds.left, bounds.left);
        m_Bounds.top = std::min(m_Bounds.top, bounds.top);
        m_Bounds.right = std::max(m_Bounds.right, bounds.right);
        m_Bounds.bottom = std::max(m_Bounds.bottom, bounds.bottom);
    }
}

// Applied once after a build. ReadCache does not call it, because the offsets stored in the cache
// already include the render offset.
void CSequence::ApplyRenderOffset() {
    ShiftFrames(m_RenderXOffset, m_RenderYOffset);
    RecalcBounds();
}

// Crop and centring filters change the frame in place before it is stored. A null frame is stored
// as an empty slot. The count follows the vector's size, and the bounds are recomputed on every
// append.
void CSequence::AppendFrame(CFrame* frame, bool crop, bool center) {
    if (frame && (crop || center)) {
        CFrameFilter chain;
        if (crop) {
            chain.AddFilter(CFrameFilter::kCropColor0);
        }
        if (center) {
            chain.AddFilter(CFrameFilter::kCenterHotSpot);
        }
        CFrameFilter::ApplyChain(&chain, frame);
    }
    m_Frames.push_back(frame);
    m_FrameCount = static_cast<uint32_t>(m_Frames.size());
    RecalcBounds();
}

// Deletes every frame, including those outside m_FrameCount, and releases the vector's storage.
void CSequence::FreeFrames() {
    for (CFrame* frame : m_Frames) {
        delete frame;
    }
    m_Frames.clear();
    m_Frames.shrink_to_fit();
    m_FrameCount = 0;
}

// An index that the list cannot resolve falls back to its first type, so the result is non-null
// whenever the list has any entry.
CBlitType* CSequence::GetBlitType() const {
    CBlitType* type = GetBlitTypeList().GetBlitType(m_BlitTypeIndex);
    return type ? type : GetBlitTypeList().GetBlitType(0);
}

// Copies only the three timing properties. Frames, flags and blit type are left as they are, and
// no rebuild is triggered.
void CSequence::CopyTimingFrom(const CSequence& other) {
    m_FramesPerSecond = other.m_FramesPerSecond;
    m_UseEvery = other.m_UseEvery;
    m_AlwaysIncludeLastFrame = other.m_AlwaysIncludeLastFrame;
}

// ---------------------------------------------------------------------------------------------------------------
// Binary body: bounds, then one byte per entry and the frame records of the present ones

void CSequence::WriteCustomBinary(CObjectStream& stream) {
    // Layout: four int32 bound values, then one byte per counted slot. A 1 is followed by the
    // frame's record, a 0 marks a missing frame. Frames with zero width or height are written as
    // missing, so they come back as null.
    stream.WriteInt32(m_Bounds.left);
    stream.WriteInt32(m_Bounds.top);
    stream.WriteInt32(m_Bounds.right);
    stream.WriteInt32(m_Bounds.bottom);
    for (uint32_t i = 0; i < m_FrameCount; ++i) {
        CFrame* frame = GetFrame(i);
        const bool present = frame && frame->GetWidth() != 0 && frame->GetHeight() != 0;
        stream.WriteByte(present ? 1 : 0);
        if (present) {
            frame->WriteRecord(stream);
        }
    }
}

// The slot count is m_FrameCount as it stands on entry, before FreeFrames resets it. The bounds
// are read from the stream, not recomputed.
bool CSequence::ReadCustomBinary(CObjectStream& stream) {
    static CPerformanceMonitor monitor("CSequence_ReadCustomPropBin");
    CPerformanceMonitorSpan span(monitor);
    const uint32_t count = m_FrameCount;
    FreeFrames();
    m_Bounds.left = stream.ReadInt32();
    m_Bounds.top = stream.ReadInt32();
    m_Bounds.right = stream.ReadInt32();
    m_Bounds.bottom = stream.ReadInt32();
    // Every entry takes at least its presence byte.
    if (static_cast<int64_t>(count) > stream.GetSize() - stream.Tell()) {
        return false;
    }
    // Every slot starts null, and any presence byte other than 1 leaves its slot null. A short
    // read or a failed record frees every frame, so a failure never leaves a partly filled
    // sequence.
    m_Frames.assign(count, nullptr);
    m_FrameCount = count;
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t present = 0;
        if (stream.Read(&present, 1) != 1) {
            FreeFrames();
            return false;
        }
        if (present == 1) {
            CFrame* frame = new CFrame;
            m_Frames[i] = frame;
            if (!frame->ReadRecord(stream)) {
                FreeFrames();
                return false;
            }
        }
    }
    return true;
}

// ---------------------------------------------------------------------------------------------------------------
// Paths, chains and the build

CJString GetSequenceCachePath(const char* folder, const char* name) {
    // Example: folder "Chars", name "Walk" gives "<cache folder>/Chars/Walk.Sequence".
    CJString path;
    path.Format("%s/%s/%s.Sequence", GetCacheFolderName(), folder, name);
    return path;
}

// With frame compression the tag is "SEQUENCE" whatever the depth. Otherwise it follows the game's
// bit depth, and a depth other than 8, 16, 24 or 32 gives an empty tag.
CJString GetSequenceCacheTag() {
    if (GetFrameCompression()) {
        return "SEQUENCE";
    }
    switch (GetGameBitDepth()) {
    case 8:
        return "seq";
    case 16:
        return "seq16";
    case 24:
        return "seq24";
    case 32:
        return "seq32";
    default:
        return "";
    }
}

// The cache is stale when any source image of any registered extension, the Properties.txt, or (in
// an 8-bit game) the game palette is newer than it.
bool SequenceNeedsRebuild(const char* folder, const char* name) {
    const CJString cache = GetSequenceCachePath(folder, name);
    for (int i = 0; i < GetImageIOCount(); ++i) {
        CJString pattern;
        pattern.Format("%s/-%s/*%s", folder, name, GetImageIOExtension(i));
        if (IsNewer(pattern.GetText(), 0, cache.GetText(), 0)) {
            return true;
        }
    }
    CJString properties;
    properties.Format("%s/-%s/Properties.txt", folder, name);
    if (IsNewer(properties.GetText(), 0, cache.GetText(), 0)) {
        return true;
    }
    return GetGameBitDepth() == 8 && IsNewer("Cache/Palettes/GamePalette.pal", 0, cache.GetText(), 0);
}

// Three outcomes: a readable file is loaded; an unreadable one is reported, kept, and replaced by
// defaults in memory; a missing one is written out with the defaults. All of this happens inside
// the loading scope, so no rebuild is triggered.
void LoadOrCreateSequenceProperties(CSequence* sequence, const char* folder, const char* name) {
    CJString path;
    path.Format("%s/-%s/Properties.txt", folder, name);
    CLoadingSequencePropertiesScope loading;
    if (FileExists(path.GetText(), 0)) {
        CLoadSourceScope source(path.GetText());
        if (sequence->LoadFromFile(path.GetText(), FILE_MEMORY)) {
            return;
        }
        // The file is the author's work: one that does not load is reported and left as it is, and the
        // sequence is built with the defaults. Defaults are written only where no file exists.
        sequence->SetDefaults();
        CJString text;
        text.Format("%s cannot be read; the sequence is built with the default properties and the file is kept",
                    path.GetText());
        LogProblem(text.GetText());
        return;
    }
    sequence->SetDefaults();
    if (!sequence->SaveToFile(path.GetText(), 0)) {
        CJString text;
        text.Format("The sequence \"%s/%s\" has no Properties.txt or it is unreadable and one cannot be created!\n"
                    "It has most likely been zipped without first being tested in the game.\n"
                    "Unzip it and test it, then zip it back up.  Or delete the properties.txt and let the game "
                    "build a new one.",
                    folder, name);
        // Reached only when no Properties.txt existed and the defaults could not be saved in its
        // place.
        FatalDataError("Can't Read Or Save Properties", text.GetText());
    }
}

// Built once, on first use, and then shared. In order it removes dead alpha, crops colour 0,
// removes black blending, changes bit depth and run-length encodes. BuildFilterChain edits the
// chain it is given, so a caller that wants the defaults untouched passes a copy.
CFrameFilter* GetDefaultSequenceFilterChain() {
    static CFrameFilter* s_Head = [] {
        CFrameFilter* head = new CFrameFilter;
        head->AddFilter(CFrameFilter::kRemoveDeadAlpha);
        head->AddFilter(CFrameFilter::kCropColor0);
        head->AddFilter(CFrameFilter::kRemoveBlackBlending);
        head->AddFilter(CFrameFilter::kChangeBitDepth);
        head->AddFilter(CFrameFilter::kRunLength);
        return head;
    }();
    return s_Head;
}

// Example: n = 10, Use Every 3 gives m = 9 / 3 + 1 = 4, so images 0, 3, 6 and 9, with the last
// already present. n = 8 gives 0, 3 and 6, and "always include last" adds 7. Use Every 0 acts as
// 1.
std::vector<int> SelectSequenceImages(int n, uint32_t useEvery, bool alwaysIncludeLast) {
    std::vector<int> chosen;
    if (n <= 0) {
        return chosen;
    }
    const int u = static_cast<int>(useEvery == 0 ? 1 : useEvery);
    const int m = (n - 1) / u + 1;
    for (int i = 0; i < m; ++i) {
        chosen.push_back(i * u);
    }
    // The last image is added only when skipping left it out.
    if (alwaysIncludeLast && chosen.back() != n - 1) {
        chosen.push_back(n - 1);
    }
    return chosen;
}

// The flag edits come first and the blit-type edits after them. "Blend Black Bias" and "Blend
// Amplify Light" each remove black-blending removal even when the flag asks for it. With
// run-length encoding off, both run-length forms go, including the alpha-plane form added just
// above. Use 8 Bit Alpha also sets the dead-alpha threshold to 3.
CFrameFilter* CSequence::BuildFilterChain(CFrameFilter* chain) {
    if (chain == nullptr) {
        chain = GetDefaultSequenceFilterChain();
    }
    if (m_Flags & kSequenceDoDither) {
        chain->RemoveFilter(CFrameFilter::kChangeBitDepth);
        chain->AddFilter(CFrameFilter::kChangeBitDepthDithered);
    }
    if (m_Flags & kSequenceUse8BitAlpha) {
        chain->RemoveFilter(CFrameFilter::kRunLength);
        chain->AddFilter(CFrameFilter::kRunLengthAlphaPlanes);
        if (auto* deadAlpha = static_cast<CFilterRemoveDeadAlpha*>(chain->FindFilter(CFrameFilter::kRemoveDeadAlpha))) {
            deadAlpha->m_Threshold = 3;
        }
    }
    if (!(m_Flags & kSequenceRunLengthEncode)) {
        chain->RemoveFilter(CFrameFilter::kRunLength);
        chain->RemoveFilter(CFrameFilter::kRunLengthAlphaPlanes);
    }
    if (m_Flags & kSequenceCenterHotSpot) {
        chain->AddFilter(CFrameFilter::kCenterHotSpot);
    }
    if (!(m_Flags & kSequenceBlendedWithBlack)) {
        chain->RemoveFilter(CFrameFilter::kRemoveBlackBlending);
    }
    const int blendBlackBias = FindBlitTypeIndex("Blend Black Bias");
    if (blendBlackBias >= 0 && m_BlitTypeIndex == blendBlackBias) {
        chain->RemoveFilter(CFrameFilter::kRemoveBlackBlending);
        chain->AddFilter(CFrameFilter::kBlackBias);
    }
    const int amplifyLight = FindBlitTypeIndex("Blend Amplify Light");
    if (amplifyLight >= 0 && m_BlitTypeIndex == amplifyLight) {
        chain->RemoveFilter(CFrameFilter::kRemoveBlackBlending);
        chain->AddFilter(CFrameFilter::kZeroAlphaOnBlack);
    }
    if (!(m_Flags & kSequenceCropColor0)) {
        chain->RemoveFilter(CFrameFilter::kCropColor0);
    }
    return chain;
}

// A cache outside an archive that is stale is rebuilt. A fresh cache, or one in an archive, is
// read, and if that read fails the sequence is rebuilt. When the build finds no images, reading
// the cache is the last attempt. A successful build returns true even when every frame failed to
// load.
bool CSequence::LoadOrBuild(const char* folder, const char* name, CFrameFilter* chain) {
    const CJString cache = GetSequenceCachePath(folder, name);
    if ((!IsInMountedArchive(cache.GetText()) && SequenceNeedsRebuild(folder, name)) || !ReadCache(folder, name)) {
        if (!BuildFromImages(folder, name, chain)) {
            return ReadCache(folder, name);
        }
    }
    return true;
}

// A cache stored in an archive cannot be rebuilt, so this is a fatal data error. A folder with no
// images returns false, leaving the caller to try the cache.
bool CSequence::BuildFromImages(const char* folder, const char* name, CFrameFilter* chain) {
    const CJString cache = GetSequenceCachePath(folder, name);
    if (IsInMountedArchive(cache.GetText())) {
        CJString text;
        text.Format("Sequence \"%s\" could not be re-built because it is storred in an achive", cache.GetText());
        FatalDataError("Fatal Error loading a sequence", text.GetText());
        return false;
    }
    std::vector<CJString> names = FindSequenceImages(folder, name);
    if (names.empty()) {
        return false;
    }
    CJString building;
    building.Format("Building sequence \"%s/%s\" from Images", folder, name);
    GetDebugTextConsole().Print(building, true);
    // The properties are loaded before the chain is built, because BuildFilterChain and the image
    // selection depend on the flags, the blit type and Use Every.
    LoadOrCreateSequenceProperties(this, folder, name);
    // The build edits its chain: the shared default chain is edited only through a copy.
    CFrameFilter localChain;
    if (chain == nullptr) {
        GetDefaultSequenceFilterChain()->CopyChainInto(&localChain);
        chain = &localChain;
    }
    chain = BuildFilterChain(chain);
    // The old cache is deleted before the build, so a build that cannot write a new one does not
    // leave a stale cache to be read later.
    DeleteFileInDataFolder(cache.GetText(), 0);
    const std::vector<int> chosen =
        SelectSequenceImages(static_cast<int>(names.size()), m_UseEvery, m_AlwaysIncludeLastFrame != 0);

    FreeFrames();
    // Recorded before compression strips the run-length filters, so that the cache, and the
    // in-place conversion below, can reapply run-length encoding later.
    const bool wasRLE =
        chain->HasFilter(CFrameFilter::kRunLength) || chain->HasFilter(CFrameFilter::kRunLengthAlphaPlanes);
    // With compression the frames stay at their source depth, uncompressed: the cache reader converts them.
    if (GetFrameCompression()) {
        chain->RemoveFilter(CFrameFilter::kChangeBitDepth);
        chain->RemoveFilter(CFrameFilter::kRunLength);
        chain->RemoveFilter(CFrameFilter::kRunLengthAlphaPlanes);
    }
    // Every chosen image fills exactly one slot. One that cannot be found or read leaves a null
    // slot, so the slots stay in step with the chosen positions.
    for (int index : chosen) {
        CJString image;
        image.Format("%s/-%s/%s", folder, name, names[static_cast<size_t>(index)].GetText());
        CFrame* frame = new CFrame;
        std::unique_ptr<CFrameImageIO> source(FindSourceImage(nullptr, image.GetText(), 0));
        if (!source || !source->ReadInto(frame, chain, 0)) {
            delete frame;
            frame = nullptr;
        }
        m_Frames.push_back(frame);
        m_FrameCount = static_cast<uint32_t>(m_Frames.size());
    }
    // The render offset is applied before the cache is written, so the offsets stored in the cache
    // already include it.
    ApplyRenderOffset();
    if (m_FrameCount != 0) {
        // Where no cache can be written (a read-only data folder) the frames as read are converted here.
        if (!WriteCache(folder, name, m_JPEGQuality, (m_Flags & kSequenceLossLess) != 0, wasRLE) ||
            !ReadCache(folder, name)) {
            for (CFrame* frame : m_Frames) {
                if (frame && GetFrameCompression()) {
                    const int x = frame->GetOffsetX();
                    const int y = frame->GetOffsetY();
                    ConvertCachedFrame(frame, wasRLE);
                    frame->SetOffset(x, y);
                }
            }
            RecalcBounds();
        }
    }
    return true;
}

// ---------------------------------------------------------------------------------------------------------------
// The cache file

bool CSequence::WriteCache(const char* folder, const char* name, uint32_t quality, bool lossless, bool wasRLE) {
    // The file holds a compressed text block (the sequence's properties, then the frame infos),
    // followed by one packed strip image holding every frame.
    CFile file;
    // A cache is rebuilt from its sources whenever it is missing or damaged: it is not worth waiting for the disk.
    if (!file.Open(GetSequenceCachePath(folder, name).GetText(),
                   FILE_CREATE | FILE_WRITE | FILE_CREATE_FOLDERS | FILE_REBUILDABLE)) {
        return false;
    }
    CSequenceFrameInfoList infos;
    infos.m_FPS = m_FramesPerSecond;
    infos.m_Flags = m_Flags;
    infos.m_BlitType = static_cast<uint32_t>(m_BlitTypeIndex);
    infos.m_WasRLE = wasRLE ? 1 : 0;
    int32_t stripWidth = 0;
    int32_t stripHeight = 0;
    // Frames are laid left to right along the top edge. Example: 10x20 and 5x8 frames give
    // rectangles (0,0,10,20) and (10,0,15,8) in a 15x20 strip. A null slot gets a null info, so
    // the info indices match the slot indices.
    for (uint32_t i = 0; i < m_FrameCount; ++i) {
        CFrame* frame = GetFrame(i);
        if (!frame) {
            infos.Append(nullptr);
            continue;
        }
        CIntRect bounds;
        frame->GetBounds(bounds);
        CFrameInfo* info = new CFrameInfo;
        info->m_Left = stripWidth;
        info->m_Top = 0;
        info->m_Right = stripWidth + (bounds.right - bounds.left);
        info->m_Bottom = bounds.bottom - bounds.top;
        info->m_UpperLeftXOffset = frame->GetOffsetX();
        info->m_UpperLeftYOffset = frame->GetOffsetY();
        stripWidth = info->m_Right;
        stripHeight = std::max(stripHeight, info->m_Bottom);
        infos.Append(info);
    }

    CObjectStream text;
    text.OpenMemory(new CMemFileBuf, FILE_CREATE | FILE_WRITE, true);
    WriteText(text, true);
    infos.WriteText(text, true);
    const CMemFileBuf* memory = static_cast<const CMemFileBuf*>(text.GetBuf());
    // Compressed at level 9. A failure here keeps the strip from being written.
    bool ok = WriteCompressedBlock(file, memory->GetData(), memory->GetLength(), 9);

    // There is no strip when no frame has area. Each frame's picture is copied at 4 bytes per
    // pixel into its rectangle. A frame that cannot be turned into a picture is skipped and its
    // rectangle is left as allocated.
    if (ok && stripWidth > 0 && stripHeight > 0) {
        CImagePixels strip;
        ok = strip.Allocate(stripWidth, stripHeight);
        for (uint32_t i = 0; ok && i < m_FrameCount; ++i) {
            CFrame* frame = GetFrame(i);
            CImagePixels picture;
            if (!frame || !CopyFrameToPicture(*frame, picture)) {
                continue;
            }
            const CFrameInfo* info = infos.GetAt(static_cast<int32_t>(i));
            for (int y = 0; y < picture.GetHeight(); ++y) {
                memcpy(strip.GetRow(y) + static_cast<size_t>(info->m_Left) * 4, picture.GetRow(y),
                       static_cast<size_t>(picture.GetWidth()) * 4);
            }
        }
        // Lossy compression is used only when the sequence is not marked loss-less and GetNoJPEG
        // is false. Otherwise the strip is stored loss-less.
        ok = ok &&
             ::WritePackedImage(file, strip.GetPixels(), stripWidth, stripHeight, static_cast<size_t>(stripWidth) * 4,
                                static_cast<int>(quality), !lossless && !GetNoJPEG());
    }
    // The buffer is marked failed before the file is closed, and the result is false even when the
    // close succeeds.
    if (!ok) {
        file.GetBuf()->MarkWriteFailed();
    }
    return file.Close() && ok;
}

// Brings a 32-bit cached frame to the game's format: dithered or plain bit-depth change as the
// flag says, then run-length encoding when the cache records that the build used it.
void CSequence::ConvertCachedFrame(CFrame* frame, bool wasRLE) const {
    CFrameFilter chain;
    chain.AddFilter((m_Flags & kSequenceDoDither) ? CFrameFilter::kChangeBitDepthDithered
                                                  : CFrameFilter::kChangeBitDepth);
    if (wasRLE) {
        chain.AddFilter(CFrameFilter::kRunLength);
    }
    CFrameFilter::ApplyChain(&chain, frame);
}

// Any frames held are freed first, so a failed read leaves the sequence without frames. The
// loading scope lets the block's properties be stored without a save or rebuild.
bool CSequence::ReadCache(const char* folder, const char* name) {
    const CJString path = GetSequenceCachePath(folder, name);
    CFile file;
    if (!file.Open(path.GetText(), FILE_READ | FILE_MEMORY)) {
        return false;
    }
    CLoadSourceScope source(path.GetText());
    CLoadingSequencePropertiesScope loading;
    FreeFrames();
    size_t length = 0;
    uint8_t* block = ReadCompressedBlock(file, &length);
    if (block == nullptr) {
        return false;
    }
    CObjectStream text;
    text.OpenMemory(new CMemFileBuf(block, length, true), FILE_READ, true);
    text.SetSilent(true);
    CJString className;
    // The block must name CSequence, and its properties must load into this object without a
    // stream error.
    if (!ReadClassNameLine(text, className) || className.CompareNoCase("CSequence") != 0 || !LoadFromStream(text) ||
        text.HasError()) {
        return false;
    }
    // Clears any frames left by loading the properties, so only the frames cut from the strip
    // remain.
    FreeFrames();
    std::unique_ptr<CObject> object(ReadObjectFromStream(text));
    if (!object || !object->IsKindOf(CSequenceFrameInfoList::SGetClassInfo())) {
        return false;
    }
    const auto* infos = static_cast<const CSequenceFrameInfoList*>(object.get());
    bool anyPresent = false;
    for (int32_t i = 0; i < infos->GetCount(); ++i) {
        anyPresent = anyPresent || infos->GetAt(i) != nullptr;
    }
    // A strip that does not read, or a rectangle outside it, belongs to a damaged cache: the caller rebuilds it.
    CImagePixels strip;
    // The strip is read only when some frame info is present. When none is, the strip stays empty
    // and every slot becomes null.
    if (anyPresent && !ReadPackedImage(file, strip)) {
        return false;
    }
    for (int32_t i = 0; i < infos->GetCount(); ++i) {
        const CFrameInfo* info = infos->GetAt(i);
        if (!info) {
            AppendFrame(nullptr, false, false);
            continue;
        }
        // Every rectangle must lie inside the strip, and both offsets must fit in 16 bits. One bad
        // entry frees all frames and returns false, which makes LoadOrBuild rebuild the sequence.
        if (info->m_Left < 0 || info->m_Top < 0 || info->m_Right < info->m_Left || info->m_Bottom < info->m_Top ||
            info->m_Right > strip.GetWidth() || info->m_Bottom > strip.GetHeight() ||
            info->m_UpperLeftXOffset < INT16_MIN || info->m_UpperLeftXOffset > INT16_MAX ||
            info->m_UpperLeftYOffset < INT16_MIN || info->m_UpperLeftYOffset > INT16_MAX) {
            FreeFrames();
            return false;
        }
        const int width = info->m_Right - info->m_Left;
        const int height = info->m_Bottom - info->m_Top;
        CFrame* frame = new CFrame;
        // Each frame is cut from the strip at 32 bits, converted, and only then given its stored
        // offset. Appending it adds its bounds.
        frame->AllocateAndBuildRows(width, height, 32);
        for (int y = 0; y < height; ++y) {
            memcpy(frame->GetRow(y), strip.GetRow(info->m_Top + y) + static_cast<size_t>(info->m_Left) * 4,
                   static_cast<size_t>(width) * 4);
        }
        ConvertCachedFrame(frame, infos->m_WasRLE != 0);
        frame->SetOffset(info->m_UpperLeftXOffset, info->m_UpperLeftYOffset);
        AppendFrame(frame, false, false);
    }
    return true;
}

// ---------------------------------------------------------------------------------------------------------------
// Change handling and export

void CSequence::OnPropertyChanged(CSequence* sequence) {
    // Skipped while properties are loading or a rebuild is already running. Otherwise the
    // properties are saved first, and the frames are rebuilt from the folder and name taken from
    // the object's Properties.txt path. A sequence with no such path is saved but not rebuilt.
    if (g_LoadingProperties || g_Rebuilding) {
        return;
    }
    g_Rebuilding = true;
    SaveObject(sequence);
    CJString path, folder, name;
    if (GetObjectFileName(sequence, path) && SplitPropertiesPath(path, folder, name)) {
        sequence->FreeFrames();
        sequence->LoadOrBuild(folder.GetText(), name.GetText(), nullptr);
    }
    g_Rebuilding = false;
}

namespace {
// The outside program that makes the video from the exported pictures; started with an argument vector.
const char* const kVideoEncoder = "ffmpeg";
SequenceEditorFactory g_SequenceEditorFactory = nullptr;
} // namespace

// An editor factory, when set, gets the chance to add this sequence's custom editors. Without one,
// AddCustomEditors does nothing.
void SetSequenceEditorFactory(SequenceEditorFactory factory) {
    g_SequenceEditorFactory = factory;
}

void CSequence::AddCustomEditors(CObjectEditor* editor) {
    if (g_SequenceEditorFactory != nullptr)
        g_SequenceEditorFactory(editor, this);
}

// Writes every counted frame as a picture, runs the encoder on them, and describes the outcome in
// the report. The result is true only when the video was made.
bool CSequence::SaveAsAVI(CJString& report) {
    report = "";
    if (m_FrameCount == 0) {
        report = "The sequence has no frames.";
        return false;
    }
    for (uint32_t i = 0; i < m_FrameCount; ++i) {
        GetFrame(i);
    }
    RecalcBounds();
    CJString path, folder, name;
    if (!GetObjectFileName(this, path) || !SplitPropertiesPath(path, folder, name)) {
        report = "The sequence has no file of its own to name the video after.";
        return false;
    }
    CJString exportFolder;
    exportFolder.Format("AVIs/%s/-%s", folder.GetText(), name.GetText());
    // The video's size is the union of the frames' bounds. Giving each picture the bounds' upper
    // left as its offset puts every frame in the same space, with its own offset.
    const int width = m_Bounds.right - m_Bounds.left;
    const int height = m_Bounds.bottom - m_Bounds.top;
    if (width <= 0 || height <= 0) {
        report = "The sequence's frames are empty.";
        return false;
    }
    // The frames, on opaque black, as numbered TGA files.
    CTGAFileIO writer;
    std::vector<CJString> written;
    for (uint32_t i = 0; i < m_FrameCount; ++i) {
        CFrame image;
        image.AllocateAndBuildRows(width, height, 24);
        image.SetOffset(m_Bounds.left, m_Bounds.top);
        if (CFrame* frame = GetFrame(i)) {
            image.BlitAt(frame, 0, 0, GetBlitTypeList().GetBlitType(GetBlitTypeList().Find("Normal")));
        }
        CJString file;
        // Numbered 0000.TGA, 0001.TGA and so on, which the encoder's "%04d.TGA" input pattern
        // reads in order.
        file.Format("%s/%04u.TGA", exportFolder.GetText(), i);
        if (writer.Write(&image, file.GetText(), FILE_CREATE_FOLDERS)) {
            written.push_back(file);
        }
    }
    // A single picture that fails to write ends the export. The pictures already written stay in
    // the folder.
    if (written.size() != m_FrameCount) {
        report.Format("The pictures could not be written to \"%s\".", exportFolder.GetText());
        return false;
    }
    // The encoder makes "-<name>.avi" beside the export folder, started with an argument vector (no shell); the
    // pictures it was made from are then removed. Without an encoder the pictures stay.
    const int fps = std::max(1, static_cast<int>(GetEffectiveFramesPerSecond()));
    const std::vector<std::string> arguments = {kVideoEncoder,
                                                "-y",
                                                "-loglevel",
                                                "error",
                                                "-framerate",
                                                std::to_string(fps),
                                                "-i",
                                                "%04d.TGA",
                                                "-pix_fmt",
                                                "yuv420p",
                                                std::string("../-") + name.GetText() + ".avi"};
    // The encoder is started in the export folder on disk, so its relative input pattern and
    // "../-<name>.avi" resolve there. The video lands as "AVIs/<folder>/-<name>.avi", the path the
    // success report names.
    const std::string diskFolder = MakeDataPath(exportFolder.GetText(), 0);
    PlatformProcess process;
    if (diskFolder.empty() || !PlatformStartProcess(arguments, diskFolder.c_str(), process)) {
        report.Format("The video encoder \"%s\" is not installed; the pictures are in \"%s\".", kVideoEncoder,
                      exportFolder.GetText());
        return false;
    }
    if (PlatformWaitForProcess(process) != 0) {
        report.Format("The video encoder \"%s\" failed; the pictures are in \"%s\".", kVideoEncoder,
                      exportFolder.GetText());
        return false;
    }
    // The pictures are deleted only after the encoder exits with 0. A start failure or a nonzero
    // exit keeps them.
    for (const CJString& file : written) {
        DeleteFileInDataFolder(file.GetText(), 0);
    }
    report.Format("Saved \"AVIs/%s/-%s.avi\".", folder.GetText(), name.GetText());
    return true;
}
