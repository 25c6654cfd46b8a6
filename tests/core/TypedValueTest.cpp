#include "core/Closeable.h"
#include "core/Ordinals.h"
#include "core/TagFont.h"
#include "core/TypedValue.h"

#include "support/FakeClock.h"

#include "adt/adt_unicode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

using core::TypedValue;

namespace {

std::string s(const adt::LongString& t)
{
    return t.c_str();
}

TypedValue str(const char* text)
{
    TypedValue v;
    v.setString(adt::LongString(text));
    return v;
}

TypedValue num(core::ValueType type, double n)
{
    TypedValue v;
    v.setNumber(type, n);
    return v;
}

} // namespace

TEST(TypedValue, StringToBoolean)
{
    struct {
        const char* text;
        bool isNull;
        double number;
    } cases[] = {{"TRUE", false, 1}, {"Да", false, 1}, {"нет", false, 0}, {"0", false, 0},
                 {" 1", true, 0},    {"yes", true, 0}};
    for (auto& c : cases) {
        TypedValue v = str(c.text);
        v.castTo(core::VT_BOOLEAN);
        EXPECT_EQ(v.type, core::VT_BOOLEAN);
        EXPECT_EQ(v.null, c.isNull) << c.text;
        EXPECT_EQ(v.number, c.number) << c.text;
    }
}

TEST(TypedValue, NumbersAcrossKinds)
{
    TypedValue f = num(core::VT_FLOAT, 2.7);
    f.castTo(core::VT_INTEGER);
    EXPECT_EQ(f.type, core::VT_INTEGER);
    EXPECT_EQ(f.number, 2.7); // the fraction stays
    EXPECT_EQ(f.castToInt(), 2);

    TypedValue i = num(core::VT_FLOAT, 3.9);
    i.castTo(core::VT_INTEGER);
    EXPECT_EQ(s(i.castToString()), "3");

    EXPECT_EQ(num(core::VT_DATETIME, 45000.75).castToInt(), 45000);
    EXPECT_EQ(s(num(core::VT_BOOLEAN, NAN).castToString()), "Да");
    EXPECT_EQ(s(num(core::VT_BOOLEAN, 0).castToString()), "Нет");
    EXPECT_TRUE(num(core::VT_FLOAT, NAN).castToBool());
    EXPECT_EQ(num(core::VT_FLOAT, 1e300).castToInt(), 0); // no int holds it
    EXPECT_FALSE(num(core::VT_DATETIME, 12).castToBool());
    EXPECT_EQ(s(num(core::VT_DATETIME, 45000.5).castToString()), "15.03.2023 12:00:00");
    EXPECT_EQ(s(num(core::VT_DATETIME, 45000).castToString()), "15.03.2023");
    EXPECT_EQ(str("42abc").castToInt(), 42);
    EXPECT_DOUBLE_EQ(str("01.01.2000").castToDateTime(), 36526);
    TypedValue bad = str("когда-то");
    bad.castTo(core::VT_DATETIME);
    EXPECT_TRUE(bad.null);
}

TEST(TypedValue, NullsAndBuffers)
{
    TypedValue n;
    n.type = core::VT_INTEGER;
    n.castTo(core::VT_STRING);
    EXPECT_TRUE(n.null);
    EXPECT_EQ(n.type, core::VT_STRING);
    EXPECT_EQ(s(n.string), "");

    TypedValue empty;
    empty.setNumber(core::VT_EMPTY, 0);
    empty.castTo(core::VT_FLOAT);
    EXPECT_TRUE(empty.null);

    adt::LongString ansi;
    adt::Utf8LongStringToAnsiLongString(adt::LongString("Ошибка"), ansi);
    TypedValue b;
    b.setBuffer(ansi.c_str(), static_cast<size_t>(ansi.Length()));
    EXPECT_EQ(s(b.castToString()), "Ошибка");

    TypedValue toBuffer = str("Ошибка");
    toBuffer.castTo(core::VT_BUFFER);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(toBuffer.buffer.Data()), toBuffer.buffer.Size()),
              std::string(ansi.c_str()));
    EXPECT_EQ(s(toBuffer.string), "");
}

TEST(TypedValue, Equality)
{
    TypedValue a, b;
    a.type = core::VT_INTEGER;
    b.type = core::VT_STRING;
    EXPECT_TRUE(a.equals(b)); // two nulls
    EXPECT_FALSE(num(core::VT_INTEGER, 1).equals(a));
    EXPECT_FALSE(num(core::VT_INTEGER, 1).equals(num(core::VT_FLOAT, 1)));
    EXPECT_TRUE(str("x").equals(str("x")));
    EXPECT_FALSE(num(core::VT_FLOAT, NAN).equals(num(core::VT_FLOAT, NAN)));
    TypedValue c(str("copy"));
    EXPECT_TRUE(c.equals(str("copy")));
}

