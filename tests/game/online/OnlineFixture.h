// The online tests' fixture: the progress tests' program folder (profile, round sets) with the online files kept
// there too, and the loopback catalog service (tools/catalog-service/catalog_service.py) started once for the test
// program on an ephemeral port. Every transfer goes through the real libcurl to that service.
#pragma once

#include "tests/game/progress/ProgressFixture.h"

#include <cstdio>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

class CFrameOverlay;
class CFrameOverlayButton;
class CWebTransfer;
class CWebTransferList;

// Pages made in memory for the windows built from pages: a position marker, a button, and a page of them added to
// the page list under a name (the overlays are deleted when a page of that name is already there).
CFrameOverlay* Marker(const char* id, int x, int y, int w, int h);
CFrameOverlayButton* Button(const char* id, const char* title, int x, int y, int w = 100, int h = 24);
void MakePage(const char* name, std::initializer_list<CFrameOverlay*> overlays);

// One request as the service recorded it: the method and path, then the form fields in their order.
struct CRecordedRequest {
    std::string m_Method;
    std::string m_Path;
    std::vector<std::pair<std::string, std::string>> m_Fields;

    // The value of the first field of that name ("" when absent).
    std::string Field(const std::string& name) const;
};

class OnlineTest : public ProgressTest {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    static std::string Url(const std::string& path);
    static std::string ClosedUrl();
    // Writes the channel settings "Data2.dat" of the program folder with this "Catalog URL".
    void SetCatalogUrl(const std::string& url) const;
    // Polls once per frame until the transfer is done (a few thousand frames at most); answers the frames polled.
    static int PollUntilDone(CWebTransfer& transfer);
    static int PollUntilEmpty(CWebTransferList& list);
    // The requests the service received since the test began, oldest first.
    std::vector<CRecordedRequest> Requests() const;
    // Runs the catalog request against that URL and hands the finished transfer to the catalog.
    void FetchCatalog(const std::string& url);

    static FILE* s_Service;
    static int s_Port;
    static int s_ClosedPort;
    // The service over https with a certificate nobody vouches for (0 when it could not be made).
    static int s_TlsPort;
    static std::string s_RecordFolder;
    size_t m_RequestsBefore = 0;
};
