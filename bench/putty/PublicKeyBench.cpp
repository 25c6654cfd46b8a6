// Public-key operations next to OpenSSL's constant-time paths, same keys and
// data: RSA-2048, ECDSA P-256 and Ed25519 signing and verification, and a
// 2048-bit modular exponentiation.
#include "putty/keyalg.h"
#include "putty/montgomery.h"
#include "putty/ppk.h"

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

typedef std::vector<unsigned char> Bytes;

Bytes sbBytes(strbuf *sb)
{
    Bytes b(sb->u, sb->u + sb->len);
    strbuf_free(sb);
    return b;
}

mp_int *bnParam(EVP_PKEY *k, const char *name)
{
    BIGNUM *b = nullptr;
    EVP_PKEY_get_bn_param(k, name, &b);
    char *h = BN_bn2hex(b);
    mp_int *m = mp_from_hex(h);
    OPENSSL_free(h);
    BN_free(b);
    return m;
}

struct Fixture {
    EVP_PKEY *pkey;
    ssh_key *key;
    Bytes data, ourSig, theirSig;
    const EVP_MD *md;
    unsigned flags;
};

ssh_key *keyFromBlobs(const ssh_keyalg *alg, strbuf *pub, strbuf *priv)
{
    ssh_key *k = ssh_key_new_priv(alg, ptrlen_from_strbuf(pub), ptrlen_from_strbuf(priv));
    strbuf_free(pub);
    strbuf_free(priv);
    return k;
}

Bytes theirSign(EVP_PKEY *k, const EVP_MD *md, const Bytes &data)
{
    EVP_MD_CTX *ctx = EVP_MD_CTX_new();
    size_t len = 0;
    EVP_DigestSignInit(ctx, nullptr, md, nullptr, k);
    EVP_DigestSign(ctx, nullptr, &len, data.data(), data.size());
    Bytes sig(len);
    EVP_DigestSign(ctx, sig.data(), &len, data.data(), data.size());
    sig.resize(len);
    EVP_MD_CTX_free(ctx);
    return sig;
}

bool theirVerify(EVP_PKEY *k, const EVP_MD *md, const Bytes &sig, const Bytes &data)
{
    EVP_MD_CTX *ctx = EVP_MD_CTX_new();
    bool ok = EVP_DigestVerifyInit(ctx, nullptr, md, nullptr, k) == 1 &&
              EVP_DigestVerify(ctx, sig.data(), sig.size(), data.data(), data.size()) == 1;
    EVP_MD_CTX_free(ctx);
    return ok;
}

Bytes ourSign(Fixture &f)
{
    strbuf *sb = strbuf_new();
    ssh_key_sign(f.key, make_ptrlen(f.data.data(), f.data.size()), f.flags, BinarySink_UPCAST(sb));
    return sbBytes(sb);
}

Fixture &rsa()
{
    static Fixture f = [] {
        Fixture r;
        r.pkey = EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", (size_t)2048);
        strbuf *pub = strbuf_new(), *priv = strbuf_new();
        put_stringz(pub, "ssh-rsa");
        for (const char *n : {OSSL_PKEY_PARAM_RSA_E, OSSL_PKEY_PARAM_RSA_N}) {
            mp_int *m = bnParam(r.pkey, n);
            put_mp_ssh2(pub, m);
            mp_free(m);
        }
        for (const char *n : {OSSL_PKEY_PARAM_RSA_D, OSSL_PKEY_PARAM_RSA_FACTOR1, OSSL_PKEY_PARAM_RSA_FACTOR2,
                              OSSL_PKEY_PARAM_RSA_COEFFICIENT1}) {
            mp_int *m = bnParam(r.pkey, n);
            put_mp_ssh2(priv, m);
            mp_free(m);
        }
        // rsa-sha2-256, the record whose signatures this key both makes and checks.
        r.key = keyFromBlobs(&ssh_rsa_sha256, pub, priv);
        r.md = EVP_sha256();
        r.flags = 0;
        return r;
    }();
    return f;
}

Fixture &ecdsa()
{
    static Fixture f = [] {
        Fixture r;
        r.pkey = EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256");
        strbuf *pub = strbuf_new(), *priv = strbuf_new();
        put_stringz(pub, "ecdsa-sha2-nistp256");
        put_stringz(pub, "nistp256");
        unsigned char point[65];
        size_t len = 0;
        EVP_PKEY_get_octet_string_param(r.pkey, OSSL_PKEY_PARAM_PUB_KEY, point, sizeof(point), &len);
        put_string(pub, point, len);
        mp_int *d = bnParam(r.pkey, OSSL_PKEY_PARAM_PRIV_KEY);
        put_mp_ssh2(priv, d);
        mp_free(d);
        r.key = keyFromBlobs(&ssh_ecdsa_nistp256, pub, priv);
        r.md = EVP_sha256();
        r.flags = 0;
        return r;
    }();
    return f;
}

