// The stand-in server seen from a raw socket: its prelude and login bytes, its checks of
// the password answer, its users file, and the executable.

#include "StandinServer.h"

#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <openssl/evp.h>

#include <arpa/inet.h>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using standin::Element;

int dial(uint16_t port)
{
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    timeval tv{5, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    return fd;
}

void sendAll(int fd, const std::string& bytes)
{
    ASSERT_EQ(::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
}

std::string readExactly(int fd, size_t n)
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

std::string digest(const EVP_MD* md, const std::string& data)
{
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned len = 0;
    EVP_Digest(data.data(), data.size(), out, &len, md, nullptr);
    return std::string(reinterpret_cast<char*>(out), len);
}

const std::string kServerPrelude("\xc9\x06tio\x00\x01\x00\x07\x04\x0a\x00\x00\x00", 14);

// A minimal client prelude: the signature, the user and the end mark.
std::string prelude(const std::string& user)
{
    std::string p("\xc9\x06tio\x00\x01\x00", 8);
    p += '\x14';
    p += static_cast<char>(user.size());
    p += user;
    p += std::string("\x09\x00", 2);
    return p;
}

class StandinRaw : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::ofstream(home.file("users.ini")) << "[ivan]\npassword = секрет\nhash = md5\nid = 5\n";
        standin::Options o;
        o.usersFile = home.file("users.ini");
        server = std::make_unique<standin::Server>(o);
        server->start(0);
    }

    // Logs in as ivan with the password; returns what the server answered.
    std::string loginWith(const std::string& password)
    {
        int fd = dial(server->port());
        sendAll(fd, prelude("ivan"));
        EXPECT_EQ(readExactly(fd, kServerPrelude.size()), kServerPrelude);
        // Facts: version, capabilities, session and application ids; then the salts.
        std::string facts = readExactly(fd, 18 + 6 + 10 + 10);
        EXPECT_EQ(facts.substr(0, 2), std::string("\x47\x10", 2));
        std::string salts = readExactly(fd, 20);
        EXPECT_EQ(salts[0], '\x16');
        EXPECT_EQ(salts[1], '\x08');
        EXPECT_EQ(salts[10], '\x18');
        std::string salt1 = salts.substr(2, 8), salt2 = salts.substr(12, 8);
        std::string h1 = digest(EVP_md5(), std::string("ivan:") + salt1 + ":" + password);
        std::string h2 = digest(EVP_md5(), h1 + ":" + salt2);
        sendAll(fd, std::string("\x15\x10", 2) + h2 + std::string("\x09\x00", 2));
        std::string reply = readExactly(fd, 2);
        if (reply.size() == 2)
            reply += readExactly(fd, static_cast<unsigned char>(reply[1]));
        ::close(fd);
        return reply;
    }

    velt::test::TempHome home;
    std::unique_ptr<standin::Server> server;
};

TEST_F(StandinRaw, PasswordAnswerIsCheckedInTheCodePage)
{
    // "секрет" in CP1251.
    EXPECT_EQ(loginWith("\xf1\xe5\xea\xf0\xe5\xf2"), std::string("\x0a\x00", 2));
    std::string refused = loginWith("секрет"); // the UTF-8 bytes are not the password
    ASSERT_GE(refused.size(), 2u);
    EXPECT_EQ(refused[0], '\x0b');
    for (int i = 0; i < 500 && server->logins() + server->refusals() < 2; ++i)
        ::usleep(10000);
    EXPECT_EQ(server->logins(), 1);
    EXPECT_EQ(server->refusals(), 1);
}

TEST_F(StandinRaw, SomethingElseThanAPreludeIsLoggedAndClosed)
{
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
    std::string exe = VELT_STANDIN_EXE;
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], 1);
        ::close(out[0]);
        ::execl(exe.c_str(), exe.c_str(), "--port", "0", "--print-port", static_cast<char*>(nullptr));
        _exit(127);
    }
    ::close(out[1]);
    char line[16] = {};
    ssize_t n = ::read(out[0], line, sizeof line - 1);
    ::close(out[0]);
    ASSERT_GT(n, 0);
    int fd = dial(static_cast<uint16_t>(std::atoi(line)));
    sendAll(fd, prelude("demo"));
    EXPECT_EQ(readExactly(fd, kServerPrelude.size()), kServerPrelude);
    ::close(fd);
    ::kill(pid, SIGTERM);
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

} // namespace
