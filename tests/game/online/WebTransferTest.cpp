// The web transfer against the loopback service: replies, encodings, redirects, failures and hostile answers, each
// through the real libcurl, polled frame by frame.
#include "game/online/WebTransfer.h"
#include "game/online/Catalog.h"
#include "game/online/CatalogWebResponse.h"
#include "tests/game/online/OnlineFixture.h"
#include "tests/game/online/TlsService.h"

#include "engine/files/File.h"
#include "engine/object/Command.h"
#include "engine/platform/SlicedJob.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

namespace {

// Counts the runs of the completion command given to a transfer. Each test that checks it sets it
// back to 0 first, because the counter is shared by the whole program.
int g_Completions = 0;

void CountCompletion() {
    ++g_Completions;
}

// Copies the whole reply buffer into a string. It answers an empty string when the transfer has no
// buffer, so a failed or unstarted transfer can still be compared.
std::string Body(CWebTransfer& transfer) {
    const CMemFileBuf* reply = transfer.GetReplyBuffer();
    return reply == nullptr ? std::string()
                            : std::string(reinterpret_cast<const char*>(reply->GetData()), reply->GetLength());
}

} // namespace

using WebTransferTest = OnlineTest;

TEST_F(WebTransferTest, CompletionRunsOnceAndTheReplyIsTheServicesObject) {
    // Reset here, as the counter still holds counts from earlier tests.
    g_Completions = 0;
    CWebTransfer transfer;
    transfer.SetCompletionCommand(new CFunctionCommand(&CountCompletion));
    transfer.AddFormString("SessionID", "");
    transfer.Start(Url("/gateway/catalog.php").c_str());
    // Right after Start, the response code is still 0: the reply is gathered on the web thread and
    // only collected by a poll.
    EXPECT_EQ(transfer.GetResponseCode(), 0);
    PollUntilDone(transfer);
    // Extra polls after the transfer is done must not run the completion again; the count below
    // stays at 1.
    for (int i = 0; i < 3; ++i)
        transfer.Poll();
    EXPECT_EQ(g_Completions, 1);
    EXPECT_TRUE(transfer.Succeeded());
    EXPECT_EQ(transfer.GetResponseCode(), 200);
    EXPECT_EQ(std::string(transfer.GetContentType().GetText()), "text/plain");
    std::unique_ptr<CWebResponse> reply(transfer.GetResponse());
    ASSERT_TRUE(reply->IsKindOf(CCatalogWebResponse::SGetClassInfo()));
    EXPECT_TRUE(reply->m_Success);
    // rfind with position 0 tests that the text starts with "sess-", as the service's session ids
    // do.
    EXPECT_EQ(std::string(reply->m_SessionID.GetText()).rfind("sess-", 0), 0u);
    // The buffer stands just after the object: the header line of the lines comes next.
    CJString next;
    // The test expects the first line after the object to start the catalog's column header, so
    // GetResponse leaves the buffer positioned after what it read.
    transfer.GetReplyBuffer()->ReadLine(next);
    EXPECT_EQ(std::string(next.GetText()).rfind("ID,Name,", 0), 0u);
    const auto requests = Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].m_Method, "POST");
}

TEST_F(WebTransferTest, AGetWithoutFieldsAndAFilePartNamedAfterItsFile) {
    // Put writes the file into the program folder, so the upload below reads real bytes from disk.
    Put("upload/My Set.CarombleZ", "round set bytes");
    CWebTransfer get;
    get.Start(Url("/images/cc.jpg").c_str());
    PollUntilDone(get);
    // A transfer with no form fields goes out as a GET, and the image's first two bytes arrive
    // unchanged.
    EXPECT_EQ(Body(get).substr(0, 2), "\xff\xd8");
    CWebTransfer post;
    // An integer value is sent as its decimal text, recorded by the service as "1".
    post.AddFormString("ispostback", 1);
    // The file part's content is what the service records as the field's value.
    post.AddFormFile("file", Path("upload/My Set.CarombleZ").c_str());
    post.Start(Url("/gateway/submit.php").c_str());
    PollUntilDone(post);
    const auto requests = Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].m_Method, "GET");
    EXPECT_EQ(requests[1].Field("ispostback"), "1");
    EXPECT_EQ(requests[1].Field("file"), "round set bytes");
}

