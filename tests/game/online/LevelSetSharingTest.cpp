// Sharing against the loopback catalog service: the rating window's rules (the catalog line found by the set's
// file name, who may rate, the tag rows, tags typed and offered, the star-tag rule), a rating kept in the profile
// and uploaded by the next upload, and the level-set submission with its checks and reply texts.
#include "engine/blit/ColorTables.h"
#include "engine/editors/ObjectEditor.h"
#include "engine/shapes/Font.h"
#include "engine/shapes/FontList.h"
#include "engine/ui/JWindowFrameOverlayToolkit.h"
#include "game/bricks/BrickBasicDestructible.h"
#include "game/bricks/BrickLayout.h"
#include "game/bricks/BrickStyleSheet.h"
#include "engine/ui/JButton.h"
#include "game/editor/BrickLayoutEditorWindow.h"
#include "game/menus/SelectRoundSetMenu.h"
#include "game/online/Catalog.h"
#include "game/online/CatalogWebResponse.h"
#include "game/online/RateSetWindow.h"
#include "game/online/RatingData.h"
#include "game/online/SubmitLevelSetWindow.h"
#include "game/online/WebTransfer.h"
#include "game/progress/PlayerStats.h"
#include "game/progress/RoundSet.h"
#include "game/progress/Stats.h"
#include "tests/engine/ui/UiFixture.h"
#include "tests/game/online/OnlineFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

using LevelSetSharingTest = OnlineTest;

namespace {

std::vector<CJString> Tags(std::initializer_list<const char*> names) {
    std::vector<CJString> tags;
    for (const char* name : names)
        tags.emplace_back(name);
    return tags;
}

} // namespace

TEST(RateSetRulesTest, TagsAreJoinedTypedAndOfferedByTheRules) {
    EXPECT_STREQ(AppendTag(CJString(), CJString("Fast")).GetText(), "Fast");
    EXPECT_STREQ(AppendTag(CJString("fast"), CJString("Kids")).GetText(), "fast;Kids");
    EXPECT_STREQ(AppendTag(CJString("fast"), CJString()).GetText(), "fast");
    EXPECT_STREQ(NormalizeTypedTags(CJString("red,blue:green")).GetText(), "Red;Blue;Green");

    const std::vector<CJString> own = Tags({"Fast", "kids"});
    const struct {
        const char* m_Tag;
        bool m_Stars;
        bool m_Offered;
    } cases[] = {
        {"Puzzle", false, true},        {"Fast", false, false},
        {"Kids", false, true},          {"Not on Server", true, false},
        {"NOT ON SERVER", true, false}, {"*Featured", false, false},
        {"*Featured", true, true},      {"", true, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsTagOffered(CJString(c.m_Tag), own, c.m_Stars), c.m_Offered) << c.m_Tag << " " << c.m_Stars;
    EXPECT_STREQ(GetForbiddenTagCharacters(false), ";:,*");
    EXPECT_STREQ(GetForbiddenTagCharacters(true), ";:,");
}

TEST(RateSetRulesTest, TagsFillAtMostTwoRowsBeforeThePopUpHasNoRoom) {
    const CTagRowMarkers markers{20, 460, 460, 20, 490, 300};
    // Two short tags: one row, the cursor left where the pop-up goes.
    CTagRowLayout layout = LayoutTagRows(markers, {60, 60}, 22);
    ASSERT_EQ(layout.m_Items.size(), 2u);
    EXPECT_EQ(layout.m_Rows, 1);
    EXPECT_EQ(layout.m_Items[0].m_LabelX, 20);
    EXPECT_EQ(layout.m_Items[0].m_ButtonX, 82) << "the remove button clears its tag";
    EXPECT_EQ(layout.m_Items[1].m_LabelX, 108);
    EXPECT_TRUE(layout.HasRoomForPopUp());
    EXPECT_EQ(layout.m_CursorY, 460);
    // Past the pop-up's place the cursor goes to the second row.
    layout = LayoutTagRows(markers, {150, 150}, 22);
    EXPECT_EQ(layout.m_Rows, 2);
    EXPECT_EQ(layout.m_CursorY, 490);
    EXPECT_TRUE(layout.HasRoomForPopUp());
    // Both rows full: no pop-up.
    layout = LayoutTagRows(markers, {200, 200, 200, 200}, 22);
    EXPECT_EQ(layout.m_Items[2].m_LabelY, 490);
    EXPECT_GE(layout.m_Rows, 3);
    EXPECT_FALSE(layout.HasRoomForPopUp());
}

TEST_F(LevelSetSharingTest, TheCatalogLineIsFoundByFileNameAndRatingNeedsARoundDone) {
    FetchCatalog(Url("/gateway/catalog.php"));
    CCatalogLineFromServer* line = FindCatalogLineForRoundSet(CJString("Crystal Caves"));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->m_ID, 11u);
    EXPECT_EQ(FindCatalogLineForRoundSet(CJString("Crystal")), nullptr);
    EXPECT_EQ(FindCatalogLineForRoundSet(CJString()), nullptr);

    CPlayerStatsForRoundSet* record =
        GetStats()->GetCurrentPlayer()->GetStatsForRoundSetNamed(CJString("Crystal Caves"));
    EXPECT_FALSE(MayRateRoundSet(line, record));
    record->MarkRoundCompleted(0);
    EXPECT_TRUE(MayRateRoundSet(line, record));
    // A line the catalog made for a local set has no service ID.
    CCatalogLineFromServer local;
    local.SetDefaults();
    local.m_Name = "Crystal Caves";
    EXPECT_FALSE(MayRateRoundSet(&local, record));
    EXPECT_FALSE(MayRateRoundSet(nullptr, record));
}

