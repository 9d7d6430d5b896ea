// The experience ladder: the general object "Ranks" (`CRanks`) with its ranks (`CRank`), each with the points it
// needs and the ship and ball look it unlocks, the ships and balls every player has from the start, and the
// settings of the end-of-level points tally. The rank lookup by points lives here; the tally that counts the
// points out after a level is the later work that reads the "Display" settings.
#pragma once

#include "engine/frames/FrameOverlay.h"
#include "engine/object/ArrayProperties.h"
#include "engine/object/JString.h"
#include "engine/object/Object.h"

#include <cstdint>

class CRank : public CObject {
public:
    CRank();
    ~CRank() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    CJString m_Name;
    uint32_t m_ExperiencePoints = 0;
    // Item 0 of their lists means none.
    int32_t m_ShipStyleSheetToUnlock = 0;
    int32_t m_BallToUnlock = 0;
};

class CRanks : public CObject {
public:
    CRanks();
    ~CRanks() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    int GetRankCount() const { return m_Ranks.GetCount(); }
    // Null past the end.
    CRank* GetRank(int index) const;
    // The highest rank whose points do not exceed the given points, ranks being in ascending order: rank 0 is
    // held by everyone, so -1 only for an empty ladder.
    int GetRankIndexForXP(uint32_t points) const;
    CRank* GetRankForXP(uint32_t points) const;
    // The rank after the one held; null at the top.
    CRank* GetNextRankForXP(uint32_t points) const;

    CPropertyArray<CRank*> m_Ranks;
    uint32_t m_XPForCompletingLevel = 5;
    uint32_t m_XPForGettingRings = 5;
    int32_t m_EndOfLevelXpDisplay = 0;
    float m_OpacityOfPastRankIcon = 0.6f;
    float m_TimeBeforeCountingBegins = 3.5f;
    float m_TimeBetweenPointsCounted = 0.75f;
    int32_t m_PointCountedSound = 0;
    int32_t m_ShipUnlockedSequence = 0;
    int32_t m_BallUnlockedSequence = 0;
    int32_t m_ShipOrBallUnlockedAudio = 0;
    CPropertyArray<int32_t> m_PreUnlockedShips;
    CPropertyArray<int32_t> m_PreUnlockedBalls;
};

// The general object "Ranks", looked up by name once (a missing name stops the game with the not-found report).
CRanks* GetRanks();

// An element of an overlay page that names a rank and a place for its picture; it draws nothing itself.
class CFrameOverlayRankImage : public CFrameOverlay {
public:
    CFrameOverlayRankImage() = default;
    ~CFrameOverlayRankImage() override = default;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    void Draw(CFrameOverlayDrawParams&) override {}
    void Move(int dx, int dy) override;
    CJString GetDescription() const override { return CJString(); }

    uint32_t m_Rank = 0;
    CIntPoint m_Position{0, 0};
};
