// CLayeredSprite, the sprite that balls, ships, bricks, power-ups, shots and effects are built from: a stack of
// CSpriteLayer pictures drawn bottom first, a sprite-wide scale and rotation, the cached scaled and rotated
// collision polygon, and the position of the previous step that the swept collision tests start from. Also the
// two helpers that play an audio definition.
#pragma once

#include <climits>
#include <vector>

#include "engine/shapes/Polygon2D.h"
#include "game/play/Sprite.h"
#include "game/play/SpriteLayer.h"

class CLayeredSprite : public CSprite {
public:
    CLayeredSprite();
    ~CLayeredSprite() override;

    void Draw(CFrameInterface* target) override;
    void DrawShadow(CFrameInterface* target) override;
    void Update() override;
    void GetBounds(CIntRect& out) const override;
    CFPoint GetPreviousPosition() const override { return m_PreviousPosition; }
    void SetPreviousPosition(const CFPoint& point) override { m_PreviousPosition = point; }
    const CPolygon2D* GetCollisionPolygon() override;
    CSpriteShapeKey GetCollisionShapeKey() override;
    CFrame* GetLayerFrame(int layer) const override;
    CFrame* GetCurrentFrame() const override;
    int GetLayerCount() const override { return static_cast<int>(m_Layers.size()); }
    CIntPoint GetLayerOffset(int layer) const override;
    bool HasFlags(int layer, uint32_t bits) const override;
    void PrecacheTransformedFrames() override;
    virtual void StorePreviousPosition() { m_PreviousPosition = m_Position; }

    // Appends a layer showing the sequence and answers its index.
    int AddLayer(CSequence* sequence);
    int AddLayerForSequence(CSequence* sequence, int ignored) {
        (void)ignored;
        return AddLayer(sequence);
    }
    CSpriteLayer* GetLayer(int index) const { return m_Layers[static_cast<size_t>(index)]; }
    // Callers that change the scale or rotation of a sprite whose polygon was asked for call this.
    void ClearPolygonCache() {
        m_TransformedPolygon.Clear();
        NoteSpriteStateChange();
    }
    bool IsPlaced() const { return m_X != kNeverPlaced; }

    static constexpr int32_t kNeverPlaced = INT32_MIN;

    std::vector<CSpriteLayer*> m_Layers;
    CSpriteFloat m_ScaleX = 1.0f;
    CSpriteFloat m_ScaleY = 1.0f;
    // Radians.
    CSpriteFloat m_Rotation = 0.0f;
    CPolygon2D m_TransformedPolygon;
    CSpritePoint m_PreviousPosition{-9999.0f, -9999.0f};
};

// Plays the audio definition at the index (none plays nothing) at volume 1 and pitch 1; past the step's
// allowance of sounds nothing more starts.
void PlayGameSound(int index);
void PlayGameSoundByName(const char* name);
// The sounds that bricks, plug-ins and scripts may start in one playfield step: a level that starts thousands
// in a step is heard with these, and the mixer is not asked for the rest.
constexpr int kMaxGameSoundsPerStep = 64;
// Takes one start from the step's allowance; false when it is used up.
bool TakeGameSoundStart();
// A new playfield step gives a new allowance.
void ResetGameSoundStarts();
