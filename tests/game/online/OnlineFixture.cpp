// The online tests' fixture and the loopback service's start and stop.
#include "tests/game/online/OnlineFixture.h"

#include "engine/files/File.h"
#include "engine/frames/FrameOverlayOptions.h"
#include "game/online/Catalog.h"
#include "game/online/CatalogWebResponse.h"
#include "game/online/RatingData.h"
#include "game/online/WebTransfer.h"
#include "game/progress/ProgressHooks.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

// Runs one loopback catalog service per test process: a python script started through popen that
// prints its ports and writes each request it gets as a text record in a temporary folder, and
// that stops on a request to /shutdown. Each test's SetUp counts the records already there, so
// Requests parses only those written since, into a method, a path and escaped name/value fields.
// The catalog singleton and the tag list are emptied before and after each test. Transfers are
// driven by polling, capped at 4000 polls, and MakePage, Button and Marker build overlay pages in
// memory.
FILE* OnlineTest::s_Service = nullptr;
int OnlineTest::s_Port = 0;
int OnlineTest::s_ClosedPort = 0;
int OnlineTest::s_TlsPort = 0;
std::string OnlineTest::s_RecordFolder;

CFrameOverlay* Marker(const char* id, int x, int y, int w, int h) {
    auto* marker = new CFrameOverlayPositionMarker;
    marker->m_ID = id;
    marker->m_Position = CIntPoint{x, y};
    marker->m_Size = CIntPoint{w, h};
    return marker;
}

CFrameOverlayButton* Button(const char* id, const char* title, int x, int y, int w, int h) {
    auto* button = new CFrameOverlayButton;
    button->m_ID = id;
    button->m_Title = title;
    button->m_Position = CIntPoint{x, y};
    button->m_Size = CIntPoint{w, h};
    return button;
}

// If a page of that name exists, the existing page is kept and the overlays just made are deleted,
// since only a page added to the list takes them; a second SetUp therefore reuses the first page's
// buttons.
void MakePage(const char* name, std::initializer_list<CFrameOverlay*> overlays) {
    CFrameOverlayOptionsList& pages = GetFrameOverlayOptionsList();
    if (pages.Find(name) >= 0) {
        for (CFrameOverlay* overlay : overlays)
            delete overlay;
        return;
    }
    auto* page = new CFrameOverlayOptions;
    for (CFrameOverlay* overlay : overlays)
        page->AddOverlay(overlay);
    pages.AddObject(page, CJString(name));
}

namespace {

constexpr int kMaxFrames = 4000;

// Reverses the records' backslash escapes: n, r and t after a backslash become newline, carriage
// return and tab, any other escaped character stands for itself, and a lone trailing backslash is
// kept as is.
std::string Unescape(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char c = text[++i];
        out += c == 'n' ? '\n' : c == 'r' ? '\r' : c == 't' ? '\t' : c;
    }
    return out;
}

// The error_code form of directory_iterator yields nothing for a missing folder instead of
// throwing. Requests takes the files past the count saved in SetUp as this test's, which holds
// only while names sort in the order they were written.
std::vector<std::string> RecordFiles(const std::string& folder) {
    std::vector<std::string> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.path().extension() == ".txt")
            files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    return files;
}

void ResetCatalog() {
    CCatalog& catalog = CCatalog::GetInstance();
    catalog.RemoveAllLines();
    catalog.SetResponse(nullptr);
    CDynamicList& tags = GetTagList();
    // Removes from the end, so each RemoveAt takes the current last index.
    while (tags.GetCount() > 0)
        tags.RemoveAt(tags.GetCount() - 1);
}

} // namespace

std::string CRecordedRequest::Field(const std::string& name) const {
    for (const auto& field : m_Fields)
        if (field.first == name)
            return field.second;
    return std::string();
}

