// The web transfer over libcurl's easy and multi interfaces, run by one web thread, the reply object base class, the
// per-frame transfer list and the silent reader of reply objects. Only http and https are spoken, for the request and for every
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
#include "engine/platform/SlicedJob.h"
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
#include <mutex>
#include <string>
#include <thread>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace {

bool g_GlobalInitDone = false;
bool g_GlobalInitFailed = false;
uint64_t g_LastTransferSerial = 0;

CLocalizedString g_HttpResponseCodeText("HTTP Response code: ");

void InitialiseLibcurlOnce() {
    if (g_GlobalInitDone)
        return;
    g_GlobalInitDone = true;
    g_GlobalInitFailed = curl_global_init(CURL_GLOBAL_ALL) != CURLE_OK;
    std::atexit(&WebGlobalCleanup);
}

void WakeWebThread();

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

    // On the web thread: a reference to the store once it has been read (null when it could not be made), else
    // false, the read started when none was running; the web thread is woken when it ends.
    bool TryTakeStore(X509_STORE*& store) {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (m_State.load(std::memory_order_acquire) == kReady) {
            if (m_Loader.joinable())
                m_Loader.join();
            store = m_Store != nullptr && X509_STORE_up_ref(m_Store) == 1 ? m_Store : nullptr;
            return true;
        }
        if (m_State.load(std::memory_order_relaxed) == kNone)
            StartLoading();
        return false;
    }

    void SetAuthorities(const std::string& file, const std::string& folder) {
        std::lock_guard<std::mutex> lock(m_Mutex);
        ResetLocked();
        m_File = file;
        m_Folder = folder;
        m_Given = !file.empty() || !folder.empty();
    }

    int GetLoads() const { return m_Loads.load(std::memory_order_acquire); }

    // The store is dropped (transfers keep the references they took) and read again when next asked for.
    void Reset() {
        std::lock_guard<std::mutex> lock(m_Mutex);
        ResetLocked();
    }

private:
    enum { kNone, kLoading, kReady };

    void ResetLocked() {
        if (m_Loader.joinable())
            m_Loader.join();
        if (m_Store != nullptr)
            X509_STORE_free(m_Store);
        m_Store = nullptr;
        m_State.store(kNone, std::memory_order_release);
    }

    void StartLoading() {
        std::string file = m_File;
        std::string folder = m_Folder;
        const bool given = m_Given;
        m_State.store(kLoading, std::memory_order_relaxed);
        m_Loader = std::thread([this, file, folder, given]() mutable {
            if (!given) {
                // The places libcurl itself would read: the distribution's bundle and its hashed folder.
                CURL* probe = curl_easy_init();
                char* text = nullptr;
                if (probe != nullptr && curl_easy_getinfo(probe, CURLINFO_CAINFO, &text) == CURLE_OK &&
                    text != nullptr)
                    file = text;
                text = nullptr;
                if (probe != nullptr && curl_easy_getinfo(probe, CURLINFO_CAPATH, &text) == CURLE_OK &&
                    text != nullptr)
                    folder = text;
                curl_easy_cleanup(probe);
            }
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
            WakeWebThread();
        });
    }

    std::string m_File;
    std::string m_Folder;
    bool m_Given = false;
    // Guards everything but what the loader thread writes before it marks the store ready.
    std::mutex m_Mutex;
    std::thread m_Loader;
    std::atomic<int> m_State{kNone};
    std::atomic<int> m_Loads{0};
    X509_STORE* m_Store = nullptr;
};

CCertificateStore& GetCertificateStore() {
    static CCertificateStore* s_Store = new CCertificateStore();
    return *s_Store;
}

