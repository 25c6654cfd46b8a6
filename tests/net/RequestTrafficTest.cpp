// Requests over a logged-in connection to the stand-in: the request header on the wire,
// chunked results, compression, errors, progress, cancels, uploads, notifications,
// pings, the throttle, and what happens when the server closes, kills, drops or sends
// garbage.

#include "NetTestSupport.h"

#include "core/RequestTasks.h"

#include "support/FakeClock.h"

#include <atomic>
#include <cstring>

namespace {

using namespace nettest;

class Traffic : public StandinTest {
protected:
    standin::Server& loggedIn(std::function<void(standin::Options&)> change = nullptr)
    {
        standin::Server& s = startServer(std::move(change));
        EXPECT_TRUE(login(s));
        return s;
    }

    bool finish(Request& r, int budgetMs = 30000)
    {
        return run([&] { return r.getState() == Request::DONE || r.getState() == Request::ERROR_RESULT; }, budgetMs);
    }

    static size_t countFromClient(const standin::Server& s, uint8_t tag)
    {
        size_t n = 0;
        for (const auto& e : s.log())
            if (e.direction == '>' && e.tag == tag)
                ++n;
        return n;
    }
};

TEST_F(Traffic, ChunkedResultAndTheRequestOnTheWire)
{
    standin::Server& server = loggedIn();
    size_t loginBytes = server.rawFromClient(1).size();
    TestRequest r(Script().chunk("hello").chunk(" world", 2).result());
    r.header.param = -1;
    r.asyncSend();
    ASSERT_TRUE(finish(r));
    EXPECT_EQ(r.getState(), Request::DONE);
    EXPECT_EQ(r.resultText(), "hello world");
    EXPECT_EQ(r.chunkCount, 2);
    EXPECT_EQ(r.header.id, static_cast<uint32_t>(r.number));

    uint32_t id = r.header.id;
    std::string golden = bytes({0x01, 0x14, int(id & 0xff), int(id >> 8 & 0xff), int(id >> 16 & 0xff), int(id >> 24),
                                0x8c, 0x23, 0x00, 0x00,                         // code 9100
                                0, 0, 0, 0, 0, 0, 0x08, 0x40,                   // node 3.0
                                0xff, 0xff, 0xff, 0xff,                         // parameter word -1
                                0x03, static_cast<int>(r.header.bodySize)});    // the body follows
    std::string raw = server.rawFromClient(1).substr(loginBytes);
    EXPECT_EQ(hex(raw.substr(0, golden.size())), hex(golden));
    EXPECT_EQ(raw.substr(golden.size(), r.header.bodySize), Script().chunk("hello").chunk(" world", 2).result().bytes);
}

TEST_F(Traffic, CompressedBodiesBothWays)
{
    standin::Server& server = loggedIn();
    std::string big(20000, 'a');
    TestRequest echo(standin::kEchoCode, big);
    std::string noise;
    for (uint32_t x = 1; noise.size() < 300;) {
        x = x * 1103515245 + 12345;
        noise.push_back(static_cast<char>(x >> 16));
    }
    TestRequest small(standin::kEchoCode, noise);
    TestRequest packedResult(Script().compressedChunk(std::string(5000, 'z')).result());
    echo.asyncSend();
    small.asyncSend();
    packedResult.asyncSend();
    ASSERT_TRUE(finish(echo) && finish(small) && finish(packedResult));
    EXPECT_EQ(echo.resultText(), big);
    EXPECT_EQ(small.resultText(), noise);
    EXPECT_EQ(packedResult.resultText(), std::string(5000, 'z'));
    auto requests = server.requests();
    ASSERT_GE(requests.size(), 2u);
    EXPECT_TRUE(requests[0].compressed);
    EXPECT_FALSE(requests[1].compressed); // deflating would save too little
}

TEST_F(Traffic, EmptyChunksAndResultInfo)
{
    loggedIn();
    TestRequest r(Script().emptyChunk().info("stamp").chunk("data", 2).result());
    r.asyncSend();
    ASSERT_TRUE(finish(r));
    EXPECT_EQ(r.resultText(), "data");
    EXPECT_EQ(std::string(reinterpret_cast<char*>(r.resultInfo.Data()), r.resultInfo.Size()), "stamp");
    EXPECT_EQ(r.chunkCount, 2);
}

TEST_F(Traffic, ErrorBodies)
{
    loggedIn();
    std::string pairs;
    const char* texts[] = {"Сообщение", "Дополнение", "Подробности"};
    for (uint32_t kind = 0; kind < 3; ++kind) {
        standin::appendValue<uint32_t>(pairs, 19, kind);
        standin::appendElement(pairs, 3, standin::encodeUtf8Text(texts[kind]));
    }
    TestRequest lone(Script().chunk("partial").error("Ошибка на сервере"));
    TestRequest kinds(Script().errorBody(pairs));
    lone.asyncSend();
    kinds.asyncSend();
    ASSERT_TRUE(finish(lone) && finish(kinds));
    EXPECT_EQ(lone.getState(), Request::ERROR_RESULT);
    EXPECT_STREQ(lone.errorText.c_str(), "Ошибка на сервере");
    EXPECT_TRUE(lone.errorExtra.IsEmpty());
    EXPECT_STREQ(kinds.errorText.c_str(), "Сообщение");
    EXPECT_STREQ(kinds.errorExtra.c_str(), "Дополнение");
    EXPECT_STREQ(kinds.errorDetail.c_str(), "Подробности");
}

// The server answers two requests in one write: an error for the first, then the result
// of the second. Reading the error must stop at its own end.
TEST_F(Traffic, ErrorBodyLeavesTheNextResultAlone)
{
    standin::Server& server = loggedIn();
    server.handle(9201, [](standin::Context&) {});
    server.handle(9200, [](standin::Context& ctx) {
        uint32_t other;
        std::memcpy(&other, ctx.request().body.data(), 4);
        std::string raw;
        standin::appendElement(raw, 5, ctx.header(0));
        standin::appendValue<uint32_t>(raw, 19, 0);
        standin::appendElement(raw, 3, standin::encodeUtf8Text("ошибка"));
        std::string h = ctx.header(2);
        std::memcpy(h.data(), &other, 4);
        std::memcpy(h.data() + 4, "\xf1\x23\0\0", 4);
        standin::appendElement(raw, 2, h);
        standin::appendElement(raw, 3, std::string("next"));
        std::string done = ctx.header(0);
        std::memcpy(done.data(), &other, 4);
        standin::appendElement(raw, 4, done);
        ctx.send(raw);
    });
    TestRequest waiting(9201, "");
    waiting.asyncSend();
    ASSERT_TRUE(run([&] { return waiting.getState() == Request::SENT; }));
    uint32_t id = waiting.header.id;
    TestRequest failing(9200, std::string(reinterpret_cast<char*>(&id), 4));
    failing.asyncSend();
    ASSERT_TRUE(finish(failing) && finish(waiting));
    EXPECT_STREQ(failing.errorText.c_str(), "ошибка");
    EXPECT_EQ(waiting.getState(), Request::DONE);
    EXPECT_EQ(waiting.resultText(), "next");
}

TEST_F(Traffic, ProgressNotesAndResultsOfUnknownRequests)
{
    standin::Server& server = loggedIn();
    server.handle(9202, [](standin::Context& ctx) {
        std::string h = ctx.header(0);
        std::memcpy(h.data(), "\x77\x77\x77\x77", 4);
        std::string raw;
        standin::appendElement(raw, 2, h);
        standin::appendElement(raw, 3, std::string("lost"));
        ctx.send(raw);
        ctx.chunk("mine", 2);
        ctx.result();
    });
    std::string note;
    standin::appendElement(note, 14, standin::encodeUtf8Text("шаг 1"));
    TestRequest r(Script().progress(note).chunk("x").result());
    TestRequest stray(9202, "");
    r.asyncSend();
    stray.asyncSend();
    ASSERT_TRUE(finish(r) && finish(stray));
    ASSERT_EQ(r.traces.size(), 1u);
    EXPECT_STREQ(r.traces[0].c_str(), "шаг 1");
    EXPECT_EQ(stray.resultText(), "mine");
    EXPECT_TRUE(LogCapture::contains("result header skiped id: 2004318071"));
}

TEST_F(Traffic, CancelTellsTheServer)
{
    standin::Server& server = loggedIn();
    TestRequest r(Script().chunk("first").empty(standin::ScriptWaitCancel).chunk("late").result());
    r.asyncSend();
    ASSERT_TRUE(run([&] { return r.chunkCount == 1; }));
    r.cancel("пользователь", nullptr, nullptr);
    ASSERT_TRUE(run([&] { return countFromClient(server, 15) == 1; }));
    EXPECT_STREQ(r.errorText.c_str(), "Запрос прерван: пользователь");
    // What the server still sends for it is dropped.
    ASSERT_TRUE(run([&] { return LogCapture::contains("result skiped id: " + std::to_string(r.header.id)); }));
    EXPECT_EQ(r.resultText(), "first");
}

class Uploading : public TestRequest {
public:
    using TestRequest::TestRequest;
    void checkChunkSendings() override
    {
        sendChunk(const_cast<char*>("part1"), 5);
        sendChunk(const_cast<char*>("part2"), 5);
        sendChunk(nullptr, 0);
    }
};

TEST_F(Traffic, UploadChunks)
{
    loggedIn();
    Script s;
    s.empty(standin::ScriptUploadEcho).result();
    Uploading r(standin::kScriptCode, s.bytes);
    r.asyncSend();
    ASSERT_TRUE(finish(r));
    EXPECT_EQ(r.resultText(), "part1part2");
}

TEST_F(Traffic, NotificationsMessagesAndServerPings)
{
    static double refreshed = 0;
    static bool all = false;
    static double replicatedId = 0;
    static unsigned replicatedRows = 0;
    net::hooks::refreshNode = [](double id) { refreshed = id; };
    net::hooks::refreshAllNodes = [] { all = true; };
    net::hooks::replicate = [](double id, const unsigned char*, unsigned count) {
        replicatedId = id;
        replicatedRows = count;
    };
    standin::Server& server = loggedIn();
    std::string block;
    unsigned char head[12];
    double table = 42;
    uint32_t rows = 2;
    std::memcpy(head, &table, 8);
    std::memcpy(head + 8, &rows, 4);
    standin::appendElement(block, 1, head, sizeof head);
    standin::appendElement(block, 2, std::string(64, '\0'));
    standin::appendValue<double>(block, 3, 1234);
    standin::appendElement(block, 5, nullptr, 0);
    standin::appendElement(block, 6, std::string("ignored"));
    standin::appendValue<double>(block, 3, 0);
    TestRequest r(Script().notify(block).message("привет").empty(standin::ScriptPing).chunk("ok").result());
    r.asyncSend();
    ASSERT_TRUE(finish(r));
    EXPECT_DOUBLE_EQ(refreshed, 1234);
    EXPECT_TRUE(all);
    EXPECT_DOUBLE_EQ(replicatedId, 42);
    EXPECT_EQ(replicatedRows, 2u);
    std::unique_ptr<ImMessage> m(client->getImMessage());
    ASSERT_TRUE(m);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(m->data.Data()), m->data.Size()), "привет");
    EXPECT_EQ(client->getImMessage(), nullptr);
    EXPECT_EQ(countFromClient(server, 6), 0u); // the server's ping is not answered
}

