#include "Session.h"

#include "ClientPrelude.h"
#include "ClientWire.h"

#include "putty/ppk.h"
#include "putty/ssh.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <random>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

namespace standin {

namespace {

constexpr size_t kMaxBody = 256u << 20;
constexpr size_t kRawLimit = 1u << 20;
// Before the login a client sends a prelude and a few small answers.
constexpr size_t kMaxLoginElement = 64u << 10;
constexpr size_t kMaxLoginBytes = 1u << 20;
constexpr size_t kMaxPreludeElements = 64;
constexpr int kMaxDialogueElements = 64;
// Request bodies the log keeps only the size of: a password change carries the new
// password's verifier and salt.
constexpr uint32_t kChangePasswordCode = 106;

uint32_t randomU32()
{
    static std::mutex m;
    static std::random_device device;
    std::lock_guard<std::mutex> lock(m);
    return device();
}

std::string randomBytes(size_t n)
{
    std::string out(n, '\0');
    for (auto& c : out)
        c = static_cast<char>(randomU32());
    return out;
}

template <class T>
std::string bytesOf(T v)
{
    return std::string(reinterpret_cast<const char*>(&v), sizeof v);
}

// The answer to a changed password: the server keeps only its verifier (H1).
std::string expectedAnswerFromVerifier(bool sha256, const std::string& verifier, const std::string& salt2)
{
    const ssh_hashalg* alg = sha256 ? &ssh_sha256 : &ssh_md5;
    std::string second = verifier + ":" + salt2;
    std::string h2(alg->hlen, '\0');
    hash_simple(alg, make_ptrlen(second.data(), second.size()), h2.data());
    return h2;
}

} // namespace

bool verifySignature(const std::string& publicKeyLine, const std::string& data, const std::string& signature,
                     std::string& why)
{
    size_t space = publicKeyLine.find(' ');
    if (space == std::string::npos) {
        why = "no key";
        return false;
    }
    size_t end = publicKeyLine.find(' ', space + 1);
    std::string b64 = publicKeyLine.substr(space + 1, end == std::string::npos ? std::string::npos : end - space - 1);
    std::string blob((b64.size() / 4 + 1) * 3, '\0');
    int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(blob.data()),
                            reinterpret_cast<const unsigned char*>(b64.data()), static_cast<int>(b64.size()));
    if (n < 0) {
        why = "bad base64";
        return false;
    }
    size_t pad = 0;
    for (size_t i = b64.size(); i > 0 && b64[i - 1] == '=' && pad < 2; --i)
        ++pad;
    blob.resize(static_cast<size_t>(n) - pad);
    ptrlen pub = make_ptrlen(blob.data(), blob.size());
    const ssh_keyalg* alg = find_pubkey_alg_len(pubkey_blob_to_alg_name(pub));
    if (!alg) {
        why = "unknown algorithm";
        return false;
    }
    ssh_key* key = ssh_key_new_pub(alg, pub);
    if (!key) {
        why = "bad public key";
        return false;
    }
    bool ok = ssh_key_verify(key, make_ptrlen(signature.data(), signature.size()), make_ptrlen(data.data(), data.size()));
    ssh_key_free(key);
    if (!ok)
        why = "signature does not verify";
    return ok;
}

Session::Session(Server& server, int fd, int number, std::string peer)
    : _server(server), _fd(fd), _number(number), _peer(std::move(peer)), _reader(fd)
{
    _reader.tap = [this](const char* data, size_t n) {
        std::lock_guard<std::mutex> lock(_mutex);
        size_t room = kRawLimit - std::min(kRawLimit, _raw.size());
        _raw.append(data, std::min(n, room));
    };
}

std::string Session::raw()
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _raw;
}

Session::~Session()
{
    if (_workerThread.joinable())
        _workerThread.join();
    if (!_fdClosed)
        ::close(_fd);
}

void Session::shutdown()
{
    std::lock_guard<std::mutex> lock(_fdMutex);
    if (!_fdClosed)
        ::shutdown(_fd, SHUT_RDWR);
}

void Session::closeFd()
{
    // Writers (a push from another thread) finish or fail first, so that no write
    // reaches a descriptor number the system has given to another connection.
    std::lock_guard<std::mutex> write(_writeMutex);
    std::lock_guard<std::mutex> lock(_fdMutex);
    if (!_fdClosed)
        ::close(_fd);
    _fdClosed = true;
}