// libcurl has made the connection's TLS context and its own (empty) store: the shared one, which the transfer holds
// a reference to, takes its place.
CURLcode UseSharedCertificateStore(CURL*, void* context, void* storePointer) {
    auto* store = static_cast<X509_STORE*>(storePointer);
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

int64_t NowMilliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

CLocalizedString g_RedirectRefusedText("The service sent the request to another site, which is not followed.");
CLocalizedString g_TooManyRedirectsText("The service redirected the request too many times.");
CLocalizedString g_SchemeRefusedText("The service gave an address that is not as secure as the catalog's.");
CLocalizedString g_SessionTooLongText("The service gave a session id longer than any the game keeps");

} // namespace

IMPLEMENT_CLASS_INFO(CWebResponse, CObject::SGetClassInfo(), 1.0f, false, RegisterWebResponse);

CWebResponse::CWebResponse() {
    ConstructPropertyMembers(SGetClassInfo());
}

CWebResponse::~CWebResponse() {
    DestroyPropertyMembers(SGetClassInfo());
}

// What one transfer and the web thread share. The handles belong to the web thread from the moment the request is
// submitted until it has finished (or, cancelled, until the web thread frees them); the rest is guarded by the web
// thread's mutex. Nothing here points back at the transfer: the web thread never calls into the game's objects.
struct SWebJob {
    CURL* easy = nullptr;
    curl_mime* form = nullptr;
    // An https request takes the shared certificate authorities, which the web thread waits for before it starts
    // the request; the reference is the request's own and is handed to each TLS context.
    bool needsStore = false;
    X509_STORE* store = nullptr;
    size_t maxBodyBytes = CWebTransfer::kDefaultMaxBodyBytes;

    // Guarded by the web thread's mutex.
    bool submitted = false; // once handed over: from then on only the web thread frees the handles
    bool running = false;   // the web thread holds the request
    bool finished = false;  // the request ended; the handles are the game thread's again until a redirect
    std::vector<uint8_t> body; // bytes read and not yet taken by a poll
    size_t received = 0;       // bytes of this request's body, taken or not
    bool paused = false;
    bool bodyTooLarge = false;
    CURLcode result = CURLE_OK;
    int64_t downloadTotal = 0;
    int64_t downloaded = 0;
    int64_t uploadTotal = 0;
    int64_t uploaded = 0;
};

namespace {

void FreeJobHandles(SWebJob& job) {
    if (job.easy != nullptr)
        curl_easy_cleanup(job.easy);
    job.easy = nullptr;
    // The form is freed after the handle that sends it.
    if (job.form != nullptr)
        curl_mime_free(job.form);
    job.form = nullptr;
    if (job.store != nullptr)
        X509_STORE_free(job.store);
    job.store = nullptr;
}

// The one thread that runs libcurl for every transfer: it owns the multi handle (and with it the cache of open
// connections, so later requests to the catalog's server reuse a connection) and the share of resolved names and TLS
// sessions, performs the transfers and waits on their sockets. The game thread only hands it requests, resumes and
// cancellations under the mutex and wakes it through an event descriptor; it never waits for the web thread.
class CWebWorker {
public:
    std::mutex m_Mutex;

    // The game thread's requests, each under the mutex.
    void Submit(const std::shared_ptr<SWebJob>& job) {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            if (job->running)
                return;
            job->submitted = true;
            job->running = true;
            job->finished = false;
            job->body.clear();
            job->received = 0;
            job->paused = false;
            job->bodyTooLarge = false;
            job->result = CURLE_OK;
            if (!StartThread()) {
                // No web thread: the request ends at once with the reason.
                job->running = false;
                job->finished = true;
                job->result = CURLE_FAILED_INIT;
                return;
            }
            m_ToAdd.push_back(job);
        }
        Wake();
    }

    // Called under the mutex by a poll that took the body bytes of a paused request; the poll wakes the web thread
    // once the mutex is free.
    void ResumeLocked(const std::shared_ptr<SWebJob>& job) {
        job->paused = false;
        m_ToResume.push_back(job);
    }

