// CBrickPlugInPoisoned, the mark a poisonous spaceship leaves on a brick it flies over: the brick is drawn with an
// animated overlay cut by an animated mask, and balls that hit it are sped up as by CBrickPlugInSpeedUp. The ship
// that spread it takes it back ("RemovingPluIn") when it is destroyed, which gives the brick its normal drawing.
#pragma once

#include "engine/blit/BlitNormalWithOverlayAndAlpha.h"
#include "engine/object/PointerToBeNulledArray.h"
#include "game/play/Sprite.h"
#include "game/plugins/BrickPlugInMoveAlongPath.h"

#include <cstdint>

class CBrickPoisonousSpaceship;

class CBrickPlugInPoisoned : public CBrickPlugInSpeedUp {
public:
    CBrickPlugInPoisoned();
    // A sprite that still draws through the poison gets its normal drawing back.
    ~CBrickPlugInPoisoned() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    // With both a mask and an overlay the brick's sprite draws through the poison.
    void AttachToBrick(CBrickBase* brick) override;
    // Advances the poison's animation; never done.
    void Update(CPlugInUpdateInfo* info) override;
    // The speed-up overlay, then the ship's bolts while the ship is known.
    void Draw(CPlugInDrawContext* context) override;
    // "RemovingPluIn" gives the brick its normal drawing back; then the speed-up's handling.
    void ReceiveMessage(CMessage* message) override;

    void SetSpaceship(CBrickPoisonousSpaceship* spaceship) { m_Spaceship = spaceship; }
    CBrickPoisonousSpaceship* GetSpaceship() const { return m_Spaceship.Get(); }
    CBlitNormalWithOverlayAndAlpha& GetPoisonBlit() { return m_PoisonBlit; }

    int32_t m_MaskSequence = 0;
    int32_t m_OverlaySequence = 0;

private:
    void RestoreNormalDrawing();

    CBlitNormalWithOverlayAndAlpha m_PoisonBlit;
    // The sprite pointed at the poison blit, and the ship that spread the poison; both forget what is deleted.
    CSpritePointer m_PoisonedSprite;
    CSmartPointerToBeNulledTemplate<CBrickPoisonousSpaceship> m_Spaceship;
};
