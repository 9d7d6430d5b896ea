// The catalog request and reply against the loopback service: the identification fields, the reply's lines,
// "catalogx.bin", the session id and URL directory in the profile, the cache read back without a connection
// and the local round sets that complete the list.
#include "game/online/Catalog.h"
#include "game/online/CatalogFilter.h"
#include "game/online/CatalogWindow.h"
#include "game/online/CatalogWebResponse.h"
#include "game/online/RatingData.h"
#include "game/online/WebTransfer.h"
#include "tests/game/online/OnlineFixture.h"
#include "tests/game/online/TlsService.h"

#include "engine/app/VideoSettings.h"
#include "engine/object/ModulePath.h"
#include "game/progress/PlayerStats.h"
#include "game/progress/Stats.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// Returns the CJString's characters as a std::string, so gtest's EXPECT_EQ compares the contents
// and not two pointers.
std::string Text(const CJString& text) {
    return text.GetText();
}

// Returns the nine permission bits of the file, or 0 when stat fails. A missing file therefore
// never matches an expected 0600.
unsigned FileMode(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 ? info.st_mode & 0777 : 0;
}

// Copies the names in GetTagList in list order, so a test can compare the whole tag list at once,
// including its order and the case of each letter.
std::vector<std::string> KnownTags() {
    std::vector<std::string> tags;
    CDynamicList& list = GetTagList();
    for (int i = 0; i < list.GetCount(); ++i)
        tags.push_back(list.GetItemNameString(i).GetText());
    return tags;
}

} // namespace

using CatalogTest = OnlineTest;

// Comparing the whole vector of pairs checks the field names, their values and their order
// together. Any extra, missing or reordered field fails the test. The values set on the player and
// the stats just before are the ones the request must carry.
TEST_F(CatalogTest, TheCatalogRequestSendsTheTwelveCommonFieldsInOrder) {
    CStats* stats = GetStats();
    stats->GetCurrentPlayer()->m_Name = "Ann";
    stats->GetCurrentPlayer()->m_ExperiencePoints = 4321;
    stats->m_SessionID = "old-session";
    stats->m_ProgramLaunches = 7;
    stats->m_FramesRunning = 1000;
    stats->m_FramesPlayed = 600;
    stats->m_FramesPlayedMouseMelee = 30;
    FetchCatalog(Url("/gateway/catalog.php"));
    const auto requests = Requests();
    // Only the one fetch above is expected among the recorded requests.
    ASSERT_EQ(requests.size(), 1u);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Channel", "Test Channel"},
        {"ChannelID", "chan-7"},
        {"Version", Text(GetVersionString())},
        {"SessionID", "old-session"},
        {"Player", "Ann"},
        {"XP", "4321"},
        {"Launch", "7"},
        {"Running", "1000"},
        {"Played", "600"},
        {"PlayedMP", "30"},
        {"Language", "English"},
        {"Program", std::filesystem::path(Text(GetModulePath())).filename().string()},
        {"CCatalogWebResponse", "1"},
    };
    EXPECT_EQ(requests[0].m_Fields, expected);
    EXPECT_EQ(requests[0].m_Path, "/gateway/catalog.php");
}

// Each case names a value under the registry key in Data2.dat. A text value is sent as read, and
// an integer value is sent as digits. A missing value sends "" as text or "0" as an integer. An
// empty value name keeps the plain ChannelID from the file.
TEST_F(CatalogTest, TheChannelIdComesFromTheRegistryWhenTheChannelNamesAValue) {
    // The registry is read from CurrentUser.ini under the config folder. Pointing XDG_CONFIG_HOME
    // at that folder makes the channel lookup read this file.
    Put("config/caromble/CurrentUser.ini", "[Software\\Channel]\r\nText=from-registry\r\nNumber=77\r\n");
    setenv("XDG_CONFIG_HOME", Path("config").c_str(), 1);
    struct Case {
        const char* name;
        int isInt;
        const char* expected;
    };
    const Case cases[] = {
        {"Text", 0, "from-registry"}, {"Number", 1, "77"}, {"Missing", 0, ""}, {"Missing", 1, "0"}, {"", 0, "chan-7"},
    };
    for (const Case& c : cases) {
        // Adding the requests seen so far to m_RequestsBefore makes the next Requests() hold only
        // this case's request, which the size check of one relies on.
        m_RequestsBefore += Requests().size();
        // Data2.dat is written again in each case, so the channel settings carry this case's value
        // name and integer flag together with the catalog URL.
        Put("Data2.dat", std::string("[Channel]\nChannelID=chan-7\nChannelID RegKey=Software\\Channel\nChannelID "
                                     "RegName=") +
                             c.name + "\nChannelID RegIsInt=" + std::to_string(c.isInt) +
                             "\nCatalog URL=" + Url("/gateway/catalog.php") + "\n");
        // The request is created, started and polled by hand and then deleted. Each case therefore
        // sends exactly one request without taking its reply into the catalog.
        CWebTransfer* transfer = CreateCatalogRequest();
        StartCatalogRequest(*transfer);
        PollUntilDone(*transfer);
        delete transfer;
        const auto requests = Requests();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].Field("ChannelID"), c.expected) << c.name << " " << c.isInt;
    }
    // Unsetting the variable keeps later tests from reading this test's registry file.
    unsetenv("XDG_CONFIG_HOME");
}

