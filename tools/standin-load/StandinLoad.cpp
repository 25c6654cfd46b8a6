// velt-standin-load: the stand-in server executable under load. It runs a few thousand
// connect/login/close cycles of the client's own connection, then holds a few hundred
// concurrent sessions (each logged in and served one request), and prints the server's
// open files, threads and memory at the start, after the cycles, with the sessions
// open and after they closed. A server that keeps what finished connections held shows
// it in the figures; one that stops serving shows it in the failure counts.

#include "net/ServerConnection.h"

#include "ClientWire.h"
#include "StandinServer.h"

#include "adt/adt_log.h"

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <memory>
#include <netinet/in.h>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Settings {
    std::string server = VELT_STANDIN_EXE;
    int cycles = 3000;
    int sessions = 300;
    int maxFiles = 1024;
    std::string user = "demo";
    std::string password = "demo";
};

struct Figures {
    int files = -1;
    int threads = -1;
    long rssKb = -1;
};

void quiet(adt::LogLevel, const char*) {}

long msSince(Clock::time_point t)
{
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count());
}

Figures figuresOf(pid_t pid)
{
    Figures f;
    std::string proc = "/proc/" + std::to_string(pid);
    if (DIR* d = ::opendir((proc + "/fd").c_str())) {
        f.files = 0;
        while (dirent* e = ::readdir(d))
            f.files += e->d_name[0] != '.';
        ::closedir(d);
    }
    std::ifstream status(proc + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Threads:", 0) == 0)
            f.threads = std::atoi(line.c_str() + 8);
        else if (line.rfind("VmRSS:", 0) == 0)
            f.rssKb = std::atol(line.c_str() + 6);
    }
    return f;
}

void print(const char* when, const Figures& f, const std::string& note = std::string())
{
    std::printf("%-28s %10d %8d %10.1f MB  %s\n", when, f.files, f.threads, double(f.rssKb) / 1024.0, note.c_str());
    std::fflush(stdout);
}

// Waits until what the server holds stops shrinking (finished connections are let go
// in the background), at most a few seconds.
Figures settled(pid_t pid)
{
    Figures last = figuresOf(pid);
    auto start = Clock::now();
    auto stableSince = Clock::now();
    while (msSince(start) < 5000) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        Figures now = figuresOf(pid);
        if (now.files != last.files || now.threads != last.threads)
            stableSince = Clock::now();
        last = now;
        if (msSince(stableSince) >= 1500)
            break;
    }
    return last;
}

