// Message digests and HMAC against published vectors and OpenSSL.
#include "CryptoTestUtil.h"

#include <cstring>
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

using namespace cryptotest;

namespace {

Bytes digest(const ssh_hashalg *alg, const Bytes &msg)
{
    Bytes out(alg->hlen);
    hash_simple(alg, pl(msg), out.data());
    return out;
}

Bytes opensslDigest(const EVP_MD *md, const Bytes &msg, size_t outlen)
{
    Bytes out(outlen);
    EVP_MD_CTX *ctx = EVP_MD_CTX_new();
    EVP_DigestInit_ex(ctx, md, nullptr);
    EVP_DigestUpdate(ctx, msg.data(), msg.size());
    if (EVP_MD_flags(md) & EVP_MD_FLAG_XOF) {
        EVP_DigestFinalXOF(ctx, out.data(), outlen);
    } else {
        unsigned len;
        EVP_DigestFinal_ex(ctx, out.data(), &len);
    }
    EVP_MD_CTX_free(ctx);
    return out;
}

struct HashPair {
    const ssh_hashalg *alg;
    const EVP_MD *(*md)();
};

const HashPair allHashes[] = {
    {&ssh_md5, EVP_md5},          {&ssh_sha1, EVP_sha1},         {&ssh_sha1_sw, EVP_sha1},
    {&ssh_sha256, EVP_sha256},    {&ssh_sha256_sw, EVP_sha256},  {&ssh_sha384, EVP_sha384},
    {&ssh_sha384_sw, EVP_sha384}, {&ssh_sha512, EVP_sha512},     {&ssh_sha512_sw, EVP_sha512},
    {&ssh_shake256_114bytes, EVP_shake256},
};

TEST(PuttyHash, PublishedVectors)
{
    const std::string abc = "abc", two_block = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";
    struct {
        const ssh_hashalg *alg;
        std::string msg, expected;
    } cases[] = {
        {&ssh_md5, "", "d41d8cd98f00b204e9800998ecf8427e"},
        {&ssh_md5, "message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {&ssh_md5,
         "12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
        {&ssh_sha1, abc, "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {&ssh_sha1, two_block, "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        {&ssh_sha256, "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {&ssh_sha256, abc, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {&ssh_sha256_sw, two_block, "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {&ssh_sha384, abc,
         "cb00753f45a35e8bb5a03d699ac65007272c32ab0eded1631a8b605a43ff5bed8086072ba1e7cc2358baeca134c825a7"},
        {&ssh_sha512, abc,
         "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836ba3c23a3feebbd"
         "454d4423643ce80e2a9ac94fa54ca49f"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(hex(digest(c.alg, bytes(c.msg))), c.expected) << c.alg->text_name << " " << c.msg;

    Bytes shake = digest(&ssh_shake256_114bytes, Bytes());
    EXPECT_EQ(hex(shake).substr(0, 64), "46b9dd2b0ba88d13233b3feb743eeb243fcd52ea62b81b82b50c27646ed5762f");
}

// Every length from 0 to 300 covers the padding boundaries (55/56, 111/112,
// 135/136); each message is also fed in irregular pieces.
TEST(PuttyHash, AllLengthsAndSplitsMatchOpenssl)
{
    Bytes data = randomBytes(300, 1);
    for (const HashPair &hp : allHashes) {
        for (size_t len = 0; len <= 300; len++) {
            Bytes msg(data.begin(), data.begin() + len);
            Bytes expected = opensslDigest(hp.md(), msg, hp.alg->hlen);
            ASSERT_EQ(hex(digest(hp.alg, msg)), hex(expected)) << hp.alg->text_name << " len " << len;

            ssh_hash *h = ssh_hash_new(hp.alg);
            size_t pos = 0, step = 0;
            while (pos < len) {
                size_t piece = std::min(len - pos, (step * 37 + 1) % 70);
                put_data(h, msg.data() + pos, piece);  // includes pieces of 0 bytes
                pos += piece;
                step++;
            }
            Bytes out(hp.alg->hlen);
            ssh_hash_final(h, out.data());
            ASSERT_EQ(out, expected) << hp.alg->text_name << " split, len " << len;
        }
    }
}

TEST(PuttyHash, CopyAndNondestructiveDigest)
{
    Bytes a = randomBytes(200, 2);
    for (const HashPair &hp : allHashes) {
        ssh_hash *h = ssh_hash_new(hp.alg);
        put_data(h, a.data(), 70);  // mid-block
        Bytes prefix(hp.alg->hlen);
        ssh_hash_digest_nondestructive(h, prefix.data());
        EXPECT_EQ(prefix, opensslDigest(hp.md(), Bytes(a.begin(), a.begin() + 70), hp.alg->hlen));

        ssh_hash *copy = ssh_hash_copy(h);
        put_data(h, a.data() + 70, 130);
        put_data(copy, "x", 1);
        Bytes whole(hp.alg->hlen), other(hp.alg->hlen);
        ssh_hash_final(h, whole.data());
        ssh_hash_final(copy, other.data());
        EXPECT_EQ(whole, opensslDigest(hp.md(), a, hp.alg->hlen)) << hp.alg->text_name;
        Bytes branch(a.begin(), a.begin() + 70);
        branch.push_back('x');
        EXPECT_EQ(other, opensslDigest(hp.md(), branch, hp.alg->hlen)) << hp.alg->text_name;

        // reset after digest reuses the object
        ssh_hash *r = ssh_hash_new(hp.alg);
        put_data(r, "junk", 4);
        Bytes junk(hp.alg->hlen);
        ssh_hash_digest(r, junk.data());
        ssh_hash_reset(r);
        put_data(r, a.data(), a.size());
        ssh_hash_final(r, junk.data());
        EXPECT_EQ(junk, whole);
    }
}

TEST(PuttyHash, RecordsAndSelection)
{
    ssh_hash *h = ssh_hash_new(&ssh_sha256);
    const ssh_hashalg *impl = ssh_hash_alg(h);
    EXPECT_TRUE(impl == &ssh_sha256_sw || impl == &ssh_sha256_ni);
    // The accelerated candidate is taken exactly when the processor has it.
    EXPECT_EQ(impl == &ssh_sha256_ni, ((const sha_impl_extra *)ssh_sha256_ni.extra)->check_available());
    ssh_hash_free(h);

    h = ssh_hash_new(&ssh_sha384);
    EXPECT_EQ(ssh_hash_alg(h), &ssh_sha384_sw);
    // SHA-384 writes exactly 48 bytes.
    unsigned char out[64];
    memset(out, 0xEE, sizeof(out));
    ssh_hash_final(h, out);
    EXPECT_EQ(Bytes(out, out + 48), opensslDigest(EVP_sha384(), Bytes(), 48));
    for (int i = 48; i < 64; i++)
        EXPECT_EQ(out[i], 0xEE);

    struct {
        const ssh_hashalg *alg;
        size_t hlen, blocklen;
        const char *base, *annotation, *text;
    } records[] = {
        {&ssh_md5, 16, 64, "MD5", nullptr, "MD5"},
        {&ssh_sha1, 20, 64, "SHA-1", "dummy selector vtable", "SHA-1 (dummy selector vtable)"},
        {&ssh_sha1_sw, 20, 64, "SHA-1", "unaccelerated", "SHA-1 (unaccelerated)"},
        {&ssh_sha256, 32, 64, "SHA-256", "dummy selector vtable", "SHA-256 (dummy selector vtable)"},
        {&ssh_sha256_sw, 32, 64, "SHA-256", "unaccelerated", "SHA-256 (unaccelerated)"},
        {&ssh_sha384, 48, 128, "SHA-384", "dummy selector vtable", "SHA-384 (dummy selector vtable)"},
        {&ssh_sha384_sw, 48, 128, "SHA-384", "unaccelerated", "SHA-384 (unaccelerated)"},
        {&ssh_sha512, 64, 128, "SHA-512", "dummy selector vtable", "SHA-512 (dummy selector vtable)"},
        {&ssh_sha512_sw, 64, 128, "SHA-512", "unaccelerated", "SHA-512 (unaccelerated)"},
        {&ssh_shake256_114bytes, 114, 0, "SHAKE256", nullptr, "SHAKE256"},
        {&ssh_blake2b, 64, 128, "BLAKE2b-64", nullptr, "BLAKE2b-64"},
    };
    for (const auto &r : records) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(r.alg->hlen, r.hlen);
        EXPECT_EQ(r.alg->blocklen, r.blocklen);
        EXPECT_STREQ(r.alg->text_basename, r.base);
        if (r.annotation) {
            EXPECT_STREQ(r.alg->annotation, r.annotation);
        } else {
            EXPECT_EQ(r.alg->annotation, nullptr);
        }
        EXPECT_STREQ(r.alg->text_name, r.text);
        // Selectors fill only new; objects never carry them.
        bool selector = strstr(r.text, "selector") != nullptr;
        EXPECT_EQ(r.alg->reset == nullptr, selector);
        ssh_hash *obj = ssh_hash_new(r.alg);
        EXPECT_NE(ssh_hash_alg(obj)->reset, nullptr);
        EXPECT_EQ(ssh_hash_alg(obj)->hlen, r.hlen);
        ssh_hash_free(obj);
    }
}

Bytes macOf(const ssh2_macalg *alg, const Bytes &key, const Bytes &msg)
{
    ssh2_mac *m = ssh2_mac_new(alg, nullptr);
    ssh2_mac_setkey(m, pl(key));
    ssh2_mac_start(m);
    put_data(m, msg.data(), msg.size());
    Bytes out(alg->len);
    ssh2_mac_genresult(m, out.data());
    ssh2_mac_free(m);
    return out;
}

TEST(PuttyHmac, PublishedVectors)
{
    const std::string longKeyMsg = "Test Using Larger Than Block-Size Key - Hash Key First";
    struct {
        const ssh2_macalg *alg;
        Bytes key;
        std::string msg, expected;
    } cases[] = {
        {&ssh_hmac_sha1, Bytes(20, 0x0b), "Hi There", "b617318655057264e28bc0b6fb378c8ef146be00"},
        {&ssh_hmac_sha1, bytes("Jefe"), "what do ya want for nothing?",
         "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79"},
        {&ssh_hmac_sha1, Bytes(80, 0xaa), longKeyMsg, "aa4ae5e15272d00e95705637ce8a3b55ed402112"},
        {&ssh_hmac_sha256, Bytes(20, 0x0b), "Hi There",
         "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
        {&ssh_hmac_sha256, bytes("Jefe"), "what do ya want for nothing?",
         "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        {&ssh_hmac_sha256, Bytes(131, 0xaa), longKeyMsg,
         "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(hex(macOf(c.alg, c.key, bytes(c.msg))), c.expected) << c.alg->name << " " << c.msg;
}

TEST(PuttyHmac, KeyLengthsMatchOpenssl)
{
    Bytes msg = randomBytes(150, 3);
    for (size_t klen : {0, 1, 63, 64, 65, 200}) {
        Bytes key = randomBytes(klen, 4 + (unsigned)klen);
        unsigned char expected[32];
        unsigned len;
        HMAC(EVP_sha256(), key.data(), (int)key.size(), msg.data(), msg.size(), expected, &len);
        EXPECT_EQ(hex(macOf(&ssh_hmac_sha256, key, msg)), hex(expected, 32)) << klen;
        HMAC(EVP_sha1(), key.data(), (int)key.size(), msg.data(), msg.size(), expected, &len);
        EXPECT_EQ(hex(macOf(&ssh_hmac_sha1, key, msg)), hex(expected, 20)) << klen;
    }
}

TEST(PuttyHmac, RepeatedResultsAndRestart)
{
    Bytes key = bytes("key"), msg = bytes("hello world");
    ssh2_mac *m = ssh2_mac_new(&ssh_hmac_sha256, nullptr);
    ssh2_mac_setkey(m, pl(key));
    ssh2_mac_start(m);
    put_data(m, msg.data(), 5);
    unsigned char r1[32], r2[32], r3[32];
    ssh2_mac_genresult(m, r1);
    ssh2_mac_genresult(m, r2);
    EXPECT_EQ(memcmp(r1, r2, 32), 0);
    put_data(m, msg.data() + 5, msg.size() - 5);
    ssh2_mac_genresult(m, r3);
    EXPECT_EQ(hex(r3, 32), hex(macOf(&ssh_hmac_sha256, key, msg)));
    EXPECT_EQ(hex(r1, 32), hex(macOf(&ssh_hmac_sha256, key, Bytes(msg.begin(), msg.begin() + 5))));

    ssh2_mac_start(m);  // second message under the same key
    put_data(m, msg.data(), msg.size());
    ssh2_mac_genresult(m, r2);
    EXPECT_EQ(memcmp(r2, r3, 32), 0);
    ssh2_mac_free(m);
}

TEST(PuttyHmac, NamesAndHmacFromHash)
{
    ssh2_mac *m = ssh2_mac_new(&ssh_hmac_sha1, nullptr);
    EXPECT_STREQ(ssh2_mac_text_name(m), "HMAC-SHA-1 (unaccelerated)");
    ssh2_mac_free(m);

    m = ssh2_mac_new(&ssh_hmac_sha256, nullptr);
    ssh_hash *probe = ssh_hash_new(&ssh_sha256);
    std::string expectedName = std::string("HMAC-SHA-256 (") + ssh_hash_alg(probe)->annotation + ")";
    ssh_hash_free(probe);
    EXPECT_EQ(std::string(ssh2_mac_text_name(m)), expectedName);
    ssh2_mac_free(m);

    m = hmac_new_from_hash(&ssh_sha512);
    EXPECT_EQ(ssh2_mac_alg(m)->len, 64);
    EXPECT_EQ(ssh2_mac_alg(m)->keylen, 64);
    EXPECT_EQ(ssh2_mac_alg(m)->name, nullptr);
    EXPECT_STREQ(ssh2_mac_text_name(m), "HMAC-SHA-512 (unaccelerated)");
    Bytes key = bytes("Jefe"), msg = bytes("what do ya want for nothing?");
    ssh2_mac_setkey(m, pl(key));
    ssh2_mac_start(m);
    put_data(m, msg.data(), msg.size());
    unsigned char out[64];
    ssh2_mac_genresult(m, out);
    EXPECT_EQ(hex(out, 64),
              "164b7a7bfcf819e2e395fbe73b56e0a387bd64222e831fd610270cd7ea2505549758bf75c05a994a6d034f65f8f0e6fd"
              "caeab1a34d4a6b4b636e070a38bce737");
    ssh2_mac_free(m);
}

TEST(PuttyMd5, CoreInterfaceWipesState)
{
    MD5Core core;
    md5_core_init(&core);
    md5_core_update(&core, "ab", 2);
    md5_core_update(&core, "c", 1);
    unsigned char out[16];
    md5_core_final(&core, out);
    EXPECT_EQ(hex(out, 16), "900150983cd24fb0d6963f7d28e17f72");
    const unsigned char *raw = (const unsigned char *)&core;
    for (size_t i = 0; i < sizeof(core); i++)
        ASSERT_EQ(raw[i], 0);
}

} // namespace
