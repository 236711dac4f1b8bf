#pragma once
// HTTPS GET requests for data the program does not control (the promotion list and its pictures).
// Transfers run on one network thread per engine; the caller polls done() (for example in a
// routine's wait) and reads the result on the main thread.
//
//   auto request = WebRequest::Get(url, {.limits = {.maxBytes = 64 * 1024}});
//   co_await WaitUntil([r = request.get()] { return r->done(); });
//   if (request->result() == WebResult::Success) Use(request->body());
//
// What is refused, always: any scheme but https (also as a redirect target), a server whose
// certificate or host name does not verify, a body larger than maxBytes (counted while it
// arrives, whatever the server announces), a connection slower than the low-speed limit, and a
// transfer longer than the total time-out. A refusal is a network error with the reason in error().
// Get() is for the main thread; the request object may be read from any thread once done().
#include <atomic>
#include <cstddef>
#include <memory>
#include <string>

namespace br {

struct WebRequestLimits {
    std::size_t maxBytes = 64 * 1024;
    long connectTimeoutMs = 10000;
    long totalTimeoutMs = 30000;
    // A transfer slower than this many bytes per second for lowSpeedSeconds is ended.
    long lowSpeedBytesPerSecond = 32;
    long lowSpeedSeconds = 10;
    long maxRedirects = 3;
};

struct WebRequestOptions {
    WebRequestLimits limits;
    // A CA bundle (PEM) that verifies the server instead of the system's; verification stays on.
    std::string caFile;
};

enum class WebResult {
    InProgress,
    Success,
    NetworkError,  // no answer: refused, unreachable, not verified, too large, too slow, cancelled
    HttpError,     // the server answered with a status of 400 or more
};

const char* ToString(WebResult result);

class WebRequest {
public:
    // Starts a GET at once (never blocks); a URL that is not https is refused without a transfer.
    static std::shared_ptr<WebRequest> Get(std::string url, WebRequestOptions options = {});

    const std::string& url() const { return url_; }
    bool done() const { return done_.load(std::memory_order_acquire); }
    // The fields below are settled once done().
    WebResult result() const { return done() ? result_ : WebResult::InProgress; }
    long responseCode() const { return responseCode_; }
    const std::string& body() const { return body_; }
    // Why it failed, for the log ("" on success).
    const std::string& error() const { return error_; }
    // The failure was one of the rules above (a scheme that is not https, a body over the cap),
    // not the network or the server being unreachable.
    bool refused() const { return done() && refused_; }

    // Ends the transfer soon with a network error; does nothing once done.
    void Abort();

    // Whether a URL would be accepted for a transfer: https with a host.
    static bool IsAllowedUrl(const std::string& url);

    // --- network thread -----------------------------------------------------------------------
    WebRequest(std::string url, WebRequestOptions options)
        : url_(std::move(url)), options_(std::move(options)) {}
    const WebRequestOptions& options() const { return options_; }
    std::string& receiving() { return body_; }
    bool abortRequested() const { return abort_.load(std::memory_order_acquire); }
    void Finish(WebResult result, long responseCode, std::string error, bool refused = false);

private:
    std::string url_;
    WebRequestOptions options_;
    std::string body_;
    std::string error_;
    WebResult result_ = WebResult::InProgress;
    long responseCode_ = 0;
    bool refused_ = false;
    std::atomic<bool> done_{false};
    std::atomic<bool> abort_{false};
};

}  // namespace br
