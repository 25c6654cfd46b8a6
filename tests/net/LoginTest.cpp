// Connecting and logging in against the stand-in server: the client's prelude byte for
// byte, both password families, refusals, the failure codes, redirects, the login facts
// and the transport-security rules.

#include "NetTestSupport.h"

#include <cstdlib>
#include <ctime>

namespace {

using namespace nettest;

class Login : public StandinTest {};

std::string preludeElement(const std::vector<standin::Element>& prelude, uint8_t tag, bool* found = nullptr)
{
    for (const auto& e : prelude)
        if (e.tag == tag) {
            if (found)
                *found = true;
            return e.payload;
        }
    if (found)
        *found = false;
    return {};
}

TEST_F(Login, ClientPreludeBytes)
{
    standin::Server& server = startServer();
    ASSERT_TRUE(login(server));
    const std::string golden = bytes({
        0xc9, 0x06, 't', 'i', 'o', 0x00, 0x01, 0x00,                    // signature
        0x07, 0x04, 0x0a, 0x00, 0x00, 0x00,                              // protocol 10
        0x1e, 0x04, 0x00, 0x00, 0x00, 0x00,                              // token
        0x4e, 0x04, 0x06, 0x00, 0x00, 0x00,                              // 78: 6
        0x61, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,      // session id
        0x2c, 0x09, '1', '2', '7', '.', '0', '.', '0', '.', '1',         // host
        0x14, 0x04, 'd', 'e', 'm', 'o',                                  // user
        0x1a, 0x05, 'u', 's', 'e', 'r', '1',                             // OS user
        0x1b, 0x05, 'h', 'o', 's', 't', '1',                             // computer
        0x29, 0x03, 'D', 'O', 'M',                                       // domain
        0x86, 0x04, 0x02, 0x00, 0x00, 0x00,                              // 134: 2
        0x80, 0x22,                                                      // product descriptor
        0x01, 0x0b, 'v', 'e', 'l', 't', '-', 'c', 'l', 'i', 'e', 'n', 't',
        0x02, 0x05, 'l', 'i', 'n', 'u', 'x',
        0x03, 0x03, 'x', '6', '4',
        0x04, 0x01, 'r',
        0x05, 0x04, 0x15, 0x00, 0x00, 0x00,
        0x47, 0x10, 0x06, 0, 0, 0, 0, 0, 0, 0, 0x01, 0, 0, 0, 0x02, 0, 0, 0, // client version 6.0.1.2
        0x83, 0x04, 0x04, 0x00, 0x00, 0x00,                              // 131: 4
        0x0e, 0x00,                                                      // agent
        0x09, 0x00,                                                      // end of prelude
    });
    std::string raw = server.rawFromClient(1);
    ASSERT_GE(raw.size(), golden.size());
    EXPECT_EQ(hex(raw.substr(0, golden.size())), hex(golden));
    // Then the 32-byte answer and the end mark.
    EXPECT_EQ(hex(raw.substr(golden.size(), 2)), "1520");
    EXPECT_EQ(hex(raw.substr(golden.size() + 34, 2)), "0900");
}

TEST_F(Login, BothPasswordFamilies)
{
    struct Case {
        const char* user;
        const char* password;
        size_t answer;
    } cases[] = {{"demo", "demo", 32}, {"старый", "пароль", 16}};
    for (const Case& c : cases) {
        standin::Server& server = startServer();
        connect(server, c.user, c.password);
        ASSERT_TRUE(runUntilState(CS_CONNECTED)) << c.user;
        EXPECT_TRUE(connection_active);
        bool answered = false;
        for (const auto& e : server.log())
            if (e.direction == '>' && e.tag == 21)
                answered = e.size == c.answer;
        EXPECT_TRUE(answered) << c.user;
        EXPECT_STREQ(application::computerIP().c_str(), "127.0.0.1");
        client.reset();
    }
    EXPECT_DOUBLE_EQ(currentConnectedUserID, 1002);
}

TEST_F(Login, TheServerNamesTheUser)
{
    standin::Server& server = startServer([](standin::Options& o) { o.userOverride = "старый"; });
    connect(server, "demo", "пароль");
    ASSERT_TRUE(runUntilState(CS_CONNECTED));
    EXPECT_STREQ(utf8Of(client->loginUserName()).c_str(), "старый");
}

TEST_F(Login, RefusalsGiveCode8224)
{
    struct Case {
        const char* user;
        const char* password;
        const char* text;
    } cases[] = {{"demo", "wrong", "Неверное имя пользователя или пароль"},
                 {"blocked", "blocked", "Учетная запись заблокирована"},
                 {"nobody", "x", "Неверное имя пользователя или пароль"}};
    for (const Case& c : cases) {
        showLoginDialog = false;
        standin::Server& server = startServer();
        connect(server, c.user, c.password);
        ASSERT_TRUE(runUntilState(CS_ERROR)) << c.user;
        std::string text;
        EXPECT_EQ(errorCode(&text), 8224u);
        EXPECT_EQ(text, c.text);
        EXPECT_TRUE(showLoginDialog);
        EXPECT_FALSE(client->isKilledByServer());
        client.reset();
    }
}

TEST_F(Login, FailedLoginsAfterASuccessStopTheAttempts)
{
    standin::Server& server = startServer([](standin::Options& o) { o.userOverride = "blocked"; });
    connect(server);
    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(runUntilState(CS_ERROR));
        client->reconnect();
    }
    EXPECT_FALSE(client->isKilledByServer()); // no login ever succeeded
    server.update([](standin::Options& o) { o.userOverride.clear(); });
    ASSERT_TRUE(runUntilState(CS_CONNECTED));
    server.update([](standin::Options& o) { o.userOverride = "blocked"; });
    for (int i = 0; i < 6; ++i) {
        client->reconnect();
        ASSERT_TRUE(runUntilState(CS_ERROR));
    }
    EXPECT_TRUE(client->isKilledByServer());
    int connections = server.connections();
    client->reconnect();
    ASSERT_TRUE(runUntilState(CS_CLOSED));
    EXPECT_TRUE(LogCapture::contains("connectToServer: isKilledByServer"));
    EXPECT_EQ(server.connections(), connections);
}

