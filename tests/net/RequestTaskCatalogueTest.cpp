// The catalogue's request tasks as the stand-in receives them: codes, node ids,
// parameter words, bodies and extra parameters, the server-version thresholds, and the
// tasks that complete on their own (tickets, audit events, server tasks).
#include "NetTestSupport.h"

#include "core/Hooks.h"
#include "core/RequestInspector.h"
#include "core/RequestTasks.h"
#include "core/WebBrowser.h"

using namespace nettest;

namespace {

class Receiver : public core::RequestCallback {
public:
    void requestComplete(core::RequestCallbackTask* task) override
    {
        completed.push_back(task->header.code);
        if (clearCompletion)
            if (auto* audit = dynamic_cast<core::RegisterAuditEventTask*>(task))
                audit->sendCompletion = false;
        core::RequestCallback::requestComplete(task);
    }
    void requestError(core::RequestCallbackTask* task) override
    {
        failed.push_back(task->failureText.c_str());
        core::RequestCallback::requestError(task);
    }
    std::vector<uint32_t> completed;
    std::vector<std::string> failed;
    bool clearCompletion = false;
};

std::string str(const adt::MemoryBuffer& b)
{
    return std::string(reinterpret_cast<const char*>(b.Data()), b.Size());
}

adt::MemoryBuffer buf(const std::string& s)
{
    adt::MemoryBuffer b;
    b.Assign(s.data(), s.size());
    return b;
}

class Catalogue : public StandinTest {
protected:
    void TearDown() override
    {
        agentServerVersionNumber = 0;
        core::taskhooks::resetAll();
        core::hooks::resetAll();
        StandinTest::TearDown();
    }

    // Adds the tasks and runs until the stand-in has seen `count` more requests and the
    // task queue is empty.
    std::vector<standin::Request> send(standin::Server& s, std::initializer_list<core::NetTask*> tasks, size_t count)
    {
        size_t before = s.requests().size();
        for (core::NetTask* t : tasks)
            client->addNetTask(t);
        EXPECT_TRUE(run([&] { return s.requests().size() >= before + count && client->netTasks().count() == 0; }));
        auto all = s.requests();
        return std::vector<standin::Request>(all.begin() + static_cast<long>(before), all.end());
    }
};

} // namespace

TEST_F(Catalogue, BodiesCodesAndParameterWords)
{
    standin::Server& server = startServer();
    ASSERT_TRUE(login(server));
    Receiver r;
    auto got = send(server,
                    {new core::CheckSpellingTask(&r, buf("abc")), new core::ServerVariableCallbackTask(&r, buf("v")),
                     new core::RevokeRolesCallbackTask(&r, buf("r")),
                     new core::GenerateReportCallbackTask(&r, buf("rep"), 77),
                     new core::GetExtensionsCallbackTask(&r, adt::MemoryBuffer()),
                     new core::CustomRequestTaskWithArgs(&r, 5, 9101, buf("echo")),
                     new core::GetUserConfContent(&r, 8),
                     new core::GetNodeContentIfModifiesCallbackTask(&r, 9, core::NODE_CONTENT_TRANSLATED, 0x11, 0x22),
                     new core::LockNodeCallbackTask(&r, 10, 0, true), new core::LockNodeCallbackTask(&r, 10, 2.5, true),
                     new core::GetConfigurationTask(&r, 11, static_cast<core::ConfigurationType>(7)),
                     new core::SetConfigurationTask(12, static_cast<core::ConfigurationType>(3), buf("conf")),
                     new core::GetTicketsCallbackTask(&r, 13)},
                    13);
    ASSERT_EQ(got.size(), 13u);
    struct Expect {
        uint32_t code;
        double node;
        int32_t param;
        bool hasBody;
        std::string body;
    };
    std::vector<Expect> want = {
        {555, 0, 0, true, "abc"},
        {81, 0, -1, true, "v"},
        {130, 1001, -1, true, "r"},
        {200, 77, -1, true, "rep"},
        {586, 0, 0, false, ""},
        {9101, 5, 0, true, "echo"},
        {10, 8, 0, true, bytes({6, 0})},
        {88, 9, 0, true, bytes({1, 4, 0x11, 0, 0, 0, 4, 4, 0x22, 0, 0, 0, 3, 0, 7, 4, 1, 0, 0, 0})},
        {70, 10, 0, false, ""},
        {70, 10, 0, true, bytes({2, 8, 0, 0, 0, 0, 0, 0, 4, 0x40, 3, 8, 0, 0, 0, 0, 0, 0, 4, 0x40})},
        {137, 11, 0, true, bytes({1, 4, 7, 0, 0, 0})},
        {138, 12, 0, true, "conf"},
        {558, 0, 0, true, bytes({1, 8, 0, 0, 0, 0, 0, 0, 0x2A, 0x40, 2, 4, 1, 0, 0, 0})},
    };
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].code, want[i].code);
        EXPECT_EQ(got[i].nodeId, want[i].node);
        EXPECT_EQ(got[i].param, want[i].param);
        // A request without a body carries an empty body element on the wire.
        EXPECT_TRUE(want[i].hasBody || got[i].body.empty());
        EXPECT_EQ(hex(got[i].body), hex(want[i].body));
    }
    EXPECT_EQ(hex(got[11].extra), hex(bytes({1, 4, 3, 0, 0, 0})));
}

