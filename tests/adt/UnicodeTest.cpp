#include "adt/adt_exception.h"
#include "adt/adt_log.h"
#include "adt/adt_unicode.h"
#include "adt/adt_vector.h"

#include <gtest/gtest.h>

#include <string>

using adt::LongString;

namespace {

std::string bytes(const LongString& s) { return std::string(s.c_str(), static_cast<size_t>(s.Length())); }

struct QuietLog {
    QuietLog() { adt::SetLogWriter([](adt::LogLevel, const char*) {}); }
    ~QuietLog() { adt::SetLogWriter(nullptr); }
};

} // namespace

TEST(CodePages, Windows1251BothWays)
{
    struct Case {
        char32_t cp;
        unsigned char b;
    } cases[] = {
        {U'A', 'A'},   {0x0416, 0xC6}, {0x20AC, 0x88}, {0x2116, 0xB9}, {0x4E2D, '?'},  {0xFFFD, 0x98},
        {0x0098, 0x98}, {0x0401, 0xA8}, {0x0451, 0xB8}, {0x00A0, 0xA0}, {0x2014, 0x97}, {0x0490, 0xA5},
        {0x040D, '?'},  {0x0080, '?'},  {0x00FF, '?'},
    };
    for (const Case& c : cases)
        EXPECT_EQ(adt::codePointToCp1251(c.cp), c.b) << std::hex << static_cast<uint32_t>(c.cp);
    EXPECT_EQ(adt::cp1251ToCodePoint(0x98), 0x0098u);
    // Every byte survives the round trip.
    for (int b = 0; b < 256; ++b)
        EXPECT_EQ(adt::codePointToCp1251(adt::cp1251ToCodePoint(static_cast<unsigned char>(b))), b) << b;
    EXPECT_EQ(Cp1251ToUnicode(0x1C0), 0x0410u);
}

TEST(CodePages, Koi8rAndLatin1)
{
    EXPECT_EQ(adt::koi8rToCodePoint(0xE1), 0x0410u);
    EXPECT_EQ(adt::codePointToKoi8r(0x0410), 0xE1);
    EXPECT_EQ(adt::codePointToKoi8r(0x20AC), 0x80);
    for (int b = 0; b < 256; ++b)
        EXPECT_EQ(adt::codePointToKoi8r(static_cast<char16_t>(adt::koi8rToCodePoint(static_cast<unsigned char>(b)))), b);
    EXPECT_EQ(adt::codePointToLatin1(0x1E9), 0xE9);
    char16_t units[3];
    EXPECT_EQ(adt::latin1ToUtf16Buffer("\xE9z", 2, units, 3), 2u);
    EXPECT_EQ(units[0], 0xE9);
    char out[4];
    EXPECT_EQ(adt::utf16ToKoi8rBuffer(u"Жx", 2, out, 1), 1u);
    EXPECT_EQ(static_cast<unsigned char>(out[0]), 0xF6);
}

TEST(CodePages, CaseRules)
{
    EXPECT_EQ(adt::codePointUpper(U'ё'), U'Ё');
    EXPECT_EQ(adt::codePointUpper(U'я'), U'Я');
    EXPECT_EQ(adt::codePointLower(U'Ё'), U'ё');
    EXPECT_EQ(adt::codePointUpper(U'é'), U'é');
    EXPECT_EQ(adt::cp1251Upper(0xB8), 0xA8);
    EXPECT_EQ(adt::cp1251Upper(0xFF), 0xDF);
    EXPECT_EQ(adt::cp1251Lower(0xC0), 0xE0);
    EXPECT_EQ(adt::cp1251Lower(0x8A), 0x8A);
}

