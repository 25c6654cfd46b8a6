#pragma once
// The connection's byte stream over its socket: plain TCP or TLS (NetHooks.h). A
// connection that must use TLS never falls back to plain TCP.

#include "net/NetHooks.h"

#include "adt/adt_socket.h"
#include "adt/adt_strings.h"

#include <memory>

class ClientSocketStream : public adt::SocketStream {
public:
    ClientSocketStream() = default;
    ~ClientSocketStream() override;

    // Ends any TLS session and opens a new TCP socket.
    void create();
    // Connects within the time-out; with TLS wanted, starts it against peerName, the host
    // the client means to reach, unless deferTls leaves that to a later startTls (the
    // tunnel through a proxy must stand first).
    void connect(const adt::SocketAddress& address, unsigned timeoutMs, const adt::LongString& peerName,
                 bool deferTls = false);
    void startTls(const adt::LongString& peerName);
    void shutdown(adt::Socket::HowShutdown how);
    void endTls();

    unsigned int Read(void* buffer, unsigned int size) override;
    size_t Available() override;
    void Write(const void* data, unsigned int size) override;
    void WriteVector(const adt::IOVector* vector, int count) override;

    bool isTls() const { return _tls != nullptr; }
    const adt::LongString& tlsPeerName() const { return _peerName; }

private:
    std::unique_ptr<net::TlsConnection> _tls;
    adt::LongString _peerName;
};
