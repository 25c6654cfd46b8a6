// The connection against the stand-in server on loopback: round trips of small requests
// with 1 and 8 outstanding, and one 100 MiB result in 1 MiB chunks next to the raw
// loopback socket moving the same bytes with the same buffers in the same run.

#include "net/ServerConnection.h"

#include "core/NetTask.h"
#include "core/RequestQueue.h"

#include "StandinServer.h"

#include "adt/adt_log.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <atomic>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <fstream>
#include <memory>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr uint32_t kChunk = 1u << 20;
constexpr uint32_t kChunks = 100;

void quiet(adt::LogLevel, const char*) {}

double threadCpuSeconds()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

class BodyRequest : public Request {
public:
    BodyRequest(uint32_t code, const std::string& body) : Request(static_cast<int>(code), 0)
    {
        params.Assign(body.data(), body.size());
        header.body = params.Data();
        header.bodySize = static_cast<uint32_t>(params.Size());
    }
};

// One server and one logged-in connection for the whole run.
struct Peer {
    Peer()
    {
        adt::SetLogWriter(quiet);
        char dir[] = "/tmp/velt-bench-XXXXXX";
        users = std::string(mkdtemp(dir)) + "/users.ini";
        std::ofstream(users) << "[bench]\npassword = bench\nhash = sha256\nid = 1\n";
        standin::Options o;
        o.usersFile = users;
        o.logLimit = 1000;
        o.testControls = true;
        server = std::make_unique<standin::Server>(o);
        server->start(0);
        nagleOffCmdOption = true;
        connection = std::make_unique<ServerConnection>();
        core::ConnectionParams p;
        p.serverAddress = ("127.0.0.1:" + std::to_string(server->port())).c_str();
        p.userName = "bench";
        p.password = "bench";
        connection->connect(&p);
        connection->start();
        for (int i = 0; i < 1000 && connection->getConnectionState() != CS_CONNECTED; ++i)
            connection->iterate();
        if (connection->getConnectionState() != CS_CONNECTED)
            std::abort();
    }

    // Steps the connection until the request is final, sleeping in the socket when idle.
    void finish(Request& r)
    {
        while (r.getState() != Request::DONE && r.getState() != Request::ERROR_RESULT) {
            connection->iterate();
            if (r.getState() != Request::DONE && r.getState() != Request::ERROR_RESULT)
                connection->stream().WaitForRead(10);
        }
    }

    std::string users;
    std::unique_ptr<standin::Server> server;
    std::unique_ptr<ServerConnection> connection;
};

Peer& peer()
{
    static Peer p;
    return p;
}