TEST_F(WebTransferTest, GzipIsDecodedAndRedirectsAreFollowedUpToFive) {
    struct Case {
        const char* path;
        bool ok;
    };
    // Five redirects in a row are still followed; the sixth makes the transfer fail with an error
    // text, while the gzip variant is inflated before the object is read.
    const Case cases[] = {
        {"/variant/gzip", true},
        {"/variant/redirect/1", true},
        {"/variant/redirect/5", true},
        {"/variant/redirect/6", false},
    };
    for (const Case& c : cases) {
        CWebTransfer transfer;
        transfer.AddFormString("SessionID", "");
        transfer.Start(Url(c.path).c_str());
        PollUntilDone(transfer);
        std::unique_ptr<CWebResponse> reply(transfer.GetResponse());
        // The reply's error message is streamed so that a failing case names its cause.
        EXPECT_EQ(reply->m_Success, c.ok) << c.path << ": " << reply->m_ErrorMessage.GetText();
        if (c.ok) {
            EXPECT_EQ(Body(transfer).rfind("CCatalogWebResponse", 0), 0u) << c.path;
        } else {
            EXPECT_FALSE(transfer.GetErrorText().IsEmpty()) << c.path;
        }
    }
}

TEST_F(WebTransferTest, FailuresBecomeAReplyWithTheirMessage) {
    CWebTransfer notFound;
    notFound.Start(Url("/variant/notfound").c_str());
    PollUntilDone(notFound);
    EXPECT_FALSE(notFound.Succeeded());
    std::unique_ptr<CWebResponse> page(notFound.GetResponse());
    EXPECT_FALSE(page->m_Success);
    // An HTTP error code becomes a failed reply whose message carries the code. A refused
    // connection has no code (0) and carries libcurl's own error text.
    EXPECT_STREQ(page->m_ErrorMessage.GetText(), "HTTP Response code: 404");

    CWebTransfer refused;
    refused.Start(ClosedUrl().c_str());
    PollUntilDone(refused);
    EXPECT_FALSE(refused.Succeeded());
    EXPECT_EQ(refused.GetResponseCode(), 0);
    std::unique_ptr<CWebResponse> noConnection(refused.GetResponse());
    EXPECT_FALSE(noConnection->m_Success);
    EXPECT_STREQ(noConnection->m_ErrorMessage.GetText(), "Couldn't connect to server");
}

TEST_F(WebTransferTest, AStalledServiceIsEndedByTheTimeOutWhileFramesGoOn) {
    g_Completions = 0;
    CWebTransfer transfer;
    transfer.SetCompletionCommand(new CFunctionCommand(&CountCompletion));
    // Short time-outs let the stalled service run into them quickly while the test keeps polling.
    transfer.SetTimeouts(5, 1);
    transfer.Start(Url("/variant/slow").c_str());
    const int frames = PollUntilDone(transfer);
    ASSERT_TRUE(transfer.IsDone());
    // Each poll returned at once: the frames went on while the service held the reply back.
    EXPECT_GT(frames, 20);
    // Even a timed-out transfer runs its completion exactly once.
    EXPECT_EQ(g_Completions, 1);
    std::unique_ptr<CWebResponse> reply(transfer.GetResponse());
    EXPECT_FALSE(reply->m_Success);
    EXPECT_STREQ(reply->m_ErrorMessage.GetText(), "Timeout was reached");
}

TEST_F(WebTransferTest, HostileAnswersAreRefused) {
    struct Case {
        const char* path;
        const char* message; // part of the error message
    };
    // For the redirect cases the expected part is empty, which find always matches; for them only
    // the non-empty check at the end of the loop applies.
    const Case cases[] = {
        {"/variant/unexpected-class", "HTTP Response code: 200"},
        {"/variant/unknown-class", "HTTP Response code: 200"},
        {"/variant/brace", "HTTP Response code: 200"},
        {"/variant/oversized", "larger than"},
        {"/variant/ftp-redirect", ""},
        {"/variant/file-redirect", ""},
    };
    for (const Case& c : cases) {
        CWebTransfer transfer;
        // The catalog's reply limit makes the oversized variant fail with a "larger than" message
        // instead of being read in full.
        transfer.SetMaxBodyBytes(kMaxCatalogReplyBytes);
        transfer.Start(Url(c.path).c_str());
        PollUntilDone(transfer);
        ASSERT_TRUE(transfer.IsDone()) << c.path;
        std::unique_ptr<CWebResponse> reply(transfer.GetResponse());
        EXPECT_FALSE(reply->m_Success) << c.path;
        EXPECT_NE(std::string(reply->m_ErrorMessage.GetText()).find(c.message), std::string::npos)
            << c.path << ": " << reply->m_ErrorMessage.GetText();
        EXPECT_FALSE(reply->m_ErrorMessage.IsEmpty()) << c.path;
    }
}

