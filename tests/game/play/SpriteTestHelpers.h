// Small sprites and behaviours for the sprite tests: a behaviour that counts its calls and may carry an outline,
// a sprite that keeps a previous position the way layered sprites do, so that it sweeps through a step, and a small
// seeded generator for scattering them.
#pragma once

#include "engine/object/ClassInfo.h"
#include "engine/shapes/Polygon2D.h"
#include "game/play/Sprite.h"
#include "game/play/SpriteAI.h"
#include "game/play/SpriteList.h"

#include <cstdint>
#include <functional>
#include <vector>

class CTestAI : public CSpriteAI {
public:
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    void Update(CSprite* sprite, int argument) override {
        ++m_Updates;
        if (m_OnUpdate) {
            m_OnUpdate(sprite);
            if (CSprite::GetCurrentSprite() != sprite)
                return; // this behaviour went with its sprite
        }
        UpdateNext(sprite, argument);
    }
    void DrawOnFrame(CSprite*, CFrameInterface*) override { ++m_Draws; }
    const CPolygon2D* GetCollisionPolygon(CSprite* sprite) override {
        return m_Outline.GetPointCount() > 0 ? &m_Outline : CSpriteAI::GetCollisionPolygon(sprite);
    }
    bool IgnoresContact(CSprite* sprite, CSprite* other, const CMovementSegment& segment) override {
        return m_PassThrough || CSpriteAI::IgnoresContact(sprite, other, segment);
    }
    // A keyed outline is named by a key, as a brick's style names its polygon; without one it is asked for.
    bool GetCollisionPolygonKey(CSprite*, int64_t& key) override {
        key = 1;
        return m_Keyed;
    }

    int m_Updates = 0;
    int m_Draws = 0;
    bool m_PassThrough = false;
    bool m_Keyed = false;
    CPolygon2D m_Outline;
    std::function<void(CSprite*)> m_OnUpdate;
};

class CTestOtherAI : public CTestAI {
public:
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
};

// Keeps the position before the last move, as a layered sprite does.
class CTestMovingSprite : public CSprite {
public:
    CFPoint GetPreviousPosition() const override { return m_Previous; }
    void SetPreviousPosition(const CFPoint& p) override { m_Previous = p; }
    // Places the sprite at from, about to arrive at to this step.
    void MoveFromTo(CFPoint from, CFPoint to) {
        m_Previous = from;
        SetPosition(to.x, to.y);
    }
    CSpritePoint m_Previous;
};

inline CPolygon2D MakeTestBox(float left, float top, float right, float bottom) {
    const CFPoint points[] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}, {left, top}};
    CPolygon2D polygon;
    polygon.SetPoints(points, 5);
    return polygon;
}

// A sprite at (x, y) with a box outline of the given half sizes.
template <class TSprite = CSprite> TSprite* MakeBoxSprite(float x, float y, float halfWidth, float halfHeight) {
    auto* sprite = new TSprite;
    sprite->SetPosition(x, y);
    auto* ai = new CTestAI;
    ai->m_Outline = MakeTestBox(-halfWidth, -halfHeight, halfWidth, halfHeight);
    sprite->AddAI(ai);
    return sprite;
}

inline CTestAI* TestAIOf(CSprite* sprite) {
    return static_cast<CTestAI*>(sprite->FindAI(CTestAI::SGetClassInfo()));
}

// A small seeded generator, the same on every machine.
class CTestRandom {
public:
    explicit CTestRandom(uint32_t seed) : m_State(seed * 2654435761u + 12345u) {}
    uint32_t Next() {
        m_State ^= m_State << 13;
        m_State ^= m_State >> 17;
        m_State ^= m_State << 5;
        return m_State;
    }
    int Int(int low, int high) {
        const int64_t span = static_cast<int64_t>(high) - low + 1;
        return static_cast<int>(low + static_cast<int64_t>(Next() % static_cast<uint64_t>(span)));
    }
    bool Chance(int percent) { return Int(0, 99) < percent; }
    float Float(float low, float high) {
        return low + (high - low) * static_cast<float>(Next() % 1000001u) / 1000000.0f;
    }

private:
    uint32_t m_State;
};
