// ChaCha20-Poly1305: the two primitives against RFC 8439, the SSH
// construction against OpenSSL's ChaCha20 and Poly1305.
#include "CryptoTestUtil.h"

#include <gtest/gtest.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>

void chacha20_block_for_test(const uint8_t *key, const uint8_t *nonce8, uint64_t counter, uint8_t *out);
void poly1305_for_test(const uint8_t *key, const uint8_t *msg, size_t len, uint8_t *tag);

using namespace cryptotest;

namespace {

Bytes opensslChacha(const Bytes &key, uint64_t nonceBe, uint32_t counter, size_t len)
{
    Bytes iv(16, 0), out(len), zeros(len, 0);
    PUT_32BIT_LSB_FIRST(iv.data(), counter);
    PUT_64BIT_MSB_FIRST(iv.data() + 8, nonceBe);
    EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
    EVP_EncryptInit_ex(ctx, EVP_chacha20(), nullptr, key.data(), iv.data());
    int n;
    EVP_EncryptUpdate(ctx, out.data(), &n, zeros.data(), (int)len);
    EVP_CIPHER_CTX_free(ctx);
    return out;
}

Bytes opensslPoly1305(const Bytes &key, const Bytes &msg)
{
    EVP_MAC *mac = EVP_MAC_fetch(nullptr, "POLY1305", nullptr);
    EVP_MAC_CTX *ctx = EVP_MAC_CTX_new(mac);
    EVP_MAC_init(ctx, key.data(), key.size(), nullptr);
    EVP_MAC_update(ctx, msg.data(), msg.size());
    Bytes out(16);
    size_t len;
    EVP_MAC_final(ctx, out.data(), &len, out.size());
    EVP_MAC_CTX_free(ctx);
    EVP_MAC_free(mac);
    return out;
}

TEST(PuttyChaCha, Rfc8439BlockFunction)
{
    Bytes key = unhex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");
    // RFC 8439's 32-bit counter 1 and 96-bit nonce 000000090000004a00000000,
    // laid onto the 64-bit counter and 64-bit nonce.
    Bytes nonce = unhex("0000004a00000000");
    uint64_t counter = 1 | ((uint64_t)0x09000000 << 32);
    unsigned char out[64];
    chacha20_block_for_test(key.data(), nonce.data(), counter, out);
    EXPECT_EQ(hex(out, 64), "10f1e7e4d13b5915500fdd1fa32071c4c7d1f4c733c068030422aa9ac3d46c4e"
                            "d2826446079faa0914c2d705d98b02a2b5129cd1de164eb9cbd083e8a2503c4e");

    // A counter whose low word is all ones carries into the high word.
    Bytes z(8, 0);
    unsigned char a[64], b[64];
    chacha20_block_for_test(key.data(), z.data(), 0xFFFFFFFFULL, a);
    chacha20_block_for_test(key.data(), z.data(), 0x100000000ULL, b);
    EXPECT_NE(hex(a, 64), hex(b, 64));
}

std::string rep(const std::string &s, int n)
{
    std::string r;
    while (n-- > 0)
        r += s;
    return r;
}

TEST(PuttyPoly1305, Rfc8439Vectors)
{
    struct {
        std::string key, msg, tag;
    } cases[] = {
        {"85d6be7857556d337f4452fe42d506a80103808afb0db2fd4abff6af4149f51b",
         hex(bytes("Cryptographic Forum Research Group")), "a8061dc1305136c6c22b8baf0c0127a9"},
        // the edge cases of the reduction
        {"02" + std::string(62, '0'), std::string(32, 'f'), "03" + std::string(30, '0')},
        {"02" + std::string(30, '0') + std::string(32, 'f'), "02" + std::string(30, '0'),
         "03" + std::string(30, '0')},
        {"01" + std::string(62, '0'), std::string(32, 'f') + "f0" + std::string(30, 'f') + "11" + std::string(30, '0'),
         "05" + std::string(30, '0')},
        {"01" + std::string(62, '0'), std::string(32, 'f') + "fb" + rep("fe", 15) + rep("01", 16),
         std::string(32, '0')},
        {"02" + std::string(62, '0'), "fd" + std::string(30, 'f'), "fa" + std::string(30, 'f')},
    };
    for (const auto &c : cases) {
        Bytes key = unhex(c.key), msg = unhex(c.msg);
        unsigned char tag[16];
        poly1305_for_test(key.data(), msg.data(), msg.size(), tag);
        EXPECT_EQ(hex(tag, 16), c.tag) << c.msg;
    }

    for (size_t len = 0; len < 100; len += 7) {
        Bytes key = randomBytes(32, 40 + (unsigned)len), msg = randomBytes(len, 50 + (unsigned)len);
        unsigned char tag[16];
        poly1305_for_test(key.data(), msg.data(), msg.size(), tag);
        EXPECT_EQ(hex(tag, 16), hex(opensslPoly1305(key, msg))) << len;
    }
}

struct Packet {
    Bytes wire;
    unsigned char tag[16];
};

Packet sealPacket(cipher_object *c, ssh2_mac *m, uint64_t seq, const Bytes &packet, bool bytewiseSeq)
{
    Packet p{packet, {}};
    ssh_cipher_encrypt_length(c, p.wire.data(), 4, seq);
    ssh_cipher_encrypt(c, p.wire.data() + 4, (int)p.wire.size() - 4);
    ssh2_mac_start(m);
    if (bytewiseSeq) {
        unsigned char s[4];
        PUT_32BIT_MSB_FIRST(s, (uint32_t)seq);
        for (unsigned char b : s)
            put_byte(m, b);
    } else {
        put_uint32(m, (uint32_t)seq);
    }
    put_data(m, p.wire.data(), p.wire.size());
    ssh2_mac_genresult(m, p.tag);
    return p;
}

TEST(PuttyChaChaPoly, SshConstruction)
{
    Bytes key = randomBytes(64, 60), k2(key.begin(), key.begin() + 32), k1(key.begin() + 32, key.end());
    cipher_object *c = ssh_cipher_new(&ssh2_chacha20_poly1305);
    ssh2_mac *m = ssh2_mac_new(ssh2_chacha20_poly1305.required_mac, c);
    EXPECT_STREQ(ssh2_mac_text_name(m), "Poly1305");
    ssh_cipher_setkey(c, key.data());

    for (uint64_t seq : {0ULL, 1ULL, 77ULL}) {
        for (size_t len : {4 + 1, 4 + 16, 4 + 60, 4 + 200}) {
            Bytes packet = randomBytes(len, 70 + (unsigned)len);
            Packet p = sealPacket(c, m, seq, packet, seq == 1);

            Bytes ks1 = opensslChacha(k1, seq, 0, 4);
            Bytes ks2 = opensslChacha(k2, seq, 0, 64 + len);  // block 0, then the payload
            Bytes expected(len);
            for (size_t i = 0; i < 4; i++)
                expected[i] = packet[i] ^ ks1[i];
            for (size_t i = 4; i < len; i++)
                expected[i] = packet[i] ^ ks2[64 + i - 4];
            EXPECT_EQ(p.wire, expected) << seq << " " << len;
            Bytes polyKey(ks2.begin(), ks2.begin() + 32);
            EXPECT_EQ(hex(p.tag, 16), hex(opensslPoly1305(polyKey, expected))) << seq << " " << len;
        }
    }

    // Only the low 32 bits of the sequence number are used.
    Bytes packet = randomBytes(40, 80);
    Packet a = sealPacket(c, m, 0, packet, false), b = sealPacket(c, m, 1ULL << 32, packet, false);
    EXPECT_EQ(a.wire, b.wire);
    EXPECT_EQ(hex(a.tag, 16), hex(b.tag, 16));

    // Receiving: MAC over the ciphertext first, then decrypt.
    ssh2_mac_start(m);
    put_uint32(m, 0);
    put_data(m, a.wire.data(), a.wire.size());
    unsigned char tag[16];
    ssh2_mac_genresult(m, tag);
    EXPECT_TRUE(smemeq(tag, a.tag, 16));
    Bytes rx = a.wire;
    ssh_cipher_decrypt_length(c, rx.data(), 4, 0);
    ssh_cipher_decrypt(c, rx.data() + 4, (int)rx.size() - 4);
    EXPECT_EQ(rx, packet);

    // Either half may be destroyed first (leaks or double frees show under ASan).
    ssh2_mac_free(m);
    ssh_cipher_free(c);
    c = ssh_cipher_new(&ssh2_chacha20_poly1305);
    m = ssh2_mac_new(&ssh2_poly1305, c);
    ssh_cipher_free(c);
    ssh2_mac_free(m);

    EXPECT_EQ(ssh2_ccp.count, 1);
    EXPECT_STREQ(ssh2_chacha20_poly1305.protocol_name, "chacha20-poly1305@openssh.com");
}

} // namespace
