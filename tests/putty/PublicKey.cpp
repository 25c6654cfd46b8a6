// The key algorithms: signatures checked both ways against OpenSSL, the
// published vectors of RFC 8032 and RFC 6979, and the constructors' checks.
#include "KeyTestUtil.h"

#include "putty/ecc.h"
#include "putty/ppk.h"
#include "putty/ssh.h"

#include <gtest/gtest.h>

using namespace keytest;
using cryptotest::bytes;
using cryptotest::pl;
using cryptotest::unhex;

namespace {

Bytes mpBlob(std::initializer_list<mp_int *> values)
{
    strbuf *sb = strbuf_new();
    for (mp_int *v : values)
        put_mp_ssh2(sb, v);
    return sbBytes(sb);
}

Bytes fixedBE(mp_int *x, size_t n)
{
    Bytes b(n);
    for (size_t i = 0; i < n; i++)
        b[i] = mp_get_byte(x, n - 1 - i);
    return b;
}

} // namespace

TEST(KeyAlgorithms, RecordData)
{
    struct {
        const ssh_keyalg *alg;
        const char *ssh_id, *cache_id;
        const ssh_keyalg *base;
        bool variable;
    } records[] = {
        {&ssh_rsa, "ssh-rsa", "rsa2", nullptr, true},
        {&ssh_rsa_sha256, "rsa-sha2-256", "rsa2", nullptr, true},
        {&ssh_rsa_sha512, "rsa-sha2-512", "rsa2", nullptr, true},
        {&ssh_dsa, "ssh-dss", "dss", nullptr, true},
        {&ssh_ecdsa_nistp256, "ecdsa-sha2-nistp256", "ecdsa-sha2-nistp256", nullptr, false},
        {&ssh_ecdsa_nistp384, "ecdsa-sha2-nistp384", "ecdsa-sha2-nistp384", nullptr, false},
        {&ssh_ecdsa_nistp521, "ecdsa-sha2-nistp521", "ecdsa-sha2-nistp521", nullptr, false},
        {&ssh_ecdsa_ed25519, "ssh-ed25519", "ssh-ed25519", nullptr, false},
        {&ssh_ecdsa_ed448, "ssh-ed448", "ssh-ed448", nullptr, false},
        {&opensshcert_ssh_dsa, "ssh-dss-cert-v01@openssh.com", "opensshcert-ssh-dss", &ssh_dsa, true},
        {&opensshcert_ssh_rsa, "ssh-rsa-cert-v01@openssh.com", "opensshcert-ssh-rsa", &ssh_rsa, true},
        {&opensshcert_ssh_rsa_sha256, "rsa-sha2-256-cert-v01@openssh.com", "opensshcert-ssh-rsa", &ssh_rsa_sha256,
         true},
        {&opensshcert_ssh_rsa_sha512, "rsa-sha2-512-cert-v01@openssh.com", "opensshcert-ssh-rsa", &ssh_rsa_sha512,
         true},
        {&opensshcert_ssh_ecdsa_ed25519, "ssh-ed25519-cert-v01@openssh.com", "opensshcert-ssh-ed25519",
         &ssh_ecdsa_ed25519, false},
        {&opensshcert_ssh_ecdsa_nistp256, "ecdsa-sha2-nistp256-cert-v01@openssh.com",
         "opensshcert-ecdsa-sha2-nistp256", &ssh_ecdsa_nistp256, false},
        {&opensshcert_ssh_ecdsa_nistp384, "ecdsa-sha2-nistp384-cert-v01@openssh.com",
         "opensshcert-ecdsa-sha2-nistp384", &ssh_ecdsa_nistp384, false},
        {&opensshcert_ssh_ecdsa_nistp521, "ecdsa-sha2-nistp521-cert-v01@openssh.com",
         "opensshcert-ecdsa-sha2-nistp521", &ssh_ecdsa_nistp521, false},
    };
    ASSERT_EQ(n_keyalgs, lenof(records));
    for (size_t i = 0; i < n_keyalgs; i++) {
        const auto &r = records[i];
        SCOPED_TRACE(r.ssh_id);
        EXPECT_EQ(all_keyalgs[i], r.alg);
        EXPECT_STREQ(r.alg->ssh_id, r.ssh_id);
        EXPECT_STREQ(r.alg->cache_id, r.cache_id);
        EXPECT_EQ(r.alg->is_certificate, r.base != nullptr);
        EXPECT_EQ(r.alg->base_alg, r.base);
        EXPECT_EQ(ssh_keyalg_variable_size(r.alg), r.variable);
        // Only certificates fill the certificate slots.
        EXPECT_EQ(r.alg->check_cert != nullptr, r.alg->is_certificate);
        EXPECT_EQ(r.alg->related_alg != nullptr, r.alg->is_certificate);
        if (r.base) {
            EXPECT_EQ(ssh_keyalg_related_alg(r.alg, r.base), r.alg);
        }
    }
}

