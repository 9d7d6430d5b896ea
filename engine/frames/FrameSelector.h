// Frame selectors tell an owner (a brick's animation, a decoration's image) which frame to show now: a fixed
// frame, a fixed frame of a sequence, a looping or ping-ponging run through a sequence, or the frame matching
// the animation of the brick it belongs to. The owner asks GetFrame, lets Update advance and draws the result.
// Sequences and frames are named by their index in the game's "Sequences" and "Frames" lists; a caller (a test)
// may install other lists with SetFrameSelectorLists.
#pragma once

#include "engine/object/JString.h"
#include "engine/object/Object.h"

#include <cstdint>

class CFrame;
class CFrameInterface;
class CSequence;

// What the brick tells a brick-synchronised selector about its sprite.
struct SBrickAnimationState {
    bool hasLayers = false;
    float position = 0.0f; // animation position of the first layer, 0..1 (or -1 for a fixed frame)
    bool layerSequenceExists = false;
    int32_t layerUseEvery = 0; // the first layer's sequence's "Image/Use Every" value
};

struct FrameSelectContext {
    CObject* owner = nullptr;
    const SBrickAnimationState* brick = nullptr;
    float seconds = 0.0f;
    bool wrapped = false;
};

// The engine's "Sequences" and "Frames" lists as the selectors see them.
class CFrameSelectorLists {
public:
    virtual ~CFrameSelectorLists() = default;
    virtual CSequence* GetSequence(int32_t index) = 0;
    virtual CJString GetSequenceName(int32_t index) = 0;
    virtual int32_t FindSequence(const CJString& name) = 0;
    virtual CFrame* GetFrame(int32_t index) = 0;
    virtual CJString GetFrameName(int32_t index) = 0;
    virtual int32_t FindFrame(const CJString& name) = 0;
};
// Null restores the game's own lists.
void SetFrameSelectorLists(CFrameSelectorLists* lists);
CFrameSelectorLists* GetFrameSelectorLists();

// The frame index of an animation running at rate frames per second over count frames, shifted by a phase
// taken from the identity of phaseSource so that selectors showing one sequence run out of step.
uint32_t GetFrameIndexAtTime(float rate, uint32_t count, const void* phaseSource);

class CFrameSelector : public CObject {
public:
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    virtual CFrame* GetFrame(FrameSelectContext& context) = 0;
    // Draws the current frame with the "Transparent Mask" blit type; nothing when there is none.
    virtual void DrawAt(CFrameInterface* destination, int x, int y, FrameSelectContext& context);
    virtual CJString GetImageName() const = 0;
    virtual void SetImageByName(const CJString& name) = 0;
    virtual uint32_t GetHash(uint32_t seed) const = 0;
    virtual void Update(FrameSelectContext& context);
};

class CFrameSelectorFromSequence : public CFrameSelector {
public:
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    CJString GetImageName() const override;
    void SetImageByName(const CJString& name) override;
    uint32_t GetHash(uint32_t seed) const override;
    void CopyFrom(const CObject& other) override;
    CSequence* GetSequence() const;

    int32_t m_Sequence = -1;
};

class CNonAnimatedFrameSelector : public CFrameSelector {
public:
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
};

class CLoopFrameSelector : public CFrameSelectorFromSequence {
public:
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    CFrame* GetFrame(FrameSelectContext& context) override;
    void Update(FrameSelectContext& context) override;

    float m_Speed = 1.0f;
    float m_Position = 0.0f;
};

class CPingPongFrameSelector : public CFrameSelectorFromSequence {
public:
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    CFrame* GetFrame(FrameSelectContext& context) override;
    void Update(FrameSelectContext& context) override;

    float m_Speed = 1.0f;
    float m_Position = 0.0f;
    float m_Ease = 30.0f; // percent of the run spent accelerating and decelerating
};

class CStillFrameSelector : public CNonAnimatedFrameSelector {
public:
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    CFrame* GetFrame(FrameSelectContext& context) override;
    CJString GetImageName() const override;
    void SetImageByName(const CJString& name) override;
    uint32_t GetHash(uint32_t seed) const override;
    void CopyFrom(const CObject& other) override;

    int32_t m_Sequence = -1;
    uint32_t m_Frame = 0;
};

class CFrameFrameSelector : public CNonAnimatedFrameSelector {
public:
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    CFrame* GetFrame(FrameSelectContext& context) override;
    CJString GetImageName() const override;
    void SetImageByName(const CJString& name) override;
    uint32_t GetHash(uint32_t seed) const override;

    int32_t m_FrameIndex = -1;
};

class CSyncWithBrickFrameSelector : public CFrameSelectorFromSequence {
public:
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    CFrame* GetFrame(FrameSelectContext& context) override;
};
