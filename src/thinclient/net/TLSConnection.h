#pragma once
// TLS over the connection's TCP socket through OpenSSL. The server's certificate must
// verify against the trusted certificates and name the host the client meant to reach.

#include "net/NetHooks.h"

#include "adt/adt_socket.h"
#include "adt/adt_strings.h"

#include <openssl/ssl.h>

#include <memory>

// An OpenSSL client context with the trusted certificates: the "cert" folder beside the
// executable when it holds files, else the library's default locations.
class SSLContext {
public:
    SSLContext();
    ~SSLContext();
    SSLContext(const SSLContext&) = delete;
    SSLContext& operator=(const SSLContext&) = delete;

    SSL_CTX* release();
    SSL_CTX* get() const { return _ctx; }

private:
    SSL_CTX* _ctx = nullptr;
};

class TLSConnection : public net::TlsConnection {
public:
    TLSConnection() = default;
    ~TLSConnection() override;

    // Handshakes over the connected socket within timeoutMs; throws adt::Exception on any
    // failure, the partly built session freed. The socket stays non-blocking while the
    // session lives.
    void connect(adt::Socket& socket, const adt::LongString& peerName, unsigned timeoutMs);

    unsigned read(void* data, unsigned size) override;
    void write(const void* data, unsigned size) override;
    size_t pending() override;
    void shutdown() override;

private:
    void free();

    SSL_CTX* _ctx = nullptr;
    SSL* _ssl = nullptr;
    BIO* _bio = nullptr; // set once the handshake succeeded
    adt::Socket* _socket = nullptr;
    bool _nonBlocking = false;
};

namespace net {
// The default TLS layer of the connection.
std::unique_ptr<TlsConnection> startOpenSslTls(adt::Socket& socket, const adt::LongString& peerName);
// The executable's folder with a trailing "/", through hooks::executablePath.
adt::LongString executableFolder();
} // namespace net