TEST_F(WebTransferTest, OnlyHttpAndHttpsAreSpoken) {
    // The local file, ftp and gopher schemes are all refused before any data arrives: the reply
    // buffer stays empty and the error text is set.
    for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/catalog.txt", "gopher://127.0.0.1/"}) {
        CWebTransfer transfer;
        transfer.Start(url);
        PollUntilDone(transfer);
        std::unique_ptr<CWebResponse> reply(transfer.GetResponse());
        EXPECT_FALSE(reply->m_Success) << url;
        EXPECT_FALSE(transfer.GetErrorText().IsEmpty()) << url;
        EXPECT_EQ(transfer.GetReplyBuffer()->GetLength(), 0u) << url;
    }
}

TEST_F(WebTransferTest, AnHttpsServiceWithACertificateNobodyVouchesForIsRefused) {
    // s_TlsPort is 0 when the fixture could not make the certificate, so the test is skipped
    // instead of failing.
    if (s_TlsPort == 0)
        GTEST_SKIP() << "openssl could not make a certificate";
    CWebTransfer transfer;
    transfer.Start(("https://127.0.0.1:" + std::to_string(s_TlsPort) + "/gateway/catalog.php").c_str());
    PollUntilDone(transfer);
    ASSERT_TRUE(transfer.IsDone());
    std::unique_ptr<CWebResponse> reply(transfer.GetResponse());
    EXPECT_FALSE(reply->m_Success);
    EXPECT_NE(std::string(reply->m_ErrorMessage.GetText()).find("certificate"), std::string::npos)
        << reply->m_ErrorMessage.GetText();
    // The handshake fails before any request is made, so the service records nothing.
    EXPECT_TRUE(Requests().empty()) << "nothing was sent to it";
}

TEST_F(WebTransferTest, HttpsTransfersReadTheAuthoritiesOnceOffTheGamesThreadAndStillCheckThePeer) {
    // A server of its own, started here and stopped when the test ends; its certificate authority
    // is put into the bundle below.
    CLoopbackTlsService service(CAROMBLE_SOURCE_DIR);
    if (service.GetPort() == 0)
        GTEST_SKIP() << "python3 or openssl could not start the https server";
    // The system's authorities and the loopback server's, as a player's game would read them with it trusted.
    SetWebCertificateAuthorities(service.MakeBundle("/etc/ssl/certs/ca-certificates.crt").c_str(), "");
    // The count of times the authority store was read, taken before the transfers so that only
    // their loads are compared.
    const int loadsBefore = GetWebCertificateStoreLoads();
    for (int i = 0; i < 3; ++i) {
        CWebTransfer transfer;
        transfer.Start(service.Url("/gateway/rate.php").c_str());
        // The web thread holds the request until the authorities are read; nothing is read on this thread.
        PollUntilDone(transfer);
        ASSERT_TRUE(transfer.IsDone()) << i;
        std::unique_ptr<CWebResponse> reply(transfer.GetResponse());
        EXPECT_TRUE(reply->m_Success) << i << ": " << reply->m_ErrorMessage.GetText();
        EXPECT_STREQ(reply->m_SessionID.GetText(), "tls-session") << i;
    }
    // Three transfers with the same authorities cause one read of the store.
    EXPECT_EQ(GetWebCertificateStoreLoads(), loadsBefore + 1) << "three transfers, one read of the authorities";

    // The store really checks: without the loopback server's authority, the same server is refused.
    SetWebCertificateAuthorities("/etc/ssl/certs/ca-certificates.crt", "");
    {
        CWebTransfer transfer;
        transfer.Start(service.Url("/gateway/rate.php").c_str());
        PollUntilDone(transfer);
        ASSERT_TRUE(transfer.IsDone());
        std::unique_ptr<CWebResponse> reply(transfer.GetResponse());
        EXPECT_FALSE(reply->m_Success);
        EXPECT_NE(std::string(reply->m_ErrorMessage.GetText()).find("certificate"), std::string::npos)
            << reply->m_ErrorMessage.GetText();
    }
    // An authority file that cannot be read trusts nobody.
    SetWebCertificateAuthorities(Path("missing.pem").c_str(), "");
    {
        CWebTransfer transfer;
        transfer.Start(service.Url("/gateway/rate.php").c_str());
        PollUntilDone(transfer);
        std::unique_ptr<CWebResponse> reply(transfer.GetResponse());
        EXPECT_FALSE(reply->m_Success);
    }
    // The bundle lives in the service's folder, which is removed with the service, so the setting
    // is cleared before the test ends.
    SetWebCertificateAuthorities("", "");
}