// An empty online folder falls back to the module folder. The module folder text already ends in a
// separator, since the file name is appended to it directly.
TEST_F(CatalogTest, TheChannelSettingsAreReadFromTheGamesFolder) {
    SetOnlineFileFolder("");
    const std::string folder = Text(GetModuleFolder());
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(Text(MakeOnlineFilePath("Data2.dat")), folder + "Data2.dat");
    EXPECT_EQ(std::string(GetChannelSettings().GetFileName()), folder + "Data2.dat");
    // With a folder set again, file names are joined to it with "/".
    SetOnlineFileFolder(m_Root.c_str());
    EXPECT_EQ(Text(MakeOnlineFilePath("catalogx.bin")), m_Root + "/catalogx.bin");
    // Without a channel setting the catalog is asked over https.
    EXPECT_EQ(Text(GetCatalogURL()).rfind("https://", 0), 0u);
}

// The reply holds three lines. The fixture's own installed set is appended as the fourth, after
// every server line.
TEST_F(CatalogTest, TheReplyBecomesTheCatalogWithTheLocalSetsAfterIt) {
    FetchCatalog(Url("/gateway/catalog.php"));
    CCatalog& catalog = CCatalog::GetInstance();
    ASSERT_NE(catalog.GetResponse(), nullptr);
    EXPECT_TRUE(catalog.GetResponse()->m_Success);
    EXPECT_TRUE(catalog.IsLoadedFromServer());
    ASSERT_EQ(catalog.GetCount(), 4);
    const CCatalogLineFromServer* caves = catalog.GetAt(0);
    EXPECT_EQ(caves->m_ID, 11u);
    EXPECT_EQ(Text(caves->m_Name), "Crystal Caves");
    EXPECT_EQ(Text(caves->m_Author), "Ada");
    EXPECT_EQ(Text(caves->m_ImageURL), "cc.jpg");
    EXPECT_EQ(caves->m_Rounds, 12u);
    EXPECT_EQ(Text(caves->m_Date), "2024-03-05");
    EXPECT_FLOAT_EQ(caves->m_OverallRating, 12.5f);
    EXPECT_EQ(caves->m_OverallRatings, 8);
    EXPECT_FLOAT_EQ(caves->m_GraphicsRating, 13.25f);
    EXPECT_EQ(caves->m_Downloads, 340u);
    EXPECT_EQ(caves->m_GameVersion, 3u);
    EXPECT_EQ(caves->m_Featured, 2);
    EXPECT_EQ(Text(caves->m_AlsoLike), "12;13");
    EXPECT_EQ(caves->m_RequiredBuild, 62u);
    EXPECT_FALSE(caves->m_Installed);
    // ";" in a name stands for ",".
    EXPECT_EQ(catalog.FindLevelSet("red,blue"), 1);
    // FindLevelSetById returns the same line object that GetAt returns for its index.
    EXPECT_EQ(catalog.FindLevelSetById(13), catalog.GetAt(2));
    EXPECT_TRUE(catalog.GetAt(2)->m_Prerelease);
    // The fixture's own set is local only.
    const CCatalogLineFromServer* local = catalog.GetAt(3);
    EXPECT_EQ(Text(local->m_Name), "Caromble Emberwastes Standard");
    EXPECT_EQ(Text(local->m_Tags), "Not on Server");
    EXPECT_EQ(local->m_GameVersion, 3u);
    EXPECT_EQ(local->m_Rounds, 3u);
    EXPECT_TRUE(local->m_Installed);
    EXPECT_FALSE(local->m_PreviewAllowed);
    // "Puzzle" came in three cases and counts once.
    EXPECT_EQ(KnownTags(), (std::vector<std::string>{"Kids", "Puzzle", "Easy", "Hard", "Not On Server"}));
}

// The columns variant reply has columns the catalog does not know. Its lines keep only the known
// fields. A ";" in a name reads as ",", while tags keep ";" as their separator.
TEST_F(CatalogTest, UnknownColumnsAreSkippedAndShortLinesKeepDefaults) {
    FetchCatalog(Url("/variant/columns"));
    CCatalog& catalog = CCatalog::GetInstance();
    ASSERT_GE(catalog.GetCount(), 2);
    EXPECT_EQ(catalog.GetAt(0)->m_ID, 31u);
    EXPECT_EQ(Text(catalog.GetAt(0)->m_Name), "Semi,Colon Set");
    EXPECT_EQ(Text(catalog.GetAt(0)->m_Tags), "Kids;space race");
    EXPECT_EQ(catalog.GetAt(0)->m_Rounds, 9u);
    EXPECT_EQ(Text(catalog.GetAt(1)->m_Name), "Short Line");
    // A line with fewer fields than the header leaves the rest at their defaults, so Rounds stays
    // 0.
    EXPECT_EQ(catalog.GetAt(1)->m_Rounds, 0u);
    // A line without a name could never be stored as a file: it is not listed.
    EXPECT_EQ(catalog.FindLevelSetById(33), nullptr);
    EXPECT_NE(std::find(KnownTags().begin(), KnownTags().end(), "Space Race"), KnownTags().end());
}

