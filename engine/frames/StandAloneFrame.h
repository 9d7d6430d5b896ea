// CStandAloneFrame, a frame loaded on its own from a source image with load options kept in its property file
// (which filters run, how the cache stores the image, the blit type it is drawn with); options changed in the
// editor while the level editor is open rebuild it at once. Also CChangedGammaMessage, which announces a new
// screen brightness.
#pragma once

#include "engine/frames/Frame.h"
#include "engine/object/Message.h"

#include <cstdint>

class CBlitType;

// Option bits of a stand-alone frame.
enum EStandAloneFrameOptions : uint32_t {
    kStandAloneLossLess = 0x001,
    kStandAloneRunLengthEncode = 0x002,
    kStandAloneChangeBitDepth = 0x004,
    kStandAloneCropColor0 = 0x008,
    kStandAloneDoDither = 0x010,
    kStandAloneRLEAllCopy = 0x020,
    kStandAloneCenterHotSpot = 0x040,
    kStandAloneLoadBlackBiased = 0x080,
    kStandAloneBlendedWithBlack = 0x100,
};

class CStandAloneFrame : public CFrame {
public:
    CStandAloneFrame();
    ~CStandAloneFrame() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    // Loads through the given chain (the default frame chain when null) adjusted by the options.
    bool LoadFromAsset(const char* folder, const char* name, CFrameFilter* filterChain, int32_t value,
                       uint32_t fileFlags) override;
    void AfterLoad(CUntypedCObjectPointer* owner) override;

    CBlitType* GetBlitType() const;
    // While the level editor is open: saves the options and rebuilds the frame from its source.
    void RebuildAfterOptionChange();
    // Sets or clears an option bit; a change rebuilds.
    void ChangeOption(uint32_t bit, bool on);

    uint32_t m_Options = 0;
    uint32_t m_JPEGQuality = 80;
    int32_t m_BlitTypeIndex = 0;
};

// Whether the level editor is open: the level editor installs the query; without one it is closed.
using LevelEditorOpenQuery = bool (*)();
void SetLevelEditorOpenQuery(LevelEditorOpenQuery query);
// The answer of the installed query; false without one.
bool IsLevelEditorOpen();

class CChangedGammaMessage : public CMessage {
public:
    explicit CChangedGammaMessage(float brightness) : CMessage(GetClassMessageId()), m_Brightness(brightness) {}
    // The id of "CChangedGammaMessage".
    static int GetClassMessageId();

    float m_Brightness;
};