TEST_F(WebTransferTest, AnHttpsRequestIsMadeBetweenPollsAndOnePollCollectsIt) {
    CLoopbackTlsService service(CAROMBLE_SOURCE_DIR);
    if (service.GetPort() == 0)
        GTEST_SKIP() << "python3 or openssl could not start the https server";
    SetWebCertificateAuthorities(service.MakeBundle("/etc/ssl/certs/ca-certificates.crt").c_str(), "");
    {
        // The authorities are read with the first request.
        CWebTransfer first;
        // This first transfer pays for reading the authorities, so the timed one below measures
        // only the request.
        first.Start(service.Url("/gateway/rate.php").c_str());
        PollUntilDone(first);
        ASSERT_TRUE(first.Succeeded());
    }
    // The connection, the TLS handshake, the request and the reply all happen while the game does not poll: a
    // request driven by the polls would need a poll for each of those steps.
    CWebTransfer transfer;
    transfer.Start(service.Url("/gateway/rate.php").c_str());
    int polls = 0;
    // At most two polls with a three-second sleep before each: the whole request must finish
    // between polls, not be driven step by step by them.
    for (; polls < 2 && !transfer.IsDone(); ++polls) {
        std::this_thread::sleep_for(std::chrono::seconds(3));
        transfer.Poll();
    }
    ASSERT_TRUE(transfer.IsDone()) << "after " << polls << " polls";
    std::unique_ptr<CWebResponse> reply(transfer.GetResponse());
    EXPECT_TRUE(reply->m_Success) << reply->m_ErrorMessage.GetText();
    EXPECT_STREQ(reply->m_SessionID.GetText(), "tls-session");
    SetWebCertificateAuthorities("", "");
}

