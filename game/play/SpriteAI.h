// CSpriteAI, the base of every sprite behaviour (ball, ship, brick, shot, power-up, effect): an object of the
// object model linked into its sprite's chain. The sprite calls the first behaviour; each operation here says
// whether the call travels on along the chain.
#pragma once

#include "engine/object/IntPoint.h"
#include "engine/object/Object.h"

#include <cstdint>

class CFrameInterface;
class CPolygon2D;
class CSprite;
struct CMovementSegment;

// What a behaviour draws with: the sprite, the origin of the sprite's own coordinates (its integer position) on
// the target, and the target.
struct CSpriteDrawContext {
    CSprite* m_Sprite;
    CIntPoint m_Origin;
    CFrameInterface* m_Target;
    // Layered sprites: a proxy of the target in the sprite's own coordinates (origin at its float position,
    // turned and scaled like the sprite); null for plain sprites.
    CFrameInterface* m_Local = nullptr;
};

class CSpriteAI : public CObject {
public:
    CSpriteAI();
    // Deletes the rest of the chain first.
    ~CSpriteAI() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    virtual void OnAttach(CSprite* sprite);
    virtual void DrawOnFrame(CSprite* sprite, CFrameInterface* target);
    // Calls DrawOnFrame; the chain is not followed.
    virtual void Draw(const CSpriteDrawContext& context);
    // Whether Draw would draw anything for the sprite now; a layered sprite does not ask a behaviour that answers
    // false to draw, and saves making its proxies. A kind that overrides Draw or DrawOnFrame answers true.
    virtual bool HasDrawing(CSprite*) { return true; }
    // The next behaviour's answer; false at the end of the chain.
    virtual bool IgnoresContact(CSprite* sprite, CSprite* other, const CMovementSegment& segment);
    virtual bool IsFree() { return true; }
    // Every behaviour passes the update on to its next behaviour itself (UpdateNext).
    virtual void Update(CSprite* sprite, int argument) = 0;
    virtual void DrawShadow(CSprite* sprite, CFrameInterface* target);
    virtual void DrawOverlay(CSprite* sprite, CFrameInterface* target);
    virtual void SyncState() {}
    // The next behaviour's answer; none at the end of the chain.
    virtual const CPolygon2D* GetCollisionPolygon(CSprite* sprite);
    // A number that names the polygon GetCollisionPolygon answers for the sprite, where the behaviour has one: while
    // it stays the same (and the sprite keeps its turn and scale), so does the polygon, and lists that keep the
    // boxes of many obstacles over a pass need not ask for it again. False (the default) when there is none; a kind
    // that answers GetCollisionPolygon otherwise than its base must answer this as well.
    virtual bool GetCollisionPolygonKey(CSprite* sprite, int64_t& key);

    void UpdateNext(CSprite* sprite, int argument) {
        if (m_Next)
            m_Next->Update(sprite, argument);
    }

    CSpriteAI* m_Next = nullptr;
};