TEST_F(Login, LogoutEndsWithinItsTurns)
{
    standin::Server& server = startServer();
    ASSERT_TRUE(login(server));
    server.hold(true);
    Request r(standin::kEchoCode, 0);
    r.asyncSend();
    client->logout();
    EXPECT_TRUE(client->isLoggingOut());
    EXPECT_EQ(client->getConnectionState(), CS_CONNECTED);
    client->close();
    EXPECT_EQ(client->getConnectionState(), CS_CLOSED);
    EXPECT_EQ(r.getState(), Request::ERROR_RESULT); // stopping the steps fails what was queued
}

TEST_F(Login, ServerOfAnotherProtocolVersion)
{
    standin::Server& server = startServer([](standin::Options& o) { o.preludeVersion = 9; });
    connect(server);
    ASSERT_TRUE(runUntilState(CS_ERROR));
    std::string text;
    EXPECT_EQ(errorCode(&text), 8193u);
    EXPECT_EQ(text, "Несовпадение версий протокола взаимодействия клиента(10) и сервера(9)");
}

TEST_F(Login, ServerErrorCarriesItsCode)
{
    standin::Server& server = startServer([](standin::Options& o) {
        o.loginErrorCode = 4711;
        o.loginError = "Сервер перегружен";
    });
    connect(server);
    ASSERT_TRUE(runUntilState(CS_ERROR));
    std::string text;
    EXPECT_EQ(errorCode(&text), 4711u);
    EXPECT_EQ(text, "Сервер перегружен");
}

TEST_F(Login, DroppedAttemptsEndAtTheLimit)
{
    for (bool reset : {true, false}) {
        is_connection_possible = true;
        standin::Server& server = startServer([&](standin::Options& o) {
            o.dropConnections = -1;
            o.dropWithReset = reset;
        });
        connect(server);
        Request queued(10, 0);
        queued.asyncSend();
        // Five attempts with their pauses: the budget only guards against a hang.
        ASSERT_TRUE(runUntilState(CS_ERROR, 60000)) << reset;
        std::string text;
        EXPECT_EQ(errorCode(&text), 8256u);
        EXPECT_EQ(text.rfind("Подключение к серверу невозможно[demo@127.0.0.1[127.0.0.1:", 0), 0u) << text;
        EXPECT_EQ(server.connections(), 5);
        EXPECT_FALSE(is_connection_possible);
        EXPECT_EQ(queued.getState(), Request::ERROR_RESULT);
        EXPECT_NE(std::string(queued.errorText.c_str()).find("Подключение к серверу невозможно["), std::string::npos);
        client.reset();
    }
}

