// BLAKE2b, Argon2 and bcrypt_pbkdf against their published vectors; the
// other expected values come from the reference implementations
// (argon2-cffi and OpenSSH's bcrypt_pbkdf through python3-bcrypt).
#include "CryptoTestUtil.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

using namespace cryptotest;

namespace {

std::string blake2(unsigned len, const Bytes &msg)
{
    ssh_hash *h = blake2b_new_general(len);
    put_data(h, msg.data(), msg.size());
    Bytes out(len);
    ssh_hash_final(h, out.data());
    return hex(out);
}

TEST(PuttyBlake2b, VectorsAndOpenssl)
{
    EXPECT_EQ(blake2(64, bytes("abc")),
              "ba80a53f981c4d0d6a2797b69f12f6e94c212f14685ac4b74b12bb6fdbffa2d17d87c5392aab792dc252d5de4533cc95"
              "18d38aa8dbf1925ab92386edd4009923");
    EXPECT_EQ(blake2(32, bytes("abc")), "bddd813c634239723171ef3fee98579b94964e3bb1cb3e427262c8c068d52319");

    // Every length across the block boundary, whole and in pieces.
    Bytes data = randomBytes(300, 1);
    for (size_t len = 0; len <= 300; len += (len < 140 ? 1 : 37)) {
        Bytes msg(data.begin(), data.begin() + len), expected(64);
        unsigned n;
        EVP_Digest(msg.data(), msg.size(), expected.data(), &n, EVP_blake2b512(), nullptr);
        Bytes out(64);
        hash_simple(&ssh_blake2b, pl(msg), out.data());
        ASSERT_EQ(out, expected) << len;
        ssh_hash *h = ssh_hash_new(&ssh_blake2b);
        for (size_t pos = 0; pos < len; pos += 13)
            put_data(h, msg.data() + pos, std::min<size_t>(13, len - pos));
        ssh_hash *copy = ssh_hash_copy(h);
        ssh_hash_final(h, out.data());
        ASSERT_EQ(out, expected) << len;
        ssh_hash_final(copy, out.data());
        ASSERT_EQ(out, expected) << len;
    }
    EXPECT_STREQ(ssh_blake2b.text_name, "BLAKE2b-64");
}

Bytes argon(Argon2Flavour f, uint32_t m, uint32_t t, uint32_t p, uint32_t T, const Bytes &P, const Bytes &S,
            const Bytes &K = {}, const Bytes &X = {})
{
    strbuf *out = strbuf_new();
    EXPECT_TRUE(argon2(f, m, t, p, T, pl(P), pl(S), pl(K), pl(X), out));
    Bytes r(out->u, out->u + out->len);
    strbuf_free(out);
    return r;
}

TEST(PuttyArgon2, Rfc9106Vectors)
{
    Bytes P(32, 0x01), S(16, 0x02), K(8, 0x03), X(12, 0x04);
    EXPECT_EQ(hex(argon(Argon2d, 32, 3, 4, 32, P, S, K, X)),
              "512b391b6f1162975371d30919734294f868e3be3984f3c1a13a4db9fabe4acb");
    EXPECT_EQ(hex(argon(Argon2i, 32, 3, 4, 32, P, S, K, X)),
              "c814d9d1dc7f37aa13f0d77f2494bda1c8de6b016dd388d29952a4c4672b6ce8");
    EXPECT_EQ(hex(argon(Argon2id, 32, 3, 4, 32, P, S, K, X)),
              "0d640df58d78766c08c037a34a8b53c9d01ef0452d75b65eb52520e96b01e659");
}

TEST(PuttyArgon2, ReferenceImplementationCases)
{
    // The key-file shape: 80 bytes, two 64-byte H' steps.
    EXPECT_EQ(hex(argon(Argon2id, 64, 2, 2, 80, bytes("password"), bytes("somesaltsomesalt"))),
              "2190fb74c6096d67eef57a19ebfb4791604930ac5a7d8d3b54269e44b12aae3c8a909da1b1b5228cc6f0c9973594094d"
              "30fd20933c71c5be5e808e76161913a8c1e501e180ec75ea3f122449891f922b");
    // Memory not a multiple of 4p: 8195 KiB uses 8192 blocks (H0 still holds 8195).
    EXPECT_EQ(hex(argon(Argon2i, 8195, 1, 1, 64, bytes("pw"), bytes("saltsaltsaltsalt"))),
              "8a64330313a9b52f375bc4baf5246cabdad3ef11ec995ae46df261f6ff3b7a01c1d2e63d83a921fec33eee71a207e3e3"
              "c1819f91c1eb198d3fc3e1b981046a80");
    // Over 128 blocks per segment, several passes, three lanes, a 1024-byte tag.
    Bytes longTag = argon(Argon2d, 300, 3, 3, 1024, bytes("pw"), bytes("saltsaltsaltsalt"));
    ASSERT_EQ(longTag.size(), 1024u);
    EXPECT_EQ(hex(Bytes(longTag.end() - 32, longTag.end())),
              "2460c444eec365a21452e842617296fda91d067c311bfce8a3cc489c97498b94");
    EXPECT_EQ(hex(argon(Argon2id, 1100, 2, 1, 32, bytes("pw"), bytes("saltsaltsaltsalt"))),
              "0230c54839e9c2cf60ac61bbf3a4a1cda60ecd5cebd7f140acd9d835bbfb7f74");
}

TEST(PuttyArgon2, AppendsAndRefusesBadParameters)
{
    strbuf *out = strbuf_new();
    put_datalit(out, "head");
    ASSERT_TRUE(argon2(Argon2id, 32, 1, 1, 16, PTRLEN_LITERAL("p"), PTRLEN_LITERAL("saltsalt"),
                       PTRLEN_LITERAL(""), PTRLEN_LITERAL(""), out));
    EXPECT_EQ(out->len, 20u);
    EXPECT_EQ(std::string(out->s, 4), "head");

    struct {
        uint32_t m, t, p, T;
    } bad[] = {
        {32, 1, 0, 16},                          // no lanes
        {ARGON2_MAX_MEMORY_KIB + 1, 1, 1, 16},   // over the memory cap
        {0xFFFFFFFF, 1, 4, 16},
        {15, 1, 2, 16},                          // under 8 KiB per lane
        {32, 0, 1, 16},                          // no passes
        {32, 1, 1, 3},                           // tag too short
    };
    for (const auto &b : bad) {
        EXPECT_NE(argon2_check_params(b.m, b.t, b.p, b.T), nullptr);
        EXPECT_FALSE(argon2(Argon2id, b.m, b.t, b.p, b.T, PTRLEN_LITERAL("p"), PTRLEN_LITERAL("s"),
                            PTRLEN_LITERAL(""), PTRLEN_LITERAL(""), out));
    }
    EXPECT_EQ(out->len, 20u);
    EXPECT_EQ(argon2_check_params(8192, 1, 1, 80), nullptr);
    strbuf_free(out);
}

TEST(PuttyArgon2, ChoosePassesAndLongHash)
{
    strbuf *out = strbuf_new();
    uint32_t passes = 0;
    ASSERT_TRUE(argon2_choose_passes(Argon2id, 32, 0, &passes, 1, 32, PTRLEN_LITERAL("pw"),
                                     PTRLEN_LITERAL("saltsalt"), PTRLEN_LITERAL(""), PTRLEN_LITERAL(""), out));
    EXPECT_EQ(passes, 1u);
    EXPECT_EQ(out->len, 32u);
    Bytes one = argon(Argon2id, 32, 1, 1, 32, bytes("pw"), bytes("saltsalt"));
    EXPECT_EQ(Bytes(out->u, out->u + out->len), one);
    strbuf_free(out);

    // H' of up to 64 bytes is one BLAKE2b over the length and the data.
    strbuf *h = argon2_long_hash(20, PTRLEN_LITERAL("data"));
    EXPECT_EQ(h->len, 20u);
    Bytes in = {20, 0, 0, 0, 'd', 'a', 't', 'a'};
    EXPECT_EQ(hex(h->u, h->len), blake2(20, in));
    strbuf_free(h);
}

std::string bcrypt(const std::string &pw, const std::string &salt, int rounds, int outlen)
{
    Bytes out(outlen);
    EXPECT_TRUE(openssh_bcrypt(make_ptrlen(pw.data(), pw.size()), make_ptrlen(salt.data(), salt.size()),
                               rounds, out.data(), outlen));
    return hex(out);
}

TEST(PuttyBcrypt, MatchesOpensshBcryptPbkdf)
{
    EXPECT_EQ(bcrypt("password", "salt", 4, 32), "5bbf0cc293587f1c3635555c27796598d47e579071bf427e9d8fbe842aba34d9");
    EXPECT_EQ(bcrypt(std::string("pass\0word", 9), std::string("sa\0lt", 5), 4, 16),
              "4ba4ac3925c0e8d7f0cdb6bb1684a56f");
    // 48 bytes: stride 2, output interleaved from two accumulators.
    EXPECT_EQ(bcrypt("password", "salt", 1, 48),
              "7aecf4a3148069a4e52b28a060c4da05492ede72bf0caa4f6a2a4e5f1252a24ccb8a85077baa90b67b3a2bd1b2bb0d1c");
    EXPECT_EQ(bcrypt("x", "salt", 2, 33), "572a91708801a1826e0fb236f521875d84d909f3cb91bc41ba3c30e5ad18b2cc08");
}

TEST(PuttyBcrypt, ZeroRoundsRefused)
{
    unsigned char out[16];
    memset(out, 0xAA, sizeof(out));
    EXPECT_FALSE(openssh_bcrypt(PTRLEN_LITERAL("pw"), PTRLEN_LITERAL("salt"), 0, out, 16));
    for (unsigned char c : out)
        EXPECT_EQ(c, 0);
}

} // namespace