    // The transfer is deleted: the web thread ends the request and frees its handles. Returns at once.
    void Cancel(const std::shared_ptr<SWebJob>& job) {
        bool mine = false;
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            if (!job->submitted || m_Stopped) {
                // Never handed over (its handle carries no share), or the web thread is gone and has freed it.
                mine = true;
            } else {
                m_ToCancel.push_back(job);
            }
        }
        if (mine)
            FreeJobHandles(*job);
        else
            Wake();
    }

    // Later requests neither reuse a connection nor resume a TLS session made until now.
    void Renew() {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Renew = true;
        }
        Wake();
    }

    // Ends every request the web thread holds and joins it; it wakes at once, so this takes no longer than one
    // round of its loop.
    void Stop() {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            if (!m_Thread.joinable())
                return;
            m_Stopping = true;
        }
        Wake();
        m_Thread.join();
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Stopped = true;
        if (m_WakeDescriptor >= 0)
            close(m_WakeDescriptor);
        m_WakeDescriptor = -1;
    }

    // The event descriptor is written, never waited on: the caller does not block here. Called without the mutex.
    void Wake() {
        std::lock_guard<std::mutex> lock(m_Mutex);
        const uint64_t one = 1;
        if (m_WakeDescriptor >= 0)
            [[maybe_unused]] ssize_t written = write(m_WakeDescriptor, &one, sizeof(one));
    }

