// CSpriteLayer, one picture of a layered sprite: a sequence (or a fixed frame) with its own animation position,
// offset from the sprite and angle. Its current frame comes rotated, scaled, mirrored and tinted like its sprite
// from the transformed-frame cache, with angle and scale rounded to fixed steps so that a few cached copies
// serve every frame.
#pragma once

#include "engine/object/FPoint.h"

#include <cstdint>

class CFrame;
class CLayeredSprite;
class CSequence;

// The steps that the angle (degrees) and the scale of transformed sprite pictures are rounded to.
constexpr float kSpriteAngleStepDegrees = 5.625f;
constexpr float kSpriteScaleStep = 0.1f;
// Rounds to the nearest step, ties to even.
float QuantizeSpriteAngleDegrees(float degrees);
float QuantizeSpriteScale(float scale);
// The transformed-frame switch: on at start; off, rotation, scale and tint are applied at draw time instead.
bool GetUseTransformedFrames();
void SetUseTransformedFrames(bool on);
// Set by the level editor while it rebuilds a round's bricks, so that their animations start at position 0.
void SetNoRandomAnimationStart(bool on);

enum : uint32_t {
    kLayerVisible = 0x1,
};

class CRandom;

class CSpriteLayer {
public:
    CSpriteLayer(CSequence* sequence, CLayeredSprite* owner);

    void SetAnimationPosition(float position);
    // A random starting frame, from the play's generator unless another is given (the background's creatures
    // pass their own).
    void RandomizeAnimationPosition();
    void RandomizeAnimationPosition(CRandom& random);
    // A still frame: the animation position is no longer used.
    void SetFrame(int32_t index);
    // Keeps the animation at the same fraction.
    void SetSequence(CSequence* sequence);
    float GetStepPerTick() const;
    // True when the end was reached (the position then stays at 1, the last frame).
    bool AdvanceBy(float delta);
    bool AdvanceOnce() { return AdvanceBy(GetStepPerTick()); }
    void AddLooping(float delta);
    void AdvanceLooping() { AddLooping(GetStepPerTick()); }
    // The fixed frame, else the sequence's current frame, transformed while the switch is on; null when none.
    CFrame* GetFrame() const;
    CFrame* GetTransformedFrame(CFrame* frame) const;
    // The untransformed current frame.
    CFrame* GetSourceFrame() const;
    bool IsVisible() const { return (m_Flags & kLayerVisible) != 0; }
    void SetVisible(bool visible) { m_Flags = visible ? (m_Flags | kLayerVisible) : (m_Flags & ~kLayerVisible); }
    void SetOffset(float x, float y);

    CSequence* m_Sequence;
    CFrame* m_FixedFrame = nullptr;
    int32_t m_FrameIndex = 0;
    // 0..1; -1 after SetFrame.
    float m_Position = 0.0f;
    uint32_t m_Flags = 3;
    CFPoint m_Offset;
    int32_t m_OffsetX = 0;
    int32_t m_OffsetY = 0;
    CLayeredSprite* m_Owner;
    // Radians, added to the sprite's rotation.
    float m_Angle = 0.0f;
};
