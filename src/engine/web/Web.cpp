/*
 * Carries out web requests on one worker thread that multiplexes HTTP transfers through a curl
 * multi handle and reads files directly. Web::Send turns the address into a job and queues it
 * under the worker's mutex. The worker starts it, streams the data into the request body or a
 * temporary file, then settles the outcome in Finish, which publishes the request to a second
 * mutex-guarded list. BeginFrame drains that list on the main thread and only then marks requests
 * done. The worker must be joined before the Web object it publishes into goes away.
 */
#include "engine/web/Web.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/Log.h"
#include "engine/Paths.h"

namespace vx {
namespace {

enum class Scheme { Http, File };

struct Job {
    std::shared_ptr<WebRequest> request;
    Scheme scheme = Scheme::Http;
    std::string target;  // the address for http(s), the path for files
};

// The cast to unsigned char matters: tolower is undefined for negative values, which bytes above
// 127 are where char is signed.
std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Compares whole path parts, so "a/../b" is caught while "a..b/c" passes. A trailing slash leaves
// start equal to the size, which is still a valid position for substr and yields an empty last
// part.
bool HasDotDot(std::string_view path) {
    size_t start = 0;
    while (start <= path.size()) {
        const size_t slash = path.find('/', start);
        const std::string_view part = path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (part == "..") return true;
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return false;
}

// Decodes once, left to right: "%41" becomes "A" and "%2541" becomes "%41", not "A". A percent
// sign without two hex digits after it, as in "100%", is copied unchanged, and testing the digits
// first keeps stoi from throwing.
std::string PercentDecode(std::string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size() && std::isxdigit(static_cast<unsigned char>(s[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(s[i + 2]))) {
            out.push_back(static_cast<char>(std::stoi(std::string(s.substr(i + 1, 2)), nullptr, 16)));
            i += 2;
        } else {
            out.push_back(s[i]);
        }
    }
    return out;
}

// Turns an address into a job, or says why it cannot be fetched.
std::string Resolve(const std::string& url, Job& job) {
    if (url.empty()) return "the address is empty";
    // A space in a file name has to be written as %20, which the file branch decodes later.
    if (std::any_of(url.begin(), url.end(), [](char c) { return std::iscntrl(static_cast<unsigned char>(c)) || c == ' '; }))
        return "the address contains spaces or control characters";
    const std::string lower = Lower(url);
    if (lower.rfind("jar:file://", 0) == 0) {
        // Packaged copies: only the name after "!/assets/" matters.
        const size_t marker = url.find("!/assets/");
        if (marker == std::string::npos) return "a packaged address needs \"!/assets/NAME\"";
        // The marker is 9 characters long, so what follows "!/assets/" in "...!/assets/ui/a.json"
        // is "ui/a.json". The name is not percent-decoded afterwards, so the text checked below is
        // the text that gets opened.
        const std::string name = url.substr(marker + 9);
        if (name.empty() || name.front() == '/' || HasDotDot(name)) return "bad packaged file name '" + name + "'";
        job.scheme = Scheme::File;
        job.target = Paths::InstalledDataPath() + "/packaged/" + name;
        return {};
    }
    if (lower.rfind("file://", 0) == 0) {
        std::string path = url.substr(7);
        // Drops 9 of the 10 matched characters to keep the slash: "localhost/tmp/a" becomes
        // "/tmp/a". Any other host name fails the absolute path test that follows.
        if (Lower(path).rfind("localhost/", 0) == 0) path = path.substr(9);
        if (path.empty() || path.front() != '/') return "a file address needs an absolute path (file:///...)";
        job.scheme = Scheme::File;
        job.target = PercentDecode(path);
        return {};
    }
    if (lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0) {
        job.scheme = Scheme::Http;
        job.target = url;
        return {};
    }
    const size_t colon = url.find(':');
    return colon == std::string::npos ? "the address has no scheme"
                                      : "the scheme '" + lower.substr(0, colon) + "' is not allowed (http, https, file)";
}

// Curl's global set-up has to come before its other calls and is shared by the whole process, so
// later workers skip it.
void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::string SizeText(size_t bytes) { return std::to_string(bytes) + " bytes"; }

}  // namespace

// One transfer in progress on the worker.
struct Transfer {
    std::shared_ptr<WebRequest> request;
    CURL* easy = nullptr;
    std::FILE* file = nullptr;
    std::string tempPath;
    size_t received = 0;
    bool overLimit = false;
    bool writeFailed = false;
    // Stays false for file reads and dropped transfers, so Finish discards their partial body when
    // they fail.
    bool complete = false;  // the whole answer arrived
    char errorBuffer[CURL_ERROR_SIZE] = {};

