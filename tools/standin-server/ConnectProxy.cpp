#include "ConnectProxy.h"

#include "putty/ssh.h"

#include <openssl/evp.h>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

namespace standin {

namespace {

std::string md5Hex(const std::string& text)
{
    unsigned char digest[16];
    hash_simple(&ssh_md5, make_ptrlen(text.data(), text.size()), digest);
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : digest) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

std::string base64(const std::string& data)
{
    std::string out(4 * ((data.size() + 2) / 3) + 1, '\0');
    int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                            reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size()));
    out.resize(static_cast<size_t>(n));
    return out;
}

// The value of a header (case-insensitive name), or empty.
std::string header(const std::string& head, const char* name)
{
    size_t n = std::strlen(name);
    for (size_t at = head.find("\r\n"); at != std::string::npos; at = head.find("\r\n", at + 2)) {
        size_t start = at + 2;
        if (head.size() - start > n && strncasecmp(head.c_str() + start, name, n) == 0 && head[start + n] == ':') {
            size_t v = start + n + 1;
            while (v < head.size() && head[v] == ' ')
                ++v;
            return head.substr(v, head.find("\r\n", v) - v);
        }
    }
    return std::string();
}

std::string param(const std::string& line, const std::string& name)
{
    size_t at = 0;
    while ((at = line.find(name + "=", at)) != std::string::npos) {
        if (at == 0 || line[at - 1] == ' ' || line[at - 1] == ',')
            break;
        at += name.size();
    }
    if (at == std::string::npos)
        return std::string();
    size_t v = at + name.size() + 1;
    if (v < line.size() && line[v] == '"') {
        size_t close = line.find('"', v + 1);
        return line.substr(v + 1, close == std::string::npos ? std::string::npos : close - v - 1);
    }
    size_t comma = line.find(',', v);
    return line.substr(v, comma == std::string::npos ? std::string::npos : comma - v);
}

void sendAll(int fd, const std::string& data)
{
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::send(fd, data.data() + done, data.size() - done, MSG_NOSIGNAL);
        if (n <= 0)
            return;
        done += static_cast<size_t>(n);
    }
}

} // namespace

ConnectProxy::ConnectProxy(ProxyOptions options) : _options(std::move(options))
{
    unsigned char raw[12];
    for (auto& c : raw)
        c = static_cast<unsigned char>(std::rand());
    _nonce = md5Hex(std::string(reinterpret_cast<char*>(raw), sizeof raw));
}

ConnectProxy::~ConnectProxy()
{
    stop();
}

uint16_t ConnectProxy::start()
{
    _listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (_listenFd < 0 || ::bind(_listenFd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::listen(_listenFd, 16) != 0)
        throw std::runtime_error("the proxy cannot listen");
    socklen_t len = sizeof a;
    ::getsockname(_listenFd, reinterpret_cast<sockaddr*>(&a), &len);
    _port = ntohs(a.sin_port);
    _acceptThread = std::thread([this] { acceptLoop(); });
    return _port;
}

void ConnectProxy::stop()
{
    if (_stopping.exchange(true))
        return;
    if (_listenFd >= 0)
        ::shutdown(_listenFd, SHUT_RDWR);
    if (_acceptThread.joinable())
        _acceptThread.join();
    std::vector<std::thread> threads;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        threads.swap(_threads);
    }
    for (auto& t : threads)
        t.join();
    if (_listenFd >= 0)
        ::close(_listenFd);
    _listenFd = -1;
}

std::vector<std::string> ConnectProxy::requests() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _requests;
}

