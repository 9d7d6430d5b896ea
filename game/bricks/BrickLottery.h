// The slot machine: a brick that shows one power-up on a reel and spins to the next on each counted hit. Slot
// machines whose style sheets share a group name play together: once every live one of the group shows the same
// power-up they light up, the one that completed the match drops that power-up, and the whole group breaks.
// Each group's power-up list is kept in the level ("Lottery Lists"), made from the style sheet's default list.
#pragma once

#include "engine/object/ArrayProperties.h"
#include "engine/object/JString.h"
#include "game/bricks/BrickBasicDestructible.h"

#include <cstdint>
#include <memory>

class CBrickLayout;
class CBrickStyleSheetLottery;
class CFrame;

// One group's power-ups (indexes into the power-up list; 0 is an empty entry).
class CLotteryList : public CObject {
public:
    CLotteryList();
    ~CLotteryList() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    int32_t GetCount() const { return m_PowerupIndexes.GetCount(); }
    // The entry at the index; 0 (empty) outside the list.
    int32_t GetEntry(int32_t index) const;
    void Append(int32_t powerUp);

    CJString m_GroupName;
    CPropertyArray<int32_t> m_PowerupIndexes;
};

// Every group's list of one level.
class CLotteryLists : public CObject {
public:
    CLotteryLists();
    ~CLotteryLists() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    // The list of the style sheet's group (names compared without regard to case); a new one copied from the
    // style sheet's default list is appended when the level has none.
    CLotteryList* FindOrAddList(const CBrickStyleSheetLottery* style);

    CPropertyArray<CLotteryList*> m_LotteryLists;
};

// The level's dynamic property "Lottery Lists".
CProperty* GetLotteryListsProperty();

class CBrickLottery : public CBrickBasicDestructible {
public:
    static constexpr int32_t kRandom = -1;
    static constexpr int32_t kStartOff = -2;
    // Tries of the random start before one more draw is taken as it comes.
    static constexpr int kRandomTries = 200;

    CBrickLottery();
    ~CBrickLottery() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    // The "Edit List" button of the object editor.
    void AddCustomEditors(CObjectEditor* editor) override;
    void Draw(const CSpriteDrawContext& context) override;
    bool HasDrawing(CSprite*) override { return true; }
    void CheckAcidImmunity(CAcidImmunityQuery* query) override;
    void DrawEditorOverlay(CBrickEditorDrawInfo* info) override;
    CJString GetKindDisplayName() const override;
    bool IsRequiredToFinishLevel() override { return true; }
    CClassInfo* GetStyleSheetClassInfo() const override;
    void ApplyStyleImage() override;
    void UpdateStyleAnimation() override;
    // 1 when a spin starts, else 0: hits never break a slot machine.
    int32_t TakeHit(CHitterOfBricks* hitter, const CFPoint& contactNormal) override;
    // Refused while a match shows; a slot machine lost otherwise may complete its group's match.
    int32_t OnDestroyed(const CBrickHitterRecord& record) override;

    // The current round's lists, made and stored in the round when it has none; null without a round.
    static CLotteryLists* GetLevelLotteryLists();
    // The list of this brick's group; null without a style sheet or a round.
    CLotteryList* GetList() const;
    int32_t GetListCount() const;
    // "Power-Up List Start Index" as an index: 0 and 1 both give the first entry, n the entry n - 1 (at most the
    // last); "Random" and "Start Off" stay.
    int32_t ResolveStartIndex() const;
    void StartSpin();
    void AdvanceReel();
    int32_t PickRandomIndex();
    bool GroupShowsSameIndex();
    void SetGroupMatched();
    void DropPowerUp();
    void DestroyGroup();
    void CheckGroupAfterDestruction();
    // Draws the reel, the icons and the primary frame into the composed image and shows it on the first layer.
    void Compose();

    int32_t GetCurrentIndex() const { return m_CurrentIndex; }
    bool IsSpinning() const { return m_SpinTimeLeft > 0.0f; }
    bool IsMatched() const { return m_Matched; }
    bool HasDropped() const { return m_Dropped; }
    float GetMatchTimeLeft() const { return m_MatchTimeLeft; }
    CFrame* GetComposedImage() const { return m_ComposedImage.get(); }

    // Persisted: "Power-Up List Start Index".
    uint32_t m_StartIndex = static_cast<uint32_t>(kStartOff);

private:
    CBrickStyleSheetLottery* GetLotteryStyle() const;
    // The live slot machines of the playfield's brick list in this brick's group, in list order.
    template <typename Visit> void ForEachInGroup(Visit visit) const;
    void MakeMatch();
    // The first layer shows the composed image, turned and scaled as the sprite is.
    void ShowComposedImage();

    int32_t m_CurrentIndex = kStartOff;
    bool m_DestroyedByGroup = false;
    bool m_Dropped = false;
    float m_SpinTimeLeft = 0.0f;
    bool m_Matched = false;
    float m_MatchTimeLeft = 0.0f;
    std::unique_ptr<CFrame> m_ComposedImage;
    bool m_Redraw = true;
};

class CBrickStyleSheetLottery : public CBrickStyleSheetBasicDestructible {
public:
    CBrickStyleSheetLottery();
    ~CBrickStyleSheetLottery() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    CClassInfo* GetBrickClassInfo() const override;

    int32_t m_FilmStripLayer = 0;
    int32_t m_BlankPowerUpLayer = 0;
    int32_t m_BrickLayer = 0;
    CJString m_GroupName;
    CPropertyArray<int32_t> m_DefaultLotteryList;
    int32_t m_ChangePowerupSound = 0;
    float m_ChangePowerupDelay = 0.5f;
    int32_t m_MatchMadeSequence = 0;
    int32_t m_MatchMadeSound = 0;
    float m_MatchMadeDelay = 1.0f;
    int32_t m_IndestructibleSound = 0;
    int32_t m_DropPowerupSound = 0;
    int32_t m_DistanceBetweenPowerUpCenters = 40;
};
