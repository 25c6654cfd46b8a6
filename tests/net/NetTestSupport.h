#pragma once
// The connection's tests: a stand-in server on an ephemeral loopback port with users of
// the test's own, a client connection stepped turn by turn within a time budget, scripts
// for the stand-in's script request, and the client's log lines.

#include "net/ServerConnection.h"

#include "core/NetLink.h"
#include "core/RequestQueue.h"

#include "StandinServer.h"
#include "support/TempHome.h"

#include "adt/adt_log.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace nettest {

// The client's log lines while it lives.
class LogCapture {
public:
    LogCapture() { adt::SetLogWriter(&LogCapture::write); }
    ~LogCapture() { adt::SetLogWriter(nullptr); }

    static bool contains(const std::string& text)
    {
        std::lock_guard<std::mutex> lock(mutex());
        for (const std::string& l : lines())
            if (l.find(text) != std::string::npos)
                return true;
        return false;
    }
    static void dump()
    {
        std::lock_guard<std::mutex> lock(mutex());
        for (const std::string& l : lines())
            fprintf(stderr, "LOG %s\n", l.c_str());
    }
    static void clear()
    {
        std::lock_guard<std::mutex> lock(mutex());
        lines().clear();
    }

private:
    static void write(adt::LogLevel, const char* text)
    {
        std::lock_guard<std::mutex> lock(mutex());
        lines().push_back(text);
    }
    static std::vector<std::string>& lines()
    {
        static std::vector<std::string> l;
        return l;
    }
    static std::mutex& mutex()
    {
        static std::mutex m;
        return m;
    }
};

// The body of a script request (standin::kScriptCode).
class Script {
public:
    Script& chunk(const std::string& body, uint32_t flags = 0)
    {
        if (flags)
            standin::appendValue<uint32_t>(bytes, standin::ScriptFlags, flags);
        standin::appendElement(bytes, standin::ScriptChunk, body);
        return *this;
    }
    Script& compressedChunk(const std::string& body)
    {
        standin::appendElement(bytes, standin::ScriptCompressedChunk, body);
        return *this;
    }
    Script& emptyChunk(uint32_t flags = 0)
    {
        if (flags)
            standin::appendValue<uint32_t>(bytes, standin::ScriptFlags, flags);
        standin::appendElement(bytes, standin::ScriptEmptyChunk, nullptr, 0);
        return *this;
    }
    Script& info(const std::string& data)
    {
        standin::appendElement(bytes, standin::ScriptInfo, data);
        return *this;
    }
    Script& result() { return empty(standin::ScriptResult); }
    Script& error(const std::string& text)
    {
        standin::appendElement(bytes, standin::ScriptError, standin::encodeUtf8Text(text));
        return *this;
    }
    Script& errorBody(const std::string& raw)
    {
        standin::appendElement(bytes, standin::ScriptErrorBody, raw);
        return *this;
    }
    Script& progress(const std::string& block)
    {
        standin::appendElement(bytes, standin::ScriptProgress, block);
        return *this;
    }
    Script& delay(uint32_t ms)
    {
        standin::appendValue<uint32_t>(bytes, standin::ScriptDelay, ms);
        return *this;
    }
    Script& notify(const std::string& block)
    {
        standin::appendElement(bytes, standin::ScriptNotify, block);
        return *this;
    }
    Script& message(const std::string& data)
    {
        standin::appendElement(bytes, standin::ScriptMessage, data);
        return *this;
    }
    Script& garbage(const std::string& raw)
    {
        standin::appendElement(bytes, standin::ScriptGarbage, raw);
        return *this;
    }
    Script& manyChunks(uint32_t count, uint32_t size)
    {
        uint32_t v[2] = {count, size};
        standin::appendElement(bytes, standin::ScriptManyChunks, v, sizeof v);
        return *this;
    }
    Script& empty(uint8_t tag)
    {
        standin::appendElement(bytes, tag, nullptr, 0);
        return *this;
    }

    std::string bytes;
};

