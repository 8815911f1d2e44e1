/*
 * Serves canned answers to web tests over plain sockets or TLS. The constructor opens the
 * listening socket and starts a thread that accepts connections; each connection then gets its own
 * thread, which reads one request head, asks the handler for a reply, sends it and closes. The
 * threads share the stop flag, the request counter and, under the mutex, the set of open sockets.
 * Waits are cut into short polls so that the destructor can end them all and join.
 */
#include "support/LocalServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <stdexcept>

namespace vx::test {
namespace {

// Binding to port 0 lets the system pick a free port, and getsockname reads the choice back into
// `port`. The caller owns the returned socket.
int Listen(int& port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, 16) != 0) {
        close(fd);
        throw std::runtime_error("test server cannot listen on 127.0.0.1");
    }
    socklen_t len = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    port = ntohs(addr.sin_port);
    return fd;
}

// Waits for input in slices of 50 ms so that a raised stop flag is noticed soon. False means stop
// or a poll error; true can also mean the peer hung up, which the read that follows reports.
bool Readable(int fd, const std::atomic<bool>& stop) {
    pollfd p{fd, POLLIN, 0};
    while (!stop) {
        const int r = poll(&p, 1, 50);
        if (r > 0) return true;
        if (r < 0) return false;
    }
    return false;
}

// Plain or TLS reads and writes on one connection.
struct Channel {
    int fd;
    SSL* ssl = nullptr;
    int Read(char* buf, int n) { return ssl ? SSL_read(ssl, buf, n) : static_cast<int>(recv(fd, buf, n, 0)); }
    bool Write(const std::string& s) {
        size_t sent = 0;
        // One call may take only part of the data, so the loop goes on from what was accepted
        // until all is sent or the connection fails.
        while (sent < s.size()) {
            const int n = ssl ? SSL_write(ssl, s.data() + sent, static_cast<int>(s.size() - sent))
                              : static_cast<int>(send(fd, s.data() + sent, s.size() - sent, MSG_NOSIGNAL));
            if (n <= 0) return false;
            sent += static_cast<size_t>(n);
        }
        return true;
    }
};

const char* Reason(int status) {
    switch (status) {
        case 200: return "OK";
        case 302: return "Found";
        case 404: return "Not Found";
        case 500: return "Internal Server Error";
        default: return "Status";
    }
}

}  // namespace

