// The stand-in server seen from a raw socket: its prelude and login bytes, its checks of
// the client's prelude and the password answer, the slowing of failed logins, what its
// log keeps, the test controls, its users file, and the executable.

#include "RawClient.h"

#include "LoginThrottle.h"

#include "support/TempHome.h"

#include <csignal>
#include <cstdio>
#include <fstream>
#include <algorithm>
#include <chrono>
#include <sstream>
#include <sys/wait.h>

namespace {

using namespace rawclient;

const std::string kServerPrelude("\xc9\x06tio\x00\x01\x00\x07\x04\x0a\x00\x00\x00", 14);

class StandinRaw : public ::testing::Test {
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

    // Logs in as ivan with the password; returns what the server answered.
    Element loginWith(const std::string& password, std::pair<std::string, std::string>* salts = nullptr)
    {
        if (!server)
            start();
        int fd = dial(server->port());
        Element verdict = login(fd, "ivan", password, salts);
        ::close(fd);
        return verdict;
    }

    velt::test::TempHome home;
    standin::Options options;
    std::unique_ptr<standin::Server> server;
};

TEST_F(StandinRaw, PasswordAnswerIsCheckedInTheCodePage)
{
    // "секрет" in CP1251.
    EXPECT_EQ(loginWith("\xf1\xe5\xea\xf0\xe5\xf2").tag, 10);
    Element refused = loginWith("секрет"); // the UTF-8 bytes are not the password
    EXPECT_EQ(refused.tag, 11);
    for (int i = 0; i < 500 && server->logins() + server->refusals() < 2; ++i)
        ::usleep(10000);
    EXPECT_EQ(server->logins(), 1);
    EXPECT_EQ(server->refusals(), 1);
}

TEST_F(StandinRaw, SomethingElseThanAPreludeIsLoggedAndClosed)
{
    start();
    int fd = dial(server->port());
    sendAll(fd, "GET / HTTP/1.0\r\n\r\n");
    EXPECT_EQ(readExactly(fd, 1), "");
    ::close(fd);
    EXPECT_TRUE(server->waitLog(
        [](const std::vector<standin::LogEntry>& log) {
            for (const auto& e : log)
                if (e.direction == '!' && e.head.find("signature") != std::string::npos)
                    return true;
            return false;
        },
        5000));
}

// The client's prelude is checked as a real server checks it: what the client writes
// passes, a prelude that breaks the version, an element's width or value, the order or
// the user is refused with the server's error (code 8193 for the version).
TEST_F(StandinRaw, ThePreludeIsCheckedAsARealServerChecksIt)
{
    start();
    using Change = std::function<void(std::vector<Element>&)>;
    auto at = [](std::vector<Element>& p, uint8_t tag) {
        for (size_t i = 0; i < p.size(); ++i)
            if (p[i].tag == tag)
                return p.begin() + static_cast<long>(i);
        return p.end();
    };
    struct Case {
        const char* what;
        Change change;
        uint32_t code;
        const char* message; // empty: accepted
    } cases[] = {
        {"as written", [](std::vector<Element>&) {}, 0, ""},
        {"optional elements",
         [&](std::vector<Element>& p) {
             p.insert(at(p, 26), Element{135, "ключ"});
             p.insert(at(p, 27), Element{142, "jwt"});
             p.insert(at(p, 134), value<double>(129, 7));
             p.insert(at(p, 134), Element{42, ""});
             p.insert(at(p, 134), value<uint32_t>(31, 1));
             p.insert(at(p, 134), value<uint32_t>(125, 1));
             *at(p, 134) = value<uint32_t>(134, 3);
             at(p, 20)->payload.clear();
         },
         0, ""},
        {"no time zone", [&](std::vector<Element>& p) { p.erase(at(p, 138)); }, 0, ""},
        {"version", [&](std::vector<Element>& p) { *at(p, 7) = value<uint32_t>(7, 9); }, 8193,
         "Несовпадение версий протокола взаимодействия клиента(9) и сервера(10)"},
        {"width", [&](std::vector<Element>& p) { at(p, 78)->payload = std::string("\x06\x00", 2); }, 0,
         "Неверный формат пролога клиента: элемент 78 длиной 2 байт вместо 4"},
        {"constant", [&](std::vector<Element>& p) { *at(p, 131) = value<uint32_t>(131, 5); }, 0,
         "Неверный формат пролога клиента: элемент 131 со значением 5"},
        {"no user element", [&](std::vector<Element>& p) { p.erase(at(p, 20)); }, 0,
         "Неверный формат пролога клиента: элемент 26 вместо 20"},
        {"empty user", [&](std::vector<Element>& p) { at(p, 20)->payload.clear(); }, 0, "Не указано имя пользователя"},
        {"kind without a token", [&](std::vector<Element>& p) { *at(p, 134) = value<uint32_t>(134, 3); }, 0,
         "Неверный формат пролога клиента: элемент 134 со значением 3"},
        {"order", [&](std::vector<Element>& p) { std::iter_swap(at(p, 26), at(p, 27)); }, 0,
         "Неверный формат пролога клиента: элемент 27 вместо 26"},
        {"unknown element", [&](std::vector<Element>& p) { p.insert(at(p, 9), Element{99, "x"}); }, 0,
         "Неверный формат пролога клиента: элемент 99 вместо 9"},
        {"broken descriptor", [&](std::vector<Element>& p) { at(p, 128)->payload = "\x01\x05" "ab"; }, 0,
         "Неверный формат пролога клиента: элемент 128 не читается"},
        {"twice", [&](std::vector<Element>& p) { p.insert(at(p, 9), Element{14, ""}); }, 0,
         "Неверный формат пролога клиента: элемент 14 вместо 9"},
    };
    for (const Case& c : cases) {
        std::vector<Element> p = preludeElements("ivan");
        c.change(p);
        int fd = dial(server->port());
        sendAll(fd, encode(p));
        EXPECT_EQ(readElement(fd).tag, 201) << c.what;
        EXPECT_EQ(readElement(fd).payload, std::string("\x0a\0\0\0", 4)) << c.what;
        Element next = readElement(fd);
        if (!*c.message) {
            EXPECT_EQ(next.tag, 71) << c.what; // the login goes on with the server's facts
        } else {
            if (c.code) {
                EXPECT_EQ(next.tag, 101) << c.what;
                EXPECT_EQ(next.payload, std::string(reinterpret_cast<const char*>(&c.code), 4)) << c.what;
                next = readElement(fd);
            }
            EXPECT_EQ(next.tag, 13) << c.what;
            EXPECT_EQ(standin::decodeUtf8Text(next.payload), c.message) << c.what;
        }
        ::close(fd);
    }
}

TEST(StandinThrottle, FailuresPushTheNextTurnOut)
{
    using std::chrono::milliseconds;
    standin::LoginThrottle t(50, 300);
    auto now = standin::LoginThrottle::Clock::now();
    EXPECT_EQ(t.turn("a", now), now); // no history: at once
    t.failed("a", now);
    EXPECT_EQ(t.turn("b", now), now); // another address or user is not slowed
    // Attempts queue behind each other, one delay apart.
    EXPECT_EQ(t.turn("a", now), now + milliseconds(50));
    EXPECT_EQ(t.turn("a", now), now + milliseconds(100));
    // The delay doubles per failure up to the ceiling.
    auto later = now + milliseconds(1000);
    for (int i = 0; i < 5; ++i)
        t.failed("a", later);
    EXPECT_EQ(t.turn("a", later), later + milliseconds(300));
    t.succeeded("a");
    EXPECT_EQ(t.turn("a", later), later);
    EXPECT_EQ(t.size(), 0u);
}

// Failed logins of one address and user are answered ever later; the right password
// still gets in.
TEST_F(StandinRaw, FailedLoginsAreSlowed)
{
    options.failedLoginDelayMs = 200;
    options.failedLoginDelayMaxMs = 400;
    start();
    auto timed = [&](const std::string& password, int expectTag) {
        auto t0 = std::chrono::steady_clock::now();
        EXPECT_EQ(loginWith(password).tag, expectTag);
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
    };
    // The turn counts from the last verdict: the time the client took to come back is
    // part of the delay, hence the slack.
    timed("wrong", 11);
    EXPECT_GE(timed("wrong", 11), 150);
    EXPECT_GE(timed("\xf1\xe5\xea\xf0\xe5\xf2", 10), 300);
    // The success forgot the history.
    timed("wrong", 11);
    EXPECT_GE(timed("wrong", 11), 150);
}

// Salts and password answers never reach the log (with them the password is found
// offline), and the log file holds each line as soon as it is written.
TEST_F(StandinRaw, TheLogKeepsNoLoginSecretsAndIsWrittenAtOnce)
{
    options.logFile = home.file("server.log");
    start();
    std::pair<std::string, std::string> salts;
    ASSERT_EQ(loginWith("\xf1\xe5\xea\xf0\xe5\xf2", &salts).tag, 10);
    std::string h1 = digest(EVP_md5(), "ivan:" + salts.first + ":\xf1\xe5\xea\xf0\xe5\xf2");
    std::string answer = digest(EVP_md5(), h1 + ":" + salts.second);
    ASSERT_TRUE(hasEvent(*server, "connection ended"));
    std::stringstream file;
    file << std::ifstream(options.logFile).rdbuf();
    std::string text = file.str();
    EXPECT_NE(text.find("> 20 (4) 6976616e"), std::string::npos) << text; // the user, as a check
    EXPECT_NE(text.find("< 22 (8) (hidden)"), std::string::npos) << text;
    EXPECT_NE(text.find("> 21 (16) (hidden)"), std::string::npos) << text;
    for (const std::string& secret : {salts.first, salts.second, answer})
        EXPECT_EQ(text.find(standin::hex(secret.data(), secret.size())), std::string::npos) << text;
    int seen = 0;
    for (const auto& e : server->log()) {
        if (e.tag == 21 || e.tag == 22 || e.tag == 24) {
            ++seen;
            EXPECT_TRUE(e.head.empty());
            EXPECT_GT(e.size, 0u);
        }
    }
    EXPECT_EQ(seen, 3);
}

// The script request makes the server misbehave on purpose: only a server started
// with the test controls serves it; others answer it as an unknown code.
TEST_F(StandinRaw, ScriptedMisbehaviourOnlyWithTestControls)
{
    std::string script;
    standin::appendElement(script, standin::ScriptChunk, std::string("x"));
    standin::appendElement(script, standin::ScriptResult, nullptr, 0);
    auto ask = [&](uint16_t port, const std::string& user, const std::string& password) {
        int fd = dial(port);
        EXPECT_EQ(login(fd, user, password).tag, 10);
        sendAll(fd, request(1, standin::kScriptCode, script));
        Element reply = readElement(fd);
        std::string text;
        if (reply.tag == 5)
            text = standin::decodeUtf8Text(readElement(fd).payload);
        ::close(fd);
        return std::make_pair(reply.tag, text);
    };
    const std::pair<uint8_t, std::string> refused{5, "Неизвестный код запроса 9100"};
    start();
    EXPECT_EQ(ask(server->port(), "ivan", "\xf1\xe5\xea\xf0\xe5\xf2"), refused);
    server->update([](standin::Options& o) { o.testControls = true; });
    EXPECT_EQ(ask(server->port(), "ivan", "\xf1\xe5\xea\xf0\xe5\xf2").first, 2);
    {
        Executable plain({});
        EXPECT_EQ(ask(plain.port, "demo", "demo"), refused);
    }
    Executable controlled({"--test-controls"});
    EXPECT_EQ(ask(controlled.port, "demo", "demo").first, 2);
}

TEST(StandinWire, TextsAndFraming)
{
    EXPECT_EQ(standin::encodeUtf8Text("Привет"), "\xcf\xf0\xe8\xe2\xe5\xf2");
    EXPECT_EQ(standin::encodeUtf8Text("日本"), "\x07\x0b日本");
    EXPECT_EQ(standin::decodeUtf8Text("\x07\x0b日本"), "日本");
    std::string big;
    standin::appendElement(big, 3, std::string(241, 'x'));
    EXPECT_EQ(standin::hex(big.data(), 6), "ff03f1000000");
    EXPECT_THROW(standin::parseElements(std::string("\x03\x05", 2) + "ab"), standin::WireError);
}

TEST(StandinUsers, MalformedFileNamesTheLine)
{
    velt::test::TempHome home;
    std::ofstream(home.file("bad.ini")) << "[a]\npassword = x\nhash = sha1\n";
    standin::Users users;
    try {
        users.load(home.file("bad.ini"));
        FAIL() << "accepted";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(":3:"), std::string::npos) << e.what();
    }
    EXPECT_THROW(users.load(home.file("missing.ini")), std::runtime_error);
}

TEST(StandinExecutable, ServesTheDemoSolution)
{
    Executable server({});
    int fd = dial(server.port);
    Element verdict = login(fd, "demo", "demo");
    EXPECT_EQ(verdict.tag, 10);
    ::close(fd);
    int status = server.stop();
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

} // namespace
