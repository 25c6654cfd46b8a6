// Unencrypted version-3 PPK key files written by the tests themselves.
#pragma once

#include "KeyTestUtil.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <string>

namespace keytest {

inline std::string b64(const Bytes& b)
{
    std::string out(4 * ((b.size() + 2) / 3) + 1, '\0');
    int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), b.data(), static_cast<int>(b.size()));
    out.resize(static_cast<size_t>(n));
    return out;
}

inline void putString(Bytes& out, const std::string& s)
{
    uint32_t n = static_cast<uint32_t>(s.size());
    unsigned char len[4] = {static_cast<unsigned char>(n >> 24), static_cast<unsigned char>(n >> 16),
                            static_cast<unsigned char>(n >> 8), static_cast<unsigned char>(n)};
    out.insert(out.end(), len, len + 4);
    out.insert(out.end(), s.begin(), s.end());
}

// An unencrypted version-3 key file (its MAC key is empty).
inline std::string ppkText(const std::string& alg, const Blobs& b)
{
    Bytes macdata;
    putString(macdata, alg);
    putString(macdata, "none");
    putString(macdata, "test key");
    putString(macdata, std::string(b.pub.begin(), b.pub.end()));
    putString(macdata, std::string(b.priv.begin(), b.priv.end()));
    unsigned char mac[32];
    unsigned macLength = 0;
    HMAC(EVP_sha256(), "", 0, macdata.data(), macdata.size(), mac, &macLength);
    auto lines = [](const std::string& text) {
        std::string out;
        size_t count = 0;
        for (size_t i = 0; i < text.size(); i += 64, ++count)
            out += text.substr(i, 64) + "\n";
        return std::make_pair(count, out);
    };
    auto pub = lines(b64(b.pub)), priv = lines(b64(b.priv));
    std::string t = "PuTTY-User-Key-File-3: " + alg + "\nEncryption: none\nComment: test key\n";
    t += "Public-Lines: " + std::to_string(pub.first) + "\n" + pub.second;
    t += "Private-Lines: " + std::to_string(priv.first) + "\n" + priv.second;
    t += "Private-MAC: " + cryptotest::hex(mac, macLength) + "\n";
    return t;
}

} // namespace keytest