// Builds a P-256 key and a certificate signed with that same key, then writes both as PEM. The
// folder must already exist and be writable.
TlsIdentity TlsIdentity::SelfSigned(const std::string& folder) {
    TlsIdentity id{folder + "/server-cert.pem", folder + "/server-key.pem"};
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* cert = X509_new();
    // The stored version counts from zero, so 2 means X.509 v3, which the extensions below
    // require.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    // Valid from a minute ago, so a slight clock difference does not make it not yet valid, until
    // an hour from now.
    X509_gmtime_adj(X509_getm_notBefore(cert), -60);
    X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    // Issuer and subject are the same name, as a self-signed certificate needs.
    X509_set_issuer_name(cert, name);
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    // Clients match an IP address against the subject alternative name, not the common name.
    // CA:TRUE lets a test give this certificate to a client as its own trusted root.
    for (auto [nid, value] : {std::pair{NID_subject_alt_name, "IP:127.0.0.1"}, std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
        X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
        X509_add_ext(cert, ext, -1);
        X509_EXTENSION_free(ext);
    }
    // The signature covers the fields and extensions, so it has to come after all of them.
    X509_sign(cert, key, EVP_sha256());
    std::FILE* f = std::fopen(id.certFile.c_str(), "w");
    PEM_write_X509(f, cert);
    std::fclose(f);
    f = std::fopen(id.keyFile.c_str(), "w");
    PEM_write_PrivateKey(f, key, nullptr, nullptr, 0, nullptr, nullptr);
    std::fclose(f);
    X509_free(cert);
    EVP_PKEY_free(key);
    return id;
}

LocalServer::LocalServer(Handler handler, const TlsIdentity* tls) : handler_(std::move(handler)) {
    // SSL_write cannot be given MSG_NOSIGNAL, so a client that leaves early would otherwise kill
    // the test process. The setting holds for the whole process.
    std::signal(SIGPIPE, SIG_IGN);
    if (tls) {
        SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
        if (SSL_CTX_use_certificate_file(ctx, tls->certFile.c_str(), SSL_FILETYPE_PEM) != 1 ||
            SSL_CTX_use_PrivateKey_file(ctx, tls->keyFile.c_str(), SSL_FILETYPE_PEM) != 1) {
            SSL_CTX_free(ctx);
            throw std::runtime_error("test server cannot load its certificate");
        }
        ssl_ = ctx;
    }
    // Listening starts before the thread does, so the port is known when the constructor returns
    // and early clients wait in the queue.
    listenFd_ = Listen(port_);
    acceptThread_ = std::thread([this] { AcceptLoop(); });
}

// The order matters. Joining the accept thread first means no connection can be added afterwards;
// shutting the sockets down then wakes threads blocked on them. The lock is released before the
// joins because Serve takes it on its way out.
LocalServer::~LocalServer() {
    stop_ = true;
    acceptThread_.join();
    {
        std::lock_guard lock(mutex_);
        for (int fd : openFds_) shutdown(fd, SHUT_RDWR);
    }
    for (std::thread& t : connections_) t.join();
    close(listenFd_);
    if (ssl_) SSL_CTX_free(static_cast<SSL_CTX*>(ssl_));
}

std::string LocalServer::Url(const std::string& path) const {
    return std::string(ssl_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) + path;
}

void LocalServer::AcceptLoop() {
    while (Readable(listenFd_, stop_)) {
        const int fd = accept(listenFd_, nullptr, nullptr);
        if (fd < 0) continue;
        std::lock_guard lock(mutex_);
        // The socket is recorded before its thread starts, so the erase at the end of Serve always
        // finds it.
        openFds_.insert(fd);
        connections_.emplace_back([this, fd] { Serve(fd); });
    }
}

void LocalServer::Serve(int fd) {
    Channel ch{fd};
    // A blocking read, including those of the TLS handshake, gives up after 5 s without data.
    timeval tv{5, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    bool ok = true;
    if (ssl_) {
        ch.ssl = SSL_new(static_cast<SSL_CTX*>(ssl_));
        SSL_set_fd(ch.ssl, fd);
        ok = SSL_accept(ch.ssl) == 1;  // fails when the client refuses the certificate
    }
    std::string request;
    // Reads up to the blank line that ends the headers, or until 64 KiB have come in. A request
    // body is not waited for.
    while (ok && request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
        // Bytes that OpenSSL has already decrypted no longer show on the socket, so polling for
        // them would wait in vain.
        if (!(ch.ssl && SSL_pending(ch.ssl) > 0) && !Readable(fd, stop_)) {
            ok = false;
            break;
        }
        char buf[4096];
        const int n = ch.Read(buf, sizeof buf);
        if (n <= 0) ok = false;
        else request.append(buf, static_cast<size_t>(n));
    }
    if (ok) {
        ++requests_;
        // The path lies between the first two spaces: in "GET /a HTTP/1.1" they are at 3 and 6, so
        // two characters are taken from 4.
        const size_t sp1 = request.find(' ');
        const size_t sp2 = request.find(' ', sp1 + 1);
        const std::string path = sp1 == std::string::npos ? "/" : request.substr(sp1 + 1, sp2 - sp1 - 1);
        const Reply reply = handler_(path);
        if (reply.hang) {
            while (!stop_) {
                pollfd p{fd, POLLIN, 0};
                if (poll(&p, 1, 50) > 0) {
                    char buf[256];
                    // Peeking leaves the data unread, so poll would return at once again; the
                    // short sleep below keeps this loop from spinning.
                    if (recv(fd, buf, sizeof buf, MSG_PEEK) <= 0) break;  // the client went away
                    usleep(20000);
                }
            }
        } else if (!reply.raw.empty()) {
            ch.Write(reply.raw);
        } else {
            std::string head = "HTTP/1.1 " + std::to_string(reply.status) + " " + Reason(reply.status) + "\r\n";
            head += "Content-Type: " + reply.contentType + "\r\nConnection: close\r\n";
            for (const auto& [k, v] : reply.headers) head += k + ": " + v + "\r\n";
            if (reply.chunked) {
                head += "Transfer-Encoding: chunked\r\n\r\n";
                if (ch.Write(head)) {
                    // A body of 70000 bytes goes out as chunks of 65536 and 4464, with the sizes
                    // in hexadecimal as 10000 and 1170. An empty body sends only the closing zero
                    // chunk.
                    for (size_t at = 0; at < reply.body.size(); at += 65536) {
                        const std::string part = reply.body.substr(at, 65536);
                        char size[32];
                        std::snprintf(size, sizeof size, "%zx\r\n", part.size());
                        if (!ch.Write(size + part + "\r\n")) break;
                    }
                    ch.Write("0\r\n\r\n");
                }
            } else {
                const long length = reply.declaredLength >= 0 ? reply.declaredLength : static_cast<long>(reply.body.size());
                head += "Content-Length: " + std::to_string(length) + "\r\n\r\n";
                if (ch.Write(head)) ch.Write(reply.body);
            }
        }
    }
    if (ch.ssl) {
        if (ok) SSL_shutdown(ch.ssl);
        SSL_free(ch.ssl);
    }
    // Erasing and closing under one lock keeps the destructor from shutting down a descriptor
    // number that has been closed and perhaps reused.
    std::lock_guard lock(mutex_);
    openFds_.erase(fd);
    close(fd);
}

// Takes a free port from the system and releases it at once, so the number is real but has no
// listener.
int ClosedPort() {
    int port = 0;
    const int fd = Listen(port);
    close(fd);
    return port;
}

}  // namespace vx::test
