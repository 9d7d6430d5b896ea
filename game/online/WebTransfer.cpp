// The web transfer over libcurl's easy and multi interfaces, the reply object base class, the per-frame transfer
// list and the silent reader of reply objects. Only http and https are spoken, for the request and for every
// redirect; certificates are checked against the system's store; a stalled or oversized reply ends the transfer
// with an error instead of holding or filling memory. Nothing sent or received is ever logged.
#include "game/online/WebTransfer.h"

#include "engine/app/VideoSettings.h"
#include "engine/files/File.h"
#include "engine/files/Localization.h"
#include "engine/files/ObjectStream.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/Command.h"
#include "engine/object/JStringProperty.h"
#include "engine/object/NumericProperties.h"
#include "engine/platform/TextEncoding.h"

#include <curl/curl.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

bool g_GlobalInitDone = false;
bool g_GlobalInitFailed = false;

CLocalizedString g_HttpResponseCodeText("HTTP Response code: ");

void InitialiseLibcurlOnce() {
    if (g_GlobalInitDone)
        return;
    g_GlobalInitDone = true;
    g_GlobalInitFailed = curl_global_init(CURL_GLOBAL_ALL) != CURLE_OK;
    std::atexit(&WebGlobalCleanup);
}

// What every transfer shares: resolved names and TLS sessions, so that a second request to the catalog's server
// resumes the first one's session instead of making a new one. Transfers run on the game's thread only.
CURLSH* g_Share = nullptr;

