// AES: the sliced cores, the modes, the selectors and the GCM MAC, against
// FIPS-197, SP 800-38A, SP 800-38D and OpenSSL.
#include "CryptoTestUtil.h"
#include "putty/crypto/aes.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

using namespace cryptotest;

namespace {

Bytes opensslCrypt(const EVP_CIPHER *cipher, bool enc, const Bytes &key, const Bytes &iv, const Bytes &in)
{
    EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
    EVP_CipherInit_ex(ctx, cipher, nullptr, key.data(), iv.empty() ? nullptr : iv.data(), enc);
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    Bytes out(in.size() + 32);
    int len = 0, fin = 0;
    EVP_CipherUpdate(ctx, out.data(), &len, in.data(), (int)in.size());
    EVP_CipherFinal_ex(ctx, out.data() + len, &fin);
    out.resize(len + fin);
    EVP_CIPHER_CTX_free(ctx);
    return out;
}

const EVP_CIPHER *ecbFor(size_t keylen)
{
    return keylen == 16 ? EVP_aes_128_ecb() : keylen == 24 ? EVP_aes_192_ecb() : EVP_aes_256_ecb();
}

TEST(PuttyAes, Fips197AndRandomBlocksThroughEveryCore)
{
    struct {
        std::string key, expected;
    } fips[] = {
        {"000102030405060708090a0b0c0d0e0f", "69c4e0d86a7b0430d8cdb78070b4c55a"},
        {"000102030405060708090a0b0c0d0e0f1011121314151617", "dda97ca4864cdfe06eaf70a0ec0d7191"},
        {"000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f",
         "8ea2b7ca516745bfeafc49904b496089"},
    };
    const Bytes plain = unhex("00112233445566778899aabbccddeeff");
    for (const auto &f : fips) {
        Bytes key = unhex(f.key);
        aes_sliced_key sk;
        aes_sliced_key_setup(&sk, key.data(), key.size() * 8);

        // Every form of the serial core this processor runs.
        for (unsigned form = 0; form <= aes_serial_forms(); form++) {
            aes_serial_limit_form(form);
            Bytes out(16);
            aes_sliced_e_serial(out.data(), plain.data(), &sk);
            EXPECT_EQ(hex(out), f.expected) << "form " << form;
        }
        aes_serial_limit_form(2);

        // The vector in each lane of the parallel core in turn, random blocks beside it.
        for (int lane = 0; lane < 4; lane++) {
            Bytes four = randomBytes(64, 10 + lane);
            std::copy(plain.begin(), plain.end(), four.begin() + 16 * lane);
            Bytes enc(64), dec(64);
            aes_sliced_e_parallel(enc.data(), four.data(), &sk);
            EXPECT_EQ(hex(enc.data() + 16 * lane, 16), f.expected);
            EXPECT_EQ(enc, opensslCrypt(ecbFor(key.size()), true, key, {}, four));
            aes_sliced_d_parallel(dec.data(), enc.data(), &sk);
            EXPECT_EQ(dec, four);
        }
    }

    // Random keys exercise every S-box input in both directions.
    for (unsigned seed = 0; seed < 30; seed++) {
        size_t keylen = 16 + 8 * (seed % 3);
        Bytes key = randomBytes(keylen, 100 + seed), data = randomBytes(64, 200 + seed);
        aes_sliced_key sk;
        aes_sliced_key_setup(&sk, key.data(), keylen * 8);
        Bytes enc(64), dec(64), serial(16);
        aes_sliced_e_parallel(enc.data(), data.data(), &sk);
        ASSERT_EQ(enc, opensslCrypt(ecbFor(keylen), true, key, {}, data)) << seed;
        for (unsigned form = 0; form <= aes_serial_forms(); form++) {
            aes_serial_limit_form(form);
            aes_sliced_e_serial(serial.data(), data.data() + 16 * (form % 4), &sk);
            ASSERT_EQ(hex(serial), hex(enc.data() + 16 * (form % 4), 16)) << seed << " form " << form;
        }
        aes_serial_limit_form(2);
        aes_sliced_d_parallel(dec.data(), enc.data(), &sk);
        ASSERT_EQ(dec, data);
    }
}

Bytes runCipher(const cipher_vtable *alg, const Bytes &key, const Bytes &iv, Bytes data, bool enc,
                std::vector<size_t> splits = {})
{
    cipher_object *c = ssh_cipher_new(alg);
    ssh_cipher_setkey(c, key.data());
    ssh_cipher_setiv(c, iv.data());
    size_t pos = 0;
    splits.push_back(data.size());
    for (size_t end : splits) {
        if (enc)
            ssh_cipher_encrypt(c, data.data() + pos, (int)(end - pos));
        else
            ssh_cipher_decrypt(c, data.data() + pos, (int)(end - pos));
        pos = end;
    }
    ssh_cipher_free(c);
    return data;
}

TEST(PuttyAes, Sp80038aVectors)
{
    Bytes key = unhex("2b7e151628aed2a6abf7158809cf4f3c");
    Bytes plain = unhex("6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
                        "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710");
    Bytes cbc = unhex("7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2"
                      "73bed6b8e3c1743b7116e69e222295163ff1caa1681fac09120eca307586e1a7");
    Bytes ctr = unhex("874d6191b620e3261bef6864990db6ce9806f66b7970fdff8617187bb9fffdff"
                      "5ae4df3edbd5d35e5b4f09020db03eab1e031dda2fbe03d1792170a0f3009cee");
    Bytes cbcIv = unhex("000102030405060708090a0b0c0d0e0f");
    Bytes ctrIv = unhex("f0f1f2f3f4f5f6f7f8f9fafbfcfdfeff");

    EXPECT_EQ(hex(runCipher(&ssh_aes128_cbc, key, cbcIv, plain, true)), hex(cbc));
    EXPECT_EQ(hex(runCipher(&ssh_aes128_cbc, key, cbcIv, cbc, false)), hex(plain));
    EXPECT_EQ(hex(runCipher(&ssh_aes128_sdctr, key, ctrIv, plain, true)), hex(ctr));
    EXPECT_EQ(hex(runCipher(&ssh_aes128_sdctr, key, ctrIv, ctr, false)), hex(plain));
}

// Every key size, several lengths and call splits, against OpenSSL, with
// each bulk width this processor has (and none).
class PuttyAesWidths : public ::testing::TestWithParam<unsigned> {
protected:
    void SetUp() override
    {
        if (GetParam() > aes_wide_blocks())
            GTEST_SKIP() << "processor lacks the " << GetParam() << "-block form";
        aes_wide_limit_blocks(GetParam());
    }
    void TearDown() override { aes_wide_limit_blocks(32); }
};
INSTANTIATE_TEST_SUITE_P(Bulk, PuttyAesWidths, ::testing::Values(0u, 16u, 32u));

TEST_P(PuttyAesWidths, ModesMatchOpensslInAnySplit)
{
    struct Mode {
        const cipher_vtable *alg;
        const EVP_CIPHER *(*ossl)();
    } modes[] = {
        {&ssh_aes128_cbc, EVP_aes_128_cbc},     {&ssh_aes192_cbc, EVP_aes_192_cbc},
        {&ssh_aes256_cbc, EVP_aes_256_cbc},     {&ssh_aes128_sdctr, EVP_aes_128_ctr},
        {&ssh_aes192_sdctr, EVP_aes_192_ctr},   {&ssh_aes256_sdctr, EVP_aes_256_ctr},
    };
    for (const Mode &m : modes) {
        Bytes key = randomBytes(m.alg->padded_key_bytes, 7), iv = randomBytes(16, 8);
        for (size_t blocks : {0, 1, 3, 4, 5, 8, 13, 16, 21, 40}) {
            Bytes data = randomBytes(16 * blocks, 9 + (unsigned)blocks);
            Bytes expected = opensslCrypt(m.ossl(), true, key, iv, data);
            ASSERT_EQ(runCipher(m.alg, key, iv, data, true), expected) << m.alg->text_name << blocks;
            ASSERT_EQ(runCipher(m.alg, key, iv, expected, false), data) << m.alg->text_name << blocks;
            if (blocks >= 5) {
                std::vector<size_t> splits = {16, 64, 16 * blocks - 16};
                ASSERT_EQ(runCipher(m.alg, key, iv, data, true, splits), expected);
                ASSERT_EQ(runCipher(m.alg, key, iv, expected, false, splits), data);
            }
        }
    }
}

TEST(PuttyAes, CbcDecryptLeavesPartialTailAndChains)
{
    Bytes key = randomBytes(32, 1), iv = randomBytes(16, 2), data = randomBytes(20, 3);
    Bytes out = runCipher(&ssh_aes256_cbc, key, iv, data, false);
    EXPECT_EQ(Bytes(out.begin() + 16, out.end()), Bytes(data.begin() + 16, data.end()));
    Bytes firstBlock(data.begin(), data.begin() + 16);
    EXPECT_EQ(Bytes(out.begin(), out.begin() + 16),
              opensslCrypt(EVP_aes_256_cbc(), false, key, iv, firstBlock));

    // A single-block operation between two CBC calls leaves the chain alone.
    Bytes plain = randomBytes(64, 4), whole = runCipher(&ssh_aes256_cbc, key, iv, plain, true);
    cipher_object *c = ssh_cipher_new(&ssh_aes256_cbc);
    ssh_cipher_setiv(c, iv.data());  // IV before key gives the same result
    ssh_cipher_setkey(c, key.data());
    Bytes split = plain;
    ssh_cipher_encrypt(c, split.data(), 32);
    unsigned char ecb[16] = {0};
    ((const aes_impl_extra *)ssh_cipher_alg(c)->extra)->encrypt_ecb_block(c, ecb);
    ssh_cipher_encrypt(c, split.data() + 32, 32);
    ssh_cipher_encrypt(c, nullptr, 0);  // an empty call changes nothing
    ssh_cipher_free(c);
    EXPECT_EQ(split, whole);
}

TEST(PuttyAesDeathTest, PartialBlockRefusedWhereItWouldOverrun)
{
    Bytes key(32, 1), iv(16, 2);
    Bytes data(20, 0);
    EXPECT_DEATH(runCipher(&ssh_aes256_cbc, key, iv, data, true), "len & 15");
    EXPECT_DEATH(runCipher(&ssh_aes256_sdctr, key, iv, data, true), "len & 15");
}

TEST(PuttyAes, CounterCarries)
{
    Bytes key = randomBytes(16, 5);
    struct {
        std::string iv, next;
    } cases[] = {
        {"0000000000000001ffffffffffffffff", "00000000000000020000000000000000"},
        {"ffffffffffffffffffffffffffffffff", "00000000000000000000000000000000"},
    };
    for (const auto &c : cases) {
        Bytes out = runCipher(&ssh_aes128_sdctr, key, unhex(c.iv), Bytes(32, 0), true);
        Bytes counters = unhex(c.iv + c.next);
        EXPECT_EQ(out, opensslCrypt(EVP_aes_128_ecb(), true, key, {}, counters));
    }
}

TEST(PuttyAes, SelectorsAndRecords)
{
    cipher_object *c = ssh_cipher_new(&ssh_aes256_cbc);
    EXPECT_EQ(ssh_cipher_alg(c), &ssh_aes256_cbc_sw);
    EXPECT_STREQ(ssh_cipher_alg(c)->text_name, "AES-256 CBC (unaccelerated)");
    ssh_cipher_free(c);
    EXPECT_TRUE(((const aes_impl_extra *)ssh_aes128_cbc_sw.extra)->cache->known);

    c = ssh_cipher_new(&ssh_rijndael_lysator);
    EXPECT_STREQ(ssh_cipher_alg(c)->protocol_name, "aes256-cbc");
    ssh_cipher_free(c);

    EXPECT_EQ(ssh_aes256_cbc.destroy, nullptr);
    EXPECT_EQ(ssh_aes256_sdctr_sw.encrypt_length, nullptr);
    EXPECT_EQ(ssh2_aes.count, 7);
    EXPECT_EQ(ssh2_aes.list[0], &ssh_aes256_sdctr);
    EXPECT_EQ(ssh2_aesgcm.list[1], &ssh_aes256_gcm);
    EXPECT_EQ(ssh_aes192_gcm.protocol_name, nullptr);
}

TEST(PuttyAes, PubkeyHelpersRoundTrip)
{
    Bytes key = randomBytes(32, 6), iv(16, 0), data = randomBytes(48, 7), buf = data;
    aes256_encrypt_pubkey(key.data(), iv.data(), buf.data(), (int)buf.size());
    EXPECT_EQ(buf, opensslCrypt(EVP_aes_256_cbc(), true, key, iv, data));
    aes256_decrypt_pubkey(key.data(), iv.data(), buf.data(), (int)buf.size());
    EXPECT_EQ(buf, data);
}

TEST(PuttyGcm, GhashPublishedVector)
{
    // SP 800-38D's example with a 128-bit key of zeros: H = E(0), one zero block.
    Bytes h = unhex("66e94bd4ef8a2c3b884cfa59ca342b2e");
    Bytes ct = unhex("0388dace60b6a392f328c2b971b2fe78");
    unsigned char out[16];
    gcm_ghash(h.data(), make_ptrlen("", 0), pl(ct), out);
    EXPECT_EQ(hex(out, 16), "f38cbb1ad69223dcc3457ae5b6b0f885");
}

// SP 800-38D's test cases 3 and 4, assembled from this code's pieces: the
// counter keystream of the GCM record (block 1 masks the tag) and GHASH.
TEST(PuttyGcm, PublishedVectorsFromParts)
{
    Bytes key = unhex("feffe9928665731c6d6a8f9467308308"), iv = unhex("cafebabefacedbaddecaf888");
    Bytes plain = unhex("d9313225f88406e5a55909c5aff5269a86a7a9531534f7da2e4c303d8a318a72"
                        "1c3c0c95956809532fcf0e2449a6b525b16aedf5aa0de657ba637b391aafd255");
    Bytes cipher = unhex("42831ec2217774244b7221b784d0d49ce3aa212f2c02a4e035c17e2329aca12e"
                         "21d514b25466931c7d8f6a5aac84aa051ba30b396a0aac973d58e091473f5985");
    struct {
        size_t len;
        std::string aad, tag;
    } cases[] = {
        {64, "", "4d5c2af327cd64a62cf35abd2ba6fab4"},
        {60, "feedfacedeadbeeffeedfacedeadbeefabaddad2", "5bc94fbc3221a5db94fae95ae7121a47"},
    };
    for (const auto &tc : cases) {
        cipher_object *c = ssh_cipher_new(&ssh_aes128_gcm);
        ssh_cipher_setkey(c, key.data());
        ssh_cipher_setiv(c, iv.data());
        unsigned char h[16] = {0}, mask[16] = {0};
        ((const aes_impl_extra *)ssh_cipher_alg(c)->extra)->encrypt_ecb_block(c, h);
        ssh_cipher_encrypt(c, mask, 16);
        Bytes data(plain.begin(), plain.begin() + tc.len);
        data.resize(64, 0);  // the record takes whole blocks
        ssh_cipher_encrypt(c, data.data(), 64);
        data.resize(tc.len);
        ssh_cipher_free(c);
        EXPECT_EQ(data, Bytes(cipher.begin(), cipher.begin() + tc.len));

        Bytes aad = unhex(tc.aad);
        unsigned char tag[16];
        gcm_ghash(h, pl(aad), pl(data), tag);
        memxor(tag, tag, mask, 16);
        EXPECT_EQ(hex(tag, 16), tc.tag);
    }
}

TEST(PuttyGcm, CounterBlocks)
{
    Bytes key = randomBytes(16, 11), iv = unhex("0102030405060708090a0b0c");
    cipher_object *c = ssh_cipher_new(&ssh_aes128_gcm);
    ssh_cipher_setkey(c, key.data());
    ssh_cipher_setiv(c, iv.data());
    Bytes z(16, 0);
    ssh_cipher_encrypt(c, z.data(), 16);
    EXPECT_EQ(z, opensslCrypt(EVP_aes_128_ecb(), true, key, {}, unhex("0102030405060708090a0b0c00000001")));

    ssh_cipher_next_message(c);
    Bytes z2(32, 0);
    ssh_cipher_encrypt(c, z2.data(), 32);
    EXPECT_EQ(z2, opensslCrypt(EVP_aes_128_ecb(), true, key, {},
                               unhex("0102030405060708090a0b0d00000001" "0102030405060708090a0b0d00000002")));
    ssh_cipher_free(c);
}

// The SSH construction against OpenSSL's GCM: 12-byte nonce from the IV, the
// 4-byte length as associated data, tag over the rest.
TEST_P(PuttyAesWidths, GcmSshConstructionMatchesOpenssl)
{
    for (const cipher_vtable *alg : {&ssh_aes128_gcm, &ssh_aes256_gcm}) {
        Bytes key = randomBytes(alg->padded_key_bytes, 21), iv = randomBytes(12, 22);
        cipher_object *c = ssh_cipher_new(alg);
        ssh2_mac *m = ssh2_mac_new(alg->required_mac, c);
        EXPECT_STREQ(ssh2_mac_text_name(m), "AES-GCM (unaccelerated)");
        ssh_cipher_setkey(c, key.data());
        ssh_cipher_setiv(c, iv.data());
        ssh2_mac_setkey(m, make_ptrlen("", 0));

        Bytes nonce = iv;
        for (uint32_t seq = 0; seq < 3; seq++) {
            if (seq) {
                ssh_cipher_next_message(c);
                ssh2_mac_next_message(m);
                for (int i = 11; i >= 4 && ++nonce[i] == 0; i--) {
                }
            }
            Bytes packet = randomBytes(4 + 16 * (seq == 1 ? 40 : seq + 1), 30 + seq), sent = packet;
            ssh_cipher_encrypt_length(c, sent.data(), 4, seq);
            ssh_cipher_encrypt(c, sent.data() + 4, (int)sent.size() - 4);
            ssh2_mac_start(m);
            put_uint32(m, seq);
            put_data(m, sent.data(), sent.size());
            unsigned char tag[16];
            ssh2_mac_genresult(m, tag);

            EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
            EVP_EncryptInit_ex(ctx, alg == &ssh_aes128_gcm ? EVP_aes_128_gcm() : EVP_aes_256_gcm(),
                               nullptr, key.data(), nonce.data());
            int len;
            EVP_EncryptUpdate(ctx, nullptr, &len, packet.data(), 4);
            Bytes ct(packet.size() - 4);
            EVP_EncryptUpdate(ctx, ct.data(), &len, packet.data() + 4, (int)ct.size());
            EVP_EncryptFinal_ex(ctx, ct.data(), &len);
            unsigned char otag[16];
            EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, 16, otag);
            EVP_CIPHER_CTX_free(ctx);

            EXPECT_EQ(Bytes(sent.begin(), sent.begin() + 4), Bytes(packet.begin(), packet.begin() + 4));
            EXPECT_EQ(Bytes(sent.begin() + 4, sent.end()), ct) << alg->text_name << seq;
            EXPECT_EQ(hex(tag, 16), hex(otag, 16)) << alg->text_name << seq;
        }
        ssh2_mac_free(m);
        ssh_cipher_free(c);
    }
}

} // namespace