TEST_F(Catalogue, ContentCodesFollowTheServerVersion)
{
    standin::Server& server = startServer();
    ASSERT_TRUE(login(server));
    struct Case {
        int32_t version;
        core::NodeContentType type;
        uint32_t code;
    };
    for (Case c : {Case{84020186, core::NODE_CONTENT_RUNTIME, 574}, Case{84020185, core::NODE_CONTENT_RUNTIME, 10},
                   Case{84020152, core::NODE_CONTENT_RUNTIME, 10},
                   Case{84020153, core::NODE_CONTENT_ACCOUNT_LAUNCH, 572},
                   Case{84020152, core::NODE_CONTENT_ACCOUNT_LAUNCH, 10},
                   Case{84020152, core::NODE_CONTENT_TRANSLATED, 13}, Case{84020186, core::NODE_CONTENT_BINARY, 10}}) {
        agentServerVersionNumber = c.version;
        auto got = send(server, {new core::GetNodeContentTask(4, c.type)}, 1);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].code, c.code) << c.version << " " << c.type;
    }
}

TEST_F(Catalogue, NodeContentAndUpdateBodies)
{
    standin::Server& server = startServer();
    ASSERT_TRUE(login(server));
    Receiver r;
    static const char content[] = "content";
    auto* about = new core::GetUpdateInfoRequestTask;
    auto* full = new core::GetUpdateInfoRequestTask;
    full->getFullUpdateInfo(adt::LongString());
    full->attachCallback(&r);
    auto* renewal = new core::GetUpdateInfoRequestTask;
    renewal->getRenewalUpdateInfo(adt::LongString("клиент"));
    renewal->attachCallback(&r);
    auto got = send(server,
                    {new core::SetNodeContentCallbackTask(&r, 3, 0, core::NODE_CONTENT_KIND_PLAIN, content, 7),
                     new core::SetNodeContentCallbackTask(&r, 3, 5, core::NODE_CONTENT_KIND_SPECIAL, content, 7),
                     about->getAboutInfo(&r, 1), full, renewal},
                    5);
    ASSERT_EQ(got.size(), 5u);
    EXPECT_EQ(got[0].code, 11u);
    EXPECT_EQ(got[0].param, -1);
    EXPECT_TRUE(got[0].extra.empty());
    EXPECT_EQ(got[1].code, 573u);
    EXPECT_EQ(hex(got[1].extra), "01080500000000000000");
    EXPECT_EQ(got[1].body, "content");
    EXPECT_EQ(got[2].code, 78u);
    EXPECT_EQ(hex(got[2].body), "070004000900");
    EXPECT_EQ(hex(got[3].body), "0800");
    EXPECT_EQ(hex(got[4].body), "0700" + hex(bytes({5, 6})) + hex(standin::utf8ToAnsi("клиент")));
    ASSERT_TRUE(run([&] { return r.completed.size() + r.failed.size() == 5; }));

    EXPECT_THROW(core::SetNodeContentCallbackTask(&r, 3, 0, core::NODE_CONTENT_KIND_PLAIN, content, 0x100000000ull),
                 adt::Exception);
}

TEST_F(Catalogue, AuditEventsWaitForAnIdAndRegisterTheirCompletion)
{
    static bool haveId = false;
    core::taskhooks::generateUniqueNumberIdentifier = [](double& id) {
        if (!haveId)
            return false;
        id = 4242;
        return true;
    };
    standin::Server& server = startServer();
    ASSERT_TRUE(login(server));
    size_t before = server.requests().size();
    client->addNetTask(new core::RegisterAuditEventTask(nullptr, 21, core::AUDIT_LAUNCH, "текст", 22, 3));
    for (int i = 0; i < 20; ++i)
        client->iterate();
    EXPECT_EQ(server.requests().size(), before);
    EXPECT_EQ(client->netTasks().count(), 1u);
    haveId = true;
    auto got = send(server, {}, 2);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].code, 112u);
    EXPECT_EQ(got[0].nodeId, 21);
    EXPECT_EQ(hex(got[0].body), hex(bytes({8, 8, 0, 0, 0, 0, 0, 0, 0x36, 0x40, 3, 4, 3, 0, 0, 0, 4, 4, 3, 0, 0, 0})) +
                                    hex(bytes({6, 5})) + hex(standin::utf8ToAnsi("текст")) +
                                    hex(bytes({7, 8, 0, 0, 0, 0, 0, 0x92, 0xB0, 0x40})));
    EXPECT_EQ(hex(got[1].body), hex(bytes({8, 8, 0, 0, 0, 0, 0, 0, 0x36, 0x40, 7, 8, 0, 0, 0, 0, 0, 0x92, 0xB0, 0x40})));
    EXPECT_TRUE(LogCapture::contains("open [node: 21, node2: 22]"));
    EXPECT_TRUE(LogCapture::contains("close [node: 21, node2: 22]"));

    // A receiver that keeps the completion for itself: no second request.
    Receiver r;
    r.clearCompletion = true;
    got = send(server, {new core::RegisterAuditEventTask(&r, 23, core::AUDIT_ACTIVATION, "", 0, 0)}, 1);
    for (int i = 0; i < 20; ++i)
        client->iterate();
    auto all = server.requests();
    EXPECT_EQ(all.back().nodeId, 23);
    EXPECT_EQ(hex(all.back().body), hex(bytes({3, 4, 4, 0, 0, 0, 7, 8, 0, 0, 0, 0, 0, 0x92, 0xB0, 0x40})));
    EXPECT_EQ(r.completed, std::vector<uint32_t>{112});
    haveId = false;
}