void ConnectProxy::acceptLoop()
{
    while (!_stopping) {
        pollfd p{_listenFd, POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0)
            continue;
        int fd = ::accept4(_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        std::lock_guard<std::mutex> lock(_mutex);
        _threads.emplace_back([this, fd] { serve(fd); });
    }
}

bool ConnectProxy::authorised(const std::string& head, std::string& why) const
{
    std::string auth = header(head, "Proxy-authorization");
    if (auth.empty()) {
        why = "no credentials";
        return false;
    }
    if (strncasecmp(auth.c_str(), "basic ", 6) == 0) {
        bool ok = _options.basic && auth.substr(6) == base64(_options.user + ":" + _options.password);
        why = ok ? "" : "wrong basic credentials";
        return ok;
    }
    if (strncasecmp(auth.c_str(), "Digest ", 7) != 0 || !_options.digest) {
        why = "unknown scheme";
        return false;
    }
    std::string line = auth.substr(7);
    std::string target = head.substr(8, head.find(' ', 8) - 8);
    std::string ha1 = md5Hex(_options.user + ":" + _options.realm + ":" + _options.password);
    std::string ha2 = md5Hex("CONNECT:" + param(line, "uri"));
    std::string expected;
    if (_options.qop) {
        if (param(line, "qop") != "auth" || param(line, "nc") != "00000001" || param(line, "cnonce").size() < 16) {
            why = "qop parameters";
            return false;
        }
        expected = md5Hex(ha1 + ":" + param(line, "nonce") + ":00000001:" + param(line, "cnonce") + ":auth:" + ha2);
    } else {
        expected = md5Hex(ha1 + ":" + param(line, "nonce") + ":" + ha2);
    }
    bool ok = param(line, "username") == _options.user && param(line, "nonce") == _nonce &&
              param(line, "uri") == target && param(line, "response") == expected;
    why = ok ? "" : "wrong digest";
    return ok;
}

void ConnectProxy::serve(int fd)
{
    std::string head;
    char c;
    while (head.size() < 65536 && (head.size() < 4 || head.compare(head.size() - 4, 4, "\r\n\r\n") != 0)) {
        pollfd p{fd, POLLIN, 0};
        if (_stopping || ::poll(&p, 1, 100) < 0)
            break;
        if (!(p.revents & POLLIN))
            continue;
        if (::recv(fd, &c, 1, 0) != 1)
            break;
        head += c;
    }
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _requests.push_back(head);
    }
    if (head.compare(0, 8, "CONNECT ") != 0) {
        ::close(fd);
        return;
    }
    if (!_options.refuseLine.empty()) {
        sendAll(fd, _options.refuseLine + "\r\nContent-Length: 0\r\n\r\n");
        ::close(fd);
        return;
    }
    std::string why;
    if (!authorised(head, why)) {
        std::string digestLine = "Proxy-Authenticate: Digest realm=\"" + _options.realm + "\", nonce=\"" + _nonce +
                                 "\", opaque=\"op4que\"";
        if (_options.qop)
            digestLine += ", qop=\"auth\"";
        if (!_options.digestAlgorithm.empty())
            digestLine += ", algorithm=\"" + _options.digestAlgorithm + "\"";
        digestLine += "\r\n";
        std::string basicLine = "Proxy-Authenticate: Basic realm=\"" + _options.realm + "\"\r\n";
        std::string body = "<html>407</html>";
        std::string reply = "HTTP/1.1 407 Proxy Authentication Required\r\n";
        if (_options.digest && _options.digestFirst)
            reply += digestLine;
        if (_options.basic)
            reply += basicLine;
        if (_options.digest && !_options.digestFirst)
            reply += digestLine;
        reply += "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
        sendAll(fd, reply);
        ::close(fd);
        return;
    }
    size_t colon = head.rfind(':', head.find(' ', 8));
    int port = std::atoi(head.c_str() + colon + 1);
    std::string host = head.substr(8, colon - 8);
    if (host != "127.0.0.1" && host != "localhost") {
        sendAll(fd, "HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\n\r\n");
        ::close(fd);
        return;
    }
    int up = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    if (up < 0 || ::connect(up, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        sendAll(fd, "HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\n\r\n");
        if (up >= 0)
            ::close(up);
        ::close(fd);
        return;
    }
    ++_tunnels;
    std::string ok = "HTTP/1.1 200 Connection established\r\n";
    if (!_options.bodyOn200.empty())
        ok += "Content-Length: " + std::to_string(_options.bodyOn200.size()) + "\r\n\r\n" + _options.bodyOn200;
    else
        ok += "\r\n";
    sendAll(fd, ok);
    char buf[16384];
    while (!_stopping) {
        pollfd p[2] = {{fd, POLLIN, 0}, {up, POLLIN, 0}};
        int rc = ::poll(p, 2, 100);
        if (rc < 0 && errno != EINTR)
            break;
        bool closed = false;
        for (int i = 0; i < 2 && !closed; ++i) {
            if (!(p[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            ssize_t n = ::recv(p[i].fd, buf, sizeof buf, 0);
            if (n <= 0) {
                closed = true;
                break;
            }
            sendAll(p[1 - i].fd, std::string(buf, static_cast<size_t>(n)));
        }
        if (closed)
            break;
    }
    ::shutdown(up, SHUT_RDWR);
    ::close(up);
    ::shutdown(fd, SHUT_RDWR);
    ::close(fd);
}

} // namespace standin