// The reply body is copied before ReceiveReply and before the transfer is deleted. Comparing it
// with catalogx.bin then shows the cache holds exactly the bytes received.
TEST_F(CatalogTest, AGoodReplyIsKeptByteForByteAndTheProfileTakesItsSessionAndURLs) {
    SetCatalogUrl(Url("/gateway/catalog.php"));
    CWebTransfer* transfer = CreateCatalogRequest();
    StartCatalogRequest(*transfer);
    PollUntilDone(*transfer);
    const CMemFileBuf* reply = transfer->GetReplyBuffer();
    const std::string body(reinterpret_cast<const char*>(reply->GetData()), reply->GetLength());
    CCatalog::GetInstance().ReceiveReply(*transfer);
    delete transfer;
    EXPECT_EQ(Get("catalogx.bin"), body);
    // Mode 0600 means only the owner can read and write the cache.
    EXPECT_EQ(FileMode(Path("catalogx.bin")), 0600u);
    // The new session id was saved at once, readable by the player alone.
    const std::string session = Text(CCatalog::GetInstance().GetResponse()->m_SessionID);
    EXPECT_EQ(Text(GetStats()->m_SessionID), session);
    ASSERT_TRUE(Exists("Stats.dat"));
    EXPECT_EQ(FileMode(Path("Stats.dat")), 0600u);
    // A fresh CStats reads Stats.dat back. This shows the session id and the URL directory reached
    // the file, not only the profile in memory.
    CStats saved;
    CJString error;
    ASSERT_TRUE(saved.ReadFile(Path("Stats.dat").c_str(), error)) << error.GetText();
    EXPECT_EQ(Text(saved.m_SessionID), session);
    ASSERT_NE(saved.m_URLDirectory, nullptr);
    // The kind check comes first, so the cast to CCatalogWebResponse below is only reached for
    // that class.
    ASSERT_TRUE(saved.m_URLDirectory->IsKindOf(CCatalogWebResponse::SGetClassInfo()));
    EXPECT_EQ(Text(static_cast<CCatalogWebResponse*>(saved.m_URLDirectory)->m_RateURL), Url("/gateway/rate.php"));
    // The copy kept by the next save is the player's alone too, even when the file was readable by others.
    chmod(Path("Stats.dat").c_str(), 0644);
    ASSERT_TRUE(GetStats()->Save());
    EXPECT_EQ(FileMode(Path("Stats.dat")), 0600u);
    EXPECT_EQ(FileMode(Path("Stats.dat.bak")), 0600u);
    CCatalogWebResponse* directory = GetURLDirectory();
    EXPECT_EQ(Text(directory->m_RateURL), Url("/gateway/rate.php"));
    EXPECT_EQ(Text(directory->m_DownloadURL), Url("/download/"));
    EXPECT_TRUE(directory->m_CanApplyStarTags);
    EXPECT_EQ(Text(directory->m_NewBuildMessage), "Get build 63 from the site.");
    // The catalog address always comes from the channel settings.
    SetCatalogUrl("https://elsewhere.example/gateway/catalog.php");
    EXPECT_EQ(Text(GetURLDirectory()->m_CatalogURL), "https://elsewhere.example/gateway/catalog.php");
}

// Both output streams are captured across a good reply and a malformed one. Searching for "sess"
// also catches any partial print of the session id.
TEST_F(CatalogTest, NeitherTheFieldsNorTheReplyReachTheConsole) {
    GetStats()->m_SessionID = "secret-session-in-the-form";
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    FetchCatalog(Url("/gateway/catalog.php"));
    FetchCatalog(Url("/variant/brace"));
    const std::string printed = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    EXPECT_EQ(printed.find("secret-session"), std::string::npos) << printed;
    EXPECT_EQ(printed.find("sess"), std::string::npos) << printed;
    EXPECT_EQ(printed.find("Crystal"), std::string::npos) << printed;
}

// The reply carries the same session id the profile already has. No Stats.dat is written, yet the
// cache still is.
TEST_F(CatalogTest, TheSameSessionIdDoesNotSaveTheProfile) {
    GetStats()->m_SessionID = "plain-session";
    FetchCatalog(Url("/variant/plain-response"));
    EXPECT_FALSE(Exists("Stats.dat"));
    EXPECT_TRUE(Exists("catalogx.bin"));
}