void BM_RoundTrip(benchmark::State& state)
{
    Peer& p = peer();
    const size_t outstanding = static_cast<size_t>(state.range(0));
    const std::string body(32, 'q');
    std::deque<std::unique_ptr<BodyRequest>> inflight;
    double cpu0 = threadCpuSeconds();
    for (auto _ : state) {
        while (inflight.size() < outstanding) {
            inflight.push_back(std::make_unique<BodyRequest>(standin::kEchoCode, body));
            inflight.back()->asyncSend();
        }
        p.finish(*inflight.front());
        inflight.pop_front();
    }
    double cpu = threadCpuSeconds() - cpu0;
    for (auto& r : inflight)
        p.finish(*r);
    state.counters["round_trips"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["client_cpu_us_per_rq"] = cpu * 1e6 / double(state.iterations());
}
BENCHMARK(BM_RoundTrip)->Arg(1)->Arg(8)->UseRealTime();

void BM_ChunkedResult100MiB(benchmark::State& state)
{
    Peer& p = peer();
    std::string script;
    uint32_t many[2] = {kChunks, kChunk};
    standin::appendElement(script, standin::ScriptManyChunks, many, sizeof many);
    standin::appendElement(script, standin::ScriptResult, nullptr, 0);
    for (auto _ : state) {
        BodyRequest r(standin::kScriptCode, script);
        r.asyncSend();
        p.finish(r);
        if (r.result.Size() != size_t(kChunks) * kChunk)
            state.SkipWithError("short result");
        benchmark::DoNotOptimize(r.result.Data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kChunks * kChunk);
}
BENCHMARK(BM_ChunkedResult100MiB)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same result taken chunk by chunk by a receiver (a download written elsewhere), so
// that what is measured is the connection and not the growth of a 100 MiB buffer.
class ChunkCounter : public core::RequestCallback {
public:
    bool requestChunk(core::RequestCallbackTask*, const void* data, unsigned size) override
    {
        benchmark::DoNotOptimize(data);
        bytes += size;
        return true;
    }
    size_t bytes = 0;
};

void BM_ChunkedResult100MiBConsumed(benchmark::State& state)
{
    Peer& p = peer();
    std::string script;
    uint32_t many[2] = {kChunks, kChunk};
    standin::appendElement(script, standin::ScriptManyChunks, many, sizeof many);
    standin::appendElement(script, standin::ScriptResult, nullptr, 0);
    for (auto _ : state) {
        ChunkCounter counter;
        auto* task = new core::RequestCallbackTask(static_cast<int>(standin::kScriptCode), 0, &counter);
        task->params.Assign(script.data(), script.size());
        task->header.body = task->params.Data();
        task->header.bodySize = static_cast<uint32_t>(script.size());
        p.connection->addNetTask(task);
        while (counter.bytes < size_t(kChunks) * kChunk || counter._requestTasks.size() != 0) {
            p.connection->iterate();
            if (counter._requestTasks.size() != 0)
                p.connection->stream().WaitForRead(10);
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kChunks * kChunk);
}
BENCHMARK(BM_ChunkedResult100MiBConsumed)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same bytes through a bare loopback socket: a thread writes 100 pieces of 1 MiB, the
// benchmark receives them into one 1 MiB buffer (stored = false) or appends them to a
// growing buffer as a request's result grows (stored = true).
void rawLoopback(benchmark::State& state, bool stored)
{
    int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(listener, 1);
    socklen_t len = sizeof a;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len);
    int client = ::socket(AF_INET, SOCK_STREAM, 0);
    ::connect(client, reinterpret_cast<sockaddr*>(&a), sizeof a);
    int server = ::accept(listener, nullptr, nullptr);
    std::atomic<int> rounds{0};
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        std::string piece(kChunk, 'r');
        int done = 0;
        while (!stop) {
            if (rounds.load() == done) {
                std::this_thread::yield();
                continue;
            }
            for (uint32_t i = 0; i < kChunks; ++i) {
                size_t sent = 0;
                while (sent < piece.size()) {
                    ssize_t n = ::send(server, piece.data() + sent, piece.size() - sent, MSG_NOSIGNAL);
                    if (n <= 0)
                        return;
                    sent += size_t(n);
                }
            }
            ++done;
        }
    });
    std::vector<char> buffer(kChunk);
    for (auto _ : state) {
        ++rounds;
        adt::MemoryBuffer result;
        size_t got = 0;
        while (got < size_t(kChunks) * kChunk) {
            ssize_t n = ::recv(client, buffer.data(), buffer.size(), 0);
            if (n <= 0)
                break;
            if (stored)
                result.Append(buffer.data(), size_t(n));
            got += size_t(n);
        }
        benchmark::DoNotOptimize(buffer.data());
        benchmark::DoNotOptimize(result.Data());
    }
    stop = true;
    ::shutdown(client, SHUT_RDWR);
    ::shutdown(server, SHUT_RDWR);
    writer.join();
    ::close(client);
    ::close(server);
    ::close(listener);
    state.SetBytesProcessed(int64_t(state.iterations()) * kChunks * kChunk);
}

void BM_RawLoopback100MiB(benchmark::State& state)
{
    rawLoopback(state, false);
}

void BM_RawLoopback100MiBStored(benchmark::State& state)
{
    rawLoopback(state, true);
}
BENCHMARK(BM_RawLoopback100MiBStored)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RawLoopback100MiB)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
