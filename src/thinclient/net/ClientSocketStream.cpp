#include "net/ClientSocketStream.h"

#include "net/ServerConnection.h"

ClientSocketStream::~ClientSocketStream()
{
    try {
        endTls();
    } catch (...) {
    }
}

void ClientSocketStream::endTls()
{
    if (!_tls)
        return;
    std::unique_ptr<net::TlsConnection> tls = std::move(_tls);
    tls->shutdown();
}

void ClientSocketStream::create()
{
    endTls();
    Create(adt::Socket::Stream);
    if (nagleOffCmdOption)
        EnableNagle(false);
}

void ClientSocketStream::connect(const adt::SocketAddress& address, unsigned timeoutMs, const adt::LongString& peerName,
                                 bool deferTls)
{
    endTls();
    Connect(address, timeoutMs);
    _peerName = peerName;
    if (useTlsOverTcp && !deferTls)
        startTls(peerName);
}

void ClientSocketStream::startTls(const adt::LongString& peerName)
{
    endTls();
    _peerName = peerName;
    _tls = net::hooks::startTls(*this, peerName);
    if (!_tls)
        throw adt::Exception("Невозможно создать TLS подключение");
}

void ClientSocketStream::shutdown(adt::Socket::HowShutdown how)
{
    endTls();
    Shutdown(how);
}

unsigned int ClientSocketStream::Read(void* buffer, unsigned int size)
{
    if (_tls)
        return _tls->read(buffer, size);
    return adt::SocketStream::Read(buffer, size);
}

size_t ClientSocketStream::Available()
{
    if (_tls) {
        size_t n = _tls->pending();
        if (n)
            return n;
    }
    return adt::SocketStream::Available();
}

void ClientSocketStream::Write(const void* data, unsigned int size)
{
    if (_tls)
        _tls->write(data, size);
    else
        adt::SocketStream::Write(data, size);
}

void ClientSocketStream::WriteVector(const adt::IOVector* vector, int count)
{
    if (!_tls) {
        adt::SocketStream::WriteVector(vector, count);
        return;
    }
    for (int i = 0; i < count; ++i)
        if (vector[i].len)
            _tls->write(vector[i].data, vector[i].len);
}