// Each path fails in its own way. For every one, the response reports failure with a message, and
// only the fixture's local line remains, with no "Not on Server" tag. No cache is written and the
// session id stays empty. RemoveAllLines between cases keeps the count of one about the current
// case.
TEST_F(CatalogTest, AFailedOrHostileReplyKeepsNoLinesAndNoCache) {
    const char* paths[] = {"/variant/success0",  "/variant/notfound",     "/variant/unexpected-class", "/variant/brace",
                           "/variant/oversized", "/variant/ftp-redirect", "/variant/redirect/6"};
    for (const char* path : paths) {
        FetchCatalog(Url(path));
        CCatalog& catalog = CCatalog::GetInstance();
        ASSERT_NE(catalog.GetResponse(), nullptr) << path;
        EXPECT_FALSE(catalog.GetResponse()->m_Success) << path;
        EXPECT_FALSE(catalog.GetResponse()->m_ErrorMessage.IsEmpty()) << path;
        ASSERT_EQ(catalog.GetCount(), 1) << path;
        EXPECT_EQ(Text(catalog.GetAt(0)->m_Tags), "") << path << ": no server lines, no \"Not on Server\"";
        EXPECT_FALSE(Exists("catalogx.bin")) << path;
        EXPECT_TRUE(GetStats()->m_SessionID.IsEmpty()) << path;
        catalog.RemoveAllLines();
    }
    // A port with nothing listening gives the connection error text.
    FetchCatalog(ClosedUrl());
    EXPECT_EQ(Text(CCatalog::GetInstance().GetResponse()->m_ErrorMessage), "Couldn't connect to server");
}

// A session id is kept in the profile and sent with every later request: one longer than any the service gives
// makes the reply a failed one, and neither the profile, its file nor the catalog's cache takes anything of it (a
// reply with a 7 MB session id was kept, saved and would have been sent on).
TEST_F(CatalogTest, AReplyWithASessionIdLongerThanTheGameKeepsIsAFailedReply) {
    // A port of 0 means the python service did not start, so the test is skipped rather than
    // failed.
    CLoopbackTlsService service(CAROMBLE_SOURCE_DIR, true);
    if (service.GetPort() == 0)
        GTEST_SKIP() << "python3 could not start the loopback server";
    struct CCase {
        int m_Length;
        bool m_Kept;
    };
    // The cases are one character over the cap, 1 MiB (1 << 20 = 1,048,576 characters), and
    // exactly the cap. A length equal to kMaxSessionIDLength is still kept, so the cap is
    // inclusive.
    for (const CCase& c : {CCase{CWebResponse::kMaxSessionIDLength + 1, false}, CCase{1 << 20, false},
                           CCase{CWebResponse::kMaxSessionIDLength, true}}) {
        GetStats()->m_SessionID = "before";
        // Both files are removed first, so Exists reports what this case alone wrote.
        std::remove(Path("Stats.dat").c_str());
        std::remove(Path("catalogx.bin").c_str());
        FetchCatalog(service.Url("/session/" + std::to_string(c.m_Length)));
        const CWebResponse* reply = CCatalog::GetInstance().GetResponse();
        ASSERT_NE(reply, nullptr) << c.m_Length;
        EXPECT_EQ(reply->m_Success, c.m_Kept) << c.m_Length;
        EXPECT_EQ(Exists("catalogx.bin"), c.m_Kept) << c.m_Length;
        EXPECT_EQ(Exists("Stats.dat"), c.m_Kept) << c.m_Length;
        if (c.m_Kept) {
            // The service answers with a session id of m_Length 's' characters, and the kept one
            // arrives unchanged.
            EXPECT_EQ(Text(GetStats()->m_SessionID), std::string(static_cast<size_t>(c.m_Length), 's'));
        } else {
            EXPECT_EQ(Text(GetStats()->m_SessionID), "before") << c.m_Length;
            EXPECT_TRUE(reply->m_SessionID.IsEmpty()) << c.m_Length;
            EXPECT_NE(Text(reply->m_ErrorMessage).find("session id"), std::string::npos) << Text(reply->m_ErrorMessage);
        }
        CCatalog::GetInstance().RemoveAllLines();
    }
}

// A profile written before replies were held to the cap may hold a longer session id: it is dropped, not sent.
TEST_F(CatalogTest, AnOverLongSessionIdAlreadyInTheProfileIsDroppedInsteadOfSent) {
    // The lengths are the cap, one over it, and 7 MiB (7 << 20 = 7,340,032). SessionIDToSend
    // empties an over-long id in the profile as well as returning nothing to send.
    for (const int length : {CWebResponse::kMaxSessionIDLength, CWebResponse::kMaxSessionIDLength + 1, 7 << 20}) {
        GetStats()->m_SessionID = CJString(std::string(static_cast<size_t>(length), 's').c_str());
        const bool kept = length <= CWebResponse::kMaxSessionIDLength;
        EXPECT_EQ(SessionIDToSend().GetLength(), kept ? length : 0) << length;
        EXPECT_EQ(GetStats()->m_SessionID.GetLength(), kept ? length : 0) << length;
    }
    // The stored id is cleared so later tests do not start with a long one.
    GetStats()->m_SessionID = CJString();
}