Fixture &ed25519()
{
    static Fixture f = [] {
        Fixture r;
        r.pkey = EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519");
        unsigned char raw[32];
        size_t len = 32;
        strbuf *pub = strbuf_new(), *priv = strbuf_new();
        put_stringz(pub, "ssh-ed25519");
        EVP_PKEY_get_raw_public_key(r.pkey, raw, &len);
        put_string(pub, raw, len);
        len = 32;
        EVP_PKEY_get_raw_private_key(r.pkey, raw, &len);
        put_string(priv, raw, len);
        r.key = keyFromBlobs(&ssh_ecdsa_ed25519, pub, priv);
        r.md = nullptr;
        r.flags = 0;
        return r;
    }();
    return f;
}

void prepare(Fixture &f)
{
    if (!f.data.empty())
        return;
    f.data.assign(64, 0x5a);
    f.ourSig = ourSign(f);
    f.theirSig = theirSign(f.pkey, f.md, f.data);
}

void ours_sign(benchmark::State &state, Fixture &(*fx)())
{
    Fixture &f = fx();
    prepare(f);
    for (auto _ : state)
        benchmark::DoNotOptimize(ourSign(f));
}

void ours_verify(benchmark::State &state, Fixture &(*fx)())
{
    Fixture &f = fx();
    prepare(f);
    ptrlen sig = make_ptrlen(f.ourSig.data(), f.ourSig.size()), data = make_ptrlen(f.data.data(), f.data.size());
    for (auto _ : state)
        if (!ssh_key_verify(f.key, sig, data))
            state.SkipWithError("verification failed");
}

void openssl_sign(benchmark::State &state, Fixture &(*fx)())
{
    Fixture &f = fx();
    prepare(f);
    for (auto _ : state)
        benchmark::DoNotOptimize(theirSign(f.pkey, f.md, f.data));
}

void openssl_verify(benchmark::State &state, Fixture &(*fx)())
{
    Fixture &f = fx();
    prepare(f);
    for (auto _ : state)
        if (!theirVerify(f.pkey, f.md, f.theirSig, f.data))
            state.SkipWithError("verification failed");
}

BENCHMARK_CAPTURE(ours_sign, rsa2048, rsa)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(openssl_sign, rsa2048, rsa)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(ours_verify, rsa2048, rsa)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(openssl_verify, rsa2048, rsa)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(ours_sign, ecdsa_p256, ecdsa)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(openssl_sign, ecdsa_p256, ecdsa)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(ours_verify, ecdsa_p256, ecdsa)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(openssl_verify, ecdsa_p256, ecdsa)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(ours_sign, ed25519, ed25519)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(openssl_sign, ed25519, ed25519)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(ours_verify, ed25519, ed25519)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(openssl_verify, ed25519, ed25519)->Unit(benchmark::kMicrosecond);

// 2048-bit base, exponent and odd modulus.
struct ModexpOperands {
    mp_int *base, *exp, *mod;
    BIGNUM *B, *E, *M;
};

ModexpOperands &modexp()
{
    static ModexpOperands m = [] {
        ModexpOperands r;
        r.B = BN_new();
        r.E = BN_new();
        r.M = BN_new();
        BN_rand(r.M, 2048, BN_RAND_TOP_ONE, BN_RAND_BOTTOM_ODD);
        BN_rand_range(r.B, r.M);
        BN_rand(r.E, 2048, BN_RAND_TOP_ONE, BN_RAND_BOTTOM_ANY);
        auto conv = [](BIGNUM *b) {
            char *h = BN_bn2hex(b);
            mp_int *x = mp_from_hex(h);
            OPENSSL_free(h);
            return x;
        };
        r.base = conv(r.B);
        r.exp = conv(r.E);
        r.mod = conv(r.M);
        return r;
    }();
    return m;
}

void ours_modexp2048(benchmark::State &state)
{
    ModexpOperands &m = modexp();
    for (auto _ : state) {
        mp_int *r = mp_modpow(m.base, m.exp, m.mod);
        mp_free(r);
    }
}

void openssl_modexp2048(benchmark::State &state)
{
    ModexpOperands &m = modexp();
    BN_CTX *ctx = BN_CTX_new();
    BIGNUM *r = BN_new();
    for (auto _ : state)
        BN_mod_exp_mont_consttime(r, m.B, m.E, m.M, ctx, nullptr);
    BN_free(r);
    BN_CTX_free(ctx);
}

BENCHMARK(ours_modexp2048)->Unit(benchmark::kMicrosecond);
BENCHMARK(openssl_modexp2048)->Unit(benchmark::kMicrosecond);

} // namespace