TEST(TagFont, StoredFormsRoundTrip)
{
    core::TagFont arial{};
    arial.color = 0x11223300;
    arial.size = 10;
    arial.charset = 204;
    std::strcpy(arial.name, "Arial");
    core::TagFont lower = arial;
    std::strcpy(lower.name, "arial");

    adt::MemoryTaggedWriter w;
    arial.store(1, w);
    lower.store(2, w);
    core::storeTagFont(&arial, w, 3, true);
    adt::MemoryBuffer bytes;
    w.AssignTo(bytes);

    adt::TaggedBufferReader r(bytes);
    ASSERT_EQ(r.NextTag(), 1);
    EXPECT_EQ(r.CurrentTagSize(), 8u);
    unsigned char shortForm[8];
    r.GetRaw(shortForm, 8);
    EXPECT_EQ(shortForm[7], 2); // index of "Arial"
    ASSERT_EQ(r.NextTag(), 2);
    EXPECT_EQ(r.CurrentTagSize(), 39u);
    core::TagFont back{};
    back.loadByDelphiColors(r, true);
    EXPECT_STREQ(back.name, "arial");
    EXPECT_EQ(back.color, 0x11223300);
    ASSERT_EQ(r.NextTag(), 3);
    core::TagFont converted{};
    converted.load(r); // stored colour 0x00BBGGRR back to the toolkit's 0xRRGGBB00
    EXPECT_EQ(static_cast<uint32_t>(converted.color), 0x11223300u);
    EXPECT_STREQ(converted.name, "Arial");
}

TEST(TagFont, NoColourAndDefault)
{
    core::TagFont f{};
    f.setQrxDefault();
    EXPECT_TRUE(f.qrxDefault());
    f.color = 0x1FFFFFFF;
    adt::MemoryTaggedWriter w;
    f.store(1, w);
    f.store(2, w);
    adt::MemoryBuffer bytes;
    w.AssignTo(bytes);
    adt::TaggedBufferReader r(bytes);
    core::TagFont a{}, b{};
    r.NextTag();
    a.load(r);
    EXPECT_EQ(a.color, 0);
    EXPECT_TRUE(a.qrxDefault());
    r.NextTag();
    b.loadByDelphiColors(r, false);
    EXPECT_EQ(b.color, 0x1FFFFFFF);
}

TEST(Ordinals, NamesToNumbersAndBack)
{
    const char* styles[] = {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut", nullptr};
    EXPECT_EQ(core::string2ordinalset(adt::LongString("fsBold, fsItalic"), styles), 3);
    EXPECT_EQ(core::string2ordinalset(adt::LongString("[FSUNDERLINE;nothing]"), styles), 4);
    EXPECT_EQ(s(core::ordinalset2string(5, styles)), "fsBold,fsUnderline");
    int i = -1;
    EXPECT_TRUE(core::string2ordinal(adt::LongString("fs"), styles, i));
    EXPECT_EQ(i, 0);
    EXPECT_TRUE(core::string2ordinal(adt::LongString("FSITALIC"), styles, i));
    EXPECT_EQ(i, 1);
    EXPECT_FALSE(core::string2ordinal(adt::LongString("fsBoldest"), styles, i));
    EXPECT_TRUE(core::stringStart2ordinal(adt::LongString("fsStrikeOut and more"), styles, i));
    EXPECT_EQ(i, 3);
    auto list = core::string2ordinalarray(adt::LongString("fsItalic x fsBold"), styles);
    ASSERT_EQ(list.count(), 2u);
    EXPECT_EQ(list[0], 1);
    EXPECT_EQ(list[1], 0);
    EXPECT_STREQ(core::ordinal2chars(7, styles, "?"), "?");
    EXPECT_STREQ(core::ordinal2chars(1, styles, nullptr), "fsItalic");
    EXPECT_EQ(s(core::ordinal2string(9, styles, nullptr)), "");
}

TEST(Closeable, HostOwnsAndEitherSideMayGoFirst)
{
    static int destroyed = 0;
    struct Item : core::Closeable {
        ~Item() override { ++destroyed; }
    };
    auto* host = new core::CloseableHost;
    auto* early = new Item;
    host->registerCloseable(adt::UniquePtr<core::Closeable>(early));
    host->registerCloseable(adt::UniquePtr<core::Closeable>(new Item));
    EXPECT_EQ(host->closeableCount(), 2u);
    delete early;
    EXPECT_EQ(host->closeableCount(), 1u);
    delete host;
    EXPECT_EQ(destroyed, 2);
}

TEST(ElapsedTime, AddsItsLifeWhenEnabled)
{
    velt::test::FakeClock clock;
    unsigned total = 0;
    {
        ElapsedTime t(total, true);
        clock.advance(25);
    }
    {
        ElapsedTime t(total, false);
        clock.advance(25);
    }
    EXPECT_EQ(total, 25u);
}
