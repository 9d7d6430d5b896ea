// CSprite, the playfield object that every ball, ship, brick, shot, power-up and effect is: a position that its
// update integrates once per fixed step, an animated picture, flags, an optional lifetime and a chain of
// behaviours (CSpriteAI) that give it meaning. Sprites live in sprite lists, which update, draw, collide and
// delete them. A sprite is an object of the object model only so that self-nulling pointers can point at it.
#pragma once

#include "engine/frames/Color.h"
#include "engine/object/FPoint.h"
#include "engine/object/IntPoint.h"
#include "engine/object/IntRect.h"
#include "engine/object/MemoryPool.h"
#include "engine/object/Object.h"
#include "engine/object/PointerToBeNulledArray.h"

#include <cstdint>

class CBlitType;
class CClassInfo;
class CFrame;
class CFrameInterface;
class CPolygon2D;
class CSequence;
class CSpriteAI;
class CSpriteList;
struct CMovementSegment;
struct CSpriteContact;

enum : uint32_t {
    kSpriteVisible = 0x1,
    kSpriteCollidable = 0x2,
    kSpriteDead = 0x4,
    kSpriteFrozen = 0x8,
    kSpriteNoShadow = 0x20,
};

// Draws a frame with a tint that is not opaque white. The sprite's own is a transformed blit with rotation 0 and
// scale 1; tests put another in its place, and null restores it.
using SpriteTintedBlitFunction = void (*)(CFrameInterface* target, CFrame* frame, int x, int y, const CColor& tint,
                                          CBlitType* blitType);
void SetSpriteTintedBlitFunction(SpriteTintedBlitFunction function);

// What a sprite's collision polygon is made from, as far as the sprite can name it: two equal keys with m_Known
// stand for the same polygon. Without m_Known the polygon has to be asked for.
struct CSpriteShapeKey {
    const CSpriteAI* m_AI = nullptr;
    int64_t m_Polygon = 0;
    float m_Rotation = 0.0f;
    float m_ScaleX = 1.0f;
    float m_ScaleY = 1.0f;
    size_t m_TransformedPoints = 0;
    bool m_Known = false;

    bool operator==(const CSpriteShapeKey& other) const {
        return m_Known && other.m_Known && m_AI == other.m_AI && m_Polygon == other.m_Polygon &&
               m_Rotation == other.m_Rotation && m_ScaleX == other.m_ScaleX && m_ScaleY == other.m_ScaleY &&
               m_TransformedPoints == other.m_TransformedPoints;
    }
};

// How many times any sprite's whole-pixel place changed, since the program started.
inline uint64_t g_SpritePlaceChanges = 0;
// How many times anything an obstacle's box in a sweep is measured from changed, since the program started: any
// sprite's float place, previous place, flags (but for a kill: see Kill), turn or scale, behaviours or what its
// behaviour names its polygon by (counted by NoteSpriteStateChange where it is not counted by the types below), and
// sprites deleted.
inline uint64_t g_SpriteStateChanges = 0;
inline void NoteSpriteStateChange() {
    ++g_SpriteStateChanges;
}

// While a sprite that no list holds yet is set up, none of its changes is counted: no pass over a list can have
// looked at it, and a list that takes it in sees its count change. The scope must touch no other sprite.
class CUnlistedSpriteSetup {
public:
    CUnlistedSpriteSetup() = default;
    ~CUnlistedSpriteSetup() {
        g_SpriteStateChanges = m_StateChanges;
        g_SpritePlaceChanges = m_PlaceChanges;
    }
    CUnlistedSpriteSetup(const CUnlistedSpriteSetup&) = delete;
    CUnlistedSpriteSetup& operator=(const CUnlistedSpriteSetup&) = delete;

private:
    uint64_t m_StateChanges = g_SpriteStateChanges;
    uint64_t m_PlaceChanges = g_SpritePlaceChanges;
};

// A value of a sprite that reads as the plain value and counts every change of it in *Counter, so that a pass over
// a list can tell at one look that no sprite changed while a handler ran.
template <class T, uint64_t* Counter> class CSpriteCounted {
public:
    constexpr CSpriteCounted(T value = T()) : m_Value(value) {}
    CSpriteCounted(const CSpriteCounted&) = default;
    CSpriteCounted& operator=(const CSpriteCounted& other) { return *this = other.m_Value; }
    CSpriteCounted& operator=(T value) {
        if (!(value == m_Value)) {
            m_Value = value;
            ++*Counter;
        }
        return *this;
    }
    CSpriteCounted& operator+=(T delta) { return *this = static_cast<T>(m_Value + delta); }
    CSpriteCounted& operator-=(T delta) { return *this = static_cast<T>(m_Value - delta); }
    CSpriteCounted& operator*=(T factor) { return *this = static_cast<T>(m_Value * factor); }
    CSpriteCounted& operator/=(T divisor) { return *this = static_cast<T>(m_Value / divisor); }
    CSpriteCounted& operator|=(T bits) { return *this = static_cast<T>(m_Value | bits); }
    CSpriteCounted& operator&=(T bits) { return *this = static_cast<T>(m_Value & bits); }
    CSpriteCounted& operator^=(T bits) { return *this = static_cast<T>(m_Value ^ bits); }
    constexpr operator T() const { return m_Value; }
    // For a change that nothing counting changes needs to see.
    void SetUncounted(T value) { m_Value = value; }

private:
    T m_Value;
};

// A float coordinate of a sprite's place, its turn or its scale.
using CSpriteFloat = CSpriteCounted<float, &g_SpriteStateChanges>;
// A sprite's flags.
using CSpriteFlags = CSpriteCounted<uint32_t, &g_SpriteStateChanges>;
// A sprite's whole-pixel coordinate.
using CSpriteCoordinate = CSpriteCounted<int32_t, &g_SpritePlaceChanges>;

