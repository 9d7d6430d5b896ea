// The starfish fetch task: bricks that carry a starfish (drawn on them by CBrickPlugInStarFish) hand it to the
// nearest ball when they break; the ball shows it (CBallPlugInStarFish) until it meets a starfish goal of the same
// kind, which then opens, at once or after its unlock animation, and breaks. A ball that falls out of play passes
// its starfish on to another ball, or to the first ship, which hands it to a ball as soon as one can take it.
// Starfish come in two kinds, normal (false) and space (true); each goal takes one kind.
#pragma once

#include "engine/object/FPoint.h"
#include "engine/object/IntPoint.h"
#include "game/bricks/BrickBasicDestructible.h"
#include "game/play/BallPlugIn.h"
#include "game/plugins/BrickPlugIn.h"

#include <cstdint>

class CCodeTableList;
class CFrameSelector;
class CListPropertyABC;

// A new starfish of the kind for a ball (AttachStarfishToBall), else one held by the first ship.
void AwardStarfish(const CFPoint& point, bool space);

class CBrickStarfishGoal : public CBrickBasicDestructible {
public:
    // Ordinary hits after which the goal asks to be destroyed (and refuses unless it was opened).
    static constexpr int32_t kHitsBeforeDestroy = 25;

    CBrickStarfishGoal();
    ~CBrickStarfishGoal() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    CClassInfo* GetStyleSheetClassInfo() const override;
    void ApplyStyleImage() override;
    // Takes a starfish of the goal's kind from a ball; every other hit only sounds.
    int32_t TakeHit(CHitterOfBricks* hitter, const CFPoint& contactNormal) override;
    void UpdateStyleAnimation() override;
    // Goes on only once the goal has been opened.
    int32_t OnDestroyed(const CBrickHitterRecord& record) override;
    // False only for a ball carrying a starfish of the goal's kind while the goal is not unlocking.
    bool IsImmuneTo(CObject* object) override;
    void CheckAcidImmunity(CAcidImmunityQuery* query) override;
    CJString GetKindDisplayName() const override;
    bool IsRequiredToFinishLevel() override { return true; }
    bool IsShownBeforeBrickLayer() override { return true; }
    bool CanBeDamagedFrom(const CFPoint&) override { return false; }

    bool IsUnlocked() const { return m_Unlocked; }
    bool MayBeDestroyed() const { return m_MayBeDestroyed; }
    int32_t GetHitCount() const { return m_HitCount; }

private:
    bool IsSpaceGoal() const;

    int32_t m_HitCount = 0;
    bool m_Unlocked = false;
    bool m_MayBeDestroyed = false;
};

class CBrickStyleSheetStarfishGoal : public CBrickStyleSheetBasicDestructible {
public:
    CBrickStyleSheetStarfishGoal();
    ~CBrickStyleSheetStarfishGoal() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    CClassInfo* GetBrickClassInfo() const override;

    int32_t m_IndestructibleSound = 0;
    int32_t m_CompletedSound = 0;
    int32_t m_UnlockOverlaySequence = 0;
    int32_t m_AdditionalUnlockOverlaySequence = 0;
    int32_t m_UnlockSound = 0;
    bool m_IsSpaceGoal = false;
};

// The starfish a brick carries, drawn on it; given away when the brick breaks.
class CBrickPlugInStarFish : public CBrickPlugIn {
public:
    enum EType : int32_t { kActualStarfish = 0, kJustAnEffect = 1, kAutomatic = 2 };

    CBrickPlugInStarFish();
    ~CBrickPlugInStarFish() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    // The animation defaults to the sequence "Starfish1", synchronised with the brick.
    void SetDefaults() override;
    // Older files name the picture in "Image": it becomes the animation's sequence.
    void AfterLoad(CUntypedCObjectPointer* owner) override;
    void Update(CPlugInUpdateInfo* info) override;
    void Draw(CPlugInDrawContext* context) override;
    // Its animation, and the starfish it gives a ball.
    void CollectArt(CPlugInArt* art) override;
    void ReceiveMessage(CMessage* message) override;

    // Whether the brick's destruction gives a starfish: always for "Actual Starfish", for "Automatic" when the
    // animation's sequence is a starfish.
    bool GivesStarfish() const;
    // A space starfish: the file-name part of the sequence name says "Space".
    bool IsSpaceStarfish() const;
    bool IsReleased() const { return m_Released; }

    int32_t m_Type = kAutomatic;
    CIntPoint m_PositionOffset;
    CFrameSelector* m_pAnimation = nullptr;
    bool m_MatchBricksSizeAndRotation = true;

private:
    bool m_Released = false;
};

// "Actual Starfish", "No Starfish - Just Play An Effect" and "Automatic".
CCodeTableList* GetStarfishTypeCodeTable();
// The former "Image" of the starfish plug-in, kept as a dynamic property for reading older files.
CListPropertyABC* GetStarfishOldImageProperty();

// The starfish a ball carries, drawn over it.
class CBallPlugInStarFish : public CBallPlugIn {
public:
    CBallPlugInStarFish();
    ~CBallPlugInStarFish() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    // A ball that falls out of play passes its starfish on.
    void OnMessage(CMessage& message) override;
    void Draw(CFrameInterface* target) override;
    void CollectArt(CPlugInArt* art) override;
    void Start(int) override {}

    bool IsSpace() const { return m_ShouldUseSpaceImage; }

    int32_t m_Image = 0;
    int32_t m_SmallImage = 0;
    int32_t m_NormalSpaceImage = 0;
    int32_t m_SmallSpaceImage = 0;
    bool m_ShouldUseSpaceImage = false;
};
