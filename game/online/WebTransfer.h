// The program's one HTTP client: a transfer performs one GET or multipart POST over libcurl without ever blocking
// the frame. libcurl's work (name lookups, connections, TLS handshakes, reading and inflating bodies) runs on one web
// thread of its own; the owner's poll, once per frame, only trades state with it (the body read so far, progress,
// the end) and runs the completion command inside the poll that sees the transfer finish. Every reply of the catalog service is an object text of the reply class; reading one accepts
// only the class the caller expects, so nothing from outside decides what is made.
#pragma once

#include "engine/object/JString.h"
#include "engine/object/MemoryPool.h"
#include "engine/object/Object.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CCommand;
class CSlicedJob;
class CMemFileBuf;
class CClassInfo;
struct SWebJob;

// The base of every reply object of the catalog service.
class CWebResponse : public CObject {
public:
    // The longest session id the program keeps: the service's are far shorter. A reply that gives a longer one is
    // taken as a failed reply, so that nothing of it reaches the profile or later requests.
    static constexpr int kMaxSessionIDLength = 256;

    CWebResponse();
    ~CWebResponse() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    CJString m_SessionID;
    bool m_Success = false;
    CJString m_ErrorMessage;
};

class CWebTransfer : public CPooledClassBase {
public:
    // Bodies above this are refused unless the owner sets its own cap.
    static constexpr size_t kDefaultMaxBodyBytes = 64u << 20;
    static constexpr int kMaxRedirects = 5;
    static constexpr long kDefaultConnectSeconds = 20;
    // A transfer that moves less than a byte per second for this long is ended.
    static constexpr long kDefaultStallSeconds = 30;
    // No transfer, however steadily it trickles, lasts longer than this (redirects included).
    static constexpr long kDefaultTotalSeconds = 300;
    // Body bytes taken in one poll: the web thread holds a transfer whose bytes the polls have not taken up to this,
    // so a small compressed body that inflates to the cap is spread over many frames.
    static constexpr size_t kBytesPerPoll = 1u << 20;
    // The share of a poll the reply check may take (SetReplyCheck).
    static constexpr double kReplyCheckMilliseconds = 4.0;
    // A check of the finished reply that the completion waits for: true takes the reply, false with the reason
    // refuses it.
    using ReplyCheck = std::function<bool(CWebTransfer& transfer, CJString& reason)>;

    CWebTransfer();
    ~CWebTransfer();
    CWebTransfer(const CWebTransfer&) = delete;
    CWebTransfer& operator=(const CWebTransfer&) = delete;

    void SetCompletionCommand(CCommand* command);
    // Work on the finished reply that would hold a frame too long (checking a downloaded round set, reading the
    // catalog's lines): after a transfer that ended without an error it runs in the polls that follow, at most
    // kReplyCheckMilliseconds in each (CSlicedJob, so it may use the game's objects as the completion would); the
    // transfer is done, and its completion runs, once it has ended. Deleting the transfer stops it. Set before
    // Start.
    void SetReplyCheck(ReplyCheck check) { m_ReplyCheck = std::move(check); }
    // Whether the reply check refused the reply (false when none ran), and why.
    bool IsReplyRefused() const { return m_ReplyRefused; }
    const CJString& GetReplyRefusal() const { return m_ReplyRefusal; }
    // A number no other transfer of this run has, for what is kept about one transfer elsewhere.
    uint64_t GetSerial() const { return m_Serial; }
    void AddFormString(const char* name, const char* value);
    void AddFormString(const char* name, const CJString& value);
    void AddFormString(const char* name, int32_t value);
    // The file is read when the request is sent; its part carries the name after the last folder separator.
    void AddFormFile(const char* name, const char* path);
    void SetPostData(const CJString& data) { m_PostData = data; }
    // Limits of this transfer; set before Start.
    void SetMaxBodyBytes(size_t bytes) { m_MaxBodyBytes = bytes; }
    void SetTimeouts(long connectSeconds, long stallSeconds);
    void SetTotalTimeout(long seconds) { m_TotalSeconds = seconds; }
    // The scheme ("https") the URL must have; another one is refused without sending anything. Service-given
    // URLs carry a session id: they may not leave the configured catalog's scheme.
    void SetRequiredScheme(const CJString& scheme) { m_RequiredScheme = scheme; }

    void Start(const CJString& url);
    void Poll();