TEST_F(Traffic, PingsFollowTheClock)
{
    velt::test::FakeClock clock;
    standin::Server& server = loggedIn();
    auto turns = [&](int n) {
        for (int i = 0; i < n; ++i)
            client->iterate();
    };
    // Nothing awaited: 30 s of silence is not enough, 10 minutes are.
    clock.advance(30000);
    turns(3);
    EXPECT_EQ(countFromClient(server, 6), 0u);
    clock.advance(600000 - 30000);
    turns(1);
    ASSERT_TRUE(run([&] { return countFromClient(server, 6) == 1; }));
    EXPECT_TRUE(LogCapture::contains("SendingThread::PING"));
    ASSERT_TRUE(run([&] { return LogCapture::contains("ReceivingThread::PONG"); }));

    // Awaiting a reply: 29999 ms are silence enough for nothing, 30000 for a ping.
    server.hold(true);
    TestRequest r(Script().result());
    r.asyncSend();
    ASSERT_TRUE(run([&] { return r.getState() == Request::SENT; }));
    clock.advance(29999);
    turns(3);
    EXPECT_EQ(countFromClient(server, 6), 1u);
    clock.advance(1);
    turns(1);
    ASSERT_TRUE(run([&] { return countFromClient(server, 6) == 2; }));
    server.hold(false);
    ASSERT_TRUE(finish(r));
}