void Session::resetClose()
{
    {
        std::lock_guard<std::mutex> lock(_fdMutex);
        linger l{1, 0};
        ::setsockopt(_fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
    }
    closeFd();
}

bool Session::readLogged(Element& e)
{
    if (!_reader.read(e))
        return false;
    _server.record(_number, '>', e.tag, e.payload);
    return true;
}

void Session::sendParts(std::initializer_list<std::string_view> parts)
{
    iovec vec[8];
    int count = 0;
    for (std::string_view p : parts)
        if (!p.empty() && count < 8)
            vec[count++] = iovec{const_cast<char*>(p.data()), p.size()};
    std::lock_guard<std::mutex> lock(_writeMutex);
    if (_fdClosed)
        throw WireError("the connection is closed");
    int first = 0;
    while (first < count) {
        msghdr msg{};
        msg.msg_iov = vec + first;
        msg.msg_iovlen = static_cast<size_t>(count - first);
        ssize_t r = ::sendmsg(_fd, &msg, MSG_NOSIGNAL);
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            throw WireError("the client takes no data");
        if (r < 0)
            throw WireError("send failed");
        size_t done = static_cast<size_t>(r);
        while (first < count && done >= vec[first].iov_len) {
            done -= vec[first].iov_len;
            ++first;
        }
        if (first < count) {
            vec[first].iov_base = static_cast<char*>(vec[first].iov_base) + done;
            vec[first].iov_len -= done;
        }
    }
}

void Session::sendElements(const std::string& raw)
{
    // Logged by walking the headers; the payloads are not copied.
    size_t p = 0;
    while (p + 2 <= raw.size()) {
        uint8_t tag;
        size_t size;
        if (static_cast<unsigned char>(raw[p]) == 0xFF && p + 6 <= raw.size()) {
            tag = static_cast<uint8_t>(raw[p + 1]);
            uint32_t n;
            std::memcpy(&n, raw.data() + p + 2, 4);
            size = n;
            p += 6;
        } else {
            tag = static_cast<uint8_t>(raw[p]);
            size = static_cast<unsigned char>(raw[p + 1]);
            p += 2;
        }
        size = std::min(size, raw.size() - p);
        _server.record(_number, '<', tag, raw.substr(p, std::min<size_t>(size, 64)));
        p += size;
    }
    sendParts({raw});
}

void Session::sendGarbage(const std::string& bytes)
{
    _server.recordRaw(_number, bytes);
    sendParts({bytes});
}

bool Session::isCancelled(uint32_t id)
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _cancelled.count(id) != 0;
}

bool Session::waitCancelled(uint32_t id, int timeoutMs)
{
    std::unique_lock<std::mutex> lock(_mutex);
    return _cv.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                        [&] { return _cancelled.count(id) != 0 || closed || _server.stopping(); }) &&
           _cancelled.count(id) != 0;
}

bool Session::waitUpload(uint32_t id, std::string& data, int timeoutMs)
{
    std::unique_lock<std::mutex> lock(_mutex);
    bool done = _cv.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
        auto it = _uploads.find(id);
        return (it != _uploads.end() && it->second.done) || closed || _server.stopping();
    });
    auto it = _uploads.find(id);
    if (!done || it == _uploads.end() || !it->second.done)
        return false;
    data = std::move(it->second.data);
    _uploads.erase(it);
    return true;
}

void Session::run()
{
    Options o = _server.options();
    // A client that takes nothing while the server writes is let go after the stall
    // limit; reads are limited by the reader.
    int stallMs = std::max(1, o.stallTimeoutMs);
    timeval tv{stallMs / 1000, (stallMs % 1000) * 1000};
    ::setsockopt(_fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    if (o.loginTimeoutMs > 0)
        _reader.deadline = FdReader::Clock::now() + std::chrono::milliseconds(o.loginTimeoutMs);
    _reader.maxPayload = kMaxLoginElement;
    try {
        if (login()) {
            _reader.deadline = FdReader::Clock::time_point::max();
            _reader.idleMs = std::max(0, o.idleTimeoutMs);
            _reader.maxPayload = kMaxBody;
            _workerThread = std::thread([self = shared_from_this()] { self->serve(); });
            requestLoop();
        }
        _server.recordEvent(_number, "connection ended");
    } catch (const WireTimeout&) {
        _server.recordEvent(_number, _loggedIn ? "connection ended: idle limit" : "connection ended: login time limit");
    } catch (const std::exception& e) {
        _server.recordEvent(_number, std::string("connection failed: ") + e.what());
    }
    shutdown();
    {
        std::lock_guard<std::mutex> lock(_server.holdMutex());
        closed = true;
    }
    _server.holdChanged().notify_all();
    {
        std::lock_guard<std::mutex> lock(_mutex);
    }
    _cv.notify_all();
    if (_workerThread.joinable())
        _workerThread.join();
    closeFd();
    {
        std::lock_guard<std::mutex> lock(_server.holdMutex());
        _server.pendingDelta(-static_cast<int>(jobs.size()));
        jobs.clear();
    }
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _uploads.clear();
        _open.clear();
        _cancelled.clear();
    }
    _server.sessionEnded(shared_from_this());
}