TEST_F(LevelSetSharingTest, ARatingGivenOfflineIsKeptAndUploadedByTheNextConnection) {
    CStats* stats = GetStats();
    stats->m_SessionID = "sess-offline";
    stats->GetCurrentPlayer()->m_Name = "Cleo";
    auto* rating = static_cast<CRatingData*>(
        stats->GetCurrentPlayer()->GetStatsForRoundSetNamed(CJString("Crystal Caves"))->GetRatingData());
    rating->SetOverallRating(12);
    rating->SetTags(NormalizeTypedTags(CJString("shiny,caves")));
    ASSERT_TRUE(stats->Save());
    // The next run reads it back, still unsent.
    CStats::DiscardInstance();
    stats = GetStats();
    ASSERT_TRUE(stats->Load());
    const std::string line = "Cleo,Crystal Caves,12,0,0,Shiny;Caves,0\n";
    EXPECT_NE(std::string(BuildRatingsCsv().GetText()).find(line), std::string::npos);

    FetchCatalog(Url("/gateway/catalog.php"));
    CWebTransferList list;
    ASSERT_TRUE(StartRatingsUpload(list));
    PollUntilEmpty(list);
    const auto requests = Requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests.back().m_Path, "/gateway/rate.php");
    EXPECT_NE(requests.back().Field("ratings").find(line), std::string::npos);
    EXPECT_TRUE(BuildRatingsCsv().IsEmpty()) << "the accepted rating is not sent again";
}

