/*
 * The calling side of a web request: it is configured, sent once to the current world's Web
 * system, and read back when finished. Settings are frozen by Send because the worker reads them
 * without a lock. Results are guarded by an atomic flag: until the worker sets it, the getters
 * return empty values instead of touching strings still being written.
 */
#include "engine/web/WebRequest.h"

#include <cmath>

#include "engine/Log.h"
#include "engine/World.h"
#include "engine/platform/Application.h"
#include "engine/web/Web.h"

namespace vx {

std::shared_ptr<WebRequest> WebRequest::Get(std::string url) {
    // The constructor is private, which rules out make_shared. Shared ownership is required
    // because Send and Wait call shared_from_this.
    return std::shared_ptr<WebRequest>(new WebRequest(std::move(url), {}));
}

std::shared_ptr<WebRequest> WebRequest::Download(std::string url, std::string filePath) {
    return std::shared_ptr<WebRequest>(new WebRequest(std::move(url), std::move(filePath)));
}

bool WebRequest::Configurable(const char* what) const {
    if (!sent_) return true;
    Log::Warning("web request '{}': {} is set after Send and has no effect", url_, what);
    return false;
}

namespace {
// NaN, infinity, zero and negative values select the default, so a time-out cannot be switched off
// this way.
float Seconds(float s, float fallback) { return std::isfinite(s) && s > 0 ? s : fallback; }
}  // namespace

void WebRequest::SetConnectTimeout(float seconds) {
    if (Configurable("the connect time-out")) connectTimeout_ = Seconds(seconds, kDefaultConnectTimeout);
}
void WebRequest::SetTimeout(float seconds) {
    if (Configurable("the time-out")) timeout_ = Seconds(seconds, kDefaultTimeout);
}
void WebRequest::SetMaxBodyBytes(size_t bytes) {
    if (Configurable("the size limit")) maxBodyBytes_ = bytes;
}
void WebRequest::TrustCaFile(std::string path) {
    if (Configurable("a trusted certificate file")) caFile_ = std::move(path);
}
void WebRequest::OnComplete(Callback callback) {
    if (Configurable("the completion callback")) callback_ = std::move(callback);
}

void WebRequest::Send() {
    if (sent_) {
        Log::Warning("web request '{}' was sent twice; the second Send is ignored", url_);
        return;
    }
    World* world = World::Current();
    if (!world) {
        Log::Error("web request '{}' sent without a world; it never finishes", url_);
        // sent_ is still false, so the request can be configured further and sent again once a
        // world exists.
        return;
    }
    sent_ = true;
    userAgent_ = Application::productName() + "/" + Application::version();
    // The queued job shares ownership, so the caller may let go of the request while it runs.
    world->GetSystem<Web>().Send(shared_from_this());
}

void WebRequest::Abort() {
    // Only the first call wakes the worker. Before Send there is no worker to wake, but the flag
    // stays set and the worker ends the request when it picks it up.
    if (done_ || aborted_.exchange(true)) return;
    if (auto worker = worker_.lock()) Web::Wake(*worker);
}

WaitAwaiter WebRequest::Wait() {
    // The condition owns a reference, so the request outlives a caller that keeps no other.
    return WaitUntil([self = shared_from_this()] { return self->isDone(); });
}

namespace {
const std::string kEmpty;
}  // namespace

const std::string& WebRequest::error() const { return finished() ? error_ : kEmpty; }
long WebRequest::responseCode() const { return finished() ? responseCode_ : 0; }
const std::string& WebRequest::text() const { return finished() ? body_ : kEmpty; }
const std::string& WebRequest::contentType() const { return finished() ? contentType_ : kEmpty; }

// A view into the body, not a copy, so it must not outlive the request. It is empty for downloads,
// whose data goes to the file.
std::span<const uint8_t> WebRequest::bytes() const {
    const std::string& b = text();
    return {reinterpret_cast<const uint8_t*>(b.data()), b.size()};
}

}  // namespace vx