// The catalog request reads its reply and lines across the polls before its completion (a reply of 50,000 lines
// held one frame for a tenth of a second); the catalog changes only when the completion takes the reply, and only
// with the lines read for that transfer.
TEST_F(CatalogTest, TheRequestReadsItsLinesAheadAndTheCatalogChangesOnlyWithItsCompletion) {
    // Only the URL is set. The request is built and polled here, so that the polls and the
    // completion (ReceiveReply) can be watched apart.
    SetCatalogUrl(Url("/gateway/catalog.php"));
    CCatalog& catalog = CCatalog::GetInstance();
    catalog.RemoveAllLines();
    // The response is cleared first, so a nullptr after polling shows the polls did not hand the
    // reply to the catalog.
    catalog.SetResponse(nullptr);
    std::unique_ptr<CWebTransfer> ahead(CreateCatalogRequest());
    StartCatalogRequest(*ahead);
    PollUntilDone(*ahead);
    ASSERT_TRUE(ahead->IsDone());
    EXPECT_EQ(catalog.GetCount(), 0) << "read ahead, not yet taken";
    EXPECT_EQ(catalog.GetResponse(), nullptr);
    // The lines were read in the polls: what the reply's bytes hold afterwards makes no difference to them.
    const std::string body(reinterpret_cast<const char*>(ahead->GetReplyBuffer()->GetData()),
                           ahead->GetReplyBuffer()->GetLength());
    const std::string replaced = "CCatalogWebResponse\r\n{\r\n\tSuccess=1\r\n}\r\nID,Name\r\n";
    // The reply bytes are swapped for a reply with a header row and no lines. Crystal Caves still
    // being found after ReceiveReply shows the lines came from the polls.
    ahead->GetReplyBuffer()->Reset();
    ahead->GetReplyBuffer()->Write(replaced.data(), replaced.size());
    ahead->GetReplyBuffer()->Seek(0);
    catalog.ReceiveReply(*ahead);
    ASSERT_TRUE(catalog.GetResponse()->m_Success);
    EXPECT_NE(catalog.FindLevelSetByName(CJString("Crystal Caves")), nullptr) << body.size();
    catalog.RemoveAllLines();
    catalog.SetResponse(nullptr);
    // Another transfer's completion takes its own reply, read then; the lines read ahead are not its.
    std::unique_ptr<CWebTransfer> other(CreateCatalogRequest());
    // With the reply check removed, this transfer does not read ahead. Its /variant/columns reply
    // is read in ReceiveReply, and the lines read earlier for the first transfer are not used.
    other->SetReplyCheck(nullptr);
    other->Start(CJString(Url("/variant/columns").c_str()));
    PollUntilDone(*other);
    catalog.ReceiveReply(*other);
    ASSERT_GE(catalog.GetCount(), 2);
    EXPECT_EQ(Text(catalog.GetAt(0)->m_Name), "Semi,Colon Set");
    // The same reply read in the completion and read ahead gives the same catalog.
    std::vector<std::string> names[2];
    // Pass 0 removes the reply check, so lines are read at completion. Pass 1 keeps it, so lines
    // are read during the polls. Name, tags and installed state per line must match between the
    // two passes.
    for (int pass = 0; pass < 2; ++pass) {
        catalog.RemoveAllLines();
        std::unique_ptr<CWebTransfer> transfer(CreateCatalogRequest());
        if (pass == 0)
            transfer->SetReplyCheck(nullptr);
        StartCatalogRequest(*transfer);
        PollUntilDone(*transfer);
        catalog.ReceiveReply(*transfer);
        ASSERT_TRUE(catalog.GetResponse()->m_Success);
        for (int i = 0; i < catalog.GetCount(); ++i)
            names[pass].push_back(Text(catalog.GetAt(i)->m_Name) + "/" + Text(catalog.GetAt(i)->m_Tags) + "/" +
                                  std::to_string(catalog.GetAt(i)->m_Installed));
    }
    EXPECT_EQ(names[0], names[1]);
    EXPECT_GE(names[1].size(), 3u);
}

// Names with parent references or backslashes are left out of the list, so FindLevelSet returns -1
// for them, while the plain name is at index 0.
TEST_F(CatalogTest, NamesThatReachIntoFoldersAreRefused) {
    FetchCatalog(Url("/variant/path-names"));
    CCatalog& catalog = CCatalog::GetInstance();
    EXPECT_EQ(catalog.FindLevelSet("../../escape"), -1);
    EXPECT_EQ(catalog.FindLevelSet("sub\\dir"), -1);
    EXPECT_EQ(catalog.FindLevelSet("Plain Set"), 0);
}

// A gzip-encoded reply and a reply behind three redirects give the same four lines. The
// six-redirect path in the failure test is refused.
TEST_F(CatalogTest, GzipAndRedirectedRepliesFillTheCatalogToo) {
    for (const char* path : {"/variant/gzip", "/variant/redirect/3"}) {
        FetchCatalog(Url(path));
        EXPECT_TRUE(CCatalog::GetInstance().GetResponse()->m_Success) << path;
        EXPECT_EQ(CCatalog::GetInstance().GetCount(), 4) << path;
        CCatalog::GetInstance().RemoveAllLines();
    }
}

