// The catalog service's reply classes, the channel settings, the identification fields and the requests.
#include "game/online/CatalogWebResponse.h"

#include "engine/app/Registry.h"
#include "engine/app/VideoSettings.h"
#include "engine/files/File.h"
#include "engine/files/Localization.h"
#include "engine/files/WritePaths.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/JStringProperty.h"
#include "engine/object/ModulePath.h"
#include "engine/object/NumericProperties.h"
#include "game/online/Catalog.h"
#include "game/progress/Stats.h"

namespace {

// The language name goes out as the "Language" form field; as a localized string, each translation
// sends the name its own table gives.
CLocalizedString g_LanguageName("English", "the name of this translation's language, sent to the catalog service");
// CheckRequiredBuild opens its refusal with this text, then adds a blank line and the URL
// directory's "New Build Message".
CLocalizedString g_UpgradeText("The selected level set cannot be played with this version of the game.  A free "
                               "update is required before the level set can be downloaded.");

// This is a function-local static, so it is built on first use rather than during static
// initialisation. While it is empty, paths use the game's folder; otherwise they use the folder
// that SetOnlineFileFolder set.
CJString& OnlineFolder() {
    static CJString s_Folder;
    return s_Folder;
}

// This registers a string member as a named property at the given offset and size. PROPERTY_MEMBER
// supplies the last three arguments, and the fourth is passed through as it stands.
void AddText(CClassInfo* info, const char* name, size_t offset, size_t size, size_t ignored) {
    info->AddProperty(new CJStringProperty(name, offset, size, ignored));
}

// This registers a bool member as a named property, with false as its default and no extra data.
void AddFlag(CClassInfo* info, const char* name, size_t offset, size_t size, size_t ignored) {
    info->AddProperty(new CBoolProperty(name, offset, size, ignored, kPropertyNormal, false, nullptr));
}

// These are the eight members of the catalog reply, made known to its class info under the quoted
// names. IMPLEMENT_CLASS_INFO below takes this function as the class's registration step.
void RegisterCatalogWebResponse() {
    using C = CCatalogWebResponse;
    CClassInfo* info = C::SGetClassInfo();
    AddText(info, "Catalog URL", PROPERTY_MEMBER(C, m_CatalogURL));
    AddText(info, "Download URL", PROPERTY_MEMBER(C, m_DownloadURL));
    AddText(info, "Submit URL", PROPERTY_MEMBER(C, m_SubmitURL));
    AddText(info, "Image URL", PROPERTY_MEMBER(C, m_ImageURL));
    AddText(info, "Rate URL", PROPERTY_MEMBER(C, m_RateURL));
    AddFlag(info, "Can Test PreRelease Levels", PROPERTY_MEMBER(C, m_CanTestPreReleaseLevels));
    AddFlag(info, "Can Apply Star Tags", PROPERTY_MEMBER(C, m_CanApplyStarTags));
    AddText(info, "New Build Message", PROPERTY_MEMBER(C, m_NewBuildMessage));
}

// These are the four fields of the connection info, registered the same way as the catalog
// reply's.
void RegisterWebConnectionInfo() {
    using C = CWebConnectionInfo;
    CClassInfo* info = C::SGetClassInfo();
    AddText(info, "Session ID", PROPERTY_MEMBER(C, m_SessionID));
    AddText(info, "Catalog URL", PROPERTY_MEMBER(C, m_CatalogURL));
    AddText(info, "Preview Image URL", PROPERTY_MEMBER(C, m_PreviewImageURL));
    AddText(info, "Download Roundset URL", PROPERTY_MEMBER(C, m_DownloadRoundsetURL));
}

// This gives the plain unsigned decimal text used in the form fields; for example, 62 becomes "62"
// and 0 becomes "0".
CJString Decimal(uint32_t value) {
    CJString text;
    text.Format("%u", value);
    return text;
}

// "ChannelID": the channel setting, or the registry value the channel names.
CJString GetChannelID() {
    // The registry is consulted only when both "ChannelID RegKey" and "ChannelID RegName" are set.
    // If either one is empty, the plain "ChannelID" setting is sent.
    const CJString key = ReadChannelString("ChannelID RegKey");
    const CJString name = ReadChannelString("ChannelID RegName");
    if (key.IsEmpty() || name.IsEmpty())
        return ReadChannelString("ChannelID");
    // With "ChannelID RegIsInt" on, the value is read as a DWORD and sent in decimal. For example,
    // 1234 becomes "1234", and a missing value becomes "0".
    if (GetChannelSettings().ReadBool("ChannelID RegIsInt", false)) {
        bool found = false;
        const uint32_t value = ReadRegistryDword(key.GetText(), name.GetText(), &found);
        return Decimal(found ? value : 0);
    }
    bool found = false;
    // A string value that is not found is sent as empty text rather than as the setting.
    CJString value = ReadRegistryString(key.GetText(), name.GetText(), &found);
    return found ? value : CJString();
}

} // namespace