TEST(Utf8, LenientDecoding)
{
    EXPECT_EQ(adt::utf8SeqLen(0x41), 1);
    EXPECT_EQ(adt::utf8SeqLen(0xD0), 2);
    EXPECT_EQ(adt::utf8SeqLen(0xE2), 3);
    EXPECT_EQ(adt::utf8SeqLen(0xF0), 4);
    EXPECT_EQ(adt::utf8SeqLen(0x80), 1);
    EXPECT_EQ(adt::utf8SeqLen(0xF8), 1);
    EXPECT_EQ(adt::utf8SeqRead("\xD0\x96", 2), 0x416u);
    EXPECT_EQ(adt::utf8SeqRead("\xD0\x96", 1), 0u);
    EXPECT_EQ(adt::utf8SeqRead("\xF8", 1), 0u);
    EXPECT_EQ(adt::utf8SeqRead("\x80", 1), 0x80u);
    EXPECT_EQ(adt::utf8CodePointCount("a\xD0\x96\xD0", 4), 3u);
    char buf[4];
    EXPECT_EQ(adt::utf8CatCodePoint(buf, 0x1F600) - buf, 4);
    EXPECT_EQ(std::string(buf, 4), "\xF0\x9F\x98\x80");
    QuietLog quiet;
    EXPECT_THROW(adt::utf8SeqRead("a", 0), adt::Exception);
}

TEST(Utf8, BufferConversions)
{
    char ansi[8];
    EXPECT_EQ(adt::utf8ToAnsiBuffer("\xD0\x96", 2, ansi, 8), 1u);
    EXPECT_EQ(static_cast<unsigned char>(ansi[0]), 0xC6);
    EXPECT_EQ(adt::utf8ToAnsiBuffer("a\xD0", 2, ansi, 8), 1u); // cut-off sequence produces nothing
    EXPECT_EQ(adt::utf8ToAnsiBuffer("\x80\xFF", 2, ansi, 8), 2u);
    EXPECT_EQ(std::string(ansi, 2), "??");
    EXPECT_EQ(adt::utf8ToAnsiBuffer("abc", 3, ansi, 2), 2u);

    char16_t units[4];
    EXPECT_EQ(adt::utf8ToUtf16Buffer("\xF0\x9F\x98\x80", 4, units, 4), 1u);
    EXPECT_EQ(units[0], 0xF600);
    EXPECT_EQ(adt::utf8ToAnsiBuffer("\xF0\x9F\x98\x80", 4, ansi, 8), 1u);
    EXPECT_EQ(ansi[0], '?');

    char utf8[8];
    EXPECT_EQ(adt::utf16ToUtf8BufferSize(u"aЖ€", 3), 6u);
    EXPECT_EQ(adt::utf16ToUtf8Buffer(u"aЖ€", 3, utf8, 8), 6u);
    EXPECT_EQ(std::string(utf8, 6), "aЖ€");
    EXPECT_EQ(adt::utf16ToUtf8Buffer(u"aЖ", 2, utf8, 2), 1u); // stops before what does not fit
    EXPECT_EQ(adt::utf16ToAnsiBuffer(u"Жz", 2, ansi, 8), 2u);
    EXPECT_EQ(adt::ansiToUtf16Buffer("\xC6", 1, units, 4), 1u);
    EXPECT_EQ(units[0], 0x416);

    EXPECT_EQ(adt::ansiToUtf8BufferSize("a\xC6\x88"), 1u + 2u + 3u + 1u);
    EXPECT_EQ(adt::ansiToUtf8BufferSize(nullptr), 0u);
    EXPECT_EQ(adt::ansiToUtf8BufferSize("a\xC6", 2), 3u);
    EXPECT_EQ(adt::ansiToUtf8Buffer("a\xC6", utf8, 8), 4u);
    EXPECT_STREQ(utf8, "aЖ");
    EXPECT_EQ(adt::ansiToUtf8Buffer("a\xC6", utf8, 2), 2u); // "a" and the terminator
    EXPECT_STREQ(utf8, "a");
    EXPECT_EQ(adt::ansiToUtf8Buffer("a", utf8, 0), 0u);
    EXPECT_EQ(adt::ansiToUtf8Buffer("\xC6\xC6", 2, utf8, 3), 2u);
}

