#pragma once
// The stand-in application server: what the client's connection expects of its peer
// (preludes, the password login with MD5 and SHA-256 salts, refusals, errors,
// redirects, requests with chunked results, errors, progress notes, cancels, pings,
// change notifications, instant messages, close and kill). Every element in both
// directions is logged. Tests run it in-process on an ephemeral loopback port and
// make it misbehave on purpose; the executable velt-standin-server serves the demo
// solution. Request codes are served by handlers that later subsystems register.

#include "LoginThrottle.h"
#include "Users.h"
#include "Wire.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace standin {

// Codes served by the stand-in itself, outside the server's catalogue.
constexpr uint32_t kScriptCode = 9100; // the body is a script of reply actions (below)
constexpr uint32_t kEchoCode = 9101;   // one chunk holding the body, then the final result

// Actions of a script body, a tagged stream executed in order. The script request is a
// test control: it is served only with Options::testControls.
enum ScriptTag : uint8_t {
    ScriptChunk = 1,           // bytes: a chunk with this body (tag 3)
    ScriptCompressedChunk = 2, // bytes: a chunk with this body deflated (tag 86)
    ScriptEmptyChunk = 3,      // a chunk without a body (flag bit 0)
    ScriptInfo = 4,            // bytes: result info of the next chunk (flag bit 2, tag 79)
    ScriptFlags = 5,           // u32: flags added to the next chunk (bit 1: last chunk)
    ScriptManyChunks = 6,      // u32 count, u32 size: that many chunks, the last one marked
    ScriptResult = 10,         // the final result (tag 4)
    ScriptError = 11,          // UTF-8 text: an error with one text element
    ScriptErrorBody = 12,      // bytes: an error followed by these raw elements
    ScriptProgress = 13,       // bytes: a state note (tag 18) with this block
    ScriptDelay = 14,          // u32 milliseconds
    ScriptWaitCancel = 15,     // wait (at most 10 s) until the client cancels the request
    ScriptClose = 16,          // the close notice (tag 16)
    ScriptKill = 17,           // the kill notice (tag 72)
    ScriptGarbage = 18,        // bytes written as they are
    ScriptDrop = 19,           // shut the socket down
    ScriptNotify = 20,         // bytes: a change notification (tag 58) with this block
    ScriptMessage = 21,        // bytes: an instant message (tag 63)
    ScriptPing = 22,           // a server ping (tag 6)
    ScriptUploadEcho = 23,     // wait for the request's uploaded chunks; one chunk of them
};

struct LogEntry {
    int connection = 0;
    char direction = '>'; // '>' from the client, '<' to the client, '!' an event
    uint8_t tag = 0;
    uint32_t size = 0;
    std::string head; // the first bytes of the payload (or the event's text)
};

struct Request {
    int connection = 0;
    uint32_t id = 0;
    uint32_t code = 0;
    double nodeId = 0;
    int32_t param = 0;
    bool hasBody = false;
    bool compressed = false;
    std::string body; // inflated when it came compressed
    std::string extraHeader;
    std::string extra;
};