CURLSH* GetShare() {
    if (g_Share == nullptr) {
        g_Share = curl_share_init();
        if (g_Share != nullptr) {
            curl_share_setopt(g_Share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
            curl_share_setopt(g_Share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
        }
    }
    return g_Share;
}

// The certificate authorities of https transfers, read once for the whole run on a thread of its own. Left to
// libcurl, every transfer reads and parses the whole system bundle (some 140 certificates) inside one poll, which
// holds the frame for 60 to 140 ms; here each transfer's TLS context takes the one store already read.
class CCertificateStore {
public:
    // Whether libcurl speaks TLS through OpenSSL, whose context the store is handed to; otherwise libcurl reads
    // its authorities itself, as it would without this store.
    static bool IsUsable() {
        static const bool s_Usable = [] {
            const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
            return info != nullptr && info->ssl_version != nullptr &&
                   std::strncmp(info->ssl_version, "OpenSSL/", 8) == 0;
        }();
        return s_Usable;
    }

    // Starts the read when none has started; true once the store is there.
    bool IsReady() {
        if (m_State.load(std::memory_order_acquire) == kReady) {
            if (m_Loader.joinable())
                m_Loader.join();
            return true;
        }
        if (m_State.load(std::memory_order_relaxed) == kNone)
            StartLoading();
        return false;
    }

    X509_STORE* GetStore() const { return m_Store; }

    void SetAuthorities(const std::string& file, const std::string& folder) {
        Reset();
        m_File = file;
        m_Folder = folder;
        m_Given = !file.empty() || !folder.empty();
    }

    int GetLoads() const { return m_Loads.load(std::memory_order_acquire); }

    void Reset() {
        if (m_Loader.joinable())
            m_Loader.join();
        if (m_Store != nullptr)
            X509_STORE_free(m_Store);
        m_Store = nullptr;
        m_State.store(kNone, std::memory_order_release);
    }

private:
    enum { kNone, kLoading, kReady };

    void StartLoading() {
        std::string file = m_File;
        std::string folder = m_Folder;
        if (!m_Given) {
            // The places libcurl itself would read: the distribution's bundle and its hashed folder.
            CURL* probe = curl_easy_init();
            char* text = nullptr;
            if (probe != nullptr && curl_easy_getinfo(probe, CURLINFO_CAINFO, &text) == CURLE_OK && text != nullptr)
                file = text;
            text = nullptr;
            if (probe != nullptr && curl_easy_getinfo(probe, CURLINFO_CAPATH, &text) == CURLE_OK && text != nullptr)
                folder = text;
            curl_easy_cleanup(probe);
        }
        m_State.store(kLoading, std::memory_order_relaxed);
        m_Loader = std::thread([this, file, folder] {
            // The first TLS context of a run makes OpenSSL fetch and cache its algorithms (some 70 ms); one made
            // and dropped here spares the game's thread that too.
            if (SSL_CTX* warm = SSL_CTX_new(TLS_client_method())) {
                if (SSL* connection = SSL_new(warm))
                    SSL_free(connection);
                SSL_CTX_free(warm);
            }
            X509_STORE* store = X509_STORE_new();
            if (store != nullptr) {
                // As libcurl sets up its own store: an intermediate certificate in the store is trusted as an
                // anchor. A bundle or folder that cannot be read leaves the store without it, and a server it
                // would have vouched for is refused, as libcurl would refuse it.
                X509_STORE_set_flags(store, X509_V_FLAG_PARTIAL_CHAIN);
                if (!file.empty())
                    X509_STORE_load_file(store, file.c_str());
                if (!folder.empty())
                    X509_STORE_load_path(store, folder.c_str());
            }
            ERR_clear_error();
            m_Store = store;
            m_Loads.fetch_add(1, std::memory_order_release);
            m_State.store(kReady, std::memory_order_release);
        });
    }

    std::string m_File;
    std::string m_Folder;
    bool m_Given = false;
    std::thread m_Loader;
    std::atomic<int> m_State{kNone};
    std::atomic<int> m_Loads{0};
    X509_STORE* m_Store = nullptr;
};

CCertificateStore& GetCertificateStore() {
    static CCertificateStore* s_Store = new CCertificateStore();
    return *s_Store;
}

// libcurl has made the connection's TLS context and its own (empty) store: the shared one takes its place.
CURLcode UseSharedCertificateStore(CURL*, void* context, void*) {
    X509_STORE* store = GetCertificateStore().GetStore();
    if (store == nullptr || X509_STORE_up_ref(store) != 1)
        return CURLE_SSL_CACERT_BADFILE;
    SSL_CTX_set_cert_store(static_cast<SSL_CTX*>(context), store);
    return CURLE_OK;
}

void RegisterWebResponse() {
    CClassInfo* info = CWebResponse::SGetClassInfo();
    info->AddProperty(new CJStringProperty("SessionID", PROPERTY_MEMBER(CWebResponse, m_SessionID)));
    info->AddProperty(
        new CBoolProperty("Success", PROPERTY_MEMBER(CWebResponse, m_Success), kPropertyNormal, false, nullptr));
    info->AddProperty(new CJStringProperty("ErrorMessage", PROPERTY_MEMBER(CWebResponse, m_ErrorMessage)));
}

CURL* Easy(void* handle) {
    return static_cast<CURL*>(handle);
}

CURLM* Multi(void* handle) {
    return static_cast<CURLM*>(handle);
}

curl_mime* Form(void* handle) {
    return static_cast<curl_mime*>(handle);
}

int64_t NowMilliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

CLocalizedString g_RedirectRefusedText("The service sent the request to another site, which is not followed.");
CLocalizedString g_TooManyRedirectsText("The service redirected the request too many times.");
CLocalizedString g_SchemeRefusedText("The service gave an address that is not as secure as the catalog's.");

} // namespace

IMPLEMENT_CLASS_INFO(CWebResponse, CObject::SGetClassInfo(), 1.0f, false, RegisterWebResponse);

CWebResponse::CWebResponse() {
    ConstructPropertyMembers(SGetClassInfo());
}

CWebResponse::~CWebResponse() {
    DestroyPropertyMembers(SGetClassInfo());
}

size_t WebWriteCallback(char* data, size_t size, size_t count, void* transferPointer) {
    auto* transfer = static_cast<CWebTransfer*>(transferPointer);
    const size_t bytes = size * count;
    if (bytes == 0)
        return 0;
    CMemFileBuf* reply = transfer->m_Reply;
    if (reply == nullptr)
        return 0;
    // The rest of this poll's share waits for the next frame; libcurl hands the same bytes again then.
    if (transfer->m_TakenThisPoll >= CWebTransfer::kBytesPerPoll) {
        transfer->m_Paused = true;
        return CURL_WRITEFUNC_PAUSE;
    }
    if (reply->GetLength() + bytes > transfer->m_MaxBodyBytes) {
        // Returning less than was given makes libcurl end the transfer with a write error.
        transfer->m_BodyTooLarge = true;
        return 0;
    }
    transfer->m_TakenThisPoll += bytes;
    reply->Seek(static_cast<int64_t>(reply->GetLength()));
    return reply->Write(data, bytes);
}

int WebProgressCallback(void* transferPointer, int64_t downloadTotal, int64_t downloaded, int64_t uploadTotal,
                        int64_t uploaded) {
    auto* transfer = static_cast<CWebTransfer*>(transferPointer);
    transfer->m_DownloadTotal = static_cast<double>(downloadTotal);
    transfer->m_Downloaded = static_cast<double>(downloaded);
    transfer->m_UploadTotal = static_cast<double>(uploadTotal);
    transfer->m_Uploaded = static_cast<double>(uploaded);
    return 0;
}

namespace {

int XferInfo(void* transfer, curl_off_t downloadTotal, curl_off_t downloaded, curl_off_t uploadTotal,
             curl_off_t uploaded) {
    return WebProgressCallback(transfer, downloadTotal, downloaded, uploadTotal, uploaded);
}

} // namespace

CWebTransfer::CWebTransfer() {
    InitialiseLibcurlOnce();
    m_Multi = curl_multi_init();
    m_Easy = curl_easy_init();
    if (m_Easy != nullptr && GetShare() != nullptr)
        curl_easy_setopt(Easy(m_Easy), CURLOPT_SHARE, GetShare());
    m_UserAgent = GetTitleAndVersionString();
}

CWebTransfer::~CWebTransfer() {
    if (m_Easy != nullptr) {
        if (m_Multi != nullptr)
            curl_multi_remove_handle(Multi(m_Multi), Easy(m_Easy));
        curl_easy_cleanup(Easy(m_Easy));
    }
    if (m_Multi != nullptr)
        curl_multi_cleanup(Multi(m_Multi));
    if (m_Form != nullptr)
        curl_mime_free(Form(m_Form));
    delete m_Completion;
    delete m_Reply;
}

void CWebTransfer::SetCompletionCommand(CCommand* command) {
    delete m_Completion;
    m_Completion = command;
}

void CWebTransfer::AddFormString(const char* name, const char* value) {
    if (m_Easy == nullptr)
        return;
    if (m_Form == nullptr)
        m_Form = curl_mime_init(Easy(m_Easy));
    curl_mimepart* part = curl_mime_addpart(Form(m_Form));
    curl_mime_name(part, name);
    curl_mime_data(part, value != nullptr ? value : "", CURL_ZERO_TERMINATED);
}

void CWebTransfer::AddFormString(const char* name, const CJString& value) {
    AddFormString(name, value.GetText());
}

void CWebTransfer::AddFormString(const char* name, int32_t value) {
    CJString text;
    text.Format("%d", value);
    AddFormString(name, text.GetText());
}

void CWebTransfer::AddFormFile(const char* name, const char* path) {
    if (m_Easy == nullptr || path == nullptr)
        return;
    if (m_Form == nullptr)
        m_Form = curl_mime_init(Easy(m_Easy));
    curl_mimepart* part = curl_mime_addpart(Form(m_Form));
    curl_mime_name(part, name);
    curl_mime_filedata(part, path);
    const char* slash = std::strrchr(path, '/');
    const char* backslash = std::strrchr(path, '\\');
    const char* last = std::max(slash, backslash);
    curl_mime_filename(part, last != nullptr ? last + 1 : path);
}

void CWebTransfer::SetTimeouts(long connectSeconds, long stallSeconds) {
    m_ConnectSeconds = connectSeconds;
    m_StallSeconds = stallSeconds;
}

void CWebTransfer::Start(const CJString& url) {
    m_URL = url;
    m_Done = false;
    m_ResponseCode = 0;
    m_ErrorText.Empty();
    m_BodyTooLarge = false;
    m_Refused = false;
    m_Redirects = 0;
    m_Origin = GetURLOrigin(url);
    m_StartMilliseconds = NowMilliseconds();
    if (m_Reply == nullptr)
        m_Reply = new CMemFileBuf();
    if (m_Easy == nullptr)
        return;
    if (m_RequiredScheme.IsNotEmpty() && GetURLScheme(url).CompareNoCase(m_RequiredScheme) != 0) {
        // Nothing is sent; the next poll completes the transfer with the reason.
        m_Refused = true;
        m_ErrorText = g_SchemeRefusedText;
        return;
    }
    CURL* easy = Easy(m_Easy);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WebWriteCallback);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &XferInfo);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, this);
    // Redirects are followed here, one by one, so that each target is checked before anything is sent to it.
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, m_ConnectSeconds);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, m_StallSeconds);
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(m_MaxBodyBytes));
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "gzip");
    // Small reads bound what one read can inflate to, so the per-poll share holds for compressed bodies too.
    curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, 1024L);
    // Deleting a transfer never waits for a host name lookup still running on libcurl's resolver thread.
    curl_easy_setopt(easy, CURLOPT_QUICK_EXIT, 1L);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, m_UserAgent.GetText());
    curl_easy_setopt(easy, CURLOPT_URL, m_URL.GetText());
    if (!m_PostData.IsEmpty())
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, m_PostData.GetText());
    if (m_Form != nullptr)
        curl_easy_setopt(easy, CURLOPT_MIMEPOST, Form(m_Form));
    if (GetURLScheme(url).Compare(CJString("https")) == 0 && CCertificateStore::IsUsable()) {
        // libcurl reads no authorities of its own; the shared store is set into each connection's context. The
        // request waits in the polls until the store has been read.
        curl_easy_setopt(easy, CURLOPT_CAINFO, nullptr);
        curl_easy_setopt(easy, CURLOPT_CAPATH, nullptr);
        curl_easy_setopt(easy, CURLOPT_SSL_CTX_FUNCTION, &UseSharedCertificateStore);
        if (!GetCertificateStore().IsReady()) {
            m_WaitingForCertificates = true;
            return;
        }
    }
    AddToMulti();
}

