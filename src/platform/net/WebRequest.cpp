/*
 * Fetches https addresses in the background on one network thread per engine. A request is
 * checked, queued under a mutex and picked up by the thread, which drives all transfers through a
 * single curl multi handle and finishes each request with a result. Callers and the thread meet
 * only at the queue, the stop flag, the wake-up call and the request's atomic flags. Shutdown
 * stops the thread first and then finishes whatever was still queued, so no accepted request stays
 * in progress.
 */
#include "platform/net/WebRequest.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace br {
namespace {

// curl's start-up must run once per process, while a network thread may be started for more than
// one engine; later calls return at once.
void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// curl keeps raw pointers to this object and its error buffer, so it must not move or die before
// its handle is cleaned up. The shared request stays alive even if the caller drops its own
// pointer.
struct Transfer {
    std::shared_ptr<WebRequest> request;
    CURL* easy = nullptr;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    bool overCap = false;
};

// Counts bytes as they arrive: libcurl's own size option does not stop a body of unknown length,
// a short count does (the transfer ends with a write error).
size_t Receive(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    std::string& body = t->request->receiving();
    // With a limit of 100 and 90 bytes held, a chunk of 10 is kept and one of 11 ends the
    // transfer. The flag tells End why, as curl itself reports only a write error.
    if (body.size() + n > t->request->options().limits.maxBytes) {
        t->overCap = true;
        return 0;
    }
    body.append(data, n);
    return n;
}

// Lets an abort end a transfer that is waiting for a slow server.
int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<Transfer*>(user)->request->abortRequested() ? 1 : 0;
}

// The engine's network thread: one multi handle, woken for new requests and aborts.
class WebTransfers : public EngineSystem {
public:
    // The lock is released before the join, because the thread needs it to see stop_. The multi
    // handle is cleaned up last, after the thread has removed its transfers.
    ~WebTransfers() override {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
            if (multi_) curl_multi_wakeup(multi_);
        }
        if (thread_.joinable()) thread_.join();
        // Needs no lock: the thread has ended, and these requests were never picked up.
        for (auto& r : incoming_) r->Finish(WebResult::NetworkError, 0, "the program is ending");
        if (multi_) curl_multi_cleanup(multi_);
    }

    void Add(std::shared_ptr<WebRequest> request) {
        std::lock_guard lock(mutex_);
        // The library's start-up (TLS included) takes milliseconds: it happens on the network
        // thread, which picks up what was queued meanwhile.
        if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
        incoming_.push_back(std::move(request));
        // A null handle means the thread is still starting; it looks at the queue before its first
        // wait, so nothing is missed.
        if (multi_) curl_multi_wakeup(multi_);
    }

    void Wake() {
        std::lock_guard lock(mutex_);
        if (multi_) curl_multi_wakeup(multi_);
    }