TEST(Utf8, CaseInsensitiveCompareAndFind)
{
    EXPECT_EQ(adt::utf8CompareIgnoreCase("Привет", "ПРИВЕТ"), 0);
    EXPECT_EQ(adt::utf8CompareIgnoreCase("ёж", "ЁЖ"), 0);
    EXPECT_LT(adt::utf8CompareIgnoreCase("abc", "abd"), 0);
    EXPECT_EQ(adt::utf8CompareIgnoreCase("abc", "ab"), 1);
    EXPECT_EQ(adt::utf8CompareIgnoreCase("ab", "abc"), -1);

    adt::StringView hay("мир во всём мире");
    EXPECT_EQ(adt::utf8FindIgnoreCase(hay, "МИР"), hay.data());
    EXPECT_EQ(adt::utf8FindIgnoreCase(hay, "ВСЁМ"), hay.data() + strlen("мир во "));
    EXPECT_EQ(adt::utf8FindIgnoreCase(hay, ""), nullptr);
    EXPECT_EQ(adt::utf8FindIgnoreCase("", "a"), nullptr);
    EXPECT_EQ(adt::utf8FindIgnoreCase("ab", "abc"), nullptr);
    EXPECT_EQ(adt::utf8FindIgnoreCase(hay, "миру"), nullptr);

    EXPECT_EQ(adt::cp1251CompareIgnoreCase("\xC6\xB8", "\xE6\xA8"), 0);
    EXPECT_LT(adt::cp1251CompareIgnoreCase("a", "b"), 0);
    EXPECT_EQ(adt::cp1251CompareIgnoreCase("a", ""), 1);
    adt::StringView cp("xx\xC6Z");
    EXPECT_EQ(adt::cp1251FindIgnoreCase(cp, "\xE6z"), cp.data() + 2);
    EXPECT_EQ(adt::cp1251FindIgnoreCase(cp, ""), nullptr);
}

TEST(UnicodeString, SharesAndConverts)
{
    adt::UnicodeString s;
    s.AssignUtf8("a\xD0\x96");
    ASSERT_EQ(s.Length(), 2);
    EXPECT_EQ(s[0], 0x61);
    EXPECT_EQ(s[1], 0x416);
    s.AssignUtf8("ab\xE2\x82"); // cut-off last sequence
    EXPECT_EQ(s.Length(), 2);
    s.AssignUtf8("");
    EXPECT_TRUE(s.IsEmpty());

    adt::UnicodeString w(L"Жук-Abc");
    adt::UnicodeString copy = w;
    EXPECT_EQ(copy.RefCount(), 2);
    copy.LowerCase();
    EXPECT_TRUE(w == adt::UnicodeString(L"Жук-Abc"));
    EXPECT_TRUE(copy == adt::UnicodeString(L"Жук-abc"));
    copy.Add(L"!");
    copy.Add(copy.c_str(), 1);
    EXPECT_TRUE(copy == adt::UnicodeString(L"Жук-abc!Ж"));

    LongString utf8, ansi;
    w.ToUtf8(utf8);
    EXPECT_EQ(bytes(utf8), "Жук-Abc");
    w.ToAnsi(ansi);
    EXPECT_EQ(bytes(ansi), "\xC6\xF3\xEA-Abc");
    adt::UnicodeString().ToUtf8(utf8);
    EXPECT_TRUE(utf8.IsEmpty());

    adt::UnicodeString fromUnits;
    const unsigned short units[] = {0x41, 0x416};
    Utf16ToUnicodeString(units, 2, fromUnits);
    EXPECT_TRUE(fromUnits == adt::UnicodeString(L"AЖ"));
    adt::Vector<unsigned short> back;
    UnicodeStringToUtf16(fromUnits.c_str(), 2, back);
    ASSERT_EQ(back.Count(), 2);
    EXPECT_EQ(back[1], 0x416);

    QuietLog quiet;
    EXPECT_THROW(w[7], adt::Exception);
    EXPECT_THROW(w.Assign(nullptr, 3), adt::Exception);
}