void CWebTransfer::AddToMulti() {
    const int64_t left = static_cast<int64_t>(m_TotalSeconds) * 1000 - (NowMilliseconds() - m_StartMilliseconds);
    curl_easy_setopt(Easy(m_Easy), CURLOPT_TIMEOUT_MS, static_cast<long>(std::max<int64_t>(left, 1)));
    if (m_Multi != nullptr)
        curl_multi_add_handle(Multi(m_Multi), Easy(m_Easy));
}

bool CWebTransfer::FollowRedirect() {
    long code = 0;
    curl_easy_getinfo(Easy(m_Easy), CURLINFO_RESPONSE_CODE, &code);
    char* target = nullptr;
    curl_easy_getinfo(Easy(m_Easy), CURLINFO_REDIRECT_URL, &target);
    if (code < 300 || code > 399 || target == nullptr || m_ErrorText.IsNotEmpty())
        return false;
    const CJString next(target);
    // Only the first URL's site, never a weaker scheme nor another host to which the form would be re-posted.
    if (GetURLOrigin(next).IsEmpty() || GetURLOrigin(next).Compare(m_Origin) != 0) {
        m_ErrorText = g_RedirectRefusedText;
        return false;
    }
    if (++m_Redirects > kMaxRedirects) {
        m_ErrorText = g_TooManyRedirectsText;
        return false;
    }
    curl_multi_remove_handle(Multi(m_Multi), Easy(m_Easy));
    m_URL = next;
    curl_easy_setopt(Easy(m_Easy), CURLOPT_URL, m_URL.GetText());
    // 307 and 308 repeat the request as it was; the others ask for the target with a GET.
    if (code != 307 && code != 308)
        curl_easy_setopt(Easy(m_Easy), CURLOPT_HTTPGET, 1L);
    if (m_Reply != nullptr)
        m_Reply->Reset();
    m_Done = false;
    AddToMulti();
    return true;
}

