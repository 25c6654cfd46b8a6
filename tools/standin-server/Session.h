#pragma once
// One client connection of the stand-in: the reader thread runs the preludes, the
// login and then reads requests, uploads, cancels and pings; the worker thread
// serves the requests in order. When the connection ends, both threads end, the socket
// is closed and the server lets the session go.

#include "StandinServer.h"

#include <deque>
#include <set>
#include <string_view>

namespace standin {

// Whether signature (an SSH signature blob) signs data with the key of the OpenSSH
// public-key line; why says what failed.
bool verifySignature(const std::string& publicKeyLine, const std::string& data, const std::string& signature,
                     std::string& why);

class Session : public std::enable_shared_from_this<Session> {
public:
    Session(Server& server, int fd, int number, std::string peer = std::string());
    ~Session();

    // The reader thread's body (the server runs it on a thread of its own).
    void run();
    // Wakes both threads by shutting the socket down.
    void shutdown();

    int number() const { return _number; }
    const std::string& peer() const { return _peer; }
    // The bytes received so far (the first megabyte).
    std::string raw();
    bool loggedIn() const { return _loggedIn; }

    // Raw elements, logged one by one and written with one send.
    void sendElements(const std::string& raw);
    // Pieces written with one gathered send; the caller has logged them.
    void sendParts(std::initializer_list<std::string_view> parts);
    void sendGarbage(const std::string& bytes);

    bool isCancelled(uint32_t id);
    bool waitCancelled(uint32_t id, int timeoutMs);
    bool waitUpload(uint32_t id, std::string& data, int timeoutMs);

    // Requests waiting for the worker; guarded by the server's hold mutex.
    std::deque<Request> jobs;
    bool closed = false;

private:
    void serve();
    bool login();
    bool readPrelude(std::vector<Element>& prelude);
    bool refusePrelude(const std::string& serverPrelude, uint32_t code, const std::string& message);
    // Waits until the throttle lets this attempt's answer be judged; false when the
    // connection is to end first.
    bool awaitTurn(const std::string& key);
    void verdict(const std::string& key, bool ok);
    bool drain();
    void closeFd();
    bool loginSucceeded(const User& user, const std::string& ansiUser);
    bool keyLogin(const User& user, std::string& out);
    bool domainLogin(const User& user, std::string& out);
    void requestLoop();
    void readUpload(uint32_t id);
    void resetClose();
    bool readLogged(Element& e);
    void sendValue(uint8_t tag, const void* data, size_t size);
    void requestFinished(uint32_t id);

    Server& _server;
    int _fd;
    int _number;
    std::string _peer;
    bool _loggedIn = false;
    FdReader _reader;
    std::mutex _writeMutex;
    std::mutex _fdMutex;
    bool _fdClosed = false;

    std::mutex _mutex;
    std::condition_variable _cv;
    std::string _raw;
    std::set<uint32_t> _cancelled;
    struct Upload {
        std::string data;
        bool done = false;
    };
    std::map<uint32_t, Upload> _uploads;
    // Requests received and not yet served: only they take uploaded chunks.
    std::set<uint32_t> _open;

    std::thread _workerThread;
};

} // namespace standin