namespace {

std::vector<std::string> g_dialogs;
std::vector<std::string> g_urls;

} // namespace

TEST_F(Catalogue, TicketsOpenTheNodeOrShowTheServersError)
{
    g_dialogs.clear();
    const char* browser = core::xdgOpenProgram;
    core::xdgOpenProgram = "/bin/true";
    core::hooks::errorDialog = [](const char* text, const char* detail, bool) {
        g_dialogs.push_back(std::string(text) + "|" + detail);
    };
    standin::Server& server = startServer([](standin::Options& o) {
        standin::appendValue<uint16_t>(o.extraFacts, 49, 8080);
    });
    ASSERT_TRUE(login(server));
    EXPECT_TRUE(net::httpOpenNode(15, true, nullptr, adt::LongString("a=b"), false));
    ASSERT_TRUE(run([&] { return client->netTasks().count() == 0 && server.requests().size() == 1; }));
    EXPECT_TRUE(LogCapture::contains("HttpOpenNode: try to open the url - http://127.0.0.1:8080/openNode/15/?k=&a=b"));
    EXPECT_FALSE(LogCapture::contains("T15"));

    server.update([](standin::Options& o) { o.ticketError = "нет доступа"; });
    client->addNetTask(new core::GetTicketsTask(16, core::GetTicketsTask::OPEN_NODE, adt::LongString(), false));
    ASSERT_TRUE(run([&] { return client->netTasks().count() == 0 && server.requests().size() == 2; }));
    ASSERT_EQ(g_dialogs.size(), 1u);
    EXPECT_EQ(g_dialogs[0], "Запрос rqGetTickets выполнился с ошибками.|нет доступа");
    core::xdgOpenProgram = browser;
}

namespace {

class Progress : public core::TaskStateProcess {
public:
    void caption(adt::LongString t) override { calls.push_back(std::string("caption ") + t.c_str()); }
    void progressMax(int n) override { calls.push_back("max " + std::to_string(n)); }
    void progressPos(int n) override { calls.push_back("pos " + std::to_string(n)); }
    void appendLogLine(adt::LongString t) override { calls.push_back(std::string("line ") + t.c_str()); }
    void resultText(adt::LongString t) override { calls.push_back(std::string("result ") + t.c_str()); }
    void enter() override { calls.push_back("enter"); }
    void leave() override { calls.push_back("leave"); }
    std::vector<std::string> calls;
};

} // namespace

TEST_F(Catalogue, ServerTaskProgressGoesToItsProcess)
{
    standin::Server& server = startServer();
    ASSERT_TRUE(login(server));
    Receiver r;
    adt::SharedPtr<Progress> progress(new Progress);
    adt::SharedPtr<core::TaskStateProcess> handed(progress.get());
    auto got = send(server,
                    {new core::ExecuteServerTaskCallbackTask(&r, buf("args"), 31, std::move(handed)),
                     new core::ExecuteServerTaskCallbackTask(&r, buf("plain"), 32, nullptr)},
                    2);
    ASSERT_TRUE(run([&] { return r.completed.size() == 2; }));
    EXPECT_FALSE(handed);
    EXPECT_EQ(got[0].param, -1);
    EXPECT_EQ(got[0].body, "args");
    EXPECT_EQ(progress->calls, (std::vector<std::string>{"enter", "caption Серверная задача", "max 10", "pos 5",
                                                          "line строка журнала", "result готово", "leave"}));
    EXPECT_TRUE(LogCapture::contains("[JS] задача запущена"));
    RequestInspectorSlice slice;
    requestInspector.getRequestInspectorSlice(slice, true);
    int labels = 0;
    for (const auto& e : slice.all)
        if (e->code == 9001 && std::string(e->note.c_str()) == "метка задачи")
            ++labels;
    EXPECT_EQ(labels, 2);
}