private:
    void Run() {
        GlobalInit();
        CURLM* multi = curl_multi_init();
        {
            // Published under the lock, so other threads see either null or a handle that is ready
            // to be woken.
            std::lock_guard lock(mutex_);
            multi_ = multi;
        }
        if (!multi) {
            // Nothing can be fetched: what is queued now ends here, the rest with the engine.
            std::lock_guard lock(mutex_);
            for (auto& r : incoming_)
                r->Finish(WebResult::NetworkError, 0, "the network library could not start");
            incoming_.clear();
            // The ended thread stays joinable, so Add does not start another one.
            return;
        }
        std::vector<std::unique_ptr<Transfer>> live;
        for (;;) {
            // The queue is swapped out so that the lock is not held during the curl calls. stop_
            // is tested first, which leaves unstarted requests to the destructor.
            std::vector<std::shared_ptr<WebRequest>> fresh;
            {
                std::lock_guard lock(mutex_);
                if (stop_) break;
                fresh.swap(incoming_);
            }
            for (auto& r : fresh) {
                auto t = std::make_unique<Transfer>();
                t->request = std::move(r);
                // A failed Begin has already finished the request, so the transfer is simply
                // dropped.
                if (Begin(*t)) live.push_back(std::move(t));
            }
            int running = 0;
            curl_multi_perform(multi_, &running);
            int left = 0;
            while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
                if (msg->msg != CURLMSG_DONE) continue;
                // End comes before the erase, since curl may use the transfer's memory until its
                // handle is cleaned up. End also invalidates msg, which is not read again.
                auto it = std::find_if(live.begin(), live.end(),
                                       [&](const auto& t) { return t->easy == msg->easy_handle; });
                if (it == live.end()) continue;
                End(**it, msg->data.result);
                live.erase(it);
            }
            // Aborts are noticed here too, for transfers that see no progress callback yet.
            for (auto it = live.begin(); it != live.end();) {
                if ((*it)->request->abortRequested()) {
                    End(**it, CURLE_ABORTED_BY_CALLBACK);
                    it = live.erase(it);
                } else {
                    ++it;
                }
            }
            // Waits for socket activity, a wake-up or the timeout: 1000 ms when idle, 100 ms with
            // transfers running. A wake-up sent before the wait begins is not lost; it makes this
            // call return at once.
            curl_multi_poll(multi_, nullptr, 0, live.empty() ? 1000 : 100, nullptr);
        }
        for (auto& t : live) End(*t, CURLE_ABORTED_BY_CALLBACK, "the program is ending");
    }

    // Returns true only when the handle has joined the multi handle; on false the request is
    // already finished and no handle is left.
    bool Begin(Transfer& t) {
        const WebRequestOptions& o = t.request->options();
        CURL* e = curl_easy_init();
        if (!e) {
            t.request->Finish(WebResult::NetworkError, 0, "the transfer could not be set up");
            return false;
        }
        t.easy = e;
        // curl copies string options, so the text need not outlive the call. The error buffer and
        // the user pointers below are not copied.
        curl_easy_setopt(e, CURLOPT_URL, t.request->url().c_str());
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "https");
        // Redirects are followed, so each new address is held to https as well.
        curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "https");
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(e, CURLOPT_MAXREDIRS, o.limits.maxRedirects);
        // Checks the certificate chain; the next option checks that the certificate names this
        // host.
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
        // Sets the lowest version accepted; newer ones may still be negotiated.
        curl_easy_setopt(e, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
        // Without a file of its own, a request uses curl's default certificates.
        if (!o.caFile.empty()) curl_easy_setopt(e, CURLOPT_CAINFO, o.caFile.c_str());
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, o.limits.connectTimeoutMs);
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, o.limits.totalTimeoutMs);
        // Together with the next option, this ends a transfer that stays below the given speed for
        // the given number of seconds, even if the total timeout is far off.
        curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, o.limits.lowSpeedBytesPerSecond);
        curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, o.limits.lowSpeedSeconds);
        // Turns down a body whose announced length is already too large; Receive covers the rest.
        curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(o.limits.maxBytes));
        // Keeps curl from using signals for timeouts, which would affect the whole process and not
        // just this thread.
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        // An unfinished name lookup is left behind at shutdown instead of being waited for.
        curl_easy_setopt(e, CURLOPT_QUICK_EXIT, 1L);
        curl_easy_setopt(e, CURLOPT_USERAGENT, "Backroads/" BACKROADS_VERSION);
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, Receive);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
        // Progress is off by default in curl; without this, the abort callback would not run.
        curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, Progress);
        curl_easy_setopt(e, CURLOPT_XFERINFODATA, &t);
        curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorBuffer);
        if (curl_multi_add_handle(multi_, e) != CURLM_OK) {
            curl_easy_cleanup(e);
            t.easy = nullptr;
            t.request->Finish(WebResult::NetworkError, 0, "the transfer could not be started");
            return false;
        }
        return true;
    }

    // The status must be read before the handle is cleaned up, and the handle must leave the multi
    // handle before that too. Without an answer the status stays 0.
    void End(Transfer& t, CURLcode code, std::string why = {}) {
        long status = 0;
        curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
        curl_multi_remove_handle(multi_, t.easy);
        curl_easy_cleanup(t.easy);
        t.easy = nullptr;
        const auto& limits = t.request->options().limits;
        // Tested before the general error case, where a body over the limit would show up as a
        // plain write error. The final true marks the request as refused.
        if (t.overCap || code == CURLE_FILESIZE_EXCEEDED) {
            t.request->Finish(WebResult::NetworkError, status,
                              "the answer is larger than " + std::to_string(limits.maxBytes) + " bytes",
                              true);
        } else if (code == CURLE_ABORTED_BY_CALLBACK) {
            t.request->Finish(WebResult::NetworkError, status, why.empty() ? "cancelled" : why);
        } else if (code != CURLE_OK) {
            // curl does not fill the buffer for every error, so the generic text for the code
            // stands in when it is empty.
            std::string text = t.errorBuffer[0] ? t.errorBuffer : curl_easy_strerror(code);
            // A redirect to a scheme other than https.
            t.request->Finish(WebResult::NetworkError, status, text, code == CURLE_UNSUPPORTED_PROTOCOL);
        } else if (status >= 400) {
            t.request->Finish(WebResult::HttpError, status, "HTTP status " + std::to_string(status));
        } else {
            t.request->Finish(WebResult::Success, status, {});
        }
    }

    std::mutex mutex_;
    CURLM* multi_ = nullptr;  // set once by the thread under mutex_; woken from any thread
    std::vector<std::shared_ptr<WebRequest>> incoming_;  // guarded by mutex_
    bool stop_ = false;                                  // guarded by mutex_
    std::thread thread_;
};

}  // namespace