    bool Download() const { return !request->filePath_.empty(); }

    // The request id keeps two downloads to the same path from sharing a temporary file: id 7
    // writes "map.bin.part7". Being in the target's folder, it can later be renamed into place. A
    // request without a file path opens nothing and collects its data in memory.
    std::string OpenSink() {
        if (!Download()) return {};
        tempPath = request->filePath_ + ".part" + std::to_string(request->id_);
        file = std::fopen(tempPath.c_str(), "wb");
        if (!file) return "cannot write '" + tempPath + "': " + std::strerror(errno);
        return {};
    }

    // Non-zero makes curl stop the transfer.
    int Progress(curl_off_t total, curl_off_t now) {
        // The total is 0 while the size is unknown, and progress then keeps its last value. With
        // 500 of 2000 bytes it becomes 0.25.
        if (total > 0) request->progress_.store(std::min(1.0f, static_cast<float>(now) / total), std::memory_order_relaxed);
        return request->aborted_.load() ? 1 : 0;
    }

    bool Write(const char* data, size_t n) {
        // A chunk that would cross the limit is refused whole, while one that lands exactly on it
        // is accepted. With a limit of 16777216 and 16770000 received, a chunk of 16384 stops the
        // transfer.
        if (received + n > request->maxBodyBytes_) {
            overLimit = true;
            return false;
        }
        received += n;
        if (file) {
            if (std::fwrite(data, 1, n, file) != n) {
                writeFailed = true;
                return false;
            }
        } else {
            request->body_.append(data, n);
        }
        return true;
    }
};

struct WebWorker {
    explicit WebWorker(Web& owner) : web(owner) {
        GlobalInit();
        multi = curl_multi_init();
        // Started last, in the constructor body, because Run uses the multi handle at once as well
        // as members declared after the thread.
        thread = std::thread([this] { Run(); });
    }

    // The order matters: the flag is set, the wait is interrupted, and the multi handle is freed
    // only after the thread, which drops its remaining transfers on the way out, has ended.
    ~WebWorker() {
        {
            std::lock_guard lock(mutex);
            stop = true;
        }
        Wake();
        thread.join();
        curl_multi_cleanup(multi);
    }

    void Enqueue(Job job) {
        {
            std::lock_guard lock(mutex);
            incoming.push_back(std::move(job));
        }
        Wake();
    }

    // Callable from other threads, unlike the rest of the multi interface. A wake-up sent while
    // the worker is not waiting makes its next poll return at once, so a job queued just before
    // the poll is not left waiting.
    void Wake() { curl_multi_wakeup(multi); }

    void Run();
    void Start(Job& job);
    void ReadFile(Job& job);
    void Finish(Transfer& t, std::string error, bool shuttingDown = false);
    void Drop(std::unique_ptr<Transfer>& t, const std::string& error, bool shuttingDown);

