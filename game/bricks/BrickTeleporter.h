// The teleporter brick: teleporters come in groups, and a ball that flies into an entrance is moved to an exit of
// the same group chosen at random, optionally leaving in a set direction, while the exit plays its activation
// animation. Nothing destroys a teleporter and shots fly through it. With its style sheet.
#pragma once

#include "engine/object/JString.h"
#include "game/bricks/BrickBase.h"
#include "game/bricks/BrickStyleSheet.h"

#include <cstdint>

class CBrickTeleporter : public CBrickBase {
public:
    // "Force Launch Angle" of a teleporter that keeps the direction of what leaves it.
    static constexpr float kNoForcedAngle = -1.0f;

    CBrickTeleporter();
    ~CBrickTeleporter() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    void CheckAcidImmunity(CAcidImmunityQuery* query) override;
    // The forced launch direction, then the base overlay.
    void DrawEditorOverlay(CBrickEditorDrawInfo* info) override;
    CJString GetKindDisplayName() const override;
    bool LetsHitterPass(CHitterOfBricks*) override { return true; }
    bool IsRequiredToFinishLevel() override { return false; }
    bool CanBeDamagedFrom(const CFPoint&) override { return false; }
    CClassInfo* GetStyleSheetClassInfo() const override;
    bool CanBePoisoned() override { return false; }
    void ApplyStyleImage() override;
    void UpdateStyleAnimation() override;
    // An entrance teleports the hitter; an exit ignores hits.
    int32_t TakeHit(CHitterOfBricks* hitter, const CFPoint& contactNormal) override;
    bool IsSolid() override { return false; }
    int32_t OnDestroyed(const CBrickHitterRecord&) override { return kDestroyRefuse; }

    bool IsExit() const;
    // The group name of the style, empty without one.
    CJString GetGroupName() const;
    // A sprite of an exit of this teleporter's group, chosen at random; null when the group has none.
    CSprite* FindExit() const;
    // An exit of any group, chosen at random; null when the playfield has none.
    static CBrickTeleporter* FindAnyExit();
    // Plays the activation animation once.
    void Activate();
    bool IsActivated() const { return m_Activated; }

    // Degrees; kNoForcedAngle keeps the direction.
    float m_ForceLaunchAngle = kNoForcedAngle;

private:
    bool m_Activated = false;
};

class CBrickStyleSheetTeleporter : public CBrickStyleSheet {
public:
    enum EType : int32_t { kEntrance = 0, kExit = 1 };

    CBrickStyleSheetTeleporter();
    ~CBrickStyleSheetTeleporter() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    CClassInfo* GetBrickClassInfo() const override;
    int32_t GetPrimarySequence() const override { return m_PrimarySequence; }

    int32_t m_Type = kEntrance;
    CJString m_TeleporterGroupName;
    int32_t m_PrimarySequence = 0;
    int32_t m_ActivatedSequence = 0;
    int32_t m_TeleportSound = 0;
    int32_t m_TeleportParticleGen = 0;
};