    bool IsDone() const { return m_Done; }
    bool Succeeded() const { return m_ResponseCode >= 200 && m_ResponseCode < 400; }
    float GetDownloadFraction() const;
    float GetUploadFraction() const;
    CJString GetContentType() const { return m_ContentType; }
    int32_t GetResponseCode() const { return m_ResponseCode; }
    const CJString& GetErrorText() const { return m_ErrorText; }
    const CJString& GetURL() const { return m_URL; }
    const CJString& GetUserAgent() const { return m_UserAgent; }
    // The reply body so far (null before Start or once taken).
    CMemFileBuf* GetReplyBuffer() const { return m_Reply; }
    CMemFileBuf* TakeReplyBuffer();
    // A new reply object for the caller: the object at the buffer's position when it is a CWebResponse (the
    // buffer is left just after it), else one made here with the error. A reply whose session id is longer than
    // CWebResponse::kMaxSessionIDLength comes back as a failure, without the session id.
    CWebResponse* GetResponse();

private:
    // Hands the transfer's handle to the web thread, with what is left of its overall time.
    void Submit();
    void Finish();
    // Follows a redirect of the finished request when it stays on the first URL's scheme, host and port; false
    // when the transfer ends here (no redirect, or one refused with its reason in the error text).
    bool FollowRedirect();
    // One poll's slice of the reply check; the completion once it has ended.
    void StepReplyCheck();
    void Complete();

    // The libcurl handles and what the web thread shares with this transfer; the handles are the game thread's
    // only while the web thread does not hold the request (before it is submitted and once it has finished).
    std::shared_ptr<SWebJob> m_Job;
    bool m_Done = false;
    CCommand* m_Completion = nullptr;
    CMemFileBuf* m_Reply = nullptr;
    CJString m_PostData;
    CJString m_URL;
    CJString m_UserAgent;
    double m_DownloadTotal = 0;
    double m_Downloaded = 0;
    double m_UploadTotal = 0;
    double m_Uploaded = 0;
    int32_t m_ResponseCode = 0;
    CJString m_ContentType;
    CJString m_ErrorText;
    size_t m_MaxBodyBytes = kDefaultMaxBodyBytes;
    bool m_BodyTooLarge = false;
    long m_ConnectSeconds = kDefaultConnectSeconds;
    long m_StallSeconds = kDefaultStallSeconds;
    long m_TotalSeconds = kDefaultTotalSeconds;
    int64_t m_StartMilliseconds = 0;
    int m_Redirects = 0;
    CJString m_Origin;
    CJString m_RequiredScheme;
    bool m_Refused = false;
    ReplyCheck m_ReplyCheck;
    std::unique_ptr<CSlicedJob> m_ReplyCheckJob;
    bool m_ReplyRefused = false;
    CJString m_ReplyRefusal;
    uint64_t m_Serial = 0;
};

// "scheme://host:port" of a URL in lower case (the scheme's default port when none is given); empty when it is
// not a URL.
CJString GetURLOrigin(const CJString& url);
CJString GetURLScheme(const CJString& url);

// Transfers polled together each frame, from the last to the first, so that a completion may remove its own.
// The list owns its transfers.
class CWebTransferList {
public:
    CWebTransferList() = default;
    ~CWebTransferList() { Clear(); }
    CWebTransferList(const CWebTransferList&) = delete;
    CWebTransferList& operator=(const CWebTransferList&) = delete;

    void Add(CWebTransfer* transfer);
    // Deletes the transfer when the list holds it; false otherwise.
    bool Remove(CWebTransfer* transfer);
    void PollAll();
    int GetCount() const { return static_cast<int>(m_Transfers.size()); }
    void Clear();

private:
    std::vector<CWebTransfer*> m_Transfers;
};

// The transfers of the program that the game polls once per frame.
CWebTransferList& GetWebTransfers();

// Percent-encodes the whole text for one part of a URL: the game's 8-bit text as UTF-8, every byte but letters,
// digits and "-._~" escaped.
CJString UrlEscape(const CJString& text);
// Escapes only what a URL cannot hold as it stands (blanks, controls, quotes, brackets, bytes above 127, as UTF-8)
// and keeps the rest, "/" and escapes already made among it: for a path the service gives as it is.
CJString UrlEscapeUnsafe(const CJString& text);
// Stops the web thread (ending the transfers it still runs) and cleans libcurl's global state, once, at exit when
// its initialisation succeeded.
void WebGlobalCleanup();
// The certificate authorities https transfers trust: a PEM bundle and a hashed folder, or, both empty (the
// default), the system's, where libcurl would find them. They are read once for the run, on a thread of their own,
// when the first https request starts (the web thread holds that request until then); setting them again reads them
// anew for the next https request, which then neither reuses a connection nor resumes a TLS session made before.
void SetWebCertificateAuthorities(const CJString& file, const CJString& folder);
// How many times the authorities have been read in this run.
int GetWebCertificateStoreLoads();

// Reads one object of the expected class (or a subclass) from the buffer's position through a silent stream; the
// buffer is left just after it. Any other class, an unknown class or a broken text gives null and the reason.
// lineHook, when given, is asked before each line (CFile::SetLineHook): a reply check passes CSlicedJob::Pause.
CObject* ReadExpectedObject(CMemFileBuf& buffer, CClassInfo* expected, CJString& error, bool (*lineHook)() = nullptr);
