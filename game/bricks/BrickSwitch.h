// Two small kinds placed by the level maker: the switch, an indestructible brick whose plug-ins do the scripting
// and that animates when it is triggered, and the trapped ball, a placeholder that on the first frame of play
// becomes a small free-floating ball which a ship's touch turns into a ball of the player. With their style sheets.
#pragma once

#include "game/bricks/BrickBase.h"
#include "game/bricks/BrickStyleSheet.h"

#include <cstdint>

class CBrickSwitch : public CBrickBase {
public:
    CBrickSwitch();
    ~CBrickSwitch() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    void CheckAcidImmunity(CAcidImmunityQuery* query) override;
    // "Triggered" while idle is the switch's own: it switches instead of passing the message on.
    void SendMessageToPlugIns(CMessage* message) override;
    CJString GetKindDisplayName() const override;
    bool IsImmuneTo(CObject*) override { return true; }
    bool IsShownBeforeBrickLayer() override { return true; }
    bool IsRequiredToFinishLevel() override { return false; }
    CClassInfo* GetStyleSheetClassInfo() const override;
    void ApplyStyleImage() override;
    void UpdateStyleAnimation() override;
    // A hit that did not trigger the switch only sounds.
    int32_t TakeHit(CHitterOfBricks* hitter, const CFPoint& contactNormal) override;
    void PushedBy(CBrickBase* pusher, const CFPoint& push, bool propagate) override;
    int32_t OnDestroyed(const CBrickHitterRecord&) override { return kDestroyRefuse; }

    bool IsSwitching() const { return m_Switching; }

private:
    bool m_Switching = false;
    bool m_Triggered = false;
};

class CBrickStyleSheetSwitch : public CBrickStyleSheet {
public:
    CBrickStyleSheetSwitch();
    ~CBrickStyleSheetSwitch() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    CClassInfo* GetBrickClassInfo() const override;
    int32_t GetPrimarySequence() const override { return m_IdleSequence; }

    int32_t m_IdleSequence = 0;
    int32_t m_SwitchingSequence = 0;
    int32_t m_SwitchingSound = 0;
    int32_t m_IndestructibleSound = 0;
};

class CBrickTrappedBall : public CBrickBase {
public:
    CBrickTrappedBall();
    ~CBrickTrappedBall() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    // The brick's update, then the release once play runs.
    void Update(CSprite* sprite, int argument) override;
    CJString GetKindDisplayName() const override;
    bool LetsHitterPass(CHitterOfBricks*) override { return true; }
    bool IsRequiredToFinishLevel() override { return false; }
    CClassInfo* GetStyleSheetClassInfo() const override;
    // The editor's picture.
    void ApplyStyleImage() override;
    bool IsSolid() override { return false; }

    // Degrees, 0 right and 90 down.
    float m_StartingAngle = 45.0f;
    // Pixels per second.
    int32_t m_StartingSpeed = 200;
};

class CBrickStyleSheetTrappedBall : public CBrickStyleSheet {
public:
    CBrickStyleSheetTrappedBall();
    ~CBrickStyleSheetTrappedBall() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    CClassInfo* GetBrickClassInfo() const override;
    int32_t GetPrimarySequence() const override { return m_EditorSequence; }

    int32_t m_EditorSequence = 0;
};