TEST(KeyAlgorithms, TableLookupAndClassOperations)
{
    EXPECT_EQ(n_keyalgs, 17u);
    for (size_t i = 0; i < n_keyalgs; i++)
        EXPECT_EQ(find_pubkey_alg(all_keyalgs[i]->ssh_id), all_keyalgs[i]);
    EXPECT_FALSE(find_pubkey_alg("ssh-ed448-cert-v01@openssh.com"));
    EXPECT_EQ(find_pubkey_alg("ssh-rsa"), &ssh_rsa);
    EXPECT_FALSE(find_pubkey_alg("SSH-RSA"));
    EXPECT_FALSE(find_pubkey_alg("ssh-rsa "));

    EXPECT_STREQ(ssh_keyalg_alternate_ssh_id(&ssh_rsa, 6), "rsa-sha2-512");
    EXPECT_STREQ(ssh_keyalg_alternate_ssh_id(&ssh_rsa, 2), "rsa-sha2-256");
    EXPECT_STREQ(ssh_keyalg_alternate_ssh_id(&ssh_rsa, 1), "ssh-rsa");
    EXPECT_STREQ(ssh_keyalg_alternate_ssh_id(&ssh_rsa_sha256, 4), "rsa-sha2-256");
    EXPECT_STREQ(ssh_keyalg_alternate_ssh_id(&opensshcert_ssh_rsa, 4), "rsa-sha2-512-cert-v01@openssh.com");
    EXPECT_EQ(ssh_keyalg_supported_flags(&ssh_rsa), 6u);
    for (const ssh_keyalg *alg : {&ssh_rsa_sha256, &ssh_dsa, &ssh_ecdsa_nistp256, &ssh_ecdsa_ed25519})
        EXPECT_EQ(ssh_keyalg_supported_flags(alg), 0u) << alg->ssh_id;
    EXPECT_EQ(ssh_key_public_bits(&ssh_ecdsa_nistp384, make_ptrlen("", 0)), 384);
    EXPECT_EQ(ssh_key_public_bits(&ssh_dsa, make_ptrlen("xyz", 3)), -1);
    EXPECT_TRUE(ssh_keyalg_variable_size(&ssh_rsa));
    EXPECT_FALSE(ssh_keyalg_variable_size(&ssh_ecdsa_ed25519));
    char *desc = ssh_keyalg_desc(&opensshcert_ssh_ecdsa_ed25519);
    EXPECT_STREQ(desc, "Ed25519 cert");
    sfree(desc);

    key_components *kc = key_components_new();
    Mp seven(mp_from_integer(7));
    key_components_add_text(kc, "a", "text");
    key_components_add_binary(kc, "b", make_ptrlen("\0\1", 2));
    key_components_add_mp(kc, "c", seven.get());
    key_components_add_uint(kc, "d", 9);
    ASSERT_EQ(kc->ncomponents, 4u);
    int kinds[] = {0, 1, 2, 2};
    for (size_t i = 0; i < 4; i++)
        EXPECT_EQ((int)kc->components[i].kind, kinds[i]);
    EXPECT_TRUE(mp_eq_integer(kc->components[3].mp, 9));
    key_components_free(kc);
}

// ===========================================================================
// RSA.

