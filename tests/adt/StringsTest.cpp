#include "adt/adt_exception.h"
#include "adt/adt_log.h"
#include "adt/adt_strings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using adt::LongString;
using adt::StringBuffer;
using adt::StringView;

namespace {

// Assertions log; keep their lines out of files.
struct QuietLog {
    QuietLog() { adt::SetLogWriter([](adt::LogLevel, const char*) {}); }
    ~QuietLog() { adt::SetLogWriter(nullptr); }
};

std::string str(StringView v) { return std::string(v.data() ? v.data() : "", v.size()); }

int emptyCount() { return LongString().RefCount() - 1; }

} // namespace

TEST(LongString, EmptyValuesShareOneBlockAndGiveBackTheirReferences)
{
    int before = emptyCount();
    {
        LongString a, b(nullptr), c(""), d("abc", 0), e("abc", -3);
        EXPECT_EQ(a.c_str(), b.c_str());
        EXPECT_EQ(a.c_str(), c.c_str());
        EXPECT_EQ(a.c_str(), d.c_str());
        EXPECT_EQ(a.c_str(), e.c_str());
        EXPECT_EQ(emptyCount(), before + 5);
        EXPECT_STREQ(a.c_str(), "");
    }
    EXPECT_EQ(emptyCount(), before);
}

TEST(LongString, CopiesShareUntilChanged)
{
    LongString a("hello");
    LongString b = a;
    EXPECT_EQ(a.c_str(), b.c_str());
    EXPECT_EQ(a.RefCount(), 2);
    b = b; // self-assignment keeps text and count
    EXPECT_EQ(a.RefCount(), 2);
    EXPECT_STREQ(b.c_str(), "hello");

    b.Add(" world");
    EXPECT_STREQ(a.c_str(), "hello");
    EXPECT_STREQ(b.c_str(), "hello world");
    EXPECT_EQ(a.RefCount(), 1);

    LongString c = a;
    c.UpperCase();
    EXPECT_STREQ(a.c_str(), "hello");
    EXPECT_STREQ(c.c_str(), "HELLO");
}

TEST(LongString, AddAndAssignFromOwnText)
{
    LongString s("abcdef");
    s.Add(s.c_str() + 2, 3); // may resize in place
    EXPECT_STREQ(s.c_str(), "abcdefcde");
    s.Assign(s.c_str() + 3);
    EXPECT_STREQ(s.c_str(), "defcde");
    s.Assign(s.c_str() + 1, 2);
    EXPECT_STREQ(s.c_str(), "ef");
    s.Add(s.c_str());
    EXPECT_STREQ(s.c_str(), "efef");
    EXPECT_EQ(s.Length(), 4);
}

TEST(LongString, LengthAndEmbeddedNul)
{
    LongString a("ab\0cd", 5);
    LongString b("ab\0xy", 5);
    EXPECT_EQ(a.Length(), 5);
    EXPECT_TRUE(a.Equals(b)); // compared as C texts
    EXPECT_FALSE(a == b);     // compared as bytes
    EXPECT_FALSE(a.Equals(LongString("ab")));

    LongString s("abc");
    s.SetLength(5);
    EXPECT_EQ(s.Length(), 5);
    EXPECT_EQ(s.c_str()[5], 0);
    EXPECT_EQ(std::string(s.c_str(), 3), "abc");
    s.SetLength(2);
    EXPECT_STREQ(s.c_str(), "ab");
    s.SetLength(0);
    EXPECT_TRUE(s.IsEmpty());
}

TEST(LongString, CaseChangesOnlyAscii)
{
    LongString s("ABC Привет xyz");
    s.LowerCase();
    EXPECT_STREQ(s.c_str(), "abc Привет xyz");
    s.UpperCase();
    EXPECT_STREQ(s.c_str(), "ABC Привет XYZ");
}

TEST(LongString, WideAssignGivesAnsi)
{
    LongString s;
    const wchar_t text[] = {L'a', 0x0416, 0x4E2D};
    s.Assign(text, 3);
    ASSERT_EQ(s.Length(), 3);
    EXPECT_EQ(static_cast<unsigned char>(s[0]), 'a');
    EXPECT_EQ(static_cast<unsigned char>(s[1]), 0xC6);
    EXPECT_EQ(static_cast<unsigned char>(s[2]), '?');
}

