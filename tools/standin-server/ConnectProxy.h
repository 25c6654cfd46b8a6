#pragma once
// A small HTTP CONNECT proxy for the connection's proxy path: it asks for credentials
// with 407 (Basic, Digest with MD5, or both), checks them, answers 200 and then relays
// bytes to the requested loopback port. It records every request head it receives.

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace standin {

struct ProxyOptions {
    bool basic = true;
    bool digest = false;
    bool digestFirst = false;      // the Digest challenge line comes before the Basic one
    std::string digestAlgorithm;   // empty: none named; else algorithm="..." in the challenge
    bool qop = true;               // the Digest challenge carries qop="auth"
    std::string user = "proxyuser";
    std::string password;
    std::string realm = "velt-proxy";
    std::string bodyOn200;         // a body announced by Content-Length with the 200 answer
    std::string refuseLine;        // not empty: every request gets this status line
};

class ConnectProxy {
public:
    explicit ConnectProxy(ProxyOptions options);
    ~ConnectProxy();
    ConnectProxy(const ConnectProxy&) = delete;
    ConnectProxy& operator=(const ConnectProxy&) = delete;

    uint16_t start();
    void stop();
    uint16_t port() const { return _port; }

    std::vector<std::string> requests() const;
    int tunnels() const { return _tunnels.load(); }
    const std::string& nonce() const { return _nonce; }

private:
    void acceptLoop();
    void serve(int fd);
    bool authorised(const std::string& head, std::string& why) const;

    ProxyOptions _options;
    std::string _nonce;
    int _listenFd = -1;
    uint16_t _port = 0;
    std::atomic<bool> _stopping{false};
    std::atomic<int> _tunnels{0};
    std::thread _acceptThread;
    mutable std::mutex _mutex;
    std::vector<std::thread> _threads;
    std::vector<std::string> _requests;
};

} // namespace standin
