// Signing the key-login challenge from a key file's text, with OpenSSL as the
// independent check of an Ed25519 signature, and decryption of protected content.
#include "../putty/PpkWriter.h"

#include "common/aes_common.h"
#include "common/aes_putty.h"
#include "common/eddsa_putty.h"
#include "common/eddsa_sign.h"

#include "adt/adt_log.h"

#include <gtest/gtest.h>

#include <openssl/evp.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> g_log;
void capture(adt::LogLevel, const char* text)
{
    g_log.push_back(text);
}

} // namespace

TEST(KeySigning, Ed25519SignatureVerifiesWithOpenSsl)
{
    keytest::Pkey key(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"));
    keytest::Blobs b = keytest::eddsaBlobs(key.get(), "ssh-ed25519");
    std::string text = keytest::ppkText("ssh-ed25519", b);
    unsigned char challenge[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    adt::MemoryBuffer signature;
    adt::LongString error;
    ASSERT_TRUE(createEddsaSign(adt::LongString(text.c_str()), challenge, 8, signature, error)) << error.c_str();
    // string "ssh-ed25519", string of the 64 signature bytes
    ASSERT_EQ(signature.Size(), 4u + 11 + 4 + 64);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(signature.Data()) + 4, 11), "ssh-ed25519");
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    ASSERT_EQ(EVP_DigestVerifyInit(ctx, nullptr, nullptr, nullptr, key.get()), 1);
    EXPECT_EQ(EVP_DigestVerify(ctx, signature.Data() + 19, 64, challenge, 8), 1);
    EVP_MD_CTX_free(ctx);
}

TEST(KeySigning, Refusals)
{
    keytest::Pkey key(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"));
    keytest::Blobs b = keytest::eddsaBlobs(key.get(), "ssh-ed25519");
    std::string good = keytest::ppkText("ssh-ed25519", b);
    std::string encrypted = good;
    encrypted.replace(encrypted.find("Encryption: none"), 16, "Encryption: aes256-cbc");
    char out[256];
    int length = 0;
    const char data[8] = {};
    EXPECT_EQ(putty_sign(encrypted.c_str(), data, 8, out, sizeof out, &length), 0);
    EXPECT_STREQ(out, "The private key is encrypted");
    EXPECT_EQ(length, -1);
    EXPECT_EQ(putty_sign("no key file at all", data, 8, out, sizeof out, &length), 0);
    EXPECT_EQ(std::string(out).rfind("Invalid private key: ", 0), 0u) << out;
    EXPECT_GT(std::strlen(out), std::strlen("Invalid private key: "));
    EXPECT_EQ(putty_sign(good.c_str(), data, 8, out, 80, &length), 0);
    EXPECT_STREQ(out, "Buffer size 80 is too small,  required buffer size is 83");
    EXPECT_EQ(putty_sign(good.c_str(), data, 8, out, sizeof out, &length), 1);
    EXPECT_EQ(length, 83);
}

TEST(ContentDecryption, WholeBlocksWithAZeroIv)
{
    // Whoever protects the content encrypts with an all-zero vector.
    const unsigned char zeroIv[16] = {};
    unsigned char key[32];
    for (int i = 0; i < 32; ++i)
        key[i] = static_cast<unsigned char>(i * 7);
    auto encrypt = [&](const std::vector<unsigned char>& plain) {
        EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
        EVP_EncryptInit_ex(ctx, EVP_aes_256_cbc(), nullptr, key, zeroIv);
        EVP_CIPHER_CTX_set_padding(ctx, 0);
        std::vector<unsigned char> out(plain.size());
        int n = 0;
        EVP_EncryptUpdate(ctx, out.data(), &n, plain.data(), static_cast<int>(plain.size()));
        EVP_CIPHER_CTX_free(ctx);
        return out;
    };
    adt::SetLogWriter(capture);
    for (size_t size : {512u, 16u, 20u}) {
        g_log.clear();
        std::vector<unsigned char> plain(size);
        for (size_t i = 0; i < size; ++i)
            plain[i] = static_cast<unsigned char>(i * 13 + 1);
        std::vector<unsigned char> whole(plain.begin(), plain.begin() + static_cast<long>(size / 16 * 16));
        std::vector<unsigned char> cipher = encrypt(whole);
        cipher.insert(cipher.end(), plain.begin() + static_cast<long>(whole.size()), plain.end());
        adt::MemoryBuffer content;
        content.Assign(cipher.data(), cipher.size());
        decryptAES(key, content);
        EXPECT_EQ(std::vector<unsigned char>(content.Data(), content.Data() + content.Size()), plain) << size;
        EXPECT_EQ(g_log.size(), size == 512 ? 0u : 1u) << size;
    }
    adt::SetLogWriter(nullptr);
}
