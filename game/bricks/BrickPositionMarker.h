// Two kinds that change only a few answers of the brick contract: the position marker, a named point placed like
// a brick that takes no part in play and shows itself only to the level maker, and the optional brick, a
// destructible brick that the round does not wait for. With their style sheets.
#pragma once

#include "game/bricks/BrickBasicDestructible.h"

#include <cstdint>

class CBrickPositionMarker : public CBrickBase {
public:
    CBrickPositionMarker();
    ~CBrickPositionMarker() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    void CheckAcidImmunity(CAcidImmunityQuery* query) override;
    CJString GetKindDisplayName() const override;
    CJString GetObjectNoun() const override;
    bool IsShownBeforeBrickLayer() override { return true; }
    bool LetsHitterPass(CHitterOfBricks*) override { return true; }
    bool IsRequiredToFinishLevel() override { return false; }
    bool IsRealBrick() override { return false; }
    bool CanBeDamagedFrom(const CFPoint&) override { return false; }
    CClassInfo* GetStyleSheetClassInfo() const override;
    // A picture only for the level maker: in the editor and in test games that show editor objects.
    void ApplyStyleImage() override;
    bool IsSolid() override { return false; }
    // Nothing destroys a marker.
    int32_t OnDestroyed(const CBrickHitterRecord&) override { return kDestroyRefuse; }
};

class CBrickStyleSheetPositionMarker : public CBrickStyleSheet {
public:
    CBrickStyleSheetPositionMarker();
    ~CBrickStyleSheetPositionMarker() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    CClassInfo* GetBrickClassInfo() const override;
    int32_t GetPrimarySequence() const override { return m_PrimarySequence; }

    int32_t m_PrimarySequence = 0;
};

// Breaks with one hit like a normal brick, but the round can end while it stands, acid leaves it alone and the
// ship does not break it by touch.
class CBrickOptional : public CBrickBasicDestructible {
public:
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    void CheckAcidImmunity(CAcidImmunityQuery* query) override;
    CJString GetKindDisplayName() const override;
    bool IsRequiredToFinishLevel() override { return false; }
    bool IsDestructible() override { return false; }
    CClassInfo* GetStyleSheetClassInfo() const override;
};

class CBrickStyleSheetOptional : public CBrickStyleSheetBasicDestructible {
public:
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    CClassInfo* GetBrickClassInfo() const override;
};
