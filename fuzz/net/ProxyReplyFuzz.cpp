// The proxy's answer to CONNECT: read within the caps, then examined for its status and
// its Basic and Digest challenges.
#include "net/ProxyDialogue.h"
#include "net/ServerConnection.h"

#include "adt/adt_membuf.h"
#include "adt/adt_stream.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    adt::MemoryBuffer bytes;
    bytes.Assign(data, size);
    adt::SeekableMemoryInputStream in(bytes);
    adt::StringBuffer response;
    try {
        net::readProxyResponse(in, response);
    } catch (const adt::Exception&) {
    }
    for (int scheme : {0, 2}) {
        ConnectionInfo info;
        info.proxyUser = "user";
        info.proxyPassword = "password";
        info.host = "127.0.0.1";
        info.port = 5001;
        info.proxyAuthScheme = scheme;
        adt::LongString error;
        if (net::examineProxyResponse(response.c_str(), static_cast<size_t>(response.Length()), info, error) ==
            net::PROXY_RETRY) {
            adt::StringBuffer request;
            net::buildProxyRequest(info, "0123456789abcdef", request);
        }
    }
    return 0;
}
