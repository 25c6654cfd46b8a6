#include "StandinServer.h"

#include "Session.h"

#include <openssl/ssl.h>

#include <algorithm>
#include <arpa/inet.h>
#include <cstdio>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/resource.h>
#include <stdexcept>
#include <system_error>
#include <sys/socket.h>
#include <unistd.h>

namespace standin {

namespace {

uint32_t nowMs()
{
    using namespace std::chrono;
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

template <class T>
void put(std::string& out, T v)
{
    out.append(reinterpret_cast<const char*>(&v), sizeof v);
}

void runScript(Context& ctx)
{
    uint32_t flags = 0;
    std::string info;
    bool haveInfo = false;
    for (const Element& a : parseElements(ctx.request().body)) {
        switch (a.tag) {
        case ScriptChunk:
        case ScriptCompressedChunk:
            ctx.chunk(a.payload, flags, a.tag == ScriptCompressedChunk, haveInfo ? &info : nullptr);
            flags = 0;
            haveInfo = false;
            break;
        case ScriptEmptyChunk:
            ctx.emptyChunk(flags);
            flags = 0;
            break;
        case ScriptInfo:
            info = a.payload;
            haveInfo = true;
            break;
        case ScriptFlags:
            flags |= valueOf<uint32_t>(a);
            break;
        case ScriptManyChunks: {
            if (a.payload.size() != 8)
                throw WireError("many chunks: count and size expected");
            uint32_t count, size;
            std::memcpy(&count, a.payload.data(), 4);
            std::memcpy(&size, a.payload.data() + 4, 4);
            std::string body(size, '\0');
            for (uint32_t i = 0; i < size; ++i)
                body[i] = static_cast<char>(i * 7 + 1);
            for (uint32_t i = 0; i < count && !ctx.cancelled(); ++i)
                ctx.chunk(body, i + 1 == count ? uint32_t(Context::LastChunk) : 0u);
            break;
        }
        case ScriptResult:
            ctx.result();
            break;
        case ScriptError:
            ctx.error(decodeUtf8Text(a.payload));
            break;
        case ScriptErrorBody:
            ctx.errorBody(a.payload);
            break;
        case ScriptProgress:
            ctx.progress(a.payload);
            break;
        case ScriptDelay:
            std::this_thread::sleep_for(std::chrono::milliseconds(valueOf<uint32_t>(a)));
            break;
        case ScriptWaitCancel:
            ctx.waitCancelled(10000);
            break;
        case ScriptClose: {
            std::string raw;
            appendElement(raw, 16, nullptr, 0);
            ctx.send(raw);
            break;
        }
        case ScriptKill: {
            std::string raw;
            appendElement(raw, 72, nullptr, 0);
            ctx.send(raw);
            break;
        }
        case ScriptGarbage:
            ctx.sendGarbage(a.payload);
            break;
        case ScriptDrop:
            ctx.drop();
            return;
        case ScriptNotify: {
            std::string raw;
            appendElement(raw, 58, a.payload);
            ctx.send(raw);
            break;
        }
        case ScriptMessage: {
            std::string raw;
            appendElement(raw, 63, a.payload);
            ctx.send(raw);
            break;
        }
        case ScriptPing: {
            std::string raw;
            appendElement(raw, 6, nullptr, 0);
            ctx.send(raw);
            break;
        }
        case ScriptUploadEcho: {
            std::string data;
            if (ctx.waitUpload(data, 10000))
                ctx.chunk(data, Context::LastChunk);
            else
                ctx.error("Загрузка не завершена");
            break;
        }
        default:
            break;
        }
    }
}

void unknownCode(Context& ctx)
{
    ctx.error("Неизвестный код запроса " + std::to_string(ctx.request().code));
}

// Login secrets: salts, password answers, key challenges and signatures, domain tokens
// and the JWT. With a salt and its answer a password is found offline, so the log keeps
// only their size.
bool secretTag(uint8_t tag)
{
    switch (tag) {
    case 21:
    case 22:
    case 24:
    case 45:
    case 136:
    case 142:
        return true;
    default:
        return false;
    }
}

constexpr size_t kRecentRaw = 32;
constexpr size_t kReservedFiles = 16;

} // namespace

// ---------------------------------------------------------------------------

Context::Context(Server& server, std::shared_ptr<Session> session, const Request& request)
    : _server(server), _session(std::move(session)), _request(request), _receivedAt(nowMs())
{
}

std::string Context::header(uint32_t flags) const
{
    std::string h;
    h.reserve(44);
    put<uint32_t>(h, _request.id);
    put<uint32_t>(h, _request.code);
    put<uint32_t>(h, flags);
    uint32_t now = nowMs();
    const uint32_t timings[8] = {_receivedAt, 0, _receivedAt, 0, now, 0, 0, 0};
    h.append(reinterpret_cast<const char*>(timings), sizeof timings);
    return h;
}

void Context::chunk(const std::string& body, uint32_t flags, bool compress, const std::string* info)
{
    if (info)
        flags |= HasInfo;
    std::string h = header(flags);
    std::string head;
    appendElement(head, 2, h);
    std::string packed;
    if (compress)
        packed = zlibDeflate(body);
    const std::string& payload = compress ? packed : body;
    uint8_t bodyTag = compress ? 86 : 3;
    appendHeader(head, bodyTag, payload.size());
    std::string tail;
    if (info)
        appendElement(tail, 79, *info);
    int n = _session->number();
    _server.record(n, '<', 2, h);
    _server.record(n, '<', bodyTag, payload);
    if (info)
        _server.record(n, '<', 79, *info);
    _session->sendParts({head, payload, tail});
}

void Context::emptyChunk(uint32_t flags)
{
    std::string raw;
    appendElement(raw, 2, header(flags | NoBody));
    _session->sendElements(raw);
}

void Context::result()
{
    std::string raw;
    appendElement(raw, 4, header(0));
    _session->sendElements(raw);
}

void Context::error(const std::string& utf8Text)
{
    std::string body;
    appendElement(body, 3, encodeUtf8Text(utf8Text));
    errorBody(body);
}

void Context::errorParts(const std::string& text, const std::string& extra, const std::string& detail)
{
    std::string body;
    const std::string* parts[3] = {&text, &extra, &detail};
    for (uint32_t kind = 0; kind < 3; ++kind) {
        appendValue<uint32_t>(body, 19, kind);
        appendElement(body, 3, encodeUtf8Text(*parts[kind]));
    }
    errorBody(body);
}

void Context::errorBody(const std::string& rawElements)
{
    std::string raw;
    appendElement(raw, 5, header(0));
    raw += rawElements;
    _session->sendElements(raw);
}

void Context::progress(const std::string& block)
{
    std::string raw;
    appendElement(raw, 18, header(0));
    appendElement(raw, 3, block);
    _session->sendElements(raw);
}

void Context::send(const std::string& rawElements)
{
    _session->sendElements(rawElements);
}

void Context::sendGarbage(const std::string& bytes)
{
    _session->sendGarbage(bytes);
}

void Context::drop()
{
    _server.recordEvent(_session->number(), "dropped in the middle of request " + std::to_string(_request.id));
    _session->shutdown();
}

bool Context::cancelled() const
{
    return _session->isCancelled(_request.id);
}

bool Context::waitCancelled(int timeoutMs)
{
    return _session->waitCancelled(_request.id, timeoutMs);
}

bool Context::waitUpload(std::string& data, int timeoutMs)
{
    return _session->waitUpload(_request.id, data, timeoutMs);
}

// ---------------------------------------------------------------------------

Server::Server(Options options) : _options(std::move(options))
{
    _logLimit = _options.logLimit ? _options.logLimit : 1;
    registerBuiltins();
}

Server::~Server()
{
    stop();
}

void Server::setPasswordVerifier(const std::string& user, const StoredVerifier& v)
{
    std::lock_guard<std::mutex> lock(_verifierMutex);
    _verifiers[user] = v;
}

bool Server::passwordVerifier(const std::string& user, StoredVerifier& out) const
{
    std::lock_guard<std::mutex> lock(_verifierMutex);
    auto it = _verifiers.find(user);
    if (it == _verifiers.end())
        return false;
    out = it->second;
    return true;
}

void Server::registerBuiltins()
{
    _handlers[kScriptCode] = [this](Context& ctx) {
        if (options().testControls)
            runScript(ctx);
        else
            unknownCode(ctx);
    };
    _handlers[kEchoCode] = [](Context& ctx) {
        ctx.chunk(ctx.request().body, Context::LastChunk);
        ctx.result();
    };
    // Update information; with tag 9 in the body the About window's lines.
    _handlers[78] = [this](Context& ctx) {
        bool about = false;
        for (const Element& e : parseElements(ctx.request().body))
            about = about || e.tag == 9;
        std::string reply;
        if (about) {
            appendElement(reply, 1, encodeUtf8Text("Сервер приложений (стенд)"));
            appendElement(reply, 2, encodeUtf8Text("Версия 5.2.3034"));
            appendElement(reply, 3, encodeUtf8Text("127.0.0.1"));
            appendElement(reply, 10, encodeUtf8Text("Демонстрационное решение"));
        } else {
            reply = options().updateInfoReply;
        }
        ctx.chunk(reply, Context::LastChunk);
        ctx.result();
    };
    // The update package in chunks.
    _handlers[69] = [this](Context& ctx) {
        Options o = options();
        if (o.updatePackage.empty()) {
            ctx.error("Обновление не найдено");
            return;
        }
        size_t step = std::max<size_t>(1, o.updateChunkSize);
        for (size_t at = 0; at < o.updatePackage.size(); at += step) {
            bool last = at + step >= o.updatePackage.size();
            ctx.chunk(o.updatePackage.substr(at, step), last ? uint32_t(Context::LastChunk) : 0u);
        }
        ctx.result();
    };
    // A ticket for opening a node in the browser, or the configured error.
    _handlers[558] = [this](Context& ctx) {
        double nodeId = 0;
        for (const Element& e : parseElements(ctx.request().body))
            if (e.tag == 1)
                nodeId = valueOf<double>(e);
        std::string reply;
        std::string failure = options().ticketError;
        if (!failure.empty()) {
            appendElement(reply, 3, encodeUtf8Text(failure));
        } else {
            appendElement(reply, 3, nullptr, 0);
            char ticket[64];
            std::snprintf(ticket, sizeof ticket, "T%.0f", nodeId);
            appendElement(reply, 4, encodeUtf8Text(ticket));
        }
        ctx.chunk(reply, Context::LastChunk);
        ctx.result();
    };
    // Audit events are accepted as they come.
    _handlers[112] = [](Context& ctx) { ctx.result(); };
    // A server task: progress notes with log lines, a trace label and a result text.
    _handlers[501] = [](Context& ctx) {
        std::string note;
        appendElement(note, 11, nullptr, 0);
        appendElement(note, 1, encodeUtf8Text("Серверная задача"));
        appendValue<int32_t>(note, 4, 0);
        appendValue<int32_t>(note, 5, 10);
        appendValue<int32_t>(note, 6, 5);
        appendElement(note, 3, encodeUtf8Text("строка журнала"));
        appendElement(note, 9, encodeUtf8Text("задача запущена"));
        std::string label;
        appendElement(label, 2, encodeUtf8Text("метка задачи"));
        appendElement(note, 15, label);
        appendElement(note, 16, encodeUtf8Text("готово"));
        appendElement(note, 12, nullptr, 0);
        ctx.progress(note);
        ctx.chunk(ctx.request().body, Context::LastChunk);
        ctx.result();
    };
}

uint16_t Server::start(uint16_t port)
{
    if (!_options.usersFile.empty())
        _users.load(_options.usersFile);
    if (!_options.logFile.empty()) {
        _logFile = _options.logFile == "-" ? stderr : std::fopen(_options.logFile.c_str(), "a");
        if (!_logFile)
            throw std::runtime_error("cannot open the log file " + _options.logFile);
    }
    _throttle.configure(_options.failedLoginDelayMs, _options.failedLoginDelayMaxMs);
    if (!_options.tlsCertFile.empty()) {
        SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
        if (!ctx || SSL_CTX_use_certificate_chain_file(ctx, _options.tlsCertFile.c_str()) != 1 ||
            SSL_CTX_use_PrivateKey_file(ctx, _options.tlsKeyFile.c_str(), SSL_FILETYPE_PEM) != 1) {
            if (ctx)
                SSL_CTX_free(ctx);
            throw std::runtime_error("cannot load the TLS certificate " + _options.tlsCertFile);
        }
        _tlsContext = ctx;
    }
    // A plain connection holds one file, one under TLS three (its socket and the pair
    // the front relays through); a few stay free for the log, the users file and the
    // like.
    rlimit files{};
    ::getrlimit(RLIMIT_NOFILE, &files);
    size_t limit = files.rlim_cur == RLIM_INFINITY ? size_t(1) << 20 : static_cast<size_t>(files.rlim_cur);
    _maxConnections = std::max<size_t>(1, (limit > kReservedFiles ? limit - kReservedFiles : 1) / (_tlsContext ? 3 : 1));
    _listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (_listenFd < 0)
        throw std::runtime_error("socket failed");
    int on = 1;
    ::setsockopt(_listenFd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    if (::bind(_listenFd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(_listenFd, 128) != 0)
        throw std::runtime_error("cannot listen on port " + std::to_string(port) + ": " + std::strerror(errno));
    socklen_t len = sizeof a;
    ::getsockname(_listenFd, reinterpret_cast<sockaddr*>(&a), &len);
    _port = ntohs(a.sin_port);
    if (::pipe2(_wakePipe, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    _acceptThread = std::thread([this] { acceptLoop(); });
    return _port;
}

void Server::acceptLoop()
{
    int backoffMs = 0;
    bool full = false;
    while (!_stopping) {
        reapThreads();
        size_t open;
        {
            std::lock_guard<std::mutex> lock(_mutex);
            open = _sessions.size() + static_cast<size_t>(_fronts.load());
        }
        if (open >= _maxConnections) {
            if (!full)
                recordEvent(0, "connection limit reached (" + std::to_string(_maxConnections) + "); waiting");
            full = true;
            backoffMs = backoffMs ? std::min(backoffMs * 2, 1000) : 50;
        } else {
            if (full)
                backoffMs = 0;
            full = false;
        }
        if (backoffMs) {
            // At the limit, or the last accept found no free file handle: the listener
            // would stay ready and spin the loop, so only the wake pipe is waited on for
            // a while; connections wait in the queue meanwhile.
            pollfd w{_wakePipe[0], POLLIN, 0};
            int rc = ::poll(&w, 1, backoffMs);
            if (rc > 0 || (rc < 0 && errno != EINTR))
                break;
        } else {
            pollfd p[2] = {{_listenFd, POLLIN, 0}, {_wakePipe[0], POLLIN, 0}};
            int rc = ::poll(p, 2, 1000);
            if (rc < 0 && errno == EINTR)
                continue;
            if (rc < 0 || (p[1].revents & POLLIN))
                break;
            if (rc == 0)
                continue;
        }
        if (full)
            continue;
        sockaddr_in from{};
        socklen_t fromLen = sizeof from;
        int fd = ::accept4(_listenFd, reinterpret_cast<sockaddr*>(&from), &fromLen, SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                if (!backoffMs)
                    recordEvent(0, std::string("accept failed: ") + std::strerror(errno) + "; waiting");
                backoffMs = backoffMs ? std::min(backoffMs * 2, 1000) : 50;
            } else {
                backoffMs = 0;
            }
            continue;
        }
        backoffMs = 0;
        int on = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        char ip[INET_ADDRSTRLEN] = "?";
        ::inet_ntop(AF_INET, &from.sin_addr, ip, sizeof ip);
        std::string peer = ip;
        if (_tlsContext) {
            ++_fronts;
            if (!spawn([this, fd, peer] { serveConnection(fd, peer); })) {
                --_fronts;
                ::close(fd);
            }
            continue;
        }
        startSession(fd, peer, false);
    }
}

void Server::startSession(int fd, const std::string& peer, bool tls)
{
    std::shared_ptr<Session> session;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        if (_stopping) {
            ::close(fd);
            return;
        }
        session = std::make_shared<Session>(*this, fd, ++_connections, peer);
        _sessions.push_back(session);
    }
    recordEvent(session->number(), tls ? "connection accepted (TLS)" : "connection accepted");
    if (!spawn([session] { session->run(); })) {
        std::lock_guard<std::mutex> lock(_mutex);
        _sessions.erase(std::find(_sessions.begin(), _sessions.end(), session));
    }
}

void Server::sessionEnded(const std::shared_ptr<Session>& session)
{
    std::string raw = session->raw();
    std::lock_guard<std::mutex> lock(_mutex);
    auto it = std::find(_sessions.begin(), _sessions.end(), session);
    if (it != _sessions.end())
        _sessions.erase(it);
    if (_recentRaw.size() >= kRecentRaw)
        _recentRaw.erase(_recentRaw.begin());
    _recentRaw.emplace_back(session->number(), std::move(raw));
}

bool Server::spawn(std::function<void()> body)
{
    std::lock_guard<std::mutex> lock(_threadMutex);
    uint64_t id = ++_threadSerial;
    try {
        _threads.emplace(id, std::thread([this, id, body = std::move(body)] {
            try {
                body();
            } catch (const std::exception& e) {
                recordEvent(0, std::string("thread failed: ") + e.what());
            }
            std::lock_guard<std::mutex> lock(_threadMutex);
            _finishedThreads.push_back(id);
        }));
    } catch (const std::system_error& e) {
        recordEvent(0, std::string("no thread: ") + e.what());
        return false;
    }
    return true;
}

void Server::reapThreads()
{
    std::vector<std::thread> done;
    {
        std::lock_guard<std::mutex> lock(_threadMutex);
        for (uint64_t id : _finishedThreads) {
            auto it = _threads.find(id);
            if (it != _threads.end()) {
                done.push_back(std::move(it->second));
                _threads.erase(it);
            }
        }
        _finishedThreads.clear();
    }
    for (auto& t : done)
        t.join();
}

void Server::serveConnection(int fd, const std::string& peer)
{
    // Counted as a front until its session is started (or it ends without one).
    struct Front {
        std::atomic<int>& count;
        bool counted = true;
        void release()
        {
            if (counted)
                --count;
            counted = false;
        }
        ~Front() { release(); }
    } front{_fronts};
    // A TLS client opens with a handshake record (0x16); the plain protocol with the
    // signature element.
    pollfd p{fd, POLLIN, 0};
    int waited = 0;
    while (!_stopping && ::poll(&p, 1, 100) == 0 && waited < 100)
        ++waited;
    unsigned char first = 0;
    bool tls = ::recv(fd, &first, 1, MSG_PEEK) == 1 && first == 0x16;
    if (!tls) {
        startSession(fd, peer, false);
        return;
    }
    int pair[2] = {-1, -1};
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
        ::close(fd);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(_mutex);
        if (_stopping) {
            ::close(fd);
            ::close(pair[0]);
            ::close(pair[1]);
            return;
        }
    }
    startSession(pair[0], peer, true);
    front.release();
    relayTls(fd, pair[1]);
}

void Server::relayTls(int clientFd, int sessionFd)
{
    // A client that stalls in the handshake, or stops taking what is written to it, is
    // let go after the stall limit.
    int stallMs = std::max(1, options().stallTimeoutMs);
    timeval tv{stallMs / 1000, (stallMs % 1000) * 1000};
    ::setsockopt(clientFd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    ::setsockopt(clientFd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    SSL* ssl = SSL_new(static_cast<SSL_CTX*>(_tlsContext));
    SSL_set_fd(ssl, clientFd);
    if (SSL_accept(ssl) != 1) {
        recordEvent(0, "TLS handshake failed");
        SSL_free(ssl);
        ::close(clientFd);
        ::shutdown(sessionFd, SHUT_RDWR);
        ::close(sessionFd);
        return;
    }
    // Reads wait in poll from here on; the receive limit was for the handshake.
    timeval none{0, 0};
    ::setsockopt(clientFd, SOL_SOCKET, SO_RCVTIMEO, &none, sizeof none);
    char buf[16384];
    bool open = true;
    while (open && !_stopping) {
        pollfd p[2] = {{clientFd, POLLIN, 0}, {sessionFd, POLLIN, 0}};
        int rc = SSL_pending(ssl) > 0 ? 1 : ::poll(p, 2, 100);
        if (rc < 0 && errno != EINTR)
            break;
        if (SSL_pending(ssl) > 0 || (p[0].revents & (POLLIN | POLLHUP | POLLERR))) {
            int n = SSL_read(ssl, buf, sizeof buf);
            if (n <= 0)
                break;
            for (int done = 0; done < n;) {
                ssize_t w = ::send(sessionFd, buf + done, static_cast<size_t>(n - done), MSG_NOSIGNAL);
                if (w <= 0) {
                    open = false;
                    break;
                }
                done += static_cast<int>(w);
            }
        }
        if (open && (p[1].revents & (POLLIN | POLLHUP | POLLERR))) {
            ssize_t n = ::recv(sessionFd, buf, sizeof buf, 0);
            if (n <= 0 || SSL_write(ssl, buf, static_cast<int>(n)) <= 0)
                break;
        }
    }
    SSL_free(ssl);
    ::shutdown(clientFd, SHUT_RDWR);
    ::close(clientFd);
    ::shutdown(sessionFd, SHUT_RDWR);
    ::close(sessionFd);
}

void Server::stop()
{
    if (_stopping.exchange(true))
        return;
    if (_wakePipe[1] >= 0) {
        char c = 0;
        [[maybe_unused]] ssize_t r = ::write(_wakePipe[1], &c, 1);
    }
    if (_acceptThread.joinable())
        _acceptThread.join();
    // Sessions that start meanwhile (behind a TLS front) see the flag and end by
    // themselves; the others are woken here.
    while (true) {
        std::vector<std::shared_ptr<Session>> sessions;
        {
            std::lock_guard<std::mutex> lock(_mutex);
            sessions = _sessions;
        }
        for (auto& s : sessions)
            s->shutdown();
        {
            std::lock_guard<std::mutex> lock(_holdMutex);
        }
        _holdCv.notify_all();
        std::vector<std::thread> all;
        {
            std::lock_guard<std::mutex> lock(_threadMutex);
            for (auto& [id, t] : _threads)
                all.push_back(std::move(t));
            _threads.clear();
            _finishedThreads.clear();
        }
        if (all.empty())
            break;
        for (auto& t : all)
            t.join();
    }
    if (_tlsContext) {
        SSL_CTX_free(static_cast<SSL_CTX*>(_tlsContext));
        _tlsContext = nullptr;
    }
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _sessions.clear();
    }
    for (int* fd : {&_listenFd, &_wakePipe[0], &_wakePipe[1]})
        if (*fd >= 0) {
            ::close(*fd);
            *fd = -1;
        }
    std::lock_guard<std::mutex> lock(_logMutex);
    if (_logFile && _logFile != stderr)
        std::fclose(_logFile);
    _logFile = nullptr;
}

void Server::handle(uint32_t code, Handler handler)
{
    std::lock_guard<std::mutex> lock(_mutex);
    _handlers[code] = std::move(handler);
}

Handler Server::handlerFor(uint32_t code) const
{
    std::lock_guard<std::mutex> lock(_mutex);
    auto it = _handlers.find(code);
    if (it != _handlers.end())
        return it->second;
    return unknownCode;
}

void Server::update(const std::function<void(Options&)>& change)
{
    std::lock_guard<std::mutex> lock(_mutex);
    change(_options);
}

Options Server::options() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _options;
}

bool Server::takeDrop()
{
    std::lock_guard<std::mutex> lock(_mutex);
    if (_options.dropConnections < 0)
        return true;
    if (_options.dropConnections > 0) {
        --_options.dropConnections;
        return true;
    }
    return false;
}

void Server::hold(bool on)
{
    {
        std::lock_guard<std::mutex> lock(_holdMutex);
        _hold = on;
    }
    _holdCv.notify_all();
}

size_t Server::pendingRequests() const
{
    std::lock_guard<std::mutex> lock(_holdMutex);
    return _pending;
}

void Server::pendingDelta(int delta)
{
    _pending = static_cast<size_t>(static_cast<long>(_pending) + delta);
}

void Server::push(const std::string& rawElements)
{
    std::vector<std::shared_ptr<Session>> sessions;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        sessions = _sessions;
    }
    for (auto& s : sessions)
        if (s->loggedIn() && !s->closed) {
            try {
                s->sendElements(rawElements);
            } catch (const std::exception& e) {
                recordEvent(s->number(), std::string("push failed: ") + e.what());
            }
        }
}

void Server::pushClose()
{
    std::string raw;
    appendElement(raw, 16, nullptr, 0);
    push(raw);
}

void Server::pushKill()
{
    std::string raw;
    appendElement(raw, 72, nullptr, 0);
    push(raw);
}

void Server::pushPing()
{
    std::string raw;
    appendElement(raw, 6, nullptr, 0);
    push(raw);
}

void Server::pushInstantMessage(const std::string& bytes)
{
    std::string raw;
    appendElement(raw, 63, bytes);
    push(raw);
}

void Server::pushChangeNotification(const std::string& block)
{
    std::string raw;
    appendElement(raw, 58, block);
    push(raw);
}

void Server::dropAll()
{
    std::vector<std::shared_ptr<Session>> sessions;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        sessions = _sessions;
    }
    for (auto& s : sessions) {
        recordEvent(s->number(), "dropped");
        s->shutdown();
    }
}

void Server::record(int connection, char direction, uint8_t tag, std::string_view payload, bool hidden)
{
    LogEntry e;
    e.connection = connection;
    e.direction = direction;
    e.tag = tag;
    e.size = static_cast<uint32_t>(payload.size());
    bool secret = hidden || (direction != '!' && secretTag(tag));
    if (!secret)
        e.head.assign(payload.data(), std::min<size_t>(payload.size(), 64));
    {
        std::lock_guard<std::mutex> lock(_logMutex);
        if (_logFile) {
            std::fprintf(_logFile, "#%d %c %u (%u) %s\n", connection, direction, tag, e.size,
                         secret ? "(hidden)" : hex(e.head.data(), std::min<size_t>(e.head.size(), 32)).c_str());
            std::fflush(_logFile);
        }
        if (_log.size() >= _logLimit && !_log.empty())
            _log.erase(_log.begin(), _log.begin() + static_cast<long>(_log.size() / 2));
        _log.push_back(std::move(e));
    }
    _logCv.notify_all();
}

void Server::recordEvent(int connection, const std::string& text)
{
    LogEntry e;
    e.connection = connection;
    e.direction = '!';
    e.head = text;
    {
        std::lock_guard<std::mutex> lock(_logMutex);
        if (_logFile) {
            std::fprintf(_logFile, "#%d ! %s\n", connection, text.c_str());
            std::fflush(_logFile);
        }
        if (_log.size() >= _logLimit && !_log.empty())
            _log.erase(_log.begin(), _log.begin() + static_cast<long>(_log.size() / 2));
        _log.push_back(std::move(e));
    }
    _logCv.notify_all();
}

void Server::recordRaw(int connection, const std::string& bytes)
{
    recordEvent(connection, "raw bytes " + hex(bytes.data(), bytes.size()));
}

std::vector<LogEntry> Server::log() const
{
    std::lock_guard<std::mutex> lock(_logMutex);
    return _log;
}

bool Server::waitLog(const std::function<bool(const std::vector<LogEntry>&)>& pred, int timeoutMs) const
{
    std::unique_lock<std::mutex> lock(_logMutex);
    return _logCv.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return pred(_log); });
}

