// Arbitrary bytes as what a server sends: the first byte picks the phase (even: the
// server's prelude and the login dialogue; odd: a logged-in connection with requests 1
// to 4 awaiting results), the rest arrives on the connection's socket, followed by the
// end of the stream. The connection may fail, but must not crash, hang or leak, and an
// update description it received must read or be dropped.
#include "net/ServerConnection.h"

#include "core/NetLink.h"
#include "core/RequestQueue.h"

#include "adt/adt_log.h"

#include <csignal>
#include <cstdint>
#include <memory>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

// Failures are logged with a symbolised call stack, which costs more than everything
// fuzzed here; without a symboliser the stacks are plain addresses.
struct Dwfl;
struct Dwfl_Callbacks;
extern "C" Dwfl* dwfl_begin(const Dwfl_Callbacks*)
{
    return nullptr;
}

namespace {

void quiet(adt::LogLevel, const char*) {}

bool setUp()
{
    adt::SetLogWriter(quiet);
    std::signal(SIGPIPE, SIG_IGN);
    connectRetryPauseMs = 0;
    return true;
}

// Stops before the connection would dial anywhere (a redirect, a retry).
bool stillTalking(ServerConnection& c)
{
    int s = c.getConnectionState();
    if (s == CS_CONNECTED)
        return true;
    return s == CS_HANDSHAKE && (c.stepStage() == 5 || c.stepStage() == 6);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool ready = setUp();
    (void)ready;
    if (size < 1 || size > 60000)
        return 0;
    bool loggedIn = data[0] & 1;
    int sv[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv) != 0)
        return 0;
    int buffer = 1 << 18;
    ::setsockopt(sv[1], SOL_SOCKET, SO_SNDBUF, &buffer, sizeof buffer);
    if (size > 1 && ::send(sv[1], data + 1, size - 1, MSG_NOSIGNAL) != static_cast<ssize_t>(size - 1)) {
        ::close(sv[0]);
        ::close(sv[1]);
        return 0;
    }
    ::shutdown(sv[1], SHUT_WR);
    {
        ServerConnection connection;
        connection.start();
        std::vector<std::unique_ptr<Request>> awaited;
        if (loggedIn) {
            for (uint32_t id = 1; id <= 4; ++id) {
                awaited.push_back(std::make_unique<Request>(10, 0));
                Request& r = *awaited.back();
                r.asyncSend();
                r.changeState(Request::SENDING);
                r.header.id = id;
                r.changeState(Request::SENT);
            }
        }
        connection.adoptSocket(sv[0], loggedIn);
        for (int turn = 0; turn < 256 && stillTalking(connection); ++turn)
            connection.iterate();
        // An update description from the dialogue is read on first use.
        connection.updateInfo();
        for (RequestQueue* q : {&requests_to_send, &requests_to_recive, &processed_requests})
            while (Request* r = q->getTop())
                q->remove(r);
        chunks_to_send.clear();
        canceled_requests.clear();
        is_connection_possible = true;
    }
    ::close(sv[1]);
    return 0;
}
