#pragma once
// A small HTTP (and HTTPS) server on 127.0.0.1 for web tests. Each connection gets one answer
// chosen by the handler from the request path; the answer can misbehave on purpose.
#include <atomic>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace vx::test {

// A self-signed certificate for 127.0.0.1 and its key, written as PEM files into `folder`.
struct TlsIdentity {
    std::string certFile;
    std::string keyFile;
    static TlsIdentity SelfSigned(const std::string& folder);
};

class LocalServer {
public:
    struct Reply {
        int status = 200;
        std::string contentType = "text/plain";
        std::string body;
        std::vector<std::pair<std::string, std::string>> headers;
        std::string raw;            // sent as is, instead of an HTTP answer
        bool hang = false;          // reads the request and never answers
        long declaredLength = -1;   // Content-Length to claim; -1 is the body's own size
        bool chunked = false;       // the body in chunks, with no length given
    };
    using Handler = std::function<Reply(const std::string& path)>;

    explicit LocalServer(Handler handler, const TlsIdentity* tls = nullptr);
    ~LocalServer();
    LocalServer(const LocalServer&) = delete;
    LocalServer& operator=(const LocalServer&) = delete;

    int port() const { return port_; }
    std::string Url(const std::string& path) const;
    int requests() const { return requests_.load(); }

private:
    void AcceptLoop();
    void Serve(int fd);

    Handler handler_;
    void* ssl_ = nullptr;  // SSL_CTX*
    int listenFd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> requests_{0};
    std::thread acceptThread_;
    std::mutex mutex_;
    std::vector<std::thread> connections_;
    std::set<int> openFds_;
};

// A port on 127.0.0.1 on which nothing listens (connections are refused).
int ClosedPort();

}  // namespace vx::test