void Server::noteRequest(const Request& r)
{
    std::lock_guard<std::mutex> lock(_mutex);
    Request copy = r;
    if (copy.body.size() > 4096)
        copy.body.resize(4096);
    _requests.push_back(std::move(copy));
    if (_requests.size() > 20000)
        _requests.erase(_requests.begin(), _requests.begin() + 10000);
}

void Server::noteLogin(bool ok, uint32_t token)
{
    std::lock_guard<std::mutex> lock(_mutex);
    if (ok) {
        ++_logins;
        _lastToken = token;
    } else {
        ++_refusals;
    }
}

void Server::notePrelude(const std::vector<Element>& prelude)
{
    std::lock_guard<std::mutex> lock(_mutex);
    if (_preludes.size() >= 1000)
        _preludes.erase(_preludes.begin(), _preludes.begin() + 500);
    _preludes.push_back(prelude);
}

std::vector<Request> Server::requests() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _requests;
}

std::vector<std::vector<Element>> Server::preludes() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _preludes;
}

std::string Server::rawFromClient(int connection) const
{
    std::lock_guard<std::mutex> lock(_mutex);
    for (auto& s : _sessions)
        if (s->number() == connection)
            return s->raw();
    for (auto& [number, raw] : _recentRaw)
        if (number == connection)
            return raw;
    return {};
}

int Server::liveSessions() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return static_cast<int>(_sessions.size());
}

size_t Server::threads() const
{
    std::lock_guard<std::mutex> lock(_threadMutex);
    return _threads.size() - _finishedThreads.size();
}

int Server::connections() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _connections;
}

int Server::logins() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _logins;
}

int Server::refusals() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _refusals;
}

uint32_t Server::lastToken() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _lastToken;
}

} // namespace standin