// A request whose body lives in it.
class TestRequest : public Request {
public:
    TestRequest(uint32_t code, const std::string& body) : Request(static_cast<int>(code), 3.0)
    {
        params.Assign(body.data(), body.size());
        header.body = params.Data();
        header.bodySize = static_cast<uint32_t>(params.Size());
    }
    explicit TestRequest(const Script& script) : TestRequest(standin::kScriptCode, script.bytes) {}

    std::string resultText() const { return std::string(reinterpret_cast<const char*>(result.Data()), result.Size()); }
};

class StandinTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        usersFile = home.file("users.ini");
        std::ofstream(usersFile) << "[demo]\npassword = demo\nhash = sha256\nid = 1001\n"
                                    "[старый]\npassword = пароль\nhash = md5\nid = 1002\n"
                                    "[blocked]\npassword = blocked\nrefuse = Учетная запись заблокирована\n";
        clientComputerName = "host1";
        clientComputerUserName = "user1";
        clientComputerDomainName = "DOM";
        useTimeZone = false;
    }

    void TearDown() override
    {
        client.reset();
        for (auto& s : servers)
            s->stop();
        for (RequestQueue* q : {&requests_to_send, &requests_to_recive, &processed_requests, &heavy_requests})
            while (Request* r = q->getTop())
                q->remove(r);
        chunks_to_send.clear();
        canceled_requests.clear();
        useTlsOverTcp = false;
        connectTimeoutMs = 10000;
        receiveTimeoutMs = 90000;
        is_connection_possible = true;
        clientSessionID = 0;
        net::hooks::resetAll();
    }

    standin::Server& startServer(std::function<void(standin::Options&)> change = nullptr)
    {
        standin::Options o;
        o.usersFile = usersFile;
        o.testControls = true;
        if (change)
            change(o);
        servers.push_back(std::make_unique<standin::Server>(o));
        servers.back()->start(0);
        return *servers.back();
    }

    void connect(const std::string& address, const std::string& user, const std::string& password,
                 uint32_t flags = 0)
    {
        client = std::make_unique<ServerConnection>();
        core::ConnectionParams p;
        p.flags = flags;
        p.serverAddress = address.c_str();
        p.userName = user.c_str();
        p.password = password.c_str();
        p.clientVersion[0] = 6;
        p.clientVersion[2] = 1;
        p.clientVersion[3] = 2;
        p.clientChannel = "r";
        client->connect(&p);
        client->start();
    }

    void connect(const standin::Server& s, const std::string& user = "demo", const std::string& password = "demo")
    {
        connect("127.0.0.1:" + std::to_string(s.port()), user, password);
    }

    // Steps the connection until done holds or the real-time budget is spent. The budget
    // only guards against a hang: a loaded machine may take many times the usual time.
    bool run(const std::function<bool()>& done, int budgetMs = 30000)
    {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(budgetMs);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            client->iterate();
            if (client->getConnectionState() == CS_CONNECTED && client->stream().IsOpen())
                client->stream().WaitForRead(2);
        }
        return true;
    }

    bool runUntilState(int state, int budgetMs = 30000)
    {
        return run([&] { return client->getConnectionState() == state; }, budgetMs);
    }

    bool login(const standin::Server& s)
    {
        connect(s);
        return runUntilState(CS_CONNECTED);
    }

    unsigned errorCode(std::string* text = nullptr)
    {
        adt::LongString t, d;
        unsigned code = 0;
        client->getErrorMessage(t, d, code);
        if (text)
            *text = t.c_str();
        return code;
    }

    velt::test::TempHome home;
    LogCapture log;
    std::string usersFile;
    std::vector<std::unique_ptr<standin::Server>> servers;
    std::unique_ptr<ServerConnection> client;
};

inline std::string bytes(std::initializer_list<int> list)
{
    std::string s;
    for (int b : list)
        s.push_back(static_cast<char>(b));
    return s;
}

inline std::string utf8Of(const adt::LongString& ansi)
{
    return standin::ansiToUtf8(std::string(ansi.c_str(), static_cast<size_t>(ansi.Length())));
}

inline std::string hex(const std::string& s)
{
    return standin::hex(s.data(), s.size());
}

} // namespace nettest
