// What the program exchanges with the catalog service: where the service is found (the channel settings in
// "Data2.dat" and the URLs the service hands out, kept in the profile as its URL directory), the form fields that
// identify the installation and the player, the requests with their URLs, and the build check before a download.
#pragma once

#include "engine/files/Settings.h"
#include "game/online/WebTransfer.h"

#include <cstdint>

class CCatalogLineFromServer;

// The catalog reply, and the profile's URL directory.
class CCatalogWebResponse : public CWebResponse {
public:
    CCatalogWebResponse();
    ~CCatalogWebResponse() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    CJString m_CatalogURL;
    CJString m_DownloadURL;
    CJString m_SubmitURL;
    CJString m_ImageURL;
    CJString m_RateURL;
    bool m_CanTestPreReleaseLevels = false;
    bool m_CanApplyStarTags = false;
    CJString m_NewBuildMessage;
};

// Part of the object-file vocabulary; the requests do not consult it.
class CWebConnectionInfo : public CObject {
public:
    CWebConnectionInfo();
    ~CWebConnectionInfo() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    CJString m_SessionID;
    CJString m_CatalogURL;
    CJString m_PreviewImageURL;
    CJString m_DownloadRoundsetURL;
};

// The program's build number, which a level set's "required_build" may not exceed.
inline constexpr uint32_t kProgramBuildNumber = 62;
inline constexpr const char* kDefaultCatalogURL = "https://catalog.caromble.example/gateway/catalog.php";
// Catalog replies above this are refused.
inline constexpr size_t kMaxCatalogReplyBytes = 8u << 20;

// Where the catalog's files live: the game's own folder (the folder of the executable), or the folder set for
// tests. Every path the online code opens is built here.
CJString MakeOnlineFilePath(const char* fileName);
// Where the game writes a file it makes (the writable-folder service's path for it), and where it reads it back
// (the written copy when writes go to the user's folders). Both are the folder set for tests while one is set.
CJString MakeOnlineWritePath(const char* fileName);
CJString MakeOnlineReadPath(const char* fileName);
// Tests and tools: files in this folder instead ("" restores the game's folder).
void SetOnlineFileFolder(const char* folder);

// "Data2.dat" in the game's folder, section "Channel".
CSettingsLocation& GetChannelSettings();
CJString ReadChannelString(const char* key, const char* defaultValue = "");
// The channel's "Catalog URL", or the built-in endpoint.
CJString GetCatalogURL();
// Sets the directory's "Catalog URL" from the channel settings (the profile calls this on every fetch).
void ApplyChannelCatalogURL(CObject* directory);
// The profile's URL directory.
CCatalogWebResponse* GetURLDirectory();

// The profile's session id as a request sends it. One past the longest the program keeps (a profile written before
// replies were held to it) is dropped from the profile and not sent, so that the next catalog reply gives a new one.
const CJString& SessionIDToSend();
// The twelve identification fields, in their order.
void AddCommonWebFormFields(CWebTransfer& transfer);
// The catalog request, not yet started: the common fields and "CCatalogWebResponse" = "1", with the catalog's
// body cap and CCatalog::ReadReplyAhead as its reply check. Start it with StartCatalogRequest.
CWebTransfer* CreateCatalogRequest();
void StartCatalogRequest(CWebTransfer& transfer);

// Starts a request on a URL the service handed out (download, preview, ratings, submission): it is refused
// unless it has the configured catalog's scheme, so a session id never goes out weaker than the catalog's.
void StartServiceRequest(CWebTransfer& transfer, const CJString& url);
// The download URL of a level set ("Download URL", the escaped name, the edition's extension) and of its preview
// ("Image URL" and "imageurl" as they stand).
CJString MakeLevelSetDownloadURL(const CCatalogLineFromServer& line);
CJString MakePreviewImageURL(const CCatalogLineFromServer& line);
// Whether a finished download is the round-set file rather than an error reply.
bool IsRoundSetFileReply(CWebTransfer& transfer);
// The build check: false, with the text of the "Upgrade Required" message, when the set needs a newer program.
bool CheckRequiredBuild(uint32_t requiredBuild, CJString& message);