TEST_F(Traffic, AtMostEightAwaitedUnlessSynchronous)
{
    standin::Server& server = loggedIn();
    server.hold(true);
    std::vector<std::unique_ptr<TestRequest>> rs;
    for (int i = 0; i < 20; ++i) {
        rs.push_back(std::make_unique<TestRequest>(Script().result()));
        rs.back()->asyncSend();
    }
    client->iterate();
    EXPECT_EQ(requests_to_recive.count, 16);
    EXPECT_EQ(requests_to_send.count, 4);
    for (int i = 0; i < 5; ++i)
        client->iterate();
    EXPECT_EQ(requests_to_send.count, 4);
    TestRequest sync(Script().result());
    sync.synchronous = 1;
    sync.asyncSend();
    client->iterate();
    EXPECT_EQ(requests_to_send.count, 0);
    EXPECT_EQ(sync.getState(), Request::SENT);
    server.hold(false);
    ASSERT_TRUE(run([&] {
        for (auto& r : rs)
            if (r->getState() != Request::DONE)
                return false;
        return sync.getState() == Request::DONE;
    }));
}

TEST_F(Traffic, ServerCloseReconnectsAndResends)
{
    standin::Server& server = loggedIn();
    server.hold(true);
    TestRequest r(Script().chunk("again", 2).result());
    TestRequest notResendable(501, "");
    r.asyncSend();
    notResendable.asyncSend();
    ASSERT_TRUE(run([&] { return server.requests().size() == 2; }));
    uint32_t firstId = r.header.id;
    server.pushClose();
    ASSERT_TRUE(run([&] { return server.logins() == 2 && client->getConnectionState() == CS_CONNECTED; }));
    server.hold(false);
    ASSERT_TRUE(finish(r) && finish(notResendable));
    EXPECT_EQ(r.getState(), Request::DONE);
    EXPECT_EQ(r.resultText(), "again");
    EXPECT_NE(r.header.id, firstId);
    EXPECT_EQ(r.resendCount, 1);
    EXPECT_EQ(notResendable.getState(), Request::ERROR_RESULT);
    EXPECT_EQ(std::string(notResendable.errorText.c_str()),
              "Разрыв соединение с сервером 127.0.0.1:" + std::to_string(server.port()));
}