void Session::sendValue(uint8_t tag, const void* data, size_t size)
{
    std::string raw;
    appendElement(raw, tag, data, size);
    sendElements(raw);
}

bool Session::drain()
{
    // What the client still sends is read and logged until it closes (or the login's
    // time is up).
    Element e;
    while (readLogged(e)) {
    }
    return false;
}

bool Session::readPrelude(std::vector<Element>& prelude)
{
    Element e;
    // Anything else (a browser, TLS to a plain port) is told apart by its first byte
    // before a made-up element size makes the server wait for bytes that never come.
    int first = _reader.peekByte();
    if (first < 0)
        return false;
    if (first != kSignatureTag) {
        _server.recordEvent(_number, "the client prelude does not start with the signature");
        return false;
    }
    if (!readLogged(e))
        return false;
    if (e.tag != kSignatureTag || e.payload != std::string(kSignature, sizeof kSignature)) {
        _server.recordEvent(_number, "the client prelude does not start with the signature");
        return false;
    }
    prelude.push_back(e);
    do {
        if (prelude.size() >= kMaxPreludeElements || _reader.consumed() > kMaxLoginBytes)
            throw WireError("the client prelude has no end mark");
        if (!readLogged(e))
            return false;
        prelude.push_back(e);
    } while (e.tag != 9);
    return true;
}

bool Session::refusePrelude(const std::string& serverPrelude, uint32_t code, const std::string& message)
{
    _server.recordEvent(_number, "client prelude refused: " + message);
    std::string out = serverPrelude;
    if (code)
        appendValue<uint32_t>(out, 101, code);
    appendElement(out, 13, encodeUtf8Text(message));
    sendElements(out);
    return drain();
}

bool Session::awaitTurn(const std::string& key)
{
    auto at = _server.throttle().turn(key);
    if (at > _reader.deadline)
        at = _reader.deadline;
    while (FdReader::Clock::now() < at) {
        if (_server.stopping())
            return false;
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(at - FdReader::Clock::now());
        std::this_thread::sleep_for(std::min(left, std::chrono::milliseconds(50)));
    }
    if (FdReader::Clock::now() >= _reader.deadline)
        throw WireTimeout("the login's time is up");
    return true;
}

void Session::verdict(const std::string& key, bool ok)
{
    if (ok)
        _server.throttle().succeeded(key);
    else
        _server.throttle().failed(key);
}

