// The login's password answers and the hash glue under them.

#include "common/putty_sha.h"
#include "common/sec_passwd.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

std::string hexOf(const unsigned char* p, size_t n)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < n; ++i) {
        out += digits[p[i] >> 4];
        out += digits[p[i] & 15];
    }
    return out;
}

// "Иванов" and "пароль" in CP1251, as the login hashes them.
const char kUser[] = "\xc8\xe2\xe0\xed\xee\xe2";
const char kPassword[] = "\xef\xe0\xf0\xee\xeb\xfc";

TEST(PasswordHash, Md5AnswerHashesWholeSaltsIncludingNul)
{
    const char salt1[8] = {'A', 'B', 0, 'D', '1', '2', '3', '4'};
    unsigned char h1[16], h2[16];
    security::CalculateH1(h1, kUser, kPassword, salt1);
    EXPECT_EQ(hexOf(h1, 16), "0e0ddd6e48b077c48acd3bc1be6e454d");
    security::CalculateH2(h2, h1, "87654321");
    EXPECT_EQ(hexOf(h2, 16), "edf034ea18dc8f6b5e433b7666f718fc");
}

TEST(PasswordHash, Md5CompositionHasNoEscapingOrTerminators)
{
    unsigned char h[16];
    security::CalculateH1(h, "", "", "12345678");
    EXPECT_EQ(hexOf(h, 16), "c8012e7066e9550febf271ce68c9e1d2"); // ":12345678:"
    security::CalculateH1(h, "a:b", "pw", "12345678");
    EXPECT_EQ(hexOf(h, 16), "cb1f6e9bc58670cb85cc2982866d1b1e");
    char key[] = "key text";
    security::CalculateH2(h, key, std::strlen(key), "SALTSALT");
    EXPECT_EQ(hexOf(h, 16), "e1fa5f36ded6476065f7f459dc7b4e18");
}

TEST(PasswordHash, Sha256Answer)
{
    const unsigned char salt1[16] = {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'A', 'B', 'C', 'D', 'E', 'F'};
    unsigned char salt2[16];
    for (int i = 0; i < 16; ++i)
        salt2[i] = static_cast<unsigned char>(i);
    unsigned char h1[32], h2[32];
    security::Sha256CalculateH1(h1, kUser, kPassword, salt1);
    EXPECT_EQ(hexOf(h1, 32), "21974e5eaf90f9fabceecffcf5f39458003ebf5deae8835fe118591e13d9fb3b");
    security::Sha256CalculateH2(h2, h1, salt2);
    EXPECT_EQ(hexOf(h2, 32), "6ba3b79dcc9dd849a788275364e919feb2b3946ad32c03ef434eeb95c2168771");
}

TEST(PasswordHash, SaltsAreUpperHexFromTheRandomSourceAndUnterminated)
{
    char md5[9];
    unsigned char sha[17];
    std::memset(md5, '#', sizeof md5);
    std::memset(sha, '#', sizeof sha);
    security::GenerateSalt(md5);
    security::Sha256GenerateSalt(sha);
    EXPECT_EQ(md5[8], '#');
    EXPECT_EQ(sha[16], '#');
    for (int i = 0; i < 8; ++i)
        EXPECT_NE(std::strchr("0123456789ABCDEF", md5[i]), nullptr);
    for (int i = 0; i < 16; ++i)
        EXPECT_NE(std::strchr("0123456789ABCDEF", sha[i]), nullptr);
    // Salts made within one second differ: they do not come from the time.
    unsigned char again[16];
    security::Sha256GenerateSalt(again);
    EXPECT_NE(std::memcmp(sha, again, 16), 0);
}

TEST(PasswordHash, HashEqualsComparesBothHalves)
{
    unsigned char a[16], b[16];
    for (int i = 0; i < 16; ++i)
        a[i] = b[i] = static_cast<unsigned char>(i * 3);
    EXPECT_TRUE(security::HashEquals(a, b));
    b[15] ^= 1;
    EXPECT_FALSE(security::HashEquals(a, b));
    b[15] ^= 1;
    b[0] ^= 0x80;
    EXPECT_FALSE(security::HashEquals(a, b));
}

TEST(HashGlue, TypesPiecesAndHandles)
{
    EXPECT_EQ(putty_hash_init(3), nullptr);
    unsigned char whole[32], pieces[32];
    ssh_hash* h = putty_hash_init(PUTTY_HASH_SHA256);
    putty_hash_update(h, "abcdef", 6);
    putty_hash_final(&h, whole);
    EXPECT_EQ(h, nullptr);
    h = putty_hash_init(PUTTY_HASH_SHA256);
    putty_hash_update(h, "xyz", 3);
    putty_hash_reset(h);
    putty_hash_update(h, "abc", 3);
    putty_hash_update(h, "def", 3);
    putty_hash_final(&h, pieces);
    EXPECT_EQ(hexOf(whole, 32), hexOf(pieces, 32));
    EXPECT_EQ(hexOf(whole, 32), "bef57ec7f53a6d40beb640a780a639c83bc29ac8a9816f1fc6c5c6dcd93c4721");
    h = putty_hash_init(PUTTY_HASH_SHA1);
    putty_hash_free(&h);
    EXPECT_EQ(h, nullptr);
}

} // namespace