void OnlineTest::SetUpTestSuite() {
    // A later suite in the same process reuses the running service.
    if (s_Service != nullptr)
        return;
    char pattern[] = "/tmp/catalog-records-XXXXXX";
    // mkdtemp replaces the XXXXXX in place, so pattern then names the new folder.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    s_RecordFolder = pattern;
    const std::string command =
        "exec python3 '" CAROMBLE_SOURCE_DIR "/tools/catalog-service/catalog_service.py' '" + s_RecordFolder + "'";
    s_Service = popen(command.c_str(), "r");
    ASSERT_NE(s_Service, nullptr);
    // fscanf returns how many values it matched, so a first line without all three ports fails the
    // suite here.
    ASSERT_EQ(fscanf(s_Service, "PORT %d CLOSED %d TLS %d", &s_Port, &s_ClosedPort, &s_TlsPort), 3)
        << "the catalog service did not start";
}

void OnlineTest::TearDownTestSuite() {
    if (s_Service == nullptr)
        return;
    {
        CWebTransfer stop;
        stop.Start(Url("/shutdown").c_str());
        PollUntilDone(stop);
    }
    pclose(s_Service);
    s_Service = nullptr;
    std::error_code ignored;
    std::filesystem::remove_all(s_RecordFolder, ignored);
}

void OnlineTest::SetUp() {
    ProgressTest::SetUp();
    SetOnlineFileFolder(m_Root.c_str());
    // As the game installs it: the profile's URL directory takes its catalog address from the channel settings.
    GetProgressHooks().m_ApplyCatalogURL = &ApplyChannelCatalogURL;
    ResetCatalog();
    // Taken before the test sends anything; Requests skips this many sorted records.
    m_RequestsBefore = RecordFiles(s_RecordFolder).size();
}

void OnlineTest::TearDown() {
    GetWebTransfers().Clear();
    ResetCatalog();
    SetOnlineFileFolder("");
    ProgressTest::TearDown();
}

std::string OnlineTest::Url(const std::string& path) {
    return "http://127.0.0.1:" + std::to_string(s_Port) + path;
}

std::string OnlineTest::ClosedUrl() {
    return "http://127.0.0.1:" + std::to_string(s_ClosedPort) + "/gateway/catalog.php";
}

void OnlineTest::SetCatalogUrl(const std::string& url) const {
    Put("Data2.dat", "[Channel]\nChannel Name=Test Channel\nChannelID=chan-7\nCatalog URL=" + url + "\n");
}

// Gives up silently after 4000 polls, about 20 seconds of sleeps; callers check IsDone themselves,
// as FetchCatalog does.
int OnlineTest::PollUntilDone(CWebTransfer& transfer) {
    int frames = 0;
    while (!transfer.IsDone() && frames < kMaxFrames) {
        transfer.Poll();
        ++frames;
        if (!transfer.IsDone())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return frames;
}

int OnlineTest::PollUntilEmpty(CWebTransferList& list) {
    int frames = 0;
    while (list.GetCount() > 0 && frames < kMaxFrames) {
        list.PollAll();
        ++frames;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return frames;
}

std::vector<CRecordedRequest> OnlineTest::Requests() const {
    std::vector<CRecordedRequest> requests;
    const std::vector<std::string> files = RecordFiles(s_RecordFolder);
    for (size_t i = m_RequestsBefore; i < files.size(); ++i) {
        std::ifstream in(files[i], std::ios::binary);
        CRecordedRequest request;
        std::string line;
        std::getline(in, line);
        // "POST /gateway/rate.php" gives the method POST and that path; a line with no space gives
        // an empty path.
        const size_t blank = line.find(' ');
        request.m_Method = line.substr(0, blank);
        request.m_Path = blank == std::string::npos ? std::string() : line.substr(blank + 1);
        while (std::getline(in, line)) {
            const size_t tab = line.find('\t');
            // A field line with no tab becomes a name with an empty value.
            request.m_Fields.emplace_back(Unescape(line.substr(0, tab)),
                                          tab == std::string::npos ? std::string() : Unescape(line.substr(tab + 1)));
        }
        requests.push_back(request);
    }
    return requests;
}

void OnlineTest::FetchCatalog(const std::string& url) {
    SetCatalogUrl(url);
    CWebTransfer* transfer = CreateCatalogRequest();
    StartCatalogRequest(*transfer);
    PollUntilDone(*transfer);
    ASSERT_TRUE(transfer->IsDone());
    // The reply is handed to the catalog only after the transfer has finished.
    CCatalog::GetInstance().ReceiveReply(*transfer);
    delete transfer;
}
