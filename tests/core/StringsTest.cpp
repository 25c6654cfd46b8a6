#include "core/Strings.h"

#include "support/FakeClock.h"

#include "adt/adt_exception.h"
#include "adt/adt_unicode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

std::string s(const adt::LongString& t)
{
    return std::string(t.c_str(), static_cast<size_t>(t.Length()));
}

adt::LongString L(const char* t)
{
    return adt::LongString(t);
}

std::string url(const char* in)
{
    adt::LongString u(in);
    core::urlEncode(u);
    return s(u);
}

std::string ansi(const char* utf8)
{
    adt::LongString a;
    adt::Utf8LongStringToAnsiLongString(adt::LongString(utf8), a);
    return s(a);
}

} // namespace

TEST(Strings, CaseAndComparisonKeys)
{
    EXPECT_EQ(s(core::utf8Upper("ёлка Tree")), "ЁЛКА TREE");
    EXPECT_EQ(s(core::utf8Lower("ЁЛКА Tree")), "ёлка tree");
    // A stray continuation byte is dropped; a character cut off ends the text.
    EXPECT_EQ(s(core::utf8Upper(adt::StringView("a\x80" "b\xD0", 4))), "AB");

    EXPECT_EQ(core::compareText(L("ёлка"), L("ЕЛКА")), 0);
    EXPECT_TRUE(core::containsText(L("ЁЖ"), L("ежик")));
    EXPECT_TRUE(core::startsText(L("ab"), L("ABC")));
    EXPECT_TRUE(core::endsText(L("Ёж"), L("это ЕЖ")));
    EXPECT_NE(core::compareString(L("a"), L("A")), 0);

    EXPECT_EQ(s(core::utf8Max(L("абв"), 2)), "аб");
    EXPECT_EQ(s(core::utf8Max(L("абв"), 0)), "абв");
    EXPECT_EQ(s(core::utf8Max(L("абв"), 9)), "абв");
}

TEST(Strings, Containment)
{
    EXPECT_TRUE(core::containsString(L("bc"), L("abcd")));
    EXPECT_FALSE(core::containsString(L("abcde"), L("abcd")));
    EXPECT_TRUE(core::startsString(L("ab"), L("abcd")));
    EXPECT_TRUE(core::endsString(L("cd"), L("abcd")));
    EXPECT_TRUE(core::startsString("ab", L("abcd")));
    EXPECT_THROW(core::startsString(static_cast<const char*>(nullptr), L("x")), adt::Exception);
    EXPECT_TRUE(core::endsChars(".txt", "a.txt"));
    EXPECT_FALSE(core::endsChars(nullptr, "a"));
}

TEST(Strings, CaseInsensitiveComparators)
{
    EXPECT_EQ(core::str1251casecmp(ansi("А").c_str(), ansi("а").c_str()), 0);
    EXPECT_EQ(core::str1251casecmp(ansi("Ёж").c_str(), ansi("ёж").c_str()), 0);
    EXPECT_NE(core::str1251casecmp("A", "a"), 0);
    EXPECT_LT(core::str1251casecmp(ansi("а").c_str(), ansi("б").c_str()), 0);
    EXPECT_EQ(core::strUTF16casecmp(u"Привет", u"пРИВЕТ"), 0);
    EXPECT_GT(core::strUTF16casecmp(u"б", u"а"), 0);
}

