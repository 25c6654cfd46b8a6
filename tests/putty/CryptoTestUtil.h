// Helpers shared by the cryptographic tests.
#pragma once

#include "putty/ssh.h"

#include <random>
#include <string>
#include <vector>

namespace cryptotest {

typedef std::vector<unsigned char> Bytes;

inline Bytes unhex(const std::string &hex)
{
    Bytes out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back((unsigned char)std::stoul(hex.substr(i, 2), nullptr, 16));
    return out;
}

inline std::string hex(const unsigned char *p, size_t n)
{
    static const char digits[] = "0123456789abcdef";
    std::string s;
    for (size_t i = 0; i < n; i++) {
        s += digits[p[i] >> 4];
        s += digits[p[i] & 15];
    }
    return s;
}
inline std::string hex(const Bytes &b) { return hex(b.data(), b.size()); }

inline Bytes bytes(const std::string &s) { return Bytes(s.begin(), s.end()); }

inline Bytes randomBytes(size_t n, unsigned seed)
{
    std::mt19937 rng(seed);
    Bytes b(n);
    for (auto &c : b)
        c = (unsigned char)rng();
    return b;
}

inline ptrlen pl(const Bytes &b) { return make_ptrlen(b.data(), b.size()); }

} // namespace cryptotest