TEST(LongString, BrokenPreconditionsThrow)
{
    QuietLog quiet;
    LongString s("abc");
    EXPECT_THROW(s[3], adt::Exception);
    EXPECT_THROW(s[-1], adt::Exception);
    EXPECT_THROW(s.Assign(static_cast<const char*>(nullptr), 2), adt::Exception);
    EXPECT_THROW(s.Assign(static_cast<const wchar_t*>(nullptr), 2), adt::Exception);
    EXPECT_THROW(s.Assign(L"x", -1), adt::Exception);
    try {
        s[7];
    } catch (const adt::Exception& e) {
        EXPECT_NE(std::string(e.what()).find("ASSERT: ValidIndex(index)"), std::string::npos) << e.what();
    }
}

TEST(StringBuffer, GrowthAndAppends)
{
    StringBuffer empty;
    EXPECT_EQ(empty.Capacity(), 0);
    EXPECT_STREQ(empty.Begin(), "");
    empty.Space().Delimiter();
    EXPECT_EQ(empty.Length(), 0);

    EXPECT_EQ(StringBuffer(10).Capacity(), 128);
    EXPECT_EQ(StringBuffer(100).Capacity(), 202);

    StringBuffer b;
    b << "x=" << 42 << ' ' << -7L << ' ' << 123456789012LL << ' ' << 4000000000u << ' ' << 18446744073709551615ull;
    b.Space().Append("end").Delimiter();
    EXPECT_EQ(b.view(), "x=42 -7 123456789012 4000000000 18446744073709551615 end\n");
    EXPECT_EQ(b.Capacity(), 128);

    size_t len = static_cast<size_t>(b.Length());
    b.Append(b.Begin(), len); // own text, with growth
    EXPECT_EQ(b.view(), "x=42 -7 123456789012 4000000000 18446744073709551615 end\n"
                        "x=42 -7 123456789012 4000000000 18446744073709551615 end\n");

    volatile int negative = -1; // an int length of a caller, as it arrives through size_t
    b.Append("zz", static_cast<size_t>(negative));
    EXPECT_EQ(b.Length(), static_cast<int>(2 * len));

    StringBuffer copy(b);
    copy << '!';
    EXPECT_FALSE(copy.Equals(b));
    EXPECT_TRUE(StringBuffer(b).Equals(b));
    EXPECT_TRUE(b == StringView(b));
    b.Clear();
    EXPECT_EQ(b.Capacity(), 0);
}

TEST(StringBuffer, PrintsDoubles)
{
    struct Case {
        double value;
        const char* text;
    } cases[] = {
        {0.0, "0"},
        {-0.0, "0"},
        {100.0, "100"},
        {0.1, "0.1"},
        {1.0 / 3.0, "0.333333333333333"},
        {-2.5, "-2.5"},
        {1e20, "100000000000000000000"},
        {1e21, "1e+21"},
        {-std::numeric_limits<double>::infinity(), "Inf"},
        {std::numeric_limits<double>::quiet_NaN(), "NaN"},
        {9007199254740993.0, "9007199254740992"},
        {123.456, "123.456"},
        {0.005, "0.005"},
        {1e-19, "0.0000000000000000001"},
        {1e-21, "9.9999999999999991e-22"},
        {5e-324, "4.9406564584124654e-324"},
    };
    for (const Case& c : cases) {
        StringBuffer b;
        b << c.value;
        EXPECT_EQ(b.view(), c.text) << c.text;
        StringBuffer viaFunction;
        adt::doubleToString(viaFunction, c.value);
        EXPECT_TRUE(viaFunction.Equals(b));
    }
}

