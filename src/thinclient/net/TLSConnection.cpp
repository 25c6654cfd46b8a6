#include "net/TLSConnection.h"

#include "net/ServerConnection.h"

#include "adt/adt_clock.h"
#include "adt/adt_exception.h"
#include "adt/adt_log.h"

#include <openssl/err.h>
#include <openssl/x509_vfy.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/socket.h>

namespace {

// A folder that exists and holds at least one entry besides "." and "..".
bool nonEmptyFolder(const adt::LongString& path)
{
    DIR* dir = opendir(path.c_str());
    if (!dir)
        return false;
    bool found = false;
    while (dirent* e = readdir(dir)) {
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) {
            found = true;
            break;
        }
    }
    closedir(dir);
    return found;
}

[[noreturn]] void tlsIoError(const char* what, int code)
{
    adt::StringBuffer text;
    text << what << code << ")";
    throw adt::SocketException(text.c_str());
}

constexpr unsigned kNoLimit = 0xFFFFFFFFu;

bool setNonBlocking(int handle, bool on)
{
    int flags = ::fcntl(handle, F_GETFL, 0);
    if (flags < 0)
        return false;
    return ::fcntl(handle, F_SETFL, on ? flags | O_NONBLOCK : flags & ~O_NONBLOCK) == 0;
}

// Milliseconds left of a limit that started at start; kNoLimit stays unlimited.
unsigned leftOf(int64_t start, unsigned limitMs)
{
    if (limitMs == kNoLimit)
        return kNoLimit;
    int64_t spent = adt::Clock() - start;
    return spent >= static_cast<int64_t>(limitMs) ? 0 : static_cast<unsigned>(limitMs - spent);
}

// Waits for what the session asked for (SSL_ERROR_WANT_READ or _WRITE) within the
// milliseconds left; the waits pass the idle points. False when the time is up.
bool waitForSession(int handle, int sslError, unsigned leftMs)
{
    if (leftMs == 0)
        return false;
    return adt::WaitSocket(handle, sslError == SSL_ERROR_WANT_WRITE ? adt::WAIT_WRITE : adt::WAIT_READ, leftMs);
}

} // namespace

namespace net {

adt::LongString executableFolder()
{
    adt::LongString path = hooks::executablePath();
    const char* p = path.c_str();
    const char* slash = std::strrchr(p, '/');
    if (!slash)
        return adt::LongString("./");
    return adt::LongString(p, static_cast<int>(slash - p + 1));
}

std::unique_ptr<TlsConnection> startOpenSslTls(adt::Socket& socket, const adt::LongString& peerName)
{
    auto tls = std::make_unique<TLSConnection>();
    tls->connect(socket, peerName, connectTimeoutMs);
    return tls;
}

} // namespace net

SSLContext::SSLContext()
{
    _ctx = SSL_CTX_new(TLS_client_method());
    if (!_ctx)
        return;
    adt::LongString folder = net::executableFolder();
    folder += "cert";
    bool loaded = false;
    if (nonEmptyFolder(folder)) {
        loaded = SSL_CTX_load_verify_locations(_ctx, nullptr, folder.c_str()) == 1;
        if (!loaded) {
            adt::StringBuffer line;
            line << "Невозможно загрузить доверенные сертификаты" << " из папки " << folder;
            adt::WriteLog(adt::Err, line);
        }
    }
    if (!loaded && SSL_CTX_set_default_verify_paths(_ctx) != 1)
        adt::WriteLog(adt::Err, "Невозможно загрузить доверенные сертификаты");
    ERR_clear_error();
    SSL_CTX_set_mode(_ctx, SSL_MODE_AUTO_RETRY);
    SSL_CTX_set_quiet_shutdown(_ctx, 1);
    SSL_CTX_set_verify(_ctx, SSL_VERIFY_PEER, nullptr);
}

SSLContext::~SSLContext()
{
    if (_ctx)
        SSL_CTX_free(_ctx);
}

SSL_CTX* SSLContext::release()
{
    SSL_CTX* c = _ctx;
    _ctx = nullptr;
    return c;
}

TLSConnection::~TLSConnection()
{
    free();
}

void TLSConnection::free()
{
    if (_nonBlocking && _socket && _socket->IsOpen())
        setNonBlocking(_socket->handle, false);
    _nonBlocking = false;
    if (_ssl) {
        if (_bio)
            SSL_shutdown(_ssl);
        SSL_free(_ssl);
    }
    _ssl = nullptr;
    _bio = nullptr;
    if (_ctx)
        SSL_CTX_free(_ctx);
    _ctx = nullptr;
    ERR_clear_error();
}