bool Session::login()
{
    std::vector<Element> prelude;
    if (!readPrelude(prelude))
        return false;
    _server.notePrelude(prelude);
    Options o = _server.options();

    std::string out;
    appendElement(out, kSignatureTag, kSignature, sizeof kSignature);
    appendValue<uint32_t>(out, 7, o.preludeVersion);
    if (_server.takeDrop()) {
        _server.recordEvent(_number, "dropped after the client prelude");
        if (o.dropWithReset) {
            resetClose();
        } else {
            sendElements(out);
            shutdown();
        }
        return false;
    }
    Element e;
    if (o.preludeVersion != kProtocolVersion) {
        sendElements(out);
        return drain();
    }
    PreludeVerdict checked = checkClientPrelude(prelude);
    if (!checked.ok)
        return refusePrelude(out, checked.code, checked.message);
    sendElements(out);

    out.clear();
    if (o.redirectPort) {
        appendValue<uint32_t>(out, 14, o.redirectPort);
        sendElements(out);
        return drain();
    }
    if (!o.redirectAddress.empty()) {
        appendElement(out, 107, utf8ToAnsi(o.redirectAddress));
        sendElements(out);
        return drain();
    }
    const uint32_t version[4] = {5, 2, 3034, 0};
    appendElement(out, 71, version, sizeof version);
    appendValue<uint32_t>(out, 31, o.acceptCompressed ? 1u : 0u);
    appendValue<double>(out, 97, o.sessionId);
    appendValue<double>(out, 126, o.applicationId);
    out += o.extraFacts;
    if (!o.loginError.empty()) {
        if (o.loginErrorCode)
            appendValue<uint32_t>(out, 101, o.loginErrorCode);
        appendElement(out, 13, encodeUtf8Text(o.loginError));
        sendElements(out);
        return drain();
    }

    std::string ansiUser;
    for (const Element& p : prelude)
        if (p.tag == 20)
            ansiUser = p.payload;
    if (!o.userOverride.empty()) {
        ansiUser = utf8ToAnsi(o.userOverride);
        appendElement(out, 43, ansiUser);
    }
    const std::string throttleKey = _peer + "\n" + ansiUser;
    auto refuse = [&](const std::string& text) {
        if (!awaitTurn(throttleKey))
            return false;
        verdict(throttleKey, false);
        std::string reply;
        appendElement(reply, 11, encodeUtf8Text(text));
        sendElements(reply);
        _server.noteLogin(false, 0);
        return drain();
    };
    const User* user = _server.users().find(ansiToUtf8(ansiUser));
    if (user && (!user->publicKey.empty() || !user->principal.empty())) {
        bool ok = user->publicKey.empty() ? domainLogin(*user, out) : keyLogin(*user, out);
        if (!ok)
            return refuse("Неверное имя пользователя или пароль");
        if (!awaitTurn(throttleKey))
            return false;
        verdict(throttleKey, true);
        return loginSucceeded(*user, ansiUser);
    }
    bool sha256 = o.salts.empty() ? (user ? user->sha256 : true) : o.salts == "sha256";
    // A password changed through request 106 answers to its stored verifier and salt.
    Server::StoredVerifier stored;
    const bool changed = user && _server.passwordVerifier(user->name, stored);
    if (changed)
        sha256 = stored.sha256;
    if (user && user->mustChange && !changed)
        appendElement(out, 77, nullptr, 0);
    std::string salt1 = changed ? stored.salt : randomBytes(sha256 ? 16 : 8);
    std::string salt2 = randomBytes(sha256 ? 16 : 8);
    appendElement(out, 22, salt1);
    appendElement(out, 24, salt2);
    sendElements(out);

    std::string answer;
    for (int n = 0;; ++n) {
        if (n >= kMaxDialogueElements)
            throw WireError("no end of the password answer");
        if (!readLogged(e))
            return false;
        if (e.tag == 21)
            answer = e.payload;
        else if (e.tag == 9)
            break;
        else if (e.tag == 47) {
            _server.recordEvent(_number, "the client gave up the login");
            break;
        }
    }
    bool ok = user && user->refuse.empty() &&
              answer == (changed ? expectedAnswerFromVerifier(sha256, stored.verifier, salt2)
                                 : passwordAnswer(ansiUser, utf8ToAnsi(user->password), salt1, salt2));
    if (!ok)
        return refuse(user && !user->refuse.empty() ? user->refuse : "Неверное имя пользователя или пароль");
    if (!awaitTurn(throttleKey))
        return false;
    verdict(throttleKey, true);
    return loginSucceeded(*user, ansiUser);
}

bool Session::loginSucceeded(const User& user, const std::string& ansiUser)
{
    std::string out;
    uint32_t token = randomU32() | 1;
    appendElement(out, 10, nullptr, 0);
    appendValue<uint32_t>(out, 30, token);
    appendElement(out, 20, ansiUser);
    appendValue<double>(out, 29, user.id);
    _loggedIn = true;
    sendElements(out);
    _server.noteLogin(true, token);
    return true;
}

bool Session::keyLogin(const User& user, std::string& out)
{
    std::string challenge = randomBytes(8);
    appendElement(out, 136, challenge);
    sendElements(out);
    Element e;
    for (int n = 0; n < kMaxDialogueElements && readLogged(e); ++n) {
        if (e.tag == 47) {
            _server.recordEvent(_number, "the client gave up the key login");
            return false;
        }
        if (e.tag != 136)
            continue;
        std::string why;
        bool ok = verifySignature(user.publicKey, challenge, e.payload, why);
        _server.recordEvent(_number, ok ? "key signature verified" : "key signature refused: " + why);
        return ok;
    }
    return false;
}

bool Session::domainLogin(const User& user, std::string& out)
{
    appendValue<uint32_t>(out, 131, 2);
    appendElement(out, 133, encodeUtf8Text(user.principal));
    appendElement(out, 46, nullptr, 0);
    sendElements(out);
    // No realm stands behind the stand-in: a token is recorded and refused.
    Element e;
    for (int n = 0; n < kMaxDialogueElements && readLogged(e); ++n) {
        if (e.tag == 47) {
            _server.recordEvent(_number, "the client gave up the domain login");
            return false;
        }
        if (e.tag == 45) {
            _server.recordEvent(_number, "domain token received");
            return false;
        }
    }
    return false;
}