TEST(SimpleDecimal, KeepsAndNormalizes)
{
    adt::SimpleDecimal d(1000, -2);
    StringBuffer a;
    d.toString(a);
    EXPECT_EQ(a.view(), "10.00");
    d.normalize();
    EXPECT_EQ(d.mantissa(), 1);
    EXPECT_EQ(d.exponent(), 1);
    StringBuffer b;
    d.toString(b);
    EXPECT_EQ(b.view(), "10");
    EXPECT_DOUBLE_EQ(d.toDouble(), 10.0);

    adt::SimpleDecimal inf(std::numeric_limits<double>::infinity());
    EXPECT_FALSE(inf.isFinite());
    EXPECT_FALSE(inf.isNaN());
    adt::SimpleDecimal nan(std::nan(""));
    EXPECT_TRUE(nan.isNaN());
    StringBuffer c;
    inf.toString(c);
    nan.toString(c);
    EXPECT_EQ(c.view(), "InfNaN");

    adt::SimpleDecimal tiny(1e-310); // subnormal stays a finite number
    EXPECT_TRUE(tiny.isFinite());
    adt::SimpleDecimal whole(-42.0);
    EXPECT_EQ(whole.mantissa(), -42);
    EXPECT_EQ(whole.exponent(), 0);
}

TEST(StringView, Trimming)
{
    StringView v("abc \t");
    v.trimRight();
    EXPECT_EQ(str(v), "abc \t");
    v = "\t abc";
    v.trimLeft();
    EXPECT_EQ(str(v), "abc");

    const char* spaces = "   ";
    v = StringView(spaces);
    v.trim();
    EXPECT_EQ(v.size(), 0u);
    EXPECT_EQ(v.data(), spaces + 3);
    v = StringView(spaces);
    v.trimRight();
    EXPECT_EQ(v.data(), nullptr);

    v = "\r\n  a b \n";
    v.trim();
    EXPECT_EQ(str(v), "a b \n");
    v.trimEol();
    EXPECT_EQ(str(v), "a b ");
    v = "x\r\n";
    v.trimEol();
    EXPECT_EQ(str(v), "x");
    StringView empty;
    empty.trim();
    EXPECT_EQ(empty.data(), nullptr);
}

TEST(StringView, LinesAndSearch)
{
    StringView v("one\r\ntwo");
    v.extractLine();
    EXPECT_EQ(str(v), "one");
    EXPECT_EQ(StringView("one\n").findNewLine(), nullptr);
    StringView two("one\ntwo");
    EXPECT_STREQ(two.findNewLine(), "two");

    StringView h("hello world");
    EXPECT_EQ(h.find(""), nullptr);
    EXPECT_EQ(h.find(StringView()), nullptr);
    EXPECT_STREQ(h.find("wor"), "world");
    EXPECT_EQ(h.find("hello world!"), nullptr);
    EXPECT_STREQ(h.find('o'), "o world");
    EXPECT_STREQ(h.rfind('o'), "orld");
    EXPECT_TRUE(h.contains('w'));
    EXPECT_FALSE(StringView().contains('w'));
    EXPECT_TRUE(h.startsWith(""));
    EXPECT_TRUE(h.startsWith("hell"));
    EXPECT_FALSE(h.startsWith("hello world and more"));
    EXPECT_TRUE(h.endsWith("world"));
    EXPECT_TRUE(h.endsWith('d'));
    EXPECT_FALSE(StringView().endsWith('d'));
}

TEST(StringView, Cutting)
{
    const char* text = "abcdef";
    StringView v(text);
    EXPECT_EQ(str(v.first(3)), "abc");
    EXPECT_EQ(str(v.first(10)), "abcdef");
    EXPECT_EQ(str(v.first(text + 2)), "ab");
    EXPECT_EQ(v.first(text).data(), nullptr);
    EXPECT_EQ(str(v.last(2)), "ef");
    EXPECT_EQ(str(v.last(6)), "abcdef");
    EXPECT_EQ(str(v.last(text + 4)), "ef");
    EXPECT_EQ(v.last(text + 6).data(), nullptr);
    EXPECT_EQ(str(v.substr(2, 2)), "cd");
    EXPECT_EQ(str(v.substr(4, 10)), "ef");
    EXPECT_EQ(v.substr(6, 1).data(), nullptr);
    EXPECT_EQ(v.substr(1, 0).data(), nullptr);
    EXPECT_EQ(str(v.substr(text + 3, 2)), "de");

    StringView p = v;
    p.removePrefix(text + 2);
    EXPECT_EQ(str(p), "cdef");
    p.removePrefix(text); // before the start: unchanged
    EXPECT_EQ(str(p), "cdef");
    p.removeSuffix(text + 5);
    EXPECT_EQ(str(p), "cde");
    p.removePrefix(size_t(1));
    p.removeSuffix(size_t(1));
    EXPECT_EQ(str(p), "d");
    p.removeSuffix(size_t(1));
    EXPECT_EQ(p.data(), nullptr);
}