const char* ToString(WebResult result) {
    switch (result) {
        case WebResult::InProgress:
            return "InProgress";
        case WebResult::Success:
            return "Success";
        case WebResult::NetworkError:
            return "NetworkError";
        case WebResult::HttpError:
            return "HttpError";
    }
    return "?";
}

bool WebRequest::IsAllowedUrl(const std::string& url) {
    constexpr std::string_view kScheme = "https://";
    if (url.size() <= kScheme.size()) return false;
    for (size_t i = 0; i < kScheme.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(url[i])) != kScheme[i]) return false;
    // A host must follow; control characters and spaces never belong in a URL.
    if (url[kScheme.size()] == '/') return false;
    return std::none_of(url.begin(), url.end(), [](char c) {
        auto u = static_cast<unsigned char>(c);
        return u <= 0x20 || u == 0x7f;
    });
}

// Never returns null: a refused address gives a request that is already done, so callers handle it
// like any other failure.
std::shared_ptr<WebRequest> WebRequest::Get(std::string url, WebRequestOptions options) {
    auto request = std::make_shared<WebRequest>(std::move(url), std::move(options));
    if (!IsAllowedUrl(request->url())) {
        request->Finish(WebResult::NetworkError, 0, "refused: only https addresses are fetched", true);
        return request;
    }
    Engine::Get().System<WebTransfers>().Add(request);
    return request;
}

// Only raises a flag; the request is done once the network thread has noticed it and called
// Finish. The wake-up spares it the rest of its wait.
void WebRequest::Abort() {
    if (done()) return;
    abort_.store(true, std::memory_order_release);
    if (Engine* engine = Engine::Current())
        if (auto* transfers = engine->FindSystem<WebTransfers>()) transfers->Wake();
}

// done_ is stored last with release order, so a thread that sees it through an acquire load also
// sees the fields written before it. No field may be written after that store. The body is kept
// only on success, so the text of an HTTP error page is dropped too.
void WebRequest::Finish(WebResult result, long responseCode, std::string error, bool refused) {
    result_ = result;
    refused_ = refused;
    responseCode_ = responseCode;
    error_ = std::move(error);
    if (result != WebResult::Success) body_.clear();
    done_.store(true, std::memory_order_release);
}

}  // namespace br