class Rsa : public ::testing::Test {
protected:
    static void SetUpTestSuite() { key = EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", (size_t)1024); }
    static void TearDownTestSuite() { EVP_PKEY_free(key); }
    static EVP_PKEY *key;

    Mp param(const char *name) { return bnParam(key, name); }
};
EVP_PKEY *Rsa::key;

TEST_F(Rsa, SignaturesInteroperateWithOpenssl)
{
    Blobs b = rsaBlobs(key);
    Key k = makePriv(&ssh_rsa, b);
    ASSERT_TRUE(k);
    Bytes data = bytes("key login challenge");

    struct {
        unsigned flags;
        const char *name;
        const EVP_MD *md;
        const ssh_keyalg *verifier;
    } cases[] = {
        {0, "ssh-rsa", EVP_sha1(), &ssh_rsa},
        {2, "rsa-sha2-256", EVP_sha256(), &ssh_rsa_sha256},
        {4, "rsa-sha2-512", EVP_sha512(), &ssh_rsa_sha512},
        {6, "rsa-sha2-256", EVP_sha256(), &ssh_rsa_sha256},
    };
    for (auto &c : cases) {
        Bytes sig = sign(k.get(), data, c.flags);
        auto parts = splitSig(sig);
        EXPECT_EQ(parts.first, c.name);
        // Our signature drops leading zero bytes; OpenSSL wants the full width.
        Bytes full = parts.second;
        full.insert(full.begin(), (size_t)EVP_PKEY_get_size(key) - full.size(), 0);
        EXPECT_TRUE(opensslVerify(key, c.md, full, data)) << c.flags;

        Key pub(ssh_key_new_pub(c.verifier, pl(b.pub)));
        ASSERT_TRUE(pub);
        EXPECT_TRUE(ssh_key_verify(pub.get(), pl(sig), pl(data)));
        EXPECT_FALSE(ssh_key_verify(pub.get(), pl(sig), pl(bytes("other data"))));

        Bytes theirs = makeSig(c.name, opensslSign(key, c.md, data));
        EXPECT_TRUE(ssh_key_verify(pub.get(), pl(theirs), pl(data)));
    }

    // A key of the SHA-256 record signs with SHA-256 whatever the flags and
    // verifies nothing else.
    Key k256 = makePriv(&ssh_rsa_sha256, b);
    Bytes sig256 = sign(k256.get(), data, 0);
    EXPECT_EQ(splitSig(sig256).first, "rsa-sha2-256");
    Bytes sig1 = sign(k.get(), data, 0);
    EXPECT_FALSE(ssh_key_verify(k256.get(), pl(sig1), pl(data)));
    EXPECT_TRUE(ssh_key_verify(k256.get(), pl(sig256), pl(data)));
}

TEST_F(Rsa, PrivateKeyChecksAndRepairs)
{
    Blobs b = rsaBlobs(key);
    Mp n = param(OSSL_PKEY_PARAM_RSA_N), e = param(OSSL_PKEY_PARAM_RSA_E), d = param(OSSL_PKEY_PARAM_RSA_D);
    Mp p = param(OSSL_PKEY_PARAM_RSA_FACTOR1), q = param(OSSL_PKEY_PARAM_RSA_FACTOR2);
    Mp iqmp = param(OSSL_PKEY_PARAM_RSA_COEFFICIENT1);
    Mp big(mp_max(p.get(), q.get())), small(mp_min(p.get(), q.get()));
    Mp good_iqmp(mp_invert(small.get(), big.get()));
    Bytes canonical = mpBlob({d.get(), big.get(), small.get(), good_iqmp.get()});

    // Primes in the wrong order, and a wrong iqmp, are repaired.
    for (const Bytes &priv : {mpBlob({d.get(), small.get(), big.get(), iqmp.get()}),
                              mpBlob({d.get(), big.get(), small.get(), e.get()})}) {
        Key k(ssh_key_new_priv(&ssh_rsa, pl(b.pub), pl(priv)));
        ASSERT_TRUE(k);
        strbuf *sb = strbuf_new();
        ssh_key_private_blob(k.get(), BinarySink_UPCAST(sb));
        EXPECT_EQ(sbBytes(sb), canonical);
    }

    Mp one(mp_from_integer(1)), two(mp_from_integer(2));
    Mp d1(mp_add(d.get(), one.get()));
    Mp p2(mp_add(big.get(), two.get()));
    Mp even(mp_from_integer(4));
    struct {
        const char *what;
        Bytes priv;
    } refused[] = {
        {"n != pq", mpBlob({d.get(), p2.get(), small.get(), iqmp.get()})},
        {"ed != 1 mod p-1", mpBlob({d1.get(), big.get(), small.get(), iqmp.get()})},
        {"p = 1", mpBlob({d.get(), one.get(), n.get(), iqmp.get()})},
        {"even prime", mpBlob({d.get(), even.get(), small.get(), iqmp.get()})},
        {"truncated", mpBlob({d.get(), big.get()})},
    };
    for (auto &r : refused)
        EXPECT_FALSE(ssh_key_new_priv(&ssh_rsa, pl(b.pub), pl(r.priv))) << r.what;

    // The OpenSSH layout always makes an ssh-rsa key.
    Bytes ossh = mpBlob({n.get(), e.get(), d.get(), iqmp.get(), p.get(), q.get()});
    BinarySource src[1];
    BinarySource_BARE_INIT(src, ossh.data(), ossh.size());
    Key ko(ssh_key_new_priv_openssh(&ssh_rsa_sha512, src));
    ASSERT_TRUE(ko);
    EXPECT_EQ(ssh_key_alg(ko.get()), &ssh_rsa);
    EXPECT_EQ(get_avail(src), 0u);
}

TEST_F(Rsa, PublicKeyLimitsAndShortModuli)
{
    // An even or oversized modulus is refused at load: Montgomery arithmetic
    // needs an odd modulus, and exponentiation time grows with the size.
    Mp e(mp_from_integer(65537));
    Mp even = param(OSSL_PKEY_PARAM_RSA_N);
    even->w[0] &= ~(BignumInt)1;
    Mp huge(mp_make_sized(300));
    huge->w[299] = 1;
    huge->w[0] = 1;
    for (mp_int *n : {even.get(), huge.get()}) {
        strbuf *sb = strbuf_new();
        put_stringz(sb, "ssh-rsa");
        put_mp_ssh2(sb, e.get());
        put_mp_ssh2(sb, n);
        Bytes blob = sbBytes(sb);
        EXPECT_FALSE(ssh_key_new_pub(&ssh_rsa, pl(blob)));
        EXPECT_EQ(ssh_key_public_bits(&ssh_rsa, pl(blob)), -1);
    }

    struct {
        size_t bits;
        unsigned flags;
        const char *want;
    } cases[] = {
        {424, 2, "424-bit RSA key is too short to generate rsa-sha2-256 signatures"},
        {425, 2, nullptr},
        {296, 0, "296-bit RSA key is too short to generate ssh-rsa signatures"},
        {297, 0, nullptr},
        {680, 4, "680-bit RSA key is too short to generate rsa-sha2-512 signatures"},
        {681, 4, nullptr},
    };
    for (auto &c : cases) {
        Mp n(mp_new(c.bits));
        mp_set_bit(n.get(), c.bits - 1, 1);
        mp_set_bit(n.get(), 0, 1);
        strbuf *sb = strbuf_new();
        put_stringz(sb, "ssh-rsa");
        put_mp_ssh2(sb, e.get());
        put_mp_ssh2(sb, n.get());
        Bytes blob = sbBytes(sb);
        Key k(ssh_key_new_pub(&ssh_rsa, pl(blob)));
        ASSERT_TRUE(k);
        char *msg = ssh_key_invalid(k.get(), c.flags);
        if (c.want)
            EXPECT_STREQ(msg, c.want);
        else
            EXPECT_EQ(msg, nullptr) << c.bits;
        sfree(msg);
        EXPECT_EQ(ssh_key_public_bits(&ssh_rsa, pl(blob)), (int)c.bits);
    }
}

TEST(RsaShortSignature, LeadingZeroByteIsDropped)
{
    Pkey small(EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", (size_t)512));
    Blobs b = rsaBlobs(small.get());
    Key k = makePriv(&ssh_rsa, b);
    ASSERT_TRUE(k);
    bool found = false;
    for (int i = 0; i < 4000 && !found; i++) {
        Bytes data = bytes("message " + std::to_string(i));
        Bytes sig = sign(k.get(), data);
        auto parts = splitSig(sig);
        if (parts.second.size() < 64) {
            found = true;
            EXPECT_TRUE(ssh_key_verify(k.get(), pl(sig), pl(data)));
            Bytes padded = parts.second;
            padded.insert(padded.begin(), 0);
            EXPECT_TRUE(opensslVerify(small.get(), EVP_sha1(), padded, data));
        }
    }
    EXPECT_TRUE(found);
}

// ===========================================================================
// DSA.

class Dsa : public ::testing::Test {
protected:
    static void SetUpTestSuite() { key = genDsa().release(); }
    static void TearDownTestSuite() { EVP_PKEY_free(key); }
    static EVP_PKEY *key;
};
EVP_PKEY *Dsa::key;

TEST_F(Dsa, SignaturesInteroperateWithOpenssl)
{
    Blobs b = dsaBlobs(key);
    Key k = makePriv(&ssh_dsa, b);
    ASSERT_TRUE(k);
    Bytes data = bytes("sample");

    Bytes sig = sign(k.get(), data);
    EXPECT_EQ(sig, sign(k.get(), data));
    auto parts = splitSig(sig);
    EXPECT_EQ(parts.first, "ssh-dss");
    ASSERT_EQ(parts.second.size(), 40u);
    Bytes r(parts.second.begin(), parts.second.begin() + 20), s(parts.second.begin() + 20, parts.second.end());
    EXPECT_TRUE(opensslVerify(key, EVP_sha1(), derSig(r, s), data));

    EXPECT_TRUE(ssh_key_verify(k.get(), pl(sig), pl(data)));
    EXPECT_TRUE(ssh_key_verify(k.get(), pl(parts.second), pl(data)));
    EXPECT_FALSE(ssh_key_verify(k.get(), pl(makeSig("ssh-rsa", parts.second)), pl(data)));

    auto theirs = parseDer(opensslSign(key, EVP_sha1(), data));
    Bytes body(40, 0);
    std::copy(theirs.first.end() - std::min<size_t>(20, theirs.first.size()), theirs.first.end(),
              body.begin() + 20 - std::min<size_t>(20, theirs.first.size()));
    std::copy(theirs.second.end() - std::min<size_t>(20, theirs.second.size()), theirs.second.end(),
              body.end() - std::min<size_t>(20, theirs.second.size()));
    EXPECT_TRUE(ssh_key_verify(k.get(), pl(makeSig("ssh-dss", body)), pl(data)));
}

TEST_F(Dsa, ConstructorChecks)
{
    Blobs b = dsaBlobs(key);
    Mp p = bnParam(key, OSSL_PKEY_PARAM_FFC_P), q = bnParam(key, OSSL_PKEY_PARAM_FFC_Q);
    Mp g = bnParam(key, OSSL_PKEY_PARAM_FFC_G), y = bnParam(key, OSSL_PKEY_PARAM_PUB_KEY);
    Mp x = bnParam(key, OSSL_PKEY_PARAM_PRIV_KEY);

    strbuf *h = strbuf_new();
    put_mp_ssh2(h, p.get());
    put_mp_ssh2(h, q.get());
    put_mp_ssh2(h, g.get());
    unsigned char digest[20];
    hash_simple(&ssh_sha1, ptrlen_from_strbuf(h), digest);
    strbuf_free(h);

    auto withHash = [&](const unsigned char *d) {
        strbuf *sb = strbuf_new();
        put_mp_ssh2(sb, x.get());
        put_string(sb, d, 20);
        return sbBytes(sb);
    };
    Bytes good = withHash(digest);
    Key k1(ssh_key_new_priv(&ssh_dsa, pl(b.pub), pl(good)));
    EXPECT_TRUE(k1);
    digest[7] ^= 1;
    Bytes bad = withHash(digest);
    EXPECT_FALSE(ssh_key_new_priv(&ssh_dsa, pl(b.pub), pl(bad)));

    // x that does not give y: refused from PPK, taken from the OpenSSH layout.
    Mp one(mp_from_integer(1)), x1(mp_add(x.get(), one.get()));
    Bytes wrongx = mpBlob({x1.get()});
    EXPECT_FALSE(ssh_key_new_priv(&ssh_dsa, pl(b.pub), pl(wrongx)));
    Bytes ossh = mpBlob({p.get(), q.get(), g.get(), y.get(), x1.get()});
    BinarySource src[1];
    BinarySource_BARE_INIT(src, ossh.data(), ossh.size());
    Key ko(ssh_key_new_priv_openssh(&ssh_dsa, src));
    EXPECT_TRUE(ko);

    // q = 0, an even p, and q = 1, which leaves no nonce in [1, q) for
    // signing to find.
    Mp zero(mp_from_integer(0)), even(mp_copy(p.get()));
    even->w[0] &= ~(BignumInt)1;
    for (auto params : {std::make_pair(p.get(), zero.get()), std::make_pair(even.get(), q.get()),
                        std::make_pair(p.get(), one.get())}) {
        strbuf *sb = strbuf_new();
        put_stringz(sb, "ssh-dss");
        put_mp_ssh2(sb, params.first);
        put_mp_ssh2(sb, params.second);
        put_mp_ssh2(sb, g.get());
        put_mp_ssh2(sb, y.get());
        Bytes blob = sbBytes(sb);
        EXPECT_FALSE(ssh_key_new_pub(&ssh_dsa, pl(blob)));
        EXPECT_FALSE(ssh_key_new_priv(&ssh_dsa, pl(blob), pl(b.priv)));
        Bytes osshBad = mpBlob({params.first, params.second, g.get(), y.get(), x.get()});
        BinarySource_BARE_INIT(src, osshBad.data(), osshBad.size());
        EXPECT_FALSE(ssh_key_new_priv_openssh(&ssh_dsa, src));
    }
    EXPECT_EQ(ssh_key_public_bits(&ssh_dsa, pl(b.pub)), 1024);
}

// ===========================================================================
// ECDSA.

struct EcdsaCase {
    const ssh_keyalg *alg;
    const char *group, *curvename;
    const EVP_MD *(*md)();
    ec_curve *(*curve)();
};

class Ecdsa : public ::testing::TestWithParam<EcdsaCase> {};

TEST_P(Ecdsa, SignaturesInteroperateWithOpenssl)
{
    const EcdsaCase &c = GetParam();
    Pkey key(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", c.group));
    Blobs b = ecdsaBlobs(key.get(), c.alg->ssh_id, c.curvename);
    Key k = makePriv(c.alg, b);
    ASSERT_TRUE(k);
    EXPECT_EQ(publicBlob(k.get()), b.pub);

    Bytes data = bytes("sample");
    Bytes sig = sign(k.get(), data);
    EXPECT_EQ(sig, sign(k.get(), data));
    auto parts = splitSig(sig);
    EXPECT_EQ(parts.first, c.alg->ssh_id);
    BinarySource src[1];
    BinarySource_BARE_INIT(src, parts.second.data(), parts.second.size());
    Mp r(get_mp_ssh2(src)), s(get_mp_ssh2(src));
    ASSERT_FALSE(get_err(src));
    const ec_curve *curve = c.curve();
    size_t nb = (mp_get_nbits(curve->w.G_order) + 7) / 8;
    EXPECT_TRUE(opensslVerify(key.get(), c.md(), derSig(fixedBE(r.get(), nb), fixedBE(s.get(), nb)), data));
    EXPECT_TRUE(ssh_key_verify(k.get(), pl(sig), pl(data)));
    EXPECT_FALSE(ssh_key_verify(k.get(), pl(sig), pl(bytes("sampl"))));

    auto theirs = parseDer(opensslSign(key.get(), c.md(), data));
    Mp tr(mp_from_bytes_be(pl(theirs.first))), ts(mp_from_bytes_be(pl(theirs.second)));
    Bytes body = mpBlob({tr.get(), ts.get()});
    EXPECT_TRUE(ssh_key_verify(k.get(), pl(makeSig(c.alg->ssh_id, body)), pl(data)));

    // Out-of-range values and a foreign name.
    Mp zero(mp_from_integer(0));
    mp_int *order = curve->w.G_order;
    for (auto rs : {std::make_pair(zero.get(), s.get()), std::make_pair(r.get(), zero.get()),
                    std::make_pair(order, s.get()), std::make_pair(r.get(), order)}) {
        Bytes bad = makeSig(c.alg->ssh_id, mpBlob({rs.first, rs.second}));
        EXPECT_FALSE(ssh_key_verify(k.get(), pl(bad), pl(data)));
    }
    const char *other = c.alg == &ssh_ecdsa_nistp384 ? "ecdsa-sha2-nistp256" : "ecdsa-sha2-nistp384";
    EXPECT_FALSE(ssh_key_verify(k.get(), pl(makeSig(other, parts.second)), pl(data)));
}

TEST_P(Ecdsa, ConstructorChecks)
{
    const EcdsaCase &c = GetParam();
    Pkey key(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", c.group));
    const ssh_keyalg *other = c.alg == &ssh_ecdsa_nistp384 ? &ssh_ecdsa_nistp256 : &ssh_ecdsa_nistp384;
    Blobs b = ecdsaBlobs(key.get(), c.alg->ssh_id, c.curvename);
    EXPECT_FALSE(ssh_key_new_pub(other, pl(b.pub)));

    Blobs renamed = ecdsaBlobs(key.get(), "wrong-name", c.curvename);
    Key k(ssh_key_new_pub(c.alg, pl(renamed.pub)));
    EXPECT_TRUE(k);

    // A private exponent wider than the order is refused.
    Mp wide(mp_make_sized(12));
    wide->w[11] = 1;
    Bytes widepriv = mpBlob({wide.get()});
    EXPECT_FALSE(ssh_key_new_priv(c.alg, pl(b.pub), pl(widepriv)));

    Key kp = makePriv(c.alg, b);
    strbuf *sb = strbuf_new();
    ssh_key_openssh_blob(kp.get(), BinarySink_UPCAST(sb));
    Bytes ossh = sbBytes(sb);
    BinarySource src[1];
    BinarySource_BARE_INIT(src, ossh.data(), ossh.size());
    Key ko(ssh_key_new_priv_openssh(c.alg, src));
    ASSERT_TRUE(ko);
    EXPECT_EQ(sign(ko.get(), bytes("x")), sign(kp.get(), bytes("x")));
}

INSTANTIATE_TEST_SUITE_P(Curves, Ecdsa,
                         ::testing::Values(EcdsaCase{&ssh_ecdsa_nistp256, "P-256", "nistp256", EVP_sha256, ec_p256},
                                           EcdsaCase{&ssh_ecdsa_nistp384, "P-384", "nistp384", EVP_sha384, ec_p384},
                                           EcdsaCase{&ssh_ecdsa_nistp521, "P-521", "nistp521", EVP_sha512, ec_p521}));

TEST(Rfc6979, PublishedP256Vectors)
{
    ec_curve *curve = ec_p256();
    Mp x(mp_from_hex("c9afa9d845ba75166b5c215767b1d6934e50c3db36e89b127b8a622b120f6721"));
    struct {
        const char *msg, *k, *r, *s;
    } cases[] = {
        {"sample", "a6e3c57dd01abe90086538398355dd4c3b17aa873382b0f24d6129493d8aad60",
         "efd48b2aacb6a8fd1140dd9cd45e81d69d2c877b56aaf991c34d0ea84eaf3716",
         "f7cb1c942d657c41d436c7a1b6e29f65f3e900dbb9aff4064dc4ab2f843acda8"},
        {"test", "d16b6ae827f17175e040871a1c7ec3500192c4c92677336ec2537acaee0008e0",
         "f1abb023518351cd71d881567b1ea663ed3efcf6c5132b354f28d3b0b7d38367",
         "19f4113742a2b14bd25926b49c649155f267e60d3814b4c0cc84250e46f0083"},
    };
    WeierstrassPoint *Q = ecc_weierstrass_multiply(curve->w.G, x.get());
    strbuf *pub = strbuf_new();
    put_stringz(pub, "ecdsa-sha2-nistp256");
    put_stringz(pub, "nistp256");
    put_wpoint(pub, Q, curve, false);
    ecc_weierstrass_point_free(Q);
    Bytes pubb = sbBytes(pub);
    Bytes priv = mpBlob({x.get()});
    Key k(ssh_key_new_priv(&ssh_ecdsa_nistp256, pl(pubb), pl(priv)));
    ASSERT_TRUE(k);

    for (auto &c : cases) {
        Mp kk(rfc6979(&ssh_sha256, curve->w.G_order, x.get(), make_ptrlen(c.msg, strlen(c.msg))));
        EXPECT_EQ(hexOf(kk.get()), c.k);
        auto parts = splitSig(sign(k.get(), bytes(c.msg)));
        BinarySource src[1];
        BinarySource_BARE_INIT(src, parts.second.data(), parts.second.size());
        Mp r(get_mp_ssh2(src)), s(get_mp_ssh2(src));
        EXPECT_EQ(hexOf(r.get()), c.r);
        EXPECT_EQ(hexOf(s.get()), c.s);
    }
}

TEST(Rfc6979, CandidateLengthForP521)
{
    // SHA-512 over a 521-bit order takes two HMAC blocks and keeps the top
    // 521 bits of them; the result is always in range.
    ec_curve *curve = ec_p521();
    Mp x(mp_from_integer(12345));
    for (const char *msg : {"a", "b", "c"}) {
        Mp k(rfc6979(&ssh_sha512, curve->w.G_order, x.get(), make_ptrlen(msg, 1)));
        EXPECT_TRUE(mp_hs_integer(k.get(), 1));
        EXPECT_FALSE(mp_cmp_hs(k.get(), curve->w.G_order));
        EXPECT_GT(mp_get_nbits(k.get()), 500u);
    }
}

// ===========================================================================
// EdDSA.

struct EddsaVector {
    const ssh_keyalg *alg;
    const char *secret, *pub, *msg, *sig;
};

TEST(Eddsa, Rfc8032Vectors)
{
    EddsaVector vectors[] = {
        {&ssh_ecdsa_ed25519, "9d61b19deffd5a60ba844af492ec2cc44449c5697b326919703bac031cae7f60",
         "d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a", "",
         "e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e065224901555fb8821590a33bacc61e39701cf9b46bd2"
         "5bf5f0595bbe24655141438e7a100b"},
        {&ssh_ecdsa_ed25519, "4ccd089b28ff96da9db6c346ec114e0f5b8a319f35aba624da8cf6ed4fb8a6fb",
         "3d4017c3e843895a92b70aa74d1b7ebc9c982ccf2ec4968cc0cd55f12af4660c", "72",
         "92a009a9f0d4cab8720e820b5f642540a2b27b5416503f8fb3762223ebdb69da085ac1e43e15996e458f3613d0f11d8c38"
         "7b2eaeb4302aeeb00d291612bb0c00"},
        {&ssh_ecdsa_ed448,
         "6c82a562cb808d10d632be89c8513ebf6c929f34ddfa8c9f63c9960ef6e348a3528c8a3fcc2f044e39a3fc5b94492f8f03"
         "2e7549a20098f95b",
         "5fd7449b59b461fd2ce787ec616ad46a1da1342485a70e1f8a0ea75d80e96778edf124769b46c7061bd6783df1e50f6cd1"
         "fa1abeafe8256180",
         "",
         "533a37f6bbe457251f023c0d88f976ae2dfb504a843e34d2074fd823d41a591f2b233f034f628281f2fd7a22ddd47d7828"
         "c59bd0a21bfd3980ff0d2028d4b18a9df63e006c5d1c2d345b925d8dc00b4104852db99ac5c7cdda8530a113a0f4dbb611"
         "49f05a7363268c71d95808ff2e652600"},
    };
    for (auto &v : vectors) {
        Bytes secret = unhex(v.secret), pubraw = unhex(v.pub), msg = unhex(v.msg), sigraw = unhex(v.sig);
        strbuf *pub = strbuf_new(), *priv = strbuf_new();
        put_stringz(pub, v.alg->ssh_id);
        put_string(pub, pubraw.data(), pubraw.size());
        put_string(priv, secret.data(), secret.size());
        Blobs b{sbBytes(pub), sbBytes(priv)};
        Key k = makePriv(v.alg, b);
        ASSERT_TRUE(k);
        EXPECT_EQ(publicBlob(k.get()), b.pub);

        Bytes sig = sign(k.get(), msg);
        EXPECT_EQ(sig, makeSig(v.alg->ssh_id, sigraw));
        EXPECT_TRUE(ssh_key_verify(k.get(), pl(sig), pl(msg)));
    }
}

TEST(Eddsa, MatchesOpensslAndRejectsMalleability)
{
    struct {
        const ssh_keyalg *alg;
        const char *type;
        int bits;
    } cases[] = {{&ssh_ecdsa_ed25519, "ED25519", 255}, {&ssh_ecdsa_ed448, "ED448", 448}};
    for (auto &c : cases) {
        Pkey key(EVP_PKEY_Q_keygen(nullptr, nullptr, c.type));
        Blobs b = eddsaBlobs(key.get(), c.alg->ssh_id);
        Key k = makePriv(c.alg, b);
        ASSERT_TRUE(k);
        EXPECT_EQ(ssh_key_public_bits(c.alg, pl(b.pub)), c.bits);

        Bytes data = bytes("key login challenge");
        Bytes sig = sign(k.get(), data);
        auto parts = splitSig(sig);
        EXPECT_EQ(parts.second, opensslSign(key.get(), nullptr, data));
        EXPECT_TRUE(opensslVerify(key.get(), nullptr, parts.second, data));
        EXPECT_TRUE(ssh_key_verify(k.get(), pl(sig), pl(data)));

        // S + L has the same value modulo L but is not accepted.
        const ec_curve *curve = c.alg == &ssh_ecdsa_ed25519 ? ec_ed25519() : ec_ed448();
        size_t n = curve->fieldBytes;
        Bytes sbytes(parts.second.begin() + n, parts.second.end());
        Mp S(mp_from_bytes_le(pl(sbytes)));
        Mp SL(mp_add(S.get(), curve->e.G_order));
        Bytes body(parts.second.begin(), parts.second.begin() + n);
        for (size_t i = 0; i < n; i++)
            body.push_back(mp_get_byte(SL.get(), i));
        EXPECT_FALSE(ssh_key_verify(k.get(), pl(makeSig(c.alg->ssh_id, body)), pl(data)));
        Bytes longer = parts.second;
        longer.push_back(0);
        EXPECT_FALSE(ssh_key_verify(k.get(), pl(makeSig(c.alg->ssh_id, longer)), pl(data)));

        // The OpenSSH layout repeats the public key after the seed.
        strbuf *sb = strbuf_new();
        ssh_key_openssh_blob(k.get(), BinarySink_UPCAST(sb));
        Bytes ossh = sbBytes(sb);
        BinarySource src[1];
        BinarySource_BARE_INIT(src, ossh.data(), ossh.size());
        Key ko(ssh_key_new_priv_openssh(c.alg, src));
        ASSERT_TRUE(ko);
        EXPECT_EQ(sign(ko.get(), data), sig);
        ossh.back() ^= 1;
        BinarySource_BARE_INIT(src, ossh.data(), ossh.size());
        EXPECT_FALSE(ssh_key_new_priv_openssh(c.alg, src));
    }
}