void TLSConnection::connect(adt::Socket& socket, const adt::LongString& peerName, unsigned timeoutMs)
{
    _socket = &socket;
    try {
        SSLContext context;
        _ctx = context.release();
        if (!_ctx)
            throw adt::Exception("Невозможно создать контекст SSL");
        _ssl = SSL_new(_ctx);
        if (!_ssl)
            throw adt::Exception("Невозможно создать объект SSL");
        BIO* bio = BIO_new_socket(socket.handle, BIO_NOCLOSE);
        if (!bio)
            throw adt::Exception("Невозможно создать объект BIO подключения TLS");
        SSL_set_bio(_ssl, bio, bio);
        if (SSL_set1_host(_ssl, peerName.c_str()) != 1)
            throw adt::Exception("Ошибка установки имени сервера в проверке сертификата сервера");
        if (SSL_set_tlsext_host_name(_ssl, peerName.c_str()) != 1)
            throw adt::Exception("Ошибка установки имени сервера в объекте SSL");
        // The session runs over a non-blocking socket: a peer that stops answering in the
        // middle of a record must not hold the client beyond its time-outs.
        _nonBlocking = setNonBlocking(socket.handle, true);
        if (!_nonBlocking)
            throw adt::Exception("Невозможно создать TLS подключение");
        int64_t start = adt::Clock();
        while (true) {
            int rc = SSL_connect(_ssl);
            if (rc == 1)
                break;
            int code = SSL_get_error(_ssl, rc);
            if ((code == SSL_ERROR_WANT_READ || code == SSL_ERROR_WANT_WRITE) &&
                waitForSession(socket.handle, code, leftOf(start, timeoutMs)))
                continue;
            long verify = SSL_get_verify_result(_ssl);
            adt::StringBuffer line;
            line << "connectToServer: TLS: ";
            if (code == SSL_ERROR_WANT_READ || code == SSL_ERROR_WANT_WRITE)
                line << "no handshake within " << timeoutMs << " ms";
            else if (verify != X509_V_OK)
                line << X509_verify_cert_error_string(verify);
            else
                line << "handshake failed (" << code << ")";
            adt::WriteLog(adt::Err, line);
            throw adt::Exception("Невозможно создать TLS подключение");
        }
        _bio = bio;
    } catch (...) {
        free();
        throw;
    }
}

unsigned TLSConnection::read(void* data, unsigned size)
{
    if (size == 0)
        return 0;
    // Decrypted bytes first; else wait for the rest of a record within the socket's
    // receive time-out, which ends as a read without data.
    int64_t start = adt::Clock();
    while (true) {
        int n = SSL_read(_ssl, data, static_cast<int>(size > 0x7FFFFFFF ? 0x7FFFFFFF : size));
        if (n > 0)
            return static_cast<unsigned>(n);
        int code = SSL_get_error(_ssl, n);
        ERR_clear_error();
        if (code == SSL_ERROR_ZERO_RETURN)
            return 0;
        if (code == SSL_ERROR_WANT_READ || code == SSL_ERROR_WANT_WRITE) {
            if (!_socket || !waitForSession(_socket->handle, code, leftOf(start, _socket->timeout)))
                return 0;
            continue;
        }
        tlsIoError("Ошибка чтения TLS (", code);
    }
}

void TLSConnection::write(const void* data, unsigned size)
{
    const char* p = static_cast<const char*>(data);
    while (size) {
        int n = SSL_write(_ssl, p, static_cast<int>(size > 0x7FFFFFFF ? 0x7FFFFFFF : size));
        if (n <= 0) {
            int code = SSL_get_error(_ssl, n);
            ERR_clear_error();
            // As a plain write, it waits until the peer takes the bytes; the same bytes
            // are offered again.
            if ((code == SSL_ERROR_WANT_READ || code == SSL_ERROR_WANT_WRITE) && _socket &&
                waitForSession(_socket->handle, code, kNoLimit))
                continue;
            tlsIoError("Ошибка записи TLS (", code);
        }
        p += n;
        size -= static_cast<unsigned>(n);
    }
}

size_t TLSConnection::pending()
{
    return _ssl ? static_cast<size_t>(SSL_pending(_ssl)) : 0;
}

void TLSConnection::shutdown()
{
    free();
}