void Session::requestLoop()
{
    std::string extraHeader;
    std::string extra;
    Element e;
    while (readLogged(e)) {
        switch (e.tag) {
        case 123:
            extraHeader = e.payload;
            break;
        case 122:
            extra = e.payload;
            break;
        case 1: {
            if (e.payload.size() != 20)
                throw WireError("a request header of " + std::to_string(e.payload.size()) + " bytes");
            Request r;
            r.connection = _number;
            std::memcpy(&r.id, e.payload.data(), 4);
            std::memcpy(&r.code, e.payload.data() + 4, 4);
            std::memcpy(&r.nodeId, e.payload.data() + 8, 8);
            std::memcpy(&r.param, e.payload.data() + 16, 4);
            r.extraHeader = std::move(extraHeader);
            r.extra = std::move(extra);
            extraHeader.clear();
            extra.clear();
            // The body may be absent; it follows the header at once when present.
            Element next;
            if (_reader.waitData(100) && _reader.peek(next) && (next.tag == 3 || next.tag == 86)) {
                _reader.read(next);
                _server.record(_number, '>', next.tag, next.payload, r.code == kChangePasswordCode);
                r.hasBody = true;
                r.compressed = next.tag == 86;
                r.body = r.compressed ? zlibInflate(next.payload, kMaxBody) : std::move(next.payload);
            }
            _server.noteRequest(r);
            {
                std::lock_guard<std::mutex> lock(_mutex);
                _open.insert(r.id);
            }
            {
                std::lock_guard<std::mutex> lock(_server.holdMutex());
                jobs.push_back(std::move(r));
                _server.pendingDelta(1);
            }
            _server.holdChanged().notify_all();
            break;
        }
        case 88:
            readUpload(valueOf<uint32_t>(e));
            break;
        case 15: {
            uint32_t id = valueOf<uint32_t>(e);
            {
                // A cancel of a request already served has nothing left to stop.
                std::lock_guard<std::mutex> lock(_mutex);
                if (_open.count(id))
                    _cancelled.insert(id);
            }
            _cv.notify_all();
            break;
        }
        case 6:
            if (_server.options().pong)
                sendValue(103, nullptr, 0);
            break;
        default:
            break;
        }
    }
}

void Session::readUpload(uint32_t id)
{
    Element e;
    if (!readLogged(e))
        throw WireError("the stream ends after an upload header");
    if (e.tag != 3 && e.tag != 89)
        throw WireError("an upload chunk of tag " + std::to_string(e.tag));
    bool known;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        known = _open.count(id) != 0;
        if (known) {
            Upload& u = _uploads[id];
            if (u.data.size() + e.payload.size() > kMaxBody)
                throw WireError("the upload of request " + std::to_string(id) + " exceeds the limit");
            if (e.tag == 3)
                u.data += e.payload;
            else
                u.done = true;
        }
    }
    if (!known) {
        // No request of this connection waits for it: nothing is kept.
        _server.recordEvent(_number, "upload chunk refused: no request " + std::to_string(id));
        return;
    }
    _cv.notify_all();
}

void Session::requestFinished(uint32_t id)
{
    std::lock_guard<std::mutex> lock(_mutex);
    _open.erase(id);
    _uploads.erase(id);
    _cancelled.erase(id);
}

void Session::serve()
{
    std::unique_lock<std::mutex> lock(_server.holdMutex());
    while (true) {
        _server.holdChanged().wait(lock, [&] { return _server.stopping() || closed || (!_server.held() && !jobs.empty()); });
        if (_server.stopping() || closed)
            break;
        Request r = std::move(jobs.front());
        jobs.pop_front();
        _server.pendingDelta(-1);
        lock.unlock();
        try {
            if (isCancelled(r.id)) {
                _server.recordEvent(_number, "request " + std::to_string(r.id) + " cancelled before it was served");
            } else {
                Context context(_server, shared_from_this(), r);
                _server.handlerFor(r.code)(context);
            }
        } catch (const std::exception& e) {
            _server.recordEvent(_number, std::string("request failed: ") + e.what());
            shutdown();
        }
        requestFinished(r.id);
        lock.lock();
    }
}

} // namespace standin