void CWebTransfer::Poll() {
    m_TakenThisPoll = 0;
    if (m_Refused) {
        if (!m_Done) {
            m_Done = true;
            m_ResponseCode = 0;
            if (m_Completion != nullptr)
                m_Completion->Execute();
        }
        return;
    }
    if (m_Done)
        return;
    if (m_WaitingForCertificates) {
        if (!GetCertificateStore().IsReady())
            return;
        m_WaitingForCertificates = false;
        AddToMulti();
    }
    if (m_Paused && m_Easy != nullptr) {
        m_Paused = false;
        curl_easy_pause(Easy(m_Easy), CURLPAUSE_CONT);
    }
    int running = 0;
    if (m_Easy != nullptr && m_Multi != nullptr)
        curl_multi_perform(Multi(m_Multi), &running);
    m_Done = running == 0;
    if (!m_Done)
        return;
    if (m_Multi != nullptr) {
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(Multi(m_Multi), &left)) {
            if (message->msg == CURLMSG_DONE && message->data.result != CURLE_OK) {
                m_ErrorText = curl_easy_strerror(message->data.result);
                // A body announced larger than the cap is refused before it arrives.
                if (message->data.result == CURLE_FILESIZE_EXCEEDED)
                    m_BodyTooLarge = true;
            }
        }
    }
    if (m_Easy != nullptr && m_Multi != nullptr && FollowRedirect())
        return;
    Finish();
}