private:
    // Under the mutex.
    bool StartThread() {
        if (m_Stopping || m_Stopped)
            return false;
        if (m_Thread.joinable())
            return true;
        m_WakeDescriptor = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        if (m_WakeDescriptor < 0)
            return false;
        m_Thread = std::thread([this] { Run(); });
        return true;
    }

    void OpenHandles() {
        m_Multi = curl_multi_init();
        m_Share = curl_share_init();
        if (m_Share != nullptr) {
            curl_share_setopt(m_Share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
            curl_share_setopt(m_Share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
        }
    }

    // Only when no request is added: a request's handle leaves the share when it is removed.
    void CloseHandles() {
        if (m_Multi != nullptr)
            curl_multi_cleanup(m_Multi);
        m_Multi = nullptr;
        if (m_Share != nullptr)
            curl_share_cleanup(m_Share);
        m_Share = nullptr;
    }

    void Remove(SWebJob& job) {
        curl_multi_remove_handle(m_Multi, job.easy);
        // The share is the web thread's: a handle the game thread may look at holds none.
        curl_easy_setopt(job.easy, CURLOPT_SHARE, nullptr);
    }

    void Run() {
        OpenHandles();
        std::vector<std::shared_ptr<SWebJob>> added;
        std::vector<std::shared_ptr<SWebJob>> waiting;
        for (;;) {
            std::vector<std::shared_ptr<SWebJob>> toCancel;
            std::vector<std::shared_ptr<SWebJob>> toResume;
            bool stopping = false;
            {
                std::lock_guard<std::mutex> lock(m_Mutex);
                waiting.insert(waiting.end(), m_ToAdd.begin(), m_ToAdd.end());
                m_ToAdd.clear();
                toCancel.swap(m_ToCancel);
                toResume.swap(m_ToResume);
                stopping = m_Stopping;
            }
            for (const std::shared_ptr<SWebJob>& job : toCancel) {
                auto found = std::find(added.begin(), added.end(), job);
                if (found != added.end()) {
                    Remove(*job);
                    added.erase(found);
                }
                waiting.erase(std::remove(waiting.begin(), waiting.end(), job), waiting.end());
                FreeJobHandles(*job);
                std::lock_guard<std::mutex> lock(m_Mutex);
                job->running = false;
            }
            if (stopping)
                break;
            bool renewing = false;
            bool renewNow = false;
            {
                std::lock_guard<std::mutex> lock(m_Mutex);
                renewNow = m_Renew && added.empty();
                if (renewNow)
                    m_Renew = false;
                renewing = m_Renew;
            }
            if (renewNow) {
                // Closing connections frees their TLS contexts: never under the mutex the game thread takes.
                CloseHandles();
                OpenHandles();
            }
            // After a change of authorities new requests wait until the requests still running have ended; an
            // https request waits for the authorities to be read (their reader wakes this thread).
            std::vector<std::shared_ptr<SWebJob>> held;
            for (const std::shared_ptr<SWebJob>& job : waiting) {
                if (renewing || (job->needsStore && job->store == nullptr &&
                                 !GetCertificateStore().TryTakeStore(job->store))) {
                    held.push_back(job);
                    continue;
                }
                if (job->needsStore)
                    curl_easy_setopt(job->easy, CURLOPT_SSL_CTX_DATA, job->store);
                if (m_Share != nullptr)
                    curl_easy_setopt(job->easy, CURLOPT_SHARE, m_Share);
                if (m_Multi == nullptr || curl_multi_add_handle(m_Multi, job->easy) != CURLM_OK) {
                    curl_easy_setopt(job->easy, CURLOPT_SHARE, nullptr);
                    std::lock_guard<std::mutex> lock(m_Mutex);
                    job->running = false;
                    job->finished = true;
                    job->result = CURLE_FAILED_INIT;
                    continue;
                }
                added.push_back(job);
            }
            waiting.swap(held);
            for (const std::shared_ptr<SWebJob>& job : toResume) {
                // Resuming may hand the held bytes to the write function at once; the mutex is not held here.
                if (std::find(added.begin(), added.end(), job) != added.end())
                    curl_easy_pause(job->easy, CURLPAUSE_CONT);
            }
            if (m_Multi == nullptr) {
                WaitForWake(1000);
                continue;
            }
            int running = 0;
            curl_multi_perform(m_Multi, &running);
            int left = 0;
            while (CURLMsg* message = curl_multi_info_read(m_Multi, &left)) {
                if (message->msg != CURLMSG_DONE)
                    continue;
                CURL* easy = message->easy_handle;
                const CURLcode result = message->data.result;
                auto found = std::find_if(added.begin(), added.end(),
                                          [easy](const std::shared_ptr<SWebJob>& job) { return job->easy == easy; });
                if (found == added.end())
                    continue;
                std::shared_ptr<SWebJob> job = *found;
                added.erase(found);
                Remove(*job);
                std::lock_guard<std::mutex> lock(m_Mutex);
                job->result = result;
                job->running = false;
                job->finished = true;
            }
            // Requests held back by a change of authorities go as soon as the last one running has ended.
            if (renewing && added.empty())
                continue;
            struct curl_waitfd wake {};
            wake.fd = m_WakeDescriptor;
            wake.events = CURL_WAIT_POLLIN;
            curl_multi_poll(m_Multi, &wake, 1, 1000, nullptr);
            DrainWake();
        }
        // Stopping: every request still held ends here with an error; its handles are the game thread's again and
        // go with its transfer.
        for (const std::shared_ptr<SWebJob>& job : added)
            Remove(*job);
        std::vector<std::shared_ptr<SWebJob>> ended = added;
        ended.insert(ended.end(), waiting.begin(), waiting.end());
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            ended.insert(ended.end(), m_ToAdd.begin(), m_ToAdd.end());
            m_ToAdd.clear();
            m_ToResume.clear();
            for (const std::shared_ptr<SWebJob>& job : ended) {
                job->running = false;
                job->finished = true;
                job->result = CURLE_ABORTED_BY_CALLBACK;
            }
        }
        CloseHandles();
    }

    void WaitForWake(int milliseconds) {
        pollfd descriptor{m_WakeDescriptor, POLLIN, 0};
        poll(&descriptor, 1, milliseconds);
        DrainWake();
    }

    void DrainWake() {
        uint64_t count = 0;
        [[maybe_unused]] ssize_t read = ::read(m_WakeDescriptor, &count, sizeof(count));
    }

    std::thread m_Thread;
    int m_WakeDescriptor = -1;
    // Guarded by the mutex.
    bool m_Stopping = false;
    bool m_Stopped = false;
    bool m_Renew = false;
    std::vector<std::shared_ptr<SWebJob>> m_ToAdd;
    std::vector<std::shared_ptr<SWebJob>> m_ToCancel;
    std::vector<std::shared_ptr<SWebJob>> m_ToResume;
    // The web thread's own.
    CURLM* m_Multi = nullptr;
    CURLSH* m_Share = nullptr;
};

