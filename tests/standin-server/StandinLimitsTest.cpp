// The stand-in under load and hostile peers: finished connections give back their
// socket, session and threads; a full file table does not spin the server; sizes are
// claims, not allocations; preludes, uploads, silent and stalled clients are bounded.

#include "RawClient.h"

#include "support/TempHome.h"

#include <chrono>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

using namespace rawclient;

const std::string kPassword = "\xf1\xe5\xea\xf0\xe5\xf2"; // "секрет" in CP1251

int openFiles()
{
    int n = 0;
    if (DIR* d = ::opendir("/proc/self/fd")) {
        while (dirent* e = ::readdir(d))
            n += e->d_name[0] != '.';
        ::closedir(d);
    }
    return n - 1; // the listing's own handle
}

// The process's peak resident size (kB) since the last reset.
long peakKb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return -1;
}

bool resetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
    return true;
}

template <class Pred>
bool waitFor(Pred pred, int timeoutMs = 10000)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

class Limits : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::ofstream(home.file("users.ini")) << "[ivan]\npassword = секрет\nhash = md5\nid = 5\n";
        options.usersFile = home.file("users.ini");
    }

    standin::Server& start()
    {
        server = std::make_unique<standin::Server>(options);
        server->start(0);
        return *server;
    }

    int loggedIn()
    {
        int fd = dial(server->port());
        EXPECT_EQ(login(fd, "ivan", kPassword).tag, 10);
        return fd;
    }

    velt::test::TempHome home;
    standin::Options options;
    std::unique_ptr<standin::Server> server;
};

TEST_F(Limits, FinishedConnectionsAreReleased)
{
    options.failedLoginDelayMs = 0;
    start();
    int before = openFiles();
    for (int i = 0; i < 300; ++i) {
        int fd = dial(server->port());
        switch (i % 3) {
        case 0: // logged in, then gone
            EXPECT_EQ(login(fd, "ivan", kPassword).tag, 10);
            break;
        case 1: // refused
            EXPECT_EQ(login(fd, "ivan", "wrong").tag, 11);
            break;
        default: // gone in the middle of its prelude
            sendAll(fd, prelude("ivan").substr(0, 20));
            break;
        }
        ::close(fd);
    }
    EXPECT_TRUE(waitFor([&] {
        return server->connections() == 300 && server->liveSessions() == 0 && server->threads() == 0;
    }))
        << server->liveSessions() << " sessions, " << server->threads() << " threads";
    EXPECT_EQ(openFiles(), before);
    EXPECT_EQ(server->connections(), 300);
    // What a finished connection sent can still be looked at, for the latest ones.
    EXPECT_EQ(server->rawFromClient(300), prelude("ivan").substr(0, 20));
}

// At the file limit (here the margin the server keeps below it) the accept loop waits
// instead of spinning, and serves again once connections end.
TEST_F(Limits, AtTheFileLimitTheServerWaitsAndRecovers)
{
    std::string log = home.file("server.log");
    Executable child({"--log", log}, 48);
    std::vector<int> clients;
    for (int i = 0; i < 70; ++i)
        clients.push_back(dial(child.port));
    auto logged = [&](const std::string& text) {
        std::stringstream s;
        s << std::ifstream(log).rdbuf();
        return s.str().find(text) != std::string::npos;
    };
    ASSERT_TRUE(waitFor([&] { return logged("connection limit reached (32); waiting"); }));
    long t0 = child.cpuTicks();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    long spent = child.cpuTicks() - t0;
    EXPECT_LT(spent, 30) << "ticks of processor time in a second at the file limit";
    for (int fd : clients)
        ::close(fd);
    // From another address: a port of this one could still belong to a connection
    // waiting in the queue.
    int fd = dial(child.port, 5, "127.0.0.2");
    EXPECT_EQ(login(fd, "demo", "demo").tag, 10);
    ::close(fd);
}