// Both classes join the object vocabulary, each under its parent class, with the registration
// function above that names its properties.
IMPLEMENT_CLASS_INFO(CCatalogWebResponse, CWebResponse::SGetClassInfo(), 1.0f, false, RegisterCatalogWebResponse);
IMPLEMENT_CLASS_INFO(CWebConnectionInfo, CObject::SGetClassInfo(), 1.0f, false, RegisterWebConnectionInfo);

// The property members are set up from the class info here, and the destructor releases them
// through the same class info.
CCatalogWebResponse::CCatalogWebResponse() {
    ConstructPropertyMembers(SGetClassInfo());
}

CCatalogWebResponse::~CCatalogWebResponse() {
    DestroyPropertyMembers(SGetClassInfo());
}

CWebConnectionInfo::CWebConnectionInfo() {
    ConstructPropertyMembers(SGetClassInfo());
}

CWebConnectionInfo::~CWebConnectionInfo() {
    DestroyPropertyMembers(SGetClassInfo());
}

// The folder and the file name are joined with exactly one separator. For example, "tests/data"
// plus "Data2.dat" gives "tests/data/Data2.dat", and "C:\Game\" keeps its own backslash. If the
// folder is empty, the result is the file name alone.
CJString MakeOnlineFilePath(const char* fileName) {
    CJString path = OnlineFolder().IsEmpty() ? GetModuleFolder() : OnlineFolder();
    if (path.IsNotEmpty()) {
        // This reads the last character without a bounds check; that is only valid because the
        // path was just found to be non-empty.
        const unsigned last = path.GetAtUnchecked(path.GetLength() - 1);
        if (last != '/' && last != '\\')
            path += "/";
    }
    path += fileName;
    return path;
}

// While a test folder is set, writes go there, exactly as reads do. Otherwise the writable-folder
// service chooses the path.
CJString MakeOnlineWritePath(const char* fileName) {
    if (OnlineFolder().IsNotEmpty())
        return MakeOnlineFilePath(fileName);
    return CJString(GetWritePath(fileName).c_str());
}

CJString MakeOnlineReadPath(const char* fileName) {
    if (OnlineFolder().IsNotEmpty())
        return MakeOnlineFilePath(fileName);
    // An empty result means no written copy exists. The path is then the one a write would use, so
    // a file written later is found at the same place.
    const std::string written = FindWrittenCopy(fileName);
    return CJString(written.empty() ? GetWritePath(fileName).c_str() : written.c_str());
}

// A null folder is treated like "", which returns the paths to the game's folder.
void SetOnlineFileFolder(const char* folder) {
    OnlineFolder() = folder != nullptr ? folder : "";
}

// The settings object is created once. Its file name is set again on every call, so it follows
// SetOnlineFileFolder.
CSettingsLocation& GetChannelSettings() {
    static CSettingsLocation s_Location("Data2.dat", "Channel");
    // The folder can change under the tests; the path is cheap to make.
    s_Location.SetFileName(MakeOnlineFilePath("Data2.dat").GetText());
    return s_Location;
}

// The value starts as the default and is handed to ReadString to overwrite. Without a default
// argument, it starts as "".
CJString ReadChannelString(const char* key, const char* defaultValue) {
    CJString value(defaultValue);
    GetChannelSettings().ReadString(key, value);
    return value;
}

// A channel can point the game at another service. Without a "Catalog URL" setting, the built-in
// endpoint is used.
CJString GetCatalogURL() {
    return ReadChannelString("Catalog URL", kDefaultCatalogURL);
}

// This does nothing for a null object or for an object of any other class. Only a catalog reply
// receives the channel's URL.
void ApplyChannelCatalogURL(CObject* directory) {
    if (directory != nullptr && directory->IsKindOf(CCatalogWebResponse::SGetClassInfo()))
        static_cast<CCatalogWebResponse*>(directory)->m_CatalogURL = GetCatalogURL();
}

// The profile's directory is checked for its class before the cast below. When it is null or of a
// wrong class, it is discarded and the profile is asked for it again.
CCatalogWebResponse* GetURLDirectory() {
    CObject* directory = GetStats()->GetURLDirectory();
    if (directory == nullptr || !directory->IsKindOf(CCatalogWebResponse::SGetClassInfo())) {
        // A profile written by hand may hold another class here; the directory is made again.
        delete directory;
        GetStats()->m_URLDirectory = nullptr;
        directory = GetStats()->GetURLDirectory();
    }
    return static_cast<CCatalogWebResponse*>(directory);
}

