// The poisonous spaceship: an enemy that no level places. The style sheet named "Poisonous Spaceship" spawns it at
// random times while a round is played; it flies across the playfield as a brick of the brick list, copies its
// poison plug-in into every brick it flies over, and leaves again unless a ball or shot destroys it first, which
// takes back every poison it spread. A bombing flavour (the "Bombing Spaceship" style) drops a power-up now and then.
#pragma once

#include "engine/frames/Color.h"
#include "engine/object/FPoint.h"
#include "engine/object/IntPoint.h"
#include "engine/object/IntRect.h"
#include "engine/object/PointerToBeNulledArray.h"
#include "game/bricks/BrickBasicDestructible.h"

#include <cstdint>
#include <memory>
#include <vector>

class CSound;

class CBrickPoisonousSpaceship : public CBrickBasicDestructible {
public:
    // Where the flight turns and ends, by the edges of the collision polygon's bounds.
    static constexpr int kLeftStartX = 1;
    static constexpr int kRightStartX = 636;
    static constexpr int kTurnRightEdge = 616;
    static constexpr int kTurnLeftEdge = 21;

    CBrickPoisonousSpaceship();
    ~CBrickPoisonousSpaceship() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    CJString GetKindDisplayName() const override;
    CClassInfo* GetStyleSheetClassInfo() const override;
    bool IsRequiredToFinishLevel() override { return false; }
    bool CanBePoisoned() override { return false; }
    bool CanBeChanged() override { return false; }
    // Flying off the play area neither destroys nor stops it, and it never shoves other bricks.
    bool OnPushedOffPlayArea(bool) override { return false; }
    void PushNeighbour(CBrickBase*, const CFPoint&, bool) override {}
    // Its own movement never stops at bricks; balls, shots and ships still meet it.
    bool IgnoresContact(CSprite* sprite, CSprite* other, const CMovementSegment& segment) override;

    // Resets the run state, names the brick, starts the on-screen sound and builds the layers.
    void ApplyStyleImage() override;
    // Drops, flight, bomb layer, poisoning and arm sparks, once per frame.
    void UpdateStyleAnimation() override;
    void Draw(const CSpriteDrawContext& context) override;
    bool HasDrawing(CSprite*) override { return true; }
    int32_t TakeHit(CHitterOfBricks* hitter, const CFPoint& contactNormal) override;
    // Takes back this ship's poisons, then the destruction effects of a destructible brick.
    int32_t OnDestroyed(const CBrickHitterRecord& record) override;

    // Copies the poison into the brick unless the brick refuses it, is of a kind that is never poisoned, or
    // already carries a plug-in of the poison's class.
    void PoisonBrick(CBrickBase* brick);
    // Bolts from both arms to the brick while it lies nearer than "Effects/Max Distance For Lines".
    void DrawArmBoltsTo(CFrameInterface* target, CBrickBase* brick);
    // The poison rectangle about the sprite position (empty without a style sheet).
    CIntRect GetPoisonRect() const;

    bool IsFlyingBack() const { return m_ReachedFarWall; }
    bool EnteredFromRight() const { return m_EnteredFromRight; }
    bool IsDying() const { return m_Dying; }
    // The poisons this ship put into bricks that still exist.
    size_t CountLivePoisons() const;

    CBrickPlugIn* m_pPlugInToClone = nullptr;
    int32_t m_PowerUpToDrop = 0;
    float m_SecondsToDropPowerUp = 2.0f;
    int32_t m_BombSequence = 0;
    CIntPoint m_BombPosition;
    int32_t m_BombReloadYOffset = 0;
    float m_SecondsToReload = 0.0f;

private:
    friend class CBrickStyleSheetPoisonousSpaceship;

    void StopOnScreenSound();
    void ReleaseOnScreenSound();
    void Leave();
    bool OwnsPoison(const CBrickPlugIn* plugIn) const;
    bool IsBombing() const;

    // The plug-ins this ship put into bricks (owned by the bricks); they forget those that are deleted.
    std::vector<std::unique_ptr<CSmartPointerToBeNulledTemplate<CBrickPlugIn>>> m_Poisons;
    bool m_EnteredFromRight = false;
    bool m_ReachedFarWall = false;
    bool m_Dying = false;
    float m_DropTimer = 0.0f;
    CSound* m_pOnScreenSound = nullptr;
    int32_t m_OnScreenSoundIndex = 0;
};

class CBrickStyleSheetPoisonousSpaceship : public CBrickStyleSheetBasicDestructible {
public:
    CBrickStyleSheetPoisonousSpaceship();
    ~CBrickStyleSheetPoisonousSpaceship() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    CClassInfo* GetBrickClassInfo() const override;

    // The next spawn attempt after a random time between the minimum and the maximum.
    void ResetSpawnTimer();
    // One 1/60 s tick of the spawn clock, while a round is played.
    void UpdateSpawnTimer();
    // Spawns one spaceship at once (a bombing one by chance); the new brick, or null when none could be made.
    CBrickPoisonousSpaceship* SpawnSpaceship();
    float GetSecondsUntilSpawn() const { return m_SecondsUntilSpawn; }

    float m_HorizontalSpeed = 1.0f;
    bool m_ShowPoisonRect = false;
    CFPoint m_PoisonOffset;
    uint32_t m_PoisonRectWidth = 20;
    uint32_t m_PoisonRectHeight = 20;
    int32_t m_RemovePoisonsSound = 0;
    int32_t m_RemovePoisonParticleGen = 0;
    int32_t m_EnterSound = 0;
    int32_t m_ExitSound = 0;
    int32_t m_OnScreenSound = 0;
    CColor m_TouchBrickLineColor;
    uint32_t m_LinesPerArm = 1;
    int32_t m_ParticleGenerator = 0;
    float m_ParticleGeneratorRadius = 20.0f;
    CFPoint m_LeftArmOffset{-23.0f, 20.0f};
    CFPoint m_RightArmOffset{23.0f, 20.0f};
    uint32_t m_MaxDistanceForLines = 50;
    uint32_t m_MaxSpaceshipsPerLevel = 3;
    float m_MinSecondsToSpawn = 30.0f;
    float m_MaxSecondsToSpawn = 90.0f;
    float m_MinYSpawn = 10.0f;
    float m_MaxYSpawn = 450.0f;
    CBrickPoisonousSpaceship* m_pPoisonousTemplate = nullptr;
    float m_PercentBombing = 10.0f;
    CBrickPoisonousSpaceship* m_pBombingTemplate = nullptr;

private:
    float m_SecondsUntilSpawn = 0.0f;
};

// The style sheet named "Poisonous Spaceship", the spawner of the whole game; null when the data has none.
CBrickStyleSheetPoisonousSpaceship* GetPoisonousSpaceshipStyleSheet();