struct Options {
    std::string usersFile;        // empty: no users
    uint32_t preludeVersion = 10; // another value makes the client refuse the server
    // Salt family for every user: "" as the user's entry says, "md5" or "sha256".
    std::string salts;
    std::string userOverride;    // not empty: tag 43 names this user for the password login
    uint16_t redirectPort = 0;   // not 0: every login is sent to this port (tag 14)
    std::string redirectAddress; // not empty: every login is sent there (tag 107)
    uint32_t loginErrorCode = 0; // with loginError: tag 101 before the error
    std::string loginError;      // not empty: the login ends with this error (tag 13)
    // Connections to drop after the client's prelude: 0 none, -1 all.
    int dropConnections = 0;
    bool dropWithReset = true; // else the server's prelude goes out before the close
    bool acceptCompressed = true; // capability bit 0
    bool pong = true;             // answer pings with tag 103
    double sessionId = 4242;
    double applicationId = 77;
    std::string extraFacts; // raw elements sent before the salts
    size_t logLimit = 200000;
    std::string logFile; // also write the log as text there ("-" is standard error)
    // PEM files of the server's certificate (chain) and key: connections that start with
    // a TLS record are served under TLS, plain ones as they are.
    std::string tlsCertFile;
    std::string tlsKeyFile;
    // The reply to the update-information request (code 78) without tag 9 in its body,
    // as raw elements.
    std::string updateInfoReply;
    // The update package served in chunks by the download request (code 69).
    std::string updatePackage;
    size_t updateChunkSize = 65536;
    // Not empty: the ticket request (code 558) answers with this error text.
    std::string ticketError;
    // Requests that make the server misbehave on purpose (the script request) are served
    // only when on; the executable turns them on with --test-controls.
    bool testControls = false;
    // Limits, in milliseconds: the whole login from the connection's first byte; the
    // silence of a logged-in client (it pings every 10 minutes when idle, so this stays
    // above that; a configuration may raise it); a client that takes no bytes while the
    // server writes to it, and a TLS handshake.
    int loginTimeoutMs = 30000;
    int idleTimeoutMs = 20 * 60 * 1000;
    int stallTimeoutMs = 60000;
    // A failed login delays the judging of the next answer of the same address and user
    // by this much, doubled per failure up to the maximum.
    int failedLoginDelayMs = 50;
    int failedLoginDelayMaxMs = 1000;
};

class Server;
class Session;

// What a handler answers with. Every write is one send, so that the elements of one
// reply reach the client together.
class Context {
public:
    enum Flags : uint32_t { NoBody = 1, LastChunk = 2, HasInfo = 4 };

    Context(Server& server, std::shared_ptr<Session> session, const Request& request);

    const Request& request() const { return _request; }
    void chunk(const std::string& body, uint32_t flags = 0, bool compress = false, const std::string* info = nullptr);
    void emptyChunk(uint32_t flags = 0);
    void result();
    void error(const std::string& utf8Text);
    void errorParts(const std::string& text, const std::string& extra, const std::string& detail);
    void errorBody(const std::string& rawElements);
    void progress(const std::string& block);
    void send(const std::string& rawElements);
    void sendGarbage(const std::string& bytes);
    void drop();
    bool cancelled() const;
    bool waitCancelled(int timeoutMs);
    // The bytes uploaded for this request once its end marker came; false on time-out.
    bool waitUpload(std::string& data, int timeoutMs);
    // The result header with this request's id and code.
    std::string header(uint32_t flags) const;

private:
    Server& _server;
    std::shared_ptr<Session> _session;
    const Request& _request;
    uint32_t _receivedAt;
};

using Handler = std::function<void(Context&)>;

class Server {
public:
    explicit Server(Options options = Options());
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Listens on 127.0.0.1 (port 0: an ephemeral one) and serves on threads of its
    // own; returns the port.
    uint16_t start(uint16_t port = 0);
    void stop();
    uint16_t port() const { return _port; }

    void handle(uint32_t code, Handler handler);
    // Changes the options for the connections that start afterwards.
    void update(const std::function<void(Options&)>& change);
    Options options() const;

    // While held, requests are collected without being served.
    void hold(bool on);
    size_t pendingRequests() const;

    // To every logged-in connection.
    void push(const std::string& rawElements);
    void pushClose();
    void pushKill();
    void pushPing();
    void pushInstantMessage(const std::string& bytes);
    void pushChangeNotification(const std::string& block);
    void dropAll();

