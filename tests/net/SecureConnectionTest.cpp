// TLS with a test CA in the client's "cert" folder, the CONNECT proxy with Basic and
// Digest, key login with each key type, and domain authentication without a realm.
#include "NetTestSupport.h"

#include "../putty/PpkWriter.h"

#include "ConnectProxy.h"
#include "Session.h"

#include "net/NetHooks.h"
#include "net/ProxyDialogue.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <arpa/inet.h>
#include <cstdlib>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace nettest;

namespace {

std::string shell(const std::string& command)
{
    std::string full = command + " 2>&1";
    FILE* p = popen(full.c_str(), "r");
    std::string out;
    char buf[256];
    while (p && fgets(buf, sizeof buf, p))
        out += buf;
    int rc = p ? pclose(p) : -1;
    if (rc != 0)
        ADD_FAILURE() << command << "\n" << out;
    return out;
}

// A CA, a server certificate for "localhost" signed by it, and the hashed "cert" folder
// beside the client's executable in the test's home.
struct TestPki {
    explicit TestPki(const std::string& root) : dir(root + "/pki"), clientFolder(root + "/client")
    {
        mkdir(dir.c_str(), 0700);
        mkdir(clientFolder.c_str(), 0700);
        mkdir((clientFolder + "/cert").c_str(), 0700);
        const std::string ec = "-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes";
        shell("openssl req -x509 " + ec + " -keyout " + dir + "/ca.key -out " + dir +
            "/ca.pem -days 2 -subj /CN=VeltTestCA");
        shell("openssl req " + ec + " -keyout " + dir + "/server.key -out " + dir + "/server.csr -subj /CN=localhost");
        std::ofstream(dir + "/ext.cnf") << "subjectAltName=DNS:localhost\n";
        shell("openssl x509 -req -in " + dir + "/server.csr -CA " + dir + "/ca.pem -CAkey " + dir +
            "/ca.key -CAcreateserial -days 2 -extfile " + dir + "/ext.cnf -out " + dir + "/server.pem");
        shell("cp " + dir + "/ca.pem " + clientFolder + "/cert/ca.pem && openssl rehash " + clientFolder + "/cert");
    }
    std::string dir;
    std::string clientFolder;
};

std::string g_executable;

adt::LongString testExecutable()
{
    return adt::LongString(g_executable.c_str());
}

class Secure : public StandinTest {
protected:
    void SetUp() override
    {
        StandinTest::SetUp();
        pki = std::make_unique<TestPki>(home.path());
        g_executable = pki->clientFolder + "/velt-client";
        net::hooks::executablePath = testExecutable;
    }

    standin::Server& tlsServer()
    {
        return startServer([&](standin::Options& o) {
            o.tlsCertFile = pki->dir + "/server.pem";
            o.tlsKeyFile = pki->dir + "/server.key";
        });
    }

    void connectVia(const standin::Server& s, const std::string& host, uint16_t proxyPort = 0,
                    const std::string& proxyUser = "", const std::string& proxyPassword = "")
    {
        client = std::make_unique<ServerConnection>();
        core::ConnectionParams p;
        std::string address = host + ":" + std::to_string(s.port());
        p.serverAddress = address.c_str();
        p.userName = "demo";
        p.password = "demo";
        std::string proxy = proxyPort ? "127.0.0.1:" + std::to_string(proxyPort) : "";
        p.proxyAddress = proxy.c_str();
        p.proxyUser = proxyUser.c_str();
        p.proxyPassword = proxyPassword.c_str();
        client->connect(&p);
        client->start();
    }

    std::unique_ptr<TestPki> pki;
};

} // namespace

TEST_F(Secure, TlsLoginVerifiesTheCertificateAndTheName)
{
    useTlsOverTcp = true;
    standin::Server& server = tlsServer();
    connectVia(server, "localhost");
    ASSERT_TRUE(runUntilState(CS_CONNECTED, 10000));
    EXPECT_TRUE(client->stream().isTls());
    EXPECT_EQ(server.logins(), 1);
    client.reset();

    // The certificate names localhost: dialling the address itself must fail.
    connectVia(server, "127.0.0.1");
    ASSERT_TRUE(runUntilState(CS_ERROR, 60000));
    std::string text;
    errorCode(&text);
    EXPECT_NE(text.find("Невозможно создать TLS подключение"), std::string::npos) << text;
    EXPECT_EQ(server.logins(), 1);
    client.reset();

    // Without the CA in the folder nothing verifies.
    shell("rm -f " + pki->clientFolder + "/cert/*");
    connectVia(server, "localhost");
    ASSERT_TRUE(runUntilState(CS_ERROR, 60000));
    EXPECT_EQ(server.logins(), 1);
}

