#pragma once
// Web requests on worker threads. A request is made, configured, sent, and then read on the
// main thread once isDone() says so; completion becomes visible at the start of the frame
// after the worker finished it.
//
//   auto r = WebRequest::Get(url);
//   r->Send();
//   co_await r->Wait();
//   if (r->error().empty()) Parse(r->text());
//
// Addresses: http, https and file. "jar:file://...!/assets/NAME" (a packaged copy) reads
// <installed data folder>/packaged/NAME. Anything else finishes with an error.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "engine/Routine.h"

namespace vx {

class Web;
struct WebWorker;
struct Transfer;

class WebRequest : public std::enable_shared_from_this<WebRequest> {
public:
    // Runs on the worker thread once the result is set, before the main thread sees it. It may
    // read the result; it must not touch game objects or the log (queue the work instead).
    using Callback = std::function<void(WebRequest&)>;

    static constexpr float kDefaultConnectTimeout = 10;
    static constexpr float kDefaultTimeout = 30;
    static constexpr size_t kDefaultMaxBodyBytes = 16u << 20;

    // The body is kept as text and bytes.
    static std::shared_ptr<WebRequest> Get(std::string url);
    // The body goes to `filePath`, through a temporary file renamed on success; on any failure
    // the file is left as it was.
    static std::shared_ptr<WebRequest> Download(std::string url, std::string filePath);

    // --- before Send ---
    void SetConnectTimeout(float seconds);
    void SetTimeout(float seconds);  // the whole transfer
    void SetMaxBodyBytes(size_t bytes);
    // Trusts the certificates in this PEM file as well (the system's folder of certificates
    // still applies).
    void TrustCaFile(std::string path);
    void OnComplete(Callback callback);

    // Hands the request to the current world's web workers.
    void Send();
    // Ends the request as soon as the worker sees it, with the error "aborted".
    void Abort();
    // co_await: resumes at the routine step of the frame in which the request became done.
    WaitAwaiter Wait();

    const std::string& url() const { return url_; }
    bool isSent() const { return sent_; }
    // Main-thread view: true from the first frame after the worker finished.
    bool isDone() const { return done_; }
    // Empty on success. Otherwise why it failed: transport errors, "HTTP 404", "aborted", an
    // answer over the size limit, a refused address.
    const std::string& error() const;
    long responseCode() const;
    const std::string& text() const;
    std::span<const uint8_t> bytes() const;
    const std::string& contentType() const;
    // 0..1 while the size is known, 1 once finished successfully.
    float downloadProgress() const { return progress_.load(std::memory_order_relaxed); }
    const std::string& filePath() const { return filePath_; }

private:
    friend class Web;
    friend struct WebWorker;
    friend struct Transfer;
    WebRequest(std::string url, std::string filePath) : url_(std::move(url)), filePath_(std::move(filePath)) {}
    bool finished() const { return finished_.load(std::memory_order_acquire); }
    bool Configurable(const char* what) const;

    // Set on the main thread before Send, read by the worker afterwards.
    std::string url_;
    std::string filePath_;
    std::string userAgent_;
    float connectTimeout_ = kDefaultConnectTimeout;
    float timeout_ = kDefaultTimeout;
    size_t maxBodyBytes_ = kDefaultMaxBodyBytes;
    std::string caFile_;
    Callback callback_;
    uint64_t id_ = 0;

    // Written by the worker, read by anyone once finished_ is set.
    std::string body_;
    std::string error_;
    std::string contentType_;
    std::string callbackError_;
    long responseCode_ = 0;
    std::atomic<bool> finished_{false};
    std::atomic<float> progress_{0};
    std::atomic<bool> aborted_{false};

    // Main thread only.
    bool sent_ = false;
    bool done_ = false;
    std::weak_ptr<WebWorker> worker_;
};

}  // namespace vx