TEST_F(Login, AStreamEndingInTheDialogueIsRetried)
{
    standin::Server& server = startServer([](standin::Options& o) {
        o.dropConnections = 1;
        o.dropWithReset = false;
    });
    connect(server);
    ASSERT_TRUE(runUntilState(CS_CONNECTED));
    EXPECT_EQ(server.connections(), 2);
    EXPECT_TRUE(LogCapture::contains("TagEOF received. Reconnecting"));
}

TEST_F(Login, HostThatDoesNotResolve)
{
    connect("nonexistent.invalid:5001", "demo", "demo");
    ASSERT_TRUE(runUntilState(CS_ERROR));
    std::string text;
    EXPECT_EQ(errorCode(&text), 11001u);
    EXPECT_EQ(text, "Сервер по адресу \"nonexistent.invalid:5001\" не найден");
}

TEST_F(Login, RedirectsByPortAndByAddress)
{
    standin::Server& target = startServer();
    standin::Server& byPort = startServer([&](standin::Options& o) { o.redirectPort = target.port(); });
    standin::Server& byAddress = startServer(
        [&](standin::Options& o) { o.redirectAddress = "localhost:" + std::to_string(target.port()) + "/agent2"; });

    connect(byPort);
    ASSERT_TRUE(runUntilState(CS_CONNECTED));
    EXPECT_EQ(target.logins(), 1);
    client.reset();

    connect(byAddress);
    ASSERT_TRUE(runUntilState(CS_CONNECTED));
    EXPECT_EQ(target.logins(), 2);
    auto prelude = target.preludes().back();
    EXPECT_EQ(preludeElement(prelude, 44), "localhost");
    EXPECT_EQ(preludeElement(prelude, 14), "agent2");
}

// A TLS stand-in that passes bytes through and remembers the names it was asked to check.
class RecordingTls : public net::TlsConnection {
public:
    explicit RecordingTls(adt::Socket& s) : _socket(s) {}
    unsigned read(void* data, unsigned size) override { return _socket.Recv(data, size); }
    void write(const void* data, unsigned size) override { _socket.Send(data, size); }
    size_t pending() override { return 0; }
    void shutdown() override {}

    static std::vector<std::string>& peers()
    {
        static std::vector<std::string> p;
        return p;
    }

private:
    adt::Socket& _socket;
};

TEST_F(Login, RequiredTlsStaysAndChecksTheHostDialled)
{
    // A connection that must use TLS fails against a plain server; it never goes plain.
    useTlsOverTcp = true;
    standin::Server& plain = startServer();
    connect(plain);
    ASSERT_TRUE(runUntilState(CS_ERROR));
    std::string text;
    errorCode(&text);
    EXPECT_NE(text.find("TLS"), std::string::npos);
    EXPECT_EQ(plain.logins(), 0);
    client.reset();

    net::hooks::startTls = [](adt::Socket& s, const adt::LongString& peer) -> std::unique_ptr<net::TlsConnection> {
        RecordingTls::peers().push_back(peer.c_str());
        return std::make_unique<RecordingTls>(s);
    };
    standin::Server& target = startServer([](standin::Options& o) {
        standin::appendValue<uint32_t>(o.extraFacts, 120, 0); // the server says: no TLS
    });
    standin::Server& redirecting = startServer(
        [&](standin::Options& o) { o.redirectAddress = "localhost:" + std::to_string(target.port()); });
    connect(redirecting);
    ASSERT_TRUE(runUntilState(CS_CONNECTED));
    EXPECT_TRUE(client->stream().isTls());
    EXPECT_TRUE(useTlsOverTcp);
    EXPECT_EQ(RecordingTls::peers(), (std::vector<std::string>{"127.0.0.1", "localhost"}));
}

TEST_F(Login, ServerMayTurnTlsOnWithoutRebalancing)
{
    standin::Server& server = startServer([](standin::Options& o) {
        standin::appendValue<uint32_t>(o.extraFacts, 120, 8);
    });
    ASSERT_TRUE(login(server));
    EXPECT_TRUE(useTlsOverTcp);
    EXPECT_FALSE(client->rebalancingSupported());
}

