#include "net/TLSConnection.h"

#include "adt/adt_exception.h"
#include "adt/adt_log.h"

#include <openssl/err.h>
#include <openssl/x509_vfy.h>

#include <dirent.h>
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
    tls->connect(socket, peerName);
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

void TLSConnection::connect(adt::Socket& socket, const adt::LongString& peerName)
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
        if (SSL_connect(_ssl) != 1) {
            long verify = SSL_get_verify_result(_ssl);
            if (verify != X509_V_OK) {
                adt::StringBuffer line;
                line << "connectToServer: TLS: " << X509_verify_cert_error_string(verify);
                adt::WriteLog(adt::Err, line);
            }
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
    // Decrypted bytes first; else wait for the socket within its receive time-out.
    if (SSL_pending(_ssl) == 0 && _socket && !_socket->WaitForRead(_socket->timeout))
        return 0;
    int n = SSL_read(_ssl, data, static_cast<int>(size > 0x7FFFFFFF ? 0x7FFFFFFF : size));
    if (n > 0)
        return static_cast<unsigned>(n);
    int code = SSL_get_error(_ssl, n);
    ERR_clear_error();
    if (code == SSL_ERROR_ZERO_RETURN)
        return 0;
    tlsIoError("Ошибка чтения TLS (", code);
}

void TLSConnection::write(const void* data, unsigned size)
{
    const char* p = static_cast<const char*>(data);
    while (size) {
        int n = SSL_write(_ssl, p, static_cast<int>(size > 0x7FFFFFFF ? 0x7FFFFFFF : size));
        if (n <= 0) {
            int code = SSL_get_error(_ssl, n);
            ERR_clear_error();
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
