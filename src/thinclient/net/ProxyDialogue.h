#pragma once
// The HTTP CONNECT dialogue with a proxy: the request with Basic or Digest (MD5)
// credentials, and the proxy's answer, which comes from outside and is read within caps.

#include "adt/adt_stream.h"
#include "adt/adt_strings.h"

#include <cstddef>

struct ConnectionInfo;

namespace net {

constexpr size_t kProxyHeaderLimit = 16384;
constexpr size_t kProxyBodyLimit = 65536;

enum ProxyVerdict {
    PROXY_OPEN = 0,    // 200: the tunnel stands
    PROXY_RETRY = 1,   // 407 with a scheme to try: connect anew and ask with credentials
    PROXY_REFUSED = 2, // anything else; the error text says why
};

// Reads one response a byte at a time into out: the header up to its empty line and the
// body its Content-Length announces. Throws adt::Exception when the stream ends first or
// the response exceeds the caps.
void readProxyResponse(adt::InputStream& in, adt::StringBuffer& out);

// The verdict on a response; a 407 fills the scheme and the Digest parameters of info.
ProxyVerdict examineProxyResponse(const char* response, size_t length, ConnectionInfo& info, adt::LongString& error);

// The CONNECT request for the server's host and port with the credentials of the chosen
// scheme; cnonce is the Digest client nonce.
void buildProxyRequest(const ConnectionInfo& info, const char* cnonce, adt::StringBuffer& out);

// The MD5 digest of the NUL-terminated text as 32 lowercase hexadecimal digits,
// appended to out.
void digestMD5_hex(const unsigned char* text, adt::StringBuffer& out);

// 16 bytes of the system's random source as 32 hexadecimal digits.
adt::LongString proxyClientNonce();

} // namespace net