    Web& web;
    CURLM* multi = nullptr;
    std::thread thread;
    // Guards incoming and stop. The active list needs no lock because only the worker thread
    // touches it.
    std::mutex mutex;
    std::vector<Job> incoming;
    bool stop = false;
    std::vector<std::unique_ptr<Transfer>> active;
};

namespace {

size_t OnWrite(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    return t->Write(data, n) ? n : 0;  // 0 makes curl stop with a write error
}

// The last two arguments are upload counts, which are not used.
int OnProgress(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
    return static_cast<Transfer*>(user)->Progress(total, now);
}

}  // namespace

// Each pass takes new jobs, drops aborted transfers, lets curl work, settles what has ended and
// then sleeps.
void WebWorker::Run() {
    for (;;) {
        std::vector<Job> jobs;
        bool stopping = false;
        {
            std::lock_guard lock(mutex);
            // Swapping empties the queue in one step, so the lock is not held while jobs open
            // files or run callbacks.
            jobs.swap(incoming);
            stopping = stop;
        }
        if (stopping) {
            for (Job& job : jobs) {
                Transfer t;
                t.request = job.request;
                Finish(t, "shut down", true);
            }
            for (auto& t : active) Drop(t, "shut down", true);
            active.clear();
            return;
        }
        for (Job& job : jobs) {
            // Aborted while still queued: it ends here without opening a file or a connection.
            if (job.request->aborted_) {
                Transfer t;
                t.request = job.request;
                Finish(t, "aborted");
            } else if (job.scheme == Scheme::File) {
                ReadFile(job);
            } else {
                Start(job);
            }
        }
        for (auto it = active.begin(); it != active.end();) {
            if ((*it)->request->aborted_) {
                Drop(*it, "aborted", false);
                it = active.erase(it);
            } else {
                ++it;
            }
        }
        int running = 0;
        curl_multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            auto it = std::find_if(active.begin(), active.end(), [&](const auto& t) { return t->easy == msg->easy_handle; });
            if (it == active.end()) continue;
            Transfer& t = **it;
            // The message belongs to curl and is invalid once the handle is removed, so the result
            // is copied first.
            const CURLcode rc = msg->data.result;
            long code = 0;
            curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &code);
            char* type = nullptr;
            curl_easy_getinfo(t.easy, CURLINFO_CONTENT_TYPE, &type);
            t.request->responseCode_ = code;
            // The string belongs to the easy handle, so it is copied before the clean-up below.
            if (type) t.request->contentType_ = type;
            std::string error;
            // The specific causes come first because curl reports them only indirectly: a refused
            // chunk arrives as a general write error and an abort as a callback error. The status
            // is tested last, since it decides only when the transfer itself succeeded.
            if (t.request->aborted_) error = "aborted";
            else if (t.overLimit || rc == CURLE_FILESIZE_EXCEEDED)
                error = "the answer is larger than the limit of " + SizeText(t.request->maxBodyBytes_);
            else if (t.writeFailed) error = "cannot write '" + t.tempPath + "'";
            else if (rc != CURLE_OK) error = t.errorBuffer[0] ? t.errorBuffer : curl_easy_strerror(rc);
            else if (code >= 400) error = "HTTP " + std::to_string(code);
            // True for a 404 whose page arrived in full, which is why that text survives in the
            // body although the request has an error.
            t.complete = rc == CURLE_OK && !t.request->aborted_;
            curl_multi_remove_handle(multi, t.easy);
            curl_easy_cleanup(t.easy);
            t.easy = nullptr;
            Finish(t, std::move(error));
            active.erase(it);
        }
        // Sleeps until a socket is ready, curl has a timeout due, Wake is called or one second has
        // passed.
        curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
}

void WebWorker::Start(Job& job) {
    auto t = std::make_unique<Transfer>();
    t->request = job.request;
    if (std::string e = t->OpenSink(); !e.empty()) {
        // No easy handle exists yet, so Finish is enough here and Drop is not needed.
        Finish(*t, e);
        return;
    }
    const WebRequest& r = *job.request;
    CURL* easy = curl_easy_init();
    t->easy = easy;
    curl_easy_setopt(easy, CURLOPT_URL, job.target.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are held to the same schemes, so a server cannot send the transfer on to a local
    // file.
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    // Keeps curl from using signals for timeouts, which do not suit a multi-threaded process.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(r.connectTimeout_ * 1000));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(r.timeout_ * 1000));
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!r.caFile_.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, r.caFile_.c_str());
    // The loopback address never goes through a proxy.
    curl_easy_setopt(easy, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(easy, CURLOPT_USERAGENT, r.userAgent_.c_str());
    // Ends the transfer early when the server announces too large a size. Transfer::Write enforces
    // the limit when no size is announced.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(r.maxBodyBytes_));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, OnWrite);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, t.get());
    // Progress reporting is off by default, and without it OnProgress would not run and could not
    // stop an aborted transfer.
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, t.get());
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t->errorBuffer);
    curl_multi_add_handle(multi, easy);
    // Moving the pointer leaves the Transfer where it is, so the addresses given to curl stay
    // valid when the vector grows.
    active.push_back(std::move(t));
}

// Reads the whole file within one pass of Run, so HTTP transfers do not advance until it returns.
void WebWorker::ReadFile(Job& job) {
    Transfer t;
    t.request = job.request;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(job.target, ec)) {
        Finish(t, "no file at '" + job.target + "'");
        return;
    }
    if (std::string e = t.OpenSink(); !e.empty()) {
        Finish(t, e);
        return;
    }
    const auto size = std::filesystem::file_size(job.target, ec);
    std::ifstream in(job.target, std::ios::binary);
    if (!in) {
        Finish(t, "cannot read '" + job.target + "'");
        return;
    }
    char buffer[65536];
    while (in && !t.request->aborted_) {
        in.read(buffer, sizeof buffer);
        // The last read usually comes up short and sets the stream's fail state, yet its bytes
        // still count, so they are written before the loop tests the stream again.
        const auto n = static_cast<size_t>(in.gcount());
        if (n > 0 && !t.Write(buffer, n)) break;
        if (!ec && size > 0) t.request->progress_.store(std::min(1.0f, static_cast<float>(t.received) / size));
    }
    std::string error;
    if (t.request->aborted_) error = "aborted";
    else if (t.overLimit) error = "the file is larger than the limit of " + SizeText(t.request->maxBodyBytes_);
    else if (t.writeFailed) error = "cannot write '" + t.tempPath + "'";
    else if (in.bad()) error = "cannot read '" + job.target + "'";
    // Files report 200 like a successful HTTP answer, so callers can treat both alike.
    t.request->responseCode_ = error.empty() ? 200 : 0;
    Finish(t, std::move(error));
}