TEST(SubmitLevelSetRulesTest, TheServiceErrorIsShownWithoutItsPrefixAndWithLineBreaks) {
    const struct {
        const char* m_Service;
        const char* m_Shown;
    } cases[] = {
        {"ERROR: The set is empty.<br>Add a level.", "The set is empty.\r\nAdd a level."},
        {"Plain", "Plain"},
        {"ERROR: a<br><br>ERROR: b", "a\r\n\r\nb"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(MakeSubmissionErrorText(CJString(c.m_Service)).GetText(), c.m_Shown) << c.m_Service;
}

namespace {

// Rings for the rounds: bricks of the "Coin" style, which the ring count looks for.
void AddRings(CBrickLayout& round, int count) {
    CBrickStyleSheetArray& styles = GetBrickStyleSheetArray();
    if (styles.Find("Coin") < 0)
        styles.AddObject(new CBrickStyleSheetNormal, CJString("Coin"));
    for (int i = 0; i < count; ++i) {
        auto* ring = new CBrickNormal;
        ring->m_StyleSheetIndex = styles.Find("Coin");
        ring->m_Position = CFPoint(40.0f * static_cast<float>(i + 1), 100.0f);
        round.AddBrick(ring);
    }
}

} // namespace

TEST_F(LevelSetSharingTest, ValidationListsWhatIsMissingAndAtMostTenLines) {
    CRoundSetUserMade set;
    set.SetDefaults();
    for (int i = 0; i < 12; ++i) {
        auto* round = new CBrickLayout();
        round->SetDefaults();
        AddRings(*round, 5);
        // Records of another layout: neither the finish nor the rings were seen in this one.
        round->m_CompletedChecksum = round->m_RingsChecksum = 0xC0FFEEu;
        set.InsertRound(i, round);
    }
    set.m_RoundToGetImageFrom = 12;
    const std::string text = CSubmitLevelSetWindow::Validate(set).GetText();
    EXPECT_EQ(text.find("Please fill in an author name.\r\nPlease fill in a description.\r\n"
                        "Please select a valid cover level.\r\nLevel 1 has untested "),
              0u)
        << text;
    // Ten problems, then what makes a level tested.
    size_t lines = 1;
    for (char c : text)
        lines += c == '\n';
    EXPECT_EQ(lines, 11u) << text;
    EXPECT_EQ(text.find("Level 8 "), std::string::npos);
    const std::string explanation =
        "\r\nTo test a level, play it above Kids, no cheats: finish within 5 minutes, find every ring.";
    ASSERT_GE(text.size(), explanation.size());
    EXPECT_EQ(text.substr(text.size() - explanation.size()), explanation) << text;

    set.m_Author[1] = "Ada";
    set.m_Description[1] = "Caves";
    set.m_RoundToGetImageFrom = 0;
    const std::string untested = CSubmitLevelSetWindow::Validate(set).GetText();
    EXPECT_EQ(untested.find("Level 1 has untested Level and Rings\r\n"), 0u) << untested;
    EXPECT_NE(untested.find("Level 10 has untested"), std::string::npos);
    EXPECT_EQ(untested.find("Level 11 "), std::string::npos);
    EXPECT_NE(untested.find("finish within 5 minutes, find every ring."), std::string::npos) << untested;

    // Every level tested: nothing to explain.
    for (int i = 0; i < 12; ++i) {
        auto* round = static_cast<CBrickLayout*>(set.GetRound(i));
        round->m_CompletedChecksum = round->m_RingsChecksum = round->m_SavedChecksum;
    }
    EXPECT_STREQ(CSubmitLevelSetWindow::Validate(set).GetText(), "");
}

// Each level offers its five rings, as the editor's palette asks; a level without them is named, also when it is
// empty and its records therefore match its layout.
TEST_F(LevelSetSharingTest, ValidationNamesTheLevelsWithoutTheirRings) {
    CRoundSetUserMade set;
    set.SetDefaults();
    set.m_Author[1] = "Ada";
    set.m_Description[1] = "Caves";
    const int rings[] = {5, 0, 4, 7};
    for (int i = 0; i < 4; ++i) {
        auto* round = new CBrickLayout();
        round->SetDefaults();
        AddRings(*round, rings[i]);
        round->m_CompletedChecksum = round->m_RingsChecksum = round->m_SavedChecksum;
        set.InsertRound(i, round);
    }
    EXPECT_STREQ(CSubmitLevelSetWindow::Validate(set).GetText(),
                 "Level 2 has 0 of the 5 rings every level needs.\r\n"
                 "Level 3 has 4 of the 5 rings every level needs.");
    // Twelve levels of no rings, none tested: ten lines, no more.
    CRoundSetUserMade bare;
    bare.SetDefaults();
    bare.m_Author[1] = "Ada";
    bare.m_Description[1] = "Caves";
    for (int i = 0; i < 12; ++i) {
        auto* round = new CBrickLayout();
        round->SetDefaults();
        round->m_CompletedChecksum = round->m_RingsChecksum = 0xC0FFEEu;
        bare.InsertRound(i, round);
    }
    const std::string text = CSubmitLevelSetWindow::Validate(bare).GetText();
    EXPECT_EQ(text.find("Level 1 has 0 of the 5 rings every level needs.\r\nLevel 1 has untested Level and Rings\r\n"
                        "Level 2 has 0 of the 5 rings"),
              0u)
        << text;
    EXPECT_NE(text.find("Level 5 has untested"), std::string::npos) << text;
    EXPECT_EQ(text.find("Level 6 "), std::string::npos) << text;
}

TEST_F(LevelSetSharingTest, ASubmissionPostsTheFileOnlyToTheCatalogsServer) {
    GetStats()->m_SessionID = "sess-submit";
    Put("Rounds/Shared Set.CarombleZ", "CRoundSetUserMade\r\n{\r\n}\r\n");
    FetchCatalog(Url("/gateway/catalog.php"));
    ASSERT_STREQ(GetURLDirectory()->m_SubmitURL.GetText(), Url("/gateway/submit.php").c_str());

    CWebTransfer* transfer = CreateLevelSetSubmission(CJString(Path("Rounds/Shared Set.CarombleZ").c_str()));
    CJString error;
    ASSERT_TRUE(StartLevelSetSubmission(*transfer, error));
    PollUntilDone(*transfer);
    CWebResponse* reply = transfer->GetResponse();
    EXPECT_TRUE(reply->m_Success);
    delete reply;
    delete transfer;
    auto requests = Requests();
    ASSERT_FALSE(requests.empty());
    const CRecordedRequest& sent = requests.back();
    EXPECT_EQ(sent.m_Path, "/gateway/submit.php");
    EXPECT_EQ(sent.Field("ispostback"), "1");
    EXPECT_EQ(sent.Field("ResponseFormat"), "Property");
    EXPECT_EQ(sent.Field("email"), "sess-submit");
    EXPECT_EQ(sent.Field("file"), "CRoundSetUserMade\r\n{\r\n}\r\n");

    // A refusal comes back as the service's text.
    GetURLDirectory()->m_SubmitURL = Url("/gateway/submit-refused.php").c_str();
    transfer = CreateLevelSetSubmission(CJString(Path("Rounds/Shared Set.CarombleZ").c_str()));
    ASSERT_TRUE(StartLevelSetSubmission(*transfer, error));
    PollUntilDone(*transfer);
    reply = transfer->GetResponse();
    EXPECT_FALSE(reply->m_Success);
    EXPECT_STREQ(MakeSubmissionErrorText(reply->m_ErrorMessage).GetText(),
                 "The set has untested levels.\r\nPlay them through first.");
    delete reply;
    delete transfer;

    // Another port of the same host is another server: nothing is sent there.
    const size_t before = Requests().size();
    GetURLDirectory()->m_SubmitURL = ("http://127.0.0.1:" + std::to_string(s_ClosedPort) + "/submit").c_str();
    transfer = CreateLevelSetSubmission(CJString(Path("Rounds/Shared Set.CarombleZ").c_str()));
    EXPECT_FALSE(StartLevelSetSubmission(*transfer, error));
    EXPECT_FALSE(error.IsEmpty());
    delete transfer;
    EXPECT_EQ(Requests().size(), before);
    EXPECT_EQ(Get("Rounds/Shared Set.CarombleZ"), "CRoundSetUserMade\r\n{\r\n}\r\n");
}

// The submission window over the level editor, on a root window with the toolkit's test font and its page made in
// memory.
class SubmitLevelSetScreenTest : public OnlineTest {
protected:
    void SetUp() override {
        OnlineTest::SetUp();
        InitColorTables();
        SetGameBitDepth(32);
        CJWindow::ResetToolkitState();
        CJWindow::SetDefaultFont(GetUiTestFont());
        InstallFrameOverlayToolkit();
        // The object editor keeps its window's place in the settings file: one in the test's own folder.
        m_SavedSettingsFile = GetSettingsLocation().GetFileName();
        GetSettingsLocation().SetFileName(Path("Config.INI").c_str());
        MakePage(CSubmitLevelSetWindow::kPageName,
                 {Button("Edit", "Edit", 20, 560), Button("Submit", "Submit", 300, 560),
                  Button("Cancel", "Cancel", 680, 560)});
        // The editor's options name the bundled data's editor font by default.
        if (GetFontList().Find("Plain White 12") < 0)
            GetFontList().AddObject(new CFont, CJString("Plain White 12"));
        m_Screen = new CJWindow(nullptr);
        m_Screen->SetPositionAndSize(0, 0, 800, 600);
        m_Screen->SetActive(true);
        m_Editor = new CBrickLayoutEditorWindow(m_Screen);
        m_Screen->AddChild(m_Editor, kPlaceNone);
        GetObjectEditorHistory().Clear();
    }
    void TearDown() override {
        GetObjectEditorHistory().Clear();
        delete m_Screen;
        m_Screen = nullptr;
        CJWindow::ResetToolkitState();
        GetSettingsLocation().SetFileName(m_SavedSettingsFile.c_str());
        OnlineTest::TearDown();
    }

    CJWindow* m_Screen = nullptr;
    CBrickLayoutEditorWindow* m_Editor = nullptr;
    std::string m_SavedSettingsFile;
};

TEST_F(SubmitLevelSetScreenTest, EditOpensTheSetsPropertiesOnAHistoryOfTheirOwn) {
    // What the object editor showed before sharing: Back must not lead there from the set's properties.
    CRatingData earlier;
    CRatingData other;
    earlier.SetDefaults();
    other.SetDefaults();
    GetObjectEditorHistory().Push(&earlier, nullptr, 0, 0);
    GetObjectEditorHistory().Push(&other, nullptr, 1, 0);

    auto* window = OpenSubmitLevelSetWindow(m_Screen);
    ASSERT_NE(window, nullptr);
    window->OnEdit();
    CRoundSet* set = GetSelectedRoundSet();
    ASSERT_NE(set, nullptr);
    ASSERT_NE(GetCurrentObjectEditor(), nullptr);
    EXPECT_EQ(GetCurrentObjectEditor()->GetObject(), set);
    ASSERT_EQ(GetObjectEditorHistory().GetCount(), 1);
    EXPECT_EQ(GetObjectEditorHistory().GetLast()->m_Object.Get(), set);
}

namespace {

// The button of a message box with that caption, or null.
CJButton* BoxButton(CJWindow* box, const char* caption) {
    for (CJWindow* child = box != nullptr ? box->GetFrontChild() : nullptr; child; child = child->GetNextSibling())
        if (child->GetText().Compare(CJString(caption)) == 0)
            return dynamic_cast<CJButton*>(child);
    return nullptr;
}

// A set made as "New" makes it (saved compressed, the game's own form), with the author and description sharing
// asks for, selected.
CRoundSet* MakeSharableSet(const char* name) {
    if (CreateUserRoundSet(CJString(name)).IsNotEmpty())
        return nullptr;
    CRoundSet* set = GetSelectedRoundSet();
    if (set != nullptr) {
        set->m_Author[1] = "Ada";
        set->m_Description[1] = "Caves";
    }
    return set;
}

} // namespace

TEST_F(SubmitLevelSetScreenTest, SubmitBeforeAnyConnectAsksToConnectFetchesTheCatalogAndGoesOn) {
    SetCatalogUrl(Url("/gateway/catalog.php"));
    ASSERT_FALSE(IsCatalogOnline());
    CRoundSet* set = MakeSharableSet("Shared Caves");
    ASSERT_NE(set, nullptr);
    ASSERT_STREQ(CSubmitLevelSetWindow::Validate(*set).GetText(), "");
    CSubmitLevelSetWindow* window = OpenSubmitLevelSetWindow(m_Screen);
    ASSERT_NE(window, nullptr);
    window->UpdateStatus();
    ASSERT_TRUE(window->GetSubmitButton()->IsEnabled());
    ASSERT_STREQ(GetCatalogURL().GetText(), Url("/gateway/catalog.php").c_str());

    // The catalog's prompt first; nothing is sent before Connect.
    window->Submit();
    // Boxes open beside the window, over the screen.
    CJWindow* prompt = m_Screen->FindChildByTitle(CJString("Connect to Internet"));
    ASSERT_NE(prompt, nullptr);
    EXPECT_TRUE(Requests().empty());
    EXPECT_EQ(m_Screen->FindChildByTitle(CJString("Error")), nullptr);
    CJButton* connect = BoxButton(prompt, "Connect");
    ASSERT_NE(connect, nullptr);
    connect->Click();
    EXPECT_TRUE(IsCatalogOnline());
    // The screen's frames until an answer is shown (the window closes itself after a success).
    for (int frame = 0; frame < 4000 && m_Screen->FindChildByTitle(CJString("Success")) == nullptr &&
                        m_Screen->FindChildByTitle(CJString("Error")) == nullptr;
         ++frame) {
        m_Screen->Update(0.016f);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const auto requests = Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].m_Path, "/gateway/catalog.php");
    EXPECT_EQ(requests[1].m_Path, "/gateway/submit.php");
    // The session the catalog handed out goes with the submission, and so does the set as the game saved it.
    EXPECT_EQ(requests[1].Field("email"), std::string(GetStats()->m_SessionID.GetText()));
    EXPECT_FALSE(requests[1].Field("email").empty());
    EXPECT_EQ(requests[1].Field("file"), Get("Rounds/Shared Caves.CarombleZ"));
    EXPECT_NE(m_Screen->FindChildByTitle(CJString("Success")), nullptr);
    EXPECT_EQ(m_Screen->FindChildByTitle(CJString("Error")), nullptr);
}