TEST_F(Limits, SizesAreClaimsNotAllocations)
{
    start();
    // Before the login no element may be large.
    int fd = dial(server->port());
    std::string claim = std::string("\xc9\x06tio\x00\x01\x00", 8) + std::string("\xff\x14\x00\x00\x00\x1f", 6) + "abc";
    sendAll(fd, claim);
    EXPECT_TRUE(closedByServer(fd));
    EXPECT_TRUE(hasEvent(*server, "claims 520093696 bytes"));
    ::close(fd);

    // After it a body may be large, but memory comes only with its bytes.
    fd = loggedIn();
    ASSERT_TRUE(resetPeak());
    long peak = peakKb();
    std::string header(20, '\0');
    header[0] = 1;
    std::string partial;
    standin::appendElement(partial, 1, header);
    partial += std::string("\xff\x03\x00\x00\x00\x0c", 6) + std::string(1000, 'b'); // 192 MiB claimed
    sendAll(fd, partial);
    ::close(fd);
    EXPECT_TRUE(hasEvent(*server, "stream ends inside an element"));
    EXPECT_LT(peakKb() - peak, 64 * 1024) << "kB more at the peak";
}

TEST_F(Limits, APreludeWithoutItsEndMarkIsBounded)
{
    start();
    int fd = dial(server->port());
    std::string endless("\xc9\x06tio\x00\x01\x00", 8);
    for (int i = 0; i < 100; ++i)
        standin::appendValue<uint32_t>(endless, 30, 0);
    sendAll(fd, endless);
    EXPECT_TRUE(closedByServer(fd));
    EXPECT_TRUE(hasEvent(*server, "the client prelude has no end mark"));
    ::close(fd);
}

TEST_F(Limits, UploadsOnlyForRequestsBeingServed)
{
    options.testControls = true;
    start();
    int fd = loggedIn();
    auto chunk = [](uint32_t id, const std::string& data) {
        std::string out;
        standin::appendValue<uint32_t>(out, 88, id);
        if (data.empty())
            standin::appendElement(out, 89, nullptr, 0);
        else
            standin::appendElement(out, 3, data);
        return out;
    };
    sendAll(fd, chunk(777, "nobody asked"));
    EXPECT_TRUE(hasEvent(*server, "upload chunk refused: no request 777"));

    std::string script;
    standin::appendElement(script, standin::ScriptUploadEcho, nullptr, 0);
    standin::appendElement(script, standin::ScriptResult, nullptr, 0);
    sendAll(fd, request(5, standin::kScriptCode, script) + chunk(5, "ab") + chunk(5, ""));
    EXPECT_EQ(readElement(fd).tag, 2);
    EXPECT_EQ(readElement(fd).payload, "ab");
    EXPECT_EQ(readElement(fd).tag, 4);
    // Once served, the request takes no more (the worker serves in order: once the
    // echo is back, request 5 is done with).
    sendAll(fd, request(6, standin::kEchoCode, "echo"));
    while (readElement(fd).tag != 4) {
    }
    sendAll(fd, chunk(5, "late"));
    EXPECT_TRUE(hasEvent(*server, "upload chunk refused: no request 5"));
    ::close(fd);
}

TEST_F(Limits, SilentAndStalledClientsAreLetGo)
{
    options.loginTimeoutMs = 300;
    start();
    // Silent from the start, and silent in the middle of the prelude.
    for (const std::string& sent : {std::string(), prelude("ivan").substr(0, 30)}) {
        int fd = dial(server->port());
        if (!sent.empty())
            sendAll(fd, sent);
        EXPECT_TRUE(closedByServer(fd));
        ::close(fd);
    }
    EXPECT_TRUE(hasEvent(*server, "connection ended: login time limit"));

    server->update([](standin::Options& o) {
        o.loginTimeoutMs = 10000;
        o.idleTimeoutMs = 300;
        o.stallTimeoutMs = 300;
        o.testControls = true;
    });
    int fd = loggedIn();
    EXPECT_TRUE(closedByServer(fd));
    EXPECT_TRUE(hasEvent(*server, "connection ended: idle limit"));
    ::close(fd);

    // A client that asks for much and takes nothing.
    server->update([](standin::Options& o) { o.idleTimeoutMs = 10000; });
    fd = loggedIn();
    int small = 4096;
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    std::string script;
    uint32_t many[2] = {1000, 65536};
    standin::appendElement(script, standin::ScriptManyChunks, many, sizeof many);
    sendAll(fd, request(1, standin::kScriptCode, script));
    EXPECT_TRUE(hasEvent(*server, "the client takes no data"));
    ::close(fd);
    EXPECT_TRUE(waitFor([&] { return server->liveSessions() == 0; }));
}

} // namespace