// Ends a transfer curl still holds. The handle leaves the multi handle before it is freed, and the
// caller removes the entry from the active list.
void WebWorker::Drop(std::unique_ptr<Transfer>& t, const std::string& error, bool shuttingDown) {
    curl_multi_remove_handle(multi, t->easy);
    curl_easy_cleanup(t->easy);
    t->easy = nullptr;
    Finish(*t, error, shuttingDown);
}

void WebWorker::Finish(Transfer& t, std::string error, bool shuttingDown) {
    WebRequest& r = *t.request;
    if (t.file) {
        // Buffered data may reach the disk only now, so a full disk can first show up here. The
        // file must also be closed before it is renamed.
        if (std::fclose(t.file) != 0 && error.empty()) error = "cannot write '" + t.tempPath + "'";
        t.file = nullptr;
    }
    if (!t.tempPath.empty()) {
        std::error_code ec;
        if (error.empty()) {
            std::filesystem::rename(t.tempPath, r.filePath_, ec);
            if (ec) error = "cannot move the download to '" + r.filePath_ + "': " + ec.message();
        }
        if (!error.empty()) std::filesystem::remove(t.tempPath, ec);
    }
    // An HTTP error keeps the body the server sent; a transfer that broke off keeps nothing.
    if (!error.empty() && (t.Download() || !t.complete)) r.body_.clear();
    r.error_ = std::move(error);
    if (r.error_.empty()) r.progress_.store(1);
    // The release store makes the results written above visible to a thread that sees the flag
    // set. It precedes the callback so that the getters already return the result there.
    r.finished_.store(true, std::memory_order_release);
    if (shuttingDown) return;  // the world is going; nobody is left to call back or publish to
    if (r.callback_) {
        try {
            r.callback_(r);
        } catch (const std::exception& e) {
            // Written after finished_ is set, so it is the mutex in Web::Finished that hands it
            // over to BeginFrame.
            r.callbackError_ = e.what();
        } catch (...) {
            r.callbackError_ = "unknown exception";
        }
    }
    web.Finished(t.request);
}

// ---------------------------------------------------------------- the system

Web::Web() = default;

Web::~Web() {
    // Joined first: the worker still publishes into this object until it stops.
    worker_.reset();
}

void Web::Send(const std::shared_ptr<WebRequest>& request) {
    // Counted before the address is checked, because a refused request also passes through
    // Finished and BeginFrame takes one off for it.
    ++pending_;
    request->id_ = nextId_++;
    Job job;
    job.request = request;
    if (std::string e = Resolve(request->url_, job); !e.empty()) {
        request->error_ = e;
        request->finished_.store(true, std::memory_order_release);
        Finished(request);
        return;
    }
    if (!worker_) worker_ = std::make_shared<WebWorker>(*this);
    request->worker_ = worker_;
    worker_->Enqueue(std::move(job));
}

void Web::Wake(WebWorker& worker) { worker.Wake(); }

void Web::Finished(std::shared_ptr<WebRequest> request) {
    std::lock_guard lock(finishedMutex_);
    finished_.push_back(std::move(request));
}

void Web::BeginFrame(World&) {
    std::vector<std::shared_ptr<WebRequest>> done;
    {
        std::lock_guard lock(finishedMutex_);
        // The lock is held only for the swap, so the worker can publish while this frame's
        // requests are processed.
        done.swap(finished_);
    }
    for (const auto& r : done) {
        r->done_ = true;
        --pending_;
        if (!r->error_.empty()) Log::Warning("web request '{}' failed: {}", r->url_, r->error_);
        if (!r->callbackError_.empty())
            Log::Error("web request '{}': its completion callback threw: {}", r->url_, r->callbackError_);
    }
}

}  // namespace vx
