// CSequence, the engine's animation: an ordered list of owned frames (entries may be null) with a frame rate,
// frame skipping, a blit type and render offsets. A sequence is authored as a folder "<list folder>/-<name>/" of
// numbered images and a "Properties.txt", and loaded from its cache "Cache/<list folder>/<name>.Sequence", which
// is rebuilt from the images whenever they or the properties are newer.
#pragma once

#include "engine/object/IntRect.h"
#include "engine/object/JString.h"
#include "engine/object/Object.h"

#include <cstdint>
#include <vector>

class CBlitType;
class CObjectEditor;
class CFrame;
class CFrameFilter;
class CFrameInterface;

// Image option bits of a sequence.
enum ESequenceFlags : uint32_t {
    kSequenceCenterHotSpot = 0x01,
    kSequenceBlendedWithBlack = 0x02,
    kSequenceCropColor0 = 0x04,
    kSequenceUse8BitAlpha = 0x08,
    kSequenceRunLengthEncode = 0x10,
    kSequenceDoDither = 0x20,
    kSequenceLossLess = 0x40,
};

class CSequence : public CObject {
public:
    CSequence();
    ~CSequence() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    // Builds the frames from the source folder's images through the chain and writes the cache; false (nothing
    // changed) when the folder has no images.
    virtual bool BuildFromImages(const char* folder, const char* name, CFrameFilter* chain);
    // Exports the frames as numbered TGA files into "AVIs/<list folder>/-<name>" and has the video encoder make
    // "AVIs/<list folder>/-<name>.avi" from them. report says what was done, or why it stopped (false).
    virtual bool SaveAsAVI(CJString& report);
    // Moves the upper-left offset of every present frame by (-dx, -dy).
    virtual void ShiftFrames(int dx, int dy);
    virtual CFrame* GetFrame(uint32_t index) const;
    virtual CFrame* GetFrameAtTime() const;
    virtual void DrawAtTime(CFrameInterface* destination, int x, int y);
    virtual CFrame* GetFrameAtFraction(float fraction) const;
    virtual uint32_t GetFrameCount() const { return m_FrameCount; }
    virtual float GetEffectiveFramesPerSecond() const;
    virtual uint32_t IndexOfFrame(const CFrame* frame) const;
    virtual CIntRect GetBounds() const { return m_Bounds; }
    virtual void RecalcBounds();
    virtual void ApplyRenderOffset();
    virtual bool ReadCache(const char* folder, const char* name);
    virtual bool WriteCache(const char* folder, const char* name, uint32_t quality, bool lossless, bool wasRLE);

    bool ReadProperty(const CJString& name, const CJString& value, CObjectStream& stream) override;
    void WriteCustomBinary(CObjectStream& stream) override;
    bool ReadCustomBinary(CObjectStream& stream) override;
    void SetDefaults() override;
    size_t GetMemorySize() const override;
    // The preview and its "File > Save As AVI" that the editors install (SetSequenceEditorFactory).
    void AddCustomEditors(CObjectEditor* editor) override;

    // Reads the cache, or rebuilds it when the sources are newer or the cache cannot be read.
    bool LoadOrBuild(const char* folder, const char* name, CFrameFilter* chain);
    // Optionally crops and centres the frame (each a one-filter chain), then appends it (null allowed).
    void AppendFrame(CFrame* frame, bool crop, bool center);
    void FreeFrames();
    // Edits the chain (the shared default sequence chain when null) by the sequence's options and returns it.
    CFrameFilter* BuildFilterChain(CFrameFilter* chain);
    CBlitType* GetBlitType() const;
    // Converts a frame as the cache reader does: to the game depth (dithered by the option) and, when the build
    // wanted it, run-length encoded.
    void ConvertCachedFrame(CFrame* frame, bool wasRLE) const;
    void CopyTimingFrom(const CSequence& other);

    // Saves the properties and rebuilds the frames after an option changed (not while properties are read).
    static void OnPropertyChanged(CSequence* sequence);

    std::vector<CFrame*> m_Frames;
    CIntRect m_Bounds;
    uint32_t m_Flags = kSequenceCenterHotSpot;
    int32_t m_BlitTypeIndex = -1;
    float m_FramesPerSecond = 15.0f;
    uint32_t m_FrameCount = 0;
    uint32_t m_UseEvery = 1;
    uint8_t m_AlwaysIncludeLastFrame = 0;
    int32_t m_RenderXOffset = 0;
    int32_t m_RenderYOffset = 0;
    uint32_t m_JPEGQuality = 80;
};

// "Cache/<folder>/<name>.Sequence".
CJString GetSequenceCachePath(const char* folder, const char* name);
// "SEQUENCE" with compression on; otherwise "seq", "seq16", "seq24" or "seq32" by the game bit depth.
CJString GetSequenceCacheTag();
// Whether an image of the source folder, its "Properties.txt" or (at 8 bits) the game palette is newer than the
// cache.
bool SequenceNeedsRebuild(const char* folder, const char* name);
// Loads the sequence's properties from its "Properties.txt", or writes one with the defaults.
void LoadOrCreateSequenceProperties(CSequence* sequence, const char* folder, const char* name);
// The shared default chain of sequences: remove dead alpha, crop colour 0, remove black blending, bit-depth
// change and run-length encoding.
CFrameFilter* GetDefaultSequenceFilterChain();
// Which source images a build keeps from n sorted names with "Use Every" u: their indexes.
std::vector<int> SelectSequenceImages(int n, uint32_t useEvery, bool alwaysIncludeLast);

// Set while a sequence's properties are read or defaulted: option changes then rebuild nothing.
bool IsLoadingSequenceProperties();
class CLoadingSequencePropertiesScope {
public:
    CLoadingSequencePropertiesScope();
    ~CLoadingSequencePropertiesScope();
    CLoadingSequencePropertiesScope(const CLoadingSequencePropertiesScope&) = delete;
    CLoadingSequencePropertiesScope& operator=(const CLoadingSequencePropertiesScope&) = delete;

private:
    bool m_Previous;
};

// Adds the sequence's preview to an object editor (the editors install it).
using SequenceEditorFactory = void (*)(CObjectEditor* editor, CSequence* sequence);
void SetSequenceEditorFactory(SequenceEditorFactory factory);