    std::vector<LogEntry> log() const;
    std::vector<Request> requests() const;
    std::vector<std::vector<Element>> preludes() const;
    // The raw bytes a connection (numbered from 1) sent, up to the first megabyte.
    std::string rawFromClient(int connection) const;
    int connections() const;
    int logins() const;
    int refusals() const;
    uint32_t lastToken() const;
    // Waits (real time) until the predicate over the log holds.
    bool waitLog(const std::function<bool(const std::vector<LogEntry>&)>& pred, int timeoutMs) const;
    // Connections not yet released, and the server's threads that still run.
    int liveSessions() const;
    size_t threads() const;

    // Internal, for sessions and contexts.
    // hidden: only the size is kept (the payload is a secret).
    void record(int connection, char direction, uint8_t tag, std::string_view payload, bool hidden = false);
    void recordEvent(int connection, const std::string& text);
    void recordRaw(int connection, const std::string& bytes);
    bool held() const { return _hold; } // under holdMutex()
    std::mutex& holdMutex() { return _holdMutex; }
    std::condition_variable& holdChanged() { return _holdCv; }
    Handler handlerFor(uint32_t code) const;
    void noteRequest(const Request& r);
    void noteLogin(bool ok, uint32_t token);
    void notePrelude(const std::vector<Element>& prelude);
    void pendingDelta(int delta);
    bool stopping() const { return _stopping.load(); }
    const Users& users() const { return _users; }

    // A password set through request 106: the server keeps the verifier and its salt (it
    // never sees the password); later logins of the user offer that salt.
    struct StoredVerifier {
        bool sha256 = true;
        std::string salt;
        std::string verifier;
    };
    void setPasswordVerifier(const std::string& user, const StoredVerifier& v);
    bool passwordVerifier(const std::string& user, StoredVerifier& out) const;
    bool takeDrop();
    LoginThrottle& throttle() { return _throttle; }
    // Runs body on a thread of the server's own, joined once it ends or at stop();
    // false when no thread could be made.
    bool spawn(std::function<void()> body);
    // A session is over: it leaves the live list and its socket is closed.
    void sessionEnded(const std::shared_ptr<Session>& session);

private:
    void acceptLoop();
    void registerBuiltins();
    void serveConnection(int fd, const std::string& peer);
    void relayTls(int clientFd, int sessionFd);
    void startSession(int fd, const std::string& peer, bool tls);
    void reapThreads();

    mutable std::mutex _mutex;
    Options _options;
    Users _users;
    std::map<uint32_t, Handler> _handlers;
    std::vector<std::shared_ptr<Session>> _sessions;
    std::vector<Request> _requests;
    std::vector<std::vector<Element>> _preludes;
    // What finished connections sent (test inspection), the latest few only.
    std::vector<std::pair<int, std::string>> _recentRaw;
    int _connections = 0;
    int _logins = 0;
    int _refusals = 0;
    uint32_t _lastToken = 0;
    int _dropsDone = 0;
    // Connections are taken only while the file table keeps a margin for the server's
    // own files: up to this many sessions (TLS fronts that have not begun one count too).
    size_t _maxConnections = 0;
    std::atomic<int> _fronts{0};

    mutable std::mutex _logMutex;
    mutable std::condition_variable _logCv;
    std::vector<LogEntry> _log;
    FILE* _logFile = nullptr;
    size_t _logLimit = 200000;

    mutable std::mutex _verifierMutex;
    std::map<std::string, StoredVerifier> _verifiers;

    mutable std::mutex _holdMutex;
    std::condition_variable _holdCv;
    bool _hold = false;
    size_t _pending = 0;

    int _listenFd = -1;
    int _wakePipe[2] = {-1, -1};
    uint16_t _port = 0;
    std::atomic<bool> _stopping{false};
    std::thread _acceptThread;
    mutable std::mutex _threadMutex;
    std::map<uint64_t, std::thread> _threads;
    std::vector<uint64_t> _finishedThreads;
    uint64_t _threadSerial = 0;
    LoginThrottle _throttle{50, 1000};
    void* _tlsContext = nullptr; // SSL_CTX
};

} // namespace standin
