#include "common/Base64.h"

#include "adt/adt_exception.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string encode(const std::string& bytes)
{
    adt::MemoryBuffer b;
    b.Assign(bytes.data(), bytes.size());
    adt::LongString text("stale");
    EncodeBase64(b, text);
    return text.c_str();
}

std::string decode(const std::string& text)
{
    adt::MemoryBuffer b;
    b.Assign("stale", 5);
    DecodeBase64(text.data(), static_cast<int>(text.size()), b);
    return std::string(reinterpret_cast<const char*>(b.Data()), b.Size());
}

} // namespace

TEST(Base64, Encoding)
{
    EXPECT_EQ(encode("abc"), "YWJj");
    EXPECT_EQ(encode("ab"), "YWI=");
    EXPECT_EQ(encode("a"), "YQ==");
    EXPECT_EQ(encode(""), "");
    EXPECT_EQ(encode(std::string("\xFB\xFF\xBF", 3)), "+/+/");
}

TEST(Base64, DecodingSkipsWhatIsNotInTheAlphabet)
{
    EXPECT_EQ(decode("YW Jj\n"), "abc");
    EXPECT_EQ(decode("YQ"), "a");
    EXPECT_EQ(decode("Y"), "");
    EXPECT_EQ(decode(std::string("\0\xFF*Y\x80WJj", 8)), "abc");

    // Only the first `length` characters count.
    adt::MemoryBuffer b;
    DecodeBase64("YWJjZGVm", 4, b);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.Data()), b.Size()), "abc");
}

TEST(Base64, RoundTripOfEveryByte)
{
    std::string all;
    for (int i = 0; i < 256; ++i)
        all += static_cast<char>(i);
    for (size_t len : {1u, 2u, 3u, 100u, 256u})
        EXPECT_EQ(decode(encode(all.substr(0, len))), all.substr(0, len));
}

TEST(Base64, Maps)
{
    EXPECT_EQ(Base64Map(0), 'A');
    EXPECT_EQ(Base64Map(63), '/');
    EXPECT_EQ(Base64Map(64), '=');
    EXPECT_THROW(Base64Map(65), adt::Exception);
    EXPECT_EQ(Base64RevMap('z'), 51);
    EXPECT_EQ(Base64RevMap('='), 255);
    EXPECT_THROW(Base64RevMap(256), adt::Exception);
}
