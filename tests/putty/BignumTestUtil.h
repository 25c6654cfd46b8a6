// Conversions between mp_int and OpenSSL's BIGNUM, which the integer and
// curve tests use as an independent oracle.
#pragma once

#include "putty/mpint.h"
#include "putty/misc.h"

#include <openssl/bn.h>

#include <memory>
#include <random>
#include <string>

namespace bntest {

struct BnFree {
    void operator()(BIGNUM *b) const { BN_free(b); }
};
typedef std::unique_ptr<BIGNUM, BnFree> Bn;

struct MpFree {
    void operator()(mp_int *x) const { mp_free(x); }
};
typedef std::unique_ptr<mp_int, MpFree> Mp;

inline std::string hexOf(mp_int *x)
{
    char *h = mp_get_hex(x);
    std::string s(h);
    sfree(h);
    return s;
}

inline Bn toBn(mp_int *x)
{
    BIGNUM *b = nullptr;
    BN_hex2bn(&b, hexOf(x).c_str());
    return Bn(b);
}

inline Mp fromBn(const BIGNUM *b)
{
    char *h = BN_bn2hex(b);
    mp_int *x = mp_from_hex(h);
    OPENSSL_free(h);
    return Mp(x);
}

inline std::string bnHex(const BIGNUM *b)
{
    if (BN_is_zero(b))
        return "0";
    char *h = BN_bn2hex(b);
    std::string s(h);
    OPENSSL_free(h);
    for (auto &c : s)
        c = (char)tolower((unsigned char)c);
    size_t nz = s.find_first_not_of('0');
    return s.substr(nz);
}

// A random integer of nw words whose value has at most 'bits' bits.
inline Mp randomMp(std::mt19937_64 &rng, size_t nw, size_t bits)
{
    mp_int *x = mp_make_sized(nw);
    for (size_t i = 0; i < nw; i++)
        x->w[i] = rng();
    mp_reduce_mod_2to(x, bits);
    return Mp(x);
}

} // namespace bntest