// A sprite's float place (or previous place): reads as a point, and every change of a coordinate is counted.
struct CSpritePoint {
    CSpriteFloat x;
    CSpriteFloat y;

    CSpritePoint() = default;
    CSpritePoint(float px, float py) : x(px), y(py) {}
    CSpritePoint(const CFPoint& point) : x(point.x), y(point.y) {}
    CSpritePoint& operator=(const CFPoint& point) {
        x = point.x;
        y = point.y;
        return *this;
    }
    operator CFPoint() const { return CFPoint(x, y); }
};

class CSprite : public CObject {
public:
    CSprite();
    ~CSprite() override;
    static void* operator new(size_t size) { return PoolAlloc(size); }
    static void operator delete(void* pointer, size_t size) { PoolFree(pointer, size); }

    virtual void Draw(CFrameInterface* target);
    virtual void DrawShadow(CFrameInterface* target);
    virtual void DrawOverlay(CFrameInterface* target);
    virtual CFrame* GetVisibleFrame() const;
    virtual void Update();
    virtual void GetMovementSegment(CMovementSegment& segment) const;
    virtual void SetVelocityFromContact(const CSpriteContact& contact);
    virtual bool IgnoresContactWith(CSprite* other, const CMovementSegment& segment);
    virtual void GetBounds(CIntRect& out) const;
    // A sprite that keeps a previous place of its own keeps it in a CSpritePoint, so that its changes are counted.
    virtual CFPoint GetPreviousPosition() const { return m_Position; }
    virtual void SetPreviousPosition(const CFPoint&) {}
    virtual void SyncState() {}
    virtual bool CircleOverlapsBox(const CSprite* other) const;
    virtual bool Overlaps(const CSprite* other) const;
    virtual const CPolygon2D* GetCollisionPolygon();
    // Names what GetCollisionPolygon would answer now, without asking for it (which may look the polygon up).
    virtual CSpriteShapeKey GetCollisionShapeKey();
    virtual CFrame* GetLayerFrame(int layer) const;
    virtual CFrame* GetCurrentFrame() const;
    virtual int GetLayerCount() const { return 1; }
    virtual CIntPoint GetLayerOffset(int) const { return CIntPoint(); }
    virtual bool HasFlags(int layer, uint32_t bits) const;
    virtual void PrecacheTransformedFrames() {}
    virtual void SetVisible(bool visible);
    virtual void SetNoShadow(bool noShadow);

    // A kill is not counted as a change: a dead sprite is no obstacle to any sweep, whatever its kept box says,
    // and the many kills of a crowded step would each make the sweeps look at every obstacle again.
    void Kill() { m_Flags.SetUncounted(m_Flags | kSpriteDead); }
    bool IsDead() const { return (m_Flags & kSpriteDead) != 0; }
    bool IsVisible() const { return (m_Flags & kSpriteVisible) != 0; }
    // Visible, collidable and not dead.
    bool IsSolid() const { return (m_Flags & (kSpriteVisible | kSpriteCollidable | kSpriteDead)) == 3; }
    void SetPosition(float x, float y);
    void AddAI(CSpriteAI* ai);
    CSpriteAI* FindAI(const CClassInfo* classInfo) const;
    // Unlinks the first behaviour of the class without deleting it; the caller owns it then.
    CSpriteAI* RemoveAI(const CClassInfo* classInfo);
    void SetSequence(CSequence* sequence) { m_Sequence = sequence; }
    void SetAlpha(float alpha);
    float GetAlpha() const { return static_cast<float>(m_Tint.m_Alpha) / 255.0f; }
    void SetAccelerationFromAngle(float angle, float amount);
    void SetDirection(float angle);
    void AddToList(CSpriteList* list, int lifetime);
    bool ContainsPoint(int x, int y) const;
    bool LayerRectsIntersect(const CIntRect& rect) const;
    bool OverlapsFrameAt(CFrame* frame, int x, int y) const;
    float GetDistanceSquared(const CSprite& other) const;

    static void SetShadowOffset(const int offset[2]);
    static CIntPoint GetShadowOffset();
    static CSprite* GetCurrentSprite();
    static void SetCircleRadius(float radius);
    static float GetCircleRadius();

    CSpriteAI* m_AI = nullptr;
    CBlitType* m_BlitType;
    CFPoint m_Velocity;
    CFPoint m_Acceleration;
    float m_FramePosition = 0.0f;
    int32_t m_FrameIndex = 0;
    CSpritePoint m_Position;
    CColor m_Tint;
    CSpriteCoordinate m_X = 0;
    CSpriteCoordinate m_Y = 0;
    CSequence* m_Sequence = nullptr;
    float m_Friction = 0.95f;
    CSpriteFlags m_Flags = kSpriteVisible | kSpriteCollidable;
    int32_t m_Lifetime = 0;
    int32_t m_Age = 0;

private:
    friend class CSpriteList;
    // The list that owns the sprite; it forgets the sprite when the sprite is deleted by anyone else.
    CSpriteList* m_OwnerList = nullptr;
};

// A sprite pointer that becomes null when the sprite is deleted: hold sprites across steps or handlers with it.
using CSpritePointer = CSmartPointerToBeNulledTemplate<CSprite>;

// Pixel test of two regions of equal size; compressed frames are drawn into scratch frames first.
bool FramesOverlap(CFrame* frameA, const CIntRect& regionA, CFrame* frameB, const CIntRect& regionB);