// This reads the profile's id on every call, so a reply that stores a new id is sent from the next
// request on.
const CJString& SessionIDToSend() {
    CStats* stats = GetStats();
    if (stats->m_SessionID.GetLength() > CWebResponse::kMaxSessionIDLength)
        stats->m_SessionID = CJString();
    return stats->m_SessionID;
}

// The current player is dereferenced without a check, so a player must be selected before any
// request is built. The counters go out as decimal text. "Program" carries only the executable's
// file name, not its folder.
void AddCommonWebFormFields(CWebTransfer& transfer) {
    CStats* stats = GetStats();
    CPlayerStats* player = stats->GetCurrentPlayer();
    transfer.AddFormString("Channel", ReadChannelString("Channel Name"));
    transfer.AddFormString("ChannelID", GetChannelID());
    transfer.AddFormString("Version", GetVersionString());
    transfer.AddFormString("SessionID", SessionIDToSend());
    transfer.AddFormString("Player", player->m_Name);
    transfer.AddFormString("XP", Decimal(player->m_ExperiencePoints));
    transfer.AddFormString("Launch", Decimal(stats->m_ProgramLaunches));
    transfer.AddFormString("Running", Decimal(stats->m_FramesRunning));
    transfer.AddFormString("Played", Decimal(stats->m_FramesPlayed));
    transfer.AddFormString("PlayedMP", Decimal(stats->m_FramesPlayedMouseMelee));
    transfer.AddFormString("Language", g_LanguageName);
    const CJString program = GetModulePath();
    transfer.AddFormString("Program", GetFileNameFromPath(program.GetText()));
}

// The caller owns the returned transfer. The reply check returns whatever CCatalog::ReadReplyAhead
// decides for the data received so far.
CWebTransfer* CreateCatalogRequest() {
    auto* transfer = new CWebTransfer();
    AddCommonWebFormFields(*transfer);
    transfer->AddFormString("CCatalogWebResponse", "1");
    transfer->SetMaxBodyBytes(kMaxCatalogReplyBytes);
    // The reply and its lines are read across the frames before the completion.
    transfer->SetReplyCheck([](CWebTransfer& done, CJString&) { return CCatalog::GetInstance().ReadReplyAhead(done); });
    return transfer;
}

// The URL is read from the channel settings at start time, so a changed "Catalog URL" applies to
// the next request.
void StartCatalogRequest(CWebTransfer& transfer) {
    transfer.Start(GetCatalogURL());
}

// The scheme is taken from the configured catalog URL. For example, with an "https" catalog, an
// "http" download URL is refused.
void StartServiceRequest(CWebTransfer& transfer, const CJString& url) {
    transfer.SetRequiredScheme(GetURLScheme(GetCatalogURL()));
    transfer.Start(url);
}

// Edition 3 takes the first extension and every other edition the second. The name is escaped, so
// characters a URL path cannot carry do not reach the URL raw.
CJString MakeLevelSetDownloadURL(const CCatalogLineFromServer& line) {
    CJString url = GetURLDirectory()->m_DownloadURL;
    url += UrlEscape(line.m_Name);
    url += line.m_GameVersion == 3 ? ".CarombleZ" : ".CarombleEW";
    return url;
}

CJString MakePreviewImageURL(const CCatalogLineFromServer& line) {
    CJString url = GetURLDirectory()->m_ImageURL;
    // The path is the service's as it stands; only what a URL cannot hold (a blank in a set's name) is escaped.
    url += UrlEscapeUnsafe(line.m_ImageURL);
    return url;
}

// An empty or one-byte reply, a failed transfer, or any error text all count as no file. The
// content type is then matched without regard to case. For example, "Application/Octet-Stream"
// passes and "text/html" does not.
bool IsRoundSetFileReply(CWebTransfer& transfer) {
    const CMemFileBuf* reply = transfer.GetReplyBuffer();
    if (reply == nullptr || reply->GetLength() < 2 || !transfer.Succeeded() || transfer.GetErrorText().IsNotEmpty())
        return false;
    CJString type = transfer.GetContentType();
    type.MakeLower();
    return type.Find("application") >= 0;
}

// A set built for this very build passes: 62 is accepted and 63 is refused. On refusal, the
// message is overwritten with the upgrade text, a blank line and the directory's "New Build
// Message".
bool CheckRequiredBuild(uint32_t requiredBuild, CJString& message) {
    if (requiredBuild <= kProgramBuildNumber)
        return true;
    message = g_UpgradeText;
    message += "\r\n\r\n";
    message += GetURLDirectory()->m_NewBuildMessage;
    return false;
}