// The fixture's set plus a two-round local "Examples" set are installed. The server also lists
// "Examples", so the count stays 4 instead of 5.
TEST_F(CatalogTest, TheCacheIsReadBackWithoutAConnection) {
    PutUserMadeSet("Examples", 2);
    DeclareLists();
    FetchCatalog(Url("/gateway/catalog.php"));
    const std::string session = Text(GetStats()->m_SessionID);
    // The server lists a set called "Examples" as well: the local one is not added twice.
    EXPECT_EQ(CCatalog::GetInstance().GetCount(), 4);
    CCatalog::GetInstance().RemoveAllLines();
    // The session id is changed before LoadCache, so finding "kept" afterwards shows the cache
    // does not restore the id it was saved with.
    GetStats()->m_SessionID = "kept";
    CCatalog::GetInstance().LoadCache();
    CCatalog& catalog = CCatalog::GetInstance();
    ASSERT_EQ(catalog.GetCount(), 4);
    EXPECT_EQ(Text(catalog.GetAt(1)->m_Name), "Red,Blue");
    EXPECT_EQ(Text(catalog.GetAt(3)->m_Tags), "Not on Server");
    EXPECT_TRUE(catalog.GetResponse()->m_Success);
    // The cache changes neither the session id nor the URL directory.
    EXPECT_EQ(Text(GetStats()->m_SessionID), "kept");
    (void)session;
}

// There is no catalogx.bin here. LoadCache leaves the response null and lists the two local sets
// alone.
TEST_F(CatalogTest, WithoutACacheOnlyTheLocalSetsAreListed) {
    PutUserMadeSet("Examples", 2);
    DeclareLists();
    CCatalog::GetInstance().LoadCache();
    CCatalog& catalog = CCatalog::GetInstance();
    EXPECT_EQ(catalog.GetResponse(), nullptr);
    ASSERT_EQ(catalog.GetCount(), 2);
    const int examples = catalog.FindLevelSet("examples");
    ASSERT_GE(examples, 0);
    EXPECT_EQ(Text(catalog.GetAt(examples)->m_Tags), "Examples");
    // With exactly two lines, 1 - examples is the other line's index: the fixture's set, which has
    // no tags.
    EXPECT_EQ(Text(catalog.GetAt(1 - examples)->m_Tags), "");
}

// The columns reply does not list "Examples". The local line gets "Not on Server" first and then
// its own "Examples" tag.
TEST_F(CatalogTest, LocalExamplesBesideServerLinesCarryBothTags) {
    PutUserMadeSet("Examples", 2);
    DeclareLists();
    FetchCatalog(Url("/variant/columns"));
    CCatalog& catalog = CCatalog::GetInstance();
    const CCatalogLineFromServer* examples = catalog.FindLevelSetByName("Examples");
    ASSERT_NE(examples, nullptr);
    EXPECT_EQ(Text(examples->m_Tags), "Not on Server;Examples");
}

// The three contents are another class, unbalanced braces, and a reply marked Success=0 followed
// by lines. Each gives a failed response and only the fixture's local line.
TEST_F(CatalogTest, ADamagedCacheIsReportedAndListsOnlyLocalSets) {
    const char* contents[] = {"CStats\r\n{\r\n}\r\n", "{\r\n{\r\n",
                              "CWebResponse\r\n{\r\n\tSuccess=0\r\n}\r\nID\r\n1\r\n"};
    for (const char* content : contents) {
        Put("catalogx.bin", content);
        CCatalog::GetInstance().LoadCache();
        CCatalog& catalog = CCatalog::GetInstance();
        ASSERT_NE(catalog.GetResponse(), nullptr) << content;
        EXPECT_FALSE(catalog.GetResponse()->m_Success) << content;
        EXPECT_EQ(catalog.GetCount(), 1) << content;
        catalog.RemoveAllLines();
    }
}

// A local set named like a server line marks that server line installed instead of adding a second
// line.
TEST_F(CatalogTest, AnInstalledSetOnTheServerIsShownInstalled) {
    PutUserMadeSet("Crystal Caves", 1);
    DeclareLists();
    FetchCatalog(Url("/gateway/catalog.php"));
    CCatalog& catalog = CCatalog::GetInstance();
    EXPECT_TRUE(catalog.GetAt(0)->m_Installed);
    EXPECT_EQ(catalog.GetCount(), 4) << "the local set is the server's";
}

// In the download URL the name is percent-escaped (blank as %20, comma as %2C). The suffix follows
// the game version: CarombleZ for version 3, CarombleEW for version 2. Build 62 passes the check.
// The failing line's message appends the directory's new-build text after a blank line.
TEST_F(CatalogTest, DownloadAndPreviewURLsAndTheBuildCheck) {
    FetchCatalog(Url("/gateway/catalog.php"));
    CCatalog& catalog = CCatalog::GetInstance();
    EXPECT_EQ(Text(MakeLevelSetDownloadURL(*catalog.GetAt(0))), Url("/download/Crystal%20Caves.CarombleZ"));
    EXPECT_EQ(Text(MakeLevelSetDownloadURL(*catalog.GetAt(1))), Url("/download/Red%2CBlue.CarombleEW"));
    EXPECT_EQ(Text(MakePreviewImageURL(*catalog.GetAt(0))), Url("/images/cc.jpg"));
    CJString message;
    EXPECT_TRUE(CheckRequiredBuild(catalog.GetAt(0)->m_RequiredBuild, message));
    EXPECT_FALSE(CheckRequiredBuild(catalog.GetAt(1)->m_RequiredBuild, message));
    EXPECT_EQ(Text(message), "The selected level set cannot be played with this version of the game.  A free update "
                             "is required before the level set can be downloaded.\r\n\r\nGet build 63 from the site.");
    struct Case {
        int line;
        bool file;
    };
    for (const Case c : {Case{0, true}, Case{1, false}}) {
        CWebTransfer download;
        download.Start(MakeLevelSetDownloadURL(*catalog.GetAt(c.line)));
        PollUntilDone(download);
        EXPECT_EQ(IsRoundSetFileReply(download), c.file) << c.line;
        if (!c.file) {
            std::unique_ptr<CWebResponse> reply(download.GetResponse());
            EXPECT_EQ(Text(reply->m_ErrorMessage), "No such level set.");
        }
    }
}

