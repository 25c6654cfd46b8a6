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
#include <stdexcept>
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
    _handlers[kScriptCode] = runScript;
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
            ctx.chunk(o.updatePackage.substr(at, step), last ? Context::LastChunk : 0);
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
    _listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (_listenFd < 0)
        throw std::runtime_error("socket failed");
    int on = 1;
    ::setsockopt(_listenFd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    if (::bind(_listenFd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(_listenFd, 64) != 0)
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
    while (!_stopping) {
        pollfd p[2] = {{_listenFd, POLLIN, 0}, {_wakePipe[0], POLLIN, 0}};
        int rc = ::poll(p, 2, -1);
        if (rc < 0 && errno == EINTR)
            continue;
        if (rc < 0 || (p[1].revents & POLLIN))
            break;
        int fd = ::accept4(_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        int on = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        if (_tlsContext) {
            std::lock_guard<std::mutex> lock(_frontMutex);
            _fronts.emplace_back([this, fd] { serveConnection(fd); });
            continue;
        }
        std::shared_ptr<Session> session;
        {
            std::lock_guard<std::mutex> lock(_mutex);
            session = std::make_shared<Session>(*this, fd, ++_connections);
            _sessions.push_back(session);
        }
        recordEvent(session->number(), "connection accepted");
        session->start();
    }
}

void Server::serveConnection(int fd)
{
    // A TLS client opens with a handshake record (0x16); the plain protocol with the
    // signature element.
    pollfd p{fd, POLLIN, 0};
    int waited = 0;
    while (!_stopping && ::poll(&p, 1, 100) == 0 && waited < 100)
        ++waited;
    unsigned char first = 0;
    bool tls = ::recv(fd, &first, 1, MSG_PEEK) == 1 && first == 0x16;
    int sessionFd = fd;
    int pair[2] = {-1, -1};
    if (tls) {
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
            ::close(fd);
            return;
        }
        sessionFd = pair[0];
    }
    std::shared_ptr<Session> session;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        if (_stopping) {
            ::close(fd);
            if (tls) {
                ::close(pair[0]);
                ::close(pair[1]);
            }
            return;
        }
        session = std::make_shared<Session>(*this, sessionFd, ++_connections);
        _sessions.push_back(session);
    }
    recordEvent(session->number(), tls ? "connection accepted (TLS)" : "connection accepted");
    session->start();
    if (tls)
        relayTls(fd, pair[1]);
}

void Server::relayTls(int clientFd, int sessionFd)
{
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
    {
        std::vector<std::thread> fronts;
        {
            std::lock_guard<std::mutex> lock(_frontMutex);
            fronts.swap(_fronts);
        }
        for (auto& t : fronts)
            t.join();
    }
    if (_tlsContext) {
        SSL_CTX_free(static_cast<SSL_CTX*>(_tlsContext));
        _tlsContext = nullptr;
    }
    std::vector<std::shared_ptr<Session>> sessions;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        sessions.swap(_sessions);
    }
    for (auto& s : sessions)
        s->shutdown();
    {
        std::lock_guard<std::mutex> lock(_holdMutex);
    }
    _holdCv.notify_all();
    for (auto& s : sessions)
        s->join();
    sessions.clear();
    for (int* fd : {&_listenFd, &_wakePipe[0], &_wakePipe[1]})
        if (*fd >= 0) {
            ::close(*fd);
            *fd = -1;
        }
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
    return [](Context& ctx) { ctx.error("Неизвестный код запроса " + std::to_string(ctx.request().code)); };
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

void Server::record(int connection, char direction, uint8_t tag, std::string_view payload)
{
    LogEntry e;
    e.connection = connection;
    e.direction = direction;
    e.tag = tag;
    e.size = static_cast<uint32_t>(payload.size());
    e.head.assign(payload.data(), std::min<size_t>(payload.size(), 64));
    {
        std::lock_guard<std::mutex> lock(_logMutex);
        if (_logFile)
            std::fprintf(_logFile, "#%d %c %u (%u) %s\n", connection, direction, tag, e.size,
                         hex(e.head.data(), std::min<size_t>(e.head.size(), 32)).c_str());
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
        if (_logFile)
            std::fprintf(_logFile, "#%d ! %s\n", connection, text.c_str());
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
    if (_requests.size() > 100000)
        _requests.erase(_requests.begin(), _requests.begin() + 50000);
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
    return {};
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