TEST_F(WebTransferTest, StoppingTheWebThreadEndsARunningRequestPromptly) {
    // The death test forks a child; the threadsafe style re-runs the program there, so the web
    // thread is in a proper state in the child.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string url = Url("/variant/slow");
    // In a process of its own: the stop is the program's end.
    EXPECT_EXIT(
        {
            g_Completions = 0;
            auto* transfer = new CWebTransfer();
            transfer->SetCompletionCommand(new CFunctionCommand(&CountCompletion));
            transfer->Start(url.c_str());
            for (int i = 0; i < 20; ++i) {
                // Twenty short polls give the request time to reach the slow service before the
                // web thread is stopped.
                transfer->Poll();
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            const bool running = !transfer->IsDone();
            const auto start = std::chrono::steady_clock::now();
            WebGlobalCleanup();
            const double seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            // A transfer still alive after the stop finds its request ended, without its completion running on
            // another thread; deleting it is safe.
            transfer->Poll();
            const bool ended = transfer->IsDone() && transfer->GetErrorText().IsNotEmpty();
            delete transfer;
            std::fprintf(stderr, "running %d, stop %.3f s, ended %d, completions %d\n", running ? 1 : 0, seconds,
                         ended ? 1 : 0, g_Completions);
            std::_Exit(running && seconds < 1.0 && ended && g_Completions == 1 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "running 1, stop 0\\.[0-9]+ s, ended 1, completions 1");
}

// ReadExpectedObject accepts text only when it is a complete object of CWebResponse or a class
// derived from it. Other known classes, unknown names, empty text, bare braces and a missing
// closing brace each give no object and an error text.
TEST_F(WebTransferTest, OnlyTheExpectedClassIsMadeFromOutsideText) {
    struct Case {
        const char* text;
        bool read;
    };
    const Case cases[] = {
        {"CWebResponse\r\n{\r\n\tSuccess=1\r\n}\r\n", true},
        {"CCatalogWebResponse\r\n{\r\n\tRate URL=x\r\n}\r\n", true},
        {"CCatalog\r\n{\r\n}\r\n", false},
        {"CStats\r\n{\r\n}\r\n", false},
        {"NoSuchClass\r\n{\r\n}\r\n", false},
        {"", false},
        {"{\r\n{\r\n{\r\n", false},
        {"CWebResponse\r\n{\r\n\tSuccess=1\r\n", false},
    };
    for (const Case& c : cases) {
        CMemFileBuf buffer;
        buffer.Write(c.text, std::strlen(c.text));
        buffer.Seek(0);
        CJString error;
        std::unique_ptr<CObject> object(ReadExpectedObject(buffer, CWebResponse::SGetClassInfo(), error));
        EXPECT_EQ(object != nullptr, c.read) << c.text << " " << error.GetText();
        if (!c.read) {
            EXPECT_FALSE(error.IsEmpty()) << c.text;
        }
    }
}

TEST_F(WebTransferTest, TheGamesListPollsItsTransfersAndACompletionMayRemoveItsOwn) {
    CWebTransferList& list = GetWebTransfers();
    // Kept static so the captureless lambda below can reach it. The completion removes its own
    // transfer from the list while the list is being polled.
    static CWebTransfer* s_Removed = nullptr;
    auto* first = new CWebTransfer();
    auto* second = new CWebTransfer();
    s_Removed = second;
    second->SetCompletionCommand(new CFunctionCommand([] { GetWebTransfers().Remove(s_Removed); }));
    list.Add(first);
    list.Add(second);
    first->Start(Url("/images/a.jpg").c_str());
    second->Start(Url("/images/b.jpg").c_str());
    int frames = 0;
    // Runs until the first transfer is done and the second has removed itself, or until 4000
    // frames of 5 ms have passed.
    while ((!first->IsDone() || list.GetCount() > 1) && frames++ < 4000) {
        list.PollAll();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(first->IsDone());
    EXPECT_EQ(list.GetCount(), 1);
    // Clears the game's shared list, so the first transfer it still holds does not carry over into
    // other tests.
    list.Clear();
}

// UrlEscape escapes every reserved sign, the slash, the question mark and the percent sign
// included. UrlEscapeUnsafe leaves those so a given path keeps its shape. Both write non-ASCII
// bytes as UTF-8: the byte 0xE9 becomes %C3%A9.
TEST(UrlEscapeTest, BlanksAndNonAsciiArePercentEncodedAsUtf8) {
    const struct {
        const char* m_Text;
        const char* m_Whole;
        const char* m_Unsafe;
    } cases[] = {
        {"Crystal Caves", "Crystal%20Caves", "Crystal%20Caves"},
        {"Caf\xe9/1", "Caf%C3%A9%2F1", "Caf%C3%A9/1"},
        {"Gro\xdf" "e Pr\xfc" "fung", "Gro%C3%9Fe%20Pr%C3%BCfung", "Gro%C3%9Fe%20Pr%C3%BCfung"},
        // Windows-1252's own characters (the euro sign, 0x80) are their UTF-8 bytes, not Latin-1 ones.
        {"\x80 5", "%E2%82%AC%205", "%E2%82%AC%205"},
        {"My Set.jpg", "My%20Set.jpg", "My%20Set.jpg"},
        // A path the service gives keeps its folders, its query and the escapes it already has.
        {"pics/a%20b.jpg?v=2", "pics%2Fa%2520b.jpg%3Fv%3D2", "pics/a%20b.jpg?v=2"},
        {"a\"b<c>{d}|e\\f^g`h\ti", "a%22b%3Cc%3E%7Bd%7D%7Ce%5Cf%5Eg%60h%09i",
         "a%22b%3Cc%3E%7Bd%7D%7Ce%5Cf%5Eg%60h%09i"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(UrlEscape(c.m_Text).GetText(), c.m_Whole) << c.m_Text;
        EXPECT_STREQ(UrlEscapeUnsafe(c.m_Text).GetText(), c.m_Unsafe) << c.m_Text;
    }
}

TEST_F(WebTransferTest, RedirectsStayOnTheFirstSiteAndNeverRepostElsewhere) {
    CWebTransfer transfer;
    // A secret session field is sent to a service that answers with a redirect to another site.
    transfer.AddFormString("SessionID", "sess-secret");
    transfer.Start(Url("/variant/offsite-redirect").c_str());
    PollUntilDone(transfer);
    ASSERT_TRUE(transfer.IsDone());
    std::unique_ptr<CWebResponse> reply(transfer.GetResponse());
    EXPECT_FALSE(reply->m_Success);
    EXPECT_NE(std::string(reply->m_ErrorMessage.GetText()).find("another site"), std::string::npos)
        << reply->m_ErrorMessage.GetText();
    // Only the first request reached any service.
    EXPECT_EQ(Requests().size(), 1u);

    struct Case {
        const char* url;
        const char* origin;
    };
    // The origin is the lower-cased scheme and host with the port made explicit: 443 for https and
    // 80 for http when none is given. Text that is not a URL gives an empty origin.
    const Case cases[] = {
        {"http://127.0.0.1:8080/a", "http://127.0.0.1:8080"},
        {"HTTPS://Catalog.Example/x?y", "https://catalog.example:443"},
        {"http://catalog.example/x", "http://catalog.example:80"},
        {"not a url", ""},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(GetURLOrigin(c.url).GetText(), c.origin) << c.url;
}

TEST_F(WebTransferTest, AServiceGivenURLOfAWeakerSchemeThanTheCatalogsIsRefusedUnsent) {
    // With an https catalog, a service URL over plain http is refused before anything is sent. The
    // completion still runs once and the service records no request.
    SetCatalogUrl("https://127.0.0.1:1/gateway/catalog.php");
    g_Completions = 0;
    CWebTransfer transfer;
    transfer.SetCompletionCommand(new CFunctionCommand(&CountCompletion));
    transfer.AddFormString("SessionID", "sess-secret");
    // StartServiceRequest compares the URL's scheme with the catalog URL set in the channel
    // settings before starting.
    StartServiceRequest(transfer, Url("/gateway/rate.php").c_str());
    PollUntilDone(transfer);
    ASSERT_TRUE(transfer.IsDone());
    EXPECT_EQ(g_Completions, 1);
    std::unique_ptr<CWebResponse> reply(transfer.GetResponse());
    EXPECT_FALSE(reply->m_Success);
    EXPECT_TRUE(Requests().empty());
    // The same scheme as the catalog's goes out.
    SetCatalogUrl(Url("/gateway/catalog.php"));
    CWebTransfer same;
    StartServiceRequest(same, Url("/gateway/rate.php").c_str());
    PollUntilDone(same);
    EXPECT_TRUE(same.Succeeded());
    EXPECT_EQ(Requests().size(), 1u);
}

TEST_F(WebTransferTest, ATrickleIsEndedByTheOverallTimeOut) {
    CWebTransfer transfer;
    // A service that keeps sending a little at a time is stopped by the overall limit of 2, not by
    // a stall time-out.
    transfer.SetTotalTimeout(2);
    transfer.Start(Url("/variant/trickle").c_str());
    PollUntilDone(transfer);
    ASSERT_TRUE(transfer.IsDone());
    std::unique_ptr<CWebResponse> reply(transfer.GetResponse());
    EXPECT_FALSE(reply->m_Success);
    EXPECT_STREQ(reply->m_ErrorMessage.GetText(), "Timeout was reached");
}

TEST_F(WebTransferTest, ACompressedBodyIsInflatedASliceEachPoll) {
    CWebTransfer transfer;
    transfer.Start(Url("/variant/gzip-bomb").c_str());
    size_t largestStep = 0;
    size_t before = 0;
    int polls = 0;
    while (!transfer.IsDone() && polls < 20000) {
        transfer.Poll();
        ++polls;
        // A transfer may not have its buffer yet, so its length counts as 0. now minus min(now,
        // before) keeps the step at 0 instead of wrapping if the length ever shrank.
        const size_t now = transfer.GetReplyBuffer() != nullptr ? transfer.GetReplyBuffer()->GetLength() : 0;
        largestStep = std::max(largestStep, now - std::min(now, before));
        before = now;
        if (!transfer.IsDone())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(transfer.IsDone());
    EXPECT_TRUE(transfer.GetErrorText().IsEmpty()) << transfer.GetErrorText().GetText();
    // The compressed body inflates to 32 MiB in full, with no error.
    EXPECT_EQ(transfer.GetReplyBuffer()->GetLength(), 32u << 20);
    // One chunk of libcurl's may cross the share; no poll takes much more than it.
    EXPECT_LE(largestStep, CWebTransfer::kBytesPerPoll + (64u << 10));
    // At least 32 polls were needed, so the inflating was spread over many frames.
    EXPECT_GE(polls, 32);
}

TEST_F(WebTransferTest, DeletingATransferMidRequestEndsItWithoutItsCompletion) {
    g_Completions = 0;
    auto* transfer = new CWebTransfer();
    transfer->SetCompletionCommand(new CFunctionCommand(&CountCompletion));
    transfer->Start(Url("/variant/slow").c_str());
    for (int i = 0; i < 20; ++i) {
        transfer->Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // The slow service has not answered yet, so the transfer is deleted while its request is
    // running.
    EXPECT_FALSE(transfer->IsDone());
    delete transfer;
    // The completion never ran for the deleted transfer.
    EXPECT_EQ(g_Completions, 0);
}

// Work on a finished reply that would hold a frame too long runs in the polls after the body has arrived, a share
// in each, and the completion waits for it: the check sees the whole reply, a poll's share of it never runs while
// the poll has returned, and a refusal comes with its reason. A transfer deleted mid-check stops it, without its
// completion.
TEST_F(WebTransferTest, AReplyCheckRunsAcrossPollsAndTheCompletionWaitsForIt) {
    // Run once with a check that accepts the reply and once with one that refuses it.
    for (const bool refuse : {false, true}) {
        g_Completions = 0;
        bool released = false;
        bool running = false;
        int pausesSeen = 0;
        std::string seen;
        CWebTransfer transfer;
        transfer.SetCompletionCommand(new CFunctionCommand(&CountCompletion));
        // The lambda captures the test's locals by reference, so the test can watch and steer the
        // check from outside.
        transfer.SetReplyCheck([&](CWebTransfer& done, CJString& reason) {
            seen = Body(done);
            // Until the test lets it go, the check only pauses: each poll runs a share of it and returns.
            running = true;
            // Each Pause gives the rest of the poll's share back to the game; the loop ends when
            // the test releases it or Pause returns false.
            while (!released && CSlicedJob::Pause())
                ++pausesSeen;
            running = false;
            reason = "not wanted";
            return !refuse;
        });
        transfer.Start(Url("/gateway/catalog.php").c_str());
        // Poll until the check has begun; the transfer must not count as done while the reply is
        // still arriving or being checked.
        for (int frame = 0; frame < 4000 && !running; ++frame) {
            transfer.Poll();
            EXPECT_FALSE(transfer.IsDone());
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(running) << "the check began once the reply had arrived";
        // Three more polls each run another share of the check, and neither the transfer nor its
        // completion finishes meanwhile.
        for (int i = 0; i < 3; ++i) {
            const int before = pausesSeen;
            transfer.Poll();
            EXPECT_GT(pausesSeen, before) << "each poll runs a share of the check";
            EXPECT_FALSE(transfer.IsDone());
            EXPECT_EQ(g_Completions, 0);
        }
        // Releasing the check lets the next poll finish it and run the completion once.
        released = true;
        transfer.Poll();
        EXPECT_TRUE(transfer.IsDone());
        EXPECT_EQ(g_Completions, 1);
        EXPECT_EQ(seen.rfind("CCatalogWebResponse", 0), 0u) << seen;
        EXPECT_EQ(transfer.IsReplyRefused(), refuse);
        // A refusal keeps the check's reason, while an accepted reply leaves the refusal text
        // empty.
        EXPECT_STREQ(transfer.GetReplyRefusal().GetText(), refuse ? "not wanted" : "");
        // The reply is left at its start for the completion.
        std::unique_ptr<CWebResponse> reply(transfer.GetResponse());
        // m_Success comes from the service's reply, so it stays true even when the check refused
        // the reply.
        EXPECT_TRUE(reply->m_Success);
    }
    // Deleted while the check runs: the check is told to stop, and ends before the transfer is gone.
    g_Completions = 0;
    bool stopped = false;
    bool running = false;
    auto* transfer = new CWebTransfer();
    transfer->SetCompletionCommand(new CFunctionCommand(&CountCompletion));
    // Loops until Pause returns false; the test expects that once the transfer is being deleted,
    // and then records that the check stopped.
    transfer->SetReplyCheck([&](CWebTransfer&, CJString&) {
        running = true;
        while (CSlicedJob::Pause()) {
        }
        stopped = true;
        return true;
    });
    transfer->Start(Url("/gateway/catalog.php").c_str());
    for (int frame = 0; frame < 4000 && !running; ++frame) {
        transfer->Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(running);
    // Deleting the transfer while the check is paused must end the check before the delete
    // returns, and must not run the completion.
    delete transfer;
    EXPECT_TRUE(stopped);
    EXPECT_EQ(g_Completions, 0);
}
