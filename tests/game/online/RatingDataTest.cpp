// The rating records, grades and the ratings batch with its upload to the loopback service.
#include "game/online/RatingData.h"
#include "game/online/CatalogWebResponse.h"
#include "game/online/WebTransfer.h"
#include "tests/game/online/OnlineFixture.h"

#include "engine/object/MathTables.h"
#include "game/progress/PlayerStats.h"
#include "game/progress/Stats.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

CRatingData* RatingFor(CPlayerStats& player, const char* set) {
    CPlayerStatsForRoundSet* record = player.FindStatsForRoundSet(set);
    if (record == nullptr) {
        record = player.GetStatsForRoundSetNamed(set);
    }
    return static_cast<CRatingData*>(record->GetRatingData());
}

} // namespace

using RatingDataTest = OnlineTest;

TEST(RatingGradeTest, AveragesRoundToTheirGrade) {
    struct Case {
        float rating;
        const char* grade;
    };
    const Case cases[] = {{0, ""},      {-3, ""},   {0.4f, "F"},   {1.0f, "F"},  {2.7f, "F"},   {3.4f, "F"},
                          {4.0f, "D-"}, {12, "B+"}, {12.5f, "B+"}, {13.5f, "A"}, {14.6f, "A+"}, {20, "A+"}};
    for (const Case& c : cases)
        EXPECT_STREQ(GetRatingImageName(c.rating).GetText(), c.grade) << c.rating;
}

TEST(RatingSetterTest, OnlyAChangedValueMakesTheRecordUnsent) {
    CRatingData rating;
    rating.SetDefaults();
    EXPECT_TRUE(rating.m_DidSend);
    rating.SetOverallRating(0);
    rating.SetTags("");
    rating.SetPercentComplete(40);
    EXPECT_TRUE(rating.m_DidSend);
    rating.SetTags("Kids");
    EXPECT_FALSE(rating.m_DidSend);
    rating.m_DidSend = true;
    rating.SetTags("kids");
    EXPECT_FALSE(rating.m_DidSend) << "tags compare with case";
    rating.m_DidSend = true;
    rating.SetFunRating(12);
    EXPECT_FALSE(rating.m_DidSend);
}

TEST_F(RatingDataTest, NothingUnsentMakesNoBatchAndNoTransfer) {
    RatingFor(*GetStats()->GetCurrentPlayer(), "Crystal Caves")->SetPercentComplete(50);
    EXPECT_TRUE(BuildRatingsCsv().IsEmpty());
    CRatingsBatch batch;
    EXPECT_EQ(CreateRatingsUpload(batch), nullptr);
    EXPECT_FALSE(StartRatingsUpload(GetWebTransfers()));
}

TEST_F(RatingDataTest, WithoutASessionNothingIsSentAndTheRatingsWait) {
    GetStats()->m_SessionID = "";
    CRatingData* caves = RatingFor(*GetStats()->GetCurrentPlayer(), "Crystal Caves");
    caves->SetOverallRating(15);
    GetURLDirectory()->m_RateURL = Url("/gateway/rate.php").c_str();
    CWebTransferList list;
    EXPECT_FALSE(StartRatingsUpload(list));
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_TRUE(Requests().empty());
    EXPECT_FALSE(caves->m_DidSend);
}

TEST_F(RatingDataTest, TheBatchIsUploadedAndMarkedSentWhenTheServiceAcceptsIt) {
    CStats* stats = GetStats();
    stats->m_SessionID = "sess-ratings";
    CPlayerStats* ann = stats->GetCurrentPlayer();
    ann->m_Name = "Ann, the\nGreat";
    CRatingData* caves = RatingFor(*ann, "Crystal Caves");
    caves->SetOverallRating(12);
    caves->SetPercentComplete(25);
    RatingFor(*ann, "Quiet Set")->SetPercentComplete(10);
    auto* bo = new CPlayerStats();
    bo->SetDefaults();
    bo->m_Name = "Bo";
    stats->AddPlayer(bo);
    CRatingData* red = RatingFor(*bo, "Red,Blue");
    red->SetFunRating(4);
    red->SetTags("Kids;Space Race");
    // A player added to the profile stands before the last one: the profile's order is Bo, Ann.
    ASSERT_EQ(stats->GetPlayer(0), bo);
    const std::string expected = "player_name,roundset_name,overall_rating,fun_rating,graphics_rating,tags,"
                                 "percent_complete\n"
                                 "Bo,Red;Blue,0,4,0,Kids;Space Race,0\n"
                                 "Ann; the Great,Crystal Caves,12,0,0,,25\n";
    EXPECT_EQ(std::string(BuildRatingsCsv().GetText()), expected);

    // The rating URL has the configured catalog's scheme, so it may carry the session id.
    SetCatalogUrl(Url("/gateway/catalog.php"));
    GetURLDirectory()->m_RateURL = Url("/gateway/rate.php").c_str();
    CWebTransferList list;
    ASSERT_TRUE(StartRatingsUpload(list));
    // Changed while the batch is on its way: that change is sent next time.
    red->SetGraphicsRating(9);
    PollUntilEmpty(list);
    EXPECT_EQ(list.GetCount(), 0);
    const auto requests = Requests();
    ASSERT_EQ(requests.size(), 1u);
    const std::vector<std::pair<std::string, std::string>> fields = {
        {"action", "update"}, {"SessionID", "sess-ratings"}, {"ratings", expected}};
    EXPECT_EQ(requests[0].m_Fields, fields);
    EXPECT_TRUE(caves->m_DidSend);
    EXPECT_FALSE(red->m_DidSend);
    EXPECT_EQ(std::string(BuildRatingsCsv().GetText()),
              "player_name,roundset_name,overall_rating,fun_rating,graphics_rating,tags,percent_complete\n"
              "Bo,Red;Blue,0,4,9,Kids;Space Race,0\n");
}