TEST_F(Login, FactsOfTheDialogue)
{
    static double templateId = 0;
    static int templateMax = 0;
    net::hooks::initIDTemplate = [](int kind, double id, int max) {
        if (kind == 1) {
            templateId = id;
            templateMax = max;
        }
    };
    standin::Server& server = startServer([](standin::Options& o) {
        std::string& f = o.extraFacts;
        standin::appendValue<uint16_t>(f, 49, 8080);
        standin::appendElement(f, 8, nullptr, 0);
        std::string info;
        standin::appendValue<uint32_t>(info, 32, 4242);
        standin::appendElement(info, 37, standin::encodeUtf8Text("srv.example"));
        standin::appendValue<int32_t>(info, 38, 6);
        standin::appendElement(info, 39, nullptr, 0);
        standin::appendValue<int32_t>(info, 41, 3);
        standin::appendElement(f, 92, info);
        std::string ids;
        standin::appendValue<double>(ids, 1, 5000);
        standin::appendValue<uint32_t>(ids, 2, 50);
        standin::appendElement(f, 87, ids);
        standin::appendValue<uint32_t>(f, 131, 2);
        standin::appendElement(f, 1, standin::encodeUtf8Text("HTTP/srv@EXAMPLE"));
        standin::appendValue<int32_t>(f, 138, -1800);
        standin::appendElement(f, 118, std::string("10.1.2.3"));
        standin::appendElement(f, 54, standin::encodeUtf8Text("агент"));
        standin::appendElement(f, 117, std::string("ICON"));
        standin::appendValue<uint32_t>(f, 80, 1);
        standin::appendElement(f, 77, nullptr, 0);
        standin::appendElement(f, 200, std::string("unknown tags are skipped"));
    });
    ASSERT_TRUE(login(server));
    const ConnectionInfo& info = client->connectionInfo();
    EXPECT_EQ(info.httpPort, 8080);
    EXPECT_TRUE(info.https);
    EXPECT_STREQ(info.httpHostName.c_str(), "srv.example");
    EXPECT_EQ(serverAgentProcessId, 4242);
    EXPECT_EQ(serverAuthPasswordMinLength, 6);
    EXPECT_EQ(serverAuthPasswordAdminLength, 6);
    EXPECT_EQ(serverAuthPasswordServiceLength, 6);
    EXPECT_TRUE(serverAuthPasswordComplex);
    EXPECT_FALSE(serverAuthPasswordDifferent);
    EXPECT_DOUBLE_EQ(templateId, 5000);
    EXPECT_EQ(templateMax, 50);
    EXPECT_STREQ(serverKrbService.c_str(), "HTTP/srv@EXAMPLE");
    EXPECT_EQ(serverAuthenticationType, 2);
    EXPECT_STREQ(serverTimeZone.c_str(), "-00:30");
    EXPECT_STREQ(clientTimeZone.c_str(), "-00:30"); // the client's own zone is off
    EXPECT_STREQ(clientComputerIPonServer.c_str(), "10.1.2.3");
    EXPECT_STREQ(serverAgentName.c_str(), "агент");
    EXPECT_TRUE(client->hasAgentIcon());
    EXPECT_EQ(client->updateFlags(), 1u);
    EXPECT_TRUE(client->isPasswordChangeRequired());
    EXPECT_EQ(agent_server_version.major, 5);
    EXPECT_EQ(agent_server_version.build, 3034);
    EXPECT_TRUE(agentSupportsBooleans);
    EXPECT_TRUE(agentSupportsConfigurationV2);
    EXPECT_DOUBLE_EQ(applicationID, 77);
    EXPECT_DOUBLE_EQ(clientSessionID, 4242);
}