TEST(Strings, TrimSplitEscapeReplace)
{
    adt::LongString t(" \t x y \n");
    core::trimString(t);
    EXPECT_EQ(s(t), "x y");
    adt::LongString blank("  \r ");
    core::trimString(blank);
    EXPECT_EQ(s(blank), "");
    adt::LongString q("\"'x'\"");
    core::trimString(q, "\"'");
    EXPECT_EQ(s(q), "x");

    auto pieces = core::splitStringEx(L(";a;;бв,г;"), L(";,"));
    ASSERT_EQ(pieces.count(), 3u);
    EXPECT_EQ(s(pieces[1]), "бв");

    adt::Array<adt::LongString, false> out;
    EXPECT_TRUE(core::splitStringAnsiDelimiters(",a,,b", ",", out));
    ASSERT_EQ(out.count(), 2u);
    EXPECT_EQ(s(out[0]), "a");
    EXPECT_EQ(s(out[1]), "b");
    adt::Array<adt::LongString, false> none;
    EXPECT_FALSE(core::splitStringAnsiDelimiters("", ",", none));
    EXPECT_FALSE(core::splitStringAnsiDelimiters(",,", ",", none));

    adt::StringBuffer esc;
    core::toEscapedString('\\', ";=", L("a;b=ё"), esc);
    EXPECT_EQ(std::string(esc.c_str()), "a\\;b\\=ё");
    const char* raw = "a\\;b\\\\c";
    EXPECT_EQ(s(core::fromEscapedString('\\', raw, raw + strlen(raw))), "a;bc");

    EXPECT_EQ(s(core::replaceString("aXbxc", "x", "--", true)), "a--b--c");
    EXPECT_EQ(s(core::replaceString("aXbxc", "x", "--", false)), "aXb--c");
    EXPECT_EQ(s(core::replaceString("aaa", "aa", "b", false)), "ba");
    EXPECT_EQ(s(core::replaceString("abc", "", "z", false)), "abc");

    adt::LongString lines("a\r\nb\rc\n");
    core::removeIncorrectChars(lines);
    EXPECT_EQ(s(lines), "a\nb\nc\n");
}