void CWebTransfer::Finish() {
    if (m_BodyTooLarge)
        m_ErrorText.Format("The reply is larger than the %u bytes allowed", static_cast<unsigned>(m_MaxBodyBytes));
    if (m_Easy != nullptr) {
        long code = 0;
        curl_easy_getinfo(Easy(m_Easy), CURLINFO_RESPONSE_CODE, &code);
        m_ResponseCode = static_cast<int32_t>(code);
        char* type = nullptr;
        curl_easy_getinfo(Easy(m_Easy), CURLINFO_CONTENT_TYPE, &type);
        m_ContentType = type != nullptr ? type : "";
    } else {
        m_ContentType = "none";
        m_ResponseCode = -1;
    }
    if (m_Reply != nullptr)
        m_Reply->Seek(0);
    if (m_Completion != nullptr)
        m_Completion->Execute();
}

float CWebTransfer::GetDownloadFraction() const {
    return m_DownloadTotal > 0 ? static_cast<float>(m_Downloaded / m_DownloadTotal) : 0.0f;
}

float CWebTransfer::GetUploadFraction() const {
    return m_UploadTotal > 0 ? static_cast<float>(m_Uploaded / m_UploadTotal) : 0.0f;
}

CMemFileBuf* CWebTransfer::TakeReplyBuffer() {
    CMemFileBuf* reply = m_Reply;
    m_Reply = nullptr;
    return reply;
}

CWebResponse* CWebTransfer::GetResponse() {
    CObject* object = nullptr;
    // A failed transfer's partial body is not trusted as a reply.
    if (m_Reply != nullptr && m_Reply->GetLength() > 0 && m_ErrorText.IsEmpty()) {
        CJString ignored;
        object = ReadExpectedObject(*m_Reply, CWebResponse::SGetClassInfo(), ignored);
    }
    if (object != nullptr)
        return static_cast<CWebResponse*>(object);
    auto* response = new CWebResponse();
    response->SetDefaults();
    if (m_ErrorText.IsNotEmpty()) {
        response->m_ErrorMessage = m_ErrorText;
    } else {
        response->m_ErrorMessage = g_HttpResponseCodeText;
        response->m_ErrorMessage.AppendFormat("%d", m_ResponseCode);
    }
    response->m_Success = false;
    return response;
}

void CWebTransferList::Add(CWebTransfer* transfer) {
    if (transfer != nullptr)
        m_Transfers.push_back(transfer);
}

bool CWebTransferList::Remove(CWebTransfer* transfer) {
    auto found = std::find(m_Transfers.begin(), m_Transfers.end(), transfer);
    if (found == m_Transfers.end())
        return false;
    m_Transfers.erase(found);
    delete transfer;
    return true;
}

void CWebTransferList::PollAll() {
    // A completion may remove its own transfer (or others before it), so the index is checked on every step.
    for (size_t i = m_Transfers.size(); i-- > 0;) {
        if (i < m_Transfers.size())
            m_Transfers[i]->Poll();
    }
}

void CWebTransferList::Clear() {
    while (!m_Transfers.empty()) {
        CWebTransfer* last = m_Transfers.back();
        m_Transfers.pop_back();
        delete last;
    }
}

CWebTransferList& GetWebTransfers() {
    static CWebTransferList* s_List = new CWebTransferList();
    return *s_List;
}