// The name is given in single bytes. In the path, ß and ü go out as two escaped UTF-8 bytes each,
// %C3%9F and %C3%BC, and blanks as %20.
TEST_F(CatalogTest, NamesWithBlanksAndAccentsReachTheServiceAsUtf8Escapes) {
    FetchCatalog(Url("/gateway/catalog.php"));
    CCatalogLineFromServer line;
    line.SetDefaults();
    line.m_Name = "Gro\xdf" "e Pr\xfc" "fung";
    line.m_GameVersion = 3;
    // The service hands the picture's path as it stands, blanks and all.
    line.m_ImageURL = "Aurora Drift.jpg";
    // Counting the requests first makes before and before + 1 the indices of this test's two
    // requests.
    const size_t before = Requests().size();
    for (const CJString& url : {MakePreviewImageURL(line), MakeLevelSetDownloadURL(line)}) {
        CWebTransfer transfer;
        StartServiceRequest(transfer, url);
        PollUntilDone(transfer);
        EXPECT_TRUE(transfer.GetErrorText().IsEmpty()) << transfer.GetErrorText().GetText();
    }
    const auto requests = Requests();
    ASSERT_EQ(requests.size(), before + 2);
    EXPECT_EQ(requests[before].m_Path, "/images/Aurora%20Drift.jpg");
    EXPECT_EQ(requests[before + 1].m_Path, "/download/Gro%C3%9Fe%20Pr%C3%BCfung.CarombleZ");
}

// SplitString replaces the list's old contents, so "stale" never survives. An empty text gives no
// pieces, and a trailing separator adds no empty piece, while leading and middle empty pieces are
// kept. AppendUniqueStrings ignores case, so "kids" is not added beside "Kids".
TEST(CatalogStringsTest, SplitJoinAndAppendUnique) {
    struct Case {
        const char* text;
        std::vector<std::string> pieces;
    };
    const Case cases[] = {
        {"", {}}, {"a", {"a"}}, {"a;b", {"a", "b"}}, {"a;;b", {"a", "", "b"}}, {"a;", {"a"}}, {";a", {"", "a"}},
    };
    for (const Case& c : cases) {
        std::vector<CJString> list{CJString("stale")};
        SplitString(c.text, ';', list);
        std::vector<std::string> got;
        for (const CJString& piece : list)
            got.push_back(piece.GetText());
        EXPECT_EQ(got, c.pieces) << c.text;
    }
    EXPECT_EQ(Text(JoinStrings(";", {CJString("a"), CJString("b")})), "a;b");
    std::vector<CJString> list{CJString("Kids")};
    AppendUniqueStrings(list, {CJString("kids"), CJString("Space")});
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(Text(list[1]), "Space");
}

