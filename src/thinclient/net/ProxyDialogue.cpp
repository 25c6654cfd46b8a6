#include "net/ProxyDialogue.h"

#include "net/ServerConnection.h"

#include "common/Base64.h"
#include "common/sec_md5c.h"

#include "adt/adt_exception.h"
#include "adt/adt_log.h"

#include <cstring>
#include <strings.h>
#include <sys/random.h>

namespace net {

namespace {

const char* const kProxyError = "Ошибка при подключении к прокси-серверу.";

bool startsWithNoCase(const char* text, const char* end, const char* prefix)
{
    size_t n = std::strlen(prefix);
    return static_cast<size_t>(end - text) >= n && strncasecmp(text, prefix, n) == 0;
}

// The value of name="..." in a challenge line; the name must start the line or follow a
// blank or a comma, so that nonce never matches inside another parameter.
adt::LongString challengeValue(const char* from, const char* to, const char* name)
{
    size_t n = std::strlen(name);
    for (const char* p = from; p + n + 2 <= to; ++p) {
        if (std::strncmp(p, name, n) != 0 || p[n] != '=' || p[n + 1] != '"')
            continue;
        if (p != from && p[-1] != ' ' && p[-1] != ',' && p[-1] != '\t')
            continue;
        const char* start = p + n + 2;
        const char* close = static_cast<const char*>(std::memchr(start, '"', static_cast<size_t>(to - start)));
        if (!close)
            return adt::LongString();
        return adt::LongString(start, static_cast<int>(close - start));
    }
    return adt::LongString();
}

adt::LongString md5Hex(const adt::StringBuffer& text)
{
    adt::StringBuffer out;
    digestMD5_hex(reinterpret_cast<const unsigned char*>(text.c_str()), out);
    return adt::LongString(out);
}

void refuse(const char* response, size_t length, adt::LongString& error)
{
    const char* end = response + length;
    const char* lf = static_cast<const char*>(std::memchr(response, '\n', length));
    adt::StringBuffer text;
    text << kProxyError << "\n" << adt::LongString(response, static_cast<int>((lf ? lf : end) - response));
    error = text;
}

} // namespace

void digestMD5_hex(const unsigned char* text, adt::StringBuffer& out)
{
    unsigned char digest[MD5_HASH_LEN];
    MD5_CTX context;
    MD5Init(&context);
    MD5Update(&context, text, static_cast<unsigned>(std::strlen(reinterpret_cast<const char*>(text))));
    MD5Final(digest, &context);
    static const char digits[] = "0123456789abcdef";
    char hex[2 * MD5_HASH_LEN + 1];
    for (unsigned i = 0; i < MD5_HASH_LEN; ++i) {
        hex[2 * i] = digits[digest[i] >> 4];
        hex[2 * i + 1] = digits[digest[i] & 15];
    }
    hex[2 * MD5_HASH_LEN] = 0;
    out << hex;
}

adt::LongString proxyClientNonce()
{
    unsigned char bytes[16];
    size_t have = 0;
    while (have < sizeof bytes) {
        ssize_t n = getrandom(bytes + have, sizeof bytes - have, 0);
        if (n <= 0)
            throw adt::Exception("Невозможно получить случайные данные");
        have += static_cast<size_t>(n);
    }
    static const char digits[] = "0123456789abcdef";
    char hex[33];
    for (int i = 0; i < 16; ++i) {
        hex[2 * i] = digits[bytes[i] >> 4];
        hex[2 * i + 1] = digits[bytes[i] & 15];
    }
    hex[32] = 0;
    return adt::LongString(hex);
}

void readProxyResponse(adt::InputStream& in, adt::StringBuffer& out)
{
    auto next = [&in, &out] {
        char c;
        if (in.Read(&c, 1) != 1)
            throw adt::Exception(kProxyError);
        out.Append(&c, 1);
    };
    while (true) {
        if (static_cast<size_t>(out.Length()) >= kProxyHeaderLimit)
            throw adt::Exception(kProxyError);
        next();
        size_t n = static_cast<size_t>(out.Length());
        if (n >= 5 && std::memcmp(out.c_str() + n - 4, "\r\n\r\n", 4) == 0)
            break;
    }
    const char* text = out.c_str();
    const char* end = text + out.Length();
    unsigned long long body = 0;
    bool announced = false;
    for (const char* line = std::strstr(text, "\r\n"); line && line < end; line = std::strstr(line + 2, "\r\n")) {
        const char* start = line + 2;
        if (!startsWithNoCase(start, end, "Content-Length: "))
            continue;
        announced = true;
        for (const char* p = start + 16; p < end && *p >= '0' && *p <= '9'; ++p) {
            body = body * 10 + static_cast<unsigned>(*p - '0');
            if (body > kProxyBodyLimit)
                throw adt::Exception(kProxyError);
        }
        break;
    }
    if (!announced)
        return;
    for (unsigned long long i = 0; i < body; ++i)
        next();
}

ProxyVerdict examineProxyResponse(const char* response, size_t length, ConnectionInfo& info, adt::LongString& error)
{
    error.Clear();
    const char* end = response + length;
    const char* space = static_cast<const char*>(std::memchr(response, ' ', length));
    if (!space) {
        refuse(response, length, error);
        return PROXY_REFUSED;
    }
    int status = 0;
    for (const char* p = space + 1; p < end && p < space + 4; ++p) {
        if (*p < '0' || *p > '9')
            break;
        status = status * 10 + (*p - '0');
    }
    if (status == 200)
        return PROXY_OPEN;
    if (status != 407 || info.proxyUser.IsEmpty() || info.proxyAuthScheme != 0) {
        refuse(response, length, error);
        return PROXY_REFUSED;
    }
    const char* line = response;
    while (true) {
        const char* crlf = nullptr;
        for (const char* p = line; p + 1 < end; ++p)
            if (p[0] == '\r' && p[1] == '\n') {
                crlf = p;
                break;
            }
        if (!crlf)
            break;
        line = crlf + 2;
        const char* lineEnd = line;
        while (lineEnd < end && *lineEnd != '\r' && *lineEnd != '\n')
            ++lineEnd;
        if (!startsWithNoCase(line, lineEnd, "Proxy-authenticate: "))
            continue;
        const char* scheme = line + 20;
        if (startsWithNoCase(scheme, lineEnd, "Digest")) {
            info.proxyAuthScheme = 2;
            const char* params = scheme + 6;
            while (params < lineEnd && *params == ' ')
                ++params;
            info.realm = challengeValue(params, lineEnd, "realm");
            info.nonce = challengeValue(params, lineEnd, "nonce");
            info.opaque = challengeValue(params, lineEnd, "opaque");
            info.qop = challengeValue(params, lineEnd, "qop");
            info.uri = challengeValue(params, lineEnd, "uri");
            info.algorithm = challengeValue(params, lineEnd, "algorithm");
            if (!info.algorithm.IsEmpty() && info.algorithm != "MD5")
                info.proxyAuthScheme = 0;
        } else if (startsWithNoCase(scheme, lineEnd, "Basic") && info.proxyAuthScheme == 0) {
            info.proxyAuthScheme = 1;
        }
    }
    return PROXY_RETRY;
}

void buildProxyRequest(const ConnectionInfo& info, const char* cnonce, adt::StringBuffer& out)
{
    adt::StringBuffer target;
    target << info.host << ":" << static_cast<unsigned>(info.port);
    out << "CONNECT " << target << " HTTP/1.1\r\n";
    out << "User-agent: Zazoz\r\n";
    if (info.proxyAuthScheme == 1) {
        adt::StringBuffer pair;
        pair << info.proxyUser << ":" << info.proxyPassword;
        adt::MemoryBuffer raw;
        raw.Assign(pair.c_str(), static_cast<size_t>(pair.Length()));
        adt::LongString encoded;
        EncodeBase64(raw, encoded);
        out << "Proxy-authorization: basic " << encoded << "\r\n";
    } else if (info.proxyAuthScheme == 2) {
        adt::StringBuffer a1, a2;
        a1 << info.proxyUser << ":" << info.realm << ":" << info.proxyPassword;
        a2 << "CONNECT:" << target;
        adt::LongString ha1 = md5Hex(a1), ha2 = md5Hex(a2);
        bool withQop = !info.qop.IsEmpty();
        adt::StringBuffer r;
        r << ha1 << ":" << info.nonce << ":";
        if (withQop)
            r << "00000001" << ":" << cnonce << ":" << "auth" << ":";
        r << ha2;
        out << "Proxy-authorization: Digest ";
        out << "username=\"" << info.proxyUser << "\",";
        if (!info.realm.IsEmpty())
            out << "realm=\"" << info.realm << "\",";
        out << "nonce=\"" << info.nonce << "\",";
        if (!info.opaque.IsEmpty())
            out << "opaque=\"" << info.opaque << "\",";
        if (withQop)
            out << "qop=auth," << "cnonce=\"" << cnonce << "\"," << "nc=00000001,";
        out << "uri=\"" << target << "\",";
        out << "algorithm=\"MD5\",";
        out << "response=\"" << md5Hex(r) << "\"\r\n";
    }
    out << "\r\n";
}

} // namespace net

// ---------------------------------------------------------------------------

void ServerConnection::getProxyResponse(adt::StringBuffer& out)
{
    net::readProxyResponse(_stream, out);
}

bool ServerConnection::negotiateWithProxy()
{
    adt::StringBuffer request;
    adt::LongString cnonce = _info.proxyAuthScheme == 2 ? net::proxyClientNonce() : adt::LongString();
    net::buildProxyRequest(_info, cnonce.c_str(), request);
    _stream.Write(request.c_str(), static_cast<unsigned>(request.Length()));
    adt::StringBuffer response;
    getProxyResponse(response);
    adt::LongString error;
    switch (net::examineProxyResponse(response.c_str(), static_cast<size_t>(response.Length()), _info, error)) {
    case net::PROXY_OPEN:
        return true;
    case net::PROXY_RETRY:
        return false;
    default:
        setError(error.c_str(), "", 0);
        return false;
    }
}