TEST(StringConversions, AnsiAndUtf8)
{
    LongString ansi, utf8;
    adt::Utf8CharsToAnsiLongString("aЖ\xD0", ansi);
    EXPECT_EQ(bytes(ansi), "a\xC6");
    adt::AnsiLongStringToUtf8LongString(ansi, utf8);
    EXPECT_EQ(bytes(utf8), "aЖ");
    LongString same("Жук");
    adt::Utf8LongStringToAnsiLongString(same, same);
    EXPECT_EQ(bytes(same), "\xC6\xF3\xEA");
    adt::AnsiStringViewToUtf8LongString(adt::StringView(same), same);
    EXPECT_EQ(bytes(same), "Жук");
    adt::Utf8CharsToAnsiLongString(nullptr, ansi);
    EXPECT_TRUE(ansi.IsEmpty());
    adt::AnsiCharsToUtf8LongString("", utf8);
    EXPECT_TRUE(utf8.IsEmpty());
    QuietLog quiet;
    LongString self("x");
    EXPECT_THROW(adt::AnsiCharsToUtf8LongString(self.c_str(), self), adt::Exception);
}

TEST(StringConversions, MarkedStorageForm)
{
    struct Case {
        const char* utf8;
        std::string stored;
    } cases[] = {
        {"plain ASCII", "plain ASCII"},
        {"Привет", "\xCF\xF0\xE8\xE2\xE5\xF2"},
        {"ключ 中", std::string("\x07\x0B") + "ключ 中"},
        {"?", "?"},
        {"\xEF\xBF\xBD", std::string("\x07\x0B") + "\xEF\xBF\xBD"},
    };
    for (const Case& c : cases) {
        LongString stored, back;
        adt::ConvertToBomUtf8(LongString(c.utf8), stored);
        EXPECT_EQ(bytes(stored), c.stored) << c.utf8;
        EXPECT_EQ(adt::IsBomUtf8(stored.c_str()), c.stored[0] == 0x07);
        adt::GetBomUtf8(stored, back);
        EXPECT_EQ(bytes(back), c.utf8);
    }
    LongString back("x");
    adt::GetBomUtf8(LongString("\x07\x0B"), back);
    EXPECT_TRUE(back.IsEmpty());
    adt::ConvertToBomUtf8(LongString(), back);
    EXPECT_TRUE(back.IsEmpty());
    adt::GetBomUtf8Chars("\x07\x0B" "abc", back);
    EXPECT_EQ(bytes(back), "abc");
    adt::GetBomUtf8Chars("\xC6", back);
    EXPECT_EQ(bytes(back), "\xC6");
    EXPECT_FALSE(adt::IsBomUtf8(nullptr));
}

TEST(UnicodeMemBuf, HoldsZeroTerminatedWideText)
{
    adt::UnicodeMemBuf empty;
    EXPECT_EQ(empty.Length(), -1);
    EXPECT_TRUE(empty == L"");
    empty.Assign("");
    EXPECT_EQ(empty.Length(), 0);

    adt::UnicodeMemBuf ansi("a\xC6");
    ASSERT_EQ(ansi.Length(), 2);
    EXPECT_EQ(ansi.Begin()[1], 0x416);
    EXPECT_EQ(ansi.Begin()[2], 0);

    adt::UnicodeMemBuf padded(L"ab", 4);
    EXPECT_EQ(padded.Length(), 4);
    EXPECT_TRUE(padded == L"ab");
    padded.SetLength(1);
    EXPECT_TRUE(padded == L"a");
    padded.Append(L"xyz", 2);
    EXPECT_TRUE(padded == L"axy");
    padded.Append(padded.Begin(), 2); // from its own text
    EXPECT_TRUE(padded == L"axyax");
    adt::UnicodeMemBuf copy(padded);
    EXPECT_TRUE(copy == padded);
    copy.Assign(copy.Begin() + 1);
    EXPECT_TRUE(copy == L"xyax");

    adt::UnicodeMemBuf fresh;
    fresh.Append(L"hi", 2);
    EXPECT_TRUE(fresh == L"hi");

    EXPECT_EQ(adt::UnicodeMemBuf::AsInteger(L"0x1F"), 31);
    EXPECT_EQ(adt::UnicodeMemBuf::AsInteger(L"017"), 15);
    EXPECT_EQ(adt::UnicodeMemBuf::AsInteger(L"42z"), 42);
    EXPECT_DOUBLE_EQ(adt::UnicodeMemBuf::AsDouble(L"2.5"), 2.5);
}
