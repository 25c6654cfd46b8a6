#pragma once
// The stand-in seen from a raw socket: a client prelude as the client writes it (or
// changed on purpose), elements read with a time limit, a password login.

#include "ClientWire.h"
#include "StandinServer.h"

#include <gtest/gtest.h>

#include <openssl/evp.h>

#include <arpa/inet.h>
#include <cstring>
#include <functional>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace rawclient {

using standin::Element;

// from: the local address to dial from (another loopback address than the usual one
// keeps its ports apart from connections closed a moment ago).
inline int dial(uint16_t port, int timeoutSeconds = 5, const char* from = nullptr)
{
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (from) {
        sockaddr_in local{};
        local.sin_family = AF_INET;
        ::inet_pton(AF_INET, from, &local.sin_addr);
        EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local), 0);
    }
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    timeval tv{timeoutSeconds, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    return fd;
}

inline void sendAll(int fd, const std::string& bytes)
{
    ASSERT_EQ(::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
}

inline std::string readExactly(int fd, size_t n)
{
    std::string out(n, '\0');
    size_t got = 0;
    while (got < n) {
        ssize_t r = ::recv(fd, out.data() + got, n - got, 0);
        if (r <= 0)
            break;
        got += static_cast<size_t>(r);
    }
    out.resize(got);
    return out;
}

// The next element; tag 0 when the stream ends (or nothing comes within the socket's
// receive time-out).
inline Element readElement(int fd)
{
    return standin::readElementFrom(fd);
}

// True when the server closes the connection within the socket's receive time-out.
inline bool closedByServer(int fd)
{
    char c;
    while (true) {
        ssize_t r = ::recv(fd, &c, 1, 0);
        if (r == 0 || (r < 0 && errno == ECONNRESET))
            return true;
        if (r < 0)
            return false;
    }
}

template <class T>
Element value(uint8_t tag, T v)
{
    return Element{tag, std::string(reinterpret_cast<const char*>(&v), sizeof v)};
}

inline std::vector<Element> preludeElements(const std::string& user)
{
    return standin::clientPreludeElements(user);
}

inline std::string encode(const std::vector<Element>& elements)
{
    return standin::encodeElements(elements);
}

inline std::string prelude(const std::string& user)
{
    return encode(preludeElements(user));
}

inline std::string digest(const EVP_MD* md, const std::string& data)
{
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned len = 0;
    EVP_Digest(data.data(), data.size(), out, &len, md, nullptr);
    return std::string(reinterpret_cast<char*>(out), len);
}

// A password login on a connection: the prelude, the server's prelude and facts, the
// answer to its salts. Returns the verdict element (10 with the login's elements read,
// 11 or 13 with the server's text); salts receives the two salts when given.
inline Element login(int fd, const std::string& ansiUser, const std::string& ansiPassword,
                     std::pair<std::string, std::string>* salts = nullptr)
{
    sendAll(fd, prelude(ansiUser));
    std::string salt1, salt2;
    while (true) {
        Element e = readElement(fd);
        if (e.tag == 0 || e.tag == 11 || e.tag == 13)
            return e;
        if (e.tag == 22)
            salt1 = e.payload;
        if (e.tag == 24) {
            salt2 = e.payload;
            break;
        }
    }
    if (salts)
        *salts = {salt1, salt2};
    const EVP_MD* md = salt1.size() == 16 ? EVP_sha256() : EVP_md5();
    std::string h1 = digest(md, ansiUser + ":" + salt1 + ":" + ansiPassword);
    std::string h2 = digest(md, h1 + ":" + salt2);
    std::string answer;
    standin::appendElement(answer, 21, h2);
    standin::appendElement(answer, 9, nullptr, 0);
    sendAll(fd, answer);
    Element verdict = readElement(fd);
    if (verdict.tag == 10)
        for (int i = 0; i < 3; ++i)
            readElement(fd);
    return verdict;
}

// A request (header and body) as the client writes it.
inline std::string request(uint32_t id, uint32_t code, const std::string& body)
{
    std::string header(20, '\0');
    std::memcpy(header.data(), &id, 4);
    std::memcpy(header.data() + 4, &code, 4);
    std::string out;
    standin::appendElement(out, 1, header);
    standin::appendElement(out, 3, body);
    return out;
}

// Waits (real time) until the server's log holds an event containing text.
inline bool hasEvent(const standin::Server& server, const std::string& text, int timeoutMs = 5000)
{
    return server.waitLog(
        [&](const std::vector<standin::LogEntry>& log) {
            for (const auto& e : log)
                if (e.direction == '!' && e.head.find(text) != std::string::npos)
                    return true;
            return false;
        },
        timeoutMs);
}

// The executable velt-standin-server in a child process, stopped by the destructor.
class Executable {
public:
    // maxFiles: the child's limit of open files (0: inherited).
    explicit Executable(std::vector<std::string> args, int maxFiles = 0)
    {
        int out[2];
        EXPECT_EQ(::pipe(out), 0);
        pid = ::fork();
        if (pid == 0) {
            ::dup2(out[1], 1);
            ::close(out[0]);
            if (maxFiles) {
                rlimit r{static_cast<rlim_t>(maxFiles), static_cast<rlim_t>(maxFiles)};
                ::setrlimit(RLIMIT_NOFILE, &r);
            }
            std::vector<char*> argv;
            std::string exe = VELT_STANDIN_EXE;
            argv.push_back(exe.data());
            args.insert(args.begin(), {"--port", "0", "--print-port"});
            for (std::string& a : args)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(exe.c_str(), argv.data());
            _exit(127);
        }
        ::close(out[1]);
        char line[16] = {};
        ssize_t n = ::read(out[0], line, sizeof line - 1);
        ::close(out[0]);
        EXPECT_GT(n, 0);
        port = static_cast<uint16_t>(std::atoi(line));
    }
    ~Executable()
    {
        if (pid > 0 && !stopped)
            stop();
    }
    // Stops it with SIGTERM; its exit status.
    int stop()
    {
        stopped = true;
        ::kill(pid, SIGTERM);
        int status = 0;
        ::waitpid(pid, &status, 0);
        return status;
    }
    // The child's processor time so far, in clock ticks.
    long cpuTicks() const
    {
        FILE* f = std::fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "r");
        if (!f)
            return -1;
        char buf[1024] = {};
        size_t n = std::fread(buf, 1, sizeof buf - 1, f);
        std::fclose(f);
        std::string stat(buf, n);
        // Fields after the command name's closing parenthesis; utime and stime are the
        // 14th and 15th of the whole line.
        size_t close = stat.rfind(')');
        std::vector<std::string> fields;
        size_t at = close + 2;
        while (at < stat.size()) {
            size_t space = stat.find(' ', at);
            fields.push_back(stat.substr(at, space - at));
            if (space == std::string::npos)
                break;
            at = space + 1;
        }
        return fields.size() > 12 ? std::atol(fields[11].c_str()) + std::atol(fields[12].c_str()) : -1;
    }

    pid_t pid = -1;
    uint16_t port = 0;
    bool stopped = false;
};

} // namespace rawclient