CJString UrlEscape(const CJString& text) {
    InitialiseLibcurlOnce();
    // The service reads percent escapes as UTF-8, as every web server does: the game's 8-bit text is turned into
    // UTF-8 before its bytes are escaped.
    const std::string utf8 = Windows1252ToUtf8(text.GetText());
    char* escaped = curl_easy_escape(nullptr, utf8.c_str(), static_cast<int>(utf8.size()));
    if (escaped == nullptr)
        return CJString();
    CJString result(escaped);
    curl_free(escaped);
    return result;
}

CJString UrlEscapeUnsafe(const CJString& text) {
    const std::string utf8 = Windows1252ToUtf8(text.GetText());
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(utf8.size());
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        // What a URL may hold as it stands, "%" included: escapes already made are kept.
        if (byte > 0x20 && byte < 0x7F && std::strchr("\"<>\\^`{|}", c) == nullptr) {
            out += c;
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
        }
    }
    return CJString(out.c_str());
}

CJString GetURLScheme(const CJString& url) {
    const int colon = url.Find("://");
    if (colon <= 0)
        return CJString();
    CJString scheme = url.Left(colon);
    scheme.MakeLower();
    return scheme;
}

CJString GetURLOrigin(const CJString& url) {
    InitialiseLibcurlOnce();
    CURLU* parsed = curl_url();
    CJString origin;
    if (parsed != nullptr && curl_url_set(parsed, CURLUPART_URL, url.GetText(), 0) == CURLUE_OK) {
        char* scheme = nullptr;
        char* host = nullptr;
        char* port = nullptr;
        if (curl_url_get(parsed, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
            curl_url_get(parsed, CURLUPART_HOST, &host, 0) == CURLUE_OK &&
            curl_url_get(parsed, CURLUPART_PORT, &port, CURLU_DEFAULT_PORT) == CURLUE_OK) {
            origin = scheme;
            origin += "://";
            origin += host;
            origin += ":";
            origin += port;
            origin.MakeLower();
        }
        curl_free(scheme);
        curl_free(host);
        curl_free(port);
    }
    curl_url_cleanup(parsed);
    return origin;
}

void WebGlobalCleanup() {
    static bool s_Cleaned = false;
    if (s_Cleaned || !g_GlobalInitDone || g_GlobalInitFailed)
        return;
    s_Cleaned = true;
    GetCertificateStore().Reset();
    // A transfer still alive at exit keeps the share in use; it is then left to the process's end.
    if (g_Share != nullptr && curl_share_cleanup(g_Share) == CURLSHE_OK)
        g_Share = nullptr;
    curl_global_cleanup();
}

void SetWebCertificateAuthorities(const CJString& file, const CJString& folder) {
    GetCertificateStore().SetAuthorities(file.GetText(), folder.GetText());
    // Sessions made under the authorities trusted before would be resumed without a look at the new ones.
    // A share still held by a live transfer cannot be cleaned and stays with it; later transfers get a new one.
    if (g_Share != nullptr)
        curl_share_cleanup(g_Share);
    g_Share = nullptr;
}

int GetWebCertificateStoreLoads() {
    return GetCertificateStore().GetLoads();
}

CObject* ReadExpectedObject(CMemFileBuf& buffer, CClassInfo* expected, CJString& error) {
    const int64_t start = buffer.Tell();
    CObjectStream stream;
    // A view of the same bytes that the stream may delete; the buffer keeps its block.
    stream.OpenMemory(new CMemFileBuf(const_cast<uint8_t*>(buffer.GetData()), buffer.GetLength(), false), FILE_READ,
                      true);
    stream.SetSilent(true);
    stream.Seek(start);
    CObject* object = nullptr;
    CJString className;
    if (!ReadClassNameLine(stream, className)) {
        error = "the reply is empty";
    } else {
        CClassInfo* info = GetClassInfoList()->FindClass(className);
        if (info == nullptr || !info->IsKindOf(expected) || info->IsAbstract()) {
            error = "the reply is of an unexpected class";
        } else {
            object = info->CreateObject();
            if (object != nullptr) {
                object->SetDefaults();
                if (!object->LoadFromStream(stream) || stream.HasError()) {
                    error = stream.HasError() ? stream.GetErrorMessage() : CJString("the reply is damaged");
                    delete object;
                    object = nullptr;
                }
            } else {
                error = "the reply's class could not be made";
            }
        }
    }
    buffer.Seek(object != nullptr ? stream.Tell() : start);
    stream.Close();
    return object;
}
