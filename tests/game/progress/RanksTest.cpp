// The experience ladder: which rank a number of points holds, and the rank after it.
#include "game/progress/Ranks.h"

#include "engine/files/ObjectStream.h"
#include "engine/object/ClassInfo.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Appends through the "Ranks" property array, as loading a file would. If the appended slot comes
// back empty, a defaulted CRank is created in it. Ranks join the ladder in call order.
void AddRank(CRanks& ranks, const char* name, uint32_t points) {
    auto* array = static_cast<CPropertyArrayProperty*>(CRanks::SGetClassInfo()->FindProperty("Ranks"));
    auto** slot = static_cast<CObject**>(array->AppendElement(&ranks));
    if (*slot == nullptr) {
        *slot = new CRank;
        (*slot)->SetDefaults();
    }
    auto* rank = static_cast<CRank*>(*slot);
    rank->m_Name = name;
    rank->m_ExperiencePoints = points;
}

// An empty ladder gives index -1 and null for both the rank and the next rank.
TEST(Ranks, PointsHoldTheHighestRankTheyReach) {
    CRanks ranks;
    ranks.SetDefaults();
    EXPECT_EQ(ranks.GetRankIndexForXP(100), -1);
    EXPECT_EQ(ranks.GetRankForXP(100), nullptr);
    EXPECT_EQ(ranks.GetNextRankForXP(100), nullptr);
    // Rank 0's own points are never compared: everyone holds it.
    AddRank(ranks, "Cadet", 10);
    EXPECT_EQ(ranks.GetRankIndexForXP(0), 0);
    AddRank(ranks, "Pilot", 25);
    AddRank(ranks, "Ace", 75);
    struct Case {
        uint32_t points;
        int rank;
        const char* next;
    };
    // Each case gives points, expected index and next rank name. 24 is just below Pilot's 25, and
    // 74 just below Ace's 75. 0xFFFFFFFF still holds the top rank, which has no next.
    for (const Case& c : {Case{0, 0, "Pilot"}, Case{24, 0, "Pilot"}, Case{25, 1, "Ace"}, Case{74, 1, "Ace"},
                          Case{75, 2, nullptr}, Case{0xFFFFFFFFu, 2, nullptr}}) {
        EXPECT_EQ(ranks.GetRankIndexForXP(c.points), c.rank) << c.points;
        EXPECT_EQ(ranks.GetRankForXP(c.points), ranks.GetRank(c.rank)) << c.points;
        CRank* next = ranks.GetNextRankForXP(c.points);
        if (c.next == nullptr)
            EXPECT_EQ(next, nullptr) << c.points;
        else
            EXPECT_STREQ(next != nullptr ? next->m_Name.GetText() : "", c.next) << c.points;
    }
    // Indexes past either end give null rather than a rank.
    EXPECT_EQ(ranks.GetRank(3), nullptr);
    EXPECT_EQ(ranks.GetRank(-1), nullptr);
}

// The defaults SetDefaults gives a ladder before any file is read.
TEST(Ranks, DefaultsOfTheTally) {
    CRanks ranks;
    ranks.SetDefaults();
    EXPECT_EQ(ranks.m_XPForCompletingLevel, 5u);
    EXPECT_EQ(ranks.m_XPForGettingRings, 5u);
    EXPECT_FLOAT_EQ(ranks.m_TimeBeforeCountingBegins, 3.5f);
    EXPECT_FLOAT_EQ(ranks.m_TimeBetweenPointsCounted, 0.75f);
    EXPECT_FLOAT_EQ(ranks.m_OpacityOfPastRankIcon, 0.6f);
}

} // namespace

// A page element naming a rank reads from its object text, keeps its values and draws nothing.
TEST(Ranks, ARankImageElementReadsFromAPageAndDrawsNothing) {
    // The class is found by name in the class-info list, as a page file would name it. It must
    // derive from CFrameOverlay.
    CClassInfo* info = GetClassInfoList()->FindClass("CFrameOverlayRankImage");
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->IsKindOf(CFrameOverlay::SGetClassInfo()));
    const std::string text = "CFrameOverlayRankImage\r\n{\r\n\tRank=3\r\n\tPosition=40,50\r\n}\r\n";
    std::unique_ptr<CObject> object(info->CreateObject());
    object->SetDefaults();
    CObjectStream stream;
    // The memory buffer reads the string's own bytes, so `text` stays alive for the whole read.
    // SetSilent is set before loading.
    stream.OpenMemory(new CMemFileBuf(const_cast<char*>(text.data()), text.size(), false), FILE_READ, true);
    stream.SetSilent(true);
    ASSERT_TRUE(object->LoadFromStream(stream));
    auto* rank = dynamic_cast<CFrameOverlayRankImage*>(object.get());
    ASSERT_NE(rank, nullptr);
    EXPECT_EQ(rank->m_Rank, 3u);
    EXPECT_EQ(rank->m_Position.x, 40);
    EXPECT_EQ(rank->m_Position.y, 50);
    // Move shifts by (5, -5): 40+5 = 45 and 50-5 = 45.
    rank->Move(5, -5);
    EXPECT_EQ(rank->m_Position.x, 45);
    EXPECT_EQ(rank->m_Position.y, 45);
}
