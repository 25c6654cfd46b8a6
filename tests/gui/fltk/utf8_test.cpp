// UTF-8 decoding, encoding, case tables and comparisons.
#include <FL/fl_utf8.h>
#include <gtest/gtest.h>

#include <string>

namespace {

struct Decode {
    std::string bytes;
    size_t limit; // bytes before the end pointer
    unsigned cp;
    int len;
};

TEST(Utf8Test, EveryByteSequenceDecodes)
{
    const Decode cases[] = {
        {"\x80", 1, 0x20AC, 1},
        {"\x81", 1, 0x81, 1},
        {"\xC0\x80", 2, 0xC0, 1},
        {"\xE0\x80\x80", 3, 0xE0, 1},
        {"\xED\xA0\x80", 3, 0xD800, 3},
        {"\xF4\x90\x80\x80", 4, 0xF4, 1},
        {"\xF0\x9F\x98\x80", 4, 0x1F600, 4},
        {"\xD0\xB0", 1, 0xD0, 1},
        {"\xD0\xB0", 2, 0x430, 2},
        {"\xF5\x80", 2, 0xF5, 1},
        {"A", 1, 'A', 1},
    };
    for (const Decode& c : cases) {
        int len = 0;
        unsigned cp = fl_utf8decode(c.bytes.data(), c.bytes.data() + c.limit, &len);
        EXPECT_EQ(cp, c.cp) << c.bytes;
        EXPECT_EQ(len, c.len) << c.bytes;
    }
}

TEST(Utf8Test, Encoding)
{
    char buf[4];
    EXPECT_EQ(fl_utf8encode(0x110000, buf), 3);
    EXPECT_EQ(std::string(buf, 3), "\xEF\xBF\xBD");
    EXPECT_EQ(fl_utf8encode(0xD800, buf), 3);
    EXPECT_EQ(std::string(buf, 3), "\xED\xA0\x80");
    EXPECT_EQ(fl_utf8encode(0x1F600, buf), 4);
    EXPECT_EQ(fl_utf8len((char)0x80), -1);
    EXPECT_EQ(fl_utf8len1((char)0x80), 1);
    EXPECT_EQ(fl_utf8len((char)0xFC), 6);
    const unsigned char text[] = "\xD0\x81\xD0\xBB\xD0\xBA\xD0\xB0!";
    EXPECT_EQ(fl_utf_nb_char(text, 9), 5);
}

TEST(Utf8Test, CaseTablesHave657OneToOneMappings)
{
    int mapped = 0;
    std::vector<int> seen(0x10000, 0);
    for (int c = 0; c < 0x10000; c++) {
        int l = XUtf8Tolower(c);
        if (l == c) continue;
        mapped++;
        seen[l]++;
        EXPECT_EQ(seen[l], 1) << std::hex << c << " shares its lower case";
        EXPECT_EQ(fl_toupper(l), c) << std::hex << c;
    }
    EXPECT_EQ(mapped, 657);
}

TEST(Utf8Test, CyrillicAndFixedExceptions)
{
    for (int c = 0x410; c <= 0x42F; c++) {
        EXPECT_EQ(fl_tolower(c), c + 0x20);
        EXPECT_EQ(fl_toupper(c + 0x20), c);
    }
    EXPECT_EQ(fl_tolower(0x401), 0x451);
    EXPECT_EQ(fl_tolower(0x400), 0x400);
    EXPECT_EQ(fl_tolower(0x40D), 0x40D);
    EXPECT_EQ(fl_toupper(0x450), 0x450);
    EXPECT_EQ(fl_tolower(0xD7), 0xD7);
    EXPECT_EQ(fl_tolower(0x10A0), 0x10D0);
    EXPECT_EQ(fl_tolower(0x2112), 0x2113);
    EXPECT_EQ(fl_tolower(0x1E9E), 0x1E9E);
    EXPECT_EQ(fl_toupper(0x1F600), 0x1F600);
}

TEST(Utf8Test, CaseInsensitiveComparison)
{
    EXPECT_EQ(fl_utf_strcasecmp("\xD0\x81\xD0\x9B\xD0\x9A\xD0\x90", "\xD1\x91\xD0\xBB\xD0\xBA\xD0\xB0"), 0);
    EXPECT_GT(fl_utf_strcasecmp("abc", "ab"), 0);
    EXPECT_LT(fl_utf_strcasecmp("ab", "ABC"), 0);
    EXPECT_EQ(fl_utf_strncasecmp("abc", "ab", 2), 0);
    EXPECT_EQ(fl_utf_strncasecmp("x", "y", 0), 0);
}

TEST(Utf8Test, WholeTextConversion)
{
    const char in[] = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 World \xF5";
    char out[64];
    int n = fl_utf_toupper((const unsigned char*)in, (int)sizeof(in) - 1, out);
    EXPECT_EQ(std::string(out, size_t(n)), "\xD0\x9F\xD0\xA0\xD0\x98\xD0\x92\xD0\x95\xD0\xA2 WORLD \xC3\x95") << "a stray byte reads as Latin-1";
    n = fl_utf_tolower((const unsigned char*)"\xD0\x81", 2, out);
    EXPECT_EQ(std::string(out, size_t(n)), "\xD1\x91");
}

TEST(Utf8Test, BoundedTest)
{
    std::string text(11, 'a');
    text += '\xFF';
    EXPECT_EQ(fl_utf8test_limit(text.data(), (unsigned)text.size(), 10), 1);
    EXPECT_EQ(fl_utf8test_limit(text.data(), (unsigned)text.size(), 11), 0);
    EXPECT_EQ(fl_utf8test_limit("", 0, 10), 1);
    EXPECT_EQ(fl_utf8test_limit("\xD0\xB0\xF0\x9F\x98\x80", 6, 10), 4);
    EXPECT_EQ(fl_utf8test_limit("\xD0", 1, 10), 0) << "a sequence must lie within the block";
    EXPECT_EQ(fl_utf8test_limit("\x80", 1, 10), 0);
}

} // namespace