// A peer that takes the connection and never answers the handshake, and a server that
// stops in the middle of an element under TLS: both end within their time-outs.
TEST_F(Secure, StalledTlsPeersFailInsteadOfHanging)
{
    useTlsOverTcp = true;
    connectTimeoutMs = 300;
    int silent = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    ASSERT_EQ(::bind(silent, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(::listen(silent, 4), 0);
    ASSERT_EQ(::getsockname(silent, reinterpret_cast<sockaddr*>(&a), &len), 0);
    connect("localhost:" + std::to_string(ntohs(a.sin_port)), "demo", "demo");
    ASSERT_TRUE(runUntilState(CS_ERROR));
    std::string text;
    errorCode(&text);
    EXPECT_NE(text.find("Невозможно создать TLS подключение"), std::string::npos) << text;
    ::close(silent);
    client.reset();

    connectTimeoutMs = 10000;
    receiveTimeoutMs = 300;
    standin::Server& server = tlsServer();
    connectVia(server, "localhost");
    ASSERT_TRUE(runUntilState(CS_CONNECTED, 10000));
    TestRequest r(Script().garbage(bytes({0x02, 0x2c, 1, 2, 3})));
    r.asyncSend();
    ASSERT_TRUE(runUntilState(CS_ERROR));
    EXPECT_EQ(errorCode(), 1u);
}

TEST_F(Secure, ProxyWithBasicThenTheServer)
{
    standin::Server& server = startServer();
    standin::ProxyOptions po;
    po.password = "прокси-пароль";
    standin::ConnectProxy proxy(po);
    proxy.start();
    connectVia(server, "127.0.0.1", proxy.port(), "proxyuser", "прокси-пароль");
    ASSERT_TRUE(runUntilState(CS_CONNECTED, 10000));
    auto heads = proxy.requests();
    ASSERT_EQ(heads.size(), 2u);
    std::string target = "CONNECT 127.0.0.1:" + std::to_string(server.port()) + " HTTP/1.1\r\n";
    EXPECT_EQ(heads[0], target + "User-agent: Zazoz\r\n\r\n");
    EXPECT_NE(heads[1].find("Proxy-authorization: basic "), std::string::npos);
    EXPECT_EQ(proxy.tunnels(), 1);
    EXPECT_EQ(server.logins(), 1);
}

TEST_F(Secure, ProxyWithDigestAndTlsInsideTheTunnel)
{
    useTlsOverTcp = true;
    standin::Server& server = tlsServer();
    standin::ProxyOptions po;
    po.basic = true;
    po.digest = true; // both offered: Digest wins whatever the order
    po.password = "secret";
    po.bodyOn200 = "tunnel ready";
    standin::ConnectProxy proxy(po);
    proxy.start();
    connectVia(server, "localhost", proxy.port(), "proxyuser", "secret");
    ASSERT_TRUE(runUntilState(CS_CONNECTED, 10000));
    auto heads = proxy.requests();
    ASSERT_EQ(heads.size(), 2u);
    EXPECT_NE(heads[1].find("Proxy-authorization: Digest username=\"proxyuser\",realm=\"velt-proxy\",nonce=\"" +
                            proxy.nonce() + "\",opaque=\"op4que\",qop=auth,cnonce=\""),
              std::string::npos)
        << heads[1];
    EXPECT_TRUE(client->stream().isTls());
    EXPECT_EQ(client->stream().tlsPeerName(), "localhost");
    EXPECT_EQ(server.logins(), 1);
}

TEST_F(Secure, ProxyRefusals)
{
    standin::Server& server = startServer();
    struct Case {
        const char* name;
        standin::ProxyOptions options;
        std::string password;
        size_t requests;
    };
    standin::ProxyOptions wrong;
    wrong.digest = true;
    wrong.basic = false;
    wrong.password = "right";
    standin::ProxyOptions sha;
    sha.digest = true;
    sha.basic = false;
    sha.digestAlgorithm = "SHA-256";
    standin::ProxyOptions forbidden;
    forbidden.refuseLine = "HTTP/1.1 403 Forbidden";
    for (auto& c : {Case{"wrong password", wrong, "wrong", 2}, Case{"no MD5", sha, "x", 5},
                    Case{"forbidden", forbidden, "x", 1}}) {
        SCOPED_TRACE(c.name);
        standin::ConnectProxy proxy(c.options);
        proxy.start();
        connectVia(server, "127.0.0.1", proxy.port(), "proxyuser", c.password);
        ASSERT_TRUE(runUntilState(CS_ERROR, 60000));
        std::string text;
        errorCode(&text);
        if (c.requests != 5)
            EXPECT_EQ(text.rfind("Ошибка при подключении к прокси-серверу.\nHTTP/1.1 4", 0), 0u) << text;
        EXPECT_EQ(proxy.requests().size(), c.requests);
        for (const std::string& head : proxy.requests())
            if (c.requests == 5)
                EXPECT_EQ(head.find("Proxy-authorization"), std::string::npos);
        client.reset();
    }
    EXPECT_EQ(server.logins(), 0);
}

TEST(ProxyResponse, CapsAndBodies)
{
    auto read = [](const std::string& bytes, std::string& out) {
        adt::MemoryBuffer buffer;
        buffer.Assign(bytes.data(), bytes.size());
        adt::SeekableMemoryInputStream in(buffer);
        adt::StringBuffer text;
        try {
            net::readProxyResponse(in, text);
        } catch (const std::exception& e) {
            out = e.what();
            return false;
        }
        out.assign(text.c_str(), static_cast<size_t>(text.Length()));
        return true;
    };
    std::string out;
    EXPECT_TRUE(read("HTTP/1.1 200 OK\r\ncontent-length: 4\r\n\r\nbodyNEXT", out));
    EXPECT_EQ(out, "HTTP/1.1 200 OK\r\ncontent-length: 4\r\n\r\nbody");
    EXPECT_FALSE(read("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nshort", out));
    EXPECT_FALSE(read("HTTP/1.1 200 OK\r\n" + std::string(20000, 'x'), out));
    EXPECT_FALSE(read("HTTP/1.1 200 OK\r\nContent-Length: 99999999999\r\n\r\n", out));
    EXPECT_EQ(out, "Ошибка при подключении к прокси-серверу.");
}

// ---------------------------------------------------------------------------
// Key login

namespace {

using keytest::Blobs;
using keytest::Bytes;
using keytest::b64;
using keytest::ppkText;

struct KeyCase {
    const char* alg;
    std::function<Blobs()> make;
};

std::vector<KeyCase> keyCases()
{
    return {
        {"ssh-ed25519",
         [] {
             keytest::Pkey k(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"));
             return keytest::eddsaBlobs(k.get(), "ssh-ed25519");
         }},
        {"ecdsa-sha2-nistp256",
         [] {
             keytest::Pkey k(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"));
             return keytest::ecdsaBlobs(k.get(), "ecdsa-sha2-nistp256", "nistp256");
         }},
        {"ssh-rsa",
         [] {
             keytest::Pkey k(EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", static_cast<size_t>(2048)));
             return keytest::rsaBlobs(k.get());
         }},
        {"ssh-dss",
         [] {
             keytest::Pkey k = keytest::genDsa();
             return keytest::dsaBlobs(k.get());
         }},
    };
}

} // namespace

class KeyLogin : public StandinTest {
protected:
    void SetUp() override
    {
        StandinTest::SetUp();
        keys = home.file("keys");
        mkdir(keys.c_str(), 0700);
        authorizedKeyFolder = keys.c_str();
    }
    void TearDown() override
    {
        authorizedKeyFolder.Clear();
        explicitAuthorizedKey.Clear();
        StandinTest::TearDown();
    }

    // users.ini with one key user whose public key is that of blobs.
    void keyUser(const std::string& name, const std::string& alg, const Blobs& b)
    {
        std::ofstream(home.file(name + ".pub")) << alg << " " << b64(b.pub) << " test\n";
        std::ofstream(usersFile) << "[" << name << "]\nid = 2001\nkey = " << name << ".pub\n";
    }

    std::string keys;
};

TEST_F(KeyLogin, EachKeyTypeSignsTheChallenge)
{
    for (const KeyCase& c : keyCases()) {
        SCOPED_TRACE(c.alg);
        Blobs b = c.make();
        keyUser("keyuser", c.alg, b);
        std::ofstream(keys + "/keyuser.ppk") << ppkText(c.alg, b);
        standin::Server& server = startServer();
        connect(server, "keyuser", "");
        ASSERT_TRUE(runUntilState(CS_CONNECTED, 10000));
        EXPECT_TRUE(server.waitLog(
            [](const std::vector<standin::LogEntry>& log) {
                for (const auto& e : log)
                    if (e.direction == '!' && e.head == "key signature verified")
                        return true;
                return false;
            },
            2000));
        client.reset();
    }
}

TEST_F(KeyLogin, KeyFilesAndRefusals)
{
    KeyCase c = keyCases()[0];
    Blobs right = c.make(), other = c.make();
    keyUser("keyuser", c.alg, right);

    // With a host set, the file named with the host wins over the plain one.
    std::ofstream(keys + "/keyuser.ppk") << ppkText(c.alg, other);
    std::ofstream(keys + "/keyuser@127.0.0.1.ppk") << ppkText(c.alg, right);
    standin::Server& server = startServer();
    connect(server, "keyuser", "");
    ASSERT_TRUE(runUntilState(CS_CONNECTED, 10000));
    client.reset();

    // The plain file with the wrong key: the server refuses the signature.
    std::remove((keys + "/keyuser@127.0.0.1.ppk").c_str());
    connect(server, "keyuser", "");
    ASSERT_TRUE(runUntilState(CS_ERROR, 60000));
    EXPECT_EQ(errorCode(), 8224u);
    client.reset();

    // No key file: the client gives up with 47 and says which file it missed.
    std::remove((keys + "/keyuser.ppk").c_str());
    connect(server, "keyuser", "");
    ASSERT_TRUE(runUntilState(CS_ERROR, 60000));
    EXPECT_TRUE(LogCapture::contains("Отсутствует сертификат: " + keys + "/keyuser.ppk"));
    client.reset();

    // A key name from the user name may not leave the keys folder.
    std::ofstream(home.file("escaped.ppk")) << ppkText(c.alg, right);
    std::ofstream(usersFile) << "[x]\nid = 1\nkey = keyuser.pub\n";
    standin::Server& second = startServer();
    connect(second, "x/../escaped", "");
    ASSERT_TRUE(runUntilState(CS_ERROR, 60000));
    EXPECT_TRUE(LogCapture::contains("Недопустимое имя сертификата: ../escaped"));
    EXPECT_EQ(second.logins(), 0);
}

TEST_F(StandinTest, DomainLoginWithoutARealmFails)
{
    std::ofstream(home.file("krb5.conf")) << "[libdefaults]\n dns_lookup_kdc = false\n dns_lookup_realm = false\n";
    setenv("KRB5_CONFIG", home.file("krb5.conf").c_str(), 1);
    setenv("KRB5CCNAME", ("FILE:" + home.file("no-ccache")).c_str(), 1);
    std::ofstream(usersFile) << "[domainuser]\nid = 3001\nprincipal = velt/server.example@EXAMPLE.TEST\n";
    standin::Server& server = startServer();
    connect(server, "domainuser", "pw");
    ASSERT_TRUE(runUntilState(CS_ERROR, 60000));
    std::string text;
    EXPECT_EQ(errorCode(&text), 8224u);
    EXPECT_TRUE(server.waitLog(
        [](const std::vector<standin::LogEntry>& log) {
            for (const auto& e : log)
                if (e.direction == '!' && e.head == "the client gave up the domain login")
                    return true;
            return false;
        },
        2000));
    EXPECT_EQ(server.logins(), 0);
}
