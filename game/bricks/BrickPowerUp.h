// The brick that drops a falling power-up when it is destroyed (CBrickPowerup, shown as "Power-Up") and its
// style sheet. The drop is one of the brick's forced power-ups, or a weighted pick of the playfield that may
// leave out level breakers and a black list.
#pragma once

#include "engine/object/ArrayProperties.h"
#include "game/bricks/BrickBasicDestructible.h"

#include <cstdint>

class CBrickPowerup : public CBrickBasicDestructible {
public:
    // Frames between the acid's touch and the drop of a dissolving brick.
    static constexpr int32_t kAcidDropFrames = 20;

    CBrickPowerup();
    ~CBrickPowerup() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    CJString GetKindDisplayName() const override;
    bool IsRequiredToFinishLevel() override { return true; }
    CClassInfo* GetStyleSheetClassInfo() const override;
    // The destruction effects, then the drop.
    int32_t OnDestroyed(const CBrickHitterRecord& record) override;
    // Acid does not stop the drop: it starts a countdown at whose end the power-up falls.
    void CheckAcidImmunity(CAcidImmunityQuery* query) override;
    void UpdateStyleAnimation() override;
    // The base overlay; the icon of a forced power-up (a different one every 500 ms) and a cross when the random
    // pick is narrowed.
    void DrawEditorOverlay(CBrickEditorDrawInfo* info) override;
    // Older files name their one power-up in "Which Power-up".
    bool ReadProperty(const CJString& name, const CJString& value, CObjectStream& stream) override;

    // Appends a power-up definition index to "Forced Power-Ups".
    void AddForcedPowerUp(int32_t index);
    // Drops at most once per brick.
    void DropPowerUp();
    bool HasDropped() const { return m_Dropped; }
    int32_t GetAcidCountdown() const { return m_AcidCountdown; }

    CPropertyArray<int32_t> m_PowerUpWhiteList;
    bool m_DisallowedLevelBreakers = false;
    CPropertyArray<int32_t> m_PowerUpBlackList;

private:
    bool m_Dropped = false;
    int32_t m_AcidCountdown = 0;
};

class CBrickStyleSheetPowerup : public CBrickStyleSheetBasicDestructible {
public:
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    CClassInfo* GetBrickClassInfo() const override;
};