CWebWorker& GetWebWorker() {
    static CWebWorker* s_Worker = new CWebWorker();
    return *s_Worker;
}

void WakeWebThread() {
    GetWebWorker().Wake();
}

// On the web thread: body bytes are kept for the next poll, up to its share; the rest waits in libcurl, which hands
// the same bytes again once a poll has taken the share and resumed the request.
size_t WebWriteCallback(char* data, size_t size, size_t count, void* jobPointer) {
    auto* job = static_cast<SWebJob*>(jobPointer);
    const size_t bytes = size * count;
    if (bytes == 0)
        return 0;
    std::lock_guard<std::mutex> lock(GetWebWorker().m_Mutex);
    if (job->body.size() >= CWebTransfer::kBytesPerPoll) {
        job->paused = true;
        return CURL_WRITEFUNC_PAUSE;
    }
    if (job->received + bytes > job->maxBodyBytes) {
        // Returning less than was given makes libcurl end the transfer with a write error.
        job->bodyTooLarge = true;
        return 0;
    }
    job->body.insert(job->body.end(), data, data + bytes);
    job->received += bytes;
    return bytes;
}

// On the web thread.
int WebProgressCallback(void* jobPointer, curl_off_t downloadTotal, curl_off_t downloaded, curl_off_t uploadTotal,
                        curl_off_t uploaded) {
    auto* job = static_cast<SWebJob*>(jobPointer);
    std::lock_guard<std::mutex> lock(GetWebWorker().m_Mutex);
    job->downloadTotal = downloadTotal;
    job->downloaded = downloaded;
    job->uploadTotal = uploadTotal;
    job->uploaded = uploaded;
    return 0;
}

} // namespace

CWebTransfer::CWebTransfer() : m_Job(std::make_shared<SWebJob>()), m_Serial(++g_LastTransferSerial) {
    InitialiseLibcurlOnce();
    m_Job->easy = curl_easy_init();
    m_UserAgent = GetTitleAndVersionString();
}

CWebTransfer::~CWebTransfer() {
    // A reply check under way is stopped first: it reads the reply.
    m_ReplyCheckJob.reset();
    GetWebWorker().Cancel(m_Job);
    delete m_Completion;
    delete m_Reply;
}

void CWebTransfer::SetCompletionCommand(CCommand* command) {
    delete m_Completion;
    m_Completion = command;
}