TEST_F(Traffic, DroppedMidRequestIsResentWithoutTheBrokenPart)
{
    standin::Server& server = loggedIn();
    static std::atomic<int> calls{0};
    calls = 0;
    server.handle(9203, [](standin::Context& ctx) {
        if (calls++ == 0) {
            ctx.chunk("broken ");
            ctx.drop();
            return;
        }
        ctx.chunk("whole", 2);
        ctx.result();
    });
    TestRequest r(9203, "");
    r.asyncSend();
    ASSERT_TRUE(finish(r));
    EXPECT_EQ(r.resultText(), "whole");
    EXPECT_EQ(server.logins(), 2);
}

TEST_F(Traffic, KillEndsWithoutReconnecting)
{
    standin::Server& server = loggedIn();
    server.pushKill();
    ASSERT_TRUE(run([&] { return client->isKilledByServer(); }));
    for (int i = 0; i < 20; ++i)
        client->iterate();
    EXPECT_EQ(client->getConnectionState(), CS_CLOSED);
    EXPECT_EQ(server.connections(), 1);
}

TEST_F(Traffic, GarbageFailsTheConnection)
{
    loggedIn();
    // A final result whose header is 3 bytes long.
    TestRequest r(Script().garbage(bytes({0x04, 0x03, 1, 2, 3})));
    r.asyncSend();
    ASSERT_TRUE(runUntilState(CS_ERROR));
    EXPECT_EQ(errorCode(), 1u);
    EXPECT_EQ(r.getState(), Request::SENT); // it stays queued for the next connection
}

