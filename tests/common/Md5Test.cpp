#include "common/sec_md5c.h"

#include "adt/adt_exception.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

std::string hexOf(const unsigned char* digest)
{
    unsigned char hex[32];
    security::MD5HashToHex(digest, hex, sizeof hex);
    return std::string(reinterpret_cast<char*>(hex), 32);
}

std::string md5(const std::string& text, size_t piece = 0)
{
    MD5_CTX ctx;
    MD5Init(&ctx);
    auto* p = reinterpret_cast<const unsigned char*>(text.data());
    if (piece == 0) {
        MD5Update(&ctx, p, static_cast<unsigned>(text.size()));
    } else {
        for (size_t i = 0; i < text.size(); i += piece)
            MD5Update(&ctx, p + i, static_cast<unsigned>(std::min(piece, text.size() - i)));
    }
    unsigned char digest[16];
    MD5Final(digest, &ctx);
    return hexOf(digest);
}

} // namespace

TEST(Md5, ReferenceVectors)
{
    struct {
        const char* text;
        const char* digest;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (auto& c : cases) {
        EXPECT_EQ(md5(c.text), c.digest) << c.text;
        // Fed in odd pieces that straddle the 64-byte blocks.
        EXPECT_EQ(md5(c.text, 7), c.digest) << c.text;
    }
}

TEST(Md5, FinalClearsTheContextAndEmptyUpdatesChangeNothing)
{
    MD5_CTX ctx;
    MD5Init(&ctx);
    MD5Update(&ctx, reinterpret_cast<const unsigned char*>("abc"), 3);
    MD5Update(&ctx, nullptr, 0);
    unsigned char digest[16];
    MD5Final(digest, &ctx);
    EXPECT_EQ(hexOf(digest), "900150983cd24fb0d6963f7d28e17f72");

    MD5_CTX zero;
    std::memset(&zero, 0, sizeof zero);
    EXPECT_EQ(std::memcmp(&ctx, &zero, sizeof ctx), 0);
}

TEST(Md5, TransformIsOneCompressionStep)
{
    // The padded empty message is one block; compressing it from the initial words gives
    // the digest of the empty input.
    unsigned char block[64] = {0x80};
    uint32_t state[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
    MD5Transform(state, block);
    unsigned char digest[16];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            digest[4 * i + j] = static_cast<unsigned char>(state[i] >> (8 * j));
    EXPECT_EQ(hexOf(digest), "d41d8cd98f00b204e9800998ecf8427e");
}

TEST(Md5, HexNeedsRoomForThirtyTwoDigits)
{
    unsigned char digest[16] = {0xAB, 0x01};
    unsigned char out[32];
    std::memset(out, '#', sizeof out);
    EXPECT_THROW(security::MD5HashToHex(digest, out, 31), adt::Exception);
    security::MD5HashToHex(digest, out, 32);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 4), "ab01");
}