void CWebTransfer::AddFormString(const char* name, const char* value) {
    if (m_Job->easy == nullptr)
        return;
    if (m_Job->form == nullptr)
        m_Job->form = curl_mime_init(m_Job->easy);
    curl_mimepart* part = curl_mime_addpart(m_Job->form);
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
    if (m_Job->easy == nullptr || path == nullptr)
        return;
    if (m_Job->form == nullptr)
        m_Job->form = curl_mime_init(m_Job->easy);
    curl_mimepart* part = curl_mime_addpart(m_Job->form);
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
    {
        // A transfer still running is not started again.
        std::lock_guard<std::mutex> lock(GetWebWorker().m_Mutex);
        if (m_Job->running)
            return;
    }
    m_URL = url;
    m_Done = false;
    m_ResponseCode = 0;
    m_ErrorText.Empty();
    m_ReplyCheckJob.reset();
    m_ReplyRefused = false;
    m_ReplyRefusal.Empty();
    m_BodyTooLarge = false;
    m_Refused = false;
    m_Redirects = 0;
    m_Origin = GetURLOrigin(url);
    m_StartMilliseconds = NowMilliseconds();
    if (m_Reply == nullptr)
        m_Reply = new CMemFileBuf();
    if (m_Job->easy == nullptr)
        return;
    if (m_RequiredScheme.IsNotEmpty() && GetURLScheme(url).CompareNoCase(m_RequiredScheme) != 0) {
        // Nothing is sent; the next poll completes the transfer with the reason.
        m_Refused = true;
        m_ErrorText = g_SchemeRefusedText;
        return;
    }
    CURL* easy = m_Job->easy;
    m_Job->maxBodyBytes = m_MaxBodyBytes;
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WebWriteCallback);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, m_Job.get());
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &WebProgressCallback);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, m_Job.get());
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
    // Ending a transfer never waits for a host name lookup still running on libcurl's resolver thread.
    curl_easy_setopt(easy, CURLOPT_QUICK_EXIT, 1L);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, m_UserAgent.GetText());
    curl_easy_setopt(easy, CURLOPT_URL, m_URL.GetText());
    if (!m_PostData.IsEmpty())
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, m_PostData.GetText());
    if (m_Job->form != nullptr)
        curl_easy_setopt(easy, CURLOPT_MIMEPOST, m_Job->form);
    if (GetURLScheme(url).Compare(CJString("https")) == 0 && CCertificateStore::IsUsable()) {
        // libcurl reads no authorities of its own; the shared store is set into each connection's context. The
        // web thread holds the request until the store has been read.
        curl_easy_setopt(easy, CURLOPT_CAINFO, nullptr);
        curl_easy_setopt(easy, CURLOPT_CAPATH, nullptr);
        curl_easy_setopt(easy, CURLOPT_SSL_CTX_FUNCTION, &UseSharedCertificateStore);
        m_Job->needsStore = true;
    }
    Submit();
}

void CWebTransfer::Submit() {
    CURL* easy = m_Job->easy;
    const int64_t left = static_cast<int64_t>(m_TotalSeconds) * 1000 - (NowMilliseconds() - m_StartMilliseconds);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(std::max<int64_t>(left, 1)));
    GetWebWorker().Submit(m_Job);
}

bool CWebTransfer::FollowRedirect() {
    CURL* easy = m_Job->easy;
    long code = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code);
    char* target = nullptr;
    curl_easy_getinfo(easy, CURLINFO_REDIRECT_URL, &target);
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
    m_URL = next;
    curl_easy_setopt(easy, CURLOPT_URL, m_URL.GetText());
    // 307 and 308 repeat the request as it was; the others ask for the target with a GET.
    if (code != 307 && code != 308)
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    if (m_Reply != nullptr)
        m_Reply->Reset();
    m_Done = false;
    Submit();
    return true;
}

void CWebTransfer::Poll() {
    if (m_ReplyCheckJob != nullptr) {
        StepReplyCheck();
        return;
    }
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
    if (m_Job->easy == nullptr)
        return;
    CWebWorker& worker = GetWebWorker();
    CURLcode result = CURLE_OK;
    bool resumed = false;
    {
        // Only state is traded here: the bytes read since the last poll, the progress, the end. While the web
        // thread holds the mutex, this poll leaves the trade to the next one rather than wait.
        std::unique_lock<std::mutex> lock(worker.m_Mutex, std::try_to_lock);
        if (!lock.owns_lock())
            return;
        SWebJob& job = *m_Job;
        if (!job.body.empty() && m_Reply != nullptr) {
            // The announced length is taken at once: a reply grown as it comes is copied whole at each growth,
            // tens of megabytes of a large download within one poll.
            if (job.downloadTotal > 0)
                m_Reply->Reserve(std::min(static_cast<size_t>(job.downloadTotal), m_MaxBodyBytes));
            m_Reply->Seek(static_cast<int64_t>(m_Reply->GetLength()));
            m_Reply->Write(job.body.data(), job.body.size());
        }
        job.body.clear();
        if (job.paused) {
            worker.ResumeLocked(m_Job);
            resumed = true;
        }
        m_DownloadTotal = static_cast<double>(job.downloadTotal);
        m_Downloaded = static_cast<double>(job.downloaded);
        m_UploadTotal = static_cast<double>(job.uploadTotal);
        m_Uploaded = static_cast<double>(job.uploaded);
        m_Done = job.finished;
        result = job.result;
        if (job.bodyTooLarge)
            m_BodyTooLarge = true;
    }
    if (resumed)
        worker.Wake();
    if (!m_Done)
        return;
    if (result != CURLE_OK) {
        m_ErrorText = curl_easy_strerror(result);
        // A body announced larger than the cap is refused before it arrives.
        if (result == CURLE_FILESIZE_EXCEEDED)
            m_BodyTooLarge = true;
    }
    if (FollowRedirect())
        return;
    Finish();
}