class ServerProcess {
public:
    ServerProcess(const Settings& s)
    {
        int out[2];
        if (::pipe(out) != 0)
            return;
        pid = ::fork();
        if (pid == 0) {
            ::dup2(out[1], 1);
            ::close(out[0]);
            rlimit r{static_cast<rlim_t>(s.maxFiles), static_cast<rlim_t>(s.maxFiles)};
            ::setrlimit(RLIMIT_NOFILE, &r);
            ::execl(s.server.c_str(), s.server.c_str(), "--port", "0", "--print-port", static_cast<char*>(nullptr));
            _exit(127);
        }
        ::close(out[1]);
        char line[16] = {};
        ssize_t n = ::read(out[0], line, sizeof line - 1);
        ::close(out[0]);
        if (n > 0)
            port = static_cast<uint16_t>(std::atoi(line));
    }
    ~ServerProcess()
    {
        if (pid > 0) {
            ::kill(pid, SIGTERM);
            for (int i = 0; i < 50; ++i) {
                if (::waitpid(pid, nullptr, WNOHANG) == pid)
                    return;
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
            std::printf("the server did not stop within 5 s of SIGTERM\n");
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }

    pid_t pid = -1;
    uint16_t port = 0;
};

// One connect/login/close cycle of the client's connection.
bool clientCycle(uint16_t port, const Settings& s)
{
    auto connection = std::make_unique<ServerConnection>();
    core::ConnectionParams p;
    p.serverAddress = ("127.0.0.1:" + std::to_string(port)).c_str();
    p.userName = s.user.c_str();
    p.password = s.password.c_str();
    connection->connect(&p);
    connection->start();
    auto start = Clock::now();
    while (msSince(start) < 3000) {
        connection->iterate();
        int state = connection->getConnectionState();
        if (state == CS_CONNECTED || state == CS_ERROR || state == CS_CLOSED)
            break;
    }
    bool ok = connection->getConnectionState() == CS_CONNECTED;
    connection->close();
    return ok;
}

// A raw session: logged in and served one echo request; the socket, or -1.
int openSession(uint16_t port, const Settings& s)
{
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    timeval tv{3, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    auto fail = [&] {
        ::close(fd);
        return -1;
    };
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0)
        return fail();
    std::string user = standin::utf8ToAnsi(s.user);
    if (!standin::sendAllTo(fd, standin::encodeElements(standin::clientPreludeElements(user))))
        return fail();
    std::string salt1, salt2;
    while (salt2.empty()) {
        standin::Element e = standin::readElementFrom(fd);
        if (e.tag == 0 || e.tag == 11 || e.tag == 13)
            return fail();
        if (e.tag == 22)
            salt1 = e.payload;
        else if (e.tag == 24)
            salt2 = e.payload;
    }
    std::string answer;
    standin::appendElement(answer, 21, standin::passwordAnswer(user, standin::utf8ToAnsi(s.password), salt1, salt2));
    standin::appendElement(answer, 9, nullptr, 0);
    if (!standin::sendAllTo(fd, answer) || standin::readElementFrom(fd).tag != 10)
        return fail();
    for (int i = 0; i < 3; ++i)
        standin::readElementFrom(fd);
    std::string header(20, '\0');
    uint32_t id = 1, code = standin::kEchoCode;
    std::memcpy(header.data(), &id, 4);
    std::memcpy(header.data() + 4, &code, 4);
    std::string request;
    standin::appendElement(request, 1, header);
    standin::appendElement(request, 3, std::string("load"));
    if (!standin::sendAllTo(fd, request))
        return fail();
    for (int i = 0; i < 4; ++i) { // chunk header, body, final result
        standin::Element e = standin::readElementFrom(fd);
        if (e.tag == 0 || e.tag == 5)
            return fail();
        if (e.tag == 4)
            return fd;
    }
    return fail();
}

void usage()
{
    std::fprintf(stderr, "usage: velt-standin-load [--server PATH] [--cycles N] [--sessions N] [--max-files N]\n"
                         "                         [--user NAME] [--password TEXT]\n"
                         "  --server PATH     the stand-in executable (default: the one built here)\n"
                         "  --cycles N        connect/login/close cycles of the client (default 3000)\n"
                         "  --sessions N      concurrent sessions held at once (default 300)\n"
                         "  --max-files N     the server's open-file limit (default 1024)\n"
                         "  --user, --password  a user of the server's solution (default demo/demo)\n");
}

} // namespace

int main(int argc, char** argv)
{
    Settings s;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (i + 1 >= argc) {
            usage();
            return 2;
        }
        std::string v = argv[++i];
        char* end = nullptr;
        long n = std::strtol(v.c_str(), &end, 10);
        bool number = end && *end == 0 && n >= 0 && n <= 1000000;
        if (a == "--server")
            s.server = v;
        else if (a == "--user")
            s.user = v;
        else if (a == "--password")
            s.password = v;
        else if (number && a == "--cycles")
            s.cycles = static_cast<int>(n);
        else if (number && a == "--sessions")
            s.sessions = static_cast<int>(n);
        else if (number && n >= 64 && a == "--max-files")
            s.maxFiles = static_cast<int>(n);
        else {
            usage();
            return 2;
        }
    }
    std::signal(SIGPIPE, SIG_IGN);
    adt::SetLogWriter(quiet);
    // The client's own open files count against this process's limit, not the server's.
    rlimit mine{};
    ::getrlimit(RLIMIT_NOFILE, &mine);
    if (mine.rlim_cur < static_cast<rlim_t>(s.sessions + 64) && mine.rlim_max >= static_cast<rlim_t>(s.sessions + 64)) {
        mine.rlim_cur = static_cast<rlim_t>(s.sessions + 64);
        ::setrlimit(RLIMIT_NOFILE, &mine);
    }

    ServerProcess server(s);
    if (server.port == 0) {
        std::fprintf(stderr, "velt-standin-load: the server %s did not start\n", s.server.c_str());
        return 1;
    }
    std::printf("server %s (pid %d, port %u, open-file limit %d)\n", s.server.c_str(), int(server.pid), server.port,
                s.maxFiles);
    std::printf("%-28s %10s %8s %13s\n", "", "open files", "threads", "memory (RSS)");
    print("start", figuresOf(server.pid));

    int ok = 0, failed = 0, inARow = 0;
    auto t0 = Clock::now();
    for (int i = 0; i < s.cycles; ++i) {
        if (clientCycle(server.port, s)) {
            ++ok;
            inARow = 0;
        } else {
            ++failed;
            if (++inARow == 20)
                break; // it no longer serves; the rest would fail the same way
        }
    }
    char note[160];
    std::snprintf(note, sizeof note, "%d logged in, %d failed%s, %.1f s", ok, failed,
                  inARow >= 20 ? " (stopped: 20 in a row)" : "", double(msSince(t0)) / 1000.0);
    print(("after " + std::to_string(s.cycles) + " cycles").c_str(), settled(server.pid), note);

    std::vector<int> open;
    failed = 0;
    t0 = Clock::now();
    for (int i = 0; i < s.sessions; ++i) {
        int fd = openSession(server.port, s);
        if (fd >= 0)
            open.push_back(fd);
        else
            ++failed;
    }
    std::snprintf(note, sizeof note, "%zu served, %d failed, %.1f s", open.size(), failed, double(msSince(t0)) / 1000.0);
    print((std::to_string(s.sessions) + " sessions open").c_str(), figuresOf(server.pid), note);
    for (int fd : open)
        ::close(fd);
    print("after they closed", settled(server.pid));
    return 0;
}