// A set name must be one file name component: not empty, not starting with a dot, no slash,
// backslash or colon, no control character such as tab, newline or 0x7f, and at most 100
// characters.
TEST(CatalogNamesTest, OnlyOneFileNameComponentIsASetName) {
    struct Case {
        std::string name;
        bool safe;
    };
    const Case cases[] = {
        {"Crystal Caves", true},
        {"Red,Blue", true},
        {"", false},
        {".", false},
        {"..", false},
        {".hidden", false},
        {"a/b", false},
        {"a\\b", false},
        {"C:set", false},
        {std::string("tab\there"), false},
        {std::string("new\nline"), false},
        {std::string("del\x7f"), false},
        {std::string(100, 'n'), true},
        {std::string(101, 'n'), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsSafeLevelSetName(CJString(c.name.c_str())), c.safe) << c.name;
}

// The header is followed by one line with 300,000 commas and then kMaxCatalogLines + 500 lines,
// each with two tags of its own. The catalog stops at kMaxCatalogLines lines and the tag list at
// kMaxKnownTags. The wide line still keeps its name.
TEST_F(CatalogTest, AHugeReplyIsReadWithinItsBoundsOfLinesColumnsAndTags) {
    std::string text = "ID,Name,Tags\r\n";
    // Far more lines than a catalog may hold, each with its own tags, and one line of very many columns.
    text += "1,Wide" + std::string(300000, ',') + "\r\n";
    for (int i = 0; i < kMaxCatalogLines + 500; ++i)
        text += std::to_string(i + 2) + ",Set " + std::to_string(i) + ",t" + std::to_string(i) + "a;t" +
                std::to_string(i) + "b\r\n";
    CMemFileBuf buffer;
    buffer.Write(text.data(), text.size());
    buffer.Seek(0);
    CCatalog& catalog = CCatalog::GetInstance();
    catalog.ReadLines(buffer);
    EXPECT_EQ(catalog.GetCount(), kMaxCatalogLines);
    EXPECT_EQ(GetTagList().GetCount(), kMaxKnownTags);
    EXPECT_STREQ(catalog.GetAt(0)->m_Name.GetText(), "Wide");
    catalog.RemoveAllLines();
    // The tag list is cleared on its own, as RemoveAllLines does not empty it.
    GetTagList().RemoveAll();
    std::vector<CJString> pieces;
    // With a limit of 10, a text of 1000 separators gives 10 pieces, not 1000.
    SplitString(CJString(std::string(1000, ';').c_str()), ';', pieces, 10);
    EXPECT_EQ(pieces.size(), 10u);
}

// A line whose service gave no round count ("Rounds" 0: its text has no "Rounds=" line) is never finished, neither
// in the list nor for the "Finished Playing" filter: never played it is 0%, played at all it is partly played.
TEST_F(CatalogTest, ALineWithoutARoundCountIsNeverFinished) {
    // Untold's Rounds column is 0 and Told's is 4.
    const std::string text = "ID,Name,Rounds\r\n1,Untold,0\r\n2,Told,4\r\n";
    CMemFileBuf buffer;
    buffer.Write(text.data(), text.size());
    buffer.Seek(0);
    CCatalog& catalog = CCatalog::GetInstance();
    catalog.ReadLines(buffer);
    ASSERT_EQ(catalog.GetCount(), 2);
    CCatalogLineFromServer& untold = *catalog.GetAt(0);
    CPlayerStatsForRoundSet* record = GetStats()->GetCurrentPlayer()->GetStatsForRoundSetNamed(CJString("Untold"));
    // The "Played" choices: 1 never played, 2 partially completed, 3 finished playing.
    auto listed = [&](int32_t played) {
        CCatalogFilter filter;
        filter.m_PlayedLimit = played;
        std::vector<int> rows;
        uint32_t sum = 0;
        FilterCatalog(catalog, filter, 0, rows, sum);
        return std::find(rows.begin(), rows.end(), 0) != rows.end();
    };
    struct Case {
        uint32_t m_Completed;
        uint32_t m_Points;
        int32_t m_Percent;
        bool m_Never;
        bool m_Partly;
    };
    // No rounds and no points is 0%, listed as never played. Points alone give 1%. Three rounds
    // completed still give 1%, since there is no count to measure them against. No case is listed
    // as finished.
    const Case cases[] = {{0, 0, 0, true, false}, {0, 50, 1, false, true}, {3, 400, 1, false, true}};
    for (const Case& c : cases) {
        record->m_NumberOfRoundsCompleted = c.m_Completed;
        record->m_CareerTotals.m_PointsScored = c.m_Points;
        UpdateLineForPlayer(untold);
        EXPECT_EQ(untold.m_PlayedPercent, c.m_Percent) << c.m_Completed << " rounds, " << c.m_Points << " points";
        EXPECT_EQ(listed(1), c.m_Never) << c.m_Completed << " rounds";
        EXPECT_EQ(listed(2), c.m_Partly) << c.m_Completed << " rounds";
        EXPECT_FALSE(listed(3)) << c.m_Completed << " rounds";
    }
    catalog.RemoveAllLines();
}

// The list's "Played" column and the details pane's "Played" figure round alike: 1 of 13 rounds is 8% in both.
TEST_F(CatalogTest, ThePlayedPercentOfTheListRoundsAsTheDetailsDo) {
    // The percent is rounds completed over 13: 1 gives 8, 6 gives 46, 12 gives 92 and 13 gives
    // 100. A count above 13, such as 999, stays at 100. Points with no rounds give 1.
    CStats* stats = GetStats();
    CPlayerStatsForRoundSet* record = stats->GetCurrentPlayer()->GetStatsForRoundSetNamed(CJString("Thirteen"));
    CCatalogLineFromServer line;
    line.m_Name = "Thirteen";
    line.m_Rounds = 13;
    struct Case {
        uint32_t m_Completed;
        uint32_t m_Points;
        int32_t m_Percent;
    };
    const Case cases[] = {{0, 0, 0}, {0, 50, 1}, {1, 0, 8}, {6, 0, 46}, {12, 0, 92}, {13, 0, 100}, {999, 0, 100}};
    for (const Case& c : cases) {
        record->m_NumberOfRoundsCompleted = c.m_Completed;
        record->m_CareerTotals.m_PointsScored = c.m_Points;
        UpdateLineForPlayer(line);
        EXPECT_EQ(line.m_PlayedPercent, c.m_Percent) << c.m_Completed << " of 13, " << c.m_Points << " points";
        // Only cases with no more than 13 rounds and no points-only play are checked against
        // DownloadPercent, since the others are capped or raised to 1.
        if (c.m_Completed <= 13 && c.m_Points == 0)
            EXPECT_EQ(line.m_PlayedPercent, DownloadPercent(static_cast<float>(c.m_Completed) / 13.0f));
    }
}
