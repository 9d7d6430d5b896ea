// CBrickPlugAcid, the brick's side of the acid ball: added to a brick the acid touched, it takes the brick out of
// the collisions, draws it through an animated dissolve (mask and overlay sequences placed at the touch point) and
// destroys it when the dissolve has played or after three seconds at the latest.
#pragma once

#include "engine/blit/BlitNormalWithOverlayAndAlpha.h"
#include "game/play/Sprite.h"
#include "game/plugins/BrickPlugIn.h"

#include <cstdint>

class CBrickPlugAcid : public CBrickPlugIn {
public:
    // The longest dissolve in seconds.
    static constexpr float kMaximumSeconds = 3.0f;
    // The sprite flag a dissolving brick carries.
    static constexpr uint32_t kDissolvingFlag = 0x10;

    // Sequence indexes of the mask and the overlay, and the touch point relative to the brick sprite.
    CBrickPlugAcid(int32_t maskSequence, int32_t overlaySequence, int32_t xOffset, int32_t yOffset);
    // Only the class record needs it: the plug-in is not created by name.
    CBrickPlugAcid() : CBrickPlugAcid(0, 0, 0, 0) {}
    ~CBrickPlugAcid() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    void AttachToBrick(CBrickBase* brick) override;
    // Advances the dissolve; reports done once the brick is destroyed.
    void Update(CPlugInUpdateInfo* info) override;

    CBlitNormalWithOverlayAndAlpha& GetDissolveBlitType() { return m_Dissolve; }
    float GetElapsedSeconds() const { return m_ElapsedSeconds; }

private:
    CBlitNormalWithOverlayAndAlpha m_Dissolve;
    float m_ElapsedSeconds = 0.0f;
    // The sprite drawn with the dissolve; it gets its former blit type back if it outlives the plug-in.
    CSpritePointer m_Sprite;
    CBlitType* m_FormerBlitType = nullptr;
};