// A server that stops in the middle of an element: the read waits no longer than the
// receive time-out, and the connection fails instead of freezing the client.
TEST_F(Traffic, PeerStallingInAnElementFailsTheConnection)
{
    receiveTimeoutMs = 300;
    loggedIn();
    // A chunk whose header announces 44 bytes, of which 3 come.
    TestRequest r(Script().garbage(bytes({0x02, 0x2c, 1, 2, 3})));
    r.asyncSend();
    ASSERT_TRUE(runUntilState(CS_ERROR));
    EXPECT_EQ(errorCode(), 1u);
}

// A receiver whose hook runs a nested network loop (a modal window) in which its own
// request ends: the task is completed and deleted only once the step that called the
// hook is done with it, and nothing is written between a request's header and its body.
class ModalReceiver : public core::RequestCallback {
public:
    bool requestChunk(core::RequestCallbackTask* task, const void*, unsigned) override
    {
        if (onChunk)
            closeAndWait(task);
        return false;
    }
    void requestCheckChunkSending(core::RequestCallbackTask* task) override
    {
        if (!onChunk)
            closeAndWait(task);
    }
    void requestError(core::RequestCallbackTask* task) override
    {
        ++errors;
        core::RequestCallback::requestError(task);
    }
    void closeAndWait(core::RequestCallbackTask* task)
    {
        task->cancel("окно закрыто", nullptr, nullptr);
        for (int i = 0; i < 3; ++i)
            core::netlink::waitStep(1);
    }

    bool onChunk = true;
    int errors = 0;
};

TEST_F(Traffic, HooksRunningNestedLoopsKeepTheirTaskAndTheStream)
{
    standin::Server& server = loggedIn();
    for (bool onChunk : {true, false}) {
        ModalReceiver receiver;
        receiver.onChunk = onChunk;
        Script script;
        script.chunk("a").chunk("b", 2).result();
        adt::MemoryBuffer body;
        body.Assign(script.bytes.data(), script.bytes.size());
        client->addNetTask(new core::CustomRequestTaskWithArgs(&receiver, 0, standin::kScriptCode, std::move(body)));
        TestRequest next(standin::kEchoCode, "после");
        next.asyncSend();
        ASSERT_TRUE(finish(next)) << onChunk;
        ASSERT_TRUE(run([&] { return receiver.errors == 1 && client->netTasks().count() == 0; })) << onChunk;
        EXPECT_EQ(next.resultText(), "после");
        EXPECT_EQ(server.requests().back().body, "после");
        EXPECT_EQ(server.requests()[server.requests().size() - 2].body, script.bytes);
    }
}

TEST_F(Traffic, StreamReadWaitsForTheRestOfTheResult)
{
    loggedIn();
    TestRequest r(Script().chunk("head", 2).delay(100).chunk("tail").delay(100).result());
    r.asyncSend();
    ASSERT_TRUE(run([&] { return r.getState() == Request::RECEIVING; }));
    std::string got;
    char buf[16];
    int n;
    while ((n = r.read(buf, sizeof buf)) > 0)
        got.append(buf, static_cast<size_t>(n));
    EXPECT_EQ(n, 0);
    EXPECT_EQ(got, "headtail");
    EXPECT_EQ(r.getState(), Request::DONE);
}

TEST_F(Traffic, SynchronousWait)
{
    loggedIn();
    TestRequest r(Script().delay(50).chunk("sync").result());
    r.synchronous = 1;
    r.asyncSend();
    EXPECT_TRUE(r.waitResult(true));
    EXPECT_EQ(r.resultText(), "sync");
}

} // namespace