TEST(Strings, DigestAndPercentEncoding)
{
    EXPECT_EQ(s(core::MD5HashStringOf("abc")), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(s(core::uriEncode("a b/ё~", 7)), "a%20b/%D1%91~");
    EXPECT_EQ(s(core::uriDecode("a%20b+c%d1%91", 13)), "a b cё");
}

TEST(Strings, DecodingAShortEscapeThrows)
{
    EXPECT_THROW(core::uriDecode("ab%4", 4), adt::Exception);
    EXPECT_THROW(core::uriDecode("%", 1), adt::Exception);
    EXPECT_EQ(s(core::uriDecode("a%00b", 5)), "a");
    EXPECT_EQ(s(core::uriPathDecode("/a+b%20c", 8)), "/a+b c");
}

TEST(Strings, Punycode)
{
    struct {
        const wchar_t* in;
        const char* out;
    } cases[] = {
        {L"пример", "e1afmkfd"},
        {L"россия", "h1alffa9f"},
        {L"bücher", "bcher-kva"},
        {L"abc", "abc"}, // only basic characters: no delimiter
    };
    for (auto& c : cases)
        EXPECT_EQ(s(core::punycodeEncode(adt::UnicodeString(c.in))), c.out);
    EXPECT_EQ(s(core::punycodeEncode(adt::UnicodeString())), "");

    unsigned short in[] = {0x43F, 0x440};
    char out[3];
    unsigned long length = sizeof out;
    EXPECT_EQ(punycode_encode(in, 2, out, &length), 2); // does not fit
}

TEST(Strings, UrlEncodingKeepsQueriesAndEscapes)
{
    EXPECT_EQ(url("http://пример.рф/путь?q=а б&x=1+2"),
              "http://xn--e1afmkfd.xn--p1ai/%D0%BF%D1%83%D1%82%D1%8C?q=%D0%B0+%D0%B1&x=1+2");
    // Valid escapes are not encoded twice; separators of the query stay.
    EXPECT_EQ(url("https://host/a%20b?x=%3D&y=2#frag"), "https://host/a%20b?x=%3D&y=2#frag");
    EXPECT_EQ(url("https://host/100%"), "https://host/100%25");
    EXPECT_EQ(url("HTTP://host/a b"), "HTTP://host/a b"); // not a scheme it knows
    EXPECT_EQ(url("mailto:x@y"), "mailto:x@y");
    EXPECT_EQ(url("http://"), "http://");
}

TEST(Strings, Numbers)
{
    double v = -1;
    EXPECT_TRUE(core::tryStringToNumber("12.5  ", v));
    EXPECT_EQ(v, 12.5);
    EXPECT_FALSE(core::tryStringToNumber("12,5", v));
    EXPECT_EQ(v, 0);
    EXPECT_TRUE(core::tryStringToNumber("", v));
    EXPECT_FALSE(core::tryStringToNumber("inf", v));
    EXPECT_EQ(core::HexToInt(L("#FF")), 255);
    EXPECT_EQ(core::HexToInt(L("a-B")), 0xAB);

    EXPECT_TRUE(core::tryStringToBool("ДА", v));
    EXPECT_EQ(v, 1);
    EXPECT_TRUE(core::tryStringToBool("F", v));
    EXPECT_EQ(v, 0);
    EXPECT_FALSE(core::tryStringToBool(" 1", v));
    EXPECT_TRUE(core::stringToTrue("true"));
    EXPECT_FALSE(core::stringToTrue("yes"));
}

TEST(Strings, DatesAndTimes)
{
    adt::TimeInfo t;
    ASSERT_TRUE(core::tryStringToDateTime("01.02.2023 10:30:15.250", t));
    EXPECT_EQ(t.day, 1);
    EXPECT_EQ(t.month, 2);
    EXPECT_EQ(t.year, 2023);
    EXPECT_EQ(t.hour, 10);
    EXPECT_EQ(t.min, 30);
    EXPECT_EQ(t.sec, 15);
    EXPECT_EQ(t.msec, 250);
    ASSERT_TRUE(core::tryStringToDateTime("1.2.2023 10:30:5", t));
    EXPECT_EQ(t.sec, 5);
    ASSERT_TRUE(core::tryStringToDateTime("5.3", t));
    EXPECT_EQ(t.year, 0);

    struct {
        const char* text;
        bool ok;
    } cases[] = {{"31.02.2023", false}, {"7", false}, {"25:00", false}, {"", true}, {"12.13.2020", false},
                 {"2023-01-05", false}, {"05/01/2023", true}, {"01.02.2023 10:61", false}};
    for (auto& c : cases)
        EXPECT_EQ(core::tryStringToDateTime(c.text, t), c.ok) << c.text;
    EXPECT_FALSE(core::tryStringToDateTime(static_cast<const char*>(nullptr), t));
    // A text without any number is no date, though an empty one reads as midnight.
    EXPECT_FALSE(core::tryStringToDateTime("abc", t));
    EXPECT_TRUE(core::tryStringToDateTime("  ", t));

    double d = -1;
    ASSERT_TRUE(core::tryStringToDateTime("10:30", d));
    EXPECT_DOUBLE_EQ(d, 0.4375);
    ASSERT_TRUE(core::tryStringToDateTime("31.12.1899", d));
    EXPECT_DOUBLE_EQ(d, 1);
    ASSERT_TRUE(core::tryStringToDateTime("01.01.2000 12:00", d));
    EXPECT_DOUBLE_EQ(d, 36526.5);
    EXPECT_FALSE(core::tryStringToDateTime("32.01.2000", d));
    EXPECT_EQ(d, 0);
    ASSERT_TRUE(core::tryStringToDateTime("31.12.9999", d));
    EXPECT_DOUBLE_EQ(d, 2958465);
    // A year no day count holds is refused rather than overflowing.
    EXPECT_FALSE(core::tryStringToDateTime("31.12.99999999", d));
    EXPECT_EQ(d, 0);
}

TEST(Strings, FileNameOfTheCurrentTime)
{
    velt::test::FakeClock clock;
    clock.setLocalTime(2024, 3, 5, 9, 15, 2);
    adt::StringBuffer name;
    name << "report-";
    core::currentDateTimeToFileName(name);
    EXPECT_STREQ(name.c_str(), "report-2024-03-05-091502");
}
