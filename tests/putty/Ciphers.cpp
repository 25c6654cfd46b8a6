// Arcfour, Blowfish, DES and triple DES, and CRC-32.
#include "CryptoTestUtil.h"
#include "putty/crypto/des.h"

#include <cstring>
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/provider.h>

using namespace cryptotest;

namespace {

// RC4 and Blowfish live in OpenSSL's legacy provider.
struct LegacyProviders {
    OSSL_PROVIDER *legacy = OSSL_PROVIDER_load(nullptr, "legacy");
    OSSL_PROVIDER *deflt = OSSL_PROVIDER_load(nullptr, "default");
};
bool haveLegacy()
{
    static LegacyProviders p;
    return p.legacy != nullptr;
}

Bytes ossl(const EVP_CIPHER *cipher, bool enc, const Bytes &key, const Bytes &iv, const Bytes &in)
{
    EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
    EVP_CipherInit_ex(ctx, cipher, nullptr, nullptr, nullptr, enc);
    EVP_CIPHER_CTX_set_key_length(ctx, (int)key.size());
    EVP_CipherInit_ex(ctx, nullptr, nullptr, key.data(), iv.empty() ? nullptr : iv.data(), enc);
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    Bytes out(in.size() + 16);
    int len = 0, fin = 0;
    EVP_CipherUpdate(ctx, out.data(), &len, in.data(), (int)in.size());
    EVP_CipherFinal_ex(ctx, out.data() + len, &fin);
    out.resize(len + fin);
    EVP_CIPHER_CTX_free(ctx);
    return out;
}

Bytes run(const cipher_vtable *alg, const Bytes &key, const Bytes &iv, Bytes data, bool enc,
          std::vector<size_t> splits = {})
{
    cipher_object *c = ssh_cipher_new(alg);
    ssh_cipher_setkey(c, key.data());
    if (!iv.empty())
        ssh_cipher_setiv(c, iv.data());
    size_t pos = 0;
    splits.push_back(data.size());
    for (size_t end : splits) {
        (enc ? c->vtable->encrypt : c->vtable->decrypt)(c, data.data() + pos, (int)(end - pos));
        pos = end;
    }
    ssh_cipher_free(c);
    return data;
}

TEST(PuttyArcfour, DiscardsAndContinuesKeystream)
{
    if (!haveLegacy())
        GTEST_SKIP() << "OpenSSL legacy provider missing";
    for (const cipher_vtable *alg : {&ssh_arcfour128_ssh2, &ssh_arcfour256_ssh2}) {
        Bytes key = randomBytes(64, 1);  // only the record's key length is read
        Bytes used(key.begin(), key.begin() + alg->padded_key_bytes);
        Bytes plain = randomBytes(30, 2);
        Bytes expected = ossl(EVP_rc4(), true, used, {}, Bytes(1536 + 30, 0));
        expected.erase(expected.begin(), expected.begin() + 1536);
        for (size_t i = 0; i < 30; i++)
            expected[i] ^= plain[i];
        EXPECT_EQ(run(alg, key, Bytes(16, 9), plain, true, {10}), expected) << alg->text_name;
        EXPECT_EQ(run(alg, key, {}, expected, false), plain);
    }
    EXPECT_EQ(ssh2_arcfour.list[0], &ssh_arcfour256_ssh2);
}

TEST(PuttyBlowfish, PublishedVectors)
{
    struct {
        std::string key, plain, cipher;
    } cases[] = {
        {"0000000000000000", "0000000000000000", "4ef997456198dd78"},
        {"ffffffffffffffff", "ffffffffffffffff", "51866fd5b85ecb8a"},
        {"3000000000000000", "1000000000000001", "7d856f9a613063f2"},
        {"0123456789abcdef", "1111111111111111", "61f9c3802281b096"},
    };
    for (const auto &c : cases) {
        // An 8-byte key repeated is the same schedule as the key itself.
        Bytes key = unhex(c.key + c.key), zero(8, 0);
        EXPECT_EQ(hex(run(&ssh_blowfish_ssh2, key, zero, unhex(c.plain), true)), c.cipher);
        // SSH-1 reads each half little-endian.
        Bytes key32 = unhex(c.key + c.key + c.key + c.key), p = unhex(c.plain);
        std::reverse(p.begin(), p.begin() + 4);
        std::reverse(p.begin() + 4, p.end());
        Bytes out = run(&ssh_blowfish_ssh1, key32, zero, p, true);
        std::reverse(out.begin(), out.begin() + 4);
        std::reverse(out.begin() + 4, out.end());
        EXPECT_EQ(hex(out), c.cipher);
    }
}

TEST(PuttyBlowfish, ModesMatchOpensslAndSplit)
{
    if (!haveLegacy())
        GTEST_SKIP() << "OpenSSL legacy provider missing";
    Bytes key16 = randomBytes(16, 3), key32 = randomBytes(32, 4), iv = randomBytes(8, 5);
    Bytes data = randomBytes(64, 6);
    Bytes cbc = ossl(EVP_bf_cbc(), true, key16, iv, data);
    EXPECT_EQ(run(&ssh_blowfish_ssh2, key16, iv, data, true, {8, 24}), cbc);
    EXPECT_EQ(run(&ssh_blowfish_ssh2, key16, iv, cbc, false, {16}), data);

    // Counter mode: the keystream is the encryption of the 64-bit counter,
    // which carries from the low half into the high half.
    Bytes ctrIv = unhex("00000001ffffffff");
    Bytes counters = unhex("00000001ffffffff" "0000000200000000");
    Bytes ks = ossl(EVP_bf_ecb(), true, key32, {}, counters);
    EXPECT_EQ(run(&ssh_blowfish_ssh2_ctr, key32, ctrIv, Bytes(16, 0), true, {8}), ks);
    EXPECT_EQ(ssh2_blowfish.list[0], &ssh_blowfish_ssh2_ctr);
}

TEST(PuttyBlowfish, SaltedExpansionWithoutSaltIsStandard)
{
    Bytes key = randomBytes(16, 7);
    blowfish_context *a = blowfish_make_context(), *b = blowfish_make_context();
    blowfish_initkey(a);
    blowfish_expandkey(a, key.data(), 16, nullptr, 0);
    blowfish_initkey(b);
    const unsigned char zero = 0;
    blowfish_expandkey(b, key.data(), 16, &zero, 1);
    Bytes x(32, 0x33), y(32, 0x33);
    blowfish_lsb_encrypt_ecb(x.data(), 32, a);
    blowfish_lsb_encrypt_ecb(y.data(), 32, b);
    EXPECT_EQ(x, y);
    blowfish_free_context(a);
    blowfish_free_context(b);
}

TEST(PuttyDes, KnownAnswers)
{
    struct {
        std::string key, plain, cipher;
    } cases[] = {
        {"133457799bbcdff1", "0123456789abcdef", "85e813540f0ab405"},
        {"0123456789abcdef", "4e6f772069732074", "3fa40e8a984d4815"},
        {"0101010101010101", "95f8a5e5dd31d900", "8000000000000000"},
        {"0000000000000000", "0000000000000000", "8ca64de9c1b123a7"},  // weak key accepted
    };
    for (const auto &c : cases) {
        des_key_schedule ks;
        des_key_setup(GET_64BIT_MSB_FIRST(unhex(c.key).data()), &ks);
        Bytes p = unhex(c.plain), out(8);
        des_lr x = des_full_cipher(des_load_lr(p.data()), &ks, 0, 1);
        des_store_lr(out.data(), x);
        EXPECT_EQ(hex(out), c.cipher) << c.key;
        des_store_lr(out.data(), des_full_cipher(x, &ks, 15, (size_t)-1));
        EXPECT_EQ(hex(out), c.plain);
        // Working form round trip, and deciphering an enciphered working block.
        des_lr w = des_IP(des_load_lr(p.data()));
        des_lr back = des_FP(w);
        EXPECT_EQ(back.L, des_load_lr(p.data()).L);
        des_lr e = des_inner_cipher(w, &ks, 0, 1), d = des_inner_cipher(e, &ks, 15, (size_t)-1);
        EXPECT_EQ(d.L, w.L);
        EXPECT_EQ(d.R, w.R);
    }
}

TEST(PuttyDes, CbcAndTripleDesMatchOpenssl)
{
    Bytes k = randomBytes(8, 11), iv = randomBytes(8, 12), data = randomBytes(64, 13);
    Bytes kkk = k;
    kkk.insert(kkk.end(), k.begin(), k.end());
    kkk.insert(kkk.end(), k.begin(), k.end());
    Bytes expected = ossl(EVP_des_ede3_cbc(), true, kkk, iv, data);  // EDE with K,K,K is single DES
    for (const cipher_vtable *alg : {&ssh_des, &ssh_des_sshcom_ssh2}) {
        EXPECT_EQ(run(alg, k, iv, data, true, {8, 40}), expected);
        EXPECT_EQ(run(alg, k, iv, expected, false, {24}), data);
    }
    EXPECT_EQ(run(&ssh_3des_ssh2, kkk, iv, data, true), expected);

    // Parity bits are ignored.
    Bytes flipped = k;
    for (auto &b : flipped)
        b ^= 1;
    EXPECT_EQ(run(&ssh_des, flipped, iv, data, true), expected);

    Bytes key3 = randomBytes(24, 14);
    Bytes cbc3 = ossl(EVP_des_ede3_cbc(), true, key3, iv, data);
    EXPECT_EQ(run(&ssh_3des_ssh2, key3, iv, data, true, {16}), cbc3);
    EXPECT_EQ(run(&ssh_3des_ssh2, key3, iv, cbc3, false, {8, 56}), data);

    // 3des-ctr: the counter block is enciphered, wrapping within 64 bits.
    Bytes ctrIv = unhex("ffffffffffffffff");
    Bytes ks = ossl(EVP_des_ede3_ecb(), true, key3, {}, unhex("ffffffffffffffff" "0000000000000000"));
    EXPECT_EQ(run(&ssh_3des_ssh2_ctr, key3, ctrIv, Bytes(16, 0), true, {8}), ks);
    Bytes ctr = run(&ssh_3des_ssh2_ctr, key3, iv, data, true);
    EXPECT_EQ(run(&ssh_3des_ssh2_ctr, key3, iv, ctr, true, {32}), data);
    EXPECT_EQ(ssh2_3des.list[0], &ssh_3des_ssh2_ctr);
    EXPECT_EQ(ssh2_des.count, 2);
}

// SSH-1 triple DES: three chains, one per stage.
TEST(PuttyDes, InnerCbcMatchesThreeChainedCbcs)
{
    Bytes key = randomBytes(24, 21), iv = randomBytes(8, 22), data = randomBytes(40, 23);
    Bytes k1(key.begin(), key.begin() + 8), k2(key.begin() + 8, key.begin() + 16), k3(key.begin() + 16, key.end());
    Bytes stage1 = run(&ssh_des, k1, iv, data, true);
    Bytes stage2 = run(&ssh_des, k2, iv, stage1, false);
    Bytes expected = run(&ssh_des, k3, iv, stage2, true);
    EXPECT_EQ(run(&ssh_3des_ssh1, key, iv, data, true, {8, 16}), expected);
    EXPECT_EQ(run(&ssh_3des_ssh1, key, iv, expected, false, {24}), data);

    // The key-file entry points: 16-byte key with K3 = K1, zero IV.
    Bytes key16(key.begin(), key.begin() + 16), buf = data;
    Bytes k131 = key16;
    k131.insert(k131.end(), key.begin(), key.begin() + 8);
    des3_encrypt_pubkey(key16.data(), buf.data(), (int)buf.size());
    EXPECT_EQ(buf, run(&ssh_3des_ssh1, k131, Bytes(8, 0), data, true));
    des3_decrypt_pubkey(key16.data(), buf.data(), (int)buf.size());
    EXPECT_EQ(buf, data);
    des3_encrypt_pubkey_ossh(key.data(), iv.data(), buf.data(), (int)buf.size());
    EXPECT_EQ(buf, ossl(EVP_des_ede3_cbc(), true, key, iv, data));
    des3_decrypt_pubkey_ossh(key.data(), iv.data(), buf.data(), (int)buf.size());
    EXPECT_EQ(buf, data);
}

TEST(PuttyDes, PartialTailAndEmptyCallsChangeNothing)
{
    Bytes k = randomBytes(24, 31), iv = randomBytes(8, 32), data = randomBytes(12, 33);
    for (const cipher_vtable *alg : {&ssh_des, &ssh_3des_ssh2, &ssh_3des_ssh2_ctr, &ssh_3des_ssh1}) {
        Bytes out = run(alg, k, iv, data, true);
        EXPECT_EQ(Bytes(out.begin() + 8, out.end()), Bytes(data.begin() + 8, data.end())) << alg->text_name;
        Bytes once = run(alg, k, iv, Bytes(data.begin(), data.begin() + 8), true);
        Bytes withEmpty = run(alg, k, iv, Bytes(data.begin(), data.begin() + 8), true, {0, 0});
        EXPECT_EQ(once, withEmpty);
    }
}

// The data of every cipher record and the negotiation lists, as peers and
// logs see them.
TEST(PuttyCipherRecords, DataAndLists)
{
    struct {
        const cipher_vtable *alg;
        const char *proto, *text;
        int block, bits, bytes;
        unsigned flags;
        const ssh2_macalg *mac;
    } records[] = {
        {&ssh_aes128_cbc_sw, "aes128-cbc", "AES-128 CBC (unaccelerated)", 16, 128, 16, 1, nullptr},
        {&ssh_aes192_cbc_sw, "aes192-cbc", "AES-192 CBC (unaccelerated)", 16, 192, 24, 1, nullptr},
        {&ssh_aes256_cbc_sw, "aes256-cbc", "AES-256 CBC (unaccelerated)", 16, 256, 32, 1, nullptr},
        {&ssh_aes128_sdctr_sw, "aes128-ctr", "AES-128 SDCTR (unaccelerated)", 16, 128, 16, 0, nullptr},
        {&ssh_aes192_sdctr_sw, "aes192-ctr", "AES-192 SDCTR (unaccelerated)", 16, 192, 24, 0, nullptr},
        {&ssh_aes256_sdctr_sw, "aes256-ctr", "AES-256 SDCTR (unaccelerated)", 16, 256, 32, 0, nullptr},
        {&ssh_aes128_gcm_sw, "aes128-gcm@openssh.com", "AES-128 GCM (unaccelerated)", 16, 128, 16, 2,
         &ssh2_aesgcm_mac},
        {&ssh_aes192_gcm_sw, nullptr, "AES-192 GCM (unaccelerated)", 16, 192, 24, 2, &ssh2_aesgcm_mac},
        {&ssh_aes256_gcm_sw, "aes256-gcm@openssh.com", "AES-256 GCM (unaccelerated)", 16, 256, 32, 2,
         &ssh2_aesgcm_mac},
        {&ssh_aes128_cbc, "aes128-cbc", "AES-128 CBC (dummy selector vtable)", 16, 128, 16, 1, nullptr},
        {&ssh_aes192_cbc, "aes192-cbc", "AES-192 CBC (dummy selector vtable)", 16, 192, 24, 1, nullptr},
        {&ssh_aes256_cbc, "aes256-cbc", "AES-256 CBC (dummy selector vtable)", 16, 256, 32, 1, nullptr},
        {&ssh_rijndael_lysator, "rijndael-cbc@lysator.liu.se", "AES-256 CBC (dummy selector vtable)", 16, 256,
         32, 1, nullptr},
        {&ssh_aes128_sdctr, "aes128-ctr", "AES-128 SDCTR (dummy selector vtable)", 16, 128, 16, 0, nullptr},
        {&ssh_aes192_sdctr, "aes192-ctr", "AES-192 SDCTR (dummy selector vtable)", 16, 192, 24, 0, nullptr},
        {&ssh_aes256_sdctr, "aes256-ctr", "AES-256 SDCTR (dummy selector vtable)", 16, 256, 32, 0, nullptr},
        {&ssh_aes128_gcm, "aes128-gcm@openssh.com", "AES-128 GCM (dummy selector vtable)", 16, 128, 16, 2,
         &ssh2_aesgcm_mac},
        {&ssh_aes192_gcm, nullptr, "AES-192 GCM (dummy selector vtable)", 16, 192, 24, 2, &ssh2_aesgcm_mac},
        {&ssh_aes256_gcm, "aes256-gcm@openssh.com", "AES-256 GCM (dummy selector vtable)", 16, 256, 32, 2,
         &ssh2_aesgcm_mac},
        {&ssh_arcfour128_ssh2, "arcfour128", "Arcfour-128", 1, 128, 16, 0, nullptr},
        {&ssh_arcfour256_ssh2, "arcfour256", "Arcfour-256", 1, 256, 32, 0, nullptr},
        {&ssh2_chacha20_poly1305, "chacha20-poly1305@openssh.com", "ChaCha20", 1, 512, 64, 2, &ssh2_poly1305},
        {&ssh_blowfish_ssh2_ctr, "blowfish-ctr", "Blowfish-256 SDCTR", 8, 256, 32, 0, nullptr},
        {&ssh_blowfish_ssh2, "blowfish-cbc", "Blowfish-128 CBC", 8, 128, 16, 1, nullptr},
        {&ssh_blowfish_ssh1, nullptr, "Blowfish-256 CBC", 8, 128, 32, 1, nullptr},
        {&ssh_des, "des-cbc", "single-DES CBC", 8, 56, 8, 1, nullptr},
        {&ssh_des_sshcom_ssh2, "des-cbc@ssh.com", "single-DES CBC", 8, 56, 8, 1, nullptr},
        {&ssh_3des_ssh2, "3des-cbc", "triple-DES CBC", 8, 168, 24, 1, nullptr},
        {&ssh_3des_ssh2_ctr, "3des-ctr", "triple-DES SDCTR", 8, 168, 24, 0, nullptr},
        {&ssh_3des_ssh1, nullptr, "triple-DES inner-CBC", 8, 168, 24, 1, nullptr},
    };
    for (const auto &r : records) {
        const cipher_vtable *a = r.alg;
        SCOPED_TRACE(r.text);
        if (r.proto) {
            EXPECT_STREQ(a->protocol_name, r.proto);
        } else {
            EXPECT_EQ(a->protocol_name, nullptr);
        }
        EXPECT_STREQ(a->text_name, r.text);
        EXPECT_EQ(a->block_size, r.block);
        EXPECT_EQ(a->real_key_bits, r.bits);
        EXPECT_EQ(a->padded_key_bytes, r.bytes);
        EXPECT_EQ(a->flags, r.flags);
        EXPECT_EQ(a->required_mac, r.mac);
        bool selector = a->destroy == nullptr;
        EXPECT_EQ(selector, strstr(r.text, "(dummy selector vtable)") != nullptr);
        // Length operations exist exactly where the record handles the
        // length field separately; selectors carry no operation but create.
        bool separate = !selector && (r.flags & CIPHER_SEPARATE_LENGTH);
        EXPECT_EQ(a->encrypt_length != nullptr, separate);
        EXPECT_EQ(a->decrypt_length != nullptr, separate);
        EXPECT_EQ(a->next_message != nullptr, !selector);
    }
    EXPECT_STREQ(ssh2_poly1305.text_name(nullptr), "Poly1305");
    EXPECT_EQ(ssh2_poly1305.len, 16);
    EXPECT_EQ(ssh2_aesgcm_mac.len, 16);

    struct {
        const cipher_list *list;
        std::vector<const cipher_vtable *> members;
    } lists[] = {
        {&ssh2_aes,
         {&ssh_aes256_sdctr, &ssh_aes256_cbc, &ssh_rijndael_lysator, &ssh_aes192_sdctr, &ssh_aes192_cbc,
          &ssh_aes128_sdctr, &ssh_aes128_cbc}},
        {&ssh2_aesgcm, {&ssh_aes128_gcm, &ssh_aes256_gcm}},
        {&ssh2_arcfour, {&ssh_arcfour256_ssh2, &ssh_arcfour128_ssh2}},
        {&ssh2_ccp, {&ssh2_chacha20_poly1305}},
        {&ssh2_blowfish, {&ssh_blowfish_ssh2_ctr, &ssh_blowfish_ssh2}},
        {&ssh2_des, {&ssh_des, &ssh_des_sshcom_ssh2}},
        {&ssh2_3des, {&ssh_3des_ssh2_ctr, &ssh_3des_ssh2}},
    };
    for (const auto &l : lists) {
        ASSERT_EQ(l.list->count, (int)l.members.size());
        for (size_t i = 0; i < l.members.size(); i++)
            EXPECT_EQ(l.list->list[i], l.members[i]) << l.members[i]->text_name;
    }
}

TEST(PuttyCrc32, CheckValues)
{
    const char *check = "123456789";
    EXPECT_EQ(crc32_rfc1662(check, 9), 0xCBF43926u);
    EXPECT_EQ(crc32_ssh1(check, 9), 0x2DFD2D88u);
    EXPECT_EQ(crc32_rfc1662("", 0), 0u);
    EXPECT_EQ(crc32_ssh1("", 0), 0u);
    EXPECT_EQ(crc32_update(0x12345678, "", 0), 0x12345678u);
    EXPECT_EQ(crc32_ssh1("\0", 1), 0u);
    EXPECT_EQ(crc32_rfc1662("\0", 1), 0xD202EF8Du);
    EXPECT_EQ(~crc32_update(crc32_update(0xFFFFFFFF, check, 4), check + 4, 5), 0xCBF43926u);
}

} // namespace