TEST(StringView, Comparisons)
{
    EXPECT_TRUE(StringView() == StringView(""));
    EXPECT_TRUE(StringView("abc") == "abc");
    EXPECT_TRUE(StringView("abc") == LongString("abc"));
    EXPECT_FALSE(StringView("abc") == static_cast<const char*>(nullptr));
    EXPECT_TRUE(StringView("") == static_cast<const char*>(nullptr));
    EXPECT_TRUE(StringView("Привет, МИР").equalsIgnoreCase("ПРИВЕТ, мир"));
    EXPECT_FALSE(StringView("abc").equalsIgnoreCase("abcd"));
    StringView h("мир во всём мире");
    EXPECT_EQ(h.findIgnoreCase("МИРЕ"), h.data() + strlen("мир во всём "));
}

TEST(FixedBuffers, CopyAppendCompare)
{
    char buf[8] = "";
    adt::cstrAssign(buf, sizeof buf, "01234567890123456789");
    EXPECT_STREQ(buf, "0123456");
    adt::cstrAssign(buf, sizeof buf, nullptr);
    EXPECT_STREQ(buf, "");
    adt::cstrAppend(buf, sizeof buf, "abcde");
    adt::cstrAppend(buf, sizeof buf, "XYZ");
    EXPECT_STREQ(buf, "abcdeXY");
    adt::cstrAppend(buf, sizeof buf, 'Q');
    EXPECT_STREQ(buf, "abcdeXY");
    char sv[6] = "ab";
    adt::cstrAppend(sv, sizeof sv, StringView("cdefgh"));
    EXPECT_STREQ(sv, "abcde");
    adt::cstrAppend(sv, sizeof sv, LongString());

    char fixed[5 + 1] = "ab";
    adt::AddToString(fixed, "cdefg", 5);
    EXPECT_STREQ(fixed, "abcde");
    adt::AddToString(fixed, 'z', 5);
    EXPECT_STREQ(fixed, "abcde");
    adt::AssignString(fixed, "0123456789", 5);
    EXPECT_STREQ(fixed, "01234");

    char lower[] = "MiXeD Ё";
    adt::StringToLower(lower);
    EXPECT_STREQ(lower, "mixed Ё");

    EXPECT_STREQ(adt::Hexify(255).c_str(), "ff");
    EXPECT_STREQ(adt::Hexify(0).c_str(), "0");
    EXPECT_STREQ(adt::Hexify(0xDEADBEEF).c_str(), "deadbeef");
    EXPECT_EQ(adt::StringCompare(nullptr, "a"), 1);
    EXPECT_EQ(adt::StringCompare("a", nullptr), 1);
    EXPECT_EQ(adt::StringCompare("a", "a"), 0);
    EXPECT_LT(adt::StringCompare("a", "b"), 0);
}

TEST(FixedBuffers, PreconditionsThrow)
{
    QuietLog quiet;
    char full[4] = {'a', 'b', 'c', 'd'}; // no terminator within the size
    EXPECT_THROW(adt::cstrAppend(full, sizeof full, "x"), adt::Exception);
    EXPECT_THROW(adt::cstrAssign(nullptr, 4, "x"), adt::Exception);
    adt::String<3> s;
    EXPECT_THROW(s[3], adt::Exception);
}

TEST(Utf16String, BlocksShareLikeStrings)
{
    char16_t* units = adt::Utf16String::allocString(3);
    EXPECT_EQ(adt::Utf16String::length(units), 3u);
    EXPECT_EQ(units[3], 0);
    units[0] = u'a';
    units = adt::Utf16String::reallocString(units, 5);
    EXPECT_EQ(units[0], u'a');
    EXPECT_EQ(adt::Utf16String::length(units), 5u);
    adt::Utf16String::freeString(units);
    QuietLog quiet;
    EXPECT_THROW(adt::Utf16String::allocString(0), adt::Exception);
}