TEST_F(Login, ClientTimeZoneInThePrelude)
{
    struct Case {
        const char* tz;
        int32_t sent;
        const char* text;
    } cases[] = {{"MSK-3", 10800, "+03:00"}, {"XXX+0:30", -1800, "-00:30"}};
    const char* old = std::getenv("TZ");
    std::string saved = old ? old : "";
    for (const Case& c : cases) {
        setenv("TZ", c.tz, 1);
        tzset();
        useTimeZone = true;
        standin::Server& server = startServer();
        ASSERT_TRUE(login(server)) << c.tz;
        bool found = false;
        std::string offset = preludeElement(server.preludes().back(), 138, &found);
        ASSERT_TRUE(found);
        EXPECT_EQ(standin::valueOf<int32_t>(standin::Element{138, offset}), c.sent);
        EXPECT_STREQ(clientTimeZone.c_str(), c.text);
        client.reset();
    }
    if (old)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

TEST_F(Login, OptionalPreludeElementsAndTheNextConnection)
{
    JWT = "jwt-token";
    currentEffectiveUserID = 77;
    standin::Server& server = startServer();
    connect("127.0.0.1:" + std::to_string(server.port()), "demo/key1", "demo",
            core::ConnectionParams::PackTraffic);
    ASSERT_TRUE(runUntilState(CS_CONNECTED));
    auto prelude = server.preludes().back();
    EXPECT_EQ(preludeElement(prelude, 20), "demo");
    EXPECT_EQ(preludeElement(prelude, 135), "key1");
    EXPECT_EQ(preludeElement(prelude, 142), "jwt-token");
    EXPECT_EQ(hex(preludeElement(prelude, 134)), "03000000");
    EXPECT_EQ(hex(preludeElement(prelude, 31)), "01000000");
    bool found = false;
    preludeElement(prelude, 129, &found);
    EXPECT_TRUE(found);
    preludeElement(prelude, 42, &found);
    EXPECT_FALSE(found);

    // The server closes: the next connection carries the token and session it was given.
    uint32_t token = server.lastToken();
    server.pushClose();
    ASSERT_TRUE(run([&] { return server.logins() == 2 && client->getConnectionState() == CS_CONNECTED; }));
    prelude = server.preludes().back();
    EXPECT_EQ(standin::valueOf<uint32_t>(standin::Element{30, preludeElement(prelude, 30)}), token);
    EXPECT_EQ(standin::valueOf<double>(standin::Element{97, preludeElement(prelude, 97)}), 4242.0);
    JWT.Clear();
    currentEffectiveUserID = 0;
}

TEST(ServerName, Parsing)
{
    struct Case {
        const char* text;
        const char* hostAndPort;
        const char* host;
        const char* path;
    } cases[] = {
        {"  srv-1.example:5002/agent", "srv-1.example:5002", "srv-1.example", "agent"},
        {"srv", "srv", "srv", ""},
        {"srv/agent", "srv", "srv", "agent"},
        {"srv: 6000 /a", "srv:6000", "srv", "a"},
    };
    for (const Case& c : cases) {
        adt::LongString hostAndPort, host, path;
        ServerConnection::ParseServerName(c.text, hostAndPort, host, path);
        EXPECT_STREQ(hostAndPort.c_str(), c.hostAndPort) << c.text;
        EXPECT_STREQ(host.c_str(), c.host) << c.text;
        EXPECT_STREQ(path.c_str(), c.path) << c.text;
    }
    adt::LongString a("keep"), b("keep"), p("keep");
    ServerConnection::ParseServerName("  ::", a, b, p);
    EXPECT_STREQ(a.c_str(), "keep");
}

TEST(ServerName, ConnectionTimeText)
{
    LogCapture log;
    ServerConnection::LogConnectionTime("LoginOK", 1005);
    EXPECT_TRUE(LogCapture::contains("connectToServer: LoginOK (connection time: 1.005sec)"));
}

TEST_F(Login, AddressAndUserParsing)
{
    explicitAuthorizedKey = "explicit";
    struct Case {
        const char* address;
        const char* user;
        uint16_t port;
        const char* userName;
        const char* keyName;
    } cases[] = {
        {"127.0.0.1:1", "ivan/ivan", 1, "ivan", "explicit"},
        {"127.0.0.1:1", "ivan/key", 1, "ivan", "key"},
        {"127.0.0.1", "ivan", 5001, "ivan", "explicit"},
        {"127.0.0.1:0", "ivan", 5001, "ivan", "explicit"},
    };
    for (const Case& c : cases) {
        connect(c.address, c.user, "x");
        client->iterate();
        const ConnectionInfo& info = client->connectionInfo();
        EXPECT_EQ(info.port, c.port) << c.address;
        EXPECT_STREQ(info.userName.c_str(), c.userName) << c.user;
        EXPECT_STREQ(info.keyName.c_str(), c.keyName) << c.user;
        client.reset();
    }
    explicitAuthorizedKey.Clear();
}

} // namespace