void CWebTransfer::Finish() {
    if (m_BodyTooLarge)
        m_ErrorText.Format("The reply is larger than the %u bytes allowed", static_cast<unsigned>(m_MaxBodyBytes));
    if (m_Job->easy != nullptr) {
        long code = 0;
        curl_easy_getinfo(m_Job->easy, CURLINFO_RESPONSE_CODE, &code);
        m_ResponseCode = static_cast<int32_t>(code);
        char* type = nullptr;
        curl_easy_getinfo(m_Job->easy, CURLINFO_CONTENT_TYPE, &type);
        m_ContentType = type != nullptr ? type : "";
    } else {
        m_ContentType = "none";
        m_ResponseCode = -1;
    }
    if (m_Reply != nullptr)
        m_Reply->Seek(0);
    if (m_ReplyCheck && m_ErrorText.IsEmpty()) {
        // The transfer is done once the check has ended.
        m_Done = false;
        m_ReplyCheckJob = std::make_unique<CSlicedJob>([this] {
            CJString reason;
            if (!m_ReplyCheck(*this, reason)) {
                m_ReplyRefused = true;
                m_ReplyRefusal = reason;
            }
        });
        StepReplyCheck();
        return;
    }
    Complete();
}

void CWebTransfer::StepReplyCheck() {
    if (!m_ReplyCheckJob->Step(kReplyCheckMilliseconds))
        return;
    m_ReplyCheckJob.reset();
    if (m_Reply != nullptr)
        m_Reply->Seek(0);
    m_Done = true;
    Complete();
}

void CWebTransfer::Complete() {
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
    auto* given = static_cast<CWebResponse*>(object);
    if (given != nullptr && given->m_SessionID.GetLength() <= CWebResponse::kMaxSessionIDLength)
        return given;
    const bool sessionTooLong = given != nullptr;
    delete given;
    auto* response = new CWebResponse();
    response->SetDefaults();
    if (sessionTooLong) {
        response->m_ErrorMessage = g_SessionTooLongText;
        response->m_ErrorMessage.AppendFormat(" (more than %d characters).", CWebResponse::kMaxSessionIDLength);
    } else if (m_ErrorText.IsNotEmpty()) {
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
    GetWebWorker().Stop();
    GetCertificateStore().Reset();
    curl_global_cleanup();
}

void SetWebCertificateAuthorities(const CJString& file, const CJString& folder) {
    GetCertificateStore().SetAuthorities(file.GetText(), folder.GetText());
    // Connections and sessions made under the authorities trusted before would be used again without a look at the
    // new ones: the web thread drops its connections and share before it starts the next request.
    GetWebWorker().Renew();
}

int GetWebCertificateStoreLoads() {
    return GetCertificateStore().GetLoads();
}

CObject* ReadExpectedObject(CMemFileBuf& buffer, CClassInfo* expected, CJString& error, bool (*lineHook)()) {
    const int64_t start = buffer.Tell();
    CObjectStream stream;
    // A view of the same bytes that the stream may delete; the buffer keeps its block.
    stream.OpenMemory(new CMemFileBuf(const_cast<uint8_t*>(buffer.GetData()), buffer.GetLength(), false), FILE_READ,
                      true);
    stream.SetSilent(true);
    stream.SetLineHook(lineHook);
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