TEST_F(RatingDataTest, ARefusedOrFailedUploadLeavesEverythingUnsent) {
    GetStats()->m_SessionID = "sess-refused";
    CRatingData* caves = RatingFor(*GetStats()->GetCurrentPlayer(), "Crystal Caves");
    caves->SetOverallRating(15);
    for (const std::string& url : {Url("/gateway/rate-refused.php"), Url("/variant/notfound"), ClosedUrl()}) {
        GetURLDirectory()->m_RateURL = url.c_str();
        CWebTransferList list;
        ASSERT_TRUE(StartRatingsUpload(list));
        PollUntilEmpty(list);
        EXPECT_FALSE(caves->m_DidSend) << url;
    }
}

TEST_F(RatingDataTest, MarkingCreatesMissingRecordsAndMarksOnlyWhatWasSent) {
    CPlayerStats* player = GetStats()->GetCurrentPlayer();
    CRatingData* a = RatingFor(*player, "A");
    a->SetOverallRating(5);
    CRatingsBatch batch;
    std::unique_ptr<CWebTransfer> transfer(CreateRatingsUpload(batch));
    ASSERT_NE(transfer, nullptr);
    ASSERT_EQ(batch.size(), 1u);
    player->GetStatsForRoundSetNamed("B");
    a->SetPercentComplete(90);
    MarkAllRatingsSent(batch);
    EXPECT_TRUE(a->m_DidSend) << "progress alone takes no part";
    EXPECT_NE(player->FindStatsForRoundSet("B")->m_RatingData, nullptr);
}

TEST_F(RatingDataTest, RatingsTravelWithTheProfile) {
    CRatingData* rating = RatingFor(*GetStats()->GetCurrentPlayer(), "Crystal Caves");
    rating->SetOverallRating(12);
    rating->SetTags("Kids;Space Race");
    rating->SetPercentComplete(75);
    ASSERT_TRUE(GetStats()->Save());
    CStats saved;
    CJString error;
    ASSERT_TRUE(saved.ReadFile(Path("Stats.dat").c_str(), error)) << error.GetText();
    CPlayerStatsForRoundSet* record = saved.GetCurrentPlayer()->FindStatsForRoundSet("Crystal Caves");
    ASSERT_NE(record, nullptr);
    ASSERT_NE(record->m_RatingData, nullptr);
    ASSERT_TRUE(record->m_RatingData->IsKindOf(CRatingData::SGetClassInfo()));
    const auto* read = static_cast<CRatingData*>(record->m_RatingData);
    EXPECT_FALSE(read->m_DidSend);
    EXPECT_EQ(read->m_OverallRating, 12);
    EXPECT_STREQ(read->m_Tags.GetText(), "Kids;Space Race");
    EXPECT_EQ(read->m_PercentComplete, 75);
}

TEST_F(RatingDataTest, PercentCompleteIsSentWithinZeroToAHundred) {
    CPlayerStats* player = GetStats()->GetCurrentPlayer();
    player->m_Name = "Maker";
    // A set made with "New" counts 1000 rounds completed in its ten rounds: its share is all of it, not 10000.
    CRatingData* own = RatingFor(*player, "Own Set");
    own->SetPercentComplete(DisplayPercentOf(1000.0f, 10.0f));
    EXPECT_EQ(own->m_PercentComplete, 100);
    own->SetPercentComplete(-5);
    EXPECT_EQ(own->m_PercentComplete, 0);
    own->SetPercentComplete(37);
    EXPECT_EQ(own->m_PercentComplete, 37);
    own->SetOverallRating(15);
    // A profile saved before the share was kept in range still holds 8333: the batch sends 100.
    CRatingData* old = RatingFor(*player, "Old Set");
    old->m_PercentComplete = 8333;
    old->SetFunRating(9);
    const std::string csv = BuildRatingsCsv().GetText();
    EXPECT_NE(csv.find("Maker,Own Set,15,0,0,,37\n"), std::string::npos) << csv;
    EXPECT_NE(csv.find("Maker,Old Set,0,9,0,,100\n"), std::string::npos) << csv;
    EXPECT_EQ(csv.find("8333"), std::string::npos) << csv;
}
